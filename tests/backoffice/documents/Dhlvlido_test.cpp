/*
 * Tests the list's date range and the text of the document list's statement. The range tests pin
 * today with Dzis and check the bounds from Granice, the clamping in Normalizuj, the OpisZakresu
 * texts, the one-letter and registry forms, and a save and load through the registry. The list
 * tests build the statement with ZbudujSQL under each engine through Tekst and read its
 * DodatkowePola, DodatkoweWarunki and KolejnoscSortowania macros. They compare the full texts with
 * a golden file and check filters, id sets, sort orders and related-document subqueries.
 */
#include "backoffice/documents/Dhlvlido.h"
#include "backoffice/documents/Dhlvlidk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backoffice/documents/Dhlvnumd.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// A fixed "today" for every date rule.
struct Dzis {
  explicit Dzis(TDateTime d) {
    // Now is set to noon of the given day so that date rules see that day. The destructor restores
    // the real clock, so a Dzis must outlive the calls it covers.
    SetNowFunction([d] { return d + 0.5; });
  }
  ~Dzis() { SetNowFunction({}); }
};

// ------------------------------------------------------------- date ranges

TEST(ZakresListy, BoundsByKindAroundMonthAndYearEnds) {
  Dzis Z(D(2024, 3, 1));
  // Kind 0 has no bounds, and kind 1 starts today and also ends today when the future is excluded.
  // Kind 2 goes back IleOstatnichDni, 7 by default, so 1 March gives 23 February across 29
  // February. Kind 3 runs from the start date to today, and kind 4 is the set range even with the
  // future on. Kinds 5 and 6 have only an upper bound.
  struct {
    uint8_t Rodzaj;
    bool Przyszlosc;
    TDateTime Od, Do;
  } Przypadki[] = {
      {0, true, 0, 0},
      {1, true, D(2024, 3, 1), 0},
      {1, false, D(2024, 3, 1), D(2024, 3, 1)},
      {2, false, D(2024, 2, 23), D(2024, 3, 1)},  // 7 days back over the leap day
      {3, false, D(2023, 12, 31), D(2024, 3, 1)},
      {4, true, D(2023, 12, 31), D(2024, 1, 31)},
      {5, true, 0, D(2024, 3, 31)},
      {6, true, 0, D(2024, 12, 31)},
  };
  for (const auto& P : Przypadki) {
    TZakresListyDokumentow R(0);
    R.JakiZakres = P.Rodzaj;
    R.PrzyszloscTez = P.Przyszlosc;
    // Every case starts from the same settings: start date 31 Dec 2023, range 31 Dec..31 Jan, a
    // 30-day payment term and a payment date of 31 Dec 2024.
    R.DataPoczatkowa = D(2023, 12, 31);
    R.PoczatekZakresu = D(2023, 12, 31);
    R.KoniecZakresu = D(2024, 1, 31);
    R.TerminPlatnosci = 30;
    R.DataPlatnosci = D(2024, 12, 31);
    TDateTime Od, Do;
    R.Granice(Od, Do);
    EXPECT_EQ(Od, P.Od) << int(P.Rodzaj);
    EXPECT_EQ(Do, P.Do) << int(P.Rodzaj);
  }
}

