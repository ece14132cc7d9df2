#pragma once
// The choice among the delivered EDI files waiting for import.
#include <cstdint>
#include <functional>

class TDmHLVEDI;

// The list window over the module's DSLista: leaves its choice in the
// Wybrany marks and answers mrOk, mrCancel or mrRetry (point at a file by
// hand).
extern std::function<int(TDmHLVEDI* modul, bool wyborWielu, uint8_t typ, int filtr)> HLVOknoListyEDI;
