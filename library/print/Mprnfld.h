#pragma once
// The print field: text lines and a picture spanning a range of the band's
// columns and rows, drawn in one of the band's styles. Its rectangle follows
// from the span; it measures and breaks its text on the band's measuring
// device and paints itself on a device or a character map.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "library/data/Mctltypes.h"
#include "library/print/Mprncanv.h"
#include "library/print/Mprnitem.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

enum TMPrintFontRotation : uint8_t { frot0 = 0, frot90 = 1, frot180 = 2, frot270 = 3 };

// Where painting goes.
enum TMPrintContext : uint8_t {
  mpcDesigner = 0,
  mpcPreview = 1,
  mpcPrinter = 2,
  mpcPrinterNoRaster = 3,
  mpcEmfExport = 4,
};

class TMPrintFields;

// A text a field draws taller than its place, the rows it spans: the printout
// shows it cut. Needed and Room are across the text's lines, in the device's
// pixels.
struct TMPrintCutText {
  std::string Band;   // the band component's name ("" when unnamed)
  std::string Field;  // the field's name ("" for an unnamed one)
  std::string Text;   // its first line
  int Needed = 0;
  int Room = 0;
  std::string Describe() const;
};
// From now on each field's text is checked as it is painted, and Report
// hears every cut one; an empty function stops it. Answers the report used
// before.
std::function<void(const TMPrintCutText &)> CheckPrintedTexts(std::function<void(const TMPrintCutText &)> Report);

class TMPrintField : public TMPrintNamedItem
{
  HLV_CLASS(TMPrintField, TMPrintNamedItem)
public:
  explicit TMPrintField(TCollection *collection);
  ~TMPrintField() override;

  static std::string ValidateName(const std::string &name) { return PrintValidateName(name, 921, 922); }
  static bool IsTheSameName(const std::string &a, const std::string &b) { return PrintIsTheSameName(a, b); }
  TMPrintFields *GetFields() const;

  TStrings *GetLines() const { return FLines.get(); }
  void SetLines(const TStrings *lines);
  // Sides: 0 left, 1 top, 2 right, 3 bottom.
  int GetTextFrame(int side) const { return side >= 0 && side <= 3 ? FTextFrame[side] : 0; }
  void SetTextFrame(int side, int value);
  TMAlignment AlignmentH() const { return FAlignmentH; }
  void SetAlignmentH(TMAlignment value);
  TMAlignment AlignmentV() const { return FAlignmentV; }
  void SetAlignmentV(TMAlignment value);
  TMPrintFontRotation Rotation() const { return FRotation; }
  void SetRotation(TMPrintFontRotation value);
  TMPrintColumn *ColBegin() const { return FColBegin; }
  TMPrintColumn *ColEnd() const { return FColEnd; }
  TMPrintRow *RowBegin() const { return FRowBegin; }
  TMPrintRow *RowEnd() const { return FRowEnd; }
  void SetColBegin(TMPrintColumn *column);
  void SetColEnd(TMPrintColumn *column);
  void SetRowBegin(TMPrintRow *row);
  void SetRowEnd(TMPrintRow *row);
  bool AdjustRows() const { return FAdjustRows; }
  void SetAdjustRows(bool value);
  TMPrintStyle *Style() const { return FStyle; }
  void SetStyle(TMPrintStyle *style);
  int GetFrame(int side) const { return side >= 0 && side <= 3 ? FFrame[side] : 0; }
  void SetFrame(int side, int value);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor value);
  bool Background() const { return FBackground; }
  void SetBackground(bool value);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value);
  TPicture *Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture *picture);
  int PPI() const { return FPPI; }
  void SetPPI(int value);
  int GetTextDistance(int side) const { return side >= 0 && side <= 3 ? FTextDistance[side] : 0; }
  void SetTextDistance(int side, int value);
  int GetDistance(int side) const { return side >= 0 && side <= 3 ? FDistance[side] : 0; }
  void SetDistance(int side, int value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool value);
  bool AutoBreak() const { return FAutoBreak; }
  void SetAutoBreak(bool value);
  bool StoreDetails() const { return FStoreDetails; }
  void SetStoreDetails(bool value);
  bool FinallyHidden() const { return FFinallyHidden; }
  void SetFinallyHidden(bool value);

  void Assign(const TPersistent *source) override;

  // The streamed extra properties (index-based references and the legacy
  // text-mode font style and row adjustment).
  void LoadColBegin(int index);
  void LoadColEnd(int index);
  void LoadRowBegin(int index);
  void LoadRowEnd(int index);
  void LoadStyle(int index);
  void LoadTextFontStyle(TFontStyles styles);
  void LoadAdjustRowIndex(int value) { SetAdjustRows(value >= 0); }

  // Layout, band units and character cells.
  bool GetPosition(TRect &rect) const;
  bool GetTextPosition(TRect &rect) const;
  void PrepareFont(TMPrintLogFont &font, int ppi) const;
  void Paint(TCanvas *canvas, const TRect &rect, int xppi, int yppi, TMPrintContext context);
  void Paint(TMPrintDevice *device, const TRect &rect, int xppi, int yppi, TMPrintContext context);
  void TextPaint(TMPrintCharMap *map, const TRect &rect);

  // Breaking and measuring.
  void ComputeAvailableSpace(int &width, int &height, bool textMode) const;
  int AutoBreakLines(TStrings *lines, int width, TMPrintDevice *canvas) const;
  int ComputeTrueLines(TStrings *lines, bool textMode) const;
  void ComputeRequiredSpace(int &width, int &height, bool textMode) const;

