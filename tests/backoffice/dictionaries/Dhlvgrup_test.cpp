/*
 * Exercises TDmHLVGrupa, a product group with a name, a description, a set of categories, a flag
 * for products without a category and per-parameter value conditions, and its list
 * TDmHLVListaGrup. The Grupy fixture seeds two parameters and three categories with fixed ids. Its
 * helpers create products with their own values, build or load groups, set conditions and read
 * stored rows back as sorted strings. The tests check which products SpiszTowaryOdrzucone rejects
 * and which statements it opens, how Zapisz lays categories and conditions into GrWartosc and
 * Zasob, and what text OpisFiltru builds.
 */
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/parameters/Dhlvligr.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::KodBledu;

namespace {

// Copies the set in its index order; the first test lists the expected ids in creation order, so
// its comparison relies on that order.
std::vector<int> Elementy(TQelSetOfIntegers& Z) {
  std::vector<int> W;
  for (int I = 0; I < Z.GetCount(); ++I) W.push_back(Z.GetValues(I));
  return W;
}

struct Grupy : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Kolor (17): a list of 0 biały, 1 czarny, 2 zielony; Waga (30): 10..20.
  // K1 has both (defaults 1 and 15), K2 only Kolor (0), K3 neither.
  int K1, K2, K3;
  // "overriding system value" lets the rows take ids 17 and 30, which every test names; TypPar 0
  // is a list whose codes come from ParWartosc, TypPar 1 a range bounded by WartMin and WartMax.
  Grupy() {
    W.Sql->Exec("insert into Parametr (ParId, Nazwa, TypPar, WartMin, WartMax) overriding system value values "
                "(17, 'Kolor', 0, 0, 0), (30, 'Waga', 1, 10, 20)");
    W.Sql->Exec("insert into ParWartosc (ParId, Wartosc, KolejnoscListy, Tekst) values "
                "(17, 0, 1, 'biały'), (17, 1, 2, 'czarny'), (17, 2, 3, 'zielony')");
    K1 = NowaKategoria("K1");
    K2 = NowaKategoria("K2");
    K3 = NowaKategoria("K3");
    W.Sql->Exec("insert into KatParam (KatId, ParId, Kolejnosc, WartDom) values (" + S(K1) + ", 17, 1, 1), (" + S(K1) +
                ", 30, 2, 15), (" + S(K2) + ", 17, 1, 0)");
  }
  static std::string S(int I) { return std::to_string(I); }
  // Takes the new id as the largest KatId, which holds only while ids grow and nothing else
  // inserts in between.
  int NowaKategoria(const std::string& Nazwa) {
    W.Sql->Exec("insert into Kategoria (Nazwa) values ('" + Nazwa + "')");
    return Liczba("select max(KatId) from Kategoria");
  }
  // KatId is passed as text so a test can give "null" for a product without a category; Wartosci
  // are (ParId, value) pairs stored as the product's own values.
  int Towar(const std::string& KatId, std::initializer_list<std::pair<int, int>> Wartosci) {
    // Stamped past the second the product buffer last read the server's time.
    W.Sql->Exec("insert into Towar (Nazwa, KatId, Zmiana) values ('t', " + KatId + ", getdate() + interval '1 second')");
    int Id = Liczba("select max(TowId) from Towar");
    for (auto [P, V] : Wartosci)
      W.Sql->Exec("insert into TowWartosc (TowId, ParId, Wartosc) values (" + S(Id) + ", " + S(P) + ", " + S(V) + ")");
    return Id;
  }
  std::unique_ptr<TDmHLVGrupa> Nowa(const std::string& Nazwa) {
    auto G = TDmHLVWDBase::Utworz<TDmHLVGrupa>(M.get());
    G->SetNazwa(Nazwa);
    return G;
  }
  std::unique_ptr<TDmHLVGrupa> Wczytana(int Id) {
    auto G = TDmHLVWDBase::Utworz<TDmHLVGrupa>(M.get());
    G->Wczytaj(Id);
    return G;
  }
  // For a range parameter the tests pass the lower and upper bound, or one value serving as both;
  // for a list parameter, the allowed codes. A later call for the same parameter replaces its
  // condition, as the second call for 30 in the first test shows.
  static void Warunek(TDmHLVGrupa* G, int ParId, std::initializer_list<int> Wartosci) {
    TQelSetOfIntegers Z(100);
    for (int V : Wartosci) Z.Add(V);
    G->UstawWartosciWarunku(&Z, ParId);
  }
  // Group rows are those with Tabela 1011; coalesce turns "no rows" into an empty string so tests
  // can compare with "".
  std::string Zasob(int GrId) {
    return W.Scalar("select coalesce(string_agg(Typ || '=' || Sciezka, ' ' order by Typ), '') from Zasob where "
                    "Tabela = 1011 and Id = " +
                    S(GrId));
  }
  std::string Warunki(int GrId) {
    return W.Scalar("select coalesce(string_agg(ParId || ':' || Wartosc, ' ' order by ParId, Wartosc), '') from "
                    "GrWartosc where GrId = " +
                    S(GrId));
  }
};

