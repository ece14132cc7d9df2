/*
 * Lets the user save a shop group under a name or pick a stored group to read into it; FZapis
 * chooses between the two modes. Wykonaj builds the dialog, fills FNazwy with the stored names and
 * preselects the row matching the incoming name. The grid draws straight from FNazwy by row.
 * FNazwa holds the current name, whether it comes from the edit or from the list. OK saves, after
 * an overwrite question when the name exists, or loads a group that still exists; Delete removes
 * the selected group. The list is reloaded after each such store change.
 */
#include "backoffice/shops/Fhlvprow.h"

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/shops/Fhlvpzcw.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Settings key under which Wykonaj loads and stores the dialog's layout.
const char* const KluczOkna = "Okna\\ZapisGrupy";

// Group names may hold only ASCII letters, digits and underscores; the key filter drops everything
// else.
bool ZnakNazwy(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

TFmHLVZapisGrupySklepow::TFmHLVZapisGrupySklepow(TComponent* owner, bool zapis, THLVGrupaSklepow* grupa)
    : TFmHLVWDDlgBase(owner), FZapis(zapis), FGrupa(grupa), FNazwy(std::make_unique<TStringList>()) {
  SetName("FmHLVZapisGrupySklepow");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(330);
  SetClientHeight(260);
  KeyPreview = true;
  // Sorting is needed for Find in Wykonaj. Case-insensitive comparison with dupIgnore means names
  // differing only in case show as one row.
  FNazwy->SetCaseSensitive(false);
  FNazwy->Duplicates = dupIgnore;
  FNazwy->SetSorted(true);
  Img = new TImage(this);
  Img->SetName("Img");
  Img->SetParent(this);
  Img->SetBounds(8, 8, 32, 64);
  PanGrupy = new TPanel(this);
  PanGrupy->SetName("PanGrupy");
  PanGrupy->SetParent(this);
  PanGrupy->SetBounds(48, 8, 274, 180);
  PanGrupy->SetBevelOuter(bvLowered);
  PanGrupy->SetCaption("");
  HdGrupy = new TMHeader(this);
  HdGrupy->SetName("HdGrupy");
  HdGrupy->SetParent(PanGrupy);
  HdGrupy->SetAlign(alTop);
  TMSection* S = HdGrupy->Sections()->Add();
  S->SetName("Nazwa");
  S->SetTitle("Zapisane grupy sklepów");
  S->SetSize(250);
  S->SetTitleAlignment(maCenter);
  S->SetAllowClick(false);
  GrGrupy = new TMTextGrid(this);
  GrGrupy->SetName("GrGrupy");
  GrGrupy->SetParent(PanGrupy);
  GrGrupy->SetAlign(alClient);
  GrGrupy->SetMode(mgmStatic);
  GrGrupy->SetReadOnly(true);
  GrGrupy->SetStyle(mgsRowSelect);
  GrGrupy->SetHeader(HdGrupy);
  GrGrupy->SetTabStop(true);
  GrGrupy->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrGrupyGetText(Sn, C, R, T); };
  GrGrupy->OnSelectCell = [this](TObject*) { OdswiezStan(); };
  // A left double-click on a real row copies the name into the edit in save mode, or presses OK in
  // read mode.
  GrGrupy->OnCellClick = [this](TObject*, int, int ARow, int, int, TMouseButton Button, TShiftState Shift) {
    if (Button != mbLeft || !Shift.Contains(ssDouble) || ARow < 0 || ARow >= FNazwy->Count()) return;
    GrGrupy->SetSelRow(ARow);
    if (FZapis) {
      WybierzZListy();
    } else if (TMStatusButton* OK = StatBar->FindButton("OK"); OK && OK->Enabled()) {
      PrzyciskKlikniety(OK, true, true);
    }
  };
  // Enter never moves the current row.
  GrGrupy->OnNavigation = [this](TObject*, TMGridNavigation Nav, int& C, int& R, int& L, int& T, bool& E, bool& H) {
    // H = true claims every key; Return is swallowed without moving, and other moves use the
    // grid's default.
    H = true;
    if (Nav != mgnReturn) GrGrupy->DefaultNavigation(Nav, C, R, L, T, E);
  };
  HdGrupy->SetFocusControl(GrGrupy);
  LblNazwa = new TLabel(this);
  LblNazwa->SetName("LblNazwa");
  LblNazwa->SetParent(this);
  LblNazwa->SetBounds(48, 204, 44, 16);
  LblNazwa->SetCaption("Nazwa:");
  EdNazwa = new TEdit(this);
  EdNazwa->SetName("EdNazwa");
  EdNazwa->SetParent(this);
  EdNazwa->SetBounds(96, 200, 226, 24);
  EdNazwa->SetTabStop(true);
  EdNazwa->OnKeyPress = [this](TObject* Sn, char& K) { EdNazwaKeyPress(Sn, K); };
  EdNazwa->OnChange = [this](TObject* Sn) { EdNazwaChange(Sn); };
  LblNazwa->FocusControl = EdNazwa;
  DodajPrzycisk(StatBar, "OK", "Zapisz", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Usun", "Usuń grupę", ShortCut(VK_DELETE, TShiftState()));
  // Mode-dependent layout waits for the first show, after the saved settings have been applied.
  OnShow = [this](TObject* Sn) { FormShow(Sn); };
}

TFmHLVZapisGrupySklepow::~TFmHLVZapisGrupySklepow() = default;

bool TFmHLVZapisGrupySklepow::Wykonaj(std::string& nazwa, THLVGrupaSklepow* grupa, bool zapis) {
  std::unique_ptr<TFmHLVZapisGrupySklepow> D(new TFmHLVZapisGrupySklepow(nullptr, zapis, grupa));
  D->WczytajUstawienia(KluczOkna, nullptr);
  NormalizujNazweGrupy(nazwa);
  D->FNazwa = nazwa;
  D->OdswiezListeGrup();
  if (!zapis && D->FNazwy->Count() == 0) {
    nazwa.clear();
    return true;
  }
  int Pozycja = 0;
  // On a miss Find reports an insertion point, so the row is reset to 0; an empty list also gives
  // 0.
  if (!D->FNazwy->Find(D->FNazwa, Pozycja)) Pozycja = 0;
  D->GrGrupy->SetSelRow(Pozycja);
  D->DaneDoKontrolek();
  const bool Ok = D->ShowModal() == mrOk;
  D->ZapiszUstawienia(KluczOkna, nullptr);
  if (Ok) nazwa = D->FNazwa;
  return Ok;
}

void TFmHLVZapisGrupySklepow::OdswiezListeGrup() {
  // Reloads from the store, resizes the grid to the new count and refreshes the buttons.
  THLVGrupaSklepow::PobierzNazwyGrup(FGrupa->Wykazy, FNazwy.get());
  DaneDoKontrolki(GrGrupy);
  OdswiezStan();
}

bool TFmHLVZapisGrupySklepow::WybierzZListy() {
  const int R = GrGrupy->SelRow();
  if (R < 0 || R >= FNazwy->Count()) return false;
  // Copies the selected name into FNazwa and the edit; a row outside the list leaves both as they
  // were.
  FNazwa = (*FNazwy)[R];
  DaneDoKontrolki(EdNazwa);
  return true;
}

bool TFmHLVZapisGrupySklepow::CzyGrupaIstnieje(const std::string& nazwa) {
  // Reads the names again from the store rather than trusting FNazwy, and without case, so "abc"
  // finds "ABC".
  TStringList Nazwy;
  Nazwy.SetCaseSensitive(false);
  Nazwy.SetSorted(true);
  THLVGrupaSklepow::PobierzNazwyGrup(FGrupa->Wykazy, &Nazwy);
  int I;
  return Nazwy.Find(nazwa, I);
}

void TFmHLVZapisGrupySklepow::FormShow(TObject*) {
  // Runs once per dialog, so later shows do not redo the layout or move focus again.
  if (!FPierwszePokazanie) return;
  FPierwszePokazanie = false;
  SetCaption(FZapis ? "Wpisz nazwę grupy sklepów" : "Wybierz grupę sklepów");
  EdNazwa->SetVisible(FZapis);
  LblNazwa->SetVisible(FZapis);
  // With the built positions, save mode ends the panel 8 px above the edit (200 - 8 - 8 = 184).
  // Read mode stretches it to the hidden edit's bottom (200 + 24 - 8 = 216).
  PanGrupy->SetHeight(FZapis ? EdNazwa->Top() - 8 - PanGrupy->Top() : EdNazwa->Top() + EdNazwa->Height() - PanGrupy->Top());
  AktywujKontrolke(FZapis ? static_cast<TControl*>(EdNazwa) : GrGrupy);
}

void TFmHLVZapisGrupySklepow::EdNazwaKeyPress(TObject*, char& Key) {
  // Typing "a b" yields "a_b". Any other key outside ZnakNazwy except backspace (8) becomes 0 and
  // is dropped.
  if (Key == ' ') Key = '_';
  if (Key != 8 && !ZnakNazwy(Key)) Key = 0;
}

void TFmHLVZapisGrupySklepow::EdNazwaChange(TObject*) {
  // SetText from WybierzZListy fires OnChange while the grid has focus; this guard leaves FNazwa
  // to that code.
  if (!FZapis || AktywnaKontrolka() != EdNazwa) return;
  FNazwa = Trim(EdNazwa->GetText());
  NormalizujNazweGrupy(FNazwa);
  OdswiezStan();
}

void TFmHLVZapisGrupySklepow::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrGrupy) {
    // The grid's row count follows FNazwy, and GrGrupyGetText looks up each row's text there.
    GrGrupy->SetRows(FNazwy->Count());
    GrGrupy->Invalidate();
  } else if (Kontrolka == EdNazwa) {
    EdNazwa->SetText(FNazwa);
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVZapisGrupySklepow::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // In read mode the edit is hidden and never overrides the name taken from the list.
  if (Kontrolka == EdNazwa && FZapis) {
    FNazwa = Trim(EdNazwa->GetText());
    NormalizujNazweGrupy(FNazwa);
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVZapisGrupySklepow::GrGrupyGetText(TObject*, int, int ARow, std::string& Txt) {
  // Rows outside the list draw empty rather than indexing past FNazwy.
  Txt = ARow >= 0 && ARow < FNazwy->Count() ? (*FNazwy)[ARow] : "";
}

void TFmHLVZapisGrupySklepow::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  TMStatusButton* OK = StatBar->FindButton("OK");
  auto Nacisnij = [&] {
    if (OK && OK->Enabled()) PrzyciskKlikniety(OK, true, true);
  };
  // In save mode, Enter on the grid copies the selected name and lets focus move on unless Ctrl is
  // held. In read mode it presses OK when any group exists and never moves.
  if (Kontrolka == GrGrupy) {
    if (FZapis) {
      WybierzZListy();
      Dalej = !CtrlEnter;
    } else {
      Dalej = false;
      if (FNazwy->Count() > 0) Nacisnij();
    }
    return;
  }
  // With a name already taken, Enter presses OK. If only the edit has non-blank text, Enter
  // commits it and stays, so the next Enter saves.
  if (Kontrolka == EdNazwa && FZapis && !CtrlEnter) {
    if (!FNazwa.empty()) {
      Dalej = false;
      Nacisnij();
      return;
    }
    if (!Trim(EdNazwa->GetText()).empty()) {
      KontrolkaDoDanych(EdNazwa);
      Dalej = false;
      return;
    }
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVZapisGrupySklepow::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
  if (TMStatusButton* OK = Pasek->FindButton("OK")) {
    const bool WEdycji = AktywnaKontrolka() == EdNazwa;
    OK->SetText(FZapis ? "Zapisz" : "Odczytaj");
    OK->SetShortCutText(!FZapis || WEdycji ? "F2, Enter" : "");
    // Saving is enabled only while typing a non-empty name; reading is enabled whenever any group
    // is listed.
    OK->SetEnabled(FZapis ? WEdycji && !FNazwa.empty() : FNazwy->Count() > 0);
  }
  if (TMStatusButton* U = Pasek->FindButton("Usun")) {
    const bool NaLiscie = AktywnaKontrolka() == GrGrupy;
    // Delete shows only while the list has focus and works only on a real row.
    U->SetVisible(NaLiscie);
    U->SetEnabled(NaLiscie && GrGrupy->SelRow() >= 0 && GrGrupy->SelRow() < FNazwy->Count());
  }
}

bool TFmHLVZapisGrupySklepow::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona,
                                               bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    // In read mode the name always comes from the selected row. With no valid row the click counts
    // as handled but the dialog stays open.
    if (!FZapis && !WybierzZListy()) return true;
    if (FNazwa.empty()) return false;
    const bool Istnieje = CzyGrupaIstnieje(FNazwa);
    if (FZapis) {
      // Answering No to overwrite keeps the dialog open with a freshly loaded list.
      if (Istnieje && Application->MessageBox("Grupa o nazwie '" + FNazwa + "' już istnieje.\r\n"
                                              "Czy nadpisać istniejącą grupę o tej nazwie ?",
                                              "Zapis grupy sklepów", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        OdswiezListeGrup();
        return true;
      }
      FGrupa->ZapiszGrupe(FNazwa);
      SetModalResult(mrOk);
    } else if (Istnieje) {
      FGrupa->WczytajGrupe(FNazwa);
      SetModalResult(mrOk);
    } else {
      Application->MessageBox("Nie znaleziono grupy o nazwie '" + FNazwa + "'.\r\n"
                              "Należy wybrać jedną z istniejących grup",
                              "Odczyt grupy sklepów", MB_OK | MB_ICONWARNING);
      OdswiezListeGrup();
    }
    return true;
  }
  if (Przycisk->HasName("Usun")) {
    const int R = GrGrupy->SelRow();
    // Deletion happens only from the focused list on a real row; anything else reports the click
    // as not handled.
    if (!Dozwolony || AktywnaKontrolka() != GrGrupy || R < 0 || R >= FNazwy->Count()) return false;
    // The name is copied because OdswiezListeGrup replaces FNazwy's contents.
    const std::string Nazwa = (*FNazwy)[R];
    if (Application->MessageBox("Czy na pewno usunąć grupę '" + Nazwa + "' ?", "Usuwanie grupy sklepów",
                                MB_YESNO | MB_ICONQUESTION) == IDYES) {
      THLVGrupaSklepow::UsunGrupe(FGrupa->Wykazy, Nazwa);
      OdswiezListeGrup();
    }
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}
