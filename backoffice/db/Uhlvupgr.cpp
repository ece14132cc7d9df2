/*
 * Runs the structure check a connection goes through and the upgrade work it starts. A 7.2
 * database is promoted to 7.3 and its structure changes are applied, then the records in
 * Wersja_7_2 are read into the WykryteUpgrade list, which CzyUpgradeWykryty, the name and number
 * getters and the scan for unknown upgrades all query. Upgrades listed in ZnaneUpgrade are
 * required by number, run through an external HlvUpgr program found in the driver or program
 * folder, and waited on until it exits. Other programs get the connection, identifier and encoded
 * password on their command line, and DekodujParametryWywolaniaZewnProgramu reads them back from
 * quoted arguments. WykonajUpgradeDanych runs the data migrations between two numbers.
 */
#include "backoffice/db/Uhlvupgr.h"

#include "backoffice/db/Fhlvdbpg.h"

#include <memory>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvst73.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CursorGuard.h"
#include "platform/vcl/Forms.h"

namespace {

const char* const CRLF = "\r\n";
// NazwaProgramuUpgrade appends the number and ".exe" to this prefix, so upgrade 95 runs
// HlvUpgr95.exe.
const char* const PrefiksProgramuUpgrade = "HlvUpgr";

struct TZnanyUpgrade {
  int Numer;
  const char* Nazwa;
};

// Every scan stops at the entry numbered -1, so new entries must go above it.
const TZnanyUpgrade ZnaneUpgrade[] = {
    {90, "uproszczenie zapisów monitoringu"},
    {95, "zmniejszenie plików replikacji do centrali"},
    {115, "wykorzystanie nowych flag zmian dla towarów"},
    {117, "przejście instalacji/bazy na pracę z partiami towarów"},
    {-1, ""},
};

std::string Num(int N) { return std::to_string(N); }

bool Odstep(char C) { return C == ' ' || C == '\t'; }

// The folder a program runs from: the device-driver folder, else the
// programs folder; empty when neither holds the file.
std::string SciezkaProgramu(const std::string& Plik) {
  std::string S = THLVBazaDanych::OkreslSciezkeDoSterownikow() + Plik;
  if (FileExists(S)) return S;
  // The driver folder is tried first, so a copy there wins over one in the programs folder.
  S = THLVBazaDanych::WczytajSciezkeDoBinariow() + Plik;
  if (FileExists(S)) return S;
  return std::string();
}

}  // namespace

// ============================================================== known upgrades

bool TypAplikacjiWZbiorzeA(int Typ) {
  switch (Typ) {
    case 0: case 1: case 2: case 8: case 10: case 11: case 16: case 18: case 19: case 25: case 27: case 28:
      return true;
    default:
      return false;
  }
}

// Set A less types 0 and 10: type 8 is in both sets, while type 10 is in A only.
bool TypAplikacjiWZbiorzeB(int Typ) { return Typ != 0 && Typ != 10 && TypAplikacjiWZbiorzeA(Typ); }

// Scans up to the -1 entry; on a miss Nazwa is cleared, so a caller never sees a name left from an
// earlier call.
bool THLVBazaDanych::ZnajdzZnanyUpgradeWgSubwersji(int Numer, std::string& Nazwa) {
  for (const auto& U : ZnaneUpgrade) {
    if (U.Numer < 0) break;
    if (U.Numer == Numer) {
      Nazwa = U.Nazwa;
      return true;
    }
  }
  Nazwa.clear();
  return false;
}

// ============================================================== the check

