// The currency card on the real server, worked through the window test
// hands.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaKarty;

namespace {

// Tests the currency card against the live database. The fixture inserts USD at rate 4 and PLN at
// rate 1 and clears every right of the session. Each test therefore grants only the right it
// exercises: 42 for rates or 1 for configuration. Kursy puts KursyTestowe in place of the
// documents' rate service, so a click that opens the rate dialog lands in Odpowiedz. A test that
// does not set Odpowiedz fails with logic_error if a rate dialog opens. Szary and Czarny are
// compared against KolorTekstu to tell locked rate fields from editable ones.
const int IDYES = 6, IDNO = 7;
const unsigned Szary = 0xFF000011u, Czarny = 0xFF000008u;  // clGrayText, clWindowText

// The documents' rate dialog as the test answers it; none is expected
// unless the test says how to answer.
struct KursyTestowe : THLVUslugiDokumentowWaluty {
  // The default answer throws, so an unexpected rate dialog fails the test instead of waiting for
  // input.
  std::function<bool(TDmHLVWaluta*, int)> Odpowiedz = [](TDmHLVWaluta*, int) -> bool {
    throw std::logic_error("no rate dialog expected");
  };
  // Both the currency and the side are forwarded. In the rates-dialog test the selling button
  // passes 1 and the purchase button passes 0.
  bool EdytujKursWaluty(TDmHLVWaluta* Waluta, int Strona) override { return Odpowiedz(Waluta, Strona); }
};

struct KartaWaluty : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Both currencies get spreads 0.01 and 0.02 and are active.
  int Usd = Wstaw("USD", "Dolar", "4.0000", 2), Pln = Wstaw("PLN", "Złoty", "1", 3);
  hlvtest::ZastepstwoUslugi<THLVUslugiDokumentowWaluty, KursyTestowe> Kursy;
  // reset() with no argument clears every right, so each test starts with none.
  KartaWaluty() { hlvtest::StanBazy(B).Uprawnienia().reset(); }
  int Wstaw(const std::string& Kod, const std::string& Nazwa, const std::string& Kurs, int Znaczenie) {
    // Kurs is spliced in as a SQL number and is written to both Kurs and KursZak.
    return std::stoi(W.Scalar("insert into Waluta (Kod, Nazwa, Kurs, KursZak, Spread, SpreadZak, Znaczenie, Aktywny) "
                              "values ('" + Kod + "', '" + Nazwa + "', " + Kurs + ", " + Kurs + ", 0.01, 0.02, " +
                              std::to_string(Znaczenie) + ", 1) returning WalId"));
  }
  std::unique_ptr<TDmHLVWaluta> Wczytana(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVWaluta>(M.get());
    E->Wczytaj(Id);
    return E;
  }
};

TEST_F(KartaWaluty, WithOnlyTheRateRightRatesChangeBothWaysAndNothingElseIsTaken) {
  hlvtest::StanBazy(B).Uprawnienia().set(42);
  auto E = Wczytana(Usd);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Waluta [" + std::to_string(Usd) + "]");
    // The rate field takes the focus when the card opens.
    EXPECT_TRUE(K.Aktywna("MEdPLN"));
    for (const char* N : {"EdNazwa", "EdKod", "CbDomyslna", "CbReszta", "CbImportKursuSprzedazy"})
      EXPECT_FALSE(K.Wlaczona(N)) << N;
    EXPECT_FALSE(K.TylkoDoOdczytu("MEdPLN"));
    EXPECT_EQ(K.KolorTekstu("MEdEUR"), Czarny);
    // A spread this user may not set is locked, not silently dropped.
    EXPECT_TRUE(K.TylkoDoOdczytu("MEdSpread"));
    EXPECT_EQ(K.KolorTekstu("MEdSpreadZak"), Szary);
    EXPECT_TRUE(K.PrzyciskWlaczony("OK"));
    EXPECT_EQ(K.Tekst("LblPLN"), "PLN = 1.00 USD");
    EXPECT_EQ(K.Tekst("Lbl1PLN"), "1.00 PLN = ");
    EXPECT_EQ(K.Tekst("LblEUR"), "USD");
    // The stored rate 4 appears here as its inverse, 1/4 = 0,2500, with a comma as the decimal
    // separator.
    EXPECT_EQ(K.Tekst("MEdEUR"), "0,2500");
    // Typing 4 in the inverse field sets the rate to 1/4 = 0.25, which MEdPLN then shows.
    K.Wpisz("MEdEUR", "4");
    EXPECT_EQ(E->GetKurs(), 0.25L);
    EXPECT_EQ(K.Tekst("MEdPLN"), "0,2500");
    K.Wpisz("MEdPLN", "0,3");
    // Typing 0,3 in MEdPLN gives 1/0.3 = 3.33333…, shown to four places as 3,3333.
    EXPECT_EQ(K.Tekst("MEdEUR"), "3,3333");
    K.Wpisz("MEdEUR", "3,3333");  // the inverse as shown: the rate stays
    // 1/3.3333 is about 0.300003, which rounds at four places back to 0.3.
    EXPECT_EQ(E->GetKurs(), TxfTools(0.3L).Round(4));
    K.Wpisz("MEdPLNZak", "4,1");
    EXPECT_EQ(E->GetKursZak(), TxfTools(4.1L).Round(4));
    K.Wpisz("MEdSpread", "5");
    // The locked spread field ignores the typed 5, so the spread stays at 0.01.
    EXPECT_EQ(E->GetSpread(), TxfTools(0.01L).Round(4));
    EXPECT_TRUE(K.ZrzutPng("waluta_karta.png"));
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Klik("OK");
  });
  E->Edytuj();
  // The saved values are formatted to four places, and the spread was not written.
  EXPECT_EQ(W.Scalar("select concat_ws('|', Nazwa, Kurs, KursZak, Spread) from Waluta where WalId = " +
                     std::to_string(Usd)),
            "Dolar|0.3000|4.1000|0.0100");
}

