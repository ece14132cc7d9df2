/*
 * Implements the plain list window: one data grid under a header over the list's query, a one-row
 * search line above it, keyboard and checkbox marking, column settings and table printing. It also
 * holds free helpers that keep the header layout in the registry and run an incremental search
 * over a sorted dataset. Typing in the grid extends the search text, SzukajPrzyrostowo narrows the
 * sorted rows one character at a time, and the first matching row is selected. A 300 ms timer
 * blinks the search cursor and clears the text after the stored timeout. Refresh settles the sort
 * column first, then redraws the header, which picks the searched column, and only then runs the
 * base refresh.
 */
#include "backoffice/framework/Fhlvwyk1.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fkolkonf.h"
#include "backoffice/framework/Uhlvkolt.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Umcustds.h"
#include "library/data/Kmquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/ExtCtrls.h"

// Seconds without a keystroke after which the timer clears the search text;
// WczytajUstawieniaNaglowka reloads it clamped to 1..59, and ZapiszCzasKasowaniaPrzeszukiwarki
// stores it.
int CzasKasowaniaPrzeszukiwarki = 10;

namespace {


// Reads only values stored as integers; when the value is missing or of another type,
// TryReadInteger is not reached and Wartosc keeps the caller's default.
bool CzytajLiczbe(TRegistry& R, const std::string& Nazwa, int& Wartosc) {
  return R.ValueExists(Nazwa) && R.GetDataType(Nazwa) == rdInteger && R.TryReadInteger(Nazwa, Wartosc);
}

void Usun(TRegistry& R, const std::string& Nazwa) {
  if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
}

// TDateTime counts days, so the difference is scaled by the milliseconds in a day.
double MilisekundOd(TDateTime Czas) { return (Now() - Czas) * MSecsPerDay; }

// Creates the key when it is absent; failing that it throws, so a writer never writes into
// whatever key was open before.
void Otworz(TRegistry& R, const std::string& Klucz) {
  if (!R.OpenKey(Klucz, true)) throw ERegistryException("Nie można utworzyć klucza " + Klucz);
}

}  // namespace

// Gives the sort weight of a character for the search. ASCII upper case maps to the lower-case
// weight, 3 times the lower-case code, so 'A' and 'a' both give 291. Each listed pair of letters
// gets one weight just above its base letter: 292 lies between 'a' (291) and 'b' (294), and 368
// lies between 366 for 'z' and 369 for the next code. Every other byte keeps 3 times its value.
int WartoscZnakuPrzeszukiwarki(char znak) {
  const auto Z = static_cast<unsigned char>(znak);
  if (Z < 128) return Z >= 'A' && Z <= 'Z' ? 3 * (Z + 32) : 3 * Z;
  switch (Z) {
    case 0xA5: case 0xB9: return 292;  // Ą ą
    case 0xC6: case 0xE6: return 298;  // Ć ć
    case 0xCA: case 0xEA: return 304;  // Ę ę
    case 0xA3: case 0xB3: return 325;  // Ł ł
    case 0xD1: case 0xF1: return 331;  // Ń ń
    case 0xD3: case 0xF3: return 334;  // Ó ó
    case 0x8C: case 0x9C: return 346;  // Ś ś
    case 0x8F: case 0x9F: return 367;  // Ź ź
    case 0xAF: case 0xBF: return 368;  // Ż ż
    default: return 3 * Z;
  }
}

// Returns the indeks-th character that is not skipped, or 0 when indeks is negative or past the
// end. The pominiete table is indexed by the unsigned byte value, so it needs 256 entries.
char ZnakNaPozycji(const std::string& tekst, int indeks, const char* pominiete) {
  if (indeks < 0) return 0;
  if (!pominiete) return indeks < int(tekst.size()) ? tekst[size_t(indeks)] : 0;
  int N = 0;
  for (char Z : tekst) {
    if (pominiete[static_cast<unsigned char>(Z)]) continue;
    if (N++ == indeks) return Z;
  }
  return 0;
}

// Searches rows od..do_, taken as sorted on pole, for the run whose character at position indeks
// has the weight of znak. On a hit the range narrows to that run and it returns true. Each probe
// moves the dataset's position, so the caller must suspend scrolling. At most 256 runs are
// visited.
bool ZawezZakresWyszukiwania(TMCustomDataSet* zbior, int& od, int& do_, TMField* pole, int indeks, char znak,
                             const char* pominiete) {
  auto Znak = [&](int Wiersz) {
    zbior->SetPosition(Wiersz);
    return ZnakNaPozycji(pole->GetAsString(), indeks, pominiete);
  };
  const int Szukany = WartoscZnakuPrzeszukiwarki(znak);
  int P = od;
  for (int N = 0; P <= do_ && N < 256; ++N, ++P) {
    const int Poczatek = P;
    const int Waga = WartoscZnakuPrzeszukiwarki(Znak(P));
    // Gallops to the end of the current run in steps of 64, 8 and 1; because the rows are sorted,
    // an equal weight at P+64 means every row in between shares it. For example, with first
    // letters a,a,a,b,b,c and a search for 'b', the first run ends at row 2, and the next run
    // gives od=3 and do_=4.
    for (int Krok : {64, 8, 1})
      while (P + Krok <= do_ && WartoscZnakuPrzeszukiwarki(Znak(P + Krok)) == Waga) P += Krok;
    if (Waga == Szukany) {
      od = Poczatek;
      do_ = P;
      return true;
    }
  }
  return false;
}

