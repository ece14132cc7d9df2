#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/support/TestEnv.h"

namespace {

const std::string K = "SOFTWARE\\DRAVIK\\HLVWin";
const std::string KluczRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Registry roots of the test's own, a programs folder and the machine's
// autostart key (which the writers expect to exist).
struct Ustawienia : ::testing::Test {
  hlvtest::TempDir Dir;
  std::string Binaria = Dir.Path() + "/bin/";
  Ustawienia() {
    setenv("HLV_REGISTRY_USER", (Dir.Path() + "/user").c_str(), 1);
    setenv("HLV_REGISTRY_MACHINE", (Dir.Path() + "/machine").c_str(), 1);
    ForceDirectories(Binaria);
    Pisz(HKEY_LOCAL_MACHINE, K + "\\Instalacja", "Binaria", Binaria);
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey(KluczRun, true);
  }
  static void Pisz(HKEY Korzen, const std::string& Klucz, const std::string& Nazwa, const std::string& Wartosc) {
    TRegistry R;
    R.SetRootKey(Korzen);
    R.OpenKey(Klucz, true);
    R.WriteString(Nazwa, Wartosc);
  }
  static void PiszLiczbe(const std::string& Klucz, const std::string& Nazwa, int Wartosc) {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    R.OpenKey(Klucz, true);
    R.WriteInteger(Nazwa, Wartosc);
  }
  // The text of a value ("-" when absent), an integer as its decimal.
  static std::string Czytaj(HKEY Korzen, const std::string& Klucz, const std::string& Nazwa) {
    TRegistry R;
    R.SetRootKey(Korzen);
    if (!R.OpenKeyReadOnly(Klucz) || !R.ValueExists(Nazwa)) return "-";
    return R.GetDataType(Nazwa) == rdInteger ? std::to_string(R.ReadInteger(Nazwa)) : R.ReadString(Nazwa);
  }
  void Plik(const std::string& Nazwa) { std::ofstream(Binaria + Nazwa) << "x"; }
};

TEST_F(Ustawienia, CashServerReadsDefaultsAndHoldsNumbersWithinRange) {
  std::string Baza = "x";
  bool Auto = true, Kolejka = false;
  int Ponawianie = 0;
  EXPECT_FALSE(THLVBazaDanych::OdczytajUstawieniaKolv(Baza, Auto, Ponawianie, Kolejka));
  EXPECT_EQ(Baza, "");
  EXPECT_FALSE(Auto);
  EXPECT_EQ(Ponawianie, 60);
  EXPECT_TRUE(Kolejka);
  // Autostart is the presence of the entry, whatever it says, once a
  // connection is set.
  Pisz(HKEY_LOCAL_MACHINE, KluczRun, "Kolvane", "cokolwiek");
  EXPECT_FALSE(THLVBazaDanych::OdczytajUstawieniaKolv(Baza, Auto, Ponawianie, Kolejka));
  EXPECT_FALSE(Auto);
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Kolvane", "Baza", " Sklep ");
  PiszLiczbe(K + "\\Kolvane", "Kolejkowanie", 0);
  struct {
    int Zapisane, Odczytane;
  } Przypadki[] = {{5000, 999}, {1000, 999}, {999, 999}, {-3, 0}, {-1, 0}, {0, 0}, {1, 1}};
  for (const auto& P : Przypadki) {
    PiszLiczbe(K + "\\Kolvane", "Ponawianie", P.Zapisane);
    EXPECT_TRUE(THLVBazaDanych::OdczytajUstawieniaKolv(Baza, Auto, Ponawianie, Kolejka));
    EXPECT_EQ(Ponawianie, P.Odczytane) << P.Zapisane;
  }
  EXPECT_EQ(Baza, "Sklep");
  EXPECT_TRUE(Auto);
  EXPECT_FALSE(Kolejka);
  PiszLiczbe(K + "\\Agent", "Przerwa", 1000);
  Pisz(HKEY_LOCAL_MACHINE, K + "\\Agent", "Baza", "Sklep");
  int Przerwa = -1;
  EXPECT_TRUE(THLVBazaDanych::OdczytajUstawieniaAgenta(Baza, Auto, Ponawianie, Przerwa));
  EXPECT_EQ(Ponawianie, 60);
  EXPECT_EQ(Przerwa, 999);
  EXPECT_FALSE(Auto);
}

TEST_F(Ustawienia, SavingWritesNumbersAsGivenAndTheAutostartEntryOnlyWithTheProgram) {
  // Autostart needs the executable in the programs folder; nothing is written without it.
  try {
    THLVBazaDanych::ZapiszUstawieniaKolv("Sklep", true, 30, true);
    ADD_FAILURE() << "no error";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1022);
  }
  try {
    THLVBazaDanych::ZapiszUstawieniaAgenta("Sklep", true, 30, 5);
    ADD_FAILURE() << "no error";
  } catch (const EHLVDBError& E) {
    EXPECT_EQ(E.Code, 1030);
  }
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Kolvane", "Baza"), "-");
  Plik(HLVPlikKolvane);
  Plik(HLVPlikAgenta);
  THLVBazaDanych::ZapiszUstawieniaKolv(" Sklep ", true, 5000, false);
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Kolvane", "Baza"), "Sklep");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Kolvane", "Ponawianie"), "5000");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Kolvane", "Kolejkowanie"), "0");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, KluczRun, "Kolvane"), Binaria + "Kolvane.exe");
  THLVBazaDanych::ZapiszUstawieniaAgenta("Sklep", true, -4, 1200);
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Agent", "Przerwa"), "1200");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, KluczRun, "Agent Halvora"), Binaria + "HlvAgent.exe");
  // Autostart asked for without a connection counts as off: the entry goes,
  // and so does the connection.
  THLVBazaDanych::ZapiszUstawieniaKolv("  ", true, 60, true);
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, KluczRun, "Kolvane"), "-");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Kolvane", "Baza"), "-");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, KluczRun, "Agent Halvora"), Binaria + "HlvAgent.exe");
}

