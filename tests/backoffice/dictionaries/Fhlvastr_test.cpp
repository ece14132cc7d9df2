// The assortment tree form, its search and the moving of branches, over a
// tree read from the real server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/backoffice/dictionaries/AsortymentyTestUtil.h"
#include "tests/backoffice/dictionaries/DrzewkoAsortymentowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::OpcjeDrzewka;
using hlvtest::RekaDrzewka;
using Wiersze = std::vector<std::string>;

namespace {

// The Yes and No results a Windows message box returns, used as prepared answers to the move
// question.
const int IDYES = 6, IDNO = 7;

// Packs channels as 0xBBGGRR like the grid's colours; e.g. Rgb(255, 143, 143) is 0x8F8FFF.
constexpr unsigned Rgb(unsigned R, unsigned G, unsigned B) { return R | (G << 8) | (B << 16); }

// Alfa, Alga (Ąbc, Xab) and Napoje (Soki (Jabłkowe)), with products in
// Alfa, Alga itself and Ąbc.
struct DrzewkoAsortymentow : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Members initialise in declaration order, so these nodes are inserted before L is created and
  // before the constructor body refreshes it.
  int Alfa = Wstaw("Alfa", -1), Alga = Wstaw("Alga", -1), Abc = Wstaw("Ąbc", Alga), Xab = Wstaw("Xab", Alga),
      Napoje = Wstaw("Napoje", -1), Soki = Wstaw("Soki", Napoje), Jablkowe = Wstaw("Jabłkowe", Soki);
  // One list serves the whole test; every tree made by Drzewko reads it.
  std::unique_ptr<TDmHLVListaAsortymentow> L = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, M.get());

  DrzewkoAsortymentow() {
    // Right 7 is granted here; the rights test clears it to show that cutting and dragging need
    // it.
    hlvtest::StanBazy(B).Uprawnienia().set(7);
    // Four products: TypTowaru 0 in Alfa and in Alga, 1 in Alfa, 2 in Ąbc; the tests expect types
    // 0, 1 and 2 counted under Towarow, Opakowan and Uslug.
    W.Sql->Exec("insert into Towar (Nazwa, Kod, TypTowaru, AsId) values ('a1', '1', 0, " + Id(Alfa) + "), ('a2', '2', 1, " +
                Id(Alfa) + "), ('g1', '3', 0, " + Id(Alga) + "), ('b1', '4', 2, " + Id(Abc) + ")");
    // Counters and pseudo-nodes are on, and -1 in Rozwiniete opens the root so the first level
    // shows.
    L->ZLicznikami = true;
    L->ZBezPodasortymentow = true;
    L->SetPoleSortowania("AsId");
    L->Rozwiniete.Add(-1);
    L->Odswiez();
  }
  static std::string Id(int I) { return std::to_string(I); }
  int Wstaw(const std::string& Nazwa, int Rodzic) { return hlvtest::WstawAsortyment(*this, Nazwa, Rodzic); }
  // The parent link's stored Sciezka for AsId, or "<brak>" when the query finds no value.
  std::string Rodzic(int AsId) {
    return W.Scalar("select coalesce(max(Sciezka), '<brak>') from Zasob where Tabela = 1052 and Typ = 'TREE_PARENT' "
                    "and Id = " + std::to_string(AsId));
  }
  // Z, when given, is both the starting selection and where selection changes are written back.
  void Drzewko(OpcjeDrzewka O, const std::function<void(RekaDrzewka&)>& P, std::vector<int>* Z = nullptr) {
    hlvtest::ZDrzewkiem(L.get(), O, Z, P);
  }
};

