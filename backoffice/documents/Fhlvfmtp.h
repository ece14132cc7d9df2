#pragma once
// The lot-number counter and format, kept in NumDok under number type 1001.
#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;

// True when lots are numbered (the stored format is not empty).
bool PobierzLicznikPartii(TDmHLVWDWykazy* wykazy, std::string& format, int32_t& licznik, bool* jestWiersz = nullptr);
void ZapiszLicznikPartii(TDmHLVWDWykazy* wykazy, int32_t licznik);
void FormatujNumerPartii(TDmHLVWDWykazy* wykazy, const std::string& format, int32_t N, std::string& tekst,
                         TDateTime data, int32_t L);
