#include "backoffice/db/Uhlvtrns.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdber.h"
#include "library/data/Qelodbc.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/DateTime.h"

THLVTransakcja::THLVTransakcja(THLVBazaDanych* ABaza, TTryb ATryb) : B(ABaza), Tryb(ATryb) {
  if (Tryb == tLacze) {
    B->GetBaza()->StartTransaction();
    Wlasna = true;
  } else {
    Wlasna = Tryb == tWlasna || !B->GetCzyWTransakcji();
    if (Wlasna) B->StartTransakcji();
  }
  if (Wlasna) B->SetTransakcjaPisala(false);
}

THLVTransakcja::~THLVTransakcja() {
  if (!Wlasna || Zakonczona) return;
  if (Tryb != tLacze) {
    B->WycofTransakcji();
    return;
  }
  // The link ends the transaction whatever the driver answers; a refusal
  // goes to the log, as this runs where an error is usually on its way.
  TMOdbcLink* L = B->GetBaza();
  if (!L || !L->GetInTransaction()) return;
  try {
    L->Rollback();
  } catch (...) {
    LogujBladWycofania(B, std::current_exception());
  }
}

namespace {

using TNierozstrzygnieta = THLVBazaDanych::TNierozstrzygnieta;
using TZnacznikZapisu = THLVBazaDanych::TZnacznikZapisu;
using TZapytanie = std::function<std::vector<std::string>(const std::string&)>;

// The values of a single-row query on the link, empty for NULL.
std::vector<std::string> Wiersz(TMCustomDBLink* Lacze, THLVBazaDanych* B, const std::string& SQL) {
  TKMQuery Q(nullptr);
  if (B)
    B->PowiazQuery(&Q);
  else
    Q.SetLink(Lacze);
  Q.GetSQL()->SetText(SQL);
  Q.Open();
  std::vector<std::string> W(static_cast<size_t>(Q.Fields()->Count()));
  for (size_t I = 0; I < W.size() && !Q.Eof(); ++I) {
    TMField* P = Q.Fields()->GetFields(static_cast<int>(I));
    if (!P->GetIsNull()) W[I] = P->GetAsString();
  }
  Q.Close();
  return W;
}

// A key no other save has, in any life of any server: a bigint's positive
// half, as the advisory lock on it is read back.
std::string NowyKlucz() {
  std::random_device Los;
  const uint64_t K = (uint64_t{Los()} << 32 | Los()) & uint64_t{INT64_MAX};
  return std::to_string(K);
}

// Written just before a commit whose answer could be lost: the save's mark,
// whose key and secret ask the server later; the session that sends the
// commit and its database were read at connect. PostgreSQL only. Nothing for
// a transaction that wrote nothing (no commit of it can store anything); no
// mark where the database lacks the marks (no copy of this release brought
// it up), whose outcome cannot be learnt: a transaction's id names it only
// within one life of the server.
std::optional<TNierozstrzygnieta> Zatwierdzenie(THLVBazaDanych* B) {
  if (B->GetRodzajBazyDanych() != rbdPostgreSQL || !B->GetTransakcjaPisala()) return std::nullopt;
  TNierozstrzygnieta N;
  N.Pid = B->GetPidSesji();
  N.Tozsamosc = B->GetTozsamoscSesji();
  N.Baza = B->GetBazaSesji();
  if (!B->GetZnacznikZapisuWBazie()) {
    if (Wiersz(nullptr, B, "select cast(pg_catalog.pg_current_xact_id_if_assigned() as text) as Id")[0].empty())
      return std::nullopt;
    return N;
  }
  const std::string Klucz = NowyKlucz();
  const std::string Sekret = Wiersz(nullptr, B, "select hlv_oznacz_zapis_sekretem(" + Klucz + ") as Sekret")[0];
  if (Sekret.empty()) return std::nullopt;
  N.Znacznik = {Klucz, Sekret};
  return N;
}

// The server ends a dropped session's transaction when it notices the
// session gone: its state W is asked again for a while.
std::string CzekajNaKoniec(std::string W, const std::function<std::string()>& Stan) {
  for (int Proba = 0; W == "in progress" && Proba < 50; ++Proba) {
    Sleep(100);
    W = Stan();
  }
  return W;
}

// Said of a commit sent to another database than the one now connected, or
// to the same one in another history of its server (a standby promoted
// since, or before it was sent): its mark may be there still to come, or
// never to come.
const char* const InnaBaza = "inna baza";

// Whether the process Pid is still the save's session: none where the role
// asking may not see when a session of the save's role started.
std::optional<bool> TaSamaSesja(const TNierozstrzygnieta& N, const TZapytanie& Zapytaj) {
  const auto Sesja = Zapytaj("select cast(a.usesysid as text) as Rola, " + THLVBazaDanych::SQLTozsamosciSesji() +
                             " as Tozsamosc from pg_catalog.pg_stat_activity a where a.pid = " + N.Pid);
  if (Sesja[0].empty()) return false;
  if (!Sesja[1].empty()) return Sesja[1] == N.Tozsamosc;
  if (N.Tozsamosc.rfind(Sesja[0] + "/", 0) != 0) return false;
  return std::nullopt;
}

// The commit's outcome as a session of its database tells it, from the
// save's mark: its transaction is open while its own session holds the lock
// on the mark's key (another login may take the lock, seeing the key in
// pg_locks, and hold it as long as it likes), and once it does not the mark
// is there only if the transaction committed (a commit is visible before its
// locks go; the mark is read in a statement after the lock's, with a
// snapshot of its own). The lock is read before the session: a process that
// is the save's session after the lock was seen was it then. The mark is
// asked by its secret: another login's mark under the key vouches for
// nothing, nor can it drop this one. Empty where the server's answer is not
// one of these. One still in progress in a session that is not this one was
// sent on a link lost since: the server keeps that session idle in its
// transaction until it notices the link gone (hours, with the default
// keepalives), so it is ended, which rolls the transaction back, where the
// role may end it.
std::string Ustal(const TNierozstrzygnieta& N, const TZapytanie& Zapytaj) {
  const auto Sesja = Zapytaj(THLVBazaDanych::SQLSesji());
  if (Sesja[1] != N.Baza) return InnaBaza;
  // The key's halves as pg_locks shows them; a key that fits in an integer
  // is still a bigint, whose shift by 32 leaves nothing.
  const std::string Klucz = "cast(" + N.Znacznik.Klucz + " as bigint)";
  const std::string Blokada =
      " from pg_catalog.pg_locks l where l.locktype = 'advisory' and l.granted and l.objsubid = 1"
      " and l.classid = cast(" + Klucz + " >> 32 as oid) and l.objid = cast(" + Klucz + " & 4294967295 as oid)"
      " and l.database = (select d.oid from pg_catalog.pg_database d where d.datname = pg_catalog.current_database())"
      " and l.pid = " + N.Pid;
  const auto Stan = [&]() -> std::string {
    if (Zapytaj("select count(*) as Ile" + Blokada)[0] != "0") {
      const std::optional<bool> Ta = TaSamaSesja(N, Zapytaj);
      if (!Ta) return std::string();
      if (*Ta) return "in progress";
    }
    const std::string Jest = Zapytaj("select case when hlv_zapis_zatwierdzony(" + N.Znacznik.Klucz + ", '" +
                                     N.Znacznik.Sekret + "') then 1 else 0 end as Jest")[0];
    return Jest == "1" ? "committed" : Jest == "0" ? "aborted" : std::string();
  };
  std::string W = Stan();
  if (W == "in progress" && Sesja[2] != N.Tozsamosc) {
    Zapytaj("select count(pg_catalog.pg_terminate_backend(a.pid)) as Ile from pg_catalog.pg_stat_activity a"
            " where a.pid = " + N.Pid + " and " + THLVBazaDanych::SQLTozsamosciSesji() + " = '" + N.Tozsamosc +
            "' and a.state like 'idle in transaction%' and pg_catalog.pg_has_role(a.usesysid, 'member')"
            " and exists (select" + Blokada + ")");
    W = Stan();
  }
  return CzekajNaKoniec(W, Stan);
}

// What became of the transaction whose commit reported a failure, asked on
// the link when the link survived outside a transaction, or else on a
// connection of its own: in a transaction the mark would be read in the
// transaction's snapshot, older than the lock's end, and a failure would
// end the transaction. Empty when it cannot be asked, the error that said
// why in Blad.
std::string StanTransakcji(THLVBazaDanych* B, const TNierozstrzygnieta& N, std::exception_ptr* Blad = nullptr) {
  TMOdbcLink* L = B->GetBaza();
  try {
    try {
      if (L->Connected() && !L->GetInTransaction())
        return Ustal(N, [&](const std::string& S) { return Wiersz(nullptr, B, S); });
    } catch (const std::exception& E) {
      // The session died under the link: the link lets it go, keeping the
      // rows the objects hold, and a connection of its own asks.
      if (!CzyBladPolaczenia(E)) throw;
      L->LoseSession();
    }
    auto Nowe = B->NoweLacze();
    std::string Stan = Ustal(N, [&](const std::string& S) { return Wiersz(Nowe.get(), nullptr, S); });
    Nowe->Close();
    return Stan;
  } catch (const std::exception& E) {
    B->LogujKomunikat("Nie można ustalić stanu transakcji o znaczniku " + N.Znacznik.Klucz + ":\r\n" +
                      KomunikatZeSlowamiSerwera(E));
    if (Blad) *Blad = std::current_exception();
    return std::string();
  }
}

// A mark no question will ask for any more; the marks are dropped a batch at
// a time.
void ZnacznikZbedny(THLVBazaDanych* B, const TZnacznikZapisu& Znacznik) {
  B->GetZnacznikiDoUsuniecia().push_back(Znacznik);
  UsunZnacznikiZapisu(B, false);
}

}  // namespace

