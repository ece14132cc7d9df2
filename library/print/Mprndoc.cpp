/*
 * Builds and holds the laid-out print document: a document owns pages, and a page owns its
 * sub-pages and band images. Each band image snapshots a band's column and row sizes and its
 * fields' positions and details at placement time. Records are placed by AddMultipageRecords,
 * which fills the last page and then new pages one column at a time through AddColumnOfBandImages.
 * That in turn calls AddBandImage, which fires OnPlacement, adjusts the rows, aligns the band and
 * rejects it if it does not fit. Because one band object serves every record, painting an image
 * first restores its snapshot onto the band. Pages, sub-pages and images add themselves to their
 * owner's list when built and remove themselves when destroyed.
 */
#include "library/print/Mprndoc.h"

#include <algorithm>

#include "library/print/Mprerror.h"

namespace
{
// Packs a size and an active flag into one signed value, offset by one so that a zero size keeps
// its sign: active 0 gives 1, inactive 0 gives -1 and inactive 5 gives -6. RestoreBandDetails
// undoes it with abs(v) - 1.
int SignedSize(bool active, int size) { return active ? size + 1 : -(size + 1); }

template <class T> void RemoveFrom(std::vector<T *> &list, T *item)
{
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// The loop ends only because each deleted object erases itself from this list; taking the back
// keeps that erase at the end.
template <class T> void DeleteLastFirst(std::vector<T *> &list)
{
  while (!list.empty()) delete list.back();  // each destructor leaves the list
}

// Each row adjusts to its fields, in graphic or text units, before the band is measured.
void AdjustRows(TMPrintBand *band, bool textMode)
{
  for (int i = 0; i < band->Rows()->Count(); ++i) band->Rows()->GetRows(i)->AutoAdjustToFields(textMode, true);
}

// Places [lo, hi) of length size inside [lo, hi) by alignment.
void Align(int &lo, int &hi, int size, TMAlignment alignment)
{
  // Example: lo 0, hi 100 and size 30 give [70,100) for right/bottom, [35,65) centred and [0,30)
  // otherwise. A size larger than the range reaches past lo or hi, which AddBandImage then
  // detects.
  switch (alignment) {
  case maRightBottom: lo = hi - size; break;
  case maCenter:
    lo = (lo + hi - size) / 2;
    hi = lo + size;
    break;
  default: hi = lo + size; break;
  }
}
} // namespace

// ---------------------------------------------------------------- field image

void TMPrintFieldImage::Initialize(TMPrintBandImage *image, TMPrintField *field)
{
  // The position is taken in the document's units, and a field counts as visible only if it has a
  // position that overlaps the band's own area. Details are stored only for fields that ask for
  // it.
  Field = field;
  TextMode = image->GetPrintDoc()->TextMode();
  Visible = TextMode ? field->GetTextPosition(Position) : field->GetPosition(Position);
  const TRect &p = image->Placement();
  // Positions are relative to the band, so they are compared with (0, 0, width, height) of the
  // placement.
  Visible = Visible && Position.Right > 0 && Position.Bottom > 0 && Position.Left < p.Width() &&
            Position.Top < p.Height();
  if (Visible && field->StoreDetails()) StoreFieldDetails();
}

// Frames come from the text set or the graphic set according to the mode, and colours and
// background are stored only in graphic mode.
void TMPrintFieldImage::StoreFieldDetails()
{
  LinesText = Field->GetLines()->Text();
  AlignmentH = Field->AlignmentH();
  AlignmentV = Field->AlignmentV();
  for (int side = 0; side < 4; ++side) Frames[side] = TextMode ? Field->GetTextFrame(side) : Field->GetFrame(side);
  if (!TextMode) {
    FrameColor = Field->FrameColor();
    Background = Field->Background();
    BackgroundColor = Field->BackgroundColor();
  }
}

// Writes the snapshot back onto the shared field in the same mode it was stored in.
void TMPrintFieldImage::RestoreFieldDetails()
{
  TStringList lines;
  lines.SetText(LinesText);
  Field->SetLines(&lines);
  Field->SetAlignmentH(AlignmentH);
  Field->SetAlignmentV(AlignmentV);
  for (int side = 0; side < 4; ++side)
    if (TextMode) Field->SetTextFrame(side, Frames[side]);
    else Field->SetFrame(side, Frames[side]);
  if (!TextMode) {
    Field->SetFrameColor(FrameColor);
    Field->SetBackground(Background);
    Field->SetBackgroundColor(BackgroundColor);
  }
}

// ---------------------------------------------------------------- band image

TMPrintBandImage::TMPrintBandImage(TMPrintPage *page, TMPrintBand *band, const TRect &placement,
                                   const TMPrintRecordDescription &description)
    : FPage(page), FBand(band), FPlacement(placement), FDescription(description),
      FTextCondensed(band->TextCondensed())
{
  // Sizes are snapshotted in the units of the document's mode, with one field image per field in
  // collection order, and the image then joins the page's list.
  const bool text = GetPrintDoc()->TextMode();
  for (int i = 0; i < band->Columns()->Count(); ++i) {
    TMPrintColumn *c = band->Columns()->GetColumns(i);
    FColumnSizes.push_back(SignedSize(c->Active(), text ? c->TextWidth() : c->Width()));
  }
  for (int i = 0; i < band->Rows()->Count(); ++i) {
    TMPrintRow *r = band->Rows()->GetRows(i);
    FRowSizes.push_back(SignedSize(r->Active(), text ? r->TextHeight() : r->Height()));
  }
  FFieldImages.resize(static_cast<size_t>(band->Fields()->Count()));
  for (size_t i = 0; i < FFieldImages.size(); ++i)
    FFieldImages[i].Initialize(this, band->Fields()->GetFields(static_cast<int>(i)));
  page->FBandImages.push_back(this);
}

TMPrintBandImage::~TMPrintBandImage() { RemoveFrom(FPage->FBandImages, this); }

TMPrintDocument *TMPrintBandImage::GetPrintDoc() const { return FPage->Document(); }

int TMPrintBandImage::GetBandImageIndex() const
{
  const auto &list = FPage->FBandImages;
  auto it = std::find(list.begin(), list.end(), this);
  // Throws if the image is not on its page's list.
  if (it == list.end()) throw EMPrintError(933, "");
  return static_cast<int>(it - list.begin());
}

// Called after OnModification has edited the band, so that the edits become this record's
// snapshot.
void TMPrintBandImage::StoreBandDetails()
{
  for (auto &f : FFieldImages)
    if (f.Visible && f.Field->StoreDetails()) f.StoreFieldDetails();
}

// Puts the snapshot back on the band in this order: the condensed flag, each column's and row's
// active flag and size, the stored field details, then OnRestore. Only indexes present in both the
// snapshot and the band are restored.
void TMPrintBandImage::RestoreBandDetails()
{
  const bool text = GetPrintDoc()->TextMode();
  FBand->SetTextCondensed(FTextCondensed);
  for (size_t i = 0; i < FColumnSizes.size() && static_cast<int>(i) < FBand->Columns()->Count(); ++i) {
    TMPrintColumn *c = FBand->Columns()->GetColumns(static_cast<int>(i));
    const int v = FColumnSizes[i];
    c->SetActive(v >= 0);
    const int size = std::abs(v) - 1;
    if (text) c->SetTextWidth(size);
    else c->SetWidth(size);
  }
  for (size_t i = 0; i < FRowSizes.size() && static_cast<int>(i) < FBand->Rows()->Count(); ++i) {
    TMPrintRow *r = FBand->Rows()->GetRows(static_cast<int>(i));
    const int v = FRowSizes[i];
    r->SetActive(v >= 0);
    const int size = std::abs(v) - 1;
    if (text) r->SetTextHeight(size);
    else r->SetHeight(size);
  }
  for (auto &f : FFieldImages)
    if (f.Visible && f.Field->StoreDetails()) f.RestoreFieldDetails();
  if (FBand->OnRestore) FBand->OnRestore(FBand, GetPrintDoc(), FDescription);
}

void TMPrintBandImage::TextPaint(TMPrintCharMap *map, int x, int y)
{
  // Restores first, because the shared band otherwise holds whichever record was restored last.
  RestoreBandDetails();
  for (auto &f : FFieldImages) {
    if (!f.Visible) continue;
    TRect r = f.Position;
    OffsetRect(r, x, y);
    f.Field->TextPaint(map, r);
  }
}

void TMPrintBandImage::Paint(TMPrintDevice *device, int x, int y, int xppi, int yppi, TMPrintContext context)
{
  RestoreBandDetails();
  for (auto &f : FFieldImages) {
    if (!f.Visible) continue;
    // Shown in the designer, the preview and an exported metafile, never on paper.
    if (f.Field->FinallyHidden() && (context == mpcPrinter || context == mpcPrinterNoRaster)) continue;
    TRect r = f.Position;
    OffsetRect(r, x, y);
    f.Field->Paint(device, r, xppi, yppi, context);
  }
}

// ---------------------------------------------------------------------- page

TMPrintPage::TMPrintPage(TMPrintDocument *document, TMPrintPage *mainPage) : FDocument(document), FMainPage(mainPage)
{
  // Nesting is one level deep, so a sub-page of a sub-page throws. A sub-page joins its main
  // page's list, and a page joins the document's list.
  if (mainPage && mainPage->FMainPage) throw EMPrintError(939, "");
  if (mainPage) mainPage->FSubpages.push_back(this);
  else document->FPages.push_back(this);
}

TMPrintPage::~TMPrintPage()
{
  // Band images go before sub-pages, and each sub-page erases itself from this page's list as it
  // is deleted.
  ClearBandImages();
  ClearSubpages();
  if (FMainPage) RemoveFrom(FMainPage->FSubpages, this);
  else RemoveFrom(FDocument->FPages, this);
}

int TMPrintPage::GetPageIndex() const
{
  // A sub-page reports its main page's index.
  if (FMainPage) return FMainPage->GetPageIndex();
  auto it = std::find(FDocument->FPages.begin(), FDocument->FPages.end(), this);
  if (it == FDocument->FPages.end()) throw EMPrintError(937, "");
  return static_cast<int>(it - FDocument->FPages.begin());
}

int TMPrintPage::GetSubpageIndex() const
{
  // -1 marks a main page, which has no sub-page index.
  if (!FMainPage) return -1;
  const auto &list = FMainPage->FSubpages;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) throw EMPrintError(935, "");
  return static_cast<int>(it - list.begin());
}

