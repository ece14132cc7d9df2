/*
 * Tests the currency list and the euro lookup against a seeded database. The fixture grants right
 * 1. Wstaw adds a currency with equal sales and purchase rates. Euro reads the stored EURO rate
 * parameter, or "-" when it is absent. Waluty lists every row in id order, and Pobierz runs
 * PobierzWaluteEuro. The tests check when the euro is made, taken or rewritten, how its stored
 * rate follows the currency, and how the list filters, sorts, removes and restores on the server.
 */
#include "backoffice/dictionaries/basic/Dhlvliwa.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct ListaWalut : ::testing::Test, hlvtest::SlownikiNaBazie {
  ListaWalut() { hlvtest::StanBazy(B).Uprawnienia().set(1); }  // "Konfiguracja"
  int Wstaw(const std::string& Kod, const std::string& Kurs, int Znaczenie = 2, int Aktywny = 1) {
    return std::stoi(W.Scalar("insert into Waluta (Kod, Nazwa, Kurs, KursZak, Znaczenie, Aktywny) values ('" + Kod +
                              "', '" + Kod + " n', " + Kurs + ", " + Kurs + ", " + std::to_string(Znaczenie) + ", " +
                              std::to_string(Aktywny) + ") returning WalId"));
  }
  std::string Euro() {
    return W.Scalar("select coalesce(max(ParWartosc), '-') from Konfig where ParGrupa = 'KursyWalut' and ParNazwa = "
                    "'EURO'");
  }
  std::string Waluty() {
    return W.Scalar("select string_agg(concat_ws('|', Kod, Nazwa, Kurs, KursZak, Znaczenie, Aktywny), ' ' order by "
                    "WalId) from Waluta");
  }
  struct Wynik {
    int Id;
    std::string Kod, Nazwa;
    long double Kurs, KursZak;
    bool Aktywna;
  };
  Wynik Pobierz() {
    Wynik R;
    PobierzWaluteEuro(M.get(), R.Id, R.Kod, R.Nazwa, R.Kurs, R.KursZak, R.Aktywna);
    return R;
  }
};

TEST_F(ListaWalut, TheFirstRefreshMakesTheEuroAndStoresItsRateTheNextReusesIt) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaWalut>(false, M.get());
  // Making the list writes nothing; the euro and its stored rate appear only at the first Odswiez.
  EXPECT_TRUE(Wykonane.empty());  // made, not yet refreshed: nothing written
  L->Odswiez();
  EXPECT_EQ(Waluty(), "EUR|Euro|4.0000|4.0000|2|1");
  EXPECT_EQ(Euro(), "4");
  ASSERT_EQ(L->GetLiczbaElementow(), 1);
  EXPECT_EQ(L->GetOpisBiezacego(), "Euro");
  // Making the euro logs one change with action 185.
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 185"), 1);
  Wyczysc();
  L->Odswiez();
  EXPECT_EQ(Liczba("select count(*) from Waluta"), 1);
  // The second refresh finds the euro and its stored rate already in place, so nothing is written.
  EXPECT_TRUE(Wykonane.empty());  // neither the currency nor the parameter is written again
  Wynik R = Pobierz();
  EXPECT_EQ(R.Kod, "EUR");
  EXPECT_EQ(R.Nazwa, "Euro");
  EXPECT_EQ(R.Kurs, 4.0L);
  EXPECT_TRUE(R.Aktywna);
}

TEST_F(ListaWalut, AStoredRateIsTheNewEurosRateAndFollowsTheCurrencyLater) {
  W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('KursyWalut', 'EURO', '4,31256')");
  Wynik R = Pobierz();
  // 4,31256 rounded to four decimals is 4.3126, which becomes both rates of the new euro.
  EXPECT_EQ(R.Kurs, TxfTools(4.3126L).Value());  // rounded to 4 decimals
  EXPECT_EQ(Waluty(), "EUR|Euro|4.3126|4.3126|2|1");
  EXPECT_EQ(Euro(), "4,31256");  // equal after rounding: not rewritten
  W.Sql->Exec("update Waluta set Kurs = 4.5, KursZak = 4.4");
  R = Pobierz();
  EXPECT_EQ(R.Kurs, 4.5L);
  EXPECT_EQ(R.KursZak, TxfTools(4.4L).Round(4));
  // Once the currency's rate differs from the stored one, the stored rate follows it.
  EXPECT_EQ(Euro(), "4,5");
  // A stored zero still makes a positive rate.
  W.Sql->Exec("delete from Waluta; update Konfig set ParWartosc = '0' where ParNazwa = 'EURO'");
  R = Pobierz();
  // A stored 0 would give a zero rate; the smallest positive four-decimal rate, 0.0001, is used
  // and stored instead.
  EXPECT_EQ(Waluty(), "EUR|Euro|0.0001|0.0001|2|1");
  EXPECT_EQ(Euro(), "0,0001");
}