void UsunZnacznikiZapisu(THLVBazaDanych* Baza, bool Wszystkie) {
  constexpr size_t Partia = 32;
  auto& Lista = Baza->GetZnacznikiDoUsuniecia();
  TMOdbcLink* L = Baza->GetBaza();
  if (Lista.size() < (Wszystkie ? 1 : Partia) || !L || !L->Connected() || L->GetInTransaction()) return;
  std::string Klucze, Sekrety;
  for (const TZnacznikZapisu& Z : Lista) {
    Klucze += (Klucze.empty() ? "" : ",") + Z.Klucz;
    Sekrety += (Sekrety.empty() ? "" : ",") + Z.Sekret;
  }
  try {
    Wiersz(nullptr, Baza, "select hlv_usun_znaczniki_zapisu(cast('{" + Klucze + "}' as bigint[]), cast('{" + Sekrety +
                              "}' as text[])) as Ile");
    Lista.clear();
  } catch (const std::exception& E) {
    // The saves they marked stand whatever becomes of this: the marks wait
    // for the next batch, and a link lost meets the next statement.
    Baza->LogujKomunikat("Nie można usunąć znaczników zapisów:\r\n" + std::string(E.what()));
  }
}

void THLVTransakcja::Zatwierdz() {
  if (!Wlasna || Zakonczona) return;
  const std::optional<TNierozstrzygnieta> N = Zatwierdzenie(B);
  try {
    if (Tryb == tLacze)
      B->GetBaza()->Commit();
    else
      B->KoniecTransakcji();
  } catch (const std::exception& E) {
    // The server answered that it was lost, or nothing was written.
    if (!N || CzyBladPrzejsciowy(E)) throw;
    // A session the server ended (a shutdown, a crash) answers nothing more
    // on the link, whatever the driver made of its rollback.
    if (CzyBladPolaczenia(E)) B->GetBaza()->LoseSession();
    const bool Znakowany = !N->Znacznik.Klucz.empty();
    const std::string Stan = Znakowany ? StanTransakcji(B, *N) : std::string();
    if (Stan == "aborted") throw;
    if (Stan != "committed")
      throw EHLVDBError(1057, Znakowany ? N->Znacznik.Klucz + " " + N->Znacznik.Sekret + " " + N->Pid + " " +
                                              N->Tozsamosc + " " + N->Baza
                                        : std::string(),
                        &E);
    // Stored: the failure was the answer's only. The session's own level
    // comes back as after any transaction the link ended.
    B->LogujKomunikat("Transakcja o znaczniku " + N->Znacznik.Klucz + " zatwierdzona mimo błędu zatwierdzenia:\r\n" +
                      E.what());
    if (Tryb != tLacze) B->WycofTransakcji();
  }
  Zakonczona = true;
  B->GetCofnieciaTransakcji().clear();
  if (N && !N->Znacznik.Klucz.empty()) ZnacznikZbedny(B, N->Znacznik);
}

