#include "backoffice/db/Uhlvtrns.h"

#include "library/data/Qelodbc.h"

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
  // The link's rollback raises nothing: it ends the transaction whatever
  // the driver answers.
  TMOdbcLink* L = B->GetBaza();
  if (L && L->GetInTransaction()) L->Rollback();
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
