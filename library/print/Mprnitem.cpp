/*
 * Keeps a band's named columns, rows and text styles and reports their changes back to the band.
 * Every item derives from a named item whose setter trims and validates the name, then rejects it
 * when another item of the same collection already holds it, ignoring case. Each collection
 * carries the error codes its item kind throws. Setters clamp, skip unchanged values and call
 * Changed, and the collection's Update forwards that to the band's design preview; rows first
 * refresh their cached lists of auto-adjusting fields. Destroying a column or row re-points field
 * spans that end on it, and destroying a style clears it from the fields using it.
 */
#include "library/print/Mprnitem.h"

#include <algorithm>
#include <cmath>

#include "library/core/Qeltools.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnfld.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The characters allowed in a name; anything else in the trimmed name is refused with the
// illegal-character code.
const char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// A value rounded to two decimals and kept within 0..limit; not a number is 0.
double ClampRounded(double value, double limit)
{
  // Checked first because NaN fails both range comparisons below and would otherwise come back
  // unchanged.
  if (std::isnan(value)) return 0;
  double v = TfTools(value).Round(2);
  // Out-of-range values clamp instead of failing, e.g. with limit 3, -0.2 gives 0 and 4.5 gives 3.
  if (v < 0) return 0;
  if (v > limit) return limit;
  return v;
}

} // namespace

bool PrintIsTheSameName(const std::string &a, const std::string &b)
{
  const std::string ta = Trim(a), tb = Trim(b);
  // Blank names never match, so any number of unnamed items can share a collection without
  // clashing.
  if (ta.empty() || tb.empty()) return false;
  return AnsiCompareText(ta, tb) == 0;
}

std::string PrintValidateName(const std::string &name, int illegalCode, int digitCode)
{
  const std::string t = Trim(name);
  // The check runs on the trimmed text, but the error carries the name as passed. A blank name
  // passes both checks and comes back empty.
  if (t.find_first_not_of(kNameChars) != std::string::npos) throw EMPrintError(illegalCode, name);
  // A leading digit has its own code: '2nd' fails here while 'Col2' passes.
  if (!t.empty() && t[0] >= '0' && t[0] <= '9') throw EMPrintError(digitCode, name);
  return t;
}

// ------------------------------------------------------------------ items

TMPrintNamedItem::TMPrintNamedItem(TCollection *collection, int illegalCode, int digitCode, int usedCode)
    : TCollectionItem(collection), FIllegalCode(illegalCode), FDigitCode(digitCode), FUsedCode(usedCode)
{
}

void TMPrintNamedItem::SetName(const std::string &name)
{
  const std::string t = Trim(name);
  // The comparison with the current name is exact, so a change of case only, such as 'col' to
  // 'Col', still goes through validation and the duplicate scan, which skips this item.
  if (t == FName) return;
  const std::string v = PrintValidateName(name, FIllegalCode, FDigitCode);
  // Empty names skip the scan, and an item outside a collection is never checked for clashes.
  if (!v.empty() && Collection())
    for (int i = 0; i < Collection()->Count(); ++i) {
      auto *other = static_cast<TMPrintNamedItem *>(Collection()->Items(i));
      if (other != this && PrintIsTheSameName(other->FName, v)) throw EMPrintError(FUsedCode, name);
    }
  // Stored only after every check passed, so a thrown error leaves the old name in place.
  FName = v;
  SignalItem();
}

// Unnamed items show their class name.
std::string TMPrintNamedItem::GetDisplayName() const { return FName.empty() ? ClassName() : FName; }

