/*
 * Exercises the warehouse dictionary element and its list against a test database. Covered: saving
 * with a trimmed, unique name; the price-change setting kept as a row in Zasob; stock rows created
 * for products; refused and completed removals; change-log text; shop copies; opening-balance
 * lookups; and the list's user restriction, name filter and sorting. Each test builds elements
 * through the factory on M, then loads and saves them. Wyczysc clears what the database helper has
 * captured, so the statement checks after it (Zapisy, Wykonane, Otwarte) see only the call under
 * test.
 */
#include "backoffice/dictionaries/basic/Dhlvmag.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Magazyny : ::testing::Test, hlvtest::SlownikiNaBazie {
  // CenySp defaults to 0, so a warehouse made here has no setting row until a test sets a nonzero
  // value.
  std::unique_ptr<TDmHLVMagazyn> Nowy(const std::string& Nazwa, int CenySp = 0) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(M.get());
    E->SetNazwa(Nazwa);
    E->SetCenySp(CenySp);
    return E;
  }
  // A fresh element is loaded on every call, so checks read what is stored rather than the state
  // of an element already in memory.
  std::unique_ptr<TDmHLVMagazyn> Wczytany(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  // Counts this warehouse's setting rows in Zasob; the tests expect 1 while the setting is nonzero
  // and 0 otherwise.
  int Ustawienia(int Id) {
    return Liczba("select count(*) from Zasob where Tabela = 1088 and Typ = '' and Id = " + std::to_string(Id));
  }
};

// Saving a new warehouse trims its name, logs action 121 with the name as text, and writes nothing
// to Zasob while the setting is 0.
TEST_F(Magazyny, PriceChangeSettingWritesOneResourceStatementPerRealChange) {
  auto E = Nowy("  Główny  ");
  int Id = E->Zapisz();
  EXPECT_EQ(W.Scalar("select Nazwa from Magazyn where MagId = " + std::to_string(Id)), "Główny");
  EXPECT_TRUE(Zapisy("Zasob").empty());  // 0 and no row: nothing
  EXPECT_EQ(Zmiany(121, Id), 1);
  EXPECT_EQ(TekstZmiany(121, Id), "Główny");

  // The steps walk one warehouse through 0→2 (insert), 2→3 (update), 3→3 (no statement), 3→0
  // (delete) and 0→0 (no statement).
  struct {
    int Wartosc;
    const char* Zapis;  // the one statement on Zasob, or none
  } Kroki[] = {
      {2, "insert into Zasob (Tabela, Id, Typ, Sciezka)\r\nvalues (1088, #, '', '2')"},
      {3, "update Zasob set Sciezka = '3'\r\nwhere Tabela = 1088\r\nand   Id = #\r\nand   Typ = ''\r\n"},
      {3, nullptr},
      {0, "delete from Zasob\r\nwhere Tabela = 1088\r\nand   Id = #\r\nand   Typ = ''"},
      {0, nullptr},
  };
  // Each step reloads before changing the value, so the save compares against the stored setting,
  // not the previous step's element.
  for (auto& K : Kroki) {
    auto L = Wczytany(Id);
    L->SetCenySp(K.Wartosc);
    // Clearing after the load leaves only the save's own statements to compare.
    Wyczysc();
    EXPECT_EQ(L->Zapisz(), Id);
    std::vector<std::string> Oczekiwane;
    if (K.Zapis) {
      std::string S = K.Zapis;
      // '#' becomes the id: for Id 5 the insert reads "values (1088, 5, '', '2')".
      S.replace(S.find('#'), 1, std::to_string(Id));
      Oczekiwane.push_back(S);
    }
    EXPECT_EQ(Zapisy("Zasob"), Oczekiwane) << K.Wartosc;
    EXPECT_EQ(Wczytany(Id)->GetCenySp(), K.Wartosc);
    EXPECT_EQ(Ustawienia(Id), K.Wartosc ? 1 : 0);
  }
  // Every one of the five updates logs action 123, including the two that wrote nothing to Zasob.
  EXPECT_EQ(Zmiany(123, Id), 5);
  // The first Magazyn statement of the last save rewrites the stored trimmed name.
  EXPECT_EQ(Zapisy("Magazyn").front(), "update Magazyn set Nazwa = 'Główny'\r\nwhere MagId = " + std::to_string(Id));
}