TMPrintPage *TMPrintPage::GetSubpages(int index) const
{
  if (index < 0 || index >= GetSubpageCount()) throw EMPrintError(936, "");
  return FSubpages[static_cast<size_t>(index)];
}

TMPrintBandImage *TMPrintPage::GetBandImages(int index) const
{
  if (index < 0 || index >= GetBandImageCount()) throw EMPrintError(934, "");
  return FBandImages[static_cast<size_t>(index)];
}

void TMPrintPage::ClearSubpages() { DeleteLastFirst(FSubpages); }

void TMPrintPage::ClearBandImages()
{
  // -1 in both marks means nothing has been placed on the page yet.
  FBodyBottom = FFooterTop = -1;
  DeleteLastFirst(FBandImages);
}

int TMPrintPage::GetMaxBodyBottom() const
{
  // The lowest body bottom of this page and, for a main page, of its sub-pages; an unset -1 counts
  // as 0.
  int v = std::max(0, FBodyBottom);
  if (!FMainPage)
    for (const TMPrintPage *s : FSubpages) v = std::max(v, s->GetMaxBodyBottom());
  return v;
}

int TMPrintPage::GetMinFooterTop() const
{
  int v = std::max(0, FFooterTop);
  if (!FMainPage)
    for (const TMPrintPage *s : FSubpages) v = std::min(v, s->GetMinFooterTop());
  return v;
}

