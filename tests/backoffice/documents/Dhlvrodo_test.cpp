/*
 * Tests the document settlement module against a test database: the parsing of line-link text, the
 * reading of lines and lot allocations, each issue and receipt step, whole settlement runs per
 * document kind, stock-taking states, and repricing of lines from their lots. Every fixture
 * inherits SlownikiNaBazie, whose W.Sql runs setup SQL and whose recorders are read back by the
 * tests: Otwarte holds the text of each opened query, Wykonane each executed statement, and
 * Zapisy(table) the writes to one table. Constructors insert their rows and then call Wyczysc, so
 * the setup statements never reach the recorders. Generated SQL is compared character for
 * character, CRLF line breaks included.
 */
#include "backoffice/documents/Dhlvrodo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Qelfield.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using hlvtest::SlownikiNaBazie;

// The parser accepts only two non-negative whole numbers, each trimmed, separated by exactly one
// semicolon. Each output is set on its own: "-1;3" still yields 3 for the second, "7;8;9" keeps 7
// but rejects the rest, and a text with no semicolon ("12") sets neither.
TEST(LaczePozycji, TwoTrimmedWholeNumbersNotBelowZero) {
  // One table row gives the input text, the expected return, and both expected outputs, with -1
  // where the parser is expected to store its failure value.
  struct {
    const char* Tekst;
    bool Wynik;
    int32_t DokId, Kolejnosc;
  } Przypadki[] = {{" 12 ; 3 ", true, 12, 3}, {"12;x", false, 12, -1}, {"-1;3", false, -1, 3},
                   {"12", false, -1, -1},      {"0;0", true, 0, 0},     {"7;8;9", false, 7, -1},
                   {"", false, -1, -1}};
  for (const auto& P : Przypadki) {
    // Both outputs start at 99, so a path that forgot to assign one would show up as 99 instead of
    // the expected value.
    int32_t D = 99, K = 99;
    EXPECT_EQ(RozbierzLaczePozycji(P.Tekst, D, K), P.Wynik) << P.Tekst;
    EXPECT_EQ(D, P.DokId) << P.Tekst;
    EXPECT_EQ(K, P.Kolejnosc) << P.Tekst;
  }
}

// A delivery (1), an issue (3), a shift (6), an outgoing transfer (7) and
// its incoming one (8), each with lines; lots 1 to 3 of product 1.
struct Rozliczanie : ::testing::Test, SlownikiNaBazie {
  Rozliczanie() {
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa) values (1, 'A'), (2, 'B');"
        "insert into Magazyn (MagId, Nazwa) values (1, 'M1'), (2, 'M2');"
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
        " (1, 2, '2026-02-10', 1, 1, 'PZ/1'), (3, 5, '2026-02-20', 1, 1, 'WZ/3'), (6, 60, '2026-02-21', 1, 1, 'PW'),"
        " (7, 11, '2026-02-22', 1, 1, 'MM-/7'), (8, 12, '2026-02-22', 2, 2, 'MM+/8');"
        "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, CenaMag, Stawka)"
        " values (1, 1, 1, 0, 10, 0, 2.5, 2.5, 2300), (1, 2, 1, 0, 6, 0, 3, 3, 2300),"
        " (3, 1, 1, 0, 0, 7, 9, 0, 2300), (3, 2, 2, 0, 0, 1, 9, 0, 800), (6, 1, 1, 0, 0, 4, 0, 0, 2300),"
        " (6, 2, 1, 0, 0, 3, 0, 0, 2300), (7, 1, 1, 0, 0, 2, 0, 0, 2300), (8, 1, 1, 0, 2, 0, 0, 0, 2300);"
        "insert into PrtMag (TowId, PMId, MagId, Status, CenaZak, Stawka, Pozostalo, Zmiana, NrPartii) values"
        " (1, 1, 1, 1, 2.5, 2300, 0, now(), ' A1 '), (1, 2, 1, 1, 3, 2300, 0, now(), null),"
        " (1, 3, 1, 1, 3.25, 800, 0, now(), 'C');"
        "insert into SzczegPrtMag (TowId, PMId, TypDanych, Tekst) values (1, 3, 0, '1;VAT;5');"
        "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
        " (1, 1, 0, 3, 1, -4), (1, 2, 0, 3, 1, -3), (1, 1, 1, 3, 1, null), (1, 1, 0, 1, 1, 10),"
        " (1, 1, 0, 6, 1, -1.0005), (1, 2, 0, 6, 1, -3), (1, 1, 0, 6, 2, -2), (1, 3, 0, 6, 2, -1),"
        " (1, 1, 0, 7, 1, -2);"
        "insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values (3, 1, 1, 'A1'), (3, 1, 5, 'x');");
    // Clears the recorders after setup, so tests see only what the module itself opens or
    // executes.
    Wyczysc();
    // Tryb is passed as a uint8_t. Other tests build a module with Tryb 0 to compare defaults and
    // profile loading.
    R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(3));
  }
  // The module is reset in the derived destructor, so it is freed while the base's connection
  // still exists; base members are destroyed only afterwards.
  ~Rozliczanie() override { R.reset(); }
  std::unique_ptr<TDmHLVRozliczanieDokumentu> R;
  // Reads every row of Q by position and builds one string per row from the named fields'
  // GetAsString values. A '|' is put in front of a value only once S already holds text, so a null
  // or empty field shows as nothing between separators, as in "2|2|".
  static std::vector<std::string> Wiersze(TKMQuery* Q, std::initializer_list<const char*> Pola) {
    std::vector<std::string> W;
    for (int I = 0; I < Q->GetCount(); ++I) {
      Q->SetPosition(I);
      std::string S;
      for (const char* P : Pola) S += (S.empty() ? "" : "|") + Q->FieldByName(P)->GetAsString();
      W.push_back(S);
    }
    return W;
  }
};

// A module built and freed without use must open and execute nothing. A fresh one has no previous
// MM document (-1) and no settled-quantity table.
TEST_F(Rozliczanie, AModuleBuiltAndFreedTouchesNothingAndMakesProfilesOnlyWhenAsked) {
  R.reset();
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_TRUE(Otwarte.empty());
  R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(3));
  EXPECT_EQ(R->Tryb, 3);
  EXPECT_EQ(R->PoprzedniDokMM, -1);
  EXPECT_EQ(R->TabelaRozliczonych, nullptr);
  // Without the lot structure there are no profiles, and asking again reads nothing more.
  EXPECT_EQ(R->GetProfilePrtMag(), nullptr);
  EXPECT_EQ(R->GetProfilePrtMag(), nullptr);
  EXPECT_TRUE(Otwarte.empty());
  // Registering upgrade 117 makes the lot structure visible to modules built after this point.
  // This fixture inserts no Konfig rows, yet R2's first profile is expected to be named
  // "Domyślny".
  B->DodajWykrytyUpgrade(117, "Partie");
  auto R2 = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(0));
  ASSERT_NE(R2->GetProfilePrtMag(), nullptr);
  EXPECT_EQ((*R2->GetProfilePrtMag())[0]->Nazwa, "Domyślny");
  // WyczyscZmiany must empty both the marked-line pairs and the changed-document set; the rest of
  // the run relies on starting from empty sets.
  R->ZaznaczonePozycje.Add(3, 1);
  R->ZmienioneDokumenty.Add(3);
  R->WyczyscZmiany();
  EXPECT_TRUE(R->ZaznaczonePozycje.GetIsEmpty());
  EXPECT_TRUE(R->ZmienioneDokumenty.GetIsEmpty());
}

// Each loader opens exactly one query, so Otwarte has two entries whose full text is checked,
// including the correlated subqueries and the ordering that IdxRoz depends on.
TEST_F(Rozliczanie, LinesAndAllocationsAreReadWholeAndIndexedByLine) {
  R->WczytajPozycje(3);
  R->WczytajRozliczenia(3);
  ASSERT_EQ(Otwarte.size(), 2u);
  EXPECT_EQ(Otwarte[0],
            "select DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, CenaMag, Stawka, TypTowaru,\r\n"
            " (select Tekst from TekstPoz where DokId = PozDok.DokId and Kolejnosc = PozDok.Kolejnosc and "
            "Znaczenie = 1) as KodKreskowy\r\nfrom PozDok\r\nwhere DokId = 3\r\norder by DokId, Kolejnosc");
  EXPECT_EQ(Otwarte[1],
            "select TowId, PMId, Kolejnosc, IloscPrt,\r\n"
            " (select top 1 NrPartii from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as NrPartii,\r\n"
            " (select top 1 Tekst from SzczegPrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId and "
            "TypDanych = 0) as KopiaPartii,\r\n"
            " (select top 1 CenaZak from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as CenaZak,\r\n"
            " (select top 1 Stawka from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as Stawka,\r\n"
            " (select top 1 MagId from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as MagId\r\n"
            "from RozPrtMag\r\nwhere DokId = 3\r\nand   Znaczenie = 0\r\norder by DokId, Kolejnosc, Znaczenie, PMId");
  EXPECT_EQ(Wiersze(R->QPoz, {"Kolejnosc", "TowId", "KodKreskowy"}), (std::vector<std::string>{"1|1|A1", "2|2|"}));
  // Only Znaczenie 0 rows of doc 3 are read, so the null-quantity Znaczenie 1 row is absent. The
  // lot number is kept untrimmed (" A1 "), and CenaZak prints with a comma as "2,5" through
  // GetAsString.
  EXPECT_EQ(Wiersze(R->QRoz, {"Kolejnosc", "PMId", "NrPartii", "CenaZak", "Stawka", "MagId"}),
            (std::vector<std::string>{"1|1| A1 |2,5|2300|1", "1|2||3|2300|1"}));
  int Pierwszy = -1;
  EXPECT_TRUE(R->IdxRoz.Contains(1, Pierwszy));
  EXPECT_EQ(Pierwszy, 0);
  EXPECT_FALSE(R->IdxRoz.Contains(2, Pierwszy));
  // A copy's mark comes with its allocation.
  R->WczytajRozliczenia(6);
  EXPECT_EQ(Wiersze(R->QRoz, {"Kolejnosc", "PMId", "KopiaPartii"}),
            (std::vector<std::string>{"1|1|", "1|2|", "2|1|", "2|3|1;VAT;5"}));
  EXPECT_TRUE(R->IdxRoz.Contains(2, Pierwszy));
  EXPECT_EQ(Pierwszy, 2);
}

TEST_F(Rozliczanie, PressLinksReachTheirLotThroughTheSettledLine) {
  W.Sql->Exec("insert into RozliczeniePartii values (9, 2, 3, 1, 1.5), (9, 1, 1, 1, 4), (9, 2, 1, 1, 2)");
  R->WczytajRozliczeniaPrasy(9);
  EXPECT_EQ(Otwarte[0], "select RP.RozKolejnosc, RP.Rozliczenie, RPM.TowId, RPM.PMId\r\n"
                        "from RozliczeniePartii RP, RozPrtMag RPM\r\nwhere RP.RozDokId = 9\r\n"
                        "and   RP.PrtDokId = RPM.DokId\r\nand   RP.PrtKolejnosc = RPM.Kolejnosc\r\n"
                        "and   RPM.Znaczenie = 0\r\norder by RP.RozDokId, RP.RozKolejnosc\r\n");
  EXPECT_EQ(R->QPras->GetCount(), 4);
  int Pierwszy = -1;
  EXPECT_TRUE(R->IdxPras.Contains(2, Pierwszy));
  EXPECT_EQ(Pierwszy, 1);
}

// Without a Zaleznosc row the loader opens only the predecessor lookup. It leaves PoprzedniDokMM
// at -1 and does not open QRozMMW.
TEST_F(Rozliczanie, AnIncomingTransferReadsTheOutgoingOnesAllocations) {
  R->WczytajRozliczeniaMM(8);
  EXPECT_EQ(R->PoprzedniDokMM, -1);
  EXPECT_FALSE(R->QRozMMW->Active());
  ASSERT_EQ(Otwarte.size(), 1u);
  EXPECT_EQ(Otwarte[0], "select PoprzedniDokId from Zaleznosc where DokId = 8");
  W.Sql->Exec("insert into Zaleznosc (DokId, PoprzedniDokId) values (8, 7)");
  // Once doc 8 depends on doc 7, the loader reads doc 7's Znaczenie 0 allocations with only the
  // lot number and purchase price. Here that is a single row, lot 1 at -2.
  R->WczytajRozliczeniaMM(8);
  EXPECT_EQ(R->PoprzedniDokMM, 7);
  EXPECT_EQ(Otwarte.back(),
            "select TowId, PMId, Kolejnosc, IloscPrt,\r\n"
            " (select top 1 NrPartii from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as NrPartii,\r\n"
            " (select top 1 CenaZak from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as CenaZak\r\n"
            "from RozPrtMag\r\nwhere DokId = 7\r\nand   Znaczenie = 0\r\norder by DokId, Kolejnosc, Znaczenie, PMId");
  EXPECT_EQ(Wiersze(R->QRozMMW, {"PMId", "IloscPrt"}), std::vector<std::string>{"1|-2"});
  int Pierwszy = -1;
  EXPECT_TRUE(R->IdxRozMMW.Contains(1, Pierwszy));
  // Without the link again everything is cleared.
  W.Sql->Exec("delete from Zaleznosc");
  R->WczytajRozliczeniaMM(8);
  EXPECT_EQ(R->PoprzedniDokMM, -1);
  EXPECT_TRUE(R->IdxRozMMW.GetIsEmpty());
  EXPECT_FALSE(R->QRozMMW->Active());
}

