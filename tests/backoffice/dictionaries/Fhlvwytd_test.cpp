// The supplier's products window on the real server: the list by kind and
// shop, copying and pasting it, removing products, and copying a shop's
// imposed list to other shops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/DialogiTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

const int IDOK = 1, IDYES = 6, IDNO = 7, IDCANCEL = 2;

struct TowaryDostawcy : ::testing::Test, hlvtest::SlownikiNaBazie {
  hlvtest::TempDir Dir;  // the product list keeps its settings in the registry
  int D = -1;
  TowaryDostawcy() {
    WczytajTowary();
    hlvtest::StanBazy(B).StrategiaLadowania() = 0;
    hlvtest::StanBazy(B).Uprawnienia().set(11);
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Pieczywo')");
    W.Sql->Exec("update Towar set AsId = 11");
    D = Kontrahent("Hurtownia", false);
    W.Sql->Exec("insert into Dostawca (KontrId, TowId) values (" + std::to_string(D) + ", 1), (" + std::to_string(D) +
                ", 3)");
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
    // The program loads the buffer at its start.
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  ~TowaryDostawcy() override { unsetenv("HLV_REGISTRY_USER"); }
  int Kontrahent(const std::string& Nazwa, bool Sklep, int Nr = 0) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(M.get());
    E->UstawNazwe(Nazwa);
    if (Sklep) {
      E->UstawJestSklepem(true);
      E->UstawNrSklepu(Nr);
    }
    return E->Zapisz();
  }
  std::string Towary(const std::string& Sql) {
    return W.Scalar("select coalesce(string_agg(TowId::text, ',' order by TowId), '') from (" + Sql + ") T");
  }
  std::string Dostarczane() { return Towary("select TowId from Dostawca where KontrId = " + std::to_string(D)); }
  std::string Narzucone(int Sklep) {
    return Towary("select TowId from SklepNarzDost where KontrId = " + std::to_string(D) +
                  " and SklepId = " + std::to_string(Sklep));
  }
  // The list the open window shows.
  TDmHLVListaTowarow* Lista() { return hlvtest::ListaOkna(); }
  // The clipboard as the list of products writes it.
  void Schowek(std::initializer_list<int> Towary) {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
    TQelSetOfIntegers Z(100);
    for (int T : Towary) Z.Add(T);
    L->KopiujDoSchowka(&Z);
  }
};

