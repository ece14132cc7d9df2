// The assortment list window with the tree, and the tree in the product
// list window, on the real server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/AsortymentyTestUtil.h"
#include "tests/backoffice/dictionaries/DrzewkoAsortymentowTestUtil.h"
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.h"
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

using hlvtest::RekaDrzewka;
using hlvtest::RekaKarty;
using hlvtest::RekaWykazu;
using Wiersze = std::vector<std::string>;

namespace {

const int IDYES = 6, IDNO = 7, mrOk = 1, mrAll = 8;

// Napoje (Soki, Woda) and Owoce.
struct WykazAsortymentowZDrzewkiem : ::testing::Test, hlvtest::SlownikiNaBazie {
  // Declaration order matters: Soki and Woda take Napoje's id as their parent, so Napoje must be
  // inserted first; -1 makes a main assortment.
  int Napoje = Wstaw("Napoje", -1), Soki = Wstaw("Soki", Napoje), Woda = Wstaw("Woda", Napoje),
      Owoce = Wstaw("Owoce", -1);

  WykazAsortymentowZDrzewkiem() { hlvtest::StanBazy(B).Uprawnienia().set(7); }
  int Wstaw(const std::string& Nazwa, int Rodzic) { return hlvtest::WstawAsortyment(*this, Nazwa, Rodzic); }
  // ZLicznikami decides which registry key holds the tree state: the counted list saves under
  // DrzewkoAsortymentow_PL and the uncounted one under DrzewkoAsortymentow_WN, as the first test
  // reads back.
  std::unique_ptr<TDmHLVListaAsortymentow> Lista(bool Liczniki = true) {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, M.get());
    L->ZLicznikami = Liczniki;
    return L;
  }
  // Opens the list in mode Tryb and passes P the list, window and tree hands together.
  void Okno(TDmHLVListaAsortymentow* L, int Tryb, const std::function<void(RekaWykazu&, RekaKarty&, RekaDrzewka&)>& P) {
    hlvtest::OtwartyWykazListy(L, Tryb, [&](RekaWykazu& R, RekaKarty& K) {
      hlvtest::DrzewkoOkna(K, [&](RekaDrzewka& D) { P(R, K, D); });
    });
  }
  // The trimmed connection name is part of the stored value name, Exp_<name>_cnt.
  std::string Polaczenie() { return Trim(B->GetNazwaPolaczenia()); }
};

TEST_F(WykazAsortymentowZDrzewkiem, BrowsingSwitchesThePseudoBranchesAndRemembersExpandedBranchesPerConnection) {
  auto L = Lista();
  Okno(L.get(), 0, [&](RekaWykazu& R, RekaKarty& K, RekaDrzewka& D) {
    EXPECT_EQ(K.Tytul(), "Asortymenty / znaleziono: 4");
    EXPECT_TRUE(K.Widoczna("PanFiltry"));
    EXPECT_FALSE(K.Zaznaczona("CbWyswietlacGaleziePozostale"));
    // Only the root shows until it is expanded.
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>"}));
    D.Rozwin(0, true);
    D.Rozwin(D.Wiersz("Napoje"), true);
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>", "  Napoje~", "    Soki", "    Woda~", "  Owoce"}));
    D.Ustaw(D.Wiersz("Woda"));
    EXPECT_TRUE(R.Klik("WyswietlacGaleziePozostale"));  // F10
    EXPECT_TRUE(K.Zaznaczona("CbWyswietlacGaleziePozostale"));
    // The pseudo-branch appears under Napoje, which has children, and not under the leaf Owoce.
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>", "  Napoje~", "    <bez podasortymentów>~", "    Soki",
                                    "    Woda~", "  Owoce"}));
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Woda"));  // the refresh keeps the current assortment
    EXPECT_EQ(R.Tekst("PrzeniesTen"), "Przenieś");
    EXPECT_TRUE(R.Widoczny("PrzeniesTen"));
    EXPECT_TRUE(R.ZrzutPng("wykaz_asortymentow_z_drzewkiem.png"));
    R.Zamknij();
  });
  const std::string Klucz = "DrzewkoAsortymentow_PL";
  // Two nodes, the root and Napoje, were expanded when the window closed, hence "i:2" for this
  // connection.
  EXPECT_EQ(hlvtest::WartoscWykazu(Klucz, "Exp_" + Polaczenie() + "_cnt"), "i:2");
  EXPECT_EQ(hlvtest::WartoscWykazu("DrzewkoAsortymentow_Ustawienia", "WyswietlacGaleziePozostale"), "i:1");

  auto L2 = Lista();
  Okno(L2.get(), 0, [&](RekaWykazu&, RekaKarty& K, RekaDrzewka& D) {
    EXPECT_TRUE(K.Zaznaczona("CbWyswietlacGaleziePozostale"));
    // The reopened window restores both the checkbox and the expansion, so Woda shows without
    // expanding anything.
    EXPECT_NE(D.Wiersz("Woda"), -1);
  });
  // Another connection has its own set: nothing expanded yet.
  hlvtest::StanBazy(B).NazwaPolaczenia() = "Druga";
  auto L3 = Lista();
  // Under the new connection name, only the root shows.
  Okno(L3.get(), 0, [&](RekaWykazu&, RekaKarty&, RekaDrzewka& D) { EXPECT_EQ(D.Wiersze().size(), 1u); });
  // A list without counts has its own key.
  auto L4 = Lista(false);
  Okno(L4.get(), 1, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka&) { R.Zamknij(); });
  // Nothing was expanded in the uncounted list, so its count under connection Druga is 0.
  EXPECT_EQ(hlvtest::WartoscWykazu("DrzewkoAsortymentow_WN", "Exp_Druga_cnt"), "i:0");
}

