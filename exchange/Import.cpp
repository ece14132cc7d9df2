#include "exchange/Import.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvklucz.h"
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
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

std::string PrefiksPlikowImportu(const SkIntHLVKonfig& konfig) {
  return konfig.PrefiksImportu + TxTools(IntToStr(konfig.NrSklepuFirmy)).PadLeft('0', 4, 4) + "_";
}

// ------------------------------------------------------ the database lock

const TRodzajBlokady BlokadaImportu{KluczBlokadyImportu, "SklepInternetowy_Import"};
const TRodzajBlokady BlokadaEksportu{KluczBlokadyEksportu, "SklepInternetowy_Eksport"};

namespace {

constexpr double GodzinyZywejBlokady = 1;

}  // namespace

TSqlBlokady SqlBlokady(const TRodzajBlokady& blokada, THLVRodzajBazyDanych rodzaj, const std::string& znacznik,
                       TDateTime teraz) {
  const std::string klucz = blokada.Klucz, grupa = blokada.Grupa;
  if (rodzaj == rbdPostgreSQL)
    return {{},
            "select case when pg_try_advisory_lock(" + klucz + ") then 1 else 0 end as Wzieta",
            "select pg_advisory_unlock(" + klucz + ") as Zwolniona"};
  const std::string gdzie = "where ParGrupa = '" + grupa + "' and ParNazwa = 'Blokada'";
  const std::string martwa = TdtTools(teraz - GodzinyZywejBlokady / 24).ToString(fmtDateTimeCompressed);
  // The count waits for another copy's insert not yet committed (these
  // engines lock what they read), so one row is made; under row versioning
  // two copies could each add and mark a row of their own.
  return {{"insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\nselect '" + grupa + "', 'Blokada', ''\r\n"
           "from (select count(*) as Ile from Konfig " + gdzie + ") B\r\nwhere B.Ile = 0",
           "update Konfig set ParWartosc = " + TxTools(znacznik).ToDBField() + "\r\n" + gdzie +
               "\r\nand   (ParWartosc is null or ParWartosc = '' or ParWartosc < " + TxTools(martwa).ToDBField() + ")"},
          "select count(*) as Wzieta from Konfig " + gdzie + "\r\nand   ParWartosc = " + TxTools(znacznik).ToDBField(),
          "update Konfig set ParWartosc = ''\r\n" + gdzie + "\r\nand   ParWartosc = " + TxTools(znacznik).ToDBField()};
}

TBlokadaBazy::TBlokadaBazy(THLVBazaDanych* baza, const TRodzajBlokady& rodzaj) : Baza(baza), Rodzaj(rodzaj) {
  const TDateTime teraz = Now();
  Znacznik = TdtTools(teraz).ToString(fmtDateTimeCompressed) + ";" + IntToStr(static_cast<int64_t>(GetCurrentProcessId()));
  const TSqlBlokady sql = SqlBlokady(Rodzaj, Baza->GetRodzajBazyDanych(), Znacznik, teraz);
  if (!sql.Wez.empty()) {
    THLVTransakcja Tr(Baza, THLVTransakcja::tLacze);
    for (const std::string& polecenie : sql.Wez) Baza->ExecSQL(polecenie);
    Tr.Zatwierdz();
  }
  TZapytanieSlownika q(Baza, true);
  q.Otworz(sql.Sprawdz);
  FWzieta = !q.Koniec() && q.Pole("Wzieta")->GetAsInteger() > 0;
}

TBlokadaBazy::~TBlokadaBazy() {
  if (!FWzieta) return;
  try {
    Baza->ExecSQL(SqlBlokady(Rodzaj, Baza->GetRodzajBazyDanych(), Znacznik, Now()).Zwolnij);
  } catch (const std::exception&) {
    // A lost link took the lock with it (the session's lock, or the mark
    // that turns stale within the hour).
  }
}

namespace {

// The FNV-1a hash of the bytes in 16 hex digits.
std::string Skrot(const std::string& bajty) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bajty) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

// The list of taken files: one "name<TAB>state<TAB>size<TAB>time<TAB>runs"
// line each. A line of another form (of an earlier version) is passed over.
const char* const StanWczytany = "wczytany";
const char* const StanZostawiony = "zostawiony";

