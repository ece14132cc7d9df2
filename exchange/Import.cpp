#include "exchange/Import.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvblok.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "exchange/Dftpbk.h"
#include "exchange/U7zip.h"
#include "exchange/Xmlfimp.h"
#include "library/core/Mfierror.h"
#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

std::string PrefiksPlikowImportu(const SkIntHLVKonfig& konfig) {
  return konfig.PrefiksImportu + TxTools(IntToStr(konfig.NrSklepuFirmy)).PadLeft('0', 4, 4) + "_";
}

namespace {

// Empty when the file cannot be read: no fingerprint of bytes.
std::string SkrotPliku(const std::string& sciezka) {
  try {
    return Fnv1aHex(ReadFileBytes(sciezka));
  } catch (const std::exception&) {
    return std::string();
  }
}

UstawieniaFtp UstawieniaZKonfiguracji(const SkIntHLVKonfig& konfig) {
  UstawieniaFtp ustawienia;
  ustawienia.Host = konfig.HostFTP;
  ustawienia.User = konfig.UserFTP;
  ustawienia.Password = konfig.HasloFTP;
  ustawienia.Port = konfig.PortFTP;
  ustawienia.Passive = konfig.TrybPasywnyFTP;
  ustawienia.RemoteFolder = konfig.FolderFTP;
  return ustawienia;
}

const std::string PrefiksPrzejetych = "hlv2www_";
// Of the shop's answer, in the import folder, and of a damaged file set
// aside on the server.
const std::string PrefiksOdpowiedzi = "err_";
const std::string PrefiksOdlozonych = PrefiksPrzejetych + PrefiksOdpowiedzi;
const char* const KluczSerwera = "ftp:";
const char* const KluczLokalny = "lok:";
// The name in a key of the kind given; empty for a key of another kind.
std::string NazwaZKlucza(const std::string& klucz, const char* rodzaj) {
  const size_t dlugosc = std::strlen(rodzaj);
  return klucz.compare(0, dlugosc, rodzaj) == 0 ? klucz.substr(dlugosc) : std::string();
}
// Whether the server's listing holds the name, as a server that folds case would.
bool NaSerwerze(const std::vector<std::string>& wszystkie, const std::string& nazwa) {
  return std::any_of(wszystkie.begin(), wszystkie.end(), [&](const std::string& n) { return AnsiSameText(n, nazwa); });
}
// An archive's unpacked files, in a folder named after it.
const std::string SufiksRozpakowanych = ".rozpakowane";

// The text an answer of a damaged file of the server is logged with, up to
// the path it went to.
std::string TekstOdlozonego(const std::string& nazwaSklepu, const std::string& odlozona) {
  return "Plik " + nazwaSklepu + " pobrany z serwera ftp nie zmienia się i nie daje się odczytać (zostaje na serwerze "
         "jako " + odlozona + "): plik zaznaczony jako błędny: ";
}

// A server's stamp tells the second of the last change on the server's own
// clock, which may stand any distance from ours: a change within the second a
// stamp shows leaves it as it was. Bytes fetched are those of the size and
// stamp told only when the server told the same at a look more than a stamp's
// second (rounded or cut) before the fetch began, on this program's clock:
// the server's clock had then passed that second, so any change since shows a
// later stamp. The server's offset and our wall clock do not enter into it;
// only that the server's clock goes on and is not set back meanwhile.
constexpr int64_t RozdzielczoscStempla = 2000;  // ms

// Whether a look at ogladany (of the start of the machine given) came long
// enough before now.
bool PoStemplu(const std::string& start, int64_t ogladany, const TBootTime& teraz) {
  return start == teraz.BootId && static_cast<int64_t>(teraz.Milliseconds) - ogladany > RozdzielczoscStempla;
}

// An error of the import's record: every file depends on it, so it ends the
// run instead of a file.
class EBladRejestru : public Exception {
public:
  using Exception::Exception;
};

// An error of a file operation (an I/O error, a name the file system refuses)
// that is not the record's.
bool BladPlikuWlasny(const std::exception& e) {
  if (dynamic_cast<const EBladRejestru*>(&e) != nullptr) return false;
  return dynamic_cast<const EOSError*>(&e) != nullptr || dynamic_cast<const EMFileError*>(&e) != nullptr ||
         dynamic_cast<const EStreamError*>(&e) != nullptr;
}

// The name a file of the shop is taken under, when a file system could not
// hold it, is the file's own error: said with its reason, once, and the run
// goes on.
void SprawdzNazwePrzejeta(const std::string& przejeta) {
  if (FileNameFits(przejeta)) return;
  SetLastError(ENAMETOOLONG);
  RaiseLastOSError("Nazwa pliku jest za długa: import przejmuje plik pod nazwą " + przejeta + ", która miałaby " +
                   IntToStr(static_cast<int64_t>(Cp1250ToUtf8(przejeta).size())) + " bajtów, a system plików przyjmuje " +
                   IntToStr(static_cast<int64_t>(LongestFileName)) + ". Po skróceniu nazwy plik zostanie zaimportowany.");
}

// A server file's bytes fetched into a hidden copy of the import's own,
// deleted with the object.
class TKopiaSprawdzana {
public:
  explicit TKopiaSprawdzana(std::string sciezka) : Sciezka(std::move(sciezka)) {}
  ~TKopiaSprawdzana() {
    if (FileExists(Sciezka)) DeleteFile(Sciezka);
  }
  TKopiaSprawdzana(const TKopiaSprawdzana&) = delete;
  TKopiaSprawdzana& operator=(const TKopiaSprawdzana&) = delete;
  // False when the fetch failed; the bytes' fingerprint is empty when the
  // copy cannot be read here.
  bool Pobierz(TSesjaFtp& ftp, const std::string& nazwa) {
    if (!ftp.Pobierz(nazwa, Sciezka)) return false;
    try {
      const std::string bajty = ReadFileBytes(Sciezka);
      Skrot = Fnv1aHex(bajty);
      Rozmiar = static_cast<int64_t>(bajty.size());
    } catch (const std::exception&) {
      Skrot.clear();
      Rozmiar = -1;
    }
    return true;
  }
  const std::string Sciezka;
  std::string Skrot;
  int64_t Rozmiar = -1;
};

}  // namespace

// A slow upload's client retries within minutes, and one seen stalled for 4-5
// minutes went on; half an hour leaves that a wide margin and still answers a
// damaged file within the hour.
const int MinutyUszkodzonego = 30;

std::string NazwaPrzejeta(const std::string& nazwa, int n, bool lokalna) {
  return PrefiksPrzejetych + (lokalna ? "L" : "") + IntToStr(n) + "_" + nazwa;
}

std::string NazwaSklepuPrzejetego(const std::string& nazwa) {
  if (nazwa.compare(0, PrefiksPrzejetych.size(), PrefiksPrzejetych) != 0) return std::string();
  size_t od = PrefiksPrzejetych.size();
  if (od < nazwa.size() && nazwa[od] == 'L') ++od;
  size_t i = od;
  while (i < nazwa.size() && nazwa[i] >= '0' && nazwa[i] <= '9') ++i;
  if (i == od || i + 1 >= nazwa.size() || nazwa[i] != '_') return std::string();
  return nazwa.substr(i + 1);
}

std::string NazwaOdlozona(const std::string& nazwa, int n) { return FileNameWithin(PrefiksOdlozonych, nazwa, n); }

SklIntImporter::SklIntImporter(TDmHLVWDWykazy* wykazy, SkIntHLVKonfig* konfig, TZdarzenieLogu log)
    : Wykazy(wykazy), Konfig(konfig), Log(std::move(log)) {}

void SklIntImporter::Loguj(const std::string& tekst) {
  if (Log) Log(tekst, 1);
}

namespace {

struct TWpisKatalogu {
  std::string Nazwa;
  bool Katalog;
};

// What a folder holds of what FindFirst gives for attr, read before any of it is touched.
std::vector<TWpisKatalogu> Zawartosc(const std::string& katalog, int attr) {
  std::vector<TWpisKatalogu> wynik;
  TSearchRec r;
  if (FindFirst(katalog + PathDelim + "*", attr, r) != 0) return wynik;
  do wynik.push_back({r.Name, (r.Attr & faDirectory) != 0});
  while (FindNext(r) == 0);
  FindClose(r);
  return wynik;
}

// A folder and everything in it; false when something stayed.
bool UsunKatalog(const std::string& katalog) {
  for (const TWpisKatalogu& w : Zawartosc(katalog, faAnyFile)) {
    const std::string sciezka = katalog + PathDelim + w.Nazwa;
    if (w.Katalog) UsunKatalog(sciezka);
    else DeleteFile(sciezka);
  }
  return RemoveDir(katalog);
}

}  // namespace

