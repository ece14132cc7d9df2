/*
 * Builds the category form's controls in code and keeps a panel of per-parameter default-value
 * editors (Edytory) in step with the category's parameter list. The button bar under that panel
 * adds, removes and reorders rows of the list. Each change rebuilds the editors through Aktywuj,
 * which reads and writes each row's WartDom through the editors' callbacks. The size parameter
 * combo and the code format edit take part only when CzyArtykuly is set at construction. Control
 * values go to the category in KontrolkaDoDanych and come back in DaneDoKontrolki, and the
 * confirmation step ends with UzgodnijWartosciParametrowTowarow.
 */
#include "backoffice/dictionaries/parameters/Fhlvfmkt.h"

#include <algorithm>

#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The configuration parameter number read in the constructor; an entry whose integer value is
// non-zero sets CzyArtykuly, and a missing entry counts as zero.
constexpr short ParArtykuly = 59;
const TColor KolorObjasnien = static_cast<TColor>(0x8F5F1F);  // RGB 31, 95, 143

// Creates a label with rodzic as both its owner and its parent, at (x, y) with the given caption.
TLabel* Etykieta(TWinControl* rodzic, const char* nazwa, const char* tekst, int x, int y) {
  auto* L = new TLabel(rodzic);
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetLeft(x);
  L->SetTop(y);
  L->SetCaption(tekst);
  return L;
}

// Explanation line at the fixed left margin 16, in small italic Arial and KolorObjasnien; naglowek
// adds underline for the heading lines.
TLabel* Objasnienie(TWinControl* rodzic, const char* nazwa, const char* tekst, int y, bool naglowek = false) {
  TLabel* L = Etykieta(rodzic, nazwa, tekst, 16, y);
  L->Font()->SetName("Arial");
  L->Font()->SetHeight(-11);
  L->Font()->SetStyle(naglowek ? fsItalic | fsUnderline : fsItalic);
  L->Font()->SetColor(KolorObjasnien);
  return L;
}

}  // namespace

