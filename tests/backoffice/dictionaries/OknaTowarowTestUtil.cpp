/*
 * Fits the product list window to the test interface and answers the popup menu and the group VAT
 * rate dialog. TOkno wraps the window, calls its handlers directly and refreshes its state after
 * each move; it also replaces the global clock so the tree's timer rules can be driven to exact
 * milliseconds. ZOknemTowarow owns the window for one run of Praca and hooks the list's change
 * event to count refreshes, restoring the previous handler afterwards. Menu and dialog answers are
 * queued for the next popup or modal form.
 */
#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.h"

#include <memory>
#include <stdexcept>

#include "backoffice/dictionaries/articles/Fhlvgzsv.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Fhlvwytw.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/framework/WykazTestUtil.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

namespace {

class TOkno : public OknoTowarow {
 public:
  explicit TOkno(TFmHLVWykazTowarow* O) : O(O) {}
  // The clock is handed back so later code does not call a lambda holding a destroyed adapter.
  ~TOkno() override { SetNowFunction(nullptr); }
  // The window's clock for the tree's timer rules.
  void Zegar(double Ms) {
    Czas = Ms;
    // The day stays fixed at 45000 and only the offset moves: Ms 1500 gives 45000 plus 1500 /
    // MSecsPerDay of a day.
    SetNowFunction([this] { return TDateTime(45000.0 + Czas / MSecsPerDay); });
  }
  std::string Tytul() override { return O->Caption(); }
  bool Klik(const char* N) override {
    bool Handled = false;
    O->StatBarButtonClick(O, O->StatBar->FindButton(N), Handled);
    return Handled;
  }
  // Refreshing first makes the enabled and visible flags match the current row.
  std::vector<std::string> Przyciski() override {
    O->OdswiezStan();
    std::vector<std::string> W;
    for (int i = 0; i < O->StatBar->Buttons()->Count(); ++i) {
      auto* P = static_cast<TMStatusButton*>(O->StatBar->Buttons()->Items(i));
      W.push_back(P->Name() + "|" + P->Text() + "|" + P->ShortCutText() + "|" + (P->Visible() ? "+" : "-") + "|" +
                  (P->Enabled() ? "+" : "-"));
    }
    return W;
  }
  int Wierszy() override { return O->Lista->GetLiczbaElementow(); }
  void Ustaw(int W) override {
    O->Lista->SetPozycja(W);
    O->OdswiezStan();
  }
  TWinControl* Kontrolka(const char* N) {
    // The assortment grid lives in the tree panel when there is one, so that name is taken from
    // the panel before searching the form.
    if (std::string(N) == "GrAsortymenty" && O->FDrzewko) return O->FDrzewko->GrAsortymenty();
    auto* K = dynamic_cast<TWinControl*>(O->FindComponent(N));
    if (!K) throw Exception(std::string("no control ") + N);
    return K;
  }
  void Aktywuj(const char* N) override {
    O->AktywujKontrolke(Kontrolka(N));
    // Pumping messages lets the focus change run before the state refresh.
    Application->ProcessMessages();
    O->OdswiezStan();
  }
  // Moves only the grid's selection and repaints it; unlike Ustaw it neither sets the list
  // position nor refreshes the window's state.
  void Przewin(int W) override {
    O->GrDane->SetSelRow(W);
    O->GrDane->Repaint();
  }
  void UstawId(int Id) override {
    O->Lista->UstawSieNaElemencie(Id, -1);
    O->OdswiezStan();
  }
  void Wybierz(const char* N, int P) override {
    auto* C = static_cast<TComboBox*>(Kontrolka(N));
    O->AktywujKontrolke(C);
    C->SetItemIndex(P);
    // The change handler is called by hand so the window reacts to the new item as to a user's
    // pick.
    O->ZmianaKontrolki(C);
  }
  int Pozycja(const char* N) override { return static_cast<TComboBox*>(Kontrolka(N))->ItemIndex(); }
  std::vector<std::string> Pozycje(const char* N) override {
    auto* C = static_cast<TComboBox*>(Kontrolka(N));
    std::vector<std::string> W;
    for (int i = 0; i < C->Items()->Count(); ++i) W.push_back(C->Items()->Strings(i));
    return W;
  }
  std::string Tekst(const char* N) override { return static_cast<TEdit*>(Kontrolka(N))->GetText(); }
  bool Widoczna(const char* N) override {
    auto* K = dynamic_cast<TControl*>(O->FindComponent(N));
    if (!K) throw Exception(std::string("no control ") + N);
    return K->Visible();
  }
  std::string TytulKolumny(const char* S) override { return O->Header->Sections()->ByName(S)->Title(); }
  long KolorTla(const char* S, int W, bool Zaznaczona) override {
    // The section's position among the shown columns is what the colour rule takes as its column.
    const int Kolumna = O->Header->GetActiveIndexOfSection(O->Header->Sections()->ByName(S)->Index());
    O->Lista->SetPozycja(W);
    // A colour value used as a marker: if the window leaves the background unchanged, the result
    // is -1.
    const TColor Bazowy = TColor(0x7F7F7F7F);
    TColor Tlo = Bazowy, Czcionka = clBlack;
    O->UstalKoloryKomorki(Kolumna, W, Tlo, Czcionka, Zaznaczona);
    return Tlo == Bazowy ? -1 : long(Tlo);
  }
  void PokazKolumne(const char* S, bool P) override { O->Header->Sections()->ByName(S)->SetActive(P); }
  bool DostosujDoKolumn() override { return O->DostosujDoKolumn(); }
  std::string Szukaj(const std::string& Tekst) override {
    // Each character goes through the grid's key-press handler in turn, as typing would.
    for (char Z : Tekst) O->GrDaneKeyPress(O->GrDane, Z);
    return O->TekstWyszukiwania;
  }
  bool DrzewkoZLewej() override { return O->FDrzewkoZLewej; }
  int SzerokoscDrzewka() override { return O->PanAsortymenty->Width(); }
  void Zaznacz(int Id) override {
    // The mark is added as the pair (-1, Id), and the state is refreshed so the buttons see it.
    O->Zaznaczenie->Add(-1, Id);
    O->OdswiezStan();
  }
  bool Zatwierdz() override { return O->Lista->ZatwierdzWybor(O, O->Zaznaczenie.get()); }
  void ZmianaWDrzewku(int AsId, int Rodzaj, bool Nawigacja, double Ms) override {
    // The clock is set before the tree's current node and the change handler, so the handler sees
    // the change at Ms.
    Zegar(Ms);
    O->FListaAsortymentowDrzewka->BiezacyAsId = AsId;
    O->FListaAsortymentowDrzewka->BiezacyRodzaj = uint8_t(Rodzaj);
    O->ZmianaAsortymentuWDrzewku(Nawigacja);
  }
  void Tik(double Ms) override {
    Zegar(Ms);
    O->TmZmianaAsTimer(O->TmZmianaAs);
  }
  // Counted by the list's change hook that ZOknemTowarow installs.
  int Odswiezen() override { return Licznik; }
  void Zamknij() override { O->ZapiszUstawieniaWykazu(); }
  bool ZrzutPng(const std::string& Plik) override {
    Application->ProcessMessages();
    return GrabToPng(O, Plik);
  }
  // Incremented by ZOknemTowarow's hook on the list's change event.
  int Licznik = 0;

