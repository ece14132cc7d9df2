/*
 * Tests the band designer TFmMPrintBandEditor and its free helpers: status number formatting, the
 * zoom list lookup, the index chosen after a deletion, and placement from DesignerSettingsKey.
 * Window tests cover item kinds and their remembered selections, property grid editing, new,
 * deleted and reordered items, status panels, both previews with mouse selection and cursor
 * position, the zoom box, the design-time link, a failing timer refresh, and a test print. The
 * last test designs a band, saves it to a project file, reads it back and previews it. The
 * Designer fixture isolates the registry like the other print tests: Cell reads a property grid
 * cell, and Accept feeds text into the value column as if typed.
 */
#include "library/print/Mpdesign.h"

#include <gtest/gtest.h>

#include "PrintTestUtil.h"
#include "library/core/Qelerrdlg.h"
#include "library/print/Mprinter.h"
#include "library/print/Mprnproj.h"
#include "platform/registry/Registry.h"
#include "library/print/Mpdsprev.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/ColorDlgs.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

TEST(DesignerArithmetic, StatusNumbersZoomListAndDeletion)
{
  // Graphic mode pads to four digits and text mode to three, so 56 becomes 0056 and 5 becomes 005;
  // longer numbers such as 12345 are not cut.
  EXPECT_EQ("pole " + DesignerPair(1234, 56, false), "pole 1234 X 0056");
  EXPECT_EQ("pole " + DesignerPair(80, 5, true), "pole 080 X 005");
  EXPECT_EQ(DesignerNumber(12345, false), "12345");
  EXPECT_EQ(DesignerNumber(1000, true), "1000");
  EXPECT_EQ("(" + DesignerNumber(12, false) + "," + DesignerNumber(3, false) + ")", "(0012,0003)");
  EXPECT_EQ("(" + DesignerNumber(7, true) + "," + DesignerNumber(0, true) + ")", "(007,000)");

  struct Case {
    bool Text;
    int Current;
    int Index;  // -1: nothing selected
  };
  // The index found is that of the largest list item not above the current value, or -1 below the
  // first: text 11 gives item 6 ("10"), and graphic 101 gives 10, as 100 does, while 5000 gives
  // 19, the last.
  const Case cases[] = {
      {true, 3, -1}, {true, 4, 0},    {true, 11, 6},    {true, 12, 7},    {true, 99, 10},
      {false, 8, -1}, {false, 10, 0}, {false, 99, 9},   {false, 100, 10}, {false, 101, 10},
      {false, 800, 19}, {false, 5000, 19},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Current));
    EXPECT_EQ(DesignerZoomIndex(DesignerZoomItems(c.Text), c.Current), c.Index);
  }
  EXPECT_EQ(DesignerZoomItems(true)[6], "10");

  // Given the deleted index and the count before deletion, the result names the item that takes
  // the selection: the next one, the one before for the last, and -1 when the only item goes.
  EXPECT_EQ(DesignerIndexAfterDelete(0, 3), 1);
  EXPECT_EQ(DesignerIndexAfterDelete(1, 3), 2);
  EXPECT_EQ(DesignerIndexAfterDelete(2, 3), 1);
  EXPECT_EQ(DesignerIndexAfterDelete(0, 1), -1);
}

