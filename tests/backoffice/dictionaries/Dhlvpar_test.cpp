/*
 * Exercises the parameter dictionary. A list parameter holds texts with unique integer codes; a
 * range parameter holds a minimum and maximum. The tests cover editing values and bounds in
 * memory, saving, and correcting category defaults when the definition changes. They also cover
 * finding product values outside the definition, narrowing value sets, removal inside and outside
 * a caller's transaction, and the parameter list with its category filter and sorting. Helper
 * methods insert categories, assignments and product values directly with SQL so each test sets up
 * only what it checks.
 */
#include "backoffice/dictionaries/parameters/Dhlvpar.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

struct Parametry : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVParametr> Nowy(const std::string& Nazwa) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVParametr>(M.get());
    E->SetNazwa(Nazwa);
    return E;
  }
  std::unique_ptr<TDmHLVParametr> Wczytany(int Id) {
    auto E = TDmHLVWDBase::Utworz<TDmHLVParametr>(M.get());
    E->Wczytaj(Id);
    return E;
  }
  // Saves a list parameter whose values get codes 0, 1, 2… in the order given.
  int Lista(const std::string& Nazwa, std::initializer_list<const char*> Teksty) {
    auto E = Nowy(Nazwa);
    for (const char* T : Teksty) E->DodajWartosc(T);
    return E->Zapisz();
  }
  // Saves a range parameter; since each bound pushes the other, Od must not exceed Do for the pair
  // to be kept as given.
  int Zakres(const std::string& Nazwa, int Od, int Do) {
    auto E = Nowy(Nazwa);
    E->SetTypPar(true);
    E->SetWartMax(Do);
    E->SetWartMin(Od);
    return E->Zapisz();
  }
  int Kategoria(const std::string& Nazwa) {
    W.Sql->Exec("insert into Kategoria (Nazwa) values ('" + Nazwa + "')");
    return Liczba("select max(KatId) from Kategoria");
  }
  void Przypisz(int KatId, int ParId, int WartDom) {
    W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + std::to_string(KatId) + ", " +
                std::to_string(ParId) + ", 1, " + std::to_string(WartDom) + ")");
  }
  // The category id is passed as text so a test can give "null" for a product without a category.
  int Towar(const std::string& KatId) {
    W.Sql->Exec("insert into Towar (Nazwa, KatId) values ('t', " + KatId + ")");
    return Liczba("select max(TowId) from Towar");
  }
  void Wartosc(int TowId, int ParId, int W_) {
    W.Sql->Exec("insert into TowWartosc (TowId, ParId, Wartosc) values (" + std::to_string(TowId) + ", " +
                std::to_string(ParId) + ", " + std::to_string(W_) + ")");
  }
  std::string WartDom(int KatId, int ParId) {
    return W.Scalar("select WartDom from KatParam where KatId = " + std::to_string(KatId) +
                    " and ParId = " + std::to_string(ParId));
  }
};

