#pragma once
// A contractor's individual prices while it is edited: rebates on every
// product of chosen producers (as a customer, kind 0, or as a supplier,
// kind 1) and a rebate or a fixed price on chosen products. The lists are
// kept sorted by id and written back when the contractor is saved.
#include <functional>
#include <map>
#include <optional>
#include <string>

class TDmHLVWDWykazy;
class TQelSetOfIntegers;

class THLVRabatyNaTowaryProducenta {
 public:
  THLVRabatyNaTowaryProducenta(TDmHLVWDWykazy* wykazy, int rodzaj, int kontrId);
  THLVRabatyNaTowaryProducenta(const THLVRabatyNaTowaryProducenta&) = delete;
  THLVRabatyNaTowaryProducenta& operator=(const THLVRabatyNaTowaryProducenta&) = delete;

  bool PobierzRabat(int prodId, long double& rabat) const;
  void PobierzProducentow(TQelSetOfIntegers* zbior) const;
  void Wyczysc();
  void UstawRabat(int prodId, long double rabat);
  void UsunRabat(int prodId);
  void KopiujZ(const THLVRabatyNaTowaryProducenta& inna);
  void Wczytaj();
  bool CzyZmieniony() const { return Wlaczone && FZmieniony; }
  // In the caller's transaction, or in one of its own.
  void Zapisz();

  TDmHLVWDWykazy* Wykazy;
  const int Rodzaj;
  int KontrId;
  const bool Wlaczone;

 private:
  std::map<int, long double> FRabaty;
  bool FZmieniony = false;
};

class THLVRabatyNaWybraneTowary {
 public:
  THLVRabatyNaWybraneTowary(TDmHLVWDWykazy* wykazy, int kontrId);
  THLVRabatyNaWybraneTowary(const THLVRabatyNaWybraneTowary&) = delete;
  THLVRabatyNaWybraneTowary& operator=(const THLVRabatyNaWybraneTowary&) = delete;

  bool PobierzRabat(int towId, long double& rabat) const;
  bool PobierzStalaCene(int towId, long double& cena) const;
  void PobierzTowary(TQelSetOfIntegers* zbior) const;
  void Wyczysc();
  // A row holds a rebate or a fixed price, never both.
  void UstawRabat(int towId, long double rabat);
  void UstawStalaCene(int towId, long double cena);
  void Usun(int towId);
  void KopiujZ(const THLVRabatyNaWybraneTowary& inna);
  void Wczytaj();
  bool CzyZmieniony() const { return (RabatyWlaczone || CenyWlaczone) && FZmieniony; }
  // Writes only the kinds that are switched on: a kind switched off keeps
  // its stored values.
  void Zapisz();

  TDmHLVWDWykazy* Wykazy;
  int KontrId;
  const bool RabatyWlaczone;
  const bool CenyWlaczone;

 private:
  struct TWiersz {
    std::optional<long double> Rabat;
    std::optional<long double> Cena;
  };
  std::map<int, TWiersz> FTowary;
  bool FZmieniony = false;
};

// The add-products dialog: kind 5 with the rebate, or the price level 1..4;
// true on OK.
bool WybierzRabatLubCene(int& rodzaj, long double& rabat, int ile, bool cenaDozwolona, bool rabatDozwolony);