TEST_F(WykazAsortymentowZDrzewkiem, InManyModeEnterMakesTheBranchTheSelectionAndASecondEnterConfirms) {
  auto L = Lista();
  Okno(L.get(), 5, [&](RekaWykazu& R, RekaKarty& K, RekaDrzewka& D) {
    EXPECT_EQ(K.Tytul(), "Wybierz asortymenty / znaleziono: 4");
    // Mode 5 hides the filter panel.
    EXPECT_FALSE(K.Widoczna("PanFiltry"));
    D.Rozwin(0, true);
    // Mode 5 always shows the "<bez podasortymentów>" branches.
    EXPECT_EQ(D.Wiersz("<bez podasortymentów>"), -1);  // under the collapsed Napoje
    D.Rozwin(D.Wiersz("Napoje"), true);
    EXPECT_NE(D.Wiersz("<bez podasortymentów>"), -1);
    D.Ustaw(D.Wiersz("Owoce"));
    D.Enter(false);
    // Enter on a branch replaces the selection with that branch: first Owoce alone, then Napoje
    // with Soki and Woda, without Owoce.
    EXPECT_EQ(hlvtest::ZaznaczoneWOknie(K), (std::vector<int>{Owoce}));
    D.Ustaw(D.Wiersz("Napoje"));
    D.Enter(false);
    EXPECT_EQ(hlvtest::ZaznaczoneWOknie(K), (std::vector<int>{Napoje, Soki, Woda}));
    // "x" marks the fully selected Napoje, and "?" marks the root, which also holds Owoce outside
    // the selection.
    EXPECT_EQ(D.Pole(D.Wiersz("Napoje")), "x");
    EXPECT_EQ(D.Pole(0), "?");  // Owoce is not in it
    EXPECT_EQ(D.Razem("Nazwa"), "Asortymentów 3, kodów:");
    // The first Enter on a branch does not close the window.
    EXPECT_EQ(R.ModalResult(), 0);
    EXPECT_TRUE(R.ZrzutPng("wykaz_asortymentow_z_drzewkiem_wybor.png"));
    // Ctrl+Enter shows the assortment's card and leaves the selection alone.
    std::string Karta;
    hlvtest::KartaSlownika([&](RekaKarty& C) { Karta = C.Tytul(); });
    D.Enter(true);
    EXPECT_EQ(Karta, "Asortyment [" + std::to_string(Napoje) + "]");
    EXPECT_EQ(hlvtest::ZaznaczoneWOknie(K), (std::vector<int>{Napoje, Soki, Woda}));
    // A second Enter on the same branch, which is now the whole selection, confirms with mrOk.
    D.Enter(false);
    EXPECT_EQ(R.ModalResult(), mrOk);
  });
}

