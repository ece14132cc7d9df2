/*
 * Runs the context search dialog, a single edit box whose caption and label switch by FTryb
 * between a fragment of the name and the start of a PKWiU code. EdytujFiltrNazwyTowaru sets the
 * mode, restores the dialog's saved settings under the list's key, fills the box, shows it modally
 * and copies the text back only on OK. Settings are saved again whether the dialog closes with OK
 * or not. Enter in the box acts as the OK button.
 */
#include "backoffice/dictionaries/products/Fhlvtwf9.h"

#include <memory>

#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVFiltrNazwyTowaru::TFmHLVFiltrNazwyTowaru(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVFiltrNazwyTowaru");
  SetCaption("Wyszukiwanie kontekstowe po nazwie");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(370);
  SetClientHeight(59);
  LblFragment = new TLabel(this);
  LblFragment->SetName("LblFragment");
  LblFragment->SetParent(this);
  LblFragment->SetBounds(8, 12, 100, 16);
  LblFragment->SetCaption("Tekst w nazwie:");
  EdFragment = new TEdit(this);
  EdFragment->SetName("EdFragment");
  EdFragment->SetParent(this);
  EdFragment->SetBounds(112, 8, 250, 24);
  EdFragment->SetTabOrder(0);
  LblFragment->FocusControl = EdFragment;
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()))->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  SetActiveControl(EdFragment);
}

// The constructor sets only the name wording, so this must run after FTryb is set for mode 1 to
// show the PKWiU captions.
void TFmHLVFiltrNazwyTowaru::UstawOpisy() {
  SetCaption(FTryb == 1 ? "Wyszukiwanie kontekstowe po PKWiU" : "Wyszukiwanie kontekstowe po nazwie");
  LblFragment->SetCaption(FTryb == 1 ? "Początek kodu:" : "Tekst w nazwie:");
}

// Enter in the edit box never moves focus; plain Enter clicks OK, while Ctrl+Enter only stops the
// move, and both then reach the base handler with Dalej already false.
void TFmHLVFiltrNazwyTowaru::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == EdFragment) {
    Dalej = false;
    if (!CtrlEnter)
      if (TMStatusButton* P = StatBar->FindButton("OK")) P->DoClick();
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

// A button that is not allowed returns false without closing; OK first copies the controls into
// the data so the text read afterwards is current.
bool TFmHLVFiltrNazwyTowaru::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// For a list key K the settings key is Wykazy\K\Kontekst, so every list keeps its own position for
// this dialog.
bool EdytujFiltrNazwyTowaru(std::string& tekst, const std::string& kluczWykazu, char tryb) {
  std::unique_ptr<TFmHLVFiltrNazwyTowaru> D(new TFmHLVFiltrNazwyTowaru(nullptr));
  D->FTryb = tryb;
  const std::string Klucz = "Wykazy\\" + kluczWykazu + "\\Kontekst";
  D->WczytajUstawienia(Klucz, nullptr);
  D->EdFragment->SetText(tekst);
  D->UstawOpisy();
  D->DaneDoKontrolek();
  const bool Ok = D->ShowModal() == mrOk;
  // On cancel tekst is left exactly as passed in.
  if (Ok) tekst = D->EdFragment->GetText();
  D->ZapiszUstawienia(Klucz, nullptr);
  return Ok;
}
