/*
 * Shared helpers for group operations on marked products: building id lists for SQL, reading whole
 * results through a query, checking configuration and network role, and getting the product buffer
 * ready.
 */
#include "backoffice/dictionaries/articles/Uhlvgrop.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"

std::string ListaIdZapytania(TQelSetOfIntegers* zbior) {
  if (zbior->GetCount() > HLVMaksIdWLiscie) return "";
  // The leading line break starts the list on its own line after the caller's text.
  return "\r\n" + ListaLiczbNaTekst(zbior, 1, 16);
}

void CzytajWiersze(THLVBazaDanych* baza, const std::string& sql, const std::function<void(TKMQuery*)>& wiersz) {
  // The query is owned here and freed on return, so wiersz must not keep the pointer it receives.
  auto Q = std::make_unique<TKMQuery>(nullptr);
  baza->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  Q->GetSQL()->SetText(sql);
  Q->Open();
  for (; !Q->Eof(); Q->Next()) wiersz(Q.get());
  Q->Close();
}

bool ParametrWlaczony(TDmHLVWDWykazy* wykazy, short numer) {
  return wykazy->ParametrKonfiguracji(numer, true)->GetAsInteger() != 0;
}

bool CzyCentrala(TDmHLVWDWykazy* wykazy) {
  int Ile = 0;
  // The count returned through Ile is discarded; only the answer is used.
  return wykazy->CzyCentralaSieci(Ile, false);
}

bool CzySklep(TDmHLVWDWykazy* wykazy) {
  int Nr = 0, Ile = 0;
  return wykazy->CzySklepWSieci(Nr, Ile, false);
}

THLVBuforTowarow* BuforTowarowGrupowy(TDmHLVWDWykazy* wykazy, bool zmiany) {
  THLVBuforTowarow* B = wykazy->BuforTowarow.Utworzony();
  // A buffer never loaded is loaded in sstTowId order; a loaded one is refreshed only when zmiany
  // asks for it.
  if (!B->Wczytany())
    wykazy->WczytajBuforTowarow(false, sstTowId);
  else if (zmiany)
    wykazy->OdswiezBuforTowarow(false);
  return B;
}

std::string TowarowSlownie(int ile) { return ile == 1 ? " towaru" : " towarów"; }
