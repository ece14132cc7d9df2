#pragma once
// A system-parameter module on a connected database for the parameter
// editors' tests, with the parameters found by name and the message boxes
// answered from a script.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvwdwy.h"

class TMCfgParam;

namespace hlvtest {

// The database's test world stays out of this header: its ODBC headers
// clash with the window layer's that the editors' tests need.
struct PolaczonaBaza;

struct EdytoryNaBazie {
  EdytoryNaBazie();
  ~EdytoryNaBazie();
  std::unique_ptr<PolaczonaBaza> P;
  THLVBazaDanych* B;
  std::unique_ptr<TDmHLVWDWykazy> M;

  // Runs SQL, and reads one number, behind the module's back.
  void Sql(const std::string& Tekst);
  int Liczba(const std::string& Zapytanie);

  // The module's parameter of a name, in whichever group holds it.
  TMCfgParam* Par(const std::string& Nazwa);
  void Konfig(const std::string& Grupa, const std::string& Nazwa, const std::string& Wartosc);
  std::string Zapisana(const std::string& Grupa, const std::string& Nazwa);
  // The answers the next message boxes get, first to last; forgets the boxes shown.
  void Odpowiedzi(std::initializer_list<int> Odpowiedzi);
  // The captions of the boxes shown since the last Odpowiedzi.
  std::vector<std::string> Okna();
  std::string TekstOkna(size_t I);
  void ZapomnijOkna();
};

}  // namespace hlvtest