TEST_F(TowaryDostawcy, TheSuppliersListIsCopiedPastedAddedToAndRemovedFrom) {
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Lista towarów dostawcy / znaleziono: 2");
    EXPECT_EQ(K.Tekst("StDostawca"), "Hurtownia");
    EXPECT_EQ(K.Tekst("LblDostawca"), "Dostawca:");
    EXPECT_FALSE(K.Widoczna("CbRodzaj"));
    EXPECT_EQ(hlvtest::Wysokosc(K, "PanFiltry"), 33);
    EXPECT_EQ(hlvtest::KolorTla(K, "GrDane"), 0xFFFFFFu);
    K.Aktywuj("GrDane");
    EXPECT_FALSE(R.Widoczny("Powiel"));
    EXPECT_TRUE(R.Widoczny("Wklej"));
    EXPECT_FALSE(R.Klik("Rodzaj"));  // F5 and F6 do nothing without shops
    EXPECT_FALSE(R.Klik("Sklep"));
    EXPECT_TRUE(R.ZrzutPng("towary_dostawcy.png"));

    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Aktywuj("GrDane");
    EXPECT_TRUE(R.Klik("Kopiuj"));
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Skopiowano listę|Identyfikatory towarów skopiowano do schowka Windows\r\n"
              "Przejdź do wykazu docelowego i użyj polecenia 'Ctrl+V Wklej'.|64");
    // The list's own ids: no change.
    hlvtest::OdpowiedzKomunikatowi(IDOK);
    K.Aktywuj("GrDane");
    EXPECT_TRUE(R.Klik("Wklej"));
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Kopiowanie listy|Nowych towarów, których nie ma na liście: 0,\r\n"
              "dotychczasowych towarów, których nie ma wśród nowych: 0.\r\nBrak zmian.|64");
    // Only new ones: asked whether to add them.
    Schowek({1, 2, 3});
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Aktywuj("GrDane");
    R.Klik("Wklej");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Kopiowanie listy|Nowych towarów, których nie ma na liście: 1,\r\n"
              "dotychczasowych towarów, których nie ma wśród nowych: 0.\r\nCzy wpisać nowe towary na listę ?|36");
    EXPECT_EQ(Dostarczane(), "1,2,3");
    EXPECT_EQ(K.Tytul(), "Lista towarów dostawcy / znaleziono: 3");
    // Some listed ones missing: No keeps them, Cancel does nothing, Yes clears first.
    Schowek({2, 4});
    hlvtest::OdpowiedzKomunikatowi(IDCANCEL);
    K.Aktywuj("GrDane");
    R.Klik("Wklej");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Kopiowanie listy|Nowych towarów, których nie ma na liście: 1,\r\n"
              "dotychczasowych towarów, których nie ma wśród nowych: 2.\r\n"
              "Czy przed dodaniem nowych towarów wyczyścić listę ?|35");
    EXPECT_EQ(Dostarczane(), "1,2,3");
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    K.Aktywuj("GrDane");
    R.Klik("Wklej");
    EXPECT_EQ(Dostarczane(), "1,2,3,4");
    Schowek({2});
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Aktywuj("GrDane");
    R.Klik("Wklej");
    EXPECT_EQ(Dostarczane(), "2");

    // Adding offers only the active products not listed; removing asks first.
    hlvtest::Wykaz([&](RekaWykazu& Wybor) {
      for (int I = 0; I < 2; ++I) Wybor.Zaznacz(I);
      Wybor.Klik("OK");
    });
    R.Klik("Ins");
    EXPECT_EQ(Dostarczane(), "1,2,3");
    R.Ustaw(0);
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Towary dostawcy|Czy na pewno usunąć towar z listy towarów dostawcy ?|292");
    EXPECT_EQ(Dostarczane(), "1,2,3");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(W.Count("select count(*) from Dostawca where KontrId = " + std::to_string(D)), 2);
  });
  hlvtest::TowaryDostawcy(M.get(), D);
}

