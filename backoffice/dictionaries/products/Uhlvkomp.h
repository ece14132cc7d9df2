#pragma once
// Product sets: named hint texts for the salesperson, stored as resource rows
// and linked to products by name through the description column that the
// "Komplety" parameter chooses.
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TMField;
class TQelSetOfIntegers;

class THLVKomplet {
 public:
  explicit THLVKomplet(TDmHLVWDWykazy* wykazy);
  virtual ~THLVKomplet();
  THLVKomplet(const THLVKomplet&) = delete;
  THLVKomplet& operator=(const THLVKomplet&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  // Blank for a new set and for a copy of a stored one.
  std::string NazwaWBazie;
  std::string Nazwa;
  TStringList Tekst;

  void Wyczysc();
  void SetNazwa(const std::string& nazwa);
  bool CzyNowy() const;
  bool CzyInnaNazwa(const std::string& nazwa) const;
  bool CzyZmienionaNazwa() const;
  // Raises EHLVWDError 2001 for a missing set unless cicho.
  bool Wczytaj(const std::string& nazwa, bool cicho);
  // With ileTowarow, a renamed set takes its products along and their number
  // comes back there. Raises 2915 for a blank name, 2916 for a taken one.
  void Zapisz(int* ileTowarow);
};

// The stored sets for the list window, one row each.
class THLVKomplety {
 public:
  explicit THLVKomplety(TDmHLVWDWykazy* wykazy);
  virtual ~THLVKomplety();
  THLVKomplety(const THLVKomplety&) = delete;
  THLVKomplety& operator=(const THLVKomplety&) = delete;

  TDmHLVWDWykazy* Wykazy;  // not owned
  std::unique_ptr<TKMQuery> Query;
  TMField* Nazwa = nullptr;
  TMField* Poczatek = nullptr;

  void Odswiez();
  int GetIndeks();
  std::string GetNazwa();
  void PoczatekGetText(TMField* pole, std::string& tekst);
};

std::string NormalizujNazweKompletu(TDmHLVWDWykazy* wykazy, const std::string& nazwa);
bool CzyKompletIstnieje(TDmHLVWDWykazy* wykazy, const std::string& nazwa);
void SprawdzNazweKompletu(TDmHLVWDWykazy* wykazy, const std::string& nazwa);
void UsunKomplet(TDmHLVWDWykazy* wykazy, const std::string& nazwa, int* ileTowarow);
int ZnajdzTowaryKompletu(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary, const std::string& nazwa);
void PrzypiszKompletTowarom(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary, const std::string& nazwa);
bool CzyMoznaZmieniacKomplety(TDmHLVWDWykazy* wykazy);
// In the set's form and the set list window.
bool EdytujKomplet(TDmHLVWDWykazy* wykazy, bool jakoNowy, const std::string& nazwa);
bool WybierzKomplet(TDmHLVWDWykazy* wykazy, std::string& nazwa);
