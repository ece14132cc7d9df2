/*
 * Checks the rule configuration that holds defined and deleted rules and applies them to a sale.
 * Exclusive rules run first by priority and withhold every receipt they rated from the rules after
 * them. TRegula records each computePoints call in the shared Kolejnosc list, so the tests can see
 * the order. The dialog tests queue grid choices, field values and message answers through the
 * test helpers before the call that shows the dialogs. TBazaDocelowa supplies new rule ids, and
 * the managers are released at the end of those tests.
 */
#include "loyalty/Rulescfg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "loyalty/Errors.h"
#include "loyalty/Gruprule.h"
#include "loyalty/Proprule.h"
#include "loyalty/Ruleman.h"
#include "loyalty/Rulessel.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Srcrectn.h"
#include "loyalty/Tarrectn.h"
#include "loyalty/Uimanag.h"
#include "platform/rtl/SysUtils.h"
#include "tests/loyalty/OknaLojTestUtil.h"

namespace {

// Filled by every TRegula and its clones and never cleared automatically, so a test that checks
// the order clears it before applyRules.
std::vector<std::string> Kolejnosc;

// A point per zloty, noting when it runs.
struct TRegula : THlvPLProportionalRule {
  // The start on the first day of 2024 puts every test receipt, dated February or March 2024,
  // inside the window. At 1 zloty per point, each 10-zloty receipt from Sprzedaz rates 10.
  TRegula(const std::string& Id, bool Wylaczna, int Priorytet) : THlvPLProportionalRule(Id) {
    Exclusive = Wylaczna;
    Priority = Priorytet;
    CreateDate = EncodeDate(2024, 1, 1);
    PlnForPoint = 1;
  }
  // Records the id before delegating, so even a rule that rates nothing shows up in the order.
  void computePoints(ILPSSourceReceiptContainer* S, ILPSTargetReceiptContainer* T) override {
    Kolejnosc.push_back(RuleId);
    THlvPLProportionalRule::computePoints(S, T);
  }
  // Returns a TRegula, so copies made from this rule keep recording; assign brings over the fields
  // the base rule copies.
  ILPSRule* clone() override {
    auto* C = new TRegula(RuleId, Exclusive, Priority);
    C->assign(this);
    return C;
  }
};

// Builds a sale in which every receipt is worth 10, with the given ids and dates.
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
  // Added out of order, D first, to show that the running order comes from exclusivity and
  // priority.
  for (ILPSRule* R : std::vector<ILPSRule*>{&D, &A, &B, &C}) K.addDefinedRule(R);
  auto S = Sprzedaz({{"PAR_1", EncodeDate(2024, 2, 1)}});
  THlvPLTargetReceiptContainer T;
  Kolejnosc.clear();
  K.applyRules(&S, &T);
  ASSERT_EQ(Kolejnosc.size(), 4u);
  // B has the highest priority, 9, so it runs first; the non-exclusive D runs last.
  EXPECT_EQ(Kolejnosc[0], "2");
  EXPECT_EQ(Kolejnosc[3], "4");
  // A and C share priority 5, so only that both ran is checked, not their order.
  EXPECT_NE(Kolejnosc[1], Kolejnosc[2]);
  // Only the first exclusive rule saw the receipt.
  ASSERT_EQ(T.getReceiptCount(), 1);
  EXPECT_EQ(T.getReceiptByNumber(0)->getPointValueCount(), 1);
  // B rated the receipt, so neither the other exclusive rules nor D added an entry for it.
  EXPECT_EQ(T.getReceiptByNumber(0)->getPointRuleIdByNumber(0), "2");
}

