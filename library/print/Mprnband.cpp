/*
 * Implements the band component, which owns its columns, rows, styles and fields together with a
 * measuring device over a 1x1 bitmap. It copies and clears those collections in batches, and it
 * sums column widths and row heights to size the layout. It can scale the columns to a new total
 * width, bind fields to dataset fields by name, and paint its fields at an offset on a device or a
 * character map. Fields are cleared before the other collections, and the binding is dropped
 * before anything is freed. ReadState turns the sizes read from a stream into the defaults that
 * the Restore methods later return to.
 */
#include "library/print/Mprnband.h"

#include "library/data/Qelfield.h"
#include "library/data/Umcustds.h"

namespace {

// Texts are measured at a printer's resolution, not the screen's: a font's
// height in whole pixels at 96 dpi is up to a twelfth short of its height
// on paper, so rows grown to the measured text were too low for it there.
constexpr int kMeasurePPI = 1200;

} // namespace

TMPrintBand::TMPrintBand(TComponent *owner) : TComponent(owner)
{
  // The measuring device wraps this bitmap's canvas, so the bitmap is created first and is freed
  // after the device.
  FMeasureBitmap = std::make_unique<TBitmap>(1, 1);
  FMeasure = std::make_unique<TMPrintCanvasDevice>(FMeasureBitmap->Canvas(), kMeasurePPI, kMeasurePPI);
  FColumns = std::make_unique<TMPrintColumns>(this);
  FRows = std::make_unique<TMPrintRows>(this);
  FStyles = std::make_unique<TMPrintStyles>(this);
  FFields = std::make_unique<TMPrintFields>(this);
  // Resets the flag last, so the band starts out unmodified whatever the setup above did.
  Modified = false;
}

TMPrintBand::~TMPrintBand()
{
  // The binding is dropped and the editor link cut before any collection is emptied.
  UnbindFields();
  Editor = nullptr;
  // Fields first, so that no span needs re-pointing while columns and rows go.
  FFields->Clear();
  FStyles->Clear();
  FColumns->Clear();
  FRows->Clear();
  // Frees the collections, then the device that holds the bitmap's canvas, then the bitmap itself.
  FFields.reset();
  FStyles.reset();
  FColumns.reset();
  FRows.reset();
  FMeasure.reset();
  FMeasureBitmap.reset();
}

namespace {

// Replaces the target's items with copies of the source's items inside one batch. A null source,
// or copying a collection onto itself, leaves the target untouched, because clearing first would
// lose the items to be copied.
template <class C>
void CopyCollection(C *target, const C *source)
{
  if (!source || source == target) return;
  target->Batch([&] {
    target->Clear();
    for (int i = 0; i < source->Count(); ++i) target->AddItem()->Assign(source->ItemAt(i));
  });
}

} // namespace

// All four setters instantiate the helper with the common base type, so one instantiation serves
// every collection.
void TMPrintBand::SetColumns(const TMPrintColumns *value) { CopyCollection<TMPrintCollection>(FColumns.get(), value); }
void TMPrintBand::SetRows(const TMPrintRows *value) { CopyCollection<TMPrintCollection>(FRows.get(), value); }
void TMPrintBand::SetStyles(const TMPrintStyles *value) { CopyCollection<TMPrintCollection>(FStyles.get(), value); }
void TMPrintBand::SetFields(const TMPrintFields *value) { CopyCollection<TMPrintCollection>(FFields.get(), value); }

// Marks the band modified only on a real change, so setting the current value again is not an
// edit.
void TMPrintBand::SetTextCondensed(bool value)
{
  if (value == FTextCondensed) return;
  FTextCondensed = value;
  Modified = true;
}

// The sum of every column's real width; for example, real widths 100, 0 and 250 give 350. The
// height and text-mode totals below sum the rows or the text sizes in the same way.
int TMPrintBand::GetTotalWidth() const
{
  int s = 0;
  for (int i = 0; i < FColumns->Count(); ++i) s += FColumns->GetColumns(i)->GetRealWidth();
  return s;
}

int TMPrintBand::GetTotalHeight() const
{
  int s = 0;
  for (int i = 0; i < FRows->Count(); ++i) s += FRows->GetRows(i)->GetRealHeight();
  return s;
}

