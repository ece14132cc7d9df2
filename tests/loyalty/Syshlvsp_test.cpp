// The back-office adapter's sales, points and withdrawals on the server.
#include <gtest/gtest.h>

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "loyalty/Cstrcpbf.h"
#include "loyalty/Errors.h"
#include "loyalty/Proprule.h"
#include "loyalty/Rulescfg.h"
#include "loyalty/Syshlvdb.h"
#include "loyalty/Tarrecpt.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/SysUtils.h"
#include "tests/loyalty/LojTestUtil.h"

namespace {

// Of the five contractors, only three are found by `readCustomers`: the card-900 one (created with
// false) and the one without a card are left out. The start date is 10 March 2024 at noon. Product
// 10 has assortment 3, and product 11 is type 1, which the sales read as a package line.
struct Sprzedaz : ::testing::Test, hlvtest::LojalnoscNaBazie {
  int K123, K500, K700;
  Sprzedaz() {
    K123 = Klient(" 000123 ");
    K500 = Klient("500", "700");
    K700 = Klient("700");
    Klient("900", "", false);
    Klient("");
    Sql("insert into Konfig values ('LPS_Config', 'InitDate', '20240310120000000')");
    Sql("insert into Towar (TowId, AsId, TypTowaru) values (10, 3, 0), (11, 4, 1)");
  }
  // A receipt document with its link text and lines (product, quantity,
  // kind, rate, net value).
  void Dokument(int Id, int Typ, const std::string& Data, int Param3, double Netto, double Podatek,
                const std::string& Link, std::vector<std::tuple<int, double, int, int, double>> Linie = {},
                const std::string& Opcje = "Opcja1 = 0, Opcja3 = 0") {
    // `Kwota1` 2 minus `Kwota2` 0 gives each document a package value of 2. The time of day comes
    // from `Param3` in seconds: 3600 gives 01:00 and 60 gives 00:01.
    Sql("insert into Dok (DokId, TypDok, Data, Param3, Netto, Podatek, Kwota1, Kwota2, Aktywny) values (" +
        std::to_string(Id) + ", " + std::to_string(Typ) + ", '" + Data + "', " + std::to_string(Param3) + ", " +
        std::to_string(Netto) + ", " + std::to_string(Podatek) + ", 2, 0, 1)");
    // The options are set separately so a test can change them. A type-21 document with `Opcja3` =
    // 1 is not read.
    Sql("update Dok set " + Opcje + " where DokId = " + std::to_string(Id));
    // The link text's second field, with leading zeros dropped, names the card. When that field is
    // empty, the first field is used.
    Sql("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + std::to_string(Id) + ", 33, '" + Link + "')");
    int K = 0;
    for (auto [Tow, Ilosc, Rodzaj, Stawka, Wartosc] : Linie)
      Sql("insert into PozDok (DokId, Kolejnosc, TowId, IloscPlus, TypTowaru, Stawka, Wartosc) values (" +
          std::to_string(Id) + ", " + std::to_string(K++) + ", " + std::to_string(Tow) + ", " +
          std::to_string(Ilosc) + ", " + std::to_string(Rodzaj) + ", " + std::to_string(Stawka) + ", " +
          std::to_string(Wartosc) + ")");
  }
  void Paragon(int Id, const std::string& Kod, const std::string& Czas, double Brutto, int Typ = 0,
               std::vector<std::pair<int, double>> Linie = {}) {
    // `OpakWyd` 1 minus `OpakZwr` 0.5 gives a package value of 0.5 for each receipt.
    Sql("insert into Paragon (ParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr, Aktywny, TypPar) values (" +
        std::to_string(Id) + ", '" + Czas + "', '" + Kod + "', " + std::to_string(Brutto) + ", 1, 0.5, 1, " +
        std::to_string(Typ) + ")");
    int K = 0;
    for (auto [Tow, Wartosc] : Linie)
      Sql("insert into PozPar (ParId, Kolejnosc, TowId, Ilosc, WartoscBrutto) values (" + std::to_string(Id) + ", " +
          std::to_string(K++) + ", " + std::to_string(Tow) + ", 1, " + std::to_string(Wartosc) + ")");
  }
  // Finds sale Id filed under a customer with the given code, or returns null. A customer whose
  // list lacks the sale throws, and the search moves on to the next customer.
  ILPSSourceReceipt* Sprzedaz_(TCustomerBuf& Bufor, const std::string& Kod, const std::string& Id) {
    for (int I = 0; I < Bufor.getCustomerCount(); ++I) {
      TCustomerRec* K = Bufor.getCustomerByNumber(I);
      if (K->CustomerCode != Kod) continue;
      try {
        return K->SourceReceipts->getReceiptByReceiptId(Id);
      } catch (const ELPSItemNotFound&) {
      }
    }
    return nullptr;
  }
};

TEST_F(Sprzedaz, CustomersAreActiveContractorsWithACardAndTheirCodesLoseLeadingZeros) {
  Db->readCustomers();
  ASSERT_EQ(Db->getCustomerCount(), 3);
  // The card code loses its blanks but keeps its zeros, while the customer id also loses its
  // leading zeros. Customers are indexed in the order they were created.
  EXPECT_EQ(Db->GetKlient(0).KodKarty, "000123");
  EXPECT_EQ(Db->readCustomerIdByNumber(0), "123");
  EXPECT_EQ(Db->GetKlient(1).KartaMatka, "700");
  try {
    // Index 3 is one past the end of three customers, so it throws, as does -1.
    Db->readCustomerIdByNumber(3);
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Nie znaleziono klienta o numerze 3");
    EXPECT_EQ(E.getErrorPlace(), "THlvPLDatabase::readCustomerIdByNumber()");
  }
  EXPECT_THROW(Db->readCustomerIdByNumber(-1), ELPSItemNotFound);
  TDateTime D = 5;
  EXPECT_EQ(Db->readKontrIdByCardNo("123", D, false), K123);
  // Card 500's mother card is 700, so the 700 contractor is returned. Card 700 has no mother card,
  // so -1 is returned.
  EXPECT_EQ(Db->readMotherCardKontrIdByCardNo("500", D), K700);
  EXPECT_EQ(Db->readMotherCardKontrIdByCardNo("700", D), -1);
  D = 5;
  // An unknown card gives -1 and leaves the date untouched when the last argument is false, and
  // throws when it is true.
  EXPECT_EQ(Db->readKontrIdByCardNo("1", D, false), -1);
  EXPECT_EQ(D, 5);
  EXPECT_THROW(Db->readKontrIdByCardNo("1", D, true), ELPSItemNotFound);
}

TEST_F(Sprzedaz, UnprocessedSalesSinceTheStartAreFiledUnderTheirCards) {
  // Dated on the start day: not read; the next day with an hour of seconds.
  Dokument(1, 21, "2024-03-10", 50000, 10, 0, "123;123;0;", {{10, 1, 0, 0, 10}});
  // Gross is 100 + 23 = 123. The line value 50 at rate 2300 becomes 50 × (1 + 2300/10000) = 61.5,
  // and the card comes from "000123".
  Dokument(2, 21, "2024-03-11", 3600, 100, 23, "111;000123;0;", {{10, 2, 0, 2300, 50}, {11, 1, 1, 0, 2}});
  // A return of 30 with a package line of 2.
  Dokument(3, 8, "2024-03-12", 0, 30, 0, "123;;0;", {{10, 1, 0, 0, 28}, {11, 1, 1, 0, 2}});
  // Neither link field names a card, so the sale is filed nowhere.
  Dokument(4, 21, "2024-03-12", 0, 5, 0, ";;0;", {{10, 1, 0, 0, 5}});
  Dokument(5, 21, "2024-03-12", 0, 5, 0, "123;;0;", {{10, 1, 0, 0, 5}}, "Opcja1 = 0, Opcja3 = 1");
  Dokument(6, 21, "2024-03-12", 0, 5, 0, "123;;0;", {{10, 1, 0, 0, 5}});
  // Document 6 already has a points row, so it is not read again.
  Sql("insert into DokPunkty values (6, 0, '2024-03-13', 0)");
  // Receipt 1, at 11:59, falls before the noon start. Receipt 3 has type 2, outside types 0 and 1.
  // Card 999 belongs to no customer.
  Paragon(1, "0500", "2024-03-10 11:59:00", 7);
  Paragon(2, "0500", "2024-03-10 12:01:00", 8);
  Paragon(3, "500", "2024-03-11 10:00:00", 9, 2);
  Paragon(4, "999", "2024-03-11 10:00:00", 10, 1, {{10, 6}, {11, 1}});
  Db->readCustomers();
  TCustomerBuf Bufor;
  for (int I = 0; I < Db->getCustomerCount(); ++I) {
    auto* K = new TCustomerRec;
    K->CustomerCode = Db->readCustomerIdByNumber(I);
    Bufor.addCustomer(K);
  }
  // Clears the recorded statements so `Otwarte` holds only those opened by `readSales`.
  Wyczysc();
  // The later start date in `Konfig` overrides this from-date, as the statements below show.
  Db->readSales(nullptr, &Bufor, EncodeDate(2024, 1, 1));
  EXPECT_EQ(Sprzedaz_(Bufor, "123", "DOK_1"), nullptr);
  ILPSSourceReceipt* D2 = Sprzedaz_(Bufor, "123", "DOK_2");
  ASSERT_NE(D2, nullptr);
  EXPECT_EQ(D2->getReceiptDate(), EncodeDateTime(2024, 3, 11, 1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(D2->getReceiptValue(), 123);
  EXPECT_DOUBLE_EQ(D2->getPackageValue(), 2);
  ASSERT_EQ(D2->getItemCount(), 2);
  EXPECT_DOUBLE_EQ(D2->getItemValue(0), 61.5);
  EXPECT_EQ(D2->getItemAssortmentId(0), 3);
  EXPECT_DOUBLE_EQ(D2->getItemQuantity(0), 2);
  EXPECT_TRUE(D2->isItemPackage(1));
  ILPSSourceReceipt* D3 = Sprzedaz_(Bufor, "123", "DOK_3");
  ASSERT_NE(D3, nullptr);
  EXPECT_DOUBLE_EQ(D3->getReceiptValue(), -30);
  EXPECT_DOUBLE_EQ(D3->getItemValue(0), -28);
  EXPECT_DOUBLE_EQ(D3->getItemValue(1), -2);
  EXPECT_DOUBLE_EQ(D3->getPackageValue(), -2);
  for (const char* Id : {"DOK_4", "DOK_5", "DOK_6"}) {
    for (int I = 0; I < Bufor.getCustomerCount(); ++I) {
      EXPECT_THROW(Bufor.getCustomerByNumber(I)->SourceReceipts->getReceiptByReceiptId(Id), ELPSItemNotFound) << Id;
    }
  }
  EXPECT_EQ(Sprzedaz_(Bufor, "500", "PAR_1"), nullptr);
  ILPSSourceReceipt* P2 = Sprzedaz_(Bufor, "500", "PAR_2");
  ASSERT_NE(P2, nullptr);
  // This receipt has no lines. Its package value is 1 - 0.5.
  EXPECT_EQ(P2->getItemCount(), 0);
  EXPECT_DOUBLE_EQ(P2->getPackageValue(), 0.5);
  EXPECT_EQ(Sprzedaz_(Bufor, "500", "PAR_3"), nullptr);
  // An unknown card gets a customer of its own at the end.
  ASSERT_EQ(Bufor.getCustomerCount(), 4);
  ILPSSourceReceipt* P4 = Sprzedaz_(Bufor, "999", "PAR_4");
  ASSERT_NE(P4, nullptr);
  EXPECT_EQ(P4->getItemCount(), 2);
  EXPECT_TRUE(P4->isItemPackage(1));
  // The statements as the other engines take them.
  ASSERT_GE(Otwarte.size(), 4u);
  // Statements 1 and 3 select the document and receipt headers, compared character for character,
  // including the "\n\r" breaks.
  EXPECT_EQ(Otwarte[1],
            "select D.Param3, D.DokId, D.TypDok, D.Data, TD.Tekst, (D.Netto + D.Podatek) as Brutto, (D.Kwota1 - "
            "D.Kwota2) as WartOpak\n\rfrom Dok D, TekstDok TD \n\rwhere D.Aktywny=1 and D.DokId=TD.DokId\n\rand "
            "D.DokId not in (select DokId from DokPunkty)\n\rand ((D.TypDok = 21 and D.Opcja3 <> 1)\r\n or (D.TypDok "
            "= 8 and D.Opcja1 <> 4))\n\rand TD.Znaczenie=33\n\r AND D.Data > '2024/03/10' order by D.DokId, "
            "D.KolejnyWDniu");
  EXPECT_EQ(Otwarte[3],
            "select ParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr \n\rfrom Paragon \n\rwhere Aktywny=1\n\rand "
            "KodKarty <> ''\n\rand TypPar in (0, 1)\n\rand ParId not in (select ParId from ParPunkty)\n\r AND "
            "DataCzas >= '2024/03/10'");
}

TEST_F(Sprzedaz, WithoutAStartDateTheStatementsCompareWithFrom) {
  Sql("delete from Konfig where ParGrupa = 'LPS_Config'");
  TCustomerBuf Bufor;
  Wyczysc();
  Db->readSales(nullptr, &Bufor, EncodeDate(2024, 5, 2));
  ASSERT_GE(Otwarte.size(), 4u);
  // Without a start date, the from-date is compared with >= instead of >. This holds for the
  // document headers, the document lines (statement 2) and the receipts.
  EXPECT_NE(Otwarte[1].find(" AND D.Data >= '2024/05/02' order by"), std::string::npos);
  EXPECT_NE(Otwarte[2].find(" AND D.Data >= '2024/05/02' order by D.DokId, D.KolejnyWDniu, PD.Kolejnosc"),
            std::string::npos);
  EXPECT_NE(Otwarte[3].find(" AND DataCzas >= '2024/05/02'"), std::string::npos);
}

struct Punkty : Sprzedaz {
  // Rules 3 and 4 credit the card's own holder, and rule 5 credits the mother card's holder.
  THlvPLRuleConfig Konf{nullptr, true};
  Punkty() {
    for (const char* Id : {"3", "4"}) {
      THlvPLProportionalRule R(Id);
      Konf.addDefinedRule(&R);
    }
    THlvPLProportionalRule Matki("5");
    Matki.IsPointsForMotherCard = true;
    Konf.addDefinedRule(&Matki);
    Db->readCustomers();
  }
  // Lists a points table's rows as "id|type|dated today|amount", sorted by id and type. 't' means
  // `Kiedy` is today.
  std::string Wiersze(const std::string& Tabela) {
    const std::string Klucz = Tabela == "DokPunkty" ? "DokId" : "ParId";
    return W.Scalar("select coalesce(string_agg(concat_ws('|', " + Klucz +
                    ", Typ, Kiedy::date = current_date, Kwota), ',' order by " + Klucz + ", Typ), '') from " + Tabela);
  }
};

TEST_F(Punkty, RowsPerRuleAMarkerForNoPointsAndBalancesAfterTheCardChange) {
  // The card of 123 last changed on 10 May at noon.
  ZapiszZmianeKarty(M.get(), K123, "111", true, 0, "123", true, 0, "", EncodeDateTime(2024, 5, 10, 12, 0, 0, 0));
  Db->readCustomers();
  THlvPLTargetReceiptContainer C;
  THlvPLTargetReceipt A("DOK_17", "123", EncodeDate(2024, 5, 11));
  A.addPointValue(12.5, "0", "3");
  // A zero under a rule that also has points writes no row. `PAR_9`, whose only value is zero,
  // gets one row of type 0 marking it as processed.
  A.addPointValue(0, "0", "4");
  C.addReceipt(&A);
  THlvPLTargetReceipt P("PAR_9", "123", EncodeDate(2024, 5, 11));
  P.addPointValue(0, "0", "3");
  C.addReceipt(&P);
  THlvPLTargetReceipt Stare("PAR_10", "123", EncodeDateTime(2024, 5, 10, 11, 0, 0, 0));
  // The value is stored rounded to four places: 1.2346.
  Stare.addPointValue(1.23456, "0", "3");
  C.addReceipt(&Stare);
  Wyczysc();
  Db->writePoints(&Konf, &C);
  EXPECT_EQ(Wiersze("DokPunkty"), "17|3|t|12.5000");
  EXPECT_EQ(Wiersze("ParPunkty"), "9|0|t|0.0000,10|3|t|1.2346");
  EXPECT_EQ(Zapisy("DokPunkty")[0].substr(0, 61), "insert into DokPunkty (DokId, Typ, Kiedy, Kwota )\n\rvalues (17");
  // A zero amount is written as 0.0.
  EXPECT_NE(Zapisy("ParPunkty")[0].find(", 0.0)"), std::string::npos);
  // Only the receipt after the change counts for the balance.
  EXPECT_EQ(Saldo(K123), "12.5");
  EXPECT_EQ(TekstZmiany(308, K123), "12.5");
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Punkty, MotherCardPointsGoToTheMotherCardsHolder) {
  THlvPLTargetReceiptContainer C;
  THlvPLTargetReceipt A("PAR_1", "500", EncodeDate(2024, 5, 11));
  A.addPointValue(4, "0", "5");
  A.addPointValue(3, "0", "3");
  C.addReceipt(&A);
  Db->writePoints(&Konf, &C);
  EXPECT_EQ(Saldo(K700), "4");
  // Rule 5's 4 points go to 700's holder and rule 3's 3 points go to 500.
  EXPECT_EQ(Saldo(K500), "3");
  EXPECT_EQ(Wiersze("ParPunkty"), "1|3|t|3.0000,1|5|t|4.0000");
  // An unknown rule rolls back what was written.
  THlvPLTargetReceiptContainer Z;
  THlvPLTargetReceipt X("PAR_2", "500", EncodeDate(2024, 5, 11));
  X.addPointValue(4, "0", "77");
  Z.addReceipt(&X);
  // Rule 77 is not in the configuration, so the call throws. `PAR_2` is left with no rows and no
  // transaction stays open.
  EXPECT_THROW(Db->writePoints(&Konf, &Z), ELPSItemNotFound);
  EXPECT_EQ(Liczba("select count(*) from ParPunkty where ParId = 2"), 0);
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Punkty, WithdrawalMergesASalesRowsDeletesThemAndLowersTheBalance) {
  Dokument(17, 21, "2024-05-11", 60, 10, 0, "123;0123;0;");
  // The link of document 18 contains "123" but its card is 1234. The `LIKE` filter lets it
  // through, and it is dropped afterwards.
  Dokument(18, 21, "2024-05-11", 0, 10, 0, "123;1234;0;");
  Paragon(9, "123", "2024-05-12 10:00:00", 5);
  // `DOK_17` has 2 + 3 points under rules 3 and 4, `DOK_18` has 7, and `PAR_9` has 4. The balance
  // is 20.
  Sql("insert into DokPunkty values (17, 3, '2024-05-13', 2), (17, 4, '2024-05-13', 3), (18, 3, '2024-05-13', 7)");
  Sql("insert into ParPunkty values (9, 3, '2024-05-13', 4)");
  Sql("update Kontrahent set Rezerwa1 = '20' where KontrId = " + std::to_string(K123));
  THlvPLTargetReceiptContainer C;
  Wyczysc();
  Db->readPointsDocuments("123", &C, 0, 0);
  ASSERT_EQ(C.getReceiptCount(), 2);
  EXPECT_EQ(C.getReceiptByNumber(0)->getSourceReceiptId(), "DOK_17");
  // One value per rule, so the withdrawal knows whose balance each lowers.
  ASSERT_EQ(C.getReceiptByNumber(0)->getPointValueCount(), 2);
  EXPECT_EQ(C.getReceiptByNumber(0)->getPointRuleIdByNumber(1), "4");
  EXPECT_EQ(C.getReceiptByNumber(0)->getPointValueByNumber(0) + C.getReceiptByNumber(0)->getPointValueByNumber(1), 5);
  // `Param3` 60 puts `DOK_17` at 00:01.
  EXPECT_EQ(C.getReceiptByNumber(0)->getReceiptDate(), EncodeDateTime(2024, 5, 11, 0, 1, 0, 0));
  EXPECT_EQ(C.getReceiptByNumber(1)->getSourceReceiptId(), "PAR_9");
  const std::string Koniec = "and TekstDok.Znaczenie = 33\n\r and TekstDok.Tekst Like '%123%'";
  EXPECT_EQ(Otwarte[0].substr(Otwarte[0].size() - Koniec.size()), Koniec);
  Db->deletePoints(&C);
  EXPECT_EQ(Liczba("select count(*) from DokPunkty"), 1);
  EXPECT_EQ(Liczba("select count(*) from ParPunkty"), 0);
  // Only document 18's row is left. The balance is 20 - 5 - 4 = 11, recorded in a single log
  // entry.
  EXPECT_EQ(Saldo(K123), "11");
  EXPECT_EQ(Zmiany(308, K123), 1);
  // Bounds are whole days; the upper one is the day after.
  Wyczysc();
  Db->readPointsDocuments("123", &C, EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
  // The upper bound of 31 May becomes "before 1 June", so the whole last day is included.
  EXPECT_NE(Otwarte[0].find("and Dok.Data >='2024-05-01'\n\rand Dok.Data <'2024-06-01' and"), std::string::npos);
  // A quote in a card code stays inside its literal.
  EXPECT_NO_THROW(Db->readPointsDocuments("12'3", &C, 0, 0));
  EXPECT_EQ(C.getReceiptCount(), 0);
}

TEST_F(Punkty, WithdrawalTakesBackExactlyWhatWasCredited) {
  // Rule 5 sends its points to the mother card; the card of 500 changed on
  // 10 May at noon, so a sale before that earned nobody anything.
  THlvPLProportionalRule Zwykla("3"), Matki("5");
  Matki.IsPointsForMotherCard = true;
  // The rules are saved to the store because `deletePoints`, unlike `writePoints`, is given no
  // rule configuration.
  Db->saveDefinedRules({&Zwykla, &Matki});
  ZapiszZmianeKarty(M.get(), K500, "499", true, 0, "500", true, 0, "", EncodeDateTime(2024, 5, 10, 12, 0, 0, 0));
  Paragon(1, "500", "2024-05-11 10:00:00", 5);
  Paragon(2, "500", "2024-05-10 11:00:00", 5);
  Sql("update Kontrahent set Rezerwa1 = '10' where KontrId in (" + std::to_string(K500) + ", " + std::to_string(K700) +
      ")");
  Db->readCustomers();
  THlvPLTargetReceiptContainer C;
  THlvPLTargetReceipt Po("PAR_1", "500", EncodeDateTime(2024, 5, 11, 10, 0, 0, 0));
  Po.addPointValue(3, "0", "3");
  Po.addPointValue(4, "0", "5");
  C.addReceipt(&Po);
  THlvPLTargetReceipt Przed("PAR_2", "500", EncodeDateTime(2024, 5, 10, 11, 0, 0, 0));
  Przed.addPointValue(2, "0", "3");
  Przed.addPointValue(1, "0", "5");
  C.addReceipt(&Przed);
  Db->writePoints(&Konf, &C);
  // `PAR_1`, after the noon change, credits 3 to 500 (10 → 13) and 4 to 700 (10 → 14). `PAR_2` is
  // stored but credits nobody.
  ASSERT_EQ(Saldo(K500), "13");
  ASSERT_EQ(Saldo(K700), "14");
  THlvPLTargetReceiptContainer Wycofane;
  Db->readPointsDocuments("500", &Wycofane, 0, 0);
  ASSERT_EQ(Wycofane.getReceiptCount(), 2);
  Db->deletePoints(&Wycofane);
  EXPECT_EQ(Liczba("select count(*) from ParPunkty"), 0);
  // Both rows of each receipt are deleted, but only `PAR_1`'s credited amounts are taken off: 13 -
  // 3 and 14 - 4.
  EXPECT_EQ(Saldo(K500), "10");
  EXPECT_EQ(Saldo(K700), "10");
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(Punkty, PeriodWithdrawalDeletesTheRowsOfThatPeriodsSales) {
  Dokument(1, 21, "2024-05-10", 0, 1, 0, "1;;0;");
  Dokument(2, 21, "2024-05-31", 0, 1, 0, "1;;0;");
  Dokument(3, 21, "2024-06-01", 0, 1, 0, "1;;0;");
  Paragon(1, "1", "2024-05-31 23:59:00", 1);
  Paragon(2, "1", "2024-06-01 00:00:00", 1);
  Sql("insert into DokPunkty values (1, 3, '2024-06-02', 1), (2, 3, '2024-06-02', 1), (3, 3, '2024-06-02', 1)");
  Sql("insert into ParPunkty values (1, 3, '2024-06-02', 1), (2, 3, '2024-06-02', 1)");
  Wyczysc();
  // Document 2 (31 May) and receipt 1 (31 May 23:59) fall inside the period. Document 1, document
  // 3 and receipt 2 (1 June 00:00) do not.
  Db->deletePointsInPeriod(nullptr, EncodeDate(2024, 5, 11), EncodeDate(2024, 5, 31), false);
  EXPECT_EQ(W.Scalar("select string_agg(DokId::text, ',' order by DokId) from DokPunkty"), "1,3");
  EXPECT_EQ(W.Scalar("select string_agg(ParId::text, ',' order by ParId) from ParPunkty"), "2");
  // One delete statement is run for each points table.
  ASSERT_EQ(Wykonane.size(), 2u);
  EXPECT_EQ(Wykonane[0],
            "delete from DokPunkty where exists (select D.DokId from Dok D where \r\nD.DokId = DokPunkty.DokId\r\nand "
            "D.Data >= '2024/05/11'\r\nand D.Data < '2024/06/01'\r\n)");
  // A zero lower bound sets no lower limit, so document 1 (10 May) is deleted as well.
  Db->deletePointsInPeriod(nullptr, 0, EncodeDate(2024, 5, 31), true);
  EXPECT_EQ(W.Scalar("select string_agg(DokId::text, ',' order by DokId) from DokPunkty"), "3");
}

// The balance's update loses to another workstation (SQL state 40001, raised
// by the server on the first run only). The data source takes back only that
// statement, so the whole call runs again: the rows and the balance are
// stored together, as another connection sees them, and the balance counts
// the sale once.
TEST_F(Punkty, ABalanceThatLostToAnotherRunsAgainWithTheRows) {
  Paragon(9, "123", "2024-05-12 10:00:00", 5);
  // The trigger raises serialization error 40001 on an update of `Kontrahent` only when the
  // sequence's next value is 1.
  Sql("create sequence Proby;"
      "create function przegraj() returns trigger language plpgsql as $$begin"
      " if nextval('Proby') = 1 then"
      "  raise exception 'could not serialize access' using errcode = '40001'; end if;"
      " return new; end$$;"
      "create trigger przegraj before update on Kontrahent for each row execute function przegraj()");
  struct {
    const char* Nazwa;
    bool Wycofanie;
    const char* Wiersze;
    const char* Saldo;
  } Przypadki[] = {
      {"points written", false, "9|3|t|10.0000", "30"},
      {"points withdrawn", true, "", "10"},
  };
  for (const auto& P : Przypadki) {
    SCOPED_TRACE(P.Nazwa);
    // Moving the sequence to 100 lets the setup's balance update pass the trigger.
    Sql("select setval('Proby', 100)");
    Sql("update Kontrahent set Rezerwa1 = '20' where KontrId = " + std::to_string(K123));
    Sql("delete from ParPunkty");
    if (P.Wycofanie) Sql("insert into ParPunkty values (9, 3, current_date, 10)");
    // The next `nextval` returns 1, so the adapter's first balance update fails and its rerun
    // succeeds.
    Sql("select setval('Proby', 1, false)");
    THlvPLTargetReceiptContainer C;
    if (P.Wycofanie) {
      Db->readPointsDocuments("123", &C, 0, 0);
      ASSERT_EQ(C.getReceiptCount(), 1);
      Db->deletePoints(&C);
    } else {
      THlvPLTargetReceipt R("PAR_9", "123", EncodeDateTime(2024, 5, 12, 10, 0, 0, 0));
      R.addPointValue(10, "0", "3");
      C.addReceipt(&R);
      Db->writePoints(&Konf, &C);
    }
    // The value 2 shows the balance update ran exactly twice.
    EXPECT_EQ(W.Scalar("select last_value from Proby"), "2");
    EXPECT_EQ(Wiersze("ParPunkty"), P.Wiersze);
    // The balance changes once per case: 20 + 10 = 30 when written and 20 - 10 = 10 when
    // withdrawn.
    EXPECT_EQ(Saldo(K123), P.Saldo);
    EXPECT_FALSE(B->GetCzyWTransakcji());
  }
}

}  // namespace
