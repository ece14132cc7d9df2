/*
 * Checks how TDmHLVNazwySkrocone builds, normalises, validates and looks up product short names
 * against a database loaded with test products. The fixture loads the products and then creates N
 * through TDmHLVWDBase::Utworz, so every lookup can name those products by id. Konfig rows take
 * effect only when WczytajUstawienia runs after them. The generation and format tests call
 * UstawDomyslne before each case, because settings changed for one case would otherwise carry into
 * the next. One fixture test switches the application type so lookups go through N->Indeks, and
 * the last test drives THLVIndeksSkrotow on its own.
 */
#include "backoffice/dictionaries/products/Dhlvskrt.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "platform/rtl/Classes.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct Skroty : ::testing::Test, hlvtest::SlownikiNaBazie {
  // The products are loaded before N is created; the expected messages in the tests name these
  // products and their ids.
  Skroty() {
    WczytajTowary();
    N = TDmHLVWDBase::Utworz<TDmHLVNazwySkrocone>(M.get());
  }
  // Adds one configuration row; nothing of it is read until WczytajUstawienia is called, as the
  // settings test does after its Konfig calls.
  void Konfig(const std::string& Grupa, const std::string& Nazwa, const std::string& Wartosc) {
    W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('" + Grupa + "', '" + Nazwa + "', '" +
                Wartosc + "')");
  }
  // The upper-case profile: no Polish letters, no lower case, only underscore and hyphen as
  // special characters, and spaces written as underscores. Under it a double space counts as
  // forbidden characters rather than as a double space.
  void PodkreslenieBezPolskich() {
    N->CzyPolskieZnaki = false;
    N->CzyMaleLitery = false;
    N->SetZnakiSpecjalne("_-");
    N->SetSpacjeZamienicNaZnak('_');
  }
  // One instance serves every case of a test, so a setting changed for one case stays until
  // UstawDomyslne resets it.
  std::unique_ptr<TDmHLVNazwySkrocone> N;
};

