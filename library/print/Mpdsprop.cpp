/*
 * Maps the band designer's property grid onto print items and holds no state beyond constant
 * tables. A grid row becomes a property id through a zero-terminated row list chosen by item kind
 * and project, and that id indexes Catalogue for the shown name, editor style, typing flag and
 * help context. Reading and accepting a value dispatch on the item's class with dynamic_cast, and
 * then switch on the id, so an id belonging to another kind falls through to an empty text or to
 * no change. The reference editors apply the same name lookups to a whole selection of fields.
 * They finish every lookup before they set any reference.
 */
#include "library/print/Mpdsprop.h"

#include "library/core/Qeltools.h"
#include "library/print/Mprnband.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One catalogue entry: the grid caption, the in-place editor, whether the value may be typed, and
// the help context.
struct TPropertyInfo {
  const char *Name;
  TMEditStyle Style;
  bool Typing;
  int Help;
};

// Indexed by id.
const TPropertyInfo Catalogue[PrintPropertyMaxId + 1] = {
    {"", mesStatic, false, 0},
    {"Name", mesEdit, true, 1101},
    {"Active", mesDrop, true, 1102},
    {"TextHeight", mesUpDown, true, 1104},
    {"Height", mesUpDown, true, 1103},
    {"Name", mesEdit, true, 1201},
    {"Active", mesDrop, true, 1202},
    {"TextWidth", mesUpDown, true, 1204},
    {"Width", mesUpDown, true, 1203},
    {"Name", mesEdit, true, 1301},
    {"Font", mesButton, false, 1303},
    {"Spacing", mesEdit, true, 1304},
    {"LeftMargin", mesEdit, true, 1305},
    {"RightMargin", mesEdit, true, 1306},
    {"TopMargin", mesEdit, true, 1307},
    {"BottomMargin", mesEdit, true, 1308},
    {"FontQuality", mesDrop, true, 1309},
    {"TextModeStyle.fsBold", mesDrop, true, 1302},
    {"TextModeStyle.fsItalic", mesDrop, true, 1302},
    {"TextModeStyle.fsUnderline", mesDrop, true, 1302},
    {"TextModeStyle.fsStrikeOut", mesDrop, true, 1302},
    {"BreakFactor", mesUpDown, true, 1310},
    {"CharSpacing", mesEdit, true, 1311},
    {"Name", mesEdit, true, 1401},
    {"Lines", mesButton, false, 1402},
    {"TextFrameLeft", mesDrop, true, 1413},
    {"TextFrameTop", mesDrop, true, 1414},
    {"TextFrameRight", mesDrop, true, 1415},
    {"TextFrameBottom", mesDrop, true, 1416},
    {"AlignmentH", mesDrop, true, 1403},
    {"AlignmentV", mesDrop, true, 1404},
    {"Rotation", mesDrop, true, 1426},
    {"ColBegin", mesDrop, true, 1407},
    {"ColEnd", mesDrop, true, 1408},
    {"RowBegin", mesDrop, true, 1409},
    {"RowEnd", mesDrop, true, 1410},
    {"Style", mesDrop, true, 1406},
    {"FrameLeft", mesDrop, true, 1417},
    {"FrameTop", mesDrop, true, 1418},
    {"FrameRight", mesDrop, true, 1419},
    {"FrameBottom", mesDrop, true, 1420},
    {"FrameColor", mesButton, false, 1421},
    {"Background", mesDrop, true, 1422},
    {"BackgroundColor", mesButton, false, 1423},
    {"Picture", mesButton, false, 1424},
    {"PPI", mesUpDown, true, 1425},
    {"OwnerDraw", mesDrop, true, 1427},
    {"AutoBreak", mesDrop, true, 1405},
    {"AdjustRows", mesDrop, true, 1411},
    {"StoreDetails", mesDrop, true, 1412},
    {"FinallyHidden", mesDrop, true, 1428},
};

