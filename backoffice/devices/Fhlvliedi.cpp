/*
 * Implements a modal dialog listing the EDI files held in the module's DSLista dataset, together
 * with WybierzPlikZListyEDI, which builds it, shows it and reports whether anything was chosen.
 * Grid rows are not dataset rows: WidoczneWiersze maps each visible grid row to a dataset
 * position, and Filtruj rebuilds that map from the import-type filter. The choice lives in each
 * record's "Wybrany" field, which holds one mark per row in multi-select mode and is set only for
 * the confirmed row in single mode. Most handlers move the dataset cursor as a side effect, so
 * field reads must follow a successful UstawSieNaWierszu.
 */
#include "backoffice/devices/Fhlvliedi.h"

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/documents/Fhlvetd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qeltools.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Settings key under which WybierzPlikZListyEDI loads the column widths before showing the dialog
// and saves them afterwards.
const char* const KluczOkna = "Okna\\ListaEDI";

// Reads from the dataset's current record, so the caller must position the cursor first.
TMField* P(TDmHLVEDI* m, const char* n) { return m->DSLista->FieldByName(n); }

// The kinds a file may be imported as, in kind order.
std::vector<uint8_t> TypyImportu() {
  std::vector<uint8_t> W;
  // Every kind from 0 to 36 is tried; the corrected value in Wynik is discarded, and only the
  // boolean result decides inclusion.
  for (int K = 0; K <= 36; ++K) {
    uint8_t Wynik;
    if (PoprawTypImportuEDI(static_cast<uint8_t>(K), &Wynik)) W.push_back(static_cast<uint8_t>(K));
  }
  return W;
}

}  // namespace

