#pragma once
// Run-time services that the program takes from the platform: the base
// exception classes, text helpers with the CP1250 letter tables, number
// conversion, the process-wide locale settings, files and folders, file
// handles with 64-bit positions, and the last operating-system error.
//
// Texts are CP1250; file names are CP1250 here and UTF-8 on disk.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/System.h"

// ---------------------------------------------------------------- exceptions

// The base of every exception the program raises. Message is CP1250.
class Exception : public TObject, public std::exception {
    HLV_CLASS(Exception, TObject)
public:
    Exception() = default;
    explicit Exception(const std::string& message) : Message(message) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
    int HelpContext = 0;
};

// The silent abort: the event loop swallows it without a message.
class EAbort : public Exception {
    HLV_CLASS(EAbort, Exception)
public:
    using Exception::Exception;
};
[[noreturn]] void Abort();

// Bad text for a number or a date, an impossible date or time.
class EConvertError : public Exception {
    HLV_CLASS(EConvertError, Exception)
public:
    using Exception::Exception;
};

// A failed system call; ErrorCode is the last OS error (errno value).
class EOSError : public Exception {
    HLV_CLASS(EOSError, Exception)
public:
    using Exception::Exception;
    int ErrorCode = 0;
};
// Raises EOSError for the last OS error; the message names what failed
// (for example the path) when given.
[[noreturn]] void RaiseLastOSError(const std::string& what = std::string());

// ---------------------------------------------------------- last OS error

// The calling thread's last error of the calls below (and of the registry,
// processes and mutexes): 0 for none, otherwise an errno value. ENOENT is 2,
// as Windows' "file not found", so "L/2" means the same on both.
int GetLastError();
void SetLastError(int code);
// The system's text for an error number, CP1250.
std::string SysErrorMessage(int code);

// ------------------------------------------------------------------- texts

// Trim drops leading and trailing characters up to and including the blank
// (control characters too), as the platform's Trim does.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// ASCII letters only.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// The CP1250 letter tables: every letter of the code page, the Polish ones
// included (ą -> Ą, ł -> Ł, ...).
std::string AnsiUpperCase(const std::string& s);
std::string AnsiLowerCase(const std::string& s);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);

// CompareStr/CompareText compare bytes (CompareText after ASCII upper-casing).
// AnsiCompareStr/AnsiCompareText follow Polish collation, as the platform's
// locale comparison does: a < ą < b < c < ć ... < z < ź < ż, other accented
// letters beside their base letter, non-letters first; AnsiCompareText ignores
// letter case, AnsiCompareStr puts lower case first at equal letters.
int CompareStr(const std::string& a, const std::string& b);
int CompareText(const std::string& a, const std::string& b);
int AnsiCompareStr(const std::string& a, const std::string& b);
int AnsiCompareText(const std::string& a, const std::string& b);
bool SameText(const std::string& a, const std::string& b);
bool AnsiSameText(const std::string& a, const std::string& b);
bool AnsiSameStr(const std::string& a, const std::string& b);
bool AnsiStartsText(const std::string& prefix, const std::string& s);
bool AnsiStartsStr(const std::string& prefix, const std::string& s);
bool AnsiEndsText(const std::string& suffix, const std::string& s);

// 1-based position of sub in s, 0 when absent (the platform's Pos).
int Pos(const std::string& sub, const std::string& s);
int AnsiPos(const std::string& sub, const std::string& s);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(const std::string& s, const std::string& oldPattern,
                          const std::string& newPattern, unsigned flags);
std::string StringOfChar(char c, int count);
std::string QuotedStr(const std::string& s);

// printf-style formatting into a std::string (CP1250 in, CP1250 out).
// Floating-point conversions write FormatSettings.DecimalSeparator, as the
// other number texts do. No positional arguments; "%n" writes nothing.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ----------------------------------------------------------------- numbers

std::string IntToStr(int64_t value);
std::string IntToHex(uint64_t value, int digits);
// Leading blanks, a sign, and decimal digits or a "$"/"0x" hexadecimal number;
// nothing may follow. StrToInt raises EConvertError on anything else or on
// overflow.
int StrToInt(const std::string& s);
int StrToIntDef(const std::string& s, int def);
bool TryStrToInt(const std::string& s, int& value);
int64_t StrToInt64(const std::string& s);
int64_t StrToInt64Def(const std::string& s, int64_t def);
bool TryStrToInt64(const std::string& s, int64_t& value);

