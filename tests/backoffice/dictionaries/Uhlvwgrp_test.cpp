/*
 * Tests the group form's helpers against a seeded database: which parameters the form offers for
 * the chosen categories, how the category and condition texts read, and how a typed range bound is
 * clamped. The fixture sets up three parameters with fixed ids and two categories, then creates an
 * empty group and a parameter list that the helpers fill from it. Each test changes the group
 * through Kategorie and Warunek and then reads back what the helper produced.
 */
#include "backoffice/dictionaries/parameters/Uhlvwgrp.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "library/core/Qellist.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// The database-backed fixture shared by all four tests; each test starts from these rows and an
// empty group.
struct FormularzGrupy : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Kolor (17, list 0 biały, 1 czarny, 2 zielony), Waga (30, 10..20),
  // Rozmiar (5, list 1 S); A has all three, B Kolor and Waga.
  int A, Bk;
  FormularzGrupy() {
    // "overriding system value" lets explicit ParId values go into an identity column, so the
    // tests can refer to the parameters as 17, 30 and 5.
    W.Sql->Exec("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
                "(17, 'Kolor', 0, 0, 0), (30, 'Waga', 1, 10, 20), (5, 'Rozmiar', 0, 0, 0)");
    W.Sql->Exec("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values "
                "(17, 0, 1, 'biały'), (17, 1, 2, 'czarny'), (17, 2, 3, 'zielony'), (5, 1, 1, 'S')");
    A = Kategoria("Alfa");
    Bk = Kategoria("Beta");
    W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + S(A) + ", 17, 1, 0), (" + S(A) +
                ", 30, 2, 10), (" + S(A) + ", 5, 3, 1), (" + S(Bk) + ", 17, 1, 0), (" + S(Bk) + ", 30, 2, 10)");
    Grupa = TDmHLVWDBase::Utworz<TDmHLVGrupa>(M.get());
    Parametry = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, M.get());
    // Sorting by name puts Kolor before Waga, so position 0 after the restriction in the first
    // test is Kolor.
    Parametry->SetPoleSortowania("Nazwa");
  }
  static std::string S(int I) { return std::to_string(I); }
  int Kategoria(const std::string& Nazwa) {
    W.Sql->Exec("insert into Kategoria (Nazwa) values ('" + Nazwa + "')");
    // Reads the new id back as the largest KatId, which holds only while no other session inserts
    // categories.
    return Liczba("select max(KatId) from Kategoria");
  }
  // Replaces the group's category set; passing an empty list clears it.
  void Kategorie(std::initializer_list<int> Ids) {
    TQelSetOfIntegers Z(100);
    for (int I : Ids) Z.Add(I);
    Grupa->UstawKategorie(&Z);
  }
  void Warunek(int ParId, std::initializer_list<int> Wartosci) {
    TQelSetOfIntegers Z(100);
    for (int V : Wartosci) Z.Add(V);
    Grupa->UstawWartosciWarunku(&Z, ParId);
  }
  std::unique_ptr<TDmHLVGrupa> Grupa;
  std::unique_ptr<TDmHLVListaParametrow> Parametry;
};

// A (Kolor, Waga, Rozmiar) and B (Kolor, Waga) share two parameters, so the restricted list drops
// Rozmiar and Pokazane holds their two ids.
TEST_F(FormularzGrupy, TheFormOffersTheParametersEveryChosenCategoryHas) {
  TQelSetOfIntegers Pokazane(100);
  OgraniczParametryDoGrupy(Parametry.get(), Grupa.get(), false, &Pokazane);
  EXPECT_EQ(Parametry->GetLiczbaElementow(), 3);  // no categories: all
  Kategorie({A, Bk});
  OgraniczParametryDoGrupy(Parametry.get(), Grupa.get(), false, &Pokazane);
  ASSERT_EQ(Parametry->GetLiczbaElementow(), 2);
  Parametry->SetPozycja(0);
  EXPECT_EQ(Parametry->GetNazwa(), "Kolor");
  EXPECT_EQ(Pokazane.GetCount(), 2);
  // A condition on a parameter no longer shown goes with it.
  Warunek(5, {1});
  Warunek(17, {1});
  // Rozmiar (5) is not in Pokazane, so its condition is dropped and only Kolor's remains.
  Grupa->OgraniczWarunkiDoParametrow(&Pokazane);
  TQelSetOfIntegers Warunki(100);
  EXPECT_EQ(Grupa->PobierzParametryWarunkow(&Warunki), 1);
  // Products without a category, in filter mode: nothing to choose from.
  Grupa->TowaryBezKategorii = true;
  OgraniczParametryDoGrupy(Parametry.get(), Grupa.get(), false, &Pokazane);
  EXPECT_EQ(Parametry->GetLiczbaElementow(), 2);
  // The true flag is the filter mode; with TowaryBezKategorii set it offers no parameters and also
  // empties Pokazane.
  OgraniczParametryDoGrupy(Parametry.get(), Grupa.get(), true, &Pokazane);
  EXPECT_EQ(Parametry->GetLiczbaElementow(), 0);
  EXPECT_TRUE(Pokazane.GetIsEmpty());
}