TFmHLVListaEDI::TFmHLVListaEDI(TComponent* owner, bool wyborWielu, TDmHLVEDI* modul)
    : TFmHLVWDDlgBase(owner), WyborWielu(wyborWielu), WidoczneWiersze(64), FModul(modul) {
  SetName("FmHLVListaEDI");
  SetCaption("Wybierz plik EDI do importu...");
  SetBorderIcons(TBorderIcons() << biSystemMenu << biMaximize);
  Constraints()->SetMinWidth(560);
  Constraints()->SetMinHeight(100);
  PanFiltry = new TPanel(this);
  PanFiltry->SetParent(this);
  PanFiltry->SetName("PanFiltry");
  PanFiltry->SetAlign(alTop);
  PanFiltry->SetHeight(32);
  PanFiltry->SetCaption("");
  PanFiltry->SetBevelOuter(bvNone);
  LblFiltrTypDok1 = new TLabel(this);
  LblFiltrTypDok1->SetParent(PanFiltry);
  LblFiltrTypDok1->SetName("LblFiltrTypDok1");
  LblFiltrTypDok1->SetCaption("F6");
  LblFiltrTypDok1->Font()->SetStyle(TFontStyles() << fsBold);
  LblFiltrTypDok1->SetBounds(8, 9, 20, 13);
  CbFiltrTypDok = new TComboBox(this);
  CbFiltrTypDok->SetParent(PanFiltry);
  CbFiltrTypDok->SetName("CbFiltrTypDok");
  CbFiltrTypDok->SetStyle(csDropDownList);
  CbFiltrTypDok->SetBounds(226, 5, 260, 21);
  // Changes go through the base change handling; KontrolkaDoDanych below refilters the list when
  // this combo is written back.
  CbFiltrTypDok->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  LblFiltrTypDok2 = new TLabel(this);
  LblFiltrTypDok2->SetParent(PanFiltry);
  LblFiltrTypDok2->SetName("LblFiltrTypDok2");
  LblFiltrTypDok2->SetCaption("Importowane na dokument typu:");
  LblFiltrTypDok2->FocusControl = CbFiltrTypDok;
  LblFiltrTypDok2->SetBounds(30, 9, 192, 13);

  PanLista = new TPanel(this);
  PanLista->SetParent(this);
  PanLista->SetName("PanLista");
  PanLista->SetAlign(alClient);
  PanLista->SetCaption("");
  PanLista->SetBevelOuter(bvNone);
  HdLista = new TMHeader(this);
  HdLista->SetParent(PanLista);
  HdLista->SetName("HdLista");
  HdLista->SetAlign(alTop);
  struct TSekcja {
    const char *Nazwa, *Tytul;
    int Szerokosc;
    TMAlignment Wyrownanie;
  };
  // Section names double as DSLista field names, because OnGetText looks fields up by the section
  // name; ImportTyp is the only one computed instead of read.
  for (const TSekcja& K :
       {TSekcja{"NazwaZb", "Plik", 80, maLeftTop}, TSekcja{"NrDok", "Nr dokumentu", 100, maLeftTop},
        TSekcja{"Data", "Data", 90, maRightBottom}, TSekcja{"NrSklepu", "Nr sklepu", 70, maRightBottom},
        TSekcja{"NIPWystawcy", "NIP", 80, maLeftTop}, TSekcja{"TypDok", "Typ dok.", 90, maLeftTop},
        TSekcja{"ImportTyp", "Importuj na", 90, maLeftTop}, TSekcja{"NazwaWystawcy", "Wystawca", 100, maLeftTop}}) {
    TMSection* S = HdLista->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetTitleAlignment(maCenter);
    S->SetAlignment(K.Wyrownanie);
    S->SetSize(K.Szerokosc);
    S->SetAllowClick(false);
  }
  GrLista = new TMTextGrid(this);
  GrLista->SetParent(PanLista);
  GrLista->SetName("GrLista");
  GrLista->SetAlign(alClient);
  GrLista->SetHeader(HdLista);
  GrLista->SetMode(mgmStatic);
  GrLista->SetStyle(mgsRowSelect);
  GrLista->SetTabStop(true);
  HdLista->SetFocusControl(GrLista);
  GrLista->OnGetText = [this](TObject*, int C, int R, std::string& T) {
    T.clear();
    // The text is cleared first, so a row outside the map or a column past the active sections
    // shows empty; the row check also moves the cursor onto that record.
    if (!UstawSieNaWierszu(R) || C < 0 || C >= HdLista->GetActiveSectionCount()) return;
    const std::string N = HdLista->GetActiveSections(C)->Name();
    if (N == "ImportTyp") {
      bool Znany;
      // The import target comes from the file's TypDok symbol mapped through the EDI type
      // settings; the Znany flag is not consulted.
      const uint8_t K = TypDokEDIZSymbolu(Trim(P(FModul, "TypDok")->GetAsString()), &Znany);
      T = TekstTypuDokEDI(FModul->Wykazy->GetUstawieniaTypowDokEDI()->GetImportujJako(K));
    } else if (TMField* F = FModul->DSLista->FindField(N)) {
      // A null field shows empty, Data is formatted as dd.mm.yyyy, and a section with no matching
      // field also stays empty.
      T = F->GetIsNull() ? "" : (N == "Data" ? FormatDateTime("dd.mm.yyyy", F->GetAsDateTime()) : F->GetAsString());
    }
  };
  GrLista->OnGetEditStyle = [this](TObject*, int C, int, TMEditStyle& St, bool& A) {
    if (WyborWielu && C == 0) St = mesLeftCheck;
    // Clearing A keeps every cell read-only; only the check box in column 0 of multi-select mode
    // reacts, through OnButtonClick.
    A = false;
  };
  GrLista->OnGetCheckState = [this](TObject*, int, int R, bool& Ch, bool& E) {
    // Rows outside the map get a disabled, unchecked box.
    E = UstawSieNaWierszu(R);
    Ch = E && P(FModul, "Wybrany")->GetAsInteger() != 0;
  };
  GrLista->OnButtonClick = [this](TObject*, int, int R, bool&) { Zaznacz(0, R); };
  GrLista->OnDblClick = [this](TObject*) { ZatwierdzWiersz(); };
  GrLista->OnKeyDown = [this](TObject*, WORD& K, TShiftState Sh) {
    // Key marking exists only in multi-select mode and ignores Ctrl and Alt combinations.
    if (!WyborWielu || Sh.Contains(ssCtrl) || Sh.Contains(ssAlt)) return;
    if (K == VK_ADD || K == VK_SUBTRACT) {
      const int Stan = K == VK_ADD ? 1 : -1;
      // Shift with + or - applies to all visible rows at once; without Shift, only the selected
      // row changes.
      if (Sh.Contains(ssShift)) {
        Zaznacz(Stan, -1);
      } else if (FModul->DSLista->GetCount() > 0) {
        // Marking row by row walks down the list.
        Zaznacz(Stan, GrLista->SelRow());
        // The selection stops on the last row instead of moving past the end.
        if (GrLista->SelRow() + 1 < GrLista->Rows()) GrLista->SetSelRow(GrLista->SelRow() + 1);
      }
    }
    // * without Shift toggles every visible row; it is tested separately from + and -.
    if (K == VK_MULTIPLY && !Sh.Contains(ssShift)) Zaznacz(0, -1);
  };
  GrLista->OnGetColors = [this](TObject*, int, int R, TColor&, TColor& Pismo, bool Wyrozniony) {
    // In multi-select mode unmarked rows are greyed, with a lighter grey when the row is
    // highlighted.
    if (WyborWielu && UstawSieNaWierszu(R) && P(FModul, "Wybrany")->GetAsInteger() == 0)
      Pismo = Wyrozniony ? TColor(RGB(192, 192, 192)) : clGrayText;
  };
  GrLista->OnSelectCell = [this](TObject*) { OdswiezStan(); };

  // Enter reaches OK through ObsluzEnter and ZatwierdzWiersz, not through this shortcut.
  TMStatusButton* Ok = DodajPrzycisk(StatBar, "OK", "Importuj wybrany plik", ShortCut(VK_F2, TShiftState()));
  Ok->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "WskazPlik", "Sam wskażę plik", ShortCut(VK_F3, TShiftState()));
  // Ctrl+Delete removes a file, while plain Delete is the multi-select "none" button below.
  DodajPrzycisk(StatBar, "Usun", "Usuń plik", ShortCut(VK_DELETE, TShiftState() << ssCtrl));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Ins", "Wszystkie", ShortCut(VK_INSERT, TShiftState()))->SetVisible(WyborWielu);
  DodajPrzycisk(StatBar, "Del", "Żaden", ShortCut(VK_DELETE, TShiftState()))->SetVisible(WyborWielu);
  // The hidden button exists only to carry the F6 shortcut, which PrzyciskKlikniety uses to open
  // the filter combo.
  DodajPrzycisk(StatBar, "FiltrTypDok", "FiltrTypDok", ShortCut(VK_F6, TShiftState()))->SetVisible(false);
  SetClientWidth(720);
  SetClientHeight(320);
  SetActiveControl(GrLista);
}

