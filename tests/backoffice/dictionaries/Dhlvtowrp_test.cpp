/*
 * Checks how product fields are shared: the replication mode of each field read from two
 * configuration tables, field and storage names, the rights and block codes for opening product
 * and press cards, and KopiujPolaWspolneArtykulu, which copies chosen fields from a pattern
 * product into a target and reports three flags. The fixture loads the products and the
 * parameters. WSklepie switches the connection into a two-shop network, which changes how blocks
 * and mode-2 fields act. Kopiuj rebuilds the change and central field sets before each copy, so
 * configuration edited earlier in a test already counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Qelfield.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct PolaTowaru : ::testing::Test, hlvtest::SlownikiNaBazie {
  PolaTowaru() {
    WczytajTowary();
    M->WczytajParametry();
  }
  std::unique_ptr<TDmHLVTowar> Wczytaj(int Id) {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
    T->Wczytaj(Id);
    return T;
  }
  void WSklepie() {
    M->IleSklepowWSieci = 2;
    M->ParametrKonfiguracji(224, true)->SetAsInteger(1);
  }
  // The three out-flags KopiujPolaWspolneArtykulu fills. Each starts false, so only what the copy
  // sets shows up.
  struct Flagi {
    bool Towar = false, StareCeny = false, StaraCenaZak = false;
  };
  Flagi Kopiuj(TDmHLVTowar* Cel, TDmHLVTowar* Wzor, const THLVPolaTowaru& Pola) {
    THLVPolaTowaru Zmiana, Centralne;
    WczytajPolaReplikacjiTowaru(M.get(), Zmiana, Centralne);
    Flagi F;
    Cel->KopiujPolaWspolneArtykulu(Pola, Wzor, Zmiana, Centralne, F.Towar, F.StareCeny, F.StaraCenaZak);
    return F;
  }
};

TEST_F(PolaTowaru, SettingsTablesAndTheirDefaults) {
  std::string Wolne;
  // Each field's mode must not depend on the third argument. The fields whose mode is 0 are
  // collected as "I," text.
  for (int I = 0; I < IlePolReplikacjiTowaru; ++I) {
    EXPECT_EQ(TrybPolaReplikacjiTowaru(I, M.get(), true), TrybPolaReplikacjiTowaru(I, M.get(), false)) << I;
    if (TrybPolaReplikacjiTowaru(I, M.get(), true) == 0) Wolne += std::to_string(I) + ",";
  }
  EXPECT_EQ(Wolne, "0,1,15,18,19,22,");
  EXPECT_EQ(OpisPolaReplikacjiTowaru(7, false), "min/max rabat \"z ręki\"");
  EXPECT_EQ(OpisPolaReplikacjiTowaru(7, true), "MinMaxRbZReki");
  EXPECT_EQ(OpisPolaWspolnegoArtykulu(14, true), "MinMaxRabatZReki");
  EXPECT_EQ(OpisPolaReplikacjiTowaru(23, false), "???");
  EXPECT_EQ(OpisPolaReplikacjiTowaru(-1, true), "");
  EXPECT_EQ(OpisPolaWspolnegoArtykulu(24, false), "???");
  EXPECT_EQ(NazwaSkladowania(2), "warstwy");
  EXPECT_EQ(NazwaSkladowania(3), "");

  // Opis1 gets mode 2, Opis2 the unknown value 7 and StawkaVat 1, and Opis3 loses its parameter
  // altogether.
  M->CfgReplTow->ParamByName("Opis1")->SetValue("2");
  M->CfgReplTow->ParamByName("Opis2")->SetValue("7");
  M->CfgReplTow->ParamByName("StawkaVat")->SetValue("1");
  delete M->CfgReplTow->ParamByName("Opis3");
  THLVPolaTowaru Zmiana, Centralne;
  WczytajPolaReplikacjiTowaru(M.get(), Zmiana, Centralne);
  EXPECT_EQ(TrybPolaReplikacjiTowaru(11, M.get(), false), 1);  // out of range: the default
  EXPECT_EQ(TrybPolaReplikacjiTowaru(12, M.get(), false), 0);  // missing
  // With those settings, field 10 lands in the central set only, field 0 in the change set, and
  // field 12 in neither.
  EXPECT_TRUE(Centralne.test(10));
  EXPECT_FALSE(Zmiana.test(10));
  EXPECT_TRUE(Zmiana.test(0));
  EXPECT_FALSE(Zmiana.test(12));

  // By default 29 fields are common to an article, and field 24 is not among them.
  THLVPolaTowaru Art = WczytajPolaWspolneArtykulu(M.get());
  EXPECT_EQ(Art.count(), 29u);
  EXPECT_FALSE(Art.test(24));
  EXPECT_FALSE(CzyPoleWspolneArtykulu(24, M.get(), true));
  // Opis1 set to "0" and Opis2 deleted both drop out (fields 16 and 17), while field 18 stays.
  M->CfgArtPola->ParamByName("Opis1")->SetValue("0");
  delete M->CfgArtPola->ParamByName("Opis2");
  Art = WczytajPolaWspolneArtykulu(M.get());
  EXPECT_FALSE(Art.test(16));
  EXPECT_FALSE(Art.test(17));
  EXPECT_TRUE(Art.test(18));
}

TEST_F(PolaTowaru, NewCardsNeedTheRightAndNoSpecialBlock) {
  // Right 12 lets product cards be opened unless the block string holds NWTW, matched in any case
  // inside a ';' list. Right 78 does the same for press cards, which NWPR blocks.
  hlvtest::StanBazy(B).Uprawnienia().reset();
  EXPECT_FALSE(CzyMoznaZakladacKartotekiTowarow(M.get(), ""));
  hlvtest::StanBazy(B).Uprawnienia().set(12);
  EXPECT_TRUE(CzyMoznaZakladacKartotekiTowarow(M.get(), "NWPR"));
  EXPECT_FALSE(CzyMoznaZakladacKartotekiTowarow(M.get(), "xx;nwtw;"));
  EXPECT_FALSE(CzyMoznaZakladacKartotekiPrasy(M.get(), ""));
  hlvtest::StanBazy(B).Uprawnienia().set(78);
  EXPECT_TRUE(CzyMoznaZakladacKartotekiPrasy(M.get(), "NWTW"));
  EXPECT_FALSE(CzyMoznaZakladacKartotekiPrasy(M.get(), "NWPR"));

  // Read once per element, and only in a shop.
  W.Sql->Exec("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values "
              "('PoleceniaZCentrali', 'SpecjalneBlokadyWSklepie', 'NWTW')");
  // The shop block is taken when the product is read, and only in a shop. T was read before
  // WSklepie, so it stays empty, while S, read after, sees NWTW.
  auto T = Wczytaj(1);
  EXPECT_EQ(T->GetSpecjalneBlokadyWSklepie(), "");
  WSklepie();
  EXPECT_EQ(T->GetSpecjalneBlokadyWSklepie(), "");
  auto S = Wczytaj(1);
  EXPECT_EQ(S->GetSpecjalneBlokadyWSklepie(), "NWTW");
}

TEST_F(PolaTowaru, ANewSizeTakesTheRateWithAnyCommonPrice) {
  auto Wzor = Wczytaj(3);
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->SetStawka(2300);
  THLVPolaTowaru Pola;
  // Fields 1 and 16 are chosen. The new product still takes the pattern's rate 500 and retail
  // price 2.99, while CenaEw stays 0.
  Pola.set(1);
  Pola.set(16);
  Flagi F = Kopiuj(T.get(), Wzor.get(), Pola);
  EXPECT_TRUE(F.Towar);
  EXPECT_EQ(T->GetStawka(), 500);
  EXPECT_EQ(T->GetCenaDet(), 2.99L);
  EXPECT_EQ(T->GetCenaEw(), 0);
  EXPECT_EQ(T->GetOpis1(), Wzor->GetOpis1());
}

TEST_F(PolaTowaru, AStoredSizeFollowsOnlyWhereItDiffersAndMayChange) {
  W.Sql->Exec("update Towar set Opis1 = 'a', Opis2 = 'b', CenaEw = 2 where TowId = 3");
  W.Sql->Exec("update Towar set Opis1 = 'x', Opis2 = 'y', CenaEw = 1, Aktywny = 1 where TowId = 4");
  auto Wzor = Wczytaj(3);
  auto Cel = Wczytaj(4);
  THLVTowStareCeny* Stare = Cel->GetStareCeny();
  // A stored old-price record (CenaDet 9) for product 4 is replaced by the pattern's 2.99, which
  // sets StareCeny. The current promotion price 4.5 is left alone.
  Stare->Id = 7;
  Stare->FlagaC = true;
  Stare->CenaDet = 9;
  Stare->Zapisz(M.get(), 4, false);
  Cel = Wczytaj(4);
  // Opis2 gets mode 2. Product 4 is no head-office product, so "b" is still copied.
  M->CfgReplTow->ParamByName("Opis2")->SetValue("2");
  Flagi F = Kopiuj(Cel.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_TRUE(F.Towar);
  EXPECT_TRUE(F.StareCeny);
  EXPECT_FALSE(F.StaraCenaZak);
  EXPECT_EQ(Cel->GetStawka(), 500);
  EXPECT_EQ(Cel->GetCenaEw(), 2);
  EXPECT_EQ(Cel->GetCenaDet(), 4.5L);  // the promotion price stays
  EXPECT_EQ(Cel->GetStareCeny()->CenaDet, 2.99L);
  EXPECT_EQ(Cel->GetOpis1(), "a");
  EXPECT_EQ(Cel->GetOpis2(), "b");  // mode 2 locks only head-office products

  // A head-office product with the change block keeps its mode-1 fields.
  WSklepie();
  W.Sql->Exec("update Towar set Opis1 = 'x', Opis2 = 'y', BlokZmian = 1 where TowId = 1");
  auto Chleb = Wczytaj(1);
  ASSERT_TRUE(Chleb->GetBlokZmian());
  F = Kopiuj(Chleb.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_EQ(Chleb->GetOpis1(), "x");
  EXPECT_EQ(Chleb->GetOpis2(), "y");
  W.Sql->Exec("update Towar set BlokZmian = 0 where TowId = 1");
  Chleb = Wczytaj(1);
  Kopiuj(Chleb.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_EQ(Chleb->GetOpis1(), "a");
  EXPECT_EQ(Chleb->GetOpis2(), "y");

  // Nothing differs the second time.
  auto Znowu = Wczytaj(3);
  // Znowu is the pattern's own product, so copying its Opis1 changes nothing and Towar stays
  // false.
  THLVPolaTowaru Opisy;
  Opisy.set(16);
  EXPECT_FALSE(Kopiuj(Znowu.get(), Wzor.get(), Opisy).Towar);
}

TEST_F(PolaTowaru, APurchasePriceBlockKeepsPriceAndRate) {
  WSklepie();
  // BlokCenyZak keeps rate 2300, CenaEw 1 and retail price 3.2. Once the stored rate already
  // equals the pattern's 500, the retail price follows (2.99), but CenaEw still stays 1.
  W.Sql->Exec("update Towar set BlokCenyZak = 1, CenaEw = 1 where TowId = 1");
  W.Sql->Exec("update Towar set CenaEw = 2 where TowId = 3");
  auto Wzor = Wczytaj(3);
  auto Cel = Wczytaj(1);
  ASSERT_TRUE(Cel->GetBlokCenyZak());
  Kopiuj(Cel.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_EQ(Cel->GetStawka(), 2300);
  EXPECT_EQ(Cel->GetCenaEw(), 1);
  EXPECT_EQ(Cel->GetCenaDet(), 3.2L);

  W.Sql->Exec("update Towar set Stawka = 500 where TowId = 1");
  Cel = Wczytaj(1);
  Kopiuj(Cel.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_EQ(Cel->GetCenaEw(), 1);
  EXPECT_EQ(Cel->GetCenaDet(), 2.99L);
}

TEST_F(PolaTowaru, CartonsAreNeverTouchedAndTheDestinationComesAsLoaded) {
  W.Sql->Exec("update Towar set Przeznaczenie = 1 where TowId = 3");
  auto Wzor = Wczytaj(3);
  // The destination flag set on the pattern after loading is not copied. The target gets only the
  // stored Przeznaczenie 1 (UE true, outside-UE false).
  Wzor->SetPrzeznaczeniePozaUE(true);
  auto Cel = Wczytaj(4);
  Flagi F = Kopiuj(Cel.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_TRUE(F.Towar);
  EXPECT_TRUE(Cel->GetPrzeznaczenieUE());
  EXPECT_FALSE(Cel->GetPrzeznaczeniePozaUE());

  auto Karton = Wczytaj(4);
  // SledzPartii 3 on either side blocks the copy: every flag stays false and the rate stays 800.
  Karton->SetSledzPartii(3);
  F = Kopiuj(Karton.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_FALSE(F.Towar);
  EXPECT_EQ(Karton->GetStawka(), 800);
  auto Zwykly = Wczytaj(4);
  Wzor->SetSledzPartii(3);
  F = Kopiuj(Zwykly.get(), Wzor.get(), WczytajPolaWspolneArtykulu(M.get()));
  EXPECT_FALSE(F.Towar || F.StareCeny || F.StaraCenaZak);
  EXPECT_EQ(Zwykly->GetStawka(), 800);
}

}  // namespace