TEST_F(WykazAsortymentowZDrzewkiem, ChoosingOneNeedsARowAndTheRootCountsAsAllInModeTwo) {
  auto L = Lista();
  Okno(L.get(), 1, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka& D) {
    D.Ustaw(0);
    // In mode 1 the root row is not a choosable assortment.
    EXPECT_FALSE(R.Wlaczony("OK"));
    D.Rozwin(0, true);
    D.Ustaw(D.Wiersz("Owoce"));
    EXPECT_TRUE(R.Wlaczony("OK"));
    // A double click confirms once the click is over.
    D.Dwuklik(D.Wiersz("Napoje"));
    EXPECT_EQ(R.ModalResult(), mrOk);
    // The double-clicked Napoje becomes the current id.
    EXPECT_EQ(L->GetBiezaceId(), Napoje);
  });
  auto L2 = Lista();
  Okno(L2.get(), 2, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka& D) {
    D.Ustaw(0);
    EXPECT_FALSE(R.Widoczny("Wszystko"));
    EXPECT_TRUE(R.Wlaczony("OK"));
    EXPECT_TRUE(R.Klik("OK"));
    // In mode 2 the root enables OK and confirms with mrAll instead of an id.
    EXPECT_EQ(R.ModalResult(), mrAll);
  });
}

TEST_F(WykazAsortymentowZDrzewkiem, AHeaderClickSortsTheSiblingsAndTheColumnDialogKeepsTheNameFirst) {
  auto L = Lista();
  Okno(L.get(), 0, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka& D) {
    D.Rozwin(0, true);
    EXPECT_EQ(L->PoleSortowania, "Nazwa");  // the default
    // With the default ascending name sort, the main assortments read Napoje, Owoce.
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>", "  Napoje~", "  Owoce"}));
    D.KliknijNaglowek("Nazwa");
    EXPECT_FALSE(L->SortowanieRosnace);
    // A second click on the sort column reverses the order.
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>", "  Owoce~", "  Napoje"}));
    D.KliknijNaglowek("Towarow");  // not a sort field
    EXPECT_EQ(L->PoleSortowania, "Nazwa");
    D.KliknijNaglowek("AsId");
    EXPECT_EQ(L->PoleSortowania, "AsId");
    // A click on another sort field switches to it in ascending order.
    EXPECT_TRUE(L->SortowanieRosnace);
    hlvtest::DialogKolumn({"AsId"}, false, true);
    EXPECT_TRUE(R.Klik("Kolumny"));
    // After the queued column-dialog answer, the AsId cell is empty while Nazwa still holds the
    // name.
    EXPECT_EQ(D.Komorka("AsId", 1), "");
    EXPECT_EQ(D.Komorka("Nazwa", 1), "Napoje");
    R.Zamknij();
  });
}

TEST_F(WykazAsortymentowZDrzewkiem, AddingUnderTheRootMakesAMainAssortmentAndGroupsAreNotRemoved) {
  auto L = Lista();
  Okno(L.get(), 0, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka& D) {
    D.Aktywuj();
    D.Ustaw(0);
    EXPECT_TRUE(R.Wlaczony("Ins"));
    EXPECT_FALSE(R.Wlaczony("Del"));  // the root
    hlvtest::KartaSlownika([](RekaKarty& C) {
      EXPECT_EQ(C.Tekst("LblRodzic"), "To będzie jeden z głównych asortymentów.");
      C.Wpisz("EdNazwa", "Warzywa");
      hlvtest::OdpowiedzKomunikatowi(IDYES);
      C.Klik("OK");
    });
    // Ins on the root opens the queued card. The saved Warzywa gets no Zasob row with a non-empty
    // Sciezka, so it has no parent.
    EXPECT_TRUE(R.Klik("Ins"));
    const std::string Warzywa = W.Scalar("select AsId from Asort where Nazwa = 'Warzywa'");
    EXPECT_EQ(W.Scalar("select count(*) from Zasob where Tabela = 1052 and Id = " + Warzywa +
                       " and coalesce(Sciezka, '') <> ''"),
              "0");
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Warzywa"));  // the new one is current

    // A group is refused before anything is asked; a leaf is asked for.
    D.Ustaw(D.Wiersz("Napoje"));
    EXPECT_TRUE(R.Wlaczony("Del"));
    hlvtest::OdpowiedzKomunikatowi(1);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(),
              "Usuwanie asortymentu|Nie można usuwać asortymentów zawierających inne asortymenty|16");
    D.Ustaw(D.Wiersz("Owoce"));
    hlvtest::OdpowiedzKomunikatowi(IDNO);
    R.Klik("Del");
    EXPECT_EQ(hlvtest::Komunikaty().back(), "Usuwanie asortymentu|Czy na pewno usunąć asortyment \"Owoce\" ?|292");
    // After IDNO, five rows stay: the four from the fixture and Warzywa. IDYES then removes Owoce.
    EXPECT_EQ(W.Count("select count(*) from Asort"), 5);
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    R.Klik("Del");
    EXPECT_EQ(W.Count("select count(*) from Asort"), 4);
    EXPECT_EQ(D.Wiersz("Owoce"), -1);

    // Head office managing the products: nothing is added or removed.
    Centrala->Flagi = {"ZarzTowK"};
    EXPECT_FALSE(R.Wlaczony("Ins"));
  });
  // With the branches shown a pseudo-node offers no adding.
  auto L2 = Lista();
  // ZBezPodasortymentow is set before opening, so the pseudo-branches show.
  L2->ZBezPodasortymentow = true;
  Okno(L2.get(), 5, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka& D) {
    D.Aktywuj();
    D.Rozwin(0, true);
    D.Rozwin(D.Wiersz("Napoje"), true);
    D.Ustaw(D.Wiersz("<bez podasortymentów>"));
    // The check passes when Ins is disabled or carries a different label.
    EXPECT_FALSE(R.Wlaczony("Ins") && R.Tekst("Ins") == "Dodaj");
  });
}