 private:
  TFmHLVWykazTowarow* O;
  double Czas = 0;
};

}  // namespace

void OdpowiedzMenu(const std::string& Pozycja, std::vector<std::string>* Pozycje) {
  // Every item is listed even after the match; when no item has that name, null is returned and
  // nothing is chosen.
  Application->PopupAnswers.push_back([Pozycja, Pozycje](TPopupMenu* M) -> TMenuItem* {
    TMenuItem* Wybrana = nullptr;
    for (int i = 0; i < M->Items()->Count(); ++i) {
      TMenuItem* P = M->Items()->Items(i);
      if (Pozycje)
        Pozycje->push_back(P->Caption + "|" + (P->Visible ? "+" : "-") + "|" + (P->Enabled ? "+" : "-"));
      if (P->Name() == Pozycja) Wybrana = P;
    }
    return Wybrana;
  });
}

void ZOknemTowarow(TDmHLVListaTowarow* Lista, int Tryb, const std::function<void(OknoTowarow&)>& Praca) {
  std::unique_ptr<TFmHLVWykazTowarow> O(static_cast<TFmHLVWykazTowarow*>(Lista->UtworzOknoWykazu(Tryb)));
  TOkno R(O.get());
  auto Poprzedni = Lista->OnZmiana;
  // The hook counts the change and then calls the previous handler, so the list's own listeners
  // still run; it holds R by reference and is removed once Praca returns.
  Lista->OnZmiana = [&R, Poprzedni](TDmHLVListaElementow* S, bool P) {
    ++R.Licznik;
    if (Poprzedni) Poprzedni(S, P);
  };
  // The window is opened after the hook is set, so refreshes made by opening are counted too.
  O->OtworzWykaz(true);
  O->Show();
  Application->ProcessMessages();
  O->AktywujKontrolke(O->GrDane);
  Praca(R);
  Lista->OnZmiana = Poprzedni;
}

// The lock analysis's progress window comes first and ends by itself.
void DialogStawkiVAT(std::vector<int>& Podane) {
  hlvtest::AnswerModal([&Podane](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVGrupowaZmianaStawkiVAT*>(F);
    if (!D) throw std::logic_error("not the group VAT rate dialog");
    // The product shown first is recorded and the dialog is cancelled without any change.
    Podane.push_back(D->IdBiezacegoTowaru);
    return int(mrCancel);
  });
}

}  // namespace hlvtest
