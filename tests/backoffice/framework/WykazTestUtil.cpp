/*
 * Builds test list windows over a list of elements and drives them through TReka, which presses
 * status-bar buttons, grid keys and header clicks by calling the window's handlers. Modal windows,
 * dialogs, popup menus and message boxes are answered from queues on Application, filled here
 * before the code under test opens them. For printing, a template project and its registry folder
 * are written, the devices' service is swapped for a real printer preview, and the preview is
 * printed to a PDF and a text file. A drawing check armed by SprawdzRysunekWydruku is used up by
 * the next such preview.
 */
#include "tests/backoffice/framework/WykazTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <type_traits>

#include "backoffice/framework/Dhlvdrwy.h"
#include "backoffice/framework/Dhlvlist.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "backoffice/framework/Fhlvwyk1.h"
#include "backoffice/framework/Fkolkonf.h"
#include "backoffice/framework/Uhlvkolt.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/print/Fmprevdg.h"
#include "library/print/Mpprev.h"
#include "library/print/Mprinter.h"
#include "library/print/Mprncanv.h"
#include "library/print/Mprndoc.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprnfld.h"
#include "library/print/Mprnproj.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/Printers.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/framework/UslugiUrzadzenTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

namespace {

// Wraps either list window base with answers taken from OpcjeWykazu. For the plain window it adds
// the sections TeId, Nazwa and Cena with widths 50, 220 and 90, and only Cena refuses clicks.
template <class TBaza>
struct TWykazTestowy : TBaza {
  OpcjeWykazu Opcje;
  TWykazTestowy(TDmHLVListaElementow* L, int Tryb, OpcjeWykazu O) : TBaza(nullptr, L, char(Tryb)), Opcje(O) {
    if constexpr (std::is_same_v<TBaza, TFmHLVWykazZwykly>) {
      for (auto [Nazwa, Tytul, Rozmiar] : {std::tuple{"TeId", "Id", 50}, {"Nazwa", "Nazwa", 220}, {"Cena", "Cena", 90}}) {
        TMSection* K = this->Header->Sections()->Add();
        K->SetName(Nazwa);
        K->SetTitle(Tytul);
        K->SetSize(Rozmiar);
        K->SetAllowClick(std::string(Nazwa) != "Cena");
      }
    }
  }
  void KluczWykazu(std::string& Klucz) override { Klucz = "TestElem"; }
  void IkonyWiersza(int& Obrazek, int& Maska) override { Obrazek = Maska = 0; }
  void UstawTytul(bool Po) override { this->SetCaption(Po ? "Elementy testowe" : "Elementy"); }
  bool CzyWyborPojedynczy() override { return Opcje.Pojedynczy; }
  bool CzyZaznaczanieDozwolone() override { return Opcje.ZaznaczanieDozwolone; }
  bool CzyMoznaUsuwac() override { return Opcje.Usuwanie; }
  bool CzyMoznaPrzywracac() override { return Opcje.Przywracanie; }
  // The base still fills the three strings first; then the title and parameter text are
  // overwritten, and Opcje.Wydruk is returned in place of the base's answer.
  bool ParametryWydruku(std::string& T, std::string& P, std::string& K) override {
    TBaza::ParametryWydruku(T, P, K);
    T = "Elementy testowe";
    P = "tylko aktywne";
    return Opcje.Wydruk;
  }
};

// The plain window's print columns: Cena an amount with its sum, which the
// window adds up over the rows that went out (a printout may lay its rows
// out more than once).
struct TWykazZwyklyTestowy : TWykazTestowy<TFmHLVWykazZwykly> {
  using TWykazTestowy::TWykazTestowy;
  // Counts the deferred-message asks; each ask gets the next count as its parameter, so the first
  // ask carries 1 and the third carries 3.
  int Ruchy = 0;
  std::vector<int> Odroczone;
  bool CzyKolumnaPrzeszukiwana(const std::string& Nazwa) override {
    return Opcje.Przeszukiwanie && AnsiUpperCase(Nazwa) == "NAZWA";
  }
  bool CzyWyslacKomunikatOdroczony(int& Parametr, TObject*) override {
    Parametr = ++Ruchy;
    return Opcje.Odroczone;
  }
  // Collects the handled parameters in order; TReka::Odroczone reads them after processing
  // messages.
  void ObsluzKomunikatOdroczony(int Parametr) override { Odroczone.push_back(Parametr); }
  void IkonyWiersza(int& Obrazek, int& Maska) override {
    // With deferred messages on, the image index is the list's current position, so Obrazek can
    // show which row the grid stood on when it asked.
    Obrazek = Opcje.Odroczone ? Lista->GetPozycja() : 0;
    Maska = 0;
  }
  // Keyed by row position, so a row laid out twice overwrites its own entry: rows priced 10 and 5,
  // laid out twice, still sum to 15.
  std::map<int, long double> Ceny;
  bool PrzedWydrukiem() override {
    // Cleared before each printout, so one printout's rows never add to the next one's sum.
    Ceny.clear();
    return TWykazTestowy::PrzedWydrukiem();
  }
  void WartoscKolumnyDoWydruku(THLVDaneKolumnyTabeli* D, std::string& T, int& C, long double& L,
                               TDateTime& Dt) override {
    // The summary column's value is the sum of all recorded prices; the base is not asked for it.
    if (D->Nazwa == "Cena_Podsumowanie") {
      L = 0;
      for (const auto& [Wiersz, Cena] : Ceny) L += Cena;
      return;
    }
    TWykazTestowy::WartoscKolumnyDoWydruku(D, T, C, L, Dt);
    // Recorded after the base has filled L, under the row the list stands on.
    if (D->Nazwa == "Cena") Ceny[Lista->GetPozycja()] = L;
  }
  bool KolumnaDoWydruku(TMSection* K, std::string& N, char& R, char& W, char T) override {
    TWykazTestowy::KolumnaDoWydruku(K, N, R, W, T);
    // Returns true whatever the base answered, so every column is printed; only Cena's two
    // attributes are set here.
    if (K->HasName("Cena")) R = 4, W = 1;
    return true;
  }
  bool KolumnaPodsumowaniaDoWydruku(TMSection* K, std::string& N, char& R, char& W, char T) override {
    // Only Cena gets a summary column, and it uses the same settings as the column itself.
    return K->HasName("Cena") && KolumnaDoWydruku(K, N, R, W, T);
  }
};

// The hand over one window. Members that need the plain window go through Z(), which throws
// logic_error for the other kind.
class TReka : public RekaWykazu {
 public:
  explicit TReka(TFmHLVWykazElementow* O) : O(O) {}
  bool Klik(const char* N) override {
    bool Handled = false;
    O->StatBarButtonClick(O, O->StatBar->FindButton(N), Handled);
    return Handled;
  }
  TMStatusButton* Przycisk(const char* N) {
    // OdswiezStan runs first, so Enabled, Visible and the text reflect the current position and
    // selection.
    O->OdswiezStan();
    return O->StatBar->FindButton(N);
  }
  bool Wlaczony(const char* N) override { return Przycisk(N)->Enabled(); }
  bool Widoczny(const char* N) override { return Przycisk(N)->Visible(); }
  std::string Tekst(const char* N) override { return Przycisk(N)->Text(); }
  std::string Skrot(const char* N) override { return Przycisk(N)->ShortCutText(); }
  void Ustaw(int W) override {
    O->Lista->SetPozycja(W);
    O->OdswiezStan();
  }
  void Akcja(int W) override { O->AkcjaNaWierszu(W, false); }
  void Odswiez() override { O->Odswiez(true); }
  std::vector<std::pair<int, int>> Zaznaczone() override {
    std::vector<std::pair<int, int>> V;
    // Each selection range reported by GetValues becomes a (start, end) pair; entries it rejects
    // are left out.
    for (int I = 0, S, E; I < O->Zaznaczenie->GetCount(); ++I)
      if (O->Zaznaczenie->GetValues(I, S, E)) V.emplace_back(S, E);
    return V;
  }
  void Zaznacz(int W) override {
    O->Lista->SetPozycja(W);
    O->ZaznaczBiezacy(true);
  }
  bool Zablokuj(bool C, int W) override { return O->Zablokuj(C, W); }
  void Odblokuj(int W) override { O->Odblokuj(W); }
  int ModalResult() override { return O->ModalResult(); }
  TFmHLVWykazZwykly* Z() {
    auto* W = dynamic_cast<TFmHLVWykazZwykly*>(O);
    if (!W) throw std::logic_error("not a plain list window");
    return W;
  }
  void KliknijKolumne(const char* N) override {
    Z()->HeaderSectionClick(Z()->Header, Z()->Header->Sections()->ByName(N), mbLeft, TShiftState());
  }
  // The character itself is the key code, so '3' becomes key 0x33 pressed with Ctrl.
  void CtrlCyfra(char C) override {
    WORD K = WORD(C);
    Z()->GrDaneKeyDown(Z()->GrDane, K, TShiftState() << ssCtrl);
  }
  // Names of the active sections, joined with spaces; a section whose second image is 10 gains "^"
  // and one whose second image is 11 gains "v", e.g. "TeId Nazwa^ Cena".
  std::string Kolumny() override {
    std::string T;
    TMSections* S = Z()->Header->Sections();
    for (int I = 0; I < S->Count(); ++I) {
      TMSection* K = (*S)[I];
      if (!K->Active()) continue;
      T += (T.empty() ? "" : " ") + K->Name();
      if (K->SecondImageIndex() == 10) T += "^";
      if (K->SecondImageIndex() == 11) T += "v";
    }
    return T;
  }
  std::string Komorka(int C, int R) override {
    std::string T;
    Z()->GrDane->DoGetText(C, R, T);
    return T;
  }
  // The popup answer goes to the front so it answers this very menu. It lists the visible items,
  // adding "-" to disabled ones, and picks none. Its captures by reference stay valid because the
  // popup is answered inside Klik.
  std::string MenuDrukowania() override {
    std::string T;
    TMenuItem* Wybrany = nullptr;
    Application->PopupAnswers.push_front([&](TPopupMenu* M) {
      for (int I = 0; I < M->Items()->Count(); ++I) {
        TMenuItem* P = M->Items()->Items(I);
        if (P->Visible) T += (T.empty() ? "" : " ") + P->Name() + (P->Enabled ? "" : "-");
      }
      return Wybrany;
    });
    Klik("Drukuj");
    return T;
  }
  // The item is chosen by name, or none when nothing matches; an EAbort raised by the click is
  // reported as false.
  bool DrukujZMenu(const char* Pozycja) override {
    Application->PopupAnswers.push_front([Pozycja](TPopupMenu* M) {
      for (int I = 0; I < M->Items()->Count(); ++I)
        if (M->Items()->Items(I)->Name() == Pozycja) return M->Items()->Items(I);
      return static_cast<TMenuItem*>(nullptr);
    });
    try {
      Klik("Drukuj");
    } catch (const EAbort&) {
      return false;
    }
    return true;
  }
  void KlawiszSiatki(int Key, bool Shift) override {
    WORD K = WORD(Key);
    Z()->GrDaneKeyDown(Z()->GrDane, K, Shift ? TShiftState() << ssShift : TShiftState());
  }
  int WierszSiatki() override { return Z()->GrDane->SelRow(); }
  // Reads the row's current check and clicks with the opposite value, so each call toggles the
  // box.
  void KliknijPole(int W) override {
    O->Lista->SetPozycja(W);
    const bool Zaznaczony = Pole(W).substr(0, 1) == "x";
    Z()->GrDane->EditButtonClick(0, !Zaznaczony);
  }
  // Gives "" when the row's first cell has no left check box; otherwise "x" or "." for checked or
  // not, with "-" added when the box is disabled, e.g. "x-".
  std::string Pole(int W) override {
    Application->ProcessMessages();  // the grid takes its columns from the header
    TMEditStyle S = mesStatic;
    bool A = true;
    Z()->GrDane->GetEditStyle(0, W, S, A);
    if (S != mesLeftCheck) return "";
    bool C = false, E = true, G = false;
    Z()->GrDane->GetCheckState(0, W, C, E, G);
    return std::string(C ? "x" : ".") + (E ? "" : "-");
  }
  unsigned KolorTekstu(int W, bool H) override {
    TColor B = 0, F = 0;
    Z()->GrDane->DoGetColors(0, W, B, F, H);
    return unsigned(F);
  }
  // The table holds 256 flags, one per character code; characters with a nonzero flag are returned
  // in code order.
  std::string ZnakiPomijane() override {
    const char* T = Z()->ZnakiPomijanePrzySortowaniu();
    if (!T) return "<brak tablicy>";
    std::string Z;
    for (int I = 0; I < 256; ++I)
      if (T[I]) Z += char(I);
    return Z;
  }
  void Szerokosc(int P) override { O->SetWidth(P); }
  int PierwszaKolumna() override { return Z()->Header->GetFirstVisibleActiveSection(); }
  void PokazKolumny() override {
    TMSections* S = Z()->Header->Sections();
    for (int I = 0; I < S->Count(); ++I) (*S)[I]->SetActive(true);
  }
  // A hidden window is shown and its messages flushed first, so the picture holds painted content.
  bool ZrzutPng(const std::string& Plik) override {
    if (!O->Visible()) O->Show();
    Application->ProcessMessages();
    return GrabToPng(O, Plik);
  }
  // Finds the inner header section whose trimmed text parses to the named section's index (-1
  // never matches), then counts navy pixels in its upper and lower halves. With Top 0 and Bottom
  // 20, rows 0 to 9 count as first and rows 10 to 19 as second.
  std::pair<int, int> ZnakSortowania(const char* Kolumna) override {
    if (!O->Visible()) O->Show();
    Application->ProcessMessages();
    TMHeaderControl* N = Z()->Header->Inner();
    TBitmap B;
    GrabToBitmap(N, &B);
    const int Indeks = Z()->Header->Sections()->ByName(Kolumna)->Index();
    std::pair<int, int> Piksele{0, 0};
    for (int K = 0; K < static_cast<int>(N->Sections.size()); ++K) {
      if (StrToIntDef(Trim(N->Sections[static_cast<size_t>(K)].Text), -1) != Indeks) continue;
      const TRect R = N->SectionRect(K);
      for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X) {
          const TColor C = B.Canvas()->Pixels(X, Y);
          // Navy: the mark's colour, apart from the titles' and digits' greys.
          if (GetBValue(C) >= 100 && GetRValue(C) < 60 && GetGValue(C) < 60)
            ++(2 * Y < R.Top + R.Bottom ? Piksele.first : Piksele.second);
        }
    }
    return Piksele;
  }
  // The cell rectangle is client-relative while the picture includes the frame, hence the shift by
  // half the frame width; shrinking by 2 keeps the grid lines out.
  double KontrastKomorki(int C, int W) override {
    if (!O->Visible()) O->Show();
    Application->ProcessMessages();
    TBitmap B;
    GrabToBitmap(Z()->GrDane, &B);
    TRect R = Z()->GrDane->CellRect(C, W);
    // The cell's inside, in the picture of the whole control with its frame.
    const int Ramka = (Z()->GrDane->Width() - Z()->GrDane->ClientWidth()) / 2;
    OffsetRect(R, Ramka, Ramka);
    InflateRect(R, -2, -2);
    return TextContrast(&B, R);
  }
  // Only saves the window's settings; the window stays open.
  void Zamknij() override { O->ZapiszUstawieniaWykazu(); }
  void Pisz(const std::string& Znaki) override { SendText(Z()->GrDane, Znaki); }
  void Klawisz(int Key) override { SendKey(Z()->GrDane, WORD(Key)); }
  // "-" while the search grid is hidden; otherwise its row 0 cells joined with "/".
  std::string LiniaSzukania() override {
    if (!Z()->GrZnajdz->Visible()) return "-";
    std::string T;
    for (int C = 0; C < Z()->GrZnajdz->Cols(); ++C) {
      std::string K;
      Z()->GrZnajdz->DoGetText(C, 0, K);
      T += (C ? "/" : "") + K;
    }
    return T;
  }
  // Calls the timer's handler directly, so the test decides when a tick happens.
  void Zegar() override { Z()->TimerKasowaniePrzeszukiwarkiTimer(nullptr); }
  // The timer is switched off after it is checked, so only Zegar ticks it.
  void Pokaz() override {
    O->Show();
    // Showing starts the search line's timer; the test gives the ticks.
    if (!Z()->TimerKasowaniePrzeszukiwarki->Enabled()) throw std::logic_error("the search timer did not start");
    Z()->TimerKasowaniePrzeszukiwarki->SetEnabled(false);
    Application->ProcessMessages();
    Z()->GrDane->SetFocus();
  }
  // Processing messages first delivers posted deferred messages to ObsluzKomunikatOdroczony.
  std::vector<int> Odroczone() override {
    Application->ProcessMessages();
    return static_cast<TWykazZwyklyTestowy*>(Z())->Odroczone;
  }
  // Returns the image index the grid's handler gave for row W, with the list position as it stands
  // after the call.
  std::pair<int, int> Obrazek(int W) override {
    int SP = -1, SM = -1, P = -1, M = -1;
    Z()->GrDane->OnGetImages(Z()->GrDane, W, SP, SM, P, M, false);
    return {P, O->Lista->GetPozycja()};
  }

