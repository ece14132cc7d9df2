/*
 * Declares the printer component together with its option enums, the callback types through which
 * the application builds documents, supplies special byte sequences, reports progress and picks
 * page ranges, and a record that ties an export handler to a key, a name and the options it
 * serves. The component owns both documents, the list of export records and the output file; some
 * settings sit in public fields, others in private fields behind setters. Text output passes
 * through a 1024-byte buffer with its own fill count. Export mode counts only while output is
 * open.
 */
#pragma once
// The printer component: owns a graphic and a text print document, rebuilds
// them through the application's build event, keeps the printer settings in
// the registry, and prints them through the platform's printers, writes the
// text document as a dot-matrix byte stream to a port or file, and exports.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/core/Qellist.h"
#include "library/core/Ucstfile.h"
#include "library/print/Mprndoc.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

class TMPrinter;
class TMPrintPreview;

enum TMPrintOptions { mpoGraphic, mpoText, mpoBoth };
enum TMPrintOutput { mpoDriver, mpoPort };
enum TMPrintCharSet { pchsAnsi, pchsGeneralAscii, pchsLatin, pchsMazovia };
enum TMPrintFormFeedOption { mffNo, mffLastPage, mffEveryPage, mffNoLastPage };
enum TMPrintSavePaperOption { mspNo, mspLastPage, mspEveryPage };
// The kinds of byte sequence the text stream asks for; OnGetSpecialBuffer receives the kind along
// with a style set, a character and frame sizes, and reports through Handled whether it filled the
// buffer.
enum TMPrintSpecialBuffer {
  msbInit,
  msbDocumentEnd,
  msbPageBreak,
  msbStylesBegin,
  msbStylesEnd,
  msbNormalLineBegin,
  msbNormalLineEnd,
  msbCondensedLineBegin,
  msbCondensedLineEnd,
  msbChar,
  msbFrame
};

using TMPrintBuildDocEvent = std::function<void(TMPrinter *Sender, TMPrintDocument *APrintDoc)>;
using TMPrintGetSpecialBufferEvent =
    std::function<void(TMPrinter *Sender, std::string &ABuffer, TQelSetOfIntegers &NullPositions, bool &Handled,
                       TMPrintSpecialBuffer ASpecialBuffer, TFontStyles AStyle, char AChar, const TRect &AFrameSizes)>;
using TMPrintConfigEvent = std::function<void(TMPrinter *Sender, bool &AChanged)>;
using TMPrintProgressEvent =
    std::function<void(TMPrinter *Sender, bool &AUserBreak, int APageIdx, int ACopyIndex, bool AExport)>;
using TMPrintPageRangeEvent = std::function<void(TMPrinter *Sender, bool &AOK, int &AFromPage, int &AToPage,
                                                 int APageCount, bool AExport)>;
using TMPrintExportHandler = std::function<void(TObject *Sender)>;

// One registered export type: Handler is what runs for it, Name labels it, and Options records
// which document kind it serves, both kinds unless set otherwise.
class TMPrinterExport : public TObject
{
  HLV_CLASS(TMPrinterExport, TObject)
public:
  // Handlers are told apart by this key (the routine and its object).
  const void *Key = nullptr;
  TMPrintExportHandler Handler;
  std::string Name;
  TMPrintOptions Options = mpoBoth;
};

class TMPrinter : public TComponent
{
  HLV_CLASS(TMPrinter, TComponent)
public:
  explicit TMPrinter(TComponent *owner);
  ~TMPrinter() override;

  // Published settings.
  TMPrintOptions PrintOptions = mpoGraphic;
  TMPrintOutput PrintOutput = mpoDriver;
  bool IndirectTextPrint = false;
  bool PreviewPrefersText = false;
  bool DriverPrefersText = false;
  std::string JobTitle;
  std::string PreviewTitle;
  std::string PortName;
  TMPrintCharSet CharSet = pchsGeneralAscii;
  TMPrintFormFeedOption FormFeed = mffEveryPage;
  TMPrintCharSet ExportCharSet = pchsAnsi;
  std::string ExportPageBreak = "****************";
  TMPrintSavePaperOption SavePaper = mspNo;
  bool AvoidRasterPrinting = false;