TEST(KonfiguracjaRegul, AReceiptRatedZeroByAnExclusiveRuleIsStillWithheld) {
  THlvPLRuleConfig K(nullptr, true);
  TRegula A("1", true, 1), B("2", false, 0);
  // PlnForPoint 0 makes A rate the receipt at 0 points, but A still withholds it from B, so B adds
  // no second entry.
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
  // Deleted at noon on 10 March, so PAR_1 at 11:00 is rated and PAR_2 on 11 March is not.
  A.DeleteDate = EncodeDateTime(2024, 3, 10, 12, 0, 0, 0);
  A.Active = false;
  K.addDeletedRule(&A);
  auto S = Sprzedaz({{"PAR_1", EncodeDateTime(2024, 3, 10, 11, 0, 0, 0)}, {"PAR_2", EncodeDate(2024, 3, 11)}});
  THlvPLTargetReceiptContainer T;
  K.applyRules(&S, &T);
  ASSERT_EQ(T.getReceiptCount(), 1);
  EXPECT_EQ(T.getReceiptByNumber(0)->getSourceReceiptId(), "PAR_1");
  EXPECT_EQ(K.getDefinedRuleCount(), 0);
  // applyRules leaves the rule in the deleted list and does not move it.
  EXPECT_EQ(K.getDeletedRuleCount(), 1);
  // Pusta holds neither defined nor deleted rules, unlike K, which ran with only a deleted rule.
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
  // An empty configuration reports 0 as its earliest date.
  EXPECT_EQ(K.getEarliestRuleDate(), 0);
  TRegula A("3", false, 0), B("10", false, 0), C("x", false, 0);
  A.CreateDate = EncodeDateTime(2024, 3, 5, 18, 0, 0, 0);
  B.CreateDate = EncodeDateTime(2024, 3, 5, 8, 0, 0, 0);
  C.CreateDate = EncodeDateTime(2024, 3, 7, 8, 0, 0, 0);
  K.addDefinedRule(&A);
  K.addDefinedRule(&B);
  // With ids 3 and 10 added, the counter stands at 10 + 1 = 11.
  EXPECT_EQ(K.GetLicznikId(), 11);
  K.addDefinedRule(&C);
  // The non-numeric id x leaves the counter unchanged.
  EXPECT_EQ(K.GetLicznikId(), 11);
  // The same day: the first met stays.
  EXPECT_EQ(K.getEarliestRuleDate(), A.CreateDate);
  // The same id again assigns over the held copy.
  A.RuleName = "nowa";
  K.addDefinedRule(&A);
  EXPECT_EQ(K.getDefinedRuleCount(), 3);
  EXPECT_EQ(K.getRuleByRuleId("3")->getRuleName(), "nowa");
  K.deleteRule("3");
  // An unknown id is passed over without an exception.
  K.deleteRule("99");
  EXPECT_EQ(K.getDefinedRuleCount(), 2);
  ASSERT_EQ(K.getDeletedRuleCount(), 1);
  EXPECT_FALSE(K.getRuleByRuleId("3")->isActive());
  // getRuleByRuleId also finds deleted rules, which deleteRule marks inactive and dates.
  EXPECT_GT(K.getRuleByRuleId("3")->getDeleteDate(), 0);
  try {
    K.getRuleByRuleId("5");
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Nie znaleziono reguły o ID: 5");
    EXPECT_EQ(E.getErrorPlace(), "THlvPLRuleConfig::getRuleByRuleId()");
  }
  // With two defined rules, index 2 is one past the end.
  EXPECT_THROW(K.getDefinedRuleIdByNumber(2), ELPSItemNotFound);
  THlvPLProductGroupRule G("12");
  G.IsStartDateDefined = true;
  G.StartDate = EncodeDate(2024, 1, 1);
  K.addDeletedRule(&G);
  // Deleted rules count toward the earliest date, and a group rule contributes its StartDate.
  EXPECT_EQ(K.getEarliestRuleDate(), EncodeDate(2024, 1, 1));
}

