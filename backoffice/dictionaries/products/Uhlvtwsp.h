#pragma once
// Sets of products for the product windows: all of them, those the head
// office does not lock, and the warehouses summed into the quantity column.
#include <functional>
#include <string>

class TDmHLVListaTowarow;
class TDmHLVWDWykazy;
class TQelSetOfIntegers;

// Each clears the set first and returns its count.
int SpiszWszystkieTowary(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior);
// In a shop of a network the products without a head-office lock on
// suppliers (changes): no central code or no lock; elsewhere all products.
int SpiszTowaryBezBlokadyDostawcow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior);
int SpiszTowaryBezBlokadyZmian(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior);

// The product buffer's loading reporter for a progress window given as the
// context: the text on line 2, the percentage on the bar, the silent abort
// when the user asked to abort; without a window nothing.
void OdswiezBuforTowarowPostep(void* postep, int procent, const std::string& tekst);

// The warehouse choice of the product windows installs itself here: true
// when the user confirmed new warehouses for the quantity column. Without it
// the choice ends in the silent abort.
extern std::function<bool(TDmHLVListaTowarow*)> HLVZmienMagazynyDoSumowaniaStanow;
bool ZmienMagazynyDoSumowaniaStanow(TDmHLVListaTowarow* lista);
