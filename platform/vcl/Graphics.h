#pragma once
// Colours, fonts, pens, brushes, the canvas and the graphics (bitmap, icon,
// picture) with the GDI drawing rules the windows were written for.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

// ---------------------------------------------------------------- geometry

struct TPoint {
    int X = 0;
    int Y = 0;
    TPoint() = default;
    TPoint(int AX, int AY) : X(AX), Y(AY) {}
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TSize&) const = default;
};

// Right and bottom are exclusive, as in GDI.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    TRect() = default;
    TRect(int L, int T, int R, int B) : Left(L), Top(T), Right(R), Bottom(B) {}
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(const TPoint& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(int L, int T, int R, int B) { return TRect(L, T, R, B); }
inline TRect Bounds(int L, int T, int W, int H) { return TRect(L, T, L + W, T + H); }
inline TPoint Point(int X, int Y) { return TPoint(X, Y); }
void InflateRect(TRect& R, int DX, int DY);
void OffsetRect(TRect& R, int DX, int DY);
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
bool PtInRect(const TRect& R, const TPoint& P);

// ---------------------------------------------------------------- colours

// 0x00BBGGRR; system colours are 0xFF000000 | COLOR_xxx index.
using TColor = int32_t;

constexpr TColor RGB(int R, int G, int B) { return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16)); }
constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clNone = TColor(0x1FFFFFFF);
constexpr TColor clDefault = TColor(0x20000000);

// A system colour resolved to its fixed RGB value; plain colours pass unchanged.
TColor ColorToRGB(TColor Color);

// ---------------------------------------------------------------- font, pen, brush

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits
enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TGraphicsObject : public TObject {
public:
    std::function<void(TGraphicsObject* Sender)> OnChange;

protected:
    void Changed();
};

// Height < 0 is the character height in pixels (Size in points at 96 dpi).
class TFont : public TGraphicsObject {
public:
    TFont();
    void Assign(const TFont* Source);
    std::string Name() const { return FName; }
    void SetName(const std::string& Value);
    int Size() const;
    void SetSize(int Points);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Charset() const { return FCharset; }
    void SetCharset(int Value) { FCharset = Value; }
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    bool operator==(const TFont& O) const;

private:
    std::string FName = "Arial";
    int FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    int FCharset = 238;  // EASTEUROPE_CHARSET
    TFontPitch FPitch = fpDefault;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };

class TPen : public TGraphicsObject {
public:
    void Assign(const TPen* Source);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
public:
    void Assign(const TBrush* Source);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---------------------------------------------------------------- canvas

class TGraphic;
class TBitmap;
struct TCanvasImpl;

enum TFillStyle { fsSurface, fsBorder };
enum TCopyMode { cmSrcCopy, cmSrcPaint, cmSrcAnd, cmSrcInvert, cmSrcErase, cmNotSrcCopy, cmDstInvert,
                 cmBlackness, cmWhiteness };

// DrawText formats (subset of the platform's).
constexpr unsigned DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
                   DT_END_ELLIPSIS = 0x8000;
// DrawEdge edges and borders.
constexpr unsigned BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4,
                   BDR_SUNKENINNER = 0x8;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
                   EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8,
                   BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM, BF_ADJUST = 0x2000;
// DrawFrameControl.
constexpr unsigned DFC_BUTTON = 4, DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIO = 0x4, DFCS_BUTTONPUSH = 0x10,
                   DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_FLAT = 0x4000;

class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont* Font() const { return FFont.get(); }
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetFont(const TFont* F) { FFont->Assign(F); }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(const TPoint& P) { FPenPos = P; }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode M) { FCopyMode = M; }

    void MoveTo(int X, int Y);
    // Draws from the pen position up to, but not including, (X, Y).
    void LineTo(int X, int Y);
    void Polyline(const std::vector<TPoint>& Points);
    void Polygon(const std::vector<TPoint>& Points);
    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int W, int H);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    void DrawFocusRect(const TRect& R);
    void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle);

    // (X, Y) is the top-left of the text; the background is filled with the
    // brush unless the brush is clear.
    void TextOut(int X, int Y, const std::string& Text);
    // Text clipped to R; a brush that is not clear fills all of R first.
    void TextRect(const TRect& R, int X, int Y, const std::string& Text);
    int TextWidth(const std::string& Text);
    int TextHeight(const std::string& Text);
    TSize TextExtent(const std::string& Text);

    void Draw(int X, int Y, const TGraphic* Graphic);
    void StretchDraw(const TRect& R, const TGraphic* Graphic);
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);

    TColor Pixels(int X, int Y);
    void SetPixels(int X, int Y, TColor Color);

    // Clipping: the rectangle painted into (the whole surface when none was set).
    TRect ClipRect() const;
    void SetClipRect(const TRect& R);
    void IntersectClipRect(const TRect& R);
    void ExcludeClipRect(const TRect& R);
    void ResetClip();
    bool HasSurface() const;

    TCanvasImpl* Impl() const { return FImpl.get(); }