std::string TMPrintNamedItem::GetNamePath() const
{
  TMPrintCollection *c = GetCollection();
  if (!c) return ClassName();
  // Named items are reached by name, unnamed ones by position: in a band named 'Body' this gives
  // 'Body.Columns.Total' or 'Body.Columns[2]'.
  if (!FName.empty()) return c->GetNamePath() + "." + FName;
  return c->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TMPrintCollection *TMPrintNamedItem::GetCollection() const
{
  // Null when the owning collection is not a TMPrintCollection; callers check for that.
  return dynamic_cast<TMPrintCollection *>(Collection());
}

TMPrintBand *TMPrintNamedItem::GetBand() const
{
  TMPrintCollection *c = GetCollection();
  return c ? c->GetOwner() : nullptr;
}

void TMPrintNamedItem::AssignDefaultName(const std::string &stem)
{
  TMPrintCollection *c = GetCollection();
  if (!c) return;
  try {
    // Tries Stem1, Stem2, ... until no item holds the candidate; with Column1 and Column2 taken, a
    // new column becomes Column3.
    for (int n = 1;; ++n) {
      const std::string candidate = stem + std::to_string(n);
      if (!c->FindItem(candidate)) {
        SetName(candidate);
        return;
      }
    }
  } catch (const EMPrintError &) {
    // A name that cannot be given leaves the item unnamed, which is valid.
  }
}

void TMPrintNamedItem::TryTakeName(const std::string &name)
{
  try {
    // Lets Assign copy everything else even when the source's name belongs to another item here.
    SetName(name);
  } catch (const EMPrintError &) {
    // On a clash the receiver keeps its own name.
  }
}

// ------------------------------------------------------------ collections

TMPrintCollection::TMPrintCollection(TMPrintBand *band, const char *property, TItemFactory factory, int notAddedCode,
                                     int indexCode, int notFoundCode)
    : TCollection(std::move(factory)), FBand(band), FProperty(property), FNotAddedCode(notAddedCode), FIndexCode(indexCode),
      FNotFoundCode(notFoundCode)
{
}

std::string TMPrintCollection::GetNamePath() const
{
  // A band without a name leaves only the property, e.g. 'Rows'.
  if (FBand && !FBand->Name().empty()) return FBand->Name() + "." + FProperty;
  return FProperty;
}

TMPrintNamedItem *TMPrintCollection::FindItem(const std::string &name) const
{
  for (int i = 0; i < Count(); ++i) {
    auto *item = static_cast<TMPrintNamedItem *>(Items(i));
    // HasName ignores case and surrounding spaces, and an empty name never matches, so
    // FindItem("") always returns null.
    if (item->HasName(name)) return item;
  }
  return nullptr;
}

TMPrintNamedItem *TMPrintCollection::ItemByName(const std::string &name) const
{
  TMPrintNamedItem *item = FindItem(name);
  // Unlike FindItem, a miss throws the collection's not-found code with the name asked for.
  if (!item) throw EMPrintError(FNotFoundCode, name);
  return item;
}

TMPrintNamedItem *TMPrintCollection::ItemAt(int index) const
{
  // The error text is the rejected index.
  if (index < 0 || index >= Count()) throw EMPrintError(FIndexCode, std::to_string(index));
  return static_cast<TMPrintNamedItem *>(Items(index));
}

TMPrintNamedItem *TMPrintCollection::AddItem()
{
  auto *item = static_cast<TMPrintNamedItem *>(Add());
  if (!item) throw EMPrintError(FNotAddedCode, "");
  return item;
}

void TMPrintCollection::Update(TCollectionItem *item)
{
  // Without a band, changes go nowhere.
  if (FBand) FBand->InvalidateDesignPreview(item);
}

// ---------------------------------------------------------------- columns

namespace {

// Re-points the spans of the band's fields away from a column or row that is
// about to leave its collection.
template <class Item, class GetBegin, class GetEnd, class SetBegin, class SetEnd, class At>
void RepointSpans(Item *gone, TMPrintBand *band, GetBegin getBegin, GetEnd getEnd, SetBegin setBegin, SetEnd setEnd,
                  At at)
{
  if (!band) return;
  // The departing item still holds its index here, and at() finds its neighbours by that index.
  const int idx = gone->Index();
  TMPrintFields *fields = band->Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    TMPrintField *f = fields->GetFields(i);
    Item *b = getBegin(f), *e = getEnd(f);
    // Fields whose span neither starts nor ends on the departing item are left alone.
    if (b != gone && e != gone) continue;
    if (b == e || !b || !e) {
      setBegin(f, nullptr);
      setBegin(f, nullptr);
      continue;
    }
    // The lost end moves one step toward the other end: a span from 3 to 5 that loses 3 starts at
    // 4; one that loses 5 ends at 4.
    if (b == gone) {
      setBegin(f, at(e->Index() > idx ? idx + 1 : idx - 1));
    } else {
      setEnd(f, at(b->Index() > idx ? idx + 1 : idx - 1));
    }
  }
}

} // namespace

TMPrintColumn::TMPrintColumn(TCollection *collection) : TMPrintNamedItem(collection, 901, 902, 903)
{
  AssignDefaultName("Column");
}