 private:
  TFmHLVWykazElementow* O;
};

}  // namespace

// The caller owns the returned window; Opcje.Zwykly chooses the plain kind.
TFmHLVWykazElementow* UtworzWykazTestowy(TDmHLVListaElementow* Lista, int Tryb, OpcjeWykazu Opcje) {
  if (Opcje.Zwykly) return new TWykazZwyklyTestowy(Lista, Tryb, Opcje);
  return new TWykazTestowy<TFmHLVWykazElementow>(Lista, Tryb, Opcje);
}

int SzukajWLiscie(TDmHLVListaElementow* Lista, const std::string& Pole, std::string& Tekst, const char* Pominiete) {
  return SzukajPrzyrostowo(Lista->Query, Pole, Tekst, Pominiete);
}

// Non-list modal windows are cancelled untouched; otherwise the window's own modal result is
// returned, or mrCancel when Praca left it at 0.
void Wykaz(std::function<void(RekaWykazu&)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVWykazElementow*>(F);
    if (!O) return int(mrCancel);
    TReka R(O);
    Praca(R);
    return O->ModalResult() ? O->ModalResult() : int(mrCancel);
  });
}

void UstawZnakiPomijane(TDmHLVListaElementow* Lista, const std::string& Znaki) {
  Lista->Wykazy->ParametrKonfiguracji(50, true)->SetAsString(Znaki);
}

