#pragma once
// The column header above every grid: it draws the active sections as header
// buttons with title, alignment and up to two images, lets the user resize
// them within their limits, reports clicks, drags and tracking, scrolls with
// its grids and can paint a wallpaper behind its buttons. The buttons are
// drawn here, on a plain custom control standing in for a native header.
#include <functional>
#include <string>
#include <vector>

#include "library/controls/Msection.h"
#include "platform/vcl/TextRoom.h"

class TMWallpaper;

enum TMSectionTrackState : uint8_t { tsTrackBegin, tsTrackMove, tsTrackEnd };

// The inner header control: one button per active section, resizing by the
// dividers, pressing, and dragging sections to another place.
class TMHeaderControl : public TCustomControl
{
  HLV_CLASS(TMHeaderControl, TCustomControl)
public:
  explicit TMHeaderControl(TComponent *owner);

  struct TItem {
    std::string Text;  // the collection index of the section shown
    int Width = 50;
    int MinWidth = 0;
    int MaxWidth = 10000;
    bool AllowClick = true;
  };
  std::vector<TItem> Sections;
  bool Flat = false;
  bool DragReorder = false;
  bool FullDrag = false;

  TRect SectionRect(int k) const;
  // The section whose divider (its right edge, 3 pixels either way) is at x; -1 when none.
  int DividerAt(int x) const;
  int SectionAt(int x) const;
  int Pressed() const { return FPressed; }

  std::function<void(int k)> OnSectionResize;
  std::function<void(int k, int width, TMSectionTrackState state)> OnSectionTrack;
  std::function<void(int from, int to, bool &allow)> OnSectionDrag;
  std::function<void()> OnSectionEndDrag;
  std::function<void(TCanvas *canvas, int k, const TRect &rect, bool pressed)> OnDrawSection;

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void DrawFrame(const TRect &r, bool pressed);
  int FPressed = -1;
  int FTracking = -1, FTrackStartX = 0, FTrackStartWidth = 0;
  int FDragFrom = -1, FDragX = 0, FPressX = 0;
  bool FDragging = false;
};

using TMSectionClickEvent =
    std::function<void(TMMaster *Sender, TMSection *Section, TMouseButton Button, TShiftState Shift)>;
using TMSectionDragEvent =
    std::function<void(TMMaster *Sender, TMSection *FromSection, TMSection *ToSection, bool &AllowDrag)>;
using TMSectionTrackEvent =
    std::function<void(TMMaster *Sender, TMSection *Section, int Width, TMSectionTrackState State)>;
using TMDrawSectionEvent = std::function<void(TMMaster *Sender, TMSection *Section, TCanvas *Canvas,
                                              const TRect &Rect, bool Pressed)>;

class TMHeader : public TMCustomHeader, public ITextsInRooms
{
  HLV_CLASS(TMHeader, TMCustomHeader)
public:
  explicit TMHeader(TComponent *owner);
  ~TMHeader() override;

  TMWallpaper *Wallpaper() const { return FWallpaper; }
  void SetWallpaper(TMWallpaper *w);
  void WallpaperDetach(TMWallpaper *w);
  TMHeaderControl *Inner() const { return FInner; }

  void DoPaintBackground(TCanvas *Canvas, const TRect &Rect, const TPoint &Point, TColor Color);
  void DefaultDrawSection(TCanvas *Canvas, TMSection *Section, const TRect &Rect, bool Pressed);
  // The titles of the sections shown, each against its button.
  std::vector<TTextInRoom> TextsInRooms() const override;
  // The widths the windows give were made for the platform's font: a section
  // grows, never shrinks, to show its title, or Sample as a cell of its grid.
  void FitTitles();
  void FitTitle(TMSection *Section);
  void FitSection(TMSection *Section, const std::string &Sample);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void FontChanged() override;

  TMSectionClickEvent OnSectionClick;
  TMSectionDragEvent OnSectionDrag;
  TNotifyEvent OnSectionEndDrag;
  TMSectionTrackEvent OnSectionTrack;
  TMDrawSectionEvent OnDrawSection;

protected:
  int GetBeginPos() override { return 0; }
  int GetFullSize() override { return Width(); }
  void RedrawSection(int index) override;

private:
  TMSection *InnerSection(int k) const;
  int TitleRoomNeeded(TMSection *Section, TCanvas *Canvas) const;
  void HCtrlSectionResize(int k);
  void HCtrlMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HCtrlMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HCtrlSectionDrag(int from, int to, bool &allow);
  void HCtrlSectionEndDrag();
  void HCtrlSectionTrack(int k, int width, TMSectionTrackState state);
  void HCtrlDrawSection(TCanvas *canvas, int k, const TRect &rect, bool pressed);

  TMWallpaper *FWallpaper = nullptr;
  TMHeaderControl *FInner = nullptr;
  int FPressX = -1, FPressY = -1;
  bool FApplyingBounds = false;
  bool FFitsTitles = false;
};
