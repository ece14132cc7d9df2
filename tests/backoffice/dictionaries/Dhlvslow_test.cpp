// What the dictionaries give the system-parameter module's editors: the head
// office's contractor name, the unit and contractor pickers through the real
// list windows, and the date of the latest opening balance.
#include <gtest/gtest.h>

#include <atomic>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/Dhlvslow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Qellink.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/PostepTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;

namespace {

// Przycisk and Biezacy drive and read the real picker windows opened by the configuration
// parameters.
struct Slowniki : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Fires the parameter's button as a click would; the window it opens is answered by the Wykaz
  // callback set up before the call.
  void Przycisk(TMCfgParam* P) {
    bool Dol = false;
    P->RiseBtnClickEvent(Dol);
  }
  // The id of the list member's current row while its window is open.
  template <class T>
  int Biezacy(THLVCzlon<T>& Czlon) {
    // Casts the member's module to TDmHLVListaElementow to read the id under its cursor.
    return dynamic_cast<TDmHLVListaElementow*>(Czlon.JakoModul())->GetBiezaceId();
  }
};

// The module loads the product buffer whole in the order it keeps, then only
// what changed; a refresh of a buffer that holds nothing loads it whole in
// the kept order. Without the products' library both say so.
TEST_F(Slowniki, TheModuleLoadsTheProductBufferWholeThenItsChanges) {
  WczytajTowary();
  // Utworzony gives the buffer without loading it, and the kept order starts as product id.
  THLVBuforTowarow* Bufor = M->BuforTowarow.Utworzony();
  EXPECT_EQ(M->SortowanieBuforaTowarow, sstTowId);
  // The first refresh of an empty buffer loads every product.
  M->OdswiezBuforTowarow(false);
  ASSERT_TRUE(Bufor->Wczytany());
  const int Towarow = Liczba("select count(*) from Towar");
  EXPECT_EQ(Bufor->LiczbaWierszy(), Towarow);
  // Loading with another order keeps every row and records the new order.
  M->WczytajBuforTowarow(false, sstNazwa);
  EXPECT_EQ(M->SortowanieBuforaTowarow, sstNazwa);
  EXPECT_EQ(Bufor->LiczbaWierszy(), Towarow);
  // The product's change time lies a minute ahead, newer than the buffer, so the refresh adds just
  // this row and keeps the name order.
  W.Sql->Exec("insert into Towar (Nazwa, Kod, Aktywny, Zmiana) values ('Nowy', '77', 1, now() + interval '1 minute')");
  M->OdswiezBuforTowarow(false);
  EXPECT_EQ(Bufor->LiczbaWierszy(), Towarow + 1);
  EXPECT_EQ(M->SortowanieBuforaTowarow, sstNazwa);

  // With the loading service removed, both calls fail with error 2029; the returned service is put
  // back so later tests still have it.
  auto Zarejestrowane = HLVZamienUsluge<THLVLadowanieBuforaTowarow>(nullptr);
  EXPECT_EQ(hlvtest::KodBledu([&] { M->OdswiezBuforTowarow(false); }), 2029);
  EXPECT_EQ(hlvtest::KodBledu([&] { M->WczytajBuforTowarow(false, sstTowId); }), 2029);
  HLVZamienUsluge<THLVLadowanieBuforaTowarow>(Zarejestrowane);
}

