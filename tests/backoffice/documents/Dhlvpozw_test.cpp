// Valuing document lines and recomputing a document from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvnumd.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Dhlvrozd.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// Tests how document lines are valued and how a whole document is recomputed from its lines, using
// a database-backed fixture. WycenaNaBazie keeps one TDmHLVDokument D, and Nowy resets it for each
// case. Wycena reads a net and VAT pair from ObliczNettoIPodatekWgTrybu for a mode and a kind.
// PrzeliczenieNaBazie adds helpers that build lines and read the per-rate breakdown after
// PrzeliczDokument. All amounts pass through d to become doubles, so the expected values must be
// exactly what the code rounds to. The last test writes random documents to a file and checks the
// sums with a Python decimal oracle.
double d(long double x) { return static_cast<double>(x); }

// Registers the document kinds and then creates the single document D that every test reuses; each
// Nowy call resets D instead of creating another one.
struct WycenaNaBazie : ::testing::Test, hlvtest::SlownikiNaBazie {
  WycenaNaBazie() {
    HLVZarejestrujDokumenty();
    D = TDmHLVWDBase::Utworz<TDmHLVDokument>(M.get());
  }
  // A new document of the kind with no lines.
  TDmHLVPozycjeDok* Nowy(int16_t typ, bool cenySpBrutto = false) {
    // UtworzNowy comes first so that the kind and the gross-price flag land on the fresh document.
    // The flag decides whether sale prices are gross, which selects modes 1 and 3 in the random
    // test.
    D->UtworzNowy();
    D->SetTypDok(typ);
    D->SetCenySpBrutto(cenySpBrutto);
    return D->GetPozycje();
  }
  // Writes an integer configuration parameter on the shared module M. The tests use it for
  // parameter 337, which chooses between summing rounded line VATs and recomputing VAT per rate.
  void Parametr(short numer, int wartosc) { M->ParametrKonfiguracji(numer, true)->SetAsInteger(wartosc); }
  // Writes Metoda straight into the current row of QLinie. It must come after an UstawPozycje
  // call, because those calls set Metoda themselves (4, 1, 3, 0 and 6 in the tests below).
  void Metoda(TDmHLVPozycjeDok* P, int m) { P->QLinie->FieldByName("Metoda")->SetAsInteger(m); }
  // N and V start at -1, so an amount the call leaves untouched shows up as -1 instead of passing
  // for zero.
  std::pair<double, double> Wycena(TDmHLVPozycjeDok* P, int tryb, int rodzaj) {
    long double N = -1, V = -1;
    P->ObliczNettoIPodatekWgTrybu(N, V, static_cast<int8_t>(tryb), static_cast<int8_t>(rodzaj));
    return {d(N), d(V)};
  }
  std::unique_ptr<TDmHLVDokument> D;
};

using Para = std::pair<double, double>;

TEST_F(WycenaNaBazie, ALineIsValuedInEveryModeFromItsUnitPriceOrItsValue) {
  TDmHLVPozycjeDok* P = Nowy(49);
  P->DodajPozycje(1);
  P->SetStawka(2300);
  P->UstawPozycjeCena(10, 3, 0);
  // Modes 0 and 1 value from the unit price and modes 2 and 3 from the line value, net and gross.
  // For 3 x 10 at 23 % all four agree on 30.00 and 6.90.
  for (int Tryb = 0; Tryb < 4; ++Tryb) EXPECT_EQ(Wycena(P, Tryb, 0), Para(30.00, 6.90)) << Tryb;
  // Exempt: no VAT in any mode, the net amount alone.
  P->SetStawka(-1);
  for (int Tryb = 0; Tryb < 4; ++Tryb) EXPECT_EQ(Wycena(P, Tryb, 0), Para(30.00, 0)) << Tryb;

  // Ties and their neighbourhood, signs included (half away from zero).
  struct {
    // Stawka is in hundredths of a percent (2300 is 23 %). Cena and Ilosc go to UstawPozycjeCena,
    // Tryb is the mode, and Wynik is the expected net and VAT.
    short Stawka;
    long double Cena, Ilosc;
    int Tryb;
    Para Wynik;
  } Przypadki[] = {
      {0, 0.125L, 1, 0, {0.13, 0}},          {0, 0.1249L, 1, 0, {0.12, 0}},
      {0, 0.125L, -1, 0, {-0.13, 0}},        {0, 0.1249L, -1, 0, {-0.12, 0}},
      {500, 0.10L, 1, 2, {0.10, 0.01}},      {500, 0.09L, 1, 2, {0.09, 0}},
      {500, 0.10L, -1, 2, {-0.10, -0.01}},   {500, 0.09L, -1, 2, {-0.09, 0}},
      {2300, 0.5L, 1, 2, {0.50, 0.12}},      {2300, 0.5L, 1, 0, {0.50, 0.12}},
      {2300, 1.0L, 0.125L, 2, {0.13, 0.03}}, {2300, 1.0L, 0.124L, 2, {0.12, 0.03}},
      // Gross 12.30 per unit with its VAT 2.30 at 23 %.
      {2300, 10.0L, 3, 1, {30.00, 6.90}},    {2300, 10.0L, 3, 3, {30.00, 6.90}},
      // 100 %: the VAT of a gross value is its half.
      {10000, 0.01L, 0.25L, 3, {0, 0.01}},   {10000, 0.01L, 0.249L, 3, {0, 0}},
      {10000, 0.01L, -0.25L, 3, {0, -0.01}},
  };
  // Each case overwrites the same single line. For example, 500 with 0.10 x 1 in mode 2 gives VAT
  // 0.10 x 5 % = 0.005, a tie that rounds to 0.01, while 0.09 gives 0.0045 and rounds to 0.
  for (const auto& C : Przypadki) {
    P->SetStawka(C.Stawka);
    P->UstawPozycjeCena(C.Cena, C.Ilosc, 0);
    EXPECT_EQ(Wycena(P, C.Tryb, 0), C.Wynik) << C.Stawka << " " << d(C.Cena) << " x " << d(C.Ilosc) << " tryb "
                                             << C.Tryb;
  }
}