TMPrintColumn::~TMPrintColumn()
{
  // Spans are re-pointed only while the column still belongs to a column collection.
  TMPrintColumns *cols = GetColumns();
  if (cols)
    RepointSpans(
        this, GetBand(), [](TMPrintField *f) { return f->ColBegin(); }, [](TMPrintField *f) { return f->ColEnd(); },
        [](TMPrintField *f, TMPrintColumn *c) { f->SetColBegin(c); },
        [](TMPrintField *f, TMPrintColumn *c) { f->SetColEnd(c); },
        [cols](int i) { return static_cast<TMPrintColumn *>(cols->Items(i)); });
}

TMPrintColumns *TMPrintColumn::GetColumns() const { return dynamic_cast<TMPrintColumns *>(Collection()); }

void TMPrintColumn::SetActive(bool value)
{
  if (value == FActive) return;
  FActive = value;
  // A whole-collection signal, because GetLeft of every later column depends on this one.
  SignalAll();
}

void TMPrintColumn::SetWidth(int value)
{
  if (value < 0) value = 0;
  if (value == FWidth) return;
  FWidth = value;
  SignalAll();
}

void TMPrintColumn::SetTextWidth(int value)
{
  if (value < 0) value = 0;
  if (value == FTextWidth) return;
  FTextWidth = value;
  SignalAll();
}

int TMPrintColumn::GetLeft() const
{
  int sum = 0;
  // Sums the real widths of earlier columns, so inactive ones take no room: with widths 100, 50
  // (inactive) and 80, the third column starts at 100 and the fourth at 180.
  if (Collection())
    for (int i = 0; i < Index(); ++i) sum += static_cast<TMPrintColumn *>(Collection()->Items(i))->GetRealWidth();
  return sum;
}

int TMPrintColumn::GetTextLeft() const
{
  // The same sum in characters, from the text widths.
  int sum = 0;
  if (Collection())
    for (int i = 0; i < Index(); ++i)
      sum += static_cast<TMPrintColumn *>(Collection()->Items(i))->GetRealTextWidth();
  return sum;
}

void TMPrintColumn::Assign(const TPersistent *source)
{
  // A source that is not a column falls back to the base Assign.
  if (!source || !source->InheritsFrom("TMPrintColumn")) {
    TMPrintNamedItem::Assign(source);
    return;
  }
  auto *s = static_cast<const TMPrintColumn *>(source);
  // Fields are copied directly, not through the setters, so they send no separate signals.
  auto work = [&] {
    TryTakeName(s->Name());
    FActive = s->FActive;
    FWidth = s->FWidth;
    FTextWidth = s->FTextWidth;
    FDefaultWidth = s->FDefaultWidth;
    FDefaultTextWidth = s->FDefaultTextWidth;
  };
  // Batch wraps the copy in BeginUpdate/EndUpdate, closed even if the work throws.
  if (TMPrintCollection *c = GetCollection())
    c->Batch(work);
  else
    work();
}

TMPrintColumns::TMPrintColumns(TMPrintBand *band)
    : TMPrintCollection(
          band, "Columns", [](TCollection *c) -> TCollectionItem * { return new TMPrintColumn(c); }, 904, 905, 906)
{
}

// ------------------------------------------------------------------- rows

TMPrintRow::TMPrintRow(TCollection *collection) : TMPrintNamedItem(collection, 911, 912, 913)
{
  AssignDefaultName("Row");
}

TMPrintRow::~TMPrintRow()
{
  // The cached field list is dropped before spans are re-pointed.
  FAdjusting.reset();
  TMPrintRows *rows = GetRows();
  if (rows)
    RepointSpans(
        this, GetBand(), [](TMPrintField *f) { return f->RowBegin(); }, [](TMPrintField *f) { return f->RowEnd(); },
        [](TMPrintField *f, TMPrintRow *r) { f->SetRowBegin(r); },
        [](TMPrintField *f, TMPrintRow *r) { f->SetRowEnd(r); },
        [rows](int i) { return static_cast<TMPrintRow *>(rows->Items(i)); });
}

TMPrintRows *TMPrintRow::GetRows() const { return dynamic_cast<TMPrintRows *>(Collection()); }

void TMPrintRow::SignalSuspended()
{
  // Runs the signal with saving suspended, so the collection-wide update a row's own change causes
  // does not rebuild every row's field list.
  if (TMPrintRows *rows = GetRows())
    rows->Suspended([this] { SignalAll(); });
  else
    SignalAll();
}

void TMPrintRow::SetActive(bool value)
{
  if (value == FActive) return;
  FActive = value;
  SignalSuspended();
}

