// The gastronomy set editor driven headless: its grids and add rows, the
// typed values, the check boxes, the product pick, moves, validation and
// the saved layout; and the road from the product form that writes the
// template after OK.
#include <gtest/gtest.h>

#include <sstream>

#include <functional>
#include <string>

#include "backoffice/dictionaries/articles/Uhlvlswg.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/backoffice/dictionaries/ZestawGastroTestUtil.h"
#include "tests/backoffice/dictionaries/ZmianyGrupoweTestUtil.h"
#include "tests/support/TestEnv.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

const int IDOK = 1, IDYES = 6, IDNO = 7;
const char* const GS = "GSkladniki";
const char* const GT = "GTowary";

// The product list's name column, wherever the window shows it.
int KolumnaNazwy(RekaWykazu& R) {
  std::istringstream Kolumny(R.Kolumny());
  int Nazwa = 0;
  for (std::string K; Kolumny >> K && K.rfind("Nazwa", 0) != 0;) ++Nazwa;
  return Nazwa;
}

struct EdytorZestawu : ::testing::Test, hlvtest::SlownikiNaBazie {
  hlvtest::TempDir Dir;  // the product list keeps its settings in the registry
  THLVListaSkladnikowWzorcaGastro L{M.get()};
  EdytorZestawu() {
    WczytajTowary();
    W.Sql->Exec("insert into JM (JMId, Nazwa, Precyzja) overriding system value values (103, 'l', 2)");
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, Skrot, TypTowaru, JMId, Stawka, CenaDet, SledzPartii) "
        "overriding system value values (50, 'Zestaw obiadowy', 'Zestaw', 0, 101, 800, 20, 5), "
        "(51, 'Zupa dnia', 'Zupa', 0, 103, 800, 10, 0), (52, 'Zestaw drugi', 'Zestaw2', 0, 101, 800, 30, 5)");
    M->BuforTowarow.Utworzony()->WczytajWszystko(
        sstTowId, [](void*, int, const std::string&) {}, nullptr);
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    L.Wczytaj(50);
  }
  ~EdytorZestawu() override { unsetenv("HLV_REGISTRY_USER"); }
  // One component "Zupy" with soup 51 (amount 1, default) and bread 1.
  void Zupy() {
    THLVSkladnik* S = L.DodajSkladnik();
    S->SetNazwa("Zupy");
    S->SetCena(8);
    S->DodajTowar(51, "Zupa dnia", 10.8, 1, true);
    S->DodajTowar(1, "Chleb razowy", 3.936, 2, false);
  }
};

TEST_F(EdytorZestawu, AnEmptyTemplateShowsOnlyTheAddRowAndOkWritesNothing) {
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Edytor zestawu gastronomicznego");
    EXPECT_EQ(K.Tekst("LblNazwa"), "Zestaw obiadowy");
    EXPECT_EQ(K.Wiersze(GS), 1);
    EXPECT_EQ(K.Komorka(GS, 1, 0), "<Dodaj nowy skladnik>");
    EXPECT_EQ(K.Komorka(GS, 0, 0), "");
    EXPECT_EQ(K.Wiersze(GT), 0);
    EXPECT_EQ(K.TekstPrzycisku("MoveUp"), "Przsuń w górę");
    EXPECT_EQ(K.TekstPrzycisku("OK"), "Zapisz");
    K.Klik("OK");  // no change: no check, no question
    EXPECT_EQ(K.ModalResult(), 1);
  });
  EXPECT_EQ(hlvtest::EdytujZestaw(&L, true), 1);
  EXPECT_EQ(hlvtest::MessageBoxCount(), 0u);
  Wyczysc();
  L.Zapisz();
  EXPECT_TRUE(Wykonane.empty());
}

