/*
 * Builds the rule configuration form entirely in code and keeps it in step with a rule
 * configuration. A combo box picks whether the grid lists the defined or the deleted rules, and
 * every refresh goes through DaneDoKontrolki, which sizes the grid, toggles the deleted-date
 * section and enables the add and delete buttons to match. Grid cells are fetched on demand by row
 * position, and the bar buttons add, delete or open a rule. The target database is written only
 * when a rule count shows that the list changed. Saved settings are read on show and written on
 * close under one key, and the file also registers a product loyalty service that gathers the
 * assortments used by rules.
 */
#include "loyalty/Fmhlvcfg.h"

#include <cmath>
#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/products/Uhlvusdt.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "loyalty/Plengine.h"
#include "loyalty/Rulescfg.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Key under which settings are read in FormShow and written in FormClose; both calls must use the
// same key.
const char* const Klucz = "HlvLojalKonfig";

// Adds one header section; its name is what FindSection looks up later, so "Usunieto" here must
// match the name used in DaneDoKontrolki.
void Sekcja(TMHeader* H, const char* Nazwa, const char* Tytul, int Szerokosc) {
  TMSection* S = H->Sections()->Add();
  S->SetName(Nazwa);
  S->SetTitle(Tytul);
  S->SetSize(Szerokosc);
}

}  // namespace

TFmHlvPLKonfig::TFmHlvPLKonfig(TComponent* AOwner, THlvPLRuleConfig* ruleConfig_,
                               ILPSTargetDatabase* targetDatabase_)
    : TFmHlvPLBase(AOwner), ruleConfig(ruleConfig_), targetDatabase(targetDatabase_) {
  SetName("FmHlvPLKonfig");
  SetCaption("Konfiguracja");
  SetBounds(Left(), Top(), 761, 409);
  OnShow = [this](TObject* S) { FormShow(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };

  StatusButtonBar = new TMStatusButtonBar(this);
  StatusButtonBar->SetName("StatusButtonBar");
  StatusButtonBar->SetParent(this);
  StatusButtonBar->SetAlign(alBottom);
  StatusButtonBar->OnButtonClick = [this](TMStatusButtonBar*, TMStatusButton* B, bool& H) {
    StatusButtonBarButtonClick(B, H);
  };
  DodajPrzycisk(StatusButtonBar, "Anuluj", "Wyjście", TextToShortCut("Esc"));
  DodajPrzycisk(StatusButtonBar, "DodajRegule", "Dodaj", TextToShortCut("Ins"));
  // F7 is the only real shortcut; the shown text also lists Enter, which the grid's key handler
  // sends to the same action.
  DodajPrzycisk(StatusButtonBar, "KonfigurujRegule", "Szczegóły", TextToShortCut("F7"))->SetShortCutText("F7, Enter");
  DodajPrzycisk(StatusButtonBar, "UsunRegule", "Usuń", TextToShortCut("Del"));

  PanParams = UtworzKontrolke<TPanel>(this, "PanParams", 0, 0, 761, 25);
  PanParams->SetAlign(alTop);
  PanParams->SetCaption("");
  LblPokaz = UtworzEtykiete(PanParams, "LblPokaz", "Pokaż reguły:", 8, 5);
  CBPokaz = UtworzKontrolke<TComboBox>(PanParams, "CBPokaz", 100, 2, 150, 21);
  CBPokaz->SetStyle(csDropDownList);
  CBPokaz->Items()->Add("Aktywne");
  CBPokaz->Items()->Add("Usunięte");
  CBPokaz->OnChange = [this](TObject* S) { CBPokazChange(S); };

  PanGrid = UtworzKontrolke<TPanel>(this, "PanGrid", 0, 25, 761, 300);
  PanGrid->SetAlign(alClient);
  PanGrid->SetCaption("");
  Header = UtworzKontrolke<TMHeader>(PanGrid, "Header", 0, 0, 761, 20);
  Header->SetAlign(alTop);
  Sekcja(Header, "Nazwa", "Nazwa", 200);
  Sekcja(Header, "Opis", "Opis", 250);
  Sekcja(Header, "Utworzono", "Utworzono", 130);
  Sekcja(Header, "Usunieto", "Usunieto", 50);
  GrReguly = UtworzKontrolke<TMTextGrid>(PanGrid, "GrReguly", 0, 20, 761, 280);
  GrReguly->SetAlign(alClient);
  GrReguly->SetMode(mgmStatic);
  GrReguly->SetStyle(mgsRowSelect);
  GrReguly->SetHeader(Header);
  GrReguly->OnGetText = [this](TObject*, int C, int R, std::string& T) { GrRegulyGetText(C, R, T); };
  GrReguly->OnKeyPress = [this](TObject*, char& K) { GrRegulyKeyPress(K); };
  GrReguly->OnButtonClick = [this](TObject*, int, int, bool&) { PokazRegule(); };
  GrReguly->OnCellClick = [this](TObject*, int C, int R, int, int, TMouseButton B, TShiftState S) {
    // Negative column or row values are filtered out, so only a left double-click with both
    // indexes at zero or more opens the rule.
    if (B == mbLeft && S.Contains(ssDouble) && C >= 0 && R >= 0) PokazRegule();
  };

  // showActive is set directly as well, so the state matches item 0 without relying on the combo's
  // change event; the two refreshes then size the grid and set the deleted-date section inactive.
  CBPokaz->SetItemIndex(0);
  showActive = true;
  DaneDoKontrolki(GrReguly);
  DaneDoKontrolki(Header);
}

void TFmHlvPLKonfig::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrReguly) {
    // The row count follows the list being shown: 7 defined and 2 deleted rules give 7 rows for
    // Aktywne and 2 for Usunięte.
    GrReguly->SetRows(showActive ? ruleConfig->getDefinedRuleCount() : ruleConfig->getDeletedRuleCount());
    GrReguly->Invalidate();
  } else if (Kontrolka == Header) {
    Header->FindSection("Usunieto")->SetActive(!showActive);
  } else if (Kontrolka == StatusButtonBar) {
    // Adding and deleting work only on the defined list, so both buttons are disabled while
    // deleted rules are shown.
    StatusButtonBar->FindButton("DodajRegule")->SetEnabled(showActive);
    StatusButtonBar->FindButton("UsunRegule")->SetEnabled(showActive);
  }
  // The base class is called for every control, including the ones this override does not handle.
  TFmHlvPLBase::DaneDoKontrolki(Kontrolka);
}