// Narrows the whole dataset character by character and stops at the first character with no
// matching run. It returns the first row of the last range that matched and cuts tekst down to the
// part that matched. A missing field returns the current position and leaves tekst as it is.
int SzukajPrzyrostowo(TMCustomDataSet* zbior, const std::string& nazwaPola, std::string& tekst,
                      const char* pominiete) {
  int Od = 0, Do = zbior->GetCount() - 1;
  const int P0 = zbior->GetPosition();
  TMField* Pole = zbior->FindField(nazwaPola);
  if (!Pole) return P0;
  // On an empty dataset Do is -1, so the first narrowing fails at once and the text is cleared.
  int I = 0;
  for (char C; (C = ZnakNaPozycji(tekst, I, pominiete)) != 0 &&
               ZawezZakresWyszukiwania(zbior, Od, Do, Pole, I, C, pominiete);)
    ++I;
  // Not even the first character matched: the text is dropped and the position stays where it was.
  if (I == 0) {
    tekst.clear();
    return P0;
  }
  // Keeps the first I significant characters with the skipped ones among them.
  size_t Koniec = 0;
  // Trace with '-' skipped, text "a-b-c" and I=2: 'a' counts 1, '-' is passed over, 'b' counts 2,
  // and the loop stops with Koniec=3, so the text becomes "a-b". Skipped characters after the last
  // matched one are dropped.
  for (int N = 0; Koniec < tekst.size() && N < I; ++Koniec)
    if (!pominiete || !pominiete[static_cast<unsigned char>(tekst[Koniec])]) ++N;
  tekst.resize(Koniec);
  return Od;
}

void ZapiszCzasKasowaniaPrzeszukiwarki() {
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  Otworz(R, HLVKluczRejestru + "\\Wykazy");
  // Deleting first lets the write succeed even when the value was stored with another type.
  Usun(R, "Timeout");
  R.WriteInteger("Timeout", CzasKasowaniaPrzeszukiwarki);
}

void WczytajUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, std::string& poleSortowania,
                               bool& rosnaco, bool wymusAktywna) {
  // Defaults for when nothing is stored: no sort field and ascending order.
  poleSortowania.clear();
  rosnaco = true;
  {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\Wykazy")) {
      // A missing or non-integer Timeout leaves 10 here, before the clamp.
      int T = 10;
      CzytajLiczbe(R, "Timeout", T);
      CzasKasowaniaPrzeszukiwarki = std::clamp(T, 1, 59);
    }
  }
  TMSections* S = naglowek->Sections();
  const int N = S->Count();
  std::vector<std::pair<std::string, int>> Pary;
  for (int I = 0; I < N; ++I) {
    TMSection* Sekcja = (*S)[I];
    const std::string Nazwa = Trim(Sekcja->Name());
    // Sections with no stored Index get N+I, so after the stable sort they follow every stored
    // section in their designed order.
    int Idx = N + I;
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\" + klucz + "\\" + Nazwa)) {
      int V;
      CzytajLiczbe(R, "Index", Idx);
      if (CzytajLiczbe(R, "Size", V)) Sekcja->SetSize(V);
      if (CzytajLiczbe(R, "Active", V)) Sekcja->SetActive(V != 0);
    }
    Pary.emplace_back(Nazwa, Idx);
  }
  // Stable, so equal stored indexes keep their current order.
  std::stable_sort(Pary.begin(), Pary.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
  // The last section is not moved: once the first N-1 take slots 0..N-2, it is left in the final
  // slot.
  for (int K = 0; K + 1 < int(Pary.size()); ++K)
    if (TMSection* Sekcja = S->Find(Pary[K].first)) Sekcja->SetIndex(K);
  {
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    int Porzadek;
    // The sort applies only when Sort is a string and Order is an integer; otherwise the empty,
    // ascending defaults remain.
    if (R.OpenKeyReadOnly(HLVKluczRejestru + "\\" + klucz) && R.ValueExists("Sort") &&
        R.GetDataType("Sort") == rdString && CzytajLiczbe(R, "Order", Porzadek)) {
      poleSortowania = R.ReadString("Sort");
      rosnaco = Porzadek != 0;
    }
  }
  // Ensures at least one visible column by turning on the first section when stored settings
  // turned every section off.
  if (wymusAktywna && N > 0) {
    bool Jest = false;
    for (int I = 0; I < N && !Jest; ++I) Jest = (*S)[I]->Active();
    if (!Jest) (*S)[0]->SetActive(true);
  }
}

// Writes Index and Size for every section; Active is skipped for section positions listed in
// bezStanu. Sort and Order are removed and written again only for a non-blank field, so a blank
// field loads back as no sort.
void ZapiszUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, const std::string& poleSortowania,
                              bool rosnaco, TQelSetOfIntegers* bezStanu) {
  TMSections* S = naglowek->Sections();
  for (int I = 0; I < S->Count(); ++I) {
    TMSection* Sekcja = (*S)[I];
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    // Otworz throws when a key cannot be created, which ends the save partway through.
    Otworz(R, HLVKluczRejestru + "\\" + klucz + "\\" + Trim(Sekcja->Name()));
    // A write replaces a value of any type, and a value already held is not
    // written again.
    R.WriteInteger("Index", Sekcja->Index());
    R.WriteInteger("Size", Sekcja->Size());
    if (!bezStanu || !bezStanu->Contains(I)) R.WriteInteger("Active", Sekcja->Active() ? 1 : 0);
  }
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  Otworz(R, HLVKluczRejestru + "\\" + klucz);
  Usun(R, "Sort");
  Usun(R, "Order");
  if (!Trim(poleSortowania).empty()) {
    R.WriteString("Sort", poleSortowania);
    R.WriteInteger("Order", rosnaco ? 1 : 0);
  }
}

