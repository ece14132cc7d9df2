/*
 * Holds two documents that OnBuildDoc fills: a graphic one sized from the printer page minus the
 * dead margins, and a text one sized in characters. Sends them to the printer driver, to a text
 * port, to files or to metafiles. Text output renders each page into character maps and turns them
 * into bytes. ConcatenateSpecialBuffer builds the control sequences and the converted characters,
 * PrintBuffer gathers them in a 1024-byte buffer flushed after each CR LF or when full, and
 * WriteOut sends the bytes to the open port or the output file. SmartPrint chooses the document
 * and the route, and export types are keyed handlers filtered by document kind.
 */
#include "library/print/Mprinter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "library/print/Fmexptp.h"
#include "library/print/Fmpcfg.h"
#include "library/print/Fmppgrng.h"
#include "library/print/Fmprevdg.h"
#include "library/print/Mpprev.h"
#include "library/print/Mprerror.h"
#include "library/print/Mprnemf.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"

namespace
{
// Registry key under HKEY_CURRENT_USER holding the printer name, the four margins and the scroll
// divider.
const char *const ConfigKey = "Software\\Dravik\\Do5Dadid\\RunTime\\Config";
// The order matches the indexes of FDeadMargins: 0 left, 1 top, 2 right, 3 bottom.
const char *const MarginNames[4] = {"DeadMarginLeft", "DeadMarginTop", "DeadMarginRight", "DeadMarginBottom"};

// The printer object when it lists at least one printer.
TPrinter *UsablePrinter()
{
  TPrinter *p = Printer();
  return p && !p->Printers().empty() ? p : nullptr;
}

std::string Lower(const std::string &s) { return AnsiLowerCase(s); }

// Resets a document's copy index when an output ends, also after an error.
class TCopyScope
{
public:
  explicit TCopyScope(TMPrintDocument *doc) : FDoc(doc) {}
  // -1 marks that no copy is being output.
  ~TCopyScope() { FDoc->CurrentCopy = -1; }
  TCopyScope(const TCopyScope &) = delete;
  TCopyScope &operator=(const TCopyScope &) = delete;

private:
  TMPrintDocument *FDoc;
};

// Every page to print, in order: each main page followed by its sub-pages.
template <class F> void ForPageAndSubpages(TMPrintPage *page, F &&f)
{
  f(page);
  for (int s = 0; s < page->GetSubpageCount(); ++s) f(page->GetSubpages(s));
}
} // namespace

// ------------------------------------------------------------------ settings

TMPrinter::TMPrinter(TComponent *owner)
    : TComponent(owner), FTextFont(std::make_unique<TFont>()), FGraphicDoc(std::make_unique<TMPrintDocument>(false)),
      FTextDoc(std::make_unique<TMPrintDocument>(true)), FOutputFile(std::make_unique<TMFile>(nullptr))
{
  FTextFont->SetName("Courier New");
  FTextFont->SetSize(12);
  FTextFont->SetCharset(238);
  const bool en = EMException::English();
  // Three built-in export types are registered. Their names are fixed in the language current at
  // construction, and their options decide when VisibleExport lists them.
  RegisterExportType(ExportToEMFKey(), [this](TObject *s) { DefaultExportToEMF(s); }, "EMF", mpoBoth);
  RegisterExportType(PrintTextToFileKey(), [this](TObject *s) { DefaultPrintTextToFile(s); },
                     en ? "Dot printer format" : "Plik dla drukarki igłowej", mpoText);
  RegisterExportType(ExportTextToFileKey(), [this](TObject *s) { DefaultExportTextToFile(s); },
                     en ? "Plain text" : "Tekst do przeglądania", mpoText);
}

TMPrinter::~TMPrinter()
{
  // The export types go before the members; a port still open is closed.
  ClearExportTypes();
  if (FPortHandle >= 0) ::close(FPortHandle);
}

// Margins are per cent of the page. Setting one shrinks the opposite margin so the pair never
// exceeds 99: left 30 with right 80 leaves right at 69. An index outside 0 to 3 is ignored.
void TMPrinter::SetDeadMargins(int index, int value)
{
  if (index < 0 || index > 3) return;
  value = std::clamp(value, 0, 99);
  FDeadMargins[index] = value;
  int &opposite = FDeadMargins[(index + 2) % 4];
  opposite = std::clamp(opposite, 0, 99 - value);
}

void TMPrinter::SetTextFont(const TFont *font)
{
  // A null font leaves the current one unchanged.
  if (font) FTextFont->Assign(font);
}

void TMPrinter::SetFactor(int value) { FFactor = std::clamp(value, 0, 99); }
void TMPrinter::SetScrollDiv(int value) { FScrollDiv = std::clamp(value, 0, 10); }
void TMPrinter::SetTextNormalWidth(int value) { FTextNormalWidth = std::clamp(value, 1, 1000); }
void TMPrinter::SetTextCondensedWidth(int value) { FTextCondensedWidth = std::clamp(value, 1, 1000); }
void TMPrinter::SetTextHeight(int value) { FTextHeight = std::clamp(value, 1, 1000); }
void TMPrinter::SetCopies(int value) { FCopies = std::clamp(value, 1, 100); }
void TMPrinter::SetMinPageCountToQuery(int value) { FMinPageCountToQuery = std::clamp(value, 1, 999999); }

// ----------------------------------------------------------------- documents

bool TMPrinter::ComputeGraphicPageSize(int &width, int &height) const
{
  try {
    TPrinter *p = UsablePrinter();
    if (!p) return false;
    const int xres = std::max(1, p->PixelsPerInchX()), yres = std::max(1, p->PixelsPerInchY());
    // Printer pixels become tenths of a millimetre in 64 bits. For example, 4800 pixels at 600 dpi
    // gives 2032, and margins of 5 and 5 then take 10 per cent, leaving 2032 - 203 = 1829.
    const int w = static_cast<int>(static_cast<long long>(p->PageWidth()) * 254 / xres);
    const int h = static_cast<int>(static_cast<long long>(p->PageHeight()) * 254 / yres);
    const int hm = std::clamp(FDeadMargins[0] + FDeadMargins[2], 0, 99);
    const int vm = std::clamp(FDeadMargins[1] + FDeadMargins[3], 0, 99);
    width = w - w * hm / 100;
    height = h - h * vm / 100;
    return true;
  } catch (const std::exception &) {
    // Any failure, like having no usable printer, is reported as false.
    return false;
  }
}

void TMPrinter::AdjustGraphicDoc()
{
  int w = 2000, h = 2870;
  // Without a usable printer the sheet falls back to 2000 by 2870.
  if (!ComputeGraphicPageSize(w, h)) w = 2000, h = 2870;
  FGraphicDoc->SetPageWidth(w);
  FGraphicDoc->SetPageHeight(h);
}

