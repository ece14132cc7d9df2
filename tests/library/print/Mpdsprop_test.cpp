/*
 * Exercises the designer's property catalogue for print items: which property ids each item kind
 * shows in a text project and in a graphic project, and in what order. It checks each id's name,
 * editor style, help context, button flag and drop-down texts. Typed texts go in through the
 * Set*Property functions and are read back through Get*PropertyText, which shows how each text is
 * parsed, clamped or refused with a print error code. The reference-editor tests read and set
 * column, row and style references over a selection of fields, including fields that belong to
 * different bands.
 */
#include "library/print/Mpdsprop.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"
#include "library/print/Mprnband.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Reads the id at every row from 0 to GetPropertyCount minus one, so the vector is the grid's row
// order for that kind and project, not a sorted set.
std::vector<int> Ids(TMPrintItemKind kind, bool textMode)
{
  std::vector<int> ids;
  for (int row = 0; row < GetPropertyCount(kind, textMode); ++row) ids.push_back(GetPropertyId(kind, textMode, row));
  return ids;
}

// Copies a TStrings list into a std::vector so that whole lists compare with EXPECT_EQ and print
// readably when they differ.
std::vector<std::string> Strings(const TStrings &l)
{
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.Get(i));
  return out;
}

// True selects the text project. Rows end with id 3 (TextHeight) there and with 4 (Height)
// otherwise. Columns end with 7 or 8 (Width), and fields share their first twelve rows before the
// two projects diverge.
TEST(DesignerProperties, RowsOfEachKindAndProject)
{
  EXPECT_EQ(Ids(mikRows, true), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Ids(mikRows, false), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Ids(mikColumns, true), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(Ids(mikColumns, false), (std::vector<int>{5, 6, 8}));
  EXPECT_EQ(Ids(mikStyles, true), (std::vector<int>{9, 17, 18, 19, 20}));
  // The expected order is not numeric: 14 (TopMargin) comes before 13 (RightMargin), so reordering
  // the table would break this case.
  EXPECT_EQ(Ids(mikStyles, false), (std::vector<int>{9, 10, 11, 12, 14, 13, 15, 16, 21, 22}));
  EXPECT_EQ(Ids(mikFields, true), (std::vector<int>{23, 24, 29, 30, 47, 36, 32, 33, 34, 35, 48, 49, 25, 26, 27, 28}));
  EXPECT_EQ(Ids(mikFields, false), (std::vector<int>{23, 24, 29, 30, 47, 36, 32, 33, 34, 35, 48, 49, 37, 38, 39, 40,
                                                     41, 42, 43, 44, 45, 31, 46, 50}));
  // Past the end and before the start there is no property.
  EXPECT_EQ(GetPropertyId(mikRows, true, 3), 0);
  // Row 40 lies far past the three rows, and row -1 lies before the first; both return id 0 rather
  // than failing.
  EXPECT_EQ(GetPropertyId(mikRows, true, 40), 0);
  EXPECT_EQ(GetPropertyId(mikFields, false, -1), 0);
  // The remembered row is a position: row 5 is AutoBreak in both projects,
  // row 13 TextFrameLeft in one and FrameLeft in the other.
  EXPECT_EQ(GetPropertyName(GetPropertyId(mikFields, true, 4)), "AutoBreak");
  EXPECT_EQ(GetPropertyName(GetPropertyId(mikFields, false, 4)), "AutoBreak");
  // Row 12 is the thirteenth row, the first where the field lists of the two projects differ.
  EXPECT_EQ(GetPropertyName(GetPropertyId(mikFields, true, 12)), "TextFrameLeft");
  EXPECT_EQ(GetPropertyName(GetPropertyId(mikFields, false, 12)), "FrameLeft");
}

TEST(DesignerProperties, CatalogueOfNamesEditorsAndHelp)
{
  // Each row pairs an id with every answer the catalogue gives for it. Ids 0 and 51 bracket the
  // valid range and get an empty name, mesStatic, no typing and help 0.
  struct Case {
    int Id;
    const char *Name;
    TMEditStyle Style;
    bool Typing;
    int Help;
  };
  const Case cases[] = {
      {0, "", mesStatic, false, 0},
      {1, "Name", mesEdit, true, 1101},
      {2, "Active", mesDrop, true, 1102},
      {3, "TextHeight", mesUpDown, true, 1104},
      {4, "Height", mesUpDown, true, 1103},
      {8, "Width", mesUpDown, true, 1203},
      {10, "Font", mesButton, false, 1303},
      {13, "RightMargin", mesEdit, true, 1306},
      {14, "TopMargin", mesEdit, true, 1307},
      {16, "FontQuality", mesDrop, true, 1309},
      {17, "TextModeStyle.fsBold", mesDrop, true, 1302},
      {20, "TextModeStyle.fsStrikeOut", mesDrop, true, 1302},
      {21, "BreakFactor", mesUpDown, true, 1310},
      {22, "CharSpacing", mesEdit, true, 1311},
      {23, "Name", mesEdit, true, 1401},
      {24, "Lines", mesButton, false, 1402},
      {28, "TextFrameBottom", mesDrop, true, 1416},
      {31, "Rotation", mesDrop, true, 1426},
      {36, "Style", mesDrop, true, 1406},
      {41, "FrameColor", mesButton, false, 1421},
      {43, "BackgroundColor", mesButton, false, 1423},
      {44, "Picture", mesButton, false, 1424},
      {45, "PPI", mesUpDown, true, 1425},
      {50, "FinallyHidden", mesDrop, true, 1428},
      {51, "", mesStatic, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(GetPropertyName(c.Id), c.Name);
    // The outputs start at values no case expects (mesCalendar and the opposite flag), so the case
    // fails if GetPropertyEditStyle leaves either output untouched.
    TMEditStyle style = mesCalendar;
    bool typing = !c.Typing;
    GetPropertyEditStyle(c.Id, style, typing);
    EXPECT_EQ(style, c.Style);
    EXPECT_EQ(typing, c.Typing);
    EXPECT_EQ(GetPropertyHelpContext(c.Id), c.Help);
    // IsPropertyButton must agree with the mesButton edit style for every id, including the
    // out-of-range ones.
    EXPECT_EQ(IsPropertyButton(c.Id), c.Style == mesButton);
  }
}

// The names set below replace the default names of the two columns. Reference lists come from the
// field's band (33 gives columns, 34 rows, 36 styles), and ids without a drop list (1, 24, 45)
// leave the list empty.
TEST(DesignerProperties, DropListsOfferFixedTextsAndTheBandsNames)
{
  auto band = MakeBand(2, 1);
  band->Columns()->GetColumns(0)->SetName("Kol");
  band->Columns()->GetColumns(1)->SetName("Cena");
  TMPrintField *field = band->Fields()->Add();
  struct Case {
    int Id;
    std::vector<std::string> Texts;
  };
  const Case cases[] = {
      {2, {"no", "yes"}},
      {16, {"0", "1"}},
      {19, {"no", "yes"}},
      {26, {"0", "1", "2"}},
      {30, {"maLeftTop", "maRightBottom", "maCenter"}},
      {31, {"frot0", "frot90", "frot180", "frot270"}},
      {33, {"Kol", "Cena"}},
      {34, {"Row1"}},
      {36, {"Style1"}},
      {39, {"0", "1"}},
      {46, {"no", "yes"}},
      {1, {}},
      {24, {}},
      {45, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Id);
    // A fresh list for each case keeps entries from an earlier id from making a later case pass.
    TStringList list;
    GetPropertyDropList(field, c.Id, &list);
    EXPECT_EQ(Strings(list), c.Texts);
  }
}

// The band has two columns and two rows, and only the first column is renamed, so case-insensitive
// lookups of "KOL" resolve to "kol".
TEST(DesignerProperties, AcceptedTextsOfTheFieldCatalogue)
{
  auto band = MakeBand(2, 2);
  band->Columns()->GetColumns(0)->SetName("kol");
  // Each case starts from a fresh field; Before, when set, is typed first.
  struct Case {
    int Id;
    const char *Before;
    const char *Text;
    const char *Shown;
  };
  const Case cases[] = {
      // Yes/no reads the first letter of the lower-cased, trimmed text.
      {47, "no", "Yes", "yes"},
      {47, "no", " y", "yes"},
      {47, "no", "YES!", "yes"},
      {47, "no", "tak", "no"},
      {47, "no", "", "no"},
      {47, nullptr, "  Nein", "no"},
      // Alignments match on three letters, in list order.
      {29, nullptr, "maCenterXYZ", "maCenter"},
      {29, "maRightBottom", "center", "maRightBottom"},
      {30, nullptr, "MAR", "maRightBottom"},
      {30, "maCenter", "ma", "maCenter"},
      // Rotation matches on five letters: 9 alone is 90, 45 nothing.
      {31, nullptr, "FROT180", "frot180"},
      {31, "frot270", "frot45", "frot270"},
      {31, nullptr, "frot9", "frot90"},
      {31, nullptr, "frot2", "frot270"},
      // References by name in any case; blank clears.
      {32, nullptr, "KOL", "kol"},
      {32, "kol", "   ", ""},
      {34, nullptr, " Row2 ", "Row2"},
      {36, "Style1", "", ""},
      // Integers fall back to the current value, then the setter clamps.
      {25, nullptr, "2", "2"},
      {25, nullptr, "7", "2"},
      {25, "1", "x", "1"},
      {37, nullptr, "-3", "0"},
      {45, nullptr, "601", "600"},
      {45, nullptr, "24", "25"},
      {45, "300", "abc", "300"},
      // Shown-only properties accept nothing.
      {24, nullptr, "text", "..."},
      {41, nullptr, "0", "..."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Id) + " '" + c.Text + "'");
    // Each case adds its own field to the band and deletes it after the check, so earlier cases
    // cannot change the starting value.
    TMPrintField *field = band->Fields()->Add();
    // Before gives a known starting value, so a refused text can be seen to keep it. Example: for
    // id 31, typing "frot270" and then "frot45" still shows "frot270".
    if (c.Before) SetFieldProperty(field, c.Id, c.Before);
    SetFieldProperty(field, c.Id, c.Text);
    // Shown-only properties (24 Lines, 41 FrameColor) read back as "..." whatever was typed.
    EXPECT_EQ(GetFieldPropertyText(field, c.Id), c.Shown);
    delete field;
  }
}

// Decimal properties accept either '.' or ',' and show one or more decimals in the locale's
// separator. For example, id 12 typed as "2" reads back as "2" plus the separator plus "0".
TEST(DesignerProperties, DecimalsShowInTheLocaleForm)
{
  auto band = MakeBand(0, 0);
  // One style is shared by all the cases, so each case starts from the value the case before it
  // left.
  TMPrintStyle *style = band->Styles()->GetStyles(0);
  // Building the expected texts from FormatSettings lets the test pass under any locale separator.
  const std::string sep(1, FormatSettings.DecimalSeparator);
  struct Case {
    int Id;
    const char *Text;
    std::string Shown;
  };
  const Case cases[] = {
      {11, "1.5", "1" + sep + "5"},
      {11, "1,5", "1" + sep + "5"},
      {12, "2", "2" + sep + "0"},
      {22, "0,25", "0" + sep + "25"},
      // Read as negative, then the margin's setter keeps it at 0.
      {15, "-1,5", "0" + sep + "0"},
      {11, "7", "3" + sep + "0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text);
    SetStyleProperty(style, c.Id, c.Text);
    EXPECT_EQ(GetStylePropertyText(style, c.Id), c.Shown);
  }
  // A text that is no number raises and keeps the value.
  SetStyleProperty(style, 11, "1,5");
  // Unlike the field integers, which fall back to the current value, a decimal that cannot be read
  // raises Exception and keeps the earlier 1.5.
  EXPECT_THROW(SetStyleProperty(style, 11, "abc"), Exception);
  EXPECT_EQ(GetStylePropertyText(style, 11), "1" + sep + "5");
}

// Ids 17 to 20 each set one flag of TextModeStyle (17 bold, 19 underline) without touching the
// others. Only a text starting with 'y' sets a flag, so "maybe" on 18 reads as no.
TEST(DesignerProperties, TextModeStyleFlagsAreSetOneByOne)
{
  auto band = MakeBand(0, 0);
  TMPrintStyle *style = band->Styles()->GetStyles(0);
  SetStyleProperty(style, 17, "yes");
  SetStyleProperty(style, 19, "y");
  EXPECT_EQ(style->TextModeStyle(), static_cast<TFontStyles>(fsBold | fsUnderline));
  SetStyleProperty(style, 17, "no");
  SetStyleProperty(style, 18, "maybe");
  EXPECT_EQ(style->TextModeStyle(), static_cast<TFontStyles>(fsUnderline));
  EXPECT_EQ(GetStylePropertyText(style, 19), "yes");
  EXPECT_EQ(GetStylePropertyText(style, 20), "no");
  // FontQuality offers only 0 and 1, so "5" is stored and shown as 1.
  SetStyleProperty(style, 16, "5");
  EXPECT_EQ(GetStylePropertyText(style, 16), "1");
}

// A refused name or reference raises a print error, whose code PrintCode returns, and keeps the
// old value. The code is 912 for the row name "9x", and 906, 916 and 919 for a missing column, row
// or style name. Accepted names are trimmed.
TEST(DesignerProperties, NamesAndReferencesRefusedKeepTheirValue)
{
  auto band = MakeBand(1, 1);
  TMPrintRow *row = band->Rows()->GetRows(0);
  SetRowProperty(row, 1, "  Naglowek ");
  EXPECT_EQ(row->Name(), "Naglowek");
  EXPECT_EQ(PrintCode([&] { SetRowProperty(row, 1, "9x"); }), 912);
  EXPECT_EQ(row->Name(), "Naglowek");
  TMPrintField *field = band->Fields()->Add();
  SetFieldProperty(field, 32, "Column1");
  EXPECT_EQ(PrintCode([&] { SetFieldProperty(field, 32, "Brak"); }), 906);
  EXPECT_EQ(PrintCode([&] { SetFieldProperty(field, 34, "Brak"); }), 916);
  EXPECT_EQ(PrintCode([&] { SetFieldProperty(field, 36, "Brak"); }), 919);
  // After the three refusals the begin column is still the one set from "Column1".
  EXPECT_EQ(field->ColBegin(), band->Columns()->GetColumns(0));
  // An id of another kind changes nothing.
  SetRowProperty(row, 5, "Other");
  SetColumnProperty(band->Columns()->GetColumns(0), 1, "Other");
  EXPECT_EQ(row->Name(), "Naglowek");
  EXPECT_EQ(band->Columns()->GetColumns(0)->Name(), "Column1");
  EXPECT_EQ(GetRowPropertyText(row, 23), "");
}

// SetItemProperty, GetItemPropertyText and StepItemProperty choose the row, column, style or field
// handler by the item's class. A true step asks for one less, and false asks for one more. The
// setters then clamp the result: TextHeight stays at 0, BreakFactor stays at 99, and PPI stays at
// 25 on the way down.
TEST(DesignerProperties, ItemsDispatchByClassAndArrowsStepThroughTheClamps)
{
  auto band = MakeBand(1, 1);
  TMPrintRow *row = band->Rows()->GetRows(0);
  TMPrintColumn *column = band->Columns()->GetColumns(0);
  TMPrintStyle *style = band->Styles()->GetStyles(0);
  TMPrintField *field = band->Fields()->Add();

  SetItemProperty(row, 3, "0");
  // The step still reports true when the clamp keeps the value unchanged.
  ASSERT_TRUE(StepItemProperty(row, 3, true));  // asks for -1, kept at 0
  EXPECT_EQ(GetItemPropertyText(row, 3), "0");
  StepItemProperty(row, 3, false);
  EXPECT_EQ(row->TextHeight(), 1);
  StepItemProperty(row, 4, false);
  EXPECT_EQ(row->Height(), 101);

  StepItemProperty(column, 7, false);
  StepItemProperty(column, 8, true);
  EXPECT_EQ(GetItemPropertyText(column, 7), "2");
  EXPECT_EQ(GetItemPropertyText(column, 8), "99");

  SetItemProperty(style, 21, "99");
  StepItemProperty(style, 21, false);
  EXPECT_EQ(style->BreakFactor(), 99);

  SetItemProperty(field, 45, "25");
  StepItemProperty(field, 45, true);
  EXPECT_EQ(field->PPI(), 25);
  StepItemProperty(field, 45, false);
  EXPECT_EQ(field->PPI(), 26);

  // Only up-down properties of the item's own kind have arrows.
  EXPECT_FALSE(StepItemProperty(row, 7, false));
  EXPECT_FALSE(StepItemProperty(field, 23, false));
  EXPECT_FALSE(StepItemProperty(style, 11, false));
  EXPECT_FALSE(StepItemProperty(nullptr, 3, false));
}

// Reference values come from the band of the first selected item, and only when that item is a
// field. Non-reference ids, an empty selection or a column in first place give an empty list.
TEST(DesignerReferenceEditors, ValuesOfTheFirstFieldsBand)
{
  auto band = MakeBand(2, 1);
  band->Columns()->GetColumns(0)->SetName("kol");
  TMPrintField *field = band->Fields()->Add();
  std::vector<TPersistent *> one{field};
  EXPECT_EQ(GetPrintRefValues(one, 32), (std::vector<std::string>{"kol", "Column2"}));
  EXPECT_EQ(GetPrintRefValues(one, 35), (std::vector<std::string>{"Row1"}));
  EXPECT_EQ(GetPrintRefValues(one, 36), (std::vector<std::string>{"Style1"}));
  EXPECT_TRUE(GetPrintRefValues(one, 23).empty());
  EXPECT_TRUE(GetPrintRefValues({}, 32).empty());
  std::vector<TPersistent *> columnFirst{band->Columns()->GetColumns(0), field};
  EXPECT_TRUE(GetPrintRefValues(columnFirst, 32).empty());

  // A field of no band lists nothing.
  TMPrintFields loose(nullptr);
  TMPrintField *alone = loose.Add();
  EXPECT_TRUE(GetPrintRefValues({alone}, 32).empty());
  EXPECT_EQ(GetPrintRefValue(alone, 32), "");
  EXPECT_EQ(PrintRefEditLimit, 127);
}

// SetPrintRefValue sets every selected field. A name matched in any case is stored with the band's
// own spelling, so "KOL" reads back as "kol". PrintRefAllEqual compares the selected fields'
// values.
TEST(DesignerReferenceEditors, SettingOverASelection)
{
  auto band = MakeBand(2, 1);
  band->Columns()->GetColumns(0)->SetName("kol");
  TMPrintField *a = band->Fields()->Add(), *b = band->Fields()->Add();
  std::vector<TPersistent *> both{a, b};

  SetPrintRefValue(both, 32, "KOL");
  EXPECT_EQ(GetPrintRefValue(a, 32), "kol");
  EXPECT_EQ(GetPrintRefValue(b, 32), "kol");
  EXPECT_TRUE(PrintRefAllEqual(both, 32));

  SetPrintRefValue({b}, 32, "Column2");
  EXPECT_FALSE(PrintRefAllEqual(both, 32));
  EXPECT_TRUE(PrintRefAllEqual({b}, 32));

  // A missing name fails before any field changes.
  EXPECT_EQ(PrintCode([&] { SetPrintRefValue(both, 32, "nic"); }), 906);
  EXPECT_EQ(GetPrintRefValue(a, 32), "kol");
  EXPECT_EQ(GetPrintRefValue(b, 32), "Column2");

  // Blanks clear the begin of every selected field; the field's setter
  // falls back to the end column where one is set.
  SetPrintRefValue(both, 32, "  ");
  EXPECT_EQ(a->ColBegin(), nullptr);
  EXPECT_EQ(b->ColBegin(), band->Columns()->GetColumns(0));
  EXPECT_FALSE(PrintRefAllEqual(both, 32));
  // Clearing b's end column (33) removes the fallback, so a second blank begin leaves b with none
  // and both fields are equal again.
  SetPrintRefValue({b}, 33, "");
  EXPECT_EQ(b->ColBegin(), nullptr);
  EXPECT_TRUE(PrintRefAllEqual(both, 32));

  SetPrintRefValue(both, 36, "style1");
  EXPECT_EQ(a->Style(), band->Styles()->GetStyles(0));
  EXPECT_EQ(PrintCode([&] { SetPrintRefValue({a}, 34, "x"); }), 916);
  EXPECT_EQ(PrintCode([&] { SetPrintRefValue({a}, 36, "x"); }), 919);
}

// Each field resolves the name in its own band, so one text gives two different column objects.
// PrintRefAllEqual then reports them as unequal, because it compares the items themselves rather
// than their names.
TEST(DesignerReferenceEditors, FieldsOfAnotherBandGetTheirOwnBandsItem)
{
  auto one = MakeBand(1, 1), two = MakeBand(1, 1);
  TMPrintField *a = one->Fields()->Add(), *b = two->Fields()->Add();
  SetPrintRefValue({a, b}, 32, "Column1");
  EXPECT_EQ(a->ColBegin(), one->Columns()->GetColumns(0));
  EXPECT_EQ(b->ColBegin(), two->Columns()->GetColumns(0));
  EXPECT_FALSE(PrintRefAllEqual({a, b}, 32));
}

}  // namespace
