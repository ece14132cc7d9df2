/*
 * Implements a scrollable grid control whose cells can be edited in place through a masked edit
 * box it owns. Column widths and row heights live in two vectors sized to the column and row
 * counts. CalcDrawInfo turns those vectors, the top-left scrollable cell and the client size into
 * per-axis layout, which BoxRect, MouseCoord, scrolling and Paint all read. Moving the current
 * cell goes through MoveCurrent, which changes current cell and anchor and can scroll the cell
 * into view. The editor is created on first use by UpdateEdit, loads its text from GetEditText and
 * writes it back through SetEditText when it moves or hides. TInplaceEdit hands keys that move
 * between cells back to the grid's KeyDown and KeyPress.
 */
#include "platform/vcl/Grids.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Forms.h"

// ---------------------------------------------------------------- TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    // The editor starts hidden and out of the tab order; it becomes visible only when the grid
    // calls Move with a cell rectangle.
    FTabStop = false;
    SetBorderStyle(bsNone);
    FVisible = false;
    ApplyVisible();
}

void TInplaceEdit::UpdateContents()
{
    if (!FGrid)
        return;
    // The text is emptied before the mask changes, so the new cell's mask is applied to an empty
    // field before the new text is set; Modified is cleared because the loaded text is the cell's
    // own value.
    SetText("");
    SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
    SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
    SetMaxLength(FGrid->GetEditLimit());
    Modified = false;
}

void TInplaceEdit::Move(const TRect& R)
{
    SetBoundsRect(R);
    SetVisible(true);
}

// Puts the caret after the last character; SetEditorMode calls this right after ShowEditor.
void TInplaceEdit::Deselect() { SetSelStart(int(Text().size())); }

void TInplaceEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    // The base handler runs first; a Key it zeroed is treated as consumed and never reaches the
    // grid.
    TCustomMaskEdit::KeyDown(Key, Shift);
    if (!Key || !FGrid)
        return;
    // Keys that move between cells belong to the grid.
    bool ToGrid = false;
    switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_ESCAPE: ToGrid = true; break;
    // Left and Home leave the cell only when the caret sits at the very start with nothing
    // selected; with text "abc" and the caret at 1, Left just moves the caret.
    case VK_LEFT: case VK_HOME: ToGrid = SelLength() == 0 && SelStart() == 0; break;
    // Right and End likewise leave only from the end: with "abc" the caret must be at 3 and the
    // selection empty.
    case VK_RIGHT: case VK_END: ToGrid = SelLength() == 0 && SelStart() == int(Text().size()); break;
    case VK_TAB: ToGrid = !Shift.Contains(ssAlt); break;
    default: break;
    }
    // Key is zeroed after forwarding so the edit does not also act on a key the grid already used.
    if (ToGrid) {
        FGrid->KeyDown(Key, Shift);
        Key = 0;
    }
}

void TInplaceEdit::KeyPress(char& Key)
{
    TCustomMaskEdit::KeyPress(Key);
    // Enter and Esc (27) go to the grid, whose KeyPress opens, closes or discards the editor.
    if (FGrid && (Key == '\r' || Key == 27)) {
        FGrid->KeyPress(Key);
        Key = 0;
    }
}

unsigned TInplaceEdit::GetDlgCode() const
{
    // Asking for all keys keeps arrows, Enter and Esc inside the edit instead of dialog
    // navigation; Tab is added only when the grid's goTabs option is set.
    unsigned Code = TCustomMaskEdit::GetDlgCode() | DLGC_WANTALLKEYS;
    if (FGrid && (FGrid->Options() & goTabs))
        Code |= DLGC_WANTTAB;
    return Code;
}

// ---------------------------------------------------------------- TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    // A new grid has 5 columns and 5 rows, each at the default size.
    FColWidths.assign(5, FDefaultColWidth);
    FRowHeights.assign(5, FDefaultRowHeight);
    FWidth = 320;
    FHeight = 120;
    ApplyGeometry();
    SetScrollBars(ssBoth);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int V)
{
    // Counts below 1 become 1. Existing widths are kept on resize and only added columns get
    // FDefaultColWidth.
    V = std::max(1, V);
    if (V == ColCount())
        return;
    int OldCols = ColCount(), OldRows = RowCount();
    FColWidths.resize(size_t(V), FDefaultColWidth);
    // Fixed columns are cut back so at most ColCount-1 remain; e.g. 2 fixed columns with a new
    // count of 2 leave 1.
    if (FFixedCols > V - 1)
        FFixedCols = std::max(0, V - 1);
    // The current column is kept inside the non-fixed range; with 3 columns and 1 fixed, a current
    // column of 7 becomes 2.
    FCurrent.X = std::clamp(FCurrent.X, std::min(FFixedCols, V - 1), V - 1);
    FAnchor.X = std::clamp(FAnchor.X, 0, V - 1);
    FTopLeft.X = std::clamp(FTopLeft.X, std::min(FFixedCols, V - 1), V - 1);
    // SizeChanged receives the counts from before the change.
    SizeChanged(OldCols, OldRows);
    UpdateScrollRange();
    InvalidateEditor();
    Invalidate();
}