bool SklIntImporter::WykonajImport() {
  // An empty setting would fetch into, and read from, the root of the file system.
  if (Trim(Konfig->KatImportu).empty() || !DirectoryExists(Konfig->KatImportu)) {
    Loguj("UWAGA: nie można wykonać importu: katalog importu nie jest ustawiony lub nie istnieje: " + Konfig->KatImportu);
    return false;
  }
  TBlokadaBazy blokada(Wykazy->BazaDanych, BlokadaImportu);
  if (!blokada.Wzieta()) {
    Loguj("Import pominięty: na tej bazie danych trwa import innej kopii programu.");
    return false;
  }
  if (!DirectoryExists(KatalogPobranych()) && !CreateDir(KatalogPobranych()) && !DirectoryExists(KatalogPobranych())) {
    Loguj("UWAGA! Nie udało się utworzyć katalogu plików importu: " + KatalogPobranych() + ": " +
          SysErrorMessage(GetLastError()));
    return false;
  }
  // A copy whose database session died keeps the folder until it ends.
  const TFileLock folder(KatalogPobranych());
  if (!folder.Held()) {
    const int blad = GetLastError();
    if (blad == EWOULDBLOCK) Loguj("Import pominięty: z katalogu importu korzysta inna kopia programu.");
    else Loguj("UWAGA! Import pominięty: nie udało się zablokować katalogu " + KatalogPobranych() + ": " +
               SysErrorMessage(blad));
    return false;
  }
  if (!CzytajRejestr()) return false;
  // What a stopped run was in the middle of writing, hidden: never a file read.
  for (const TWpisKatalogu& w : Zawartosc(KatalogPobranych(), faAnyFile)) {
    const std::string sciezka = KatalogPobranych() + PathDelim + w.Nazwa;
    if (w.Nazwa.empty() || w.Nazwa[0] != '.' || w.Nazwa == "." || w.Nazwa == "..") continue;
    if (w.Katalog ? !UsunKatalog(sciezka) : !DeleteFile(sciezka))
      Loguj("UWAGA: Nie udało się usunąć: " + sciezka);
  }
  PrzemianujDawneBoczne();
  TStringList pliki;
  XmlImport import(Konfig, Wykazy, Log);
  import.ZnacznikDostawy = ZnacznikDostawy;
  import.ZnacznikFaktury = ZnacznikFaktury;
  import.WczytajMaxFormePlatnosci();
  Obsluzonych = 0;
  CzasPobranych.clear();
  // What a stopped run read goes out first: its answers, then its deletions.
  for (const auto& [klucz, wpis] : std::map<std::string, TWpis>(Rejestr)) {
    if (wpis.Stan == TStan::Wczytany) {
      DlaPliku(wpis.NazwaSklepu, KatalogPobranych() + PathDelim + klucz, [&] { DokonczWczytany(klucz); });
    } else if (wpis.Stan == TStan::Odpowiadany) {
      const std::string odlozona = NazwaZKlucza(klucz, KluczSerwera);
      DlaPliku(wpis.NazwaSklepu, SciezkaOdpowiedzi(odlozona), [&] {
        if (FileExists(SciezkaOdpowiedzi(odlozona))) {
          Dostarcz(SciezkaOdpowiedzi(odlozona), KatalogImportu(), PrefiksOdpowiedzi, wpis.NazwaSklepu,
                   TekstOdlozonego(wpis.NazwaSklepu, odlozona));
          ++Obsluzonych;
        }
        Rejestr.erase(klucz);
        ZapiszRejestr();
      });
    }
  }
  // What an archive written down as read held, left by a stopped run: in a
  // folder named after the archive's name, or (an earlier release) after
  // the name itself.
  std::map<std::string, std::string> archiwa;
  for (const auto& [klucz, wpis] : Rejestr) archiwa[SciezkaRozpakowanych(klucz)] = klucz;
  for (const TWpisKatalogu& w : Zawartosc(KatalogPobranych(), faAnyFile))
    if (!w.Katalog) archiwa[SciezkaRozpakowanych(w.Nazwa)] = w.Nazwa;
  for (const TWpisKatalogu& w : Zawartosc(KatalogPobranych(), faAnyFile)) {
    const std::string sciezka = KatalogPobranych() + PathDelim + w.Nazwa;
    if (!w.Katalog || w.Nazwa.empty() || w.Nazwa[0] == '.' || w.Nazwa.size() <= SufiksRozpakowanych.size() ||
        w.Nazwa.substr(w.Nazwa.size() - SufiksRozpakowanych.size()) != SufiksRozpakowanych)
      continue;
    const auto it = archiwa.find(sciezka);
    const std::string archiwum =
        it != archiwa.end() ? it->second : w.Nazwa.substr(0, w.Nazwa.size() - SufiksRozpakowanych.size());
    if (Rejestr.count(archiwum) > 0 || !FileExists(KatalogPobranych() + PathDelim + archiwum))
      DlaPliku(NazwaSklepuPrzejetego(archiwum), sciezka, [&] { PrzeniesRozpakowane(sciezka); });
  }
  // Also after an error: what was read is done with on the server, and the
  // folder goes when it keeps nothing.
  auto Serwer = ScopeExit([&] {
    try {
      if (Konfig->WyslijNaFTP) UsunZSerwera();
    } catch (const std::exception& e) {
      Loguj("UWAGA! " + ExceptionMessage(&e));
    }
    if (Zawartosc(KatalogPobranych(), faAnyFile).empty()) RemoveDir(KatalogPobranych());
  });
  if (Konfig->WyslijNaFTP) PobierzZSerwera(import, Konfig->ZipImport ? "zip" : "xml");
  // Asked to end (a transfer cut by it, too): what was not read is read next time.
  if (StopSignalPending()) {
    Loguj("Import przerwany na żądanie zakończenia programu: pliki zostają do następnego importu.");
    return true;
  }
  if (Konfig->ZipImport) {
    PrzejmijLokalne(import, "zip");
    DodajPrzejete(&pliki, "zip");
    if (pliki.Count() > 0) {
      Loguj("Wykryto " + IntToStr(pliki.Count()) + " plików do rozpakowania");
      if (!RozpakujPliki(&pliki)) return false;
    }
  }
  PrzejmijLokalne(import, "xml");
  DodajPrzejete(&pliki, "xml");
  if (pliki.Count() == 0) return Obsluzonych > 0;
  Loguj("Wykryto " + IntToStr(pliki.Count()) + " plików do zaimportowania.");

  if (Konfig->BuforTowarowWczytany) {
    Wykazy->OdswiezBuforTowarow(false);
  } else {
    Wykazy->WczytajBuforTowarow(false, sstTowId);
    Konfig->BuforTowarowWczytany = true;
  }

  for (int i = 0; i < pliki.Count(); ++i) {
    const std::string sciezka = pliki.Get(i);
    if (!FileExists(sciezka)) continue;
    const std::string nazwa = NazwaSklepuPrzejetego(ExtractFileName(sciezka));
    try {
      ZaimportujPlik(import, sciezka);
      Wstrzymane.erase(nazwa);
    } catch (const EKoniecProgramu& k) {
      Loguj(std::string(k.what()) + " Plik " + sciezka + " zostaje do następnego importu.");
      return true;
    } catch (const std::exception& e) {
      if (!CzyWarunekSerwera(e) && !BladPlikuWlasny(e)) {
        Loguj("Problem z importem dokumentu z pliku " + sciezka);
        throw;
      }
      WstrzymajPlik(nazwa, sciezka, e);
    } catch (...) {
      Loguj("Problem z importem dokumentu z pliku " + sciezka);
      throw;
    }
  }
  return true;
}

void SklIntImporter::DlaPliku(const std::string& nazwa, const std::string& sciezka,
                              const std::function<void()>& praca) {
  try {
    praca();
  } catch (const std::exception& e) {
    if (!BladPlikuWlasny(e)) throw;
    WstrzymajPlik(nazwa, sciezka, e);
  }
}

namespace {

// What tells one condition of the server from another across runs: the SQL
// state the server gave (the message may name sessions and transactions).
std::string StanWarunku(const std::exception& e) {
  if (const auto* em = dynamic_cast<const EMException*>(&e))
    for (int i = 0; i < em->GetTopicCount(); ++i)
      if (const auto* sterownik = dynamic_cast<const EMOdbcDriverError*>(em->GetTopics(i)))
        if (sterownik->SQLState.compare(0, 2, "00") != 0 && sterownik->SQLState.compare(0, 2, "01") != 0)
          return sterownik->SQLState;
  return ExceptionMessage(&e);
}

}  // namespace

void SklIntImporter::WstrzymajPlik(const std::string& nazwa, const std::string& sciezka, const std::exception& e) {
  const bool serwera = CzyWarunekSerwera(e);
  std::string& stan = Wstrzymane[nazwa];
  const std::string teraz = serwera ? StanWarunku(e) : "plik: " + ExceptionMessage(&e);
  if (stan == teraz) return;
  stan = teraz;
  if (serwera)
    Loguj("UWAGA: Import pliku " + sciezka + " wstrzymany przez stan serwera bazy danych: " +
          Trim(JednaLinia(OpisWyjatku(&e))) + " Plik zostaje do następnego importu, następne pliki są importowane.");
  else
    Loguj("Problem z importem dokumentu z pliku " + sciezka + ": " + Trim(JednaLinia(OpisWyjatku(&e))) +
          " Plik zostaje do następnego importu, następne pliki są importowane.");
}

std::string SklIntImporter::KatalogImportu() const {
  return IncludeTrailingPathDelimiter(Trim(Konfig->KatImportu));
}

std::string SklIntImporter::KatalogPobranych() const {
  // Of this firm's own: import folders may be shared.
  std::string prefiks = PrefiksPlikowImportu(*Konfig);
  prefiks.pop_back();
  return KatalogImportu() + ".Hlv2www_ftp_" + prefiks;
}

std::string SklIntImporter::PlikRejestru() const { return KatalogPobranych() + PathDelim + "przejete.txt"; }

// Side files are named by FileNameMark: the file's own name may be as long as
// the file system allows.
std::string SklIntImporter::SciezkaOdpowiedzi(const std::string& nazwa) const {
  return KatalogPobranych() + PathDelim + "odpowiedz_" + FileNameMark(nazwa);
}

std::string SklIntImporter::SciezkaKopii(const std::string& nazwa) const {
  if (Trim(Konfig->KatArchiwum).empty()) return std::string();
  return ExcludeTrailingPathDelimiter(Konfig->KatArchiwum) + PathDelim + "." + FileNameMark(nazwa) + ".kopia";
}

std::string SklIntImporter::SciezkaSprawdzanego(const std::string& nazwa) const {
  return KatalogPobranych() + PathDelim + "." + FileNameMark(nazwa) + "." + RozszerzeniePliku(nazwa);
}

std::string SklIntImporter::SciezkaRozpakowanych(const std::string& nazwa) const {
  return KatalogPobranych() + PathDelim + FileNameMark(nazwa) + SufiksRozpakowanych;
}

void SklIntImporter::PrzemianujDawneBoczne() {
  auto Przemianuj = [&](const std::string& dawna, const std::string& nowa) {
    if (FileExists(nowa) || RenameFile(dawna, nowa)) return;
    Loguj("UWAGA: Nie udało się przenieść pliku " + dawna + " do: " + nowa + ": " + SysErrorMessage(GetLastError()));
  };
  const std::string sufiks = ".odpowiedz";
  for (const TWpisKatalogu& w : Zawartosc(KatalogPobranych(), faReadOnly | faArchive))
    if (!w.Katalog && w.Nazwa.size() > sufiks.size() && w.Nazwa.substr(w.Nazwa.size() - sufiks.size()) == sufiks)
      Przemianuj(KatalogPobranych() + PathDelim + w.Nazwa,
                 SciezkaOdpowiedzi(w.Nazwa.substr(0, w.Nazwa.size() - sufiks.size())));
  if (Trim(Konfig->KatArchiwum).empty()) return;
  for (const auto& [nazwa, wpis] : Rejestr) {
    const std::string dawna = ExcludeTrailingPathDelimiter(Konfig->KatArchiwum) + PathDelim + "." + nazwa + ".kopia";
    if (wpis.Stan == TStan::Wczytany && FileExists(dawna)) Przemianuj(dawna, SciezkaKopii(nazwa));
  }
}

