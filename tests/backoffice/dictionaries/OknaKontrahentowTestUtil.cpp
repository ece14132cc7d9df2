/*
 * Fits the contractor and country list windows, the text-list editor and the name-fragment dialog
 * to the test interfaces. Each adapter holds a window it does not own and turns calls into the
 * window's own handlers, refreshing the window's state where a user's action would. ZOknem owns a
 * list window for one run of Praca. The editor and the dialog are answered through AnswerModal.
 * Two registry helpers read and write the list windows' saved settings under the current user,
 * marking each value with a type prefix.
 */
#include "tests/backoffice/dictionaries/OknaKontrahentowTestUtil.h"

#include <memory>
#include <stdexcept>

#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Fhlvklt.h"
#include "backoffice/dictionaries/contractors/Fhlvwykn.h"
#include "backoffice/dictionaries/contractors/Dhlvkraj.h"
#include "backoffice/dictionaries/contractors/Fhlvwykr.h"
#include "backoffice/dictionaries/products/Fhlvtwf9.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Umheader.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

namespace {

// Prefix of every list window's settings key under HKEY_CURRENT_USER; the window's own key is
// appended to it.
const std::string Wykazy = "SOFTWARE\\DRAVIK\\HLVWin\\Wykazy\\";

// Borrows the window; ZOknem's unique_ptr owns it and outlives this adapter.
class TOkno : public OknoKontrahentow {
 public:
  explicit TOkno(TFmHLVWykazZwykly* O) : O(O) {}
  std::string Klucz() override {
    std::string K;
    O->KluczWykazu(K);
    return K;
  }
  std::string Tytul() override { return O->Caption(); }
  bool Klik(const char* N) override {
    bool Handled = false;
    // The button is looked up by name on the status bar, and the window's own click handler sets
    // Handled when it acts.
    O->StatBarButtonClick(O, O->StatBar->FindButton(N), Handled);
    return Handled;
  }
  // A name that is not a windowed control throws, so a mistyped name fails the test instead of
  // yielding null.
  TWinControl* Kontrolka(const char* N) {
    auto* K = dynamic_cast<TWinControl*>(O->FindComponent(N));
    if (!K) throw Exception(std::string("no control ") + N);
    return K;
  }
  void Zaznacz(const char* N, bool Z) override {
    // The box becomes the active control before its state changes, as a user's click would focus
    // it first.
    auto* C = static_cast<TCheckBox*>(Kontrolka(N));
    O->AktywujKontrolke(C);
    C->SetChecked(Z);
  }
  bool Zaznaczone(const char* N) override { return static_cast<TCheckBox*>(Kontrolka(N))->Checked(); }
  bool Wlaczona(const char* N) override { return Kontrolka(N)->Enabled(); }
  void Aktywuj(const char* N) override { O->AktywujKontrolke(Kontrolka(N)); }
  int Wierszy() override { return O->Lista->GetLiczbaElementow(); }
  void Ustaw(int W) override {
    O->Lista->SetPozycja(W);
    // Refreshing after the move keeps the buttons' state in step with the new current row.
    O->OdswiezStan();
  }
  // Both the window's standing permission and its check for the current row must allow the action.
  bool MoznaDodac() override { return O->CzyMoznaDodawac() && O->CzyMoznaDodacTeraz(); }
  bool MoznaUsunac() override { return O->CzyMoznaUsuwac() && O->CzyMoznaUsunacTeraz(); }
  bool MoznaPrzywrocic() override { return O->CzyMoznaPrzywracac() && O->CzyMoznaPrzywrocicTeraz(); }
  // Only saves the settings; the window itself is destroyed when ZOknem's unique_ptr goes out of
  // scope.
  void Zamknij() override { O->ZapiszUstawieniaWykazu(); }
  bool Zatwierdz(const std::vector<std::pair<int, int>>& Wybor) override {
    TQelSetOfCoords W(16);
    // Each pair goes into the set as it stands, as (shop id, id).
    for (auto [S, E] : Wybor) W.Add(S, E);
    return O->Lista->ZatwierdzWybor(O, &W);
  }

