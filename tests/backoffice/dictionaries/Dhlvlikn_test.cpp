/*
 * Tests how the contractor list builds its SQL statement and which rows it returns on a database.
 * The ListaKontrahentow fixture builds the statement for a chosen engine and cuts out its where or
 * order-by part, so tests can compare it as text. The server fixture inserts seven contractors of
 * different kinds, and tests read back their descriptions in row order. Settings such as kind
 * flags, text filters, id sets, a supplier's product and parameter filters are changed on L before
 * each build or refresh. Each expectation therefore depends on every setting made earlier in the
 * same test.
 */
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Test fixture that owns the list L, built with false as its first argument; the id test at the
// end builds one with true to show the other behaviour.
struct ListaKontrahentow : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVListaKontrahentow> L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, M.get());
  // Switches the database kind only around ZbudujSQL and then restores the previous kind, so later
  // refreshes still run against the real engine. By default it builds the MS SQL Server dialect.
  std::string Tekst(THLVRodzajBazyDanych Rodzaj = rbdMSSQLServer) {
    auto Byl = B->GetRodzajBazyDanych();
    hlvtest::StanBazy(B).RodzajBazyDanych() = Rodzaj;
    L->ZbudujSQL();
    hlvtest::StanBazy(B).RodzajBazyDanych() = Byl;
    return L->Query->SQLText();
  }
  // The conditions between "where" and "order by".
  std::string Warunki(THLVRodzajBazyDanych Rodzaj = rbdMSSQLServer) {
    std::string S = Tekst(Rodzaj);
    // Adding 2 skips the CR LF so the result starts at "where". The cut ends just before "order
    // by", so the expected strings keep the last condition's CR LF.
    size_t Od = S.find("\r\nwhere ") + 2;
    return S.substr(Od, S.find("order by ") - Od);
  }
  // Takes everything from "order by" to the end, which relies on the sort clause being the last
  // part of the statement.
  std::string Porzadek() {
    std::string S = Tekst();
    return S.substr(S.find("order by "));
  }
  // Refreshes first so the rows reflect the current settings. It then visits each position and
  // joins the row descriptions with single spaces; an empty list gives "".
  std::string Nazwy() {
    L->Odswiez();
    std::string S;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      S += (I ? " " : "") + L->GetOpisBiezacego();
    }
    return S;
  }
  // Inserts through the test connection W and returns the new KontrId from the returning clause.
  // Kolumny and Wartosci must each start with a comma because they follow Nazwa and its value. The
  // name is quoted as given, so it must not contain an apostrophe.
  int Wstaw(const std::string& Nazwa, const std::string& Kolumny = "", const std::string& Wartosci = "") {
    return std::stoi(W.Scalar("insert into Kontrahent (Nazwa" + Kolumny + ") values ('" + Nazwa + "'" + Wartosci +
                              ") returning KontrId"));
  }
  // Replaces the set's contents with Ile consecutive ids starting at Od, so Od 1 and Ile 17 give
  // 1..17.
  void Zbior(TQelSetOfIntegers& Z, int Od, int Ile) {
    Z.Clear();
    for (int I = 0; I < Ile; ++I) Z.Add(Od + I);
  }
};

