/*
 * A modal dialog that edits a sorted copy of a string list in one grid column. The constructor
 * builds the panel, header and grid, routes the grid's events to the GrTeksty handlers, copies and
 * sorts the source list and sizes the grid. Wykonaj runs the whole session and writes the copy
 * back only on mrOk. In edit mode the grid has one row more than there are entries; accepting text
 * there appends an entry and posts a private message that moves the selection once the grid's own
 * handling has returned. Deletions pass a confirmation and the caller's optional check.
 */
#include "backoffice/dictionaries/contractors/Fhlvklt.h"

#include <algorithm>

#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"

namespace {

// The same key serves for loading and for saving the window settings in Wykonaj.
const char* const KluczUstawien = "Formularze\\ListaTekstow";
// Posted by ZlecWyborWiersza and caught in Dispatch, so the selection changes only after the
// current grid event has finished.
constexpr UINT WmWybierzWiersz = WM_USER + 401;
const char* const TytulZmian = "UWAGA: zmiana tekstów";

// Case-insensitive order through AnsiCompareText; both the dialog's copy and the list handed back
// are sorted this way.
void Sortuj(TStringList* L) {
  L->CustomSort([](const TStringList& S, int a, int b) { return AnsiCompareText(S[a], S[b]); });
}

}  // namespace

TFmHLVKonfiguracjaListyTekstow::TFmHLVKonfiguracjaListyTekstow(TComponent* owner,
                                                               THLVSprawdzenieUsuniecia sprawdzenie, bool edycja,
                                                               TStringList* zrodlo)
    : TFmHLVWDDlgBase(owner),
      FTeksty(std::make_unique<TStringList>()),
      FEdycja(edycja),
      FSprawdzenie(std::move(sprawdzenie)) {
  SetName("FmHLVKonfiguracjaListyTekstow");
  SetCaption("Konfiguracja listy tekstów");
  SetBounds(0, 0, 400, 360);
  DodajPrzycisk(StatBar, "OK", "Zapisz", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Dodaj", "Dodaj", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Usun", "Usuń", ShortCut(VK_DELETE, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  PanTlo = new TPanel(this);
  PanTlo->SetName("PanTlo");
  PanTlo->SetParent(this);
  PanTlo->SetAlign(alClient);
  Header = new TMHeader(this);
  Header->SetName("Header");
  Header->SetParent(PanTlo);
  Header->SetAlign(alTop);
  TMSection* S = Header->Sections()->Add();
  S->SetName("Tekst");
  S->SetTitle("Tekst");
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  GrTeksty = new TMTextGrid(this);
  GrTeksty->SetName("GrTeksty");
  GrTeksty->SetParent(PanTlo);
  GrTeksty->SetAlign(alClient);
  GrTeksty->SetHeader(Header);
  GrTeksty->SetTabStop(true);
  GrTeksty->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrTekstyGetText(Sn, C, R, T); };
  GrTeksty->OnGetEditText = [this](TObject* Sn, int C, int R, std::string& T) { GrTekstyGetEditText(Sn, C, R, T); };
  GrTeksty->OnGetEditStyle = [this](TObject* Sn, int C, int R, TMEditStyle& St, bool& A) {
    GrTekstyGetEditStyle(Sn, C, R, St, A);
  };
  GrTeksty->OnAcceptText = [this](TObject* Sn, int C, int R, const std::string& V, int I) {
    GrTekstyAcceptText(Sn, C, R, V, I);
  };
  GrTeksty->OnGetAlignment = [this](TObject* Sn, int C, int R, TMAlignment& A) { GrTekstyGetAlignment(Sn, C, R, A); };
  GrTeksty->OnGetColors = [this](TObject* Sn, int C, int R, TColor& B, TColor& F, bool H) {
    GrTekstyGetColors(Sn, C, R, B, F, H);
  };
  GrTeksty->OnSelectCell = [this](TObject* Sn) { GrTekstySelectCell(Sn); };
  Header->SetFocusControl(GrTeksty);
  SetActiveControl(GrTeksty);
  // A null source leaves the list empty.
  if (zrodlo) FTeksty->AddStrings(zrodlo);
  // Sorted once here; entries added later are appended and sorted only when Wykonaj copies them
  // back.
  Sortuj(FTeksty.get());
  OdswiezWiersze();
  // Loading the source counts as no change, so OK without edits closes as a cancel.
  FZmieniony = false;
}

TFmHLVKonfiguracjaListyTekstow::~TFmHLVKonfiguracjaListyTekstow() = default;

bool TFmHLVKonfiguracjaListyTekstow::Wykonaj(TStringList* lista, const std::string& tytul,
                                             const std::string& tytulKolumny, THLVSprawdzenieUsuniecia sprawdzenie,
                                             bool edycja) {
  // No owner, so the unique_ptr alone frees the dialog.
  std::unique_ptr<TFmHLVKonfiguracjaListyTekstow> Okno(
      new TFmHLVKonfiguracjaListyTekstow(nullptr, std::move(sprawdzenie), edycja, lista));
  // An empty title or column title keeps the default set in the constructor.
  if (!tytul.empty()) Okno->SetCaption(tytul);
  if (!tytulKolumny.empty()) Okno->UstawTytulKolumny(tytulKolumny);
  bool Wynik = false;
  {
    // Settings are saved when the block ends, even if ShowModal or the copy back raises.
    auto Sprzatanie = ScopeExit([&] { Okno->ZapiszUstawienia(KluczUstawien, nullptr); });
    Okno->WczytajUstawienia(KluczUstawien, nullptr);
    Okno->DaneDoKontrolek();
    // mrOk comes only from a confirmed OK after a change, so an unchanged list returns false and
    // leaves lista untouched.
    if (Okno->ShowModal() == mrOk) {
      lista->Clear();
      lista->AddStrings(Okno->FTeksty.get());
      // For example, a source {"b","A"} is shown as {"A","b"}; after adding "C" lista receives
      // {"A","b","C"}.
      Sortuj(lista);
      Wynik = true;
    }
  }
  return Wynik;
}

void TFmHLVKonfiguracjaListyTekstow::UstawTytulKolumny(const std::string& tekst) {
  FTytulKolumny = tekst;
  // The field is always stored, but an empty text leaves the header's "Tekst" title as it is.
  if (!tekst.empty()) Header->Sections()->ByName("Tekst")->SetTitle(tekst);
}

void TFmHLVKonfiguracjaListyTekstow::OdswiezWiersze() {
  GrTeksty->SetMode(FEdycja ? mgmPreferEdit : mgmNormal);
  // For example, 3 entries give 4 rows in edit mode, row 3 being the "<dodaj>" row, and 3 rows
  // when read-only.
  GrTeksty->SetRows(FTeksty->Count() + (FEdycja ? 1 : 0));
  GrTeksty->InvalidateColEx(0);
}

int TFmHLVKonfiguracjaListyTekstow::GetLiczbaTekstow() const { return FTeksty->Count(); }
std::string TFmHLVKonfiguracjaListyTekstow::GetTekst(int i) const { return (*FTeksty)[i]; }

bool TFmHLVKonfiguracjaListyTekstow::CzyWierszTekstu(int ACol, int ARow) const {
  // Row Count, the add row, passes too; the callers tell it apart by comparing with Count.
  return ACol == 0 && ARow >= 0 && ARow <= FTeksty->Count();
}

// ---- grid ----

void TFmHLVKonfiguracjaListyTekstow::GrTekstyGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  if (!CzyWierszTekstu(ACol, ARow)) return;
  // Rows below Count show their entry; row Count shows the placeholder.
  Txt = ARow < FTeksty->Count() ? (*FTeksty)[ARow] : "<dodaj>";
}

