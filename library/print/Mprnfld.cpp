/*
 * Implements the print field: setters that clamp values and send change signals, column, row and
 * style references resolved to the field's own band, index-based loading, geometry derived from
 * the column and row span, and line breaking and measuring on the band's measuring device.
 * Painting follows one path. Paint converts band units to device pixels, then draws the
 * background, the picture, the frame and the text in that order; TextPaint fills a character map
 * instead. Every paint and measure call goes through ComputeTrueLines, so all of them break the
 * text the same way. One report function, shared by all fields, hears about text that does not fit
 * its rows.
 */
#include "library/print/Mprnfld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "library/core/Qeltools.h"
#include "library/print/Mprnband.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Rounds to zero decimals through TfTools, then narrows the result to int.
int RoundInt(double v) { return static_cast<int>(TfTools(v).Round(0)); }

// Division rounded toward minus infinity.
int FloorDiv(int a, int b)
{
  // C++ division truncates toward zero, so the quotient is lowered by one when there is a
  // remainder and the signs differ. For example, a=-3 and b=2 give q=-1, which becomes -2, the
  // floor of -1.5. b must not be zero.
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Band units (tenths of a millimetre) to device pixels.
int ToDevice(int v, int ppi) { return v * ppi / 254; }

bool Meets(const TRect &a, const TRect &b)
{
  // Edges count as meeting: a rectangle whose Right equals another's Left still overlaps here.
  return !(a.Right < b.Left || b.Right < a.Left || a.Bottom < b.Top || b.Bottom < a.Top);
}

} // namespace

// ------------------------------------------------------------------ model

TMPrintField::TMPrintField(TCollection *collection) : TMPrintNamedItem(collection, 921, 922, 923)
{
  FLines = std::make_unique<TStringList>();
  FPicture = std::make_unique<TPicture>();
  // Any edit to the lines or the picture reports the field as changed through
  // PictureOrLinesChange, which calls SignalItem.
  FLines->OnChange = [this](TObject *) { PictureOrLinesChange(); };
  FPicture->OnChange = [this](TObject *) { PictureOrLinesChange(); };
  AssignDefaultName("Field");
}

TMPrintField::~TMPrintField()
{
  // The band is told first, while the field is still whole.
  if (TMPrintBand *band = GetBand()) band->FieldGone(this);
  // The handlers are detached so that no change notice from the list or the picture reaches this
  // field once it is being torn down.
  FLines->OnChange = nullptr;
  FPicture->OnChange = nullptr;
}

// Null when the owning collection is not a TMPrintFields.
TMPrintFields *TMPrintField::GetFields() const { return dynamic_cast<TMPrintFields *>(Collection()); }

void TMPrintField::SetLines(const TStrings *lines)
{
  // The handler is held aside so the copy sends no per-line notices; the single SignalItem below
  // reports it instead.
  auto keep = std::move(FLines->OnChange);
  FLines->OnChange = nullptr;
  {
    // Restores the handler even if Assign or Clear throws.
    auto Sprzatanie = ScopeExit([&] { FLines->OnChange = std::move(keep); });
    if (lines)
      FLines->Assign(lines);
    else
      FLines->Clear();
  }
  // Signals even when the new lines equal the old ones.
  SignalItem();
}

void TMPrintField::SetTextFrame(int side, int value)
{
  // Sides outside 0..3 are ignored; the value is clamped to 0..2. Unlike the Store-based setters,
  // this one signals even when the value is unchanged.
  if (side < 0 || side > 3) return;
  FTextFrame[side] = std::clamp(value, 0, 2);
  SignalItem();
}

namespace {

// Answers whether the value changed, so each setter signals only on a real change.
template <class T>
bool Store(T &field, T value)
{
  if (field == value) return false;
  field = value;
  return true;
}

} // namespace

void TMPrintField::SetAlignmentH(TMAlignment value)
{
  if (Store(FAlignmentH, value)) SignalItem();
}
void TMPrintField::SetAlignmentV(TMAlignment value)
{
  if (Store(FAlignmentV, value)) SignalItem();
}
void TMPrintField::SetRotation(TMPrintFontRotation value)
{
  if (Store(FRotation, value)) SignalItem();
}
void TMPrintField::SetFrameColor(TColor value)
{
  if (Store(FFrameColor, value)) SignalItem();
}
void TMPrintField::SetBackground(bool value)
{
  if (Store(FBackground, value)) SignalItem();
}
void TMPrintField::SetBackgroundColor(TColor value)
{
  if (Store(FBackgroundColor, value)) SignalItem();
}
void TMPrintField::SetOwnerDraw(bool value)
{
  if (Store(FOwnerDraw, value)) SignalItem();
}
void TMPrintField::SetAutoBreak(bool value)
{
  if (Store(FAutoBreak, value)) SignalItem();
}
void TMPrintField::SetStoreDetails(bool value)
{
  if (Store(FStoreDetails, value)) SignalItem();
}
void TMPrintField::SetFinallyHidden(bool value)
{
  if (Store(FFinallyHidden, value)) SignalItem();
}

void TMPrintField::SetFrame(int side, int value)
{
  if (side < 0 || side > 3) return;
  // Clamping happens before the comparison. A frame of 5 is stored as 1, and it signals nothing
  // when 1 is already set.
  if (Store(FFrame[side], std::clamp(value, 0, 1))) SignalItem();
}

void TMPrintField::SetTextDistance(int side, int value)
{
  if (side < 0 || side > 3) return;
  // Text distances are clamped to 0..100.
  if (Store(FTextDistance[side], std::clamp(value, 0, 100))) SignalItem();
}