TFmHLVListaEDI::~TFmHLVListaEDI() = default;

int TFmHLVListaEDI::TypFiltru() {
  // Item 0 is "<wszystkie>", so item k+1 holds TypyImportu()[k]. For example, ItemIndex 3 gives
  // Typy[2], while ItemIndex 0 or -1 gives -1, meaning no filter.
  const int K = CbFiltrTypDok->ItemIndex() - 1;
  const std::vector<uint8_t> Typy = TypyImportu();
  return K >= 0 && K < static_cast<int>(Typy.size()) ? Typy[static_cast<size_t>(K)] : -1;
}

uint8_t TFmHLVListaEDI::TypImportu() {
  // Uses the current record, so the cursor must already be on the row in question.
  return FModul->Wykazy->GetUstawieniaTypowDokEDI()->GetImportujJako(
      TypDokEDIZSymbolu(Trim(P(FModul, "TypDok")->GetAsString())));
}

void TFmHLVListaEDI::Filtruj() {
  const int Typ = TypFiltru();
  const int Sel = GrLista->SelRow();
  // Remembers the dataset position of the selected grid row so it can be kept selected after the
  // map is rebuilt.
  const int Poprzedni = Sel >= 0 && Sel < WidoczneWiersze.GetCount() ? WidoczneWiersze.GetValues(Sel) : -1;
  WidoczneWiersze.Clear();
  int Nowy = -1;
  TMDataSet* L = FModul->DSLista;
  for (int I = 0; I < L->GetCount(); ++I) {
    L->SetPosition(I);
    // SetPosition just above puts TypImportu on record I.
    const bool Widoczny = Typ < 0 || TypImportu() == Typ;
    if (Widoczny) {
      // The previously selected record keeps the selection if it stays visible; otherwise the
      // first visible row is chosen. For example, if records 2, 5 and 7 are visible and record 5
      // was selected, Nowy becomes 1. If record 5 is now hidden, Nowy becomes 0, and with no
      // visible rows it stays -1.
      if (I == Poprzedni || Nowy < 0) Nowy = WidoczneWiersze.GetCount();
      WidoczneWiersze.Add(I);
    }
    // Hidden records lose their mark. In single mode every mark is cleared, so Wybrany is set only
    // when OK confirms a row.
    if (!Widoczny || !WyborWielu) P(FModul, "Wybrany")->SetAsInteger(0);
  }
  GrLista->SetRows(WidoczneWiersze.GetCount());
  GrLista->SetSelRow(Nowy);
  GrLista->Invalidate();
  OdswiezStan();
}

