/*
 * Holds images of one size as TIcon objects cut from bitmap strips or scaled from icons, and draws
 * or copies them out by index. Transparency is written into each stored image's alpha when it is
 * added, either from a mask bitmap or from a key colour. Every change to the list ends with
 * Changed, which raises OnChange.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>

#include "platform/vcl/private/QtPeer.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() = default;

void TImageList::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TImageList::SetWidth(int V) { SetSize(V, FHeight); }
void TImageList::SetHeight(int V) { SetSize(FWidth, V); }

// Sizes are at least 1; a new size clears every image, because stored pieces keep the old size.
void TImageList::SetSize(int W, int H)
{
    W = std::max(1, W);
    H = std::max(1, H);
    if (W == FWidth && H == FHeight)
        return;
    FWidth = W;
    FHeight = H;
    FImages.clear();
    Changed();
}

// Cuts the W×H piece at column X of row 0 and turns pixels transparent. A mask is read in strip
// coordinates, where a white RGB value clears the pixel and alpha is ignored. The key colour is
// used only where no mask covers the pixel.
static std::unique_ptr<TIcon> Piece(const QImage& Src, const QImage* Mask, const QRgb* Key, int X, int W, int H)
{
    QImage Img = Src.copy(X, 0, W, H).convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Img.height(); ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
        for (int I = 0; I < Img.width(); ++I) {
            bool Clear = false;
            if (Mask && X + I < Mask->width() && Y < Mask->height())
                Clear = (Mask->pixel(X + I, Y) & 0x00FFFFFF) == 0x00FFFFFF;
            else if (Key)
                Clear = (Line[I] & 0x00FFFFFF) == (*Key & 0x00FFFFFF);
            if (Clear)
                Line[I] = 0;
        }
    }
    auto Icon = std::make_unique<TIcon>();
    TBitmap B;
    B.MutableImageData()->Image = Img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Icon->Assign(&B);
    return Icon;
}

int TImageList::Add(const TBitmap* Image, const TBitmap* Mask)
{
    if (!Image || Image->Empty())
        return -1;
    const QImage& Src = Image->ImageData()->Image;
    const QImage* M = Mask && !Mask->Empty() ? &Mask->ImageData()->Image : nullptr;
    int First = Count();
    // At least one piece is cut, even from a strip narrower than the width. With width 16, a
    // 50-pixel strip gives pieces at 0, 16 and 32, and the last 2 columns are dropped.
    for (int X = 0; X + FWidth <= std::max(Src.width(), FWidth); X += FWidth)
        FImages.push_back(Piece(Src, M, nullptr, X, FWidth, FHeight));
    Changed();
    // Returns the index of the first added piece.
    return First;
}

int TImageList::AddMasked(const TBitmap* Image, TColor MaskColor)
{
    if (!Image || Image->Empty())
        return -1;
    const QImage& Src = Image->ImageData()->Image;
    // clDefault takes the bitmap's own transparent colour as the key.
    QRgb Key = vclqt::ToQRgb(MaskColor == clDefault ? Image->TransparentColor() : MaskColor);
    int First = Count();
    for (int X = 0; X + FWidth <= std::max(Src.width(), FWidth); X += FWidth)
        FImages.push_back(Piece(Src, nullptr, &Key, X, FWidth, FHeight));
    Changed();
    return First;
}

int TImageList::AddIcon(const TIcon* Icon)
{
    if (!Icon || Icon->Empty())
        return -1;
    // The icon is stretched to the list size regardless of its aspect ratio, and its alpha is kept
    // as it is.
    QImage Img = Icon->ImageData()->Image.scaled(FWidth, FHeight).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto I = std::make_unique<TIcon>();
    TBitmap B;
    B.MutableImageData()->Image = Img;
    I->Assign(&B);
    FImages.push_back(std::move(I));
    Changed();
    return Count() - 1;
}

void TImageList::Replace(int Index, const TBitmap* Image, const TBitmap* Mask)
{
    if (Index < 0 || Index >= Count() || !Image)
        return;
    const QImage* M = Mask && !Mask->Empty() ? &Mask->ImageData()->Image : nullptr;
    // Only the leftmost piece of the bitmap is used.
    FImages[size_t(Index)] = Piece(Image->ImageData()->Image, M, nullptr, 0, FWidth, FHeight);
    Changed();
}

void TImageList::Delete(int Index)
{
    if (Index >= 0 && Index < Count()) {
        FImages.erase(FImages.begin() + Index);
        Changed();
    }
}

void TImageList::Clear()
{
    FImages.clear();
    Changed();
}

void TImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const
{
    if (!Canvas || Index < 0 || Index >= Count())
        return;
    QPainter* P = Canvas->Impl()->Begin();
    if (!P)
        return;
    QImage Img = FImages[size_t(Index)]->ImageData()->Image;
    // A disabled image is drawn in grey by averaging the unpremultiplied channels and keeping
    // alpha: (90, 120, 150) becomes 120.
    if (!Enabled) {
        Img = Img.convertToFormat(QImage::Format_ARGB32);
        for (int Yy = 0; Yy < Img.height(); ++Yy) {
            QRgb* L = reinterpret_cast<QRgb*>(Img.scanLine(Yy));
            for (int Xx = 0; Xx < Img.width(); ++Xx) {
                int G = (qRed(L[Xx]) + qGreen(L[Xx]) + qBlue(L[Xx])) / 3;
                L[Xx] = qRgba(G, G, G, qAlpha(L[Xx]));
            }
        }
    }
    P->drawImage(X, Y, Img);
    if (Canvas->Impl()->OnDrawn)
        Canvas->Impl()->OnDrawn();
}

void TImageList::GetBitmap(int Index, TBitmap* Image) const
{
    if (!Image || Index < 0 || Index >= Count())
        return;
    Image->SetSize(FWidth, FHeight);
    // Transparent parts of the image show this background, which is white when BkColor is clNone.
    TColor Back = BkColor == clNone ? clWhite : BkColor;
    Image->Canvas()->Brush()->SetColor(Back);
    Image->Canvas()->FillRect(Bounds(0, 0, FWidth, FHeight));
    Draw(Image->Canvas(), 0, 0, Index);
    Image->ImageData();
}

void TImageList::GetIcon(int Index, TIcon* Icon) const
{
    if (Icon && Index >= 0 && Index < Count())
        Icon->Assign(FImages[size_t(Index)].get());
}
