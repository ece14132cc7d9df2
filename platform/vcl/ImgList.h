#pragma once
// Image lists: pictures of one size kept together and drawn by index.

#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

class TImageList : public TComponent {
    HLV_CLASS(TImageList, TComponent)
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the size empties the list.
    void SetWidth(int V);
    void SetHeight(int V);
    void SetSize(int W, int H);
    int Count() const { return int(FImages.size()); }
    // A bitmap as wide as several images adds them all; the mask's white
    // pixels (or, with AddMasked, pixels of MaskColor) are transparent.
    int Add(const TBitmap* Image, const TBitmap* Mask);
    int AddMasked(const TBitmap* Image, TColor MaskColor);
    int AddIcon(const TIcon* Icon);
    void Replace(int Index, const TBitmap* Image, const TBitmap* Mask);
    void Delete(int Index);
    void Clear();
    // Draws with transparency; a disabled image is greyed.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;
    // The image on a background of BkColor (clNone: white with the transparent colour kept).
    void GetBitmap(int Index, TBitmap* Image) const;
    void GetIcon(int Index, TIcon* Icon) const;
    TColor BkColor = clNone;
    bool Masked = true;
    TNotifyEvent OnChange;

private:
    void Changed();
    int FWidth = 16;
    int FHeight = 16;
    std::vector<std::unique_ptr<TIcon>> FImages;  // with an alpha channel
};
