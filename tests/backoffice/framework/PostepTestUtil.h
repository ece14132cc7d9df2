#pragma once
// A lists module on a connected database for tests that also show windows
// (kept apart from the ODBC headers, which clash with the window headers).
#include <memory>
#include <string>

class TDmHLVWDWykazy;

namespace hlvtest {

// The database object writes its log to plikLogu.
class WykazyNaBazie {
 public:
  explicit WykazyNaBazie(const std::string& plikLogu);
  ~WykazyNaBazie();
  TDmHLVWDWykazy* Wykazy() const;

 private:
  struct Dane;
  std::unique_ptr<Dane> D;
};

}  // namespace hlvtest
