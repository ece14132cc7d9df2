#pragma once
// The preview control: the pages of a print document one below the other,
// each main page's sub-pages to its right, as white sheets with a shadow on
// the control's colour, at a zoom of 10 to 1000 per cent. Scrolls with the
// auto-scrolling control's bars (smooth line steps), the keys and the wheel.

#include <functional>

#include "library/controls/Mscrollc.h"
#include "library/print/Mprndoc.h"

class TMPrintPreview;
using TMPrintSetNextZoomEvent = std::function<void(TMPrintPreview *Sender, bool AZoomIn)>;

class TMPrintPreview : public TMAutoScrollingControl
{
  HLV_CLASS(TMPrintPreview, TMAutoScrollingControl)
public:
  explicit TMPrintPreview(TComponent *owner);

  TMPrintDocument *PrintDoc() const { return FDoc; }
  void SetPrintDoc(TMPrintDocument *doc);
  int Zoom() const { return FZoom; }
  void SetZoom(int value);
  int Distance() const { return FDistance; }
  void SetDistance(int value);
  int Factor() const { return FFactor; }
  void SetFactor(int value);
  TMPrintSetNextZoomEvent OnSetNextZoom;
  TNotifyEvent OnZoomChange;

  int PageWidthPx() const { return FPageWidthPx; }
  int PageHeightPx() const { return FPageHeightPx; }
  int DistancePx() const { return FDistancePx; }
  int PageCount() const { return FPageCount; }
  int MaxSubpageCount() const { return FMaxSubpageCount; }
  int GetTotalWidth() override;
  int GetTotalHeight() override;
  int HorzPosition() const { return HorzScrollBar()->Position(); }
  int VertPosition() const { return VertScrollBar()->Position(); }
  void SetHorzPosition(int value) { HorzScrollBar()->SetPosition(value); }
  void SetVertPosition(int value) { VertScrollBar()->SetPosition(value); }

  void Recalculate();
  int CalculateZoomForPage(int size, bool vertical);
  void MoveToPage(int n);
  void MoveToSubpage(int n);
  void MoveByNPages(int n);
  void BeginPrinting() { ++FPrintingCount; }
  void EndPrinting();
  int PrintingCount() const { return FPrintingCount; }
  void VerticalPositionToPageRange(int &first, int &last, int position) const;
  static bool GetDrawRect(TRect &result, const TRect &rect, const TRect &clip);

  void Paint() override;
  void KeyDown(WORD &Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void FontChanged() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  int SlotWidth() const { return FPageWidthPx + 5 * FDistancePx; }
  int SlotHeight() const { return FPageHeightPx + 5 * FDistancePx; }
  void ScrollBy(TMControlScrollBar *bar, int code);
  void PaintSlot(TMPrintPage *page, const TRect &slot, const TRect &clip, bool sheetOnly);
  TMPrintDocument *FDoc = nullptr;
  int FZoom = 100;
  int FDistance = 10;
  int FFactor = 20;
  int FPrintingCount = 0;
  int FPPIX = 100, FPPIY = 100;
  int FPageWidthPx = 0, FPageHeightPx = 0;
  int FDistancePx = 10;
  int FPageCount = 1;
  int FMaxSubpageCount = 0;
  int FNormalCharWidth = 10, FNormalFontHeight = 10, FCondensedCharWidth = 10, FCondensedFontHeight = 10;
  bool FRecalculating = false;
};

// Brackets an output started from a preview (none when null): the preview
// paints no page while the documents it shows are printed or exported.
class TMPrintPreviewPrinting
{
public:
  explicit TMPrintPreviewPrinting(TMPrintPreview *preview) : FPreview(preview)
  {
    if (FPreview) FPreview->BeginPrinting();
  }
  ~TMPrintPreviewPrinting()
  {
    if (FPreview) FPreview->EndPrinting();
  }
  TMPrintPreviewPrinting(const TMPrintPreviewPrinting &) = delete;
  TMPrintPreviewPrinting &operator=(const TMPrintPreviewPrinting &) = delete;

private:
  TMPrintPreview *FPreview;
};