void THLVTransakcja::ZatwierdzIKontynuuj() {
  if (!Wlasna) return;
  Zatwierdz();
  Zakonczona = false;
  if (Tryb == tLacze)
    B->GetBaza()->StartTransaction();
  else
    B->StartTransakcji();
}

namespace {

// What the lost transaction's work set on its objects, newest first.
void Cofnij(THLVBazaDanych* Baza, const std::function<void()>& PoNieudanym) {
  std::vector<std::function<void()>> Dolaczone;
  Dolaczone.swap(Baza->GetCofnieciaTransakcji());
  for (auto I = Dolaczone.rbegin(); I != Dolaczone.rend(); ++I) (*I)();
  if (PoNieudanym) PoNieudanym();
}

bool KodBledu(const std::exception& E, int Kod) {
  const auto* D = dynamic_cast<const EHLVDBError*>(&E);
  return D && D->Code == Kod;
}

// A commit whose outcome was not learnt keeps what its work set, to be taken
// back once the server tells that it was not stored. One that set nothing
// is asked for no more.
void ZostawNierozstrzygnieta(THLVBazaDanych* Baza, const std::exception& E,
                             const std::function<void()>& PoNieudanym) {
  TNierozstrzygnieta N;
  std::istringstream(dynamic_cast<const EHLVDBError&>(E).Extra) >> N.Znacznik.Klucz >> N.Znacznik.Sekret >> N.Pid >>
      N.Tozsamosc >> N.Baza;
  N.Cofniecia.swap(Baza->GetCofnieciaTransakcji());
  if (PoNieudanym) N.Cofniecia.push_back(PoNieudanym);
  if (N.Znacznik.Klucz.empty()) return;
  if (N.Cofniecia.empty())
    Baza->GetZnacznikiDoUsuniecia().push_back(N.Znacznik);
  else
    Baza->GetNierozstrzygniete().push_back(std::move(N));
}

}  // namespace

