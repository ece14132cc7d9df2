/*
 * Tests for the dialog base's status bar of navigation buttons (PrevCtrl, NextCtrl, Enter,
 * CtrlEnter). TDialog builds five focusable controls in tab order plus an OK button bound to F2,
 * and logs every call the base makes to KontrolkaDoDanych and ObsluzEnter. Klik presses a bar
 * button by name through StatBarButtonClick, the same entry the keyboard reaches. The Pasek
 * fixture shows a fresh dialog for each test and hides it afterwards. The tests cover which
 * presses the active control lets through, what other buttons are told, and keys that fall through
 * to the control when the bar leaves them unhandled.
 */
#include "backoffice/framework/Fhlvwddg.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/controls/Ucstgrid.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// A dialog of five fields in tab order: edit, combo box, grid, memo, edit.
struct TDialog : TFmHLVWDDlgBase {
  TEdit* E1;
  TComboBox* C;
  TMCustomGrid* G;
  TMemo* M;
  TEdit* E2;
  std::vector<std::string> Log;
  // All four flags start false, so a test can tell which permissions PrzyciskKlikniety actually
  // received; Kliknieto shows whether it ran at all.
  THLVFlagiPaska Flagi{false, false, false, false};
  bool Kliknieto = false;

  TDialog() : TFmHLVWDDlgBase(nullptr) {
    // The OK button is added before any control; its F2 shortcut is what the keyboard test below
    // uses to reach PrzyciskKlikniety.
    DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
    SetBounds(0, 0, 400, 400);
    E1 = Dodaj<TEdit>("E1", 10);
    C = Dodaj<TComboBox>("C", 40);
    C->Items()->Add("a");
    C->Items()->Add("b");
    G = Dodaj<TMCustomGrid>("G", 70);
    G->SetCols(1);
    G->SetRows(3);
    M = Dodaj<TMemo>("M", 200);
    // Offsets: "jeden" is 0 to 4, the CR LF is 5 and 6, "dwa" is 7 to 9, "trzy" starts at 12.
    // SelStart 2 is on the first line, 8 on the middle line and 14 on the last, as the flag table
    // uses them.
    M->SetText("jeden\r\ndwa\r\ntrzy");
    E2 = Dodaj<TEdit>("E2", 300);
  }
  template <class T>
  T* Dodaj(const char* Nazwa, int Y) {
    auto* K = new T(this);
    K->SetParent(this);
    K->SetName(Nazwa);
    // Y 70 is the grid, which gets a taller box than the 24 pixels of the other fields.
    K->SetBounds(10, Y, 200, Y == 70 ? 120 : 24);
    K->SetTabStop(true);
    return K;
  }
  void KontrolkaDoDanych(TWinControl* K) override { Log.push_back("K " + K->Name()); }
  // The bool& argument is left untouched; only the call and its Ctrl flag are logged.
  void ObsluzEnter(TWinControl* K, bool&, bool Ctrl) override {
    Log.push_back(std::string(Ctrl ? "CtrlEnter " : "Enter ") + K->Name());
  }
  bool PrzyciskKlikniety(TMStatusButton*, bool NawigacjaDozwolona, bool Dozwolony) override {
    Kliknieto = true;
    Flagi.NawigacjaDozwolona = NawigacjaDozwolona;
    Flagi.Dozwolony = Dozwolony;
    // Returning Dozwolony makes Klik("OK") report handled exactly when the active control allowed
    // the button.
    return Dozwolony;
  }
  bool Klik(const char* Nazwa) {
    bool Handled = false;
    // Handled starts false and stays false unless StatBarButtonClick sets it.
    StatBarButtonClick(this, StatBar->FindButton(Nazwa), Handled);
    return Handled;
  }
};

struct Pasek : ::testing::Test {
  std::unique_ptr<TDialog> D = std::make_unique<TDialog>();
  Pasek() { D->Show(); }
  ~Pasek() override { D->Hide(); }
  // Returns "-" when nothing is focused, so a comparison never dereferences a null control.
  std::string Aktywna() const { return D->ActiveControl() ? D->ActiveControl()->Name() : "-"; }
};

