#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Xmlfeksp.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "tests/exchange/EksporterTestUtil.h"

namespace {

using hlvtest::RejestrFormatera;
using Teksty = std::vector<std::string>;
using Idy = std::vector<int>;

TDateTime Data(int r, int m, int d) { return TDateTime(static_cast<double>(EncodeDate(r, m, d))); }

// The exporter on a back office with the export fixture.
struct GeneratoryNaBazie : ::testing::Test, hlvtest::EksporterNaBazie {
  GeneratoryNaBazie() {
    std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/exchange/Eksport.sql", std::ios::binary);
    std::stringstream T;
    T << In.rdbuf();
    S.W.Sql->Exec(T.str());
  }
  // What the cycle does once the file is written: the sent records become
  // the previous lists.
  void Scal() {
    ScalListy(E->AktualneJednostki, E->PoprzednieJednostki, Jednostki);
    ScalListy(E->AktualneStawkiVat, E->PoprzednieStawkiVat, StawkiVat);
    ScalListy(E->AktualneFormyPlatnosci, E->PoprzednieFormyPlatnosci, FormyPlatnosci);
    ScalListy(E->AktualneWaluty, E->PoprzednieWaluty, Waluty);
    ScalListy(E->AktualneMagazyny, E->PoprzednieMagazyny, Magazyny);
    ScalListy(E->AktualneUzytkownicy, E->PoprzednieUzytkownicy, Uzytkownicy);
    ScalListy(E->AktualneAsortymenty, E->PoprzednieAsortymenty, Asortymenty);
    ScalListy(E->AktualneGrupy, E->PoprzednieGrupy, Grupy);
    ScalListy(E->AktualneParametry, E->PoprzednieParametry, Parametry);
    ScalListy(E->AktualneKategorie, E->PoprzednieKategorie, Kategorie);
    ScalListy(E->AktualneArtykuly, E->PoprzednieArtykuly, Artykuly);
  }
  static Idy Zbior(TQelSetOfIntegers& z) {
    Idy w;
    for (int i = 0; i < z.GetCount(); ++i) w.push_back(z.GetValues(i));
    return w;
  }
};

// ------------------------------------------------------------ dictionaries

struct PrzypadekSlownika {
  const char* Nazwa;
  void (SklIntEksporter::*Generuj)();
  const char* Operacja;
  Teksty Pierwszy;     // every record, as the first run hands them over
  const char* Log;     // its log line; null for none
  const char* Zmiany;  // SQL: one record changed, one removed, one added
  Teksty Drugi;        // what the second run hands over
};

class Slowniki : public GeneratoryNaBazie, public ::testing::WithParamInterface<PrzypadekSlownika> {};

TEST_P(Slowniki, FirstRunSendsEveryRecordThenOnlyNewChangedAndVanishedOnes) {
  const PrzypadekSlownika& P = GetParam();
  ((*E).*P.Generuj)();
  EXPECT_EQ(F->Wywolania, Teksty{P.Operacja});
  EXPECT_EQ(F->Lista(P.Operacja), P.Pierwszy);
  EXPECT_EQ(Log, P.Log ? Teksty{P.Log} : Teksty{});

  // Nothing changed: no line, no call.
  Scal();
  NowyCykl();
  ((*E).*P.Generuj)();
  EXPECT_TRUE(F->Wywolania.empty());
  EXPECT_TRUE(Log.empty());

  S.W.Sql->Exec(P.Zmiany);
  Scal();
  NowyCykl();
  ((*E).*P.Generuj)();
  EXPECT_EQ(F->Lista(P.Operacja), P.Drugi);
}

INSTANTIATE_TEST_SUITE_P(
    NaBazie, Slowniki,
    ::testing::Values(
        PrzypadekSlownika{"Jednostki",
                          &SklIntEksporter::GenerujJednostki,
                          "DodajJednostkiMiary",
                          {"31|szt|0", "32|kg|3"},
                          "Generowanie danych: 2 jednostek",
                          "update JM set Nazwa = 'kilogram' where JMId = 32; "
                          "delete from JM where JMId = 31;"
                          "insert into JM (JMId, Nazwa, Precyzja) overriding "
                          "system value values (33, 'l', 2)",
                          {"-31|szt|0", "32|kilogram|3", "33|l|2"}},
        PrzypadekSlownika{"StawkiVat",
                          &SklIntEksporter::GenerujStawkiVat,
                          "DodajStawkiVat",
                          {"-1|ZW|0|zw", "500|5 %|5|", "2300|23 %|23|"},
                          nullptr,
                          "delete from Vat where Stawka = 500; insert into Vat "
                          "(Stawka) values (800)",
                          {"-500|5 %|5|", "800|8 %|8|"}},
        PrzypadekSlownika{"Waluty",
                          &SklIntEksporter::GenerujWaluty,
                          "DodajWaluty",
                          {"1|Zloty|PLN|1", "2|Euro|EUR|4.3215"},
                          "Generowanie danych: 2 walut",
                          "update Waluta set Aktywny = 0 where WalId = 2; update Waluta set "
                          "Aktywny = 1 where WalId = 3;"
                          "update Waluta set Kurs = 1.0001 where WalId = 1",
                          {"1|Zloty|PLN|1.0001", "-2|Euro|EUR|4.3215", "3|Dolar|USD|3.9"}},
        PrzypadekSlownika{"Magazyny",
                          &SklIntEksporter::GenerujMagazyny,
                          "DodajMagazyny",
                          {"1|Glowny", "2|Sklep"},
                          "Generowanie danych: 2 magazyn\xF3w",
                          "update Magazyn set Nazwa = 'Hurtownia' where MagId "
                          "= 1; delete from Magazyn where MagId = 2;"
                          "insert into Magazyn (MagId, Nazwa) overriding "
                          "system value values (3, 'Nowy')",
                          {"1|Hurtownia", "-2|Sklep", "3|Nowy"}},
        PrzypadekSlownika{"Uzytkownicy",
                          &SklIntEksporter::GenerujUzytkownikow,
                          "DodajUzytkownikow",
                          {"1|ADMIN|Administrator|1", "11|JAN|Jan Kowal|7"},
                          "Generowanie danych: 2 u\xBFytkownik\xF3w",
                          "update Uzytkownik set NrKasjera = 8 where UzId = "
                          "11; update Uzytkownik set Aktywny = 1 "
                          "where UzId = 12",
                          {"11|JAN|Jan Kowal|8", "12|EWA|Ewa Nowa|1"}},
        PrzypadekSlownika{
            "Asortymenty",
            &SklIntEksporter::GenerujAsortymenty,
            "DodajAsortymenty",
            {"41|Spozywcze|||-1|42=Pieczywo;43=Nabial;", "42|Pieczywo|||-1|", "43|Nabial|||-1|", "44|Chemia|||-1|"},
            "Generowanie danych: 4 asortyment\xF3w.",
            "delete from Asort where AsId = 42; update Zasob set "
            "Sciezka = '41' where Tabela = 1052;"
            "insert into Zasob (Tabela, Id, Typ, Sciezka) values "
            "(1052, 44, 'TREE_PARENT', '43')",
            {"41|Spozywcze|||-1|43=Nabial;", "-42|Pieczywo|||-1|", "43|Nabial|||-1|44=Chemia;"}},
        PrzypadekSlownika{"Grupy",
                          &SklIntEksporter::GenerujGrupy,
                          "DodajGrupyTowarowe",
                          {"61|Czerwone|Zimne czerwone|21;22;|51=2,3,;"},
                          "Generowanie danych: 1 grup towarowych",
                          "insert into GrWartosc (GrId, ParId, Wartosc) values (61, 52, 100);"
                          "insert into GrupaTow (GrId, Nazwa, Opis) values (62, 'Puste', "
                          "null)",
                          {"61|Czerwone|Zimne czerwone|21;22;|51=2,3,;52=100,;", "62|Puste|||"}},
        PrzypadekSlownika{"Parametry",
                          &SklIntEksporter::GenerujParametry,
                          "DodajParametry",
                          {"51|Kolor|0|0|0|1:1=czerwony=3;2:2=zielony=1;3:3=niebieski=2;", "52|Waga|1|10|500|"},
                          "Generowanie danych: 2 parametr\xF3w",
                          "update ParWartosc set Tekst = 'zolty' where ParId = 51 and "
                          "Wartosc = 1;"
                          "delete from KatParam where ParId = 52; delete from Parametr where "
                          "ParId = 52",
                          {"51|Kolor|0|0|0|1:1=czerwony=3;2:2=zolty=1;3:3=niebieski=2;", "-52|Waga|1|10|500|"}},
        PrzypadekSlownika{"Kategorie",
                          &SklIntEksporter::GenerujKategorie,
                          "DodajKategorie",
                          {"21|Zimne|||1=52;2=51;", "22|Cieple|||"},
                          "Generowanie danych: 2 kategorii.",
                          "update KatParam set Kolejnosc = 3 where KatId = 21 and ParId = 52;"
                          "delete from Kategoria where KatId = 22",
                          {"21|Zimne|||1=51;2=52;", "-22|Cieple|||"}},
        PrzypadekSlownika{"Artykuly",
                          &SklIntEksporter::GenerujArtykuly,
                          "DodajArtykuly",
                          {"71|Koszula"},
                          "Generowanie danych: 1 artyku\xB3\xF3w",
                          "insert into Artykul (ArtId, Nazwa, ArtNazwa) "
                          "overriding system value values "
                          "(72, 'Spodnie', 'Spodnie'); update Towar set ArtId "
                          "= 72, Zmiana = getdate() where TowId = 102",
                          {"72|Spodnie"}}),
    [](const auto& I) { return std::string(I.param.Nazwa); });

TEST_F(GeneratoryNaBazie, PaymentFormsAreKeyedByPositionFixedFormsFirst) {
  E->GenerujFormyPlatnosci();
  EXPECT_EQ(F->Lista("DodajFormyPlatnosci"),
            (Teksty{"0|got\xF3wka|got\xF3wka|reszta", "1|przelew|przelew|reszta", "2|czek potwierdzony|czek|reszta",
                    "3|karta p\xB3"
                    "atnicza|karta|reszta",
                    "4|inna|inna|reszta", "5|Karta podarunkowa|Karta podarunkowa|reszta", "6|Bon|Bon|reszta"}));
  EXPECT_EQ(Log, Teksty{"Generowanie danych: 7 form p\xB3"
                        "atno\x9C"
                        "ci"});
}

// ------------------------------------------------------------ shop data

TEST_F(GeneratoryNaBazie, ShopDataAreSentWhenAnyFieldChangedAndReadAgainWhenTheParametersChanged) {
  E->GenerujDaneSklepu();
  ASSERT_EQ(F->Sklep.size(), 1u);
  const DaneSklepu& D = F->Sklep[0];
  EXPECT_EQ(D.nazwa1, "Sklep Pod Lipa");
  EXPECT_EQ(D.ulica + "|" + D.kod_pocztowy + "|" + D.miasto + "|" + D.email + "|" + D.telefon + "|" + D.fax + "|" +
                D.bank1 + "|" + D.konto1 + "|" + D.nip,
            "Lipowa 1|00-001|Warszawa|sklep@example.com|22 111|22 112|Bank|12 "
            "3456|123-456");
  // The module gives the shop number within the chain: 0 outside one.
  EXPECT_EQ(D.nr_sklepu, 0);
  EXPECT_EQ(Log, Teksty{"Generowanie danych sklepu"});

  // What the cycle does once the file is written.
  KopiujDaneSklepu(E->AktualneDaneSklepu, E->PoprzednieDaneSklepu);
  NowyCykl();
  E->GenerujDaneSklepu();
  EXPECT_TRUE(F->Wywolania.empty());
  EXPECT_TRUE(Log.empty());

  // A changed parameter is read again once the change is marked; an empty
  // second name leaves one blank.
  S.W.Sql->Exec(
      "update Konfig set ParWartosc = '' where ParGrupa = 'Firma' "
      "and ParNazwa = 'Nazwa2'");
  ZarejestrujZmianeParametrow(S.B);
  NowyCykl();
  E->GenerujDaneSklepu();
  ASSERT_EQ(F->Sklep.size(), 1u);
  EXPECT_EQ(F->Sklep[0].nazwa1, "Sklep ");
  EXPECT_EQ(F->Sklep[0].ulica, "Lipowa 1");
}

// A parameter change is marked with the server's time, so it is the
// server's time of the last load that it is compared with, whatever the
// machine's clock says.
TEST_F(GeneratoryNaBazie, ShopDataFollowAParameterChangeWithTheMachinesClockOff) {
  for (int Minuty : {10, -10}) {
    SCOPED_TRACE(Minuty);
    hlvtest::PrzesunietyZegar Zegar(Minuty);
    NowyCykl();
    E->GenerujDaneSklepu();
    KopiujDaneSklepu(E->AktualneDaneSklepu, E->PoprzednieDaneSklepu);
    const std::string Nazwa = "Lipa " + std::to_string(Minuty);
    S.W.Sql->Exec("update Konfig set ParWartosc = '" + Nazwa + "' where ParGrupa = 'Firma' and ParNazwa = 'Nazwa2'");
    ZarejestrujZmianeParametrow(S.B);
    NowyCykl();
    E->GenerujDaneSklepu();
    ASSERT_EQ(F->Sklep.size(), 1u);
    EXPECT_EQ(F->Sklep[0].nazwa1, "Sklep " + Nazwa);
  }
}

// The warnings of the generators, each with the error's message or alone,
// and the error reaches the cycle.
TEST_F(GeneratoryNaBazie, FailingGeneratorLogsItsWarningAndPassesTheErrorOn) {
  struct Przypadek {
    void (SklIntEksporter::*Generuj)();
    const char* Tekst;
    const char* Krotki;
  };
  const Przypadek Przypadki[] = {
      {&SklIntEksporter::GenerujDaneSklepu,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu danych sklepu",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu danych sklepu"},
      {&SklIntEksporter::GenerujJednostki,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu jednostek miary",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu jednostek miary"},
      {&SklIntEksporter::GenerujStawkiVat,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu stawek vat",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu stawek vat;"},
      {&SklIntEksporter::GenerujFormyPlatnosci,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu form p\xB3"
       "atno\x9C"
       "ci",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu form p\xB3"
       "atno\x9C"
       "ci"},
      {&SklIntEksporter::GenerujWaluty,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu walut",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu walut;"},
      {&SklIntEksporter::GenerujMagazyny,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu magazynow",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu magazynow"},
      {&SklIntEksporter::GenerujUzytkownikow,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu u\xBFytkownik\xF3w",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu u\xBFytkownik\xF3w"},
      {&SklIntEksporter::GenerujAsortymenty,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu asortyment\xF3w",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu asortyment\xF3w"},
      {&SklIntEksporter::GenerujGrupy,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu grup towarowych",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu grup towarowych"},
      {&SklIntEksporter::GenerujParametry,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu parametr\xF3w",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu parametr\xF3w"},
      {&SklIntEksporter::GenerujKategorie,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu kategorii",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu kategorii"},
      {&SklIntEksporter::GenerujArtykuly,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu artykulow",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu artykulow"},
      {&SklIntEksporter::GenerujKontrahentow,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu kontrahent\xF3w",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu kontrahent\xF3w"},
      {&SklIntEksporter::GenerujTowary,
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu towar\xF3w",
       "UWAGA: B\xB3\xB9"
       "d podczas eksportu towar\xF3w"},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Tekst);
    E->BrakStanu = true;  // every kind of data is handed over
    NowyCykl();
    F->Blad = [] { throw Exception("zepsuty formater"); };
    EXPECT_THROW(((*E).*P.Generuj)(), Exception);
    EXPECT_EQ(Log.back(), std::string(P.Tekst) + " Exception: zepsuty formater");

    NowyCykl();
    F->Blad = [] { throw 7; };
    EXPECT_THROW(((*E).*P.Generuj)(), int);
    EXPECT_EQ(Log.back(), P.Krotki);
    E->PoprzednieDaneSklepu = DaneSklepu();
  }
}

