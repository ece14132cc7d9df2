/*
 * Checks how the back-office loyalty adapter `Db` stores rule definitions, the rule-id counter and
 * the start date in the `Konfig` table. The fixture reads and plants rows directly to do this.
 * Each rule's definition text is split by `PodzielNaCzesci` into pieces of at most 255 characters.
 * The pieces are saved in rows named `Rule_<position>_<piece>`, and `loadRuleConfiguration`,
 * `readRules` and `readRulesFromParams` join them back in order. Each save is also checked against
 * the newest `Zmiana` entry with `Akcja` 109. The counter tests run `getNewRuleId` both inside and
 * outside a transaction opened on `B`.
 */
#include "loyalty/Syshlvdb.h"

#include <gtest/gtest.h>

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "loyalty/Cstrcpbf.h"
#include "loyalty/Errors.h"
#include "loyalty/Gruprule.h"
#include "loyalty/Mixrule.h"
#include "loyalty/Proprule.h"
#include "loyalty/Rulescfg.h"
#include "loyalty/Tarrecpt.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "tests/loyalty/LojTestUtil.h"

namespace {

struct Magazyn : ::testing::Test, hlvtest::LojalnoscNaBazie {
  // Returns a group's rows as "name:length" pairs, sorted by name and joined by commas, or an
  // empty string when the group has no rows. For example, one 120-character `Rule_0_0` row gives
  // "Rule_0_0:120".
  std::string Wiersze(const std::string& Grupa) {
    return W.Scalar("select coalesce(string_agg(ParNazwa || ':' || length(ParWartosc), ',' order by ParNazwa), '') "
                    "from Konfig where ParGrupa = '" + Grupa + "'");
  }
  // Plants a row in the defined-rules group without going through the adapter, so tests can store
  // texts the adapter itself would not write. The values are pasted into the statement as they
  // are, so they must not contain a single quote.
  void Wstaw(const std::string& N, const std::string& T) {
    Sql("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('LPS_RulesConfiguration', '" + N + "', '" + T +
        "')");
  }
  // Text of the log entry with the highest `ZmId` among those with `Akcja` 109, or an empty string
  // when there is none.
  std::string OstatniaZmiana109() {
    return W.Scalar("select coalesce(max(Tekst), '') from Zmiana where ZmId = (select max(ZmId) from Zmiana where "
                    "Akcja = 109)");
  }
};

// Builds a proportional rule with the given id and name and a fixed creation date. The caller owns
// the result.
std::unique_ptr<THlvPLProportionalRule> Liniowa(const std::string& Id, const std::string& Nazwa) {
  auto R = std::make_unique<THlvPLProportionalRule>(Id);
  R->RuleName = Nazwa;
  R->CreateDate = EncodeDate(2024, 3, 1);
  return R;
}

TEST_F(Magazyn, RulesAreStoredInPiecesOf255AndLoadInStoredOrder) {
  std::vector<std::unique_ptr<ILPSRule>> Reguly;
  // Rules with ids "1" to "4" and names R0 to R3.
  for (int I = 0; I < 4; ++I) Reguly.push_back(Liniowa(std::to_string(I + 1), "R" + std::to_string(I)));
  // The fifth rule's text takes three pieces.
  Reguly.push_back(Liniowa("5", std::string(400, 'x')));
  // The mix rule's item is given its name first and its `Id` (3) second.
  auto Mx = std::make_unique<THlvPLProductMixRule>("6");
  Mx->DodajPozycje({"Sok", 3, 1, 2});
  Reguly.push_back(std::move(Mx));
  std::vector<ILPSRule*> Lista;
  for (auto& R : Reguly) Lista.push_back(R.get());
  // Rules are numbered by their position in the list, so the fifth rule (index 4) goes to the
  // `Rule_4_*` rows.
  Db->saveDefinedRules(Lista);
  const std::string Piaty = Trim(Reguly[4]->writeRuleDefinition());
  auto Czesci = THlvPLDatabase::PodzielNaCzesci(Piaty);
  // Guards the indexing of `Czesci[1]` below.
  ASSERT_GE(Czesci.size(), 4u);
  for (auto& C : Czesci) EXPECT_LE(C.size(), 255u);
  // Row k of rule 4 must hold piece k. For example, if piece 0 has 255 characters, the text must
  // contain "Rule_4_0:255,Rule_4_1:...". The rows are adjacent in the output because `Wiersze`
  // sorts by name.
  EXPECT_NE(Wiersze("LPS_RulesConfiguration").find("Rule_4_0:" + std::to_string(Czesci[0].size()) + ",Rule_4_1:" +
                                                   std::to_string(Czesci[1].size()) + ",Rule_4_2:"),
            std::string::npos)
      << Wiersze("LPS_RulesConfiguration");
  // In `LIKE` an underscore matches any character, so it is escaped here. Joining the pieces in
  // name order must give back the trimmed text exactly.
  EXPECT_EQ(W.Scalar("select string_agg(ParWartosc, '' order by ParNazwa) from Konfig where ParNazwa like 'Rule\\_4\\_%'"),
            Piaty);
  EXPECT_EQ(OstatniaZmiana109(), "Zapisano 6 aktywnych reguł");
  THlvPLRuleConfig K(nullptr, true);
  Db->loadRuleConfiguration(&K);
  ASSERT_EQ(K.getDefinedRuleCount(), 6);
  for (int I = 0; I < 6; ++I)
    EXPECT_EQ(K.getRuleByRuleId(K.getDefinedRuleIdByNumber(I))->writeRuleDefinition(),
              Reguly[I]->writeRuleDefinition());
  // The next free id is one more than the highest numeric id loaded: 6 + 1.
  EXPECT_EQ(K.GetLicznikId(), 7);
  // Three saved after six leave the rows of three.
  Lista.resize(3);
  Db->saveDefinedRules(Lista);
  // After the shorter save, no row outside `Rule_0` to `Rule_2` remains, so the rows of rules 3 to
  // 5 are removed and not left behind.
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'LPS_RulesConfiguration' and ParNazwa not like "
                   "'Rule\\_0\\_%' and ParNazwa not like 'Rule\\_1\\_%' and ParNazwa not like 'Rule\\_2\\_%'"),
            0);
  // Rule 2 has exactly as many rows as its text splits into.
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParNazwa like 'Rule\\_2\\_%'"),
            static_cast<int>(THlvPLDatabase::PodzielNaCzesci(Trim(Reguly[2]->writeRuleDefinition())).size()));
}

