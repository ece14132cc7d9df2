/*
 * Tests the print preview window TFmMPrinterPreviewDlg that TMPrinter opens. It checks the
 * placement restored from and stored to the registry key Key, the minimum size, the zoom box, the
 * page indicator, the tool button pictures, and which keys act while which control has the focus.
 * SetUp builds a one-field band whose placement handler writes a numbered text for each record,
 * and an OnBuildDoc that adds Rows records in one column, so the preview has a real document of
 * several pages. OnBeep is routed to a counter so beeps can be checked.
 */
#include "library/print/Fmprevdg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PrintTestUtil.h"
#include "library/print/Mprinter.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace
{

const char *const Key = "Software\\Dravik\\Do5Dadid\\RunTime\\Preview";

class PreviewDialog : public ::testing::Test
{
protected:
  hlvtest::TempDir Dir;
  TMPrinter P{nullptr};
  std::unique_ptr<TMPrintBand> Band = MakeBand(1, 1);
  // With the band sizes set in SetUp, 30 records fill three pages, as the zoom test asserts.
  int Rows = 30;
  int Beeps = 0;
  void SetUp() override
  {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry").c_str(), 1);
    EMException::Language = 0;
    // Counts beeps instead of sounding them.
    OnBeep = [this] { ++Beeps; };
    Band->Columns()->GetColumns(0)->SetWidth(1500);
    Band->Rows()->GetRows(0)->SetHeight(250);
    TMPrintField *f = Band->Fields()->Add();
    f->SetColBegin(Band->Columns()->GetColumns(0));
    f->SetRowBegin(Band->Rows()->GetRows(0));
    f->SetStyle(Band->Styles()->GetStyles(0));
    f->SetBackground(true);
    f->SetBackgroundColor(RGB(255, 230, 160));
    // Called for each record; RecordIndex counts from 0, so the first record's text ends in 1.
    Band->OnPlacement = [](TMPrintBand *b, TMPrintDocument *, const TMPrintRecordDescription &d) {
      TStringList l;
      l.Add("Pozycja " + std::to_string(d.RecordIndex + 1));
      b->Fields()->GetFields(0)->SetLines(&l);
    };
    P.OnBuildDoc = [this](TMPrinter *, TMPrintDocument *doc) {
      // Rows is read when the document is built, so a test can change it before the preview is
      // prepared.
      doc->AddRecordsInOneColumnEx(Rows, Band.get(), maCenter, nullptr, 0, "", nullptr, nullptr, false, 0);
    };
  }
  void TearDown() override
  {
    // The beep handler captures this fixture, so it is cleared before the fixture goes away.
    OnBeep = nullptr;
    unsetenv("HLV_REGISTRY_USER");
  }
  void Store(std::initializer_list<std::pair<const char *, int>> values)
  {
    TRegistry reg(KEY_ALL_ACCESS);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    for (auto [n, v] : values) reg.WriteInteger(n, v);
  }
  int Stored(const char *name)
  {
    TRegistry reg(KEY_READ);
    // -999 marks a value that was never stored.
    int v = -999;
    if (reg.OpenKeyReadOnly(Key)) reg.TryReadInteger(name, v);
    return v;
  }
};

TEST_F(PreviewDialog, PlacementComesFromTheRegistryWithinTheScreen)
{
  {
    TFmMPrinterPreviewDlg form(nullptr, &P);
    form.RestorePlacement();
    EXPECT_EQ(form.WindowState(), wsMaximized);  // first run
  }
  // The stored left of -50 and a width 100 over the screen are clamped to 0 and the screen width;
  // the top and height lie in range and are kept.
  Store({{"Left", -50}, {"Top", 20}, {"Width", Screen->Width() + 100}, {"Height", 300}, {"Maximized", 0}});
  {
    TFmMPrinterPreviewDlg form(nullptr, &P);
    form.RestorePlacement();
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 20);
    EXPECT_EQ(form.Width(), Screen->Width());
    EXPECT_EQ(form.Height(), 300);
    form.SetWindowState(wsMaximized);
    // Storing while maximized writes Maximized as 1 but keeps the normal bounds stored earlier.
    form.StorePlacement();
  }
  EXPECT_EQ(Stored("Maximized"), 1);
  EXPECT_EQ(Stored("Left"), -50);  // the last normal placement stays
}

