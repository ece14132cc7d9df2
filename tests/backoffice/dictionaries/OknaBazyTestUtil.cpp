// The database layer's windows (password checks, log-in) driven from the
// dictionaries' tests, through the scripts of its own tests.
#include "tests/backoffice/db/LoginScript.cpp"
