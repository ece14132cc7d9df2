/*
 * Paints a shared picture behind the controls registered with it, tiled or once, copied or mixed
 * with each cell's colour, with positions taken either from the control or from its outermost
 * parent. Mixed bitmaps are cached per RGB colour in a small list ordered so the least recently
 * used entry is evicted first. Any change of picture or setting clears that cache and repaints
 * every registered control. On destruction each control's detach callback runs so it can drop its
 * reference.
 */
#include "library/controls/Mwallpap.h"

#include <algorithm>

TMWallpaper::TMWallpaper(TComponent *owner) : TComponent(owner), FPicture(std::make_unique<TPicture>())
{
  // Every change to the picture, including Assign through SetPicture, goes through Changed.
  FPicture->OnChange = [this](TObject *) { Changed(); };
}

TMWallpaper::~TMWallpaper()
{
  // Set first so that UnregisterControl, called back from the detach callbacks, skips Invalidate
  // and PaintControlBackground returns at once.
  FDestroying = true;
  // Unhooked before teardown so the picture can no longer trigger Changed on a half-destroyed
  // object.
  FPicture->OnChange = nullptr;
  DetachControls();
  DeleteBmps();
}

void TMWallpaper::Changed()
{
  // Icons are left out of the transparency setting; every other graphic follows FTransparent.
  if (TGraphic *graphic = FPicture->Graphic(); graphic && !dynamic_cast<TIcon *>(graphic))
    graphic->SetTransparent(FTransparent);
  // Cached bitmaps depend on the picture and every setting, so they are all thrown away and
  // rebuilt on the next paint.
  DeleteBmps();
  InvalidateControls();
}

void TMWallpaper::SetPicture(const TPicture *Value) { FPicture->Assign(Value); }

void TMWallpaper::SetFormPosition(bool Value)
{
  if (Value == FFormPosition) return;
  FFormPosition = Value;
  Changed();
}

void TMWallpaper::SetTile(bool Value)
{
  if (Value == FTile) return;
  FTile = Value;
  Changed();
}

void TMWallpaper::SetMethod(TMWallpaperMethod Value)
{
  if (Value == FMethod) return;
  FMethod = Value;
  Changed();
}

