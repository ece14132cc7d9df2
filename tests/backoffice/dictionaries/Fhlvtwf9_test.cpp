/*
 * Drives the product name filter dialog that EdytujFiltrNazwyTowaru shows, using scripted modal
 * answers, and checks the returned flag, the text passed in and out, the captions and the saved
 * placement. Each test calls Dialog first, which queues a handler for the next modal form. When
 * the edit function shows its dialog, the handler works it, and the modal result it leaves becomes
 * the outcome. Klawisz presses a status-bar button by name through the form's own click handler.
 * Umiejscowienie checks the registry for a Kontekst key named after the list. The fixture points
 * HLV_REGISTRY_USER at a fresh temporary directory, so each test sees only its own registry
 * writes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "backoffice/dictionaries/products/Fhlvtwf9.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

struct FiltrNazwy : ::testing::Test {
  hlvtest::TempDir Dir;
  FiltrNazwy() { setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1); }
  ~FiltrNazwy() override { unsetenv("HLV_REGISTRY_USER"); }
  // The next dialog is worked by Praca; its modal result is what Praca left.
  void Dialog(std::function<void(TFmHLVFiltrNazwyTowaru*)> Praca) {
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* D = dynamic_cast<TFmHLVFiltrNazwyTowaru*>(F);
      // Any other form reaching this handler is cancelled without running Praca.
      if (!D) return int(mrCancel);
      Praca(D);
      // A nonzero result left by Praca, such as one from the OK or Anuluj button, ends the dialog
      // with that result; otherwise mrNone is returned.
      return D->ModalResult() ? D->ModalResult() : int(mrNone);
    });
  }
  static void Klawisz(TFmHLVFiltrNazwyTowaru* D, const char* Przycisk) {
    bool Handled = false;
    D->StatBarButtonClick(D, D->StatBar->FindButton(Przycisk), Handled);
  }
  static bool Umiejscowienie(const std::string& Lista) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    return R.KeyExists("SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\" + Lista + "\\Kontekst");
  }
};

TEST_F(FiltrNazwy, EnterConfirmsTheTextAsTypedAndCtrlEnterStays) {
  std::string Tekst = "stary";
  std::string Podpis, Etykieta, Skrot;
  bool PoCtrlEnter = true;
  Dialog([&](TFmHLVFiltrNazwyTowaru* D) {
    Podpis = D->Caption();
    Etykieta = D->LblFragment->Caption();
    Skrot = D->StatBar->FindButton("OK")->ShortCutText();
    EXPECT_EQ(D->EdFragment->GetText(), "stary");
    D->EdFragment->SetText(" mleko ");
    // Dalej starts true, so finding it false afterwards shows that the call with true cleared it.
    bool Dalej = true;
    D->ObsluzEnter(D->EdFragment, Dalej, true);
    PoCtrlEnter = D->ModalResult() == mrNone && !Dalej;
    D->ObsluzEnter(D->EdFragment, Dalej, false);
  });
  EXPECT_TRUE(EdytujFiltrNazwyTowaru(Tekst, "Towary", 0));
  EXPECT_EQ(Tekst, " mleko ");
  EXPECT_TRUE(PoCtrlEnter);
  EXPECT_EQ(Podpis, "Wyszukiwanie kontekstowe po nazwie");
  EXPECT_EQ(Etykieta, "Tekst w nazwie:");
  EXPECT_EQ(Skrot, "F2, Enter");
  EXPECT_TRUE(Umiejscowienie("Towary"));
}

TEST_F(FiltrNazwy, EscKeepsTheTextAndStillSavesThePlacement) {
  std::string Tekst = "chleb", Podpis, Etykieta;
  Dialog([&](TFmHLVFiltrNazwyTowaru* D) {
    Podpis = D->Caption();
    Etykieta = D->LblFragment->Caption();
    D->EdFragment->SetText("inny");
    Klawisz(D, "Anuluj");
  });
  EXPECT_FALSE(EdytujFiltrNazwyTowaru(Tekst, "Magazyny", 1));
  EXPECT_EQ(Tekst, "chleb");
  EXPECT_EQ(Podpis, "Wyszukiwanie kontekstowe po PKWiU");
  EXPECT_EQ(Etykieta, "Początek kodu:");
  EXPECT_TRUE(Umiejscowienie("Magazyny"));
  // The Towary key written by the other test is absent here, which shows the per-test registry
  // root at work.
  EXPECT_FALSE(Umiejscowienie("Towary"));
  // An empty text confirmed is a real answer: no name condition.
  Dialog([&](TFmHLVFiltrNazwyTowaru* D) {
    D->EdFragment->SetText("");
    Klawisz(D, "OK");
  });
  EXPECT_TRUE(EdytujFiltrNazwyTowaru(Tekst, "Magazyny", 1));
  EXPECT_EQ(Tekst, "");
}

}  // namespace
