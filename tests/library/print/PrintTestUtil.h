#pragma once
// Doubles for the print model's tests: a device with fixed font metrics that
// records what is drawn, and a designer link that counts repaint requests.

#include <functional>
#include <string>
#include <vector>

#include "library/print/Mprnband.h"
#include "library/print/Mprerror.h"

// The PRN code that F raises, 0 when it raises none.
int PrintCode(const std::function<void()> &F);

// Every character is CharWidth pixels wide and every text LineHeight high.
class TRecordingDevice : public TMPrintDevice
{
public:
  struct TCall {
    std::string Kind;  // "fill", "text", "picture", "bitmap"
    TRect Rect;        // fill: the rectangle; picture: the visible part; text: the clip
    int X = 0, Y = 0;
    std::string Text;
    TColor Color = 0;
  };
  int PPIX = 96, PPIY = 96;
  int CharWidth = 10, LineHeight = 40;
  TRect Clip = TRect(-100000, -100000, 100000, 100000);
  TMPrintLogFont Font;
  std::vector<TCall> Calls;

  int PixelsPerInchX() const override { return PPIX; }
  int PixelsPerInchY() const override { return PPIY; }
  void SelectFont(const TMPrintLogFont &font) override { Font = font; }
  int TextWidth(const std::string &text) override { return CharWidth * static_cast<int>(text.size()); }
  int TextHeight(const std::string &) override { return LineHeight; }
  TRect ClipRect() override { return Clip; }
  void FillRect(const TRect &rect, TColor color) override { Calls.push_back({"fill", rect, 0, 0, "", color}); }
  void DrawPicture(const TGraphic *, const TRect &place, const TRect &visible, TColor key, TColor) override
  {
    Calls.push_back({"picture", visible, place.Width(), place.Height(), "", key});
  }
  void TextOut(int x, int y, const std::string &text, const TRect &clip) override
  {
    Calls.push_back({"text", clip, x, y, text, 0});
  }
  void BitmapText(int width, int height, TColor key, const std::vector<TMPrintTextPiece> &pieces, int x,
                  int y) override
  {
    std::string all;
    for (const auto &p : pieces) all += p.Text;
    Calls.push_back({"bitmap", TRect(0, 0, width, height), x, y, all, key});
  }
  std::vector<TCall> Of(const std::string &kind) const;
};

class TCountingEditor : public TMPrintBandEditorLink
{
public:
  std::vector<TCollectionItem *> Items;
  void InvalidateItem(TCollectionItem *item) override { Items.push_back(item); }
};

// A band with fixed measuring metrics (10 px per character, 40 px a line at
// 96 ppi) and the given numbers of columns and rows.
std::unique_ptr<TMPrintBand> MakeBand(int columns, int rows, bool withStyle = true);

// A band's stream of one field a picture, each of the class with the file
// image.
std::string BandWithPictures(const std::vector<std::pair<std::string, std::string>> &pictures);
// The BMP image of a white bitmap.
std::string BitmapImage(int width, int height);
