/*
 * Edits a product filter group: its name and description, the categories it covers and one
 * condition per parameter. TrybFiltru chooses between two uses of the form. As a working filter,
 * the form hides the name, offers the choice of products without any category and F5/F6 saving and
 * loading of stored settings, and closes with mrYes. Otherwise it edits the group as a stored
 * element, with the name visible. Parametry lists the parameters the group allows; Edytory,
 * embedded in PanWartosci, shows one editor per listed parameter. Edytory takes each condition's
 * text from TekstWarunku and opens EdytujWarunek, which runs the EdytujWartosciFiltru dialog.
 * Whenever the controls are refilled or the group is about to be saved, the conditions are cut
 * down to the parameters that are listed.
 */
#include "backoffice/dictionaries/parameters/Fhlvfmgr.h"

#include "backoffice/dictionaries/articles/Fhlvzafi.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvedfi.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/dictionaries/parameters/Fhlvwykt.h"
#include "backoffice/dictionaries/parameters/Uhlvwgrp.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

TLabel* Etykieta(TWinControl* rodzic, const char* nazwa, const char* tekst, int x, int y) {
  auto* L = new TLabel(rodzic);
  L->SetName(nazwa);
  L->SetParent(rodzic);
  L->SetLeft(x);
  L->SetTop(y);
  L->SetCaption(tekst);
  return L;
}

// Every edit made here reports leaving it through ZmianaKontrolki, which moves its text into the
// group.
TEdit* Pole(TFmHLVWDBase* f, const char* nazwa, int x, int y, int w) {
  auto* E = new TEdit(f);
  E->SetName(nazwa);
  E->SetParent(f);
  E->SetBounds(x, y, w, 24);
  E->SetTabStop(true);
  E->OnExit = [f](TObject* S) { f->ZmianaKontrolki(S); };
  return E;
}

TSpeedButton* Przycisk(TWinControl* rodzic, const char* nazwa, int x, int y, int w, int h, const char* podpowiedz) {
  auto* B = new TSpeedButton(rodzic);
  B->SetName(nazwa);
  B->SetParent(rodzic);
  B->SetBounds(x, y, w, h);
  B->SetHint(podpowiedz);
  B->SetShowHint(true);
  return B;
}

// Three dots, the sign of a chooser.
void Wielokropek(TSpeedButton* b) {
  // The glyph is 13 by 4 pixels on a fuchsia background. A speed button's glyph treats the colour
  // of its bottom-left pixel as transparent, and that pixel stays fuchsia because the dots cover
  // only rows 1 and 2.
  TBitmap G(13, 4);
  G.Canvas()->Brush()->SetColor(clFuchsia);
  G.Canvas()->FillRect(TRect(0, 0, 13, 4));
  G.Canvas()->Brush()->SetColor(clBlack);
  // This draws three 3 by 2 black dots starting at x = 0, 5 and 10.
  for (int K = 0; K < 3; ++K) G.Canvas()->FillRect(TRect(K * 5, 1, K * 5 + 3, 3));
  b->SetGlyph(&G);
}

}  // namespace