void TFmHLVKonfiguracjaListyTekstow::GrTekstyGetEditText(TObject*, int ACol, int ARow, std::string& Txt) {
  if (!CzyWierszTekstu(ACol, ARow)) return;
  // The editor opens empty on the add row rather than showing the placeholder.
  Txt = ARow < FTeksty->Count() ? (*FTeksty)[ARow] : "";
}

void TFmHLVKonfiguracjaListyTekstow::GrTekstyGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& EditStyle,
                                                          bool& AllowEdit) {
  if (!CzyWierszTekstu(ACol, ARow)) return;
  // Only the add row takes input; existing entries are static, so they can be deleted but not
  // changed.
  const bool Dodawany = ARow == FTeksty->Count();
  EditStyle = Dodawany ? mesEdit : mesStatic;
  AllowEdit = Dodawany;
}

void TFmHLVKonfiguracjaListyTekstow::GrTekstyAcceptText(TObject*, int ACol, int ARow, const std::string& Value,
                                                        int) {
  // In view mode nothing is accepted, even if an editor opened.
  if (!FEdycja || !CzyWierszTekstu(ACol, ARow)) return;
  std::string T = Trim(Value);
  // Blank or whitespace-only input adds nothing and leaves the changed flag as it is.
  if (T.empty()) return;
  // Semicolons are dropped, so " a;b " becomes "ab".
  T.erase(std::remove(T.begin(), T.end(), ';'), T.end());
  FTeksty->Add(T);
  FZmieniony = true;
  OdswiezWiersze();
  OdswiezStan();
  // With 3 entries, text accepted on row 3 makes 4 entries and 5 rows, and row 4, the new add row,
  // gets the selection.
  ZlecWyborWiersza(ARow + 1);
}

void TFmHLVKonfiguracjaListyTekstow::GrTekstyGetAlignment(TObject*, int ACol, int ARow, TMAlignment& Al) {
  // Only the add row is centred; other rows keep the grid's alignment.
  if (CzyWierszTekstu(ACol, ARow) && ARow == FTeksty->Count()) Al = maCenter;
}