TEST(MenedzerRegul, KindsByCodeNameAndNumber) {
  ILPSRuleManager* M = getRuleManager();
  EXPECT_EQ(M->getRuleKindCount(), 3);
  EXPECT_EQ(M->getRuleCodeNameByNumber(2), "ProductGroup2Points");
  EXPECT_EQ(M->getRuleDescriptionByNumber(0), "Proporcjonalne przeliczanie wartości na punkty");
  // An index past the three kinds gives an empty name instead of throwing.
  EXPECT_EQ(M->getRuleKindByNumber(3), "");
  std::unique_ptr<ILPSRule> R(M->createRuleByCodeName("ProductMix2Points", "7"));
  EXPECT_EQ(R->getRuleId(), "7");
  try {
    // Code names match exactly, so the lower-case spelling is not found.
    M->createRuleByCodeName("productmix2points", "1");
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Brak reguły o podanej nazwie kodowej: productmix2points");
  }
  releaseRuleManager();
}

// Issues rule ids from its own counter; stores nothing.
struct TBazaDocelowa : ILPSTargetDatabase {
  int Licznik = 0;
  int getNewRuleId(int Minimum) override { return Licznik = std::max(Licznik + 1, Minimum); }
  void loadRuleConfiguration(ILPSRuleConfiguration*) override {}
  void readRulesFromParams(ILPSRuleConfiguration*, TStrings*, TStrings*) override {}
  void saveRuleConfiguration(ILPSRuleConfiguration*) override {}
  void writePoints(ILPSRuleConfiguration*, ILPSTargetReceiptContainer*) override {}
  ILPSTargetReceiptContainer* createTargetReceiptContainer() override { return nullptr; }
  void readPointsDocuments(std::string, ILPSTargetReceiptContainer*, TDateTime, TDateTime) override {}
  void deletePoints(ILPSTargetReceiptContainer*) override {}
  void deletePointsInPeriod(TFmHLVProgress*, TDateTime, TDateTime, bool) override {}
  void startTransaction() override {}
  void commitTransaction() override {}
  void rollbackTransaction() override {}
};

TEST(KonfiguracjaRegul, AddingAConflictingRuleReopensItsDialogAndCancelStoresNothing) {
  // Stara is unbounded, and so is the new rule typed in below, so they conflict just as two
  // unbounded rules did earlier.
  THlvPLRuleConfig K(nullptr, false);
  TBazaDocelowa B;
  K.setTargetDatabase(&B);
  THlvPLProportionalRule Stara("4");
  Stara.RuleName = "Stara";
  K.addDefinedRule(&Stara);
  hlvtest::WyczyscKomunikaty();
  // The kind: the first row; then OK on the new rule (conflicts), the
  // conflict message, then Cancel.
  hlvtest::WybierzWierszIOk("GrReguly", 0);
  hlvtest::WypelnijIOk({{"RuleName", "Nowa"}});
  hlvtest::OdpowiedzKomunikatowi(1);
  hlvtest::ZamknijDialog(2);
  // Runs through the queued steps: kind selector, rule dialog, conflict message, and the reopened
  // dialog cancelled.
  K.addRule();
  EXPECT_EQ(K.getDefinedRuleCount(), 1);
  ASSERT_EQ(hlvtest::Komunikaty().size(), 1u);
  EXPECT_EQ(hlvtest::Komunikaty()[0], "Informacja: Reguła jest w konflikcie z regułą: Stara");
  EXPECT_EQ(B.Licznik, 5) << "the new id was taken though nothing was stored";

  // Without a conflict the rule is stored under its new id.
  Stara.IsMaxValueDefined = true;
  // Stara becomes [none, 50) and the new rule [50, none), which meet at 50 without overlapping;
  // adding Stara again assigns over the copy held under "4".
  Stara.MaxReceiptValue = 50;
  K.addDefinedRule(&Stara);
  hlvtest::WybierzWierszIOk("GrReguly", 0);
  hlvtest::WypelnijIOk({{"RuleName", "Od 50"}, {"IsMinValueDefined", "1"}, {"MinReceiptValue", "50"}});
  K.addRule();
  ASSERT_EQ(K.getDefinedRuleCount(), 2);
  // The second id request returns max(5 + 1, 5) = 6.
  EXPECT_EQ(K.getDefinedRuleIdByNumber(1), "6");
  EXPECT_EQ(K.getRuleByRuleId("6")->getRuleName(), "Od 50");
  // Leaving the kind selector adds nothing and takes no id.
  hlvtest::ZamknijDialog(2);
  // Cancelling the kind selector requests no id, so the counter stays at 6.
  K.addRule();
  EXPECT_EQ(B.Licznik, 6);
  releaseUIManager();
  releaseRuleManager();
}

