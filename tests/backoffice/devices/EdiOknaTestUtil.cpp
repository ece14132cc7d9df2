/*
 * Test helpers that play the user in the EDI module's modal windows. Each Odpowiedz… function
 * gives AnswerModal a callback for the next modal form, so it must run before the call that opens
 * that window. The callback records what the form shows into the caller's string, then presses
 * status-bar buttons and returns the form's modal result. A form of another type is cancelled
 * untouched. The Reka classes give a test a live handle on an open comparison window or file list.
 * PrzerwijPostepNaSygnal swaps in a fake clock that PrzywrocZegar must later remove.
 */
#include "tests/backoffice/devices/EdiOknaTestUtil.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Fhlvliedi.h"
#include "backoffice/devices/Fhlvpedi.h"
#include "platform/vcl/ExtCtrls.h"
#include "backoffice/devices/Fhlvwedi.h"
#include "library/controls/Qelgrid.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvpahw.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/controls/Qelstbtn.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

// Returns a reference so a test can set the file name the open dialog will report.
std::string& PlikOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->FileName; }
std::string FiltrOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->Filter; }
std::string KatalogOtwarcia(TDmHLVEDI* edi) { return edi->OpenDlg->InitialDir; }

// For example, wybor 2 selects the third item, -1 keeps the index the dialog started with, and -2
// cancels after the counts are recorded.
void OdpowiedzWyborEDI(int wybor, int* ileElementow, int* poczatkowy, const std::string& png) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* Okno = dynamic_cast<TFmHLVWyborEDI*>(F);
    // Another form type is cancelled without writing to ileElementow or poczatkowy.
    if (!Okno) return static_cast<int>(mrCancel);
    if (!png.empty()) GrabToPng(Okno, png);
    *ileElementow = Okno->CbTyp->Items()->Count();
    *poczatkowy = Okno->CbTyp->ItemIndex();
    if (wybor == -2) return static_cast<int>(mrCancel);
    if (wybor >= 0) Okno->CbTyp->SetItemIndex(wybor);
    return static_cast<int>(mrOk);
  });
}

namespace {
// Extra days added to the fake clock. It is atomic because both the clock function and the answer
// loop touch it.
std::atomic<double> Przesuniecie{0};
}

void PrzerwijPostepNaSygnal(std::atomic<bool>* sygnal) {
  Przesuniecie = 0;
  const TDateTime Start = Now();
  const auto Zegar = std::chrono::steady_clock::now();
  // Now() becomes the start time plus the real elapsed seconds converted to days (1.5 s adds
  // 1.5/86400) plus Przesuniecie.
  SetNowFunction([Start, Zegar] {
    const std::chrono::duration<double> Minelo = std::chrono::steady_clock::now() - Zegar;
    return TDateTime(Start + Minelo.count() / 86400.0 + Przesuniecie.load());
  });
  hlvtest::AnswerWaitWindow([sygnal](TCustomForm* F) {
    auto* P = hlvtest::WindowAs<TFmHLVProgress>(F);
    bool Klikniety = false;
    while (P->ModalResult() == 0) {
      // While the window is still hidden, each pass, about every 2 ms, moves the clock 61 seconds
      // on, so its delay runs out at once.
      if (P->GetUkryte()) Przesuniecie = Przesuniecie.load() + 61.0 / 86400.0;
      // The Przerwij button is clicked only once, and only after the window is visible and the
      // signal is set.
      if (!Klikniety && !P->GetUkryte() && sygnal->load()) {
        bool Obsluzony = false;
        P->StatBarButtonClick(P, P->StatBar->FindButton("Przerwij"), Obsluzony);
        Klikniety = true;
      }
      // Pumping messages lets the window and its work run; the loop ends when the form sets a
      // modal result.
      Application->ProcessMessages();
      Sleep(2);
    }
    return static_cast<int>(P->ModalResult());
  });
}

// Removes the clock function installed by PrzerwijPostepNaSygnal, which otherwise stays in place.
void PrzywrocZegar() { SetNowFunction(nullptr); }