int TMPrintBand::GetTextTotalWidth() const
{
  int s = 0;
  for (int i = 0; i < FColumns->Count(); ++i) s += FColumns->GetColumns(i)->GetRealTextWidth();
  return s;
}

int TMPrintBand::GetTextTotalHeight() const
{
  int s = 0;
  for (int i = 0; i < FRows->Count(); ++i) s += FRows->GetRows(i)->GetRealTextHeight();
  return s;
}

// Empties each collection in its own batch, fields first as in the destructor, then turns
// condensed text off, which marks the band modified only if it was on.
void TMPrintBand::ClearAll()
{
  FFields->Batch([this] { FFields->Clear(); });
  FStyles->Batch([this] { FStyles->Clear(); });
  FRows->Batch([this] { FRows->Clear(); });
  FColumns->Batch([this] { FColumns->Clear(); });
  SetTextCondensed(false);
}

void TMPrintBand::SaveAllAutoAdjusting()
{
  for (int i = 0; i < FRows->Count(); ++i) FRows->GetRows(i)->SaveAutoAdjustingFields();
}

// Unlike the Set methods, this clears everything first, and a null source leaves the band cleared.
// A self-assignment returns early, because clearing first would empty the source. After copying,
// the rows learn their auto-adjusting fields from the new items.
void TMPrintBand::ForceAssign(const TMPrintBand *source)
{
  if (source == this) return;
  ClearAll();
  if (!source) return;
  SetTextCondensed(source->FTextCondensed);
  auto copy = [](TMPrintCollection *target, const TMPrintCollection *from) {
    target->Batch([&] {
      for (int i = 0; i < from->Count(); ++i) target->AddItem()->Assign(from->ItemAt(i));
    });
  };
  copy(FColumns.get(), source->FColumns.get());
  copy(FRows.get(), source->FRows.get());
  copy(FStyles.get(), source->FStyles.get());
  copy(FFields.get(), source->FFields.get());
  SaveAllAutoAdjusting();
}

// Keeps the current graphic and text sizes as the defaults that RestoreDefaultColumnWidths brings
// back.
void TMPrintBand::StoreDefaultColumnWidths()
{
  for (int i = 0; i < FColumns->Count(); ++i) {
    TMPrintColumn *c = FColumns->GetColumns(i);
    c->SetDefaultWidth(c->Width());
    c->SetDefaultTextWidth(c->TextWidth());
  }
}

void TMPrintBand::RestoreDefaultColumnWidths()
{
  FColumns->Batch([this] {
    for (int i = 0; i < FColumns->Count(); ++i) {
      TMPrintColumn *c = FColumns->GetColumns(i);
      c->SetWidth(c->DefaultWidth());
      c->SetTextWidth(c->DefaultTextWidth());
    }
  });
}

void TMPrintBand::StoreDefaultRowHeights()
{
  for (int i = 0; i < FRows->Count(); ++i) {
    TMPrintRow *r = FRows->GetRows(i);
    r->SetDefaultHeight(r->Height());
    r->SetDefaultTextHeight(r->TextHeight());
  }
}

void TMPrintBand::RestoreDefaultRowHeights()
{
  // Unlike the column version, the rows' batch runs inside their Suspended wrapper.
  FRows->Suspended([this] {
    FRows->Batch([this] {
      for (int i = 0; i < FRows->Count(); ++i) {
        TMPrintRow *r = FRows->GetRows(i);
        r->SetHeight(r->DefaultHeight());
        r->SetTextHeight(r->DefaultTextHeight());
      }
    });
  });
}

// Places each column's right edge at its old cumulative edge times width divided by the old total,
// then sets the column's width to that edge minus the new widths so far, so rounding does not
// accumulate. Example: widths 100 and 300 (total 400) scaled to 200 give edges 50 and 200, so the
// widths become 50 and 150.
void TMPrintBand::AdjustColumnsToNewWidth(int width)
{
  const int total = GetTotalWidth();
  // A total below 1 would divide by zero, so such a band is left as it is.
  if (total < 1) return;
  FColumns->Batch([&] {
    int oldSum = 0, newSum = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
      TMPrintColumn *c = FColumns->GetColumns(i);
      // A 32-bit product that wraps, as the layout has always computed it.
      const auto product = static_cast<int32_t>(static_cast<uint32_t>(oldSum + c->Width()) * static_cast<uint32_t>(width));
      const int edge = product / total;
      oldSum += c->GetRealWidth();
      c->SetWidth(edge - newSum);
      newSum += c->GetRealWidth();
    }
  });
}

