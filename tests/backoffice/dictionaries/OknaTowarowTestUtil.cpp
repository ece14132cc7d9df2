#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.h"

#include <stdexcept>

#include "backoffice/dictionaries/products/Fhlvzmkd.h"
#include "backoffice/framework/Fhlvwddg.h"
#include "library/controls/Hlvcbox.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TrackBar.h"

namespace hlvtest {

namespace {

template <class T>
T* Kontrolka(RekaKarty& K, const char* N) {
  auto* C = dynamic_cast<T*>(K.Okno()->FindComponent(N));
  if (!C) throw std::logic_error(std::string("no such control ") + N);
  return C;
}

}  // namespace

bool ZmienKod(TDmHLVWDWykazy* Wykazy, int TowId, const std::string& Kod, long double IleWKodzie) {
  return ZmienKodTowaru(Wykazy, TowId, Kod, IleWKodzie);
}

std::string SzarePozycje(RekaKarty& K, const char* Lista) {
  auto* C = Kontrolka<THLVComboBox>(K, Lista);
  std::string S;
  for (int I = 0; I < C->Items()->Count(); ++I) {
    bool G = false;
    if (C->OnIsItemGrayed) C->OnIsItemGrayed(C, I, G);
    S += G ? '1' : '0';
  }
  return S;
}

void PrzesunSuwak(RekaKarty& K, const char* Suwak, int Pozycja) {
  auto* T = Kontrolka<TTrackBar>(K, Suwak);
  K.Okno()->SetActiveControl(T);
  T->SetPosition(Pozycja);
}

unsigned short KlawiszKontrolki(RekaKarty& K, const char* N, unsigned short Kod) {
  auto* C = Kontrolka<TWinControl>(K, N);
  WORD Klawisz = Kod;
  if (C->OnKeyDown) C->OnKeyDown(C, Klawisz, TShiftState());
  return Klawisz;
}

bool OpcjaWybrana(RekaKarty& K, const char* Opcja) { return Kontrolka<TRadioButton>(K, Opcja)->Checked(); }

unsigned KolorTla(RekaKarty& K, const char* N) { return unsigned(Kontrolka<TControl>(K, N)->Color()); }

}  // namespace hlvtest