bool CzyPrzerwanoKrok(TDmHLVEDI* edi) { return CzyPrzerwac(edi->OknoPostepu()); }

}  // namespace hlvtest

namespace hlvtest {

// The form is built around wpis and taken through loading, showing and a state refresh before the
// click, so the EDI buttons have their real enabled state.
std::string ImportujWFormularzuHarm(TDmHLVHarmWpis* wpis, bool wiecej) {
  std::unique_ptr<TFmHLVFormularzHarmWpisu> F(new TFmHLVFormularzHarmWpisu(nullptr, wpis));
  F->DaneDoKontrolek();
  F->FormShow();
  F->Show();
  Application->ProcessMessages();
  F->OdswiezStan();
  bool H = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(wiecej ? "WiecejEDI" : "EDI"), H);
  std::string W;
  THLVParaWpisowHarm& P = F->Para();
  // Products are listed in the pair's Kolejnosc order, one line each.
  for (int I = 0; I < P.Kolejnosc.GetLiczbaTowarow(); ++I) {
    const int T = P.Kolejnosc.GetTowId(I);
    W += std::to_string(T);
    // Appends " name=price" with two decimals, for example " det=12.50". It appends " name=-" when
    // the entry is missing, lacks the product or has no price at that level.
    auto Cena = [&](const char* n, TDmHLVHarmWpis* w, int poziom) {
      long double C = 0;
      char B[32];
      if (w && w->CzyJestTowar(T) && w->PobierzCene(T, poziom, C))
        std::snprintf(B, sizeof B, " %s=%.2Lf", n, C);
      else
        std::snprintf(B, sizeof B, " %s=-", n);
      W += B;
    };
    // Purchase price comes from level 1 of the purchase entry, and the four sale prices come from
    // levels 1 to 4 of the sale entry.
    Cena("zak", P.GetWpisZakupu(), 1);
    Cena("det", P.GetWpisSprzedazy(), 1);
    Cena("hurt", P.GetWpisSprzedazy(), 2);
    Cena("noc", P.GetWpisSprzedazy(), 3);
    Cena("dod", P.GetWpisSprzedazy(), 4);
    W += "\n";
  }
  return W;
}

}  // namespace hlvtest

namespace hlvtest {

namespace {

// The row's name is the text the grid's own handler gives for column 0.
std::string NazwaWiersza(TFmHLVListaEDI* O, int R) {
  std::string N;
  O->GrLista->OnGetText(O->GrLista, 0, R, N);
  return N;
}

// Each shown row as " NazwaZb=Wybrany", then the states of OK, Usun and WskazPlik.
std::string StanListy(TFmHLVListaEDI* O) {
  // Refreshes first so the button states read below match the current selection.
  O->OdswiezStan();
  std::string W;
  for (int R = 0; R < O->GrLista->Rows(); ++R) {
    bool Ch = false, E = false;
    O->GrLista->OnGetCheckState(O->GrLista, 0, R, Ch, E);
    W += " " + NazwaWiersza(O, R) + "=" + (Ch ? "1" : "0");
  }
  // Each status button is written as "1" when enabled and "0" otherwise.
  auto Stan = [O](const char* n) { return O->StatBar->FindButton(n)->Enabled() ? "1" : "0"; };
  return W + " ok=" + Stan("OK") + " usun=" + Stan("Usun") + " wskaz=" + Stan("WskazPlik");
}

}  // namespace

void OdpowiedzListaEDI(const std::string& wybor, std::string* widok, const std::string& png) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVListaEDI*>(F);
    if (!O) return static_cast<int>(mrCancel);
    if (!png.empty()) GrabToPng(O, png);
    *widok = std::string(O->WyborWielu ? "wielu" : "jeden") + " [" + O->CbFiltrTypDok->Text() +
             (O->CbFiltrTypDok->Enabled() ? "]" : "] stały") + ":" + StanListy(O);
    // With repeated names the last matching row is chosen.
    int Wybrany = -1;
    for (int R = 0; R < O->GrLista->Rows(); ++R)
      if (NazwaWiersza(O, R) == wybor) Wybrany = R;
    bool H = false;
    // The view is always recorded before any answer; an empty name cancels.
    if (wybor.empty()) return static_cast<int>(mrCancel);
    // "?" presses WskazPlik and returns whatever result that button left on the form.
    if (wybor == "?") {
      O->StatBarButtonClick(O->StatBar, O->StatBar->FindButton("WskazPlik"), H);
      return static_cast<int>(O->ModalResult());
    }
    // A name not shown in the list cancels.
    if (Wybrany < 0) return static_cast<int>(mrCancel);
    O->GrLista->SetSelRow(Wybrany);
    // In multi-choice mode Zaznacz is called with -1,-1 and then with 1 and the row before OK is
    // pressed.
    if (O->WyborWielu) {
      O->Zaznacz(-1, -1);
      O->Zaznacz(1, Wybrany);
    }
    O->StatBarButtonClick(O->StatBar, O->StatBar->FindButton("OK"), H);
    return static_cast<int>(O->ModalResult());
  });
}

}  // namespace hlvtest

