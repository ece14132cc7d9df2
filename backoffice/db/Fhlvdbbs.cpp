/*
 * Keeps the placement of back-office windows in the current user's registry hive and provides
 * TFmHLVDBBase, the base form through which values move between controls and data. Whole-window
 * passes such as KontrolkiDoDanych and DaneDoKontrolek walk the tab-order list under the
 * FPrzetwarzanie guard. The base's per-control hooks only forward to the nested TFmHLVDBBase that
 * holds the control, while the button-bar hooks fan out to the directly nested forms. Control
 * events enter through ZmianaKontrolki and the TMEditor handlers; these do nothing while a pass
 * runs and otherwise use Przejmij to store one control and redisplay it.
 */
#include "backoffice/db/Fhlvdbbs.h"

#include "backoffice/db/Uhlvdb.h"

#include <vector>

#include "library/controls/Qeledit.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {


// Clamps to 0..Gora, with a negative value giving 0 first; for example WGranicach(1300, 1024) is
// 1024 and WGranicach(-5, 1024) is 0. If Gora is itself negative the result is Gora.
int WGranicach(int Wartosc, int Gora) {
  if (Wartosc < 0) return 0;
  return Wartosc > Gora ? Gora : Wartosc;
}

// Accepts only an existing value of integer type, so a string stored under the same name counts as
// absent rather than raising.
bool CzytajLiczbe(TRegistry& R, const std::string& Nazwa, int& Wartosc) {
  return R.ValueExists(Nazwa) && R.GetDataType(Nazwa) == rdInteger && R.TryReadInteger(Nazwa, Wartosc);
}

// A null object is never of any class, which lets callers pass parents and senders unchecked.
bool Jest(const TObject* O, const char* Klasa) { return O && IsNameOfObjectParentClass(O, Klasa, true); }

// Sets the guard for one pass unless it was set already, and clears it after
// the pass only then.
struct TStraznik {
  // The guard flag shared with whoever else sets it, usually a form's FPrzetwarzanie.
  bool& Flaga;
  // True only for the outermost guard on this flag, so nested guards leave the flag set when they
  // end.
  bool Ustawil;
  explicit TStraznik(bool& F) : Flaga(F), Ustawil(!F) { Flaga = true; }
  ~TStraznik() {
    if (Ustawil) Flaga = false;
  }
};

}  // namespace

bool WczytajUstawieniaOkna(TCustomForm* Okno, const std::string& Klucz, TQelListOfIntegers* Parametry,
                           const THLVUstawieniaDodatkowe& Dodatkowe) {
  const bool Rozciagliwe = Okno->BorderStyle() == bsSizeable;
  const int Sw = Screen->Width(), Sh = Screen->Height();
  int W = Okno->Width(), H = Okno->Height();
  if (Rozciagliwe) {
    W = WGranicach(W, Sw);
    H = WGranicach(H, Sh);
  }
  // The default centres the window; a 400x300 window on a 1024x768 screen starts at Left 312, Top
  // 234.
  int L = (Sw - W) / 2, T = (Sh - H) / 2;
  bool Maks = false, Wynik = false;
  const std::string Pelny = HLVKluczRejestru + "\\" + Klucz;
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (R.OpenKeyReadOnly(Pelny)) {
    if (Parametry) {
      Parametry->Clear();
      // Param1, Param2 and so on are read in order, and the first gap ends the list, so later
      // values are ignored.
      for (int I = 1;; ++I) {
        int V;
        if (!CzytajLiczbe(R, "Param" + std::to_string(I), V)) break;
        Parametry->Add(V);
      }
    }
    int V;
    if (CzytajLiczbe(R, "Maximized", V)) {
      Maks = V != 0;
      Wynik = Maks;
    }
    int Lz, Tz;
    // A stored position is used only when both Left and Top exist; a stored size is used only for
    // a sizeable window.
    if (CzytajLiczbe(R, "Left", Lz) && CzytajLiczbe(R, "Top", Tz)) {
      int Wz, Hz;
      if (Rozciagliwe && CzytajLiczbe(R, "Width", Wz) && CzytajLiczbe(R, "Height", Hz)) {
        W = WGranicach(Wz, Sw);
        H = WGranicach(Hz, Sh);
      }
      // The position is kept so the whole window fits: with W 400 on a 1024-wide screen, a stored
      // Left of 900 becomes 624.
      L = WGranicach(Lz, Sw - W);
      T = WGranicach(Tz, Sh - H);
      Wynik = true;
    }
    R.CloseKey();
    // The key is closed before the callback, which may open it or another key itself using the
    // full path.
    if (Dodatkowe) Dodatkowe(&R, Pelny);
  }
  if (Rozciagliwe) {
    Okno->SetBounds(L, T, W, H);
    Okno->SetWindowState(Maks ? wsMaximized : wsNormal);
  } else {
    // A fixed-border window keeps the size its constructor gave it; only its position is restored.
    Okno->SetBounds(L, T, Okno->Width(), Okno->Height());
  }
  return Wynik;
}

