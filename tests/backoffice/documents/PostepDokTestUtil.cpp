// The progress window's driver of the dictionaries' tests, shared, not copied.
#include "tests/backoffice/dictionaries/PostepTestUtil.cpp"