TEST_F(WycenaNaBazie, ValueMethodsSplitTheValueAndValueOnlyLinesTakeItsSign) {
  TDmHLVPozycjeDok* P = Nowy(49);
  P->DodajPozycje(1);
  P->SetStawka(800);
  P->UstawPozycjeWartosc(0, -50, 0, 0, 0);
  Metoda(P, 9);
  // At 8 % the value 50 carries VAT 4. Kind 0 returns the signed amount. Kind 6 counts only a
  // negative value, with its sign turned. Kind 3 counts only a positive one, as the lines after
  // the sign change show.
  EXPECT_EQ(Wycena(P, 2, 0), Para(-50, -4));
  EXPECT_EQ(Wycena(P, 2, 6), Para(50, 4));
  EXPECT_EQ(Wycena(P, 2, 3), Para(0, 0));
  P->UstawPozycjeWartosc(0, 50, 0, 0, 0);
  Metoda(P, 9);
  EXPECT_EQ(Wycena(P, 2, 3), Para(50, 4));
  EXPECT_EQ(Wycena(P, 2, 6), Para(0, 0));
  // Gross: the value is taken gross first.
  EXPECT_EQ(Wycena(P, 3, 0), Para(50, 4));

  P->SetStawka(0);
  // Method 4 shares the value by the third and fifth arguments. With 6 and 2, kind 3 gets 100 x
  // 6/8 = 75, kind 6 gets 100 x 2/8 = 25, and kind 0 keeps the whole 100.
  P->UstawPozycjeWartosc(1, 100, 6, 0, 2);
  EXPECT_EQ(P->GetMetoda(), 4);
  EXPECT_EQ(Wycena(P, 2, 3), Para(75, 0));
  EXPECT_EQ(Wycena(P, 2, 6), Para(25, 0));
  EXPECT_EQ(Wycena(P, 2, 0), Para(100, 0));
  P->UstawPozycjeWartosc(1, 100, 0, 0, 2);
  EXPECT_EQ(Wycena(P, 2, 3), Para(0, 0));
  EXPECT_EQ(Wycena(P, 2, 6), Para(100, 0));
  // Quantities that cancel out leave nothing to share by: no share, and no
  // infinite or undefined amount.
  P->UstawPozycjeWartosc(1, 100, 2, 0, -2);
  EXPECT_EQ(Wycena(P, 2, 3), Para(0, 0));
  EXPECT_EQ(Wycena(P, 2, 6), Para(0, 0));
  EXPECT_EQ(Wycena(P, 2, 0), Para(100, 0));

  // A pack price: 30 units in packs of 12 are 2.5 packs.
  P->UstawPozycjeWartosc(0, 24, 30, 12, 0);
  Metoda(P, 8);
  // Method 8 values by packs: 24 per pack x 30/12 = 2.5 packs gives net 60, with no VAT at the
  // rate 0 set above.
  EXPECT_EQ(Wycena(P, 2, 0), Para(60, 0));
  // A fourth argument of -2 must leave GetIleWZgrzewce at 0, not at a negative count.
  P->UstawPozycjeCenaPrzedRabatem(5, 1, 0, -2, 0);
  EXPECT_EQ(d(P->GetIleWZgrzewce()), 0);
}