TEST_F(KartaWaluty, WithOnlyConfigurationTheRatesAreGreyAndTheCodeReachesTheLabels) {
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  // Any rate dialog in this test is a failure.
  Kursy->Odpowiedz = [](TDmHLVWaluta*, int) -> bool { throw std::logic_error("no rate dialog expected"); };
  auto E = Wczytana(Usd);
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    for (const char* N : {"MEdPLN", "MEdEUR", "MEdPLNZak", "MEdEURZak"}) {
      EXPECT_TRUE(K.TylkoDoOdczytu(N)) << N;
      EXPECT_EQ(K.KolorTekstu(N), Szary) << N;
    }
    EXPECT_FALSE(K.TylkoDoOdczytu("MEdSpread"));
    EXPECT_TRUE(K.PrzyciskWlaczony("OK"));
    K.Aktywuj("GrKursy");
    EXPECT_FALSE(K.PrzyciskWlaczony("KursSp"));
    EXPECT_FALSE(K.Klik("KursSp"));
    // The locked rate field ignores the typed 9, so the rate stays at 4.
    K.Wpisz("MEdPLN", "9");
    EXPECT_EQ(E->GetKurs(), 4.0L);
    K.Wpisz("EdKod", "usd2");
    EXPECT_EQ(K.Tekst("LblPLN"), "PLN = 1.00 " + E->GetKod());
    EXPECT_EQ(K.Tekst("LblEURZak"), E->GetKod());
    // Typing 1,5 stores 0.015, so the field is in percent.
    K.Wpisz("MEdSpread", "1,5");
    EXPECT_EQ(E->GetSpread(), 0.015L);
    K.Zaznacz("CbDomyslna", true);  // the default currency: rate 1, spread 0, nothing editable
    EXPECT_EQ(K.Tekst("MEdPLN"), "1,0000");
    EXPECT_EQ(K.Tekst("MEdSpreadZak"), "0,0 %");
    EXPECT_TRUE(K.TylkoDoOdczytu("MEdSpread"));
    // Cancelling a changed card raises the leave-without-saving question. That answer is queued
    // below, before Edytuj runs.
    K.Klik("Anuluj");
  });
  hlvtest::OdpowiedzKomunikatowi(IDYES);  // leave without saving
  // Edytuj returns false because the card was cancelled.
  EXPECT_FALSE(E->Edytuj());
  EXPECT_EQ(hlvtest::Komunikaty().back(), "W oknie dokonywano zmian|Czy na pewno wyjść bez zapisu ?|292");
}