void TMWallpaper::SetTransparent(bool Value)
{
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TMWallpaper::SetIntensity(int Value)
{
  // Intensity is kept in -100..100; out-of-range values are clamped, then compared.
  Value = std::clamp(Value, -100, 100);
  if (Value == FIntensity) return;
  FIntensity = Value;
  Changed();
}

void TMWallpaper::SetTreshold(int Value)
{
  // The threshold is a percentage kept in 0..100.
  Value = std::clamp(Value, 0, 100);
  if (Value == FTreshold) return;
  FTreshold = Value;
  Changed();
}

void TMWallpaper::RegisterControl(TControl *Control, TMWallpaperDetach Detach)
{
  // Null controls or empty callbacks are ignored, and a control already registered is not added
  // twice.
  if (!Control || !Detach) return;
  for (const TMWPCtrl &c : FControls)
    if (c.Control == Control) return;
  FControls.push_back({Control, std::move(Detach)});
  Control->Invalidate();
}

void TMWallpaper::UnregisterControl(TControl *Control)
{
  FControls.erase(std::remove_if(FControls.begin(), FControls.end(),
                                 [Control](const TMWPCtrl &c) { return c.Control == Control; }),
                  FControls.end());
  if (Control && !FDestroying) Control->Invalidate();
}

void TMWallpaper::DetachControls()
{
  while (!FControls.empty()) {
    TControl *first = FControls.front().Control;
    TMWallpaperDetach detach = FControls.front().Detach;
    detach(this);
    // A callback that did not unregister its control must not stall the loop.
    if (!FControls.empty() && FControls.front().Control == first) FControls.erase(FControls.begin());
  }
}

void TMWallpaper::InvalidateControls()
{
  for (const TMWPCtrl &c : FControls) c.Control->Invalidate();
}

void TMWallpaper::SetBmpBufferSize(int n)
{
  // A count of zero or less becomes 1, and the oldest entries at the front are dropped until the
  // list fits.
  FBmpBufferSize = n > 0 ? n : 1;
  while (static_cast<int>(FBmps.size()) > FBmpBufferSize) FBmps.erase(FBmps.begin());
}

void TMWallpaper::DeleteBmps() { FBmps.clear(); }

TBitmap *TMWallpaper::FindBmp(TColor Color)
{
  for (size_t i = 0; i < FBmps.size(); ++i) {
    if (FBmps[i].Color != Color) continue;
    // Entries in use drift toward the end and are evicted last.
    if (i + 1 < FBmps.size()) {
      // Swapping a hit with its successor moves it one place per hit, not straight to the end.
      std::swap(FBmps[i], FBmps[i + 1]);
      return FBmps[i + 1].Bmp.get();
    }
    return FBmps[i].Bmp.get();
  }
  return nullptr;
}

TBitmap *TMWallpaper::CreateBmp(TColor Color)
{
  TMWPBmp entry{Color, nullptr};
  try {
    const TGraphic *graphic = FPicture->Graphic();
    // The bitmap has the graphic's size; PaintControlBackground only calls this after checking the
    // graphic exists with non-zero size.
    entry.Bmp = std::make_unique<TBitmap>(graphic->Width(), graphic->Height());
    TCanvas *canvas = entry.Bmp->Canvas();
    canvas->Brush()->SetColor(Color);
    canvas->Brush()->SetStyle(bsSolid);
    // The colour is filled first so transparent parts of the picture show it.
    canvas->FillRect(TRect(0, 0, graphic->Width(), graphic->Height()));
    canvas->Draw(0, 0, graphic);
    if (FMethod == wpMix) {
      TColor last = 0, mixed = 0;
      bool first = true;
      // Pixels are walked column by column, and the mix is recomputed only when a pixel differs
      // from the one before, which saves work on runs of equal pixels.
      for (int x = 0; x < graphic->Width(); ++x)
        for (int y = 0; y < graphic->Height(); ++y) {
          TColor pixel = canvas->Pixels(x, y);
          if (first || pixel != last) mixed = ModifyColor(Color, pixel);
          first = false;
          last = pixel;
          canvas->SetPixels(x, y, mixed);
        }
    }
  } catch (const std::exception &) {
    // A failed build is not cached, so the next paint tries again.
    return nullptr;  // the rectangle stays unpainted
  }
  FBmps.push_back(std::move(entry));
  while (static_cast<int>(FBmps.size()) > GetBmpBufferSize()) FBmps.erase(FBmps.begin());
  return FBmps.back().Bmp.get();
}

uint8_t TMWallpaper::ModifyOneColor(uint8_t Base, uint8_t Picture) const
{
  const int b = Base, p = Picture;
  // d moves from the colour toward the picture by Intensity percent: b 200, p 50, Intensity 50
  // gives (20000 - 7500) / 100 = 125; a negative Intensity moves away from the picture.
  int d = std::clamp((100 * b + (p - b) * FIntensity) / 100, 0, 255);
  // A mixed pixel too close to black on a dark colour, or to white on a light
  // one, is mirrored around the colour so that it keeps some contrast.
  if (b < 128) {
    // Example: b 40, p 0, Intensity 100 gives d 0; with Treshold 50, 50 * 40 / 100 = 20 > 0, so d
    // becomes 80.
    if (FTreshold * b / 100 > d) d = 2 * b - d;
  } else if (FTreshold * (255 - b) / 100 > 255 - d) {
    d = 2 * b - d;
  }
  return static_cast<uint8_t>(std::clamp(d, 0, 255));
}

TColor TMWallpaper::ModifyColor(TColor Base, TColor Picture) const
{
  // Each RGB channel is mixed on its own with the same rules.
  return RGB(ModifyOneColor(GetRValue(Base), GetRValue(Picture)),
             ModifyOneColor(GetGValue(Base), GetGValue(Picture)),
             ModifyOneColor(GetBValue(Base), GetBValue(Picture)));
}

void TMWallpaper::PaintControlBackground(TControl *Control, TCanvas *Canvas, const TRect &Rect, const TPoint &Point,
                                         TColor Color)
{
  // Nothing is painted while either side is being destroyed, for wpNone, or for an empty
  // rectangle.
  if (FDestroying || !Control || Control->Destroying() || FMethod == wpNone || Rect.IsEmpty()) return;
  const TGraphic *graphic = FPicture->Graphic();
  // wpFill, and a missing or empty picture, fall back to a plain fill in the cell's colour.
  if (FMethod == wpFill || !graphic || graphic->Width() == 0 || graphic->Height() == 0) {
    Canvas->Brush()->SetColor(Color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(Rect);
    return;
  }
  // Converting to RGB makes system colour constants and their plain values share one cache entry.
  const TColor c = ColorToRGB(Color);
  TBitmap *bmp = FindBmp(c);
  if (!bmp) bmp = CreateBmp(c);
  if (!bmp) return;

  TPoint origin = Control->ClientToScreen(TPoint(0, 0));
  if (FFormPosition) {
    try {
      TControl *outer = Control;
      while (outer->Parent()) outer = outer->Parent();
      origin = outer->ClientToScreen(TPoint(0, 0));
    } catch (const std::exception &) {
      // The control's own origin stays.
    }
  }
  const TPoint at = Control->ClientToScreen(Point);
  const int w = bmp->Width(), h = bmp->Height();
  // x0..x1, y0..y1 is the rectangle in picture space, measured from the chosen origin.
  const int x0 = at.X - origin.X, y0 = at.Y - origin.Y;
  const int x1 = x0 + Rect.Width(), y1 = y0 + Rect.Height();

  auto copyTile = [&](int i, int j) {
    const int tx = i * w, ty = j * h;
    // The rectangle is intersected with tile (i, j): w 100, x0 150, x1 260, tile 1 at 100 gives
    // source x 50..100 drawn at Rect.Left + 0..50.
    const int ix0 = std::max(x0, tx), iy0 = std::max(y0, ty);
    const int ix1 = std::min(x1, tx + w), iy1 = std::min(y1, ty + h);
    if (ix1 - ix0 < 0 || iy1 - iy0 < 0) return;
    TRect source(ix0 - tx, iy0 - ty, ix1 - tx, iy1 - ty);
    TRect dest(Rect.Left + ix0 - x0, Rect.Top + iy0 - y0, Rect.Left + ix1 - x0, Rect.Top + iy1 - y0);
    if (!dest.IsEmpty()) Canvas->CopyRect(dest, bmp->Canvas(), source);
  };
  if (FTile) {
    // Tiling copies every tile whose index range covers the rectangle, from x0 / w to x1 / w in
    // each direction.
    for (int i = x0 / w; i <= x1 / w; ++i)
      for (int j = y0 / h; j <= y1 / h; ++j) copyTile(i, j);
    return;
  }
  Canvas->Brush()->SetColor(c);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(Rect);
  // Untiled, the rectangle is filled with the colour and the picture appears only when x0 / w and
  // y0 / h are both 0, so it shows once at the origin.
  if (x0 / w == 0 && y0 / h == 0) copyTile(0, 0);
}
