/*
 * Tests the currency dictionary card and its rate table against a test database. Waluty gives the
 * session right 1 in its constructor, builds cards with Nowa or Wczytana, and reads a stored row
 * back with Wiersz. TekstBledu saves a card that is expected to fail with EHLVWDError and returns
 * the error's text. KursyWalut stores five days of rates in SetUp, opens the card's QKursy dataset
 * and clears the statement log. Each of its tests then edits rows, marks the changed days with
 * OznaczZmianeKursu, saves, and compares the statements the save wrote.
 */
#include "backoffice/dictionaries/basic/Dhlvwal.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Waluty : ::testing::Test, hlvtest::SlownikiNaBazie {
  Waluty() { hlvtest::StanBazy(B).Uprawnienia().set(1); }  // "Konfiguracja"
  std::unique_ptr<TDmHLVWaluta> Nowa(const std::string& Kod) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVWaluta>(M.get());
    E->SetKod(Kod);
    E->SetNazwa(Kod + " nazwa");
    return E;
  }
  std::unique_ptr<TDmHLVWaluta> Wczytana(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVWaluta>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  std::string Wiersz(int Id) {
    // concat_ws skips nulls, so a row with both spreads null yields six fields, and a row with one
    // spread set yields seven.
    return W.Scalar("select concat_ws('|', Kod, Nazwa, Kurs, KursZak, Spread, SpreadZak, Znaczenie, Aktywny) from "
                    "Waluta where WalId = " +
                    std::to_string(Id));
  }
  // The error's extra text of a failing save.
  std::string TekstBledu(TDmHLVWaluta* E, int Kod) {
    try {
      E->Zapisz();
    } catch (const EHLVWDError& B) {
      // The code is checked here; the error's Tekst is returned for the caller to compare.
      EXPECT_EQ(B.Code, Kod);
      return B.Tekst;
    }
    // A save that does not throw fails the test and yields an empty string.
    ADD_FAILURE() << "no error " << Kod;
    return "";
  }
};

TEST_F(Waluty, ANewCurrencyTakesItsSalesRateForPurchasesAndLogsItsRatesWithAPoint) {
  // The decimal separator is a comma, so the points in the logged rates show that the log formats
  // rates without it.
  ASSERT_EQ(FormatSettings.DecimalSeparator, ',');
  auto E = Nowa("USD");
  E->SetKurs(3.95L);
  int Id = E->Zapisz();
  // The purchase rate copies the sales rate of 3.95; Znaczenie is 2 for a currency that is not the
  // default.
  EXPECT_EQ(Wiersz(Id), "USD|USD nazwa|3.9500|3.9500|2|1");  // spreads null
  // The 185 entry's text is code/sales rate/purchase rate; an active currency gets no 186 entry.
  EXPECT_EQ(TekstZmiany(185, Id), "USD/3.9500/3.9500");
  EXPECT_EQ(Zmiany(186, Id), 0);
  // Untouched but for its code: rate 1 both ways, change allowed.
  int Inna = Nowa("CHF")->Zapisz();
  EXPECT_EQ(Wiersz(Inna), "CHF|CHF nazwa|1.0000|1.0000|2|1");
  // Saved inactive, it is logged as removed too.
  auto N = Nowa("GBP");
  N->SetAktywny(false);
  int Nieaktywna = N->Zapisz();
  // A currency saved inactive logs both 185 and 186.
  EXPECT_EQ(Zmiany(185, Nieaktywna), 1);
  EXPECT_EQ(Zmiany(186, Nieaktywna), 1);
}

TEST_F(Waluty, TheDefaultCurrencyAlwaysHasRateOneAndSpreadZero) {
  auto E = Nowa("PLN");
  E->SetKurs(4);
  E->SetSpread(0.02L);
  E->SetDomyslna(true);
  // Setting the default flag resets the rate on the card at once, before any save.
  EXPECT_EQ(E->GetKurs(), 1.0L);
  int Id = E->Zapisz();
  // Stored with both rates at 1, both spreads at 0 and Znaczenie 3.
  EXPECT_EQ(Wiersz(Id), "PLN|PLN nazwa|1.0000|1.0000|0.0000|0.0000|3|1");
  EXPECT_EQ(TekstZmiany(185, Id), "PLN/1.0000/1.0000");
  // Breaks the rule in the table directly, to show that loading restores it.
  W.Sql->Exec("update Waluta set Kurs = 5, Spread = 0.1 where WalId = " + std::to_string(Id));
  auto L = Wczytana(Id);
  EXPECT_EQ(L->GetKurs(), 1.0L);
  EXPECT_EQ(L->GetKursZak(), 1.0L);
  EXPECT_EQ(L->GetSpread(), 0.0L);
  Wyczysc();
  L->Zapisz();
  // The save runs one update that writes the forced values, and it logs a 188 entry.
  ASSERT_EQ(Zapisy("Waluta").size(), 1u);
  EXPECT_NE(Zapisy("Waluta")[0].find(" Kurs = 1.0,\r\n KursZak = 1.0,\r\n Spread = 0.0,\r\n SpreadZak = 0.0\r\nwhere"),
            std::string::npos);
  EXPECT_EQ(TekstZmiany(188, Id), "PLN/1.0000/1.0000");
}