TEST_F(Ustawienia, UsersPerConnectionAreKeptByTrimmedName) {
  THLVBazaDanych::ZapiszUzytkownikaKolv("  ", "jan");  // no connection: nothing
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Kolvane\\Uzytkownik", ""), "-");
  THLVBazaDanych::ZapiszUzytkownikaKolv(" Sklep ", " jan ");
  THLVBazaDanych::ZapiszUzytkownikaAgenta("Sklep", "");
  EXPECT_EQ(THLVBazaDanych::OdczytajUzytkownikaKolv("Sklep "), "jan");
  EXPECT_EQ(THLVBazaDanych::OdczytajUzytkownikaAgenta("Sklep"), "");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\Agent\\Uzytkownik", "Sklep"), "");
  EXPECT_EQ(THLVBazaDanych::OdczytajUzytkownikaKolv("Inny"), "");
}

TEST_F(Ustawienia, DayClosingServiceKeepsItsTimingsWithinOneTo999) {
  std::string Polaczenie = "x", Uzytkownik = "y";
  int A = 0, B = 0, C = 0;
  EXPECT_FALSE(THLVBazaDanych::OdczytajUstawieniaUslugiZamykaniaDnia(Polaczenie, Uzytkownik, A, B, C));
  EXPECT_EQ(Polaczenie + "|" + Uzytkownik, "|");
  EXPECT_EQ(std::vector<int>({A, B, C}), std::vector<int>({5, 5, 15}));
  struct {
    int Wejscie[3];
    int Wynik[3];
    bool Zmiana;
  } Przypadki[] = {{{0, 1, 999}, {1, 1, 999}, true},
                   {{1, 2, 1000}, {1, 2, 999}, true},
                   {{-5, 998, 15}, {1, 998, 15}, true},
                   {{1, 999, 5}, {1, 999, 5}, false}};
  for (const auto& P : Przypadki) {
    int X = P.Wejscie[0], Y = P.Wejscie[1], Z = P.Wejscie[2];
    EXPECT_EQ(THLVBazaDanych::PoprawUstawieniaUslugiZamykaniaDnia(X, Y, Z), P.Zmiana);
    EXPECT_EQ(std::vector<int>({X, Y, Z}), std::vector<int>(P.Wynik, P.Wynik + 3));
  }
  THLVBazaDanych::ZapiszUstawieniaUslugiZamykaniaDnia(" Sklep ", "", 0, 5000, 7);
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\UslugaZamk", "NazwaPolaczenia"), "Sklep");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\UslugaZamk", "Uzytkownik"), "");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\UslugaZamk", "SekundOdczekacStart"), "1");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\UslugaZamk", "SekundOdczekacPoBledzie"), "999");
  EXPECT_FALSE(THLVBazaDanych::OdczytajUstawieniaUslugiZamykaniaDnia(Polaczenie, Uzytkownik, A, B, C));
  PiszLiczbe(K + "\\UslugaZamk", "MinutPrzerwy", 0);
  Pisz(HKEY_LOCAL_MACHINE, K + "\\UslugaZamk", "Uzytkownik", " jan ");
  EXPECT_TRUE(THLVBazaDanych::OdczytajUstawieniaUslugiZamykaniaDnia(Polaczenie, Uzytkownik, A, B, C));
  EXPECT_EQ(Uzytkownik, "jan");
  EXPECT_EQ(std::vector<int>({A, B, C}), std::vector<int>({1, 999, 1}));
}

TEST_F(Ustawienia, MachineRootThatCannotBeWrittenEndsEverySaveWithTheNotice) {
  setenv("HLV_REGISTRY_MACHINE", "/dev/null/machine", 1);
  std::vector<std::string> Pokazano;
  for (int I = 0; I < 3; ++I) hlvtest::AnswerModalForm(&Pokazano);
  EXPECT_THROW(THLVBazaDanych::ZapiszUstawieniaKolv("Sklep", false, 60, true), EAbort);
  EXPECT_THROW(THLVBazaDanych::ZapiszUzytkownikaAgenta("Sklep", "jan"), EAbort);
  EXPECT_THROW(THLVBazaDanych::ZapiszUstawieniaUslugiZamykaniaDnia("Sklep", "jan", 5, 5, 15), EAbort);
  EXPECT_EQ(Pokazano, std::vector<std::string>(3, "Brak uprawnień w systemie do zapisu konfiguracji"));
}

