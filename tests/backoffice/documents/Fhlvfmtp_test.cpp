/*
 * Tests the lot-number counter stored in NumDok under TypNumeru 1001 and how a format turns a
 * counter into a lot number. Reading a missing row gives an empty format, counter 0 and a cleared
 * flag. Storing inserts the row, and a negative value reads back as 0. The write joins a
 * transaction the caller has opened, and stays out of one when none is open. Each case formats the
 * counter 42 at Dzien.
 */
#include "backoffice/documents/Fhlvfmtp.h"

#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace {

// 5 March 2026 plus a quarter day, 06:00; the "\R\M\D" case reads 20260305 from it.
const TDateTime Dzien = EncodeDate(2026, 3, 5) + 0.25;

struct LicznikPartii : ::testing::Test, hlvtest::SlownikiNaBazie {
  std::string Format;
  // Licznik starts at -7 and Jest at true, so the tests can see the read overwrite both.
  int32_t Licznik = -7;
  bool Jest = true;
  std::string Numer(const std::string& F, int32_t N) {
    // T starts as "stary", so the cases that expect "" show the old text is replaced rather than
    // kept.
    std::string T = "stary";
    FormatujNumerPartii(M.get(), F, N, T, Dzien, 0);
    return T;
  }
};

TEST_F(LicznikPartii, AMissingRowReadsUnnumberedAndTheStoreInsertsIt) {
  EXPECT_FALSE(PobierzLicznikPartii(M.get(), Format, Licznik, &Jest));
  EXPECT_EQ(Format, "");
  EXPECT_EQ(Licznik, 0);
  EXPECT_FALSE(Jest);
  ZapiszLicznikPartii(M.get(), 5);
  EXPECT_EQ(W.Scalar("select concat_ws('|', Licznik, Format) from NumDok where TypNumeru = 1001"), "5|");
  ZapiszLicznikPartii(M.get(), -2);
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "0");
  EXPECT_FALSE(B->GetCzyWTransakcji());
}

TEST_F(LicznikPartii, AStoredFormatNumbersTheNextLot) {
  W.Sql->Exec("insert into NumDok (TypNumeru, Licznik, Format) values (1001, 9, E' P/\\\\r/\\\\4N ')");
  ASSERT_TRUE(PobierzLicznikPartii(M.get(), Format, Licznik));
  EXPECT_EQ(Licznik, 9);
  // The stored format " P/\r/\4N " with next counter 10 gives "P/26/0010": the outer spaces are
  // dropped, \r gives 26 and \4N pads 10 to four digits.
  EXPECT_EQ(Numer(Format, Licznik + 1), "P/26/0010");
  B->StartTransakcji();
  ZapiszLicznikPartii(M.get(), 10);
  EXPECT_TRUE(B->GetCzyWTransakcji());
  B->WycofTransakcji();
  EXPECT_EQ(W.Scalar("select Licznik from NumDok where TypNumeru = 1001"), "9");
  W.Sql->Exec("update NumDok set Licznik = -3 where TypNumeru = 1001");
  PobierzLicznikPartii(M.get(), Format, Licznik);
  EXPECT_EQ(Licznik, 0);
}

TEST_F(LicznikPartii, LotFormatsKnowOnlyDatesCountersAndTheShop) {
  struct {
    const char* Format;
    const char* Numer;
  } Przypadki[] = {{"\\3T", ""},        {"\\3X", ""},          {"\\L", "0"},          {"\\2L", "00"},
                   {"\\R\\M\\D", "20260305"}, {"a\\Pb\\Bc\\Zd\\ke", "abcde"}, {"\\\\N", "\\N"}, {"\\3S", "000"},
                   {"  ", ""},          {"\\5N", "00042"}};
  for (auto& P : Przypadki) EXPECT_EQ(Numer(P.Format, 42), P.Numer) << P.Format;
}

}  // namespace
