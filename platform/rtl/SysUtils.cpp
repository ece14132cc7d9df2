/*
 * Provides string, number, formatting, path, file and folder-search routines over POSIX calls.
 * Text is kept in CP1250 and converted to UTF-8 only where it meets the system, through Disk on
 * the way in and Utf8ToCp1250 on the way out. A failed system call leaves its errno in a
 * per-thread last error, which GetLastError reads and RaiseLastOSError turns into an EOSError;
 * routines that raise record the code first. Case mapping and Polish collation come from two
 * tables built during static initialisation, kCase first because kCollation's constructor reads
 * it, and number text follows the global FormatSettings. Files are replaced through a hidden
 * temporary beside the target that is written, synced and renamed, and the folder is then synced;
 * RemoveDeadWritersFiles deletes such temporaries left by processes that died.
 */
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/CodePage.h"

// ---------------------------------------------------------------- exceptions

void Abort()
{
    // Raising EAbort is how a cancelled operation unwinds; it carries only this fixed message.
    throw EAbort("Operation aborted");
}

namespace {
// Kept per thread so one thread's failure cannot overwrite another's code; 0 means nothing has
// been recorded.
thread_local int tLastError = 0;

// Sets the last error from errno and returns the given result.
template <typename T>
T Fail(T result)
{
    // Must be called straight after the failing system call, before anything else can change
    // errno; for example `return Fail(false)` turns a failed stat into false with its errno kept.
    tLastError = errno;
    return result;
}

// Every path handed to the system passes through here: callers hold CP1250 text, while names on
// disk are read and written as UTF-8.
std::string Disk(const std::string& path)
{
    return Cp1250ToUtf8(path);
}
}  // namespace

int GetLastError()
{
    return tLastError;
}

void SetLastError(int code)
{
    tLastError = code;
}

std::string SysErrorMessage(int code)
{
    // strerrordesc_np gives the untranslated description without touching locale state, and null
    // for a code it does not know, which falls back to a numbered text.
    const char* text = strerrordesc_np(code);
    if (!text)
        return "Unknown error " + std::to_string(code);
    return Utf8ToCp1250(text);
}

void RaiseLastOSError(const std::string& what)
{
    // Read once before the message is built, so that nothing called while building it can change
    // the code that is reported.
    const int code = GetLastError();
    std::string message;
    if (!what.empty())
        message = what + "\r\n";
    // With what = "Cannot open" and code 2 the message is that line, CRLF, "System Error.  Code:
    // 2.", CRLF, then the system's description.
    if (code != 0)
        message += "System Error.  Code: " + std::to_string(code) + ".\r\n" + SysErrorMessage(code);
    else
        message += "A call to an OS function failed";
    // ErrorCode carries the raw errno value, so handlers can test it without parsing the message.
    EOSError e(message);
    e.ErrorCode = code;
    throw e;
}

// ------------------------------------------------------------------- texts

namespace {
// Byte-to-byte upper and lower case maps for CP1250. A byte that is not paired maps to itself both
// ways, so digits, punctuation and caseless letters pass through unchanged.
struct CaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
    CaseTables()
    {
        for (int i = 0; i < 256; ++i)
            upper[i] = lower[i] = static_cast<unsigned char>(i);
        // Each call sets both directions at once: the lower byte's upper form and the upper byte's
        // lower form.
        auto pair = [this](int up, int low) {
            upper[low] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(low);
        };
        // ASCII capitals sit exactly 32 below their small letters.
        for (int c = 'A'; c <= 'Z'; ++c)
            pair(c, c + 32);
        // Š Ś Ť Ž Ź Ł Ą Ş Ľ Ż, then À..Þ except × (D7).
        const int pairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
                                {0x8F, 0x9F}, {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA},
                                {0xBC, 0xBE}, {0xAF, 0xBF}};
        for (const auto& p : pairs)
            pair(p[0], p[1]);
        // In this range each accented capital sits 0x20 below its small form, so one offset pairs
        // them all.
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7)
                pair(c, c + 0x20);
    }
};
// Defined before kCollation in the same file, so it is built first; Collation's constructor
// depends on that order.
const CaseTables kCase;
}  // namespace

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    // Every byte up to and including the space counts as blank, control characters included; a
    // string that is all blank gives an empty result.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::string TrimLeft(const std::string& s)
{
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s)
{
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(0, e);
}

std::string UpperCase(const std::string& s)
{
    // Only ASCII letters change here, so accented CP1250 letters keep their case; AnsiUpperCase is
    // the variant that maps them too.
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return r;
}

std::string LowerCase(const std::string& s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return r;
}

char AnsiUpperChar(char c)
{
    // The cast to unsigned char makes bytes above 0x7F index entries 128..255 instead of going
    // negative.
    return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]);
}

char AnsiLowerChar(char c)
{
    return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]);
}

std::string AnsiUpperCase(const std::string& s)
{
    std::string r(s);
    for (char& c : r)
        c = AnsiUpperChar(c);
    return r;
}

std::string AnsiLowerCase(const std::string& s)
{
    std::string r(s);
    for (char& c : r)
        c = AnsiLowerChar(c);
    return r;
}

namespace {
int Sign(int v)
{
    // Reduces any signed value to -1, 0 or 1.
    return (v > 0) - (v < 0);
}
int CompareBytes(const std::string& a, const std::string& b)
{
    // std::string::compare may return any positive or negative number; only its sign is kept.
    // Bytes compare as unsigned values, so bytes above 0x7F sort after ASCII.
    return Sign(a.compare(b));
}
}  // namespace

int CompareStr(const std::string& a, const std::string& b)
{
    return CompareBytes(a, b);
}

int CompareText(const std::string& a, const std::string& b)
{
    // Folds ASCII letters only, so "abc" equals "ABC", but an accented letter still differs from
    // its capital.
    return CompareBytes(UpperCase(a), UpperCase(b));
}

