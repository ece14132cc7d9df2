/*
 * Exercises the lot layer of the documents module against database tables. Lots (PrtMag) are
 * created or found for delivery lines and tied to document lines through RozPrtMag rows of several
 * meanings. They are then recounted, copied and given SzczegPrtMag texts. Most cases compare the
 * exact SQL recorded in Wykonane (statements) and Otwarte (queries), CRLF breaks included, with
 * expected strings, then read the stored rows back. In-memory helpers (text lists, line
 * breakdowns, pair tables) and profile reading from Konfig are checked alongside.
 */
#include "backoffice/documents/Uhlvprmg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

using hlvtest::KodBledu;
using hlvtest::SlownikiNaBazie;

// In expected SQL these days appear as '2026/03/01' and '2026/03/05'; a day of 0 is written as
// null instead.
const TDateTime D1 = EncodeDate(2026, 3, 1);
const TDateTime D5 = EncodeDate(2026, 3, 5);

// Two products, two warehouses, three documents of two lines each; DokKontr
// names a contractor of documents 1 and 2.
struct Partie : ::testing::Test, SlownikiNaBazie {
  // Documents 1 and 2 have type 1 and numbers PZ/1 and PZ/2; document 3 has type 10 and no
  // contractor. Document 1's 13:00 time shows that a recount keeps only the day. Its KolejnyWDniu
  // 4 and line positions 7 and 8 are the values a lot marked by it takes.
  Partie() {
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa) values (1, 'A'), (2, 'B');"
        "insert into Magazyn (MagId, Nazwa) values (1, 'M1'), (2, 'M2');"
        "insert into Dok (DokId, TypDok, Data, KolejnyWDniu, MagId, NrDok) values"
        " (1, 1, '2026-02-10 13:00', 4, 1, 'PZ/1'), (2, 1, '2026-02-12', 1, 1, 'PZ/2'),"
        " (3, 10, '2026-02-20', 2, 1, 'WZ/3');"
        "insert into PozDok (DokId, Kolejnosc, TowId, NrPozycji) values"
        " (1, 1, 1, 7), (1, 2, 1, 8), (2, 1, 1, 3), (2, 2, 1, 4), (3, 1, 1, 1), (3, 2, 1, 2);"
        "insert into DokKontr (DokId, KontrId) values (1, 41), (2, 42);");
    // Clears the seeding from the records so each case sees only its own statements and queries.
    Wyczysc();
  }
  TDmHLVWDWykazy* Wy() { return M.get(); }
  // Reads one column of one lot as text, with SQL null rendered as the word null. This lets
  // several columns be joined into one expected string such as 210.00000.0000. Kolumna may be an
  // expression such as length(NrPartii).
  std::string Pole(const std::string& Kolumna, int TowId, int PMId) {
    return W.Scalar("select coalesce(" + Kolumna + "::text, 'null') from PrtMag where TowId = " +
                    std::to_string(TowId) + " and PMId = " + std::to_string(PMId));
  }
  // A lot created by a line of a delivery, with its delivery mark.
  int Dostawa(int DokId, int Kolejnosc, int MagId = 1, long double Cena = 2.5L, short Stawka = 2300) {
    // Creates without searching (the false argument) at day D1, position 1, with no lot number or
    // expiry. On an empty PrtMag the first call returns PMId 1.
    return ZnajdzLubDodajPrtMag(Wy(), 1, MagId, Cena, Stawka, D1, 1, "", 0, false, DokId, Kolejnosc, 0);
  }
};

// Argument order of the link writers, as the expected SQL shows: TowId, PMId, meaning, DokId,
// line, quantity, day.
TEST_F(Partie, LinkAndTextStatementsRunOnTheServerByteExact) {
  ASSERT_EQ(Dostawa(1, 1), 1);
  Wyczysc();
  DodajRozPrtMag(Wy(), 1, 1, 0, 1, 1, 5, 0);
  DodajRozPrtMag(Wy(), 1, 1, 2, 1, 1, 3, D5);
  UsunRozPrtMag(Wy(), 1, 1, 2, 1, 1);
  DodajRozPrtMag(Wy(), 1, 1, 3, 1, 2, 4, 0);
  UsunRozPrtMag(Wy(), 1, 1, 3, 1, 2);
  DodajRozPrtMag(Wy(), 1, 1, 0, 1, 2, -2.5L, D5);
  ZmienIloscRozPrtMag(Wy(), 1, 1, 0, 1, 2, -2.125L);
  // The quote in a'b is doubled in the insert.
  DodajSzczegPrtMag(Wy(), 1, 1, 101, "a'b");
  // A 300-character text is cut to 255 characters in the update.
  ZmienSzczegPrtMag(Wy(), 1, 1, 101, std::string(300, 'x'));
  UsunSzczegPrtMag(Wy(), 1, 1, 101);
  const std::string Naglowek = "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt, Dzien)\r\n"
                               "values (\r\n";
  // Quantities keep at least one decimal (5 becomes 5.0, -2.125 stays -2.125), and days use
  // slashes.
  const std::vector<std::string> Oczekiwane = {
      Naglowek + " 1, 1, 0, 1, 1, 5.0, null)",
      Naglowek + " 1, 1, 2, 1, 1, 3.0, '2026/03/05')",
      "delete from RozPrtMag\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   Znaczenie in (0, 2)\r\n"
      "and   DokId = 1\r\nand   Kolejnosc = 1\r\n",
      Naglowek + " 1, 1, 3, 1, 2, 4.0, null)",
      "delete from RozPrtMag\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   Znaczenie = 3\r\n"
      "and   DokId = 1\r\nand   Kolejnosc = 2\r\n",
      Naglowek + " 1, 1, 0, 1, 2, -2.5, '2026/03/05')",
      "update RozPrtMag set IloscPrt = -2.125\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   Znaczenie = 0\r\n"
      "and   DokId = 1\r\nand   Kolejnosc = 2\r\n",
      "insert into SzczegPrtMag (TowId, PMId, TypDanych, Tekst)\r\nvalues (1, 1, 101, 'a''b')\r\n",
      "update SzczegPrtMag set Tekst = '" + std::string(255, 'x') +
          "'\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   TypDanych = 101\r\n",
      "delete from SzczegPrtMag\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   TypDanych = 101\r\n",
  };
  // Ten statements for ten calls: no call writes more than the one statement expected of it.
  ASSERT_EQ(Wykonane.size(), Oczekiwane.size());
  for (size_t I = 0; I < Oczekiwane.size(); ++I) EXPECT_EQ(Wykonane[I], Oczekiwane[I]) << I;
  // Deleting meaning 2 took the line's meaning 0 as well; meaning 3 went exactly.
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where Kolejnosc = 1 and Znaczenie in (0, 2)"), 0);
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where Znaczenie = 3"), 0);
  // The column keeps four decimals, so -2.125 reads back as -2.1250.
  EXPECT_EQ(W.Scalar("select IloscPrt from RozPrtMag where Kolejnosc = 2 and Znaczenie = 0"), "-2.1250");
  EXPECT_EQ(W.Scalar("select Dzien from RozPrtMag where Kolejnosc = 2 and Znaczenie = 0"), "2026-03-05 00:00:00");
  // The delivery mark carries no quantity and no day.
  EXPECT_EQ(W.Scalar("select coalesce(IloscPrt::text, 'null') || coalesce(Dzien::text, 'null') from RozPrtMag"
                     " where Znaczenie = 1"),
            "nullnull");
}

