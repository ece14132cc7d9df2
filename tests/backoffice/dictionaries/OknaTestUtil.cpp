// The database layer's scripted message boxes are shared, not copied.
#include "tests/backoffice/db/MessageBoxAnswers.cpp"