// Lays out the form top to bottom: name, parameter panel with its button bar, then the size
// section and its explanation lines, which are hidden unless CzyArtykuly is set.
TFmHLVFormularzKategorii::TFmHLVFormularzKategorii(TComponent* owner, TDmHLVKategoria* kategoria)
    : TFmHLVFormularzElementu(owner, kategoria) {
  SetName("FmHLVFormularzKategorii");
  SetWidth(560);
  KeyPreview = true;
  LblNazwa = Etykieta(this, "LblNazwa", "Nazwa:", 48, 12);
  EdNazwa = new TEdit(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetParent(this);
  EdNazwa->SetBounds(112, 8, 300, 24);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa->FocusControl = EdNazwa;
  LblParametry = Etykieta(this, "LblParametry", "Parametry:", 16, 44);
  LblParDom1 = Etykieta(this, "LblParDom1", "(wartości", 16, 60);
  LblParDom2 = Etykieta(this, "LblParDom2", "domyślne)", 16, 76);
  PanWartosci = new TPanel(this);
  PanWartosci->SetName("PanWartosci");
  PanWartosci->SetParent(this);
  PanWartosci->SetBounds(112, 40, 430, 150);
  PanWartosci->SetBevelOuter(bvLowered);
  PanWartosci->SetCaption("");
  SBarLista = new TMStatusButtonBar(this);
  SBarLista->SetName("SBarLista");
  SBarLista->SetParent(PanWartosci);
  SBarLista->SetAlign(alBottom);
  SBarLista->OnButtonClick = [this](TMStatusButtonBar* S, TMStatusButton* B, bool& H) { SBarListaButtonClick(S, B, H); };
  const TShiftState Shift = TShiftState() << ssShift;
  DodajPrzycisk(SBarLista, "Dodaj", "Dodaj", ShortCut(VK_INSERT, TShiftState() << ssCtrl));
  DodajPrzycisk(SBarLista, "Usun", "Usuń", ShortCut(VK_DELETE, TShiftState() << ssCtrl));
  // Przesun has no shortcut of its own (0); its text only names the Shift+arrow keys that WGore
  // and WDol react to.
  DodajPrzycisk(SBarLista, "Przesun", "Zmiana kolejności", 0)->SetShortCutText("Shift+Strzałki");
  DodajPrzycisk(SBarLista, "WGore", "W górę", ShortCut(VK_UP, Shift), false);
  DodajPrzycisk(SBarLista, "WDol", "W dół", ShortCut(VK_DOWN, Shift), false);
  LblDlaArtykulu = Etykieta(this, "LblDlaArtykulu",
                            "Używane przy automatycznym zakładaniu kart towarów (rozmiarów) dla artykułu:", 16, 200);
  LblParRozmiar = Etykieta(this, "LblParRozmiar", "Rozmiarem jest ten parametr:", 16, 228);
  CbParRozmiar = new THLVComboBox(this);
  CbParRozmiar->SetName("CbParRozmiar");
  CbParRozmiar->SetParent(this);
  CbParRozmiar->SetBounds(320, 224, 222, 24);
  CbParRozmiar->SetTabStop(true);
  CbParRozmiar->OnDropDown = [this](TObject* S) { CbParRozmiarDropDown(S); };
  CbParRozmiar->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbParRozmiar->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblFormatKodu = Etykieta(this, "LblFormatKodu", "Format kodu przy zakładaniu rozmiarów artykułu:", 16, 260);
  EdFormatKodu = new TEdit(this);
  EdFormatKodu->SetName("EdFormatKodu");
  EdFormatKodu->SetParent(this);
  EdFormatKodu->SetBounds(320, 256, 222, 24);
  EdFormatKodu->SetMaxLength(20);
  EdFormatKodu->Font()->SetName("Courier New");
  EdFormatKodu->SetTabStop(true);
  EdFormatKodu->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblOpisTytul = Objasnienie(this, "LblOpisTytul", "Przykłady, czego można użyć w formacie kodu:", 292, true);
  // Exactly six lines, one for each slot of LblOpis[6].
  const char* Opisy[6] = {
      "AAAA, BBB itd. - liczbowa wartość pierwszego, drugiego itd. parametru",
      "!!!!! - licznik artykułów dla jednego producenta",
      "@@@@ - kod producenta towaru (tylko dla kodu producenta składającego się z cyfr)",
      "$$$$$ - id artykułu (sposób na użycie w kodzie unikalnej liczby, wspólnej dla artykułu)",
      "# - cyfra kontrolna EAN (dozwolona tylko jako ostatni znak formatu 13-to znakowego)",
      "220001 - stałe cyfry przepisywane w tym miejscu do kodu."};
  // Lines are 16 px apart, at 310, 326, 342, 358, 374 and 390, so the footnote at 410 starts below
  // the last one.
  for (int I = 0; I < 6; ++I)
    LblOpis[I] = Objasnienie(this, ("LblOpis" + IntToStr(I)).c_str(), Opisy[I], 310 + I * 16);
  LblOpisFinito1 = Objasnienie(
      this, "LblOpisFinito1", "Uwaga dot. użycia liter i znaków @, $: jeśli liczba dłuższa niż ciąg znaków w formacie",
      410, true);
  LblOpisFinito2 = Objasnienie(
      this, "LblOpisFinito2",
      "to brane są ostatnie jej cyfry. Jeśli jest krótsza, to jest uzupełniana od lewej zerami.", 426);
  DodajPrzycisk(StatBar, "Parametry", "Wykaz wszystkich parametrów", ShortCut(VK_F5, TShiftState()));

  // Picker for the Dodaj button, sorted by name, with its filter fixed to -1 so the user cannot
  // change what it lists.
  WszystkieParametry = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, kategoria->Wykazy);
  WszystkieParametry->FiltrKategorii = -1;
  WszystkieParametry->MoznaZmieniacFiltr = false;
  WszystkieParametry->SetPoleSortowania("Nazwa");
  WszystkieParametry->SetSortowanieRosnace(true);
  // On every change of the picker's rows, the parameters the category already has are dropped, so
  // Dodaj offers only unassigned ones.
  WszystkieParametry->OnZmiana = [this](TDmHLVListaElementow* L, bool P) { UsunPrzypisaneZWykazu(L, P); };
  // Created without an owner, so the unique_ptr alone frees it, in the destructor.
  Edytory.reset(new TFmHLVParametry(nullptr));
  Edytory->SetParent(PanWartosci);
  // Only a shown control takes its parent's alignment.
  Edytory->Show();
  Edytory->SetAlign(alClient);
  // Left empty here; WypelnijListeRozmiarow fills it on drop-down and in DaneDoKontrolki.
  CbParRozmiar->Items()->Clear();
  TMCfgParam* Artykuly = kategoria->Wykazy->ParametrKonfiguracji(ParArtykuly, false);
  CzyArtykuly = Artykuly && Artykuly->GetAsInteger() != 0;
  // The size and code-format controls follow CzyArtykuly, which is fixed for the life of the form.
  for (TControl* K : {static_cast<TControl*>(LblDlaArtykulu), static_cast<TControl*>(LblParRozmiar),
                      static_cast<TControl*>(CbParRozmiar), static_cast<TControl*>(LblFormatKodu),
                      static_cast<TControl*>(EdFormatKodu), static_cast<TControl*>(LblOpisFinito1),
                      static_cast<TControl*>(LblOpisFinito2)})
    K->SetVisible(CzyArtykuly);
  for (TLabel* L : LblOpis) L->SetVisible(CzyArtykuly);
  // 480 leaves room for the footnote ending near 442; 280 ends just below the parameter panel (40
  // + 150 = 190) once the size section is hidden.
  SetHeight(CzyArtykuly ? 480 : 280);
}