// The worked examples, compared as CP1250 bytes; the names already taken
// are given as the list to avoid.
TEST_F(Skroty, GenerationFollowsTheWorkedExamples) {
  // One generation case: the source name, a settings profile, the position handed to GenerujSkrot,
  // the names already taken and the expected short name.
  struct {
    const char* Nazwa;
    int Ustawienia;  // 0 defaults, 1 mode 1, 2 minimum 5, 3 no separator, 4 upper case with underscores
    // Passed through unchanged; 0 gives the numbered form even when the plain name is free, while
    // -1 does not.
    int Pozycja;
    std::vector<std::string> Zajete;
    const char* Wynik;
  } Przypadki[] = {
      {"Chleb razowy", 0, -1, {}, "Chleb razowy"},
      {"Chleb razowy", 0, -1, {"CHLEB RAZOWY"}, "Chleb razo 1"},
      {"Chleb razowy",
       0,
       -1,
       {"Chleb razowy", "Chleb razo 1", "Chleb razo 2", "Chleb razo 3", "Chleb razo 4", "Chleb razo 5", "Chleb razo 6",
        "Chleb razo 7", "Chleb razo 8", "Chleb razo 9"},
       "Chleb raz 10"},
      {"Chleb razowy", 0, 0, {}, "Chleb razo 1"},
      {"Mleko UHT 3,2% 1L", 0, -1, {}, "Mle UHT 32 1"},
      {"Mleko UHT 3,2% 1L", 0, -1, {"Mle UHT 32 1"}, "Mle UHT 32 2"},
      {"Sok jabłkowy naturalny", 0, -1, {}, "Sok jab natu"},
      {"Sok jabłkowy naturalny", 1, -1, {}, "Sok jabłkowy"},
      {"Kiwi", 2, -1, {}, "Kiwi0"},
      {"Kiwi", 2, -1, {"Kiwi0"}, "Kiwi 1"},
      {"Chleb razowy", 3, -1, {}, "Chlebrazowy"},
      {"Chleb razowy", 3, -1, {"Chlebrazowy"}, "Chlebrazowy1"},
      {"Żółta cebula", 4, -1, {}, "ZOLTA_CEBULA"},
      {"Żółta cebula", 4, -1, {"ZOLTA_CEBULA"}, "ZOLTA_CEBU_1"},
      {"Herbata owocowa 'Malina' 20x2g", 4, -1, {}, "HER_OWO_MAL_"},
      {"%%%", 0, -1, {}, ""},
      {"100% sok", 0, -1, {}, "100 sok"},
  };
  // The default maximum is 12 characters, and a numbered name shortens the stem so the whole still
  // fits. 'Chleb razo 1' is 12 characters; with 1 to 9 taken, the two-digit number costs one more
  // letter, giving 'Chleb raz 10'. A taken name matches regardless of letter case, as 'CHLEB
  // RAZOWY' shows.
  for (auto& P : Przypadki) {
    // Every case starts from the defaults plus its own profile.
    N->UstawDomyslne();
    if (P.Ustawienia == 1) N->JakTworzycSkrot = 1;
    // With a minimum of 5, 'Kiwi' is padded to 'Kiwi0'; once that is taken, the numbered 'Kiwi 1'
    // is used instead of padding.
    if (P.Ustawienia == 2) N->SetMinDlugosc(5);
    // A replacement character of 0 removes the spaces: 'Chleb razowy' becomes 'Chlebrazowy', and
    // its numbered form appends the digit with no blank.
    if (P.Ustawienia == 3) N->SetSpacjeZamienicNaZnak(0);
    if (P.Ustawienia == 4) PodkreslenieBezPolskich();
    TStringList Lista;
    // The taken names go in as a string list handed to GenerujSkrot by pointer.
    for (auto& Z : P.Zajete) Lista.Add(Z);
    EXPECT_EQ(N->GenerujSkrot(P.Nazwa, nullptr, P.Pozycja, false, -1, &Lista), std::string(P.Wynik)) << P.Nazwa;
  }
  N->UstawDomyslne();
  // Normalisation trims, folds runs of spaces into one and drops characters that are not allowed,
  // here the percent sign.
  EXPECT_EQ(N->NormalizujSkrot("  mleko   2%  ", nullptr, -1, false, -1), "mleko 2");
  PodkreslenieBezPolskich();
  // Under the upper-case profile the same input is also upper-cased and its one space becomes an
  // underscore.
  EXPECT_EQ(N->NormalizujSkrot("  mleko   2%  ", nullptr, -1, false, -1), "MLEKO_2");
  // An input made only of dropped characters gives an empty string.
  EXPECT_EQ(N->NormalizujSkrot("%%", nullptr, -1, false, -1), "");

  // Hyphens: kept as a special character, dropped, or a separator.
  N->UstawDomyslne();
  // Mode 1 with a 40-character maximum keeps the whole name, so the three results differ only in
  // the hyphen.
  N->JakTworzycSkrot = 1;
  N->SetMaxDlugosc(40);
  EXPECT_EQ(N->GenerujSkrot("Kefir-jogurt naturalny", nullptr, -1, false, -1, nullptr), "Kefirjogurt naturalny");
  N->SetZnakiSpecjalne("-");
  EXPECT_EQ(N->GenerujSkrot("Kefir-jogurt naturalny", nullptr, -1, false, -1, nullptr), "Kefir-jogurt naturalny");
  N->SetZnakiSpecjalne("");
  N->SetInneSeparatory("-'");
  // Listed among the other separators, the hyphen is written as a space between the two words.
  EXPECT_EQ(N->GenerujSkrot("Kefir-jogurt naturalny", nullptr, -1, false, -1, nullptr), "Kefir jogurt naturalny");
}

