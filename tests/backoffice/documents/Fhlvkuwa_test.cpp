/*
 * Tests the currency-rate window against a database holding one USD currency. It checks which
 * stored rate row the window proposes for a chosen date and side, and how the effective rate,
 * source rate and spread recompute each other. It also checks how saving inserts, empties or
 * removes rows in the currency's rate query. The fixture inserts the currency once per test, Kursy
 * and Wiersz build KursWaluty rows, and Waluta loads the currency with its rates fetched and
 * opened on the last row, so rows must be inserted before Waluta is called. Scripted modal answers
 * drive the two-step dialog behind EdytujKursWaluty.
 */
#include "backoffice/documents/Fhlvkuwa.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/data/Kmquery.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace {

// Narrows long double to double so EXPECT_DOUBLE_EQ can compare the form's values with plain
// literals.
double Dbl(long double x) { return static_cast<double>(x); }

struct KursWaluty : ::testing::Test, hlvtest::BazaDlaOkien {
  // Inserted as the member is built, so each test starts with a USD card whose Kurs 4.1 and Spread
  // 0.01 reappear below when no rate row supplies them; the statement returns the new WalId as
  // text, which stoi turns into an int.
  int Usd = std::stoi(
      Wartosc("insert into Waluta (Kod, Nazwa, Kurs, KursZak, Spread, SpreadZak, Znaczenie, Aktywny) "
              "values ('USD', 'Dolar', 4.1, 4.3, 0.01, 0.02, 2, 1) returning WalId"));
  KursWaluty() { HLVZarejestrujDokumenty(); }
  std::unique_ptr<TDmHLVWaluta> Waluta() {
    auto W = TDmHLVWDBase::Utworz<TDmHLVWaluta>(Wykazy());
    W->Wczytaj(Usd);
    // As the currency card opens them, on the latest row.
    W->QKursy->Open();
    // The whole set is fetched before moving to the newest row, so later GetCount and SetPosition
    // calls see every rate.
    W->QKursy->FetchAll();
    W->QKursy->Last();
    return W;
  }
  // Wiersze is one or more value tuples joined by commas, in the column order listed: WalId, Data,
  // four sale values, then four purchase values.
  void Kursy(const std::string& Wiersze) {
    Sql("insert into KursWaluty (WalId, Data, KursZr, Spread, Kurs, NrTabeli, KursZakZr, SpreadZak, KursZak, "
        "NrTabeliZak) values " + Wiersze);
  }
  // Sp and Zak each hold four comma-separated values for one side: source rate, spread, rate and
  // table number; passing "null, null, null, null" as Zak gives a row with only a sale side.
  std::string Wiersz(const std::string& Data, const std::string& Sp, const std::string& Zak) {
    return "(" + std::to_string(Usd) + ", '" + Data + "', " + Sp + ", " + Zak + ")";
  }
  // Day d of March 2026, the month all rate rows are dated in.
  static TDateTime Dzien(int d) { return EncodeDate(2026, 3, static_cast<uint16_t>(d)); }
};

