/*
 * A dialog takes the name under which the product filter Filtr is saved as a group. The "..."
 * button opens the saved groups sorted by name and copies the chosen name into the edit. OK asks
 * before overwriting a group of the same name and then calls ZapiszKopieFiltra. ZapiszFiltrTowarow
 * runs the dialog modally between reading and writing its window settings, and
 * WybierzIWczytajGrupe lets the user pick a saved group and loads it into the filter.
 */
#include "backoffice/dictionaries/articles/Fhlvzafi.h"

#include <memory>

#include "backoffice/dictionaries/articles/Uhlvzafi.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvligr.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The settings key that is read before the dialog is shown and written after it closes, whatever
// the result.
const char* const KluczOkna = "Okna\\ZapisFiltraTowarow";

// A group list ordered by name, ascending, which opens positioned on the id biezace.
std::unique_ptr<TDmHLVListaGrup> ListaWgNazwy(TDmHLVWDWykazy* wykazy, int biezace) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaGrup>(false, wykazy);
  L->SetPoleSortowania("Nazwa");
  L->SetSortowanieRosnace(true);
  L->IdDoUstawienia = biezace;
  return L;
}

}  // namespace

TFmHLVZapisFiltraTowarow::TFmHLVZapisFiltraTowarow(TComponent* owner, TDmHLVGrupa* filtr)
    : TFmHLVWDDlgBase(owner), Filtr(filtr) {
  SetName("FmHLVZapisFiltraTowarow");
  SetCaption("Zapis ustawień filtra");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(315);
  SetClientHeight(67);
  KeyPreview = true;
  EdNazwa = new TEdit(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetParent(this);
  EdNazwa->SetBounds(64, 8, 216, 24);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa = new TLabel(this);
  LblNazwa->SetName("LblNazwa");
  LblNazwa->SetParent(this);
  LblNazwa->SetBounds(8, 12, 50, 16);
  LblNazwa->SetCaption("Nazwa:");
  LblNazwa->FocusControl = EdNazwa;
  SbWybor = new TSpeedButton(this);
  SbWybor->SetName("SbWybor");
  SbWybor->SetParent(this);
  SbWybor->SetBounds(284, 8, 23, 23);
  SbWybor->SetCaption("...");
  SbWybor->SetHint("Wybierz jedną z nazw już użytych");
  SbWybor->SetShowHint(true);
  SbWybor->OnClick = [this](TObject* S) { SbWyborClick(S); };
  DodajPrzycisk(StatBar, "OK", "Zapis filtra", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  SetActiveControl(EdNazwa);
}

TDmHLVWDWykazy* TFmHLVZapisFiltraTowarow::GetWykazy() { return Filtr->Wykazy; }

void TFmHLVZapisFiltraTowarow::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // OK is enabled only for a name that is not blank after trimming, so a name of only spaces
  // leaves it disabled.
  if (TMStatusButton* P = Pasek->FindButton("OK")) P->SetEnabled(!Trim(EdNazwa->GetText()).empty());
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

void TFmHLVZapisFiltraTowarow::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // Each change of the name calls OdswiezStan before the base class takes the value.
  if (Kontrolka == EdNazwa) OdswiezStan();
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVZapisFiltraTowarow::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka != EdNazwa) return TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
  // Enter in the name field clicks the choice button instead. Focus moves on only when
  // NacisnijPrzycisk returns true and Ctrl was not held.
  Dalej = NacisnijPrzycisk(SbWybor) && !CtrlEnter;
}

void TFmHLVZapisFiltraTowarow::SbWyborClick(TObject*) {
  // Tag becomes 1 only when a name was taken from the list, so it tells whether the last click
  // picked one.
  SbWybor->Tag = 0;
  int Start = Filtr->GetId();
  const int Znaleziony = ZnajdzFiltrONazwie(GetWykazy(), EdNazwa->GetText());
  // The list opens on the group already named like the typed text. A negative result keeps the
  // filter's own id.
  if (Znaleziony >= 0) Start = Znaleziony;
  auto L = ListaWgNazwy(GetWykazy(), Start);
  int Pozycja = -1, Id = -1;
  // The name is copied only for a real choice, an id that is not negative, on which the list can
  // also position itself.
  if (L->WybierzJeden(&Pozycja, &Id) && Id >= 0 && L->UstawSieNaElemencie(Id, -1)) {
    EdNazwa->SetText(L->GetNazwa());
    SbWybor->Tag = 1;
    OdswiezStan();
  }
}

bool TFmHLVZapisFiltraTowarow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                 bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    const std::string Nazwa = Trim(EdNazwa->GetText());
    if (!Dozwolony || Nazwa.empty()) return false;
    KontrolkiDoDanych();
    const int Istniejacy = ZnajdzFiltrONazwie(GetWykazy(), Nazwa);
    // When a group of that name exists, any answer but Yes returns true without a modal result, so
    // the dialog stays open for another name.
    if (Istniejacy >= 0 &&
        Application->MessageBox("Jest już zapisany filtr o nazwie '" + Nazwa +
                                    "'.\r\nCzy zastąpić stary zapis w bazie nowymi ustawieniami filtra ?",
                                Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return true;
    // Istniejacy is the group to replace; it is negative when the name is new.
    ZapiszKopieFiltra(Filtr, Nazwa, Istniejacy);
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool ZapiszFiltrTowarow(TDmHLVGrupa* filtr) {
  std::unique_ptr<TFmHLVZapisFiltraTowarow> D(new TFmHLVZapisFiltraTowarow(nullptr, filtr));
  D->WczytajUstawienia(KluczOkna, nullptr);
  // The edit starts with the filter's current name.
  D->EdNazwa->SetText(filtr->GetNazwa());
  D->DaneDoKontrolek();
  const bool Ok = D->ShowModal() == mrOk;
  D->ZapiszUstawienia(KluczOkna, nullptr);
  return Ok;
}

bool WybierzIWczytajGrupe(TDmHLVGrupa* filtr) {
  auto L = ListaWgNazwy(filtr->Wykazy, filtr->GetId());
  int Pozycja = -1, Id = -1;
  // Without a choice, or with a negative id, the filter is left as it was.
  if (!L->WybierzJeden(&Pozycja, &Id) || Id < 0) return false;
  filtr->Wczytaj(Id);
  return true;
}