// Builds the controls in code: a panel, the header, the search grid and the data grid. The two
// grids share the header, so each cell of the search row lines up with a column of data.
TFmHLVWykazZwykly::TFmHLVWykazZwykly(TComponent* owner, TDmHLVListaElementow* lista, char tryb)
    : TFmHLVWykazElementow(owner, lista, tryb) {
  SetName("FmHLVWykazZwykly");
  SetBounds(0, 0, 627, 250);
  KeyPreview = true;
  PanWszystko = new TPanel(this);
  PanWszystko->SetName("PanWszystko");
  PanWszystko->SetParent(this);
  PanWszystko->SetAlign(alClient);
  PanWszystko->SetBevelOuter(bvNone);
  PanDane = new TPanel(this);
  PanDane->SetName("PanDane");
  PanDane->SetParent(PanWszystko);
  PanDane->SetAlign(alClient);
  PanDane->SetBevelOuter(bvLowered);
  Header = new TMHeader(this);
  Header->SetName("Header");
  Header->SetParent(PanDane);
  Header->SetAlign(alTop);
  Header->SetFloatingTitles(true);
  Header->OnSectionClick = [this](TMMaster* S, TMSection* K, TMouseButton B, TShiftState Sh) {
    HeaderSectionClick(S, K, B, Sh);
  };
  // The search line is one static, disabled row with no tab stop; only DaneDoKontrolki for
  // GrZnajdz makes it visible.
  GrZnajdz = new TMTextGrid(this);
  GrZnajdz->SetName("GrZnajdz");
  GrZnajdz->SetParent(PanDane);
  GrZnajdz->SetAlign(alTop);
  GrZnajdz->SetMode(mgmStatic);
  GrZnajdz->SetStyle(mgsRowSelect);
  GrZnajdz->SetHeader(Header);
  GrZnajdz->SetRows(1);
  GrZnajdz->SetHeight(20);
  GrZnajdz->SetEnabled(false);
  GrZnajdz->SetTabStop(false);
  GrZnajdz->SetScrollBars(ssNone);
  GrZnajdz->SetParentColor(true);
  GrZnajdz->SetVisible(false);
  GrZnajdz->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrZnajdzGetText(S, C, R, T); };
  GrZnajdz->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrZnajdzGetColors(S, C, R, B, F, H);
  };
  GrDane = new TMDataGrid(this);
  GrDane->SetName("GrDane");
  GrDane->SetParent(PanDane);
  GrDane->SetAlign(alClient);
  GrDane->SetHeader(Header);
  GrDane->SetTabStop(true);
  GrDane->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { GrDaneKeyDown(S, K, Sh); };
  GrDane->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GrDaneCellClick(S, C, R, X, Y, B, Sh);
  };
  GrDane->OnGetEditStyle = [this](TObject* S, int C, int R, TMEditStyle& St, bool& A) {
    GrDaneGetEditStyle(S, C, R, St, A);
  };
  GrDane->OnGetCheckState = [this](TObject* S, int C, int R, bool& Ch, bool& E) {
    GrDaneGetCheckState(S, C, R, Ch, E);
  };
  GrDane->OnButtonClick = [this](TObject* S, int C, int R, bool& D) { GrDaneButtonClick(S, C, R, D); };
  GrDane->OnGetColors = [this](TObject* S, int C, int R, TColor& B, TColor& F, bool H) {
    GrDaneGetColors(S, C, R, B, F, H);
  };
  // Character keys go to the grid's key-press handler, which builds the search text.
  GrDane->AlwaysWantChars = true;
  GrDane->OnKeyPress = [this](TObject* S, char& K) { GrDaneKeyPress(S, K); };
  GrDane->OnCanProcessKeyDown = [this](TObject* S, bool& R, WORD K, TShiftState Sh) {
    GrDaneCanProcessKeyDown(S, R, K, Sh);
  };
  GrDane->OnExit = [this](TObject* S) { GrDaneExit(S); };
  GrDane->OnSelectCell = [this](TObject* S) { GrDaneSelectCell(S); };
  GrDane->OnTopLeftChanged = [this](TObject* S) { GrDaneTopLeftChanged(S); };
  GrDane->OnNavigation = [this](TObject* S, TMGridNavigation N, int& C, int& R, int& L, int& T, bool& E, bool& H) {
    GrDaneNavigation(S, N, C, R, L, T, E, H);
  };
  GrDane->OnGetImages = [this](TObject* S, int R, int& SP, int& SM, int& P, int& M, bool H) {
    GrDaneGetImages(S, R, SP, SM, P, M, H);
  };
  Header->SetFocusControl(GrDane);
  // Ctrl+F8 opens the column settings handled in PrzyciskKlikniety.
  DodajPrzycisk(StatBar, "Kolumny", "Ustawienia", ShortCut(VK_F8, TShiftState() << ssCtrl));
  TimerKasowaniePrzeszukiwarki = new TTimer(this);
  TimerKasowaniePrzeszukiwarki->SetName("TimerKasowaniePrzeszukiwarki");
  TimerKasowaniePrzeszukiwarki->SetEnabled(false);
  // Each 300 ms tick toggles the search cursor and checks the timeout; the timer starts only in
  // FormShow.
  TimerKasowaniePrzeszukiwarki->SetInterval(300);
  TimerKasowaniePrzeszukiwarki->OnTimer = [this](TObject* S) { TimerKasowaniePrzeszukiwarkiTimer(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  ZapamietanaKontrolka = GrDane;
  SetActiveControl(GrDane);
  // Starts with no search text, no searched column and no cursor.
  KasujPrzeszukiwarke(true);
}

// ----------------------------------------------------------- the search line

void TFmHLVWykazZwykly::KasujPrzeszukiwarke(bool pelne) {
  // Only a line that held text is repainted, and only once its handle exists.
  const bool Byl = !TekstWyszukiwania.empty();
  TekstWyszukiwania.clear();
  // A full reset also forgets the searched column and the last keystroke time, which stops the
  // timer's work until the header picks a column again.
  if (pelne) {
    IndeksKolumnyWyszukiwania = -1;
    CzasOstatniegoZnaku = 0;
    KursorWidoczny = false;
  }
  if (Byl && GrZnajdz->HandleAllocated()) GrZnajdz->Invalidate();
}

void TFmHLVWykazZwykly::OdswiezPrzeszukiwarke() { DaneDoKontrolki(GrZnajdz); }

bool TFmHLVWykazZwykly::CzyPrzeszukiwarkaAktywna(bool sprawdzFokus) {
  // When the grid is the active control, the search counts as active only while the grid really
  // has focus; in every other case it counts as active.
  if (sprawdzFokus && AktywnaKontrolka() == GrDane) return GrDane->Focused();
  return true;
}

void TFmHLVWykazZwykly::GrDaneKeyPress(TObject*, char& Key) {
  const auto Z = static_cast<unsigned char>(Key);
  // Control characters other than Backspace pass on to the grid unchanged.
  if (Z < 32 && Z != 8) return;
  // With no searched column, or a closed or empty query, the key is eaten and the text is dropped.
  if (IndeksKolumnyWyszukiwania < 0 || !Lista->Query->Active() || Lista->Query->GetIsEmpty()) {
    TekstWyszukiwania.clear();
    Key = 0;
    return;
  }
  // The space that toggled a mark, or a key typed right after, is not text.
  if (MilisekundOd(CzasZmianyZaznaczenia) < 500 || ((Z == ' ' || Z == 8) && TekstWyszukiwania.empty())) {
    Key = 0;
    return;
  }
  CzasOstatniegoZnaku = Now();
  if (Z == 8)
    TekstWyszukiwania.pop_back();
  else
    TekstWyszukiwania += Key;
  Key = 0;
  const char* Pominiete = ZnakiPomijanePrzySortowaniu();
  // While this flag is set, GrDaneSelectCell keeps the text when SetSelRow below moves the
  // selection; TKoniec clears it on every exit.
  TrwaWyszukiwanie = true;
  struct TKoniec {
    bool& Trwa;
    ~TKoniec() { Trwa = false; }
  } Koniec{TrwaWyszukiwanie};
  int Wiersz;
  Lista->Query->BeginScrollUpdate();
  {
    // If the search throws, scrolling resumes and the search text is dropped and repainted.
    auto Sprzatanie = ScopeFail([&] {
      Lista->Query->EndScrollUpdate();
      KasujPrzeszukiwarke(false);
      OdswiezPrzeszukiwarke();
    });
    Wiersz = SzukajPrzyrostowo(Lista->Query, Lista->PoleSortowania, TekstWyszukiwania, Pominiete);
  }
  Lista->Query->EndScrollUpdate();
  CzasOstatniegoZnaku = Now();
  if (Wiersz >= 0 && Wiersz < GrDane->Rows()) {
    GrDane->SetSelRow(Wiersz);
    // The found row goes to the top unless that would scroll past the end: with 100 rows, 20
    // visible and a match at 95, the top row becomes 80.
    GrDane->SetTopRow(std::min(Wiersz, std::max(GrDane->Rows() - GrDane->VisibleRowCount(), 0)));
  }
  TrwaWyszukiwanie = false;
  OdswiezPrzeszukiwarke();
  OdswiezStan();
}

void TFmHLVWykazZwykly::GrDaneCanProcessKeyDown(TObject*, bool& AResult, WORD AKey, TShiftState) {
  // While the text is non-blank, Space is not taken by the grid as a key-down, so it reaches
  // GrDaneKeyPress as a searched character.
  if (AKey == VK_SPACE && !Trim(TekstWyszukiwania).empty()) AResult = false;
}

void TFmHLVWykazZwykly::GrDaneExit(TObject*) {
  if (!CzyPrzeszukiwarkaAktywna(false)) KasujPrzeszukiwarke(false);
}

void TFmHLVWykazZwykly::GrZnajdzGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  // Only the cell of the searched column shows text; every other cell of the search row stays
  // empty.
  if (ARow != 0 || ACol != IndeksKolumnyWyszukiwania) return;
  Txt = TekstWyszukiwania;
  if (KursorWidoczny && CzyPrzeszukiwarkaAktywna(true)) Txt += "|";
}