TEST_F(Partie, NewLotsAreNumberedPerProductAcrossWarehouses) {
  const std::string Wstaw =
      "insert into PrtMag (\r\n TowId, PMId, MagId, Status,\r\n Data, KolejnyWDniu,\r\n NrPartii, DataWazn,\r\n"
      " CenaZak, Stawka, Pozostalo, Dostarczono, Zmiana)\r\nvalues (\r\n";
  EXPECT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 2.5L, 2300, D1, 3, "  ", 0, false, 1, 1, 0), 1);
  ASSERT_EQ(Wykonane.size(), 2u);
  EXPECT_EQ(Wykonane[0], Wstaw + " 1, 1, 1, 1,\r\n '2026/03/01', 3, null, null,\r\n 2.5, 2300, 0.0, 0.0, getdate())");
  EXPECT_EQ(Wykonane[1], "insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt, Dzien)\r\n"
                         "values (\r\n 1, 1, 1, 1, 1, null, null)");
  Wyczysc();
  // The same product in warehouse 2 gets PMId 2, so numbering runs per product, not per warehouse.
  // The quote in L'1 is doubled and price 3 is written 3.0.
  EXPECT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 2, 3, -1, D5, 1, "L'1", D5, false, 1, 2, D5), 2);
  EXPECT_EQ(Wykonane[0], Wstaw + " 1, 2, 2, 1,\r\n '2026/03/05', 1, 'L''1', '2026/03/05',\r\n"
                                 " 3.0, -1, 0.0, 0.0, getdate())");
  // Product 2 starts its own numbering at 1.
  EXPECT_EQ(ZnajdzLubDodajPrtMag(Wy(), 2, 1, 3, -1, D5, 1, "", 0, false, 1, 2, 0), 1);
  // MagId 2, Status 1 and both quantities 0.0000 join into 210.00000.0000.
  EXPECT_EQ(Pole("MagId", 1, 2) + Pole("Status", 1, 2) + Pole("Pozostalo", 1, 2) + Pole("Dostarczono", 1, 2),
            "210.00000.0000");
  EXPECT_EQ(Pole("NrPartii", 1, 1), "null");
  EXPECT_EQ(Pole("NrPartii", 1, 2), "L'1");
}

TEST_F(Partie, SearchFindsOnlyTheUnmovedLotOfThisLineAtTheSamePriceAndRate) {
  ASSERT_EQ(Dostawa(1, 1), 1);
  Wyczysc();
  // Search mode (the true argument) with day D5, position 9, lot number X and expiry D5, for line
  // Kolejnosc of document 1.
  auto Szukaj = [&](long double Cena, short Stawka, int Kolejnosc = 1) {
    return ZnajdzLubDodajPrtMag(Wy(), 1, 1, Cena, Stawka, D5, 9, "X", D5, true, 1, Kolejnosc, 0);
  };
  // Lot 1 matches on several conditions: same product, warehouse, price and rate; status 0 or 1; a
  // delivery mark for this line; and no meaning-0 or meaning-2 row from it.
  EXPECT_EQ(Szukaj(2.5L, 2300), 1);
  ASSERT_EQ(Otwarte.size(), 1u);
  EXPECT_EQ(Otwarte[0],
            "select PMId\r\nfrom PrtMag\r\nwhere TowId = 1\r\nand   MagId = 1\r\nand   Status in (0, 1)\r\n"
            "and   CenaZak = 2.5\r\nand   Stawka = 2300\r\nand exists (select * from RozPrtMag\r\n"
            "            where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n            and   Znaczenie = 1\r\n"
            "            and   DokId = 1 and Kolejnosc = 1)\r\nand not exists (select * from RozPrtMag\r\n"
            "                where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n"
            "                and   Znaczenie in (0, 2)\r\n                and   DokId = 1 and Kolejnosc = 1)\r\n");
  // A found lot has only its status, day, position, expiry and change time rewritten. No second
  // mark is written, since the lot already carries one.
  ASSERT_EQ(Wykonane.size(), 1u);
  EXPECT_EQ(Wykonane[0], "update PrtMag set\r\n Status = 1,\r\n Data = '2026/03/05',\r\n KolejnyWDniu = 9,\r\n"
                         " DataWazn = '2026/03/05',\r\n Zmiana = getdate()\r\nwhere TowId = 1\r\nand   PMId = 1\r\n");
  // The lot number stays as stored.
  EXPECT_EQ(Pole("NrPartii", 1, 1), "null");
  EXPECT_EQ(Pole("KolejnyWDniu", 1, 1), "9");
  // A price differing in the last decimal, another rate, another line: new lots.
  EXPECT_EQ(Szukaj(2.5001L, 2300), 2);
  EXPECT_EQ(Szukaj(2.5L, 800), 3);
  EXPECT_EQ(Szukaj(2.5L, 2300, 2), 4);
  // A closed lot is not found, nor one the line already moved.
  W.Sql->Exec("update PrtMag set Status = 2 where TowId = 1 and PMId = 1");
  // Status 2 is outside in (0, 1), so lot 1 is skipped. Lots 2 to 4 differ in price, rate or line,
  // so lot 5 is made.
  EXPECT_EQ(Szukaj(2.5L, 2300), 5);
  DodajRozPrtMag(Wy(), 1, 5, 0, 1, 1, 4, 0);
  EXPECT_EQ(Szukaj(2.5L, 2300), 6);
}

