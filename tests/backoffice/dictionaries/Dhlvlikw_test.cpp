/*
 * Tests weighted-code formats and the code helpers of their list, on a database loaded with
 * products. The fixture saves formats through the element and opens fresh lists. The tests cover
 * patterns, unique prefixes, change logging, check digits, recognition and completion of weighted
 * codes, short codes, product lookup and own-code numbering. A configuration number written
 * through M takes effect only after M->WczytajParametry, and on an existing list only after
 * WczytajUstawienia as well, so the tests repeat that sequence. Message-box answers are queued
 * before each call that asks a question.
 */
#include "backoffice/dictionaries/products/Dhlvlikw.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct KodyWazone : ::testing::Test, hlvtest::SlownikiNaBazie {
  KodyWazone() { WczytajTowary(); }
  // Writes configuration number Nr. It is not read until the next M->WczytajParametry.
  void Param(short Nr, int X) { M->ParametrKonfiguracji(Nr, true)->SetAsInteger(X); }
  // A stored format through the element.
  int Format(int Prefix, int CzescStala, int Podgrupa, bool Kontrola, bool Wartosc, int Precyzja) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVKodWazony>(M.get());
    E->SetPrefix(Prefix);
    E->SetNazwa(" Waga ");
    E->SetCzescStala(CzescStala);
    E->SetCyfryPodgrupy(Podgrupa);
    E->SetDodKontrola(Kontrola);
    E->SetWartoscWKodzie(Wartosc);
    E->SetPrecyzjaWKodzie(Precyzja);
    // Returns the saved KWId. The padded name is stored trimmed, as the next test checks.
    return E->Zapisz();
  }
  // Each call gives a newly refreshed list, so it sees formats saved before the call.
  std::unique_ptr<TDmHLVListaKodowWazonych> Lista() {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, M.get());
    L->Odswiez();
    return L;
  }
};

// A pattern is two prefix digits (only the last two of 123, zero-padded for 5), then the constant
// part split into G for subgroup digits and S for the rest. An optional K follows, ? pads to 12
// characters, and a final K ends it. Constant part 9 is cut to 8 (2 G and 6 S), and constant part
// 2 keeps only one subgroup digit.
TEST_F(KodyWazone, PatternsShowTheLayoutOfAFormat) {
  struct {
    int Prefix, CzescStala, Podgrupa;
    bool Kontrola;
    const char* Wzorzec;
  } Przypadki[] = {{21, 5, 1, true, "21GSSSSK????K"}, {21, 4, 0, true, "21SSSSK?????K"}, {22, 8, 0, true, "22SSSSSSSSK?K"},
                   {5, 9, 3, false, "05GGSSSSSS??K"},  {123, 1, 2, false, "23S?????????K"}, {29, 2, 2, true, "29GSK???????K"}};
  for (auto& P : Przypadki)
    EXPECT_EQ(WzorzecKoduWazonego(P.Prefix, P.CzescStala, P.Podgrupa, P.Kontrola), P.Wzorzec) << P.Wzorzec;

  auto E = TDmHLVWDBase::Utworz<TDmHLVKodWazony>(M.get());
  EXPECT_EQ(E->Wzorzec(), "21SSSSK?????K");
  EXPECT_EQ(E->GetPrecyzjaWKodzie(), 3);
  EXPECT_FALSE(E->GetWartoscWKodzie());
  // Out-of-range prefixes are clamped: 35 becomes 29, and 5 or 20 become 21.
  for (auto [Wpisany, Zapisany] : {std::pair{35, 29}, std::pair{5, 21}, std::pair{20, 21}}) {
    E->SetPrefix(Wpisany);
    EXPECT_EQ(E->GetPrefix(), Zapisany) << Wpisany;
  }
  // Once this setting is stored, a new element accepts 20 as the lowest prefix.
  W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('ParametryZewn', 'NietypowyKodWaga', '1')");
  E->UtworzNowy();
  E->SetPrefix(5);
  EXPECT_EQ(E->GetPrefix(), 20);
  // DodKontrola 21 against the constant part's length.
  E->Query->FieldByName("DodKontrola")->SetAsInteger(21);
  E->SetCzescStala(2);
  EXPECT_EQ(E->GetCyfryPodgrupy(), 1);
  EXPECT_TRUE(E->GetDodKontrola());
  // With constant part 2 the subgroup is cut to 1 digit, and with 1 to none. Any nonzero
  // DodKontrola, including -3, reads as true.
  E->SetCzescStala(1);
  EXPECT_EQ(E->GetCyfryPodgrupy(), 0);
  E->Query->FieldByName("DodKontrola")->SetAsInteger(-3);
  EXPECT_TRUE(E->GetDodKontrola());
}