TEST_F(Waluty, CodesAndTheDefaultFlagAreCheckedAgainstEveryOtherCurrency) {
  // A blank code fails with 2918.
  EXPECT_EQ(KodBledu([&] { Nowa("  ")->Zapisz(); }), 2918);
  auto D = Nowa("PLN");
  D->SetNazwa("Złoty");
  D->SetDomyslna(true);
  int Pln = D->Zapisz();
  auto Druga = Nowa("EUR");
  Druga->SetDomyslna(true);
  // A second default fails with 2920, and the text names the current default: its name, id, status
  // and code.
  EXPECT_EQ(TekstBledu(Druga.get(), 2920), "\"Złoty\" (id: " + std::to_string(Pln) + ", status: aktywna, kod: PLN)");
  int Usd = Nowa("USD")->Zapisz();
  UsunWalute(B, Usd);
  // " USD " clashes, once trimmed, with the removed USD: removed currencies count too and are
  // shown as "usunięta".
  EXPECT_EQ(TekstBledu(Nowa(" USD ").get(), 2919),
            "\"USD nazwa\" (id: " + std::to_string(Usd) + ", status: usunięta, kod: USD)");
  // Its own code and flag do not count against an update.
  auto L = Wczytana(Pln);
  L->SetNazwa("Polski złoty");
  // Saving the default card itself again passes and returns its id.
  EXPECT_EQ(L->Zapisz(), Pln);
  // A code of 12 characters is stored cut to 10 and trimmed again.
  auto Dluga = Nowa("ABCDEFGHI JK");
  // Cutting to 10 gives "ABCDEFGHI ", which is trimmed to 9 characters; nothing is stored until
  // Zapisz.
  EXPECT_EQ(Dluga->GetKod(), "ABCDEFGHI");
  EXPECT_EQ(Liczba("select count(*) from Waluta where Kod = 'ABCDEFGHI'"), 0);
  Dluga->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Waluta where Kod = 'ABCDEFGHI'"), 1);
  int Id;
  bool Aktywna;
  std::string Nazwa, Kod;
  // The name argument is matched after trimming; -1 excludes no currency.
  EXPECT_TRUE(SzukajWalutyPoNazwie(M.get(), Id, Aktywna, Nazwa, Kod, " Polski złoty ", -1));
  EXPECT_EQ(Id, Pln);
  // Excluding Pln's own id finds nothing and resets Id to -1 and the name to empty.
  EXPECT_FALSE(SzukajWalutyPoNazwie(M.get(), Id, Aktywna, Nazwa, Kod, "Polski złoty", Pln));
  EXPECT_EQ(Id, -1);
  EXPECT_EQ(Nazwa, "");
}

TEST_F(Waluty, WithoutConfigurationRightAnUpdateWritesOnlyRatesAndSpreads) {
  int Id = Nowa("USD")->Zapisz();
  // Right 1 is swapped for 42 before the card is loaded.
  hlvtest::StanBazy(B).Uprawnienia().reset(1);
  hlvtest::StanBazy(B).Uprawnienia().set(42);
  auto E = Wczytana(Id);
  E->SetKod("XXX");
  E->SetNazwa("Inna");
  E->SetAktywny(false);
  E->SetKurs(4.1234L);
  E->SetSpreadZak(-0.05L);
  E->Zapisz();
  // Code, name and activity are kept; the sales rate and the purchase spread are written; KursZak
  // stays 1.0000; the null Spread drops out, leaving seven fields.
  EXPECT_EQ(Wiersz(Id), "USD|USD nazwa|4.1234|1.0000|-0.0500|2|1");
  EXPECT_EQ(Zmiany(186, Id), 0);
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  // With right 1 back, the same card writes everything, and the deactivation logs 186.
  E->Zapisz();
  EXPECT_EQ(Wiersz(Id), "XXX|Inna|4.1234|1.0000|-0.0500|2|0");
  EXPECT_EQ(Zmiany(186, Id), 1);
  // Restoring logs 187 and sets the currency active.
  PrzywrocWalute(B, Id);
  EXPECT_EQ(Zmiany(187, Id), 1);
  EXPECT_EQ(W.Scalar("select Aktywny from Waluta where WalId = " + std::to_string(Id)), "1");
}