TEST_F(WycenaNaBazie, WarehouseValuesRoundThePriceOnlyWhenAskedAndTo6PlacesAfterUpgrade117) {
  TDmHLVPozycjeDok* P = Nowy(49);
  P->DodajPozycje(1);
  P->SetStawka(0);
  P->UstawPozycjeCena(0, 10, 0);
  P->SetCenaMag(1.2345L);
  P->ZaokraglacCenyMag = true;
  // With rounding on, the warehouse price 1.2345 becomes 1.23 before the multiplication by 10,
  // giving 12.30. With rounding off, the value 12.345 is rounded to 12.35.
  EXPECT_EQ(Wycena(P, 2, 2), Para(12.30, 0));
  P->ZaokraglacCenyMag = false;
  EXPECT_EQ(Wycena(P, 2, 2), Para(12.35, 0));
  B->DodajWykrytyUpgrade(117, "Partie");
  P->ZerujPolaLinii();
  // Once upgrade 117 is registered and the line fields are zeroed, the value keeps 12.345 instead
  // of being rounded to two places.
  EXPECT_EQ(Wycena(P, 2, 2), Para(12.345, 0));
  // After the upgrade stored line amounts stand for the warehouse value.
  P->QLinie->FieldByName("Netto")->SetAsExtended(7.12345L);
  P->QLinie->FieldByName("Podatek")->SetAsExtended(1);
  // Kind 2 then returns the stored Netto rounded to four places (7.12345 becomes 7.1235) together
  // with the stored Podatek. Kind 5 still values CenaMag x 10.
  EXPECT_EQ(Wycena(P, 2, 2), Para(7.1235, 1));
  EXPECT_EQ(Wycena(P, 2, 5), Para(12.345, 0));
}

TEST_F(WycenaNaBazie, ImposedRatesAndTheKindSwitches) {
  TDmHLVPozycjeDok* P = Nowy(2);
  P->DodajPozycje(1);
  struct {
    int Param2;
    bool Jest;
    short Stawka;
  } Przypadki[] = {{10500, true, 500}, {25000, true, 9900}, {19900, true, 9900}, {10000, true, 0},
                   {9999, false, 77},  {0, false, 77}};
  // Param2 of 10000 or more imposes Param2 - 10000, so 10500 gives 500. The result is capped at
  // 9900, so 25000 and 19900 both give 9900. Below 10000 nothing is imposed and S keeps its
  // starting 77.
  for (const auto& C : Przypadki) {
    D->SetParam2(C.Param2);
    short S = 77;
    EXPECT_EQ(P->PobierzWymuszonaStawke(S), C.Jest) << C.Param2;
    EXPECT_EQ(S, C.Stawka) << C.Param2;
  }

  P = Nowy(33);
  P->DodajPozycje(1);
  P->SetStawka(2300);
  P->UstawPozycjeCena(10, 1, 0);
  P->SetCenaDet(10);
  for (int Opcja1 : {0, 1, 2, 3, 4, 5}) {
    D->SetOpcja1(Opcja1);
    // For kind 33, Opcja1 values 2, 3 and 4 set the VAT of kinds 0 and 3 to zero, while 0, 1 and 5
    // keep 10 x 23 % = 2.30.
    bool Zero = Opcja1 >= 2 && Opcja1 <= 4;
    EXPECT_EQ(Wycena(P, 2, 0), Para(10, Zero ? 0 : 2.3)) << Opcja1;
    EXPECT_EQ(Wycena(P, 2, 3), Para(10, Zero ? 0 : 2.3)) << Opcja1;
    // Retail prices keep the line's own rate.
    EXPECT_EQ(Wycena(P, 2, 1), Para(10, 2.3)) << Opcja1;
  }

  // Which prices count as gross and where VAT comes from the value.
  D->SetCenySpBrutto(true);
  D->SetCenyZakBrutto(false);
  // Gross sale prices with net purchase prices make a kind 33 document gross with VAT from the
  // value. The plain ObliczNettoIPodatek still yields 10 and 2.30.
  EXPECT_TRUE(P->CzyCenyDokumentuBrutto());
  EXPECT_TRUE(P->CzyVatOdWartosci());
  long double N, V;
  P->ObliczNettoIPodatek(N, V, 0);
  EXPECT_EQ(Para(d(N), d(V)), Para(10, 2.3));
  P = Nowy(2);
  D->SetCenySpBrutto(true);
  P->DodajPozycje(1);
  // For kind 2 the gross sale-price flag makes only the retail prices gross. Retail VAT comes from
  // the value only once Opcja3 is 1.
  EXPECT_FALSE(P->CzyCenyDokumentuBrutto());
  EXPECT_TRUE(P->CzyCenyDetBrutto());
  EXPECT_FALSE(P->CzyVatDetOdWartosci());
  D->SetOpcja3(1);
  EXPECT_TRUE(P->CzyVatDetOdWartosci());
  P = Nowy(16);
  P->DodajPozycje(1);
  D->SetCenySpBrutto(true);
  // For kind 16, whether document prices are gross follows the default price level: level 3 is
  // gross under gross sale prices, level 5 is not. Warehouse VAT from the value waits for Opcja4.
  P->UstawCeneDomyslna(3, 0);
  EXPECT_TRUE(P->CzyCenyDokumentuBrutto());
  P->UstawCeneDomyslna(5, 0);
  EXPECT_FALSE(P->CzyCenyDokumentuBrutto());
  EXPECT_FALSE(P->CzyVatMagOdWartosci());
  D->SetOpcja4(1);
  EXPECT_TRUE(P->CzyVatMagOdWartosci());
  P = Nowy(19);
  P->DodajPozycje(1);
  // For kind 19, Opcja4 does not turn on warehouse VAT from the value, but VAT from the value
  // holds already.
  D->SetOpcja4(1);
  EXPECT_FALSE(P->CzyVatMagOdWartosci());
  EXPECT_TRUE(P->CzyVatOdWartosci());
}

