#include "library/core/Qeltools.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

std::string RozszerzeniePliku(const std::string &path)
{
  const size_t kropka = path.rfind('.');
  const size_t separator = path.find_last_of("\\/");
  if (kropka == std::string::npos || (separator != std::string::npos && separator > kropka))
    return std::string();
  return path.substr(kropka + 1);
}

bool IsNameOfObjectParentClass(const TObject *object, const std::string &className, bool includeOwnClass)
{
  if (!object) return false;
  const TClassInfo *info = object->ClassInfo();
  if (className == info->Name) return includeOwnClass;
  for (const TClassInfo *c = info->Parent; c; c = c->Parent)
    if (className == c->Name) return true;
  return false;
}

namespace {

// A one-character text; the NUL character gives the empty text.
std::string OneChar(char c) { return c ? std::string(1, c) : std::string(); }

bool InSet(const std::string &set, char c) { return set.find(c) != std::string::npos; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

int ByteCompare(const std::string &a, const std::string &b)
{
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (r != 0) return r < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

} // namespace

// ---------------------------------------------------------------------------
// TxTools: hexadecimal

char TxTools::Hex2Char(unsigned value, bool upper)
{
  unsigned v = value & 15u;
  if (v < 10) return static_cast<char>('0' + v);
  return static_cast<char>((upper ? 'A' : 'a') + (v - 10));
}

int TxTools::Char2Hex(char c, bool &ok)
{
  if (!ok) return 0;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  ok = false;
  return 0;
}

std::string TxTools::FromHexN(unsigned value, int n, bool upper)
{
  if (n > 8) n = 8;
  if (n <= 0) return std::string();
  std::string s(n, '0');
  for (int i = n - 1; i >= 0; --i) {
    s[i] = Hex2Char(value, upper);
    value >>= 4;
  }
  return s;
}

unsigned TxTools::ToHexN(int n, bool &ok) const
{
  if (!ok || n < 1) return 0;
  if (n > 8) n = 8;
  unsigned v = 0;
  for (int i = 0; i < n; ++i) {
    if (i >= static_cast<int>(FText.size())) {
      ok = false;
      return 0;
    }
    int d = Char2Hex(FText[i], ok);
    if (!ok) return 0;
    v = (v << 4) | static_cast<unsigned>(d);
  }
  return v;
}

// ---------------------------------------------------------------------------
// TxTools: insertion and replacement

std::string TxTools::InsStr(int pos, const std::string &s) const
{
  std::string r = FText;
  if (pos < 0 || pos >= static_cast<int>(r.size()))
    r += s;
  else
    r.insert(static_cast<size_t>(pos), s);
  return r;
}

std::string TxTools::InsChar(int pos, char c) const { return InsStr(pos, OneChar(c)); }

std::string TxTools::CharNo2Str(int pos, const std::string &s) const
{
  std::string r = FText;
  if (pos < 0 || pos >= static_cast<int>(r.size()))
    r += s;
  else
    r.replace(static_cast<size_t>(pos), 1, s);
  return r;
}

std::string TxTools::CharNo2Char(int pos, char c) const { return CharNo2Str(pos, OneChar(c)); }

std::string TxTools::Chars2Str(char c, const std::string &s) const
{
  std::string r;
  r.reserve(FText.size());
  for (char ch : FText) {
    if (ch == c)
      r += s;
    else
      r += ch;
  }
  return r;
}

std::string TxTools::Chars2Char(char c, char d) const { return Chars2Str(c, OneChar(d)); }

std::string TxTools::AnyChar2Str(const std::string &set, const std::string &s) const
{
  std::string r;
  r.reserve(FText.size());
  for (char ch : FText) {
    if (InSet(set, ch))
      r += s;
    else
      r += ch;
  }
  return r;
}

std::string TxTools::AnyChar2Char(const std::string &set, char d) const { return AnyChar2Str(set, OneChar(d)); }

std::string TxTools::Chars2Chars(const std::string &from, const std::string &to) const
{
  size_t m = from.size() < to.size() ? from.size() : to.size();
  std::string r = FText;
  for (char &ch : r) {
    size_t p = from.find(ch);
    if (p != std::string::npos && p < m) ch = to[p];
  }
  return r;
}

std::string TxTools::Str2Str(const std::string &find, const std::string &replacement, bool ignoreCase) const
{
  int p = FindStr(find, ignoreCase, 0);
  if (p < 0) return FText;
  std::string r = FText;
  r.replace(static_cast<size_t>(p), find.size(), replacement);
  return r;
}

std::string TxTools::NoPl() const { return Chars2Chars("ĄąĆćĘęŁłŃńÓóŚśŹźŻż", "AaCcEeLlNnOoSsZzZz"); }

// ---------------------------------------------------------------------------
// TxTools: deletion

std::string TxTools::DelCharsFrom(int pos, int count) const
{
  if (pos < 0) pos = 0;
  if (count <= 0 || pos >= static_cast<int>(FText.size())) return FText;
  std::string r = FText;
  r.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
  return r;
}

std::string TxTools::DelChars(char c) const
{
  std::string r;
  for (char ch : FText)
    if (ch != c) r += ch;
  return r;
}

std::string TxTools::DelAnyChar(const std::string &set) const
{
  std::string r;
  for (char ch : FText)
    if (!InSet(set, ch)) r += ch;
  return r;
}

std::string TxTools::DelAnyOtherChar(const std::string &set) const
{
  std::string r;
  for (char ch : FText)
    if (InSet(set, ch)) r += ch;
  return r;
}

// ---------------------------------------------------------------------------
// TxTools: search, count, compare

int TxTools::FindStr(const std::string &s, bool ignoreCase, int start) const
{
  int n = static_cast<int>(FText.size()), m = static_cast<int>(s.size());
  if (m > n) return -1;
  if (start < 0) start = 0;
  if (m == 0) return start < n ? start : -1;
  for (int i = start; i + m <= n; ++i) {
    int j = 0;
    if (ignoreCase) {
      while (j < m && AsciiLower(FText[i + j]) == AsciiLower(s[j])) ++j;
    } else {
      while (j < m && FText[i + j] == s[j]) ++j;
    }
    if (j == m) return i;
  }
  return -1;
}

int TxTools::FindChar(char c, int start) const
{
  if (start < 0) start = 0;
  for (int i = start; i < static_cast<int>(FText.size()); ++i)
    if (FText[i] == c) return i;
  return -1;
}

int TxTools::FindAnyChar(const std::string &set, int start) const
{
  if (start < 0) start = 0;
  for (int i = start; i < static_cast<int>(FText.size()); ++i)
    if (InSet(set, FText[i])) return i;
  return -1;
}

int TxTools::FindAnyOtherChar(const std::string &set, int start) const
{
  if (start < 0) start = 0;
  for (int i = start; i < static_cast<int>(FText.size()); ++i)
    if (!InSet(set, FText[i])) return i;
  return -1;
}

int TxTools::CountStr(const std::string &s, bool ignoreCase) const
{
  if (s.empty() || s.size() > FText.size()) return 0;
  int count = 0;
  int p = FindStr(s, ignoreCase, 0);
  while (p >= 0) {
    ++count;
    p = FindStr(s, ignoreCase, p + static_cast<int>(s.size()));
  }
  return count;
}

int TxTools::CountChar(char c) const
{
  int n = 0;
  for (char ch : FText)
    if (ch == c) ++n;
  return n;
}

int TxTools::CountAnyChar(const std::string &set) const
{
  int n = 0;
  for (char ch : FText)
    if (InSet(set, ch)) ++n;
  return n;
}

int TxTools::CountAnyOtherChar(const std::string &set) const
{
  int n = 0;
  for (char ch : FText)
    if (!InSet(set, ch)) ++n;
  return n;
}

int TxTools::Compare(const std::string &s, bool ignoreCase) const
{
  if (ignoreCase) return ByteCompare(AnsiUpperCase(FText), AnsiUpperCase(s));
  return ByteCompare(FText, s);
}

int TxTools::NCompare(const std::string &s, int n, bool ignoreCase) const
{
  if (n < 0) n = 0;
  return TxTools(FText.substr(0, static_cast<size_t>(n))).Compare(s.substr(0, static_cast<size_t>(n)), ignoreCase);
}

// ---------------------------------------------------------------------------
// TxTools: words and fields

std::string TxTools::SelectWord(int n, const std::string &separators) const
{
  if (separators.empty()) return FText;
  const char mainSep = separators[0];
  int counter = 0;
  char prev = mainSep;
  std::string result;
  for (char ch : FText) {
    if (InSet(separators, ch)) {
      if (prev != mainSep) ++counter;
      prev = mainSep;
    } else {
      if (counter == n)
        result += ch;
      else if (counter > n)
        break;
      prev = ch;
    }
  }
  return result;
}

std::string TxTools::SelectWordEx(int n, bool &missing, const std::string &separators) const
{
  missing = false;
  int counter = 0;
  char prev = '\0';
  bool prevIsSep = false;
  std::string collected;
  for (char ch : FText) {
    if (InSet(separators, ch)) {
      if (ch == prev || !prevIsSep) {
        if (counter == n) return collected;
        ++counter;
      }
      prevIsSep = true;
    } else {
      if (counter == n) collected += ch;
      prevIsSep = false;
    }
    prev = ch;
  }
  if (!FText.empty() && counter == n) return collected;
  missing = true;
  return std::string();
}

int TxTools::ParseLineFields(TStrings *list, char separator) const
{
  list->Clear();
  std::string field;
  for (char ch : FText) {
    if (ch == separator) {
      list->Add(field);
      field.clear();
    } else {
      field += ch;
    }
  }
  if (!field.empty()) list->Add(field);
  return list->Count();
}

bool TxTools::FindCharNotContained(char &c) const
{
  bool used[256] = {};
  for (char ch : FText) used[static_cast<unsigned char>(ch)] = true;
  for (int v = 1; v < 256; ++v) {
    if (!used[v]) {
      c = static_cast<char>(v);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// TxTools: padding

std::string TxTools::PadLeft(char c, int minLength, int maxLength) const
{
  if (minLength < 0) minLength = 0;
  if (maxLength < minLength) maxLength = minLength;
  int n = static_cast<int>(FText.size());
  if (n > maxLength) return FText.substr(static_cast<size_t>(n - maxLength));
  if (n < minLength) return std::string(static_cast<size_t>(minLength - n), c) + FText;
  return FText;
}

std::string TxTools::PadRight(char c, int minLength, int maxLength) const
{
  if (minLength < 0) minLength = 0;
  if (maxLength < minLength) maxLength = minLength;
  int n = static_cast<int>(FText.size());
  if (n > maxLength) return FText.substr(0, static_cast<size_t>(maxLength));
  if (n < minLength) return FText + std::string(static_cast<size_t>(minLength - n), c);
  return FText;
}

// ---------------------------------------------------------------------------
// TxTools: decimal numbers inside texts

bool TxTools::DecodeSubStringToUnsignedInt(int &value, int start, int count, const char *buffer, int bufferLength)
{
  value = 0;
  if (start < 0 || count < 0 || !buffer || static_cast<int64_t>(start) + count > bufferLength) return false;
  int64_t v = 0;
  for (int i = start; i < start + count; ++i) {
    char ch = buffer[i];
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
    // A number that does not fit is no number here rather than a wrong one.
    if (v > INT_MAX) return false;
  }
  value = static_cast<int>(v);
  return true;
}

bool TxTools::EncodeUnsignedIntToSubString(int pos, int width, char *buffer, int value)
{
  std::string digits = std::to_string(static_cast<unsigned>(value));
  if (static_cast<int>(digits.size()) > width || !buffer || pos < 0) return false;
  int pad = width - static_cast<int>(digits.size());
  std::memset(buffer + pos, '0', static_cast<size_t>(pad));
  std::memcpy(buffer + pos + pad, digits.data(), digits.size());
  return true;
}

int TxTools::SubStringToUnsignedInt(int start, int count) const
{
  int v = 0;
  if (!DecodeSubStringToUnsignedInt(v, start, count, FText.data(), static_cast<int>(FText.size())))
    throw Exception("[TxTools::SubStringToUnsignedInt] Zły format analizowanego tekstu");
  return v;
}

// ---------------------------------------------------------------------------
// TxTools: code pages and SQL

std::string TxTools::ToOEM() const { return Cp1250ToCp852(FText); }

std::string TxTools::FromOEM() const { return Cp852ToCp1250(FText); }

bool TxTools::DBPrintableChar(char c)
{
  unsigned char b = static_cast<unsigned char>(c);
  if (b < 16) return false;
  if (b == 34 || b == 39 || b == 92) return false;
  if (b <= 127) return true;
  switch (b) {
  case 140: case 143: case 156: case 159: case 163: case 165: case 175: case 179: case 185:
  case 191: case 198: case 202: case 209: case 211: case 230: case 234: case 241: case 243:
    return true;
  default:
    return false;
  }
}

std::string TxTools::ToDBField(int maxLength) const
{
  std::string t = FText;
  if (maxLength >= 0 && static_cast<int>(t.size()) > maxLength) t.resize(static_cast<size_t>(maxLength));
  std::string r;
  if (DBLiterals == 1) {
    bool open = false;
    for (char ch : t) {
      if (DBPrintableChar(ch)) {
        if (!open) {
          if (!r.empty()) r += " + ";
          r += '\'';
          open = true;
        }
        r += ch;
      } else {
        if (open) {
          r += '\'';
          open = false;
        }
        if (!r.empty()) r += " + ";
        r += "char(" + std::to_string(static_cast<unsigned char>(ch)) + ")";
      }
    }
    if (open) r += '\'';
    if (r.empty()) r = "''";
    return r;
  }
  r.reserve(t.size() + 2);
  r += '\'';
  for (char ch : t) {
    switch (ch) {
    case '\'': r += "''"; break;
    case '\\': r += "\\\\"; break;
    case '\r': r += "\\x0D"; break;
    case '\n': r += "\\x0A"; break;
    default: r += ch;
    }
  }
  r += '\'';
  return r;
}

std::string TxTools::ToASEParam() const
{
  std::string t = Trim(FText);
  return t.empty() ? std::string(" ") : t;
}

// ---------------------------------------------------------------------------
// TxTools: paths

namespace {

bool IsDelim(char c) { return c == '/' || c == '\\'; }

struct TPathParts
{
  std::string drive, dir, name, ext;
};

TPathParts SplitPath(const std::string &path)
{
  TPathParts p;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    p.drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  size_t lastDelim = std::string::npos;
  for (size_t i = 0; i < rest.size(); ++i)
    if (IsDelim(rest[i])) lastDelim = i;
  std::string file = rest;
  if (lastDelim != std::string::npos) {
    p.dir = rest.substr(0, lastDelim + 1);
    file = rest.substr(lastDelim + 1);
  }
  size_t dot = file.rfind('.');
  if (dot != std::string::npos) {
    p.name = file.substr(0, dot);
    p.ext = file.substr(dot);
  } else {
    p.name = file;
  }
  return p;
}

} // namespace

std::string TxTools::MakePath(const std::string &drive, const std::string &dir, const std::string &name,
                              const std::string &ext)
{
  std::string r;
  if (!drive.empty()) {
    r += drive.substr(0, 1);
    r += ':';
  }
  if (!dir.empty()) {
    r += dir;
    if (!IsDelim(dir.back())) r += PathDelim;
  }
  r += name;
  if (!ext.empty()) {
    if (ext[0] != '.') r += '.';
    r += ext;
  }
  if (r.size() > 260) r.resize(260);
  return r;
}

std::string TxTools::Drive() const { return SplitPath(FText).drive; }
std::string TxTools::Directory() const { return SplitPath(FText).dir; }
std::string TxTools::FileName() const { return SplitPath(FText).name; }
std::string TxTools::FileExtension() const { return SplitPath(FText).ext; }
bool TxTools::IsFileMask() const { return FText.find_first_of("*?") != std::string::npos; }

// The Windows folders have no counterpart here: the system's library and
// program folders stand for them.
std::string TxTools::SystemDirectory() { return "/usr/lib"; }
std::string TxTools::WindowsDirectory() { return "/usr"; }
std::string TxTools::TempDirectory() { return IncludeTrailingPathDelimiter(GetTempPath()); }
std::string TxTools::CurrentDirectory() { return GetCurrentDir(); }
bool TxTools::SetCurrentDirectoryA(const std::string &dir) { return SetCurrentDir(dir); }

// ---------------------------------------------------------------------------
// TxTools: word wrap

template <class Measure>
std::string TxTools::Wrap(int limit, int tabSize, bool accelerators, Measure measure) const
{
  std::string text = Chars2Str('\t', tabSize > 0 ? std::string(static_cast<size_t>(tabSize), ' ') : std::string());
  char sub = 0;
  if (accelerators && !TxTools(text).FindCharNotContained(sub)) accelerators = false;
  auto measureLine = [&](const std::string &line) {
    if (!accelerators) return measure(line);
    std::string m = line;
    size_t p = m.find("&&");
    if (p != std::string::npos) m.replace(p, 2, 1, sub);
    m = TxTools(m).DelChars('&');
    m = TxTools(m).Chars2Char(sub, '&');
    return measure(m);
  };
  std::string result, line;
  int lastBlank = -1;
  int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n) {
    char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      if (!(ch == '\n' && i > 0 && text[i - 1] == '\r')) {
        result += line + "\r\n";
        line.clear();
        lastBlank = -1;
      }
      ++i;
      continue;
    }
    if (ch == ' ') lastBlank = static_cast<int>(line.size());
    line += ch;
    if (measureLine(line) <= limit) {
      ++i;
      continue;
    }
    int len = static_cast<int>(line.size());
    std::string kept;
    if (lastBlank > 0) {
      kept = line.substr(0, static_cast<size_t>(lastBlank));
      i = i - (len - 1 - lastBlank) + 1;
    } else if (lastBlank == 0) {
      kept = " ";
      i = i - (len - 1) + 1;
    } else if (len > 1) {
      kept = line.substr(0, static_cast<size_t>(len - 1));
    } else {
      kept = line;
      ++i;
    }
    result += kept + "\r\n";
    line.clear();
    lastBlank = -1;
  }
  return result + line;
}

std::string TxTools::AutoBreak(TCanvas *canvas, int width, int tabSize, bool accelerators) const
{
  return Wrap(width, tabSize, accelerators, [canvas](const std::string &s) { return canvas->TextWidth(s); });
}

std::string TxTools::AutoBreakText(int maxLength, int tabSize) const
{
  return Wrap(maxLength, tabSize, false, [](const std::string &s) { return static_cast<int>(s.size()); });
}

// ---------------------------------------------------------------------------
// Number tools

namespace {

// The scan decides which characters make the number; the digits it keeps are
// then converted in one step, so "4.3215" reads as the nearest value and not
// as a sum of inexact tenths.
// The powers of ten a long double holds exactly.
constexpr long double DokladnePotegiDziesieciu[28] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

template <class F>
F ScanDBNumber(const std::string &text)
{
  const char *const p = text.data();
  const size_t n = text.size();
  const char sep = FormatSettings.DecimalSeparator;
  // Blanks and signs before the number; a second minus ends it empty.
  bool negative = false;
  size_t i = 0;
  for (; i < n; ++i) {
    const char ch = p[i];
    if (ch == ' ' || ch == '\t' || ch == '+') continue;
    if (ch != '-') break;
    if (negative) return -F(0);
    negative = true;
  }
  // A column's usual number is whole digits making an integer the type holds
  // exactly, divided once by an exact power of ten: that rounds as the full
  // conversion does at a fraction of its cost.
  constexpr uint64_t exactMantissa =
      std::numeric_limits<F>::digits >= 64 ? UINT64_MAX : (uint64_t(1) << std::numeric_limits<F>::digits);
  constexpr size_t exactPower = std::numeric_limits<F>::digits >= 64 ? 27 : 22;
  uint64_t mantissa = 0;
  size_t count = 0, decimals = 0;
  bool exact = true;
  const auto digit = [&](unsigned d) {
    if (!exact) return;
    if (mantissa > (exactMantissa - d) / 10) {
      exact = false;
      return;
    }
    mantissa = mantissa * 10 + d;
    ++count;
  };
  // Fewer digits than that cannot pass the exact mantissa.
  constexpr size_t safeDigits = std::numeric_limits<F>::digits >= 64 ? 19 : 15;
  const auto digits = [&] {
    for (; i < n && p[i] >= '0' && p[i] <= '9' && count < safeDigits; ++i, ++count)
      mantissa = mantissa * 10 + static_cast<unsigned>(p[i] - '0');
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) digit(static_cast<unsigned>(p[i] - '0'));
  };
  const size_t begin = i;
  digits();
  const size_t whole = i;
  size_t point = std::string::npos;
  if (i < n && (p[i] == ',' || p[i] == '.' || p[i] == sep)) {
    point = i++;
    const size_t before = count;
    digits();
    decimals = count - before;
  }
  F value = 0;
  if (exact && count > 0 && decimals <= exactPower) {
    value = static_cast<F>(mantissa) / static_cast<F>(DokladnePotegiDziesieciu[decimals]);
    return negative ? -value : value;
  }
  if (i - begin > (point == std::string::npos ? 0u : 1u)) {
    // The digits that make the number, the point written as '.', read whole.
    std::string digits = text.substr(begin, i - begin);
    if (point != std::string::npos) digits[point - begin] = '.';
    // Out of range: too large to hold is infinite, too small to hold is nothing.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc::result_out_of_range)
      value = std::find_if(p + begin, p + whole, [](char c) { return c != '0'; }) != p + whole
                  ? std::numeric_limits<F>::infinity()
                  : F(0);
  }
  return negative ? -value : value;
}

int ClampDecimals(int d, int lo, int hi) { return d < lo ? lo : (d > hi ? hi : d); }

template <class F>
std::string PrintNumber(F value, int minDecimals, int maxDecimals)
{
  maxDecimals = ClampDecimals(maxDecimals, 0, 12);
  minDecimals = ClampDecimals(minDecimals, 0, 12);
  if (minDecimals > maxDecimals) minDecimals = maxDecimals;
  // The digits printf's "%.*f" gives, without its locale and its sizing
  // pass: a price list prints this for every price. The whole number is
  // printed, however long.
  char shortText[64];
  auto res = std::to_chars(shortText, shortText + sizeof shortText, value, std::chars_format::fixed, maxDecimals);
  std::string s;
  if (res.ec == std::errc()) {
    s.assign(shortText, res.ptr);
  } else {
    s.resize(std::numeric_limits<F>::max_exponent10 + 32);
    res = std::to_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed, maxDecimals);
    s.resize(static_cast<size_t>(res.ptr - s.data()));
  }
  const char sep = FormatSettings.DecimalSeparator;
  size_t dot = s.find('.');
  if (dot == std::string::npos) return s;
  s[dot] = sep;
  int decimals = static_cast<int>(s.size() - dot - 1);
  while (decimals > minDecimals && s.back() == '0') {
    s.pop_back();
    --decimals;
  }
  if (decimals == 0) s.pop_back();
  return s;
}

// The powers of ten of the decimals the rounding accepts: powl costs more
// than the whole rounding. Each is exact in double and extended alike.
constexpr long double PotegiDziesieciu[13] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L,  1e5L, 1e6L,
                                              1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L};

template <class F>
F RoundHalfUp(F value, int decimals)
{
  using W = long double;
  if (value == 0) return 0;
  decimals = ClampDecimals(decimals, -12, 12);
  const W a = std::fabs(static_cast<W>(value));
  const W f = PotegiDziesieciu[std::abs(decimals)];
  // Scaled in extended precision: a double's product rounded to double can land
  // on .5 exactly and make a tie of a value that has none.
  const W s = decimals >= 0 ? a * f : a / f;
  constexpr int digits = std::numeric_limits<F>::digits;
  // The value holds no digit at that place: rounding cannot change it (nor
  // a value that is no number).
  constexpr W noFraction = static_cast<W>(uint64_t(1) << (digits - 1));
  if (!(s < noFraction)) return value;
  // Below 2^63 the whole part fits a 64-bit integer: cheaper than floorl.
  W r = static_cast<W>(static_cast<int64_t>(s));
  // A decimal tie misses 0.5 by the value's representation error and by what
  // computing it cost: a few units in the last place of the scaled value. More
  // would round up values that lie truly below the tie. Where those units grow
  // coarse the tolerance stays far below 0.5, so that whole numbers, and values
  // with fewer decimals than asked, never count as ties.
  const W d = s - r - W(0.5);
  bool up = d >= 0;
  // The tolerance lies between 1e-10 and 0.1, so only a value in that band
  // below the tie needs it.
  if (!up && d >= -W(0.1)) {
    // Four units in the last place stay under 1e-10 below 2^(digits - 36).
    constexpr W fineUnits = static_cast<W>(uint64_t(1) << (digits - 36));
    W tol = W(1e-10);
    if (!(s < fineUnits)) {
      const W ulp = std::ldexp(W(1), std::ilogb(s) - (digits - 1));
      tol = std::max(W(1e-10), std::min(4 * ulp, W(0.1)));
    }
    up = d >= -tol;
  }
  if (up) r += 1;
  if (r == 0) return 0;
  // Divided in the class's precision: r and f are exact there, so the result is
  // the value nearest the decimal one.
  const F rf = static_cast<F>(r);
  const F ff = static_cast<F>(f);
  const F res = decimals >= 0 ? rf / ff : rf * ff;
  return value < 0 ? -res : res;
}

template <class F>
F RoundDir(F value, int decimals, bool up)
{
  decimals = ClampDecimals(decimals, -12, 12);
  const F f = static_cast<F>(PotegiDziesieciu[std::abs(decimals)]);
  if (decimals >= 0) return (up ? std::ceil(value * f) : std::floor(value * f)) / f;
  return (up ? std::ceil(value / f) : std::floor(value / f)) * f;
}

} // namespace

