#include "loyalty/Proprule.h"

#include <cmath>
#include <limits>

#include "library/core/Qxml.h"
#include "library/core/Qeltools.h"
#include "loyalty/Kutil.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

THlvPLProportionalRule::THlvPLProportionalRule(const std::string& ruleId)
    : THlvPLRuleBase(ruleId), ExcludedAsort(std::make_unique<TQelSetOfIntegers>(16)) {}

double THlvPLProportionalRule::PunktyZaWartosc(double V) {
  const double S = V < 0 ? -1 : 1;
  V = std::fabs(V);
  double B = V;
  if (IsMinValueDefined) {
    if (V < MinReceiptValue) return 0;
    B = V - MinReceiptValue;
  }
  if (IsMaxValueDefined && V >= MaxReceiptValue) return 0;
  double R = 0;
  if (PlnForPoint != 0) R = IsProgressiveCalculation ? Points / PlnForPoint * B + ConstNumPts : Points / PlnForPoint * V;
  if (!std::isfinite(R)) R = 0;
  const bool Krok = std::fabs(Points - 1) >= 0.0001;
  double P = 0;
  switch (RoundupMethod) {
    case 0:
      P = Obetnij(R);
      if (Krok) P = Points * Obetnij(P / Points);
      break;
    case 1:
      if (Krok) {
        // Up from R itself: cutting the fraction first would round 200.5 at a
        // step of 100 down to 200.
        const double q = R / Points;
        int n = Obetnij(q);
        if (std::fabs(n - q) >= 0.0001) ++n;
        P = n * Points;
      } else {
        P = Obetnij(R);
        if (P < R) P += 1;
      }
      break;
    case 2:
      P = Krok ? static_cast<double>(TxfTools(R / Points).Round(0)) * Points
               : Obetnij(static_cast<double>(TxfTools(R).Round(0)));
      break;
    case 3:
      P = Zaokraglij(R, 4);
      break;
    default:
      break;
  }
  if (IsMinPtsDefined && MinPts > P) P = MinPts;
  if (IsMaxPtsDefined && MaxPts < P) P = MaxPts;
  return S * P;
}

void THlvPLProportionalRule::computePoints(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) {
  for (int I = 0; I < sales->getReceiptCount(); ++I) {
    ILPSSourceReceipt* R = sales->getReceiptByNumber(I);
    const TDateTime D = R->getReceiptDate();
    if (CreateDate > D || (DeleteDate < D && DeleteDate > 0)) continue;
    double V = 0;
    if (ExcludedAsort->GetIsEmpty()) {
      V = R->getReceiptValue();
      if (IsPackageValueExcluded) V -= R->getPackageValue();
    } else {
      for (int J = 0; J < R->getItemCount(); ++J) {
        if (IsPackageValueExcluded && R->isItemPackage(J)) continue;
        if (ExcludedAsort->Contains(R->getItemAssortmentId(J))) continue;
        V += R->getItemValue(J);
      }
    }
    Zapisz(R, points, PunktyZaWartosc(V), "0", RuleId);
  }
}

ILPSRule* THlvPLProportionalRule::clone() {
  auto* C = new THlvPLProportionalRule(RuleId);
  C->RuleName = RuleName;
  C->Exclusive = Exclusive;
  C->Priority = Priority;
  C->Active = Active;
  C->CreateDate = CreateDate;
  C->DeleteDate = DeleteDate;
  C->IsPointsForMotherCard = IsPointsForMotherCard;
  C->PlnForPoint = PlnForPoint;
  C->Points = Points;
  C->IsMinValueDefined = IsMinValueDefined;
  C->MinReceiptValue = MinReceiptValue;
  C->IsMaxValueDefined = IsMaxValueDefined;
  C->MaxReceiptValue = MaxReceiptValue;
  C->RoundupMethod = RoundupMethod;
  C->IsMinPtsDefined = IsMinPtsDefined;
  C->MinPts = MinPts;
  C->IsMaxPtsDefined = IsMaxPtsDefined;
  C->MaxPts = MaxPts;
  C->IsPackageValueExcluded = IsPackageValueExcluded;
  C->IsProgressiveCalculation = IsProgressiveCalculation;
  C->ConstNumPts = ConstNumPts;
  C->ExcludedAsort->CopySet(*ExcludedAsort);
  return C;
}

