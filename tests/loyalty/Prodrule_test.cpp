#include "loyalty/Prodrule.h"

#include <gtest/gtest.h>

#include <memory>

#include "loyalty/Gruprule.h"
#include "loyalty/Mixrule.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Srcrectn.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int A = 11, B = 22;

// Points of one receipt dated Data with the items (product, quantity); -999
// when the rule made no record for it.
double Punkty(THlvPLProductRule& R, std::vector<std::pair<int, double>> Pozycje, double Wartosc = 10,
              TDateTime Data = EncodeDateTime(2024, 3, 12, 12, 0, 0, 0)) {
  THlvPLSourceReceipt P;
  P.setReceiptId("PAR_3");
  P.setReceiptValue(Wartosc);
  P.setReceiptDate(Data);
  for (auto [Tow, Ilosc] : Pozycje) P.addItem(Tow, Ilosc, 1, 1, false);
  THlvPLSourceReceiptContainer S;
  S.addReceipt(&P);
  THlvPLTargetReceiptContainer T;
  R.computePoints(&S, &T);
  if (T.getReceiptCount() == 0) return -999;
  return T.getReceiptByNumber(0)->getPointValueByNumber(0);
}

template <class TRegula>
std::unique_ptr<TRegula> Regula(std::vector<std::pair<int, double>> Linie, int Pkt) {
  auto R = std::make_unique<TRegula>("4");
  R->CreateDate = EncodeDate(2024, 3, 1);
  R->PointsForMix = Pkt;
  for (auto [Id, Ilosc] : Linie) R->DodajPozycje({"T" + std::to_string(Id), Id, Ilosc, 2.5});
  return R;
}

TEST(RegulyTowarowe, AMixCountsCompleteSetsAGroupCountsEveryMultiple) {
  auto M = Regula<THlvPLProductMixRule>({{A, 2}, {B, 1}}, 10);
  EXPECT_EQ(Punkty(*M, {{A, 5}, {B, 3}}), 20);
  EXPECT_EQ(Punkty(*M, {{A, 5}, {B, 3}}, -10), -20);
  EXPECT_EQ(Punkty(*M, {{A, 1}, {A, 1.5}, {B, 1}}), 10);
  EXPECT_EQ(Punkty(*M, {{A, 5}}), 0);
  EXPECT_EQ(Punkty(*M, {{A, 3.99}, {B, 3}}, 0), 10);
  EXPECT_DOUBLE_EQ(M->MixValue, 2.5 * 2 + 2.5 * 1);
  auto G = Regula<THlvPLProductGroupRule>({{A, 1}, {B, 2}}, 5);
  EXPECT_EQ(Punkty(*G, {{A, 3}, {B, 5}}), 25);
  EXPECT_EQ(Punkty(*G, {{A, 3}, {B, 5}}, -1), -25);
  EXPECT_EQ(Punkty(*G, {{B, 1}}), 0);
  auto G2 = Regula<THlvPLProductGroupRule>({{A, 1}, {A, 2}}, 1);
  EXPECT_EQ(Punkty(*G2, {{A, 4}}), 6);
  auto G3 = Regula<THlvPLProductGroupRule>({{A, 0.5}, {B, 0}}, 1);
  EXPECT_EQ(Punkty(*G3, {{A, 1.2}, {B, 7}}), 2);
  auto Pusta = Regula<THlvPLProductMixRule>({}, 10);
  EXPECT_EQ(Punkty(*Pusta, {{A, 5}}), 0);
  auto Zero = Regula<THlvPLProductMixRule>({{A, 0}}, 10);
  EXPECT_EQ(Punkty(*Zero, {{A, 5}}), 0);
  auto Ujemna = Regula<THlvPLProductMixRule>({{A, -1}}, 10);
  EXPECT_EQ(Punkty(*Ujemna, {{A, 2}}), -20);
}

TEST(RegulyTowarowe, StartAndStopDaysAreRatedWholeAndDeletionEndsBothKinds) {
  for (int Rodzaj = 0; Rodzaj < 2; ++Rodzaj) {
    std::unique_ptr<THlvPLProductRule> R;
    if (Rodzaj == 0)
      R = Regula<THlvPLProductMixRule>({{A, 1}}, 1);
    else
      R = Regula<THlvPLProductGroupRule>({{A, 1}}, 1);
    R->CreateDate = EncodeDateTime(2024, 3, 20, 10, 0, 0, 0);
    R->IsStartDateDefined = true;
    R->StartDate = EncodeDate(2024, 3, 10);
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDateTime(2024, 3, 10, 23, 59, 0, 0)), 1) << Rodzaj;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDateTime(2024, 3, 9, 23, 59, 0, 0)), -999) << Rodzaj;
    EXPECT_EQ(R->getStartDate(), EncodeDate(2024, 3, 10));
    // The stop day's sales carry a time and are rated; compared to its
    // midnight they never were.
    R->IsStopDateDefined = true;
    R->StopDate = EncodeDate(2024, 3, 20);
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDateTime(2024, 3, 20, 8, 0, 0, 0)), 1) << Rodzaj;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 21)), -999) << Rodzaj;
    // Deleted on 15 March at noon: with a stop day it rates up to that day,
    // without one up to its deletion (a mix rule went on without end).
    R->DeleteDate = EncodeDateTime(2024, 3, 15, 12, 0, 0, 0);
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 16)), 1) << Rodzaj;
    R->IsStopDateDefined = false;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 16)), -999) << Rodzaj;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, R->DeleteDate), 1) << Rodzaj;
    // Without a start day the rule starts at its creation moment.
    R->IsStartDateDefined = false;
    R->DeleteDate = 0;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, EncodeDate(2024, 3, 20)), -999) << Rodzaj;
    EXPECT_EQ(Punkty(*R, {{A, 1}}, 1, R->CreateDate), 1) << Rodzaj;
    EXPECT_EQ(R->getStartDate(), R->CreateDate);
  }
}

