#pragma once
// A custom-drawn control showing a virtual area larger than its window
// through its own two scroll bars: descendants report the content size and
// paint what shows at the scroll positions; the base keeps ranges, positions
// and line and page steps in step with the window, with optional smooth
// (timed) line and page steps.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ScrollBox.h"

class TMAutoScrollingControl;

// Raised arrows and thumb; flat ones; flat ones lit under the mouse.
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };

class TMControlScrollBar : public TPersistent
{
  HLV_CLASS(TMControlScrollBar, TPersistent)
public:
  TMControlScrollBar(TMAutoScrollingControl *AControl, TScrollBarKind AKind);
  ~TMControlScrollBar() override;

  void Assign(const TPersistent *Source) override;
  TScrollBarKind Kind() const { return FKind; }
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Range() const { return FRange; }
  int CalcRange() const { return FCalcRange; }
  uint16_t Increment() const { return FIncrement; }
  uint16_t PageIncrement() const { return FPageIncrement; }
  // Holds until the next Update (a resize or range change) recomputes it.
  void SetPageIncrement(uint16_t Value) { FPageIncrement = Value; }
  uint16_t Margin = 0;
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Tracking = false;
  // Minimum milliseconds between two smooth sub-steps.
  unsigned Delay = 10;
  int LineDiv() const { return FLineDiv; }
  // 0..10 smooth sub-steps a line step; 0: no smooth scrolling.
  void SetLineDiv(int Value);

  // The bar's look. A size of 0 is the system one.
  int ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int Value);
  int Size() const { return FSize; }
  void SetSize(int Value);
  int ThumbSize() const { return FThumbSize; }
  void SetThumbSize(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // True while the colour is the default one.
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TScrollBarStyle Style() const { return FStyle; }
  void SetStyle(TScrollBarStyle Value);

  void CalcAutoRange();
  void DoSetRange(int Value);
  // The visible extent in the bar's direction (see the window's other bar).
  int ControlSize(bool ControlBar, bool AssumeBar) const;
  bool NeedsScrollBarVisible() const { return FRange > ControlSize(false, false); }
  bool IsScrollBarVisible() const;
  int GetScrollPos() const { return FVisible ? FPosition : 0; }
  // A scroll request (SB_ codes) with the thumb's position.
  void ScrollMessage(int Code, int Pos);
  void Update(bool ControlBar, bool AssumeBar);

private:
  void Step(int Delta);
  // Sends a changed size; 0 or less sends the system size once and reads 0.
  void SetSizeProperty(int &Field, int Value, int SystemMetric);
  void SendAppearance();
  TMAutoScrollingControl *FControl;
  TScrollBarKind FKind;
  uint16_t FIncrement = 8;
  uint16_t FPageIncrement = 80;
  int FPosition = 0;
  int FRange = 0;
  int FCalcRange = 0;
  bool FVisible = true;
  int FLineDiv = 4;
  int FButtonSize = 0;
  TColor FColor = clBtnHighlight;
  bool FParentColor = true;
  int FSize = 0;
  TScrollBarStyle FStyle = ssRegular;
  int FThumbSize = 0;
  bool FUpdateNeeded = true;
};

using TMScrollPositionEvent = std::function<void(TObject *Sender, int HPos, int VPos)>;

class TMAutoScrollingControl : public TCustomControl
{
  HLV_CLASS(TMAutoScrollingControl, TCustomControl)
public:
  explicit TMAutoScrollingControl(TComponent *AOwner);
  ~TMAutoScrollingControl() override;

  TMControlScrollBar *HorzScrollBar() const { return FHorz.get(); }
  void SetHorzScrollBar(const TMControlScrollBar *Value) { FHorz->Assign(Value); }
  TMControlScrollBar *VertScrollBar() const { return FVert.get(); }
  void SetVertScrollBar(const TMControlScrollBar *Value) { FVert->Assign(Value); }
  TMScrollPositionEvent OnUpdatePosition;
  TMScrollPositionEvent OnTrackPosition;

  virtual void CalcAutoRange();
  virtual void UpdatePosition();
  virtual void TrackPosition(TScrollBarKind Kind, int Position);
  virtual void AutoScrollInView(const TRect &R);
  virtual void SetTotalWidth(int Value) { FTotalWidth = Value < 0 ? 0 : Value; }
  virtual void SetTotalHeight(int Value) { FTotalHeight = Value < 0 ? 0 : Value; }
  virtual int GetTotalWidth() { return std::max(FTotalWidth, ClientWidth()); }
  virtual int GetTotalHeight() { return std::max(FTotalHeight, ClientHeight()); }
  // False: a position change repaints instead of scrolling the picture.
  virtual bool CanScrollControlImage() { return true; }
  virtual bool ShouldEraseControlBackground() { return true; }

  void DisableAutoRange() { ++FAutoRangeCount; }
  void EnableAutoRange();
  void UpdateScrollBars();
  void ScrollInView(const TRect &R);
  void Dispatch(TMessage &Message) override;
  void Resize() override;

protected:
  void CreateWnd() override;

private:
  friend class TMControlScrollBar;
  std::unique_ptr<TMControlScrollBar> FHorz;
  std::unique_ptr<TMControlScrollBar> FVert;
  int FTotalWidth = 0;
  int FTotalHeight = 0;
  int FAutoRangeCount = 0;
  bool FUpdatingScrollBars = false;
  bool FClientChanging = false;
};
