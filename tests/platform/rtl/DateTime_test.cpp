#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

#include "platform/rtl/SysUtils.h"

namespace {

// Days from 1899-12-30 by the standard library's own calendar.
long ChronoDays(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    const sys_days day = year{y} / month{m} / ::std::chrono::day{d};
    const sys_days zero = year{1899} / December / ::std::chrono::day{30};
    return (day - zero).count();
}

TEST(DateTime, KnownDayCounts)
{
    struct Case {
        int y, m, d;
        double value;
    } cases[] = {
        {1899, 12, 30, 0},      {1899, 12, 31, 1},      {1899, 12, 29, -1},
        {1900, 1, 1, 2},        {1900, 3, 1, 61},       {2000, 1, 1, 36526},
        {2000, 2, 29, 36585},   {2024, 5, 17, 45429},   {1, 1, 1, -693593},
        {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, EncodeDate(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
        uint16_t y, m, d;
        DecodeDate(c.value, y, m, d);
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(c.m, m);
        EXPECT_EQ(c.d, d);
    }
}

TEST(DateTime, RandomInstantsAgreeWithTheStandardCalendar)
{
    std::mt19937 rng(20240517);
    for (int i = 0; i < 10000; ++i) {
        const int y = std::uniform_int_distribution<int>(1, 9999)(rng);
        const int m = std::uniform_int_distribution<int>(1, 12)(rng);
        const int d = std::uniform_int_distribution<int>(1, DaysInAMonth(y, m))(rng);
        const int h = std::uniform_int_distribution<int>(0, 23)(rng);
        const int n = std::uniform_int_distribution<int>(0, 59)(rng);
        const int s = std::uniform_int_distribution<int>(0, 59)(rng);
        const int ms = std::uniform_int_distribution<int>(0, 999)(rng);
        const TDateTime date = EncodeDate(y, m, d);
        ASSERT_EQ(ChronoDays(y, m, d), static_cast<long>(date)) << y << "-" << m << "-" << d;
        const TDateTime dt = EncodeDateTime(y, m, d, h, n, s, ms);
        uint16_t yy, mm, dd, hh, nn, ss, zz;
        DecodeDateTime(dt, yy, mm, dd, hh, nn, ss, zz);
        ASSERT_EQ(y, yy);
        ASSERT_EQ(m, mm);
        ASSERT_EQ(d, dd);
        ASSERT_EQ(h, hh);
        ASSERT_EQ(n, nn);
        ASSERT_EQ(s, ss);
        ASSERT_EQ(ms, zz) << y << "-" << m << "-" << d << " " << h << ":" << n << ":" << s;
    }
}

TEST(DateTime, NegativeValuesKeepTheTimeOfDay)
{
    // -1.25 is 1899-12-29 06:00, as the platform reads it.
    uint16_t y, m, d, h, n, s, ms;
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(1899, y);
    EXPECT_EQ(12, m);
    EXPECT_EQ(29, d);
    EXPECT_EQ(6, h);
    EXPECT_EQ(-1.25, EncodeDateTime(1899, 12, 29, 6, 0, 0, 0));
}

TEST(DateTime, ImpossibleValuesRaise)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(0.5, EncodeTime(12, 0, 0, 0));

    // Values that name no instant are refused by every reader of a value,
    // with the value in the message; the first and last instants still work.
    struct Case {
        double value;
        const char* text;
    } bad[] = {
        {std::nan(""), "'NAN' is not a valid date and time"},
        {HUGE_VAL, "'INF' is not a valid date and time"},
        {-HUGE_VAL, "'-INF' is not a valid date and time"},
        {2958466.0, "'2958466' is not a valid date and time"},
        {1e300, "'1E300' is not a valid date and time"},
        {-693594.0, "'-693594' is not a valid date and time"},
    };
    for (const Case& c : bad) {
        uint16_t y, m, d, h, mi, s, ms;
        EXPECT_THROW(DecodeDate(c.value, y, m, d), EConvertError) << c.text;
        EXPECT_THROW(DecodeTime(c.value, h, mi, s, ms), EConvertError) << c.text;
        EXPECT_THROW(DayOfWeek(c.value), EConvertError) << c.text;
        try {
            FormatDateTime("yyyy-mm-dd hh:nn", c.value);
            ADD_FAILURE() << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(c.text, e.Message);
        }
    }
    EXPECT_EQ("9999-12-31 23:59:59.999", FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)));
    EXPECT_EQ("0001-01-01 12:00", FormatDateTime("yyyy-mm-dd hh:nn", -693593.5));
}

TEST(DateTime, LeapYearsAndWeekdays)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(29, DaysInAMonth(2024, 2));
    EXPECT_EQ(28, DaysInAMonth(2100, 2));
    EXPECT_EQ(7, DayOfWeek(0));                       // 1899-12-30, Saturday
    EXPECT_EQ(6, DayOfWeek(EncodeDate(2024, 5, 17)));  // Friday
    EXPECT_EQ(4, DayOfWeek(EncodeDate(2025, 1, 1)));   // Wednesday
    EXPECT_EQ(EncodeDate(2024, 2, 29), IncMonth(EncodeDate(2024, 1, 31), 1));
    EXPECT_EQ(EncodeDate(2023, 12, 15), IncMonth(EncodeDate(2024, 1, 15), -1));
}

