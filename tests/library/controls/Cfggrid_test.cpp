// The configuration grid over a group: rows of visible parameters, titles
// and values, the read-only and static rules, checks stored through the
// parameter, the cursor kept off the title column.
#include "library/controls/Cfggrid.h"

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

// Fixture with a form and a five-parameter group bound to a two-column grid. With "Ukryty" hidden,
// the visible rows are Port 0, Predkosc 1, Parzystosc 2 and Aktywny 3, and the tests address rows
// by these indexes.
struct CfgGrid : ::testing::Test {
  TForm Form{nullptr};
  TMConfig Config{nullptr};
  TMCfgGrid *G = nullptr;
  void SetUp() override
  {
    Application->OnException = nullptr;
    const char *names[] = {"Port", "Ukryty", "Predkosc", "Parzystosc", "Aktywny"};
    for (const char *n : names) {
      TMCfgParam *p = Config.Params()->Add();
      p->SetName(n);
      p->SetTitle(std::string("Tytuł ") + n);
      p->SetValue(std::string("w") + n);
    }
    Config.ParamByName("Ukryty")->SetVisible(false);
    // Aktywny is a check stored as "0", so the first checking click in the tests must turn it into
    // "1".
    Config.ParamByName("Aktywny")->SetEditStyle(mesRightCheck);
    Config.ParamByName("Aktywny")->SetValue("0");
    Config.ParamByName("Parzystosc")->SetEditStyle(mesDrop);
    Form.SetBounds(0, 0, 400, 300);
    G = new TMCfgGrid(&Form);
    G->SetParent(&Form);
    G->SetBounds(0, 0, 317, 217);
    G->SetCols(2);
    // No title or value column is set here; the tests expect the title in column 0 and the value
    // in column 1.
    for (int c = 0; c < 2; ++c) G->SetColWidths(c, 140);
    G->SetConfig(&Config);
    Form.Show();
    // Lets the form finish showing before any test queries or focuses the grid.
    Application->ProcessMessages();
  }
  // Reads a cell through the grid's own text callback, the same text painting would use.
  std::string Text(int c, int r)
  {
    std::string t;
    G->DoGetText(c, r, t);
    return t;
  }
  // Returns the edit style together with the flag the grid reports beside it, so tests compare
  // both at once.
  std::pair<TMEditStyle, bool> Style(int c, int r)
  {
    TMEditStyle s;
    bool a;
    G->GetEditStyle(c, r, s, a);
    return {s, a};
  }
};

TEST_F(CfgGrid, RowsAreTheVisibleParametersAndFollowTheGroup)
{
  EXPECT_EQ(G->Rows(), 4);
  EXPECT_EQ(G->RowToParam(1)->Name(), "Predkosc");
  EXPECT_EQ(Text(0, 1), "Tytuł Predkosc");
  EXPECT_EQ(Text(1, 1), "wPredkosc");
  // Row 4 lies past the four visible parameters, so it maps to no parameter.
  EXPECT_EQ(G->RowToParam(4), nullptr);
  Config.ParamByName("Port")->SetVisible(false);  // no rebinding needed
  EXPECT_EQ(G->Rows(), 3);
  // Hiding Port shifts every later row up by one, so Predkosc is now row 0.
  EXPECT_EQ(Text(1, 0), "wPredkosc");
  Config.ParamByName("Predkosc")->SetValue("9600");
  EXPECT_EQ(Text(1, 0), "9600");
}

TEST_F(CfgGrid, TheColumnsNeverCoincide)
{
  G->SetValueColumn(0);  // the title column: refused
  EXPECT_EQ(G->ValueColumn(), 1);
  // Column 1 is already the value column, so this is refused and the title stays at 0.
  G->SetTitleColumn(1);
  EXPECT_EQ(G->TitleColumn(), 0);
  G->SetTitleColumn(2);  // swapping needs a free index in between
  G->SetValueColumn(0);
  G->SetTitleColumn(1);
  EXPECT_EQ(G->TitleColumn(), 1);
  EXPECT_EQ(G->ValueColumn(), 0);
  EXPECT_EQ(Text(0, 0), "wPort");
  EXPECT_EQ(Text(1, 0), "Tytuł Port");
}