TEST_F(Rozliczanie, AShiftsOutgoingLinesAreCollectedPerLot) {
  R->ZbierzRozchodyPrzesuniecia(6, 1);
  R->ZbierzRozchodyPrzesuniecia(6, 2);
  EXPECT_EQ(Otwarte[0],
            "select TowId, PMId, Kolejnosc, IloscPrt,\r\n"
            " (select top 1 NrPartii from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as NrPartii,\r\n"
            " (select top 1 CenaZak from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as CenaZak,\r\n"
            " (select top 1 Stawka from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as Stawka\r\n"
            "from RozPrtMag\r\nwhere DokId = 6\r\nand   Kolejnosc = 1\r\nand   Znaczenie = 0\r\n"
            "order by DokId, Kolejnosc, Znaczenie, PMId");
  EXPECT_FALSE(R->QRozPrzec->Active());
  // From here on the local W hides the fixture's database helper, so later code in this test
  // cannot reach W.Sql.
  std::vector<std::string> W;
  for (int I = 0; I < R->DSRozPrzec->GetCount(); ++I) {
    R->DSRozPrzec->SetPosition(I);
    // ToDBField(0, 4) prints up to four decimals without trailing zeros, hence "2.5" and "-3". The
    // lot number comes out trimmed as "A1", although the lot stores ' A1 '.
    W.push_back(R->DSRozPrzec->FieldByName("PMId")->GetAsString() + "|" +
                TxfTools(R->DSRozPrzec->FieldByName("IloscPrt")->GetAsExtended()).ToDBField(0, 4) + "|" +
                R->DSRozPrzec->FieldByName("NrPartii")->GetAsString() + "|" +
                TxfTools(R->DSRozPrzec->FieldByName("CenaZak")->GetAsExtended()).ToDBField(0, 4) + "|" +
                R->DSRozPrzec->FieldByName("Stawka")->GetAsString());
  }
  // Lot 1 takes -1.0005 (rounded to 3 places, half away from zero) and -2.
  EXPECT_EQ(W, (std::vector<std::string>{"1|-3.001|A1|2.5|2300", "2|-3||3|2300", "3|-1|C|3.25|800"}));
}

// Earlier receipts of a return to a supplier (document 20, warehouse 1):
// 1 is an active PZ of the warehouse; 21 inactive, 22 of another warehouse,
// 23 an MP; the Zaleznosc row names 1.
TEST_F(Rozliczanie, EarlierDeliveriesComeFromTheDependencyAndVerifiedLineLinks) {
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, MagId, Aktywny) values (20, 4, 1, 1), (21, 2, 1, 0), (22, 2, 2, 1),"
      " (23, 3, 1, 1), (24, 5, 1, 1);"
      "insert into PozDok (DokId, Kolejnosc) values (20, 1), (20, 2), (20, 3), (20, 4), (20, 5), (20, 6), (20, 7);"
      "insert into Zaleznosc (DokId, PoprzedniDokId) values (20, 1);"
      "insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values"
      " (20, 1, 5, ' 23 ; 3 '), (20, 2, 5, '12;x'), (20, 3, 5, '-1;3'), (20, 4, 5, '21;1'), (20, 5, 5, '22;1'),"
      " (20, 6, 5, '24;2'), (20, 7, 5, '1;2');");
  // The list starts with a stray 99 to prove that the call replaces its content rather than
  // appending to it.
  std::vector<int32_t> Lista{99};
  TQelIntegerIndex IdxDok(8), IdxPoz(8);
  EXPECT_EQ(R->WczytajPoprzednieDostawy(Lista, 20, 1, 4, IdxDok, IdxPoz), 2);
  EXPECT_EQ(Lista, (std::vector<int32_t>{1, 23}));
  int V = -1;
  EXPECT_TRUE(IdxDok.Contains(1, V));
  EXPECT_EQ(V, 23);
  EXPECT_TRUE(IdxPoz.Contains(1, V));
  EXPECT_EQ(V, 3);
  EXPECT_TRUE(IdxDok.Contains(7, V));
  EXPECT_EQ(V, 1);
  for (int K : {2, 3, 4, 5, 6}) EXPECT_FALSE(IdxDok.Contains(K, V)) << K;
  EXPECT_EQ(Otwarte[0], "select D.DokId\r\nfrom Zaleznosc Z, Dok D\r\nwhere Z.DokId = 20\r\n"
                        "and   Z.PoprzedniDokId = D.DokId\r\nand   D.MagId = 1\r\nand   D.Aktywny <> 0\r\n"
                        "and   D.TypDok in (2, 3)\r\n");
  // All link texts are read in one query, with Znaczenie 5 and ordered by line, before any
  // document is checked.
  EXPECT_EQ(Otwarte[1], "select Kolejnosc, Tekst\r\nfrom TekstPoz\r\nwhere DokId = 20\r\nand   Znaczenie = 5\r\n"
                        "order by DokId, Kolejnosc, Znaczenie");
  EXPECT_EQ(Otwarte[2], "select DokId\r\nfrom Dok\r\nwhere DokId = 23\r\nand   MagId = 1\r\nand   Aktywny <> 0\r\n"
                        "and   TypDok in (2, 3)\r\n");
  // A known document is verified once: 23, 21, 22 and 24 only.
  EXPECT_EQ(Otwarte.size(), 6u);
  EXPECT_FALSE(R->QPoprz->Active());
  EXPECT_FALSE(R->QTekstyPoz->Active());
  // Other kinds leave everything clear.
  EXPECT_EQ(R->WczytajPoprzednieDostawy(Lista, 20, 1, 7, IdxDok, IdxPoz), 0);
  EXPECT_TRUE(Lista.empty());
  EXPECT_TRUE(IdxDok.GetIsEmpty());
  EXPECT_TRUE(IdxPoz.GetIsEmpty());
}

// A receipt return (kind 8) names its receipt sale by number or, failing
// that, by id; customer returns (7) find their issues through invoices.
TEST_F(Rozliczanie, EarlierIssuesOfReturnsFromTextsAndSettlements) {
  // Return 30's Znaczenie 29 text names sale number 'PAR/5'. Sales 31 and 32 match it in warehouse
  // 1, 33 only in warehouse 2, and 34 and 35 carry other numbers. For return 40, invoice 43 and
  // correction 44 settle it, and 44 depends on invoice 45, which settles issue 46.
  W.Sql->Exec(
      "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, Aktywny, NrDok) values"
      " (30, 8, '2026-03-01', 1, 1, 1, 'ZP'), (31, 21, '2026-02-01', 1, 1, 1, 'PAR/5'),"
      " (32, 21, '2026-02-03', 1, 1, 1, 'PAR/5'), (33, 21, '2026-02-04', 1, 2, 1, 'PAR/5'),"
      " (34, 21, '2026-02-05', 1, 1, 1, 'N34'), (35, 21, '2026-02-06', 1, 1, 1, 'X'),"
      " (40, 7, '2026-03-01', 1, 1, 1, 'ZW'), (41, 5, '2026-02-01', 1, 1, 1, 'WZ'), (42, 5, '2026-02-02', 1, 1, 0, 'WZ'),"
      " (43, 31, '2026-02-03', 1, 1, 1, 'FV'), (44, 34, '2026-03-01', 1, 1, 1, 'KOR'), (45, 31, '2026-03-02', 1, 1, 1, 'FV2'),"
      " (46, 5, '2026-02-02', 1, 1, 1, 'WZ2');"
      "insert into TekstDok (DokId, Znaczenie, Tekst) values (30, 29, 'PAR/5');"
      "insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId) values (43, 1, 41), (43, 2, 42), (43, 3, 40),"
      " (45, 1, 46), (44, 1, 40);"
      "insert into Zaleznosc (DokId, PoprzedniDokId) values (44, 45);");
  std::vector<int32_t> Lista;
  // By number: the newest active sale of the warehouse first.
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 30, 1, 8), 2);
  // Of the two matching sales in warehouse 1, 32 is the later one by Data, so it comes first; 33
  // is excluded by its warehouse.
  EXPECT_EQ(Lista, (std::vector<int32_t>{32, 31}));
  EXPECT_EQ(Otwarte[0], "select D.DokId\r\nfrom TekstDok TD, Dok D\r\nwhere TD.DokId = 30\r\nand   TD.Znaczenie = 29\r\n"
                        "and   D.NrDok like TD.Tekst\r\nand   D.MagId = 1\r\nand   D.Aktywny <> 0\r\n"
                        "and   D.TypDok = 21\r\norder by D.Data desc, D.KolejnyWDniu desc\r\n");
  // A match by number stops the search, so the lookup by id is never opened.
  EXPECT_EQ(Otwarte.size(), 1u);
  // By id when the number matches nothing; a wildcard matches no other sale.
  struct {
    const char* Tekst;
    std::vector<int32_t> Wynik;
  } Przypadki[] = {{"35", {35}}, {" 35 ", {35}}, {"3%", {}}, {"3_", {}}, {"99", {}}};
  for (const auto& P : Przypadki) {
    // TekstDok holds a single row here, so this update rewrites the one text that return 30 uses.
    W.Sql->Exec(std::string("update TekstDok set Tekst = '") + P.Tekst + "'");
    // Clears the recorders before each case, so the two-query count applies to that case alone.
    Wyczysc();
    R->WczytajPoprzednieDokumentyZTekstu(Lista, 30, 1, 8);
    EXPECT_EQ(Lista, P.Wynik) << P.Tekst;
    EXPECT_EQ(Otwarte.size(), 2u) << P.Tekst;
  }
  EXPECT_NE(Otwarte[1].find("and   D.DokId like TD.Tekst\r\n"), std::string::npos);
  // Customer return 40: first through the correction 44 that follows invoice 45.
  Wyczysc();
  // The first path goes from invoices settling return 40 to the documents that depend on them,
  // then to the issues those documents settle. Only correction 44 has a Zaleznosc row (to 45), and
  // 45 settles issue 46.
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 40, 1, 7), 1);
  EXPECT_EQ(Lista, std::vector<int32_t>{46});
  EXPECT_EQ(Otwarte[0], "select D2.DokId\r\nfrom Rozlicza R1, Zaleznosc Z, Rozlicza R2, Dok D2\r\n"
                        "where R1.RozliczanyDokId = 40\r\nand   R1.DokId = Z.DokId\r\nand   Z.PoprzedniDokId = R2.DokId\r\n"
                        "and   R2.RozliczanyDokId = D2.DokId\r\nand   D2.MagId = 1\r\nand   D2.Aktywny <> 0\r\n"
                        "and   D2.TypDok = 5\r\n");
  // Without the correction: the active issues settled by the same invoice.
  W.Sql->Exec("delete from Zaleznosc");
  Wyczysc();
  // Kind 80 follows the same two paths as kind 7. The correction path, opened first, finds
  // nothing, so the second query is Otwarte[1]. Through invoice 43 only issue 41 is an active
  // kind-5 document, because 42 is inactive and 40 is a return.
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 40, 1, 80), 1);
  EXPECT_EQ(Lista, std::vector<int32_t>{41});
  EXPECT_EQ(Otwarte[1], "select D2.DokId\r\nfrom Rozlicza R1, Rozlicza R2, Dok D2\r\nwhere R1.RozliczanyDokId = 40\r\n"
                        "and   R1.DokId = R2.DokId\r\nand   R2.RozliczanyDokId = D2.DokId\r\nand   D2.MagId = 1\r\n"
                        "and   D2.Aktywny <> 0\r\nand   D2.TypDok = 5\r\n");
  // Kind 5 has no earlier-document lookup. It returns 0, empties the list and leaves QPoprz
  // closed.
  EXPECT_EQ(R->WczytajPoprzednieDokumentyZTekstu(Lista, 40, 1, 5), 0);
  EXPECT_TRUE(Lista.empty());
  EXPECT_FALSE(R->QPoprz->Active());
}


// ------------------------------------------------------------ issue steps

// Lots of product 1 in warehouse 1, each filled by line PMId of delivery 1;
// the line under test is line 1 of document 3 (2026-03-05, fifth of its day).
struct Wydania : ::testing::Test, SlownikiNaBazie {
  // One lot row for Przygotuj. Ilosc is the quantity linked from delivery line PMId of document 1,
  // Kolejny fills KolejnyWDniu, Cena becomes CenaZak, and a negative Kontr stores a null KontrId.
  struct TPartia {
    int PMId;
    const char* Data;  // null for no date
    int Kolejny;
    double Ilosc;
    const char* NrPartii = nullptr;
    double Cena = 2.0;
    int Kontr = -1;
  };
  // Delivery 1 gets six lines, so lot PMId n can be filled from its line n. Document 4 is a
  // supplier return used by one case to take from lot 1 beforehand.
  Wydania() {
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa) values (1, 'A');"
        "insert into Magazyn (MagId, Nazwa) values (1, 'M1');"
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
        " (1, 2, '2026-01-10', 1, 1, 'PZ/1'), (3, 5, '2026-03-05', 5, 1, 'X/3'), (4, 4, '2026-02-20', 1, 1, 'ZD/4');"
        "insert into PozDok (DokId, Kolejnosc, TowId) select 1, g, 1 from generate_series(1, 6) g;"
        "insert into PozDok (DokId, Kolejnosc, TowId) values (3, 1, 1), (4, 1, 1);");
    // The constructor does not clear the recorders; each Przygotuj call ends with Wyczysc instead.
    R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(3));
  }
  ~Wydania() override { R.reset(); }
  std::unique_ptr<TDmHLVRozliczanieDokumentu> R;
  const TDateTime Data = EncodeDate(2026, 3, 5);

  // Rebuilds all lots and links from scratch. The order matters: links and the extra SQL go in
  // first, then Pozostalo is recomputed as the sum of each lot's Znaczenie 0 links, and only then
  // does the module reload doc 3's allocations, so it sees exactly the stored state.
  void Przygotuj(const std::vector<TPartia>& Partie, const std::vector<std::pair<int, double>>& Linki,
                 const std::string& Dodatkowe = "") {
    W.Sql->Exec("delete from RozPrtMag; delete from PrtMag");
    for (const TPartia& P : Partie) {
      // Texts are quoted without escaping, so a test lot number must not contain an apostrophe.
      auto Tekst = [](const char* T) { return T ? "'" + std::string(T) + "'" : std::string("null"); };
      W.Sql->Exec("insert into PrtMag (TowId, PMId, MagId, Status, Data, KolejnyWDniu, NrPartii, CenaZak, Stawka,"
                  " Pozostalo, Dostarczono, Zmiana, KontrId) values (1, " + std::to_string(P.PMId) + ", 1, 1, " +
                  Tekst(P.Data) + ", " + std::to_string(P.Kolejny) + ", " + Tekst(P.NrPartii) + ", " +
                  std::to_string(P.Cena) + ", 2300, 0, 0, now(), " +
                  (P.Kontr < 0 ? std::string("null") : std::to_string(P.Kontr)) + ");"
                  "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, " +
                  std::to_string(P.PMId) + ", 0, 1, " + std::to_string(P.PMId) + ", " + std::to_string(P.Ilosc) + ")");
    }
    for (const auto& [PMId, Ilosc] : Linki)
      W.Sql->Exec("insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, " +
                  std::to_string(PMId) + ", 0, 3, 1, " + std::to_string(Ilosc) + ")");
    if (!Dodatkowe.empty()) W.Sql->Exec(Dodatkowe);
    W.Sql->Exec("update PrtMag set Pozostalo = (select coalesce(sum(IloscPrt), 0) from RozPrtMag R"
                " where R.TowId = PrtMag.TowId and R.PMId = PrtMag.PMId and R.Znaczenie = 0)");
    R->WczytajRozliczenia(3);
    Wyczysc();
  }
  std::string Linki() {
    return W.Scalar("select coalesce(string_agg(PMId || '=' || trim_scale(IloscPrt), ',' order by PMId), '')"
                    " from RozPrtMag where DokId = 3 and Kolejnosc = 1 and Znaczenie = 0");
  }
  // Gives every lot as "PMId=Pozostalo/Status". Without coalesce, an empty PrtMag gives null
  // rather than an empty string.
  std::string Stany() {
    return W.Scalar("select string_agg(PMId || '=' || trim_scale(Pozostalo) || '/' || Status, ',' order by PMId)"
                    " from PrtMag");
  }
};