void ZapiszUstawieniaOkna(TCustomForm* Okno, const std::string& Klucz, TQelListOfIntegers* Parametry,
                          const THLVUstawieniaDodatkowe& Dodatkowe) {
  const bool Rozciagliwe = Okno->BorderStyle() == bsSizeable;
  const std::string Pelny = HLVKluczRejestru + "\\" + Klucz;
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  // Unlike reading, saving raises when the key cannot be created or opened.
  if (!R.OpenKey(Pelny, true)) throw ERegistryException("Nie można utworzyć klucza " + Pelny);
  auto Usun = [&](const std::string& Nazwa) {
    if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
  };
  if (Parametry) {
    const int N = Parametry->GetCount();
    // Runs one step past the count so the value N+1 is deleted, which stops a later read at N even
    // if more were stored before.
    for (int I = 1; I <= N + 1; ++I) {
      const std::string Nazwa = "Param" + std::to_string(I);
      Usun(Nazwa);
      if (I <= N) R.WriteInteger(Nazwa, Parametry->GetValues(I - 1));
    }
  }
  Usun("Maximized");
  // A fixed-border window never stores Maximized, so reading it back leaves Wynik unchanged by
  // that value.
  if (Rozciagliwe) R.WriteInteger("Maximized", Okno->WindowState() == wsMaximized ? 1 : 0);
  // Position and size are written only in the normal state, so a maximized or minimized window
  // keeps the last normal placement.
  if (Okno->WindowState() == wsNormal) {
    Usun("Left");
    Usun("Top");
    R.WriteInteger("Left", Okno->Left());
    R.WriteInteger("Top", Okno->Top());
    Usun("Width");
    Usun("Height");
    if (Rozciagliwe) {
      R.WriteInteger("Width", Okno->Width());
      R.WriteInteger("Height", Okno->Height());
    }
  }
  R.CloseKey();
  if (Dodatkowe) Dodatkowe(&R, Pelny);
}

bool NacisnijPrzycisk(TSpeedButton* Przycisk) {
  if (!Przycisk || !Przycisk->Enabled() || !Przycisk->OnClick) return false;
  // A speed button shows as down only when it has a non-zero GroupIndex, and AllowAllUp lets it
  // come up again.
  Przycisk->SetAllowAllUp(true);
  Przycisk->SetGroupIndex(1001);
  {
    // GroupIndex returns to 0 even if painting raises, so the button does not stay in a group.
    auto Sprzatanie = ScopeExit([&] { Przycisk->SetGroupIndex(0); });
    Przycisk->SetDown(true);
    Przycisk->Repaint();
    Sleep(100);
    Przycisk->SetDown(false);
  }
  Przycisk->OnClick(Przycisk);
  // The click handler reports its outcome through the button's Tag.
  return Przycisk->Tag != 0;
}

