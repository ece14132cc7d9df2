#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/rtl/SysUtils.h"

namespace {

const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

std::mutex gClockMutex;
std::function<TDateTime()> gNow;
std::function<uint32_t()> gTick;
std::function<TBootTime()> gBoot;
std::function<void(uint32_t)> gSleep;

template <typename F>
F Load(const F& f)
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    return f;
}

// Splits a value into whole days (from 1899-12-30) and milliseconds of the
// day, rounding to the millisecond first, as the platform does. NaN, the
// infinities and values past the years 1 to 9999 name no instant: they raise.
void Split(TDateTime dt, int64_t& days, int64_t& msOfDay)
{
    if (!(dt > -693594.0 && dt < 2958466.0))
        throw EConvertError("'" + FloatToStr(dt) + "' is not a valid date and time");
    const int64_t total = std::llround(dt * MSecsPerDay);
    days = total / MSecsPerDay;
    msOfDay = std::llabs(total) % MSecsPerDay;
}

}  // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return kMonthDays[IsLeapYear(year)][month - 1];
}

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(year, month))
        return false;
    int64_t d = day;
    for (int m = 1; m < month; ++m)
        d += DaysInAMonth(year, m);
    const int64_t y = year - 1;
    d += y * 365 + y / 4 - y / 100 + y / 400 - DateDelta;
    result = static_cast<TDateTime>(d);
    return true;
}

bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& result)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    result = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day)
{
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError("Invalid argument to date encode");
    return r;
}

TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec)
{
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError("Invalid argument to time encode");
    return r;
}

TDateTime EncodeDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour,
                         uint16_t min, uint16_t sec, uint16_t msec)
{
    const TDateTime d = EncodeDate(year, month, day);
    const TDateTime t = EncodeTime(hour, min, sec, msec);
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day)
{
    int64_t days, ms;
    Split(dt, days, ms);
    int64_t n = days + DateDelta - 1;  // days since 0001-01-01, 0-based
    if (n < 0) {
        year = month = day = 0;
        return;
    }
    // 400-, 100-, 4- and 1-year cycles.
    int64_t y = 1;
    y += (n / 146097) * 400;
    n %= 146097;
    int64_t c = n / 36524;
    if (c == 4)
        c = 3;
    y += c * 100;
    n -= c * 36524;
    y += (n / 1461) * 4;
    n %= 1461;
    int64_t k = n / 365;
    if (k == 4)
        k = 3;
    y += k;
    n -= k * 365;
    int m = 1;
    while (n >= DaysInAMonth(static_cast<int>(y), m)) {
        n -= DaysInAMonth(static_cast<int>(y), m);
        ++m;
    }
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m);
    day = static_cast<uint16_t>(n + 1);
}

void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec)
{
    int64_t days, ms;
    Split(dt, days, ms);
    hour = static_cast<uint16_t>(ms / 3600000);
    min = static_cast<uint16_t>(ms / 60000 % 60);
    sec = static_cast<uint16_t>(ms / 1000 % 60);
    msec = static_cast<uint16_t>(ms % 1000);
}

void DecodeDateTime(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day,
                    uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec)
{
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

int DayOfWeek(TDateTime dt)
{
    int64_t days, ms;
    Split(dt, days, ms);
    // 1899-12-30 was a Saturday (7).
    int64_t r = (days + 6) % 7;
    if (r < 0)
        r += 7;
    return static_cast<int>(r) + 1;
}

TDateTime IncDay(TDateTime dt, int days)
{
    return dt + days;
}

TDateTime IncMonth(TDateTime dt, int months)
{
    uint16_t y, m, d;
    DecodeDate(dt, y, m, d);
    int total = y * 12 + (m - 1) + months;
    const int ny = total / 12;
    const int nm = total % 12 + 1;
    const int nd = std::min<int>(d, DaysInAMonth(ny, nm));
    const TDateTime date = EncodeDate(static_cast<uint16_t>(ny), static_cast<uint16_t>(nm),
                                      static_cast<uint16_t>(nd));
    const TDateTime time = std::fabs(dt - std::trunc(dt));
    return date >= 0 ? date + time : date - time;
}

// --------------------------------------------------------------- the clock

namespace {
TDateTime SystemNow()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tmv;
    localtime_r(&ts.tv_sec, &tmv);
    const TDateTime d = EncodeDate(static_cast<uint16_t>(tmv.tm_year + 1900),
                                   static_cast<uint16_t>(tmv.tm_mon + 1),
                                   static_cast<uint16_t>(tmv.tm_mday));
    const TDateTime t = EncodeTime(static_cast<uint16_t>(tmv.tm_hour),
                                   static_cast<uint16_t>(tmv.tm_min),
                                   static_cast<uint16_t>(std::min(tmv.tm_sec, 59)),
                                   static_cast<uint16_t>(ts.tv_nsec / 1000000));
    return d + t;
}
}  // namespace