// The issue side of the settlement, steps in the run's order.
TEST_F(Wydania, IssueSideEdgeCases) {
  // One case of the step sequence. Klasa selects the step rules, Ilosc is the signed quantity
  // still to settle (negative issues), Cena and Tekst are the line's price and lot text, Kontr its
  // contractor, and the three strings are the expected links, remainder and lot states.
  struct TPrzypadek {
    const char* Nazwa;
    std::vector<TPartia> Partie;
    std::vector<std::pair<int, double>> Linki;
    uint8_t Klasa;
    long double Ilosc, Cena;
    const char* Tekst;
    int Kontr;
    std::string Oczekiwane, Pozostalo, Stany;
    std::string Dodatkowe = "";
  };
  const char* L1 = "2026-02-01";
  const char* L2 = "2026-02-10";
  // Traced cases. At 2.60, links of 4 at 2 and 6 at 3 average (8+18)/10 = 2.6, which equals the
  // line price, so they stay; at 2.50 they all go. FIFO over A(4) and B(10) for -6 takes 4 and 2.
  // In the same-day case lot 2 is later in the day and excluded, so the undated lot 1 gives 3 and
  // the previous day's lot 4 gives 2.
  const std::vector<TPrzypadek> Przypadki = {
      {"lowered 10 to 6", {{1, L1, 1, 0}}, {{1, 10}}, 3, 6, 2, "", -1, "1=6", "0", "1=6/1"},
      {"4+4+4 lowered to 6", {{1, L1, 1, 0}, {2, L1, 2, 0}, {3, L1, 3, 0}}, {{1, 4}, {2, 4}, {3, 4}}, 3, 6, 2, "",
       -1, "1=4,2=2", "0", "1=4/1,2=2/1,3=0/1"},
      {"sale of -5 with a +2 link", {{1, L1, 1, 10}}, {{1, 2}}, 10, -5, 9, "", -1, "1=-5", "0", "1=5/1"},
      {"class 3 split kept at 2.60", {{1, L1, 1, 0, nullptr, 2.0}, {2, L1, 2, 0, nullptr, 3.0}}, {{1, 4}, {2, 6}}, 3,
       10, 2.6L, "", -1, "1=4,2=6", "0", "1=4/1,2=6/1"},
      {"class 3 split deleted at 2.50", {{1, L1, 1, 0, nullptr, 2.0}, {2, L1, 2, 0, nullptr, 3.0}}, {{1, 4}, {2, 6}}, 3,
       10, 2.5L, "", -1, "", "10", "1=0/1,2=0/1"},
      {"receipt raised 10 to 12", {{1, L1, 1, 0}, {2, L1, 2, 0}}, {{1, 4}, {2, 6}}, 3, 12, 2, "", -1, "1=4,2=8", "0",
       "1=4/1,2=8/1"},
      {"fifo over A(4), B(10)", {{1, L1, 1, 4}, {2, L2, 1, 10, "B7"}}, {}, 10, -6, 9, "", -1, "1=-4,2=-2", "0",
       "1=0/1,2=8/1"},
      {"fifo with B's lot text", {{1, L1, 1, 4}, {2, L2, 1, 10, "B7"}}, {}, 10, -6, 9, "B7", -1, "2=-6", "0",
       "1=4/1,2=4/1"},
      {"issue of 20 ends on the newer lot", {{1, L1, 1, 4}, {2, L2, 1, 10}}, {}, 10, -20, 9, "", -1, "1=-4,2=-16",
       "0", "1=0/1,2=-6/1"},
      {"same day: later excluded, no date first",
       {{1, nullptr, 0, 3}, {2, "2026-03-05", 7, 10}, {3, "2026-03-05", 4, 10}, {4, "2026-03-04", 9, 10}},
       {}, 10, -5, 9, "", -1, "1=-3,4=-2", "0", "1=0/1,2=10/1,3=10/1,4=8/1"},
      {"no earlier lot", {{1, "2026-03-06", 1, 10}}, {}, 10, -5, 9, "", -1, "", "-5", "1=10/1"},
      {"class 3 return: same price and contractor",
       {{1, L1, 1, 10, nullptr, 2.0, 42}, {2, L1, 2, 10, nullptr, 2.5, 41}, {3, L2, 3, 10, nullptr, 2.0, 41}},
       {}, 3, -3, 2, "", 41, "3=-3", "0", "1=10/1,2=10/1,3=7/1"},
      {"remaining zero loses every link", {{1, L1, 1, 10}, {2, L1, 2, 10}}, {{1, -2}, {2, -3}}, 10, 0, 9, "", -1, "",
       "0", "1=10/1,2=10/1"},
      {"supplier return of -8 against 5 left", {{1, L1, 1, 10}, {2, "2026-01-05", 2, 10}}, {}, 5, -8, 2, "", -1,
       "1=-5,2=-3", "0", "1=0/1,2=7/1",
       "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, 1, 0, 4, 1, -5)"},
  };
  // Runs the steps in the run's order. Kept links come first, previous deliveries only for class
  // 5, then FIFO while a negative rest remains, and finally the newest lot takes any negative
  // rest, or a positive rest in classes 5 and 10.
  for (const TPrzypadek& P : Przypadki) {
    Przygotuj(P.Partie, P.Linki, P.Dodatkowe);
    long double Pozostalo = P.Ilosc;
    const std::vector<int32_t> Poprzednie{1};
    R->ZachowajIstniejaceRozliczenia(3, 1, Pozostalo, P.Klasa, 1, 1, 2300, P.Cena);
    // Previous deliveries are passed as document 1, the delivery that filled every lot in these
    // cases.
    if (P.Klasa == 5) R->WydajZPoprzednichDostaw(Poprzednie, 1, 1, 3, 1, 2300, P.Cena, Pozostalo, 0, 4, -1, -1);
    if (Pozostalo < 0)
      R->WydajFifo(1, 1, 3, 1, 2300, P.Cena, Pozostalo, 0, P.Klasa, P.Kontr, P.Tekst, Data, 5);
    if (Pozostalo < 0 || (Pozostalo > 0 && (P.Klasa == 5 || P.Klasa == 10)))
      R->RozliczNaOstatniejPartii(1, 1, 3, 1, 2300, P.Cena, Pozostalo, 0, P.Klasa, P.Kontr, P.Tekst, Data, 5);
    EXPECT_EQ(Linki(), P.Oczekiwane) << P.Nazwa;
    EXPECT_EQ(TxfTools(Pozostalo).ToDBField(0, 3), P.Pozostalo) << P.Nazwa;
    EXPECT_EQ(Stany(), P.Stany) << P.Nazwa;
    // Each case runs without a caller transaction, so every step must close whatever transaction
    // it opened.
    EXPECT_FALSE(B->GetCzyWTransakcji()) << P.Nazwa;
  }
}

TEST_F(Wydania, CandidateQueriesPerClassAndLotText) {
  const std::string Ruch =
      " (select top 1 IloscPrt from RozPrtMag\r\n  where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n"
      "  and   Znaczenie = 0\r\n  and   DokId = 3\r\n  and   Kolejnosc = 1) as RuchTowaru";
  // Lots qualify when they are undated, dated earlier, or dated the same day and either without a
  // position in the day or before position 5.
  const std::string Daty = "and   (Data is null or Data < '2026/03/05' or\r\n"
                           "       (Data = '2026/03/05' and (KolejnyWDniu is null or KolejnyWDniu < 5)))\r\n";
  // Pass 2 in class 10 filters on rate and stock only. A contractor of 41 adds no condition in
  // this class, and an empty lot text adds none either.
  EXPECT_EQ(R->SQLFifo(rbdMSSQLServer, 2, 1, 1, 3, 1, 2300, 2.5L, 10, 41, "", Data, 5),
            "select PMId, Pozostalo,\r\n" + Ruch + ",\r\n 0.0 as PoprzPozycje\r\nfrom PrtMag\r\nwhere TowId = 1\r\n"
            "and   MagId = 1\r\nand   Status <> 0\r\nand   Stawka = 2300\r\nand   Pozostalo > 0.0\r\n" + Daty +
            "order by TowId, MagId, Data, KolejnyWDniu, PMId");
  // In class 3, pass 1 adds the price, the contractor and an exact lot-number match, with the
  // apostrophe doubled inside the literal.
  EXPECT_EQ(R->SQLFifo(rbdSybaseASAny, 1, 1, 1, 3, 1, 2300, 2.5L, 3, 41, "L'1", Data, 5),
            "select PMId, Pozostalo,\r\n" + Ruch + ",\r\n 0.0 as PoprzPozycje\r\nfrom PrtMag\r\nwhere TowId = 1\r\n"
            "and   MagId = 1\r\nand   Status <> 0\r\nand   Stawka = 2300\r\nand   CenaZak = 2.5\r\n"
            "and   Pozostalo > 0.0\r\n" + Daty + "              and   KontrId = 41\r\n"
            "              and   NrPartii = 'L''1'\r\norder by TowId, MagId, Data, KolejnyWDniu, PMId");
  // In class 5, pass 2 keeps the price but excludes the line's own lot number, which pass 1 would
  // have used. On PostgreSQL the sort puts undated lots first.
  EXPECT_EQ(R->SQLFifo(rbdPostgreSQL, 2, 1, 1, 3, 1, 2300, 2.5L, 5, -1, "L1", Data, 5),
            "select PMId, Pozostalo,\r\n" + Ruch + ",\r\n 0.0 as PoprzPozycje\r\nfrom PrtMag\r\nwhere TowId = 1\r\n"
            "and   MagId = 1\r\nand   Status <> 0\r\nand   Stawka = 2300\r\nand   CenaZak = 2.5\r\n"
            "and   Pozostalo > 0.0\r\n" + Daty + "              and   (NrPartii is null or NrPartii <> 'L1')\r\n"
            "order by TowId, MagId, Data nulls first, KolejnyWDniu nulls first, PMId");
  // The newest lot: the contractor also for a positive class-10 line.
  const std::string Ostatnia = "select top 1 PMId,\r\n" + Ruch + "\r\nfrom PrtMag\r\nwhere TowId = 1\r\n"
                               "and   MagId = 1\r\nand   Status <> 0\r\nand   Stawka = 2300\r\n" + Daty;
  // SQLOstatnia picks one lot in the reverse order, newest first, with no stock condition. Compare
  // the PostgreSQL call below, where the flag is false and the contractor condition is gone.
  EXPECT_EQ(R->SQLOstatnia(rbdMSSQLServer, 2, 1, 1, 3, 1, 2300, 2.5L, 10, 41, true, "", Data, 5),
            Ostatnia + "              and   KontrId = 41\r\n"
                       "order by TowId desc, MagId desc, Data desc, KolejnyWDniu desc, PMId desc");
  EXPECT_EQ(R->SQLOstatnia(rbdPostgreSQL, 2, 1, 1, 3, 1, 2300, 2.5L, 10, 41, false, "", Data, 5),
            Ostatnia + "order by TowId desc, MagId desc, Data desc nulls last, KolejnyWDniu desc nulls last, PMId desc");
  // With a settled-quantity table the earlier lines' links count and Pozostalo is no condition.
  THLVTabelaIlosciPar T;
  R->TabelaRozliczonych = &T;
  const std::string Z = R->SQLFifo(rbdMSSQLServer, 2, 1, 1, 3, 1, 2300, 2.5L, 10, -1, "", Data, 5);
  EXPECT_NE(Z.find(" (select sum(IloscPrt) from RozPrtMag\r\n  where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n"
                   "  and   Znaczenie = 0\r\n  and   DokId = 3\r\n  and   Kolejnosc < 1) as PoprzPozycje\r\n"),
            std::string::npos);
  EXPECT_EQ(Z.find("Pozostalo > 0.0"), std::string::npos);
}

