/*
 * Shows a modal dialog that edits a copy of a list's columns and, when accepted, writes the edited
 * layout back to the list. KonfigurujKolumny copies the caller's sections into the hidden header
 * HdKopia. Each row of the one-column grid GrKolumny is one of those sections, with a check box
 * for its shown state. Two name lists constrain the checks: the fixed column (KolumnaStala) stays
 * first and shown, and the skipped columns (KolumnyPominiete) can never be shown. The same dialog
 * edits the search-clearing time shared by every list, and optionally where the assortment choice
 * appears on the goods list.
 */
#include "backoffice/framework/Fkolkonf.h"

#include <algorithm>
#include <memory>

#include "backoffice/framework/Fhlvwyk1.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

namespace {

// Key that KonfigurujKolumny passes to the dialog's own WczytajUstawienia and ZapiszUstawienia.
const char* const KluczUstawien = "Formularze\\UstawieniaKolumnWykazu";

}  // namespace

// Builds every control in code; the width is pinned to 460 by equal minimum and maximum, and only
// the height can grow above 220.
TFmHLVKonfiguracjaKolumn::TFmHLVKonfiguracjaKolumn(TComponent* AOwner) : TFmHLVWDDlgBase(AOwner) {
  SetName("FmHLVKonfiguracjaKolumn");
  SetCaption("Konfiguracja kolumn wykazu");
  SetBorderIcons(biSystemMenu);
  SetBounds(0, 0, 460, 413);
  Constraints()->SetMinWidth(460);
  Constraints()->SetMaxWidth(460);
  Constraints()->SetMinHeight(220);
  KeyPreview = true;
  Image = new TImage(this);
  Image->SetName("Image");
  Image->SetParent(this);
  Image->SetBounds(8, 8, 32, 32);
  PanKolumny = new TPanel(this);
  PanKolumny->SetName("PanKolumny");
  PanKolumny->SetParent(this);
  PanKolumny->SetBounds(48, 8, 396, 236);
  PanKolumny->SetBevelInner(bvLowered);
  PanKolumny->SetBevelOuter(bvLowered);
  HdKolumny = new TMHeader(this);
  HdKolumny->SetName("HdKolumny");
  HdKolumny->SetParent(PanKolumny);
  HdKolumny->SetAlign(alTop);
  // The grid's only column, a title that cannot be clicked, so the grid shows one column of
  // section titles.
  TMSection* S = HdKolumny->Sections()->Add();
  S->SetName("Kolumny");
  S->SetTitle("Dostępne kolumny wykazu");
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  GrKolumny = new TMTextGrid(this);
  GrKolumny->SetName("GrKolumny");
  GrKolumny->SetParent(PanKolumny);
  GrKolumny->SetAlign(alClient);
  GrKolumny->SetMode(mgmStatic);
  GrKolumny->SetStyle(mgsRowSelect);
  GrKolumny->SetShowHorizontalLine(false);
  GrKolumny->SetShowVerticalLine(false);
  GrKolumny->SetHeader(HdKolumny);
  GrKolumny->SetTabStop(true);
  GrKolumny->SetTabOrder(0);
  GrKolumny->OnKeyDown = [this](TObject* Sn, WORD& K, TShiftState Sh) { GrKolumnyKeyDown(Sn, K, Sh); };
  GrKolumny->OnButtonClick = [this](TObject* Sn, int C, int R, bool& D) { GrKolumnyButtonClick(Sn, C, R, D); };
  GrKolumny->OnGetCheckState = [this](TObject* Sn, int C, int R, bool& Ch, bool& E) {
    GrKolumnyGetCheckState(Sn, C, R, Ch, E);
  };
  GrKolumny->OnGetEditStyle = [this](TObject* Sn, int C, int R, TMEditStyle& St, bool& A) {
    GrKolumnyGetEditStyle(Sn, C, R, St, A);
  };
  GrKolumny->OnSelectCell = [this](TObject* Sn) { GrKolumnySelectCell(Sn); };
  GrKolumny->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrKolumnyGetText(Sn, C, R, T); };
  HdKolumny->SetFocusControl(GrKolumny);
  // Hidden and sized to nothing, it exists only to hold the sections being edited; GetKolumny
  // returns them, and grid row N is section N.
  HdKopia = new TMHeader(this);
  HdKopia->SetName("HdKopia");
  HdKopia->SetParent(this);
  HdKopia->SetAutoHeight(false);
  HdKopia->SetFloatingTitles(true);
  HdKopia->SetBounds(0, 0, 0, 0);
  HdKopia->SetVisible(false);
  LblDrzewkoAsPoLewej = new TLabel(this);
  LblDrzewkoAsPoLewej->SetName("LblDrzewkoAsPoLewej");
  LblDrzewkoAsPoLewej->SetParent(this);
  LblDrzewkoAsPoLewej->SetBounds(48, 256, 230, 16);
  LblDrzewkoAsPoLewej->SetCaption("Wybór asortymentu na wykazie towarów:");
  CbDrzewkoAsPoLewej = new THLVComboBox(this);
  CbDrzewkoAsPoLewej->SetName("CbDrzewkoAsPoLewej");
  CbDrzewkoAsPoLewej->SetParent(this);
  // Its longer choice fits beside the drop arrow.
  CbDrzewkoAsPoLewej->SetBounds(284, 252, 180, 24);
  CbDrzewkoAsPoLewej->Items()->Add("w osobnym oknie");
  CbDrzewkoAsPoLewej->Items()->Add("drzewko w oknie towarów");
  CbDrzewkoAsPoLewej->SetTabStop(true);
  CbDrzewkoAsPoLewej->SetTabOrder(1);
  LblTimeout1 = new TLabel(this);
  LblTimeout1->SetName("LblTimeout1");
  LblTimeout1->SetParent(this);
  LblTimeout1->SetBounds(48, 288, 350, 16);
  LblTimeout1->SetCaption("Automatyczne czyszczenie tekstu wyszukiwarki [1..59 sekund]:");
  EdTimeout = new TEdit(this);
  EdTimeout->SetName("EdTimeout");
  EdTimeout->SetParent(this);
  EdTimeout->SetBounds(404, 284, 40, 24);
  EdTimeout->SetMaxLength(2);
  EdTimeout->SetTabStop(true);
  EdTimeout->SetTabOrder(2);
  EdTimeout->OnChange = [this](TObject* Sn) { EdTimeoutChange(Sn); };
  EdTimeout->OnExit = [this](TObject* Sn) { ZmianaKontrolki(Sn); };
  LblTimeout2 = new TLabel(this);
  LblTimeout2->SetName("LblTimeout2");
  LblTimeout2->SetParent(this);
  LblTimeout2->SetBounds(48, 308, 350, 14);
  LblTimeout2->Font()->SetHeight(-11);
  LblTimeout2->SetCaption("(ustawienie dotyczy wszystkich wykazów)");
  // The labels are measured in the font they show in: the choice keeps its
  // right edge and gives way on the left, the timeout box moves right and the
  // dialog widens with it.
  MakeRoomForLabel(LblDrzewkoAsPoLewej, CbDrzewkoAsPoLewej, 4);
  // How far the label's right edge plus a 6-pixel gap runs past the box; if the label ends at 410,
  // Brak = 410 + 6 - 404 = 12, the box moves to 416 and the dialog grows from 460 to 472.
  const int Brak = LblTimeout1->Left() + LblTimeout1->Width() + 6 - EdTimeout->Left();
  if (Brak > 0) {
    EdTimeout->SetLeft(EdTimeout->Left() + Brak);
    // The maximum is raised before the minimum so the minimum never exceeds it, and both come
    // before SetWidth, which the old 460 limits would otherwise hold back.
    Constraints()->SetMaxWidth(Width() + Brak);
    Constraints()->SetMinWidth(Width() + Brak);
    SetWidth(Width() + Brak);
  }
  // Shortcuts are F2 and Esc, Shift with Up or Down to move a column, F5 for the defaults, and Ins
  // and Del to show all or none.
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  const TShiftState Shift = TShiftState() << ssShift;
  DodajPrzycisk(StatBar, "Blizej", "Bliżej", ShortCut(VK_UP, Shift))->SetShortCutText("Shift+Góra");
  DodajPrzycisk(StatBar, "Dalej", "Dalej", ShortCut(VK_DOWN, Shift))->SetShortCutText("Shift+Dół");
  DodajPrzycisk(StatBar, "Domyslne", "Domyślne", ShortCut(VK_F5, TShiftState()));
  DodajPrzycisk(StatBar, "Wszystkie", "Wszystkie", ShortCut(VK_INSERT, TShiftState()), false);
  DodajPrzycisk(StatBar, "Zadna", "Żadna", ShortCut(VK_DELETE, TShiftState()), false);
  SetActiveControl(GrKolumny);
}