TEST(ZakresListy, NormalisationClampsAndTexts) {
  Dzis Z(D(2024, 3, 5));
  TZakresListyDokumentow R(0);
  // A new range is kind 1; the default with payment kinds allowed is kind 5.
  EXPECT_EQ(R.JakiZakres, 1);
  R.UstawDomyslne(true);
  EXPECT_EQ(R.JakiZakres, 5);
  R.JakiZakres = 2;
  R.IleOstatnichDni = 10000;
  R.TerminPlatnosci = -1000;
  R.DataPoczatkowa = D(2024, 3, 6);
  R.PoczatekZakresu = D(2024, 3, 9);
  R.KoniecZakresu = D(2024, 3, 8);
  // Normalizuj clamps the day count to 9999 and the payment term to -999. It pulls a start date
  // past today back to today and a range start past its end back to the end.
  R.Normalizuj(false);
  EXPECT_EQ(R.IleOstatnichDni, 9999);
  EXPECT_EQ(R.TerminPlatnosci, -999);
  EXPECT_EQ(R.DataPoczatkowa, D(2024, 3, 5));
  EXPECT_EQ(R.PoczatekZakresu, D(2024, 3, 8));
  R.JakiZakres = 6;
  // Kind 6 is a payment kind, so without payment kinds it falls back to 0.
  R.Normalizuj(false);
  EXPECT_EQ(R.JakiZakres, 0);

  std::string E, O;
  // OpisZakresu fills a label and a text; the label becomes the payment one when the last argument
  // is true.
  R.OpisZakresu(E, O, false);
  EXPECT_EQ(E, "Data:");
  EXPECT_EQ(O, "wszystkie dokumenty");
  R.JakiZakres = 1;
  R.OpisZakresu(E, O, false);
  EXPECT_EQ(O, "od 05.03.2024");
  R.PrzyszloscTez = false;
  R.OpisZakresu(E, O, false);
  EXPECT_EQ(O, "05.03.2024");
  R.JakiZakres = 2;
  R.IleOstatnichDni = 0;  // the same as today
  R.OpisZakresu(E, O, false);
  EXPECT_EQ(O, "05.03.2024");
  R.JakiZakres = 4;
  // Kind 4 shows both ends, and the end is still 8 March from the normalisation above.
  R.PoczatekZakresu = D(2024, 2, 28);
  R.OpisZakresu(E, O, false);
  EXPECT_EQ(O, "od 28.02.2024 do 08.03.2024");
  R.JakiZakres = 5;
  R.TerminPlatnosci = 0;
  R.OpisZakresu(E, O, true);
  EXPECT_EQ(E, "Płatne do:");
  EXPECT_EQ(O, "05.03.2024");
}

TEST(ZakresListy, LettersAndRegistryDates) {
  Dzis Z(D(2024, 6, 1));
  // Kinds map to single letters and back. Reading trims spaces and ignores case; a payment letter
  // reads as 0 when payment kinds are not allowed, and an unknown or empty letter also reads as 0.
  EXPECT_EQ(LiteraZakresu(4), "Z");
  EXPECT_EQ(LiteraZakresu(7), "W");
  EXPECT_EQ(ZakresZLitery(" t", true), 5);
  EXPECT_EQ(ZakresZLitery("T", false), 0);
  EXPECT_EQ(ZakresZLitery("P", false), 0);
  EXPECT_EQ(ZakresZLitery("o", false), 2);
  EXPECT_EQ(ZakresZLitery("", false), 0);
  // Registry dates are eight digits, yyyymmdd. Reading also takes dashes, ignores what follows
  // eight digits and gives today for a short or impossible date.
  EXPECT_EQ(DataDoRejestru(D(2024, 3, 5)), "20240305");
  EXPECT_EQ(DataZRejestru("2024-03-05"), D(2024, 3, 5));
  EXPECT_EQ(DataZRejestru("2024035"), D(2024, 6, 1));
  EXPECT_EQ(DataZRejestru("20241340"), D(2024, 6, 1));
  EXPECT_EQ(DataZRejestru("20240229x"), D(2024, 2, 29));
}

struct Rejestr : ::testing::Test {
  hlvtest::TempDir Dir;
  // Points HLV_REGISTRY_USER at a file in a fresh temporary directory, so each test starts with
  // its own registry.
  hlvtest::EnvOverride Plik{"HLV_REGISTRY_USER", Dir.Path() + "/registry-user"};
};