TEST_F(KodyWazone, FormatsKeepTheirPrefixUniqueAndLogTheirPattern) {
  int A = Format(21, 4, 0, true, false, 3);
  // A new format logs its pattern under change kind 151, an edit logs under 153 and a deletion
  // under 152.
  EXPECT_EQ(TekstZmiany(151, A), "21SSSSK?????K");
  EXPECT_EQ(W.Scalar("select Nazwa from KodWazony where KWId = " + std::to_string(A)), "Waga");
  try {
    // A second format with prefix 21 fails with code 2866, and the error text carries the clashing
    // format's id.
    Format(21, 5, 0, true, false, 3);
    ADD_FAILURE();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2866);
    EXPECT_EQ(E.Tekst, std::to_string(A));
  }
  EXPECT_EQ(Liczba("select count(*) from KodWazony"), 1);
  auto E = TDmHLVWDBase::Utworz<TDmHLVKodWazony>(M.get());
  E->Wczytaj(A);
  E->SetCzescStala(5);
  EXPECT_EQ(E->Zapisz(), A);
  EXPECT_EQ(TekstZmiany(153, A), "21SSSSSK????K");
  // Deleting inside the caller's transaction leaves it to the caller.
  B->StartTransakcji();
  UsunKodWazony(B, A);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(Liczba("select count(*) from KodWazony"), 1);
  UsunKodWazony(B, A);
  EXPECT_EQ(Liczba("select count(*) from KodWazony"), 0);
  EXPECT_EQ(Zmiany(152, A), 1);

  // The list leaves out prefixes outside 21..29 and shows its columns.
  Format(22, 5, 1, false, true, 7);
  W.Sql->Exec("insert into KodWazony (Prefix, Nazwa) values (30, 'Inny'), (20, 'Nietypowy')");
  auto L = Lista();
  ASSERT_EQ(L->GetLiczbaElementow(), 1);
  EXPECT_EQ(L->GetOpisBiezacego(), "22GSSSS?????K");
  auto Tekst = [&](const char* Pole) {
    std::string T;
    TMField* F = L->Query->FieldByName(Pole);
    // Calling OnGetText with true gives the text shown in the list's columns.
    F->OnGetText(F, T, true);
    return T;
  };
  EXPECT_EQ(Tekst("Prefix"), "22GSSSS?????K");
  EXPECT_EQ(Tekst("WartoscWKodzie"), "wartość");
  EXPECT_EQ(Tekst("DodKontrola"), "nie");
  EXPECT_EQ(Tekst("PrecyzjaWKodzie"), "0,001");
  L->SetPoleSortowania("nazwa");
  std::string Pole = "nazwa";
  EXPECT_TRUE(L->CzyPoleSortowania(Pole));
  EXPECT_EQ(Pole, "Nazwa");
  Pole = "CzescStala";
  EXPECT_FALSE(L->CzyPoleSortowania(Pole));
}