// ' 7' is outside 1..3, so it loads as 0; saving 0 then deletes the stored row.
TEST_F(Magazyny, AStoredSettingOutsideOneToThreeReadsAsZeroAndASaveRemovesIt) {
  int Id = Nowy("A")->Zapisz();
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1088, " + std::to_string(Id) + ", '', ' 7')");
  Wyczysc();
  auto E = Wczytany(Id);
  // The read statement's row limit in its subquery runs on the server.
  ASSERT_FALSE(Otwarte.empty());
  // rfind with position 0 is a prefix test on the last opened statement.
  EXPECT_EQ(Otwarte.back().rfind("select MagId, Nazwa,\r\n (select top 1 Sciezka from Zasob\r\n", 0), 0u);
  EXPECT_EQ(E->GetCenySp(), 0);
  E->Zapisz();
  EXPECT_EQ(Ustawienia(Id), 0);
}

// A blank name fails with 2835, and a name equal after trimming fails with 2836. Saving a
// warehouse under its own name with a trailing space succeeds. The three change rows are the two
// inserts (121) plus that one update (123); refused saves log nothing.
TEST_F(Magazyny, NamesAreRequiredUniqueAndTrimmedARenameToItselfPasses) {
  EXPECT_EQ(KodBledu([&] { Nowy("   ")->Zapisz(); }), 2835);
  int Id = Nowy("Sklep")->Zapisz();
  EXPECT_EQ(KodBledu([&] { Nowy(" Sklep ")->Zapisz(); }), 2836);
  auto E = Wczytany(Id);
  E->SetNazwa("Sklep ");
  EXPECT_EQ(E->Zapisz(), Id);
  int Drugi = Nowy("Hurtownia")->Zapisz();
  auto D = Wczytany(Drugi);
  D->SetNazwa("Sklep");
  EXPECT_EQ(KodBledu([&] { D->Zapisz(); }), 2836);
  D->SetNazwa(" ");
  EXPECT_EQ(KodBledu([&] { D->Zapisz(); }), 2835);
  EXPECT_EQ(Liczba("select count(*) from Magazyn"), 2);
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja in (121, 123)"), 3);
}

// Products are inserted after Stary exists, so only the new warehouse gets rows from its own save.
TEST_F(Magazyny, ANewWarehouseGetsAStockRowForEveryProductAtItsPrice) {
  int Stary = Nowy("Stary")->Zapisz();
  W.Sql->Exec("insert into Towar (Nazwa, CenaEw) values ('A', 1.5), ('B', 2.25), ('C', 0)");
  int T = std::stoi(W.Scalar("select min(TowId) from Towar"));
  W.Sql->Exec("insert into Istw (MagId, TowId, StanMag, CenaMag) values (" + std::to_string(Stary) + ", " +
              std::to_string(T) + ", 5, 9)");
  int Id = Nowy("Nowy")->Zapisz();
  // All three products get a row, including C with price 0; the next check requires zero
  // quantities and CenaMag equal to CenaEw.
  EXPECT_EQ(Liczba("select count(*) from Istw where MagId = " + std::to_string(Id)), 3);
  EXPECT_EQ(Liczba("select count(*) from Istw I join Towar T on T.TowId = I.TowId where I.CenaMag = T.CenaEw and "
                   "I.StanMag = 0 and I.BlokadaMag = 0 and I.StanMin = 0 and I.StanMax = 0 and I.MagId = " +
                   std::to_string(Id)),
            3);
  // A product then gets rows where it has none; existing rows stay.
  DodajStanyTowaruWMagazynach(M.get(), T, 7, 1, 2);
  // Both warehouses already hold a row for T, so the count stays 2 and Stary's price 9 is not
  // replaced by 7.
  EXPECT_EQ(Liczba("select count(*) from Istw where TowId = " + std::to_string(T)), 2);
  EXPECT_EQ(W.Scalar("select CenaMag from Istw where MagId = " + std::to_string(Stary) + " and TowId = " +
                     std::to_string(T)),
            "9.0000");
  W.Sql->Exec("insert into Towar (Nazwa, CenaEw) values ('D', 3)");
  int D = std::stoi(W.Scalar("select max(TowId) from Towar"));
  Wyczysc();
  // A maximum of 100000000000 is refused with 2006 before any statement runs.
  EXPECT_EQ(KodBledu([&] { DodajStanyTowaruWMagazynach(M.get(), D, 3, 0, 100000000000.0L); }), 2006);
  EXPECT_TRUE(Wykonane.empty());
  // 99999999999.9999 is accepted, giving D a row in each of the two warehouses.
  DodajStanyTowaruWMagazynach(M.get(), D, 3.5L, 0, 99999999999.9999L);
  EXPECT_EQ(Liczba("select count(*) from Istw where StanMax = 99999999999.9999 and CenaMag = 3.5 and TowId = " +
                   std::to_string(D)),
            2);
}