// Rows of the grid by kind and project; each list ends with 0.
const int RowsText[] = {1, 2, 3, 0};
const int RowsGraph[] = {1, 2, 4, 0};
const int ColumnsText[] = {5, 6, 7, 0};
const int ColumnsGraph[] = {5, 6, 8, 0};
const int StylesText[] = {9, 17, 18, 19, 20, 0};
// Margin ids 12 to 15 are LeftMargin, RightMargin, TopMargin and BottomMargin, but the grid lists
// them left, top, right, bottom. That order matches the margin indexes 0 to 3 used by the getters
// and setters.
const int StylesGraph[] = {9, 10, 11, 12, 14, 13, 15, 16, 21, 22, 0};
// Both field lists share their first twelve ids. The text project then adds the text frames (25 to
// 28), and the graphic project adds frames, colours, picture, PPI, rotation, owner draw and
// FinallyHidden.
const int FieldsText[] = {23, 24, 29, 30, 47, 36, 32, 33, 34, 35, 48, 49, 25, 26, 27, 28, 0};
const int FieldsGraph[] = {23, 24, 29, 30, 47, 36, 32, 33, 34, 35, 48, 49, 37, 38, 39, 40, 41, 42, 43, 44, 45, 31, 46, 50, 0};

// Returns a list whose end is the first 0.
const int *RowList(TMPrintItemKind kind, bool textMode)
{
  switch (kind) {
  case mikRows: return textMode ? RowsText : RowsGraph;
  case mikColumns: return textMode ? ColumnsText : ColumnsGraph;
  case mikStyles: return textMode ? StylesText : StylesGraph;
  case mikFields: return textMode ? FieldsText : FieldsGraph;
  }
  // RowsText + 3 points at RowsText's terminating 0, so an unknown kind behaves as a list with no
  // rows.
  return RowsText + 3;
}

// Id 0 is the catalogue's empty static entry and is rejected here along with anything out of
// range, so no caller indexes Catalogue outside its bounds.
bool ValidId(int id) { return id > 0 && id <= PrintPropertyMaxId; }

// Indexed by the TMAlignment value. Matching on three letters is enough because "maL", "maR" and
// "maC" differ.
const char *const AlignmentTexts[] = {"maLeftTop", "maRightBottom", "maCenter"};
const char *const RotationTexts[] = {"frot0", "frot90", "frot180", "frot270"};
// Rotation is matched on five letters, so 90 is told apart from 180 and 270 by
// its digit.
const char *const RotationPrefixes[] = {"frot0", "frot9", "frot1", "frot2"};

// These texts match the "no"/"yes" entries of the drop list, so a shown value can be picked back
// unchanged.
std::string YesNo(bool value) { return value ? "yes" : "no"; }

// The setters read the lower-cased, trimmed text's first letter for yes/no.
struct TAccepted {
  std::string Trimmed;
  char First;
  // A blank or all-space text leaves First as '\0', and the YesNo helper below then ignores it.
  explicit TAccepted(const std::string &text) : Trimmed(Trim(text))
  {
    const std::string lower = LowerCase(Trimmed);
    First = lower.empty() ? '\0' : lower[0];
  }
  // Only the first letter counts, so "Yes", "y" and "nope" all set a value. Any other text,
  // including blank, never calls set, and the stored flag stays as it was.
  template <class F>
  void YesNo(F set) const
  {
    if (First == 'y')
      set(true);
    else if (First == 'n')
      set(false);
  }
  // Text that is not an integer returns the current value. For example, "abc" typed for TextHeight
  // 12 passes 12 back to the setter.
  int Integer(int current) const { return StrToIntDef(Trimmed, current); }
  double Decimal() const { return TfTools().FromString(Trimmed, 2, true).Value(); }
  // The index of the first text whose first n letters match, -1 for none.
  int Prefix(const char *const *texts, int count, int n) const
  {
    // Example: "frot180" against RotationPrefixes with n = 5 compares "frot1", which matches index
    // 2. "maCenter" with n = 3 matches AlignmentTexts index 2.
    for (int i = 0; i < count; ++i)
      if (TxTools(Trimmed).NCompare(texts[i], n, true) == 0) return i;
    return -1;
  }
};

std::string Decimal(double value) { return TfTools(value).ToString(1, 2); }

// A missing reference shows as an empty text.
std::string NameOf(const TMPrintNamedItem *item) { return item ? item->Name() : std::string(); }

// Every item of the collection is treated as a named item. A null collection adds nothing.
void AddNames(const TCollection *collection, TStrings *list)
{
  if (!collection) return;
  for (int i = 0; i < collection->Count(); ++i)
    list->Add(static_cast<const TMPrintNamedItem *>(collection->Items(i))->Name());
}

