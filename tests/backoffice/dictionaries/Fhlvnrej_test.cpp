// The contractor card's small dialogs as a user works them: the
// registration numbers, the FTP password and the add-products choice.
#include "backoffice/dictionaries/contractors/Fhlvnrej.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Fhlvpwd.h"
#include "backoffice/dictionaries/contractors/Fhlvrabk.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;

// Presses a named status-bar button through the click handler and returns the Handled flag it set.
bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

// Joins the column-0 text of every grid row with "|"; when editing is allowed the last row is the
// "<nowy>" placeholder.
std::string Wiersze(TFmHLVNumeryRejestracyjne* F) {
  std::string W;
  for (int R = 0; R < F->GrNumery->Rows(); ++R) {
    std::string T;
    F->GrNumeryGetText(F->GrNumery, 0, R, T);
    W += (R ? "|" : "") + T;
  }
  return W;
}

// The text accepted in the row; the row selected once the posted selection
// arrived.
int Wpisz(TFmHLVNumeryRejestracyjne* F, int R, const std::string& T) {
  F->GrNumeryAcceptText(F->GrNumery, 0, R, T, -1);
  // The accept posts the row selection; without this call SelRow would still report the old row.
  Application->ProcessMessages();
  return F->GrNumery->SelRow();
}

TEST(OknoNumerowRejestracyjnych, NumbersAreEditedInTheirOwnCopyAndStoredOnOk) {
  BazaDlaOkien B;
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  // Description 31 holds the numbers separated by ';', and the dialog lists them sorted.
  K->UstawOpis(31, "WX123;AB1");
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNumeryRejestracyjne>(Okno);
    EXPECT_EQ(F->Caption(), "Lista numerów rejestracyjnych");
    EXPECT_EQ(Wiersze(F), "AB1|WX123|<nowy>");
    EXPECT_EQ(Wpisz(F, 2, "wx 123"), 1);  // the same number: the existing row
    EXPECT_EQ(Wiersze(F), "AB1|WX123|<nowy>");
    // Rows sort without regard to case and keep the case typed: "ab2" comes before "Ab3", giving
    // "AB1|ab2|Ab3|WX123".
    EXPECT_EQ(Wpisz(F, 2, "Ab3"), 1);
    EXPECT_EQ(Wpisz(F, 3, "ab2"), 1);
    EXPECT_EQ(Wiersze(F), "AB1|ab2|Ab3|WX123|<nowy>");
    EXPECT_EQ(Wpisz(F, 0, ""), 0);       // emptied: removed
    EXPECT_EQ(Wpisz(F, 0, "WX123"), 1);  // changed into another: merged
    EXPECT_EQ(Wiersze(F), "Ab3|WX123|<nowy>");
    EXPECT_TRUE(F->StatBar->FindButton("OK")->Enabled());
    Klik(F, "OK");
    return F->ModalResult();
  });
  // Called with editing allowed, it returns true after OK and writes the sorted list back as
  // "Ab3;WX123".
  EXPECT_TRUE(EdytujNumeryRejestracyjneWOknie(K.get(), true));
  EXPECT_EQ(K->PobierzOpis(31), "Ab3;WX123");

  // Without the right to edit: no new row, nothing editable, no OK; Esc
  // leaves the contractor as it was.
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNumeryRejestracyjne>(Okno);
    EXPECT_EQ(Wiersze(F), "Ab3|WX123");
    TMEditStyle Styl = mesEdit;
    bool Wolno = true;
    // Without the right to edit, the grid reports every cell as not editable.
    F->GrNumeryGetEditStyle(F->GrNumery, 0, 0, Styl, Wolno);
    EXPECT_FALSE(Wolno);
    F->OdswiezStan();
    EXPECT_FALSE(F->StatBar->FindButton("OK")->Enabled());
    EXPECT_FALSE(Klik(F, "OK"));
    Klik(F, "Anuluj");
    return F->ModalResult();
  });
  EXPECT_FALSE(EdytujNumeryRejestracyjneWOknie(K.get(), false));
  EXPECT_EQ(K->PobierzOpis(31), "Ab3;WX123");
}