TfTools &TfTools::FromString(const std::string &text, int decimals, bool allowNegative)
{
  decimals = ClampDecimals(decimals, 0, 12);
  std::string t = TxTools(Trim(text)).AnyChar2Char(".,", FormatSettings.DecimalSeparator);
  double v = 0;
  if (!TryStrToFloat(t, v)) throw Exception("[TfTools] Błąd wprowadzania wartości liczbowej");
  if (!allowNegative && !(v >= 0)) throw Exception("[TfTools] Wprowadzona wartość liczbowa jest ujemna");
  FValue = TfTools(v).Round(decimals);
  return *this;
}

TfTools &TfTools::FromDBField(const std::string &text)
{
  FValue = ScanDBNumber<double>(text);
  return *this;
}

std::string TfTools::ToString(int minDecimals, int maxDecimals) const
{
  return PrintNumber<double>(FValue, minDecimals, maxDecimals);
}

std::string TfTools::ToDBField(int minDecimals, int maxDecimals) const
{
  return TxTools(ToString(minDecimals, maxDecimals)).Chars2Char(FormatSettings.DecimalSeparator, '.');
}

double TfTools::Round(int decimals) const { return RoundHalfUp<double>(FValue, decimals); }
double TfTools::RoundDown(int decimals) const { return RoundDir<double>(FValue, decimals, false); }
double TfTools::RoundUp(int decimals) const { return RoundDir<double>(FValue, decimals, true); }

