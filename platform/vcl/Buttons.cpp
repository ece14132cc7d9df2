#include "platform/vcl/Buttons.h"

#include <algorithm>

#include "platform/vcl/private/QtPeer.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    FClickEvents = false;
    FWidth = 23;
    FHeight = 22;
    ApplyGeometry();
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap* V)
{
    FGlyph->Assign(V);
    Invalidate();
}

void TSpeedButton::SetText(const std::string& Value)
{
    FText = Value;
    Invalidate();
}

void TSpeedButton::SetGroupIndex(int V)
{
    FGroupIndex = V;
    if (V == 0)
        SetDown(false);
}

void TSpeedButton::SetAllowAllUp(bool V)
{
    FAllowAllUp = V;
    if (FParent && FGroupIndex)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto* B = dynamic_cast<TSpeedButton*>(FParent->Controls(i)); B && B->FGroupIndex == FGroupIndex)
                B->FAllowAllUp = V;
}

void TSpeedButton::SetDown(bool V)
{
    if (FGroupIndex == 0)
        V = false;
    if (V == FDown)
        return;
    if (FDown && !FAllowAllUp)
        return;
    FDown = V;
    FState = V ? bsExclusive : bsUp;
    if (V && FParent)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto* B = dynamic_cast<TSpeedButton*>(FParent->Controls(i));
                B && B != this && B->FGroupIndex == FGroupIndex && B->FDown) {
                B->FDown = false;
                B->FState = bsUp;
                B->Invalidate();
            }
    Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && FEnabled) {
        if (!FDown)
            FState = bsDown;
        FDragging = true;
        Invalidate();
    }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (FDragging) {
        TButtonState New = FDown ? bsExclusive : bsUp;
        if (ClientRect().Contains({X, Y}) && !FDown)
            New = bsDown;
        if (New != FState) {
            FState = New;
            Invalidate();
        }
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging || Button != mbLeft)
        return;
    FDragging = false;
    bool Inside = ClientRect().Contains({X, Y});
    if (FGroupIndex == 0) {
        FState = bsUp;
        Invalidate();
        if (Inside)
            Click();
        return;
    }
    if (Inside) {
        if (FDown)
            SetDown(false);
        else
            SetDown(true);
        FState = FDown ? bsExclusive : bsUp;
        Invalidate();
        Click();
    } else {
        FState = FDown ? bsExclusive : bsUp;
        Invalidate();
    }
}

void TSpeedButton::Paint()
{
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    bool Pressed = FState == bsDown || FState == bsExclusive || FDown;
    C->Brush()->SetColor(FDown && FState == bsExclusive ? cl3DLight : FColor);
    C->FillRect(R);
    if (!Flat || Pressed) {
        TRect E = R;
        DrawEdge(C, E, Pressed ? BDR_SUNKENOUTER | BDR_SUNKENINNER : BDR_RAISEDINNER | BDR_RAISEDOUTER, BF_RECT);
    }
    int Off = Pressed ? 1 : 0;
    int GW = FGlyph->Empty() ? 0 : FGlyph->Width() / std::max(1, NumGlyphs), GH = FGlyph->Height();
    C->SetFont(FFont.get());
    // The caption's "&" marks its accelerator, underlined, as on other buttons.
    TRect Measure(0, 0, 0, 0);
    if (!FText.empty())
        DrawText(C, FText, Measure, DT_SINGLELINE | DT_CALCRECT);
    int TW = Measure.Width(), TH = Measure.Height();
    int Gap = (GW && TW) ? Spacing : 0;
    int Total = GW + Gap + TW;
    int X = (FWidth - Total) / 2 + Off, Y = Off;
    if (GW) {
        TBitmap Piece(GW, GH);
        Piece.Canvas()->CopyRect(Bounds(0, 0, GW, GH), FGlyph->Canvas(), Bounds(0, 0, GW, GH));
        Piece.SetTransparent(true);
        if (!FEnabled) {
            // Greyed picture: every pixel but the transparent colour becomes grey.
            TColor Key = Piece.TransparentColor();
            for (int Yy = 0; Yy < GH; ++Yy)
                for (int Xx = 0; Xx < GW; ++Xx) {
                    TColor P = Piece.Canvas()->Pixels(Xx, Yy);
                    if (P != Key) {
                        int G = (GetRValue(P) + GetGValue(P) + GetBValue(P)) / 3;
                        Piece.Canvas()->SetPixels(Xx, Yy, RGB(G, G, G));
                    }
                }
            Piece.SetTransparentColor(Key);
        }
        C->Draw(X, (FHeight - GH) / 2 + Y, &Piece);
    }
    if (TW) {
        C->Brush()->SetStyle(bsClear);
        if (!FEnabled)
            C->Font()->SetColor(clGrayText);
        TRect Place(X + GW + Gap, (FHeight - TH) / 2 + Y, X + GW + Gap + TW, (FHeight - TH) / 2 + Y + TH);
        DrawText(C, FText, Place, DT_SINGLELINE);
    }
}
