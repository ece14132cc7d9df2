/*
 * A document keeps a list of pages. A page keeps band images and, when it is a main page,
 * sub-pages that point back to it through MainPage. A band image points back to its page and keeps
 * one field image per field. The layout calls on TMPrintDocument start pages through NewPage and
 * pass the free top and bottom to a TMPrintNewPageEvent handler by reference, so the handler can
 * narrow that range. Pages then place band images through the header, footer and column calls.
 * Documents, pages and band images cannot be copied, since they link to one another by raw
 * pointers.
 */
#pragma once
// A laid-out print document: pages holding band images (one band placed once
// per record, with everything the band looked like for that record), and the
// layout operations that stack records of a band over pages with headers,
// footers and sub-pages. Graphic documents measure in 0.1 mm, text documents
// in character cells.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/print/Mprnband.h"

class TMPrintPage;
class TMPrintBandImage;

// Where one record landed and where it sits in its run: its page and sub-page, its index among
// RecordCount records, and its place within its column and among the columns. The defaults
// describe one record that is last in the only column, with SubpageIndex starting at -1 rather
// than at a sub-page index.
class TMPrintRecordDescription
{
public:
  int RecordNo = 0;
  std::string RecordName;
  int PageIndex = 0;
  int SubpageIndex = -1;
  int RecordIndex = 0;
  int RecordCount = 1;
  int IndexInColumn = 0;
  bool LastInColumn = true;
  int ColumnIndex = 0;
  bool LastColumn = true;
};

// What one field looked like in one record.
class TMPrintFieldImage
{
public:
  TMPrintField *Field = nullptr;
  bool TextMode = false;
  TRect Position;
  bool Visible = false;
  std::string LinesText;
  TMAlignment AlignmentH = maLeftTop;
  TMAlignment AlignmentV = maLeftTop;
  // Four frame values, all zero by default, with one colour shared by all of them.
  int Frames[4] = {0, 0, 0, 0};
  TColor FrameColor = clBlack;
  bool Background = false;
  TColor BackgroundColor = clWhite;

  // Initialize takes the band image this field image belongs to and the field it describes;
  // StoreFieldDetails and RestoreFieldDetails are the save and restore pair for those details.
  void Initialize(TMPrintBandImage *image, TMPrintField *field);
  void StoreFieldDetails();
  void RestoreFieldDetails();
};

// One band placed for one record: keeps the page, band, placement rectangle and record description
// given at construction, with its field images in FieldImages.
class TMPrintBandImage
{
public:
  TMPrintBandImage(TMPrintPage *page, TMPrintBand *band, const TRect &placement,
                   const TMPrintRecordDescription &description);
  ~TMPrintBandImage();
  TMPrintBandImage(const TMPrintBandImage &) = delete;
  TMPrintBandImage &operator=(const TMPrintBandImage &) = delete;

  TMPrintPage *Page() const { return FPage; }
  TMPrintBand *Band() const { return FBand; }
  TMPrintDocument *GetPrintDoc() const;
  int GetBandImageIndex() const;
  // GetPlacement and GetDescription copy into the caller's object, while Placement returns a
  // reference that lives only as long as this image.
  void GetPlacement(TRect &rect) const { rect = FPlacement; }
  const TRect &Placement() const { return FPlacement; }
  void GetDescription(TMPrintRecordDescription &description) const { description = FDescription; }
  bool TextCondensed() const { return FTextCondensed; }
  const std::vector<TMPrintFieldImage> &FieldImages() const { return FFieldImages; }

  // StoreBandDetails and RestoreBandDetails form a matching pair. TextPaint draws into a character
  // map at x, y. Paint draws to a device at x, y, with separate pixels per inch for each axis.
  void StoreBandDetails();
  void RestoreBandDetails();
  void TextPaint(TMPrintCharMap *map, int x, int y);
  void Paint(TMPrintDevice *device, int x, int y, int xppi, int yppi, TMPrintContext context);

private:
  TMPrintPage *FPage;
  TMPrintBand *FBand;
  std::vector<TMPrintFieldImage> FFieldImages;
  TRect FPlacement;
  TMPrintRecordDescription FDescription;
  bool FTextCondensed;
  // Per column and row: size + 1 when active, -(size + 1) when not.
  std::vector<int> FColumnSizes;
  // Rows use the same encoding. The +1 keeps even a zero size signed: an active row of height 0 is
  // stored as 1 and an inactive one as -1, while height 40 becomes 41 or -41.
  std::vector<int> FRowSizes;
};

