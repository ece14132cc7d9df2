/*
 * Checks the proportional rule, which gives Points for every PlnForPoint zloty of a receipt's
 * value and then rounds, filters and clamps the result. The fixture builds one receipt and wraps
 * it in a source container. It runs computePoints into a fresh target container and reads the
 * first point entry, so within a test only the rule's fields carry over from one call to the next.
 * Later tests write and read back the rule's definition text and check when two rules' value
 * windows conflict. They also drive the dialog's OK, whose message answers are queued beforehand
 * through the shared test helpers.
 */
#include "loyalty/Proprule.h"

#include <gtest/gtest.h>

#include <memory>

#include "loyalty/Mixrule.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Srcrectn.h"
#include "loyalty/Tarrectn.h"
#include "loyalty/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "tests/loyalty/OknaLojTestUtil.h"

namespace {

// The fixture rule's creation day; receipts default to it, so they fall inside the rule's date
// window unless a test moves them.
const TDateTime Dzien = EncodeDate(2024, 3, 10);

// Each test gets a fresh rule with id "3" and changes its public fields between calls to Punkty;
// nothing else is kept between calls.
struct Liniowa : ::testing::Test {
  std::unique_ptr<THlvPLProportionalRule> R = std::make_unique<THlvPLProportionalRule>("3");
  Liniowa() { R->CreateDate = Dzien; }
  // The points of one receipt of that value, dated the rule's first day.
  double Punkty(double Wartosc, TDateTime Data = Dzien) {
    THlvPLSourceReceipt P;
    P.setReceiptId("PAR_1");
    P.setCustomerCode("5");
    P.setReceiptValue(Wartosc);
    P.setReceiptDate(Data);
    return PunktyParagonu(P);
  }
  // Returns -999 when the rule produced no target receipt at all, such as a receipt outside the
  // date window, so that case stays distinct from a receipt rated 0. Otherwise it checks that the
  // first entry has point type "0" and rule id "3", and returns that entry's value.
  double PunktyParagonu(THlvPLSourceReceipt& P) {
    THlvPLSourceReceiptContainer S;
    S.addReceipt(&P);
    THlvPLTargetReceiptContainer T;
    R->computePoints(&S, &T);
    if (T.getReceiptCount() == 0) return -999;
    EXPECT_EQ(T.getReceiptByNumber(0)->getPointTypeByNumber(0), "0");
    EXPECT_EQ(T.getReceiptByNumber(0)->getPointRuleIdByNumber(0), "3");
    return T.getReceiptByNumber(0)->getPointValueByNumber(0);
  }
};

// With no amounts set, a new rule rates 100 zloty as 0; once a minimum is defined, that minimum of
// 2 is given instead.
TEST_F(Liniowa, ANewRuleGivesZeroPointsOrItsMinimum) {
  EXPECT_EQ(Punkty(100), 0);
  R->IsMinPtsDefined = true;
  R->MinPts = 2;
  EXPECT_EQ(Punkty(100), 2);
}

// With 20 zloty per step and 100 points per step, 50.12 is 2.506 steps. Method 0 cuts this to 2
// (200), method 1 raises it to 3 (300), method 2 rounds it to 3 (300), and method 3 keeps 250.6.
// The unknown method 7 gives 0.
TEST_F(Liniowa, FourRoundingMethodsAroundTheirSteps) {
  R->PlnForPoint = 20;
  R->Points = 100;
  // Each row holds a rounding method, a receipt value and the expected points; the loop streams
  // the method and value, so a failure names its row.
  struct {
    int Metoda;
    double Wartosc, Wynik;
  } Przypadki[] = {
      {0, 50.12, 200}, {1, 50.12, 300}, {2, 50.12, 300}, {3, 50.12, 250.6},
      {2, 49.8, 200},   // R 249 rounds to 2 steps
      {2, 50.0, 300},   // R 250: a half goes away from zero
      {2, 49.998, 200}, // just below the half
      {1, 40.0, 200},   // R on a step stays
      {1, 40.001, 200}, // within 0.0001 of a step
      // R 200.5 rounds up to the next step; cutting its fraction first gave 200.
      {1, 40.1, 300},
      {0, 59.99, 200},
      {7, 50.12, 0},
  };
  for (auto& P : Przypadki) {
    R->RoundupMethod = P.Metoda;
    EXPECT_DOUBLE_EQ(Punkty(P.Wartosc), P.Wynik) << P.Metoda << " " << P.Wartosc;
  }
  // Without a step: points per zloty.
  R->Points = 1;
  // Here one point per 2 zloty. Under method 1, 5.0 is 2.5, raised to 3, while 4.0 is exactly 2.
  // Under method 2, 4.99 is 2.495, which gives 2, and 5.0 is 2.5, which gives 3. Under method 3,
  // 0.00025 / 2 = 0.000125 comes out as 0.0001.
  R->PlnForPoint = 2;
  R->RoundupMethod = 1;
  EXPECT_EQ(Punkty(5.0), 3);
  EXPECT_EQ(Punkty(4.0), 2);
  R->RoundupMethod = 2;
  EXPECT_EQ(Punkty(4.99), 2);
  EXPECT_EQ(Punkty(5.0), 3);
  R->RoundupMethod = 3;
  EXPECT_DOUBLE_EQ(Punkty(0.00025), 0.0001);
}

// Progressive calculation starts from ConstNumPts at the minimum receipt value and adds points
// only for the part above it. MinPts and MaxPts then clamp the result, but only for receipts
// inside the value window.
TEST_F(Liniowa, WindowProgressionClampsAndReturns) {
  R->PlnForPoint = 1;
  R->Points = 1;
  R->RoundupMethod = 3;
  R->IsMinValueDefined = true;
  R->MinReceiptValue = 20;
  R->IsProgressiveCalculation = true;
  R->ConstNumPts = 5;
  // 5 + (55 − 20) × 1 = 40; a negative receipt gives the mirrored −40.
  EXPECT_EQ(Punkty(55), 40);
  EXPECT_EQ(Punkty(-55), -40);
  EXPECT_EQ(Punkty(20), 5);
  // Below the minimum, the receipt still gets a target entry worth 0 rather than the -999
  // sentinel.
  EXPECT_EQ(Punkty(19.99), 0);
  R->IsMaxValueDefined = true;
  R->MaxReceiptValue = 100;
  R->IsMinPtsDefined = true;
  R->MinPts = 50;
  // 5 + (99.99 − 20) = 84.99, which is above MinPts 50, so it stays.
  EXPECT_DOUBLE_EQ(Punkty(99.99), 84.99);
  // Outside the window no clamp applies.
  EXPECT_EQ(Punkty(100), 0);
  // A receipt of 100 equals MaxReceiptValue and is outside the window, so the upper bound is
  // exclusive. For 55, the progressive 40 is raised to MinPts 50.
  EXPECT_EQ(Punkty(55), 50);
  R->IsMaxPtsDefined = true;
  R->MaxPts = 60;
  // 99 gives 5 + 79 = 84, capped at 60; the negative receipt is capped at −60.
  EXPECT_EQ(Punkty(99), 60);
  EXPECT_EQ(Punkty(-99), -60);
  // Without progression the threshold only filters.
  R->IsProgressiveCalculation = false;
  R->IsMinPtsDefined = R->IsMaxPtsDefined = false;
  // Without progression, 55 earns its whole value, not 55 − 20, once it passes the threshold.
  EXPECT_EQ(Punkty(55), 55);
}

// Receipt worth 100 with a package value of 4 and items of 30, 50 and 4. Adding 5 to ExcludedAsort
// removes the 30 item, and the item whose last flag is true is the 4 that packaging exclusion
// drops.
TEST_F(Liniowa, ExclusionsSumTheRemainingItemsAndPackagingIsLeftOut) {
  R->PlnForPoint = 1;
  R->RoundupMethod = 3;
  THlvPLSourceReceipt P;
  P.setReceiptId("DOK_1");
  P.setReceiptDate(Dzien);
  P.setReceiptValue(100);
  P.setPackageValue(4);
  P.addItem(1, 1, 5, 30, false);
  P.addItem(2, 1, 6, 50, false);
  P.addItem(3, 1, 6, 4, true);
  // With no exclusion, the receipt value of 100 counts, not the item sum of 84.
  EXPECT_EQ(PunktyParagonu(P), 100);
  R->IsPackageValueExcluded = true;
  // 100 minus the package value of 4 gives 96.
  EXPECT_EQ(PunktyParagonu(P), 96);
  R->ExcludedAsort->Add(5);
  // With an assortment excluded, the points come from the remaining items: 50 + 4 = 54, less the
  // flagged packaging item of 4, gives 50.
  EXPECT_EQ(PunktyParagonu(P), 50);
  R->IsPackageValueExcluded = false;
  // 50 + 4: the packaging item counts again.
  EXPECT_EQ(PunktyParagonu(P), 54);
}

// A receipt one millisecond before CreateDate gets no target receipt; one exactly at CreateDate or
// exactly at DeleteDate is rated. One second past DeleteDate is dropped again.
TEST_F(Liniowa, DateWindowIsInclusiveAtBothEnds) {
  R->PlnForPoint = 1;
  R->RoundupMethod = 3;
  R->CreateDate = EncodeDateTime(2024, 3, 10, 10, 0, 0, 0);
  EXPECT_EQ(Punkty(5, EncodeDateTime(2024, 3, 10, 9, 59, 59, 999)), -999);
  EXPECT_EQ(Punkty(5, R->CreateDate), 5);
  R->DeleteDate = EncodeDateTime(2024, 3, 15, 12, 0, 0, 0);
  EXPECT_EQ(Punkty(5, R->DeleteDate), 5);
  EXPECT_EQ(Punkty(5, EncodeDateTime(2024, 3, 15, 12, 0, 1, 0)), -999);
}

TEST(LiniowaKonflikty, WindowsThatMeetDoNotConflictOpenBoundsDo) {
  // Builds a rule with the given value bounds. A bound whose flag is false is not a bound, so B's
  // upper value of 0 plays no part.
  auto Regula = [](const char* Id, bool MaOd, double Od, bool MaDo, double Do) {
    auto R = std::make_unique<THlvPLProportionalRule>(Id);
    R->IsMinValueDefined = MaOd;
    R->MinReceiptValue = Od;
    R->IsMaxValueDefined = MaDo;
    R->MaxReceiptValue = Do;
    return R;
  };
  auto A = Regula("1", true, 0, true, 100);
  auto B = Regula("2", true, 100, false, 0);
  // [0, 100) and [100, none) only meet at 100, because upper bounds are exclusive.
  EXPECT_FALSE(A->isInConflictWith(B.get()));
  EXPECT_FALSE(B->isInConflictWith(A.get()));
  auto C = Regula("3", false, 0, false, 0);
  auto D = Regula("4", false, 0, false, 0);
  EXPECT_TRUE(C->isInConflictWith(D.get()));
  // Two unbounded rules conflict, but a rule never conflicts with itself.
  EXPECT_FALSE(C->isInConflictWith(C.get()));
  // [100, none) against [200, 300): the open upper bound overlaps; it was
  // read as 0 and let both rules rate the same receipts.
  auto E = Regula("5", true, 200, true, 300);
  EXPECT_TRUE(B->isInConflictWith(E.get()));
  EXPECT_TRUE(E->isInConflictWith(B.get()));
  auto F = Regula("6", true, 300, true, 400);
  EXPECT_FALSE(E->isInConflictWith(F.get()));
  auto G = Regula("7", true, 299.99, true, 400);
  // A lower bound of 299.99 lies inside [200, 300), so the windows overlap.
  EXPECT_TRUE(E->isInConflictWith(G.get()));
  THlvPLProductMixRule M("8");
  // Even an unbounded proportional rule does not conflict with a rule of another kind.
  EXPECT_FALSE(C->isInConflictWith(&M));
}

// Amounts are written with two decimals (0.126 becomes 0.13), and MaxReceiptValue is written even
// though its flag is off. Dates are written as year through milliseconds, so a zero DeleteDate
// prints as the TDateTime epoch. Excluded assortments added as 7 and 3 are written in ascending
// order.
TEST(LiniowaDefinicja, WritesEveryElementInOrderAndReadsItBack) {
  THlvPLProportionalRule R("12");
  R.RuleName = "Co 20 zł";
  R.Exclusive = true;
  R.Priority = 4;
  R.PlnForPoint = 20;
  R.Points = 0.126;
  R.IsMinValueDefined = true;
  R.MinReceiptValue = 10.5;
  R.MaxReceiptValue = 1234.567;
  R.RoundupMethod = 2;
  R.IsMaxPtsDefined = true;
  R.MinPts = -3;
  R.MaxPts = 500;
  R.IsProgressiveCalculation = true;
  R.ConstNumPts = 7;
  R.IsPointsForMotherCard = true;
  R.CreateDate = EncodeDateTime(2024, 3, 10, 14, 5, 6, 789);
  R.ExcludedAsort->Add(7);
  R.ExcludedAsort->Add(3);
  const std::string Tekst = R.writeRuleDefinition();
  EXPECT_EQ(Tekst,
            "<RuleDefinition><RuleCodeName>LinearValue2Points</RuleCodeName>\n<RuleName>Co 20 zł</RuleName>\n"
            "<RuleId>12</RuleId>\n<Exclusive>1</Exclusive>\n<Priority>4</Priority>\n"
            "<PlnForPoint>20.00</PlnForPoint>\n<Points>0.13</Points>\n<IsMinValueDefined>1</IsMinValueDefined>\n"
            "<IsMaxValueDefined>0</IsMaxValueDefined>\n<MinReceiptValue>10.50</MinReceiptValue>\n"
            "<MaxReceiptValue>1234.57</MaxReceiptValue>\n<RoundupMethod>2</RoundupMethod>\n"
            "<IsMinPtsDefined>0</IsMinPtsDefined>\n<IsMaxPtsDefined>1</IsMaxPtsDefined>\n<MinPts>-3</MinPts>\n"
            "<MaxPts>500</MaxPts>\n<IsPackageValueExcluded>0</IsPackageValueExcluded>\n"
            "<IsProgressiveCalculation>1</IsProgressiveCalculation>\n<ConstNumPts>7</ConstNumPts>\n"
            "<Active>true</Active>\n<IsPointsForMotherCard>1</IsPointsForMotherCard>\n"
            "<CreateDate>20240310140506789</CreateDate>\n<DeleteDate>18991230000000000</DeleteDate>\n"
            "<ExcludedAsort>3,7</ExcludedAsort>\n</RuleDefinition>");
  THlvPLProportionalRule C("x");
  C.readRuleDefinition(Tekst);
  // Writing after reading reproduces the text exactly, so every written element is read back.
  EXPECT_EQ(C.writeRuleDefinition(), Tekst);
  EXPECT_EQ(C.RuleId, "12");
  // Points reads back as the rounded 0.13, so any precision beyond two decimals is lost on a round
  // trip.
  EXPECT_DOUBLE_EQ(C.Points, 0.13);
  EXPECT_EQ(C.CreateDate, R.CreateDate);
  EXPECT_EQ(C.DeleteDate, 0);
  std::unique_ptr<ILPSRule> K(R.clone());
  EXPECT_EQ(K->writeRuleDefinition(), Tekst);
  TQelSetOfIntegers A(4);
  A.Add(99);
  K->getExcludedAssortments(&A);
  // The set held 99 before the call and holds 2 after it, so the rule's two assortments replace
  // what the set held.
  EXPECT_EQ(A.GetCount(), 2);
}

TEST(LiniowaDefinicja, AbsentAndOddElementsReadAsTheRulesSay) {
  THlvPLProportionalRule R("1");
  R.Points = 5;
  R.PlnForPoint = 3;
  R.readRuleDefinition(
      "<RuleDefinition><PLNFORPOINT>x</PLNFORPOINT><Active>yes</Active>"
      "<ExcludedAsort> 5,x,-3,7</ExcludedAsort><Priority>p</Priority></RuleDefinition>");
  // The absent Points element resets Points to 1.0 rather than keeping 5, while the unreadable
  // PLNFORPOINT element leaves PlnForPoint at 3.
  EXPECT_EQ(R.Points, 1.0);
  EXPECT_EQ(R.PlnForPoint, 3);
  EXPECT_FALSE(R.Active);
  EXPECT_EQ(R.Priority, 0);
  EXPECT_EQ(R.CreateDate, 0);
  // From " 5,x,-3,7", the x and the −3 are dropped.
  EXPECT_EQ(R.ExcludedAsort->GetCount(), 2);
  EXPECT_TRUE(R.ExcludedAsort->Contains(5));
  EXPECT_TRUE(R.ExcludedAsort->Contains(7));
  // A text that does not parse keeps the defaults but not the dates.
  THlvPLProportionalRule P("2");
  P.readRuleDefinition("<RuleDefinition><RuleName>a<b</RuleName></RuleDefinition>");
  EXPECT_EQ(P.RuleId, "2");
  EXPECT_EQ(P.Points, 1.0);
  // The malformed CreateDate throws, but RuleName, read before it, has already been taken.
  EXPECT_THROW(P.readRuleDefinition("<R><RuleName>n</RuleName><CreateDate>2024x</CreateDate></R>"), Exception);
  EXPECT_EQ(P.RuleName, "n");
}

// What the dialog's OK takes: each value in order, numbers refused with the
// message of their field; a comma is a decimal point in every amount.
TEST(ProporcjonalnaDialog, OkTakesTheTypedValuesAndRefusesWhatIsNoNumber) {
  // Each row holds the values OK passes and the expected error text. Only the first row is
  // accepted, and its values are then checked. The fourth row shows that an empty MinReceiptValue
  // is refused even while IsMinValueDefined is 0.
  struct {
    const char* Wartosci;
    const char* Blad;  // empty: taken
  } Przypadki[] = {
      {"<R><Points>12,5</Points><MinReceiptValue>12,5</MinReceiptValue><MaxReceiptValue>7</MaxReceiptValue></R>", ""},
      {"<R><PlnForPoint>-1</PlnForPoint></R>", "Błędnie wpisana wartość przelicznika ZŁ na punkty"},
      {"<R><Points></Points></R>", "Błędnie wpisana ilość punktów za określoną kwotę"},
      {"<R><IsMinValueDefined>0</IsMinValueDefined><MinReceiptValue></MinReceiptValue></R>",
       "Błędnie wpisana wartość minimalnej wartości paragonu"},
      {"<R><MaxReceiptValue>x</MaxReceiptValue></R>", "Błędnie wpisana wartość maksymalnej wartości paragonu"},
  };
  // Each row gets a fresh rule. A refused row must throw ELPSInvalidValue with its field's text
  // and an empty place; an accepted row falls through to the value checks.
  for (const auto& P : Przypadki) {
    THlvPLProportionalRule R("1");
    try {
      R.setDialogValues(P.Wartosci);
      EXPECT_STREQ(P.Blad, "") << P.Wartosci;
      EXPECT_DOUBLE_EQ(R.Points, 12.5);
      EXPECT_DOUBLE_EQ(R.MinReceiptValue, 12.5) << "12,5 is not cut at the comma";
      EXPECT_DOUBLE_EQ(R.MaxReceiptValue, 7);
    } catch (const ELPSInvalidValue& E) {
      EXPECT_EQ(E.getErrorText(), P.Blad) << P.Wartosci;
      EXPECT_EQ(E.getErrorPlace(), "");
    }
  }
  // A refused value leaves what was taken before it, itself included.
  THlvPLProportionalRule R("1");
  // The refusal comes after PlnForPoint is assigned, so a caller cannot assume the rule is
  // unchanged after ELPSInvalidValue.
  EXPECT_THROW(R.setDialogValues("<R><RuleName>Nowa</RuleName><PlnForPoint>-3</PlnForPoint></R>"), ELPSInvalidValue);
  EXPECT_EQ(R.RuleName, "Nowa");
  EXPECT_DOUBLE_EQ(R.PlnForPoint, -3);
}

// Answers 6 and 7 stand for Yes and No; the test's name pairs No with keeping the dialog open.
TEST(ProporcjonalnaDialog, MotherCardIsAskedAtEveryOkAndNoKeepsTheDialogOpen) {
  THlvPLProportionalRule R("1");
  hlvtest::WyczyscKomunikaty();
  hlvtest::OdpowiedzKomunikatowi(7);
  // Answered No, OK aborts with EAbort and the mother-card flag stays unset.
  EXPECT_THROW(R.setDialogValues("<R><IsPointsForMotherCard>1</IsPointsForMotherCard></R>"), EAbort);
  EXPECT_FALSE(R.IsPointsForMotherCard);
  hlvtest::OdpowiedzKomunikatowi(6);
  R.setDialogValues("<R><IsPointsForMotherCard>1</IsPointsForMotherCard></R>");
  EXPECT_TRUE(R.IsPointsForMotherCard);
  // Two messages were shown: the one answered No and the one answered Yes, so the question comes
  // at every OK that sets the flag.
  ASSERT_EQ(hlvtest::Komunikaty().size(), 2u);
  EXPECT_EQ(hlvtest::Komunikaty()[1],
            "Informacja: Zaznaczenie parametru: \"Czy naliczać punkty wyłącznie dla karty matki\" spowoduje, że punkty "
            "będą naliczane z tej reguły tylko dla kart-matek. Aby punkty były również naliczane na zwykłe karty należy "
            "utworzyć kolejną regułę.\n\n Kontynuować zapis reguły?");
  R.setDialogValues("<R><IsPointsForMotherCard>0</IsPointsForMotherCard></R>");
  EXPECT_FALSE(R.IsPointsForMotherCard);
  EXPECT_TRUE(R.onCheckBoxClick("IsMaxValueDefined", false));
  EXPECT_FALSE(R.onCheckBoxClick("IsPackageValueExcluded", true));
  // An unknown button name returns false, while Info shows an example text whose start and end are
  // checked; its answer is queued before the click.
  EXPECT_FALSE(R.onButtonClick("Inny"));
  hlvtest::OdpowiedzKomunikatowi(1);
  EXPECT_TRUE(R.onButtonClick("Info"));
  const std::string Info = hlvtest::Komunikaty().back();
  const std::string Poczatek = "Info: Poniżej znajduje się przykład prezentujący sposób";
  const std::string Koniec = "(punkty te zostaną dodane to punktów wyliczonych za 35zł)\na na koniec punkty te zostaną "
                             "zaokrąglone wg. wybranej metody zaokrąglania.";
  EXPECT_EQ(Info.substr(0, Poczatek.size()), Poczatek);
  EXPECT_EQ(Info.substr(Info.size() - Koniec.size()), Koniec);
}

}  // namespace