void TFmHLVWykazZwykly::GrZnajdzGetColors(TObject*, int ACol, int ARow, TColor& BGColor, TColor& FGColor, bool) {
  BGColor = ARow == 0 && ACol == IndeksKolumnyWyszukiwania ? clWindow : clBtnFace;
  FGColor = clRed;
}

void TFmHLVWykazZwykly::TimerKasowaniePrzeszukiwarkiTimer(TObject*) {
  // Nothing to do without a searched column or while the window is closing.
  if (IndeksKolumnyWyszukiwania < 0 || ModalResult() != 0) return;
  if (Screen->ActiveForm() == this) {
    const int T = std::clamp(CzasKasowaniaPrzeszukiwarki, 1, 59);
    KursorWidoczny = !KursorWidoczny;
    // The timeout is compared in days, so T seconds become T/SecsPerDay. With T=10 the text clears
    // on the first tick more than 10 s after the last keystroke, or at once when the grid has lost
    // focus.
    if (!CzyPrzeszukiwarkaAktywna(false) || CzasOstatniegoZnaku + double(T) / SecsPerDay < Now())
      KasujPrzeszukiwarke(false);
  } else {
    // Once the window is inactive, the text is cleared and the cursor hidden a single time; later
    // ticks return early.
    if (TekstWyszukiwania.empty() && !KursorWidoczny) return;
    KasujPrzeszukiwarke(false);
    KursorWidoczny = false;
  }
  GrZnajdz->InvalidateCellEx(IndeksKolumnyWyszukiwania, 0);
}

void TFmHLVWykazZwykly::FormShow(TObject*) {
  if (!TimerKasowaniePrzeszukiwarki->Enabled()) TimerKasowaniePrzeszukiwarki->SetEnabled(true);
}

void TFmHLVWykazZwykly::PrzyZamknieciu() {
  // Stops the timer before the base closing work, so no tick reaches a closing window.
  TimerKasowaniePrzeszukiwarki->SetEnabled(false);
  TFmHLVWykazElementow::PrzyZamknieciu();
}

// ------------------------------------------------ moves, images, messages

void TFmHLVWykazZwykly::GrDaneSelectCell(TObject* Sender) {
  // Any move of the selection that the search did not cause drops the search text.
  if (!TrwaWyszukiwanie) KasujPrzeszukiwarke(false);
  ZmianaBiezacegoWiersza(Sender);
  WyslijKomunikatOdroczony(Sender);
  OdswiezStan();
}

void TFmHLVWykazZwykly::GrDaneTopLeftChanged(TObject* Sender) { WyslijKomunikatOdroczony(Sender); }