// A page of the document, or a sub-page when MainPage is set. Only a main page reports sub-pages:
// GetSubpageCount gives 0 on a sub-page whatever FSubpages holds.
class TMPrintPage
{
public:
  TMPrintPage(TMPrintDocument *document, TMPrintPage *mainPage);
  ~TMPrintPage();
  TMPrintPage(const TMPrintPage &) = delete;
  TMPrintPage &operator=(const TMPrintPage &) = delete;

  TMPrintDocument *Document() const { return FDocument; }
  TMPrintPage *MainPage() const { return FMainPage; }
  int GetPageIndex() const;
  bool GetIsSubpage() const { return FMainPage != nullptr; }
  int GetSubpageIndex() const;
  int GetSubpageCount() const { return FMainPage ? 0 : static_cast<int>(FSubpages.size()); }
  TMPrintPage *GetSubpages(int index) const;
  int GetBandImageCount() const { return static_cast<int>(FBandImages.size()); }
  TMPrintBandImage *GetBandImages(int index) const;
  void ClearSubpages();
  void ClearBandImages();
  int GetMaxBodyBottom() const;
  int GetMinFooterTop() const;

  // AddBandImage and AddColumnOfBandImages take the rectangle by reference, and the header and
  // footer calls take top and bottom by reference, so the caller's layout range goes in and may
  // come back changed. The alignments and ignore flags steer where the band sits inside that
  // range.
  TMPrintBandImage *AddBandImage(TMPrintBand *band, TRect &rect, const TMPrintRecordDescription &description,
                                 TMAlignment alignH, TMAlignment alignV, bool ignoreWidth, bool ignoreHeight);
  TMPrintBandImage *AddHeaderBandImage(TMPrintBand *band, int &top, int &bottom, TMAlignment alignment,
                                       int recordNo, const std::string &recordName, bool ignoreWidth);
  TMPrintBandImage *AddFooterBandImage(TMPrintBand *band, int &top, int &bottom, TMAlignment alignment,
                                       int recordNo, const std::string &recordName, bool ignoreWidth);
  int AddColumnOfBandImages(TMPrintBand *band, TRect &rect, const TMPrintRecordDescription &description,
                            TMAlignment alignment, std::vector<TMPrintBandImage *> *list, bool ignoreWidth,
                            int lastReduction);
  // bodyBottom and footerTop -1 keep the page as laid out; the body bottom
  // and footer top of the page pull footers up under the body.
  void TextPaint(TMPrintCharMap *normalMap, TMPrintCharMap *condensedMap, int normalLeft, int condensedLeft,
                 int top, int bodyBottom, int footerTop);
  void Paint(TCanvas *canvas, int x, int y, int xppi, int yppi, TMPrintContext context);
  void Paint(TMPrintDevice *device, int x, int y, int xppi, int yppi, TMPrintContext context);

private:
  friend class TMPrintBandImage;
  friend class TMPrintDocument;
  // Apart from the footer flag, this has the same parameters as AddHeaderBandImage and
  // AddFooterBandImage; the flag tells the footer case from the header case.
  TMPrintBandImage *AddEdgeBandImage(TMPrintBand *band, int &top, int &bottom, TMAlignment alignment, int recordNo,
                                     const std::string &recordName, bool ignoreWidth, bool footer);
  TMPrintDocument *FDocument;
  TMPrintPage *FMainPage;
  std::vector<TMPrintPage *> FSubpages;
  std::vector<TMPrintBandImage *> FBandImages;
  int FBodyBottom = -1;
  int FFooterTop = -1;
};

using TMPrintNewPageEvent = std::function<void(TMPrintDocument *document, TMPrintPage *page, int recordNo,
                                               const std::string &recordName, int &top, int &bottom)>;

// Keeps the pages and the page settings used when laying records out; TextMode is fixed at
// construction and picks which set of sizes GetPageHeight reads.
class TMPrintDocument
{
public:
  explicit TMPrintDocument(bool textMode);
  ~TMPrintDocument();
  TMPrintDocument(const TMPrintDocument &) = delete;
  TMPrintDocument &operator=(const TMPrintDocument &) = delete;

