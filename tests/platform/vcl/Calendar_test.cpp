// The month calendar: limits, bold days, the hit test of its parts and the
// mouse over its days, on the offscreen platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Calendar.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTest.h"

namespace {

struct TCalendarForm : TForm {
    TMonthCalendar* Cal;
    explicit TCalendarForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(0, 0, 400, 300);
        Cal = new TMonthCalendar(this);
        Cal->SetParent(this);
        Cal->SetAutoSize(true);
        Cal->SetDate(EncodeDate(2024, 5, 15));
        Show();
        Application->ProcessMessages();
    }
};

// Every part under every point, and the first point of each day.
struct TScan {
    std::map<TCalHitTest, int> Parts;
    std::map<int, TPoint> Days;  // date -> a point on it
    std::map<int, TCalHitTest> DayKind;
    std::map<int, TRect> Cells;  // date -> the points found on it
};

TScan Scan(TMonthCalendar* C)
{
    TScan S;
    for (int Y = 0; Y < C->Height(); Y += 2)
        for (int X = 0; X < C->Width(); X += 2) {
            TCalHitTestInfo I = C->HitTest(X, Y);
            ++S.Parts[I.Hit];
            if (I.Hit != mchtCalendarDate && I.Hit != mchtCalendarDatePrev && I.Hit != mchtCalendarDateNext)
                continue;
            if (!S.Days.count(int(I.Date))) {
                S.Days[int(I.Date)] = TPoint(X, Y);
                S.DayKind[int(I.Date)] = I.Hit;
                S.Cells[int(I.Date)] = TRect(X, Y, X + 1, Y + 1);
            } else {
                TRect& R = S.Cells[int(I.Date)];
                R.Right = std::max(R.Right, X + 1);
                R.Bottom = std::max(R.Bottom, Y + 1);
            }
        }
    return S;
}

// A date one day past either limit throws; moving the maximum below the chosen date pulls the
// choice down to it, from the 20th to the 12th here.
TEST(MonthCalendar, DatesOutsideTheLimitsAreRefusedAndLimitsMoveTheChoice)
{
    TCalendarForm F(nullptr);
    F.Cal->SetMaxDate(EncodeDate(2024, 5, 20));
    F.Cal->SetMinDate(EncodeDate(2024, 5, 10));
    EXPECT_THROW(F.Cal->SetDate(EncodeDate(2024, 5, 21)), ECommonCalendarError);
    EXPECT_THROW(F.Cal->SetDate(EncodeDate(2024, 5, 9)), ECommonCalendarError);
    F.Cal->SetDate(EncodeDate(2024, 5, 20));
    EXPECT_EQ(F.Cal->Date(), EncodeDate(2024, 5, 20));
    F.Cal->SetMaxDate(EncodeDate(2024, 5, 12));
    EXPECT_EQ(F.Cal->Date(), EncodeDate(2024, 5, 12));
    // A maximum of 0 lifts the upper limit, while the minimum of 10 May stays, so a date in 2030
    // is taken.
    F.Cal->SetMaxDate(0);
    F.Cal->SetDate(EncodeDate(2030, 1, 1));
    EXPECT_EQ(F.Cal->Date(), EncodeDate(2030, 1, 1));
}

TEST(MonthCalendar, BoldDaysAreAskedForTheMonthsOnShow)
{
    TCalendarForm F(nullptr);
    std::vector<std::string> Asked;
    // Each request is logged as year-month, so the order in which the months are asked for can be
    // checked.
    F.Cal->OnGetMonthBoldInfo = [&](TObject*, int Year, int Month, unsigned& Bold) {
        Asked.push_back(IntToStr(Year) + "-" + IntToStr(Month));
        Bold = (1u << 1) | (1u << 15) | (1u << 31);  // the 2nd, the 16th, and a 32nd that no month has
    };
    // Moving to December asks for November, December and January, with the year rolling over to
    // 2025. The ternary gives an empty string when fewer than three requests were made, so the
    // check fails instead of indexing out of range.
    F.Cal->SetDate(EncodeDate(2024, 12, 3));
    EXPECT_EQ(Asked.size() >= 3 ? Asked[Asked.size() - 3] + " " + Asked[Asked.size() - 2] + " " + Asked.back() : "",
              "2024-11 2024-12 2025-1");
    int Year = 0, Month = 0;
    F.Cal->ShownMonth(Year, Month);
    // Year and month are packed into one number so a single check covers both: 2024 and 12 give
    // 202412.
    EXPECT_EQ(Year * 100 + Month, 202412);
    // The bold days come out bold: Monday the 16th holds more ink than
    // Tuesday the 17th, though both are two digits wide.
    TScan S = Scan(F.Cal);
    TBitmap G;
    GrabToBitmap(F.Cal, &G);
    // Counts the pixels inside the day's rectangle from Scan whose R+G+B is below 384 out of a
    // possible 765, roughly the darker half. The rectangle covers only the sampled points, so it
    // can stop a pixel short of the cell's right and bottom edges.
    auto Ink = [&](int Day) {
        TRect R = S.Cells.at(int(EncodeDate(2024, 12, Day)));
        int N = 0;
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X) {
                TColor C = G.Canvas()->Pixels(X, Y);
                N += GetRValue(C) + GetGValue(C) + GetBValue(C) < 384;
            }
        return N;
    };
    EXPECT_GT(Ink(17), 0);
    // Integer division sets the margin: if the 17th has 50 dark pixels, the 16th needs more than
    // 55.
    EXPECT_GT(Ink(16), Ink(17) + Ink(17) / 10);
}