bool SklIntImporter::Zajeta(const std::string& nazwa, const std::vector<std::string>* naSerwerze) const {
  const std::string sciezka = KatalogPobranych() + PathDelim + nazwa;
  return FileExists(sciezka) || DirectoryExists(sciezka) || (naSerwerze != nullptr && NaSerwerze(*naSerwerze, nazwa)) ||
         Rejestr.count(nazwa) > 0 || Rejestr.count(KluczSerwera + nazwa) > 0 || Rejestr.count(KluczLokalny + nazwa) > 0;
}

namespace {

// One line a file: state, key, shop's name, name on the server, size, time,
// fingerprint, milliseconds stood, start of the machine, real time of the
// last look, refusal told (1 or 0), kept (1 or 0), fetched settled (1 or 0).
// Lines written before the last field have 12 fields and were not fetched
// settled. The previous release's lines have 9 fields: its "since" (a local
// time) in place of the three times, and no refusal of its own. A line of
// another form is damage: passed over, and told. Every release ended each
// line with CR LF and each flag with its digit: a line cut at a tab, which
// has the field count of an earlier form, lacks one or the other.
const char* const NazwyStanow[] = {"czeka", "wczytany", "odkladany", "odpowiadany"};
constexpr size_t PolWpisu = 13, PolWpisuBezUstalenia = 12, PolWpisuPoprzedniego = 9;

// A flag as every release wrote it; false for anything else.
bool CzytajZnacznik(const std::string& pole, bool& znacznik) {
  if (pole != "0" && pole != "1") return false;
  znacznik = pole == "1";
  return true;
}

}  // namespace

bool SklIntImporter::CzytajRejestr() {
  Rejestr.clear();
  if (!DirectoryExists(KatalogPobranych()) && !CreateDir(KatalogPobranych())) {
    Loguj("UWAGA! Nie udało się utworzyć katalogu plików importu: " + KatalogPobranych() + ": " +
          SysErrorMessage(GetLastError()));
    return false;
  }
  if (!FileExists(PlikRejestru())) return true;
  std::string tekst;
  try {
    tekst = ReadFileBytes(PlikRejestru());
  } catch (const std::exception& e) {
    // Without it a file read could be read and answered again.
    Loguj("UWAGA! Nie udało się odczytać listy plików przejętych " + PlikRejestru() + ": " + e.what());
    return false;
  }
  size_t wierszy = 0, uszkodzonych = 0;
  for (size_t od = 0; od < tekst.size();) {
    size_t koniec = tekst.find('\n', od);
    const bool zakonczona = koniec != std::string::npos;
    if (!zakonczona) koniec = tekst.size();
    std::string linia = tekst.substr(od, koniec - od);
    if (!linia.empty() && linia.back() == '\r') linia.pop_back();
    od = koniec + 1;
    if (linia.empty()) continue;
    ++wierszy;
    // Cut short: what it lost is unknown, whatever its fields say.
    if (!zakonczona) {
      ++uszkodzonych;
      continue;
    }
    std::vector<std::string> pola;
    for (size_t p = 0;;) {
      const size_t tab = linia.find('\t', p);
      pola.push_back(linia.substr(p, tab == std::string::npos ? std::string::npos : tab - p));
      if (tab == std::string::npos) break;
      p = tab + 1;
    }
    if (!CzytajWpis(pola)) ++uszkodzonych;
  }
  // The record is never written empty: one without a line was damaged too.
  if (wierszy == 0 || uszkodzonych > 0) {
    Loguj("UWAGA! Lista plików przejętych " + PlikRejestru() + " jest uszkodzona: " +
          (wierszy == 0 ? std::string("nie ma w niej żadnego wiersza")
                        : IntToStr(static_cast<int64_t>(uszkodzonych)) + " z " + IntToStr(static_cast<int64_t>(wierszy)) +
                              " wierszy nie daje się odczytać") +
          ". Tego, co w niej było, import nie wie: plik już wczytany może zostać wczytany ponownie (zamówienia już "
          "zapisane są pomijane), czekający czeka od nowa, a odłożony na serwerze ftp (" + PrefiksOdlozonych + ") "
          "może zostać bez odpowiedzi.");
    // Written again as it was read: the damage is told once.
    ZapiszRejestr();
  }
  return true;
}

bool SklIntImporter::CzytajWpis(const std::vector<std::string>& pola) {
  if (pola.size() == 5 && !pola[0].empty()) return CzytajWpisPoprzedni(pola);
  if ((pola.size() != PolWpisu && pola.size() != PolWpisuBezUstalenia && pola.size() != PolWpisuPoprzedniego) ||
      pola[1].empty())
    return false;
  const bool poprzedni = pola.size() == PolWpisuPoprzedniego;
  TWpis w;
  int64_t sekundy = 0;
  const auto stan = std::find(std::begin(NazwyStanow), std::end(NazwyStanow), pola[0]);
  if (stan == std::end(NazwyStanow) || !TryStrToInt64(pola[4], w.Rozmiar) || !TryStrToInt64(pola[5], w.Czas))
    return false;
  const bool reszta = poprzedni ? TryStrToInt64(pola[7], sekundy)
                                : TryStrToInt64(pola[7], w.Stoi) && TryStrToInt64(pola[9], w.Ogladany) &&
                                      CzytajZnacznik(pola[10], w.OdmowaZgloszona) &&
                                      (pola.size() < PolWpisu || CzytajZnacznik(pola[12], w.Ustalony));
  // Never guessed: a file kept here is its only copy.
  if (!reszta || !CzytajZnacznik(pola[poprzedni ? 8 : 11], w.Zachowany)) return false;
  w.Stan = static_cast<TStan>(stan - std::begin(NazwyStanow));
  w.NazwaSklepu = pola[2];
  w.NaSerwerze = pola[3];
  w.Skrot = pola[6];
  if (poprzedni) {
    // Its "since" is a local time that no real time can be told from: a
    // waiting file waits anew. Of a file read it told a refusal.
    w.OdmowaZgloszona = w.Stan == TStan::Wczytany && sekundy > 0;
    // Its local file's time was never kept.
    if (NazwaZKlucza(pola[1], KluczLokalny) != "") w.Czas = -1;
  } else {
    w.Start = pola[8];
  }
  Rejestr[pola[1]] = w;
  return true;
}

bool SklIntImporter::CzytajWpisPoprzedni(const std::vector<std::string>& pola) {
  // The earlier release's line: a taken name, "wczytany" or "zostawiony", size, time, runs.
  const std::string& nazwa = pola[0];
  int64_t liczba = 0;
  for (size_t i = 2; i < pola.size(); ++i)
    if (!TryStrToInt64(pola[i], liczba)) return false;
  if (pola[1] == "wczytany") {
    // Read and answered; only its delete on the server is left to do.
    TWpis w;
    w.Stan = TStan::Wczytany;
    w.NazwaSklepu = NazwaSklepuPrzejetego(nazwa);
    w.NaSerwerze = nazwa;
    Rejestr[nazwa] = w;
  } else if (pola[1] == "zostawiony") {
    // The copy kept of a file left unread may be older than the server's
    // file, which is judged anew.
    const std::string kopia = KatalogPobranych() + PathDelim + nazwa;
    if (nazwa.find_first_of("/\\") == std::string::npos && FileExists(kopia) && !DeleteFile(kopia))
      RaiseLastOSError("Nie udało się usunąć pliku " + kopia);
  } else {
    return false;
  }
  return true;
}

void SklIntImporter::ZapiszRejestr() {
  std::string tekst;
  for (const auto& [klucz, w] : Rejestr) {
    // A name a line cannot hold is not written down: its file is judged again.
    if ((klucz + w.NazwaSklepu + w.NaSerwerze + w.Start).find_first_of("\t\r\n") != std::string::npos) continue;
    tekst += std::string(NazwyStanow[static_cast<int>(w.Stan)]) + "\t" + klucz + "\t" + w.NazwaSklepu + "\t" +
             w.NaSerwerze + "\t" + IntToStr(w.Rozmiar) + "\t" + IntToStr(w.Czas) + "\t" + w.Skrot + "\t" +
             IntToStr(w.Stoi) + "\t" + w.Start + "\t" + IntToStr(w.Ogladany) + "\t" +
             (w.OdmowaZgloszona ? "1" : "0") + "\t" + (w.Zachowany ? "1" : "0") + "\t" + (w.Ustalony ? "1" : "0") +
             "\r\n";
  }
  // A record not written would read a file again or answer it twice: the run stops.
  try {
    if (!tekst.empty()) WriteFileAtomic(PlikRejestru(), tekst);
    else if (FileExists(PlikRejestru()) && !DeleteFile(PlikRejestru()))
      RaiseLastOSError("Nie udało się usunąć pliku " + PlikRejestru());
  } catch (const std::exception& e) {
    throw EBladRejestru("Nie udało się zapisać listy plików przejętych: " + ExceptionMessage(&e));
  }
}

bool SklIntImporter::CzytaSieCaly(XmlImport& import, const std::string& sciezka) const {
  if (AnsiSameText(RozszerzeniePliku(sciezka), "zip")) {
    // An upload cut short lacks the archive's closing record, which ends it:
    // its mark, 18 bytes, then the length of the comment after it.
    std::string bajty;
    try {
      bajty = ReadFileBytes(sciezka);
    } catch (const std::exception&) {
      return false;
    }
    for (size_t p = bajty.size() >= 22 ? bajty.size() - 22 : std::string::npos; p != std::string::npos; --p) {
      if (bajty.compare(p, 4, "PK\x05\x06") == 0) {
        const size_t komentarz = static_cast<unsigned char>(bajty[p + 20]) | static_cast<unsigned char>(bajty[p + 21]) << 8;
        if (p + 22 + komentarz == bajty.size()) return true;
      }
      if (p == 0 || bajty.size() - p > 22 + 0xFFFF) break;
    }
    return false;
  }
  TMFile plik(nullptr);
  plik.SetPath(sciezka);
  plik.SetReadOnly(true);
  plik.Open();
  plik.SetPointer(0);
  return import.CzytaSieCaly(&plik);
}