  // Indexes outside 0..3 read as 0 instead of reaching past the array. The order is left, top,
  // right, bottom, matching the four accessors below, and each margin starts at 1.
  int GetDeadMargins(int index) const { return index >= 0 && index <= 3 ? FDeadMargins[index] : 0; }
  void SetDeadMargins(int index, int value);
  int DeadMarginLeft() const { return FDeadMargins[0]; }
  int DeadMarginTop() const { return FDeadMargins[1]; }
  int DeadMarginRight() const { return FDeadMargins[2]; }
  int DeadMarginBottom() const { return FDeadMargins[3]; }
  TFont *TextFont() const { return FTextFont.get(); }
  void SetTextFont(const TFont *font);
  int Factor() const { return FFactor; }
  void SetFactor(int value);
  int ScrollDiv() const { return FScrollDiv; }
  void SetScrollDiv(int value);
  int TextNormalWidth() const { return FTextNormalWidth; }
  void SetTextNormalWidth(int value);
  int TextCondensedWidth() const { return FTextCondensedWidth; }
  void SetTextCondensedWidth(int value);
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int value);
  int Copies() const { return FCopies; }
  void SetCopies(int value);
  int MinPageCountToQuery() const { return FMinPageCountToQuery; }
  void SetMinPageCountToQuery(int value);

  // Events.
  TMPrintBuildDocEvent OnBuildDoc;
  TMPrintGetSpecialBufferEvent OnGetSpecialBuffer;
  // Notifications carry only the sender; the events below pass their results back through
  // reference parameters instead.
  TNotifyEvent OnReadConfig;
  TNotifyEvent OnPreview;
  TMPrintConfigEvent OnConfig;
  // The handler can set AUserBreak to ask for a stop; it is told the page index, the copy index
  // and whether the run is an export.
  TMPrintProgressEvent OnProgress;
  // The handler gets the page count and the export flag, may rewrite both bounds through its
  // references, and reports through AOK whether the range stands.
  TMPrintPageRangeEvent OnPageRange;

  // Both documents stay owned by the printer through unique pointers; callers get borrowed
  // pointers and must not delete them.
  TMPrintDocument *GraphicDoc() const { return FGraphicDoc.get(); }
  TMPrintDocument *TextDoc() const { return FTextDoc.get(); }

  // Documents.
  void AdjustGraphicDoc();
  bool GraphicDocNeedsRebuild() const;
  void AdjustTextDoc();
  bool TextDocNeedsRebuild() const;
  void ClearGraphicDoc();
  void ClearTextDoc();
  void RebuildGraphicDoc();
  void RebuildTextDoc();

  // Configuration in the registry.
  void ReadConfig();
  void WriteConfig();

  // Page ranges (0-based pages).
  bool ValidatePageRange(int &fromPage, int &toPage, bool textDoc) const;
  bool PageRangeQueryUser(int &fromPage, int &toPage, bool textDoc, bool exportMode);

  // Text byte stream.
  static void ConcatenateBuffer(std::string &buffer, TQelSetOfIntegers &nullPositions, const std::string &text,
                                TQelSetOfIntegers *textNullPositions);
  void ConcatenateSpecialBuffer(std::string &buffer, TQelSetOfIntegers &nullPositions, TMPrintSpecialBuffer kind,
                                TFontStyles styles, char character, const TRect &frameSizes);
  void PrintBeginStyles(TFontStyles styles);
  void PrintEndStyles(TFontStyles styles);
  void CharConversion(std::string &result, TQelSetOfIntegers &nullPositions, char character) const;
  char FrameToChar(const TRect &frameSizes) const;
  void PrintBuffer(const std::string &text, TQelSetOfIntegers *nullPositions, bool flush);
  void PrintPageMapLine(TMPrintCharMap *map, int line);
  void PrintPageMaps(TMPrintCharMap *normalMap, TMPrintCharMap *condensedMap, int bodyBottom, int footerTop);

  // Text output.
  void PrintTextToPort(int fromPage, int toPage);
  void PrintTextToFile(const std::string &fileName, int fromPage, int toPage);
  void ExportTextToFile(const std::string &fileName, int fromPage, int toPage);
  void PrintTextToDriver(int fromPage, int toPage);

  // Graphic output and export types.
  void PrintGraphicToDriver(int fromPage, int toPage);
  // The key is what UnregisterExportType later matches on; name and options go into the record's
  // Name and Options fields.
  void RegisterExportType(const void *key, const TMPrintExportHandler &handler, const std::string &name,
                          TMPrintOptions options);
  void UnregisterExportType(const void *key);
  void ClearExportTypes();
  std::string GetExportType(int index) const;
  void RunExportType(int index);
  void Export(TMPrintPreview *preview);
  void DefaultPrintTextToFile(TObject *Sender);
  void DefaultExportTextToFile(TObject *Sender);
  void DefaultExportToEMF(TObject *Sender);
  void ExportTextToEMF(const std::string &fileName, int page, int subpage);
  void ExportGraphicToEMF(const std::string &fileName, int page, int subpage);
  // The metafile of a page: the chosen name with the 1-based page number
  // (four digits at least) and, with sub-pages, "A" for the main page and
  // "B", "C", ... for the sub-pages.
  static std::string EmfPageFileName(const std::string &chosen, int page, int subpage, bool hasSubpages);
  // The keys the built-in export types are registered under.
  const void *PrintTextToFileKey() const { return &FDeadMargins[0]; }
  const void *ExportTextToFileKey() const { return &FDeadMargins[1]; }
  const void *ExportToEMFKey() const { return &FDeadMargins[2]; }

  // Print flow.
  // The preview window, or the application's OnPreview in its place.
  void ModalPreview();
  void SmartPrint(TMPrintPreview *preview);
  void PrintWithoutPreview();
  bool ModalConfig();
  // The interim file of indirect port printing.
  static std::string IndirectPrintFileName();

