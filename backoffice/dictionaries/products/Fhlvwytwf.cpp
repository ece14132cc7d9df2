// The product list window's filter panel and its settings in the registry.
#include <tuple>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/articles/Fhlvftpt.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Every filter setting is read and written under this path joined with the key the caller passes,
// in the current user's hive (HKEY_CURRENT_USER).
const char* const KluczHLVWin = "SOFTWARE\\DRAVIK\\HLVWin\\";

// Registry texts of the status codes 0..10.
const char* const TekstyStatusow[] = {"aktywne",        "stan_dodatni",    "stan_zerowy",    "stan_ujemny",
                                      "zmiany_cen_det", "zmiany_cen_hurt", "zmiany_cen_noc", "w_promocji_zak",
                                      "w_promocji_sp",  "usuniete",        "wszystkie"};
// The combo texts in status-code order. Codes 5 and 6 are left out of CbFiltrStatusy unless the
// list has FWszystkieCenyOdZakupu, and KodStatusu maps combo positions back to codes to allow for
// the gap.
const char* const OpisyStatusow[] = {"aktywne",
                                     "ze stanem dodatnim i usługi",
                                     "ze stanem zerowym",
                                     "ze stanem ujemnym",
                                     "zmiany ceny detalicznej",
                                     "zmiany ceny hurtowej",
                                     "zmiany ceny nocnej",
                                     "w promocji ceny zakupu",
                                     "w promocji ceny sprzedaży",
                                     "usunięte",
                                     "wszystkie"};

// Registry value names of the seven subtype flags, in the same order in which Podtyp and CzyPodtyp
// index them.
const char* const NazwyPodtypow[] = {"FiltrTowaryZwykle",  "FiltrTowaryPrasa",   "FiltrTowaryPaliwa",
                                     "FiltrTowaryKartony", "FiltrTowaryWiniety", "FiltrTowaryZestawy",
                                     "FiltrTowaryRedeptury"};
// Registry value names of the four bits of FTypyTowarow: bit t goes with NazwyTypow[t]. Saving
// writes only bits 1..3, because bit 0 is stored through the subtypes.
const char* const NazwyTypow[] = {"FiltrTowary", "FiltrOpakowania", "FiltrUslugi", "FiltrPrePaidy"};

// Returns the address of subtype flag i inside L, so callers can assign through it. i must be
// 0..6, since it indexes a seven-element array.
bool* Podtyp(TDmHLVListaTowarow* L, int i) {
  // The array is local, but its elements are addresses of L's own fields. The returned pointer
  // therefore stays valid after the call, as long as L does.
  bool* P[] = {&L->FRodzajZwykle,  &L->FRodzajPrasa,   &L->FRodzajPaliwa,  &L->FRodzajKartony,
               &L->FRodzajWiniety, &L->FRodzajZestawy, &L->FRodzajReceptury};
  return P[i];
}

// Asks the list whether subtype i is filtered rather than reading the raw flag. Any i from 6
// upward falls to the last subtype.
bool CzyPodtyp(TDmHLVListaTowarow* L, int i) {
  switch (i) {
    case 0: return L->CzyFiltrTowaryZwykle();
    case 1: return L->CzyFiltrTowaryPrasa();
    case 2: return L->CzyFiltrTowaryPaliwa();
    case 3: return L->CzyFiltrTowaryKartony();
    case 4: return L->CzyFiltrTowaryWiniety();
    case 5: return L->CzyFiltrTowaryZestawy();
    default: return L->CzyFiltrTowaryReceptury();
  }
}

// Gives false when the value is missing, is not stored as an integer, or cannot be read. Callers
// then keep the value they already had.
bool CzytajLiczbe(TRegistry& R, const std::string& Nazwa, int& Wartosc) {
  return R.ValueExists(Nazwa) && R.GetDataType(Nazwa) == rdInteger && R.TryReadInteger(Nazwa, Wartosc);
}

// Any existing value of that name is deleted first, whatever its type, and then written as an
// integer.
void ZapiszLiczbe(TRegistry& R, const std::string& Nazwa, int Wartosc) {
  if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
  R.WriteInteger(Nazwa, Wartosc);
}

// The supplier kinds of CbDostawca's items by panel kind.
const char RodzajeDostawcy[4][3] = {{0, 0, 0}, {0, 1, 0}, {0, 4, 1}, {0, 5, 1}};

}  // namespace

// Normalises the text, then compares it with codes 10 down to 1. Code 0's text needs no test
// because no match already gives 0. Example: " Usunięte " becomes "usuniete", which gives 9.
int KodStatusuZRejestru(const std::string& tekst) {
  const std::string T = Trim(LowerCase(TxTools(tekst).NoPl()));
  for (int Kod = 10; Kod >= 1; --Kod)
    if (T == TekstyStatusow[Kod]) return Kod;
  return 0;
}

// Codes outside 0..9 are written as code 10's text. For example, -1 and 12 both store "wszystkie".
std::string TekstStatusuDoRejestru(int kod) { return TekstyStatusow[kod >= 0 && kod <= 9 ? kod : 10]; }

