#include "backoffice/db/Uhlvtrns.h"

#include "backoffice/db/Uhlvdber.h"
#include "library/data/Qelodbc.h"
#include "library/data/Uodbcerr.h"

THLVTransakcja::THLVTransakcja(THLVBazaDanych* ABaza, TTryb ATryb) : B(ABaza), Tryb(ATryb) {
  if (Tryb == tLacze) {
    B->GetBaza()->StartTransaction();
    Wlasna = true;
    return;
  }
  Wlasna = Tryb == tWlasna || !B->GetCzyWTransakcji();
  if (Wlasna) B->StartTransakcji();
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

void THLVTransakcja::Zatwierdz() {
  if (!Wlasna || Zakonczona) return;
  if (Tryb == tLacze)
    B->GetBaza()->Commit();
  else
    B->KoniecTransakcji();
  Zakonczona = true;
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

void ZapiszZPowtorzeniem(THLVBazaDanych* Baza, const std::function<void()>& Zapis,
                         const std::function<void()>& PoNieudanym) {
  const bool Dolaczony = Baza->GetCzyWTransakcji();
  for (int Proba = 1;; ++Proba) {
    try {
      THLVTransakcja T(Baza);
      Zapis();
      T.Zatwierdz();
      return;
    } catch (const std::exception& E) {
      if (PoNieudanym) PoNieudanym();
      if (Dolaczony || !CzyBladPrzejsciowy(E)) throw;
      if (Proba == LiczbaProbZapisu) throw EHLVDBError(1056, std::string(), &E);
    } catch (...) {
      if (PoNieudanym) PoNieudanym();
      throw;
    }
  }
}
