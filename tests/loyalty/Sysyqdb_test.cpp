/*
 * Checks the head-office adapter `TYqPLDatabase` against shop copies of sales held in `SklepDok`,
 * `SklepParagon` and their lines. Each sale is keyed by shop and shop-local id and named
 * `DOK_<shop>_<id>` or `PAR_<shop>_<id>`. Shop product ids are mapped through `SklepTowar` to
 * products and their assortment. Points are written to `SklepDokPunkty` and `SklepParPunkty` with
 * a `Gdzie` place column, read back and withdrawn. The last fixture compares product lookups
 * between this adapter and the back-office adapter `Db`.
 */
#include "loyalty/Sysyqdb.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "loyalty/Cstrcpbf.h"
#include "loyalty/Errors.h"
#include "loyalty/Proprule.h"
#include "loyalty/Rulescfg.h"
#include "loyalty/Tarrecpt.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/SysUtils.h"
#include "tests/loyalty/LojTestUtil.h"

namespace {

// Two contractors share card 777, and 500's mother card is 700. Shop 3's products 110 and 111 map
// to product 10 (assortment 3) and product 11 (a package).
struct Centrala : ::testing::Test, hlvtest::LojalnoscNaBazie {
  std::unique_ptr<TYqPLDatabase> Yq = std::make_unique<TYqPLDatabase>(M.get());
  int K777a, K777b, K500, K700;
  Centrala() {
    K777a = Klient("777");
    K777b = Klient("777");
    K500 = Klient("500", "700");
    K700 = Klient("700");
    Sql("insert into Konfig values ('LPS_Config', 'InitDate', '20200310120000000')");
    Sql("insert into Towar (TowId, AsId, TypTowaru) values (10, 3, 0), (11, 4, 1)");
    Sql("insert into SklepTowar (SklepId, SklepTowId, TowId, TypTowaru) values (3, 110, 10, 0), (3, 111, 11, 1)");
  }
  ~Centrala() override { Yq.reset(); }
  void Dokument(int Sklep, int Id, int Typ, const std::string& Data, double Brutto, const std::string& Link,
                std::vector<std::tuple<int, int, double>> Linie) {
    // `Netto` carries the whole gross amount, and `Kwota1` 20 gives a package value of 20.
    Sql("insert into SklepDok (SklepId, SklepDokId, TypDok, Data, Netto, Podatek, Kwota1, Kwota2, Aktywny) values (" +
        std::to_string(Sklep) + ", " + std::to_string(Id) + ", " + std::to_string(Typ) + ", '" + Data + "', " +
        std::to_string(Brutto) + ", 0, 20, 0, 1)");
    Sql("insert into SklepTekstDok values (" + std::to_string(Sklep) + ", " + std::to_string(Id) + ", 33, '" + Link +
        "')");
    int K = 0;
    for (auto [Tow, Rodzaj, Wartosc] : Linie)
      Sql("insert into SklepPozDok (SklepId, SklepDokId, Kolejnosc, SklepTowId, IloscPlus, TypTowaru, Wartosc) "
          "values (" +
          std::to_string(Sklep) + ", " + std::to_string(Id) + ", " + std::to_string(K++) + ", " +
          std::to_string(Tow) + ", 1, " + std::to_string(Rodzaj) + ", " + std::to_string(Wartosc) + ")");
  }
  // Finds the sale under any customer, or returns null.
  ILPSSourceReceipt* Sprzedaz(TCustomerBuf& B, const std::string& Id) {
    for (int I = 0; I < B.getCustomerCount(); ++I) try {
        return B.getCustomerByNumber(I)->SourceReceipts->getReceiptByReceiptId(Id);
      } catch (const ELPSItemNotFound&) {
      }
    return nullptr;
  }
};

TEST_F(Centrala, ShopCopiesAreReadAsSalesCarryingTheShop) {
  Dokument(3, 15, 8, "2020-03-12", 100, "1;777;0;", {{110, 0, 80}, {111, 1, 20}});
  Dokument(3, 16, 21, "2020-03-12", 100, "1;777;0;", {{110, 0, 80}, {111, 1, 20}});
  // No card is named, so the sale is filed nowhere.
  Dokument(3, 17, 21, "2020-03-12", 100, ";;0;", {{110, 0, 80}});
  // Receipt 1, at 11:59, falls before the noon start. Receipt 2's card "0500" matches customer
  // 500.
  Sql("insert into SklepParagon (SklepId, SklepParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr, Aktywny, TypPar) "
      "values (3, 1, '2020-03-10 11:59', '0500', 5, 0, 0, 1, 0), (3, 2, '2020-03-10 12:01', '0500', 6, 0, 0, 1, 0)");
  Sql("insert into SklepPozPar values (3, 2, 0, 110, 2, 6)");
  Yq->readCustomers();
  TCustomerBuf B;
  for (int I = 0; I < Yq->getCustomerCount(); ++I) {
    auto* K = new TCustomerRec;
    K->CustomerCode = Yq->readCustomerIdByNumber(I);
    B.addCustomer(K);
  }
  Wyczysc();
  Yq->readSales(nullptr, &B, EncodeDate(2020, 1, 1));
  ILPSSourceReceipt* Zwrot = Sprzedaz(B, "DOK_3_15");
  ASSERT_NE(Zwrot, nullptr);
  EXPECT_EQ(Zwrot->getReceiptValue(), -100);
  EXPECT_EQ(Zwrot->getItemValue(0), -80);
  EXPECT_EQ(Zwrot->getItemValue(1), -20);
  EXPECT_EQ(Zwrot->getItemAssortmentId(0), 3);
  EXPECT_EQ(Zwrot->getPackageValue(), -20);
  ILPSSourceReceipt* Sprz = Sprzedaz(B, "DOK_3_16");
  ASSERT_NE(Sprz, nullptr);
  EXPECT_EQ(Sprz->getReceiptValue(), 100);
  EXPECT_EQ(Sprz->getPackageValue(), 20);
  EXPECT_EQ(Sprzedaz(B, "DOK_3_17"), nullptr);
  EXPECT_EQ(Sprzedaz(B, "PAR_3_1"), nullptr);
  ILPSSourceReceipt* Par = Sprzedaz(B, "PAR_3_2");
  ASSERT_NE(Par, nullptr);
  EXPECT_EQ(Par->getCustomerCode(), "500");
  EXPECT_EQ(Par->getItemCount(), 1);
  auto Otwarto = [&](const std::string& T) {
    for (auto& O : Otwarte)
      if (O.find(T) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(Otwarto("and STD.Znaczenie=33\n\r AND SD.Data > '2020/03/10' and Not exists"));
  EXPECT_TRUE(Otwarto("and TypPar in (0, 1)\n\r and DataCzas >= '2020/03/10' and SklepParId not in"));
}

TEST_F(Centrala, CardIndexFindsTheCustomerReadLastAndTheMothersOwnDate) {
  Yq->readCustomers();
  EXPECT_EQ(Yq->getCustomerCount(), 4);
  TDateTime D = 0;
  // For a card held by two contractors, the one read last is returned.
  EXPECT_EQ(Yq->readKontrIdByCardNo("777", D, false), K777b);
  EXPECT_EQ(Yq->readMotherCardKontrIdByCardNo("500", D), K700);
  EXPECT_EQ(Yq->readMotherCardKontrIdByCardNo("700", D), -1);
  try {
    Yq->readCustomerIdByNumber(-1);
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Nie znaleziono klienta o numerze -1");
    EXPECT_EQ(E.getErrorPlace(), "TYqPLDatabase::readCustomerIdByNumber()");
  }
}

TEST_F(Centrala, PointsRowsAreTheHeadOfficesAndWithdrawnByShopAndSale) {
  Dokument(3, 15, 21, "2024-05-11", 10, "1;777;0;", {});
  Sql("insert into SklepParagon (SklepId, SklepParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr, Aktywny, TypPar) "
      "values (4, 15, '2024-05-12 10:00', '777', 5, 0, 0, 1, 0)");
  Yq->readCustomers();
  THlvPLRuleConfig K(nullptr, true);
  THlvPLProportionalRule R("4");
  K.addDefinedRule(&R);
  THlvPLTargetReceiptContainer C;
  THlvPLTargetReceipt A("DOK_3_15", "777", EncodeDate(2024, 5, 11));
  A.addPointValue(10, "0", "4");
  // Rule 5 is not in `K`, but its value is zero, so it writes nothing and raises no error.
  A.addPointValue(0, "0", "5");
  C.addReceipt(&A);
  THlvPLTargetReceipt P("PAR_4_15", "777", EncodeDate(2024, 5, 12));
  // With no values, the receipt gets a single type-0 row. Rows written here have `Gdzie` 1.
  C.addReceipt(&P);
  Yq->writePoints(&K, &C);
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws('|', SklepId, SklepDokId, Typ, Gdzie, Kwota), ',') from "
                     "SklepDokPunkty"),
            "3|15|4|1|10.0000");
  EXPECT_EQ(W.Scalar("select string_agg(concat_ws('|', SklepId, SklepParId, Typ, Gdzie, Kwota), ',') from "
                     "SklepParPunkty"),
            "4|15|0|1|0.0000");
  EXPECT_EQ(Saldo(K777b), "10");
  // The table name is chosen by the sale kind, the amount is rounded to four places, and `Gdzie`
  // is 1.
  EXPECT_EQ(Yq->buildPointsInsert("PAR", 3, 15, 0, EncodeDate(2024, 5, 1), 1.23456),
            "insert into SklepParPunkty (SklepId, SklepParId, Typ, Gdzie, Kiedy, Kwota )\n\rvalues (3, 15, 0, 1, "
            "'2024/05/01', 1.2346)");
  THlvPLTargetReceiptContainer Odczyt;
  Yq->readPointsDocuments("777", &Odczyt, 0, EncodeDate(2024, 5, 31));
  ASSERT_EQ(Odczyt.getReceiptCount(), 2);
  EXPECT_EQ(Odczyt.getReceiptByNumber(0)->getSourceReceiptId(), "DOK_3_15");
  EXPECT_EQ(Odczyt.getReceiptByNumber(1)->getSourceReceiptId(), "PAR_4_15");
  Yq->deletePoints(&Odczyt);
  EXPECT_EQ(Liczba("select count(*) from SklepDokPunkty") + Liczba("select count(*) from SklepParPunkty"), 0);
  EXPECT_EQ(Saldo(K777b), "");
}