TEST_F(DrzewkoAsortymentow, RowsShadeAlternatelyFlipBeforeAPseudoNodeAndShowCountsOfTheirSubtree) {
  Drzewko({}, [&](RekaDrzewka& D) {
    // Shading alternates from Alfa on the first level.
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>", "  Alfa~", "  Alga", "  Napoje~"}));
    // Row 2 is Alga.
    D.Rozwin(2, true);
    D.Rozwin(D.Wiersz("Napoje"), true);
    // The shade alternates and flips once more before the pseudo-node.
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>", "  Alfa~", "  Alga", "    <bez podasortymentów>",
                                    "    Ąbc~", "    Xab", "  Napoje~", "    <bez podasortymentów>~", "    Soki"}));
    struct {
      const char *Nazwa, *Towarow, *Opakowan, *Uslug;
    } Przypadki[] = {{"<wszystkie asortymenty>", "2", "1", "1"}, {"Alfa", "1", "1", "0"},
                     {"Alga", "1", "0", "1"},                      {"<bez podasortymentów>", "1", "0", "0"},
                     {"Ąbc", "0", "0", "1"},                       {"Soki", "0", "0", "0"}};
    // The root sums its whole subtree: a1 and g1 as Towarow, a2 as Opakowan, b1 as Uslug. Alga
    // counts its own g1 and Ąbc's b1, its pseudo-node only g1.
    for (auto& P : Przypadki) {
      const int W = D.Wiersz(P.Nazwa);
      EXPECT_EQ(D.Komorka("Towarow", W), P.Towarow) << P.Nazwa;
      EXPECT_EQ(D.Komorka("Opakowan", W), P.Opakowan) << P.Nazwa;
      EXPECT_EQ(D.Komorka("Uslug", W), P.Uslug) << P.Nazwa;
    }
    EXPECT_EQ(D.Komorka("AsId", D.Wiersz("Alga")), Id(Alga));
    // The pseudo-node has no AsId of its own, so the cell is blank.
    EXPECT_EQ(D.Komorka("AsId", D.Wiersz("<bez podasortymentów>")), "");
    EXPECT_EQ(D.Komorka("Nazwa", D.Wiersz("Xab")), "Xab");
    // The current row's branch is tinted; others are not.
    D.Ustaw(D.Wiersz("Alga"));
    // Moving the row also sets the list's current AsId.
    EXPECT_EQ(L->BiezacyAsId, Alga);
    EXPECT_EQ(D.KolorTla(D.Wiersz("Ąbc"), false), Rgb(223, 223, 183));  // shaded, below
    EXPECT_EQ(D.KolorTla(D.Wiersz("Xab"), false), Rgb(223, 223, 255));
    EXPECT_EQ(D.KolorTla(D.Wiersz("Napoje"), false), Rgb(255, 255, 183));
    EXPECT_EQ(D.KolorTla(D.Wiersz("Alfa"), true), Rgb(47, 79, 95));
    EXPECT_EQ(D.KolorTekstu(0, false), Rgb(79, 79, 79));
    EXPECT_EQ(D.KolorTekstu(D.Wiersz("<bez podasortymentów>"), true), Rgb(175, 175, 175));
    EXPECT_TRUE(D.ZrzutPng("drzewko_asortymentow.png"));

    // Suspended: blank cells, no actions, and the current node kept over a reload.
    D.Ustaw(D.Wiersz("Xab"));
    // Suspended: the form shows no rows and blank cells.
    D.Zablokuj();
    EXPECT_TRUE(D.Wiersze().empty());
    EXPECT_EQ(D.Komorka("Nazwa", 1), "");
    // The list reloads while suspended; after Odblokuj the current row must still be Xab.
    L->Odswiez();
    D.Odblokuj();
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Xab"));
  });
}