TEST_F(ListaKontrahentow, TheStatementFollowsTheSettings) {
  // Defaults: active ones of every kind, by id.
  EXPECT_EQ(Warunki(), "where Aktywny <> 0\r\n");
  EXPECT_EQ(Porzadek(), "order by KontrId asc");
  // Kind 2 keeps rows that have a card code or the receiver flag.
  L->UstawRodzajKontrahentow(2);
  EXPECT_EQ(Warunki(), "where Aktywny <> 0\r\nand   ((KodKarty <> '') or\r\n       (Odbiorca <> 0))\r\n");
  L->UstawRodzajKontrahentow(0);
  // With every kind flag off except the remaining ones, only rows of no kind match: no supplier,
  // card, receiver or producer flag, and no Sklep row.
  L->PokazSklepy = false;
  L->PokazDostawcow = L->PokazStalychKlientow = L->PokazOdbiorcow = L->PokazProducentow = false;
  EXPECT_EQ(Warunki(),
            "where Aktywny <> 0\r\nand   (((Dostawca = 0) and (KodKarty = '') and (Odbiorca = 0) and (Producent = 0) "
            "and\r\n        not exists (select SklepId from Sklep where SklepId = K.KontrId)))\r\n");
  L->UstawRodzajKontrahentow(0);
  // FiltrAktywnych 2 admits both states through an always-true condition, and 1 keeps only the
  // inactive rows.
  L->FiltrAktywnych = 2;
  EXPECT_EQ(Warunki(), "where Aktywny = Aktywny\r\n");
  L->FiltrAktywnych = 1;
  L->TylkoStaleKontakty = true;
  // In the name filter %, _ and the brackets are wrapped in brackets, and apostrophes are doubled.
  // Name and street match anywhere, but the city only as a prefix.
  L->FiltrNazwy = "50%_a[1]";
  L->FiltrUlicy = "D'a";
  L->FiltrMiasta = "Gda";
  // The change date becomes a lower bound written as year/month/day with seconds.
  L->ZmienioneOd = EncodeDate(2010, 12, 31) + EncodeTime(8, 5, 3, 0);
  EXPECT_EQ(Warunki(),
            "where Aktywny = 0\r\nand   Staly = 1\r\nand   K.Nazwa like '%50[%][_]a[[]1[]]%'\r\n"
            "and   Ulica like '%D''a%'\r\nand   Miasto like 'Gda%'\r\nand   Zmiana >= '2010/12/31 08:05:03'\r\n");
  // The server's own escapes, the backslash of the literal doubled.
  L->FiltrNazwy = "50%_a[1]\\";
  // On PostgreSQL, % and _ are escaped with backslashes instead of brackets, and the brackets
  // themselves are left as written.
  EXPECT_NE(Warunki(rbdPostgreSQL).find("and   K.Nazwa like '%50\\\\%\\\\_a[1]\\\\\\\\%'\r\n"), std::string::npos)
      << Warunki(rbdPostgreSQL);
}

// 16 ids fit on a line and the continuation is indented by 18 spaces. With 255 ids, 15 full lines
// hold 240, so 241 starts the 16th line. With 256 ids only the active condition remains in the
// statement.
TEST_F(ListaKontrahentow, IdsBreakEvery16AndGoIntoTheStatementUpTo255) {
  TQelSetOfIntegers Z(100);
  L->WybraneId = &Z;
  Zbior(Z, 1, 17);
  EXPECT_EQ(Warunki(), "where Aktywny <> 0\r\nand   KontrId in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\r\n" +
                           std::string(18, ' ') + "17)\r\n");
  Zbior(Z, 1, 255);
  std::string S = Warunki();
  EXPECT_NE(S.find(", 255)\r\n"), std::string::npos);
  EXPECT_NE(S.find(",\r\n" + std::string(18, ' ') + "241, "), std::string::npos);
  Zbior(Z, 1, 256);
  EXPECT_EQ(Warunki(), "where Aktywny <> 0\r\n");
  // A list without cached updates cannot drop rows after the fetch.
  auto Bez = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(true, M.get());
  Bez->WybraneId = &Z;
  Bez->ZbudujSQL();
  // The list built with true keeps all 256 ids in its in-list.
  EXPECT_NE(Bez->Query->SQLText().find(", 256)\r\n"), std::string::npos);
}