// Chosen from a product's card, the list lets the product name a new
// assortment before its card opens and learn it once it is stored.
TEST_F(WykazAsortymentowZDrzewkiem, AnAssortmentAddedForAProductPassesThroughTheProductsHooks) {
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  std::vector<std::string> Zdarzenia;
  T->PrzedNowymAsortymentem = [&](TDmHLVTowar* Tw, TDmHLVAsortyment* A) {
    Zdarzenia.push_back(std::string(Tw == T.get() ? "ten towar" : "inny") + " przed");
    // The hook runs before the card opens, so the card shows the name it set.
    A->SetNazwa("Przyprawy");
  };
  T->PoNowymAsortymencie = [&](TDmHLVTowar*, TDmHLVAsortyment* A) {
    // Runs only for a saved assortment, with its new id and name.
    Zdarzenia.push_back("po " + std::to_string(A->GetId()) + " " + Trim(A->GetNazwa()));
  };
  for (bool Zapisany : {false, true}) {
    auto L = Lista();
    // ElementWywolujacy ties the list to this product, so the product's hooks are called.
    L->ElementWywolujacy = T.get();
    Okno(L.get(), 0, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka& D) {
      D.Aktywuj();
      D.Ustaw(0);
      hlvtest::KartaSlownika([&](RekaKarty& C) {
        EXPECT_EQ(C.Tekst("EdNazwa"), "Przyprawy");
        if (!Zapisany) {
          C.Klik("Anuluj");
          return;
        }
        hlvtest::OdpowiedzKomunikatowi(IDYES);
        C.Klik("OK");
      });
      R.Klik("Ins");
    });
  }
  const std::string Id = W.Scalar("select AsId from Asort where Nazwa = 'Przyprawy'");
  // The cancelled card fired only the before hook, and the saved one fired both, giving three
  // events.
  EXPECT_EQ(Zdarzenia, (Wiersze{"ten towar przed", "ten towar przed", "po " + Id + " Przyprawy"}));
}

TEST_F(WykazAsortymentowZDrzewkiem, EscWithAMarkedBranchOnlyCancelsTheMarkAndMovingRefreshesTheWindow) {
  auto L = Lista();
  Okno(L.get(), 0, [&](RekaWykazu& R, RekaKarty&, RekaDrzewka& D) {
    D.Aktywuj();
    D.Rozwin(0, true);
    D.Rozwin(D.Wiersz("Napoje"), true);
    D.Ustaw(D.Wiersz("Soki"));
    EXPECT_TRUE(R.Widoczny("PrzeniesTen"));
    EXPECT_FALSE(R.Widoczny("PrzeniesTu"));
    EXPECT_TRUE(R.Klik("PrzeniesTen"));
    EXPECT_EQ(R.Tekst("Anuluj"), "Nie przenoś");
    EXPECT_FALSE(R.Widoczny("PrzeniesTen"));
    EXPECT_TRUE(R.Widoczny("PrzeniesTu"));
    // Anuluj with a branch marked only drops the mark: the window stays open and no branch is cut.
    EXPECT_TRUE(R.Klik("Anuluj"));
    EXPECT_EQ(R.ModalResult(), 0);
    EXPECT_EQ(D.Wyciety(), -1);

    EXPECT_TRUE(R.Klik("PrzeniesTen"));
    D.Ustaw(D.Wiersz("Owoce"));
    EXPECT_TRUE(R.Wlaczony("PrzeniesTu"));
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    EXPECT_TRUE(R.Klik("PrzeniesTu"));
    // IDYES answers the move question, and Soki's parent path now holds Owoce's id.
    EXPECT_EQ(W.Scalar("select Sciezka from Zasob where Tabela = 1052 and Id = " + std::to_string(Soki)),
              std::to_string(Owoce));
    // The window refreshed: Soki is current under the expanded Owoce.
    EXPECT_EQ(D.Wiersze()[size_t(D.Biezacy())], "    Soki");
    EXPECT_EQ(D.Wiersze()[size_t(D.Biezacy()) - 1].rfind("  Owoce", 0), 0u);

    // The search buttons show while a search text exists.
    EXPECT_FALSE(R.Widoczny("NastepnyZnaleziony"));
    D.Pisz("W");
    EXPECT_TRUE(R.Widoczny("NastepnyZnaleziony"));
    // With one match there is no next one to move to.
    EXPECT_FALSE(R.Wlaczony("NastepnyZnaleziony"));  // Woda is the only W

    EXPECT_TRUE(R.Klik("Anuluj"));
    // With no branch marked, Anuluj closes the window.
    EXPECT_NE(R.ModalResult(), 0);
  });
}