// Without FWszystkieCenyOdZakupu the combo has nine items, codes 0..4 and 7..10, so positions
// above 4 are shifted by two. Example: position 5 gives code 7 and position 8 gives code 10. With
// the flag, position equals code.
int TFmHLVWykazTowarow::KodStatusu(int pozycja) {
  if (PobierzListeTowarow()->FWszystkieCenyOdZakupu || pozycja <= 4) return pozycja;
  return pozycja + 2;
}

// ========================================================= supplier panel

void TFmHLVWykazTowarow::UstawPanelDostawcy() {
  // Rebuilds CbDostawca from scratch, so it must run again whenever the list's supplier or the
  // shop's network role changes.
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  CbDostawca->Items()->Clear();
  // Kind 0 means CbDostawca is ignored when read back, and it shows no selected item when drawn.
  if (L->PobierzDostawce() < 0) {
    PanDostawca->SetVisible(false);
    FRodzajPaneluDostawcy = 0;
    return;
  }
  PanDostawca->SetVisible(true);
  try {
    auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(GetWykazy());
    K->Wczytaj(L->PobierzDostawce());
    StDostawca->SetCaption(K->PobierzNazwe());
  } catch (const std::exception& E) {
    StDostawca->SetCaption("???");
    Application->ShowException(E);
  }
  int Nr = 0, Ile = 0;
  // The in-network shop check comes first, so a shop gets kind 2 even if the central check would
  // also hold.
  if (GetWykazy()->CzySklepWSieci(Nr, Ile, false)) {
    // The item order of each kind matches its row in RodzajeDostawcy. For kind 2, item 1 stores
    // supplier filter kind 4 and item 2 stores kind 1.
    FRodzajPaneluDostawcy = 2;
    for (const char* T : {"Towary wszystkich dostawców", "Co wolno zamówić u dostawcy:", "Tylko towary dostawcy:"})
      CbDostawca->Items()->Add(T);
  } else if (GetWykazy()->CzyCentralaSieci(Ile, false)) {
    FRodzajPaneluDostawcy = 3;
    for (const char* T : {"Towary wszystkich dostawców", "Towary dostawcy sklepów:", "Towary dostawcy centrali:"})
      CbDostawca->Items()->Add(T);
  } else {
    FRodzajPaneluDostawcy = 1;
    for (const char* T : {"Towary wszystkich dostawców", "Tylko towary dostawcy:"}) CbDostawca->Items()->Add(T);
  }
}

// ============================================================ controls

