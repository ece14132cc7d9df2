/*
 * Builds and runs the list window of schedule entries. The constructor puts two radio buttons and
 * a status combo on the filter panel and adds the grid columns. It also adds three hidden
 * status-bar buttons whose only job is to carry the F6, Ctrl+Z and Ctrl+S shortcuts. The filter
 * state lives in the list reached through Wpisy: DaneDoKontrolki copies CenySprzedazy and
 * FiltrStatusu into the controls, and KontrolkaDoDanych writes a changed choice back and calls
 * Odswiez(true). Adding, deleting and restoring all need the edit permission on top of the base
 * class's answer.
 */
#include "backoffice/documents/Fhlvwyhw.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvlihw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Position in the user's permission bitset tested by CzyPrawoEdycji; without it nothing can be
// added, deleted or restored here.
constexpr int PrawoEdycjiHarmonogramu = 65;
const char* const TytulPytan = "Harmonogram Zmian Cen";

// Creates a label through EtykietaOkna with the same arguments and makes it bold; used for the
// shortcut hints left of the control they name.
TLabel* Skrot(TComponent* okno, TWinControl* rodzic, const char* nazwa, const char* tekst, int x, int y,
              TWinControl* kontrolka) {
  TLabel* L = EtykietaOkna(okno, rodzic, nazwa, tekst, x, y, kontrolka);
  L->Font()->SetStyle(TFontStyles() << fsBold);
  return L;
}

}  // namespace

TFmHLVWykazHarmWpisow::TFmHLVWykazHarmWpisow(TComponent* owner, char tryb, TDmHLVListaHarmWpisow* lista)
    : TFmHLVWykazZwykly(owner, lista, tryb) {
  SetName("FmHLVWykazHarmWpisow");
  SetClientWidth(800);
  // Both radios send clicks to ZmianaKontrolki, the same handler the status combo uses on exit and
  // close-up.
  auto Radio = [this](const char* Nazwa, const char* Tekst, int X) {
    auto* R = new TRadioButton(this);
    R->SetParent(PanFiltry);
    R->SetName(Nazwa);
    R->SetCaption(Tekst);
    R->SetBounds(X, 10, 160, 21);
    R->OnClick = [this](TObject* S) { ZmianaKontrolki(S); };
    return R;
  };
  RbCenyZak = Radio("RbCenyZak", "Zmiany cen zakupu", 48);
  Skrot(this, PanFiltry, "LblCenyZak", "Ctrl+Z", 8, 13, RbCenyZak);
  RbCenySp = Radio("RbCenySp", "Zmiany cen sprzedaży", 256);
  Skrot(this, PanFiltry, "LblCenySp", "Ctrl+S", 216, 13, RbCenySp);
  CbFiltrStatus = new THLVComboBox(this);
  CbFiltrStatus->SetParent(PanFiltry);
  CbFiltrStatus->SetName("CbFiltrStatus");
  CbFiltrStatus->SetStyle(csOwnerDrawFixed);
  CbFiltrStatus->SetBounds(560, 10, 210, 21);
  // The item index equals the FiltrStatusu value for 0 to 4, and item 5 stands for every value
  // above 4, so a FiltrStatusu of 7 shows item 5.
  for (const char* P : {"planowane + trwające promocje", "planowane", "trwające promocje", "zakończone", "usunięte",
                        "wszystkie"})
    CbFiltrStatus->Items()->Add(P);
  CbFiltrStatus->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  CbFiltrStatus->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  Skrot(this, PanFiltry, "LblFiltrStatus1", "F6", 440, 13, CbFiltrStatus);
  EtykietaOkna(this, PanFiltry, "LblFiltrStatus2", "Status wpisów:", 462, 13, CbFiltrStatus);
  KolumnaWykazu(Header, "HarmId", "Id", 50, maRightBottom, false);
  TMSection* Typ = KolumnaWykazu(Header, "HarmTyp", "Typ", 80, maLeftTop, true);
  KolumnaWykazu(Header, "Nazwa", "Nazwa", 160, maLeftTop, true);
  TMSection* Status = KolumnaWykazu(Header, "Uwzgledniony", "Status", 80, maCenter, true);
  // The kinds, statuses and dates are shown whole.
  for (int I = 0; I < 4; ++I) Header->FitSection(Typ, NazwaTypuWpisuHarmonogramu(I));
  // The kind's cells begin after the row's picture.
  if (TDmHLVWDWykazy* W = GetWykazy(); W && W->ImLWykazy) Typ->SetSize(Typ->Size() + W->ImLWykazy->Width());
  for (int I = 0; I < 3; ++I) Header->FitSection(Status, NazwaStatusuWpisuHarmonogramu(I));
  // Kolumna[5] picks the title: the sixth character is 'O' in WaznyOd and 'D' in WaznyDo.
  for (const char* Kolumna : {"WaznyOd", "WaznyDo"})
    Header->FitSection(KolumnaWykazu(Header, Kolumna, Kolumna[5] == 'O' ? "Ważny od" : "Ważny do", 100, maLeftTop, true),
                       "00.00.0000 00:00");
  // These buttons stay hidden and exist so the shortcuts reach PrzyciskKlikniety; UstawPrzyciski
  // enables and hides them again before the base class runs.
  DodajPrzycisk(StatBar, "FiltrStatus", "FiltrStatus", ShortCut(VK_F6, TShiftState()))->SetVisible(false);
  DodajPrzycisk(StatBar, "CenyZak", "CenyZak", ShortCut('Z', TShiftState() << ssCtrl))->SetVisible(false);
  DodajPrzycisk(StatBar, "CenySp", "CenySp", ShortCut('S', TShiftState() << ssCtrl))->SetVisible(false);
}