TMPrintBandImage *TMPrintPage::AddBandImage(TMPrintBand *band, TRect &rect,
                                            const TMPrintRecordDescription &description, TMAlignment alignH,
                                            TMAlignment alignV, bool ignoreWidth, bool ignoreHeight)
{
  // Fires OnPlacement, adjusts the rows, measures the band and aligns it inside rect. On success
  // rect becomes the placed rectangle, and the page's footer-top or body-bottom mark is updated.
  TRect r = rect;
  if (band->OnPlacement) band->OnPlacement(band, FDocument, description);
  const bool text = FDocument->TextMode();
  AdjustRows(band, text);
  const int width = text ? band->GetTextTotalWidth() : band->GetTotalWidth();
  const int height = text ? band->GetTextTotalHeight() : band->GetTotalHeight();
  Align(r.Left, r.Right, width, alignH);
  Align(r.Top, r.Bottom, height, alignV);
  // Example: a rect of height 100 and a band of height 120 give r.Height() 120 > 100, so null is
  // returned and nothing is added unless the height is ignored.
  if ((!ignoreWidth && r.Width() > rect.Width()) || (!ignoreHeight && r.Height() > rect.Height())) return nullptr;
  rect = r;
  auto *image = new TMPrintBandImage(this, band, r, description);
  // A band aligned right/bottom counts as a footer, and the smallest top among footers becomes
  // FFooterTop. Any other alignment raises FBodyBottom to its bottom, and negative edges count as
  // 0.
  if (alignV == maRightBottom) {
    const int t = std::max(0, r.Top);
    if (FFooterTop < 0 || FFooterTop > t) FFooterTop = t;
  } else {
    const int b = std::max(0, r.Bottom);
    if (FBodyBottom < 0 || FBodyBottom < b) FBodyBottom = b;
  }
  return image;
}