bool TMPrinter::GraphicDocNeedsRebuild() const
{
  int w, h;
  // Without a printer the document needs rebuilding unless it already has the fallback size set by
  // AdjustGraphicDoc.
  if (!ComputeGraphicPageSize(w, h)) return !(FGraphicDoc->PageWidth() == 2000 && FGraphicDoc->PageHeight() == 2870);
  return w != FGraphicDoc->PageWidth() || h != FGraphicDoc->PageHeight();
}

void TMPrinter::AdjustTextDoc()
{
  FTextDoc->SetTextNormalWidth(FTextNormalWidth);
  FTextDoc->SetTextCondensedWidth(FTextCondensedWidth);
  FTextDoc->SetTextHeight(FTextHeight);
}

bool TMPrinter::TextDocNeedsRebuild() const
{
  return FTextDoc->TextNormalWidth() != FTextNormalWidth || FTextDoc->TextCondensedWidth() != FTextCondensedWidth ||
         FTextDoc->TextHeight() != FTextHeight;
}

void TMPrinter::ClearGraphicDoc()
{
  // Clearing drops the pages and reapplies the current size; the Rebuild methods then let
  // OnBuildDoc refill the document, which stays empty when no handler is set.
  FGraphicDoc->ClearPages();
  AdjustGraphicDoc();
}

void TMPrinter::ClearTextDoc()
{
  FTextDoc->ClearPages();
  AdjustTextDoc();
}

void TMPrinter::RebuildGraphicDoc()
{
  ClearGraphicDoc();
  if (OnBuildDoc) OnBuildDoc(this, FGraphicDoc.get());
}

void TMPrinter::RebuildTextDoc()
{
  ClearTextDoc();
  if (OnBuildDoc) OnBuildDoc(this, FTextDoc.get());
}

// ------------------------------------------------------------- configuration

void TMPrinter::ReadConfig()
{
  if (OnReadConfig) {
    // A handler replaces the registry reading completely.
    OnReadConfig(this);
    return;
  }
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  // When the key is missing, no setting changes.
  if (!reg.OpenKeyReadOnly(ConfigKey)) return;
  TPrinter *p = Printer();
  // The stored name is matched trimmed and case-insensitively; when no printer matches, the
  // current printer stays.
  if (reg.GetDataType("Driver") == rdString && p) {
    const std::string wanted = Lower(Trim(reg.ReadString("Driver")));
    const auto &names = p->Printers();
    for (size_t i = 0; i < names.size(); ++i)
      if (Lower(Trim(names[i])) == wanted) {
        if (p->PrinterIndex() != static_cast<int>(i)) p->SetPrinterIndex(static_cast<int>(i));
        break;
      }
  }
  int m[4];
  bool all = true;
  // The margins are taken only when all four values read; the && stops at the first missing one.
  for (int i = 0; i < 4; ++i) all = all && reg.TryReadInteger(MarginNames[i], m[i]);
  if (all)
    for (int i = 0; i < 4; ++i) SetDeadMargins(i, m[i]);
  int div;
  if (reg.TryReadInteger("ScrollDiv", div)) SetScrollDiv(div);
  reg.CloseKey();
}

void TMPrinter::WriteConfig()
{
  TRegistry reg(KEY_ALL_ACCESS);
  reg.SetRootKey(HKEY_CURRENT_USER);
  // Failure to open or create the key is raised as a registry error.
  if (!reg.OpenKey(ConfigKey, true)) throw ERegistryException("Failed to create key " + std::string(ConfigKey));
  // The old name is removed first, so an invalid printer index leaves no stale name behind.
  reg.DeleteValue("Driver");
  TPrinter *p = Printer();
  if (p && p->PrinterIndex() >= 0 && p->PrinterIndex() < static_cast<int>(p->Printers().size()))
    reg.WriteString("Driver", p->Printers()[static_cast<size_t>(p->PrinterIndex())]);
  for (int i = 0; i < 4; ++i) {
    reg.DeleteValue(MarginNames[i]);
    reg.WriteInteger(MarginNames[i], FDeadMargins[i]);
  }
  reg.DeleteValue("ScrollDiv");
  reg.WriteInteger("ScrollDiv", FScrollDiv);
  reg.CloseKey();
}

// ---------------------------------------------------------------- page range

bool TMPrinter::ValidatePageRange(int &fromPage, int &toPage, bool textDoc) const
{
  // A negative start becomes 0, and a negative or too large end becomes the last page. It is false
  // when the range is empty, as for a document with no pages, where the end becomes -1.
  const int count = (textDoc ? FTextDoc : FGraphicDoc)->GetPageCount();
  if (fromPage < 0) fromPage = 0;
  if (toPage < 0 || toPage > count - 1) toPage = count - 1;
  return toPage >= fromPage;
}

bool TMPrinter::PageRangeQueryUser(int &fromPage, int &toPage, bool textDoc, bool exportMode)
{
  const int count = (textDoc ? FTextDoc : FGraphicDoc)->GetPageCount();
  fromPage = 0;
  toPage = count - 1;
  bool ok = true;
  // Only documents with at least FMinPageCountToQuery pages ask; smaller ones take every page.
  // OnPageRange replaces the dialog and may clear ok.
  if (count >= FMinPageCountToQuery) {
    if (OnPageRange) OnPageRange(this, ok, fromPage, toPage, count, exportMode);
    else ok = QueryPageRangeDialog(fromPage, toPage, count, exportMode);
  }
  return ok && ValidatePageRange(fromPage, toPage, textDoc);
}

std::string TMPrinter::SpoolTitle(int copy) const
{
  std::string title = Trim(TxTools(JobTitle).NoPl());
  // With several copies the copy number is added: copy 0 of 3 gives "Title_1_of_3".
  if (FCopies > 1) title += "_" + std::to_string(copy + 1) + "_of_" + std::to_string(FCopies);
  return title;
}

// ---------------------------------------------------------- text byte stream

void TMPrinter::ConcatenateBuffer(std::string &buffer, TQelSetOfIntegers &nullPositions, const std::string &text,
                                  TQelSetOfIntegers *textNullPositions)
{
  // The zero positions of text are shifted by the buffer's old length: a zero at 2 appended to 10
  // bytes is marked at 12.
  const int base = static_cast<int>(buffer.size());
  buffer += text;
  if (!textNullPositions) return;
  int p;
  for (bool more = textNullPositions->GetFirst(p); more; more = textNullPositions->GetNext(p))
    nullPositions.Add(base + p);
}