// ---- rate writer ----

struct KursyWalut : Waluty {
  int Id = 0;
  std::unique_ptr<TDmHLVWaluta> E;
  // Days of March 2024, the month of the rows inserted below.
  TDateTime Dzien(int d) { return EncodeDate(2024, 3, d); }
  void SetUp() override {
    Id = Nowa("USD")->Zapisz();
    // Days 1..4 with both sides, day 5 with the sales side only.
    for (int D = 1; D <= 5; ++D)
      W.Sql->Exec("insert into KursWaluty (WalId, Data, KursZr, Spread, Kurs, NrTabeli, KursZakZr, SpreadZak, "
                  "KursZak, NrTabeliZak) values (" +
                  std::to_string(Id) + ", '2024-03-0" + std::to_string(D) + "', 4, 0, 4, 'S" + std::to_string(D) +
                  "', " + (D == 5 ? "null, null, null, null)" : "3, 0, 3, 'Z" + std::to_string(D) + "')"));
    // The rates are opened and fetched in full; Wyczysc then drops SetUp's statements, so each
    // test sees only its own.
    E = Wczytana(Id);
    E->QKursy->Open();
    E->QKursy->FetchAll();
    Wyczysc();
  }
  void Rzad(int I) { E->QKursy->SetPosition(I); }
  TMField* P(const char* N) { return E->QKursy->FieldByName(N); }
  // Each day reads as DD:sales/table:purchase/table, with "-" for null, in date order.
  std::string Dni() {
    return W.Scalar("select string_agg(to_char(Data, 'DD') || ':' || coalesce(Kurs::text, '-') || '/' || "
                    "coalesce(NrTabeli, '-') || ':' || coalesce(KursZak::text, '-') || '/' || coalesce(NrTabeliZak, "
                    "'-'), ' ' order by Data) from KursWaluty where WalId = " +
                    std::to_string(Id));
  }
};

TEST_F(KursyWalut, TheChangedDaysAreWrittenSideBySide) {
  ASSERT_EQ(E->QKursy->GetCount(), 5);
  // Day 1: a new sales rate; the purchase side stays as stored.
  Rzad(0);
  P("Kurs")->SetAsExtended(4.5L);
  P("NrTabeli")->SetAsString("T1");
  // The mark carries a time of day, yet the write keys on the date alone.
  E->OznaczZmianeKursu(true, Dzien(1) + 0.5);
  // Day 2: both sides cleared in the dialog: the row goes.
  Rzad(1);
  for (const char* N : {"KursZr", "Spread", "Kurs", "NrTabeli", "KursZakZr", "SpreadZak", "KursZak", "NrTabeliZak"})
    P(N)->SetNull();
  E->OznaczZmianeKursu(true, Dzien(2));
  // Both sides are marked on a row with every field null: the row is deleted.
  E->OznaczZmianeKursu(false, Dzien(2));
  // Day 3: its row removed in the dialog, the purchase side marked only:
  // the unchanged sales side keeps the stored row.
  Rzad(2);
  E->QKursy->Delete();
  E->OznaczZmianeKursu(false, Dzien(3));
  // Day 5: removed with its only side changed: deleted.
  Rzad(3);
  E->QKursy->Delete();
  E->OznaczZmianeKursu(true, Dzien(5));
  // Day 9: two new rows on one day; the later one is written.
  for (double K : {5.0, 6.0}) {
    // Two rows are appended on day 9; the write takes the values of the later one.
    E->QKursy->Append();
    P("WalId")->SetAsInteger(Id);
    P("Data")->SetAsDateTime(Dzien(9));
    P("KursZakZr")->SetAsExtended(K);
    P("SpreadZak")->SetAsExtended(0);
    P("KursZak")->SetAsExtended(K);
    P("NrTabeliZak")->SetAsString("Z9");
  }
  E->OznaczZmianeKursu(false, Dzien(9));
  // The save walks the rows but leaves the dataset at the position it had, as checked below.
  E->QKursy->SetPosition(0);
  EXPECT_TRUE(E->CzyZmieniony());
  E->Zapisz();
  // Day 1 is updated, days 2 and 5 are gone, day 3 is untouched, and day 9 is inserted with a null
  // sales side.
  EXPECT_EQ(Dni(), "01:4.5000/T1:3.0000/Z1 03:4.0000/S3:3.0000/Z3 04:4.0000/S4:3.0000/Z4 09:-/-:6.0000/Z9");
  std::string N = std::to_string(Id);
  // Statements come in date order, and an update names only the columns of the changed side.
  std::vector<std::string> Oczekiwane = {
      "update KursWaluty set\r\n KursZr = 4.0,\r\n Spread = 0.0,\r\n Kurs = 4.5,\r\n NrTabeli = 'T1'\r\nwhere WalId = " +
          N + " and Data = '2024/03/01'",
      "delete from KursWaluty\r\nwhere WalId = " + N + " and Data = '2024/03/02'",
      "delete from KursWaluty\r\nwhere WalId = " + N + " and Data = '2024/03/05'",
      "insert into KursWaluty (WalId, Data, KursZr, Spread, Kurs, NrTabeli, KursZakZr, SpreadZak, KursZak, "
      "NrTabeliZak)\r\nvalues (" +
          N + ", '2024/03/09', null, null, null, null, 6.0, 0.0, 6.0, 'Z9')"};
  EXPECT_EQ(Zapisy("KursWaluty"), Oczekiwane);
  EXPECT_EQ(E->QKursy->GetPosition(), 0);
  // A second save writes the same days again and changes nothing.
  Wyczysc();
  E->Zapisz();
  EXPECT_EQ(Dni(), "01:4.5000/T1:3.0000/Z1 03:4.0000/S3:3.0000/Z3 04:4.0000/S4:3.0000/Z4 09:-/-:6.0000/Z9");
}

