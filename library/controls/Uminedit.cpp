/*
 * Implements the grids' in-place editor, its two drop-down pop-ups and the drawn parts around the
 * edit. When the grid calls UpdateContents, the editor asks it for the selected cell's style and
 * check state. SetAttributes then stores them, creates the needed pop-up once, and lays out the
 * text rectangle and the parts. The parts pass their mouse events to the editor in its own
 * coordinates and are painted by PaintPart. Keys go through PopupKey before the edit sees them.
 * DropDown fills the list or calendar from the grid, and CloseUp reports the choice back through
 * DropSelect or DateTimeSelect, then reloads the cell.
 */
#include "library/controls/Uminedit.h"

#include <algorithm>

#include "library/controls/Mctrlerr.h"
#include "library/controls/Ucstgrid.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "platform/vcl/Forms.h"

namespace {

// The pop-ups' search pause and the length of the typed prefix.
constexpr uint32_t SearchPause = 2000;
// Keys more than 2000 ms apart start a new prefix. Characters past the 32nd are not added, but
// every key still runs the search.
constexpr size_t SearchMax = 32;

// The pop-ups are created with the editor as their owner, so this finds the editor from a pop-up.
// It gives null for a null component or for an owner of another type.
TMInplaceEdit *OwningEditor(const TComponent *C)
{
  return C ? dynamic_cast<TMInplaceEdit *>(C->Owner()) : nullptr;
}

// A raised (or pushed, flat) button face with a small filled triangle.
void DrawArrowButton(TCanvas *C, const TRect &R, bool Up, bool Pushed, bool Inactive)
{
  // The face is filled first, then either a flat shadow frame when pushed or a raised edge drawn
  // over it.
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(R);
  TRect E = R;
  if (Pushed) {
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(R);
  } else {
    DrawEdge(C, E, EDGE_RAISED, BF_RECT);
  }
  // When pushed, the triangle shifts one pixel right and down so the face looks pressed in.
  const int off = Pushed ? 1 : 0;
  const int cx = (R.Left + R.Right) / 2 + off;
  const int cy = (R.Top + R.Bottom) / 2 + off;
  // The triangle's half-width is a quarter of the shorter side, at least 1. For a 17x20 rectangle
  // h is 4, so the triangle is 8 pixels wide.
  const int h = std::max(1, std::min(R.Width(), R.Height()) / 4);
  const TColor col = Inactive ? clGrayText : clBtnText;
  C->Pen()->SetColor(col);
  C->Brush()->SetColor(col);
  // An up triangle has its base below the centre and its apex above; a down triangle is the mirror
  // image.
  if (Up)
    C->Polygon({TPoint(cx - h, cy + h / 2), TPoint(cx + h, cy + h / 2), TPoint(cx, cy - h / 2 - 1)});
  else
    C->Polygon({TPoint(cx - h, cy - h / 2), TPoint(cx + h, cy - h / 2), TPoint(cx, cy + h / 2 + 1)});
}

}  // namespace

// ---------------------------------------------------------------- parts