void TFmHLVWykazZwykly::WyslijKomunikatOdroczony(TObject* Sender) {
  int Parametr = 0;
  // Posting the message, not calling the handler, runs the deferred work after the current grid
  // event ends; without a handle nothing is sent.
  if (CzyWyslacKomunikatOdroczony(Parametr, Sender) && HandleAllocated())
    PostMessage(Handle(), WM_KOMUNIKAT_ODROCZONY, WPARAM(Parametr), 0);
}

void TFmHLVWykazZwykly::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_KOMUNIKAT_ODROCZONY)
    ObsluzKomunikatOdroczony(int(Message.WParam));
  else
    TFmHLVWykazElementow::Dispatch(Message);
}

void TFmHLVWykazZwykly::GrDaneNavigation(TObject* Sender, TMGridNavigation Nav, int& ACol, int& ARow, int& ALeftCol,
                                         int& ATopRow, bool& EdMode, bool& Handled) {
  // Every navigation is handled here, so the grid never also applies its own.
  Handled = true;
  // Enter never moves the row.
  if (Nav == mgnReturn) return;
  const int StaraKolumna = ACol, StaraLewa = ALeftCol;
  // Takes the grid's default move first; the column values from before and after the move, clamped
  // to the column range, then go to NawigacjaWSiatce.
  GrDane->DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
  if (AktywnaKontrolka() != GrDane) return;
  const int Ostatnia = std::max(GrDane->Cols() - 1, 0);
  NawigacjaWSiatce(GrDane, Nav, std::clamp(StaraLewa, 0, Ostatnia), std::clamp(StaraKolumna, 0, Ostatnia),
                   std::clamp(ALeftCol, 0, Ostatnia), std::clamp(ACol, 0, Ostatnia));
  ZmianaBiezacegoWiersza(Sender);
}

void TFmHLVWykazZwykly::GrDaneGetImages(TObject*, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask,
                                        bool Highlighted) {
  // Rows outside the list leave the images as the grid passed them.
  if (ARow < 0 || ARow >= Lista->GetLiczbaElementow()) return;
  // Moves the list to the row with scrolling suspended, so the icon hooks read that row's element.
  TScrollUpdateGuard Przewijanie(Lista->Query);
  Lista->SetPozycja(ARow);
  IkonyWiersza(Pic, Mask);
  IkonyDodatkoweWiersza(StatPic, StatMask, Highlighted);
}

void TFmHLVWykazZwykly::OdswiezWiersz(int wiersz) { GrDane->InvalidateRowEx(wiersz); }

void TFmHLVWykazZwykly::ZmianaZaznaczenia(bool odswiezSiatke) {
  TFmHLVWykazElementow::ZmianaZaznaczenia(odswiezSiatke);
  // Records the time of the mark change for the 500 ms guard in GrDaneKeyPress.
  CzasZmianyZaznaczenia = Now();
  if (odswiezSiatke) DaneDoKontrolki(GrDane);
}

void TFmHLVWykazZwykly::ZaznaczWszystkie() {
  TFmHLVWykazElementow::ZaznaczWszystkie();
  DaneDoKontrolki(GrDane);
}

void TFmHLVWykazZwykly::OdznaczWszystkie() {
  TFmHLVWykazElementow::OdznaczWszystkie();
  DaneDoKontrolki(GrDane);
}

void TFmHLVWykazZwykly::OdwrocZaznaczenie() {
  TFmHLVWykazElementow::OdwrocZaznaczenie();
  DaneDoKontrolki(GrDane);
}

void TFmHLVWykazZwykly::ZaznaczTylkoBiezacy() {
  TFmHLVWykazElementow::ZaznaczTylkoBiezacy();
  DaneDoKontrolki(GrDane);
}

TWinControl* TFmHLVWykazZwykly::ZapamietajAktywnaKontrolke() {
  TWinControl* A = AktywnaKontrolka();
  if (A == GrDane) ZapamietanaKontrolka = GrDane;
  return A;
}

void TFmHLVWykazZwykly::OdswiezStan() {
  ZapamietajAktywnaKontrolke();
  TFmHLVWykazElementow::OdswiezStan();
}

bool TFmHLVWykazZwykly::CzyWykazAktywny() { return AktywnaKontrolka() == GrDane; }

void TFmHLVWykazZwykly::PrzywrocAktywnaKontrolke() {
  if (AktywnaKontrolka() != GrDane) AktywujKontrolke(ZapamietanaKontrolka);
}

void TFmHLVWykazZwykly::UstawObrazki() {
  if (TDmHLVWDWykazy* W = GetWykazy()) {
    Header->SetImages(W->ImLSort);
    GrDane->SetImages(W->ImLWykazy);
  }
}

void TFmHLVWykazZwykly::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == GrDane) {
    // Modes 3 and 4 let the grid select several rows; every other mode selects one row.
    GrDane->SetStyle(Tryb == 3 || Tryb == 4 ? mgsMultiRowSelect : mgsRowSelect);
    GrDane->SetDataSet(Lista->Query);
    GrDane->Invalidate();
  } else if (Kontrolka == Header) {
    UstawObrazki();
    TMSections* S = Header->Sections();
    int K = 0;
    TMSection* Sortowana = nullptr;
    const std::string Pole = Trim(Lista->PoleSortowania);
    for (int I = 0; I < S->Count(); ++I) {
      TMSection* Sekcja = (*S)[I];
      int Cyfra = -1;
      // K counts active sections, so the first ten active clickable ones show digits 1..9 and then
      // 0, matching Ctrl+1..Ctrl+0 in GrDaneKeyDown; other sections show no digit.
      if (Sekcja->Active() && ++K <= 10 && Sekcja->AllowClick()) Cyfra = K % 10;
      Sekcja->SetFirstImageIndex(Cyfra);
      Sekcja->SetSecondImageIndex(-1);
      if (!Pole.empty() && !Trim(Sekcja->Name()).empty() && AnsiUpperCase(Trim(Sekcja->Name())) == AnsiUpperCase(Pole))
        Sortowana = Sekcja;
    }
    // Image 10 marks ascending order and 11 descending.
    if (Sortowana) Sortowana->SetSecondImageIndex(Lista->SortowanieRosnace ? 10 : 11);
    // The digits and the sort mark take room beside the titles.
    Header->FitTitles();
    IndeksKolumnyWyszukiwania = -1;
    if (Sortowana && Sortowana->Active()) {
      PokazKolumne(Sortowana);
      if (CzyKolumnaPrzeszukiwana(Lista->PoleSortowania)) {
        int Indeks = 0;
        // The searched column's index counts only the active sections before it, because the
        // search row shows only active columns.
        for (int I = 0; I < Sortowana->Index(); ++I) Indeks += (*S)[I]->Active() ? 1 : 0;
        IndeksKolumnyWyszukiwania = Indeks;
      }
    }
  } else if (Kontrolka == GrZnajdz) {
    // The line hides only when no column is searched and the derived window asks for an empty line
    // to be hidden.
    GrZnajdz->SetVisible(!(IndeksKolumnyWyszukiwania < 0 && CzyUkrywacPustaPrzeszukiwarke()));
    GrZnajdz->InvalidateRowEx(0);
  }
  TFmHLVWykazElementow::DaneDoKontrolki(Kontrolka);
}