TEST_F(Ustawienia, ExchangeServiceKeepsTheCallersTextsWhereNoneIsStored) {
  std::string Baza, Uz = "u", BazaZ = "bz", UzZ = "uz", HasloZ = "stare", Typy = "t";
  int Czekaj = 0, Co = 0, Poziom = 0;
  TDateTime Czas(0.5);
  EXPECT_FALSE(THLVBazaDanych::OdczytajUstawieniaUslugiZELT(Baza, Uz, Czekaj, Co, Poziom, BazaZ, UzZ, HasloZ, Typy,
                                                            Czas));
  EXPECT_EQ(std::vector<int>({Czekaj, Co, Poziom}), std::vector<int>({10, 600, -1}));
  EXPECT_EQ(Uz + BazaZ + UzZ + HasloZ + "|" + Typy, "ubzuzstare|");
  EXPECT_EQ(static_cast<double>(Czas), 0.0);
  THLVBazaDanych::ZapiszUstawieniaUslugiZELT("Sklep", "jan", 3000, 100000, 2, "Z", "zu", "  ", "G;P",
                                             TDateTime(0.75));
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\ServiceZELT", "HasloZELT"), "-");
  EXPECT_EQ(Czytaj(HKEY_LOCAL_MACHINE, K + "\\ServiceZELT", "CzasEkspZam"), "18:00:00");
  EXPECT_TRUE(THLVBazaDanych::OdczytajUstawieniaUslugiZELT(Baza, Uz, Czekaj, Co, Poziom, BazaZ, UzZ, HasloZ, Typy,
                                                           Czas));
  EXPECT_EQ(HasloZ, "stare");
  EXPECT_EQ(std::vector<int>({Czekaj, Co, Poziom}), std::vector<int>({2000, 99999, 2}));
  EXPECT_NEAR(static_cast<double>(Czas), 0.75, 1e-9);
  Pisz(HKEY_LOCAL_MACHINE, K + "\\ServiceZELT", "CzasEkspZam", "25:99");
  THLVBazaDanych::OdczytajUstawieniaUslugiZELT(Baza, Uz, Czekaj, Co, Poziom, BazaZ, UzZ, HasloZ, Typy, Czas);
  EXPECT_EQ(static_cast<double>(Czas), 0.0);
  EXPECT_FALSE(THLVBazaDanych::OdczytajImportWszystkiegoUslugiZELT());
  THLVBazaDanych::ZapiszImportWszystkiegoUslugiZELT(true);
  EXPECT_TRUE(THLVBazaDanych::OdczytajImportWszystkiegoUslugiZELT());
  PiszLiczbe(K + "\\ServiceZELT", "ImportWszystkiego", 2);
  EXPECT_FALSE(THLVBazaDanych::OdczytajImportWszystkiegoUslugiZELT());
}

TEST_F(Ustawienia, PicturesFallBackToTheDefaultWhenTheirFileIsGone) {
  const std::string Bmp = Dir.Path() + "/moja.bmp";
  std::ofstream(Bmp) << "BM";
  EXPECT_EQ(THLVBazaDanych::WczytajDomyslnaSciezkeBitmapyPulpitu(3, true), "<BINARIA>\\Tapeta.bmp");
  EXPECT_EQ(THLVBazaDanych::WczytajDomyslnaSciezkeBitmapyStartowej(5, false), Binaria + "Start.bmp");
  bool Domyslna = false;
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(Domyslna, 3, "Sklep"), Binaria + "Tapeta.bmp");
  EXPECT_TRUE(Domyslna);
  THLVBazaDanych::ZapiszSciezkeBitmapyPulpitu(false, " " + Bmp + " ", 3, " Sklep ");
  THLVBazaDanych::ZapiszSciezkeBitmapyStartowej(false, Bmp, 3);
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(Domyslna, 3, "Sklep"), Bmp);
  EXPECT_FALSE(Domyslna);
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(Domyslna, 5, "Sklep"), Binaria + "Tapeta.bmp");
  EXPECT_TRUE(Domyslna);
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(Domyslna, 3, ""), Binaria + "Tapeta.bmp");
  EXPECT_EQ(Czytaj(HKEY_CURRENT_USER, K + "\\Bazy", "StartBmpPath3"), Bmp);
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyStartowej(Domyslna, 3), Bmp);
  DeleteFile(Bmp);
  EXPECT_EQ(THLVBazaDanych::WczytajSciezkeBitmapyStartowej(Domyslna, 3), Binaria + "Start.bmp");
  EXPECT_TRUE(Domyslna);
  THLVBazaDanych::ZapiszSciezkeBitmapyStartowej(true, Bmp, 3);
  EXPECT_EQ(Czytaj(HKEY_CURRENT_USER, K + "\\Bazy", "StartBmpPath3"), "-");
}

}  // namespace
