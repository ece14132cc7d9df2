#include "backoffice/db/Uhlvtrns.h"

#include <memory>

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

// One value of a single-row query on the link, empty for NULL.
std::string Wartosc(TMCustomDBLink* Lacze, THLVBazaDanych* B, const std::string& SQL) {
  TKMQuery Q(nullptr);
  if (B)
    B->PowiazQuery(&Q);
  else
    Q.SetLink(Lacze);
  Q.GetSQL()->SetText(SQL);
  Q.Open();
  TMField* P = Q.Eof() ? nullptr : Q.Fields()->GetFields(0);
  std::string W = P && !P->GetIsNull() ? P->GetAsString() : std::string();
  Q.Close();
  return W;
}

// The server's transaction id, read before a commit whose answer could be
// lost: PostgreSQL only, and only for a transaction that wrote.
std::string IdTransakcji(THLVBazaDanych* B) {
  if (B->GetRodzajBazyDanych() != rbdPostgreSQL || !B->GetTransakcjaPisala()) return std::string();
  return Wartosc(nullptr, B, "select txid_current_if_assigned() as Id");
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

// What became of the transaction whose commit reported a failure: the
// server's own record of it, asked on the link when the link survived, or
// else on a connection of its own. Empty when it cannot be asked.
std::string StanTransakcji(THLVBazaDanych* B, const std::string& Id) {
  const std::string SQL = "select txid_status(" + Id + ") as Stan";
  TMOdbcLink* L = B->GetBaza();
  try {
    try {
      if (L->Connected()) return CzekajNaKoniec([&] { return Wartosc(nullptr, B, SQL); });
    } catch (const std::exception& E) {
      // The session died under the link: the link lets it go, keeping the
      // rows the objects hold, and a connection of its own asks.
      if (!MaStanSql(E, {"08"})) throw;
      L->LoseSession();
    }
    TMOdbcLink Nowe(nullptr);
    Nowe.SetDataSourceName(L->DataSourceName());
    Nowe.OnBeforeConnect = L->OnBeforeConnect;
    Nowe.OnGetConnectString = L->OnGetConnectString;
    Nowe.Open();
    std::string Stan = CzekajNaKoniec([&] { return Wartosc(&Nowe, nullptr, SQL); });
    Nowe.Close();
    return Stan;
  } catch (const std::exception& E) {
    B->LogujKomunikat("Nie można ustalić stanu transakcji " + Id + ":\r\n" + E.what());
    return std::string();
  }
}

}  // namespace

void THLVTransakcja::Zatwierdz() {
  if (!Wlasna || Zakonczona) return;
  const std::string Id = IdTransakcji(B);
  try {
    if (Tryb == tLacze)
      B->GetBaza()->Commit();
    else
      B->KoniecTransakcji();
  } catch (const std::exception& E) {
    // The server answered that it was lost, or nothing was written.
    if (Id.empty() || CzyBladPrzejsciowy(E)) throw;
    const std::string Stan = StanTransakcji(B, Id);
    if (Stan == "aborted") throw;
    if (Stan != "committed") throw EHLVDBError(1057, Id, &E);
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
  THLVBazaDanych::TNierozstrzygnieta N;
  N.Id = dynamic_cast<const EHLVDBError&>(E).Extra;
  N.Cofniecia.swap(Baza->GetCofnieciaTransakcji());
  if (PoNieudanym) N.Cofniecia.push_back(PoNieudanym);
  if (!N.Id.empty() && !N.Cofniecia.empty()) Baza->GetNierozstrzygniete().push_back(std::move(N));
}

}  // namespace

void RozstrzygnijTransakcje(THLVBazaDanych* Baza) {
  auto& Lista = Baza->GetNierozstrzygniete();
  while (!Lista.empty()) {
    const std::string Stan = StanTransakcji(Baza, Lista.front().Id);
    if (Stan != "committed" && Stan != "aborted") throw EHLVDBError(1057, Lista.front().Id);
    THLVBazaDanych::TNierozstrzygnieta N = std::move(Lista.front());
    Lista.erase(Lista.begin());
    if (Stan == "aborted")
      for (auto I = N.Cofniecia.rbegin(); I != N.Cofniecia.rend(); ++I) (*I)();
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
