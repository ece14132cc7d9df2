/*
 * Exercises TDmHLVKategoria, a product category with an ordered parameter list in KatParam and a
 * size parameter and barcode format kept as Zasob rows with Tabela 1012. Its list
 * TDmHLVListaKategorii and several free functions are covered too. The format is typed as letters:
 * A, B, C name the list's parameters in order, and @, $, ! take the producer code, the article id
 * and a number passed in. It is stored as tokens such as <3x17> that name the parameter id, so
 * reordering the list changes only the letters shown. GenerujKod fills each token from a Towar
 * stub.
 */
#include "backoffice/dictionaries/parameters/Dhlvkat.h"

#include <gtest/gtest.h>

#include <map>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvean.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

// EAN-13 as the standard states it: weights 1 and 3 from the left over all
// thirteen digits, the total a multiple of 10.
bool PoprawnyEAN13(const std::string& Kod) {
  if (Kod.size() != 13) return false;
  int Suma = 0;
  for (int I = 0; I < 13; ++I) {
    if (Kod[I] < '0' || Kod[I] > '9') return false;
    Suma += (Kod[I] - '0') * (I % 2 ? 3 : 1);
  }
  return Suma % 10 == 0;
}

// Stands in for a product: a Producent or ArtId of -1 means none, and a parameter without an entry
// reads as 0.
struct Towar : THLVTowarDoKodu {
  int Producent = -1, ArtId = -1;
  std::map<int, int> Wartosci;
  int GetProducent() override { return Producent; }
  int GetArtId() override { return ArtId; }
  int GetWartoscParametru(int parId) override { return Wartosci.count(parId) ? Wartosci[parId] : 0; }
};

struct Kategorie : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Parameters with the ids the cases name: 17 and 5 lists, 30 a range.
  Kategorie() {
    W.Sql->Exec("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
                "(17, 'Kolor', 0, 0, 0), (5, 'Rozmiar', 0, 0, 0), (30, 'Waga', 1, 10, 20)");
    W.Sql->Exec("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values "
                "(17, 4, 1, 'czerwony'), (17, 9, 2, 'zielony'), (5, 123, 1, 'L'), (5, 2, 2, 'S')");
  }
  // The order of Parametry sets the letters: the first parameter is A, the second B.
  std::unique_ptr<TDmHLVKategoria> Nowa(const std::string& Nazwa, std::initializer_list<int> Parametry) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKategoria>(M.get());
    E->SetNazwa(Nazwa);
    for (int P : Parametry) E->GetListaParametrow()->DodajWiersz(P);
    return E;
  }
  std::unique_ptr<TDmHLVKategoria> Wczytana(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKategoria>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  // Kolejnosc is the position in the list and WartDom the default value.
  std::string Parametry(int KatId) {
    return W.Scalar("select coalesce(string_agg(ParId || ':' || Kolejnosc || ':' || WartDom, ' ' order by "
                    "Kolejnosc), '') from KatParam where KatId = " +
                    std::to_string(KatId));
  }
  std::string Zasob(int KatId) {
    return W.Scalar("select string_agg(Typ || '=' || coalesce(Sciezka, 'null'), ' ' order by Typ) from Zasob where "
                    "Tabela = 1012 and Id = " +
                    std::to_string(KatId));
  }
  // Takes KatId as text so "null" gives a product without a category.
  int NowyTowar(const std::string& KatId) {
    W.Sql->Exec("insert into Towar (Nazwa, KatId) values ('Koszula', " + KatId + ")");
    return Liczba("select max(TowId) from Towar");
  }
  std::string Wartosci(int TowId) {
    return W.Scalar("select coalesce(string_agg(ParId || ':' || Wartosc, ' ' order by ParId), '') from TowWartosc "
                    "where TowId = " +
                    std::to_string(TowId));
  }
};