void THLVBazaDanych::WewnUpgradeDowngrade(const std::string& AUzytkownik) {
  TNeutralizacja N(this);
  {
    TBlokadaLogu L(this);
    UsunWykryteUpgrade();
    WykonaneZmianyStruktury.Clear();
    PowiazQuery(Zapytanie.get());
    // Promotion of a 7.2 database.
    while (WersjaStruktury == "7.2") {
      // The loop ends when Struktura_7_3 exists (the version is then taken as 7.3), for a type of
      // set A or a Sybase engine (these stay at 7.2), or once the promotion changes
      // WersjaStruktury; otherwise the next pass checks for Struktura_7_3 again.
      if (SprawdzCzyJestTabelaONazwie("Struktura_7_3")) {
        WersjaStruktury = "7.3";
        break;
      }
      if (TypAplikacjiWZbiorzeA(TypAplikacji)) break;
      if (CzySybase5(false) || CzySybaseRuntime(false)) break;
      UpgradeujStruktureBazyZ_7_2_Do_7_3();
    }
    // The engine and level this program needs.
    if (!TypAplikacjiWZbiorzeB(TypAplikacji)) {
      // For types outside set B the engine checks run with true, and a database still at 7.2
      // raises 1000.
      CzySybase5(true);
      CzySybaseRuntime(true);
      if (WersjaStruktury != "7.3") throw EHLVDBError(1000, std::string());
    }
  }
  // This runs after the block has closed, so the log lock L is no longer held during the structure
  // changes.
  if (WersjaStruktury == "7.3") {
    WczytajWykonaneZmianyStruktury(this, WykonaneZmianyStruktury);
    if (!TypAplikacjiWZbiorzeB(TypAplikacji)) {
      WykonajOdpowiednieUpgradeStrukturyBazy_7_3(true);
      // A database made by an earlier release lacks what this one's SQL calls.
      DoprowadzZgodnoscBazy(this);
    }
  }
  if (WersjaStruktury == "7.2" || WersjaStruktury == "7.3") {
    WczytajPrzeprowadzoneUpgradeyWpisow();
    if (!TypAplikacjiWZbiorzeA(TypAplikacji)) {
      // Upgrades of newer builds, from the last one read.
      for (int I = IleWykrytychUpgrade() - 1; I >= 0;) {
        std::string Nazwa;
        // A recorded number missing from ZnaneUpgrade comes from a newer build. Once the user
        // accepts it, the records are read again and the scan restarts from the end, because the
        // answer may have changed them; the loop ends only when every recorded number is known, or
        // when the user declines and the check aborts.
        int Numer = SubwersjaWykrytegoUpgrade(I);
        if (ZnajdzZnanyUpgradeWgSubwersji(Numer, Nazwa)) {
          --I;
          continue;
        }
        if (!PokazNieznanyUpgrade(Numer, NazwaWykrytegoUpgrade(I), NazwaPolaczenia)) {
          Sleep(1000);
          Abort();
        }
        WczytajPrzeprowadzoneUpgradeyWpisow();
        I = IleWykrytychUpgrade() - 1;
      }
      if (WersjaStruktury == "7.3") {
        // On 7.3 upgrades 95 and 115 must be recorded. The first miss runs the upgrade program,
        // and later misses ask the user.
        SprawdzCzyUpgradeWykryty(95, false, AUzytkownik);
        SprawdzCzyUpgradeWykryty(115, false, AUzytkownik);
      }
    }
  }
  DostosujSesjeDoZgodnosciBazy(this);
  WczytanoUpgrade = true;
}

bool THLVBazaDanych::WykonajUpgradeStruktury(const std::string& AUzytkownik) {
  // Set only when WewnUpgradeDowngrade returns normally, so whatever WykonajZPostepemDB does with
  // an exception, an unfinished check leaves it false.
  bool Sprawdzona = false;
  const bool Wynik = WykonajZPostepemDB("Trwa automatyczny upgrade struktury bazy danych.", false, nullptr,
                                        [this, AUzytkownik, &Sprawdzona](TFmHLVDBProgress*) {
                                          WewnUpgradeDowngrade(AUzytkownik);
                                          Sprawdzona = true;
                                        });
  // A failed or declined check ends the connection, as on the other connect
  // paths: the user's giving up (a silent abort) must not leave a session
  // the log-in goes on with.
  if (!Sprawdzona) Odlacz();
  return Wynik && Sprawdzona;
}

