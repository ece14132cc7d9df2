/*
 * Contractor list window built on the generic list window, with a filter panel above the grid. The
 * panel holds "only regular contacts", an active/deleted combo, six kind check boxes, and a
 * shop-parameter filter that is shown only while shops are the sole kind. Each filter control, or
 * its status-bar shortcut, goes through KontrolkaDoDanych into the flags of the
 * TDmHLVListaKontrahentow list, then Odswiez reloads it. Odswiez first tells the list which
 * optional parameter columns are active. Filter states persist under HKEY_CURRENT_USER in a subkey
 * chosen by KluczWykazu. The title, the rights checks and the printing parameters depend on the
 * contractor kind and on whether the list shows one product's suppliers.
 */
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"

#include <tuple>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Uhlvussk.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvtwf9.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {

// Base registry path; KluczWykazu supplies the subkey that is appended to it.
const std::string KluczWykazow = "SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\";

// Rights numbers passed to Prawo; the change right is required for deleting and restoring, and
// either of the two allows adding any kind.
constexpr int PrawoZmianKontrahentow = 14;
constexpr int PrawoDodawaniaKontrahentow = 15;

// Kind flags as the registry names them, in the list's order.
const char* const NazwyFlag[] = {"FiltrDostawcy", "FiltrStaliKlienci", "FiltrInniOdbiorcy",
                                 "FiltrProducenci", "FiltrSklepy",      "FiltrPozostali"};

// i must be 0..5; the flag at index i pairs with NazwyFlag[i], so both arrays have to keep the
// same order.
bool* Flagi(TDmHLVListaKontrahentow* L, int i) {
  bool* F[] = {&L->PokazDostawcow, &L->PokazStalychKlientow, &L->PokazOdbiorcow,
               &L->PokazProducentow, &L->PokazSklepy, &L->PokazPozostalych};
  return F[i];
}

// Any existing value of that name is removed before writing, so the value read back is an integer;
// WczytajUstawieniaFiltru requires rdInteger for TylkoStaleKontakty.
void ZapiszLiczbe(TRegistry& R, const std::string& Nazwa, int Wartosc) {
  if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
  R.WriteInteger(Nazwa, Wartosc);
}

}  // namespace