TEST_F(Grupy, EvaluationJudgesOwnValuesFirstThenTheCategoryDefault) {
  int OwnPass = Towar(S(K1), {{17, 1}});            // Waga by the default 15
  int OwnFail = Towar(S(K1), {{17, 2}});            // the default 1 would pass
  int Defaults = Towar(S(K1), {});                  // 1 and 15
  int NoCategory = Towar("null", {{17, 1}});        // has a value, no category
  int CategoryWithout = Towar(S(K2), {{17, 1}});    // K2 has no Waga
  int ValueOfForeignCategory = Towar(S(K3), {{17, 1}});
  int RangeFail = Towar(S(K1), {{30, 19}});
  auto G = Nowa("Filtr");
  Warunek(G.get(), 17, {0, 1});
  Warunek(G.get(), 30, {12, 18});
  // Kolor is limited to codes 0 and 1 and Waga to 12..18. OwnFail is rejected by its own 2
  // although K1's default 1 would pass. NoCategory has no category. CategoryWithout has no Waga,
  // since K2 has none. ValueOfForeignCategory sits in K3, which has no parameters. RangeFail's own
  // 19 is above 18. OwnPass and Defaults pass on K1's default 15.
  TQelSetOfIntegers Odrzucone(100);
  EXPECT_EQ(G->SpiszTowaryOdrzucone(&Odrzucone), 5);
  EXPECT_EQ(Elementy(Odrzucone), (std::vector<int>{OwnFail, NoCategory, CategoryWithout, ValueOfForeignCategory,
                                                   RangeFail}));
  EXPECT_FALSE(Odrzucone.Contains(OwnPass));
  EXPECT_FALSE(Odrzucone.Contains(Defaults));

  // A condition that narrows to nothing, or on a parameter that is gone,
  // restricts nothing.
  G->WyczyscWarunki();
  // Codes 7 and 8 are not in Kolor's list and 99 is no parameter, so both conditions are dropped
  // and nothing is rejected.
  Warunek(G.get(), 17, {7, 8});
  Warunek(G.get(), 99, {1});
  EXPECT_EQ(G->SpiszTowaryOdrzucone(&Odrzucone), 0);
  // Bounds beyond the parameter's are clamped; one row is both bounds.
  G->WyczyscWarunki();
  Warunek(G.get(), 30, {15});
  // K1's products pass by the default 15, but for the one whose own 19 fails.
  EXPECT_EQ(G->SpiszTowaryOdrzucone(&Odrzucone), 4);
  // The four are RangeFail and the three products outside K1; OwnFail passes now that Kolor has no
  // condition.
  EXPECT_FALSE(Odrzucone.Contains(Defaults));
  EXPECT_FALSE(Odrzucone.Contains(OwnFail));
  EXPECT_TRUE(Odrzucone.Contains(RangeFail));
  // The upper bound 40 is clamped to Waga's 20, giving 19..20, so RangeFail's own 19 now passes
  // while Defaults' 15 fails.
  Warunek(G.get(), 30, {19, 40});
  G->SpiszTowaryOdrzucone(&Odrzucone);
  EXPECT_FALSE(Odrzucone.Contains(RangeFail));
  EXPECT_TRUE(Odrzucone.Contains(Defaults));
}