void TCustomGrid::SetRowCount(int V)
{
    V = std::max(1, V);
    if (V == RowCount())
        return;
    int OldCols = ColCount(), OldRows = RowCount();
    FRowHeights.resize(size_t(V), FDefaultRowHeight);
    if (FFixedRows > V - 1)
        FFixedRows = std::max(0, V - 1);
    FCurrent.Y = std::clamp(FCurrent.Y, std::min(FFixedRows, V - 1), V - 1);
    FAnchor.Y = std::clamp(FAnchor.Y, 0, V - 1);
    FTopLeft.Y = std::clamp(FTopLeft.Y, std::min(FFixedRows, V - 1), V - 1);
    SizeChanged(OldCols, OldRows);
    UpdateScrollRange();
    InvalidateEditor();
    Invalidate();
}

void TCustomGrid::SetFixedCols(int V)
{
    // At least one column must stay non-fixed, so V equal to ColCount throws EInvalidOperation.
    if (V < 0 || V >= ColCount())
        throw EInvalidOperation("Liczba kolumn stałych musi być mniejsza od liczby kolumn");
    FFixedCols = V;
    // Current cell, anchor and top-left are pushed out of the new fixed area; only raised, never
    // lowered.
    FCurrent.X = std::max(FCurrent.X, V);
    FAnchor.X = std::max(FAnchor.X, V);
    FTopLeft.X = std::max(FTopLeft.X, V);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetFixedRows(int V)
{
    if (V < 0 || V >= RowCount())
        throw EInvalidOperation("Liczba wierszy stałych musi być mniejsza od liczby wierszy");
    FFixedRows = V;
    FCurrent.Y = std::max(FCurrent.Y, V);
    FAnchor.Y = std::max(FAnchor.Y, V);
    FTopLeft.Y = std::max(FTopLeft.Y, V);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int V)
{
    FDefaultColWidth = V;
    // Every existing column width is overwritten, so widths set individually through SetColWidths
    // are lost.
    std::fill(FColWidths.begin(), FColWidths.end(), V);
    UpdateScrollRange();
    InvalidateEditor();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int V)
{
    FDefaultRowHeight = V;
    std::fill(FRowHeights.begin(), FRowHeights.end(), V);
    UpdateScrollRange();
    InvalidateEditor();
    Invalidate();
}

int TCustomGrid::ColWidths(int Index) const
{
    // Out-of-range indexes return the default width rather than throwing.
    return Index >= 0 && Index < ColCount() ? FColWidths[size_t(Index)] : FDefaultColWidth;
}

void TCustomGrid::SetColWidths(int Index, int V)
{
    if (Index < 0 || Index >= ColCount())
        throw EInvalidOperation("Indeks kolumny poza zakresem");
    // An unchanged width returns early, avoiding relayout and repaint.
    if (FColWidths[size_t(Index)] == V)
        return;
    FColWidths[size_t(Index)] = V;
    UpdateScrollRange();
    InvalidateEditor();
    Invalidate();
}

int TCustomGrid::RowHeights(int Index) const
{
    return Index >= 0 && Index < RowCount() ? FRowHeights[size_t(Index)] : FDefaultRowHeight;
}

void TCustomGrid::SetRowHeights(int Index, int V)
{
    if (Index < 0 || Index >= RowCount())
        throw EInvalidOperation("Indeks wiersza poza zakresem");
    if (FRowHeights[size_t(Index)] == V)
        return;
    FRowHeights[size_t(Index)] = V;
    UpdateScrollRange();
    InvalidateEditor();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int V)
{
    // Negative widths are stored as 0, which also turns off grid-line drawing in Paint.
    FGridLineWidth = std::max(0, V);
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions V)
{
    if (V == FOptions)
        return;
    // Row selection and an always-visible editor exclude each other; goAlwaysShowEditor is
    // stripped whenever goRowSelect is present.
    if (V & goRowSelect)
        V &= ~unsigned(goAlwaysShowEditor);
    FOptions = V;
    // Options are stored before the editor is shown or hidden, since CanEditShow and HideEdit read
    // FOptions.
    if (!FEditorMode && (V & goAlwaysShowEditor))
        ShowEditor();
    else if (!(V & goEditing))
        HideEditor();
    // In row-select mode the current column is parked on the first non-fixed column, or on the
    // last column if every column is fixed.
    if (V & goRowSelect)
        FCurrent.X = std::min(FFixedCols, ColCount() - 1);
    Invalidate();
}

static void CalcAxis(TGridAxisDrawInfo& A, const std::vector<int>& Sizes, int Fixed, int First, int Extent,
                     int LineWidth)
{
    A.EffectiveLineWidth = LineWidth;
    // Extents stores the address of the passed vector, not a copy, so the draw info must not be
    // used after that vector is resized.
    A.Extents = &Sizes;
    A.FixedCellCount = Fixed;
    A.FirstGridCell = First;
    A.GridCellCount = int(Sizes.size());
    A.GridExtent = Extent;
    int Pos = 0;
    for (int i = 0; i < Fixed; ++i)
        Pos += Sizes[size_t(i)] + LineWidth;
    A.FixedBoundary = Pos;
    A.FullVisBoundary = Pos;
    // LastFullVisibleCell starts at First, so it names First even when that cell does not fully
    // fit.
    A.LastFullVisibleCell = First;
    A.GridBoundary = Pos;
    for (int i = First; i < int(Sizes.size()); ++i) {
        Pos += Sizes[size_t(i)] + LineWidth;
        if (Pos > Extent) {
            A.GridBoundary = Extent;
            return;
        }
        A.LastFullVisibleCell = i;
        A.FullVisBoundary = Pos;
        // When every cell fits, GridBoundary stays below Extent and Paint fills the rest with the
        // background.
        A.GridBoundary = Pos;
    }
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& D) const
{
    // Layout is recomputed from scratch on each call; nothing is cached between calls.
    TRect R = GetClientRect();
    CalcAxis(D.Horz, FColWidths, FFixedCols, FTopLeft.X, R.Width(), FGridLineWidth);
    CalcAxis(D.Vert, FRowHeights, FFixedRows, FTopLeft.Y, R.Height(), FGridLineWidth);
}

int TCustomGrid::VisibleColCount() const
{
    TGridDrawInfo D;
    CalcDrawInfo(D);
    // Counts scrollable columns from the left column through the last fully visible one; with the
    // CalcAxis example above this is 2 - 1 + 1 = 2, and a partly visible first column still counts
    // as 1.
    return std::max(0, D.Horz.LastFullVisibleCell - FTopLeft.X + 1);
}

int TCustomGrid::VisibleRowCount() const
{
    TGridDrawInfo D;
    CalcDrawInfo(D);
    return std::max(0, D.Vert.LastFullVisibleCell - FTopLeft.Y + 1);
}

TGridRect TCustomGrid::Selection() const
{
    TGridRect S;
    // The selection is the normalized rectangle spanned by current cell and anchor, whichever
    // order they are in.
    S.Left = std::min(FCurrent.X, FAnchor.X);
    S.Right = std::max(FCurrent.X, FAnchor.X);
    S.Top = std::min(FCurrent.Y, FAnchor.Y);
    S.Bottom = std::max(FCurrent.Y, FAnchor.Y);
    if (FOptions & goRowSelect) {
        // Row selection always spans every non-fixed column, whatever the stored X values are.
        S.Left = FFixedCols;
        S.Right = ColCount() - 1;
    }
    return S;
}

// Start of a cell on its axis (-1 when it is scrolled out of view).
static int CellStart(const TGridAxisDrawInfo& A, int Index)
{
    int Pos = 0;
    if (Index < A.FixedCellCount) {
        for (int i = 0; i < Index; ++i)
            Pos += A.GetExtent(i) + A.EffectiveLineWidth;
        return Pos;
    }
    if (Index < A.FirstGridCell)
        return -1;
    Pos = A.FixedBoundary;
    for (int i = A.FirstGridCell; i < Index; ++i)
        Pos += A.GetExtent(i) + A.EffectiveLineWidth;
    // A scrollable cell starting at or past the client edge counts as out of view.
    return Pos < A.GridExtent ? Pos : -1;
}

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const
{
    TGridDrawInfo D;
    CalcDrawInfo(D);
    int L = CellStart(D.Horz, ALeft), T = CellStart(D.Vert, ATop);
    int R = CellStart(D.Horz, ARight), B = CellStart(D.Vert, ABottom);
    // Any corner out of view gives an empty rectangle, which UpdateEdit takes as a cue to hide the
    // editor.
    if (L < 0 || T < 0 || R < 0 || B < 0)
        return TRect();
    // Right and bottom edges stop before the grid line, so the line is not part of the rectangle.
    return TRect(L, T, R + D.Horz.GetExtent(ARight), B + D.Vert.GetExtent(ABottom));
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const
{
    // Out-of-range coordinates give an empty rectangle instead of throwing.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return TRect();
    return BoxRect(ACol, ARow, ACol, ARow);
}

static int CoordOf(const TGridAxisDrawInfo& A, int P)
{
    // Pixels past GridBoundary, including a partly visible cell clipped at the edge, belong to no
    // cell.
    if (P < 0 || P >= A.GridBoundary)
        return -1;
    int Pos = 0;
    for (int i = 0; i < A.FixedCellCount; ++i) {
        Pos += A.GetExtent(i) + A.EffectiveLineWidth;
        if (P < Pos)
            return i;
    }
    for (int i = A.FirstGridCell; i < A.GridCellCount; ++i) {
        Pos += A.GetExtent(i) + A.EffectiveLineWidth;
        if (P < Pos)
            return i;
    }
    return -1;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const
{
    TGridDrawInfo D;
    CalcDrawInfo(D);
    TGridCoord C{CoordOf(D.Horz, X), CoordOf(D.Vert, Y)};
    // A miss on either axis turns both coordinates into -1, so callers need test only one.
    if (C.X < 0 || C.Y < 0)
        C = {-1, -1};
    return C;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    TGridCoord C = MouseCoord(X, Y);
    ACol = C.X;
    ARow = C.Y;
}

// ---- current cell and scrolling

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    // Out-of-range cells throw; SelectCell can then veto the move before any state changes.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        throw EInvalidOperation("Indeks siatki poza zakresem");
    if (!SelectCell(ACol, ARow))
        return;
    TGridRect Old = Selection();
    // The old row is invalidated before FCurrent changes and the new row after.
    InvalidateRow(FCurrent.Y);
    FCurrent = {ACol, ARow};
    // HideEditor runs after FCurrent changes, but the text goes to FInplaceCol and FInplaceRow,
    // which still name the old cell.
    if (!(FOptions & goAlwaysShowEditor))
        HideEditor();
    // Without goRangeSelect the anchor always follows, so the selection stays a single cell or
    // row.
    if (MoveAnchor || !(FOptions & goRangeSelect)) {
        FAnchor = FCurrent;
        // In row-select mode the anchor goes to the last column and the current cell to the first
        // non-fixed one, making Selection span the row.
        if (FOptions & goRowSelect)
            FAnchor.X = ColCount() - 1;
    }
    if (FOptions & goRowSelect)
        FCurrent.X = FFixedCols;
    if (Show)
        ClampInView(FCurrent);
    (void)Old;
    InvalidateRow(FCurrent.Y);
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    // Moves and scrolls the cell into view, repositions the editor, then raises Click.
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
    Click();
}

void TCustomGrid::SetCol(int V)
{
    // Setting the column it already has is a no-op; otherwise the anchor moves with it.
    if (V != FCurrent.X)
        FocusCell(V, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int V)
{
    if (V != FCurrent.Y)
        FocusCell(FCurrent.X, V, true);
}

TGridCoord TCustomGrid::CalcMaxTopLeft(const TGridCoord& Coord, const TGridDrawInfo& D) const
{
    // The largest left column and top row that still fill the client area.
    auto Max = [](const TGridAxisDrawInfo& A, int Count, int Wanted) {
        int Room = A.GridExtent - A.FixedBoundary;
        int I = Count - 1;
        int Used = A.GetExtent(I) + A.EffectiveLineWidth;
        while (I > A.FixedCellCount && Used + A.GetExtent(I - 1) + A.EffectiveLineWidth <= Room) {
            --I;
            Used += A.GetExtent(I) + A.EffectiveLineWidth;
        }
        // The result is never below the fixed count and never above the requested index.
        return std::min(Wanted, std::max(A.FixedCellCount, I));
    };
    return {Max(D.Horz, ColCount(), Coord.X), Max(D.Vert, RowCount(), Coord.Y)};
}

void TCustomGrid::ClampInView(const TGridCoord& Coord)
{
    TGridDrawInfo D;
    CalcDrawInfo(D);
    TGridCoord TL = FTopLeft;
    // Fixed cells never scroll, so a fixed coordinate leaves that axis alone.
    if (Coord.X >= FFixedCols) {
        // A cell left of the view becomes the left column.
        if (Coord.X < TL.X)
            TL.X = Coord.X;
        else if (Coord.X > D.Horz.LastFullVisibleCell) {
            // Scroll until the cell fits.
            TL.X = Coord.X;
            // A cell right of the view becomes the rightmost column, then the left column moves
            // back while earlier columns still fit in the scrollable area.
            int Room = D.Horz.GridExtent - D.Horz.FixedBoundary;
            int Used = ColWidths(TL.X) + FGridLineWidth;
            while (TL.X > FFixedCols && Used + ColWidths(TL.X - 1) + FGridLineWidth <= Room) {
                --TL.X;
                Used += ColWidths(TL.X) + FGridLineWidth;
            }
        }
    }
    if (Coord.Y >= FFixedRows) {
        if (Coord.Y < TL.Y)
            TL.Y = Coord.Y;
        else if (Coord.Y > D.Vert.LastFullVisibleCell) {
            TL.Y = Coord.Y;
            int Room = D.Vert.GridExtent - D.Vert.FixedBoundary;
            int Used = RowHeights(TL.Y) + FGridLineWidth;
            while (TL.Y > FFixedRows && Used + RowHeights(TL.Y - 1) + FGridLineWidth <= Room) {
                --TL.Y;
                Used += RowHeights(TL.Y) + FGridLineWidth;
            }
        }
    }
    // MoveTopLeft does nothing when the computed position equals the current one.
    MoveTopLeft(TL.X, TL.Y);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop)
{
    // Only the range of existing cells is enforced here; callers that must avoid blank space past
    // the last cell cap with CalcMaxTopLeft first.
    ALeft = std::clamp(ALeft, std::min(FFixedCols, ColCount() - 1), ColCount() - 1);
    ATop = std::clamp(ATop, std::min(FFixedRows, RowCount() - 1), RowCount() - 1);
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
        return;
    FTopLeft = {ALeft, ATop};
    // Scroll bar positions are cell indexes, matching the range set in UpdateScrollRange.
    SetScrollPos(SB_HORZ, ALeft);
    SetScrollPos(SB_VERT, ATop);
    InvalidateEditor();
    Invalidate();
    // The event fires after the editor has been repositioned and the control invalidated.
    TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int V) { MoveTopLeft(V, FTopLeft.Y); }
void TCustomGrid::SetTopRow(int V) { MoveTopLeft(FTopLeft.X, V); }

void TCustomGrid::TopLeftChanged()
{
    // Raises OnTopLeftChanged only when a handler is assigned.
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// Default is empty; it receives the counts from before a resize.
void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::UpdateScrollRange()
{
    // The scroll range covers only non-fixed indexes, stepping one cell at a time.
    SetScrollRange(SB_HORZ, FFixedCols, ColCount() - 1, 1);
    SetScrollRange(SB_VERT, FFixedRows, RowCount() - 1, 1);
    SetScrollPos(SB_HORZ, FTopLeft.X);
    SetScrollPos(SB_VERT, FTopLeft.Y);
}

void TCustomGrid::Scroll(int Bar, int Code, int Pos)
{
    TGridCoord TL = FTopLeft;
    // V refers into the local copy, so only the axis of the given bar changes.
    int& V = Bar == SB_HORZ ? TL.X : TL.Y;
    // A page is the number of fully visible cells, at least 1.
    int Page = Bar == SB_HORZ ? std::max(1, VisibleColCount()) : std::max(1, VisibleRowCount());
    switch (Code) {
    case SB_LINEUP: --V; break;
    case SB_LINEDOWN: ++V; break;
    case SB_PAGEUP: V -= Page; break;
    case SB_PAGEDOWN: V += Page; break;
    case SB_THUMBTRACK:
        // Thumb dragging is ignored unless goThumbTracking is set; the final SB_THUMBPOSITION
        // still applies.
        if (!(FOptions & goThumbTracking))
            return;
        V = Pos;
        break;
    case SB_THUMBPOSITION: V = Pos; break;
    // 0 lies below the fixed cells, but MoveTopLeft raises it to the first non-fixed index.
    case SB_TOP: V = 0; break;
    case SB_BOTTOM: V = Bar == SB_HORZ ? ColCount() - 1 : RowCount() - 1; break;
    default: return;
    }
    TGridDrawInfo D;
    CalcDrawInfo(D);
    // Capping by the largest useful top-left stops scrolling past the point where the last cell is
    // at the bottom or right edge.
    TGridCoord Max = CalcMaxTopLeft({ColCount() - 1, RowCount() - 1}, D);
    MoveTopLeft(std::min(TL.X, Max.X), std::min(TL.Y, Max.Y));
}

void TCustomGrid::Resize()
{
    TCustomControl::Resize();
    // A new client size changes visible cells and the editor's cell rectangle, so both are
    // refreshed.
    UpdateScrollRange();
    InvalidateEditor();
}

// ---- editor

bool TCustomGrid::IsActiveControl() const
{
    // The grid counts as focused when either it or its own editor is the form's active control;
    // without a parent form it is never focused.
    TCustomForm* F = GetParentForm(this);
    if (!F)
        return false;
    TWinControl* A = F->ActiveControl();
    return A == this || (A && A == FInplaceEdit);
}

bool TCustomGrid::CanEditShow() const
{
    // The mask test needs goEditing set and goRowSelect clear; the editor must also be on and
    // either always shown or the grid focused.
    return (FOptions & (goRowSelect | goEditing)) == goEditing && FEditorMode &&
           ((FOptions & goAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }
// These defaults give every cell empty text with no mask, a limit of 0 passed to SetMaxLength, and
// drop any text written back.
std::string TCustomGrid::GetEditText(int, int) { return ""; }
void TCustomGrid::SetEditText(int, int, const std::string&) {}
std::string TCustomGrid::GetEditMask(int, int) { return ""; }
int TCustomGrid::GetEditLimit() { return 0; }

void TCustomGrid::UpdateText()
{
    // Text is written back only when the editor is bound to a cell; SetEditText may throw, which
    // HideEdit handles.
    if (FInplaceCol != -1 && FInplaceRow != -1 && FInplaceEdit)
        SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
    FInplaceCol = FCurrent.X;
    FInplaceRow = FCurrent.Y;
}

void TCustomGrid::UpdateEdit()
{
    if (!CanEditShow())
        return;
    // The editor is created on first use only, with the grid as parent and as its source of text.
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
    }
    // Contents are reloaded only when the cell changed or the editor was hidden, so typed text
    // survives a plain reposition.
    if (FInplaceCol != FCurrent.X || FInplaceRow != FCurrent.Y || !FInplaceEdit->Visible()) {
        // A visible editor still bound to the old cell saves its text there before loading the new
        // cell.
        if (FInplaceCol != -1 && FInplaceEdit->Visible())
            UpdateText();
        FInplaceCol = FCurrent.X;
        FInplaceRow = FCurrent.Y;
        FInplaceEdit->UpdateContents();
    }
    TRect R = CellRect(FCurrent.X, FCurrent.Y);
    // A cell scrolled out of view hides the editor but keeps editor mode on, so it returns when
    // the cell scrolls back.
    if (R.IsEmpty()) {
        FInplaceEdit->Hide();
        return;
    }
    FInplaceEdit->Move(R);
    // Focus goes into the editor only when the grid already holds focus.
    if (IsActiveControl() && FInplaceEdit->CanFocus())
        FInplaceEdit->SetFocus();
}

void TCustomGrid::HideEdit()
{
    if (!FInplaceEdit)
        return;
    // Taken before the editor is hidden, so focus is handed back to the grid only when the editor
    // held it.
    bool WasActive = GetParentForm(this) && GetParentForm(this)->ActiveControl() == FInplaceEdit;
    try {
        if (FInplaceEdit->Visible())
            UpdateText();
    } catch (...) {
        // A refused text leaves the user in the grid, not on a hidden editor.
        FInplaceCol = FInplaceRow = -1;
        FInplaceEdit->Hide();
        if (WasActive && CanFocus())
            SetFocus();
        // The exception from SetEditText is rethrown after the same cleanup as the normal path.
        throw;
    }
    FInplaceCol = FInplaceRow = -1;
    FInplaceEdit->Hide();
    if (WasActive && CanFocus())
        SetFocus();
}

void TCustomGrid::ShowEditor()
{
    // Turning the mode on does not guarantee a visible editor; UpdateEdit still checks
    // CanEditShow.
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor()
{
    FEditorMode = false;
    HideEdit();
}

void TCustomGrid::SetEditorMode(bool V)
{
    if (!V) {
        HideEditor();
        return;
    }
    // After showing, the caret is put at the end of the loaded text.
    ShowEditor();
    if (FInplaceEdit)
        FInplaceEdit->Deselect();
}

void TCustomGrid::InvalidateEditor()
{
    // Forgetting the bound cell makes the next UpdateEdit reload contents and recompute the
    // rectangle; used after size and scroll changes.
    FInplaceCol = FInplaceRow = -1;
    if (FEditorMode)
        UpdateEdit();
}

void TCustomGrid::ShowEditorChar(char Ch)
{
    ShowEditor();
    // The typed character replaces the loaded text only if the editor actually became visible,
    // with the caret after it.
    if (FInplaceEdit && FInplaceEdit->Visible()) {
        FInplaceEdit->SetText(std::string(1, Ch));
        FInplaceEdit->SetSelStart(1);
    }
}

void TCustomGrid::InvalidateCell(int ACol, int ARow)
{
    // The whole control is repainted, and only when the cell is on screen.
    if (!CellRect(ACol, ARow).IsEmpty())
        Invalidate();
}

void TCustomGrid::InvalidateCol(int ACol)
{
    if (ACol >= 0 && ACol < ColCount())
        Invalidate();
}

void TCustomGrid::InvalidateRow(int ARow)
{
    if (ARow >= 0 && ARow < RowCount())
        Invalidate();
}

// ---- keys and mouse

bool TCustomGrid::CanGridAcceptKey(WORD, TShiftState) { return true; }

unsigned TCustomGrid::GetDlgCode() const
{
    // Arrows are always wanted; Tab only with goTabs and characters only with goEditing.
    unsigned Code = DLGC_WANTARROWS;
    if (FOptions & goTabs)
        Code |= DLGC_WANTTAB;
    if (FOptions & goEditing)
        Code |= DLGC_WANTCHARS;
    return Code;
}

void TCustomGrid::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (!Key)
        return;
    if (!CanGridAcceptKey(Key, Shift))
        Key = 0;
    // Targets are worked out in local copies and clamped before anything is applied.
    bool RowSel = FOptions & goRowSelect;
    TGridCoord Cur = FCurrent, TL = FTopLeft;
    int PageW = std::max(1, VisibleColCount()), PageH = std::max(1, VisibleRowCount());
    TGridDrawInfo D;
    CalcDrawInfo(D);
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_UP: --TL.Y; break;
        case VK_DOWN: ++TL.Y; break;
        // Ctrl+Left and Ctrl+Right move by a page and scroll with it, except in row-select mode.
        case VK_LEFT: if (!RowSel) { Cur.X -= PageW; TL.X -= PageW; } break;
        case VK_RIGHT: if (!RowSel) { Cur.X += PageW; TL.X += PageW; } break;
        case VK_PRIOR: Cur.Y = FTopLeft.Y; break;
        // Ctrl+PgDn goes to the last fully visible row, Ctrl+PgUp to the top visible row.
        case VK_NEXT: Cur.Y = D.Vert.LastFullVisibleCell; break;
        case VK_HOME: Cur = {FFixedCols, FFixedRows}; break;
        case VK_END: Cur = {ColCount() - 1, RowCount() - 1}; break;
        default: break;
        }
    } else {
        switch (Key) {
        case VK_UP: --Cur.Y; break;
        case VK_DOWN: ++Cur.Y; break;
        // In row-select mode Left and Right scroll instead of moving the cell.
        case VK_LEFT: if (RowSel) --TL.X; else --Cur.X; break;
        case VK_RIGHT: if (RowSel) ++TL.X; else ++Cur.X; break;
        case VK_NEXT: Cur.Y += PageH; TL.Y += PageH; break;
        case VK_PRIOR: Cur.Y -= PageH; TL.Y -= PageH; break;
        case VK_HOME: if (RowSel) Cur.Y = FFixedRows; else Cur.X = FFixedCols; break;
        case VK_END: if (RowSel) Cur.Y = RowCount() - 1; else Cur.X = ColCount() - 1; break;
        case VK_TAB:
            if (!Shift.Contains(ssAlt)) {
                if (Shift.Contains(ssShift)) {
                    // Shift+Tab wraps: past the first non-fixed column it goes to the last column
                    // of the previous row, and from the first row to the last.
                    if (--Cur.X < FFixedCols) {
                        Cur.X = ColCount() - 1;
                        if (--Cur.Y < FFixedRows)
                            Cur.Y = RowCount() - 1;
                    }
                } else if (++Cur.X >= ColCount()) {
                    Cur.X = FFixedCols;
                    if (++Cur.Y >= RowCount())
                        Cur.Y = FFixedRows;
                }
            }
            break;
        case VK_F2: SetEditorMode(true); break;
        default: break;
        }
    }
    TGridCoord Max = CalcMaxTopLeft({ColCount() - 1, RowCount() - 1}, D);
    // The upper bound is raised to at least the fixed count so the clamp range is never inverted.
    TL.X = std::clamp(TL.X, FFixedCols, std::max(FFixedCols, Max.X));
    TL.Y = std::clamp(TL.Y, FFixedRows, std::max(FFixedRows, Max.Y));
    // The top-left is applied before FocusCell so ClampInView starts from the new view.
    if (TL.X != FTopLeft.X || TL.Y != FTopLeft.Y)
        MoveTopLeft(TL.X, TL.Y);
    Cur.X = std::clamp(Cur.X, std::min(FFixedCols, ColCount() - 1), ColCount() - 1);
    Cur.Y = std::clamp(Cur.Y, std::min(FFixedRows, RowCount() - 1), RowCount() - 1);
    if (Cur.X != FCurrent.X || Cur.Y != FCurrent.Y)
        FocusCell(Cur.X, Cur.Y, !Shift.Contains(ssShift));
}

void TCustomGrid::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    // Enter toggles the editor unless it is always shown; the key is consumed either way.
    if (Key == '\r' && !(FOptions & goAlwaysShowEditor)) {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        Key = 0;
    } else if (Key == 27 && FEditorMode && !(FOptions & goAlwaysShowEditor)) {
        // Esc drops the typed text and closes the editor.
        FInplaceCol = FInplaceRow = -1;
        HideEditor();
        Key = 0;
    }
}

void TCustomGrid::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_CHAR) {
        // With editing allowed a typed character opens the editor with it.
        char Ch = char(Message.WParam);
        // Backspace and every character code from 32 up, including bytes above 127 via the
        // unsigned cast, open the editor; the message then skips the base handler.
        if ((FOptions & goEditing) && (Ch == '\b' || static_cast<unsigned char>(Ch) >= 32)) {
            ShowEditorChar(Ch);
            Message.Result = 1;
            return;
        }
    }
    // Timer 1 is the drag timer set in MouseDown; it is stopped once dragging has ended and never
    // reaches the base handler.
    if (Message.Msg == WM_TIMER && Message.WParam == 1) {
        if (FGridState != gsSelecting)
            KillTimer(Handle(), 1);
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // If focus cannot be taken the click is dropped without calling the base handler.
    if (CanFocus() && !IsActiveControl()) {
        SetFocus();
        if (!IsActiveControl())
            return;
    }
    if (Button == mbLeft && Shift.Contains(ssDouble)) {
        DblClick();
    } else if (Button == mbLeft) {
        TGridCoord Cell = MouseCoord(X, Y);
        // Clicks on fixed cells or outside the cells change nothing.
        if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows) {
            if (FOptions & goEditing) {
                // Clicking the current cell opens its editor; another cell is selected and the
                // editor follows.
                if (Cell.X == FCurrent.X && Cell.Y == FCurrent.Y)
                    ShowEditor();
                else {
                    MoveCurrent(Cell.X, Cell.Y, true, true);
                    UpdateEdit();
                }
                Click();
            } else {
                // Without editing a drag starts, with timer 1 firing every 60 ms until MouseUp.
                FGridState = gsSelecting;
                SetTimer(Handle(), 1, 60);
                if (Shift.Contains(ssShift) && (FOptions & goRangeSelect))
                    FAnchor = Cell;
                else
                    MoveCurrent(Cell.X, Cell.Y, true, true);
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FGridState == gsSelecting) {
        TGridCoord Cell = MouseCoord(X, Y);
        // During a drag the current cell follows the pointer; the anchor stays put only with
        // goRangeSelect.
        if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows && (Cell.X != FCurrent.X || Cell.Y != FCurrent.Y))
            MoveCurrent(Cell.X, Cell.Y, !(FOptions & goRangeSelect), true);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FGridState == gsSelecting) {
        KillTimer(Handle(), 1);
        FGridState = gsNormal;
        // Click fires once at the end of a drag rather than for each cell passed.
        Click();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::DoExit()
{
    TCustomControl::DoExit();
    // Leaving the grid closes the editor, saving its text, unless it is always shown.
    if (!(FOptions & goAlwaysShowEditor))
        HideEditor();
}

// ---- painting

void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}

void TCustomGrid::Paint()
{
    // Repainting while a paint is in progress is ignored; Sprzatanie clears the flag even if
    // DrawCell throws.
    if (FPainting)
        return;
    FPainting = true;
    auto Sprzatanie = ScopeExit([&] { FPainting = false; });
    TGridDrawInfo D;
    CalcDrawInfo(D);
    TCanvas* C = Canvas();
    TGridRect Sel = Selection();
    bool Focused = IsActiveControl();
    auto DrawRange = [&](int Col0, int ColEnd, int Row0, int RowEnd, int X0, int Y0, bool Fixed) {
        int Y = Y0;
        for (int R = Row0; R < RowEnd && Y < D.Vert.GridExtent; ++R) {
            int H = RowHeights(R);
            int X = X0;
            for (int Cl = Col0; Cl < ColEnd && X < D.Horz.GridExtent; ++Cl) {
                int W = ColWidths(Cl);
                TRect Where(X, Y, X + W, Y + H);
                TGridDrawState State = 0;
                // Fixed cells never receive gdSelected or gdFocused.
                bool FixedCell = Fixed || Cl < FFixedCols || R < FFixedRows;
                if (FixedCell)
                    State |= gdFixed;
                else {
                    if (Cl >= Sel.Left && Cl <= Sel.Right && R >= Sel.Top && R <= Sel.Bottom)
                        State |= gdSelected;
                    if (Cl == FCurrent.X && R == FCurrent.Y && Focused)
                        State |= gdFocused;
                }
                if (DefaultDrawing) {
                    // Selected cells use clHighlight, except the focused cell when
                    // goDrawFocusSelected is off, which keeps the control color.
                    C->Brush()->SetColor(FixedCell ? FixedColor
                                         : ((State & gdSelected) && !(State & gdFocused &&
                                                                     !(FOptions & goDrawFocusSelected)))
                                             ? clHighlight
                                             : FColor);
                    C->FillRect(Where);
                }
                // DrawCell runs after the background fill and before the focus rectangle, which is
                // skipped while the editor is on.
                DrawCell(Cl, R, Where, State);
                if (DefaultDrawing && (State & gdFocused) && !FEditorMode)
                    C->DrawFocusRect(Where);
                if (FGridLineWidth > 0 && DefaultDrawing) {
                    bool V = FixedCell ? (FOptions & goFixedVertLine) : (FOptions & goVertLine);
                    bool Hz = FixedCell ? (FOptions & goFixedHorzLine) : (FOptions & goHorzLine);
                    C->Brush()->SetColor(FixedCell ? clBlack : clSilver);
                    // Lines are drawn right of and below each cell, and each is extended by the
                    // line width so the crossings are covered.
                    if (V)
                        C->FillRect(TRect(X + W, Y, X + W + FGridLineWidth, Y + H + FGridLineWidth));
                    if (Hz)
                        C->FillRect(TRect(X, Y + H, X + W + FGridLineWidth, Y + H + FGridLineWidth));
                }
                // Loops stop once a cell would start past the client edge, so a partly visible
                // last cell is still drawn.
                X += W + FGridLineWidth;
            }
            Y += H + FGridLineWidth;
        }
    };
    // Fixed corner, fixed rows, fixed columns, then the scrollable cells.
    DrawRange(0, FFixedCols, 0, FFixedRows, 0, 0, true);
    // Fixed rows start at the left column, so they scroll sideways with the body; fixed columns
    // likewise scroll vertically.
    DrawRange(FTopLeft.X, ColCount(), 0, FFixedRows, D.Horz.FixedBoundary, 0, true);
    DrawRange(0, FFixedCols, FTopLeft.Y, RowCount(), 0, D.Vert.FixedBoundary, true);
    DrawRange(FTopLeft.X, ColCount(), FTopLeft.Y, RowCount(), D.Horz.FixedBoundary, D.Vert.FixedBoundary, false);
    // The area beyond the cells.
    C->Brush()->SetColor(FColor);
    // Space right of and below the last cell is filled with the control color.
    if (D.Horz.GridBoundary < D.Horz.GridExtent)
        C->FillRect(TRect(D.Horz.GridBoundary, 0, D.Horz.GridExtent, D.Vert.GridBoundary));
    if (D.Vert.GridBoundary < D.Vert.GridExtent)
        C->FillRect(TRect(0, D.Vert.GridBoundary, D.Horz.GridExtent, D.Vert.GridExtent));
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheelDown(Shift, MousePos))
        return true;
    // If the base handler does not take it, the wheel moves one row down and reports itself
    // handled even on the last row.
    if (Row() < RowCount() - 1)
        SetRow(Row() + 1);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheelUp(Shift, MousePos))
        return true;
    // Moving up stops at the first non-fixed row; the wheel is still reported handled.
    if (Row() > FixedRows())
        SetRow(Row() - 1);
    return true;
}