// ==================================================== the product list window

struct DrzewkoWWykazieTowarow : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVListaTowarow> L;
  DrzewkoWWykazieTowarow() {
    hlvtest::WczytajListeTowarow(*this);
    // A no-op sleep keeps waits from delaying the test. The destructor resets L before restoring
    // the sleep function, so L's teardown still runs with the no-op.
    SetSleepFunction([](uint32_t) {});
    hlvtest::StanBazy(B).StrategiaLadowania() = 0;
    L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
    // Permission bits 7, 11 and 26 are set before each test.
    for (int N : {7, 11, 26}) hlvtest::StanBazy(B).Uprawnienia().set(N);
  }
  ~DrzewkoWWykazieTowarow() override {
    L.reset();
    SetSleepFunction(nullptr);
  }
};

TEST_F(DrzewkoWWykazieTowarow, TheWindowEmbedsTheTreeWhoseRowFiltersTheProductsAndWhoseMovesReachTheServer) {
  hlvtest::ZOknemTowarowZDrzewkiem(L.get(), [&](hlvtest::OknoTowarowZDrzewkiem& O) {
    ASSERT_TRUE(O.CzyDrzewoWbudowane());
    RekaDrzewka& D = O.Drzewko();
    // The unfiltered product row count, compared with the filtered count below.
    const int Wszystkich = O.WierszyTowarow();
    D.Rozwin(0, true);
    EXPECT_EQ(D.Wiersze(), (Wiersze{"<wszystkie asortymenty>", "  Nabial~", "  Napoje", "  Pieczywo~"}));
    // Only the name column, as a filter at the side.
    EXPECT_EQ(D.Komorka("Towarow", 1), "");
    EXPECT_EQ(D.Komorka("Nazwa", 3), "Pieczywo");
    D.Zegar(0);
    D.Ustaw(D.Wiersz("Pieczywo"));
    // The filter follows the tree only when the timer fires: Tik(1000) applies the move to
    // Pieczywo, giving the filter pair {11, false} and fewer products than before.
    O.Tik(1000);
    EXPECT_EQ(O.Filtr(), (std::pair<int, bool>{11, false}));
    EXPECT_GT(O.WierszyTowarow(), 0);
    EXPECT_LT(O.WierszyTowarow(), Wszystkich);
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Pieczywo"));  // the refresh keeps the tree's row

    // The search of the tree drives the window's buttons.
    D.Pisz("Nap");
    // Typing in the tree searches it and moves the current row to the match.
    EXPECT_EQ(D.Biezacy(), D.Wiersz("Napoje"));
    EXPECT_TRUE(O.ZrzutPng("wykaz_towarow_z_drzewkiem.png"));

    // A branch cut and pasted in the window's tree is moved on the server.
    D.Aktywuj();
    D.Ustaw(D.Wiersz("Nabial"));
    ASSERT_TRUE(D.Wytnij(false));
    D.Ustaw(D.Wiersz("Napoje"));
    hlvtest::OdpowiedzKomunikatowi(IDYES);
    EXPECT_TRUE(D.Wklej(false));
    // After IDYES the row with id 12 has Sciezka 13 on the server. The move leaves no transaction
    // open and the tree unlocked.
    EXPECT_EQ(W.Scalar("select Sciezka from Zasob where Tabela = 1052 and Id = 12"), "13");
    EXPECT_FALSE(B->GetCzyWTransakcji());
    EXPECT_EQ(D.Wiersz("Nabial"), -1);  // now inside the collapsed Napoje
    EXPECT_FALSE(D.Zablokowane());
  });
}

}  // namespace