// The lines' joint read gives each line and pass the rows of its own query,
// in its order, whatever the class, contractor, price, lot text and dates.
TEST_F(Wydania, TheJointReadGivesEachLineTheRowsOfItsOwnQuery) {
  Przygotuj({{1, nullptr, 0, 3, "B7"}, {2, "2026-03-05", 7, 10}, {3, "2026-03-05", 4, 10, nullptr, 2.5, 41},
             {4, "2026-03-04", 9, 10, "B7", 2.0, 41}, {5, "2026-02-01", 1, 0}, {6, "2026-02-02", 1, 5, "b7", 2.5}},
            {{4, -2}},
            "insert into PozDok (DokId, Kolejnosc, TowId) values (3, 2, 1), (3, 3, 1);"
            "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, 6, 0, 3, 2, -1)");
  // Opens Sql and formats four fields per row, with null as "null", fields ended by ',' and rows
  // by ';'. When Linia is positive, only the rows tagged with that line and pass are kept, so one
  // joint result can be compared with one single-line query.
  auto Wiersze = [&](const std::string& Sql, int Linia, int Przebieg) {
    TZapytanieSlownika Q(B, true);
    std::string W;
    for (Q.Otworz(Sql); !Q.Koniec(); Q.Dalej()) {
      if (Linia > 0 && (Q.Pole("Linia")->GetAsInteger() != Linia || Q.Pole("Przebieg")->GetAsInteger() != Przebieg))
        continue;
      for (const char* P : {"PMId", "Pozostalo", "RuchTowaru", "PoprzPozycje"})
        W += (Q.Pole(P)->GetIsNull() ? std::string("null") : TxfTools(Q.Pole(P)->GetAsExtended()).ToDBField(0, 3)) +
             (std::string(P) == "PoprzPozycje" ? ";" : ",");
    }
    return W;
  };
  THLVTabelaIlosciPar Tabela;
  // Twelve combinations: with and without the settled table, classes 10, 3 and 5, and no
  // contractor or contractor 41.
  for (const bool ZTabela : {false, true})
    for (const uint8_t Klasa : {10, 3, 5})
      for (const int Kontr : {-1, 41}) {
        R->TabelaRozliczonych = ZTabela ? &Tabela : nullptr;
        const std::vector<TDmHLVRozliczanieDokumentu::TLiniaFifo> Linie{
            {1, 1, 2300, 2.0L, "B7"}, {1, 2, 2300, 2.5L, ""}, {1, 3, 2300, 2.0L, "X"}};
        const std::string Razem = R->SQLFifoLinii(rbdPostgreSQL, Linie, 1, 3, Klasa, Kontr, Data, 5);
        bool SaWiersze = false;
        for (const auto& L : Linie)
          for (int Przebieg = L.Tekst.empty() ? 2 : 1; Przebieg <= 2; ++Przebieg) {
            const std::string Sam = Wiersze(R->SQLFifo(rbdPostgreSQL, Przebieg, 1, 1, 3, L.Kolejnosc, L.Stawka, L.Cena,
                                                       Klasa, Kontr, L.Tekst, Data, 5), 0, 0);
            EXPECT_EQ(Wiersze(Razem, L.Kolejnosc, Przebieg), Sam)
                << "class " << int(Klasa) << ", contractor " << Kontr << ", line " << L.Kolejnosc << ", pass "
                << Przebieg << (ZTabela ? ", settled table" : "");
            SaWiersze = SaWiersze || !Sam.empty();
          }
        // At least one line and pass must return rows, so the equal results above are never merely
        // two empty strings.
        EXPECT_TRUE(SaWiersze) << "class " << int(Klasa) << ", contractor " << Kontr;
      }
  R->TabelaRozliczonych = nullptr;
  // A later line of the same product gets its lots' sums of links, whatever
  // the stored Pozostalo says; the first line of a product gets none.
  W.Sql->Exec("update PrtMag set Pozostalo = Pozostalo + 100 where PMId = 4;"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, 2, 1, 4, 1, 50)");
  const std::vector<TDmHLVRozliczanieDokumentu::TLiniaFifo> Trzy{
      {1, 1, 2300, 2.0L, ""}, {1, 2, 2300, 2.0L, ""}, {1, 3, 2300, 2.0L, "B7"}};
  TZapytanieSlownika Q(B, true);
  std::string Sumy, Oczekiwane;
  for (Q.Otworz(R->SQLFifoLinii(rbdPostgreSQL, Trzy, 1, 3, 10, -1, Data, 5)); !Q.Koniec(); Q.Dalej()) {
    const int Linia = Q.Pole("Linia")->GetAsInteger(), PMId = Q.Pole("PMId")->GetAsInteger();
    TMField* S = Q.Pole("SumaRuchow");
    Sumy += std::to_string(Linia) + ":" + std::to_string(PMId) + "=" +
            (S->GetIsNull() ? std::string("null") : TxfTools(S->GetAsExtended()).ToDBField(0, 3)) + ",";
    Oczekiwane += std::to_string(Linia) + ":" + std::to_string(PMId) + "=" +
                  (Linia == 1 ? std::string("null")
                              : W.Scalar("select trim_scale(coalesce(sum(IloscPrt), 0)) from RozPrtMag where TowId = 1"
                                         " and PMId = " + std::to_string(PMId) + " and Znaczenie = 0")) +
                  ",";
  }
  EXPECT_EQ(Sumy, Oczekiwane);
  EXPECT_NE(Sumy.find("2:4=8,"), std::string::npos) << Sumy;
}

TEST_F(Wydania, IssueStepsCommitTheirOwnTransactionOrLeaveTheCallersOpen) {
  Przygotuj({{1, "2026-02-01", 1, 4}, {2, "2026-02-10", 1, 10}}, {});
  // With the caller's transaction open, the step writes inside it and leaves it open. The
  // fixture's own connection therefore sees none of the rows yet.
  B->StartTransakcji();
  long double Pozostalo = -6;
  R->WydajFifo(1, 1, 3, 1, 2300, 9, Pozostalo, 0, 10, -1, "", Data, 5);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where DokId = 3"), 0);  // not committed yet
  B->WycofTransakcji();
  Pozostalo = -6;
  // Without a caller transaction, the same -6 is committed by the step itself: 4 from the older
  // lot 1 and 2 from lot 2.
  R->WydajFifo(1, 1, 3, 1, 2300, 9, Pozostalo, 0, 10, -1, "", Data, 5);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Linki(), "1=-4,2=-2");
  // A failing write inside the step's own transaction takes the step's earlier writes back.
  Przygotuj({{1, "2026-02-01", 1, 4}, {2, "2026-02-10", 1, 10}}, {});
  Pozostalo = -6;
  EXPECT_THROW(R->WydajFifo(1, 1, 3, 9, 2300, 9, Pozostalo, 0, 10, -1, "", Data, 5), Exception);  // no line 9
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where DokId = 3"), 0);
  // Keeping links: the same both ways.
  Przygotuj({{1, "2026-02-01", 1, 10}}, {{1, -2}});
  B->StartTransakcji();
  Pozostalo = 0;
  // A remainder of 0 in class 10 removes the -2 link, and the call reports that it acted. Inside
  // the caller's transaction the removal shows only after KoniecTransakcji.
  EXPECT_TRUE(R->ZachowajIstniejaceRozliczenia(3, 1, Pozostalo, 10, 1, 1, 2300, 9));
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->KoniecTransakcji();
  EXPECT_EQ(Linki(), "");
  // A line without links changes nothing and reports it.
  Pozostalo = -3;
  EXPECT_FALSE(R->ZachowajIstniejaceRozliczenia(3, 2, Pozostalo, 10, 1, 1, 2300, 9));
  // Both outputs start at 1. A line without links must return false and set both to 0.
  long double Ilosc = 1, Wartosc = 1;
  EXPECT_FALSE(R->SumaRozliczenPozycji(Ilosc, Wartosc, 3, 1));
  EXPECT_EQ(Ilosc + Wartosc, 0.0L);
}

TEST_F(Wydania, KeptLinksOnlyRewriteWhatChanged) {
  // An unchanged sale keeps its links without a write.
  Przygotuj({{1, "2026-02-01", 1, 10}, {2, "2026-02-02", 2, 10}}, {{1, -4}, {2, -2}});
  long double Pozostalo = -6;
  // Links of -4 and -2 already cover -6 exactly, so the remainder becomes 0 and no statement is
  // executed.
  EXPECT_TRUE(R->ZachowajIstniejaceRozliczenia(3, 1, Pozostalo, 10, 1, 1, 2300, 9));
  EXPECT_EQ(TxfTools(Pozostalo).ToDBField(0, 3), "0");
  EXPECT_TRUE(Wykonane.empty());
  // Another rate or warehouse drops a link, except the rate in class 10.
  W.Sql->Exec("update PrtMag set Stawka = 800 where PMId = 2");
  R->WczytajRozliczenia(3);
  Pozostalo = -6;
  R->ZachowajIstniejaceRozliczenia(3, 1, Pozostalo, 10, 1, 1, 2300, 9);
  EXPECT_EQ(Linki(), "1=-4,2=-2");
  Pozostalo = -6;
  // Class 2 drops lot 2's link because of its rate and keeps lot 1's, so -6 minus the kept -4
  // leaves -2 to settle.
  R->ZachowajIstniejaceRozliczenia(3, 1, Pozostalo, 2, 1, 1, 2300, 9);
  EXPECT_EQ(Linki(), "1=-4");
  EXPECT_EQ(TxfTools(Pozostalo).ToDBField(0, 3), "-2");
}

TEST_F(Wydania, PressSettlementFollowsItsLinks) {
  // Settlement line 1 of document 3 settles 4 of delivery line 1 (lot 1) and 3 of line 2 (lot 2).
  Przygotuj({{1, "2026-02-01", 1, 10}, {2, "2026-02-02", 2, 10}, {3, "2026-02-03", 3, 10}}, {{1, -5}, {3, -1}},
            "insert into RozliczeniePartii values (3, 1, 1, 1, 4), (3, 1, 1, 2, 3)");
  R->WczytajRozliczeniaPrasy(3);
  long double Pozostalo = -7;
  // Without new links, lot 1's -5 is cut to the press row's 4 and lot 3's -1, which no press row
  // names, is dropped. That leaves -7 + 4 = -3.
  EXPECT_TRUE(R->RozliczPrase(1, 3, 1, Pozostalo, false, 0));
  EXPECT_EQ(Linki(), "1=-4");
  EXPECT_EQ(TxfTools(Pozostalo).ToDBField(0, 3), "-3");
  // Again with new links allowed: the kept link is not rewritten, the unused press row gets its link.
  R->WczytajRozliczenia(3);
  Wyczysc();
  Pozostalo = -7;
  EXPECT_TRUE(R->RozliczPrase(1, 3, 1, Pozostalo, true, 0));
  EXPECT_EQ(Linki(), "1=-4,2=-3");
  EXPECT_EQ(TxfTools(Pozostalo).ToDBField(0, 3), "0");
  EXPECT_EQ(Zapisy("RozPrtMag").size(), 1u);
  long double Ilosc, Wartosc;
  EXPECT_TRUE(R->SumaRozliczenPozycji(Ilosc, Wartosc, 3, 1));
  // All lots cost 2.00, so -4 and -3 give a quantity of -7 and a value of -7 × 2 = -14.
  EXPECT_EQ(TxfTools(Ilosc).ToDBField(0, 3) + "|" + TxfTools(Wartosc).ToDBField(0, 4), "-7|-14");
}


// ------------------------------------------------------------ receipt steps

TEST_F(Wydania, NewLotTakesTheNextCounterNumberOrTheLineTextAndAnExpiryDate) {
  Przygotuj({}, {});
  // Counter 1001 stands at 41. The format is stored with escaped backslashes and, by the
  // expectation below, produces "L/42/26" once the counter is incremented.
  W.Sql->Exec("insert into NumDok (TypNumeru, Licznik, Format) values (1001, 41, E'L/\\\\N/\\\\r')");
  const TDateTime Marzec1 = EncodeDate(2026, 3, 1);
  // The blank line text makes the lot take the counter's number. Quantity 10 at 2.5 becomes the
  // lot's Pozostalo and price, and a shelf life of 30 puts the expiry thirty days after Marzec1.
  const int P1 = R->UtworzPartieZReszty(1, 1, Marzec1, 2, 2.5L, 2300, 3, 1, 10, 0, 30, "  ");
  EXPECT_EQ(P1, 1);
  EXPECT_EQ(W.Scalar("select NrPartii || '|' || DataWazn || '|' || CenaZak || '|' || Pozostalo from PrtMag"),
            "L/42/26|2026-03-31 00:00:00|2.5000|10.0000");
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "42");
  EXPECT_EQ(Linki(), "1=10");
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // Saved again: the lot this line made is found, not a new one.
  W.Sql->Exec("delete from RozPrtMag where Znaczenie = 0 and DokId = 3");
  // With its links deleted, the line finds the lot it made before and returns PMId 1 rather than
  // creating another, even with a different text.
  EXPECT_EQ(R->UtworzPartieZReszty(1, 1, Marzec1, 2, 2.5L, 2300, 3, 1, 10, 0, 30, "X1"), 1);
  // A line text is the number and leaves the counter; a negative quantity has no expiry.
  W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, TowId) values (3, 2, 1)");
  // The trimmed line text X1 becomes the lot number and leaves the counter at 42. A negative
  // quantity gives no expiry date and a negative Pozostalo.
  const int P2 = R->UtworzPartieZReszty(1, 1, Marzec1, 2, 2.5L, 2300, 3, 2, -4, 0, 30, " X1 ");
  EXPECT_EQ(W.Scalar("select NrPartii || '|' || coalesce(DataWazn::text, 'brak') || '|' || Pozostalo from PrtMag"
                     " where PMId = " + std::to_string(P2)),
            "X1|brak|-4.0000");
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "42");
  // No expiry with a shelf life of 0, and no number without a format.
  W.Sql->Exec("update NumDok set Format = '' where TypNumeru = 1001; insert into PozDok (DokId, Kolejnosc, TowId)"
              " values (3, 3, 1)");
  // An empty format yields a null lot number, and a shelf life of 0 a null expiry, both shown as
  // "brak".
  const int P3 = R->UtworzPartieZReszty(1, 1, Marzec1, 2, 2.5L, 2300, 3, 3, 4, 0, 0, "");
  EXPECT_EQ(W.Scalar("select coalesce(NrPartii, 'brak') || '|' || coalesce(DataWazn::text, 'brak') from PrtMag"
                     " where PMId = " + std::to_string(P3)),
            "brak|brak");
}