bool LiczbaZTekstu(const std::string& tekst, int64_t& liczba) {
  if (tekst.empty() || tekst.size() > 18) return false;
  size_t i = tekst[0] == '-' ? 1 : 0;
  if (i == tekst.size()) return false;
  int64_t w = 0;
  for (; i < tekst.size(); ++i) {
    if (tekst[i] < '0' || tekst[i] > '9') return false;
    w = w * 10 + (tekst[i] - '0');
  }
  liczba = tekst[0] == '-' ? -w : w;
  return true;
}

// A kept file that this many runs found unchanged is no upload under way.
constexpr int32_t ObejrzenUszkodzonego = 3;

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

}  // namespace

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
  TStringList pliki;
  XmlImport import(Konfig, Wykazy, Log);
  import.ZnacznikDostawy = ZnacznikDostawy;
  import.ZnacznikFaktury = ZnacznikFaktury;
  import.WczytajMaxFormePlatnosci();
  PobraneZFtp.clear();
  DoUsunieciaZFtp.clear();
  auto Pobrane = ScopeExit([&] { ZakonczPobrane(); });
  if (Konfig->WyslijNaFTP) PobierzPlikiZFtp();
  if (Konfig->ZipImport) {
    import.ListaPlikow(&pliki, "zip");
    DodajPobrane(&pliki, "zip");
    if (pliki.Count() > 0) {
      Loguj("Wykryto " + IntToStr(pliki.Count()) + " plików do rozpakowania");
      if (!RozpakujPliki(&pliki)) return false;
    }
  }
  import.ListaPlikow(&pliki, "xml");
  DodajPobrane(&pliki, "xml");
  if (pliki.Count() == 0) return false;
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
    auto Sprzatanie = ScopeFail([&] { Loguj("Problem z importem dokumentu z pliku "); });
    ZaimportujPlik(import, sciezka);
  }
  return true;
}

std::string SklIntImporter::KatalogImportu() const {
  return IncludeTrailingPathDelimiter(Trim(Konfig->KatImportu));
}

std::string SklIntImporter::NazwaSklepu(const std::string& sciezka) const {
  const auto it = PobraneZFtp.find(sciezka);
  return it != PobraneZFtp.end() ? it->second.NazwaSklepu : ExtractFileName(sciezka);
}

std::string SklIntImporter::KatalogPobranych() const {
  // Of this firm's own: import folders may be shared.
  std::string prefiks = PrefiksPlikowImportu(*Konfig);
  prefiks.pop_back();
  return KatalogImportu() + ".Hlv2www_ftp_" + prefiks;
}

std::string SklIntImporter::PlikPobranych() const { return KatalogPobranych() + PathDelim + "przejete.txt"; }

void SklIntImporter::CzytajPrzejete() {
  Przejete.clear();
  if (!FileExists(PlikPobranych())) return;
  std::string tekst;
  try {
    tekst = ReadFileBytes(PlikPobranych());
  } catch (const std::exception& e) {
    // Without it every taken file is fetched and judged anew.
    Loguj("UWAGA! Nie udało się odczytać listy plików przejętych na serwerze ftp " + PlikPobranych() + ": " + e.what());
    return;
  }
  for (size_t od = 0; od < tekst.size();) {
    size_t koniec = tekst.find('\n', od);
    if (koniec == std::string::npos) koniec = tekst.size();
    std::string linia = tekst.substr(od, koniec - od);
    if (!linia.empty() && linia.back() == '\r') linia.pop_back();
    od = koniec + 1;
    std::vector<std::string> pola;
    for (size_t p = 0;;) {
      const size_t tab = linia.find('\t', p);
      pola.push_back(linia.substr(p, tab == std::string::npos ? std::string::npos : tab - p));
      if (tab == std::string::npos) break;
      p = tab + 1;
    }
    TPrzejety p;
    int64_t obejrzen = 0;
    if (pola.size() != 5 || pola[0].empty() || (pola[1] != StanWczytany && pola[1] != StanZostawiony) ||
        !LiczbaZTekstu(pola[2], p.Rozmiar) || !LiczbaZTekstu(pola[3], p.Czas) || !LiczbaZTekstu(pola[4], obejrzen))
      continue;
    p.Wczytany = pola[1] == StanWczytany;
    p.Obejrzen = static_cast<int32_t>(obejrzen);
    Przejete[pola[0]] = p;
  }
}