TEST_F(Partie, RecountTakesDeliveryDataFromTheLowestMarkedDocumentAndCountsOnlyMarkedDocuments) {
  ASSERT_EQ(Dostawa(2, 1), 1);
  DodajRozPrtMag(Wy(), 1, 1, 1, 1, 2, 0, 0);  // document 1 also marks the lot: it is the lower id
  DodajRozPrtMag(Wy(), 1, 1, 0, 2, 1, 10, 0);
  DodajRozPrtMag(Wy(), 1, 1, 2, 1, 2, 3, 0);
  DodajRozPrtMag(Wy(), 1, 1, 0, 3, 1, -4, 0);  // an issue of an unmarked document
  Wyczysc();
  // Dostarczono sums meanings 0 and 2 only for documents that mark the lot: 10 from document 2
  // plus 3 from document 1 gives 13, and document 3's -4 is left out. Pozostalo sums every
  // meaning-0 row, 10 - 4 = 6, without the meaning-2 quantity.
  PrzeliczPrtMag(Wy(), 1, 1, true, true, true, 0);
  // The delivery's day without its time of day, as the lot order compares whole days.
  EXPECT_EQ(Pole("Data", 1, 1), "2026-02-10 00:00:00");
  EXPECT_EQ(Pole("KolejnyWDniu", 1, 1) + "|" + Pole("NrDostawy", 1, 1) + "|" + Pole("KontrId", 1, 1) + "|" +
                Pole("NrPozycji", 1, 1),
            "4|PZ/1|41|8");
  EXPECT_EQ(Pole("Dostarczono", 1, 1), "13.0000");
  EXPECT_EQ(Pole("Pozostalo", 1, 1), "6.0000");
  // The five updates go to the server in one statement.
  ASSERT_EQ(Wykonane.size(), 1u);
  // The joined statement is split on ';\r\n' back into its parts so each can be compared; the last
  // part has no separator after it.
  const std::string Razem = Wykonane[0];
  Wykonane.clear();
  for (size_t Od = 0;;) {
    const size_t Do = Razem.find(";\r\n", Od);
    Wykonane.push_back(Razem.substr(Od, Do == std::string::npos ? Do : Do - Od));
    if (Do == std::string::npos) break;
    Od = Do + 3;
  }
  ASSERT_EQ(Wykonane.size(), 5u);
  const std::string C = "where TowId = 1\r\nand   PMId = 1\r\n";
  // Znacznik limits the first two updates to lots with at least one delivery mark.
  const std::string Znacznik =
      "and   exists (select top 1 DokId from RozPrtMag\r\n              where TowId = PrtMag.TowId\r\n"
      "              and   PMId = PrtMag.PMId\r\n              and   Znaczenie = 1)\r\n";
  EXPECT_EQ(Wykonane[0],
            "update PrtMag set\r\n Data = cast(Dok.Data as date),\r\n KolejnyWDniu = Dok.KolejnyWDniu,\r\n NrDostawy = Dok.NrDok,\r\n"
            " KontrId = (select top 1 KontrId from DokKontr\r\n            where DokId = Dok.DokId),\r\n"
            " NrPozycji = (select top 1 PD1.NrPozycji from PozDok PD1, RozPrtMag RPM1\r\n"
            "              where RPM1.TowId = PrtMag.TowId\r\n              and   RPM1.PMId = PrtMag.PMId\r\n"
            "              and   RPM1.Znaczenie = 1\r\n              and   RPM1.DokId = Dok.DokId\r\n"
            "              and   PD1.DokId = RPM1.DokId\r\n              and   PD1.Kolejnosc = RPM1.Kolejnosc)\r\n"
            "from Dok\r\nwhere PrtMag.TowId = 1\r\nand   PrtMag.PMId = 1\r\n"
            "and   Dok.DokId = (select min(DokId) from RozPrtMag\r\n                   where TowId = PrtMag.TowId\r\n"
            "                   and   PMId = PrtMag.PMId\r\n                   and   Znaczenie = 1)\r\n" +
                Znacznik);
  EXPECT_EQ(Wykonane[1],
            "update PrtMag set\r\n"
            " Dostarczono = coalesce((select sum(coalesce(RPM1.IloscPrt, 0.0)) from RozPrtMag RPM1\r\n"
            "                         where RPM1.TowId = PrtMag.TowId and RPM1.PMId = PrtMag.PMId\r\n"
            "                         and   RPM1.Znaczenie in (0, 2)\r\n"
            "                         and   exists (select * from RozPrtMag RPM2\r\n"
            "                                       where RPM2.TowId = RPM1.TowId and RPM2.PMId = RPM1.PMId\r\n"
            "                                       and   RPM2.Znaczenie = 1\r\n"
            "                                       and   RPM2.DokId = RPM1.DokId)), 0.0)\r\n" +
                C + Znacznik);
  // Status drops to 0 when no meaning-0 or meaning-2 row remains, and rises from 0 to 1 when one
  // exists. The Status conditions keep each update off rows already in the target state.
  EXPECT_EQ(Wykonane[2], "update PrtMag set\r\n Status = 0\r\n" + C +
                             "and   Status <> 0\r\nand   not exists (select * from RozPrtMag\r\n"
                             "                  where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n"
                             "                  and   Znaczenie in (0, 2))\r\n");
  EXPECT_EQ(Wykonane[3], "update PrtMag set\r\n Status = 1\r\n" + C +
                             "and   Status = 0\r\nand   exists (select * from RozPrtMag\r\n"
                             "              where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n"
                             "              and   Znaczenie in (0, 2))\r\n");
  // Pozostalo and the change time are updated with no mark condition.
  EXPECT_EQ(Wykonane[4], "update PrtMag set\r\n Pozostalo = coalesce((select sum(coalesce(IloscPrt, 0.0)) from RozPrtMag\r\n"
                         "                       where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n"
                         "                       and   Znaczenie = 0), 0.0),\r\n Zmiana = getdate()\r\n" + C);
  {
    // A later document of that day finds the lot before it.
    THLVStanyRemanentu S(Wy(), true);
    TKMQuery Q(nullptr);
    long double Cena = 0;
    // The lot's day is 2026-02-10 at position 4, and the query asks for position 5 that day, so
    // the lot is found with its price 2.5.
    EXPECT_TRUE(S.PobierzCeneZakupu(Cena, &Q, 1, EncodeDate(2026, 2, 10), 5, false));
    EXPECT_EQ(Cena, 2.5L);
  }
  // A lot without a delivery mark keeps its delivery columns.
  W.Sql->Exec("update PrtMag set NrDostawy = 'stary' where PMId = 1; delete from RozPrtMag where Znaczenie = 1");
  // With the marks deleted, both delivery updates match nothing through their Znacznik condition.
  PrzeliczPrtMag(Wy(), 1, 1, true, true, false, 0);
  EXPECT_EQ(Pole("NrDostawy", 1, 1) + "|" + Pole("Dostarczono", 1, 1), "stary|13.0000");
}

// Each row gives the starting status, whether a meaning-0 link of 2 units exists, and the expected
// status. 0 becomes 1 with a link, 1 and 2 become 0 without one, and 2 stays 2 with one.
TEST_F(Partie, RecountStatusTransitions) {
  struct {
    int Status;
    bool Powiazanie;
    const char* Wynik;
  } Przypadki[] = {{0, true, "1"}, {1, false, "0"}, {2, true, "2"}, {2, false, "0"}, {1, true, "1"}, {0, false, "0"}};
  for (const auto& P : Przypadki) {
    // Both tables are emptied for each case so Dostawa makes PMId 1 again.
    W.Sql->Exec("delete from RozPrtMag; delete from PrtMag");
    ASSERT_EQ(Dostawa(1, 1), 1);
    if (P.Powiazanie) DodajRozPrtMag(Wy(), 1, 1, 0, 1, 1, 2, 0);
    W.Sql->Exec("update PrtMag set Status = " + std::to_string(P.Status));
    // Only the third flag is set, which is enough for the status transitions; Pozostalo is
    // recounted as well.
    PrzeliczPrtMag(Wy(), 1, 1, false, false, true, 0);
    EXPECT_EQ(Pole("Status", 1, 1), P.Wynik) << P.Status << P.Powiazanie;
    EXPECT_EQ(Pole("Pozostalo", 1, 1), P.Powiazanie ? "2.0000" : "0.0000");
  }
}

TEST_F(Partie, DayModeRecountsEveryLotWithALinkFromThatDay) {
  ASSERT_EQ(Dostawa(1, 1), 1);
  ASSERT_EQ(Dostawa(1, 2), 2);
  DodajRozPrtMag(Wy(), 1, 1, 0, 1, 1, 5, 0);
  DodajRozPrtMag(Wy(), 1, 2, 0, 1, 2, 7, 0);
  // Meaning -1 rows carry only a day: lot 1's is 2026-03-05 and lot 2's is 2026-03-04. Pozostalo
  // is set to 99 so the recounted lots stand out.
  W.Sql->Exec("insert into RozPrtMag (TowId, PMId, Znaczenie, DokId, Kolejnosc, IloscPrt, Dzien) values"
              " (1, 1, -1, 2, 1, null, '2026-03-05'), (1, 2, -1, 2, 1, null, '2026-03-04');"
              "update PrtMag set Pozostalo = 99");
  Wyczysc();
  // Ids of -1 select day mode, which recounts the lots having a meaning -1 row dated on or after
  // D5. Lot 1 gets 5 and lot 2 keeps 99. With every flag clear, Pozostalo is still recounted.
  PrzeliczPrtMag(Wy(), -1, -1, false, false, false, D5);
  EXPECT_EQ(Pole("Pozostalo", 1, 1) + "|" + Pole("Pozostalo", 1, 2), "5.0000|99.0000");
  ASSERT_EQ(Wykonane.size(), 1u);
  EXPECT_EQ(Wykonane[0].substr(Wykonane[0].find("where exists")),
            "where exists (select top 1 TowId, PMId from RozPrtMag\r\n              where TowId = PrtMag.TowId\r\n"
            "              and   PMId = PrtMag.PMId\r\n              and   Znaczenie = -1\r\n"
            "              and   Dzien is not null\r\n              and   Dzien >= '2026/03/05')\r\n");
  // Every flag in the day mode runs on the server too.
  PrzeliczPrtMag(Wy(), -1, -1, true, true, true, EncodeDate(2026, 3, 4));
  // From 2026-03-04 lot 2 qualifies too, so it gets Pozostalo 7 and the delivery number of
  // document 1.
  EXPECT_EQ(Pole("Pozostalo", 1, 2), "7.0000");
  EXPECT_EQ(Pole("NrDostawy", 1, 2), "PZ/1");
}