TEST_F(EdytorZestawu, ComponentsAreAddedTypedAndTicked) {
  hlvtest::DialogOkna([&](RekaKarty& K) {
    // Enter on the add row adds a component and stays on its name.
    hlvtest::UstawKomorke(K, GS, 1, 0);
    K.Klik("Enter");
    EXPECT_EQ(K.Wiersze(GS), 2);
    EXPECT_EQ(K.Komorka(GS, 1, 0), "Składnik_1");
    EXPECT_EQ(K.Komorka(GS, 0, 0), "1");
    EXPECT_EQ(K.Komorka(GS, 2, 0), "0,00");
    EXPECT_EQ(K.Komorka(GS, 1, 1), "<Dodaj nowy skladnik>");
    // The name is cut to 60 and trimmed; 0 and letters leave the price.
    hlvtest::WpiszDoKomorki(K, GS, 1, 0, "  " + std::string(58, 'a') + " bc");
    EXPECT_EQ(K.Komorka(GS, 1, 0), std::string(58, 'a') + " b");
    hlvtest::WpiszDoKomorki(K, GS, 2, 0, "7,5");
    for (const char* Zly : {"0", "abc", "-2"}) hlvtest::WpiszDoKomorki(K, GS, 2, 0, Zly);
    EXPECT_EQ(K.Komorka(GS, 2, 0), "7,50");
    EXPECT_EQ(hlvtest::Styl(K, GS, 2, 0), "E");
    EXPECT_EQ(hlvtest::Styl(K, GS, 3, 0), "Cx");
    EXPECT_EQ(hlvtest::Styl(K, GS, 5, 0), "C");
    // R on: the component's price shows 0.00, greyed and static.
    hlvtest::KliknijKomorke(K, GS, 5, 0, true);
    EXPECT_EQ(K.Komorka(GS, 2, 0), "0.00");
    EXPECT_EQ(hlvtest::Styl(K, GS, 2, 0), "S");
    EXPECT_NE(hlvtest::KolorKomorki(K, GS, 2, 0), hlvtest::KolorKomorki(K, GS, 2, 1));
    hlvtest::WpiszDoKomorki(K, GS, 2, 0, "9");
    hlvtest::KliknijKomorke(K, GS, 5, 0, false);
    EXPECT_EQ(K.Komorka(GS, 2, 0), "7,50");
    // The Dodaj button adds at the price column.
    hlvtest::UstawKomorke(K, GS, 1, 0);
    K.Klik("Dodaj");
    EXPECT_EQ(K.Wiersze(GS), 3);
    EXPECT_EQ(K.Komorka(GS, 1, 1), "Składnik_2");
    // A double click on the add row adds the third.
    hlvtest::PodwojnieKliknij(K, GS, 1, 2);
    EXPECT_EQ(K.Komorka(GS, 1, 2), "Składnik_3");
    // Removing the second renumbers the rest on screen.
    hlvtest::UstawKomorke(K, GS, 1, 1);
    K.Klik("Usun");
    EXPECT_EQ(K.Wiersze(GS), 3);
    EXPECT_EQ(K.Komorka(GS, 1, 1), "Składnik_3");
    hlvtest::AnswerMessageBox(IDNO);
    K.Klik("Anuluj");
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Czy na pewno wyjść bez zapisu ?");
    EXPECT_EQ(K.ModalResult(), 0);
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("Anuluj");
  });
  EXPECT_EQ(hlvtest::EdytujZestaw(&L, true), 2);
  // The list keeps the edits; its caller does not write them.
  ASSERT_EQ(L.GetLiczbaSkladnikow(), 2);
  EXPECT_DOUBLE_EQ(L.Skladnik(0)->GetCena(), 7.5);
}