// Mode 2 corrects a wrong check digit and accepts the code. Mode 1 rejects it and leaves it
// unchanged. Mode 0 raises error 2826. Spaces around the code are trimmed.
TEST_F(KodyWazone, CheckDigitsAreCheckedAsConfigured) {
  auto L = Lista();
  struct {
    const char* Kod;
    int Tryb;
    bool Wynik;
    const char* Po;
  } Przypadki[] = {{"12345671", 2, true, "12345670"},   {"12345671", 1, false, "12345671"},
                   {" 01234567 ", 0, true, "01234567"}, {"01234568", 0, true, "01234568"},
                   {"123456789012", 0, true, "123456789012"}, {"1234500000004", 9, false, "1234500000004"},
                   {"1234500000003", 0, true, "1234500000003"}};
  for (auto& P : Przypadki) {
    std::string K = P.Kod;
    EXPECT_EQ(L->SprawdzSumeKontrolna(K, static_cast<unsigned char>(P.Tryb)), P.Wynik) << P.Kod;
    EXPECT_EQ(K, P.Po);
  }
  std::string K = "12345671";
  EXPECT_EQ(KodBledu([&] { L->SprawdzSumeKontrolna(K, 0); }), 2826);
  // 6 and 7 are the yes and no message-box answers. In mode 3, yes corrects the digit, and no
  // returns false.
  hlvtest::AnswerMessageBox(6);
  EXPECT_TRUE(L->SprawdzSumeKontrolna(K, 3));
  EXPECT_EQ(K, "12345670");
  EXPECT_EQ(hlvtest::LastMessageBoxText(),
            "Wprowadzony kod EAN 8 ma źle wyliczoną sumę kontrolną.\r\nCzy poprawić cyfrę kontrolną ?");
  K = "12345671";
  hlvtest::AnswerMessageBox(7);
  EXPECT_FALSE(L->SprawdzSumeKontrolna(K, 3));
  hlvtest::AnswerMessageBox(7);
  // In mode 4 a no answer aborts instead of returning false.
  EXPECT_THROW(L->SprawdzSumeKontrolna(K, 4), EAbort);
  // With the EAN check off nothing is tested; UPC-A only when switched on.
  Param(14, 0);
  Param(15, 1);
  M->WczytajParametry();
  K = "12345671";
  EXPECT_TRUE(L->SprawdzSumeKontrolna(K, 0));
  K = "123456789013";
  EXPECT_EQ(KodBledu([&] { L->SprawdzSumeKontrolna(K, 0); }), 2826);
}

