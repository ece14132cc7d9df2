/*
 * Tests the keyboard navigation of TFmHLVDBDlgBase through a small subclass whose four tab-stop
 * controls are stacked top to bottom, with two status-bar buttons added. The subclass overrides
 * the Enter and button-click hooks only to log each call and pass the base class's verdict
 * through, so each test can check both where focus ends up and which hooks ran. The fixture shows
 * a new dialog before each test and hides it afterwards.
 */
#include "backoffice/db/Fhlvdbdg.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/controls/Ucstgrid.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// Edit, combo box, grid, edit in tab order, and an "OK" of its own.
struct TDialogDB : TFmHLVDBDlgBase {
  TEdit* E1;
  TComboBox* C;
  TMCustomGrid* G;
  TEdit* E2;
  std::vector<std::string> Log;
  // Read by ObsluzEnter; setting it to false makes Enter keep focus on the current control.
  bool Dalej = true;
  TDialogDB() : TFmHLVDBDlgBase(nullptr) {
    SetBounds(0, 0, 400, 300);
    // F2 is the key the dropped-combo test sends, which reaches this button's click hook as "not
    // allowed".
    DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
    // Added last, so the final test reaches it as the last button; its empty name makes it neither
    // navigation nor "OK".
    DodajPrzycisk(StatBar, "", "bez nazwy", ShortCut(VK_F3, TShiftState()));
    E1 = Pole<TEdit>("E1", 10);
    C = Pole<TComboBox>("C", 40);
    C->Items()->Add("a");
    G = Pole<TMCustomGrid>("G", 70);
    G->SetCols(1);
    G->SetRows(2);
    E2 = Pole<TEdit>("E2", 200);
  }
  template <class T>
  T* Pole(const char* N, int Y) {
    auto* K = new T(this);
    K->SetParent(this);
    K->SetName(N);
    // Only the grid, at Y 70, gets height 100, leaving room for its rows above E2 at 200.
    K->SetBounds(10, Y, 200, Y == 70 ? 100 : 24);
    K->SetTabStop(true);
    return K;
  }
  void ObsluzEnter(TWinControl* K, bool& D, bool Ctrl) override {
    Log.push_back(std::string(Ctrl ? "CtrlEnter " : "Enter ") + K->Name());
    // The AND can only clear D, never set it, so the base class's own refusal still stands.
    D = D && Dalej;
  }
  bool PrzyciskKlikniety(TMStatusButton* P, bool, bool Dozwolony) override {
    Log.push_back("klik " + P->Text() + (Dozwolony ? " dozwolony" : " niedozwolony"));
    // Returns the base class's verdict unchanged, so the log shows exactly what the base allowed.
    return Dozwolony;
  }
};

struct DialogBazy : ::testing::Test {
  std::unique_ptr<TDialogDB> D = std::make_unique<TDialogDB>();
  DialogBazy() { D->Show(); }
  ~DialogBazy() override { D->Hide(); }
  // "-" when no control has focus.
  std::string Aktywna() { return D->ActiveControl() ? D->ActiveControl()->Name() : "-"; }
};

TEST_F(DialogBazy, DroppedComboKeepsEveryKeyOfTheDialog) {
  D->SetActiveControl(D->C);
  D->C->SetDroppedDown(true);
  for (WORD K : {VK_DOWN, VK_UP, VK_RETURN, VK_F2}) SendKey(D->C, K);
  EXPECT_EQ(Aktywna(), "C");
  EXPECT_EQ(D->Log, (std::vector<std::string>{"klik OK niedozwolony"}));
}

TEST_F(DialogBazy, GridLeavesOnlyFromItsEdgeRowsOrWhenEmpty) {
  D->SetActiveControl(D->G);
  D->G->SetSelRow(0);
  SendKey(D->G, VK_DOWN);
  EXPECT_EQ(Aktywna(), "G");
  EXPECT_EQ(D->G->GetSelRow(), 1);
  SendKey(D->G, VK_DOWN);
  EXPECT_EQ(Aktywna(), "E2");
  D->SetActiveControl(D->G);
  D->G->SetSelRow(0);
  SendKey(D->G, VK_UP);
  EXPECT_EQ(Aktywna(), "C");
  D->G->SetRows(0);
  D->SetActiveControl(D->G);
  SendKey(D->G, VK_DOWN);
  EXPECT_EQ(Aktywna(), "E2");
}

TEST_F(DialogBazy, CtrlEnterStaysEnterMovesUnlessTheDialogStopsIt) {
  D->SetActiveControl(D->E1);
  SendKey(D->E1, VK_RETURN, TShiftState() << ssCtrl);
  EXPECT_EQ(Aktywna(), "E1");
  SendKey(D->E1, VK_RETURN);
  EXPECT_EQ(Aktywna(), "C");
  D->Dalej = false;
  SendKey(D->C, VK_RETURN);
  EXPECT_EQ(Aktywna(), "C");
  EXPECT_EQ(D->Log, (std::vector<std::string>{"CtrlEnter E1", "Enter E1", "Enter C"}));
  // A button without a name is no navigation button and no "OK".
  bool Handled = true;
  // Handled starts true and is expected to stay true after the click on the nameless button.
  D->StatBarButtonClick(D.get(), D->StatBar->Buttons()->GetButtons(D->StatBar->Buttons()->Count() - 1), Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(D->Log.back(), "klik bez nazwy dozwolony");
}

}  // namespace