// The controls for both uses are always created; the block at the end shows only those the mode
// needs. The buttons are added to the status bar before Parametry exists, which is why
// UstawPrzyciski checks Parametry.
TFmHLVFormularzGrupy::TFmHLVFormularzGrupy(TComponent* owner, bool trybFiltru, TDmHLVGrupa* grupa)
    : TFmHLVFormularzElementu(owner, grupa), TrybFiltru(trybFiltru) {
  SetName("FmHLVFormularzGrupy");
  SetClientWidth(624);
  SetClientHeight(437);
  KeyPreview = true;
  LblNazwa = Etykieta(this, "LblNazwa", "Nazwa:", 48, 20);
  EdNazwa = Pole(this, "EdNazwa", 96, 16, 209);
  LblNazwa->FocusControl = EdNazwa;
  RbNieKat = new TRadioButton(this);
  RbNieKat->SetName("RbNieKat");
  RbNieKat->SetParent(this);
  RbNieKat->SetBounds(48, 12, 293, 17);
  RbNieKat->SetCaption("Pokaż towary nie należące do żadnej kategorii");
  RbKat = new TRadioButton(this);
  RbKat->SetName("RbKat");
  RbKat->SetParent(this);
  RbKat->SetBounds(48, 32, 261, 17);
  RbKat->SetCaption("Pokaż towary należące do tych kategorii:");
  RbKat->SetChecked(true);
  for (TRadioButton* R : {RbNieKat, RbKat}) {
    R->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    R->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
  }
  LblKategorie = Etykieta(this, "LblKategorie", "Kategorie:", 24, 60);
  EdKategorie = Pole(this, "EdKategorie", 96, 56, 497);
  EdKategorie->SetReadOnly(true);
  SbKategorie = Przycisk(this, "SbKategorie", 594, 56, 23, 23, "Wybierz kategorie");
  Wielokropek(SbKategorie);
  SbKategorie->OnClick = [this](TObject* S) { SbKategorieClick(S); };
  LblParametry = Etykieta(this, "LblParametry", "Parametry:", 24, 100);
  LblParWspolne1 = Etykieta(this, "LblParWspolne1", "(wspólne", 24, 116);
  LblParWspolne2 = Etykieta(this, "LblParWspolne2", "wybranych", 28, 132);
  LblParWspolne3 = Etykieta(this, "LblParWspolne3", "kategorii)", 40, 148);
  LblParWszystkie = Etykieta(this, "LblParWszystkie", "(wszystkie)", 24, 176);
  PanWartosci = new TPanel(this);
  PanWartosci->SetName("PanWartosci");
  PanWartosci->SetParent(this);
  PanWartosci->SetBounds(96, 96, 521, 281);
  PanWartosci->SetBevelInner(bvLowered);
  PanWartosci->SetBevelOuter(bvLowered);
  PanWartosci->SetCaption("");
  LblOpis = Etykieta(this, "LblOpis", "Opis:", 24, 388);
  EdOpis = Pole(this, "EdOpis", 96, 384, 521);
  LblZapis = Etykieta(this, "LblZapis", "Zapisz:", 376, 18);
  SbZapis = Przycisk(this, "SbZapis", 424, 0, 57, 53, "Zapisz ustawienia filtra do bazy");
  SbZapis->SetCaption("F5");
  SbZapis->Flat = true;
  SbZapis->OnClick = [this](TObject* S) { SbZapisClick(S); };
  LblOdczyt = Etykieta(this, "LblOdczyt", "Odczytaj:", 500, 18);
  SbOdczyt = Przycisk(this, "SbOdczyt", 560, 0, 57, 53, "Odczytaj zapamiętane wcześniej ustawienia filtra");
  SbOdczyt->SetCaption("F6");
  SbOdczyt->Flat = true;
  SbOdczyt->OnClick = [this](TObject* S) { SbOdczytClick(S); };
  for (TControl* K : {static_cast<TControl*>(LblZapis), static_cast<TControl*>(SbZapis),
                      static_cast<TControl*>(LblOdczyt), static_cast<TControl*>(SbOdczyt)})
    K->SetAnchors(TAnchors(akTop | akRight));
  DodajPrzycisk(StatBar, "Zapis", "Zapis", ShortCut(VK_F5, TShiftState()), false);
  DodajPrzycisk(StatBar, "Odczyt", "Odczyt", ShortCut(VK_F6, TShiftState()), false);
  DodajPrzycisk(StatBar, "WyczyscParametry", "Wyczyść parametry", ShortCut(VK_F8, TShiftState()));

  // FiltrKategorii -1 together with MoznaZmieniacFiltr false fixes the parameter list's filter;
  // the list is then narrowed by OgraniczParametryDoGrupy.
  Parametry = TDmHLVWDBase::Utworz<TDmHLVListaParametrow>(false, grupa->Wykazy);
  Parametry->FiltrKategorii = -1;
  Parametry->MoznaZmieniacFiltr = false;
  Parametry->SetPoleSortowania("Nazwa");
  Parametry->SetSortowanieRosnace(true);
  Edytory.reset(new TFmHLVParametry(nullptr));
  Edytory->SetParent(PanWartosci);
  // Only a shown control takes its parent's alignment.
  Edytory->Show();
  Edytory->SetAlign(alClient);
  Kategorie = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, grupa->Wykazy);
  Kategorie->SetPoleSortowania("Nazwa");
  Kategorie->SetSortowanieRosnace(true);

  LblNazwa->SetVisible(!TrybFiltru);
  EdNazwa->SetVisible(!TrybFiltru);
  for (TControl* K : {static_cast<TControl*>(RbNieKat), static_cast<TControl*>(RbKat),
                      static_cast<TControl*>(LblZapis), static_cast<TControl*>(SbZapis),
                      static_cast<TControl*>(LblOdczyt), static_cast<TControl*>(SbOdczyt)})
    K->SetVisible(TrybFiltru);
}