void AktywujKontrolke(TControl* Kontrolka) {
  if (!Kontrolka) return;
  TWinControl* Gora = nullptr;
  // Walks every parent up to the top; each visible tab sheet met on the way is made its page
  // control's active page.
  for (TWinControl* P = Kontrolka->Parent(); P; P = P->Parent()) {
    Gora = P;
    if (!Jest(P, "TTabSheet")) continue;
    auto* Z = static_cast<TTabSheet*>(P);
    // A hidden tab or a sheet without a page control stops everything, so nothing is focused.
    if (!Z->TabVisible() || !Z->PageControl()) return;
    Z->PageControl()->SetActivePage(Z);
  }
  auto* W = dynamic_cast<TWinControl*>(Kontrolka);
  auto* Forma = dynamic_cast<TCustomForm*>(Gora);
  // Gora is the last parent met, so only a control whose top parent is a form and which can take
  // the focus becomes the active control.
  if (W && Forma && W->CanFocus()) Forma->SetActiveControl(W);
}

TFmHLVDBBase::TFmHLVDBBase(TComponent* AOwner) : TForm(AOwner) {
  Font()->SetName("Arial");
  Font()->SetHeight(-13);
  SetColor(clBtnFace);
}

TCustomForm* TFmHLVDBBase::FormularzGlowny() const {
  const TControl* C = this;
  while (C->Parent()) C = C->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(C));
}

TFmHLVDBBase* TFmHLVDBBase::Zewnetrzny() const {
  TCustomForm* G = FormularzGlowny();
  // Null both when this form is itself the top window and when the top window is not a
  // TFmHLVDBBase.
  return G != this && Jest(G, "TFmHLVDBBase") ? static_cast<TFmHLVDBBase*>(G) : nullptr;
}

TFmHLVDBBase* TFmHLVDBBase::FormularzKontrolki(TControl* Kontrolka) const {
  if (!Kontrolka) return nullptr;
  TFmHLVDBBase* Wynik = nullptr;
  // The loop keeps overwriting Wynik, so the match nearest to this form wins, not the one nearest
  // the control.
  for (TWinControl* P = Kontrolka->Parent(); P && P != this; P = P->Parent())
    if (Jest(P, "TFmHLVDBBase")) Wynik = static_cast<TFmHLVDBBase*>(P);
  return Wynik;
}

// Collects only forms whose nearest TFmHLVDBBase ancestor is this form, so a form nested two
// levels deep is reached through its own parent form.
void TFmHLVDBBase::Zagniezdzone(std::vector<TFmHLVDBBase*>& Lista) const {
  std::vector<TWinControl*> Wszystkie;
  const_cast<TFmHLVDBBase*>(this)->GetTabOrderList(Wszystkie);
  for (TWinControl* K : Wszystkie) {
    if (K == this || !Jest(K, "TFmHLVDBBase")) continue;
    TWinControl* P = K->Parent();
    while (P && P != this && !Jest(P, "TFmHLVDBBase")) P = P->Parent();
    if (P == this) Lista.push_back(static_cast<TFmHLVDBBase*>(K));
  }
}

TWinControl* TFmHLVDBBase::AktywnaKontrolka() const {
  TCustomForm* G = FormularzGlowny();
  // Focus belongs to the top window, so a nested form asks that window, not itself.
  return G ? G->ActiveControl() : ActiveControl();
}

// The base only passes the refresh up to the outermost form; subclasses add their own work.
void TFmHLVDBBase::OdswiezStan() {
  if (TFmHLVDBBase* Z = Zewnetrzny()) Z->OdswiezStan();
}

void TFmHLVDBBase::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  if (TFmHLVDBBase* F = FormularzKontrolki(Edytor)) F->TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

void TFmHLVDBBase::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (TFmHLVDBBase* F = FormularzKontrolki(Kontrolka)) F->KontrolkaDoDanych(Kontrolka);
}

