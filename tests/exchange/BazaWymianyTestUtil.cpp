// The exchange's database world is the dictionaries' one, shared, not copied.
#include "tests/backoffice/dictionaries/SlowTestUtil.cpp"
