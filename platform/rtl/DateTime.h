#pragma once
// TDateTime: whole days since 1899-12-30 plus the time of day as a fraction,
// local time, held in a double. Encoding, decoding, the clock (which tests can
// replace), the millisecond tick count and sleeping.
//
// Text forms of dates (DateToStr, FormatDateTime, StrToDate) follow the
// process-wide FormatSettings of SysUtils.h.

#include <cstdint>
#include <functional>
#include <string>

using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;
constexpr int DateDelta = 693594;  // days from 0001-01-01 to 1899-12-30

// Impossible dates and times raise EConvertError.
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec);
TDateTime EncodeDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                         uint16_t min, uint16_t sec, uint16_t msec);
bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& result);
bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& result);
// The value is first rounded to whole milliseconds. A negative value's
// fraction is the time of day of the day before zero, as on the platform.
// NaN, infinite values and values outside the years 1 to 9999 raise
// EConvertError here and in everything that decodes or formats them.
void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);
void DecodeDateTime(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day,
                    uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
// 1 = Sunday ... 7 = Saturday, as the platform counts.
int DayOfWeek(TDateTime dt);
TDateTime IncMonth(TDateTime dt, int months);
TDateTime IncDay(TDateTime dt, int days);

// Local date and time now (millisecond resolution), its date part and its
// time part. They read the process-wide clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Replaces the clock for the whole process; an empty function restores the
// system clock.
void SetNowFunction(std::function<TDateTime()> now);

// Milliseconds since an arbitrary start, 32 bits, wrapping after 49.7 days.
uint32_t GetTickCount();
void SetTickCountFunction(std::function<uint32_t()> tick);
// Milliseconds of real time since an arbitrary start, read from the kernel
// itself: neither a test's tick nor a clock run fast for the whole process
// (faketime) changes it. Waits on a peer are measured in it.
uint64_t RealTickCount();
// Real time since the machine started, suspend included (the kernel's
// CLOCK_BOOTTIME, read past any preloaded clock), with the identity of that
// start: two readings of one start differ by the time that passed between
// them, whatever the wall clock, its zone or another machine's clock did.
// Readings of different starts do not compare. Tests can replace it.
struct TBootTime {
    std::string BootId;  // never empty
    uint64_t Milliseconds = 0;
};
TBootTime BootTime();
void SetBootTimeFunction(std::function<TBootTime()> now);
// Blocks the calling thread; tests can replace it (empty = the real sleep).
void Sleep(uint32_t milliseconds);
void SetSleepFunction(std::function<void(uint32_t)> sleep);

// Text forms with FormatSettings. DateTimeToStr leaves the time out at
// exactly midnight.
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);
// Patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h),
// yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm, / and : for the
// separators, "..." and '...' literally.
std::string FormatDateTime(const std::string& format, TDateTime dt);
// Read with FormatSettings.ShortDateFormat's order of day, month and year
// and DateSeparator; a missing year is this year, a two-digit year goes
// through TwoDigitYearCenturyWindow. Failures raise EConvertError.
TDateTime StrToDate(const std::string& s);
TDateTime StrToTime(const std::string& s);
TDateTime StrToDateTime(const std::string& s);
bool TryStrToDate(const std::string& s, TDateTime& value);
bool TryStrToTime(const std::string& s, TDateTime& value);
bool TryStrToDateTime(const std::string& s, TDateTime& value);
