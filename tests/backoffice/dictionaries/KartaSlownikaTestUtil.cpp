/*
 * Drives back-office dialogs by component name for tests: each RekaKarty operation looks a control
 * up with FindComponent, casts it to the kind it needs and feeds or reads values through the
 * handlers the control itself raises. An unknown name or a control of the wrong kind throws
 * logic_error. The free functions queue modal answers that give the test callback such a wrapper,
 * a card's element or a product-set form. Where a callback leaves the dialog's modal result unset,
 * the answer is mrCancel.
 */
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.h"

#include <stdexcept>

#include "backoffice/dictionaries/products/Fhlvkplt.h"
#include "backoffice/framework/Fhlvform.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Ucstgrid.h"
#include "library/controls/Qelstbtn.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"

// The framework's list window hands are shared, not copied.
#include "tests/backoffice/framework/WykazTestUtil.cpp"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

namespace {

class TRekaKarty : public RekaKarty {
 public:
  explicit TRekaKarty(TFmHLVWDDlgBase* K) : K(K) {}
  // Throws on an unknown name, so a renamed control fails the test at once.
  TControl* Kontrolka(const char* N) {
    auto* C = dynamic_cast<TControl*>(K->FindComponent(N));
    if (!C) throw std::logic_error(std::string("no control ") + N);
    return C;
  }
  template <class T>
  T* Jako(const char* N) {
    auto* C = dynamic_cast<T*>(Kontrolka(N));
    if (!C) throw std::logic_error(std::string("wrong kind of control ") + N);
    return C;
  }
  void Wpisz(const char* N, const std::string& T) override {
    // A TMEditor takes text through OnAcceptText, as a typed cell does; other edits get the text
    // set and then OnExit, when assigned, as when the user leaves the field.
    if (auto* M = dynamic_cast<TMEditor*>(Kontrolka(N))) {
      K->SetActiveControl(M);
      M->OnAcceptText(M, 0, 0, T, -1);
      return;
    }
    auto* E = Jako<TCustomEdit>(N);
    K->SetActiveControl(E);
    E->SetText(T);
    if (E->OnExit) E->OnExit(E);
  }
  void Wybierz(const char* N, int P) override {
    auto* C = Jako<THLVComboBox>(N);
    K->SetActiveControl(C);
    C->SetItemIndex(P);
    // OnCloseUp, when assigned, fires after the index changes, as when the user picks from the
    // drop-down.
    if (C->OnCloseUp) C->OnCloseUp(C);
  }
  void Zaznacz(const char* N, bool Z) override {
    auto* C = Jako<TCheckBox>(N);
    K->SetActiveControl(C);
    C->SetChecked(Z);
  }
  bool Zaznaczona(const char* N) override { return Jako<TCheckBox>(N)->Checked(); }
  bool Aktywna(const char* N) override { return K->ActiveControl() == Kontrolka(N); }
  std::string Tekst(const char* N) override {
    TControl* C = Kontrolka(N);
    // Editors answer through DoGetText, combo boxes with the selected item or an empty string when
    // none is selected, and any other control with its plain text.
    if (auto* M = dynamic_cast<TMCustomEditor*>(C)) {
      std::string T;
      M->DoGetText(0, 0, T);
      return T;
    }
    if (auto* B = dynamic_cast<TComboBox*>(C))
      return B->ItemIndex() < 0 ? "" : B->Items()->Strings(B->ItemIndex());
    return C->GetText();
  }
  std::string TekstEdycji(const char* N) override {
    auto* M = Jako<TMEditor>(N);
    std::string T;
    // The text while editing, read through OnGetEditText, which may differ from what Tekst
    // returns.
    M->OnGetEditText(M, 0, 0, T);
    return T;
  }
  int Pozycja(const char* N) override { return Jako<TComboBox>(N)->ItemIndex(); }
  bool Rozwinieta(const char* N) override { return Jako<TComboBox>(N)->DroppedDown(); }
  std::string Pozycje(const char* N) override {
    TStrings* S = Jako<TComboBox>(N)->Items();
    std::string T;
    for (int I = 0; I < S->Count(); ++I) T += (I ? "|" : "") + S->Strings(I);
    return T;
  }
  void Nacisnij(const char* N) override {
    auto* P = Jako<TSpeedButton>(N);
    // A disabled button throws instead of clicking, since a user could not press it.
    if (!P->Enabled()) throw std::logic_error(std::string("disabled button ") + N);
    P->OnClick(P);
  }
  bool TylkoDoOdczytu(const char* N) override {
    TControl* C = Kontrolka(N);
    // Grids report read-only themselves; anything else must be a TCustomEdit.
    if (auto* G = dynamic_cast<TMCustomGrid*>(C)) return G->ReadOnly();
    return Jako<TCustomEdit>(N)->ReadOnly();
  }
  unsigned KolorTekstu(const char* N) override { return unsigned(Kontrolka(N)->Font()->Color()); }
  void Aktywuj(const char* N) override { K->SetActiveControl(Jako<TWinControl>(N)); }
  int Wiersze(const char* N) override { return Jako<TMCustomGrid>(N)->Rows(); }
  std::string Komorka(const char* N, int C, int R) override {
    std::string T;
    Jako<TMCustomGrid>(N)->DoGetText(C, R, T);
    return T;
  }
  std::string PoleSiatki(const char* N, int R) override {
    bool C = false, E = true, G = false;
    // Describes cell 0 of row R as "x" when ticked or "." when not, followed by "-" when the box
    // cannot be edited; E starts true, so a grid that leaves it unset counts as editable.
    Jako<TMCustomGrid>(N)->GetCheckState(0, R, C, E, G);
    return std::string(C ? "x" : ".") + (E ? "" : "-");
  }
  void KliknijPoleSiatki(const char* N, int R) override {
    auto* G = Jako<TMCustomGrid>(N);
    K->SetActiveControl(G);
    // Down is the state being asked for: clicking an unticked box asks for it to be ticked.
    bool Down = PoleSiatki(N, R)[0] != 'x';
    G->OnButtonClick(G, 0, R, Down);
  }
  int Wciecie(const char* N, int R) override { return Jako<TMCustomGrid>(N)->GetFirstColTab(R); }
  void Klawisz(const char* N, unsigned short Kod, bool Shift) override {
    auto* G = Jako<TWinControl>(N);
    K->SetActiveControl(G);
    WORD Key = Kod;
    // Shift is the only modifier that can be passed.
    if (G->OnKeyDown) G->OnKeyDown(G, Key, Shift ? TShiftState() << ssShift : TShiftState());
  }
  bool Wlaczona(const char* N) override { return Kontrolka(N)->Enabled(); }
  bool Widoczna(const char* N) override { return Kontrolka(N)->Visible(); }
  bool Klik(const char* N) override {
    bool Handled = false;
    K->StatBarButtonClick(K, K->StatBar->FindButton(N), Handled);
    return Handled;
  }
  bool PrzyciskWlaczony(const char* N) override {
    K->OdswiezStan();
    return K->StatBar->FindButton(N)->Enabled();
  }
  std::string TekstPrzycisku(const char* N) override {
    K->OdswiezStan();
    return K->StatBar->FindButton(N)->Text();
  }
  std::string Tytul() override { return K->Caption(); }
  int WysokoscKlienta() override { return K->ClientHeight(); }
  int ModalResult() override { return K->ModalResult(); }
  bool ZrzutPng(const std::string& Plik) override {
    // The dialog is shown and messages processed so it has been painted before the capture.
    K->Show();
    Application->ProcessMessages();
    return GrabToPng(K, Plik);
  }
  TFmHLVWDDlgBase* Okno() override { return K; }