bool SklIntImporter::Uszkodzony(const std::string& klucz, const std::string& nazwaSklepu, const std::string& skrot,
                                int64_t rozmiar, int64_t czas, bool ustalony, bool& nowy) {
  const TBootTime teraz = BootTime();
  const auto ms = static_cast<int64_t>(teraz.Milliseconds);
  TWpis& w = Rejestr[klucz];
  nowy = w.Stan != TStan::Czeka || w.Skrot != skrot || (czas >= 0 && w.Czas >= 0 && czas != w.Czas);
  if (nowy) {
    w = TWpis{};
    w.NazwaSklepu = nazwaSklepu;
    w.Skrot = skrot;
  } else if (w.Start == teraz.BootId && ms >= w.Ogladany) {
    w.Stoi += ms - w.Ogladany;
  }
  // Across a start of the machine the time between two looks is unknown: it
  // is not counted.
  w.Start = teraz.BootId;
  w.Ogladany = ms;
  // What this look told: a time not told now is not the one told before.
  w.Rozmiar = rozmiar;
  w.Czas = czas;
  w.Ustalony = ustalony && czas >= 0;
  ZapiszRejestr();
  return w.Stoi >= int64_t{MinutyUszkodzonego} * 60 * 1000;
}

// ------------------------------------------------------ the FTP server's files

void SklIntImporter::PobierzZSerwera(XmlImport& import, const std::string& rozszerzenie) {
  Loguj("Rozpoczęto odbieranie plików z serwera ftp...");
  const std::string prefiks = PrefiksPlikowImportu(*Konfig);
  TSesjaFtp ftp(UstawieniaZKonfiguracji(*Konfig));
  int odebrane = 0;
  const int obsluzone = Obsluzonych;
  size_t znalezione = 0;
  bool blad = !ftp.Otwarta();
  std::vector<std::string> sklepu, wszystkie;
  if (!blad) blad = !ftp.Lista(prefiks, rozszerzenie, sklepu, wszystkie);
  if (!blad) {
    // A waiting file the server no longer holds is no longer waited for.
    for (auto it = Rejestr.begin(); it != Rejestr.end();) {
      const std::string nazwa = NazwaZKlucza(it->first, KluczSerwera);
      if (it->second.Stan == TStan::Czeka && !nazwa.empty() &&
          std::find(wszystkie.begin(), wszystkie.end(), nazwa) == wszystkie.end())
        it = Rejestr.erase(it);
      else
        ++it;
    }
    ZapiszRejestr();
    for (const auto& [klucz, wpis] : std::map<std::string, TWpis>(Rejestr))
      if (wpis.Stan == TStan::Odkladany) {
        DlaPliku(wpis.NazwaSklepu, NazwaZKlucza(klucz, KluczSerwera), [&] {
          if (!OdpowiedzOdlozonym(ftp, klucz, wszystkie)) blad = true;
        });
      }
    // The shop's files, then those taken before whose copy is not here (a
    // run stopped between the rename and the fetch, or one that grew since).
    std::vector<std::string> kandydaci = sklepu;
    for (const std::string& nazwa : wszystkie) {
      const std::string sklep = NazwaSklepuPrzejetego(nazwa);
      if (sklep.empty() || nazwa[PrefiksPrzejetych.size()] == 'L' || !TDmFtpBK::PasujacaNazwa(sklep, prefiks, rozszerzenie))
        continue;
      const auto it = Rejestr.find(nazwa);
      if (FileExists(KatalogPobranych() + PathDelim + nazwa) || (it != Rejestr.end() && it->second.Stan == TStan::Wczytany))
        continue;
      kandydaci.push_back(nazwa);
    }
    znalezione = kandydaci.size();
    for (const std::string& nazwa : kandydaci) {
      if (blad && !ftp.Polaczona()) break;
      const std::string sklep = NazwaSklepuPrzejetego(nazwa);
      DlaPliku(sklep.empty() ? nazwa : sklep, nazwa, [&] {
        if (!PobierzPlik(ftp, import, nazwa, wszystkie, odebrane)) blad = true;
      });
    }
  }
  // Files read whose delete on the server is still to be tried are work of
  // this run, not "nothing found".
  const bool doUsuniecia = std::any_of(Rejestr.begin(), Rejestr.end(), [](const auto& w) {
    return w.second.Stan == TStan::Wczytany && !w.second.NaSerwerze.empty();
  });
  if (!ftp.Komunikat.empty()) Loguj("UWAGA! " + ftp.Komunikat);
  if (blad) {
    // A transfer the stop request cut is the caller's to tell.
    if (!StopSignalPending()) Loguj("UWAGA! Błąd podczas odbierania pliku.");
  } else if (odebrane > 0) {
    Loguj("Odebrano: " + IntToStr(odebrane) + " plików.");
  } else if (znalezione == 0 && Obsluzonych == obsluzone && !doUsuniecia) {
    Loguj("Nie znaleziono żadnego pliku którego nazwa zaczyna się od: " + prefiks + ". Import zakończony.");
  }
}

bool SklIntImporter::PobierzPlik(TSesjaFtp& ftp, XmlImport& import, const std::string& nazwa,
                                 std::vector<std::string>& wszystkie, int& odebrane) {
  const bool przejety = NazwaSklepuPrzejetego(nazwa) != "";
  const std::string nazwaSklepu = przejety ? NazwaSklepuPrzejetego(nazwa) : nazwa;
  const std::string klucz = KluczSerwera + nazwa;
  const std::string katalog = KatalogPobranych() + PathDelim;
  int64_t rozmiar = -1, czas = -1;
  if (!ftp.Info(nazwa, rozmiar, czas)) return false;
  // The server told the same size and time at the last look, long enough
  // ago that its stamp shows any change since.
  const auto it = Rejestr.find(klucz);
  const bool stoiOd = it != Rejestr.end() && it->second.Stan == TStan::Czeka && rozmiar >= 0 && czas >= 0 &&
                      it->second.Rozmiar == rozmiar && it->second.Czas == czas &&
                      PoStemplu(it->second.Start, it->second.Ogladany, BootTime());
  // Bytes fetched settled need no fetch while the server tells them
  // unchanged; what it does not tell, or tells within its stamp's second, is
  // unknown, and the bytes tell.
  if (stoiOd && it->second.Ustalony) {
    bool nowy = false;
    if (Uszkodzony(klucz, nazwaSklepu, it->second.Skrot, rozmiar, czas, true, nowy))
      return OdlozNaSerwerze(ftp, nazwa, nazwaSklepu, Rejestr[klucz].Skrot, wszystkie);
    return true;
  }
  TKopiaSprawdzana sprawdzany(SciezkaSprawdzanego(nazwa));
  if (!sprawdzany.Pobierz(ftp, nazwa)) return false;
  // Told of these very bytes: what arrived is what the server told.
  const bool powiedziany = rozmiar >= 0 && czas >= 0 && sprawdzany.Rozmiar == rozmiar;
  const bool ustalony = powiedziany && stoiOd;
  if (!CzytaSieCaly(import, sprawdzany.Sciezka)) {
    bool nowy = false;
    if (Uszkodzony(klucz, nazwaSklepu, sprawdzany.Skrot, sprawdzany.Rozmiar, powiedziany ? czas : -1, ustalony,
                   nowy)) {
      return OdlozNaSerwerze(ftp, nazwa, nazwaSklepu, sprawdzany.Skrot, wszystkie);
    }
    if (nowy) {
      Loguj("Pliku " + nazwaSklepu + " pobranego z serwera ftp nie udało się odczytać (może być jeszcze "
            "wysyłany): zostaje na serwerze i zostanie pobrany ponownie, gdy się zmieni.");
    }
    return true;
  }
  std::string wziety = nazwa;
  int64_t czasWzietego = powiedziany ? czas : -1;
  bool ustalonyWziety = ustalony;
  if (przejety) {
    if (!RenameFile(sprawdzany.Sciezka, katalog + wziety))
      RaiseLastOSError("Nie udało się przenieść pliku pobranego z serwera ftp do: " + katalog + wziety);
  } else {
    // Under its own name the shop could still write into it.
    wziety = PodWolnaNazwa(
        [&](int n) { return NazwaPrzejeta(nazwa, n); }, [&](const std::string& proba) { return Zajeta(proba, &wszystkie); },
        [&](const std::string& proba) {
          SprawdzNazwePrzejeta(proba);
          return ftp.Przemianuj(nazwa, proba);
        });
    if (wziety.empty()) return false;
    wszystkie.push_back(wziety);
    ++Obsluzonych;
    // The file taken must be the bytes that read: while the server tells the
    // same size and time of it (a rename keeps them) and the bytes were
    // fetched settled, they are; otherwise it is fetched again and compared.
    int64_t rozmiarWzietego = -1;
    czasWzietego = -1;
    if (!ftp.Info(wziety, rozmiarWzietego, czasWzietego)) {
      // The line is gone (a stop request ends it): the file waits under the
      // name taken, and the next run fetches it from there.
      if (!ftp.Polaczona()) return false;
      rozmiarWzietego = czasWzietego = -1;
    }
    const bool stoi = ustalony && rozmiarWzietego == rozmiar && czasWzietego == czas;
    if (stoi) {
      if (!RenameFile(sprawdzany.Sciezka, katalog + wziety))
        RaiseLastOSError("Nie udało się przenieść pliku pobranego z serwera ftp do: " + katalog + wziety);
    } else {
      TKopiaSprawdzana pobrany(SciezkaSprawdzanego(wziety));
      if (!pobrany.Pobierz(ftp, wziety)) return false;
      if (pobrany.Rozmiar != rozmiarWzietego) czasWzietego = -1;
      ustalonyWziety = stoiOd && czasWzietego == czas && rozmiarWzietego == rozmiar;
      if (pobrany.Skrot != sprawdzany.Skrot && !CzytaSieCaly(import, pobrany.Sciezka)) {
        bool nowy = false;
        Uszkodzony(KluczSerwera + wziety, nazwaSklepu, pobrany.Skrot, pobrany.Rozmiar, czasWzietego, false, nowy);
        Loguj("Plik " + nazwaSklepu + " zmienił się na serwerze ftp w chwili przejęcia: zostaje tam jako " + wziety +
              " do następnego importu.");
        return true;
      }
      if (!RenameFile(pobrany.Sciezka, katalog + wziety))
        RaiseLastOSError("Nie udało się przenieść pliku pobranego z serwera ftp do: " + katalog + wziety);
    }
  }
  if (czasWzietego >= 0) CzasPobranych[wziety] = {czasWzietego, ustalonyWziety};
  if (Rejestr.erase(klucz) > 0) ZapiszRejestr();
  ++odebrane;
  return true;
}