void TMPrintField::SetDistance(int side, int value)
{
  if (side < 0 || side > 3) return;
  // Distances are clamped to 0..10000.
  if (Store(FDistance[side], std::clamp(value, 0, 10000))) SignalItem();
}

void TMPrintField::SetPPI(int value)
{
  // For example, SetPPI(1000) stores 600, and SetPPI(10) stores 25.
  if (Store(FPPI, std::clamp(value, 25, 600))) SignalItem();
}

void TMPrintField::SetPicture(const TPicture *picture)
{
  auto keep = std::move(FPicture->OnChange);
  FPicture->OnChange = nullptr;
  {
    // Same pattern as SetLines: the handler is off during the copy and restored on scope exit,
    // then one signal is sent.
    auto Sprzatanie = ScopeExit([&] { FPicture->OnChange = std::move(keep); });
    if (picture)
      FPicture->Assign(picture);
    else
      FPicture->Clear();
  }
  SignalItem();
}

// An own column is taken as it is (an unnamed one included); one of another
// band becomes its namesake here.
TMPrintColumn *TMPrintField::OwnColumn(TMPrintColumn *column) const
{
  TMPrintBand *band = GetBand();
  // No band or no column gives null, which the span setters treat as clearing that end.
  if (!band || !column) return nullptr;
  if (column->GetBand() == band) return column;
  // Whatever FindColumn answers for the name, possibly null.
  return band->FindColumn(column->Name());
}

TMPrintRow *TMPrintField::OwnRow(TMPrintRow *row) const
{
  TMPrintBand *band = GetBand();
  if (!band || !row) return nullptr;
  if (row->GetBand() == band) return row;
  return band->FindRow(row->Name());
}

namespace {

// The span rule shared by the four setters: `mine` is the end being set,
// `other` the opposite end.
template <class T>
bool SetSpanEnd(T *&mine, T *&other, T *value)
{
  // Setting the end it already holds, while the other end is set, is no change. Setting an end on
  // an empty span fills both ends with the same value.
  if (value) {
    if (value == mine && other) return false;
    mine = value;
    if (!other) other = value;
  } else {
    // Clearing an end collapses the span onto the other end. It clears both ends only when they
    // are equal. Used only through these setters, both ends are either null or set together.
    if (!mine && !other) return false;
    if (mine == other)
      mine = other = nullptr;
    else
      mine = other;
  }
  return true;
}

} // namespace

void TMPrintField::SetColBegin(TMPrintColumn *column)
{
  // Span changes are reported with SignalAll rather than SignalItem.
  if (SetSpanEnd(FColBegin, FColEnd, OwnColumn(column))) SignalAll();
}

void TMPrintField::SetColEnd(TMPrintColumn *column)
{
  if (SetSpanEnd(FColEnd, FColBegin, OwnColumn(column))) SignalAll();
}

void TMPrintField::RebuildRowLists()
{
  TMPrintBand *band = GetBand();
  // Only fields that adjust rows matter. Every row of the band then re-saves its auto-adjusting
  // fields, because the span has just changed.
  if (!FAdjustRows || !band) return;
  for (int i = 0; i < band->Rows()->Count(); ++i) band->Rows()->GetRows(i)->SaveAutoAdjustingFields();
}

void TMPrintField::SetRowBegin(TMPrintRow *row)
{
  // The row lists are rebuilt after the new end is stored, so the rows see the new span.
  if (!SetSpanEnd(FRowBegin, FRowEnd, OwnRow(row))) return;
  RebuildRowLists();
  SignalAll();
}

void TMPrintField::SetRowEnd(TMPrintRow *row)
{
  if (!SetSpanEnd(FRowEnd, FRowBegin, OwnRow(row))) return;
  RebuildRowLists();
  SignalAll();
}

void TMPrintField::SetStyle(TMPrintStyle *style)
{
  TMPrintBand *band = GetBand();
  TMPrintStyle *v = nullptr;
  // A style of another band is replaced by this band's namesake. With no band or no style, null is
  // stored.
  if (band && style) v = style->GetBand() == band ? style : band->FindStyle(style->Name());
  if (Store(FStyle, v)) SignalItem();
}

void TMPrintField::SetAdjustRows(bool value)
{
  if (!Store(FAdjustRows, value)) return;
  TMPrintBand *band = GetBand();
  // Only the rows inside the span re-save, between the two end indices in either order and
  // including both ends.
  if (band && FRowBegin && FRowEnd) {
    const int a = std::min(FRowBegin->Index(), FRowEnd->Index());
    const int b = std::max(FRowBegin->Index(), FRowEnd->Index());
    for (int i = a; i <= b; ++i) band->Rows()->GetRows(i)->SaveAutoAdjustingFields();
  }
  SignalItem();
}

