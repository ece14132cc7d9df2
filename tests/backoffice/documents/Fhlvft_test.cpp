// The range dialog driven as a user would: keys through the status bar's
// shortcuts, scripted modal answers, screenshots of both layouts.
#include "backoffice/documents/Fhlvft.h"

#include <gtest/gtest.h>

#include <functional>

#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"
#include "tests/support/TestEnv.h"

namespace {

// A date with no time part.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// Each test gets its own registry file and a fixed now of 5 March 2024 at noon; TearDown clears
// the clock override.
struct Dialog : ::testing::Test {
  hlvtest::TempDir Dir;
  hlvtest::EnvOverride Plik{"HLV_REGISTRY_USER", Dir.Path() + "/registry-user"};
  void SetUp() override { SetNowFunction([] { return EncodeDate(2024, 3, 5) + 0.5; }); }
  void TearDown() override { SetNowFunction({}); }
  // The next range dialog is worked by Praca; it closes as Praca left it.
  void Okno(std::function<void(TFmHLVZakresDat&)> Praca) {
    // Shows the dialog and refreshes its state before Praca runs, so focus and enablement match
    // what a user sees; a ModalResult of 0 at the end closes as Cancel.
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* O = dynamic_cast<TFmHLVZakresDat*>(F);
      if (!O) return int(mrCancel);
      O->Show();
      Application->ProcessMessages();
      O->OdswiezStan();
      Praca(*O);
      return O->ModalResult() ? O->ModalResult() : int(mrCancel);
    });
  }
  // Refreshes after each click so checks see its effect, and returns whether the bar handled the
  // button.
  static bool Klik(TFmHLVZakresDat& O, const char* Przycisk) {
    bool Obsluzony = false;
    O.StatBarButtonClick(O.StatBar, O.StatBar->FindButton(Przycisk), Obsluzony);
    O.OdswiezStan();
    return Obsluzony;
  }
  static std::string Aktywna(TFmHLVZakresDat& O) {
    TWinControl* A = O.AktywnaKontrolka();
    // Empty when nothing has focus.
    return A ? A->Name() : "";
  }
};

TEST_F(Dialog, ArrowsWalkTheKindsAndEnterConfirmsOnTheLastFieldOfARow) {
  TZakresListyDokumentow Z(0);
  Okno([&](TFmHLVZakresDat& O) {
    EXPECT_EQ(O.Caption(), "Wybierz zakres przeszukiwania");
    EXPECT_EQ(O.ClientHeight(), 245);
    EXPECT_FALSE(O.RbPlatneDoTerminu->Visible());
    EXPECT_EQ(O.BvPrzyszlosc->Top(), 190);
    EXPECT_EQ(O.StatBar->FindButton("Zapisz")->Text(), "Zapisz jako domyślny");
    EXPECT_EQ(Aktywna(O), "RbDzisiaj");  // the kind of the record
    EXPECT_TRUE(GrabToPng(&O, "zakres_dat.png"));
    // NextCtrl moves focus to the next kind and selects it: kind 2 (last days) enables the day
    // count and disables the dates.
    EXPECT_TRUE(Klik(O, "NextCtrl"));
    EXPECT_EQ(Aktywna(O), "RbOstatnieDni");
    EXPECT_EQ(O.Zakres.JakiZakres, 2);
    EXPECT_TRUE(O.MEdIleDni->Enabled());
    EXPECT_FALSE(O.DtpOdDaty->Enabled());
    Klik(O, "NextCtrl");
    Klik(O, "NextCtrl");
    EXPECT_EQ(Aktywna(O), "RbZakres");
    Klik(O, "NextCtrl");  // no payment kinds: stays
    EXPECT_EQ(Aktywna(O), "RbZakres");
    EXPECT_FALSE(Klik(O, "PlatneDoTerminu"));
    EXPECT_FALSE(O.CbPrzyszlosc->Enabled());
    // End before start moves the start.
    O.DtpPoczatek->SetDate(D(2024, 3, 1));
    O.KontrolkaDoDanych(O.DtpPoczatek);
    O.DtpKoniec->SetDate(D(2024, 2, 20));
    O.KontrolkaDoDanych(O.DtpKoniec);
    EXPECT_EQ(O.Zakres.PoczatekZakresu, D(2024, 2, 20));
    EXPECT_EQ(O.DtpPoczatek->Date(), D(2024, 2, 20));
    // The reverse also holds: a start of 3 March after the end of 20 February moves the end to 3
    // March.
    O.DtpPoczatek->SetDate(D(2024, 3, 3));
    O.KontrolkaDoDanych(O.DtpPoczatek);
    EXPECT_EQ(O.Zakres.KoniecZakresu, D(2024, 3, 3));
    // Ctrl+D, then Enter on the radio confirms.
    EXPECT_TRUE(Klik(O, "Dzisiaj"));
    EXPECT_EQ(O.StatBar->FindButton("OK")->ShortCutText(), "F2, Enter");
    // Przyszlosc toggles the future checkbox off.
    Klik(O, "Przyszlosc");
    EXPECT_FALSE(O.CbPrzyszlosc->Checked());
    Klik(O, "Enter");
    EXPECT_EQ(O.ModalResult(), mrOk);
  });
  // OK makes WybierzZakres return true with the dialog's record copied into Z.
  EXPECT_TRUE(Z.WybierzZakres("Zwykle", false));
  EXPECT_EQ(Z.JakiZakres, 1);
  EXPECT_FALSE(Z.PrzyszloscTez);
  EXPECT_EQ(Z.PoczatekZakresu, D(2024, 3, 3));
}