TEST_F(Grupy, WithoutConditionsNothingIsReadAndWithoutTheBufferNothingIsGuessed) {
  Towar(S(K1), {{17, 2}});
  auto G = Nowa("Pusty");
  TQelSetOfIntegers Odrzucone(100);
  Odrzucone.Add(5);
  Wyczysc();
  // With no condition the output set is emptied, the 5 put there included, and no query is opened.
  EXPECT_EQ(G->SpiszTowaryOdrzucone(&Odrzucone), 0);
  EXPECT_TRUE(Odrzucone.GetIsEmpty());
  EXPECT_TRUE(Otwarte.empty());
  Warunek(G.get(), 17, {1});
  BezBuforaTowarow();
  // Once a condition exists, a missing product buffer raises error code 2029 instead of producing
  // a list.
  EXPECT_EQ(KodBledu([&] { G->SpiszTowaryOdrzucone(&Odrzucone); }), 2029);
}

TEST_F(Grupy, ConditionParametersAreNamedInTheStatementBelow255) {
  auto G = Nowa("Wiele");
  // Parameters 1000 to 1252 are not rows of Parametr but still count toward the limit; with 17
  // that makes 254.
  for (int P = 1000; P < 1253; ++P) Warunek(G.get(), P, {1});
  Warunek(G.get(), 17, {1});
  TQelSetOfIntegers Odrzucone(100);
  Wyczysc();
  G->SpiszTowaryOdrzucone(&Odrzucone);  // 254 parameters
  auto Zapytanie = [&] {
    for (const std::string& Q : Otwarte)
      if (Q.find("from TowWartosc TW, Towar T") != std::string::npos) return Q;
    return std::string();
  };
  std::string Q = Zapytanie();
  // The ids come in ascending order, 17 first, and the list breaks its line after sixteen values:
  // 17 and 1000 to 1014.
  EXPECT_NE(Q.find("and   TW.ParId in (\r\n 17, 1000, 1001,"), std::string::npos) << Q;
  EXPECT_NE(Q.find("1014,\r\n 1015"), std::string::npos);
  Warunek(G.get(), 1253, {1});
  Wyczysc();
  int T = Towar(S(K1), {{17, 2}});
  G->SpiszTowaryOdrzucone(&Odrzucone);  // 255 parameters: every row read
  Q = Zapytanie();
  // At 255 the in-list is left out, so every row of products with a category is read and the
  // conditions are applied in code; T's own Kolor 2 still fails the condition on 17.
  EXPECT_EQ(Q, "select T.KatId, TW.TowId, TW.ParId, TW.Wartosc\r\nfrom TowWartosc TW, Towar T\r\n"
               "where T.TowId = TW.TowId\r\nand   T.KatId is not null\r\n");
  EXPECT_TRUE(Odrzucone.Contains(T));
}

