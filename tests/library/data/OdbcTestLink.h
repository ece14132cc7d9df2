#pragma once
// A connected ODBC link on a fresh test database.
#include <memory>
#include <string>

#include "library/data/Qelodbc.h"
#include "tests/support/PgDatabase.h"

namespace hlvtest {

// Settings appends driver keywords to the data source's.
inline std::unique_ptr<TMOdbcLink> ConnectLink(const PgDatabase& Db, const std::string& Settings = std::string()) {
  auto Link = std::make_unique<TMOdbcLink>(nullptr);
  Link->SetDataSourceName(Db.Dsn());
  std::string Conn = Db.ConnectString() + Settings;
  Link->OnGetConnectString = [Conn](TMOdbcLink*, std::string& S, const std::string&, const std::string&,
                                    const std::string&, TMOdbcConnectOption&, void*&) { S = Conn; };
  Link->Open();
  return Link;
}

}  // namespace hlvtest
