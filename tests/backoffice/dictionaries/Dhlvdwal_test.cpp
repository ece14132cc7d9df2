/*
 * Tests the currency payments of a document (TDmHLVDokWaluty, rows in DokWaluta) and of a receipt
 * (TDmHLVParWaluty, rows in ParWaluta): loading, the exact statements that rewrite them, the range
 * check and reading shop copies. The Platnosci fixture's Dodaj appends a row to the object's
 * QWaluty dataset and takes the home-amount field's name, since the two tables name it
 * differently. Wiersze prints the stored rows that match a condition, ordered by WalId, or an
 * empty text.
 */
#include "backoffice/dictionaries/basic/Dhlvdwal.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/basic/Dhlvpwal.h"
#include "library/data/Kmquery.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

struct Platnosci : ::testing::Test, hlvtest::SlownikiNaBazie {
  template <class T>
  void Dodaj(T* P, int WalId, long double Kwota, long double Kurs, long double Krajowa, const char* PoleKrajowe) {
    P->QWaluty->Append();
    P->QWaluty->FieldByName("WalId")->SetAsInteger(WalId);
    P->QWaluty->FieldByName("WalKwota")->SetAsExtended(Kwota);
    P->QWaluty->FieldByName("Kurs")->SetAsExtended(Kurs);
    P->QWaluty->FieldByName(PoleKrajowe)->SetAsExtended(Krajowa);
  }
  std::string Wiersze(const std::string& Tabela, const std::string& Id) {
    return W.Scalar("select coalesce(string_agg(concat_ws('|', WalId, WalKwota, Kurs, " +
                    std::string(Tabela == "DokWaluta" ? "DokKwota" : "ParKwota") + "), ' ' order by WalId), '') from " +
                    Tabela + " where " + Id);
  }
};

TEST_F(Platnosci, ADocumentsPaymentsAreRewrittenWithAmountsToTwoAndRatesToFourDecimals) {
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokWaluty>(M.get());
  EXPECT_EQ(D->GetLiczba(), 0);
  D->Zapisz(7, true);
  EXPECT_TRUE(Wykonane.empty());  // a new document without payments writes nothing
  W.Sql->Exec("insert into DokWaluta (DokId, WalId, WalKwota, Kurs, DokKwota) values (7, 3, 10.005, 4.12345, 41.2345), "
              "(7, 1, 2, 1, 2), (8, 1, 5, 1, 5)");
  D->Wczytaj(7);
  ASSERT_EQ(D->GetLiczba(), 2);
  EXPECT_EQ(D->GetWalId(0), 1);
  EXPECT_EQ(D->GetWalId(1), 3);
  // The stored rate 4.12345 is read rounded to four decimals.
  EXPECT_EQ(D->GetKurs(1), 4.1235L);
  Wyczysc();
  // Saving an existing document deletes its rows and inserts them again with amounts to two
  // places, so 10.005 becomes 10.01 and 41.2345 becomes 41.23.
  D->Zapisz(7, false);
  EXPECT_EQ(Wykonane.front(), "delete from DokWaluta where DokId = 7");
  EXPECT_EQ(Wykonane.back(),
            "insert into DokWaluta (DokId, WalId, WalKwota, Kurs, DokKwota)\r\nvalues (7, 3, 10.01, 4.1235, 41.23)");
  EXPECT_EQ(Wiersze("DokWaluta", "DokId = 7"), "1|2.0000|1.0000|2.0000 3|10.0100|4.1235|41.2300");
  // All rows removed: the stored payments go.
  D->Wyczysc();
  D->Zapisz(7, false);
  EXPECT_EQ(Wiersze("DokWaluta", "DokId = 7"), "");
  // Document 8's row is untouched.
  EXPECT_EQ(Wiersze("DokWaluta", "DokId = 8"), "1|5.0000|1.0000|5.0000");
  // Appended rows are written under a new document.
  Dodaj(D.get(), 2, 1.5L, 4, 6, "DokKwota");
  D->Zapisz(9, true);
  EXPECT_EQ(Wiersze("DokWaluta", "DokId = 9"), "2|1.5000|4.0000|6.0000");
}