void RozstrzygnijTransakcje(THLVBazaDanych* Baza) {
  auto& Lista = Baza->GetNierozstrzygniete();
  // Those of another database, or of another history of this one, wait
  // until the program connects to it again.
  for (size_t I = 0; I < Lista.size();) {
    std::exception_ptr Blad;
    const std::string Stan = StanTransakcji(Baza, Lista[I], &Blad);
    if (Stan == InnaBaza) {
      ++I;
      continue;
    }
    if (Stan != "committed" && Stan != "aborted") {
      if (!Blad) throw EHLVDBError(1058, Lista[I].Znacznik.Klucz);
      // The refusal carries why the server could not be asked.
      try {
        std::rethrow_exception(Blad);
      } catch (const std::exception& E) {
        throw EHLVDBError(1058, Lista[I].Znacznik.Klucz, &E);
      }
    }
    TNierozstrzygnieta N = std::move(Lista[I]);
    Lista.erase(Lista.begin() + static_cast<std::ptrdiff_t>(I));
    if (Stan == "committed")
      ZnacznikZbedny(Baza, N.Znacznik);
    else
      for (auto C = N.Cofniecia.rbegin(); C != N.Cofniecia.rend(); ++C) (*C)();
  }
}

void WTransakcji(THLVBazaDanych* Baza, const std::function<void()>& Krok, const std::function<void()>& PoNieudanym) {
  if (Baza->GetCzyWTransakcji()) {
    try {
      Krok();
    } catch (...) {
      if (PoNieudanym) PoNieudanym();
      throw;
    }
    if (PoNieudanym) Baza->GetCofnieciaTransakcji().push_back(PoNieudanym);
    return;
  }
  RozstrzygnijTransakcje(Baza);
  for (int Proba = 1;; ++Proba) {
    Baza->GetCofnieciaTransakcji().clear();
    bool Zatwierdzanie = false;
    try {
      THLVTransakcja T(Baza);
      Krok();
      Zatwierdzanie = true;
      T.Zatwierdz();
      return;
    } catch (const std::exception& E) {
      // Perhaps stored: taking back would let the same work be stored twice.
      if (Zatwierdzanie && KodBledu(E, 1057)) {
        ZostawNierozstrzygnieta(Baza, E, PoNieudanym);
        throw;
      }
      Cofnij(Baza, PoNieudanym);
      // A refused rollback dropped the link: the objects keep what the user
      // entered, to be saved again once connected.
      TMOdbcLink* L = Baza->GetBaza();
      if (L && !L->Connected() && !KodBledu(E, 1002)) throw EHLVDBError(1002, std::string(), &E);
      if (!CzyBladPrzejsciowy(E)) throw;
      if (Proba == LiczbaProbZapisu) throw EHLVDBError(1056, std::string(), &E);
    } catch (...) {
      Cofnij(Baza, PoNieudanym);
      throw;
    }
  }
}

void WlasnaTransakcja(THLVBazaDanych* Baza, const std::function<void()>& Krok) {
  if (Baza->GetCzyWTransakcji()) throw EHLVDBError(1005);
  WTransakcji(Baza, Krok);
}