namespace
{
// The 18 Polish letters of code page 1250 and what each character set makes
// of them: the base letter with its overstrike accent, CP852, Mazovia.
struct TPolishLetter {
  unsigned char Cp1250;
  char Base;
  char Accent;
  unsigned char Latin;
  unsigned char Mazovia;
};
// Mazovia's Ź and Ż are A0 and A1 in the published table; the printers print
// what that table says, so a swap here would print one letter for the other.
constexpr TPolishLetter PolishLetters[] = {
    {0xA5, 'A', ',', 0xA4, 0x8F},  {0xC6, 'C', '\'', 0x8F, 0x95}, {0xCA, 'E', ',', 0xA8, 0x90},
    {0xA3, 'L', '/', 0x9D, 0x9C},  {0xD1, 'N', '\'', 0xE3, 0xA5}, {0xD3, 'O', '\'', 0xE0, 0xA3},
    {0x8C, 'S', '\'', 0x97, 0x98}, {0x8F, 'Z', '\'', 0x8D, 0xA0}, {0xAF, 'Z', '-', 0xBD, 0xA1},
    {0xB9, 'a', ',', 0xA5, 0x86},  {0xE6, 'c', '\'', 0x86, 0x8D}, {0xEA, 'e', ',', 0xA9, 0x91},
    {0xB3, 'l', '/', 0x88, 0x92},  {0xF1, 'n', '\'', 0xE4, 0xA4}, {0xF3, 'o', '\'', 0xA2, 0xA2},
    {0x9C, 's', '\'', 0x98, 0x9E}, {0x9F, 'z', '\'', 0xAB, 0xA6}, {0xBF, 'z', '-', 0xBE, 0xA7},
};

// Box characters of code page 437 by the arms that count (left, up, right,
// down as bits 1, 2, 4, 8): single and double.
char BoxChar(int arms, bool dbl)
{
  switch (arms) {
  case 2 | 8: return static_cast<char>(dbl ? 0xBA : 0xB3);
  case 1 | 4: return static_cast<char>(dbl ? 0xCD : 0xC4);
  case 4 | 8: return static_cast<char>(dbl ? 0xC9 : 0xDA);
  case 1 | 8: return static_cast<char>(dbl ? 0xBB : 0xBF);
  case 2 | 4: return static_cast<char>(dbl ? 0xC8 : 0xC0);
  case 1 | 2: return static_cast<char>(dbl ? 0xBC : 0xD9);
  case 2 | 4 | 8: return static_cast<char>(dbl ? 0xCC : 0xC3);
  case 1 | 2 | 8: return static_cast<char>(dbl ? 0xB9 : 0xB4);
  case 1 | 4 | 8: return static_cast<char>(dbl ? 0xCB : 0xC2);
  case 1 | 2 | 4: return static_cast<char>(dbl ? 0xCA : 0xC1);
  case 1 | 2 | 4 | 8: return static_cast<char>(dbl ? 0xCE : 0xC5);
  default: return ' ';
  }
}
} // namespace

void TMPrinter::CharConversion(std::string &result, TQelSetOfIntegers &nullPositions, char character) const
{
  // The zero set is emptied and never filled here; the result is the character itself unless a
  // Polish letter is converted.
  nullPositions.Clear();
  result.assign(1, character);
  // Export uses its own character set; ANSI passes every byte through unchanged.
  const TMPrintCharSet set = ExportMode() ? ExportCharSet : CharSet;
  if (set == pchsAnsi) return;
  for (const auto &l : PolishLetters) {
    if (static_cast<unsigned char>(character) != l.Cp1250) continue;
    switch (set) {
    case pchsGeneralAscii:
      if (ExportMode()) result.assign(1, l.Base);
      else result = std::string{l.Base, '\x08', l.Accent};
      break;
    case pchsLatin: result.assign(1, static_cast<char>(l.Latin)); break;
    case pchsMazovia: result.assign(1, static_cast<char>(l.Mazovia)); break;
    default: break;
    }
    return;
  }
}

char TMPrinter::FrameToChar(const TRect &f) const
{
  // The rectangle carries the frame width of each side, and the array order matches BoxChar's
  // bits.
  const int a[4] = {f.Left, f.Top, f.Right, f.Bottom};
  const TMPrintCharSet set = ExportMode() ? ExportCharSet : CharSet;
  if (set == pchsAnsi) {
    // In ANSI, any horizontal side with any vertical side gives '+', otherwise '-' or '|', and no
    // side gives a space.
    const bool h = a[0] > 0 || a[2] > 0, v = a[1] > 0 || a[3] > 0;
    if (h && v) return '+';
    if (h) return '-';
    if (v) return '|';
    return ' ';
  }
  // If any side is double, only the double sides count. For example, left 2, right 2 and down 1
  // gives the double horizontal line.
  const bool dbl = a[0] == 2 || a[1] == 2 || a[2] == 2 || a[3] == 2;
  int arms = 0, n = 0;
  for (int i = 0; i < 4; ++i)
    if (dbl ? a[i] == 2 : a[i] >= 1) arms |= 1 << i, ++n;
  // Fewer than two counted sides give a space.
  return n < 2 ? ' ' : BoxChar(arms, dbl);
}

void TMPrinter::ConcatenateSpecialBuffer(std::string &buffer, TQelSetOfIntegers &nullPositions,
                                         TMPrintSpecialBuffer kind, TFontStyles styles, char character,
                                         const TRect &frameSizes)
{
  // In export mode only characters and frames produce bytes; every control sequence is dropped.
  if (ExportMode() && kind != msbChar && kind != msbFrame) return;
  if (OnGetSpecialBuffer) {
    std::string text;
    TQelSetOfIntegers nulls(16);
    bool handled = false;
    // The handler may supply its own bytes and zero positions; leaving handled false falls back to
    // the built-in sequences.
    OnGetSpecialBuffer(this, text, nulls, handled, kind, styles, character, frameSizes);
    if (handled) {
      ConcatenateBuffer(buffer, nullPositions, text, &nulls);
      return;
    }
  }
  // A zero byte travels as "_" with its position marked.
  TQelSetOfIntegers zeroAt2(4);
  zeroAt2.Add(2);
  switch (kind) {
  case msbInit: ConcatenateBuffer(buffer, nullPositions, "\x1B\x32", nullptr); break;
  case msbDocumentEnd:
    // Together with the page-break case: every page feeds after each page and at the end, last
    // page feeds only at the end, and no last page feeds only between pages.
    if (FormFeed == mffLastPage || FormFeed == mffEveryPage) ConcatenateBuffer(buffer, nullPositions, "\x0C", nullptr);
    break;
  case msbPageBreak:
    if (FormFeed == mffEveryPage || FormFeed == mffNoLastPage)
      ConcatenateBuffer(buffer, nullPositions, "\x0C", nullptr);
    break;
  case msbStylesBegin:
    if (styles & fsBold) ConcatenateBuffer(buffer, nullPositions, "\x1B\x45", nullptr);
    if (styles & fsItalic) ConcatenateBuffer(buffer, nullPositions, "\x1B\x34", nullptr);
    if (styles & fsUnderline) ConcatenateBuffer(buffer, nullPositions, "\x1B\x2D\x01", nullptr);
    break;
  case msbStylesEnd:
    // Styles are closed in the reverse order of opening.
    if (styles & fsUnderline) ConcatenateBuffer(buffer, nullPositions, "\x1B\x2D_", &zeroAt2);
    if (styles & fsItalic) ConcatenateBuffer(buffer, nullPositions, "\x1B\x35", nullptr);
    if (styles & fsBold) ConcatenateBuffer(buffer, nullPositions, "\x1B\x46", nullptr);
    break;
  case msbNormalLineBegin: ConcatenateBuffer(buffer, nullPositions, "\x12\x1B\x74\x01\x1B\x36", nullptr); break;
  case msbNormalLineEnd: ConcatenateBuffer(buffer, nullPositions, "\r\n", nullptr); break;
  case msbCondensedLineBegin: ConcatenateBuffer(buffer, nullPositions, "\x1B\x78_\x1B\x0F", &zeroAt2); break;
  case msbCondensedLineEnd:
    // The condensed line end repeats the normal line's opening bytes before CR LF.
    ConcatenateBuffer(buffer, nullPositions, "\x12\x1B\x74\x01\x1B\x36\r\n", nullptr);
    break;
  case msbChar: {
    std::string c;
    TQelSetOfIntegers nulls(4);
    CharConversion(c, nulls, character);
    ConcatenateBuffer(buffer, nullPositions, c, &nulls);
    break;
  }
  case msbFrame: ConcatenateBuffer(buffer, nullPositions, std::string(1, FrameToChar(frameSizes)), nullptr); break;
  }
}