void UstawCzasKasowaniaPrzeszukiwarki(int Sekundy) { CzasKasowaniaPrzeszukiwarki = Sekundy; }

std::string SciezkaObrazu(const std::string& Nazwa) { return PicturePath(Nazwa); }

// Queued at the back, so it answers the first dialog that has no earlier queued answer; that
// dialog must be a save dialog.
void ZapiszJako(const std::string& Plik) {
  Application->DialogAnswers.push_back([Plik](TCommonDialog* D) {
    auto* S = dynamic_cast<TSaveDialog*>(D);
    if (!S) throw std::logic_error("not a save dialog");
    S->FileName = Plik;
    return true;
  });
}

void OdpowiedzKomunikatowi(int Odpowiedz) { Application->MessageBoxAnswers.push_back(Odpowiedz); }

// One "Caption|Text|Flags" string for each message box shown, in the order they appeared.
std::vector<std::string> Komunikaty() {
  std::vector<std::string> V;
  for (const TMessageBoxRecord& M : Application->MessageBoxes)
    V.push_back(M.Caption + "|" + M.Text + "|" + IntToStr(M.Flags));
  return V;
}

// Clicks the grid button of each column named in Ukryj, once for every match, then Domyslne if
// asked, then OK or Anuluj.
void DialogKolumn(std::vector<std::string> Ukryj, bool Domyslne, bool Zatwierdz) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVKonfiguracjaKolumn*>(F);
    if (!O) throw std::logic_error("not the column dialog");
    auto Klik = [O](const char* N) {
      bool Handled = false;
      O->StatBarButtonClick(O, O->StatBar->FindButton(N), Handled);
    };
    for (const std::string& N : Ukryj)
      for (int I = 0; I < O->GetKolumny()->Count(); ++I)
        if ((*O->GetKolumny())[I]->HasName(N)) {
          bool Down = false;
          O->GrKolumnyButtonClick(O->GrKolumny, 0, I, Down);
        }
    if (Domyslne) Klik("Domyslne");
    Klik(Zatwierdz ? "OK" : "Anuluj");
    return O->ModalResult();
  });
}

