/*
 * Keeps registration numbers in a vector sorted by a key that drops spaces and tabs and ignores
 * letter case, found and placed by binary search. Stored numbers keep their trimmed original form,
 * so the first spelling added wins. A list is read from a ";"-separated text and written back in
 * chunks of at most 255 characters.
 */
#include "backoffice/dictionaries/contractors/Uhlvnrej.h"

#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

const int DlugoscOpisu = 255;

// "AB 123" and "ab123" give keys that compare equal.
std::string Klucz(const std::string& numer) { return Trim(TxTools(Trim(numer)).DelAnyChar(" \t")); }

}  // namespace

THLVNrRej::THLVNrRej(const std::string& numer) : Numer(Trim(numer)) {}

int PorownajNrRej(const std::string& a, const std::string& b) { return AnsiCompareText(Klucz(a), Klucz(b)); }

bool SzukajNrRej(const THLVListaNrRej& lista, const std::string& numer, int& pozycja, int gorna, int dolna) {
  while (dolna <= gorna) {
    int S = (dolna + gorna) / 2;
    int W = PorownajNrRej(lista[static_cast<size_t>(S)]->Numer, numer);
    if (W == 0) {
      pozycja = S;
      return true;
    }
    if (W < 0)
      dolna = S + 1;
    else
      gorna = S - 1;
  }
  // On a miss, pozycja is where the number belongs; on an empty list that is 0.
  pozycja = dolna;
  return false;
}

bool DodajNrRej(THLVListaNrRej& lista, const std::string& numer, int& pozycja) {
  // On a duplicate, nothing is added and pozycja points at the number already there.
  if (SzukajNrRej(lista, numer, pozycja, static_cast<int>(lista.size()) - 1, 0)) return false;
  lista.insert(lista.begin() + pozycja, std::make_unique<THLVNrRej>(numer));
  return true;
}

bool UsunNrRej(THLVListaNrRej& lista, int pozycja) {
  if (pozycja < 0 || pozycja >= static_cast<int>(lista.size())) return false;
  lista.erase(lista.begin() + pozycja);
  return true;
}

bool PobierzNrRej(const THLVListaNrRej& lista, int pozycja, std::string& tekst) {
  if (pozycja < 0 || pozycja >= static_cast<int>(lista.size())) return false;
  tekst = lista[static_cast<size_t>(pozycja)]->Numer;
  return true;
}

void WyczyscNrRej(THLVListaNrRej& lista) {
  while (!lista.empty()) lista.pop_back();
}

// Adds to what the list holds without clearing it; empty fields and duplicates are skipped.
void WczytajNrRejZTekstu(THLVListaNrRej& lista, const std::string& tekst) {
  TStringList Pola;
  TxTools(tekst).ParseLineFields(&Pola, ';');
  for (int I = 0; I < Pola.Count(); ++I) {
    std::string N = Trim(Pola[I]);
    int P;
    if (!N.empty()) DodajNrRej(lista, N, P);
  }
}

bool ZapiszNrRejDoTekstu(const THLVListaNrRej& lista, std::string& tekst, int& pozycja) {
  tekst.clear();
  std::string N;
  while (PobierzNrRej(lista, pozycja, N)) {
    N = Trim(TxTools(N).DelChars(';'));
    // Only a number that starts a text is cut to 255 characters; later ones that do not fit end
    // the text.
    if (tekst.empty() && N.size() > DlugoscOpisu) N = Trim(N.substr(0, DlugoscOpisu));
    if (!N.empty()) {
      size_t Dlugosc = tekst.size() + N.size() + (tekst.empty() ? 0 : 1);
      // The number that does not fit stays at pozycja for the next call, so calling until false
      // packs the whole list.
      if (Dlugosc > DlugoscOpisu) break;
      if (!tekst.empty()) tekst += ";";
      tekst += N;
    }
    ++pozycja;
  }
  return !tekst.empty();
}