TEST_F(ListaKontrahentow, SupplierParameterColumnsAndSortClauses) {
  L->TowarDostawcy = 12;
  L->BezDostawcowTowaru = true;
  std::string S = Tekst();
  // Excluding a product's suppliers adds only a not-in condition; the supplier price columns
  // appear only when suppliers are shown.
  EXPECT_EQ(S.find("ZDO"), std::string::npos);
  EXPECT_NE(S.find("and   KontrId not in (select KontrId from Dostawca where TowId = 12)\r\n"), std::string::npos);
  L->BezDostawcowTowaru = false;
  // Filter values are grouped by parameter. Values 31 and 30 of parameter 7 form one exists
  // clause, listed in ascending order. Value 40 of parameter 3 forms another clause, which comes
  // first.
  L->KolumnyParametrow->Add(7);
  L->FiltrParametrow->Add(31, 7);
  L->FiltrParametrow->Add(30, 7);
  L->FiltrParametrow->Add(40, 3);
  S = Tekst();
  EXPECT_NE(S.find(" (select top 1  Tekst from KontrOpis where KontrId = K.KontrId and Znaczenie = 5) as Wiek,\r\n"
                   " (select CenaZak from Dostawca where KontrId = K.KontrId and TowId = 12) as ZDO,\r\n"
                   " (select RabatOdWart from Dostawca where KontrId = K.KontrId and TowId = 12) as ZmianaZDO,\r\n"
                   " (select Narzucany from Dostawca where KontrId = K.KontrId and TowId = 12) as Narzucany,\r\n"
                   " (select top 1  KPW.Tekst from KthParWartosc KPW, KthWartosc KW\r\n"
                   "  where KPW.KPWId = KW.KPWId and KPW.KthParId = 7\r\n"
                   "  and   KW.KontrId = K.KontrId) as KPWTekst7,\r\n"),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("as KPWKolejnosc7,\r\n"), std::string::npos);
  EXPECT_NE(S.find("as KPWId7,\r\n K.EMail, K.Telefon\r\n"), std::string::npos);
  EXPECT_NE(S.find("where Aktywny <> 0\r\n"
                   "and   exists (select KontrId from KthWartosc where KontrId = K.KontrId and KPWId in (\r\n 40))\r\n"
                   "and   exists (select KontrId from KthWartosc where KontrId = K.KontrId and KPWId in (\r\n 30, 31))\r\n"
                   "and   KontrId in (select KontrId from Dostawca where TowId = 12)\r\n"),
            std::string::npos)
      << S;
  // No row limit in subselects but on the two engines that have one.
  EXPECT_NE(Tekst(rbdSybaseASE).find("(select  Tekst from KontrOpis"), std::string::npos);

  // Field names are matched without regard to case and with spaces removed. "adres" sorts by city
  // and then street. KontrId is added as a tiebreaker unless it is the sort field itself. A
  // parameter column sorts by its KPWKolejnosc. Parameter 8, which is not among the columns, and
  // Producent both fall back to KontrId.
  struct {
    const char* Pole;
    bool Rosnaco;
    const char* Klauzula;
  } Przypadki[] = {
      {"adres", false, "order by Miasto desc, Ulica desc, KontrId asc"},
      {" kontrid ", false, "order by KontrId desc"},
      {"NAZWAKRAJU", true, "order by NazwaKraju asc, KontrId asc"},
      {"KPWTekst 7", false, "order by KPWKolejnosc7 desc, KontrId asc"},
      {"KPWTekst8", true, "order by KontrId asc"},
      {"Producent", true, "order by KontrId asc"},
  };
  for (auto& P : Przypadki) {
    L->PoleSortowania = P.Pole;
    L->SortowanieRosnace = P.Rosnaco;
    EXPECT_EQ(Porzadek(), P.Klauzula) << P.Pole;
  }
  // CzyPoleSortowania rewrites the name in place, so the caller gets back the canonical spelling.
  std::string Pole = "kpwtekst 7";
  EXPECT_TRUE(L->CzyPoleSortowania(Pole));
  EXPECT_EQ(Pole, "KPWTekst7");
  Pole = "KPWTekst 8";
  EXPECT_FALSE(L->CzyPoleSortowania(Pole));
}

// Seeds seven contractors and keeps their ids: one for each kind, one of no kind, and an inactive
// supplier.
struct ListaKontrahentowNaSerwerze : ListaKontrahentow {
  int Dostawca, Klient, Odbiorca, Producent, Sklep, Inny, Usuniety;
  void SetUp() override {
    Dostawca = Wstaw("Dostawca", ", Dostawca, Miasto, Ulica", ", 1, 'Gdańsk', 'Długa 1'");
    Klient = Wstaw("Klient 50%_a[1]", ", KodKarty, Miasto", ", '2000000000015', 'Gdynia'");
    Odbiorca = Wstaw("Odbiorca", ", Odbiorca, Staly, Miasto", ", 1, 0, 'Agda'");
    Producent = Wstaw("Producent", ", Producent, Ulica", ", 1, 'Gdańska 5'");
    // A Sklep row with the contractor's id is what makes Sklep a shop; its NrSklepu is 2.
    Sklep = Wstaw("Sklep", ", Rezerwa2", ", 'BlokDost'");
    W.Sql->Exec("insert into Sklep (SklepId, NrSklepu) values (" + std::to_string(Sklep) + ", 2)");
    Inny = Wstaw("Inny 50 a 1");
    Usuniety = Wstaw("Usuniety", ", Dostawca, Aktywny", ", 1, 0");
  }
};