// Writes the project RZobNal.d5e under Folder/Raporty with the bands Firma, Tytul and Strona, then
// stores Folder as Binaria in the machine registry. It throws when the key cannot be opened.
void SzablonWydruku(const std::string& Folder, bool DaneFirmy) {
  ForceDirectories(Folder + "/Raporty");
  TMPrintProject Projekt;
  Projekt.SetPath(Folder + "/Raporty/RZobNal.d5e");
  // Each band: two columns across the page, one row a line of fields
  // (name, first and last column, alignment, bold).
  struct TPole {
    const char* Nazwa;
    int Od, Do;
    TMAlignment Wyr;
    bool Gruby;
  };
  // With DaneFirmy, Firma has name, address and a NIP/Tel line; without it, a single bold Logo
  // line.
  const std::vector<std::pair<const char*, std::vector<std::vector<TPole>>>> Pasma{
      {"Firma", DaneFirmy ? std::vector<std::vector<TPole>>{{{"Nazwa", 0, 1, maLeftTop, true}},
                                                             {{"Adres", 0, 1, maLeftTop, false}},
                                                             {{"NIP", 0, 0, maLeftTop, false}, {"Tel", 1, 1, maRightBottom, false}}}
                          : std::vector<std::vector<TPole>>{{{"Logo", 0, 1, maLeftTop, true}}}},
      {"Tytul", {{{"Tytul", 0, 1, maCenter, true}}, {{"Data", 0, 1, maCenter, false}},
                 {{"ParNazwa", 0, 0, maLeftTop, false}, {"ParWartosc", 1, 1, maLeftTop, false}}}},
      {"Strona", {{{"NrStrony", 0, 0, maLeftTop, false}, {"LiczbaStron", 1, 1, maRightBottom, false}}}},
  };
  for (const auto& [Nazwa, Linie] : Pasma) {
    TMPrintBand B(nullptr);
    for (int K = 0; K < 2; ++K) {
      TMPrintColumn* C = B.Columns()->Add();
      C->SetWidth(950);
      C->SetTextWidth(39);
    }
    for (const char* N : {"SZwykly", "SGruby"}) {
      TMPrintStyle* S = B.Styles()->Add();
      S->SetName(N);
      TFont F;
      F.SetName("Arial");
      F.SetHeight(std::string(N) == "SGruby" ? -16 : -11);
      F.SetStyle(std::string(N) == "SGruby" ? fsBold : 0);
      S->SetFont(&F);
    }
    for (const auto& Linia : Linie) {
      TMPrintRow* R = B.Rows()->Add();
      R->SetHeight(70);
      R->SetTextHeight(1);
      for (const TPole& P : Linia) {
        TMPrintField* F = B.Fields()->Add();
        F->SetName(P.Nazwa);
        F->SetColBegin(B.Columns()->GetColumns(P.Od));
        F->SetColEnd(B.Columns()->GetColumns(P.Do));
        F->SetRowBegin(R);
        F->SetRowEnd(R);
        // Styles are added in the order SZwykly, SGruby, so index 1 is the bold one.
        F->SetStyle(B.Styles()->GetStyles(P.Gruby ? 1 : 0));
        F->SetAlignmentH(P.Wyr);
      }
    }
    Projekt.WriteBand(&B, Nazwa);
  }
  TRegistry R;
  R.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!R.OpenKey("SOFTWARE\\DRAVIK\\HLVWin\\Instalacja", true)) throw std::runtime_error("no machine registry");
  R.WriteString("Binaria", Folder);
}