TEST_F(Rejestr, RoundTripIgnoresValuesOfTheWrongType) {
  Dzis Z(D(2024, 6, 1));
  TZakresListyDokumentow R(0);
  R.JakiZakres = 4;
  R.IleOstatnichDni = 30;
  R.PrzyszloscTez = false;
  R.PoczatekZakresu = D(2024, 1, 2);
  R.KoniecZakresu = D(2024, 5, 6);
  // The name is saved with spaces and read and opened without them, so range names are trimmed.
  R.ZapiszZakres(" Zwykle ");
  TZakresListyDokumentow C(0);
  C.WczytajZakres("Zwykle", false);
  EXPECT_EQ(C.JakiZakres, 4);
  EXPECT_EQ(C.IleOstatnichDni, 30);
  EXPECT_FALSE(C.PrzyszloscTez);
  EXPECT_EQ(C.PoczatekZakresu, D(2024, 1, 2));
  EXPECT_EQ(C.KoniecZakresu, D(2024, 5, 6));
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\ZakresListyDokumentow\\Zwykle", false));
    Reg.DeleteValue("IleOstatnichDni");
    // Both values are replaced by strings. JakiZakres stored as the letter T is read through the
    // letters, which gives 0 without payment kinds and 5 with them.
    Reg.WriteString("IleOstatnichDni", "12");
    Reg.DeleteValue("JakiZakres");
    Reg.WriteString("JakiZakres", "T");
  }
  C.WczytajZakres("Zwykle", false);
  EXPECT_EQ(C.IleOstatnichDni, 7);  // a text where a number belongs is ignored
  EXPECT_EQ(C.JakiZakres, 0);       // a payment kind where none is allowed
  C.WczytajZakres("Zwykle", true);
  EXPECT_EQ(C.JakiZakres, 5);
  // A range saved again replaces the value of the other type.
  R.ZapiszZakres("Zwykle");
  C.WczytajZakres("Zwykle", false);
  EXPECT_EQ(C.IleOstatnichDni, 30);
  // No stored default: the list's own.
  C.WczytajZakres("Brak", true);
  EXPECT_EQ(C.JakiZakres, 5);
  C.WczytajZakres("Brak", false);
  EXPECT_EQ(C.JakiZakres, 1);
}

// ------------------------------------------------------------ the list

// A list by kind whose source (documents or shop copies) the test chooses.
class ListaTestowa : public TDmHLVListaDokumentow {
  HLV_CLASS(ListaTestowa, TDmHLVListaDokumentow)
 public:
  using TDmHLVListaDokumentow::TDmHLVListaDokumentow;
  bool Kopie = false;
  // Kopie decides, per test, whether the statement is built over shop copies.
  bool CzyKopieSklepow() override { return Kopie; }
};

struct Lista : ::testing::Test, hlvtest::SlownikiNaBazie {
  Lista() {
    HLVZarejestrujDokumenty();
    L = TDmHLVWDBase::Utworz<ListaTestowa>(false, M.get());
    // Every list and text column is off and the kind is 5, which gives the minimal statement.
    L->KolumnyListy.reset();
    L->KolumnyTekstow.reset();
    L->TypDok = 5;
  }
  // Builds the statement as the given engine would get it, then restores the engine. The query is
  // closed and its open-empty mark cleared first, so each build starts fresh and OpenEmpty
  // reflects only this build. The macros stay as parameters, so the text still holds
  // :DodatkowePola and the others.
  std::string Tekst(THLVRodzajBazyDanych rodzaj) {
    const auto Byl = B->GetRodzajBazyDanych();
    hlvtest::StanBazy(B).RodzajBazyDanych() = rodzaj;
    L->Query->Close();
    L->Query->SetOpenEmpty(false);
    L->ZbudujSQL();
    hlvtest::StanBazy(B).RodzajBazyDanych() = Byl;
    return L->Query->SQLText();
  }
  std::string Makro(const char* n) { return L->Query->ParamByName(n)->Value(); }
  // Sets the sort field and direction, builds for PostgreSQL and returns only the sort macro.
  std::string Sortowanie(const std::string& pole, bool rosnaco) {
    L->PoleSortowania = pole;
    L->SortowanieRosnace = rosnaco;
    Tekst(rbdPostgreSQL);
    return Makro("KolejnoscSortowania");
  }
  std::unique_ptr<ListaTestowa> L;
};

