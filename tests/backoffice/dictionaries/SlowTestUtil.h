#pragma once
// A connected database object with a system-parameter module, the
// dictionaries registered, and every statement it runs recorded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/framework/Dhlvwdwy.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"
#include "tests/backoffice/framework/WdTestUtil.h"

namespace hlvtest {

struct SlownikiNaBazie {
  SlownikiNaBazie();
  ~SlownikiNaBazie();
  // The dictionaries alone know no head office: nothing is managed
  // centrally unless the test says so.
  ZKontrolaCentralna Centrala;
  PolaczonaBaza P;
  THLVBazaDanych* B;
  DbWorld& W;
  std::unique_ptr<TDmHLVWDWykazy> M;
  // Texts of the statements run without a result (before the engine's
  // rewrite), and of the queries opened, since the last Wyczysc.
  std::vector<std::string> Wykonane;
  std::vector<std::string> Otwarte;
  void Wyczysc() {
    Wykonane.clear();
    Otwarte.clear();
  }
  // The program's product buffer, loaded whole as at its start.
  void WczytajBufor();
  // The product's name as the buffer holds it ("" when it holds no such
  // product); a name changed in the database behind the buffer's back shows
  // there only once the buffer read the product again.
  std::string NazwaWBuforze(int TowId);
  void NazwaZaBuforem(int TowId, const std::string& Nazwa);
  // The executed statements that begin with the word (insert, update, delete).
  std::vector<std::string> Zapisy(const std::string& Tabela) const;
  int Zmiany(int Akcja, int Id);
  std::string TekstZmiany(int Akcja, int Id);
  int Liczba(const std::string& Sql) { return W.Count(Sql); }
  // Another workstation: before this connection first runs a statement (or
  // opens a query) that begins with Poczatek, Praca runs, on the second
  // connection, whose work commits at once.
  void Wczesniej(const std::string& Poczatek, std::function<void()> Praca);
  // The first Ile transactions that write a row of the table meeting the
  // condition lose to another (SQL state 40001) at their commit; the test's
  // own connection counts too.
  void PrzegrywaPrzyZatwierdzeniu(const std::string& Tabela, int Ile, const std::string& Warunek = "true");
  // The products' shared rows (fixtures/backoffice/dictionaries/Towary.sql).
  void WczytajTowary();
  // The module without its product buffer, nor a registration to make one
  // (the next world registers the dictionaries again).
  void BezBuforaTowarow();

 private:
  TMCustomDBLink::TQueryEvent FPoprzedni;
  std::vector<std::pair<std::string, std::function<void()>>> FWczesniej;
};

}  // namespace hlvtest