namespace {

// Prints through a real TMPrinter shown as a modal preview. Buduj is captured by reference, which
// holds because ModalPreview returns before this call ends.
struct DrukowanieTestowe : UslugiUrzadzenTestowe {
  void DrukujWydruk(TDmHLVWDWykazy*, TMPrintOptions Opcje, const std::string& Tytul, THLVBudujWydruk Buduj,
                    const std::string& Zadanie, int Kopie) override {
    TMPrinter P(nullptr);
    P.PrintOptions = Opcje;
    P.PreviewTitle = Tytul;
    P.JobTitle = Zadanie;
    P.SetCopies(Kopie);
    P.OnBuildDoc = [&Buduj](TMPrinter*, TMPrintDocument* D) { Buduj(D); };
    P.ReadConfig();
    P.ModalPreview();
  }
};

}  // namespace

void DrukowanieBezUstawien() { HLVZarejestrujUsluge<THLVUslugiUrzadzen>(std::make_shared<DrukowanieTestowe>()); }

void BezDrukowania() { HLVZarejestrujUsluge<THLVUslugiUrzadzen>(nullptr); }

namespace {

// A one-shot request: Bledy set means a check is armed for the next preview.
struct TRysunekWydruku {
  double MarginesMm = 0;
  std::string Nazwa;
  std::string* Bledy = nullptr;
};
TRysunekWydruku RysunekWydruku;

// Paints as the printer's device does and measures every text it writes:
// the text drawn once more unclipped on a sheet of its own gives its ink's
// extent, which must lie a pixel or more inside the box it is clipped to.
class TUrzadzenieMierzace : public TMPrintCanvasDevice {
 public:
  TUrzadzenieMierzace(TCanvas* C, int Dpi, std::string* Bledy) : TMPrintCanvasDevice(C, Dpi, Dpi), FBledy(Bledy) {}
  void SelectFont(const TMPrintLogFont& F) override {
    FCzcionka = F;
    TMPrintCanvasDevice::SelectFont(F);
  }
  // After the real drawing, the text is drawn again unclipped on a white sheet with a 20-pixel
  // margin. The box of pixels darker than an average of 200 is shifted into page coordinates. Ink
  // touching the box edge, such as Left equal to Pole.Left, is reported. Empty and rotated texts
  // are skipped.
  void TextOut(int X, int Y, const std::string& T, const TRect& Pole) override {
    TMPrintCanvasDevice::TextOut(X, Y, T, Pole);
    if (T.empty() || FCzcionka.Escapement != 0) return;
    TBitmap Arkusz(1, 1);
    ApplyFont(Arkusz.Canvas()->Font(), FCzcionka);
    Arkusz.Canvas()->Font()->SetColor(clBlack);
    const int Zapas = 20, W = Arkusz.Canvas()->TextWidth(T), H = Arkusz.Canvas()->TextHeight(T);
    Arkusz.SetSize(W + 2 * Zapas, H + 2 * Zapas);
    Arkusz.Canvas()->Brush()->SetColor(clWhite);
    Arkusz.Canvas()->FillRect(TRect(0, 0, Arkusz.Width(), Arkusz.Height()));
    Arkusz.Canvas()->Brush()->SetStyle(bsClear);
    Arkusz.Canvas()->TextOut(Zapas, Zapas, T);
    // The box starts inverted, so the first dark pixel sets all four sides; Right still negative
    // means no ink was found.
    TRect Tusz(Arkusz.Width(), Arkusz.Height(), -1, -1);
    for (int Py = 0; Py < Arkusz.Height(); ++Py)
      for (int Px = 0; Px < Arkusz.Width(); ++Px) {
        const TColor C = Arkusz.Canvas()->Pixels(Px, Py);
        if (GetRValue(C) + GetGValue(C) + GetBValue(C) > 3 * 200) continue;
        Tusz.Left = std::min(Tusz.Left, Px), Tusz.Top = std::min(Tusz.Top, Py);
        Tusz.Right = std::max(Tusz.Right, Px + 1), Tusz.Bottom = std::max(Tusz.Bottom, Py + 1);
      }
    if (Tusz.Right < 0) return;
    OffsetRect(Tusz, X - Zapas, Y - Zapas);
    if (Tusz.Left > Pole.Left && Tusz.Top > Pole.Top && Tusz.Right < Pole.Right && Tusz.Bottom < Pole.Bottom) return;
    auto Prostokat = [](const TRect& R) {
      return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + ")-(" + std::to_string(R.Right) + "," +
             std::to_string(R.Bottom) + ")";
    };
    *FBledy += "\"" + Cp1250ToUtf8(T) + "\" drawn at " + Prostokat(Tusz) + " in its box " + Prostokat(Pole) + "\n";
  }