void THLVBazaDanych::SprawdzCzyUpgradeWykryty(int Numer, bool DlaOpcji, const std::string& AUzytkownik) {
  if (WersjaStruktury != "7.2" && WersjaStruktury != "7.3") return;
  WczytajPrzeprowadzoneUpgradeyWpisow();
  // With DlaOpcji false the first miss runs the upgrade program without asking. Any further miss,
  // or every miss when DlaOpcji is true, goes to PokazBrakUpgrade, and a refusal aborts. After
  // each attempt the records are reread and the scan starts over, so for 95 it returns only once
  // 95 is recorded. A number outside ZnaneUpgrade never matches, and nothing is done for it.
  bool Bezposrednio = !DlaOpcji;
  for (bool Od_Nowa = true; Od_Nowa;) {
    Od_Nowa = false;
    for (const auto& U : ZnaneUpgrade) {
      if (U.Numer < 0) break;
      if (U.Numer != Numer) continue;
      if (CzyUpgradeWykryty(Numer)) return;
      if (Bezposrednio) {
        Bezposrednio = false;
        UruchomUpgradeLubDowngrade(Numer, false, NazwaPolaczenia, AUzytkownik);
      } else if (!PokazBrakUpgrade(Numer, U.Nazwa, NazwaPolaczenia, DlaOpcji)) {
        Abort();
      }
      WczytajPrzeprowadzoneUpgradeyWpisow();
      Od_Nowa = true;
      break;
    }
  }
}

// ========================================================= recorded upgrades

void THLVBazaDanych::WczytajPrzeprowadzoneUpgradeyWpisow() {
  UsunWykryteUpgrade();
  Zapytanie->Close();
  // Zapytanie is shared with the other checks, so it is closed both before the read and on every
  // way out.
  auto Sprzatanie = ScopeExit([&] { Zapytanie->Close(); });
  PowiazQuery(Zapytanie.get());
  bool Fo = Zapytanie->ForwardOnly();
  Zapytanie->SetForwardOnly(false);
  TStringList L;
  L.Add("select * from Wersja_7_2");
  Zapytanie->SetSQL(&L);
  {
    // The query is opened scrollable and the caller's forward-only setting comes back right after
    // the open, even when the open raises.
    auto Sprzatanie = ScopeExit([&] { Zapytanie->SetForwardOnly(Fo); });
    Zapytanie->Open();
  }
  for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
    TMField* Status = Zapytanie->FieldByName("Status");
    // Rows whose Status is null or below 1 are not counted as upgrades that were carried out.
    if (!Status->GetIsNull() && Status->GetAsInteger() >= 1)
      DodajWykrytyUpgrade(Zapytanie->FieldByName("Upgrade")->GetAsInteger(),
                          Trim(Zapytanie->FieldByName("Nazwa")->GetAsString()));
  }
}

void THLVBazaDanych::ZmienWpisOUpgradzie(int Numer, bool Wykonany) {
  if (WersjaStruktury != "7.2" && WersjaStruktury != "7.3") return;
  if (TypAplikacji != 10) return;
  // The change is a transaction of its own. If the insert fails, Zatwierdz is never reached, the
  // scope rolls back, and the old row survives the delete.
  THLVTransakcja Tr(this, THLVTransakcja::tWlasna);
  ExecSQL("delete from Wersja_7_2 where Upgrade = " + Num(Numer));
  std::string Nazwa;
  // Marking an upgrade as not done, or a number missing from ZnaneUpgrade, only removes its row.
  if (Wykonany && ZnajdzZnanyUpgradeWgSubwersji(Numer, Nazwa))
    ExecSQL(std::string("insert into Wersja_7_2 (Upgrade, Status, Nazwa)") + CRLF + "values (" + Num(Numer) +
            ", 1, " + TxTools(Nazwa).ToDBField() + ")");
  Tr.Zatwierdz();
}

