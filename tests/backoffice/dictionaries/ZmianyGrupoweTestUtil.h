#pragma once
// The group changes of products and their windows, for tests that cannot
// include window headers beside the ODBC ones.
#include <atomic>
#include <string>

class TDmHLVWDWykazy;
class TQelSetOfIntegers;

namespace hlvtest {

bool ZmianaDrukarkiKuchennej(TDmHLVWDWykazy* Wykazy, TQelSetOfIntegers* Zaznaczone, int Biezacy);
bool ZmianaProfiluPrtMag(TDmHLVWDWykazy* Wykazy, TQelSetOfIntegers* Zaznaczone, int Biezacy);
// True when the call ended by the silent abort.
bool CichoPrzerwana(bool (*Operacja)(TDmHLVWDWykazy*, TQelSetOfIntegers*, int), TDmHLVWDWykazy* Wykazy,
                    TQelSetOfIntegers* Zaznaczone, int Biezacy);
std::string TytulKomunikatu();  // the caption of the last message box
// The next progress window: brought out by moving the clock, its abort
// pressed, Przerwane set; then it runs until it closes.
void PrzerwijPostep(std::atomic<bool>* Przerwane);

}  // namespace hlvtest
