#include "loyalty/Rulescfg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "loyalty/Errors.h"
#include "loyalty/Gruprule.h"
#include "loyalty/Proprule.h"
#include "loyalty/Ruleman.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Srcrectn.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<std::string> Kolejnosc;

// A point per zloty, noting when it runs.
struct TRegula : THlvPLProportionalRule {
  TRegula(const std::string& Id, bool Wylaczna, int Priorytet) : THlvPLProportionalRule(Id) {
    Exclusive = Wylaczna;
    Priority = Priorytet;
    CreateDate = EncodeDate(2024, 1, 1);
    PlnForPoint = 1;
  }
  void computePoints(ILPSSourceReceiptContainer* S, ILPSTargetReceiptContainer* T) override {
    Kolejnosc.push_back(RuleId);
    THlvPLProportionalRule::computePoints(S, T);
  }
  ILPSRule* clone() override {
    auto* C = new TRegula(RuleId, Exclusive, Priority);
    C->assign(this);
    return C;
  }
};

THlvPLSourceReceiptContainer Sprzedaz(std::vector<std::pair<std::string, TDateTime>> Paragony) {
  THlvPLSourceReceiptContainer S;
  for (auto& [Id, Data] : Paragony) {
    THlvPLSourceReceipt R;
    R.setReceiptId(Id);
    R.setReceiptDate(Data);
    R.setReceiptValue(10);
    S.addReceipt(&R);
  }
  return S;
}

TEST(KonfiguracjaRegul, ExclusiveRulesRunFirstByPriorityAndWithholdWhatTheyTouched) {
  THlvPLRuleConfig K(nullptr, true);
  TRegula A("1", true, 5), B("2", true, 9), C("3", true, 5), D("4", false, 0);
  for (ILPSRule* R : std::vector<ILPSRule*>{&D, &A, &B, &C}) K.addDefinedRule(R);
  auto S = Sprzedaz({{"PAR_1", EncodeDate(2024, 2, 1)}});
  THlvPLTargetReceiptContainer T;
  Kolejnosc.clear();
  K.applyRules(&S, &T);
  ASSERT_EQ(Kolejnosc.size(), 4u);
  EXPECT_EQ(Kolejnosc[0], "2");
  EXPECT_EQ(Kolejnosc[3], "4");
  EXPECT_NE(Kolejnosc[1], Kolejnosc[2]);
  // Only the first exclusive rule saw the receipt.
  ASSERT_EQ(T.getReceiptCount(), 1);
  EXPECT_EQ(T.getReceiptByNumber(0)->getPointValueCount(), 1);
  EXPECT_EQ(T.getReceiptByNumber(0)->getPointRuleIdByNumber(0), "2");
}

TEST(KonfiguracjaRegul, AReceiptRatedZeroByAnExclusiveRuleIsStillWithheld) {
  THlvPLRuleConfig K(nullptr, true);
  TRegula A("1", true, 1), B("2", false, 0);
  A.PlnForPoint = 0;
  K.addDefinedRule(&A);
  K.addDefinedRule(&B);
  auto S = Sprzedaz({{"PAR_1", EncodeDate(2024, 2, 1)}});
  THlvPLTargetReceiptContainer T;
  K.applyRules(&S, &T);
  ASSERT_EQ(T.getReceiptByNumber(0)->getPointValueCount(), 1);
  EXPECT_EQ(T.getReceiptByNumber(0)->getPointValueByNumber(0), 0);
}