TEST(MonthCalendar, HitTestNamesEveryPart)
{
    TCalendarForm F(nullptr);
    // Each part must turn up under at least one sampled point; streaming Part names the missing
    // one when the check fails.
    TScan S = Scan(F.Cal);
    for (TCalHitTest Part : {mchtTitle, mchtTitleBtnPrev, mchtTitleBtnNext, mchtCalendarDay, mchtCalendarDate,
                             mchtCalendarDatePrev, mchtCalendarDateNext, mchtTodayLink})
        EXPECT_GT(S.Parts[Part], 0) << Part;
    // Week numbers are off by default, so no point may hit their column.
    EXPECT_EQ(S.Parts[mchtCalendarWeekNum], 0);
    // Every day of May shows as a day of the month shown; the others belong to April and June.
    int May = 0;
    for (auto& [Date, Kind] : S.DayKind) {
        uint16_t Y, M, D;
        DecodeDate(Date, Y, M, D);
        EXPECT_EQ(Kind, M == 5 ? mchtCalendarDate : M == 4 ? mchtCalendarDatePrev : mchtCalendarDateNext) << D << "." << M;
        May += M == 5;
    }
    // All 31 days of May must be found, so every day of the month got at least one sampled point.
    EXPECT_EQ(May, 31);
    // A point left of the control hits no part.
    EXPECT_EQ(F.Cal->HitTest(-1, 5).Hit, mchtNowhere);
    // Monday first: Monday the 6th stands left of Sunday the 5th; Sunday first, the other way.
    EXPECT_LT(S.Days[int(EncodeDate(2024, 5, 6))].X, S.Days[int(EncodeDate(2024, 5, 5))].X);
    F.Cal->SetFirstDayOfWeek(dowSunday);
    // The first day of the week changes the layout, so the old scan's points no longer apply.
    S = Scan(F.Cal);
    EXPECT_GT(S.Days[int(EncodeDate(2024, 5, 6))].X, S.Days[int(EncodeDate(2024, 5, 5))].X);
}

TEST(MonthCalendar, WeekNumbersAndTodayLineChangeTheNaturalSize)
{
    TCalendarForm F(nullptr);
    int W0 = F.Cal->Width(), H0 = F.Cal->Height();
    F.Cal->SetWeekNumbers(true);
    EXPECT_GT(F.Cal->Width(), W0);
    EXPECT_GT(Scan(F.Cal).Parts[mchtCalendarWeekNum], 0);
    F.Cal->SetShowToday(false);
    EXPECT_LT(F.Cal->Height(), H0);
    EXPECT_EQ(Scan(F.Cal).Parts[mchtTodayLink], 0);
    int W = 0, H = 0;
    // CanAutoSize reports the natural size. That it equals the current size shows auto-size
    // already applied after both changes.
    ASSERT_TRUE(F.Cal->CanAutoSize(W, H));
    EXPECT_EQ(W, F.Cal->Width());
    EXPECT_EQ(H, F.Cal->Height());
}

TEST(MonthCalendar, MouseOverTheDaysReachesTheControlAtItsOwnCoordinates)
{
    TCalendarForm F(nullptr);
    TScan S = Scan(F.Cal);
    // The first sampled point of 22 May, in the calendar's own client coordinates.
    TPoint P = S.Days.at(int(EncodeDate(2024, 5, 22)));
    std::vector<std::string> Log;
    F.Cal->OnMouseMove = [&](TObject*, TShiftState, int X, int Y) {
        // The handler hit-tests the coordinates it receives. If they were in the form's
        // coordinates, the logged date would differ from the 22nd.
        TCalHitTestInfo I = F.Cal->HitTest(X, Y);
        Log.push_back(DateToStr(I.Date));
    };
    int Clicks = 0;
    F.Cal->OnClick = [&](TObject*) { ++Clicks; };
    SendMouseMove(F.Cal, P.X, P.Y);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0], DateToStr(EncodeDate(2024, 5, 22)));
    // The same point clicked chooses the date and fires OnClick exactly once.
    ClickControl(F.Cal, P.X, P.Y);
    EXPECT_EQ(F.Cal->Date(), EncodeDate(2024, 5, 22));
    EXPECT_EQ(Clicks, 1);
}

}  // namespace

namespace {

TEST(MonthCalendar, KeysSentToItMoveTheChosenDay)
{
    TCalendarForm F(nullptr);
    // From the 15th, Right moves one day to the 16th and Down moves one week, 16 + 7 = 23.
    F.Cal->Perform(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(F.Cal->Date(), EncodeDate(2024, 5, 16));
    F.Cal->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(F.Cal->Date(), EncodeDate(2024, 5, 23));
}

}  // namespace
