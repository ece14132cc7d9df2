/*
 * Tests the list of one product's warehouse lots and the windows built on it. THLVListaPrtMag
 * turns its status, warehouse and lot-number filters into SQL for each database engine, reads the
 * rows, hides lots already chosen and sorts by any column. TFmHLVWybPrtMag shows that list in two
 * modes: browsing, where Enter opens the lot card, and choosing, where Enter picks a lot and
 * Ctrl+Enter opens the card. ListaPartii seeds four lots of product 125, and OknoPartii adds a
 * temporary registry location and scripted modal answers.
 */
#include "backoffice/documents/Fhlvwypm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Fhlv1pm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Hlvcbox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/ScriptedWindows.h"
#include "tests/support/TestEnv.h"

namespace {

// Product 125 with four lots in two warehouses: lot 2 deleted, lot 3 at
// zero, lot 4 below zero; lots 1 and 3 delivered on one day.
struct ListaPartii : ::testing::Test {
  hlvtest::BazaDlaOkien Baza;
  // M reads Baza after Baza is built, since members initialise in declaration order.
  TDmHLVWDWykazy* M = Baza.Wykazy();
  ListaPartii() {
    HLVZarejestrujDokumenty();
    Baza.Sql(
        "insert into Towar (TowId, Nazwa) values (125, 'Mąka');"
        "insert into Magazyn (MagId, Nazwa) values (1, 'Łódź'), (2, 'lublin'), (3, 'Kraków');"
        "insert into PrtMag (TowId, PMId, MagId, Status, Data, KolejnyWDniu, NrDostawy, NrPartii, DataWazn, CenaZak,"
        " Stawka, Dostarczono, Pozostalo, Zmiana) values"
        " (125, 1, 1, 1, '2026-03-05', 2, 'PZ/1', 'A''1', '2026-09-30', 2.5, 2300, 10, 4, '2026-03-05 10:00'),"
        " (125, 2, 2, 0, '2026-03-01', 1, 'PZ/2', 'B', null, 3, 800, 5, 0, '2026-03-06'),"
        " (125, 3, 2, 2, '2026-03-05', 1, 'PZ/3', 'C', null, 0, 2300, 8, 0, '2026-03-07'),"
        " (125, 4, 3, 1, '2026-03-05', 1, 'PZ/4', 'D', null, 1.25, 2300, 2, -1.5, '2026-03-08');");
  }
  std::unique_ptr<THLVListaPrtMag> Lista;
  THLVListaPrtMag& L() {
    // Built on first use, so a window and the checks after it share the same list object.
    if (!Lista) Lista = std::make_unique<THLVListaPrtMag>(M, 125);
    return *Lista;
  }
  // PMIds of the list's rows, in display order.
  std::vector<int> PMIdy(THLVListaPrtMag& L) {
    std::vector<int> W;
    for (int I = 0; I < L.LiczbaPartii(); ++I) W.push_back(L.GetPMId(I));
    return W;
  }
};

TEST_F(ListaPartii, StatementOfStatusWarehouseAndLotNumberFiltersPerEngine) {
  THLVListaPrtMag L(M, 125);
  const std::string Pocz = "/* odczyt listy partii towaru */\r\nselect *,\r\n (select ";
  const std::string Reszta = "Nazwa from Magazyn where MagId = PrtMag.MagId) as Magazyn\r\nfrom PrtMag\r\n"
                             "where TowId = 125\r\n";
  // Filter 0 keeps status other than 0 with stock above zero, 1 keeps any non-zero stock, 2 keeps
  // status other than 0, 3 keeps only status 0, and 4 adds no condition.
  const std::string Statusy[5] = {"and   Status <> 0\r\nand   Pozostalo > 0.0\r\n",
                                  "and   Status <> 0\r\nand   Pozostalo <> 0.0\r\n", "and   Status <> 0\r\n",
                                  "and   Status = 0\r\n", ""};
  for (uint8_t F = 0; F < 5; ++F) {
    L.FiltrStatusu = F;
    EXPECT_EQ(L.TekstSQL(rbdPostgreSQL), Pocz + Reszta + Statusy[F] + "order by TowId, PMId") << int(F);
  }
  L.FiltrStatusu = 2;
  L.FiltrMagId = 7;
  // A lot number made only of spaces adds no condition.
  L.FiltrNrPartii = "  ";
  EXPECT_EQ(L.TekstSQL(rbdSybaseSQLAny5), Pocz + Reszta + Statusy[2] + "and   MagId = 7\r\norder by TowId, PMId");
  // The lot number is trimmed and its quote doubled.
  L.FiltrNrPartii = " O'Neil ";
  const std::string ZNumerem = Statusy[2] + "and   MagId = 7\r\nand   NrPartii = 'O''Neil'\r\norder by TowId, PMId";
  for (THLVRodzajBazyDanych R : {rbdSybaseSQLAny5, rbdPostgreSQL, rbdSybaseASE})
    EXPECT_EQ(L.TekstSQL(R), Pocz + Reszta + ZNumerem) << int(R);
  // On these two engines the warehouse subquery gets "top 1 " right after its select.
  for (THLVRodzajBazyDanych R : {rbdMSSQLServer, rbdSybaseASAny})
    EXPECT_EQ(L.TekstSQL(R), Pocz + "top 1 " + Reszta + ZNumerem) << int(R);
}

TEST_F(ListaPartii, StatusFiltersReadTheServerRows) {
  THLVListaPrtMag L(M, 125);
  // Before Odczytaj the list is empty, and row lookups give -1.
  EXPECT_EQ(L.LiczbaPartii(), 0);
  EXPECT_EQ(L.GetPMId(0), -1);
  // Traced on the lots: filter 0 leaves only lot 1, with 4 remaining; filter 1 adds lot 4 at -1.5;
  // filter 2 adds lot 3 at 0; filter 3 is lot 2 alone; filter 4 returns all four.
  const std::vector<int> Oczekiwane[5] = {{1}, {1, 4}, {1, 3, 4}, {2}, {1, 2, 3, 4}};
  for (uint8_t F = 0; F < 5; ++F) {
    L.FiltrStatusu = F;
    L.Odczytaj(0, true);
    EXPECT_EQ(PMIdy(L), Oczekiwane[F]) << int(F);
  }
  // Warehouse 2, with filter 4 still set, holds lots 2 and 3.
  L.FiltrMagId = 2;
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{2, 3}));
  L.FiltrMagId = -1;
  L.FiltrNrPartii = "A'1";
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1}));
  EXPECT_EQ(L.GetMagazyn(0), "Łódź");
  EXPECT_EQ(L.GetStatus(0), 1);
  EXPECT_EQ(L.GetCenaZak(0), 2.5L);
  EXPECT_EQ(L.GetStawka(0), 2300);
  EXPECT_EQ(L.GetDostarczono(0), 10);
  EXPECT_EQ(L.GetPozostalo(0), 4);
  EXPECT_EQ(L.GetNrDostawy(0), "PZ/1");
  EXPECT_EQ(L.GetNrPartii(0), "A'1");
  EXPECT_EQ(L.GetData(0), EncodeDate(2026, 3, 5));
  EXPECT_EQ(L.GetDataWazn(0), EncodeDate(2026, 9, 30));
  // Column 1 is TowId/PMId, 3 the warehouse, 5 the delivery date, 8 the expiry date and 12
  // Pozostalo; column 14 is empty for this lot.
  EXPECT_EQ(L.TekstKolumny(1, 0), "125/1");
  EXPECT_EQ(L.TekstKolumny(3, 0), "Łódź");
  EXPECT_EQ(L.TekstKolumny(5, 0), "05.03.2026");
  EXPECT_EQ(L.TekstKolumny(8, 0), "30.09.2026");
  EXPECT_EQ(L.TekstKolumny(12, 0), "4");
  EXPECT_EQ(L.TekstKolumny(14, 0), "");
  // A bad row gives the defaults.
  EXPECT_EQ(L.GetPMId(1), -1);
  EXPECT_EQ(L.GetStawka(-1), -1);
  EXPECT_EQ(L.TekstKolumny(8, 5), "");
}