bool SklIntImporter::OdlozNaSerwerze(TSesjaFtp& ftp, const std::string& nazwa, const std::string& nazwaSklepu,
                                     const std::string& skrot, std::vector<std::string>& wszystkie) {
  std::string odlozona;
  for (int n = 1; Zajeta(odlozona = NazwaOdlozona(nazwaSklepu, n), &wszystkie);) ++n;
  // Written down first: a stop after the rename still answers it, once.
  const std::string klucz = KluczSerwera + odlozona;
  TWpis w;
  w.Stan = TStan::Odkladany;
  w.NazwaSklepu = nazwaSklepu;
  w.Skrot = skrot;
  Rejestr[klucz] = w;
  ZapiszRejestr();
  if (!ftp.Przemianuj(nazwa, odlozona)) {
    // The rename may have been made all the same: the line gone before the
    // answer, or a server that renames and then answers an error. The line
    // written stays, and the next run's listing tells which name the file
    // has (OdpowiedzOdlozonym), as it does for a take. A refusal is the
    // file's own: the run goes on.
    return ftp.Polaczona();
  }
  Rejestr.erase(KluczSerwera + nazwa);
  ZapiszRejestr();
  wszystkie.push_back(odlozona);
  ++Obsluzonych;
  return OdpowiedzOdlozonym(ftp, klucz, wszystkie);
}

bool SklIntImporter::OdpowiedzOdlozonym(TSesjaFtp& ftp, const std::string& klucz,
                                        const std::vector<std::string>& wszystkie) {
  TWpis& w = Rejestr[klucz];
  const std::string odlozona = NazwaZKlucza(klucz, KluczSerwera);
  // Not listed: never renamed, the file is judged again under its own name.
  if (std::find(wszystkie.begin(), wszystkie.end(), odlozona) == wszystkie.end()) {
    Rejestr.erase(klucz);
    ZapiszRejestr();
    return true;
  }
  if (!ftp.Pobierz(odlozona, SciezkaOdpowiedzi(odlozona))) return false;
  w.Stan = TStan::Odpowiadany;
  ZapiszRejestr();
  const std::string sklepu = w.NazwaSklepu;
  Dostarcz(SciezkaOdpowiedzi(odlozona), KatalogImportu(), PrefiksOdpowiedzi, sklepu, TekstOdlozonego(sklepu, odlozona));
  ++Obsluzonych;
  Rejestr.erase(klucz);
  ZapiszRejestr();
  return true;
}

void SklIntImporter::Dostarcz(const std::string& sciezka, const std::string& katalog, const std::string& prefiks,
                              const std::string& nazwa, const std::string& wpis) {
  const std::string gdzie =
      PodWolnaNazwa(katalog, prefiks, nazwa, [&](const std::string& c) { return RenameFile(sciezka, c); });
  if (gdzie.empty())
    RaiseLastOSError("Nie udało się przenieść pliku " + sciezka + " do: " + katalog + FileNameWithin(prefiks, nazwa));
  Loguj(wpis + gdzie);
}

void SklIntImporter::UsunZSerwera() {
  std::vector<std::string> doUsuniecia;
  for (const auto& [nazwa, w] : Rejestr)
    if (w.Stan == TStan::Wczytany && !w.NaSerwerze.empty() &&
        (w.Zachowany || !FileExists(KatalogPobranych() + PathDelim + nazwa)))
      doUsuniecia.push_back(nazwa);
  if (doUsuniecia.empty()) return;
  TSesjaFtp ftp(UstawieniaZKonfiguracji(*Konfig));
  std::vector<std::string> pasujace, wszystkie;
  // What the server holds is told by its listing: a server that does not
  // tell a file's size or time does not tell it is gone either.
  const bool lista = ftp.Otwarta() && ftp.Lista(PrefiksPrzejetych, Konfig->ZipImport ? "zip" : "xml", pasujace, wszystkie);
  for (const std::string& nazwa : doUsuniecia) {
    if (!lista || !ftp.Polaczona()) break;
    TWpis& w = Rejestr[nazwa];
    // Done with on the server; a file kept here, its only copy, stays
    // written down as read for good.
    auto Zalatwiony = [&] {
      if (w.Zachowany) w.NaSerwerze.clear();
      else Rejestr.erase(nazwa);
      ZapiszRejestr();
    };
    int64_t rozmiar = -1, czas = -1;
    if (std::find(wszystkie.begin(), wszystkie.end(), w.NaSerwerze) == wszystkie.end()) {
      // Gone: another copy deleted it, or the shop did.
      Zalatwiony();
      continue;
    }
    // What the server or the check's own fetch does not tell is unknown: the
    // file stays written down as read, to be checked again at the next run.
    if (!ftp.Info(w.NaSerwerze, rozmiar, czas)) {
      if (!ftp.Polaczona()) break;
      continue;
    }
    // The earlier release kept no fingerprint; the name is ours, so the
    // shop wrote nothing into it after the read.
    if (!w.Skrot.empty()) {
      std::string skrot;
      TKopiaSprawdzana sprawdzany(SciezkaSprawdzanego(w.NaSerwerze));
      if (w.Ustalony && rozmiar >= 0 && czas >= 0 && w.Czas >= 0 && rozmiar == w.Rozmiar && czas == w.Czas) {
        // Fetched settled and told unchanged: the bytes read stand.
        skrot = w.Skrot;
      } else if (rozmiar < 0 || rozmiar == w.Rozmiar) {
        if (!sprawdzany.Pobierz(ftp, w.NaSerwerze)) {
          if (!ftp.Polaczona()) break;
          continue;
        }
        skrot = sprawdzany.Skrot;
        if (skrot.empty()) {
          Loguj("UWAGA! Nie udało się odczytać pliku " + sprawdzany.Sciezka + ": plik " + w.NaSerwerze +
                " zostaje na serwerze ftp do następnego importu.");
          continue;
        }
      }
      if (skrot != w.Skrot) {
        // Not the bytes read: judged again at the next run.
        Loguj("UWAGA! Plik " + w.NaSerwerze + " na serwerze ftp nie jest już plikiem wczytanym: nie został usunięty.");
        Zalatwiony();
        continue;
      }
    }
    // A refusal is told once; the later runs try again without a word.
    const bool zglos = !w.OdmowaZgloszona;
    if (ftp.Usun(w.NaSerwerze, zglos)) {
      ++Obsluzonych;
      Zalatwiony();
      continue;
    }
    // No answer: the next run's listing tells whether it went.
    if (!ftp.Polaczona()) break;
    if (zglos) Loguj("Plik " + w.NaSerwerze + " zostaje na serwerze ftp; po imporcie nie będzie pobierany ponownie.");
    w.OdmowaZgloszona = true;
    ZapiszRejestr();
  }
  if (!ftp.Komunikat.empty()) Loguj("UWAGA! " + ftp.Komunikat);
}

// ------------------------------------------------------ the import folder's files

void SklIntImporter::PrzejmijLokalne(XmlImport& import, const std::string& rozszerzenie) {
  TStringList lista;
  std::vector<std::string> pominiete;
  import.ListaPlikow(&lista, rozszerzenie, &pominiete);
  // A name the program cannot give the file system back (a letter written as
  // a sign and a separate accent) would be passed over unseen at every run:
  // said once while it lasts, for the operator to rename it.
  for (auto it = Wstrzymane.begin(); it != Wstrzymane.end();) {
    const std::string nazwa = NazwaZKlucza(it->first, KluczLokalny);
    if (!nazwa.empty() && AnsiSameText(RozszerzeniePliku(nazwa), rozszerzenie) &&
        std::find(pominiete.begin(), pominiete.end(), nazwa) == pominiete.end())
      it = Wstrzymane.erase(it);
    else
      ++it;
  }
  for (const std::string& nazwa : pominiete) {
    std::string& stan = Wstrzymane[KluczLokalny + nazwa];
    if (!stan.empty()) continue;
    stan = "nazwa";
    Loguj("UWAGA: Plik " + KatalogImportu() + nazwa + " nie jest importowany: jego nazwy nie da się zapisać w stronie "
          "kodowej 1250 (np. litera zapisana jako znak i osobny akcent). Po zmianie nazwy pliku zostanie zaimportowany.");
  }
  // A waiting file gone from the folder is no longer waited for.
  for (auto it = Rejestr.begin(); it != Rejestr.end();) {
    const std::string nazwa = NazwaZKlucza(it->first, KluczLokalny);
    if (!nazwa.empty() && AnsiSameText(RozszerzeniePliku(nazwa), rozszerzenie) && !FileExists(KatalogImportu() + nazwa))
      it = Rejestr.erase(it);
    else
      ++it;
  }
  ZapiszRejestr();
  for (int i = 0; i < lista.Count(); ++i) {
    const std::string sciezka = lista.Get(i);
    DlaPliku(ExtractFileName(sciezka), sciezka, [&] { PrzejmijLokalny(import, sciezka, rozszerzenie); });
  }
}