void TFmHLVWykazTowarow::DaneDoKontrolki(TWinControl* Kontrolka) {
  THLVBlokadaWykazu Blokada(this);
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  if (Kontrolka == EdFiltrAsortyment) {
    // In tree mode the field stays enabled because the tree sets the assortment. Otherwise it
    // follows the list's permission.
    const bool Wolno = FDrzewkoZLewej || L->FMoznaZmieniacAsortyment;
    for (TControl* C : {static_cast<TControl*>(LblFiltrAsortyment1), static_cast<TControl*>(LblFiltrAsortyment2),
                        static_cast<TControl*>(EdFiltrAsortyment)})
      C->SetEnabled(Wolno);
    if (L->FAsId < 0) {
      EdFiltrAsortyment->SetText("<wszystkie asortymenty>");
    } else {
      bool MaPodasortymenty = false;
      std::string Nazwa;
      std::string T = Trim(PelnaNazwaAsortymentu(GetWykazy(), L->FAsId, MaPodasortymenty, Nazwa));
      // The "without sub-assortments" note goes into the text only in tree mode. Outside tree mode
      // CbBezPodasortymentow shows this state instead.
      if (FDrzewkoZLewej && MaPodasortymenty && L->FBezPodasortymentow) T += " <bez podasortymentów>";
      EdFiltrAsortyment->SetText(T);
    }
    EdFiltrAsortyment->SetTabStop(false);
  } else if (Kontrolka == CbBezPodasortymentow) {
    // In tree mode the checkbox is left untouched.
    if (!FDrzewkoZLewej) {
      bool MaPodasortymenty = false;
      if (L->FAsId >= 0) {
        std::string Nazwa;
        PelnaNazwaAsortymentu(GetWykazy(), L->FAsId, MaPodasortymenty, Nazwa);
      }
      // The box can be changed only when changes are allowed and the filtered assortment has
      // sub-assortments. With no assortment filter, MaPodasortymenty stays false, so the box is
      // grayed.
      const bool Wolno = L->FMoznaZmieniacAsortyment && MaPodasortymenty;
      LblBezPodasortymentow->SetEnabled(Wolno);
      CbBezPodasortymentow->SetEnabled(Wolno);
      // AllowGrayed is switched with the enabled state, so the grayed state can only be shown
      // while the box is disabled.
      CbBezPodasortymentow->AllowGrayed = !Wolno;
      CbBezPodasortymentow->SetState(Wolno ? (L->FBezPodasortymentow ? cbChecked : cbUnchecked) : cbGrayed);
      CbBezPodasortymentow->SetTabStop(false);
    }
  } else if (Kontrolka == CbFiltrStatusy) {
    for (TControl* C : {static_cast<TControl*>(LblFiltrStatusy1), static_cast<TControl*>(LblFiltrStatusy2),
                        static_cast<TControl*>(CbFiltrStatusy)})
      C->SetEnabled(L->FMoznaZmieniacStatus);
    // The items are built only while there are at most two. After the first fill there are nine or
    // eleven, so later calls keep them.
    if (CbFiltrStatusy->Items()->Count() <= 2) {
      CbFiltrStatusy->Items()->Clear();
      for (int Kod = 0; Kod <= 10; ++Kod)
        if (L->FWszystkieCenyOdZakupu || (Kod != 5 && Kod != 6)) CbFiltrStatusy->Items()->Add(OpisyStatusow[Kod]);
    }
    const int Kod = L->PobierzTrybListy();
    // Defaults to the last item, "wszystkie", when no item carries the list's mode, for example
    // code 5 while codes 5 and 6 are hidden.
    int Pozycja = CbFiltrStatusy->Items()->Count() - 1;
    for (int i = 0; i < CbFiltrStatusy->Items()->Count(); ++i)
      if (KodStatusu(i) == Kod) Pozycja = i;
    CbFiltrStatusy->SetItemIndex(Pozycja);
    CbFiltrStatusy->SetTabStop(false);
  } else if (Kontrolka == CbUkrycNaKasach) {
    for (TControl* C : {static_cast<TControl*>(LblWidocznoscSkrot), static_cast<TControl*>(LblWidocznosc),
                        static_cast<TControl*>(CbUkrycNaKasach)}) {
      C->SetVisible(true);
      C->SetEnabled(L->FMoznaZmieniacUkrycNaKasie);
    }
    // Any FUkrycNaKasie other than 1 or 2 shows item 0.
    CbUkrycNaKasach->SetItemIndex(L->FUkrycNaKasie == 1 ? 1 : L->FUkrycNaKasie == 2 ? 2 : 0);
    CbUkrycNaKasach->SetTabStop(false);
  } else if (Kontrolka == CbCentralne) {
    CbCentralne->SetChecked(L->CzyTylkoCentralne());
    // The box and its label appear only for a shop or a central office.
    CbCentralne->SetVisible(L->CzySklepLubCentrala());
    LblCentralne->SetVisible(CbCentralne->Visible());
    CbCentralne->SetTabStop(false);
  } else if (Kontrolka == CbStawka) {
    // The rates are noted and reloaded only when the combo holds exactly one item per rate plus
    // "wszystkie", which is what a previous build leaves. On the first call nothing is noted yet,
    // so Inne is true and the combo is built.
    if (CbStawka->Items()->Count() == FStawkiVat->GetCount() + 1) {
      FNotowaneStawki.clear();
      for (int i = 0; i < FStawkiVat->GetCount(); ++i) FNotowaneStawki.push_back(FStawkiVat->GetByIdx(i));
      FStawkiNotowane = true;
      FStawkiVat->Wczytaj(GetWykazy()->BazaDanych);
    }
    bool Inne = !FStawkiNotowane || int(FNotowaneStawki.size()) != FStawkiVat->GetCount();
    for (int i = 0; !Inne && i < FStawkiVat->GetCount(); ++i) Inne = FNotowaneStawki[i] != FStawkiVat->GetByIdx(i);
    // Highest rate first.
    const int N = FStawkiVat->GetCount();
    if (Inne) {
      CbStawka->Items()->Clear();
      CbStawka->Items()->Add("wszystkie");
      // Item i (from 1) holds rate index N-i. With N=4, item 1 is index 3 and item 4 is index 0,
      // so the filter's position is N minus its index.
      for (int i = N - 1; i >= 0; --i) CbStawka->Items()->Add(StawkaVatNaTekst(FStawkiVat->GetByIdx(i), true));
    }
    int Pozycja = 0;
    if (L->FFiltrStawki && FStawkiVat->Contains(L->FStawka)) Pozycja = N - FStawkiVat->IndexOf(L->FStawka);
    // A rate whose item is not in the combo also drops the list's rate filter, so the shown
    // "wszystkie" matches the data.
    if (Pozycja >= CbStawka->Items()->Count()) {
      Pozycja = 0;
      L->FFiltrStawki = false;
    }
    CbStawka->SetItemIndex(Pozycja);
    CbStawka->SetTabStop(false);
  } else if (Kontrolka == EdFiltrTpT) {
    bool Ogranicza = false;
    const std::string T = OpisFiltruTypowTowarow(L, Ogranicza);
    EdFiltrTpT->SetText(T);
    EdFiltrTpT->SetHint(T);
    // The hint is shown, and the text turns red, only when the described type filter actually
    // narrows the list.
    EdFiltrTpT->SetShowHint(Ogranicza);
    EdFiltrTpT->Font()->SetColor(Ogranicza ? clRed : clBlack);
    EdFiltrTpT->SetTabStop(false);
  } else if (Kontrolka == CbDostawca) {
    const char R = L->PobierzRodzajFiltraDostawcy();
    int Pozycja = -1;
    // The inverse of RodzajeDostawcy. For example, panel kind 3 with filter kind 5 selects item 1.
    // Unknown filter kinds select item 0, and panel kind 0 selects nothing.
    switch (FRodzajPaneluDostawcy) {
      case 1: Pozycja = R == 1 ? 1 : 0; break;
      case 2: Pozycja = R == 1 ? 2 : R == 4 ? 1 : 0; break;
      case 3: Pozycja = R == 1 ? 2 : R == 5 ? 1 : 0; break;
      default: break;
    }
    CbDostawca->SetItemIndex(Pozycja);
    // The supplier's name is grayed unless the selected item limits the list to that supplier.
    StDostawca->Font()->SetColor(Pozycja > 0 ? clWindowText : clGrayText);
    CbDostawca->SetTabStop(false);
  } else if (Kontrolka == EdFiltrArtykul) {
    // The article panel is shown only in article mode.
    PanArtykul->SetVisible(CzyArtykuly());
    SbFiltrBezArtykulu->SetEnabled(L->PobierzArtykul() >= 0);
    std::string T;
    if (L->PobierzArtykul() >= 0) {
      try {
        auto A = TDmHLVWDBase::Utworz<TDmHLVArtykul>(GetWykazy());
        A->Wczytaj(L->PobierzArtykul());
        T = A->GetNazwa();
      } catch (const std::exception&) {
        T = "???";  // the filter stays; only its name is missing
      }
    }
    EdFiltrArtykul->SetText(T);
    EdFiltrArtykul->SetTabStop(false);
  } else if (Kontrolka == EdFiltrGrupa) {
    const bool Filtr = CzyFiltrGrupy();
    const bool Wolno = L->CzyMoznaZmieniacGrupe();
    // The panel stays visible while a group filter is set, even if it cannot be changed, so a
    // fixed filter is still shown.
    PanGrupa->SetVisible(Wolno || Filtr);
    for (TControl* C : {static_cast<TControl*>(LblFiltrGrupa1), static_cast<TControl*>(LblFiltrGrupa2),
                        static_cast<TControl*>(EdFiltrGrupa), static_cast<TControl*>(SbFiltrGrupa)})
      C->SetEnabled(Wolno);
    SbFiltrBezGrupy->SetEnabled(Wolno && Filtr);
    TDmHLVGrupa* G = L->FGrupa.get();
    // The filter's description is also shown when no filter is set but TowaryBezKategorii is on.
    EdFiltrGrupa->SetText(Filtr || G->TowaryBezKategorii ? G->OpisFiltru() : "");
    EdFiltrGrupa->SetTabStop(false);
  } else if (Kontrolka == EdFiltrProducent) {
    const bool Jest = L->PobierzProducenta() >= 0;
    const bool Wolno = L->CzyMoznaZmieniacProducenta();
    PanProducent->SetVisible(Wolno || Jest);
    for (TControl* C : {static_cast<TControl*>(LblFiltrProducent1), static_cast<TControl*>(LblFiltrProducent2),
                        static_cast<TControl*>(EdFiltrProducent), static_cast<TControl*>(SbFiltrProducent)})
      C->SetEnabled(Wolno);
    SbFiltrBezProducenta->SetEnabled(Wolno && Jest);
    if (!Jest) {
      EdFiltrProducent->SetText("<bez filtrowania>");
    } else {
      if (!FElementProducenta) FElementProducenta = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(GetWykazy());
      try {
        if (FElementProducenta->CzyNowy() || FElementProducenta->GetId() != L->PobierzProducenta())
          FElementProducenta->Wczytaj(L->PobierzProducenta());
      } catch (const std::exception&) {
        FElementProducenta->UstawNazwe("???");
      }
      EdFiltrProducent->SetText(FElementProducenta->PobierzNazwe());
    }
    EdFiltrProducent->SetTabStop(false);
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(Kontrolka);
}

// A changed filter reloads the whole list; an unchanged one only gets the focus back.
void TFmHLVWykazTowarow::ZmianaFiltru(bool zmiana) {
  if (zmiana)
    Odswiez(true);
  else
    PrzywrocAktywnaKontrolke();
}

void TFmHLVWykazTowarow::KontrolkaDoDanych(TWinControl* Kontrolka) {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  if (Kontrolka == CbFiltrStatusy) {
    if (L->FMoznaZmieniacStatus) {
      // Combo position to status code through KodStatusu, the inverse of the drawing code.
      const int Kod = KodStatusu(CbFiltrStatusy->ItemIndex());
      const bool Zmiana = Kod != L->PobierzTrybListy();
      if (Zmiana) L->FTrybListy = char(Kod);
      ZmianaFiltru(Zmiana);
      // The type-filter description is redrawn after a status change, except while
      // WTrakciePrzenoszenia is set.
      if (Zmiana && !WTrakciePrzenoszenia) DaneDoKontrolki(EdFiltrTpT);
    }
  } else if (Kontrolka == CbStawka) {
    const int I = CbStawka->ItemIndex();
    const int N = FStawkiVat->GetCount();
    // Item 0 is "wszystkie". Items 1..N map to rate index N-I, for example N=3 and I=1 gives index
    // 2. Turning the filter off stores rate -1.
    const bool Wybrana = I >= 1 && I <= N;
    const short Stawka = Wybrana ? FStawkiVat->GetByIdx(N - I) : -1;
    const bool Zmiana = L->FFiltrStawki != Wybrana || (Wybrana && Stawka != L->FStawka);
    if (Zmiana) {
      L->FFiltrStawki = Wybrana;
      L->FStawka = Stawka;
    }
    ZmianaFiltru(Zmiana);
  } else if (Kontrolka == CbCentralne) {
    if (L->CzySklepLubCentrala()) {
      const bool Zmiana = CbCentralne->Checked() != L->CzyTylkoCentralne();
      if (Zmiana) L->FTylkoCentralne = CbCentralne->Checked();
      ZmianaFiltru(Zmiana);
    }
  } else if (Kontrolka == CbUkrycNaKasach) {
    if (L->FMoznaZmieniacUkrycNaKasie) {
      const int I = CbUkrycNaKasach->ItemIndex();
      // Only items 1 and 2 keep their number; any other index stores 0.
      const char U = I == 1 ? 1 : I == 2 ? 2 : 0;
      const bool Zmiana = U != L->FUkrycNaKasie;
      if (Zmiana) L->FUkrycNaKasie = U;
      ZmianaFiltru(Zmiana);
    }
  } else if (Kontrolka == CbBezPodasortymentow) {
    // Applies only outside tree mode with an assortment filter. The assortment is looked up again,
    // so a click on one without sub-assortments changes nothing.
    if (!FDrzewkoZLewej && L->FMoznaZmieniacAsortyment && L->FAsId >= 0) {
      bool MaPodasortymenty = false;
      {
        // The lock covers only the lookup, not the refresh that may follow.
        THLVBlokadaWykazu B(this);
        std::string Nazwa;
        PelnaNazwaAsortymentu(GetWykazy(), L->FAsId, MaPodasortymenty, Nazwa);
      }
      if (MaPodasortymenty) {
        const bool Zmiana = CbBezPodasortymentow->Checked() != L->FBezPodasortymentow;
        if (Zmiana) L->FBezPodasortymentow = CbBezPodasortymentow->Checked();
        ZmianaFiltru(Zmiana);
      }
    }
  } else if (Kontrolka == CbDostawca) {
    if (FRodzajPaneluDostawcy != 0) {
      const int I = CbDostawca->ItemIndex();
      // Row is the panel kind, column is the item. An index outside 0..2 gives 0. Example: kind 3,
      // item 2 stores filter kind 1.
      const char R = I >= 0 && I <= 2 ? RodzajeDostawcy[int(FRodzajPaneluDostawcy)][I] : 0;
      const bool Zmiana = R != L->PobierzRodzajFiltraDostawcy();
      if (Zmiana) L->FRodzajFiltraDostawcy = R;
      ZmianaFiltru(Zmiana);
    }
  }
  // The base class handles every control after the filters above.
  TFmHLVWykazZwykly::KontrolkaDoDanych(Kontrolka);
}

// On a filter field whose filter may be changed, Enter presses that field's picker button and
// stops further handling. The assortment picker applies only outside tree mode. Other controls go
// to the base class.
void TFmHLVWykazTowarow::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  TSpeedButton* Przycisk = nullptr;
  if (Kontrolka == EdFiltrGrupa && L->CzyMoznaZmieniacGrupe())
    Przycisk = SbFiltrGrupa;
  else if (Kontrolka == EdFiltrProducent && L->CzyMoznaZmieniacProducenta())
    Przycisk = SbFiltrProducent;
  else if (Kontrolka == EdFiltrArtykul && CzyArtykuly())
    Przycisk = SbFiltrArtykul;
  else if (Kontrolka == EdFiltrAsortyment && !FDrzewkoZLewej && L->FMoznaZmieniacAsortyment)
    Przycisk = SbFiltrAsortyment;
  if (!Przycisk) return TFmHLVWykazZwykly::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
  NacisnijPrzycisk(Przycisk);
  Dalej = false;
}

