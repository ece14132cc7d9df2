#pragma once
// Product id sets that other windows ask of the product table (most of them
// bound by the head-office locks of a network shop), the switch that sends
// products to devices or stops sending them, and the choice of the
// warehouses whose stock the product lists sum.
#include <string>

class TDmHLVListaTowarow;
class TDmHLVWDWykazy;
class TQelSetOfIntegers;

// Each fills the set (cleared first) and returns its count.
int SpiszWszystkieTowary(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary);
int SpiszTowaryZCKU(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary);
int SpiszTowaryZDozwolonaZmianaDostawcow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary);
int SpiszTowaryZDozwolonaZmiana(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary);
// Only candidates count (every product when kandydaci is null); an empty
// candidate set reads nothing.
int SpiszTowaryZBlokadaCenSp(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary, TQelSetOfIntegers* kandydaci);

// The statement of one batch of at most 255 ids, 16 ids to a line.
std::string SqlWysylaniaNaKasy(bool wysylac, TQelSetOfIntegers* towary, int od, int ile);
// PoziomCen 0 (sent) or 1 (not sent), with change-log entries 218/219. Each
// batch commits on its own unless the caller's transaction is open, which
// then takes every batch.
void UstawWysylanieNaKasy(TDmHLVWDWykazy* wykazy, bool wysylac, TQelSetOfIntegers* towary);

// The message of the warehouse choice for the ids chosen now.
std::string TekstWyboruMagazynowStanow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* wybrane);
// True when the user changed the choice (the buffer then reloads fully).
bool WybierzMagazynyStanow(TDmHLVListaTowarow* lista);