TEST_F(CfgGrid, EditStylesUnderTheGroupsReadOnlyAndTheStaticMode)
{
  using P = std::pair<TMEditStyle, bool>;
  EXPECT_EQ(Style(1, 0), (P{mesEdit, true}));
  EXPECT_EQ(Style(1, 2), (P{mesDrop, true}));
  EXPECT_EQ(Style(0, 0), (P{mesStatic, false}));  // titles are never edited
  bool checked, enabled, grayed;
  // Row 3 is Aktywny, the check parameter.
  G->GetCheckState(1, 3, checked, enabled, grayed);
  EXPECT_TRUE(enabled);
  // A read-only group turns the drop list into a plain edit with the flag off. The check keeps its
  // style but becomes disabled and grayed.
  Config.SetReadOnly(true);
  EXPECT_EQ(Style(1, 0), (P{mesEdit, false}));
  EXPECT_EQ(Style(1, 2), (P{mesEdit, false}));
  EXPECT_EQ(Style(1, 3), (P{mesRightCheck, true}));
  G->GetCheckState(1, 3, checked, enabled, grayed);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(grayed);
  Config.SetReadOnly(false);
  // Static mode makes values static, while the check keeps its style with the flag off.
  G->SetMode(mgmStatic);
  EXPECT_EQ(Style(1, 0), (P{mesStatic, false}));
  EXPECT_EQ(Style(1, 3), (P{mesRightCheck, false}));
}

TEST_F(CfgGrid, CheckClicksStoreThroughTheParameterUnlessTheGridDecides)
{
  G->SetSelRow(3);
  // Row 3 is selected, so the click goes to Aktywny and stores "1"; the next click, unchecking,
  // stores "0".
  G->EditButtonClick(1, true);
  EXPECT_EQ(Config.ParamByName("Aktywny")->Value(), "1");
  G->EditButtonClick(1, false);
  EXPECT_EQ(Config.ParamByName("Aktywny")->Value(), "0");
  int clicks = 0;
  // Once a handler is set, the click reaches it instead, and the parameter stays "0".
  G->OnButtonClick = [&](TObject *, int, int, bool &) { ++clicks; };
  G->EditButtonClick(1, true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Config.ParamByName("Aktywny")->Value(), "0");
}

TEST_F(CfgGrid, EditedValuesGoToTheParameterOrToTheGridsHandler)
{
  G->SetSelRow(0);
  G->SetFocus();
  Application->ProcessMessages();
  // Focusing the grid with row 0 selected opens the in-place editor.
  ASSERT_TRUE(G->EditorMode());
  EXPECT_EQ(G->SelCol(), 1);  // the editor opens on the value
  G->InplaceEditor()->SetText("COM2");
  // Closing the editor without moving commits the text to Port.
  G->HideEditorNoMove();
  EXPECT_EQ(Config.ParamByName("Port")->Value(), "COM2");
  std::vector<std::string> handled;
  G->OnAcceptText = [&](TObject *, int c, int, const std::string &v, int) {
    handled.push_back(std::to_string(c) + v);
  };
  G->ShowEditor();
  G->InplaceEditor()->SetText("COM3");
  G->HideEditorNoMove();
  // With the handler set, it receives column 1 and the text, and Port keeps "COM2".
  EXPECT_EQ(handled, std::vector<std::string>{"1COM3"});
  EXPECT_EQ(Config.ParamByName("Port")->Value(), "COM2");
}

TEST_F(CfgGrid, TheCursorNeverRestsOnATitle)
{
  G->SetSelRow(1);
  // Moving left would land on the title column, so the cursor stays on column 1.
  G->Navigate(mgnLeft);
  EXPECT_EQ(G->SelCol(), 1);
  G->Navigate(mgnFirstCol);
  EXPECT_EQ(G->SelCol(), 1);
}

TEST_F(CfgGrid, WithoutAGroupNoRowsAndDefaults)
{
  // Unbinding leaves no rows, empty text and the static style.
  G->SetConfig(nullptr);
  EXPECT_EQ(G->Rows(), 0);
  EXPECT_EQ(Text(1, 0), "");
  TMEditStyle s;
  bool a;
  G->GetEditStyle(1, 0, s, a);
  EXPECT_EQ(s, mesStatic);
  {
    TMConfig other(nullptr);
    other.Params()->Add()->SetName("Jedyny");
    G->SetConfig(&other);
    EXPECT_EQ(G->Rows(), 1);
  }  // a group freed first unbinds its grids
  EXPECT_EQ(G->Config(), nullptr);
  EXPECT_EQ(G->Rows(), 0);
}

}  // namespace
