/*
 * Gives the back office's windows a shared base that lets whole windows nest as panels inside one
 * top-level window. Transfers between all controls and the data are handed up to the top window of
 * this kind, which walks every control in tab order. Each per-control call is then handed down,
 * one nesting level at a time, to the nested window holding that control, while button-bar calls
 * fan out to the nested windows directly inside. WTrakciePrzenoszenia guards each transfer, so
 * change events raised by setting a control are ignored rather than written back.
 */
#include "backoffice/framework/Fhlvwdbs.h"

#include <vector>

#include "backoffice/db/Fhlvdbbs.h"
#include "library/controls/Qeledit.h"
#include "library/controls/Ucstgrid.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Null is never a match; the class is tested by its name.
bool Jest(const TObject* O, const char* Klasa) { return O && IsNameOfObjectParentClass(O, Klasa, true); }

// Sets the guard for the span of one transfer, unless it was already set.
struct TStraznik {
  bool& Flaga;
  bool Ustawil;
  // Only a guard that found the flag clear clears it again; a nested guard over a set flag leaves
  // it set on exit.
  explicit TStraznik(bool& F) : Flaga(F), Ustawil(!F) { Flaga = true; }
  ~TStraznik() {
    if (Ustawil) Flaga = false;
  }
};

}  // namespace

TFmHLVWDBase::TFmHLVWDBase(TComponent* AOwner) : TForm(AOwner) {
  Font()->SetName("Arial");
  Font()->SetHeight(-13);
  SetColor(clBtnFace);
}

TCustomForm* TFmHLVWDBase::FormaGlowna() const {
  const TControl* C = this;
  while (C->Parent()) C = C->Parent();
  // Null when the topmost parent is not a form.
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(C));
}

TFmHLVWDBase* TFmHLVWDBase::GlownaWD() const {
  TCustomForm* G = FormaGlowna();
  // Null for a top-level window, or for one whose top window is not of this kind; the caller then
  // does the work itself.
  if (G == this || !Jest(G, "TFmHLVWDBase")) return nullptr;
  return static_cast<TFmHLVWDBase*>(G);
}

TFmHLVWDBase* TFmHLVWDBase::FormaKontrolki(TControl* Kontrolka) const {
  if (!Kontrolka) return nullptr;
  TFmHLVWDBase* Wynik = nullptr;
  // Keeps the last match on the way up, that is the nested window directly inside this one; that
  // window's call repeats the search, so a call descends one level at a time. Null when the
  // control sits directly on this window.
  for (TWinControl* P = Kontrolka->Parent(); P && P != this; P = P->Parent())
    if (Jest(P, "TFmHLVWDBase")) Wynik = static_cast<TFmHLVWDBase*>(P);
  return Wynik;
}

// The tab-order list reaches into nested windows too, so a window nested deeper is left to the
// window that holds it.
void TFmHLVWDBase::FormyZagniezdzone(std::vector<TFmHLVWDBase*>& Lista) const {
  std::vector<TWinControl*> Wszystkie;
  GetTabOrderList(Wszystkie);
  for (TWinControl* K : Wszystkie) {
    if (!Jest(K, "TFmHLVWDBase")) continue;
    // Nearest enclosing form of this kind must be this window.
    TWinControl* P = K->Parent();
    while (P && P != this && !Jest(P, "TFmHLVWDBase")) P = P->Parent();
    if (P == this) Lista.push_back(static_cast<TFmHLVWDBase*>(K));
  }
}

void TFmHLVWDBase::OdswiezStan() {
  // At the top level the base version does nothing.
  if (TFmHLVWDBase* G = GlownaWD()) G->OdswiezStan();
}

// This and the hooks below only route the call down; the window holding the control overrides them
// to do the work.
void TFmHLVWDBase::CzyWyjscZSiatki(bool& Pozwol, TWinControl* Siatka, bool Naprzod) {
  if (TFmHLVWDBase* F = FormaKontrolki(Siatka)) F->CzyWyjscZSiatki(Pozwol, Siatka, Naprzod);
}

bool TFmHLVWDBase::PrzejdzZKontrolki(TWinControl* Kontrolka, bool Naprzod) {
  TFmHLVWDBase* F = FormaKontrolki(Kontrolka);
  return F ? F->PrzejdzZKontrolki(Kontrolka, Naprzod) : false;
}

void TFmHLVWDBase::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  if (TFmHLVWDBase* F = FormaKontrolki(Edytor)) F->TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

void TFmHLVWDBase::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (TFmHLVWDBase* F = FormaKontrolki(Kontrolka)) F->KontrolkaDoDanych(Kontrolka);
}

void TFmHLVWDBase::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (TFmHLVWDBase* F = FormaKontrolki(Kontrolka)) F->ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVWDBase::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (TFmHLVWDBase* F = FormaKontrolki(Kontrolka)) F->DaneDoKontrolki(Kontrolka);
}