// A till or a document pointing at the warehouse blocks removal even when it is inactive (Aktywny
// 0).
TEST_F(Magazyny, RemovalIsRefusedWhileTillsOrDocumentsReferToTheWarehouse) {
  struct {
    const char* Odwolanie;
    int Kod;
  } Przypadki[] = {
      {"insert into Kasa (MagId, Aktywny) values (#, 0)", 2805},
      {"insert into Dok (MagId, Aktywny, TypDok) values (#, 0, 1)", 2806},
  };
  W.Sql->Exec("insert into Towar (Nazwa) values ('A')");
  for (auto& P : Przypadki) {
    // The name carries the error code so the two warehouses never collide on the unique-name rule;
    // the product inserted above gives each one stock row.
    int Id = Nowy(std::string("M") + std::to_string(P.Kod), 2)->Zapisz();
    std::string S = P.Odwolanie;
    S.replace(S.find('#'), 1, std::to_string(Id));
    W.Sql->Exec(S);
    Wyczysc();
    // Each refusal checks that nothing ran, no transaction was left open, the warehouse and its
    // stock row remain, and no 122 entry was logged.
    EXPECT_EQ(KodBledu([&] { UsunMagazyn(B, Id); }), P.Kod);
    EXPECT_TRUE(Wykonane.empty());
    EXPECT_FALSE(B->GetCzyWTransakcji());
    EXPECT_EQ(Liczba("select count(*) from Magazyn where MagId = " + std::to_string(Id)), 1);
    EXPECT_EQ(Liczba("select count(*) from Istw where MagId = " + std::to_string(Id)), 1);
    EXPECT_EQ(Zmiany(122, Id), 0);
  }
}

// Removal deletes stock, numbering, the setting and the warehouse row, in that order, and logs
// action 122 with empty text.
TEST_F(Magazyny, RemovalDeletesStockNumberingSettingAndRowAndLogsIt) {
  W.Sql->Exec("insert into Towar (Nazwa) values ('A'), ('B')");
  int Id = Nowy("Do usunięcia", 3)->Zapisz();
  int Inny = Nowy("Zostaje", 1)->Zapisz();
  W.Sql->Exec("insert into NumMag (MagId, TypNumeru) values (" + std::to_string(Id) + ", 1), (" +
              std::to_string(Inny) + ", 1)");
  // The removal here goes through the list's UsunElement, which reports success with true.
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, M.get());
  Wyczysc();
  EXPECT_TRUE(Lista->UsunElement(Id));
  std::string N = std::to_string(Id);
  std::vector<std::string> Oczekiwane = {
      "delete from Istw where MagId = " + N, "delete from NumMag where MagId = " + N,
      "delete from Zasob\r\nwhere Tabela = 1088\r\nand   Id = " + N + "\r\nand   Typ = ''",
      "delete from Magazyn where MagId = " + N};
  // Only the first four statements are compared; anything run after them is not checked.
  ASSERT_GE(Wykonane.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(Wykonane.begin(), Wykonane.begin() + 4), Oczekiwane);
  EXPECT_EQ(Zmiany(122, Id), 1);
  EXPECT_EQ(TekstZmiany(122, Id), "");
  // What remains belongs to Inny: two stock rows (one per product), one numbering row and its
  // setting of 1.
  EXPECT_EQ(Liczba("select count(*) from Istw"), 2);
  EXPECT_EQ(Liczba("select count(*) from NumMag"), 1);
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1088"), 1);
  // Without numbering or setting, only the two deletes that have rows run.
  Wyczysc();
  // Pusty is saved with setting 0 and no numbering, so its removal has nothing to delete in NumMag
  // or Zasob.
  int Pusty = Nowy("Pusty")->Zapisz();
  Wyczysc();
  UsunMagazyn(B, Pusty);
  EXPECT_EQ(Zapisy("NumMag").size() + Zapisy("Zasob").size(), 0u);
  // Inside the caller's transaction the removal is rolled back with it.
  B->StartTransakcji();
  UsunMagazyn(B, Inny);
  B->WycofTransakcji();
  // The rollback restores Inny, so UsunMagazyn did not commit the transaction the caller opened.
  EXPECT_EQ(Liczba("select count(*) from Magazyn where MagId = " + std::to_string(Inny)), 1);
}

