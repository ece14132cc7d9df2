/*
 * Tests the registry side of THLVBazaDanych: the default connection, the parameters of a
 * connection definition, the SQL Anywhere runtime check, the installation folders, the workstation
 * name, the machine-root write check and the folders of a connection. The fixture points both
 * registry roots at files in a fresh temporary folder, so each test starts from an empty registry.
 * Values are written straight through TRegistry and then read back through the class's static
 * methods, which shows how they trim, fall back and skip values of the wrong type.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Cfgparam.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/support/TestEnv.h"

namespace {

// The product key under both roots; connection definitions sit under K\Bazy\<name>.
const std::string K = "SOFTWARE\\DRAVIK\\HLVWin";

// Registry roots of the test's own.
struct Rejestr : ::testing::Test {
  hlvtest::TempDir Dir;
  // Set before any registry access; overwriting replaces the previous test's roots, so no test
  // sees another's values.
  Rejestr() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
  }
  // Opening with true creates the key, so a value can be written under a definition that did not
  // exist yet.
  static void Pisz(HKEY Korzen, const std::string& Klucz, const std::string& Nazwa, const std::string& Wartosc) {
    TRegistry R;
    R.SetRootKey(Korzen);
    R.OpenKey(Klucz, true);
    R.WriteString(Nazwa, Wartosc);
  }
  static void PiszLiczbe(HKEY Korzen, const std::string& Klucz, const std::string& Nazwa, int Wartosc) {
    TRegistry R;
    R.SetRootKey(Korzen);
    R.OpenKey(Klucz, true);
    R.WriteInteger(Nazwa, Wartosc);
  }
  // A read-only open, so probing never creates the key; false for a missing key as well as a
  // missing value.
  static bool Jest(HKEY Korzen, const std::string& Klucz, const std::string& Nazwa) {
    TRegistry R;
    R.SetRootKey(Korzen);
    return R.OpenKeyReadOnly(Klucz) && R.ValueExists(Nazwa);
  }
};

}  // namespace

TEST_F(Rejestr, DefaultConnection) {
  EXPECT_EQ(THLVBazaDanych::WczytajDomyslnePolaczenie(), "");
  // An integer under the name counts as no default: only a string is read.
  PiszLiczbe(HKEY_LOCAL_MACHINE, K + "\\Bazy", "Baza", 5);
  EXPECT_EQ(THLVBazaDanych::WczytajDomyslnePolaczenie(), "");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy", "Baza", " Sklep ");
  // A blank user-side value does not hide the machine's, which is returned trimmed.
  Pisz(HKEY_CURRENT_USER, K + "\\OstatniePolaczenie", "Baza", "   ");
  EXPECT_EQ(THLVBazaDanych::WczytajDomyslnePolaczenie(), "Sklep");
  THLVBazaDanych::ZapiszDomyslnePolaczenie(" Moje ");
  EXPECT_EQ(THLVBazaDanych::WczytajDomyslnePolaczenie(), "Moje");
}

// A group parameter the registry lacks is emptied and tagged -1, names with a space or a leading
// digit are skipped, and integers are no parameters: 3 remain.
TEST_F(Rejestr, DefinitionLoadsIntoAGroupAndSavesWithoutTheDefaultUser) {
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "OdbcDsn", " dsn ");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "Uzytkownik", "JAN");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "Zla nazwa", "x");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "1Zla", "x");
  PiszLiczbe(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "CTO", 5);
  TMConfig G(nullptr);
  TMCfgParam* Qto = G.Params()->Add();
  Qto->SetName("QTO");
  Qto->SetValue("30");
  THLVBazaDanych::WczytajParametryPolaczenia(&G, "  Sklep ");
  ASSERT_EQ(G.Params()->Count(), 3);
  EXPECT_EQ(G.FindParam("QTO")->Value(), "");
  EXPECT_EQ(G.FindParam("QTO")->Tag, -1);
  EXPECT_EQ(G.FindParam("OdbcDsn")->Value(), "dsn");
  EXPECT_EQ(G.FindParam("OdbcDsn")->Tag, 0);
  EXPECT_EQ(G.FindParam("Uzytkownik")->Value(), "JAN");
  EXPECT_EQ(G.FindParam("CTO"), nullptr);  // an integer value is no parameter
  TStringList L;
  THLVBazaDanych::WczytajPolaczenia(&L);
  EXPECT_EQ(L.Text(), "Sklep\r\n");

  EXPECT_EQ(THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia(" Sklep"), "JAN");
  // Saving leaves out the default user and the names a load would skip, but writes QTO, which the
  // group holds.
  THLVBazaDanych::ZapiszParametryPolaczenia(&G, "Sklep");
  EXPECT_FALSE(Jest(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "Uzytkownik"));
  EXPECT_FALSE(Jest(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "1Zla"));
  EXPECT_TRUE(Jest(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "QTO"));
  EXPECT_EQ(THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia("Sklep"), "");

  THLVBazaDanych::ZapiszDomyslnegoUzytkownikaPolaczenia(" Sklep ", " ola ");
  EXPECT_EQ(THLVBazaDanych::OdczytajDomyslnegoUzytkownikaPolaczenia("Sklep"), "ola");
  // A blank connection name writes nothing.
  THLVBazaDanych::ZapiszDomyslnegoUzytkownikaPolaczenia("  ", "x");
  EXPECT_FALSE(Jest(HKEY_CURRENT_USER, K + "\\OstatniUzytkownik", ""));
  THLVBazaDanych::UsunPolaczenie("Sklep");
  // Deleting a definition that does not exist raises nothing.
  THLVBazaDanych::UsunPolaczenie("NieMa");
  THLVBazaDanych::WczytajPolaczenia(&L);
  EXPECT_EQ(L.Count(), 0);
}

TEST_F(Rejestr, RuntimeEngineOnlyForSqlAnywhereDataSources) {
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Asa", "RodzajBazyDanych", "SYBASEASEANY");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Asa", "OdbcDsn", "asa");
  Pisz(HKEY_LOCAL_MACHINE, "Software\\ODBC\\ODBC.INI\\asa", "Start", "c:\\x\\RTENG9.exe -c 8m");
  EXPECT_TRUE(THLVBazaDanych::CzyPolaczenieRuntime("Asa"));
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // The user root's data source takes precedence over the machine's; without Start it names no
  // runtime engine.
  R.OpenKey("Software\\ODBC\\ODBC.INI\\asa", true);  // a user source without Start hides it
  EXPECT_FALSE(THLVBazaDanych::CzyPolaczenieRuntime("Asa"));
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Pg", "RodzajBazyDanych", "POSTGRESQL_8_0");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Pg", "OdbcDsn", "asa");
  // Only an SQL Anywhere kind counts, even with the same data source; a missing definition raises.
  EXPECT_FALSE(THLVBazaDanych::CzyPolaczenieRuntime("Pg"));
  EXPECT_THROW(THLVBazaDanych::CzyPolaczenieRuntime("NieMa"), EMException);
}

TEST_F(Rejestr, FoldersOfTheInstallation) {
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeDoBinariow(), "");
  PiszLiczbe(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Binaria", 1);
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeDoBinariow(), "");
  // The path is trimmed and gets one trailing slash; one already there is not doubled.
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Binaria", " /opt/hlv ");
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeDoBinariow(), "/opt/hlv/");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Binaria", "/opt/hlv/");
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeDoBinariow(), "/opt/hlv/");
  // With no driver folder set, the program's own folder is used.
  EXPECT_EQ(THLVBazaDanych::OkreslSciezkeDoSterownikow(), ExtractFilePath(GetModuleFileName()));
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Sterowniki", "/opt/drv");
  EXPECT_EQ(THLVBazaDanych::OkreslSciezkeDoSterownikow(), "/opt/drv/");
}

TEST_F(Rejestr, WorkstationName) {
  EXPECT_EQ(THLVBazaDanych::OdczytajNazweStanowiska(), "0");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Kasy", "NumerStanowiska", " 12 ");
  EXPECT_EQ(THLVBazaDanych::OdczytajNazweStanowiska(), "12");
  // An empty Stanowisko under Instalacja takes precedence over the register number, giving "".
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Stanowisko", "");
  EXPECT_EQ(THLVBazaDanych::OdczytajNazweStanowiska(), "");
  struct {
    const char* Przed;
    const char* Po;
  } Filtry[] = {{"Łódź-1", "Łódź1"}, {"Kasa 2 (zaplecze)", "Kasa2zaplecze"}, {"Bär_1", "Br_1"}};
  for (const auto& F : Filtry) {
    std::string S = F.Przed;
    THLVBazaDanych::FiltrujNazweStanowiska(S);
    EXPECT_EQ(S, F.Po);
  }
  // Comparison ignores letter case and surrounding spaces, but "_" against " " still differs.
  EXPECT_NE(THLVBazaDanych::PorownajNazwyStanowisk("KASA_1", "kasa 1!"), 0);
  EXPECT_EQ(THLVBazaDanych::PorownajNazwyStanowisk("Kasa1", " kasa1 "), 0);

  THLVBazaDanych B(21, "1");
  // The new name is filtered before it is stored, and the check against it ignores case.
  B.ZmienNazweStanowiska("Kasa 2 (zaplecze)");
  EXPECT_EQ(B.GetNazwaStanowiska(), "Kasa2zaplecze");
  EXPECT_TRUE(B.CzyNazwaStanowiskaJest("kasa2ZAPLECZE"));
  EXPECT_FALSE(Jest(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Test"));  // the write test leaves nothing
}

TEST_F(Rejestr, MachineRootThatCannotBeWrittenAbortsTheWrite) {
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Stanowisko", "Stare");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Test", "z poprzedniego razu");
  EXPECT_TRUE(TestZapisuLocalMachine());
  // The write check removes its own Test value, including one left from an earlier run.
  EXPECT_FALSE(Jest(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Test"));
  // A machine root whose file cannot be written at all.
  setenv("HLV_REGISTRY_MACHINE", "/dev/null/machine", 1);
  EXPECT_FALSE(TestZapisuLocalMachine());
  // The notice shows once per refused write, then the write ends silently.
  std::vector<std::string> Pokazano;
  hlvtest::AnswerModalForm(&Pokazano);
  THLVBazaDanych B(21, "1");
  // The refused write shows one notice and ends with a silent EAbort.
  EXPECT_THROW(B.ZmienNazweStanowiska("Nowe"), EAbort);
  EXPECT_EQ(B.GetNazwaStanowiska(), "0");  // refreshed from what the registry now gives
  ASSERT_EQ(Pokazano.size(), 1u);
  EXPECT_EQ(Pokazano[0], "Brak uprawnień w systemie do zapisu konfiguracji");
  hlvtest::AnswerModalForm(&Pokazano);
  TMConfig G(nullptr);
  // A second refused write shows its own notice, so the count reaches 2.
  EXPECT_THROW(THLVBazaDanych::ZapiszParametryPolaczenia(&G, "X"), EAbort);
  EXPECT_EQ(Pokazano.size(), 2u);
}

TEST_F(Rejestr, FoldersOfAConnection) {
  // With no definition key the device folder has a default, while the photo folder is empty.
  EXPECT_EQ(THLVBazaDanych::OdczytajKatalogUrzadzen("Sklep"), "c:\\HlvWin\\Kasy");
  EXPECT_EQ(THLVBazaDanych::OdczytajKatalogZdjec("Sklep"), "");
  THLVBazaDanych::ZapiszKatalogUrzadzen("Sklep", "/x");  // no definition key: nothing written
  THLVBazaDanych::ZapiszKatalogZdjec("Sklep", "/y");
  EXPECT_FALSE(Jest(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "KartotekaKas"));
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "OdbcDsn", "d");
  // Once the key exists, written folders are trimmed and trailing backslashes are dropped.
  THLVBazaDanych::ZapiszKatalogUrzadzen(" Sklep ", " /var/kasy ");
  EXPECT_EQ(THLVBazaDanych::OdczytajKatalogUrzadzen("Sklep"), "/var/kasy");
  THLVBazaDanych::ZapiszKatalogZdjec("Sklep", " C:\\Foto\\\\ ");
  EXPECT_EQ(THLVBazaDanych::OdczytajKatalogZdjec("Sklep"), "C:\\Foto");
  // Reading trims a trailing space and backslash too.
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "Zdjecia", "/foto/ \\");
  EXPECT_EQ(THLVBazaDanych::OdczytajKatalogZdjec("Sklep"), "/foto");
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Bazy\\Sklep", "KartotekaKas", "");
  // An empty stored string gives "" rather than the default, and a blank connection name gives "".
  EXPECT_EQ(THLVBazaDanych::OdczytajKatalogUrzadzen("Sklep"), "");
  EXPECT_EQ(THLVBazaDanych::OdczytajKatalogZdjec(" "), "");
}