TEST_F(KursyWalut, AChangedSideWithoutRateIsWrittenAsNullsWhileTheOtherSideKeepsTheRow) {
  Rzad(3);  // day 4
  for (const char* N : {"KursZakZr", "SpreadZak", "KursZak", "NrTabeliZak"}) P(N)->SetNull();
  // Only the purchase side is marked: its nulls are written, and the row stays for its sales side.
  E->OznaczZmianeKursu(false, Dzien(4));
  E->Zapisz();
  EXPECT_EQ(Zapisy("KursWaluty"),
            (std::vector<std::string>{"update KursWaluty set\r\n KursZakZr = null,\r\n SpreadZak = null,\r\n KursZak = "
                                      "null,\r\n NrTabeliZak = null\r\nwhere WalId = " +
                                      std::to_string(Id) + " and Data = '2024/03/04'"}));
}

TEST_F(KursyWalut, WithTheRatesNeverShownNothingIsWritten) {
  // A fresh card whose QKursy was never opened: its marks write nothing, and the five rows remain.
  auto Z = Wczytana(Id);
  Z->OznaczZmianeKursu(true, Dzien(1));
  Z->Zapisz();
  EXPECT_TRUE(Zapisy("KursWaluty").empty());
  EXPECT_EQ(Liczba("select count(*) from KursWaluty"), 5);
}

TEST_F(KursyWalut, ANewCurrencysMarkedDaysAreInsertedUnderItsNewId) {
  auto N = Nowa("NOK");
  N->QKursy->Open();
  N->QKursy->Append();
  // WalId is left unset; the row is inserted under the id the save gives the new currency.
  N->QKursy->FieldByName("Data")->SetAsDateTime(Dzien(7));
  N->QKursy->FieldByName("Kurs")->SetAsExtended(0.4L);
  N->QKursy->FieldByName("KursZr")->SetAsExtended(0.4L);
  N->OznaczZmianeKursu(true, Dzien(7));
  int Nowe = N->Zapisz();
  // The date is stored at midnight, and concat_ws drops the null purchase rate.
  EXPECT_EQ(W.Scalar("select concat_ws('|', to_char(Data, 'YYYY-MM-DD HH24:MI'), Kurs, KursZak) from KursWaluty where "
                     "WalId = " +
                     std::to_string(Nowe)),
            "2024-03-07 00:00|0.4000");
}

TEST_F(KursyWalut, RateRowsShowDatesRatesAndSpreadsAsText) {
  Rzad(0);
  P("Spread")->SetAsExtended(0.0125L);
  EXPECT_EQ(P("Data")->GetDisplayText(), "01.03.2024");
  // A spread shows as a percent with the comma: 0.0125 gives "1,25".
  EXPECT_EQ(P("Spread")->GetDisplayText(), "1,25");
  EXPECT_FALSE(P("Kurs")->GetDisplayText().empty());
  P("Kurs")->SetNull();
  // A null rate shows as empty text.
  EXPECT_EQ(P("Kurs")->GetDisplayText(), "");
}

}  // namespace
