/*
 * Tests the product list's group operations and its id-set helpers. It covers the SQL text
 * builders, the batching used when sending to tills and for group changes, how those batches
 * relate to the caller's transaction, the id sets in and outside a shop network, and the warehouse
 * choice message. The fixture seeds products 1000 to 2499. Their assortment follows id mod 3 (0
 * gives 11, 1 gives 12, 2 gives none), and even ids get category 21 and are hidden on tills. Tests
 * clear and inspect the recorded statements with Wyczysc, Zapisy and Otwarte, and count rows with
 * Ile and Liczba.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvlitwg.h"
#include "backoffice/dictionaries/products/Dhlvlitwz.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "platform/rtl/DateTime.h"
#include "tests/backoffice/db/MessageBoxAnswers.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// Adds Ile consecutive ids starting at Od; an Ile of 0 adds nothing.
void Wypelnij(TQelSetOfIntegers& Z, int Od, int Ile) {
  for (int i = 0; i < Ile; ++i) Z.Add(Od + i);
}

// Products 1000.. in three kinds: assortment 11, another one and none; every
// other one hidden on tills.
struct GrupyTowarow : ::testing::Test, hlvtest::SlownikiNaBazie {
  GrupyTowarow() {
    SetSleepFunction([](uint32_t) {});
    W.Sql->Exec(
        "insert into Towar (TowId, Nazwa, AsId, KatId, UkrycNaKasie) overriding system value "
        "select g, 'T' || g, case g % 3 when 0 then 11 when 1 then 12 end, case when g % 2 = 0 then 21 end, "
        "case when g % 2 = 0 then 1 end from generate_series(1000, 2499) g");
  }
  ~GrupyTowarow() override { SetSleepFunction(nullptr); }
  // Counts the Towar rows matching a where condition.
  int Ile(const std::string& Warunek) { return Liczba("select count(*) from Towar where " + Warunek); }
};

// These builders need no database, so the test runs without the fixture.
TEST(IdSets, BatchStatementsWriteSixteenIdsALine) {
  TQelSetOfIntegers Z(16);
  Wypelnij(Z, 1, 17);
  // true sets PoziomCen to 0 and false sets it to 1. A line break follows every sixteenth id, so
  // the 17th id starts a new line.
  EXPECT_EQ(SqlWysylaniaNaKasy(true, &Z, 0, 17),
            "update Towar set\r\n PoziomCen = 0,\r\n Zmiana = getdate(), ZmianaIstotna = getdate()\r\n"
            "where TowId in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\r\n 17)");
  // The offset and count pick ids by their position in the set: from position 15, two ids give 16
  // and 17.
  EXPECT_EQ(SqlWysylaniaNaKasy(false, &Z, 15, 2),
            "update Towar set\r\n PoziomCen = 1,\r\n Zmiana = getdate(), ZmianaIstotna = getdate()\r\n"
            "where TowId in (16, 17)");

  // The group changes' queries list the ids only below 256 of them.
  TQelSetOfIntegers Zaznaczone(16);
  Wypelnij(Zaznaczone, 100, 17);
  EXPECT_EQ(SqlPotrzebyZmianyGrupowej("where UkrycNaKasie = 1\r\n", &Zaznaczone),
            "select TowId from Towar\r\nwhere UkrycNaKasie = 1\r\nand   TowId in (\r\n"
            " 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,\r\n 116)\r\n"
            "order by TowId");
  // 17 + 238 = 255 ids, which still get an id list.
  Wypelnij(Zaznaczone, 117, 238);  // 255
  EXPECT_NE(SqlPotrzebyZmianyGrupowej("", &Zaznaczone).find("TowId in ("), std::string::npos);
  // At 256 ids the id list is dropped and only the where condition remains.
  Zaznaczone.Add(1000);  // 256
  EXPECT_EQ(SqlPotrzebyZmianyGrupowej("where UkrycNaKasie = 1\r\n", &Zaznaczone),
            "select TowId from Towar\r\nwhere UkrycNaKasie = 1\r\norder by TowId");
  TQelSetOfIntegers Partia(16);
  Wypelnij(Partia, 7, 2);
  EXPECT_EQ(SqlZmianyGrupowej("set AsId = 4, Zmiana = getdate(), ZmianaIstotna = getdate()\r\n", &Partia),
            "update Towar\r\nset AsId = 4, Zmiana = getdate(), ZmianaIstotna = getdate()\r\n"
            "where TowId in (\r\n 7, 8)\r\n");
  EXPECT_EQ(SqlFlagSklepowZmianyGrupowej(&Partia),
            "update SklepFlagi set ZmianaIstotna = getdate()\r\nwhere TowId in (\r\n 7, 8)\r\n");
}

TEST_F(GrupyTowarow, SendingToDevicesGoesIn255IdBatchesWithTheirChangeLog) {
  struct {
    int Ile;
    bool Wysylac;
    size_t Zdan;
  } Przypadki[] = {{255, false, 1}, {256, false, 2}, {256, true, 2}, {1, true, 1}};
  for (const auto& P : Przypadki) {
    // Every product starts at the opposite level, so each id in the set really changes.
    W.Sql->Exec("update Towar set PoziomCen = " + std::string(P.Wysylac ? "1" : "0"));
    W.Sql->Exec("delete from ZmianaTabeli; delete from Zmiana");
    TQelSetOfIntegers Z(100);
    Wypelnij(Z, 1000, P.Ile);
    Wyczysc();
    UstawWysylanieNaKasy(M.get(), P.Wysylac, &Z);
    EXPECT_EQ(Zapisy("Towar").size(), P.Zdan) << P.Ile;
    // Sending sets level 0 and not sending sets 1; only the ids in the set get a change time.
    const std::string Poziom = P.Wysylac ? "0" : "1";
    EXPECT_EQ(Ile("PoziomCen = " + Poziom), P.Ile) << P.Ile;
    EXPECT_EQ(Ile("PoziomCen = " + Poziom + " and ZmianaIstotna is not null and TowId < " +
                  std::to_string(1000 + P.Ile)),
              P.Ile);
    // Each direction logs its own action, once per product. The last id in the set has one entry
    // and the id after it has none.
    const int Akcja = P.Wysylac ? 218 : 219;
    EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = " + std::to_string(Akcja)), P.Ile);
    EXPECT_EQ(Zmiany(Akcja, 1000 + P.Ile - 1), 1);
    EXPECT_EQ(Zmiany(Akcja, 1000 + P.Ile), 0);
  }
}

TEST_F(GrupyTowarow, AThousandProductsGoInTheCallersOneTransaction) {
  TQelSetOfIntegers Z(100);
  Wypelnij(Z, 1000, 1000);
  // Rolled back by the caller: none of the four batches stays.
  B->StartTransakcji();
  UstawWysylanieNaKasy(M.get(), false, &Z);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(Ile("PoziomCen = 1"), 0);
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 219"), 0);
  // Committed by the caller: all of them together.
  Wyczysc();
  B->StartTransakcji();
  UstawWysylanieNaKasy(M.get(), false, &Z);
  B->KoniecTransakcji();
  // 1000 ids in batches of at most 255 make four statements: 255, 255, 255 and 235.
  EXPECT_EQ(Zapisy("Towar").size(), 4u);
  EXPECT_EQ(Ile("PoziomCen = 1"), 1000);
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 219"), 1000);
}

TEST_F(GrupyTowarow, AFailingBatchLeavesTheEarlierOnesCommitted) {
  // The second batch names a product the trigger refuses.
  W.Sql->Exec(
      "create function odmowa() returns trigger language plpgsql as $$ begin "
      "if new.TowId = 1300 then raise exception 'odmowa'; end if; return new; end $$; "
      "create trigger odmowa before update on Towar for each row execute function odmowa()");
  TQelSetOfIntegers Z(100);
  Wypelnij(Z, 1000, 400);
  EXPECT_ANY_THROW(UstawWysylanieNaKasy(M.get(), false, &Z));
  // Without a caller's transaction each batch commits alone, so the first 255 stay and no
  // transaction is left open after the error.
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Ile("PoziomCen = 1"), 255);
  EXPECT_EQ(Liczba("select count(*) from Zmiana where Akcja = 219"), 255);
}

TEST_F(GrupyTowarow, AMoveToAnAssortmentChangesExactlyTheMarkedProductsWithoutOneToo) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  // 1,000 marked: 333 already in 11, 334 in 12, 333 without an assortment.
  Wypelnij(L->FZaznaczone, 1000, 1000);
  L->FNowyAsId = 11;
  Wyczysc();
  L->PrzenoszenieDoAsortymentu(nullptr);
  EXPECT_EQ(Ile("AsId = 11 and TowId between 1000 and 1999"), 1000);
  // Only the 667 marked products outside assortment 11 are written, since the 333 already in it
  // need nothing.
  EXPECT_EQ(Ile("ZmianaIstotna is not null"), 667);
  // Unmarked products from 2000 up keep their assortment.
  EXPECT_EQ(Ile("(AsId is null or AsId <> 11) and TowId >= 2000"), 333);
  // 667 needed: three batches of at most 255, each its own transaction.
  ASSERT_EQ(Zapisy("Towar").size(), 3u);
  // Outside the head office no shop flags are written.
  EXPECT_EQ(Zapisy("SklepFlagi").size(), 0u);
  EXPECT_EQ(Otwarte.back().find("TowId in"), std::string::npos);  // 1,000 ids: filtered in memory
  // Nothing left to move: no statement at all.
  Wyczysc();
  L->PrzenoszenieDoAsortymentu(nullptr);
  // A second run finds every marked product already in 11, so it issues no update.
  EXPECT_TRUE(Zapisy("Towar").empty());
}

TEST_F(GrupyTowarow, AGroupChangeThatFailsKeepsTheBatchesBeforeIt) {
  W.Sql->Exec(
      "create function odmowa() returns trigger language plpgsql as $$ begin "
      "if new.TowId = 1700 then raise exception 'odmowa'; end if; return new; end $$; "
      "create trigger odmowa before update on Towar for each row execute function odmowa()");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  Wypelnij(L->FZaznaczone, 1000, 1000);
  // Every marked product needs the change, so batches run 1000 to 1254, 1255 to 1509 and 1510 to
  // 1764. The third holds 1700 and fails as a whole, leaving 510 changed.
  L->FNowaKatId = 22;  // every one of them needs it
  EXPECT_ANY_THROW(L->PrzenoszenieDoKategorii(nullptr));
  EXPECT_FALSE(B->GetCzyWTransakcji());
  EXPECT_EQ(Ile("KatId = 22"), 510);  // two batches of 255; the third failed whole
}

TEST_F(GrupyTowarow, CategoryAndTillHidingChangeOnlyWhatNeedsIt) {
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  Wypelnij(L->FZaznaczone, 1000, 10);
  L->FNowaKatId = 22;
  Wyczysc();
  L->PrzenoszenieDoKategorii(nullptr);
  EXPECT_EQ(Ile("KatId = 22"), 10);
  // Ten marked ids stay below 256, so the single selection lists them after the needs-change
  // condition.
  ASSERT_EQ(Otwarte.size(), 1u);
  EXPECT_NE(Otwarte[0].find("where ((KatId is null) or (KatId <> 22))\r\nand   TowId in (\r\n 1000, 1001"),
            std::string::npos);
  L->FUkrywac = false;
  Wyczysc();
  L->ZmianaUkryciaNaKasach(nullptr);
  // Only the five even products were hidden; the odd ones keep their null, so unhiding changes
  // five rows.
  EXPECT_EQ(Ile("UkrycNaKasie = 0"), 5);  // the five that were hidden
  EXPECT_EQ(Ile("UkrycNaKasie = 1 and TowId < 1010"), 0);
  L->FUkrywac = true;
  L->ZmianaUkryciaNaKasach(nullptr);
  EXPECT_EQ(Ile("UkrycNaKasie = 1 and TowId < 1010"), 10);
}

// Outside a network every product counts as changeable. No product has a central code, and
// SpiszTowaryZCKU empties the set it was given.
TEST_F(GrupyTowarow, IdSetsOutsideANetwork) {
  TQelSetOfIntegers Z(100);
  Z.Add(5);
  EXPECT_EQ(SpiszWszystkieTowary(M.get(), &Z), 1500);
  EXPECT_EQ(SpiszTowaryZCKU(M.get(), &Z), 0);
  EXPECT_TRUE(Z.GetIsEmpty());
  EXPECT_EQ(SpiszTowaryZDozwolonaZmiana(M.get(), &Z), 1500);
  EXPECT_EQ(SpiszTowaryZBlokadaCenSp(M.get(), &Z, nullptr), 0);
}

TEST_F(GrupyTowarow, IdSetsOfANetworkShopFollowTheHeadOfficeLocks) {
  // Parameter 224 set to 2 and four shops in the network make this a network shop. Products 1000
  // to 1009 get central codes, and the even ones among them lock both sale prices and changes.
  M->ParametrKonfiguracji(224, true)->SetAsInteger(2);
  M->IleSklepowWSieci = 4;
  // 1000-1009 central; the even ones lock sale prices and changes.
  W.Sql->Exec("update Towar set CKU = 'C' || TowId, BlokCenSp = 1 - TowId % 2, BlokZmian = 1 - TowId % 2 "
              "where TowId < 1010");
  TQelSetOfIntegers Z(100), Kandydaci(100);
  EXPECT_EQ(SpiszTowaryZCKU(M.get(), &Z), 10);
  // The five locked products drop out of the 1500 changeable ones.
  EXPECT_EQ(SpiszTowaryZDozwolonaZmiana(M.get(), &Z), 1495);
  EXPECT_FALSE(Z.Contains(1000));
  EXPECT_TRUE(Z.Contains(1001));
  EXPECT_EQ(SpiszTowaryZBlokadaCenSp(M.get(), &Z, nullptr), 5);
  // An empty candidate set reads nothing; 300 candidates filter in memory.
  Wyczysc();
  // An empty candidate set returns 0 without opening any query.
  EXPECT_EQ(SpiszTowaryZBlokadaCenSp(M.get(), &Z, &Kandydaci), 0);
  EXPECT_TRUE(Otwarte.empty());
  Wypelnij(Kandydaci, 1004, 300);
  // Candidates 1004 to 1303 include the locked 1004, 1006 and 1008. With 300 candidates the query
  // carries no id list, and the filtering is done on the result.
  EXPECT_EQ(SpiszTowaryZBlokadaCenSp(M.get(), &Z, &Kandydaci), 3);
  EXPECT_EQ(Otwarte.back(),
            "/* Wyszukiwanie towarow z blokadami cen sprzedazy */\r\nselect TowId from Towar\r\n"
            "where CKU <> '' and BlokCenSp <> 0\r\norder by TowId");
}

