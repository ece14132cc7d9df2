#pragma once
// Reads of a field that may be null, with the value meant for null given by
// the caller: a null read as a value gives each type's neutral value
// (1970-01-01 for a date), rarely the one meant.

#include <string>

#include "library/data/Qelfield.h"

inline std::string AsStringOr(const TMField* F, const std::string& Fallback) {
  return F->GetIsNull() ? Fallback : F->GetAsString();
}
inline int32_t AsIntegerOr(const TMField* F, int32_t Fallback) { return F->GetIsNull() ? Fallback : F->GetAsInteger(); }
inline double AsFloatOr(const TMField* F, double Fallback) { return F->GetIsNull() ? Fallback : F->GetAsFloat(); }
inline long double AsExtendedOr(const TMField* F, long double Fallback) {
  return F->GetIsNull() ? Fallback : F->GetAsExtended();
}
inline TDateTime AsDateTimeOr(const TMField* F, TDateTime Fallback) {
  return F->GetIsNull() ? Fallback : F->GetAsDateTime();
}
