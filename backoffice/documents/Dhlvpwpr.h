#pragma once
// Products of a promotion being saved that also stand on other active
// promotions of the same side in an overlapping period: the search, its
// records and what the dialog listing them counts.
#include <string>
#include <vector>

#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVHarmWpis;
class THLVKolejnoscTowarow;

// One product of the edited promotion found on one other entry. Prices
// below -0.9 mean none.
struct THLVPromocjaTowaru {
  bool Zaznaczony = false;
  int Lp = -1;
  int TowId = -1;
  std::string Kod;
  std::string Towar;
  long double Cena = -1, CenaDod = -1, CenaNoc = -1, CenaHurt = -1;
  int HarmId = -1;
  TDateTime WaznyOd = 0, WaznyDo = 0;
  std::string HarmNazwa;
  long double InnaCena = -1, InnaCenaDod = -1, InnaCenaNoc = -1, InnaCenaHurt = -1;
};
using THLVPromocjeTowarow = std::vector<THLVPromocjaTowaru>;

// What the search looks at: the pair's entries, the sides to search and
// whether the sale side takes the purchase period.
struct THLVSzukaniePromocji {
  TDmHLVHarmWpis* Zakupu = nullptr;
  TDmHLVHarmWpis* Sprzedazy = nullptr;
  bool WZakupie = false;
  bool WSprzedazy = false;
  bool TakiSamOkresSp = false;
  THLVKolejnoscTowarow* Kolejnosc = nullptr;
};

std::string ZapytaniePowtorzonychPromocji(const THLVSzukaniePromocji& s);
// Fills the lists of the searched sides, each sorted by row and then by the
// other entry's start; a database error goes to the caller.
void SzukajPowtorzonychPromocji(const THLVSzukaniePromocji& s, THLVPromocjeTowarow* zakupu,
                                THLVPromocjeTowarow* sprzedazy);

// Distinct marked products over both lists (either may be absent).
int LiczbaZaznaczonychTowarow(const THLVPromocjeTowarow* zakupu, const THLVPromocjeTowarow* sprzedazy);
// Marks every record of the product the same way.
void ZaznaczTowar(THLVPromocjeTowarow& lista, int towId, bool zaznaczony);
void SpiszZaznaczone(const THLVPromocjeTowarow* lista, TQelSetOfIntegers& towary);
// True when a record starts its product's group: only there the product's
// name, code and mark are shown.
bool PierwszyWierszGrupy(const THLVPromocjeTowarow& lista, int wiersz);
// Whether the other entry plans a price that differs by a cent or more.
bool RoznaCenaPromocji(const THLVPromocjaTowaru& p, bool sprzedaz);