TEST_F(TowaryDostawcy, TheHeadOfficeShowsAShopsImposedListAndCopiesItToOtherShops) {
  M->CentralaSieci = true;
  hlvtest::StanBazy(B).Uprawnienia().set(8);
  const int A = Kontrahent("Sklep A", true, 1), Sb = Kontrahent("Sklep B", true, 2), C = Kontrahent("Sklep C", true, 3);
  const int E = Kontrahent("Inny", false);
  const std::string a = std::to_string(A), b = std::to_string(Sb), d = std::to_string(D), e = std::to_string(E);
  W.Sql->Exec("insert into SklepNarzDost (SklepId, TowId, KontrId) values (" + a + ", 1, " + d + "), (" + a + ", 3, " +
              d + "), (" + b + ", 3, " + d + "), (" + b + ", 4, " + d + "), (" + a + ", 3, " + e + ")");
  W.Sql->Exec("insert into SklepFlagi (SklepId, TowId, BlokDostawcow) values (" + a + ", 1, 1), (" + a + ", 3, 1), (" +
              b + ", 3, 1), (" + b + ", 4, 1)");
  auto Blokada = [&](int Sklep, int Tow) {
    return W.Scalar("select BlokDostawcow from SklepFlagi where SklepId = " + std::to_string(Sklep) +
                    " and TowId = " + std::to_string(Tow));
  };
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& K) {
    EXPECT_TRUE(K.Widoczna("CbRodzaj"));
    EXPECT_EQ(hlvtest::Wysokosc(K, "PanFiltry"), 81);
    EXPECT_EQ(K.Pozycje("CbSklep"), "Sklep A|Sklep B|Sklep C");
    EXPECT_EQ(K.Tekst("CbRodzaj"), "towary wybranego dostawcy");
    EXPECT_FALSE(K.Wlaczona("CbSklep"));
    EXPECT_FALSE(R.Widoczny("Powiel"));
    // F5 opens the kind's list from the grid.
    K.Aktywuj("GrDane");
    EXPECT_TRUE(R.Klik("Rodzaj"));
    EXPECT_TRUE(K.Rozwinieta("CbRodzaj"));
    EXPECT_FALSE(R.Klik("Sklep"));
    // The kind imposed in a shop: light red, shop A's products.
    K.Wybierz("CbRodzaj", 1);
    EXPECT_EQ(hlvtest::KolorTla(K, "GrDane"), 0x00E0E0FFu);
    EXPECT_TRUE(K.Wlaczona("CbSklep"));
    EXPECT_EQ(K.Tekst("CbSklep"), "Sklep A");
    EXPECT_EQ(K.Tytul(), "Lista towarów dostawcy / znaleziono: 2");
    K.Aktywuj("GrDane");
    EXPECT_TRUE(R.Widoczny("Powiel"));
    EXPECT_TRUE(R.Wlaczony("Powiel"));
    EXPECT_TRUE(R.ZrzutPng("towary_dostawcy_narzucone.png"));
    // Shop B, then the same shop again: no refresh needed.
    K.Wybierz("CbSklep", 1);
    EXPECT_EQ(K.Tytul(), "Lista towarów dostawcy / znaleziono: 2");
    K.Wybierz("CbSklep", 1);
    EXPECT_TRUE(K.Aktywna("GrDane"));
    K.Wybierz("CbSklep", 0);

    // The only imposed supplier: asked about the block; Cancel removes nothing.
    for (int I = 0; I < 2; ++I) {
      R.Ustaw(I);
      if (Lista()->GetBiezaceId() == 1) break;
    }
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    hlvtest::OdpowiedzKomunikatowi(IDCANCEL);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Jedyny dostawca|Towar ma w tym sklepie tylko tego jednego dostawcę.\r\n"
              "Pozostawienie blokady dostawców uniemożliwi w tym sklepie przyjmowanie tego towaru.\r\n"
              "Czy usunąć również blokadę dostawców ?|291");
    EXPECT_EQ(Narzucone(A), "1,3");
    // Product 3 has another supplier imposed: nothing more is asked.
    for (int I = 0; I < 2; ++I) {
      R.Ustaw(I);
      if (Lista()->GetBiezaceId() == 3) break;
    }
    const size_t Przed = hlvtest::Komunikaty().size();
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().size(), Przed + 1);
    EXPECT_EQ(Narzucone(A), "1");
    EXPECT_EQ(Blokada(A, 3), "1");

    // Shop A's list {1} copied to B and C, lifting blocks left without a supplier.
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    hlvtest::Wykaz([&](RekaWykazu& Sklepy) {
      EXPECT_EQ(Sklepy.Zaznaczone().size(), 2u);  // the other shops marked in advance
      Sklepy.Klik("OK");
    });
    K.Aktywuj("GrDane");
    EXPECT_TRUE(R.Klik("Powiel"));
    EXPECT_EQ(hlvtest::Komunikaty().back().substr(0, 65),
              "Powielanie listy na inne sklepy|Towarów w wyświetlanej liście: 1.");
    EXPECT_EQ(hlvtest::Komunikaty().back().substr(hlvtest::Komunikaty().back().rfind('|')), "|291");
    EXPECT_EQ(Narzucone(Sb), "1");
    EXPECT_EQ(Narzucone(C), "1");
    EXPECT_EQ(Blokada(Sb, 3), "0");
    EXPECT_EQ(Blokada(Sb, 4), "0");
    // The next block question defaults to Yes after a Yes; unmarking every shop does nothing.
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    hlvtest::Wykaz([&](RekaWykazu& Sklepy) { Sklepy.Klik("Anuluj"); });
    K.Aktywuj("GrDane");
    R.Klik("Powiel");
    EXPECT_EQ(hlvtest::Komunikaty().back().substr(hlvtest::Komunikaty().back().rfind('|')), "|35");
    EXPECT_EQ(Narzucone(Sb), "1");

    // What a shop reported: light green, nothing can be added or removed.
    K.Wybierz("CbRodzaj", 2);
    EXPECT_EQ(hlvtest::KolorTla(K, "GrDane"), 0x00E0FFE0u);
    K.Aktywuj("GrDane");
    for (const char* P : {"Ins", "Del", "Wklej", "Powiel"}) EXPECT_FALSE(R.Widoczny(P)) << P;
  });
  hlvtest::TowaryDostawcy(M.get(), D);
}