TMSections* TFmHLVKonfiguracjaKolumn::GetKolumny() const { return HdKopia->Sections(); }

// Moves the section named KolumnaStala to the front and shows it; a null set, a blank name or a
// name the set lacks leaves everything as it was.
void TFmHLVKonfiguracjaKolumn::UstawKolumneStala(TMSections* sekcje) const {
  if (!sekcje || Trim(KolumnaStala).empty()) return;
  if (TMSection* S = sekcje->Find(KolumnaStala)) {
    S->SetIndex(0);
    S->SetActive(true);
  }
}

// Names are compared trimmed and upper-cased, so " cena" matches "CENA"; a blank entry in the list
// never matches.
bool TFmHLVKonfiguracjaKolumn::Pominieta(int Wiersz) const {
  if (!KolumnyPominiete) return false;
  const std::string Nazwa = AnsiUpperCase(Trim((*GetKolumny())[Wiersz]->Name()));
  for (int I = 0; I < KolumnyPominiete->Count(); ++I) {
    const std::string P = AnsiUpperCase(Trim((*KolumnyPominiete)[I]));
    if (!P.empty() && P == Nazwa) return true;
  }
  return false;
}

bool TFmHLVKonfiguracjaKolumn::Stala(int Wiersz) const {
  return !Trim(KolumnaStala).empty() && (*GetKolumny())[Wiersz]->HasName(KolumnaStala);
}