TEST_F(ListaWalut, TheDefaultCurrencysCodeAndRowsDecideWhatIsMadeOrTaken) {
  // The default currency coded EUR: a second one is made as EURO.
  int Domyslna = Wstaw("EUR", "1", 3);
  Wynik R = Pobierz();
  EXPECT_EQ(R.Kod, "EURO");
  EXPECT_NE(R.Id, Domyslna);
  EXPECT_EQ(Liczba("select count(*) from Waluta where Kod = 'EURO' and Znaczenie = 2"), 1);

  // Only a removed non-default EUR: it is taken, nothing is made.
  W.Sql->Exec("delete from Waluta");
  // A removed EUR with Znaczenie 2 is taken as it is, inactive, with no new row.
  int Usunieta = Wstaw("EUR", "4.2", 2, 0);
  R = Pobierz();
  EXPECT_EQ(R.Id, Usunieta);
  EXPECT_FALSE(R.Aktywna);
  EXPECT_EQ(Liczba("select count(*) from Waluta"), 1);

  // A second default row is a spare: it loses its default flag and becomes the euro.
  W.Sql->Exec("delete from Waluta");
  Wstaw("EUR", "1", 3);
  int Zapasowa = Wstaw("EURX", "1", 3);
  // Of the two rows with Znaczenie 3, the later one becomes the euro: it keeps its code and its
  // Znaczenie drops to 2.
  R = Pobierz();
  EXPECT_EQ(R.Id, Zapasowa);
  EXPECT_EQ(R.Kod, "EURX");
  EXPECT_EQ(Liczba("select count(*) from Waluta"), 2);
  EXPECT_EQ(W.Scalar("select Znaczenie from Waluta where WalId = " + std::to_string(Zapasowa)), "2");
}

TEST_F(ListaWalut, FiltersSortingAndTableNumbersRunOnTheServer) {
  int Usd = Wstaw("USD", "3.9"), Chf = Wstaw("CHF", "4.1"), Gbp = Wstaw("GBP", "5", 2, 0);
  int Eur = Pobierz().Id;
  // USD: the latest sales rate is the current one; its purchase rate is not.
  W.Sql->Exec("insert into KursWaluty (WalId, Data, Kurs, NrTabeli, KursZak, NrTabeliZak) values (" +
              std::to_string(Usd) + ", '2026-01-02', 3.8, 'T1', 3.8, 'Z1'), (" + std::to_string(Usd) +
              ", '2026-01-05', 3.9, 'T2', 3.7, 'Z2'), (" + std::to_string(Chf) +
              ", '2026-01-05', 4.0, 'T3', null, null)");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaWalut>(false, M.get());
  auto Wiersze = [&] {
    L->Odswiez();
    std::string S;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      S += std::string(I ? " " : "") + L->Query->FieldByName("Kod")->GetAsString() + ":" +
           L->Query->FieldByName("NrTabeli")->GetAsString() + ":" + L->Query->FieldByName("NrTabeliZak")->GetAsString();
    }
    return S;
  };
  // GBP is inactive and hidden by default, and the euro is added last.
  EXPECT_EQ(Wiersze(), "USD:T2: CHF:: EUR::");
  // 1 shows only inactive currencies, and 2 shows all of them.
  L->FiltrAktywne = 1;
  EXPECT_EQ(Wiersze(), "GBP::");
  L->FiltrAktywne = 2;
  std::string Pole = "nazwa";
  // The sort name is checked and rewritten to its proper case.
  ASSERT_TRUE(L->CzyPoleSortowania(Pole));
  EXPECT_EQ(Pole, "Nazwa");
  L->SetPoleSortowania(Pole);
  EXPECT_EQ(Wiersze(), "CHF:: EUR:: GBP:: USD:T2:");
  std::string T = L->Query->SQLText();
  // Sorting by name adds WalId ascending as the tiebreak; sorting by WalId needs none.
  EXPECT_EQ(T.substr(T.find("from Waluta\r\n")), "from Waluta\r\norder by Nazwa asc, WalId asc");
  Pole = "WALID";
  ASSERT_TRUE(L->CzyPoleSortowania(Pole));
  L->SetPoleSortowania(Pole);
  L->SetSortowanieRosnace(false);
  EXPECT_EQ(Wiersze(), "EUR:: GBP:: CHF:: USD:T2:");
  T = L->Query->SQLText();
  EXPECT_EQ(T.substr(T.find("from Waluta\r\n")), "from Waluta\r\norder by WalId desc");
  Pole = "Znaczenie";
  EXPECT_FALSE(L->CzyPoleSortowania(Pole));
  L->FiltrAktywne = 0;
  L->Odswiez();
  // Switching back to active only leaves the first 60 characters of the SQL unchanged.
  EXPECT_EQ(T.substr(0, 60), L->Query->SQLText().substr(0, 60));
  (void)Gbp;
  (void)Eur;
}

