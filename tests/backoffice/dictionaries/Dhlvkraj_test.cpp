/*
 * Tests the country dictionary object and its list against a database fixture. SetUp inserts two
 * currencies, whose ids the tests pass to new countries. Nowy builds an unsaved country, and
 * Stawki reads back a country's stored rates. The tests cover the order of save checks and their
 * error codes, trimming, duplicate codes, how rate rows are written, refused and cascading
 * deletes, list sorting, and which window actions the rights allow.
 */
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"

#include <gtest/gtest.h>

#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Kraje : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Ids returned by the inserts in SetUp, so every test has two valid currency ids.
  int Pln = 0, Eur = 0;
  void SetUp() override {
    Pln = std::stoi(W.Scalar("insert into Waluta (Kod, Nazwa) values ('PLN', 'złoty') returning WalId"));
    Eur = std::stoi(W.Scalar("insert into Waluta (Kod, Nazwa) values ('EUR', 'euro') returning WalId"));
  }
  // Builds the country through the factory with M and only sets fields; no row exists until
  // Zapisz, which returns the new KrajId.
  std::unique_ptr<TDmHLVKraj> Nowy(const std::string& Kod, const std::string& Nazwa, int WalId) {
    auto K = TDmHLVWDBase::Utworz<TDmHLVKraj>(M.get());
    K->SetKod(Kod);
    K->SetNazwa(Nazwa);
    K->SetWalId(WalId);
    return K;
  }
  // Rates joined highest first; coalesce turns a country with no rows into "", e.g. rows 500 and
  // 800 read as "800,500".
  std::string Stawki(int Id) {
    return W.Scalar("select coalesce(string_agg(Stawka::text, ',' order by Stawka desc), '') from KrajStawka "
                    "where KrajId = " + std::to_string(Id));
  }
};

// Each case fails exactly one check and the expected codes differ, so an all-blank code failing
// before the name shows which check runs first; Waluta false passes -1 as the currency.
TEST_F(Kraje, ChecksComeInOrderAndWriteNothing) {
  struct {
    const char *Kod, *Nazwa;
    bool Waluta;
    int Kod_;
  } Przypadki[] = {
      {"", "   ", false, 2934},
      {"  ", "Polska", false, 2935},
      {"PL", "Polska", false, 2937},
  };
  for (auto& P : Przypadki) {
    auto K = Nowy(P.Kod, P.Nazwa, P.Waluta ? Pln : -1);
    EXPECT_EQ(KodBledu([&] { K->Zapisz(); }), P.Kod_) << P.Nazwa;
  }
  // 9999 is not one of the inserted currency ids, so only the currency check can fail here.
  auto Zla = Nowy("PL", "Polska", 9999);
  EXPECT_EQ(KodBledu([&] { Zla->Zapisz(); }), 2938);
  // None of the refused saves left a row behind.
  EXPECT_EQ(Liczba("select count(*) from Kraj"), 0);
  // A code typed with blanks is stored without them; a 70-character name
  // keeps its first 60.
  auto K = Nowy(" PL ", std::string(60, 'n') + std::string(10, 'x'), Pln);
  const int Id = K->Zapisz();
  EXPECT_EQ(W.Scalar("select Kod || '|' || length(Nazwa) from Kraj where KrajId = " + std::to_string(Id)), "PL|60");
  EXPECT_EQ(TekstZmiany(165, Id).substr(0, 12), "PL/WalId=" + std::to_string(Pln) + "/n");
  // The change text uses the trimmed code, as the stored row does.
  EXPECT_EQ(TekstZmianyKraju(3, " PL ", "Polska"), "PL/WalId=3/Polska");
  // The same code again is refused, the country's own code is not.
  auto Drugi = Nowy("PL", "Polska 2", Eur);
  // A second country with a code already in use is refused.
  EXPECT_EQ(KodBledu([&] { Drugi->Zapisz(); }), 2936);
  auto Ten = TDmHLVWDBase::Utworz<TDmHLVKraj>(M.get());
  // Reloading the saved country and saving it again passes the duplicate check, so a country does
  // not clash with its own code.
  Ten->Wczytaj(Id);
  Ten->SetNazwa("Polska");
  EXPECT_EQ(KodBledu([&] { Ten->Zapisz(); }), 0);
  auto De = Nowy("DE", "Niemcy", Eur);
  const int IdDe = De->Zapisz();
  De->Wczytaj(IdDe);
  // Changing an existing country's code to one already taken is refused too.
  De->SetKod("PL");
  EXPECT_EQ(KodBledu([&] { De->Zapisz(); }), 2936);
}

TEST_F(Kraje, RatesAreWrittenHighestFirstAndOnlyWhenChanged) {
  auto K = Nowy("PL", "Polska", Pln);
  // 800 is added twice but only three rows are written, so duplicates collapse; Wyczysc empties
  // the recorded statements so Zapisy sees only this save.
  for (short S : {500, 2300, 800, 800}) K->DodajStawke(S);
  Wyczysc();
  const int Id = K->Zapisz();
  std::vector<std::string> Wstawione = Zapisy("KrajStawka");
  ASSERT_EQ(Wstawione.size(), 3u);
  // The inserts come as 2300, 800, 500 whatever order the rates were added in.
  for (size_t I = 0; I < 3; ++I)
    EXPECT_NE(Wstawione[I].find("values (" + std::to_string(Id) + ", " + std::vector<std::string>{"2300", "800", "500"}[I] + ")"),
              std::string::npos);
  auto L = TDmHLVWDBase::Utworz<TDmHLVKraj>(M.get());
  L->Wczytaj(Id);
  EXPECT_EQ(L->GetLiczbaStawek(), 3);
  EXPECT_FALSE(L->CzyZmieniony());
  Wyczysc();
  L->SetNazwa("Rzeczpospolita");
  L->Zapisz();
  // A change to the name alone writes no rate rows.
  EXPECT_TRUE(Zapisy("KrajStawka").empty());
  L->Wczytaj(Id);
  // Index 0 is the highest rate, 2300; with -1 added the stored list becomes "800,500,-1".
  L->UsunStawke(0);
  L->DodajStawke(-1);
  EXPECT_TRUE(L->CzyZmieniony());
  L->Zapisz();
  EXPECT_EQ(Stawki(Id), "800,500,-1");
}

