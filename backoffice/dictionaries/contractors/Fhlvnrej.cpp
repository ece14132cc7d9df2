/*
 * A modal dialog for a contractor's registration numbers, one per grid row.
 * EdytujNumeryRejestracyjneWOknie loads the numbers into Numery, sets Edycja, restores the window
 * settings and shows the dialog; only on OK does it store Numery back through the contractor and
 * warn about numbers that did not fit. In edit mode the grid holds one row more than there are
 * numbers, the "<nowy>" row. Unlike the text list, every row is editable: accepted text replaces
 * the number in its row, and an empty value deletes it. After each change a posted message
 * reselects a row once the grid's event has returned.
 */
#include "backoffice/dictionaries/contractors/Fhlvnrej.h"

#include <algorithm>
#include <memory>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"

namespace {
// Handled in Dispatch; the row travels in LPARAM.
constexpr UINT WmZaznaczWiersz = WM_USER + 401;
}

TFmHLVNumeryRejestracyjne::TFmHLVNumeryRejestracyjne(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVNumeryRejestracyjne");
  SetCaption("Lista numerów rejestracyjnych");
  // The window can be resized and maximised, though not below the minimum constraints set below.
  SetBorderStyle(bsSizeable);
  SetBorderIcons(biSystemMenu | biMaximize);
  SetClientWidth(300);
  SetClientHeight(260);
  Constraints()->SetMinWidth(280);
  Constraints()->SetMinHeight(200);
  PanNumery = new TPanel(this);
  PanNumery->SetParent(this);
  PanNumery->SetName("PanNumery");
  PanNumery->SetAlign(alClient);
  PanNumery->SetCaption("");
  HdNumery = new TMHeader(this);
  HdNumery->SetParent(PanNumery);
  HdNumery->SetName("HdNumery");
  HdNumery->SetAlign(alTop);
  TMSection* S = HdNumery->Sections()->Add();
  S->SetName("Numer");
  S->SetTitle("Numery rejestracyjne");
  S->SetSize(270);
  S->SetTitleAlignment(maCenter);
  S->SetAlignment(maRightBottom);
  S->SetAllowClick(false);
  GrNumery = new TMTextGrid(this);
  GrNumery->SetParent(PanNumery);
  GrNumery->SetName("GrNumery");
  GrNumery->SetAlign(alClient);
  GrNumery->SetHeader(HdNumery);
  GrNumery->SetTabStop(true);
  HdNumery->SetFocusControl(GrNumery);
  GrNumery->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrNumeryGetText(Sn, C, R, T); };
  GrNumery->OnGetEditText = [this](TObject* Sn, int C, int R, std::string& T) { GrNumeryGetEditText(Sn, C, R, T); };
  GrNumery->OnGetEditStyle = [this](TObject* Sn, int C, int R, TMEditStyle& St, bool& A) {
    GrNumeryGetEditStyle(Sn, C, R, St, A);
  };
  GrNumery->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) {
    GrNumeryAcceptText(Sn, C, R, V, I);
  };
  DodajPrzycisk(StatBar, "OK", "Zatwierdzenie listy", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
}

void TFmHLVNumeryRejestracyjne::UstawWiersze() {
  const int N = int(Numery.size());
  GrNumery->SetMode(Edycja ? mgmPreferEdit : mgmNormal);
  // For example, 2 numbers give 3 rows while editing, row 2 being "<nowy>", and 2 rows otherwise.
  GrNumery->SetRows(Edycja ? N + 1 : N);
  GrNumery->InvalidateColEx(0);
}

void TFmHLVNumeryRejestracyjne::GrNumeryGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  const int N = int(Numery.size());
  // Rows below N show their number, row N the placeholder, and any other cell an empty text.
  Txt = ACol == 0 && ARow >= 0 && ARow < N ? Numery[ARow]->Numer : ACol == 0 && ARow == N ? "<nowy>" : "";
}

