#pragma once
// Short names of products and of their additional codes: the settings of
// configuration group "NazwaSkrocona", the form check, the checks against
// the product's other codes and against other products, generation from a
// product name and normalisation of a typed short name.
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVTowar;
class TDmHLVWDWykazy;
class TKMQuery;
class TStringList;

class TDmHLVNazwySkrocone : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVNazwySkrocone, TDmHLVWDBase)
  // Starts with the defaults; WczytajUstawienia reads the configuration.
  TDmHLVNazwySkrocone(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVNazwySkrocone() override;

  TKMQuery* QSzukaj;  // owned, forward-only
  TDmHLVWDWykazy* Wykazy;

  unsigned char JakTworzycSkrot = 0;  // 0 abbreviates the words, 1 cuts the end
  bool CzyPolskieZnaki = true;
  bool CzyMaleLitery = true;
  std::string ZnakiSpecjalne;
  char SpacjeZamienicNaZnak = ' ';  // 0 runs the words together
  std::string InneSeparatory;
  int MinDlugosc = 1;
  int MaxDlugosc = 12;

  void WczytajUstawienia();
  void UstawDomyslne();
  void SetZnakiSpecjalne(const std::string& znaki);
  void SetSpacjeZamienicNaZnak(char znak);
  void SetInneSeparatory(const std::string& znaki);
  void SetMinDlugosc(int n);
  void SetMaxDlugosc(int n);

  // Each sets komunikat whatever the result.
  bool SprawdzFormat(const std::string& skrot, std::string& komunikat, bool dodatkowy);
  // pozycja: the additional code's index, -1 for the main short name.
  bool SprawdzKodyTowaru(const std::string& skrot, TDmHLVTowar* towar, int pozycja, std::string& komunikat);
  // The other product using the short name, or -1.
  int ZnajdzTowarZeSkrotem(const std::string& skrot, std::string& komunikat, bool dodatkowy, int pominTowId);
  // Blank when the text holds nothing usable.
  std::string GenerujSkrot(const std::string& nazwa, TDmHLVTowar* towar, int pozycja, bool szukacWBazie,
                           int pominTowId, TStringList* unikac);
  std::string NormalizujSkrot(const std::string& skrot, TDmHLVTowar* towar, int pozycja, bool szukacWBazie,
                              int pominTowId);

 private:
  std::string Wyczysc(const std::string& tekst) const;
  std::string Polacz(const std::string& wyczyszczony, bool skrocic) const;
  std::string Wykoncz(std::string tekst) const;
  std::string Dopasuj(const std::string& baza, int licznik, std::string* rdzen) const;
  bool Wolny(const std::string& kandydat, TDmHLVTowar* towar, int pozycja, bool szukacWBazie, int pominTowId);
};

// 0 when both texts, trimmed, are equal without regard to letter case.
int PorownajSkroty(const std::string& a, const std::string& b);