void SklIntImporter::PrzejmijLokalny(XmlImport& import, const std::string& sciezka, const std::string& rozszerzenie) {
  const std::string nazwa = ExtractFileName(sciezka);
  const std::string klucz = KluczLokalny + nazwa;
  // The stamp first: a change after it shows as a new stamp at the next look.
  int64_t czas = -1;
  if (!FileAgeUtc(sciezka, czas)) czas = -1;
  const std::string skrot = SkrotPliku(sciezka);
  if (!CzytaSieCaly(import, sciezka)) {
    bool nowy = false;
    if (!Uszkodzony(klucz, nazwa, skrot, FileSizeByName(sciezka), czas, false, nowy)) {
      if (nowy)
        Loguj("Pliku " + sciezka + " nie udało się odczytać, może być jeszcze zapisywany: zostaje do następnego "
              "importu.");
      return;
    }
    const bool archiwum = AnsiSameText(rozszerzenie, "zip");
    if (!archiwum && !import.GetBladPliku().empty()) Loguj(import.GetBladPliku());
    // An earlier file of the same name may have left its "err_" file.
    const std::string cel = PodWolnaNazwa(KatalogImportu(), PrefiksOdpowiedzi, nazwa,
                                          [&](const std::string& c) { return RenameFile(sciezka, c); });
    if (cel.empty()) {
      Loguj("UWAGA: Parsowanie pliku nie powiodło się, a pliku nie udało się przenieść do: " + KatalogImportu() +
            FileNameWithin(PrefiksOdpowiedzi, nazwa) + ": " + SysErrorMessage(GetLastError()));
      return;
    }
    Rejestr.erase(klucz);
    ZapiszRejestr();
    ++Obsluzonych;
    Loguj(std::string(archiwum ? "Pliku importu nie udało się rozpakować, plik zaznaczony jako błędny: "
                               : "Parsowanie pliku nie powiodło się plik zaznaczony jako błędny: ") + cel);
    return;
  }
  // Taken before it is read: a file the shop puts under its name meanwhile
  // is another file, which nothing done with this one touches.
  const std::string katalog = KatalogPobranych() + PathDelim;
  const std::string wziety = PodWolnaNazwa(
      [&](int n) { return NazwaPrzejeta(nazwa, n, true); }, [&](const std::string& proba) { return Zajeta(proba, nullptr); },
      [&](const std::string& proba) {
        SprawdzNazwePrzejeta(proba);
        return RenameFile(sciezka, katalog + proba);
      });
  if (wziety.empty())
    RaiseLastOSError("Nie udało się przenieść pliku " + sciezka + " do katalogu " + KatalogPobranych());
  if (SkrotPliku(katalog + wziety) != skrot && !CzytaSieCaly(import, katalog + wziety)) {
    // Still being written after all: back under its name, or a free one.
    const std::string cel = PodWolnaNazwa(sciezka, [&](const std::string& c) { return RenameFile(katalog + wziety, c); });
    if (cel.empty()) RaiseLastOSError("Nie udało się przenieść pliku " + katalog + wziety + " do: " + sciezka);
    return;
  }
  if (Rejestr.erase(klucz) > 0) ZapiszRejestr();
}

void SklIntImporter::DodajPrzejete(TStrings* pliki, const std::string& rozszerzenie) const {
  pliki->Clear();
  for (const TWpisKatalogu& w : Zawartosc(KatalogPobranych(), faReadOnly | faArchive)) {
    const std::string sklepu = NazwaSklepuPrzejetego(w.Nazwa);
    // Matched by its name when taken.
    if (!w.Katalog && !sklepu.empty() && AnsiSameText(RozszerzeniePliku(sklepu), rozszerzenie) &&
        Rejestr.count(w.Nazwa) == 0)
      pliki->Add(KatalogPobranych() + PathDelim + w.Nazwa);
  }
}

std::string PodWolnaNazwa(const std::function<std::string(int)>& kolejna,
                          const std::function<bool(const std::string&)>& zajeta,
                          const std::function<bool(const std::string&)>& zrob) {
  for (int n = 1;; ++n) {
    const std::string proba = kolejna(n);
    if (zajeta(proba)) continue;
    if (zrob(proba)) return proba;
    // The look sets the error too; the caller reports the work's.
    const int blad = GetLastError();
    // Taken between the look and the work: the next name.
    if (!zajeta(proba)) {
      SetLastError(blad);
      return std::string();
    }
  }
}

std::string PodWolnaNazwa(const std::string& katalog, const std::string& prefiks, const std::string& nazwa,
                          const std::function<bool(const std::string&)>& zrob) {
  return PodWolnaNazwa([&](int n) { return katalog + FileNameWithin(prefiks, nazwa, n); },
                       [](const std::string& p) { return FileExists(p) || DirectoryExists(p); }, zrob);
}

std::string PodWolnaNazwa(const std::string& cel, const std::function<bool(const std::string&)>& zrob) {
  return PodWolnaNazwa(ExtractFilePath(cel), "", ExtractFileName(cel), zrob);
}

void SklIntImporter::ZaimportujPlik(XmlImport& import, const std::string& sciezka) {
  const std::string skrot = SkrotPliku(sciezka);
  bool odrzucone = false, wczytany = false;
  const std::string nazwa = ExtractFileName(sciezka);
  // Left by a read a stop cut before it was written down: this read answers.
  if (FileExists(SciezkaOdpowiedzi(nazwa)) && !DeleteFile(SciezkaOdpowiedzi(nazwa)))
    RaiseLastOSError("Nie udało się usunąć pliku " + SciezkaOdpowiedzi(nazwa));
  {
    TMFile plik(nullptr);
    plik.SetPath(sciezka);
    plik.SetReadOnly(true);
    plik.Open();
    plik.SetPointer(0);
    Loguj("Rozpoczynam import pliku: " + sciezka);
    wczytany = import.WczytajPlik(&plik, odrzucone);
  }
  if (!wczytany) {
    // It read whole when taken; not now, it is answered as it stands.
    if (!import.GetBladPliku().empty()) Loguj(import.GetBladPliku());
    if (!CopyFile(sciezka, SciezkaOdpowiedzi(nazwa), false))
      RaiseLastOSError("Nie udało się skopiować pliku " + sciezka + " do: " + SciezkaOdpowiedzi(nazwa));
    OznaczWczytany(sciezka, skrot);
    return;
  }
  if (odrzucone) {
    TMFile plik(nullptr);
    plik.SetPath(SciezkaOdpowiedzi(nazwa));
    plik.SetReadOnly(false);
    plik.Open();
    plik.SetPointer(0);
    import.ZapiszOdrzucone(&plik);
  }
  OznaczWczytany(sciezka, skrot);
  Loguj("Zakończono import pliku: " + sciezka);
}

void SklIntImporter::OznaczWczytany(const std::string& sciezka, const std::string& skrot) {
  const std::string nazwa = ExtractFileName(sciezka);
  const std::string sklepu = NazwaSklepuPrzejetego(nazwa);
  const bool zSerwera = nazwa[PrefiksPrzejetych.size()] != 'L';
  const bool archiwum = AnsiSameText(RozszerzeniePliku(nazwa), "zip") ? Konfig->ZipImport && Konfig->KopiaDoArchiwum
                                                                      : Konfig->KopiaDoArchiwum && !Konfig->ZipImport;
  if (archiwum && !CopyFile(sciezka, SciezkaKopii(nazwa), false))
    Loguj("UWAGA: Problem z kopiowaniem pliku importu: " + sciezka + " do katalogu archiwum: " + Konfig->KatArchiwum);
  // A copy that failed keeps the file itself, under a name the import no
  // longer reads, or, failing that, here, never deleted: written down as
  // kept before it moves, so that a stop in between deletes nothing.
  const bool zachowany = archiwum && !FileExists(SciezkaKopii(nazwa));
  TWpis w;
  w.Stan = TStan::Wczytany;
  w.NazwaSklepu = sklepu;
  w.NaSerwerze = zSerwera ? nazwa : std::string();
  w.Rozmiar = FileSizeByName(sciezka);
  if (const auto it = CzasPobranych.find(nazwa); zSerwera && it != CzasPobranych.end()) {
    w.Czas = it->second.Czas;
    w.Ustalony = it->second.Ustalony;
  }
  w.Skrot = skrot;
  w.Zachowany = zachowany;
  Rejestr[nazwa] = w;
  ZapiszRejestr();
  if (zachowany) {
    const std::string cel = KatalogImportu() + sklepu + "_arch";
    if (PodWolnaNazwa(cel, [&](const std::string& c) { return RenameFile(sciezka, c); }).empty())
      Loguj("UWAGA: Pliku importu: " + sciezka + " nie udało się przenieść do: " + cel + ": " +
            SysErrorMessage(GetLastError()));
  }
  DokonczWczytany(nazwa);
}

void SklIntImporter::DokonczWczytany(const std::string& nazwa) {
  TWpis& wpis = Rejestr[nazwa];
  const std::string sciezka = KatalogPobranych() + PathDelim + nazwa;
  // Moved aside as "_arch": nothing of it is kept here.
  if (wpis.Zachowany && !FileExists(sciezka)) wpis.Zachowany = false;
  const TWpis w = wpis;
  if (FileExists(SciezkaOdpowiedzi(nazwa))) {
    ++Obsluzonych;
    // An archive is answered whole, when 7z refused it.
    Dostarcz(SciezkaOdpowiedzi(nazwa), KatalogImportu(), PrefiksOdpowiedzi, w.NazwaSklepu,
             AnsiSameText(RozszerzeniePliku(nazwa), "zip")
                 ? "Pliku importu nie udało się rozpakować, plik zaznaczony jako błędny: "
                 : "Zapisano plik odrzuconych dokumentów zamówień: ");
  }
  if (FileExists(SciezkaKopii(nazwa)))
    Dostarcz(SciezkaKopii(nazwa), IncludeTrailingPathDelimiter(Konfig->KatArchiwum), "", w.NazwaSklepu + "_arch",
             "Skopiowano plik importu: " + sciezka + " do katalogu archiwum: ");
  if (!w.Zachowany && FileExists(sciezka) && !DeleteFile(sciezka))
    RaiseLastOSError("Nie udało się usunąć pliku " + sciezka);
  if (w.NaSerwerze.empty() && !w.Zachowany) Rejestr.erase(nazwa);
  ZapiszRejestr();
}