 private:
  std::string* FBledy;
  TMPrintLogFont FCzcionka;
};

// The pages of the printer's graphic document as PrintGraphicToDriver puts
// them on the sheets of the current printer.
void NarysujStrony(TMPrinter* P, const TRysunekWydruku& R) {
  TPrinter* Drukarka = Printer();
  const int Dpi = Drukarka->PixelsPerInchX();
  const int X = P->DeadMarginLeft() * Drukarka->PageWidth() * 254 / (Dpi * 100);
  const int Y = P->DeadMarginTop() * Drukarka->PageHeight() * 254 / (Drukarka->PixelsPerInchY() * 100);
  // The margin in pixels: 10 mm at 600 dpi gives 236.
  const int M = static_cast<int>(R.MarginesMm / 25.4 * Dpi);
  // Each page is followed by its subpages, and sheets are numbered in that order from 1.
  std::vector<TMPrintPage*> Arkusze;
  for (int S = 0; S < P->GraphicDoc()->GetPageCount(); ++S) {
    TMPrintPage* Strona = P->GraphicDoc()->GetPages(S);
    Arkusze.push_back(Strona);
    for (int K = 0; K < Strona->GetSubpageCount(); ++K) Arkusze.push_back(Strona->GetSubpages(K));
  }
  for (size_t N = 0; N < Arkusze.size(); ++N) {
    TBitmap Arkusz(Drukarka->PageWidth(), Drukarka->PageHeight());
    Arkusz.Canvas()->Brush()->SetColor(clWhite);
    Arkusz.Canvas()->FillRect(TRect(0, 0, Arkusz.Width(), Arkusz.Height()));
    const std::string Gdzie = R.Nazwa + " sheet " + std::to_string(N + 1) + ": ";
    std::string Teksty;
    TUrzadzenieMierzace Urzadzenie(Arkusz.Canvas(), Dpi, &Teksty);
    Arkusze[N]->Paint(&Urzadzenie, X, Y, Dpi, Dpi, mpcPrinter);
    // Each reported line ends in a newline and gets the sheet's prefix.
    for (size_t Od = 0; Od < Teksty.size();) {
      const size_t Do = Teksty.find('\n', Od);
      *R.Bledy += Gdzie + "text cut or touching its box: " + Teksty.substr(Od, Do - Od + 1);
      Od = Do + 1;
    }
    const std::string Poza = ZnakiPrzyKrawedzi(&Arkusz, M);
    if (!Poza.empty())
      *R.Bledy += Gdzie + "marks outside the margins at " + std::to_string(Dpi) + " dpi: " + Poza + "\n";
    Arkusz.SaveToFile(PicturePath(R.Nazwa + "-" + std::to_string(N + 1) + ".png"));
  }
}

}  // namespace

