#pragma once
// The band designer's property catalogue: which properties a row, column,
// style or field shows in the text or the graphic project, how each is shown,
// edited, accepted and stepped. Plain functions over the band's items, so the
// designer's grid only routes its events here.
//
// Also the reference editors of a field's column, row and style: the values
// offered, setting a name over a selection of fields and whether the
// selection agrees.

#include <cstdint>
#include <string>
#include <vector>

#include "library/data/Mctltypes.h"
#include "library/print/Mprnfld.h"
#include "platform/rtl/Classes.h"

// The item kinds the designer lists, in the order of its kind buttons.
enum TMPrintItemKind : uint8_t { mikRows = 0, mikColumns = 1, mikStyles = 2, mikFields = 3 };

// Property ids run from 1 to 50; 0 is no property.
constexpr int PrintPropertyMaxId = 50;

// The id shown on grid row `row` for the kind and project; 0 past the end.
int GetPropertyId(TMPrintItemKind kind, bool textMode, int row);
// Rows up to the first row without a property.
int GetPropertyCount(TMPrintItemKind kind, bool textMode);
// "Name", "Active", "TextModeStyle.fsBold", ...; empty for 0.
std::string GetPropertyName(int id);
// The in-place editor of the value column and whether typing is allowed.
void GetPropertyEditStyle(int id, TMEditStyle &editStyle, bool &allowEdit);
// The texts the drop list offers; column, row and style names come from the
// item's band.
void GetPropertyDropList(const TMPrintNamedItem *item, int id, TStrings *list);
// The help context of the property, 0 for none.
int GetPropertyHelpContext(int id);
// Ids whose value opens a dialog (font, lines, colours, picture).
bool IsPropertyButton(int id);
// Ids that rename the item, after which the item list repaints.
bool IsNameProperty(int id);

// Shown (and edited) text of property `id`; empty when the id is not one of
// the item's kind.
std::string GetRowPropertyText(const TMPrintRow *row, int id);
std::string GetColumnPropertyText(const TMPrintColumn *column, int id);
std::string GetStylePropertyText(const TMPrintStyle *style, int id);
std::string GetFieldPropertyText(const TMPrintField *field, int id);
// Dispatch by the item's class (row, column, field, style, in that order).
std::string GetItemPropertyText(const TCollectionItem *item, int id);

// Accept a text typed or picked for property `id`. The item's setters clamp
// and validate; a name, reference or decimal they refuse raises and leaves
// the value. An id of another kind changes nothing.
void SetRowProperty(TMPrintRow *row, int id, const std::string &text);
void SetColumnProperty(TMPrintColumn *column, int id, const std::string &text);
void SetStyleProperty(TMPrintStyle *style, int id, const std::string &text);
void SetFieldProperty(TMPrintField *field, int id, const std::string &text);
void SetItemProperty(TCollectionItem *item, int id, const std::string &text);

// The arrows of an up-down property: the stored value -1 (down) or +1 to its
// setter. False when the id has no arrows for the item.
bool StepItemProperty(TCollectionItem *item, int id, bool down);

// ------------------------------------------------------ reference editors
// `id` is the field property the editor stands for: ColBegin (32), ColEnd
// (33), RowBegin (34), RowEnd (35) or Style (36); any other id gives and
// changes nothing.

constexpr int PrintRefEditLimit = 127;

// The Name of the referenced item, empty when none or when the component is
// not a field.
std::string GetPrintRefValue(const TPersistent *component, int id);
// The names of the band's columns (rows, styles) in index order, when the
// first selected component is a field of a band; otherwise nothing.
std::vector<std::string> GetPrintRefValues(const std::vector<TPersistent *> &selection, int id);
// A blank text clears the reference of every selected field; a name sets the
// item of that name in each field's own band, when the first selected is a
// field of a band. Every name is looked up before any field changes, so a
// missing one (906, 916, 919) changes nothing.
void SetPrintRefValue(const std::vector<TPersistent *> &selection, int id, const std::string &text);
// True for one component, or when all selected fields reference the same item.
bool PrintRefAllEqual(const std::vector<TPersistent *> &selection, int id);