TxfTools &TxfTools::FromString(const std::string &text, int decimals, bool allowNegative)
{
  FValue = TfTools().FromString(text, decimals, allowNegative).Value();
  return *this;
}

TxfTools &TxfTools::FromDBField(const std::string &text)
{
  FValue = ScanDBNumber<long double>(text);
  return *this;
}

std::string TxfTools::ToString(int minDecimals, int maxDecimals) const
{
  return PrintNumber<long double>(FValue, minDecimals, maxDecimals);
}

std::string TxfTools::ToDBField(int minDecimals, int maxDecimals) const
{
  return TxTools(ToString(minDecimals, maxDecimals)).Chars2Char(FormatSettings.DecimalSeparator, '.');
}

long double TxfTools::Round(int decimals) const { return RoundHalfUp<long double>(FValue, decimals); }
long double TxfTools::RoundDown(int decimals) const { return RoundDir<long double>(FValue, decimals, false); }
long double TxfTools::RoundUp(int decimals) const { return RoundDir<long double>(FValue, decimals, true); }

// ---------------------------------------------------------------------------
// Date-time tools

namespace {

const char *const DayNames[7][2] = {
    {"poniedziałek", "pn"}, {"wtorek", "wt"}, {"środa", "śr"}, {"czwartek", "cz"},
    {"piątek", "pt"},       {"sobota", "sb"}, {"niedziela", "nd"},
};

const char *const MonthNames[12][2] = {
    {"styczeń", "sty"},  {"luty", "lut"},      {"marzec", "mar"},      {"kwiecień", "kwi"},
    {"maj", "maj"},      {"czerwiec", "cze"},  {"lipiec", "lip"},      {"sierpień", "sie"},
    {"wrzesień", "wrz"}, {"październik", "paź"}, {"listopad", "lis"}, {"grudzień", "gru"},
};

const char *const EnglishMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char *const TimeError = "[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]";
const char *const CompileDateError = "[TdtTools] Błąd formatu daty";
const char *const DateLNError = "[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD";
const char *const CompressedError =
    "[TdtTools] Błąd wprowadzania daty i czasu. Poprawny format: YYYYMMDDHHNNSSmmm";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits digits at p; false when there is none.
bool ReadDigits(const std::string &s, size_t &p, int maxDigits, int &value)
{
  value = 0;
  int n = 0;
  while (p < s.size() && IsDigit(s[p]) && n < maxDigits) {
    value = value * 10 + (s[p] - '0');
    ++p;
    ++n;
  }
  return n > 0;
}

// The shapes HH:MM[:SS[:mmm]]; EConvertError of the platform for hours of 24
// and more or minutes and seconds of 60 and more.
TDateTime ReadTime(const std::string &text)
{
  std::string s = Trim(TxTools(text).AnyChar2Char(";.,/\\|", ':'));
  size_t p = 0;
  int h = 0, m = 0, sec = 0, ms = 0;
  if (!ReadDigits(s, p, 2, h) || p >= s.size() || s[p] != ':') throw Exception(TimeError);
  ++p;
  if (!ReadDigits(s, p, 2, m)) throw Exception(TimeError);
  if (p < s.size()) {
    if (s[p] != ':') throw Exception(TimeError);
    ++p;
    if (!ReadDigits(s, p, 2, sec)) throw Exception(TimeError);
    if (p < s.size()) {
      if (s[p] != ':') throw Exception(TimeError);
      ++p;
      if (!ReadDigits(s, p, 3, ms)) throw Exception(TimeError);
      if (p < s.size() && s[p] != ':') throw Exception(TimeError);
    }
  }
  return EncodeTime(static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(sec),
                    static_cast<uint16_t>(ms));
}

TDateTime ReadDate(const std::string &text, bool fourDigitYear)
{
  std::string s = Trim(TxTools(text).AnyChar2Char(".-/,", FormatSettings.DateSeparator));
  std::string shape = fourDigitYear ? TdtTools::Short4YFormat() : FormatSettings.ShortDateFormat;
  std::string error = "[TdtTools] Błąd wprowadzania daty. Poprawny format: " + shape;
  TDateTime d = 0;
  if (!TryStrToDate(s, d)) throw Exception(error);
  if (fourDigitYear) {
    bool four = false;
    for (size_t i = 0; i + 4 <= s.size() && !four; ++i)
      four = IsDigit(s[i]) && IsDigit(s[i + 1]) && IsDigit(s[i + 2]) && IsDigit(s[i + 3]);
    if (!four) throw Exception(error);
  }
  return std::trunc(d);
}

std::string Print(const char *fmt, unsigned a, unsigned b, unsigned c, unsigned d = 0, unsigned e = 0,
                  unsigned f = 0, unsigned g = 0)
{
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e, f, g);
  return buf;
}

} // namespace

