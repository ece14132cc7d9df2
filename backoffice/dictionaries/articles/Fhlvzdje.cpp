/*
 * A dialog either chooses a product's photo from the .jpg files of the photo folder or only shows
 * the present one enlarged, depending on Wybor. WczytajListePlikow fills the sorted list Pliki.
 * GrLista shows it below a row 0 meaning no photo, so grid row = index + 1 and Wybrany -1 stands
 * for row 0. Each selection sets Wybrany, and PokazZdjecie loads that file once. Typed keys build
 * TekstSzukania, which SzukajTekstu matches character by character to move the selection, and a
 * timer clears that text again.
 */
#include "backoffice/dictionaries/articles/Fhlvzdje.h"

#include <algorithm>
#include <vector>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvwyk1.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qelerror.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The text of row 0. Choosing that row leaves Wybrany -1, which WybierzZdjecie turns into an empty
// file name.
const char* const BrakWyboru = "<nie wybrano>";

// Search characters are compared by this weight, so two characters of equal weight match each
// other.
int Waga(char znak) { return THLVBuforTowarow::WartoscZnakuDoPorownania(znak); }

}  // namespace

// Both the backslash and PathDelim count as separators. A path whose last separator is followed by
// "ab.jpg " gives "ab.jpg"; a text without either separator is only trimmed.
std::string NazwaPlikuBezSciezki(const std::string& sciezka) {
  const size_t P = sciezka.find_last_of(std::string("\\") + PathDelim);
  return Trim(P == std::string::npos ? sciezka : sciezka.substr(P + 1));
}