// A number of -1 gives the bare name; any other number is prefixed as "[nr N] ".
TEST_F(Magazyny, ChangeLogTextCarriesTheNumberAndIsCutToForty) {
  EXPECT_EQ(OpisMagazynuDoRejestru("Główny", -1), "Główny");
  EXPECT_EQ(OpisMagazynuDoRejestru("Główny", 3), "[nr 3] Główny");
  // A numbered name of 40 characters gives 47, cut by the change log.
  std::string Nazwa(40, 'x');
  W.Sql->Exec("insert into SklepMagazyn (SklepId, SklepMagId, Nazwa, Numer) values (1, 1, '" + Nazwa + "', 3)");
  auto E = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(M.get());
  // Passing true loads the copy so that it saves as a new warehouse.
  E->WczytajKopieZeSklepu(1, 1, true);
  int Id = E->Zapisz();
  // "[nr 3] " is 7 characters, so 33 characters of the name fit in the 40-character text.
  EXPECT_EQ(TekstZmiany(121, Id), "[nr 3] " + Nazwa.substr(0, 33));
}

// With false the copy cannot be saved (2033); with true it saves as new. Its number appears in the
// log text but reads back as -1 from the stored warehouse.
TEST_F(Magazyny, AShopCopyFillsTheFieldsItsColumnsMatchAndSavesAsNew) {
  W.Sql->Exec("insert into SklepMagazyn (SklepId, SklepMagId, Nazwa, Numer) values (4, 7, 'Sklepowy', 3)");
  auto E = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(M.get());
  E->WczytajKopieZeSklepu(4, 7, false);
  EXPECT_EQ(E->GetNazwa(), "Sklepowy");
  EXPECT_EQ(E->GetNumer(), 3);
  EXPECT_EQ(KodBledu([&] { E->Zapisz(); }), 2033);
  E->WczytajKopieZeSklepu(4, 7, true);
  int Id = E->Zapisz();
  EXPECT_EQ(TekstZmiany(121, Id), "[nr 3] Sklepowy");
  EXPECT_EQ(Wczytany(Id)->GetNumer(), -1);
}