TEST_F(PreviewDialog, WindowCannotBeMadeSmallerThan624By300)
{
  // A stored 200x100 is below the minimum and is raised to 624x300 on restore.
  Store({{"Left", 10}, {"Top", 10}, {"Width", 200}, {"Height", 100}, {"Maximized", 0}});
  TFmMPrinterPreviewDlg form(nullptr, &P);
  form.RestorePlacement();
  EXPECT_EQ(form.Width(), 624);
  EXPECT_EQ(form.Height(), 300);
  form.SetBounds(0, 0, 623, 299);
  EXPECT_EQ(form.Width(), 624);
  EXPECT_EQ(form.Height(), 300);
  form.SetBounds(0, 0, 640, 480);
  form.Show();
  // Whether or not the resize is honoured, a user drag below the minimum ends at 624x300, while
  // one just above it is taken unchanged.
  for (bool honoured : {true, false}) {
    SendUserResize(&form, 500, 200, honoured);
    EXPECT_EQ(form.Width(), 624) << honoured;
    EXPECT_EQ(form.Height(), 300) << honoured;
    SendUserResize(&form, 700, 301, honoured);
    EXPECT_EQ(form.Width(), 700) << honoured;
    EXPECT_EQ(form.Height(), 301) << honoured;
  }
  // The smallest window still shows the whole tool bar and the preview.
  SendUserResize(&form, 1, 1);
  EXPECT_GT(form.Preview->ClientHeight(), 0);
  EXPECT_TRUE(GrabToPng(&form, "preview-smallest.png"));
  form.Hide();
}

TEST_F(PreviewDialog, ZoomBoxStepsAndPageIndicator)
{
  TFmMPrinterPreviewDlg form(nullptr, &P);
  EXPECT_EQ(form.PanPage->Caption(), "1");  // no document
  P.SetScrollDiv(2);
  form.PreparePreview(false);
  // The preview's line step follows the printer's scroll division set just above.
  EXPECT_EQ(form.Preview->VertScrollBar()->LineDiv(), 2);
  form.Show();
  const int pages = P.GraphicDoc()->GetPageCount();
  ASSERT_EQ(pages, 3);
  form.Preview->SetZoom(50);
  EXPECT_EQ(form.CbZoom->GetText(), "50");
  form.Preview->SetVertPosition(0);
  EXPECT_EQ(form.PanPage->Caption(), "1 / 3");
  // Scrolling to one and a half times this distance puts the view across the second and third
  // pages, shown as "2..3 / 3".
  const int sh = form.Preview->PageHeightPx() + 5 * form.Preview->DistancePx();
  form.Preview->SetVertPosition(sh + sh / 2);
  EXPECT_EQ(form.PanPage->Caption(), "2..3 / 3");
  struct TCase {
    int From;
    bool In;
    int Want;
  } steps[] = {{110, true, 125}, {110, false, 100}, {500, true, 500}, {10, false, 10}};
  for (const auto &s : steps) {
    form.Preview->SetZoom(s.From);
    form.PreviewSetNextZoom(form.Preview, s.In);
    EXPECT_EQ(form.Preview->Zoom(), s.Want) << s.From;
  }
  form.CbZoom->SetText("");
  std::vector<int> seen;
  // "1" is raised to 10, and a trailing percent sign is accepted, so "150%" gives 150.
  for (const std::string typed : {"1", "15", "150", "150%"}) {
    form.CbZoom->SetText(typed);
    form.CbZoomChange(form.CbZoom);
    seen.push_back(form.Preview->Zoom());
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 15, 150, 150}));
  seen.clear();
  // "2" and "2000" leave the zoom unchanged; over both loops exactly one beep is heard.
  for (const std::string typed : {"2", "20", "200", "2000"}) {
    form.CbZoom->SetText(typed);
    form.CbZoomChange(form.CbZoom);
    seen.push_back(form.Preview->Zoom());
  }
  EXPECT_EQ(seen, (std::vector<int>{150, 20, 200, 200}));
  EXPECT_EQ(Beeps, 1);
  form.CbZoom->SetText("abc");
  // Leaving the box with text that is not a number puts the current zoom back into it.
  form.CbZoomExit(form.CbZoom);
  EXPECT_EQ(form.CbZoom->GetText(), "200");
}

