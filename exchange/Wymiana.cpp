#include "exchange/Wymiana.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Defpol.h"
#include "exchange/Eksport.h"
#include "exchange/Import.h"
#include "exchange/Xmlfimp.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int TypAplikacji = 21;
constexpr int ProbyLogowania = 3;
constexpr short NrSklepuParametr = 224;

// A connection refused for what other sessions hold for a while (a table a
// save keeps, a structure change of another copy, a lost race, the
// server's resources) comes up once they let go.
bool PrzeszkodaPrzemijajaca(const std::exception& e) {
  if (MaStanSql(e, {"55P03", "40", "53", "57P03"})) return true;
  const auto* em = dynamic_cast<const EMException*>(&e);
  for (int i = 0; em && i < em->GetTopicCount(); ++i)
    if (const auto* db = dynamic_cast<const EHLVDBError*>(em->GetTopics(i)); db && db->Code == 1053) return true;
  return false;
}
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
  FImporter.reset();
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
  if (!FBaza) {
    FBaza = std::make_unique<THLVBazaDanych>(TypAplikacji, wersja);
    // What the connect did to the database (brought it up, waited for a
    // table) belongs in this program's log.
    FBaza->UstawOdbiorceKomunikatow([this](const std::string& tekst) { Loguj(tekst); });
  }
  // A connection that did not come up is no "Połączono": the log names the
  // one that was tried.
  const std::string proba = Trim(nazwa).empty() ? THLVBazaDanych::WczytajDomyslnePolaczenie() : nazwa;
  auto blad = [&](const std::string& tekst) {
    FBladPolaczenia = tekst;
    Loguj(tekst);
  };
  FBladPolaczenia.clear();
  try {
    if (!Trim(nazwa).empty())
      FBaza->PolaczBezOkna(nazwa, uzytkownik, true);
    else
      FBaza->Polacz(proba, ProbyLogowania, "", "", true);
  } catch (const std::exception& e) {
    // Unattended, a start held up by what passes waits for the next cycle
    // (and once waiting, whatever holds it up): nobody is there to start it
    // again.
    if (!Trim(nazwa).empty() && (FCzekaNaPolaczenie || PrzeszkodaPrzemijajaca(e))) {
      const std::string powod = OpisWyjatku(&e);
      // Said once, not at every cycle, until the reason changes.
      if (powod != FPowodCzekaniaNaPolaczenie)
        Loguj("UWAGA: wymiana czeka na połączenie z bazą " + proba + ": " + powod + "; kolejna próba za " +
              IntToStr(FKonfig->CoIleEksport) + " min");
      FPowodCzekaniaNaPolaczenie = powod;
      FCzekaNaPolaczenie = true;
      return false;
    }
    // The program ends on this error before anybody sees a window: the log
    // is the only place that can say why.
    blad("UWAGA: nie udało się połączyć z bazą " + proba + ": " + OpisWyjatku(&e));
    throw;
  } catch (...) {
    blad("UWAGA: nie udało się połączyć z bazą " + proba);
    throw;
  }
  if (!FBaza->GetPolaczenieAktywne()) {
    // A log-in window cancelled is the user's (or the system's) choice, and
    // whoever cancelled it says so.
    if (FBaza->GetLogowaniePrzerwane()) return false;
    // No connection chosen in the login window, or a log-in given up.
    blad("UWAGA: brak aktywnego połączenia z bazą" + (Trim(proba).empty() ? std::string() : " " + proba) +
         " (logowanie nie doszło do skutku)");
    return false;
  }
  Loguj("Połączono z bazą: " + FBaza->GetNazwaPolaczenia());

  FWykazy = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, FBaza.get(), nullptr);
  FKonfig->CzasWczytaniaParametrow = Now();
  FWykazy->WczytajParametry();
  FDrzewoEksportu = std::make_unique<DefinicjePol>();
  FDrzewoPotwierdzen = std::make_unique<DefinicjePol>();
  FKonfig->Wczytaj(FWykazy.get());
  SprawdzNumerSklepu();
  FKonfig->UtworzDefinicjeEksportu(FDrzewoEksportu.get());
  FKonfig->UtworzDefinicjePotwierdzen(FDrzewoPotwierdzen.get());
  FKonfig->NazwaPolacznia = FBaza->GetNazwaPolaczenia();
  FKonfig->Uzytkownik = FBaza->GetIdentyfikator();
  Loguj("Wczytano konfigurację z bazy");
  FCzekaNaPolaczenie = false;
  FPowodCzekaniaNaPolaczenie.clear();
  return true;
}

