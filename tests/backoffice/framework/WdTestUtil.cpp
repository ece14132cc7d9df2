/*
 * Connects a database object over the database layer's test world as the administrator, and turns
 * a raised family exception into its code.
 */
#include "tests/backoffice/framework/WdTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "backoffice/db/Uhlverr.h"
#include "library/controls/Mctrlerr.h"

// The database layer's test world is shared, not copied.
#include "tests/backoffice/db/DbTestUtil.cpp"

namespace hlvtest {

namespace {

void ZrobSzablonPolaczonejBazy() {
  if (std::system(HLV_SZABLON_73) != 0)
    throw std::runtime_error(std::string("the template database was not made: ") + HLV_SZABLON_73);
}

}  // namespace

PolaczonaBaza::PolaczonaBaza(bool Gotowa)
    : W(Gotowa ? SzablonPolaczonejBazy : "hlv_template",
        Gotowa ? std::function<void()>(ZrobSzablonPolaczonejBazy) : nullptr),
      B(std::make_unique<THLVBazaDanych>(21, "7.3.117.371")) {
  try {
    B->PolaczBezOkna("Test", "ADMIN", true);
  } catch (const EMException& E) {
    // The exception's chain is recorded as a test failure before it is rethrown, so the failing
    // setup leaves a readable reason.
    ADD_FAILURE() << E.ChainText();
    throw;
  }
}

PolaczonaBaza::~PolaczonaBaza() {
  try {
    if (B->GetPolaczenieAktywne()) B->Odlacz();
  } catch (...) {
    // A destructor must not raise; the test's own checks have spoken.
  }
}

// Only these two families yield a code; any other exception passes on to the caller.
int KodBledu(const std::function<void()>& F) {
  try {
    F();
  } catch (const EHLVExceptionBase& E) {
    return E.Code;
  } catch (const EMCtrlsError& E) {
    return E.Code;
  }
  return 0;
}

}  // namespace hlvtest
