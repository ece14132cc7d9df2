#include "loyalty/Gruprule.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "library/core/Qeltools.h"

bool THlvPLProductGroupRule::WOkresie(TDateTime D) {
  if (IsStartDateDefined ? TdtTools(D).DateCompare(StartDate) < 0 : CreateDate > D) return false;
  // The stop day is rated whole: its sales carry a time of day.
  if (IsStopDateDefined) return TdtTools(D).DateCompare(StopDate) <= 0;
  return !(DeleteDate > 0 && DeleteDate < D);
}

int THlvPLProductGroupRule::Krotnosc(const std::vector<int>& N) {
  long long S = std::accumulate(N.begin(), N.end(), 0LL);
  return static_cast<int>(std::clamp<long long>(S, INT32_MIN, INT32_MAX));
}
