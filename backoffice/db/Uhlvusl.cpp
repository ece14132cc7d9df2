// The database object's share that keeps the settings of the programs and
// services beside the back office (cash server, agent, day-closing service,
// the outside system's exchange service) and the paths of the pictures the
// programs show. Everything lives in the registry, nothing in the database.
#include <algorithm>

#include "backoffice/db/Fhlvdbtp.h"
#include "backoffice/db/Fhlvdbuc.h"
#include "backoffice/db/Fhlvdbuz.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"

const char* const HLVPlikKolvane = "Kolvane.exe";
const char* const HLVPlikAgenta = "HlvAgent.exe";

namespace {

const std::string KluczRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

bool CzytajLiczbe(TRegistry& R, const std::string& Nazwa, int& Wartosc) {
  return R.GetDataType(Nazwa) == rdInteger && R.TryReadInteger(Nazwa, Wartosc);
}

int WZakresie(int Wartosc, int Od, int Do) { return std::clamp(Wartosc, Od, Do); }

void UsunWartosc(TRegistry& R, const std::string& Nazwa) {
  if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
}

void ZapiszTekst(TRegistry& R, const std::string& Nazwa, const std::string& Tekst) {
  UsunWartosc(R, Nazwa);
  R.WriteString(Nazwa, Tekst);
}

void ZapiszLiczbe(TRegistry& R, const std::string& Nazwa, int Wartosc) {
  UsunWartosc(R, Nazwa);
  R.WriteInteger(Nazwa, Wartosc);
}

TRegistry* Otworz(TRegistry& R, HKEY Korzen, const std::string& Klucz, bool Zapis) {
  R.SetRootKey(Korzen);
  const bool Ok = Zapis ? R.OpenKey(Klucz, true) : R.OpenKeyReadOnly(Klucz);
  if (!Ok && Zapis) throw ERegistryException("Nie można utworzyć klucza " + Klucz);
  return Ok ? &R : nullptr;
}

// What the cash server and the agent share: their subkey, the name of their
// autostart entry, their executable and the error when it is missing.
struct TProgram {
  const char* Podklucz;
  const char* Autostart;
  const char* Plik;
  int BladPliku;
  const char* DrugaLiczba;  // the second number besides "Ponawianie"
};

const TProgram Kolvane{"Kolvane", "Kolvane", HLVPlikKolvane, 1022, "Kolejkowanie"};
const TProgram Agent{"Agent", "Agent Halvora", HLVPlikAgenta, 1030, "Przerwa"};

// Reads the connection, the autostart and the retry; the second number is
// left to the caller. True when a connection is set.
bool OdczytajProgram(const TProgram& P, std::string& ABaza, bool& AAutoStart, int& APonawianie,
                     int& ADruga) {
  TRegistry R(KEY_READ);
  if (Otworz(R, HKEY_LOCAL_MACHINE, HLVKluczRejestru + "\\" + P.Podklucz, false)) {
    std::string S;
    if (R.TryReadString("Baza", S)) ABaza = Trim(S);
    int V;
    if (CzytajLiczbe(R, "Ponawianie", V)) APonawianie = WZakresie(V, 0, 999);
    if (CzytajLiczbe(R, P.DrugaLiczba, V)) ADruga = V;
  }
  if (!ABaza.empty()) {
    TRegistry Run(KEY_READ);
    AAutoStart = Otworz(Run, HKEY_LOCAL_MACHINE, KluczRun, false) && Run.GetDataType(P.Autostart) == rdString;
  }
  return !ABaza.empty();
}

void ZapiszProgram(const TProgram& P, const std::string& ABaza, bool AAutoStart, int APonawianie, int ADruga) {
  const std::string Binaria = THLVBazaDanych::WczytajSciezkeDoBinariow();
  const std::string Baza = Trim(ABaza);
  std::string Polecenie;
  if (AAutoStart && !Baza.empty() && !Binaria.empty()) {
    Polecenie = Binaria + P.Plik;
    if (!FileExists(Polecenie)) throw EHLVDBError(P.BladPliku);
  }
  THLVBazaDanych::TestPrzedZapisemLocalMachine(true);
  std::string Obecne;
  {
    TRegistry Run(KEY_READ);
    if (Otworz(Run, HKEY_LOCAL_MACHINE, KluczRun, false) && Run.TryReadString(P.Autostart, Obecne))
      Obecne = Trim(Obecne);
  }
  bool Zmiana = AnsiCompareText(Polecenie, Obecne) != 0;
  if (Zmiana && !CzyUzytkownikJestAdministratorem()) {
    if (Polecenie.empty() || Obecne.empty()) {
      PokazBrakUprawnienDoRejestru(true);
      Abort();
    }
    Zmiana = false;
  }
  {
    TRegistry R;
    Otworz(R, HKEY_LOCAL_MACHINE, HLVKluczRejestru + "\\" + P.Podklucz, true);
    UsunWartosc(R, "Baza");
    if (!Baza.empty()) R.WriteString("Baza", Baza);
    ZapiszLiczbe(R, "Ponawianie", APonawianie);
    ZapiszLiczbe(R, P.DrugaLiczba, ADruga);
  }
  if (!Zmiana) return;
  TRegistry Run;
  Run.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!Run.OpenKey(KluczRun, false)) return;
  UsunWartosc(Run, P.Autostart);
  if (!Polecenie.empty()) Run.WriteString(P.Autostart, Polecenie);
}