// A move from warehouse 1 (document 7, line 2 issued 3 from lot 1 and 4 from
// lot 2) into warehouse 2 (document 8, line 2).
TEST_F(Wydania, MoveReceivesIntoMarkedCopiesAndReusesThem) {
  W.Sql->Exec(
      "insert into Magazyn (MagId, Nazwa) values (2, 'M2');"
      "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values (7, 11, '2026-03-05', 1, 1, 'MM-'),"
      " (8, 12, '2026-03-05', 2, 2, 'MM+'), (9, 11, '2026-03-06', 1, 1, 'MM-'), (10, 12, '2026-03-06', 2, 2, 'MM+');"
      "insert into PozDok (DokId, Kolejnosc, TowId) values (7, 1, 1), (7, 2, 1), (8, 1, 1), (8, 2, 1), (9, 1, 1),"
      " (10, 1, 1);"
      "insert into Zaleznosc (DokId, PoprzedniDokId) values (8, 7), (10, 9);");
  Przygotuj({{1, "2026-02-01", 1, 10, "N1"}, {2, "2026-02-02", 1, 10}}, {},
            "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
            " (1, 1, 0, 7, 2, -3), (1, 2, 0, 7, 2, -4), (1, 2, 0, 7, 1, -1), (1, 1, 0, 9, 1, -2);"
            "insert into SzczegPrtMag values (1, 1, 101, 'opis')");
  // Loads the predecessor's allocations and the receiving document's own before each receipt, the
  // order the step needs to compare old and new links.
  auto Przyjmij = [&](int Dok, int Kol, long double Ilosc) {
    R->WczytajRozliczeniaMM(Dok);
    R->WczytajRozliczenia(Dok);
    long double P = Ilosc;
    R->PrzyjmijMM(1, 2300, Dok, Kol, P, true, 2, EncodeDate(2026, 3, 5), 2, 0);
    return TxfTools(P).ToDBField(0, 3);
  };
  EXPECT_EQ(Przyjmij(8, 2, 7), "0");
  EXPECT_EQ(W.Scalar("select string_agg(P.PMId || '=' || P.MagId || ':' || coalesce(P.NrPartii, '') || ':' || S.Tekst"
                     " || ':' || trim_scale(R.IloscPrt), ',' order by P.PMId) from PrtMag P"
                     " join SzczegPrtMag S on S.TowId = P.TowId and S.PMId = P.PMId and S.TypDanych = 0"
                     " join RozPrtMag R on R.TowId = P.TowId and R.PMId = P.PMId and R.Znaczenie = 0 and R.DokId = 8"),
            "3=2:N1:1;MM;8;7:3,4=2::2;MM;8;7:4");
  EXPECT_EQ(W.Scalar("select Tekst from SzczegPrtMag where PMId = 3 and TypDanych = 101"), "opis");
  // Each copy also gets a Znaczenie 1 row on the receiving document, one for each of the two
  // copies.
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where DokId = 8 and Znaczenie = 1"), 2);
  // Saved again unchanged: nothing is written.
  Wyczysc();
  EXPECT_EQ(Przyjmij(8, 2, 7), "0");
  EXPECT_TRUE(Wykonane.empty());
  // Receiving 5 where 7 was issued: the links are limited in order.
  EXPECT_EQ(Przyjmij(8, 2, 5), "0");
  EXPECT_EQ(W.Scalar("select string_agg(PMId || '=' || trim_scale(IloscPrt), ',' order by PMId) from RozPrtMag"
                     " where DokId = 8 and Znaczenie = 0"),
            "3=3,4=2");
  // A later move of lot 1 into warehouse 2 reuses its copy.
  EXPECT_EQ(Przyjmij(10, 1, 2), "0");
  EXPECT_EQ(W.Scalar("select string_agg(PMId || '=' || trim_scale(IloscPrt), ',') from RozPrtMag"
                     " where DokId = 10 and Znaczenie = 0"),
            "3=2");
  EXPECT_EQ(Liczba("select count(*) from PrtMag"), 4);
}

TEST_F(Wydania, VatChangeReceivesCopiesAtTheNewRate) {
  W.Sql->Exec("insert into PozDok (DokId, Kolejnosc, TowId) select 1, g, 1 from generate_series(7, 15) g");
  Przygotuj({{12, "2026-02-01", 1, 10}, {15, "2026-02-02", 2, 10}}, {},
            "insert into PozDok (DokId, Kolejnosc, TowId) values (3, 2, 1);"
            "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
            " (1, 12, 0, 3, 1, -3), (1, 15, 0, 3, 1, -4)");
  long double P = 7;
  EXPECT_TRUE(R->PrzeniesZmianeStawki(1, 800, 3, 2, 1, P, true, 1, Data, 5, 0));
  EXPECT_EQ(TxfTools(P).ToDBField(0, 3), "0");
  EXPECT_EQ(W.Scalar("select string_agg(P.PMId || ':' || P.Stawka || ':' || S.Tekst || ':' || trim_scale(R.IloscPrt),"
                     " ',' order by P.PMId) from PrtMag P"
                     " join SzczegPrtMag S on S.TowId = P.TowId and S.PMId = P.PMId and S.TypDanych = 0"
                     " join RozPrtMag R on R.TowId = P.TowId and R.PMId = P.PMId and R.Znaczenie = 0 and R.DokId = 3"),
            "16:800:12;VAT;3:3,17:800:15;VAT;3:4");
  // Again unchanged: the links are kept as they are.
  R->WczytajRozliczenia(3);
  Wyczysc();
  P = 7;
  // A second run with reloaded allocations finds both links as they should be and executes
  // nothing.
  EXPECT_TRUE(R->PrzeniesZmianeStawki(1, 800, 3, 2, 1, P, true, 1, Data, 5, 0));
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_EQ(TxfTools(P).ToDBField(0, 3), "0");
}

// A shift released 5 of lot A1 at 2.50 from product X (2); product Y (1) receives it.
TEST_F(Wydania, ShiftReceivesByLotNumberPriceAndRateIgnoringCase) {
  W.Sql->Exec("insert into Towar (TowId, Nazwa) values (2, 'X'); insert into PozDok (DokId, Kolejnosc, TowId) values"
              " (3, 2, 2)");
  Przygotuj({{1, "2026-01-01", 1, 10, "A1", 2.5}, {2, "2026-02-01", 1, 10, "A1", 2.5}, {3, "2026-02-02", 1, 10, "A1", 3}}, {},
            "insert into PrtMag (TowId, PMId, MagId, Status, Data, NrPartii, CenaZak, Stawka, Pozostalo, Zmiana)"
            " values (2, 1, 1, 1, '2026-01-01', 'A1', 2.5, 2300, 10, now());"
            "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (2, 1, 0, 3, 2, -5)");
  R->ZbierzRozchodyPrzesuniecia(3, 2);
  long double P = 5;
  // The receipt goes to the newest product-1 lot with the same number, price and rate, lot 2, and
  // a Znaczenie 1 row is added for it.
  EXPECT_TRUE(R->PrzyjmijZPrzesuniecia(1, 3, 1, P, true, 1, Data, 5, 0));
  EXPECT_EQ(TxfTools(P).ToDBField(0, 3), "0");
  EXPECT_EQ(Linki(), "2=5");  // the newest lot A1 at 2.50 of Y
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where TowId = 1 and PMId = 2 and Znaczenie = 1 and DokId = 3"), 1);
  // The existing link in a lot numbered a1 is kept with the released 5.
  W.Sql->Exec("update PrtMag set NrPartii = 'a1' where TowId = 1 and PMId = 2");
  R->WczytajRozliczenia(3);
  R->DSRozPrzec->Clear();
  R->ZbierzRozchodyPrzesuniecia(3, 2);
  Wyczysc();
  P = 5;
  EXPECT_TRUE(R->PrzyjmijZPrzesuniecia(1, 3, 1, P, true, 1, Data, 5, 0));
  EXPECT_EQ(Linki(), "2=5");
  EXPECT_TRUE(Zapisy("RozPrtMag").empty());
  // Without a lot of that number and price a new one is made.
  W.Sql->Exec("delete from RozPrtMag where TowId = 1 and DokId = 3; update PrtMag set CenaZak = 2.4 where TowId = 1");
  R->WczytajRozliczenia(3);
  R->DSRozPrzec->Clear();
  R->ZbierzRozchodyPrzesuniecia(3, 2);
  P = 5;
  R->PrzyjmijZPrzesuniecia(1, 3, 1, P, true, 1, Data, 5, 0);
  EXPECT_EQ(Linki(), "4=5");
  EXPECT_EQ(W.Scalar("select NrPartii || '|' || CenaZak from PrtMag where TowId = 1 and PMId = 4"), "A1|2.5000");
}

// A sale (document 5) issued 3 from lot A (1) and 2 from lot B (2); invoice 20
// settles it and the customer returns 3 and 6, sale 9 and its return 10 only
// touch lot A.
TEST_F(Wydania, CustomerReturnGoesBackIntoTheSalesLots) {
  // Doc 3 becomes return kind 7. Invoice 20 settles sale 5 and returns 3 and 6, while invoice 21
  // settles sale 9 and its return 10. All of them use lot A, so they test that other sales'
  // returns are kept apart.
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
              " (5, 5, '2026-03-01', 1, 1, 'WZ'), (6, 7, '2026-03-06', 1, 1, 'ZW2'), (9, 5, '2026-03-01', 2, 1, 'WZ9'),"
              " (10, 7, '2026-03-07', 1, 1, 'ZW10'), (20, 31, '2026-03-01', 3, 1, 'FV');"
              "update Dok set TypDok = 7 where DokId = 3;"
              "insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId) values (20, 1, 5), (20, 2, 3), (20, 3, 6),"
              " (21, 1, 9), (21, 2, 10);"
              "insert into PozDok (DokId, Kolejnosc, TowId) values (5, 1, 1), (6, 1, 1), (9, 1, 1), (10, 1, 1)");
  Przygotuj({{1, "2026-02-01", 1, 10}, {2, "2026-02-02", 2, 10}}, {},
            "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
            " (1, 1, 0, 5, 1, -3), (1, 2, 0, 5, 1, -2), (1, 1, 0, 9, 1, -4), (1, 1, 0, 10, 1, 4)");
  long double P = 4;
  R->PrzyjmijZwrotDoPartii({5}, 1, 1, 3, 1, P, 0, 7);
  EXPECT_EQ(TxfTools(P).ToDBField(0, 3), "0");
  // The return of sale 9 into lot A takes nothing from what sale 5 may get back.
  EXPECT_EQ(Linki(), "1=3,2=1");
  EXPECT_EQ(R->QPartieOdb->Active(), false);
  // Saved again with the same quantity: nothing free, nothing written.
  Wyczysc();
  P = 0;
  // A remainder of 0 against existing links that match finds nothing free and writes nothing.
  R->PrzyjmijZwrotDoPartii({5}, 1, 1, 3, 1, P, 0, 7);
  EXPECT_TRUE(Wykonane.empty());
  // Every return of the sale counts: after 3 into A and 1 into B, another
  // return of 2 finds only 1 free, in B, and leaves the rest to its caller.
  auto Zwrot6 = [&] {
    return W.Scalar("select coalesce(string_agg(PMId || '=' || trim_scale(IloscPrt), ',' order by PMId), '')"
                    " from RozPrtMag where DokId = 6");
  };
  P = 2;
  // Sale 5 issued 3 + 2 = 5, and return 3 already took back 4. Return 6's 2 therefore finds only 1
  // free, in lot B, and leaves 1.
  R->PrzyjmijZwrotDoPartii({5}, 1, 1, 6, 1, P, 0, 7);
  EXPECT_EQ(Zwrot6(), "2=1");
  EXPECT_EQ(TxfTools(P).ToDBField(0, 3), "1");
  // Without its links the first return sees only the other return of the sale.
  W.Sql->Exec("delete from RozPrtMag where DokId = 3");
  P = 5;
  // Now only return 6's 1 in lot B counts against sale 5. That leaves 3 free in A and 1 in B, so 5
  // ends as 3 and 1 with 1 over.
  R->PrzyjmijZwrotDoPartii({5}, 1, 1, 3, 1, P, 0, 7);
  EXPECT_EQ(Linki(), "1=3,2=1");
  EXPECT_EQ(TxfTools(P).ToDBField(0, 3), "1");
  // Other kinds and an issue quantity do nothing.
  P = 2;
  // Kind 5 is not a customer return, so the remainder stays 2 and return 6's links are untouched.
  R->PrzyjmijZwrotDoPartii({5}, 1, 1, 6, 1, P, 0, 5);
  EXPECT_EQ(TxfTools(P).ToDBField(0, 3), "2");
  EXPECT_EQ(Zwrot6(), "2=1");
}

// ------------------------------------------------------------ the run

// The shop's products: 1 with the lot profile that settles in the open
// period (lots A and B), 3 with the plain profile (one lot), 2 with the lot
// profile and no lot. Shop order 50 sells 6 of 1, 2 of 3 and 3 of 2.
struct Rozliczenie : ::testing::Test, SlownikiNaBazie {
  // Upgrade 117 is registered before anything is loaded. Products 1 and 2 get the lot profile,
  // shelf lives of 30 and 10, and product 2 an evidence price of 1.75, for which it has no lot.
  // Counter 1001 produces plain "L/42" here.
  Rozliczenie() {
    B->DodajWykrytyUpgrade(117, "Partie");
    WczytajTowary();
    W.Sql->Exec(
        "update Towar set ObslugaPartii = 1, TermWazn = 30 where TowId = 1;"
        "update Towar set ObslugaPartii = 0 where TowId = 3;"
        "update Towar set ObslugaPartii = 1, CenaEw = 1.75, TermWazn = 10 where TowId = 2;"
        "insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('ProfilePrtMag', 'A00_Nazwa', 'Zwykly'),"
        " ('ProfilePrtMag', 'A01_Nazwa', 'Partie'), ('ProfilePrtMag', 'A01_PartieWOkresieOtwartym', '1');"
        "insert into Magazyn (MagId, Nazwa) values (1, 'M1');"
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values (1, 2, '2026-01-10', 1, 1, 'PZ/1'),"
        " (50, 49, '2026-03-05', 1, 1, 'ZAM/50'), (60, 2, '2026-03-01', 2, 1, 'PZ/60');"
        "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
        " (1, 1, 1, 1, 4, 0, 2, 2300), (1, 2, 1, 1, 10, 0, 3, 2300), (1, 3, 3, 1, 10, 0, 1, 2300),"
        " (50, 1, 1, 1, 0, 6, 9, 2300), (50, 2, 3, 1, 0, 2, 9, 2300), (50, 3, 2, 1, 0, 3, 9, 2300),"
        " (60, 1, 1, 1, 10, 0, 2.5, 2300);"
        "insert into PrtMag (TowId, PMId, MagId, Status, Data, KolejnyWDniu, CenaZak, Stawka, Pozostalo, Zmiana) values"
        " (1, 1, 1, 1, '2026-02-01', 1, 2, 2300, 4, now()), (1, 2, 1, 1, '2026-02-10', 1, 3, 2300, 10, now()),"
        " (3, 1, 1, 1, '2026-02-01', 1, 1, 2300, 10, now());"
        "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
        " (1, 1, 0, 1, 1, 4), (1, 2, 0, 1, 2, 10), (3, 1, 0, 1, 3, 10);"
        "insert into NumDok (TypNumeru, Licznik, Format) values (1001, 41, E'L/\\\\N')");
    // Reloads every product into the buffer after the updates, so the module sees the new
    // profiles, shelf lives and prices. The callback ignores progress.
    M->BuforTowarow->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    Wyczysc();
  }
  // The marked-line pairs of the last Zapisz, copied out before its module is freed.
  std::vector<std::pair<int, int>> Zaznaczone;
  // As the line save drives it: a module with Tryb 3 inside the save's transaction.
  bool Zapisz(int DokId, int16_t TypDok, bool Aktywny, TDateTime Data, int Kolejny) {
    auto R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(3));
    B->StartTransakcji();
    R->WyczyscZmiany();
    const bool Wynik = R->RozliczDokument(DokId, 1, TypDok, 0, -1, Aktywny, Data, Kolejny);
    R->PrzeliczCenyZPartii(false, nullptr, Now());
    R->OznaczZmienioneDokumenty();
    EXPECT_TRUE(B->GetCzyWTransakcji());
    B->KoniecTransakcji();
    Zaznaczone.clear();
    for (int I = 0; I < R->ZaznaczonePozycje.GetCount(); ++I) {
      int X, Y;
      R->ZaznaczonePozycje.GetValues(I, X, Y);
      Zaznaczone.emplace_back(X, Y);
    }
    return Wynik;
  }
  // Gives a document's Znaczenie 0 links as "line:product/lot=quantity", ordered by line, product
  // and lot.
  std::string Linki(int DokId) {
    return W.Scalar("select coalesce(string_agg(Kolejnosc || ':' || TowId || '/' || PMId || '=' || trim_scale(IloscPrt),"
                    " ',' order by Kolejnosc, TowId, PMId), '') from RozPrtMag where DokId = " +
                    std::to_string(DokId) + " and Znaczenie = 0");
  }
};