// The five field references: ColBegin, ColEnd, RowBegin, RowEnd and Style.
bool IsRefProperty(int id) { return id >= 32 && id <= 36; }

const TMPrintNamedItem *Referenced(const TMPrintField *field, int id)
{
  switch (id) {
  case 32: return field->ColBegin();
  case 33: return field->ColEnd();
  case 34: return field->RowBegin();
  case 35: return field->RowEnd();
  case 36: return field->Style();
  default: return nullptr;
  }
}

// Assumes id is 32 to 36, which every caller has checked. 32 and 33 look in columns, 34 and 35 in
// rows, and everything above 35 in styles.
TMPrintNamedItem *Lookup(const TMPrintBand *band, int id, const std::string &name)
{
  if (id <= 33) return band->ColumnByName(name);
  if (id <= 35) return band->RowByName(name);
  return band->StyleByName(name);
}

// Each cast matches the collection that Lookup searched for the same id.
void SetReference(TMPrintField *field, int id, TMPrintNamedItem *item)
{
  switch (id) {
  case 32: field->SetColBegin(static_cast<TMPrintColumn *>(item)); break;
  case 33: field->SetColEnd(static_cast<TMPrintColumn *>(item)); break;
  case 34: field->SetRowBegin(static_cast<TMPrintRow *>(item)); break;
  case 35: field->SetRowEnd(static_cast<TMPrintRow *>(item)); break;
  case 36: field->SetStyle(static_cast<TMPrintStyle *>(item)); break;
  default: break;
  }
}

}  // namespace

// Walks the list up to `row` and stops at the terminator, so a row past the end returns 0 without
// reading beyond the array. For example, RowsText row 3 gives its 0, and row 5 returns 0 once i
// reaches 3.
int GetPropertyId(TMPrintItemKind kind, bool textMode, int row)
{
  if (row < 0) return 0;
  const int *list = RowList(kind, textMode);
  for (int i = 0; i < row; ++i)
    if (list[i] == 0) return 0;
  return list[row];
}

// For example, StylesText gives 5 and RowsGraph gives 3.
int GetPropertyCount(TMPrintItemKind kind, bool textMode)
{
  int n = 0;
  while (GetPropertyId(kind, textMode, n) != 0) ++n;
  return n;
}

std::string GetPropertyName(int id) { return ValidId(id) ? Catalogue[id].Name : ""; }

// An unknown id gets a static cell that cannot be typed in.
void GetPropertyEditStyle(int id, TMEditStyle &editStyle, bool &allowEdit)
{
  editStyle = ValidId(id) ? Catalogue[id].Style : mesStatic;
  allowEdit = ValidId(id) && Catalogue[id].Typing;
}

int GetPropertyHelpContext(int id) { return ValidId(id) ? Catalogue[id].Help : 0; }

bool IsPropertyButton(int id) { return ValidId(id) && Catalogue[id].Style == mesButton; }

// The Name id of each kind: row, column, style and field.
bool IsNameProperty(int id) { return id == 1 || id == 5 || id == 9 || id == 23; }

// Column, row and style names come from the item's band. With a null item or no band, those lists
// stay empty and the fixed lists are still filled.
void GetPropertyDropList(const TMPrintNamedItem *item, int id, TStrings *list)
{
  const TMPrintBand *band = item ? item->GetBand() : nullptr;
  switch (id) {
  case 2: case 6: case 17: case 18: case 19: case 20: case 42: case 46: case 47: case 48: case 49: case 50:
    list->Add("no");
    list->Add("yes");
    break;
  // FontQuality and the graphic frames offer 0 or 1. The text frames below also offer 2.
  case 16: case 37: case 38: case 39: case 40:
    list->Add("0");
    list->Add("1");
    break;
  case 25: case 26: case 27: case 28:
    list->Add("0");
    list->Add("1");
    list->Add("2");
    break;
  case 29: case 30:
    for (const char *t : AlignmentTexts) list->Add(t);
    break;
  case 31:
    for (const char *t : RotationTexts) list->Add(t);
    break;
  case 32: case 33:
    if (band) AddNames(band->Columns(), list);
    break;
  case 34: case 35:
    if (band) AddNames(band->Rows(), list);
    break;
  case 36:
    if (band) AddNames(band->Styles(), list);
    break;
  default:
    break;
  }
}

// ------------------------------------------------------------------- shown