TEST_F(Partie, CopyOfALotKeepsNumberExpiryAndPriceAndStartsEmpty) {
  ASSERT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 4.25L, 2300, D1, 3, "N1", D5, false, 1, 1, 0), 1);
  DodajRozPrtMag(Wy(), 1, 1, 0, 1, 1, 10, 0);
  PrzeliczPrtMag(Wy(), 1, 1, true, true, true, 0);
  Wyczysc();
  // Arguments are product, source PMId, target warehouse 2, day D5, position 6 and rate 800. The
  // result is the next PMId, 2, made by one insert ... select, so number, expiry and price come
  // from the stored row.
  EXPECT_EQ(KopiujPrtMag(Wy(), 1, 1, 2, D5, 6, 800), 2);
  ASSERT_EQ(Wykonane.size(), 1u);
  EXPECT_EQ(Wykonane[0],
            "insert into PrtMag (\r\n TowId, PMId, MagId, Status,\r\n Data, KolejnyWDniu,\r\n NrPartii, DataWazn,\r\n"
            " CenaZak, Stawka, Pozostalo, Dostarczono, Zmiana)\r\nselect\r\n 1, 2, 2, 1,\r\n '2026/03/05', 6,\r\n"
            " NrPartii, DataWazn,\r\n CenaZak, 800, 0.0, 0.0, getdate()\r\nfrom PrtMag\r\nwhere TowId = 1\r\n"
            "and   PMId = 1\r\n");
  // The copy keeps 4.25, N1 and D5 but starts at status 1 with zero quantities.
  EXPECT_EQ(W.Scalar("select MagId || '|' || Status || '|' || Data || '|' || NrPartii || '|' || DataWazn || '|' ||"
                     " CenaZak || '|' || Stawka || '|' || Pozostalo || '|' || Dostarczono from PrtMag where PMId = 2"),
            "2|1|2026-03-05 00:00:00|N1|2026-03-05 00:00:00|4.2500|800|0.0000|0.0000");
  // No link rows are copied, so the copy has no delivery mark.
  EXPECT_EQ(Liczba("select count(*) from RozPrtMag where PMId = 2"), 0);
}

TEST_F(Partie, WritesCommitTheirOwnTransactionOrLeaveTheCallersOpen) {
  ASSERT_EQ(Dostawa(1, 1), 1);
  // Outside a transaction: committed, nothing left open.
  DodajSzczegPrtMag(Wy(), 1, 1, 101, "a");
  // A write made outside a caller's transaction is committed before it returns.
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Liczba("select count(*) from SzczegPrtMag"), 1);
  // Inside one: the caller's stays open and the other connection sees nothing yet.
  B->StartTransakcji();
  DodajSzczegPrtMag(Wy(), 1, 1, 102, "b");
  EXPECT_TRUE(B->GetCzyWTransakcji());
  // The count stays 1 because the new text is visible only inside the open transaction.
  EXPECT_EQ(Liczba("select count(*) from SzczegPrtMag"), 1);
  // A failing write inside it raises and leaves the rollback to the caller: nothing is committed.
  EXPECT_THROW(DodajRozPrtMag(Wy(), 1, 77, 0, 1, 1, 1, 0), Exception);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(Liczba("select count(*) from SzczegPrtMag"), 1);
  // Outside one, a failure after a first statement rolls its own transaction back:
  // the new lot goes with the mark that could not be written (no such line).
  EXPECT_THROW(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 1, 2300, D1, 1, "", 0, false, 9, 9, 0), Exception);
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Liczba("select count(*) from PrtMag"), 1);
  // Every operation takes the same road: a recount inside a caller's transaction.
  B->StartTransakcji();
  PrzeliczPrtMag(Wy(), 1, 1, true, true, true, 0);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  // The caller ends the transaction it started.
  B->KoniecTransakcji();
}

TEST_F(Partie, ValuesOutOfRangeRaise2006BeforeAnyStatement) {
  // A price of 1e11 is rejected whether or not a search is asked for.
  EXPECT_EQ(KodBledu([&] { ZnajdzLubDodajPrtMag(Wy(), 1, 1, 1e11L, 2300, D1, 1, "", 0, true, 1, 1, 0); }), 2006);
  EXPECT_EQ(KodBledu([&] { ZnajdzLubDodajPrtMag(Wy(), 1, 1, 1e11L, 2300, D1, 1, "", 0, false, 1, 1, 0); }), 2006);
  EXPECT_EQ(KodBledu([&] { DodajRozPrtMag(Wy(), 1, 1, 0, 1, 1, 1e11L, 0); }), 2006);
  // A lot number longer than its column.
  const std::string Nr61(61, 'N');
  EXPECT_EQ(KodBledu([&] { ZnajdzLubDodajPrtMag(Wy(), 1, 1, 2.5L, 2300, D1, 1, Nr61, 0, false, 1, 1, 0); }), 2006);
  // None of the rejected calls recorded a statement or query, or left a transaction open.
  EXPECT_TRUE(Wykonane.empty());
  EXPECT_TRUE(Otwarte.empty());
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // Just inside the limits the lot is made.
  EXPECT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 1e11L - 0.0001L, 2300, D1, 1, "", 0, false, 1, 1, 0), 1);
  EXPECT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 2.5L, 2300, D1, 1, Nr61.substr(1) + "  ", 0, false, 1, 2, 0), 2);
  EXPECT_EQ(Pole("length(NrPartii)", 1, 2), "60");
}