class Designer : public ::testing::Test
{
protected:
  hlvtest::TempDir Dir;
  void SetUp() override { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/registry").c_str(), 1); }
  void TearDown() override { unsetenv("HLV_REGISTRY_USER"); }
  void Store(std::initializer_list<std::pair<const char *, int>> values)
  {
    TRegistry reg(KEY_ALL_ACCESS);
    ASSERT_TRUE(reg.OpenKey(DesignerSettingsKey, true));
    for (auto [n, v] : values) reg.WriteInteger(n, v);
  }
  int Stored(const char *name)
  {
    TRegistry reg(KEY_READ);
    // -12345 marks a value that was never stored.
    int v = -12345;
    if (reg.OpenKeyReadOnly(DesignerSettingsKey)) reg.TryReadInteger(name, v);
    return v;
  }
  std::string Cell(TFmMPrintBandEditor &w, int col, int row)
  {
    std::string t;
    w.GrPropertiesGetText(nullptr, col, row, t);
    return t;
  }
  void Accept(TFmMPrintBandEditor &w, int row, const std::string &text)
  {
    // Text goes into column 1, the value column, of the given property row.
    w.GrProperties->OnAcceptText(w.GrProperties, 1, row, text, -1);
  }
};

TEST_F(Designer, SettingsClampToTheScreenAndNeedAllFourBounds)
{
  const int sw = Screen->Width(), sh = Screen->Height();
  // Nothing stored: centred, graphic page, split at its minimum.
  TDesignerPlacement p = DesignerRestorePlacement(600, 450, 100, sw, sh, 12, 19);
  EXPECT_EQ(p.Left, (sw - 600) / 2);
  EXPECT_EQ(p.Top, (sh - 450) / 2);
  EXPECT_EQ(p.Split, 185);
  EXPECT_FALSE(p.TextMode);
  // Too wide: as wide as the screen at left 0.
  Store({{"Left", 300}, {"Top", 10}, {"Width", sw + 500}, {"Height", 400}, {"TextMode", 7}, {"Split", 190}});
  p = DesignerRestorePlacement(600, 450, 185, sw, sh, 12, 19);
  EXPECT_EQ(p.Left, 0);
  EXPECT_EQ(p.Width, sw);
  EXPECT_EQ(p.Top, 10);
  EXPECT_TRUE(p.TextMode);
  // The split leaves room for the splitter, the preview and the status bar.
  EXPECT_EQ(p.Split, 400 - 50 - (12 + 185 + 19));
  {
    TRegistry reg(KEY_ALL_ACCESS);
    ASSERT_TRUE(reg.OpenKey(DesignerSettingsKey, false));
    // Without Top the stored bounds are incomplete, so all four are ignored and the window is
    // centred again.
    reg.DeleteValue("Top");
    reg.WriteString("Maximized", "1");  // not an integer: ignored
  }
  p = DesignerRestorePlacement(600, 450, 185, sw, sh, 12, 19);
  EXPECT_EQ(p.Left, (sw - 600) / 2);
  EXPECT_EQ(p.Top, (sh - 450) / 2);
  EXPECT_FALSE(p.Maximized);
}

TEST_F(Designer, NewWindowSelectsTheFirstFieldAndKindsReturnToTheirLastItem)
{
  auto band = MakeBand(2, 2);
  band->SetName("PasNaglowek");
  TMPrintField *f1 = band->Fields()->Add();
  band->Fields()->Add();
  // A band with fields opens on the fields kind with the first field selected.
  TFmMPrintBandEditor w(nullptr, band.get(), nullptr, nullptr);
  EXPECT_EQ(w.Caption(), "Edycja parametrów pasma - PasNaglowek");
  EXPECT_EQ(w.Kind(), mikFields);
  EXPECT_EQ(w.Selected(), f1);
  EXPECT_TRUE(w.SbFields->Down());
  EXPECT_EQ(w.GrItems->Rows(), 2);
  EXPECT_EQ(w.GrProperties->Rows(), 24);  // graphic project, fields
  // Row 12 of the graphic fields grid holds FrameLeft.
  EXPECT_EQ(Cell(w, 0, 12), "FrameLeft");

  // Rows: the first row; then back to fields returns to the field last used,
  // and the property grid to the row last used there.
  w.GrProperties->SetSelRow(4);
  w.SbItemKindClick(w.SbRows);
  // Each kind remembers its own item and grid row, so switching back restores them.
  EXPECT_EQ(w.Selected(), band->Rows()->GetRows(0));
  EXPECT_EQ(w.GrProperties->Rows(), 3);
  w.SelectItem(band->Rows()->GetRows(1));
  w.SbItemKindClick(w.SbFields);
  EXPECT_EQ(w.Selected(), f1);
  EXPECT_EQ(w.GrProperties->SelRow(), 4);
  w.SbItemKindClick(w.SbRows);
  EXPECT_EQ(w.Selected(), band->Rows()->GetRows(1));

  // Switching the project keeps the row position: AutoBreak in both.
  w.SbItemKindClick(w.SbFields);
  EXPECT_EQ(Cell(w, 0, w.GrProperties->SelRow()), "AutoBreak");
  bool allow = true;
  // PgCtrlChanging is called before the page switch and PgCtrlChange after, as the page control
  // would.
  w.PgCtrlChanging(w.PgCtrl, allow);
  w.PgCtrl->SetActivePage(w.TsText);
  w.PgCtrlChange(w.PgCtrl);
  // The text project's field grid is shorter, 16 rows against 24, yet the selected row still shows
  // AutoBreak.
  EXPECT_EQ(w.GrProperties->Rows(), 16);
  EXPECT_EQ(Cell(w, 0, w.GrProperties->SelRow()), "AutoBreak");
  // In the text project the zoom box becomes a font size box with 11 sizes.
  EXPECT_EQ(w.LblZoom->Caption(), "C&zcionka:");
  EXPECT_EQ(w.CbZoom->Items()->Count(), 11);
}

TEST_F(Designer, PropertyGridAcceptsThroughTheCatalogueAndKeepsTheCursorOnTheRow)
{
  auto band = MakeBand(2, 1);
  TMPrintField *f = band->Fields()->Add();
  TFmMPrintBandEditor w(nullptr, band.get(), nullptr, nullptr);
  // Surrounding spaces are trimmed, and the items grid shows the new name.
  Accept(w, 0, " Kwota ");
  EXPECT_EQ(f->Name(), "Kwota");
  std::string item;
  w.GrItemsGetText(nullptr, 0, 0, item);
  EXPECT_EQ(item, "Kwota");
  // "YES!" is read as true.
  Accept(w, 4, "YES!");  // AutoBreak
  EXPECT_TRUE(f->AutoBreak());
  // Column names match regardless of case, and the cell shows the stored name.
  Accept(w, 6, "column2");  // ColBegin
  EXPECT_EQ(Cell(w, 1, 6), "Column2");
  // Text for the names column is ignored.
  w.GrProperties->OnAcceptText(w.GrProperties, 0, 0, "Other", -1);
  EXPECT_EQ(f->Name(), "Kwota");

  TMEditStyle style = mesEdit;
  bool allowEdit = true;
  // The names column is static and cannot be edited.
  w.GrPropertiesGetEditStyle(nullptr, 0, 0, style, allowEdit);
  EXPECT_EQ(style, mesStatic);
  EXPECT_FALSE(allowEdit);
  w.GrPropertiesGetEditStyle(nullptr, 1, 20, style, allowEdit);  // PPI
  EXPECT_EQ(style, mesUpDown);
  bool down = true;
  w.GrPropertiesButtonClick(nullptr, 1, 20, down);
  EXPECT_FALSE(down);
  EXPECT_EQ(f->PPI(), 149);  // 150 less one

  // A move to the next cell after an accept stays on the row, never on the
  // names column.
  int col = 1, row = 4, left = 0, top = 0;
  bool ed = false, handled = false;
  w.GrPropertiesNavigation(nullptr, static_cast<TMGridNavigation>(29), col, row, left, top, ed, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 1);
  col = 0;
  // With no navigation, a cursor on the names column is moved to the value column.
  w.GrPropertiesNavigation(nullptr, mgnNone, col, row, left, top, ed, handled);
  EXPECT_EQ(col, 1);

  // The colour button asks the colour dialog with the sixteen grey ramps.
  Application->DialogAnswers.push_back([](TCommonDialog *d) {
    auto *c = hlvtest::WindowAs<TColorDialog>(d);
    EXPECT_EQ(c->CustomColors()->Count(), 16);
    EXPECT_EQ(c->CustomColors()->Get(2), "ColorC=203040");
    EXPECT_EQ(c->Options, static_cast<TColorDialogOptions>(cdPreventFullOpen));
    c->SetColor(RGB(1, 2, 3));
    return true;
  });
  w.GrPropertiesButtonClick(nullptr, 1, 16, down);  // FrameColor
  EXPECT_EQ(f->FrameColor(), RGB(1, 2, 3));
  // A declined colour dialog leaves the background colour unchanged.
  Application->DialogAnswers.push_back([](TCommonDialog *) { return false; });
  w.GrPropertiesButtonClick(nullptr, 1, 18, down);  // BackgroundColor, cancelled
  EXPECT_NE(f->BackgroundColor(), RGB(1, 2, 3));
  // Both queued dialog answers were used, so each colour button opened the dialog once.
  EXPECT_TRUE(Application->DialogAnswers.empty());
}

TEST_F(Designer, NewItemsDeletionAndOrder)
{
  auto band = MakeBand(1, 1);
  TMPrintField *f1 = band->Fields()->Add();
  f1->SetFrame(0, 1);
  f1->SetPPI(150);
  TFmMPrintBandEditor w(nullptr, band.get(), nullptr, nullptr);

  // A new field copies the selected field and shows its own name.
  w.SbNewClick(w.SbNew);
  ASSERT_EQ(band->Fields()->Count(), 2);
  TMPrintField *f2 = band->Fields()->GetFields(1);
  EXPECT_EQ(w.Selected(), f2);
  EXPECT_EQ(f2->Name(), "Field2");
  // The frame and PPI are copied from the selected f1, and the new field's single line is its own
  // name.
  EXPECT_EQ(f2->GetFrame(0), 1);
  EXPECT_EQ(f2->PPI(), 150);
  ASSERT_EQ(f2->GetLines()->Count(), 1);
  EXPECT_EQ(f2->GetLines()->Get(0), "Field2");
  // A new row copies nothing.
  band->Rows()->GetRows(0)->SetHeight(333);
  w.SbItemKindClick(w.SbRows);
  w.SbNewClick(w.SbNew);
  // The new row takes the default height of 100, not the 333 of the selected row.
  EXPECT_EQ(band->Rows()->GetRows(1)->Height(), 100);
  EXPECT_EQ(w.Selected(), band->Rows()->GetRows(1));

  // Up on the first and down on the last change nothing.
  w.SbDownClick(w.SbDown);
  // The new row is last, so Down changes nothing; Up moves it to the top, and a second Up changes
  // nothing.
  EXPECT_EQ(band->Rows()->GetRows(1)->Name(), "Row2");
  w.SbUpClick(w.SbUp);
  EXPECT_EQ(band->Rows()->GetRows(0)->Name(), "Row2");
  w.SbUpClick(w.SbUp);
  EXPECT_EQ(band->Rows()->GetRows(0)->Name(), "Row2");

  // Declining keeps the item; the last item's deletion selects the one before.
  w.SbItemKindClick(w.SbFields);
  w.SelectItem(f2);
  // IDNO answers the confirmation box, so nothing is deleted.
  Application->MessageBoxAnswers.push_back(IDNO);
  w.SbDelClick(w.SbDel);
  EXPECT_EQ(band->Fields()->Count(), 2);
  Application->MessageBoxAnswers.push_back(IDYES);
  // Deleting the last field selects the one before it, f1.
  w.SbDelClick(w.SbDel);
  EXPECT_EQ(band->Fields()->Count(), 1);
  EXPECT_EQ(w.Selected(), f1);
  ASSERT_FALSE(Application->MessageBoxes.empty());
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Potwierdź usunięcie");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Usuwanie obiektu");
  Application->MessageBoxAnswers.push_back(IDYES);
  // Deleting the only field leaves nothing selected and an empty property grid.
  w.SbDelClick(w.SbDel);
  EXPECT_EQ(w.Selected(), nullptr);
  EXPECT_EQ(w.GrProperties->Rows(), 0);
}

