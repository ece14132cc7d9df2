#pragma once
// The template of a gastronomy set: its ordered components, each offering
// products to choose from. Read in two queries and written in one
// transaction; removed components stay stored as inactive rows.
#include <memory>
#include <string>
#include <vector>

#include "library/core/Qellist.h"

class TDmHLVWDWykazy;

class TTowarNazwa {
 public:
  TTowarNazwa() = default;
  int TowId = -1;
  std::string Nazwa;
  bool Domyslny = false;
  long double Cena = 0;
  long double Ilosc = 0;
};

class THLVSkladnik {
 public:
  THLVSkladnik() { Wyczysc(); }
  THLVSkladnik(const THLVSkladnik&) = delete;
  THLVSkladnik& operator=(const THLVSkladnik&) = delete;

  void Wyczysc();

  int GetLiczbaTowarow() const { return static_cast<int>(Towary.size()); }
  int GetTowId(int i) const;
  std::string GetNazwaTowaru(int i) const;
  bool GetDomyslny(int i) const;
  long double GetCenaTowaru(int i) const;
  long double GetIloscTowaru(int i) const;
  void DodajTowar(int towId, const std::string& nazwa, long double cena, long double ilosc, bool domyslny);
  bool UsunTowar(int i);
  void ZamienTowary(int a, int b);
  // True when setting the default cleared it on another entry.
  bool SetDomyslny(int i, bool wartosc);
  void SetCenaTowaru(int i, long double wartosc);
  void SetIloscTowaru(int i, long double wartosc);

  int GetSkWzId() const { return SkWzId; }
  int GetTowIdWzorca() const { return TowIdWzorca; }
  const std::string& GetNazwa() const { return Nazwa; }
  double GetCena() const { return Cena; }
  double GetIlosc() const { return Ilosc; }
  bool GetObowiazkowy() const { return Obowiazkowy; }
  bool GetWyborWielu() const { return WyborWielu; }
  bool GetCzyDodatek() const { return CzyDodatek; }
  bool GetRozneCeny() const { return RozneCeny; }
  bool GetZmieniony() const { return Zmieniony; }
  void SetSkWzId(int v);
  void SetTowIdWzorca(int v);
  void SetNazwa(const std::string& v);
  void SetObowiazkowy(bool v);
  void SetCzyDodatek(bool v);
  void SetRozneCeny(bool v);
  void SetCena(double v);
  void SetIlosc(double v);
  void SetWyborWielu(bool v);
  // Marks the component as (not) needing a write.
  void SetZmieniony(bool v) { Zmieniony = v; }
  // With RozneCeny the highest entry price (never below 0), else Cena.
  long double PobierzCeneSkladnika() const;

 private:
  bool Indeks(int i) const { return i >= 0 && i < GetLiczbaTowarow(); }
  std::vector<std::unique_ptr<TTowarNazwa>> Towary;
  int SkWzId = -1;
  std::string Nazwa;
  int TowIdWzorca = -1;
  double Cena = 0;
  double Ilosc = 1;
  bool Obowiazkowy = true;
  bool WyborWielu = false;
  bool CzyDodatek = false;
  bool RozneCeny = false;
  bool Zmieniony = true;
};

class THLVListaSkladnikowWzorcaGastro {
 public:
  explicit THLVListaSkladnikowWzorcaGastro(TDmHLVWDWykazy* wykazy) : Wykazy(wykazy) {}
  THLVListaSkladnikowWzorcaGastro(const THLVListaSkladnikowWzorcaGastro&) = delete;
  THLVListaSkladnikowWzorcaGastro& operator=(const THLVListaSkladnikowWzorcaGastro&) = delete;

  TDmHLVWDWykazy* const Wykazy;  // not owned

  int GetLiczbaSkladnikow() const { return static_cast<int>(FSkladniki.size()); }
  int GetTowIdWzorca() const { return TowIdWzorca; }
  TQelSetOfIntegers& GetUsunieteId() { return UsunieteId; }
  // Empties the list and reads the template of the set product (none for
  // an id below 0).
  void Wczytaj(int towIdWzorca);
  THLVSkladnik* DodajSkladnik();
  THLVSkladnik* Skladnik(int i) const;
  void ZamienSkladniki(int a, int b);
  bool UsunSkladnik(int i);
  bool CzyZmieniony() const;
  // The set product's name from the product buffer; empty without one.
  std::string NazwaWzorca();
  // Writes the changed components and the removals in one transaction of
  // its own; on failure the list stays as it was.
  void Zapisz();

 private:
  void WczytajZBazy();
  std::vector<std::unique_ptr<THLVSkladnik>> FSkladniki;
  TQelSetOfIntegers UsunieteId{100};
  int TowIdWzorca = -1;
};

// A product's gross retail price as a component entry takes it: at the four
// decimals its column holds.
long double CenaBruttoSkladnika(short stawka, long double netto);