bool TFmHLVListaEDI::UstawSieNaWierszu(int wiersz) {
  // Returns false without moving the cursor, so after a false result the current record is
  // unrelated to the row.
  if (wiersz < 0 || wiersz >= WidoczneWiersze.GetCount()) return false;
  const int I = WidoczneWiersze.GetValues(wiersz);
  if (I < 0 || I >= FModul->DSLista->GetCount()) return false;
  FModul->DSLista->SetPosition(I);
  return true;
}

void TFmHLVListaEDI::ZatwierdzWiersz() {
  const int W = GrLista->SelRow();
  if (!UstawSieNaWierszu(W)) return;
  // In multi-select mode, Enter or a double click first narrows the marks to just this row; only
  // when this row is already the sole marked one does it press OK.
  if (WyborWielu && !(IleZaznaczonych() == 1 && P(FModul, "Wybrany")->GetAsInteger() != 0)) {
    Zaznacz(-1, -1);
    Zaznacz(1, W);
    return;
  }
  StatBar->FindButton("OK")->DoClick();
}

int TFmHLVListaEDI::IleZaznaczonych() {
  int N = 0;
  // Counts over the whole dataset rather than the visible rows, which matches after Filtruj
  // because hidden rows are unmarked. The cursor is left on the last record.
  for (int I = 0; I < FModul->DSLista->GetCount(); ++I) {
    FModul->DSLista->SetPosition(I);
    if (P(FModul, "Wybrany")->GetAsInteger() != 0) ++N;
  }
  return N;
}

void TFmHLVListaEDI::Zaznacz(int stan, int wiersz) {
  // A positive stan sets the mark, a negative one clears it, and zero toggles it.
  auto Ustaw = [&] {
    TMField* F = P(FModul, "Wybrany");
    F->SetAsInteger(stan > 0 ? 1 : (stan < 0 ? 0 : (F->GetAsInteger() != 0 ? 0 : 1)));
  };
  // A negative row means all visible rows; hidden records are cleared at the same time, so marks
  // never survive on filtered-out files.
  if (wiersz < 0) {
    TQelSetOfIntegers Widoczne(64);
    for (int I = 0; I < WidoczneWiersze.GetCount(); ++I) Widoczne.Add(WidoczneWiersze.GetValues(I));
    for (int I = 0; I < FModul->DSLista->GetCount(); ++I) {
      FModul->DSLista->SetPosition(I);
      if (Widoczne.Contains(I))
        Ustaw();
      else
        P(FModul, "Wybrany")->SetAsInteger(0);
    }
  } else if (UstawSieNaWierszu(wiersz)) {
    Ustaw();
  }
  GrLista->Invalidate();
  OdswiezStan();
}