namespace hlvtest {

// The view is taken before wTrakcie runs, so it shows the window as it opened.
void OdpowiedzPorownanieEDI(std::string* widok, bool ok, std::function<void()> wTrakcie, const std::string& png) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVPorownanieEDI*>(F);
    if (!O) return static_cast<int>(mrCancel);
    if (!png.empty()) GrabToPng(O, png);
    *widok = O->Caption() + " niepowiazane=" + O->PanNiepowiazanych->Caption() + " usuniete=" +
             O->PanUsunietych->Caption() + " inne=" + O->PanInnychStawek->Caption() + " wybrane=" +
             O->PanWybranych->Caption() + " [" + O->StatBar->FindButton("OK")->Text() + "]";
    if (wTrakcie) wTrakcie();
    bool H = false;
    O->StatBarButtonClick(O->StatBar, O->StatBar->FindButton(ok ? "OK" : "Anuluj"), H);
    return static_cast<int>(O->ModalResult());
  });
}

}  // namespace hlvtest

#include "backoffice/devices/Fhlvszedi.h"
#include "library/controls/Msection.h"
#include "library/controls/Umheader.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"

namespace hlvtest {

namespace {

struct Reka : RekaPorownaniaEDI {
  TFmHLVPorownanieEDI* O;
  explicit Reka(TFmHLVPorownanieEDI* o) : O(o) {}
  // Refreshes first, so the enabled buttons listed reflect the current row.
  std::string Stan() override {
    O->OdswiezStan();
    std::string W = "wiersz=" + std::to_string(O->GrLinie->SelRow()) + " wybrane=";
    for (int I = 0; I < O->Stany.Wybrane->GetCount(); ++I)
      W += (I ? "," : "") + std::to_string(O->Stany.Wybrane->GetValues(I));
    W += " niepowiazane=" + O->PanNiepowiazanych->Caption() + " usuniete=" + O->PanUsunietych->Caption() +
         " inne=" + O->PanInnychStawek->Caption() + " :";
    for (TSpeedButton* B : {O->SbWybor, O->SbPrzywroc, O->SbKartaNowy, O->SbUsunPowiazanie, O->SbAutomat,
                            O->SbPrzywrocWszystkie, O->SbNoweWszystkie, O->SbUsunWszystkie})
      if (B->Enabled()) W += " " + (B == O->SbKartaNowy ? B->Name() + "(" + O->LblKartaNowy->Caption() + ")" : B->Name());
    for (const char* N : {"Nastepny", "Poprzedni", "OK"})
      if (O->StatBar->FindButton(N)->Enabled()) W += std::string(" ") + N;
    return W;
  }
  void Wiersz(int r) override {
    O->GrLinie->SetSelRow(r);
    O->OdswiezStan();
  }
  void Nacisnij(const std::string& przycisk) override {
    bool H = false;
    O->StatBarButtonClick(O->StatBar, O->StatBar->FindButton(przycisk), H);
  }
  // Every section with that name is clicked. The result lists each section with a second image,
  // with "(ukryta)" added for inactive ones.
  std::string KliknijNaglowek(const std::string& sekcja, bool lewy) override {
    TMSections* S = O->HdLinie->Sections();
    for (int I = 0; I < S->Count(); ++I)
      if ((*S)[I]->Name() == sekcja) O->HdLinie->OnSectionClick(O->HdLinie, (*S)[I], lewy ? mbLeft : mbRight, TShiftState());
    std::string W;
    for (int I = 0; I < S->Count(); ++I) {
      TMSection* X = (*S)[I];
      if (X->SecondImageIndex() >= 0)
        W += X->Name() + "=" + std::to_string(X->SecondImageIndex()) + (X->Active() ? "" : "(ukryta)") + " ";
    }
    return W;
  }
  std::string Tekst(const std::string& sekcja, int wiersz, int linia) override {
    // Columns are counted over active sections only, so a hidden section yields "<brak kolumny>".
    for (int C = 0; C < O->HdLinie->GetActiveSectionCount(); ++C)
      if (O->HdLinie->GetActiveSections(C)->Name() == sekcja) {
        // CurrentLine selects the row's line for the text handler and is set back to 0 so later
        // drawing sees the first line.
        O->GrLinie->CurrentLine = linia;
        std::string T;
        O->GrLinie->OnGetText(O->GrLinie, C, wiersz, T);
        O->GrLinie->CurrentLine = 0;
        return T;
      }
    return "<brak kolumny>";
  }
  std::string Kolory(const std::string& sekcja, int wiersz, int linia, bool zaznaczony) override {
    for (int C = 0; C < O->HdLinie->GetActiveSectionCount(); ++C)
      if (O->HdLinie->GetActiveSections(C)->Name() == sekcja) {
        O->GrLinie->CurrentLine = linia;
        TColor B = clNone, F = clNone;
        O->GrLinie->OnGetColors(O->GrLinie, C, wiersz, B, F, zaznaczony);
        O->GrLinie->CurrentLine = 0;
        char T[32];
        // The colour values are written as six hex digits, for example clRed gives "0000FF";
        // clNone is written as its raw value.
        std::snprintf(T, sizeof T, "%06X/%06X", static_cast<unsigned>(B), static_cast<unsigned>(F));
        return T;
      }
    return "<brak kolumny>";
  }
  void Png(const std::string& plik) override { GrabToPng(O, plik); }
};

}  // namespace

// The window opens inside PokazPorownanieEDI at the end, which consumes the answers queued before
// it.
bool PorownanieEDI(TDmHLVWDWykazy* wykazy, TDmHLVEDI* edi, uint8_t typ, TQelSetOfIntegers* wybrane,
                   const std::function<void(RekaPorownaniaEDI&)>& dzialanie, bool ok, int anulowania) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVPorownanieEDI*>(F);
    if (!O) return static_cast<int>(mrCancel);
    Reka R(O);
    dzialanie(R);
    // If dzialanie already closed the window, its result stands and no button is pressed.
    if (O->ModalResult() != 0) return static_cast<int>(O->ModalResult());
    R.Nacisnij(ok ? "OK" : "Anuluj");
    return static_cast<int>(O->ModalResult());
  });
  // A cancel the user takes back leaves the window open for the next press.
  for (int I = 1; !ok && I < anulowania; ++I)
    hlvtest::AnswerModal([](TCustomForm* F) {
      auto* O = dynamic_cast<TFmHLVPorownanieEDI*>(F);
      if (!O) return static_cast<int>(mrCancel);
      Reka(O).Nacisnij("Anuluj");
      return static_cast<int>(O->ModalResult());
    });
  return PokazPorownanieEDI(wykazy, edi, edi->DSLinie, "dostawa.xml", typ, wybrane);
}