TEST_F(Kraje, ACountryInUseIsNotDeletedAndItsProductDataGoesWithIt) {
  const int Pl = Nowy("PL", "Polska", Pln)->Zapisz();
  auto De = Nowy("DE", "Niemcy", Eur);
  De->DodajStawke(1900);
  const int IdDe = De->Zapisz();
  W.Sql->Exec("insert into Sklep (SklepId, KrajId) values (7, " + std::to_string(Pl) + ")");
  // A shop pointing at the country blocks the delete with the expected code, and both countries
  // stay.
  EXPECT_EQ(KodBledu([&] { UsunKraj(B, Pl); }), 2939);
  EXPECT_EQ(Liczba("select count(*) from Kraj"), 2);
  W.Sql->Exec("insert into Towar (TowId, Nazwa) values (12, 'Mleko')");
  W.Sql->Exec("insert into TowKraj (TowId, KrajId, Zmiana) values (12, " + std::to_string(IdDe) + ", now())");
  // Deleting DE also removes its product links and its rates.
  UsunKraj(B, IdDe);
  EXPECT_EQ(Liczba("select count(*) from Kraj"), 1);
  EXPECT_EQ(Liczba("select count(*) from TowKraj"), 0);
  EXPECT_EQ(Stawki(IdDe), "");
  EXPECT_EQ(Zmiany(167, IdDe), 1);
}

TEST_F(Kraje, TheListSortsByCurrencyCodeThenCountryCode) {
  Nowy("PL", "Polska", Pln)->Zapisz();
  Nowy("DE", "Niemcy", Eur)->Zapisz();
  Nowy("AT", "Austria", Eur)->Zapisz();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKrajow>(false, M.get());
  auto Nazwy = [&] {
    L->Odswiez();
    std::string S;
    for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
      L->SetPozycja(I);
      S += (I ? " " : "") + L->GetOpisBiezacego() + ":" + L->Query->FieldByName("KodWaluty")->GetAsString();
    }
    return S;
  };
  // A lowercase field name is accepted; descending by currency puts PLN before EUR, and within
  // EUR, DE before AT by country code.
  L->PoleSortowania = "kodwaluty";
  L->SortowanieRosnace = false;
  EXPECT_EQ(Nazwy(), "Polska:PLN Niemcy:EUR Austria:EUR");
  EXPECT_NE(L->Query->SQLText().find("order by KodWaluty desc, Kod desc, KrajId asc"), std::string::npos);
  L->PoleSortowania = "Nazwa";
  L->SortowanieRosnace = true;
  EXPECT_EQ(Nazwy(), "Austria:EUR Niemcy:EUR Polska:PLN");
}

TEST_F(Kraje, TheWindowAddsAndDeletesWithConfigurationRightsOnly) {
  const int Pl = Nowy("PL", "Polska", Pln)->Zapisz();
  Nowy("DE", "Niemcy", Eur)->Zapisz();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKrajow>(false, M.get());
  // With all rights cleared, the window opened in mode 1 shows a choosing title and allows neither
  // adding nor deleting.
  hlvtest::StanBazy(B).Uprawnienia().reset();
  hlvtest::ZOknemKrajow(L.get(), 1, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_EQ(O.Klucz(), "Kraje");
    EXPECT_EQ(O.Tytul(), "Wybierz kraj / znaleziono: 2");
    O.Ustaw(0);
    EXPECT_FALSE(O.MoznaDodac());
    EXPECT_FALSE(O.MoznaUsunac());
  });
  hlvtest::StanBazy(B).Uprawnienia().set(1);
  hlvtest::ZOknemKrajow(L.get(), 0, [&](hlvtest::OknoKontrahentow& O) {
    EXPECT_EQ(O.Tytul(), "Kraje / znaleziono: 2");
    EXPECT_TRUE(O.MoznaDodac());
    L->UstawSieNaElemencie(Pl, -1);
    O.Ustaw(L->GetPozycja());
    EXPECT_TRUE(O.MoznaUsunac());
    // The first answer leaves both countries in place; the second deletes the row and the window
    // drops it.
    hlvtest::AnswerMessageBox(7);
    O.Klik("Del");
    EXPECT_EQ(Liczba("select count(*) from Kraj"), 2);
    EXPECT_EQ(hlvtest::LastMessageBoxText(), "Czy na pewno chcesz usunąć ten kraj (z listy, oczywiście) ?");
    hlvtest::AnswerMessageBox(6);
    O.Klik("Del");
    EXPECT_EQ(Liczba("select count(*) from Kraj"), 1);
    EXPECT_EQ(O.Wierszy(), 1);
  });
}

}  // namespace