TFmHLVWykazKontrahentow::TFmHLVWykazKontrahentow(TComponent* owner, char tryb, TDmHLVListaKontrahentow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb), FKolumnyParametrow(std::make_unique<TQelSetOfIntegers>(100)) {
  SetName("FmHLVWykazKontrahentow");
  SetBounds(0, 0, 844, 476);
  Constraints()->SetMinWidth(750);
  Constraints()->SetMinHeight(300);
  // These button names are the ones PrzyciskKlikniety matches; plain F10 opens the parameter
  // filter, while Shift+F10 toggles CbKarty.
  for (auto [Nazwa, Skrot] : {std::tuple{"TylkoStali", ShortCut(VK_F5, TShiftState())},
                              {"FiltrAktywni", ShortCut(VK_F6, TShiftState())},
                              {"FiltrDostawcy", ShortCut(VK_F7, TShiftState() << ssShift)},
                              {"FiltrProducenci", ShortCut(VK_F8, TShiftState() << ssShift)},
                              {"FiltrOdbiorcy", ShortCut(VK_F9, TShiftState() << ssShift)},
                              {"FiltrKarty", ShortCut(VK_F10, TShiftState() << ssShift)},
                              {"FiltrSklepy", ShortCut(VK_F11, TShiftState() << ssShift)},
                              {"FiltrPozostali", ShortCut(VK_F12, TShiftState() << ssShift)}})
    DodajPrzycisk(StatBar, Nazwa, Nazwa, Skrot, false);
  DodajPrzycisk(StatBar, "FiltrParametry", "Filtr \"Parametry\"", ShortCut(VK_F10, TShiftState()), false);

  PanFiltry->SetHeight(73);
  PanFiltry->SetVisible(true);
  auto Etykieta = [this](const char* Nazwa, const char* Tekst, int X, int Y) {
    auto* L = new TLabel(this);
    L->SetName(Nazwa);
    L->SetParent(PanFiltry);
    L->SetCaption(Tekst);
    L->SetLeft(X);
    L->SetTop(Y);
    return L;
  };
  // Every check box reports through ZmianaKontrolki on click and on exit and stays out of the tab
  // order.
  auto Pole = [this](const char* Nazwa, const char* Tekst, int X, int Y) {
    auto* C = new TCheckBox(this);
    C->SetName(Nazwa);
    C->SetParent(PanFiltry);
    C->SetText(Tekst);
    C->SetBounds(X, Y, 130, 17);
    WidenToCaption(C);
    C->SetTabStop(false);
    C->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    return C;
  };
  CbTylkoStali = Pole("CbTylkoStali", "Tylko stałe kontakty", 8, 8);
  LblTylkoStali = Etykieta("LblTylkoStali", "F5", 150, 9);
  LblFiltrAktywni1 = Etykieta("LblFiltrAktywni1", "F6", 8, 32);
  LblFiltrAktywni2 = Etykieta("LblFiltrAktywni2", "Aktywni / usunięci:", 30, 32);
  CbFiltrAktywni = new TComboBox(this);
  CbFiltrAktywni->SetName("CbFiltrAktywni");
  CbFiltrAktywni->SetParent(PanFiltry);
  CbFiltrAktywni->SetStyle(csDropDownList);
  CbFiltrAktywni->SetBounds(8, 48, 170, 21);
  CbFiltrAktywni->SetTabStop(false);
  for (const char* T : {"aktywni", "usunięci", "wszyscy"}) CbFiltrAktywni->Items()->Add(T);
  CbFiltrAktywni->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  CbFiltrAktywni->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  Bv1 = new TBevel(this);
  Bv1->SetName("Bv1");
  Bv1->SetParent(PanFiltry);
  Bv1->SetBounds(190, 4, 2, 65);
  CbDostawcy = Pole("CbDostawcy", "Dostawcy", 200, 8);
  LblDostawcy = Etykieta("LblDostawcy", "Shift+F7", 330, 9);
  CbProducenci = Pole("CbProducenci", "Producenci", 200, 30);
  LblProducenci = Etykieta("LblProducenci", "Shift+F8", 330, 31);
  CbOdbiorcy = Pole("CbOdbiorcy", "Odbiorcy", 400, 8);
  LblOdbiorcy = Etykieta("LblOdbiorcy", "Shift+F9", 530, 9);
  CbKarty = Pole("CbKarty", "Stali klienci", 400, 30);
  LblKarty = Etykieta("LblKarty", "Shift+F10", 530, 31);
  CbSklepy = Pole("CbSklepy", "Sklepy", 600, 8);
  LblSklepy = Etykieta("LblSklepy", "Shift+F11", 730, 9);
  CbPozostali = Pole("CbPozostali", "Pozostali", 600, 30);
  LblPozostali = Etykieta("LblPozostali", "Shift+F12", 730, 31);
  LblFiltrParametry1 = Etykieta("LblFiltrParametry1", "F10", 200, 54);
  LblFiltrParametry2 = Etykieta("LblFiltrParametry2", "Parametry:", 230, 54);
  EdFiltrParametry = new TEdit(this);
  EdFiltrParametry->SetName("EdFiltrParametry");
  EdFiltrParametry->SetParent(PanFiltry);
  EdFiltrParametry->SetReadOnly(true);
  EdFiltrParametry->SetTabStop(false);
  EdFiltrParametry->SetBounds(300, 50, 400, 21);
  SbFiltrParametry = new TSpeedButton(this);
  SbFiltrParametry->SetName("SbFiltrParametry");
  SbFiltrParametry->SetParent(PanFiltry);
  SbFiltrParametry->SetBounds(702, 50, 22, 21);
  SbFiltrParametry->SetCaption("...");
  SbFiltrParametry->SetHint("Wybór parametrów sklepów");
  SbFiltrParametry->SetShowHint(true);
  SbFiltrParametry->OnClick = [this](TObject* S) { SbFiltrParametryClick(S); };
  // The parameter-filter controls start hidden; only OdswiezFiltrParametrow shows them, and only
  // while shops are the only kind shown.
  for (TControl* C : {static_cast<TControl*>(LblFiltrParametry1), static_cast<TControl*>(LblFiltrParametry2),
                      static_cast<TControl*>(EdFiltrParametry), static_cast<TControl*>(SbFiltrParametry)})
    C->SetVisible(false);

  for (auto [Nazwa, Tytul, Rozmiar, Wyrownanie] :
       {std::tuple{"KontrId", "Id", 50, maRightBottom}, {"Nazwa", "Nazwa", 250, maLeftTop},
        {"Skrot", "Skrót", 100, maLeftTop}, {"NIP", "NIP", 130, maLeftTop},
        {"Staly", "Charakter", 100, maCenter}, {"Dostawca", "Dostawca", 100, maCenter},
        {"Odbiorca", "Odbiorca", 100, maCenter}, {"NrSklepu", "Nr sklepu", 85, maRightBottom},
        {"NazwaKraju", "Kraj sklepu", 150, maLeftTop}, {"KodKarty", "Karta klienta", 120, maLeftTop},
        {"Adres", "Adres", 200, maLeftTop}, {"NrAnalityki", "Nr analityki", 100, maLeftTop},
        {"KodKontr", "Kod kontrahenta", 150, maLeftTop}, {"Rezerwa2", "Blok. dost.", 100, maCenter},
        {"EMail", "EMail", 130, maLeftTop}, {"Telefon", "Telefon", 100, maLeftTop},
        {"Wiek", "Wiek", 50, maLeftTop}}) {
    TMSection* K = Header->Sections()->Add();
    K->SetName(Nazwa);
    K->SetTitle(Tytul);
    K->SetSize(Rozmiar);
    K->SetAlignment(Wyrownanie);
    K->SetTitleAlignment(maCenter);
    const std::string N = Nazwa;
    // Only Nazwa, Skrot and NIP start active.
    K->SetActive(N == "Nazwa" || N == "Skrot" || N == "NIP");
  }
  // Each optional shop parameter gets a hidden column named KPWTekst plus its Id, e.g. Id 7
  // becomes "KPWTekst7"; an Id whose column already exists is skipped, so it is recorded only
  // once.
  for (const auto& [Id, Nazwa] : HLVUsluga<THLVUslugiSklepowKontrahentow>().Niewymagane(GetWykazy())) {
    const std::string Kolumna = "KPWTekst" + IntToStr(Id);
    if (Header->FindSection(Kolumna)) continue;
    TMSection* K = Header->Sections()->Add();
    K->SetName(Kolumna);
    K->SetTitle(Nazwa);
    K->SetSize(100);
    K->SetAlignment(maLeftTop);
    K->SetTitleAlignment(maCenter);
    K->SetActive(false);
    FKolumnyParametrow->Add(Id);
  }
}