TEST_F(DrzewkoAsortymentow, TreeCellsDrawTheirLinesAndFilledTriangles) {
  Drzewko({}, [&](RekaDrzewka& D) {
    const unsigned Linia = Rgb(255, 143, 143), Tlo = Rgb(255, 255, 255);
    // The middle is x 8, y 10.
    struct {
      bool ZGory, WDol, Wlasny, Dzieci, Rozwiniety;
      int X, Y;
      unsigned Kolor;
    } Przypadki[] = {
        {true, false, true, false, false, 8, 2, Linia},    // from above down to the middle only
        {true, false, true, false, false, 8, 15, Tlo},
        {false, true, true, false, false, 8, 18, Linia},   // from the middle down
        {false, true, true, false, false, 8, 5, Tlo},
        {true, true, false, false, false, 8, 0, Linia},    // an ancestor's level: through
        {true, true, false, false, false, 11, 10, Tlo},
        {true, false, true, false, false, 11, 10, Linia},  // the branch towards the text
        {false, false, true, false, false, 14, 10, Linia},
        {false, false, true, false, false, 8, 10, Tlo},    // LineTo leaves out its end point
        {true, false, true, true, false, 14, 10, Linia},   // a node with children: only that point
        {true, false, true, true, false, 8, 10, Rgb(239, 239, 159)},  // collapsed: filled
        {true, false, true, true, false, 6, 10, Rgb(127, 127, 35)},   // its outline
        {true, false, true, true, true, 10, 12, Rgb(143, 143, 47)},   // expanded: one colour
        {true, false, true, true, true, 5, 7, Tlo},
    };
    // Each case paints one cell with its flags and compares a single pixel.
    for (auto& P : Przypadki)
      EXPECT_EQ(D.PikselDrzewa(P.ZGory, P.WDol, P.Wlasny, P.Dzieci, P.Rozwiniety, P.X, P.Y), P.Kolor)
          << P.ZGory << P.WDol << P.Wlasny << P.Dzieci << P.Rozwiniety << " " << P.X << "," << P.Y;
  });
}

TEST_F(DrzewkoAsortymentow, APositionRequestPrefersThePseudoNodeButTakesItsGroupWhenCollapsed) {
  Drzewko({}, [&](RekaDrzewka& D) {
    struct {
      bool Rozwinieta;
      const char* Oczekiwany;
    } Przypadki[] = {{true, "<bez podasortymentów>"}, {false, "Alga"}};
    for (auto& P : Przypadki) {
      D.Rozwin(D.Wiersz("Alga"), P.Rozwinieta);
      // The position request is set while suspended and carried out on Odblokuj.
      D.Zablokuj();
      L->DoPokazania = true;
      L->PokazAsId = Alga;
      L->PokazBezPodasortymentow = true;
      D.Odblokuj();
      // The list's build expands the ancestors only; a collapsed group stays so.
      EXPECT_EQ(D.Wiersze()[size_t(D.Biezacy())].find(P.Oczekiwany) != std::string::npos, true) << P.Oczekiwany;
      // The request flag is cleared once the request is handled.
      EXPECT_FALSE(L->DoPokazania);
    }
    D.Zablokuj();
    L->DoPokazania = true;
    // -1 asks for the root, which is row 0.
    L->PokazAsId = -1;
    D.Odblokuj();
    EXPECT_EQ(D.Biezacy(), 0);
  });
}

