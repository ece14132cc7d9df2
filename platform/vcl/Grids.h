#pragma once
// The platform's grid: cell geometry, the current cell, scrolling by left
// column and top row, keyboard and mouse navigation, the in-place editor,
// and a paint pass that calls DrawCell for every visible cell. It keeps no
// cell data; descendants supply texts and drawing.

#include <vector>

#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"

// The platform's values; sizing and moving rows and columns with the mouse
// (0x40-0x200) are not offered.
enum TGridOption : unsigned {
    goFixedVertLine = 0x1, goFixedHorzLine = 0x2, goVertLine = 0x4, goHorzLine = 0x8, goRangeSelect = 0x10,
    goDrawFocusSelected = 0x20, goEditing = 0x400, goTabs = 0x800, goRowSelect = 0x1000,
    goAlwaysShowEditor = 0x2000, goThumbTracking = 0x4000
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

enum TGridState { gsNormal, gsSelecting };

struct TGridCoord {
    int X = 0;
    int Y = 0;
};

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// One axis of the grid as drawn now.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;     // end of the fixed cells
    int GridBoundary = 0;      // end of the last cell shown (even partly)
    int GridExtent = 0;        // the client size on this axis
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;     // left column or top row
    int GridCellCount = 0;
    // The grid's own cell sizes, not copied: the draw information of a grid of
    // many rows costs what shows, not the row count.
    const std::vector<int>* Extents = nullptr;
    int GetExtent(int Index) const
    {
        return Extents && Index >= 0 && Index < int(Extents->size()) ? (*Extents)[size_t(Index)] : 0;
    }
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TCustomGrid;

// The edit that opens over the current cell.
class TInplaceEdit : public TCustomMaskEdit {
    HLV_CLASS(TInplaceEdit, TCustomMaskEdit)
public:
    explicit TInplaceEdit(TComponent* AOwner);
    TCustomGrid* Grid() const { return FGrid; }
    void SetGrid(TCustomGrid* G) { FGrid = G; }
    // Takes the text and limits of the current cell from the grid.
    virtual void UpdateContents();
    void Move(const TRect& R);
    void Deselect();
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    unsigned GetDlgCode() const override;

private:
    TCustomGrid* FGrid = nullptr;
};

class TCustomGrid : public TCustomControl {
    HLV_CLASS(TCustomGrid, TCustomControl)
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    int ColCount() const { return int(FColWidths.size()); }
    void SetColCount(int V);
    int RowCount() const { return int(FRowHeights.size()); }
    void SetRowCount(int V);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int V);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int V);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int V);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int V);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int V);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int V);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int V);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions V);
    bool DefaultDrawing = true;
    TColor FixedColor = clBtnFace;
    TBorderStyle BorderStyle = bsSingle;

    // The current cell; setting one moves the focus there as the keyboard would.
    int Col() const { return FCurrent.X; }
    void SetCol(int V);
    int Row() const { return FCurrent.Y; }
    void SetRow(int V);
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int V);
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int V);
    int VisibleColCount() const;
    int VisibleRowCount() const;
    TGridRect Selection() const;
    TGridState GridState() const { return FGridState; }

    // The cell's rectangle in client coordinates; empty when it is not shown.
    TRect CellRect(int ACol, int ARow) const;
    TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const;
    TGridCoord MouseCoord(int X, int Y) const;
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    void CalcDrawInfo(TGridDrawInfo& DrawInfo) const;

    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool V);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
    void ShowEditor();
    void HideEditor();
    void InvalidateEditor();
    void InvalidateCell(int ACol, int ARow);
    void InvalidateCol(int ACol);
    void InvalidateRow(int ARow);
    void InvalidateGrid() { Invalidate(); }

    TNotifyEvent OnTopLeftChanged;

    // ---- what descendants refine ----
    virtual bool SelectCell(int ACol, int ARow);
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    virtual void TopLeftChanged();
    virtual void SizeChanged(int OldColCount, int OldRowCount);
    virtual bool CanEditShow() const;
    virtual TInplaceEdit* CreateEditor();
    virtual std::string GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const std::string& Value);
    virtual std::string GetEditMask(int ACol, int ARow);
    virtual int GetEditLimit();
    // Asked before the grid handles a key itself.
    virtual bool CanGridAcceptKey(WORD Key, TShiftState Shift);
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoExit() override;
    void Dispatch(TMessage& Message) override;
    unsigned GetDlgCode() const override;
    void Resize() override;
    void Scroll(int Bar, int Code, int Pos) override;
    // Unhandled, a notch of the wheel moves the current row by one.
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

    // The base handling of a typed character: with editing allowed it opens
    // the editor with that character.
    void ShowEditorChar(char Ch);
    // Moves the current cell; SelectCell may refuse.
    void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
    void FocusCell(int ACol, int ARow, bool MoveAnchor);
    void MoveTopLeft(int ALeft, int ATop);
    bool IsActiveControl() const;

protected:
    void ClampInView(const TGridCoord& Coord);
    void UpdateEdit();
    void HideEdit();
    void UpdateText();
    void UpdateScrollRange();
    TGridCoord CalcMaxTopLeft(const TGridCoord& Coord, const TGridDrawInfo& DrawInfo) const;

    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TGridCoord FCurrent{1, 1};
    TGridCoord FAnchor{1, 1};
    TGridCoord FTopLeft{1, 1};
    TGridState FGridState = gsNormal;
    bool FEditorMode = false;
    TInplaceEdit* FInplaceEdit = nullptr;
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    bool FPainting = false;
};
