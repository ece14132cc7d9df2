#pragma once
// The group changes of products and their windows, for tests that cannot
// include window headers beside the ODBC ones.
#include <atomic>
#include <string>
#include <vector>

class TDmHLVListaTowarow;
class TDmHLVWDWykazy;
class TQelSetOfIntegers;

namespace hlvtest {

class RekaKarty;

bool ZmianaDrukarkiKuchennej(TDmHLVWDWykazy* Wykazy, TQelSetOfIntegers* Zaznaczone, int Biezacy);
bool ZmianaProfiluPrtMag(TDmHLVWDWykazy* Wykazy, TQelSetOfIntegers* Zaznaczone, int Biezacy);
// True when the call ended by the silent abort.
bool CichoPrzerwana(bool (*Operacja)(TDmHLVWDWykazy*, TQelSetOfIntegers*, int), TDmHLVWDWykazy* Wykazy,
                    TQelSetOfIntegers* Zaznaczone, int Biezacy);
std::string TytulKomunikatu();  // the caption of the last message box
// The next progress window: brought out by moving the clock, its abort
// pressed, Przerwane set; then it runs until it closes.
void PrzerwijPostep(std::atomic<bool>* Przerwane);

bool ZmianaRabatowNaKasach(TDmHLVWDWykazy* Wykazy, TQelSetOfIntegers* Zaznaczone);
// Errors the progress window shows are collected instead of shown.
void ZbierajBledy(std::vector<std::string>* Bledy);
bool KlonowanieTowarow(int& Strata, int IleTowarow);

std::string OpisTypow(TDmHLVListaTowarow* Lista, bool& Aktywny);
// The type filter's drop-down at 100, 200, 180 wide, its anchor the
// rectangle 300,180-320,200.
bool WybierzTypy(TDmHLVListaTowarow* Lista, bool& Zwiniete, int& Gorny, int& Wybrany);
// The open drop-down's rows as "text [state]" joined by "|": state x
// ticked, - not, ~ partly, with "!" after it when disabled.
std::string WierszeTypow(RekaKarty& K);
void KliknijTyp(RekaKarty& K, int Wiersz, bool Stan);  // the row's tick box clicked to the state
void RozwinTypy(RekaKarty& K, bool Rozwin);            // the goods node, the current row following
int WybranyTyp(RekaKarty& K);
void UstawWybranyTyp(RekaKarty& K, int Wiersz);
// Left button pressed and released at the screen point.
void MyszTypow(RekaKarty& K, int XDol, int YDol, int XGora, int YGora);

}  // namespace hlvtest