bool TFmHLVWykazZwykly::JednaZKolumn(const std::string& nazwa, std::initializer_list<const char*> kolumny) {
  return std::any_of(kolumny.begin(), kolumny.end(), [&](const char* K) { return TMField::IsTheSameName(nazwa, K); });
}

void TFmHLVWykazZwykly::PokazKolumne(TMSection* Kolumna) {
  // Scrolls the header one section at a time until the column is in view. It stops at either end,
  // and also when the header refuses to move.
  const int Aktywnych = Header->GetActiveSectionCount();
  for (;;) {
    const int Pierwsza = Header->GetFirstVisibleActiveSection();
    const int Lewa = Header->GetSectionPositions(Kolumna->Index());
    int Nowa;
    if (Lewa < 0)
      Nowa = Pierwsza - 1;
    // A column wider than the header stops once it is first, or the two
    // moves would undo each other for ever.
    else if (Lewa > 0 && Lewa + Kolumna->GetRealSize() > Header->Width())
      Nowa = Pierwsza + 1;
    else
      break;
    if (Nowa < 0 || Nowa >= Aktywnych) break;
    Header->SetFirstVisibleActiveSection(Nowa);
    if (Header->GetFirstVisibleActiveSection() == Pierwsza) break;
  }
}

// Finds an active, clickable section by trimmed name, ignoring case; null when none matches.
TMSection* TFmHLVWykazZwykly::KolumnaSortowania(const std::string& nazwa) {
  TMSections* S = Header->Sections();
  for (int I = 0; I < S->Count(); ++I) {
    TMSection* K = (*S)[I];
    if (K->Active() && K->AllowClick() && !Trim(K->Name()).empty() &&
        AnsiUpperCase(Trim(K->Name())) == AnsiUpperCase(Trim(nazwa)))
      return K;
  }
  return nullptr;
}

void TFmHLVWykazZwykly::Odswiez(bool pelne) {
  KasujPrzeszukiwarke(true);
  // A sort field that no longer names an active, clickable column is dropped, and the first such
  // column, ascending, takes its place. With no such column the sort stays empty.
  if (!Trim(Lista->PoleSortowania).empty() && !KolumnaSortowania(Lista->PoleSortowania))
    Lista->SetPoleSortowania("");
  if (Trim(Lista->PoleSortowania).empty()) {
    TMSections* S = Header->Sections();
    for (int I = 0; I < S->Count(); ++I) {
      TMSection* K = (*S)[I];
      if (K->Active() && K->AllowClick() && !Trim(K->Name()).empty()) {
        Lista->SetPoleSortowania(Trim(K->Name()));
        Lista->SetSortowanieRosnace(true);
        break;
      }
    }
  }
  // Runs after the base refresh even when it throws: repaints the search line, restores the active
  // control and reports the current row.
  auto Sprzatanie = ScopeExit([&] {
    OdswiezPrzeszukiwarke();
    PrzywrocAktywnaKontrolke();
    ZmianaBiezacegoWiersza(GrDane);
  });
  // The header is redrawn before the base refresh, because this sets the searched column that the
  // search line needs.
  DaneDoKontrolki(Header);
  OdswiezPrzeszukiwarke();
  TFmHLVWykazElementow::Odswiez(pelne);
}

void TFmHLVWykazZwykly::WczytajUstawieniaOkna(const std::string& klucz) {
  TFmHLVWykazElementow::WczytajUstawieniaOkna(klucz);
  std::string Pole;
  bool Rosnaco;
  // Passing true makes sure at least one column stays visible.
  WczytajUstawieniaNaglowka(Header, klucz, Pole, Rosnaco, true);
  // Titles show whole, also under widths stored for another font.
  Header->FitTitles();
  Lista->SetPoleSortowania(Pole);
  Lista->SetSortowanieRosnace(Rosnaco);
}

void TFmHLVWykazZwykly::ZapiszUstawieniaOkna(const std::string& klucz) {
  TQelSetOfIntegers BezStanu(16);
  TMSections* S = Header->Sections();
  // Columns that must not keep their shown or hidden state go into BezStanu; their Index and Size
  // are still written.
  for (int I = 0; I < S->Count(); ++I)
    if (!CzyZapisywacKolumne((*S)[I]->Name())) BezStanu.Add(I);
  TFmHLVWykazElementow::ZapiszUstawieniaOkna(klucz);
  ZapiszUstawieniaNaglowka(Header, klucz, Lista->PoleSortowania, Lista->SortowanieRosnace, &BezStanu);
}

const char* TFmHLVWykazZwykly::ZnakiPomijanePrzySortowaniu() {
  // Built from configuration on the first call; later calls return the same table.
  if (!ZnakiPomijaneGotowe) {
    for (char Z : Trim(GetWykazy()->ParametrKonfiguracji(50, true)->GetAsString()))
      ZnakiPomijane[static_cast<unsigned char>(Z)] = 1;
    ZnakiPomijaneGotowe = true;
  }
  return ZnakiPomijane;
}