// A minimum above the maximum raises the maximum (10, 10); a maximum below the minimum lowers the
// minimum (3, 3).
TEST_F(Parametry, BoundsMoveEachOtherAndValuesGetTheSmallestFreeCode) {
  auto E = Nowy("Rozmiar");
  E->SetWartMax(5);
  E->SetWartMin(10);
  EXPECT_EQ(E->GetWartMin(), 10);
  EXPECT_EQ(E->GetWartMax(), 10);
  E->SetWartMax(3);
  EXPECT_EQ(E->GetWartMin(), 3);
  EXPECT_EQ(E->GetWartMax(), 3);

  // A value gets the smallest code not yet used, and empty text is accepted.
  E->DodajWartosc("");
  EXPECT_EQ(E->GetWartosc(0), 0);
  EXPECT_EQ(E->GetTekstWartosci(0), "");
  E->DodajWartosc("b");
  E->DodajWartosc("c");
  E->SetWartosc(2, 3);  // codes 0, 1, 3
  // Leading spaces are dropped, the text is cut to 40 characters (38 'x' plus two spaces), then
  // trimmed again. It receives the free code 2.
  E->DodajWartosc("   " + std::string(38, 'x') + "  yyyyyyyyyyyyyy");
  EXPECT_EQ(E->GetWartosc(3), 2);
  EXPECT_EQ(E->GetTekstWartosci(3), std::string(38, 'x'));  // 40 characters, then trimmed
  EXPECT_EQ(E->GetIloscWartosci(), 4);
  // Past the end reads as nothing and writes nothing.
  EXPECT_EQ(E->GetWartosc(4), 0);
  // Reads past either end return nothing; SetWartosc and UsunWartosc past the end change nothing.
  EXPECT_EQ(E->GetTekstWartosci(-1), "");
  E->SetWartosc(4, 7);
  E->UsunWartosc(9);
  EXPECT_EQ(E->GetIloscWartosci(), 4);

  // Code 3 is already used at index 2, so 2871 is raised.
  EXPECT_EQ(KodBledu([&] { E->SetWartosc(0, 3); }), 2871);
  E->SetTekstWartosci(1, "Ćma");
  // Texts must be unique regardless of case and surrounding spaces, including Polish letters, so "
  // ćMA " clashes with "Ćma" (2872).
  EXPECT_EQ(KodBledu([&] { E->SetTekstWartosci(2, "  ćMA "); }), 2872);
  // A value may take a text equal to its own; it is stored as given.
  E->SetTekstWartosci(1, " ćma");  // its own text again
  EXPECT_EQ(E->GetTekstWartosci(1), " ćma");
  std::string T;
  // Looking up by code returns the index and the trimmed text, or -1 and an empty string.
  EXPECT_EQ(E->SzukajWartosci(T, 1), 1);
  EXPECT_EQ(T, "ćma");
  EXPECT_EQ(E->SzukajWartosci(T, 9), -1);
  EXPECT_EQ(T, "");

  // A range reports no values but keeps them for a switch back.
  E->SetTypPar(true);
  // Switching to a range hides the values without deleting them.
  EXPECT_EQ(E->GetIloscWartosci(), 0);
  E->SetTypPar(false);
  EXPECT_EQ(E->GetIloscWartosci(), 4);
}

TEST_F(Parametry, ASavedListWritesEachCodeOnceInConsecutivePlacesAndReadsBackInOrder) {
  // A blank name fails with 2873, and a list with no values fails with 2875.
  EXPECT_EQ(KodBledu([&] { Nowy("  ")->Zapisz(); }), 2873);
  EXPECT_EQ(KodBledu([&] { Nowy("Kolor")->Zapisz(); }), 2875);
  auto E = Nowy("Kolor");
  for (const char* T : {"biały", "czarny", "zielony", "żółty"}) E->DodajWartosc(T);
  E->SetWartosc(1, 10);
  // Two rows of code 10: the second is skipped and takes no place.
  E->SetWartosc(2, 5);
  // Writing the field directly skips SetWartosc's uniqueness check, leaving indexes 1 and 2 both
  // coded 10.
  E->QWartosci->SetPosition(2);
  E->QWartosci->FieldByName("Wartosc")->SetAsInteger(10);
  // After the swap the order is żółty(3), czarny(10), zielony(10), biały(0); the save drops
  // zielony and numbers the rest 1, 2, 3.
  E->ZamienWartosci(0, 3);
  int Id = E->Zapisz();
  EXPECT_EQ(W.Scalar("select string_agg(Wartosc || ':' || KolejnoscListy || ':' || Tekst, ' ' order by "
                     "KolejnoscListy) from ParWartosc where ParId = " +
                     std::to_string(Id)),
            "3:1:żółty 10:2:czarny 0:3:biały");
  auto L = Wczytany(Id);
  ASSERT_EQ(L->GetIloscWartosci(), 3);
  EXPECT_EQ(L->GetTekstWartosci(0), "żółty");
  EXPECT_EQ(L->GetWartosc(2), 0);

  hlvtest::SlownikiNaBazie* S = this;
  // A name equal after trimming fails with 2874.
  EXPECT_EQ(KodBledu([&] { Nowy(" Kolor ")->Zapisz(); }), 2874);
  // The error's text carries the id of the parameter already holding the name; if no error is
  // raised, nothing is checked here.
  try {
    auto D = Nowy("Kolor");
    D->DodajWartosc("x");
    D->Zapisz();
  } catch (const EHLVWDError& B) {
    EXPECT_EQ(B.Tekst, std::to_string(Id));
  }
  // Its own name does not count against an update; a range writes no values.
  L->SetTypPar(true);
  S->Wyczysc();
  L->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from ParWartosc where ParId = " + std::to_string(Id)), 0);
  // After switching to a range the update writes bounds of 0, since none were set.
  EXPECT_EQ(Zapisy("Parametr")[0], "update Parametr set\r\n Nazwa = 'Kolor',\r\n TypPar = 1,\r\n  WartMin = 0,\r\n  "
                                   "WartMax = 0\r\n where ParId = " +
                                       std::to_string(Id));
  // Saving leaves a nonempty value under the KategorieIParametry key of ZmianyKonfiguracji.
  EXPECT_NE(W.Scalar("select ParWartosc from Konfig where ParGrupa = 'ZmianyKonfiguracji' and ParNazwa = "
                     "'KategorieIParametry'"),
            "");
}

