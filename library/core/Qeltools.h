#pragma once
// Text, number and date-time tools. Each tool is built on the spot around one
// value, asked one thing and dropped. A character is one CP1250 byte and
// positions are 0-based.

#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/System.h"

class TStrings;
class TCanvas;

// True when the object's class (with includeOwnClass) or one of its ancestors
// bears the name; false for a null object.
bool IsNameOfObjectParentClass(const TObject *object, const std::string &className, bool includeOwnClass);

// The text after the last "." when that dot stands after the last folder
// delimiter ("\\" or "/"), else an empty text.
std::string RozszerzeniePliku(const std::string &path);

class TxTools
{
public:
  explicit TxTools(const std::string &text) : FText(text) {}
  TxTools(const char *text) : FText(text ? text : "") {}

  // Style of the SQL literals of ToDBField: 1 joins quoted runs and char(N)
  // with " + ", any other value escapes inside one quoted text.
  static inline uint8_t DBLiterals = 0;

  const std::string &Value() const { return FText; }

  // Hexadecimal
  static char Hex2Char(unsigned value, bool upper);
  static int Char2Hex(char c, bool &ok);
  static std::string FromHexN(unsigned value, int n, bool upper);
  unsigned ToHexN(int n, bool &ok) const;

  // Insertion and replacement
  std::string InsStr(int pos, const std::string &s) const;
  std::string InsChar(int pos, char c) const;
  std::string CharNo2Str(int pos, const std::string &s) const;
  std::string CharNo2Char(int pos, char c) const;
  std::string Chars2Str(char c, const std::string &s) const;
  std::string Chars2Char(char c, char d) const;
  std::string AnyChar2Str(const std::string &set, const std::string &s) const;
  std::string AnyChar2Char(const std::string &set, char d) const;
  std::string Chars2Chars(const std::string &from, const std::string &to) const;
  std::string Str2Str(const std::string &find, const std::string &replacement, bool ignoreCase) const;
  std::string NoPl() const;

  // Deletion
  std::string DelCharsFrom(int pos, int count) const;
  std::string DelChars(char c) const;
  std::string DelCharNo(int pos) const { return DelCharsFrom(pos, 1); }
  std::string DelAnyChar(const std::string &set) const;
  std::string DelAnyOtherChar(const std::string &set) const;

  // Search, count and compare
  int FindStr(const std::string &s, bool ignoreCase, int start = 0) const;
  int FindChar(char c, int start = 0) const;
  int FindAnyChar(const std::string &set, int start = 0) const;
  int FindAnyOtherChar(const std::string &set, int start = 0) const;
  bool ContainsStr(const std::string &s, bool ignoreCase) const { return FindStr(s, ignoreCase, 0) != -1; }
  bool ContainsChar(char c) const { return FindChar(c, 0) != -1; }
  bool ContainsAnyChar(const std::string &set) const { return FindAnyChar(set, 0) != -1; }
  bool ContainsAnyOtherChar(const std::string &set) const { return FindAnyOtherChar(set, 0) != -1; }
  int CountStr(const std::string &s, bool ignoreCase) const;
  int CountChar(char c) const;
  int CountAnyChar(const std::string &set) const;
  int CountAnyOtherChar(const std::string &set) const;
  int Compare(const std::string &s, bool ignoreCase) const;
  int NCompare(const std::string &s, int n, bool ignoreCase) const;

  // Words and fields
  std::string SelectWord(int n, const std::string &separators) const;
  std::string SelectWordEx(int n, bool &missing, const std::string &separators) const;
  int ParseLineFields(TStrings *list, char separator) const;
  bool FindCharNotContained(char &c) const;

  // Padding
  std::string PadLeft(char c, int minLength, int maxLength) const;
  std::string PadRight(char c, int minLength, int maxLength) const;

  // Decimal numbers inside texts
  static bool DecodeSubStringToUnsignedInt(int &value, int start, int count, const char *buffer, int bufferLength);
  static bool EncodeUnsignedIntToSubString(int pos, int width, char *buffer, int value);
  int SubStringToUnsignedInt(int start, int count) const;