TEST_F(ListaWalut, RatesShowAsRatesRemovalAndRestoreGoThroughTheCurrency) {
  // The expected rate texts assume a comma as the decimal separator.
  ASSERT_EQ(FormatSettings.DecimalSeparator, ',');
  int Usd = Wstaw("USD", "3.9512");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaWalut>(false, M.get());
  L->Odswiez();
  ASSERT_TRUE(L->UstawSieNaElemencie(Usd, -1));
  EXPECT_EQ(L->Query->FieldByName("Kurs")->GetDisplayText(), "3,9512");
  // Removal and restore only flip Aktywny on the currency row.
  L->UsunElement(Usd);
  EXPECT_EQ(W.Scalar("select Aktywny from Waluta where WalId = " + std::to_string(Usd)), "0");
  L->PrzywrocElement(Usd);
  EXPECT_EQ(W.Scalar("select Aktywny from Waluta where WalId = " + std::to_string(Usd)), "1");
  // A row takes the element's values; the table numbers stay.
  auto E = TDmHLVWDBase::Utworz<TDmHLVWaluta>(M.get());
  E->Wczytaj(Usd);
  E->SetNazwa("Dolar");
  E->SetKurs(4.25L);
  // The current row takes the element's new name and rate without a refresh.
  L->KopiujZElementu(E.get());
  EXPECT_EQ(L->GetOpisBiezacego(), "Dolar");
  EXPECT_EQ(L->Query->FieldByName("Kurs")->GetDisplayText(), "4,2500");
}

TEST_F(ListaWalut, ACodePatternFindsTheFirstNonDefaultCurrencyActiveFirst) {
  Wstaw("USD", "1", 3);
  int Usunieta = Wstaw("USN", "3.7", 2, 0);
  int Aktywna = Wstaw("USX", "3.9");
  int Id = 0;
  std::string Nazwa;
  long double Kurs = 0;
  bool Akt = false;
  // The default USD is skipped. Of USN and USX, the active USX wins even though the removed USN
  // has the lower id.
  EXPECT_TRUE(SzukajWalutyPoWzorcuKodu(M.get(), "US%", Id, Nazwa, Kurs, Akt));
  EXPECT_EQ(Id, Aktywna);
  EXPECT_EQ(Nazwa, "USX n");
  EXPECT_EQ(Kurs, TxfTools(3.9L).Round(4));
  EXPECT_TRUE(Akt);
  EXPECT_TRUE(SzukajWalutyPoWzorcuKodu(M.get(), "USN", Id, Nazwa, Kurs, Akt));
  EXPECT_EQ(Id, Usunieta);
  EXPECT_FALSE(Akt);
  // When only the default matches, the result is false, with id -1, an empty name and a rate of 4.
  EXPECT_FALSE(SzukajWalutyPoWzorcuKodu(M.get(), "USD", Id, Nazwa, Kurs, Akt));
  EXPECT_EQ(Id, -1);
  EXPECT_EQ(Nazwa, "");
  EXPECT_EQ(Kurs, 4.0L);
}

TEST_F(ListaWalut, ACodeTakesTheLowerIdOfEquallyActiveCurrenciesSkipsOnlyTheDefaultAndReadsAQuoteAsText) {
  Wstaw("EUR", "1", 3);                         // the default: never taken
  Wstaw("EUR", "4.1", 2, 0);                    // removed: after the active ones, whatever its id
  const int Pierwsza = Wstaw("EUR", "4.2", 0);  // other flags do not hide a currency
  Wstaw("EUR", "4.3", 16);
  // The doubled quote stores the code O'K.
  const int ZCudzyslowem = Wstaw("O''K", "2.5", 2);
  const int TylkoUsunieta = Wstaw("GBP", "5.1", 2, 0);
  struct Przypadek {
    const char* Kod;
    int Id;
    bool Aktywna;
    const char* Nazwa;
  };
  for (const Przypadek& C :
       {Przypadek{"EUR", Pierwsza, true, "EUR n"}, Przypadek{"EU%", Pierwsza, true, "EUR n"},
        Przypadek{"GBP", TylkoUsunieta, false, "GBP n"}, Przypadek{"O'K", ZCudzyslowem, true, "O'K n"},
        Przypadek{"O'%", ZCudzyslowem, true, "O'K n"}, Przypadek{"O'", -1, false, ""},
        Przypadek{"X' or Kod like '%", -1, false, ""}, Przypadek{"USD", -1, false, ""}}) {
    int Id = 0;
    std::string Nazwa;
    long double Kurs = 0;
    bool Akt = true;
    Wyczysc();
    // Each lookup opens exactly one query. A code with a quote matches as text, so "O'" alone
    // finds nothing, and quoted text that reads like SQL also finds nothing.
    EXPECT_EQ(SzukajWalutyPoWzorcuKodu(M.get(), C.Kod, Id, Nazwa, Kurs, Akt), C.Id >= 0) << C.Kod;
    EXPECT_EQ(Otwarte.size(), 1u) << C.Kod;
    EXPECT_EQ(Id, C.Id) << C.Kod;
    EXPECT_EQ(Akt, C.Aktywna) << C.Kod;
    EXPECT_EQ(Nazwa, C.Nazwa) << C.Kod;
  }
}

}  // namespace