// Pairs each print field with the dataset field of the same name, index for index, in two parallel
// vectors; fields with no match are skipped. The vectors stay null rather than empty when nothing
// matches or the dataset is null, and that is how UnbindFields clears the binding.
void TMPrintBand::BindFieldsByName(TMCustomDataSet *dataset)
{
  FBoundFields.reset();
  FBoundDataFields.reset();
  if (!dataset) return;
  for (int i = 0; i < FFields->Count(); ++i) {
    TMPrintField *f = FFields->GetFields(i);
    TMField *d = dataset->FindField(f->Name());
    if (!d) continue;
    if (!FBoundFields) {
      FBoundFields = std::make_unique<std::vector<TMPrintField *>>();
      FBoundDataFields = std::make_unique<std::vector<TMField *>>();
    }
    FBoundFields->push_back(f);
    FBoundDataFields->push_back(d);
  }
}

// Copies each bound data field's display text into its print field as lines, going only up to the
// shorter of the two vectors.
void TMPrintBand::PrepareBoundFields()
{
  if (!FBoundFields || !FBoundDataFields) return;
  const size_t n = std::min(FBoundFields->size(), FBoundDataFields->size());
  for (size_t i = 0; i < n; ++i) {
    TStringList lines;
    lines.SetText((*FBoundDataFields)[i]->GetDisplayText());
    (*FBoundFields)[i]->SetLines(&lines);
  }
}

// Wraps a plain canvas in a device at the given resolutions for the duration of the call.
void TMPrintBand::Paint(TCanvas *canvas, int x, int y, int xppi, int yppi, TMPrintContext context)
{
  TMPrintCanvasDevice device(canvas, xppi, yppi);
  Paint(&device, x, y, xppi, yppi, context);
}

// Paints each field at its grid position shifted by (x, y). Fields without a position are skipped,
// and finally hidden fields are left out only in the two printer contexts.
void TMPrintBand::Paint(TMPrintDevice *device, int x, int y, int xppi, int yppi, TMPrintContext context)
{
  for (int i = 0; i < FFields->Count(); ++i) {
    TMPrintField *f = FFields->GetFields(i);
    if (f->FinallyHidden() && (context == mpcPrinter || context == mpcPrinterNoRaster)) continue;
    TRect r;
    if (!f->GetPosition(r)) continue;
    OffsetRect(r, x, y);
    f->Paint(device, r, xppi, yppi, context);
  }
}

// The character-map counterpart of Paint, using text positions and with no check of the hidden
// state.
void TMPrintBand::TextPaint(TMPrintCharMap *map, int x, int y)
{
  for (int i = 0; i < FFields->Count(); ++i) {
    TMPrintField *f = FFields->GetFields(i);
    TRect r;
    if (!f->GetTextPosition(r)) continue;
    OffsetRect(r, x, y);
    f->TextPaint(map, r);
  }
}

// A change to any item marks the band modified and, when a designer is open, asks it to repaint
// that item.
void TMPrintBand::InvalidateDesignPreview(TCollectionItem *item)
{
  Modified = true;
  if (Editor) Editor->InvalidateItem(item);
}

void TMPrintBand::FieldGone(TMPrintField *field)
{
  for (int i = 0; i < FRows->Count(); ++i) FRows->GetRows(i)->ForgetField(field);
  // Walks the binding backwards so that erasing an entry keeps the remaining indexes valid, and
  // erases the data field at the same index so the pairs stay aligned.
  if (FBoundFields && FBoundDataFields)
    for (size_t i = FBoundFields->size(); i-- > 0;)
      if ((*FBoundFields)[i] == field) {
        FBoundFields->erase(FBoundFields->begin() + static_cast<std::ptrdiff_t>(i));
        if (i < FBoundDataFields->size())
          FBoundDataFields->erase(FBoundDataFields->begin() + static_cast<std::ptrdiff_t>(i));
      }
}

void TMPrintBand::ReadState()
{
  StoreDefaultColumnWidths();
  StoreDefaultRowHeights();
  SaveAllAutoAdjusting();
}