TdtTools::TdtTools() : FValue(Now()) {}

std::string TdtTools::Short4YFormat()
{
  std::string r;
  bool written = false;
  for (char ch : FormatSettings.ShortDateFormat) {
    if (ch == 'y' || ch == 'Y' || ch == 'r' || ch == 'R') {
      if (!written) r += std::string(4, ch);
      written = true;
    } else {
      r += ch;
    }
  }
  return r;
}

std::string TdtTools::ToString(TdtFormat format) const
{
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(FValue, y, mo, d, h, mi, s, ms);
  switch (format) {
  case fmtDate:
    return DateToStr(FValue);
  case fmt4YDate:
  case fmt4YDateTime: {
    std::string saved = FormatSettings.ShortDateFormat;
    std::string text;
    try {
      FormatSettings.ShortDateFormat = Short4YFormat();
      text = DateToStr(FValue);
      FormatSettings.ShortDateFormat = saved;
    } catch (...) {
      FormatSettings.ShortDateFormat = saved;
      throw Exception("[TdtTools] Błąd tworzenia formatu daty");
    }
    if (format == fmt4YDateTime) text += " " + TimeToStr(FValue);
    return text;
  }
  case fmtTime:
    return TimeToStr(FValue);
  case fmtTimeHM:
    return Print("%02u:%02u", h, mi, 0);
  case fmtTimeHMS:
    return Print("%02u:%02u:%02u", h, mi, s);
  case fmtTimeHMSms:
    return Print("%02u:%02u:%02u.%03u", h, mi, s, ms);
  case fmtDateTime:
    return DateTimeToStr(FValue);
  case fmtASE11:
  case fmtSQLAnyDateTime:
    return Print("%04u/%02u/%02u %02u:%02u:%02u", y, mo, d, h, mi, s);
  case fmtSQLAnyDate:
    return Print("%04u/%02u/%02u", y, mo, d);
  case fmtCompileDate:
    return std::string(EnglishMonths[(mo - 1) % 12]) + Print(" %u %u", d, y, 0);
  case fmtDateLN:
    return Print("%u-%02u-%02u", y, mo, d);
  case fmtDateTimeCompressed:
    return Print("%04u%02u%02u%02u%02u%02u%03u", y, mo, d, h, mi, s, ms);
  }
  throw Exception("[TdtTools] Format wyświetlania " + std::to_string(static_cast<int>(format)) +
                  " nie jest obsługiwany");
}

