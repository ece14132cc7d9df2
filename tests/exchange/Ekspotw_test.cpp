/*
 * Tests the exporter's order confirmations against a seeded back-office database: the fixture
 * helpers insert Dok, PozDok and TekstDok rows, WczytajPotwierdzenia selects the orders into a
 * MapaPotwierdzen and hands them to the recording formatter, and ZapiszWyslaneStatusy writes each
 * read status into Opcja3. A cycle is a read followed by a write; once the write has run, an order
 * whose Opcja1 equals its Opcja3 is not selected again. NowyCykl, S.Wyczysc and Log.clear reset
 * the recorded output so that each check sees only the calls made after the reset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/core/Qeltools.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/exchange/EksporterTestUtil.h"

namespace {

using Teksty = std::vector<std::string>;

// The fixture sets up the exporter on a fresh database for each test; the helpers below build rows
// through the same connection the exporter reads.
struct Potwierdzenia : ::testing::Test, hlvtest::EksporterNaBazie {
  // With setting 2 the selection gets no status clause, so the query equals ZapytanieWzorcowe
  // exactly; setting 1 narrows it, as the second test shows.
  Potwierdzenia() { K.RodzWysPotw = 2; }

  // An order (or, with typ other than 49, any document) and its lines
  // "towId:ilosc:wZgrzewce"; its id.
  int Dokument(int typ, int status, int wyslany, int zeSklepu, const std::vector<const char*>& pozycje) {
    // The arguments go, in order, into TypDok, Opcja1 (status), Opcja3 (sent status) and Opcja2
    // (from the shop); every other column is fixed, so the date checks below can rely on those
    // values.
    const int Id =
        std::stoi(S.W.Scalar("insert into Dok (TypDok, Opcja1, Opcja3, Opcja2, NrDok, "
                             "Data, DataDod, DataPom, UzId, Zmiana) values (" +
                             std::to_string(typ) + ", " + std::to_string(status) + ", " + std::to_string(wyslany) +
                             ", " + std::to_string(zeSklepu) +
                             ", 'ZS/1', '2024-05-07 10:00:00', '2024-05-10', null, 1, "
                             "'2024-05-08 12:30:00') returning DokId"));
    // Lines are numbered 1, 2, … in the order they are given.
    int Kolejnosc = 0;
    for (const char* P : pozycje) {
      std::string T = P;
      // The line is split at the first and the last colon: for "102:12:6", a = 3 and b = 6, which
      // gives "102", substr(4, 2) = "12" and "6". The parts go into the SQL unquoted, so each one
      // must be numeric text.
      const size_t a = T.find(':'), b = T.rfind(':');
      S.W.Sql->Exec(
          "insert into PozDok (DokId, Kolejnosc, TowId, IloscPlus, "
          "IleWZgrzewce) values (" +
          std::to_string(Id) + ", " + std::to_string(++Kolejnosc) + ", " + T.substr(0, a) + ", " +
          T.substr(a + 1, b - a - 1) + ", " + T.substr(b + 1) + ")");
    }
    return Id;
  }
  // Attaches a text of the given meaning to a document; the text is wrapped in single quotes, so
  // it must not contain one.
  void Tekst(int dokId, int znaczenie, const std::string& tekst) {
    S.W.Sql->Exec("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + std::to_string(dokId) + ", " +
                  std::to_string(znaczenie) + ", '" + tekst + "')");
  }
  // An order of status 5 realised by a document of the given lines.
  int Zrealizowane(const std::vector<const char*>& zamowione, const std::vector<const char*>& wydane) {
    // Sent status 3 differs from status 5, so the order is selected.
    const int Z = Dokument(49, 5, 3, 1, zamowione);
    // The realising document is type 2, so the selection never picks it itself; its id, stored as
    // text under meaning 29, is what the query reads as DokIdRealizujacy.
    Tekst(Z, 29, std::to_string(Dokument(2, 0, 0, 0, wydane)));
    return Z;
  }
  // Renders the sent lines as "TowId:Ilosc:IloscZbiorczych;" so that a whole confirmation can be
  // compared as one string.
  static std::string Pozycje(const DanePotwierdzenia& p) {
    std::string s;
    for (const auto& l : p.Pozycje)
      s += std::to_string(l.TowId) + ":" + hlvtest::Liczba(l.Ilosc) + ":" + hlvtest::Liczba(l.IloscZbiorczych) + ";";
    return s;
  }
};

// Only orders (type 49) from the shop (Opcja2 = 1) whose status differs from the status last sent
// are selected.
const char* const ZapytanieWzorcowe =
    "/*Wczytanie dokumentow zamowien celem wyslania potwierdzen*/ \r\n"
    "SELECT D.DokId, D.Opcja1, D.Opcja3, D.NrDok, D.Data, D.DataDod, "
    "D.DataPom, D.UzId, D.Zmiana "
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 28 ) "
    "as DotyczyDok"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 17 ) "
    "as Komentarz"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 71 ) "
    "as Tekst1"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 72 ) "
    "as Tekst2"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 73 ) "
    "as Tekst3"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 74 ) "
    "as Tekst4"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 75 ) "
    "as Tekst5"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 76 ) "
    "as Tekst6"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 77 ) "
    "as Tekst7"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 78 ) "
    "as Tekst8"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 79 ) "
    "as Tekst9"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 80 ) "
    "as Tekst10"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 16 ) "
    "as DokIdObcy"
    ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = 29 ) "
    "as DokIdRealizujacy"
    " FROM Dok D  WHERE D.TypDok = 49 AND D.Opcja1 <> D.Opcja3 AND D.Opcja2 = "
    "1";