void TMPrinter::OutputSpecial(TMPrintSpecialBuffer kind, bool flush)
{
  std::string b;
  TQelSetOfIntegers nulls(8);
  // Control sequences need no style, character or frame, so empty ones are passed.
  ConcatenateSpecialBuffer(b, nulls, kind, 0, 0, TRect());
  PrintBuffer(b, &nulls, flush);
}

void TMPrinter::PrintBeginStyles(TFontStyles styles)
{
  std::string b;
  TQelSetOfIntegers nulls(8);
  ConcatenateSpecialBuffer(b, nulls, msbStylesBegin, styles, 0, TRect());
  PrintBuffer(b, &nulls, false);
}

void TMPrinter::PrintEndStyles(TFontStyles styles)
{
  std::string b;
  TQelSetOfIntegers nulls(8);
  ConcatenateSpecialBuffer(b, nulls, msbStylesEnd, styles, 0, TRect());
  PrintBuffer(b, &nulls, false);
}

void TMPrinter::WriteOut(const char *bytes, int count)
{
  // A count of zero or less writes nothing. With neither a port nor an open file, the bytes are
  // dropped.
  if (count <= 0) return;
  if (FPortHandle >= 0) {
    int done = 0;
    // A terminal gets 50 ms a byte plus 5 s to take the line.
    const int timeout = FPortIsTerminal ? 50 * count + 5000 : -1;
    while (done < count) {
      if (FPortIsTerminal) {
        pollfd pfd{FPortHandle, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, timeout);
        // A timeout ends the loop early, which is reported below as an incomplete write.
        if (r == 0) break;
        if (r < 0) {
          if (errno == EINTR) continue;
          EMWin32LastError cause(errno, "WriteFile");
          throw EMPrintError(953, "", &cause);
        }
      }
      const ssize_t n = ::write(FPortHandle, bytes + done, static_cast<size_t>(count - done));
      if (n < 0) {
        // Interrupted or would-block writes are retried.
        if (errno == EINTR || errno == EAGAIN) continue;
        EMWin32LastError cause(errno, "WriteFile");
        throw EMPrintError(953, "", &cause);
      }
      if (n == 0) break;
      done += static_cast<int>(n);
    }
    // A short write raises 953 with 954 as its cause.
    if (done < count) {
      EMPrintError cause(954, "");
      throw EMPrintError(953, "", &cause);
    }
  } else if (FOutputOpen) {
    FOutputFile->Write(bytes, count);
  }
}

void TMPrinter::FlushOut()
{
  const int n = FOutCount;
  // The count is reset before the write, so bytes already handed over are not sent again after a
  // write error.
  FOutCount = 0;
  WriteOut(FOutBuffer, n);
}

void TMPrinter::PrintBuffer(const std::string &text, TQelSetOfIntegers *nullPositions, bool flush)
{
  // Only the first 1024 bytes of text are taken.
  const int n = std::min(static_cast<int>(text.size()), 1024);
  for (int i = 0; i < n; ++i) {
    // Marked positions become real zero bytes, replacing the "_" placeholders.
    FOutBuffer[FOutCount++] = nullPositions && nullPositions->Contains(i) ? '\0' : text[static_cast<size_t>(i)];
    // Flushes when the buffer is full or right after a CR LF, so each line leaves as it ends.
    if (FOutCount == 1024 || (FOutCount >= 2 && FOutBuffer[FOutCount - 2] == '\r' && FOutBuffer[FOutCount - 1] == '\n'))
      FlushOut();
  }
  if (flush) FlushOut();
}

void TMPrinter::PrintPageMapLine(TMPrintCharMap *map, int line)
{
  // Maps have a one-cell border, so columns 1 to Width-2 are printable. Trailing empty cells are
  // trimmed, and a line with nothing in it prints nothing.
  int last = map->Width() - 2;
  for (; last >= 1; --last) {
    const TMPrintChar *c = map->Chars(last, line);
    if (c && (c->Character || c->FramesUsed())) break;
  }
  bool on = false;
  TFontStyles current = 0;
  for (int x = 1; x <= last; ++x) {
    const TMPrintChar *c = map->Chars(x, line);
    // Each run of characters sharing one style is bracketed by begin and end sequences. A frame or
    // blank cell closes any open run.
    if (c->Character) {
      if (on && c->Style != current) {
        PrintEndStyles(current);
        on = false;
      }
      if (!on) {
        PrintBeginStyles(c->Style);
        on = true;
      }
      current = c->Style;
      std::string b;
      TQelSetOfIntegers nulls(8);
      ConcatenateSpecialBuffer(b, nulls, msbChar, c->Style, c->Character, TRect());
      PrintBuffer(b, &nulls, false);
    } else {
      if (on) {
        PrintEndStyles(current);
        on = false;
      }
      int l, t, r, bt;
      if (c->GetFinalFrame(l, t, r, bt)) {
        std::string b;
        TQelSetOfIntegers nulls(8);
        ConcatenateSpecialBuffer(b, nulls, msbFrame, 0, 0, TRect(l, t, r, bt));
        PrintBuffer(b, &nulls, false);
      } else {
        PrintBuffer(" ", nullptr, false);
      }
    }
  }
  if (on) PrintEndStyles(current);
}

