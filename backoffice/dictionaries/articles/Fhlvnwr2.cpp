/*
 * Second stage of adding sizes to an article. A grid shows one row per prepared product in Towary,
 * with a check column, the main code and the name ending. Checked rows are kept in Zaznaczone as
 * row indexes, while edits of code and ending go straight into the TDmHLVTowar objects. OK is
 * possible only with at least one row checked, and PokazEtapDrugi reports success only then.
 */
#include "backoffice/dictionaries/articles/Fhlvnwr2.h"

#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/basic/Uhlvslok.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

// Connects every grid event to the member handlers below. The header sections are made not
// clickable.
TFmHLVNoweRozmiary2::TFmHLVNoweRozmiary2(TComponent* owner, TQelSetOfIntegers* zaznaczone,
                                         TDmHLVParametr* parametrRozmiaru, THLVPrzygotowaneRozmiary* towary,
                                         TDmHLVArtykul* artykul)
    : TFmHLVWDDlgBase(owner),
      Zaznaczone(zaznaczone),
      ParametrRozmiaru(parametrRozmiaru),
      Towary(towary),
      Artykul(artykul) {
  SetName("FmHLVNoweRozmiary2");
  SetCaption("Dodaj rozmiary artykułu (etap 2/2)");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetClientWidth(520);
  SetClientHeight(300);
  Constraints()->SetMinWidth(520);
  Constraints()->SetMinHeight(160);
  auto* Pan = UtworzKontrolke<TPanel>(this, "PanRozmiary", 0, 0, 520, 260);
  Pan->SetAlign(alClient);
  Pan->SetBevelOuter(bvLowered);
  HdRozmiary = new TMHeader(this);
  HdRozmiary->SetName("HdRozmiary");
  HdRozmiary->SetParent(Pan);
  HdRozmiary->SetAlign(alTop);
  HdRozmiary->SetFloatingTitles(true);
  for (TMSection* S : {KolumnaWykazu(HdRozmiary, "Rozmiar", "Rozmiar", 120, maLeftTop, true),
                       KolumnaWykazu(HdRozmiary, "Kod", "Kod główny", 160, maLeftTop, true),
                       KolumnaWykazu(HdRozmiary, "Postfix", "Końcówka nazwy", 200, maLeftTop, true)})
    S->SetAllowClick(false);
  GrRozmiary = new TMTextGrid(this);
  GrRozmiary->SetName("GrRozmiary");
  GrRozmiary->SetParent(Pan);
  GrRozmiary->SetAlign(alClient);
  GrRozmiary->SetHeader(HdRozmiary);
  GrRozmiary->SetTabStop(true);
  GrRozmiary->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrRozmiaryButtonClick(S, C, R, D); };
  GrRozmiary->OnGetCheckState = [this](TObject* S, int C, int R, bool& Ch, bool& E) {
    GrRozmiaryGetCheckState(S, C, R, Ch, E);
  };
  GrRozmiary->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrRozmiaryGetColors(S, C, R, B, F, H);
  };
  GrRozmiary->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GrRozmiaryGetEditStyle(S, C, R, St, A);
  };
  GrRozmiary->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { GrRozmiaryKeyDown(S, K, Sh); };
  GrRozmiary->OnSelectCell = [this](TObject* S) { GrRozmiarySelectCell(S); };
  GrRozmiary->OnGetEditLimit = [this](TObject* S, int C, int R, int& L) { GrRozmiaryGetEditLimit(S, C, R, L); };
  GrRozmiary->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    GrRozmiaryAcceptText(S, C, R, V, I);
  };
  GrRozmiary->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrRozmiaryGetText(S, C, R, T); };
  HdRozmiary->SetFocusControl(GrRozmiary);
  DodajPrzycisk(StatBar, "OK", "Załóż zaznaczone rozmiary", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Wszystkie", "Zazn. wszystkie", ShortCut(VK_INSERT, TShiftState()));
  DodajPrzycisk(StatBar, "Zadne", "Odzn. wszystkie", ShortCut(VK_DELETE, TShiftState()));
  SetActiveControl(GrRozmiary);
}

