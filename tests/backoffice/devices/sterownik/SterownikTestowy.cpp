// A till driver as a separate shared library: it declares two parameters of
// set 101 and answers only the interface version it was built for.
#include <cstring>

#include "backoffice/devices/Uhlvdlla.h"

namespace {

int32_t Parametr(int32_t zestaw, int32_t indeks, char* nazwa, char* tytul, char* domyslna, char* minimum,
                 char* maksimum, int32_t* znacznik) {
  if (zestaw != 101) return 0;
  *znacznik = 0;
  switch (indeks) {
    case 0:
      std::strcpy(nazwa, "Port");
      std::strcpy(tytul, "Port szeregowy");
      std::strcpy(domyslna, "COM1");
      return 1;
    case 1:
      std::strcpy(nazwa, "Prędkość (bod)");
      std::strcpy(domyslna, "9600");
      std::strcpy(minimum, "1200");
      std::strcpy(maksimum, "115200");
      return 4;
    default:
      return 0;
  }
}

int Kontekst;

HLVRekordSterownika Rekord() {
  HLVRekordSterownika R{};
  R.Wersja = WERSJA_STEROWNIKA;
  R.Rodzaj = HLV_STEROWNIK_KASY;
  R.NazwaWyswietlana = "Kasa testowa";
  R.NazwaKodowa = "KS_Test";
  R.Kontekst = &Kontekst;
  R.HLVDLLParametr = Parametr;
  return R;
}

const HLVRekordSterownika Sterownik = Rekord();

}  // namespace

extern "C" __attribute__((visibility("default"))) const HLVRekordSterownika* HLVDLLOtworz(int32_t wersja) {
  return wersja == WERSJA_STEROWNIKA ? &Sterownik : nullptr;
}
