#pragma once
// The price grid of a schedule entry form: what each column kind shows for a
// product, the prices typed into it, and sorting by a column.
#include <string>

#include "backoffice/documents/Dhlvpahw.h"

// Column kinds: 0 name, 1 code, 2 head-office code, 3 current purchase,
// 4 current retail, 5 new purchase, 6 retail margin, 7 wholesale rebate or
// margin, 8 night markup or margin, 9-12 new retail, wholesale, additional
// and night price, 13 row number. -1 for a section of another name.
int RodzajSekcjiCen(const std::string& sekcja);

class THLVSiatkaCenHarm {
 public:
  explicit THLVSiatkaCenHarm(THLVParaWpisowHarm& para);

  std::string TekstKomorki(int rodzaj, int towId, bool doWyswietlenia);
  // Whether a typed text goes anywhere for the kind.
  bool CzyEdytowalny(int rodzaj);
  // A typed price: an empty text takes the product off that entry; a text
  // that is no price raises the price error and changes nothing.
  void PrzyjmijTekst(int rodzaj, int towId, const std::string& tekst);
  // Sorts the product order by a column; false when the column does not sort.
  bool Sortuj(int rodzaj);

  THLVParaWpisowHarm& Para;
  bool WgladWZakupy;  // right 13
  bool CenyBrutto, MarzaOd100, RabatOd100, NarzutOd100, WszystkieOdZakupu;
};
