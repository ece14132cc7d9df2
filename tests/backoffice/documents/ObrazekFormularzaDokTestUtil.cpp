// The cards' picture check of the framework's tests, shared, not copied.
#include "tests/backoffice/framework/ObrazekFormularzaTestUtil.cpp"