TDateTime Now()
{
    const auto f = Load(gNow);
    return f ? f() : SystemNow();
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    const TDateTime n = Now();
    return n - std::trunc(n);
}

void SetNowFunction(std::function<TDateTime()> now)
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    gNow = std::move(now);
}

uint32_t GetTickCount()
{
    const auto f = Load(gTick);
    if (f)
        return f();
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u +
                        static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

uint64_t RealTickCount()
{
    // The system call itself: a preloaded library that shifts the clock
    // replaces the C library's clock_gettime, not the kernel's.
    struct timespec ts;
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

namespace {
// The kernel's id of this start of the machine; where it cannot be read, one
// of this process's own, so that a reading is never taken for one of another
// start.
const std::string& ThisBootId()
{
    static const std::string id = [] {
        std::string text;
        if (FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "re")) {
            char buf[64];
            if (std::fgets(buf, sizeof buf, f)) text = buf;
            std::fclose(f);
        }
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
        if (text.empty()) {
            struct timespec ts;
            syscall(SYS_clock_gettime, CLOCK_REALTIME, &ts);
            text = "process-" + std::to_string(getpid()) + "-" + std::to_string(ts.tv_sec) + "." +
                    std::to_string(ts.tv_nsec);
        }
        return text;
    }();
    return id;
}
}  // namespace

TBootTime BootTime()
{
    const auto f = Load(gBoot);
    if (f)
        return f();
    struct timespec ts;
    syscall(SYS_clock_gettime, CLOCK_BOOTTIME, &ts);
    return {ThisBootId(), static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u};
}

void SetBootTimeFunction(std::function<TBootTime()> now)
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    gBoot = std::move(now);
}

void SetTickCountFunction(std::function<uint32_t()> tick)
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    gTick = std::move(tick);
}