TEST_F(Rozliczenie, AShopOrderSettlesFifoOnlyForProductsWhoseProfileSettlesInTheOpenPeriod) {
  const TDateTime Data = EncodeDate(2026, 3, 5);
  EXPECT_TRUE(Zapisz(50, 49, true, Data, 1));
  EXPECT_EQ(Linki(50), "1:1/1=-4,1:1/2=-2,3:2/1=-3");
  EXPECT_EQ(Zaznaczone, (std::vector<std::pair<int, int>>{{50, 1}, {50, 3}}));
  // Product 2 had no lot: a new one of -3 at the evidence price, without an expiry date.
  EXPECT_EQ(W.Scalar("select CenaZak || '|' || Pozostalo || '|' || coalesce(DataWazn::text, 'brak') || '|' ||"
                     " coalesce(NrPartii, '')  from PrtMag where TowId = 2"),
            "1.7500|-3.0000|brak|L/42");
  EXPECT_EQ(W.Scalar("select string_agg(PMId || '=' || trim_scale(Pozostalo), ',' order by PMId) from PrtMag"
                     " where TowId = 1"),
            "1=0,2=8");
  // The settled lines take their lots' average price and values; the
  // document's warehouse totals follow and it is marked changed.
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws(':', Kolejnosc, CenaMag, Netto, Podatek), ' ' order by Kolejnosc)"
                     " from PozDok where DokId = 50"),
            "1:2.3333:-14.0000:-3.2200 2:0.0000 3:1.7500:-5.2500:-1.2075");
  EXPECT_EQ(W.Scalar("select concat_ws('|', NettoMag, PodatekMag, Zmiana > now() - interval '1 minute') from Dok"
                     " where DokId = 50"),
            "-19.2500|-4.4275|t");
  // Saved again unchanged: only reads.
  Wyczysc();
  // A second save of the same order reads only: no table that the run can write receives a
  // statement.
  EXPECT_TRUE(Zapisz(50, 49, true, Data, 1));
  EXPECT_TRUE(Zapisy("PozDok").empty());
  EXPECT_TRUE(Zapisy("Dok").empty());
  EXPECT_TRUE(Zapisy("RozPrtMag").empty());
  EXPECT_TRUE(Zapisy("PrtMag").empty());
  EXPECT_TRUE(Zapisy("SzczegPrtMag").empty());
  EXPECT_TRUE(Zapisy("NumDok").empty());
  EXPECT_EQ(Linki(50), "1:1/1=-4,1:1/2=-2,3:2/1=-3");
  // Made inactive: every link goes, nothing is marked.
  EXPECT_FALSE(Zapisz(50, 49, false, Data, 1));
  EXPECT_EQ(Linki(50), "");
  EXPECT_TRUE(Zaznaczone.empty());
  EXPECT_EQ(W.Scalar("select string_agg(PMId || '=' || trim_scale(Pozostalo), ',' order by PMId) from PrtMag"
                     " where TowId = 1"),
            "1=4,2=10");
}

// Order 51 issues product 1 on three lines (the first naming lot B7, which
// is lot 2) and 2 of product 3, whose profile settles nothing.
TEST_F(Rozliczenie, AnOrdersLinesReadTheirLotsAtOnceAndCountWhatTheLinesBeforeThemTook) {
  W.Sql->Exec(
      "update PrtMag set NrPartii = 'B7' where TowId = 1 and PMId = 2;"
      "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values (51, 49, '2026-03-05', 2, 1, 'ZAM/51');"
      "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
      " (51, 1, 1, 1, 0, 3, 9, 2300), (51, 2, 1, 1, 0, 3, 9, 2300), (51, 3, 1, 1, 0, 6, 9, 2300),"
      " (51, 4, 3, 1, 0, 2, 9, 2300);"
      "insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values (51, 1, 1, 'B7')");
  EXPECT_TRUE(Zapisz(51, 49, true, EncodeDate(2026, 3, 5), 2));
  EXPECT_EQ(Linki(51), "1:1/2=-3,2:1/1=-3,3:1/1=-1,3:1/2=-5");
  EXPECT_EQ(W.Scalar("select string_agg(PMId || '=' || trim_scale(Pozostalo), ',' order by PMId) from PrtMag"
                     " where TowId = 1"),
            "1=0,2=2");
  int Odczyty = 0;
  // The candidates: open lots delivered before the order.
  for (const std::string& S : Otwarte) Odczyty += S.find("Status <> 0") != std::string::npos;
  EXPECT_EQ(Odczyty, 1);
  // All four links of order 51 go to RozPrtMag in a single statement.
  EXPECT_EQ(Zapisy("RozPrtMag").size(), 1u);
}

TEST_F(Rozliczenie, WithoutTheLotStructureEveryLinkIsReleased) {
  const TDateTime Data = EncodeDate(2026, 3, 5);
  ASSERT_TRUE(Zapisz(50, 49, true, Data, 1));
  B->UsunWykryteUpgrade();
  // With the lot structure gone, the run returns false and removes the links the first save made.
  EXPECT_FALSE(Zapisz(50, 49, true, Data, 1));
  EXPECT_EQ(Linki(50), "");
}

TEST_F(Rozliczenie, AReceiptMakesANumberedLotWithItsExpiry) {
  EXPECT_TRUE(Zapisz(60, 2, true, EncodeDate(2026, 3, 1), 2));
  EXPECT_EQ(Linki(60), "1:1/3=10");
  EXPECT_EQ(W.Scalar("select NrPartii || '|' || DataWazn || '|' || CenaZak || '|' || Pozostalo || '|' || Dostarczono"
                     " from PrtMag where TowId = 1 and PMId = 3"),
            "L/42|2026-03-31 00:00:00|2.5000|10.0000|10.0000");
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "42");
  EXPECT_EQ(Zaznaczone, (std::vector<std::pair<int, int>>{{60, 1}}));
}

// Stock-taking document 70: line 1 counts lot A (book 10, counted 7); line 2
// lots A (4 to 5) and B (10 to 8); line 3 at another rate than its lot.
TEST_F(Rozliczenie, StockTakingLinesFollowTheirCountedMinusBookStates) {
  const TDateTime Data = EncodeDate(2026, 3, 5);
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values (70, 16, '2026-03-05', 2, 1,"
              " 'REM');"
              "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
              " (70, 1, 1, 1, 0, 3, 0, 2300), (70, 2, 1, 1, 0, 1, 0, 2300), (70, 3, 1, 1, 0, 0, 0, 800);"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
              " (1, 1, 3, 70, 1, 10), (1, 1, 4, 70, 1, 7), (1, 1, 3, 70, 2, 4), (1, 1, 4, 70, 2, 5),"
              " (1, 2, 3, 70, 2, 10), (1, 2, 4, 70, 2, 8), (1, 1, 3, 70, 3, 1), (1, 1, 4, 70, 3, 3)");
  EXPECT_TRUE(Zapisz(70, 16, true, Data, 2));
  EXPECT_EQ(Linki(70), "1:1/1=-3,2:1/1=1,2:1/2=-2");
  // Newest lot first.
  std::vector<std::string> Wstawione = Zapisy("RozPrtMag");
  ASSERT_EQ(Wstawione.size(), 3u);
  EXPECT_NE(Wstawione[1].find(" 1, 2, 0, 70, 2, -2.0"), std::string::npos);
  // Every line is marked, the one without a difference too.
  EXPECT_EQ(Zaznaczone, (std::vector<std::pair<int, int>>{{70, 1}, {70, 2}, {70, 3}}));
  // Counted 12: the link becomes +2; counted 10 again: it goes.
  W.Sql->Exec("update RozPrtMag set IloscPrt = 12 where DokId = 70 and Kolejnosc = 1 and Znaczenie = 4;"
              "update PozDok set IloscPlus = 2, IloscMinus = 0 where DokId = 70 and Kolejnosc = 1");
  EXPECT_TRUE(Zapisz(70, 16, true, Data, 2));
  EXPECT_EQ(Linki(70).substr(0, 9), "1:1/1=2,2");
  W.Sql->Exec("update RozPrtMag set IloscPrt = 10 where DokId = 70 and Kolejnosc = 1 and Znaczenie = 4;"
              "update PozDok set IloscPlus = 0 where DokId = 70 and Kolejnosc = 1");
  EXPECT_TRUE(Zapisz(70, 16, true, Data, 2));
  EXPECT_EQ(Linki(70), "2:1/1=1,2:1/2=-2");
}

TEST_F(Rozliczenie, StockStatesLoadOnlyTrackedProductsAtTheLinesRate) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId) values (70, 16, '2026-03-05', 2, 1);"
              "insert into PozDok (DokId, Kolejnosc, TowId, Stawka) values (70, 1, 1, 2300), (70, 2, 1, 800),"
              " (70, 3, 3, 2300);"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
              " (1, 1, 3, 70, 1, 10), (1, 1, 4, 70, 1, -7), (1, 1, 3, 70, 2, 1), (3, 1, 3, 70, 3, 5)");
  THLVStanyRemanentu S(M.get(), false);
  S.WczytajStanyDokumentu(70, true, true);
  // Two products load, 1 and 3. Only product 1 is tracked, and untracked product 3 gets no lots.
  ASSERT_EQ(S.LiczbaTowarow(), 2);
  EXPECT_TRUE(S.Towar(0)->Sledzony);
  EXPECT_FALSE(S.Towar(1)->Sledzony);  // product 3's profile does not settle in the open period
  EXPECT_EQ(S.Towar(1)->LiczbaPartii(), 0);
  THLVStanRemPartia* A = S.ZnajdzTowar(1)->ZnajdzPartie(1);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->LiczbaPozycji(), 1);  // line 2's rate differs from the lot's
  // A negative count reads as 0.
  long double Roznica = 0;
  // The negative counted -7 is taken as 0, so the difference is 0 - 10 = -10.
  EXPECT_TRUE(S.PobierzRozniceDlaPartii(1, 1, 1, Roznica));
  EXPECT_EQ(Roznica, -10.0L);
  int32_t PMId = -1;
  EXPECT_FALSE(S.PobierzNastepnaRoznice(1, PMId, 1, Roznica));  // already taken
  // After ZerujIlosci, the difference already taken becomes available again through
  // PobierzNastepnaRoznice.
  S.ZerujIlosci(false, false, true, nullptr);
  EXPECT_TRUE(S.PobierzNastepnaRoznice(1, PMId, 1, Roznica));
  EXPECT_EQ(PMId, 1);
  // Without the lot structure no product is tracked.
  B->UsunWykryteUpgrade();
  THLVStanyRemanentu Bez(M.get(), false);
  Bez.WczytajStanyDokumentu(70, true, true);
  EXPECT_FALSE(Bez.ZnajdzTowar(1)->Sledzony);
  // Built with true, the states track product 3 even without the lot structure, and both products
  // load.
  THLVStanyRemanentu Wszystkie(M.get(), true);
  Wszystkie.WczytajStanyDokumentu(70, true, false);
  EXPECT_EQ(Wszystkie.LiczbaTowarow(), 2);
  EXPECT_TRUE(Wszystkie.ZnajdzTowar(3)->Sledzony);
}

TEST_F(Rozliczenie, WritingStockStatesRewritesOnlyWhatChangedAndMakesTheMissingLots) {
  M->ParametrKonfiguracji(377, true)->SetAsInteger(1);  // a new lot takes an earlier lot's price
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId) values (70, 16, '2026-03-05', 2, 1);"
              "insert into PozDok (DokId, Kolejnosc, TowId, Stawka) values (70, 1, 1, 2300), (70, 2, 1, 2300),"
              " (70, 3, 1, 2300);"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
              " (1, 1, 4, 70, 1, 7), (1, 2, 4, 70, 1, 5), (1, 2, 4, 70, 2, 1)");
  const TDateTime Data = EncodeDate(2026, 3, 5);
  THLVStanyRemanentu S(M.get(), true);
  S.WczytajStanyDokumentu(70, false, true);
  THLVStanRemTowar* T = S.ZnajdzTowar(1);
  T->ZnajdzPartie(1)->ZnajdzPozycje(1)->IloscPo = 7;   // unchanged
  T->ZnajdzPartie(2)->ZnajdzPozycje(1)->IloscPo = 6;   // changed
  T->ZnajdzPartie(2)->ZnajdzPozycje(2)->IloscPo = 0;   // gone
  // Two counted states without a lot at the same rate become one new lot.
  T->DodajPartie(0, -1, 0, 2300, 0)->DodajPozycje(2)->IloscPo = 2;
  T->DodajPartie(0, -2, 0, 2300, 0)->DodajPozycje(3)->IloscPo = 3;
  Wyczysc();
  // ZapiszStany commits its own transaction and returns true because it wrote something.
  EXPECT_TRUE(S.ZapiszStany(70, 2, Data, 1, false, true, 0));
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(W.Scalar("select string_agg(Kolejnosc || ':' || PMId || '=' || trim_scale(IloscPrt), ',' order by"
                     " Kolejnosc, PMId) from RozPrtMag where DokId = 70 and Znaczenie = 4"),
            "1:1=7,1:2=6,2:3=2,3:3=3");
  // The new lot takes the price of the newest earlier lot (B at 3.00) and a generated number.
  EXPECT_EQ(W.Scalar("select NrPartii || '|' || CenaZak || '|' || Stawka from PrtMag where TowId = 1 and PMId = 3"),
            "L/42|3.0000|2300");
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "42");
  EXPECT_EQ(T->LiczbaPartii(), 3);
  EXPECT_EQ(Zapisy("RozPrtMag").size(), 5u);  // a delete, an update, the new lot's mark and two inserts
  // Written again unchanged: nothing.
  Wyczysc();
  // Nothing differs from the stored states, so it returns false and executes no RozPrtMag
  // statement.
  EXPECT_FALSE(S.ZapiszStany(70, 2, Data, 1, false, true, 0));
  EXPECT_TRUE(Zapisy("RozPrtMag").empty());
  // Without the lot structure nothing is tracked and every stored state goes.
  B->UsunWykryteUpgrade();
  THLVStanyRemanentu Bez(M.get(), false);
  Bez.WczytajStanyDokumentu(70, true, true);
  // With nothing tracked, writing removes every Znaczenie 3 and 4 row of document 70.
  EXPECT_TRUE(Bez.ZapiszStany(70, 2, Data, 1, true, true, 0));
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where DokId = 70 and Znaczenie in (3, 4)"), 0);
}

