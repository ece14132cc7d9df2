/*
 * Tests the window that compares products across shops or groups of shops, opened from a product
 * list. The fixture seeds three products, three shops with price flags, stock and one Region
 * parameter, then builds the list through which each test opens the window. Cells that are still
 * waiting for the worker read "?". Wypelnione ticks the window's queues until no "?" remains, so a
 * test switches the data kind (CbPole) or the grouping (CbGrupowanie) and then waits before
 * comparing. The helpers read header titles, the line above the shop columns and the cells as
 * strings joined by "|" and "/", and every test closes with PrzyZamknieciu.
 */
#include "backoffice/shops/Fhlvwytp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/shops/Fhlvfikp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using TOkno = TFmHLVWykazTowPorownanieGrupSklepow;

// Products 1..3 (fixture), shops Centrum (11), Dworzec (12) and Rynek (13)
// numbered 1..3; Region: Północ for 11, Południe for 12, none for 13.
struct Porownanie : ::testing::Test {
  // Declared before L so that it is destroyed after the list; each window is a local of its test
  // and goes before both.
  hlvtest::BazaDlaOkien B;
  std::unique_ptr<TDmHLVListaTowarow> L;
  Porownanie() {
    B.Towary();
    // Dworzec has an empty Skrot, so its column title falls back to the full name "Sklep Dworzec"
    // while the other two show their Skrot.
    B.Sql("insert into Kontrahent (KontrId, Nazwa, Skrot) values (11, 'Sklep Centrum', 'Centrum'), "
          "(12, 'Sklep Dworzec', ''), (13, 'Sklep Rynek', 'Rynek')");
    B.Sql("insert into Sklep (SklepId, NrSklepu) values (11, 1), (12, 2), (13, 3)");
    // Retail prices come from this table: the flags 1 on product 1 give 10 and 11 net, which show
    // as 12,30 and 13,53 gross, and product 3 gives 2,10. The flag 0 on (11, 2) leaves its imposed
    // 5 unshown, so product 2's row stays empty.
    B.Sql("insert into SklepFlagi (SklepId, TowId, BlokCenSp, NarzCenaDet) values (11, 1, 1, 10), (12, 1, 1, 11), "
          "(13, 3, 1, 2), (11, 2, 0, 5)");
    B.Sql("insert into SklepTowar (SklepId, SklepTowId, TowId, TypTowaru) values (11, 1, 1, 0), (12, 1, 1, 0), "
          "(13, 3, 3, 0)");
    // Stock per shop, which shows as "4", "1,5" and "7" under the stock kind, with a decimal
    // comma.
    B.Sql("insert into SklepIstw (SklepId, SklepTowId, MagId, StanMag) values (11, 1, 1, 4), (12, 1, 1, 1.5), "
          "(13, 3, 1, 7)");
    // Fixed ids are written into identity columns so the values below can refer to them. Zachód
    // (7) is held by no shop, which lets grouping skip it.
    B.Sql("insert into KthParam (KthParId, Nazwa, Wymagany, Kolejnosc) overriding system value values "
          "(1, 'Region', 0, 0)");
    B.Sql("insert into KthParWartosc (KPWId, KthParId, Kolejnosc, Tekst) overriding system value values "
          "(5, 1, 0, 'Północ'), (6, 1, 1, 'Południe'), (7, 1, 2, 'Zachód')");
    B.Sql("insert into KthWartosc (KontrId, KPWId) values (11, 5), (12, 6)");
    B.Wykazy()->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, [](void*, int, const std::string&) {}, nullptr);
    L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, B.Wykazy());
    // Chooses which window UtworzOknoWykazu builds; the static_cast in Otworz depends on it being
    // the comparison window.
    L->FRodzajOkna = 2;
    ZainstalujWykazTowPorownanieGrupSklepow();
  }
  std::unique_ptr<TOkno> Otworz(int tryb = 0) {
    // The list creates the window in the given mode, and ownership passes to the returned pointer.
    std::unique_ptr<TOkno> O(static_cast<TOkno*>(L->UtworzOknoWykazu(tryb)));
    O->OtworzWykaz(true);
    O->Show();
    // Lets pending messages run after Show, so the window is laid out before focus moves to the
    // product grid.
    Application->ProcessMessages();
    O->AktywujKontrolke(O->GrDane);
    return O;
  }
  // The cells of the rows, "|" between columns and "/" between rows.
  static std::string Komorki(TOkno& O) {
    std::string W;
    // There is one row per listed product and one column per header section, which means one per
    // shop, or per value when grouped. The text comes from the grid's own text handler, so it is
    // what the grid would draw.
    for (int R = 0; R < O.Lista->GetLiczbaElementow(); ++R) {
      if (R) W += "/";
      for (int C = 0; C < O.HdSklepy->Sections()->Count(); ++C) {
        std::string T;
        O.GrSklepyGetText(&O, C, R, T);
        W += (C ? "|" : "") + T;
      }
    }
    return W;
  }
  // Ticks until no cell waits for the worker (bounded).
  static std::string Wypelnione(TOkno& O) {
    std::string W;
    // The 30-second bound keeps a stuck worker from hanging the test. On timeout the last snapshot
    // is returned, with its "?" cells, so the failing expectation shows which cells never arrived.
    for (auto Koniec = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < Koniec;) {
      // Hands the worker's finished results to the window on this thread; without it the cells
      // would never leave "?".
      O.ObsluzKolejki(false);
      W = Komorki(O);
      if (W.find('?') == std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return W;
  }
  // Reads only row 0 of GrZnajdzSklepy, the line above the shop columns, which holds "sklep nr N"
  // per shop or a shop count per group.
  static std::string Linia(TOkno& O) {
    std::string W;
    for (int C = 0; C < O.HdSklepy->Sections()->Count(); ++C) {
      std::string T;
      O.GrZnajdzSklepyGetText(&O, C, 0, T);
      W += (C ? "|" : "") + T;
    }
    return W;
  }
  static std::string Tytuly(TOkno& O) {
    std::string W;
    for (int C = 0; C < O.HdSklepy->Sections()->Count(); ++C) W += (C ? "|" : "") + (*O.HdSklepy->Sections())[C]->Title();
    return W;
  }
};

TEST_F(Porownanie, ShowsAColumnPerShopFilledByTheWorker) {
  auto O = Otworz();
  // The caption ends with the number of listed products.
  EXPECT_EQ(O->Caption(), "Porównanie towarów na grupach sklepów / znaleziono: 3");
  EXPECT_EQ(Tytuly(*O), "Centrum|Sklep Dworzec|Rynek");
  EXPECT_EQ(Linia(*O), "sklep nr 1|sklep nr 2|sklep nr 3");
  // The first kind at first: no shop locks its suppliers. Rows by name:
  // products 2, 1 and 3.
  EXPECT_EQ(O->CbPole->Items()->Get(O->CbPole->ItemIndex()), "Blokada dostawców");
  EXPECT_EQ(Wypelnione(*O), "||/||/||");
  // Retail gross: imposed 10.00 and 11.00 net at 23 %, 2.00 at 5 %; product
  // 2 has no lock in shop 11 and no card price is imposed.
  O->AktywujKontrolke(O->CbPole);
  // Position 5 in the combo maps to data type 6, so list positions and type numbers differ.
  O->CbPole->SetItemIndex(5);
  O->KontrolkaDoDanych(O->CbPole);
  EXPECT_EQ(O->FTypyDanych.GetBiezacyTyp(), 6);
  // Rows follow the names, so the order is product 2, then 1, then 3. Gross is net times the rate:
  // 10.00 × 1.23 = 12,30, 11.00 × 1.23 = 13,53 and 2.00 × 1.05 = 2,10.
  EXPECT_EQ(Wypelnione(*O), "||/12,30|13,53|/||2,10");
  TMAlignment A = maLeftTop;
  O->GrSklepyGetAlignment(O.get(), 0, 1, A);
  EXPECT_EQ(A, maRightBottom);
  TColor Tlo = clWhite, Tekst = clWhite;
  O->GrSklepyGetColors(O.get(), 1, 1, Tlo, Tekst, false);
  EXPECT_EQ(Tlo, RGB(255, 224, 224));
  EXPECT_EQ(Tekst, RGB(76, 76, 76));
  O->GrDaneGetColors(O.get(), 0, 1, Tlo, Tekst, false);
  EXPECT_EQ(Tlo, RGB(224, 224, 255));
  EXPECT_TRUE(GrabToPng(O.get(), "Fhlvwytp_ceny.png"));

  // Another kind refreshes and asks again; the stock is green.
  O->AktywujKontrolke(O->CbPole);
  O->CbPole->SetItemIndex(9);
  O->KontrolkaDoDanych(O->CbPole);
  // Right after the switch the grid holds nothing but "?" and separators, so no value from the
  // previous kind lingers.
  EXPECT_EQ(Komorki(*O).find_first_not_of("?|/"), std::string::npos);
  EXPECT_EQ(Wypelnione(*O), "||/4|1,5|/||7");
  O->GrSklepyGetColors(O.get(), 1, 1, Tlo, Tekst, false);
  EXPECT_EQ(Tlo, RGB(224, 255, 224));
  EXPECT_TRUE(GrabToPng(O.get(), "Fhlvwytp_stany.png"));
  // Closing comes before saving, and the saved settings include the current data kind, as the
  // registry test reads back.
  O->PrzyZamknieciu();
  O->ZapiszUstawieniaWykazu();
}

// Grey text on the grids' light tints used to read at 2.2 to 3.1:1. As
// drawn, every cell's text, of the current row too, reads at 4.5:1 at least
// in both grids and on every tint: a cell without text measures below 1.5
// (its grid lines).
TEST_F(Porownanie, EveryCellsTextReadsAtFourAndAHalfToOneAsDrawn) {
  auto O = Otworz();
  // Row 1 is made current so the highlighted row's colours are measured too.
  O->GrDane->SetSelRow(1);
  O->ZmianaBiezacegoWiersza(O->GrDane);
  auto Kontrasty = [&](TMCustomGrid* G, const char* Siatka) {
    Application->ProcessMessages();
    TBitmap Obraz;
    GrabToBitmap(G, &Obraz);
    // The client area within the picture of the control, its frame and
    // scroll bars around it.
    const TPoint Klient = G->ClientToScreen(TPoint(0, 0));
    const TPoint Kontrolka = G->Parent()->ClientToScreen(TPoint(G->Left(), G->Top()));
    std::string Slabe;
    int Zmierzone = 0;
    for (int R = 0; R < G->Rows(); ++R)
      for (int C = 0; C < G->Cols(); ++C) {
        TRect K = G->CellRect(C, R);
        // Skips empty cells and any cell cut off at the right edge, whose picture is not the whole
        // cell.
        if (K.Right <= K.Left || K.Right > G->ClientWidth()) continue;
        OffsetRect(K, Klient.X - Kontrolka.X, Klient.Y - Kontrolka.Y);
        // Shrinking by 2 pixels keeps the grid lines out of the measured area.
        InflateRect(K, -2, -2);
        const double W = TextContrast(&Obraz, K);
        // A reading below 1.5 is treated as a cell without text. Zmierzone makes sure at least
        // some text was measured, so the check cannot pass on a blank picture.
        if (W >= 1.5) ++Zmierzone;
        if (W >= 1.5 && W < 4.5)
          Slabe += std::string(" ") + Siatka + "(" + std::to_string(C) + "," + std::to_string(R) + ")=" +
                   std::to_string(W);
      }
    EXPECT_GT(Zmierzone, 0) << Siatka;
    return Slabe;
  };
  // Prices on red, then stock on green; the products grid on lavender.
  for (const int Rodzaj : {5, 9}) {
    SCOPED_TRACE(Rodzaj);
    O->AktywujKontrolke(O->CbPole);
    O->CbPole->SetItemIndex(Rodzaj);
    O->KontrolkaDoDanych(O->CbPole);
    // Any "?" left would be measured as pending text instead of the final values.
    ASSERT_EQ(Wypelnione(*O).find('?'), std::string::npos);
    O->AktywujKontrolke(O->GrDane);
    EXPECT_EQ(Kontrasty(O->GrDane, "GrDane") + Kontrasty(O->GrSklepy, "GrSklepy"), "");
    O->AktywujKontrolke(O->GrSklepy);
    EXPECT_EQ(Kontrasty(O->GrDane, "GrDane") + Kontrasty(O->GrSklepy, "GrSklepy"), "");
  }
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, GroupsColumnsByTheValuesTheListedShopsHold) {
  auto O = Otworz();
  O->AktywujKontrolke(O->CbPole);
  O->CbPole->SetItemIndex(5);
  O->KontrolkaDoDanych(O->CbPole);
  // The two entries are no grouping and the single Region parameter.
  ASSERT_EQ(O->CbGrupowanie->Items()->Count(), 2);
  O->AktywujKontrolke(O->CbGrupowanie);
  O->CbGrupowanie->SetItemIndex(1);
  O->KontrolkaDoDanych(O->CbGrupowanie);
  EXPECT_EQ(O->FGrupowanieParId, 1);
  EXPECT_EQ(Tytuly(*O), "Północ|Południe");  // Zachód has no shop, Rynek no value
  EXPECT_EQ(Linia(*O), "1 sklep|1 sklep");
  TColor Tlo = clWhite, Tekst = clWhite;
  O->GrZnajdzSklepyGetColors(O.get(), 0, 0, Tlo, Tekst, false);
  // In grouped mode the shop count above the column is drawn in purple.
  EXPECT_EQ(Tekst, RGB(128, 0, 128));
  // Product 1 shows Północ's 12,30 and Południe's 13,53. Rynek holds no value, so its column and
  // product 3's 2,10 drop out.
  EXPECT_EQ(Wypelnione(*O), "|/12,30|13,53/|");
  // Dworzec joins Północ, which leaves one group of two shops. Their prices differ, so the cell
  // shows the range 12,30..13,53.
  B.Sql("update KthWartosc set KPWId = 5 where KontrId = 12");
  O->Odswiez(true);
  EXPECT_EQ(Linia(*O), "2 sklepy");
  EXPECT_EQ(Wypelnione(*O), "/12,30..13,53/");
  EXPECT_TRUE(GrabToPng(O.get(), "Fhlvwytp_grupy.png"));
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, TheLineAboveCountsTheShopsOfAValueInPolish) {
  // Adds shops 100..121. Those below 112 (12 shops) get Południe and the other 10 get Zachód;
  // Dworzec loses its value so Południe holds exactly 12.
  B.Sql("insert into Kontrahent (KontrId, Nazwa) select g, 'S' || g from generate_series(100, 121) g");
  B.Sql("insert into Sklep (SklepId, NrSklepu) select g, g from generate_series(100, 121) g");
  B.Sql("insert into KthWartosc (KontrId, KPWId) select g, case when g < 112 then 6 else 7 end "
        "from generate_series(100, 121) g");
  B.Sql("delete from KthWartosc where KontrId = 12");
  auto O = Otworz();
  O->AktywujKontrolke(O->CbGrupowanie);
  O->CbGrupowanie->SetItemIndex(1);
  O->KontrolkaDoDanych(O->CbGrupowanie);
  EXPECT_EQ(Tytuly(*O), "Północ|Południe|Zachód");
  EXPECT_EQ(Linia(*O), "1 sklep|12 sklepów|10 sklepów");
  B.Sql("update KthWartosc set KPWId = 7 where KPWId = 6");
  O->Odswiez(true);
  EXPECT_EQ(Linia(*O), "1 sklep|22 sklepy");
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, TheShopFilterLeavesOnlyTheShopsHoldingTheChosenValues) {
  auto O = Otworz();
  EXPECT_EQ(O->EdFiltrParametrySklepow->GetText(), "<bez filtrowania>");
  // Scripts the filter dialog. Rows 2 and 3 are toggled off, which leaves only Północ, and the
  // dialog then returns OK.
  hlvtest::AnswerModal([](TCustomForm* F) {
    auto* Filtr = hlvtest::WindowAs<TFmHLVFiltrKthParam>(F);
    bool D = false;
    Filtr->GrTreeButtonClick(Filtr->GrTree, 0, 2, D);  // Południe off
    Filtr->GrTreeButtonClick(Filtr->GrTree, 0, 3, D);  // Zachód off
    return static_cast<int>(mrOk);
  });
  bool Handled = false;
  O->StatBarButtonClick(O.get(), O->StatBar->FindButton("FiltrParametrySklepow"), Handled);
  EXPECT_TRUE(Handled);
  // The chosen value is shown in red while a filter is in force. Only Centrum remains, since
  // Dworzec holds Południe and Rynek nothing.
  EXPECT_EQ(O->EdFiltrParametrySklepow->GetText(), "Północ");
  EXPECT_EQ(O->EdFiltrParametrySklepow->Font()->Color(), clRed);
  EXPECT_EQ(Tytuly(*O), "Centrum");
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, KeepsUserWidthsForTheSameShopsAndTheKindInTheRegistry) {
  {
    auto O = Otworz();
    (*O->HdSklepy->Sections())[1]->SetSize(160);
    O->Odswiez(true);
    EXPECT_EQ((*O->HdSklepy->Sections())[1]->Size(), 160);
    B.Sql("insert into Kontrahent (KontrId, Nazwa, Skrot) values (14, 'Nowy', 'Nowy')");
    B.Sql("insert into Sklep (SklepId, NrSklepu) values (14, 4)");
    O->Odswiez(true);
    ASSERT_EQ(O->HdSklepy->Sections()->Count(), 4);
    // A new shop changes the set of columns, so the kept width of 160 no longer applies and the
    // column returns to 100.
    EXPECT_EQ((*O->HdSklepy->Sections())[1]->Size(), 100);
    // Position 9 is stored as the integer 9 and, on reopening, maps back to data type 14.
    O->FTypyDanych.SetBiezacyIndeks(9);
    O->PrzyZamknieciu();
    O->ZapiszUstawieniaWykazu();
  }
  TRegistry R(KEY_READ);
  ASSERT_TRUE(R.OpenKeyReadOnly("SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\TowaryNaGrupachSklepow"));
  EXPECT_EQ(R.GetDataType("TypDanychDlaSklepow"), rdInteger);
  EXPECT_EQ(R.ReadInteger("TypDanychDlaSklepow"), 9);
  auto O = Otworz();
  EXPECT_EQ(O->FTypyDanych.GetBiezacyTyp(), 14);
  EXPECT_EQ(O->CbPole->ItemIndex(), 9);
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, ArrowKeysCrossBetweenTheTwoGrids) {
  auto O = Otworz();
  const int Ostatnia = O->GrDane->Cols() - 1;
  O->GrDane->SetSelCol(Ostatnia);
  // Moving right from the last product column carries focus into the shop grid's first column, and
  // moving left from there returns to the column it came from.
  O->NawigacjaWSiatce(O->GrDane, mgnRight, 0, Ostatnia, 0, Ostatnia);
  EXPECT_EQ(O->AktywnaKontrolka(), O->GrSklepy);
  EXPECT_EQ(O->GrSklepy->SelCol(), 0);
  O->NawigacjaWSiatce(O->GrSklepy, mgnLeft, 0, 0, 0, 0);
  EXPECT_EQ(O->AktywnaKontrolka(), O->GrDane);
  EXPECT_EQ(O->GrDane->SelCol(), Ostatnia);
  // The shop grid follows the product grid's row.
  O->GrDane->SetSelRow(2);
  O->ZmianaBiezacegoWiersza(O->GrDane);
  EXPECT_EQ(O->GrSklepy->SelRow(), 2);
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, TheProductListWindowCarriesTheComparison) {
  // The name filter shows in quotes in the caption, and only one product matches.
  L->FFiltrNazwy = "Mleko";
  auto O = Otworz();
  EXPECT_EQ(O->Caption(), "Porównanie towarów na grupach sklepów \"Mleko\" / znaleziono: 1");
  // The product columns: the list's own without the till ones, with the
  // lots; the name and the code shown.
  TMSections* S = O->Header->Sections();
  EXPECT_EQ(S->Find("NrDrukarki"), nullptr);
  EXPECT_EQ(S->Find("DodRabatNaKasach"), nullptr);
  ASSERT_NE(S->Find("ObslugaPartii"), nullptr);
  EXPECT_EQ(S->Find("ObslugaPartii")->Title(), "Partie");
  EXPECT_EQ(S->Find("ObslugaPartii")->Size(), 55);
  std::string Aktywne;
  for (int I = 0; I < S->Count(); ++I)
    if ((*S)[I]->Active()) Aktywne += (*S)[I]->Name() + " ";
  EXPECT_EQ(Aktywne, "Nazwa Kod ");
  // The product filters end before the data kind; the article panel ends
  // under the VAT rate, the producer's edit with the article's.
  EXPECT_LE(O->EdFiltrAsortyment->Left() + O->EdFiltrAsortyment->Width(), O->LblPole1->Left() - 10);
  EXPECT_EQ(O->PanArtykul->Left() + O->PanArtykul->Width(), O->CbStawka->Left() + O->CbStawka->Width());
  EXPECT_EQ(O->EdFiltrProducent->Left() + O->EdFiltrProducent->Width(),
            O->PanArtykul->Left() + O->EdFiltrArtykul->Left() + O->EdFiltrArtykul->Width());
  EXPECT_EQ(O->SbFiltrProducent->Left(), O->EdFiltrProducent->Left() + O->EdFiltrProducent->Width() - 1);
  // The panes keep within their bounds.
  const int W = O->PanWszystko->ClientWidth();
  O->PanDane->SetWidth(W);
  O->PanAsortymenty->SetWidth(W);
  O->PanWszystkoResize(O->PanWszystko);
  EXPECT_EQ(O->PanDane->Width(), W - O->Splitter->MinSize - O->Splitter->Width() - O->SplitTowary->Width() - 200);
  EXPECT_EQ(O->PanAsortymenty->Width(), W - O->Splitter->Width() - 200 - O->SplitTowary->Width() - 200);
  O->PanDane->SetWidth(10);
  O->PanAsortymenty->SetWidth(10);
  O->PanWszystkoResize(O->PanWszystko);
  EXPECT_EQ(O->PanDane->Width(), 200);
  EXPECT_EQ(O->PanAsortymenty->Width(), O->Splitter->MinSize);
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, EnterInTheShopGridActsOnTheProductRow) {
  // Mode 1 makes Enter close the window with OK on the current product.
  auto O = Otworz(1);
  O->GrDane->SetSelRow(1);
  O->ZmianaBiezacegoWiersza(O->GrDane);
  O->AktywujKontrolke(O->GrSklepy);
  EXPECT_TRUE(O->CzyWykazAktywny());
  bool Dalej = true, Pozwol = true;
  // The shop grid refuses this exit, so Enter stays with it and acts on the row.
  O->CzyWyjscZSiatki(Pozwol, O->GrSklepy, true);
  EXPECT_FALSE(Pozwol);
  O->ObsluzEnter(O->GrSklepy, Dalej, false);
  EXPECT_FALSE(Dalej);
  EXPECT_EQ(O->ModalResult(), mrOk);
  EXPECT_EQ(O->Lista->GetBiezaceId(), 1);  // rows by name: Butelka, Chleb, Mleko
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, MarkingKeysInTheShopGridMarkTheProductRow) {
  // Under mode 5 the marking keys act on the shop grid.
  auto O = Otworz(5);
  O->AktywujKontrolke(O->GrSklepy);
  O->GrSklepy->SetSelRow(1);
  O->ZmianaBiezacegoWiersza(O->GrSklepy);
  WORD Klawisz = VK_SPACE;
  // Space marks the product of the current row; row 1 is product 1, stored in Zaznaczenie under
  // -1.
  O->GrSklepyKeyDown(O->GrSklepy, Klawisz, TShiftState());
  EXPECT_TRUE(O->Zaznaczenie->Contains(-1, 1));
  TColor Tlo = clWhite, Tekst = clWhite;
  O->GrSklepyGetColors(O.get(), 0, 1, Tlo, Tekst, false);
  EXPECT_EQ(Tekst, clBlack);  // marked rows in black, the rest grey
  O->GrSklepyGetColors(O.get(), 0, 2, Tlo, Tekst, false);
  EXPECT_EQ(Tekst, RGB(76, 76, 76));
  Klawisz = VK_RETURN;
  // Ctrl+Enter clears the mark and Alt+Enter sets it again.
  O->GrSklepyKeyDown(O->GrSklepy, Klawisz, TShiftState() << ssCtrl);
  EXPECT_FALSE(O->Zaznaczenie->Contains(-1, 1));
  Klawisz = VK_RETURN;
  O->GrSklepyKeyDown(O->GrSklepy, Klawisz, TShiftState() << ssAlt);
  EXPECT_TRUE(O->Zaznaczenie->Contains(-1, 1));
  O->PrzyZamknieciu();
}

TEST_F(Porownanie, DetailsGetThePointedShopOrEveryComparedShop) {
  hlvtest::TempDir Dir;  // the card keeps its place in the registry
  // Points the user registry at a temporary directory, so the card's saved place does not leak
  // between runs.
  setenv("HLV_REGISTRY_USER", (Dir.Path() + "/u").c_str(), 1);
  struct TKoniec {
    // Unsets the variable however the test leaves, including on a failed assertion.
    ~TKoniec() { unsetenv("HLV_REGISTRY_USER"); }
  } Koniec;
  std::vector<std::vector<int>> Sklepy;
  auto O = Otworz();
  // The card opens on the shops its reports are for; closed unchanged.
  auto Szczegoly = [&] {
    hlvtest::AnswerModal([&](TCustomForm* F) {
      TDmHLVTowar* T = hlvtest::WindowAs<TFmHLVFormularzTowaru>(F)->Towar();
      std::vector<int> W;
      for (int I = 0; I < T->SklepyRaportow.GetCount(); ++I) W.push_back(T->SklepyRaportow.GetValues(I));
      Sklepy.push_back(W);
      return mrCancel;
    });
    O->Szczegoly();
  };
  O->AktywujKontrolke(O->GrSklepy);
  O->GrSklepy->SetSelCol(1);
  Szczegoly();
  // With configuration parameter 354 set to 1, the card from the shop grid gets only the pointed
  // shop (column 1 is Dworzec, 12). From the product grid it still gets every compared shop.
  B.Wykazy()->ParametrKonfiguracji(354, true)->SetAsInteger(1);
  Szczegoly();
  O->AktywujKontrolke(O->GrDane);
  Szczegoly();
  EXPECT_EQ(Sklepy, (std::vector<std::vector<int>>{{11, 12, 13}, {12}, {11, 12, 13}}));
  // Grouped, the pointed column stands for the shops holding its value.
  B.Sql("update KthWartosc set KPWId = 5 where KontrId = 12");
  O->AktywujKontrolke(O->CbGrupowanie);
  O->CbGrupowanie->SetItemIndex(1);
  O->KontrolkaDoDanych(O->CbGrupowanie);
  O->AktywujKontrolke(O->GrSklepy);
  // Column 0 is now Północ, which stands for shops 11 and 12.
  O->GrSklepy->SetSelCol(0);
  Sklepy.clear();
  Szczegoly();
  EXPECT_EQ(Sklepy, (std::vector<std::vector<int>>{{11, 12}}));
  O->PrzyZamknieciu();
}

}  // namespace
