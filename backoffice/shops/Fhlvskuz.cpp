/*
 * Dialog listing the users assigned to one shop contractor. The grid reads the contractor's
 * working user list. The Zastosuj button (captioned Ustaw) picks users into that list, Delete
 * removes the selected one, and OK turns the working list into the assignment and closes with
 * mrOk. UstawUzytkownikowSklepu shows the dialog modally and then refills the working list from
 * the assignment, so only what OK stored survives. Editing needs the user-administration right and
 * is refused when the central control object has ZarzUzytK set.
 */
#include "backoffice/shops/Fhlvskuz.h"

#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/shops/Uhlvvrnr.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Bit index tested in the rights that the database connection reports.
constexpr int PrawoAdministracjiUzytkownikami = 0;

}  // namespace

TFmHLVSklepPowUz::TFmHLVSklepPowUz(TComponent* owner, TDmHLVKontrahent* kontrahent)
    : TFmHLVFormularzElementu(owner, kontrahent) {
  SetName("FmHLVSklepPowUz");
  SetClientWidth(300);
  SetClientHeight(300);
  KeyPreview = true;
  LblOpis = new TLabel(this);
  LblOpis->SetName("LblOpis");
  LblOpis->SetParent(this);
  // Beside the form's picture in the top left corner, the list below both.
  LblOpis->SetBounds(48, 16, 244, 16);
  LblOpis->SetCaption("Przydział użytkowników do sklepu:");
  auto* Pan = new TPanel(this);
  Pan->SetName("PanSklepUz");
  Pan->SetParent(this);
  Pan->SetBounds(8, 46, 284, 212);
  Pan->SetBevelOuter(bvLowered);
  Pan->SetCaption("");
  HdSklepUz = new TMHeader(this);
  HdSklepUz->SetName("HdSklepUz");
  HdSklepUz->SetParent(Pan);
  HdSklepUz->SetAlign(alTop);
  HdSklepUz->SetFloatingTitles(true);
  TMSection* S = HdSklepUz->Sections()->Add();
  S->SetName("SklepNazwa");
  S->SetTitle("Nazwa Użytkownika");
  S->SetSize(260);
  S->SetAlignment(maLeftTop);
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  GRSklepUz = new TMTextGrid(this);
  GRSklepUz->SetName("GRSklepUz");
  GRSklepUz->SetParent(Pan);
  GRSklepUz->SetAlign(alClient);
  GRSklepUz->SetMode(mgmStatic);
  GRSklepUz->SetStyle(mgsRowSelect);
  GRSklepUz->SetThumbTracking(true);
  GRSklepUz->SetHeader(HdSklepUz);
  GRSklepUz->SetTabStop(true);
  GRSklepUz->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GRSklepUzGetText(Sn, C, R, T); };
  // Every user row gets picture 1 of the image list set in DaneDoKontrolki; rows past the count
  // get none.
  GRSklepUz->OnGetImages = [this](TObject*, int R, int&, int&, int& Pic, int&, bool) {
    if (R >= 0 && R < GetKontrahent()->PobierzLiczbeUzytkownikowSklepu()) Pic = 1;
  };
  GRSklepUz->OnGetColors = [this](TObject* Sn, int C, int R, TColor& B, TColor& F, bool H) {
    GRSklepUzGetColors(Sn, C, R, B, F, H);
  };
  // Cells are never edited in place, so changes go through the buttons only.
  GRSklepUz->OnGetEditStyle = [](TObject*, int, int, TMEditStyle& St, bool& A) {
    St = mesStatic;
    A = false;
  };
  GRSklepUz->OnKeyDown = [this](TObject* Sn, WORD& K, TShiftState Sh) { GRSklepUzKeyDown(Sn, K, Sh); };
  HdSklepUz->SetFocusControl(GRSklepUz);
  // The inherited buttons get this dialog's captions: OK saves and leaves, Zastosuj picks users,
  // and Anuluj just leaves.
  StatBar->FindButton("OK")->SetText("Zapis i Wyjscie");
  StatBar->FindButton("Zastosuj")->SetText("Ustaw");
  StatBar->FindButton("Anuluj")->SetText("Wyjście");
  DodajPrzycisk(StatBar, "Delete", "Usuń", ShortCut(VK_DELETE, TShiftState()));
  SetActiveControl(GRSklepUz);
}

// Element is the contractor handed to the constructor.
TDmHLVKontrahent* TFmHLVSklepPowUz::GetKontrahent() { return static_cast<TDmHLVKontrahent*>(Element); }

bool TFmHLVSklepPowUz::CzyMoznaEdytowac() {
  THLVKontrolaCentralna* K = Wykazy->KontrolaCentralna.Obiekt();
  if (K && K->ZarzUzytK) return false;
  return Wykazy->BazaDanych->GetUprawnienia().test(PrawoAdministracjiUzytkownikami);
}

