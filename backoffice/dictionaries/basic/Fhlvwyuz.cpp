/*
 * Builds the user list window and its filter panel in code. The panel has two combo boxes (kind of
 * user, active or removed), a box for work on Torsk7 tills, and, in a head office only, a
 * read-only shop field with a chooser button. Events on those controls go through ZmianaKontrolki
 * to KontrolkaDoDanych, which writes the list's filter fields and refreshes. DaneDoKontrolki does
 * the reverse. Hidden status-bar buttons exist only to carry the F5, F6, F12 and Shift+F7
 * shortcuts, which PrzyciskKlikniety routes to the controls.
 */
#include "backoffice/dictionaries/basic/Fhlvwyuz.h"

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvliuz.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Bit tested in the permission set before adding, removing or restoring users.
const int PrawoAdministracji = 0;

// Creates an owner-drawn combo box on the filter panel and adds its items in order, so each item's
// index is its position in pozycje. Both leaving the box and closing its dropdown apply the choice
// through ZmianaKontrolki.
THLVComboBox* ListaFiltru(TFmHLVWykazUzytkownikow* okno, const char* nazwa, int x, int szerokosc,
                    std::initializer_list<const char*> pozycje) {
  auto* C = new THLVComboBox(okno);
  C->SetParent(okno->PanFiltry);
  C->SetName(nazwa);
  C->SetStyle(csOwnerDrawFixed);
  C->SetBounds(x, 6, szerokosc, 21);
  for (const char* P : pozycje) C->Items()->Add(P);
  C->OnExit = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  C->OnCloseUp = [okno](TObject* S) { okno->ZmianaKontrolki(S); };
  return C;
}

// Shortcut-key label in bold, tied through EtykietaOkna to the control that fokus names.
TLabel* Klawisz(TFmHLVWykazUzytkownikow* okno, const char* nazwa, const char* tekst, int x, int y,
                TWinControl* fokus) {
  TLabel* L = EtykietaOkna(okno, okno->PanFiltry, nazwa, tekst, x, y, fokus);
  L->Font()->SetStyle(TFontStyles() << fsBold);
  return L;
}

}  // namespace

// Reads Nazwa of the Kontrahent row whose KontrId is id, which goes into the query as decimal
// text. It returns an empty string when there is no such row or when a std::exception is thrown.
std::string NazwaSklepu(TDmHLVWDWykazy* wykazy, int id) {
  try {
    TZapytanieSlownika Z(wykazy->BazaDanych, true);
    if (Z.CzyJestWiersz("SELECT Nazwa FROM Kontrahent WHERE KontrId=" + IntToStr(id)))
      return Z.Pole("Nazwa")->GetAsString();
  } catch (const std::exception&) {
    // The name is a convenience of the filter panel; the filter works without it.
  }
  return "";
}

