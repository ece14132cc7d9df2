/*
 * Checks the receipt containers and the customer buffer. Target receipts of one sale merge,
 * summing points per rule, and source receipts of one sale merge, taking the newer header but
 * keeping the items. Bad indexes raise errors whose text and place the tests pin exactly. The
 * customer buffer files each sale under the record whose code matches exactly, and it adds a
 * customer for an unknown code only when asked.
 */
#include "loyalty/Srcrectn.h"

#include <gtest/gtest.h>

#include <memory>

#include "loyalty/Cstrcpbf.h"
#include "loyalty/Errors.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Tarrecpt.h"
#include "loyalty/Tarrectn.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A receipt dated 10 March 2024 with no items and no package value.
THlvPLSourceReceipt Paragon(const std::string& Id, const std::string& Kod, double Wartosc) {
  THlvPLSourceReceipt R;
  R.setReceiptId(Id);
  R.setCustomerCode(Kod);
  R.setReceiptValue(Wartosc);
  R.setReceiptDate(EncodeDate(2024, 3, 10));
  return R;
}

TEST(Paragony, TargetReceiptsOfOneSaleSumPointsPerTypeAndRule) {
  THlvPLTargetReceiptContainer C;
  THlvPLTargetReceipt A("PAR_7", "123", 1);
  A.addPointValue(10, "0", "3");
  C.addReceipt(&A);
  THlvPLTargetReceipt B("PAR_7", "123", 1);
  B.addPointValue(5, "0", "3");
  B.addPointValue(2, "0", "4");
  C.addReceipt(&B);
  // Both receipts belong to sale PAR_7, so the container holds one.
  ASSERT_EQ(C.getReceiptCount(), 1);
  ILPSTargetReceipt* R = C.getReceiptByNumber(0);
  ASSERT_EQ(R->getPointValueCount(), 2);
  // Rule 3 sums to 10 + 5 = 15, and rule 4 is added as a second entry worth 2.
  EXPECT_EQ(R->getPointValueByNumber(0), 15);
  EXPECT_EQ(R->getPointRuleIdByNumber(0), "3");
  EXPECT_EQ(R->getPointValueByNumber(1), 2);
  EXPECT_EQ(R->getPointRuleIdByNumber(1), "4");
  // What was given stays the caller's and unchanged.
  EXPECT_EQ(A.getPointValueByNumber(0), 10);
  // Ids compare exactly.
  EXPECT_THROW(C.getReceiptBySourceReceiptId("par_7"), ELPSItemNotFound);
  // The clone carries the summed points.
  std::unique_ptr<ILPSTargetReceiptContainer> K(C.clone());
  EXPECT_EQ(K->getReceiptByNumber(0)->getPointValueByNumber(0), 15);
}

TEST(Paragony, BadIndexesRaiseTheirOwnTexts) {
  THlvPLSourceReceiptContainer S;
  // Receipts DOK_0 to DOK_4, so index 5 is one past the end.
  for (int I = 0; I < 5; ++I) {
    auto R = Paragon("DOK_" + std::to_string(I), "1", 1);
    S.addReceipt(&R);
  }
  try {
    S.getReceiptByNumber(5);
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Brak wpisu o numerze 5");
    EXPECT_EQ(E.getErrorPlace(), "Fcja THlvPLSourceReceiptContainer::getReceiptByNumber()");
  }
  THlvPLTargetReceiptContainer T;
  try {
    T.getReceiptBySourceReceiptId("PAR_1");
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Brak paragonu o kodzie PAR_1");
  }
  THlvPLTargetReceipt P("DOK_1", "77", 0);
  try {
    P.getPointValueByNumber(0);
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Brak wpisu o numerze0");
    // The place ends with the receipt id DOK_1 followed directly by the customer code 77.
    EXPECT_EQ(E.getErrorPlace(), "Fcja getPointValueByNumber() DOK_177");
  }
  try {
    P.getPointTypeByNumber(2);
    FAIL();
  } catch (const ELPSItemNotFound& E) {
    EXPECT_EQ(E.getErrorText(), "Brak wpisu o numerze 2");
    EXPECT_EQ(E.getErrorPlace(), "Fcja THlvPLTargetReceipt::getPointValueByNumber()\r\nDOK_177");
  }
  auto R = Paragon("PAR_1", "1", 1);
  R.addItem(1, 1, 1, 1, false);
  // With one item, only index 0 is valid, so −1 and 1 both fall out of range.
  for (int N : {-1, 1}) {
    try {
      R.getItemValue(N);
      FAIL();
    } catch (const EAbort& E) {
      EXPECT_EQ(E.Message, "Indeks spoza zakresu");
    }
  }
}

