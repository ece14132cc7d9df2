/*
 * Tests the dialog that saves, picks and deletes named shop groups, working on a group object
 * loaded with two shops. Okno queues a script that AnswerModal runs when the dialog goes modal.
 * The script calls FormShow itself, acts through the status-bar handler and returns the modal
 * result that Wykonaj then sees. Wierszy counts the stored configuration rows of every group,
 * which here is one count row plus one row per shop.
 */
#include "backoffice/shops/Fhlvprow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

#include "backoffice/shops/Fhlvpzcw.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/data/Mdataset.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

struct ZapisGrupy : ::testing::Test {
  hlvtest::BazaDlaOkien B;
  std::unique_ptr<THLVGrupaSklepow> G;
  ZapisGrupy() {
    B.Sql("insert into Kontrahent (KontrId, Nazwa, Skrot) values (12, 'Dwunasty', 'D'), (7, 'Siódmy', 'S')");
    B.Sql("insert into Sklep (SklepId, NrSklepu) values (12, 1), (7, 2)");
    G = std::make_unique<THLVGrupaSklepow>(B.Wykazy());
    G->WczytajSklepy();
  }
  static bool Klik(TFmHLVZapisGrupySklepow* D, const char* N) {
    bool Handled = false;
    D->StatBarButtonClick(D->StatBar, D->StatBar->FindButton(N), Handled);
    return Handled;
  }
  // The script must be queued before Wykonaj opens the dialog, since AnswerModal answers the next
  // modal form.
  void Okno(std::function<int(TFmHLVZapisGrupySklepow*)> Praca) {
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* D = hlvtest::WindowAs<TFmHLVZapisGrupySklepow>(F);
      D->FormShow(D);
      return Praca(D);
    });
  }
  int Wierszy() { return B.Liczba("select count(*) from Konfig where ParGrupa = 'GrupySklepow'"); }
};

TEST_F(ZapisGrupy, ReadingWithoutStoredGroupsShowsNothing) {
  std::string N = "Cokolwiek";
  const size_t Okna = Application->ModalForms.size();
  // In read mode with no stored group, Wykonaj returns true at once, empties the name and opens no
  // form.
  EXPECT_TRUE(TFmHLVZapisGrupySklepow::Wykonaj(N, G.get(), false));
  EXPECT_EQ(N, "");
  EXPECT_EQ(Application->ModalForms.size(), Okna);
}

TEST_F(ZapisGrupy, SavesUnderATypedNameAndAsksBeforeOverwriting) {
  Okno([](TFmHLVZapisGrupySklepow* D) {
    EXPECT_EQ(D->Caption(), "Wpisz nazwę grupy sklepów");
    D->AktywujKontrolke(D->EdNazwa);
    SendText(D->EdNazwa, "Sklep Wschód");
    EXPECT_EQ(D->EdNazwa->GetText(), "Sklep_Wschd");  // the edit refuses the letter
    // FNazwa follows the edit's filtered text rather than what was typed.
    EXPECT_EQ(D->FNazwa, "Sklep_Wschd");
    D->OdswiezStan();
    EXPECT_TRUE(D->StatBar->FindButton("OK")->Enabled());
    EXPECT_TRUE(GrabToPng(D, "Fhlvprow.png"));
    EXPECT_TRUE(Klik(D, "OK"));
    return static_cast<int>(D->ModalResult());
  });
  std::string N;
  EXPECT_TRUE(TFmHLVZapisGrupySklepow::Wykonaj(N, G.get(), true));
  EXPECT_EQ(N, "Sklep_Wschd");
  // Three rows: the count row and one row for each of the two shops.
  EXPECT_EQ(Wierszy(), 3);

  // The same name again: No keeps the stored group and the dialog open.
  G->Sklepy->Last();
  G->Sklepy->Delete();
  Okno([](TFmHLVZapisGrupySklepow* D) {
    EXPECT_EQ(D->EdNazwa->GetText(), "Sklep_Wschd");
    D->AktywujKontrolke(D->EdNazwa);
    // Answering No leaves ModalResult unset, so the dialog stays open for the second click, where
    // Yes overwrites.
    Application->MessageBoxAnswers.push_back(IDNO);
    EXPECT_TRUE(Klik(D, "OK"));
    EXPECT_NE(D->ModalResult(), mrOk);
    EXPECT_EQ(Application->MessageBoxes.back().Caption, "Zapis grupy sklepów");
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik(D, "OK"));
    return static_cast<int>(D->ModalResult());
  });
  EXPECT_TRUE(TFmHLVZapisGrupySklepow::Wykonaj(N, G.get(), true));
  EXPECT_EQ(Wierszy(), 2);
}

// Alfa is stored with its first shop hidden and Beta with both shops shown, so the number of shown
// shops tells which group was read.
TEST_F(ZapisGrupy, ReadsTheChosenGroupAndDeletesOnConfirmation) {
  G->Sklepy->First();
  G->Sklepy->FieldByName("Wyswietlany")->SetAsInteger(0);
  G->ZapiszGrupe("Alfa");
  G->WczytajSklepy();
  G->ZapiszGrupe("Beta");
  G->WczytajSklepy();
  // The name given picks its row, letter case aside; an unknown one row 0.
  for (auto [Podana, Wiersz, Wynik, Pokazane] :
       {std::tuple{"beta", 1, "Beta", 2}, {"Gamma", 0, "Alfa", 1}}) {
    Okno([Wiersz = Wiersz](TFmHLVZapisGrupySklepow* D) {
      EXPECT_EQ(D->Caption(), "Wybierz grupę sklepów");
      EXPECT_FALSE(D->EdNazwa->Visible());
      EXPECT_EQ(D->GrGrupy->Rows(), 2);
      EXPECT_EQ(D->GrGrupy->SelRow(), Wiersz);
      EXPECT_TRUE(Klik(D, "OK"));
      return static_cast<int>(D->ModalResult());
    });
    std::string N = Podana;
    // The shops are reloaded before each run, so the shown count depends only on the group just
    // read.
    G->WczytajSklepy();
    EXPECT_TRUE(TFmHLVZapisGrupySklepow::Wykonaj(N, G.get(), false));
    EXPECT_EQ(N, Wynik);
    EXPECT_EQ(G->IloscWyswietlanych(), Pokazane);
  }

  std::string N;
  // Deleting Beta after a Yes removes it from the grid at once. The script then cancels, so
  // Wykonaj returns false, and only Alfa's three rows remain.
  Okno([](TFmHLVZapisGrupySklepow* D) {
    D->AktywujKontrolke(D->GrGrupy);
    D->GrGrupy->SetSelRow(1);
    Application->MessageBoxAnswers.push_back(IDYES);
    EXPECT_TRUE(Klik(D, "Usun"));
    EXPECT_EQ(Application->MessageBoxes.back().Text, "Czy na pewno usunąć grupę 'Beta' ?");
    EXPECT_EQ(D->GrGrupy->Rows(), 1);
    return static_cast<int>(mrCancel);
  });
  EXPECT_FALSE(TFmHLVZapisGrupySklepow::Wykonaj(N, G.get(), false));
  EXPECT_EQ(Wierszy(), 3);
}

}  // namespace