TFmHLVFormularzKategorii::~TFmHLVFormularzKategorii() {
  // Edytory is freed first, so any OdswiezStan that runs during teardown finds it null and returns
  // early.
  Edytory.reset();
  WszystkieParametry.reset();
}

// The cast holds because the constructor hands the base only a TDmHLVKategoria.
TDmHLVKategoria* TFmHLVFormularzKategorii::GetKategoria() { return static_cast<TDmHLVKategoria*>(Element); }

// Every setter in this form checks this again before writing.
bool TFmHLVFormularzKategorii::CzyMoznaEdytowac() { return CzyKonfiguracjaKategorii(Wykazy); }

void TFmHLVFormularzKategorii::IndeksyIkon(int& ikona, int& nakladka) {
  ikona = 18;
  nakladka = -1;
}

void TFmHLVFormularzKategorii::UstawZElementu() {
  // For a stored category with id 12, the caption reads "Kategoria [12]".
  SetCaption(Element->CzyNowy() ? "Nowa kategoria" : "Kategoria [" + IntToStr(Element->GetId()) + "]");
}

// A false GetTypPar marks a list parameter (true parameters get range editors). For rows [A list,
// B range, C list] the result is {A, C}; the list's cursor is left on its last row.
std::vector<int> TFmHLVFormularzKategorii::ParametryListowe() {
  TDmHLVListaParametrow* L = GetKategoria()->GetListaParametrow();
  std::vector<int> Ids;
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    if (!L->GetTypPar()) Ids.push_back(L->GetBiezaceId());
  }
  return Ids;
}

// Produces the same order as ParametryListowe, so combo index K stands for Ids[K]. Items are
// updated in place: only changed names are rewritten, and surplus items are deleted from the end.
// For example, three items and two list parameters give two overwrites where needed and one
// delete.
void TFmHLVFormularzKategorii::WypelnijListeRozmiarow() {
  TDmHLVListaParametrow* L = GetKategoria()->GetListaParametrow();
  TStrings* Pozycje = CbParRozmiar->Items();
  int K = 0;
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    if (L->GetTypPar()) continue;
    const std::string Nazwa = L->GetNazwa();
    if (K < Pozycje->Count()) {
      if (Pozycje->Strings(K) != Nazwa) Pozycje->SetStrings(K, Nazwa);
    } else {
      Pozycje->Add(Nazwa);
    }
    ++K;
  }
  while (Pozycje->Count() > K) Pozycje->Delete(Pozycje->Count() - 1);
}