// Counts pixels whose channel sum is below 750 in strips M wide along the edges. Rows within M of
// the top or bottom are scanned whole. The right strip starts at max(Lewy, W-M) so overlapping
// strips are not counted twice: with W 100 and M 60, the left strip is 0 to 59 and the right one
// 60 to 99.
std::string ZnakiPrzyKrawedzi(TBitmap* Obraz, int M) {
  const int W = Obraz->Width(), H = Obraz->Height();
  TCanvas* Plotno = Obraz->Canvas();
  int Ile = 0;
  std::string Pierwszy;
  const auto Patrz = [&](int X, int Y) {
    const TColor C = Plotno->Pixels(X, Y);
    if (GetRValue(C) + GetGValue(C) + GetBValue(C) >= 3 * 250) return;
    if (!Ile++) Pierwszy = std::to_string(X) + "," + std::to_string(Y);
  };
  // Row by row, left to right, only the strips along the edges: a sheet at
  // printer resolution has tens of millions of pixels between them.
  for (int Y = 0; Y < H; ++Y) {
    const bool Brzeg = Y < M || Y >= H - M;
    const int Lewy = Brzeg ? W : std::min(M, W);
    for (int X = 0; X < Lewy; ++X) Patrz(X, Y);
    for (int X = std::max(Lewy, W - M); X < W; ++X) Patrz(X, Y);
  }
  return Ile ? std::to_string(Ile) + " pixels, the first at " + Pierwszy : "";
}

