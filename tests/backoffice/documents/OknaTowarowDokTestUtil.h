#pragma once
// The product list window and the windows of a group operation, worked by
// the documents' tests apart from the ODBC headers.
#include "tests/backoffice/dictionaries/OknaTowarowTestUtil.h"

namespace hlvtest {

// The next cloning dialog is left with OK and the percent off the clones'
// price, or cancelled when Procent is negative.
void OdpowiedzKlonowaniu(int Procent);
// The product list opens as a plain list, without its assortment tree.
void ListaTowarowBezDrzewka();
// The next Ile progress windows run until they close by themselves.
void ProwadzPostep(int Ile = 1);
// Drops the modal answers nobody used.
void BezOdpowiedziOkien();

}  // namespace hlvtest
