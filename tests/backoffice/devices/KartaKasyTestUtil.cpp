// The dictionaries' hands for cards and list windows work the device windows
// too; shared, not copied.
#include "tests/backoffice/dictionaries/KartaSlownikaTestUtil.cpp"