TEST_F(KartaWaluty, ANameInUseIsQuestionedWithTheOtherCurrencyAndNoKeepsTheCardOpen) {
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  // This module is never loaded, so the card opens for a new currency.
  auto E = TDmHLVWDBase::Utworz<TDmHLVWaluta>(M.get());
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tytul(), "Nowa waluta");
    K.Wpisz("EdKod", "USX");
    K.Wpisz("EdNazwa", "Dolar");
    hlvtest::OdpowiedzKomunikatowi(IDYES);  // save
    hlvtest::OdpowiedzKomunikatowi(IDNO);   // not with this name
    EXPECT_THROW(K.Klik("OK"), EAbort);     // the silent abort
    // ModalResult 0 means the card is still open after the abort.
    EXPECT_EQ(K.ModalResult(), 0);
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Zapis waluty - nieunikalna nazwa|Uwaga: nazwa \"Dolar\" jest już używana przez inną walutę:\r\n" +
                  OpisWaluty(Usd, true, "Dolar", "USD") +
                  "\r\nCzy na pewno zapisać walutę z nieunikalną nazwą ?|260");
    // A blank name no longer matches Dolar, so the save asks only whether to save with an empty
    // name. Both queued answers are yes.
    K.Wpisz("EdNazwa", " ");
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    K.Klik("OK");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Zapis waluty|Uwaga: pole nazwa nie jest wypełnione.\r\nCzy na pewno zapisać walutę z pustą nazwą ?|260");
    // ModalResult 1 means the card closed with the save.
    EXPECT_EQ(K.ModalResult(), 1);
  });
  EXPECT_TRUE(E->Edytuj());
  // Only one USX row exists, because the aborted first attempt wrote nothing.
  EXPECT_EQ(Liczba("select count(*) from Waluta where Kod = 'USX'"), 1);
}

TEST_F(KartaWaluty, TheRateDialogOpensFromTheRatesGridAndItsChangeShows) {
  hlvtest::StanBazy(B).Uprawnienia().set(42);
  // The second row, T2, is the later one and becomes the current rate.
  W.Sql->Exec("insert into KursWaluty (WalId, Data, Kurs, NrTabeli) values (" + std::to_string(Usd) +
              ", '2026-01-02', 3.9, 'T1'), (" + std::to_string(Usd) + ", '2026-01-05', 4.0, 'T2')");
  auto E = Wczytana(Usd);
  std::vector<int> Strony;
  Kursy->Odpowiedz = [&](TDmHLVWaluta* Wal, int Strona) {
    Strony.push_back(Strona);
    Wal->SetKurs(4.5L);
    return true;
  };
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    EXPECT_EQ(K.Tekst("MEdNrTabeli"), "T2");  // the latest rate row is current
    EXPECT_FALSE(K.Klik("KursSp"));           // only from the grid
    K.Aktywuj("GrKursy");
    EXPECT_TRUE(K.PrzyciskWlaczony("KursSp"));
    EXPECT_TRUE(K.Klik("KursSp"));
    EXPECT_EQ(K.Tekst("MEdPLN"), "4,5000");
    EXPECT_TRUE(K.Klik("KursZak"));
    hlvtest::OdpowiedzKomunikatowi(IDYES);  // leave without saving
  });
  E->Edytuj();
  EXPECT_EQ(Strony, (std::vector<int>{1, 0}));
}

// A program without the documents names the missing dialog's service
// rather than leaving the rate menu dead.
TEST_F(KartaWaluty, WithoutTheDocumentsTheRateMenuNamesTheMissingService) {
  hlvtest::StanBazy(B).Uprawnienia().set(42);
  // Replacing the service with nullptr returns the old one. It is kept in Dokumenty and put back
  // below so later tests find it.
  auto Dokumenty = HLVZamienUsluge<THLVUslugiDokumentowWaluty>(nullptr);
  auto E = Wczytana(Usd);
  int Kod = 0;
  std::string Nazwa;
  hlvtest::KartaSlownika([&](RekaKarty& K) {
    K.Aktywuj("GrKursy");
    // The click throws EHLVWDError. It is caught inside the callback so the card can still be
    // cancelled.
    try {
      K.Klik("KursSp");
    } catch (const EHLVWDError& Blad) {
      Kod = Blad.Code;
      Nazwa = Blad.Tekst;
    }
    K.Klik("Anuluj");
  });
  E->Edytuj();
  HLVZamienUsluge<THLVUslugiDokumentowWaluty>(std::move(Dokumenty));
  EXPECT_EQ(Kod, 2029);
  // The error text is the type name of the missing service.
  EXPECT_EQ(Nazwa, "THLVUslugiDokumentowWaluty");
}

}  // namespace