TEST_F(ListaKontrahentowNaSerwerze, EachKindFlagGivesItsRows) {
  // The default shows every active row in id order; Usuniety is missing because it is inactive.
  EXPECT_EQ(Nazwy(), "Dostawca Klient 50%_a[1] Odbiorca Producent Sklep Inny 50 a 1");
  for (short Rodzaj = 1; Rodzaj <= 5; ++Rodzaj) {
    L->UstawRodzajKontrahentow(Rodzaj);
    // Index 0 is unused. Kind 2 also lists the card holder because it matches the KodKarty
    // condition; kind 3 lists only the card holder.
    const char* Oczekiwane[] = {"", "Dostawca", "Klient 50%_a[1] Odbiorca", "Klient 50%_a[1]", "Producent", "Sklep"};
    EXPECT_EQ(Nazwy(), Oczekiwane[Rodzaj]) << Rodzaj;
  }
  L->UstawRodzajKontrahentow(0);
  L->PokazDostawcow = L->PokazStalychKlientow = L->PokazOdbiorcow = L->PokazProducentow = L->PokazSklepy = false;
  EXPECT_EQ(Nazwy(), "Inny 50 a 1");
  // No kind at all: nothing is asked of the server.
  L->PokazPozostalych = false;
  // Otwarte is cleared so that it holds only the statements opened by the next refresh.
  Wyczysc();
  EXPECT_EQ(Nazwy(), "");
  EXPECT_TRUE(Otwarte.empty());
  // Kind 1 with filter 1 leaves only the inactive supplier, and filter 2 adds the active one.
  L->UstawRodzajKontrahentow(1);
  L->FiltrAktywnych = 1;
  EXPECT_EQ(Nazwy(), "Usuniety");
  L->FiltrAktywnych = 2;
  EXPECT_EQ(Nazwy(), "Dostawca Usuniety");
}

TEST_F(ListaKontrahentowNaSerwerze, TextFiltersMatchTheirCharactersLiterally) {
  // The name filter takes %, _ and the brackets literally, so "50_a" does not match "50%_a".
  // Matching ignores case, including Ł in the street. "Gd" matches Gdańsk and Gdynia but not Agda,
  // because the city is matched as a prefix.
  struct {
    const char *Nazwa, *Ulica, *Miasto, *Wynik;
  } Przypadki[] = {
      {"50%_a[1]", "", "", "Klient 50%_a[1]"},
      {"50_a", "", "", ""},
      {"%", "", "", "Klient 50%_a[1]"},
      {"klient", "", "", "Klient 50%_a[1]"},
      {"", "DłUGA", "", "Dostawca"},
      {"", "", "Gd", "Dostawca Klient 50%_a[1]"},
      {"", "", "gda", "Dostawca"},
  };
  for (auto& P : Przypadki) {
    L->FiltrNazwy = P.Nazwa;
    L->FiltrUlicy = P.Ulica;
    L->FiltrMiasta = P.Miasto;
    EXPECT_EQ(Nazwy(), P.Wynik) << P.Nazwa << "|" << P.Ulica << "|" << P.Miasto;
  }
}

TEST_F(ListaKontrahentowNaSerwerze, IdsAboveTheLimitAreAppliedToTheFetchedRows) {
  TQelSetOfIntegers Z(100);
  L->WybraneId = &Z;
  // 255 ids in the statement, 256 after the fetch: the same rows.
  for (int Ile : {255, 256}) {
    // Ids from 100000 up match no row, so only Producent and Sklep are listed either way. Only the
    // 255-id case puts the in-list into the opened statement.
    Zbior(Z, 100000, Ile - 2);
    Z.Add(Producent);
    Z.Add(Sklep);
    Wyczysc();
    EXPECT_EQ(Nazwy(), "Producent Sklep") << Ile;
    EXPECT_EQ(Otwarte.back().find("KontrId in (") != std::string::npos, Ile == 255) << Ile;
  }
  // An empty id set gives no rows and opens no statement.
  Z.Clear();
  Wyczysc();
  EXPECT_EQ(Nazwy(), "");
  EXPECT_TRUE(Otwarte.empty());
}