// Floating point with FormatSettings.DecimalSeparator. FloatToStr prints 15
// significant digits in the shortest form, switching to exponent form for very
// large or small values, as the platform does.
std::string FloatToStr(long double value);
long double StrToFloat(const std::string& s);
long double StrToFloatDef(const std::string& s, long double def);
bool TryStrToFloat(const std::string& s, long double& value);
bool TryStrToFloat(const std::string& s, double& value);
// Picture formats "0.00", "#,##0.###", "0.00;-0.00;zero", quoted literals.
std::string FormatFloat(const std::string& format, long double value);

// ---------------------------------------------------------- locale settings

// The one process-wide record of regional settings; Polish by default. Tests
// may change it and put it back with ResetFormatSettings.
struct TFormatSettings {
    char DecimalSeparator;
    char ThousandSeparator;
    char DateSeparator;
    char TimeSeparator;
    std::string ShortDateFormat;   // "dd.MM.yyyy"
    std::string LongDateFormat;    // "d MMMM yyyy"
    std::string ShortTimeFormat;   // "hh:nn"
    std::string LongTimeFormat;    // "hh:nn:ss"
    std::string TimeAMString, TimePMString;
    std::string CurrencyString;
    // Index 0 is Sunday, as the platform keeps them ("niedziela" ...).
    std::string ShortDayNames[7];
    std::string LongDayNames[7];
    std::string ShortMonthNames[12];
    std::string LongMonthNames[12];
    int TwoDigitYearCenturyWindow;
};
extern TFormatSettings FormatSettings;
TFormatSettings PolishFormatSettings();
void ResetFormatSettings();

// ------------------------------------------------------- files and folders

constexpr char PathDelim = '/';
constexpr const char* sLineBreak = "\r\n";

bool FileExists(const std::string& path);       // an existing non-folder
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);  // creates every missing level
bool CreateDir(const std::string& path);
bool RemoveDir(const std::string& path);         // an empty folder
bool DeleteFile(const std::string& path);
// Fails (false) when newName exists, as on Windows. A file moves to another
// file system too: copied, synced, then deleted; a folder does not.
bool RenameFile(const std::string& oldName, const std::string& newName);
// Moves a file onto newName in one step, replacing a file of that name, and
// syncs the folder: after a crash newName holds the old content or the new,
// never neither. Both names lie on one file system; a folder is not replaced.
// False (GetLastError) on failure.
bool RenameFileReplacing(const std::string& oldName, const std::string& newName);
// Makes what was last renamed or created in the folder of path survive a
// crash. False (GetLastError) on failure.
bool SyncFileFolder(const std::string& path);
// Windows CopyFile: with failIfExists an existing target is an error;
// otherwise it is replaced. The target appears whole or not at all.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);
// Size in bytes, -1 when the file does not exist.
int64_t FileSizeByName(const std::string& path);
// Modification time (local), false when the file does not exist.
bool FileAge(const std::string& path, TDateTime& age);
// Modification time in seconds since 1970 (UTC, whatever the zone), false
// when the file does not exist.
bool FileAgeUtc(const std::string& path, int64_t& seconds);

std::string ExtractFilePath(const std::string& path);  // with trailing delimiter
std::string ExtractFileDir(const std::string& path);   // without
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);   // with its dot
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);
std::string ExpandFileName(const std::string& path);
// Whether the path lies inside the folder once both are resolved as the file
// system resolves them (links followed, "." and ".." taken out); a trailing
// part that does not exist yet is taken as written.
bool IsPathInside(const std::string& path, const std::string& folder);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);
// The temporary folder ($TMPDIR or /tmp), with a trailing delimiter.
std::string GetTempPath();
// Full path of the running executable.
std::string GetModuleFileName();

