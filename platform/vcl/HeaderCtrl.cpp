/*
 * Lays out, paints and runs the mouse handling of a header made of a row of sections. Section
 * positions are not stored: each section's left edge is the sum of the widths before it, so every
 * hit test and paint walks the collection. The control keeps one mouse mode at a time in FMode and
 * FModeSection: MouseDown starts a press or a divider resize, MouseMove advances it and may turn a
 * press into a drag, and MouseUp finishes it after StopMode has reset that state. Virtual
 * notification methods wrap the On* events so descendants can step in.
 */
#include "platform/vcl/HeaderCtrl.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/private/QtPeer.h"

namespace {
// Half the width of the zone around a divider where a press starts resizing.
constexpr int DividerZone = 4;
// How far a pressed section must move before a drag to reorder begins.
constexpr int DragThreshold = 4;
}  // namespace

// ---------------------------------------------------------------- THeaderSection

THeaderSection::THeaderSection(TCollection* Collection) : TCollectionItem(Collection) {}

THeaderControl* THeaderSection::HeaderControl() const
{
    auto* S = dynamic_cast<THeaderSections*>(Collection());
    return S ? S->Header() : nullptr;
}

// Sums the widths of the sections before this one, so the cost grows with the index. Widths 50, 80
// and 30 give the third section a left edge of 130; with no collection the result is 0.
int THeaderSection::Left() const
{
    int X = 0;
    auto* C = Collection();
    for (int i = 0, N = Index(); C && i < N; ++i)
        X += static_cast<THeaderSection*>(C->Items(i))->FWidth;
    return X;
}

// A text change does not alter geometry, so it is reported with false, unlike the width settings.
void THeaderSection::SetText(const std::string& Value)
{
    if (Value != FText) {
        FText = Value;
        Changed(false);
    }
}

void THeaderSection::SetWidth(int Value)
{
    // The upper bound is raised to the minimum so std::clamp always gets lo <= hi. With min 20 and
    // max 100, a value of 150 becomes 100 and a value of 5 becomes 20.
    Value = std::clamp(Value, FMinWidth, std::max(FMinWidth, FMaxWidth));
    if (Value != FWidth) {
        FWidth = Value;
        Changed(true);
    }
}

// Keeps 0 <= min <= max and min <= width by raising the other two. Changed is reported even when
// nothing moved.
void THeaderSection::SetMinWidth(int Value)
{
    FMinWidth = std::max(0, Value);
    if (FMaxWidth < FMinWidth)
        FMaxWidth = FMinWidth;
    if (FWidth < FMinWidth)
        FWidth = FMinWidth;
    Changed(true);
}

void THeaderSection::SetMaxWidth(int Value)
{
    // The maximum never drops below the minimum, and the width is pulled down to it.
    FMaxWidth = std::max(FMinWidth, Value);
    if (FWidth > FMaxWidth)
        FWidth = FMaxWidth;
    Changed(true);
}

void THeaderSection::SetAutoSize(bool Value)
{
    if (Value != FAutoSize) {
        FAutoSize = Value;
        Changed(true);
    }
}

void THeaderSection::SetAllowClick(bool Value)
{
    if (Value != FAllowClick) {
        FAllowClick = Value;
        Changed(false);
    }
}

void THeaderSection::SetAlignment(TAlignment Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        Changed(false);
    }
}

void THeaderSection::SetStyle(THeaderSectionStyle Value)
{
    if (Value != FStyle) {
        FStyle = Value;
        Changed(false);
    }
}

// ---------------------------------------------------------------- THeaderSections

THeaderSections::THeaderSections(THeaderControl* Header)
    : TCollection([](TCollection* C) { return new THeaderSection(C); }), FHeader(Header)
{
}

// Only an update that names no item re-lays out the auto-sized sections; any update repaints.
void THeaderSections::Update(TCollectionItem* Item)
{
    if (!Item)
        FHeader->Layout();
    FHeader->Invalidate();
}

// ---------------------------------------------------------------- THeaderControl