TEST_F(Grupy, CategoriesAreStoredTwentyFiveToARow) {
  std::vector<int> Kategorie = {K1, K2, K3};
  // K1 to K3 plus 23 new categories make 26 in all; the first 25 fill one row exactly.
  for (int I = 3; I < 26; ++I) Kategorie.push_back(NowaKategoria("K" + S(I + 1)));
  auto G = Nowa("Dużo");
  TQelSetOfIntegers Z(100);
  for (int I = 0; I < 25; ++I) Z.Add(Kategorie[I]);
  G->UstawKategorie(&Z);
  int Id = G->Zapisz();
  // Two rows: one category row with 25 ids separated by 24 semicolons, and the flag row with
  // Sciezka "0".
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1011 and Id = " + S(Id)), 2);
  std::string Wiersz0 = W.Scalar("select Sciezka from Zasob where Tabela = 1011 and Typ = 'Kategorie000000000'");
  EXPECT_EQ(std::count(Wiersz0.begin(), Wiersz0.end(), ';'), 24);
  EXPECT_EQ(W.Scalar("select Sciezka from Zasob where Tabela = 1011 and Typ = 'TowaryBezKategorii'"), "0");

  Z.Add(Kategorie[25]);
  auto L = Wczytana(Id);
  EXPECT_EQ(L->GetIloscKategorii(), 25);
  // The 26th category overflows into a second row, Kategorie000000001, which holds only its id.
  L->UstawKategorie(&Z);
  L->Zapisz();
  EXPECT_EQ(W.Scalar("select Sciezka from Zasob where Tabela = 1011 and Typ = 'Kategorie000000001'"),
            S(Kategorie[25]));
  // A category deleted since leaves on load and on save.
  W.Sql->Exec("delete from Kategoria where KatId = " + S(Kategorie[3]));
  auto P = Wczytana(Id);
  EXPECT_EQ(P->GetIloscKategorii(), 25);
  // With Kategorie[3] gone the rest shift down, so index 3 holds Kategorie[4] and index 25, past
  // the end, gives -1; the save then fits the 25 ids into one row again.
  EXPECT_EQ(P->GetKategoria(3), Kategorie[4]);
  EXPECT_EQ(P->GetKategoria(25), -1);
  P->Zapisz();
  EXPECT_EQ(Liczba("select count(*) from Zasob where Tabela = 1011 and Id = " + S(Id)), 2);

  // With the flag on only the flag row is written, and category rows stored
  // beside a "1" flag are dropped on load.
  P->TowaryBezKategorii = true;
  P->Zapisz();
  EXPECT_EQ(Zasob(Id), "TowaryBezKategorii=1");
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1011, " + S(Id) + ", 'Kategorie000000000', '" +
              S(K1) + "'), (1011, " + S(Id) + ", 'KategorieX', '" + S(K2) + "')");
  auto F = Wczytana(Id);
  EXPECT_TRUE(F->TowaryBezKategorii);
  EXPECT_EQ(F->GetIloscKategorii(), 0);
  W.Sql->Exec("update Zasob set Sciezka = '0' where Tabela = 1011 and Typ = 'TowaryBezKategorii'");
  // With the flag at "0", the row Kategorie000000000 is read back as K1.
  auto Bez = Wczytana(Id);
  EXPECT_FALSE(Bez->TowaryBezKategorii);
  EXPECT_EQ(Bez->GetIloscKategorii(), 1);  // the unreadable row number is skipped
}

TEST_F(Grupy, ConditionsAreSavedNormalisedAndNamesAreUnique) {
  EXPECT_EQ(KodBledu([&] { Nowa("  ")->Zapisz(); }), 2880);
  auto G = Nowa("Czarne");
  Warunek(G.get(), 17, {1, 5});
  Warunek(G.get(), 30, {5, 30});
  Warunek(G.get(), 99, {1});
  int Id = G->Zapisz();
  // 17's code 5 is not in its list and is dropped, 30's bounds 5 and 30 are clamped to 10 and 20,
  // and the condition on 99, which is no parameter, is not stored.
  EXPECT_EQ(Warunki(Id), "17:1 30:10 30:20");
  try {
    // Names are compared after trimming, so " Czarne " clashes; error 2881 carries the clashing
    // group's id as its text.
    Nowa(" Czarne ")->Zapisz();
    ADD_FAILURE();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2881);
    EXPECT_EQ(E.Tekst, S(Id));
  }
  auto L = Wczytana(Id);
  L->SetOpis("  opis ");
  // Resaving under its own name passes and keeps the id, and the description is stored trimmed.
  EXPECT_EQ(L->Zapisz(), Id);
  EXPECT_EQ(W.Scalar("select Opis from GrupaTow where GrId = " + S(Id)), "opis");
  // A list condition whose codes all went is not stored again.
  W.Sql->Exec("delete from ParWartosc where ParId = 17 and Wartosc = 1");
  Wczytana(Id)->Zapisz();
  EXPECT_EQ(Warunki(Id), "30:10 30:20");
}

