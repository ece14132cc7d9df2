#pragma once
// A fresh back-office database with the connection definition "Test", for
// the window tests, whose translation units cannot include the database test
// headers (the window layer's handle names clash with the ODBC ones).
#include <memory>
#include <string>

namespace hlvtest {

class SwiatWymiany {
 public:
  SwiatWymiany();
  ~SwiatWymiany();
  SwiatWymiany(const SwiatWymiany&) = delete;
  SwiatWymiany& operator=(const SwiatWymiany&) = delete;

  void Sql(const std::string& Tekst);
  std::string Wartosc(const std::string& Zapytanie);
  const std::string& Katalog() const;
  // The database's name on the test server.
  std::string NazwaBazy() const;

 private:
  struct TDane;
  std::unique_ptr<TDane> D;
};

}  // namespace hlvtest
