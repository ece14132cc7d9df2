#pragma once
// Setting one new purchase price for all products marked in a schedule
// entry: by a rebate from or a markup on each product's current purchase
// price, or one price for all; and the choice remembered between uses.
#include <string>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvmod.h"
#include "library/data/Updquery.h"
#include "library/core/Qellist.h"

class TRegistry;

enum THLVSposobCenyZakupu { scRabat, scNarzut, scCeny };

class THLVGrupowaCenaZakupu {
 public:
  explicit THLVGrupowaCenaZakupu(TDmHLVHarmWpis* wpis);

  // The new net price of one product by the method.
  long double NowaCena(int towId, THLVSposobCenyZakupu sposob);
  // Each marked product, in ascending order, joins the entry when missing
  // and gets its new price as level 1. An error stops the loop and leaves
  // the prices already set.
  void UstawCeny(TQelSetOfIntegers& zaznaczone, THLVSposobCenyZakupu sposob);

  // The remembered values under an open key; -1 for a method when the key
  // was never written.
  int WczytajUstawienia(TRegistry* rejestr);
  void ZapiszUstawienia(TRegistry* rejestr, THLVSposobCenyZakupu sposob);

  TDmHLVHarmWpis* Wpis;  // not owned
  THLVRabatHurtowy Rabat{false};
  THLVNarzutNocny Narzut{false};
  bool RabatOd100;
  bool NarzutOd100;
  long double CenaJednakowa = 0;
};

// "[id] name" for one marked product, else "zaznaczonych: n".
std::string TekstZaznaczonychTowarow(TDmHLVHarmWpis* wpis, TQelSetOfIntegers& zaznaczone);

// Reads a field of the product under the buffer's lock.
template <class F>
auto ZTowaru(TDmHLVHarmWpis* wpis, int towId, F czytaj) {
  THLVBuforTowarow* B = wpis->Wykazy->BuforTowarow.Utworzony();
  THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(towId);
  return czytaj(B->Towary());
}

// The remembered settings of the group price dialogs are texts: a letter
// picks a choice (0 when the value is missing or no text, ' ' when empty);
// numbers are database number texts, rounded as read.
char LiteraUstawienia(TRegistry* r, const std::string& nazwa);
bool LiczbaUstawienia(TRegistry* r, const std::string& nazwa, int miejsc, long double& x);
// A modifier saved in one form is read in that form and kept in the system's.
void WczytajModyfikatorUstawien(TRegistry* r, const std::string& rachunek, const std::string& nazwa,
                                bool od100Systemu, THLVModyfikatorBase& m);
void ZapiszUstawienie(TRegistry* r, const std::string& nazwa, const std::string& wartosc);
