// The print preview's and the column dialog's scripted answers of the list
// windows' tests, shared, not copied.
#include "tests/backoffice/framework/WykazTestUtil.cpp"
