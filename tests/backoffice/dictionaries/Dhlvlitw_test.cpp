/*
 * Exercises the product list against a seeded database. The fixture loads the product dictionary
 * and turns sleeping into a no-op. It offers two ways of reading a list's ids: through its id
 * callback, or by positioning on each row in turn. It also builds an independent SQL query whose
 * rows it orders with the buffer's own text comparison, giving the expected order. Each test makes
 * a list with TDmHLVWDBase::Utworz, sets its public filter fields, calls Odswiez and compares the
 * ids, field texts or thrown errors with what the seeded rows imply.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/UslugiTowarowTestowe.h"

namespace {

using Idy = std::vector<int>;

struct ListaTowarowNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  ListaTowarowNaBazie() {
    // Replacing the sleep hook with a no-op makes any waits in the code under test return at once.
    // The destructor puts the default back by passing nullptr, so later tests are unaffected. The
    // loading strategy is fixed at 0 for every test.
    hlvtest::WczytajListeTowarow(*this);
    SetSleepFunction([](uint32_t) {});
    hlvtest::StanBazy(B).StrategiaLadowania() = 0;
  }
  ~ListaTowarowNaBazie() override { SetSleepFunction(nullptr); }
  void Parametr(short n, const char* Wartosc) { M->ParametrKonfiguracji(n, true)->SetAsString(Wartosc); }
  void WczytajBufor() {
    // Loads the whole product buffer with sstTowId as the ordering and a progress callback that
    // ignores its arguments.
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
  }
  // Reads the ids through DlaKazdegoId, which walks the result without moving the list's current
  // position.
  static Idy Spisz(TDmHLVListaTowarow& L) {
    Idy W;
    L.DlaKazdegoId([&](int Id) { W.push_back(Id); });
    return W;
  }
  // Reads the ids by moving to each index from 0 to count-1. It leaves the list on its last row,
  // and reads nothing when the list is empty.
  static Idy Przejdz(TDmHLVListaTowarow& L) {
    Idy W;
    for (int i = 0; i < L.GetLiczbaElementow(); ++i) {
      L.SetPozycja(i);
      W.push_back(L.GetBiezaceId());
    }
    return W;
  }
  // The products the SQL keeps, in the buffer's name order.
  Idy WgNazwy(const std::string& Warunek) {
    // The query shares B's connection, so it sees the same rows, including any changes the test
    // made through W.
    auto Q = std::make_unique<TKMQuery>(nullptr);
    B->PowiazQuery(Q.get());
    Q->GetSQL()->SetText("select TowId, Nazwa from Towar where " + Warunek);
    Q->Open();
    std::vector<std::pair<std::string, int>> R;
    for (; !Q->Eof(); Q->Next())
      R.emplace_back(Q->FieldByName("Nazwa")->GetAsString(), Q->FieldByName("TowId")->GetAsInteger());
    // Names that compare equal under PorownajTeksty fall back to TowId. For example, two equal
    // names with ids 7 and 3 come out as 3 then 7, so the expected order is total.
    std::sort(R.begin(), R.end(), [](const auto& a, const auto& b) {
      const int c = THLVBuforTowarow::PorownajTeksty(a.first, b.first);
      return c != 0 ? c < 0 : a.second < b.second;
    });
    Idy W;
    for (const auto& P : R) W.push_back(P.second);
    return W;
  }
};

// The catalogue export's sequence, step by step.
TEST_F(ListaTowarowNaBazie, ExportWalksActiveProductsByNameThenTheChangedOnesDeletedIncluded) {
  WczytajBufor();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  // A zero TDateTime stands for no change time.
  L->FZmienioneOd = TDateTime(0.0);
  L->FTypyTowarow.set();
  L->FTypyTowarowDozwolone.set();
  // Only column 15 stays selected.
  L->FZbiorKolumn.reset();
  L->FZbiorKolumn.set(15);
  L->FAsId = -1;
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(true);
  // Clears every id, assortment, category and skip filter, so only the mode and the change time
  // decide the rows.
  L->FTylkoTowary = L->FDozwoloneAsortymenty = L->FZbiorKategorii = L->FPominTowary = nullptr;
  L->FMoznaZmieniacGrupe = true;
  L->FTrybListy = 0;
  L->Odswiez();
  const Idy Aktywne = Przejdz(*L);
  // In mode 0 the walk must match the active products in buffer name order exactly.
  EXPECT_EQ(Aktywne, WgNazwy("Aktywny <> 0"));
  ASSERT_EQ(Aktywne.size(), 28u);
  EXPECT_EQ(Aktywne.front(), 2);  // leading blanks first
  EXPECT_EQ(Aktywne.back(), 4);   // Z with a dot after every other letter

  // Mode 10 with a change time lists the products changed since then, inactive ones included,
  // still in name order.
  L->FTrybListy = 10;
  L->FZmienioneOd = TDateTime(static_cast<double>(EncodeDate(2024, 3, 2)));
  L->Odswiez();
  const Idy Zmienione = Przejdz(*L);
  EXPECT_EQ(Zmienione, WgNazwy("Zmiana >= '2024-03-02'"));
  EXPECT_NE(std::find(Zmienione.begin(), Zmienione.end(), 10), Zmienione.end());
  // The changed-products mode adds a Zmiana field to the query.
  ASSERT_NE(L->Query->FindField("Zmiana"), nullptr);

  // The full run: mode 0 and no change time gives the active ones only.
  L->FTrybListy = 0;
  L->FZmienioneOd = TDateTime(0.0);
  L->Odswiez();
  // Going back to mode 0 with a zero time must give the first walk again, so the changed mode
  // leaves nothing behind in the list.
  EXPECT_EQ(Przejdz(*L), Aktywne);

  // The configured product choice: categories, or assortments.
  TQelSetOfIntegers Kategorie(100), Asortymenty(100);
  Kategorie.Add(21);
  // A category set keeps only the active products of those categories. It is cleared before the
  // assortment set is tried, so each filter is checked alone.
  L->FZbiorKategorii = &Kategorie;
  L->Odswiez();
  EXPECT_EQ(Przejdz(*L), WgNazwy("Aktywny <> 0 and KatId = 21"));
  L->FZbiorKategorii = nullptr;
  Asortymenty.Add(12);
  L->FDozwoloneAsortymenty = &Asortymenty;
  L->Odswiez();
  EXPECT_EQ(Przejdz(*L), WgNazwy("Aktywny <> 0 and AsId = 12"));
}

// The export reads the ids without positioning on the rows: the ids and their
// order are those of the row-by-row walk, whatever the rows hold.
TEST_F(ListaTowarowNaBazie, TheIdWalkGivesWhatTheRowWalkGives) {
  WczytajBufor();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  L->FTypyTowarow.set();
  L->FTypyTowarowDozwolone.set();
  L->FTrybListy = 10;
  // Three sort fields in both directions, six cases. Each needs more than 20 rows so that an order
  // mismatch would show.
  for (const char* Pole : {"Nazwa", "Kod", "TowId"})
    for (const bool Rosnaco : {true, false}) {
      SCOPED_TRACE(std::string(Pole) + (Rosnaco ? " ascending" : " descending"));
      L->SetPoleSortowania(Pole);
      L->SetSortowanieRosnace(Rosnaco);
      L->Odswiez();
      const Idy Wiersze = Spisz(*L);
      ASSERT_GT(Wiersze.size(), 20u);
      EXPECT_EQ(Wiersze, Przejdz(*L));
    }

  // A full load after the refresh: a product gone from the table reads as
  // no id, as its row does.
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(true);
  L->Odswiez();
  // The product is deleted after the refresh, and the buffer is then reloaded. Its row stays in
  // the result, but both walks must report -1 for it and never 30.
  W.Sql->Exec("delete from Towar where TowId = 30");
  WczytajBufor();
  const Idy PoWczytaniu = Spisz(*L);
  EXPECT_EQ(std::count(PoWczytaniu.begin(), PoWczytaniu.end(), -1), 1);
  EXPECT_EQ(std::count(PoWczytaniu.begin(), PoWczytaniu.end(), 30), 0);
  EXPECT_EQ(PoWczytaniu, Przejdz(*L));

  // A row the list added itself is not in the result: the walk still has it.
  L->Odswiez();
  // DodajWiersz appends a row for product 5, which the query already returned. Both walks must
  // list 5 twice: once from the query and once from the added row.
  L->DodajWiersz(5);
  const Idy ZDodanym = Spisz(*L);
  EXPECT_EQ(ZDodanym, Przejdz(*L));
  EXPECT_EQ(std::count(ZDodanym.begin(), ZDodanym.end(), 5), 2);

  // With the query closed, the id walk yields nothing.
  L->Query->Close();
  EXPECT_TRUE(Spisz(*L).empty());
}

// The caller allows category 21, but the group asks for products without a category, so the two
// share nothing and the list is empty. Adding -1 to the caller's set lets the uncategorised active
// products through.
TEST_F(ListaTowarowNaBazie, GroupCategoriesThatShareNoneWithTheCallersKeepNoProduct) {
  WczytajBufor();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  TQelSetOfIntegers Kategorie(100);
  Kategorie.Add(21);
  L->FZbiorKategorii = &Kategorie;
  L->FGrupa->TowaryBezKategorii = true;
  L->SetPoleSortowania("Nazwa");
  L->Odswiez();
  EXPECT_EQ(L->GetLiczbaElementow(), 0);
  Kategorie.Add(-1);
  L->Odswiez();
  EXPECT_EQ(Przejdz(*L), WgNazwy("Aktywny <> 0 and KatId is null"));
}

TEST_F(ListaTowarowNaBazie, SortFieldsAreRewrittenAndGuardedByRights) {
  struct Przypadek {
    const char* Nazwa;
    bool Prawo13, Prawo26, OdZakupu, Brutto;
    bool Wynik;
    const char* Przepisana;
    THLVSposobSortowaniaTowarow Sposob;
  };
  // Each case gives the name passed in, rights 13 and 26, the purchase and gross flags, the
  // expected acceptance, the rewritten name and the chosen ordering. Rejected names always end
  // with sstTowId, even an unknown one with every flag set.
  const Przypadek Przypadki[] = {
      {" nazwa ", false, false, false, false, true, "Nazwa", sstNazwa},
      {"Marza", false, false, false, false, false, "Marza", sstTowId},
      {"MARZA", true, false, false, false, true, "Marza", sstMarza},
      {"HurtRabat", true, false, true, false, true, "HurtRabat", sstHurtRabatZakup},
      {"HurtRabat", true, false, false, false, true, "HurtRabat", sstHurtRabat},
      {"CenaDet", false, false, false, true, true, "CenaDet", sstCenaDetBrutto},
      {"iloscZBlokada", false, true, false, false, true, "IloscZBlokada", sstIloscZBlokada},
      {"Ilosc", false, false, false, false, false, "Ilosc", sstTowId},
      {"Nieznane", true, true, true, true, false, "Nieznane", sstTowId},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    std::string N = P.Nazwa;
    // S starts at sstNazwa, so every rejected case proves that the function overwrites it.
    THLVSposobSortowaniaTowarow S = sstNazwa;
    EXPECT_EQ(CzyPoleSortowaniaTowarow(N, S, P.Prawo13, P.Prawo26, P.OdZakupu, P.Brutto), P.Wynik);
    // The rewritten name is only checked when the field is accepted, since a rejected name is not
    // required to be normalised.
    if (P.Wynik) {
      EXPECT_EQ(N, P.Przepisana);
    }
    EXPECT_EQ(S, P.Sposob);
  }
}

TEST_F(ListaTowarowNaBazie, PriceChangeModeShowsTheFirstPriceOfTheDayBeforeTheCurrentOne) {
  // Product 1 now costs 12. Three change records for it have action 213: one an hour before the
  // day begins and two within it. Product 3 gets a record whose text has no numbers.
  W.Sql->Exec("update Towar set CenaDet = 12 where TowId = 1");
  W.Sql->Exec(
      "insert into Zmiana (SesjaId, Czas, Akcja, Tekst, TabId) values"
      " (1, current_date - interval '1 hour', 213, '9,00 -> 10,00', 1),"
      " (1, current_date + interval '1 hour', 213, 'Cena: 10,00 -> 11,00', 1),"
      " (1, current_date + interval '2 hour', 213, '11,00 -> 12,00', 1),"
      " (1, current_date + interval '3 hour', 213, 'bez liczby', 3)");
  WczytajBufor();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  L->FTrybListy = 4;
  L->FZbiorKolumn.set(11);
  L->Odswiez();
  // Both products changed within the day are listed. Product 3 appears too, even though its text
  // carries no prices.
  EXPECT_EQ(Przejdz(*L), (Idy{1, 3}));
  L->SetPozycja(0);
  long double Stara = 0;
  // The old price of product 1 is 10: it comes from the first change within the day, and the
  // "Cena: " prefix before the numbers is skipped. The record from the previous day is ignored.
  ASSERT_TRUE(L->FWarunki.DodWartosci.Znajdz(1, &Stara));
  EXPECT_EQ(Stara, 10);
  // Gross with the row's 5 %, then net.
  EXPECT_EQ(L->Query->FieldByName("CenaDet")->GetDisplayText(), "10,50 -> 12,60");
  // With configuration parameter 0 set to "0", the same prices show net.
  Parametr(0, "0");
  L->Odswiez();
  L->SetPozycja(0);
  EXPECT_EQ(L->Query->FieldByName("CenaDet")->GetDisplayText(), "10,00 -> 12,00");
  // Mode 5 without wholesale prices reckoned from the purchase price is mode 0.
  L->FTrybListy = 5;
  L->Odswiez();
  // All 28 active products come back and no price shows an arrow, so nothing of the change mode
  // remains.
  EXPECT_EQ(L->GetLiczbaElementow(), 28);
  EXPECT_EQ(L->Query->FieldByName("CenaDet")->GetDisplayText().find("->"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ListaTowarowNaBazie, DisplayTextsOfTheListFields) {
  // Product 1 gets margin option 0, batch handling 5, an extra price of 10 and a reserve text
  // whose third field gives the minimum manual discount. Product 3 gets margin option 1 and a
  // purchase price below one cent.
  W.Sql->Exec("update Towar set Marza = 0.25, OpcjaMarzy = 0, ObslugaPartii = 5, CenaDod = 10, "
              "Rezerwa2 = 'x;0;0.05;0' where TowId = 1");
  W.Sql->Exec("update Towar set Marza = 0.25, OpcjaMarzy = 1, CenaEw = 0.004 where TowId = 3");
  WczytajBufor();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  // Selects the columns whose fields the cases below read.
  for (int n : {4, 5, 14, 15, 16, 17, 18, 29, 31, 32}) L->FZbiorKolumn.set(n);
  L->FTrybListy = 10;
  L->Odswiez();
  // Positions on the product and returns its display or edit text. A failed positioning is
  // reported with the product id instead of stopping the loop.
  auto Tekst = [&](int TowId, const char* Pole, bool Wyswietlany = true) {
    EXPECT_TRUE(L->UstawSieNaElemencie(TowId, -1)) << TowId;
    TMField* F = L->Query->FieldByName(Pole);
    return Wyswietlany ? F->GetDisplayText() : F->GetEditText();
  };
  // The expected Zmiana text is the seeded change day in the four-digit-year date format.
  const std::string Data = TdtTools(TDateTime(static_cast<double>(EncodeDate(2024, 3, 1)))).ToString(fmt4YDate);
  struct Przypadek {
    int TowId;
    const char* Pole;
    bool Wyswietlany;
    std::string Oczekiwany;
  };
  const Przypadek Przypadki[] = {
      {1, "Stawka", true, "5 %"},
      {1, "Stawka", false, "5"},
      {8, "Stawka", true, ""},
      {1, "CenaEw", true, "2,00"},          // always net
      {1, "CenaDod", true, "10,50"},        // gross with the row's 5 %
      {1, "CenaDet", true, "3,36"},
      {1, "Marza", true, "33,33"},          // "w 100" stored, "od 100" shown
      {3, "Marza", true, "25,00"},
      {1, "MarzaEf", true, "60,00"},
      {3, "MarzaEf", true, ""},             // a purchase price below 0.01
      {1, "Zmiana", true, Data},
      {1, "IloscZBlokada", true, "8,000"},
      {1, "IloscZBlokada", false, "8"},
      {5, "Ilosc", true, ""},               // a service shows no stock
      {1, "JM", true, "1.000 szt"},
      {4, "JM", true, "0.001 kg"},
      {12, "JM", true, ""},                 // a unit the dictionary lacks
      {1, "PoziomCen", true, "TAK"},
      {2, "PoziomCen", true, "NIE"},
      {3, "UkrycNaKasie", true, "TAK"},
      {2, "UkrycNaKasie", true, "NIE"},
      {1, "UkrycNaKasie", true, "NIE"},     // null
      {1, "MinRabatZReki", true, "5,0 %"},
      {1, "MaxRabatZReki", true, ""},
      {1, "DodRabatNaKasach", true, ""},
      {1, "ObslugaPartii", true, "5"},      // lots not in use
  };
  // 0.25 stored with option 0 shows as 33,33, which is 0.25 / 0.75 as a percentage.
  for (const Przypadek& P : Przypadki)
    EXPECT_EQ(Tekst(P.TowId, P.Pole, P.Wyswietlany), P.Oczekiwany) << P.TowId << " " << P.Pole;

  // With lots in use: the profile at the index, the first one beyond the
  // list, and the default profile of an empty list.
  hlvtest::ZDokumentyWykazuTowarow Dokumenty;
  // Two profile names are returned, and product 1 has batch handling 5, beyond both, so the first
  // name shows. A fresh list is made after each change of the callback.
  Dokumenty->Profile = [](TDmHLVWDWykazy*) { return hlvtest::NazwyProfili({"Pierwszy", "Drugi"}); };
  auto L2 = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  L2->FTrybListy = 10;
  L2->Odswiez();
  ASSERT_TRUE(L2->UstawSieNaElemencie(1, -1));
  EXPECT_EQ(L2->Query->FieldByName("ObslugaPartii")->GetDisplayText(), "Pierwszy");
  Dokumenty->Profile = [](TDmHLVWDWykazy*) { return hlvtest::NazwyProfili({}); };
  auto L3 = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  L3->FTrybListy = 10;
  L3->Odswiez();
  ASSERT_TRUE(L3->UstawSieNaElemencie(1, -1));
  // With no profiles at all, the default profile name shows.
  EXPECT_EQ(L3->Query->FieldByName("ObslugaPartii")->GetDisplayText(), "Domyślny");
}

// Reads through the service with none registered: the error names it.
template <class I>
void BezUslugi(const std::function<void()>& Czytaj) {
  // HLVZamienUsluge installs the given service and returns the one it replaces. That one is put
  // back after the check, so later tests see the registered service.
  auto Stara = HLVZamienUsluge<I>(nullptr);
  try {
    Czytaj();
    ADD_FAILURE() << I::Nazwa << ": no error";
  } catch (const EHLVWDError& E) {
    // Error 2029 carries the interface's Nazwa as its text.
    EXPECT_EQ(E.Code, 2029) << I::Nazwa;
    EXPECT_EQ(E.Tekst, I::Nazwa);
  }
  HLVZamienUsluge<I>(std::move(Stara));
}

// A reader whose service no library registered names it, where it used to
// go on as if there were nothing to do.
TEST_F(ListaTowarowNaBazie, AReaderOfAMissingServiceNamesIt) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  // Each reader must throw for its own missing interface, not go on silently.
  BezUslugi<THLVUslugiDokumentowWykazuTowarow>([&] { L->PobierzProfilePrtMag(); });
  L->FRodzajOkna = 2;  // the shops' comparison window
  BezUslugi<THLVUslugiSklepowWykazuTowarow>([&] { L->UtworzOknoWykazu(1); });
}

}  // namespace