TEST_F(Kategorie, TheLetterFormIsStoredAsTokensOrRefusedWithTheFirstFault) {
  // With 17, 5 and 30 in that order, A, B and C name them and D names none.
  auto K = Nowa("Koszule", {17, 5, 30});
  const std::string Stary = "<1x17>";
  struct {
    const char* Tekst;
    const char* Tokeny;  // null: refused with the message
    const char* Komunikat;
  } Przypadki[] = {
      {"aaA", "<3x17>", nullptr},
      {"AbA", nullptr, "serii takich samych liter A..Z można użyć tylko raz"},
      {"CCCCCCCCC", "<9x30>", nullptr},
      {"CCCCCCCCCC", nullptr, "seria takich samych liter A..Z nie może mieć więcej niż 9 znaków"},
      {"ABD", nullptr, "użyto litery D a nie ma tylu parametrów"},
      {"@@@$$$!!", "<3x@><3x$><2x!>", nullptr},
      {"@@1@@", nullptr, "serii takich samych znaków @ lub $ można użyć tylko raz"},
      {"!1!", nullptr, "serii takich samych znaków @ lub $ można użyć tylko raz"},
      {"$$$$$$$$$$", nullptr, "seria takich samych znaków @ lub $ nie może mieć więcej niż 9 znaków"},
      {"123456789012#", "123456789012#", nullptr},
      {"12345678901#", nullptr, "cyfra kontrolna może być wyliczana tylko na końcu trzynastoznakowego kodu EAN"},
      {"1234567890123#", nullptr, "cyfra kontrolna może być wyliczana tylko na końcu trzynastoznakowego kodu EAN"},
      {"123456789012#45", nullptr, "cyfra kontrolna może być wyliczana tylko dla kodów trzynastoznakowych"},
      {"123456789012345678901", nullptr, "całkowita długość kodu nie może przekroczyć 20 znaków"},
      {"12345678901234567890", "12345678901234567890", nullptr},
      {" 22 0-a ", "220<1x17>", nullptr},
  };
  // Letters are case-blind. A run of one letter or sign may appear only once and be at most nine
  // long. # fits only as the thirteenth character of a thirteen-character code, the whole code is
  // at most 20 characters, and blanks and "-" are dropped, as in " 22 0-a ".
  for (auto& P : Przypadki) {
    // Each case starts from "<1x17>", and a refused text must leave it unchanged.
    K->UstawFormatKodu("A", false);
    ASSERT_EQ(K->GetFormatKoduZapisany(), Stary);
    try {
      K->UstawFormatKodu(P.Tekst, true);
      EXPECT_EQ(P.Tokeny, std::string(K->GetFormatKoduZapisany())) << P.Tekst;
    } catch (const EHLVWDError& E) {
      EXPECT_EQ(E.Code, 2413);
      // A case meant to pass that lands here compares "(accepted)" with the message, so the
      // failure shows the text.
      EXPECT_EQ(P.Komunikat ? std::string(P.Komunikat) : "(accepted)", E.Tekst) << P.Tekst;
      EXPECT_EQ(K->GetFormatKoduZapisany(), Stary);
    }
  }
  // Checking the texts raised no message box.
  EXPECT_EQ(hlvtest::MessageBoxCount(), 0u);
}

TEST_F(Kategorie, TheWorkedExampleMakesAValidEan13CodeAndLettersFollowTheOrder) {
  // The producer code is stored with blanks; generation uses it trimmed, as 0815.
  W.Sql->Exec("insert into Kontrahent (Nazwa, KodKontr, Producent) values ('Producent', ' 0815 ', 1)");
  int Prod = Liczba("select max(KontrId) from Kontrahent");
  auto K = Nowa("Koszule", {17, 5});
  K->UstawFormatKodu("220AAABB@@@@#", false);
  // Runs become tokens: three A's give <3x17>, two B's <2x5> and four @ <4x@>, while the digits
  // and # stay as typed.
  EXPECT_EQ(K->GetFormatKoduZapisany(), "220<3x17><2x5><4x@>#");
  int Id = K->Zapisz();
  EXPECT_EQ(Zasob(Id), "Format=220<3x17><2x5><4x@># ParRozmiar=-1");

  Towar T;
  T.Producent = Prod;
  T.Wartosci = {{17, 4}, {5, 123}};
  std::string KodProd;
  int IdProd = -1;
  auto L = Wczytana(Id);
  EXPECT_EQ(L->GetFormatKodu(), "220AAABB@@@@#");
  std::string Kod = L->GenerujKod(&T, 0, KodProd, IdProd);
  // Trace: 220, then Kolor 4 padded to 004, then Rozmiar 123 cut to its last two digits 23, then
  // the producer 0815. That gives 220004230815, and the check digit 9 is appended.
  EXPECT_EQ(Kod, "2200042308159");
  EXPECT_TRUE(PoprawnyEAN13(Kod));
  EXPECT_EQ(IdProd, Prod);
  EXPECT_EQ(KodProd, "0815");
  // The same producer again is not read again.
  Wyczysc();
  T.Wartosci = {{17, 123456}, {5, 7}};
  Kod = L->GenerujKod(&T, 0, KodProd, IdProd);  // the last 3 digits of 123456, 7 as 07
  EXPECT_EQ(Kod.substr(0, 12), "220456070815");
  EXPECT_TRUE(PoprawnyEAN13(Kod));
  // KodProd and IdProd, filled by the first call and passed again, spare a second read of
  // Kontrahent.
  for (const std::string& S : Otwarte) EXPECT_EQ(S.find("Kontrahent"), std::string::npos) << S;

  // Swapped parameters: other letters, the same meaning.
  auto Lista = L->GetListaParametrow();
  Lista->SetPozycja(0);
  Lista->Query->Exchange(1);
  // After the swap, 5 is A and 17 is B, so only the shown letters change.
  EXPECT_EQ(L->GetFormatKodu(), "220BBBAA@@@@#");
  EXPECT_EQ(L->GetFormatKoduZapisany(), "220<3x17><2x5><4x@>#");
}