std::string OdczytajUzytkownika(const TProgram& P, const std::string& ABaza) {
  TRegistry R(KEY_READ);
  std::string S;
  if (Otworz(R, HKEY_LOCAL_MACHINE, HLVKluczRejestru + "\\" + P.Podklucz + "\\Uzytkownik", false))
    R.TryReadString(Trim(ABaza), S);
  return Trim(S);
}

void ZapiszUzytkownika(const TProgram& P, const std::string& ABaza, const std::string& AUzytkownik) {
  const std::string Baza = Trim(ABaza);
  if (Baza.empty()) return;
  THLVBazaDanych::TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  Otworz(R, HKEY_LOCAL_MACHINE, HLVKluczRejestru + "\\" + P.Podklucz + "\\Uzytkownik", true);
  ZapiszTekst(R, Baza, Trim(AUzytkownik));
}

}  // namespace

// ============================================================ cash server, agent

bool THLVBazaDanych::OdczytajUstawieniaKolv(std::string& ABaza, bool& AAutoStart, int& APonawianie,
                                            bool& AKolejkowanie) {
  ABaza.clear();
  AAutoStart = false;
  APonawianie = 60;
  int Kolejkowanie = 1;
  const bool Wynik = OdczytajProgram(Kolvane, ABaza, AAutoStart, APonawianie, Kolejkowanie);
  AKolejkowanie = Kolejkowanie != 0;
  return Wynik;
}

void THLVBazaDanych::ZapiszUstawieniaKolv(const std::string& ABaza, bool AAutoStart, int APonawianie,
                                          bool AKolejkowanie) {
  ZapiszProgram(Kolvane, ABaza, AAutoStart, APonawianie, AKolejkowanie ? 1 : 0);
}

std::string THLVBazaDanych::OdczytajUzytkownikaKolv(const std::string& ABaza) {
  return OdczytajUzytkownika(Kolvane, ABaza);
}

void THLVBazaDanych::ZapiszUzytkownikaKolv(const std::string& ABaza, const std::string& AUzytkownik) {
  ZapiszUzytkownika(Kolvane, ABaza, AUzytkownik);
}

bool THLVBazaDanych::OdczytajUstawieniaAgenta(std::string& ABaza, bool& AAutoStart, int& APonawianie,
                                              int& APrzerwa) {
  ABaza.clear();
  AAutoStart = false;
  APonawianie = 60;
  APrzerwa = 0;
  const bool Wynik = OdczytajProgram(Agent, ABaza, AAutoStart, APonawianie, APrzerwa);
  APrzerwa = WZakresie(APrzerwa, 0, 999);
  return Wynik;
}