TFmHLVWykazKontrahentow::~TFmHLVWykazKontrahentow() = default;

TDmHLVListaKontrahentow* TFmHLVWykazKontrahentow::ListaKontrahentow() const {
  return static_cast<TDmHLVListaKontrahentow*>(Lista);
}

// Maps a kind check box to its list flag and returns nullptr for any other control, which lets
// callers use it as the test for "is a kind box"; note that CbKarty drives PokazStalychKlientow.
bool* TFmHLVWykazKontrahentow::FlagaRodzaju(TWinControl* Kontrolka) {
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  if (Kontrolka == CbDostawcy) return &L->PokazDostawcow;
  if (Kontrolka == CbKarty) return &L->PokazStalychKlientow;
  if (Kontrolka == CbOdbiorcy) return &L->PokazOdbiorcow;
  if (Kontrolka == CbProducenci) return &L->PokazProducentow;
  if (Kontrolka == CbSklepy) return &L->PokazSklepy;
  if (Kontrolka == CbPozostali) return &L->PokazPozostalych;
  return nullptr;
}

// ---- controls and data ----

void TFmHLVWykazKontrahentow::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // Each filter reloads the list only when its value really changed; an unchanged value just sends
  // focus back to the grid.
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  if (Kontrolka == CbTylkoStali) {
    if (CbTylkoStali->Checked() != L->TylkoStaleKontakty) {
      L->TylkoStaleKontakty = CbTylkoStali->Checked();
      Odswiez(true);
      // This filter is written to the registry at once, independent of ZapamietujUstawienia, and a
      // key that cannot be created raises ERegistryException after the list has already been
      // refreshed.
      std::string Klucz;
      KluczWykazu(Klucz);
      TRegistry R;
      R.SetRootKey(HKEY_CURRENT_USER);
      if (!R.OpenKey(KluczWykazow + Klucz, true)) throw ERegistryException("Nie można utworzyć klucza " + Klucz);
      ZapiszLiczbe(R, "TylkoStaleKontakty", L->TylkoStaleKontakty ? 1 : 0);
    } else {
      AktywujKontrolke(GrDane);
    }
  } else if (Kontrolka == CbFiltrAktywni) {
    // When the list forbids changing this filter, the combo's choice is ignored.
    if (L->MoznaZmienicFiltrAktywnych) {
      const int I = CbFiltrAktywni->ItemIndex();
      // Item 0 gives 0 and item 1 gives 1; any other index, including -1, gives 2 ("wszyscy").
      const short F = I == 0 ? 0 : I == 1 ? 1 : 2;
      if (F != L->FiltrAktywnych) {
        L->FiltrAktywnych = F;
        Odswiez(true);
      } else {
        AktywujKontrolke(GrDane);
      }
    }
  } else if (bool* Flaga = FlagaRodzaju(Kontrolka)) {
    const bool Stan = static_cast<TCheckBox*>(Kontrolka)->Checked();
    if (Stan != *Flaga) {
      *Flaga = Stan;
      // The parameter filter must be shown or cleared before the reload, because it fills or
      // empties L->FiltrParametrow, which the list uses.
      OdswiezFiltrParametrow();
      Odswiez(true);
    } else {
      AktywujKontrolke(GrDane);
    }
  }
  TFmHLVWykazZwykly::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVWykazKontrahentow::DaneDoKontrolki(TWinControl* Kontrolka) {
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  if (Kontrolka == CbTylkoStali) {
    CbTylkoStali->SetEnabled(true);
    LblTylkoStali->SetEnabled(true);
    CbTylkoStali->SetChecked(L->TylkoStaleKontakty);
    CbTylkoStali->SetTabStop(false);
  } else if (Kontrolka == CbFiltrAktywni) {
    for (TControl* C : {static_cast<TControl*>(CbFiltrAktywni), static_cast<TControl*>(LblFiltrAktywni1),
                        static_cast<TControl*>(LblFiltrAktywni2)})
      C->SetEnabled(L->MoznaZmienicFiltrAktywnych);
    // Any filter value other than 0 or 1 selects "wszyscy", mirroring KontrolkaDoDanych.
    CbFiltrAktywni->SetItemIndex(L->FiltrAktywnych == 0 ? 0 : L->FiltrAktywnych == 1 ? 1 : 2);
    CbFiltrAktywni->SetTabStop(false);
  } else if (bool* Flaga = FlagaRodzaju(Kontrolka)) {
    auto* C = static_cast<TCheckBox*>(Kontrolka);
    C->SetEnabled(true);
    C->SetChecked(*Flaga);
    C->SetTabStop(false);
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(Kontrolka);
}

bool TFmHLVWykazKontrahentow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  struct {
    const char* Przycisk;
    TCheckBox* Pole;
  } const Przelaczniki[] = {{"TylkoStali", CbTylkoStali},  {"FiltrProducenci", CbProducenci},
                            {"FiltrDostawcy", CbDostawcy}, {"FiltrKarty", CbKarty},
                            {"FiltrOdbiorcy", CbOdbiorcy}, {"FiltrSklepy", CbSklepy},
                            {"FiltrPozostali", CbPozostali}};
  // Shortcut toggles work only while the grid has focus; flipping the box and calling
  // KontrolkaDoDanych takes the same path as a click.
  for (const auto& P : Przelaczniki)
    if (Przycisk->HasName(P.Przycisk)) {
      if (AktywnaKontrolka() != GrDane) return false;
      P.Pole->SetChecked(!P.Pole->Checked());
      KontrolkaDoDanych(P.Pole);
      return true;
    }
  if (Przycisk->HasName("FiltrAktywni")) {
    if (AktywnaKontrolka() != GrDane || !ListaKontrahentow()->MoznaZmienicFiltrAktywnych) return false;
    // Only opens the list; the chosen value is applied through OnCloseUp.
    AktywujKontrolke(CbFiltrAktywni);
    CbFiltrAktywni->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrParametry")) {
    // The shortcut only fires when the filter object exists and its button is visible and enabled,
    // i.e. while shops are the only kind shown.
    if (!Dozwolony || !FFiltrParametrow || !SbFiltrParametry->Visible() || !SbFiltrParametry->Enabled()) return false;
    NacisnijPrzycisk(SbFiltrParametry);
    return true;
  }
  return TFmHLVWykazZwykly::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// ---- shop parameters ----

bool TFmHLVWykazKontrahentow::CzyTylkoSklepy() {
  // True only when the shops flag is the only one of the six kind flags set.
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  return L->PokazSklepy && !L->PokazDostawcow && !L->PokazStalychKlientow && !L->PokazOdbiorcow &&
         !L->PokazProducentow && !L->PokazPozostalych;
}

void TFmHLVWykazKontrahentow::OdswiezFiltrParametrow() {
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  const bool Byl = SbFiltrParametry->Visible();
  THLVFiltrKthParam* Filtr = nullptr;
  if (CzyTylkoSklepy()) {
    // The filter object is created on first need and then kept, so its selection survives when the
    // kinds change and change back.
    if (!FFiltrParametrow) FFiltrParametrow = HLVUsluga<THLVUslugiSklepowKontrahentow>().UtworzFiltr(GetWykazy());
    Filtr = FFiltrParametrow.get();
  }
  for (TControl* C : {static_cast<TControl*>(LblFiltrParametry1), static_cast<TControl*>(LblFiltrParametry2),
                      static_cast<TControl*>(EdFiltrParametry), static_cast<TControl*>(SbFiltrParametry)})
    C->SetVisible(Filtr != nullptr);
  if (Filtr) {
    // The visible filter writes its selection into the list's parameter filter, and OpisFiltru
    // reports through Aktywny whether it narrows anything, shown in red.
    Filtr->WypelnijFiltr(*L->FiltrParametrow);
    bool Aktywny = false;
    EdFiltrParametry->SetText(Filtr->OpisFiltru(Aktywny));
    EdFiltrParametry->Font()->SetColor(Aktywny ? clRed : clBlack);
  } else {
    EdFiltrParametry->SetText("");
    // When hidden, the list's parameter filter is emptied so an unseen selection cannot narrow the
    // list.
    L->FiltrParametrow->Clear();
  }
  // The panel is repainted only when the controls' visibility actually changed.
  if (Byl != SbFiltrParametry->Visible()) PanFiltry->Invalidate();
}

void TFmHLVWykazKontrahentow::SbFiltrParametryClick(TObject*) {
  if (!FFiltrParametrow) return;
  // The dropdown opens under the edit box and spans from its left edge to the button's right edge;
  // with the constructor layout that is 702 + 22 - 300 = 424 pixels.
  const TPoint P = EdFiltrParametry->ClientToScreen(TPoint(0, EdFiltrParametry->Height()));
  const int Szerokosc = SbFiltrParametry->Left() + SbFiltrParametry->Width() - EdFiltrParametry->Left();
  const TPoint B = SbFiltrParametry->ClientToScreen(TPoint(0, 0));
  const TRect Przycisk(B.X, B.Y, P.X + Szerokosc, P.Y);
  // Nothing is refreshed unless PokazRozwijane returns true.
  if (!FFiltrParametrow->PokazRozwijane(P.X, P.Y, Przycisk, Szerokosc)) return;
  OdswiezFiltrParametrow();
  Odswiez(true);
}

std::string TFmHLVWykazKontrahentow::KolumnaUstawianegoParametru() {
  TDmHLVKthParam* P = ListaKontrahentow()->UstawianyParametr;
  // Empty when no parameter is being set or its Id is negative, which callers treat as "no such
  // column".
  if (!P) return "";
  const int Id = HLVUsluga<THLVUslugiSklepowKontrahentow>().IdZapisanego(P);
  return Id < 0 ? "" : "KPWTekst" + IntToStr(Id);
}

void TFmHLVWykazKontrahentow::Odswiez(bool pelne) {
  // The list's set is rebuilt on every refresh from exactly those parameter columns that are
  // active at that moment.
  TQelSetOfIntegers* Kolumny = ListaKontrahentow()->KolumnyParametrow;
  Kolumny->Clear();
  for (int I = 0; I < FKolumnyParametrow->GetCount(); ++I) {
    const int Id = FKolumnyParametrow->GetValues(I);
    if (TMSection* K = Header->FindSection("KPWTekst" + IntToStr(Id)); K && K->Active()) Kolumny->Add(Id);
  }
  TFmHLVWykazZwykly::Odswiez(pelne);
}

bool TFmHLVWykazKontrahentow::CzyZapisywacKolumne(const std::string& nazwa) {
  const std::string Kolumna = KolumnaUstawianegoParametru();
  // The column of the parameter being set is always shown, so its state is not the user's.
  if (!Kolumna.empty() && SameText(Trim(nazwa), Kolumna)) return false;
  return TFmHLVWykazZwykly::CzyZapisywacKolumne(nazwa);
}

// ---- stored settings ----

void TFmHLVWykazKontrahentow::WczytajUstawieniaOkna(const std::string& klucz) {
  // After the stored layout is loaded, the column of the parameter being set is forced active,
  // whatever was stored; CzyZapisywacKolumne keeps that forced state from being saved.
  TFmHLVWykazZwykly::WczytajUstawieniaOkna(klucz);
  const std::string Kolumna = KolumnaUstawianegoParametru();
  if (TMSection* K = Kolumna.empty() ? nullptr : Header->FindSection(Kolumna)) K->SetActive(true);
}

void TFmHLVWykazKontrahentow::WczytajUstawieniaFiltru(const std::string& klucz) {
  TFmHLVWykazZwykly::WczytajUstawieniaFiltru(klucz);
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  std::string Klucz;
  KluczWykazu(Klucz);
  if (L->ZapamietujUstawienia) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    const bool Jest = R.OpenKeyReadOnly(KluczWykazow + Klucz);
    int V = 0;
    // Stays false unless the key opens and the value exists, is an integer, reads correctly and is
    // nonzero.
    L->TylkoStaleKontakty = Jest && R.ValueExists("TylkoStaleKontakty") &&
                            R.GetDataType("TylkoStaleKontakty") == rdInteger &&
                            R.TryReadInteger("TylkoStaleKontakty", V) && V != 0;
    // Kind flags are read only when configuration parameter 53 is nonzero; a flag whose value is
    // missing keeps its current state.
    if (Jest && GetWykazy()->ParametrKonfiguracji(53, true)->GetAsInteger() != 0)
      for (int i = 0; i < 6; ++i)
        if (R.ValueExists(NazwyFlag[i]) && R.TryReadInteger(NazwyFlag[i], V)) *Flagi(L, i) = V != 0;
  }
  // The first call creates the filter object if the flags now show only shops, so
  // WczytajZaznaczenie has something to load into; the second call displays the loaded selection.
  OdswiezFiltrParametrow();
  if (L->ZapamietujUstawienia && FFiltrParametrow) {
    FFiltrParametrow->WczytajZaznaczenie("Wykazy\\" + Klucz);
    OdswiezFiltrParametrow();
  }
}