TEST_F(Lista, MinimalTextIsExactlyTheListedLines) {
  // These three engines produce the same minimal text. Aktywny <> 0 is the default active-only
  // condition, and the kind is written as an in-list.
  for (auto R : {rbdSybaseSQLAny5, rbdPostgreSQL, rbdSybaseASE})
    EXPECT_EQ(Tekst(R),
              "select :DodatkowePola\r\n"
              " D.DokId, D.MagId, D.Data, D.KolejnyWDniu,\r\n"
              " D.NrDok, D.TypDok, D.Aktywny,\r\n"
              "\r\n"
              " (select KasaId from DokKasa where DokId = D.DokId) as KasaId,\r\n"
              " D.Opcja1, D.Opcja2, D.Opcja3, D.Opcja4\r\n"
              "from :DodatkoweTabele\r\n"
              " Dok D\r\n"
              "where D.Aktywny <> 0\r\n"
              ":DodatkoweWarunki\r\n"
              "and   D.TypDok in (5)\r\n"
              "order by :KolejnoscSortowania")
        << int(R);
  EXPECT_EQ(Makro("DodatkowePola"), "");
  EXPECT_EQ(Makro("KolejnoscSortowania"), "D.Data desc, D.KolejnyWDniu desc");
}

TEST_F(Lista, EveryColumnPerEngineKindMatchesItsGoldenFile) {
  // Kind 24 has the complaint, date and option columns; kind 33 the
  // settlement, text and related ones; kind 21 the extra amounts.
  std::string Wynik;
  // Turns every column on for kinds 24, 33, 21 and 34, over documents and copies and all five
  // engines. Today is pinned for each build, so dated conditions stay the same from run to run.
  L->KolumnyListy.set();
  L->KolumnyTekstow.set();
  L->KomentarzSQL = true;
  for (int Typ : {24, 33, 21, 34})
    for (bool Kopie : {false, true})
      for (auto R : {rbdSybaseSQLAny5, rbdMSSQLServer, rbdSybaseASAny, rbdPostgreSQL, rbdSybaseASE}) {
        L->TypDok = static_cast<int16_t>(Typ);
        L->Kopie = Kopie;
        Dzis Z(D(2024, 3, 5));
        const std::string T = Tekst(R);
        Wynik += "==== kind " + std::to_string(Typ) + (Kopie ? " replicas" : " documents") + " engine " +
                 std::to_string(int(R)) + "\r\n" + T + "\r\n---- pola: " + Makro("DodatkowePola") +
                 "\r\n---- warunki: " + Makro("DodatkoweWarunki") + "\r\n---- kolejnosc: " +
                 Makro("KolejnoscSortowania") + "\r\n";
      }
  const std::string Plik = std::string(HLV_FIXTURES_DIR) + "/backoffice/documents/ListaDokumentow.sql.golden";
  // Setting HLV_UPDATE_GOLDEN rewrites the golden file from this run before it is read back, so
  // the comparison then matches by construction.
  if (getenv("HLV_UPDATE_GOLDEN")) std::ofstream(Plik, std::ios::binary) << Wynik;
  std::ifstream In(Plik, std::ios::binary);
  ASSERT_TRUE(In) << Plik;
  std::stringstream Z;
  Z << In.rdbuf();
  EXPECT_EQ(Wynik, Z.str());
  // Kinds 1 and 2 limit every name subquery, the others never.
  EXPECT_EQ(Wynik.find("select top 1 Tekst from TekstDok") != std::string::npos, true);
}