TEST_F(GeneratoryNaBazie, DatabaseErrorOfAQueryGeneratorReachesTheCycleWithItsMessage) {
  S.W.Sql->Exec("alter table Waluta rename column Kurs to KursSredni");
  EXPECT_THROW(E->GenerujWaluty(), std::exception);
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_THAT(Log[0], ::testing::StartsWith("UWAGA: B\xB3\xB9"
                                            "d podczas eksportu walut Exception: "));
  EXPECT_TRUE(F->Wywolania.empty());
}

// ------------------------------------------------------------ contractors

TEST_F(GeneratoryNaBazie, ContractorsByKindActivityAndChangeTime) {
  struct Przypadek {
    const char* Opis;
    bool BrakStanu, Wymus;
    TDateTime Od;
    bool Odbiorcy, Stali, Producenci, Dostawcy, Sklepy, Pozostali;
    Idy Wynik;
  };
  const Przypadek Przypadki[] = {
      {"no state: active ones of the default kinds, whatever their time",
       true,
       false,
       Data(2024, 3, 5),
       true,
       true,
       true,
       false,
       false,
       false,
       {201, 202, 203}},
      {"incremental: changed since, inactive ones too",
       false,
       false,
       Data(2024, 3, 5),
       true,
       true,
       true,
       true,
       true,
       true,
       {202, 204, 206, 207}},
      {"forced: every time", false, true, Data(2024, 3, 5), true, false, false, false, false, false, {201, 207}},
      {"all six off: every kind",
       false,
       false,
       Data(2024, 3, 5),
       false,
       false,
       false,
       false,
       false,
       false,
       {202, 204, 206, 207}},
      {"shops and others", false, true, 0, false, false, false, false, true, true, {205, 206}},
      {"suppliers and card holders", false, true, 0, false, true, false, true, false, false, {202, 204}},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Opis);
    NowyCykl();
    E->BrakStanu = P.BrakStanu;
    K.WymusEksportKontrahentow = P.Wymus;
    GranicaKontrahentow(P.Od);
    K.WysylacOdbiorcy = P.Odbiorcy;
    K.WysylacStali = P.Stali;
    K.WysylacProducenci = P.Producenci;
    K.WysylacDostawcy = P.Dostawcy;
    K.WysylacSklepy = P.Sklepy;
    K.WysylacPozostali = P.Pozostali;
    const TDateTime Przed = S.B->PobierzCzasSerwera();
    E->GenerujKontrahentow();
    EXPECT_EQ(F->Kontrahenci.size(), P.Wynik.size());
    Idy Wynik = F->Kontrahenci;
    std::sort(Wynik.begin(), Wynik.end());
    EXPECT_EQ(Wynik, P.Wynik);
    EXPECT_FALSE(K.WymusEksportKontrahentow);
    // The server's time at the start of the run, the bound's millisecond
    // off; getdate() rounds to the millisecond (up to half of one later) and
    // the bound's time is read cut to it (up to one earlier).
    EXPECT_GE(static_cast<double>(K.DataCzasZmianyKontrDoZapisu) + 3.0 / MSecsPerDay, static_cast<double>(Przed))
        << "the bound is " << (static_cast<double>(Przed) - static_cast<double>(K.DataCzasZmianyKontrDoZapisu)) * MSecsPerDay
        << " ms before the server's time at the start";
    EXPECT_EQ(K.DataCzasOstatniejZmianyKontr, P.Od);  // stored only by the cycle
    EXPECT_EQ(Log, (Teksty{"Rozpocz\xEAto generowanie danych: " + std::to_string(P.Wynik.size()) + " kontrahent\xF3w.",
                           "Zako\xF1"
                           "czono generowanie danych kontrahent\xF3w."}));
  }

  // Nothing changed since: no line, no call.
  NowyCykl();
  E->BrakStanu = false;
  GranicaKontrahentow(Data(2024, 4, 1));
  E->GenerujKontrahentow();
  EXPECT_TRUE(F->Wywolania.empty());
  EXPECT_TRUE(Log.empty());
}