TFmHLVZdjecie::TFmHLVZdjecie(TComponent* owner, bool wybor, TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner), Wybor(wybor), Wykazy(wykazy), Pliki(std::make_unique<TStringList>()) {
  // With case ignored and dupIgnore, names that differ only in case are kept once. Indices follow
  // the sorted order that the search relies on.
  Pliki->SetCaseSensitive(false);
  Pliki->SetSorted(true);
  Pliki->Duplicates = dupIgnore;
  SetName("FmHLVZdjecie");
  SetCaption("Zdjęcie towaru");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetBounds(0, 0, 345, 239);
  Constraints()->SetMinWidth(345);
  Constraints()->SetMinHeight(239);
  PanWszystko = UtworzKontrolke<TPanel>(this, "PanWszystko", 0, 0, 345, 200);
  PanWszystko->SetAlign(alClient);
  PanWszystko->SetBevelOuter(bvNone);
  LblZdjecie = UtworzKontrolke<TLabel>(PanWszystko, "LblZdjecie", 8, 8, 250, 16);
  LblZdjecie->Font()->SetName("Arial");
  LblZdjecie->Font()->SetColor(clNavy);
  LblZdjecie->SetCaption("");
  LblBlad = UtworzKontrolke<TLabel>(PanWszystko, "LblBlad", 8, 40, 120, 16);
  LblBlad->SetCaption("błąd odczytu");
  LblBlad->Font()->SetColor(RGB(239, 31, 31));
  LblBlad->SetVisible(false);
  Image = UtworzKontrolke<TImage>(PanWszystko, "Image", 8, 32, 153, 153);
  PanLista = UtworzKontrolke<TPanel>(PanWszystko, "PanLista", 169, 8, 160, 170);
  PanLista->SetBevelOuter(bvLowered);
  HdLista = new TMHeader(this);
  HdLista->SetName("HdLista");
  HdLista->SetParent(PanLista);
  HdLista->SetAlign(alTop);
  TMSection* S = HdLista->Sections()->Add();
  S->SetName("NazwaPliku");
  S->SetTitle("Dostępne pliki");
  S->SetTitleAlignment(maCenter);
  S->SetAlignment(maLeftTop);
  S->SetAllowClick(false);
  S->SetMinSize(50);
  S->SetSize(150);
  GrZnajdz = new TMTextGrid(this);
  GrZnajdz->SetName("GrZnajdz");
  GrZnajdz->SetParent(PanLista);
  // Below the header: top-aligned controls stack in the order of their tops.
  GrZnajdz->SetTop(HdLista->Height());
  GrZnajdz->SetAlign(alTop);
  GrZnajdz->SetMode(mgmStatic);
  GrZnajdz->SetHeader(HdLista);
  GrZnajdz->SetRows(1);
  GrZnajdz->SetHeight(20);
  GrZnajdz->SetEnabled(false);
  GrZnajdz->SetTabStop(false);
  GrZnajdz->SetScrollBars(ssNone);
  GrZnajdz->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrZnajdzGetText(Sn, C, R, T); };
  GrZnajdz->OnGetColors = [this](TObject* Sn, int C, int R, TColor& B, TColor& F, bool H) {
    GrZnajdzGetColors(Sn, C, R, B, F, H);
  };
  GrLista = new TMTextGrid(this);
  GrLista->SetName("GrLista");
  GrLista->SetParent(PanLista);
  GrLista->SetAlign(alClient);
  GrLista->SetMode(mgmStatic);
  GrLista->SetStyle(mgsRowSelect);
  GrLista->SetHeader(HdLista);
  GrLista->SetTabStop(true);
  GrLista->AlwaysWantChars = true;
  GrLista->OnGetText = [this](TObject* Sn, int C, int R, std::string& T) { GrListaGetText(Sn, C, R, T); };
  GrLista->OnSelectCell = [this](TObject* Sn) { GrListaSelectCell(Sn); };
  GrLista->OnKeyPress = [this](TObject* Sn, char& K) { GrListaKeyPress(Sn, K); };
  GrLista->OnExit = [this](TObject* Sn) { GrListaExit(Sn); };
  HdLista->SetFocusControl(GrLista);
  TimerKasowaniePrzeszukiwarki = new TTimer(this);
  TimerKasowaniePrzeszukiwarki->SetEnabled(false);
  // The timer runs from FormShow until FormClose or destruction. Each 300 ms tick blinks the
  // cursor and checks the idle limit.
  TimerKasowaniePrzeszukiwarki->SetInterval(300);
  TimerKasowaniePrzeszukiwarki->OnTimer = [this](TObject* Sn) { TimerKasowaniePrzeszukiwarkiTimer(Sn); };
  DodajPrzycisk(StatBar, "OK", "Używaj tego zdjęcia", ShortCut(VK_F2, TShiftState()))->SetShortCutText("F2, Enter");
  DodajPrzycisk(StatBar, "Anuluj", "Bez zmian", ShortCut(VK_ESCAPE, TShiftState()));
  OnResize = [this](TObject* Sn) { FormResize(Sn); };
  OnShow = [this](TObject* Sn) { FormShow(Sn); };
  OnClose = [this](TObject* Sn, TCloseAction& A) { FormClose(Sn, A); };
  if (Wybor) SetActiveControl(GrLista);
}

// The timer is stopped first so that no tick runs its handler, which uses the form's controls,
// while the form is being torn down.
TFmHLVZdjecie::~TFmHLVZdjecie() { TimerKasowaniePrzeszukiwarki->SetEnabled(false); }