void TFmHLVWDBase::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  std::vector<TFmHLVWDBase*> Formy;
  FormyZagniezdzone(Formy);
  // Each nested window repeats the fan-out for the windows inside it.
  for (TFmHLVWDBase* F : Formy) F->UstawPrzyciski(Pasek);
}

bool TFmHLVWDBase::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  std::vector<TFmHLVWDBase*> Formy;
  FormyZagniezdzone(Formy);
  for (TFmHLVWDBase* F : Formy)
    if (F->PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony)) return true;
  return false;
}

void TFmHLVWDBase::DaneDoKontrolek() {
  // Always run on the top window, so the whole window is refilled whatever level asks.
  if (TFmHLVWDBase* G = GlownaWD()) {
    G->DaneDoKontrolek();
    return;
  }
  {
    TStraznik S(WTrakciePrzenoszenia);
    std::vector<TWinControl*> Lista;
    GetTabOrderList(Lista);
    for (TWinControl* K : Lista) DaneDoKontrolki(K);
  }
  // The state is refreshed only after the guard is released.
  OdswiezStan();
}

void TFmHLVWDBase::PrzejmijDate(TWinControl* Kontrolka) {
  // Only the focused date picker, and only once it has a handle, gets the focus round trip before
  // its value is read.
  if (Kontrolka == AktywnaKontrolka() && Jest(Kontrolka, "TDateTimePicker") && Kontrolka->HandleAllocated()) {
    // A window handle converts to no message argument here.
    Kontrolka->Perform(WM_KILLFOCUS, 0, 0);
    Kontrolka->Perform(WM_SETFOCUS, 0, 0);
  }
}

void TFmHLVWDBase::KontrolkiDoDanych() {
  if (TFmHLVWDBase* G = GlownaWD()) {
    G->KontrolkiDoDanych();
    return;
  }
  TStraznik S(WTrakciePrzenoszenia);
  struct TWszystkie {
    bool& F;
    ~TWszystkie() { F = false; }
  } W{PrzenoszenieWszystkich};
  PrzenoszenieWszystkich = true;
  std::vector<TWinControl*> Lista;
  GetTabOrderList(Lista);
  for (TWinControl* K : Lista) {
    // The failing control is brought to the front and focused before the error goes on.
    auto Sprzatanie = ScopeFail([&] { AktywujKontrolke(K); });
    if (Jest(K, "TMCustomGrid")) {
      // The grid's accept-text handling runs with the guard off.
      WTrakciePrzenoszenia = false;
      {
        auto Sprzatanie = ScopeExit([&] { WTrakciePrzenoszenia = true; });
        static_cast<TMCustomGrid*>(K)->HideEditorNoMove();
      }
      // A grid that is also an editor and can be typed into gets its text back through
      // TekstEdytora, and that text is stored as data.
      if (Jest(K, "TMEditor") && K->Enabled() && !static_cast<TMEditor*>(K)->ReadOnly()) {
        auto* E = static_cast<TMEditor*>(K);
        std::string Tekst;
        TekstEdytora(Tekst, E, false);
        E->SetText(Tekst);
        KontrolkaDoDanych(E);
      }
    } else {
      PrzejmijDate(K);
      KontrolkaDoDanych(K);
    }
  }
}

void TFmHLVWDBase::AktywujPierwszaKontrolkeNaStronie(TWinControl* Strona) {
  if (!Strona) return;
  // Nothing changes if the focus is already on this page.
  for (TWinControl* P = AktywnaKontrolka(); P; P = P->Parent())
    if (P == Strona) return;
  std::vector<TWinControl*> Lista;
  Strona->GetTabOrderList(Lista);
  // A control enabled itself may sit in a disabled panel: only one that can
  // take the focus ends the search, or the page would keep none.
  for (TWinControl* C : Lista)
    if (C->TabStop() && C->CanFocus()) {
      AktywujKontrolke(C);
      return;
    }
}

TWinControl* TFmHLVWDBase::AktywnaKontrolka() const {
  TCustomForm* G = FormaGlowna();
  // Read from the top form, since a nested window holds no focus of its own.
  return G ? G->ActiveControl() : ActiveControl();
}

void TFmHLVWDBase::AktywujKontrolke(TControl* Kontrolka) {
  if (!Kontrolka) return;
  for (TWinControl* P = Kontrolka->Parent(); P; P = P->Parent()) {
    if (!Jest(P, "TTabSheet")) continue;
    auto* Z = static_cast<TTabSheet*>(P);
    // Stops at a hidden tab or at a sheet outside any page control, leaving the focus where it
    // was.
    if (!Z->TabVisible() || !Z->PageControl()) return;
    Z->PageControl()->SetActivePage(Z);
  }
  auto* W = dynamic_cast<TWinControl*>(Kontrolka);
  // The focus is set only after the pages are switched, since a control on a hidden page cannot
  // take it.
  if (W && W->CanFocus())
    if (TCustomForm* G = FormaGlowna()) G->SetActiveControl(W);
}

