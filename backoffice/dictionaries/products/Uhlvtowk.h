#pragma once
// Checks the product card and the product windows make before deleting a
// head-office product and before a shop adds a code of its own.
#include <string>

class TDmHLVWDWykazy;

// Returns when the deletion may go on; otherwise ends with the silent abort
// after the message or question the head office's setting asks for.
void SprawdzStanyWSklepachPrzedUsunieciem(TDmHLVWDWykazy* wykazy, int towId);
// Codes below 7 characters, EAN-8 from "2" or "0" and EAN-13 from "20".
bool CzyDozwolonyKodLokalny(const std::string& kod, bool komunikat);