THeaderControl::THeaderControl(TComponent* AOwner)
    : TCustomControl(AOwner), FSections(std::make_unique<THeaderSections>(this))
{
    FColor = clBtnFace;
    FParentColor = false;
    SetBounds(0, 0, 0, 17);
    SetAlign(alTop);
}

THeaderControl::~THeaderControl() = default;

void THeaderControl::SetStyle(THeaderStyle Value)
{
    if (Value != FStyle) {
        FStyle = Value;
        Invalidate();
    }
}

// Writes FWidth directly rather than through SetWidth, so it raises no change notifications; the
// flag makes nested calls return at once.
void THeaderControl::Layout()
{
    // The auto-sized sections share what the fixed ones leave of the width.
    if (FLayingOut)
        return;
    std::vector<THeaderSection*> Auto;
    int Fixed = 0;
    for (int i = 0; i < FSections->Count(); ++i) {
        THeaderSection* S = FSections->Items(i);
        if (S->FAutoSize)
            Auto.push_back(S);
        else
            Fixed += S->FWidth;
    }
    if (Auto.empty())
        return;
    FLayingOut = true;
    int Free = std::max(0, ClientWidth() - Fixed);
    // Integer division drops the remainder: 200 free pixels over three auto sections give 66 each,
    // leaving 2 pixels unused.
    int Each = Free / int(Auto.size());
    for (THeaderSection* S : Auto)
        S->FWidth = std::clamp(Each, S->FMinWidth, S->FMaxWidth);
    FLayingOut = false;
}

// The layout runs before the repaint, so painting uses the new widths.
void THeaderControl::Resize()
{
    Layout();
    Invalidate();
    TCustomControl::Resize();
}

// Uses half-open spans, so a zero-width section is never hit, and a negative X or one past the
// last section gives null.
THeaderSection* THeaderControl::SectionAt(int X) const
{
    for (int i = 0, L = 0; i < FSections->Count(); ++i) {
        THeaderSection* S = FSections->Items(i);
        if (X >= L && X < L + S->FWidth)
            return S;
        L += S->FWidth;
    }
    return nullptr;
}

int THeaderControl::DividerAt(int X) const
{
    // From the last section back, so that a section shrunk to nothing can be
    // pulled open again from its divider.
    for (int i = FSections->Count() - 1; i >= 0; --i) {
        int R = FSections->Items(i)->Right();
        // The zone is [R-4, R+4): a divider at 100 catches X from 96 to 103.
        if (X >= R - DividerZone && X < R + DividerZone)
            return i;
    }
    return -1;
}

void THeaderControl::Paint()
{
    TCanvas* C = Canvas();
    int H = ClientHeight();
    for (int i = 0; i < FSections->Count(); ++i) {
        THeaderSection* S = FSections->Items(i);
        TRect R(S->Left(), 0, S->Right(), H);
        // Sections only move further right, so the first one that starts past the client width
        // ends the loop.
        if (R.Left >= ClientWidth())
            break;
        if (R.IsEmpty())
            continue;
        // The pressed look shows only while this section is being pressed and the pointer is still
        // over it.
        bool Pressed = FMode == mPress && FModeSection == i && FShownPressed;
        C->Brush()->SetColor(clBtnFace);
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(R);
        TRect E = R;
        if (FStyle == hsFlat) {
            C->Pen()->SetColor(clBtnShadow);
            C->MoveTo(R.Right - 1, R.Top + 2);
            C->LineTo(R.Right - 1, R.Bottom - 2);
        } else if (Pressed) {
            DrawEdge(C, E, BDR_SUNKENOUTER, BF_RECT);
        } else {
            DrawEdge(C, E, EDGE_RAISED, BF_RECT);
        }
        C->Font()->Assign(Font());
        C->Brush()->SetColor(clBtnFace);
        C->Brush()->SetStyle(bsSolid);
        C->SetClipRect(R);
        // The clip rectangle is reset at the end of each iteration, before the next section sets
        // its own.
        auto Sprzatanie = ScopeExit([&] { C->ResetClip(); });
        DrawSection(S, R, Pressed);
    }
    // The tracking line of a resize without full drag.
    if (FMode == mTrack && !FullDrag && FModeSection >= 0) {
        // Without full drag the section keeps its width during tracking; the line shows where the
        // divider would end up.
        int X = FSections->Items(FModeSection)->Left() + FTrackWidth;
        C->Pen()->SetColor(clBlack);
        C->MoveTo(X, 0);
        C->LineTo(X, H);
    }
    // Where a dragged section would land.
    if (FMode == mDrag && FDragTarget >= 0) {
        THeaderSection* T = FSections->Items(FDragTarget);
        // Marks the edge where the section would be inserted: after the target when moving right,
        // before it when moving left.
        int X = FDragTarget > FModeSection ? T->Right() - 1 : T->Left();
        C->Brush()->SetColor(clHighlight);
        C->FillRect(TRect(X - 1, 0, X + 1, H));
    }
}

