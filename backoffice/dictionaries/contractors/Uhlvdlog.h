#pragma once
// The shipping kinds and couriers a contractor can be given (its
// descriptions 63 and 64 hold the chosen texts). Each list is kept in one
// configuration group as its entries joined by ";", cut into numbered
// pieces of at most 255 characters (the last up to 256).
#include <memory>
#include <string>
#include <vector>

class TDmHLVWDWykazy;
class TStringList;

class THLVDaneLogistyczne {
 public:
  explicit THLVDaneLogistyczne(TDmHLVWDWykazy* wykazy);
  ~THLVDaneLogistyczne();
  THLVDaneLogistyczne(const THLVDaneLogistyczne&) = delete;
  THLVDaneLogistyczne& operator=(const THLVDaneLogistyczne&) = delete;

  void Wczytaj();
  void Zapisz();
  // The list editor on the stored lists; both are written when the user
  // confirmed a change.
  bool Konfiguruj(bool rodzajeWysylki, bool edycja);
  int GetLiczbaRodzajowWysylki() const;
  int GetLiczbaKurierow() const;
  // "" outside the list.
  std::string GetRodzajWysylki(int indeks) const;
  std::string GetKurier(int indeks) const;
  // True when a contractor has the entry; komunikat then names up to 11 of
  // them.
  bool CzyRodzajWysylkiUzywany(const std::string& tekst, std::string& komunikat);
  bool CzyKurierUzywany(const std::string& tekst, std::string& komunikat);
  // Adds the text, trimmed and without ";", to the stored list unless it is
  // empty or there already (letter case counts); true when added.
  bool DodajRodzajWysylki(const std::string& tekst);
  bool DodajKuriera(const std::string& tekst);

  TDmHLVWDWykazy* Wykazy;  // not owned

 private:
  std::unique_ptr<TStringList> FRodzajeWysylki;
  std::unique_ptr<TStringList> FKurierzy;
  bool Dodaj(TStringList* lista, const std::string& tekst);
};

// The pieces a list's joined text is stored in: 255 characters while more
// than 256 remain, then the rest; a cut never leaves a blank at the edge of
// a piece (the store trims values), so such a piece is one shorter.
std::vector<std::string> CzesciTekstuKonfiguracji(const std::string& tekst);