TEST_F(Pasek, NavigationButtonsStartHiddenAndEnabled) {
  D->OdswiezStan();
  for (const char* N : {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter"}) {
    EXPECT_FALSE(D->StatBar->FindButton(N)->Visible()) << N;
    EXPECT_TRUE(D->StatBar->FindButton(N)->Enabled()) << N;
  }
  // A button without a name is never taken for one of them.
  TMStatusButton* Bez = DodajPrzycisk(D->StatBar, "", "bez nazwy", scNone);
  // An empty name matches no button, so FindButton("") gives nullptr; the next check expects
  // lookup to ignore surrounding spaces and letter case.
  EXPECT_FALSE(Bez->HasName(""));
  EXPECT_EQ(D->StatBar->FindButton(""), nullptr);
  EXPECT_EQ(D->StatBar->FindButton(" ok "), D->StatBar->FindButton("OK"));
}

// The flag table: what each active control lets the bar's buttons do.
TEST_F(Pasek, ActiveControlDecidesWhatTheButtonsMayDo) {
  struct Przypadek {
    const char* Opis;
    std::function<void(TDialog*)> Przygotuj;
    const char* Przycisk;
    bool Obsluzony;
    const char* Fokus;  // the active control after the click
  } Przypadki[] = {
      {"dropped combo keeps Down", [](TDialog* D) { D->SetActiveControl(D->C); D->C->SetDroppedDown(true); },
       "NextCtrl", false, "C"},
      {"dropped combo keeps Enter", [](TDialog* D) { D->SetActiveControl(D->C); D->C->SetDroppedDown(true); },
       "Enter", false, "C"},
      {"closed combo: Down moves", [](TDialog* D) { D->SetActiveControl(D->C); }, "NextCtrl", true, "G"},
      {"grid, last row: Down leaves", [](TDialog* D) { D->SetActiveControl(D->G); D->G->SetSelRow(2); },
       "NextCtrl", true, "M"},
      {"grid, other row: Down stays", [](TDialog* D) { D->SetActiveControl(D->G); D->G->SetSelRow(1); },
       "NextCtrl", false, "G"},
      {"grid, first row: Up leaves", [](TDialog* D) { D->SetActiveControl(D->G); D->G->SetSelRow(0); },
       "PrevCtrl", true, "C"},
      {"grid, second row: Up stays", [](TDialog* D) { D->SetActiveControl(D->G); D->G->SetSelRow(1); },
       "PrevCtrl", false, "G"},
      {"empty grid: Down leaves", [](TDialog* D) { D->G->SetRows(0); D->SetActiveControl(D->G); }, "NextCtrl",
       true, "M"},
      {"empty grid: Up leaves", [](TDialog* D) { D->G->SetRows(0); D->SetActiveControl(D->G); }, "PrevCtrl", true,
       "C"},
      {"memo, caret on first line: Up leaves", [](TDialog* D) { D->SetActiveControl(D->M); D->M->SetSelStart(2); },
       "PrevCtrl", true, "G"},
      {"memo, caret on first line: Down stays", [](TDialog* D) { D->SetActiveControl(D->M); D->M->SetSelStart(2); },
       "NextCtrl", false, "M"},
      {"memo, middle line: Up stays", [](TDialog* D) { D->SetActiveControl(D->M); D->M->SetSelStart(8); },
       "PrevCtrl", false, "M"},
      {"memo, middle line: Down stays", [](TDialog* D) { D->SetActiveControl(D->M); D->M->SetSelStart(8); },
       "NextCtrl", false, "M"},
      {"memo, last line: Down leaves", [](TDialog* D) { D->SetActiveControl(D->M); D->M->SetSelStart(14); },
       "NextCtrl", true, "E2"},
      {"memo with a selection: Up stays",
       [](TDialog* D) {
         D->SetActiveControl(D->M);
         // The caret stays on the first line, but the two-character selection still keeps Up
         // inside the memo.
         D->M->SetSelStart(1);
         D->M->SetSelLength(2);
       },
       "PrevCtrl", false, "M"},
      {"memo taking Enter keeps it", [](TDialog* D) { D->SetActiveControl(D->M); }, "Enter", false, "M"},
      {"memo without returns: Enter moves",
       [](TDialog* D) {
         D->M->WantReturns = false;
         D->SetActiveControl(D->M);
       },
       "Enter", true, "E2"},
      {"edit: Enter moves", [](TDialog* D) { D->SetActiveControl(D->E1); }, "Enter", true, "C"},
      {"edit: Ctrl+Enter stays", [](TDialog* D) { D->SetActiveControl(D->E1); }, "CtrlEnter", true, "E1"},
  };
  for (const auto& P : Przypadki) {
    // Each case gets a new dialog, so a row count, WantReturns or drop-down state set by one case
    // cannot leak into the next; reassigning the pointer frees the previous dialog.
    D = std::make_unique<TDialog>();
    D->Show();
    P.Przygotuj(D.get());
    EXPECT_EQ(D->Klik(P.Przycisk), P.Obsluzony) << P.Opis;
    EXPECT_EQ(Aktywna(), P.Fokus) << P.Opis;
    D->Hide();
  }
}

TEST_F(Pasek, OtherButtonsGetThePermissionsOfTheActiveControl) {
  D->SetActiveControl(D->C);
  D->C->SetDroppedDown(true);
  EXPECT_FALSE(D->Klik("OK"));
  EXPECT_TRUE(D->Kliknieto);
  EXPECT_FALSE(D->Flagi.NawigacjaDozwolona);
  EXPECT_FALSE(D->Flagi.Dozwolony);
  D->C->SetDroppedDown(false);
  D->SetActiveControl(D->G);
  EXPECT_TRUE(D->Klik("OK"));
  EXPECT_TRUE(D->Flagi.NawigacjaDozwolona);
  EXPECT_TRUE(D->Flagi.Dozwolony);
}

// Enter stores the field and moves on; Ctrl+Enter stores nothing unless the
// window's ObsluzEnter does.
TEST_F(Pasek, EnterStoresTheFieldAndCtrlEnterOnlyAsksTheWindow) {
  D->SetActiveControl(D->E1);
  D->Klik("CtrlEnter");
  EXPECT_EQ(D->Log, (std::vector<std::string>{"CtrlEnter E1"}));
  D->Log.clear();
  D->Klik("Enter");
  // Enter asks the window first, then stores the field, then moves the focus to the next control
  // in tab order.
  EXPECT_EQ(D->Log, (std::vector<std::string>{"Enter E1", "K E1"}));
  EXPECT_EQ(Aktywna(), "C");
}

}  // namespace

