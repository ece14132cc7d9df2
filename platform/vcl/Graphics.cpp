/*
 * Implements the drawing layer: rectangle helpers, the mapping of system colours to fixed RGB
 * values, fonts, pens and brushes that report edits through Changed, a canvas that draws on an
 * image or on a shared painter, the text and 3D-edge helpers, and bitmaps, icons and pictures that
 * load and save files. Every canvas drawing call asks TCanvasImpl::Begin for a painter, draws,
 * then fires OnDrawn through Drawn. Operations that read or write single pixels, and bitmap
 * operations that replace or encode the image, call End first, so that painting still held by the
 * painter reaches the image. A picture owns one graphic, chosen by file extension or by the kind
 * of graphic it copies.
 */
#include "platform/vcl/Graphics.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/private/QtPeer.h"

// ---------------------------------------------------------------- geometry

void InflateRect(TRect& R, int DX, int DY)
{
    // Grows the rectangle by DX on the left and right and by DY on the top and bottom; negative
    // values shrink it. For example, (10,10,20,20) with DX=2, DY=0 becomes (8,10,22,20).
    R.Left -= DX;
    R.Right += DX;
    R.Top -= DY;
    R.Bottom += DY;
}

void OffsetRect(TRect& R, int DX, int DY)
{
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
}

// The overlap runs from the larger left/top to the smaller right/bottom. A=(0,0,10,10) and
// B=(5,5,20,20) give (5,5,10,10) and true. When the overlap is empty, Dest is reset to a default
// TRect and the result is false.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B)
{
    Dest = TRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom));
    if (Dest.IsEmpty()) {
        Dest = TRect();
        return false;
    }
    return true;
}

bool PtInRect(const TRect& R, const TPoint& P) { return R.Contains(P); }

// ---------------------------------------------------------------- colours

TColor ColorToRGB(TColor Color)
{
    // If the high byte does not carry the system-colour tag, the value is a plain colour and only
    // its low 24 bits are kept. Otherwise the low byte indexes the fixed table below.
    if ((unsigned(Color) & 0xFF000000u) != unsigned(clSystemColor))
        return Color & 0x00FFFFFF;
    // The classic desktop's values, fixed so that drawings look the same everywhere.
    static const TColor System[] = {
        RGB(200, 200, 200),  // scroll bar
        RGB(0, 0, 0),        // background
        RGB(153, 180, 209),  // active caption
        RGB(191, 205, 219),  // inactive caption
        RGB(240, 240, 240),  // menu
        RGB(255, 255, 255),  // window
        RGB(100, 100, 100),  // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(0, 0, 0),        // caption text
        RGB(180, 180, 180),  // active border
        RGB(244, 247, 252),  // inactive border
        RGB(171, 171, 171),  // application work space
        RGB(51, 153, 255),   // highlight
        RGB(255, 255, 255),  // highlight text
        RGB(240, 240, 240),  // button face
        RGB(160, 160, 160),  // button shadow
        RGB(109, 109, 109),  // grey text
        RGB(0, 0, 0),        // button text
        RGB(67, 78, 84),     // inactive caption text
        RGB(255, 255, 255),  // button highlight
        RGB(105, 105, 105),  // 3D dark shadow
        RGB(227, 227, 227),  // 3D light
        RGB(0, 0, 0),        // info text
        RGB(255, 255, 225),  // info background
    };
    // The table has 25 entries, so index 5 gives white (window). Any index of 25 or more gives
    // black rather than reading past the table.
    unsigned Index = unsigned(Color & 0xFF);
    return Index < sizeof(System) / sizeof(System[0]) ? System[Index] : RGB(0, 0, 0);
}

// ---------------------------------------------------------------- font, pen, brush

void TGraphicsObject::Changed()
{
    // Fires only when a handler is set. Every setter below funnels through this, so one handler
    // sees every edit.
    if (OnChange)
        OnChange(this);
}

TFont::TFont() = default;

// A null source, or a font equal in all six fields, changes nothing and fires no OnChange.
// Otherwise every field is copied and Changed fires once.
void TFont::Assign(const TFont* S)
{
    if (!S || *this == *S)
        return;
    FName = S->FName;
    FHeight = S->FHeight;
    FStyle = S->FStyle;
    FColor = S->FColor;
    FCharset = S->FCharset;
    FPitch = S->FPitch;
    Changed();
}

bool TFont::operator==(const TFont& O) const
{
    return FName == O.FName && FHeight == O.FHeight && FStyle == O.FStyle && FColor == O.FColor &&
           FCharset == O.FCharset && FPitch == O.FPitch;
}

void TFont::SetName(const std::string& V)
{
    // An empty name is ignored, so the previous face stays.
    if (V != FName && !V.empty()) {
        FName = V;
        Changed();
    }
}

// A negative FHeight is the character height in pixels. Points are -FHeight*72/96, rounded half
// away from zero. For FHeight=-16: (16*144+96)/192 = 12. For -13: (1872+96)/192 = 10, rounding
// 9.75. A positive FHeight gives a negative size.
int TFont::Size() const
{
    // Points at 96 pixels per inch, rounded as MulDiv does.
    int H = -FHeight;
    int P = (H * 72 * 2 + (H >= 0 ? 96 : -96)) / (96 * 2);
    return P;
}

// The inverse conversion, storing a negative pixel height. For 10 pt: P=960, (1920+72)/144 = 13,
// so the height becomes -13, and Size() returns 10 again.
void TFont::SetSize(int Points)
{
    int P = Points * 96;
    SetHeight(-((P * 2 + (P >= 0 ? 72 : -72)) / (72 * 2)));
}