void SklIntImporter::ZapiszPrzejete() {
  std::string tekst;
  for (const auto& [nazwa, p] : Przejete) {
    // A name a line cannot hold is not written down: its file is fetched and judged again.
    if (nazwa.find_first_of("\t\r\n") != std::string::npos) continue;
    tekst += nazwa + "\t" + (p.Wczytany ? StanWczytany : StanZostawiony) + "\t" + IntToStr(p.Rozmiar) + "\t" +
             IntToStr(p.Czas) + "\t" + IntToStr(p.Obejrzen) + "\r\n";
  }
  try {
    if (!tekst.empty()) WriteFileAtomic(PlikPobranych(), tekst);
    else if (FileExists(PlikPobranych()) && !DeleteFile(PlikPobranych()))
      RaiseLastOSError("Nie udało się usunąć pliku " + PlikPobranych());
  } catch (const std::exception& e) {
    Loguj("UWAGA! Nie udało się zapisać listy plików przejętych na serwerze ftp " + PlikPobranych() + ": " + e.what());
  }
}

TCoZPlikiem SklIntImporter::Decyzja(const TPlikPrzejety& plik) {
  const auto it = Przejete.find(plik.Nazwa);
  if (it == Przejete.end()) return TCoZPlikiem::Pobierz;
  TPrzejety& p = it->second;
  // Read or answered before, by a run stopped before its deletion or on a
  // server that refused it.
  if (p.Wczytany) return TCoZPlikiem::Usun;
  if (p.Rozmiar != plik.Rozmiar || p.Czas != plik.Czas) return TCoZPlikiem::Pobierz;
  if (++p.Obejrzen < ObejrzenUszkodzonego) return TCoZPlikiem::Zostaw;
  // Its copy taken away: fetched again and judged anew.
  const std::string kopia = KatalogPobranych() + PathDelim + plik.Nazwa;
  if (!FileExists(kopia)) return TCoZPlikiem::Pobierz;
  const std::string bledny = KatalogImportu() + "err_" + plik.NazwaSklepu;
  const std::string cel = PodWolnaNazwa(bledny, [&](const std::string& c) { return RenameFile(kopia, c); });
  if (cel.empty()) {
    Loguj("UWAGA: Plik " + plik.NazwaSklepu + " pobrany z serwera ftp nie daje się odczytać, a jego kopii nie udało się "
          "przenieść do: " + bledny + ": " + SysErrorMessage(GetLastError()));
    return TCoZPlikiem::Zostaw;
  }
  p.Wczytany = true;
  ZapiszPrzejete();
  DoUsunieciaZFtp.push_back(plik.Nazwa);
  Loguj("Plik " + plik.NazwaSklepu + " pobrany z serwera ftp nie zmienia się i nie daje się odczytać: plik zaznaczony "
        "jako błędny: " + cel);
  return TCoZPlikiem::Zostaw;
}

void SklIntImporter::OznaczWczytany(const std::string& sciezka) {
  const auto it = PobraneZFtp.find(sciezka);
  if (it == PobraneZFtp.end()) return;
  Przejete[it->second.Nazwa] = TPrzejety{true};
  DoUsunieciaZFtp.push_back(it->second.Nazwa);
  PobraneZFtp.erase(it);
  ZapiszPrzejete();
}

bool SklIntImporter::PorzucPobrany(const std::string& sciezka) {
  const auto it = PobraneZFtp.find(sciezka);
  if (it == PobraneZFtp.end()) return false;
  // It may be on its way up still: set aside here, it would be reported to
  // the shop as refused, and be gone from the server for good.
  const TPobrany pobrany = it->second;
  Przejete[pobrany.Nazwa] = {false, pobrany.Rozmiar, pobrany.Czas, 0};
  PobraneZFtp.erase(it);
  ZapiszPrzejete();
  Loguj("Pliku " + pobrany.NazwaSklepu + " pobranego z serwera ftp nie udało się odczytać (może być jeszcze wysyłany): "
        "zostaje na serwerze i zostanie pobrany ponownie, gdy się zmieni.");
  return true;
}

