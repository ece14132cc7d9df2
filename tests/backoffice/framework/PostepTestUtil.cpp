#include "tests/backoffice/framework/PostepTestUtil.h"

#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Ucstfile.h"
#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/framework/WdTestUtil.h"

namespace hlvtest {

struct WykazyNaBazie::Dane {
  PolaczonaBaza Baza;
  std::unique_ptr<TDmHLVWDWykazy> W;
};

WykazyNaBazie::WykazyNaBazie(const std::string& plikLogu) : D(std::make_unique<Dane>()) {
  hlvtest::StanBazy(D->Baza.B).Log()->SetPath(plikLogu);
  D->W = TDmHLVWDBase::Utworz<TDmHLVWDWykazy>(nullptr, D->Baza.B.get(), nullptr);
}

WykazyNaBazie::~WykazyNaBazie() = default;

TDmHLVWDWykazy* WykazyNaBazie::Wykazy() const { return D->W.get(); }

}  // namespace hlvtest
