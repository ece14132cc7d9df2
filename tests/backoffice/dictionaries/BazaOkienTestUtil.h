#pragma once
// The dictionaries' database world for the window tests, whose translation
// units cannot include the database test headers (the window layer's
// handle names clash with the ODBC ones).
#include <memory>
#include <string>

class TDmHLVWDWykazy;

namespace hlvtest {

class BazaDlaOkien {
 public:
  BazaDlaOkien();
  ~BazaDlaOkien();
  BazaDlaOkien(const BazaDlaOkien&) = delete;
  BazaDlaOkien& operator=(const BazaDlaOkien&) = delete;

  TDmHLVWDWykazy* Wykazy() const;
  // Statements behind the module's back, and answers read the same way.
  void Sql(const std::string& Tekst);
  std::string Wartosc(const std::string& Zapytanie);
  int Liczba(const std::string& Zapytanie);
  // A right of the logged-in user (7: configuring assortments and categories).
  void Prawo(int Numer, bool Ma);

 private:
  struct TDane;
  std::unique_ptr<TDane> D;
};

}  // namespace hlvtest
