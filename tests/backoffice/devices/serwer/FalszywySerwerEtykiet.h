#pragma once
// A label-print server of the tests: it answers the label vocabulary on
// topic "ETYKIETY" from a script and records every transaction it got, in
// order, as "poke item=data", "req item" and "exec command".
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TMDDEServer;

namespace hlvtest {

class FalszywySerwerEtykiet {
 public:
  explicit FalszywySerwerEtykiet(const std::string& usluga);
  ~FalszywySerwerEtykiet();

  // Answers of the next requests of an item, first to last; once they are
  // used up the item answers Stale[item], else "" ("0" for ile_w_buf).
  void Odpowiedz(const std::string& pozycja, const std::string& tekst);
  void UstawStala(const std::string& pozycja, const std::string& tekst);
  // Pokes of these items and these commands are refused.
  void OdrzucPoke(const std::string& pozycja);
  void OdrzucPolecenie(const std::string& polecenie);

  std::vector<std::string> Zapis() const;
  // The lines that begin with the text.
  std::vector<std::string> Zapis(const std::string& poczatek) const;
  void Wyczysc();
  // Set once "zamknij" was executed.
  bool Zamkniety() const;

 private:
  mutable std::mutex M;
  std::vector<std::string> FZapis;
  std::map<std::string, std::deque<std::string>> FOdpowiedzi;
  std::map<std::string, std::string> FStale;
  std::set<std::string> FOdrzucanePoke, FOdrzucanePolecenia;
  bool FZamkniety = false;
  std::unique_ptr<TMDDEServer> FSerwer;
};

}  // namespace hlvtest