TEST_F(KodyWazone, CodesAreRecognisedAndCompleted) {
  Format(21, 5, 0, true, false, 3);
  auto L = Lista();
  long double Wartosc = -1;
  bool CzyWartosc = true;
  std::string K = "2100123912345";
  // "2100123912345" matches format 21 with constant part 5. The digits 1234 at precision 3 give
  // 1.234, and the code becomes the product's code: the constant part followed by six ?.
  EXPECT_EQ(L->RozpoznajKod(K, Wartosc, CzyWartosc, true, true), 2);
  EXPECT_EQ(K, "2100123??????");
  EXPECT_NEAR(static_cast<double>(Wartosc), 1.234, 1e-12);
  EXPECT_FALSE(CzyWartosc);
  // Passing the completed code again gives 1 and sets the value to 0.
  EXPECT_EQ(L->RozpoznajKod(K, Wartosc, CzyWartosc, true, true), 1);
  EXPECT_EQ(Wartosc, 0.0L);
  // With both flags false the code gives 3, and with only the last flag true it raises error 2404.
  EXPECT_EQ(L->RozpoznajKod(K, Wartosc, CzyWartosc, false, false), 3);
  EXPECT_EQ(KodBledu([&] { L->RozpoznajKod(K, Wartosc, CzyWartosc, false, true); }), 2404);
  // The loop checks ordinary and malformed codes: a full EAN gives 0, while zeros, a leading zero,
  // a letter and a short code give 3, except "1234", which gives 0.
  for (auto [Kod, Wynik] : {std::pair{"5900000000017", 0}, std::pair{"000000", 3}, std::pair{"0123", 3},
                            std::pair{"12a4", 3}, std::pair{"1234", 0}})
    EXPECT_EQ(L->RozpoznajKod(K = Kod, Wartosc, CzyWartosc, true, false), Wynik) << Kod;
  // After these two settings, "0123" and the ?-filled form give 0 instead of 3.
  Param(9, 1);
  Param(8, 1);
  M->WczytajParametry();
  EXPECT_EQ(L->RozpoznajKod(K = "0123", Wartosc, CzyWartosc, true, false), 0);
  EXPECT_EQ(L->RozpoznajKod(K = "2100123??????", Wartosc, CzyWartosc, false, false), 0);
  // Setting 12 makes the full weighted code give 3.
  Param(7, 12);
  M->WczytajParametry();
  EXPECT_EQ(L->RozpoznajKod(K = "2100123912345", Wartosc, CzyWartosc, true, false), 3);
  // Setting 13 is read only by the next WczytajParametry.
  Param(7, 13);

  // Completing: only with AutomatyczneWazone, or always in mode 3.
  K = "2100123";
  // Without automatic completion, mode 2 leaves the code alone. Mode 3 completes it anyway,
  // keeping 7 characters and dropping the 8th.
  EXPECT_FALSE(L->UzupelnijKodWazony(K, 2));
  EXPECT_EQ(K, "2100123");
  K = "21001234";
  EXPECT_TRUE(L->UzupelnijKodWazony(K, 3));
  EXPECT_EQ(K, "2100123??????");
  Param(16, 1);
  M->WczytajParametry();
  L->WczytajUstawienia();
  K = "2100123";
  EXPECT_TRUE(L->UzupelnijKodWazony(K, 0));
  EXPECT_EQ(K, "2100123??????");
  // Own weighted codes take the first free item number.
  Param(17, 2);
  M->WczytajParametry();
  L->WczytajUstawienia();
  // Item numbers 1 and 3 of prefix 21 are taken.
  W.Sql->Exec("update Towar set Kod = '2100001" + std::string(6, '?') + "' where TowId = 1");
  W.Sql->Exec("update Towar set Kod = '2100003" + std::string(6, '?') + "' where TowId = 2");
  K = "21";
  // Mode 1 accepts the bare prefix unchanged, and mode 0 fills it with the first free item number,
  // 2.
  EXPECT_TRUE(L->UzupelnijKodWazony(K, 1));
  EXPECT_EQ(K, "21");
  EXPECT_TRUE(L->UzupelnijKodWazony(K, 0));
  EXPECT_EQ(K, "2100002??????");
  Param(17, 1);
  M->WczytajParametry();
  L->WczytajUstawienia();
  // Under setting 1 a question is asked first, and a no answer stops the completion.
  hlvtest::AnswerMessageBox(7);
  K = "21";
  EXPECT_FALSE(L->UzupelnijKodWazony(K, 0));
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Czy założyć nowy kod ważony ?");

  // With every item number of a one-digit constant part in use the
  // numbering ends with a message and the next format is tried.
  W.Sql->Exec("delete from KodWazony");
  Format(23, 1, 0, false, false, 3);
  // Fills every item number from 1 to 9 of the one-digit constant part for prefix 23.
  for (int I = 1; I <= 9; ++I)
    W.Sql->Exec("insert into Towar (Nazwa, Kod) values ('W', '23" + std::to_string(I) + std::string(10, '?') + "')");
  Param(17, 2);
  M->WczytajParametry();
  auto Pelna = Lista();
  // 1 is the OK answer to the end-of-range message.
  hlvtest::AnswerMessageBox(1);
  K = "23";
  EXPECT_FALSE(Pelna->UzupelnijKodWazony(K, 0));
  EXPECT_EQ(hlvtest::LastMessageBoxText(), "Koniec zakresu numeracji ważonych kodów własnych\r\ndla przedrostka 23.");
  // Freeing item 5 lets the next call use it.
  W.Sql->Exec("delete from Towar where Kod = '235" + std::string(10, '?') + "'");
  EXPECT_TRUE(Pelna->UzupelnijKodWazony(K, 0));
  EXPECT_EQ(K, "235" + std::string(10, '?'));
  W.Sql->Exec("delete from KodWazony");
  Format(21, 5, 0, true, false, 3);
  L = Lista();

  // Short codes of weighted products.
  Param(19, 2);
  M->WczytajParametry();
  L->WczytajUstawienia();
  std::string Wynik;
  // Setting 2 gives the constant part without leading zeros. Setting 1 with setting 9 keeps all
  // five digits. Setting 21 as 99 gives an empty short code.
  EXPECT_EQ(L->PobierzKodKrotkiDoWazonego("2100123912345", Wynik), "123");
  Param(19, 1);
  Param(9, 1);
  M->WczytajParametry();
  L->WczytajUstawienia();
  EXPECT_EQ(L->PobierzKodKrotkiDoWazonego("2100123912345", Wynik), "00123");
  Param(21, 99);
  M->WczytajParametry();
  L->WczytajUstawienia();
  EXPECT_EQ(L->PobierzKodKrotkiDoWazonego("2100123912345", Wynik), "");
}

