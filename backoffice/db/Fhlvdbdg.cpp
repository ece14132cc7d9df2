#include "backoffice/db/Fhlvdbdg.h"

#include "library/controls/Ucstgrid.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

bool THLVPrzyciskStatusu::HasName() const { return !Trim(Name).empty(); }

bool THLVPrzyciskStatusu::IsTheSameName(const std::string& ANazwa) const {
  return HasName() && AnsiSameText(Trim(Name), Trim(ANazwa));
}

THLVPrzyciskStatusu* THLVPasekPrzyciskow::Dodaj(const std::string& ANazwa, const std::string& ATekst,
                                                TShortCut ASkrot, bool AWidoczny) {
  auto P = std::make_unique<THLVPrzyciskStatusu>();
  P->Name = ANazwa;
  P->Caption = ATekst;
  P->ShortCut = ASkrot;
  P->Visible = AWidoczny;
  FPrzyciski.push_back(std::move(P));
  return FPrzyciski.back().get();
}

THLVPrzyciskStatusu* THLVPasekPrzyciskow::PrzyciskWgNazwy(const std::string& ANazwa) const {
  for (const auto& P : FPrzyciski)
    if (P->IsTheSameName(ANazwa)) return P.get();
  return nullptr;
}

THLVPrzyciskStatusu* THLVPasekPrzyciskow::PrzyciskSkrotu(TShortCut ASkrot) const {
  if (ASkrot == scNone) return nullptr;
  for (const auto& P : FPrzyciski)
    if (P->ShortCut == ASkrot && P->Enabled) return P.get();
  return nullptr;
}

void DodajPrzyciskiNawigacji(THLVPasekPrzyciskow& Pasek) {
  Pasek.Dodaj("PrevCtrl", "Poprz. pole", ShortCut(VK_UP, TShiftState()), false);
  Pasek.Dodaj("NextCtrl", "Nast. pole", ShortCut(VK_DOWN, TShiftState()), false);
  Pasek.Dodaj("Enter", "Zatw. pole", ShortCut(VK_RETURN, TShiftState()), false);
  Pasek.Dodaj("CtrlEnter", "Zatw. pole", ShortCut(VK_RETURN, TShiftState() << ssCtrl), false);
}

TFmHLVDBDlgBase::TFmHLVDBDlgBase(TComponent* AOwner) : TFmHLVDBBase(AOwner) { DodajPrzyciskiNawigacji(StatBar); }

void TFmHLVDBDlgBase::OdswiezStan() {
  StatBar.BeginUpdate();
  try {
    for (const char* N : {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter"})
      if (THLVPrzyciskStatusu* P = StatBar.PrzyciskWgNazwy(N)) {
        P->Enabled = true;
        P->Visible = false;
      }
    UstawPrzyciski(&StatBar);
  } catch (...) {
    StatBar.EndUpdate();
    throw;
  }
  StatBar.EndUpdate();
}

bool TFmHLVDBDlgBase::IsShortCut(WORD Key, TShiftState Shift) {
  if (THLVPrzyciskStatusu* P = StatBar.PrzyciskSkrotu(ShortCut(Key, Shift))) {
    bool Handled = false;
    StatBarButtonClick(this, P, Handled);
    if (Handled) return true;
  }
  return TFmHLVDBBase::IsShortCut(Key, Shift);
}

namespace {

bool Jest(const TObject* O, const char* Klasa) { return O && IsNameOfObjectParentClass(O, Klasa, true); }

void ZamknijEdytorSiatki(TWinControl* K) {
  if (Jest(K, "TMCustomGrid")) static_cast<TMCustomGrid*>(K)->HideEditorNoMove();
}

}  // namespace

void TFmHLVDBDlgBase::StatBarButtonClick(TObject*, THLVPrzyciskStatusu* AButton, bool& Handled) {
  Handled = false;
  if (!AButton) return;
  THLVFlagiPaska F;
  TWinControl* A = ActiveControl();
  const bool Prev = AButton->IsTheSameName("PrevCtrl"), Next = AButton->IsTheSameName("NextCtrl");
  if ((Jest(A, "TComboBox") && static_cast<TComboBox*>(A)->DroppedDown()) ||
      (Jest(A, "TDateTimePicker") && static_cast<TDateTimePicker*>(A)->DroppedDown()) ||
      (Jest(A, "TMCustomGrid") && static_cast<TMCustomGrid*>(A)->ExtendedEdition()) || Jest(A, "THLVMenu")) {
    F = THLVFlagiPaska{false, false, false, false};
  } else if (Jest(A, "TMCustomGrid")) {
    auto* G = static_cast<TMCustomGrid*>(A);
    F.Nawigacja = G->Rows() <= 0 || (Prev && G->GetSelRow() <= 0) || (Next && G->GetSelRow() >= G->Rows() - 1);
  }
  if (Prev || Next) {
    if (!F.Nawigacja) return;
    ZamknijEdytorSiatki(A);
    SelectNext(A, Next, true);
    Handled = true;
    return;
  }
  const bool Ctrl = AButton->IsTheSameName("CtrlEnter");
  if (Ctrl || AButton->IsTheSameName("Enter")) {
    if (!F.Enter) return;
    Handled = true;
    bool Dalej = !Ctrl;
    if (A) ObsluzEnter(A, Dalej, Ctrl);
    if (Dalej) {
      ZamknijEdytorSiatki(A);
      SelectNext(A, true, true);
    }
    return;
  }
  Handled = PrzyciskKlikniety(AButton, F.NawigacjaDozwolona, F.Dozwolony);
}