// ======================================================= filter buttons

void TFmHLVWykazTowarow::SbFiltrTpTClick(TObject*) {
  // The tree's place is kept from one opening to the next.
  static bool Zwiniete = false;
  // These are static, so the collapsed state, top row and selection are shared by every product
  // window.
  static int Gorny = -1, Wybrany = -1;
  const TPoint Lewy = EdFiltrTpT->ClientToScreen(TPoint(0, 0));
  const TPoint Przyc = SbFiltrTpT->ClientToScreen(TPoint(0, 0));
  // The drop-down opens just below the edit and spans from the edit's left edge to the button's
  // right edge. The rectangle has zero height; only its corner and width are used.
  const TRect Obszar(Lewy.X, Lewy.Y + EdFiltrTpT->Height(), Przyc.X + SbFiltrTpT->Width(),
                     Lewy.Y + EdFiltrTpT->Height());
  const TRect Przycisk(Przyc.X, Przyc.Y, Przyc.X + SbFiltrTpT->Width(), Przyc.Y + SbFiltrTpT->Height());
  // Only a confirmed choice redraws the description and reloads the list.
  if (WybierzTypyTowarow(PobierzListeTowarow(), Zwiniete, Gorny, Wybrany, Obszar.Left, Obszar.Top,
                         Obszar.Right - Obszar.Left, Przycisk)) {
    DaneDoKontrolki(EdFiltrTpT);
    Odswiez(true);
  }
}