TEST_F(DrzewkoAsortymentow, TicksFollowTheSetAndTheTotalsSumTheFullyTickedBranches) {
  // Only Alfa starts ticked, so the root shows partly ticked.
  std::vector<int> Zaznaczone{Alfa};
  Drzewko({.Zaznaczanie = true},
          [&](RekaDrzewka& D) {
            D.Rozwin(D.Wiersz("Alga"), true);
            EXPECT_EQ(D.Pole(D.Wiersz("Alfa")), "x");
            EXPECT_EQ(D.Pole(0), "?");
            EXPECT_EQ(D.Pole(D.Wiersz("Alga")), ".");
            // Totals count ticked assortments and sum the products of fully ticked branches:
            // Alfa's a1 gives Towarow 1.
            EXPECT_EQ(D.Razem("Nazwa"), "Asortymentów 1, kodów:");
            EXPECT_EQ(D.Razem("Towarow"), "1");
            // Ticking a group takes all its leaves and its pseudo-node.
            D.KliknijPole(D.Wiersz("Alga"));
            EXPECT_EQ(Zaznaczone, (std::vector<int>{Alfa, Alga, Abc, Xab}));
            EXPECT_EQ(D.Pole(D.Wiersz("Alga")), "x");
            EXPECT_EQ(D.Pole(D.Wiersz("Xab")), "x");
            EXPECT_EQ(D.Pole(0), "?");  // Napoje is not ticked
            EXPECT_EQ(D.Razem("Nazwa"), "Asortymentów 4, kodów:");
            // Towarow 2 is a1 and g1, Opakowan 1 is a2, Uslug 1 is b1; AsId has no total.
            EXPECT_EQ(D.Razem("Towarow"), "2");
            EXPECT_EQ(D.Razem("Opakowan"), "1");
            EXPECT_EQ(D.Razem("Uslug"), "1");
            EXPECT_EQ(D.Razem("AsId"), "");
            // Unticking Xab leaves Alga partly ticked; Xab has no products, so the totals stay.
            D.KliknijPole(D.Wiersz("Xab"));
            EXPECT_EQ(D.Pole(D.Wiersz("Alga")), "?");
            // Alfa, and Alga's own products through its pseudo-node.
            EXPECT_EQ(D.Razem("Towarow"), "2");
            EXPECT_EQ(D.Razem("Uslug"), "1");
            // Two clicks, two selection changes.
            EXPECT_EQ(D.ZmianZaznaczenia(), 2);
            EXPECT_TRUE(D.ZrzutPng("drzewko_asortymentow_zaznaczenie.png"));
          },
          &Zaznaczone);
  // A read-only tree (the till without the right) shows disabled boxes that clicks leave alone.
  Drzewko({.Zaznaczanie = true, .TylkoDoOdczytu = true},
          [&](RekaDrzewka& D) {
            // The vector now holds what the first run left: Alfa, Alga and Ąbc.
            EXPECT_EQ(D.Pole(D.Wiersz("Alfa")), "x-");
            D.KliknijPole(D.Wiersz("Alfa"));
            EXPECT_EQ(D.ZmianZaznaczenia(), 0);
          },
          &Zaznaczone);
  // Without a set there are no boxes and no totals row.
  Drzewko({}, [&](RekaDrzewka& D) {
    // Without a set there is no box, so Pole gives "".
    EXPECT_EQ(D.Pole(1), "");
    EXPECT_EQ(D.Razem("Nazwa"), "-");
  });
}

TEST_F(DrzewkoAsortymentow, AListWithoutCountsHidesTheCountColumns) {
  // Counters are turned off before the tree is built, so the count sections are inactive and their
  // cells blank.
  L->ZLicznikami = false;
  L->Odswiez();
  Drzewko({.Zaznaczanie = true}, [&](RekaDrzewka& D) {
    EXPECT_EQ(D.Komorka("Towarow", 0), "");
    EXPECT_EQ(D.Komorka("Nazwa", 0), "<wszystkie asortymenty>");
    // Zaznaczanie with no vector gives an empty set: 0 assortments ticked.
    EXPECT_EQ(D.Razem("Nazwa"), "Asortymentów 0, kodów:");
    EXPECT_EQ(D.Razem("Towarow"), "");
  });
}

// ================================================================ search