TEST_F(Platnosci, AnAmountBeyondTheFieldsRangeIsRefusedNotStoredAsTheBound) {
  auto P = TDmHLVWDBase::Utworz<TDmHLVParWaluty>(M.get());
  for (auto [Kwota, Krajowa] : {std::pair{2e11L, 1.0L}, std::pair{1.0L, -2e11L}}) {
    P->Wyczysc();
    Dodaj(P.get(), 2, Kwota, 4, Krajowa, "ParKwota");
    // 2e11 lies beyond the field's bound, in the amount or in the home amount, so the save fails
    // with 2006 and leaves no row.
    EXPECT_EQ(hlvtest::KodBledu([&] { P->Zapisz(4); }), 2006);
    EXPECT_EQ(Wiersze("ParWaluta", "ParId = 4"), "");
  }
  // At the bound itself the amount is written as it stands.
  P->Wyczysc();
  Dodaj(P.get(), 2, 99999999999.99L, 1, -99999999999.99L, "ParKwota");
  P->Zapisz(4);
  EXPECT_EQ(Wiersze("ParWaluta", "ParId = 4"), "2|99999999999.9900|1.0000|-99999999999.9900");
}

TEST_F(Platnosci, ShopCopiesReadTheShopsCurrenciesAsTheHeadOfficesOnes) {
  // Shop 5 maps its currency 1 to 30 and its currency 2 to 20; shop 6's rows must not be picked
  // up.
  W.Sql->Exec("insert into SklepWaluta (SklepId, SklepWalId, WalId) values (5, 1, 30), (5, 2, 20), (6, 1, 99)");
  W.Sql->Exec("insert into SklepDokWaluta (SklepId, SklepDokId, SklepWalId, WalKwota, Kurs, DokKwota) values "
              "(5, 11, 2, 3, 4, 12), (5, 11, 1, 1, 1, 1), (6, 11, 1, 7, 7, 7)");
  W.Sql->Exec("insert into SklepParWaluta (SklepId, SklepParId, SklepWalId, WalKwota, Kurs, ParKwota) values "
              "(5, 21, 2, 3, 4, 12)");
  auto D = TDmHLVWDBase::Utworz<TDmHLVDokWaluty>(M.get());
  D->WczytajKopieZeSklepu(5, 11);
  ASSERT_EQ(D->GetLiczba(), 2);
  // The first row is the shop's currency 1, read as the head-office 30.
  EXPECT_EQ(D->GetWalId(0), 30);
  EXPECT_EQ(D->GetWalId(1), 20);
  EXPECT_EQ(D->GetDokKwota(1), 12.0L);
  auto P = TDmHLVWDBase::Utworz<TDmHLVParWaluty>(M.get());
  P->WczytajKopieZeSklepu(5, 21);
  ASSERT_EQ(P->GetLiczba(), 1);
  EXPECT_EQ(P->GetWalId(0), 20);
  EXPECT_EQ(P->GetParKwota(0), 12.0L);
}

TEST_F(Platnosci, AReceiptAlwaysDeletesItsRowsFirst) {
  W.Sql->Exec("insert into ParWaluta (ParId, WalId, WalKwota, Kurs, ParKwota) values (4, 1, 1, 1, 1)");
  auto P = TDmHLVWDBase::Utworz<TDmHLVParWaluty>(M.get());
  Dodaj(P.get(), 2, 10, 4.5L, 45, "ParKwota");
  P->Zapisz(4);
  // The delete comes first even though the object was never loaded; whole amounts appear as 10.0
  // and 45.0 in the statement.
  EXPECT_EQ(Wykonane, (std::vector<std::string>{"delete from ParWaluta where ParId = 4",
                                                "insert into ParWaluta (ParId, WalId, WalKwota, Kurs, ParKwota)\r\n"
                                                "values (4, 2, 10.0, 4.5, 45.0)"}));
  EXPECT_EQ(Wiersze("ParWaluta", "ParId = 4"), "2|10.0000|4.5000|45.0000");
  P->Wczytaj(4);
  EXPECT_EQ(P->GetLiczba(), 1);
  EXPECT_EQ(P->GetKurs(0), 4.5L);
}

}  // namespace