TEST_F(Kategorie, CheckDigitsAgreeWithTheStandard) {
  // "12-34" and "" are included as well; whatever the input, the result must be a valid
  // thirteen-digit code.
  for (std::string Kod : {"400638133393", "590123412345", "2000000000019", "12-34", "", "220004230815"}) {
    std::string Z = Kod;
    UstawCyfreKontrolnaEAN13(Z);
    EXPECT_TRUE(PoprawnyEAN13(Z)) << Kod << " -> " << Z;
  }
  std::string A = "400638133393", B_ = "590123412345", C = "12345";
  UstawCyfreKontrolnaEAN13(A);
  UstawCyfreKontrolnaEAN13(B_);
  UstawCyfreKontrolnaEAN13(C);
  EXPECT_EQ(A, "4006381333931");
  EXPECT_EQ(B_, "5901234123457");
  // Five digits are padded with zeros to twelve before the check digit 3 is appended: 1+6+3+12+5
  // is 27, and 30 minus 27 is 3.
  EXPECT_EQ(C, "1234500000003");
}

TEST_F(Kategorie, GenerationStopsAtWhatItCannotRead) {
  W.Sql->Exec("insert into Kontrahent (Nazwa, KodKontr) values ('Literowy', '08A5'), ('Pusty', '')");
  // The second producer's id is taken as the first one's plus one.
  int Literowy = Liczba("select min(KontrId) from Kontrahent"), Pusty = Literowy + 1;
  auto K = Nowa("Spodnie", {17, 5});
  K->UstawFormatKodu("9BBBB@@@$$$$!!!!", false);
  Towar T;
  T.Wartosci = {{5, -3}};
  T.ArtId = 12345;
  std::string KP;
  int IP = -1;
  // Trace: 9; BBBB is 0000, since Rozmiar -3 gives 0; @@@ is 000 with no producer; $$$$ is 2345,
  // the last four digits of ArtId 12345; !!!! is 0007 from the 7 passed in.
  EXPECT_EQ(K->GenerujKod(&T, 7, KP, IP), "9000000023450007");  // no producer, 0 for a negative value
  T.Producent = Literowy;
  // A producer code with a letter, or an empty one, gives 000, yet IP is still set to the producer
  // that was read.
  EXPECT_EQ(K->GenerujKod(&T, 0, KP, IP).substr(5, 3), "000");
  T.Producent = Pusty;
  EXPECT_EQ(K->GenerujKod(&T, 0, KP, IP).substr(5, 3), "000");
  EXPECT_EQ(IP, Pusty);

  // A source this version does not know is shown, kept on an unchanged save
  // with a warning, and ends the code.
  int Id = K->Zapisz();
  W.Sql->Exec("update Zasob set Sciezka = '1<2x%><1x5>3' where Tabela = 1012 and Typ = 'Format' and Id = " +
              std::to_string(Id));
  auto L = Wczytana(Id);
  // The unknown % source shows as its own character, two wide, and generation stops there, leaving
  // only "1".
  EXPECT_EQ(L->GetFormatKodu(), "1%%B3");
  EXPECT_EQ(L->GenerujKod(&T, 0, KP, IP), "1");
  size_t Okna = hlvtest::MessageBoxCount();
  hlvtest::AnswerMessageBox(1);  // OK
  // Accepting the unchanged text with the flag true shows one warning, answered OK, and keeps the
  // stored tokens; with the flag false no warning appears.
  L->UstawFormatKodu("1%%b3", true);
  ASSERT_EQ(hlvtest::MessageBoxCount(), Okna + 1);
  EXPECT_EQ(hlvtest::LastMessageBoxText().substr(0, 25), "Format kodu, prawdopodobn");
  EXPECT_EQ(L->GetFormatKoduZapisany(), "1<2x%><1x5>3");
  L->UstawFormatKodu("1%%b3", false);
  EXPECT_EQ(hlvtest::MessageBoxCount(), Okna + 1);
  // A changed text drops what is not supported, without a word.
  L->UstawFormatKodu("1%b3", true);
  EXPECT_EQ(L->GetFormatKoduZapisany(), "1<1x5>3");

}