TEST_F(Magazyn, PiecesNeverBeginOrEndWithABlankTheStoreWouldTrim) {
  // Blanks at 254 and 255: the cut moves back to the last place with a
  // letter on both sides.
  const std::string T = std::string(253, 'x') + "a  b" + std::string(300, 'y');
  auto C = THlvPLDatabase::PodzielNaCzesci(T);
  std::string Razem;
  for (auto& P : C) {
    EXPECT_LE(P.size(), 255u);
    // The cast makes bytes above 127 compare as greater than a blank instead of as negative
    // values.
    EXPECT_GT(static_cast<unsigned char>(P.front()), ' ');
    EXPECT_GT(static_cast<unsigned char>(P.back()), ' ');
    Razem += P;
  }
  // Joining the pieces gives back the input, so moving a cut drops or adds nothing.
  EXPECT_EQ(Razem, T);
  // A cut after 254 or 255 characters would leave a blank on one side of it. The last cut with
  // letters on both sides falls after the 253 x's, so 'a' begins the second piece.
  EXPECT_EQ(C[0].size(), 253u);
  auto Szesc = THlvPLDatabase::PodzielNaCzesci(std::string(600, 'z'));
  ASSERT_EQ(Szesc.size(), 3u);
  // 600 letters with no blanks are cut plainly into 255, 255 and 90. The three sizes are packed
  // into one number so a single check shows all of them.
  EXPECT_EQ(Szesc[0].size() * 1000000 + Szesc[1].size() * 1000 + Szesc[2].size(), 255255090u);
  // At the boundary, 255 characters fit in one piece and 256 need two.
  EXPECT_EQ(THlvPLDatabase::PodzielNaCzesci(std::string(255, 'z')).size(), 1u);
  EXPECT_EQ(THlvPLDatabase::PodzielNaCzesci(std::string(256, 'z')).size(), 2u);
  // A rule whose name has blanks where a plain cut falls loads unchanged.
  auto R = Liniowa("1", "");
  // Offset of the name's first character in the written text, just after the 10-character
  // "<RuleName>" tag.
  const size_t Poczatek = R->writeRuleDefinition().find("<RuleName>") + 10;
  std::string Nazwa(400, 'n');
  // Blanks are placed at text offsets 250 to 259, around the plain cut at 255. For example, if
  // `Poczatek` is 60, name indices 190 to 199 become blanks.
  for (size_t I = 250 - Poczatek; I < 260 - Poczatek; ++I) Nazwa[I] = ' ';
  R->RuleName = Nazwa;
  Db->saveDefinedRules({R.get()});
  THlvPLRuleConfig K(nullptr, true);
  Db->loadRuleConfiguration(&K);
  // The name comes back with all its blanks, so no piece was trimmed where it was cut.
  EXPECT_EQ(K.getRuleByRuleId("1")->getRuleName(), Nazwa);
}