TEST_F(TowaryDostawcy, TheProducersListAndTheWarehousesInTheCaption) {
  const int P = Kontrahent("Piekarnia", false);
  // Changed as a program changes a product, so the buffer's refresh sees it.
  W.Sql->Exec("update Towar set Producent = " + std::to_string(P) + ", Zmiana = getdate() where TowId in (1, 2)");
  Centrala->Flagi = {"ZarzTowK"};
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Lista towarów producenta / znaleziono: 2");
    EXPECT_EQ(K.Tekst("LblDostawca"), "Producent:");
    EXPECT_EQ(K.Tekst("StDostawca"), "Piekarnia");
    EXPECT_EQ(hlvtest::KolorTla(K, "GrDane"), 0x00E0FFFFu);
    K.Aktywuj("GrDane");
    EXPECT_TRUE(R.Widoczny("Wklej"));
    EXPECT_FALSE(R.Widoczny("Powiel"));
    // The head office manages the products: nothing can be added, removing still works.
    EXPECT_FALSE(R.Wlaczony("Ins"));
    EXPECT_TRUE(R.Wlaczony("Del"));
    R.Ustaw(0);
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Towary producenta|Czy na pewno usunąć towar z listy towarów producenta ?|292");
    EXPECT_EQ(W.Count("select count(*) from Towar where Producent = " + std::to_string(P)), 1);
  });
  hlvtest::TowaryProducenta(M.get(), P);
  Centrala->Flagi.clear();

  // The warehouses summed into the quantity column, in the caption.
  for (int I = 0; I < 26; ++I) W.Sql->Exec("insert into Magazyn (Nazwa) values ('Mag " + std::to_string(I + 1) + "')");
  struct {
    int Ile;
    const char* Koniec;
  } Przypadki[] = {{1, " / mag: Mag 1"},         {2, " / mag: 2 wybrane"},   {4, " / mag: 4 wybrane"},
                   {5, " / mag: 5 wybranych"},  {12, " / mag: 12 wybranych"}, {22, " / mag: 22 wybrane"},
                   {25, " / mag: 25 wybranych"}};
  for (auto& Pr : Przypadki) {
    SCOPED_TRACE(Pr.Ile);
    TQelSetOfIntegers Magazyny(100);
    for (int I = 1; I <= Pr.Ile; ++I)
      Magazyny.Add(std::stoi(W.Scalar("select MagId from Magazyn where Nazwa = 'Mag " + std::to_string(I) + "'")));
    M->BuforTowarow.Utworzony()->ZmienStanyDlaMagazynow(Magazyny, nullptr);
    hlvtest::WykazZKontrolkami([&](RekaWykazu&, RekaKarty& K) {
      EXPECT_EQ(K.Tytul(), std::string("Lista towarów producenta / znaleziono: 1") + Pr.Koniec);
    });
    hlvtest::TowaryProducenta(M.get(), P);
  }
}

// The supplier's list has no table of characters the sort skips: with the
// system's table holding "-", typing "ab" finds "ABD", not "A-B" as the
// other lists do, and "a-" finds "A-B" by its dash.
TEST_F(TowaryDostawcy, TheSearchComparesEveryCharacterWhateverTheSystemSkips) {
  W.Sql->Exec("update Towar set Nazwa = 'A-B' where TowId = 1");
  W.Sql->Exec("update Towar set Nazwa = 'ABD' where TowId = 3");
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  M->ParametrKonfiguracji(50, true)->SetAsString("-");
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& K) {
    EXPECT_EQ(R.ZnakiPomijane(), "<brak tablicy>");
    K.Aktywuj("GrDane");
    if (R.Kolumny().find("Nazwa^") == std::string::npos) R.KliknijKolumne("Nazwa");
    ASSERT_NE(R.Kolumny().find("Nazwa^"), std::string::npos) << R.Kolumny();
    R.Ustaw(0);
    R.Pisz("ab");
    EXPECT_EQ(Lista()->GetBiezaceId(), 3);
    R.Pisz("\b\ba-");
    EXPECT_EQ(Lista()->GetBiezaceId(), 1);
  });
  hlvtest::TowaryDostawcy(M.get(), D);
}

}  // namespace
