#include "library/print/Mprnfld.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"

namespace {

TStringList Lines(const std::string &text)
{
  TStringList l;
  l.SetText(text);
  return l;
}

std::vector<std::string> Strings(const TStrings &l)
{
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.Get(i));
  return out;
}

TEST(PrintField, NamesAndDefaultName)
{
  auto band = MakeBand(0, 0);
  TMPrintField *f1 = band->Fields()->Add(), *f2 = band->Fields()->Add(), *f3 = band->Fields()->Add();
  f2->SetName("Kwota");
  EXPECT_EQ(band->Fields()->Add()->Name(), "Field2");
  EXPECT_EQ(PrintCode([&] { f3->SetName("kwota"); }), 923);
  EXPECT_EQ(f3->Name(), "Field3");
  EXPECT_EQ(PrintCode([&] { f3->SetName("9a"); }), 922);
  EXPECT_EQ(PrintCode([&] { f3->SetName("a b"); }), 921);
  f1->SetName("");
  f3->SetName("");
  EXPECT_EQ(f1->Name(), "");
}

TEST(PrintField, ClampsOfEveryRangedProperty)
{
  auto band = MakeBand(0, 0);
  TMPrintField *f = band->Fields()->Add();
  f->SetTextFrame(0, 5);
  EXPECT_EQ(f->GetTextFrame(0), 2);
  f->SetTextFrame(0, -1);
  EXPECT_EQ(f->GetTextFrame(0), 0);
  f->SetFrame(2, 7);
  EXPECT_EQ(f->GetFrame(2), 1);
  f->SetTextFrame(4, 1);
  EXPECT_EQ(f->GetTextFrame(4), 0);
  EXPECT_EQ(f->GetFrame(9), 0);
  struct Case {
    int in, out;
  } ppi[] = {{10, 25}, {24, 25}, {25, 25}, {600, 600}, {601, 600}, {1000, 600}};
  for (const auto &c : ppi) {
    f->SetPPI(c.in);
    EXPECT_EQ(f->PPI(), c.out) << c.in;
  }
  f->SetDistance(1, 20000);
  EXPECT_EQ(f->GetDistance(1), 10000);
  f->SetTextDistance(3, 150);
  EXPECT_EQ(f->GetTextDistance(3), 100);
  f->SetTextDistance(3, 101);
  EXPECT_EQ(f->GetTextDistance(3), 100);
}

TEST(PrintField, TextFrameSignalsEveryTimeOtherSettersOnlyOnChange)
{
  auto band = MakeBand(0, 0);
  TMPrintField *f = band->Fields()->Add();
  TCountingEditor editor;
  band->Editor = &editor;
  f->SetTextFrame(0, 0);
  EXPECT_EQ(editor.Items.size(), 1u);
  f->SetFrame(0, 0);
  f->SetPPI(150);
  f->SetStoreDetails(true);
  EXPECT_EQ(editor.Items.size(), 1u);
  f->GetLines()->Add("x");  // straight on the list
  EXPECT_EQ(editor.Items.back(), f);
  band->Editor = nullptr;
}

TEST(PrintField, SpanSetters)
{
  auto band = MakeBand(5, 2);
  auto col = [&](int i) { return band->Columns()->GetColumns(i); };
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(col(2));
  EXPECT_EQ(f->ColBegin(), col(2));
  EXPECT_EQ(f->ColEnd(), col(2));
  f->SetColBegin(nullptr);
  EXPECT_EQ(f->ColBegin(), nullptr);
  EXPECT_EQ(f->ColEnd(), nullptr);
  f->SetColBegin(col(1));
  f->SetColEnd(col(4));
  f->SetColBegin(nullptr);
  EXPECT_EQ(f->ColBegin(), col(4));
  EXPECT_EQ(f->ColEnd(), col(4));
  f->SetColBegin(col(1));
  f->SetColEnd(nullptr);
  EXPECT_EQ(f->ColBegin(), col(1));
  EXPECT_EQ(f->ColEnd(), col(1));
  // A column of another band becomes its namesake here, or none.
  auto other = MakeBand(3, 0);
  f->SetColBegin(nullptr);
  f->SetColBegin(other->Columns()->GetColumns(1));
  EXPECT_EQ(f->ColBegin(), col(1));
  col(1)->SetName("Renamed");
  f->SetColBegin(nullptr);
  f->SetColBegin(other->Columns()->GetColumns(1));
  EXPECT_EQ(f->ColBegin(), nullptr);
  // An unnamed column of the field's own band is taken as it is.
  col(3)->SetName("");
  f->SetColBegin(col(3));
  EXPECT_EQ(f->ColBegin(), col(3));
  // A free field has no band: any value counts as none.
  TMPrintField free(nullptr);
  free.SetColBegin(col(0));
  EXPECT_EQ(free.ColBegin(), nullptr);
}

