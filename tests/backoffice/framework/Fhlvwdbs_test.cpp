#include "backoffice/framework/Fhlvwdbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "library/controls/Qeledit.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

namespace {

// A panel form with one edit of its own, embedded in a window.
struct TPanelWD : TFmHLVWDBase {
  TEdit* Ed;
  std::vector<std::string>* Log;
  TPanelWD(TComponent* O, std::vector<std::string>* L) : TFmHLVWDBase(O), Log(L) {
    Ed = new TEdit(this);
    Ed->SetParent(this);
    Ed->SetName("EdPanelu");
    Ed->SetTabStop(true);
  }
  void KontrolkaDoDanych(TWinControl* K) override { Log->push_back("panel K " + K->Name()); }
  void DaneDoKontrolki(TWinControl* K) override { Log->push_back("panel D " + K->Name()); }
};

struct TOkno : TFmHLVWDBase {
  TEdit* Ed1;
  TEdit* Ed2;
  TPanelWD* Panel;
  std::vector<std::string> Log;
  bool Odrzuc = false;
  TOkno() : TFmHLVWDBase(nullptr) {
    SetBounds(0, 0, 400, 300);
    Ed1 = Pole("Ed1", 10);
    Ed2 = Pole("Ed2", 40);
    Panel = new TPanelWD(this, &Log);
    Panel->SetParent(this);
    Panel->SetBounds(0, 100, 300, 100);
    Panel->SetBorderStyle(bsNone);
    Panel->Show();
  }
  TEdit* Pole(const char* N, int Y) {
    auto* E = new TEdit(this);
    E->SetParent(this);
    E->SetName(N);
    E->SetBounds(10, Y, 100, 24);
    E->SetTabStop(true);
    E->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
    return E;
  }
  void KontrolkaDoDanych(TWinControl* K) override {
    if (Odrzuc && K == Ed2) throw std::runtime_error("zła wartość");
    if (K != Panel && K != Panel->Ed) Log.push_back("K " + K->Name());
    TFmHLVWDBase::KontrolkaDoDanych(K);
  }
  void DaneDoKontrolki(TWinControl* K) override {
    // Filling a control raises its change event, which must be ignored.
    if (K == Ed1) Ed1->SetText("z danych");
    if (K != Panel && K != Panel->Ed) Log.push_back("D " + K->Name());
    TFmHLVWDBase::DaneDoKontrolki(K);
  }
  void OdswiezStan() override { Log.push_back("OdswiezStan"); }
};

struct OknoBazowe : ::testing::Test {
  std::unique_ptr<TOkno> O = std::make_unique<TOkno>();
  OknoBazowe() { O->Show(); }
  ~OknoBazowe() override { O->Hide(); }
};

TEST_F(OknoBazowe, FillingIgnoresChangeEventsAndNestedControlsGoToTheirForm) {
  O->Log.clear();
  O->DaneDoKontrolek();
  EXPECT_EQ(O->Log, (std::vector<std::string>{"D Ed1", "D Ed2", "panel D EdPanelu", "OdswiezStan"}));
  EXPECT_FALSE(O->WTrakciePrzenoszenia);
  // The nested form's whole-window pass goes to the enclosing window.
  O->Log.clear();
  O->Panel->KontrolkiDoDanych();
  EXPECT_EQ(O->Log, (std::vector<std::string>{"K Ed1", "K Ed2", "panel K EdPanelu"}));
  EXPECT_FALSE(O->PrzenoszenieWszystkich);
}

TEST_F(OknoBazowe, ARefusedChangeShowsTheDataAgainFocusesTheControlAndPropagates) {
  O->Log.clear();
  O->Ed1->SetText("nowy");
  EXPECT_EQ(O->Log, (std::vector<std::string>{"K Ed1", "D Ed1", "OdswiezStan"}));
  O->Odrzuc = true;
  O->SetActiveControl(O->Ed1);
  O->Log.clear();
  EXPECT_THROW(O->Ed2->SetText("zły"), std::runtime_error);
  // The second refresh follows the focus, which the refusal moved.
  EXPECT_EQ(O->Log, (std::vector<std::string>{"D Ed2", "OdswiezStan", "OdswiezStan"}));
  EXPECT_EQ(O->ActiveControl(), O->Ed2);
  EXPECT_FALSE(O->WTrakciePrzenoszenia);
  // A whole-window pass stops at the refusing control and focuses it.
  O->SetActiveControl(O->Ed1);
  EXPECT_THROW(O->KontrolkiDoDanych(), std::runtime_error);
  EXPECT_EQ(O->ActiveControl(), O->Ed2);
  EXPECT_FALSE(O->WTrakciePrzenoszenia);
  EXPECT_FALSE(O->PrzenoszenieWszystkich);
}

TEST_F(OknoBazowe, CtrlTabAndArrowsNeverMoveTheFocusByTheFormsRule) {
  O->SetActiveControl(O->Ed1);
  SendKey(O->Ed1, VK_TAB, TShiftState() << ssCtrl);
  EXPECT_EQ(O->ActiveControl(), O->Ed1);
  SendKey(O->Ed1, VK_DOWN);
  EXPECT_EQ(O->ActiveControl(), O->Ed1);
  SendKey(O->Ed1, VK_TAB);
  EXPECT_EQ(O->ActiveControl(), O->Ed2);
}

// After a page change the focus goes to the page's first control that can
// take it: an edit enabled itself but inside a disabled panel cannot, and
// must not end the search with the focus left on the hidden page.
TEST(PierwszaKontrolkaStrony, FocusGoesToTheFirstControlThatCanTakeIt) {
  struct TOknoStron : TFmHLVWDBase {
    TOknoStron() : TFmHLVWDBase(nullptr) {}
  } O;
  O.SetBounds(0, 0, 400, 300);
  auto* Strony = new TPageControl(&O);
  Strony->SetParent(&O);
  Strony->SetBounds(0, 0, 400, 300);
  auto* S1 = new TTabSheet(&O);
  S1->SetPageControl(Strony);
  auto* S2 = new TTabSheet(&O);
  S2->SetPageControl(Strony);
  auto Edycja = [&](TWinControl* Rodzic, int Y) {
    auto* E = new TEdit(&O);
    E->SetParent(Rodzic);
    E->SetBounds(10, Y, 100, 24);
    E->SetTabStop(true);
    return E;
  };
  TEdit* Na1 = Edycja(S1, 10);
  auto* Panel = new TPanel(&O);
  Panel->SetParent(S2);
  Panel->SetBounds(0, 0, 200, 50);
  Panel->SetEnabled(false);
  TEdit* WPanelu = Edycja(Panel, 10);
  TEdit* Na2 = Edycja(S2, 100);
  O.Show();
  O.SetActiveControl(Na1);
  Strony->SetActivePage(S2);
  O.AktywujPierwszaKontrolkeNaStronie(S2);
  EXPECT_TRUE(WPanelu->Enabled());
  EXPECT_EQ(O.ActiveControl(), Na2);
  // Focus already on the page stays where it is.
  Panel->SetEnabled(true);
  O.AktywujPierwszaKontrolkeNaStronie(S2);
  EXPECT_EQ(O.ActiveControl(), Na2);
  O.Hide();
}

TEST_F(OknoBazowe, PressingAButtonRunsItOnlyWhenEnabledAndAnswersItsTag) {
  auto* B = new TSpeedButton(O.get());
  B->SetParent(O.get());
  int Klikniecia = 0;
  B->OnClick = [&](TObject* S) {
    ++Klikniecia;
    static_cast<TSpeedButton*>(S)->Tag = 1;
  };
  B->SetEnabled(false);
  EXPECT_FALSE(O->NacisnijPrzycisk(B));
  EXPECT_EQ(Klikniecia, 0);
  B->SetEnabled(true);
  EXPECT_TRUE(O->NacisnijPrzycisk(B));
  EXPECT_EQ(Klikniecia, 1);
  EXPECT_FALSE(B->Down());
  EXPECT_EQ(B->GroupIndex(), 0);
  EXPECT_FALSE(O->NacisnijPrzycisk(nullptr));
}

// A window with a single-value editor whose texts come from the window.
struct TOknoEdytora : TFmHLVWDBase {
  TMEditor* Ed;
  std::string Dane = "12,5";
  bool Odrzuc = false;
  std::vector<std::string> Log;
  TOknoEdytora() : TFmHLVWDBase(nullptr) {
    Ed = new TMEditor(this);
    Ed->SetParent(this);
    Ed->SetName("Ed");
    Ed->SetBounds(10, 10, 100, 24);
    Ed->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) { MEditorAcceptText(S, C, R, V, I); };
  }
  void TekstEdytora(std::string& T, TMEditor*, bool DoWyswietlenia) override {
    T = DoWyswietlenia ? "[" + Dane + "]" : Dane;
  }
  void KontrolkaDoDanych(TWinControl* K) override {
    if (K != Ed) return;
    if (Odrzuc) throw std::runtime_error("zła liczba");
    Dane = Ed->GetText();
    Log.push_back("K " + Dane);
  }
  void DaneDoKontrolki(TWinControl* K) override {
    if (K == Ed) Log.push_back("D");
  }
};