// ------------------------------------------------------------ products

struct Towary : GeneratoryNaBazie {
  // A state of this release: it tells the promotions sent, none unless a
  // test says so.
  Towary() {
    K.EkspPromocjeZawsze = false;
    E->PromocjeWyslaneZnane = true;
  }
  void Wyslane(const Idy& ids) {
    E->TowaryWyslane.Clear();
    for (int id : ids) E->TowaryWyslane.Add(id);
  }
  Idy Promocje(int towId) const {
    Idy w;
    if (const auto* P = F->Promocje.Znajdz(towId))
      for (const auto& [id, r] : *P) w.push_back(r.do_usuniecia ? -id : id);
    return w;
  }
};

TEST_F(Towary, WithoutStateEveryActiveProductOfTheFilterIsSentAndTheSentSetWaitsForTheFile) {
  E->BrakStanu = true;
  const TDateTime Przed = S.B->PobierzCzasSerwera();
  E->GenerujTowary();
  EXPECT_EQ(F->DoWyslania, (Idy{101, 102, 103, 105}));
  EXPECT_TRUE(F->DoUsuniecia.empty());
  EXPECT_EQ(Log, (Teksty{"Rozpocz\xEAto generowanie danych: 4 towar\xF3w (w "
                         "tym: 0 do usuni\xEA"
                         "cia).",
                         "Zako\xF1"
                         "czono generowanie danych towar\xF3w."}));
  EXPECT_TRUE(K.BuforTowarowWczytany);
  // The server's time at the start, within the bound's millisecond and the
  // two roundings, as the contractors' bound above.
  EXPECT_GE(static_cast<double>(K.DataCzasZmianyTowDoZapisu) + 3.0 / MSecsPerDay, static_cast<double>(Przed));
  // The sent set changes with the cycle's merge, after the file is written.
  EXPECT_EQ(E->TowaryWyslane.GetCount(), 0);
  EXPECT_EQ(Zbior(E->TowaryWyslaneDodane), (Idy{101, 102, 103, 105}));
  EXPECT_EQ(E->TowaryWyslaneUsuniete.GetCount(), 0);
  // Stock of the products sent, every warehouse; promotions of the current
  // ones.
  ASSERT_NE(F->Stany.Znajdz(101), nullptr);
  EXPECT_EQ(F->Stany.Znajdz(101)->size(), 2u);
  const DaneStanuMagazynu& S1 = F->Stany.Znajdz(101)->at(1);
  EXPECT_EQ(std::vector<double>({S1.stan_magazynu, S1.blokada_stanu, S1.cena_magazynowa, S1.stan_magazynu_min,
                                 S1.stan_magazynu_max, S1.rezerwacja_ilosci}),
            std::vector<double>({10, 1, 2.5, 2, 50, 3}));
  EXPECT_EQ(F->Stany.Znajdz(104), nullptr);
  EXPECT_EQ(Promocje(101), Idy{301});
  EXPECT_EQ(Promocje(103), Idy{-302});  // inactive: to delete in the shop
  EXPECT_EQ(Promocje(104), Idy{});      // not a current product
  const DanePromocji& P = F->Promocje.Znajdz(102)->at(301);
  EXPECT_EQ(P.opis_promocji, "Wiosna");
  EXPECT_EQ(P.typ_promocji, 1);
  EXPECT_EQ(
      std::vector<double>({P.cena_prom_detaliczna, P.cena_prom_hurtowa, P.cena_prom_dodatkowa, P.cena_prom_nocna}),
      std::vector<double>({1.99, 1.5, 1.7, 2.1}));
  EXPECT_EQ(P.termin_prom_od, Data(2024, 3, 6));
  EXPECT_EQ(P.data_aktualizacji, Data(2024, 3, 5));
}