// Editing works on a copy of the list's group filter, so a cancelled editor leaves the filter as
// it was.
void TFmHLVWykazTowarow::SbFiltrGrupaClick(TObject*) {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  if (!L->CzyMoznaZmieniacGrupe()) return;
  THLVBlokadaWykazu B(this);
  auto G = TDmHLVWDBase::Utworz<TDmHLVGrupa>(GetWykazy());
  G->KopiujZ(L->FGrupa.get());
  if (G->EdytujFiltr()) {
    L->FGrupa->KopiujZ(G.get());
    DaneDoKontrolki(EdFiltrGrupa);
    Odswiez(true);
  } else {
    PrzywrocAktywnaKontrolke();
    DaneDoKontrolki(EdFiltrGrupa);
  }
}

// Focus is restored first, so it happens even when there is no filter to clear.
void TFmHLVWykazTowarow::SbFiltrBezGrupyClick(TObject*) {
  PrzywrocAktywnaKontrolke();
  SbFiltrBezGrupy->Tag = 0;
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  if (!L->CzyMoznaZmieniacGrupe() || !CzyFiltrGrupy()) return;
  // UtworzNowy resets the group filter to an empty one.
  L->FGrupa->UtworzNowy();
  DaneDoKontrolki(EdFiltrGrupa);
  Odswiez(true);
}

