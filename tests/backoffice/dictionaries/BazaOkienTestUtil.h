#pragma once
// The dictionaries' database world for the window tests, whose translation
// units cannot include the database test headers (the window layer's
// handle names clash with the ODBC ones).
#include <functional>
#include <memory>
#include <set>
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
  // SlownikiNaBazie::PrzegrywaPrzyZatwierdzeniu.
  void PrzegrywaPrzyZatwierdzeniu(const std::string& Tabela, int Ile, const std::string& Warunek = "true");
  // A right of the logged-in user (7: configuring assortments and categories).
  void Prawo(int Numer, bool Ma);
  // The products' shared rows (fixtures/backoffice/dictionaries/Towary.sql).
  void Towary();
  // The connection's photo folder, as its definition in the registry keeps it.
  void KatalogZdjec(const std::string& Katalog);
  // The head-office control's flags switched on ("ZarzTowK", ...): the
  // dictionaries alone know no head office, so none by default.
  std::set<std::string>& FlagiCentrali();
  // Ends every other session of the database and shuts it to new ones, as a
  // link lost with no way back to the server; OtworzBaze lets connections in
  // again and connects the module anew.
  void ZamknijBaze();
  void OtworzBaze();

 private:
  struct TDane;
  std::unique_ptr<TDane> D;
};

// The code of the family exception F raises, 0 when it raises nothing (the
// framework tests' own, declared here for the window tests).
int KodBledu(const std::function<void()>& F);

}  // namespace hlvtest