// Under its progress window a load shows its title on the first line and
// the buffer's text on the second (the load is held at its first read of the
// dictionaries until both show); a stop there ends it in the silent abort.
TEST_F(Slowniki, TheBufferLoadsUnderItsProgressWindowWithItsTitleAndStopsWhenTold) {
  WczytajTowary();
  THLVBuforTowarow* Bufor = M->BuforTowarow.Utworzony();
  const int Towarow = Liczba("select count(*) from Towar");
  std::atomic<bool> Trzymaj{false};
  // The previous query hook is kept, called from the new one and restored at the end.
  auto Poprzedni = B->GetBaza()->OnQuery;
  B->GetBaza()->OnQuery = [&, Poprzedni](TMCustomDBLink* L, std::string& T, TMParams* P, TMQueryContext K,
                                         const Exception* E) {
    // While Trzymaj is set, the first statement reading the dictionaries is held before it opens,
    // so the progress window can be read during the load.
    if (K == mqcBeforeOpen && T.rfind("select AsId", 0) == 0)
      while (Trzymaj) Sleep(2);
    if (Poprzedni) Poprzedni(L, T, P, K, E);
  };
  struct Przypadek {
    bool Calosc, Przerwij;
    const char* Tytul;
  } const Przypadki[] = {{true, false, "Ładowanie bufora towarów"},
                         {false, false, "Odświeżanie bufora towarów"},
                         {true, true, "Ładowanie bufora towarów"},
                         {false, true, "Odświeżanie bufora towarów"}};
  for (const Przypadek& C : Przypadki) {
    SCOPED_TRACE(std::string(C.Tytul) + (C.Przerwij ? ", przerwane" : ""));
    // Each case adds a newer product with a code made from the current count, so every refresh has
    // a row to load and no code repeats.
    W.Sql->Exec("insert into Towar (Nazwa, Kod, Aktywny, Zmiana) values ('Nowy', '7" +
                std::to_string(Liczba("select count(*) from Towar")) + "', 1, now() + interval '1 minute')");
    Trzymaj = true;
    std::string Linia1, Linia2;
    // The callback answers false until both lines are filled; the last lambda clears Trzymaj so
    // the held statement can go on.
    hlvtest::ProwadzPostep(
        [&](const std::string& L1, const std::string& L2) {
          Linia1 = L1;
          Linia2 = L2;
          return !L1.empty() && !L2.empty();
        },
        C.Przerwij, [&] { Trzymaj = false; });
    auto Laduj = [&] { C.Calosc ? M->WczytajBuforTowarow(true, sstNazwa) : M->OdswiezBuforTowarow(true); };
    // A stop ends the load with EAbort; without one the buffer ends up holding every product.
    if (C.Przerwij)
      EXPECT_THROW(Laduj(), EAbort);
    else
      EXPECT_NO_THROW(Laduj());
    EXPECT_EQ(Linia1, C.Tytul);
    EXPECT_EQ(Linia2, "Wczytywanie kategorii, asortymentów i jednostek miary...");
    if (!C.Przerwij) {
      EXPECT_EQ(Bufor->LiczbaWierszy(), Liczba("select count(*) from Towar"));
    }
  }
  EXPECT_GT(Liczba("select count(*) from Towar"), Towarow);
  // Restoring the hook keeps later statements away from this lambda, which refers to locals of
  // this test.
  B->GetBaza()->OnQuery = Poprzedni;
}

TEST_F(Slowniki, UnitPickersChooseThroughTheUnitListWindow) {
  // Listed by name: kg, para, szt.
  int Szt = Liczba("insert into JM (Nazwa) values ('szt') returning JMId");
  int Kg = Liczba("insert into JM (Nazwa) values ('kg') returning JMId");
  int Para = Liczba("insert into JM (Nazwa) values ('para') returning JMId");
  // Parameter 32 holds a unit id and displays the unit's name.
  TMCfgParam* Domyslna = M->ParametrKonfiguracji(32, true);  // DomyslnaJM
  Domyslna->SetValue(std::to_string(Szt));
  EXPECT_EQ(Domyslna->GetDisplayText(), "szt");
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    EXPECT_EQ(O.Tytul(), "Wybierz jednostkę miary / znaleziono: 3");
    // The default-unit picker offers no Wszystko button.
    EXPECT_FALSE(R.Widoczny("Wszystko"));
    EXPECT_EQ(Biezacy(M->ListaJednostek), Szt);  // opened on the unit held
    // Row 0 is kg in name order.
    R.Ustaw(0);
    R.Klik("OK");
  });
  Przycisk(Domyslna);
  EXPECT_EQ(Domyslna->GetAsInteger(), Kg);
  EXPECT_EQ(Domyslna->GetDisplayText(), "kg");
  // Cancel leaves the value as it was even though another row was selected.
  hlvtest::Wykaz([&](RekaWykazu& R) {
    R.Ustaw(1);
    R.Klik("Anuluj");
  });
  Przycisk(Domyslna);
  EXPECT_EQ(Domyslna->GetAsInteger(), Kg);

  TMCfgParam* Sumowana = M->ParametrKonfiguracji(308, true);  // JMSumowana
  hlvtest::Wykaz([&](RekaWykazu& R) {
    // This picker offers Wszystko, labelled Wszystkie, which clears the choice to -1 with an empty
    // display text.
    EXPECT_EQ(R.Tekst("Wszystko"), "Wszystkie");
    R.Ustaw(1);
    R.Klik("OK");
  });
  Przycisk(Sumowana);
  EXPECT_EQ(Sumowana->GetAsInteger(), Para);
  EXPECT_EQ(Sumowana->GetDisplayText(), "para");
  hlvtest::Wykaz([&](RekaWykazu& R) { R.Klik("Wszystko"); });
  Przycisk(Sumowana);
  EXPECT_EQ(Sumowana->GetAsInteger(), -1);
  EXPECT_EQ(Sumowana->GetDisplayText(), "");
}