void TFmHLVListaEDI::DaneDoKontrolki(TWinControl* Kontrolka) {
  // Loading the grid rebuilds the visible-row map.
  if (Kontrolka == GrLista) Filtruj();
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVListaEDI::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // Writing back the filter combo reapplies the filter.
  if (Kontrolka == CbFiltrTypDok) Filtruj();
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVListaEDI::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool Ctrl) {
  // Plain Enter on the grid is consumed and confirms the row; Ctrl+Enter is left to the base
  // dialog.
  if (Kontrolka == GrLista && !Ctrl) {
    Dalej = false;
    ZatwierdzWiersz();
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, Ctrl);
}

void TFmHLVListaEDI::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
  const bool Sa = WidoczneWiersze.GetCount() > 0;
  // OK needs visible rows and, in multi-select mode, at least one marked record.
  Pasek->FindButton("OK")->SetEnabled(Sa && (!WyborWielu || IleZaznaczonych() > 0));
  Pasek->FindButton("Usun")->SetEnabled(Sa);
  // Pointing at a file on disk is offered only when the module allows it and the dialog is not
  // locked to its list.
  Pasek->FindButton("WskazPlik")->SetEnabled(FModul->WskazPlik && !TylkoZListy);
  Pasek->FindButton("Ins")->SetEnabled(WyborWielu);
  Pasek->FindButton("Del")->SetEnabled(WyborWielu);
}