TEST_F(Parametry, ChangingTheDefinitionCorrectsTheCategoriesDefaultsOnly) {
  int Lis = Lista("Kolor", {"a", "b", "c"});  // codes 0, 1, 2
  int Zak = Zakres("Waga", 0, 100);
  int K1 = Kategoria("K1"), K2 = Kategoria("K2");
  Przypisz(K1, Lis, 2);
  Przypisz(K2, Lis, 1);
  Przypisz(K1, Zak, 5);
  Przypisz(K2, Zak, 90);
  int T = Towar(std::to_string(K1));
  Wartosc(T, Zak, 95);

  auto L = Wczytany(Lis);
  L->UsunWartosc(2);
  L->UsunWartosc(1);
  // After removing indexes 2 and 1, only code 0 remains, so the new value takes code 1 before
  // being recoded to 7.
  L->DodajWartosc("d");  // code 1 again
  L->SetWartosc(1, 7);   // codes 0, 7
  L->Zapisz();
  // Both defaults pointed at removed codes (2 and 1) and are reset to 0.
  EXPECT_EQ(WartDom(K1, Lis), "0");
  EXPECT_EQ(WartDom(K2, Lis), "0");

  auto Z = Wczytany(Zak);
  Z->SetWartMin(10);
  Z->SetWartMax(50);
  Wyczysc();
  Z->Zapisz();
  // Range defaults are clamped: 5 rises to 10 and 90 falls to 50, with only those two rows
  // updated. The product's 95 is left as it is.
  EXPECT_EQ(WartDom(K1, Zak), "10");
  EXPECT_EQ(WartDom(K2, Zak), "50");
  EXPECT_EQ(Zapisy("KatParam").size(), 2u);
  EXPECT_EQ(W.Scalar("select Wartosc from TowWartosc where TowId = " + std::to_string(T)), "95");
}