TFmHLVWykazUzytkownikow::TFmHLVWykazUzytkownikow(TComponent* owner, char tryb, TDmHLVListaUzytkownikow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazUzytkownikow");
  SetBounds(0, 0, 806, 384);
  // 57 pixels hold two rows of filters: the combo row at y 6 and 9, and the box and shop row at y
  // 32 and 35.
  PanFiltry->SetHeight(57);
  // Indices 0 to 4 come from this list, and a head office adds index 5 below. KontrolkaDoDanych
  // keeps 0 to 3 and 5 and maps anything else to 4. For example, no selection (-1) becomes 4,
  // "wszyscy użytkownicy".
  CbFiltrKtorzy = ListaFiltru(this, "CbFiltrKtorzy", 90, 220,
                        {"użytkownicy programów Halvora 7", "kasjerzy na kasach", "kasjerzy druk-fiska",
                         "wszyscy kasjerzy", "wszyscy użytkownicy"});
  LblFiltrKtorzy1 = Klawisz(this, "LblFiltrKtorzy1", "F5", 8, 9, CbFiltrKtorzy);
  LblFiltrKtorzy2 = EtykietaOkna(this, PanFiltry, "LblFiltrKtorzy2", "Którzy:", 30, 9, CbFiltrKtorzy);
  CbFiltrAktywni = ListaFiltru(this, "CbFiltrAktywni", 480, 110, {"aktywni", "usunięci", "wszyscy"});
  LblFiltrAktywni1 = Klawisz(this, "LblFiltrAktywni1", "F6", 330, 9, CbFiltrAktywni);
  LblFiltrAktywni2 = EtykietaOkna(this, PanFiltry, "LblFiltrAktywni2", "Aktywni / usunięci:", 352, 9, CbFiltrAktywni);
  // Both a click and leaving the box apply its state, the same way the combo boxes do.
  CbTylkoPracujacyNaTorsk7 = new TCheckBox(this);
  CbTylkoPracujacyNaTorsk7->SetParent(PanFiltry);
  CbTylkoPracujacyNaTorsk7->SetName("CbTylkoPracujacyNaTorsk7");
  CbTylkoPracujacyNaTorsk7->SetCaption("Tylko pracujący na Torsk7 / MM");
  CbTylkoPracujacyNaTorsk7->SetBounds(40, 32, 260, 21);
  CbTylkoPracujacyNaTorsk7->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
  CbTylkoPracujacyNaTorsk7->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblTylkoPracujacyNaTorsk7 = Klawisz(this, "LblTylkoPracujacyNaTorsk7", "F12", 8, 35, CbTylkoPracujacyNaTorsk7);
  EdSklep = new TEdit(this);
  EdSklep->SetParent(PanFiltry);
  EdSklep->SetName("EdSklep");
  EdSklep->SetBounds(480, 32, 220, 21);
  // Read-only with no tab stop, so the shop changes only through SbFiltrGrupa or Shift+F7.
  EdSklep->SetReadOnly(true);
  EdSklep->SetTabStop(false);
  LblSklep1 = Klawisz(this, "LblSklep1", "Shift+F7", 330, 35, EdSklep);
  LblSklep2 = EtykietaOkna(this, PanFiltry, "LblSklep2", "Sklep:", 400, 35, EdSklep);
  SbFiltrGrupa = new TSpeedButton(this);
  SbFiltrGrupa->SetParent(PanFiltry);
  SbFiltrGrupa->SetName("SbFiltrGrupa");
  SbFiltrGrupa->SetBounds(702, 32, 22, 21);
  SbFiltrGrupa->SetCaption("...");
  SbFiltrGrupa->SetHint("Wybierz sklep");
  SbFiltrGrupa->OnClick = [this](TObject* S) { SbFiltrGrupaClick(S); };
  KolumnaWykazu(Header, "UzId", "Id", 50, maRightBottom, false);
  KolumnaWykazu(Header, "Identyfikator", "Identyfikator", 150, maLeftTop, true);
  KolumnaWykazu(Header, "Nazwisko", "Nazwisko", 250, maLeftTop, true);
  KolumnaWykazu(Header, "NrKasjera", "Nr kasjera", 80, maRightBottom, false);
  // These buttons stay hidden. They exist so their shortcuts reach PrzyciskKlikniety, which tells
  // them apart by name.
  DodajPrzycisk(StatBar, "FiltrKtorzy", "Którzy", ShortCut(VK_F5, TShiftState()))->SetVisible(false);
  DodajPrzycisk(StatBar, "FiltrAktywni", "Aktywni", ShortCut(VK_F6, TShiftState()))->SetVisible(false);
  DodajPrzycisk(StatBar, "TylkoPracujacyNaTorsk7", "TylkoPracujacyNaTorsk7", ShortCut(VK_F12, TShiftState()))
      ->SetVisible(false);
  DodajPrzycisk(StatBar, "Sklepy", "Sklepy", ShortCut(VK_F7, TShiftState() << ssShift))->SetVisible(false);
  int IleSklepow = 0;
  // Decides whether the shop filter and the extra "who" item are offered.
  FCentrala = GetWykazy()->CzyCentralaSieci(IleSklepow, false);
  if (FCentrala) {
    // Becomes index 5, the one index above 4 that both filter mappings accept.
    CbFiltrKtorzy->Items()->Add("nie przypisani do sklepu");
    // The shop filter starts from the list's own IdSklepu, and DaneDoKontrolki shows that shop's
    // name.
    IdSklepu = lista->IdSklepu;
    DaneDoKontrolki(EdSklep);
  } else {
    // Outside a head office the shop controls are hidden. SbFiltrGrupaClick and Shift+F7 also do
    // nothing without FCentrala.
    for (TControl* C : std::initializer_list<TControl*>{LblSklep1, LblSklep2, EdSklep, SbFiltrGrupa})
      C->SetVisible(false);
  }
}

TDmHLVListaUzytkownikow* TFmHLVWykazUzytkownikow::Uzytkownicy() {
  return static_cast<TDmHLVListaUzytkownikow*>(Lista);
}

bool TFmHLVWykazUzytkownikow::CzyBiezacyAktywny() {
  // Reads the Aktywny field of the list's current row. Any nonzero value counts as active.
  return Lista->Query->FieldByName("Aktywny")->GetAsInteger() != 0;
}

// Changes need both conditions: the head office does not manage the users, and bit
// PrawoAdministracji is set.
bool TFmHLVWykazUzytkownikow::CzyMoznaZmieniac() {
  return !CzyCentralaZarzadzaUzytkownikami(GetWykazy()) &&
         GetWykazy()->BazaDanych->GetUprawnienia().test(PrawoAdministracji);
}

