// The dictionaries' card and list hands are shared, not copied.
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.cpp"