void TMPrintRow::SetHeight(int value)
{
  if (value < 0) value = 0;
  if (value == FHeight) return;
  FHeight = value;
  SignalSuspended();
}

void TMPrintRow::SetTextHeight(int value)
{
  if (value < 0) value = 0;
  if (value == FTextHeight) return;
  FTextHeight = value;
  SignalSuspended();
}

int TMPrintRow::GetTop() const
{
  int sum = 0;
  if (Collection())
    for (int i = 0; i < Index(); ++i) sum += static_cast<TMPrintRow *>(Collection()->Items(i))->GetRealHeight();
  return sum;
}

int TMPrintRow::GetTextTop() const
{
  int sum = 0;
  if (Collection())
    for (int i = 0; i < Index(); ++i) sum += static_cast<TMPrintRow *>(Collection()->Items(i))->GetRealTextHeight();
  return sum;
}

void TMPrintRow::SaveAutoAdjustingFields()
{
  // Rebuilt from scratch on every call.
  FAdjusting.reset();
  TMPrintBand *band = GetBand();
  if (!band) return;
  const int me = Index();
  TMPrintFields *fields = band->Fields();
  int used = 0;
  for (int i = 0; i < fields->Count(); ++i) {
    TMPrintField *f = fields->GetFields(i);
    // Fields that do not adjust rows, or whose span lacks an end, are skipped.
    if (!f->AdjustRows() || !f->RowBegin() || !f->RowEnd()) continue;
    const int a = f->RowBegin()->Index(), b = f->RowEnd()->Index();
    // A span may be stored either way round: begin 5 and end 2 covers rows 2 to 5.
    if (me < std::min(a, b) || me > std::max(a, b)) continue;
    // Allocated on the first match only, sized to the field count plus one, so a null always
    // follows the last entry. Rows with no matching field keep no list.
    if (!FAdjusting) FAdjusting = std::make_unique<std::vector<TMPrintField *>>(fields->Count() + 1, nullptr);
    (*FAdjusting)[used++] = f;
  }
}

void TMPrintRow::ForgetField(TMPrintField *field)
{
  if (!FAdjusting) return;
  auto &list = *FAdjusting;
  // Moves the remaining fields forward in order and nulls the tail; a null first entry means the
  // list is empty, so it is dropped.
  auto end = std::remove(list.begin(), list.end(), field);
  std::fill(end, list.end(), nullptr);
  if (!list[0]) FAdjusting.reset();
}

void TMPrintRow::AutoAdjustToFields(bool textMode, bool fromDefault)
{
  if (!FAdjusting) return;
  int n = 0;
  while (n < static_cast<int>(FAdjusting->size()) && (*FAdjusting)[n]) ++n;
  if (n > 0) AdjustToFields(FAdjusting->data(), n, textMode, fromDefault);
}

void TMPrintRow::AdjustToFields(TMPrintField *const *fields, int count, bool textMode, bool fromDefault)
{
  // With fromDefault and a default of 100, fields needing 80 and 120 give 120; without it, the
  // tallest field wins outright.
  int height = fromDefault ? (textMode ? FDefaultTextHeight : FDefaultHeight) : 0;
  for (int i = count - 1; i >= 0; --i) {
    int w = 0, h = 0;
    fields[i]->ComputeRequiredSpace(w, h, textMode);
    if (h > height) height = h;
  }
  // Goes through the setter, so the value is clamped and signalled only when it changes.
  if (textMode)
    SetTextHeight(height);
  else
    SetHeight(height);
}

void TMPrintRow::Assign(const TPersistent *source)
{
  if (!source || !source->InheritsFrom("TMPrintRow")) {
    TMPrintNamedItem::Assign(source);
    return;
  }
  auto *s = static_cast<const TMPrintRow *>(source);
  // The cached field list is dropped, not copied.
  FAdjusting.reset();
  auto work = [&] {
    TryTakeName(s->Name());
    FActive = s->FActive;
    FHeight = s->FHeight;
    FTextHeight = s->FTextHeight;
    FDefaultHeight = s->FDefaultHeight;
    FDefaultTextHeight = s->FDefaultTextHeight;
  };
  if (TMPrintCollection *c = GetCollection())
    c->Batch(work);
  else
    work();
}

TMPrintRows::TMPrintRows(TMPrintBand *band)
    : TMPrintCollection(
          band, "Rows", [](TCollection *c) -> TCollectionItem * { return new TMPrintRow(c); }, 914, 915, 916)
{
}