private:
  friend class TMPrintColumn;
  friend class TMPrintRow;
  void PictureOrLinesChange() { SignalItem(); }
  // A column or row of this band; a foreign one becomes its namesake here.
  TMPrintColumn *OwnColumn(TMPrintColumn *column) const;
  TMPrintRow *OwnRow(TMPrintRow *row) const;
  void RebuildRowLists();
  bool HasGraphic() const;
  // The measuring device prepared with the style's font; null without one.
  TMPrintDevice *PreparedMeasure() const;
  void PaintPicture(TMPrintDevice *device, const TRect &d, int xppi, int yppi);
  void PaintFrame(TMPrintDevice *device, const TRect &d, int xppi, int yppi, TMPrintContext context);
  void PaintText(TMPrintDevice *device, const TRect &d, int xppi, int yppi, TMPrintContext context);

  std::unique_ptr<TStringList> FLines;
  int FTextFrame[4] = {0, 0, 0, 0};
  TMAlignment FAlignmentH = maLeftTop;
  TMAlignment FAlignmentV = maLeftTop;
  TMPrintFontRotation FRotation = frot0;
  TMPrintColumn *FColBegin = nullptr;
  TMPrintColumn *FColEnd = nullptr;
  TMPrintRow *FRowBegin = nullptr;
  TMPrintRow *FRowEnd = nullptr;
  bool FAdjustRows = false;
  TMPrintStyle *FStyle = nullptr;
  int FFrame[4] = {0, 0, 0, 0};
  TColor FFrameColor = clBlack;
  bool FBackground = false;
  TColor FBackgroundColor = clWhite;
  std::unique_ptr<TPicture> FPicture;
  int FPPI = 150;
  int FTextDistance[4] = {0, 0, 0, 0};
  int FDistance[4] = {0, 0, 0, 0};
  bool FOwnerDraw = false;
  bool FAutoBreak = false;
  bool FStoreDetails = true;
  bool FFinallyHidden = false;
};

class TMPrintFields : public TMPrintCollection
{
  HLV_CLASS(TMPrintFields, TMPrintCollection)
public:
  explicit TMPrintFields(TMPrintBand *band);
  ~TMPrintFields() override;
  TMPrintField *GetFields(int index) const { return static_cast<TMPrintField *>(ItemAt(index)); }
  void SetFields(int index, const TMPrintField *field) { GetFields(index)->Assign(field); }
  TMPrintField *Find(const std::string &name) const { return static_cast<TMPrintField *>(FindItem(name)); }
  TMPrintField *ByName(const std::string &name) const { return static_cast<TMPrintField *>(ItemByName(name)); }
  TMPrintField *Add() { return static_cast<TMPrintField *>(AddItem()); }
};