// The OK button is enabled only while this is true, and OK closes the dialog only then.
bool TFmHLVKonfiguracjaKolumn::JestAktywna() const {
  TMSections* S = GetKolumny();
  for (int I = 0; I < S->Count(); ++I)
    if ((*S)[I]->Active()) return true;
  return false;
}

void TFmHLVKonfiguracjaKolumn::GrKolumnySelectCell(TObject*) { OdswiezStan(); }

// Only column 0 has text, the section's title; rows outside the section count get none.
void TFmHLVKonfiguracjaKolumn::GrKolumnyGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  if (ACol == 0 && ARow >= 0 && ARow < GetKolumny()->Count()) Txt = (*GetKolumny())[ARow]->Title();
}

void TFmHLVKonfiguracjaKolumn::GrKolumnyGetEditStyle(TObject*, int ACol, int, TMEditStyle& EditStyle,
                                                     bool& AllowEdit) {
  if (ACol == 0) EditStyle = mesLeftCheck;
  AllowEdit = false;
}

// Reading a skipped column's state also switches it off, so it cannot stay shown once painted. A
// shown fixed column is disabled so it cannot be unchecked, while a hidden one stays clickable so
// it can be turned on.
void TFmHLVKonfiguracjaKolumn::GrKolumnyGetCheckState(TObject*, int, int ARow, bool& Checked, bool& Enabled) {
  if (ARow < 0 || ARow >= GetKolumny()->Count()) return;
  TMSection* S = (*GetKolumny())[ARow];
  if (Pominieta(ARow)) {
    S->SetActive(false);
    Checked = false;
    Enabled = false;
    return;
  }
  Checked = S->Active();
  Enabled = !(S->Active() && Stala(ARow));
}

// Down arrives as the requested state; a skipped column is forced to hidden and the fixed one to
// shown before the section takes it.
void TFmHLVKonfiguracjaKolumn::GrKolumnyButtonClick(TObject*, int, int ARow, bool& Down) {
  if (ARow < 0 || ARow >= GetKolumny()->Count()) return;
  TMSection* S = (*GetKolumny())[ARow];
  if (Pominieta(ARow))
    Down = false;
  else if (Stala(ARow))
    Down = true;
  S->SetActive(Down);
  OdswiezStan();
}

// Goes through the same check rules row by row, skipping disabled rows. With Odwroc each enabled
// row flips; otherwise each takes Stan. "None" therefore still leaves a shown fixed column shown.
void TFmHLVKonfiguracjaKolumn::UstawWszystkie(bool Stan, bool Odwroc) {
  for (int I = 0; I < GetKolumny()->Count(); ++I) {
    bool Zaznaczony = false, Wlaczony = true;
    GrKolumnyGetCheckState(GrKolumny, 0, I, Zaznaczony, Wlaczony);
    if (!Wlaczony) continue;
    bool Down = Odwroc ? !Zaznaczony : Stan;
    GrKolumnyButtonClick(GrKolumny, 0, I, Down);
  }
  GrKolumny->Invalidate();
  OdswiezStan();
}