bool PorownanieEDIBezOkna(TDmHLVWDWykazy* wykazy, TDmHLVEDI* edi, uint8_t typ, TQelSetOfIntegers* wybrane) {
  return PokazPorownanieEDI(wykazy, edi, edi->DSLinie, "dostawa.xml", typ, wybrane);
}

void WybierzZMenu(const std::string& pozycja) {
  // Picks the item whose Name matches, or nullptr when no item has that name.
  Application->PopupAnswers.push_back([=](TPopupMenu* M) -> TMenuItem* {
    for (int I = 0; I < M->Items()->Count(); ++I)
      if (M->Items()->Items(I)->Name() == pozycja) return M->Items()->Items(I);
    return nullptr;
  });
}

void OdpowiedzWyszukiwarkaEDI(const char* tekst, std::vector<std::string> klawisze, bool ok, std::string* widok,
                              const std::string& png) {
  std::string Tekst = tekst ? tekst : "";
  // A null tekst means nothing is typed and the field keeps its text.
  const bool Wpisz = tekst != nullptr;
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVWyszukiwarkaEDI*>(F);
    if (!O) return static_cast<int>(mrCancel);
    bool H = false;
    for (const std::string& K : klawisze)
      O->StatBarButtonClick(O->StatBar, O->StatBar->FindButton(K == "F11" ? "JakSzukac" : "GdzieSzukac"), H);
    if (Wpisz) O->EdFragment->SetText(Tekst);
    O->OdswiezStan();
    if (!png.empty()) GrabToPng(O, png);
    *widok = "[" + O->EdFragment->Text() + "] " + (O->RbPoczatek->Checked() ? "Poczatek" : "") +
             (O->RbFragment->Checked() ? "Fragment" : "") + " " + (O->RbEDI->Checked() ? "EDI" : "") +
             (O->RbBaza->Checked() ? "Baza" : "") + (O->RbOba->Checked() ? "Oba" : "") +
             (O->StatBar->FindButton("OK")->Enabled() ? " ok" : " -");
    O->StatBarButtonClick(O->StatBar, O->StatBar->FindButton(ok ? "OK" : "Anuluj"), H);
    // If the button left no modal result, mrCancel is returned so the dialog still ends.
    return static_cast<int>(O->ModalResult() ? O->ModalResult() : mrCancel);
  });
}

}  // namespace hlvtest