TEST(OknoZEdytorem, EditorTextsComeFromTheWindowAndTheWholePassTakesTheEditor) {
  TOknoEdytora O;
  O.Show();
  std::string T = "bez zmian";
  O.MEditorGetText(O.Ed, 0, 0, T);
  EXPECT_EQ(T, "[12,5]");
  O.MEditorGetEditText(O.Ed, 0, 0, T);
  EXPECT_EQ(T, "12,5");
  O.MEditorGetText(nullptr, 0, 0, T);
  O.MEditorGetText(&O, 0, 0, T);
  EXPECT_EQ(T, "12,5");  // no editor, no change
  // The whole pass gives the editor its edit text and takes it.
  O.Dane = "7";
  O.KontrolkiDoDanych();
  EXPECT_EQ(O.Ed->GetText(), "7");
  EXPECT_EQ(O.Log, (std::vector<std::string>{"K 7"}));
  O.Ed->SetEnabled(false);
  O.KontrolkiDoDanych();
  EXPECT_EQ(O.Log.size(), 1u);  // a disabled editor is left alone
  O.Ed->SetEnabled(true);
  // An accepted text is taken and shown again; a refused one shows the data again.
  O.Log.clear();
  O.MEditorAcceptText(O.Ed, 0, 0, "3", -1);
  EXPECT_EQ(O.Dane, "3");
  EXPECT_EQ(O.Log, (std::vector<std::string>{"K 3", "D"}));
  O.Odrzuc = true;
  O.Log.clear();
  EXPECT_THROW(O.MEditorAcceptText(O.Ed, 0, 0, "x", -1), std::runtime_error);
  EXPECT_EQ(O.Log, (std::vector<std::string>{"D"}));
  EXPECT_FALSE(O.WTrakciePrzenoszenia);
  O.Hide();
}

}  // namespace