std::string TdtTools::ToDBField(TdtFormat format) const { return TxTools(ToString(format)).ToDBField(-1); }

TdtTools &TdtTools::FromString(const std::string &text, TdtFormat format)
{
  switch (format) {
  case fmtDate:
  case fmt4YDate:
    FValue = ReadDate(text, format == fmt4YDate);
    return *this;
  case fmtTimeHM:
  case fmtTimeHMS:
  case fmtTimeHMSms:
    FValue = ReadTime(text);
    return *this;
  case fmtDateTime:
  case fmt4YDateTime: {
    std::string t = Trim(text);
    TxTools words(t);
    std::string dateWord = Trim(words.SelectWord(0, " \t"));
    std::string timeWord = Trim(words.SelectWord(1, " \t"));
    bool four = format == fmt4YDateTime;
    if (timeWord.empty()) {
      TDateTime v;
      try {
        v = ReadTime(dateWord);
      } catch (const std::exception &) {
        v = ReadDate(dateWord, four);
      }
      FValue = v;
    } else {
      TDateTime d = ReadDate(dateWord, four);
      FValue = d + ReadTime(timeWord);
    }
    return *this;
  }
  case fmtCompileDate: {
    TxTools words(text);
    std::string m = AnsiUpperCase(words.SelectWord(0, " \t\r\n"));
    static const std::pair<const char *, int> prefixes[] = {{"JA", 1}, {"F", 2},   {"MAR", 3}, {"AP", 4},
                                                            {"MAY", 5}, {"JUN", 6}, {"JUL", 7}, {"AU", 8},
                                                            {"S", 9},  {"O", 10},  {"N", 11},  {"D", 12}};
    int month = 0;
    for (auto &p : prefixes)
      if (m.compare(0, std::strlen(p.first), p.first) == 0) {
        month = p.second;
        break;
      }
    int day = StrToIntDef(Trim(words.SelectWord(1, " \t\r\n")), 0);
    int year = StrToIntDef(Trim(words.SelectWord(2, " \t\r\n")), 0);
    if (month == 0 || day < 1 || day > 31 || year < 1900 || year > 9999) throw Exception(CompileDateError);
    FValue = EncodeDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day));
    return *this;
  }
  case fmtDateLN: {
    std::string s = Trim(TxTools(text).AnyChar2Char("-_=+.,/\\|", ' '));
    TxTools words(s);
    int y = 0, m = 0, d = 0;
    if (!TryStrToInt(words.SelectWord(0, " \t\r\n"), y) || y < 0) throw Exception(DateLNError);
    if (y <= 69)
      y += 2000;
    else if (y <= 99)
      y += 1900;
    if (y < 1900 || y > 9999) throw Exception(DateLNError);
    if (!TryStrToInt(words.SelectWord(1, " \t\r\n"), m) || m < 1 || m > 12) throw Exception(DateLNError);
    if (!TryStrToInt(words.SelectWord(2, " \t\r\n"), d) || d < 1 || d > 31) throw Exception(DateLNError);
    TDateTime v;
    if (!TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d), v))
      throw Exception(DateLNError);
    FValue = v;
    return *this;
  }
  case fmtDateTimeCompressed: {
    size_t p = 0;
    while (p < text.size() && !IsDigit(text[p])) ++p;
    auto fixed = [&](int digits, int &value) {
      size_t q = p;
      value = 0;
      for (int i = 0; i < digits; ++i, ++q) {
        if (q >= text.size() || !IsDigit(text[q])) return false;
        value = value * 10 + (text[q] - '0');
      }
      p = q;
      return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!fixed(4, y) || !fixed(2, mo) || !fixed(2, d)) throw Exception(CompressedError);
    TDateTime date, time = 0;
    if (!TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(mo), static_cast<uint16_t>(d), date))
      throw Exception(CompressedError);
    if (fixed(2, h) && fixed(2, mi)) {
      if (fixed(2, s)) {
        if (!fixed(3, ms)) ms = 0;
      } else {
        s = 0;
      }
      if (!TryEncodeTime(static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s),
                         static_cast<uint16_t>(ms), time))
        throw Exception(CompressedError);
    } else {
      time = 0;
    }
    FValue = date + time;
    return *this;
  }
  default:
    break;
  }
  throw Exception("[TdtTools] Konwersja według formatu " + std::to_string(static_cast<int>(format)) +
                  " nie jest obsługiwana");
}