TEST_F(Partie, LotRecordReadsLinksAndTextsOfOwnLotsAndReplicas) {
  // The lot number ' N1 ' is stored trimmed.
  ASSERT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 4.25L, 2300, D1, 3, " N1 ", D5, false, 1, 1, 0), 1);
  // A movement from document 3 dated D5 is written before one from document 1. Links come back
  // ordered by DokId, so document 1's is first.
  DodajRozPrtMag(Wy(), 1, 1, 0, 3, 1, -4, D5);
  DodajRozPrtMag(Wy(), 1, 1, 0, 1, 1, 10, 0);
  PrzeliczPrtMag(Wy(), 1, 1, true, true, true, 0);
  W.Sql->Exec("insert into SzczegPrtMag values (1, 1, 102, 'dwa'), (1, 1, 101, '   ')");
  // A freshly built record holds no links or texts until it is loaded.
  THLVPrtMag P(Wy(), 1, 1);
  EXPECT_EQ(P.LiczbaPowiazan(), 0);  // not loaded
  EXPECT_EQ(P.PobierzSzczegol(102), "");
  // PMId 5 does not exist, so loading fails and the record stays unloaded.
  EXPECT_EQ(KodBledu([&] { P.Wczytaj(1, 5); }), 2048);
  EXPECT_FALSE(P.Wczytana);
  P.Wczytaj(1, 1);
  EXPECT_EQ(P.NrPartii, "N1");
  EXPECT_EQ(P.Data, EncodeDate(2026, 2, 10));
  EXPECT_EQ(P.KolejnyWDniu * 1000 + P.NrPozycji * 100 + P.KontrId, 4000 + 700 + 41);
  EXPECT_EQ(P.CenaZak, 4.25L);
  EXPECT_EQ(P.Stawka, 2300);
  // Dostarczono is 10 because document 3 carries no mark; Pozostalo is 10 - 4 = 6.
  EXPECT_EQ(P.Dostarczono, 10.0L);
  EXPECT_EQ(P.Pozostalo, 6.0L);
  EXPECT_EQ(P.DataWazn, D5);
  // Only the two meaning-0 rows are links; the delivery mark is not among them.
  ASSERT_EQ(P.LiczbaPowiazan(), 2);
  EXPECT_EQ(P.Powiazanie(0)->DokId, 1);
  EXPECT_EQ(P.Powiazanie(1)->NrDok, "WZ/3");
  EXPECT_EQ(P.Powiazanie(1)->IloscPrt, -4.0L);
  EXPECT_EQ(P.Powiazanie(1)->Dzien, D5);
  EXPECT_EQ(P.Powiazanie(1)->DataDok, EncodeDate(2026, 2, 20));
  // Indexes outside 0 to count-1 give nullptr.
  EXPECT_EQ(P.Powiazanie(2), nullptr);
  EXPECT_EQ(P.Powiazanie(-1), nullptr);
  // A text of blanks is not loaded.
  EXPECT_EQ(P.PobierzSzczegol(102), "dwa");
  EXPECT_EQ(P.PobierzSzczegol(101), "");

  // The replica reads from the shop's tables.
  W.Sql->Exec(
      "insert into Sklep (SklepId) values (5); insert into SklepTowar (SklepId, SklepTowId) values (5, 8);"
      "insert into SklepMagazyn (SklepId, SklepMagId) values (5, 3);"
      "insert into SklepDok (SklepId, SklepDokId, NrDok, Data) values (5, 9, 'S/9', '2026-01-02');"
      "insert into SklepPozDok (SklepId, SklepDokId, Kolejnosc) values (5, 9, 1);"
      "insert into SklepPrtMag (SklepId, SklepTowId, PMId, SklepMagId, Status, CenaZak, Stawka, Pozostalo, Zmiana,"
      " SklepKontrId) values (5, 8, 2, 3, 2, 1.5, 800, 3, now(), 12);"
      "insert into SklepRozPrtMag (SklepId, SklepTowId, PMId, Znaczenie, SklepDokId, Kolejnosc, IloscPrt)"
      " values (5, 8, 2, 0, 9, 1, 3);"
      "insert into SklepSzczegPrtMag (SklepId, SklepTowId, PMId, TypDanych, Tekst) values (5, 8, 2, 103, 'r');");
  // Shop 5, shop product 8 and PMId 2 are read from the Sklep tables.
  P.WczytajReplike(5, 8, 2);
  // 583 packs SklepId 5, TowId 8 (the shop's product id) and MagId 3.
  EXPECT_EQ(P.SklepId * 100 + P.TowId * 10 + P.MagId, 583);
  EXPECT_EQ(P.KontrId, 12);
  // The replica row gives no position or expiry, so these read as -1 and 0.
  EXPECT_EQ(P.KolejnyWDniu, -1);
  EXPECT_EQ(P.DataWazn, 0.0);
  ASSERT_EQ(P.LiczbaPowiazan(), 1);
  EXPECT_EQ(P.Powiazanie(0)->DokId, 9);
  EXPECT_EQ(P.Powiazanie(0)->NrDok, "S/9");
  EXPECT_EQ(P.PobierzSzczegol(103), "r");
  // A replica is never saved.
  Wyczysc();
  P.UstawSzczegol(103, "zmiana");
  P.ZapiszZmiany();
  EXPECT_TRUE(Wykonane.empty());
}

TEST(PowiazaniaPartii, LinkQueryPerEngineKind) {
  const std::string Wlasna =
      "/* odczyt listy powiazan jednej partii z pozycjami zmieniajacymi jej stan */\r\nselect *,\r\n"
      " (select %NrDok from Dok where DokId = RozPrtMag.DokId) as NrDok,\r\n"
      " (select %Data from Dok where DokId = RozPrtMag.DokId) as DataDok\r\nfrom RozPrtMag\r\nwhere TowId = 4\r\n"
      "and   PMId = 2\r\nand   Znaczenie = 0\r\norder by TowId, PMId, DokId, Kolejnosc";
  const std::string Replika =
      "/* odczyt listy powiazan jednej repliki partii z pozycjami zmieniajacymi jej stan */\r\nselect *,\r\n"
      " (select %NrDok from SklepDok where SklepId = SklepRozPrtMag.SklepId and SklepDokId = "
      "SklepRozPrtMag.SklepDokId) as NrDok,\r\n"
      " (select %Data from SklepDok where SklepId = SklepRozPrtMag.SklepId and SklepDokId = "
      "SklepRozPrtMag.SklepDokId) as DataDok\r\nfrom SklepRozPrtMag\r\nwhere SklepId = 7\r\nand   SklepTowId = 4\r\n"
      "and   PMId = 2\r\nand   Znaczenie = 0\r\norder by SklepId, SklepTowId, PMId, SklepDokId, Kolejnosc";
  // Kinds 1 and 2 put 'top 1 ' into the two document subselects; kinds 0, 3 and 4 put nothing
  // there. The % signs mark where it goes in the expected text.
  for (int Rodzaj = 0; Rodzaj <= 4; ++Rodzaj) {
    const std::string W = Rodzaj == 1 || Rodzaj == 2 ? "top 1 " : "";
    auto Z = [&](std::string S) {
      for (size_t I; (I = S.find('%')) != std::string::npos;) S.replace(I, 1, W);
      return S;
    };
    const auto R = static_cast<THLVRodzajBazyDanych>(Rodzaj);
    // SklepId -1 reads the own tables. Any other SklepId reads the shop tables, with SklepId as
    // the first condition and sort key.
    EXPECT_EQ(SQLPowiazanPrtMag(R, -1, 4, 2), Z(Wlasna)) << Rodzaj;
    EXPECT_EQ(SQLPowiazanPrtMag(R, 7, 4, 2), Z(Replika)) << Rodzaj;
  }
}