void TFmHLVWykazTowarow::SbFiltrArtykulClick(TObject*) {
  SbFiltrArtykul->Tag = 0;
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  {
    THLVBlokadaWykazu B(this);
    TDmHLVListaArtykulow* A = PobierzListeArtykulow();
    bool Wszystko = false;
    int Id = -1;
    // On cancel, Abort raises an exception. The redraw and refresh are skipped, and the lock is
    // released as the block unwinds.
    if (!A->WybierzJedenLubWszystkie(&Wszystko, "Bez artykułu", nullptr, &Id)) Abort();
    // Choosing "Bez artykułu", or getting no id, clears the article filter.
    if (Wszystko || Id < 0) {
      L->FArtId = -1;
    } else {
      L->FArtId = Id;
      // The chosen article is kept on the article list as IdDoUstawienia.
      A->IdDoUstawienia = Id;
    }
  }
  DaneDoKontrolki(EdFiltrArtykul);
  Odswiez(true);
}

void TFmHLVWykazTowarow::SbFiltrBezArtykuluClick(TObject*) {
  PrzywrocAktywnaKontrolke();
  SbFiltrBezArtykulu->Tag = 0;
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  if (!CzyArtykuly() || L->PobierzArtykul() < 0) return;
  // The article being cleared is kept as IdDoUstawienia on the article list.
  PobierzListeArtykulow()->IdDoUstawienia = L->PobierzArtykul();
  L->FArtId = -1;
  DaneDoKontrolki(EdFiltrArtykul);
  Odswiez(true);
}

void TFmHLVWykazTowarow::SbFiltrAsortymentClick(TObject*) {
  // In tree mode the tree alone sets the assortment.
  if (FDrzewkoZLewej) return;
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  bool Wybrano = false;
  {
    THLVBlokadaWykazu B(this);
    // The picker list is created once and kept for later clicks. Its IdDoUstawienia is set each
    // time from the current filter.
    if (!FListaAsortymentowWyboru)
      FListaAsortymentowWyboru = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, GetWykazy());
    FListaAsortymentowWyboru->IdDoUstawienia = L->FAsId;
    bool Wszystko = false;
    int Id = -1;
    if (FListaAsortymentowWyboru->WybierzJedenLubWszystkie(&Wszystko, "", nullptr, &Id)) {
      L->FAsId = Wszystko ? -1 : Id;
      Wybrano = true;
    }
  }
  if (Wybrano) {
    DaneDoKontrolki(EdFiltrAsortyment);
    // The checkbox is redrawn too, because its state depends on the chosen assortment.
    DaneDoKontrolki(CbBezPodasortymentow);
    Odswiez(true);
  }
  // Focus is restored whether or not anything was chosen.
  PrzywrocAktywnaKontrolke();
}

