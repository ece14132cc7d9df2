// The dictionaries' database world for the window tests, shared, not copied.
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.cpp"