TEST(KonfiguracjaRegul, ADeletedRuleRatesUpToItsDeletionAndTheListsStayAsTheyWere) {
  THlvPLRuleConfig K(nullptr, true);
  TRegula A("1", false, 0);
  A.DeleteDate = EncodeDateTime(2024, 3, 10, 12, 0, 0, 0);
  A.Active = false;
  K.addDeletedRule(&A);
  auto S = Sprzedaz({{"PAR_1", EncodeDateTime(2024, 3, 10, 11, 0, 0, 0)}, {"PAR_2", EncodeDate(2024, 3, 11)}});
  THlvPLTargetReceiptContainer T;
  K.applyRules(&S, &T);
  ASSERT_EQ(T.getReceiptCount(), 1);
  EXPECT_EQ(T.getReceiptByNumber(0)->getSourceReceiptId(), "PAR_1");
  EXPECT_EQ(K.getDefinedRuleCount(), 0);
  EXPECT_EQ(K.getDeletedRuleCount(), 1);
  THlvPLRuleConfig Pusta(nullptr, true);
  try {
    Pusta.applyRules(&S, &T);
    FAIL();
  } catch (const ELPSError& E) {
    EXPECT_EQ(E.getErrorText(), "Brak zdefiniowanych reguł");
    EXPECT_EQ(E.getErrorPlace(), "");
  }
}

TEST(KonfiguracjaRegul, ListsCounterDeletionAndTheEarliestDay) {
  THlvPLRuleConfig K(nullptr, true);
  EXPECT_EQ(K.getEarliestRuleDate(), 0);
  TRegula A("3", false, 0), B("10", false, 0), C("x", false, 0);
  A.CreateDate = EncodeDateTime(2024, 3, 5, 18, 0, 0, 0);
  B.CreateDate = EncodeDateTime(2024, 3, 5, 8, 0, 0, 0);
  C.CreateDate = EncodeDateTime(2024, 3, 7, 8, 0, 0, 0);
  K.addDefinedRule(&A);
  K.addDefinedRule(&B);
  EXPECT_EQ(K.GetLicznikId(), 11);
  K.addDefinedRule(&C);
  EXPECT_EQ(K.GetLicznikId(), 11);
  // The same day: the first met stays.
  EXPECT_EQ(K.getEarliestRuleDate(), A.CreateDate);
  // The same id again assigns over the held copy.
  A.RuleName = "nowa";
  K.addDefinedRule(&A);
  EXPECT_EQ(K.getDefinedRuleCount(), 3);
  EXPECT_EQ(K.getRuleByRuleId("3")->getRuleName(), "nowa");
  K.deleteRule("3");
  K.deleteRule("99");
  EXPECT_EQ(K.getDefinedRuleCount(), 2);
  ASSERT_EQ(K.getDeletedRuleCount(), 1);
  EXPECT_FALSE(K.getRuleByRuleId("3")->isActive());
  EXPECT_GT(K.getRuleByRuleId("3")->getDeleteDate(), 0);
  try {
    K.getRuleByRuleId("5");
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Nie znaleziono reguły o ID: 5");
    EXPECT_EQ(E.getErrorPlace(), "THlvPLRuleConfig::getRuleByRuleId()");
  }
  EXPECT_THROW(K.getDefinedRuleIdByNumber(2), ELPSItemNotFound);
  THlvPLProductGroupRule G("12");
  G.IsStartDateDefined = true;
  G.StartDate = EncodeDate(2024, 1, 1);
  K.addDeletedRule(&G);
  EXPECT_EQ(K.getEarliestRuleDate(), EncodeDate(2024, 1, 1));
}

TEST(MenedzerRegul, KindsByCodeNameAndNumber) {
  ILPSRuleManager* M = getRuleManager();
  EXPECT_EQ(M->getRuleKindCount(), 3);
  EXPECT_EQ(M->getRuleCodeNameByNumber(2), "ProductGroup2Points");
  EXPECT_EQ(M->getRuleDescriptionByNumber(0), "Proporcjonalne przeliczanie wartości na punkty");
  EXPECT_EQ(M->getRuleKindByNumber(3), "");
  std::unique_ptr<ILPSRule> R(M->createRuleByCodeName("ProductMix2Points", "7"));
  EXPECT_EQ(R->getRuleId(), "7");
  try {
    M->createRuleByCodeName("productmix2points", "1");
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Brak reguły o podanej nazwie kodowej: productmix2points");
  }
  releaseRuleManager();
}

}  // namespace