TEST_F(Towary, IncrementalRunSendsChangedNeverSentAndDeletedProducts) {
  // 103 changed, 104 deactivated and changed, 105 never sent though old, 106
  // sent once and since removed from the table.
  Wyslane({101, 102, 103, 104, 106});
  K.BuforTowarowWczytany = false;
  GranicaTowarow(Data(2024, 3, 8));
  E->GenerujTowary();
  EXPECT_EQ(F->DoWyslania, (Idy{103, 104, 105, 106}));
  EXPECT_EQ(F->DoUsuniecia, (Idy{104, 106}));
  EXPECT_EQ(Log.front(),
            "Rozpocz\xEAto generowanie danych: 4 towar\xF3w (w tym: 2 do usuni\xEA"
            "cia).");
  EXPECT_EQ(Zbior(E->TowaryWyslaneDodane), (Idy{103, 104, 105, 106}));
  EXPECT_EQ(Zbior(E->TowaryWyslaneUsuniete), (Idy{104, 106}));
  EXPECT_EQ(Zbior(E->TowaryWyslane), (Idy{101, 102, 103, 104, 106}));

  // The merge done, the next run sends nothing but a changed product.
  E->TowaryWyslane.AddSet(E->TowaryWyslaneDodane);
  E->TowaryWyslane.RemoveSet(E->TowaryWyslaneUsuniete);
  S.W.Sql->Exec(
      "update Towar set Zmiana = getdate() + interval '1 second' "
      "where TowId = 102");
  K.DataCzasOstatniejZmianyTow = K.DataCzasZmianyTowDoZapisu;
  K.StanGranicyTow = K.StanGranicyTowDoZapisu;
  NowyCykl();
  E->GenerujTowary();
  EXPECT_EQ(F->DoWyslania, Idy{102});
  EXPECT_TRUE(F->DoUsuniecia.empty());
  EXPECT_EQ(Zbior(E->TowaryWyslaneDodane), Idy{102});

  NowyCykl();
  GranicaTowarow(Now() + 1.0 / 24);
  E->GenerujTowary();
  EXPECT_TRUE(F->Wywolania.empty());
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(E->TowaryWyslaneDodane.GetCount(), 0);
}