TEST_F(ListaPartii, ChosenLotsHideOnlyWhileAskedTo) {
  THLVListaPrtMag L(M, 125);
  L.FiltrStatusu = 4;
  TQelSetOfIntegers Wybrane(10);
  Wybrane.Add(2);
  Wybrane.Add(3);
  L.Wybrane = &Wybrane;
  // Without any change to UkryjWybrane, the chosen lots 2 and 3 are hidden, while the table still
  // holds all four.
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1, 4}));
  EXPECT_EQ(Baza.Liczba("select count(*) from PrtMag where TowId = 125"), 4);
  L.UkryjWybrane = false;
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1, 2, 3, 4}));
  L.UkryjWybrane = true;
  // Hiding needs both the flag and a set; a null set hides nothing.
  L.Wybrane = nullptr;
  L.Odczytaj(0, true);
  EXPECT_EQ(PMIdy(L), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ListaPartii, SortsByEveryKeyWithTiesByLotId) {
  THLVListaPrtMag L(M, 125);
  L.FiltrStatusu = 4;
  struct Przypadek {
    uint8_t Kolumna;
    bool Rosnaco;
    std::vector<int> PMIdy;
  };
  // Ascending by delivery: lot 2 on 1 March, then three lots on 5 March with KolejnyWDniu 1, 1 and
  // 2, where lots 3 and 4 tie and go by PMId. Descending reverses every key, ties included. Column
  // 12 puts -1.5 first, column 9 descending follows CenaZak 3, 2.5, 1.25, 0, and column 1
  // descending lists PMIds backwards.
  const Przypadek Przypadki[] = {
      {5, true, {2, 3, 4, 1}},  // day, then KolejnyWDniu, then PMId
      {5, false, {1, 4, 3, 2}},
      {3, true, {4, 2, 3, 1}},  // Kraków, lublin, lublin, Łódź
      {12, true, {4, 2, 3, 1}},  // ties at 0.0 by PMId
      {9, false, {2, 1, 4, 3}},
      {1, false, {4, 3, 2, 1}},
  };
  for (const Przypadek& P : Przypadki) {
    L.Odczytaj(P.Kolumna, P.Rosnaco);
    EXPECT_EQ(PMIdy(L), P.PMIdy) << int(P.Kolumna) << " " << P.Rosnaco;
  }
}