TEST_F(Magazyn, EmptyListsAndGapsAndTextsWithoutAKind) {
  auto R = Liniowa("1", "A");
  // An inactive rule saved with `saveDeletedRules` is logged as "usunietych".
  R->setActive(false);
  Db->saveDeletedRules({R.get()});
  EXPECT_EQ(OstatniaZmiana109(), "Zapisano 1 usunietych reguł");
  const int Zmiany = Liczba("select count(*) from Zmiana where Akcja = 109");
  Db->saveDeletedRules({});
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 109"), Zmiany);
  // Deleted rules go to the group with the `_Del` suffix, using the same row naming.
  EXPECT_EQ(Wiersze("LPS_RulesConfiguration_Del").substr(0, 9), "Rule_0_0:");
  Db->saveDefinedRules({R.get()});
  Db->saveDefinedRules({});
  EXPECT_EQ(Wiersze("LPS_RulesConfiguration"), "");
  EXPECT_EQ(OstatniaZmiana109(), "Zapisano 0 aktywnych reguł");
  // Rule_2_0 missing ends the list; a text without a kind is passed over.
  auto Wstaw = [&](const std::string& N, const std::string& T) {
    Sql("insert into Konfig (ParGrupa, ParNazwa, ParWartosc) values ('LPS_RulesConfiguration', '" + N + "', '" + T +
        "')");
  };
  // This text has no `RuleCodeName`, so it is skipped. `Rule_1_0` loads, and because `Rule_2_0` is
  // missing, `Rule_3_0` is never read.
  Wstaw("Rule_0_0", "<RuleDefinition><RuleId>9</RuleId></RuleDefinition>");
  Wstaw("Rule_1_0", Liniowa("2", "B")->writeRuleDefinition());
  Wstaw("Rule_3_0", Liniowa("4", "D")->writeRuleDefinition());
  std::vector<std::unique_ptr<ILPSRule>> L;
  // Passing true reads the defined-rules group, where the rows above were planted.
  Db->readRules(true, L);
  ASSERT_EQ(L.size(), 1u);
  EXPECT_EQ(L[0]->getRuleId(), "2");
  // An unknown kind ends the loading of the whole group.
  Wstaw("Rule_2_0", "<RuleDefinition><RuleCodeName>Inna</RuleCodeName></RuleDefinition>");
  THlvPLRuleConfig K(nullptr, true);
  try {
    Db->loadRuleConfiguration(&K);
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Brak reguły o podanej nazwie kodowej: Inna");
  }
  // The rule from `Rule_1_0`, read before the failure, is not kept either.
  EXPECT_EQ(K.getDefinedRuleCount(), 0);
}