void TMPrintField::Assign(const TPersistent *source)
{
  // Sources that are not fields go to the base class.
  if (!source || !source->InheritsFrom("TMPrintField")) {
    TMPrintNamedItem::Assign(source);
    return;
  }
  auto *s = static_cast<const TMPrintField *>(source);
  auto work = [&] {
    TryTakeName(s->Name());
    {
      // The lines are copied with their handler off and no signal is sent.
      auto keep = std::move(FLines->OnChange);
      FLines->OnChange = nullptr;
      FLines->Assign(s->FLines.get());
      FLines->OnChange = std::move(keep);
    }
    for (int i = 0; i < 4; ++i) FTextFrame[i] = s->FTextFrame[i];
    FAlignmentH = s->FAlignmentH;
    FAlignmentV = s->FAlignmentV;
    FRotation = s->FRotation;
    // Columns go through the setters so that foreign ones map to namesakes. If the source has no
    // span, SetColBegin(null) collapses begin onto end, and SetColEnd(null) then clears both.
    SetColBegin(s->FColBegin);
    SetColEnd(s->FColEnd);
    // Within one band, SetAdjustRows re-saves the spanned rows only if the flag actually changes.
    if (s->GetBand() == GetBand()) {
      SetRowBegin(s->FRowBegin);
      SetRowEnd(s->FRowEnd);
      SetAdjustRows(s->FAdjustRows);
    } else {
      // For a source from another band, adjusting is switched off while the rows are set, so
      // RebuildRowLists returns early. The flag is then copied without any re-save.
      FAdjustRows = false;
      SetRowBegin(s->FRowBegin);
      SetRowEnd(s->FRowEnd);
      FAdjustRows = s->FAdjustRows;
    }
    // Plain fields are copied directly and send no signals of their own.
    for (int i = 0; i < 4; ++i) {
      FFrame[i] = s->FFrame[i];
      FTextDistance[i] = s->FTextDistance[i];
      FDistance[i] = s->FDistance[i];
    }
    FFrameColor = s->FFrameColor;
    FBackground = s->FBackground;
    FBackgroundColor = s->FBackgroundColor;
    SetStyle(s->FStyle);
    SetPicture(s->FPicture.get());
    SetPPI(s->FPPI);
    SetAutoBreak(s->FAutoBreak);
    FOwnerDraw = s->FOwnerDraw;
    FStoreDetails = s->FStoreDetails;
    FFinallyHidden = s->FFinallyHidden;
  };
  // When there is a collection, the whole copy runs inside its Batch call.
  if (TMPrintCollection *c = GetCollection())
    c->Batch(work);
  else
    work();
}

// --------------------------------------------------------------- streaming

void TMPrintField::LoadColBegin(int index)
{
  TMPrintBand *band = GetBand();
  // An index out of range, or a missing band, passes null, which collapses or clears that end of
  // the span.
  SetColBegin(band && index >= 0 && index < band->Columns()->Count() ? band->Columns()->GetColumns(index) : nullptr);
}

void TMPrintField::LoadColEnd(int index)
{
  TMPrintBand *band = GetBand();
  SetColEnd(band && index >= 0 && index < band->Columns()->Count() ? band->Columns()->GetColumns(index) : nullptr);
}

void TMPrintField::LoadRowBegin(int index)
{
  TMPrintBand *band = GetBand();
  SetRowBegin(band && index >= 0 && index < band->Rows()->Count() ? band->Rows()->GetRows(index) : nullptr);
}

void TMPrintField::LoadRowEnd(int index)
{
  TMPrintBand *band = GetBand();
  SetRowEnd(band && index >= 0 && index < band->Rows()->Count() ? band->Rows()->GetRows(index) : nullptr);
}

void TMPrintField::LoadStyle(int index)
{
  TMPrintBand *band = GetBand();
  SetStyle(band && index >= 0 && index < band->Styles()->Count() ? band->Styles()->GetStyles(index) : nullptr);
}

void TMPrintField::LoadTextFontStyle(TFontStyles styles)
{
  TMPrintBand *band = GetBand();
  // Applies only to a nonempty style set, on a field without a style, that belongs to a band.
  if (!styles || FStyle || !band) return;
  TMPrintStyles *all = band->Styles();
  for (int i = 0; i < all->Count(); ++i)
    if (all->GetStyles(i)->TextModeStyle() == styles) {
      SetStyle(all->GetStyles(i));
      return;
    }
  // No existing style matches, so a new style with that text-mode style is added to the band.
  TMPrintStyle *added = all->Add();
  added->SetTextModeStyle(styles);
  SetStyle(added);
}

// -------------------------------------------------------------- position

bool TMPrintField::GetPosition(TRect &rect) const
{
  // The rectangle is reset to -1s so a failed call leaves no stale value behind.
  rect = TRect(-1, -1, -1, -1);
  if (!FColBegin || !FColEnd || !FRowBegin || !FRowEnd) return false;
  rect.Left = FColBegin->GetLeft();
  rect.Right = rect.Left + FColBegin->GetRealWidth();
  // Only the two end columns set the edges, in either index order. For example, a begin column at
  // index 3 with left 100 and width 50, and an end column at index 1 with left 20, give Left=20
  // and Right=150.
  if (FColEnd->Index() < FColBegin->Index())
    rect.Left = FColEnd->GetLeft();
  else if (FColEnd->Index() > FColBegin->Index())
    rect.Right = FColEnd->GetLeft() + FColEnd->GetRealWidth();
  rect.Top = FRowBegin->GetTop();
  rect.Bottom = rect.Top + FRowBegin->GetRealHeight();
  if (FRowEnd->Index() < FRowBegin->Index())
    rect.Top = FRowEnd->GetTop();
  else if (FRowEnd->Index() > FRowBegin->Index())
    rect.Bottom = FRowEnd->GetTop() + FRowEnd->GetRealHeight();
  // False for an incomplete span or an empty rectangle.
  return rect.Width() > 0 && rect.Height() > 0;
}

bool TMPrintField::GetTextPosition(TRect &rect) const
{
  rect = TRect(-1, -1, -1, -1);
  if (!FColBegin || !FColEnd || !FRowBegin || !FRowEnd) return false;
  // Same as GetPosition, using the text-mode extents of the end columns and rows.
  rect.Left = FColBegin->GetTextLeft();
  rect.Right = rect.Left + FColBegin->GetRealTextWidth();
  if (FColEnd->Index() < FColBegin->Index())
    rect.Left = FColEnd->GetTextLeft();
  else if (FColEnd->Index() > FColBegin->Index())
    rect.Right = FColEnd->GetTextLeft() + FColEnd->GetRealTextWidth();
  rect.Top = FRowBegin->GetTextTop();
  rect.Bottom = rect.Top + FRowBegin->GetRealTextHeight();
  if (FRowEnd->Index() < FRowBegin->Index())
    rect.Top = FRowEnd->GetTextTop();
  else if (FRowEnd->Index() > FRowBegin->Index())
    rect.Bottom = FRowEnd->GetTextTop() + FRowEnd->GetRealTextHeight();
  return rect.Width() > 0 && rect.Height() > 0;
}