TEST_F(DrzewkoAsortymentow, TypingFindsByPrefixDropsLettersNoNameContinuesAndMatchesPolishLettersInAnyCase) {
  Drzewko({}, [&](RekaDrzewka& D) {
    // Lower-case "alf" finds Alfa by prefix.
    D.Pisz("alf");
    EXPECT_EQ(D.Szukany(), "alf");
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Alfa"));
    EXPECT_TRUE(D.LiniaSzukaniaWidoczna());
    // Three backspaces empty the text, then "al" is typed again.
    D.Pisz("\b\b\bal");
    D.Pisz("x");  // no name goes on with "alx"
    EXPECT_EQ(D.Szukany(), "al");
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Alfa"));
    EXPECT_EQ(D.KolorTekstu(D.Wiersz("Alfa"), false), Rgb(0, 0, 255));
    EXPECT_EQ(D.KolorTekstu(D.Wiersz("Alfa"), true), Rgb(0, 255, 255));
    // "ą" (0xB9) finds "Ąbc" (0xA5) inside the collapsed Alga, which opens.
    D.Pisz("\b\b");
    // Emptying the text hides the search line.
    EXPECT_FALSE(D.LiniaSzukaniaWidoczna());
    D.Pisz("ą");
    EXPECT_EQ(D.Szukany(), "ą");
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Ąbc"));
    EXPECT_NE(D.Wiersz("Ąbc"), -1);
    // One backspace empties the text, then "Xa" finds Xab inside the now open Alga.
    D.Pisz("\b");
    D.Pisz("Xa");
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Xab"));
    D.Pisz("\b\b");
    D.Pisz(" ");  // space first does nothing
    EXPECT_EQ(D.Szukany(), "");
    D.Pisz("ab");  // no name begins with "ab": the b is dropped
    EXPECT_EQ(D.Szukany(), "a");
    // The matching Alfa is drawn in the search colour while Xab keeps plain text.
    EXPECT_EQ(D.KolorTekstu(D.Wiersz("Alfa"), false), Rgb(0, 0, 255));
    EXPECT_EQ(D.KolorTekstu(D.Wiersz("Xab"), false), Rgb(0, 0, 0));
  });
}

TEST_F(DrzewkoAsortymentow, NextAndPreviousWalkTheTreeWithoutWrappingAndOpenCollapsedBranches) {
  // Alfa bis sits under Soki, which starts collapsed, so it is not yet a visible row.
  const int Alfa2 = Wstaw("Alfa bis", Soki);
  L->Odswiez();
  Drzewko({}, [&](RekaDrzewka& D) {
    D.Pisz("Alf");
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Alfa"));
    EXPECT_FALSE(D.Znajdz(true, false));  // nothing before the first
    EXPECT_TRUE(D.Znajdz(true, true));
    EXPECT_EQ(D.Wiersz("Alfa bis"), -1);  // checking moves nothing
    // A real step opens Soki's branch and makes Alfa bis current.
    EXPECT_TRUE(D.Znajdz(false, true));
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Alfa bis"));
    EXPECT_EQ(L->BiezacyAsId, Alfa2);
    EXPECT_FALSE(D.Znajdz(true, true));  // the last one: no wrap-around
    // Stepping back returns to the first match.
    EXPECT_TRUE(D.Znajdz(false, false));
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Alfa"));
  });
}

TEST_F(DrzewkoAsortymentow, ASpaceAfterALetterExtendsTheTextAndTheTextShrinksAfterAReload) {
  Wstaw("Soki i nektary", Napoje);
  L->Odswiez();
  Drzewko({}, [&](RekaDrzewka& D) {
    D.Pisz("Soki");
    // The space goes through the key-down handler and is typed after letters, so it extends the
    // text.
    D.Klawisz(' ');
    D.Pisz("i");
    EXPECT_EQ(D.Szukany(), "Soki i");
    EXPECT_EQ(L->BiezacyAsId, std::stoi(W.Scalar("select AsId from Asort where Nazwa = 'Soki i nektary'")));
    W.Sql->Exec("update Asort set Nazwa = 'Sok z marchwi' where Nazwa = 'Soki i nektary'");
    D.OdswiezListe();
    // After the rename "Soki i" matches no name, and the text is cut back to "Soki", which still
    // names a node.
    EXPECT_EQ(D.Szukany(), "Soki");
  });
}

TEST_F(DrzewkoAsortymentow, TheSearchClearsOnTimeoutOnLeavingTheGridAndIsSwallowedWhereSwitchedOff) {
  Drzewko({}, [&](RekaDrzewka& D) {
    // The clock reads 0 ms when the letter is typed.
    D.Zegar(0);
    D.Pisz("N");
    EXPECT_EQ(D.Szukany(), "N");
    // A tick at 9000 ms keeps the text.
    D.Zegar(9000);
    D.ZegarSzukania();
    EXPECT_EQ(D.Szukany(), "N");
    // A tick at 10500 ms clears it.
    D.Zegar(10500);
    D.ZegarSzukania();
    EXPECT_EQ(D.Szukany(), "");
    D.Pisz("N");
    // Leaving the grid clears the text at once, without a tick.
    D.Wyjdz();
    EXPECT_EQ(D.Szukany(), "");
  });
  Drzewko({.Szukanie = false}, [&](RekaDrzewka& D) {
    // With searching off, letters are swallowed and the current row stays.
    const int Byl = D.Biezacy();
    D.Pisz("Nap");
    EXPECT_EQ(D.Szukany(), "");
    EXPECT_EQ(D.Biezacy(), Byl);
  });
}