TEST_F(EdytorZestawu, ProductsArePickedTypedAndMarkedDefault) {
  Zupy();
  hlvtest::DialogOkna([&](RekaKarty& K) {
    hlvtest::UstawKomorke(K, GS, 1, 0);
    EXPECT_EQ(K.Wiersze(GT), 3);
    EXPECT_EQ(K.Komorka(GT, 0, 0), "51");
    EXPECT_EQ(K.Komorka(GT, 1, 0), "Zupa dnia");
    EXPECT_EQ(K.Komorka(GT, 3, 0), "1,00");  // litres, 2 decimals
    EXPECT_EQ(K.Komorka(GT, 3, 1), "2");     // pieces
    EXPECT_EQ(K.Komorka(GT, 4, 1), "8,00");  // the component's price
    EXPECT_EQ(K.Komorka(GT, 1, 2), "<Dodaj nowy towar>");
    EXPECT_EQ(hlvtest::Styl(K, GT, 4, 0), "S");
    EXPECT_EQ(hlvtest::Styl(K, GT, 3, 0), "E");
    // Amounts are rounded to the unit's precision.
    hlvtest::WpiszDoKomorki(K, GT, 3, 0, "1.23456");
    EXPECT_EQ(K.Komorka(GT, 3, 0), "1,23");
    hlvtest::WpiszDoKomorki(K, GT, 3, 0, "0");
    EXPECT_EQ(K.Komorka(GT, 3, 0), "1,23");
    // Own prices: editable per product.
    hlvtest::KliknijKomorke(K, GS, 5, 0, true);
    hlvtest::UstawKomorke(K, GT, 4, 1);
    EXPECT_EQ(hlvtest::Styl(K, GT, 4, 1), "E");
    EXPECT_EQ(K.Komorka(GT, 4, 1), "3,94");
    hlvtest::WpiszDoKomorki(K, GT, 4, 1, "4,5");
    EXPECT_EQ(K.Komorka(GT, 4, 1), "4,50");
    // One default while W is off.
    EXPECT_EQ(hlvtest::Styl(K, GT, 2, 0), "Cx");
    hlvtest::KliknijKomorke(K, GT, 2, 1, true);
    EXPECT_EQ(hlvtest::Styl(K, GT, 2, 0), "C");
    EXPECT_EQ(hlvtest::Styl(K, GT, 2, 1), "Cx");
    // Sets are not offered; one that became a set since the list was read
    // is refused with its warning. A product is added at its gross price.
    hlvtest::Wykaz([&](RekaWykazu& R) {
      const int Nazwa = KolumnaNazwy(R);
      int Zupa = -1;
      for (int I = 0; I < 4; ++I) {
        R.Ustaw(I);
        EXPECT_EQ(R.Komorka(Nazwa, I).find("Zestaw"), std::string::npos);
        if (R.Komorka(Nazwa, I) == "Zupa dnia") Zupa = I;
      }
      R.Ustaw(Zupa);
      W.Sql->Exec("update Towar set SledzPartii = 5 where TowId = 51");
      R.Klik("OK");
    });
    hlvtest::AnswerMessageBox(IDOK);
    hlvtest::UstawKomorke(K, GT, 1, 2);
    K.Klik("Enter");
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Jako towar składnika nie można wybrać towaru typu zestaw.");
    EXPECT_EQ(hlvtest::TytulKomunikatu(), "Uwaga");
    EXPECT_EQ(K.Wiersze(GT), 3);
    W.Sql->Exec("update Towar set SledzPartii = 0 where TowId = 51");
    K.ZrzutPng("EdytorZestawuGastro.png");
    hlvtest::Wykaz([&](RekaWykazu& R) {
      const int Nazwa = KolumnaNazwy(R);
      for (int I = 0;; ++I) {
        R.Ustaw(I);
        if (R.Komorka(Nazwa, I).find("Mleko") != std::string::npos) break;
        ASSERT_LT(I, 20);
      }
      R.Klik("OK");
    });
    K.Klik("Dodaj");
    EXPECT_EQ(K.Wiersze(GT), 4);
    EXPECT_EQ(K.Komorka(GT, 0, 2), "3");
    EXPECT_EQ(K.Komorka(GT, 4, 2), "3,14");  // 2.99 net at 5 %
    // Moves: not past the add row, not above the first.
    hlvtest::UstawKomorke(K, GT, 1, 0);
    EXPECT_FALSE(K.PrzyciskWlaczony("MoveUp"));
    EXPECT_TRUE(K.PrzyciskWlaczony("MoveDown"));
    K.Klik("MoveDown");
    EXPECT_EQ(K.Komorka(GT, 0, 1), "51");
    hlvtest::UstawKomorke(K, GT, 1, 2);
    EXPECT_FALSE(K.PrzyciskWlaczony("MoveDown"));
    hlvtest::UstawKomorke(K, GT, 1, 3);
    EXPECT_FALSE(K.PrzyciskWlaczony("Usun"));
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("Anuluj");
  });
  EXPECT_EQ(hlvtest::EdytujZestaw(&L, true), 2);
  THLVSkladnik* S = L.Skladnik(0);
  ASSERT_EQ(S->GetLiczbaTowarow(), 3);
  EXPECT_EQ(S->GetIloscTowaru(1), 1.23L);
  // Switching W on and off keeps only the first default.
  S->SetWyborWielu(true);
  S->SetDomyslny(1, true);
  S->SetDomyslny(2, true);
  S->SetWyborWielu(false);
  EXPECT_EQ(
      std::string(S->GetDomyslny(0) ? "x" : "-") + (S->GetDomyslny(1) ? "x" : "-") + (S->GetDomyslny(2) ? "x" : "-"),
      "x--");
}

TEST_F(EdytorZestawu, ValidationStopsAtTheFirstFailure) {
  THLVSkladnik* A = L.DodajSkladnik();
  A->SetNazwa("");
  A->SetIlosc(0);
  A->DodajTowar(1, "Chleb", 1, 1, false);
  THLVSkladnik* B2 = L.DodajSkladnik();
  B2->DodajTowar(1, "Chleb", 1, 1, false);  // no price
  struct {
    std::function<void()> Ustaw;
    const char* Komunikat;
  } Przypadki[] = {
      {[] {}, "Składnik numer 1 ma pustą nazwę."},
      {[&] { A->SetNazwa("A"); }, "Nie ustalono ceny składnika numer: 1."},
      {[&] { A->SetCena(5); }, "Nie ustalono ceny składnika numer: 2."},
      {[&] {
         B2->SetRozneCeny(true);
         B2->SetCenaTowaru(0, 0);
       },
       "Nie ustalono ceny towaru w składniku numer: 2"},
      {[&] {
         B2->SetCenaTowaru(0, 2);
         B2->SetIloscTowaru(0, 0);
       },
       "Ilość towaru w składniku numer: 2 jest zerowa."},
      {[&] { B2->UsunTowar(0); }, "Składnik numer 2 nie ma przydzielonego żadnego towaru."},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Komunikat);
    P.Ustaw();
    hlvtest::DialogOkna([&](RekaKarty& K) {
      hlvtest::AnswerMessageBox(IDOK);
      K.Klik("OK");
      EXPECT_EQ(hlvtest::LastMessageBoxText(), P.Komunikat);
      EXPECT_EQ(hlvtest::TytulKomunikatu(), "Nie można zapisać składników");
      EXPECT_EQ(K.ModalResult(), 0);
      hlvtest::AnswerMessageBox(IDYES);
      K.Klik("Anuluj");
    });
    EXPECT_EQ(hlvtest::EdytujZestaw(&L, true), 2);
  }
  // The amount of 0 became 1 on the way, silently.
  EXPECT_DOUBLE_EQ(A->GetIlosc(), 1);
}