namespace hlvtest {

bool WyszukiwarkaEDI(std::string& tekst, bool& odPoczatku, bool& wEDI, bool& wBazie) {
  return PokazWyszukiwarkeEDI(tekst, odPoczatku, wEDI, wBazie);
}

}  // namespace hlvtest

#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvnwkd.h"
#include "backoffice/dictionaries/products/Fhlvzmkd.h"
#include "backoffice/framework/Fhlvform.h"

namespace hlvtest {

namespace {

// Presses the named status button and returns the modal result it left, 0 while the window stays
// open.
int Nacisnij(TFmHLVWDDlgBase* okno, const char* przycisk) {
  bool H = false;
  okno->StatBarButtonClick(okno->StatBar, okno->StatBar->FindButton(przycisk), H);
  return static_cast<int>(okno->ModalResult());
}

}  // namespace

void PrzepuscPostep() {
  hlvtest::AnswerWaitWindow([](TCustomForm* F) {
    while (F->ModalResult() == 0) Application->HandleMessage();
    return static_cast<int>(F->ModalResult());
  });
}

void OdpowiedzKodTowaru(const std::string& kod) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVKodTowaru*>(F);
    if (!D) return static_cast<int>(mrCancel);
    D->EdKod->SetText(kod);
    return Nacisnij(D, "Kod");
  });
}

void OdpowiedzZmianaKodu(const char* opcja, std::string* widok) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVZmianaKodu*>(F);
    if (!D) return static_cast<int>(mrCancel);
    *widok = D->PanNowyKod->Caption() + " | " + D->PanTowar->Caption();
    // With no option the dialog is cancelled after its panels are recorded.
    if (!opcja) return Nacisnij(D, "Anuluj");
    // The option's own result is ignored; OK is pressed after it.
    Nacisnij(D, opcja);
    return Nacisnij(D, "OK");
  });
}