bool TFmHLVZdjecie::WczytajListePlikow(const std::string& biezacy) {
  Pliki->Clear();
  Wybrany = -1;
  // Wybrany -1 and Pokazany -2 differ, so the next PokazZdjecie acts even when nothing is
  // selected.
  Pokazany = -2;
  if (!Wykazy->PobierzKatalogZdjec(&Katalog)) {
    Application->MessageBox("Nie skonfigurowano poprawnie katalogu zdjęć.", "Obsługa zdjęć wyłączona",
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  TSearchRec R;
  // Directories are also dropped by the attribute check, so a folder named like x.jpg never enters
  // the list.
  for (int Wynik = FindFirst(Katalog + PathDelim + "*.jpg", faAnyFile & ~faDirectory, R); Wynik == 0;
       Wynik = FindNext(R))
    if ((R.Attr & faDirectory) == 0) Pliki->Add(NazwaPlikuBezSciezki(R.Name));
  FindClose(R);
  const std::string Szukany = Trim(biezacy);
  // The present photo is looked up ignoring case. No match leaves Wybrany -1, which selects row 0.
  for (int I = 0; I < Pliki->Count() && Wybrany < 0; ++I)
    if (AnsiCompareText((*Pliki)[I], Szukany) == 0) Wybrany = I;
  return true;
}

void TFmHLVZdjecie::PokazZdjecie() {
  // The grid reports a selection again when it is filled; a file is read,
  // and its error shown, once per selection.
  if (Wybrany == Pokazany) return;
  // Pokazany is set before the read, so a file that fails is not read again for the same
  // selection.
  Pokazany = Wybrany;
  Image->SetAutoSize(false);
  Image->SetCenter(false);
  Image->SetStretch(true);
  // Any index outside the list, -1 included, hides the name, the error and the picture.
  if (Wybrany < 0 || Wybrany >= Pliki->Count()) {
    LblZdjecie->SetCaption("");
    LblBlad->SetVisible(false);
    Image->SetVisible(false);
    return;
  }
  const std::string Plik = Trim((*Pliki)[Wybrany]);
  LblZdjecie->SetCaption(Plik);
  bool Wczytane = false;
  try {
    // An exception is shown at once and leaves Wczytane false, so the error label takes the
    // picture's place.
    Wczytane = Wykazy->WczytajZdjecie(Plik, Image->Picture(), true, Katalog);
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
  }
  LblBlad->SetVisible(!Wczytane);
  Image->SetVisible(Wczytane);
}

// A full clear also resets the time and the cursor. The cell is repainted only when text was
// removed and its window exists.
void TFmHLVZdjecie::KasujPrzeszukiwarke(bool pelne) {
  const bool Byl = !TekstSzukania.empty();
  TekstSzukania.clear();
  if (pelne) {
    CzasSzukania = 0;
    Kursor = false;
  }
  if (Byl && GrZnajdz->HandleAllocated()) GrZnajdz->Invalidate();
}

// Narrows od..do_ of the sorted list to the entries whose character at pozycja has the weight of
// znak; a name shorter than pozycja counts as '\0'. The range is cut into runs of equal weight, at
// most 256 of them, and the run of the wanted weight is taken. A false result leaves od and do_
// unchanged. Example, with 'a' and 'b' of different weights: "aa", "ab", "ba", "bb", "bc" with
// pozycja 0 and znak 'b' give runs 0..1 and 2..4, so od 2 and do_ 4.
bool TFmHLVZdjecie::ZnajdzZakresZnaku(int& od, int& do_, char znak, int pozycja) {
  auto Znak = [this, pozycja](int I) {
    const std::string& T = (*Pliki)[I];
    return pozycja < int(T.size()) ? T[pozycja] : '\0';
  };
  struct TSeria {
    int Od, Do, Waga;
  };
  std::vector<TSeria> Serie;
  for (int I = od; I <= do_ && Serie.size() < 256;) {
    const int W = Waga(Znak(I));
    // The run's end is found with jumps of 64, then 8, then 1, each taken only while the entry it
    // lands on keeps the weight. This relies on entries of one weight lying next to each other in
    // the range.
    int K = I;
    // Galloping: long runs of one character are common in sorted names.
    for (int Krok : {64, 8, 1})
      while (K + Krok <= do_ && Waga(Znak(K + Krok)) == W) K += Krok;
    Serie.push_back({I, K, W});
    I = K + 1;
  }
  const int Szukana = Waga(znak);
  for (const TSeria& S : Serie)
    if (S.Waga == Szukana) {
      od = S.Od;
      do_ = S.Do;
      return true;
    }
  return false;
}

// Each matched character narrows the range for the next position. The first unmatched character, a
// '\0' or an empty range ends the loop. Example: with "ab", "ac", "b" and the text "az", 'a' keeps
// 0..1; if nothing there weighs like 'z' at position 1, the text becomes "a" and 0 is returned.
// With no character matched, domyslny is returned.
int TFmHLVZdjecie::SzukajTekstu(std::string& tekst, int domyslny) {
  int Od = 0, Do = Pliki->Count() - 1;
  size_t Dopasowane = 0;
  while (Dopasowane < tekst.size() && tekst[Dopasowane] != '\0' && Od <= Do &&
         ZnajdzZakresZnaku(Od, Do, tekst[Dopasowane], int(Dopasowane)))
    ++Dopasowane;
  tekst.resize(Dopasowane);
  if (Dopasowane == 0) return domyslny;
  return Od;
}

void TFmHLVZdjecie::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrLista && Wybor) {
    // The grid has one row more than there are files, for the no-photo row. Wybrany -1 selects row
    // 0.
    GrLista->SetRows(Pliki->Count() + 1);
    GrLista->SetSelRow(Wybrany + 1);
    GrLista->Invalidate();
  }
  if (Kontrolka == GrZnajdz) GrZnajdz->InvalidateRowEx(0);
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVZdjecie::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  if (TMStatusButton* P = Pasek->FindButton("OK")) {
    P->SetVisible(Wybor);
    P->SetEnabled(Wybor);
  }
  if (TMStatusButton* P = Pasek->FindButton("Anuluj")) P->SetText(Wybor ? "Bez zmian" : "Powrót");
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVZdjecie::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony || !Wybor) return false;
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVZdjecie::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  // In choice mode, Enter in the list clicks OK. Ctrl+Enter goes to the base handling.
  if (Kontrolka == GrLista && Wybor && !CtrlEnter) {
    Dalej = false;
    if (TMStatusButton* P = StatBar->FindButton("OK")) P->DoClick();
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVZdjecie::FormResize(TObject*) {
  // The picture is a square whose side is the smaller of the two expressions, never below 0;
  // without the list, 158 more pixels of width are available. Example: a 345 x 239 form with the
  // picture at 8, 32 gives min(163, 153) = 153, the side set in the constructor.
  const int Bok = std::min(Width() - Image->Left() - 174 + (Wybor ? 0 : 158),
                           Height() - Image->Top() - 54);
  Image->SetBounds(Image->Left(), Image->Top(), std::max(Bok, 0), std::max(Bok, 0));
  PanLista->SetVisible(Wybor);
  if (!Wybor) return;
  // The list starts 8 pixels right of the picture and fills the width that is left, less 16.
  const int Lewa = Bok + Image->Left() + 8;
  PanLista->SetBounds(Lewa, PanLista->Top(), std::max(Width() - Lewa - 16, 0),
                      std::max(Height() - 62, 0));
}

void TFmHLVZdjecie::FormShow(TObject*) {
  if (!TimerKasowaniePrzeszukiwarki->Enabled()) TimerKasowaniePrzeszukiwarki->SetEnabled(true);
}

void TFmHLVZdjecie::FormClose(TObject*, TCloseAction&) { TimerKasowaniePrzeszukiwarki->SetEnabled(false); }

void TFmHLVZdjecie::GrListaGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  if (ACol != 0) return;
  if (ARow == 0)
    Txt = BrakWyboru;
  else if (ARow - 1 < Pliki->Count())
    Txt = (*Pliki)[ARow - 1];
}