void TMPrintField::PrepareFont(TMPrintLogFont &font, int ppi) const
{
  // FStyle must be set; it is dereferenced without a check.
  const TFont *f = FStyle->Font();
  font = TMPrintLogFont();
  // Negative height in pixels from points. For example, 10 pt at 300 ppi gives -3000/72, which
  // truncates to -41.
  font.Height = -(f->Size() * ppi) / 72;
  // Escapement in tenths of a degree: frot90 gives 900.
  font.Escapement = static_cast<int>(FRotation) * 900;
  font.Weight = (f->Style() & fsBold) ? 700 : 400;
  font.Italic = (f->Style() & fsItalic) != 0;
  font.Underline = (f->Style() & fsUnderline) != 0;
  font.StrikeOut = (f->Style() & fsStrikeOut) != 0;
  font.CharSet = f->Charset();
  font.Pitch = f->Pitch();
  // A face named "Default", compared without case, is replaced.
  font.FaceName = AnsiCompareText(f->Name(), "Default") == 0 ? std::string("MS Sans Serif") : f->Name();
  // The face name is kept to at most 31 characters.
  if (font.FaceName.size() > 31) font.FaceName.resize(31);
  font.Color = f->Color();
}

// -------------------------------------------------------------- measuring

void TMPrintField::ComputeAvailableSpace(int &width, int &height, bool textMode) const
{
  width = height = 0;
  if (!GetBand()) return;
  if (FColBegin && FColEnd) {
    // Adds the widths of every column in the span, including both ends; text mode adds the text
    // widths instead.
    const int a = std::min(FColBegin->Index(), FColEnd->Index()), b = std::max(FColBegin->Index(), FColEnd->Index());
    TMPrintColumns *cols = GetBand()->Columns();
    for (int i = a; i <= b; ++i)
      width += textMode ? cols->GetColumns(i)->GetRealTextWidth() : cols->GetColumns(i)->GetRealWidth();
  }
  if (FRowBegin && FRowEnd) {
    const int a = std::min(FRowBegin->Index(), FRowEnd->Index()), b = std::max(FRowBegin->Index(), FRowEnd->Index());
    TMPrintRows *rows = GetBand()->Rows();
    for (int i = a; i <= b; ++i)
      height += textMode ? rows->GetRows(i)->GetRealTextHeight() : rows->GetRows(i)->GetRealHeight();
  }
  // Negative sums are reported as zero.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
}

int TMPrintField::AutoBreakLines(TStrings *lines, int width, TMPrintDevice *canvas) const
{
  int count = 0;
  for (int li = 0; li < FLines->Count(); ++li) {
    std::string s;
    // Each tab becomes eight spaces before breaking.
    for (char ch : FLines->Get(li))
      if (ch == '\t')
        s += "        ";
      else
        s += ch;
    std::string piece;
    int lastBlank = -1;
    size_t i = 0;
    while (i < s.size()) {
      const char ch = s[i++];
      piece += ch;
      if (ch == ' ') lastBlank = static_cast<int>(piece.size()) - 1;
      // With a device, a piece overflows once its pixel width reaches width. Without one, it
      // overflows once its character count exceeds width.
      const bool overflow =
          canvas ? canvas->TextWidth(piece) >= width : static_cast<int>(piece.size()) > width;
      if (!overflow) continue;
      const int size = static_cast<int>(piece.size());
      // With no blank, the last character is pushed to the next line. Otherwise the blank and
      // everything after it move back. For example, at width 5, "ab cdef" overflows as "ab cde" (6
      // characters, blank at 2), so cut=4 and "ab" is emitted. i goes back from 6 to 2, then skips
      // the blank to 3, so "cdef" follows.
      int cut = lastBlank < 0 ? 1 : size - lastBlank;
      // A one-character piece keeps its character, so each step moves forward even when width is
      // 0.
      if (cut >= size) cut = size - 1;
      const bool atBlank = cut > 0 && lastBlank >= 0 && size - cut == lastBlank;
      piece.resize(static_cast<size_t>(size - cut));
      if (lines) lines->Add(piece);
      ++count;
      i -= static_cast<size_t>(cut);
      if (atBlank) ++i;
      piece.clear();
      lastBlank = -1;
    }
    // Empty source lines yield no piece and are not counted.
    if (!piece.empty()) {
      if (lines) lines->Add(piece);
      ++count;
    }
  }
  // lines may be null; only the count is needed then.
  return count;
}

TMPrintDevice *TMPrintField::PreparedMeasure() const
{
  TMPrintBand *band = GetBand();
  // Needs a band, a style and the band's measuring canvas.
  if (!band || !FStyle || !band->MeasureCanvas()) return nullptr;
  TMPrintDevice *dev = band->MeasureCanvas();
  const TFont *f = FStyle->Font();
  TMPrintLogFont font;
  font.FaceName = f->Name();
  // Height uses the device's vertical ppi. The face name is taken as it is and no escapement is
  // set, unlike PrepareFont.
  font.Height = -(f->Size() * dev->PixelsPerInchY()) / 72;
  font.Weight = (f->Style() & fsBold) ? 700 : 400;
  font.Italic = (f->Style() & fsItalic) != 0;
  font.Underline = (f->Style() & fsUnderline) != 0;
  font.StrikeOut = (f->Style() & fsStrikeOut) != 0;
  font.CharSet = f->Charset();
  font.Pitch = f->Pitch();
  font.Color = f->Color();
  dev->SelectFont(font);
  return dev;
}