// A drawn part of the editor (its button, the other lines of a multi-line
// row, the grid lines along its edges). Its mouse goes to the editor, so the
// edit's caret never moves under a button press.
class TMInplacePart : public TCustomControl
{
  HLV_CLASS(TMInplacePart, TCustomControl)
 public:
  // A part is owned and parented by the editor and stays hidden until LayoutParts gives it a
  // non-empty rectangle. Having no tab stop keeps the keyboard focus in the edit.
  TMInplacePart(TMInplaceEdit *E) : TCustomControl(E), Editor(E)
  {
    FTabStop = false;
    FDblClickEvents = false;
    SetCursor(crArrow);
    SetParent(E);
    SetVisible(false);
  }
  void Paint() override { Editor->PaintPart(this); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
  {
    // The part's own coordinates are shifted by its position, because the editor's calls expect
    // editor client coordinates.
    const int x = X + Left(), y = Y + Top();
    // MouseButtonClick handles row lines, the button column and drop double clicks first; anything
    // it declines becomes an ordinary editor MouseDown.
    if (!Editor->MouseButtonClick(Button, Shift.Contains(ssDouble), x, y)) Editor->MouseDown(Button, Shift, x, y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override { Editor->MouseMove(Shift, X + Left(), Y + Top()); }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
  {
    Editor->MouseUp(Button, Shift, X + Left(), Y + Top());
  }
  TMInplaceEdit *Editor;
};

// ---------------------------------------------------------------- TMPopupListbox

TMPopupListbox::TMPopupListbox(TComponent *AOwner) : TListBox(AOwner)
{
  FTabStop = false;
  SetItemHeight(11);
  SetVisible(false);
}

void TMPopupListbox::KeyPress(char &Key)
{
  // Backspace and Escape forget the typed prefix and keep the list box's default handling.
  if (Key == '\b' || Key == 27) {
    SearchText.clear();
    TListBox::KeyPress(Key);
    return;
  }
  // Other control characters pass through unchanged and leave the prefix alone.
  if (static_cast<unsigned char>(Key) < 32) {
    TListBox::KeyPress(Key);
    return;
  }
  // Unsigned subtraction stays correct when the tick count wraps around.
  const uint32_t now = GetTickCount();
  if (now - LastKeyTime > SearchPause) SearchText.clear();
  LastKeyTime = now;
  if (SearchText.size() < SearchMax) SearchText += Key;
  const std::string wanted = AnsiUpperCase(SearchText);
  // Matching ignores case and the first item with the prefix wins. For example, typing "br"
  // quickly selects the first item starting with "BR". If nothing matches, the selection stays as
  // it was.
  for (int i = 0; i < Items()->Count(); ++i) {
    if (AnsiUpperCase(Items()->Strings(i).substr(0, SearchText.size())) == wanted) {
      SetItemIndex(i);
      break;
    }
  }
  // The key is consumed so the list box does not run its own incremental search as well.
  Key = 0;
}

void TMPopupListbox::MouseMove(TShiftState Shift, int X, int Y)
{
  TListBox::MouseMove(Shift, X, Y);
  // With true, ItemAtPos gives -1 outside the items, so the selection follows the pointer only
  // over real items.
  const int i = ItemAtPos(TPoint(X, Y), true);
  if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
}

void TMPopupListbox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TListBox::MouseUp(Button, Shift, X, Y);
  // A middle release does nothing. A left release on an item accepts it. A left release elsewhere,
  // or a right release, closes the list without accepting.
  if (Button == mbMiddle) return;
  bool accept = false;
  if (Button == mbLeft) {
    const int i = ItemAtPos(TPoint(X, Y), true);
    if (i >= 0) {
      SetItemIndex(i);
      accept = true;
    }
  }
  if (TMInplaceEdit *e = OwningEditor(this)) e->CloseUp(accept);
}

// ---------------------------------------------------------------- TMPopupCalendar

TMPopupCalendar::TMPopupCalendar(TComponent *AOwner) : TMonthCalendar(AOwner), PointerDate(::Date())
{
  FTabStop = false;
  SetShowToday(false);
  SetShowTodayCircle(false);
  SetWeekNumbers(false);
  // Auto size is switched off and then on again so that setting it to true takes effect as a
  // change.
  SetAutoSize(false);
  SetAutoSize(true);
  SetVisible(false);
}

// A zero limit means no limit. A date before a nonzero MinDate becomes MinDate, and a date after a
// nonzero MaxDate becomes MaxDate.
TDateTime TMPopupCalendar::Clamp(TDateTime D) const
{
  if (MinDate() != 0 && D < MinDate()) D = MinDate();
  if (MaxDate() != 0 && D > MaxDate()) D = MaxDate();
  return D;
}

// This always reports success, because an out-of-range date is clamped rather than refused.
bool TMPopupCalendar::MsgSetDateTime(TDateTime Value)
{
  TMonthCalendar::SetDate(Clamp(Value));
  return true;
}

// The error names the violated limit as a four-digit-year date: 502 above the maximum, 501 below
// the minimum. Zero limits never throw.
void TMPopupCalendar::CheckValidDate(TDateTime Value)
{
  if (MaxDate() != 0 && Value > MaxDate()) throw EMCtrlsError(502, TdtTools(MaxDate()).ToString(fmt4YDate));
  if (MinDate() != 0 && Value < MinDate()) throw EMCtrlsError(501, TdtTools(MinDate()).ToString(fmt4YDate));
}

// The grid's days become a bit mask with day d at bit d-1, so days {1, 15} give 0x4001. Numbers
// outside 1..31 are ignored.
void TMPopupCalendar::GetMonthBoldInfo(int Year, int Month, unsigned &BoldDays)
{
  TQelSetOfIntegers days(32);
  DoGetBoldDays(Year, Month, &days);
  BoldDays = 0;
  for (int i = 0; i < days.GetCount(); ++i) {
    const int d = days.GetValues(i);
    if (d >= 1 && d <= 31) BoldDays |= 1u << (d - 1);
  }
  TMonthCalendar::GetMonthBoldInfo(Year, Month, BoldDays);
}

// Without an owning editor the set stays empty, so no day is bold.
void TMPopupCalendar::DoGetBoldDays(int Year, int Month, TQelSetOfIntegers *BoldDays)
{
  if (TMInplaceEdit *e = OwningEditor(this)) e->GetBoldDays(Year, Month, BoldDays);
}

void TMPopupCalendar::MouseMove(TShiftState Shift, int X, int Y)
{
  // Reset first, so that hovering off a date leaves no valid pointer date.
  PointerDateValid = false;
  TMonthCalendar::MouseMove(Shift, X, Y);
  const TCalHitTestInfo hit = HitTest(X, Y);
  if (hit.Hit != mchtCalendarDate || hit.Date == 0) return;
  PointerDate = hit.Date;
  const TDateTime moved = Clamp(hit.Date);
  // A hovered date outside the limits moves the selection to the nearest limit but is marked
  // invalid, so releasing on it will not accept.
  PointerDateValid = moved == hit.Date;
  TMonthCalendar::SetDate(moved);
}

void TMPopupCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  TMonthCalendar::MouseUp(Button, Shift, X, Y);
  const TCalHitTestInfo hit = HitTest(X, Y);
  TMInplaceEdit *e = OwningEditor(this);
  // A right release, or a release outside the calendar, cancels the pop-up.
  if (Button == mbRight || hit.Hit == mchtNowhere) {
    if (e) e->CloseUp(false);
    return;
  }
  // Only a left release on the same in-range date that was last hovered accepts. Releases on other
  // areas, such as the month navigation, keep the calendar open.
  if (Button != mbLeft || hit.Hit != mchtCalendarDate || !PointerDateValid || hit.Date == 0) return;
  if (Clamp(hit.Date) != hit.Date || hit.Date != PointerDate) return;
  TMonthCalendar::SetDate(hit.Date);
  if (e) e->CloseUp(true);
}

// ---------------------------------------------------------------- TMInplaceEdit

TMInplaceEdit::TMInplaceEdit(TComponent *AOwner) : TInplaceEdit(AOwner), ButtonWidth(GetSystemMetrics(SM_CXVSCROLL))
{
  // The button is as wide as a vertical scroll bar. All parts are created once here and start
  // hidden.
  FButton = new TMInplacePart(this);
  FAbove = new TMInplacePart(this);
  FBelow = new TMInplacePart(this);
  FVertLine = new TMInplacePart(this);
  FHorzLine = new TMInplacePart(this);
  for (TMInplacePart *&edge : FEdges) edge = new TMInplacePart(this);
}

TMInplaceEdit::~TMInplaceEdit() = default;

TMCustomGrid *TMInplaceEdit::MGrid() const { return dynamic_cast<TMCustomGrid *>(Grid()); }

void TMInplaceEdit::SetAttributes(TMEditStyle AStyle, bool AAllowEdit, bool AChecked)
{
  // Repeated calls with the same attributes skip the relayout and repaint.
  if (AStyle == FEditStyle && AAllowEdit == FAllowEdit && AChecked == FChecked) return;
  FEditStyle = AStyle;
  FAllowEdit = AAllowEdit;
  FChecked = AChecked;
  // Check styles are never typed into, and neither are cells whose editing is not allowed.
  SetReadOnly(IsCheckStyle(AStyle) || !AAllowEdit);
  // Each pop-up is created the first time its style appears and is kept. A style change only
  // switches which one is active, and other styles have none.
  if (AStyle == mesDrop) {
    if (!FPopupList) {
      FPopupList = new TMPopupListbox(this);
      FPopupList->SetParent(this);
    }
    FActivePopup = FPopupList;
  } else if (AStyle == mesCalendar) {
    if (!FPopupCalendar) {
      FPopupCalendar = new TMPopupCalendar(this);
      FPopupCalendar->SetParent(this);
    }
    FActivePopup = FPopupCalendar;
  } else {
    FActivePopup = nullptr;
  }
  BoundsChanged();
  Invalidate();
}

void TMInplaceEdit::UpdateContents()
{
  TMCustomGrid *g = MGrid();
  if (g) {
    TMEditStyle style = mesEdit;
    bool allow = true, checked = false;
    g->GetEditStyle(g->SelCol(), g->SelRow(), style, allow);
    // The check state is asked for only for check styles. Otherwise the cell counts as unchecked,
    // and without a grid the previous attributes stay.
    if (IsCheckStyle(style)) {
      bool grayed = false;
      g->GetCheckState(g->SelCol(), g->SelRow(), checked, allow, grayed);
    }
    SetAttributes(style, allow, checked);
  }
  TInplaceEdit::UpdateContents();
  // The check face is repainted because the checked state may have changed.
  if (IsCheckStyle(FEditStyle)) InvalidateButton();
}

// The caret is at the very start or end with nothing selected. KeyDown uses this to let Left,
// Right, Home and End leave the cell.
bool TMInplaceEdit::MLeftSide() const { return SelStart() == 0 && SelLength() == 0; }

bool TMInplaceEdit::MRightSide() const
{
  const int n = int(Text().size());
  return SelStart() == n && SelLength() == 0;
}

int TMInplaceEdit::LineTop() const
{
  TMCustomGrid *g = MGrid();
  if (!g || g->LinesPerRow() <= 1) return 0;
  const int line = g->GetEditedLineOfCurrent();
  int top = 0;
  for (int i = 0; i < line; ++i) top += g->LineHeight(i);
  return top;
}

// In a single-line row the band is the whole editor height.
int TMInplaceEdit::LineBottom() const
{
  TMCustomGrid *g = MGrid();
  if (!g || g->LinesPerRow() <= 1) return Height();
  return LineTop() + g->LineHeight(g->GetEditedLineOfCurrent());
}

// Styles from mesButton through mesRightCheck in enum order put the button at the right edge;
// mesLeftCheck puts it at the left. Either way it spans only the edited line's band.
TRect TMInplaceEdit::ButtonRect() const
{
  if (FEditStyle >= mesButton && FEditStyle <= mesRightCheck)
    return TRect(Width() - ButtonWidth, LineTop(), Width(), LineBottom());
  if (FEditStyle == mesLeftCheck) return TRect(0, LineTop(), ButtonWidth, LineBottom());
  return TRect();
}

// An I-beam shows only over the edited line outside the button; other lines and the button get an
// arrow.
TCursor TMInplaceEdit::CursorAt(int X, int Y) const
{
  const TRect b = ButtonRect();
  if (!b.IsEmpty() && X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) return crArrow;
  if (Y < LineTop() || Y >= LineBottom()) return crArrow;
  return crIBeam;
}

// Every move or resize recomputes the text rectangle and the parts.
void TMInplaceEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
  TInplaceEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  BoundsChanged();
}