void THLVBazaDanych::ZapiszUstawieniaAgenta(const std::string& ABaza, bool AAutoStart, int APonawianie,
                                            int APrzerwa) {
  ZapiszProgram(Agent, ABaza, AAutoStart, APonawianie, APrzerwa);
}

std::string THLVBazaDanych::OdczytajUzytkownikaAgenta(const std::string& ABaza) {
  return OdczytajUzytkownika(Agent, ABaza);
}

void THLVBazaDanych::ZapiszUzytkownikaAgenta(const std::string& ABaza, const std::string& AUzytkownik) {
  ZapiszUzytkownika(Agent, ABaza, AUzytkownik);
}

// ====================================================== day-closing service

namespace {
const std::string KluczUslugiZamk = HLVKluczRejestru + "\\UslugaZamk";
}

bool THLVBazaDanych::PoprawUstawieniaUslugiZamykaniaDnia(int& AStart, int& APoBledzie, int& APrzerwy) {
  bool Zmiana = false;
  for (int* V : {&AStart, &APoBledzie, &APrzerwy}) {
    const int N = WZakresie(*V, 1, 999);
    Zmiana = Zmiana || N != *V;
    *V = N;
  }
  return Zmiana;
}

bool THLVBazaDanych::DomyslneUstawieniaUslugiZamykaniaDnia(int& AStart, int& APoBledzie, int& APrzerwy) {
  AStart = 5;
  APoBledzie = 5;
  APrzerwy = 15;
  return PoprawUstawieniaUslugiZamykaniaDnia(AStart, APoBledzie, APrzerwy);
}

bool THLVBazaDanych::OdczytajUstawieniaUslugiZamykaniaDnia(std::string& APolaczenie, std::string& AUzytkownik,
                                                           int& AStart, int& APoBledzie, int& APrzerwy) {
  APolaczenie.clear();
  AUzytkownik.clear();
  DomyslneUstawieniaUslugiZamykaniaDnia(AStart, APoBledzie, APrzerwy);
  TRegistry R(KEY_READ);
  if (Otworz(R, HKEY_LOCAL_MACHINE, KluczUslugiZamk, false)) {
    std::string S;
    if (R.TryReadString("NazwaPolaczenia", S)) APolaczenie = Trim(S);
    if (R.TryReadString("Uzytkownik", S)) AUzytkownik = Trim(S);
    CzytajLiczbe(R, "SekundOdczekacStart", AStart);
    CzytajLiczbe(R, "SekundOdczekacPoBledzie", APoBledzie);
    CzytajLiczbe(R, "MinutPrzerwy", APrzerwy);
  }
  PoprawUstawieniaUslugiZamykaniaDnia(AStart, APoBledzie, APrzerwy);
  return !APolaczenie.empty() && !AUzytkownik.empty();
}

void THLVBazaDanych::ZapiszUstawieniaUslugiZamykaniaDnia(const std::string& APolaczenie,
                                                         const std::string& AUzytkownik, int AStart,
                                                         int APoBledzie, int APrzerwy) {
  PoprawUstawieniaUslugiZamykaniaDnia(AStart, APoBledzie, APrzerwy);
  TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  Otworz(R, HKEY_LOCAL_MACHINE, KluczUslugiZamk, true);
  ZapiszTekst(R, "NazwaPolaczenia", Trim(APolaczenie));
  ZapiszTekst(R, "Uzytkownik", Trim(AUzytkownik));
  ZapiszLiczbe(R, "SekundOdczekacStart", AStart);
  ZapiszLiczbe(R, "SekundOdczekacPoBledzie", APoBledzie);
  ZapiszLiczbe(R, "MinutPrzerwy", APrzerwy);
}

bool THLVBazaDanych::KonfigurujUstawieniaUslugiZamykaniaDnia() {
  return PokazUstawieniaUslugiZamykaniaDnia(this);
}

// ======================================== the outside system's exchange service