bool THLVBazaDanych::CzyUpgradeWykryty(int Numer) {
  for (int I = 0; I < IleWykrytychUpgrade(); ++I)
    if (SubwersjaWykrytegoUpgrade(I) == Numer) return true;
  return false;
}

void THLVBazaDanych::UsunWykryteUpgrade() { WykryteUpgrade.reset(); }

void THLVBazaDanych::DodajWykrytyUpgrade(int Numer, const std::string& Nazwa) {
  // The list is created on first use. UsunWykryteUpgrade drops it, and the count then reads 0.
  if (!WykryteUpgrade) WykryteUpgrade = std::make_unique<std::vector<THLVWykrytyUpgrade>>();
  WykryteUpgrade->push_back({Numer, Nazwa});
}

int THLVBazaDanych::IleWykrytychUpgrade() const {
  return WykryteUpgrade ? static_cast<int>(WykryteUpgrade->size()) : 0;
}

int THLVBazaDanych::SubwersjaWykrytegoUpgrade(int I) const {
  // An index out of range gives -1 here and "-1" from NazwaWykrytegoUpgrade, not an exception.
  if (I < 0 || I >= IleWykrytychUpgrade()) return -1;
  return (*WykryteUpgrade)[static_cast<size_t>(I)].Numer;
}

std::string THLVBazaDanych::NazwaWykrytegoUpgrade(int I) const {
  if (I < 0 || I >= IleWykrytychUpgrade()) return "-1";
  return (*WykryteUpgrade)[static_cast<size_t>(I)].Nazwa;
}

// =================================================== external upgrade programs

std::string THLVBazaDanych::NazwaProgramuUpgrade(int Numer) {
  return PrefiksProgramuUpgrade + Num(Numer) + ".exe";
}

std::string LiniaUpgrade(const std::string& Sciezka, bool Downgrade, const std::string& Polaczenie,
                         const std::string& AUzytkownik) {
  std::string L = "\"" + Sciezka + "\"" + (Downgrade ? " -d" : " -u") + " \"" + Polaczenie + "\"";
  std::string U = Trim(AUzytkownik);
  if (!U.empty()) L += " -a \"" + U + "\"";
  return L;
}

std::string LiniaPrzekazaniaHasla(const std::string& Sciezka, const std::string& Polaczenie,
                                  const std::string& AUzytkownik, const std::string& ZakodowaneHaslo) {
  // Each value follows its switch with no blank and in quotes, the form that WartoscPrzelacznika
  // and GetPathFromCmdLine read back.
  return "\"" + Sciezka + "\" -b\"" + Polaczenie + "\" -u\"" + AUzytkownik + "\" -h\"" + ZakodowaneHaslo + "\"";
}

void THLVBazaDanych::UruchomUpgradeLubDowngrade(int Numer, bool Downgrade, const std::string& Polaczenie,
                                                const std::string& AUzytkownik) {
  std::string Plik = NazwaProgramuUpgrade(Numer);
  std::string Sciezka = SciezkaProgramu(Plik);
  // 1023 names the program file that neither folder holds.
  if (Sciezka.empty()) throw EHLVDBError(1023, Plik);
  // The pieces of the command line go to the program one by one: a quote
  // typed into a name or an identifier cannot add a switch of its own (a
  // downgrade in place of an upgrade).
  std::vector<std::string> Argumenty = {Sciezka, Downgrade ? "-d" : "-u", Polaczenie};
  std::string U = Trim(AUzytkownik);
  if (!U.empty()) {
    Argumenty.push_back("-a");
    Argumenty.push_back(U);
  }
  TCursorGuard Kursor;
  try {
    TChildProcess P;
    if (!P.Start(Argumenty, std::string())) RaiseLastOSError("CreateProcess");
    // The exit code is polled every 200 ms until it is no longer STILL_ACTIVE, and its value is
    // not checked. The caller learns the outcome by reading Wersja_7_2 again.
    uint32_t Kod = STILL_ACTIVE;
    for (;;) {
      if (!P.GetExitCode(Kod)) RaiseLastOSError("GetExitCodeProcess");
      if (Kod != STILL_ACTIVE) break;
      Sleep(200);
    }
    Sleep(500);
  } catch (const Exception& E) {
    // OS errors raised as Exception reach the caller as 1105, with the original error attached.
    throw EHLVDBError(1105, std::string(), &E);
  }
}