void TFmHLVDBBase::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (TFmHLVDBBase* F = FormularzKontrolki(Kontrolka)) F->ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVDBBase::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (TFmHLVDBBase* F = FormularzKontrolki(Kontrolka)) F->DaneDoKontrolki(Kontrolka);
}

// Every directly nested form adjusts the same bar in tab order.
void TFmHLVDBBase::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  std::vector<TFmHLVDBBase*> Formy;
  Zagniezdzone(Formy);
  for (TFmHLVDBBase* F : Formy) F->UstawPrzyciski(Pasek);
}

// The first nested form that handles the button stops the search.
bool TFmHLVDBBase::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  std::vector<TFmHLVDBBase*> Formy;
  Zagniezdzone(Formy);
  for (TFmHLVDBBase* F : Formy)
    if (F->PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony)) return true;
  return false;
}

void TFmHLVDBBase::KontrolkiDoDanych() {
  // A nested form never runs its own pass; the outermost one covers every nested control.
  if (TFmHLVDBBase* Z = Zewnetrzny()) {
    Z->KontrolkiDoDanych();
    return;
  }
  TStraznik S(FPrzetwarzanie);
  std::vector<TWinControl*> Lista;
  GetTabOrderList(Lista);
  for (TWinControl* K : Lista) {
    // If storing this control raises, it is brought into view and focused before the error goes
    // on.
    auto Sprzatanie = ScopeFail([&] { AktywujKontrolke(K); });
    if (!Jest(K, "TMCustomGrid")) {
      KontrolkaDoDanych(K);
      continue;
    }
    // The editor's own accept-text event stores what was typed.
    FPrzetwarzanie = false;
    {
      // Without clearing the flag Zajety would make MEditorAcceptText return at once; ScopeExit
      // sets it again even if hiding the editor raises.
      auto Sprzatanie = ScopeExit([&] { FPrzetwarzanie = true; });
      static_cast<TMCustomGrid*>(K)->HideEditorNoMove();
    }
    // Only an enabled, writable TMEditor has its stored text read back and stored a second time.
    auto* E = Jest(K, "TMEditor") ? static_cast<TMEditor*>(K) : nullptr;
    if (E && E->Enabled() && !E->ReadOnly()) {
      std::string Tekst;
      // DoWyswietlenia false asks for the text in its editable form, not its display form.
      TekstEdytora(Tekst, E, false);
      E->SetText(Tekst);
      KontrolkaDoDanych(E);
    }
  }
}

void TFmHLVDBBase::DaneDoKontrolek() {
  if (TFmHLVDBBase* Z = Zewnetrzny()) {
    Z->DaneDoKontrolek();
    return;
  }
  {
    TStraznik S(FPrzetwarzanie);
    std::vector<TWinControl*> Lista;
    GetTabOrderList(Lista);
    for (TWinControl* K : Lista) DaneDoKontrolki(K);
  }
  // Runs after the guard ends so the refresh sees the form as idle.
  OdswiezStan();
}

bool TFmHLVDBBase::Zajety() const {
  // A nested form's controls are filled by the outermost form's passes too.
  const TFmHLVDBBase* Z = Zewnetrzny();
  return FPrzetwarzanie || (Z && Z->FPrzetwarzanie);
}

void TFmHLVDBBase::Przejmij(TWinControl* K, const std::function<void()>& Wez) {
  // Sets the guard so events raised while storing or redisplaying the control are ignored.
  TStraznik S(FPrzetwarzanie);
  {
    // On failure the control shows the data again and takes the focus; ScopeFail does not swallow
    // the error.
    auto Sprzatanie = ScopeFail([&] {
      DaneDoKontrolki(K);
      OdswiezStan();
      AktywujKontrolke(K);
    });
    Wez();
  }
  DaneDoKontrolki(K);
  OdswiezStan();
}