TEST(RegulyTowarowe, DefinitionNestsOneItemPerLineAndReadsBack) {
  auto M = Regula<THlvPLProductMixRule>({}, 7);
  M->RuleName = "Mix";
  M->Priority = 5;
  M->Exclusive = true;
  M->IsStopDateDefined = true;
  M->StartDate = EncodeDate(2024, 3, 10);
  M->StopDate = EncodeDate(2024, 12, 31);
  M->CreateDate = EncodeDateTime(2024, 3, 1, 8, 30, 0, 5);
  M->DodajPozycje({"Sok 1l", 15, 1.234, 3.5});
  M->DodajPozycje({"Chleb", 16, 2, 4.999});
  const std::string Tekst = M->writeRuleDefinition();
  EXPECT_EQ(Tekst,
            "<RuleDefinition><RuleCodeName>ProductMix2Points</RuleCodeName>\n<RuleName>Mix</RuleName>\n"
            "<RuleId>4</RuleId>\n<Exclusive>1</Exclusive>\n<Priority>5</Priority>\n"
            "<PointsForMix>7</PointsForMix>\n<IsStartDateDefined>0</IsStartDateDefined>\n"
            "<StartDate>10.03.2024</StartDate>\n<IsStopDateDefined>1</IsStopDateDefined>\n"
            "<StopDate>31.12.2024</StopDate>\n<Active>true</Active>\n"
            "<IsPointsForMotherCard>0</IsPointsForMotherCard>\n<CreateDate>20240301083000005</CreateDate>\n"
            "<DeleteDate>18991230000000000</DeleteDate>\n"
            "<Item_0><Item><Name>Sok 1l</Name>\n<Id>15</Id>\n<Quant>1.23</Quant>\n<Price>3.50</Price>\n"
            "</Item></Item_0>\n"
            "<Item_1><Item><Name>Chleb</Name>\n<Id>16</Id>\n<Quant>2.00</Quant>\n<Price>5.00</Price>\n"
            "</Item></Item_1>\n</RuleDefinition>");
  THlvPLProductMixRule C("");
  C.readRuleDefinition(Tekst);
  EXPECT_EQ(C.writeRuleDefinition(), Tekst);
  EXPECT_DOUBLE_EQ(C.MixValue, 1.23 * 3.5 + 2 * 5.0);
  std::unique_ptr<ILPSRule> K(M->clone());
  EXPECT_TRUE(K->isExclusive());
  EXPECT_EQ(K->getPriority(), 5);
  EXPECT_EQ(K->writeRuleDefinition(), Tekst);
  // A group rule writes the same elements under its own code name.
  THlvPLProductGroupRule G("");
  G.readRuleDefinition(Tekst);
  EXPECT_EQ(G.GetIloscPozycji(), 2);
  EXPECT_EQ(G.writeRuleDefinition().substr(0, 65),
            "<RuleDefinition><RuleCodeName>ProductGroup2Points</RuleCodeName>\n");
}

TEST(RegulyTowarowe, OddStoredTextsReadAsTheRulesSay) {
  THlvPLProductMixRule M("1");
  M.readRuleDefinition(
      "<RuleDefinition><Active>tak</Active><StartDate>31.02.2024</StartDate>"
      "<Item_0><Item><Name>A</Name><Id>5</Id></Item></Item_0><Item_2><Item><Id>6</Id></Item></Item_2>"
      "</RuleDefinition>");
  EXPECT_FALSE(M.Active);
  EXPECT_EQ(M.StartDate, Date());
  EXPECT_EQ(M.CreateDate, 0);
  ASSERT_EQ(M.GetIloscPozycji(), 1);
  EXPECT_EQ(M.GetPozycja(0).Id, 5);
  EXPECT_EQ(M.GetPozycja(0).Quant, 0);
  THlvPLProductGroupRule G("1");
  G.readRuleDefinition("<RuleDefinition><Active>tak</Active><Item_0>x</Item_0></RuleDefinition>");
  EXPECT_TRUE(G.Active);
  ASSERT_EQ(G.GetIloscPozycji(), 1);
  EXPECT_EQ(G.GetPozycja(0).Id, 0);
  EXPECT_THROW(G.readRuleDefinition("<R><DeleteDate>abc</DeleteDate></R>"), Exception);
}

TEST(RegulyTowarowe, RenumberingMapsIdsAndDropsNegativeOnes) {
  auto M = Regula<THlvPLProductMixRule>({{1, 1}, {2, 1}, {3, 1}}, 1);
  M->renumberProducts(100, [](int Arg, int& Nowy, int Stary) { Nowy = Stary == 2 ? -1 : Stary + Arg; });
  ASSERT_EQ(M->GetIloscPozycji(), 2);
  EXPECT_EQ(M->GetPozycja(0).Id, 101);
  EXPECT_EQ(M->GetPozycja(1).Id, 103);
  EXPECT_DOUBLE_EQ(M->MixValue, 5);
}

}  // namespace