TFmHLVFormularzGrupy::~TFmHLVFormularzGrupy() {
  // The parts are released in a fixed order: the category list, then the editors, then the
  // parameter list.
  Kategorie.reset();
  Edytory.reset();
  Parametry.reset();
}

TDmHLVGrupa* TFmHLVFormularzGrupy::GetGrupa() { return static_cast<TDmHLVGrupa*>(Element); }

// Products without a category count only in filter mode; outside it the flag is ignored.
bool TFmHLVFormularzGrupy::BezKategorii() { return TrybFiltru && GetGrupa()->TowaryBezKategorii; }

void TFmHLVFormularzGrupy::IndeksyIkon(int& ikona, int& nakladka) {
  ikona = 19;
  nakladka = -1;
}

void TFmHLVFormularzGrupy::UstawZElementu() {
  const bool Nowy = Element->CzyNowy();
  const std::string Id = Nowy ? std::string() : IntToStr(Element->GetId());
  // A new element is captioned "Filtr towarów" in filter mode and "Nowy filtr towarów" otherwise.
  // A saved one with id 12 is captioned "Filtr towarów [12]" in both modes.
  if (TrybFiltru)
    SetCaption(Nowy ? "Filtr towarów" : "Filtr towarów [" + Id + "]");
  else
    SetCaption(Nowy ? "Nowy filtr towarów" : "Filtr towarów [" + Id + "]");
}

bool TFmHLVFormularzGrupy::CzyPokazacZastosuj(bool& zmieniony) {
  // The Apply choice never appears in filter mode.
  return TrybFiltru ? false : TFmHLVFormularzElementu::CzyPokazacZastosuj(zmieniony);
}

void TFmHLVFormularzGrupy::PokazaneParametry(TQelSetOfIntegers* ids) { Parametry->PobierzWszystkieId(ids); }

void TFmHLVFormularzGrupy::DaneDoKontrolek() {
  // The editors are rebuilt before the controls are walked, so that the walk
  // never meets an editor the panel's refresh has just freed.
  OdswiezParametry();
  TFmHLVFormularzElementu::DaneDoKontrolek();
  TQelSetOfIntegers Ids(100);
  PokazaneParametry(&Ids);
  // Conditions for parameters no longer listed, for example after the categories changed, are
  // dropped.
  GetGrupa()->OgraniczWarunkiDoParametrow(&Ids);
}

void TFmHLVFormularzGrupy::PrzedZapisem() {
  TQelSetOfIntegers Ids(100);
  PokazaneParametry(&Ids);
  // The same cut is made just before saving, so no condition is kept for a parameter that is not
  // shown.
  GetGrupa()->OgraniczWarunkiDoParametrow(&Ids);
}