// The selection runs on the server as it is written, the subselects of the
// texts and the leading comment included.
TEST_F(Potwierdzenia, SelectionRunsAsWrittenAndTakesOnlyShopOrdersWhoseStatusChanged) {
  // The query text is checked before any row exists, so this holds even when nothing matches.
  EXPECT_EQ(E->ZapytaniePotwierdzen(), ZapytanieWzorcowe);
  // Status 0 against a sent -1 differ, so this order is picked.
  const int Nowe = Dokument(49, 0, -1, 1, {"101:2:0", "102:12:6"});
  for (int Z = 71; Z <= 80; ++Z) Tekst(Nowe, Z, "t" + std::to_string(Z));
  Tekst(Nowe, 16, "007");
  Tekst(Nowe, 17, "Prosz\xEA szybko");
  Tekst(Nowe, 28, "FV 12/2024");
  // Status and sent status are both 2, so it is skipped.
  Dokument(49, 2, 2, 1, {"101:1:0"});  // already confirmed
  Dokument(49, 2, 1, 0, {"101:1:0"});  // not from the shop
  Dokument(2, 2, 1, 1, {"101:1:0"});   // not an order

  MapaPotwierdzen M;
  ASSERT_TRUE(E->WczytajPotwierdzenia(M));
  // S.Otwarte records the opened queries; the first one must be the exact text.
  EXPECT_EQ(S.Otwarte.front(), ZapytanieWzorcowe);
  ASSERT_EQ(M.size(), 1u);
  const DanePotwierdzenia& P = M.at(Nowe);
  EXPECT_EQ(P.DokId, Nowe);
  EXPECT_EQ(P.IdZamowienia, "007");
  EXPECT_EQ(P.Status, 0);
  EXPECT_EQ(P.StatusWyslany, -1);
  EXPECT_EQ(P.UzId, 1);
  // There is no meaning-29 text, so the realising id reads as -1.
  EXPECT_EQ(P.DokIdRealizujacy, -1);
  EXPECT_EQ(P.TekstStatusu, "oczekuje");
  EXPECT_EQ(P.NrDok, "ZS/1");
  // With no realising id, the realising document's text is the meaning-28 text, the same one
  // DotyczyDok carries.
  EXPECT_EQ(P.DokRealizujacy, "FV 12/2024");
  EXPECT_EQ(P.DotyczyDok, "FV 12/2024");
  EXPECT_EQ(P.Komentarz, "Prosz\xEA szybko");
  EXPECT_EQ(P.Teksty[0], "t71");
  EXPECT_EQ(P.Teksty[9], "t80");
  EXPECT_EQ(P.Data, EncodeDateTime(2024, 5, 7, 10, 0, 0, 0));
  EXPECT_EQ(P.DataZadana, EncodeDate(2024, 5, 10));
  // A null DataPom reads as 0.
  EXPECT_EQ(P.DataRealizacji, 0);  // null
  EXPECT_EQ(P.Zmiana, EncodeDateTime(2024, 5, 8, 12, 30, 0, 0));
  EXPECT_TRUE(P.Zgodnosc);
  // Its own lines; packages only where the package size is known.
  EXPECT_EQ(Pozycje(P), "101:2:0;102:12:2;");
  // One formatter call carries the one selected confirmation.
  EXPECT_EQ(F->Wywolania, Teksty{"DodajPotwierdzenia"});
  EXPECT_EQ(F->Potwierdzenia.size(), 1u);
  // The read logs exactly these two lines, in this order.
  EXPECT_EQ(Log, (Teksty{"Sprawdzanie potwierdze\xF1 zam\xF3wie\xF1",
                         "Znaleziono 1 potwierdze\xF1 do wys\xB3"
                         "ania. Rozpoczynam ich zapis."}));
}

