/*
 * Tests the till job functions against a live database. They cover reading and writing the
 * ten-field job header, numbering jobs on the server, listing jobs by mode, cancelling them with
 * transactions opened and closed, reading a job's messages, and posting operations to tills behind
 * a prompt. The Zlecenia fixture writes header rows straight into KasPar, so each test sets up its
 * state without going through the code under test. Zlecanie builds on it with three jobs already
 * waiting on till 2, and clears the scripted message boxes.
 */
#include "backoffice/devices/Uhlvzsk.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "backoffice/db/Uhlvdb.h"
#include "library/data/Qelodbc.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/devices/UrzadzeniaOknaTestUtil.h"
#include "library/core/Qeltools.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using namespace hlvtest;

using hlvtest::KodBledu;

namespace {

TEST(NaglowekZlecenia, ReadsAndWritesTheTenFields) {
  // An empty header gives the defaults: Status 6, Typ 0, Numer -1 and Licznik 0.
  THLVNaglowekZleceniaKolv N = RozbierzNaglowekZleceniaKolv("");
  EXPECT_EQ(N.Status, 6);
  EXPECT_EQ(N.Typ, 0);
  EXPECT_EQ(N.Numer, -1);
  EXPECT_EQ(N.Licznik, 0);
  // The lowercase letters still parse, 'w' as status 1 and 'e' as type 1. Field 4 "1" sets Alarm,
  // and the negative last field "-3" reads back as a counter of 0.
  N = RozbierzNaglowekZleceniaKolv("w;e;;1;20240305120000000;7;x;0;;-3");
  EXPECT_EQ(N.Status, 1);
  EXPECT_EQ(N.Typ, 1);
  EXPECT_TRUE(N.Alarm);
  EXPECT_EQ(N.KodOperacji, 7);
  EXPECT_EQ(N.Licznik, 0);
  EXPECT_EQ(TdtTools(N.OstZmiana).ToString(fmtDateTimeCompressed), "20240305120000000");
  // Letters it does not know, and a date it cannot parse, leave the status at the default 6.
  EXPECT_EQ(RozbierzNaglowekZleceniaKolv("Q;Z;abc;x;zla data").Status, 6);
  // Status 9 and type 12 are written as "W;T". Numer -1 writes an empty field and date 0 writes
  // the TDateTime epoch. The semicolons inside both texts are dropped so that the field count
  // stays at ten.
  EXPECT_EQ(ZlozNaglowekZleceniaKolv(9, 12, -1, false, 0, 5, "Raport; dobowy", true, "ok;", 2),
            "W;T;;0;18991230000000000;5;Raport dobowy;1;ok;2");
  // The text is 70 characters long. Cutting it to 64 keeps the 62 'a's and the two spaces, and
  // trimming the trailing spaces then leaves just the 62 'a's.
  const std::string D70 = std::string(62, 'a') + "  " + std::string(6, 'b');
  EXPECT_EQ(OczyscTekstZlecenia64(D70), std::string(62, 'a'));
  // Only the '|' is removed; the quote and the parentheses survive.
  EXPECT_EQ(OczyscTekstZlecenia128("a\"b(c)|d"), "a\"b(c)d");
}

struct Zlecenia : ::testing::Test, hlvtest::UrzadzeniaNaBazie {
  // Writes the raw header text under the name "_Z" + nr for the given till, skipping the saving
  // code, so a test can plant malformed or odd headers.
  void Naglowek(int kasa, const std::string& nr, const std::string& wartosc) {
    W.Sql->Exec("insert into KasPar (KasaId, ParNazwa, ParWartosc) values (" + std::to_string(kasa) + ", '_Z" + nr +
                "', '" + wartosc + "')");
  }
};

TEST_F(Zlecenia, NumberingOnTheServerContinuesTheTillsSequence) {
  // The server's time stands still within one transaction once it writes.
  B->StartTransakcji();
  // This write pins the server's clock, so the second Zapisz below gets the same 17-character time
  // prefix T as the first.
  B->ExecSQL("create temporary table ZapisTrwa (x integer)");
  THLVZlecenieKolv Z(1, "Test", 0, 0);
  Z.Zapisz(B, 1, nullptr);
  // A job number is a 17-digit time plus a 7-digit sequence. The first job of an empty table gets
  // sequence 0000000.
  ASSERT_EQ(Z.ZlecId.size(), 24u);
  EXPECT_EQ(Z.ZlecId.substr(17), "0000000");
  const std::string T = Z.ZlecId.substr(0, 17);
  W.Sql->Exec("delete from KasPar");
  // Till 1 holds suffix 0000004, till 2 holds 0000009, and one suffix is not numeric. The expected
  // 0000005 shows that the sequence continues from this till's highest numeric suffix only.
  B->ExecSQL("insert into KasPar (KasaId, ParNazwa, ParWartosc) values (1, '_Z" + T + "0000004', 'W;T'), (2, '_Z" +
             T + "0000009', 'W;T'), (1, '_Z" + T + "000000x', 'W;T')");
  THLVZlecenieKolv N(1, "Test", 0, 3);
  N.Zapisz(B, 1, nullptr);
  EXPECT_EQ(N.ZlecId, T + "0000005");
  B->KoniecTransakcji();
  // Once the transaction has ended, saving the same job again fails with code 2027. A job with an
  // empty name for till 2 fails with 2028.
  EXPECT_EQ(KodBledu([&] { N.Zapisz(B, 1, nullptr); }), 2027);
  THLVZlecenieKolv Nowe(1, "", 0, 0);
  EXPECT_EQ(KodBledu([&] { Nowe.Zapisz(B, 2, nullptr); }), 2028);

  // The list of waiting jobs of operation 3, and their cancellation.
  THLVListaZlecenKolv L(B);
  L.KasaId = 1;
  L.Tryb = 7;
  L.Operacje = {3};
  L.Wczytaj();
  ASSERT_EQ(L.Ilosc(), 1);
  EXPECT_EQ(L.ZlecId(0), N.ZlecId);
  // An index past the end gives an empty number instead of throwing.
  EXPECT_EQ(L.ZlecId(1), "");
  // The cancel commits its own transaction. The job stays in KasPar with status 7 and keeps its
  // type 3.
  EXPECT_TRUE(L.UniewaznijWszystkie());
  EXPECT_FALSE(B->GetCzyWTransakcji());
  THLVZlecenieKolv C(1, "", 0, 0);
  ASSERT_TRUE(C.Wczytaj(B, N.ZlecId, nullptr, false));
  EXPECT_EQ(C.Status, 7);
  EXPECT_EQ(C.Typ, 3);
  L.Wczytaj();
  EXPECT_EQ(L.Ilosc(), 0);
  // With nothing left to list, UniewaznijWszystkie reports false.
  EXPECT_FALSE(L.UniewaznijWszystkie());
}

TEST_F(Zlecenia, CancellingFromTheTillServerCountsAndAFailureClosesTheTransaction) {
  const std::string Nr = "202403051200000000000001";
  Naglowek(5, Nr, "A;E;;0;20240305120000000;0;x;0;;0");
  Naglowek(5, "202403051200000000000002", "F;E;;0;20240305120000000;0;x;0;;0");
  unsigned char Typ = 0;
  // The job whose header starts with "F" cannot be cancelled.
  EXPECT_FALSE(UniewaznijZlecenieKolv(B, 5, "202403051200000000000002", Typ));
  hlvtest::StanBazy(B).TypAplikacji() = 7;
  // With application type 7 the cancel succeeds, reports type 1 through Typ, and raises the job's
  // counter from 0 to 2.
  EXPECT_TRUE(UniewaznijZlecenieKolv(B, 5, Nr, Typ));
  EXPECT_EQ(Typ, 1);
  THLVZlecenieKolv C(5, "", 0, 0);
  C.Wczytaj(B, Nr, nullptr, false);
  EXPECT_EQ(C.Licznik, 2);

  // A cancellation that fails on its first row leaves no transaction open.
  Naglowek(6, Nr, "W;E");
  THLVListaZlecenKolv L(B);
  L.KasaId = 6;
  L.Wczytaj();
  ASSERT_EQ(L.Ilosc(), 1);
  // This constraint rejects any till 6 row rewritten to begin with "I;", so the cancel fails on
  // its very first update.
  W.Sql->Exec("alter table KasPar add constraint KasParTest check (KasaId <> 6 or ParWartosc not like 'I;%')");
  EXPECT_ANY_THROW(L.UniewaznijWszystkie());
  EXPECT_FALSE(B->GetCzyWTransakcji());
  // A new transaction can start, which proves the failed cancel did not leave one open.
  EXPECT_NO_THROW(B->StartTransakcji());
  B->WycofTransakcji();
}

TEST_F(Zlecenia, MessagesAreReadByTheirKindMarker) {
  const std::string Nr = "202403051200000000000001";
  Naglowek(1, Nr, "F;E");
  // Adjacent string literals join the row name "_K<job>_<n>" and its value. The first character of
  // each value is the kind marker.
  for (const char* K : {"_K" "202403051200000000000001_1', 'Ebrak papieru", "_K" "202403051200000000000001_2', 'wuwaga",
                        "_K" "202403051200000000000001_3', 'xgotowe"})
    W.Sql->Exec(std::string("insert into KasPar (KasaId, ParNazwa, ParWartosc) values (1, '") + K + "')");
  THLVZlecenieKolv Z(1, "", 0, 0);
  int Wynik = -1;
  ASSERT_TRUE(Z.Wczytaj(B, Nr, &Wynik, true));
  EXPECT_EQ(Wynik, 0);
  ASSERT_EQ(Z.Komunikaty.size(), 3u);
  // Marker 'E' reads as kind 2, 'w' as 1 and 'x' as 0. The marker is stripped from Tekst.
  EXPECT_EQ(Z.Komunikaty[0].Rodzaj, 2);
  EXPECT_EQ(Z.Komunikaty[0].Tekst, "brak papieru");
  EXPECT_EQ(Z.Komunikaty[1].Rodzaj, 1);
  EXPECT_EQ(Z.Komunikaty[2].Rodzaj, 0);
  EXPECT_EQ(Z.Komunikaty[2].Tekst, "gotowe");
}

TEST_F(Zlecenia, ListModesKeepTheirJobs) {
  const TDateTime T0 = TdtTools().FromString("20240305120000000", fmtDateTimeCompressed).Value();
  // TDateTime counts in days, so S is one second and T0 - Sekund * S is that many seconds before
  // T0. A negative Sekund, as in row 09, lies after T0.
  const double S = 1.0 / 86400;
  struct {
    const char* Nr;  // the last two digits
    unsigned char Status, Typ;
    double Sekund;  // last change before T0
    bool Alarm, NieUsuwac;
    const char* Uwagi;
    int Licznik;
  } Wiersze[] = {
      {"01", 1, 1, 61, false, false, "", 0},   {"02", 1, 1, 59, false, false, "", 0},
      {"03", 2, 3, 600, false, false, "", 1}, {"04", 2, 3, 599, false, false, "", 0},
      {"05", 3, 6, 0, false, false, "", 0},   {"06", 4, 1, 0, true, false, "", 0},
      {"07", 5, 1, 0, false, true, "", 0},    {"08", 6, 3, 0, false, false, "", 0},
      {"09", 7, 1, -5, false, false, "", 0},  {"10", 2, 1, 3700, false, false, "", 0},
      {"11", 3, 1, 0, false, false, "uwaga", 0},
  };
  for (auto& R : Wiersze)
    Naglowek(1, std::string("2024030512000000000000") + R.Nr,
             ZlozNaglowekZleceniaKolv(R.Status, R.Typ, -1, R.Alarm, T0 - R.Sekund * S, 0, "", R.NieUsuwac, R.Uwagi,
                                      R.Licznik));
  // The suffix is not all digits, so every mode below must skip this row.
  Naglowek(1, "20240305120000000000001x", "W;E");  // not a job number
  struct {
    unsigned char Tryb;
    std::set<int> Operacje;
    int MinutNaRozpoczecie;
    std::vector<std::string> Nr;
  } Przypadki[] = {
      {3, {}, 10, {"01", "03", "10"}},
      {3, {}, 90, {"01", "10"}},  // capped at 60 minutes
      {0, {}, 10, {"05", "06", "11"}},
      {1, {}, 10, {"06", "11"}},
      {2, {}, 10, {"05"}},
      {4, {}, 10, {"08", "09"}},
      {5, {1, 3}, 10, {"03", "10"}},
      {7, {1}, 10, {"01", "02", "10"}},
      {8, {1}, 10, {"01", "02", "06", "07", "09", "10", "11"}},
      {9, {1, 3}, 10, {"07", "08", "09"}},
      {10, {1, 3, 6}, 10, {"03", "06", "08", "11"}},
      {6, {}, 10, {"01", "02"}},
  };
  for (auto& P : Przypadki) {
    THLVListaZlecenKolv L(B);
    L.KasaId = 1;
    L.Tryb = P.Tryb;
    L.Operacje = P.Operacje;
    L.CzasOdniesienia = T0;
    L.MinutNaRozpoczecie = P.MinutNaRozpoczecie;
    L.Wczytaj();
    std::vector<std::string> Nr;
    // substr(22) keeps the last two digits of the 24-character number, which is how the cases name
    // their rows.
    for (int i = 0; i < L.Ilosc(); ++i) Nr.push_back(L.ZlecId(i).substr(22));
    EXPECT_EQ(Nr, P.Nr) << int(P.Tryb) << "/" << P.MinutNaRozpoczecie;
  }
  THLVListaZlecenKolv L(B);
  L.KasaId = 1;
  L.Tryb = 0;
  // Mode 0 normally lists 05, 06 and 11. Skipping 06, even when added twice, leaves 2.
  L.PominieteZlecenia()->Add("202403051200000000000006");
  L.PominieteZlecenia()->Add("202403051200000000000006");
  L.Wczytaj();
  EXPECT_EQ(L.Ilosc(), 2);
}

TEST_F(Zlecenia, CancellingALongListCommitsEveryTwentyRows) {
  std::string Wartosci;
  for (int i = 0; i < 45; ++i) {
    char Nr[32];
    // 19 fixed digits plus a 5-digit zero-padded index make a 24-character job number.
    std::snprintf(Nr, sizeof Nr, "2024030512000000000%05d", i);
    Wartosci += std::string(Wartosci.empty() ? "" : ", ") + "(9, '_Z" + Nr + "', 'W;E')";
  }
  W.Sql->Exec("insert into KasPar (KasaId, ParNazwa, ParWartosc) values " + Wartosci);
  THLVListaZlecenKolv L(B);
  L.KasaId = 9;
  L.Wczytaj();
  ASSERT_EQ(L.Ilosc(), 45);
  // Each transaction begins and ends with the session's isolation setting.
  int Poczatki = 0, Konce = 0;
  auto Poprzedni = B->GetBaza()->OnQuery;
  // Counts the isolation switches that open and close each transaction. 45 rows committed every 20
  // rows make three transactions: 20, 20 and 5.
  B->GetBaza()->OnQuery = [&](TMCustomDBLink* S, std::string& T, TMParams* P, TMQueryContext K, const Exception* E) {
    if (K == mqcBeforeExecSQL && T == "set default_transaction_isolation to 'serializable'") ++Poczatki;
    if (K == mqcBeforeExecSQL && T == "set default_transaction_isolation to 'read committed'") ++Konce;
    // Forwards to the earlier handler so the fixture's own query handling still runs.
    Poprzedni(S, T, P, K, E);
  };
  EXPECT_TRUE(L.UniewaznijWszystkie());
  // Restores the handler before the assertions, so a failing check cannot leave the counting
  // lambda in place.
  B->GetBaza()->OnQuery = Poprzedni;
  EXPECT_EQ(Liczba("select count(*) from KasPar where KasaId = 9 and ParWartosc like 'I;E;%'"), 45);
  EXPECT_EQ(Poczatki, 3);
  EXPECT_EQ(Konce, 3);
}

// ---- posting

struct Zlecanie : Zlecenia {
  // Tills 1, 2 and 3 are the targets of every posting in these tests.
  TQelSetOfIntegers Kasy{10};
  TStringList Wyniki;
  Zlecanie() {
    for (int K : {1, 2, 3}) Kasy.Add(K);
    Naglowek(2, "202403051200000000000001", "W;E");
    Naglowek(2, "202403051200000000000002", "A;E");
    // Jobs 01 and 02 wait for the same operation, while 03 carries a different type letter. Only
    // 01 and 02 are candidates for cancelling.
    Naglowek(2, "202403051200000000000003", "W;I");
    WyczyscKomunikaty();
  }
  int Status(const std::string& nr, char s) {
    // Counts till 2's rows for this job whose value begins with the status letter s.
    return Liczba("select count(*) from KasPar where KasaId = 2 and ParNazwa = '_Z" + nr + "' and ParWartosc like '" +
                  std::string(1, s) + ";%'");
  }
  // Counts freshly written full headers on any till, that is, jobs just posted.
  int Nowe() { return Liczba("select count(*) from KasPar where ParWartosc like 'W;E;;0;%'"); }
};

TEST_F(Zlecanie, AnswersToThePendingJobsQuestion) {
  struct {
    int Odpowiedz;
    int Anulowane, Zapisane;
  } Przypadki[] = {{Tak, 2, 3}, {Nie, 0, 3}, {Anuluj, 0, 0}};
  for (auto& P : Przypadki) {
    // Resets between cases: drops the jobs just posted and restores the three original headers.
    W.Sql->Exec("delete from KasPar where ParWartosc like 'W;E;;0;%' or KasaId <> 2");
    W.Sql->Exec("update KasPar set ParWartosc = case when ParNazwa like '%2' then 'A;E' when ParNazwa like '%3' "
                "then 'W;I' else 'W;E' end");
    WyczyscKomunikaty();
    OdpowiedzNaKomunikat(P.Odpowiedz);
    if (P.Odpowiedz == Anuluj)
      EXPECT_THROW(ZlecOperacjeNaKasach(M.get(), 1, &Kasy, &Wyniki, nullptr, 0, ""), EAbort);
    else
      ZlecOperacjeNaKasach(M.get(), 1, &Kasy, &Wyniki, nullptr, 0, "");
    const auto K = PokazaneKomunikaty();
    ASSERT_EQ(K.size(), 1u);
    EXPECT_EQ(K[0].Tekst,
              "Są już oczekujące zlecenia eksportu dla wybranych urządzeń.\r\nCzy unieważnić teraz te wcześniejsze "
              "zlecenia ?");
    EXPECT_EQ(K[0].Tytul, "Co z wcześniejszymi zleceniami ?");
    EXPECT_EQ(K[0].DomyslnyPrzycisk, 1);
    EXPECT_EQ(Status("202403051200000000000001", 'I') + Status("202403051200000000000002", 'I'), P.Anulowane);
    EXPECT_EQ(Status("202403051200000000000003", 'W'), 1);  // another operation
    EXPECT_EQ(Nowe(), P.Zapisane);
    EXPECT_EQ(Wyniki.Count(), P.Zapisane);
    // The cursor is back to normal even after the EAbort.
    EXPECT_TRUE(KursorZwykly());
  }
  // Six log rows match the 3 + 3 + 0 jobs saved over the three cases.
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 543"), 6);
}

TEST_F(Zlecanie, ChangeLogTextsOfTheOperations) {
  TMConfig Par(nullptr);
  TMCfgParam* D = Par.Params()->Add();
  D->SetName("DataParagonu");
  D->SetValue("20240305000000000");
  TQelSetOfIntegers Jedna(10);
  Jedna.Add(7);
  Naglowek(7, "202403051200000000000001", "W;P");
  OdpowiedzNaKomunikat(Nie);
  ZlecOperacjeNaKasach(M.get(), 3, &Jedna, &Wyniki, &Par, 0, "");
  const auto K = PokazaneKomunikaty();
  ASSERT_EQ(K.size(), 1u);
  EXPECT_EQ(K[0].Tekst,
            "Są już oczekujące zlecenia importu paragonu dla tego urządzenia.\r\nCzy unieważnić teraz te "
            "wcześniejsze zlecenia ?\r\nUwaga: ktoś na innym stanowisku może czekać na paragon z kasy !");
  // This prompt defaults to the second button, unlike the first button for the export prompt.
  EXPECT_EQ(K[0].DomyslnyPrzycisk, 2);
  // The log keeps only the date part of the DataParagonu parameter.
  EXPECT_EQ(W.Scalar("select Tekst from Zmiana where Akcja = 545"), "20240305");
  // The parameter is stored under "_P" + the job number + "_" + its name.
  EXPECT_EQ(W.Scalar("select ParWartosc from KasPar where KasaId = 7 and ParNazwa = '_P" + Wyniki.Strings(0) +
                     "_DataParagonu'"),
            "20240305000000000");

  ZlecOperacjeNaKasach(M.get(), 7, &Jedna, &Wyniki, nullptr, 5, "RAPORT");
  EXPECT_EQ(W.Scalar("select Tekst from Zmiana where Akcja = 541"), "5 - RAPORT");
  ZlecOperacjeNaKasach(M.get(), 4, &Jedna, &Wyniki, nullptr, 0, "");
  // Wyniki holds only the last call's job.
  EXPECT_EQ(Wyniki.Count(), 1);
  // Operation 4 adds no row in the 541–545 range, so the two rows are 545 and 541 from the earlier
  // calls.
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja between 541 and 545"), 2);
}

}  // namespace