TEST(DateTime, FormatPatterns)
{
    const TDateTime dt = EncodeDateTime(2024, 5, 7, 13, 45, 9, 42);
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"yyyy'/'mm'/'dd hh':'nn':'ss", "2024/05/07 13:45:09"},
        {"yyyy-mm-dd", "2024-05-07"},
        {"d.m.yy", "7.5.24"},
        {"dd/mm/yyyy", "07.05.2024"},  // "/" is the date separator
        {"hh:mm:ss.zzz", "13:45:09.042"},  // m after h is the minute
        {"HH:MM", "13:45"},
        {"ddd dddd", "Wt wtorek"},
        {"mmm mmmm", "maj maj"},
        {"h:nn am/pm", "1:45 pm"},
        {"\"godz.\" hh", "godz. 13"},
        {"c", "07.05.2024 13:45:09"},
        {"ddddd", "07.05.2024"},
        {"tt", "13:45:09"},
        {"t", "13:45"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatDateTime(c.format, dt)) << c.format;
    EXPECT_EQ("07.05.2024", DateTimeToStr(EncodeDate(2024, 5, 7)));
    EXPECT_EQ("07.05.2024 13:45:09", DateTimeToStr(dt));
    EXPECT_EQ("07.05.2024", DateToStr(dt));
    EXPECT_EQ("13:45:09", TimeToStr(dt));
    EXPECT_EQ("0999-03-05", FormatDateTime("yyyy-mm-dd", EncodeDate(999, 3, 5)));
}

TEST(DateTime, ReadingDatesFollowsTheLocale)
{
    struct Case {
        const char* text;
        bool ok;
        int y, m, d;
    } cases[] = {
        {"17.05.2024", true, 2024, 5, 17},
        {" 7.5.2024 ", true, 2024, 5, 7},
        {"17.05.24", true, 2024, 5, 17},
        {"17.05.80", true, 1980, 5, 17},
        {"31.04.2024", false, 0, 0, 0},
        {"17-05-2024", false, 0, 0, 0},
        {"17.05.2024x", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TDateTime v;
        EXPECT_EQ(c.ok, TryStrToDate(c.text, v)) << c.text;
        if (c.ok) {
            EXPECT_EQ(EncodeDate(c.y, c.m, c.d), v) << c.text;
        }
    }
    uint16_t y, m, d;
    DecodeDate(StrToDate("3.4"), y, m, d);  // this year
    EXPECT_EQ(4, m);
    EXPECT_EQ(3, d);
    EXPECT_THROW(StrToDate("x"), EConvertError);

    FormatSettings.ShortDateFormat = "yyyy-MM-dd";
    FormatSettings.DateSeparator = '-';
    EXPECT_EQ(EncodeDate(2024, 5, 17), StrToDate("2024-05-17"));
    EXPECT_EQ("2024-05-17", DateToStr(EncodeDate(2024, 5, 17)));
    ResetFormatSettings();

    EXPECT_DOUBLE_EQ(EncodeTime(9, 5, 0, 0), StrToTime("9:05"));
    EXPECT_DOUBLE_EQ(EncodeTime(13, 45, 9, 42), StrToTime("13:45:09,042"));
    EXPECT_THROW(StrToTime("25:00"), EConvertError);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 5, 17, 13, 45, 9, 0), StrToDateTime("17.05.2024 13:45:09"));
    EXPECT_DOUBLE_EQ(EncodeDate(2024, 5, 17), StrToDateTime("17.05.2024"));
}

TEST(DateTime, ClockTickAndSleepCanBeReplaced)
{
    const TDateTime fixed = EncodeDateTime(2024, 5, 17, 13, 45, 9, 42);
    SetNowFunction([&] { return fixed; });
    EXPECT_EQ(fixed, Now());
    EXPECT_EQ(EncodeDate(2024, 5, 17), Date());
    EXPECT_NEAR(EncodeTime(13, 45, 9, 42), Time(), 1e-9);
    SetNowFunction(nullptr);
    const TDateTime real = Now();
    EXPECT_GT(real, EncodeDate(2020, 1, 1));

    uint32_t tick = 0xFFFFFFF0u;
    SetTickCountFunction([&] { return tick; });
    const uint32_t before = GetTickCount();
    tick += 0x20;  // wraps
    EXPECT_EQ(0x20u, GetTickCount() - before);
    SetTickCountFunction(nullptr);

    // Real time since the machine started: of one start, never back, and
    // not moved by a replaced wall clock.
    SetNowFunction([&] { return fixed; });
    const TBootTime b0 = BootTime();
    Sleep(5);
    const TBootTime b1 = BootTime();
    SetNowFunction(nullptr);
    EXPECT_FALSE(b0.BootId.empty());
    EXPECT_EQ(b0.BootId, b1.BootId);
    EXPECT_GE(b1.Milliseconds, b0.Milliseconds + 4);
    SetBootTimeFunction([] { return TBootTime{"other", 7}; });
    EXPECT_EQ("other", BootTime().BootId);
    SetBootTimeFunction(nullptr);
    EXPECT_EQ(b0.BootId, BootTime().BootId);

    std::vector<uint32_t> slept;
    SetSleepFunction([&](uint32_t ms) { slept.push_back(ms); });
    Sleep(30000);
    EXPECT_EQ(std::vector<uint32_t>{30000}, slept);
    SetSleepFunction(nullptr);

    const uint32_t t0 = GetTickCount();
    Sleep(20);
    const uint32_t elapsed = GetTickCount() - t0;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 20000u);  // as if taken in seconds
}

}  // namespace