TEST_F(Potwierdzenia, OnlyWaitingAndRealisedStatusesWithTheNarrowSetting) {
  // The narrowing must be set before the query is built, since the text is compared right after.
  K.RodzWysPotw = 1;
  EXPECT_EQ(E->ZapytaniePotwierdzen(), std::string(ZapytanieWzorcowe) + " AND D.Opcja1 in (0, 5, 4)");
  // Status 2 differs from the sent 0, but it falls outside (0, 5, 4).
  const int Potwierdzone = Dokument(49, 2, 0, 1, {"101:1:0"});
  const int Czesciowo = Dokument(49, 4, 0, 1, {"101:1:0"});
  MapaPotwierdzen M;
  ASSERT_TRUE(E->WczytajPotwierdzenia(M));
  EXPECT_EQ(M.count(Potwierdzone), 0u);
  ASSERT_EQ(M.count(Czesciowo), 1u);
  EXPECT_EQ(M.at(Czesciowo).TekstStatusu,
            "cz\xEA\x9C"
            "ciowo zrealizowane");

  // Potwierdzone was never selected, so its Opcja3 stays 0, while Czesciowo's becomes 4.
  E->ZapiszWyslaneStatusy(M);
  EXPECT_EQ(S.W.Scalar("select Opcja3 from Dok where DokId = " + std::to_string(Potwierdzone)), "0");

  // Reaching 5 later, it is confirmed with 5.
  S.W.Sql->Exec("update Dok set Opcja1 = 5 where DokId = " + std::to_string(Potwierdzone));
  // M still holds Czesciowo from the first read, so a size of one shows that the read does not
  // keep earlier entries.
  ASSERT_TRUE(E->WczytajPotwierdzenia(M));
  ASSERT_EQ(M.size(), 1u);
  EXPECT_EQ(M.begin()->second.Status, 5);
}

