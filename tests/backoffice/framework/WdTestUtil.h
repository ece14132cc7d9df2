#pragma once
// A connected database object for the framework's tests: the database
// layer's test world (fresh database, own registry files and data source)
// with the object logged in as the administrator.
#include <functional>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "tests/backoffice/db/DbTestUtil.h"

namespace hlvtest {

// The template of a connected world's database: the plain one brought to the
// structure this connect needs. The connect's own upgrade of a plain database
// costs more than most tests, so it is run once for the test cluster, by the
// program hlv_szablon_73 that the first world needing it starts.
inline const char* const SzablonPolaczonejBazy = "hlv_template_73";

struct PolaczonaBaza {
  // Gotowa: the database is a copy of SzablonPolaczonejBazy; otherwise of the
  // plain template, which the connect upgrades.
  explicit PolaczonaBaza(bool Gotowa = true);
  ~PolaczonaBaza();
  DbWorld W;
  std::unique_ptr<THLVBazaDanych> B;
};

// The code of the family exception F raises, 0 when it raises nothing.
int KodBledu(const std::function<void()>& F);

}  // namespace hlvtest