// Dotyczy marks one of the three filter controls, and Zmiana marks a value that really differs. A
// real change refreshes the list, while an unchanged value only returns focus to the grid. A combo
// box whose MoznaZmieniac flag is false is ignored. The base class is always called afterwards.
void TFmHLVWykazUzytkownikow::KontrolkaDoDanych(TWinControl* kontrolka) {
  TDmHLVListaUzytkownikow* L = Uzytkownicy();
  bool Dotyczy = false, Zmiana = false;
  if (kontrolka == CbFiltrKtorzy && L->MoznaZmieniacFiltrKtorzy) {
    int I = CbFiltrKtorzy->ItemIndex();
    short F = (I >= 0 && I <= 3) || I == 5 ? short(I) : short(4);
    Dotyczy = true;
    // The assignment inside the condition records whether the value differed and stores it in one
    // step.
    if ((Zmiana = F != L->FiltrKtorzy)) L->FiltrKtorzy = F;
  }
  if (kontrolka == CbFiltrAktywni && L->MoznaZmieniacFiltrAktywni) {
    int I = CbFiltrAktywni->ItemIndex();
    // 0 is active and 1 is removed. Any other index, including -1, becomes 2, which means all.
    short F = I == 0 || I == 1 ? short(I) : short(2);
    Dotyczy = true;
    if ((Zmiana = F != L->FiltrAktywni)) L->FiltrAktywni = F;
  }
  if (kontrolka == CbTylkoPracujacyNaTorsk7) {
    bool F = CbTylkoPracujacyNaTorsk7->Checked();
    Dotyczy = true;
    if ((Zmiana = F != L->TylkoPracujacyNaTorsk7)) L->TylkoPracujacyNaTorsk7 = F;
  }
  if (Dotyczy) {
    if (Zmiana)
      Odswiez(true);
    else
      AktywujKontrolke(GrDane);
  }
  TFmHLVWykazZwykly::KontrolkaDoDanych(kontrolka);
}

// Applies the same clamps in reverse, so a stored filter outside the accepted values shows as the
// "all" item.
void TFmHLVWykazUzytkownikow::DaneDoKontrolki(TWinControl* kontrolka) {
  TDmHLVListaUzytkownikow* L = Uzytkownicy();
  if (kontrolka == CbFiltrKtorzy) {
    for (TControl* C : std::initializer_list<TControl*>{LblFiltrKtorzy1, LblFiltrKtorzy2, CbFiltrKtorzy})
      C->SetEnabled(L->MoznaZmieniacFiltrKtorzy);
    // No tab stop, so the filter is reached by its shortcut or by the mouse and Tab moves through
    // the grid.
    CbFiltrKtorzy->SetTabStop(false);
    short F = L->FiltrKtorzy;
    CbFiltrKtorzy->SetItemIndex((F >= 0 && F <= 3) || F == 5 ? F : 4);
  }
  if (kontrolka == CbFiltrAktywni) {
    for (TControl* C : std::initializer_list<TControl*>{LblFiltrAktywni1, LblFiltrAktywni2, CbFiltrAktywni})
      C->SetEnabled(L->MoznaZmieniacFiltrAktywni);
    CbFiltrAktywni->SetTabStop(false);
    short F = L->FiltrAktywni;
    CbFiltrAktywni->SetItemIndex(F == 0 || F == 1 ? F : 2);
  }
  if (kontrolka == CbTylkoPracujacyNaTorsk7) {
    // Unlike the combo boxes, the Torsk7 box is shown and enabled unconditionally.
    for (TControl* C : std::initializer_list<TControl*>{LblTylkoPracujacyNaTorsk7, CbTylkoPracujacyNaTorsk7}) {
      C->SetVisible(true);
      C->SetEnabled(true);
    }
    CbTylkoPracujacyNaTorsk7->SetTabStop(false);
    CbTylkoPracujacyNaTorsk7->SetChecked(L->TylkoPracujacyNaTorsk7);
  }
  // Id 0 shows "<nie wybrano>". A failed lookup leaves the field empty, because NazwaSklepu
  // returns an empty string.
  if (kontrolka == EdSklep) EdSklep->SetText(IdSklepu != 0 ? NazwaSklepu(GetWykazy(), IdSklepu) : "<nie wybrano>");
  TFmHLVWykazZwykly::DaneDoKontrolki(kontrolka);
}

// The enabled state of the F5 and F6 buttons follows the list's flags while they stay hidden. The
// F12 and Shift+F7 buttons are left to the base class.
void TFmHLVWykazUzytkownikow::UstawPrzyciski(TMStatusButtonBar* pasek) {
  if (TMStatusButton* P = pasek->FindButton("FiltrKtorzy")) {
    P->SetEnabled(Uzytkownicy()->MoznaZmieniacFiltrKtorzy);
    P->SetVisible(false);
  }
  if (TMStatusButton* P = pasek->FindButton("FiltrAktywni")) {
    P->SetEnabled(Uzytkownicy()->MoznaZmieniacFiltrAktywni);
    P->SetVisible(false);
  }
  TFmHLVWykazZwykly::UstawPrzyciski(pasek);
}

