/*
 * Tests page building with TMPrintDocument and TMPrintPage: placing one band image in a rectangle,
 * stacking headers and footers, filling a column with records, spreading records over pages and
 * sub-pages, and painting finished pages as text and on a recording device. Records are placed
 * through OnPlacement callbacks. Each callback gets a TMPrintRecordDescription with the record's
 * index, its page and whether it is last in its column, and may resize the band before it is
 * measured. Failures surface as EMPrintError codes, read through PrintCode.
 */
#include "library/print/Mprndoc.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"

namespace
{

// A band of one column and one row, width by height in the document's units,
// with one field over the cell.
std::unique_ptr<TMPrintBand> Band(const std::string &name, int width, int height, bool text = false)
{
  // The text flag sets character-mode sizes instead of unit sizes.
  auto band = MakeBand(1, 1);
  band->SetName(name);
  if (text) {
    band->Columns()->GetColumns(0)->SetTextWidth(width);
    band->Rows()->GetRows(0)->SetTextHeight(height);
  } else {
    band->Columns()->GetColumns(0)->SetWidth(width);
    band->Rows()->GetRows(0)->SetHeight(height);
  }
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  return band;
}

// Holds what one OnPlacement call saw; tests keep these in order so they can compare the whole
// sequence of placements.
struct TSeen {
  int RecordIndex;
  bool LastInColumn;
  int PageIndex;
  int SubpageIndex;
  bool operator==(const TSeen &) const = default;
};


TEST(PrintPage, BandImagePlacementAlignsAndTestsTheFit)
{
  TMPrintDocument doc(true);
  // Pages are created with new and passed to the document. The sub-page test below shows that
  // deleting a page removes it from the document.
  auto *page = new TMPrintPage(&doc, nullptr);
  auto band = Band("Wiersz", 4, 3, true);
  TMPrintRecordDescription d;
  TRect rect(0, 0, 11, 2);
  // A band 3 high does not fit a rectangle 2 high. With the last flag false nothing is placed and
  // the rectangle is left as it was.
  EXPECT_EQ(page->AddBandImage(band.get(), rect, d, maCenter, maLeftTop, false, false), nullptr);
  EXPECT_EQ(rect, TRect(0, 0, 11, 2));
  // With the last flag true the image is placed anyway and the rectangle shrinks to it. A width of
  // 4 centred in 11 starts at 3, and the image keeps the band's height of 3.
  TMPrintBandImage *image = page->AddBandImage(band.get(), rect, d, maCenter, maLeftTop, false, true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(rect, TRect(3, 0, 7, 3));  // 11 of room for 4: left (0 + 11 - 4) / 2
  EXPECT_EQ(image->GetBandImageIndex(), 0);
  rect = TRect(0, 0, 11, 20);
  // Right-bottom alignment in an 11 by 20 rectangle puts the 4 by 3 band at x 7 to 11 and y 17 to
  // 20.
  page->AddBandImage(band.get(), rect, d, maRightBottom, maRightBottom, false, false);
  EXPECT_EQ(rect, TRect(7, 17, 11, 20));
  // The body bottom comes from the top-aligned image ending at 3, and the footer top from the
  // bottom-aligned image starting at 17.
  EXPECT_EQ(page->GetMaxBodyBottom(), 3);
  EXPECT_EQ(page->GetMinFooterTop(), 17);
  // Index 2 with two images raises 934; a page whose parent is itself a sub-page raises 939.
  EXPECT_EQ(PrintCode([&] { page->GetBandImages(2); }), 934);
  EXPECT_EQ(PrintCode([&] { new TMPrintPage(&doc, new TMPrintPage(&doc, page)); }), 939);
}

TEST(PrintPage, HeaderAndFooterNarrowTheRangeOrNameTheBand)
{
  TMPrintDocument doc(false);
  TMPrintPage page(&doc, nullptr);
  EXPECT_EQ(page.GetMinFooterTop(), 0);  // no footer yet
  auto header = Band("Naglowek", 2000, 150), footer = Band("Stopka", 2000, 100);
  int top = 0, bottom = 2870;
  // Each header takes its height off the top of the range, and each footer takes its height off
  // the bottom.
  page.AddHeaderBandImage(header.get(), top, bottom, maCenter, 7, "r", true);
  EXPECT_EQ(top, 150);
  page.AddFooterBandImage(footer.get(), top, bottom, maCenter, 7, "r", true);
  EXPECT_EQ(bottom, 2770);
  EXPECT_EQ(page.GetMinFooterTop(), 2770);
  int t2 = 0, b2 = 120;
  // A 150 high header in a range of 120 raises 941, and a footer in an empty range raises 942.
  EXPECT_EQ(PrintCode([&] { page.AddHeaderBandImage(header.get(), t2, b2, maCenter, 0, "", true); }), 941);
  EXPECT_EQ(PrintCode([&] { page.AddFooterBandImage(footer.get(), t2, t2, maCenter, 0, "", true); }), 942);
  // The error carries the band's name as its text.
  try {
    page.AddHeaderBandImage(header.get(), t2, b2, maCenter, 0, "", true);
  } catch (const EMPrintError &e) {
    EXPECT_EQ(e.Text, "Naglowek");
  }
  // A failed call leaves both ends of the range unchanged.
  EXPECT_EQ(t2, 0);
  EXPECT_EQ(b2, 120);
}

// A band that records every placement it is asked for.
class PrintColumn : public ::testing::Test
{
protected:
  TMPrintDocument Doc{false};
  std::unique_ptr<TMPrintBand> Rec = Band("Pozycja", 1000, 100);
  std::vector<TSeen> Seen;
  int LastExtra = 0;  // height added for a record placed last in its column
  void SetUp() override
  {
    // Every placement is logged, and the row is resized so that a record placed last is LastExtra
    // taller than the others.
    Rec->OnPlacement = [this](TMPrintBand *b, TMPrintDocument *, const TMPrintRecordDescription &d) {
      Seen.push_back({d.RecordIndex, d.LastInColumn, d.PageIndex, d.SubpageIndex});
      b->Rows()->GetRows(0)->SetHeight(d.LastInColumn ? 100 + LastExtra : 100);
    };
  }
};

TEST_F(PrintColumn, FullColumnPlacesItsLastRecordAgainAsLast)
{
  auto *page = new TMPrintPage(&Doc, nullptr);
  TMPrintRecordDescription d;
  d.RecordCount = 5;
  TRect r(0, 50, 2000, 360);  // room for three
  EXPECT_EQ(page->AddColumnOfBandImages(Rec.get(), r, d, maLeftTop, nullptr, false, 0), 3);
  // Record 3 would end at 450, past 360, so it is not kept. Record 2 is then placed again with
  // LastInColumn set, which gives five calls for three images. Sub-page index -1 marks a main
  // page.
  EXPECT_EQ(Seen, (std::vector<TSeen>{{0, false, 0, -1}, {1, false, 0, -1}, {2, false, 0, -1}, {3, false, 0, -1},
                                      {2, true, 0, -1}}));
  // The rectangle comes back as wide as the band and ending at the last image's bottom: 50 + 3 *
  // 100.
  EXPECT_EQ(r, TRect(0, 50, 1000, 350));
  EXPECT_EQ(page->GetBandImageCount(), 3);
  TMPrintRecordDescription last;
  page->GetBandImages(2)->GetDescription(last);
  EXPECT_TRUE(last.LastInColumn);
  // Room for all five: the fifth is last, nobody is placed again.
  Seen.clear();
  // Here the fifth record is last because RecordCount ends there, and the list receives all five
  // images.
  TRect all(0, 0, 2000, 600);
  std::vector<TMPrintBandImage *> list;
  EXPECT_EQ(page->AddColumnOfBandImages(Rec.get(), all, d, maLeftTop, &list, false, 0), 5);
  EXPECT_EQ(Seen.size(), 5u);
  EXPECT_TRUE(Seen.back().LastInColumn);
  EXPECT_EQ(list.size(), 5u);
}

TEST_F(PrintColumn, LastRecordThatNoLongerFitsHandsOverToTheOneBefore)
{
  LastExtra = 5;
  auto *page = new TMPrintPage(&Doc, nullptr);
  TMPrintRecordDescription d;
  d.RecordCount = 5;
  TRect r(0, 0, 2000, 300);  // three of 100 fit, but not a last one of 105
  // Record 3 fails. Record 2, placed again as last, needs 105 and would end at 305, so record 1
  // becomes the last: 100 + 105 ends at 205 and two records stay.
  EXPECT_EQ(page->AddColumnOfBandImages(Rec.get(), r, d, maLeftTop, nullptr, false, 0), 2);
  EXPECT_EQ(r.Bottom, 205);
  // LastReduction lets the call's last record use more room.
  TMPrintPage *p2 = new TMPrintPage(&Doc, nullptr);
  TMPrintRecordDescription one;
  one.RecordCount = 1;
  TRect tight(0, 0, 2000, 100);
  // A single record is last and 105 high. A reduction of -3 makes it need 108 of the 100
  // available, while 5 brings it to exactly 100.
  EXPECT_EQ(p2->AddColumnOfBandImages(Rec.get(), tight, one, maLeftTop, nullptr, false, -3), 0);
  tight = TRect(0, 0, 2000, 100);
  EXPECT_EQ(p2->AddColumnOfBandImages(Rec.get(), tight, one, maLeftTop, nullptr, false, 5), 1);
}

TEST(PrintDocument, SettingsClampAndEmptyDocuments)
{
  TMPrintDocument doc(false);
  EXPECT_EQ(doc.GetPageCount(), 0);
  // On an empty document any page index raises 938.
  EXPECT_EQ(PrintCode([&] { doc.GetPages(0); }), 938);
  // Zero and negative sizes are raised to 1.
  doc.SetPageWidth(0);
  doc.SetTextHeight(-5);
  EXPECT_EQ(doc.PageWidth(), 1);
  EXPECT_EQ(doc.TextHeight(), 1);
  auto band = Band("B", 100, 100);
  // Zero records place nothing and create no page, even with null range pointers.
  EXPECT_EQ(doc.AddRecordsInOneColumnEx(0, band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0), 0);
  EXPECT_EQ(doc.GetPageCount(), 0);
}

TEST(PrintDocument, CallsStackOnOnePageAndZeroRangeStartsANewOne)
{
  TMPrintDocument doc(false);
  doc.SetPageHeight(1000);
  auto band = Band("B", 100, 100);
  // top and bottom carry the free range from call to call, so three calls of three records fill
  // one page down to 900.
  int top = 0, bottom = 1000;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(doc.AddRecordsInOneColumnEx(3, band.get(), maLeftTop, nullptr, 0, "", &top, &bottom, false, 0), 3);
  EXPECT_EQ(doc.GetPageCount(), 1);
  EXPECT_EQ(top, 900);
  EXPECT_EQ(doc.GetPages(0)->GetBandImageCount(), 9);
  // An empty range forces a new page. The range then covers that page below the new record: top
  // 100, and bottom at the page height of 1000.
  top = bottom = 0;
  doc.AddRecordsInOneColumnEx(1, band.get(), maLeftTop, nullptr, 0, "", &top, &bottom, false, 0);
  EXPECT_EQ(doc.GetPageCount(), 2);
  EXPECT_EQ(top, 100);
  EXPECT_EQ(bottom, 1000);
}

TEST(PrintDocument, HeadersFootersAndPageNumbersOverPages)
{
  TMPrintDocument doc(false);
  auto rows = Band("Pozycja", 1800, 100), header = Band("Naglowek", 2000, 150), footer = Band("Stopka", 2000, 100);
  TMPrintField *number = footer->Fields()->GetFields(0);
  // 2870 - 150 - 100 leaves room for 26 rows a page.
  EXPECT_EQ(doc.AddRecordsInOneColumn(300, rows.get(), maLeftTop, header.get(), maCenter, footer.get(), maCenter, 1,
                                      "x", nullptr, nullptr, false, 0),
            300);
  // 300 rows at 26 a page need 12 pages, the last one holding 14.
  ASSERT_EQ(doc.GetPageCount(), 12);
  TMPrintPage *p = doc.GetPages(0);
  // On each page the header image comes first, the footer second and the rows after them.
  EXPECT_EQ(p->GetBandImages(0)->Band(), header.get());
  EXPECT_EQ(p->GetBandImages(1)->Band(), footer.get());
  EXPECT_EQ(p->GetBandImages(1)->Placement(), TRect(0, 2770, 2000, 2870));
  EXPECT_EQ(p->GetBandImages(2)->Placement(), TRect(0, 150, 1800, 250));
  EXPECT_EQ(p->GetBandImageCount(), 2 + 26);
  // The footer's handler writes the page number over the page count into the footer's field. It
  // runs when CountAndModifyRecords visits each footer image, once the document has all 12 pages.
  footer->OnModification = [&](TMPrintBand *, TMPrintDocument *d, const TMPrintRecordDescription &r) {
    TStringList l;
    l.Add(std::to_string(r.PageIndex + 1) + " / " + std::to_string(d->GetPageCount()));
    number->SetLines(&l);
  };
  // One footer image a page gives 12; a band placed nowhere gives 0.
  EXPECT_EQ(doc.CountAndModifyRecords(footer.get()), 12);
  EXPECT_EQ(doc.CountAndModifyRecords(Band("Nic", 1, 1).get()), 0);
  // RestoreBandDetails puts the details stored for that image back into the band, so the shared
  // field shows that page's number.
  doc.GetPages(2)->GetBandImages(1)->RestoreBandDetails();
  EXPECT_EQ(number->GetLines()->Get(0), "3 / 12");
  doc.GetPages(11)->GetBandImages(1)->RestoreBandDetails();
  EXPECT_EQ(number->GetLines()->Get(0), "12 / 12");
}

TEST(PrintDocument, TooTallBandMakesOnePageThenFails)
{
  TMPrintDocument doc(false);
  auto rows = Band("Ogromny", 100, 2700), header = Band("H", 2000, 150), footer = Band("F", 2000, 100);
  int top = 500, bottom = 2870;
  // A small record goes in first, so the document has one page and the range carries on from it.
  doc.AddRecordsInOneColumn(1, Band("Maly", 10, 10).get(), maLeftTop, nullptr, maCenter, nullptr, maCenter, 0, "",
                            &top, &bottom, false, 0);
  top = 500;  // the rest of the page, 2370, is too little as well
  const int t = top, b = bottom;
  // A fresh page gives 2870 - 150 - 100 = 2620 for a band of 2700, which is too little as well, so
  // the call fails with 943 after adding that one page.
  EXPECT_EQ(PrintCode([&] {
              doc.AddRecordsInOneColumn(1, rows.get(), maLeftTop, header.get(), maCenter, footer.get(), maCenter, 0,
                                        "", &top, &bottom, false, 0);
            }),
            943);
  EXPECT_EQ(doc.GetPageCount(), 2);
  // The range pointers are put back to what they held before the failing call.
  EXPECT_EQ(top, t);
  EXPECT_EQ(bottom, b);
}

TEST_F(PrintColumn, SubpagesMirrorTheirMainPage)
{
  Doc.SetPageHeight(1000);
  std::vector<std::pair<int, int>> newPages;
  // Called for each new page, main pages and sub-pages alike. It records their indexes and moves
  // top to 100, leaving 900 of the 1000 for nine records.
  auto handler = [&](TMPrintDocument *, TMPrintPage *page, int, const std::string &, int &top, int &) {
    newPages.push_back({page->GetPageIndex(), page->GetSubpageIndex()});
    top = 100;
  };
  // With two sub-pages a page and 25 records, the records fall 9 + 9 + 7 over three main pages.
  EXPECT_EQ(Doc.AddMultipageRecords(2, 25, Rec.get(), maLeftTop, handler, 0, "", nullptr, nullptr, false, 0), 25);
  ASSERT_EQ(Doc.GetPageCount(), 3);
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < Doc.GetPageCount(); ++i) {
    TMPrintPage *p = Doc.GetPages(i);
    order.push_back({p->GetPageIndex(), p->GetSubpageIndex()});
    ASSERT_EQ(p->GetSubpageCount(), 2);
    for (int s = 0; s < 2; ++s) {
      TMPrintPage *sub = p->GetSubpages(s);
      order.push_back({sub->GetPageIndex(), sub->GetSubpageIndex()});
      EXPECT_EQ(sub->GetBandImageCount(), p->GetBandImageCount());
      // Each sub-page holds as many images as its main page, at the same places.
      EXPECT_EQ(sub->GetBandImages(0)->Placement(), p->GetBandImages(0)->Placement());
    }
  }
  // The handler saw each main page before its two sub-pages, in the same order as this walk.
  EXPECT_EQ(order, newPages);
  EXPECT_EQ(order.size(), 9u);
  EXPECT_EQ(Doc.GetPages(2)->GetBandImageCount(), 7);  // 9 + 9 + 7
  // A sub-page leaves its main page when deleted; a main page takes its sub-pages along.
  TMPrintPage *main = Doc.GetPages(0);
  delete main->GetSubpages(0);
  EXPECT_EQ(main->GetSubpageCount(), 1);
  delete main;
  EXPECT_EQ(Doc.GetPageCount(), 2);
}

TEST_F(PrintColumn, RecordsHeightCountsTheTallerLastRecord)
{
  LastExtra = 40;
  // Two records of 100 and a last one of 140 make 340, and zero records make 0. Measuring creates
  // no page.
  EXPECT_EQ(Doc.ComputeRecordsHeight(Rec.get(), 3, 0, ""), 340);
  EXPECT_EQ(Doc.ComputeRecordsHeight(Rec.get(), 0, 0, ""), 0);
  EXPECT_EQ(Doc.GetPageCount(), 0);
}

TEST(PrintPagePaint, TextPagesPullFootersUpAndPaperSkipsHiddenFields)
{
  TMPrintDocument doc(true);
  // A page holds ten lines; the rows and footer bands are three characters wide and one line high.
  doc.SetTextHeight(10);
  auto rows = Band("R", 3, 1, true), footer = Band("F", 3, 1, true);
  TStringList l;
  l.Add("abc");
  rows->Fields()->GetFields(0)->SetLines(&l);
  l.Clear();
  l.Add("---");
  footer->Fields()->GetFields(0)->SetLines(&l);
  doc.AddRecordsInOneColumn(2, rows.get(), maLeftTop, nullptr, maLeftTop, footer.get(), maLeftTop, 0, "", nullptr,
                            nullptr, true, 0);
  TMPrintPage *page = doc.GetPages(0);
  TMPrintCharMap map(5, 12), condensed(5, 12);
  page->TextPaint(&map, &condensed, -1, -1, -1, -1, -1);
  EXPECT_EQ(map.Lines()[1], " abc ");
  EXPECT_EQ(map.Lines()[10], " --- ");
  map.Clear();
  page->TextPaint(&map, &condensed, -1, -1, -1, page->GetMaxBodyBottom(), page->GetMinFooterTop());
  EXPECT_EQ(map.Lines()[3], " --- ");
  EXPECT_TRUE(map.IsLineEmpty(10));

  TMPrintDocument g(false);
  auto band = Band("G", 500, 100);
  band->Fields()->GetFields(0)->SetLines(&l);
  // The field is hidden in the final output only.
  band->Fields()->GetFields(0)->SetFinallyHidden(true);
  band->Fields()->GetFields(0)->SetStyle(band->Styles()->GetStyles(0));
  g.AddRecordsInOneColumnEx(1, band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0);
  // Text shows in preview and EMF export, but in neither printer context.
  for (auto [context, shown] : {std::pair{mpcPreview, true}, {mpcEmfExport, true}, {mpcPrinter, false},
                                {mpcPrinterNoRaster, false}}) {
    TRecordingDevice dev;
    g.GetPages(0)->Paint(&dev, 0, 0, 96, 96, context);
    EXPECT_EQ(!dev.Of("text").empty(), shown) << int(context);
  }
  // An image outside the clip is not painted.
  TRecordingDevice away;
  away.Clip = TRect(1000, 1000, 2000, 2000);
  g.GetPages(0)->Paint(&away, 0, 0, 96, 96, mpcPreview);
  EXPECT_TRUE(away.Calls.empty());
}

} // namespace