TEST(KonfiguracjaRegul, RuleListDialogDeletesAndEditsCopiesOfItsRules) {
  THlvPLRuleConfig K(nullptr, false);
  THlvPLProportionalRule A("1"), B("2");
  A.RuleName = "A";
  B.RuleName = "B";
  K.addDefinedRule(&A);
  K.addDefinedRule(&B);
  // In this grid, NazwaReguly shows the rule's name, OpisReguly its kind's description, and a row
  // past the end gives an empty text.
  EXPECT_EQ(K.getGridCellText("GrReguly", "NazwaReguly", 1), "B");
  EXPECT_EQ(K.getGridCellText("GrReguly", "OpisReguly", 0), "Proporcjonalne przeliczanie wartości na punkty");
  EXPECT_EQ(K.getGridCellText("GrReguly", "NazwaReguly", 2), "");
  // A double click opens a copy: a refused OK that took the name before the
  // error and then Cancel leave the stored rule as it was.
  hlvtest::WypelnijIOk({{"RuleName", "Zmieniona"}, {"Points", "-1"}});
  hlvtest::OdpowiedzKomunikatowi(1);
  K.onGridCellClick("GrReguly", "NazwaReguly", 0);
  // The refused OK had already taken "Zmieniona" into the copy it edited, yet the stored rule
  // keeps "A".
  EXPECT_EQ(K.getRuleByRuleId("1")->getRuleName(), "A");
  // The list dialog itself: Usuń on the second row, answered Yes.
  hlvtest::WyczyscKomunikaty();
  // Selects row 1, clicks UsunRegule and answers Yes, all queued before the list dialog opens.
  hlvtest::WybierzWierszIKliknij("GrReguly", 1, "UsunRegule");
  hlvtest::OdpowiedzKomunikatowi(6);
  EXPECT_EQ(getUIManager()->showDialog(&K, false), 2);
  EXPECT_EQ(hlvtest::Komunikaty().at(0), "Pytanie: Czy chcesz usunąć regułę: B ?");
  EXPECT_EQ(K.getDefinedRuleCount(), 1);
  ASSERT_EQ(K.getDeletedRuleCount(), 1);
  // The removed rule moves to the deleted list as inactive and can still be found by its id.
  EXPECT_FALSE(K.getRuleByRuleId("2")->isActive());
  EXPECT_FALSE(K.onButtonClick("Inny"));
  releaseUIManager();
}

