#include "exchange/Wymiana.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Defpol.h"
#include "exchange/Eksport.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int TypAplikacji = 21;
constexpr int ProbyLogowania = 3;
}  // namespace

WymianaDanych::WymianaDanych(TZdarzeniePoEksporcie poEksporcie)
    : FKonfig(std::make_unique<SkIntHLVKonfig>()), FPoEksporcie(std::move(poEksporcie)) {}

WymianaDanych::~WymianaDanych() {
  if (FBaza) {
    FWykazy.reset();
    try {
      FBaza->Odlacz();
    } catch (const std::exception&) {
      // The program ends; the server drops the session with the link.
    }
    FBaza.reset();
  }
  FKonfig.reset();
  FEksporter.reset();
  FDrzewoEksportu.reset();
  FDrzewoPotwierdzen.reset();
}

void WymianaDanych::UstawLog(TZdarzenieLogu log) {
  FLog = std::move(log);
  FLogowanie = true;
}

void WymianaDanych::Loguj(const std::string& tekst) {
  if (FLogowanie && FLog) FLog(tekst, 1);
}

bool WymianaDanych::Polacz(const std::string& wersja, const std::string& nazwa, const std::string& uzytkownik) {
  if (!FBaza) FBaza = std::make_unique<THLVBazaDanych>(TypAplikacji, wersja);
  try {
    if (!Trim(nazwa).empty())
      FBaza->PolaczBezOkna(nazwa, uzytkownik, true);
    else
      FBaza->Polacz(THLVBazaDanych::WczytajDomyslnePolaczenie(), ProbyLogowania, "", "", true);
  } catch (...) {
    Loguj("Połączono z bazą: " + FBaza->NazwaPolaczenia);
    throw;
  }
  Loguj("Połączono z bazą: " + FBaza->NazwaPolaczenia);
  if (!FBaza->GetPolaczenieAktywne()) return false;

  FWykazy = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, FBaza.get(), nullptr);
  FKonfig->CzasWczytaniaParametrow = Now();
  FWykazy->WczytajParametry();
  FDrzewoEksportu = std::make_unique<DefinicjePol>();
  FDrzewoPotwierdzen = std::make_unique<DefinicjePol>();
  FKonfig->Wczytaj(FWykazy.get());
  FKonfig->UtworzDefinicjeEksportu(FDrzewoEksportu.get());
  FKonfig->UtworzDefinicjePotwierdzen(FDrzewoPotwierdzen.get());
  FKonfig->NazwaPolacznia = FBaza->NazwaPolaczenia;
  FKonfig->Uzytkownik = FBaza->Identyfikator;
  Loguj("Wczytano konfigurację z bazy");
  return true;
}

bool WymianaDanych::PolaczPonownie() {
  if (FBaza->GetPolaczenieAktywne()) return true;
  // After a start through the login window these are the names chosen there.
  try {
    FBaza->PolaczBezOkna(FKonfig->NazwaPolacznia, FKonfig->Uzytkownik, true);
  } catch (...) {
    Loguj("Połączono z bazą: " + FKonfig->NazwaPolacznia);
    throw;
  }
  Loguj("Połączono z bazą: " + FKonfig->NazwaPolacznia);
  if (!FBaza->GetPolaczenieAktywne()) {
    Loguj("Nie udało się uzyskać połączenia z bazą: " + FKonfig->NazwaPolacznia);
    return false;
  }
  // The change stamp is the server's, so the server's time of the last load
  // is what it is compared with.
  if (CzyZmienionoParametry(FBaza.get(), FWykazy->CzasSerweraWczytaniaParametrow)) {
    FKonfig->CzasWczytaniaParametrow = Now();
    FWykazy->WczytajParametry();
  }
  return true;
}

void WymianaDanych::Rozlacz() {
  if (!FBaza) return;
  FBaza->Odlacz();
  Loguj("Rozłączono z bazą");
}

void WymianaDanych::ZapiszKonfiguracje() {
  FKonfig->Zapisz(FWykazy.get());
  Loguj("Zapisano konfigurację do bazy");
}

bool WymianaDanych::Inicjuj() {
  FEksporter.reset();
  FEksporter = std::make_unique<SklIntEksporter>(FWykazy.get(), FKonfig.get(), FDrzewoPotwierdzen.get(),
                                                 FDrzewoEksportu.get(), FLog);
  FEksporter->WczytajStan();
  FImporter = true;
  return true;
}

template <typename F>
bool WymianaDanych::Bieg(bool jest, F bieg) {
  if (!jest) return false;
  if (FKonfig->Rozlaczaj && !PolaczPonownie()) return false;
  try {
    bieg();
  } catch (...) {
    if (FKonfig->Rozlaczaj) Rozlacz();
    throw;
  }
  if (FKonfig->Rozlaczaj) Rozlacz();
  return true;
}

bool WymianaDanych::Eksportuj() {
  return Bieg(FEksporter != nullptr, [this] {
    if (WykonajEksport() && FKonfig->OdwiedzStrone && FPoEksporcie) FPoEksporcie();
  });
}

bool WymianaDanych::Importuj() {
  return Bieg(FImporter, [this] { WykonajImport(); });
}

bool WymianaDanych::WykonajEksport() { return FEksporter->WykonajEksport(); }

void WymianaDanych::WykonajImport() {}