bool SklIntImporter::RozpakujPliki(TStrings* archiwa) {
  for (int i = 0; i < archiwa->Count(); ++i) {
    const std::string sciezka = archiwa->Get(i);
    // What the archive holds waits beside it until it is written down as
    // read: a run stopped before then finds it there and unpacks nothing
    // twice, one stopped after moves it on.
    const std::string rozpakowane = SciezkaRozpakowanych(ExtractFileName(sciezka));
    const std::string skrot = SkrotPliku(sciezka);
    if (!DirectoryExists(rozpakowane)) {
      // Unpacked into a hidden folder first: a failed unpacking leaves files
      // (empty or cut) that must not be read as orders.
      const std::string roboczy = PodWolnaNazwa(
          KatalogPobranych() + PathDelim + "." + FileNameMark(ExtractFileName(sciezka)) + "_" +
              IntToStr(static_cast<int64_t>(GetCurrentProcessId())) + SufiksRozpakowanych,
          [](const std::string& k) { return CreateDir(k); });
      if (roboczy.empty())
        RaiseLastOSError("Nie udało się utworzyć katalogu do rozpakowania pliku importu: " + sciezka);
      auto Sprzatanie = ScopeExit([&] {
        if (DirectoryExists(roboczy) && !UsunKatalog(roboczy))
          Loguj("UWAGA: Nie udało się usunąć katalogu roboczego: " + roboczy);
      });
      std::string komunikat;
      bool zlaArchiwum = false;
      if (!RozpakujPlik(Konfig->ZipDir, sciezka, komunikat, roboczy, &zlaArchiwum)) {
        Loguj("Problem z rozpakowaniem pliku importu: " + sciezka + ". " + komunikat);
        // Without a working 7z every archive would fail: they wait for it.
        if (!zlaArchiwum) return false;
        OdlozArchiwum(sciezka);
        continue;
      }
      if (!RenameFile(roboczy, rozpakowane))
        RaiseLastOSError("Nie udało się przenieść rozpakowanego pliku importu do: " + rozpakowane);
    }
    OznaczWczytany(sciezka, skrot);
    PrzeniesRozpakowane(rozpakowane);
    Loguj("Rozpakowano i usunieto plik: " + sciezka);
  }
  return true;
}

void SklIntImporter::OdlozArchiwum(const std::string& sciezka) {
  // Whole, yet refused by 7z: answered with the archive itself.
  if (!CopyFile(sciezka, SciezkaOdpowiedzi(ExtractFileName(sciezka)), false))
    RaiseLastOSError("Nie udało się skopiować pliku " + sciezka);
  OznaczWczytany(sciezka, SkrotPliku(sciezka));
}

void SklIntImporter::PrzeniesRozpakowane(const std::string& rozpakowane) {
  for (const TWpisKatalogu& w : Zawartosc(rozpakowane, faReadOnly | faArchive)) {
    const std::string cel = PodWolnaNazwa(KatalogImportu() + w.Nazwa, [&](const std::string& c) {
      return RenameFile(rozpakowane + PathDelim + w.Nazwa, c);
    });
    if (cel.empty())
      RaiseLastOSError("Nie udało się przenieść rozpakowanego pliku " + w.Nazwa + " do katalogu importu " +
                       KatalogImportu());
  }
  // A folder inside the archive holds no order file of ours: it goes with it.
  if (!UsunKatalog(rozpakowane)) Loguj("UWAGA: Nie udało się usunąć katalogu roboczego: " + rozpakowane);
}

// ------------------------------------------------------ storing an order

