#pragma once
// The header control: a row of sections (column titles) that the user can
// click, resize by their dividers and, when allowed, reorder by dragging.

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"

class THeaderControl;

enum THeaderSectionStyle { hsText, hsOwnerDraw };
enum THeaderStyle { hsButtons, hsFlat };
enum TSectionTrackState { tsTrackBegin, tsTrackMove, tsTrackEnd };

class THeaderSection : public TCollectionItem {
    HLV_CLASS(THeaderSection, TCollectionItem)
public:
    explicit THeaderSection(TCollection* Collection);

    std::string Text() const { return FText; }
    void SetText(const std::string& Value);
    // Kept within MinWidth..MaxWidth.
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    // The auto-sized sections share the width the others leave free.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Pressing the section shows it pressed and a release on it clicks it.
    bool AllowClick() const { return FAllowClick; }
    void SetAllowClick(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // hsOwnerDraw: the header's OnDrawSection paints the section.
    THeaderSectionStyle Style() const { return FStyle; }
    void SetStyle(THeaderSectionStyle Value);
    // Position in header coordinates.
    int Left() const;
    int Right() const { return Left() + FWidth; }
    THeaderControl* HeaderControl() const;

private:
    friend class THeaderControl;
    std::string FText;
    int FWidth = 50;
    int FMinWidth = 0;
    int FMaxWidth = 10000;
    bool FAutoSize = false;
    bool FAllowClick = true;
    TAlignment FAlignment = taLeftJustify;
    THeaderSectionStyle FStyle = hsText;
};

class THeaderSections : public TCollection {
    HLV_CLASS(THeaderSections, TCollection)
public:
    explicit THeaderSections(THeaderControl* Header);
    THeaderSection* Add() { return static_cast<THeaderSection*>(TCollection::Add()); }
    THeaderSection* Items(int Index) const { return static_cast<THeaderSection*>(TCollection::Items(Index)); }
    THeaderControl* Header() const { return FHeader; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    THeaderControl* FHeader;
};

using TSectionNotifyEvent = std::function<void(THeaderControl* HeaderControl, THeaderSection* Section)>;
using TSectionTrackEvent = std::function<void(THeaderControl* HeaderControl, THeaderSection* Section, int Width,
                                              TSectionTrackState State)>;
using TSectionDragEvent =
    std::function<void(TObject* Sender, THeaderSection* FromSection, THeaderSection* ToSection, bool& AllowDrag)>;
using TDrawSectionEvent = std::function<void(THeaderControl* HeaderControl, THeaderSection* Section,
                                             const TRect& Rect, bool Pressed)>;

class THeaderControl : public TCustomControl {
    HLV_CLASS(THeaderControl, TCustomControl)
public:
    explicit THeaderControl(TComponent* AOwner);
    ~THeaderControl() override;

    THeaderSections* Sections() const { return FSections.get(); }
    THeaderStyle Style() const { return FStyle; }
    void SetStyle(THeaderStyle Value);
    // Sections can be dragged to another place.
    bool DragReorder = false;
    // Resizing shows the new widths while the divider moves (otherwise a
    // tracking line, and the width changes on release).
    bool FullDrag = false;
    // The section at a point in header coordinates (null when none).
    THeaderSection* SectionAt(int X) const;

    TSectionNotifyEvent OnSectionClick;
    TSectionNotifyEvent OnSectionResize;
    TSectionTrackEvent OnSectionTrack;
    TSectionDragEvent OnSectionDrag;
    TNotifyEvent OnSectionEndDrag;
    TDrawSectionEvent OnDrawSection;

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;
    void Resize() override;

protected:
    virtual void DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed);
    virtual void SectionClick(THeaderSection* Section);
    virtual void SectionResize(THeaderSection* Section);
    virtual void SectionTrack(THeaderSection* Section, int Width, TSectionTrackState State);
    virtual bool SectionDrag(THeaderSection* FromSection, THeaderSection* ToSection);
    virtual void SectionEndDrag();

private:
    friend class THeaderSections;
    friend class THeaderSection;
    enum TMode { mNone, mPress, mTrack, mDrag };
    // The section whose right divider lies under X (-1 when none).
    int DividerAt(int X) const;
    void Layout();
    void StopMode();
    std::unique_ptr<THeaderSections> FSections;
    THeaderStyle FStyle = hsButtons;
    TMode FMode = mNone;
    int FModeSection = -1;   // pressed, tracked or dragged section
    bool FShownPressed = false;
    int FPressX = 0;         // where the press was
    int FTrackWidth = 0;     // width while tracking
    int FDragTarget = -1;    // where a dragged section would land
    bool FLayingOut = false;
};
