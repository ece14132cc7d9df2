/*
 * Checks a print band's columns, rows, styles and fields through their public setters and getters.
 * It covers the naming rules and error codes for each kind of item, default names and lookups, and
 * column positions. It also covers which changes signal a designer link, how style values are
 * clamped, and how deleting a column, row, style or field repoints whatever refers to it. Each
 * test builds its own band with MakeBand, so nothing carries over between tests.
 */
#include "library/print/Mprnitem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PrintTestUtil.h"

namespace {

TEST(PrintNames, RulesAndCodesPerKind)
{
  auto band = MakeBand(2, 2);
  TMPrintColumn *c1 = band->Columns()->GetColumns(0), *c2 = band->Columns()->GetColumns(1);
  TMPrintRow *r1 = band->Rows()->GetRows(0);
  TMPrintStyle *s1 = band->Styles()->GetStyles(0);
  // Surrounding spaces are trimmed before the name is stored.
  c1->SetName(" Kol_1 ");
  EXPECT_EQ(c1->Name(), "Kol_1");
  // Names are compared without regard to case or outer spaces.
  EXPECT_TRUE(TMPrintColumn::IsTheSameName(" Kol_1 ", "kol_1"));
  // Blank names never count as equal, so any number of unnamed items can coexist.
  EXPECT_FALSE(TMPrintColumn::IsTheSameName(" ", " "));
  // A case-insensitive clash among columns raises 903, and the column keeps its default name, as
  // the next check shows.
  EXPECT_EQ(PrintCode([&] { c2->SetName("kol_1"); }), 903);
  EXPECT_EQ(c2->Name(), "Column2");
  // The expected codes by kind are: a leading digit gives 902/912/908, a character other than an
  // ASCII letter, digit or underscore gives 901/911/907, and 0 means accepted. So "Łódź" is
  // refused, while "_1" passes.
  struct Case {
    std::string name;
    int column, row, style;
  } cases[] = {{"1abc", 902, 912, 908}, {"a-b", 901, 911, 907}, {"ab1", 0, 0, 0}, {"_1", 0, 0, 0},
               {"Łódź", 901, 911, 907}};
  for (const auto &c : cases) {
    EXPECT_EQ(PrintCode([&] { TMPrintColumn::ValidateName(c.name); }), c.column) << c.name;
    EXPECT_EQ(PrintCode([&] { TMPrintRow::ValidateName(c.name); }), c.row) << c.name;
    EXPECT_EQ(PrintCode([&] { TMPrintStyle::ValidateName(c.name); }), c.style) << c.name;
  }
  // The setter runs the same check as ValidateName and keeps the old name when the check fails.
  EXPECT_EQ(PrintCode([&] { r1->SetName("9"); }), 912);
  EXPECT_EQ(r1->Name(), "Row1");
  s1->SetName("A");
  band->Styles()->Add()->SetName("B");
  // Style names also clash without regard to case, here "a" against "A", and raise their own code.
  EXPECT_EQ(PrintCode([&] { band->Styles()->GetStyles(1)->SetName("a"); }), 909);
  // Any number of items may be unnamed.
  c1->SetName("");
  c2->SetName("");
  // An unnamed item shows its class name, and its path falls back to the collection index.
  EXPECT_EQ(c1->GetDisplayName(), "TMPrintColumn");
  EXPECT_EQ(c1->GetNamePath(), "Columns[0]");
  band->SetName("Naglowek");
  // Once the band is named, the path runs from the band name through the collection name to the
  // item name.
  EXPECT_EQ(s1->GetNamePath(), "Naglowek.Styles.A");
  // An empty name matches nothing, even though both columns are now unnamed.
  EXPECT_EQ(band->Columns()->Find(""), nullptr);
}

TEST(PrintNames, DefaultNamesFillTheFirstGap)
{
  auto band = MakeBand(3, 0, false);
  EXPECT_EQ(band->Columns()->GetColumns(0)->Name(), "Column1");
  EXPECT_EQ(band->Columns()->GetColumns(2)->Name(), "Column3");
  band->Columns()->GetColumns(0)->SetName("X");
  // Add takes the lowest free number, so renaming the first column frees "Column1" again.
  EXPECT_EQ(band->Columns()->Add()->Name(), "Column1");
  for (int i = 0; i < 3; ++i) band->Styles()->Add();
  EXPECT_EQ(band->Styles()->GetStyles(2)->Name(), "Style3");
  // These are the font values a newly added style starts with.
  EXPECT_EQ(band->Styles()->GetStyles(0)->Font()->Name(), "Arial");
  EXPECT_EQ(band->Styles()->GetStyles(0)->Font()->Size(), 12);
  EXPECT_EQ(band->Styles()->GetStyles(0)->Font()->Charset(), 238);
}

TEST(PrintCollections, LookupsAndIndexErrors)
{
  auto band = MakeBand(2, 2);
  // Each ByName lookup throws its own not-found code, while FindColumn returns null instead.
  EXPECT_EQ(PrintCode([&] { band->ColumnByName("nope"); }), 906);
  EXPECT_EQ(PrintCode([&] { band->RowByName("nope"); }), 916);
  EXPECT_EQ(PrintCode([&] { band->StyleByName("nope"); }), 919);
  EXPECT_EQ(PrintCode([&] { band->FieldByName("nope"); }), 926);
  EXPECT_EQ(band->FindColumn("nope"), nullptr);
  EXPECT_EQ(band->ColumnByName("column2"), band->Columns()->GetColumns(1));
  // Out-of-range indices throw a code for each kind, negative ones included.
  EXPECT_EQ(PrintCode([&] { band->Columns()->GetColumns(2); }), 905);
  EXPECT_EQ(PrintCode([&] { band->Rows()->GetRows(-1); }), 915);
  EXPECT_EQ(PrintCode([&] { band->Styles()->GetStyles(1); }), 918);
  // The band has no fields yet, so index 0 is already out of range.
  EXPECT_EQ(PrintCode([&] { band->Fields()->GetFields(0); }), 925);
  try {
    band->Columns()->GetColumns(2);
  } catch (const EMPrintError &e) {
    // The error's Text carries the rejected index as a string.
    EXPECT_EQ(e.Text, "2");
  }
}

TEST(PrintColumns, ClampsPositionsAndRealSizes)
{
  auto band = MakeBand(3, 0, false);
  TMPrintColumns *cols = band->Columns();
  cols->GetColumns(0)->SetWidth(300);
  cols->GetColumns(0)->SetActive(false);
  cols->GetColumns(1)->SetWidth(200);
  cols->GetColumns(2)->SetWidth(500);
  // An inactive column takes up no width: column 1 starts at 0, column 2 starts at 200, and the
  // total is 200 + 500 = 700.
  EXPECT_EQ(cols->GetColumns(0)->GetLeft(), 0);
  EXPECT_EQ(cols->GetColumns(1)->GetLeft(), 0);
  EXPECT_EQ(cols->GetColumns(2)->GetLeft(), 200);
  EXPECT_EQ(cols->GetColumns(0)->GetRealWidth(), 0);
  EXPECT_EQ(band->GetTotalWidth(), 700);
  // Negative widths are clamped to 0.
  cols->GetColumns(1)->SetWidth(-5);
  EXPECT_EQ(cols->GetColumns(1)->Width(), 0);
  cols->GetColumns(1)->SetDefaultTextWidth(-1);
  EXPECT_EQ(cols->GetColumns(1)->DefaultTextWidth(), 0);
  cols->GetColumns(2)->SetTextWidth(4);
  EXPECT_EQ(cols->GetColumns(2)->GetTextLeft(), 1);
}

TEST(PrintSignals, SameValuesSendNothingAndChangesReachTheDesigner)
{
  auto band = MakeBand(2, 2);
  TCountingEditor editor;
  band->Editor = &editor;
  // Modified is cleared so that only the changes below can set it again.
  band->Modified = false;
  TMPrintColumn *c = band->Columns()->GetColumns(0);
  // Setting a value equal to the current one sends no signal and leaves Modified false.
  c->SetWidth(100);
  c->SetActive(true);
  EXPECT_TRUE(editor.Items.empty());
  EXPECT_FALSE(band->Modified);
  c->SetWidth(120);
  ASSERT_EQ(editor.Items.size(), 1u);
  EXPECT_EQ(editor.Items[0], nullptr);  // sizes signal the whole collection
  // A rename signals the item itself, unlike a size change, and marks the band modified.
  c->SetName("Kol");
  EXPECT_EQ(editor.Items.back(), c);
  EXPECT_TRUE(band->Modified);
  TMPrintStyle *s = band->Styles()->GetStyles(0);
  editor.Items.clear();
  // A spacing of 1 equals the current value, so nothing is signalled.
  s->SetSpacing(1);
  EXPECT_TRUE(editor.Items.empty());
  // A change made on the font is reported against the style that owns it.
  s->Font()->SetSize(14);  // directly on the font
  ASSERT_FALSE(editor.Items.empty());
  EXPECT_EQ(editor.Items.back(), s);
  band->Editor = nullptr;
}

TEST(PrintSignals, AFailingAssignStillClosesTheBatch)
{
  auto band = MakeBand(1, 0, false);
  TMPrintColumn *c = band->Columns()->GetColumns(0);
  TStringList notAColumn;
  // Assigning from a non-column throws, yet the collection's update count returns to 0.
  EXPECT_THROW(c->Assign(&notAColumn), Exception);
  EXPECT_EQ(band->Columns()->UpdateCount(), 0);
  // A copy that clashes by name keeps the receiver's name.
  band->Columns()->Add();
  // This source column belongs to no collection.
  TMPrintColumn source(nullptr);
  source.SetName("Column2");
  source.SetWidth(42);
  // The width is copied across, but the clashing name is not.
  c->Assign(&source);
  EXPECT_EQ(c->Name(), "Column1");
  EXPECT_EQ(c->Width(), 42);
  EXPECT_EQ(band->Columns()->UpdateCount(), 0);
}

TEST(PrintStyles, ClampsAtAndAroundTheLimits)
{
  auto band = MakeBand(0, 0);
  TMPrintStyle *s = band->Styles()->GetStyles(0);
  struct Case {
    double in, out;
  } spacing[] = {{1.005, 1.01}, {1.0049999, 1.0}, {3.5, 3}, {3.004, 3}, {-0.2, 0}, {2.999, 3}, {NAN, 0}};
  for (const auto &c : spacing) {
    s->SetSpacing(c.in);
    EXPECT_DOUBLE_EQ(s->Spacing(), c.out) << c.in;
  }
  // Margin 0 is the left margin, and 0.125 is rounded to 0.13.
  s->SetMargin(0, 0.125);
  EXPECT_DOUBLE_EQ(s->LeftMargin(), 0.13);
  // Indices outside the margin range change nothing: the bottom margin stays 0, and index -1 reads
  // 0.
  s->SetMargin(4, 1);
  s->SetMargin(-1, 1);
  EXPECT_DOUBLE_EQ(s->GetMargin(-1), 0);
  EXPECT_DOUBLE_EQ(s->BottomMargin(), 0);
  // The break factor is clamped to 0..99.
  s->SetBreakFactor(150);
  EXPECT_EQ(s->BreakFactor(), 99);
  s->SetBreakFactor(-1);
  EXPECT_EQ(s->BreakFactor(), 0);
  s->SetFontQuality(7);
  EXPECT_EQ(s->FontQuality(), 1);
  // Character spacing is clamped to 0..10000 and keeps three decimals.
  s->SetCharSpacing(20000);
  EXPECT_DOUBLE_EQ(s->CharSpacing(), 10000);
  s->SetCharSpacing(12.345);
  EXPECT_DOUBLE_EQ(s->CharSpacing(), 12.345);
  s->SetCharSpacing(-3);
  EXPECT_DOUBLE_EQ(s->CharSpacing(), 0);
}

TEST(PrintSpans, DeletingAColumnOrRowRepointsFieldSpans)
{
  auto band = MakeBand(5, 3);
  TMPrintColumns *cols = band->Columns();
  // This helper adds a field spanning columns b through e by index.
  auto span = [&](int b, int e) {
    TMPrintField *f = band->Fields()->Add();
    f->SetColBegin(cols->GetColumns(b));
    f->SetColEnd(cols->GetColumns(e));
    return f;
  };
  // Spans 1..3 (the second to the fourth column).
  TMPrintField *a = span(1, 3), *b = span(1, 3), *alone = span(1, 1), *reversed = span(3, 1);
  TMPrintColumn *c3 = cols->GetColumns(2), *c4 = cols->GetColumns(3), *c2 = cols->GetColumns(1);
  (void)b;
  // A deleted begin column moves a span's begin to the next column, so a and b span c3..c4. A span
  // of only the deleted column loses both ends, and the reversed span's end moves from c2 to c3.
  delete cols->GetColumns(1);  // the begin column of a, b, alone; the end of reversed
  EXPECT_EQ(a->ColBegin(), c3);
  EXPECT_EQ(a->ColEnd(), c4);
  EXPECT_EQ(alone->ColBegin(), nullptr);
  EXPECT_EQ(alone->ColEnd(), nullptr);
  EXPECT_EQ(reversed->ColBegin(), c4);
  EXPECT_EQ(reversed->ColEnd(), c3);
  (void)c2;
  // Deleting the end column moves it back.
  delete c4;
  EXPECT_EQ(a->ColBegin(), c3);
  EXPECT_EQ(a->ColEnd(), c3);

  TMPrintField *rows = band->Fields()->Add();
  rows->SetRowBegin(band->Rows()->GetRows(0));
  rows->SetRowEnd(band->Rows()->GetRows(2));
  TMPrintRow *r1 = band->Rows()->GetRows(1);
  // Rows follow the same rule: the end moves from row 2 back to row 1.
  delete band->Rows()->GetRows(2);
  EXPECT_EQ(rows->RowEnd(), r1);
}

TEST(PrintStyles, DeletingAStyleLeavesItsFieldsWithout)
{
  auto band = MakeBand(1, 1);
  TMPrintStyle *s = band->Styles()->GetStyles(0);
  TMPrintField *f1 = band->Fields()->Add(), *f2 = band->Fields()->Add();
  f1->SetStyle(s);
  f2->SetStyle(s);
  // Deleting a style clears it from every field that used it.
  delete s;
  EXPECT_EQ(f1->Style(), nullptr);
  EXPECT_EQ(f2->Style(), nullptr);
}

TEST(PrintRows, AutoAdjustGrowsToTheTextButNotBelowTheDefault)
{
  auto band = MakeBand(1, 2);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetStyle(band->Styles()->GetStyles(0));
  // The field joins the auto-adjust list of its begin row, and the other row keeps no list.
  f->SetAdjustRows(true);
  TMPrintRow *row = band->Rows()->GetRows(0);
  ASSERT_NE(row->AutoAdjustingFields(), nullptr);
  EXPECT_EQ((*row->AutoAdjustingFields())[0], f);
  EXPECT_EQ(band->Rows()->GetRows(1)->AutoAdjustingFields(), nullptr);
  // Measuring device: 40 px lines at 96 ppi = 106 band units (rounded up);
  // Spacing 1.
  TStringList lines;
  lines.SetText("a\r\nb");
  f->SetLines(&lines);
  row->AutoAdjustToFields(false, true);
  // Two lines of 106 units each give 212.
  EXPECT_EQ(row->Height(), 106 + 106);
  lines.SetText("a");
  f->SetLines(&lines);
  // The default height acts as a floor when the text needs less.
  row->SetDefaultHeight(150);
  row->AutoAdjustToFields(false, true);
  EXPECT_EQ(row->Height(), 150);
  row->AutoAdjustToFields(true, true);
  EXPECT_EQ(row->TextHeight(), 1);
  // Size changes do not rebuild the list.
  row->SetHeight(10);
  EXPECT_NE(row->AutoAdjustingFields(), nullptr);
}

TEST(PrintRows, ADeletedFieldLeavesTheAdjustingListsAndTheBinding)
{
  auto band = MakeBand(1, 1);
  TMPrintField *a = band->Fields()->Add(), *b = band->Fields()->Add();
  for (TMPrintField *f : {a, b}) {
    f->SetColBegin(band->Columns()->GetColumns(0));
    f->SetRowBegin(band->Rows()->GetRows(0));
    f->SetStyle(band->Styles()->GetStyles(0));
    f->SetAdjustRows(true);
  }
  TMPrintRow *row = band->Rows()->GetRows(0);
  ASSERT_EQ((*row->AutoAdjustingFields())[1], b);
  // The deleted field leaves the list: later entries move forward, and the freed slot reads null.
  delete a;
  ASSERT_NE(row->AutoAdjustingFields(), nullptr);
  EXPECT_EQ((*row->AutoAdjustingFields())[0], b);
  EXPECT_EQ((*row->AutoAdjustingFields())[1], nullptr);
  row->AutoAdjustToFields(false, true);  // walks only the living field
  delete b;
  // Once the last adjusting field is deleted, the row drops its list entirely.
  EXPECT_EQ(row->AutoAdjustingFields(), nullptr);
}

} // namespace