private:
  bool ComputeGraphicPageSize(int &width, int &height) const;
  TMPrinterExport *VisibleExport(int index) const;
  // FExportMode starts true, so on its own it would claim export mode even with no output open;
  // the FOutputOpen check keeps this false until output exists.
  bool ExportMode() const { return FOutputOpen && FExportMode; }
  void WriteOut(const char *bytes, int count);
  void FlushOut();
  // Callers that omit flush get false.
  void OutputSpecial(TMPrintSpecialBuffer kind, bool flush = false);
  // Paints one page (or sub-page) into the two maps and outputs it.
  void StreamPage(TMPrintPage *page, TMPrintCharMap &normal, TMPrintCharMap &condensed, int bodyBottom,
                  int footerTop);
  void PaperSaving(TMPrintPage *page, int &bodyBottom, int &footerTop) const;
  void StreamPages(int fromPage, int toPage, bool exportFlag);
  std::string SpoolTitle(int copy) const;
  std::string EmfDescription(TMPrintDocument *doc, int page, int subpage) const;
  bool AskFileName(const std::string &ext, const std::string &filterEn, const std::string &filterPl,
                   const std::string &titleEn, const std::string &titlePl, std::string &fileName);

  int FDeadMargins[4] = {1, 1, 1, 1};
  std::unique_ptr<TFont> FTextFont;
  int FFactor = 25;
  int FScrollDiv = 4;
  // Text layout defaults: normal width 80, condensed width 135 and height 59, each reachable
  // through its setter.
  int FTextNormalWidth = 80;
  int FTextCondensedWidth = 135;
  int FTextHeight = 59;
  int FCopies = 1;
  int FMinPageCountToQuery = 1;
  std::unique_ptr<TMPrintDocument> FGraphicDoc;
  std::unique_ptr<TMPrintDocument> FTextDoc;
  // Export records are owned here; RegisterExportType adds to the list, UnregisterExportType
  // removes by key and ClearExportTypes empties it.
  std::vector<std::unique_ptr<TMPrinterExport>> FExportTypes;
  std::unique_ptr<TMFile> FOutputFile;
  bool FOutputOpen = false;
  // Starts at -1 with FPortIsTerminal false; together they describe the port that text output may
  // be written to.
  int FPortHandle = -1;
  bool FPortIsTerminal = false;
  bool FExportMode = true;
  // Output staging area of 1024 bytes, zeroed at start, with FOutCount, starting at 0, as its fill
  // level; WriteOut and FlushOut are the private routes into and out of it.
  char FOutBuffer[1024] = {};
  int FOutCount = 0;
};