TEST(PrintField, StreamedIndexesAndLegacyProperties)
{
  auto band = MakeBand(5, 2, false);
  TMPrintField *f = band->Fields()->Add();
  f->LoadColBegin(7);
  f->LoadColEnd(2);
  EXPECT_EQ(f->ColBegin(), band->Columns()->GetColumns(2));
  EXPECT_EQ(f->ColEnd(), band->Columns()->GetColumns(2));
  f->LoadAdjustRowIndex(-1);
  EXPECT_FALSE(f->AdjustRows());
  f->LoadAdjustRowIndex(0);
  EXPECT_TRUE(f->AdjustRows());
  TMPrintStyle *s1 = band->Styles()->Add(), *s2 = band->Styles()->Add();
  s2->SetTextModeStyle(fsBold);
  f->LoadTextFontStyle(fsBold);
  EXPECT_EQ(f->Style(), s2);
  EXPECT_EQ(band->Styles()->Count(), 2);
  (void)s1;
  TMPrintField *g = band->Fields()->Add();
  g->LoadTextFontStyle(fsItalic);
  ASSERT_EQ(band->Styles()->Count(), 3);
  EXPECT_EQ(g->Style(), band->Styles()->GetStyles(2));
  EXPECT_EQ(g->Style()->TextModeStyle(), TFontStyles(fsItalic));
}

TEST(PrintField, AssignIntoAnotherBandFindsReferencesByName)
{
  auto a = MakeBand(3, 2);
  auto b = MakeBand(3, 2);
  TMPrintField *src = a->Fields()->Add();
  src->SetName("Kwota");
  src->SetColBegin(a->Columns()->GetColumns(1));
  src->SetColEnd(a->Columns()->GetColumns(2));
  src->SetRowBegin(a->Rows()->GetRows(0));
  src->SetStyle(a->Styles()->GetStyles(0));
  src->SetOwnerDraw(true);
  src->SetAdjustRows(true);
  src->SetStoreDetails(false);
  TMPrintField *taken = b->Fields()->Add();
  taken->SetName("kwota");
  TMPrintField *dst = b->Fields()->Add();
  dst->Assign(src);
  EXPECT_EQ(dst->Name(), "Field1");  // "Kwota" is taken here
  EXPECT_EQ(dst->ColBegin(), b->Columns()->GetColumns(1));
  EXPECT_EQ(dst->ColEnd(), b->Columns()->GetColumns(2));
  EXPECT_EQ(dst->RowEnd(), b->Rows()->GetRows(0));
  EXPECT_EQ(dst->Style(), b->Styles()->GetStyles(0));
  EXPECT_TRUE(dst->OwnerDraw());
  EXPECT_TRUE(dst->AdjustRows());
  EXPECT_FALSE(dst->StoreDetails());
  EXPECT_EQ(b->Fields()->UpdateCount(), 0);
}

// ---------------------------------------------------------------- measuring

TEST(PrintBreaking, WithoutACanvas)
{
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> out;
  } cases[] = {
      {"ala ma kota", 6, {"ala ma", "kota"}},
      {"ala ma kota", 5, {"ala", "ma", "kota"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"abc", 0, {"a", "b", "c"}},
      {" abcd", 3, {" ", "abc", "d"}},
      {"ab cd", 5, {"ab cd"}},
      {"ab cd", 4, {"ab", "cd"}},
      {"a\r\n\r\nb", 5, {"a", "b"}},
  };
  for (const auto &c : cases) {
    TStringList in = Lines(c.text), out;
    f->SetLines(&in);
    EXPECT_EQ(f->AutoBreakLines(&out, c.width, nullptr), static_cast<int>(c.out.size())) << c.text;
    EXPECT_EQ(Strings(out), c.out) << c.text << " at " << c.width;
  }
  // A tab counts as eight blanks: 12 characters with a tab are 19 wide.
  TStringList tab = Lines("abcde\tfghijk");
  f->SetLines(&tab);
  TStringList out;
  f->AutoBreakLines(&out, 19, nullptr);
  EXPECT_EQ(Strings(out), std::vector<std::string>{"abcde        fghijk"});
  EXPECT_EQ(f->AutoBreakLines(nullptr, 18, nullptr), 2);
}

