/*
 * Keeps a test database and its connected link in a private implementation, and Exec opens a
 * separate connection for each statement.
 */
#include "PgLinked.h"

#include "tests/library/data/OdbcTestLink.h"

namespace hlvtest {

struct PgLinked::Impl {
  PgDatabase Db;
  std::unique_ptr<TMOdbcLink> Link = ConnectLink(Db);
};

PgLinked::PgLinked() : FImpl(std::make_unique<Impl>()) {}
PgLinked::~PgLinked() = default;
TMCustomDBLink *PgLinked::Link() const { return FImpl->Link.get(); }

void PgLinked::Exec(const std::string &sql)
{
  OdbcConnection c(FImpl->Db.ConnectString());
  c.Exec(sql);
}

}  // namespace hlvtest
