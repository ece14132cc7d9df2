#pragma once
// Doubles of services for tests of libraries below the one that registers
// the real service, put in place through the same registry and taken back
// at the end of the scope.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "backoffice/framework/Dhlvwdwy.h"

namespace hlvtest {

// Holds a service of the test in place of the registered one (or of none).
template <class I, class D>
struct ZastepstwoUslugi {
  template <class... A>
  explicit ZastepstwoUslugi(A&&... a) : U(std::make_shared<D>(std::forward<A>(a)...)) {
    FStara = HLVZamienUsluge<I>(U);
  }
  ~ZastepstwoUslugi() { HLVZamienUsluge<I>(std::move(FStara)); }
  ZastepstwoUslugi(const ZastepstwoUslugi&) = delete;
  ZastepstwoUslugi& operator=(const ZastepstwoUslugi&) = delete;
  D* operator->() const { return U.get(); }
  std::shared_ptr<D> U;

 private:
  std::shared_ptr<I> FStara;
};

// Head-office control where the shops library is not linked: the flags the
// test switches on by their stored names ("ZarzTowK", ...), none by default.
struct KontrolaCentralnaTestowa : THLVUslugaKontroliCentralnej {
  std::set<std::string> Flagi;
  bool CzyZarzadzaCentrala(TDmHLVWDWykazy*, THLVZarzadzanieCentralne Co) override {
    static const char* const Nazwy[] = {"ZarzDostK", "ZarzOdbK", "ZarzTowK", "ZarzUzytK", "ZarzZrDostK"};
    return Flagi.count(Nazwy[static_cast<int>(Co)]) > 0;
  }
};
using ZKontrolaCentralna = ZastepstwoUslugi<THLVUslugaKontroliCentralnej, KontrolaCentralnaTestowa>;

}  // namespace hlvtest