TEST_F(EdytorZestawu, AReadOnlyEditorShowsTheSameWithoutAddRows) {
  Zupy();
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(K.Wiersze(GS), 1);
    hlvtest::UstawKomorke(K, GS, 1, 0);
    EXPECT_EQ(K.Wiersze(GT), 2);
    for (const char* P : {"OK", "Dodaj", "Usun", "MoveUp", "MoveDown"}) EXPECT_FALSE(K.PrzyciskWlaczony(P)) << P;
    EXPECT_EQ(hlvtest::Styl(K, GS, 1, 0), "S");
    EXPECT_EQ(hlvtest::Styl(K, GS, 3, 0), "Cx!");
    K.Klik("Anuluj");  // at once, without a question
    EXPECT_EQ(K.ModalResult(), 2);
  });
  EXPECT_EQ(hlvtest::EdytujZestaw(&L, false), 2);
}

TEST_F(EdytorZestawu, TheLayoutIsSavedAndRestored) {
  hlvtest::DialogOkna([&](RekaKarty& K) {
    hlvtest::UstawSzerokoscPanelu(K, 420);
    hlvtest::UstawSzerokoscSekcji(K, "HSkladniki", 0, 40);
    hlvtest::UstawSzerokoscSekcji(K, "HTowary", 4, 90);
    K.Klik("Anuluj");
  });
  EXPECT_EQ(hlvtest::EdytujZestaw(&L, true), 2);
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(hlvtest::SzerokoscPanelu(K), 420);
    EXPECT_EQ(hlvtest::SzerokoscSekcji(K, "HSkladniki", 0), 40);
    EXPECT_EQ(hlvtest::SzerokoscSekcji(K, "HTowary", 4), 90);
    K.Klik("Anuluj");
  });
  EXPECT_EQ(hlvtest::EdytujZestaw(&L, true), 2);
  // A shorter list restores what it holds.
  hlvtest::ZapiszUkladEdytora({400, 30});
  hlvtest::DialogOkna([&](RekaKarty& K) {
    EXPECT_EQ(hlvtest::SzerokoscPanelu(K), 400);
    EXPECT_EQ(hlvtest::SzerokoscSekcji(K, "HSkladniki", 0), 30);
    EXPECT_EQ(hlvtest::SzerokoscSekcji(K, "HTowary", 4), 80);
    K.Klik("Anuluj");
  });
  EXPECT_EQ(hlvtest::EdytujZestaw(&L, true), 2);
}

TEST_F(EdytorZestawu, TheProductFormsRoadWritesTheTemplateAfterOk) {
  hlvtest::DialogOkna([&](RekaKarty& K) {
    hlvtest::UstawKomorke(K, GS, 1, 0);
    K.Klik("Enter");
    hlvtest::WpiszDoKomorki(K, GS, 1, 0, "Napój");
    hlvtest::WpiszDoKomorki(K, GS, 2, 0, "4,5");
    hlvtest::Wykaz([&](RekaWykazu& R) {
      const int Nazwa = KolumnaNazwy(R);
      for (int I = 0;; ++I) {
        R.Ustaw(I);
        if (R.Komorka(Nazwa, I).find("Zupa") != std::string::npos) break;
        ASSERT_LT(I, 20);
      }
      R.Klik("OK");
    });
    hlvtest::UstawKomorke(K, GT, 1, 0);
    K.Klik("Dodaj");
    hlvtest::AnswerMessageBox(IDYES);
    K.Klik("OK");
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Czy na pewno zapisać ?");
  });
  hlvtest::EdytujWzorzecZKarty(M.get(), 50, true);
  EXPECT_EQ(W.Scalar("select Nazwa || ' ' || Cena from SkladnikWzorca where TowIdWzorca = 50"), "Napój 4.5000");
  EXPECT_EQ(W.Scalar("select TowId || ' ' || Cena from TowarSkladnika"), "51 10.8000");
}

}  // namespace
