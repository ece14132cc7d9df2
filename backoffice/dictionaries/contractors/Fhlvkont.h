#pragma once
// The own firm's bank accounts: the main one from the firm's parameters and
// the additional ones of configuration group "KontaDodatkowe", where each
// row's name is "A" and the account's digits and its value the bank. Read
// only.
#include <memory>
#include <string>

class TDmHLVWDWykazy;
class TMConfig;

class THLVListaKontBankowych {
 public:
  explicit THLVListaKontBankowych(TDmHLVWDWykazy* wykazy);
  ~THLVListaKontBankowych();
  THLVListaKontBankowych(const THLVListaKontBankowych&) = delete;
  THLVListaKontBankowych& operator=(const THLVListaKontBankowych&) = delete;

  void Wyczysc();
  // Rows that are no account ("B1", "A", "AX1", a second "a777") are left
  // out; a database error or a missing firm parameter raises.
  void Wczytaj();
  int GetLiczbaKont() const;
  std::string GetNumerKonta(int indeks) const;
  std::string GetBank(int indeks) const;

  TDmHLVWDWykazy* Wykazy;
  std::string KontoGlowne;
  std::string BankGlowny;

 private:
  std::unique_ptr<TMConfig> FKonta;
};