// Refilled on every drop-down, so adds, removes and moves made since the last fill show up.
void TFmHLVFormularzKategorii::CbParRozmiarDropDown(TObject*) { WypelnijListeRozmiarow(); }

// The callbacks are cleared first so that removing and adding editors never reads or writes
// defaults; OdswiezEdytory attaches them again.
void TFmHLVFormularzKategorii::PrzebudujEdytory(int aktywny) {
  TDmHLVListaParametrow* L = GetKategoria()->GetListaParametrow();
  Edytory->OnPobierzWartosc = nullptr;
  Edytory->OnUstawWartosc = nullptr;
  Edytory->UsunParametry();
  // One parameter object is reused: each list parameter is loaded into it to copy its value texts
  // and codes into the new editor.
  auto P = TDmHLVWDBase::Utworz<TDmHLVParametr>(Wykazy);
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    const int Id = L->GetBiezaceId();
    if (L->GetTypPar()) {
      Edytory->DodajParametrZakres(Id, L->GetNazwa(), L->GetWartMin(), L->GetWartMax());
    } else {
      const std::string Nazwa = L->GetNazwa();
      P->Wczytaj(Id);
      TStringList Teksty;
      TQelListOfIntegers Kody(100);
      for (int K = 0; K < P->GetIloscWartosci(); ++K) {
        Teksty.Add(P->GetTekstWartosci(K));
        Kody.Add(P->GetWartosc(K));
      }
      Edytory->DodajParametrLista(Id, Nazwa, &Teksty, &Kody);
    }
  }
  Edytory->UstawAktywny(aktywny);
  Edytory->Rozmiesc(CzyArtykuly);
  // The combo and the code edit are refreshed because the set of list parameters behind the
  // combo's indexes may have changed.
  if (CzyArtykuly) {
    DaneDoKontrolki(CbParRozmiar);
    DaneDoKontrolki(EdFormatKodu);
  }
}

// Rebuilds only when the editors' ParIds differ from the list's ids in count or order. For
// example, after rows 0 and 1 are swapped, the check fails at I = 0 and the active index is kept.
// The write callback is attached only for an editable category, so a read-only one shows its
// defaults without taking changes.
void TFmHLVFormularzKategorii::OdswiezEdytory() {
  TDmHLVListaParametrow* L = GetKategoria()->GetListaParametrow();
  bool Zgodne = Edytory->GetIloscParametrow() == L->GetLiczbaElementow();
  for (int I = 0; Zgodne && I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    Zgodne = Edytory->GetParametr(I)->ParId == L->GetBiezaceId();
  }
  if (!Zgodne) PrzebudujEdytory(Edytory->GetIndeksAktywnego());
  Edytory->OnPobierzWartosc = [this](TFmHLVParametry* P, int Id, int& W) { PobierzWartoscDomyslna(P, Id, W); };
  if (CzyMoznaEdytowac())
    Edytory->OnUstawWartosc = [this](TFmHLVParametry* P, int Id, int W) { UstawWartoscDomyslna(P, Id, W); };
  else
    Edytory->OnUstawWartosc = nullptr;
  Edytory->OdswiezParametry();
}

void TFmHLVFormularzKategorii::Aktywuj(int n) {
  // Always rebuilds, even when the ids still match, so the editor order follows the list after
  // add, remove or exchange.
  PrzebudujEdytory(n);
  OdswiezEdytory();
  // The editors take the focus once their values have enabled them.
  Edytory->UstawAktywny(n);
}

void TFmHLVFormularzKategorii::DaneDoKontrolek() {
  // The editors are rebuilt before the controls are walked, so that the walk
  // never meets an editor the rebuild has just freed.
  OdswiezEdytory();
  TFmHLVFormularzElementu::DaneDoKontrolek();
}