TMPrintBandImage *TMPrintPage::AddEdgeBandImage(TMPrintBand *band, int &top, int &bottom, TMAlignment alignment,
                                                int recordNo, const std::string &recordName, bool ignoreWidth,
                                                bool footer)
{
  // Places a header at the top or a footer at the bottom of the free range, across the page width
  // for the band, and throws if it does not fit. The range then shrinks: a header moves top down
  // to its bottom, and a footer moves bottom up to its top.
  TMPrintRecordDescription d;
  d.RecordNo = recordNo;
  d.RecordName = recordName;
  d.PageIndex = GetPageIndex();
  d.SubpageIndex = GetSubpageIndex();
  TRect r(0, top, FDocument->GetPageWidthFor(band), bottom);
  TMPrintBandImage *image =
      AddBandImage(band, r, d, alignment, footer ? maRightBottom : maLeftTop, ignoreWidth, false);
  if (!image) throw EMPrintError(footer ? 942 : 941, band->Name());
  if (footer) bottom = r.Top;
  else top = r.Bottom;
  return image;
}

TMPrintBandImage *TMPrintPage::AddHeaderBandImage(TMPrintBand *band, int &top, int &bottom, TMAlignment alignment,
                                                  int recordNo, const std::string &recordName, bool ignoreWidth)
{
  return AddEdgeBandImage(band, top, bottom, alignment, recordNo, recordName, ignoreWidth, false);
}

TMPrintBandImage *TMPrintPage::AddFooterBandImage(TMPrintBand *band, int &top, int &bottom, TMAlignment alignment,
                                                  int recordNo, const std::string &recordName, bool ignoreWidth)
{
  return AddEdgeBandImage(band, top, bottom, alignment, recordNo, recordName, ignoreWidth, true);
}

int TMPrintPage::AddColumnOfBandImages(TMPrintBand *band, TRect &rect, const TMPrintRecordDescription &description,
                                       TMAlignment alignment, std::vector<TMPrintBandImage *> *list,
                                       bool ignoreWidth, int lastReduction)
{
  // Stacks consecutive records from description.RecordIndex down rect until one does not fit or
  // all RecordCount records are placed, and returns how many were placed. rect becomes their
  // bounding box, or an empty rectangle at its top-left when none fitted. A lastReduction of 20,
  // for instance, lets only the final record reach 20 units further down.
  lastReduction = std::max(0, lastReduction);
  TMPrintRecordDescription d = description;
  int y = rect.Top;
  std::vector<TMPrintBandImage *> column;
  auto offered = [&](int top) {
    TRect o = rect;
    o.Top = top;
    if (d.RecordIndex == description.RecordCount - 1) o.Bottom += lastReduction;
    return o;
  };
  bool remaining = false;
  for (;;) {
    const int n = static_cast<int>(column.size());
    d.IndexInColumn = n;
    d.RecordIndex = description.RecordIndex + n;
    if (d.RecordIndex >= description.RecordCount) break;
    d.LastInColumn = d.RecordIndex >= description.RecordCount - 1;
    TRect o = offered(y);
    TMPrintBandImage *image = AddBandImage(band, o, d, alignment, maLeftTop, ignoreWidth, false);
    if (!image) {
      remaining = true;
      break;
    }
    column.push_back(image);
    y = o.Bottom;
  }
  // A full column: its last record is placed again as the last in column,
  // and when the band grows for that, the record before takes its turn.
  while (remaining && !column.empty()) {
    TMPrintBandImage *last = column.back();
    column.pop_back();
    last->GetDescription(d);
    const int top = last->Placement().Top;
    // The first attempt is deleted, which takes it off the page, before the same record is placed
    // again from the same top.
    delete last;
    d.LastInColumn = true;
    TRect o = offered(top);
    if (TMPrintBandImage *image = AddBandImage(band, o, d, alignment, maLeftTop, ignoreWidth, false)) {
      column.push_back(image);
      break;
    }
  }
  // An empty column leaves a zero-size rect at the original top-left.
  if (column.empty()) rect = TRect(rect.Left, rect.Top, rect.Left, rect.Top);
  else {
    TRect u = column.front()->Placement();
    for (TMPrintBandImage *image : column) {
      const TRect &p = image->Placement();
      u = TRect(std::min(u.Left, p.Left), std::min(u.Top, p.Top), std::max(u.Right, p.Right),
                std::max(u.Bottom, p.Bottom));
    }
    rect = u;
  }
  if (list) list->insert(list->end(), column.begin(), column.end());
  return static_cast<int>(column.size());
}