TEST_F(KodyWazone, ProductsAreFoundByMainOrAdditionalCode) {
  auto L = Lista();
  int TowId = -1;
  bool Aktywny = true;
  std::string Opis;
  int AsId = -7;
  unsigned char Typ = 9;
  bool Indeks = true;
  long double Ilosc = 0;
  // The return value is 1 for a main code, 2 for an additional code and 0 for no match. An
  // inactive product is still found but reported in Opis, and the optional outputs may be null.
  EXPECT_EQ(L->ZnajdzTowarWgKodu("5900000000048", TowId, Aktywny, Opis, &AsId, &Typ, &Indeks, &Ilosc), 1);
  EXPECT_EQ(TowId, 4);
  EXPECT_FALSE(Aktywny);
  EXPECT_EQ(Opis, "Kod 5900000000048 jest kodem głównym usuniętego towaru [4]: Sok jablkowy");
  EXPECT_EQ(Ilosc, 1.0L);
  EXPECT_FALSE(Indeks);
  // The quantity comes from the code's row: 0.001 for this additional code and 6 for the next.
  EXPECT_EQ(L->ZnajdzTowarWgKodu("2000000000015", TowId, Aktywny, Opis, nullptr, nullptr, nullptr, &Ilosc), 2);
  EXPECT_EQ(TowId, 1);
  EXPECT_EQ(Ilosc, 0.001L);
  EXPECT_EQ(Opis, "Kod 2000000000015 jest kodem dodatkowym towaru [1]: Chleb razowy");
  EXPECT_EQ(L->ZnajdzTowarWgKodu("5900000000062", TowId, Aktywny, Opis, nullptr, nullptr, nullptr, &Ilosc), 2);
  EXPECT_EQ(Ilosc, 6.0L);
  // The main code is looked for first.
  W.Sql->Exec("update KodDod set Kod = '5900000000031' where TowId = 1 and Kolejnosc = 1");
  EXPECT_EQ(L->ZnajdzTowarWgKodu("5900000000031", TowId, Aktywny, Opis, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TowId, 3);
  TowId = -5;
  // A miss leaves TowId unchanged, and the apostrophe in the code is handled in the lookup.
  EXPECT_EQ(L->ZnajdzTowarWgKodu("x'1", TowId, Aktywny, Opis, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(TowId, -5);
  EXPECT_EQ(Opis, "Kod x'1 nie jest wykorzystywany przez żaden towar");
}

TEST_F(KodyWazone, OwnCodesAreNumberedFromTheFirstGap) {
  W.Sql->Exec("update Towar set Kod = '1001' where TowId = 1");
  W.Sql->Exec("update Towar set Kod = '1002' where TowId = 2");
  W.Sql->Exec("update KodDod set Kod = '1004' where TowId = 1 and Kolejnosc = 1");
  auto L = Lista();
  std::string Wynik;
  // Numbering takes the first gap, 1003, and additional codes count as used, since 1004 is
  // skipped.
  EXPECT_EQ(L->NastepnyWolnyKodWlasny(Wynik), "1003");
  // With setting 11 at 0 the gap is ignored and numbering continues after the highest code, 1004.
  Param(11, 0);
  M->WczytajParametry();
  L->WczytajUstawienia();
  EXPECT_EQ(L->NastepnyWolnyKodWlasny(Wynik), "1005");
  // When 9999999 is taken there is no room left, and the result is empty.
  W.Sql->Exec("update Towar set Kod = '9999999' where TowId = 3");
  EXPECT_EQ(L->NastepnyWolnyKodWlasny(Wynik), "");
  // EAN-8 and EAN-13 with the own prefix.
  Param(11, 1);
  Param(10, 1);
  M->WczytajParametry();
  L->WczytajUstawienia();
  // In EAN-8 mode, item 2000000 is taken, so the next item, 2000001, gets check digit 1.
  W.Sql->Exec("update Towar set Kod = '20000007' where TowId = 4");
  EXPECT_EQ(L->NastepnyWolnyKodWlasny(Wynik), "20000011");
  Param(10, 2);
  // In EAN-13 mode with own prefix 205, numbering starts at zero and gets check digit 3.
  Param(12, 205);
  M->WczytajParametry();
  L->WczytajUstawienia();
  EXPECT_EQ(L->NastepnyWolnyKodWlasny(Wynik), "2050000000003");
}

}  // namespace