TEST_F(Rozliczenie, StockStatesOfAProductAreKeptNewestFirst) {
  THLVStanRemTowar T(1, true);
  const TDateTime D1 = EncodeDate(2026, 3, 1), D2 = EncodeDate(2026, 3, 2);
  // Lots are added with PMIds 4, 5, 6, -1, 7 and 2, in that order. The expected sequence shows
  // where each one lands under the product's ordering.
  T.DodajPartie(1, 4, D1, 2300, 1);
  T.DodajPartie(2, 5, D2, 2300, 1);
  T.DodajPartie(1, 6, D1, 2300, 1);
  T.DodajPartie(1, -1, D1, 2300, 1);
  T.DodajPartie(3, 7, D1, 2300, 1);
  T.DodajPartie(1, 2, D1, 2300, 1);
  std::string K;
  for (int I = 0; I < T.LiczbaPartii(); ++I) K += std::to_string(T.Partia(I)->PMId) + " ";
  // A lot still to be made goes before its day's lots; a real lot before
  // every smaller PMId, the waiting one included.
  EXPECT_EQ(K, "5 7 2 -1 6 4 ");
  // UstawPMId gives the waiting lot -1 the PMId 9, but leaves lot 5, which already has a real
  // PMId, unchanged.
  T.Partia(3)->UstawPMId(9);
  T.Partia(0)->UstawPMId(9);
  EXPECT_EQ(T.Partia(3)->PMId, 9);
  EXPECT_EQ(T.Partia(0)->PMId, 5);
  T.UsunPartie(0);
  EXPECT_EQ(T.ZnajdzPartie(5), nullptr);
  long double Cena = 0;
  THLVStanyRemanentu S(M.get(), true);
  // A query without a connection is enough, because the statements below must leave it closed
  // after each lookup.
  TKMQuery Q(nullptr);
  // The product's newest lot before the document, or its oldest after it.
  EXPECT_TRUE(S.PobierzCeneZakupu(Cena, &Q, 1, EncodeDate(2026, 2, 5), 1, false));
  EXPECT_EQ(Cena, 2.0L);
  EXPECT_TRUE(S.PobierzCeneZakupu(Cena, &Q, 1, EncodeDate(2026, 2, 5), -1, true));
  EXPECT_EQ(Cena, 3.0L);
  EXPECT_FALSE(S.PobierzCeneZakupu(Cena, &Q, 1, EncodeDate(2026, 1, 5), 1, false));
  const std::string Reszta = "CenaZak\r\nfrom PrtMag\r\nwhere TowId = 1\r\nand   Status <> 0\r\n"
                             "and   (Data < '2026/01/05' or\r\n       (Data = '2026/01/05' and KolejnyWDniu <= 1))\r\n"
                             "order by Data desc, KolejnyWDniu desc";
  EXPECT_EQ(Otwarte.back(), "select " + Reszta);
  EXPECT_FALSE(Q.Active());
  // "top 1" only where the engine takes it; this server does not, so the
  // statement is only looked at.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdMSSQLServer;
  EXPECT_ANY_THROW(S.PobierzCeneZakupu(Cena, &Q, 1, EncodeDate(2026, 1, 5), 1, false));
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdPostgreSQL;
  // No call follows the switch back, so Otwarte.back() is still the failed attempt's text, the one
  // with "top 1".
  EXPECT_EQ(Otwarte.back(), "select top 1 " + Reszta);
  EXPECT_FALSE(Q.Active());
}

TEST_F(Rozliczenie, StockStateSubqueriesTakeTopOnlyOnTheEnginesThatKnowIt) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId) values (70, 16, '2026-03-05', 2, 1);"
              "insert into PozDok (DokId, Kolejnosc, TowId, Stawka) values (70, 1, 1, 2300);"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, 1, 3, 70, 1, 10)");
  const std::string Podzapytanie = " from PozDok where DokId = RPM.DokId and Kolejnosc = RPM.Kolejnosc) as ";
  // Runs the same stock-state load for every engine. The subqueries must carry "top 1" only on the
  // two engines that are given it.
  for (THLVRodzajBazyDanych R : {rbdSybaseSQLAny5, rbdMSSQLServer, rbdSybaseASAny, rbdPostgreSQL, rbdSybaseASE}) {
    hlvtest::StanBazy(B).RodzajBazyDanych() = R;
    THLVStanyRemanentu S(M.get(), true);
    const bool Top = R == rbdMSSQLServer || R == rbdSybaseASAny;
    if (Top) {
      EXPECT_ANY_THROW(S.WczytajStany(70, 3));  // this server takes no "top"
    } else {
      // Kind 0 and 4 statements run here unchanged.
      S.WczytajStany(70, 3);
      EXPECT_EQ(S.ZnajdzTowar(1)->ZnajdzPartie(1)->ZnajdzPozycje(1)->IloscPrzed, 10.0L) << int(R);
    }
    const std::string T = Top ? "top 1 " : "";
    EXPECT_NE(Otwarte.back().find("\r\n (select " + T + "TypTowaru" + Podzapytanie + "TypTowaru,\r\n (select " + T +
                                  "Stawka" + Podzapytanie + "StawkaWPoz\r\nfrom RozPrtMag RPM, PrtMag PM\r\n"),
              std::string::npos)
        << int(R) << Otwarte.back();
  }
  // Restores the database's real engine, so that nothing after this loop builds SQL for another
  // server.
  hlvtest::StanBazy(B).RodzajBazyDanych() = rbdPostgreSQL;
}

TEST_F(Rozliczenie, ARecipeSharesItsIngredientsCostAmongItsOutputs) {
  struct {
    const char* Nazwa;
    double CenaDrugiego;
    const char* Ceny;
  } Przypadki[] = {
      // By reference value: 8.00 of cost over references 9 and 2; the last takes the rest.
      {"by reference", 2, "1=2.1818/3,2=1.4545/1"},
      // A line without a price: by quantity, 3/4 and the rest.
      {"by quantity", 0, "1=2.0000/3,2=2.0000/1"},
  };
  for (const auto& P : Przypadki) {
    // Each case starts again from product 1's lot 1 with 4 left and no product-2 lots, so both
    // cases make new lots 1 and 2.
    W.Sql->Exec("delete from RozPrtMag where TowId = 2 or DokId = 80; delete from PrtMag where TowId = 2;"
                "delete from PozDok where DokId = 80; delete from Dok where DokId = 80;"
                "update PrtMag set Pozostalo = 4, Status = 1 where TowId = 1 and PMId = 1;"
                "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
                " (80, 25, '2026-03-05', 1, 1, 'REC');"
                "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
                " (80, 1, 1, 1, 0, 4, 2, 2300), (80, 2, 2, 1, 3, 0, 3, 2300),"
                " (80, 3, 2, 1, 1, 0, " + std::to_string(P.CenaDrugiego) + ", 2300)");
    EXPECT_TRUE(Zapisz(80, 25, true, EncodeDate(2026, 3, 5), 1)) << P.Nazwa;
    EXPECT_EQ(W.Scalar("select string_agg(PMId || '=' || CenaZak || '/' || trim_scale(Pozostalo), ',' order by PMId)"
                       " from PrtMag where TowId = 2"),
              P.Ceny)
        << P.Nazwa;
    // The ingredient came out of lot A at 2.00.
    EXPECT_EQ(Linki(80).substr(0, 10), "1:1/1=-4,2") << P.Nazwa;
  }
}

// The run's passes and step choice per class, with Tryb 0 (every line may take lots).
struct RozliczenieKlas : Rozliczenie {
  // Runs only the settlement with a Tryb 0 module, without a caller transaction, repricing or
  // marking.
  bool Rozlicz(int DokId, int16_t TypDok, int MagId, int Kolejny) {
    auto R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(M.get(), static_cast<uint8_t>(0));
    return R->RozliczDokument(DokId, MagId, TypDok, 0, -1, true, EncodeDate(2026, 3, 5), Kolejny);
  }
  // Lists every lot that has a TypDanych 0 mark as "product/lot:warehouse:rate:mark".
  std::string Kopie() {
    return W.Scalar("select coalesce(string_agg(P.TowId || '/' || P.PMId || ':' || P.MagId || ':' || P.Stawka || ':' ||"
                    " S.Tekst, ',' order by P.TowId, P.PMId), '') from PrtMag P join SzczegPrtMag S"
                    " on S.TowId = P.TowId and S.PMId = P.PMId and S.TypDanych = 0");
  }
};

TEST_F(RozliczenieKlas, AMoveIssuesFifoAndTheIncomingSideReceivesCopies) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) values (2, 'M2');"
              "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
              " (90, 11, '2026-03-05', 1, 1, 'MM-'), (91, 12, '2026-03-05', 2, 2, 'MM+');"
              "insert into Zaleznosc (DokId, PoprzedniDokId) values (91, 90);"
              "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
              " (90, 1, 1, 1, 0, 6, 0, 2300), (91, 1, 1, 1, 6, 0, 0, 2300)");
  EXPECT_TRUE(Rozlicz(90, 11, 1, 1));
  // The outgoing move of 6 takes 4 from lot 1 and 2 from lot 2 in date order.
  EXPECT_EQ(Linki(90), "1:1/1=-4,1:1/2=-2");
  EXPECT_TRUE(Rozlicz(91, 12, 2, 2));
  // The incoming side copies each source lot into warehouse 2 as lots 3 and 4, with the same
  // quantities.
  EXPECT_EQ(Linki(91), "1:1/3=4,1:1/4=2");
  EXPECT_EQ(Kopie(), "1/3:2:2300:1;MM;91;90,1/4:2:2300:2;MM;91;90");
  // Dated by the receiving document, with its delivery mark.
  EXPECT_EQ(W.Scalar("select Data || '|' || Dostarczono || '|' || Pozostalo from PrtMag where TowId = 1 and PMId = 3"),
            "2026-03-05 00:00:00|4.0000|4.0000");
}

TEST_F(RozliczenieKlas, AVatChangeMovesTheOldRateLinesLotsToCopiesAtTheNewRate) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
              " (92, 100, '2026-03-05', 1, 1, 'VAT');"
              "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
              " (92, 1, 1, 4, 5, 0, 0, 2300), (92, 2, 1, 1, 5, 0, 0, 800)");
  EXPECT_TRUE(Rozlicz(92, 100, 1, 1));
  EXPECT_EQ(Linki(92), "1:1/1=-4,1:1/2=-1,2:1/3=4,2:1/4=1");
  EXPECT_EQ(Kopie(), "1/3:1:800:1;VAT;92,1/4:1:800:2;VAT;92");
}

TEST_F(RozliczenieKlas, AShiftReceivesWhatItsOutgoingLinesReleased) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
              " (93, 78, '2026-03-05', 1, 1, 'PRZES');"
              "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
              " (93, 1, 1, 1, 0, 5, 0, 2300), (93, 2, 3, 1, 5, 0, 0, 2300)");
  EXPECT_TRUE(Rozlicz(93, 78, 1, 1));
  EXPECT_EQ(Linki(93), "1:1/1=-4,1:1/2=-1,2:3/2=4,2:3/3=1");
  EXPECT_EQ(W.Scalar("select string_agg(PMId || '=' || CenaZak || '/' || Pozostalo, ',' order by PMId) from PrtMag"
                     " where TowId = 3 and PMId > 1"),
            "2=2.0000/4.0000,3=3.0000/1.0000");
}

TEST_F(RozliczenieKlas, ASupplierReturnTakesFromTheLinkedDeliveryLineFirst) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
              " (94, 4, '2026-03-05', 1, 1, 'ZD'), (95, 4, '2026-03-05', 2, 1, 'ZD2');"
              "insert into PozDok (DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, Stawka) values"
              " (94, 1, 1, 1, 0, 2, 3, 2300), (95, 1, 1, 1, 0, 2, 3, 2300);"
              "insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst) values (94, 1, 5, '1;2')");
  EXPECT_TRUE(Rozlicz(94, 4, 1, 1));
  EXPECT_EQ(Linki(94), "1:1/2=-2");
  // Without a link, first in first out among the lots at the line's price; a kept
  // issue link stays when the price changes later.
  EXPECT_TRUE(Rozlicz(95, 4, 1, 2));
  // Without a link, the price of 3 leaves only lot 2 as a FIFO candidate, because lot 1 costs 2.
  EXPECT_EQ(Linki(95), "1:1/2=-2");
  W.Sql->Exec("update PozDok set CenaPoRab = 2 where DokId = 95; update PozDok set CenaPoRab = 2, IloscMinus = 3"
              " where DokId = 94");
  EXPECT_TRUE(Rozlicz(95, 4, 1, 2));
  EXPECT_EQ(Linki(95), "1:1/2=-2");
  // Raised to 3 at another price: the linked line's lot is not at that price, so FIFO takes lot A.
  EXPECT_TRUE(Rozlicz(94, 4, 1, 1));
  // The earlier -2 in lot 2 stays, and only the extra 1 at price 2 goes to lot A.
  EXPECT_EQ(Linki(94), "1:1/1=-1,1:1/2=-2");
}