int TMPrintField::ComputeTrueLines(TStrings *lines, bool textMode) const
{
  if (lines) lines->Clear();
  auto asTheyAre = [&] {
    if (lines) lines->AddStrings(FLines.get());
    return FLines->Count();
  };
  // Unbroken lines are counted as they are, empty ones included.
  if (!GetBand() || !FAutoBreak || Trim(FLines->Text()).empty()) return asTheyAre();
  int aw = 0, ah = 0;
  ComputeAvailableSpace(aw, ah, textMode);
  // Text mode breaks by character count against the summed text widths.
  if (textMode) return AutoBreakLines(lines, aw, nullptr);
  TMPrintDevice *dev = PreparedMeasure();
  if (!dev) return asTheyAre();
  // For text turned 90 or 270 degrees, the line length runs along the rows, so the available
  // height is used.
  const bool across = FRotation == frot90 || FRotation == frot270;
  int w = across ? ah : aw;
  const int pp = across ? dev->PixelsPerInchY() : dev->PixelsPerInchX();
  // The width of "x" in band units (tenths of a millimetre), the unit the style margins count in.
  const int x = dev->TextWidth("x") * 254 / pp;
  w -= RoundInt((FStyle->LeftMargin() + FStyle->RightMargin()) * x);
  if (w < 0) w = 0;
  const double cs = FStyle->CharSpacing();
  if (cs > 0) {
    // Fixed pitch: w/cs rounded to the nearest whole number, at least 1. For example, w=100 and
    // cs=30 give floor(115/30)=3. Lines are then chopped every n characters with no regard for
    // blanks.
    int n = static_cast<int>(std::floor((w + cs * 0.5) / cs));
    if (n < 1) n = 1;
    int count = 0;
    for (int li = 0; li < FLines->Count(); ++li) {
      const std::string s = FLines->Get(li);
      for (size_t p = 0; p < s.size(); p += static_cast<size_t>(n)) {
        if (lines) lines->Add(s.substr(p, static_cast<size_t>(n)));
        ++count;
      }
    }
    return count;
  }
  // BreakFactor trims a percentage before the width goes to pixels. For example, w=1000 with
  // factor 5 becomes 950, then 950*pp/254 pixels.
  w = w - FStyle->BreakFactor() * w / 100;
  return AutoBreakLines(lines, w * pp / 254, dev);
}

bool TMPrintField::HasGraphic() const
{
  const TGraphic *g = FPicture->Graphic();
  return g && !g->Empty() && g->Width() > 0 && g->Height() > 0;
}

void TMPrintField::ComputeRequiredSpace(int &width, int &height, bool textMode) const
{
  width = height = 0;
  TStringList lines;
  const int n = ComputeTrueLines(&lines, textMode);
  if (textMode) {
    // Text mode measures in cells: width is the longest line's length and height is the line
    // count.
    for (int i = 0; i < n; ++i) width = std::max(width, static_cast<int>(lines.Get(i).size()));
    height = n;
    return;
  }
  // Without a band or a style, a device measure answers zero, even when there is a picture.
  if (!GetBand() || !FStyle) return;
  if (n >= 1) {
    TMPrintDevice *dev = PreparedMeasure();
    if (dev) {
      const int ppx = dev->PixelsPerInchX(), ppy = dev->PixelsPerInchY();
      int textWidth = 0;
      const double cs = FStyle->CharSpacing();
      if (cs > 0) {
        size_t longest = 0;
        for (int i = 0; i < n; ++i) longest = std::max(longest, lines.Get(i).size());
        textWidth = static_cast<int>(std::ceil(static_cast<double>(longest) * cs));
      } else {
        int widest = 0;
        for (int i = 0; i < n; ++i) widest = std::max(widest, dev->TextWidth(lines.Get(i)));
        // Pixels back to band units, rounded up with one pixel of slack. For example, widest=299
        // at 300 ppx gives (300*254+299)/300, which is 254.
        textWidth = ((widest + 1) * 254 + ppx - 1) / ppx;
      }
      const int x = std::max(1, dev->TextWidth("x") * 254 / ppx);
      const int h = std::max(1, (dev->TextHeight("Wg") * 254 + ppy - 1) / ppy);
      const int s = std::max(0, RoundInt(h * FStyle->Spacing()));
      width = RoundInt((FStyle->LeftMargin() + FStyle->RightMargin()) * x) + textWidth;
      // s is the pitch between line starts, so n lines take h plus (n-1)*s, plus the margins
      // counted in line heights.
      height = RoundInt((FStyle->TopMargin() + FStyle->BottomMargin()) * h) + h + (n - 1) * s;
    }
  }
  if (HasGraphic()) {
    const TGraphic *g = FPicture->Graphic();
    // The picture size in band units at the field's PPI. For example, 300 px at 150 ppi gives 508.
    width = std::max(width, g->Width() * 254 / FPPI);
    height = std::max(height, g->Height() * 254 / FPPI);
  }
}

// --------------------------------------------------------------- painting

namespace {

std::function<void(const TMPrintCutText &)> &CutTextReport()
{
  // A single report shared by every field in the program.
  static std::function<void(const TMPrintCutText &)> report;
  return report;
}

}  // namespace

std::string TMPrintCutText::Describe() const
{
  // Gives text such as Band.Field: "first line" needs N px, has M.
  return Band + "." + Field + ": \"" + Text + "\" needs " + std::to_string(Needed) + " px, has " +
         std::to_string(Room);
}