 private:
  TFmHLVWDDlgBase* K;
};

}  // namespace

void KartaSlownika(std::function<void(RekaKarty&)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* K = dynamic_cast<TFmHLVFormularzElementu*>(F);
    if (!K) throw std::logic_error("not an element card");
    // Each card window gets its own wrapper, and a window of any other kind throws.
    TRekaKarty R(K);
    Praca(R);
    // A callback that does not close the card leaves it cancelled.
    return K->ModalResult() ? K->ModalResult() : int(mrCancel);
  });
}

// Hands the card's element to Praca through AnswerModalFirst, then always cancels the card.
void ElementKarty(std::function<void(TDmHLVElement*)> Praca) {
  hlvtest::AnswerModalFirst([Praca](TCustomForm* F) {
    auto* K = dynamic_cast<TFmHLVFormularzElementu*>(F);
    if (!K) throw std::logic_error("not an element card");
    Praca(K->Element);
    return int(mrCancel);
  });
}

void FormularzKompletu(std::function<bool(THLVKomplet*)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* K = dynamic_cast<TFmHLVKomplet*>(F);
    if (!K) throw std::logic_error("not the product-set form");
    // Praca returning true closes the form with mrOk, false with mrCancel.
    return Praca(K->Komplet) ? int(mrOk) : int(mrCancel);
  });
}

void DialogOkna(std::function<void(RekaKarty&)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* K = dynamic_cast<TFmHLVWDDlgBase*>(F);
    if (!K) throw std::logic_error("not a back-office dialog");
    TRekaKarty R(K);
    Praca(R);
    return K->ModalResult() ? K->ModalResult() : int(mrCancel);
  });
}

void OtwartyWykazListy(TDmHLVListaElementow* Lista, int Tryb, std::function<void(RekaWykazu&, RekaKarty&)> Praca) {
  // Opens a list window directly instead of as a modal answer; the unique_ptr frees it once Praca
  // returns.
  std::unique_ptr<TFmHLVWykazElementow> O(Lista->UtworzOknoWykazu(Tryb));
  O->OtworzWykaz(true);
  TReka R(O.get());
  TRekaKarty K(O.get());
  Praca(R, K);
}

void WykazZKontrolkami(std::function<void(RekaWykazu&, RekaKarty&)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVWykazElementow*>(F);
    if (!O) throw std::logic_error("not a list window");
    TReka R(O);
    TRekaKarty K(O);
    Praca(R, K);
    return O->ModalResult() ? O->ModalResult() : int(mrCancel);
  });
}

}  // namespace hlvtest