TEST_F(Partie, SavingALotWritesOnlyTheTextsThatChanged) {
  ASSERT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 1, 2300, D1, 3, "N1", D5, false, 1, 1, 0), 1);
  // Kind 104 holds only blanks, so loading leaves it out of the record's list.
  W.Sql->Exec("insert into SzczegPrtMag values (1, 1, 101, 'bez'), (1, 1, 102, 'stary'), (1, 1, 103, 'usun'),"
              " (1, 1, 104, '  ')");
  THLVPrtMag P(Wy(), 1, 1);
  P.Wczytaj(1, 1);
  // Kind 102 changes, 103 is blanked, 1101 is new and 101 stays as it was.
  P.UstawSzczegol(102, " nowy ");
  P.UstawSzczegol(103, "   ");
  P.UstawSzczegol(1101, " 20260301");
  P.NrPartii = "   ";
  P.DataWazn = 0.05;
  Wyczysc();
  // The writes come in this order: deletes of 103 and 104 (104 because it is stored but absent
  // from the loaded list), then the trimmed update of 102, then the insert of 1101 with its
  // leading blank kept, then the lot columns and the Pozostalo recount.
  P.ZapiszZmiany();
  const std::vector<std::string> Oczekiwane = {
      "delete from SzczegPrtMag\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   TypDanych = 103\r\n",
      "delete from SzczegPrtMag\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   TypDanych = 104\r\n",
      "update SzczegPrtMag set Tekst = 'nowy'\r\nwhere TowId = 1\r\nand   PMId = 1\r\nand   TypDanych = 102\r\n",
      "insert into SzczegPrtMag (TowId, PMId, TypDanych, Tekst)\r\nvalues (1, 1, 1101, ' 20260301')\r\n",
      "update PrtMag set\r\n NrPartii = null,\r\n DataWazn = null,\r\n Zmiana = getdate()\r\nwhere TowId = 1\r\n"
      "and   PMId = 1\r\n",
      "update PrtMag set\r\n Pozostalo = coalesce((select sum(coalesce(IloscPrt, 0.0)) from RozPrtMag\r\n"
      "                       where TowId = PrtMag.TowId and PMId = PrtMag.PMId\r\n"
      "                       and   Znaczenie = 0), 0.0),\r\n Zmiana = getdate()\r\nwhere TowId = 1\r\nand   PMId = 1\r\n",
  };
  EXPECT_EQ(Wykonane, Oczekiwane);
  EXPECT_EQ(W.Scalar("select string_agg(TypDanych || '=' || Tekst, ',' order by TypDanych) from SzczegPrtMag"),
            "101=bez,102=nowy,1101= 20260301");
  // The blank lot number and the expiry of 0.05 are both written as null.
  EXPECT_EQ(Pole("NrPartii", 1, 1) + Pole("DataWazn", 1, 1), "nullnull");
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Partie, CopiedDescriptionsFollowAChainBackToTheFirstDelivery) {
  ASSERT_EQ(ZnajdzLubDodajPrtMag(Wy(), 1, 1, 4.25L, 2300, D1, 3, "N1", D5, false, 1, 1, 0), 1);
  DodajRozPrtMag(Wy(), 1, 1, 0, 1, 1, 12.5L, 0);
  PrzeliczPrtMag(Wy(), 1, 1, true, true, true, 0);
  DodajSzczegPrtMag(Wy(), 1, 1, 101, "opis A");
  // B is a copy of A into warehouse 2, PMId 2.
  const int Bp = KopiujPrtMag(Wy(), 1, 1, 2, D5, 1, 2300);
  // The target's product and PMId come first, then the source's, then four flags for the parts to
  // copy.
  KopiujOpisPrtMag(Wy(), 1, Bp, 1, 1, true, true, true, true);
  // B is changed after the copy; C copies from B and still names A's delivery.
  W.Sql->Exec("update PrtMag set NrDostawy = 'inna', Data = '2026-03-05' where PMId = " + std::to_string(Bp));
  const int Cp = KopiujPrtMag(Wy(), 1, Bp, 1, D5, 2, 2300);
  KopiujOpisPrtMag(Wy(), 1, Cp, 1, Bp, true, true, true, true);
  // Kinds 1101 to 1104 hold A's delivery day, number, line position and delivered 12.5. C gets
  // them through B's copied texts, so B's later NrDostawy and Data do not show.
  EXPECT_EQ(W.Scalar("select string_agg(TypDanych || '=' || Tekst, ',' order by TypDanych) from SzczegPrtMag"
                     " where PMId = " + std::to_string(Cp)),
            "101=opis A,1101=20260210,1102=PZ/1,1103=7,1104=12.5");
  EXPECT_EQ(Pole("NrPartii", 1, Cp), "N1");
  // Copying onto itself, or again when nothing differs, changes nothing.
  Wyczysc();
  // Copying onto itself reads one lot and writes nothing. Copying from B again reads both lots but
  // finds nothing different.
  KopiujOpisPrtMag(Wy(), 1, Cp, 1, Cp, true, true, true, true);
  KopiujOpisPrtMag(Wy(), 1, Cp, 1, Bp, true, true, true, true);
  EXPECT_TRUE(Wykonane.empty());
  ASSERT_EQ(Otwarte.size(), 2u);
  // The read lists the columns of each requested part, with one subselect per description kind,
  // before TowId and PMId.
  EXPECT_EQ(Otwarte[0].rfind("select\r\n NrPartii,\r\n DataWazn,\r\n(select top 1 Tekst from SzczegPrtMag where TowId = "
                             "PrtMag.TowId and PMId = PrtMag.PMId and TypDanych = 101) as DodOpisPartii1,\r\n",
                             0),
            0u);
  EXPECT_NE(Otwarte[0].find("\r\n TowId, PMId\r\nfrom PrtMag\r\nwhere ((TowId = 1 and PMId = 3))\r\n"), std::string::npos);
  EXPECT_NE(Otwarte[1].find("where ((TowId = 1 and PMId = 3) or\r\n       (TowId = 1 and PMId = 2))\r\n"),
            std::string::npos);
  // Only the parts asked for are compared: a different expiry alone is copied.
  W.Sql->Exec("update PrtMag set DataWazn = null where PMId = " + std::to_string(Cp));
  Wyczysc();
  // Only the second flag, expiry, is set, so the query selects DataWazn alone.
  KopiujOpisPrtMag(Wy(), 1, Cp, 1, Bp, false, true, false, false);
  EXPECT_EQ(Pole("DataWazn", 1, Cp), "2026-03-05 00:00:00");
  EXPECT_EQ(Otwarte[0], "select\r\n DataWazn,\r\n TowId, PMId\r\nfrom PrtMag\r\nwhere ((TowId = 1 and PMId = 3) or\r\n"
                        "       (TowId = 1 and PMId = 2))\r\n");
  // Negative ids do nothing at all.
  Wyczysc();
  KopiujOpisPrtMag(Wy(), 1, -1, 1, Bp, true, true, true, true);
  EXPECT_TRUE(Otwarte.empty());
}

TEST(SzczegolyPartii, ListKeepsOneTrimmedTextPerKind) {
  THLVListaSzczegolow L;
  UstawSzczegolWLiscie(L, 101, "  a ");  // appended as passed
  UstawSzczegolWLiscie(L, 102, "   ");   // not appended
  UstawSzczegolWLiscie(L, 103, "c");
  EXPECT_EQ(L.size(), 2u);
  EXPECT_EQ(PobierzSzczegolZListy(L, 101), "  a ");
  UstawSzczegolWLiscie(L, 101, " b ");  // an existing kind takes the trimmed text
  EXPECT_EQ(PobierzSzczegolZListy(L, 101), "b");
  // Setting an existing kind to blank removes it, so 103 moves to index 0.
  UstawSzczegolWLiscie(L, 101, " ");
  EXPECT_EQ(PobierzSzczegolZListy(L, 101), "");
  int16_t T = -5;
  std::string Tekst = "x";
  EXPECT_TRUE(PobierzSzczegolWgIndeksu(L, 0, T, Tekst));
  EXPECT_EQ(T, 103);
  // An index outside the list returns false and resets the kind to 0 and the text to empty.
  EXPECT_FALSE(PobierzSzczegolWgIndeksu(L, 1, T, Tekst));
  EXPECT_EQ(T, 0);
  EXPECT_EQ(Tekst, "");
  WyczyscListeSzczegolow(L);
  EXPECT_TRUE(L.empty());
}

TEST(NazwyPartii, StatusFilterAndColumnNames) {
  // Status 0 and 1 have their own names. Every other value tried, up to 255, gets the closed name,
  // long or short as the second argument asks.
  EXPECT_EQ(NazwaStatusuPrtMag(0, false), "usunięta");
  EXPECT_EQ(NazwaStatusuPrtMag(1, true), "otw.");
  for (uint8_t S : {2, 3, 7, 255}) {
    EXPECT_EQ(NazwaStatusuPrtMag(S, false), "zamknięta");
    EXPECT_EQ(NazwaStatusuPrtMag(S, true), "zamk.");
  }
  EXPECT_EQ(NazwaFiltruPrtMag(3), "usunięte");
  // Filter numbers without a name, such as 5 and -1, give an empty string.
  EXPECT_EQ(NazwaFiltruPrtMag(5), "");
  EXPECT_EQ(NazwaFiltruPrtMag(-1), "");
  EXPECT_EQ(NumerKolumnyPrtMag("PMId"), 1);
  // Column lookup is case-sensitive, and unknown names give 0.
  EXPECT_EQ(NumerKolumnyPrtMag("pmid"), 0);
  EXPECT_EQ(NumerKolumnyPrtMag("Pozostalo"), 12);
  EXPECT_EQ(NumerKolumnyPrtMag("Kontrahent"), 0);
}

// ------------------------------------------------------------------ profiles

