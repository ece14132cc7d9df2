// The product-list fixture of the dictionaries' tests, shared, not copied.
#include "tests/backoffice/dictionaries/ListaTowarowTestUtil.cpp"
