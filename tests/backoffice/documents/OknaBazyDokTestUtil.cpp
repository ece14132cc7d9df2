// The database layer's windows (password checks, log-in) driven from the
// documents' tests, through the scripts of its own tests.
#include "tests/backoffice/db/LoginScript.cpp"