struct Profile : ::testing::Test, SlownikiNaBazie {
  // Every profile case starts with upgrade 117 'Partie' registered; without it no profile list is
  // read.
  Profile() { B->DodajWykrytyUpgrade(117, "Partie"); }
  // Writes each pair as a Konfig row of group ProfilePrtMag, giving keys such as A00_Nazwa.
  void Zapisz(std::initializer_list<std::pair<const char*, const char*>> Pary) {
    for (const auto& P : Pary)
      W.Sql->Exec(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('ProfilePrtMag', '") +
                  P.first + "', '" + P.second + "')");
  }
};

TEST_F(Profile, NoStoredProfilesGiveTheDefaultOne) {
  B->UsunWykryteUpgrade();
  EXPECT_EQ(WczytajProfilePrtMag(M.get()), nullptr);
  B->DodajWykrytyUpgrade(117, "Partie");
  auto L = WczytajProfilePrtMag(M.get());
  ASSERT_TRUE(L);
  ASSERT_EQ(L->size(), 1u);
  const THLVProfilPrtMag& P = *(*L)[0];
  EXPECT_EQ(P.Nazwa, "Domyślny");
  EXPECT_FALSE(P.PartieWOkresieOtwartym);
  EXPECT_EQ(P.UnikalnyNrPartii, 1);
  EXPECT_EQ(P.WyborPartiiNaDokRozchodowym + P.WyborPartiiNaParagonieDF, 0);
  EXPECT_TRUE(P.DodOpisPartii1.empty());
}

TEST_F(Profile, StoredProfilesUpToTheFirstGapWithTheirLegacyKeys) {
  // Keys A00 to A02 form profiles 0 to 2. A03 is missing, so A04 is never read.
  Zapisz({{"A00_Nazwa", " Główny "},
          {"A00_PartieWOkresieOtwartym", "1"},
          {"A00_DodOpisPartii2", " Kolor "},
          {"A01_Nazwa", "Drugi"},
          {"A01_UnikalnyNrPartii", "7"},
          {"A01_DostawaAutoNowaPartia", "3"},
          {"A01_WyborPartiiNaDokRozchodowym", "5"},
          {"A02_Nazwa", "Stary"},
          {"A02_ReczneRozliczanie", "1"},
          {"A02_UnikalnyNrPartii", "abc"},
          {"A02_WyborPartiiNaParagonieDF", "2"},
          {"A04_Nazwa", "Za luką"}});
  auto L = WczytajProfilePrtMag(M.get());
  ASSERT_EQ(L->size(), 3u);
  const THLVProfilPrtMag &P0 = *(*L)[0], &P1 = *(*L)[1], &P2 = *(*L)[2];
  EXPECT_EQ(P0.Nazwa, "Główny");
  EXPECT_TRUE(P0.PartieWOkresieOtwartym);
  EXPECT_EQ(P0.DodOpisPartii2, "Kolor");
  // Profile 1's stored 7 and 5 both read back as 1, and its DostawaAutoNowaPartia key turns on
  // PartieWOkresieOtwartym.
  EXPECT_EQ(P1.UnikalnyNrPartii, 1);
  EXPECT_TRUE(P1.PartieWOkresieOtwartym);
  EXPECT_EQ(P1.WyborPartiiNaDokRozchodowym, 1);
  EXPECT_EQ(P1.WyborPartiiNaParagonieDF, 1);
  EXPECT_FALSE(P1.WyborPartiiNaKorekcieDostawy);
  // Profile 2's ReczneRozliczanie key turns on WyborPartiiNaKorekcieDostawy.
  EXPECT_TRUE(P2.WyborPartiiNaKorekcieDostawy);
  EXPECT_EQ(P2.WyborPartiiNaDokRozchodowym, 1);
  EXPECT_EQ(P2.WyborPartiiNaParagonieDF, 2);
  EXPECT_EQ(P2.UnikalnyNrPartii, 0);  // text where a number belongs reads 0
  EXPECT_FALSE(P2.PartieWOkresieOtwartym);
  // Indexes outside the list give profile 0; an empty list gets the default first.
  EXPECT_EQ(PobierzProfilPrtMag(*L, -1), (*L)[0].get());
  EXPECT_EQ(PobierzProfilPrtMag(*L, 150), (*L)[0].get());
  EXPECT_EQ(PobierzProfilPrtMag(*L, 2), (*L)[2].get());
  EXPECT_EQ(ProfilPrtMagWgIndeksu(*L, 3), nullptr);
  // An empty list gets the default profile added before it is returned.
  THLVProfilePrtMag Pusta;
  EXPECT_EQ(PobierzProfilPrtMag(Pusta, 4)->Nazwa, "Domyślny");
  EXPECT_EQ(Pusta.size(), 1u);
  // Releasing the list resets the pointer.
  ZwolnijProfilePrtMag(L);
  EXPECT_FALSE(L);
}

TEST_F(Profile, TheProductListGetsTheProfileNamesOnlyWhileLotsAreInUse) {
  HLVZarejestrujDokumenty();
  Zapisz({{"A00_Nazwa", "Główny"}, {"A01_Nazwa", "Drugi"}});
  // The names come in index order while the upgrade is registered; once it is removed the call
  // gives nullptr.
  auto N = HLVNazwyProfiliPrtMag(M.get());
  ASSERT_TRUE(N);
  EXPECT_EQ(N->Nazwy, (std::vector<std::string>{"Główny", "Drugi"}));
  B->UsunWykryteUpgrade();
  EXPECT_EQ(HLVNazwyProfiliPrtMag(M.get()), nullptr);
}

TEST_F(Profile, ParameterNamesAreTwoDigitIndexes) {
  TMConfig K;
  // With the create flag false, a missing parameter is not made. The name is trimmed and the index
  // written as two digits, giving A12_DodOpisPartii3.
  EXPECT_EQ(ParametrProfiluPrtMag(&K, 12, " DodOpisPartii3 ", false), nullptr);
  TMCfgParam* P = ParametrProfiluPrtMag(&K, 12, " DodOpisPartii3 ", true);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Name(), "A12_DodOpisPartii3");
  EXPECT_EQ(ParametrProfiluPrtMag(&K, 3, "Nazwa", true)->Name(), "A03_Nazwa");
  THLVProfilPrtMag Pr;
  Pr.Nazwa = "x";
  Pr.UnikalnyNrPartii = 2;
  Pr.PartieWOkresieOtwartym = true;
  // Resets the settings to their defaults but keeps the name.
  UstawDomyslnyProfilPrtMag(Pr);
  EXPECT_EQ(Pr.Nazwa, "x");
  EXPECT_EQ(Pr.UnikalnyNrPartii, 1);
  EXPECT_FALSE(Pr.PartieWOkresieOtwartym);
}

// ------------------------------------------------------------ settled days

TEST_F(Partie, LastSettledDayIsTheLatestWithANonZeroStatus) {
  // With no rows, or only status-0 rows, the result is 0.
  EXPECT_EQ(PobierzOstatniDzienRozliczony(Wy()), 0.0);
  W.Sql->Exec("insert into DzienRozl (Dzien, Status, Zmiana) values ('2026-03-09', 0, now())");
  EXPECT_EQ(PobierzOstatniDzienRozliczony(Wy()), 0.0);
  W.Sql->Exec("insert into DzienRozl (Dzien, Status, Zmiana) values ('2026-03-01', 1, now()), ('2026-03-05', 2, now())");
  // 2026-03-09 has status 0, so 2026-03-05 is the latest day counted.
  EXPECT_EQ(PobierzOstatniDzienRozliczony(Wy()), D5);
  // One query per call.
  ASSERT_EQ(Otwarte.size(), 3u);
  EXPECT_EQ(Otwarte[0], "select max(Dzien) as MaxDzienRozl\r\nfrom DzienRozl\r\nwhere Status <> 0\r\n");
}