void TMPrinter::PrintPageMaps(TMPrintCharMap *normalMap, TMPrintCharMap *condensedMap, int bodyBottom, int footerTop)
{
  // With maps of FTextHeight + 2 rows, rows 1 to FTextHeight print. Paper saving removes footerTop
  // - bodyBottom rows: height 60, body bottom 40 and footer top 55 print 45 rows.
  int lines = std::min(normalMap->Height(), condensedMap->Height()) - 1;
  if (bodyBottom >= 0 && bodyBottom < footerTop) lines -= footerTop - bodyBottom;
  for (int y = 1; y <= lines - 1; ++y) {
    // A row with anything in the condensed map is printed entirely from the condensed map.
    const bool condensed = !condensedMap->IsLineEmpty(y);
    if (!ExportMode()) OutputSpecial(condensed ? msbCondensedLineBegin : msbNormalLineBegin);
    PrintPageMapLine(condensed ? condensedMap : normalMap, y);
    // Export ends rows with a bare CR LF instead of the line sequences.
    if (ExportMode()) PrintBuffer("\r\n", nullptr, false);
    else OutputSpecial(condensed ? msbCondensedLineEnd : msbNormalLineEnd);
  }
}

// --------------------------------------------------------------- text output

void TMPrinter::PaperSaving(TMPrintPage *page, int &bodyBottom, int &footerTop) const
{
  // Decided by the main page's index; StreamPages passes the same bounds to its sub-pages.
  const bool last = page->GetPageIndex() == FTextDoc->GetPageCount() - 1;
  if (SavePaper == mspEveryPage || (SavePaper == mspLastPage && last)) {
    bodyBottom = page->GetMaxBodyBottom();
    footerTop = page->GetMinFooterTop();
  } else {
    // -1 for both means the whole page is printed.
    bodyBottom = footerTop = -1;
  }
}

void TMPrinter::StreamPage(TMPrintPage *page, TMPrintCharMap &normal, TMPrintCharMap &condensed, int bodyBottom,
                           int footerTop)
{
  page->TextPaint(&normal, &condensed, -1, -1, -1, bodyBottom, footerTop);
  PrintPageMaps(&normal, &condensed, bodyBottom, footerTop);
  // The maps are emptied so the next page can reuse them.
  normal.Clear();
  condensed.Clear();
}

void TMPrinter::StreamPages(int fromPage, int toPage, bool exportFlag)
{
  // Each map has a one-cell border around the page's characters.
  TMPrintCharMap normal(FTextNormalWidth + 2, FTextHeight + 2), condensed(FTextCondensedWidth + 2, FTextHeight + 2);
  TCopyScope scope(FTextDoc.get());
  // The init sequence is sent once for the whole output, not once per copy.
  OutputSpecial(msbInit);
  bool userBreak = false;
  bool first = true;
  for (int copy = 0; copy < FCopies && !userBreak; ++copy) {
    FTextDoc->CurrentCopy = copy;
    for (int p = fromPage; p <= toPage; ++p) {
      // A handler setting userBreak stops both the pages and the copies; the document end is still
      // sent.
      if (OnProgress) OnProgress(this, userBreak, p, copy, exportFlag);
      if (userBreak) break;
      // Every sheet but the first of the whole output, across copies too, is preceded by a page
      // break.
      if (!first) OutputSpecial(msbPageBreak);
      first = false;
      TMPrintPage *page = FTextDoc->GetPages(p);
      int bodyBottom, footerTop;
      PaperSaving(page, bodyBottom, footerTop);
      StreamPage(page, normal, condensed, bodyBottom, footerTop);
      for (int s = 0; s < page->GetSubpageCount(); ++s) {
        OutputSpecial(msbPageBreak);
        StreamPage(page->GetSubpages(s), normal, condensed, bodyBottom, footerTop);
      }
    }
  }
  OutputSpecial(msbDocumentEnd, true);
}

void TMPrinter::PrintTextToPort(int fromPage, int toPage)
{
  // An empty range returns before the port is touched.
  if (!ValidatePageRange(fromPage, toPage, true)) return;
  FOutCount = 0;
  // Open existing only, for this program alone.
  const int fd = ::open(Cp1250ToUtf8(PortName).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // A port held by another process's lock fails at once, raising 951 with the system error as its
  // cause.
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    EMWin32LastError cause(err, "CreateFile");
    throw EMPrintError(951, "", &cause);
  }
  termios tio;
  // A device that answers terminal queries gets the poll timeouts in WriteOut.
  FPortIsTerminal = ::tcgetattr(fd, &tio) == 0;
  FPortHandle = fd;
  // Closes the port and resets both fields once streaming ends, also when it throws.
  struct TClose {
    TMPrinter *P;
    ~TClose()
    {
      ::close(P->FPortHandle);
      P->FPortHandle = -1;
      P->FPortIsTerminal = false;
    }
  } closer{this};
  StreamPages(fromPage, toPage, false);
}

void TMPrinter::PrintTextToFile(const std::string &fileName, int fromPage, int toPage)
{
  if (!ValidatePageRange(fromPage, toPage, true)) return;
  FOutCount = 0;
  FOutputFile->SetPath(fileName);
  FOutputFile->Open();
  struct TClose {
    TMPrinter *P;
    ~TClose()
    {
      P->FOutputOpen = false;
      P->FOutputFile->Close();
    }
  } closer{this};
  // An existing file is truncated. The open flag sends WriteOut to the file, and export mode stays
  // off, so the printer sequences are written.
  FOutputFile->SetPointer(0);
  FOutputFile->SetEof();
  FOutputOpen = true;
  FExportMode = false;
  StreamPages(fromPage, toPage, true);
}

void TMPrinter::ExportTextToFile(const std::string &fileName, int fromPage, int toPage)
{
  if (!ValidatePageRange(fromPage, toPage, true)) return;
  FOutCount = 0;
  TMPrintCharMap normal(FTextNormalWidth + 2, FTextHeight + 2), condensed(FTextCondensedWidth + 2, FTextHeight + 2);
  FOutputFile->SetPath(fileName);
  FOutputFile->Open();
  struct TClose {
    TMPrinter *P;
    ~TClose()
    {
      P->FOutputOpen = false;
      P->FOutputFile->Close();
    }
  } closer{this};
  FOutputFile->SetPointer(0);
  FOutputFile->SetEof();
  FOutputOpen = true;
  // Export mode switches CharConversion to ExportCharSet and drops the line sequences.
  FExportMode = true;
  auto separator = [&] {
    // An empty ExportPageBreak puts nothing between pages.
    if (!ExportPageBreak.empty()) PrintBuffer(ExportPageBreak + "\r\n", nullptr, false);
  };
  // Export makes one pass with no copies, and progress is reported with copy -1.
  for (int p = fromPage; p <= toPage; ++p) {
    bool userBreak = false;
    if (OnProgress) OnProgress(this, userBreak, p, -1, true);
    if (userBreak) break;
    if (p > fromPage) separator();
    TMPrintPage *page = FTextDoc->GetPages(p);
    int bodyBottom, footerTop;
    PaperSaving(page, bodyBottom, footerTop);
    StreamPage(page, normal, condensed, bodyBottom, footerTop);
    for (int s = 0; s < page->GetSubpageCount(); ++s) {
      separator();
      StreamPage(page->GetSubpages(s), normal, condensed, bodyBottom, footerTop);
    }
  }
  // In export mode the document end adds no bytes, but its flush writes what is still buffered.
  OutputSpecial(msbDocumentEnd, true);
}