TEST_F(Magazyn, MarkupInRuleAndLineNamesIsStoredEscapedAndReadsBackWhole) {
  // "&lt;" checks that a stored entity is not decoded twice. A bare "<" checks a name that is
  // nothing but markup.
  for (const std::string Nazwa : {"1<2>3</2>", "a<b/>c>", "x & y", "&lt;", "<"}) {
    auto L = Liniowa("1", Nazwa);
    L->Points = 3;
    auto Mx = std::make_unique<THlvPLProductMixRule>("2");
    Mx->RuleName = Nazwa;
    Mx->PointsForMix = 7;
    Mx->DodajPozycje({Nazwa, 3, 1, 2});
    // Each round overwrites the same two rule rows.
    Db->saveDefinedRules({L.get(), Mx.get()});
    THlvPLRuleConfig K(nullptr, true);
    Db->loadRuleConfiguration(&K);
    ASSERT_EQ(K.getDefinedRuleCount(), 2) << Nazwa;
    auto* L2 = dynamic_cast<THlvPLProportionalRule*>(K.getRuleByRuleId("1"));
    EXPECT_EQ(L2->RuleName, Nazwa);
    EXPECT_EQ(L2->Points, 3) << Nazwa;
    auto* M = dynamic_cast<THlvPLProductMixRule*>(K.getRuleByRuleId("2"));
    EXPECT_EQ(M->RuleName, Nazwa);
    EXPECT_EQ(M->PointsForMix, 7) << Nazwa;
    ASSERT_EQ(M->GetIloscPozycji(), 1) << Nazwa;
    EXPECT_EQ(M->GetPozycja(0).Name, Nazwa);
    EXPECT_EQ(M->GetPozycja(0).Id, 3) << Nazwa;
  }
}

TEST_F(Magazyn, DefinitionsStoredWithRawMarkupInTheirNamesStillLoad) {
  // These rows hold raw < and > inside names, as older stores may contain. The name is read up to
  // its own closing tag, so "</2>" inside a name does not end it.
  Wstaw("Rule_0_0",
        "<RuleDefinition><RuleCodeName>LinearValue2Points</RuleCodeName>\n<RuleName>a<b</RuleName>\n"
        "<RuleId>1</RuleId>\n<Points>3.00</Points>\n</RuleDefinition>");
  Wstaw("Rule_1_0",
        "<RuleDefinition><RuleCodeName>ProductMix2Points</RuleCodeName>\n<RuleName>1<2>3</2></RuleName>\n"
        "<RuleId>2</RuleId>\n<PointsForMix>7</PointsForMix>\n"
        "<Item_0><Item><Name>x>y</Name>\n<Id>5</Id>\n</Item></Item_0>\n</RuleDefinition>");
  // A row written normally sits next to the raw ones.
  Wstaw("Rule_2_0", Liniowa("3", "C")->writeRuleDefinition());
  THlvPLRuleConfig K(nullptr, true);
  Db->loadRuleConfiguration(&K);
  ASSERT_EQ(K.getDefinedRuleCount(), 3);
  auto* L = dynamic_cast<THlvPLProportionalRule*>(K.getRuleByRuleId("1"));
  EXPECT_EQ(L->RuleName, "a<b");
  EXPECT_EQ(L->Points, 3);
  auto* M = dynamic_cast<THlvPLProductMixRule*>(K.getRuleByRuleId("2"));
  EXPECT_EQ(M->RuleName, "1<2>3</2>");
  EXPECT_EQ(M->PointsForMix, 7);
  ASSERT_EQ(M->GetIloscPozycji(), 1);
  EXPECT_EQ(M->GetPozycja(0).Name, "x>y");
  EXPECT_EQ(K.getRuleByRuleId("3")->getRuleName(), "C");
}

