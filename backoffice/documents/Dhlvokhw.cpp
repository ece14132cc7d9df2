/*
 * Turns a newly chosen day, a typed hour or minute, or a spin step of a period bound into a new
 * TDateTime that never starts before now. Each function splits v into hour and minute, changes one
 * part and rebuilds the value through Zloz or NastepnaMinuta, both of which check Date() and
 * Now(). WpisyOkresu only decides which of the two entries a change goes to.
 */
#include "backoffice/documents/Dhlvokhw.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

TDateTime Dzien(TDateTime v) { return std::floor(v); }

void GodzinaIMinuta(TDateTime v, int& godz, int& min) {
  uint16_t H, M, S, Ms;
  DecodeTime(v, H, M, S, Ms);
  godz = H;
  min = M;
}

// On today a time before now is moved to now: an hour before the hour of
// now becomes that hour, and then a minute before its minute the next minute.
TDateTime Zloz(TDateTime dzien, int godz, int min) {
  // With now at 14:30, 12:45 becomes 14:45 and 14:10 becomes the next minute, 14:31. A day other
  // than today is rebuilt unchanged.
  if (Dzien(dzien) == Date()) {
    int HT, MT;
    GodzinaIMinuta(Now(), HT, MT);
    if (godz < HT) godz = HT;
    if (godz == HT && min < MT) return NastepnaMinuta();
  }
  return Dzien(dzien) + EncodeTime(godz, min, 0, 0);
}

}  // namespace

void WpisyOkresu(bool zakupu, bool sprzedazy, bool wierszSprzedazy, bool takiSamDlaSp, bool& doZakupu,
                 bool& doSprzedazy) {
  if (zakupu && sprzedazy) {
    doZakupu = !wierszSprzedazy;
    doSprzedazy = wierszSprzedazy || takiSamDlaSp;
  } else {
    doZakupu = doSprzedazy = true;
  }
}

TDateTime NastepnaMinuta() {
  int H, M;
  TDateTime T = Now();
  GodzinaIMinuta(T, H, M);
  // Minute 60 is no time of day: step over the hour, or into the next day.
  if (M < 59) return Dzien(T) + EncodeTime(H, M + 1, 0, 0);
  if (H < 23) return Dzien(T) + EncodeTime(H + 1, 0, 0, 0);
  return Dzien(T) + 1;
}

TDateTime DzienOkresu(TDateTime v, TDateTime dzien, bool poczatek, bool& wPrzeszlosci) {
  wPrzeszlosci = false;
  // Choosing the bound's own day keeps v whole, time included.
  if (Dzien(dzien) == Dzien(v)) return v;
  int H, M;
  GodzinaIMinuta(v, H, M);
  TDateTime Dzis = Date();
  // An end always lands at 23:59, and a past day is replaced by today.
  if (!poczatek) return std::max(Dzien(dzien), Dzis) + EncodeTime(23, 59, 0, 0);
  if (Dzien(dzien) < Dzis) {
    wPrzeszlosci = true;
    dzien = Dzis;
  }
  // A future start begins at midnight. A start today keeps v's hour and minute unless they have
  // passed, in which case it takes the next minute.
  if (Dzien(dzien) > Dzis) return Dzien(dzien);
  TDateTime Teraz = Now();
  if (EncodeTime(H, M, 0, 0) < Teraz - Dzien(Teraz)) return NastepnaMinuta();
  return Dzis + EncodeTime(H, M, 0, 0);
}

TDateTime CzasOkresuZTekstu(TDateTime v, const std::string& tekst, bool godziny) {
  int H, M;
  GodzinaIMinuta(v, H, M);
  int Stara = godziny ? H : M;
  int Nowa = std::clamp(StrToIntDef(Trim(tekst), Stara), 0, godziny ? 23 : 59);
  // An unchanged value returns v as it is, so Zloz never gets a chance to move it to now.
  if (Nowa == Stara) return v;
  return godziny ? Zloz(v, Nowa, M) : Zloz(v, H, Nowa);
}

TDateTime PrzestawCzasOkresu(TDateTime v, bool wDol, bool godziny) {
  int H, M;
  GodzinaIMinuta(v, H, M);
  int& X = godziny ? H : M;
  // The value is clamped, not wrapped: hour 23 stepped up stays 23 and minute 0 stepped down stays
  // 0, with no carry into the hour.
  X = std::clamp(X + (wDol ? -1 : 1), 0, godziny ? 23 : 59);
  return Zloz(v, H, M);
}

std::string TekstCzasuOkresu(TDateTime v, bool godziny, bool doWyswietlenia) {
  int H, M;
  GodzinaIMinuta(v, H, M);
  int X = godziny ? H : M;
  std::string T = IntToStr(X);
  return doWyswietlenia && X < 10 ? "0" + T : T;
}