namespace {
const std::string KluczZELT = HLVKluczRejestru + "\\ServiceZELT";
// The texts in the order of the operations' arguments.
const char* const TekstyZELT[] = {"Baza", "Uzytkownik", "BazaZELT", "UzytkownikZELT", "HasloZELT", "TypyPlatnosci"};
// The values written every time ("CzasEkspZam" a text among them).
const char* const LiczbyZELT[] = {"IleMinutOczekiwaniaPrzedStartem", "CoIleSekundWymianaDanych", "PoziomLogowania",
                                  "CzasEkspZam"};
}

bool THLVBazaDanych::OdczytajImportWszystkiegoUslugiZELT() {
  TRegistry R(KEY_READ);
  int V = 0;
  return Otworz(R, HKEY_LOCAL_MACHINE, KluczZELT, false) && CzytajLiczbe(R, "ImportWszystkiego", V) && V == 1;
}

void THLVBazaDanych::ZapiszImportWszystkiegoUslugiZELT(bool AImport) {
  TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  Otworz(R, HKEY_LOCAL_MACHINE, KluczZELT, true);
  ZapiszLiczbe(R, "ImportWszystkiego", AImport ? 1 : 0);
}

bool THLVBazaDanych::OdczytajUstawieniaUslugiZELT(std::string& ABaza, std::string& AUzytkownik,
                                                  int& AMinutPrzedStartem, int& ASekundWymiany,
                                                  int& APoziomLogowania, std::string& ABazaZELT,
                                                  std::string& AUzytkownikZELT, std::string& AHasloZELT,
                                                  std::string& ATypyPlatnosci, TDateTime& ACzasEksportu) {
  ABaza.clear();
  AMinutPrzedStartem = 10;
  ASekundWymiany = 600;
  APoziomLogowania = -1;
  ATypyPlatnosci.clear();
  ACzasEksportu = TDateTime(0.0);
  TRegistry R(KEY_READ);
  if (Otworz(R, HKEY_LOCAL_MACHINE, KluczZELT, false)) {
    std::string* Cele[] = {&ABaza, &AUzytkownik, &ABazaZELT, &AUzytkownikZELT, &AHasloZELT, &ATypyPlatnosci};
    for (int I = 0; I < 6; ++I) {
      std::string S;
      if (R.TryReadString(TekstyZELT[I], S)) *Cele[I] = Trim(S);
    }
    int V;
    if (CzytajLiczbe(R, "IleMinutOczekiwaniaPrzedStartem", V)) AMinutPrzedStartem = WZakresie(V, 0, 2000);
    if (CzytajLiczbe(R, "CoIleSekundWymianaDanych", V)) ASekundWymiany = WZakresie(V, 0, 99999);
    CzytajLiczbe(R, "PoziomLogowania", APoziomLogowania);
    std::string Czas;
    if (R.TryReadString("CzasEkspZam", Czas)) {
      try {
        TdtTools T;
        T.FromString(Trim(Czas), fmtTimeHMS);
        ACzasEksportu = T.Time();
      } catch (const std::exception&) {
        ACzasEksportu = TDateTime(0.0);
      }
    }
  }
  return !ABaza.empty();
}

void THLVBazaDanych::ZapiszUstawieniaUslugiZELT(const std::string& ABaza, const std::string& AUzytkownik,
                                                int AMinutPrzedStartem, int ASekundWymiany, int APoziomLogowania,
                                                const std::string& ABazaZELT, const std::string& AUzytkownikZELT,
                                                const std::string& AHasloZELT, const std::string& ATypyPlatnosci,
                                                TDateTime ACzasEksportu) {
  TestPrzedZapisemLocalMachine(true);
  TRegistry R;
  Otworz(R, HKEY_LOCAL_MACHINE, KluczZELT, true);
  for (const char* N : TekstyZELT) UsunWartosc(R, N);
  for (const char* N : LiczbyZELT) UsunWartosc(R, N);
  // An empty text removes its setting.
  const std::string* Zrodla[] = {&ABaza, &AUzytkownik, &ABazaZELT, &AUzytkownikZELT, &AHasloZELT, &ATypyPlatnosci};
  for (int I = 0; I < 6; ++I)
    if (!Trim(*Zrodla[I]).empty()) R.WriteString(TekstyZELT[I], Trim(*Zrodla[I]));
  R.WriteInteger("IleMinutOczekiwaniaPrzedStartem", AMinutPrzedStartem);
  R.WriteInteger("CoIleSekundWymianaDanych", ASekundWymiany);
  R.WriteInteger("PoziomLogowania", APoziomLogowania);
  R.WriteString("CzasEkspZam", TdtTools(ACzasEksportu).ToString(fmtTimeHMS));
}

