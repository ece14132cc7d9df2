// The exchange's database world is the dictionaries' one, shared, not copied.
#include "tests/backoffice/dictionaries/SlowTestUtil.cpp"
#include "tests/exchange/SwiatWymianyTestUtil.h"

namespace hlvtest {

struct SwiatWymiany::TDane {
  DbWorld W;
};

SwiatWymiany::SwiatWymiany() : D(std::make_unique<TDane>()) {}
SwiatWymiany::~SwiatWymiany() = default;
void SwiatWymiany::Sql(const std::string& Tekst) { D->W.Sql->Exec(Tekst); }
std::string SwiatWymiany::Wartosc(const std::string& Zapytanie) { return D->W.Scalar(Zapytanie); }
const std::string& SwiatWymiany::Katalog() const { return D->W.Dir.Path(); }
std::string SwiatWymiany::NazwaBazy() const { return D->W.Db.Name(); }

}  // namespace hlvtest