namespace {
// Polish collation of CP1250: letters by the Polish alphabet (a ą b c ć d e ę
// ... l ł m n ń o ó ... s ś ... z ź ż), other accented letters as a variant of
// their base letter, every other byte before the letters in byte order.
struct Collation {
    // Weight of a byte's base letter: each letter group gets 1000 plus its place in the alphabet,
    // and any other byte keeps its own value 0..255, which is below every letter.
    int primary[256];
    // Variant number of a byte within its letter group: 0 for the group's first letter and for
    // every byte that is not a letter.
    int secondary[256];
    Collation()
    {
        for (int i = 0; i < 256; ++i) {
            primary[i] = i;
            secondary[i] = 0;
        }
        // Each group: one primary letter, then its variants. Lower case only;
        // upper case takes the same weights.
        const char* groups[] = {
            "a\xE1\xE2\xE3\xE4", "\xB9", "b", "c\xE7\xE8", "\xE6", "d\xEF\xF0", "e\xE9\xEB\xEC",
            "\xEA", "f", "g", "h", "i\xED\xEE", "j", "k", "l\xE5\xBE", "\xB3", "m", "n\xF2",
            "\xF1", "o\xF4\xF5\xF6", "\xF3", "p", "q", "r\xE0\xF8", "s\xBA\x9A\xDF", "\x9C",
            "t\xFE\x9D", "u\xF9\xFA\xFB\xFC", "v", "w", "x", "y\xFD", "z\x9E", "\x9F", "\xBF",
        };
        // Groups are numbered in the order they are listed, so that listing order is the alphabet;
        // 'a' gets 1000, the single-byte group after it 1001, and 'b' 1002.
        int letter = 0;
        for (const char* g : groups) {
            int variant = 0;
            for (const char* c = g; *c; ++c) {
                const unsigned char low = static_cast<unsigned char>(*c);
                // Capitals get the weights of their small letter through kCase, so case affects
                // neither the primary nor the secondary pass.
                const unsigned char up = kCase.upper[low];
                // Within a group the first byte has variant 0, the next 1, and so on; the later
                // passes use this to order accented forms after their plain letter.
                primary[low] = primary[up] = 1000 + letter;
                secondary[low] = secondary[up] = variant++;
            }
            ++letter;
        }
    }
};
const Collation kCollation;

// ignoreCase false: at equal letters lower case sorts before upper case.
int Collate(const std::string& a, const std::string& b, bool ignoreCase)
{
    // Three passes over the shared length: base letters first, then accents, then case; each later
    // pass runs only when every earlier one ties.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (kCollation.primary[x] != kCollation.primary[y])
            return kCollation.primary[x] < kCollation.primary[y] ? -1 : 1;
    }
    // Length decides as soon as the base letters tie, before accents are looked at: "ab" sorts
    // before "abc", and a shorter string comes first even where its accents would have placed it
    // later.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Second pass: at equal base letters and equal length, the first differing variant number
    // decides, so a plain letter precedes its accented forms.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (kCollation.secondary[x] != kCollation.secondary[y])
            return kCollation.secondary[x] < kCollation.secondary[y] ? -1 : 1;
    }
    if (ignoreCase)
        return 0;
    // Third pass, run only for case-sensitive comparison: the first byte that still differs
    // decides.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y) {
            // A byte counts as lower case when kCase maps it to a different byte; capitals and
            // caseless bytes map to themselves and so count as not lower.
            const bool xLower = kCase.upper[x] != x;
            const bool yLower = kCase.upper[y] != y;
            if (xLower != yLower)
                return xLower ? -1 : 1;
            // Both bytes are in the same case class, so raw byte order breaks the tie and no two
            // different strings compare equal.
            return x < y ? -1 : 1;
        }
    }
    return 0;
}
}  // namespace

int AnsiCompareStr(const std::string& a, const std::string& b)
{
    return Collate(a, b, false);
}

int AnsiCompareText(const std::string& a, const std::string& b)
{
    return Collate(a, b, true);
}

bool SameText(const std::string& a, const std::string& b)
{
    return CompareText(a, b) == 0;
}