// The text rectangle is inset 3 pixels at the sides and 1 at the top, and stops short of the grid
// lines. Width 100 with a 1-pixel vertical line and a right button of 17 gives Left 3 and Right
// 79.
void TMInplaceEdit::BoundsChanged()
{
  TMCustomGrid *g = MGrid();
  const int vl = g && g->ShowVerticalLine() ? g->GridLineSize() : 0;
  const int hl = g && g->ShowHorizontalLine() ? g->GridLineSize() : 0;
  TRect r(3, 1, Width() - vl - 3, Height() - hl);
  // A bordered grid's sunken frame takes 2 more pixels on every side.
  if (g && g->DrawBorder()) r = TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  if (g && g->LinesPerRow() > 1) {
    const int top = r.Top;
    // The text is limited to the edited line's band, which is offset from the rectangle's original
    // top.
    r.Top += LineTop();
    r.Bottom = std::min(r.Bottom, top + LineBottom());
  }
  // The text area gives way to the button on the same side the button is placed.
  if (FEditStyle >= mesButton && FEditStyle <= mesRightCheck)
    r.Right -= ButtonWidth;
  else if (FEditStyle == mesLeftCheck)
    r.Left += ButtonWidth;
  SetFormattingRect(r);
  LayoutParts();
}

// Lays out every drawn part: the grid lines on the right and bottom, the frame strips, the bands
// of the other lines, and the button. Each part is clipped into the working area left by the parts
// before it.
void TMInplaceEdit::LayoutParts()
{
  TMCustomGrid *g = MGrid();
  const int vl = g && g->ShowVerticalLine() ? g->GridLineSize() : 0;
  const int hl = g && g->ShowHorizontalLine() ? g->GridLineSize() : 0;
  // An empty rectangle hides a part; otherwise it is moved, shown and repainted.
  auto place = [](TMInplacePart *p, const TRect &r) {
    if (r.IsEmpty()) {
      p->SetVisible(false);
      return;
    }
    p->SetBoundsRect(r);
    p->SetVisible(true);
    p->Invalidate();
  };
  // The vertical line spans the full height, and the horizontal line stops short of it.
  place(FVertLine, vl ? TRect(Width() - vl, 0, Width(), Height()) : TRect());
  place(FHorzLine, hl ? TRect(0, Height() - hl, Width() - vl, Height()) : TRect());
  // The working area: inside the grid lines, and inside the sunken frame of a bordered grid.
  TRect work(0, 0, Width() - vl, Height() - hl);
  const bool framed = g && g->DrawBorder();
  // The frame's outer rectangle is kept so that PaintPart can draw one continuous edge through all
  // four strips.
  FFramed = work;
  place(FEdges[0], framed ? TRect(work.Left, work.Top, work.Right, work.Top + 2) : TRect());
  place(FEdges[1], framed ? TRect(work.Left, work.Bottom - 2, work.Right, work.Bottom) : TRect());
  place(FEdges[2], framed ? TRect(work.Left, work.Top + 2, work.Left + 2, work.Bottom - 2) : TRect());
  place(FEdges[3], framed ? TRect(work.Right - 2, work.Top + 2, work.Right, work.Bottom - 2) : TRect());
  // The top and bottom strips span the full width, and the side strips fill between them. What
  // lies inside the frame is left for the other parts.
  if (framed) work = TRect(work.Left + 2, work.Top + 2, work.Right - 2, work.Bottom - 2);
  const bool multi = g && g->LinesPerRow() > 1;
  // The other lines of a multi-line row are covered by up to two bands, above and below the edited
  // line. A band is hidden when the edited line already reaches that edge.
  place(FAbove, multi && LineTop() > work.Top ? TRect(work.Left, work.Top, work.Right, LineTop()) : TRect());
  place(FBelow, multi && LineBottom() < work.Bottom ? TRect(work.Left, LineBottom(), work.Right, work.Bottom) : TRect());
  // The button keeps its width but is pushed inside the frame on its own side and clipped
  // vertically to the working area.
  TRect b = ButtonRect();
  if (!b.IsEmpty()) {
    if (FEditStyle == mesLeftCheck) {
      b.Left = std::max(b.Left, work.Left);
      b.Right = b.Left + ButtonWidth;
    } else {
      b.Right = std::min(b.Right, work.Right);
      b.Left = b.Right - ButtonWidth;
    }
    b.Top = std::max(b.Top, work.Top);
    b.Bottom = std::min(b.Bottom, work.Bottom);
  }
  place(FButton, b);
}

