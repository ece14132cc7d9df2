/*
 * Draws an owner-drawn push button: a one-pixel default frame when needed, a raised or sunken
 * bevel in four configurable colours, a centred multi-line caption (embossed when disabled) and a
 * focus rectangle. Each colour or style setter stores only a changed value and repaints.
 */
#include "library/controls/Mulbtn.h"

#include "library/core/Qeltools.h"

TMulBtn::TMulBtn(TComponent *AOwner) : TButton(AOwner)
{
  // Owner drawing hands all painting to DrawItem, so the button takes focus by tab like a standard
  // one but draws nothing of its own.
  FTabStop = true;
  SetOwnerDraw(true);
}

void TMulBtn::SetStyle(TButtonStyle Value)
{
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TMulBtn::SetHighlightColor(TColor Value)
{
  if (Value == FHighlightColor) return;
  FHighlightColor = Value;
  Invalidate();
}

void TMulBtn::SetFaceColor(TColor Value)
{
  if (Value == FFaceColor) return;
  FFaceColor = Value;
  Invalidate();
}

void TMulBtn::SetShadowColor(TColor Value)
{
  if (Value == FShadowColor) return;
  FShadowColor = Value;
  Invalidate();
}

void TMulBtn::SetDkShadowColor(TColor Value)
{
  if (Value == FDkShadowColor) return;
  FDkShadowColor = Value;
  Invalidate();
}

void TMulBtn::SetButtonStyle(bool ADefault)
{
  // The base always receives the default state; a repaint follows only when the frame flag
  // actually changes.
  TButton::SetButtonStyle(ADefault);
  if (ADefault == FDefaultFrame) return;
  FDefaultFrame = ADefault;
  Invalidate();
}

void TMulBtn::EnabledChanged()
{
  TButton::EnabledChanged();
  Invalidate();
}

void TMulBtn::FontChanged()
{
  TButton::FontChanged();
  Invalidate();
}

// Example for Rect 0,0,75,25, not pressed, no default frame: text starts 1,1,74,24 and ends
// 4,4,71,21 after the 3-pixel inset; frame ends 3,3,72,22 and the focus rectangle is 2,2,73,23.
void TMulBtn::DrawItem(TCanvas *C, const TRect &Rect, TOwnerDrawState State)
{
  const bool pressed = State & odSelected;
  TRect text(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
  TRect frame = Rect;
  // The default frame takes the outer pixel, so the bevel below starts one pixel further in.
  if (FDefaultFrame || (State & odDefault)) {
    C->Pen()->SetColor(FDkShadowColor);
    C->Pen()->SetWidth(1);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(frame);
    frame = TRect(frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1);
  }
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FFaceColor);
  C->Pen()->SetWidth(1);
  const int L = frame.Left, T = frame.Top, R = frame.Right, B = frame.Bottom;
  // Pressed: dark edge top-left and highlight bottom-right, the reverse of the raised look drawn
  // in the else branch.
  if (pressed) {
    C->Pen()->SetColor(FDkShadowColor);
    C->MoveTo(L, B);
    C->LineTo(L, T);
    C->LineTo(R, T);
    C->Pen()->SetColor(FShadowColor);
    C->Rectangle(L + 1, T + 1, R, B);
    C->Pen()->SetColor(FHighlightColor);
    C->MoveTo(L + 1, B - 1);
    C->LineTo(R - 1, B - 1);
    C->LineTo(R - 1, T + 1);
    // Both rectangles shift one pixel right and down with their size unchanged, so the caption
    // appears to sink.
    frame = TRect(frame.Left + 1, frame.Top + 1, frame.Right + 1, frame.Bottom + 1);
    text = TRect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
  } else {
    C->Pen()->SetColor(FDkShadowColor);
    C->MoveTo(L, B - 1);
    C->LineTo(R - 1, B - 1);
    C->LineTo(R - 1, T);
    C->Pen()->SetColor(FShadowColor);
    C->Rectangle(L, T, R - 1, B - 1);
    C->Pen()->SetColor(FHighlightColor);
    C->MoveTo(L, B - 1);
    C->LineTo(L, T);
    C->LineTo(R - 1, T);
  }
  frame = TRect(frame.Left + 3, frame.Top + 3, frame.Right - 3, frame.Bottom - 3);
  text = TRect(text.Left + 3, text.Top + 3, text.Right - 3, text.Bottom - 3);
  C->Font()->Assign(Font());
  DrawCaption(C, text);
  if (Focused()) {
    C->Brush()->SetStyle(bsSolid);
    C->DrawFocusRect(TRect(frame.Left - 1, frame.Top - 1, frame.Right + 1, frame.Bottom + 1));
  }
}

void TMulBtn::DrawCaption(TCanvas *C, const TRect &R)
{
  // AutoBreak separates lines with CR LF; the loop below splits on that pair and always yields at
  // least one line, an empty one for an empty caption.
  const std::string wrapped = TxTools(Caption()).AutoBreak(C, R.Width(), 8, true);
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = wrapped.find("\r\n", start);
    lines.push_back(wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  const int lh = C->TextHeight("Wg");
  // The block of lines is centred vertically: for Top 4, Bottom 21, one line of height 13, top is
  // (25 - 13) / 2 = 6.
  int top = (R.Top + R.Bottom - int(lines.size()) * lh) / 2;
  C->Brush()->SetStyle(bsClear);
  for (const std::string &line : lines) {
    TRect band(R.Left, top, R.Right, top + lh);
    // Disabled text is embossed: a highlight copy one pixel right and down, then the
    // shadow-coloured text over it.
    if (!Enabled()) {
      TRect lit(band.Left + 1, band.Top + 1, band.Right + 1, band.Bottom + 1);
      C->Font()->SetColor(clBtnHighlight);
      DrawText(C, line, lit, DT_SINGLELINE | DT_CENTER);
      C->Font()->SetColor(clBtnShadow);
    }
    DrawText(C, line, band, DT_SINGLELINE | DT_CENTER);
    top += lh;
  }
  // Restores the solid brush that the transparent text drawing replaced.
  C->Brush()->SetStyle(bsSolid);
}
