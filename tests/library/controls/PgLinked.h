#pragma once
// A fresh test database with a connected ODBC link, for window tests that
// cannot include the ODBC headers (their HWND clashes with the window layer's).
#include <memory>
#include <string>

class TMCustomDBLink;

namespace hlvtest {

class PgLinked {
public:
  PgLinked();
  ~PgLinked();
  TMCustomDBLink *Link() const;
  // Runs a statement on a connection of its own.
  void Exec(const std::string &sql);

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace hlvtest