TEST_F(Lista, FiltersTurnSubqueriesIntoJoinsAndWriteTheirConditions) {
  // Only column 25 is on. With a contractor filter, the contractor comes from a join on DokKontr
  // DKH instead of a subquery, and FiltrAktywnych 9 gives the all-rows condition Aktywny is not
  // null.
  L->KolumnyListy.set(25);
  L->FiltrKontrahenta = 7;
  L->TypDok = 33;
  L->FiltrFormyPlatnosci = 2;
  L->FiltrMagazynu = 3;
  L->FiltrAktywnych = 9;
  L->OkresOd = D(2024, 1, 1);
  L->OkresDodDo = D(2024, 2, 3);
  L->FiltrOpcji = 0;
  std::string S = Tekst(rbdPostgreSQL);
  EXPECT_NE(S.find(" DKH.KontrId,\r\n"), std::string::npos);
  EXPECT_NE(S.find(" DokKontr DKH,\r\n Dok D\r\n"), std::string::npos);
  EXPECT_NE(S.find("where D.Aktywny is not null\r\nand   DKH.DokId = D.DokId and DKH.KontrId = 7\r\n"),
            std::string::npos);
  // Dates are written as 'yyyy/mm/dd'; OkresOd bounds Data from below and OkresDodDo bounds
  // DataDod from above.
  EXPECT_NE(S.find(":DodatkoweWarunki\r\nand   D.Data >= '2024/01/01'\r\nand   D.DataDod <= '2024/02/03'\r\n"
                   "and   D.MagId = 3\r\nand   D.Opcja1 = 0\r\n"),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("and   D.FormaPlat = 2\r\n"), std::string::npos);
  // The till filter exists only for till kinds.
  L->FiltrKasy = 4;
  EXPECT_EQ(Tekst(rbdPostgreSQL).find("DKS"), std::string::npos);
  L->TypDok = 21;
  S = Tekst(rbdPostgreSQL);
  EXPECT_NE(S.find(" DKS.KasaId,\r\n"), std::string::npos);
  EXPECT_NE(S.find("and   DKS.DokId = D.DokId and DKS.KasaId = 4\r\n"), std::string::npos);
  // Shops: one shop of several, or all of them in lines of 16.
  L->Kopie = true;
  L->FiltrKasy = -1;
  // Adding 300 down to 1 leaves 255 shops, and 256 is not among those written.
  for (int I = 300; I >= 1; --I) L->GetFiltrSklepow()->Add(I);
  EXPECT_EQ(L->GetFiltrSklepow()->GetCount(), 255);
  S = Tekst(rbdPostgreSQL);
  EXPECT_NE(S.find("and   SD.SklepId in ("), std::string::npos);
  EXPECT_EQ(S.find(" 256"), std::string::npos);
  // JedenSklep writes a single equality for shop 1.
  L->JedenSklep = true;
  EXPECT_NE(Tekst(rbdPostgreSQL).find("and   SD.SklepId = 1\r\n"), std::string::npos);
  // On documents the shop filter takes nothing and counts as all shops.
  L->Kopie = false;
  L->GetFiltrSklepow()->Add(3);
  EXPECT_TRUE(L->GetFiltrSklepow()->GetIsEmpty());
  EXPECT_TRUE(L->CzyWszystkieSklepy());
}