  // Code pages and SQL
  std::string ToOEM() const;
  std::string FromOEM() const;
  static bool DBPrintableChar(char c);
  std::string ToDBField(int maxLength = -1) const;
  std::string ToASEParam() const;

  // Paths and folders. Paths split at PathDelim (and "\"): drive ("C:" when
  // present), directory with its trailing delimiter, name, extension with
  // its dot.
  static std::string MakePath(const std::string &drive, const std::string &dir, const std::string &name,
                              const std::string &ext);
  std::string Drive() const;
  std::string Directory() const;
  std::string FileName() const;
  std::string FileExtension() const;
  bool IsFileMask() const;
  static std::string SystemDirectory();
  static std::string WindowsDirectory();
  static std::string TempDirectory();
  static std::string CurrentDirectory();
  static bool SetCurrentDirectoryA(const std::string &dir);

  // Word wrap
  std::string AutoBreak(TCanvas *canvas, int width, int tabSize, bool accelerators) const;
  std::string AutoBreakText(int maxLength, int tabSize) const;

private:
  template <class Measure>
  std::string Wrap(int limit, int tabSize, bool accelerators, Measure measure) const;
  std::string FText;
};

// Printing and reading of double-precision numbers.
class TfTools
{
public:
  TfTools(double value = 0) : FValue(value) {}
  double Value() const { return FValue; }

  TfTools &FromString(const std::string &text, int decimals, bool allowNegative = true);
  TfTools &FromDBField(const std::string &text);
  std::string ToString(int minDecimals, int maxDecimals) const;
  std::string ToDBField(int minDecimals, int maxDecimals) const;
  double Round(int decimals) const;
  double RoundDown(int decimals) const;
  double RoundUp(int decimals) const;

private:
  double FValue;
};

// The same for extended (80-bit) values.
class TxfTools
{
public:
  TxfTools(long double value = 0) : FValue(value) {}
  long double Value() const { return FValue; }

  TxfTools &FromString(const std::string &text, int decimals, bool allowNegative = true);
  TxfTools &FromDBField(const std::string &text);
  std::string ToString(int minDecimals, int maxDecimals) const;
  std::string ToDBField(int minDecimals, int maxDecimals) const;
  long double Round(int decimals) const;
  long double RoundDown(int decimals) const;
  long double RoundUp(int decimals) const;

private:
  long double FValue;
};

enum TdtFormat : uint8_t {
  fmtDate = 0,
  fmt4YDate = 1,
  fmtTime = 2,
  fmtTimeHM = 3,
  fmtTimeHMS = 4,
  fmtTimeHMSms = 5,
  fmtDateTime = 6,
  fmt4YDateTime = 7,
  fmtASE11 = 8,
  fmtSQLAnyDate = 9,
  fmtSQLAnyDateTime = 10,
  fmtCompileDate = 11,
  fmtDateLN = 12,
  fmtDateTimeCompressed = 13,
};

class TdtTools
{
public:
  TdtTools();  // now
  TdtTools(TDateTime value) : FValue(value) {}
  TDateTime Value() const { return FValue; }

  std::string ToString(TdtFormat format) const;
  std::string ToDBField(TdtFormat format) const;
  TdtTools &FromString(const std::string &text, TdtFormat format);

  TDateTime Date() const;
  TDateTime Time() const;
  int DayOfWeekPl() const;
  int WeekOfYearPl(bool &previousYear) const;
  static TDateTime FirstMondayOfYear(uint16_t year);
  static std::string DayOfWeekNamePl(int day, bool shortName);
  static std::string MonthNamePl(uint16_t month, bool shortName);
  std::string ToDayOfWeekNamePl(bool shortName) const { return DayOfWeekNamePl(DayOfWeekPl(), shortName); }
  std::string ToMonthNamePl(bool shortName) const;
  int DateCompare(TDateTime other) const;
  static std::string Short4YFormat();

private:
  TDateTime FValue;
};
