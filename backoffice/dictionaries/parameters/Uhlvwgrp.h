#pragma once
// What the group form and its filter value dialog compute of a group,
// apart from their windows: the parameters the form offers, the texts of
// the category choice and of a condition, and the bounds a range condition
// takes from a typed number.
#include <string>

class TDmHLVGrupa;
class TDmHLVListaKategorii;
class TDmHLVListaParametrow;
class TDmHLVParametr;
class TQelSetOfIntegers;

// Refreshes the list and deletes from it (in memory) every parameter that
// not all of the group's categories have; with no categories all stay, in
// filter mode with the products-without-category flag none. pokazane gets
// the ids left.
void OgraniczParametryDoGrupy(TDmHLVListaParametrow* lista, TDmHLVGrupa* grupa, bool trybFiltru,
                              TQelSetOfIntegers* pokazane);
// "<bez filtrowania>", the one category's name, or "n z m: " and the names,
// cut with "..." once longer than 50 characters. Refreshes the list.
std::string TekstKategoriiGrupy(TDmHLVGrupa* grupa, TDmHLVListaKategorii* kategorie);
// The condition on a parameter as its filter editor shows it; the list is
// the form's list of parameters.
std::string TekstWarunkuGrupy(TDmHLVGrupa* grupa, TDmHLVListaParametrow* parametry, int parId);
// A typed lower (dolna) or upper bound of a range condition: a text that is
// not a number keeps the bound, a number is clamped to the parameter, and
// the other bound follows when they cross. wartosci becomes the two bounds.
void UstawGraniceFiltru(TQelSetOfIntegers* wartosci, TDmHLVParametr* parametr, const std::string& tekst, bool dolna);