void TFmHlvPLKonfig::FormShow(TObject*) {
  WczytajUstawienia(Klucz, nullptr);
  SetActiveControl(GrReguly);
}

void TFmHlvPLKonfig::FormClose(TObject*, TCloseAction&) { ZapiszUstawienia(Klucz, nullptr); }

void TFmHlvPLKonfig::CBPokazChange(TObject*) {
  showActive = CBPokaz->ItemIndex() == 0;
  DaneDoKontrolki(GrReguly);
  DaneDoKontrolki(Header);
  DaneDoKontrolki(StatusButtonBar);
}

void TFmHlvPLKonfig::GrRegulyGetText(int ACol, int ARow, std::string& Txt) {
  // Cells are resolved in two steps: the row number picks a rule id from the list being shown,
  // then that id picks the rule.
  ILPSRule* R = ruleConfig->getRuleByRuleId(showActive ? ruleConfig->getDefinedRuleIdByNumber(ARow)
                                                       : ruleConfig->getDeletedRuleIdByNumber(ARow));
  switch (ACol) {
    case 0: Txt = R->getRuleName(); break;
    case 1: Txt = R->getRuleDescription(); break;
    // trunc drops the fractional time of day, so a rule created at 14:30 shows only its date.
    case 2: Txt = DateToStr(std::trunc(R->getCreateDate())); break;
    case 3: Txt = DateToStr(std::trunc(R->getDeleteDate())); break;
    default: Txt = "";
  }
}

void TFmHlvPLKonfig::PokazRegule() {
  ruleConfig->showRuleByNumber(GrReguly->GetSelRow(), showActive);
  // Resets the row count from the current list counts and repaints, so the grid reflects the
  // configuration after the rule is shown.
  DaneDoKontrolki(GrReguly);
}

void TFmHlvPLKonfig::GrRegulyKeyPress(char& Key) {
  // 13 is the Enter key code.
  if (Key == 13) PokazRegule();
}

void TFmHlvPLKonfig::StatusButtonBarButtonClick(TMStatusButton* Przycisk, bool& Handled) {
  if (Przycisk->HasName("Anuluj")) {
    // Only this branch marks the click as handled.
    SetModalResult(mrCancel);
    Handled = true;
  } else if (Przycisk->HasName("KonfigurujRegule")) {
    PokazRegule();
  } else if (Przycisk->HasName("DodajRegule")) {
    // The count is taken before and after: if addRule leaves the defined count unchanged, say
    // still 5, nothing is saved.
    const int Bylo = ruleConfig->getDefinedRuleCount();
    ruleConfig->addRule();
    if (ruleConfig->getDefinedRuleCount() != Bylo) targetDatabase->saveRuleConfiguration(ruleConfig);
    DaneDoKontrolki(GrReguly);
  } else if (Przycisk->HasName("UsunRegule")) {
    // A delete is detected by a change in the deleted count, for example from 2 to 3; only then is
    // the configuration saved.
    const int Bylo = ruleConfig->getDeletedRuleCount();
    ruleConfig->deleteRuleByNumber(GrReguly->GetSelRow());
    if (ruleConfig->getDeletedRuleCount() != Bylo) targetDatabase->saveRuleConfiguration(ruleConfig);
    DaneDoKontrolki(GrReguly);
  }
}

namespace {

struct TUslugiLojalnosciTowaru : THLVUslugiLojalnosciTowaru {
  void AsortymentyRegul(TDmHLVWDWykazy* Wykazy, bool Centrala, TQelSetOfIntegers* Asortymenty) override {
    // A fresh engine is built on each call with the current time and goes out of scope on return.
    THlvPLEngine Silnik(Wykazy, Centrala, true, Now());
    Silnik.getRulesAssortments(Asortymenty);
  }
};

}  // namespace

void HLVZarejestrujLojalnosc() {
  // Registers this loyalty implementation of the product loyalty service, held by a shared
  // pointer.
  HLVZarejestrujUsluge<THLVUslugiLojalnosciTowaru>(std::make_shared<TUslugiLojalnosciTowaru>());
}
