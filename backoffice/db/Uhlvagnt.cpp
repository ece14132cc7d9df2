// The guard that keeps an unattended program the only one of its application
// type on a database: a heartbeat row per guarded session, and a lock file an
// abrupt end leaves so that the program's restart takes its row over at once.
#include <cstdio>
#include <fstream>
#include <set>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvdber.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const PlikBlokadyAgenta = "HlvAgent.snt";
const double Minuta = 1.0 / 1440.0;
const double Sekunda = 1.0 / 86400.0;

std::string SciezkaBlokady() { return THLVBazaDanych::WczytajSciezkeDoBinariow() + PlikBlokadyAgenta; }

std::string Linia(std::istream& In) {
  std::string L;
  if (!std::getline(In, L)) return std::string();
  if (!L.empty() && L.back() == '\r') L.pop_back();
  return L;
}

}  // namespace

std::string THLVBazaDanych::ZapytanieOchronyAgenta() const {
  return std::string("select SA.Aktywnosc, SA.IdProcesu, SA.SesjaId, S.Stanowisko, U.Identyfikator\r\n") +
         "from SesjaAktywna SA, Sesja S, Uzytkownik U\r\n" + "where SA.SesjaId = S.SesjaId and S.UzId = U.UzId\r\n" +
         "and   S.TypAplikacji = " + std::to_string(TypAplikacji) + "\r\n" + "order by SA.SesjaId";
}

std::string THLVBazaDanych::OpisWpisuAgenta() {
  return Trim(Zapytanie->FieldByName("Stanowisko")->GetAsString()) + " / " +
         Trim(Zapytanie->FieldByName("Identyfikator")->GetAsString()) + " / " +
         std::to_string(Zapytanie->FieldByName("SesjaId")->GetAsInteger()) + " / " +
         TdtTools(Zapytanie->FieldByName("Aktywnosc")->GetAsDateTime()).ToString(fmt4YDateTime);
}

void THLVBazaDanych::RozpocznijOchroneAgenta() {
  int Dozwolona = -1;
  const TDateTime Teraz = Now();
  const std::string Plik = SciezkaBlokady();
  if (FileExists(Plik)) {
    // A lock file that cannot be read gives no session; it goes anyway.
    try {
      std::ifstream In(Plik, std::ios::binary);
      TdtTools Czas(TDateTime(0.0));
      const std::string L1 = Linia(In);
      if (!L1.empty()) Czas.FromString(L1, fmtDateTimeCompressed);
      if (Teraz <= Czas.Value() + 10 * Minuta &&
          SameText(Trim(Linia(In)), Trim(NazwaPolaczenia)))
        Dozwolona = StrToIntDef(Trim(Linia(In)), -1);
    } catch (...) {
      // An unreadable permission file grants nothing.
    }
    DeleteFile(Plik);
  }
  char IdProcesu[16];
  std::snprintf(IdProcesu, sizeof IdProcesu, "%08X", static_cast<unsigned>(GetCurrentProcessId()));
  // Read in the transaction that writes the row: two programs starting at
  // once both see none only in transactions of which one loses and runs
  // again, then seeing the other's row.
  WlasnaTransakcja(this, [&] {
    const TDateTime Serwer = PobierzCzasSerwera();
    std::set<int> DoUsuniecia;
    OtworzZapytanie(ZapytanieOchronyAgenta());
    {
      auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
      for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
        const int Sesja = Zapytanie->FieldByName("SesjaId")->GetAsInteger();
        if (Sesja < 0) continue;
        const double Aktywnosc = Zapytanie->FieldByName("Aktywnosc")->GetAsDateTime();
        if (Aktywnosc >= Serwer + 1.0 || Aktywnosc < Serwer - 10 * Minuta || Sesja == Dozwolona)
          DoUsuniecia.insert(Sesja);
        else
          throw EHLVDBError(1031, OpisWpisuAgenta());
      }
    }
    for (int Sesja : DoUsuniecia) ExecSQL("delete from SesjaAktywna where SesjaId = " + std::to_string(Sesja));
    ExecSQL(std::string("insert into SesjaAktywna (SesjaId, Aktywnosc, Wylacznosc, IdProcesu)\r\n") + "values (" +
            std::to_string(SesjaId) + ", " + TdtTools(Serwer).ToDBField(fmtSQLAnyDateTime) + ", " + "0, " +
            TxTools(IdProcesu).ToDBField(-1) + ")");
  });
  CzasKontroliAgenta = Now();
}

void THLVBazaDanych::KontynuujOchroneAgenta() {
  const TDateTime Teraz = Now();
  if (Teraz < CzasKontroliAgenta + 15 * Sekunda) return;
  CzasKontroliAgenta = Teraz;
  bool Wlasny = false;
  OtworzZapytanie(ZapytanieOchronyAgenta());
  {
    auto Sprzatanie = ScopeExit([&] { ZamknijZapytanie(); });
    for (Zapytanie->First(); !Zapytanie->Eof(); Zapytanie->Next()) {
      const int Sesja = Zapytanie->FieldByName("SesjaId")->GetAsInteger();
      if (Sesja < 0) continue;
      if (!Wlasny && Sesja == SesjaId)
        Wlasny = true;
      else
        throw EHLVDBError(1033, OpisWpisuAgenta());
    }
    if (!Wlasny) throw EHLVDBError(1032);
  }
  WlasnaTransakcja(this, [&] {
    ExecSQL("update SesjaAktywna set Aktywnosc = getdate() where SesjaId = " + std::to_string(SesjaId));
  });
}

void THLVBazaDanych::AwaryjnieZakonczOchronyAgenta(int ASesjaId, const std::string& ANazwa) {
  std::ofstream Out(SciezkaBlokady(), std::ios::binary | std::ios::trunc);
  Out << TdtTools(Now()).ToString(fmtDateTimeCompressed) << "\r\n" << Trim(ANazwa) << "\r\n" << ASesjaId << "\r\n";
  Out.close();
  if (!Out) throw Exception("Nie można zapisać pliku " + SciezkaBlokady());
}