// The tool buttons draw pictures, each its own, where a text could only
// stand in for one ("Eks", "Wyd", "Kon"): in colour or black on the face,
// inside the button, and no two alike.
TEST_F(PreviewDialog, ToolButtonsDrawTheirPictures)
{
  TFmMPrinterPreviewDlg form(nullptr, &P);
  form.SetBounds(0, 0, 700, 400);
  form.Show();
  Application->ProcessMessages();
  TBitmap bar;
  GrabToBitmap(form.PanTools, &bar);
  EXPECT_TRUE(GrabToPng(form.PanTools, "preview_tool_buttons.png"));
  // The face colour is sampled just inside the first button; every pixel that differs from it
  // counts as ink.
  const TColor face = bar.Canvas()->Pixels(form.SbFirstPage->Left() + 1, form.SbFirstPage->Top() + 1);
  std::set<std::string> pictures;
  for (TSpeedButton *b : {form.SbFirstPage, form.SbPreviousPage, form.SbNextPage, form.SbLastPage, form.SbPageSize,
                          form.SbPageWidth, form.SbExport, form.SbPrint, form.SbConfig, form.SbExit}) {
    EXPECT_EQ(b->Caption(), "") << b->Name();
    std::string picture;
    int ink = 0;
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) {
        const TColor c = bar.Canvas()->Pixels(b->Left() + x, b->Top() + y);
        const bool drawn = c != face;
        ink += drawn;
        picture += drawn ? '#' : '.';
      }
    // At least 12 ink pixels, at most half the button's area, and a pattern no other button has
    // drawn.
    EXPECT_GE(ink, 12) << b->Name() << ": no picture";
    EXPECT_LE(ink, b->Width() * b->Height() / 2) << b->Name();
    EXPECT_TRUE(pictures.insert(picture).second) << b->Name() << " draws another button's picture";
  }
}

TEST_F(PreviewDialog, CommandKeysActOnlyWhileThePreviewHasTheFocus)
{
  int asked = 0;
  P.OnPageRange = [&](TMPrinter *, bool &ok, int &, int &, int, bool) {
    ++asked;
    ok = false;  // a cancelled range ends the print silently
  };
  hlvtest::AnswerModal([&](TCustomForm *f) {
    auto *d = hlvtest::WindowAs<TFmMPrinterPreviewDlg>(f);
    EXPECT_EQ(d->WindowState(), wsMaximized);
    d->SetActiveControl(d->CbZoom);
    // F4 in the zoom box stays with the combo: no print starts and no page range is asked.
    SendKey(d->CbZoom, VK_F4);
    EXPECT_EQ(asked, 0);
    // Escape in the zoom box only hands the focus back to the preview; the window stays open.
    SendKey(d->CbZoom, VK_ESCAPE);
    EXPECT_EQ(d->ActiveControl(), d->Preview);
    EXPECT_EQ(d->ModalResult(), 0);
    // F4 in the preview starts a print, which asks for the page range once.
    SendKey(d->Preview, VK_F4);
    EXPECT_EQ(asked, 1);
    d->SetWindowState(wsNormal);
    d->SetBounds(0, 0, 700, 560);
    d->SbPageSizeClick(d);
    GrabToPng(d, "preview_window.png");
    // Escape in the preview closes the window.
    SendKey(d->Preview, VK_ESCAPE);
    return d->ModalResult();
  });
  P.ModalPreview();
  EXPECT_TRUE(Application->ModalAnswers.empty());
  // Closing stores the normal placement: width 700 and Maximized 0.
  EXPECT_EQ(Stored("Width"), 700);
  EXPECT_EQ(Stored("Maximized"), 0);
  bool replaced = false;
  // With OnPreview set, ModalPreview calls it instead of showing the window; no modal answer is
  // queued, so replaced is the only trace.
  P.OnPreview = [&](TObject *) { replaced = true; };
  P.ModalPreview();
  EXPECT_TRUE(replaced);
}

} // namespace