TEST_F(WycenaNaBazie, PriceMethodsStoreConsistentLinesAndRefuseAmountsBeyondTheField) {
  TDmHLVPozycjeDok* P = Nowy(49);
  P->DodajPozycje(1);
  P->UstawPozycjeCenaPoRabacie(81, 1, 0.1L, 0);
  // The pre-discount price is worked back as 81 / (1 - 0.1) = 90, and the value is 81 x 1.
  EXPECT_EQ(d(P->GetCenaPrzedRab()), 90);
  EXPECT_EQ(d(P->GetRabatProc()), 0.1);
  EXPECT_EQ(d(P->GetCenaPoRab()), 81);
  EXPECT_EQ(d(P->GetWartosc()), 81);
  EXPECT_EQ(P->GetMetoda(), 1);

  P->UstawPozycjeCenaPrzedRabatem(10, 3, 0.155555L, 0, 1);
  EXPECT_EQ(P->GetMetoda(), 3);
  // The discount is rounded to four places first (0.155555 becomes 0.1556), and the price follows
  // as 10 x 0.8444 = 8.444. The value 16.888 is 8.444 x 2, which is the quantity 3 less the last
  // argument 1.
  EXPECT_EQ(d(P->GetRabatProc()), 0.1556);
  EXPECT_EQ(d(P->GetCenaPoRab()), 8.444);
  EXPECT_EQ(d(P->GetWartosc()), 16.888);
  P->UstawPozycjeCenaPrzedRabatem(10, 1, 1.5L, 0, 0);
  // A discount above 1 is held at 0.9999, which leaves 10 x 0.0001 = 0.001.
  EXPECT_EQ(d(P->GetRabatProc()), 0.9999);
  EXPECT_EQ(d(P->GetCenaPoRab()), 0.001);

  P->UstawPozycjeCena(2.5L, 1.0005L, 0);
  EXPECT_EQ(P->GetMetoda(), 0);
  // The quantity is kept to three places, so 1.0005 rounds up to 1.001, and the value is 2.5 x
  // 1.001 = 2.5025.
  EXPECT_EQ(d(P->GetIlosc()), 1.001);
  EXPECT_EQ(d(P->GetWartosc()), 2.5025);
  P->UstawPozycjeCenyPlus(12, 2, 10);
  EXPECT_EQ(P->GetMetoda(), 6);
  EXPECT_EQ(d(P->GetCenaPrzedRab()), 12);
  // Method 6 keeps 12 as the pre-discount price, while the value 20 equals 2 x 10.
  EXPECT_EQ(d(P->GetWartosc()), 20);
  P->UstawCeneDomyslna(4, 3.33333L);
  EXPECT_EQ(P->GetPoziomCen(), 4);
  // The default price is kept to four places, so 3.33333 is stored as 3.3333.
  EXPECT_EQ(d(P->GetCenaDomyslna()), 3.3333);

  try {
    // A price of 1e11 does not fit the field and must throw EHLVWDError with Code 2006.
    // ADD_FAILURE catches the case where the call returns normally.
    P->UstawPozycjeCena(1e11L, 1, 0);
    ADD_FAILURE();
  } catch (const EHLVWDError& E) {
    EXPECT_EQ(E.Code, 2006);
  }
  // What was written before the failing field stays.
  EXPECT_EQ(P->GetMetoda(), 0);
  EXPECT_EQ(d(P->GetCenaPrzedRab()), 12);
}

