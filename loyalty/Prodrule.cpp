#include "loyalty/Prodrule.h"

#include <cmath>

#include "library/core/Qxml.h"
#include "library/core/Qellist.h"
#include "loyalty/Kutil.h"
#include "platform/rtl/SysUtils.h"

THlvPLProductRule::THlvPLProductRule(const std::string& ruleId, int pointType)
    : THlvPLRuleBase(ruleId), StartDate(Date()), StopDate(Date()), PointType(pointType) {}

void THlvPLProductRule::computePoints(ILPSSourceReceiptContainer* sales, ILPSTargetReceiptContainer* points) {
  for (int I = 0; I < sales->getReceiptCount(); ++I) {
    ILPSSourceReceipt* R = sales->getReceiptByNumber(I);
    if (!WOkresie(R->getReceiptDate())) continue;
    const int S = R->getReceiptValue() >= 0 ? 1 : -1;
    std::vector<int> N;
    for (const auto& L : Items) {
      double Q = 0;
      for (int J = 0; J < R->getItemCount(); ++J)
        if (R->getItemProductId(J) == L->Id) Q += R->getItemQuantity(J);
      N.push_back(L->Quant == 0.0 ? 0 : Obetnij(Q / L->Quant));
    }
    const long long K = Krotnosc(N);
    const int P = Obetnij(static_cast<double>(PointsForMix * K));
    Zapisz(R, points, S * static_cast<double>(P), std::to_string(PointType), RuleId);
  }
}

ILPSRule* THlvPLProductRule::Kopiuj(THlvPLProductRule* C) {
  C->RuleName = RuleName;
  C->Exclusive = Exclusive;
  C->Priority = Priority;
  C->Active = Active;
  C->CreateDate = CreateDate;
  C->DeleteDate = DeleteDate;
  C->IsPointsForMotherCard = IsPointsForMotherCard;
  C->PointsForMix = PointsForMix;
  C->IsStartDateDefined = IsStartDateDefined;
  C->StartDate = StartDate;
  C->IsStopDateDefined = IsStopDateDefined;
  C->StopDate = StopDate;
  for (const auto& L : Items) C->Items.push_back(std::make_unique<ProductItem>(*L));
  C->PozycjeZmienione();
  return C;
}

void THlvPLProductRule::DodajPozycje(const ProductItem& item) {
  Items.push_back(std::make_unique<ProductItem>(item));
  PozycjeZmienione();
}

std::string THlvPLProductRule::writeRuleDefinition() {
  TQXmlNode R;
  R.SetName("RuleDefinition");
  Dopisz(R, "RuleCodeName", getRuleCodeName());
  Dopisz(R, "RuleName", getRuleName());
  Dopisz(R, "RuleId", RuleId);
  Dopisz(R, "Exclusive", Flaga(Exclusive));
  Dopisz(R, "Priority", std::to_string(Priority));
  Dopisz(R, "PointsForMix", std::to_string(PointsForMix));
  Dopisz(R, "IsStartDateDefined", Flaga(IsStartDateDefined));
  Dopisz(R, "StartDate", DataDoTekstu(StartDate));
  Dopisz(R, "IsStopDateDefined", Flaga(IsStopDateDefined));
  Dopisz(R, "StopDate", DataDoTekstu(StopDate));
  Dopisz(R, "Active", Active ? "true" : "false");
  Dopisz(R, "IsPointsForMotherCard", Flaga(IsPointsForMotherCard));
  Dopisz(R, "CreateDate", Data17(CreateDate));
  Dopisz(R, "DeleteDate", Data17(DeleteDate));
  for (size_t I = 0; I < Items.size(); ++I) {
    TQXmlNode L;
    L.SetName("Item");
    Dopisz(L, "Name", Items[I]->Name);
    Dopisz(L, "Id", std::to_string(Items[I]->Id));
    Dopisz(L, "Quant", LiczbaDoTekstu42(Items[I]->Quant));
    Dopisz(L, "Price", LiczbaDoTekstu42(Items[I]->Price));
    Dopisz(R, "Item_" + std::to_string(I), L.ToString());
  }
  return R.ToString();
}

void THlvPLProductRule::readRuleDefinition(std::string definition) {
  TQXmlNode R;
  Parsuj(definition, R);
  std::string T;
  if (Tekst(R, "RuleId", T)) RuleId = T;
  if (Tekst(R, "RuleName", T)) RuleName = T;
  CzytajFlage(R, "Exclusive", Exclusive);
  CzytajCalkowita(R, "Priority", Priority);
  if (Tekst(R, "PointsForMix", T)) TekstDoCalkowitej(T, PointsForMix);
  CzytajFlage(R, "IsStartDateDefined", IsStartDateDefined);
  CzytajFlage(R, "IsPointsForMotherCard", IsPointsForMotherCard);
  for (auto [Nazwa, Data] : {std::pair{"StartDate", &StartDate}, std::pair{"StopDate", &StopDate}}) {
    if (!Tekst(R, Nazwa, T)) continue;
    try {
      *Data = TekstDoDaty(T);
    } catch (const EConvertError&) {
      // An unreadable day keeps the date the rule had.
    }
  }
  CzytajFlage(R, "IsStopDateDefined", IsStopDateDefined);
  if (Tekst(R, "Active", T)) {
    if (T == "true")
      Active = true;
    else if (T == "false" || AktywnyTylkoTrue())
      Active = false;
  }
  CzytajDate17(R, "CreateDate", CreateDate);
  CzytajDate17(R, "DeleteDate", DeleteDate);
  Items.clear();
  for (int I = 0;; ++I) {
    TQXmlNode E, L;
    if (!R.GetChildByName("Item_" + std::to_string(I), &E)) break;
    auto P = std::make_unique<ProductItem>();
    if (E.GetChildByName("Item", &L)) {
      if (Tekst(L, "Name", T)) P->Name = T;
      if (Tekst(L, "Id", T)) P->Id = StrToIntDef(T, 0);
      CzytajLiczbe(L, "Quant", P->Quant);
      CzytajLiczbe(L, "Price", P->Price);
    }
    Items.push_back(std::move(P));
  }
  PozycjeZmienione();
}

void THlvPLProductRule::renumberProducts(int argument, TLPSRenumberProduct callback) {
  bool Usunieto = false;
  for (size_t I = 0; I < Items.size();) {
    int Nowy = Items[I]->Id;
    callback(argument, Nowy, Items[I]->Id);
    if (Nowy < 0) {
      Items.erase(Items.begin() + I);
      Usunieto = true;
    } else {
      Items[I++]->Id = Nowy;
    }
  }
  if (Usunieto) PozycjeZmienione();
}

void THlvPLProductRule::getExcludedAssortments(TQelSetOfIntegers* result) {
  if (result) result->Clear();
}