void Sleep(uint32_t milliseconds)
{
    const auto f = Load(gSleep);
    if (f) {
        f(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetSleepFunction(std::function<void(uint32_t)> sleep)
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    gSleep = std::move(sleep);
}

// -------------------------------------------------------------- text forms

namespace {

char Up(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string Pad(int value, int width)
{
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

bool StartsNoCase(const std::string& s, size_t i, const char* what)
{
    for (size_t k = 0; what[k]; ++k)
        if (i + k >= s.size() || Up(s[i + k]) != Up(what[k]))
            return false;
    return true;
}

// Whether the format asks for a 12-hour clock (am/pm, a/p or ampm outside
// quotes).
bool UsesAmPm(const std::string& f)
{
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (quote) {
            if (f[i] == quote)
                quote = 0;
        } else if (f[i] == '"' || f[i] == '\'') {
            quote = f[i];
        } else if (StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") ||
                   StartsNoCase(f, i, "ampm")) {
            return true;
        }
    }
    return false;
}

void AppendFormat(std::string& out, const std::string& f, TDateTime dt, int depth)
{
    if (depth > 2)
        return;
    uint16_t y, mo, d, h, mi, s, ms;
    DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    const bool twelve = UsesAmPm(f);
    char last = 0;
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char u = Up(c);
        size_t n = 1;
        while (i + n < f.size() && Up(f[i + n]) == u && u >= 'A' && u <= 'Z')
            ++n;
        switch (u) {
        case 'C':
            AppendFormat(out, FormatSettings.ShortDateFormat, dt, depth + 1);
            if (h || mi || s || ms) {
                out += ' ';
                AppendFormat(out, FormatSettings.LongTimeFormat, dt, depth + 1);
            }
            i += 1;
            n = 0;
            break;
        case 'D':
            if (n == 1)
                out += std::to_string(d);
            else if (n == 2)
                out += Pad(d, 2);
            else if (n == 3)
                out += FormatSettings.ShortDayNames[DayOfWeek(dt) - 1];
            else if (n == 4)
                out += FormatSettings.LongDayNames[DayOfWeek(dt) - 1];
            else if (n == 5)
                AppendFormat(out, FormatSettings.ShortDateFormat, dt, depth + 1);
            else
                AppendFormat(out, FormatSettings.LongDateFormat, dt, depth + 1);
            break;
        case 'M':
            if (n <= 2 && (last == 'H')) {
                out += n == 1 ? std::to_string(mi) : Pad(mi, 2);
            } else if (n == 1) {
                out += std::to_string(mo);
            } else if (n == 2) {
                out += Pad(mo, 2);
            } else if (n == 3) {
                out += FormatSettings.ShortMonthNames[mo - 1];
            } else {
                out += FormatSettings.LongMonthNames[mo - 1];
            }
            break;
        case 'Y':
            out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            break;
        case 'H': {
            int hh = h;
            if (twelve) {
                hh = h % 12;
                if (hh == 0)
                    hh = 12;
            }
            out += n == 1 ? std::to_string(hh) : Pad(hh, 2);
            break;
        }
        case 'N':
            out += n == 1 ? std::to_string(mi) : Pad(mi, 2);
            break;
        case 'S':
            out += n == 1 ? std::to_string(s) : Pad(s, 2);
            break;
        case 'Z':
            out += n < 3 ? std::to_string(ms) : Pad(ms, 3);
            break;
        case 'T':
            AppendFormat(out, n == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat,
                         dt, depth + 1);
            break;
        case 'A':
            if (StartsNoCase(f, i, "am/pm")) {
                const bool pm = h >= 12;
                const std::string& txt = pm ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
                out += txt.empty() ? (pm ? "pm" : "am") : txt;
                if (!txt.empty()) {
                } else if (f[i] == 'A') {
                    out[out.size() - 2] = pm ? 'P' : 'A';
                    out[out.size() - 1] = 'M';
                }
                n = 5;
            } else if (StartsNoCase(f, i, "a/p")) {
                const bool pm = h >= 12;
                out += f[i] == 'A' ? (pm ? "P" : "A") : (pm ? "p" : "a");
                n = 3;
            } else if (StartsNoCase(f, i, "ampm")) {
                out += h >= 12 ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
                n = 4;
            } else {
                out += c;
                n = 1;
            }
            break;
        case '/':
            out += FormatSettings.DateSeparator;
            n = 1;
            break;
        case ':':
            out += FormatSettings.TimeSeparator;
            n = 1;
            break;
        case '"':
        case '\'': {
            size_t j = i + 1;
            while (j < f.size() && f[j] != c)
                out += f[j++];
            n = (j < f.size() ? j + 1 : j) - i;
            break;
        }
        default:
            out += c;
            n = 1;
            break;
        }
        if (u >= 'A' && u <= 'Z' && u != 'C')
            last = u;
        i += n;
    }
}

// Reads an unsigned number at i, skipping blanks first.
bool ScanNumber(const std::string& s, size_t& i, int& value, int& digits)
{
    while (i < s.size() && s[i] == ' ')
        ++i;
    digits = 0;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 9) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

bool ScanChar(const std::string& s, size_t& i, char c)
{
    while (i < s.size() && s[i] == ' ' && c != ' ')
        ++i;
    if (i < s.size() && s[i] == c) {
        ++i;
        return true;
    }
    return false;
}

bool ScanDate(const std::string& s, size_t& i, TDateTime& value)
{
    enum { DMY, MDY, YMD } order = DMY;
    for (char c : FormatSettings.ShortDateFormat) {
        const char u = Up(c);
        if (u == 'D')
            break;
        if (u == 'M') {
            order = MDY;
            break;
        }
        if (u == 'Y') {
            order = YMD;
            break;
        }
    }
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    const char sep = FormatSettings.DateSeparator;
    if (!ScanNumber(s, i, n1, l1) || !ScanChar(s, i, sep) || !ScanNumber(s, i, n2, l2))
        return false;
    bool three = false;
    const size_t save = i;
    if (ScanChar(s, i, sep)) {
        if (!ScanNumber(s, i, n3, l3))
            return false;
        three = true;
    } else {
        i = save;
    }
    uint16_t cy, cm, cd;
    DecodeDate(::Date(), cy, cm, cd);
    int y, m, d, yl;
    if (three) {
        switch (order) {
        case MDY:
            y = n3, yl = l3, m = n1, d = n2;
            break;
        case DMY:
            y = n3, yl = l3, d = n1, m = n2;
            break;
        default:
            y = n1, yl = l1, m = n2, d = n3;
            break;
        }
    } else {
        y = cy;
        yl = 4;
        if (order == DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    if (yl <= 2 && y <= 99) {
        const int window = FormatSettings.TwoDigitYearCenturyWindow;
        const int century = cy - window;
        y += century / 100 * 100;
        if (window > 0 && y < century)
            y += 100;
    }
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    return TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m),
                         static_cast<uint16_t>(d), value);
}

bool ScanTime(const std::string& s, size_t& i, TDateTime& value)
{
    int h, m = 0, sec = 0, ms = 0, l;
    if (!ScanNumber(s, i, h, l))
        return false;
    const char sep = FormatSettings.TimeSeparator;
    if (ScanChar(s, i, sep)) {
        if (!ScanNumber(s, i, m, l))
            return false;
        if (ScanChar(s, i, sep)) {
            if (!ScanNumber(s, i, sec, l))
                return false;
            if (ScanChar(s, i, FormatSettings.DecimalSeparator) || ScanChar(s, i, '.')) {
                if (!ScanNumber(s, i, ms, l))
                    return false;
            }
        }
    }
    while (i < s.size() && s[i] == ' ')
        ++i;
    int ampm = -1;
    if (StartsNoCase(s, i, "AM")) {
        ampm = 0;
        i += 2;
    } else if (StartsNoCase(s, i, "PM")) {
        ampm = 1;
        i += 2;
    } else if (!FormatSettings.TimeAMString.empty() &&
               StartsNoCase(s, i, FormatSettings.TimeAMString.c_str())) {
        ampm = 0;
        i += FormatSettings.TimeAMString.size();
    } else if (!FormatSettings.TimePMString.empty() &&
               StartsNoCase(s, i, FormatSettings.TimePMString.c_str())) {
        ampm = 1;
        i += FormatSettings.TimePMString.size();
    }
    if (ampm >= 0) {
        if (h == 0 || h > 12)
            return false;
        if (ampm == 0 && h == 12)
            h = 0;
        else if (ampm == 1 && h < 12)
            h += 12;
    }
    if (h > 65535 || m > 65535 || sec > 65535 || ms > 65535)
        return false;
    return TryEncodeTime(static_cast<uint16_t>(h), static_cast<uint16_t>(m),
                         static_cast<uint16_t>(sec), static_cast<uint16_t>(ms), value);
}

bool AtEnd(const std::string& s, size_t i)
{
    while (i < s.size() && s[i] == ' ')
        ++i;
    return i == s.size();
}

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime dt)
{
    std::string out;
    AppendFormat(out, format.empty() ? std::string("c") : format, dt, 0);
    return out;
}

std::string DateToStr(TDateTime dt)
{
    return FormatDateTime("ddddd", dt);
}

std::string TimeToStr(TDateTime dt)
{
    return FormatDateTime("tt", dt);
}

std::string DateTimeToStr(TDateTime dt)
{
    return FormatDateTime("c", dt);
}

bool TryStrToDate(const std::string& s, TDateTime& value)
{
    size_t i = 0;
    TDateTime v;
    if (!ScanDate(s, i, v) || !AtEnd(s, i))
        return false;
    value = v;
    return true;
}

bool TryStrToTime(const std::string& s, TDateTime& value)
{
    size_t i = 0;
    TDateTime v;
    if (!ScanTime(s, i, v) || !AtEnd(s, i))
        return false;
    value = v;
    return true;
}

bool TryStrToDateTime(const std::string& s, TDateTime& value)
{
    size_t i = 0;
    TDateTime d;
    if (ScanDate(s, i, d)) {
        if (AtEnd(s, i)) {
            value = d;
            return true;
        }
        TDateTime t;
        if (!ScanTime(s, i, t) || !AtEnd(s, i))
            return false;
        value = d >= 0 ? d + t : d - t;
        return true;
    }
    return TryStrToTime(s, value);
}

TDateTime StrToDate(const std::string& s)
{
    TDateTime v;
    if (!TryStrToDate(s, v))
        throw EConvertError("'" + s + "' is not a valid date");
    return v;
}

TDateTime StrToTime(const std::string& s)
{
    TDateTime v;
    if (!TryStrToTime(s, v))
        throw EConvertError("'" + s + "' is not a valid time");
    return v;
}

TDateTime StrToDateTime(const std::string& s)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v))
        throw EConvertError("'" + s + "' is not a valid date and time");
    return v;
}