void THLVBazaDanych::UruchomZewnProgramPrzekazujacHaslo(const std::string& Program) {
  // The password hand-over needs a live connection. The program is started and not waited for.
  if (!GetPolaczenieAktywne()) throw EHLVDBError(1002, std::string());
  std::string Plik = Trim(Program);
  std::string Sciezka = SciezkaProgramu(Plik);
  if (Sciezka.empty()) throw EHLVDBError(1027, Plik);
  std::vector<std::string> Argumenty = {Sciezka, "-b" + NazwaPolaczenia, "-u" + Identyfikator,
                                        "-h" + ZakodowaneHasloBiezacegoUzytkownika()};
  try {
    TChildProcess P;
    if (!P.Start(Argumenty, std::string())) RaiseLastOSError("CreateProcess");
  } catch (const Exception& E) {
    throw EHLVDBError(1105, std::string(), &E);
  }
}

bool WartoscPrzelacznika(const std::string& Linia, const std::string& Przelacznik, std::string& Wartosc) {
  // A switch text inside a quoted path or name is no switch.
  bool Cudzyslow = false;
  for (size_t I = 0; I < Linia.size(); ++I) {
    char C = Linia[I];
    if (C == '"') {
      Cudzyslow = !Cudzyslow;
      continue;
    }
    // A switch counts only outside quotes, and only at the start of the line or after a blank. In
    // "x -b" -b"Sklep" the first -b lies inside quotes, so the second one is matched and yields
    // Sklep.
    if (Cudzyslow || (I > 0 && !Odstep(Linia[I - 1]))) continue;
    if (I + Przelacznik.size() > Linia.size() ||
        AnsiCompareText(Linia.substr(I, Przelacznik.size()), Przelacznik) != 0)
      continue;
    Wartosc = THLVBazaDanych::GetPathFromCmdLine(Linia, static_cast<int>(I + Przelacznik.size()));
    // A switch whose value is blank counts as missing.
    return !Trim(Wartosc).empty();
  }
  return false;
}

std::string LiniaWywolaniaProgramu() {
  // Rebuilt from the arguments so that a value with blanks stays one value:
  // a switch keeps its value quoted right after it, as the hand-over wrote it.
  std::string L;
  for (int I = 0; I <= ParamCount(); ++I) {
    std::string A = ParamStr(I);
    if (I > 0) L += " ";
    // For example, the arguments -bSklep 1 become -b"Sklep 1". The program path, argument 0, is
    // quoted whole.
    if (I > 0 && A.size() >= 2 && A[0] == '-')
      L += A.substr(0, 2) + "\"" + A.substr(2) + "\"";
    else
      L += "\"" + A + "\"";
  }
  return L;
}

bool THLVBazaDanych::DekodujParametryWywolaniaZewnProgramu(std::string& Polaczenie, std::string& AUzytkownik,
                                                           std::string& Haslo) {
  std::string Linia = LiniaWywolaniaProgramu();
  if (Linia.empty()) return false;
  std::string Wartosc;
  if (!WartoscPrzelacznika(Linia, "-b", Wartosc)) return false;
  Polaczenie = Wartosc;
  if (!WartoscPrzelacznika(Linia, "-u", Wartosc)) return false;
  AUzytkownik = Wartosc;
  if (!WartoscPrzelacznika(Linia, "-h", Wartosc)) return false;
  Haslo = DekodujHasloUzytkownika(AUzytkownik, Wartosc);
  return true;
}