TEST_F(Towary, ForcedRunSendsEveryProductActiveOrNotOnceAndTheFilterDecidesWhichAreCurrent) {
  Wyslane({101, 102, 103, 105});
  GranicaTowarow(Now() + 1.0 / 24);
  K.WymusEksportTowarow = true;
  K.RodzajWysylanychT = 1;
  K.Kategorie.Add(21);
  E->GenerujTowary();
  EXPECT_FALSE(K.WymusEksportTowarow);
  // Category 21 holds 101 and 102; 103 and 105 left the filter.
  EXPECT_EQ(F->DoWyslania, (Idy{101, 102, 103, 105}));
  EXPECT_EQ(F->DoUsuniecia, (Idy{103, 105}));

  // The assortment filter, and the group filter.
  NowyCykl();
  Wyslane({});
  K.RodzajWysylanychT = 2;
  K.Asortymenty.Add(44);
  E->GenerujTowary();
  EXPECT_EQ(F->DoWyslania, Idy{105});
  NowyCykl();
  S.W.Sql->Exec(
      "insert into GrupaTow (GrId, Nazwa) values (62, 'Zimne');"
      "insert into Zasob (Tabela, Id, Typ, Sciezka) values (1011, "
      "62, 'Kategorie000000000', '21')");
  K.RodzajWysylanychT = 3;
  K.FiltrGrupaId = 62;
  E->GenerujTowary();
  EXPECT_EQ(F->DoWyslania, (Idy{101, 102}));

  // A group that does not exist ends the run with the error.
  NowyCykl();
  K.FiltrGrupaId = 999;
  EXPECT_THROW(E->GenerujTowary(), std::exception);
  ASSERT_FALSE(Log.empty());
  EXPECT_THAT(Log.back(), ::testing::StartsWith("UWAGA: B\xB3\xB9"
                                                "d podczas eksportu towar\xF3w Exception: "));
}

// The run walks its list by id and, without state, takes the first pass's
// products for the second pass: the sets must be those of two refreshes of
// the list sorted by name, the second with its own mode and change time.
TEST_F(Towary, SentSetsAreThoseOfTwoNameSortedPassesOfTheList) {
  struct Przypadek {
    const char* Opis;
    bool BrakStanu, Wymus;
    TDateTime Od;
    Idy Wyslane;
    int Kategoria;  // -1: no filter
  };
  const Przypadek Przypadki[] = {
      {"no state", true, false, 0, {}, -1},
      {"no state, one category", true, false, 0, {}, 22},
      {"forced", false, true, Data(2024, 3, 9), {101, 106}, -1},
      {"changed since", false, false, Data(2024, 3, 8), {101, 102, 106}, -1},
      {"changed since, one category", false, false, Data(2024, 3, 8), {101, 102, 106}, 21},
  };
  for (const Przypadek& P : Przypadki) {
    SCOPED_TRACE(P.Opis);
    NowyCykl();
    Wyslane(P.Wyslane);
    E->BrakStanu = P.BrakStanu;
    K.WymusEksportTowarow = P.Wymus;
    GranicaTowarow(P.Od);
    K.Kategorie.Clear();
    K.RodzajWysylanychT = P.Kategoria < 0 ? 0 : 1;
    if (P.Kategoria >= 0) K.Kategorie.Add(P.Kategoria);
    E->GenerujTowary();

    TQelSetOfIntegers Aktualne(100), DoWyslania(100), DoUsuniecia(100);
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, S.M.get());
    L->FZbiorKolumn.reset();
    L->FZbiorKolumn.set(15);
    L->SetPoleSortowania("Nazwa");
    L->SetSortowanieRosnace(true);
    L->FZbiorKategorii = P.Kategoria < 0 ? nullptr : &K.Kategorie;
    L->FTrybListy = 0;
    L->Odswiez();
    L->DlaKazdegoId([&](int Id) {
      Aktualne.Add(Id);
      if (!E->TowaryWyslane.Contains(Id)) DoWyslania.Add(Id);
    });
    for (int Id : P.Wyslane)
      if (!Aktualne.Contains(Id)) DoUsuniecia.Add(Id);
    if (!P.BrakStanu) L->FTrybListy = 10;
    const bool OdPoczatku = P.BrakStanu || P.Wymus;
    L->FZmienioneOd = OdPoczatku ? TDateTime(0.0) : P.Od;
    L->Odswiez();
    // One neither current nor held goes only with a read from the beginning;
    // whatever goes and is not current goes as deleted.
    L->DlaKazdegoId([&](int Id) {
      if (OdPoczatku || Aktualne.Contains(Id) || E->TowaryWyslane.Contains(Id)) DoWyslania.Add(Id);
    });
    for (int i = 0; i < DoWyslania.GetCount(); ++i)
      if (!Aktualne.Contains(DoWyslania.GetValues(i))) DoUsuniecia.Add(DoWyslania.GetValues(i));
    DoWyslania.AddSet(DoUsuniecia);

    EXPECT_EQ(F->DoWyslania, Zbior(DoWyslania));
    EXPECT_EQ(F->DoUsuniecia, Zbior(DoUsuniecia));
  }
}

