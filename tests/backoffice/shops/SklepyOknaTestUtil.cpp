// The dictionaries' database world for window tests is shared, not copied.
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.cpp"