TFmHLVWykazHarmWpisow::~TFmHLVWykazHarmWpisow() = default;

TDmHLVListaHarmWpisow* TFmHLVWykazHarmWpisow::Wpisy() { return static_cast<TDmHLVListaHarmWpisow*>(Lista); }

bool TFmHLVWykazHarmWpisow::CzyPrawoEdycji() {
  return GetWykazy()->BazaDanych->GetUprawnienia().test(PrawoEdycjiHarmonogramu);
}

bool TFmHLVWykazHarmWpisow::CzyAktywny() { return Lista->Query->FieldByName("Aktywny")->GetAsInteger() != 0; }

// True only when CzySklepWSieci reports the shop as part of a network and the current row's
// CentrHarmId is not null.
bool TFmHLVWykazHarmWpisow::CzyCentralnyWSklepie() {
  int Nr, Ile;
  return GetWykazy()->CzySklepWSieci(Nr, Ile, false) && !Lista->Query->FieldByName("CentrHarmId")->GetIsNull();
}

// Every row gets image 23; mask 0 is set only when CzyJestBiezacy holds and the row is inactive,
// otherwise -1.
void TFmHLVWykazHarmWpisow::IkonyWiersza(int& obrazek, int& maska) {
  obrazek = 23;
  maska = CzyJestBiezacy() && !CzyAktywny() ? 0 : -1;
}

// With pelny false the caption is the bare title. Otherwise a FiltrTowId of 0 or more adds the
// product; without one, Tryb 0 adds " - wpisy", other values up to 2 add " - wybierz wpisy", and
// higher ones add " wybierz wpis". The count ends it, e.g. "... - wpisy / znaleziono: 7".
void TFmHLVWykazHarmWpisow::UstawTytul(bool pelny) {
  std::string T = "Harmonogram Zmian Cen";
  if (pelny) {
    const int TowId = Wpisy()->FiltrTowId;
    if (TowId >= 0) {
      // The product is created and read only on the first call and then kept in Towar; the name is
      // shown only if it was read and its id still equals the filter.
      if (!Towar) {
        Towar = TDmHLVWDBase::Utworz<TDmHLVTowar>(GetWykazy());
        try {
          Towar->Wczytaj(TowId);
        } catch (const Exception&) {
          // The caption says the product could not be read; the list still shows its entries.
        }
      }
      const bool Jest = !Towar->CzyNowy() && Towar->GetId() == TowId;
      T += " dla [" + IntToStr(TowId) + "] " + (Jest ? Towar->GetNazwa() : std::string("<bład odczytu towaru>"));
    } else {
      T += Tryb == 0 ? " - wpisy" : Tryb <= 2 ? " - wybierz wpisy" : " wybierz wpis";
    }
    T += " / znaleziono: " + IntToStr(Lista->GetLiczbaElementow());
  }
  SetCaption(T);
}

bool TFmHLVWykazHarmWpisow::CzyMoznaDodacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaDodacTeraz() && CzyPrawoEdycji();
}

bool TFmHLVWykazHarmWpisow::CzyMoznaUsunacTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaUsunacTeraz() && CzyAktywny() && !CzyCentralnyWSklepie() && CzyPrawoEdycji();
}

bool TFmHLVWykazHarmWpisow::CzyMoznaPrzywrocicTeraz() {
  return TFmHLVWykazZwykly::CzyMoznaPrzywrocicTeraz() && !CzyAktywny() && !CzyCentralnyWSklepie() &&
         CzyPrawoEdycji();
}

bool TFmHLVWykazHarmWpisow::Usun() {
  if (!PotwierdzWOknie("Czy na pewno usunąć ten wpis z harmonogramu ?", TytulPytan)) return false;
  return TFmHLVWykazZwykly::Usun();
}