// Ctrl and Alt combinations are left to the grid. Setting Key to 0 marks the key as consumed.
void TFmHLVKonfiguracjaKolumn::GrKolumnyKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  if (Key == VK_ADD || Key == VK_SUBTRACT) {
    const bool Plus = Key == VK_ADD;
    Key = 0;
    // Shift with numeric + or - acts like the all or none buttons; plain + or - sets only the
    // selected row.
    if (Shift.Contains(ssShift)) {
      bool Handled = false;
      StatBarButtonClick(StatBar, StatBar->FindButton(Plus ? "Wszystkie" : "Zadna"), Handled);
      return;
    }
    const int W = GrKolumny->SelRow();
    if (W < 0 || W >= GetKolumny()->Count()) return;
    bool Down = Plus;
    GrKolumnyButtonClick(GrKolumny, 0, W, Down);
    GrKolumny->InvalidateRowEx(W);
    // The selection moves down one row so repeated presses walk the list.
    if (W + 1 < GrKolumny->Rows()) GrKolumny->SetSelRow(W + 1);
    OdswiezStan();
  } else if (Key == VK_MULTIPLY && !Shift.Contains(ssShift)) {
    Key = 0;
    UstawWszystkie(false, true);
  }
}

// Removes every character but digits; the text is rewritten only when something was removed.
void TFmHLVKonfiguracjaKolumn::EdTimeoutChange(TObject*) {
  const std::string Tekst = EdTimeout->GetText();
  const std::string Cyfry = TxTools(Tekst).DelAnyOtherChar("0123456789");
  if (Cyfry != Tekst) EdTimeout->SetText(Cyfry);
}