std::string GetRowPropertyText(const TMPrintRow *row, int id)
{
  // A row shows TextHeight (3) in the text project and Height (4) in the graphic one, so each
  // getter answers both projects' ids.
  switch (id) {
  case 1: return row->Name();
  case 2: return YesNo(row->Active());
  case 3: return IntToStr(row->TextHeight());
  case 4: return IntToStr(row->Height());
  default: return "";
  }
}

std::string GetColumnPropertyText(const TMPrintColumn *column, int id)
{
  switch (id) {
  case 5: return column->Name();
  case 6: return YesNo(column->Active());
  case 7: return IntToStr(column->TextWidth());
  case 8: return IntToStr(column->Width());
  default: return "";
  }
}

std::string GetStylePropertyText(const TMPrintStyle *style, int id)
{
  switch (id) {
  case 9: return style->Name();
  case 10: return "...";
  case 11: return Decimal(style->Spacing());
  // Margin index 0 is left, 1 top, 2 right and 3 bottom. That is why RightMargin (13) reads index
  // 2.
  case 12: return Decimal(style->GetMargin(0));
  case 13: return Decimal(style->GetMargin(2));
  case 14: return Decimal(style->GetMargin(1));
  case 15: return Decimal(style->GetMargin(3));
  case 16: return IntToStr(style->FontQuality());
  case 17: return YesNo(style->TextModeStyle() & fsBold);
  case 18: return YesNo(style->TextModeStyle() & fsItalic);
  case 19: return YesNo(style->TextModeStyle() & fsUnderline);
  case 20: return YesNo(style->TextModeStyle() & fsStrikeOut);
  case 21: return IntToStr(style->BreakFactor());
  case 22: return Decimal(style->CharSpacing());
  default: return "";
  }
}

std::string GetFieldPropertyText(const TMPrintField *field, int id)
{
  switch (id) {
  case 23: return field->Name();
  case 24: case 41: case 43: case 44: return "...";
  // Ids 25 to 28 map to frame indexes 0 to 3, in the Left, Top, Right, Bottom order of their
  // catalogue names. Ids 37 to 40 do the same below.
  case 25: case 26: case 27: case 28: return IntToStr(field->GetTextFrame(id - 25));
  // A value past maCenter shows as empty instead of indexing past the table. Rotation below does
  // the same with frot270.
  case 29: return field->AlignmentH() <= maCenter ? AlignmentTexts[field->AlignmentH()] : "";
  case 30: return field->AlignmentV() <= maCenter ? AlignmentTexts[field->AlignmentV()] : "";
  case 31: return field->Rotation() <= frot270 ? RotationTexts[field->Rotation()] : "";
  case 32: return NameOf(field->ColBegin());
  case 33: return NameOf(field->ColEnd());
  case 34: return NameOf(field->RowBegin());
  case 35: return NameOf(field->RowEnd());
  case 36: return NameOf(field->Style());
  case 37: case 38: case 39: case 40: return IntToStr(field->GetFrame(id - 37));
  case 42: return YesNo(field->Background());
  case 45: return IntToStr(field->PPI());
  case 46: return YesNo(field->OwnerDraw());
  case 47: return YesNo(field->AutoBreak());
  case 48: return YesNo(field->AdjustRows());
  case 49: return YesNo(field->StoreDetails());
  case 50: return YesNo(field->FinallyHidden());
  default: return "";
  }
}

std::string GetItemPropertyText(const TCollectionItem *item, int id)
{
  // A null item fails every dynamic_cast and gives an empty text.
  if (auto *row = dynamic_cast<const TMPrintRow *>(item)) return GetRowPropertyText(row, id);
  if (auto *column = dynamic_cast<const TMPrintColumn *>(item)) return GetColumnPropertyText(column, id);
  if (auto *field = dynamic_cast<const TMPrintField *>(item)) return GetFieldPropertyText(field, id);
  if (auto *style = dynamic_cast<const TMPrintStyle *>(item)) return GetStylePropertyText(style, id);
  return "";
}

// ---------------------------------------------------------------- accepting

void SetRowProperty(TMPrintRow *row, int id, const std::string &text)
{
  const TAccepted t(text);
  switch (id) {
  // The name is stored trimmed. A blank entry reaches SetName as an empty string.
  case 1: row->SetName(t.Trimmed); break;
  case 2: t.YesNo([&](bool v) { row->SetActive(v); }); break;
  case 3: row->SetTextHeight(t.Integer(row->TextHeight())); break;
  case 4: row->SetHeight(t.Integer(row->Height())); break;
  default: break;
  }
}