// Conformity: every ordered product realised in the same total quantity,
// to less than 0.001; the realising document's lines are sent.
TEST_F(Potwierdzenia, RealisedOrdersCarryTheRealisingLinesAndTheirConformity) {
  // Each case sets up an order of the given lines, realised by a document of the given lines, and
  // lists the expected conformity and sent lines.
  struct Przypadek {
    const char* Opis;
    std::vector<const char*> Zamowione, Wydane;
    bool Zgodnosc;
    const char* Linie;
  };
  // The tolerance is strict: 1.0009 against 1 is 0.0009 apart and conforms, while 1.001 against 1
  // is exactly 0.001 apart and does not; 2.001 checks the same boundary at a larger size.
  const Przypadek Przypadki[] = {
      {"every product, same quantities, more products",
       {"101:1:0", "102:2:0"},
       {"101:1:0", "102:2:0", "103:5:0"},
       true,
       "101:1:0;102:2:0;103:5:0;"},
      {"two lines of one product against one", {"101:1:0", "101:2:0"}, {"101:3:0"}, true, "101:3:0;"},
      {"0.0004 apart", {"101:1.0004:0"}, {"101:1:0"}, true, "101:1:0;"},
      {"0.0009 apart", {"101:1.0009:0"}, {"101:1:0"}, true, "101:1:0;"},
      {"0.001 apart: not less than the tolerance", {"101:1.001:0"}, {"101:1:0"}, false, "101:1:0;"},
      {"0.001 apart at another size", {"101:2.001:0"}, {"101:2:0"}, false, "101:2:0;"},
      {"0.002 apart", {"101:1.002:0"}, {"101:1:0"}, false, "101:1:0;"},
      {"a product not realised", {"101:1:0", "104:1:0"}, {"101:1:0"}, false, "101:1:0;"},
      {"packages of the realising lines", {"102:12:6"}, {"102:12:6"}, true, "102:12:2;"},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Opis);
    // Emptying the tables between cases leaves a single order to select.
    S.W.Sql->Exec("delete from Dok; delete from PozDok; delete from TekstDok");
    const int Z = Zrealizowane(P.Zamowione, P.Wydane);
    MapaPotwierdzen M;
    ASSERT_TRUE(E->WczytajPotwierdzenia(M));
    ASSERT_EQ(M.size(), 1u);
    EXPECT_EQ(M.at(Z).Zgodnosc, P.Zgodnosc);
    EXPECT_EQ(Pozycje(M.at(Z)), P.Linie);
  }
}

TEST_F(Potwierdzenia, WithoutARealisingDocumentOrInAnotherStatusNoLinesAreSent) {
  // Status 4 with no realising document.
  const int Bez = Dokument(49, 4, 3, 1, {"101:1:0"});
  // Status 3 with a realising document that still sends no lines.
  const int WRealizacji = Dokument(49, 3, 2, 1, {"101:1:0"});
  Tekst(WRealizacji, 29, std::to_string(Dokument(2, 0, 0, 0, {"101:1:0"})));
  // One unreadable realising id is logged and read as none; the others go.
  const int Zepsute = Dokument(49, 5, 3, 1, {"101:1:0"});
  Tekst(Zepsute, 29, "FV/7");
  const int Dobre = Zrealizowane({"101:1:0"}, {"101:1:0"});
  MapaPotwierdzen M;
  ASSERT_TRUE(E->WczytajPotwierdzenia(M));
  // All four orders are selected; the type-2 realising documents are not.
  ASSERT_EQ(M.size(), 4u);
  for (int Id : {Bez, WRealizacji, Zepsute}) {
    SCOPED_TRACE(Id);
    EXPECT_TRUE(M.at(Id).Pozycje.empty());
    // Conformity stays true when no lines are compared.
    EXPECT_TRUE(M.at(Id).Zgodnosc);
  }
  EXPECT_EQ(M.at(Zepsute).DokIdRealizujacy, -1);
  EXPECT_EQ(Pozycje(M.at(Dobre)), "101:1:0;");
  EXPECT_NE(std::find(Log.begin(), Log.end(),
                      "UWAGA: zam\xF3wienie o id " + std::to_string(Zepsute) +
                          " ma nieprawid\xB3owy identyfikator dokumentu realizuj\xB9"
                          "cego: \"FV/7\""),
            Log.end());
}

