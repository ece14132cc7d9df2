// The supplier's products window on the real server: the list by kind and
// shop, copying and pasting it, removing products, and copying a shop's
// imposed list to other shops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

const int IDOK = 1, IDYES = 6, IDNO = 7, IDCANCEL = 2;

struct TowaryDostawcy : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::function<TFmHLVWykazElementow*(TDmHLVListaElementow*, int)> Poprzedni = HLVWykazTowarow;
  int D = -1;
  TowaryDostawcy() {
    WczytajTowary();
    B->StrategiaLadowania = 0;
    B->Uprawnienia.set(11);
    W.Sql->Exec("insert into Asort (AsId, Nazwa) overriding system value values (11, 'Pieczywo')");
    W.Sql->Exec("update Towar set AsId = 11");
    D = Kontrahent("Hurtownia", false);
    W.Sql->Exec("insert into Dostawca (KontrId, TowId) values (" + std::to_string(D) + ", 1), (" + std::to_string(D) +
                ", 3)");
    HLVWykazTowarow = [](TDmHLVListaElementow* Lista, int Tryb) { return hlvtest::UtworzWykazTestowy(Lista, Tryb); };
    // The program loads the buffer at its start.
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  ~TowaryDostawcy() override { HLVWykazTowarow = Poprzedni; }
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

}  // namespace