// Opening balances are type-14 documents; only active ones count, and the date returned is the day
// without its time.
TEST_F(Magazyny, OpeningBalancesLatestPerWarehouseAndOverAll) {
  int A = Nowy("A")->Zapisz(), Bm = Nowy("B")->Zapisz(), C = Nowy("C")->Zapisz();
  auto Dok = [&](int Mag, const char* Data, int Kolejny, const char* Nr, int Aktywny = 1) {
    W.Sql->Exec("insert into Dok (TypDok, MagId, Data, KolejnyWDniu, NrDok, Aktywny) values (14, " +
                std::to_string(Mag) + ", '" + Data + "', " + std::to_string(Kolejny) + ", '" + Nr + "', " +
                std::to_string(Aktywny) + ")");
  };
  // For A the inactive BO/3 on 03-09 is ignored, so BO/2 on 03-05 with sequence 4 is the latest.
  Dok(A, "2024-03-01 10:00", 2, " BO/1 ");
  Dok(A, "2024-03-05 08:00", 4, "BO/2");
  Dok(A, "2024-03-09 08:00", 1, "BO/3", 0);
  Dok(Bm, "2024-03-05 18:00", 9, "BO/4");
  TDateTime D;
  int K;
  std::string Nr;
  auto E = Wczytany(A);
  int DokId = E->PobierzOstatniBO(D, K, Nr);
  EXPECT_GT(DokId, 0);
  EXPECT_EQ(D, TDateTime(EncodeDate(2024, 3, 5)));
  EXPECT_EQ(K, 4);
  EXPECT_EQ(Nr, "BO/2");
  // An unsaved element has no documents: the result is -1 and the outputs are reset to 0, -1 and
  // "".
  EXPECT_EQ(Nowy("x")->PobierzOstatniBO(D, K, Nr), -1);
  EXPECT_EQ(D, TDateTime(0.0));
  EXPECT_EQ(K, -1);
  EXPECT_EQ(Nr, "");

  int Min, Max;
  // Over all warehouses the latest day is 03-05, shared by A (sequence 4) and B (sequence 9),
  // giving Min 4 and Max 9.
  EXPECT_TRUE(PobierzDateOstatniegoBO(M.get(), D, Min, Max, nullptr));
  EXPECT_EQ(D, TDateTime(EncodeDate(2024, 3, 5)));
  EXPECT_EQ(Min, 4);
  EXPECT_EQ(Max, 9);
  TQelSetOfIntegers Tylko(100);
  Tylko.Add(A);
  Tylko.Add(C);
  // Restricted to A and C, only A's document counts; C has none.
  EXPECT_TRUE(PobierzDateOstatniegoBO(M.get(), D, Min, Max, &Tylko));
  EXPECT_EQ(Min, 4);
  EXPECT_EQ(Max, 4);
  Tylko.Clear();
  // An empty set matches nothing, so the result is false and the outputs are reset.
  EXPECT_FALSE(PobierzDateOstatniegoBO(M.get(), D, Min, Max, &Tylko));
  EXPECT_EQ(D, TDateTime(0.0));
  EXPECT_EQ(Min, -1);
  EXPECT_EQ(Max, -1);
}

// ---- list ----

struct ListaMagazynow : Magazyny {
  std::unique_ptr<TDmHLVListaMagazynow> L = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, M.get());
  // Refreshes the list, then walks every position to collect ids in list order.
  std::vector<int> Ids() {
    L->Odswiez();
    std::vector<int> V;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      V.push_back(L->GetBiezaceId());
    }
    return V;
  }
  // n warehouses assigned to the logged-in user, one more not.
  std::vector<int> Przydzielone(int n) {
    // Creates n+1 warehouses and links the first n to user 1, which assumes ids start at 1 in the
    // fresh table. It then loads those links into B and turns on configuration parameter 51, which
    // the restriction depends on.
    W.Sql->Exec("insert into Magazyn (Nazwa) select 'M' || g from generate_series(1, " + std::to_string(n + 1) +
                ") g");
    W.Sql->Exec("insert into PowiazanieUz (UzId, RodzajPow, Id) select 1, 2000, MagId from Magazyn where MagId <= " +
                std::to_string(n));
    B->WczytajPrzydzialUzytkownikaDoMagazynow(hlvtest::StanBazy(B).MagazynyUzytkownika(), -1, 1);
    M->ParametrKonfiguracji(51, true)->SetAsInteger(1);
    std::vector<int> V;
    for (int I = 1; I <= n; ++I) V.push_back(I);
    return V;
  }
};