void SklIntImporter::DodajPobrane(TStrings* pliki, const std::string& rozszerzenie) const {
  for (const auto& [sciezka, pobrany] : PobraneZFtp)
    if (AnsiSameText(RozszerzeniePliku(pobrany.Nazwa), rozszerzenie) && FileExists(sciezka)) pliki->Add(sciezka);
}

void SklIntImporter::ZakonczPobrane() {
  if (!Konfig->WyslijNaFTP) return;
  PobraneZFtp.clear();
  if (!DoUsunieciaZFtp.empty()) {
    std::string komunikat;
    StatusFtp status = -1;
    std::vector<std::string> usuniete;
    FtpUsunPliki(DoUsunieciaZFtp, status, komunikat, UstawieniaZKonfiguracji(*Konfig), usuniete);
    if (!komunikat.empty()) Loguj("UWAGA! " + komunikat);
    for (const std::string& nazwa : usuniete) Przejete.erase(nazwa);
    for (const std::string& nazwa : DoUsunieciaZFtp)
      if (Przejete.count(nazwa) > 0)
        Loguj("Plik " + nazwa + " zostaje na serwerze ftp; po imporcie nie będzie pobierany ponownie.");
    DoUsunieciaZFtp.clear();
    ZapiszPrzejete();
  }
  // Of the copies only those of files kept unread stay: every other one was
  // read, or its file is fetched again.
  const std::string katalog = KatalogPobranych();
  for (const TWpisKatalogu& w : Zawartosc(katalog, faAnyFile)) {
    const std::string sciezka = katalog + PathDelim + w.Nazwa;
    const auto it = Przejete.find(w.Nazwa);
    if (w.Katalog) UsunKatalog(sciezka);
    else if (sciezka != PlikPobranych() && (it == Przejete.end() || it->second.Wczytany)) DeleteFile(sciezka);
  }
  // Gone when it keeps nothing.
  if (DirectoryExists(katalog) && Zawartosc(katalog, faAnyFile).empty()) RemoveDir(katalog);
}

std::string PodWolnaNazwa(const std::string& cel, const std::function<bool(const std::string&)>& zrob) {
  auto Zajeta = [](const std::string& p) { return FileExists(p) || DirectoryExists(p); };
  for (int n = 1;; ++n) {
    const std::string proba = NazwaKolejna(cel, n);
    if (Zajeta(proba)) continue;
    if (zrob(proba)) return proba;
    // The look sets the error too; the caller reports the work's.
    const int blad = GetLastError();
    // Taken between the look and the work: the next name.
    if (!Zajeta(proba)) {
      SetLastError(blad);
      return std::string();
    }
  }
}

namespace {

// A file still being written does not parse yet; it is judged once it has
// stood unchanged this long. The clock may have been set back: a change
// stamped far in the future counts as old.
constexpr double SekundySwiezegoPliku = 10;

bool ZmienionyPrzedChwila(const std::string& sciezka) {
  TDateTime zmiana;
  if (!FileAge(sciezka, zmiana)) return false;
  const double sekundy = (Now() - zmiana) * 86400.0;
  return sekundy > -SekundySwiezegoPliku && sekundy < SekundySwiezegoPliku;
}

}  // namespace