// Reads the WartDom field of parId's row; when there is no such row, wartosc keeps the editor's
// value.
void TFmHLVFormularzKategorii::PobierzWartoscDomyslna(TFmHLVParametry*, int parId, int& wartosc) {
  TDmHLVListaParametrow* L = GetKategoria()->GetListaParametrow();
  if (L->UstawSieNaElemencie(parId, -1)) wartosc = L->Query->FieldByName("WartDom")->GetAsInteger();
}

// Checked again here, so a write coming through an attached callback cannot change a read-only
// category.
void TFmHLVFormularzKategorii::UstawWartoscDomyslna(TFmHLVParametry*, int parId, int wartosc) {
  TDmHLVListaParametrow* L = GetKategoria()->GetListaParametrow();
  if (CzyMoznaEdytowac() && L->UstawSieNaElemencie(parId, -1))
    L->Query->FieldByName("WartDom")->SetAsInteger(wartosc);
}

void TFmHLVFormularzKategorii::UsunPrzypisaneZWykazu(TDmHLVListaElementow* lista, bool) {
  TQelSetOfIntegers Przypisane(100);
  GetKategoria()->GetListaParametrow()->PobierzWszystkieId(&Przypisane);
  for (int I = lista->GetLiczbaElementow() - 1; I >= 0; --I) {
    lista->SetPozycja(I);
    if (Przypisane.Contains(lista->GetBiezaceId())) lista->UsunWiersz();
  }
}

void TFmHLVFormularzKategorii::OdswiezStan() {
  TFmHLVFormularzElementu::OdswiezStan();
  if (!Edytory) return;  // the form is being freed
  const bool Moze = CzyMoznaEdytowac();
  // A is the active editor's index (negative when none) and C the editor count. For C = 3 and A =
  // 0: Usun and Przesun on, WGore off, WDol on.
  const int A = Edytory->GetIndeksAktywnego(), C = Edytory->GetIloscParametrow();
  auto Ustaw = [this](const char* Nazwa, bool Wlaczony) {
    if (TMStatusButton* P = SBarLista->FindButton(Nazwa)) P->SetEnabled(Wlaczony);
  };
  Ustaw("Dodaj", Moze);
  Ustaw("Usun", Moze && A >= 0 && C > 0);
  Ustaw("Przesun", Moze && A >= 0 && C > 1);
  Ustaw("WGore", Moze && A >= 0 && C >= 2 && A > 0);
  Ustaw("WDol", Moze && A >= 0 && C >= 2 && A < C - 1);
}

// Writes only when editable, but the base handler always runs.
void TFmHLVFormularzKategorii::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (CzyMoznaEdytowac()) {
    TDmHLVKategoria* K = GetKategoria();
    if (Kontrolka == EdNazwa) {
      K->SetNazwa(EdNazwa->GetText());
    } else if (Kontrolka == CbParRozmiar && CzyArtykuly) {
      const std::vector<int> Ids = ParametryListowe();
      // An index outside the list-parameter ids, including -1 for no choice, stores -1 as the size
      // parameter.
      const int I = CbParRozmiar->ItemIndex();
      K->SetParRozmiar(I >= 0 && I < static_cast<int>(Ids.size()) ? Ids[I] : -1);
    } else if (Kontrolka == EdFormatKodu && CzyArtykuly) {
      K->UstawFormatKodu(EdFormatKodu->GetText(), PrzenoszenieWszystkich);
    }
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(Kontrolka);
}