void TFmHLVWDBase::PrzejdzDoKolejnejKontrolki(bool Naprzod) {
  TCustomForm* G = FormaGlowna();
  if (!G) G = this;
  G->SelectNext(G->ActiveControl(), Naprzod, true);
}

bool TFmHLVWDBase::NacisnijPrzycisk(TSpeedButton* Przycisk) {
  if (!Przycisk || !Przycisk->Enabled() || !Przycisk->OnClick) return false;
  {
    auto Sprzatanie = ScopeExit([&] {
      Przycisk->SetGroupIndex(0);
      Przycisk->SetDown(false);
    });
    // The button shows pressed for 100 ms; its group index and down state are restored before the
    // click runs, even if painting throws.
    Przycisk->SetAllowAllUp(true);
    Przycisk->SetGroupIndex(1001);
    Przycisk->SetDown(true);
    Przycisk->Repaint();
    Sleep(100);
    Przycisk->SetDown(false);
  }
  Przycisk->OnClick(Przycisk);
  // A nonzero Tag after the click counts as handled.
  return Przycisk->Tag != 0;
}

void TFmHLVWDBase::ZatwierdzAktywnaKontrolke() {
  TWinControl* A = AktywnaKontrolka();
  // Grids, and any call made during a transfer, are skipped.
  if (!A || Jest(A, "TMCustomGrid") || WTrakciePrzenoszenia) return;
  TStraznik S(WTrakciePrzenoszenia);
  PrzejmijDate(A);
  KontrolkaDoDanych(A);
  // The value is written back at once, so the control shows it as the data now holds it.
  DaneDoKontrolki(A);
}

bool TFmHLVWDBase::WczytajUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry) {
  return WczytajUstawieniaOkna(this, Klucz, Parametry,
                               [this](TRegistry* R, const std::string& K) { WczytajUstawieniaDodatkowe(R, K); });
}

void TFmHLVWDBase::ZapiszUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry) {
  ZapiszUstawieniaOkna(this, Klucz, Parametry,
                       [this](TRegistry* R, const std::string& K) { ZapiszUstawieniaDodatkowe(R, K); });
}

void TFmHLVWDBase::ZmianaKontrolki(TObject* Sender) {
  auto* K = dynamic_cast<TWinControl*>(Sender);
  // Ignored during a transfer and for a sender that is not a windowed control.
  if (WTrakciePrzenoszenia || !K) return;
  TStraznik S(WTrakciePrzenoszenia);
  {
    // On an error the control is refilled from the data, the state refreshed and the control
    // focused again before the error goes on.
    auto Sprzatanie = ScopeFail([&] {
      DaneDoKontrolki(K);
      OdswiezStan();
      AktywujKontrolke(K);
    });
    // An edit changed while it is not focused loses its selection.
    if (Jest(K, "TEdit") && K != AktywnaKontrolka() && K->Enabled()) {
      auto* E = static_cast<TCustomEdit*>(K);
      if (E->SelStart() > 0 || E->SelLength() > 0) {
        E->SetSelStart(0);
        E->SetSelLength(0);
      }
    }
    // Grids are left to MEditorAcceptText.
    if (!Jest(K, "TMCustomGrid")) KontrolkaDoDanych(K);
  }
  DaneDoKontrolki(K);
  OdswiezStan();
}

void TFmHLVWDBase::MEditorAcceptText(TObject* Sender, int, int, const std::string& Value, int) {
  auto* E = Jest(Sender, "TMEditor") ? static_cast<TMEditor*>(Sender) : nullptr;
  if (!E || WTrakciePrzenoszenia) return;
  TStraznik S(WTrakciePrzenoszenia);
  {
    auto Sprzatanie = ScopeFail([&] {
      DaneDoKontrolki(E);
      OdswiezStan();
      AktywujKontrolke(E);
    });
    // The accepted text goes into the editor first, because the transfer reads it from there.
    E->SetText(Value);
    KontrolkaDoDanych(E);
  }
  DaneDoKontrolki(E);
  OdswiezStan();
}

void TFmHLVWDBase::MEditorGetEditText(TObject* Sender, int, int, std::string& Txt) {
  // Text for editing; the next method asks for the text to display.
  if (Jest(Sender, "TMEditor")) TekstEdytora(Txt, static_cast<TMEditor*>(Sender), false);
}

void TFmHLVWDBase::MEditorGetText(TObject* Sender, int, int, std::string& Txt) {
  if (Jest(Sender, "TMEditor")) TekstEdytora(Txt, static_cast<TMEditor*>(Sender), true);
}

void TFmHLVWDBase::CMDialogKey(TMessage& Message) {
  // KlawiszDialogowy gets the key first; only keys it leaves unhandled reach the form's default
  // handling.
  if (!KlawiszDialogowy(this, AktywnaKontrolka(), Message)) TForm::CMDialogKey(Message);
}

void TFmHLVWDBase::ActiveChanged() {
  TForm::ActiveChanged();
  OdswiezStan();
}