TEST(WyborRodzaju, DescribesItsGridAndTakesTheChosenRow) {
  THlvPLRulesSelector S;
  EXPECT_EQ(S.getDialogDescription(false),
            "<RuleSelector><TForm><Caption>Wybierz rodzaj reguły systemu lojalnościowego</Caption>\n<Width>350</Width>\n"
            "<Height>150</Height>\n<HAlignment>Center</HAlignment>\n<VAlignment>Center</VAlignment>\n"
            "<BorderStyle>bsSingle</BorderStyle>\n<BorderIcons><TBorderIcon>biSystemMenu</TBorderIcon>\n</BorderIcons>\n"
            "</TForm>\n<StatusButtons><TStatusButton><Name>OK</Name>\n<ShortCut>F2</ShortCut>\n"
            "<ShortCutText>F2, Enter</ShortCutText>\n<Caption>OK</Caption>\n<Enabled>true</Enabled>\n"
            "<Visible>true</Visible>\n<ModalResult>mrOk</ModalResult>\n<DefaultOnEnter>true</DefaultOnEnter>\n"
            "</TStatusButton>\n<TStatusButton><Name>Anuluj</Name>\n<ShortCut>Esc</ShortCut>\n<Caption>Anuluj</Caption>\n"
            "<Enabled>true</Enabled>\n<Visible>true</Visible>\n<ModalResult>mrCancel</ModalResult>\n</TStatusButton>\n"
            "</StatusButtons>\n<Containers><Container><TPanel><Name>PanGrid</Name>\n<Width>0</Width>\n"
            "<Height>40</Height>\n<Align>alClient</Align>\n<BevelOuter>None</BevelOuter>\n</TPanel>\n<Controls>"
            "<TMHeader><Name>HReguly</Name>\n<Height>30</Height>\n<Align>alTop</Align>\n<Sections><TMSection>"
            "<Name>NazwaReguly</Name>\n<Title>Nazwa</Title>\n<Alignment>maLeftTop</Alignment>\n"
            "<TitleAlignment>maCenter</TitleAlignment>\n<Size>350</Size>\n<AllowClick>true</AllowClick>\n"
            "</TMSection>\n</Sections>\n</TMHeader>\n<TMTextGrid><Name>GrReguly</Name>\n<Width>0</Width>\n"
            "<Height>0</Height>\n<Align>alClient</Align>\n<Header>HReguly</Header>\n<LinesPerRow>1</LinesPerRow>\n"
            "<Rows>3</Rows>\n<Style>mgsRowSelect</Style>\n</TMTextGrid>\n</Controls>\n</Container>\n"
            "</Containers>\n</RuleSelector>");
  // In the selector's grid, NazwaReguly gives a kind's description and OpisReguly its code name;
  // row 3 is past the three kinds.
  EXPECT_EQ(S.getGridCellText("GrReguly", "NazwaReguly", 2), "Punkty za dowolny towar z grupy");
  EXPECT_EQ(S.getGridCellText("GrReguly", "OpisReguly", 1), "ProductMix2Points");
  EXPECT_EQ(S.getGridCellText("GrReguly", "NazwaReguly", 3), "");
  struct {
    const char* Wartosci;
    const char* Wybrana;
  } Przypadki[] = {{"<><GrReguly>2</GrReguly></>", "ProductGroup2Points"},
                   {"<><Inna>1</Inna></>", "ProductGroup2Points"},
                   {"<><GrReguly>x</GrReguly></>", "LinearValue2Points"},
                   {"<<<", "LinearValue2Points"},
                   {"<><GrReguly>3</GrReguly></>", ""}};
  // The rows run in order, and each builds on the previous one. Without a GrReguly element, the
  // earlier choice of row 2 stays. An unreadable number, or text that does not parse, selects row
  // 0. Row 3 selects no kind.
  for (const auto& P : Przypadki) {
    S.setDialogValues(P.Wartosci);
    EXPECT_EQ(S.getSelectedRuleCodeName(), P.Wybrana) << P.Wartosci;
  }
  releaseRuleManager();
}

// Unlike the cancelled double click, OK in the details dialog stores the edited copy back under
// the same id.
TEST(KonfiguracjaRegul, RuleListDetailsShowACopyAndStoreItOnOk) {
  THlvPLRuleConfig K(nullptr, false);
  THlvPLProportionalRule A("1");
  A.RuleName = "A";
  K.addDefinedRule(&A);
  hlvtest::WybierzWierszIKliknij("GrReguly", 0, "KonfigurujRegule");
  hlvtest::WypelnijIOk({{"RuleName", "A2"}});
  EXPECT_EQ(getUIManager()->showDialog(&K, false), 2);
  EXPECT_EQ(K.getRuleByRuleId("1")->getRuleName(), "A2");
  EXPECT_EQ(K.getDefinedRuleCount(), 1);
  releaseUIManager();
}

}  // namespace