std::function<void(const TMPrintCutText &)> CheckPrintedTexts(std::function<void(const TMPrintCutText &)> Report)
{
  // Installs the new report and hands back the previous one.
  return std::exchange(CutTextReport(), std::move(Report));
}

void TMPrintField::Paint(TCanvas *canvas, const TRect &rect, int xppi, int yppi, TMPrintContext context)
{
  // Wraps the canvas in a device with the same resolutions, then paints through it.
  TMPrintCanvasDevice device(canvas, xppi, yppi);
  Paint(&device, rect, xppi, yppi, context);
}

void TMPrintField::Paint(TMPrintDevice *device, const TRect &rect, int xppi, int yppi, TMPrintContext context)
{
  TMPrintBand *band = GetBand();
  // Nothing is drawn without a band and a complete span.
  if (!band || !FColBegin || !FColEnd || !FRowBegin || !FRowEnd) return;
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // Band units to pixels: v*ppi/254, truncated.
  const TRect d(ToDevice(rect.Left, xppi), ToDevice(rect.Top, yppi), ToDevice(rect.Right, xppi),
                ToDevice(rect.Bottom, yppi));
  if (d.Width() <= 0 || d.Height() <= 0) return;
  const TRect c = device->ClipRect();
  // An inclusive test: an area that only touches the clip edge is still painted.
  if (d.Right < c.Left || c.Right < d.Left || d.Bottom < c.Top || c.Bottom < d.Top) return;
  if (FOwnerDraw) {
    // Owner draw receives the rect in band units and replaces all built-in painting, the
    // background included.
    if (band->OnOwnerDraw) band->OnOwnerDraw(band, this, device->Canvas(), rect, xppi, yppi, context);
    return;
  }
  if (FBackground) device->FillRect(d, FBackgroundColor);
  // Later steps paint over earlier ones. No picture is drawn for mpcPrinterNoRaster.
  if (HasGraphic() && context != mpcPrinterNoRaster) PaintPicture(device, d, xppi, yppi);
  PaintFrame(device, d, xppi, yppi, context);
  PaintText(device, d, xppi, yppi, context);
}

void TMPrintField::PaintPicture(TMPrintDevice *device, const TRect &d, int xppi, int yppi)
{
  TGraphic *g = FPicture->Graphic();
  // Rescales from the field's PPI to the device. For example, 300 px at 150 ppi onto 600 ppi gives
  // 1200 px.
  const int pw = g->Width() * xppi / FPPI, ph = g->Height() * yppi / FPPI;
  auto place = [](TMAlignment a, int lo, int hi, int size) {
    switch (a) {
    case maRightBottom:
      return hi - size;
    case maCenter:
      // Centring. For example, lo=0, hi=100, size=40 gives 30; a picture larger than the area
      // starts before lo.
      return (lo + hi - size) / 2;
    default:
      return lo;
    }
  };
  const int x = place(FAlignmentH, d.Left, d.Right, pw), y = place(FAlignmentV, d.Top, d.Bottom, ph);
  const TRect p(x, y, x + pw, y + ph);
  TRect v;
  // v is the visible part; a picture that misses the area entirely is skipped.
  if (!IntersectRect(v, d, p)) return;
  TColor key;
  if (g->InheritsFrom("TBitmap")) {
    auto *bmp = static_cast<TBitmap *>(g);
    // Making the bitmap transparent is no change of the field.
    auto keep = std::move(FPicture->OnChange);
    auto keepGraphic = std::move(g->OnChange);
    FPicture->OnChange = nullptr;
    g->OnChange = nullptr;
    // Auto transparency is switched on with both handlers off, so the field sees no change.
    bmp->SetTransparentMode(tmAuto);
    bmp->SetTransparent(true);
    g->OnChange = std::move(keepGraphic);
    FPicture->OnChange = std::move(keep);
    key = ColorToRGB(bmp->TransparentColor());
  } else {
    // Non-bitmap graphics are keyed on the background colour, or on white without a background.
    key = FBackground ? ColorToRGB(FBackgroundColor) : clWhite;
  }
  device->DrawPicture(g, p, v, key, FBackground ? FBackgroundColor : clWhite);
}

void TMPrintField::PaintFrame(TMPrintDevice *device, const TRect &d, int xppi, int yppi, TMPrintContext context)
{
  const bool printer = context == mpcPrinter || context == mpcPrinterNoRaster;
  // Thickness in pixels, capped at the area's size. Below one pixel, printers skip the side and
  // screens draw 1 px. For example, 2 units at 96 ppi gives 0, so 1 px on screen; at 600 ppi it
  // gives 4 px.
  auto thickness = [&](int real, int ppi, int limit) {
    if (real == 0) return 0;
    int t = std::min(real * ppi / 254, limit);
    if (t < 1) t = printer ? 0 : 1;
    return t;
  };
  // The left and top sides use the lowest-index column and row, the right and bottom sides the
  // highest, whatever the order of the ends.
  TMPrintColumn *lowCol = FColBegin->Index() <= FColEnd->Index() ? FColBegin : FColEnd;
  TMPrintColumn *highCol = lowCol == FColBegin ? FColEnd : FColBegin;
  TMPrintRow *lowRow = FRowBegin->Index() <= FRowEnd->Index() ? FRowBegin : FRowEnd;
  TMPrintRow *highRow = lowRow == FRowBegin ? FRowEnd : FRowBegin;
  // Sides 0 left, 1 top, 2 right, 3 bottom; a side is drawn only when its frame value is 1.
  if (FFrame[0] == 1)
    if (int t = thickness(lowCol->GetRealWidth(), xppi, d.Width()))
      device->FillRect(TRect(d.Left, d.Top, d.Left + t, d.Bottom), FFrameColor);
  if (FFrame[2] == 1)
    if (int t = thickness(highCol->GetRealWidth(), xppi, d.Width()))
      device->FillRect(TRect(d.Right - t, d.Top, d.Right, d.Bottom), FFrameColor);
  if (FFrame[1] == 1)
    if (int t = thickness(lowRow->GetRealHeight(), yppi, d.Height()))
      device->FillRect(TRect(d.Left, d.Top, d.Right, d.Top + t), FFrameColor);
  if (FFrame[3] == 1)
    if (int t = thickness(highRow->GetRealHeight(), yppi, d.Height()))
      device->FillRect(TRect(d.Left, d.Bottom - t, d.Right, d.Bottom), FFrameColor);
}