void TFmHLVKonfiguracjaListyTekstow::GrTekstyGetColors(TObject*, int ACol, int ARow, TColor&, TColor& FGColor,
                                                       bool Highlighted) {
  // The add row is drawn green, brighter while highlighted, and only in edit mode.
  if (FEdycja && CzyWierszTekstu(ACol, ARow) && ARow == FTeksty->Count())
    FGColor = Highlighted ? RGB(0, 255, 0) : RGB(0, 128, 0);
}

// Each change of the selected cell refreshes the form's state.
void TFmHLVKonfiguracjaListyTekstow::GrTekstySelectCell(TObject*) { OdswiezStan(); }

void TFmHLVKonfiguracjaListyTekstow::ZlecWyborWiersza(int wiersz) {
  // The row travels in WPARAM.
  PostMessage(Handle(), WmWybierzWiersz, WPARAM(wiersz), 0);
}

void TFmHLVKonfiguracjaListyTekstow::WybierzWiersz(TMessage& Message) {
  const int Wierszy = GrTeksty->Rows();
  // With no rows, nothing is selected.
  if (Wierszy <= 0) return;
  // The posted row is clamped to the current rows, so a row past the end selects the last one.
  GrTeksty->SetSelRow(std::clamp(int(Message.WParam), 0, Wierszy - 1));
}

void TFmHLVKonfiguracjaListyTekstow::Dispatch(TMessage& Message) {
  // Only the private message is handled here; every other message goes to the base class.
  if (Message.Msg == WmWybierzWiersz)
    WybierzWiersz(Message);
  else
    TFmHLVWDDlgBase::Dispatch(Message);
}

// ---- buttons ----

void TFmHLVKonfiguracjaListyTekstow::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // Enter in the grid closes the editor and moves forward, and Dalej=false keeps the base from
  // moving focus.
  if (Kontrolka == GrTeksty) {
    Dalej = false;
    GrTeksty->HideEditorGoForward();
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVKonfiguracjaListyTekstow::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  const int W = GrTeksty->SelRow();
  if (TMStatusButton* B = Pasek->FindButton("OK")) B->SetEnabled(FEdycja);
  // Usun is enabled only on an entry row: with 3 entries, SelRow 3 (the add row) disables it.
  if (TMStatusButton* B = Pasek->FindButton("Usun")) B->SetEnabled(FEdycja && W >= 0 && W < FTeksty->Count());
  if (TMStatusButton* B = Pasek->FindButton("Dodaj")) B->SetEnabled(FEdycja);
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVKonfiguracjaListyTekstow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                                      bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony || !FEdycja) return false;
    // Pending edits are committed before FZmieniony is tested.
    KontrolkiDoDanych();
    // Without changes OK closes as a cancel; answering No to the question keeps the dialog open,
    // yet the click still counts as handled.
    if (!FZmieniony)
      SetModalResult(mrCancel);
    else if (Application->MessageBox("Czy na pewno zapisać ?", TytulZmian, MB_YESNO | MB_ICONQUESTION) == IDYES)
      SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    // Confirmation is asked only when something has changed.
    if (!FZmieniony || Application->MessageBox("Czy na pewno anulować wprowadzone zmiany?", TytulZmian,
                                               MB_YESNO | MB_ICONQUESTION) == IDYES)
      SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Dodaj")) {
    if (!FEdycja) return false;
    // The last row is the add row in edit mode, so Dodaj opens the editor there.
    GrTeksty->SetSelRow(GrTeksty->Rows() - 1);
    GrTeksty->ShowEditor();
    return true;
  }
  if (Przycisk->HasName("Usun")) {
    // While the editor is open the button goes to the base handling and no entry is deleted.
    if (GrTeksty->EditorMode()) return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
    const int W = GrTeksty->SelRow();
    // No selection, the add row or view mode: handled, nothing done.
    if (!FEdycja || W < 0 || W >= FTeksty->Count()) return true;
    const std::string Tekst = (*FTeksty)[W];
    if (Application->MessageBox("Czy na pewno usunąć : " + Tekst + "?", "Usuwanie pozycji",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
      return true;
    std::string Komunikat;
    // An empty check allows every deletion; when the check reports the entry in use, its message
    // is shown and the entry stays.
    if (FSprawdzenie && FSprawdzenie(Tekst, Komunikat)) {
      Application->MessageBox(Komunikat, "Usuwanie pozycji", MB_OK | MB_ICONWARNING);
      return true;
    }
    FTeksty->Delete(W);
    // The grid is refreshed before the row count shrinks, so the rows below the deleted entry move
    // up one.
    DaneDoKontrolki(GrTeksty);
    OdswiezWiersze();
    FZmieniony = true;
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}