void SetColumnProperty(TMPrintColumn *column, int id, const std::string &text)
{
  const TAccepted t(text);
  switch (id) {
  case 5: column->SetName(t.Trimmed); break;
  case 6: t.YesNo([&](bool v) { column->SetActive(v); }); break;
  case 7: column->SetTextWidth(t.Integer(column->TextWidth())); break;
  case 8: column->SetWidth(t.Integer(column->Width())); break;
  default: break;
  }
}

void SetStyleProperty(TMPrintStyle *style, int id, const std::string &text)
{
  const TAccepted t(text);
  // Indexed by id - 17, in the same order as catalogue ids 17 to 20: bold, italic, underline,
  // strike-out.
  static const TFontStyle flags[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  switch (id) {
  case 9: style->SetName(t.Trimmed); break;
  case 11: style->SetSpacing(t.Decimal()); break;
  case 12: style->SetMargin(0, t.Decimal()); break;
  case 13: style->SetMargin(2, t.Decimal()); break;
  case 14: style->SetMargin(1, t.Decimal()); break;
  case 15: style->SetMargin(3, t.Decimal()); break;
  case 16: style->SetFontQuality(t.Integer(style->FontQuality())); break;
  case 17: case 18: case 19: case 20: {
    const TFontStyles flag = flags[id - 17];
    // Sets or clears only this flag, and keeps the other text-mode styles.
    t.YesNo([&](bool v) { style->SetTextModeStyle(v ? style->TextModeStyle() | flag : style->TextModeStyle() & ~flag); });
    break;
  }
  case 21: style->SetBreakFactor(t.Integer(style->BreakFactor())); break;
  case 22: style->SetCharSpacing(t.Decimal()); break;
  default: break;
  }
}

void SetFieldProperty(TMPrintField *field, int id, const std::string &text)
{
  const TAccepted t(text);
  // Without a band, a non-blank reference name is ignored. A blank one still clears the reference.
  TMPrintBand *band = field->GetBand();
  switch (id) {
  case 23: field->SetName(t.Trimmed); break;
  case 25: case 26: case 27: case 28:
    field->SetTextFrame(id - 25, t.Integer(field->GetTextFrame(id - 25)));
    break;
  case 29: case 30: {
    // A text that matches no alignment leaves both alignments unchanged.
    const int i = t.Prefix(AlignmentTexts, 3, 3);
    if (i < 0) break;
    if (id == 29)
      field->SetAlignmentH(static_cast<TMAlignment>(i));
    else
      field->SetAlignmentV(static_cast<TMAlignment>(i));
    break;
  }
  case 31: {
    const int i = t.Prefix(RotationPrefixes, 4, 5);
    if (i >= 0) field->SetRotation(static_cast<TMPrintFontRotation>(i));
    break;
  }
  // Unlike the other ids, a blank text here is not ignored: it removes the reference.
  case 32: case 33: case 34: case 35: case 36:
    if (t.Trimmed.empty())
      SetReference(field, id, nullptr);
    else if (band)
      SetReference(field, id, Lookup(band, id, t.Trimmed));
    break;
  case 37: case 38: case 39: case 40:
    field->SetFrame(id - 37, t.Integer(field->GetFrame(id - 37)));
    break;
  case 42: t.YesNo([&](bool v) { field->SetBackground(v); }); break;
  case 45: field->SetPPI(t.Integer(field->PPI())); break;
  case 46: t.YesNo([&](bool v) { field->SetOwnerDraw(v); }); break;
  case 47: t.YesNo([&](bool v) { field->SetAutoBreak(v); }); break;
  case 48: t.YesNo([&](bool v) { field->SetAdjustRows(v); }); break;
  case 49: t.YesNo([&](bool v) { field->SetStoreDetails(v); }); break;
  case 50: t.YesNo([&](bool v) { field->SetFinallyHidden(v); }); break;
  default: break;
  }
}

// An item of any other class, or null, changes nothing.
void SetItemProperty(TCollectionItem *item, int id, const std::string &text)
{
  if (auto *row = dynamic_cast<TMPrintRow *>(item))
    SetRowProperty(row, id, text);
  else if (auto *column = dynamic_cast<TMPrintColumn *>(item))
    SetColumnProperty(column, id, text);
  else if (auto *field = dynamic_cast<TMPrintField *>(item))
    SetFieldProperty(field, id, text);
  else if (auto *style = dynamic_cast<TMPrintStyle *>(item))
    SetStyleProperty(style, id, text);
}

// The six ids handled here (3, 4, 7, 8, 21, 45) are exactly the catalogue's mesUpDown entries.
// Example: TextHeight 12 stepped down passes 11 to SetTextHeight.
bool StepItemProperty(TCollectionItem *item, int id, bool down)
{
  const int step = down ? -1 : 1;
  if (auto *row = dynamic_cast<TMPrintRow *>(item)) {
    if (id == 3) row->SetTextHeight(row->TextHeight() + step);
    else if (id == 4) row->SetHeight(row->Height() + step);
    else return false;
    return true;
  }
  if (auto *column = dynamic_cast<TMPrintColumn *>(item)) {
    if (id == 7) column->SetTextWidth(column->TextWidth() + step);
    else if (id == 8) column->SetWidth(column->Width() + step);
    else return false;
    return true;
  }
  if (auto *field = dynamic_cast<TMPrintField *>(item)) {
    if (id != 45) return false;
    field->SetPPI(field->PPI() + step);
    return true;
  }
  if (auto *style = dynamic_cast<TMPrintStyle *>(item)) {
    if (id != 21) return false;
    style->SetBreakFactor(style->BreakFactor() + step);
    return true;
  }
  return false;
}

// ------------------------------------------------------ reference editors

namespace {

// Only the front of the selection is examined. Later components may be non-fields or belong to
// other bands.
const TMPrintField *FirstBandField(const std::vector<TPersistent *> &selection)
{
  if (selection.empty()) return nullptr;
  auto *field = dynamic_cast<const TMPrintField *>(selection.front());
  return field && field->GetBand() ? field : nullptr;
}

}  // namespace

// An id outside 32 to 36, or a component that is not a field, gives an empty text.
std::string GetPrintRefValue(const TPersistent *component, int id)
{
  auto *field = dynamic_cast<const TMPrintField *>(component);
  return field && IsRefProperty(id) ? NameOf(Referenced(field, id)) : "";
}

// The names come from the first field's band alone, through the same drop list the grid uses.
std::vector<std::string> GetPrintRefValues(const std::vector<TPersistent *> &selection, int id)
{
  std::vector<std::string> names;
  const TMPrintField *field = FirstBandField(selection);
  if (!field || !IsRefProperty(id)) return names;
  TStringList list;
  GetPropertyDropList(field, id, &list);
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Get(i));
  return names;
}