TEST(OknoNumerowRejestracyjnych, NumbersBeyondTheThirtyDescriptionsAreNamedInAWarning) {
  BazaDlaOkien B;
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(B.Wykazy());
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVNumeryRejestracyjne>(Okno);
    // 12 numbers of 20 characters fill a description; 31 descriptions' worth.
    int Pozycja = 0;
    // 30 descriptions of 12 twenty-character numbers hold 360, so of these 363 numbers 3 do not
    // fit and are named in the warning.
    for (int I = 0; I < 30 * 12 + 3; ++I) {
      char N[32];
      // "N" followed by 19 zero-padded digits makes each number exactly 20 characters long.
      std::snprintf(N, sizeof N, "N%019d", I);
      DodajNrRej(F->Numery, N, Pozycja);
    }
    Klik(F, "OK");
    return F->ModalResult();
  });
  // Answers the warning about the numbers that did not fit.
  Application->MessageBoxAnswers = {IDOK};
  EXPECT_TRUE(EdytujNumeryRejestracyjneWOknie(K.get(), true));
  EXPECT_EQ(Application->MessageBoxes.back().Text,
            "Nie zmieściło się 3 numerów rejestracyjnych, nie zostaną one zapisane.");
}

TEST(HasloFTP, OkNeedsTwoEqualTextsAndCancelKeepsTheOldPassword) {
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVPWD>(Okno);
    EXPECT_EQ(F->Caption(), "Podaj hasło konta FTP");
    EXPECT_EQ(F->StatBar->FindButton("Anuluj")->Text(), "Pozostaw dotychczasowe");
    F->EdHaslo1->SetText("tajne");
    F->OdswiezStan();
    EXPECT_FALSE(F->StatBar->FindButton("OK")->Enabled());
    F->EdHaslo2->SetText("tajne");
    F->OdswiezStan();
    EXPECT_TRUE(F->StatBar->FindButton("OK")->Enabled());
    Klik(F, "OK");
    return F->ModalResult();
  });
  std::string Haslo = "stare";
  EXPECT_TRUE(PodajHasloFTPWOknie(Haslo));
  EXPECT_EQ(Haslo, "tajne");
  // Returns mrCancel without touching the window; the password keeps its last accepted value.
  hlvtest::AnswerModal([](TCustomForm*) { return int(mrCancel); });
  EXPECT_FALSE(PodajHasloFTPWOknie(Haslo));
  EXPECT_EQ(Haslo, "tajne");
}

TEST(DodajTowaryDoWybranych, TheChoiceIsARebateAboveZeroOrAPriceLevel) {
  int Rodzaj = 0;
  long double Rabat = 0;
  // With both flags false it returns false without opening any window, before any modal answer is
  // set.
  EXPECT_FALSE(WybierzRabatLubCeneWOknie(Rodzaj, Rabat, 3, false, false));  // no dialog
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVDodajTowaryDoWybranych>(Okno);
    EXPECT_EQ(F->LblOpis->Caption(), "Dla wybranego towaru ustaw:");
    EXPECT_TRUE(F->RbRabat->Checked());
    Klik(F, "OK");  // rebate 0 does not close
    EXPECT_EQ(F->ModalResult(), mrNone);
    // Typed and confirmed with Enter, which presses OK.
    F->MEdRabat->CancelEditor();
    F->MEditorAcceptText(F->MEdRabat, 0, 0, "7,5", -1);
    bool Dalej = true;
    // Dalej comes back false because Enter was taken as a press of OK, which closes the window.
    F->ObsluzEnter(F->MEdRabat, Dalej, false);
    EXPECT_FALSE(Dalej);
    return F->ModalResult();
  });
  EXPECT_TRUE(WybierzRabatLubCeneWOknie(Rodzaj, Rabat, 1, true, true));
  // The rebate choice comes back as Rodzaj 5, with "7,5" stored as 0.075.
  EXPECT_EQ(Rodzaj, 5);
  EXPECT_NEAR(double(Rabat), 0.075, 1e-9);

  // Only prices allowed: the rebate side is disabled and "Rabat" still
  // lands on the price side.
  hlvtest::AnswerModal([](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVDodajTowaryDoWybranych>(Okno);
    EXPECT_EQ(F->LblOpis->Caption(), "Dla wybranych 4 towarów ustaw:");
    EXPECT_FALSE(F->MEdRabat->Enabled());
    EXPECT_TRUE(F->RbCena->Checked());
    // With only prices allowed, pressing "Rabat" leaves the price option checked.
    Klik(F, "Rabat");
    EXPECT_TRUE(F->RbCena->Checked());
    F->CbCena->SetItemIndex(2);
    Klik(F, "OK");
    return F->ModalResult();
  });
  EXPECT_TRUE(WybierzRabatLubCeneWOknie(Rodzaj, Rabat, 4, true, false));
  // Price item 2 comes back as Rodzaj 3, with Rabat 0.
  EXPECT_EQ(Rodzaj, 3);
  EXPECT_EQ(Rabat, 0);
}

}  // namespace
