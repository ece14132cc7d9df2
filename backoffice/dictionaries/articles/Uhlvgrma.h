#pragma once
// The group setting of margins and sale prices of marked products: the
// choices made once for all of them, their text for the change log, and the
// run that writes the products in transactions of 20 changed products and
// the price-change documents of the warehouses at its end.
#include <string>

#include "backoffice/framework/Uhlvmod.h"
#include "library/core/Qellist.h"

class TDmHLVWDWykazy;
class TFmHLVProgress;

class THLVGrupoweNarzucanieMarzy {
 public:
  // The modifiers start "w 100" at 0; the dialog sets the configured forms.
  THLVGrupoweNarzucanieMarzy(TQelSetOfIntegers* zaznaczone, TDmHLVWDWykazy* wykazy);

  // Body for the progress window's worker.
  void WykonajZmiany(TFmHLVProgress* okno);
  // The text of change-log action 621.
  std::string TekstZmiany();
  // Any change chosen at all.
  bool CzyCosDoZmiany() const;
  bool CzyDokumentyPrzecen() const { return (WpisacCeneDet || DociagnacCeneDet) && OpcjaPrzeceny != 0; }

  THLVMarza Marza{false}, MarzaHurt{false}, MarzaNoc{false};
  THLVRabatHurtowy Rabat{false};
  THLVNarzutNocny Narzut{false};
  THLVMarginesZmianyCen MarginesDet, MarginesHurt, MarginesNoc;
  bool RachunekOdCenyZak = false;
  bool WpisacMarze = false, WpisacCeneDet = false, DociagnacCeneDet = false;
  bool WpisacRabat = false, WpisacCeneHurt = false, DociagnacCeneHurt = false;
  bool WpisacNarzut = false, WpisacCeneNoc = false, DociagnacCeneNoc = false;
  int OpcjaPrzeceny = 0;      // 0..5
  int OpcjaCenyDod = 0;       // 0..6
  int OpcjaCenyOtwartej = 0;  // 0..3
  TQelSetOfIntegers* Zaznaczone;   // not owned
  TDmHLVWDWykazy* WykazyGrupowe;   // not owned
};