void SklIntImporter::ZaimportujPlik(XmlImport& import, const std::string& sciezka) {
  const std::string bledny = KatalogImportu() + "err_" + NazwaSklepu(sciezka);
  bool odrzucone = false, wczytany = false;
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
    if (PorzucPobrany(sciezka)) return;
    if (ZmienionyPrzedChwila(sciezka)) {
      Loguj("Plik " + sciezka + " był zmieniany przed chwilą, może być jeszcze zapisywany: zostaje do następnego importu.");
      return;
    }
    if (!import.GetBladPliku().empty()) Loguj(import.GetBladPliku());
    // An earlier file of the same name may have left its "err_" file: a
    // move onto it would fail and the file would be read again every run.
    const std::string cel = PodWolnaNazwa(bledny, [&](const std::string& c) { return RenameFile(sciezka, c); });
    if (cel.empty()) {
      Loguj("UWAGA: Parsowanie pliku nie powiodło się, a pliku nie udało się przenieść do: " + bledny + ": " +
            SysErrorMessage(GetLastError()));
      return;
    }
    Loguj("Parsowanie pliku nie powiodło się plik zaznaczony jako błędny: " + cel);
    return;
  }
  if (odrzucone) ZapiszOdrzucone(import, bledny);
  ArchiwizujIUsun(sciezka, Konfig->KopiaDoArchiwum && !Konfig->ZipImport);
  Loguj("Zakończono import pliku: " + sciezka);
}

void SklIntImporter::ZapiszOdrzucone(XmlImport& import, const std::string& sciezka) {
  // Written whole beside its name first, hidden from the export's outbox,
  // which would send half a file; an earlier reject file of the name, maybe
  // not sent yet, is kept.
  const std::string roboczy = ExtractFilePath(sciezka) + "." + ExtractFileName(sciezka) + ".temp";
  auto Sprzatanie = ScopeExit([&] {
    if (FileExists(roboczy)) DeleteFile(roboczy);
  });
  {
    TMFile plik(nullptr);
    plik.SetPath(roboczy);
    plik.SetReadOnly(false);
    plik.Open();
    plik.SetPointer(0);
    import.ZapiszOdrzucone(&plik);
  }
  const std::string cel = PodWolnaNazwa(sciezka, [&](const std::string& c) { return RenameFile(roboczy, c); });
  if (cel.empty()) RaiseLastOSError("Nie udało się zapisać pliku odrzuconych dokumentów zamówień: " + sciezka);
  Loguj("Zapisano plik odrzuconych dokumentów zamówień: " + cel);
}

bool SklIntImporter::KopiujDoArchiwum(const std::string& sciezka) {
  const std::string cel =
      ExcludeTrailingPathDelimiter(Konfig->KatArchiwum) + PathDelim + NazwaSklepu(sciezka) + "_arch";
  if (!PodWolnaNazwa(cel, [&](const std::string& c) { return CopyFile(sciezka, c, true); }).empty()) return true;
  Loguj("UWAGA: Problem z kopiowaniem pliku importu: " + sciezka + " do katalogu archiwum: " + Konfig->KatArchiwum);
  return false;
}

bool SklIntImporter::ArchiwizujIUsun(const std::string& sciezka, bool kopia) {
  if (kopia) {
    if (!KopiujDoArchiwum(sciezka)) {
      // The only copy is kept, under a name the import no longer reads; the
      // shop's names repeat, so an earlier one may hold it.
      const std::string cel = KatalogImportu() + NazwaSklepu(sciezka) + "_arch";
      if (PodWolnaNazwa(cel, [&](const std::string& c) { return RenameFile(sciezka, c); }).empty())
        Loguj("UWAGA: Pliku importu: " + sciezka + " nie udało się przenieść do: " + cel + ": " +
              SysErrorMessage(GetLastError()));
      OznaczWczytany(sciezka);
      return false;
    }
    Loguj("Skopiowano plik importu: " + sciezka + " do katalogu archiwum.");
  }
  // Written down before the copy goes: a stop between them leaves a copy to
  // drop, not a file to read again.
  OznaczWczytany(sciezka);
  if (FileExists(sciezka)) DeleteFile(sciezka);
  return true;
}

