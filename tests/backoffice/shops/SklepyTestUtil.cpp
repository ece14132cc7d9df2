// The dictionaries' test world (database, parameter module, recorder) is
// shared, not copied.
#include "tests/backoffice/dictionaries/SlowTestUtil.cpp"