void OdpowiedzKartaTowaru(std::function<void(TDmHLVTowar*)> dzialanie, bool zapisz) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* K = dynamic_cast<TFmHLVFormularzElementu*>(F);
    // Only a form whose Element is a TDmHLVTowar is handled; anything else is cancelled.
    auto* T = K ? dynamic_cast<TDmHLVTowar*>(K->Element) : nullptr;
    if (!T) return static_cast<int>(mrCancel);
    if (dzialanie) dzialanie(T);
    // Reloads the controls so they show what dzialanie changed before OK or Anuluj acts.
    K->DaneDoKontrolek();
    return Nacisnij(K, zapisz ? "OK" : "Anuluj");
  });
}

}  // namespace hlvtest

#include "backoffice/dictionaries/basic/Fhlvfmwa.h"

namespace hlvtest {

void OdpowiedzKartaWaluty(std::string* widok, int odpowiedz, std::function<void()> wTrakcie) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVFormularzWaluty*>(F);
    if (!O) return static_cast<int>(mrCancel);
    *widok = O->Caption() + " " + O->EdKod->Text() + " " + O->EdNazwa->Text();
    if (wTrakcie) wTrakcie();
    // The form is left with odpowiedz as its result without pressing any button.
    return odpowiedz;
  });
}

}  // namespace hlvtest

namespace hlvtest {

namespace {

struct RekaListy : RekaListyEDI {
  TFmHLVListaEDI* O;
  explicit RekaListy(TFmHLVListaEDI* o) : O(o) {}
  // StanListy starts with a space, so the first character is dropped.
  std::string Stan() override { return StanListy(O).substr(1); }
  void Filtr(const std::string& pozycja) override {
    // An item not in the filter gives index -1.
    O->CbFiltrTypDok->SetItemIndex(O->CbFiltrTypDok->Items()->IndexOf(pozycja));
    // Pushes the combo's new item into the data as a user change would.
    O->KontrolkaDoDanych(O->CbFiltrTypDok);
  }
  void Wiersz(int r) override {
    O->GrLista->SetSelRow(r);
    O->OdswiezStan();
  }
  void Nacisnij(const std::string& przycisk) override {
    bool H = false;
    O->StatBarButtonClick(O->StatBar, O->StatBar->FindButton(przycisk), H);
  }
  void PlusMinus(bool plus, bool shift) override {
    WORD K = plus ? VK_ADD : VK_SUBTRACT;
    O->GrLista->OnKeyDown(O->GrLista, K, shift ? TShiftState() << ssShift : TShiftState());
  }
  int WybranyWiersz() override { return O->GrLista->SelRow(); }
  std::string KolorTekstu(int r, bool wyrozniony) override {
    TColor Tlo = clWindow, Pismo = clWindowText;
    // When the grid has no colour handler, the defaults stand and the text colour reads as "".
    if (O->GrLista->OnGetColors) O->GrLista->OnGetColors(O->GrLista, 1, r, Tlo, Pismo, wyrozniony);
    return Pismo == clWindowText ? "" : Pismo == clGrayText ? "szary" : Pismo == TColor(RGB(192, 192, 192)) ? "srebrny" : "?";
  }
};

}  // namespace

void ListaEDI(const std::function<void(RekaListyEDI&)>& dzialanie) {
  hlvtest::AnswerModal([=](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVListaEDI*>(F);
    if (!O) return static_cast<int>(mrCancel);
    RekaListy R(O);
    dzialanie(R);
    // A list that nothing closed is cancelled.
    return O->ModalResult() ? static_cast<int>(O->ModalResult()) : static_cast<int>(mrCancel);
  });
}

void AnulujOtwarciePliku() {
  // Returning false makes the next file dialog report a cancel.
  Application->DialogAnswers.push_back([](TCommonDialog*) { return false; });
}

void AnulujOkno(std::string* nazwa) {
  hlvtest::AnswerModal([nazwa](TCustomForm* F) {
    *nazwa = F->Name();
    return static_cast<int>(mrCancel);
  });
}

bool WybierzPlikZListy(TDmHLVEDI* edi, TQelSetOfIntegers* sklepy, uint8_t typ, int filtr) {
  return WybierzPlikZListyEDI(edi, sklepy, typ, filtr);
}

}  // namespace hlvtest