TEST_F(Lista, UserWarehousesAndIdSetsAreWrittenSixteenToALine) {
  for (int I = 1; I <= 17; ++I)
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (" + std::to_string(I) + ", 'M" +
                std::to_string(I) + "')");
  // With parameter 51 set and 17 user warehouses, MagId is restricted by an in-list that breaks
  // after 16 ids.
  M->ParametrKonfiguracji(51, true)->SetAsInteger(1);
  for (int I = 1; I <= 17; ++I) hlvtest::StanBazy(B).MagazynyUzytkownika().Add(I);
  std::string S = Tekst(rbdPostgreSQL);
  EXPECT_NE(S.find("and   D.MagId in (\r\n 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\r\n 17)\r\n"),
            std::string::npos)
      << S;
  // More warehouses than a text holds: restricted through the user's links.
  for (int I = 18; I <= 256; ++I) {
    W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (" + std::to_string(I) + ", 'M')");
    hlvtest::StanBazy(B).MagazynyUzytkownika().Add(I);
  }
  // With 256 warehouses, the restriction goes through the user's PowiazanieUz rows of kind 2000
  // instead.
  S = Tekst(rbdPostgreSQL);
  EXPECT_NE(S.find("and   D.MagId in (select Id from PowiazanieUz where UzId = " + std::to_string(B->GetUzId()) +
                   " and RodzajPow = 2000)\r\n"),
            std::string::npos);
  hlvtest::StanBazy(B).MagazynyUzytkownika().Clear();
  TQelSetOfIntegers Ids(100);
  // An empty chosen-id set marks the query open-empty, so it yields no rows.
  L->WybraneId = &Ids;
  Tekst(rbdPostgreSQL);
  EXPECT_TRUE(L->Query->OpenEmpty());
  for (int I = 1; I <= 255; ++I) Ids.Add(I);
  S = Tekst(rbdPostgreSQL);
  EXPECT_FALSE(L->Query->OpenEmpty());
  // Up to 255 ids are written in, 16 per line, with continuation lines aligned under the first id.
  EXPECT_NE(S.find("and   D.DokId in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\r\n"
                   "                  17, 18"),
            std::string::npos);
  EXPECT_NE(S.find("254, 255)\r\n"), std::string::npos);
  // More ids: dropped after the fetch when rows are kept in memory, written
  // into the statement when they are not.
  Ids.Add(256);
  EXPECT_EQ(Tekst(rbdPostgreSQL).find("D.DokId in"), std::string::npos);
  L->Query->SetCachedUpdates(false);
  EXPECT_NE(Tekst(rbdPostgreSQL).find("254, 255, 256)\r\n"), std::string::npos);
  L->Query->SetCachedUpdates(true);
  // Kind 0 selects no kind, and the query is again marked open-empty.
  L->TypDok = 0;
  Tekst(rbdPostgreSQL);
  EXPECT_TRUE(L->Query->OpenEmpty());
}

