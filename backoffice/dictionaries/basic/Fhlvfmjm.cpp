/*
 * Edits a unit of measure's name and precision. The precision combo lists six fixed items, and the
 * value stored for each comes from WartosciPrecyzji by index. DaneDoKontrolki maps the element's
 * sale mode and precision back to an item. KontrolkaDoDanych writes the chosen value straight into
 * the element's Precyzja query field. Editing needs product-dictionary right 1.
 */
#include "backoffice/dictionaries/basic/Fhlvfmjm.h"

#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "library/controls/Hlvcbox.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The stored value of each item of the precision list, in item order.
const int WartosciPrecyzji[] = {-2, -1, 0, 1, 2, 3};

}  // namespace

TFmHLVFormularzJednostki::TFmHLVFormularzJednostki(TComponent* owner, TDmHLVJednostka* element)
    : TFmHLVFormularzElementu(owner, element) {
  SetName("FmHLVFormularzJednostki");
  SetClientWidth(308);
  SetClientHeight(81);
  EdNazwa = new TEdit(this);
  EdNazwa->SetParent(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetBounds(120, 8, 180, 21);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa = EtykietaOkna(this, this, "LblNazwa", "Nazwa:", 48, 11, EdNazwa);
  CbPrecyzja = new THLVComboBox(this);
  CbPrecyzja->SetParent(this);
  CbPrecyzja->SetName("CbPrecyzja");
  CbPrecyzja->SetStyle(csOwnerDrawFixed);
  CbPrecyzja->SetBounds(120, 35, 180, 21);
  CbPrecyzja->SetTabStop(true);
  CbPrecyzja->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  CbPrecyzja->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  for (const char* P : {"1, sprzedaż na ćwiartki", "1, sprzedaż na połówki", "1", "0.1", "0.01", "0.001"})
    CbPrecyzja->Items()->Add(P);
  LblPrecyzja = EtykietaOkna(this, this, "LblPrecyzja", "Precyzja:", 48, 38, CbPrecyzja);
}

TDmHLVJednostka* TFmHLVFormularzJednostki::Jednostka() { return static_cast<TDmHLVJednostka*>(Element); }

void TFmHLVFormularzJednostki::KontrolkaDoDanych(TWinControl* kontrolka) {
  if (kontrolka == EdNazwa && CzyMoznaEdytowac()) Jednostka()->SetNazwa(EdNazwa->GetText());
  if (kontrolka == CbPrecyzja && CzyMoznaEdytowac()) {
    int I = CbPrecyzja->ItemIndex();
    // An index outside 0..5, such as -1 with nothing selected, stores 0. Item 4 ("0.01") stores 2.
    Jednostka()->Query->FieldByName("Precyzja")->SetAsInteger(I >= 0 && I < 6 ? WartosciPrecyzji[I] : 0);
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

void TFmHLVFormularzJednostki::DaneDoKontrolki(TWinControl* kontrolka) {
  if (kontrolka == EdNazwa) {
    EdNazwa->SetText(Jednostka()->GetNazwa());
    EdNazwa->SetEnabled(CzyMoznaEdytowac());
  }
  if (kontrolka == CbPrecyzja) {
    char S = Jednostka()->GetSposobSprzedazy();
    int M = Jednostka()->GetPrecyzja();
    // Sale mode 2 selects item 0 and mode 1 selects item 1, whatever the precision. Otherwise
    // precision M selects item M+2, so 0 gives item 2 ("1") and 3 gives item 5 ("0.001").
    CbPrecyzja->SetItemIndex(S == 2 ? 0 : S == 1 ? 1 : M == 0 ? 2 : M + 2);
    CbPrecyzja->SetEnabled(CzyMoznaEdytowac());
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

bool TFmHLVFormularzJednostki::CzyMoznaEdytowac() { return CzyMoznaZmieniacSlownikiTowarow(Wykazy, 1); }

void TFmHLVFormularzJednostki::UstawZElementu() {
  SetCaption(Element->CzyNowy() ? "Nowa jednostka miary" : "Jednostka miary [" + IntToStr(Element->GetId()) + "]");
}