bool TFmHLVWykazHarmWpisow::Przywroc() {
  if (!PotwierdzWOknie("Czy na pewno przywrócić ten wpis harmonogramu ?", TytulPytan)) return false;
  return TFmHLVWykazZwykly::Przywroc();
}

void TFmHLVWykazHarmWpisow::UstawPrzyciski(TMStatusButtonBar* pasek) {
  for (const char* N : {"FiltrStatus", "CenyZak", "CenySp"})
    if (TMStatusButton* P = pasek->FindButton(N)) {
      P->SetEnabled(true);
      P->SetVisible(false);
    }
  TFmHLVWykazZwykly::UstawPrzyciski(pasek);
}

bool TFmHLVWykazHarmWpisow::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona, bool dozwolony) {
  const bool Status = przycisk->HasName("FiltrStatus"), Zak = przycisk->HasName("CenyZak"),
             Sp = przycisk->HasName("CenySp");
  if (!Status && !Zak && !Sp) return TFmHLVWykazZwykly::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
  // The shortcuts act only when allowed and while the grid has focus; Ctrl+Z and Ctrl+S switch
  // only away from the side shown, yet return true even when nothing changes.
  if (!dozwolony || AktywnaKontrolka() != GrDane) return false;
  if (Status) {
    AktywujKontrolke(CbFiltrStatus);
    CbFiltrStatus->SetDroppedDown(true);
  } else if (Zak && Wpisy()->CenySprzedazy) {
    RbCenyZak->SetChecked(true);
    KontrolkaDoDanych(RbCenyZak);
  } else if (Sp && !Wpisy()->CenySprzedazy) {
    RbCenySp->SetChecked(true);
    KontrolkaDoDanych(RbCenySp);
  }
  return true;
}

void TFmHLVWykazHarmWpisow::Odswiez(bool pelne) {
  for (TWinControl* K : {static_cast<TWinControl*>(RbCenyZak), static_cast<TWinControl*>(RbCenySp),
                         static_cast<TWinControl*>(CbFiltrStatus)})
    DaneDoKontrolki(K);
  TFmHLVWykazZwykly::Odswiez(pelne);
}

void TFmHLVWykazHarmWpisow::DaneDoKontrolki(TWinControl* k) {
  if (k == RbCenyZak || k == RbCenySp) {
    const bool Fokus = AktywnaKontrolka() == k;
    auto* R = static_cast<TRadioButton*>(k);
    // Enabled and out of the tab order; if focus was on this radio it moves to the grid.
    R->SetEnabled(true);
    R->SetTabStop(false);
    // Only the radio matching CenySprzedazy gets checked, e.g. RbCenySp when it is true; the other
    // is not touched here.
    const bool Wybrany = (k == RbCenySp) == Wpisy()->CenySprzedazy;
    if (Wybrany && !R->Checked()) R->SetChecked(true);
    if (Fokus) AktywujKontrolke(GrDane);
  }
  if (k == CbFiltrStatus) {
    CbFiltrStatus->SetEnabled(true);
    CbFiltrStatus->SetTabStop(false);
    CbFiltrStatus->SetItemIndex(Wpisy()->FiltrStatusu > 4 ? 5 : Wpisy()->FiltrStatusu);
  }
  TFmHLVWykazZwykly::DaneDoKontrolki(k);
}

void TFmHLVWykazHarmWpisow::KontrolkaDoDanych(TWinControl* k) {
  // Acts only when one radio is checked. The side already shown just resets the controls and
  // refocuses the grid; the other side is stored in CenySprzedazy and the list is reread.
  if ((k == RbCenyZak || k == RbCenySp) && (RbCenyZak->Checked() || RbCenySp->Checked())) {
    const bool Sp = RbCenySp->Checked();
    if (Sp == Wpisy()->CenySprzedazy) {
      DaneDoKontrolki(k);
      AktywujKontrolke(GrDane);
    } else {
      Wpisy()->CenySprzedazy = Sp;
      Odswiez(true);
    }
  }
  if (k == CbFiltrStatus) {
    const int I = CbFiltrStatus->ItemIndex();
    // An index outside 0 to 5 or equal to the filter is undone; picking item 3 while FiltrStatusu
    // is 0 stores 3 and rereads.
    if (I < 0 || I > 5 || I == Wpisy()->FiltrStatusu) {
      DaneDoKontrolki(k);
      AktywujKontrolke(GrDane);
    } else {
      Wpisy()->FiltrStatusu = I;
      Odswiez(true);
    }
  }
  TFmHLVWykazZwykly::KontrolkaDoDanych(k);
}