TEST_F(Kategorie, AFormatNamingAParameterTheCategoryLostIsKeptWhole) {
  auto K = Nowa("Spodnie", {17, 5});
  K->UstawFormatKodu("A", false);
  const int Id = K->Zapisz();
  Towar T;
  T.Wartosci = {{17, 1}, {5, 2}, {9, 8}};
  std::string KP;
  int IP = -1;
  // Stored with parameter 9, which the category no longer has: shown with a
  // mark, filled as a missing value, and kept by an unchanged text.
  W.Sql->Exec("update Zasob set Sciezka = '12<2x9>34' where Tabela = 1012 and Typ = 'Format' and Id = " +
              std::to_string(Id));
  auto L = Wczytana(Id);
  EXPECT_EQ(L->GetFormatKodu(), "12??34");
  EXPECT_EQ(L->GenerujKod(&T, 0, KP, IP), "120034");
  hlvtest::AnswerMessageBox(1);  // OK
  L->UstawFormatKodu(L->GetFormatKodu(), true);
  EXPECT_EQ(L->GetFormatKoduZapisany(), "12<2x9>34");
  L->UstawFormatKodu(L->GetFormatKodu(), false);
  EXPECT_EQ(L->GetFormatKoduZapisany(), "12<2x9>34");
  L->Zapisz();
  EXPECT_EQ(Wczytana(Id)->GetFormatKoduZapisany(), "12<2x9>34");
  // A parameter removed from the list leaves the tokens after it in place.
  L->UstawFormatKodu("7AB3", false);
  L->GetListaParametrow()->SetPozycja(0);
  L->GetListaParametrow()->UsunWiersz();
  // Removing 17 marks its token with ?, and 5 moves up to A; generation gives 7, then 0 for the
  // lost token, 2 for Rozmiar and 3.
  EXPECT_EQ(L->GetFormatKodu(), "7?A3");
  EXPECT_EQ(L->GenerujKod(&T, 0, KP, IP), "7023");
  L->UstawFormatKodu("7?A3", false);
  // Typing ? back keeps the lost parameter's token in that place.
  EXPECT_EQ(L->GetFormatKoduZapisany(), "7<1x17><1x5>3");
}

TEST_F(Kategorie, ATokenWhoseParameterIsLostKeepsTheCodesLengthAndCheckDigit) {
  auto K = Nowa("Spodnie", {17, 5});
  const int Id = K->Zapisz();
  struct {
    const char* Format;
    std::map<int, int> Wartosci;
    const char* Kod;
  } Przypadki[] = {
      {"12<2x9>34567890#", {}, "1200345678905"},           // parameter 9 lost by the category
      {"12<2x9>34567890#", {{9, 8}}, "1200345678905"},     // its value on the product is not read
      {"12<2x17>34567890#", {}, "1200345678905"},          // present, the product without a value
      {"12<2x17>34567890#", {{17, 9}}, "1209345678908"},   // present with a value
      {"1234567890<2x9>#", {{17, 9}}, "1234567890005"},    // lost at the end of the twelve digits
      {"1<1x9><1x5>2", {{5, 2}}, "1022"},                  // the tokens after it keep their places
  };
  // Zero-filling a lost token keeps every later digit in place, so twelve-digit formats still end
  // in a valid check digit. For example, 12, then 09 for Kolor 9, then 34567890 gives
  // 120934567890, whose weighted sum 112 calls for 8.
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Format);
    W.Sql->Exec(std::string("update Zasob set Sciezka = '") + P.Format +
                "' where Tabela = 1012 and Typ = 'Format' and Id = " + std::to_string(Id));
    Towar T;
    T.Wartosci = P.Wartosci;
    std::string KP;
    int IP = -1;
    std::string Kod = Wczytana(Id)->GenerujKod(&T, 0, KP, IP);
    EXPECT_EQ(Kod, P.Kod);
    if (Kod.size() == 13) {
      EXPECT_TRUE(PoprawnyEAN13(Kod));
    }
  }
}

