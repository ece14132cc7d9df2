/*
 * Tests TDmHLVWagaPrzyKasie against a fake driver that declares two parameters. Zapisz writes
 * settings under the machine registry key. The first test covers full and parameter-only readings
 * of those settings. The second covers how every call behaves when no driver was found. The third
 * covers how parameter 33 decides which products count as weighed.
 */
#include "backoffice/devices/Dhlvwgpk.h"

#include <gtest/gtest.h>


#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/devices/UrzadzeniaTestUtil.h"

using namespace hlvtest;

namespace {

// Zapisz opens this path under HKEY_LOCAL_MACHINE, so the leading backslash makes it an absolute
// path there.
const std::string Klucz = "\\" + HLVKluczRejestru + "\\WagaPrzyKasie";

struct WagaPrzyKasie : ::testing::Test, UrzadzeniaNaBazie {
  // The third argument is the name the settings' TypUrzadzenia must match. The first test writes
  // it as "  waga TESTOWA " and it still matches, so case and outer spaces are ignored. The subkey
  // holding the parameter values carries this name exactly.
  FalszywySterownik S{7, "WG_TEST", "Waga testowa"};
  WagaPrzyKasie() {
    // Declared defaults Port=COM1 and Predkosc=9600, kept for any value the driver's subkey does
    // not give as a string.
    S.Parametry[701] = {{"Port", "Port", "COM1", "", ""}, {"Predkosc", "Prędkość", "9600", "", ""}};
    Dodaj(S);
  }
  // OpenKey is told to create a missing key; a failing ASSERT_TRUE in this void helper returns
  // only from the helper.
  static void Zapisz(const std::string& klucz, const std::string& nazwa, const std::string& wartosc) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey(klucz, true));
    R.WriteString(nazwa, wartosc);
  }
  // The module is built on M from UrzadzeniaNaBazie, where Dodaj registered the fake driver.
  std::unique_ptr<TDmHLVWagaPrzyKasie> Nowa() { return TDmHLVWDBase::Utworz<TDmHLVWagaPrzyKasie>(M.get()); }
};

TEST_F(WagaPrzyKasie, SettingsComeFromTheMachineKeyAndOnlyStringsCount) {
  auto W = Nowa();
  EXPECT_FALSE(W->WczytajUstawienia(false)) << "no key: no scale";
  // A failed reading leaves the module with no parameters at all.
  EXPECT_EQ(W->Config->Params()->Count(), 0);

  Zapisz(Klucz, "TypUrzadzenia", "  waga TESTOWA ");
  Zapisz(Klucz, "KodDomyslny", " 2000123 ");
  Zapisz(Klucz + "\\Waga testowa", "Port", " COM3 ");
  {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey(Klucz + "\\Waga testowa", false));
    R.WriteInteger("Predkosc", 19200);  // not a string: the declared default stays
  }
  ASSERT_TRUE(W->WczytajUstawienia(false));
  EXPECT_EQ(W->KodDomyslny, "2000123");
  EXPECT_EQ(W->Config->ParamByName("Port")->GetAsString(), "COM3");
  // Predkosc stays 9600 because the registry holds 19200 as an integer.
  EXPECT_EQ(W->Config->ParamByName("Predkosc")->GetAsString(), "9600");

  // Only the parameters are read again with tylkoParametry; the driver and
  // the default code stay until the next full reading.
  Zapisz(Klucz, "TypUrzadzenia", "Inna");
  Zapisz(Klucz, "KodDomyslny", "9");
  Zapisz(Klucz + "\\Waga testowa", "Port", "COM4");
  EXPECT_TRUE(W->WczytajUstawienia(true));
  EXPECT_EQ(W->KodDomyslny, "2000123");
  EXPECT_EQ(W->Config->ParamByName("Port")->GetAsString(), "COM4");
  // "Inna" names no driver, so the full reading fails and clears the parameters, yet KodDomyslny
  // still takes the new "9".
  EXPECT_FALSE(W->WczytajUstawienia(false)) << "a name no scale driver has";
  EXPECT_EQ(W->Config->Params()->Count(), 0);
  EXPECT_EQ(W->KodDomyslny, "9");
}

// With no driver found, opening a session fails and both query calls throw EAbort. Idle and close
// never reach the driver, which the zero counters show.
TEST_F(WagaPrzyKasie, WithoutADriverAskingAbortsAndTheRestDoNothing) {
  auto W = Nowa();
  bool Stabilna;
  long double Masa;
  std::string Kod;
  EXPECT_FALSE(W->OtworzSesje());
  EXPECT_THROW(W->Zapytaj(), EAbort);
  EXPECT_THROW(W->SprawdzOdpowiedz(Stabilna, Masa, Kod), EAbort);
  W->TrybJalowy();
  W->ZamknijSesje();
  EXPECT_EQ(S.Jalowe + S.Zamkniete, 0);
}

TEST_F(WagaPrzyKasie, WeighedUnitsFollowParameter33) {
  WczytajTowary();
  W.Sql->Exec("insert into Towar (TowId, Nazwa, JMId) overriding system value values (50, 'Ser', 102), "
              "(51, 'Bez jm', -1)");
  // Reloads the product buffer so products 50 and 51 inserted above are seen by
  // CzyJednostkaWazona.
  M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  // Each case gives parameter 33's list and the expected answers for product 1, product 50 (unit
  // 102) and product 51 (no unit, -1). Product 51 is weighed in every case, and a blank or
  // unparsable list makes all three weighed.
  struct {
    const char* Lista;
    bool Chleb, Ser, BezJm;
  } Przypadki[] = {{"", true, true, true},
                   {" abc ; x ", true, true, true},
                   {"102", false, true, true},
                   {"101;102", true, true, true},
                   {"-101;7", false, false, true}};
  for (auto& P : Przypadki) {
    M->ParametrKonfiguracji(33, true)->SetAsString(P.Lista);
    EXPECT_EQ(CzyJednostkaWazona(M.get(), 1), P.Chleb) << P.Lista;
    EXPECT_EQ(CzyJednostkaWazona(M.get(), 50), P.Ser) << P.Lista;
    EXPECT_EQ(CzyJednostkaWazona(M.get(), 51), P.BezJm) << P.Lista;
  }
  auto* J = M->ListaJednostek.Utworzony();
  J->Odswiez();
  // Five entries give three names here, and a blank list gives an empty string.
  EXPECT_EQ(NazwyJednostek(J, "102;101;x;101;99"), "?;szt;kg");
  EXPECT_EQ(NazwyJednostek(J, "  "), "");
}

}  // namespace