// Writes the file through a temporary file in the same folder and a rename,
// so the path holds the old content or the new, never half of it; the folder
// is synced after the rename. A symbolic link is kept and the file it points
// at replaced. The temporary file is hidden, so no listing without faHidden
// sees one a crash left behind. Raises EOSError naming the path.
void WriteFileAtomic(const std::string& path, const std::string& data);
// Removes the temporary files that WriteFileAtomic's writers left beside
// path when they died before the rename (their process is gone). The caller
// holds whatever lock guards path's writers.
void RemoveDeadWritersFiles(const std::string& path);
// The whole content; raises EOSError naming the path.
std::string ReadFileBytes(const std::string& path);

// The file's attributes (faReadOnly when it cannot be written, faDirectory,
// faArchive for a file), -1 when it does not exist. Setting maps faReadOnly
// to the write permissions and ignores the other bits; 0 or an error code.
int FileGetAttr(const std::string& path);
int FileSetAttr(const std::string& path, int attr);

// Folder search with the Windows wildcard rules.
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,  // names beginning with "."
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faNormal = 0x80,
    faAnyFile = 0x3F,
};

struct TSearchRec {
    std::string Name;   // file name without folder
    int64_t Size = 0;
    int Attr = 0;
    TDateTime TimeStamp = 0;  // modification time, local
    // search state
    struct State;
    State* FindHandle = nullptr;
};

// FindFirst takes a folder and a mask ("/x/imp_dok_*.xml"). It lists ordinary
// files, plus folders when attr has faDirectory and hidden files when it has
// faHidden; "." and ".." are never listed. A name with no CP1250 form is left
// out, with a note to the run-time log: its CP1250 text would name no file. Names come in the order NTFS
// lists them: upper-cased, by Unicode code unit. Returns 0 when a file was found, else an error code (ENOENT).
// With leftOut given, such names go there instead of the note, as ShownName
// gives them.
int FindFirst(const std::string& path, int attr, TSearchRec& rec, std::vector<std::string>* leftOut = nullptr);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
// A name's bytes as text: printable ASCII as it is, every other byte as %XX,
// so that two names with no CP1250 form never read alike.
std::string ShownName(const std::string& bytes);
// The wildcard rule on its own: '*' any run, '?' one character, letter case
// ignored; a mask ending in ".*" also matches a name without that part, so
// "*.*" matches every name, and a mask ending in "." matches names without a
// dot.
bool MatchesFileMask(const std::string& name, const std::string& mask);

// Where the run-time writes a note that is no error of its caller's (a file
// name left out of a listing). Without a function, notes go to the standard
// error. An empty function restores that.
void SetRunTimeLogFunction(std::function<void(const std::string&)> log);

// ----------------------------------------------------------- file handles

// Raw file access with 64-bit positions, as the file component needs it.
// Failures return INVALID_HANDLE_VALUE / -1 / false and set GetLastError().
using THandle = intptr_t;
constexpr THandle INVALID_HANDLE_VALUE = -1;

enum class TFileDisposition {
    CreateNew,         // fails when the file exists
    CreateAlways,      // creates or truncates
    OpenExisting,      // fails when missing
    OpenAlways,        // opens, creating when missing
    TruncateExisting,  // fails when missing
};
THandle FileOpenEx(const std::string& path, bool write, TFileDisposition disposition);
// Platform-style shorthands: fmOpenRead 0, fmOpenWrite 1, fmOpenReadWrite 2.
// With fmShareDenyWrite added, the open fails (EWOULDBLOCK) while another
// holder of an advisory lock on the file writes it (flock LOCK_EX), and
// keeps a shared lock on it until closed.
enum : int { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2, fmShareDenyWrite = 0x20 };
THandle FileOpen(const std::string& path, int mode);  // an existing file
THandle FileCreate(const std::string& path);          // created or truncated
int FileRead(THandle h, void* buffer, int count);     // bytes read, -1 on error
int FileWrite(THandle h, const void* buffer, int count);
// origin 0 from start, 1 from current, 2 from end; new position or -1.
int64_t FileSeek(THandle h, int64_t offset, int origin);
int64_t FileGetSize(THandle h);  // -1 on error
bool FileFlush(THandle h);
// Starts writing the changed pages of count bytes from offset to the disk
// without waiting for them, so a later FileFlush has less left to wait for.
// Only a hint: false where the system cannot take it.
bool FileStartWriteback(THandle h, int64_t offset, int64_t count);
bool FileTruncate(THandle h);    // at the current position
void FileClose(THandle h);