void TFmHLVWykazZwykly::HeaderSectionClick(TMMaster*, TMSection* Section, TMouseButton Button, TShiftState) {
  // The header reports clicks on every title; one that cannot sort would
  // otherwise be taken and then dropped by the refresh for the first column.
  if (Button != mbLeft || !Section || !Section->AllowClick()) return;
  KasujPrzeszukiwarke(true);
  const std::string Pole = Lista->PoleSortowania;
  const bool Rosnaco = Lista->SortowanieRosnace;
  const std::string Nazwa = Trim(Section->Name());
  if (Nazwa.empty()) return;
  // Clicking the sorted column reverses the order; another column sorts ascending.
  if (AnsiUpperCase(Nazwa) == AnsiUpperCase(Trim(Pole))) {
    Lista->SetSortowanieRosnace(!Rosnaco);
  } else {
    Lista->SetPoleSortowania(Nazwa);
    // Compared after the setter, so the order resets to ascending only when the stored field
    // really changed.
    if (Lista->PoleSortowania != Pole) Lista->SetSortowanieRosnace(true);
  }
  // The list refreshes only when the field or the order changed.
  if (Lista->PoleSortowania != Pole || Lista->SortowanieRosnace != Rosnaco) Odswiez(false);
}

bool TFmHLVWykazZwykly::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (!Przycisk->HasName("Kolumny"))
    return TFmHLVWykazElementow::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
  if (!Dozwolony) return false;
  KasujPrzeszukiwarke(false);
  bool Zmiana;
  TMSections* S = Header->Sections();
  {
    // Header updates wait until the dialog ends; the fresh window is destroyed when this scope
    // closes.
    TUpdateGuard Aktualizacja(S);
    // A fresh window of the same list holds the layout as designed.
    std::unique_ptr<TFmHLVWykazElementow> Nowe(Lista->UtworzOknoWykazu(Tryb));
    auto* Zwykle = dynamic_cast<TFmHLVWykazZwykly*>(Nowe.get());
    Zmiana = KonfigurujKolumny(S, Zwykle ? Zwykle->Header->Sections() : nullptr, "", nullptr, nullptr);
  }
  // After a change, the refresh is full only when the derived window asks to fit the data to the
  // columns.
  if (Zmiana) Odswiez(DostosujDoKolumn());
  return true;
}

void TFmHLVWykazZwykly::GrDaneKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && Key >= '0' && Key <= '9') {
    // Ctrl+0 stands for the tenth active column, as shown by the digit images.
    const int Numer = Key == '0' ? 10 : Key - '0';
    TMSection* K = Numer <= Header->GetActiveSectionCount() ? Header->GetActiveSections(Numer - 1) : nullptr;
    if (K && K->AllowClick()) {
      Key = 0;
      HeaderSectionClick(Header, K, mbLeft, TShiftState());
    }
  }
  // The marking keys act only in mode 5 and only while marking is allowed.
  if (Tryb != 5 || !CzyZaznaczanieDozwolone() || (Key != VK_ADD && Key != VK_SUBTRACT && Key != VK_MULTIPLY)) return;
  const bool Ctrl = Shift.Contains(ssCtrl), Alt = Shift.Contains(ssAlt), Sh = Shift.Contains(ssShift);
  const bool Plus = Key == VK_ADD;
  // Marking acts only when the grid's selected row is the list's current element.
  const bool NaBiezacym = GrDane->SelRow() == Lista->GetPozycja();
  auto Nizej = [this] {
    if (GrDane->SelRow() + 1 < GrDane->Rows()) GrDane->SetSelRow(GrDane->SelRow() + 1);
  };
  if (Key == VK_MULTIPLY) {
    // The * key inverts all marks only with no modifier keys and only when several rows may be
    // chosen.
    if (Ctrl || Alt || Sh || CzyWyborPojedynczy()) return;
    Key = 0;
    OdwrocZaznaczenie();
    return;
  }
  if (Ctrl || Alt) return;
  Key = 0;
  // With a single choice, + marks only the current row. - clears every mark when Shift is held or
  // when the current row is the marked one. Without Shift the selection then moves one row down.
  if (CzyWyborPojedynczy()) {
    if (Plus)
      ZaznaczTylkoBiezacy();
    else if (Sh || (NaBiezacym && CzyBiezacyZaznaczony()))
      OdznaczWszystkie();
    if (!Sh) Nizej();
    return;
  }
  // Shift with + marks every row, and Shift with - clears every mark.
  if (Sh) {
    if (Plus)
      ZaznaczWszystkie();
    else
      OdznaczWszystkie();
    return;
  }
  // The change is reported even when the row could not be marked.
  auto Sprzatanie = ScopeExit([&] { ZmianaZaznaczenia(false); });
  int S, E;
  if (NaBiezacym && Lista->GetIdentyfikatory(S, E)) {
    ZaznaczBiezacy(Plus);
    GrDane->InvalidateRowEx(GrDane->SelRow());
    Nizej();
  }
}

void TFmHLVWykazZwykly::GrDaneGetEditStyle(TObject*, int ACol, int ARow, TMEditStyle& EditStyle, bool& AllowEdit) {
  AllowEdit = false;
  // In mode 5 the first column shows a check box; no cell is ever editable.
  if (Tryb == 5 && ACol == 0 && ARow >= 0 && ARow < Lista->GetLiczbaElementow()) EditStyle = mesLeftCheck;
}

void TFmHLVWykazZwykly::GrDaneGetCheckState(TObject*, int, int, bool& Checked, bool& Enabled) {
  Enabled = CzyZaznaczanieDozwolone();
  // Both answers come from the list's current element and the marking rules; the row and column
  // arguments are not read.
  Checked = CzyBiezacyZaznaczony();
}