bool SklIntImporter::PobierzPlikiZFtp() {
  Loguj("Rozpoczęto odbieranie plików z serwera ftp...");
  const std::string prefiks = PrefiksPlikowImportu(*Konfig);
  const std::string rozszerzenie = Konfig->ZipImport ? "zip" : "xml";
  std::string komunikat;
  StatusFtp status = -1;
  std::vector<TPlikPrzejety> pliki;
  CzytajPrzejete();
  std::set<std::string> pamietane;
  for (const auto& [nazwa, przejety] : Przejete) pamietane.insert(nazwa);
  if (!DirectoryExists(KatalogPobranych()) && !CreateDir(KatalogPobranych())) {
    Loguj("UWAGA! Nie udało się utworzyć katalogu plików pobieranych z serwera ftp: " + KatalogPobranych() + ": " +
          SysErrorMessage(GetLastError()));
    return false;
  }
  try {
    FtpOdbierzPliki(KatalogPobranych(), prefiks, komunikat, status, pliki, rozszerzenie, UstawieniaZKonfiguracji(*Konfig),
                    [this](const TPlikPrzejety& p) { return Decyzja(p); }, pamietane);
  } catch (const std::exception& e) {
    Loguj("UWAGA! " + ExceptionMessage(&e));
    status = -1;
  }
  int odebrane = 0;
  std::set<std::string> naSerwerze;
  for (const TPlikPrzejety& p : pliki) {
    naSerwerze.insert(p.Nazwa);
    if (p.Usuniety) Przejete.erase(p.Nazwa);
    if (p.Sciezka.empty()) continue;
    PobraneZFtp[p.Sciezka] = {p.Nazwa, p.NazwaSklepu, p.Rozmiar, p.Czas};
    ++odebrane;
  }
  if (!komunikat.empty()) Loguj("UWAGA! " + komunikat);
  // The names the server no longer holds need not be remembered; those of
  // the other extension wait for their setting.
  if (status == 0) {
    for (auto it = Przejete.begin(); it != Przejete.end();) {
      if (AnsiSameText(RozszerzeniePliku(it->first), rozszerzenie) && naSerwerze.count(it->first) == 0)
        it = Przejete.erase(it);
      else
        ++it;
    }
  }
  ZapiszPrzejete();
  if (status == 0) {
    if (odebrane == 0)
      Loguj("Nie znaleziono żadnego pliku którego nazwa zaczyna się od: " + prefiks + ". Import zakończony.");
    else
      Loguj("Odebrano: " + IntToStr(odebrane) + " plików.");
    return true;
  }
  if (status == -1) Loguj("UWAGA! Błąd podczas odbierania pliku.");
  return false;
}

bool SklIntImporter::RozpakujPliki(TStrings* archiwa) {
  for (int i = 0; i < archiwa->Count(); ++i) {
    const std::string sciezka = archiwa->Get(i);
    // Unpacked into a folder of this run's own first: a failed unpacking
    // leaves files (empty or cut) that must not be read as orders, nor
    // take the place of an order file of the same name.
    const std::string roboczy = PodWolnaNazwa(
        ExtractFilePath(sciezka) + "." + ExtractFileName(sciezka) + "_" + IntToStr(static_cast<int64_t>(GetCurrentProcessId())) +
            ".rozpakowane",
        [](const std::string& k) { return CreateDir(k); });
    if (roboczy.empty())
      RaiseLastOSError("Nie udało się utworzyć katalogu do rozpakowania pliku importu: " + sciezka);
    auto Sprzatanie = ScopeExit([&] {
      if (!UsunKatalog(roboczy)) Loguj("UWAGA: Nie udało się usunąć katalogu roboczego: " + roboczy);
    });
    std::string komunikat;
    bool zlaArchiwum = false;
    if (!RozpakujPlik(Konfig->ZipDir, sciezka, komunikat, roboczy, &zlaArchiwum)) {
      Loguj("Problem z rozpakowaniem pliku importu: " + sciezka + ". " + komunikat);
      // Without a working 7z every archive would fail: they wait for it.
      if (!zlaArchiwum) return false;
      if (!PorzucPobrany(sciezka)) OdlozArchiwum(sciezka);
      continue;
    }
    PrzeniesRozpakowane(roboczy, KatalogImportu());
    if (ArchiwizujIUsun(sciezka, Konfig->ZipImport && Konfig->KopiaDoArchiwum))
      Loguj("Rozpakowano i usunieto plik: " + sciezka);
  }
  return true;
}

