#pragma once
// The validity period of a schedule entry as its form edits it: the rules a
// newly chosen day, hour or minute of a bound goes through, and which entries
// of the pair a row of period controls writes. Today and now come from Now().
#include <string>

#include "platform/rtl/DateTime.h"

// The entries a change of a period row writes: with both sides ticked the
// first row writes the purchase entry (and the sale entry when the sale side
// takes the same period) and the sale row the sale entry; with one side
// ticked the first row writes both.
void WpisyOkresu(bool zakupu, bool sprzedazy, bool wierszSprzedazy, bool takiSamDlaSp, bool& doZakupu,
                 bool& doSprzedazy);

// A new day for a bound whose current value is v. wPrzeszlosci is set when a
// start was moved from a past day to today, which the user is told about.
TDateTime DzienOkresu(TDateTime v, TDateTime dzien, bool poczatek, bool& wPrzeszlosci);
// A typed hour (godziny) or minute: bad text keeps the bound's own value.
TDateTime CzasOkresuZTekstu(TDateTime v, const std::string& tekst, bool godziny);
// One spin step of the hour (godziny) or the minute, kept within the day.
TDateTime PrzestawCzasOkresu(TDateTime v, bool wDol, bool godziny);
// The hour or minute of v: "07" to show, "7" to edit.
std::string TekstCzasuOkresu(TDateTime v, bool godziny, bool doWyswietlenia);
// The next whole minute after now, carried into the next hour or day.
TDateTime NastepnaMinuta();