void TMInplaceEdit::InvalidateButton()
{
  if (FButton->Visible()) FButton->Invalidate();
}

// The part to paint is identified by comparing it against each stored part pointer. Edge strips,
// grid lines, line bands and the button are each handled in turn.
void TMInplaceEdit::PaintPart(TMInplacePart *Part)
{
  TCanvas *c = Part->Canvas();
  TMCustomGrid *g = MGrid();
  const TRect all(0, 0, Part->Width(), Part->Height());
  for (TMInplacePart *edge : FEdges)
    if (Part == edge) {
      // The whole frame is drawn in this strip's coordinates, so each strip shows only its own
      // slice of one sunken edge.
      TRect r(FFramed.Left - Part->Left(), FFramed.Top - Part->Top(), FFramed.Right - Part->Left(),
              FFramed.Bottom - Part->Top());
      DrawEdge(c, r, EDGE_SUNKEN, BF_RECT);
      return;
    }
  // The grid lines are filled with the grid's line colour, or with the button face colour when
  // there is no grid.
  if (Part == FVertLine || Part == FHorzLine) {
    c->Brush()->SetColor(g ? g->GridLineColor() : clBtnFace);
    c->FillRect(all);
    return;
  }
  if (Part == FAbove || Part == FBelow) {
    if (!g) return;
    // The other lines of the row, drawn as the grid draws them.
    const int col = g->SelCol(), row = g->SelRow();
    const int edited = g->GetEditedLineOfCurrent();
    int top = 0;
    // Every line of the row is walked. Only those that overlap this band and are not the edited
    // line are drawn.
    for (int line = 0; line < g->LinesPerRow(); ++line) {
      const int h = g->LineHeight(line);
      const int bandTop = top - Part->Top();
      top += h;
      if (line == edited || bandTop + h <= 0 || bandTop >= Part->Height()) continue;
      const TRect band(0, bandTop, Part->Width(), bandTop + h);
      // The grid's DoGet callbacks answer for CurrentLine, so it is pointed at each line in turn
      // and set back to 0 afterwards.
      g->CurrentLine = line;
      c->SetFont(g->Font());
      g->DoChangeFont(col, row, c->Font());
      TColor bg = g->Color(), fg = c->Font()->Color();
      g->DoGetColors(col, row, bg, fg, false);
      c->Brush()->SetColor(bg);
      c->FillRect(band);
      std::string txt;
      g->DoGetText(col, row, txt);
      TMAlignment al = maLeftTop;
      g->DoGetAlignment(col, row, al);
      c->Font()->SetColor(fg);
      const int w = c->TextWidth(txt);
      int x = 2;
      // Left-aligned text starts at 2. Right-aligned text starts at width-w-4, so a 100-wide band
      // with 40-wide text gives 56. Centred text starts at (width-w)/2-1. The text is then drawn
      // one pixel further right and down.
      if (al == maRightBottom) x = band.Width() - w - 4;
      else if (al == maCenter) x = (band.Width() - w) / 2 - 1;
      c->Brush()->SetStyle(bsClear);
      c->TextRect(band, band.Left + x + 1, band.Top + 1, txt);
      c->Brush()->SetStyle(bsSolid);
    }
    g->CurrentLine = 0;
    return;
  }
  // The button of the style.
  switch (FEditStyle) {
  case mesButton: {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(all);
    TRect e = all;
    if (FPressed) {
      c->Brush()->SetColor(clBtnShadow);
      c->FrameRect(all);
    } else {
      DrawEdge(c, e, EDGE_RAISED, BF_RECT);
    }
    // The ellipsis is three square dots of side Height/8, at least 1, placed 2s apart around the
    // centre. For example, height 16 gives 2-pixel dots.
    int s = Part->Height() / 8;
    if (s == 0) s = 1;
    const int off = FPressed ? 1 : 0;
    const int cx = all.Width() / 2 + off, cy = (all.Height() - s) / 2 + off;
    c->Brush()->SetColor(clBlack);
    for (int dx : {-2 * s, 0, 2 * s}) c->FillRect(TRect(cx + dx - s / 2, cy, cx + dx - s / 2 + s, cy + s));
    break;
  }
  // The upper half shows an up arrow and the lower half a down arrow; only the half being pressed
  // looks pushed.
  case mesUpDown: {
    const int mid = Part->Height() / 2;
    DrawArrowButton(c, TRect(0, 0, all.Width(), mid), true, FPressed && !FLowerHalf, false);
    DrawArrowButton(c, TRect(0, mid, all.Width(), all.Height()), false, FPressed && FLowerHalf, false);
    break;
  }
  case mesDrop:
  case mesCalendar:
    DrawArrowButton(c, all, false, FPressed, FActivePopup == nullptr);
    break;
  // A check is drawn flat while pressed and inactive when editing is not allowed.
  case mesRightCheck:
  case mesLeftCheck: {
    c->Brush()->SetColor(g ? g->Color() : clWindow);
    c->FillRect(all);
    unsigned state = DFCS_BUTTONCHECK;
    if (FPressed) state |= DFCS_FLAT;
    if (!FAllowEdit) state |= DFCS_INACTIVE;
    if (FChecked) state |= DFCS_CHECKED;
    DrawFrameControl(c, all, DFC_BUTTON, state);
    break;
  }
  default:
    break;
  }
}