// Paints each band image onto the normal or the condensed map according to its flag, skipping
// empty images, images with no map and images outside the map's window. When the footer top lies
// below the body bottom, images at or below the footer move up by the gap: with body bottom 400
// and footer top 600, a footer at 620 is drawn at 420.
void TMPrintPage::TextPaint(TMPrintCharMap *normalMap, TMPrintCharMap *condensedMap, int normalLeft,
                            int condensedLeft, int top, int bodyBottom, int footerTop)
{
  // Iterates over a copy, so the loop does not depend on the page's list staying unchanged while
  // images paint and OnRestore runs.
  for (TMPrintBandImage *image : std::vector<TMPrintBandImage *>(FBandImages)) {
    TRect r = image->Placement();
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    if (bodyBottom >= 0 && footerTop > bodyBottom && r.Top >= footerTop) OffsetRect(r, 0, -(footerTop - bodyBottom));
    TMPrintCharMap *map = image->TextCondensed() ? condensedMap : normalMap;
    const int left = image->TextCondensed() ? condensedLeft : normalLeft;
    if (!map) continue;
    if (r.Left < left + map->Width() && r.Top < top + map->Height() && r.Right >= left && r.Bottom >= top)
      image->TextPaint(map, r.Left - left, r.Top - top);
  }
}

void TMPrintPage::Paint(TCanvas *canvas, int x, int y, int xppi, int yppi, TMPrintContext context)
{
  TMPrintCanvasDevice device(canvas, std::max(1, xppi), std::max(1, yppi));
  Paint(&device, x, y, xppi, yppi, context);
}

void TMPrintPage::Paint(TMPrintDevice *device, int x, int y, int xppi, int yppi, TMPrintContext context)
{
  xppi = std::max(1, xppi);
  yppi = std::max(1, yppi);
  const TRect c = device->ClipRect();
  // Converts the device clip from pixels into layout units of 254 per inch, rounding the far edges
  // up. For example, a right edge of 601 pixels at 600 ppi gives (601*254+599)/600 = 255.
  const TRect clip(c.Left * 254 / xppi, c.Top * 254 / yppi, (c.Right * 254 + xppi - 1) / xppi,
                   (c.Bottom * 254 + yppi - 1) / yppi);
  for (TMPrintBandImage *image : std::vector<TMPrintBandImage *>(FBandImages)) {
    TRect r = image->Placement();
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    OffsetRect(r, x, y);
    if (r.Left < clip.Right && r.Top < clip.Bottom && r.Right >= clip.Left && r.Bottom >= clip.Top)
      image->Paint(device, r.Left, r.Top, xppi, yppi, context);
  }
}

// ------------------------------------------------------------------ document

TMPrintDocument::TMPrintDocument(bool textMode) : FTextMode(textMode) {}

TMPrintDocument::~TMPrintDocument() { ClearPages(); }

int TMPrintDocument::GetPageWidthFor(const TMPrintBand *band) const
{
  // Text mode chooses between two widths by the condensed flag, and a null band gets the normal
  // width.
  if (!FTextMode) return FPageWidth;
  return band && band->TextCondensed() ? FTextCondensedWidth : FTextNormalWidth;
}