TEST_F(Kategorie, SavingWritesEachParameterOnceWithACorrectedDefault) {
  EXPECT_EQ(KodBledu([&] { Nowa(" ", {})->Zapisz(); }), 2877);
  // 17 is listed twice; only its first place is saved, so the rows are 17, 30 and 5 with Kolejnosc
  // 1 to 3.
  auto K = Nowa("Koszule", {17, 30, 17, 5});
  auto L = K->GetListaParametrow();
  L->SetPozycja(0);
  L->Query->FieldByName("WartDom")->SetAsInteger(8);  // not a code of 17
  L->SetPozycja(1);
  L->Query->FieldByName("WartDom")->SetAsInteger(25);  // above 30's range
  K->SetParRozmiar(30);                                // a range: not taken
  EXPECT_EQ(K->GetParRozmiar(), -1);
  K->SetParRozmiar(99);  // not in the category
  EXPECT_EQ(K->GetParRozmiar(), -1);
  K->SetParRozmiar(5);
  EXPECT_EQ(K->GetParametrRozmiaru()->GetNazwa(), "Rozmiar");
  int Id = K->Zapisz();
  // Defaults are corrected on save: 8 is no code of 17, so its first list code 4 is taken; 25 is
  // clamped to 30's maximum 20; and 5 gets its first code, 123.
  EXPECT_EQ(Parametry(Id), "17:1:4 30:2:20 5:3:123");
  EXPECT_EQ(Zasob(Id), "Format= ParRozmiar=5");
  // A new category logs action 181 once, and a second category with the same name is refused with
  // 2878.
  EXPECT_EQ(Zmiany(181, Id), 1);
  EXPECT_EQ(KodBledu([&] { Nowa("Koszule", {})->Zapisz(); }), 2878);

  auto W_ = Wczytana(Id);
  EXPECT_EQ(W_->GetParRozmiar(), 5);
  // Saved without touching the list, the parameters stay.
  W_->ZwolnijSzczegoly();
  Wyczysc();
  W_->SetNazwa("Koszule męskie");
  W_->Zapisz();
  // With the parameter list released and not opened again, the save writes no KatParam statement.
  EXPECT_TRUE(Zapisy("KatParam").empty());
  EXPECT_EQ(Parametry(Id), "17:1:4 30:2:20 5:3:123");
  // The size parameter taken out of the list is no longer the size.
  auto Z = Wczytana(Id);
  Z->GetListaParametrow()->SetPozycja(2);
  Z->GetListaParametrow()->UsunWiersz();
  EXPECT_EQ(Z->GetParRozmiar(), -1);
  EXPECT_EQ(Z->GetParametrRozmiaru(), nullptr);
  Z->Zapisz();
  EXPECT_EQ(Parametry(Id), "17:1:4 30:2:20");
  EXPECT_EQ(Zasob(Id), "Format= ParRozmiar=-1");
  // Each update logs action 183, and there have been two updates here.
  EXPECT_EQ(Zmiany(183, Id), 2);

  // A category without resource rows: no size, no format.
  W.Sql->Exec("delete from Zasob where Tabela = 1012");
  auto Bez = Wczytana(Id);
  EXPECT_EQ(Bez->GetParRozmiar(), -1);
  EXPECT_EQ(Bez->GetFormatKodu(), "");
}

TEST_F(Kategorie, ACategoryInUseIsNotRemoved) {
  int Id = Nowa("Koszule", {17})->Zapisz();
  int T = NowyTowar(std::to_string(Id));
  try {
    UsunKategorie(B, Id);
    ADD_FAILURE();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2879);
    // The refusal names the product that uses the category as "[TowId] name".
    EXPECT_EQ(E.Tekst, "[" + std::to_string(T) + "] Koszula");
  }
  EXPECT_EQ(Parametry(Id), "17:1:4");
  // The refusal leaves the parameters in place and no transaction open.
  EXPECT_FALSE(B->GetCzyWTransakcji());
  W.Sql->Exec("update Towar set KatId = null");
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, M.get());
  EXPECT_TRUE(Lista->UsunElement(Id));
  EXPECT_EQ(Liczba("select count(*) from Kategoria"), 0);
  EXPECT_EQ(Liczba("select count(*) from KatParam"), 0);
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1012"), 0);
  EXPECT_EQ(Zmiany(182, Id), 1);
}