// ---- the lot window ----

struct OknoPartii : ListaPartii {
  hlvtest::TempDir Dir;
  // The window's registry writes go to a per-test temporary directory.
  hlvtest::EnvOverride Rejestr{"HLV_REGISTRY_USER", Dir.Path() + "/registry-user"};
  OknoPartii() { M->BuforTowarow->WczytajWszystko(sstTowId, nullptr, nullptr); }
  // The next window of class T is worked by Praca; it closes as Praca left it.
  template <class T>
  static void Okno(std::function<void(T&)> Praca) {
    hlvtest::AnswerModal([Praca](TCustomForm* F) {
      auto* O = dynamic_cast<T*>(F);
      // An unexpected window is recorded as a failure and cancelled, so the modal call still
      // returns.
      if (!O) {
        ADD_FAILURE() << "another window came";
        return int(mrCancel);
      }
      O->Show();
      Application->ProcessMessages();
      // OdswiezStan runs before Praca, so button visibility and shortcuts are current for the
      // first checks.
      O->OdswiezStan();
      Praca(*O);
      return O->ModalResult() ? O->ModalResult() : int(mrCancel);
    });
  }
  template <class T>
  static bool Klik(T& O, const char* Przycisk) {
    bool Obsluzony = false;
    O.StatBarButtonClick(O.StatBar, O.StatBar->FindButton(Przycisk), Obsluzony);
    O.OdswiezStan();
    return Obsluzony;
  }
  static std::string Tekst(TFmHLVWybPrtMag& O, int K, int R) {
    std::string T;
    O.GrWyborGetText(O.GrWybor, K, R, T);
    return T;
  }
  static int32_t Wybrana(TFmHLVWybPrtMag& O) {
    int32_t PMId = -1;
    // -1 when no lot is selected.
    return O.PobierzWybranaPartie(PMId) ? PMId : -1;
  }
  static void Enter(TFmHLVWybPrtMag& O, bool Ctrl) {
    bool Dalej = true;
    O.ObsluzEnter(O.GrWybor, Dalej, Ctrl);
  }
};

