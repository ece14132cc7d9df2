/*
 * Builds sets of product ids from the Towar table in id order: all products, or, in a shop of a
 * network, those with no head-office lock in a given column. It also passes the product buffer's
 * loading progress to a progress window and the warehouse choice to its installed hook.
 */
#include "backoffice/dictionaries/products/Uhlvtwsp.h"

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/core/Qellist.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

std::function<bool(TDmHLVListaTowarow*)> HLVZmienMagazynyDoSumowaniaStanow;

namespace {

// The products whose central lock in the column is off, or all of them
// outside a shop of a network.
int SpiszTowaryBezBlokady(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior, const char* blokada) {
  int Nr = 0, Ile = 0;
  // Outside a shop of a network the lock does not apply, so every product goes in; the two
  // out-values are not read afterwards.
  if (!wykazy->CzySklepWSieci(Nr, Ile, false)) return SpiszWszystkieTowary(wykazy, zbior);
  zbior->Clear();
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  Z.Otworz(std::string("select TowId, CKU, ") + blokada + " from Towar order by TowId");
  for (; !Z.Koniec(); Z.Dalej())
    if (Trim(Z.Pole("CKU")->GetAsString()).empty() || Z.Pole(blokada)->GetAsInteger() == 0)
      zbior->Add(Z.Pole("TowId")->GetAsInteger());
  return zbior->GetCount();
}

}  // namespace

int SpiszWszystkieTowary(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior) {
  zbior->Clear();
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz("select TowId from Towar order by TowId"); !Z.Koniec(); Z.Dalej())
    zbior->Add(Z.Pole("TowId")->GetAsInteger());
  return zbior->GetCount();
}

int SpiszTowaryBezBlokadyDostawcow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior) {
  return SpiszTowaryBezBlokady(wykazy, zbior, "BlokDostawcow");
}

int SpiszTowaryBezBlokadyZmian(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior) {
  return SpiszTowaryBezBlokady(wykazy, zbior, "BlokZmian");
}

void OdswiezBuforTowarowPostep(void* postep, int procent, const std::string& tekst) {
  auto* P = static_cast<TFmHLVProgress*>(postep);
  if (!P) return;
  UstawProgressTekst2(P, tekst);
  UstawProgress(P, procent);
  // Cancelling in the window raises the silent abort, which stops the loading that reports here.
  if (CzyPrzerwac(P)) Abort();
}

bool ZmienMagazynyDoSumowaniaStanow(TDmHLVListaTowarow* lista) {
  // With no choice installed, the call ends in the silent abort instead of returning false.
  if (!HLVZmienMagazynyDoSumowaniaStanow) Abort();
  return HLVZmienMagazynyDoSumowaniaStanow(lista);
}