void TMInplaceEdit::TrackButton(int X, int Y)
{
  const TRect b = ButtonRect();
  const bool pressed = !b.IsEmpty() && X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom;
  bool lower = true;
  // For up/down the pressed half follows the pointer and is kept when the pointer leaves the
  // button. For other styles the lower flag is always true.
  if (FEditStyle == mesUpDown) lower = pressed ? Y >= (b.Top + b.Bottom) / 2 : FLowerHalf;
  if (pressed != FPressed || lower != FLowerHalf) {
    FPressed = pressed;
    FLowerHalf = lower;
    InvalidateButton();
  }
}

// Passing (-1, -1) puts the pointer outside the button, so the button is drawn released before
// capture ends.
void TMInplaceEdit::StopTracking()
{
  if (!FTracking) return;
  TrackButton(-1, -1);
  FTracking = false;
  SetMouseCapture(false);
}

// This shows a keyboard-triggered click. The button is repainted at once in the pressed state, the
// previous flags are restored, and after a 100 ms pause that blocks the thread it is repainted
// normally.
void TMInplaceEdit::Flash(bool Lower)
{
  const bool p = FPressed, l = FLowerHalf;
  FPressed = true;
  FLowerHalf = Lower;
  if (FButton->Visible()) FButton->Repaint();
  FPressed = p;
  FLowerHalf = l;
  Sleep(100);
  if (FButton->Visible()) FButton->Repaint();
}