TEST_F(Slowniki, HeadOfficePickerChoosesAmongContractorsOfEveryKind) {
  // Listed by name: Dostawca, Inny, Odbiorca.
  int Dostawca = Liczba("insert into Kontrahent (Nazwa, Dostawca) values ('Dostawca', 1) returning KontrId");
  int Odbiorca = Liczba("insert into Kontrahent (Nazwa, Odbiorca) values ('Odbiorca', 1) returning KontrId");
  Liczba("insert into Kontrahent (Nazwa) values ('Inny') returning KontrId");
  TMCfgParam* P = M->CfgFirma->ParamByName("CentralaDlaDrobnika");
  hlvtest::WykazZKontrolkami([&](RekaWykazu& R, RekaKarty& O) {
    // Every contractor is listed whatever its supplier or customer flag: three in name order, so
    // row 2 is Odbiorca.
    EXPECT_EQ(O.Tytul(), "Wybierz kontrahenta / znaleziono: 3");
    EXPECT_EQ(R.Tekst("Wszystko"), "Brak powiązania");
    R.Ustaw(2);
    R.Klik("OK");
  });
  Przycisk(P);
  EXPECT_EQ(P->GetAsInteger(), Odbiorca);
  EXPECT_EQ(P->GetDisplayText(), "Odbiorca");
  hlvtest::Wykaz([&](RekaWykazu& R) {
    // Reopened, the picker puts its cursor on the contractor held.
    EXPECT_EQ(Biezacy(M->ListaKontrahentow), Odbiorca);
    R.Ustaw(0);
    R.Klik("OK");
  });
  Przycisk(P);
  EXPECT_EQ(P->GetAsInteger(), Dostawca);
  // Brak powiązania clears the link to -1.
  hlvtest::Wykaz([&](RekaWykazu& R) { R.Klik("Wszystko"); });
  Przycisk(P);
  EXPECT_EQ(P->GetAsInteger(), -1);
  EXPECT_EQ(P->GetDisplayText(), "");
}

TEST_F(Slowniki, HeadOfficeForTheSmallShopShowsTheContractorsName) {
  int Id = Liczba("insert into Kontrahent (Nazwa) values ('Centrala Sp. z o.o.') returning KontrId");
  TMCfgParam* P = M->CfgFirma->ParamByName("CentralaDlaDrobnika");
  EXPECT_EQ(P->GetDisplayText(), "");
  P->SetValue(std::to_string(Id));
  EXPECT_EQ(P->GetDisplayText(), "Centrala Sp. z o.o.");
  EXPECT_EQ(P->GetEditText(), "Centrala Sp. z o.o.");
  P->SetValue(std::to_string(Id + 100));
  // An id with no contractor shows a question mark; setting the valid id again shows the name.
  EXPECT_EQ(P->GetDisplayText(), "?");
  P->SetValue(std::to_string(Id));
  EXPECT_EQ(P->GetDisplayText(), "Centrala Sp. z o.o.");
}