TEST_F(Skroty, SettingsComeFromTheConfigurationWithinTheirRules) {
  Konfig("NazwaSkrocona", "MinDlugosc", "0");
  Konfig("NazwaSkrocona", "MaxDlugosc", "3");
  Konfig("NazwaSkrocona", "SpacjeZamienicNaZnak", "95");
  Konfig("NazwaSkrocona", "ZnakiSpecjalne", "''-x-");
  N->WczytajUstawienia();
  // A minimum of 0 is raised to 1 and a maximum of 3 is raised to 5.
  EXPECT_EQ(N->MinDlugosc, 1);
  EXPECT_EQ(N->MaxDlugosc, 5);
  EXPECT_EQ(N->SpacjeZamienicNaZnak, ' ');  // the underscore is no special character
  // Duplicates and the letter are dropped from the special characters, leaving the apostrophe and
  // the hyphen.
  EXPECT_EQ(N->ZnakiSpecjalne, "'-");
  // With the apostrophe now special, the other separators keep only the double quote; the old-key
  // case below shows both of them.
  EXPECT_EQ(N->InneSeparatory, "\"");
  W.Sql->Exec("delete from Konfig where ParGrupa = 'NazwaSkrocona'");
  Konfig("NazwaSkrocona", "MinDlugosc", "30");
  Konfig("NazwaSkrocona", "MaxDlugosc", "20");
  N->WczytajUstawienia();
  // A minimum above the maximum is brought down to it: 30 and 20 give 20 and 20.
  EXPECT_EQ(N->MinDlugosc, 20);
  EXPECT_EQ(N->MaxDlugosc, 20);
  N->SetMaxDlugosc(99);
  // SetMaxDlugosc caps the maximum at 40.
  EXPECT_EQ(N->MaxDlugosc, 40);
  // Without the group: the old keys of "Wykazy".
  W.Sql->Exec("delete from Konfig where ParGrupa = 'NazwaSkrocona'");
  Konfig("Wykazy", "JakTworzycSkrotTowaru", "1");
  Konfig("Wykazy", "SpacjeWSkrocie", "1");
  Konfig("Wykazy", "MaxSkrotTowaru", "16");
  // F reads the old keys of the Wykazy group, because the NazwaSkrocona rows were deleted above.
  auto F = TDmHLVWDBase::Utworz<TDmHLVNazwySkrocone>(M.get());
  F->WczytajUstawienia();
  EXPECT_EQ(F->JakTworzycSkrot, 1);
  // SpacjeWSkrocie set to 1 gives a replacement character of 0, and MaxSkrotTowaru supplies the
  // maximum.
  EXPECT_EQ(F->SpacjeZamienicNaZnak, 0);
  EXPECT_EQ(F->MaxDlugosc, 16);
  EXPECT_EQ(F->InneSeparatory, "'\"");
}

TEST_F(Skroty, FormCheckNamesTheFirstFault) {
  struct {
    const char* Skrot;
    int Ustawienia;  // 0 minimum 3, 1 underscore without Polish and lower case
    bool Dodatkowy;
    bool Wynik;
    const char* Komunikat;
  } Przypadki[] = {
      {"AB", 0, false, false, "Skrót 'AB' jest za krótki. Powinien mieć przynajmniej długość 3"},
      {"AB", 0, true, false, "Skrót kodu dodatkowego 'AB' jest za krótki. Powinien mieć przynajmniej długość 3"},
      {" ", 0, false, false, "Skrót '' nie został wpisany"},
      {"Bardzo dlugi skrot", 0, false, false, "Skrót 'Bardzo dlugi skrot' jest za długi. Powinien mieć najwyżej długość 12"},
      {"Ab  cd", 0, false, false, "Skrót 'Ab  cd' zawiera sąsiadujące podwójne znaki odstępu"},
      {"Ab  cd", 1, false, false, "Skrót 'Ab  cd' zawiera niedozwolone znaki"},
      {"Ab%", 0, false, false, "Skrót 'Ab%' zawiera niedozwolone znaki"},
      {"ŻUREK", 1, false, false, "Skrót 'ŻUREK' zawiera polskie znaki"},
      {"Zurek", 1, false, false, "Skrót 'Zurek' zawiera małe litery"},
      {"ZUREK_1", 1, false, true, "Skrót 'ZUREK_1' jest poprawny"},
      {"Żurek 1", 0, false, true, "Skrót 'Żurek 1' jest poprawny"},
  };
  // SprawdzFormat returns the verdict and writes one message into K; when several faults apply,
  // only the first is named. A blank entry is reported as not entered with its trimmed, empty
  // text. The third argument switches to the additional-code wording. A double space is named as
  // such under the defaults but as forbidden characters under the upper-case profile.
  for (auto& P : Przypadki) {
    N->UstawDomyslne();
    if (P.Ustawienia == 0) N->SetMinDlugosc(3);
    if (P.Ustawienia == 1) PodkreslenieBezPolskich();
    std::string K;
    EXPECT_EQ(N->SprawdzFormat(P.Skrot, K, P.Dodatkowy), P.Wynik) << P.Skrot;
    EXPECT_EQ(K, P.Komunikat);
  }
}

