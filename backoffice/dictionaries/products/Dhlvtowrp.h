#pragma once
// Which product fields a shop may change (the replicated fields, ruled by
// the head office) and which fields all sizes of one article share.
#include <bitset>
#include <string>

class TDmHLVWDWykazy;

// Indexes 0..22 of the replicated fields, 0..29 of the article's fields.
using THLVPolaTowaru = std::bitset<32>;
constexpr int IlePolReplikacjiTowaru = 23;
constexpr int IlePolWspolnychArtykulu = 30;

// The logistics data's storage kinds: "palety", "mix", "warstwy".
std::string NazwaSkladowania(int rodzaj);

std::string OpisPolaReplikacjiTowaru(int indeks, bool klucz);
// 0 the shop may change it, 1 the head office fixes it for products with
// its change block, 2 for all its products.
int TrybPolaReplikacjiTowaru(int indeks, TDmHLVWDWykazy* wykazy, bool domyslny);
void WczytajPolaReplikacjiTowaru(TDmHLVWDWykazy* wykazy, THLVPolaTowaru& blokowaneZmiana,
                                 THLVPolaTowaru& blokowaneCentralne);

std::string OpisPolaWspolnegoArtykulu(int indeks, bool klucz);
bool CzyPoleWspolneArtykulu(int indeks, TDmHLVWDWykazy* wykazy, bool domyslny);
THLVPolaTowaru WczytajPolaWspolneArtykulu(TDmHLVWDWykazy* wykazy);

// blokady: the head office's special blocks of this shop.
bool CzyMoznaZakladacKartotekiTowarow(TDmHLVWDWykazy* wykazy, const std::string& blokady);
bool CzyMoznaZakladacKartotekiPrasy(TDmHLVWDWykazy* wykazy, const std::string& blokady);