TEST_F(Potwierdzenia, SentStatusesAreStoredOneStatementAnOrder) {
  // A is selected (0 against -1), and so is B (5 against 3).
  const int A = Dokument(49, 0, -1, 1, {"101:1:0"});
  const int B = Dokument(49, 5, 3, 1, {"101:1:0"});
  MapaPotwierdzen M;
  ASSERT_TRUE(E->WczytajPotwierdzenia(M));
  // A status changed after the selection is confirmed by the next cycle.
  S.W.Sql->Exec("update Dok set Opcja1 = 1 where DokId = " + std::to_string(A));
  // The log and the statement record are cleared so that only the write's output is checked.
  Log.clear();
  S.Wyczysc();
  E->ZapiszWyslaneStatusy(M);
  EXPECT_EQ(Log, Teksty{"Zapisuj\xEA wys\xB3"
                        "ane statusy potwierdze\xF1 zam\xF3wie\xF1"});
  // The write runs one update per order, A before B.
  EXPECT_EQ(S.Wykonane, (Teksty{"Update Dok SET Opcja3 = 0 WHERE DokId = " + std::to_string(A),
                                "Update Dok SET Opcja3 = 5 WHERE DokId = " + std::to_string(B)}));
  EXPECT_EQ(S.W.Scalar("select Opcja3 from Dok where DokId = " + std::to_string(A)), "0");
  EXPECT_EQ(S.W.Scalar("select Opcja3 from Dok where DokId = " + std::to_string(B)), "5");
  // B now matches its sent status; only A is selected again.
  ASSERT_TRUE(E->WczytajPotwierdzenia(M));
  ASSERT_EQ(M.size(), 1u);
  EXPECT_EQ(M.begin()->first, A);

  // Nothing selected: one line, no call, no statement.
  E->ZapiszWyslaneStatusy(M);
  // The write just above stored A's status 1, so nothing differs any more; the fresh cycle
  // isolates this empty read.
  NowyCykl();
  // A read that selects nothing returns false and makes no formatter call.
  EXPECT_FALSE(E->WczytajPotwierdzenia(M));
  EXPECT_TRUE(M.empty());
  EXPECT_TRUE(F->Wywolania.empty());
  EXPECT_EQ(Log, Teksty{"Sprawdzanie potwierdze\xF1 zam\xF3wie\xF1"});
  E->ZapiszWyslaneStatusy(M);
  // An empty map makes the write run no statement.
  EXPECT_TRUE(S.Wykonane.empty());
}

TEST_F(Potwierdzenia, ErrorsOfTheSelectionAndOfTheLinesAreLoggedAndPassedOn) {
  const int Z = Dokument(49, 0, -1, 1, {"101:1:0"});
  // Renaming the package column leaves the order selection working but breaks the reading of its
  // lines.
  S.W.Sql->Exec("alter table PozDok rename column IleWZgrzewce to Opakowanie");
  MapaPotwierdzen M;
  EXPECT_THROW(E->WczytajPotwierdzenia(M), std::exception);
  // The read logs its first line, the lines error naming the document, and the outer error, in
  // that order, and then rethrows.
  ASSERT_EQ(Log.size(), 3u);
  EXPECT_THAT(Log[1], ::testing::StartsWith("B\xB3\xB9"
                                            "d podczas wyci\xB9gania pozycji dokumentu o id " +
                                            std::to_string(Z) + " : "));
  EXPECT_THAT(Log[2], ::testing::StartsWith("B\xB3\xB9"
                                            "d podczas wyci\xB9gania i zapisywania zam\xF3wie\xF1: "));
  // Nothing reaches the formatter when a read fails.
  EXPECT_TRUE(F->Wywolania.empty());

  // The selection itself reads TekstDok.Tekst, so it fails now, before any lines are read.
  S.W.Sql->Exec("alter table TekstDok rename column Tekst to Tresc");
  Log.clear();
  EXPECT_THROW(E->WczytajPotwierdzenia(M), std::exception);
  // With no lines read, only the outer error follows the first line.
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_THAT(Log[1], ::testing::StartsWith("B\xB3\xB9"
                                            "d podczas wyci\xB9gania i zapisywania zam\xF3wie\xF1: "));
}

}  // namespace