TEST_F(Lista, SortOrders) {
  L->KolumnyListy.set();
  L->KolumnyTekstow.set();
  // The default order is date then sequence, newest first. A chosen column goes first, and the
  // date tie-break runs opposite to the chosen direction. DokId replaces the default, kind 45
  // breaks ties by Param1, computed columns appear by alias without D., and NrZmiany sorts by
  // Param2 then Param1. On kind 31, DoZaplaty and Pozostalo run opposite to the flag.
  struct {
    int Typ;
    const char* Pole;
    bool Rosnaco;
    const char* Kolejnosc;
  } Przypadki[] = {
      {5, "NrDok", true, "D.NrDok asc, D.Data desc, D.KolejnyWDniu desc"},
      {5, "NrDok", false, "D.NrDok desc, D.Data asc, D.KolejnyWDniu asc"},
      {5, "", true, "D.Data desc, D.KolejnyWDniu desc"},
      {5, "DokId", true, "D.DokId asc"},
      {45, "Data", true, "D.Data desc, D.Param1 desc"},
      {5, "Data", true, "D.Data desc, D.KolejnyWDniu desc"},
      {31, "DoZaplaty", true, "D.DoZaplaty desc, D.Data desc, D.KolejnyWDniu desc"},
      {31, "Pozostalo", false, "Pozostalo asc, D.Data asc, D.KolejnyWDniu asc"},
      {33, "Zaplacono", true, "D.Zaplacono asc, D.Data desc, D.KolejnyWDniu desc"},
      {5, "netto", true, "Netto asc, D.Data desc, D.KolejnyWDniu desc"},
      {33, "DokPow2", false, "DokPow2 desc, D.Data asc, D.KolejnyWDniu asc"},
      {21, "Gotowka", true, "Gotowka asc, D.Data desc, D.KolejnyWDniu desc"},
      {21, "NrZmiany", true, "D.Param2 asc, D.Param1 asc, D.Data desc, D.KolejnyWDniu desc"},
      {31, "DataPlat", true, "DataPlat desc, D.Data desc, D.KolejnyWDniu desc"},
      {24, "Tekst8", true, "Tekst8 asc, D.Data desc, D.KolejnyWDniu desc"},
  };
  for (const auto& P : Przypadki) {
    L->TypDok = static_cast<int16_t>(P.Typ);
    EXPECT_EQ(Sortowanie(P.Pole, P.Rosnaco), P.Kolejnosc) << P.Typ << " " << P.Pole;
  }
  // Shop copies.
  L->Kopie = true;
  L->TypDok = 5;
  // Copies sort by the shop's number through S., and DokId falls back to the default order.
  EXPECT_EQ(Sortowanie("NrSklepu", true), "S.NrSklepu asc, SD.Data desc, SD.KolejnyWDniu desc");
  EXPECT_EQ(Sortowanie("DokId", true), "SD.Data desc, SD.KolejnyWDniu desc");
  L->Kopie = false;
  // A column not shown sorts by the default.
  L->KolumnyListy.reset(14);
  // With bit 14 cleared, Netto sorts by the default.
  EXPECT_EQ(Sortowanie("Netto", true), "D.Data desc, D.KolejnyWDniu desc");
  // Complaint columns also narrow the rows.
  L->TypDok = 24;
  // Field names are matched in any case, and each complaint sort adds its own Opcja1 condition.
  L->PoleSortowania = "dnidozakrekl";
  EXPECT_NE(Tekst(rbdPostgreSQL).find("and   D.Opcja1 < 3\r\norder by"), std::string::npos);
  L->PoleSortowania = "WIleDniZakRekl";
  EXPECT_NE(Tekst(rbdPostgreSQL).find("and   D.Opcja1 >= 3\r\norder by"), std::string::npos);

  // The sort-field check of the columns.
  std::string Pole = "netto";
  L->TypDok = 24;
  L->KolumnyListy.set();
  EXPECT_TRUE(L->CzyPoleSortowania(Pole));
  EXPECT_EQ(Pole, "Netto");
  Pole = "netto";
  L->TypDok = 21;
  EXPECT_FALSE(L->CzyPoleSortowania(Pole));
  EXPECT_EQ(Pole, "netto");
  Pole = "NrSklepu";
  EXPECT_FALSE(L->CzyPoleSortowania(Pole));
  Pole = "Tekst16";
  EXPECT_FALSE(L->CzyPoleSortowania(Pole));
  Pole = "nrparagonu";
  EXPECT_TRUE(L->CzyPoleSortowania(Pole));
  EXPECT_EQ(Pole, "NrParagonu");
}

TEST_F(Lista, RelatedDocumentSubqueries) {
  std::string F;
  // Builds the from-and-where part for related documents, and a kind list adds a TypDok
  // in-condition. The first flag decides which end of the link is the listed document, and the
  // second narrows to the lowest previous document per document. For copies, the shop tables are
  // used and each link also pairs the SklepId columns.
  L->ZapytanieDokumentowPowiazanych({5, 9}, "Rozlicza", "Rozliczany", true, false, F);
  EXPECT_EQ(F, "Rozlicza R, Dok RD where  R.DokId = D.DokId and R.RozliczanyDokId = RD.DokId  and RD.TypDok in (5, 9) ");
  L->ZapytanieDokumentowPowiazanych({}, "Zaleznosc", "Poprzedni", false, true, F);
  EXPECT_EQ(F,
            "Zaleznosc R, Dok RD where  R.PoprzedniDokid = (select min(Z.PoprzedniDokId) from Zaleznosc Z where "
            "Z.DokId = D.DokId) and R.DokId = RD.DokId ");
  L->Kopie = true;
  L->ZapytanieDokumentowPowiazanych({7}, "Rozlicza", "Rozliczany", true, false, F);
  EXPECT_EQ(F,
            "SklepRozlicza SR, SklepDok SRD where  SR.SklepDokId = SD.SklepDokId and SR.SklepId = SD.SklepId  and "
            "SR.RozliczanySklepDokId = SRD.SklepDokId  and SR.RozliczanySklepId = SRD.SklepId  and SRD.TypDok in (7) ");
}

}  // namespace