// ========================================================= moving branches

TEST_F(DrzewkoAsortymentow, TheTargetRuleRefusesSelfDescendantsPseudoNodesAndThePresentParent) {
  Drzewko({.Przenoszenie = true}, [&](RekaDrzewka& D) {
    D.Rozwin(D.Wiersz("Alga"), true);
    D.Rozwin(D.Wiersz("Napoje"), true);
    D.Rozwin(D.Wiersz("Soki"), true);
    D.Ustaw(D.Wiersz("Napoje"));
    // ASSERT because every later check needs the mark.
    ASSERT_TRUE(D.Wytnij(false));
    EXPECT_EQ(D.Wyciety(), Napoje);
    // The cut branch gets its own text colour.
    EXPECT_EQ(D.KolorTekstu(D.Wiersz("Napoje"), false), Rgb(63, 159, 63));
    EXPECT_FALSE(D.Wytnij(true));  // already marked
    struct {
      const char* Cel;
      bool Dozwolony;
    } Przypadki[] = {{"Napoje", false}, {"Soki", false}, {"Jabłkowe", false}, {"<bez podasortymentów>", false},
                     {"<wszystkie asortymenty>", false}, {"Alga", true}, {"Xab", true}};
    // Napoje itself, its descendants, the pseudo-node and the root, its present parent, are
    // refused; other branches are accepted.
    for (auto& P : Przypadki) {
      D.Ustaw(D.Wiersz(P.Cel));
      EXPECT_EQ(D.Wklej(true), P.Dozwolony) << P.Cel;
    }
    D.Ustaw(D.Wiersz("Soki"));
    // Cancelling clears the mark so Soki can be cut instead.
    EXPECT_TRUE(D.AnulujWyciecie());
    ASSERT_TRUE(D.Wytnij(false));
    D.Ustaw(D.Wiersz("Napoje"));
    EXPECT_FALSE(D.Wklej(true));  // its present parent
    D.Ustaw(0);
    // The root is not Soki's present parent, so it is accepted.
    EXPECT_TRUE(D.Wklej(true));
  });
}

TEST_F(DrzewkoAsortymentow, PastingOnTheRootStoresANullParentAfterYesAndNoLeavesTheDatabase) {
  Drzewko({.Przenoszenie = true}, [&](RekaDrzewka& D) {
    D.Rozwin(D.Wiersz("Napoje"), true);
    D.Ustaw(D.Wiersz("Soki"));
    ASSERT_TRUE(D.Wytnij(false));
    D.Ustaw(0);
    // The prepared answer No: Wklej still returns true, but the database keeps Napoje as parent
    // and the mark is cleared.
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    EXPECT_TRUE(D.Wklej(false));
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Przenoszenie asortymentu|Czy na pewno chcesz przenieść asortyment \"Soki\"\r\nwraz z całą zawartością - "
              "wszystkimi jego towarami i podasortymentami\r\ntak, żeby się stał jednym z głównych asortymentów ?|292");
    EXPECT_EQ(Rodzic(Soki), Id(Napoje));
    EXPECT_EQ(D.Wyciety(), -1);
    EXPECT_EQ(D.KolorTekstu(D.Wiersz("Soki"), false), Rgb(0, 0, 0));

    D.Ustaw(D.Wiersz("Soki"));
    ASSERT_TRUE(D.Wytnij(false));
    D.Ustaw(0);
    // The prepared answer Yes: the link is written with a null parent.
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    EXPECT_TRUE(D.Wklej(false));
    EXPECT_EQ(Rodzic(Soki), "");  // a null parent
    // The moved branch is current after the refresh, with its subtree.
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Soki"));
    // Two spaces: level 1, directly under the root.
    EXPECT_EQ(D.Wiersze()[size_t(D.Biezacy())].rfind("  Soki", 0), 0u);
  });
}

