#pragma once
// Saving a product filter under a name and finding a saved one: what the
// save-filter dialog does with the database. The filters are product
// groups; a name matches another trimmed and without regard to case,
// Polish letters included.
#include <string>

class TDmHLVGrupa;
class TDmHLVWDWykazy;

// The id of the first saved filter, in the group list's order, whose name
// matches; -1 when none does.
int ZnajdzFiltrONazwie(TDmHLVWDWykazy* wykazy, const std::string& nazwa);
// Stores a copy of the filter under the trimmed name, as a new group
// (grId < 0) or over the group grId, and reloads the filter from it; the id.
// A failure leaves the filter as it was.
int ZapiszKopieFiltra(TDmHLVGrupa* filtr, const std::string& nazwa, int grId);