void TFmHLVDBBase::ZmianaKontrolki(TObject* Sender) {
  auto* K = dynamic_cast<TWinControl*>(Sender);
  // Ignored during a pass or for a sender that is not a windowed control.
  if (Zajety() || !K) return;
  Przejmij(K, [&] {
    // Only an edit that has already lost the focus is reset, so typing in the active field is not
    // disturbed.
    if (Jest(K, "TEdit") && K != AktywnaKontrolka() && K->Enabled()) {
      // A field left with its caret further on shows the start of its text.
      auto* E = static_cast<TCustomEdit*>(K);
      if (E->SelStart() > 0 || E->SelLength() > 0) {
        E->SetSelStart(0);
        E->SetSelLength(0);
      }
    }
    // Grids are skipped because their text is stored through the editor's accept-text event.
    if (!Jest(K, "TMCustomGrid")) KontrolkaDoDanych(K);
  });
}

void TFmHLVDBBase::MEditorAcceptText(TObject* Sender, int, int, const std::string& Value, int) {
  // The guard check keeps accept-text raised during a pass from storing the value twice.
  if (Zajety() || !Jest(Sender, "TMEditor")) return;
  auto* E = static_cast<TMEditor*>(Sender);
  Przejmij(E, [&] {
    E->SetText(Value);
    KontrolkaDoDanych(E);
  });
}

void TFmHLVDBBase::MEditorGetEditText(TObject* Sender, int, int, std::string& Txt) {
  if (Jest(Sender, "TMEditor")) TekstEdytora(Txt, static_cast<TMEditor*>(Sender), false);
}

void TFmHLVDBBase::MEditorGetText(TObject* Sender, int, int, std::string& Txt) {
  if (Jest(Sender, "TMEditor")) TekstEdytora(Txt, static_cast<TMEditor*>(Sender), true);
}

void TFmHLVDBBase::PowiazEdytor(TMEditor* Edytor) {
  Edytor->OnAcceptText = [this](TObject* S, int C, int R, const std::string& V, int I) {
    MEditorAcceptText(S, C, R, V, I);
  };
  Edytor->OnGetEditText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetEditText(S, C, R, T); };
  Edytor->OnGetText = [this](TObject* S, int C, int R, std::string& T) { MEditorGetText(S, C, R, T); };
}

bool TFmHLVDBBase::WczytajUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry) {
  return WczytajUstawieniaOkna(this, Klucz, Parametry);
}

void TFmHLVDBBase::ZapiszUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry) {
  ZapiszUstawieniaOkna(this, Klucz, Parametry);
}

void TFmHLVDBBase::ActiveChanged() {
  TForm::ActiveChanged();
  OdswiezStan();
}

bool KlawiszDialogowy(TWinControl* Okno, TWinControl* Aktywna, TMessage& Message) {
  // With Alt held every key takes the normal path, leaving menu accelerators alone.
  if (GetKeyState(VK_MENU) < 0) return false;
  const bool Menu = Aktywna && IsNameOfObjectParentClass(Aktywna, "THLVMenu", true);
  switch (Message.WParam) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0) {
        Message.Result = 1;
        return true;
      }
      if (!Menu) return false;
      Okno->Broadcast(Message);
      return true;
    case VK_UP:
    case VK_DOWN:
      Okno->Broadcast(Message);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (!Menu) return false;
      Okno->Broadcast(Message);
      return true;
    default:
      // Relies on the virtual-key codes F2 to F10 being consecutive.
      if (Message.WParam >= VK_F2 && Message.WParam <= VK_F10) {
        Okno->Broadcast(Message);
        Message.Result = 1;
        return true;
      }
      return false;
  }
}

void TFmHLVDBBase::CMDialogKey(TMessage& Message) {
  // Uses the top window's focused control, so a nested form routes keys the same way as its outer
  // window.
  if (!KlawiszDialogowy(this, AktywnaKontrolka(), Message)) TForm::CMDialogKey(Message);
}