TEST_F(OknoPartii, BrowseModeListsByDeliveryFiltersAndOpensTheCard) {
  Baza.Sql("insert into SzczegPrtMag (TowId, PMId, TypDanych, Tekst) values (125, 4, 101, 'x')");
  // Filter 1 leaves lots 1 and 4.
  L().FiltrStatusu = 1;
  Okno<TFmHLVWybPrtMag>([&](TFmHLVWybPrtMag& O) {
    EXPECT_EQ(O.Caption(), "Partie towaru");
    EXPECT_EQ(O.EdTowNazwa->Text(), "Mąka");
    EXPECT_FALSE(O.StatBar->FindButton("OK")->Visible());
    EXPECT_EQ(O.StatBar->FindButton("Anuluj")->Text(), "Powrót");
    EXPECT_EQ(O.StatBar->FindButton("Szczegoly")->ShortCutResult(), "F7, Enter");
    EXPECT_FALSE(O.CbUkryjWybrane->Visible());
    // The hide-chosen checkbox exists only for choosing, so its key goes unhandled when browsing.
    EXPECT_FALSE(Klik(O, "UkryjWybrane"));
    // Lots 4 and 1 by delivery: the same day, KolejnyWDniu 1 before 2.
    ASSERT_EQ(O.GrWybor->Rows(), 2);
    EXPECT_EQ(Tekst(O, 0, 0) + " | " + Tekst(O, 1, 0) + " | " + Tekst(O, 9, 0), "125/4 | Kraków | -1,5");
    EXPECT_EQ(Tekst(O, 0, 1), "125/1");
    EXPECT_EQ(O.CbFiltrStatusy->ItemIndex(), 1);
    ASSERT_EQ(O.CbFiltrMagazyn->Items()->Count(), 4);
    EXPECT_EQ((*O.CbFiltrMagazyn->Items())[0], "<wszystkie>");
    EXPECT_EQ(O.CbFiltrMagazyn->ItemIndex(), 0);
    EXPECT_TRUE(GrabToPng(&O, "lista_partii.png"));
    // Every status: the deleted lot 2 shows the overlay.
    O.CbFiltrStatusy->SetItemIndex(4);
    O.KontrolkaDoDanych(O.CbFiltrStatusy);
    // Every status in delivery order: lots 2, 3, 4 and 1.
    EXPECT_EQ(O.GrWybor->Rows(), 4);
    EXPECT_EQ(Wybrana(O), 4);  // stays on the lot it was on
    int SP, SM, P, Mk;
    // Row 0 is the deleted lot 2 and row 1 is lot 3; image and mask are packed as P * 100 + Mk to
    // compare both in one check.
    O.GrWyborGetImages(O.GrWybor, 0, SP, SM, P, Mk, false);
    EXPECT_EQ(P * 100 + Mk, 3200);
    O.GrWyborGetImages(O.GrWybor, 1, SP, SM, P, Mk, false);
    EXPECT_EQ(P * 100 + Mk, 3199);
    // A warehouse, then every warehouse again.
    O.CbFiltrMagazyn->SetItemIndex(2);  // Kraków, lublin, Łódź
    O.KontrolkaDoDanych(O.CbFiltrMagazyn);
    // Index 2 is lublin, MagId 2, with lots 2 and 3.
    EXPECT_EQ(L().FiltrMagId, 2);
    EXPECT_EQ(O.GrWybor->Rows(), 2);
    O.CbFiltrMagazyn->SetItemIndex(0);
    O.KontrolkaDoDanych(O.CbFiltrMagazyn);
    EXPECT_EQ(L().FiltrMagId, -1);
    EXPECT_EQ(O.GrWybor->Rows(), 4);
    // The filter in force again only gives the grid the focus.
    O.KontrolkaDoDanych(O.CbFiltrStatusy);
    EXPECT_EQ(O.AktywnaKontrolka(), O.GrWybor);
    // Enter opens the card; confirmed, the list is read again and stays on the lot.
    O.GrWybor->SetSelRow(3);
    // Row 3 is lot 1, the last delivered.
    EXPECT_EQ(Wybrana(O), 1);
    // Queued before Enter: the card that Enter opens changes the lot number and confirms.
    Okno<TFmHLVStaraPrtMag>([&](TFmHLVStaraPrtMag& K) {
      EXPECT_EQ(K.Caption(), "Partia towaru [125/1]");
      K.EdNrPartii->SetText("Z-9");
      EXPECT_TRUE(Klik(K, "OK"));
    });
    Enter(O, false);
    EXPECT_EQ(Wybrana(O), 1);
    EXPECT_EQ(O.ModalResult(), 0);
    EXPECT_TRUE(Klik(O, "Anuluj"));
  });
  // The modification right is granted before PokazListe runs the browse window scripted above.
  Baza.Prawo(PrawoModyfikacjiPartii, true);
  L().PokazListe(-1);
  EXPECT_EQ(Baza.Wartosc("select NrPartii from PrtMag where TowId = 125 and PMId = 1"), "Z-9");
  EXPECT_EQ(L().FiltrStatusu, 4);  // the user's filters stay
}