// Removes one queued character for this window, so that a key handled in KeyDown is not also typed
// by the edit.
void TMInplaceEdit::RemovePendingChar()
{
  TMsg m;
  PeekMessage(&m, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
}

// Keys are handled in order of priority. Pop-up keys come first. Then Space toggles a check,
// Alt/Ctrl+Enter clicks a check or the ellipsis, Alt/Ctrl+Up/Down steps an up/down cell, and arrow
// and page keys can move to another cell. Everything else goes to the edit.
void TMInplaceEdit::KeyDown(WORD &Key, TShiftState Shift)
{
  if (PopupKey(WM_KEYDOWN, Key, Shift)) {
    Key = 0;
    return;
  }
  TMCustomGrid *g = MGrid();
  const bool altCtrl = Shift.Contains(ssAlt) || Shift.Contains(ssCtrl);
  if (g && Key == VK_SPACE && IsCheckStyle(FEditStyle)) {
    RemovePendingChar();
    Key = 0;
    Flash(true);
    // The opposite state is requested, and UpdateContents then reloads whatever state the grid
    // actually kept.
    g->EditButtonClick(g->SelCol(), !FChecked);
    UpdateContents();
    return;
  }
  if (g && Key == VK_RETURN && altCtrl && (IsCheckStyle(FEditStyle) || FEditStyle == mesButton)) {
    RemovePendingChar();
    Key = 0;
    Flash(true);
    if (IsCheckStyle(FEditStyle)) {
      g->EditButtonClick(g->SelCol(), !FChecked);
      UpdateContents();
    } else {
      // A true result from the ellipsis click makes the grid hide the editor and move on.
      const bool leave = g->EditButtonClick(g->SelCol(), false);
      UpdateContents();
      if (leave) g->HideEditorGoForward();
    }
    return;
  }
  if (g && (Key == VK_UP || Key == VK_DOWN) && altCtrl && FEditStyle == mesUpDown) {
    RemovePendingChar();
    const bool down = Key == VK_DOWN;
    Key = 0;
    Flash(down);
    g->EditButtonClick(g->SelCol(), down);
    UpdateContents();
    return;
  }
  // Left, Right, Home and End leave the cell only with Ctrl or with the caret at that edge. Up,
  // Down and the page keys leave it unless a pop-up is open or Ctrl or Alt is held.
  if (g) {
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool free = !FDroppedDown && !ctrl && !Shift.Contains(ssAlt);
    TMGridNavigation nav = mgnNone;
    switch (Key) {
    case VK_LEFT: if (ctrl || MLeftSide()) nav = mgnLeft; break;
    case VK_RIGHT: if (ctrl || MRightSide()) nav = mgnRight; break;
    case VK_HOME: if (ctrl || MLeftSide()) nav = mgnFirstCol; break;
    case VK_END: if (ctrl || MRightSide()) nav = mgnLastCol; break;
    case VK_UP: if (free) nav = mgnUp; break;
    case VK_DOWN: if (free) nav = mgnDown; break;
    case VK_PRIOR: if (free) nav = mgnPageUp; break;
    case VK_NEXT: if (free) nav = mgnPageDown; break;
    default: break;
    }
    if (nav != mgnNone) {
      Key = 0;
      g->Navigate(nav, true, mrcSelectOnly, true);
      return;
    }
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

// Alt or Ctrl with Up or Down toggles the pop-up. Enter or Tab accepts while it is open, and
// Escape cancels. A zeroed Key tells the caller the key was used.
void TMInplaceEdit::DoDropDownKeys(WORD &Key, TShiftState Shift)
{
  const bool alt = Shift.Contains(ssAlt);
  if ((Key == VK_UP || Key == VK_DOWN) && (alt || Shift.Contains(ssCtrl))) {
    if (FDroppedDown)
      CloseUp(false);
    else
      DropDown();
    Key = 0;
  } else if ((Key == VK_RETURN || Key == VK_TAB) && !alt && FDroppedDown) {
    CloseUp(true);
    Key = 0;
  } else if (Key == VK_ESCAPE && !alt && FDroppedDown) {
    CloseUp(false);
    Key = 0;
  }
}

// The keys of a pop-up style, before the edit sees them: Enter counts only as
// a character; what the open pop-up does not close on goes to the pop-up.
bool TMInplaceEdit::PopupKey(UINT Msg, WORD Key, TShiftState Shift)
{
  // Only the list and calendar styles take part. Characters other than Enter, Tab and Escape skip
  // the open/close step.
  if (FEditStyle != mesDrop && FEditStyle != mesCalendar) return false;
  WORD k = Key;
  if (Msg == WM_CHAR) {
    if (k == '\r') k = VK_RETURN;
    else if (k == '\t') k = VK_TAB;
    else if (k == 27) k = VK_ESCAPE;
    else k = 0;
  }
  // Key-downs are checked here too, except Enter, whose key-down is never given to the open/close
  // step.
  if (k && !(Msg != WM_CHAR && k == VK_RETURN)) {
    DoDropDownKeys(k, Shift);
    if (!k) {
      // A key-down used here also removes the character it would produce, such as a Tab or an
      // Escape.
      if (Msg != WM_CHAR) RemovePendingChar();
      return true;
    }
  }
  // While a pop-up is open, any key it did not close on is sent to it, with lParam bit 29, the Alt
  // context bit, set when Alt is held.
  if (FDroppedDown && FActivePopup) {
    SendMessage(FActivePopup->Handle(), Msg, WPARAM(Key), Shift.Contains(ssAlt) ? LPARAM(0x20000000) : 0);
    return true;
  }
  return false;
}

// Both typing and any other text change notify the grid after the base edit has processed them.
void TMInplaceEdit::KeyPress(char &Key)
{
  TInplaceEdit::KeyPress(Key);
  if (TMCustomGrid *g = MGrid()) g->EditorChanged();
}

void TMInplaceEdit::Change()
{
  TInplaceEdit::Change();
  if (TMCustomGrid *g = MGrid()) g->EditorChanged();
}

// Leaving the editor cancels an open pop-up without accepting.
void TMInplaceEdit::DoExit()
{
  CloseUp(false);
  TInplaceEdit::DoExit();
}

void TMInplaceEdit::DoContextPopup(TPoint MousePos, bool &Handled)
{
  // An open list or calendar keeps the right button to itself.
  if (FDroppedDown) {
    Handled = true;
    return;
  }
  TInplaceEdit::DoContextPopup(MousePos, Handled);
}

// Handled characters skip the base edit entirely. Every other message still reaches it after the
// extra handling.
void TMInplaceEdit::Dispatch(TMessage &Message)
{
  switch (Message.Msg) {
  case WM_CHAR:
    if (PopupKey(WM_CHAR, WORD(static_cast<unsigned char>(Message.WParam)), TShiftState())) {
      Message.Result = 1;
      return;
    }
    break;
  case WM_CANCELMODE:
    StopTracking();
    break;
  // LParam carries the control that raised the cancel. The pop-up closes unless the cancel came
  // from the editor, one of its child controls, or either pop-up.
  case CM_CANCELMODE: {
    auto *from = reinterpret_cast<TControl *>(Message.LParam);
    const bool own = from == this || (from && (from->Parent() == this || from == FPopupList || from == FPopupCalendar));
    if (!own) CloseUp(false);
    break;
  }
  default:
    break;
  }
  TInplaceEdit::Dispatch(Message);
}

// Returns true when the press was taken over, so the part does not also pass it on as a MouseDown.
bool TMInplaceEdit::MouseButtonClick(TMouseButton Button, bool Double, int X, int Y)
{
  TMCustomGrid *g = MGrid();
  TShiftState left(ssLeft);
  if (Double) left << ssDouble;
  // In a multi-line row, any button pressed outside the edited line becomes a left press, whether
  // single or double.
  if (g && g->LinesPerRow() > 1 && (Y < LineTop() || Y >= LineBottom())) {
    MouseDown(mbLeft, left, X, Y);
    return true;
  }
  if (Button != mbLeft) return false;
  const TRect b = ButtonRect();
  // Only X is tested, so any left press in the button's column counts as a button press.
  if (!b.IsEmpty() && X >= b.Left && X < b.Right) {
    MouseDown(mbLeft, left, X, Y);
    return true;
  }
  // A double click on a drop cell outside the button selects the next value and accepts it at
  // once.
  if (Double && FEditStyle == mesDrop && FActivePopup) {
    DropDown();
    if (FPopupList) {
      const int n = FPopupList->Count();
      const int i = FPopupList->ItemIndex();
      // The selection moves to the next item, wrapping to the first. With 3 items, index 2 goes to
      // 0, and no selection also goes to 0.
      if (n > 0) FPopupList->SetItemIndex(i < 0 || i + 1 >= n ? 0 : i + 1);
    }
    CloseUp(true);
    return true;
  }
  return false;
}

// Left presses are checked against the button before the base edit handles them.
void TMInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Button == mbLeft) {
    const TRect b = ButtonRect();
    const bool inButton = !b.IsEmpty() && X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom;
    if (FEditStyle >= mesButton && FEditStyle <= mesRightCheck) {
      // For right-side styles, a press anywhere while a pop-up is open only cancels it. Otherwise
      // a press on the button captures the mouse, shows it pressed and opens any pop-up. A left
      // check only starts tracking.
      if (FDroppedDown) {
        CloseUp(false);
      } else if (inButton) {
        SetMouseCapture(true);
        FTracking = true;
        TrackButton(X, Y);
        if (FActivePopup) DropDown();
      }
    } else if (FEditStyle == mesLeftCheck && inButton) {
      SetMouseCapture(true);
      FTracking = true;
      TrackButton(X, Y);
    }
  }
  TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

void TMInplaceEdit::MouseMove(TShiftState Shift, int X, int Y)
{
  if (FTracking) TrackButton(X, Y);
  // While a press that started on the button is dragged into the open pop-up, the press is handed
  // over. Tracking stops, the pop-up gets a left press at the matching point, and it takes the
  // capture so that releasing there picks the value.
  if (FDroppedDown && FActivePopup && FTracking) {
    const TPoint s = ClientToScreen(TPoint(X, Y));
    const TPoint p = FActivePopup->ScreenToClient(s);
    if (p.X >= 0 && p.Y >= 0 && p.X < FActivePopup->ClientWidth() && p.Y < FActivePopup->ClientHeight()) {
      StopTracking();
      FActivePopup->MouseDown(mbLeft, TShiftState(ssLeft), p.X, p.Y);
      FActivePopup->SetMouseCapture(true);
      return;
    }
  }
  TInplaceEdit::MouseMove(Shift, X, Y);
}

void TMInplaceEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // The flags are read before StopTracking clears them. They are still set only if the pointer is
  // over the button on release.
  const bool wasPressed = FPressed, lower = FLowerHalf;
  StopTracking();
  TMCustomGrid *g = MGrid();
  if (g && Button == mbLeft && wasPressed) {
    if (IsCheckStyle(FEditStyle)) {
      g->EditButtonClick(g->SelCol(), !FChecked);
      UpdateContents();
    } else if (FEditStyle == mesButton) {
      const bool leave = g->EditButtonClick(g->SelCol(), false);
      UpdateContents();
      if (leave) {
        // The editor is hidden as the grid moves on, so the base release is skipped.
        g->HideEditorGoForward();
        return;
      }
    } else if (FEditStyle == mesUpDown) {
      g->EditButtonClick(g->SelCol(), lower);
      UpdateContents();
    }
  }
  TInplaceEdit::MouseUp(Button, Shift, X, Y);
}

// Opens the active pop-up below the edited line in screen coordinates. It flips above the line
// when it would pass the bottom of the screen.
void TMInplaceEdit::DropDown()
{
  if (FDroppedDown || !FActivePopup) return;
  TMCustomGrid *g = MGrid();
  const TPoint p = ClientToScreen(TPoint(0, 0));
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // The list keeps the editor's left edge; the calendar's x is worked out below.
  int x = p.X, y = p.Y + LineBottom();
  if (FActivePopup == FPopupList) {
    TMPopupListbox *l = FPopupList;
    l->SetColor(Color());
    l->SetFont(Font());
    l->Items()->Clear();
    int rows = 7;
    if (g) g->GetDropList(l->Items(), rows);
    const std::string txt = Text();
    int found = -1;
    // An exact match with the text is tried first, then a match that ignores case. With no match
    // nothing is selected.
    for (int i = 0; i < l->Count() && found < 0; ++i)
      if (l->Items()->Strings(i) == txt) found = i;
    for (int i = 0; i < l->Count() && found < 0; ++i)
      if (AnsiUpperCase(l->Items()->Strings(i)) == AnsiUpperCase(txt)) found = i;
    // The grid's row count, 7 by default, shrinks to the item count. A count of 3 gives height
    // 3*ItemHeight+4, which is 37 with the 11-pixel items set in the list's constructor.
    if (l->Count() < rows)
      rows = l->Count();
    else if (rows < 1)
      rows = 1;
    int width = Width();
    l->Canvas()->SetFont(l->Font());
    // The list is at least as wide as the editor and widens to the longest item plus 8.
    for (int i = 0; i < l->Count(); ++i) width = std::max(width, l->Canvas()->TextWidth(l->Items()->Strings(i)) + 8);
    l->SetBounds(l->Left(), l->Top(), width, l->ItemHeight() * rows + 4);
    l->SetItemIndex(found);
    if (screenH < y + l->Height()) y = p.Y + LineTop() - l->Height();
  } else {
    TMPopupCalendar *c = FPopupCalendar;
    // The window handle is created first so the settings below reach the calendar.
    c->HandleNeeded();
    c->SetColor(Color());
    c->SetFont(Font());
    TMCalendarData d;
    d.Date = ::Date();
    if (g) g->PrepareCalendar(d);
    // Limits that cross are closed onto MaxDate, and the start date is then clamped into them.
    if (d.MinDate != 0 && d.MaxDate != 0 && d.MinDate > d.MaxDate) d.MinDate = d.MaxDate;
    if (d.MinDate != 0 && d.Date < d.MinDate) d.Date = d.MinDate;
    if (d.MaxDate != 0 && d.Date > d.MaxDate) d.Date = d.MaxDate;
    // Values above 6, such as the default 7, mean the locale's first day.
    c->SetFirstDayOfWeek(d.FirstDayOfWeek <= 6 ? TCalDayOfWeek(d.FirstDayOfWeek) : dowLocaleDefault);
    c->SetShowTodayCircle(d.ShowTodayCircle);
    c->SetShowToday(d.ShowToday);
    c->SetWeekNumbers(d.WeekNumbers);
    // The old limits are cleared before the date is set so they cannot clamp it; the new limits
    // follow.
    c->SetMinDate(0);
    c->SetMaxDate(0);
    c->MsgSetDateTime(d.Date);
    c->SetMinDate(d.MinDate);
    c->SetMaxDate(d.MaxDate);
    c->SetAutoSize(false);
    c->SetAutoSize(true);
    // After the options change, the calendar is resized to the size it reports it needs.
    int w = c->Width(), h = c->Height();
    if (c->CanAutoSize(w, h)) c->SetBounds(c->Left(), c->Top(), w, h);
    if (screenH < y + c->Height()) y = p.Y + LineTop() - c->Height();
    // The calendar is right-aligned with the editor and kept on the screen horizontally.
    x = p.X + Width() - c->Width();
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - c->Width()));
  }
  FActivePopup->ShowPopup(x, y);
  FDroppedDown = true;
  Invalidate();
  InvalidateButton();
  // The editor takes the focus so keys keep arriving here and can be forwarded to the pop-up.
  if (CanFocus() && !Focused()) SetFocus();
}

