#pragma once
// A contractor's registration numbers: a sorted list without duplicates,
// where numbers differing only in blanks or letter case are one number,
// packed into texts of at most 255 characters joined by ";".
#include <memory>
#include <string>
#include <vector>

class THLVNrRej {
 public:
  explicit THLVNrRej(const std::string& numer);
  std::string Numer;
};

using THLVListaNrRej = std::vector<std::unique_ptr<THLVNrRej>>;

int PorownajNrRej(const std::string& a, const std::string& b);
bool SzukajNrRej(const THLVListaNrRej& lista, const std::string& numer, int& pozycja, int gorna, int dolna);
bool DodajNrRej(THLVListaNrRej& lista, const std::string& numer, int& pozycja);
bool UsunNrRej(THLVListaNrRej& lista, int pozycja);
bool PobierzNrRej(const THLVListaNrRej& lista, int pozycja, std::string& tekst);
void WyczyscNrRej(THLVListaNrRej& lista);
void WczytajNrRejZTekstu(THLVListaNrRej& lista, const std::string& tekst);
// Packs the numbers from pozycja on into one text and moves pozycja past
// them; true when the text is not empty.
bool ZapiszNrRejDoTekstu(const THLVListaNrRej& lista, std::string& tekst, int& pozycja);
