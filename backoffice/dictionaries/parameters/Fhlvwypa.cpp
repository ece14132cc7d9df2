#include "backoffice/dictionaries/parameters/Fhlvwypa.h"

#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"
#include "backoffice/framework/Dhlvwdbs.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVWykazParametrow::TFmHLVWykazParametrow(TComponent* owner, int tryb, TDmHLVListaParametrow* lista)
    : TFmHLVWykazZwykly(owner, lista, static_cast<char>(tryb)) {
  SetName("FmHLVWykazParametrow");
  LblFiltrKategoria1 = new TLabel(this);
  LblFiltrKategoria1->SetName("LblFiltrKategoria1");
  LblFiltrKategoria1->SetParent(PanFiltry);
  LblFiltrKategoria1->SetBounds(8, 12, 20, 16);
  LblFiltrKategoria1->Font()->SetStyle(fsBold);
  LblFiltrKategoria1->SetCaption("F5");
  LblFiltrKategoria2 = new TLabel(this);
  LblFiltrKategoria2->SetName("LblFiltrKategoria2");
  LblFiltrKategoria2->SetParent(PanFiltry);
  LblFiltrKategoria2->SetBounds(32, 12, 190, 16);
  LblFiltrKategoria2->SetCaption("Tylko parametry dla kategorii:");
  CbFiltrKategoria = new THLVComboBox(this);
  CbFiltrKategoria->SetName("CbFiltrKategoria");
  CbFiltrKategoria->SetParent(PanFiltry);
  CbFiltrKategoria->SetBounds(228, 8, 250, 24);
  CbFiltrKategoria->SetTabStop(false);
  CbFiltrKategoria->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbFiltrKategoria->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  DodajKolumneWykazu(Header, "ParId", "Id", 70, maRightBottom, false);
  DodajKolumneWykazu(Header, "Nazwa", "Nazwa", 300);
  DodajKolumneWykazu(Header, "TypPar", "Typ", 130, maCenter);
  DodajPrzycisk(StatBar, "FiltrKategoria", "Filtr", ShortCut(VK_F5, TShiftState()), false);
  Kategorie = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, lista->Wykazy);
}

TFmHLVWykazParametrow::~TFmHLVWykazParametrow() = default;

TDmHLVListaParametrow* TFmHLVWykazParametrow::GetParametry() { return static_cast<TDmHLVListaParametrow*>(Lista); }

void TFmHLVWykazParametrow::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == CbFiltrKategoria && GetParametry()->MoznaZmieniacFiltr) {
    const int I = CbFiltrKategoria->ItemIndex();
    int KatId = -1;
    if (I > 0 && I - 1 < Kategorie->GetLiczbaElementow()) {
      Kategorie->SetPozycja(I - 1);
      KatId = Kategorie->GetBiezaceId();
    }
    // Choosing the current filter again only moves focus back to the grid; a different id is
    // stored and the list is refreshed.
    if (KatId == GetParametry()->FiltrKategorii) {
      AktywujKontrolke(GrDane);
    } else {
      GetParametry()->FiltrKategorii = KatId;
      Odswiez(true);
    }
  }
  TFmHLVWykazZwykly::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVWykazParametrow::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == CbFiltrKategoria) {
    const bool Moze = GetParametry()->MoznaZmieniacFiltr;
    CbFiltrKategoria->SetEnabled(Moze);
    LblFiltrKategoria1->SetEnabled(Moze);
    LblFiltrKategoria2->SetEnabled(Moze);
    // Tab stop is cleared again on every fill, so Tab skips the combo.
    CbFiltrKategoria->SetTabStop(false);
    // Categories are read and the items built only the first time; later calls only re-select the
    // item.
    if (!KategorieWczytane) {
      Kategorie->SetPoleSortowania("Nazwa");
      Kategorie->SetSortowanieRosnace(true);
      // Sorting is set before the read so the item order matches the list positions
      // KontrolkaDoDanych maps back to.
      Kategorie->Odswiez();
      KategorieWczytane = true;
      CbFiltrKategoria->Items()->Clear();
      CbFiltrKategoria->Items()->Add("<wszystkie>");
      for (int I = 0; I < Kategorie->GetLiczbaElementow(); ++I) {
        Kategorie->SetPozycja(I);
        CbFiltrKategoria->Items()->Add(Kategorie->GetOpisBiezacego());
      }
    }
    // Stays 0 ("<wszystkie>") for a negative filter or an id not among the categories. Otherwise
    // it is the category's row plus one, e.g. row 2 selects item 3.
    int Wybrany = 0;
    const int Filtr = GetParametry()->FiltrKategorii;
    for (int I = 0; Filtr >= 0 && I < Kategorie->GetLiczbaElementow(); ++I) {
      Kategorie->SetPozycja(I);
      if (Kategorie->GetBiezaceId() == Filtr) {
        Wybrany = I + 1;
        break;
      }
    }
    CbFiltrKategoria->SetItemIndex(Wybrany);
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(Kontrolka);
}

void TFmHLVWykazParametrow::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* P = Pasek->FindButton("FiltrKategoria")) {
    P->SetEnabled(GetParametry()->MoznaZmieniacFiltr);
    P->SetVisible(false);
  }
  TFmHLVWykazZwykly::UstawPrzyciski(Pasek);
}

bool TFmHLVWykazParametrow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("FiltrKategoria")) {
    // F5 works only while the data grid is active and the filter may change; otherwise false is
    // returned and nothing opens.
    if (AktywnaKontrolka() != GrDane || !GetParametry()->MoznaZmieniacFiltr) return false;
    AktywujKontrolke(CbFiltrKategoria);
    CbFiltrKategoria->SetDroppedDown(true);
    return true;
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVWykazParametrow::IkonyWiersza(int& obrazek, int& maska) {
  // An empty list has no current row to ask GetTypPar, so it takes icon 16; otherwise a nonzero
  // type picks 17.
  obrazek = Lista->GetLiczbaElementow() > 0 && GetParametry()->GetTypPar() ? 17 : 16;
  maska = -1;
}

void TFmHLVWykazParametrow::UstawTytul(bool poOdswiezeniu) {
  // Modes 1 and 2 get the singular choice title, other modes the plural one; mode 0 shows the
  // browsing title regardless.
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Parametry",
                         Tryb == 1 || Tryb == 2 ? "Wybierz parametr" : "Wybierz parametry"));
}

bool TFmHLVWykazParametrow::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyKonfiguracjaKategorii(GetWykazy());
}

bool TFmHLVWykazParametrow::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyKonfiguracjaKategorii(GetWykazy());
}

bool TFmHLVWykazParametrow::Usun() {
  if (!PytanieTakNie("Czy na pewno chcesz usunąć ten parametr ?", "Parametry", MB_ICONQUESTION)) return false;
  return TFmHLVWykazZwykly::Usun();
}