// Reading starts at Pozycja, and a negative position counts as 0.
std::string THLVBazaDanych::GetPathFromCmdLine(const std::string& Linia, int Pozycja) {
  std::string Wartosc;
  bool Cytat = false;
  for (size_t I = Pozycja < 0 ? 0 : static_cast<size_t>(Pozycja); I < Linia.size(); ++I) {
    char C = Linia[I];
    if (C == '\r' || C == '\n') break;
    // An unquoted '-' starts the next switch, so x-y yields x.
    if (C == '-' && !Cytat) break;
    if (C == '"') {
      if (Cytat) {
        Cytat = false;
        break;
      }
      // Only a quote before any value opens a quoted value; a later quote ends the value.
      if (Wartosc.empty()) {
        Cytat = true;
        continue;
      }
      break;
    }
    if (Odstep(C)) {
      if (Cytat) {
        Wartosc += C;
        continue;
      }
      if (Wartosc.empty()) continue;
      break;
    }
    Wartosc += C;
  }
  // A value whose closing quote is missing yields nothing at all.
  if (Cytat) return std::string();
  return Wartosc;
}

// ============================================================ data migrations

namespace {

// Grants right Nowe to every user who lacks it and whose rights meet the
// last condition line (none for an unconditional grant).
void Nadaj(THLVBazaDanych* B, int Nowe, const std::string& Warunek) {
  // The not exists clause skips users who already hold the right, so running the grant again adds
  // no rows.
  std::string S = std::string("insert into Uprawnienie (UzId, Rodzaj)") + CRLF + "select UzId, " + Num(Nowe) + CRLF +
                  "from Uzytkownik" + CRLF + "where not exists" + CRLF + "(select UzId from Uprawnienie" + CRLF +
                  " where UzId = Uzytkownik.UzId" + CRLF + " and   Rodzaj = " + Num(Nowe) + ")";
  // Warunek must close the exists subquery itself, which is why every caller passes text ending in
  // ")".
  if (!Warunek.empty())
    S += std::string(CRLF) + "and   exists" + CRLF + "(select UzId from Uprawnienie" + CRLF +
         " where UzId = Uzytkownik.UzId" + CRLF + Warunek;
  B->ExecSQL(S);
}

// For example, NadajPosiadaczom(B, 43, 1) grants right 43 to every user holding right 1 who lacks
// 43.
void NadajPosiadaczom(THLVBazaDanych* B, int Nowe, int Stare) { Nadaj(B, Nowe, " and   Rodzaj = " + Num(Stare) + ")"); }

bool CzyUprawnienieKasowe(int Rodzaj) { return Rodzaj >= 57 && Rodzaj <= 59; }

// The value is copied only when the Zakupy entry is absent, and only if the Sprzedaz source row
// exists; otherwise nothing is inserted.
void KopiujKonfiguracje(THLVBazaDanych* B, const std::string& Nazwa) {
  auto Q = std::make_unique<TKMQuery>(nullptr);
  B->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  TStringList L;
  L.Add("select ParWartosc from Konfig where ParGrupa = 'Zakupy' and ParNazwa = '" + Nazwa + "'");
  Q->SetSQL(&L);
  Q->Open();
  Q->First();
  bool Jest = !Q->Eof();
  Q->Close();
  if (Jest) return;
  B->ExecSQL(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc)") + CRLF + "select 'Zakupy', '" + Nazwa +
             "', ParWartosc" + CRLF + "from Konfig" + CRLF +
             "where ParGrupa = 'Sprzedaz' and ParNazwa = 'SprzedazPodatekOdBrutto'");
}

