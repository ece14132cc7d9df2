#pragma once
// What the group operations on marked products share: the id condition of
// their statements, which only lists ids while the list stays short enough
// for every engine, and reading a whole result before writing begins.
#include <functional>
#include <string>

class TDmHLVWDWykazy;
class TKMQuery;
class TQelSetOfIntegers;
class THLVBazaDanych;
class THLVBuforTowarow;

// Most ids an "in (" list may carry.
constexpr int HLVMaksIdWLiscie = 255;

// The ids in ascending order, separated by ",", each after a blank, the
// 1st, 17th, 33rd... after a line break; empty for more than 255 ids (the
// caller then filters the rows against the set).
std::string ListaIdZapytania(TQelSetOfIntegers* zbior);

// Opens the statement forward-only on the database object's connection and
// hands every row to wiersz, all fetched before the caller writes.
void CzytajWiersze(THLVBazaDanych* baza, const std::string& sql, const std::function<void(TKMQuery*)>& wiersz);

// An integer system parameter is on.
bool ParametrWlaczony(TDmHLVWDWykazy* wykazy, short numer);
bool CzyCentrala(TDmHLVWDWykazy* wykazy);
bool CzySklep(TDmHLVWDWykazy* wykazy);

// The lists hub's product buffer, loaded whole when it never was; with
// zmiany a loaded one takes the changes since its last load.
THLVBuforTowarow* BuforTowarowGrupowy(TDmHLVWDWykazy* wykazy, bool zmiany);

// " towaru" for exactly one, " towarów" otherwise.
std::string TowarowSlownie(int ile);