void TFmHLVSklepPowUz::IndeksyIkon(int& ikona, int& nakladka) {
  ikona = 1;
  // An active shop gets no overlay (-1); an inactive one gets overlay 0.
  nakladka = GetKontrahent()->CzyAktywny() ? -1 : 0;
}

void TFmHLVSklepPowUz::UstawZElementu() { SetCaption("Ustaw użytkowników"); }

void TFmHLVSklepPowUz::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GRSklepUz) {
    // Read-only state and row count are set again on every fill, so a change of rights or of the
    // list since the last fill shows up.
    GRSklepUz->SetReadOnly(!CzyMoznaEdytowac());
    GRSklepUz->SetImages(Wykazy->ImLWykazy);
    GRSklepUz->SetRows(GetKontrahent()->PobierzLiczbeUzytkownikowSklepu());
    GRSklepUz->Invalidate();
  }
  TFmHLVFormularzElementu::DaneDoKontrolki(Kontrolka);
}

void TFmHLVSklepPowUz::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // Only the choice depends on the rights; the other buttons always act.
  if (TMStatusButton* P = Pasek->FindButton("Zastosuj")) {
    P->SetVisible(true);
    P->SetEnabled(CzyMoznaEdytowac());
  }
}

bool TFmHLVSklepPowUz::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  TDmHLVKontrahent* K = GetKontrahent();
  if (Przycisk->HasName("Zastosuj")) {
    // Refused without the editing right even when the click is otherwise allowed; then false is
    // returned without calling the base.
    if (!Dozwolony || !CzyMoznaEdytowac()) return false;
    K->WybierzUzytkownikowSklepu();
    DaneDoKontrolki(GRSklepUz);
    return true;
  }
  if (Przycisk->HasName("Delete")) {
    const int R = GRSklepUz->SelRow();
    // A row outside the list, for example -1 when nothing is selected, is refused.
    if (!Dozwolony || !CzyMoznaEdytowac() || R < 0 || R >= K->PobierzLiczbeUzytkownikowSklepu()) return false;
    K->UsunUzytkownikaSklepu(R);
    DaneDoKontrolki(GRSklepUz);
    return true;
  }
  if (Przycisk->HasName("OK")) {
    // OK needs no editing right. It copies the working list as it stands into the assignment and
    // closes the dialog.
    TQelSetOfIntegers Zbior(100);
    K->SpiszUzytkownikowSklepu(&Zbior);
    K->UstawZbiorUzytkownikowSklepu(&Zbior);
    SetModalResult(mrOk);
    return true;
  }
  return TFmHLVFormularzElementu::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVSklepPowUz::GRSklepUzGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt = ACol == 0 ? GetKontrahent()->PobierzNazweUzytkownikaSklepu(ARow) : "";
}

void TFmHLVSklepPowUz::GRSklepUzGetColors(TObject*, int, int ARow, TColor& BGColor, TColor& FGColor,
                                          bool Highlighted) {
  // Rows past the list keep the grid's own colours.
  if (ARow < 0 || ARow >= GetKontrahent()->PobierzLiczbeUzytkownikowSklepu()) return;
  // Silver cannot be read on the highlight's light blue; on navy it can.
  FGColor = Highlighted ? clSilver : clGrayText;
  if (Highlighted) BGColor = clNavy;
}

void TFmHLVSklepPowUz::GRSklepUzKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Only an unmodified numeric-keypad plus or minus is taken, and only with the editing right. The
  // key is swallowed and the selection steps one row down, staying put on the last row.
  if (!CzyMoznaEdytowac() || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || Shift.Contains(ssShift)) return;
  if (Key != VK_ADD && Key != VK_SUBTRACT) return;
  Key = 0;
  if (GRSklepUz->SelRow() + 1 < GRSklepUz->Rows()) GRSklepUz->SetSelRow(GRSklepUz->SelRow() + 1);
}

bool UstawUzytkownikowSklepu(TDmHLVKontrahent* kontrahent) {
  bool Ok = false;
  {
    // The unique_ptr owns the dialog, so the dialog is destroyed at the end of the block, before
    // the working list is rebuilt.
    std::unique_ptr<TFmHLVSklepPowUz> D(new TFmHLVSklepPowUz(nullptr, kontrahent));
    D->DaneDoKontrolek();
    Ok = D->ShowModal() == mrOk;
  }
  // This also runs after OK. In that case the assignment already equals the working list, so
  // nothing changes.
  TQelSetOfIntegers Zbior(100);
  kontrahent->PobierzZbiorUzytkownikowSklepu(&Zbior);
  kontrahent->WypelnijUzytkownikowSklepu(&Zbior);
  return Ok;
}
