/*
 * Lets the user choose which product parameter fills each of the product list's five parameter
 * columns, and writes the choice into the product buffer of the given lists.
 * WybierzParametryWWykazieTowarow restores the dialog's saved layout, then calls WypelnijListy
 * before DaneDoKontrolek, then shows the dialog modally. Identyfikatory and the five combo boxes
 * grow in step, so an item index in any list is also the index of that item's parameter id.
 */
#include "backoffice/dictionaries/articles/Fhlvpawt.h"

#include <algorithm>
#include <string>

#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVParametryWWykazieTowarow::TFmHLVParametryWWykazieTowarow(TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner), Wykazy(wykazy), Identyfikatory(std::make_unique<TQelListOfIntegers>(100)) {
  SetName("FmHLVParametryWWykazieTowarow");
  SetCaption("Wartości parametrów wyświetlane w kolumnach listy towarów");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(475);
  SetClientHeight(155);
  // Pointers to the member fields let one loop create the five label and list pairs; row K sits 26
  // pixels below row K-1, each label focuses its list, and tab order follows K.
  TLabel** Etykiety[] = {&LblParam1, &LblParam2, &LblParam3, &LblParam4, &LblParam5};
  THLVComboBox** Listy[] = {&CbParam1, &CbParam2, &CbParam3, &CbParam4, &CbParam5};
  for (int K = 0; K < 5; ++K) {
    const std::string Nr = IntToStr(K + 1);
    *Etykiety[K] = UtworzKontrolke<TLabel>(this, "LblParam" + Nr, 16, 12 + 26 * K, 80, 16);
    (*Etykiety[K])->SetCaption("Parametr " + Nr + ":");
    *Listy[K] = UtworzKontrolke<THLVComboBox>(this, "CbParam" + Nr, 96, 8 + 26 * K, 369, 24);
    (*Listy[K])->SetStyle(csDropDownList);
    (*Listy[K])->SetTabStop(true);
    (*Listy[K])->SetTabOrder(K);
    (*Etykiety[K])->FocusControl = *Listy[K];
  }
  // The bar stands a pixel taller in our font: the last list keeps clear of it.
  SetClientHeight(std::max(ClientHeight(), CbParam5->Top() + CbParam5->Height() + StatBar->Height()));
  for (const char* N : {"Enter", "CtrlEnter"})
    if (TMStatusButton* P = StatBar->FindButton(N)) P->SetText("Zatw. pole");
  DodajPrzycisk(StatBar, "OK", "Zapis nowych ustawień", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));
}

TFmHLVParametryWWykazieTowarow::~TFmHLVParametryWWykazieTowarow() = default;

THLVComboBox* TFmHLVParametryWWykazieTowarow::PobierzListe(int k) {
  switch (k) {
    case 0: return CbParam1;
    case 1: return CbParam2;
    case 2: return CbParam3;
    case 3: return CbParam4;
    case 4: return CbParam5;
    default: return nullptr;
  }
}

void TFmHLVParametryWWykazieTowarow::WypelnijListy() {
  THLVBuforTowarow* Bufor = Wykazy->BuforTowarow.Utworzony();
  Identyfikatory->Clear();
  // Index 0 means no parameter, both in Identyfikatory and in every list. A column whose parameter
  // is not found below keeps this choice, because Wybrane starts at zero.
  Identyfikatory->Add(-1);
  int Wybrane[5] = {0, 0, 0, 0, 0};
  for (int K = 0; K < 5; ++K) {
    PobierzListe(K)->Items()->Clear();
    PobierzListe(K)->Items()->Add("<nie wybrano>");
  }
  {
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, Wykazy);
    L->SetPoleSortowania("Nazwa");
    L->SetSortowanieRosnace(true);
    L->Odswiez();
    TKMQuery* Q = L->Query;
    for (Q->First(); !Q->Eof(); Q->Next()) {
      // Rows without an id, or with a negative id, are left out, so -1 stays reserved for the
      // empty choice.
      if (L->CzyBiezaceIdPuste() || L->GetBiezaceId() < 0) continue;
      const int Id = L->GetBiezaceId();
      // Every list gets the same item for this id, so Pozycja serves as the item index in all five
      // lists. For example, with parameters A (id 5) and B (id 3), Identyfikatory holds -1, 5, 3,
      // and a column showing id 3 selects item 2.
      const int Pozycja = Identyfikatory->Add(Id);
      for (int K = 0; K < 5; ++K) {
        PobierzListe(K)->Items()->Add(Trim(L->GetNazwa()));
        if (Bufor->WartosciKtoregoParametru(K) == Id) Wybrane[K] = Pozycja;
      }
    }
  }
  for (int K = 0; K < 5; ++K) PobierzListe(K)->SetItemIndex(Wybrane[K]);
}

bool TFmHLVParametryWWykazieTowarow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                      bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    THLVBuforTowarow* Bufor = Wykazy->BuforTowarow.Utworzony();
    bool Zmiana = false;
    for (int K = 0; K < 5; ++K) {
      int I = PobierzListe(K)->ItemIndex();
      // A list with nothing selected, or an index past the ids, counts as the empty choice (-1).
      if (I < 0 || I >= Identyfikatory->GetCount()) I = 0;
      const int Id = Identyfikatory->GetValues(I);
      if (Id != Bufor->WartosciKtoregoParametru(K)) {
        Bufor->ZmienWartosciKtoregoParametru(K, Id);
        Zmiana = true;
      }
    }
    // mrCancel on an unchanged choice makes WybierzParametryWWykazieTowarow return false even
    // though OK was pressed.
    SetModalResult(Zmiana ? mrOk : mrCancel);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool WybierzParametryWWykazieTowarow(TDmHLVWDWykazy* wykazy) {
  const std::string Klucz = "Okna\\ParametryWLiscieTowarow";
  std::unique_ptr<TFmHLVParametryWWykazieTowarow> Okno(new TFmHLVParametryWWykazieTowarow(nullptr, wykazy));
  Okno->WczytajUstawienia(Klucz, nullptr);
  Okno->WypelnijListy();
  Okno->DaneDoKontrolek();
  const bool Wynik = Okno->ShowModal() == mrOk;
  // Layout is saved after OK and cancel alike.
  Okno->ZapiszUstawienia(Klucz, nullptr);
  return Wynik;
}