void TMPrintRows::Update(TCollectionItem *item)
{
  // Without a band, the row lists are not refreshed and nothing is forwarded.
  if (!GetOwner()) return;
  // A collection-wide update (null item) rebuilds every row's list unless saving is suspended.
  if (!item && !SavingSuspended())
    for (int i = 0; i < Count(); ++i) GetRows(i)->SaveAutoAdjustingFields();
  TMPrintCollection::Update(item);
}

// ----------------------------------------------------------------- styles

TMPrintStyle::TMPrintStyle(TCollection *collection) : TMPrintNamedItem(collection, 907, 908, 909)
{
  AssignDefaultName("Style");
  FFont = std::make_unique<TFont>();
  FFont->SetName("Arial");
  FFont->SetCharset(238);
  FFont->SetSize(12);
  FFont->SetColor(clBlack);
  // Any change to the font object counts as a change of this style.
  FFont->OnChange = [this](TGraphicsObject *) { FontChange(); };
}

TMPrintStyle::~TMPrintStyle()
{
  // Fields using this style are cleared before it goes.
  if (TMPrintBand *band = GetBand()) {
    TMPrintFields *fields = band->Fields();
    for (int i = 0; i < fields->Count(); ++i)
      if (fields->GetFields(i)->Style() == this) fields->GetFields(i)->SetStyle(nullptr);
  }
  // Detached so that later font events do not call back into a destroyed style.
  if (FFont) FFont->OnChange = nullptr;
}

TMPrintStyles *TMPrintStyle::GetStyles() const { return dynamic_cast<TMPrintStyles *>(Collection()); }

void TMPrintStyle::FontChange() { SignalItem(); }

void TMPrintStyle::SetFont(const TFont *font)
{
  if (!font) return;
  FFont->Assign(font);
  SignalItem();
}

void TMPrintStyle::SetSpacing(double value)
{
  // Rounded to two decimals and held within 0..3.
  const double v = ClampRounded(value, 3);
  if (v == FSpacing) return;
  FSpacing = v;
  SignalItem();
}

void TMPrintStyle::SetMargin(int index, double value)
{
  // Index 0 is left, 1 top, 2 right and 3 bottom; other indices are ignored.
  if (index < 0 || index > 3) return;
  const double v = ClampRounded(value, 3);
  if (v == FMargin[index]) return;
  FMargin[index] = v;
  SignalItem();
}

void TMPrintStyle::SetFontQuality(int value)
{
  // Quality takes only 0 or 1.
  value = std::clamp(value, 0, 1);
  if (value == FFontQuality) return;
  FFontQuality = value;
  SignalItem();
}

void TMPrintStyle::SetTextModeStyle(TFontStyles value)
{
  if (value == FTextModeStyle) return;
  FTextModeStyle = value;
  SignalItem();
}

void TMPrintStyle::SetBreakFactor(int value)
{
  // Held within 0..99.
  value = std::clamp(value, 0, 99);
  if (value == FBreakFactor) return;
  FBreakFactor = value;
  SignalItem();
}

void TMPrintStyle::SetCharSpacing(double value)
{
  // NaN and negatives become 0 and values are capped at 10000, without rounding, unlike spacing
  // and margins.
  double v = std::isnan(value) || value < 0 ? 0 : value;
  if (v > 10000) v = 10000;
  if (v == FCharSpacing) return;
  FCharSpacing = v;
  SignalItem();
}

void TMPrintStyle::Assign(const TPersistent *source)
{
  if (!source || !source->InheritsFrom("TMPrintStyle")) {
    TMPrintNamedItem::Assign(source);
    return;
  }
  auto *s = static_cast<const TMPrintStyle *>(source);
  auto work = [&] {
    TryTakeName(s->Name());
    // Copies into the style's own font object, which may fire its change signal inside the batch.
    FFont->Assign(s->FFont.get());
    FSpacing = s->FSpacing;
    for (int i = 0; i < 4; ++i) FMargin[i] = s->FMargin[i];
    FFontQuality = s->FFontQuality;
    FTextModeStyle = s->FTextModeStyle;
    FBreakFactor = s->FBreakFactor;
    FCharSpacing = s->FCharSpacing;
  };
  if (TMPrintCollection *c = GetCollection())
    c->Batch(work);
  else
    work();
}

TMPrintStyles::TMPrintStyles(TMPrintBand *band)
    : TMPrintCollection(
          band, "Styles", [](TCollection *c) -> TCollectionItem * { return new TMPrintStyle(c); }, 917, 918, 919)
{
}