void TFont::SetHeight(int V)
{
    if (V != FHeight) {
        FHeight = V;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles V)
{
    if (V != FStyle) {
        FStyle = V;
        Changed();
    }
}

void TFont::SetColor(TColor V)
{
    if (V != FColor) {
        FColor = V;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch V)
{
    if (V != FPitch) {
        FPitch = V;
        Changed();
    }
}

// Unlike the font, the pen and brush fire Changed on every assignment and every setter, even when
// nothing differs.
void TPen::Assign(const TPen* S)
{
    FColor = S->FColor;
    FWidth = S->FWidth;
    FStyle = S->FStyle;
    FMode = S->FMode;
    Changed();
}
void TPen::SetColor(TColor V) { FColor = V; Changed(); }
// A negative width is clamped to 0. StrokeLine treats widths 0 and 1 alike, as a one-pixel line.
void TPen::SetWidth(int V) { FWidth = std::max(0, V); Changed(); }
void TPen::SetStyle(TPenStyle V) { FStyle = V; Changed(); }
void TPen::SetMode(TPenMode V) { FMode = V; Changed(); }

void TBrush::Assign(const TBrush* S)
{
    FColor = S->FColor;
    FStyle = S->FStyle;
    Changed();
}
// Giving a colour to a clear brush switches it to solid, so the colour is actually used by fills.
void TBrush::SetColor(TColor V)
{
    FColor = V;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}
void TBrush::SetStyle(TBrushStyle V) { FStyle = V; Changed(); }

// ---------------------------------------------------------------- canvas

QPainter* TCanvasImpl::Begin()
{
    // There are two modes. A canvas with no target image but a shared painter borrows that
    // painter, setting its clip only when it is first taken. Otherwise a non-null target image is
    // required, and a painter of its own is opened on it lazily, with the canvas clip. Each call
    // resets composition, brush and pen, so state from an earlier call never leaks into the next.
    // A null result means there is no surface, and every drawing call then does nothing.
    if (!Target && Shared) {
        if (!Painter) {
            Painter = Shared;
            Painter->setRenderHint(QPainter::Antialiasing, false);
            if (HasClip)
                Painter->setClipRegion(Clip);
            else
                Painter->setClipping(false);
        }
    } else if (!Target || Target->isNull()) {
        return nullptr;
    }
    if (!Painter) {
        Painter = new QPainter(Target);
        Painter->setRenderHint(QPainter::Antialiasing, false);
        if (HasClip)
            Painter->setClipRegion(Clip);
    }
    Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    Painter->setBrush(Qt::NoBrush);
    Painter->setPen(Qt::NoPen);
    return Painter;
}

// Ending a canvas's own painter flushes its work into Target and deletes it; the next Begin opens
// a fresh one. Callers that touch pixels directly call this first.
void TCanvasImpl::End()
{
    // The job's painter lives as long as the job.
    if (Painter && Painter == Shared) {
        Painter->setClipping(false);
        Painter = nullptr;
        return;
    }
    if (Painter) {
        Painter->end();
        delete Painter;
        Painter = nullptr;
    }
}

namespace {

// Maps pen modes to raster operations. pmCopy and any unlisted mode draw normally. pmBlack and
// pmWhite are handled by PenColor instead.
QPainter::CompositionMode PenComposition(TPenMode M)
{
    switch (M) {
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmNotMerge: return QPainter::RasterOp_NotSourceOrDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceAndDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

QColor PenColor(const TPen* Pen)
{
    if (Pen->Mode() == pmBlack)
        return Qt::black;
    if (Pen->Mode() == pmWhite)
        return Qt::white;
    return vclqt::ToQColor(Pen->Color());
}

Qt::BrushStyle QtBrushStyle(TBrushStyle S)
{
    switch (S) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::BDiagPattern;
    case bsBDiagonal: return Qt::FDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// On/off run lengths of the cosmetic pen styles.
const std::vector<int>& DashPattern(TPenStyle S)
{
    // Pixel run lengths, alternating on and off, starting with on: a dash is 18 on then 6 off.
    // Styles without a pattern, psSolid among them, get the empty list and draw unbroken.
    static const std::vector<int> None, Dash{18, 6}, Dot{3, 3}, DashDot{9, 6, 3, 6}, DashDotDot{9, 3, 3, 3, 3, 3};
    switch (S) {
    case psDash: return Dash;
    case psDot: return Dot;
    case psDashDot: return DashDot;
    case psDashDotDot: return DashDotDot;
    default: return None;
    }
}

// The pixels of a one-pixel line from (x0, y0) towards (x1, y1); the end
// point itself is left out, as GDI does.
std::vector<QPoint> LinePixels(int x0, int y0, int x1, int y1)
{
    // An integer error term decides whether x, y or both step. For (0,0) to (3,1): dx=3, dy=-1,
    // err=2. The loop yields (0,0), then (1,0), then (2,1), and stops on reaching (3,1), which is
    // not included. Equal end points give an empty list.
    std::vector<QPoint> Points;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (!(x0 == x1 && y0 == y1)) {
        Points.emplace_back(x0, y0);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return Points;
}

}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      FImpl(std::make_unique<TCanvasImpl>())
{
    // Text needs the application's font database even on an off-screen bitmap.
    vclqt::EnsureApplication();
    // A new canvas writes text in black.
    FFont->SetColor(clBlack);
}

TCanvas::~TCanvas() = default;

// Only a canvas with its own non-null image has a surface. A canvas drawing through a shared
// painter alone has none, so the pixel-level calls below do nothing on it.
bool TCanvas::HasSurface() const { return FImpl->Target && !FImpl->Target->isNull(); }

// Fired after each operation that actually drew.
static void Drawn(TCanvasImpl* I)
{
    if (I->OnDrawn)
        I->OnDrawn();
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

static void StrokeLine(QPainter* P, const TPen* Pen, int x0, int y0, int x1, int y1)
{
    // Pen mode applies to both paths. Thin pens are drawn pixel by pixel, so dash patterns and the
    // left-out end point match the line walk. Wide pens go through a round-capped solid QPen,
    // which ignores the dash style.
    if (Pen->Style() == psClear)
        return;
    P->setCompositionMode(PenComposition(Pen->Mode()));
    if (Pen->Width() <= 1) {
        std::vector<QPoint> Pixels = LinePixels(x0, y0, x1, y1);
        const std::vector<int>& Pattern = DashPattern(Pen->Style());
        if (!Pattern.empty()) {
            std::vector<QPoint> On;
            size_t Seg = 0;
            // Seg is the index of the current run, and even runs are drawn. Left counts the pixels
            // still in it. With Dot {3,3}, pixels 0 to 2 are drawn, 3 to 5 skipped, 6 to 8 drawn.
            // The pattern restarts at each line.
            int Left = Pattern[0];
            for (size_t i = 0; i < Pixels.size(); ++i) {
                if (Seg % 2 == 0)
                    On.push_back(Pixels[i]);
                if (--Left == 0) {
                    Seg = (Seg + 1) % Pattern.size();
                    Left = Pattern[Seg];
                }
            }
            Pixels.swap(On);
        }
        // Whole canvas pixels (a point's pen square would straddle two device
        // pixels of a scaled canvas), a straight run as one rectangle: a page
        // printed as drawing gets one stroke, not a square a dot.
        std::vector<QRect> Squares;
        Squares.reserve(Pixels.size());
        // A pixel next to the previous one-pixel-high rectangle in its row extends it, and
        // likewise for one-pixel-wide columns. A 10-pixel horizontal line thus becomes one 10x1
        // rectangle. Diagonal steps and dash gaps start a new square.
        for (const QPoint& Px : Pixels) {
            if (!Squares.empty()) {
                QRect& R = Squares.back();
                if (R.height() == 1 && Px.y() == R.top() && (Px.x() == R.right() + 1 || Px.x() == R.left() - 1)) {
                    R = R.united(QRect(Px, QSize(1, 1)));
                    continue;
                }
                if (R.width() == 1 && Px.x() == R.left() && (Px.y() == R.bottom() + 1 || Px.y() == R.top() - 1)) {
                    R = R.united(QRect(Px, QSize(1, 1)));
                    continue;
                }
            }
            Squares.emplace_back(Px, QSize(1, 1));
        }
        // Pixels are filled with the pen colour as the brush. Begin left the pen as NoPen, so no
        // outline widens the squares.
        P->setBrush(PenColor(Pen));
        if (!Squares.empty())
            P->drawRects(Squares.data(), int(Squares.size()));
        P->setBrush(Qt::NoBrush);
    } else {
        QPen QP(PenColor(Pen), Pen->Width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        P->setPen(QP);
        P->drawLine(x0, y0, x1, y1);
    }
}

void TCanvas::LineTo(int X, int Y)
{
    if (QPainter* P = FImpl->Begin()) {
        StrokeLine(P, FPen.get(), FPenPos.X, FPenPos.Y, X, Y);
        Drawn(FImpl.get());
    }
    // The pen position moves to the end even when nothing could be drawn, so a following LineTo
    // continues from there.
    FPenPos = {X, Y};
}

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    // Each segment leaves out its end point, and the next segment starts on it, so joints are
    // drawn once. The final point is not drawn.
    if (Points.empty())
        return;
    MoveTo(Points[0].X, Points[0].Y);
    for (size_t i = 1; i < Points.size(); ++i)
        LineTo(Points[i].X, Points[i].Y);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    QPainter* P = FImpl->Begin();
    // Fewer than two points draw nothing. The fill uses the odd-even rule, and the outline closes
    // from the last point back to the first.
    if (!P || Points.size() < 2)
        return;
    QPolygon Poly;
    for (const TPoint& Pt : Points)
        Poly << QPoint(Pt.X, Pt.Y);
    if (FBrush->Style() != bsClear) {
        P->setBrush(QBrush(vclqt::ToQColor(FBrush->Color()), QtBrushStyle(FBrush->Style())));
        P->setPen(Qt::NoPen);
        P->drawPolygon(Poly, Qt::OddEvenFill);
        P->setBrush(Qt::NoBrush);
    }
    if (FPen->Style() != psClear) {
        for (size_t i = 0; i < Points.size(); ++i) {
            const TPoint& A = Points[i];
            const TPoint& B = Points[(i + 1) % Points.size()];
            StrokeLine(P, FPen.get(), A.X, A.Y, B.X, B.Y);
        }
    }
    Drawn(FImpl.get());
}

void TCanvas::FillRect(const TRect& R)
{
    QPainter* P = FImpl->Begin();
    // Uses only the brush; a clear brush draws nothing, and the pen plays no part.
    if (!P || R.IsEmpty() || FBrush->Style() == bsClear)
        return;
    P->fillRect(vclqt::ToQRect(R), QBrush(vclqt::ToQColor(FBrush->Color()), QtBrushStyle(FBrush->Style())));
    Drawn(FImpl.get());
}

void TCanvas::FrameRect(const TRect& R)
{
    QPainter* P = FImpl->Begin();
    // A one-pixel frame in the brush colour, lying inside R: the bottom row is Bottom-1 and the
    // right column is Right-1.
    if (!P || R.IsEmpty() || FBrush->Style() == bsClear)
        return;
    QColor C = vclqt::ToQColor(FBrush->Color());
    P->fillRect(R.Left, R.Top, R.Width(), 1, C);
    P->fillRect(R.Left, R.Bottom - 1, R.Width(), 1, C);
    P->fillRect(R.Left, R.Top, 1, R.Height(), C);
    P->fillRect(R.Right - 1, R.Top, 1, R.Height(), C);
    Drawn(FImpl.get());
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    QPainter* P = FImpl->Begin();
    if (!P)
        return;
    // Corners are normalised, and the right and bottom edges are exclusive. For (0,0,10,10) with a
    // 1-pixel pen, the fill is QRect(1,1,8,8) inside a frame on rows 0 and 9 and columns 0 and 9.
    // Without a pen, the fill is QRect(0,0,9,9).
    if (X2 < X1)
        std::swap(X1, X2);
    if (Y2 < Y1)
        std::swap(Y1, Y2);
    bool Outline = FPen->Style() != psClear;
    int W = Outline ? std::max(1, FPen->Width()) : 0;
    // Without a pen the filled area is one pixel smaller, as in GDI.
    QRect Inner = Outline ? QRect(X1 + W, Y1 + W, X2 - X1 - 2 * W, Y2 - Y1 - 2 * W)
                          : QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
    if (FBrush->Style() != bsClear && Inner.width() > 0 && Inner.height() > 0)
        P->fillRect(Inner, QBrush(vclqt::ToQColor(FBrush->Color()), QtBrushStyle(FBrush->Style())));
    if (Outline) {
        if (FPen->Style() == psSolid || FPen->Style() == psInsideFrame) {
            P->setCompositionMode(PenComposition(FPen->Mode()));
            QColor C = PenColor(FPen.get());
            int Wd = X2 - X1, Ht = Y2 - Y1;
            // The frame is four filled bands, W thick, inside the box. The bottom band is drawn
            // only when Ht > W, so a thin box is not painted twice. The side bands come only when
            // Ht > 2W and fit between the top and bottom bands. psInsideFrame is drawn like
            // psSolid.
            P->fillRect(X1, Y1, Wd, std::min(W, Ht), C);
            if (Ht > W)
                P->fillRect(X1, Y2 - W, Wd, W, C);
            if (Ht > 2 * W) {
                P->fillRect(X1, Y1 + W, std::min(W, Wd), Ht - 2 * W, C);
                if (Wd > W)
                    P->fillRect(X2 - W, Y1 + W, W, Ht - 2 * W, C);
            }
        } else {
            // Other styles trace the four sides through the last inside pixel. Each side leaves
            // out its end pixel, which the next side starts on, so every corner is drawn once.
            StrokeLine(P, FPen.get(), X1, Y1, X2 - 1, Y1);
            StrokeLine(P, FPen.get(), X2 - 1, Y1, X2 - 1, Y2 - 1);
            StrokeLine(P, FPen.get(), X2 - 1, Y2 - 1, X1, Y2 - 1);
            StrokeLine(P, FPen.get(), X1, Y2 - 1, X1, Y1);
        }
    }
    Drawn(FImpl.get());
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int W, int H)
{
    QPainter* P = FImpl->Begin();
    if (!P)
        return;
    // W and H are the full sizes of the corner ellipses; Qt takes radii, hence the halves. The box
    // is one pixel narrower and shorter, matching the exclusive right and bottom edges used
    // elsewhere.
    P->setBrush(FBrush->Style() == bsClear
                    ? QBrush(Qt::NoBrush)
                    : QBrush(vclqt::ToQColor(FBrush->Color()), QtBrushStyle(FBrush->Style())));
    P->setPen(FPen->Style() == psClear ? QPen(Qt::NoPen) : QPen(PenColor(FPen.get()), std::max(1, FPen->Width())));
    P->drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), W / 2.0, H / 2.0);
    Drawn(FImpl.get());
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    QPainter* P = FImpl->Begin();
    if (!P)
        return;
    P->setBrush(FBrush->Style() == bsClear
                    ? QBrush(Qt::NoBrush)
                    : QBrush(vclqt::ToQColor(FBrush->Color()), QtBrushStyle(FBrush->Style())));
    P->setPen(FPen->Style() == psClear ? QPen(Qt::NoPen) : QPen(PenColor(FPen.get()), std::max(1, FPen->Width())));
    P->setCompositionMode(PenComposition(FPen->Mode()));
    P->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
    Drawn(FImpl.get());
}

static bool InClip(const TCanvasImpl* I, int X, int Y)
{
    // True when the pixel lies inside the image and, if a clip is set, inside the clip. The direct
    // pixel writes use it because they bypass the painter's clipping.
    return I->Bounds().contains(X, Y) && (!I->HasClip || I->Clip.contains(QPoint(X, Y)));
}

void TCanvas::DrawFocusRect(const TRect& R)
{
    if (!HasSurface() || R.IsEmpty())
        return;
    // The painter is ended first, so pixels drawn earlier can be read back, and later painting
    // starts from the inverted result.
    FImpl->End();
    TCanvasImpl* I = FImpl.get();
    // A dotted frame drawn by inverting every other pixel, so drawing it twice removes it.
    auto Invert = [&](int X, int Y) {
        if (InClip(I, X, Y))
            I->SetPixelAt(X, Y, I->PixelAt(X, Y) ^ 0x00FFFFFF);
    };
    // Every other pixel is XORed with white, which flips the colour and keeps alpha. The bottom
    // row is shifted by the parity of the height to keep the dots alternating around the corner:
    // R=(0,0,10,4) inverts X=0,2,..8 on row 0 and X=1,3,..9 on row 3. The side columns run from
    // Top+2 to Bottom-2.
    for (int X = R.Left; X < R.Right; X += 2) {
        Invert(X, R.Top);
        if (R.Bottom - 1 > R.Top)
            Invert(X + ((R.Bottom - 1 - R.Top) % 2), R.Bottom - 1);
    }
    for (int Y = R.Top + 2; Y < R.Bottom - 1; Y += 2) {
        Invert(R.Left, Y);
        if (R.Right - 1 > R.Left)
            Invert(R.Right - 1, Y + ((R.Right - 1 - R.Left) % 2));
    }
    Drawn(FImpl.get());
}

void TCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle)
{
    // A breadth-first fill from (X,Y) in the brush colour. The brush style only matters when
    // clear, and the fill itself is always solid. Alpha is forced opaque in every comparison.
    if (!HasSurface() || !InClip(FImpl.get(), X, Y) || FBrush->Style() == bsClear)
        return;
    FImpl->End();
    TCanvasImpl* I = FImpl.get();
    QRgb Key = vclqt::ToQRgb(Color) | 0xFF000000;
    QRgb Fill = vclqt::ToQRgb(FBrush->Color()) | 0xFF000000;
    auto Matches = [&](int x, int y) {
        QRgb Px = I->PixelAt(x, y) | 0xFF000000;
        // With fsBorder, every reachable pixel that differs from Color is filled, so Color is the
        // boundary. Otherwise, pixels equal to Color are filled.
        return FillStyle == fsBorder ? Px != Key : Px == Key;
    };
    // Nothing happens when the start pixel does not match or already has the fill colour. With
    // fsSurface and Color equal to the brush colour, this always stops the fill.
    if (!Matches(X, Y) || (I->PixelAt(X, Y) | 0xFF000000) == Fill)
        return;
    std::deque<QPoint> Todo{QPoint(X, Y)};
    while (!Todo.empty()) {
        QPoint Pt = Todo.front();
        Todo.pop_front();
        // Neighbours are queued unchecked and tested when taken. Pixels already filled fail the
        // test, which stops the fill from revisiting them and so ends the loop. Points outside the
        // image fail InClip.
        if (!InClip(I, Pt.x(), Pt.y()) || !Matches(Pt.x(), Pt.y()) || (I->PixelAt(Pt.x(), Pt.y()) | 0xFF000000) == Fill)
            continue;
        I->SetPixelAt(Pt.x(), Pt.y(), Fill);
        Todo.emplace_back(Pt.x() + 1, Pt.y());
        Todo.emplace_back(Pt.x() - 1, Pt.y());
        Todo.emplace_back(Pt.x(), Pt.y() + 1);
        Todo.emplace_back(Pt.x(), Pt.y() - 1);
    }
    Drawn(FImpl.get());
}

static QFontMetrics Metrics(const TCanvas* C)
{
    // Measurement uses the canvas's paint device when it has one, so sizes match its resolution.
    // Otherwise the default metrics apply.
    vclqt::EnsureApplication();
    QFont F = vclqt::ToQFont(*C->Font());
    if (QPaintDevice* D = C->Impl()->PaintDevice())
        return QFontMetrics(F, D);
    return QFontMetrics(F);
}

void TCanvas::TextOut(int X, int Y, const std::string& Text)
{
    QPainter* P = FImpl->Begin();
    QString Q = vclqt::ToQ(Text);
    // (X,Y) is the top-left of the text, and the baseline is Y + ascent. Unless the brush is
    // clear, a box as wide as the text's advance and one line high is filled first.
    if (P) {
        QFont F = vclqt::ToQFont(*FFont);
        P->setFont(F);
        QFontMetrics FM(F, FImpl->PaintDevice());
        if (FBrush->Style() != bsClear)
            P->fillRect(X, Y, FM.horizontalAdvance(Q), FM.height(), vclqt::ToQColor(FBrush->Color()));
        P->setPen(vclqt::ToQColor(FFont->Color()));
        P->drawText(X, Y + FM.ascent(), Q);
        Drawn(FImpl.get());
    }
    // The pen position moves to the end of the text even without a surface, measured by TextWidth.
    FPenPos = {X + TextWidth(Text), Y};
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text)
{
    QPainter* P = FImpl->Begin();
    if (!P)
        return;
    // The brush fills all of R, and the text at (X,Y) is clipped to R. save and restore keep that
    // clip from staying on a shared or reused painter. The pen position is left alone.
    if (FBrush->Style() != bsClear && !R.IsEmpty())
        P->fillRect(vclqt::ToQRect(R), vclqt::ToQColor(FBrush->Color()));
    QFont F = vclqt::ToQFont(*FFont);
    QFontMetrics FM(F, FImpl->PaintDevice());
    P->save();
    P->setClipRect(vclqt::ToQRect(R), Qt::IntersectClip);
    P->setFont(F);
    P->setPen(vclqt::ToQColor(FFont->Color()));
    P->drawText(X, Y + FM.ascent(), vclqt::ToQ(Text));
    P->restore();
    Drawn(FImpl.get());
}

int TCanvas::TextWidth(const std::string& Text) { return Metrics(this).horizontalAdvance(vclqt::ToQ(Text)); }

int TCanvas::TextHeight(const std::string& Text)
{
    (void)Text;
    // The text is ignored: every string gets the font's line height.
    return Metrics(this).height();
}

TSize TCanvas::TextExtent(const std::string& Text) { return {TextWidth(Text), TextHeight(Text)}; }

void TCanvas::Draw(int X, int Y, const TGraphic* G)
{
    if (!G || G->Empty())
        return;
    // Drawn at the graphic's own size, through the stretching path.
    StretchDraw(Bounds(X, Y, G->Width(), G->Height()), G);
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic* G)
{
    QPainter* P = FImpl->Begin();
    if (!P || !G || G->Empty() || R.IsEmpty())
        return;
    vclqt::DrawGraphic(*P, vclqt::ToQRect(R), G);
    Drawn(FImpl.get());
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect)
{
    // The source painter is ended so its pixels are in its image. When the source is this canvas,
    // the Begin below reopens the painter.
    if (!Source || !Source->HasSurface())
        return;
    Source->FImpl->End();
    // The source image may hold S device pixels per canvas pixel. With S=2, SourceRect (5,5,15,15)
    // copies image rect (10,10,20,20), and the pixel ratio maps it back to 10x10. Dest may differ
    // in size, and the image is then scaled.
    int S = Source->FImpl->Scale;
    QRect From = vclqt::ToQRect(SourceRect);
    QImage Src = Source->FImpl->Target->copy(QRect(From.x() * S, From.y() * S, From.width() * S, From.height() * S));
    Src.setDevicePixelRatio(S);
    QPainter* P = FImpl->Begin();
    if (!P)
        return;
    switch (FCopyMode) {
    case cmSrcPaint: P->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case cmSrcAnd: P->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case cmSrcInvert: P->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case cmNotSrcCopy: P->setCompositionMode(QPainter::RasterOp_NotSource); break;
    // Blackness and whiteness fill Dest without reading the source. The default mode, used for
    // cmSrcCopy and any unlisted mode, replaces destination pixels, alpha included.
    case cmBlackness: P->fillRect(vclqt::ToQRect(Dest), Qt::black); Drawn(FImpl.get()); return;
    case cmWhiteness: P->fillRect(vclqt::ToQRect(Dest), Qt::white); Drawn(FImpl.get()); return;
    default: P->setCompositionMode(QPainter::CompositionMode_Source); break;
    }
    P->drawImage(vclqt::ToQRect(Dest), Src);
    Drawn(FImpl.get());
}

TColor TCanvas::Pixels(int X, int Y)
{
    // Returns TColor(-1) with no surface or outside the image. Reading ignores the clip, while
    // SetPixels honours it.
    if (!HasSurface() || !FImpl->Bounds().contains(X, Y))
        return TColor(-1);
    FImpl->End();
    return vclqt::FromQColor(QColor(FImpl->PixelAt(X, Y)));
}

void TCanvas::SetPixels(int X, int Y, TColor Color)
{
    if (!HasSurface() || !InClip(FImpl.get(), X, Y))
        return;
    FImpl->End();
    FImpl->SetPixelAt(X, Y, vclqt::ToQRgb(Color) | 0xFF000000);
    Drawn(FImpl.get());
}

TRect TCanvas::ClipRect() const
{
    // A clip that is not rectangular reports its bounding box, cut to the image.
    QRect Full = FImpl->Bounds();
    QRect R = FImpl->HasClip ? (FImpl->Clip.boundingRect() & Full) : Full;
    return Bounds(R.x(), R.y(), R.width(), R.height());
}

static void ApplyClip(TCanvasImpl* I)
{
    // Only a painter that is already open needs updating here. Begin applies HasClip and Clip
    // whenever it opens one.
    if (I->Painter) {
        if (I->HasClip)
            I->Painter->setClipRegion(I->Clip);
        else
            I->Painter->setClipping(false);
    }
}

void TCanvas::SetClipRect(const TRect& R)
{
    FImpl->HasClip = true;
    FImpl->Clip = QRegion(vclqt::ToQRect(R));
    ApplyClip(FImpl.get());
}

void TCanvas::IntersectClipRect(const TRect& R)
{
    // With no clip set, the whole image is the starting region, so the first intersect leaves just
    // R on the image.
    QRegion Base = FImpl->HasClip ? FImpl->Clip : QRegion(FImpl->Bounds());
    FImpl->HasClip = true;
    FImpl->Clip = Base & QRegion(vclqt::ToQRect(R));
    ApplyClip(FImpl.get());
}

void TCanvas::ExcludeClipRect(const TRect& R)
{
    // With no clip set, the result is the whole image minus R.
    QRegion Base = FImpl->HasClip ? FImpl->Clip : QRegion(FImpl->Bounds());
    FImpl->HasClip = true;
    FImpl->Clip = Base.subtracted(QRegion(vclqt::ToQRect(R)));
    ApplyClip(FImpl.get());
}

void TCanvas::ResetClip()
{
    FImpl->HasClip = false;
    FImpl->Clip = QRegion();
    ApplyClip(FImpl.get());
}

// ---------------------------------------------------------------- platform drawing helpers

int DrawText(TCanvas* Canvas, const std::string& Text, TRect& R, unsigned Format)
{
    QFont F = vclqt::ToQFont(*Canvas->Font());
    QFontMetrics FM = Canvas->Impl()->PaintDevice() ? QFontMetrics(F, Canvas->Impl()->PaintDevice()) : QFontMetrics(F);
    QString Q = vclqt::ToQ(Text);
    int Flags = 0;
    // DT_CENTER wins over DT_RIGHT. Vertical alignment applies only to single lines; wrapped or
    // multi-line text is always top-aligned. An ampersand marks a mnemonic unless DT_NOPREFIX is
    // set.
    Flags |= (Format & DT_CENTER) ? Qt::AlignHCenter : (Format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (Format & DT_SINGLELINE)
        Flags |= Qt::TextSingleLine | ((Format & DT_VCENTER) ? Qt::AlignVCenter
                                       : (Format & DT_BOTTOM) ? Qt::AlignBottom
                                                              : Qt::AlignTop);
    else
        Flags |= Qt::AlignTop;
    if (Format & DT_WORDBREAK)
        Flags |= Qt::TextWordWrap;
    if (Format & DT_EXPANDTABS)
        Flags |= Qt::TextExpandTabs;
    Flags |= (Format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    QRect QR = vclqt::ToQRect(R);
    // An empty R is measured in a 100000-pixel square, so a zero-size box does not wrap or clip
    // the measured text.
    QRect Bound = FM.boundingRect(QR.isEmpty() ? QRect(QR.x(), QR.y(), 100000, 100000) : QR, Flags, Q);
    // DT_CALCRECT only measures. It sets Right and Bottom from Left and Top and returns the
    // height, drawing nothing.
    if (Format & DT_CALCRECT) {
        // Unbroken lines are as wide as the platform's text extent (the
        // advance), which the ink's bounding box may miss by a pixel.
        int Width = Bound.width();
        if (!(Format & DT_WORDBREAK)) {
            QString Shown = Q;
            if (!(Format & DT_NOPREFIX))
                Shown.replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), "&");
            Width = 0;
            for (const QString& Line : (Format & DT_SINGLELINE) ? QStringList{Shown} : Shown.split('\n'))
                Width = std::max(Width, FM.horizontalAdvance(Line));
        }
        R.Right = R.Left + Width;
        R.Bottom = R.Top + Bound.height();
        return Bound.height();
    }
    // Without a surface, the measured height is still returned.
    QPainter* P = Canvas->Impl()->Begin();
    if (!P)
        return Bound.height();
    P->save();
    if (!(Format & DT_NOCLIP))
        P->setClipRect(QR, Qt::IntersectClip);
    // Unless the brush is clear, the background fills the text's bounding box, not all of R.
    if (Canvas->Brush()->Style() != bsClear)
        P->fillRect(Bound, vclqt::ToQColor(Canvas->Brush()->Color()));
    P->setFont(F);
    P->setPen(vclqt::ToQColor(Canvas->Font()->Color()));
    // Elision cuts at the right edge to R's width. The returned height is the one measured before
    // eliding.
    if (Format & DT_END_ELLIPSIS)
        Q = FM.elidedText(Q, Qt::ElideRight, QR.width());
    P->drawText(QR, Flags, Q);
    P->restore();
    if (Canvas->Impl()->OnDrawn)
        Canvas->Impl()->OnDrawn();
    return Bound.height();
}

bool DrawEdge(TCanvas* Canvas, TRect& R, unsigned Edge, unsigned Flags)
{
    QPainter* P = Canvas->Impl()->Begin();
    // Each call paints a one-pixel ring on the sides chosen by Flags, then moves R inward on those
    // sides, so the inner ring sits inside the outer one. Raised wins when both a raised and a
    // sunken bit are set. With an outer and an inner bit on all four sides, R=(0,0,20,20) becomes
    // (2,2,18,18). R still moves when there is no surface.
    auto Side = [&](TColor TopLeft, TColor BottomRight) {
        if (P) {
            QColor TL = vclqt::ToQColor(TopLeft), BR = vclqt::ToQColor(BottomRight);
            if (Flags & BF_TOP)
                P->fillRect(R.Left, R.Top, R.Width(), 1, TL);
            if (Flags & BF_LEFT)
                P->fillRect(R.Left, R.Top, 1, R.Height(), TL);
            if (Flags & BF_BOTTOM)
                P->fillRect(R.Left, R.Bottom - 1, R.Width(), 1, BR);
            if (Flags & BF_RIGHT)
                P->fillRect(R.Right - 1, R.Top, 1, R.Height(), BR);
        }
        if (Flags & BF_TOP)
            ++R.Top;
        if (Flags & BF_LEFT)
            ++R.Left;
        if (Flags & BF_BOTTOM)
            --R.Bottom;
        if (Flags & BF_RIGHT)
            --R.Right;
    };
    TRect Original = R;
    if (Edge & BDR_RAISEDOUTER)
        Side(cl3DLight, cl3DDkShadow);
    else if (Edge & BDR_SUNKENOUTER)
        Side(clBtnShadow, clBtnHighlight);
    if (Edge & BDR_RAISEDINNER)
        Side(clBtnHighlight, clBtnShadow);
    else if (Edge & BDR_SUNKENINNER)
        Side(cl3DDkShadow, cl3DLight);
    // Without BF_ADJUST the caller's rectangle is restored. With it, R is left as the area inside
    // the edges.
    if (!(Flags & BF_ADJUST))
        R = Original;
    if (P && Canvas->Impl()->OnDrawn)
        Canvas->Impl()->OnDrawn();
    return true;
}

bool DrawFrameControl(TCanvas* Canvas, const TRect& R, unsigned Type, unsigned State)
{
    QPainter* P = Canvas->Impl()->Begin();
    // Only button frames are drawn; any other type returns false. A push button is a face fill
    // with a raised edge, or a sunken one when pushed.
    if (!P || Type != DFC_BUTTON)
        return false;
    bool Inactive = State & DFCS_INACTIVE;
    if (State & DFCS_BUTTONPUSH) {
        P->fillRect(vclqt::ToQRect(R), vclqt::ToQColor(clBtnFace));
        TRect E = R;
        DrawEdge(Canvas, E, (State & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        return true;
    }
    // Check boxes and radio buttons are a box at most 13 pixels square, centred in R. A 20x16 R
    // gives S=13, placed at R.Left+3, R.Top+1.
    int S = std::min({13, R.Width(), R.Height()});
    TRect Box = Bounds(R.Left + (R.Width() - S) / 2, R.Top + (R.Height() - S) / 2, S, S);
    QColor Face = vclqt::ToQColor(Inactive ? clBtnFace : clWindow);
    QColor Mark = vclqt::ToQColor(Inactive ? clGrayText : clWindowText);
    if (State & DFCS_BUTTONRADIO) {
        // Antialiasing is turned on just for the circles and off again, because Begin does not
        // reset it and other drawing relies on hard pixel edges.
        P->setRenderHint(QPainter::Antialiasing, true);
        P->setPen(vclqt::ToQColor(clBtnShadow));
        P->setBrush(Face);
        P->drawEllipse(vclqt::ToQRect(TRect(Box.Left, Box.Top, Box.Right - 1, Box.Bottom - 1)));
        if (State & DFCS_CHECKED) {
            P->setPen(Qt::NoPen);
            P->setBrush(Mark);
            P->drawEllipse(QRect(Box.Left + S / 2 - 2, Box.Top + S / 2 - 2, 4, 4));
        }
        P->setRenderHint(QPainter::Antialiasing, false);
        P->setBrush(Qt::NoBrush);
    } else {
        P->fillRect(vclqt::ToQRect(Box), Face);
        TRect E = Box;
        DrawEdge(Canvas, E, EDGE_SUNKEN, BF_RECT);
        P = Canvas->Impl()->Begin();
        if (State & DFCS_CHECKED) {
            // The classic tick: seven columns, three pixels high each.
            int X = Box.Left + 3, Y = Box.Top + S / 2 - 1;
            for (int i = 0; i < 7; ++i) {
                // Each column is three pixels tall, and Dy runs 0,1,2,1,0,-1,-2: down two, then up
                // four, giving the tick.
                int Dy = i < 3 ? i : 4 - i;
                P->fillRect(X + i, Y + Dy, 1, 3, Mark);
            }
        }
    }
    if (Canvas->Impl()->OnDrawn)
        Canvas->Impl()->OnDrawn();
    return true;
}

// ---------------------------------------------------------------- graphics

void TGraphic::SetTransparent(bool Value)
{
    // Changed fires only on a real change.
    if (Value != FTransparent) {
        FTransparent = Value;
        Changed();
    }
}

void TGraphic::Changed()
{
    if (OnChange)
        OnChange(this);
}

static std::string LowerExt(const std::string& FileName)
{
    // Only ASCII letters are lowered. The result is compared with dotted names such as ".png"
    // below.
    std::string Ext = ExtractFileExt(FileName);
    for (char& C : Ext)
        if (C >= 'A' && C <= 'Z')
            C = char(C - 'A' + 'a');
    return Ext;
}

TBitmap::TBitmap() : FData(std::make_unique<TImageData>()) {}

TBitmap::TBitmap(int W, int H) : TBitmap() { SetSize(W, H); }

TBitmap::~TBitmap() = default;

// With no pixels, the size last asked for is reported. SetSize(100,0) leaves no image but a Width
// of 100.
int TBitmap::Width() const { return FData->Image.isNull() ? FWidth : FData->Image.width(); }
int TBitmap::Height() const { return FData->Image.isNull() ? FHeight : FData->Image.height(); }
void TBitmap::SetWidth(int W) { SetSize(W, Height()); }
void TBitmap::SetHeight(int H) { SetSize(Width(), H); }

void TBitmap::SetSize(int W, int H)
{
    // Negative sizes clamp to 0, and an unchanged size does nothing. The canvas painter is ended
    // before the image is replaced, because it paints on the old one.
    W = std::max(0, W);
    H = std::max(0, H);
    if (W == Width() && H == Height())
        return;
    FWidth = W;
    FHeight = H;
    if (FCanvas)
        FCanvas->Impl()->End();
    QImage New;
    // Old content is kept at the top-left, cropped or padded with white. A zero width or height
    // leaves a null image. The assignment reuses the same QImage object, so a canvas's Target
    // stays valid.
    if (W > 0 && H > 0) {
        New = QImage(W, H, QImage::Format_RGB32);
        New.fill(Qt::white);
        if (!FData->Image.isNull()) {
            QPainter P(&New);
            P.drawImage(0, 0, FData->Image);
        }
    }
    FData->Image = New;
    Changed();
}

TCanvas* TBitmap::Canvas()
{
    // Created on first use. Its target is the bitmap's image member, which loads, resizes and
    // assigns overwrite in place.
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->Impl()->Target = &FData->Image;
    }
    return FCanvas.get();
}

TColor TBitmap::TransparentColor() const
{
    // A fixed mode with a set colour wins. Otherwise the colour is the image's bottom-left pixel,
    // and an image without pixels gives clDefault.
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (FData->Image.isNull())
        return clDefault;
    if (FCanvas)
        FCanvas->Impl()->End();
    return vclqt::FromQColor(QColor(FData->Image.pixel(0, FData->Image.height() - 1)));
}

void TBitmap::SetTransparentColor(TColor C)
{
    FTransparentColor = C;
    // Setting clDefault returns the bitmap to automatic mode.
    FTransparentMode = C == clDefault ? tmAuto : tmFixed;
    Changed();
}

std::vector<uint8_t> vclqt::PictureFileBytes(const std::string& FileName)
{
    std::string Bytes;
    // Operating-system read errors become a file-open error naming the file.
    try {
        Bytes = ReadFileBytes(FileName);
    } catch (const EOSError&) {
        throw EFOpenError("Nie można otworzyć pliku " + FileName);
    }
    return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

void TBitmap::LoadFromFile(const std::string& FileName)
{
    const std::vector<uint8_t> Data = vclqt::PictureFileBytes(FileName);
    try {
        LoadFromBytes(Data);
    } catch (EInvalidGraphic& E) {
        E.Message += ": " + FileName;
        throw;
    }
}

bool TBitmap::HeaderSize(const std::vector<uint8_t>& Data, int& W, int& H)
{
    // Only the header is read. The byte array wraps Data without copying, so Data must outlive the
    // reader. Returns false when the format or size cannot be read.
    QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    const QSize Size = QImageReader(&Buffer).size();
    if (!Size.isValid())
        return false;
    W = Size.width();
    H = Size.height();
    return true;
}

long long TBitmap::SavedSize(int W, int H)
{
    // The file and info headers, then rows of 24-bit pixels padded to 4 bytes.
    return 54 + ((3LL * W + 3) / 4) * 4 * H;
}

void TBitmap::LoadFromBytes(const std::vector<uint8_t>& Data)
{
    QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    // The header's size is known before the pixels are made. A few bytes of
    // a packed file may declare more than could be written back.
    const QSize Size = Reader.size();
    // An unreadable size skips this check and is left to the decoder.
    if (Size.isValid() && ((long long)Size.width() * Size.height() > MaxPicturePixels ||
                           SavedSize(Size.width(), Size.height()) > MaxPictureBytes))
        throw EInvalidGraphic("Obraz za duży (" + std::to_string(Size.width()) + " x " + std::to_string(Size.height()) +
                              " pikseli)");
    QImage Img;
    // On failure, the bitmap's image stays as it was.
    if (!Reader.read(&Img))
        throw EInvalidGraphic("Nieprawidłowy format obrazu");
    if (FCanvas)
        FCanvas->Impl()->End();
    // Images with alpha become premultiplied ARGB, and all others plain RGB32.
    FData->Image = Img.hasAlphaChannel() ? Img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                         : Img.convertToFormat(QImage::Format_RGB32);
    if (FData->Image.isNull())
        throw EInvalidGraphic("Brak pamięci na obraz");
    FWidth = FData->Image.width();
    FHeight = FData->Image.height();
    Changed();
}

// The picture in a file format; empty when it cannot be written.
static QByteArray Encoded(const QImage& Image, const char* Format)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    // A failed encode clears the bytes, so callers test isEmpty.
    if (!Image.save(&Buffer, Format))
        Bytes.clear();
    return Bytes;
}

std::vector<uint8_t> TBitmap::SaveToBytes() const
{
    if (FCanvas)
        FCanvas->Impl()->End();
    // Always encoded as BMP.
    const QByteArray Bytes = Encoded(FData->Image, "BMP");
    if (Bytes.isEmpty())
        throw EInvalidGraphic("Nie można zapisać obrazu");
    return std::vector<uint8_t>(Bytes.begin(), Bytes.end());
}

void TBitmap::SaveToFile(const std::string& FileName) const
{
    if (FCanvas)
        FCanvas->Impl()->End();
    // ".png" names get PNG; every other name gets BMP. The file is written whole through
    // WriteFileAtomic, and operating-system errors become a file-create error.
    const QByteArray Bytes = Encoded(FData->Image, LowerExt(FileName) == ".png" ? "PNG" : "BMP");
    if (Bytes.isEmpty())
        throw EFCreateError("Nie można utworzyć pliku " + FileName);
    try {
        WriteFileAtomic(FileName, std::string(Bytes.constData(), size_t(Bytes.size())));
    } catch (const EOSError&) {
        throw EFCreateError("Nie można utworzyć pliku " + FileName);
    }
}

void TBitmap::Assign(const TPersistent* Source)
{
    // Takes a graphic, or a picture's graphic. Anything else goes to the base Assign. Assigning to
    // itself does nothing.
    const TGraphic* G = dynamic_cast<const TGraphic*>(Source);
    if (!G) {
        if (const TPicture* P = dynamic_cast<const TPicture*>(Source))
            G = P->Graphic();
        if (!G) {
            TPersistent::Assign(Source);
            return;
        }
    }
    if (G == this)
        return;
    if (FCanvas)
        FCanvas->Impl()->End();
    const TImageData* D = G->ImageData();
    // A deep copy. Images without alpha are brought to RGB32, and those with alpha keep their
    // format. Transparency colour, mode and pixel format come only from another bitmap.
    FData->Image = D ? D->Image.copy() : QImage();
    if (!FData->Image.isNull() && !FData->Image.hasAlphaChannel())
        FData->Image = FData->Image.convertToFormat(QImage::Format_RGB32);
    FWidth = G->Width();
    FHeight = G->Height();
    FTransparent = G->Transparent();
    if (const TBitmap* B = dynamic_cast<const TBitmap*>(G)) {
        FTransparentColor = B->FTransparentColor;
        FTransparentMode = B->FTransparentMode;
        FPixelFormat = B->FPixelFormat;
    }
    Changed();
}

const TImageData* TBitmap::ImageData() const
{
    // Ends the canvas painter first, so the data includes everything drawn.
    if (FCanvas)
        FCanvas->Impl()->End();
    return FData.get();
}

TImageData* TBitmap::MutableImageData()
{
    if (FCanvas)
        FCanvas->Impl()->End();
    return FData.get();
}

// An icon wraps a bitmap and starts transparent. Loading goes through the bitmap's decoder.
TIcon::TIcon() : FBitmap(std::make_unique<TBitmap>()) { FTransparent = true; }
TIcon::~TIcon() = default;
int TIcon::Width() const { return FBitmap->Width(); }
int TIcon::Height() const { return FBitmap->Height(); }
void TIcon::LoadFromFile(const std::string& FileName) { FBitmap->LoadFromFile(FileName); Changed(); }
void TIcon::SaveToFile(const std::string& FileName) const { FBitmap->SaveToFile(FileName); }
void TIcon::Assign(const TPersistent* Source)
{
    FBitmap->Assign(Source);
    Changed();
}
const TImageData* TIcon::ImageData() const { return FBitmap->ImageData(); }

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

std::unique_ptr<TGraphic> NewGraphicForFile(const std::string& FileName)
{
    // Chosen by lower-cased extension: PNG and GIF load as bitmaps. An unknown extension throws
    // before any file is read.
    std::string Ext = LowerExt(FileName);
    if (Ext == ".jpg" || Ext == ".jpeg")
        return std::make_unique<TJPEGImage>();
    if (Ext == ".bmp" || Ext == ".png" || Ext == ".gif")
        return std::make_unique<TBitmap>();
    if (Ext == ".ico")
        return std::make_unique<TIcon>();
    throw EInvalidGraphic("Nieznane rozszerzenie pliku obrazu (" + Ext + ")");
}

static std::unique_ptr<TGraphic> SameKind(const TGraphic* G)
{
    // JPEG and icon keep their kind; every other graphic becomes a bitmap.
    if (dynamic_cast<const TJPEGImage*>(G))
        return std::make_unique<TJPEGImage>();
    if (dynamic_cast<const TIcon*>(G))
        return std::make_unique<TIcon>();
    return std::make_unique<TBitmap>();
}

void TPicture::SetGraphic(const TGraphic* Value)
{
    // Null clears the picture. Otherwise the picture owns a copy of Value, of the same kind, that
    // later edits to Value do not touch. Changed fires either way.
    if (!Value) {
        FGraphic.reset();
    } else {
        std::unique_ptr<TGraphic> G = SameKind(Value);
        G->Assign(Value);
        FGraphic = std::move(G);
    }
    Changed();
}

TBitmap* TPicture::Bitmap()
{
    // A non-bitmap graphic is replaced by a bitmap copy, so a JPEG picture becomes a bitmap. An
    // empty picture gets an empty bitmap. Changed fires only when the graphic is replaced.
    if (!dynamic_cast<TBitmap*>(FGraphic.get())) {
        auto B = std::make_unique<TBitmap>();
        if (FGraphic)
            B->Assign(FGraphic.get());
        FGraphic = std::move(B);
        Changed();
    }
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    // The new graphic loads before it replaces the old one, so a failed load keeps the previous
    // picture.
    std::unique_ptr<TGraphic> G = NewGraphicForFile(FileName);
    G->LoadFromFile(FileName);
    FGraphic = std::move(G);
    Changed();
}

void TPicture::SaveToFile(const std::string& FileName) const
{
    // An empty picture writes no file.
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

void TPicture::Assign(const TPersistent* Source)
{
    // Null clears the picture, and assigning a picture to itself does nothing.
    if (!Source) {
        Clear();
        return;
    }
    if (const TPicture* P = dynamic_cast<const TPicture*>(Source)) {
        if (P != this)
            SetGraphic(P->Graphic());
        return;
    }
    if (const TGraphic* G = dynamic_cast<const TGraphic*>(Source)) {
        SetGraphic(G);
        return;
    }
    TPersistent::Assign(Source);
}

void TPicture::Clear()
{
    FGraphic.reset();
    Changed();
}
