#include "library/data/PoleLub.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "DataTestUtil.h"

namespace {

// One row with a field of every type, all null to begin with.
std::unique_ptr<TMDataSet> OneRow() {
  auto DS = MakeDataSet({{"S", mftString}, {"I", mftInteger}, {"F", mftFloat}, {"X", mftExtended}, {"D", mftDateTime}});
  DS->Append();
  return DS;
}

// The fallback stands only for a null; a stored value that reads as the
// neutral one (0, "", a zero date) or is converted at its edges is the value.
TEST(PoleLub, FallbackOnlyForNull) {
  auto DS = OneRow();
  TMField* S = DS->FieldByName("S");
  TMField* I = DS->FieldByName("I");
  TMField* F = DS->FieldByName("F");
  TMField* X = DS->FieldByName("X");
  TMField* D = DS->FieldByName("D");
  EXPECT_EQ(AsStringOr(S, "brak"), "brak");
  EXPECT_EQ(AsIntegerOr(I, -1), -1);
  EXPECT_DOUBLE_EQ(AsFloatOr(F, 2.5), 2.5);
  EXPECT_EQ(AsExtendedOr(X, -1.25L), -1.25L);
  EXPECT_DOUBLE_EQ(AsDateTimeOr(D, 0.0), 0.0) << "not the 1970 date a plain read gives";
  EXPECT_EQ(AsStringOr(D, "x"), "x") << "a null date read as text";
  EXPECT_EQ(AsIntegerOr(S, 7), 7) << "a null text read as a number";

  S->SetAsString("");
  I->SetAsInteger(0);
  F->SetAsFloat(0.0);
  X->SetAsExtended(0.0L);
  D->SetAsDateTime(0.0);
  EXPECT_EQ(AsStringOr(S, "brak"), "");
  EXPECT_EQ(AsIntegerOr(I, -1), 0);
  EXPECT_DOUBLE_EQ(AsFloatOr(F, 2.5), 0.0);
  EXPECT_EQ(AsExtendedOr(X, -1.25L), 0.0L);
  EXPECT_DOUBLE_EQ(AsDateTimeOr(D, 5.0), 0.0);

  I->SetNull();
  EXPECT_EQ(AsIntegerOr(I, -1), -1) << "null again after a value";
}

TEST(PoleLub, ValuesConvertAsPlainReadsDo) {
  auto DS = OneRow();
  TMField* S = DS->FieldByName("S");
  TMField* I = DS->FieldByName("I");
  TMField* X = DS->FieldByName("X");
  TMField* D = DS->FieldByName("D");
  I->SetAsInteger(INT32_MIN);
  EXPECT_EQ(AsIntegerOr(I, -1), INT32_MIN);
  EXPECT_EQ(AsStringOr(I, "x"), "-2147483648");
  X->SetAsExtended(123456789.0123L);
  EXPECT_EQ(AsIntegerOr(X, -1), 123456789);
  S->SetAsString("12a");
  EXPECT_EQ(AsIntegerOr(S, -1), 0) << "text that is no number reads 0, as a plain read does";
  const TDateTime Stamp = EncodeDateTime(2024, 5, 17, 13, 45, 9, 42);
  D->SetAsDateTime(Stamp);
  EXPECT_EQ(AsIntegerOr(D, -1), 45429) << "the day, without the time";
  S->SetAsString("abc");
  EXPECT_EQ(DataCode([&] { AsFloatOr(S, 1.0); }), 302) << "a bad conversion still raises";
}

}  // namespace