TEST_F(OknoPartii, ChoiceModeChoosesWithEnterAndOpensTheCardWithCtrlEnter) {
  TQelSetOfIntegers Wybrane(10);
  Wybrane.Add(3);
  L().Wybrane = &Wybrane;
  L().FiltrStatusu = 2;
  // True opens the window for choosing, as its caption below shows.
  TFmHLVWybPrtMag O(nullptr, &L(), true);
  O.DaneDoKontrolek();
  // Fills the grid and selects lot 4.
  OdswiezListePartii(&O, 4);
  O.Show();
  Application->ProcessMessages();
  O.OdswiezStan();
  EXPECT_EQ(O.Caption(), "Wybierz partię towaru");
  EXPECT_TRUE(O.StatBar->FindButton("OK")->Visible());
  EXPECT_EQ(O.StatBar->FindButton("OK")->ShortCutResult(), "F2, Enter");
  EXPECT_EQ(O.StatBar->FindButton("Szczegoly")->ShortCutResult(), "F7");
  EXPECT_EQ(O.StatBar->FindButton("Anuluj")->Text(), "BezWyboru");
  EXPECT_TRUE(O.CbUkryjWybrane->Visible());
  EXPECT_EQ(O.GrWybor->Rows(), 2);  // lot 3 already tied to the line
  EXPECT_EQ(Wybrana(O), 4);
  EXPECT_TRUE(GrabToPng(&O, "wybor_partii.png"));
  // The checkbox's key turns UkryjWybrane off, so lot 3 returns while the selection stays on lot
  // 4.
  EXPECT_TRUE(Klik(O, "UkryjWybrane"));
  EXPECT_FALSE(L().UkryjWybrane);
  EXPECT_EQ(O.GrWybor->Rows(), 3);
  EXPECT_EQ(Wybrana(O), 4);
  Okno<TFmHLVStaraPrtMag>([&](TFmHLVStaraPrtMag& K) { EXPECT_TRUE(Klik(K, "Anuluj")); });
  // Ctrl+Enter opens the card, which the queued answer cancels, and the window stays open.
  Enter(O, true);
  EXPECT_EQ(O.ModalResult(), 0);
  // A double click on row 0 picks lot 3, first by delivery, and closes the window with mrOk.
  O.GrWyborCellClick(O.GrWybor, 0, 0, 5, 5, mbLeft, TShiftState(ssDouble));
  EXPECT_EQ(O.ModalResult(), int(mrOk));
  EXPECT_EQ(Wybrana(O), 3);
}

TEST_F(OknoPartii, AProductWithoutLotsOffersNothingToChoose) {
  // Product 126 has no lots; with status changes disallowed, the status combo is disabled as well.
  THLVListaPrtMag Pusta(M, 126);
  Pusta.ZmianaStatusuDozwolona = false;
  TFmHLVWybPrtMag O(nullptr, &Pusta, true);
  O.DaneDoKontrolek();
  OdswiezListePartii(&O, -1);
  O.Show();
  Application->ProcessMessages();
  O.OdswiezStan();
  EXPECT_EQ(O.GrWybor->Rows(), 0);
  EXPECT_FALSE(O.StatBar->FindButton("Szczegoly")->Enabled());
  EXPECT_FALSE(O.StatBar->FindButton("OK")->Enabled());
  EXPECT_FALSE(O.CbFiltrStatusy->Enabled());
  EXPECT_FALSE(Klik(O, "FiltrStatusy"));
  // Enter, a double click and OK all leave the window open with no result.
  Enter(O, false);
  O.GrWyborCellClick(O.GrWybor, 0, 0, 5, 5, mbLeft, TShiftState(ssDouble));
  EXPECT_FALSE(Klik(O, "OK"));
  EXPECT_EQ(O.ModalResult(), 0);
}

}  // namespace