TEST_F(Centrala, PeriodWithdrawalSparesOtherPlacesUnlessAllAreAsked) {
  Dokument(3, 15, 21, "2024-05-11", 10, "1;777;0;", {});
  Sql("insert into SklepDokPunkty values (3, 15, 4, 1, '2024-05-12', 1), (3, 15, 5, 2, '2024-05-12', 1)");
  Wyczysc();
  // Without the last flag, only rows with `Gdzie` 1 are deleted. Zero bounds add no date clause.
  Yq->deletePointsInPeriod(nullptr, 0, 0, false);
  EXPECT_EQ(W.Scalar("select string_agg(Gdzie::text, ',') from SklepDokPunkty"), "2");
  ASSERT_EQ(Wykonane.size(), 2u);
  EXPECT_EQ(Wykonane[0],
            "delete from SklepDokPunkty where exists (select D.SklepDokId from SklepDok D where \r\nD.SklepDokId = "
            "SklepDokPunkty.SklepDokId and D.SklepId = SklepDokPunkty.SklepId\r\nand SklepDokPunkty.Gdzie = 1\r\n)");
  // With the flag set, rows from every place go.
  Yq->deletePointsInPeriod(nullptr, 0, 0, true);
  EXPECT_EQ(Liczba("select count(*) from SklepDokPunkty"), 0);
}

}  // namespace