// =================================================================== pictures

namespace {

std::string DomyslnaSciezka(const char* Plik, bool ASymbolicznie) {
  return (ASymbolicznie ? std::string("<BINARIA>\\") : THLVBazaDanych::WczytajSciezkeDoBinariow()) + Plik;
}

// The stored picture, or the real default path when none names a file.
std::string SciezkaBitmapy(bool& ADomyslna, const std::string& Klucz, const std::string& Wartosc,
                           const char* Plik) {
  std::string S;
  if (!Klucz.empty()) {
    TRegistry R(KEY_READ);
    if (Otworz(R, HKEY_CURRENT_USER, Klucz, false) && R.TryReadString(Wartosc, S)) S = Trim(S);
  }
  ADomyslna = S.empty() || !FileExists(S);
  return ADomyslna ? DomyslnaSciezka(Plik, false) : S;
}

void ZapiszSciezke(bool ADomyslna, const std::string& ASciezka, const std::string& Klucz, const std::string& Wartosc) {
  TRegistry R;
  Otworz(R, HKEY_CURRENT_USER, Klucz, true);
  UsunWartosc(R, Wartosc);
  if (!ADomyslna) R.WriteString(Wartosc, Trim(ASciezka));
}

}  // namespace

std::string THLVBazaDanych::WczytajDomyslnaSciezkeBitmapyPulpitu(int, bool ASymbolicznie) {
  return DomyslnaSciezka("Tapeta.bmp", ASymbolicznie);
}

std::string THLVBazaDanych::WczytajDomyslnaSciezkeBitmapyStartowej(int, bool ASymbolicznie) {
  return DomyslnaSciezka("Start.bmp", ASymbolicznie);
}

std::string THLVBazaDanych::WczytajSciezkeBitmapyPulpitu(bool& ADomyslna, int ATypAplikacji,
                                                         const std::string& APolaczenie) {
  const std::string Polaczenie = Trim(APolaczenie);
  return SciezkaBitmapy(ADomyslna, Polaczenie.empty() ? std::string() : HLVKluczRejestru + "\\Bazy\\" + Polaczenie,
                        "BmpPath" + std::to_string(ATypAplikacji), "Tapeta.bmp");
}

std::string THLVBazaDanych::WczytajSciezkeBitmapyStartowej(bool& ADomyslna, int ATypAplikacji) {
  return SciezkaBitmapy(ADomyslna, HLVKluczRejestru + "\\Bazy", "StartBmpPath" + std::to_string(ATypAplikacji), "Start.bmp");
}

void THLVBazaDanych::ZapiszSciezkeBitmapyPulpitu(bool ADomyslna, const std::string& ASciezka, int ATypAplikacji,
                                                 const std::string& APolaczenie) {
  const std::string Polaczenie = Trim(APolaczenie);
  if (Polaczenie.empty()) return;
  ZapiszSciezke(ADomyslna, ASciezka, HLVKluczRejestru + "\\Bazy\\" + Polaczenie, "BmpPath" + std::to_string(ATypAplikacji));
}

void THLVBazaDanych::ZapiszSciezkeBitmapyStartowej(bool ADomyslna, const std::string& ASciezka, int ATypAplikacji) {
  ZapiszSciezke(ADomyslna, ASciezka, HLVKluczRejestru + "\\Bazy", "StartBmpPath" + std::to_string(ATypAplikacji));
}

bool THLVBazaDanych::KonfigurujSciezkeBitmapyPulpitu() {
  return PokazKonfiguracjeTapety(TypAplikacji, NazwaPolaczenia);
}
