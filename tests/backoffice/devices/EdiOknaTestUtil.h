#pragma once
// The window side of the EDI tests, kept apart from the ODBC headers (both
// name HWND): the module's file dialogs and the driver choice dialog.
#include <string>

class TDmHLVEDI;

namespace hlvtest {

std::string& PlikOtwarcia(TDmHLVEDI* edi);
std::string FiltrOtwarcia(TDmHLVEDI* edi);
std::string KatalogOtwarcia(TDmHLVEDI* edi);
// The next driver choice: the dialog's items and starting index are given
// back; wybor >= 0 picks that item, -1 keeps the dialog's, -2 cancels.
void OdpowiedzWyborEDI(int wybor, int* ileElementow, int* poczatkowy);

}  // namespace hlvtest