TEST_F(Towary, PromotionsSelectTheirRowsByChangeOrValidityWithTheSqlDateLiteral) {
  Wyslane({101, 102, 103, 105});
  GranicaTowarow(Data(2024, 3, 4));
  S.W.Sql->Exec("update Towar set Zmiana = '2024-01-01' where TowId in (103, 104)");
  E->GenerujTowary();
  // 101 and 102 go again for their changed promotion; 302 changed before.
  EXPECT_EQ(F->DoWyslania, (Idy{101, 102}));
  EXPECT_EQ(Promocje(101), Idy{301});
  EXPECT_EQ(Promocje(103), Idy{});
  const auto Sql = std::find_if(S.Otwarte.begin(), S.Otwarte.end(),
                                [](const std::string& s) { return s.find("HarmWpis") != std::string::npos; });
  ASSERT_NE(Sql, S.Otwarte.end());
  EXPECT_EQ(*Sql,
            "select HW.HarmId, HW.HarmTyp, HW.Nazwa, HW.Aktywny, HW.Zmiana, "
            "HW.WaznyOd, HW.WaznyDo,\r\n"
            " HC.CenaDet, HC.CenaHurt, HC.CenaDod, HC.CenaNoc, HC.TowId\r\n"
            " from HarmWpis HW, HarmCeny HC\r\n"
            " where HW.HarmId = HC.HarmId \r\n"
            " and HC.TowId in (101, 102, 103, 105 )\r\n"
            " and HW.Zmiana >= '2024/03/04 00:00:00' order by HC.TowId");

  // With the promotions always sent, the query asks what is still valid now
  // or changed since, and unchanged rows go only with products sent for
  // another reason.
  NowyCykl();
  S.W.Sql->Exec(
      "update Towar set Zmiana = '2024-03-10' where TowId = 103;"
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, "
      "WaznyDo) overriding system "
      "value values (304, 1, 'Przyszla', 1, '2024-03-01', '2098-01-01', "
      "'2099-12-31');"
      "insert into HarmCeny (HarmId, TowId, CenaDet) values (304, 103, 4)");
  K.EkspPromocjeZawsze = true;
  GranicaTowarow(Data(2024, 3, 9));
  K.BuforTowarowWczytany = false;  // the change time was set back by hand
  E->GenerujTowary();
  EXPECT_EQ(F->DoWyslania, Idy{103});
  EXPECT_EQ(Promocje(103), Idy{-302});  // 304 has not started and did not change
  EXPECT_EQ(Promocje(101), Idy{});
  const std::string Teraz = TdtTools(K.DataCzasZmianyTowDoZapisu).ToDBField(fmtSQLAnyDateTime);
  EXPECT_NE(std::find_if(S.Otwarte.begin(), S.Otwarte.end(),
                         [&](const std::string& s) {
                           return s.find(" and (HW.WaznyDo >= " + Teraz +
                                         " or HW.Zmiana >= '2024/03/09 00:00:00') order by HC.TowId") !=
                                  std::string::npos;
                         }),
            S.Otwarte.end());

  // A format without the promotion and stock groups reads neither.
  DefinicjePol Krotka;
  ZbudujDefinicje(&Krotka, DefinicjeEksportu, 236);
  E->DefinicjeEksportu = &Krotka;
  NowyCykl();
  E->BrakStanu = true;
  E->GenerujTowary();
  EXPECT_EQ(F->Promocje.Ilosc(), 0);
  EXPECT_EQ(F->Stany.Ilosc(), 0);
  for (const std::string& s : S.Otwarte) {
    EXPECT_EQ(s.find("HarmWpis"), std::string::npos);
    EXPECT_EQ(s.find("Istw"), std::string::npos);
  }
  E->DefinicjeEksportu = &Eksp;
}

// A read from the beginning sends every promotion of the current products,
// ended ones too, unless nothing was sent before (no bound stored, no product
// sent): a first export leaves out what has ended.
TEST_F(Towary, AReadFromTheBeginningSendsTheEndedPromotionsUnlessNothingWasSentBefore) {
  S.W.Sql->Exec(
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (305, 1, 'Zima', 1, '2024-01-01', '2024-01-01', '2024-02-01');"
      "insert into HarmCeny (HarmId, TowId, CenaDet) values (305, 101, 2)");
  const struct {
    const char* Co;
    bool BrakStanu;
    TDateTime Od;
    bool StanZnany;  // the state stored beside the bound reads
    Idy Wyslane;
    Idy Promocje;  // of product 101
  } Przypadki[] = {
      {"first export", true, 0, true, {}, {301}},
      {"first export beside a damaged state", true, 0, false, {}, {301}},
      {"a bound beside a damaged state", false, Data(2024, 3, 8), false, {101, 102, 103, 105}, {301, 305}},
      {"a bound beside a damaged state, no state file", true, Data(2024, 3, 8), false, {}, {301, 305}},
      {"products sent, no bound", false, 0, true, {101, 102}, {301, 305}},
      {"a bound and its state", false, Data(2024, 3, 4), true, {101, 102, 103, 105}, {301}},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Co);
    NowyCykl();
    E->BrakStanu = P.BrakStanu;
    Wyslane(P.Wyslane);
    GranicaTowarow(P.Od);
    if (!P.StanZnany) K.StanGranicyTow = "x" + K.StanGranicyTow;
    E->GenerujTowary();
    EXPECT_EQ(Promocje(101), P.Promocje);
  }
}

// Fewer than 255 ids go into the statement; from 255 the whole table is
// read and the rows of other products are left out here.
TEST_F(Towary, IdListGoesIntoTheStatementBelow255IdsOnly) {
  S.W.Sql->Exec(
      "insert into Istw (MagId, TowId, StanMag) select 1, g, g from "
      "generate_series(1000, 1300) g");
  S.W.Sql->Exec(
      "insert into HarmCeny (HarmId, TowId, CenaDet) select 301, g, "
      "1 from generate_series(1000, 1300) g");
  for (int Ile : {254, 255}) {
    SCOPED_TRACE(Ile);
    TQelSetOfIntegers Ids(100), Aktualne(100);
    for (int i = 0; i < Ile; ++i) Ids.Add(i < 100 ? 1000 + i : 1001 + i);  // 1100 left out
    Aktualne.CopySet(Ids);
    StanyWMagazynie Stany;
    S.Wyczysc();
    E->WczytajStany(Ids, Stany);
    ASSERT_EQ(S.Otwarte.size(), 1u);
    const std::string& Sql = S.Otwarte[0];
    EXPECT_EQ(Sql.find(" where TowId in (") != std::string::npos, Ile < 255);
    if (Ile < 255) {
      EXPECT_EQ(std::count(Sql.begin(), Sql.end(), ','), 8 + Ile - 1);
    }
    EXPECT_EQ(Stany.Ilosc(), Ile);
    for (const auto& [TowId, W] : Stany) EXPECT_TRUE(Ids.Contains(TowId)) << TowId;

    PointerIndexIndex Promocje;
    GranicaTowarow(Data(2024, 3, 1));
    S.Wyczysc();
    TQelSetOfIntegers DoWyslania(100), Pelne(100);
    PointerIndexIndex Trwajace;
    E->WczytajPromocje(Aktualne, DoWyslania, Promocje, Trwajace, true, Pelne);
    ASSERT_EQ(S.Otwarte.size(), 1u);
    EXPECT_EQ(S.Otwarte[0].find(" and HC.TowId in (") != std::string::npos, Ile < 255);
    EXPECT_EQ(Promocje.Ilosc(), Ile);
    EXPECT_EQ(DoWyslania.GetCount(), Ile);
  }
}