TEST_F(WycenaNaBazie, ProductDataFillTheLineAndPromotionsBringTheSavedRetailPrice) {
  WczytajTowary();
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (11, 'A')");
  W.Sql->Exec("insert into Istw (MagId, TowId, CenaMag) values (11, 2, 0.42)");
  auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(M.get());
  T->Wczytaj(2);
  TDmHLVPozycjeDok* P = Nowy(49);
  P->DodajPozycje(2);
  // Warehouse -1 leaves CenaMag at 0, while warehouse 11 brings the 0.42 stored in Istw for
  // product 2. The rate 2300 and the retail price 0.5 come from the product card.
  P->UstawDaneTowaru(T.get(), -1, true);
  EXPECT_EQ(P->GetTypTowaru(), 1);
  EXPECT_EQ(P->GetStawka(), 2300);
  EXPECT_EQ(d(P->GetCenaDet()), 0.5);
  EXPECT_EQ(d(P->GetCenaMag()), 0);
  P->UstawDaneTowaru(T.get(), 11, false);
  EXPECT_EQ(d(P->GetCenaMag()), 0.42);
  // Prices saved before a promotion replace the retail price when asked.
  T->GetStareCeny()->Id = 2;
  T->GetStareCeny()->CenaDet = 0.65L;
  // With the last argument false, the card's 0.5 stays; with true, the saved 0.65 replaces it.
  P->UstawDaneTowaru(T.get(), 11, false);
  EXPECT_EQ(d(P->GetCenaDet()), 0.5);
  P->UstawDaneTowaru(T.get(), 11, true);
  EXPECT_EQ(d(P->GetCenaDet()), 0.65);
}

struct PrzeliczenieNaBazie : WycenaNaBazie {
  // Adds a line with a rate, a product type and a quantity at price cena, and sets its retail
  // price to the same cena. Type 2 counts in the Uslugi sums. Document and retail sums therefore
  // match unless a test changes one side.
  void Linia(TDmHLVPozycjeDok* P, short stawka, long double ilosc, long double cena, int typTowaru = 0) {
    P->DodajPozycje(1);
    P->SetStawka(stawka);
    P->SetTypTowaru(static_cast<int8_t>(typTowaru));
    P->UstawPozycjeCena(cena, ilosc, 0);
    P->SetCenaDet(cena);
  }
  // Reads the breakdown in its own row order as rate, net, VAT, retail net and retail VAT, so it
  // can be compared with Wiersze literals.
  std::vector<std::vector<double>> Rozbicie() {
    std::vector<std::vector<double>> W;
    TDmHLVRozbicieDok* R = D->GetRozbicie();
    for (int i = 0; i < R->GetIloscStawek(); ++i)
      W.push_back({static_cast<double>(R->GetStawka(i)), d(R->GetNetto(i)), d(R->GetPodatek(i)),
                   d(R->GetNettoDet(i)), d(R->GetPodatekDet(i))});
    return W;
  }
  using Wiersze = std::vector<std::vector<double>>;
};

TEST_F(PrzeliczenieNaBazie, AnOrderSumsItsLinesPerRateAndRecomputesVatPerRate) {
  TDmHLVPozycjeDok* P = Nowy(49);
  D->SetNetto(5);
  // A stale net of 5 on a document without lines must be cleared to 0, leaving no breakdown rows.
  P->PrzeliczDokument(false, nullptr, 0);
  EXPECT_TRUE(Rozbicie().empty());
  EXPECT_EQ(d(D->GetNetto()), 0);

  // Gross prices: mode 3; 3 x 10 at 23 % is 36.90 gross.
  P = Nowy(49, true);
  Linia(P, 2300, 3, 10);
  P->PrzeliczDokument(false, nullptr, 0);
  EXPECT_EQ(d(D->GetNetto()), 30.00);
  EXPECT_EQ(d(D->GetPodatek()), 6.90);
  EXPECT_EQ(d(D->GetNettoDet()), 30.00);
  EXPECT_EQ(Rozbicie(), (Wiersze{{2300, 30, 6.9, 30, 6.9}}));

  // Per-line VAT 0.02 + 0.02 against 0.05 of the summed 0.20.
  for (int Par337 : {1, 0}) {
    // With 337 at 1, VAT is recomputed on each rate's summed net: 0.20 x 23 % = 0.046 gives 0.05,
    // and 0.07 x 8 % = 0.0056 gives 0.01, so 0.06 in all. With 337 at 0, the rounded line VATs
    // 0.02 + 0.02 + 0.01 add up to 0.05.
    Parametr(337, Par337);
    P = Nowy(49);
    Linia(P, 2300, 1, 0.10L);
    Linia(P, 2300, 1, 0.10L, 2);
    Linia(P, 800, 1, 0.07L);
    P->PrzeliczDokument(false, nullptr, 0);
    EXPECT_EQ(d(D->GetNetto()), 0.27) << Par337;
    EXPECT_EQ(d(D->GetPodatek()), Par337 ? 0.06 : 0.05) << Par337;
    EXPECT_EQ(d(D->GetPodatekDet()), Par337 ? 0.06 : 0.05) << Par337;
    // The service line counts in both sums.
    EXPECT_EQ(d(D->GetNettoUslugi()), 0.10) << Par337;
    // The service sums hold only the type 2 line, 0.10 net with 0.023 rounded to 0.02, so they are
    // the same under both settings.
    EXPECT_EQ(d(D->GetPodatekUslugi()), 0.02) << Par337;
    EXPECT_EQ(d(D->GetNettoDetUslugi()), 0.10) << Par337;
  }
}

