#pragma once
// The column layout of a list kept in the registry: each column's position,
// size and shown state under the window's settings key, the list's sort
// field and order beside them, and the search-clearing time shared by every
// list.
#include <string>

class TMHeader;
class TQelSetOfIntegers;

// Seconds after which a list's search line clears; 1..59 once read.
extern int CzasKasowaniaPrzeszukiwarki;

// Columns the registry does not know keep their relative order after the
// stored ones; values of another type are skipped. With wymusAktywna a
// header left with no shown column shows its first.
void WczytajUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, std::string& poleSortowania,
                               bool& rosnaco, bool wymusAktywna);
// bezStanu: section indices whose shown state is not written (null: none).
void ZapiszUstawieniaNaglowka(TMHeader* naglowek, const std::string& klucz, const std::string& poleSortowania,
                              bool rosnaco, TQelSetOfIntegers* bezStanu);