// The promotions of the products to send that the shop does not hold are
// read by the statement that reads the changed ones, whatever their stamps:
// their ids in it below 255 such products; from 255 on every row not over
// is read, and of the products the shop holds those rows alone are kept
// that the change clause takes (the bound's literal cut to its second).
// Without such products the changed rows alone are read.
TEST_F(Towary, PromotionsOfProductsTheShopDoesNotHoldAreReadWithTheChangedOnesInOneStatement) {
  S.W.Sql->Exec(
      "insert into HarmCeny (HarmId, TowId, CenaDet) select 301, g, 1 from generate_series(1000, 1300) g;"
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (306, 1, 'Jesien', 1, '2023-09-01', '2023-09-01', '2023-10-01'),"
      " (307, 1, 'W sekundzie', 1, '2024-03-08 00:00:00.200', '2024-03-01', '2099-12-31'),"
      " (308, 1, 'Przed sekunda', 1, '2024-03-07 23:59:59.900', '2024-03-01', '2099-12-31'),"
      " (309, 1, 'Bez stempla', 1, null, '2024-03-01', '2099-12-31');"
      "insert into HarmCeny (HarmId, TowId, CenaDet) select 306, g, 1 from generate_series(1000, 1300) g;"
      "insert into HarmCeny (HarmId, TowId, CenaDet) values (307, 102, 1), (308, 102, 1), (309, 102, 1)");
  Wyslane({101, 102});
  // 301 unchanged since, 306 over; 307 stamped within the bound's second
  // but before it.
  GranicaTowarow(TDateTime(static_cast<double>(Data(2024, 3, 8)) + 500.0 / MSecsPerDay));
  K.DataCzasZmianyTowDoZapisu = Now();
  for (int Ile : {0, 1, 254, 255}) {
    SCOPED_TRACE(Ile);
    TQelSetOfIntegers Aktualne(100), DoWyslania(100);
    // 101 and 102 held, 101 sent again for a change of its own.
    for (int Id : {101, 102}) Aktualne.Add(Id);
    DoWyslania.Add(101);
    for (int i = 0; i < Ile; ++i) {
      Aktualne.Add(1000 + i);
      DoWyslania.Add(1000 + i);
    }
    PointerIndexIndex Czytane, Trwajace;
    TQelSetOfIntegers Pelne(100);
    S.Wyczysc();
    E->WczytajPromocje(Aktualne, DoWyslania, Czytane, Trwajace, true, Pelne);
    ASSERT_EQ(S.Otwarte.size(), 1u);
    const std::string& Sql = S.Otwarte[0];
    if (Ile == 0)
      EXPECT_TRUE(Sql.ends_with(" and HW.Zmiana >= '2024/03/08 00:00:00' order by HC.TowId")) << Sql;
    else
      EXPECT_NE(Sql.find(" or HW.WaznyDo >= "), std::string::npos) << Sql;
    EXPECT_EQ(Sql.find(" and HC.TowId in (1000") != std::string::npos, Ile > 0 && Ile < 255) << Sql;
    EXPECT_EQ(Czytane.Ilosc(), Ile + 1);
    for (const auto& [TowId, W] : Czytane) {
      ASSERT_EQ(W.size(), 1u) << TowId;
      if (TowId == 102) {
        EXPECT_EQ(W.begin()->first, 307);
        continue;
      }
      EXPECT_EQ(W.begin()->first, 301) << TowId;
      EXPECT_EQ(W.begin()->second.cena_prom_detaliczna, 1) << TowId;
    }
    EXPECT_EQ(Trwajace.Ilosc(), 0);
    EXPECT_EQ(DoWyslania.GetCount(), Ile + 2);
    // Those the shop does not hold went with every promotion not over.
    EXPECT_EQ(Pelne.GetCount(), Ile);
    EXPECT_FALSE(Pelne.Contains(101) || Pelne.Contains(102));
  }
}