void THeaderControl::DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed)
{
    if (Section->Style() == hsOwnerDraw) {
        if (OnDrawSection)
            OnDrawSection(this, Section, Rect, Pressed);
        return;
    }
    // Text is inset 6 pixels horizontally and 2 vertically, and moves by one pixel while pressed
    // so it looks pushed in; the clear brush keeps it from covering the edges.
    TRect R(Rect.Left + 6, Rect.Top + 2, Rect.Right - 6, Rect.Bottom - 2);
    if (Pressed)
        OffsetRect(R, 1, 1);
    unsigned Format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (Section->Alignment() == taCenter)
        Format |= DT_CENTER;
    else if (Section->Alignment() == taRightJustify)
        Format |= DT_RIGHT;
    Canvas()->Brush()->SetStyle(bsClear);
    DrawText(Canvas(), Section->Text(), R, Format);
}

void THeaderControl::SectionClick(THeaderSection* Section)
{
    if (OnSectionClick)
        OnSectionClick(this, Section);
}

void THeaderControl::SectionResize(THeaderSection* Section)
{
    if (OnSectionResize)
        OnSectionResize(this, Section);
}

void THeaderControl::SectionTrack(THeaderSection* Section, int Width, TSectionTrackState State)
{
    if (OnSectionTrack)
        OnSectionTrack(this, Section, Width, State);
}

bool THeaderControl::SectionDrag(THeaderSection* FromSection, THeaderSection* ToSection)
{
    bool Allow = true;
    if (OnSectionDrag)
        OnSectionDrag(this, FromSection, ToSection, Allow);
    return Allow;
}

void THeaderControl::SectionEndDrag()
{
    if (OnSectionEndDrag)
        OnSectionEndDrag(this);
}

void THeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press that arrives while another mode runs is ignored.
    if (Button == mbLeft && FMode == mNone) {
        FPressX = X;
        // Dividers are tested before sections, so a press within 4 pixels of a right edge resizes
        // instead of pressing.
        int D = DividerAt(X);
        if (D >= 0) {
            THeaderSection* S = FSections->Items(D);
            FMode = mTrack;
            FModeSection = D;
            FTrackWidth = S->Width();
            SetMouseCapture(true);
            SectionTrack(S, FTrackWidth, tsTrackBegin);
        } else if (THeaderSection* S = SectionAt(X)) {
            FMode = mPress;
            FModeSection = S->Index();
            // The pressed look is shown only in the button style and only for sections that allow
            // clicks.
            FShownPressed = S->AllowClick() && FStyle == hsButtons;
            SetMouseCapture(true);
        }
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void THeaderControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (QWidget* W = vclqt::WidgetOf(this)) {
        // Outside tracking and divider zones, the cursor is restored only when the control has no
        // cursor of its own.
        if (FMode == mTrack || (FMode == mNone && DividerAt(X) >= 0))
            W->setCursor(Qt::SplitHCursor);
        else if (Cursor() == crDefault)
            W->unsetCursor();
    }
    // The index check covers sections removed while the mode is running.
    if (FMode == mTrack && FModeSection < FSections->Count()) {
        THeaderSection* S = FSections->Items(FModeSection);
        // With Left 100, X 180, min 20 and max 1000, the width becomes 80.
        int Width = std::clamp(X - S->Left(), S->MinWidth(), S->MaxWidth());
        if (Width != FTrackWidth) {
            FTrackWidth = Width;
            SectionTrack(S, Width, tsTrackMove);
            if (FullDrag && S->Collection()) {
                S->SetWidth(Width);
                SectionResize(S);
            }
            Invalidate();
        }
    } else if (FMode == mPress && FModeSection < FSections->Count()) {
        THeaderSection* S = FSections->Items(FModeSection);
        // Moving more than 4 pixels horizontally turns a press into a drag; the drag block below
        // then picks its target in the same call.
        if (DragReorder && std::abs(X - FPressX) > DragThreshold) {
            FMode = mDrag;
            FShownPressed = false;
        } else {
            bool Over = SectionAt(X) == S && Y >= 0 && Y < ClientHeight() && S->AllowClick() &&
                        FStyle == hsButtons;
            if (Over != FShownPressed) {
                FShownPressed = Over;
                Invalidate();
            }
        }
    }
    if (FMode == mDrag) {
        // X is clamped into the sections' span, so a pointer past either end still aims at the
        // first or last section.
        THeaderSection* T = SectionAt(std::clamp(X, 0, std::max(0, FSections->Items(FSections->Count() - 1)->Right() - 1)));
        int Target = T ? T->Index() : -1;
        if (Target != FDragTarget) {
            FDragTarget = Target;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void THeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FMode != mNone) {
        // The mode values are copied first because StopMode resets them.
        TMode Mode = FMode;
        int Index = FModeSection;
        int Target = FDragTarget;
        StopMode();
        if (Index >= 0 && Index < FSections->Count()) {
            THeaderSection* S = FSections->Items(Index);
            if (Mode == mTrack) {
                int Width = std::clamp(X - S->Left(), S->MinWidth(), S->MaxWidth());
                SectionTrack(S, Width, tsTrackEnd);
                // With full drag the width was already applied while moving, so it is set again
                // only if the release position differs.
                if (S->Collection() && (!FullDrag || Width != S->Width())) {
                    S->SetWidth(Width);
                    SectionResize(S);
                }
            } else if (Mode == mPress) {
                // A click needs the release over the same section and within the height; unlike
                // the pressed look, the header style is not checked.
                if (SectionAt(X) == S && Y >= 0 && Y < ClientHeight() && S->AllowClick())
                    SectionClick(S);
            } else if (Mode == mDrag && Target >= 0 && Target != Index) {
                if (SectionDrag(S, FSections->Items(Target)) && S->Collection())
                    S->SetIndex(Target);
                // Every drag ends with SectionEndDrag, whether it was moved, vetoed, dropped on
                // itself or dropped nowhere.
                SectionEndDrag();
            } else if (Mode == mDrag) {
                SectionEndDrag();
            }
        }
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void THeaderControl::StopMode()
{
    if (FMode == mNone)
        return;
    // The mode is cleared before capture is released, so a capture-change message raised by that
    // release finds no mode and does nothing.
    FMode = mNone;
    FModeSection = -1;
    FShownPressed = false;
    FDragTarget = -1;
    SetMouseCapture(false);
    Invalidate();
}

void THeaderControl::Dispatch(TMessage& Message)
{
    // The mouse was taken away: a resize, press or drag ends without effect.
    if (Message.Msg == WM_CANCELMODE || Message.Msg == WM_CAPTURECHANGED) {
        // A cancelled resize still gets its end notice, with the width the section has now.
        if (FMode == mTrack && FModeSection >= 0 && FModeSection < FSections->Count())
            SectionTrack(FSections->Items(FModeSection), FSections->Items(FModeSection)->Width(), tsTrackEnd);
        StopMode();
    }
    TCustomControl::Dispatch(Message);
}