TEST_F(DrzewkoAsortymentow, AFailedSaveRollsBackAndStillRefreshesTheTree) {
  // The server refuses every new parent link.
  W.Sql->Exec("create function odmowa() returns trigger as $$ begin raise exception 'odmowa'; end $$ language plpgsql");
  // Every insert or update of a Zasob row with Tabela 1052 raises, so writing the new parent link
  // fails.
  W.Sql->Exec("create trigger odmowa before insert or update on Zasob for each row when (new.Tabela = 1052) "
              "execute function odmowa()");
  Drzewko({.Przenoszenie = true}, [&](RekaDrzewka& D) {
    D.Rozwin(D.Wiersz("Napoje"), true);
    D.Ustaw(D.Wiersz("Soki"));
    ASSERT_TRUE(D.Wytnij(false));
    D.Ustaw(D.Wiersz("Alga"));
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    // The error reaches the caller; the parent is unchanged and no transaction is left open.
    EXPECT_ANY_THROW(D.Wklej(false));
    EXPECT_EQ(Rodzic(Soki), Id(Napoje));
    EXPECT_FALSE(B->GetCzyWTransakcji());
    // Refreshed: the mark is gone and the branch stays current where it was.
    EXPECT_EQ(D.Wyciety(), -1);
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Soki"));
    // Four spaces: level 2, still under Napoje.
    EXPECT_EQ(D.Wiersze()[size_t(D.Biezacy())], "    Soki");
  });
}

TEST_F(DrzewkoAsortymentow, WithoutTheRightOrUnderHeadOfficeNothingCanBeCutOrDragged) {
  Drzewko({.Przenoszenie = true}, [&](RekaDrzewka& D) {
    D.Ustaw(D.Wiersz("Alfa"));
    // Taking right 7 away blocks both cutting and dragging.
    hlvtest::StanBazy(B).Uprawnienia().reset(7);
    EXPECT_FALSE(D.Wytnij(true));
    EXPECT_FALSE(D.Chwyc(D.Wiersz("Alfa")));
    hlvtest::StanBazy(B).Uprawnienia().set(7);
    // The head-office flag "ZarzTowK" also blocks cutting until the flags are cleared.
    Centrala->Flagi = {"ZarzTowK"};
    EXPECT_FALSE(D.Wytnij(true));
    Centrala->Flagi.clear();
    EXPECT_TRUE(D.Wytnij(true));
  });
  // A host that does not refresh after a move offers no moving.
  Drzewko({}, [&](RekaDrzewka& D) {
    D.Ustaw(D.Wiersz("Alfa"));
    // This host has no OnOdswiezPoPrzeniesieniu hook, so cutting is refused.
    EXPECT_FALSE(D.Wytnij(true));
  });
}

