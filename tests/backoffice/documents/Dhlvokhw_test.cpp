/*
 * Checks the period-bound helpers against a clock pinned on 10 May 2026 by Teraz and released in
 * TearDown, comparing dates to 1e-7 of a day, well under a minute. A start before now moves to the
 * next minute and an end goes to 23:59, while WpisyOkresu needs no clock at all.
 */
#include "backoffice/documents/Dhlvokhw.h"

#include <gtest/gtest.h>

namespace {

struct OkresWpisu : ::testing::Test {
  // Seconds are 30, so at 13:20 a start of 13:20 is already past and moves to 13:21.
  void Teraz(int h, int m) {
    TDateTime T = EncodeDateTime(2026, 5, 10, h, m, 30, 0);
    SetNowFunction([T] { return T; });
  }
  void TearDown() override { SetNowFunction(nullptr); }
  static TDateTime D(int dzien, int h, int m) { return EncodeDateTime(2026, 5, dzien, h, m, 0, 0); }
};

TEST_F(OkresWpisu, ANewDayMovesAPastStartToTheNextMinuteAndAnEndToTheDaysLastMinute) {
  // In the start rows a past day gives today's next minute with a warning, so 23:59 gives 00:00 on
  // the 11th. A bound already on the chosen day comes back unchanged, even 09:05.
  struct {
    int H, M;            // now, on the 10th
    TDateTime V, Dzien;  // current bound, chosen day
    bool Poczatek;
    TDateTime Wynik;
    bool Ostrzezenie;
  } Przypadki[] = {
      {13, 20, D(12, 8, 0), D(9, 0, 0), true, D(10, 13, 21), true},
      {13, 59, D(12, 8, 0), D(9, 0, 0), true, D(10, 14, 0), true},
      {23, 59, D(12, 8, 0), D(9, 0, 0), true, D(11, 0, 0), true},
      {13, 20, D(12, 15, 0), D(10, 0, 0), true, D(10, 15, 0), false},
      {13, 20, D(12, 13, 20), D(10, 0, 0), true, D(10, 13, 21), false},
      {13, 20, D(10, 9, 5), D(14, 0, 0), true, D(14, 0, 0), false},
      {13, 20, D(10, 9, 5), D(10, 17, 0), true, D(10, 9, 5), false},
      {13, 20, D(12, 8, 0), D(14, 0, 0), false, D(14, 23, 59), false},
      {13, 20, D(12, 8, 0), D(3, 0, 0), false, D(10, 23, 59), false},
  };
  for (const auto& P : Przypadki) {
    Teraz(P.H, P.M);
    // Starts opposite to the expected value, so the check proves the call writes the flag.
    bool Ostrz = !P.Ostrzezenie;
    EXPECT_NEAR(DzienOkresu(P.V, P.Dzien, P.Poczatek, Ostrz), P.Wynik, 1e-7) << P.H << ":" << P.M;
    EXPECT_EQ(Ostrz, P.Ostrzezenie);
  }
}

TEST_F(OkresWpisu, TypedAndSpunTimesStayInRangeAndNotBeforeNowToday) {
  Teraz(13, 20);
  struct {
    TDateTime V;
    const char* Tekst;
    bool Godziny;
    TDateTime Wynik;
  } Przypadki[] = {
      {D(12, 8, 30), "25", true, D(12, 23, 30)}, {D(12, 8, 30), "-3", true, D(12, 0, 30)},
      {D(12, 8, 30), "ab", true, D(12, 8, 30)},  {D(12, 8, 30), " 7 ", false, D(12, 8, 7)},
      {D(12, 8, 30), "75", false, D(12, 8, 59)}, {D(12, 8, 30), "", false, D(12, 8, 30)},
      // Today: an hour before now becomes now's hour, a minute before now the next minute.
      {D(10, 15, 10), "9", true, D(10, 13, 21)}, {D(10, 15, 25), "9", true, D(10, 13, 25)},
      {D(10, 13, 40), "5", false, D(10, 13, 21)}, {D(10, 13, 40), "20", false, D(10, 13, 20)},
  };
  // Hour 9 on 15:10 gives 13:10, which is before now, so the result is 13:21. Minute 20, now's own
  // minute, is kept.
  for (const auto& P : Przypadki)
    EXPECT_NEAR(CzasOkresuZTekstu(P.V, P.Tekst, P.Godziny), P.Wynik, 1e-7) << P.Tekst;

  EXPECT_NEAR(PrzestawCzasOkresu(D(12, 23, 59), false, true), D(12, 23, 59), 1e-7);
  EXPECT_NEAR(PrzestawCzasOkresu(D(12, 0, 0), true, false), D(12, 0, 0), 1e-7);
  EXPECT_NEAR(PrzestawCzasOkresu(D(12, 8, 0), false, false), D(12, 8, 1), 1e-7);
  EXPECT_NEAR(PrzestawCzasOkresu(D(10, 14, 0), true, true), D(10, 13, 21), 1e-7);
  // A stepped time before 23:59:30 becomes the next minute, which is tomorrow's 00:00.
  Teraz(23, 59);
  EXPECT_NEAR(PrzestawCzasOkresu(D(10, 23, 59), true, false), D(11, 0, 0), 1e-7);

  EXPECT_EQ(TekstCzasuOkresu(D(12, 7, 5), true, true), "07");
  EXPECT_EQ(TekstCzasuOkresu(D(12, 7, 5), false, false), "5");
  EXPECT_EQ(TekstCzasuOkresu(D(12, 17, 45), false, true), "45");
}

TEST(OkresWpisuWpisy, WhichEntriesARowWrites) {
  // With both kinds on, a non-sale row writes purchase only unless the periods match, and a sale
  // row writes sale only. With one kind on, both outputs are true.
  struct {
    bool Zak, Sp, WierszSp, TakiSam, DoZak, DoSp;
  } Przypadki[] = {
      {true, true, false, false, true, false}, {true, true, false, true, true, true},
      {true, true, true, false, false, true},  {true, false, false, false, true, true},
      {false, true, false, false, true, true},
  };
  for (const auto& P : Przypadki) {
    bool Z, S;
    WpisyOkresu(P.Zak, P.Sp, P.WierszSp, P.TakiSam, Z, S);
    EXPECT_EQ(Z, P.DoZak);
    EXPECT_EQ(S, P.DoSp);
  }
}

}  // namespace
