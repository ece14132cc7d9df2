#pragma once
// The band designer's two previews: the band as it prints on a character
// printer (cells) and graphically (tenths of a millimetre), with the selected
// row, column or field highlighted and items picked by a click.

#include "library/print/Mprnband.h"
#include "platform/vcl/Controls.h"

class TFmMPrintBandEditor;

// The item's rectangle in band units (cells in the text project) and its
// highlight colour; false, with the whole band in white, when the item gets
// no highlight.
bool GetPrintItemRect(const TMPrintBand *band, bool textMode, const TCollectionItem *item, TRect &rect,
                      TColor &color);
// The item a click at band position x, y picks for the kind (0 rows,
// 1 columns, 2 styles, 3 fields); fields covering the cell are taken in turn
// after the current selection. Null when nothing is hit.
TCollectionItem *PrintItemAt(const TMPrintBand *band, bool textMode, int kind, const TCollectionItem *selected, int x,
                             int y);

class TMPrintBandPreview : public TCustomControl
{
  HLV_CLASS(TMPrintBandPreview, TCustomControl)
public:
  TMPrintBandPreview(TFmMPrintBandEditor *editor, TWinControl *parent);
  virtual void UpdateSize(bool repaint) = 0;
  // Preview pixels to a band position; -1, -1 outside the control.
  virtual void ClientToBand(int &x, int &y) const = 0;
  bool GetItemRect(TRect &rect, const TCollectionItem *item, TColor &color) const;
  // Repaints the current selection's rectangle and the new item's.
  void MoveSelection(const TCollectionItem *item);

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

protected:
  virtual bool TextMode() const = 0;
  // A band rectangle to pixels, rounded outwards.
  virtual TRect BandToPixels(const TRect &r, bool outward) const = 0;
  void Outline(const TRect &r);
  TFmMPrintBandEditor *FEditor;
};

class TMPrintBandTextPreview : public TMPrintBandPreview
{
  HLV_CLASS(TMPrintBandTextPreview, TMPrintBandPreview)
public:
  TMPrintBandTextPreview(TFmMPrintBandEditor *editor, TWinControl *parent);
  int CellWidth() const { return FCellWidth; }
  int CellHeight() const { return FCellHeight; }
  void UpdateSize(bool repaint) override;
  void ClientToBand(int &x, int &y) const override;
  void Paint() override;

protected:
  bool TextMode() const override { return true; }
  TRect BandToPixels(const TRect &r, bool outward) const override;

private:
  int FCellWidth = 10, FCellHeight = 10;
};

class TMPrintBandGraphPreview : public TMPrintBandPreview
{
  HLV_CLASS(TMPrintBandGraphPreview, TMPrintBandPreview)
public:
  TMPrintBandGraphPreview(TFmMPrintBandEditor *editor, TWinControl *parent);
  int Zoom = 100;
  int PPIX = 96, PPIY = 96;
  void ReadResolution();
  int UnitsToPixels(int value, bool vertical) const;
  int PixelsToUnits(int value, bool vertical) const;
  void UpdateSize(bool repaint) override;
  void ClientToBand(int &x, int &y) const override;
  void Paint() override;

protected:
  bool TextMode() const override { return false; }
  TRect BandToPixels(const TRect &r, bool outward) const override;
};
