#pragma once
// Where a band paints and measures: a device with the few drawing operations
// that field painting needs (over TCanvas for screens, printers and bitmaps),
// and (from Mptxcanv) the character map that text-printer pages are painted on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/print/Mptxcanv.h"
#include "platform/vcl/Graphics.h"

// A logical font as field painting describes it: negative height in pixels,
// escapement in tenths of a degree.
struct TMPrintLogFont {
  std::string FaceName;
  int Height = 0;
  int Escapement = 0;
  int Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int CharSet = 1;
  TFontPitch Pitch = fpDefault;
  TColor Color = clBlack;
  bool operator==(const TMPrintLogFont &) const = default;
};

// One piece of a line written into the bitmap of the bitmap route.
struct TMPrintTextPiece {
  int X = 0;
  int Y = 0;
  std::string Text;
};

class TMPrintDevice
{
public:
  virtual ~TMPrintDevice() = default;
  // The canvas behind the device, handed to owner-draw handlers; may be null.
  virtual TCanvas *Canvas() { return nullptr; }
  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;
  virtual void SelectFont(const TMPrintLogFont &font) = 0;
  virtual int TextWidth(const std::string &text) = 0;
  virtual int TextHeight(const std::string &text) = 0;
  virtual TRect ClipRect() = 0;
  virtual void FillRect(const TRect &rect, TColor color) = 0;
  // The graphic stretched to place, only its part inside visible drawn:
  // transparent parts show back, never what the device held before.
  virtual void DrawPicture(const TGraphic *graphic, const TRect &place, const TRect &visible, TColor key,
                           TColor back) = 0;
  // Transparent text with its reference point at (x, y), turned by the
  // selected font's escapement and clipped to clip.
  virtual void TextOut(int x, int y, const std::string &text, const TRect &clip) = 0;
  // The bitmap route: a bitmap of width by height filled with key gets the
  // pieces written into it and is drawn at (x, y), key left out.
  virtual void BitmapText(int width, int height, TColor key, const std::vector<TMPrintTextPiece> &pieces, int x,
                          int y) = 0;
};

// The device over a canvas of the given resolutions.
class TMPrintCanvasDevice : public TMPrintDevice
{
public:
  TMPrintCanvasDevice(TCanvas *canvas, int xppi, int yppi) : FCanvas(canvas), FXPPI(xppi), FYPPI(yppi) {}
  TCanvas *Canvas() override { return FCanvas; }
  int PixelsPerInchX() const override { return FXPPI; }
  int PixelsPerInchY() const override { return FYPPI; }
  void SelectFont(const TMPrintLogFont &font) override;
  int TextWidth(const std::string &text) override;
  int TextHeight(const std::string &text) override;
  TRect ClipRect() override;
  void FillRect(const TRect &rect, TColor color) override;
  void DrawPicture(const TGraphic *graphic, const TRect &place, const TRect &visible, TColor key,
                   TColor back) override;
  void TextOut(int x, int y, const std::string &text, const TRect &clip) override;
  void BitmapText(int width, int height, TColor key, const std::vector<TMPrintTextPiece> &pieces, int x,
                  int y) override;

  // The platform font that a logical font becomes (escapement aside).
  static void ApplyFont(TFont *target, const TMPrintLogFont &font);

private:
  TCanvas *FCanvas;
  int FXPPI;
  int FYPPI;
  TMPrintLogFont FFont;
};