void TMPrintField::PaintText(TMPrintDevice *device, const TRect &d, int xppi, int yppi, TMPrintContext context)
{
  TStringList lines;
  const int n = ComputeTrueLines(&lines, false);
  if (n == 0 || !FStyle) return;
  TMPrintLogFont font;
  PrepareFont(font, yppi);
  device->SelectFont(font);
  const double cs = FStyle->CharSpacing();
  std::vector<int> widths(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    widths[static_cast<size_t>(k)] =
        cs > 0 ? static_cast<int>(std::ceil(static_cast<double>(lines.Get(k).size()) * cs * xppi / 254))
               : device->TextWidth(lines.Get(k));
  const int cw = std::max(1, device->TextWidth("x"));
  const int lh = std::max(1, device->TextHeight("Wg"));
  const int s = std::max(0, RoundInt(lh * FStyle->Spacing()));
  // Block height across the lines. For example, lh=40 with spacing 1.2 gives s=48, so three lines
  // take 40+96=136.
  const int H = lh + (n - 1) * s;
  const int ml = RoundInt(FStyle->LeftMargin() * cw), mr = RoundInt(FStyle->RightMargin() * cw);
  const int mt = RoundInt(FStyle->TopMargin() * lh), mb = RoundInt(FStyle->BottomMargin() * lh);
  if (CutTextReport()) {
    const bool across = FRotation == frot90 || FRotation == frot270;
    // Room across the lines, after the top and bottom margins. Only the first line goes into the
    // report.
    const int room = (across ? d.Width() : d.Height()) - mt - mb;
    if (H > room) {
      TMPrintBand *band = GetBand();
      CutTextReport()({band ? band->Name() : std::string(), Name(), lines.Get(0), H, room});
    }
  }
  int L = d.Left, T = d.Top, R = d.Right, B = d.Bottom;
  // The margins turn with the text: left and right count in "x" widths
  // along it, top and bottom in line heights across it.
  switch (FRotation) {
  case frot0:
    L += ml, T += mt, R -= mr, B -= mb;
    break;
  case frot90:
    L += mt, T += mr, R -= mb, B -= ml;
    break;
  case frot180:
    L += mr, T += mb, R -= ml, B -= mt;
    break;
  case frot270:
    L += mb, T += ml, R -= mt, B -= mr;
    break;
  }
  // a is the start of the line block across the lines, chosen by vertical alignment relative to
  // the turned text. For frot0, T=10, B=210 and H=136 centre at (10+210-136)/2=42. For frot180 the
  // block hangs from B upward.
  int a = 0;
  switch (FRotation) {
  case frot0:
    a = FAlignmentV == maLeftTop ? T : FAlignmentV == maRightBottom ? B - H : (T + B - H) / 2;
    break;
  case frot90:
    a = FAlignmentV == maLeftTop ? L : FAlignmentV == maRightBottom ? R - H : (L + R - H) / 2;
    break;
  case frot180:
    a = FAlignmentV == maLeftTop ? B : FAlignmentV == maRightBottom ? T + H : (T + B + H) / 2;
    break;
  case frot270:
    a = FAlignmentV == maLeftTop ? R : FAlignmentV == maRightBottom ? L + H : (L + R + H) / 2;
    break;
  }
  const bool across = FRotation == frot90 || FRotation == frot270;
  const double c = cs * (across ? yppi : xppi) / 254.0;
  // Bitmap text is used only when painting to a printer with a positive font quality.
  const bool bitmapRoute = context == mpcPrinter && FStyle->FontQuality() > 0;
  int bw = 0, bh = 0;
  TColor key = clWhite;
  if (bitmapRoute) {
    // Each line's strip is one line high and spans the whole area along the text.
    bw = across ? lh : d.Width();
    bh = across ? d.Height() : lh;
    // The key is white unless the font is white, so it never matches the text colour.
    key = ColorToRGB(FStyle->Font()->Color()) == clWhite ? clBlack : clWhite;
  }
  for (int k = 0; k < n; ++k) {
    const int w = widths[static_cast<size_t>(k)];
    int x = 0, y = 0;
    TRect box;
    switch (FRotation) {
    case frot0:
      y = a + k * s;
      x = FAlignmentH == maLeftTop ? L : FAlignmentH == maRightBottom ? R - w : (L + R - w) / 2;
      box = TRect(x, y, x + w, y + lh);
      break;
    case frot90:
      x = a + k * s;
      // For frot90, y is the bottom end of the line, since the text runs upward; the box rises by
      // w from y.
      y = FAlignmentH == maLeftTop ? B : FAlignmentH == maRightBottom ? T + w : (T + B + w) / 2;
      box = TRect(x, y - w, x + lh, y);
      break;
    case frot180:
      y = a - k * s;
      x = FAlignmentH == maLeftTop ? R : FAlignmentH == maRightBottom ? L + w : (L + R + w) / 2;
      box = TRect(x - w, y - lh, x, y);
      break;
    case frot270:
      x = a - k * s;
      y = FAlignmentH == maLeftTop ? T : FAlignmentH == maRightBottom ? B - w : (T + B - w) / 2;
      box = TRect(x - lh, y, x, y + w);
      break;
    }
    // Lines whose box lies wholly outside the area are skipped.
    if (!Meets(box, d)) continue;
    const std::string line = lines.Get(k);
    // Reference points of the pieces written: the whole line, or one per
    // character at the fixed pitch.
    std::vector<TMPrintTextPiece> pieces;
    if (cs > 0) {
      for (size_t i = 0; i < line.size(); ++i) {
        // Character positions at the fixed pitch, in pixels, stepped along the text's direction.
        const int off = RoundInt(static_cast<double>(i) * c);
        int px = x, py = y;
        switch (FRotation) {
        case frot0: px += off; break;
        case frot90: py -= off; break;
        case frot180: px -= off; break;
        case frot270: py += off; break;
        }
        pieces.push_back({px, py, std::string(1, line[i])});
      }
    } else {
      pieces.push_back({x, y, line});
    }
    if (!bitmapRoute) {
      // Each piece is written at its reference point, with d as the last argument.
      for (const auto &p : pieces) device->TextOut(p.X, p.Y, p.Text, d);
      continue;
    }
    int wx = 0, wy = 0, dx = 0, dy = 0;
    switch (FRotation) {
    // wx and wy give the line's reference point inside the strip; dx and dy give the strip's
    // position on the device.
    case frot0: wx = x - d.Left, wy = 0, dx = d.Left, dy = y; break;
    case frot90: wx = 0, wy = y - d.Top, dx = x, dy = d.Top; break;
    case frot180: wx = x - d.Left, wy = bh, dx = d.Left, dy = y - bh; break;
    case frot270: wx = bw, wy = y - d.Top, dx = x - bw, dy = d.Top; break;
    }
    for (auto &p : pieces) {
      // Moves the pieces from device coordinates into strip coordinates.
      p.X += wx - x;
      p.Y += wy - y;
    }
    device->BitmapText(bw, bh, key, pieces, dx, dy);
  }
}

void TMPrintField::TextPaint(TMPrintCharMap *map, const TRect &rect)
{
  // rect is in character cells, half-open: Right-1 and Bottom-1 are the last cells.
  if (!FColBegin || !FColEnd || !FRowBegin || !FRowEnd) return;
  auto put = [map](int x, int y, int l, int u, int r, int dn) {
    if (TMPrintChar *cell = map->Chars(x, y)) cell->PutFrame(l, u, r, dn);
  };
  const bool colB = FColBegin->GetRealTextWidth() > 0, colE = FColEnd->GetRealTextWidth() > 0;
  const bool rowB = FRowBegin->GetRealTextHeight() > 0, rowE = FRowEnd->GetRealTextHeight() > 0;
  auto vertical = [&](int x, int v) {
    for (int y = rect.Top; y <= rect.Bottom - 1; ++y) {
      // The line's end cells carry only the inward stroke when the end row has text height, so the
      // line stops at the field's edge.
      if (y == rect.Top && rowB)
        put(x, y, 0, 0, 0, v);
      else if (y == rect.Bottom - 1 && rowE)
        put(x, y, 0, v, 0, 0);
      else
        put(x, y, 0, v, 0, v);
    }
  };
  auto horizontal = [&](int y, int v) {
    for (int x = rect.Left; x <= rect.Right - 1; ++x) {
      if (x == rect.Left && colB)
        put(x, y, 0, 0, v, 0);
      else if (x == rect.Right - 1 && colE)
        put(x, y, v, 0, 0, 0);
      else
        put(x, y, v, 0, v, 0);
    }
  };
  // A side is drawn only when its end column or row has text extent and the rect is more than one
  // cell long.
  if (FTextFrame[0] > 0 && colB && rect.Height() > 1) vertical(rect.Left, FTextFrame[0]);
  if (FTextFrame[1] > 0 && rowB && rect.Width() > 1) horizontal(rect.Top, FTextFrame[1]);
  if (FTextFrame[2] > 0 && colE && rect.Height() > 1) vertical(rect.Right - 1, FTextFrame[2]);
  if (FTextFrame[3] > 0 && rowE && rect.Width() > 1) horizontal(rect.Bottom - 1, FTextFrame[3]);
  TStringList lines;
  const int n = ComputeTrueLines(&lines, true);
  int first = rect.Top;
  if (FAlignmentV == maRightBottom)
    first = rect.Bottom - n;
  else if (FAlignmentV == maCenter)
    first = FloorDiv(rect.Top + rect.Bottom - n, 2);
  const TFontStyles style = FStyle ? FStyle->TextModeStyle() : 0;
  for (int k = 0; k < n; ++k) {
    const int row = first + k;
    // Rows and columns outside rect are skipped; cells the map does not return are skipped too.
    if (row < rect.Top || row > rect.Bottom - 1) continue;
    const std::string line = lines.Get(k);
    const int len = static_cast<int>(line.size());
    int start = rect.Left;
    if (FAlignmentH == maRightBottom)
      start = rect.Right - len;
    else if (FAlignmentH == maCenter)
      start = FloorDiv(rect.Left + rect.Right - len, 2);
    for (int j = 0; j < len; ++j) {
      const int col = start + j;
      if (col < rect.Left || col > rect.Right - 1) continue;
      if (TMPrintChar *cell = map->Chars(col, row)) cell->PutCharacter(style, line[static_cast<size_t>(j)]);
    }
  }
}

// ------------------------------------------------------------- collection

TMPrintFields::TMPrintFields(TMPrintBand *band)
    : TMPrintCollection(
          band, "Fields", [](TCollection *c) -> TCollectionItem * { return new TMPrintField(c); }, 924, 925, 926)
{
}

TMPrintFields::~TMPrintFields() = default;