TEST_F(FormularzGrupy, TheCategoryTextNamesOneOrCountsAndCutsAfterFiftyCharacters) {
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, M.get());
  EXPECT_EQ(TekstKategoriiGrupy(Grupa.get(), Lista.get()), "<bez filtrowania>");
  Kategorie({Bk});
  EXPECT_EQ(TekstKategoriiGrupy(Grupa.get(), Lista.get()), "Beta");
  std::vector<int> Ids = {A, Bk};
  for (int I = 0; I < 10; ++I) Ids.push_back(Kategoria("Kategoria" + S(I)));
  // Kategoria0 gets an empty name, which is expected to appear as "<bez nazwy>".
  W.Sql->Exec("update Kategoria set Nazwa = '' where KatId = " + S(Ids[2]));
  TQelSetOfIntegers Z(100);
  for (int I : Ids) Z.Add(I);
  Grupa->UstawKategorie(&Z);
  EXPECT_EQ(TekstKategoriiGrupy(Grupa.get(), Lista.get()),
            "12 z 12: Alfa, Beta, <bez nazwy>, Kategoria1, Kategoria2, ...");
  Kategorie({A, Bk});
  W.Sql->Exec("delete from KatParam where KatId = " + S(Bk));
  W.Sql->Exec("delete from Kategoria where KatId = " + S(Bk));
  EXPECT_EQ(TekstKategoriiGrupy(Grupa.get(), Lista.get()), "2 z 11: Alfa, ???");
}

TEST_F(FormularzGrupy, AConditionShowsItsNormalisedValues) {
  // Loads the parameter list that the condition texts take their names and values from.
  Parametry->Odswiez();
  EXPECT_EQ(TekstWarunkuGrupy(Grupa.get(), Parametry.get(), 17), "");
  Warunek(17, {2, 0, 9});
  // 9 is not one of Kolor's listed values and is dropped, leaving 2 of the 3 list values.
  EXPECT_EQ(TekstWarunkuGrupy(Grupa.get(), Parametry.get(), 17), "2/3: biały, zielony");
  Warunek(30, {5, 14});
  // Waga's range is 10..20, so 5 is clamped up to 10; {25, 30} lies wholly above it and gives no
  // text.
  EXPECT_EQ(TekstWarunkuGrupy(Grupa.get(), Parametry.get(), 30), "od 10 do 14");
  Warunek(30, {14});
  EXPECT_EQ(TekstWarunkuGrupy(Grupa.get(), Parametry.get(), 30), "14");
  Warunek(30, {25, 30});
  EXPECT_EQ(TekstWarunkuGrupy(Grupa.get(), Parametry.get(), 30), "");
  Warunek(99, {1, 2});
  // Parameter 99 is not in the list, so only the number of chosen values can be shown.
  EXPECT_EQ(TekstWarunkuGrupy(Grupa.get(), Parametry.get(), 99), "wybrane 2 wartości");
}

// Each case starts from the set Przed, types Tekst into the lower or upper bound of Waga (10..20)
// and expects Po. A lower bound past the upper one pulls the upper bound to it, giving one value,
// as with 16 over {12, 14}. Bounds outside the range are clamped, so 5 becomes 10 and 99 becomes
// 20. Text that is not a number leaves the set as it was, and blanks around a number are ignored.
TEST_F(FormularzGrupy, TypedRangeBoundsAreClampedAndPushTheOtherOne) {
  auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(M.get());
  P->Wczytaj(30);
  struct {
    std::vector<int> Przed;
    const char* Tekst;
    bool Dolna;
    std::vector<int> Po;
  } Przypadki[] = {
      {{}, "12", true, {12, 20}},        {{12, 14}, "16", true, {16}},        {{12, 14}, "5", true, {10, 14}},
      {{12, 14}, "abc", true, {12, 14}}, {{12, 14}, "11", false, {11}},       {{12, 14}, "99", false, {12, 20}},
      {{}, "", false, {10, 20}},         {{5, 40}, "15", false, {10, 15}},    {{12, 14}, " 13 ", true, {13, 14}},
  };
  for (auto& K : Przypadki) {
    TQelSetOfIntegers Z(100);
    for (int V : K.Przed) Z.Add(V);
    UstawGraniceFiltru(&Z, P.get(), K.Tekst, K.Dolna);
    std::vector<int> Wynik;
    for (int I = 0; I < Z.GetCount(); ++I) Wynik.push_back(Z.GetValues(I));
    // The failure message names the typed text and which bound it went to.
    EXPECT_EQ(Wynik, K.Po) << K.Tekst << (K.Dolna ? " lower" : " upper");
  }
}

}  // namespace