void SklIntImporter::OdlozArchiwum(const std::string& sciezka) {
  const std::string bledny = ExtractFilePath(sciezka) + "err_" + ExtractFileName(sciezka);
  const std::string cel = PodWolnaNazwa(bledny, [&](const std::string& c) { return RenameFile(sciezka, c); });
  if (cel.empty()) {
    Loguj("UWAGA: Pliku importu nie udało się rozpakować, a pliku nie udało się przenieść do: " + bledny + ": " +
          SysErrorMessage(GetLastError()));
    return;
  }
  Loguj("Pliku importu nie udało się rozpakować, plik zaznaczony jako błędny: " + cel);
}

void SklIntImporter::PrzeniesRozpakowane(const std::string& roboczy, const std::string& katalog) {
  for (const TWpisKatalogu& w : Zawartosc(roboczy, faReadOnly | faArchive)) {
    const std::string cel =
        PodWolnaNazwa(katalog + w.Nazwa, [&](const std::string& c) { return RenameFile(roboczy + PathDelim + w.Nazwa, c); });
    if (cel.empty())
      RaiseLastOSError("Nie udało się przenieść rozpakowanego pliku " + w.Nazwa + " do katalogu importu " + katalog);
  }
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
    LogujWyjatek(&e, "Problem przy imporcie dokumentu ");
    // A fault of this order's data refuses this order alone. A condition of
    // the server (a busy or unreachable one, a lost race, a lock not had in
    // time), or a save whose outcome is unknown, stops the run: the file is
    // read again and what was stored is passed over.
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

// The order's fingerprint rides at the end of its import line: a resend is
// told from a changed order by it. After it, the change time the document
// got from that save: a later save (a withdrawal, an edit, a document made
// from the order) gives it another.
const char* const ZnacznikSkrotu = "; Skrót zamówienia: ";
constexpr size_t DlugoscSkrotu = 16;
const char* const ZnacznikZmiany = "; Zmiana: ";
constexpr size_t DlugoscZmiany = 17;
constexpr size_t DlugoscLiniiImportu = 255;

std::string ZLinii(const std::string& linia, const char* znacznik, size_t dlugosc) {
  const size_t p = linia.rfind(znacznik);
  if (p == std::string::npos) return std::string();
  return linia.substr(p + std::strlen(znacznik), dlugosc);
}

std::string TekstZmiany(TMField* zmiana) {
  return zmiana->GetIsNull() ? std::string() : TdtTools(zmiana->GetAsDateTime()).ToString(fmtDateTimeCompressed);
}

// Raised inside the save's transaction when the order is there already.
struct EZamowienieZapisane {
  TZapisaneZamowienie Zapisane;
};

}  // namespace

bool XmlImport::JuzZapisane(TQXmlNode& e, const std::string& idSklepu, const TZapisaneZamowienie& zapisane,
                            const std::string& skrot) {
  if (ZapisaneZPliku.count(idSklepu) == 0 && zapisane.Skrot == skrot && zapisane.Aktywny && zapisane.BezZmian) {
    // The same order stored before this reading of the file, most often by
    // a run cut short in the middle of it, or the same file delivered
    // twice: the order is in, so the shop hears of no refusal. Withdrawn
    // or changed since, it is not the order the shop sends again.
    ZapisaneZPliku.insert(idSklepu);
    Loguj("Dokument o exDokId: " + idSklepu + " jest już zapisany w bazie (dokId: " + IntToStr(zapisane.DokId) +
          "), pomijam go.");
    return true;
  }
  return Odrzuc(e, "UWAGA: Dokument o exDokId: " + IntToStr(LiczbaCalkowita(idSklepu)) +
                       " istnieje już w bazie. Nie można edytować dokumentów już zapisanych. Dokument zostaje "
                       "odrzucony.");
}