// Only products whose category has the parameter are searched, so the uncategorised product and
// the one in Bez are ignored despite holding 500.
TEST_F(Parametry, OnlyProductsOfCategoriesWithTheParameterAreFoundOutsideTheDefinition) {
  auto E = Nowy("Numer");
  for (int I = 0; I < 300; ++I) E->DodajWartosc("w" + std::to_string(I));
  int Id = E->Zapisz();
  int K = Kategoria("K"), Bez = Kategoria("Bez");
  Przypisz(K, Id, 0);
  int Obcy = Towar(std::to_string(Bez)), Luzem = Towar("null"), Dobry = Towar(std::to_string(K));
  Wartosc(Obcy, Id, 500);
  Wartosc(Luzem, Id, 500);
  Wartosc(Dobry, Id, 279);  // the 280th allowed code, past the statement's 255
  auto L = Wczytany(Id);
  int TowId = 0, W_ = 0;
  Wyczysc();
  // 279 is a defined code, so no product is reported even though the statement lists only 255
  // codes.
  EXPECT_FALSE(L->ZnajdzTowarSpozaDefinicji(TowId, W_));
  EXPECT_EQ(TowId, -1);
  ASSERT_FALSE(Otwarte.empty());
  const std::string& S = Otwarte.back();
  size_t Od = S.find("not in (");
  ASSERT_NE(Od, std::string::npos);
  std::string Kody = S.substr(Od);
  // The first 255 codes (0–254) are listed sixteen to a line, giving 254 commas.
  EXPECT_EQ(std::count(Kody.begin(), Kody.end(), ','), 254);
  EXPECT_NE(Kody.find("not in (\r\n 0, 1, 2,"), std::string::npos);
  EXPECT_NE(Kody.find("14, 15,\r\n 16, 17"), std::string::npos);
  EXPECT_NE(Kody.find(", 254)\r\n"), std::string::npos);

  // Without its 280th code the same product is reported.
  L->UsunWartosc(279);
  // Index 279 held code 279, so the product's value is now outside the definition and is reported
  // with it.
  EXPECT_TRUE(L->ZnajdzTowarSpozaDefinicji(TowId, W_));
  EXPECT_EQ(TowId, Dobry);
  EXPECT_EQ(W_, 279);
  // A new parameter has no products.
  EXPECT_FALSE(Nowy("x")->ZnajdzTowarSpozaDefinicji(TowId, W_));

  // The range check uses the element's current bounds: 11 is outside 0..10, and raising the
  // unsaved maximum to 11 clears the report.
  int Zak = Zakres("Waga", 0, 10);
  Przypisz(K, Zak, 0);
  Wartosc(Dobry, Zak, 11);
  auto R = Wczytany(Zak);
  EXPECT_TRUE(R->ZnajdzTowarSpozaDefinicji(TowId, W_));
  EXPECT_EQ(W_, 11);
  R->SetWartMax(11);
  EXPECT_FALSE(R->ZnajdzTowarSpozaDefinicji(TowId, W_));
}

// For a range the set acts as a low/high pair clamped to the definition. An empty set becomes
// 10..20, 5..30 becomes 10..20, and pairs lying wholly above or below (21..30, 1..9) leave it
// empty.
TEST_F(Parametry, ValueSetsAreNarrowedToTheDefinition) {
  auto R = Wczytany(Zakres("Waga", 10, 20));
  struct {
    std::vector<int> Wej;
    std::vector<int> Wyj;
  } Przypadki[] = {
      {{}, {10, 20}}, {{15}, {15}}, {{5, 12, 30}, {10, 20}}, {{12, 14}, {12, 14}}, {{21, 30}, {}}, {{1, 9}, {}},
  };
  for (auto& P : Przypadki) {
    TQelSetOfIntegers Z(100);
    for (int V : P.Wej) Z.Add(V);
    R->OgraniczDoDefinicji(&Z);
    std::vector<int> Wynik;
    for (int I = 0; I < Z.GetCount(); ++I) Wynik.push_back(Z.GetValues(I));
    EXPECT_EQ(Wynik, P.Wyj) << P.Wej.size();
  }
  auto L = Wczytany(Lista("Kolor", {"a", "b"}));
  TQelSetOfIntegers Z(100);
  for (int V : {-1, 0, 1, 2}) Z.Add(V);
  // For a list only defined codes remain, so -1 and 2 are dropped.
  L->OgraniczDoDefinicji(&Z);
  EXPECT_EQ(Z.GetCount(), 2);
  EXPECT_TRUE(Z.Contains(0) && Z.Contains(1));
}