namespace {

struct Towary : ::testing::Test, hlvtest::LojalnoscNaBazie {
  TYqPLDatabase Yq{M.get()};
  Towary() {
    // Loads the products and fills `M`'s product buffer keyed by product id.
    WczytajTowary();
    M->BuforTowarow.Utworzony()->WczytajWszystko(sstTowId, nullptr, nullptr);
  }
};

TEST_F(Towary, ProductsGiveTheirNameAndGrossPriceAndAMissingOneFailsByAdapter) {
  std::string Nazwa;
  double Cena = 0;
  EXPECT_TRUE(Db->getProductInfo(1, Nazwa, Cena));
  EXPECT_EQ(Nazwa, "Chleb razowy");
  // The gross price is the net 3.2 times 1.23.
  EXPECT_DOUBLE_EQ(Cena, 3.2 * 1.23);
  // The back office's adapter passes the buffer's error on, the head
  // office's answers false; neither leaves the buffer locked.
  EXPECT_ANY_THROW(Db->getProductInfo(777, Nazwa, Cena));
  EXPECT_FALSE(Yq.getProductInfo(777, Nazwa, Cena));
  // The head-office adapter also clears the name when the product is missing.
  EXPECT_EQ(Nazwa, "");
  EXPECT_TRUE(Yq.getProductInfo(3, Nazwa, Cena));
  EXPECT_EQ(Nazwa, "Mleko UHT 3,2%");
  EXPECT_DOUBLE_EQ(Cena, 2.99 * 1.05);
}

}  // namespace