void IndeksFlagSklepu(THLVBazaDanych* B) {
  // Only MS SQL Server is checked. The sysindexes lookup makes a second call a no-op once the
  // index exists, so migrations 112 and 113 can both call this.
  if (B->GetRodzajBazyDanych() != rbdMSSQLServer) return;
  try {
    auto Q = std::make_unique<TKMQuery>(nullptr);
    B->PowiazQuery(Q.get());
    Q->SetForwardOnly(true);
    TStringList L;
    L.Add("select Id from sysindexes where name = 'idx_SklFlgTowSklep'");
    Q->SetSQL(&L);
    Q->Open();
    Q->First();
    bool Jest = !Q->Eof() && !Q->FieldByName("Id")->GetIsNull();
    Q->Close();
    if (!Jest) B->ExecSQL("create index idx_SklFlgTowSklep on SklepFlagi (TowId, SklepId)");
  } catch (...) {
    // The index only speeds the shop flags up; the upgrade goes on without it.
  }
}

}  // namespace

// Each migration whose threshold lies above Poprzednia and at or below Biezaca runs once, in the
// table's order. For example, 95 to 104 runs 98, 103 and 104. Equal numbers, or Biezaca below
// Poprzednia, run none.
void WykonajUpgradeDanych(THLVBazaDanych* Baza, int Poprzednia, int Biezaca) {
  struct TMigracja {
    int Prog;
    std::function<void(THLVBazaDanych*)> Wykonaj;
  };
  static const TMigracja Migracje[] = {
      {40, [](THLVBazaDanych* B) { Nadaj(B, 26, std::string()); }},
      {52, [](THLVBazaDanych* B) { Nadaj(B, 42, " and   Rodzaj in (1, 2))"); }},
      {59, [](THLVBazaDanych* B) { KopiujKonfiguracje(B, "PrzecenyPodatekOdBrutto"); }},
      {65, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 43, 1); }},
      {68, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 46, 21); }},
      {70, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 47, 5); }},
      {72, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 48, 6); }},
      {73, [](THLVBazaDanych* B) { B->ExecSQL("update Towar set PoziomCen = 0, Zmiana = getdate() where PoziomCen <> 0"); }},
      {77, [](THLVBazaDanych* B) { KopiujKonfiguracje(B, "ZakupyVatDetalicznyOdBrutto"); }},
      {90, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 54, 40); }},
      {95, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 55, 1); }},
      {98,
       [](THLVBazaDanych* B) {
         // This collects the rights from 0 to 96 that fall in the range 57 to 59, so right 60 goes
         // to users holding any right outside that list.
         std::string Kasowe;
         for (int R = 0; R <= 96; ++R)
           if (CzyUprawnienieKasowe(R)) Kasowe += (Kasowe.empty() ? "" : ", ") + Num(R);
         Nadaj(B, 60, " and   Rodzaj not in (" + Kasowe + "))");
         // Users with no cashier number, or one below 1, get number 1.
         B->ExecSQL("update Uzytkownik set NrKasjera = 1 where (NrKasjera is null or NrKasjera < 1)");
       }},
      {103, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 64, 18); }},
      {104, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 66, 10); }},
      {109, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 67, 11); }},
      {112, [](THLVBazaDanych* B) { IndeksFlagSklepu(B); }},
      {113, [](THLVBazaDanych* B) { IndeksFlagSklepu(B); }},
      {115, [](THLVBazaDanych* B) { NadajPosiadaczom(B, 78, 12); }},
      {116,
       [](THLVBazaDanych* B) {
         // Both rights go to the holders of right 67. Each grant checks on its own which users
         // already hold it.
         NadajPosiadaczom(B, 87, 67);
         NadajPosiadaczom(B, 88, 67);
       }},
      {117,
       [](THLVBazaDanych* B) {
         NadajPosiadaczom(B, 89, 11);
         NadajPosiadaczom(B, 94, 11);
       }},
  };
  for (const auto& M : Migracje)
    if (Poprzednia < M.Prog && Biezaca >= M.Prog) M.Wykonaj(Baza);
}