TEST(PrintBreaking, TrueLinesFollowAutoBreakAndBlankTexts)
{
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetTextWidth(10);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  TStringList three = Lines("one\r\n\r\nthree");
  f->SetLines(&three);
  EXPECT_EQ(f->ComputeTrueLines(nullptr, true), 3);
  f->SetAutoBreak(true);
  EXPECT_EQ(f->ComputeTrueLines(nullptr, true), 2);
  TStringList blanks = Lines("   \r\n  ");
  f->SetLines(&blanks);
  EXPECT_EQ(f->ComputeTrueLines(nullptr, true), 2);
  int w = 0, h = 0;
  TStringList ab = Lines("ab\r\nabcd");
  f->SetLines(&ab);
  f->ComputeRequiredSpace(w, h, true);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
}

TEST(PrintMeasuring, GraphicModeOnTheMeasuringDevice)
{
  // "x" is 10 px at 96 ppi: 26 band units.
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  TMPrintStyle *s = band->Styles()->GetStyles(0);
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetStyle(s);
  f->SetAutoBreak(true);
  // Fixed pitch: 260 units after the margins, 25 a character: cut every 10.
  band->Columns()->GetColumns(0)->SetWidth(260 + 26);  // one "x" of margin
  s->SetMargin(0, 0.5);
  s->SetMargin(2, 0.5);
  s->SetCharSpacing(25);
  TStringList l = Lines("abcdefghijklmnopqrstuvwxy");
  f->SetLines(&l);
  TStringList out;
  EXPECT_EQ(f->ComputeTrueLines(&out, false), 3);
  EXPECT_EQ(Strings(out), (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy"}));
  // Just below the half: 259 units keep 10 (RoundDown(271.5/25) = 10); 237 keep 9.
  band->Columns()->GetColumns(0)->SetWidth(237 + 26);
  EXPECT_EQ(f->ComputeTrueLines(&out, false), 3);
  EXPECT_EQ(out.Get(0).size(), 9u);
  // Break factor 5 over 1000 units leaves 950: 359 px, 35 characters fit.
  s->SetCharSpacing(0);
  s->SetMargin(0, 0);
  s->SetMargin(2, 0);
  band->Columns()->GetColumns(0)->SetWidth(1000);
  TStringList longLine = Lines(std::string(40, 'a'));
  f->SetLines(&longLine);
  f->ComputeTrueLines(&out, false);
  EXPECT_EQ(out.Get(0).size(), 35u);
  // Turned by 90 degrees the text breaks against the rows' height.
  f->SetRotation(frot90);
  band->Rows()->GetRows(0)->SetHeight(300);
  f->ComputeTrueLines(&out, false);
  EXPECT_EQ(out.Get(0).size(), 10u);  // 285 units = 107 px
}

TEST(PrintMeasuring, RequiredSpaceWithPicture)
{
  auto band = MakeBand(1, 1);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  TBitmap bmp(300, 150);
  TPicture pic;
  pic.SetGraphic(&bmp);
  f->SetPicture(&pic);
  int w = 0, h = 0;
  f->ComputeRequiredSpace(w, h, false);
  EXPECT_EQ(w, 0);  // no style: nothing needed
  f->SetStyle(band->Styles()->GetStyles(0));
  f->ComputeRequiredSpace(w, h, false);
  EXPECT_EQ(w, 508);
  EXPECT_EQ(h, 254);
  // Text: "abc" 30 px -> (31 * 254 + 95) / 96 = 83 units; line 106 units.
  TStringList l = Lines("abc");
  f->SetLines(&l);
  f->SetPicture(nullptr);
  f->ComputeRequiredSpace(w, h, false);
  EXPECT_EQ(w, 83);
  EXPECT_EQ(h, 106);
}

} // namespace