// Does nothing when no pop-up is open. The grid is told of the choice only when Accept is true.
void TMInplaceEdit::CloseUp(bool Accept)
{
  if (!FDroppedDown || !FActivePopup) return;
  TMCustomGrid *g = MGrid();
  // Any mouse capture, such as one a pop-up took after a drag, is cancelled first. If the editor
  // holds it, this also stops button tracking.
  if (TControl *cap = GetCaptureControl()) cap->Perform(WM_CANCELMODE, 0, 0);
  if (FActivePopup == FPopupList) {
    // The choice is read before hiding, and the dropped-down state is cleared before the grid
    // hears of it.
    const int i = FPopupList->ItemIndex();
    const std::string txt = i >= 0 ? FPopupList->Items()->Strings(i) : std::string();
    FPopupList->HidePopup();
    FDroppedDown = false;
    InvalidateButton();
    if (Accept && i >= 0 && g) {
      g->DropSelect(i, txt);
      UpdateContents();
    }
  } else {
    const TDateTime d = FPopupCalendar->Date();
    FPopupCalendar->HidePopup();
    FDroppedDown = false;
    InvalidateButton();
    if (Accept && g) {
      g->DateTimeSelect(d);
      UpdateContents();
    }
  }
}

// The calendar asks for bold days through here. Without a grid the set is left unchanged.
void TMInplaceEdit::GetBoldDays(int Year, int Month, TQelSetOfIntegers *BoldDays)
{
  if (TMCustomGrid *g = MGrid()) g->GetBoldDays(Year, Month, BoldDays);
}