void TFmHLVWykazZwykly::GrDaneButtonClick(TObject*, int, int ARow, bool& Down) {
  if (Tryb != 5 || !CzyZaznaczanieDozwolone()) return;
  // With a single choice, checking a box leaves only that row marked, and unchecking clears every
  // mark.
  if (CzyWyborPojedynczy()) {
    if (Down)
      ZaznaczTylkoBiezacy();
    else
      OdznaczWszystkie();
    return;
  }
  auto Sprzatanie = ScopeExit([&] { ZmianaZaznaczenia(false); });
  ZaznaczBiezacy(Down);
  GrDane->InvalidateRowEx(ARow);
}

void TFmHLVWykazZwykly::GrDaneGetColors(TObject*, int ACol, int ARow, TColor& BGColor, TColor& FGColor,
                                        bool Highlighted) {
  // Unmarked rows in mode 5 are greyed; the derived colours come after and can override this.
  if (Tryb == 5 && !CzyBiezacyZaznaczony()) {
    // Silver cannot be read on the highlight's light blue; on navy it can.
    FGColor = Highlighted ? clSilver : clGrayText;
    if (Highlighted) BGColor = clNavy;
  }
  UstalKoloryKomorki(ACol, ARow, BGColor, FGColor, Highlighted);
}

void TFmHLVWykazZwykly::GrDaneCellClick(TObject*, int, int ARow, int, int, TMouseButton Button, TShiftState Shift) {
  // Only a double click with the left button acts on a row; Ctrl is passed on to the action.
  if (Button == mbLeft && Shift.Contains(ssDouble)) AkcjaNaWierszu(ARow, Shift.Contains(ssCtrl));
}

void TFmHLVWykazZwykly::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka != GrDane) return TFmHLVWykazElementow::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
  // Dalej=false keeps Enter on the grid from going on to the default handling.
  Dalej = false;
  // An Enter typed right after a search keystroke is not a choice.
  if (MilisekundOd(CzasOstatniegoZnaku) >= 200) AkcjaNaWierszu(GrDane->SelRow(), CtrlEnter);
}

bool TFmHLVWykazZwykly::KolumnaDoWydruku(TMSection* kolumna, std::string& naglowek, char& rodzaj, char& wyrownanie,
                                         char) {
  naglowek = kolumna->Title();
  // Kind 0 makes WartoscKolumnyDoWydruku fill the text from the field's display text.
  rodzaj = 0;
  wyrownanie = char(kolumna->Alignment());
  return true;
}

void TFmHLVWykazZwykly::PrzygotujKolumnyDoWydruku(THLVListaDanychKolumnyTabeli* pula, THLVListaKolumnTabeli* kolumny,
                                                  char tryb) {
  TMSections* S = Header->Sections();
  std::string Naglowek;
  char Rodzaj, Wyrownanie;
  int Razem = 0;
  // First pass: every printable column, shown or hidden, registers its data and an optional
  // summary. The total width counts only active columns.
  for (int I = 0; I < S->Count(); ++I) {
    TMSection* K = (*S)[I];
    if (!KolumnaDoWydruku(K, Naglowek, Rodzaj, Wyrownanie, tryb)) continue;
    pula->Dodaj(K->Name(), Naglowek, uint8_t(Rodzaj), uint8_t(Wyrownanie), 0);
    if (K->Active()) Razem += K->Size();
    if (KolumnaPodsumowaniaDoWydruku(K, Naglowek, Rodzaj, Wyrownanie, tryb))
      pula->Dodaj(Trim(K->Name()) + "_Podsumowanie", Naglowek, uint8_t(Rodzaj), uint8_t(Wyrownanie), 0);
  }
  // At least 1, so the division below never divides by zero when no column is active.
  Razem = std::max(Razem, 1);
  for (int I = 0; I < S->Count(); ++I) {
    TMSection* K = (*S)[I];
    if (!K->Active() || !KolumnaDoWydruku(K, Naglowek, Rodzaj, Wyrownanie, tryb)) continue;
    THLVKolumnaTabeli* Kolumna = kolumny->Kolumna(kolumny->Dodaj(Naglowek));
    Kolumna->DodajZListy(K->Name(), pula);
    // Widths become percentages of the total: active sizes of 100 and 300 give 25 and 75.
    Kolumna->UstawSzerokosc(K->Size() * 100 / Razem);
    if (KolumnaPodsumowaniaDoWydruku(K, Naglowek, Rodzaj, Wyrownanie, tryb))
      Kolumna->UstawPodsumowanieZListy(Trim(K->Name()) + "_Podsumowanie", pula);
  }
}

void TFmHLVWykazZwykly::PowiazKolumneDoWydruku(THLVDaneKolumnyTabeli* dane) {
  // Stores the field pointer in the integer link; a name with no field stores null, and
  // WartoscKolumnyDoWydruku then leaves every output untouched.
  dane->Powiazanie = reinterpret_cast<intptr_t>(Lista->Query->FindField(dane->Nazwa));
}

void TFmHLVWykazZwykly::WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli* dane, std::string& tekst, int& calkowita,
                                                long double& liczba, TDateTime& data) {
  auto* Pole = reinterpret_cast<TMField*>(dane->Powiazanie);
  if (!Pole) return;
  // Kinds 1-2 are read as integers, 3-4 as floating point numbers and 5-7 as dates; any other kind
  // gets the display text.
  switch (dane->Rodzaj) {
    case 1: case 2: calkowita = Pole->GetAsInteger(); break;
    case 3: case 4: liczba = Pole->GetAsExtended(); break;
    case 5: case 6: case 7: data = Pole->GetAsDateTime(); break;
    default: tekst = Pole->GetDisplayText();
  }
}

bool TFmHLVWykazZwykly::PrzedWydrukiem() {
  // The print walks the rows; a detached grid does not repaint for each.
  GrDane->SetDataSet(nullptr);
  return TFmHLVWykazElementow::PrzedWydrukiem();
}

void TFmHLVWykazZwykly::PoWydruku() {
  // Reattaches the grid to the query even when the base PoWydruku throws.
  auto Sprzatanie = ScopeExit([&] { GrDane->SetDataSet(Lista->Query); });
  TFmHLVWykazElementow::PoWydruku();
}