// A product is told the end of a promotion it was sent and has no row of
// now, found in sets, whatever the number of products: one read of which of
// the promotions sent are over and unchanged since the read's start (their
// pairs are dropped, their rows never read), one of the rows the products
// have in the others: their ids in the statement below 255 products, the
// whole table read and filtered here from 255 on.
TEST_F(Towary, EndsOfPromotionsAreFoundInSetsReadingTheRowsOfPromotionsStillRunningOnly) {
  S.W.Sql->Exec(
      "insert into HarmCeny (HarmId, TowId, CenaDet) select h, g, 1 from generate_series(1000, 1300) g, "
      "(values (301), (306)) v(h);"
      "insert into HarmWpis (HarmId, HarmTyp, Nazwa, Aktywny, Zmiana, WaznyOd, WaznyDo) overriding system value "
      "values (305, 1, 'Zima', 1, '2024-01-01', '2024-01-01', '2099-02-01'),"
      " (306, 1, 'Jesien', 1, '2023-09-01', '2023-09-01', '2023-10-01')");
  GranicaTowarow(Data(2024, 3, 8));
  K.DataCzasZmianyTowDoZapisu = Now();
  for (int Ile : {254, 255}) {
    SCOPED_TRACE(Ile);
    TQelSetOfIntegers Aktualne(100), DoWyslania(100);
    E->PromocjeWyslane.clear();
    E->PromocjeWyslaneZakonczone.clear();
    for (int i = 0; i < Ile; ++i) {
      Aktualne.Add(1000 + i);
      E->PromocjeWyslane[1000 + i] = {301, 305, 306};
    }
    E->PromocjeWyslaneZnane = true;
    PointerIndexIndex Promocje;
    S.Wyczysc();
    E->WczytajKoncePromocji(Aktualne, DoWyslania, Promocje, true, 0);
    ASSERT_EQ(S.Otwarte.size(), 2u);
    EXPECT_NE(S.Otwarte[1].find(" and HC.HarmId in (301, 305 )"), std::string::npos) << S.Otwarte[1];
    EXPECT_EQ(S.Otwarte[1].find(" and HC.TowId in (") != std::string::npos, Ile < 255);
    EXPECT_EQ(Promocje.Ilosc(), Ile);
    for (const auto& [TowId, W] : Promocje) {
      ASSERT_EQ(W.size(), 1u) << TowId;
      EXPECT_TRUE(W.begin()->second.TylkoKoniec && W.begin()->second.do_usuniecia) << TowId;
      EXPECT_EQ(W.begin()->first, 305) << TowId;
    }
    EXPECT_EQ(DoWyslania.GetCount(), Ile);
    EXPECT_EQ(E->PromocjeWyslaneZakonczone.size(), static_cast<size_t>(Ile));
    for (const auto& [TowId, Ids] : E->PromocjeWyslaneZakonczone) EXPECT_EQ(Ids, std::set<int32_t>{306}) << TowId;
  }
}

// The whole set of generators through the real XML writer: one export file
// holding every kind of record, a removed product as a bare deletion.
TEST_F(GeneratoryNaBazie, GeneratorsThroughTheXmlWriterGiveOneExportFile) {
  K.KatExportu = S.W.Dir.Path();
  auto X = std::make_unique<XmlEksport>();
  X->Inicjuj(&Eksp, &K, &Potw);
  E->Formater = std::move(X);
  E->BrakStanu = true;
  E->TowaryWyslane.Add(106);  // sent once, its row since removed
  for (auto Generuj :
       {&SklIntEksporter::GenerujDaneSklepu, &SklIntEksporter::GenerujJednostki, &SklIntEksporter::GenerujStawkiVat,
        &SklIntEksporter::GenerujFormyPlatnosci, &SklIntEksporter::GenerujWaluty, &SklIntEksporter::GenerujMagazyny,
        &SklIntEksporter::GenerujUzytkownikow, &SklIntEksporter::GenerujAsortymenty, &SklIntEksporter::GenerujGrupy,
        &SklIntEksporter::GenerujParametry, &SklIntEksporter::GenerujKategorie, &SklIntEksporter::GenerujArtykuly,
        &SklIntEksporter::GenerujKontrahentow, &SklIntEksporter::GenerujTowary})
    ((*E).*Generuj)();
  ASSERT_TRUE(E->Formater->ZbudujDokument());
  TStringList Pliki;
  ASSERT_TRUE(E->Formater->ZapiszPlikEksportu(&Pliki));
  ASSERT_EQ(Pliki.Count(), 1);
  std::ifstream In(Pliki[0], std::ios::binary);
  std::stringstream T;
  T << In.rdbuf();
  const std::string Plik = T.str();
  for (const char* Wiersz :
       {"<nazwa1>Sklep Pod Lipa</nazwa1>", "<jm_nazwa>szt</jm_nazwa>", "<waluta_symbol>EUR</waluta_symbol>",
        "<magazyn_nazwa>Glowny</magazyn_nazwa>", "<asortyment_nazwa>Nabial</asortyment_nazwa>",
        "<grupa_nazwa>Czerwone</grupa_nazwa>", "<nazwa_parametru>Kolor</nazwa_parametru>",
        "<nazwa_kategorii>Zimne</nazwa_kategorii>", "<artykul_nazwa>Koszula</artykul_nazwa>",
        "<kontrahent_id>203</kontrahent_id>", "<towar_id>105</towar_id>", "<id_promocji>301</id_promocji>",
        "<stan_magazynu>10</stan_magazynu>"})
    EXPECT_NE(Plik.find(Wiersz), std::string::npos) << Wiersz;
  EXPECT_EQ(Plik.find("<towar_id>104</towar_id>"), std::string::npos);
  // The removed product's record has the shape of every product record: the
  // same fields in the same order, empty but its id and the removal mark.
  std::string Dane = Plik.substr(Plik.find("<dane>"));
  TQXmlNode D, Wykazy, Towary;
  D.Parse(Dane);
  ASSERT_TRUE(D.GetChildByName("wykazy", &Wykazy) && Wykazy.GetChildByName("towary", &Towary));
  auto Rekord = [&](const std::string& Id) -> const TQXmlNode* {
    for (int i = 0; i < Towary.GetChildCount(); ++i)
      if (Towary.ChildAt(i)->GetChildText("towar_id") == Id) return Towary.ChildAt(i);
    return nullptr;
  };
  const TQXmlNode* Usuniety = Rekord("106");
  const TQXmlNode* Pelny = Rekord("105");
  ASSERT_TRUE(Usuniety && Pelny);
  // A record to delete carries its empty promotions element, as one whose
  // row is still there does; a product without promotions has none.
  const std::string Promocje = Eksp.ZnajdzElement(253)->GetZnacznik();
  std::vector<std::string> Pola, PolaPelnego;
  for (int i = 0; i < Pelny->GetChildCount(); ++i)
    if (Pelny->ChildAt(i)->GetName() != Promocje) PolaPelnego.push_back(Pelny->ChildAt(i)->GetName());
  for (int i = 0; i < Usuniety->GetChildCount(); ++i) {
    const TQXmlNode& Pole = *Usuniety->ChildAt(i);
    if (Pole.GetName() != Promocje) Pola.push_back(Pole.GetName());
    EXPECT_EQ(Pole.GetText(), Pole.GetName() == "towar_id" ? "106" : Pole.GetName() == "do_usuniecia" ? "Y" : "")
        << Pole.GetName();
    EXPECT_EQ(Pole.GetChildCount(), 0) << Pole.GetName();
  }
  EXPECT_EQ(Usuniety->GetChildCount(), 58);
  EXPECT_EQ(Pola, PolaPelnego);
}

}  // namespace