// ------------------------------------------------------------ line prices from lots

TEST_F(Wydania, LinePricesFollowTheirLots) {
  struct {
    const char* Nazwa;
    std::vector<std::tuple<int, int, double>> Linki;  // meaning, lot, quantity
    uint8_t Podtryb;
    long double Ilosc, Ilosc2, CenaReszty;
    bool Wynik;
    const char* Oczekiwane;  // CenaMag|price|Netto|Podatek
  } Przypadki[] = {
      {"two lots give their average", {{0, 1, 4}, {0, 2, 6}}, 1, 10, 0, 9, true, "2.6|2.6|26|5.98"},
      {"uncovered rest at the line's price", {{0, 1, 4}}, 1, 10, 0, 2.5L, true, "2.3|2.3|23|5.29"},
      {"uncovered rest without a price at the average", {{0, 1, 4}}, 1, 10, 0, 0, true, "2|2|20|4.6"},
      {"a type-4 line changes the signs", {{0, 1, 4}}, 4, 4, 0, 0, true, "2|2|-8|-1.84"},
      {"a TypPoz 7 line adds its plus quantity", {{0, 1, -4}}, 7, -4, 2, 0, true, "2|2|-4|-0.92"},
      {"stock-taking with counted links only", {{4, 1, 4}, {4, 2, 6}}, 3, 0, 0, 0, true, "2.6|2.6|0|0"},
      {"counted links outside stock-taking count for nothing", {{4, 1, 4}}, 1, 4, 0, 0, false, "7|0|0|0"},
      {"a service line", {{0, 1, 4}}, 0, 0, 0, 0, false, "7|0|0|0"},
      {"no links", {}, 1, 4, 0, 0, false, "7|0|0|0"},
  };
  for (const auto& P : Przypadki) {
    Przygotuj({{1, "2026-02-01", 1, 10, nullptr, 2.0}, {2, "2026-02-02", 2, 10, nullptr, 3.0}}, {});
    for (const auto& [Znaczenie, PMId, Ilosc] : P.Linki)
      W.Sql->Exec("insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, " +
                  std::to_string(PMId) + ", " + std::to_string(Znaczenie) + ", 3, 1, " + std::to_string(Ilosc) + ")");
    TQelIntegerIndex Idx(8);
    // With kind 16 the counted (Znaczenie 4) links reach the price, as the stock-taking case
    // shows. With kind 5 the statement below reads Znaczenie 0 only.
    R->WczytajRozliczeniaDoCen(3, 16, Idx);
    int Pierwszy = -1;
    // A line with no rows in the index is passed as -1, the value the computation receives for no
    // first row.
    if (!Idx.Contains(1, Pierwszy)) Pierwszy = -1;
    long double CenaMag = 7, Cena = -1, Netto = -1, Podatek = -1;
    EXPECT_EQ(R->ObliczCenyPozycjiZPartii(1, P.Podtryb, 2300, P.CenaReszty, P.Ilosc, P.Ilosc2, Pierwszy, CenaMag, Cena,
                                          Netto, Podatek),
              P.Wynik)
        << P.Nazwa;
    auto T = [](long double X) { return TxfTools(X).ToDBField(0, 4); };
    EXPECT_EQ(T(CenaMag) + "|" + T(Cena) + "|" + T(Netto) + "|" + T(Podatek), P.Oczekiwane) << P.Nazwa;
  }
  TQelIntegerIndex Idx(8);
  R->WczytajRozliczeniaDoCen(3, 5, Idx);
  EXPECT_EQ(Otwarte.back(),
            "select Znaczenie, Kolejnosc, IloscPrt,\r\n"
            " (select top 1 CenaZak from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as CenaZak,\r\n"
            " (select top 1 Stawka from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as Stawka\r\n"
            "from RozPrtMag\r\nwhere DokId = 3\r\nand   Znaczenie = 0\r\norder by DokId, Kolejnosc, Znaczenie, PMId\r\n");
}

// Issue 80 has 300 lines, each of -1 from lot 1 at 2.00.
TEST_F(Wydania, PricesAreRewrittenOnlyForMarkedLinesAndOnlyWhereTheyChange) {
  Przygotuj({{1, "2026-02-01", 1, 400, nullptr, 2.0}}, {});
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok, UzId) values"
              " (80, 5, '2026-03-06', 1, 1, 'WZ/80', 1);"
              "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, IloscMinus, CenaPoRab, Stawka)"
              " select 80, g, g, 1, 1, 1, 9, 2300 from generate_series(1, 300) g;"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt)"
              " select 1, 1, 0, 80, g, -1 from generate_series(1, 300) g");
  // Nothing marked, nothing read.
  Wyczysc();
  // Nothing is marked yet, so repricing must open no query at all.
  R->PrzeliczCenyZPartii(false, nullptr, Now());
  EXPECT_TRUE(Otwarte.empty());
  // 256 lines are marked, one more than the 255 that this test expects to be named in a single
  // statement.
  for (int K = 1; K <= 256; ++K) R->ZaznaczonePozycje.Add(80, K);
  Wyczysc();
  TQelSetOfIntegers Zapisane(8);
  R->PrzeliczCenyZPartii(false, &Zapisane, Now());
  // More than 255 lines: the whole document is read, the marked lines written.
  EXPECT_NE(std::find_if(Otwarte.begin(), Otwarte.end(),
                         [](const std::string& Q) {
                           return Q == "select Kolejnosc, TypPoz, IloscPlus, IloscMinus, CenaPrzedRab, CenaPoRab, "
                                       "CenaMag, Stawka, TypTowaru, Netto, Podatek\r\nfrom PozDok\r\nwhere DokId = 80"
                                       "\r\norder by DokId, Kolejnosc";
                         }),
            Otwarte.end());
  // On PostgreSQL the lines' updates go to the server together.
  ASSERT_EQ(Zapisy("PozDok").size(), 1u);
  // Splits the single combined write at each ";\r\n" into the individual line updates.
  std::vector<std::string> Linie;
  const std::string Razem = Zapisy("PozDok")[0];
  for (size_t Od = 0;;) {
    const size_t Do = Razem.find(";\r\n", Od);
    Linie.push_back(Razem.substr(Od, Do == std::string::npos ? std::string::npos : Do - Od));
    if (Do == std::string::npos) break;
    Od = Do + 3;
  }
  ASSERT_EQ(Linie.size(), 256u);
  // One unit from lot 1 at 2.00 gives CenaMag 2, Netto -2 and Podatek -2 × 0.23 = -0.46 on every
  // marked line.
  EXPECT_EQ(Linie[0],
            "update PozDok set\r\n CenaMag = 2.0,\r\n Netto = -2.0,\r\n Podatek = -0.46\r\nwhere DokId = 80\r\n"
            "and   Kolejnosc = 1");
  EXPECT_EQ(Linie[255],
            "update PozDok set\r\n CenaMag = 2.0,\r\n Netto = -2.0,\r\n Podatek = -0.46\r\nwhere DokId = 80\r\n"
            "and   Kolejnosc = 256");
  // The 44 unmarked lines of the 300 keep their null Netto.
  EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = 80 and Netto is null"), 44);
  // Only warehouse values changed: the totals are stored, the document is not saved again.
  EXPECT_EQ(Zapisy("Dok").size(), 1u);
  // The stored total is 256 written lines × -2 = -512. Since only warehouse values changed,
  // Zapisane stays empty while the document is still marked changed.
  EXPECT_EQ(W.Scalar("select NettoMag from Dok where DokId = 80"), "-512.0000");
  EXPECT_EQ(Zapisane.GetCount(), 0);
  EXPECT_TRUE(R->ZmienioneDokumenty.Contains(80));
  EXPECT_FALSE(B->GetCzyWTransakcji());

  // Again, with three lines named in the statement: nothing differs, nothing is written.
  R->WyczyscZmiany();
  // With only three lines marked, they are listed in the line query after the document header is
  // read.
  for (int K = 1; K <= 3; ++K) R->ZaznaczonePozycje.Add(80, K);
  Wyczysc();
  R->PrzeliczCenyZPartii(false, nullptr, Now());
  ASSERT_GE(Otwarte.size(), 2u);
  EXPECT_EQ(Otwarte[0], "select TypDok, Opcja1, Opcja4, Aktywny, PoziomCen as PoziomCenDok\r\nfrom Dok\r\nwhere DokId = 80\r\n");
  EXPECT_EQ(Otwarte[1],
            "select Kolejnosc, TypPoz, IloscPlus, IloscMinus, CenaPrzedRab, CenaPoRab, CenaMag, Stawka, TypTowaru, "
            "Netto, Podatek\r\nfrom PozDok\r\nwhere DokId = 80\r\nand   Kolejnosc in (\r\n 1, 2, 3)\r\n"
            "order by DokId, Kolejnosc");
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_EQ(R->ZmienioneDokumenty.GetCount(), 0);

  // A failing line rolls back the document's own transaction.
  W.Sql->Exec("update PozDok set Netto = null, Podatek = null where DokId = 80;"
              "create function odrzuc() returns trigger language plpgsql as $$ begin"
              " if new.Kolejnosc = 3 then raise exception 'odrzucona'; end if; return new; end $$;"
              "create trigger odrzuc before update on PozDok for each row execute function odrzuc();");
  EXPECT_ANY_THROW(R->PrzeliczCenyZPartii(false, nullptr, Now()));
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = 80 and Netto is not null"), 0);
}

// Stock-taking 70 counted lot 1 (4 at 2.00) and lot 2 (6 at 3.00) on line 1.
TEST_F(Wydania, AStockTakingLineTakesItsCountedPriceAndTheDocumentIsSavedWithoutSettlingAgain) {
  Przygotuj({{1, "2026-02-01", 1, 10, nullptr, 2.0}, {2, "2026-02-02", 1, 10, nullptr, 3.0}}, {});
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok, UzId) values"
              " (70, 16, '2026-03-06', 1, 1, 'REM/70', 1);"
              "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, CenaPoRab, Stawka)"
              " values (70, 1, 1, 1, 1, 5, 2300);"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values"
              " (1, 1, 4, 70, 1, 4), (1, 2, 4, 70, 1, 6)");
  B->DodajWykrytyUpgrade(117, "Partie");
  R->ZaznaczonePozycje.Add(70, 1);
  TQelSetOfIntegers Zapisane(8);
  Wyczysc();
  R->PrzeliczCenyZPartii(false, &Zapisane, Now());
  // Counted 4 at 2 and 6 at 3 average 2.6 for both CenaMag and CenaPrzedRab, while CenaPoRab keeps
  // its 5.
  EXPECT_EQ(W.Scalar("select concat_ws('|', CenaMag, CenaPrzedRab, CenaPoRab) from PozDok where DokId = 70"),
            "2.6000|2.6000|5.0000");
  EXPECT_EQ(Zapisane.GetCount(), 1);
  EXPECT_TRUE(Zapisane.Contains(70));
  // Saved in mode 1: logged, and its lots are not settled again.
  EXPECT_EQ(Zmiany(404, 70), 1);
  EXPECT_TRUE(Zapisy("RozPrtMag").empty());
  // Saving the document leaves its two counted rows as they were and writes no RozPrtMag
  // statement.
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where DokId = 70"), 2);
}

// An outgoing transfer 90 issued 4 from lot 1 at 2.00 on a line priced 9.
TEST_F(Wydania, WithTheSalePriceFlagATransferLineTakesItsNewWarehousePrice) {
  Przygotuj({{1, "2026-02-01", 1, 10, nullptr, 2.0}}, {});
  B->DodajWykrytyUpgrade(117, "Partie");
  W.Sql->Exec("insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok, UzId) values"
              " (90, 11, '2026-03-06', 1, 1, 'MM/90', 1);"
              "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz, IloscMinus, CenaPrzedRab, CenaPoRab,"
              " Wartosc, Stawka) values (90, 1, 1, 1, 1, 4, 9, 9, 36, 2300);"
              "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt) values (1, 1, 0, 90, 1, -4)");
  R->ZaznaczonePozycje.Add(90, 1);
  TQelSetOfIntegers Zapisane(8);
  // With the flag, the transfer line's CenaPoRab becomes its new warehouse price of 2, and Netto
  // is -4 × 2 = -8.
  R->PrzeliczCenyZPartii(true, &Zapisane, Now());
  // Saving the repriced line in mode 1 keeps the lot values it was just given.
  EXPECT_EQ(W.Scalar("select concat_ws('|', CenaMag, CenaPoRab, coalesce(Netto::text, 'null')) from PozDok"
                     " where DokId = 90"),
            "2.0000|2.0000|-8.0000");
  EXPECT_TRUE(Zapisane.Contains(90));
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where DokId = 90"), 1);
}

TEST_F(Wydania, ChangedDocumentsAreMarked255AStatement) {
  W.Sql->Exec("insert into Dok (DokId, TypDok, MagId, Zmiana) select 1000 + g, 5, 1, '2020-01-01'"
              " from generate_series(1, 300) g");
  // An empty set executes nothing.
  R->OznaczZmienioneDokumenty();
  EXPECT_TRUE(Wykonane.empty());
  // Ids are added in descending order, yet each statement lists them ascending, sixteen per row,
  // with at most 255 ids per statement.
  for (int I = 300; I >= 1; --I) R->ZmienioneDokumenty.Add(1000 + I);
  R->OznaczZmienioneDokumenty();
  ASSERT_EQ(Wykonane.size(), 2u);
  std::string Pierwsza = "update Dok set Zmiana = getdate() where DokId in (\r\n ";
  for (int I = 1; I <= 255; ++I)
    Pierwsza += std::to_string(1000 + I) + (I == 255 ? ")\r\n" : I % 16 == 0 ? ",\r\n " : ", ");
  EXPECT_EQ(Wykonane[0], Pierwsza);
  EXPECT_EQ(Wykonane[1].substr(0, 65), "update Dok set Zmiana = getdate() where DokId in (\r\n 1256, 1257, ");
  EXPECT_EQ(Wykonane[1].substr(Wykonane[1].size() - 8), " 1300)\r\n");
  EXPECT_EQ(Liczba("select count(*) from Dok where DokId > 1000 and Zmiana > '2025-01-01'"), 300);
  // Marking leaves ZmienioneDokumenty as it was, so it still holds all 300 ids.
  EXPECT_EQ(R->ZmienioneDokumenty.GetCount(), 300);
}

}  // namespace