TEST_F(PrzeliczenieNaBazie, AnImposedRateTakesTheDocumentAmountsAndRetailStaysPerLine) {
  TDmHLVPozycjeDok* P = Nowy(2);
  D->SetParam2(10800);
  Linia(P, 2300, 1, 10);
  Linia(P, 500, 2, 10);
  P->PrzeliczDokument(false, nullptr, 0);
  // Param2 10800 imposes 800. The document amounts of both lines, 10 + 20 = 30, go to an 800 row
  // with VAT 30 x 8 % = 2.40. The retail amounts stay on the lines' own rates, 2300 and 500.
  EXPECT_EQ(Rozbicie(), (Wiersze{{2300, 0, 0, 10, 2.3}, {800, 30, 2.4, 0, 0}, {500, 0, 0, 20, 1}}));
  EXPECT_EQ(d(D->GetNetto()), 30);
  EXPECT_EQ(d(D->GetPodatek()), 2.4);
  EXPECT_EQ(d(D->GetNettoDet()), 30);
  // Retail of a purchase is valued from the unit price unless Opcja3.
  EXPECT_EQ(d(D->GetPodatekDet()), 2.3 + 1.0);
  EXPECT_EQ(d(D->GetNettoMag()), 0);
}

TEST_F(PrzeliczenieNaBazie, AStocktakeBooksItsDifferencesInTheKwotaFields) {
  TDmHLVPozycjeDok* P = Nowy(16);
  P->DodajPozycje(1);
  P->SetStawka(0);
  P->UstawPozycjeCena(0, 8, 10);
  P->SetCenaMag(5);
  P->PrzeliczDokument(false, nullptr, 0);
  // Quantities 8 and 10 at warehouse price 5 book (8 - 10) x 5 = -10 in Kwota5, and NettoMag is 8
  // x 5 = 40. With a document price of 0, Kwota1 stays 0.
  EXPECT_EQ(d(D->GetKwota5()), -10);
  EXPECT_EQ(d(D->GetKwota11()), 0);
  EXPECT_EQ(d(D->GetNettoMag()), 40);
  EXPECT_EQ(d(D->GetKwota1()), 0);
  // A surplus at document prices goes to the Plus sums.
  P->UstawPozycjeCena(2, 12, 10);
  P->PrzeliczDokument(false, nullptr, 0);
  // Quantities 12 and 10 at price 2 give (12 - 10) x 2 = 4 in Kwota1 and Kwota7. At warehouse
  // price 5 they give (12 - 10) x 5 = 10 in Kwota5 and Kwota11. Netto is 12 x 2 = 24 and NettoMag
  // is 12 x 5 = 60.
  EXPECT_EQ(d(D->GetKwota1()), 4);
  EXPECT_EQ(d(D->GetKwota7()), 4);
  EXPECT_EQ(d(D->GetKwota5()), 10);
  EXPECT_EQ(d(D->GetKwota11()), 10);
  EXPECT_EQ(d(D->GetNetto()), 24);
  EXPECT_EQ(d(D->GetNettoMag()), 60);
}

TEST_F(PrzeliczenieNaBazie, ARateChangeCountsLinesOfType4NegatedAndPacksAndTransfersFillTheirKwota) {
  TDmHLVPozycjeDok* P = Nowy(100);
  Linia(P, 0, 1, 10);
  Linia(P, 0, 1, 4);
  P->SetTypPoz(4);
  P->PrzeliczDokument(false, nullptr, 0);
  // The type 4 line counts against the other: 10 - 4 = 6, both in the document net and in the
  // retail net.
  EXPECT_EQ(d(D->GetNetto()), 6);
  EXPECT_EQ(d(D->GetNettoDet()), 6);

  P = Nowy(1);
  Linia(P, 0, 1, 10);
  P->UstawPozycjeCena(10, 3, 1);
  P->PrzeliczDokument(false, nullptr, 0);
  // The quantities 3 and 1 at price 10 fill Kwota1 with 30 and Kwota3 with 10, leaving net 30 - 10
  // = 20.
  EXPECT_EQ(d(D->GetKwota1()), 30);
  EXPECT_EQ(d(D->GetKwota3()), 10);
  EXPECT_EQ(d(D->GetNetto()), 20);

  P = Nowy(78);
  Linia(P, 0, 2, 10);
  Linia(P, 0, -1, 10);
  P->PrzeliczDokument(false, nullptr, 0);
  // The positive line's 2 x 10 = 20 goes to Kwota1, and the net is 20 - 10 = 10.
  EXPECT_EQ(d(D->GetKwota1()), 20);
  EXPECT_EQ(d(D->GetKwota3()), 20);
  EXPECT_EQ(d(D->GetNetto()), 10);
}