void TFmHLVWykazKontrahentow::ZapiszUstawieniaFiltru(const std::string& klucz) {
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  // With ZapamietujUstawienia off nothing is saved, not even the base class's filter settings.
  if (!L->ZapamietujUstawienia) return;
  TFmHLVWykazZwykly::ZapiszUstawieniaFiltru(klucz);
  std::string Klucz;
  KluczWykazu(Klucz);
  // The same configuration check as in WczytajUstawieniaFiltru, so flags are written only when
  // they would be read back.
  if (GetWykazy()->ParametrKonfiguracji(53, true)->GetAsInteger() != 0) {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    if (!R.OpenKey(KluczWykazow + Klucz, true)) throw ERegistryException("Nie można utworzyć klucza " + Klucz);
    for (int i = 0; i < 6; ++i) ZapiszLiczbe(R, NazwyFlag[i], *Flagi(L, i) ? 1 : 0);
  }
  if (FFiltrParametrow) FFiltrParametrow->ZapiszZaznaczenie("Wykazy\\" + Klucz);
}

bool TFmHLVWykazKontrahentow::EdytujKontekst() {
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  std::string Klucz, Tekst = L->FiltrNazwy;
  KluczWykazu(Klucz);
  // On cancel the list's name filter stays unchanged and false is returned.
  if (!EdytujFiltrNazwyTowaru(Tekst, Klucz, 0)) return false;
  L->FiltrNazwy = Tekst;
  return true;
}