TEST_F(Skroty, UniquenessAgainstTheProductsCodesAndTheDatabase) {
  std::string K;
  // The result is the id of the product holding the name, and K gets the message; passing that
  // product's id as the last argument leaves it out, so the same search returns -1.
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Chleb razo", K, false, -1), 1);
  EXPECT_EQ(K, "Skrót 'Chleb razo' jest już używany przez towar [1]: Chleb razowy");
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Chleb razo", K, false, 1), -1);
  EXPECT_EQ(K, "Nie znaleziono towaru o nazwie skróconej 'Chleb razo'");
  // With true the message uses the additional-code wording, and product 4 is named as deleted.
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Sok jab natu", K, true, -1), 4);
  EXPECT_EQ(K, "Skrót kodu dodatkowego 'Sok jab natu' jest już używany przez usunięty towar [4]: Sok jablkowy");
  // The name is trimmed before the search and is found among product 3's additional codes rather
  // than its main short name.
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem(" Mleko 6 ", K, false, -1), 3);
  EXPECT_EQ(K, "Skrót 'Mleko 6' jest już używany przez jeden z kodów dodatkowych towaru [3]: Mleko UHT 3,2%");
  // Deactivating product 3 changes only the wording of the same hit.
  W.Sql->Exec("update Towar set Aktywny = 0 where TowId = 3");
  N->ZnajdzTowarZeSkrotem("Mleko 6", K, false, -1);
  EXPECT_EQ(K, "Skrót 'Mleko 6' jest już używany przez jeden z kodów dodatkowych usuniętego towaru [3]: Mleko UHT 3,2%");
  // A blank name is not searched and returns -1.
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("  ", K, false, -1), -1);
  EXPECT_EQ(K, "Pusta nazwa skrócona");

  // Generation skips what the database knows.
  EXPECT_EQ(N->GenerujSkrot("Chleb razowy", nullptr, -1, true, -1, nullptr), "Chleb razowy");
  // Once product 2 stores 'Chleb razowy', generation with true moves to the numbered form, unless
  // product 2 is the one passed to be left out.
  W.Sql->Exec("update Towar set Skrot = 'Chleb razowy' where TowId = 2");
  EXPECT_EQ(N->GenerujSkrot("Chleb razowy", nullptr, -1, true, -1, nullptr), "Chleb razo 1");
  EXPECT_EQ(N->GenerujSkrot("Chleb razowy", nullptr, -1, true, 2, nullptr), "Chleb razowy");

  // The product's own codes.
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->Wczytaj(1);
  // The index argument says which code the name is for, -1 being the main short name, and the code
  // at that index is left out of the comparison, so 'Chleb 2' passes at index 1. The comparison
  // ignores letter case, as 'chleb RAZO' shows.
  EXPECT_FALSE(N->SprawdzKodyTowaru("chleb RAZO", T.get(), 0, K));
  EXPECT_EQ(K, "Skrót kodu dodatkowego 'chleb RAZO' jest używany dla kodu głównego tego samego towaru");
  EXPECT_FALSE(N->SprawdzKodyTowaru("Chleb 2", T.get(), 0, K));
  EXPECT_EQ(K, "Skrót kodu dodatkowego 'Chleb 2' jest używany dla innego kodu dodatkowego tego samego towaru");
  EXPECT_FALSE(N->SprawdzKodyTowaru("Chleb 2", T.get(), -1, K));
  EXPECT_EQ(K, "Skrót 'Chleb 2' jest używany dla kodu dodatkowego tego samego towaru");
  EXPECT_TRUE(N->SprawdzKodyTowaru("Chleb 2", T.get(), 1, K));
  EXPECT_EQ(K, "Skrót kodu dodatkowego 'Chleb 2'  nie jest używany dla innych kodów tego samego towaru");
  EXPECT_TRUE(N->SprawdzKodyTowaru("Chleb razo", T.get(), -1, K));
}