bool TFmHLVListaEDI::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    // Controls are written back first, and writing back the filter combo refilters, so the marks
    // checked below are current.
    KontrolkiDoDanych();
    if (WyborWielu) {
      if (IleZaznaczonych() > 0) SetModalResult(mrOk);
    } else if (UstawSieNaWierszu(GrLista->SelRow())) {
      // Single mode marks the confirmed record here, because Filtruj keeps all marks cleared in
      // that mode.
      P(FModul, "Wybrany")->SetAsInteger(1);
      SetModalResult(mrOk);
    }
    return true;
  }
  if (Przycisk->HasName("Ins") || Przycisk->HasName("Del")) {
    if (WyborWielu) Zaznacz(Przycisk->HasName("Ins") ? 1 : -1, -1);
    return true;
  }
  if (Przycisk->HasName("WskazPlik")) {
    // mrRetry tells WybierzPlikZListyEDI to open the file dialog.
    if (Dozwolony && FModul->WskazPlik && !TylkoZListy) SetModalResult(mrRetry);
    return true;
  }
  if (Przycisk->HasName("Usun")) {
    if (!Dozwolony || !UstawSieNaWierszu(GrLista->SelRow())) return true;
    // The position is kept and restored so Delete removes the same record even if the file
    // deletion moved the cursor.
    const int Wiersz = FModul->DSLista->GetPosition();
    TStringList Nazwy;
    Nazwy.Add(Trim(P(FModul, "Sciezka")->GetAsString()));
    // The record leaves the list, and the list is refiltered, only when UsunPlikiEDI reports
    // success.
    if (FModul->UsunPlikiEDI(&Nazwy, false, false)) {
      FModul->DSLista->SetPosition(Wiersz);
      FModul->DSLista->Delete();
      Filtruj();
    }
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("FiltrTypDok")) {
    // F6 jumps into the filter combo only while the grid is active and the combo is enabled, which
    // WybierzPlikZListyEDI allows only when TylkoZListy is set.
    if (Dozwolony && AktywnaKontrolka() == GrLista && CbFiltrTypDok->Enabled()) {
      AktywujKontrolke(CbFiltrTypDok);
      CbFiltrTypDok->SetDroppedDown(true);
    }
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// Returns true when the caller should import the records whose Wybrany is 1. Only the null test of
// sklepy is used, and it chooses multi-select mode. A nonzero filtr preselects typ in the filter,
// and filtr 2 also locks the dialog to its list.
bool WybierzPlikZListyEDI(TDmHLVEDI* modul, TQelSetOfIntegers* sklepy, uint8_t typ, int filtr) {
  TMDataSet* L = modul->DSLista;
  const bool ZeSklepow = sklepy != nullptr;
  int Wynik;
  // With an empty list no dialog is shown: either a warning and false, or straight to the file
  // dialog.
  if (L->GetCount() == 0) {
    if (!modul->WskazPlik || filtr == 2) {
      Application->MessageBox("Brak plików do importu", "Import dokumentu z EDI", MB_OK | MB_ICONWARNING);
      return false;
    }
    // When files were expected from shops, the user is asked first; otherwise the file dialog
    // opens without a question.
    if (ZeSklepow &&
        Application->MessageBox("Brak plików ze sklepów w liście dostarczonej przez sterownik.\r\n"
                                "Możliwe że odpowiedni parametr w konfiguracji EDI nie został poprawnie ustawiony.\r\n"
                                "Czy chcesz ręcznie wskazać plik na dysku ?",
                                "Lista wyboru plików EDI", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    Wynik = mrRetry;
  } else {
    std::unique_ptr<TFmHLVListaEDI> Okno(new TFmHLVListaEDI(nullptr, ZeSklepow, modul));
    TQelListOfIntegers Szerokosci(16);
    Okno->WczytajUstawienia(KluczOkna, &Szerokosci);
    // Saved widths are applied only up to the number of existing sections, so a shorter or longer
    // saved list is harmless.
    for (int I = 0; I < Szerokosci.GetCount() && I < Okno->HdLista->Sections()->Count(); ++I)
      (*Okno->HdLista->Sections())[I]->SetSize(Szerokosci.GetValues(I));
    TStrings* Pozycje = Okno->CbFiltrTypDok->Items();
    Pozycje->Add("<wszystkie>");
    int Zapamietany = -1;
    for (uint8_t K : TypyImportu()) {
      // Count() taken before Add is the index the new item receives, matching the -1 offset in
      // TypFiltru.
      if (filtr != 0 && K == typ) Zapamietany = Pozycje->Count();
      Pozycje->Add(TekstTypuDokEDI(K, true));
    }
    // Locking happens only when typ was found among the kinds; the filter combo and labels are
    // enabled only in that case.
    Okno->TylkoZListy = Zapamietany >= 0 && filtr == 2;
    Okno->CbFiltrTypDok->SetItemIndex(Zapamietany >= 0 ? Zapamietany : 0);
    for (TControl* C : {static_cast<TControl*>(Okno->CbFiltrTypDok), static_cast<TControl*>(Okno->LblFiltrTypDok1),
                        static_cast<TControl*>(Okno->LblFiltrTypDok2)})
      C->SetEnabled(Okno->TylkoZListy);
    Okno->DaneDoKontrolek();
    Okno->Filtruj();
    Wynik = Okno->ShowModal();
    // Widths are saved after the dialog closes, whatever the result.
    Szerokosci.Clear();
    for (int I = 0; I < Okno->HdLista->Sections()->Count(); ++I)
      Szerokosci.Add((*Okno->HdLista->Sections())[I]->Size());
    Okno->ZapiszUstawienia(KluczOkna, &Szerokosci);
  }
  // Any result other than OK clears every mark, so on mrRetry only the file picked below is
  // marked.
  if (Wynik != mrOk)
    for (int I = 0; I < L->GetCount(); ++I) {
      L->SetPosition(I);
      L->FieldByName("Wybrany")->SetAsInteger(0);
    }
  if (Wynik == mrRetry && modul->WskazPlik) {
    // The name is cleared so the file dialog does not start from an earlier choice.
    modul->OpenDlg->FileName.clear();
    if (modul->OpenDlg->Execute()) {
      // The picked file is appended as a new marked record, which turns the result into OK;
      // cancelling the file dialog yields false.
      L->Append();
      L->FieldByName("Sciezka")->SetAsString(modul->OpenDlg->FileName);
      L->FieldByName("Wybrany")->SetAsInteger(1);
      Wynik = mrOk;
    } else {
      Wynik = mrCancel;
    }
  }
  return Wynik == mrOk;
}