TDateTime TdtTools::Date() const { return std::trunc(FValue); }

TDateTime TdtTools::Time() const { return std::fabs(FValue - std::trunc(FValue)); }

int TdtTools::DayOfWeekPl() const { return (DayOfWeek(FValue) + 5) % 7 + 1; }

TDateTime TdtTools::FirstMondayOfYear(uint16_t year)
{
  TDateTime d = EncodeDate(year, 1, 1);
  while (TdtTools(d).DayOfWeekPl() != 1) d += 1;
  return d;
}

int TdtTools::WeekOfYearPl(bool &previousYear) const
{
  TDateTime d = Date();
  uint16_t y, m, dd;
  DecodeDate(d, y, m, dd);
  TDateTime monday = FirstMondayOfYear(y);
  previousYear = false;
  if (monday > d) {
    monday = FirstMondayOfYear(static_cast<uint16_t>(y - 1));
    previousYear = true;
  }
  return static_cast<int>(std::floor((d - monday) / 7)) + 1;
}

std::string TdtTools::DayOfWeekNamePl(int day, bool shortName)
{
  if (day < 1 || day > 7) return std::string();
  return DayNames[day - 1][shortName ? 1 : 0];
}

std::string TdtTools::MonthNamePl(uint16_t month, bool shortName)
{
  if (month < 1 || month > 12) return std::string();
  return MonthNames[month - 1][shortName ? 1 : 0];
}

std::string TdtTools::ToMonthNamePl(bool shortName) const
{
  uint16_t y, m, d;
  DecodeDate(FValue, y, m, d);
  return MonthNamePl(m, shortName);
}

int TdtTools::DateCompare(TDateTime other) const
{
  uint16_t y1, m1, d1, y2, m2, d2;
  DecodeDate(FValue, y1, m1, d1);
  DecodeDate(other, y2, m2, d2);
  if (y1 != y2) return y1 > y2 ? 1 : -1;
  if (m1 != m2) return m1 > m2 ? 1 : -1;
  if (d1 != d2) return d1 > d2 ? 1 : -1;
  return 0;
}