// Arms the check for the next preview and empties Bledy, so a run that finds nothing leaves it
// empty.
void SprawdzRysunekWydruku(double MarginesMm, const std::string& Nazwa, std::string* Bledy) {
  RysunekWydruku = {MarginesMm, Nazwa, Bledy};
  Bledy->clear();
}

// Returns false for any form that is not the print preview. It prints to the last printer with the
// PDF as output and reports cut texts as failures. The reporter in place before is restored on
// leaving the block. The armed drawing check is taken with std::exchange, so it runs once. The
// printer choice is restored before the text export.
bool PrzeprowadzPodglad(TCustomForm* F, const std::string& Pdf, const std::string& Txt, std::pair<int, int>* Strony) {
  auto* Podglad = dynamic_cast<TFmMPrinterPreviewDlg*>(F);
  if (!Podglad) return false;
  TMPrinter* P = Podglad->Printer();
  // The documents are built on a worker while the preview still shows the
  // old pages: it must not draw them meanwhile, as around its own print.
  TMPrintPreviewPrinting Wstrzymany(Podglad->Preview);
  TPrinter* Drukarka = Printer();
  const int Byla = Drukarka->PrinterIndex();
  Drukarka->SetPrinterIndex(int(Drukarka->Printers().size()) - 1);  // the PDF printer
  Drukarka->OutputFileName = Pdf;
  {
    // The PDF's text layer holds a text the page shows cut as well: what
    // is drawn must fit the rows of its field.
    auto Przed = CheckPrintedTexts(
        [](const TMPrintCutText& C) { ADD_FAILURE() << "Printed text cut: " << Cp1250ToUtf8(C.Describe()); });
    auto Sprzatanie = ScopeExit([&] { CheckPrintedTexts(Przed); });
    P->RebuildGraphicDoc();
    P->PrintGraphicToDriver(0, -1);
  }
  if (RysunekWydruku.Bledy) NarysujStrony(P, std::exchange(RysunekWydruku, {}));
  Drukarka->OutputFileName.clear();
  Drukarka->SetPrinterIndex(Byla);
  P->RebuildTextDoc();
  P->ExportTextToFile(Txt, 0, -1);
  if (Strony) *Strony = {P->GraphicDoc()->GetPageCount(), P->TextDoc()->GetPageCount()};
  return true;
}

// Polls every 2 ms until the form has a modal result, with no time limit.
int DoZamkniecia(TCustomForm* F) {
  while (F->ModalResult() == 0) {
    Application->ProcessMessages();
    Sleep(2);
  }
  return F->ModalResult();
}

// Throws logic_error when the next modal window is not the print preview; the preview is cancelled
// afterwards.
void PodgladWydruku(const std::string& Pdf, const std::string& Txt, std::pair<int, int>* Strony) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    if (!PrzeprowadzPodglad(F, Pdf, Txt, Strony)) throw std::logic_error("not the print preview");
    return int(mrCancel);
  });
}

// The window is opened without a modal loop and is destroyed when Praca returns.
void OtwartyWykaz(TDmHLVListaElementow* Lista, int Tryb, std::function<void(RekaWykazu&)> Praca, OpcjeWykazu Opcje) {
  std::unique_ptr<TFmHLVWykazElementow> O(UtworzWykazTestowy(Lista, Tryb, Opcje));
  O->OtworzWykaz(true);
  TReka R(O.get());
  Praca(R);
}

}  // namespace hlvtest