TEST_F(ListaKontrahentowNaSerwerze, ProductSuppliersParametersAndChangeDate) {
  W.Sql->Exec("insert into Towar (TowId, Nazwa, CenaEw) values (12, 'Mleko', 2.5)");
  W.Sql->Exec("insert into Dostawca (KontrId, TowId, CenaZak, RabatOdWart, Narzucany) values (" +
              std::to_string(Producent) + ", 12, 2.75, 0.05, 1)");
  L->TowarDostawcy = 12;
  EXPECT_EQ(Nazwy(), "Producent");
  // ZDO is the purchase price from the Dostawca row, shown with a decimal comma.
  EXPECT_EQ(L->Query->FieldByName("ZDO")->GetAsString(), "2,75");
  EXPECT_EQ(L->Query->FieldByName("Narzucany")->GetAsInteger(), 1);
  // This inverts the product filter: every active row except the product's supplier.
  L->BezDostawcowTowaru = true;
  EXPECT_EQ(Nazwy(), "Dostawca Klient 50%_a[1] Odbiorca Sklep Inny 50 a 1");
  // -1 turns the product filter off for the rest of the test, as the later full lists show.
  L->TowarDostawcy = -1;

  int P1 = std::stoi(W.Scalar("insert into KthParam (Nazwa) values ('Region') returning KthParId"));
  int P2 = std::stoi(W.Scalar("insert into KthParam (Nazwa) values ('Sieć') returning KthParId"));
  auto Wartosc = [&](int P, const char* T, int Kol) {
    return std::stoi(W.Scalar("insert into KthParWartosc (KthParId, Tekst, Kolejnosc) values (" + std::to_string(P) +
                              ", '" + T + "', " + std::to_string(Kol) + ") returning KPWId"));
  };
  int Polnoc = Wartosc(P1, "Północ", 2), Poludnie = Wartosc(P1, "Południe", 1), Duza = Wartosc(P2, "Duża", 1);
  auto Przypisz = [&](int K, int V) {
    W.Sql->Exec("insert into KthWartosc (KontrId, KPWId) values (" + std::to_string(K) + ", " + std::to_string(V) +
                ")");
  };
  Przypisz(Dostawca, Polnoc);
  Przypisz(Odbiorca, Poludnie);
  Przypisz(Odbiorca, Duza);
  Przypisz(Inny, Duza);
  // Values of one parameter are alternatives, so Północ or Południe gives Dostawca and Odbiorca.
  // Values of different parameters must all hold, so adding Duża leaves only Odbiorca.
  L->FiltrParametrow->Add(Polnoc, P1);
  L->FiltrParametrow->Add(Poludnie, P1);
  EXPECT_EQ(Nazwy(), "Dostawca Odbiorca");
  L->FiltrParametrow->Add(Duza, P2);
  EXPECT_EQ(Nazwy(), "Odbiorca");
  L->FiltrParametrow->Clear();
  // A parameter column sorts by its values' order, the rows without a value
  // first ascending and last descending, as on the other engines.
  L->KolumnyParametrow->Add(P1);
  // The sort field names the column added for P1, so sorting uses its values' Kolejnosc.
  L->PoleSortowania = "KPWTekst" + std::to_string(P1);
  L->UstawRodzajKontrahentow(0);
  // Ascending order puts the rows without a value first, in id order. Odbiorca (Południe,
  // Kolejnosc 1) then comes before Dostawca (Północ, 2).
  EXPECT_EQ(Nazwy(), "Klient 50%_a[1] Producent Sklep Inny 50 a 1 Odbiorca Dostawca");
  // Position 4 is Odbiorca in the ascending order above.
  L->SetPozycja(4);
  EXPECT_EQ(L->Query->FieldByName("KPWTekst" + std::to_string(P1))->GetAsString(), "Południe");
  L->SortowanieRosnace = false;
  EXPECT_EQ(Nazwy(), "Dostawca Odbiorca Klient 50%_a[1] Producent Sklep Inny 50 a 1");
  EXPECT_NE(Otwarte.back().find("order by KPWKolejnosc" + std::to_string(P1) + " desc nulls last, KontrId asc"),
            std::string::npos);
  L->SortowanieRosnace = true;

  // Every row is set before the bound, then Sklep is set exactly at 08:05:03 and Inny after it.
  // Only those two remain, sorted by name.
  W.Sql->Exec("update Kontrahent set Zmiana = '2010-12-31 08:00:00'");
  W.Sql->Exec("update Kontrahent set Zmiana = '2010-12-31 08:05:03' where KontrId = " + std::to_string(Sklep));
  W.Sql->Exec("update Kontrahent set Zmiana = '2011-01-01 00:00:00' where KontrId = " + std::to_string(Inny));
  L->ZmienioneOd = EncodeDate(2010, 12, 31) + EncodeTime(8, 5, 3, 0);
  L->PoleSortowania = "Nazwa";
  EXPECT_EQ(Nazwy(), "Inny 50 a 1 Sklep");
}