TEST_F(Skroty, ProductNamesAndCodesTakeShortNames) {
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  // SetNazwa trims the name and, while the short name is empty, the short name reads as the name.
  T->SetNazwa("  Chleb razowy  ");
  EXPECT_EQ(T->GetNazwa(), "Chleb razowy");
  EXPECT_EQ(T->GetSkrot(), "Chleb razowy");
  T->SetNazwa("Bułka");
  EXPECT_EQ(T->GetSkrot(), "Chleb razowy");  // kept once it has one
  // After SetSkrot with an empty text, the short name reads as the current name again.
  T->SetSkrot("");
  EXPECT_EQ(T->GetSkrot(), "Bułka");
  T->WyczyscSkrot();
  T->SetNazwa("bułka");  // another letter case is another name
  EXPECT_EQ(T->GetSkrot(), "bułka");
  // A typed short name is normalised as NormalizujSkrot does under the defaults.
  T->SetSkrot("  a   b%  ");
  EXPECT_EQ(T->GetSkrot(), "a b");
  // Codes: a typed short name is normalised, none makes one from the name.
  T->SetNazwa("Chleb razowy");
  T->Wczytaj(1);
  // A code added without a short name gets 'Chleb razo 1', the same form GenerujSkrot gives for
  // position 0.
  int I = T->DodajKodDod("777", "");
  EXPECT_EQ(T->GetSkrotKoduDod(I), "Chleb razo 1");
  T->SetSkrotKoduDod(I, "  x  y ", false);
  EXPECT_EQ(T->GetSkrotKoduDod(I), "x y");
}

TEST_F(Skroty, UnderTheStoringProgramAnIndexAnswersAndOnlyGrows) {
  // Application type 6 makes lookups build and use N->Indeks. The test shows that a failed build
  // throws and leaves Indeks null, that a build runs two statements and later lookups none, that
  // entries stay after their rows are gone, and that numbers only grow.
  hlvtest::StanBazy(B).TypAplikacji() = 6;
  // A build that fails leaves no index behind.
  W.Sql->Exec("alter table KodDod rename to KodDodX");
  std::string K;
  EXPECT_ANY_THROW(N->ZnajdzTowarZeSkrotem("Chleb razo", K, false, -1));
  EXPECT_EQ(N->Indeks, nullptr);
  W.Sql->Exec("alter table KodDodX rename to KodDod");

  // Wyczysc empties the recorded statements, so the count below covers only this lookup.
  Wyczysc();
  // The index search ignores letter case too.
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("CHLEB RAZO", K, false, -1), 1);
  ASSERT_NE(N->Indeks, nullptr);
  EXPECT_EQ(Otwarte.size(), 2u);  // the two statements of the build, no search
  EXPECT_EQ(K, "Skrót 'CHLEB RAZO' jest już używany przez towar [1]: Chleb razowy");
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Chleb razo", K, false, 1), -1);
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Sok jab natu", K, false, -1), 4);
  EXPECT_EQ(K, "Skrót 'Sok jab natu' jest już używany przez usunięty towar [4]: Sok jablkowy");
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Mleko 6", K, true, -1), 3);
  EXPECT_EQ(K, "Skrót kodu dodatkowego 'Mleko 6' jest już używany przez jeden z kodów dodatkowych towaru [3]: "
               "Mleko UHT 3,2%");
  // Stored elsewhere after the build: found in the database and kept.
  W.Sql->Exec("insert into Towar (TowId, Nazwa, Skrot) overriding system value values (60, 'Inny', 'Obcy')");
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Obcy", K, false, -1), 60);
  W.Sql->Exec("delete from Towar where TowId = 60");
  Wyczysc();
  // No statement is opened, so this answer comes from the index, which kept the entry after the
  // row was deleted.
  EXPECT_EQ(N->ZnajdzTowarZeSkrotem("Obcy", K, false, -1), 60);
  EXPECT_TRUE(Otwarte.empty());

  // Generation jumps over the numbers it already gave a stem.
  EXPECT_EQ(N->GenerujSkrot("Chleb razowy", nullptr, -1, true, -1, nullptr), "Chleb razowy");
  // Registering the name for product 50 makes the plain form taken, so the next generation numbers
  // it.
  N->ZarejestrujSkrot("Chleb razowy", 50, false, "Chleb razowy", true);
  EXPECT_EQ(N->GenerujSkrot("Chleb razowy", nullptr, -1, true, -1, nullptr), "Chleb razo 1");
  // The last number is kept per stem, and the stem is compared after trimming and regardless of
  // letter case.
  EXPECT_EQ(N->Indeks->OstatniNumer(" chleb RAZO "), 1);
  Wyczysc();
  // 'Chleb razo 1' was never registered, yet the next generation gives 2, because the stem's last
  // number was already 1.
  EXPECT_EQ(N->GenerujSkrot("Chleb razowy", nullptr, -1, true, -1, nullptr), "Chleb razo 2");
  EXPECT_EQ(N->Indeks->OstatniNumer("Chleb razo"), 2);
  // A lower number is ignored; the counter only grows.
  N->Indeks->UstawOstatniNumer("Chleb razo", 1);
  EXPECT_EQ(N->Indeks->OstatniNumer("Chleb razo"), 2);
}