TMPrintPage *TMPrintDocument::GetPages(int index) const
{
  if (index < 0 || index >= GetPageCount()) throw EMPrintError(938, "");
  return FPages[static_cast<size_t>(index)];
}

void TMPrintDocument::ClearPages() { DeleteLastFirst(FPages); }

void TMPrintDocument::SimpleNewPage(TMPrintDocument *, TMPrintPage *page, int recordNo,
                                    const std::string &recordName, int &top, int &bottom)
{
  // The default new-page handler, which places the stored header and footer bands and shrinks the
  // free range between them.
  if (HeaderBand)
    page->AddHeaderBandImage(HeaderBand, top, bottom, HeaderAlignment, recordNo, recordName,
                             HeaderFooterIgnoreWidth);
  if (FooterBand)
    page->AddFooterBandImage(FooterBand, top, bottom, FooterAlignment, recordNo, recordName,
                             HeaderFooterIgnoreWidth);
}

int TMPrintDocument::AddRecordsInOneColumn(int count, TMPrintBand *band, TMAlignment alignment,
                                           TMPrintBand *headerBand, TMAlignment headerAlignment,
                                           TMPrintBand *footerBand, TMAlignment footerAlignment, int recordNo,
                                           const std::string &recordName, int *top, int *bottom, bool ignoreWidth,
                                           int lastReduction)
{
  // Stores the header and footer settings on the document for SimpleNewPage, which then serves as
  // the new-page handler. The stored bands stay set after the call.
  HeaderBand = headerBand;
  HeaderAlignment = headerAlignment;
  FooterBand = footerBand;
  FooterAlignment = footerAlignment;
  HeaderFooterIgnoreWidth = ignoreWidth;
  TMPrintNewPageEvent handler = [this](TMPrintDocument *doc, TMPrintPage *page, int no, const std::string &name,
                                       int &t, int &b) { SimpleNewPage(doc, page, no, name, t, b); };
  return AddRecordsInOneColumnEx(count, band, alignment, handler, recordNo, recordName, top, bottom, ignoreWidth,
                                 lastReduction);
}

void TMPrintDocument::StartingRange(const int *top, const int *bottom, int &t, int &b) const
{
  // Clamps the optional starting range into the page: top to [0, height] and bottom to [top,
  // height]. With height 1000, top 1200 and bottom 50, the result is t 1000 and b 1000; null
  // pointers leave 0 and the full height.
  const int height = GetPageHeight();
  t = 0;
  b = height;
  if (top && *top > 0) t = std::min(*top, height);
  if (bottom && *bottom < height) b = std::max(*bottom, t);
}

TMPrintPage *TMPrintDocument::NewPage(TMPrintPage *mainPage, const TMPrintNewPageEvent &handler, int recordNo,
                                      const std::string &recordName, int &top, int &bottom)
{
  // Creates and registers the page, resets the free range to the full height, and then lets the
  // document's OnNewPage shrink it, followed by the handler.
  auto *page = new TMPrintPage(this, mainPage);
  top = 0;
  bottom = GetPageHeight();
  if (OnNewPage) OnNewPage(this, page, recordNo, recordName, top, bottom);
  if (handler) handler(this, page, recordNo, recordName, top, bottom);
  return page;
}

int TMPrintDocument::AddRecordsInOneColumnEx(int count, TMPrintBand *band, TMAlignment alignment,
                                             const TMPrintNewPageEvent &handler, int recordNo,
                                             const std::string &recordName, int *top, int *bottom,
                                             bool ignoreWidth, int lastReduction)
{
  return AddMultipageRecords(0, count, band, alignment, handler, recordNo, recordName, top, bottom, ignoreWidth,
                             lastReduction);
}