TEST_F(Magazyn, RulesFromParamsGoToTheirListByActivity) {
  auto A = Liniowa("3", "A");
  auto B = Liniowa("10", "B");
  B->setActive(false);
  TStringList N, V;
  // The name is matched after trimming and without regard to case, so " rule_1_0 " counts as
  // `Rule_1_0`.
  N.Add(" rule_1_0 ");
  V.Add(B->writeRuleDefinition());
  N.Add("Rule_0_0");
  // Rule A's text is split at 100 characters into two numbered pieces. The pieces are rejoined
  // before parsing.
  V.Add(A->writeRuleDefinition().substr(0, 100));
  N.Add("Rule_0_1");
  V.Add(A->writeRuleDefinition().substr(100));
  THlvPLRuleConfig K(nullptr, true);
  Db->readRulesFromParams(&K, &N, &V);
  ASSERT_EQ(K.getDefinedRuleCount(), 1);
  // Active A goes to the defined list and inactive B to the deleted list.
  ASSERT_EQ(K.getDeletedRuleCount(), 1);
  EXPECT_EQ(K.getDefinedRuleIdByNumber(0), "3");
  EXPECT_EQ(K.getDeletedRuleIdByNumber(0), "10");
  // The counter takes the highest id across both lists, 10, plus one.
  EXPECT_EQ(K.GetLicznikId(), 11);
}

TEST_F(Magazyn, CounterIssuesTheGreaterOfNextAndMinimumUnderALock) {
  // With no counter row, the first id is 1 and the row is created holding 1.
  EXPECT_EQ(Db->getNewRuleId(0), 1);
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParGrupa = 'LPS_RulesCount' and ParNazwa = 'Counter'"),
            "<SysLoyalCounter><RuleCount>1</RuleCount>\n</SysLoyalCounter>");
  Sql("update Konfig set ParWartosc = '<SysLoyalCounter><RuleCount>7</RuleCount></SysLoyalCounter>' where ParGrupa "
      "= 'LPS_RulesCount'");
  // The next number (7 + 1 = 8) is greater than the minimum 3, so 8 is issued. With minimum 12, 12
  // beats the next 9 and is stored.
  EXPECT_EQ(Db->getNewRuleId(3), 8);
  EXPECT_EQ(Db->getNewRuleId(12), 12);
  Sql("update Konfig set ParWartosc = '<SysLoyalCounter><RuleCount>abc</RuleCount></SysLoyalCounter>' where "
      "ParGrupa = 'LPS_RulesCount'");
  // A count that is not a number reads as 0, so 1 is issued. The row is updated in place, leaving
  // only one row.
  EXPECT_EQ(Db->getNewRuleId(0), 1);
  EXPECT_EQ(Liczba("select count(*) from Konfig where ParGrupa = 'LPS_RulesCount'"), 1);
  // Inside a transaction the counter's row is held: another program's
  // number waits instead of repeating this one.
  B->StartTransakcji();
  EXPECT_EQ(Db->getNewRuleId(0), 2);
  Sql("set lock_timeout = '300ms'");
  // Another connection's update of the counter row waits past the 300 ms lock timeout and fails
  // while `B`'s transaction is open.
  EXPECT_ANY_THROW(Sql("update Konfig set ParWartosc = ParWartosc where ParGrupa = 'LPS_RulesCount'"));
  B->KoniecTransakcji();
  // After the commit, the same update goes through.
  Sql("update Konfig set ParWartosc = ParWartosc where ParGrupa = 'LPS_RulesCount'");
  // A counter that is no XML fails and stores nothing.
  Sql("update Konfig set ParWartosc = '<a>' where ParGrupa = 'LPS_RulesCount'");
  EXPECT_ANY_THROW(Db->getNewRuleId(0));
  EXPECT_EQ(W.Scalar("select ParWartosc from Konfig where ParGrupa = 'LPS_RulesCount'"), "<a>");
  // The failure also leaves no transaction open on `B`.
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Magazyn, InitDateIsACompressedDateTimeOrZero) {
  // With no row, the start date is 0. Text that cannot be read as a date, such as "abc", also
  // gives 0.
  EXPECT_EQ(Db->readInitDate(), 0);
  Sql("insert into Konfig values ('LPS_Config', 'InitDate', 'abc')");
  EXPECT_EQ(Db->readInitDate(), 0);
  // The digits are year, month, day, hour, minute, second and milliseconds: '20240310120000000' is
  // 10 March 2024 at 12:00:00.000.
  Sql("update Konfig set ParWartosc = '20240310120000000' where ParGrupa = 'LPS_Config'");
  EXPECT_EQ(Db->readInitDate(), EncodeDateTime(2024, 3, 10, 12, 0, 0, 0));
}

}  // namespace