TEST_F(PrzeliczenieNaBazie, WarehouseOnlyLeavesTheOtherSumsAndEmptiesTheBreakdown) {
  TDmHLVPozycjeDok* P = Nowy(33);
  Linia(P, 2300, 2, 10);
  P->SetCenaMag(7);
  P->PrzeliczDokument(false, nullptr, 0);
  ASSERT_EQ(d(D->GetNetto()), 20);
  P->SetCenaMag(8);
  // With the first argument true, only the warehouse sums are redone: 2 x 8 = 16, with 16 x 23 % =
  // 3.68. Netto, Podatek and the retail net keep the values of the full run, and the breakdown
  // comes back empty.
  P->PrzeliczDokument(true, nullptr, 0);
  EXPECT_EQ(d(D->GetNettoMag()), 16);
  EXPECT_EQ(d(D->GetPodatekMag()), 3.68);
  EXPECT_EQ(d(D->GetNetto()), 20);
  EXPECT_EQ(d(D->GetPodatek()), 4.6);
  EXPECT_EQ(d(D->GetNettoDet()), 20);
  EXPECT_TRUE(Rozbicie().empty());

  // From a later line the stored sums grow by the new ones.
  P->PrzeliczDokument(false, nullptr, 0);
  Linia(P, 2300, 1, 10, 2);
  P->PrzeliczDokument(false, nullptr, 1);
  EXPECT_EQ(d(D->GetNettoUslugi()), 10);
  EXPECT_EQ(d(D->GetNetto()), 30);
  EXPECT_EQ(d(D->GetNettoMag()), 16);
  // A negative starting line is refused with EHLVWDError.
  EXPECT_THROW(P->PrzeliczDokument(false, nullptr, -1), EHLVWDError);

  // Without a document nothing happens.
  auto Bez = TDmHLVWDBase::Utworz<TDmHLVPozycjeDok>(M.get(), nullptr);
  // A line module created with a null document returns from the recomputation without throwing.
  Bez->PrzeliczDokument(false, nullptr, 0);
}