TEST_F(Slowniki, LatestOpeningBalanceBoundsTheClosedPeriod) {
  // With no opening balance yet, the date reads 0.
  EXPECT_EQ(M->GetDataOstatniegoBO(), 0);
  W.Sql->Exec("insert into Magazyn (Nazwa) values ('A'), ('B')");
  // One document per warehouse with different dates; the later of the two is the one expected.
  W.Sql->Exec("insert into Dok (TypDok, MagId, Data, KolejnyWDniu, NrDok, Aktywny) select 14, MagId, "
              "case when Nazwa = 'A' then timestamp '2024-03-05 08:00' else timestamp '2024-02-01' end, 1, 'BO', 1 "
              "from Magazyn");
  // Read once per load of the parameters.
  EXPECT_EQ(M->GetDataOstatniegoBO(), 0);
  // The inserted date is seen only after WczytajParametry.
  M->WczytajParametry();
  EXPECT_EQ(M->GetDataOstatniegoBO(), EncodeDate(2024, 3, 5));
  TMCfgParam* O = M->CfgPartie->ParamByName("OkresZamknietyNieDoRuszenia");
  // A value before the latest balance's day displays empty, and that day itself displays as a
  // date.
  O->SetValue("20240304");
  EXPECT_EQ(O->GetDisplayText(), "");
  O->SetValue("20240305");
  EXPECT_EQ(O->GetDisplayText(), "05.03.2024");
}

// The price-level step's statements as every engine gets them; the ones of
// the engines that take "top 1" cannot run here and are only compared.
TEST_F(Slowniki, PriceLevelStepStatementsPerEngine) {
  const std::string Pytanie =
      "SELECT  * FROM Konfig WHERE ParGrupa = 'Merolt' and ParNazwa = 'UstawionoPoziomyCen'";
  // Emptying the recorded statements first makes the check of the Konfig flag the first statement
  // opened.
  Wyczysc();
  M->UstawPoczatkowePoziomyCen();
  ASSERT_FALSE(Otwarte.empty());
  EXPECT_EQ(Otwarte.front(), Pytanie);
  // The update of the three price-level parameters is the first statement run, and setting the
  // flag is the last.
  EXPECT_EQ(Wykonane.at(0), "Update Konfig SET ParWartosc = '2' WHERE ParGrupa = 'Inne' AND ParNazwa in "
                                     "('PoziomCenNaMWZak', 'PoziomCenNaRecepturze', 'PoziomCenNaStracie')");
  EXPECT_EQ(Wykonane.back(),
            "INSERT INTO Konfig (ParGrupa, ParNazwa, ParWartosc) VALUES ('Merolt', 'UstawionoPoziomyCen', '1')");
  for (THLVRodzajBazyDanych Rodzaj : {rbdSybaseSQLAny5, rbdSybaseASE, rbdMSSQLServer, rbdSybaseASAny}) {
    Wyczysc();
    hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;
    // These engines' statements may fail on this server; only the recorded text is compared.
    try {
      M->UstawPoczatkowePoziomyCen();
    } catch (const std::exception&) {
    }
    // The engine kind is set back before the ASSERT, which would leave the test early and skip the
    // reset.
    hlvtest::StanBazy(B).RodzajBazyDanych() = rbdPostgreSQL;
    // Only rbdMSSQLServer and rbdSybaseASAny get top 1; the others keep the plain statement.
    bool Top = Rodzaj == rbdMSSQLServer || Rodzaj == rbdSybaseASAny;
    ASSERT_FALSE(Otwarte.empty());
    EXPECT_EQ(Otwarte.front(), Top ? "SELECT top 1  * FROM Konfig WHERE ParGrupa = 'Merolt' and ParNazwa = "
                                     "'UstawionoPoziomyCen'"
                                   : Pytanie)
        << int(Rodzaj);
  }
}

}  // namespace