bool TFmHLVWykazUzytkownikow::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  // The filter shortcuts act only while the grid has focus. Otherwise they return false.
  const bool WSiatce = AktywnaKontrolka() == GrDane;
  auto Rozwin = [&](THLVComboBox* C, bool Mozna) {
    if (!WSiatce || !Mozna) return false;
    AktywujKontrolke(C);
    C->SetDroppedDown(true);
    return true;
  };
  if (przycisk->HasName("FiltrKtorzy")) return Rozwin(CbFiltrKtorzy, Uzytkownicy()->MoznaZmieniacFiltrKtorzy);
  if (przycisk->HasName("FiltrAktywni")) return Rozwin(CbFiltrAktywni, Uzytkownicy()->MoznaZmieniacFiltrAktywni);
  // F12 flips the box and applies the new state at once through KontrolkaDoDanych.
  if (przycisk->HasName("TylkoPracujacyNaTorsk7")) {
    if (!WSiatce) return false;
    // The box's click event takes the new state over as a user's click would.
    CbTylkoPracujacyNaTorsk7->SetChecked(!CbTylkoPracujacyNaTorsk7->Checked());
    KontrolkaDoDanych(CbTylkoPracujacyNaTorsk7);
    return true;
  }
  if (przycisk->HasName("Sklepy")) {
    // Shift+F7 needs a head office and dozwolony, the same rule the button itself follows.
    if (!FCentrala || !dozwolony) return false;
    SbFiltrGrupaClick(przycisk);
    return true;
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

void TFmHLVWykazUzytkownikow::IkonyWiersza(int& obrazek, int& maska) {
  // Image 2 marks the row of the logged-in user and image 1 every other row. Mask 0 marks an
  // inactive user, and -1 means no mask.
  obrazek = Lista->GetBiezaceId() == GetWykazy()->BazaDanych->GetUzId() ? 2 : 1;
  maska = CzyBiezacyAktywny() ? -1 : 0;
}

void TFmHLVWykazUzytkownikow::UstawTytul(bool poOdswiezeniu) {
  SetCaption(TytulWykazu(Tryb, poOdswiezeniu, Lista->GetLiczbaElementow(), "Użytkownicy programu",
                         "Wybierz użytkownika", "Wybierz użytkowników"));
}

bool TFmHLVWykazUzytkownikow::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyMoznaZmieniac();
}

bool TFmHLVWykazUzytkownikow::CzyMoznaUsunacTeraz() {
  // Removing needs an active row and restoring an inactive one, so for any row at most one of the
  // two is offered.
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyBiezacyAktywny() && CzyMoznaZmieniac();
}

bool TFmHLVWykazUzytkownikow::CzyMoznaPrzywrocicTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaPrzywrocicTeraz() && !CzyBiezacyAktywny() && CzyMoznaZmieniac();
}

bool TFmHLVWykazUzytkownikow::Usun() {
  if (!PotwierdzWOknie("Czy na pewno chcesz usunąć tego użytkownika ?", "Użytkownicy")) return false;
  return TFmHLVWykazZwykly::Usun();
}

bool TFmHLVWykazUzytkownikow::Przywroc() {
  if (!PotwierdzWOknie("Czy na pewno chcesz przywrócić tego użytkownika ?", "Użytkownicy")) return false;
  return TFmHLVWykazZwykly::Przywroc();
}

// Collects the shop ids and lets the user pick one, starting from the current one. A confirmed
// nonzero id sets the shop filter, while a confirmed 0 or a cancel clears it. For example, with
// shop 12 set and then a cancel, IdSklepu becomes 0, the field shows "<nie wybrano>", and the list
// refreshes anyway.
void TFmHLVWykazUzytkownikow::SbFiltrGrupaClick(TObject*) {
  if (!FCentrala) return;
  // The 100 is the set's constructor argument, passed as it stands.
  TQelSetOfIntegers Sklepy(100);
  PobierzIdSklepow(&Sklepy, GetWykazy());
  int Id = IdSklepu;
  if (WybierzSklep(GetWykazy(), &Sklepy, Id)) {
    IdSklepu = Id;
    if (Id != 0)
      Uzytkownicy()->UstawFiltrSklepu(Id);
    else
      Uzytkownicy()->UsunFiltrSklepu();
  } else {
    Uzytkownicy()->UsunFiltrSklepu();
    // A cancel leaves no shop filter at all. It does not keep the previous one.
    IdSklepu = 0;
  }
  DaneDoKontrolki(EdSklep);
  Odswiez(true);
}