// The recomputation against an independent computation in decimal
// arithmetic (tests/tools/decimal_oracle.py) on random documents: orders and
// invoices valued from the line value, receipts-like kind 19 from the unit
// price, net and gross, with and without the per-rate VAT recomputation,
// corrections with negative quantities, and prices at and just below the
// rounding ties.
TEST_F(PrzeliczenieNaBazie, RandomDocumentsAgreeWithTheDecimalOracle) {
  // A fixed seed makes the 300 documents the same on every run, so a difference from the oracle
  // can be reproduced.
  std::mt19937 Los(20260305);
  // Draws an int from a to b inclusive.
  auto Z = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(Los); };
  const short Stawki[] = {2300, 800, 500, 0, -1, 700};
  // A number held in 1/10000 as decimal text.
  auto Liczba = [](long long n) {
    // Prints n / 10000 with exactly four places and the sign in front: -12345 gives -1.2345 and 50
    // gives 0.0050.
    char B[64];
    std::snprintf(B, sizeof B, "%s%lld.%0*lld", n < 0 ? "-" : "", (n < 0 ? -n : n) / 10000, 4,
                  (n < 0 ? -n : n) % 10000);
    return std::string(B);
  };
  auto Cena = [&]() -> long long {  // in 1/10000
    // Each draw picks one of four price shapes, so that ties at half a grosz and values just below
    // them both occur often.
    switch (Z(0, 3)) {
      case 0: return Z(0, 99999) * 100LL;          // whole grosze
      case 1: return Z(0, 9999) * 100LL + 50;      // half a grosz
      case 2: return Z(0, 9999) * 100LL + 49;      // just below
      default: return Z(0, 9999999);               // 4 places
    }
  };
  auto Ilosc = [&]() -> long long {  // in 1/10000, at most 3 places
    // Either a whole quantity from 1 to 20, or one from 0.001 to 50 in steps of 0.001.
    return Z(0, 1) ? Z(1, 20) * 10000LL : Z(1, 50000) * 10LL;
  };
  auto Tekst = [](long double x) {
    char B[64];
    // Six places are enough for amounts kept to four places, and they show any leftover digits for
    // the oracle to catch.
    std::snprintf(B, sizeof B, "%.6Lf", x);
    return std::string(B);
  };

  hlvtest::TempDir Katalog;
  const std::string Plik = Katalog.Path() + "/dokumenty.txt";
  std::ofstream Out(Plik);
  const int16_t Typy[] = {49, 34, 19};
  for (int n = 0; n < 300; ++n) {
    const int16_t Typ = Typy[Z(0, 2)];
    const bool Brutto = Z(0, 1) == 1;
    const bool P337 = Z(0, 1) == 1;
    Parametr(337, P337);
    TDmHLVPozycjeDok* P = Nowy(Typ, Brutto);
    // Only kind 34 is a correction, and only there can a quantity go to the Minus side.
    const bool Korekta = Typ == 34;
    std::string Dok, Det;
    int Ile = Z(0, 8);
    for (int i = 0; i < Ile; ++i) {
      short S = Stawki[Z(0, 5)];
      int Usl = Z(0, 4) == 0 ? 1 : 0;
      long long C = Cena(), CD = Cena(), Q = Ilosc();
      long long Plus = Q, Minus = 0;
      if (Korekta && Z(0, 1)) std::swap(Plus, Minus);
      // About one line in six gets a negated quantity, so negative amounts reach the rounding too.
      if (Z(0, 5) == 0) Plus = -Plus;
      P->DodajPozycje(1);
      P->SetStawka(S);
      P->SetTypTowaru(static_cast<int8_t>(Usl ? 2 : 0));
      P->UstawPozycjeCena(C / 10000.0L, Plus / 10000.0L, Minus / 10000.0L);
      P->SetCenaDet(CD / 10000.0L);
      // The oracle sees only the net quantity Plus - Minus. The document record uses price C and
      // the retail record uses CD.
      std::string Linia = std::to_string(S) + "," + std::to_string(Usl) + "," + Liczba(Plus - Minus) + ",";
      Dok += (Dok.empty() ? "" : ";") + Linia + Liczba(C);
      Det += (Det.empty() ? "" : ";") + Linia + Liczba(CD);
    }
    P->PrzeliczDokument(false, nullptr, 0);
    // Kind 19 is valued from the unit price (modes 0 and 1) and the other kinds from the line
    // value (modes 2 and 3). The gross flag adds 1.
    const int Tryb = (Typ == 19 ? 0 : 2) + (Brutto ? 1 : 0);
    TDmHLVRozbicieDok* R = D->GetRozbicie();
    std::string WDok, WDet;
    for (int i = 0; i < R->GetIloscStawek(); ++i) {
      std::string S = std::to_string(R->GetStawka(i));
      WDok += (WDok.empty() ? "" : "/") + S + ":" + Tekst(R->GetNetto(i)) + ":" + Tekst(R->GetPodatek(i));
      WDet += (WDet.empty() ? "" : "/") + S + ":" + Tekst(R->GetNettoDet(i)) + ":" + Tekst(R->GetPodatekDet(i));
    }
    // Two records per document, one for document amounts and one for retail, give 300 x 2 = 600
    // checked values. The oracle reports that count.
    Out << "dokument|" << Tryb << "|" << P337 << "|" << Dok << "|" << Tekst(D->GetNetto()) << ";"
        << Tekst(D->GetPodatek()) << ";" << Tekst(D->GetNettoUslugi()) << ";" << Tekst(D->GetPodatekUslugi()) << ";"
        << WDok << "\n";
    Out << "dokument|" << Tryb << "|" << P337 << "|" << Det << "|" << Tekst(D->GetNettoDet()) << ";"
        << Tekst(D->GetPodatekDet()) << ";" << Tekst(D->GetNettoDetUslugi()) << ";"
        << Tekst(D->GetPodatekDetUslugi()) << ";" << WDet << "\n";
  }
  Out.close();
  // Stderr is merged into the output read back, so the oracle's error messages reach the failure
  // message.
  std::string Cmd = "/usr/bin/python3 " HLV_SOURCE_DIR "/tests/tools/decimal_oracle.py " + Plik + " 2>&1";
  FILE* F = popen(Cmd.c_str(), "r");
  ASSERT_NE(F, nullptr);
  std::string Wynik;
  char Bufor[512];
  while (fgets(Bufor, sizeof Bufor, F)) Wynik += Bufor;
  int Status = pclose(F);
  // pclose returns the oracle's exit status, which must be 0 as well as the reported count of zero
  // differences.
  EXPECT_EQ(Status, 0) << Wynik;
  EXPECT_NE(Wynik.find("600 values checked, 0 differ"), std::string::npos) << Wynik;
}

}  // namespace