TEST(ParyIlosci, HalvingSearchFindsPairsAndInsertionPoints) {
  // Pairs are ordered by the first key, then the second.
  std::vector<THLVIloscPary> L = {{5, 2, 1.5L}};
  int Poz = -1;
  EXPECT_TRUE(SzukajParyBinarnie(L, 5, 2, Poz, 0, 0, false));
  EXPECT_EQ(Poz, 0);
  // A miss reports where the pair would go: (5, 1) before index 0, (6, 0) after it at 1.
  EXPECT_FALSE(SzukajParyBinarnie(L, 5, 1, Poz, 0, 0, false));
  EXPECT_EQ(Poz, 0);
  EXPECT_FALSE(SzukajParyBinarnie(L, 6, 0, Poz, 0, 0, false));
  EXPECT_EQ(Poz, 1);
  // (5, 99) is reported found with the last argument true, though no entry has 99 as its second
  // key.
  EXPECT_TRUE(SzukajParyBinarnie(L, 5, 99, Poz, 0, 0, true));
  std::vector<THLVIloscPary> Pusta;
  // An empty range, 0 to -1, gives false and position 0.
  EXPECT_FALSE(SzukajParyBinarnie(Pusta, 1, 1, Poz, 0, -1, false));
  EXPECT_EQ(Poz, 0);
  THLVTabelaIlosciPar T{{{1, 1, 1}, {1, 4, 2}, {2, 1, 3}, {3, 7, 4}, {3, 9, 5}}};
  for (const auto& E : T.Lista) EXPECT_EQ(PobierzIloscDlaPary(&T, E.Klucz1, E.Klucz2), E.Ilosc);
  EXPECT_EQ(PobierzIloscDlaPary(&T, 3, 8), 0.0L);
  EXPECT_EQ(PobierzIloscDlaPary(nullptr, 1, 1), 0.0L);
  EXPECT_EQ(ZnajdzPare(T.Lista, 2, 2), nullptr);
  // (3, 8) falls between (3, 7) at index 3 and (3, 9) at index 4, so the insertion point is 4.
  EXPECT_FALSE(SzukajParyBinarnie(T.Lista, 3, 8, Poz, 0, 4, false));
  EXPECT_EQ(Poz, 4);
}

// ------------------------------------------------------- line lot breakdowns

std::string Rozbicia(const THLVRozbiciaPozycji& L) {
  // Renders each entry's quantity with up to four decimals, comma-separated, e.g. 4,4,2.
  std::string S;
  for (const auto& W : L) S += (S.empty() ? "" : ",") + TxfTools(W->IloscPrt).ToDBField(0, 4);
  return S;
}

TEST(RozbiciaPozycji, TrimmedToTheLinesQuantityByClass) {
  struct {
    const char* Nazwa;
    std::vector<long double> Wpisy;
    long double Ilosc;
    bool Uzupelnij;
    uint8_t Klasa;
    const char* Wynik;
    const char* Reszta;
  } Przypadki[] = {
      {"4,4,4 on +10", {4, 4, 4}, 10, true, 10, "4,4,2", "0"},
      {"4,4 on +10, class 3 tops up the last", {4, 4}, 10, true, 3, "4,6", "0"},
      {"4,4 on +10, class 4 tops up the last", {4, 4}, 10, true, 4, "4,6", "0"},
      {"4,4 on +10, class 10 never tops up", {4, 4}, 10, true, 10, "4,4", "2"},
      {"4,4 on +10, class 3 without topping up", {4, 4}, 10, false, 3, "4,4", "2"},
      {"3,7,5 on +10", {3, 7, 5}, 10, true, 10, "3,7", "0"},
      {"-2,1,-4 on -5", {-2, 1, -4}, -5, true, 10, "-2,-3", "0"},
      {"-2 on -5 is never topped up", {-2}, -5, true, 3, "-2", "-3"},
      {"a line of 0 loses every entry", {4, -3}, 0, true, 3, "", "0"},
      {"a line below 3 places counts as 0", {4}, 0.0004L, true, 10, "", "0.0004"},
      {"class 1 leaves everything", {0, -3, 8}, 1, true, 1, "0,-3,8", "1"},
      {"class 2 leaves everything", {0, -3, 8}, 1, true, 2, "0,-3,8", "1"},
      {"an exact 0 goes, 0.0004 stays", {0, 0.0004L}, 10, false, 10, "0.0004", "10"},
      {"a rest below 3 places is no rest", {9.9996L}, 10, true, 3, "9.9996", "0"},
  };
  for (const auto& P : Przypadki) {
    THLVRozbiciaPozycji L;
    for (long double Q : P.Wpisy) PobierzRozbiciePozycji(L, DodajRozbiciePozycji(L, nullptr, 1, 1))->IloscPrt = Q;
    // Ilosc is passed by reference and comes back as the rest not covered by the kept entries.
    long double Ilosc = P.Ilosc;
    // Entries are kept in order until the line's quantity is used up, and the last one kept is cut
    // down; zero entries and entries of the opposite sign are dropped. For example, 4,4,4 on 10
    // keeps 4 and 4, cuts the third to 2 and leaves 0. With topping up, classes 3 and 4 add a
    // positive rest to the last entry; classes 1 and 2 change nothing.
    DopasujRozbiciaDoIlosci(L, Ilosc, P.Uzupelnij, P.Klasa);
    EXPECT_EQ(Rozbicia(L), P.Wynik) << P.Nazwa;
    EXPECT_EQ(TxfTools(Ilosc).ToDBField(0, 4), P.Reszta) << P.Nazwa;
  }
}

TEST(RozbiciaPozycji, ListOperations) {
  THLVRozbiciaPozycji L;
  // Each add returns the new entry's index.
  EXPECT_EQ(DodajRozbiciePozycji(L, nullptr, 1, 1), 0);
  DodajRozbiciePozycji(L, nullptr, 1, 2);
  // A replica entry takes shop 5, shop product 8 and PMId -1; own entries carry SklepId -1.
  EXPECT_EQ(DodajRozbicieRepliki(L, nullptr, 5, 8, -1), 2);
  EXPECT_EQ(DodajRozbiciePozycji(L, nullptr, 1, 3), 3);
  EXPECT_EQ(PobierzRozbiciePozycji(L, 2)->SklepId, 5);
  EXPECT_EQ(PobierzRozbiciePozycji(L, 0)->SklepId, -1);
  EXPECT_EQ(PobierzRozbiciePozycji(L, -1), nullptr);
  EXPECT_EQ(PobierzRozbiciePozycji(L, 4), nullptr);
  // Removing index 4 from a four-entry list does nothing.
  UsunRozbiciePozycji(L, 4);
  EXPECT_EQ(L.size(), 4u);
  UsunRozbiciePozycji(L, 1);
  // After index 1 is removed, the replica entry moves up to it.
  EXPECT_EQ(PobierzRozbiciePozycji(L, 1)->PMId, -1);
  THLVDaneNowejPrtMag& N = PobierzRozbiciePozycji(L, 1)->NowaPartia;
  // A new lot's text list is made only when asked for with true.
  EXPECT_EQ(N.PobierzSzczegoly(false), nullptr);
  UstawSzczegolWLiscie(*N.PobierzSzczegoly(true), 101, "opis");
  EXPECT_EQ(N.PobierzSzczegoly(false)->size(), 1u);
  WyczyscRozbiciaPozycji(L);
  EXPECT_TRUE(L.empty());
}

TEST_F(Partie, ABreakdownEntryReadsItsLotOnce) {
  ASSERT_EQ(Dostawa(1, 1), 1);
  THLVRozbiciaPozycji L;
  DodajRozbiciePozycji(L, Wy(), 1, 1);
  DodajRozbiciePozycji(L, Wy(), 1, 9);
  Wyczysc();
  // The first call loads the lot with one query; later calls return the same object without
  // querying.
  THLVPrtMag* P = L[0]->PobierzPrtMag();
  EXPECT_TRUE(P->Wczytana);
  EXPECT_EQ(L[0]->PobierzPrtMag(), P);
  EXPECT_EQ(Otwarte.size(), 1u);
  // A lot that does not exist raises 2048 and stays attached, not loaded.
  EXPECT_EQ(KodBledu([&] { L[1]->PobierzPrtMag(); }), 2048);
  EXPECT_FALSE(L[1]->PobierzPrtMag()->Wczytana);
  EXPECT_EQ(Otwarte.size(), 2u);
  // Releasing the lot makes the next call read it again, adding a third query.
  L[0]->ZwolnijPrtMag();
  EXPECT_TRUE(L[0]->PobierzPrtMag()->Wczytana);
  EXPECT_EQ(Otwarte.size(), 3u);
}

}  // namespace
