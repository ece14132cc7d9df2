#pragma once
// A picture painted behind the cells of the controls that register with it,
// once or tiled, unchanged or mixed with each cell's colour. Pictures mixed
// with a colour are kept in a small cache.
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"

class TMWallpaper;

enum TMWallpaperMethod : uint8_t { wpNone, wpFill, wpCopy, wpMix };

using TMWallpaperDetach = std::function<void(TMWallpaper *Wallpaper)>;

class TMWallpaper : public TComponent
{
  HLV_CLASS(TMWallpaper, TComponent)
public:
  explicit TMWallpaper(TComponent *owner);
  ~TMWallpaper() override;

  // Paints Rect of Canvas for Control; Point is where, in Control's client
  // coordinates, the rectangle's top-left lies in the picture's space.
  void PaintControlBackground(TControl *Control, TCanvas *Canvas, const TRect &Rect, const TPoint &Point,
                              TColor Color);
  void RegisterControl(TControl *Control, TMWallpaperDetach Detach);
  void UnregisterControl(TControl *Control);
  void DetachControls();
  void InvalidateControls();
  int RegisteredCount() const { return static_cast<int>(FControls.size()); }

  // The cache of pictures prepared for one colour, least recently used first.
  TBitmap *FindBmp(TColor Color);
  TBitmap *CreateBmp(TColor Color);
  void DeleteBmps();
  int CachedCount() const { return static_cast<int>(FBmps.size()); }
  TColor CachedColor(int i) const { return FBmps.at(static_cast<size_t>(i)).Color; }
  int GetBmpBufferSize() const { return FBmpBufferSize > 0 ? FBmpBufferSize : 1; }
  void SetBmpBufferSize(int n);

  uint8_t ModifyOneColor(uint8_t Base, uint8_t Picture) const;
  TColor ModifyColor(TColor Base, TColor Picture) const;

  TPicture *Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture *Value);
  bool FormPosition() const { return FFormPosition; }
  void SetFormPosition(bool Value);
  bool Tile() const { return FTile; }
  void SetTile(bool Value);
  TMWallpaperMethod Method() const { return FMethod; }
  void SetMethod(TMWallpaperMethod Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  int Intensity() const { return FIntensity; }
  void SetIntensity(int Value);
  int Treshold() const { return FTreshold; }
  void SetTreshold(int Value);

private:
  struct TMWPCtrl {
    TControl *Control;
    TMWallpaperDetach Detach;
  };
  struct TMWPBmp {
    TColor Color;
    std::unique_ptr<TBitmap> Bmp;
  };
  void Changed();

  std::vector<TMWPCtrl> FControls;
  std::vector<TMWPBmp> FBmps;
  int FBmpBufferSize = 10;
  int FIntensity = 100;
  int FTreshold = 0;
  TMWallpaperMethod FMethod = wpCopy;
  bool FTransparent = false;
  bool FFormPosition = false;
  bool FTile = false;
  std::unique_ptr<TPicture> FPicture;
  bool FDestroying = false;
};