TEST_F(Designer, StatusPanelsAndCondensedBox)
{
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetWidth(1234);
  band->Rows()->GetRows(0)->SetHeight(56);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  TFmMPrintBandEditor w(nullptr, band.get(), nullptr, nullptr);
  EXPECT_EQ(w.Splitter->Align(), alTop);
  EXPECT_EQ(w.Splitter->Height(), 12);
  // The 12-pixel splitter sits directly under the control panel, the value
  // DesignerRestorePlacement is given.
  EXPECT_EQ(w.Splitter->Top(), w.PanCtrls->Height());
  w.UpdateSizePanels();
  EXPECT_EQ(w.StatusBar->Panels()->Items(1)->Text().substr(0, 5), "pole ");
  // Panel 3 shows the whole band's size through DesignerPair in graphic form.
  EXPECT_EQ(w.StatusBar->Panels()->Items(3)->Text(), "całe pasmo 1234 X 0056");
  w.SbItemKindClick(w.SbStyles);
  w.UpdateSizePanels();
  // Styles have no size: panel 1 shows only the kind and panel 2 is empty.
  EXPECT_EQ(w.StatusBar->Panels()->Items(1)->Text(), "styl");
  EXPECT_EQ(w.StatusBar->Panels()->Items(2)->Text(), "");
  w.SbItemKindClick(w.SbRows);
  w.UpdateSizePanels();
  EXPECT_EQ(w.StatusBar->Panels()->Items(1)->Text(), "wiersz 1234 X 0056");

  EXPECT_FALSE(w.CbCondensed->Checked());
  w.CbCondensed->SetChecked(true);
  // The checkbox writes straight to the band.
  EXPECT_TRUE(band->TextCondensed());
}