void TMPrinter::PrintTextToDriver(int fromPage, int toPage)
{
  if (!ValidatePageRange(fromPage, toPage, true)) return;
  TPrinter *printer = UsablePrinter();
  if (!printer) throw EMPrintError(952, "");
  const int width = printer->PageWidth(), height = printer->PageHeight();
  // The area is in device pixels: a width of 4800 with left and right margins of 5 spans 240 to
  // 4560.
  const TRect area(FDeadMargins[0] * width / 100, FDeadMargins[1] * height / 100,
                   width - FDeadMargins[2] * width / 100, height - FDeadMargins[3] * height / 100);
  // A page fully eaten by margins prints nothing and raises nothing.
  if (area.Width() <= 0 || area.Height() <= 0) return;
  TRect nm, ng, cm, cg;
  const bool n = TMPrintCharMap::GetRequiredMapSize(nm, ng, area, area, FTextDoc->TextNormalWidth(),
                                                    FTextDoc->TextHeight());
  const bool c = TMPrintCharMap::GetRequiredMapSize(cm, cg, area, area, FTextDoc->TextCondensedWidth(),
                                                    FTextDoc->TextHeight());
  if (!n && !c) return;
  TMPrintCharMap normal(nm.Width(), nm.Height()), condensed(cm.Width(), cm.Height());
  const int context = AvoidRasterPrinting ? mpcPrinterNoRaster : mpcPrinter;
  bool userBreak = false;
  // Each copy is a separate spooled document, titled by SpoolTitle.
  for (int copy = 0; copy < FCopies && !userBreak; ++copy) {
    printer->Title = SpoolTitle(copy);
    printer->BeginDoc();
    // Runs only when an exception leaves this scope: the copy index is reset and the job aborted.
    // A normal end is handled below.
    auto Sprzatanie = ScopeFail([&] {
      FTextDoc->CurrentCopy = -1;
      printer->Abort();
    });
    TCanvas *canvas = printer->Canvas();
    canvas->SetFont(FTextFont.get());
    canvas->Font()->SetColor(clBlack);
    int nw, nh, cw, ch;
    // The font sizes are negotiated on each copy's printer canvas.
    TMPrintCharMap::NegotiateFontSizes(canvas, area.Width(), area.Height(), FTextDoc->TextNormalWidth(),
                                       FTextDoc->TextCondensedWidth(), FTextDoc->TextHeight(), nw, nh, cw, ch,
                                       FFactor);
    FTextDoc->CurrentCopy = copy;
    bool firstSheet = true;
    for (int p = fromPage; p <= toPage; ++p) {
      if (OnProgress) OnProgress(this, userBreak, p, copy, false);
      if (userBreak) break;
      ForPageAndSubpages(FTextDoc->GetPages(p), [&](TMPrintPage *page) {
        // Every sheet but the first of a copy starts a new printer page.
        if (!firstSheet) printer->NewPage();
        firstSheet = false;
        page->TextPaint(&normal, &condensed, nm.Left, cm.Left, nm.Top, -1, -1);
        normal.Draw(canvas, ng, nw, nh, context);
        condensed.Draw(canvas, cg, cw, ch, context);
        normal.Clear();
        condensed.Clear();
      });
    }
    FTextDoc->CurrentCopy = -1;
    printer->EndDoc();
  }
}

// ------------------------------------------------------------ graphic output

void TMPrinter::PrintGraphicToDriver(int fromPage, int toPage)
{
  if (!ValidatePageRange(fromPage, toPage, false)) return;
  TPrinter *printer = UsablePrinter();
  if (!printer) throw EMPrintError(952, "");
  const int xres = std::max(1, printer->PixelsPerInchX()), yres = std::max(1, printer->PixelsPerInchY());
  // The margin offsets are in tenths of a millimetre: 5 per cent of 4800 pixels at 600 dpi gives
  // 4800 * 5 * 254 / 60000 = 101.
  const int x = static_cast<int>(static_cast<long long>(FDeadMargins[0]) * printer->PageWidth() * 254 / (xres * 100));
  const int y = static_cast<int>(static_cast<long long>(FDeadMargins[1]) * printer->PageHeight() * 254 / (yres * 100));
  const TMPrintContext context = AvoidRasterPrinting ? mpcPrinterNoRaster : mpcPrinter;
  bool userBreak = false;
  for (int copy = 0; copy < FCopies && !userBreak; ++copy) {
    printer->Title = SpoolTitle(copy);
    printer->BeginDoc();
    auto Sprzatanie = ScopeFail([&] {
      FGraphicDoc->CurrentCopy = -1;
      printer->Abort();
    });
    FGraphicDoc->CurrentCopy = copy;
    bool firstSheet = true;
    for (int p = fromPage; p <= toPage; ++p) {
      if (OnProgress) OnProgress(this, userBreak, p, copy, false);
      if (userBreak) break;
      ForPageAndSubpages(FGraphicDoc->GetPages(p), [&](TMPrintPage *page) {
        if (!firstSheet) printer->NewPage();
        firstSheet = false;
        page->Paint(printer->Canvas(), x, y, xres, yres, context);
      });
    }
    FGraphicDoc->CurrentCopy = -1;
    printer->EndDoc();
  }
}

// -------------------------------------------------------------- export types

void TMPrinter::RegisterExportType(const void *key, const TMPrintExportHandler &handler, const std::string &name,
                                   TMPrintOptions options)
{
  // A key already present only gets its name updated, and keeps its first handler and options.
  for (auto &e : FExportTypes)
    if (e->Key == key) {
      e->Name = name;
      return;
    }
  auto e = std::make_unique<TMPrinterExport>();
  e->Key = key;
  e->Handler = handler;
  e->Name = name;
  e->Options = options;
  // New types are appended, and that order is the index order seen by GetExportType and
  // RunExportType.
  FExportTypes.push_back(std::move(e));
}

void TMPrinter::UnregisterExportType(const void *key)
{
  // Only the first entry with the key is removed.
  for (auto it = FExportTypes.begin(); it != FExportTypes.end(); ++it)
    if ((*it)->Key == key) {
      FExportTypes.erase(it);
      return;
    }
}

void TMPrinter::ClearExportTypes()
{
  while (!FExportTypes.empty()) FExportTypes.pop_back();
}