bool XmlImport::ZapiszZamowienieWDokumencie(TQXmlNode& e) {
  const std::string skrot = Skrot(e.ToString());
  const std::string idSklepu = e.GetChildText("dok_id");
  const int id = LiczbaCalkowita(idSklepu);
  const bool doUsuniecia = e.GetChildText("do_usuniecia") == Konfig->TekstTak;
  const TZapisaneZamowienie zapisane = ZnajdzDokIdZamowienia(idSklepu);
  const int dokId = zapisane.DokId;
  if (dokId < 0 && doUsuniecia)
    return Odrzuc(e, "Importowany dokument jest oznaczony jako do usunięcia ale nie ma dla niego odpowiedniego dokid w "
                     "bazie (exDokId: " + IntToStr(id) + "), pomijam ten dokument");
  if (dokId >= 0 && doUsuniecia) {
    auto dok = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
    dok->Wczytaj(dokId);
    dok->SetAktywny(false);
    dok->Zapisz();
    Loguj("Dokument o id: " + IntToStr(dokId) + " został zapisany jako nie aktywny.");
    // Sent again later in the file, the order meets it withdrawn.
    if (const auto it = DokIdZamowien.find(idSklepu); it != DokIdZamowien.end())
      it->second = {dokId, zapisane.Skrot, false, false};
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
  const size_t miejsce = DlugoscLiniiImportu - doSkrotu.size() - std::strlen(ZnacznikZmiany) - DlugoscZmiany;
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
      // In the same transaction: a stored order always carries the change
      // time its resend is judged by.
      ZapiszZmiane(nowy, linia, TekstZmiany(dok->Query->FieldByName("Zmiana")));
    });
  } catch (const EZamowienieZapisane& z) {
    Loguj("Znaleziono dokId: " + IntToStr(z.Zapisane.DokId) + " dla exDokId: " + idSklepu);
    zapamietaj(z.Zapisane);
    return JuzZapisane(e, idSklepu, z.Zapisane, skrot);
  }
  ZapisaneZPliku.insert(idSklepu);
  zapamietaj({nowy, skrot, true, true});
  return true;
}

void XmlImport::ZapiszZmiane(int dokId, const std::string& linia, const std::string& zmiana) {
  Wykazy->BazaDanych->ExecSQL("update TekstDok set Tekst = " + TxTools(linia + ZnacznikZmiany + zmiana).ToDBField() +
                              "\r\nwhere DokId = " + IntToStr(dokId) + " and Znaczenie = 96");
}

namespace {

// Orders are found again by the text as it is stored, among the shop's
// orders only.
const char* const SqlDokIdZamowien =
    "select T.DokId, T.Tekst, (select L.Tekst from TekstDok L where L.DokId = T.DokId and L.Znaczenie = 96) as Linia, "
    "D.Aktywny, D.Zmiana "
    "From TekstDok T join Dok D on D.DokId = T.DokId where \r\n"
    "T.znaczenie = 16 \r\n"
    "and D.TypDok = 49 and D.Opcja2 = 1 and T.tekst ";

TZapisaneZamowienie Zapisane(TZapytanieSlownika& q) {
  const std::string linia = q.Pole("Linia")->GetAsString();
  const std::string zmiana = ZLinii(linia, ZnacznikZmiany, DlugoscZmiany);
  return {q.Pole("DokId")->GetAsInteger(), ZLinii(linia, ZnacznikSkrotu, DlugoscSkrotu),
          q.Pole("Aktywny")->GetAsInteger() != 0, zmiana.empty() || zmiana == TekstZmiany(q.Pole("Zmiana"))};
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
    LogujWyjatek(&e, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + (ids.empty() ? "" : ids.front()) + "  ");
    throw;
  }
}

TZapisaneZamowienie XmlImport::CzytajZapisane(const std::string& idSklepu) {
  try {
    TZapytanieSlownika q(Wykazy->BazaDanych, true);
    q.Otworz(SqlDokIdZamowien + ("= " + LiteralSQL(idSklepu)));
    return q.Koniec() ? TZapisaneZamowienie() : Zapisane(q);
  } catch (const std::exception& e) {
    LogujWyjatek(&e, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + idSklepu + "  ");
    throw;
  } catch (...) {
    LogujWyjatek(nullptr, "UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: " + idSklepu);
    throw;
  }
}

TZapisaneZamowienie XmlImport::ZnajdzDokIdZamowienia(const std::string& idSklepu) {
  const auto it = DokIdZamowien.find(idSklepu);
  const TZapisaneZamowienie z = it != DokIdZamowien.end() ? it->second : CzytajZapisane(idSklepu);
  if (z.DokId >= 0) Loguj("Znaleziono dokId: " + IntToStr(z.DokId) + " dla exDokId: " + idSklepu);
  return z;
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