TEST_F(DrzewkoAsortymentow, ADropWithin500MsDoesNothingALaterOneMovesTheBranch) {
  Drzewko({.Przenoszenie = true}, [&](RekaDrzewka& D) {
    // The press happens at 0 ms.
    D.Zegar(0);
    const size_t Pytan = hlvtest::Komunikaty().size();
    ASSERT_TRUE(D.Chwyc(D.Wiersz("Alfa")));
    EXPECT_FALSE(D.Akceptuje(D.Wiersz("Alfa")));  // itself
    EXPECT_FALSE(D.Akceptuje(0));                 // its present parent
    EXPECT_TRUE(D.Akceptuje(D.Wiersz("Napoje")));
    // Released at 499 ms: no move, and no question is asked.
    D.Upusc(D.Wiersz("Napoje"), 499);
    EXPECT_EQ(Rodzic(Alfa), "<brak>");
    EXPECT_EQ(hlvtest::Komunikaty().size(), Pytan);

    // Pressed at 1000 and released at 1600, 600 ms apart, so the question is asked and Yes moves
    // Alfa under Napoje.
    D.Zegar(1000);
    ASSERT_TRUE(D.Chwyc(D.Wiersz("Alfa")));
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    D.Upusc(D.Wiersz("Napoje"), 1600);
    EXPECT_EQ(Rodzic(Alfa), Id(Napoje));
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Przenoszenie asortymentu|Czy na pewno chcesz przenieść asortyment \"Alfa\"\r\nwraz z całą zawartością - "
              "wszystkimi jego towarami i podasortymentami\r\ndo asortymentu \"Napoje\" ?\r\n|292");
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Alfa"));
    // Four spaces: Alfa is now at level 2 under Napoje.
    EXPECT_EQ(D.Wiersze()[size_t(D.Biezacy())].rfind("    Alfa", 0), 0u);
  });
}

TEST_F(DrzewkoAsortymentow, TheDragTimerScrollsStepByStepAndOpensACollapsedGroupOnItsTreePartOnly) {
  // Thirty more root nodes make the list longer than a 200 px grid, so it can scroll.
  for (int I = 0; I < 30; ++I) Wstaw("Z" + std::to_string(100 + I), -1);
  L->Odswiez();
  Drzewko({.Przenoszenie = true, .Wysokosc = 200}, [&](RekaDrzewka& D) {
    // Up: one row at once, the next after 400 ms, then every 100 ms.
    D.Ustaw(D.Wiersz("Z129"));
    const int Dol = D.Biezacy();
    ASSERT_TRUE(D.Chwyc(Dol));
    std::vector<int> Gora;
    // Y -5 is above the grid.
    for (int T = 0; T < 10; ++T) Gora.push_back(D.TikPrzeciagania(-1, 50, -5));
    // G0 is the top row before the first tick.
    const int G0 = Gora[0] + 1;
    // Expected: one row up, three ticks with no change, then one row per tick.
    EXPECT_EQ(Gora, (std::vector<int>{G0 - 1, G0 - 1, G0 - 1, G0 - 1, G0 - 2, G0 - 3, G0 - 4, G0 - 5, G0 - 6, G0 - 7}));
    // Down: one at once, then after 400, 300 and 200 ms, then every 100 ms.
    std::vector<int> Dolem;
    // Y past the grid's height is below it.
    for (int T = 0; T < 12; ++T) Dolem.push_back(D.TikPrzeciagania(-1, 50, D.WysokoscSiatki() + 5));
    // D0 is where the upward run stopped.
    const int D0 = Gora.back();
    EXPECT_EQ(Dolem, (std::vector<int>{D0 + 1, D0 + 1, D0 + 1, D0 + 1, D0 + 2, D0 + 2, D0 + 2, D0 + 3, D0 + 3,
                                       D0 + 4, D0 + 5, D0 + 6}));
  });
  Drzewko({.Przenoszenie = true}, [&](RekaDrzewka& D) {
    ASSERT_TRUE(D.Chwyc(D.Wiersz("Alfa")));
    const int Napoje = D.Wiersz("Napoje");
    // Resting on the text does not open the group.
    for (int T = 0; T < 10; ++T) D.TikPrzeciagania(Napoje, 250, 0);
    EXPECT_EQ(D.Wiersz("Soki"), -1);
    // Seven ticks on its tree part do.
    for (int T = 0; T < 7; ++T) D.TikPrzeciagania(Napoje, D.SzerokoscDrzewa(Napoje) - 4, 0);
    EXPECT_EQ(D.Wiersz("Soki"), -1);
    // The eighth tick on the tree part opens Napoje, so Soki appears.
    D.TikPrzeciagania(Napoje, D.SzerokoscDrzewa(Napoje) - 4, 0);
    EXPECT_NE(D.Wiersz("Soki"), -1);
  });
}

}  // namespace
