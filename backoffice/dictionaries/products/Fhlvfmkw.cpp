/*
 * Builds and drives the edit card of one weighted-code format. The card holds a name, a two-digit
 * prefix, a slider for the length of the constant part, four lists and a read-only field showing
 * the resulting pattern. Each control writes its value into the element when it is left or closed
 * up. Every change that shapes the pattern then repaints that field, which asks TekstEdytora again
 * for Wzorzec(). Editing needs bit 1 of the user's rights; without it the controls are shown
 * disabled.
 */
#include "backoffice/dictionaries/products/Fhlvfmkw.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/products/Dhlvkw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"
#include "platform/vcl/TrackBar.h"

namespace {

// Every editable control starts at this x and takes this width; the slider is drawn 6 pixels
// further left and 12 wider, and the tick labels are placed from the same two numbers.
const int XKontrolki = 210, SzerokoscKontrolki = 175;

}  // namespace

TFmHLVFormularzKoduWazonego::TFmHLVFormularzKoduWazonego(TComponent* owner, TDmHLVKodWazony* element)
    : TFmHLVFormularzElementu(owner, element) {
  SetName("FmHLVFormularzKoduWazonego");
  SetClientWidth(393);
  SetClientHeight(296);
  EdNazwa = new TEdit(this);
  EdNazwa->SetParent(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetBounds(XKontrolki, 8, SzerokoscKontrolki, 21);
  EdNazwa->SetMaxLength(40);
  EdNazwa->SetTabStop(true);
  EdNazwa->SetTabOrder(0);
  EdNazwa->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  EtykietaOkna(this, this, "LblNazwa", "Nazwa:", 48, 11, EdNazwa);
  EdPrefix = new TEdit(this);
  EdPrefix->SetParent(this);
  EdPrefix->SetName("EdPrefix");
  EdPrefix->SetBounds(XKontrolki, 36, 40, 21);
  EdPrefix->SetMaxLength(2);
  EdPrefix->SetTabStop(true);
  EdPrefix->SetTabOrder(1);
  EdPrefix->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  EtykietaOkna(this, this, "LblPrefix", "Przedrostek (21..29):", 48, 39, EdPrefix);
  TbCzescStala = new TTrackBar(this);
  TbCzescStala->SetParent(this);
  TbCzescStala->SetName("TbCzescStala");
  TbCzescStala->SetBounds(XKontrolki - 6, 62, SzerokoscKontrolki + 12, 28);
  TbCzescStala->SetMin(1);
  TbCzescStala->SetMax(8);
  TbCzescStala->SetFrequency(1);
  TbCzescStala->SetTabStop(true);
  TbCzescStala->SetTabOrder(2);
  TbCzescStala->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  // Up and down arrows are swallowed by TbCzescStalaKeyDown, so only the remaining keys move the
  // slider.
  TbCzescStala->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { TbCzescStalaKeyDown(S, K, Sh); };
  EtykietaOkna(this, this, "LblCzescStala", "Długość części stałej:", 48, 66, TbCzescStala);
  // The tick labels stand under the slider's ticks, which Qt spaces evenly
  // between the handle's half-widths at both ends.
  for (int I = 1; I <= 8; ++I) {
    auto* L = new TLabel(this);
    L->SetParent(this);
    L->SetName("Lbl" + IntToStr(I));
    L->SetCaption(IntToStr(I));
    L->SetBounds(XKontrolki + 4 + (I - 1) * (SzerokoscKontrolki - 12) / 7, 90, 10, 14);
  }
  // The item index is stored as the number of subgroup digits, so the items must stay in the order
  // none, one, two.
  CbGrupa = Lista("CbGrupa", 110, 3, {"brak", "1 cyfra", "2 cyfry"});
  CbGrupa->OnIsItemGrayed = [this](THLVComboBox* S, int I, bool& G) { CbGrupaIsItemGrayed(S, I, G); };
  EtykietaOkna(this, this, "LblGrupa", "Identyfikator podgrupy PLU:", 48, 113, CbGrupa);
  // Any item but the first stores true.
  CbDodatkowaKontrola = Lista("CbDodatkowaKontrola", 138, 4, {"brak", "w środku kodu"});
  MakeRoomForLabel(
      EtykietaOkna(this, this, "LblDodatkowaKontrola", "Dodatkowa cyfra kontrolna*:", 48, 141, CbDodatkowaKontrola),
      CbDodatkowaKontrola);
  EtykietaOkna(this, this, "LblCzescStala2", "*) cyfry kontrolne wchodzą w skład części zmiennej kodu", 48, 164,
               nullptr);
  CbWartoscWKodzie = Lista("CbWartoscWKodzie", 186, 5, {"ilość lub wagę towaru", "wartość towaru"});
  EtykietaOkna(this, this, "LblWartoscWKodzie", "Część zmienna zawiera:", 48, 189, CbWartoscWKodzie);
  // The item index goes to SetPrecyzjaWKodzie unchanged; the items run from 1 down to 0.001.
  CbPrecyzja = Lista("CbPrecyzja", 214, 6, {"1", "0.1", "0.01", "0.001"});
  EtykietaOkna(this, this, "LblPrecyzja", "Precyzja części zmiennej:", 48, 217, CbPrecyzja);
  MEdFormat = new TMEditor(this);
  MEdFormat->SetParent(this);
  MEdFormat->SetName("MEdFormat");
  MEdFormat->SetBounds(XKontrolki, 244, SzerokoscKontrolki, 23);
  MEdFormat->SetReadOnly(true);
  MEdFormat->SetEnabled(false);
  MEdFormat->SetColor(clInfoBk);
  MEdFormat->Font()->SetName("Courier New");
  // Disabled and read-only, and AllowEdit false keeps typed text out as well; it only displays the
  // pattern.
  MEdFormat->SetTabOrder(7);
  MEdFormat->AllowEdit = false;
  MEdFormat->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
  MEdFormat->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
  EtykietaOkna(this, this, "LblFormat", "Format:", 48, 248, MEdFormat);
}

THLVComboBox* TFmHLVFormularzKoduWazonego::Lista(const char* nazwa, int y, int kolejnosc, std::initializer_list<const char*> pozycje) {
  auto* C = new THLVComboBox(this);
  C->SetParent(this);
  C->SetName(nazwa);
  C->SetStyle(csOwnerDrawFixed);
  C->SetBounds(XKontrolki, y, SzerokoscKontrolki, 21);
  C->SetTabStop(true);
  C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
  C->SetTabOrder(kolejnosc);
  for (const char* P : pozycje) C->Items()->Add(P);
  return C;
}

TDmHLVKodWazony* TFmHLVFormularzKoduWazonego::GetKodWazony() { return static_cast<TDmHLVKodWazony*>(Element); }

// Writes the value of the one control named, then refreshes what depends on it. Without the edit
// right nothing is written, but the base handler still runs.
void TFmHLVFormularzKoduWazonego::KontrolkaDoDanych(TWinControl* kontrolka) {
  TDmHLVKodWazony* K = GetKodWazony();
  if (CzyMoznaEdytowac()) {
    if (kontrolka == EdNazwa) K->SetNazwa(EdNazwa->GetText());
    if (kontrolka == EdPrefix) {
      // Anything but a number leaves the prefix as it was.
      int P = StrToIntDef(Trim(EdPrefix->GetText()), -1);
      if (P >= 0) K->SetPrefix(P);
      DaneDoKontrolki(MEdFormat);
    }
    if (kontrolka == TbCzescStala) {
      K->SetCzescStala(TbCzescStala->Position());
      // The subgroup list is refreshed because which of its items are grayed depends on the
      // constant length just stored.
      DaneDoKontrolki(CbGrupa);
      DaneDoKontrolki(MEdFormat);
    }
    if (kontrolka == CbGrupa) {
      K->SetCyfryPodgrupy(CbGrupa->ItemIndex());
      DaneDoKontrolki(MEdFormat);
    }
    if (kontrolka == CbDodatkowaKontrola) {
      K->SetDodKontrola(CbDodatkowaKontrola->ItemIndex() != 0);
      DaneDoKontrolki(MEdFormat);
    }
    if (kontrolka == CbWartoscWKodzie) {
      K->SetWartoscWKodzie(CbWartoscWKodzie->ItemIndex() != 0);
      DaneDoKontrolki(MEdFormat);
    }
    if (kontrolka == CbPrecyzja) {
      K->SetPrecyzjaWKodzie(CbPrecyzja->ItemIndex());
      DaneDoKontrolki(MEdFormat);
    }
  }
  TFmHLVFormularzElementu::KontrolkaDoDanych(kontrolka);
}

// Shows one control's value from the element and enables it only when editing is allowed; the
// pattern field is only repainted and stays disabled.
void TFmHLVFormularzKoduWazonego::DaneDoKontrolki(TWinControl* kontrolka) {
  TDmHLVKodWazony* K = GetKodWazony();
  const bool Edycja = CzyMoznaEdytowac();
  if (kontrolka == EdNazwa) EdNazwa->SetText(K->GetNazwa());
  if (kontrolka == EdPrefix) EdPrefix->SetText(IntToStr(K->GetPrefix()));
  if (kontrolka == TbCzescStala) TbCzescStala->SetPosition(K->GetCzescStala());
  if (kontrolka == CbGrupa) CbGrupa->SetItemIndex(K->GetCyfryPodgrupy());
  if (kontrolka == CbDodatkowaKontrola) CbDodatkowaKontrola->SetItemIndex(K->GetDodKontrola() ? 1 : 0);
  if (kontrolka == CbWartoscWKodzie) CbWartoscWKodzie->SetItemIndex(K->GetWartoscWKodzie() ? 1 : 0);
  if (kontrolka == CbPrecyzja) CbPrecyzja->SetItemIndex(K->GetPrecyzjaWKodzie());
  if (kontrolka == MEdFormat)
    MEdFormat->Invalidate();
  else if (kontrolka == EdNazwa || kontrolka == EdPrefix || kontrolka == TbCzescStala || kontrolka == CbGrupa ||
           kontrolka == CbDodatkowaKontrola || kontrolka == CbWartoscWKodzie || kontrolka == CbPrecyzja)
    kontrolka->SetEnabled(Edycja);
  TFmHLVFormularzElementu::DaneDoKontrolki(kontrolka);
}

// The pattern field shows Wzorzec() for display and editing alike; any other editor goes to the
// base.
void TFmHLVFormularzKoduWazonego::TekstEdytora(std::string& tekst, TMEditor* edytor, bool doWyswietlenia) {
  if (edytor == MEdFormat) {
    tekst = GetKodWazony()->Wzorzec();
    return;
  }
  TFmHLVFormularzElementu::TekstEdytora(tekst, edytor, doWyswietlenia);
}

bool TFmHLVFormularzKoduWazonego::CzyMoznaEdytowac() { return Wykazy->BazaDanych->GetUprawnienia().test(1); }

void TFmHLVFormularzKoduWazonego::UstawZElementu() {
  SetCaption(Element->CzyNowy() ? "Nowy format kodu ważonego"
                                : "Format kodu ważonego [" + IntToStr(Element->GetId()) + "]");
}

void TFmHLVFormularzKoduWazonego::TbCzescStalaKeyDown(TObject*, WORD& key, TShiftState) {
  // Setting the key to 0 keeps the slider from acting on it.
  if (key == VK_UP || key == VK_DOWN) key = 0;
}

void TFmHLVFormularzKoduWazonego::CbGrupaIsItemGrayed(THLVComboBox*, int index, bool& grayed) {
  const int C = GetKodWazony()->GetCzescStala();
  // A constant part of 1 leaves only "brak"; one of 2 grays "2 cyfry"; from 3 up every item is
  // allowed, so for the short lengths the subgroup digits stay fewer than the constant digits.
  grayed = (C == 1 && index > 0) || (C == 2 && index == 2);
}