// A valid index into Towary. Every handler checks it, because the grid can ask about rows outside
// the data.
bool TFmHLVNoweRozmiary2::Wiersz(int r) const { return r >= 0 && r < int(Towary->size()); }

// Adds a row only when it is absent, so Zaznaczone never holds duplicates. Invalid rows are
// ignored.
void TFmHLVNoweRozmiary2::Zaznacz(int r, bool zaznacz) {
  if (!Wiersz(r)) return;
  if (zaznacz) {
    if (!Zaznaczone->Contains(r)) Zaznaczone->Add(r);
  } else {
    Zaznaczone->Remove(r);
  }
}

// The row count is taken from Towary each time data goes to the grid.
void TFmHLVNoweRozmiary2::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrRozmiary) {
    GrRozmiary->SetRows(int(Towary->size()));
    GrRozmiary->Invalidate();
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVNoweRozmiary2::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // OK is enabled only while some row is checked.
  if (TMStatusButton* P = Pasek->FindButton("OK")) P->SetEnabled(!Zaznaczone->GetIsEmpty());
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVNoweRozmiary2::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    // The empty selection is checked again here, not only through the disabled button.
    if (!Dozwolony || Zaznaczone->GetIsEmpty()) return false;
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  // Both buttons go through Zaznacz for every row, then repaint and refresh the buttons.
  if (Przycisk->HasName("Wszystkie") || Przycisk->HasName("Zadne")) {
    if (!Dozwolony) return false;
    const bool Wszystkie = Przycisk->HasName("Wszystkie");
    for (int R = 0; R < int(Towary->size()); ++R) Zaznacz(R, Wszystkie);
    GrRozmiary->Invalidate();
    OdswiezStan();
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// Only a click in the check column toggles a row.
void TFmHLVNoweRozmiary2::GrRozmiaryButtonClick(TObject*, int ACol, int ARow, bool&) {
  if (ACol != 0 || !Wiersz(ARow)) return;
  Zaznacz(ARow, !Zaznaczone->Contains(ARow));
  GrRozmiary->InvalidateRowEx(ARow);
  OdswiezStan();
}

void TFmHLVNoweRozmiary2::GrRozmiaryGetCheckState(TObject*, int ACol, int ARow, bool& Checked, bool& Enabled) {
  if (ACol != 0 || !Wiersz(ARow)) return;
  Enabled = true;
  Checked = Zaznaczone->Contains(ARow);
}

void TFmHLVNoweRozmiary2::GrRozmiaryGetColors(TObject*, int ACol, int ARow, TColor& BGColor, TColor& FGColor,
                                              bool Highlighted) {
  // The check column looks like a button face except when the row is highlighted.
  if (ACol != 0 || !Wiersz(ARow) || Highlighted) return;
  BGColor = clBtnFace;
  FGColor = clBtnText;
}

// The check column takes no text, while the code and ending columns are editable.
void TFmHLVNoweRozmiary2::GrRozmiaryGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& EditStyle,
                                                 bool& AllowEdit) {
  if (!Wiersz(ARow)) return;
  if (ACol == 0) {
    EditStyle = mesLeftCheck;
    AllowEdit = false;
  } else if (ACol == 1 || ACol == 2) {
    EditStyle = mesEdit;
    AllowEdit = true;
  }
}

// Keys are ignored while a cell editor is open. Numpad + or - checks or clears the current row and
// moves down; with Shift it applies to every row. Numpad * inverts every row. Key is set to 0 to
// consume a handled key, and any other key returns without a repaint.
void TFmHLVNoweRozmiary2::GrRozmiaryKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (GrRozmiary->EditorMode()) return;
  const bool Sh = Shift.Contains(ssShift), Ctrl = Shift.Contains(ssCtrl), Alt = Shift.Contains(ssAlt);
  if ((Key == VK_ADD || Key == VK_SUBTRACT) && !Ctrl && !Alt) {
    const bool Plus = Key == VK_ADD;
    Key = 0;
    if (Sh) {
      for (int R = 0; R < int(Towary->size()); ++R) Zaznacz(R, Plus);
    } else {
      // SelRow may be outside the data, in which case Zaznacz ignores it.
      const int R = GrRozmiary->SelRow();
      Zaznacz(R, Plus);
      if (R + 1 < GrRozmiary->Rows()) GrRozmiary->SetSelRow(R + 1);
    }
  } else if (Key == VK_MULTIPLY && !Sh && !Ctrl && !Alt) {
    Key = 0;
    for (int R = 0; R < int(Towary->size()); ++R) Zaznacz(R, !Zaznaczone->Contains(R));
  } else {
    return;
  }
  GrRozmiary->Invalidate();
  OdswiezStan();
}