// Each control is filled from the category; a control not handled here goes only to the base.
void TFmHLVFormularzKategorii::DaneDoKontrolki(TWinControl* Kontrolka) {
  TDmHLVKategoria* K = GetKategoria();
  if (Kontrolka == EdNazwa) {
    EdNazwa->SetText(K->GetNazwa());
    EdNazwa->SetEnabled(CzyMoznaEdytowac());
  } else if (Kontrolka == CbParRozmiar && CzyArtykuly) {
    WypelnijListeRozmiarow();
    const std::vector<int> Ids = ParametryListowe();
    // With list-parameter ids {4, 9} and size parameter 9, item 1 is selected; a negative or
    // unknown id clears the selection.
    auto I = std::find(Ids.begin(), Ids.end(), K->GetParRozmiar());
    CbParRozmiar->SetItemIndex(K->GetParRozmiar() >= 0 && I != Ids.end() ? static_cast<int>(I - Ids.begin()) : -1);
  } else if (Kontrolka == EdFormatKodu && CzyArtykuly) {
    EdFormatKodu->SetText(K->GetFormatKodu());
    EdFormatKodu->SetEnabled(CzyMoznaEdytowac());
  } else if (Kontrolka == PanWartosci) {
    OdswiezEdytory();
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

void TFmHLVFormularzKategorii::SBarListaButtonClick(TMStatusButtonBar*, TMStatusButton* Przycisk, bool& Handled) {
  // A button that cannot act lets its key go on to the editor.
  if (!CzyMoznaEdytowac()) return;
  // From here on the key is consumed, except for the two cases below that reset Handled.
  Handled = true;
  TDmHLVListaParametrow* L = GetKategoria()->GetListaParametrow();
  const int A = Edytory->GetIndeksAktywnego(), C = Edytory->GetIloscParametrow();
  if (Przycisk->HasName("Dodaj")) {
    int Pozycja = -1, Id = -1;
    // A cancelled choice or a negative id does nothing; a parameter already on the list (found by
    // UstawSieNaElemencie) is not added twice.
    if (!WszystkieParametry->WybierzJeden(&Pozycja, &Id) || Id < 0) return;
    if (L->UstawSieNaElemencie(Id, -1)) return;
    L->DodajWiersz(Id);
    // The new row is last, so its editor becomes the active one.
    Aktywuj(L->GetLiczbaElementow() - 1);
    OdswiezStan();
  } else if (Przycisk->HasName("Usun")) {
    if (C <= 0 || A < 0) {
      Handled = false;
      return;
    }
    L->SetPozycja(A);
    L->UsunWiersz();
    // The same index stays active, so the parameter that moved up into the removed row's place
    // takes the focus.
    Aktywuj(A);
    OdswiezStan();
  } else if (Przycisk->HasName("Przesun")) {
    Application->MessageBox(
        "Użyj klawiatury: SHIFT + strzałka w górę lub w dół\r\naby zmienić kolejność parametrów na kartach towarów",
        "Przesuń parametr", MB_OK | MB_ICONINFORMATION);
  } else if (Przycisk->HasName("WGore") || Przycisk->HasName("WDol")) {
    // For A = 2, WGore gives Cel 1; for A = 0, WGore gives -1, and the key is left unhandled.
    const int Cel = Przycisk->HasName("WGore") ? A - 1 : A + 1;
    if (C < 2 || A < 0 || Cel < 0 || Cel >= C) {
      Handled = false;
      return;
    }
    L->SetPozycja(A);
    // Exchanges the active row with row Cel, and Aktywuj keeps the moved parameter active.
    L->Query->Exchange(Cel);
    Aktywuj(Cel);
    OdswiezStan();
  }
}

bool TFmHLVFormularzKategorii::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  // Opens a separate list of all parameters, whose filter the user may change; when not allowed,
  // it returns false without showing anything.
  if (Przycisk->HasName("Parametry")) {
    if (!Dozwolony) return false;
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, Wykazy);
    L->FiltrKategorii = -1;
    L->MoznaZmieniacFiltr = true;
    L->SetPoleSortowania("Nazwa");
    L->SetSortowanieRosnace(true);
    L->PokazWykaz();
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVFormularzKategorii::PoZatwierdzeniu(bool nowy) {
  TFmHLVFormularzElementu::PoZatwierdzeniu(nowy);
  // Runs after the base confirmation, so it sees the category as just confirmed.
  UzgodnijWartosciParametrowTowarow(Wykazy);
}