// Text that is not a number keeps the previous value; the rest is clamped to 1..59, so 0 becomes 1
// and 75 becomes 59.
void TFmHLVKonfiguracjaKolumn::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == EdTimeout) {
    int Wartosc = CzasKasowania, Liczba;
    if (TryStrToInt(Trim(EdTimeout->GetText()), Liczba)) Wartosc = Liczba;
    CzasKasowania = Wartosc <= 0 ? 1 : Wartosc >= 60 ? 59 : Wartosc;
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVKonfiguracjaKolumn::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == EdTimeout) {
    EdTimeout->SetText(IntToStr(CzasKasowania));
  } else if (Kontrolka == GrKolumny) {
    // One grid row per section, which matters after Domyślne replaces the sections.
    GrKolumny->SetRows(GetKolumny()->Count());
    GrKolumny->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

// Bliżej needs a row above the selected one. Dalej needs a row below it and is refused for the
// fixed column so it keeps the first place. Domyślne is enabled only when defaults were given.
void TFmHLVKonfiguracjaKolumn::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  const bool Lista = AktywnaKontrolka() == GrKolumny;
  const int W = GrKolumny->SelRow(), N = GetKolumny()->Count();
  if (TMStatusButton* B = Pasek->FindButton("OK")) B->SetEnabled(JestAktywna());
  if (TMStatusButton* B = Pasek->FindButton("Blizej")) B->SetEnabled(Lista && W >= 1 && W < N);
  if (TMStatusButton* B = Pasek->FindButton("Dalej")) B->SetEnabled(Lista && W >= 0 && W < N - 1 && !Stala(W));
  if (TMStatusButton* B = Pasek->FindButton("Domyslne")) B->SetEnabled(KolumnyDomyslne != nullptr);
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVKonfiguracjaKolumn::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                 bool Dozwolony) {
  // OK first reads every control. With no shown column the dialog stays open; otherwise the
  // clamped time becomes the global value and is stored before closing.
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    if (JestAktywna()) {
      CzasKasowaniaPrzeszukiwarki = CzasKasowania;
      ZapiszCzasKasowaniaPrzeszukiwarki();
      SetModalResult(mrOk);
    } else {
      OdswiezStan();
    }
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  const bool Blizej = Przycisk->HasName("Blizej");
  if (Blizej || Przycisk->HasName("Dalej")) {
    const int W = GrKolumny->SelRow(), N = GetKolumny()->Count();
    if (AktywnaKontrolka() != GrKolumny) return false;
    // The same limits as UstawPrzyciski, rechecked because a shortcut can arrive while the button
    // is disabled.
    if (Blizej ? (W < 1 || W >= N) : (W < 0 || W >= N - 1 || Stala(W))) return false;
    const int Cel = Blizej ? W - 1 : W + 1;
    (*GetKolumny())[W]->SetIndex(Cel);
    GrKolumny->InvalidateRowEx(W);
    GrKolumny->InvalidateRowEx(Cel);
    GrKolumny->SetSelRow(Cel);
    OdswiezStan();
    return true;
  }
  if (Przycisk->HasName("Domyslne")) {
    if (!KolumnyDomyslne) return false;
    // Replaces the edited copy with the defaults, whose fixed column was already put first by
    // KonfigurujKolumny.
    GetKolumny()->Assign(KolumnyDomyslne);
    DaneDoKontrolki(GrKolumny);
    OdswiezStan();
    return true;
  }
  const bool Wszystkie = Przycisk->HasName("Wszystkie");
  if (Wszystkie || Przycisk->HasName("Zadna")) {
    UstawWszystkie(Wszystkie, false);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// Sections are matched by name, and sections of zrodlo that cel lacks are skipped. Each matched
// section in cel takes its source's shown state, size and position, the position clamped to cel's
// last index. For a source order C, A, B this gives C index 0, A index 1 and B index 2.
void KopiujUstawieniaKolumn(TMSections* cel, TMSections* zrodlo) {
  for (int I = 0; I < zrodlo->Count(); ++I) {
    TMSection* Z = (*zrodlo)[I];
    TMSection* C = cel->Find(Z->Name());
    if (!C) continue;
    C->SetActive(Z->Active());
    C->SetSize(Z->Size());
    C->SetIndex(std::min(I, cel->Count() - 1));
  }
}

// Returns true only when the user accepted with at least one shown column; otherwise kolumny and
// *drzewkoAsPoLewej are left untouched.
bool KonfigurujKolumny(TMSections* kolumny, TMSections* domyslne, const std::string& kolumnaStala,
                       TStringList* pominiete, bool* drzewkoAsPoLewej) {
  std::unique_ptr<TFmHLVKonfiguracjaKolumn> Okno(new TFmHLVKonfiguracjaKolumn(nullptr));
  Okno->CzasKasowania = CzasKasowaniaPrzeszukiwarki;
  Okno->KolumnaStala = Trim(kolumnaStala);
  Okno->KolumnyPominiete = pominiete;
  Okno->WczytajUstawienia(KluczUstawien, nullptr);
  // The fixed column is put first and shown in both the list and the defaults before copying, so
  // the dialog opens with it in place and Domyślne keeps it there.
  Okno->UstawKolumneStala(kolumny);
  Okno->UstawKolumneStala(domyslne);
  Okno->GetKolumny()->Assign(kolumny);
  Okno->KolumnyDomyslne = domyslne;
  if (drzewkoAsPoLewej) {
    Okno->CbDrzewkoAsPoLewej->SetItemIndex(*drzewkoAsPoLewej ? 1 : 0);
  } else {
    // Without the assortment choice, its row is hidden and the list panel grows 32 pixels into it,
    // while the timeout label, box and note move down by the same 32.
    Okno->LblDrzewkoAsPoLewej->SetVisible(false);
    Okno->CbDrzewkoAsPoLewej->SetVisible(false);
    for (TControl* K : {static_cast<TControl*>(Okno->LblTimeout1), static_cast<TControl*>(Okno->LblTimeout2),
                        static_cast<TControl*>(Okno->EdTimeout)})
      K->SetTop(K->Top() + 32);
    Okno->PanKolumny->SetHeight(Okno->PanKolumny->Height() + 32);
  }
  Okno->DaneDoKontrolek();
  bool Zatwierdzone = Okno->ShowModal() == mrOk;
  // The dialog's own settings are saved whether it was accepted or cancelled.
  Okno->ZapiszUstawienia(KluczUstawien, nullptr);
  if (Zatwierdzone) {
    TMSections* Kopia = Okno->GetKolumny();
    bool Aktywna = false;
    for (int I = 0; I < Kopia->Count() && !Aktywna; ++I) Aktywna = (*Kopia)[I]->Active();
    Zatwierdzone = Aktywna;
    if (Zatwierdzone) {
      // The fixed column is applied again so it goes back first and shown even if the user moved
      // it, then the layout is copied back by name.
      Okno->UstawKolumneStala(Kopia);
      KopiujUstawieniaKolumn(kolumny, Kopia);
      if (drzewkoAsPoLewej) *drzewkoAsPoLewej = Okno->CbDrzewkoAsPoLewej->ItemIndex() == 1;
    }
  }
  return Zatwierdzone;
}