void TFmHLVWykazTowarow::SbFiltrProducentClick(TObject*) {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  if (!L->CzyMoznaZmieniacProducenta()) return;
  bool Wybrano = false;
  {
    THLVBlokadaWykazu B(this);
    // The producer picker is created on first use, its contractor kind set once, and kept
    // afterwards.
    if (!FListaProducentow) {
      FListaProducentow = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, GetWykazy());
      FListaProducentow->UstawRodzajKontrahentow(4);
    }
    // Only a set producer is passed as IdDoUstawienia.
    if (L->PobierzProducenta() >= 0) FListaProducentow->IdDoUstawienia = L->PobierzProducenta();
    bool Wszystko = false;
    int Id = -1;
    if (FListaProducentow->WybierzJedenLubWszystkie(&Wszystko, "Bez wyboru", nullptr, &Id)) {
      L->FProducent = Wszystko ? -1 : Id;
      Wybrano = true;
    }
  }
  if (Wybrano) {
    DaneDoKontrolki(EdFiltrProducent);
    Odswiez(true);
  }
  PrzywrocAktywnaKontrolke();
}

// Focus is restored first, even when no producer filter is set.
void TFmHLVWykazTowarow::SbFiltrBezProducentaClick(TObject*) {
  PrzywrocAktywnaKontrolke();
  SbFiltrBezProducenta->Tag = 0;
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  if (!L->CzyMoznaZmieniacProducenta() || L->PobierzProducenta() < 0) return;
  L->FProducent = -1;
  DaneDoKontrolki(EdFiltrProducent);
  Odswiez(true);
}

void TFmHLVWykazTowarow::RysujKasuj(TSpeedButton* przycisk, int& stan, int znak) {
  // stan holds the glyph last drawn on this button, so the bitmap is rebuilt only when the glyph
  // changes. The starting -1 forces the first draw.
  if (stan == znak) return;
  TBitmap Obraz;
  Obraz.SetWidth(ImLKasuj->Width());
  Obraz.SetHeight(ImLKasuj->Height());
  // The bitmap is filled with the button face colour before the image is drawn, so it shows
  // through the image's uncovered parts.
  Obraz.Canvas()->Brush()->SetColor(clBtnFace);
  Obraz.Canvas()->FillRect(TRect(0, 0, Obraz.Width(), Obraz.Height()));
  ImLKasuj->Draw(Obraz.Canvas(), 0, 0, znak);
  przycisk->SetGlyph(&Obraz);
  stan = znak;
}

// ================================================================ registry

void TFmHLVWykazTowarow::WczytajUstawieniaFiltru(const std::string& klucz) {
  // The base settings are read first. When the key is missing, everything read here keeps its
  // current value.
  TFmHLVWykazZwykly::WczytajUstawieniaFiltru(klucz);
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  TDmHLVWDWykazy* W = GetWykazy();
  {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(KluczHLVWin + klucz)) {
      int V = 0;
      // Read first, because the width and the expanded nodes are read only in tree mode.
      if (CzytajLiczbe(R, "DrzewkoZLewej", V)) FDrzewkoZLewej = V != 0;
      const std::string Polaczenie = Trim(W->BazaDanych->GetNazwaPolaczenia());
      if (FDrzewkoZLewej) {
        if (CzytajLiczbe(R, "SzerokoscDrzewka", V)) {
          // The width is clamped so the list keeps at least the splitter's MinSize. Example: panel
          // 800, MinSize 100, splitter 5; a stored 900 becomes 695, and a stored 50 becomes 100.
          V = std::min(V, PanWszystko->Width() - Splitter->MinSize - Splitter->Width());
          PanAsortymenty->SetWidth(std::max(V, Splitter->MinSize));
        }
        UstawUkladDrzewka();
        if (FListaAsortymentowDrzewka) {
          TQelSetOfIntegers& Rozwiniete = FListaAsortymentowDrzewka->Rozwiniete;
          Rozwiniete.Clear();
          int Ile = 0;
          // Expanded ids are stored per connection name, as a count and numbered entries. A
          // missing count gives 0, and reading stops at the first missing entry.
          CzytajLiczbe(R, "Exp_" + Polaczenie + "_cnt", Ile);
          for (int i = 0; i < Ile; ++i) {
            if (!CzytajLiczbe(R, "Exp_" + Polaczenie + "_" + IntToStr(i), V)) break;
            Rozwiniete.Add(V);
          }
        }
      }
      // Types, status, the central flag and the till setting are read only while configuration
      // parameter 54 is non-zero.
      if (W->ParametrKonfiguracji(54, true)->GetAsInteger() != 0) {
        std::bitset<4> Typy = L->FTypyTowarow;
        for (int t = 0; t < 4; ++t) {
          // A type that is not allowed is cleared whatever was stored. An allowed type takes its
          // stored value, or keeps its current one.
          if (!L->FTypyTowarowDozwolone.test(t))
            Typy.reset(t);
          else if (R.ValueExists(NazwyTypow[t]))
            Typy.set(t, R.ReadInteger(NazwyTypow[t]) != 0);
        }
        L->FTypyTowarow = Typy;
        // A subtype takes its stored value only when type 0 is allowed and the value exists;
        // otherwise it follows type 0's bit.
        for (int i = 0; i < 7; ++i)
          *Podtyp(L, i) = L->FTypyTowarowDozwolone.test(0) && R.ValueExists(NazwyPodtypow[i])
                              ? R.ReadInteger(NazwyPodtypow[i]) != 0
                              : Typy.test(0);
        std::string Status;
        if (R.ValueExists("Status") && R.GetDataType("Status") == rdString) Status = R.ReadString("Status");
        // A missing or unknown status text gives code 0.
        L->FTrybListy = char(KodStatusuZRejestru(Status));
        if (L->CzySklepLubCentrala() && CzytajLiczbe(R, "Centralne", V)) L->FTylkoCentralne = V != 0;
        if (L->FMoznaZmieniacUkrycNaKasie && CzytajLiczbe(R, "UkrycNaKasie", V)) L->FUkrycNaKasie = char(V);
      }
    }
  }
  // In article mode the article is asked for at every load. A cancel aborts the load through
  // Abort's exception.
  if (L->FTrybArtykulow) {
    THLVBlokadaWykazu B(this);
    TDmHLVListaArtykulow* A = PobierzListeArtykulow();
    bool Wszystko = false;
    int Id = -1;
    if (!A->WybierzJedenLubWszystkie(&Wszystko, "Bez artykułu", nullptr, &Id)) Abort();
    L->FArtId = Wszystko || Id < 0 ? -1 : Id;
    if (L->FArtId >= 0) A->IdDoUstawienia = Id;
  }
}