TEST_F(Kategorie, ReconciliationFollowsTheCategoriesParameters) {
  auto K = Nowa("Koszule", {17, 30});
  int Id = K->Zapisz();
  int T1 = NowyTowar(std::to_string(Id)), T2 = NowyTowar(std::to_string(Id)), Luzem = NowyTowar("null");
  W.Sql->Exec("insert into TowWartosc (TowId, ParId, Wartosc) values (" + std::to_string(T1) + ", 30, 99), (" +
              std::to_string(Luzem) + ", 17, 4)");
  UzgodnijWartosciParametrowTowarow(M.get());
  // Each product of the category gets the missing parameters at the category defaults, 4 for Kolor
  // and 10 for Waga, while an own value is kept; Luzem, with no category, loses its value.
  EXPECT_EQ(Wartosci(T1), "17:4 30:99");  // own value kept, however far outside
  EXPECT_EQ(Wartosci(T2), "17:4 30:10");
  EXPECT_EQ(Wartosci(Luzem), "");

  auto L = Wczytana(Id);
  L->GetListaParametrow()->SetPozycja(0);
  L->GetListaParametrow()->UsunWiersz();
  L->GetListaParametrow()->DodajWiersz(5);
  L->Zapisz();
  UzgodnijWartosciParametrowTowarow(M.get());
  // With Kolor swapped for Rozmiar, Kolor values go and Rozmiar's default 123 is added, while the
  // own 30:99 stays.
  EXPECT_EQ(Wartosci(T1), "5:123 30:99");
  EXPECT_EQ(Wartosci(T2), "5:123 30:10");

  // Inside a caller's transaction it refuses at once.
  B->StartTransakcji();
  EXPECT_EQ(KodBledu([&] { UzgodnijWartosciParametrowTowarow(M.get()); }), 1005);
  B->WycofTransakcji();
}

TEST_F(Kategorie, ParametersNarrowToThoseEveryCategoryShares) {
  int A = Nowa("A", {17, 5, 30})->Zapisz(), Bk = Nowa("B", {5, 30})->Zapisz(), C = Nowa("C", {30})->Zapisz();
  TQelSetOfIntegers P(100), K(100);
  for (int V : {5, 17, 30}) P.Add(V);
  // With no categories given, 0 is returned; once categories are given, 1 is returned and P keeps
  // only the parameters that all of them share, {5, 30} and then {30}.
  EXPECT_EQ(OgraniczDoParametrowKategorii(M.get(), &P, &K), 0);
  K.Add(A);
  K.Add(Bk);
  EXPECT_EQ(OgraniczDoParametrowKategorii(M.get(), &P, &K), 1);
  EXPECT_EQ(P.GetCount(), 2);
  K.Add(C);
  EXPECT_EQ(OgraniczDoParametrowKategorii(M.get(), &P, &K), 1);
  ASSERT_EQ(P.GetCount(), 1);
  EXPECT_EQ(P.GetValues(0), 30);
}

TEST_F(Kategorie, TheCategoryListSortsByKnownFieldsOnly) {
  Nowa("B", {})->Zapisz();
  W.Sql->Exec("insert into Kategoria (Nazwa) values ('  ')");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, M.get());
  // The field name is trimmed and matched regardless of case.
  L->SetPoleSortowania(" NAZWA ");
  L->SetSortowanieRosnace(false);
  L->Odswiez();
  EXPECT_EQ(L->Query->SQLText(), "select KatId, Nazwa from Kategoria\r\norder by Nazwa desc");
  L->SetPozycja(1);
  // A blank name is shown as "<bez nazwy>".
  EXPECT_EQ(L->GetOpisBiezacego(), "<bez nazwy>");
  L->SetPoleSortowania("Opis");
  L->Odswiez();
  // The unknown field is refused and the previous Nazwa kept; assigned straight to PoleSortowania,
  // it falls back to KatId ascending.
  EXPECT_EQ(L->Query->SQLText(), "select KatId, Nazwa from Kategoria\r\norder by Nazwa desc");
  L->PoleSortowania = "Opis";
  L->Odswiez();
  EXPECT_EQ(L->Query->SQLText(), "select KatId, Nazwa from Kategoria\r\norder by KatId asc");
  EXPECT_FALSE(L->PrzywrocElement(1));
}

}  // namespace
