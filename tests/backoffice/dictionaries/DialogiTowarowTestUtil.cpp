/*
 * Implements the hlvtest hands for product dialogs: thin forwards to the dialog functions, so
 * tests need not include window headers, and helpers that drive or read one control of the window
 * held by RekaKarty. Controls are found by component name through Kontrolka. Events are raised by
 * calling the control's handler directly, so only the handler's code runs. The helpers that read
 * status buttons refresh the window's state first.
 */
#include "tests/backoffice/dictionaries/DialogiTowarowTestUtil.h"

#include <stdexcept>

#include "backoffice/dictionaries/products/Fhlvnwkd.h"
#include "backoffice/dictionaries/products/Fhlvwytd.h"
#include "backoffice/dictionaries/products/Fhlvzmkd.h"
#include "backoffice/framework/Fhlvwddg.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/data/Umcustds.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TrackBar.h"

namespace hlvtest {

namespace {

template <class T>
T* Kontrolka(RekaKarty& K, const char* N) {
  // Finds the component by name on the card's window and casts it to T; a missing name or a wrong
  // type throws logic_error, so a test fails at the lookup instead of on a null.
  auto* C = dynamic_cast<T*>(K.Okno()->FindComponent(N));
  if (!C) throw std::logic_error(std::string("no such control ") + N);
  return C;
}

}  // namespace

bool ZmienKod(TDmHLVWDWykazy* Wykazy, int TowId, const std::string& Kod, long double IleWKodzie) {
  return ZmienKodTowaru(Wykazy, TowId, Kod, IleWKodzie);
}

void TowaryDostawcy(TDmHLVWDWykazy* Wykazy, int KontrId) { PokazTowaryDostawcy(Wykazy, KontrId); }

TDmHLVListaTowarow* ListaOkna() {
  // The active form must be the supplier's products window, or logic_error is thrown.
  auto* O = dynamic_cast<TFmHLVWykazTowarowDostawcy*>(Screen->ActiveForm());
  if (!O) throw std::logic_error("no supplier's products window");
  return O->PobierzListeTowarow();
}

void TowaryProducenta(TDmHLVWDWykazy* Wykazy, int KontrId) { PokazTowaryProducenta(Wykazy, KontrId); }

WynikKodu WprowadzKod(const std::string& Kod, TDmHLVListaTowarow* Lista, TDmHLVListaKodowWazonych* KodyWazone,
                      unsigned char Tryb, bool IloscDozwolona, bool ZamknijParagon, TDmHLVRabatyKasowe* Rabaty) {
  WynikKodu W;
  W.Kod = Kod;
  // IloscFlag goes in as whether a quantity is allowed, and the dialog's value is read back from
  // the same field.
  W.IloscFlag = IloscDozwolona;
  // With ZamknijParagon off a null pointer is passed, so W.ZamknijParagon stays false.
  W.Wynik = WprowadzKodTowaru(W.TowId, W.Kod, Lista, KodyWazone, W.ZListy, Tryb, W.PelnyKodWazony, W.RodzajWartosci,
                              W.WartoscZKodu, W.Ilosc, W.IloscFlag, Rabaty,
                              ZamknijParagon ? &W.ZamknijParagon : nullptr, &W.IleWKodzie);
  return W;
}

void Znak(RekaKarty& K, char Znak) {
  TCustomForm* F = K.Okno();
  // The window's key preview sees the character first; if it zeroes the character, nothing reaches
  // the control.
  if (F->OnKeyPress) F->OnKeyPress(F, Znak);
  // What the window let through goes to its active control.
  if (Znak)
    if (auto* E = dynamic_cast<TCustomEdit*>(F->ActiveControl())) E->SetText(E->GetText() + Znak);
}

std::string SzarePozycje(RekaKarty& K, const char* Lista) {
  auto* C = Kontrolka<THLVComboBox>(K, Lista);
  std::string S;
  for (int I = 0; I < C->Items()->Count(); ++I) {
    bool G = false;
    // Without a grayed-item handler, every item reads '0'.
    if (C->OnIsItemGrayed) C->OnIsItemGrayed(C, I, G);
    S += G ? '1' : '0';
  }
  return S;
}

void PrzesunSuwak(RekaKarty& K, const char* Suwak, int Pozycja) {
  auto* T = Kontrolka<TTrackBar>(K, Suwak);
  // The track bar is made the active control first, as a drag would do.
  K.Okno()->SetActiveControl(T);
  T->SetPosition(Pozycja);
}

unsigned short KlawiszKontrolki(RekaKarty& K, const char* N, unsigned short Kod) {
  auto* C = Kontrolka<TWinControl>(K, N);
  WORD Klawisz = Kod;
  // The handler may change or clear the key, and the value it leaves is returned.
  if (C->OnKeyDown) C->OnKeyDown(C, Klawisz, TShiftState());
  return Klawisz;
}

int Wysokosc(RekaKarty& K, const char* N) { return Kontrolka<TControl>(K, N)->Height(); }

bool OpcjaWybrana(RekaKarty& K, const char* Opcja) { return Kontrolka<TRadioButton>(K, Opcja)->Checked(); }

unsigned KolorTla(RekaKarty& K, const char* N) { return unsigned(Kontrolka<TControl>(K, N)->Color()); }

bool PrzyciskWidoczny(RekaKarty& K, const char* Przycisk) {
  // The state is refreshed first, so the visibility follows the current data.
  K.Okno()->OdswiezStan();
  return K.Okno()->StatBar->FindButton(Przycisk)->Visible();
}

std::string SkrotPrzycisku(RekaKarty& K, const char* Przycisk) {
  K.Okno()->OdswiezStan();
  return K.Okno()->StatBar->FindButton(Przycisk)->ShortCutResult();
}

void UstawWiersz(RekaKarty& K, const char* Siatka, int Wiersz) {
  auto* G = Kontrolka<TMDataGrid>(K, Siatka);
  // The grid is made the active control before the dataset moves.
  K.Okno()->SetActiveControl(G);
  G->DataSet()->SetPosition(Wiersz);
}

int BiezacyWiersz(RekaKarty& K, const char* Siatka) { return Kontrolka<TMDataGrid>(K, Siatka)->DataSet()->GetPosition(); }

void KliknijWiersz(RekaKarty& K, const char* Siatka, int Wiersz, bool Prawy, bool Podwojny, bool Ctrl) {
  auto* G = Kontrolka<TMDataGrid>(K, Siatka);
  K.Okno()->SetActiveControl(G);
  TShiftState S;
  if (Podwojny) S = S << ssDouble;
  if (Ctrl) S = S << ssCtrl;
  // Clicks at column 0, at point (10, 10) in the cell, with the chosen button.
  G->OnCellClick(G, 0, Wiersz, 10, 10, Prawy ? mbRight : mbLeft, S);
}

void MenuPodreczne(std::string* Stan, const char* Wybierz) {
  // Queues an answer for the next pop-up; the lambda keeps the two pointers, so Stan and Wybierz
  // must outlive that pop-up.
  Application->PopupAnswers.push_back([Stan, Wybierz](TPopupMenu* M) -> TMenuItem* {
    TMenuItem* Wybrana = nullptr;
    Stan->clear();
    for (int I = 0; I < M->Items()->Count(); ++I) {
      TMenuItem* P = M->Items()->Items(I);
      *Stan += (I ? " " : "") + P->Name() + (P->Enabled ? "" : "-");
      // Only an enabled item whose name matches is chosen; if none matches, null is returned and
      // nothing is picked.
      if (Wybierz && P->Name() == Wybierz && P->Enabled) Wybrana = P;
    }
    return Wybrana;
  });
}

}  // namespace hlvtest