TEST_F(Grupy, CopiesAndRemovalTakeEverythingAlong) {
  // Category rows are planted under ids 1 and 2 before any group is saved.
  W.Sql->Exec("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1011, 1, 'Kategorie000000000', '" + S(K3) +
              "'), (1011, 2, 'Kategorie000000000', '" + S(K3) + "')");
  auto G = Nowa("Wzór");
  G->SetOpis("o");
  TQelSetOfIntegers Z(100);
  Z.Add(K1);
  G->UstawKategorie(&Z);
  Warunek(G.get(), 17, {0});
  int Id = G->Zapisz();
  // Rows left under the id by an earlier group do not come back with it.
  EXPECT_EQ(Zasob(Id), "Kategorie000000000=" + S(K1) + " TowaryBezKategorii=0");

  auto Kopia = Nowa("x");
  // KopiujZ takes the key too, so the copy first points at the original; nulling the key below
  // makes Zapisz create a new group carrying the same conditions.
  Kopia->KopiujZ(Wczytana(Id).get());
  EXPECT_EQ(Kopia->PoleKlucza()->GetAsInteger(), Id);
  EXPECT_EQ(Kopia->GetNazwa(), "Wzór");
  EXPECT_EQ(Kopia->GetOpis(), "o");
  EXPECT_EQ(Kopia->GetKategoria(0), K1);
  TQelSetOfIntegers P(100);
  EXPECT_EQ(Kopia->PobierzParametryWarunkow(&P), 1);
  Kopia->PoleKlucza()->SetNull();
  Kopia->SetNazwa("Kopia");
  int Drugi = Kopia->Zapisz();
  EXPECT_EQ(Warunki(Drugi), "17:0");

  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaGrup>(false, M.get());
  // The lower-case "opis" is accepted and written into the statement as Opis.
  Lista->SetPoleSortowania("opis");
  Lista->Odswiez();
  EXPECT_EQ(Lista->Query->SQLText(), "select GrId, Nazwa, Opis from GrupaTow\r\norder by Opis asc");
  // Removing a group also deletes its GrWartosc and Zasob rows and leaves the copy's rows alone.
  EXPECT_TRUE(Lista->UsunElement(Id));
  EXPECT_EQ(Liczba("select count(*) from GrupaTow where GrId = " + S(Id)), 0);
  EXPECT_EQ(Warunki(Id), "");
  EXPECT_EQ(Zasob(Id), "");
  EXPECT_NE(Zasob(Drugi), "");
}

TEST_F(Grupy, TheFilterTextNamesCategoriesAndConditions) {
  auto G = Nowa("Opisany");
  EXPECT_EQ(G->OpisFiltru(), "");
  TQelSetOfIntegers Z(100);
  Z.Add(K2);
  G->UstawKategorie(&Z);
  Warunek(G.get(), 17, {2, 0, 7});
  Warunek(G.get(), 30, {12, 18});
  // A single category is named, list codes follow list order (biały 0 before zielony 2), and a
  // range reads "od 12 do 18".
  EXPECT_EQ(G->OpisFiltru(), "K2; Kolor: biały, zielony, ; Waga: od 12 do 18");
  G->TowaryBezKategorii = true;
  Warunek(G.get(), 30, {14});
  G->OgraniczWarunkiDoParametrow(&Z);  // no parameter 30 (nor 17) in {K2}
  // With the flag on, the text names no categories, and the narrowing has cleared the conditions.
  EXPECT_EQ(G->OpisFiltru(), "towary bez kategorii");
  Warunek(G.get(), 30, {14});
  Warunek(G.get(), 99, {1});
  EXPECT_EQ(G->OpisFiltru(), "towary bez kategorii; Waga: 14, <p???" ">");
  G->SetOpis(" Tylko opis ");
  // A non-blank description replaces the whole text, trimmed.
  EXPECT_EQ(G->OpisFiltru(), "Tylko opis");

  G->SetOpis("");
  G->WyczyscWarunki();
  G->TowaryBezKategorii = false;
  for (int I = 0; I < 22; ++I) Z.Add(NowaKategoria("N" + S(I)));
  // Past one category the text gives a count instead of names; Z now holds K2 and the 22 new
  // categories, and each pass takes its first Ile.
  for (auto [Ile, Tekst] : {std::pair{2, "2 kategorie"}, {3, "3 kategorii"}, {12, "12 kategorii"}, {22, "22 kategorie"}}) {
    TQelSetOfIntegers Czesc(100);
    for (int I = 0; I < Ile; ++I) Czesc.Add(Z.GetValues(I));
    G->UstawKategorie(&Czesc);
    EXPECT_EQ(G->OpisFiltru(), Tekst);
  }
}

}  // namespace
