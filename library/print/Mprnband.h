#pragma once
// The print band: a grid of columns and rows, text styles and fields placed
// on the grid, painted once per record on a graphic device or a character
// map. Documents, list printouts and the band designer all drive it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/print/Mprncanv.h"
#include "library/print/Mprnfld.h"
#include "library/print/Mprnitem.h"
#include "platform/rtl/Classes.h"

class TMCustomDataSet;
class TMField;
class TMPrintBand;
// Belong to the document side of the print engine; the band only passes them.
class TMPrintDocument;
class TMPrintRecordDescription;

using TMPrintRecordEvent =
    std::function<void(TMPrintBand *Sender, TMPrintDocument *APrintDoc, const TMPrintRecordDescription &ADescription)>;
using TMPrintOwnerDrawEvent = std::function<void(TMPrintBand *Sender, TMPrintField *AField, TCanvas *ACanvas,
                                                 const TRect &ARect, int AXPPI, int AYPPI, TMPrintContext AContext)>;

// What the band tells an open designer window: repaint one item (or all).
class TMPrintBandEditorLink
{
public:
  virtual ~TMPrintBandEditorLink() = default;
  virtual void InvalidateItem(TCollectionItem *item) = 0;
};

class TMPrintBand : public TComponent
{
  HLV_CLASS(TMPrintBand, TComponent)
public:
  explicit TMPrintBand(TComponent *owner);
  ~TMPrintBand() override;

  bool Modified = false;
  TMPrintBandEditorLink *Editor = nullptr;
  std::string ProjectFileName;
  std::string ProjectBandName;

  TMPrintColumns *Columns() const { return FColumns.get(); }
  TMPrintRows *Rows() const { return FRows.get(); }
  TMPrintStyles *Styles() const { return FStyles.get(); }
  TMPrintFields *Fields() const { return FFields.get(); }
  void SetColumns(const TMPrintColumns *value);
  void SetRows(const TMPrintRows *value);
  void SetStyles(const TMPrintStyles *value);
  void SetFields(const TMPrintFields *value);
  bool TextCondensed() const { return FTextCondensed; }
  void SetTextCondensed(bool value);

  TMPrintRecordEvent OnPlacement;
  TMPrintRecordEvent OnModification;
  TMPrintRecordEvent OnRestore;
  TMPrintOwnerDrawEvent OnOwnerDraw;

  const std::vector<TMPrintField *> *BoundFields() const { return FBoundFields.get(); }
  const std::vector<TMField *> *BoundDataFields() const { return FBoundDataFields.get(); }

  // The device text is measured on: a screen-compatible bitmap at first.
  TMPrintDevice *MeasureCanvas() const { return FMeasure.get(); }
  void SetMeasureCanvas(std::unique_ptr<TMPrintDevice> device) { FMeasure = std::move(device); }

  int GetTotalWidth() const;
  int GetTotalHeight() const;
  int GetTextTotalWidth() const;
  int GetTextTotalHeight() const;

  TMPrintColumn *ColumnByName(const std::string &name) const { return FColumns->ByName(name); }
  TMPrintRow *RowByName(const std::string &name) const { return FRows->ByName(name); }
  TMPrintStyle *StyleByName(const std::string &name) const { return FStyles->ByName(name); }
  TMPrintField *FieldByName(const std::string &name) const { return FFields->ByName(name); }
  TMPrintColumn *FindColumn(const std::string &name) const { return FColumns->Find(name); }
  TMPrintRow *FindRow(const std::string &name) const { return FRows->Find(name); }
  TMPrintStyle *FindStyle(const std::string &name) const { return FStyles->Find(name); }
  TMPrintField *FindField(const std::string &name) const { return FFields->Find(name); }

  void ClearAll();
  void ForceAssign(const TMPrintBand *source);

  void StoreDefaultColumnWidths();
  void RestoreDefaultColumnWidths();
  void StoreDefaultRowHeights();
  void RestoreDefaultRowHeights();
  void AdjustColumnsToNewWidth(int width);

  void BindFieldsByName(TMCustomDataSet *dataset);
  void UnbindFields() { BindFieldsByName(nullptr); }
  void PrepareBoundFields();

  void Paint(TCanvas *canvas, int x, int y, int xppi, int yppi, TMPrintContext context);
  void Paint(TMPrintDevice *device, int x, int y, int xppi, int yppi, TMPrintContext context);
  void TextPaint(TMPrintCharMap *map, int x, int y);

  void InvalidateDesignPreview(TCollectionItem *item);
  // A field about to be freed leaves the rows' adjusting lists and the
  // binding, which would otherwise point at freed memory.
  void FieldGone(TMPrintField *field);
  // After the band's properties were read from a stream: the sizes read
  // become the defaults, and the rows learn their adjusting fields.
  void ReadState();

private:
  void SaveAllAutoAdjusting();
  std::unique_ptr<TBitmap> FMeasureBitmap;
  std::unique_ptr<TMPrintDevice> FMeasure;
  std::unique_ptr<TMPrintColumns> FColumns;
  std::unique_ptr<TMPrintRows> FRows;
  std::unique_ptr<TMPrintStyles> FStyles;
  std::unique_ptr<TMPrintFields> FFields;
  bool FTextCondensed = false;
  std::unique_ptr<std::vector<TMPrintField *>> FBoundFields;
  std::unique_ptr<std::vector<TMField *>> FBoundDataFields;
};
