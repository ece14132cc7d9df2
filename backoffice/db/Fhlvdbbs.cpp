#include "backoffice/db/Fhlvdbbs.h"

#include <vector>

#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/registry/Registry.h"

namespace {

const std::string KluczHLVWin = "SOFTWARE\\DRAVIK\\HLVWin";

int WGranicach(int Wartosc, int Gora) {
  if (Wartosc < 0) return 0;
  return Wartosc > Gora ? Gora : Wartosc;
}

bool CzytajLiczbe(TRegistry& R, const std::string& Nazwa, int& Wartosc) {
  return R.ValueExists(Nazwa) && R.GetDataType(Nazwa) == rdInteger && R.TryReadInteger(Nazwa, Wartosc);
}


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
  int L = (Sw - W) / 2, T = (Sh - H) / 2;
  bool Maks = false, Wynik = false;
  const std::string Pelny = KluczHLVWin + "\\" + Klucz;
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (R.OpenKeyReadOnly(Pelny)) {
    if (Parametry) {
      Parametry->Clear();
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
    if (CzytajLiczbe(R, "Left", Lz) && CzytajLiczbe(R, "Top", Tz)) {
      int Wz, Hz;
      if (Rozciagliwe && CzytajLiczbe(R, "Width", Wz) && CzytajLiczbe(R, "Height", Hz)) {
        W = WGranicach(Wz, Sw);
        H = WGranicach(Hz, Sh);
      }
      L = WGranicach(Lz, Sw - W);
      T = WGranicach(Tz, Sh - H);
      Wynik = true;
    }
    R.CloseKey();
    if (Dodatkowe) Dodatkowe(&R, Pelny);
  }
  if (Rozciagliwe) {
    Okno->SetBounds(L, T, W, H);
    Okno->SetWindowState(Maks ? wsMaximized : wsNormal);
  } else {
    Okno->SetBounds(L, T, Okno->Width(), Okno->Height());
  }
  return Wynik;
}

void ZapiszUstawieniaOkna(TCustomForm* Okno, const std::string& Klucz, TQelListOfIntegers* Parametry,
                          const THLVUstawieniaDodatkowe& Dodatkowe) {
  const bool Rozciagliwe = Okno->BorderStyle() == bsSizeable;
  const std::string Pelny = KluczHLVWin + "\\" + Klucz;
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKey(Pelny, true)) throw ERegistryException("Nie można utworzyć klucza " + Pelny);
  auto Usun = [&](const std::string& Nazwa) {
    if (R.ValueExists(Nazwa)) R.DeleteValue(Nazwa);
  };
  if (Parametry) {
    const int N = Parametry->GetCount();
    for (int I = 1; I <= N + 1; ++I) {
      const std::string Nazwa = "Param" + std::to_string(I);
      Usun(Nazwa);
      if (I <= N) R.WriteInteger(Nazwa, Parametry->GetValues(I - 1));
    }
  }
  Usun("Maximized");
  if (Rozciagliwe) R.WriteInteger("Maximized", Okno->WindowState() == wsMaximized ? 1 : 0);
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

TFmHLVDBBase::TFmHLVDBBase(TComponent* AOwner) : TForm(AOwner) {
  Font()->SetName("Arial");
  Font()->SetHeight(-13);
  SetColor(clBtnFace);
}

void TFmHLVDBBase::KontrolkiDoDanych() {
  std::vector<TWinControl*> Lista;
  GetTabOrderList(Lista);
  for (TWinControl* K : Lista) {
    try {
      KontrolkaDoDanych(K);
    } catch (...) {
      if (K->CanFocus()) SetActiveControl(K);
      throw;
    }
  }
}

void TFmHLVDBBase::DaneDoKontrolek() {
  std::vector<TWinControl*> Lista;
  GetTabOrderList(Lista);
  for (TWinControl* K : Lista) DaneDoKontrolki(K);
  OdswiezStan();
}

bool TFmHLVDBBase::WczytajUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry) {
  return WczytajUstawieniaOkna(this, Klucz, Parametry);
}

void TFmHLVDBBase::ZapiszUstawienia(const std::string& Klucz, TQelListOfIntegers* Parametry) {
  ZapiszUstawieniaOkna(this, Klucz, Parametry);
}

bool KlawiszDialogowy(TWinControl* Okno, TWinControl* Aktywna, TMessage& Message) {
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
      if (Message.WParam >= VK_F2 && Message.WParam <= VK_F10) {
        Okno->Broadcast(Message);
        Message.Result = 1;
        return true;
      }
      return false;
  }
}

void TFmHLVDBBase::CMDialogKey(TMessage& Message) {
  if (!KlawiszDialogowy(this, ActiveControl(), Message)) TForm::CMDialogKey(Message);
}