TEST_F(KursWaluty, TheDateItselfOrTheNearestRateIsProposedTheLaterOnATie) {
  // The 1st has only a sale rate, with a table number padded by spaces; the 11th has a sale rate
  // without source rate or spread, plus a full purchase side.
  Kursy(Wiersz("2026-03-01", "3.96, 0.01, 4.0, ' T1 '", "null, null, null, null") + ", " +
        Wiersz("2026-03-11", "null, null, 4.2, 'T11'", "4.0, 0.05, 4.2, 'Z11'"));
  auto W = Waluta();
  struct Przypadek {
    int Dzien;
    bool Sprzedaz;
    double Kurs, KursZr, Spread;
    const char* NrTabeli;
  };
  // Day 4 is 3 days from the 1st and 7 from the 11th, so T1 is proposed; day 8 is the reverse; day
  // 6 is 5 days from both, and the tie goes to the 11th. With that row's spread null, the
  // currency's 0.01 applies and KursZr is 4.2 / 1.01 = 4.15841..., expected as 4.1584. On the
  // purchase side the 1st has no values, so day 1 gets the 11th's Z11.
  for (const Przypadek& P : {Przypadek{4, true, 4.0, 3.96, 0.01, "T1"}, Przypadek{8, true, 4.2, 4.1584, 0.01, "T11"},
                             Przypadek{6, true, 4.2, 4.1584, 0.01, "T11"}, Przypadek{1, true, 4.0, 3.96, 0.01, "T1"},
                             Przypadek{1, false, 4.2, 4.0, 0.05, "Z11"}}) {
    // Each case builds a fresh window on the same currency; the second argument chooses the sale
    // side when true.
    TFmHLVKursWaluty F(nullptr, P.Sprzedaz, W.get());
    F.DtpData->SetDate(Dzien(P.Dzien));
    // Moves from the date step to the rate step, which looks up the proposed row; the padded ' T1
    // ' comes back trimmed.
    F.PrzejdzDoKursu();
    EXPECT_TRUE(F.JestKurs);
    EXPECT_DOUBLE_EQ(Dbl(F.Kurs), P.Kurs) << P.Dzien;
    EXPECT_DOUBLE_EQ(Dbl(F.KursZr), P.KursZr) << P.Dzien;
    EXPECT_DOUBLE_EQ(Dbl(F.Spread), P.Spread) << P.Dzien;
    EXPECT_EQ(F.NrTabeli, P.NrTabeli) << P.Dzien;
  }
}

TEST_F(KursWaluty, WithoutRatesTodayGetsTheCurrentRateAndOkAppendsTheFirstRow) {
  auto W = Waluta();
  std::string Kroki;
  // The lambda answers the next modal window, which EdytujKursWaluty opens below.
  hlvtest::AnswerModal([&](TCustomForm* Okno) {
    auto* F = hlvtest::WindowAs<TFmHLVKursWaluty>(Okno);
    EXPECT_EQ(F->DtpData->Date(), Date());
    EXPECT_EQ(F->StatBar->FindButton("OK")->Text(), "Dalej");
    EXPECT_TRUE(GrabToPng(F, "Fhlvkuwa_Data.png"));
    // F2 on the date picker advances to the rate step. With no stored rows, the currency's own 4.1
    // is proposed, with KursZr 4.1 / 1.01 = 4.0594 and the 0.01 spread shown as 1,0 %.
    SendKey(F->DtpData, VK_F2);
    EXPECT_FALSE(F->PanData->Visible());
    EXPECT_DOUBLE_EQ(Dbl(F->Kurs), 4.1);
    EXPECT_DOUBLE_EQ(Dbl(F->KursZr), 4.0594);
    std::string T;
    F->TekstEdytora(T, F->MEdSpread, true);
    EXPECT_EQ(T, "1,0 %");
    // A new effective rate keeps the spread and recomputes the source rate.
    F->MEdKurs->SetText("4,242");
    F->KontrolkaDoDanych(F->MEdKurs);
    EXPECT_DOUBLE_EQ(Dbl(F->KursZr), 4.2);
    // The spread is typed in percent: 2 makes Kurs 4.2 × 1.02 = 4.284, keeping KursZr 4.2 = 4.242
    // / 1.01 from the previous step.
    F->MEdSpread->SetText("2");
    F->KontrolkaDoDanych(F->MEdSpread);
    EXPECT_DOUBLE_EQ(Dbl(F->Kurs), 4.284);
    // Sixty-four characters go in, with a leading space and a trailing '  xyz'; only the 58
    // letters are stored.
    F->EdNrTabeli->SetText(" " + std::string(58, 'n') + "  xyz");
    F->KontrolkaDoDanych(F->EdNrTabeli);
    EXPECT_EQ(F->NrTabeli, std::string(58, 'n'));
    EXPECT_TRUE(GrabToPng(F, "Fhlvkuwa_Kurs.png"));
    // Kroki proves the script got past the rate step; F2 on the checkbox then confirms.
    Kroki = "2";
    SendKey(F->CbJestKurs, VK_F2);
    return mrNone;
  });
  // With 1 the sale side is edited: the first row gets Kurs and NrTabeli while KursZak stays null,
  // and the currency's current rate and spread follow that row.
  ASSERT_TRUE(HLVUsluga<THLVUslugiDokumentowWaluty>().EdytujKursWaluty(W.get(), 1));
  EXPECT_EQ(Kroki, "2");
  TKMQuery* Q = W->QKursy;
  ASSERT_EQ(Q->GetCount(), 1);
  Q->SetPosition(0);
  EXPECT_DOUBLE_EQ(Dbl(Q->FieldByName("Kurs")->GetAsExtended()), 4.284);
  EXPECT_TRUE(Q->FieldByName("KursZak")->GetIsNull());
  EXPECT_EQ(Q->FieldByName("NrTabeli")->GetAsString(), std::string(58, 'n'));
  EXPECT_DOUBLE_EQ(Dbl(W->GetKurs()), 4.284);
  EXPECT_DOUBLE_EQ(Dbl(W->GetSpread()), 0.02);

  // Cancel in the first step changes nothing.
  hlvtest::AnswerModal([](TCustomForm*) { return mrCancel; });
  // With 0 and a cancelled first step the call returns false.
  EXPECT_FALSE(HLVUsluga<THLVUslugiDokumentowWaluty>().EdytujKursWaluty(W.get(), 0));
  EXPECT_EQ(Q->GetCount(), 1);
}