void TFmHLVZdjecie::GrListaSelectCell(TObject*) {
  // A selection the user makes, and not one moved by typing, drops the search text.
  if (!Pisanie) {
    KasujPrzeszukiwarke(false);
    OdswiezStan();
  }
  const int Wiersz = GrLista->SelRow();
  // Row 0 and rows past the list both mean no photo.
  Wybrany = Wiersz >= 1 && Wiersz - 1 < Pliki->Count() ? Wiersz - 1 : -1;
  PokazZdjecie();
}

void TFmHLVZdjecie::GrListaKeyPress(TObject*, char& Key) {
  const unsigned char K = static_cast<unsigned char>(Key);
  if (K != VK_BACK && K < 32) return;
  // An empty list only clears the text. Otherwise a leading space, or a backspace on empty text,
  // changes nothing, so pop_back below always has a character to remove.
  if (Pliki->Count() == 0) {
    TekstSzukania.clear();
  } else if (!((K == ' ' || K == VK_BACK) && TekstSzukania.empty())) {
    CzasSzukania = Now();
    if (K == VK_BACK)
      TekstSzukania.pop_back();
    else
      TekstSzukania += Key;
    Pisanie = true;
    {
      // Pisanie goes back to false even when the search or the selection throws.
      auto Sprzatanie = ScopeExit([&] { Pisanie = false; });
      // The current index is the default, so a first character that matches nothing leaves the
      // selection where it is and the text empty.
      const int Wiersz = SzukajTekstu(TekstSzukania, GrLista->SelRow() - 1);
      GrLista->SetSelRow(Wiersz + 1);
    }
    // The idle time counts from the end of the search, not from the key press.
    CzasSzukania = Now();
  }
  DaneDoKontrolki(GrZnajdz);
  OdswiezStan();
  Key = 0;
}