TEST_F(Dialog, PaymentKindsNumberEditorsAndSaveThenCancel) {
  TZakresListyDokumentow Z(0);
  // Payment defaults give the taller layout and start on RbPlatneDoTerminu with the term at 0,
  // shown as "+0".
  Z.UstawDomyslne(true);
  Okno([&](TFmHLVZakresDat& O) {
    EXPECT_EQ(O.ClientHeight(), 309);
    EXPECT_EQ(O.StatBar->FindButton("Zapisz")->Text(), "Zapisz jako domyślny dla rozliczeń");
    EXPECT_EQ(Aktywna(O), "RbPlatneDoTerminu");
    std::string T;
    O.TekstEdytora(T, O.MEdTermin, true);
    EXPECT_EQ(T, "+0");
    EXPECT_EQ(O.LblPlatne->Caption(), "DNI");
    bool Dol = false;
    // The button adds one day, and at 1 the label turns singular.
    O.MEdTerminButtonClick(O.MEdTermin, 0, 0, Dol);
    EXPECT_EQ(O.Zakres.TerminPlatnosci, 1);
    EXPECT_EQ(O.LblPlatne->Caption(), "DZIEŃ");
    // " +998 " parses despite its spaces; two clicks then stop at 999, and "abc" leaves the value
    // unchanged.
    O.MEdTermin->SetText(" +998 ");
    O.KontrolkaDoDanych(O.MEdTermin);
    O.MEdTerminButtonClick(O.MEdTermin, 0, 0, Dol);
    O.MEdTerminButtonClick(O.MEdTermin, 0, 0, Dol);
    EXPECT_EQ(O.Zakres.TerminPlatnosci, 999);  // stops at its bound
    O.MEdTermin->SetText("abc");
    O.KontrolkaDoDanych(O.MEdTermin);
    EXPECT_EQ(O.Zakres.TerminPlatnosci, 999);
    EXPECT_TRUE(GrabToPng(&O, "zakres_dat_rozliczenia.png"));
    Klik(O, "PrevCtrl");
    EXPECT_EQ(Aktywna(O), "RbZakres");
    Klik(O, "NextCtrl");
    Klik(O, "NextCtrl");
    EXPECT_EQ(Aktywna(O), "RbPlatneDoDaty");
    Klik(O, "OstatnieDni");
    O.MEdIleDni->SetText("30");
    O.KontrolkaDoDanych(O.MEdIleDni);
    // Zapisz stores the record as the default without closing; Anuluj then closes, so EdytujZakres
    // returns false.
    EXPECT_TRUE(Klik(O, "Zapisz"));
    EXPECT_EQ(O.ModalResult(), 0);
    Klik(O, "Anuluj");
  });
  EXPECT_FALSE(Z.EdytujZakres("Rozliczenia", true));
  EXPECT_EQ(Z.JakiZakres, 5);  // the caller's record unchanged
  TZakresListyDokumentow Zapisany(0);
  Zapisany.WczytajZakres("Rozliczenia", true);
  EXPECT_EQ(Zapisany.JakiZakres, 2);  // the stored default changed
  EXPECT_EQ(Zapisany.IleOstatnichDni, 30);
}

}  // namespace