TEST_F(KursWaluty, AnEarlierDateIsInsertedAndUncheckingEmptiesOnlyItsSide) {
  Kursy(Wiersz("2026-03-01", "3.96, 0.01, 4.0, 'T1'", "null, null, null, null") + ", " +
        Wiersz("2026-03-11", "null, null, 4.2, 'T11'", "4.0, 0.05, 4.2, 'Z11'"));
  auto W = Waluta();
  TKMQuery* Q = W->QKursy;
  // Opens the window for a day and side, forces the checkbox and a rate of 5, and saves directly,
  // without any scripted dialog.
  auto Zapisz = [&](int dzien, bool sprzedaz, bool jest) {
    TFmHLVKursWaluty F(nullptr, sprzedaz, W.get());
    F.DtpData->SetDate(Dzien(dzien));
    F.PrzejdzDoKursu();
    F.JestKurs = jest;
    F.Kurs = 5;
    F.ZapiszKurs();
  };
  // The 5th falls between the 1st and the 11th, so it lands at position 1 of 3 while the currency
  // keeps its 4.1.
  Zapisz(5, true, true);
  ASSERT_EQ(Q->GetCount(), 3);
  Q->SetPosition(1);
  EXPECT_EQ(Q->FieldByName("Data")->GetAsDateTime(), Dzien(5));
  EXPECT_DOUBLE_EQ(Dbl(W->GetKurs()), 4.1);  // not the newest row

  Zapisz(1, true, false);  // a row of this side only goes
  ASSERT_EQ(Q->GetCount(), 2);
  // With the 1st gone, the 5th moves to position 0.
  Q->SetPosition(0);
  EXPECT_EQ(Q->FieldByName("Data")->GetAsDateTime(), Dzien(5));
  Zapisz(11, true, false);  // the purchase side stays
  ASSERT_EQ(Q->GetCount(), 2);
  // Position 1 is now the 11th; only its sale columns were nulled.
  Q->SetPosition(1);
  EXPECT_TRUE(Q->FieldByName("Kurs")->GetIsNull());
  EXPECT_TRUE(Q->FieldByName("NrTabeli")->GetIsNull());
  EXPECT_DOUBLE_EQ(Dbl(Q->FieldByName("KursZak")->GetAsExtended()), 4.2);
  Zapisz(20, true, false);  // no row for the date: nothing
  EXPECT_EQ(Q->GetCount(), 2);

  // Saved with the currency, the changed dates reach the table.
  W->Zapisz();
  // USD keeps two rows in the table: the 5th and the 11th.
  EXPECT_EQ(Liczba("select count(*) from KursWaluty where WalId = " + std::to_string(Usd)), 2);
  EXPECT_EQ(Liczba("select count(*) from KursWaluty where Kurs = 5 and Data = '2026-03-05'"), 1);
}

}  // namespace