TEST_F(ListaKontrahentowNaSerwerze, DisplayTextsOfTheRows) {
  L->PoleSortowania = "KontrId";
  L->Odswiez();
  auto Pokaz = [&](int Wiersz, const char* Pole) {
    L->SetPozycja(Wiersz);
    return L->Query->FieldByName(Pole)->GetDisplayText();
  };
  EXPECT_EQ(Pokaz(0, "Adres"), "Gdańsk, Długa 1");
  // A missing street still leaves the comma and space after the city.
  EXPECT_EQ(Pokaz(1, "Adres"), "Gdynia, ");
  EXPECT_EQ(Pokaz(0, "Dostawca"), "tak");
  EXPECT_EQ(Pokaz(1, "Odbiorca"), "nie");
  EXPECT_EQ(Pokaz(0, "Staly"), "stały");
  EXPECT_EQ(Pokaz(2, "Staly"), "tymczasowy");
  // A delivery block shows only in a network; a lone shop row is not one.
  EXPECT_EQ(Pokaz(4, "Rezerwa2"), "nie");
  EXPECT_EQ(Pokaz(4, "SklepId"), std::to_string(Sklep));
  EXPECT_EQ(Pokaz(4, "NrSklepu"), "2");
  L->SetPozycja(0);
  // Setting the city to null on the current row empties the whole address.
  L->Query->FieldByName("Miasto")->SetNull();
  EXPECT_EQ(Pokaz(0, "Adres"), "");
}

TEST_F(ListaKontrahentowNaSerwerze, NewElementsFollowTheKindAndDeletingDeactivates) {
  struct {
    short Rodzaj;
    bool Dost, Odb, Prod, Sklep, Staly;
  } Przypadki[] = {
      {0, false, false, false, false, false}, {1, true, false, false, false, false},
      {2, false, true, false, false, false},  {3, false, true, false, false, true},
      {4, false, false, true, false, false},  {5, false, false, false, true, false},
  };
  // Each kind marks a new element with its own flag. Kind 3 sets both the receiver flag and the
  // regular-customer form.
  for (auto& P : Przypadki) {
    L->UstawRodzajKontrahentow(P.Rodzaj);
    auto E = L->UtworzElement(nullptr);
    auto* K = static_cast<TDmHLVKontrahent*>(E.get());
    EXPECT_EQ(K->CzyDostawca(), P.Dost) << P.Rodzaj;
    EXPECT_EQ(K->CzyOdbiorca(), P.Odb) << P.Rodzaj;
    EXPECT_EQ(K->CzyProducent(), P.Prod) << P.Rodzaj;
    EXPECT_EQ(K->CzyJestSklepem(), P.Sklep) << P.Rodzaj;
    EXPECT_EQ(K->FormularzStalegoKlienta, P.Staly) << P.Rodzaj;
  }
  L->UstawRodzajKontrahentow(0);
  // Deleting only sets Aktywny to 0, and restoring sets it back to 1.
  EXPECT_TRUE(L->UsunElement(Inny));
  EXPECT_EQ(W.Scalar("select Aktywny from Kontrahent where KontrId = " + std::to_string(Inny)), "0");
  EXPECT_TRUE(L->PrzywrocElement(Inny));
  EXPECT_EQ(W.Scalar("select Aktywny from Kontrahent where KontrId = " + std::to_string(Inny)), "1");
  // A row taken from an element.
  L->Odswiez();
  // Positions the list on the Sklep row before the copy.
  L->UstawSieNaElemencie(Sklep, -1);
  auto E = L->UtworzElement(nullptr);
  E->Wczytaj(Sklep);
  // The name is changed first to show that KopiujZElementu overwrites it from the element loaded
  // for Sklep.
  L->Query->FieldByName("Nazwa")->SetAsString("x");
  L->KopiujZElementu(E.get());
  EXPECT_EQ(L->GetOpisBiezacego(), "Sklep");
  EXPECT_EQ(L->Query->FieldByName("SklepId")->GetAsInteger(), Sklep);
  // Adres is still null after the copy.
  EXPECT_TRUE(L->Query->FieldByName("Adres")->GetIsNull());
}

}  // namespace