TEST(IndeksSkrotow, EntriesKeepTheirOrderWhateverOrderTheyCameIn) {
  // Entries added before Sortuj and entries added after it with the last argument true are all
  // found. Lookups trim and ignore letter case, and blank names or id -1 are not found.
  THLVIndeksSkrotow I;
  I.Dodaj("beta", 5, true, "B5", true, false);
  I.Dodaj("Alfa", 9, false, "A9", true, false);
  I.Dodaj("beta", 3, false, "B3", false, false);
  I.Dodaj("  ", 1, false, "X", true, false);
  I.Dodaj("gamma", -1, false, "X", true, false);
  I.Sortuj();
  I.Dodaj("BETA", 1, true, "B1", true, true);
  I.Dodaj("alfa", 2, false, " A2 ", true, true);
  I.Dodaj("delta", 7, false, "D7", true, true);
  I.Dodaj("aaa", 8, false, "A8", true, true);
  int Id;
  bool Dod, Akt;
  std::string Nazwa;
  ASSERT_TRUE(I.Znajdz("Beta", -1, Id, Dod, Nazwa, Akt));
  EXPECT_EQ(Id, 3);  // main short names first
  EXPECT_FALSE(Dod);
  EXPECT_FALSE(Akt);
  // Leaving out id 3 returns a hit among the additional-code entries.
  ASSERT_TRUE(I.Znajdz("Beta", 3, Id, Dod, Nazwa, Akt));
  EXPECT_EQ(Id, 1);
  EXPECT_TRUE(Dod);
  ASSERT_TRUE(I.Znajdz("ALFA", -1, Id, Dod, Nazwa, Akt));
  EXPECT_EQ(Id, 2);
  // The stored display name comes back trimmed.
  EXPECT_EQ(Nazwa, "A2");
  for (const char* S : {"aaa", "delta"}) EXPECT_TRUE(I.Znajdz(S, -1, Id, Dod, Nazwa, Akt)) << S;
  // 'a' finds nothing although 'aaa' and 'alfa' exist, so a lookup matches whole names, not
  // prefixes.
  for (const char* S : {"gamma", "", "zeta", "a"}) EXPECT_FALSE(I.Znajdz(S, -1, Id, Dod, Nazwa, Akt)) << S;
  // A stem never given a number reads 0, and numbers set out of order are each read back under
  // their own stem.
  EXPECT_EQ(I.OstatniNumer("x"), 0);
  I.UstawOstatniNumer("m", 4);
  I.UstawOstatniNumer("b", 2);
  I.UstawOstatniNumer("z", 9);
  I.UstawOstatniNumer("a", 0);
  EXPECT_EQ(I.OstatniNumer("M"), 4);
  EXPECT_EQ(I.OstatniNumer("b"), 2);
  EXPECT_EQ(I.OstatniNumer("z"), 9);
  EXPECT_EQ(I.OstatniNumer("a"), 0);
}

}  // namespace
