// The tool panel: its grid geometry, hit test, selection and keys, button
// moves, click counting on a fake clock, activation and the highlight's
// colour rule.
#include "library/controls/Mtoolpan.h"

#include <gtest/gtest.h>

#include "library/controls/Mctrlerr.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

// Fixture: a 300 x 300 panel whose tick counter reads Tick and whose sleep does nothing, so click
// timing is set by the test. Each OnButtonAction is logged as name/index, with "/double" added
// when ssDouble is in the shift state. OnPanelClick calls are counted.
struct Panel : ::testing::Test {
  TForm Form{nullptr};
  TMToolPanel *P = nullptr;
  uint32_t Tick = 10000;
  std::vector<std::string> Actions;
  int PanelClicks = 0;
  void SetUp() override
  {
    SetTickCountFunction([this] { return Tick; });
    SetSleepFunction([](uint32_t) {});
    Application->OnException = nullptr;
    Form.SetBounds(0, 0, 500, 400);
    P = new TMToolPanel(&Form);
    P->SetParent(&Form);
    P->SetBounds(0, 0, 300, 300);
    P->OnButtonAction = [this](TObject *, TMToolPanelButton *b, int i, TShiftState s) {
      Actions.push_back(b->Name() + "/" + std::to_string(i) + (s.Contains(ssDouble) ? "/double" : ""));
    };
    P->OnPanelClick = [this](TObject *, TMouseButton, TShiftState, int, int) { ++PanelClicks; };
    Form.Show();
    Application->ProcessMessages();
  }
  // Removes the tick and sleep hooks that SetUp put in.
  void TearDown() override
  {
    SetTickCountFunction(nullptr);
    SetSleepFunction(nullptr);
  }
  // Adds n buttons named B0 to Bn-1.
  void Fill(int n)
  {
    for (int i = 0; i < n; ++i) P->Buttons()->Add()->SetName("B" + std::to_string(i));
  }
  TPoint Mid(int i)
  {
    TRect r;
    P->GetButtonClientRect(r, i);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Presses and releases at button i's centre 10 ticks apart, then moves the clock on by advance.
  // That sets the gap before the next click.
  void Click(int i, int advance = 100)
  {
    const TPoint m = Mid(i);
    P->MouseDown(mbLeft, TShiftState(ssLeft), m.X, m.Y);
    Tick += 10;
    P->MouseUp(mbLeft, TShiftState(), m.X, m.Y);
    Tick += advance;
  }
};

TEST_F(Panel, GridGeometryFromTheDefaults)
{
  Fill(10);
  EXPECT_EQ(P->GetMaxButtonsInRow(), 4);  // (300 - 8) div 72
  // Ten buttons at four per row make 3 rows: 4, 4 and 2, with none in a fourth row. The total
  // height is 3 x 72 + 8 = 224, or the client height if that is larger.
  EXPECT_EQ(P->GetRows(), 3);
  EXPECT_EQ(P->GetTotalHeight(), std::max(224, P->ClientHeight()));
  EXPECT_EQ(P->GetButtonsInRow(0), 4);
  EXPECT_EQ(P->GetButtonsInRow(2), 2);
  EXPECT_EQ(P->GetButtonsInRow(3), 0);
  // The 32-pixel icon is centred in the 64-pixel button, (64 - 32) / 2 = 16, and starts 3 pixels
  // down. The caption takes the 3..61 band beneath it.
  EXPECT_EQ(P->GetCorrectIconRect(), TRect(16, 3, 48, 35));
  EXPECT_EQ(P->GetCorrectTextRect(), TRect(3, 39, 61, 61));
  // The icon width has a floor of 4. A button narrower than the icon shrinks the icon rectangle to
  // 14 across.
  P->SetIconWidth(2);
  EXPECT_EQ(P->IconWidth(), 4);
  P->SetIconWidth(32);
  P->SetBtnWidth(20);
  EXPECT_EQ(P->GetCorrectIconRect().Width(), 14);
}

TEST_F(Panel, ANarrowPanelHoldsOneButtonARowAndScrollsSideways)
{
  Fill(1);
  P->SetBounds(0, 0, 60, 200);
  EXPECT_EQ(P->GetMaxButtonsInRow(), 1);
  // Even a 60-wide panel keeps one column. The 8 + 64 + 8 = 80 pixels overflow by 20, which
  // becomes the horizontal scroll range.
  EXPECT_EQ(P->GetTotalWidth(), 80);
  EXPECT_EQ(P->HorzScrollBar()->CalcRange(), 20);
}

TEST_F(Panel, HitsOnlyButtonsNeverTheGaps)
{
  Fill(6);
  EXPECT_EQ(P->TestButtonHit(Mid(5).X, Mid(5).Y), 5);
  // Buttons begin 8 pixels in from the edge. The 8-pixel margin and the gaps between buttons and
  // rows hit nothing, and neither does an empty slot below the last row.
  EXPECT_EQ(P->TestButtonHit(8, 8), 0);  // a button's top-left corner
  EXPECT_EQ(P->TestButtonHit(4, 30), -1);
  EXPECT_EQ(P->TestButtonHit(75, 30), -1);  // between two buttons
  EXPECT_EQ(P->TestButtonHit(Mid(0).X, 74), -1);  // between two rows
  EXPECT_EQ(P->TestButtonHit(Mid(3).X, Mid(3).Y + 72), -1);  // past the last button
}

TEST_F(Panel, SelectionIsKeptWithinTheButtons)
{
  Fill(5);
  // The selection is held to -1..Count-1. Deleting the selected last button moves it to the new
  // last button, and clearing the list sets it to -1.
  P->SetSelBtn(99);
  EXPECT_EQ(P->SelBtn(), 4);
  P->SetSelBtn(-5);
  EXPECT_EQ(P->SelBtn(), -1);
  P->SetSelBtn(4);
  P->Buttons()->Delete(4);
  EXPECT_EQ(P->SelBtn(), 3);
  P->Buttons()->Clear();
  EXPECT_EQ(P->SelBtn(), -1);
}

TEST_F(Panel, ArrowKeysSelectAndShiftArrowsMoveTheButton)
{
  Fill(6);  // rows of 4 and 2
  WORD k = VK_RIGHT;
  // With no selection, an arrow key selects button 0. Shift with an arrow moves the selected
  // button, calling OnBtnPlacement only when a move happens.
  P->KeyDown(k, TShiftState());
  EXPECT_EQ(P->SelBtn(), 0);  // no selection: the first button
  std::vector<int> placed;
  P->OnBtnPlacement = [&](TObject *, TMToolPanelButton *, int i) { placed.push_back(i); };
  k = VK_LEFT;
  P->KeyDown(k, TShiftState(ssShift));
  EXPECT_TRUE(placed.empty());  // button 0 cannot go further left
  k = VK_UP;
  P->KeyDown(k, TShiftState());
  EXPECT_EQ(P->SelBtn(), 0);
  P->SetSelBtn(3);
  k = VK_DOWN;
  P->KeyDown(k, TShiftState());
  // Column 3 has no button below it, so Down picks the last button, 5.
  EXPECT_EQ(P->SelBtn(), 5);  // the column below is empty: the last button
  P->SetSelBtn(1);
  k = VK_DOWN;
  // Button 1 moves to the slot below it, index 5, and the selection follows it there.
  P->KeyDown(k, TShiftState(ssShift));
  EXPECT_EQ(placed, std::vector<int>{5});
  EXPECT_EQ(P->Buttons()->GetButtons(5)->Name(), "B1");
  EXPECT_EQ(P->SelBtn(), 5);
  // The bottom row cannot move further down. A move left succeeds, yet the selection index stays
  // 5.
  EXPECT_FALSE(P->MoveButtonDown(true));
  EXPECT_TRUE(P->MoveButtonLeft(true));
  EXPECT_EQ(P->SelBtn(), 5);
}

TEST_F(Panel, ADoubleClickOnTheSelectedButtonActsOnce)
{
  Fill(4);
  // A click on an unselected button only selects it and counts one panel click.
  Click(1, 1000);
  EXPECT_EQ(P->SelBtn(), 1);
  EXPECT_TRUE(Actions.empty());  // a single click only selects
  EXPECT_EQ(PanelClicks, 1);
  // The second quick click on the already selected button completes a double click, which fires
  // one flagged action. A third quick click is not a second double.
  Click(1, 50);
  Click(1, 50);
  EXPECT_EQ(Actions, std::vector<std::string>{"B1/1/double"});
  Click(1, 50);  // the third quick click starts anew
  EXPECT_EQ(Actions.size(), 1u);
  Tick += 1000;
  Click(2, 1000);
  Click(2, 1000);  // too slow
  EXPECT_EQ(Actions.size(), 1u);
}

// Enter does nothing without a selection or on a disabled button. On an enabled one it fires an
// action with no double flag.
TEST_F(Panel, EnterActsOnAnEnabledSelection)
{
  Fill(3);
  WORD k = VK_RETURN;
  P->KeyDown(k, TShiftState());
  EXPECT_TRUE(Actions.empty());
  P->SetSelBtn(2);
  P->Buttons()->GetButtons(2)->SetEnabled(false);
  k = VK_RETURN;
  P->KeyDown(k, TShiftState());
  EXPECT_TRUE(Actions.empty());
  P->Buttons()->GetButtons(2)->SetEnabled(true);
  k = VK_RETURN;
  P->KeyDown(k, TShiftState());
  EXPECT_EQ(Actions, std::vector<std::string>{"B2/2"});
  EXPECT_FALSE(P->SelBtnPressed());
  Application->ProcessMessages();  // the pressed look ends
}

TEST_F(Panel, HighlightBlendsTowardsTheDimmColourOrAwayNearItsEnd)
{
  EXPECT_EQ(TMToolPanel::DistDep(0, 32, 64), 20);
  EXPECT_EQ(TMToolPanel::DistDep(0, 64, 64), -1);
  // The highlight blends a channel toward the dimm colour: 200 + (255 - 200) x 40 / 100 = 222.
  EXPECT_EQ(P->ModifyOneColor(200, 255, 40), 222);
  EXPECT_EQ(P->ModifyOneColor(255, 255, 40), 255);
  P->SetDimmTreshold(100);
  // With threshold 100, 200 lies within 100 of 255 and is pushed away instead: 200 - 22 = 178. A
  // threshold of 500 is held at 100.
  EXPECT_EQ(P->ModifyOneColor(200, 255, 40), 178);
  EXPECT_EQ(P->ModifyOneColor(255, 255, 40), 255);
  P->SetDimmTreshold(500);
  EXPECT_EQ(P->DimmTreshold(), 100);
}

TEST_F(Panel, NamesFollowTheRulesAndTitlesNameUnnamedButtons)
{
  TMToolPanelButton *b = P->Buttons()->Add();
  // An unnamed button takes a name from its title with the accent and the space removed. A title
  // starting with a digit gets an underscore in front.
  b->SetTitle("Zamówienia 2024");
  EXPECT_EQ(b->Name(), "Zamowienia2024");
  TMToolPanelButton *c = P->Buttons()->Add();
  c->SetTitle("1 raport");
  EXPECT_EQ(c->Name(), "_1raport");
  try {
    // A name differing only in case from another button's name throws.
    c->SetName("zamowienia2024");
    ADD_FAILURE();
  } catch (const EMCtrlsError &e) {
    EXPECT_EQ(e.Code, 533);
  }
  EXPECT_THROW(P->ButtonByName("brak"), EMCtrlsError);
  EXPECT_THROW(P->Buttons()->GetButtons(7), EMCtrlsError);
}

TEST_F(Panel, AssigningButtonsCopiesThemAndKeepsTheSelectionInside)
{
  Fill(6);
  P->SetSelBtn(5);
  TMToolPanel other(nullptr);
  other.Buttons()->Add()->SetTitle("Raporty");
  other.Buttons()->Add()->SetTitle("Kasa");
  // The buttons are replaced by copies named from their titles. The old selection, 5, is pulled
  // back to the new last index, 1.
  P->SetButtons(other.Buttons());
  ASSERT_EQ(P->Buttons()->Count(), 2);
  EXPECT_EQ(P->Buttons()->GetButtons(1)->Name(), "Kasa");
  EXPECT_EQ(P->SelBtn(), 1);
}

// Regenerate the picture by running this test; it lands in the working folder.
TEST_F(Panel, PictureOfSelectedLitAndDisabledButtons)
{
  P->SetColor(TColor(0x604020));
  P->SetRoundedEdges(true);
  const char *titles[] = {"Zamówienia", "Dokumenty magazynowe", "Kontrahenci", "Raporty", "Kasa", "Ustawienia"};
  const TColor colours[] = {clRed, clYellow, clLime, clAqua, clFuchsia, clWhite};
  for (int i = 0; i < 6; ++i) {
    TBitmap pic(32, 32);
    pic.Canvas()->Brush()->SetColor(clBlack);
    pic.Canvas()->FillRect(TRect(0, 0, 32, 32));
    pic.Canvas()->Brush()->SetColor(colours[i]);
    pic.Canvas()->Ellipse(2, 2, 30, 30);
    TMToolPanelButton *b = P->Buttons()->Add();
    b->SetTitle(titles[i]);
    b->Picture()->Assign(&pic);
  }
  P->Buttons()->GetButtons(4)->SetEnabled(false);
  P->SetSelBtn(1);
  Application->ProcessMessages();
  P->MouseMove(TShiftState(), Mid(2).X, Mid(2).Y);
  P->Repaint();
  EXPECT_TRUE(GrabToPng(&Form, "Mtoolpan_panel.png"));
  TBitmap shot;
  GrabToBitmap(P, &shot);
  TRect r;
  P->GetButtonClientRect(r, 1);
  // The selected button's lower part is lighter than the background. An unselected, unlit one
  // shows the background near its corner.
  EXPECT_NE(shot.Canvas()->Pixels(r.Left + 10, r.Bottom - 8), TColor(0x604020));  // the selected one is lighter
  P->GetButtonClientRect(r, 3);
  EXPECT_EQ(shot.Canvas()->Pixels(r.Left + 2, r.Top + 2), TColor(0x604020));  // a plain one shows the background
}

TEST_F(Panel, EdgeColoursOfRaisedSunkenAndHotButtons)
{
  TBitmap bmp(40, 40);
  TCanvas *c = bmp.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 40, 40));
  // Raised edges are light at the top-left and dark at the bottom-right. A sunken edge starts dark
  // at the top-left. Rounded edges leave the corner pixel unpainted.
  P->PaintEdge(c, TRect(0, 0, 30, 30), true, false);
  EXPECT_EQ(c->Pixels(0, 0), TColor(0xEFEFEF));
  EXPECT_EQ(c->Pixels(29, 29), TColor(0x6F6F6F));
  P->PaintEdge(c, TRect(0, 0, 30, 30), false, true);
  EXPECT_EQ(c->Pixels(0, 0), TColor(0x6F6F6F));
  EXPECT_EQ(c->Pixels(29, 29), TColor(0xAFAFAF));
  c->FillRect(TRect(0, 0, 40, 40));
  P->SetRoundedEdges(true);
  P->PaintEdge(c, TRect(0, 0, 30, 30), true, false);
  EXPECT_EQ(c->Pixels(0, 0), clWhite);  // corners stay open
  EXPECT_EQ(c->Pixels(1, 3), TColor(0xEFEFEF));
  EXPECT_EQ(c->Pixels(28, 3), TColor(0xAFAFAF));  // the middle colour on two corners
  EXPECT_EQ(c->Pixels(27, 27), TColor(0x6F6F6F));
}

TEST_F(Panel, HighlightIsStrongestInTheMiddleOfTheSelectedButton)
{
  TBitmap bmp(64, 64);
  TCanvas *c = bmp.Canvas();
  c->Brush()->SetColor(TColor(0xC8C8C8));  // 200 in every channel
  c->FillRect(TRect(0, 0, 64, 64));
  P->DimmButton(c, TRect(0, 0, 64, 64), c, 0, 0, false);
  EXPECT_EQ(c->Pixels(32, 32), TColor(0xDEDEDE));  // p 40: 200 -> 222
  EXPECT_EQ(c->Pixels(0, 0), TColor(0xD3D3D3));  // p 20 at the edge: 200 -> 211
  c->FillRect(TRect(0, 0, 64, 64));
  P->DimmButton(c, TRect(0, 0, 64, 64), c, 0, 0, true);
  EXPECT_EQ(c->Pixels(32, 32), TColor(0xCDCDCD));  // lit: p 10 -> 205
}

}  // namespace