std::string THlvPLProportionalRule::writeRuleDefinition() {
  TQXmlNode R;
  R.SetName("RuleDefinition");
  Dopisz(R, "RuleCodeName", getRuleCodeName());
  Dopisz(R, "RuleName", RuleName);
  Dopisz(R, "RuleId", RuleId);
  Dopisz(R, "Exclusive", Flaga(Exclusive));
  Dopisz(R, "Priority", std::to_string(Priority));
  Dopisz(R, "PlnForPoint", LiczbaDoTekstu42(PlnForPoint));
  Dopisz(R, "Points", LiczbaDoTekstu42(Points));
  Dopisz(R, "IsMinValueDefined", Flaga(IsMinValueDefined));
  Dopisz(R, "IsMaxValueDefined", Flaga(IsMaxValueDefined));
  Dopisz(R, "MinReceiptValue", LiczbaDoTekstu42(MinReceiptValue));
  Dopisz(R, "MaxReceiptValue", LiczbaDoTekstu42(MaxReceiptValue));
  Dopisz(R, "RoundupMethod", std::to_string(RoundupMethod));
  Dopisz(R, "IsMinPtsDefined", Flaga(IsMinPtsDefined));
  Dopisz(R, "IsMaxPtsDefined", Flaga(IsMaxPtsDefined));
  Dopisz(R, "MinPts", std::to_string(MinPts));
  Dopisz(R, "MaxPts", std::to_string(MaxPts));
  Dopisz(R, "IsPackageValueExcluded", Flaga(IsPackageValueExcluded));
  Dopisz(R, "IsProgressiveCalculation", Flaga(IsProgressiveCalculation));
  Dopisz(R, "ConstNumPts", std::to_string(ConstNumPts));
  Dopisz(R, "Active", Active ? "true" : "false");
  Dopisz(R, "IsPointsForMotherCard", Flaga(IsPointsForMotherCard));
  Dopisz(R, "CreateDate", Data17(CreateDate));
  Dopisz(R, "DeleteDate", Data17(DeleteDate));
  std::string Asort;
  int A;
  for (bool Jest = ExcludedAsort->GetFirst(A); Jest; Jest = ExcludedAsort->GetNext(A))
    Asort += (Asort.empty() ? "" : ",") + std::to_string(A);
  Dopisz(R, "ExcludedAsort", Asort);
  return R.ToString();
}

void THlvPLProportionalRule::readRuleDefinition(std::string definition) {
  TQXmlNode R;
  Parsuj(definition, R);
  std::string T;
  if (Tekst(R, "RuleId", T)) RuleId = T;
  if (Tekst(R, "RuleName", T)) RuleName = T;
  CzytajFlage(R, "Exclusive", Exclusive);
  CzytajCalkowita(R, "Priority", Priority);
  CzytajLiczbe(R, "PlnForPoint", PlnForPoint);
  if (Tekst(R, "Points", T))
    TekstDoLiczby(T, Points);
  else
    Points = 1.0;
  CzytajFlage(R, "IsMinValueDefined", IsMinValueDefined);
  CzytajLiczbe(R, "MinReceiptValue", MinReceiptValue);
  CzytajFlage(R, "IsMaxValueDefined", IsMaxValueDefined);
  CzytajLiczbe(R, "MaxReceiptValue", MaxReceiptValue);
  CzytajCalkowita(R, "RoundupMethod", RoundupMethod);
  CzytajFlage(R, "IsMinPtsDefined", IsMinPtsDefined);
  CzytajFlage(R, "IsMaxPtsDefined", IsMaxPtsDefined);
  CzytajCalkowita(R, "MinPts", MinPts);
  CzytajCalkowita(R, "MaxPts", MaxPts);
  CzytajFlage(R, "IsPackageValueExcluded", IsPackageValueExcluded);
  CzytajFlage(R, "IsProgressiveCalculation", IsProgressiveCalculation);
  CzytajCalkowita(R, "ConstNumPts", ConstNumPts);
  if (Tekst(R, "Active", T)) Active = T == "true";
  CzytajFlage(R, "IsPointsForMotherCard", IsPointsForMotherCard);
  CzytajDate17(R, "CreateDate", CreateDate);
  CzytajDate17(R, "DeleteDate", DeleteDate);
  if (Tekst(R, "ExcludedAsort", T)) {
    ExcludedAsort->Clear();
    if (!T.empty()) {
      TStringList Pola;
      TxTools(T).ParseLineFields(&Pola, ',');
      for (int I = 0; I < Pola.Count(); ++I) {
        const int A = StrToIntDef(Trim(Pola.Get(I)), -1);
        if (A >= 0) ExcludedAsort->Add(A);
      }
    }
  }
}

bool THlvPLProportionalRule::isInConflictWith(ILPSRule* other) {
  if (other->getRuleCodeName() != getRuleCodeName()) return false;
  if (other->getRuleId() == RuleId) return false;
  auto* O = static_cast<THlvPLProportionalRule*>(other);
  // An undefined bound is open: reading it as its stored 0 let a window
  // without an upper bound pass as lying below every other window.
  constexpr double Inf = std::numeric_limits<double>::infinity();
  const double Od = IsMinValueDefined ? MinReceiptValue : -Inf;
  const double Do = IsMaxValueDefined ? MaxReceiptValue : Inf;
  const double InneOd = O->IsMinValueDefined ? O->MinReceiptValue : -Inf;
  const double InneDo = O->IsMaxValueDefined ? O->MaxReceiptValue : Inf;
  return Do > InneOd && Od < InneDo;
}

void THlvPLProportionalRule::getExcludedAssortments(TQelSetOfIntegers* result) {
  if (!result) return;
  result->Clear();
  result->AddSet(*ExcludedAsort);
}

void THlvPLProportionalRule::restrictExcludedAssortments(const std::map<int, int>& assortments) {
  for (int I = ExcludedAsort->GetCount() - 1; I >= 0; --I)
    if (!assortments.count(ExcludedAsort->GetValues(I))) ExcludedAsort->Delete(I);
}
