#pragma once
// Small steps shared by the parameter editors of the system-parameter module
// (the Dhlvwdp*.cpp units): the parameter behind an event, integer reading
// and bounds, the normalising round trip, and the editors' message boxes.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "library/data/Qelfield.h"
#include "platform/rtl/DateTime.h"

class TMCfgParam;
class TObject;

namespace hlvedytory {

// The parameter an event came from; anything else is a wiring fault.
TMCfgParam* Parametr(TObject* Sender);
// A decimal integer, or def when the text is none.
int Liczba(const std::string& tekst, int def);
int WZakresie(int v, int od, int doo);
// SetAsInteger with GetAsInteger: the value once through the decoder and
// back through the encoder.
void Normalizuj(TMCfgParam* P);
// Fills every output of a decoder from one integer.
void WszystkieTypy(int v, std::string& AString, int32_t& AInteger, double& AFloat, long double& AExtended,
                   TDateTime& ADateTime);
std::string Polacz(std::initializer_list<const char*> czesci);
// A Yes/No question with No preselected; true on Yes.
bool Pytanie(const std::string& tekst, const std::string& tytul, bool ikonaOstrzezenia = false);
// A warning with only an OK button.
void Ostrzezenie(const std::string& tekst, const std::string& tytul);

}  // namespace hlvedytory