bool AnsiSameText(const std::string& a, const std::string& b)
{
    // The size test is only a shortcut: Collate already reports strings of different length as
    // unequal.
    return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

bool AnsiSameStr(const std::string& a, const std::string& b)
{
    // Byte-exact comparison, case included; no collation is applied.
    return a == b;
}

bool AnsiStartsText(const std::string& prefix, const std::string& s)
{
    // Compares the first prefix.size() bytes of s under the Polish case-insensitive rule; an empty
    // prefix always matches.
    return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

bool AnsiStartsStr(const std::string& prefix, const std::string& s)
{
    // compare stops at the end of s, so an s shorter than prefix gives a nonzero result and false;
    // an empty prefix gives true.
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool AnsiEndsText(const std::string& suffix, const std::string& s)
{
    return s.size() >= suffix.size() &&
           AnsiSameText(s.substr(s.size() - suffix.size()), suffix);
}

int Pos(const std::string& sub, const std::string& s)
{
    // Result is 1-based so that 0 can mean not found; an empty sub also gives 0. Pos("lo",
    // "hello") is 4.
    if (sub.empty())
        return 0;
    const size_t p = s.find(sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

int AnsiPos(const std::string& sub, const std::string& s)
{
    return Pos(sub, s);
}

std::string StringReplace(const std::string& s, const std::string& oldPattern,
                          const std::string& newPattern, unsigned flags)
{
    // An empty pattern would match at every position without ever advancing, so s is returned
    // unchanged.
    if (oldPattern.empty())
        return s;
    const bool ignoreCase = flags & rfIgnoreCase;
    // Searches upper-cased copies but copies text from the original s; AnsiUpperCase maps byte for
    // byte, so positions line up. s = "Abab", pattern "ab", new "x", ignore case and replace all
    // gives "xx".
    const std::string hay = ignoreCase ? AnsiUpperCase(s) : s;
    const std::string needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    std::string out;
    size_t from = 0;
    while (true) {
        const size_t p = hay.find(needle, from);
        if (p == std::string::npos)
            break;
        out.append(s, from, p - from);
        out += newPattern;
        // The search resumes after the replaced text, so replacements are never searched again:
        // replacing "aa" with "b" in "aaa" gives "ba".
        from = p + needle.size();
        if (!(flags & rfReplaceAll))
            break;
    }
    out.append(s, from, std::string::npos);
    return out;
}

std::string StringOfChar(char c, int count)
{
    // A zero or negative count gives an empty string instead of a huge allocation from a negative
    // size.
    return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

std::string QuotedStr(const std::string& s)
{
    // Embedded quotes are doubled, so "it's" becomes 'it''s' with the outer quotes added.
    return "'" + StringReplace(s, "'", "''", rfReplaceAll) + "'";
}

namespace {
// One conversion of Format, written by the C library.
template <typename T>
void AppendOne(std::string& out, const std::string& directive, T value)
{
    // snprintf returns the length the conversion needs, so the first attempt doubles as a
    // measurement; a negative result means the directive failed and adds nothing.
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    // One byte more than the text, for the terminating null that snprintf always writes.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}
}  // namespace

// Walks the format itself and rebuilds each directive from flags, width, precision, length and
// conversion, then formats it with one va_arg of the type that directive implies, so arguments are
// consumed strictly in order. Floating conversions get their radix replaced by
// FormatSettings.DecimalSeparator.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* const start = p++;
        // "%%" is written as a single '%' and consumes no argument.
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string directive = "%";
        while (*p && std::strchr("-+ #0", *p))
            directive += *p++;
        // A '*' width is read from the arguments as an int and written into the directive as
        // digits; a negative width becomes "-n", which snprintf reads as the left-justify flag
        // followed by the width.
        if (*p == '*') {
            directive += std::to_string(va_arg(args, int));
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                directive += *p++;
        }
        // A bare '.' with no digits is kept; snprintf takes it as precision 0.
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                const int precision = va_arg(args, int);
                if (precision >= 0)  // a negative one counts as none
                    directive += "." + std::to_string(precision);
                ++p;
            } else {
                directive += '.';
                while (*p >= '0' && *p <= '9')
                    directive += *p++;
            }
        }
        std::string length;
        // Length modifiers are collected as written; "q" is later treated like "ll".
        while (*p && std::strchr("hlLqjzt", *p))
            length += *p++;
        // At the end of the format the conversion is the terminating null; p is not advanced, so
        // the outer loop ends and the default case copies the unfinished directive.
        const char conversion = *p;
        if (conversion)
            ++p;
        directive += length;
        directive += conversion;
        const bool isLong = length == "l", isLongLong = length == "ll" || length == "q";
        switch (conversion) {
        case 'd':
        case 'i':
            // "h" and "hh" fall to the int branch, because such arguments are promoted to int when
            // passed through "...".
            if (isLong)
                AppendOne(out, directive, va_arg(args, long));
            else if (isLongLong)
                AppendOne(out, directive, va_arg(args, long long));
            else if (length == "j")
                AppendOne(out, directive, va_arg(args, intmax_t));
            else if (length == "z" || length == "t")
                AppendOne(out, directive, va_arg(args, ptrdiff_t));
            else
                AppendOne(out, directive, va_arg(args, int));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            // "z" and "t" both read a size_t here, matching the unsigned conversions.
            if (isLong)
                AppendOne(out, directive, va_arg(args, unsigned long));
            else if (isLongLong)
                AppendOne(out, directive, va_arg(args, unsigned long long));
            else if (length == "j")
                AppendOne(out, directive, va_arg(args, uintmax_t));
            else if (length == "z" || length == "t")
                AppendOne(out, directive, va_arg(args, size_t));
            else
                AppendOne(out, directive, va_arg(args, unsigned));
            break;
        case 'c':
            // A char argument arrives promoted to int, so it is read as int.
            AppendOne(out, directive, va_arg(args, int));
            break;
        case 's':
            // "%ls" takes a wide string, which snprintf converts to multibyte text using the
            // current C locale.
            if (isLong)
                AppendOne(out, directive, va_arg(args, const wchar_t*));
            else
                AppendOne(out, directive, va_arg(args, const char*));
            break;
        case 'p':
            AppendOne(out, directive, va_arg(args, void*));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // Numbers follow the locale settings, as every other formatting
            // function does; the C library writes its own locale's radix.
            std::string number;
            if (length == "L")
                AppendOne(number, directive, va_arg(args, long double));
            else
                AppendOne(number, directive, va_arg(args, double));
            // snprintf writes the C locale's radix; the first occurrence of it is swapped for
            // FormatSettings.DecimalSeparator. "%5.2f" with 3.14159 gives " 3.14", then " 3,14"
            // under the default settings.
            const char* radix = std::localeconv()->decimal_point;
            const std::string cRadix = radix && *radix ? radix : ".";
            const size_t at = number.find(cRadix);
            if (at != std::string::npos)
                number.replace(at, cRadix.size(), 1, FormatSettings.DecimalSeparator);
            out += number;
            break;
        }
        case 'n':
            (void)va_arg(args, void*);  // never written through
            break;
        default:
            out.append(start, p);  // no conversion: kept as written
        }
    }
    // Every path out of the loop reaches this, so va_start is always matched by va_end.
    va_end(args);
    return out;
}

// ----------------------------------------------------------------- numbers

std::string IntToStr(int64_t value)
{
    // Always plain decimal with a leading '-' for negatives; FormatSettings plays no part.
    return std::to_string(value);
}

std::string IntToHex(uint64_t value, int digits)
{
    // Pads with zeros up to digits but never truncates: IntToHex(255, 4) is "00FF", and
    // IntToHex(0x12345, 2) is "12345".
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // do-while so that a zero value still yields the digit "0".
    do {
        out.insert(out.begin(), hex[value & 15]);
        value >>= 4;
    } while (value);
    while (static_cast<int>(out.size()) < digits)
        out.insert(out.begin(), '0');
    return out;
}

bool TryStrToInt64(const std::string& s, int64_t& value)
{
    // Leading spaces are skipped, but a trailing space makes the parse fail; a sign may come
    // before a "$" or "0x" hex prefix, as in "-$FF".
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Nothing after the sign or prefix, as in "", "-" or "$", is not a number.
    if (i >= s.size())
        return false;
    uint64_t magnitude = 0;
    // A negative value may reach one more than INT64_MAX, so INT64_MIN itself parses.
    const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : INT64_MAX;
    for (; i < s.size(); ++i) {
        int d;
        const char c = s[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // magnitude * base + d stays within limit exactly when magnitude <= (limit - d) / base.
        // With limit INT64_MAX and magnitude 922337203685477580, digit 7 is accepted and digit 8
        // rejected.
        if (magnitude > (limit - d) / base)
            return false;
        magnitude = magnitude * base + d;
    }
    // Unsigned 0 - magnitude wraps and converts back to the negative value; for a magnitude of
    // 2^63 this gives INT64_MIN.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool TryStrToInt(const std::string& s, int& value)
{
    int64_t v;
    // Parsed as 64 bits, then range-checked, so "3000000000" fails instead of wrapping.
    if (!TryStrToInt64(s, v) || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& s)
{
    int v;
    if (!TryStrToInt(s, v))
        throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int StrToIntDef(const std::string& s, int def)
{
    int v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64(const std::string& s)
{
    int64_t v;
    if (!TryStrToInt64(s, v))
        throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int64_t StrToInt64Def(const std::string& s, int64_t def)
{
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

namespace {
// Digits of |value| rounded half away from zero to `decimals` places:
// the integer part and exactly `decimals` fraction digits.
void RoundedDecimal(long double value, int decimals, std::string& intPart, std::string& fracPart)
{
    // Works on the magnitude only; callers write the sign themselves.
    value = std::fabs(value);
    char buf[6000];
    // Asks for 30 digits more than needed, so the first dropped digit comes from almost the exact
    // binary value and rounding decides on it, not on text that was already rounded once.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                   decimals + 30);
    std::string s(buf, res.ptr);
    const size_t dot = s.find('.');
    std::string ip = s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    std::string digits = ip + fp.substr(0, decimals);
    // Only the first dropped digit decides: 2.5 to 0 places rounds up to "3", and 0.125 to 2
    // places gives "0" and "13".
    const bool up = static_cast<int>(fp.size()) > decimals && fp[decimals] >= '5';
    if (up) {
        int k = static_cast<int>(digits.size()) - 1;
        // Carries through trailing nines: 9.996 to 2 places turns digits "999" into "000", and the
        // inserted '1' gives integer part "10" and fraction "00".
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0)
            ++digits[k];
        else
            digits.insert(digits.begin(), '1');
    }
    // The last decimals digits are the fraction and the rest is the integer part, because digits
    // was built as the integer text followed by exactly decimals fraction digits.
    intPart = digits.substr(0, digits.size() - decimals);
    fracPart = digits.substr(digits.size() - decimals);
    const size_t nz = intPart.find_first_not_of('0');
    // Leading zeros are dropped, keeping at least "0" for an integer part that is zero.
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}
}  // namespace

std::string FloatToStr(long double value)
{
    // Writes up to 15 significant digits with FormatSettings' separator, switching to exponent
    // form for large or tiny magnitudes.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    char buf[64];
    // Scientific form with 14 digits after the point gives exactly 15 significant digits, rounded
    // by to_chars.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);  // -d.ddddddddddddddde+XX
    const bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t e = s.find('e');
    int exponent = std::stoi(s.substr(e + 1));
    // Digits without the point and with trailing zeros removed: 1234.5 gives
    // "1.23450000000000e+03", so digits "12345" and exponent 3.
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    const char sep = FormatSettings.DecimalSeparator;
    // Exponent 15 or more, or below -4, uses the exponent form with no plus sign and no padding:
    // 1e20 gives "1E20" and 0.00001 gives "1E-5".
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += sep + digits.substr(1);
        out += "E" + std::to_string(exponent);
        return out;
    }
    // Exponents -4..-1 write leading zeros: 0.0123 has exponent -2 and gives "0,0123" under the
    // default settings.
    if (exponent < 0) {
        out += "0";
        out += sep;
        out += std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    // intLen digits go before the separator: 1234.5 gives "1234,5", and 1000 (digits "1") is
    // padded to "1000" with no separator.
    const size_t intLen = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intLen) {
        out += digits + std::string(intLen - digits.size(), '0');
    } else {
        out += digits.substr(0, intLen);
        out += sep;
        out += digits.substr(intLen);
    }
    return out;
}

bool TryStrToFloat(const std::string& s, long double& value)
{
    // Only FormatSettings.DecimalSeparator is accepted as the point, and it is rewritten to '.'
    // for from_chars; under the default settings "1,5" parses while "1.5" fails at the '.'.
    const std::string t = Trim(s);
    std::string c;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        c += t[i++];
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        c += t[i++];
        digits = true;
    }
    // Blanks around the number were trimmed; any other leftover character makes the final length
    // check fail.
    if (i < t.size() && t[i] == FormatSettings.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            c += t[i++];
            digits = true;
        }
    }
    // At least one digit is needed before or after the point, so ",5" and "5," parse but "," alone
    // does not.
    if (!digits)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            c += t[i++];
        bool expDigits = false;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            c += t[i++];
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != t.size())
        return false;
    // from_chars takes no leading '+', so it is skipped here after being validated above.
    const char* begin = c.c_str();
    if (*begin == '+')
        ++begin;
    long double v = 0;
    // from_chars also fails on a value out of range, so an exponent too large for long double
    // gives false instead of infinity.
    const auto res = std::from_chars(begin, c.c_str() + c.size(), v);
    if (res.ec != std::errc() || res.ptr != c.c_str() + c.size())
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const std::string& s, double& value)
{
    long double v;
    if (!TryStrToFloat(s, v))
        return false;
    // Parsed as long double and then narrowed; a value beyond double's range becomes infinity
    // here.
    value = static_cast<double>(v);
    return true;
}

long double StrToFloat(const std::string& s)
{
    long double v;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

long double StrToFloatDef(const std::string& s, long double def)
{
    long double v;
    return TryStrToFloat(s, v) ? v : def;
}

namespace {
// Splits a picture format into its sections at ';' outside quotes.
std::vector<std::string> FormatSections(const std::string& format)
{
    // Starts with one empty section, so an empty format yields one empty section. Quote characters
    // stay in the sections for FormatSection to read: "0.00;(0.00);zero" gives three sections.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Renders one section in two passes, first collecting the number's shape and the literal text
// around it, then placing the rounded digits. value is used as a magnitude, and the sign is added
// only when withSign is set.
std::string FormatSection(const std::string& section, long double value, bool withSign)
{
    // Pass 1: the shape of the number and the literal text around it.
    int intZeros = 0;
    bool thousands = false, point = false, any = false;
    std::string prefix, suffix;
    char quote = 0;
    // Literal text before the first placeholder becomes the prefix; everything after it, including
    // literals found between placeholders, becomes the suffix written after the whole number.
    for (char c : section) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                (any ? suffix : prefix) += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            any = true;
            if (!point && c == '0')
                ++intZeros;
        } else if (c == '.') {
            point = true;
            any = true;
        } else if (c == ',') {
            // A comma anywhere in the section turns on grouping; where it stands does not matter.
            thousands = true;
        } else {
            (any ? suffix : prefix) += c;
        }
    }
    // A section with no digit place is returned verbatim, quote characters included.
    if (!any)
        return section;
    // Fraction digits: up to the last '0' they are always written, after it
    // only when not zero.
    int requiredFrac = 0, totalFrac = 0;
    {
        bool afterPoint = false;
        char q = 0;
        for (char c : section) {
            if (q) {
                if (c == q)
                    q = 0;
                continue;
            }
            if (c == '"' || c == '\'')
                q = c;
            else if (c == '.')
                afterPoint = true;
            else if (afterPoint && (c == '0' || c == '#')) {
                // With "0.0#", totalFrac is 2 and requiredFrac 1: 1.25 gives "1,25" and 1 gives
                // "1,0".
                ++totalFrac;
                if (c == '0')
                    requiredFrac = totalFrac;
            }
        }
    }
    std::string ip, fp;
    RoundedDecimal(value, totalFrac, ip, fp);
    while (static_cast<int>(fp.size()) > requiredFrac && !fp.empty() && fp.back() == '0')
        fp.pop_back();
    // A zero integer part with no required integer digit is dropped, so "#.##" renders 0.5 as
    // ",5".
    if (ip == "0" && intZeros == 0)
        ip.clear();
    while (static_cast<int>(ip.size()) < intZeros)
        ip.insert(ip.begin(), '0');
    // Groups every three digits from the right: 1234567 with "#,##0" becomes 1, 234 and 567 joined
    // by the separator; a zero separator turns grouping off.
    if (thousands && FormatSettings.ThousandSeparator) {
        std::string grouped;
        const int n = static_cast<int>(ip.size());
        for (int k = 0; k < n; ++k) {
            grouped += ip[k];
            const int rest = n - k - 1;
            if (rest > 0 && rest % 3 == 0)
                grouped += FormatSettings.ThousandSeparator;
        }
        ip = grouped;
    }
    std::string number = ip;
    if (!fp.empty())
        number += FormatSettings.DecimalSeparator + fp;
    // Zero is judged after rounding, so -0.004 with "0.00" gives "0,00" with no minus sign.
    const bool isZero = ip.find_first_not_of("0") == std::string::npos &&
                        fp.find_first_not_of('0') == std::string::npos;
    // Callers pass withSign false for the negative and zero sections, whose own text stands in for
    // the sign.
    std::string sign = (withSign && value < 0 && !isZero) ? "-" : "";
    return prefix + sign + number + suffix;
}
}  // namespace

std::string FormatFloat(const std::string& format, long double value)
{
    // NaN and infinities bypass the pictures and get FloatToStr's text.
    if (!std::isfinite(value))
        return FloatToStr(value);
    const std::vector<std::string> sections = FormatSections(format);
    // A non-empty second section renders negatives without a minus sign; an empty one falls back
    // to the first section with its sign.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return FormatSection(sections[1], value, false);
    if (value == 0 && sections.size() >= 3 && !sections[2].empty())
        return FormatSection(sections[2], value, false);
    // With an empty format, FormatSections gives one empty section, so this sends the value to
    // FloatToStr rather than returning the empty format text.
    if (format.empty())
        return FloatToStr(value);
    return FormatSection(sections[0], value, true);
}

// ---------------------------------------------------------- locale settings

TFormatSettings PolishFormatSettings()
{
    // Built fresh on every call, so ResetFormatSettings can restore every field after any change.
    TFormatSettings f;
    f.DecimalSeparator = ',';
    f.ThousandSeparator = '\xA0';
    f.DateSeparator = '.';
    f.TimeSeparator = ':';
    f.ShortDateFormat = "dd.MM.yyyy";
    f.LongDateFormat = "d MMMM yyyy";
    f.ShortTimeFormat = "hh:nn";
    f.LongTimeFormat = "hh:nn:ss";
    f.TimeAMString = "";
    f.TimePMString = "";
    f.CurrencyString = "zł";
    const char* shortDays[7] = {"N", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
    const char* longDays[7] = {"niedziela", "poniedziałek", "wtorek", "środa",
                               "czwartek",  "piątek",       "sobota"};
    const char* shortMonths[12] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                   "lip", "sie", "wrz", "paź", "lis", "gru"};
    const char* longMonths[12] = {"styczeń", "luty",     "marzec",      "kwiecień",
                                  "maj",     "czerwiec", "lipiec",      "sierpień",
                                  "wrzesień", "październik", "listopad", "grudzień"};
    for (int i = 0; i < 7; ++i) {
        f.ShortDayNames[i] = shortDays[i];
        f.LongDayNames[i] = longDays[i];
    }
    for (int i = 0; i < 12; ++i) {
        f.ShortMonthNames[i] = shortMonths[i];
        f.LongMonthNames[i] = longMonths[i];
    }
    f.TwoDigitYearCenturyWindow = 50;
    return f;
}

// Read without locking by Format, FloatToStr, TryStrToFloat and FormatFloat, so a change made by
// one thread affects all of them.
TFormatSettings FormatSettings = PolishFormatSettings();

void ResetFormatSettings()
{
    FormatSettings = PolishFormatSettings();
}

// ------------------------------------------------------- files and folders

namespace {
bool StatPath(const std::string& path, struct stat& st)
{
    // An empty path fails with ENOENT without a system call, and callers read errno as after a
    // failed stat.
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    // stat follows symbolic links, so a link reports what it points at.
    return ::stat(Disk(path).c_str(), &st) == 0;
}

TDateTime FromUnixTime(const struct timespec& ts)
{
    struct tm tmv;
    const time_t t = ts.tv_sec;
    // Broken down in the process's local time zone.
    localtime_r(&t, &tmv);
    TDateTime d;
    // A date that cannot be encoded gives 0.
    if (!TryEncodeDate(static_cast<uint16_t>(tmv.tm_year + 1900),
                       static_cast<uint16_t>(tmv.tm_mon + 1), static_cast<uint16_t>(tmv.tm_mday),
                       d))
        return 0;
    // Second 60 is clamped to 59, and nanoseconds are cut to whole milliseconds before becoming a
    // fraction of a day.
    const double time =
        (tmv.tm_hour * 3600.0 + tmv.tm_min * 60.0 + std::min(tmv.tm_sec, 59) +
         static_cast<double>(ts.tv_nsec / 1000000) / 1000.0) /
        SecsPerDay;
    // For a negative day number the time of day is subtracted, so the fraction still moves away
    // from zero as the day goes on.
    return d >= 0 ? d + time : d - time;
}

// Shared by every thread; the atomic increment keeps temporary names made by one process distinct.
std::atomic<unsigned> gTempCounter{0};

// A fresh temporary name beside path. It is hidden and ends in "~", so a
// crash's leftover matches no listing of the exchange folders: those take no
// hidden files, and their masks end in an extension or start with a prefix.
// The folder (with its delimiter, or empty) and the start of the name of
// every temporary file beside path; the writer's pid, "-", a counter and "~"
// follow.
std::pair<std::string, std::string> TempPrefixBeside(const std::string& diskPath)
{
    // "/data/out/report.txt" gives "/data/out/" and ".~report.txt."; a path without '/' gives an
    // empty folder.
    const size_t slash = diskPath.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : diskPath.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? diskPath : diskPath.substr(slash + 1);
    // Leave room below NAME_MAX, cutting at a UTF-8 character boundary.
    size_t cut = std::min<size_t>(base.size(), 64);
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut never splits a multibyte
    // character.
    while (cut > 0 && cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
        --cut;
    base.resize(cut);
    return {dir, ".~" + base + "."};
}

std::string TempNameBeside(const std::string& diskPath)
{
    const auto [dir, prefix] = TempPrefixBeside(diskPath);
    // For example "/data/out/.~report.txt.4321-0~": the pid keeps names from different processes
    // apart, the counter keeps them apart within one process, and RemoveDeadWritersFiles reads the
    // pid back.
    return dir + prefix + std::to_string(getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1)) + "~";
}

// Makes a rename or a new name in the folder of diskPath durable. A file
// system that cannot sync a folder (EINVAL) has nothing more to do.
bool SyncFolderOf(const std::string& diskPath)
{
    const size_t slash = diskPath.rfind('/');
    // A bare name means the current folder, and "/x" means the root.
    const std::string dir =
        slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : diskPath.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // errno is saved before close can change it and restored afterwards, so callers' Fail records
    // the fsync error.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

// The file a path names after following every symbolic link on its last
// component; a dangling link gives the path it points at. False (errno set)
// on a loop.
bool FollowLinks(const std::string& diskPath, std::string& target)
{
    target = diskPath;
    // After 40 links the chain is treated as a loop and fails with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        // Two bytes more than the link's reported size, so a link that grew meanwhile is detected
        // when readlink fills the buffer; 255 stands in when the reported size is 0.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size());
        if (n < 0)
            return false;
        // A full buffer means the target may have been cut short, so it is reported as too long
        // rather than used.
        if (static_cast<size_t>(n) >= buf.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string link(buf.data(), static_cast<size_t>(n));
        const size_t slash = target.rfind('/');
        // An absolute target replaces the path; a relative one is resolved against the folder of
        // the link.
        if (link[0] == '/' || slash == std::string::npos)
            target = link;
        else
            target = target.substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return false;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    // write may accept only part of the data, so the loop continues from where it stopped and
    // retries on EINTR.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool FileExists(const std::string& path)
{
    struct stat st;
    if (!StatPath(path, st))
        return Fail(false);
    // A folder gives false without touching the last error.
    return !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st;
    if (!StatPath(path, st))
        return Fail(false);
    return S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path)
{
    if (path.empty()) {
        tLastError = ENOENT;
        return false;
    }
    // The 0777 mode is reduced by the process umask.
    return ::mkdir(Disk(path).c_str(), 0777) == 0 ? true : Fail(false);
}

bool ForceDirectories(const std::string& path)
{
    // Creates missing parents first by recursion: "/a/b/c/" becomes "/a/b/c", then "/a/b" and "/a"
    // are ensured before "c" is made.
    const std::string p = ExcludeTrailingPathDelimiter(path);
    if (p.empty()) {
        tLastError = ENOENT;
        return false;
    }
    if (DirectoryExists(p))
        return true;
    const std::string parent = ExtractFileDir(p);
    // ExtractFileDir("/") returns "/", so the test parent != p stops the recursion at the root.
    if (!parent.empty() && parent != p && !ForceDirectories(parent))
        return false;
    if (CreateDir(p))
        return true;
    // Another process may create the folder between the check and mkdir; EEXIST counts as success
    // if a folder is really there.
    return errno == EEXIST && DirectoryExists(p);
}

bool RemoveDir(const std::string& path)
{
    return ::rmdir(Disk(path).c_str()) == 0 ? true : Fail(false);
}

int FileGetAttr(const std::string& path)
{
    struct stat st;
    if (!StatPath(path, st))
        return Fail(-1);
    // Folders get faDirectory and everything else faArchive; read-only means that no write bit is
    // set for anyone.
    int a = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        a |= faReadOnly;
    return a;
}

int FileSetAttr(const std::string& path, int attr)
{
    struct stat st;
    if (!StatPath(path, st))
        return Fail(errno);
    // Read-only takes every write permission away; writable gives the owner's back.
    mode_t m = st.st_mode & 07777;
    m = (attr & faReadOnly) ? (m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
    return ::chmod(Disk(path).c_str(), m) == 0 ? 0 : Fail(errno);
}

bool DeleteFile(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a folder is refused too; a failed stat falls through to
    // unlink, which records its own error.
    if (StatPath(path, st) && S_ISDIR(st.st_mode)) {
        tLastError = EISDIR;
        return false;
    }
    return ::unlink(Disk(path).c_str()) == 0 ? true : Fail(false);
}

namespace {
// A file moved to another file system, as the Windows move does it: a copy
// that is on disk before the original goes. Folders do not move across.
bool MoveFileAcross(const std::string& oldName, const std::string& newName)
{
    // lstat rather than stat, so a link is never copied as its target's contents.
    const std::string from = Disk(oldName), to = Disk(newName);
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0)
        return Fail(false);
    // Anything but a regular file fails with EXDEV, as if the move had not been tried across file
    // systems.
    if (!S_ISREG(st.st_mode)) {
        tLastError = EXDEV;
        return false;
    }
    // failIfExists keeps a copy from replacing an existing target, matching RenameFile's refusal
    // to replace.
    if (!CopyFile(oldName, newName, true))
        return false;
    // The target's folder is synced before the original is removed, so a crash cannot lose both
    // names.
    if (!SyncFolderOf(to) || ::unlink(from.c_str()) != 0) {
        // Never both: a file left in its folder would be taken up again.
        const int e = errno;
        ::unlink(to.c_str());
        tLastError = e;
        return false;
    }
    // Its result is ignored: the copy is already durable and the original's name is gone.
    SyncFolderOf(from);
    return true;
}
}  // namespace

bool RenameFile(const std::string& oldName, const std::string& newName)
{
    const std::string from = Disk(oldName), to = Disk(newName);
    // RENAME_NOREPLACE makes the kernel refuse an existing target atomically with EEXIST.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return MoveFileAcross(oldName, newName);
    // EINVAL or ENOSYS means the flag is unsupported; the fallback checks then renames, and
    // another process may create the target between the two.
    if (errno != EINVAL && errno != ENOSYS)
        return Fail(false);
    // The file system cannot refuse to replace by itself.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        tLastError = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return Fail(false);
    return MoveFileAcross(oldName, newName);
}

bool RenameFileReplacing(const std::string& oldName, const std::string& newName)
{
    const std::string from = Disk(oldName), to = Disk(newName);
    struct stat st;
    // lstat, so a link is itself moved, not its target; only folders are refused.
    if (::lstat(from.c_str(), &st) != 0)
        return Fail(false);
    if (S_ISDIR(st.st_mode)) {
        tLastError = EISDIR;
        return false;
    }
    // Plain rename replaces an existing target atomically.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Fail(false);
    // Without this the rename may be lost in a crash, leaving the old file.
    return SyncFolderOf(to) ? true : Fail(false);
}

bool SyncFileFolder(const std::string& path)
{
    return SyncFolderOf(Disk(path)) ? true : Fail(false);
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists)
{
    const std::string to = Disk(target);
    // Copies through a temporary beside the target, which is synced before it is given the
    // target's name, so the target never exists half-written.
    const int in = ::open(Disk(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail(false);
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            errno = EISDIR;
        const int e = errno;
        ::close(in);
        tLastError = e;
        return false;
    }
    struct stat tst;
    // Checked early to avoid a useless copy; the final link or rename still refuses a target
    // created meanwhile.
    if (failIfExists && ::stat(to.c_str(), &tst) == 0) {
        ::close(in);
        tLastError = EEXIST;
        return false;
    }
    const std::string tmp = TempNameBeside(to);
    // O_EXCL never reuses a leftover name; the new file takes the source's permission bits,
    // reduced by umask.
    const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        tLastError = e;
        return false;
    }
    bool ok = true;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            ok = WriteAll(out, buf, static_cast<size_t>(n));
        }
    }
    if (ok) {
        // Copies access and modification times; a failure here is ignored and does not fail the
        // copy.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        // The data reaches disk before the file gets its final name, so a crash cannot leave a
        // named but empty copy.
        ok = ::fsync(out) == 0;
    }
    // Saved before the closes, which can change errno.
    int e = errno;
    ::close(in);
    if (::close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok) {
        if (failIfExists) {
            // link fails with EEXIST when the target exists, so it cannot replace one; the
            // temporary is unlinked below whether it worked or not.
            ok = ::link(tmp.c_str(), to.c_str()) == 0;
            e = errno;
            if (!ok && (e == EPERM || e == ENOTSUP || e == EOPNOTSUPP)) {
                // No hard links here: a rename that refuses to replace.
                ok = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
                e = errno;
            }
        } else {
            // rename replaces any existing target atomically; the unlink below then finds no
            // temporary and does nothing.
            ok = ::rename(tmp.c_str(), to.c_str()) == 0;
            e = errno;
        }
    }
    ::unlink(tmp.c_str());
    if (!ok)
        tLastError = e;
    return ok;
}

int64_t FileSizeByName(const std::string& path)
{
    struct stat st;
    // -1 with the last error set when the path cannot be examined.
    if (!StatPath(path, st))
        return Fail(int64_t(-1));
    return st.st_size;
}

bool FileAge(const std::string& path, TDateTime& age)
{
    struct stat st;
    if (!StatPath(path, st))
        return Fail(false);
    // Modification time converted to local time as a TDateTime.
    age = FromUnixTime(st.st_mtim);
    return true;
}

bool FileAgeUtc(const std::string& path, int64_t& seconds)
{
    struct stat st;
    if (!StatPath(path, st))
        return Fail(false);
    // Seconds since the Unix epoch, independent of the time zone.
    seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    return true;
}

std::string ExtractFilePath(const std::string& path)
{
    // Keeps the trailing delimiter: "/a/b.txt" gives "/a/", while ExtractFileDir gives "/a".
    const size_t p = path.rfind(PathDelim);
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileDir(const std::string& path)
{
    const size_t p = path.rfind(PathDelim);
    if (p == std::string::npos)
        return std::string();
    if (p == 0)
        return path.substr(0, 1);  // the root keeps its delimiter
    return path.substr(0, p);
}

std::string ExtractFileName(const std::string& path)
{
    const size_t p = path.rfind(PathDelim);
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFileExt(const std::string& path)
{
    // The dot must come after the last delimiter, and it is included: "/a.b/c" has no extension,
    // and "x.txt" gives ".txt".
    const size_t d = path.rfind('.');
    const size_t s = path.rfind(PathDelim);
    if (d == std::string::npos || (s != std::string::npos && d < s))
        return std::string();
    return path.substr(d);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    const size_t d = path.rfind('.');
    const size_t s = path.rfind(PathDelim);
    // A path without an extension gets ext appended; otherwise everything from the last dot is
    // replaced.
    if (d == std::string::npos || (s != std::string::npos && d < s))
        return path + ext;
    return path.substr(0, d) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    if (!path.empty() && path.back() == PathDelim)
        return path;
    return path + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path)
{
    // A single "/" is left as it is, so the root is never reduced to an empty string.
    if (path.size() > 1 && path.back() == PathDelim)
        return path.substr(0, path.size() - 1);
    return path;
}

std::string GetCurrentDir()
{
    char buf[4096];
    // A path longer than the buffer makes getcwd fail, giving an empty string with the last error
    // set.
    if (!::getcwd(buf, sizeof buf))
        return Fail(std::string());
    return Utf8ToCp1250(buf);
}

bool SetCurrentDir(const std::string& dir)
{
    return ::chdir(Disk(dir).c_str()) == 0 ? true : Fail(false);
}

bool IsPathInside(const std::string& path, const std::string& folder)
{
    if (Trim(path).empty() || Trim(folder).empty())
        return false;
    std::error_code e1, e2;
    // Links are resolved on the part of each path that exists, so a link pointing outside the
    // folder is judged by where it leads.
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(Disk(path)), e1);
    const std::filesystem::path f = std::filesystem::weakly_canonical(std::filesystem::absolute(Disk(folder)), e2);
    if (e1 || e2)
        return false;
    const std::string ps = p.string();
    std::string fs = f.string();
    if (fs.empty() || fs.back() != '/')
        fs += '/';
    // Strictly inside: the folder itself gives false, and the added '/' stops "/srv/x" from
    // matching "/srv/xy/f".
    return ps.size() > fs.size() && ps.compare(0, fs.size(), fs) == 0;
}

std::string ExpandFileName(const std::string& path)
{
    std::string full = path;
    // Purely textual, with no links resolved: from "/home", "a/../b/./c" gives "/home/b/c", and
    // ".." above the root is dropped.
    if (full.empty() || full[0] != PathDelim)
        full = IncludeTrailingPathDelimiter(GetCurrentDir()) + full;
    std::vector<std::string> parts;
    size_t i = 0;
    // Runs to i == size so the part after the last delimiter is also taken; an empty part is
    // skipped.
    while (i <= full.size()) {
        size_t j = full.find(PathDelim, i);
        if (j == std::string::npos)
            j = full.size();
        const std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += PathDelim + part;
    // An empty result becomes the root, and a trailing delimiter in the input is kept.
    if (out.empty() || (full.size() > 1 && full.back() == PathDelim))
        out += PathDelim;
    return out;
}

std::string GetTempPath()
{
    const char* t = std::getenv("TMPDIR");
    // TMPDIR if set and not empty, else /tmp, always with a trailing delimiter.
    std::string dir = (t && *t) ? Utf8ToCp1250(t) : std::string("/tmp");
    return IncludeTrailingPathDelimiter(dir);
}

std::string GetModuleFileName()
{
    char buf[4096];
    // One byte is kept back from readlink, which writes no terminator.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n < 0)
        return Fail(std::string());
    return Utf8ToCp1250(std::string(buf, static_cast<size_t>(n)));
}

void RemoveDeadWritersFiles(const std::string& path)
{
    std::string to;
    // Follows links as WriteFileAtomic does, so it looks in the folder where the temporaries are
    // actually made.
    if (!FollowLinks(Disk(path), to))
        return;
    const auto [dir, prefix] = TempPrefixBeside(to);
    // Only names made by TempNameBeside for this same target can match the prefix.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    std::vector<std::string> dead;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // The name must carry the prefix, at least one more character and a final '~'.
        if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 || name.back() != '~')
            continue;
        // "<pid>-<counter>~" and nothing else: any other name is not ours.
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size() - 1;
        long pid = 0;
        unsigned long counter = 0;
        auto [p, ec] = std::from_chars(first, last, pid);
        // A positive pid directly followed by '-'.
        if (ec != std::errc() || p == first || pid <= 0 || p == last || *p != '-')
            continue;
        auto [q, ec2] = std::from_chars(p + 1, last, counter);
        // The counter's digits must run exactly up to the final '~'.
        if (ec2 != std::errc() || q == p + 1 || q != last)
            continue;
        // A process that lives (ours included), or one that cannot be asked
        // about, may still be writing: only a writer that is gone leaves
        // garbage.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            dead.push_back(dir + name);
    }
    ::closedir(d);
    // Files are deleted after the folder is closed, so the listing is not changed while it is
    // read.
    for (const std::string& f : dead)
        ::unlink(f.c_str());
}

void WriteFileAtomic(const std::string& path, const std::string& data)
{
    // A link stays a link: the file it points at is the one replaced.
    std::string to;
    // A link loop or an unreadable link raises before anything is written.
    if (!FollowLinks(Disk(path), to)) {
        tLastError = errno;
        RaiseLastOSError("Cannot write file \"" + path + "\"");
    }
    const std::string tmp = TempNameBeside(to);
    // Keep the mode of a file that is replaced.
    mode_t mode = 0666;
    struct stat st;
    // A new file gets 0666 reduced by umask; a replaced file keeps its permission bits.
    if (::stat(to.c_str(), &st) == 0)
        mode = st.st_mode & 0777;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        tLastError = errno;
        RaiseLastOSError("Cannot create file \"" + path + "\"");
    }
    // The data reaches disk before the rename, so a crash cannot leave the new name on incomplete
    // data.
    bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    // rename replaces the target atomically: readers see either the old whole file or the new one.
    if (ok && ::rename(tmp.c_str(), to.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        tLastError = e;
        RaiseLastOSError("Cannot write file \"" + path + "\"");
    }
    // Without this the rename may be lost in a crash, leaving the old file.
    if (!SyncFolderOf(to)) {
        // The file is already replaced here; the exception reports only that the folder sync
        // failed.
        tLastError = errno;
        RaiseLastOSError("Cannot write file \"" + path + "\"");
    }
}

std::string ReadFileBytes(const std::string& path)
{
    // Reads the whole file into memory.
    const int fd = ::open(Disk(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        tLastError = errno;
        RaiseLastOSError("Cannot open file \"" + path + "\"");
    }
    std::string out;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            tLastError = errno;
            ::close(fd);
            // errno is saved before close, then the descriptor is closed before raising so it does
            // not leak.
            RaiseLastOSError("Cannot read file \"" + path + "\"");
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

// ------------------------------------------------------------ folder search

namespace {
bool GlobMatch(const char* s, const char* m)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        // '?' matches any one character, and any other mask character must equal the name's;
        // callers upper-case both first.
        if (*m == '?' || (*m && *m != '*' && *m == *s)) {
            ++s;
            ++m;
        } else if (*m == '*') {
            // Remembers the star and where it began, first letting it match nothing.
            star = m++;
            resume = s;
        } else if (star) {
            // On a mismatch after a star, the star swallows one more character and matching
            // restarts; only the latest star is revisited.
            m = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over at the end match the empty rest of the name.
    while (*m == '*')
        ++m;
    return *m == 0;
}
}  // namespace

std::string ShownName(const std::string& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string shown;
    for (unsigned char c : bytes) {
        // Printable ASCII is kept and every other byte becomes %XX: byte 0xC5 is shown as "%C5".
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            shown += '%';
            shown += hex[c >> 4];
            shown += hex[c & 15];
        }
    }
    return shown;
}

bool MatchesFileMask(const std::string& name, const std::string& mask)
{
    // Both sides are upper-cased with the CP1250 table, so matching ignores case, accented letters
    // included.
    const std::string n = AnsiUpperCase(name);
    const std::string m = AnsiUpperCase(mask);
    // A mask ending in ".*" also matches a name without an extension: "*.*" matches "README" and
    // "data.*" matches "data".
    if (m.size() >= 2 && m.compare(m.size() - 2, 2, ".*") == 0) {
        if (GlobMatch(n.c_str(), m.c_str()))
            return true;
        return GlobMatch(n.c_str(), m.substr(0, m.size() - 2).c_str());
    }
    // A mask ending in '.' matches only names with no dot at all: "*." matches "README" but not
    // "a.txt".
    if (!m.empty() && m.back() == '.') {
        if (n.find('.') != std::string::npos)
            return false;
        return GlobMatch(n.c_str(), m.substr(0, m.size() - 1).c_str());
    }
    return GlobMatch(n.c_str(), m.c_str());
}

namespace {
std::mutex gRunTimeLogMutex;
std::function<void(const std::string&)> gRunTimeLog;

void RunTimeLog(const std::string& note)
{
    std::function<void(const std::string&)> log;
    {
        std::lock_guard<std::mutex> lock(gRunTimeLogMutex);
        // Copied under the lock and called outside it, so a log function may itself log or replace
        // the function without deadlocking.
        log = gRunTimeLog;
    }
    if (log)
        log(note);
    else
        std::fprintf(stderr, "%s\n", Cp1250ToUtf8(note).c_str());
}
}  // namespace

void SetRunTimeLogFunction(std::function<void(const std::string&)> log)
{
    std::lock_guard<std::mutex> lock(gRunTimeLogMutex);
    gRunTimeLog = std::move(log);
}

struct TSearchRec::State {
    // A snapshot of the matching entries, already sorted, taken by FindFirst.
    std::vector<TSearchRec> found;
    // Index of the entry the next Take hands out.
    size_t next = 0;
};

namespace {
void Take(TSearchRec& rec)
{
    TSearchRec::State* state = rec.FindHandle;
    // Advances the cursor; callers check that an entry is left before calling.
    const TSearchRec& f = state->found[state->next++];
    rec.Name = f.Name;
    rec.Size = f.Size;
    rec.Attr = f.Attr;
    rec.TimeStamp = f.TimeStamp;
}
}  // namespace

int FindFirst(const std::string& path, int attr, TSearchRec& rec, std::vector<std::string>* leftOut)
{
    // Cleared first, so FindClose after a failed FindFirst deletes nothing.
    rec.FindHandle = nullptr;
    std::string dir = ExtractFilePath(path);
    const std::string mask = ExtractFileName(path);
    // The mask is the last path component; a path without a folder searches the current one.
    const std::string diskDir = Disk(dir.empty() ? std::string(".") : dir);
    DIR* d = ::opendir(diskDir.c_str());
    if (!d) {
        tLastError = errno;
        return errno;
    }
    auto* state = new TSearchRec::State;
    while (struct dirent* e = ::readdir(d)) {
        const std::string diskName = e->d_name;
        if (diskName == "." || diskName == "..")
            continue;
        // Disk names are converted to CP1250 so masks and callers see the same text.
        const std::string name = Utf8ToCp1250(diskName);
        if (!MatchesFileMask(name, mask))
            continue;
        // A name that does not survive the round trip back to UTF-8 is left out.
        if (Cp1250ToUtf8(name) != diskName) {
            // Its CP1250 text ("?" in place of what it lacks) names no file,
            // so a caller could neither open, move nor delete it.
            if (leftOut) {
                leftOut->push_back(ShownName(diskName));
            } else {
                RunTimeLog("File name with no CP1250 form left out of the listing: \"" + dir + name + "\"");
            }
            continue;
        }
        struct stat st;
        // stat follows links, so a link is listed as its target, and a broken link fails here and
        // is skipped.
        if (::stat((diskDir + "/" + diskName).c_str(), &st) != 0)
            continue;
        int a = 0;
        if (S_ISDIR(st.st_mode))
            a |= faDirectory;
        else if (!S_ISREG(st.st_mode))
            continue;  // devices, sockets, broken links
        else
            a |= faArchive;
        // A leading dot marks the entry hidden.
        if (diskName[0] == '.')
            a |= faHidden;
        // Read-only comes from a write test by the process's real user; for root a failed test
        // does not mark the entry read-only.
        if (::access((diskDir + "/" + diskName).c_str(), W_OK) != 0 && getuid() != 0)
            a |= faReadOnly;
        // Folders are listed only when attr asks for faDirectory, hidden entries only with
        // faHidden; regular files always pass.
        if ((a & faDirectory) && !(attr & faDirectory))
            continue;
        if ((a & faHidden) && !(attr & faHidden))
            continue;
        TSearchRec f;
        f.Name = name;
        f.Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
        f.Attr = a;
        f.TimeStamp = FromUnixTime(st.st_mtim);
        state->found.push_back(f);
    }
    ::closedir(d);
    // The order NTFS gives: upper-cased names by UTF-16 code unit.
    std::sort(state->found.begin(), state->found.end(),
              [](const TSearchRec& x, const TSearchRec& y) {
                  const std::u16string a = Cp1250ToUtf16(AnsiUpperCase(x.Name));
                  const std::u16string b = Cp1250ToUtf16(AnsiUpperCase(y.Name));
                  // Names that upper-case alike are ordered by their raw bytes, so the sort order
                  // is total and repeatable.
                  return a != b ? a < b : x.Name < y.Name;
              });
    // No entries gives ENOENT with FindHandle left null.
    if (state->found.empty()) {
        delete state;
        tLastError = ENOENT;
        return ENOENT;
    }
    rec.FindHandle = state;
    Take(rec);
    return 0;
}

int FindNext(TSearchRec& rec)
{
    // Past the end FindNext keeps returning ENOENT; the listing stays allocated until FindClose.
    if (!rec.FindHandle || rec.FindHandle->next >= rec.FindHandle->found.size()) {
        tLastError = ENOENT;
        return ENOENT;
    }
    Take(rec);
    return 0;
}

void FindClose(TSearchRec& rec)
{
    // A null handle deletes nothing, so calling this twice or after a failed FindFirst has no
    // effect.
    delete rec.FindHandle;
    rec.FindHandle = nullptr;
}

// ----------------------------------------------------------- file handles

THandle FileOpenEx(const std::string& path, bool write, TFileDisposition disposition)
{
    // Each disposition maps to the open flags with the same meaning; OpenExisting adds none.
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    switch (disposition) {
    case TFileDisposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case TFileDisposition::CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case TFileDisposition::OpenExisting:
        break;
    case TFileDisposition::OpenAlways:
        flags |= O_CREAT;
        break;
    case TFileDisposition::TruncateExisting:
        flags |= O_TRUNC;
        break;
    }
    // O_TRUNC on a read-only descriptor is unspecified by POSIX, so an open that may create or
    // truncate is made read-write.
    if ((flags & (O_CREAT | O_TRUNC)) && !write)
        flags = (flags & ~O_RDONLY) | O_RDWR;
    const std::string p = Disk(path);
    struct stat st;
    // open could succeed on a folder read-only; this makes it fail with EISDIR instead.
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        tLastError = EISDIR;
        return INVALID_HANDLE_VALUE;
    }
    // The 0666 mode applies only when a file is created and is reduced by umask.
    const int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0)
        return Fail(INVALID_HANDLE_VALUE);
    return fd;
}

THandle FileOpen(const std::string& path, int mode)
{
    // The low two bits give the access mode; anything other than fmOpenRead opens read-write.
    const THandle h = FileOpenEx(path, (mode & 3) != fmOpenRead, TFileDisposition::OpenExisting);
    // Deny-write is approximated with a non-blocking shared flock, which fails with EWOULDBLOCK
    // while another descriptor holds an exclusive flock; it binds only callers that also use
    // flock.
    if (h != INVALID_HANDLE_VALUE && (mode & fmShareDenyWrite) && ::flock(int(h), LOCK_SH | LOCK_NB) != 0) {
        const int e = errno;
        ::close(int(h));
        tLastError = e;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

THandle FileCreate(const std::string& path)
{
    return FileOpenEx(path, true, TFileDisposition::CreateAlways);
}

int FileRead(THandle h, void* buffer, int count)
{
    if (count <= 0)
        return 0;
    while (true) {
        // One read, which may return fewer bytes than asked; 0 means end of file.
        const ssize_t n = ::read(static_cast<int>(h), buffer, static_cast<size_t>(count));
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return Fail(-1);
    }
}

int FileWrite(THandle h, const void* buffer, int count)
{
    if (count <= 0)
        return 0;
    const char* p = static_cast<const char*>(buffer);
    int done = 0;
    // Loops until every byte is written, retrying on EINTR.
    while (done < count) {
        const ssize_t n = ::write(static_cast<int>(h), p + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(-1);
        }
        done += static_cast<int>(n);
    }
    return done;
}

int64_t FileSeek(THandle h, int64_t offset, int origin)
{
    // 1 and 2 mean current position and end; any other origin counts from the start.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(static_cast<int>(h), static_cast<off_t>(offset), whence);
    return r < 0 ? Fail(int64_t(-1)) : static_cast<int64_t>(r);
}

int64_t FileGetSize(THandle h)
{
    struct stat st;
    if (::fstat(static_cast<int>(h), &st) != 0)
        return Fail(int64_t(-1));
    return st.st_size;
}

bool FileFlush(THandle h)
{
    return ::fsync(static_cast<int>(h)) == 0 ? true : Fail(false);
}

bool FileStartWriteback(THandle h, int64_t offset, int64_t count)
{
    // Starts writing the range back without waiting and without flushing metadata; durability
    // still needs FileFlush. A failure here is not recorded as the last error.
    return ::sync_file_range(static_cast<int>(h), offset, count, SYNC_FILE_RANGE_WRITE) == 0;
}

bool FileTruncate(THandle h)
{
    // The file is cut at the current position, so callers seek first to choose the new length.
    const off_t pos = ::lseek(static_cast<int>(h), 0, SEEK_CUR);
    if (pos < 0)
        return Fail(false);
    return ::ftruncate(static_cast<int>(h), pos) == 0 ? true : Fail(false);
}

void FileClose(THandle h)
{
    // INVALID_HANDLE_VALUE is ignored, so a handle from a failed open can be passed here.
    if (h != INVALID_HANDLE_VALUE)
        ::close(static_cast<int>(h));
}