void TFmHLVNumeryRejestracyjne::GrNumeryGetEditText(TObject*, int ACol, int ARow, std::string& Txt) {
  // The editor opens with the number itself, or empty on the new row.
  Txt = ACol == 0 && ARow >= 0 && ARow < int(Numery.size()) ? Numery[ARow]->Numer : "";
}

void TFmHLVNumeryRejestracyjne::GrNumeryGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& Styl, bool& Wolno) {
  // In edit mode every number row and the new row may be edited; in view mode none can.
  Wolno = Edycja && ACol == 0 && ARow >= 0 && ARow <= int(Numery.size());
  Styl = Wolno ? mesEdit : mesStatic;
}

void TFmHLVNumeryRejestracyjne::GrNumeryAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  if (!Edycja || ACol != 0 || ARow < 0 || ARow > int(Numery.size())) return;
  const std::string T = Trim(Value);
  // An existing row's number is removed first, so accepting replaces it.
  if (ARow < int(Numery.size())) UsunNrRej(Numery, ARow);
  int Wiersz = ARow;
  // An empty trimmed value only deletes: with 3 numbers, clearing row 1 leaves 2.
  if (!T.empty()) DodajNrRej(Numery, T, Wiersz);
  UstawWiersze();
  OdswiezStan();
  // The selection waits for the posted message, which is handled after the grid's current event.
  ZaznaczWierszPozniej(Wiersz);
}

void TFmHLVNumeryRejestracyjne::ZaznaczWierszPozniej(int wiersz) {
  PostMessage(Handle(), WmZaznaczWiersz, 0, LPARAM(wiersz));
}

void TFmHLVNumeryRejestracyjne::ObsluzZaznaczWiersz(TMessage& message) {
  if (const int Wierszy = GrNumery->Rows(); Wierszy > 0)
    GrNumery->SetSelRow(std::clamp(int(message.LParam), 0, Wierszy - 1));
  message.Result = 0;
}

void TFmHLVNumeryRejestracyjne::Dispatch(TMessage& Message) {
  if (Message.Msg == WmZaznaczWiersz)
    ObsluzZaznaczWiersz(Message);
  else
    TFmHLVWDDlgBase::Dispatch(Message);
}

void TFmHLVNumeryRejestracyjne::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter in the grid closes the editor and moves forward instead of moving focus.
  if (Kontrolka == GrNumery) {
    Dalej = false;
    GrNumery->HideEditorGoForward();
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVNumeryRejestracyjne::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // OK is enabled only in edit mode.
  if (TMStatusButton* OK = Pasek->FindButton("OK")) OK->SetEnabled(Edycja);
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVNumeryRejestracyjne::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony || !Edycja) return false;
    // Pending edits are committed to Numery before the dialog closes.
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    // Cancelling asks nothing; the dialog's copy is simply dropped.
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool EdytujNumeryRejestracyjneWOknie(TDmHLVKontrahent* kontrahent, bool edycja) {
  // No owner, so the unique_ptr alone frees the dialog.
  std::unique_ptr<TFmHLVNumeryRejestracyjne> Okno(new TFmHLVNumeryRejestracyjne(nullptr));
  kontrahent->WczytajNumeryRejestracyjne(Okno->Numery);
  Okno->Edycja = edycja;
  // The same key is used for loading and for saving the settings.
  Okno->WczytajUstawienia("Okna\\NumeryRej", nullptr);
  Okno->DaneDoKontrolek();
  Okno->UstawWiersze();
  const bool Wynik = Okno->ShowModal() == mrOk;
  // Settings are saved whatever the modal result, before anything is stored.
  Okno->ZapiszUstawienia("Okna\\NumeryRej", nullptr);
  if (Wynik) {
    // Numbers past the 30 descriptions would otherwise vanish unnoticed.
    if (const int Pominiete = kontrahent->ZapiszNumeryRejestracyjne(Okno->Numery); Pominiete > 0)
      Application->MessageBox(
          "Nie zmieściło się " + IntToStr(Pominiete) + " numerów rejestracyjnych, nie zostaną one zapisane.",
          "Lista numerów rejestracyjnych", MB_OK | MB_ICONWARNING);
  }
  return Wynik;
}