void WymianaDanych::SprawdzNumerSklepu() {
  // The shop number counts only up to the registry's number of shops in the
  // network (none set: 0); above it the number reads lower and the shop's
  // files, named for the number set, are never found.
  int ile = 0;
  TMCfgParam* p = FWykazy->ParametrKonfiguracji(NrSklepuParametr, false);
  if (p == nullptr || FWykazy->CzyCentralaSieci(ile, false)) return;
  const int ustawiony = StrToIntDef(Trim(p->Value()), 0);
  if (ustawiony <= FWykazy->IleSklepowWSieci) return;
  Loguj("UWAGA: numer sklepu " + IntToStr(ustawiony) + " z parametrów firmy przekracza liczbę sklepów sieci " +
        "(IleSklepowWSieci w rejestrze: " + IntToStr(FWykazy->IleSklepowWSieci) +
        "); nazwy plików wymiany noszą numer " + IntToStr(FKonfig->NrSklepuFirmy));
}

bool WymianaDanych::LogowaniePrzerwane() const { return FBaza->GetLogowaniePrzerwane(); }

bool WymianaDanych::PolaczPonownie() {
  if (FBaza->GetPolaczenieAktywne()) return true;
  // After a start through the login window these are the names chosen there.
  try {
    FBaza->PolaczBezOkna(FKonfig->NazwaPolacznia, FKonfig->Uzytkownik, true);
  } catch (const std::exception& e) {
    Loguj("UWAGA: nie udało się połączyć z bazą " + FKonfig->NazwaPolacznia + ": " + OpisWyjatku(&e));
    throw;
  }
  if (!FBaza->GetPolaczenieAktywne()) {
    Loguj("Nie udało się uzyskać połączenia z bazą: " + FKonfig->NazwaPolacznia);
    return false;
  }
  Loguj("Połączono z bazą: " + FKonfig->NazwaPolacznia);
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
  // Nothing of the previous pair outlives a failed start: no run goes on
  // with an exporter whose state file could not be read.
  FEksporter.reset();
  FImporter.reset();
  auto eksporter = std::make_unique<SklIntEksporter>(FWykazy.get(), FKonfig.get(), FDrzewoPotwierdzen.get(),
                                                     FDrzewoEksportu.get(), FLog);
  eksporter->WczytajStan();
  FEksporter = std::move(eksporter);
  FImporter = std::make_unique<SklIntImporter>(FWykazy.get(), FKonfig.get(), FLog);
  if (GrupaPol* g = FDrzewoEksportu->ZnajdzGrupe(159)) FImporter->ZnacznikDostawy = g->GetZnacznik();
  if (GrupaPol* g = FDrzewoEksportu->ZnajdzGrupe(173)) FImporter->ZnacznikFaktury = g->GetZnacznik();
  return true;
}

bool WymianaDanych::SerwerPrzyjmujeZapisy() {
  const std::string powod = FBaza->SprawdzZapisNaSerwerze();
  if (!powod.empty()) {
    // Said once, not at every tick, until the server takes writes.
    if (powod != FPowodCzekania)
      Loguj("UWAGA: wymiana czeka na serwer główny bazy danych (eksport i import zapisują w bazie). " + powod);
    FPowodCzekania = powod;
    return false;
  }
  if (!FPowodCzekania.empty()) Loguj("Serwer bazy danych przyjmuje zapisy: wymiana wznowiona");
  FPowodCzekania.clear();
  // A connection made while the server took no write has no session and
  // was not brought up: it is made again.
  if (FBaza->GetSerwerZapasowy()) {
    Loguj("Połączenie nawiązane z serwerem zapasowym zostanie nawiązane ponownie");
    FBaza->Odlacz();
    return PolaczPonownie();
  }
  return true;
}

template <typename F>
bool WymianaDanych::Bieg(bool jest, F bieg) {
  if (!jest) return false;
  // Every run, whichever job it is, makes a link lost since the last one
  // again (as with Rozlaczaj): an unattended job comes back by itself,
  // whatever the other jobs' settings.
  if (!PolaczPonownie()) return false;
  {
    auto Sprzatanie = ScopeExit([&] { if (FKonfig->Rozlaczaj) Rozlacz(); });
    try {
      if (!SerwerPrzyjmujeZapisy()) return false;
      bieg();
    } catch (const std::exception& e) {
      // The link does not know its session is gone: it is let go, so that
      // the next run connects again instead of failing on it for good.
      if (CzyBladPolaczenia(e)) FBaza->Odlacz();
      throw;
    }
  }
  return true;
}

bool WymianaDanych::Eksportuj() {
  return Bieg(FEksporter != nullptr, [this] {
    if (WykonajEksport() && FKonfig->OdwiedzStrone && FPoEksporcie) FPoEksporcie();
  });
}

bool WymianaDanych::Importuj() { return Bieg(FImporter != nullptr, [this] { WykonajImport(); }); }

bool WymianaDanych::WykonajEksport() { return FEksporter->WykonajEksport(); }

void WymianaDanych::WykonajImport() { FImporter->WykonajImport(); }
