/*
 * Edits a warehouse's name and, when configuration parameter 4 is non-zero, a four-item choice
 * that is stored as the item index through SetCenySp. The constructor fixes that choice's
 * visibility and the client height. Editing requires the right checked by CzyPrawoKonfiguracji.
 */
#include "backoffice/dictionaries/basic/Fhlvfmmg.h"

#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Hlvcbox.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

TFmHLVFormularzMagazynu::TFmHLVFormularzMagazynu(TComponent* owner, TDmHLVMagazyn* element)
    : TFmHLVFormularzElementu(owner, element) {
  SetName("FmHLVFormularzMagazynu");
  SetClientWidth(450);
  EdNazwa = new TEdit(this);
  EdNazwa->SetParent(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetBounds(236, 8, 206, 21);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa = EtykietaOkna(this, this, "LblNazwa", "Nazwa:", 48, 11, EdNazwa);
  CbCenySp = new THLVComboBox(this);
  CbCenySp->SetParent(this);
  CbCenySp->SetName("CbCenySp");
  CbCenySp->SetStyle(csOwnerDrawFixed);
  CbCenySp->SetBounds(236, 35, 206, 21);
  CbCenySp->SetTabStop(true);
  CbCenySp->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  CbCenySp->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  for (const char* P : {"<wszystkie>", "detaliczny", "hurtowy", "nocny"}) CbCenySp->Items()->Add(P);
  LblCenySp = EtykietaOkna(this, this, "LblCenySp", "Zmiany cen sp. na dostawach:", 48, 38, CbCenySp);
  // Read once. With the parameter at zero, the combo and its label are hidden and the card's
  // client height drops from 84 to 70 pixels.
  PokazCenySp = Wykazy->ParametrKonfiguracji(4, true)->GetAsInteger() != 0;
  CbCenySp->SetVisible(PokazCenySp);
  LblCenySp->SetVisible(PokazCenySp);
  SetClientHeight(PokazCenySp ? 84 : 70);
}

TDmHLVMagazyn* TFmHLVFormularzMagazynu::Magazyn() { return static_cast<TDmHLVMagazyn*>(Element); }

void TFmHLVFormularzMagazynu::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == EdNazwa && CzyMoznaEdytowac()) Magazyn()->SetNazwa(EdNazwa->GetText());
  // Nothing is written while the combo is hidden or has no selection (ItemIndex -1). Otherwise the
  // item index itself is stored, from 0 for "<wszystkie>" to 3.
  if (kontrolka == CbCenySp && CzyMoznaEdytowac() && PokazCenySp && CbCenySp->ItemIndex() >= 0)
    Magazyn()->SetCenySp(CbCenySp->ItemIndex());
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

void TFmHLVFormularzMagazynu::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == EdNazwa) {
    EdNazwa->SetText(Magazyn()->GetNazwa());
    EdNazwa->SetEnabled(CzyMoznaEdytowac());
  }
  if (kontrolka == CbCenySp) {
    // The stored value is used directly as the item index, the reverse of KontrolkaDoDanych.
    CbCenySp->SetItemIndex(Magazyn()->GetCenySp());
    CbCenySp->SetEnabled(CzyMoznaEdytowac());
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

bool TFmHLVFormularzMagazynu::CzyMoznaEdytowac() { return CzyPrawoKonfiguracji(Wykazy); }

void TFmHLVFormularzMagazynu::UstawZElementu() {
  SetCaption(Element->CzyNowy() ? "Nowy magazyn" : "Magazyn [" + IntToStr(Element->GetId()) + "]");
}
