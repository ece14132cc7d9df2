/*
 * Implements the canvas device. Fonts are mapped onto the platform font, while measuring and
 * filling go straight to the canvas. Pictures are composed in two off-screen bitmaps and then
 * copied, and text at any quarter-turn escapement goes through TurnedTextOut. SelectFont stores
 * the logical font that TextOut and BitmapText later draw with, so a font is selected before any
 * text is drawn.
 */
#include "library/print/Mprncanv.h"

#include <algorithm>

void TMPrintCanvasDevice::ApplyFont(TFont *target, const TMPrintLogFont &font)
{
  target->SetName(font.FaceName);
  target->SetHeight(font.Height);
  TFontStyles style = 0;
  // A weight of 700 or more counts as bold; anything lighter, such as 600, becomes regular.
  if (font.Weight >= 700) style |= fsBold;
  if (font.Italic) style |= fsItalic;
  if (font.Underline) style |= fsUnderline;
  if (font.StrikeOut) style |= fsStrikeOut;
  target->SetStyle(style);
  target->SetCharset(font.CharSet);
  target->SetPitch(font.Pitch);
  target->SetColor(font.Color);
}

void TMPrintCanvasDevice::SelectFont(const TMPrintLogFont &font)
{
  FFont = font;
  ApplyFont(FCanvas->Font(), font);
}

int TMPrintCanvasDevice::TextWidth(const std::string &text) { return FCanvas->TextWidth(text); }

int TMPrintCanvasDevice::TextHeight(const std::string &text) { return FCanvas->TextHeight(text); }

TRect TMPrintCanvasDevice::ClipRect() { return FCanvas->ClipRect(); }

void TMPrintCanvasDevice::FillRect(const TRect &rect, TColor color)
{
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->Brush()->SetColor(color);
  FCanvas->FillRect(rect);
}

// Renders the graphic into a bitmap the size of visible, filled with key and shifted so that
// visible's top-left is the origin. That bitmap is drawn over a second one filled with back, with
// key transparent only if the graphic is transparent, and the second bitmap is copied in. Example:
// place (10,10,110,60) with visible (50,10,110,60) stretches the graphic to (-40,0,60,50) in a 60
// by 50 bitmap.
void TMPrintCanvasDevice::DrawPicture(const TGraphic *graphic, const TRect &place, const TRect &visible, TColor key,
                                      TColor back)
{
  const int w = visible.Width(), h = visible.Height();
  TBitmap first(w, h);
  first.Canvas()->Brush()->SetStyle(bsSolid);
  first.Canvas()->Brush()->SetColor(key);
  first.Canvas()->FillRect(TRect(0, 0, w, h));
  first.Canvas()->StretchDraw(Bounds(place.Left - visible.Left, place.Top - visible.Top, place.Width(), place.Height()),
                              graphic);
  if (graphic->Transparent()) {
    first.SetTransparentMode(tmFixed);
    first.SetTransparentColor(key);
    first.SetTransparent(true);
  }
  TBitmap second(w, h);
  second.Canvas()->Brush()->SetStyle(bsSolid);
  second.Canvas()->Brush()->SetColor(back);
  second.Canvas()->FillRect(TRect(0, 0, w, h));
  second.Canvas()->Draw(0, 0, &first);
  FCanvas->CopyRect(visible, second.Canvas(), TRect(0, 0, w, h));
}

namespace {

// Text on a canvas with its reference point at (x, y), turned by escapement
// (0, 900, 1800 or 2700) counter-clockwise, transparent and clipped. The
// canvas layer draws upright text only, so turned text is drawn upright into
// a bitmap and its glyph pixels are turned onto the target.
void TurnedTextOut(TCanvas *target, const TMPrintLogFont &font, int x, int y, const std::string &text,
                   const TRect &clip)
{
  if (text.empty()) return;
  TMPrintCanvasDevice::ApplyFont(target->Font(), font);
  // Reduces any escapement to a quarter turn from 0 to 3, negative values included: -900 gives (-1
  // % 4 + 4) % 4 = 3, and 450 rounds down to 0.
  const int quarter = ((font.Escapement / 900) % 4 + 4) % 4;
  if (quarter == 0) {
    target->Brush()->SetStyle(bsClear);
    target->TextRect(clip, x, y, text);
    target->Brush()->SetStyle(bsSolid);
    return;
  }
  // Other turns draw black text on white into a bitmap sized to the text, and the glyph pixels are
  // then copied one by one.
  TBitmap upright(1, 1);
  TMPrintCanvasDevice::ApplyFont(upright.Canvas()->Font(), font);
  upright.Canvas()->Font()->SetColor(clBlack);
  const int w = upright.Canvas()->TextWidth(text), h = upright.Canvas()->TextHeight(text);
  if (w <= 0 || h <= 0) return;
  upright.SetSize(w, h);
  upright.Canvas()->Brush()->SetStyle(bsSolid);
  upright.Canvas()->Brush()->SetColor(clWhite);
  upright.Canvas()->FillRect(TRect(0, 0, w, h));
  upright.Canvas()->Brush()->SetStyle(bsClear);
  upright.Canvas()->TextOut(0, 0, text);
  for (int u = 0; u < w; ++u)
    for (int v = 0; v < h; ++v) {
      const TColor p = upright.Canvas()->Pixels(u, v);
      // A pixel whose channel sum is above 384, lighter than mid-grey, counts as background and is
      // skipped.
      if (GetRValue(p) + GetGValue(p) + GetBValue(p) > 3 * 128) continue;
      int tx = 0, ty = 0;
      switch (quarter) {
      // A quarter turn maps upright (u, v) to (x + v, y - 1 - u), so the text runs upward from the
      // reference point. Case 2 mirrors both axes for a half turn, and the default handles three
      // quarters.
      case 1: tx = x + v, ty = y - 1 - u; break;
      case 2: tx = x - 1 - u, ty = y - 1 - v; break;
      default: tx = x - 1 - v, ty = y + u; break;
      }
      // Each turned pixel is tested against clip here, with right and bottom exclusive.
      if (tx < clip.Left || tx >= clip.Right || ty < clip.Top || ty >= clip.Bottom) continue;
      target->SetPixels(tx, ty, font.Color);
    }
}

} // namespace

void TMPrintCanvasDevice::TextOut(int x, int y, const std::string &text, const TRect &clip)
{
  TurnedTextOut(FCanvas, FFont, x, y, text, clip);
}

// Writes each piece at its own bitmap coordinates in the selected font, then draws the bitmap with
// key as its fixed transparent colour, so only the text reaches the canvas. A zero or negative
// size draws nothing.
void TMPrintCanvasDevice::BitmapText(int width, int height, TColor key, const std::vector<TMPrintTextPiece> &pieces,
                                     int x, int y)
{
  if (width <= 0 || height <= 0) return;
  TBitmap bitmap(width, height);
  bitmap.Canvas()->Brush()->SetStyle(bsSolid);
  bitmap.Canvas()->Brush()->SetColor(key);
  bitmap.Canvas()->FillRect(TRect(0, 0, width, height));
  for (const auto &p : pieces) TurnedTextOut(bitmap.Canvas(), FFont, p.X, p.Y, p.Text, TRect(0, 0, width, height));
  bitmap.SetTransparentMode(tmFixed);
  bitmap.SetTransparentColor(key);
  bitmap.SetTransparent(true);
  FCanvas->Draw(x, y, &bitmap);
}