// Removal is refused with 2876 while a category uses the parameter; the error text names Koszule
// as "[id] Koszule".
TEST_F(Parametry, RefusedRemovalLeavesTheCallersTransactionOpenAndUsable) {
  int Id = Lista("Kolor", {"a"});
  int K = Kategoria("Koszule");
  Przypisz(K, Id, 0);
  Przypisz(Kategoria("Spodnie"), Id, 0);
  int T = Towar(std::to_string(K));
  Wartosc(T, Id, 0);
  B->StartTransakcji();
  try {
    UsunParametr(B, Id);
    ADD_FAILURE() << "no error";
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2876);
    EXPECT_EQ(E.Tekst, "[" + std::to_string(K) + "] Koszule");
  }
  // The refusal leaves the caller's transaction open, so the same transaction can clear the
  // assignments and retry.
  ASSERT_TRUE(B->GetCzyWTransakcji());
  B->ExecSQL("delete from KatParam where ParId = " + std::to_string(Id));
  UsunParametr(B, Id);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->KoniecTransakcji();
  // The completed removal deletes the parameter, its values, product values and assignments.
  for (const char* Tabela : {"TowWartosc", "ParWartosc", "Parametr", "KatParam"})
    EXPECT_EQ(Liczba(std::string("select count(*) from ") + Tabela + " where ParId = " + std::to_string(Id)), 0)
        << Tabela;
  // Without a caller's transaction a refusal leaves nothing half done.
  int Inny = Lista("Inny", {"a"});
  Przypisz(K, Inny, 0);
  EXPECT_EQ(KodBledu([&] { UsunParametr(B, Inny); }), 2876);
  // Without an outer transaction the refusal leaves none open and the parameter's values are
  // untouched.
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Liczba("select count(*) from ParWartosc where ParId = " + std::to_string(Inny)), 1);
}

// Unfiltered rows have no default and show the parameter type as "Zakres" or "Lista".
TEST_F(Parametry, TheListShowsACategorysParametersInItsOrderWithDefaults) {
  int A = Zakres("Waga", 1, 9), Bp = Lista("Kolor", {"a", "b"});
  int K = Kategoria("K");
  W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + std::to_string(K) + ", " +
              std::to_string(A) + ", 2, 4), (" + std::to_string(K) + ", " + std::to_string(Bp) + ", 1, 1)");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, M.get());
  L->Odswiez();
  ASSERT_EQ(L->GetLiczbaElementow(), 2);
  L->SetPozycja(0);
  EXPECT_EQ(L->GetBiezaceId(), A);
  EXPECT_TRUE(L->Query->FieldByName("WartDom")->GetIsNull());
  EXPECT_EQ(L->Query->FieldByName("TypPar")->GetDisplayText(), "Zakres");
  // Filtering by category joins KatParam and orders by its Kolejnosc, so Kolor (1) comes before
  // Waga (2) and carries its default 1.
  L->FiltrKategorii = K;
  L->Odswiez();
  EXPECT_EQ(L->Query->SQLText(),
            "select P.ParId, P.Nazwa, P.TypPar, P.WartMin, P.WartMax, KP.WartDom\r\nfrom Parametr P, KatParam KP\r\n"
            "where P.ParId = KP.ParId and KP.KatId = " +
                std::to_string(K) + "\r\norder by KP.Kolejnosc asc");
  L->SetPozycja(0);
  EXPECT_EQ(L->GetNazwa(), "Kolor");
  EXPECT_EQ(L->Query->FieldByName("WartDom")->GetAsInteger(), 1);
  EXPECT_EQ(L->Query->FieldByName("TypPar")->GetDisplayText(), "Lista");
  // The sort field is matched ignoring case and spaces, and Nazwa is added as a tiebreak.
  L->SetPoleSortowania(" typpar ");
  L->SetSortowanieRosnace(false);
  L->Odswiez();
  EXPECT_NE(L->Query->SQLText().find("order by P.TypPar desc, Nazwa asc"), std::string::npos);
  // A row copied from an element takes the range's minimum or the first code.
  L->DodajWiersz(A);
  // The new row for the range takes its minimum of 1; for the list it takes the first code, 0.
  EXPECT_EQ(L->Query->FieldByName("WartDom")->GetAsInteger(), 1);
  L->DodajWiersz(Bp);
  EXPECT_EQ(L->Query->FieldByName("WartDom")->GetAsInteger(), 0);
  // Deleting through the list is the parameter's removal.
  EXPECT_EQ(KodBledu([&] { L->UsunElement(A); }), 2876);
}

}  // namespace