void TFmHLVZdjecie::GrListaExit(TObject*) { KasujPrzeszukiwarke(false); }

void TFmHLVZdjecie::GrZnajdzGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  if (ACol != 0 || ARow != 0) return;
  Txt = TekstSzukania;
  // The bar blinks with Kursor, and only while the list has focus.
  if (Kursor && GrLista->Focused()) Txt += "|";
}

void TFmHLVZdjecie::GrZnajdzGetColors(TObject*, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool) {
  FGColor = RGB(255, 0, 0);
  BGColor = ACol == 0 && ARow == 0 ? clWindow : clBtnFace;
}

void TFmHLVZdjecie::TimerKasowaniePrzeszukiwarkiTimer(TObject*) {
  // Once a modal result is set the form is closing, so the tick does nothing.
  if (ModalResult() != 0) return;
  if (Screen->ActiveForm() == this) {
    // The idle limit is held to 1..59 seconds and compared in days. With 2, the text clears on the
    // first tick more than 2 seconds after the last key, so about 2.0 to 2.3 s after it.
    const int Limit = std::clamp(CzasKasowaniaPrzeszukiwarki, 1, 59);
    Kursor = !Kursor;
    if (ActiveControl() != GrLista || double(CzasSzukania) + double(Limit) / SecsPerDay < double(Now()))
      KasujPrzeszukiwarke(false);
  } else {
    // While another form is active, the text and the cursor are cleared once. Later ticks return
    // here without repainting.
    if (TekstSzukania.empty() && !Kursor) return;
    KasujPrzeszukiwarke(false);
    Kursor = false;
  }
  GrZnajdz->InvalidateCellEx(0, 0);
}

bool WybierzZdjecie(TDmHLVWDWykazy* wykazy, std::string& plik, bool wybor) {
  // The folder is checked first, with no output, so without a folder no window is made.
  if (!wykazy->PobierzKatalogZdjec(nullptr)) return false;
  const std::string Klucz = wybor ? "Okna\\ZdjecieWybor" : "Okna\\ZdjeciePowiekszenie";
  std::unique_ptr<TFmHLVZdjecie> Okno(new TFmHLVZdjecie(nullptr, wybor, wykazy));
  bool Wynik = false;
  Okno->WczytajUstawienia(Klucz, nullptr);
  // The settings are written back on every way out, including the early return below.
  auto Sprzatanie = ScopeExit([&] { Okno->ZapiszUstawienia(Klucz, nullptr); });
  // Lays out the picture and the list for the size just read, before anything is shown.
  Okno->FormResize(Okno.get());
  // The present file is preselected. In preview the grid stays unfilled, but Wybrany still names
  // the photo to show.
  if (!Okno->WczytajListePlikow(plik)) return false;
  Okno->DaneDoKontrolek();
  Okno->PokazZdjecie();
  Wynik = Okno->ShowModal() == mrOk && wybor;
  if (Wynik) plik = Okno->Wybrany >= 0 ? NazwaPlikuBezSciezki((*Okno->Pliki)[Okno->Wybrany]) : std::string();
  return Wynik;
}