void TFmHLVWykazTowarow::ZapiszUstawieniaFiltru(const std::string& klucz) {
  TDmHLVListaTowarow* L = PobierzListeTowarow();
  TDmHLVWDWykazy* W = GetWykazy();
  // In article mode the article filter is cleared before the base save, so no article is stored;
  // the load asks for it again.
  if (L->FTrybArtykulow) L->FArtId = -1;
  TFmHLVWykazZwykly::ZapiszUstawieniaFiltru(klucz);
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // The key is created if needed. Failure raises a registry exception that names the key.
  if (!R.OpenKey(KluczHLVWin + klucz, true)) throw ERegistryException("Nie można utworzyć klucza " + klucz);
  ZapiszLiczbe(R, "DrzewkoZLewej", FDrzewkoZLewej ? 1 : 0);
  if (FDrzewkoZLewej) {
    ZapiszLiczbe(R, "SzerokoscDrzewka", PanAsortymenty->Width());
    if (FListaAsortymentowDrzewka) {
      TQelSetOfIntegers& Rozwiniete = FListaAsortymentowDrzewka->Rozwiniete;
      Rozwiniete.Clear();
      // The expanded set is rebuilt from the tree's root just before writing.
      if (FListaAsortymentowDrzewka->Korzen) FListaAsortymentowDrzewka->Korzen->PobierzRozwiniete(Rozwiniete);
      const std::string Polaczenie = Trim(W->BazaDanych->GetNazwaPolaczenia());
      for (int i = 0; i < Rozwiniete.GetCount(); ++i)
        ZapiszLiczbe(R, "Exp_" + Polaczenie + "_" + IntToStr(i), Rozwiniete.GetValues(i));
      // The count is written after the entries. Entries stored earlier beyond it stay, but reading
      // stops at the count.
      ZapiszLiczbe(R, "Exp_" + Polaczenie + "_cnt", Rozwiniete.GetCount());
    }
  }
  if (W->ParametrKonfiguracji(54, true)->GetAsInteger() != 0) {
    // Subtypes are written only when type 0 is allowed. Type 0's own bit is never written, so any
    // value stored earlier stays.
    if (L->FTypyTowarowDozwolone.test(0))
      for (int i = 0; i < 7; ++i) ZapiszLiczbe(R, NazwyPodtypow[i], CzyPodtyp(L, i) ? 1 : 0);
    for (int t = 1; t < 4; ++t)
      if (L->FTypyTowarowDozwolone.test(t)) ZapiszLiczbe(R, NazwyTypow[t], L->FTypyTowarow.test(t) ? 1 : 0);
  }
  // The status, central flag and till setting are written whatever parameter 54 says, although
  // they are read back only when it is non-zero.
  if (R.ValueExists("Status")) R.DeleteValue("Status");
  R.WriteString("Status", TekstStatusuDoRejestru(L->PobierzTrybListy()));
  if (L->CzySklepLubCentrala()) ZapiszLiczbe(R, "Centralne", L->CzyTylkoCentralne() ? 1 : 0);
  if (L->FMoznaZmieniacUkrycNaKasie) ZapiszLiczbe(R, "UkrycNaKasie", L->FUkrycNaKasie);
}