TEST(Paragony, ASaleAddedAgainTakesTheNewHeaderAndKeepsItsItems) {
  THlvPLSourceReceiptContainer S;
  auto A = Paragon("PAR_7", "1", 10);
  A.addItem(5, 2, 9, 10, false);
  A.setPackageValue(1);
  S.addReceipt(&A);
  auto B = Paragon("PAR_7", "2", 20);
  B.setReceiptDate(EncodeDate(2024, 3, 11));
  B.setPackageValue(3);
  S.addReceipt(&B);
  ASSERT_EQ(S.getReceiptCount(), 1);
  ILPSSourceReceipt* R = S.getReceiptByNumber(0);
  // Customer, value and date come from B, the newer copy of PAR_7.
  EXPECT_EQ(R->getCustomerCode(), "2");
  EXPECT_EQ(R->getReceiptValue(), 20);
  EXPECT_EQ(R->getReceiptDate(), EncodeDate(2024, 3, 11));
  // The package value does not follow the header: it stays A's 1, not B's 3.
  EXPECT_EQ(R->getPackageValue(), 1);
  // B had no items, yet A's single item is kept.
  ASSERT_EQ(R->getItemCount(), 1);
  EXPECT_EQ(R->getItemProductId(0), 5);
  // clear resets items, date, id and package value.
  A.clear();
  EXPECT_EQ(A.getItemCount(), 0);
  EXPECT_EQ(A.getReceiptDate(), 0);
  EXPECT_EQ(A.getReceiptId(), "");
  EXPECT_EQ(A.getPackageValue(), 0);
}

TEST(BuforKlientow, SalesAreFiledByExactCodeAndUnknownCodesAddACustomerWhenAsked) {
  TCustomerBuf B;
  for (const char* Kod : {"123", "00123"}) {
    auto* R = new TCustomerRec;
    R->CustomerCode = Kod;
    B.addCustomer(R);
  }
  auto P = Paragon("PAR_1", "123", 5);
  B.addSourceReceipt("123", &P, true);
  // Adding the same sale twice still leaves one receipt for the customer.
  B.addSourceReceipt("123", &P, true);
  EXPECT_EQ(B.getCustomerByNumber(0)->SourceReceipts->getReceiptCount(), 1);
  // "00123" gets nothing, because codes compare as text, not as numbers.
  EXPECT_EQ(B.getCustomerByNumber(1)->SourceReceipts->getReceiptCount(), 0);
  // Without the flag, an unknown code files nothing and adds no customer.
  B.addSourceReceipt("999", &P, false);
  EXPECT_EQ(B.getCustomerCount(), 2);
  B.addSourceReceipt("999", &P, true);
  ASSERT_EQ(B.getCustomerCount(), 3);
  EXPECT_EQ(B.getCustomerByNumber(2)->CustomerCode, "999");
  EXPECT_EQ(B.getCustomerByNumber(2)->SourceReceipts->getReceiptCount(), 1);
  // With three customers, index 3 is out of range.
  EXPECT_THROW(B.getCustomerByNumber(3), EListError);
  // A second record of one code takes the index.
  auto* D = new TCustomerRec;
  D->CustomerCode = "123";
  B.addCustomer(D);
  auto Q = Paragon("PAR_2", "123", 5);
  B.addSourceReceipt("123", &Q, true);
  // The sale goes to D, the later record for "123", while the first record keeps its single
  // receipt.
  EXPECT_EQ(D->SourceReceipts->getReceiptCount(), 1);
  EXPECT_EQ(B.getCustomerByNumber(0)->SourceReceipts->getReceiptCount(), 1);
}

}  // namespace