 private:
  TFmHLVWykazZwykly* O;
};

class TEdytor : public EdytorTekstow {
 public:
  explicit TEdytor(TFmHLVKonfiguracjaListyTekstow* O) : O(O) {}
  std::string Tytul() override { return O->Caption(); }
  std::string TytulKolumny() override { return O->Header->Sections()->ByName("Tekst")->Title(); }
  std::string Teksty() override {
    std::string T;
    // Entries are joined with "|" and no trailing separator: texts "a" and "b" give "a|b", an
    // empty list gives "".
    for (int I = 0; I < O->GetLiczbaTekstow(); ++I) T += (I ? "|" : "") + O->GetTekst(I);
    return T;
  }
  int Wierszy() override { return O->GrTeksty->Rows(); }
  std::string Wiersz(int W) override {
    std::string T;
    O->GrTeksty->DoGetText(0, W, T);
    return T;
  }
  void Wpisz(const std::string& Tekst) override {
    // Row index GetLiczbaTekstow is the row after the last text, so the text is accepted into the
    // add row; the message loop is then pumped so the editor handles what that posted.
    O->GrTekstyAcceptText(O->GrTeksty, 0, O->GetLiczbaTekstow(), Tekst, -1);
    Application->ProcessMessages();
  }
  void Ustaw(int W) override {
    O->GrTeksty->SetSelRow(W);
    O->OdswiezStan();
  }
  bool Klik(const char* N) override {
    bool Handled = false;
    O->StatBarButtonClick(O, O->StatBar->FindButton(N), Handled);
    return Handled;
  }
  bool Wlaczony(const char* N) override {
    // The state is refreshed first, so the button's enabled flag reflects the editor as it now is.
    O->OdswiezStan();
    return O->StatBar->FindButton(N)->Enabled();
  }
  bool Zmieniony() override { return O->CzyZmieniony(); }

 private:
  TFmHLVKonfiguracjaListyTekstow* O;
};

}  // namespace

void EdytorListy(std::function<void(EdytorTekstow&)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVKonfiguracjaListyTekstow*>(F);
    // Any other modal form is cancelled rather than worked.
    if (!O) return int(mrCancel);
    TEdytor E(O);
    Praca(E);
    // A ModalResult of 0 means Praca left the editor open, which is answered as cancelled.
    return O->ModalResult() ? O->ModalResult() : int(mrCancel);
  });
}

namespace {

void ZOknem(TFmHLVWykazZwykly* Okno, const std::function<void(OknoKontrahentow&)>& Praca) {
  // The window is deleted when Praca returns or throws.
  std::unique_ptr<TFmHLVWykazZwykly> O(Okno);
  O->OtworzWykaz(true);
  // Only a shown window takes the focus.
  O->Show();
  Application->ProcessMessages();
  // Focusing the rows grid comes after the window is shown and its messages handled.
  O->AktywujKontrolke(O->GrDane);
  TOkno R(O.get());
  Praca(R);
}

}  // namespace

void ZOknemKontrahentow(TDmHLVListaKontrahentow* Lista, int Tryb, const std::function<void(OknoKontrahentow&)>& Praca) {
  // The window made for the mode is taken as a plain list window and handed to ZOknem, which owns
  // it from here.
  ZOknem(static_cast<TFmHLVWykazZwykly*>(Lista->UtworzOknoWykazu(Tryb)), Praca);
}

void ZOknemKrajow(TDmHLVListaKrajow* Lista, int Tryb, const std::function<void(OknoKontrahentow&)>& Praca) {
  ZOknem(static_cast<TFmHLVWykazZwykly*>(Lista->UtworzOknoWykazu(Tryb)), Praca);
}

std::string WartoscWykazu(const std::string& Klucz, const std::string& Nazwa) {
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // A missing key or missing value gives "".
  if (!R.OpenKeyReadOnly(Wykazy + Klucz) || !R.ValueExists(Nazwa)) return "";
  // An integer 5 gives "i:5"; a text "abc" gives "s:abc".
  if (R.GetDataType(Nazwa) == rdInteger) return "i:" + IntToStr(R.ReadInteger(Nazwa));
  return "s:" + R.ReadString(Nazwa);
}

void OdpowiedzFiltrowiNazwy(const char* Tekst, std::string* Poprzedni) {
  const std::string T = Tekst ? Tekst : "";
  // A null Tekst means cancel; T is then empty and never used.
  const bool Ok = Tekst != nullptr;
  hlvtest::AnswerModal([T, Ok, Poprzedni](TCustomForm* F) {
    auto* D = dynamic_cast<TFmHLVFiltrNazwyTowaru*>(F);
    if (!D) throw std::logic_error("not the name-fragment dialog");
    // Read before any change, so Poprzedni gets the text the dialog opened with.
    if (Poprzedni) *Poprzedni = D->EdFragment->GetText();
    if (!Ok) return int(mrCancel);
    D->EdFragment->SetText(T);
    bool Handled = false;
    // OK goes through the status-bar handler, so the dialog sets its own ModalResult, which is
    // returned as is.
    D->StatBarButtonClick(D, D->StatBar->FindButton("OK"), Handled);
    return D->ModalResult();
  });
}

void ZapiszWartoscWykazu(const std::string& Klucz, const std::string& Nazwa, const std::string& Wartosc) {
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // The key is created when absent.
  R.OpenKey(Wykazy + Klucz, true);
  // The prefix is tested with rfind at position 0; any value not starting "i:" is written as a
  // string with its first two characters dropped, so "s:abc" writes "abc".
  if (Wartosc.rfind("i:", 0) == 0)
    R.WriteInteger(Nazwa, StrToInt(Wartosc.substr(2)));
  else
    R.WriteString(Nazwa, Wartosc.substr(2));
}

}  // namespace hlvtest