TMPrinterExport *TMPrinter::VisibleExport(int index) const
{
  for (const auto &e : FExportTypes) {
    // Graphic-only types are hidden when only text is printed, and text-only types when only
    // graphics are; types for both are always listed. The index counts only listed types.
    const bool hidden = (e->Options == mpoGraphic && PrintOptions == mpoText) ||
                        (e->Options == mpoText && PrintOptions == mpoGraphic);
    if (hidden) continue;
    if (index-- == 0) return e.get();
  }
  return nullptr;
}

std::string TMPrinter::GetExportType(int index) const
{
  TMPrinterExport *e = VisibleExport(index);
  return e ? e->Name : std::string();
}

void TMPrinter::RunExportType(int index)
{
  TMPrinterExport *e = VisibleExport(index);
  if (!e || !e->Handler) return;
  // An empty document of the handler's kind is built first.
  if (e->Options == mpoText && FTextDoc->GetPageCount() == 0) RebuildTextDoc();
  if (e->Options == mpoGraphic && FGraphicDoc->GetPageCount() == 0) RebuildGraphicDoc();
  TMPrintExportHandler handler = e->Handler;  // the handler may unregister itself
  handler(this);
}

bool TMPrinter::AskFileName(const std::string &ext, const std::string &filterEn, const std::string &filterPl,
                            const std::string &titleEn, const std::string &titlePl, std::string &fileName)
{
  TSaveDialog dialog(nullptr);
  const bool en = EMException::English();
  dialog.DefaultExt = ext;
  dialog.Filter = en ? filterEn : filterPl;
  dialog.Title = en ? titleEn : titlePl;
  // Asks before overwriting, and needs an existing folder.
  dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
  if (!dialog.Execute()) return false;
  fileName = dialog.FileName;
  return true;
}

void TMPrinter::DefaultPrintTextToFile(TObject *)
{
  int from, to;
  if (!PageRangeQueryUser(from, to, true, true)) return;
  std::string name;
  if (!AskFileName("prn", "Print files (*.prn)|*.PRN|All files (*.*)|*.*",
                   "Pliki wydruku (*.prn)|*.PRN|Wszystkie pliki (*.*)|*.*", "Enter file name", "Podaj nazwę pliku",
                   name))
    return;
  PrintTextToFile(name, from, to);
}

void TMPrinter::DefaultExportTextToFile(TObject *)
{
  int from, to;
  if (!PageRangeQueryUser(from, to, true, true)) return;
  std::string name;
  if (!AskFileName("txt", "Text files (*.txt)|*.TXT|All files (*.*)|*.*",
                   "Pliki tekstowe (*.txt)|*.TXT|Wszystkie pliki (*.*)|*.*", "Enter file name", "Podaj nazwę pliku",
                   name))
    return;
  ExportTextToFile(name, from, to);
}

namespace
{
// Metafile pages are painted at this resolution.
constexpr int EmfPPI = 150;
} // namespace

std::string TMPrinter::EmfPageFileName(const std::string &chosen, int page, int subpage, bool hasSubpages)
{
  const std::string ext = ExtractFileExt(chosen);
  // For "out.emf": page 0 with sub-pages gives "out0001A.emf", its first sub-page "out0001B.emf",
  // and page 9999 gives "out10000.emf".
  std::string base = chosen.substr(0, chosen.size() - ext.size());
  char number[16];
  // Four digits as the names always had, more where a page needs them:
  // keeping only the last four would write page 10001 over page 1.
  std::snprintf(number, sizeof number, "%04d", page + 1);
  base += number;
  if (subpage >= 0) base += static_cast<char>('B' + subpage);
  else if (hasSubpages) base += 'A';
  return base + ext;
}

std::string TMPrinter::EmfDescription(TMPrintDocument *doc, int page, int subpage) const
{
  // The preview title, else the job title, then the page with the same letter as the file name and
  // the total, such as "Report page 3B / 10".
  std::string d = Trim(PreviewTitle);
  if (d.empty()) d = Trim(JobTitle);
  d += EMException::English() ? " page " : " strona ";
  d += std::to_string(page + 1);
  if (subpage >= 0) d += static_cast<char>('B' + subpage);
  else if (doc->GetPages(page)->GetSubpageCount() > 0) d += 'A';
  return d + " / " + std::to_string(doc->GetPageCount());
}

namespace
{
// The page, or its sub-page; null when either is outside the document.
TMPrintPage *EmfPage(TMPrintDocument *doc, int page, int subpage)
{
  if (page < 0 || page >= doc->GetPageCount()) return nullptr;
  TMPrintPage *p = doc->GetPages(page);
  if (subpage < -1 || subpage >= p->GetSubpageCount()) return nullptr;
  return subpage >= 0 ? p->GetSubpages(subpage) : p;
}
} // namespace

void TMPrinter::ExportGraphicToEMF(const std::string &fileName, int page, int subpage)
{
  TMPrintPage *p = EmfPage(FGraphicDoc.get(), page, subpage);
  // A page or sub-page outside the document writes no file.
  if (!p) return;
  const int w = FGraphicDoc->PageWidth(), h = FGraphicDoc->PageHeight();
  // The bounds are ten times the page size in tenths of a millimetre.
  TMPrintMetafile emf(fileName, EmfDescription(FGraphicDoc.get(), page, subpage), TRect(0, 0, w * 10, h * 10),
                      EmfPPI);
  if (!emf.Created()) throw EMPrintError(981, fileName);
  const int ppi = std::max(1, emf.PixelsPerInch());
  // Drawing is clipped to the page in pixels at the metafile's reported resolution.
  emf.Canvas()->SetClipRect(TRect(0, 0, w * ppi / 254, h * ppi / 254));
  p->Paint(emf.Canvas(), 0, 0, ppi, ppi, mpcEmfExport);
  if (!emf.Close()) throw EMPrintError(981, fileName);
}