TEST_F(GrupyTowarow, AtTheHeadOfficeAMoveAlsoMarksTheShops) {
  M->CentralaSieci = true;
  W.Sql->Exec("insert into SklepFlagi (SklepId, TowId) select s, g from generate_series(1, 2) s, "
              "generate_series(1000, 1002) g");
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  Wypelnij(L->FZaznaczone, 1000, 3);
  L->FNowyAsId = 13;
  Wyczysc();
  // At the head office the move also marks the shop flags of the moved products in one statement:
  // two shops × three products = six rows.
  L->PrzenoszenieDoAsortymentu(nullptr);
  EXPECT_EQ(Zapisy("SklepFlagi").size(), 1u);
  EXPECT_EQ(Liczba("select count(*) from SklepFlagi where ZmianaIstotna is not null"), 6);
  // Restores the flag for later steps.
  M->CentralaSieci = false;
}

TEST_F(GrupyTowarow, TheWarehouseChoiceMessageCountsInPolish) {
  W.Sql->Exec("insert into Magazyn (MagId, Nazwa) overriding system value values (7, 'Główny')");
  struct {
    int N;
    const char* Tekst;
  } Przypadki[] = {
      {0, "Teraz nie jest wybrany żaden magazyn. Wyświetlana jest suma stanów ze wszystkich magazynów.\r\n"},
      {1, "Teraz jest wybrany magazyn \"Główny\" (id: 7).\r\n"},
      {2, "Teraz są wybrane 2 magazyny. Wyświetlana"},
      {5, "Teraz jest wybranych 5 magazynów."},
      {12, "Teraz jest wybranych 12 magazynów."},
      {22, "Teraz są wybrane 22 magazyny."},
      {104, "Teraz są wybrane 104 magazyny."},
      {111, "Teraz jest wybranych 111 magazynów."},
  };
  // The ids start at 7 and only 7 exists, so one id shows its name and id. Larger counts follow
  // Polish plural forms: 2 to 4 and 22 to 24, and 104, take "są wybrane … magazyny", while 5 to 21
  // and 111 take "jest wybranych … magazynów".
  for (const auto& P : Przypadki) {
    TQelSetOfIntegers Z(16);
    Wypelnij(Z, 7, P.N);
    const std::string T = TekstWyboruMagazynowStanow(M.get(), &Z);
    EXPECT_EQ(T.rfind("Zmiana magazynów, dla których w liście towarów wyświetlane są stany towarów.\r\n", 0), 0u);
    EXPECT_NE(T.find(P.Tekst), std::string::npos) << P.N;
    EXPECT_NE(T.find("Uwaga: po zmianie nastąpi przeładowanie bufora towarów.\r\n"), std::string::npos);
  }
  // Cancel at the message changes nothing.
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, M.get());
  // Answer 2 to the message box cancels: WybierzMagazynyStanow returns false and the message shows
  // the current choice.
  hlvtest::AnswerMessageBox(2);
  EXPECT_FALSE(WybierzMagazynyStanow(L.get()));
  EXPECT_NE(hlvtest::LastMessageBoxText().find("Teraz nie jest wybrany"), std::string::npos);
  // A warehouse that cannot be read still gives the message.
  TQelSetOfIntegers Z(16);
  Z.Add(99);
  EXPECT_NE(TekstWyboruMagazynowStanow(M.get(), &Z).find("\"???\" (id: 99)"), std::string::npos);
}

}  // namespace