protected:
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    TCopyMode FCopyMode = cmSrcCopy;
    std::unique_ptr<TCanvasImpl> FImpl;
};

// The platform's helpers that draw on a canvas.
int DrawText(TCanvas* Canvas, const std::string& Text, TRect& R, unsigned Format);
bool DrawEdge(TCanvas* Canvas, TRect& R, unsigned Edge, unsigned Flags);
bool DrawFrameControl(TCanvas* Canvas, const TRect& R, unsigned Type, unsigned State);

// ---------------------------------------------------------------- graphics

struct TImageData;  // pixels of a graphic (inside platform/vcl)

// The most pixels a picture read from a file or bytes may have: an A3 sheet
// at 600 dpi (7016 x 9921) is 69.6 million, more than any printout uses. A
// larger header is refused before its pixels are allocated.
constexpr long long MaxPicturePixels = 70000000;
// The most bytes a picture may take written: what one record of a print
// project (an 8-digit size) holds, so that any picture read can be stored.
constexpr long long MaxPictureBytes = 99999999;

class TGraphic : public TPersistent {
    HLV_CLASS(TGraphic, TPersistent)
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    virtual void LoadFromFile(const std::string& FileName) = 0;
    virtual void SaveToFile(const std::string& FileName) const = 0;
    // The pixels as drawn (transparency already applied).
    virtual const TImageData* ImageData() const = 0;
    std::function<void(TObject* Sender)> OnChange;

protected:
    void Changed();
    bool FTransparent = false;
};

enum TTransparentMode { tmAuto, tmFixed };
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// An off-screen picture with a canvas. A new bitmap is white.
class TBitmap : public TGraphic {
    HLV_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    TBitmap(int W, int H);
    ~TBitmap() override;
    int Width() const override;
    int Height() const override;
    void SetWidth(int W);
    void SetHeight(int H);
    void SetSize(int W, int H);
    TCanvas* Canvas();
    // tmAuto: the colour of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor C);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode M) { FTransparentMode = M; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat F) { FPixelFormat = F; }
    void LoadFromFile(const std::string& FileName) override;
    // The format follows the extension (.bmp, .png); others are written as BMP.
    void SaveToFile(const std::string& FileName) const override;
    // A file image of any format the file reader knows, picked by its content.
    // A picture above MaxPicturePixels, or whose BMP image would be above
    // MaxPictureBytes, is refused from its header, before its pixels exist.
    void LoadFromBytes(const std::vector<uint8_t>& Data);
    // The size a file image's header declares; false when it has none.
    static bool HeaderSize(const std::vector<uint8_t>& Data, int& W, int& H);
    // The length of SaveToBytes for a picture of W x H pixels.
    static long long SavedSize(int W, int H);
    // The BMP file image.
    std::vector<uint8_t> SaveToBytes() const;
    void Assign(const TPersistent* Source) override;
    const TImageData* ImageData() const override;
    TImageData* MutableImageData();
    void Dormant() {}
    void FreeImage() {}

private:
    std::unique_ptr<TImageData> FData;
    std::unique_ptr<TCanvas> FCanvas;
    // The size as set: one side may be 0 while the other waits for its turn
    // (Width, then Height), and there are no pixels until both are set.
    int FWidth = 0, FHeight = 0;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    TPixelFormat FPixelFormat = pfDevice;
};

class TIcon : public TGraphic {
    HLV_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;
    int Width() const override;
    int Height() const override;
    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string& FileName) const override;
    void Assign(const TPersistent* Source) override;
    const TImageData* ImageData() const override;
    TIcon* Handle() { return this; }

private:
    std::unique_ptr<TBitmap> FBitmap;
};
using HICON = TIcon*;

// A picture holding one graphic of any kind; LoadFromFile picks it by extension.
class TPicture : public TPersistent {
    HLV_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;
    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(const TGraphic* Value);  // copies
    // Replaces the graphic by a bitmap unless it is one already.
    TBitmap* Bitmap();
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;
    // From a picture or a graphic.
    void Assign(const TPersistent* Source) override;
    void Clear();
    std::function<void(TObject* Sender)> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

class EInvalidGraphic : public Exception {
    HLV_CLASS(EInvalidGraphic, Exception)
public:
    using Exception::Exception;
};

// A graphic of any registered kind created empty, by extension (".jpg", ".bmp").
std::unique_ptr<TGraphic> NewGraphicForFile(const std::string& FileName);
