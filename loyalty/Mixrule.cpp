#include "loyalty/Mixrule.h"

#include <algorithm>

#include "library/core/Qeltools.h"
#include "loyalty/Kutil.h"

bool THlvPLProductMixRule::WOkresie(TDateTime D) {
  const bool Usunieta = DeleteDate > 0 && DeleteDate < D;
  if (IsStartDateDefined) {
    if (TdtTools(D).DateCompare(StartDate) < 0) return false;
    // A deleted rule without a stop day ends at its deletion, as a group
    // rule does; it went on rating sales after it was deleted.
    if (!IsStopDateDefined && Usunieta) return false;
  } else if (CreateDate > D || Usunieta) {
    return false;
  }
  // The stop day is rated whole: its sales carry a time of day.
  return !IsStopDateDefined || TdtTools(D).DateCompare(StopDate) <= 0;
}

int THlvPLProductMixRule::Krotnosc(const std::vector<int>& N) {
  return N.empty() ? 0 : *std::min_element(N.begin(), N.end());
}

void THlvPLProductMixRule::PozycjeZmienione() {
  MixValue = 0.0;
  for (const auto& L : Items) MixValue += L->Price * L->Quant;
}

std::string THlvPLProductMixRule::getGridCellText(std::string grid, std::string column, int row) {
  if (grid == "GrPodsum") return column == "Price" ? LiczbaDoTekstu42(MixValue) : "";
  return grid == "GrTowary" ? THlvPLProductRule::getGridCellText(grid, column, row) : "";
}