int TMPrintDocument::AddMultipageRecords(int subpageCount, int count, TMPrintBand *band, TMAlignment alignment,
                                         const TMPrintNewPageEvent &handler, int recordNo,
                                         const std::string &recordName, int *top, int *bottom, bool ignoreWidth,
                                         int lastReduction)
{
  // Continues on the last existing page inside the starting range when there is room, then opens
  // new pages until all count records are placed. The last free range is written back through top
  // and bottom. Each main-page column is repeated on subpageCount sub-pages with the same records
  // and rectangle. The continued page reuses its existing sub-pages first, while new pages get new
  // sub-pages.
  subpageCount = std::max(0, subpageCount);
  int t, b;
  StartingRange(top, bottom, t, b);
  TMPrintRecordDescription d;
  d.RecordNo = recordNo;
  d.RecordName = recordName;
  d.RecordCount = count;
  const int width = GetPageWidthFor(band);
  auto writeBack = [&] {
    if (top) *top = t;
    if (bottom) *bottom = b;
  };
  // The same records in the same rectangle on each sub-page of page.
  auto mirror = [&](TMPrintPage *page, const TRect &remembered, int firstRecord, bool reuse) {
    for (int s = 0; s < subpageCount; ++s) {
      TMPrintPage *sub = nullptr;
      if (reuse && s < page->GetSubpageCount()) sub = page->GetSubpages(s);
      else {
        int st, sb;
        sub = NewPage(page, handler, recordNo, recordName, st, sb);
      }
      TMPrintRecordDescription sd = d;
      sd.PageIndex = sub->GetPageIndex();
      sd.SubpageIndex = sub->GetSubpageIndex();
      sd.RecordIndex = firstRecord;
      TRect r = remembered;
      sub->AddColumnOfBandImages(band, r, sd, alignment, nullptr, ignoreWidth, lastReduction);
    }
  };
  int placed = 0;
  // With no page yet, an empty range or no records, placement starts straight on a new page.
  if (b > t && !FPages.empty() && count > 0) {
    TMPrintPage *page = FPages.back();
    d.PageIndex = page->GetPageIndex();
    d.SubpageIndex = -1;
    d.RecordIndex = 0;
    const TRect remembered(0, t, width, b);
    TRect r = remembered;
    placed = page->AddColumnOfBandImages(band, r, d, alignment, nullptr, ignoreWidth, lastReduction);
    t = r.Bottom;
    writeBack();
    mirror(page, remembered, 0, true);
  }
  while (placed < count) {
    int nt, nb;
    TMPrintPage *page = NewPage(nullptr, handler, recordNo, recordName, nt, nb);
    d.PageIndex = page->GetPageIndex();
    d.SubpageIndex = -1;
    d.RecordIndex = placed;
    const TRect remembered(0, nt, width, nb);
    TRect r = remembered;
    const int n = page->AddColumnOfBandImages(band, r, d, alignment, nullptr, ignoreWidth, lastReduction);
    // A fresh page that takes no record throws instead of opening page after page.
    if (n == 0) throw EMPrintError(943, band->Name());
    t = r.Bottom;
    b = nb;
    writeBack();
    mirror(page, remembered, placed, false);
    placed += n;
  }
  return std::max(0, placed);
}

int TMPrintDocument::CountAndModifyRecords(TMPrintBand *band)
{
  // Counts this band's images on every page and sub-page. With OnModification set, each image is
  // restored onto the band, passed to the handler and stored back, so the handler's edits become
  // that record's snapshot.
  int count = 0;
  auto visit = [&](TMPrintPage *page) {
    for (int i = 0; i < page->GetBandImageCount(); ++i) {
      TMPrintBandImage *image = page->GetBandImages(i);
      if (image->Band() != band) continue;
      ++count;
      if (!band->OnModification) continue;
      TMPrintRecordDescription d;
      image->GetDescription(d);
      image->RestoreBandDetails();
      band->OnModification(band, this, d);
      image->StoreBandDetails();
    }
  };
  for (TMPrintPage *page : FPages) {
    visit(page);
    for (int s = 0; s < page->GetSubpageCount(); ++s) visit(page->GetSubpages(s));
  }
  return count;
}

int TMPrintDocument::ComputeRecordsHeight(TMPrintBand *band, int count, int recordNo, const std::string &recordName)
{
  // Sums the heights that count records would take in one unbroken column, without touching any
  // page. OnPlacement fires for each record with its index and last flag, so the rows adjust as
  // they would when placed. A zero or negative count gives 0.
  TMPrintRecordDescription d;
  d.RecordNo = recordNo;
  d.RecordName = recordName;
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    d.RecordIndex = i;
    d.RecordCount = count;
    d.IndexInColumn = i;
    d.LastInColumn = i >= count - 1;
    if (band->OnPlacement) band->OnPlacement(band, this, d);
    AdjustRows(band, FTextMode);
    sum += FTextMode ? band->GetTextTotalHeight() : band->GetTotalHeight();
  }
  return sum;
}