void TFmHLVFormularzGrupy::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == EdNazwa && !TrybFiltru) {
    GetGrupa()->SetNazwa(EdNazwa->GetText());
  } else if ((Kontrolka == RbNieKat || Kontrolka == RbKat) && TrybFiltru) {
    // The category choice changes which parameters apply, so the editors and the category text are
    // refreshed unless all controls are being transferred.
    GetGrupa()->TowaryBezKategorii = RbNieKat->Checked();
    if (!PrzenoszenieWszystkich) {
      DaneDoKontrolki(PanWartosci);
      DaneDoKontrolki(EdKategorie);
    }
  } else if (Kontrolka == EdOpis) {
    GetGrupa()->SetOpis(EdOpis->GetText());
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVFormularzGrupy::OdswiezParametry() {
  // The "(wszystkie)" label takes the place of the three "(wspólne ...)" labels; at most one of
  // the two is visible.
  LblParWszystkie->SetTop(LblParWspolne1->Top());
  TDmHLVGrupa* G = GetGrupa();
  const bool Bez = BezKategorii();
  // With no categories chosen, every parameter is listed. With products without a category, the
  // parameters label is greyed out.
  const bool Wszystkie = !Bez && G->GetIloscKategorii() == 0;
  LblParametry->SetEnabled(!Bez);
  LblParWszystkie->SetVisible(Wszystkie);
  for (TLabel* L : {LblParWspolne1, LblParWspolne2, LblParWspolne3}) L->SetVisible(!Bez && !Wszystkie);
  TQelSetOfIntegers Pokazane(100);
  OgraniczParametryDoGrupy(Parametry.get(), G, TrybFiltru, &Pokazane);
  const int N = Parametry->GetLiczbaElementow();
  // The editors are kept only if they match the list in count and in ids, position by position.
  // For example, editors [4,9] against list [4,7] differ at position 1 and are rebuilt.
  bool Zgodne = Edytory->GetIloscParametrow() == N;
  for (int I = 0; Zgodne && I < N; ++I) {
    Parametry->SetPozycja(I);
    Zgodne = Edytory->GetParametr(I)->ParId == Parametry->GetBiezaceId();
  }
  if (!Zgodne) {
    // The callbacks are detached while the editors are removed and added, and they are attached
    // afresh below.
    Edytory->OnPobierzTekst = nullptr;
    Edytory->OnEdytuj = nullptr;
    const int Aktywny = Edytory->GetIndeksAktywnego();
    Edytory->UsunParametry();
    for (int I = 0; I < N; ++I) {
      Parametry->SetPozycja(I);
      Edytory->DodajParametrFiltr(Parametry->GetBiezaceId(), Parametry->GetNazwa());
    }
    // The previously active index is restored after the rebuild, whichever parameter now sits at
    // that position.
    Edytory->UstawAktywny(Aktywny);
    Edytory->Rozmiesc(false);
  }
  Edytory->OnPobierzTekst = [this](TFmHLVParametry* P, int Id, std::string& T) { TekstWarunku(P, Id, T); };
  // Without the right to edit, no OnEdytuj is set, so the conditions can only be viewed.
  if (CzyMoznaEdytowac())
    Edytory->OnEdytuj = [this](TFmHLVParametry* P, int Id, bool& Z) { EdytujWarunek(P, Id, Z); };
  else
    Edytory->OnEdytuj = nullptr;
  Edytory->OdswiezParametry();
}

void TFmHLVFormularzGrupy::DaneDoKontrolki(TWinControl* Kontrolka) {
  const bool Moze = CzyMoznaEdytowac();
  if (Kontrolka == EdNazwa) {
    EdNazwa->SetText(GetGrupa()->GetNazwa());
    EdNazwa->SetEnabled(Moze);
  } else if (Kontrolka == EdOpis) {
    EdOpis->SetText(GetGrupa()->GetOpis());
    EdOpis->SetEnabled(Moze);
  } else if (Kontrolka == RbNieKat || Kontrolka == RbKat) {
    const bool Bez = GetGrupa()->TowaryBezKategorii;
    (Bez ? RbNieKat : RbKat)->SetChecked(true);
    RbNieKat->SetTabStop(Bez);
    RbKat->SetTabStop(!Bez);
    RbNieKat->SetEnabled(Moze);
    RbKat->SetEnabled(Moze);
  } else if (Kontrolka == EdKategorie) {
    EdKategorie->SetText(TekstKategoriiGrupy(GetGrupa(), Kategorie.get()));
    // Choosing products without a category greys out the categories and their chooser.
    LblKategorie->SetEnabled(!BezKategorii());
    EdKategorie->SetEnabled(Moze && LblKategorie->Enabled());
    SbKategorie->SetEnabled(EdKategorie->Enabled());
  } else if (Kontrolka == PanWartosci) {
    OdswiezParametry();
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

void TFmHLVFormularzGrupy::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TFmHLVFormularzElementu::UstawPrzyciski(Pasek);
  if (TMStatusButton* P = Pasek->FindButton("OK")) P->SetText(TrybFiltru ? "Zastosuj filtr" : "Zapis i wyjście");
  if (TMStatusButton* P = Pasek->FindButton("Anuluj"))
    P->SetText(TrybFiltru ? "Rezygnacja ze zmian" : "Wyjście bez zapisu");
  // Clearing is offered only when some listed parameter has a condition.
  if (TMStatusButton* P = Pasek->FindButton("WyczyscParametry"); P && Parametry) {
    TQelSetOfIntegers Ids(100);
    PokazaneParametry(&Ids);
    P->SetEnabled(GetGrupa()->CzySaWarunkiDlaParametrow(&Ids));
  }
}

template <class F>
void TFmHLVFormularzGrupy::IPonownieWypelnij(F f) {
  // ScopeExit refills the controls from the group after f, also when f throws, so the form never
  // shows stale values.
  auto Sprzatanie = ScopeExit([&] { DaneDoKontrolek(); });
  f();
}

bool TFmHLVFormularzGrupy::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK") && TrybFiltru) {
    if (!Dozwolony || !CzyMoznaEdytowac()) return false;
    {
      // If committing or restricting throws, ScopeFail refills the controls before the exception
      // leaves, and the dialog stays open. On success the result is mrYes.
      auto Sprzatanie = ScopeFail([&] { DaneDoKontrolek(); });
      ZatwierdzAktywnaKontrolke();
      KontrolkiDoDanych();
      PrzedZapisem();
    }
    SetModalResult(mrYes);
    return true;
  }
  if (Przycisk->HasName("Zapis")) {
    if (!Dozwolony || !TrybFiltru || !CzyMoznaEdytowac()) return false;
    // F5 and F6 act only in filter mode and go through the on-form buttons, so their checks run
    // too.
    NacisnijPrzycisk(SbZapis);
    return true;
  }
  if (Przycisk->HasName("Odczyt")) {
    if (!Dozwolony || !TrybFiltru) return false;
    NacisnijPrzycisk(SbOdczyt);
    return true;
  }
  if (Przycisk->HasName("WyczyscParametry")) {
    if (!Dozwolony) return false;
    TQelSetOfIntegers Ids(100);
    PokazaneParametry(&Ids);
    // Returns false, without asking, when there is nothing to clear.
    if (!GetGrupa()->CzySaWarunkiDlaParametrow(&Ids)) return false;
    if (PytanieTakNie("Czy na pewno wyczyścić warunki wyszukiwania po parametrach ?", "Czyszczenie filtra",
                      MB_ICONQUESTION)) {
      GetGrupa()->WyczyscWarunki();
      DaneDoKontrolek();
    }
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVFormularzGrupy::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == EdKategorie && CzyMoznaEdytowac()) {
    // Enter on the category field opens the chooser. Dalej is true only if the press returns true
    // and the key was not Ctrl+Enter.
    Dalej = NacisnijPrzycisk(SbKategorie) && !CtrlEnter;
    return;
  }
  TFmHLVFormularzElementu::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVFormularzGrupy::SbKategorieClick(TObject*) {
  // Tag is 0 while the click runs and becomes 1 only on reaching the end. It stays 0 when editing
  // is not allowed or the choice is cancelled.
  SbKategorie->Tag = 0;
  if (!CzyMoznaEdytowac()) return;
  // With products without a category, no choice is offered, but the parameters and the category
  // text are still refreshed.
  if (!BezKategorii()) {
    TQelSetOfIntegers Wybrane(100);
    GetGrupa()->PobierzKategorie(&Wybrane);
    if (!Kategorie->WybierzWiele(&Wybrane, true)) return;
    GetGrupa()->UstawKategorie(&Wybrane);
  }
  DaneDoKontrolki(PanWartosci);
  DaneDoKontrolki(EdKategorie);
  SbKategorie->Tag = 1;
}

void TFmHLVFormularzGrupy::SbOdczytClick(TObject*) {
  // A stored group is chosen and loaded into this one, and the controls are always refilled
  // afterwards.
  IPonownieWypelnij([this] { WybierzIWczytajGrupe(GetGrupa()); });
}

void TFmHLVFormularzGrupy::SbZapisClick(TObject*) {
  if (!TrybFiltru || !CzyMoznaEdytowac()) return;
  IPonownieWypelnij([this] {
    // The controls are committed and the conditions restricted before saving, so the stored filter
    // matches what the form shows.
    ZatwierdzAktywnaKontrolke();
    KontrolkiDoDanych();
    PrzedZapisem();
    ZapiszFiltrTowarow(GetGrupa());
  });
}

void TFmHLVFormularzGrupy::TekstWarunku(TFmHLVParametry*, int parId, std::string& tekst) {
  tekst = TekstWarunkuGrupy(GetGrupa(), Parametry.get(), parId);
}

void TFmHLVFormularzGrupy::EdytujWarunek(TFmHLVParametry*, int parId, bool& zmieniony) {
  zmieniony = false;
  // A parameter id not found in the list leaves zmieniony false and opens nothing.
  if (!Parametry->UstawSieNaElemencie(parId, -1)) return;
  auto* P = static_cast<TDmHLVParametr*>(Parametry->GetElement());
  TQelSetOfIntegers Wartosci(100);
  GetGrupa()->PobierzWartosciWarunku(&Wartosci, parId);
  // On cancel, the group keeps its values. On OK, the chosen codes replace the condition and the
  // editor is told it changed.
  if (!EdytujWartosciFiltru(&Wartosci, P)) return;
  zmieniony = true;
  GetGrupa()->UstawWartosciWarunku(&Wartosci, parId);
}