void TFmHLVWykazKontrahentow::KluczWykazu(std::string& klucz) {
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  // Example: kind 2 while a parameter is being set gives "Odbiorcy_UstawianieParametru", so that
  // mode keeps settings apart from the plain list.
  switch (L->RodzajKontrahentow) {
    case 1: klucz = "Dostawcy"; break;
    case 2: klucz = "Odbiorcy"; break;
    case 3: klucz = "Stali klienci"; break;
    case 4: klucz = "Producenci"; break;
    case 5: klucz = "Sklepy"; break;
    default: klucz = "Kontrahenci"; break;
  }
  if (L->UstawianyParametr) klucz += "_UstawianieParametru";
}

// ---- rows and caption ----

bool TFmHLVWykazKontrahentow::CzyAktywnyWiersz() {
  // Reads the current query row, so the result follows the grid's cursor.
  return Lista->Query->FieldByName("Aktywny")->GetAsInteger() != 0;
}

void TFmHLVWykazKontrahentow::IkonyWiersza(int& obrazek, int& maska) {
  obrazek = 11;
  // Active rows get mask -1, inactive rows get 0, both with image 11.
  maska = CzyAktywnyWiersz() ? -1 : 0;
}

void TFmHLVWykazKontrahentow::UstawTytul(bool pelny) {
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  if (!pelny) {
    SetCaption("Kontrahenci");
    return;
  }
  std::string Glowa;
  // A list of one product's suppliers is titled by the product's name, or by its id when loading
  // the product throws.
  if (L->TowarDostawcy >= 0) {
    Glowa = L->BezDostawcowTowaru ? "Kontrahenci bez dostawców towaru " : "Dostawcy towaru ";
    try {
      auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(GetWykazy());
      T->Wczytaj(L->TowarDostawcy);
      Glowa += T->GetNazwa();
    } catch (const std::exception& E) {
      Glowa += "id = " + IntToStr(L->TowarDostawcy);
      SetCaption(Glowa);
      Application->ShowException(E);
    }
  } else {
    static const char* const Tytuly[6][3] = {
        {"Kontrahenci", "Wybierz kontrahenta", "Wybierz kontrahentów"},
        {"Dostawcy", "Wybierz dostawcę", "Wybierz dostawców"},
        {"Odbiorcy", "Wybierz odbiorcę", "Wybierz odbiorców"},
        {"Stali klienci", "Wybierz stałego klienta", "Wybierz stałych klientów"},
        {"Producenci", "Wybierz producenta", "Wybierz producentów"},
        {"Sklepy", "Wybierz sklep", "Wybierz sklepy"}};
    // An out-of-range kind uses row 0; Tryb 0 takes column 0, Tryb 1 or 2 column 1, and any other
    // value column 2, e.g. kind 5 with Tryb 3 gives "Wybierz sklepy".
    const int R = L->RodzajKontrahentow >= 0 && L->RodzajKontrahentow <= 5 ? L->RodzajKontrahentow : 0;
    Glowa = Tytuly[R][Tryb == 0 ? 0 : Tryb <= 2 ? 1 : 2];
  }
  if (!L->FiltrNazwy.empty()) Glowa += " \"" + L->FiltrNazwy + "\"";
  // The found count is always appended, e.g. "Dostawcy "abc" / znaleziono: 12".
  SetCaption(Glowa + " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow()));
}

// ---- rights ----

bool TFmHLVWykazKontrahentow::Prawo(int nr) { return GetWykazy()->BazaDanych->GetUprawnienia().test(nr); }

// Adding, deleting and restoring are all disabled while the list shows one product's suppliers.
bool TFmHLVWykazKontrahentow::CzyMoznaDodawac() { return ListaKontrahentow()->TowarDostawcy < 0; }

bool TFmHLVWykazKontrahentow::CzyMoznaDodacTeraz() {
  if (!TFmHLVWykazZwykly::CzyMoznaDodacTeraz()) return false;
  // Prawo tests bit nr of the database's rights; without the two general rights, each kind 1..5
  // has its own right, e.g. kind 4 checks 81, and kind 0 or any other value is refused.
  if (Prawo(PrawoZmianKontrahentow) || Prawo(PrawoDodawaniaKontrahentow)) return true;
  static const int PrawoRodzaju[] = {-1, 82, 83, 84, 81, 85};
  const int R = ListaKontrahentow()->RodzajKontrahentow;
  return R >= 1 && R <= 5 && Prawo(PrawoRodzaju[R]);
}

bool TFmHLVWykazKontrahentow::CzyMoznaUsuwac() { return ListaKontrahentow()->TowarDostawcy < 0; }

bool TFmHLVWykazKontrahentow::CzyMoznaUsunacTeraz() {
  // Only active rows can be deleted, and only with the change right.
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyAktywnyWiersz() && Prawo(PrawoZmianKontrahentow);
}

bool TFmHLVWykazKontrahentow::Usun() {
  // The confirmation defaults to No, so a stray Enter does not delete.
  if (Application->MessageBox("Czy na pewno chcesz usunąć tego kontrahenta ?", "Kontrahenci",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  return TFmHLVWykazZwykly::Usun();
}

bool TFmHLVWykazKontrahentow::CzyMoznaPrzywracac() { return ListaKontrahentow()->TowarDostawcy < 0; }

bool TFmHLVWykazKontrahentow::CzyMoznaPrzywrocicTeraz() {
  // The mirror of deletion: only inactive rows can be restored.
  return TFmHLVWykazZwykly::CzyMoznaPrzywrocicTeraz() && !CzyAktywnyWiersz() && Prawo(PrawoZmianKontrahentow);
}

bool TFmHLVWykazKontrahentow::Przywroc() {
  if (Application->MessageBox("Czy na pewno chcesz przywrócić tego kontrahenta ?", "Kontrahenci",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return false;
  return TFmHLVWykazZwykly::Przywroc();
}

// ---- printing ----

bool TFmHLVWykazKontrahentow::ParametryWydruku(std::string& tytul, std::string& podtytul, std::string& klucz) {
  // The base fills the three values first; the title is then overwritten, and the subtitle is
  // empty for a product's suppliers, for kind 0 and for any kind outside 0..5.
  TFmHLVWykazZwykly::ParametryWydruku(tytul, podtytul, klucz);
  TDmHLVListaKontrahentow* L = ListaKontrahentow();
  tytul = "Lista kontrahentów";
  static const char* const Podtytuly[] = {"", "Dostawcy", "Odbiorcy", "Stali klienci", "Producenci", "Sklepy"};
  const int R = L->RodzajKontrahentow;
  podtytul = L->TowarDostawcy >= 0 || R < 0 || R > 5 ? "" : Podtytuly[R];
  return true;
}

bool TFmHLVWykazKontrahentow::KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj,
                                               char& wyrownanie, char tryb) {
  TFmHLVWykazZwykly::KolumnaDoWydruku(kolumna, naglowek, rodzaj, wyrownanie, tryb);
  // These two numeric columns get print kind 1 whatever the base chose.
  if (kolumna->HasName("KontrId") || kolumna->HasName("NrSklepu")) rodzaj = 1;
  return true;
}
