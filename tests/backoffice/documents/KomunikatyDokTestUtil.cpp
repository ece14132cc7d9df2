// Message-box answers for the documents' database tests, shared, not copied.
#include "tests/backoffice/db/MessageBoxAnswers.cpp"