void TFmHLVNoweRozmiary2::GrRozmiarySelectCell(TObject*) { OdswiezStan(); }

void TFmHLVNoweRozmiary2::GrRozmiaryGetEditLimit(TObject*, int ACol, int ARow, int& Limit) {
  if (!Wiersz(ARow)) return;
  // The code is limited to 20 characters and the name ending to 255.
  if (ACol == 1) Limit = 20;
  if (ACol == 2) Limit = 255;
}

// Column 1 stores the trimmed code. In column 2, text that RozmiarZNazwyTowaru does not accept for
// this article's name is first made into a full name with NazwaTowaruRozmiaru, and the ending is
// taken from that. The product name is then rebuilt from the article name and that ending.
void TFmHLVNoweRozmiary2::GrRozmiaryAcceptText(TObject*, int ACol, int ARow, const std::string& Value, int) {
  if (!Wiersz(ARow)) return;
  TDmHLVTowar* T = (*Towary)[size_t(ARow)].get();
  const std::string Nazwa = Artykul->GetNazwa();
  if (ACol == 1) {
    T->SetKod(Trim(Value));
  } else if (ACol == 2) {
    const std::string Tekst = Trim(Value);
    bool Zgodny = false;
    std::string Koncowka = RozmiarZNazwyTowaru(Nazwa, Tekst, Zgodny);
    if (!Zgodny) Koncowka = RozmiarZNazwyTowaru(Nazwa, NazwaTowaruRozmiaru(Nazwa, Tekst), Zgodny);
    T->SetNazwa(NazwaTowaruRozmiaru(Nazwa, Koncowka));
  }
}

// Column 0 shows the text of the size parameter's value for the product, and only when the
// parameter has values. Column 2 shows the ending, or the whole name when it does not match the
// article's name.
void TFmHLVNoweRozmiary2::GrRozmiaryGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  if (!Wiersz(ARow)) return;
  TDmHLVTowar* T = (*Towary)[size_t(ARow)].get();
  if (ACol == 0) {
    if (ParametrRozmiaru && ParametrRozmiaru->GetIloscWartosci() > 0)
      ParametrRozmiaru->SzukajWartosci(Txt, T->GetWartoscParametru(ParametrRozmiaru->GetId()));
  } else if (ACol == 1) {
    Txt = T->GetKod();
  } else if (ACol == 2) {
    bool Zgodny = false;
    Txt = RozmiarZNazwyTowaru(Artykul->GetNazwa(), T->GetNazwa(), Zgodny);
    if (!Zgodny) Txt = T->GetNazwa();
  }
}

bool PokazEtapDrugi(TDmHLVArtykul* artykul, THLVPrzygotowaneRozmiary* towary, TDmHLVParametr* parametrRozmiaru,
                    TQelSetOfIntegers* zaznaczone) {
  const std::string Klucz = "Okna\\NoweRozmiary2";
  std::unique_ptr<TFmHLVNoweRozmiary2> Okno(
      new TFmHLVNoweRozmiary2(nullptr, zaznaczone, parametrRozmiaru, towary, artykul));
  Okno->WczytajUstawienia(Klucz, nullptr);
  Okno->DaneDoKontrolek();
  const int Wynik = Okno->ShowModal();
  Okno->ZapiszUstawienia(Klucz, nullptr);
  // True only for OK with at least one row still checked.
  return Wynik == mrOk && !zaznaczone->GetIsEmpty();
}