namespace {

// A probe after an error the driver did not mark: when even it fails, the
// link is gone and the run must stop instead of refusing the rest.
bool PolaczenieDziala(THLVBazaDanych* baza) {
  try {
    TZapytanieSlownika q(baza, true);
    q.Otworz("select count(*) as Ile from Magazyn where MagId = -1");
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool XmlImport::Odrzuc(TQXmlNode& zamowienie, const std::string& powod) {
  Loguj(powod);
  TQXmlNode w;
  w.SetName("przyczyna_bledu");
  w.SetText(powod);
  zamowienie.AddChild(w);
  return false;
}

bool XmlImport::ZapiszZamowienie(TQXmlNode& zamowienie) {
  if (!SprawdzZamowienie(zamowienie)) return false;
  try {
    return ZapiszZamowienieWDokumencie(zamowienie);
  } catch (const EOdrzucenieZamowienia& o) {
    return Odrzuc(zamowienie, o.what());
  } catch (const std::exception& e) {
    // A condition of the server that lasts would log this at every run: the
    // run logs the file's stop, once for the condition.
    if (CzyWarunekSerwera(e)) throw;
    LogujWyjatek(&e, "Problem przy imporcie dokumentu ");
    // A fault of this order's data refuses this order alone. A condition of
    // the server (a busy or unreachable one, a lost race, a lock not had in
    // time), or a save whose outcome is unknown, stops the file: it is read
    // again and what was stored is passed over.
    const auto* hlv = dynamic_cast<const EHLVDBError*>(&e);
    if (CzyBladSerwera(e) || (hlv != nullptr && (hlv->Code == 1057 || hlv->Code == 1058)) ||
        !PolaczenieDziala(Wykazy->BazaDanych))
      throw;
    return Odrzuc(zamowienie, "Problem przy imporcie dokumentu: " + Trim(JednaLinia(OpisWyjatku(&e))));
  } catch (...) {
    LogujWyjatek(nullptr, "Problem przy imporcie dokumentu");
    throw;
  }
}

namespace {

// The order's fingerprint rides at the end of its import line (lines of the
// previous release carry its change time after it): a resend is told from a
// changed order by it.
const char* const ZnacznikSkrotu = "; Skrót zamówienia: ";
constexpr size_t DlugoscSkrotu = 16;
constexpr size_t DlugoscLiniiImportu = 255;

std::string ZLinii(const std::string& linia, const char* znacznik, size_t dlugosc) {
  const size_t p = linia.rfind(znacznik);
  if (p == std::string::npos) return std::string();
  return linia.substr(p + std::strlen(znacznik), dlugosc);
}

// Raised inside the save's transaction when the order is there already.
struct EZamowienieZapisane {
  TZapisaneZamowienie Zapisane;
};

}  // namespace

bool XmlImport::JuzZapisane(TQXmlNode& e, const std::string& idSklepu, const TZapisaneZamowienie& zapisane,
                            const std::string& skrot) {
  if (ZapisaneZPliku.count(idSklepu) == 0 && zapisane.Skrot == skrot && zapisane.Aktywny) {
    // The same order stored before this reading of the file, most often by
    // a run stopped in the middle of it, or the same file delivered twice:
    // the order is in, so the shop hears of no refusal, whatever the back
    // office saved since. Withdrawn, it is not the order the shop sends again.
    ZapisaneZPliku.insert(idSklepu);
    ++PominieteZapisane;
    return true;
  }
  Loguj("Znaleziono dokId: " + IntToStr(zapisane.DokId) + " dla exDokId: " + idSklepu);
  return Odrzuc(e, "UWAGA: Dokument o exDokId: " + IntToStr(LiczbaCalkowita(idSklepu)) +
                       " istnieje już w bazie. Nie można edytować dokumentów już zapisanych. Dokument zostaje "
                       "odrzucony.");
}

bool XmlImport::ZapiszZamowienieWDokumencie(TQXmlNode& e) {
  const std::string skrot = Fnv1aHex(e.ToString());
  const std::string idSklepu = e.GetChildText("dok_id");
  const int id = LiczbaCalkowita(idSklepu);
  const bool doUsuniecia = e.GetChildText("do_usuniecia") == Konfig->TekstTak;
  const TZapisaneZamowienie zapisane = ZnajdzDokIdZamowienia(idSklepu);
  const int dokId = zapisane.DokId;
  if (dokId < 0 && doUsuniecia)
    return Odrzuc(e, "Importowany dokument jest oznaczony jako do usunięcia ale nie ma dla niego odpowiedniego dokid w "
                     "bazie (exDokId: " + IntToStr(id) + "), pomijam ten dokument");
  if (dokId >= 0 && doUsuniecia) {
    Loguj("Znaleziono dokId: " + IntToStr(dokId) + " dla exDokId: " + idSklepu);
    auto dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
    dok->Wczytaj(dokId);
    dok->SetAktywny(false);
    dok->Zapisz();
    Loguj("Dokument o id: " + IntToStr(dokId) + " został zapisany jako nie aktywny.");
    // Sent again later in the file, the order meets it withdrawn.
    if (const auto it = DokIdZamowien.find(idSklepu); it != DokIdZamowien.end())
      it->second = {dokId, zapisane.Skrot, false};
    return true;
  }
  if (dokId >= 0) return JuzZapisane(e, idSklepu, zapisane, skrot);

  int kontrId = LiczbaCalkowita(e.GetChildText("kontrahent_id"));
  const bool nowyKontrahent = e.GetChildText("czy_nowy_kontrahent") == Konfig->TekstTak;
  if (kontrId < 0 && !nowyKontrahent) {
    kontrId = KontrahentWgKodu(KodKontrahenta(e));
    if (kontrId < 0)
      return Odrzuc(e, "UWAGA: Przy imporcie dokumentu nie podano id kontrahenta i znacznik czy_nowy_kontrahent "
                       "ustawiony na nie. Nie można zapisać dokumentu bez kontrahenta.");
  }
  TQXmlNode dostawa, faktura, klient;
  const bool jestDostawa = e.GetChildByName("dane_dostawy", &dostawa);
  const bool jestFaktura = e.GetChildByName("dane_faktury_vat", &faktura);
  if (nowyKontrahent) {
    e.GetChildByName("nowy_kontrahent", &klient);
    // Known by its shop id, the customer is changed, not added twice.
    if (kontrId < 0) kontrId = KontrahentWgKodu(klient.GetChildText("kod"));
    kontrId = ZapiszKontrahenta(kontrId, &klient, jestFaktura ? &faktura : nullptr, jestDostawa ? &dostawa : nullptr);
  } else if (jestDostawa || jestFaktura) {
    ZapiszKontrahenta(kontrId, nullptr, jestFaktura ? &faktura : nullptr, jestDostawa ? &dostawa : nullptr);
  }

  const TQXmlNode* magazyn = nullptr;
  for (int i = 0; i < e.GetChildCount() && magazyn == nullptr; ++i)
    if (AnsiSameText(e.ChildAt(i)->GetName(), "magazyn_id")) magazyn = e.ChildAt(i);
  if (magazyn == nullptr) Loguj("Nie podano magazynu przypisuję dokument do domyślnego magazynu.");
  int magId = magazyn == nullptr ? 0 : LiczbaCalkowita(magazyn->GetText());
  if (magId < 0) magId = 0;
  if (magId == 0) magId = Wykazy->GetDomyslnyMagazyn(false);

  auto dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
  dok->UtworzNowy();
  dok->SetKontrId(kontrId);
  dok->SetMagId(magId);
  dok->SetTypDok(49);
  dok->SetOpcja4Flaga(Konfig->RezerwacjaStanuZamOdb == 1);
  for (int i = 0; i < e.GetChildCount(); ++i) {
    const TQXmlNode& c = *e.ChildAt(i);
    const std::string nazwa = Trim(c.GetName()), tekst = Trim(c.GetText());
    if (nazwa == "dok_id") {
      dok->UstawTekst(16, tekst);
    } else if (nazwa == "numer_dokumentu") {
      dok->SetNrDok(tekst);
    } else if (nazwa == "data_zamowienia") {
      dok->SetData(Konfig->TekstNaDate(tekst));
    } else if (nazwa == "data_realizacji_zamowienia") {
      dok->SetDataDod(Konfig->TekstNaDate(tekst));
    } else if (nazwa == "wymagac_pelnej_realizacji") {
      if (tekst == Konfig->TekstTak) dok->UstawTekst(117, "1");
    } else if (nazwa == "rezerwacja_stanu_towarow") {
      if (Konfig->RezerwacjaStanuZamOdb == 2 && tekst == Konfig->TekstTak) dok->SetOpcja4Flaga(true);
    } else if (nazwa == "uzytkownik_id") {
      const int n = LiczbaCalkowita(tekst);
      if (n < 1) Loguj("Błędne id użytkownika: " + tekst);
      else dok->SetUzId(n);
    } else if (nazwa == "poziom_cen") {
      const int n = LiczbaCalkowita(tekst);
      if (n < 1 || n > 4) Loguj("Błędny poziom Cen w dokumencie: " + tekst);
      else dok->SetPoziomCen(static_cast<int8_t>(n));
    } else if (nazwa == "rabat_procentowy") {
      THLVRabatKontrahenta rabat;
      rabat.SetWartosc(Konfig->TekstNaLiczbe(tekst));
      dok->SetRabatProc(rabat.GetWartosc());
    } else if (nazwa == "kwota_netto") {
      dok->SetNetto(Konfig->TekstNaLiczbe(tekst));
    } else if (nazwa == "kwota_vat") {
      dok->SetPodatek(Konfig->TekstNaLiczbe(tekst));
    } else if (nazwa == "kwota_do_zaplaty") {
      dok->SetDoZaplaty(Konfig->TekstNaLiczbe(tekst));
    } else if (nazwa == "platnosc_id") {
      // The check lets the highest form pass, and so does the storing.
      const int n = LiczbaCalkowita(tekst);
      if (n < 0 || n > MaxFormaPlatnosci) Loguj("Błędne id płatności: " + tekst);
      else dok->SetFormaPlat(n);
    } else if (nazwa == "dokument_finansowy") {
      if (tekst.empty()) continue;
      if (Konfig->RodzajDokumentuWgNazwy(tekst)) dok->UstawTekst(8, tekst);
      else Loguj("UWAGA: nie rozpoznana nazwa typu dokumentu finansowego: " + tekst);
    } else if (nazwa == "opis_zamowienia") {
      if (c.GetChildCount() > 0) ZapiszTekstyZamowienia(c, dok.get());
    } else if (nazwa == "pozycje_zamowienia") {
      if (c.GetChildCount() > 0) DodajPozycjeZamowienia(c, dok.get());
    }
  }

  TDmHLVPozycjeDok* pozycje = dok->GetPozycje();
  const int8_t typPoz = dok->GetOpcja4Flaga() ? 4 : 0;
  for (int j = 0; j < pozycje->GetIloscPozycji(); ++j) {
    pozycje->PrzejdzDoPozycji(j);
    pozycje->SetTypPoz(typPoz);
  }
  pozycje->PrzeliczDokument(false, nullptr, 0);
  dok->SetRazem(dok->GetNetto() + dok->GetPodatek());
  dok->SetOpcja2Import(true);
  dok->SetOpcja3(static_cast<int32_t>(dok->GetOpcja1Do6()) - 1);
  std::string linia = TdtTools(Now()).ToString(fmtDateTime) + "; Status: " +
                      TekstStatusuZamowienia(dok->GetStatusZamowienia()) + "; Użytkownik: " + " o id = " +
                      IntToStr(dok->GetUzId()) + "; Import ze sklepu internetowego";
  const std::string doSkrotu = ZnacznikSkrotu + skrot;
  const size_t miejsce = DlugoscLiniiImportu - doSkrotu.size();
  if (linia.size() > miejsce) linia.resize(miejsce);
  linia += doSkrotu;
  dok->UstawTekst(96, linia);
  // The same order later in the file is then found as stored, before any
  // of its work (its customer) is done again.
  auto zapamietaj = [&](const TZapisaneZamowienie& z) {
    if (const auto it = DokIdZamowien.find(idSklepu); it != DokIdZamowien.end()) it->second = z;
  };
  int nowy = -1;
  try {
    // Another copy of the program, or a run of this one that the database
    // lock did not keep out, may have stored the order since the file's ids
    // were read: looked for again in the transaction the save commits, and
    // again whenever that transaction runs anew.
    WTransakcji(Wykazy->BazaDanych, [&] {
      const TZapisaneZamowienie teraz = CzytajZapisane(idSklepu);
      if (teraz.DokId >= 0) throw EZamowienieZapisane{teraz};
      nowy = dok->Zapisz();
    });
  } catch (const EZamowienieZapisane& z) {
    zapamietaj(z.Zapisane);
    return JuzZapisane(e, idSklepu, z.Zapisane, skrot);
  }
  ZapisaneZPliku.insert(idSklepu);
  zapamietaj({nowy, skrot, true});
  return true;
}

namespace {

// Orders are found again by the text as it is stored, among the shop's
// orders only.
const char* const SqlDokIdZamowien =
    "select T.DokId, T.Tekst, (select L.Tekst from TekstDok L where L.DokId = T.DokId and L.Znaczenie = 96) as Linia, "
    "D.Aktywny "
    "From TekstDok T join Dok D on D.DokId = T.DokId where \r\n"
    "T.znaczenie = 16 \r\n"
    "and D.TypDok = 49 and D.Opcja2 = 1 and T.tekst ";

TZapisaneZamowienie Zapisane(TZapytanieSlownika& q) {
  return {q.Pole("DokId")->GetAsInteger(), ZLinii(q.Pole("Linia")->GetAsString(), ZnacznikSkrotu, DlugoscSkrotu),
          q.Pole("Aktywny")->GetAsInteger() != 0};
}

// Shop ids in one "in" list of a query: fewer than 255, as every list of ids.
constexpr size_t IdowWZapytaniu = 254;

}  // namespace

void XmlImport::WczytajDokIdZamowien(const TQXmlNode& zamowienia) {
  DokIdZamowien.clear();
  ZapisaneZPliku.clear();
  std::vector<std::string> ids;
  for (int i = 0; i < zamowienia.GetChildCount(); ++i) {
    const std::string id = Trim(zamowienia.ChildAt(i)->GetChildText("dok_id"));
    if (!id.empty() && DokIdZamowien.emplace(id, TZapisaneZamowienie()).second) ids.push_back(id);
  }
  try {
    TZapytanieSlownika q(Wykazy->BazaDanych, true);
    for (size_t od = 0; od < ids.size(); od += IdowWZapytaniu) {
      std::string lista;
      for (size_t i = od; i < ids.size() && i < od + IdowWZapytaniu; ++i) lista += (i > od ? ", " : "") + LiteralSQL(ids[i]);
      for (q.Otworz(SqlDokIdZamowien + ("in (" + lista + ")")); !q.Koniec(); q.Dalej()) {
        TZapisaneZamowienie& z = DokIdZamowien[q.Pole("Tekst")->GetAsString()];
        if (z.DokId < 0) z = Zapisane(q);
      }
    }
  } catch (const std::exception& e) {
    DokIdZamowien.clear();
    if (!CzyWarunekSerwera(e)) LogujWyjatek(&e, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + (ids.empty() ? "" : ids.front()) + "  ");
    throw;
  }
}

TZapisaneZamowienie XmlImport::CzytajZapisane(const std::string& idSklepu) {
  try {
    TZapytanieSlownika q(Wykazy->BazaDanych, true);
    q.Otworz(SqlDokIdZamowien + ("= " + LiteralSQL(idSklepu)));
    return q.Koniec() ? TZapisaneZamowienie() : Zapisane(q);
  } catch (const std::exception& e) {
    if (!CzyWarunekSerwera(e)) LogujWyjatek(&e, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + idSklepu + "  ");
    throw;
  } catch (...) {
    LogujWyjatek(nullptr, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + idSklepu);
    throw;
  }
}

TZapisaneZamowienie XmlImport::ZnajdzDokIdZamowienia(const std::string& idSklepu) {
  const auto it = DokIdZamowien.find(idSklepu);
  return it != DokIdZamowien.end() ? it->second : CzytajZapisane(idSklepu);
}

void XmlImport::ZapiszTekstyZamowienia(const TQXmlNode& opis, TDmHLVDokument* dokument) {
  for (int i = 0; i < opis.GetChildCount(); ++i) {
    const TQXmlNode& c = *opis.ChildAt(i);
    const std::string& nazwa = c.GetName();
    if (nazwa == "komentarz") {
      dokument->UstawTekst(17, c.GetText());
    } else if (nazwa == "dotyczy_dokumentu") {
      dokument->UstawTekst(28, c.GetText());
    } else if (nazwa.rfind("tekst", 0) == 0) {
      const int n = LiczbaCalkowita(nazwa.substr(5));
      if (n >= 1 && n <= 10 && nazwa == "tekst" + IntToStr(n)) dokument->UstawTekst(static_cast<uint8_t>(70 + n), c.GetText());
    }
  }
}