void TMPrinter::ExportTextToEMF(const std::string &fileName, int page, int subpage)
{
  TMPrintPage *p = EmfPage(FTextDoc.get(), page, subpage);
  if (!p) return;
  int cw, lh, width, height, nw, nh, ccw, ch;
  {
    TBitmap measure(1, 1);
    TCanvas *c = measure.Canvas();
    c->SetFont(FTextFont.get());
    cw = std::max(1, c->TextWidth("x") * 9 / 8);
    // The cells are measured with the same rule as the preview's cell size. Eighty columns of 9
    // pixels give 720, which becomes 1905 tenths of a millimetre and then 720 pixels again in the
    // area.
    lh = std::max(1, c->TextHeight("Wg") * 9 / 8);
    width = cw * std::min(FTextDoc->TextNormalWidth(), FTextDoc->TextCondensedWidth());
    height = lh * FTextDoc->TextHeight();
    TMPrintCharMap::NegotiateFontSizes(c, width, height, FTextDoc->TextNormalWidth(), FTextDoc->TextCondensedWidth(),
                                       FTextDoc->TextHeight(), nw, nh, ccw, ch, FFactor);
  }
  // The screen measured the page: its size in 0.1 mm at 96 pixels an inch.
  const int w = width * 254 / 96, h = height * 254 / 96;
  TMPrintMetafile emf(fileName, EmfDescription(FTextDoc.get(), page, subpage), TRect(0, 0, w * 10, h * 10), 96);
  if (!emf.Created()) throw EMPrintError(981, fileName);
  const TRect area(0, 0, w * 96 / 254, h * 96 / 254);
  emf.Canvas()->SetClipRect(area);
  TRect nm, ng, cm, cg;
  TMPrintCharMap::GetRequiredMapSize(nm, ng, area, area, FTextDoc->TextNormalWidth(), FTextDoc->TextHeight());
  TMPrintCharMap::GetRequiredMapSize(cm, cg, area, area, FTextDoc->TextCondensedWidth(), FTextDoc->TextHeight());
  TMPrintCharMap normal(nm.Width(), nm.Height()), condensed(cm.Width(), cm.Height());
  emf.Canvas()->SetFont(FTextFont.get());
  emf.Canvas()->Font()->SetColor(clBlack);
  p->TextPaint(&normal, &condensed, nm.Left, cm.Left, nm.Top, -1, -1);
  normal.Draw(emf.Canvas(), ng, nw, nh, mpcEmfExport);
  condensed.Draw(emf.Canvas(), cg, ccw, ch, mpcEmfExport);
  if (!emf.Close()) throw EMPrintError(981, fileName);
}

void TMPrinter::DefaultExportToEMF(TObject *)
{
  // The text document is used whenever the graphic document is empty.
  const bool text = FGraphicDoc->GetPageCount() == 0;
  int from, to;
  if (!PageRangeQueryUser(from, to, text, true)) return;
  TSaveDialog dialog(nullptr);
  const bool en = EMException::English();
  dialog.DefaultExt = "emf";
  dialog.Filter = en ? "Extended metafiles (*.emf)|*.EMF|All files (*.*)|*.*"
                     : "Rozszerzone metapliki (*.emf)|*.EMF|Wszystkie pliki (*.*)|*.*";
  dialog.Title = en ? "File name prefix" : "Początek nazwy pliku";
  // No overwrite prompt: the chosen name is only a prefix for the per-page names.
  dialog.Options = ofHideReadOnly | ofPathMustExist;
  if (!dialog.Execute()) return;
  if (!ValidatePageRange(from, to, text)) return;
  TMPrintDocument *doc = text ? FTextDoc.get() : FGraphicDoc.get();
  for (int p = from; p <= to; ++p) {
    bool userBreak = false;
    if (OnProgress) OnProgress(this, userBreak, p, -1, true);
    if (userBreak) break;
    const int subpages = doc->GetPages(p)->GetSubpageCount();
    // One file for the main page, then one for each of its sub-pages.
    for (int s = -1; s < subpages; ++s) {
      const std::string name = EmfPageFileName(dialog.FileName, p, s, subpages > 0);
      if (text) ExportTextToEMF(name, p, s);
      else ExportGraphicToEMF(name, p, s);
    }
  }
}

void TMPrinter::Export(TMPrintPreview *preview)
{
  std::vector<std::string> names;
  // Names are collected until the first blank one, in the same order VisibleExport indexes them.
  for (int i = 0;; ++i) {
    std::string n = GetExportType(i);
    if (Trim(n).empty()) break;
    names.push_back(n);
  }
  if (names.empty()) return;
  int chosen = 0;
  // A single type runs without asking.
  if (names.size() > 1) {
    TFmMPrintExportType form(nullptr);
    for (const auto &n : names) form.LbFormat->Items()->Add(n);
    if (form.ShowModal() != mrOk) return;
    chosen = form.LbFormat->ItemIndex();
    if (chosen < 0) return;
  }
  // The preview shows no pages while the export runs.
  TMPrintPreviewPrinting guard(preview);
  RunExportType(chosen);
}

// ---------------------------------------------------------------- print flow

std::string TMPrinter::IndirectPrintFileName()
{
  std::string folder = Trim(GetTempPath());
  // The temporary folder always ends in a delimiter; "c:" is used when none is known.
  if (folder.empty()) folder = "c:" + std::string(1, PathDelim);
  else if (folder.back() != PathDelim) folder += PathDelim;
  return folder + "do5dadid.prn";
}

void TMPrinter::SmartPrint(TMPrintPreview *preview)
{
  bool text;
  // A port takes only text, so graphic-only options raise 971. For the driver, text is chosen for
  // text-only options, or for both when DriverPrefersText is set.
  if (PrintOutput == mpoPort) {
    if (PrintOptions == mpoGraphic) throw EMPrintError(971, "");
    text = true;
  } else {
    text = PrintOptions == mpoText || (PrintOptions == mpoBoth && DriverPrefersText);
  }
  TMPrintDocument *doc = text ? FTextDoc.get() : FGraphicDoc.get();
  if (doc->GetPageCount() == 0) {
    // The preview stops painting while the empty document is built.
    TMPrintPreviewPrinting guard(preview);
    if (text) RebuildTextDoc();
    else RebuildGraphicDoc();
  }
  int from, to;
  // A cancelled or empty page range goes to Abort().
  if (!PageRangeQueryUser(from, to, text, false)) Abort();
  TMPrintPreviewPrinting guard(preview);
  if (PrintOutput == mpoPort) {
    if (IndirectTextPrint) {
      const std::string interim = IndirectPrintFileName();
      PrintTextToFile(interim, from, to);
      Sleep(250);
      // A job that never reached the port must not look printed: the
      // interim file stays for another try and the failure is reported.
      if (!CopyFile(interim, PortName, false)) {
        EMWin32LastError cause(errno, "CopyFile");
        throw EMPrintError(953, "", &cause);
      }
      Sleep(250);
      DeleteFile(interim);
    } else {
      PrintTextToPort(from, to);
    }
  } else if (text) {
    PrintTextToDriver(from, to);
  } else {
    PrintGraphicToDriver(from, to);
  }
}

void TMPrinter::ModalPreview()
{
  if (OnPreview) OnPreview(this);
  else ExecuteModalPreview(this);
}

// Both documents are cleared, so SmartPrint rebuilds the one it needs from OnBuildDoc, and the
// rebuild's own clear sizes the graphic page with the margins just read.
void TMPrinter::PrintWithoutPreview()
{
  ClearGraphicDoc();
  ClearTextDoc();
  ReadConfig();
  SmartPrint(nullptr);
}

bool TMPrinter::ModalConfig()
{
  // A handler starts from changed as true and decides the result.
  bool changed = true;
  if (OnConfig) {
    OnConfig(this, changed);
    return changed;
  }
  return ModalPrintCfgDialog(this);
}