namespace {

// The bar's shortcuts come from the keyboard before the focused control.
TEST_F(Pasek, KeysActThroughTheBarAndGoOnToTheControlWhenNotHandled) {
  D->SetActiveControl(D->E1);
  SendKey(D->E1, VK_DOWN);
  EXPECT_EQ(Aktywna(), "C");
  D->C->SetDroppedDown(true);
  SendKey(D->C, VK_DOWN);
  EXPECT_EQ(Aktywna(), "C");
  D->C->SetDroppedDown(false);
  D->SetActiveControl(D->G);
  D->G->SetSelRow(0);
  // Row 0 is not the last row, so NextCtrl is unhandled and the key goes on to the grid, which
  // moves to row 1.
  SendKey(D->G, VK_DOWN);  // the grid moves its row
  EXPECT_EQ(Aktywna(), "G");
  EXPECT_EQ(D->G->GetSelRow(), 1);
  SendKey(D->G, VK_F2);
  EXPECT_TRUE(D->Kliknieto);
  D->SetActiveControl(D->E1);
  // Ctrl+Enter from the keyboard takes the same path as the CtrlEnter button, so the focus stays
  // on E1.
  SendKey(D->E1, VK_RETURN, TShiftState() << ssCtrl);
  EXPECT_EQ(Aktywna(), "E1");
  EXPECT_EQ(D->Log.back(), "CtrlEnter E1");
}

}  // namespace
