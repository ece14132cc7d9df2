/*
 * Tests THLVGrupowaCenaZakupu, which sets the level-1 price of marked products on a purchase
 * entry. The price comes from a rebate or markup on the current purchase price, or is one equal
 * price for all. The fixture gives products 1 and 2 a purchase price of 10, loads the buffer, and
 * makes a type-2 entry that each helper object wraps. Settings are saved to and read from the
 * registry key Klucz as texts.
 */
#include "backoffice/documents/Dhlvhgcz.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "platform/registry/Registry.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

const char* const Klucz = "\\SOFTWARE\\DRAVIK\\HLVWin\\Okna\\GrupowaCenaZakHZC\\OstatnieUstawienia";

struct GrupowaCenaZakupu : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::unique_ptr<TDmHLVHarmWpis> Wpis;
  void SetUp() override {
    WczytajTowary();
    W.Sql->Exec("update Towar set CenaEw = 10 where TowId in (1, 2)");
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
    Wpis = TDmHLVWDBase::Utworz<TDmHLVHarmWpis>(M.get());
    Wpis->SetHarmTyp(2);
  }
  int Kolejnosc(int towId) {
    for (int I = 0; I < Wpis->GetLiczbaTowarow(); ++I)
      if (Wpis->GetTowId(I) == towId) return Wpis->GetKolejnoscTowaru(I);
    return -1;
  }
  long double Cena(int towId) {
    long double C = -1;
    Wpis->PobierzCene(towId, 1, C);
    return C;
  }
};

TEST_F(GrupowaCenaZakupu, RebateAndMarkupWorkFromTheCurrentPurchasePriceInTheSystemsForm) {
  struct {
    bool Od100;
    THLVSposobCenyZakupu Sposob;
    const char* Procent;
    long double Wynik;
  } Przypadki[] = {
      {false, scRabat, "5", 9.5L},       {true, scRabat, "100", 5},       {false, scRabat, "-10", 11},
      {false, scNarzut, "20", 12.5L},    {true, scNarzut, "20", 12},      {true, scNarzut, "-50", 5},
      {false, scRabat, "99,99", 0.001L},
  };
  for (const auto& P : Przypadki) {
    M->ParametrKonfiguracji(2, true)->SetAsInteger(P.Od100);
    M->ParametrKonfiguracji(3, true)->SetAsInteger(P.Od100);
    THLVGrupowaCenaZakupu G(Wpis.get());
    (P.Sposob == scRabat ? static_cast<THLVModyfikatorBase&>(G.Rabat) : G.Narzut).SetTekst(P.Procent);
    EXPECT_NEAR(static_cast<double>(G.NowaCena(1, P.Sposob)), static_cast<double>(P.Wynik), 1e-9) << P.Procent;
  }
  // 100 % is no rebate "w 100".
  THLVRabatHurtowy R(false);
  EXPECT_ANY_THROW(R.SetTekst("100"));
}

// Marked products missing from the entry are appended after the existing ones, taking order 2
// here. Unmarked product 3 keeps its price of 0.
TEST_F(GrupowaCenaZakupu, MarkedProductsJoinTheEntryAndGetLevelOne) {
  Wpis->DodajTowar(2, -1);
  Wpis->DodajTowar(3, -1);
  THLVGrupowaCenaZakupu G(Wpis.get());
  G.Rabat.SetTekst("5");
  TQelSetOfIntegers Z(100);
  Z.Add(2), Z.Add(1);
  EXPECT_EQ(TekstZaznaczonychTowarow(Wpis.get(), Z), "zaznaczonych: 2");
  G.UstawCeny(Z, scRabat);
  EXPECT_EQ(Kolejnosc(2), 0);
  EXPECT_EQ(Kolejnosc(3), 1);
  EXPECT_EQ(Kolejnosc(1), 2);
  EXPECT_NEAR(static_cast<double>(Cena(1)), 9.5, 1e-9);
  EXPECT_NEAR(static_cast<double>(Cena(2)), 9.5, 1e-9);
  EXPECT_NEAR(static_cast<double>(Cena(3)), 0, 1e-9);
  G.CenaJednakowa = 7.25L;
  Z.Clear(), Z.Add(3);
  G.UstawCeny(Z, scCeny);
  EXPECT_NEAR(static_cast<double>(Cena(3)), 7.25, 1e-9);
  // A single marked product is named as "[id] name" instead of being counted.
  EXPECT_EQ(TekstZaznaczonychTowarow(Wpis.get(), Z), "[3] Mleko UHT 3,2%");
  // A product that no longer exists stops the loop; what was set stays.
  Z.Add(555);
  G.CenaJednakowa = 1;
  EXPECT_ANY_THROW(G.UstawCeny(Z, scCeny));
  EXPECT_NEAR(static_cast<double>(Cena(3)), 1, 1e-9);
}

// An empty key reads back as scCeny. The rebate is saved as the fraction "0.05" with its
// calculation mode, and the equal price is not written when it is not the chosen option.
TEST_F(GrupowaCenaZakupu, SettingsAreKeptAsTextsAndReadInTheFormTheyWereSavedIn) {
  TRegistry R;
  R.DeleteKey(Klucz);
  ASSERT_TRUE(R.OpenKey(Klucz, true));
  {
    THLVGrupowaCenaZakupu G(Wpis.get());
    EXPECT_EQ(G.WczytajUstawienia(&R), scCeny);
    G.Rabat.SetTekst("5");
    G.ZapiszUstawienia(&R, scRabat);
  }
  EXPECT_EQ(R.ReadString("Opcja"), "Rabat");
  EXPECT_EQ(R.ReadString("Rabat"), "0.05");
  EXPECT_EQ(R.ReadString("RachunekRabatu"), "W_100");
  EXPECT_FALSE(R.ValueExists("CenaZak"));
  M->ParametrKonfiguracji(2, true)->SetAsInteger(1);
  {
    THLVGrupowaCenaZakupu G(Wpis.get());
    // With parameter 2 now set to "od 100", the 5 % saved "w 100" is converted on reading: 0.05 /
    // 0.95 gives 5,26 %.
    EXPECT_EQ(G.WczytajUstawienia(&R), scRabat);
    EXPECT_EQ(G.Rabat.GetTekst2Miejsca(), "5,26");
  }
  R.WriteString("Opcja", " narzut");
  R.WriteString("CenaZak", "-3");
  R.WriteString("Narzut", "abc");
  {
    THLVGrupowaCenaZakupu G(Wpis.get());
    G.CenaJednakowa = 4;
    // The option text matches despite case and a leading blank. A negative price and an unreadable
    // markup fall back to 0.
    EXPECT_EQ(G.WczytajUstawienia(&R), scNarzut);
    EXPECT_EQ(G.CenaJednakowa, 0);
    R.WriteString("KtoreCeny", "Brutto");
    R.WriteString("CenaZak", "12.345");
    G.WczytajUstawienia(&R);
    EXPECT_EQ(G.CenaJednakowa, 0);
    R.WriteString("KtoreCeny", "netto");
    G.WczytajUstawienia(&R);
    // A price saved as gross is ignored. A net price of 12.345 is read and rounded to 12.35.
    EXPECT_NEAR(static_cast<double>(G.CenaJednakowa), 12.35, 1e-9);
  }
  R.DeleteKey(Klucz);
}

}  // namespace