// 255 assigned ids are written literally into the IN list, sixteen to a line.
TEST_F(ListaMagazynow, TheUsersWarehousesGoIntoTheStatementSixteenToALineUpTo255) {
  auto Oczekiwane = Przydzielone(255);
  L->TylkoMagazynyUzytkownika = true;
  EXPECT_EQ(Ids(), Oczekiwane);
  std::string S = L->Query->SQLText();
  EXPECT_EQ(S.rfind("select MagId, Nazwa\r\nfrom Magazyn\r\nwhere MagId in (\r\n 1, 2, 3,", 0), 0u) << S;
  EXPECT_NE(S.find(" 15, 16,\r\n 17, 18,"), std::string::npos);
  EXPECT_NE(S.find(" 255)\r\norder by MagId asc"), std::string::npos);
}

// One more assigned id switches the statement to a subquery on the user's links.
TEST_F(ListaMagazynow, From256WarehousesTheRestrictionComesFromTheUsersLinks) {
  auto Oczekiwane = Przydzielone(256);
  L->TylkoMagazynyUzytkownika = true;
  EXPECT_EQ(Ids(), Oczekiwane);
  EXPECT_EQ(L->Query->SQLText(),
            "select MagId, Nazwa\r\nfrom Magazyn\r\nwhere MagId in (select Id from PowiazanieUz where UzId = 1 and "
            "RodzajPow = 2000)\r\norder by MagId asc");
}

// With parameter 51 at 0 the restriction is ignored, and the unassigned third warehouse is listed
// too.
TEST_F(ListaMagazynow, WithoutAssignmentsOrTheParameterEveryWarehouseIsListed) {
  Przydzielone(2);
  L->TylkoMagazynyUzytkownika = true;
  M->ParametrKonfiguracji(51, true)->SetAsInteger(0);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  // PobierzMagazynyUzytkownika reads through the registered list.
  M->ParametrKonfiguracji(51, true)->SetAsInteger(1);
  Wyczysc();
  TQelSetOfIntegers S(100);
  // With the parameter back on, only the two assigned warehouses are returned, read through the
  // list's statement.
  EXPECT_TRUE(M->PobierzMagazynyUzytkownika(&S));
  EXPECT_EQ(S.GetCount(), 2);
  ASSERT_FALSE(Otwarte.empty());
  EXPECT_EQ(Otwarte.front().rfind("select MagId, Nazwa\r\nfrom Magazyn", 0), 0u);
}

// "50%" must not match "500 sztuk" and "_" must not match "axb", showing that LIKE wildcards are
// taken as text. Matching ignores case, including Polish letters.
TEST_F(ListaMagazynow, TheNameFilterTakesLikesOwnCharactersLiterallyAndSortsByName) {
  for (const char* N : {"50% rabatu", "500 sztuk", "a_b", "axb", "[x]", "Zakład"}) Nowy(N)->Zapisz();
  L->SetPoleSortowania("Nazwa");
  struct {
    const char* Filtr;
    std::vector<std::string> Nazwy;
  } Przypadki[] = {{"50%", {"50% rabatu"}}, {"_", {"a_b"}}, {"[x", {"[x]"}}, {"zakł", {"Zakład"}}, {"", {}}};
  for (auto& P : Przypadki) {
    L->FiltrNazwy = P.Filtr;
    L->Odswiez();
    std::vector<std::string> Nazwy;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      Nazwy.push_back(L->GetOpisBiezacego());
    }
    // An empty filter adds no condition and lists all six names.
    if (*P.Filtr)
      EXPECT_EQ(Nazwy, P.Nazwy) << P.Filtr;
    else
      EXPECT_EQ(Nazwy.size(), 6u);
  }
  std::string Tekst = L->Query->SQLText();
  // Sorting by name adds MagId as a tiebreak.
  EXPECT_EQ(Tekst, "select MagId, Nazwa\r\nfrom Magazyn\r\norder by Nazwa asc, MagId asc");
  std::string P = "x";
  // CzyPoleSortowania accepts a field regardless of case and surrounding spaces, and rewrites the
  // argument to the field's own spelling.
  EXPECT_FALSE(L->CzyPoleSortowania(P));
  P = " nazwa ";
  EXPECT_TRUE(L->CzyPoleSortowania(P));
  EXPECT_EQ(P, "Nazwa");
}

}  // namespace
