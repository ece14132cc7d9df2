#include "backoffice/db/Uhlvtrns.h"

#include <cstddef>
#include <memory>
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

// Read before a commit whose answer could be lost: the server's transaction
// id; the session that sends it and its database were read at connect.
// PostgreSQL only, and only for a transaction that wrote.
TNierozstrzygnieta Zatwierdzenie(THLVBazaDanych* B) {
  TNierozstrzygnieta N;
  if (B->GetRodzajBazyDanych() != rbdPostgreSQL || !B->GetTransakcjaPisala()) return N;
  N.Id = Wiersz(nullptr, B, "select txid_current_if_assigned() as Id")[0];
  N.Pid = B->GetPidSesji();
  N.Baza = B->GetBazaSesji();
  return N;
}

// The server ends a dropped session's transaction when it notices the
// session gone: its state is asked again for a while.
std::string CzekajNaKoniec(const std::function<std::string()>& Stan) {
  std::string W = Stan();
  for (int Proba = 0; W == "in progress" && Proba < 50; ++Proba) {
    Sleep(100);
    W = Stan();
  }
  return W;
}

// Said of a commit sent to another database than the one now connected, or
// to the same one in another history of its server (a standby promoted
// since, or before it was sent): there its id may be another transaction's.
const char* const InnaBaza = "inna baza";

// The commit's outcome as a session of its database tells it. One still in
// progress in a session that is not this one was sent on a link lost since:
// the server keeps that session idle in its transaction until it notices the
// link gone (hours, with the default keepalives), so it is ended, which
// rolls the transaction back, where the role may end it.
std::string Ustal(const TNierozstrzygnieta& N, const TZapytanie& Zapytaj) {
  const auto Sesja = Zapytaj(THLVBazaDanych::SQLSesji());
  if (Sesja[1] != N.Baza) return InnaBaza;
  const std::string SQL = "select txid_status(" + N.Id + ") as Stan";
  if (Sesja[0] != N.Pid && Zapytaj(SQL)[0] == "in progress")
    Zapytaj("select count(pg_terminate_backend(pid)) as Ile from pg_stat_activity where pid = " + N.Pid +
            " and cast(backend_xid as text) = cast(" + N.Id + " % 4294967296 as text)" +
            " and state like 'idle in transaction%'" +
            " and pg_has_role(usesysid, 'member')");
  return CzekajNaKoniec([&] { return Zapytaj(SQL)[0]; });
}

// What became of the transaction whose commit reported a failure, asked on
// the link when the link survived, or else on a connection of its own.
// Empty when it cannot be asked.
std::string StanTransakcji(THLVBazaDanych* B, const TNierozstrzygnieta& N) {
  TMOdbcLink* L = B->GetBaza();
  try {
    try {
      if (L->Connected()) return Ustal(N, [&](const std::string& S) { return Wiersz(nullptr, B, S); });
    } catch (const std::exception& E) {
      // The session died under the link: the link lets it go, keeping the
      // rows the objects hold, and a connection of its own asks.
      if (!MaStanSql(E, {"08"})) throw;
      L->LoseSession();
    }
    auto Nowe = B->NoweLacze();
    std::string Stan = Ustal(N, [&](const std::string& S) { return Wiersz(Nowe.get(), nullptr, S); });
    Nowe->Close();
    return Stan;
  } catch (const std::exception& E) {
    B->LogujKomunikat("Nie można ustalić stanu transakcji " + N.Id + ":\r\n" + E.what());
    return std::string();
  }
}

}  // namespace

void THLVTransakcja::Zatwierdz() {
  if (!Wlasna || Zakonczona) return;
  const TNierozstrzygnieta N = Zatwierdzenie(B);
  const std::string& Id = N.Id;
  try {
    if (Tryb == tLacze)
      B->GetBaza()->Commit();
    else
      B->KoniecTransakcji();
  } catch (const std::exception& E) {
    // The server answered that it was lost, or nothing was written.
    if (Id.empty() || CzyBladPrzejsciowy(E)) throw;
    const std::string Stan = StanTransakcji(B, N);
    if (Stan == "aborted") throw;
    if (Stan != "committed") throw EHLVDBError(1057, Id + " " + N.Pid + " " + N.Baza, &E);
    // Stored: the failure was the answer's only. The session's own level
    // comes back as after any transaction the link ended.
    B->LogujKomunikat("Transakcja " + Id + " zatwierdzona mimo błędu zatwierdzenia:\r\n" + E.what());
    if (Tryb != tLacze) B->WycofTransakcji();
  }
  Zakonczona = true;
  B->GetCofnieciaTransakcji().clear();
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
// back once the server tells that it was not stored.
void ZostawNierozstrzygnieta(THLVBazaDanych* Baza, const std::exception& E,
                             const std::function<void()>& PoNieudanym) {
  TNierozstrzygnieta N;
  std::istringstream(dynamic_cast<const EHLVDBError&>(E).Extra) >> N.Id >> N.Pid >> N.Baza;
  N.Cofniecia.swap(Baza->GetCofnieciaTransakcji());
  if (PoNieudanym) N.Cofniecia.push_back(PoNieudanym);
  if (!N.Id.empty() && !N.Cofniecia.empty()) Baza->GetNierozstrzygniete().push_back(std::move(N));
}

}  // namespace

void RozstrzygnijTransakcje(THLVBazaDanych* Baza) {
  auto& Lista = Baza->GetNierozstrzygniete();
  // Those of another database, or of another history of this one, wait
  // until the program connects to it again.
  for (size_t I = 0; I < Lista.size();) {
    const std::string Stan = StanTransakcji(Baza, Lista[I]);
    if (Stan == InnaBaza) {
      ++I;
      continue;
    }
    if (Stan != "committed" && Stan != "aborted") throw EHLVDBError(1058, Lista[I].Id);
    TNierozstrzygnieta N = std::move(Lista[I]);
    Lista.erase(Lista.begin() + static_cast<std::ptrdiff_t>(I));
    if (Stan == "aborted")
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