TEST_F(Designer, PreviewsSizeToTheBandAndClicksCycleThroughOverlappingFields)
{
  auto band = MakeBand(2, 1);
  band->Columns()->GetColumns(0)->SetWidth(1000);
  band->Columns()->GetColumns(1)->SetWidth(1100);
  band->Columns()->GetColumns(0)->SetTextWidth(30);
  band->Columns()->GetColumns(1)->SetTextWidth(50);
  band->Rows()->GetRows(0)->SetHeight(254);
  TMPrintField *a = band->Fields()->Add(), *b = band->Fields()->Add();
  for (TMPrintField *f : {a, b}) {
    f->SetColBegin(band->Columns()->GetColumns(1));  // begin right of end
    f->SetColEnd(band->Columns()->GetColumns(0));
    f->SetRowBegin(band->Rows()->GetRows(0));
  }
  TFmMPrintBandEditor w(nullptr, band.get(), nullptr, nullptr);
  TMPrintBandGraphPreview *g = w.GraphPreview();
  g->UpdateSize(false);
  EXPECT_EQ(g->Width(), 793);  // 2100 * 96 * 100 / 25400 = 793.7
  // 254 band units map to 96 pixels at 100 %, so 254 units make one inch.
  EXPECT_EQ(g->Height(), 96);
  TMPrintBandTextPreview *t = w.TextPreview();
  t->UpdateSize(false);
  EXPECT_EQ(t->Width(), 80 * t->CellWidth() * 9 / 8);

  // The highlight of a field spans both its columns whatever their order.
  TRect r;
  TColor color;
  ASSERT_TRUE(g->GetItemRect(r, a, color));
  // The rectangle covers both columns, 0..2100, although the field begins in the right column.
  EXPECT_EQ(r, TRect(0, 0, 2100, 254));
  EXPECT_EQ(color, static_cast<TColor>(0x00FFFF));
  // A style has no rectangle, and the colour is set to white.
  EXPECT_FALSE(g->GetItemRect(r, band->Styles()->GetStyles(0), color));
  EXPECT_EQ(color, clWhite);

  int beeps = 0;
  OnBeep = [&] { ++beeps; };
  EXPECT_EQ(w.Selected(), a);
  // The click hits both a and b, so the selection moves from a to b; a click where only a is found
  // selects a again.
  g->MouseDown(mbLeft, TShiftState(), 10, 10);
  EXPECT_EQ(w.Selected(), b);
  g->MouseDown(mbLeft, TShiftState(), 500, 10);
  EXPECT_EQ(w.Selected(), a);
  // Right clicks and Ctrl clicks leave the selection as it was, with no beep.
  g->MouseDown(mbRight, TShiftState(), 10, 10);
  TShiftState ctrl;
  ctrl.Bits = ssCtrl;
  g->MouseDown(mbLeft, ctrl, 10, 10);
  EXPECT_EQ(w.Selected(), a);
  EXPECT_EQ(beeps, 0);
  // Columns kind: a click picks the column; styles: nothing, with a beep.
  w.SbItemKindClick(w.SbColumns);
  // At 500 pixels the click lies past the first column's 1000 units, so column 2 is picked.
  g->MouseDown(mbLeft, TShiftState(), 500, 10);
  EXPECT_EQ(w.Selected(), band->Columns()->GetColumns(1));
  w.SbItemKindClick(w.SbStyles);
  // Styles cannot be picked on the preview, so the click beeps.
  g->MouseDown(mbLeft, TShiftState(), 500, 10);
  EXPECT_EQ(beeps, 1);
  OnBeep = nullptr;

  // The cursor panel in band units, after a mouse move and on every timer
  // tick, only while the pointer is inside the scroll box's client area.
  auto cursorPanel = [&] { return w.StatusBar->Panels()->Items(0)->Text(); };
  PlaceCursorOver(g, 5, 1);
  g->MouseMove(TShiftState(), 5, 1);
  // Five pixels at 254 units per 96 pixels is 13.2 units, shown as 0013, and one pixel is 2.6,
  // shown as 0002.
  EXPECT_EQ(cursorPanel(), "(0013,0002)");
  PlaceCursorOver(g, 5000, 1);
  g->MouseMove(TShiftState(), 5000, 1);
  EXPECT_EQ(cursorPanel(), "");
  w.Show();
  TScrollBox *box = w.SBGraph;
  // Preconditions for the cases below: the preview is wider than the box but shorter than it.
  ASSERT_LT(box->ClientWidth(), g->Width());  // the preview reaches past the box
  ASSERT_GT(box->ClientHeight(), g->Height());
  ASSERT_EQ(g->Left(), 0);
  const int right = box->ClientWidth() - 1;
  int bandX = right, bandY = 0;
  g->ClientToBand(bandX, bandY);
  ASSERT_GT(bandX, 0);
  // The expected text at the right edge comes from ClientToBand, so it holds for any box width.
  const std::string atRight = "(" + DesignerNumber(bandX, false) + ",0000)";
  struct Case {
    int X, Y;
    const char *Panel;
  };
  // 10,2 gives 26.4 and 5.3 units; x at ClientWidth or -1 lies outside the box, and y 96 lies
  // below the 96-pixel preview, so those panels stay empty.
  const Case cases[] = {
      {10, 2, "(0026,0005)"},
      {right, 0, atRight.c_str()},
      {box->ClientWidth(), 0, ""},
      {-1, 0, ""},
      {0, 95, "(0000,0251)"},
      {0, 96, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    PlaceCursorOver(g, c.X, c.Y);
    // The timer reads the pointer itself, so the panel updates without a mouse move.
    w.TimerTimer(w.Timer);
    EXPECT_EQ(cursorPanel(), c.Panel);
  }
  w.Hide();
}

TEST_F(Designer, ZoomBoxShowsTheLowerItemAndAppliesOnlyListValues)
{
  auto band = MakeBand(2, 1);
  TFmMPrintBandEditor w(nullptr, band.get(), nullptr, nullptr);
  w.Show();
  // Graphic project: 8 % lies below the list.
  w.GraphPreview()->Zoom = 8;
  w.UpdateZoomList();
  // 8 lies below the first item, so the box selects nothing.
  EXPECT_EQ(w.CbZoom->ItemIndex(), -1);
  w.SetActiveControl(w.CbZoom);
  w.SetActiveControl(w.GrProperties);  // leaving the box
  // Leaving the box with nothing selected keeps the zoom at 8.
  EXPECT_EQ(w.GraphPreview()->Zoom, 8);
  w.CbZoom->SetItemIndex(w.CbZoom->Items()->IndexOf("200"));
  w.SetActiveControl(w.CbZoom);
  w.CbZoom->OnCloseUp(w.CbZoom);  // back to the grid last focused, which applies
  EXPECT_EQ(w.ActiveControl(), w.GrProperties);
  EXPECT_EQ(w.GraphPreview()->Zoom, 200);
  // At 200 % the preview's width is recomputed at once.
  EXPECT_EQ(w.GraphPreview()->Width(), 200 * 96 * 2 / 254);  // two columns of 100 units at 200 %

  // Text project: 11 points shows 10, and leaving applies it.
  w.PgCtrl->SetActivePage(w.TsText);
  w.PgCtrlChange(w.PgCtrl);
  w.TextPreview()->Font()->SetSize(11);
  w.UpdateZoomList();
  // 11 points shows the lower item, 10.
  EXPECT_EQ(w.CbZoom->GetText(), "10");
  w.SetActiveControl(w.CbZoom);
  w.SetActiveControl(w.GrItems);
  // Leaving the box applies the shown 10.
  EXPECT_EQ(w.TextPreview()->Font()->Size(), 10);
  w.TextPreview()->Font()->SetSize(3);
  w.UpdateZoomList();
  // 3 lies below the list: nothing is selected, and leaving keeps 3.
  EXPECT_EQ(w.CbZoom->ItemIndex(), -1);
  w.SetActiveControl(w.CbZoom);
  w.SetActiveControl(w.GrItems);
  EXPECT_EQ(w.TextPreview()->Font()->Size(), 3);
}

// Counts every Modified call the designer makes.
class CountingLink : public TMPrintDesignerLink
{
public:
  int Count = 0;
  void Modified() override { ++Count; }
};

TEST_F(Designer, DesignTimeLinkHearsEveryChangeAndEscCloses)
{
  auto band = MakeBand(1, 1);
  band->SetName("MPrintBand1");
  band->Fields()->Add();
  CountingLink link;
  hlvtest::AnswerModal([&](TCustomForm *f) {
    auto *w = hlvtest::WindowAs<TFmMPrintBandEditor>(f);
    EXPECT_EQ(w->Caption(), "Edycja parametrów pasma - MPrintBand1");
    const int before = link.Count;
    Accept(*w, 4, "yes");  // AutoBreak
    // An accepted property value notifies the link at least once.
    EXPECT_GT(link.Count, before);
    w->Show();
    w->SetActiveControl(w->GrItems);
    SendKey(w->GrItems, VK_ESCAPE);
    return w->ModalResult();
  });
  ShowPrintBandDesigner(band.get(), nullptr, &link);
  EXPECT_TRUE(Application->ModalAnswers.empty());
  // After closing, the band no longer refers to an editor.
  EXPECT_EQ(band->Editor, nullptr);
  EXPECT_TRUE(band->Fields()->GetFields(0)->AutoBreak());
}

// Measuring fails while armed, as a printer driver may when it goes away.
class TFailingDevice : public TRecordingDevice
{
public:
  bool Fail = false;
  void SelectFont(const TMPrintLogFont &font) override
  {
    if (Fail) throw Exception("Pomiar nieudany");
    TRecordingDevice::SelectFont(font);
  }
};

TEST_F(Designer, FailedTimerRefreshGoesToTheApplicationsHandlerOnceAndTheModalWindowStaysUsable)
{
  InstallExceptionDialog();  // as every program linking the error dialog has it
  std::vector<std::string> errors;
  // Records each exception message; the Reset guard clears the handler at scope exit, even when an
  // assertion fails first.
  Application->OnException = [&](TObject *, const std::exception &e) { errors.push_back(e.what()); };
  struct Reset {
    ~Reset() { Application->OnException = nullptr; }
  } reset;
  auto band = MakeBand(1, 1);
  auto device = std::make_unique<TFailingDevice>();
  TFailingDevice *dev = device.get();
  band->SetMeasureCanvas(std::move(device));
  band->Columns()->GetColumns(0)->SetWidth(800);
  band->Rows()->GetRows(0)->SetHeight(100);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  f->SetStyle(band->Styles()->GetStyles(0));
  f->GetLines()->Add("Tekst");
  hlvtest::AnswerModal([&](TCustomForm *form) {
    auto *w = hlvtest::WindowAs<TFmMPrintBandEditor>(form);
    EXPECT_FALSE(w->IsTextMode());
    w->Show();
    w->SelectItem(f);
    const size_t boxes = Application->MessageBoxes.size();
    // Armed just before the tick, so the refresh throws from SelectFont.
    dev->Fail = true;
    w->TimerTimer(w->Timer);
    // The exception reaches OnException exactly once, adds no message box, and leaves the window
    // shown with its timer still running.
    EXPECT_EQ(errors, std::vector<std::string>{"Pomiar nieudany"});
    EXPECT_EQ(Application->MessageBoxes.size(), boxes);
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(w->Timer->Enabled());
    EXPECT_EQ(w->Selected(), f);  // the band keeps every change made so far
    // Once measuring works again the next tick refreshes as usual, silently.
    dev->Fail = false;
    w->TimerTimer(w->Timer);
    EXPECT_EQ(errors.size(), 1u);
    // A successful refresh fills panel 2 again, and no further error is recorded.
    EXPECT_EQ(w->StatusBar->Panels()->Items(2)->Text().substr(0, 9), "potrzeba ");
    EXPECT_TRUE(w->Visible());
    // and the window still closes the usual way.
    w->SetActiveControl(w->GrItems);
    SendKey(w->GrItems, VK_ESCAPE);
    return w->ModalResult();
  });
  ShowPrintBandDesigner(band.get(), nullptr);
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(band->Editor, nullptr);
  EXPECT_EQ(band->Fields()->Count(), 1);
}

TEST_F(Designer, TestPrintShowsTheBandAndGivesItsSizesBack)
{
  auto band = MakeBand(1, 1);
  band->Columns()->GetColumns(0)->SetWidth(800);
  band->Rows()->GetRows(0)->SetHeight(100);
  TMPrintField *f = band->Fields()->Add();
  f->SetColBegin(band->Columns()->GetColumns(0));
  f->SetRowBegin(band->Rows()->GetRows(0));
  TStringList lines;
  lines.SetText("Pierwsza linia\nDruga linia\nTrzecia linia");
  f->SetLines(&lines);
  // With AdjustRows on, printing may resize the row; the sizes asserted after the cancelled test
  // print are the originals.
  f->SetAdjustRows(true);
  TFmMPrintBandEditor w(nullptr, band.get(), nullptr, nullptr);
  bool shown = false;
  hlvtest::AnswerModal([&](TCustomForm *) {
    shown = true;
    return mrCancel;
  });
  w.SbPrintClick(w.SbPrint);
  EXPECT_TRUE(shown);
  EXPECT_EQ(band->Rows()->GetRows(0)->Height(), 100);
  EXPECT_EQ(band->Columns()->GetColumns(0)->Width(), 800);
}

// A band designed in the window, saved to the project file, read back and
// previewed; pictures of the designer and the preview are written to look at.
TEST_F(Designer, BandDesignedSavedReadBackAndPreviewed)
{
  // Installs this designer so ShowBandEditor opens it.
  InstallPrintBandDesigner();
  const std::string path = Dir.Path() + "/projekt.prn";
  TMPrintProject project;
  project.SetPath(path);
  TMPrintBand *band = project.CreateBand();
  project.SetBandNames(0, "Naglowek");
  band->SetMeasureCanvas(std::make_unique<TRecordingDevice>());

  hlvtest::AnswerModal([&](TCustomForm *f) {
    auto *w = hlvtest::WindowAs<TFmMPrintBandEditor>(f);
    EXPECT_EQ(w->Caption(), "Edycja parametrów pasma - Naglowek");
    // While the window is open, the band's Editor is the window itself.
    EXPECT_EQ(band->Editor, static_cast<TMPrintBandEditorLink *>(w));
    EXPECT_EQ(w->Selected(), nullptr);
    EXPECT_EQ(w->GrProperties->Rows(), 0);
    w->SbItemKindClick(w->SbColumns);
    // After two New clicks the second column is selected, so the name and width of 900 below go to
    // it.
    w->SbNewClick(w->SbNew);
    w->SbNewClick(w->SbNew);
    Accept(*w, 0, "Nazwa");
    Accept(*w, 2, "900");
    w->SbItemKindClick(w->SbRows);
    w->SbNewClick(w->SbNew);
    Accept(*w, 2, "120");
    w->SbItemKindClick(w->SbStyles);
    w->SbNewClick(w->SbNew);
    w->SbItemKindClick(w->SbFields);
    w->SbNewClick(w->SbNew);
    Accept(*w, 0, "Tytul");
    // Rows 5 to 8 take the style, ColBegin, ColEnd and RowBegin; "nazwa" matches the column Nazwa
    // regardless of case, and row 2 takes the alignment.
    Accept(*w, 5, "Style1");
    Accept(*w, 6, "Column1");
    Accept(*w, 7, "nazwa");
    Accept(*w, 8, "Row1");
    Accept(*w, 2, "maCenter");
    w->SetBounds(0, 0, 640, 480);
    w->Show();
    w->TimerTimer(w->Timer);
    Application->ProcessMessages();
    GrabToPng(w, "band_designer_graphic.png");
    w->PgCtrl->SetActivePage(w->TsText);
    w->PgCtrlChange(w->PgCtrl);
    // Text widths in cells, typed in the text project.
    w->SbItemKindClick(w->SbColumns);
    w->SelectItem(band->Columns()->GetColumns(0));
    // In the text project row 2 of a column holds its text width in cells.
    Accept(*w, 2, "12");
    w->SelectItem(band->Columns()->GetColumns(1));
    Accept(*w, 2, "20");
    w->SbItemKindClick(w->SbFields);
    w->TimerTimer(w->Timer);
    Application->ProcessMessages();
    GrabToPng(w, "band_designer_text.png");
    // The exit button closes the window.
    w->SbExit->OnClick(w->SbExit);
    return mrCancel;
  });
  EXPECT_TRUE(project.ShowBandEditor(band));
  EXPECT_TRUE(Application->ModalAnswers.empty());
  EXPECT_EQ(band->Editor, nullptr);
  // The window closed in the text project at width 640, and both were stored.
  EXPECT_EQ(Stored("TextMode"), 1);
  EXPECT_EQ(Stored("Width"), 640);
  project.WriteBand(band, "Naglowek");

  TMPrintProject reread;
  reread.SetPath(path);
  TMPrintBand back(nullptr);
  back.SetMeasureCanvas(std::make_unique<TRecordingDevice>());
  ASSERT_TRUE(reread.ReadBand(&back, "Naglowek", true));
  ASSERT_EQ(back.Fields()->Count(), 1);
  TMPrintField *f = back.Fields()->GetFields(0);
  EXPECT_EQ(f->Name(), "Tytul");
  EXPECT_EQ(f->ColEnd()->Name(), "Nazwa");
  EXPECT_EQ(f->ColEnd()->Width(), 900);
  // The graphic width set in one project and the text width set in the other both survive the
  // file.
  EXPECT_EQ(f->ColEnd()->TextWidth(), 20);
  EXPECT_EQ(f->RowBegin()->Height(), 120);
  EXPECT_EQ(f->AlignmentH(), maCenter);
  // The line still holds the name the field was created with, not the later name Tytul.
  EXPECT_EQ(f->GetLines()->Get(0), "Field1");

  TMPrinter printer(nullptr);
  printer.OnBuildDoc = [&](TMPrinter *, TMPrintDocument *doc) {
    // Three records of the band read back make up the previewed document.
    doc->AddRecordsInOneColumnEx(3, &back, maCenter, nullptr, 0, "", nullptr, nullptr, false, 0);
  };
  bool previewed = false;
  hlvtest::AnswerModal([&](TCustomForm *d) {
    previewed = true;
    d->SetWindowState(wsNormal);
    d->SetBounds(0, 0, 700, 500);
    GrabToPng(d, "band_designer_preview.png");
    return mrCancel;
  });
  printer.ModalPreview();
  EXPECT_TRUE(previewed);
}

}  // namespace
