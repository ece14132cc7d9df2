// The date up to which a period may be closed without touching the reports:
// kept in the open period of the warehouse day settlement on a real
// database, with the warnings answered from a script.
#include <gtest/gtest.h>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Uminedit.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "tests/backoffice/framework/EdytoryTestUtil.h"
#include "tests/backoffice/framework/UslugiTestUtil.h"
#include "tests/backoffice/framework/UslugiWykazowTestowe.h"

namespace {

// Zabroniona is the title of the box shown when a stored value in the settled period is refused,
// and Korekta is the title shown when a picked date is moved forward; the tests compare them with
// the titles Okna() returns.
const char* const Zabroniona = "Modyfikacja parametru zabroniona";
const char* const Korekta = "Korekta parametru";

// Builds a date in May 2025 from the day alone, so Maj(11) is 11 May 2025, the first open day
// after RozliczDo10Maja.
TDateTime Maj(int Dzien) { return EncodeDate(2025, 5, static_cast<uint16_t>(Dzien)); }

// The latest opening balance as the dictionaries give it: none unless a test
// sets one.
struct BilansOtwarcia : hlvtest::SlownikiWykazowTestowe {
  // Zero stands for "no opening balance", so the date rules fall back to their own lower bound.
  TDateTime Data = 0;
  // Counts how often the editor asks for the balance; TheLatestOpeningBalanceMovesTheFirstDay
  // expects exactly one question across several reads and a pick.
  int Pytania = 0;
  TDateTime PobierzDateOstatniegoBO(TDmHLVWDWykazy*) override {
    ++Pytania;
    return Data;
  }
};

// Editors on a test database, with the dictionary service's opening balance answered by
// BilansOtwarcia, reached as BO->Data and BO->Pytania.
struct OkresZamkniety : ::testing::Test, hlvtest::EdytoryNaBazie {
  hlvtest::ZastepstwoUslugi<THLVUslugiSlownikowWykazow, BilansOtwarcia> BO;
  TMCfgParam* O = nullptr;
  void SetUp() override {
    O = Par("OkresZamknietyNieDoRuszenia");
    // Today is noon of 1 June 2025, the upper bound a picked date is cut back to when no day is
    // settled (a pick of 1 July stores 20250601); TearDown clears it so the fixed clock does not
    // reach other tests.
    SetNowFunction([] { return EncodeDate(2025, 6, 1) + 0.5; });
  }
  void TearDown() override { SetNowFunction(nullptr); }
  // Days settled up to 10 May; 11 May is open again (status 0).
  void RozliczDo10Maja() {
    // Without upgrade 117 the settled rows are ignored, as
    // WithoutTheLotStructureNoDayCountsAsSettled shows, so it is registered before the rows go in.
    B->DodajWykrytyUpgrade(117, "Partie");
    for (const char* D : {"2025-05-08", "2025-05-09", "2025-05-10"})
      Sql(std::string("insert into DzienRozl values ('") + D + "', 1, now())");
    // Status 0 on 11 May makes it the first open day, the date moved-forward values land on.
    Sql("insert into DzienRozl values ('2025-05-11', 0, now())");
  }
  // The stored value is set first, then the answers are queued, then the date is fed as if picked
  // in the calendar; the answers must be queued before the pick because the pick is what raises
  // the box. Returns the stored text afterwards.
  std::string Wybierz(const std::string& Wartosc, TDateTime Data, std::initializer_list<int> Odp = {}) {
    O->SetValue(Wartosc);
    Odpowiedzi(Odp);
    O->SetFromDateTimeEditor(Data);
    return O->Value();
  }
};

TEST_F(OkresZamkniety, ANewDateInTheSettledPeriodIsMovedToTheFirstOpenDay) {
  RozliczDo10Maja();
  // 3 May lies in the settled period, so the stored 20 May becomes 11 May rather than 3 May, after
  // one warning answered with OK.
  EXPECT_EQ(Wybierz("20250520", Maj(3), {IDOK}), "20250511");
  ASSERT_EQ(Okna(), std::vector<std::string>{Korekta});
  EXPECT_EQ(O->Title(), "Zamykanie okresu bez wpływu na raporty do daty");
  EXPECT_EQ(Cp1250ToUtf8(TekstOkna(0)),
            Cp1250ToUtf8("Parametr \"" + O->Title() + "\" po modyfikacji musi być w okresie otwartym."));
  EXPECT_EQ(Application->MessageBoxes[0].Flags, MB_OK | MB_ICONWARNING);
  // The settled day itself is closed, the day after it open.
  EXPECT_EQ(Wybierz("20250520", Maj(10), {IDOK}), "20250511");
  // 11 May is already open, so it is stored as picked and no box appears.
  EXPECT_EQ(Wybierz("20250520", Maj(11)), "20250511");
  EXPECT_TRUE(Okna().empty());
}

TEST_F(OkresZamkniety, AValueInsideTheSettledPeriodCannotChange) {
  RozliczDo10Maja();
  // The empty value is in the list: a parameter that was never set also counts as closed once days
  // are settled, so it stays empty.
  for (const char* Wartosc : {"20250505", "20250510", ""}) {
    SCOPED_TRACE(Wartosc);
    EXPECT_EQ(Wybierz(Wartosc, Maj(25), {IDOK}), Wartosc);
    ASSERT_EQ(Okna(), std::vector<std::string>{Zabroniona});
    EXPECT_EQ(Cp1250ToUtf8(TekstOkna(0)), Cp1250ToUtf8("Parametr \"" + O->Title() +
                                                       "\" jest w okresie zamkniętym lub nie został ustawiony "
                                                       "przed rozliczeniem pierwszego dnia. Teraz nie można go "
                                                       "zmienić."));
  }
  // The first open day may still move on.
  EXPECT_EQ(Wybierz("20250511", Maj(25)), "20250525");
  EXPECT_TRUE(Okna().empty());
}

TEST_F(OkresZamkniety, WithoutTheLotStructureNoDayCountsAsSettled) {
  // A settled row without the lot upgrade, so 3 May is accepted unchanged.
  Sql("insert into DzienRozl values ('2025-05-10', 1, now())");
  EXPECT_EQ(Wybierz("20250505", Maj(3)), "20250503");
  EXPECT_TRUE(Okna().empty());
}

TEST_F(OkresZamkniety, WithoutSettledDaysADateIsKeptBetweenTheFirstDayAndToday) {
  // No settled days: 1 July is after today and is cut to 1 June; 1999 falls before the lower bound
  // and leaves the value empty; 2 January 2000 is kept.
  EXPECT_EQ(Wybierz("", EncodeDate(2025, 7, 1)), "20250601");
  EXPECT_EQ(Wybierz("20250520", EncodeDate(1999, 1, 1)), "");
  EXPECT_EQ(Wybierz("20250520", EncodeDate(2000, 1, 2)), "20000102");
  EXPECT_TRUE(Okna().empty());
  // Clearing the text clears the period; the same text changes nothing.
  O->SetValue("20250520");
  EXPECT_EQ(O->GetDisplayText(), "20.05.2025");
  // Spaces around a typed date are dropped, so the same date leaves the stored text as it was.
  O->SetEditText(" 20.05.2025 ");
  EXPECT_EQ(O->Value(), "20250520");
  O->SetEditText("");
  EXPECT_EQ(O->Value(), "");
  EXPECT_EQ(O->GetDisplayText(), "");
  // An empty value reads as 1 January 2000, the same date the display shows for the default.
  EXPECT_EQ(O->GetAsDateTime(), EncodeDate(2000, 1, 1));
  O->SetEditText("03.05.2025");
  EXPECT_EQ(O->Value(), "20250503");
  // An impossible day throws, and the value from the previous line stays.
  EXPECT_THROW(O->SetEditText("33.05.2025"), std::exception);
  EXPECT_EQ(O->Value(), "20250503");
}

TEST_F(OkresZamkniety, TypedDatesFollowThePickedDatesRules) {
  RozliczDo10Maja();
  O->SetValue("20250520");
  Odpowiedzi({IDOK});
  // 3 May typed as text is moved to 11 May with the same Korekta box as a picked date.
  O->SetEditText("03.05.2025");
  EXPECT_EQ(O->Value(), "20250511");
  EXPECT_EQ(Okna(), std::vector<std::string>{Korekta});
}

TEST_F(OkresZamkniety, TheLatestOpeningBalanceMovesTheFirstDay) {
  // Balance on 1 March 2025 at 06:00; the time part does not matter, since a stored 1 March still
  // displays.
  BO->Data = EncodeDate(2025, 3, 1) + 0.25;
  O->SetValue("20250228");
  // 28 February is before the balance, so it shows as empty; the calendar below still opens on the
  // stored date.
  EXPECT_EQ(O->GetDisplayText(), "");
  TMCalendarData C;
  O->PrepareCalendar(C);
  EXPECT_EQ(C.Date, EncodeDate(2025, 2, 28));
  O->SetValue("20250301");
  EXPECT_EQ(O->GetDisplayText(), "01.03.2025");
  // 15 January is before the balance, so the pick leaves the value empty.
  EXPECT_EQ(Wybierz("20250301", EncodeDate(2025, 1, 15)), "");
  EXPECT_EQ(BO->Pytania, 1);
}

}  // namespace