  bool TextMode() const { return FTextMode; }
  // Public layout settings: CurrentCopy starts at -1, the header and footer bands start null with
  // centred alignment, and header and footer ignore width by default.
  int CurrentCopy = -1;
  TMPrintBand *HeaderBand = nullptr;
  TMAlignment HeaderAlignment = maCenter;
  TMPrintBand *FooterBand = nullptr;
  TMAlignment FooterAlignment = maCenter;
  bool HeaderFooterIgnoreWidth = true;
  // OnNewPage has the same signature as SimpleNewPage, so either SimpleNewPage or any function
  // taking the page and the free range by reference can serve as the handler.
  TMPrintNewPageEvent OnNewPage;

  int TextNormalWidth() const { return FTextNormalWidth; }
  // Each size setter clamps to at least 1, so 0 or -5 is stored as 1.
  void SetTextNormalWidth(int value) { FTextNormalWidth = value < 1 ? 1 : value; }
  int TextCondensedWidth() const { return FTextCondensedWidth; }
  void SetTextCondensedWidth(int value) { FTextCondensedWidth = value < 1 ? 1 : value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int value) { FTextHeight = value < 1 ? 1 : value; }
  int PageWidth() const { return FPageWidth; }
  void SetPageWidth(int value) { FPageWidth = value < 1 ? 1 : value; }
  int PageHeight() const { return FPageHeight; }
  void SetPageHeight(int value) { FPageHeight = value < 1 ? 1 : value; }
  // The page height and, for a band, the page width in the document's units.
  int GetPageHeight() const { return FTextMode ? FTextHeight : FPageHeight; }
  int GetPageWidthFor(const TMPrintBand *band) const;

  int GetPageCount() const { return static_cast<int>(FPages.size()); }
  TMPrintPage *GetPages(int index) const;
  void ClearPages();

  void SimpleNewPage(TMPrintDocument *document, TMPrintPage *page, int recordNo, const std::string &recordName,
                     int &top, int &bottom);
  // AddRecordsInOneColumn takes explicit header and footer bands with their alignments, while
  // AddRecordsInOneColumnEx and AddMultipageRecords take a new-page handler instead, and
  // AddMultipageRecords also takes a sub-page count.
  int AddRecordsInOneColumn(int count, TMPrintBand *band, TMAlignment alignment, TMPrintBand *headerBand,
                            TMAlignment headerAlignment, TMPrintBand *footerBand, TMAlignment footerAlignment,
                            int recordNo, const std::string &recordName, int *top, int *bottom, bool ignoreWidth,
                            int lastReduction);
  int AddRecordsInOneColumnEx(int count, TMPrintBand *band, TMAlignment alignment,
                              const TMPrintNewPageEvent &handler, int recordNo, const std::string &recordName,
                              int *top, int *bottom, bool ignoreWidth, int lastReduction);
  int AddMultipageRecords(int subpageCount, int count, TMPrintBand *band, TMAlignment alignment,
                          const TMPrintNewPageEvent &handler, int recordNo, const std::string &recordName, int *top,
                          int *bottom, bool ignoreWidth, int lastReduction);
  int CountAndModifyRecords(TMPrintBand *band);
  int ComputeRecordsHeight(TMPrintBand *band, int count, int recordNo, const std::string &recordName);

private:
  friend class TMPrintPage;
  // StartingRange reads the top and bottom pointers into the working values t and b. NewPage
  // starts a page, or a sub-page of mainPage, and hands top and bottom to the handler by
  // reference.
  void StartingRange(const int *top, const int *bottom, int &t, int &b) const;
  TMPrintPage *NewPage(TMPrintPage *mainPage, const TMPrintNewPageEvent &handler, int recordNo,
                       const std::string &recordName, int &top, int &bottom);
  // FTextMode chooses between the character-cell sizes and the 0.1 mm sizes.
  bool FTextMode;
  std::vector<TMPrintPage *> FPages;
  // Default sizes: 80 normal and 135 condensed characters per line, 50 lines per page, and a 2000
  // x 2870 page in 0.1 mm, that is 200 x 287 mm.
  int FTextNormalWidth = 80;
  int FTextCondensedWidth = 135;
  int FTextHeight = 50;
  int FPageWidth = 2000;
  int FPageHeight = 2870;
};