// Components that are not fields are skipped. With a non-blank name, fields without a band are
// skipped as well.
void SetPrintRefValue(const std::vector<TPersistent *> &selection, int id, const std::string &text)
{
  if (!IsRefProperty(id)) return;
  const std::string name = Trim(text);
  if (!name.empty() && !FirstBandField(selection)) return;
  std::vector<std::pair<TMPrintField *, TMPrintNamedItem *>> plan;
  for (TPersistent *component : selection) {
    auto *field = dynamic_cast<TMPrintField *>(component);
    if (!field) continue;
    if (name.empty())
      plan.emplace_back(field, nullptr);
    else if (const TMPrintBand *band = field->GetBand())
      plan.emplace_back(field, Lookup(band, id, name));
  }
  // References change only after the first loop has finished every lookup, so a lookup that raises
  // leaves every field as it was.
  for (auto &[field, item] : plan) SetReference(field, id, item);
}

// Items are compared by pointer, not by name. Any component that is not a field makes the answer
// false. For an id outside 32 to 36, Referenced is null for every field, so a selection made only
// of fields counts as equal.
bool PrintRefAllEqual(const std::vector<TPersistent *> &selection, int id)
{
  if (selection.size() <= 1) return true;
  auto *first = dynamic_cast<const TMPrintField *>(selection.front());
  if (!first) return false;
  const TMPrintNamedItem *item = Referenced(first, id);
  for (size_t i = 1; i < selection.size(); ++i) {
    auto *field = dynamic_cast<const TMPrintField *>(selection[i]);
    if (!field || Referenced(field, id) != item) return false;
  }
  return true;
}
