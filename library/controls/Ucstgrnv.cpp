// The custom grid's movement: the central Navigate with its default rules,
// the key tables of each style, Tab traversal, the mouse with its hit test of
// cell areas, tree keys and clicks, and the multi-row selection.
#include <algorithm>

#include "library/controls/Ucstgrid.h"
#include "platform/vcl/Forms.h"

namespace {

// Runs the platform grid's own key handling without firing OnKeyDown a
// second time: the grid fires it once, first.
class KeyEventSuspension
{
public:
  // The handler is explicitly set to null after the move, so the base grid finds no handler
  // whatever the moved-from state is.
  explicit KeyEventSuspension(TKeyEvent &event) : FEvent(event), FSaved(std::move(event)) { FEvent = nullptr; }
  // Puts the handler back when the scope ends, including on an exception from the base call.
  ~KeyEventSuspension() { FEvent = std::move(FSaved); }

private:
  TKeyEvent &FEvent;
  TKeyEvent FSaved;
};

// A page back: to the first shown cell, or from there back by a client's
// worth of cells. Walks only as far as the client reaches.
template <class Size>
void PageBack(int &cur, int first, int room, const Size &size)
{
  // Example: cur 7, first 4 moves to 4; from cur 4 with room 100 and sizes of 30, the sizes of
  // cells 4, 3, 2 and 1 are added, reaching 120, so cur ends at 0.
  if (first < cur)
    cur = first;
  else
    for (int sum = 0; cur > 0 && sum < room;) sum += size(cur--);
}

// If cur is before the last fully shown cell it jumps there; otherwise it steps on until room is
// filled. Example: cur 5 equal to lastFull, room 100, sizes of 40: sums 40, 80, 120 put cur at 8.
template <class Size>
void PageForward(int &cur, int lastFull, int last, int room, const Size &size)
{
  if (cur < lastFull)
    cur = lastFull;
  else
    for (int sum = 0; cur < last && sum < room;) sum += size(cur++);
}

}  // namespace

// Proposes the new cell, scroll position and editor state without applying them; Navigate applies
// them.
void TMCustomGrid::DoNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow,
                                bool &EdMode)
{
  bool handled = false;
  if (OnNavigation) OnNavigation(this, Nav, ACol, ARow, ALeftCol, ATopRow, EdMode, handled);
  if (!handled) DefaultNavigation(Nav, ACol, ARow, ALeftCol, ATopRow, EdMode);
}

void TMCustomGrid::Navigate(TMGridNavigation Nav, bool OnlyIfMoved, TMGridMultiRowCode Code, bool SetAnchor)
{
  // Starts from the live state, so a handler that changes nothing leaves everything in place.
  int col = GetSelCol(), row = GetSelRow(), left = LeftCol(), top = TopRow();
  bool edMode = EditorMode();
  DoNavigation(Nav, col, row, left, top, edMode);
  // With no cells nothing is applied, not even the editor state the handler returned.
  if (FCols < 1 || FRows < 1) return;
  // Handlers may return any coordinates, so all four are clamped before use.
  left = std::clamp(left, 0, FCols - 1);
  col = std::clamp(col, 0, FCols - 1);
  top = std::clamp(top, 0, FRows - 1);
  row = std::clamp(row, 0, FRows - 1);
  // Repeated here because a handler that set Handled skipped the mode rules of DefaultNavigation.
  if (FMode == mgmStatic) {
    edMode = false;
    if (FStyle != mgsCellSelect) col = left;
  }
  const bool moves = (Nav >= mgnReturn && Nav <= mgnPageDown) || (Nav >= mgnFirstCol && Nav <= mgnLastCell);
  // A move request that left the cell unchanged (at an edge, or by a handler) still scrolls the
  // cell into view.
  if (col == GetSelCol() && row == GetSelRow() && moves) {
    // Bring the cell back into view; walks only as far as the client reaches.
    const int width = ClientWidth(), height = ClientHeight();
    // c ends at the leftmost column from which col still starts inside the client. Example: width
    // 300, columns of 100, col 5: sums 100 and 200 give c 3, so a left column of 1 becomes 3.
    int c = col, sum = 0;
    while (c > 0 && sum + ColWidths(c - 1) < width) sum += ColWidths(--c);
    if (col < left)
      left = col;
    else if (left < c)
      left = c;
    // The same fit for rows against the client height.
    int r = row;
    sum = 0;
    while (r > 0 && sum + RowHeights(r - 1) < height) sum += RowHeights(--r);
    if (row < top)
      top = row;
    else if (top < r)
      top = r;
  }
  if (FStyle == mgsMultiRowSelect) {
    // Keyboard and Enter pass OnlyIfMoved, so a key pressed at an edge does not reset the
    // selection or the anchor; in static mode the column is ignored.
    if (OnlyIfMoved && row == GetSelRow() && (FMode == mgmStatic || col == GetSelCol())) {
      Code = mrcNone;
      SetAnchor = false;
    }
    switch (Code) {
    case mrcSelect: MultiSelectRow(row, true, false); break;
    case mrcSelectOnly: MultiSelectRow(row, true, true); break;
    case mrcToggle: MultiSelectRow(row, !IsRowMultiSelected(row), false); break;
    case mrcAddRange: MultiSelectRange(FMRAnchor, row, true, false); break;
    case mrcSelectRange: MultiSelectRange(FMRAnchor, row, true, true); break;
    default: break;
    }
    if (SetAnchor) SetMRAnchor(row);
  }
  // Scroll first, then column, then row, and the editor last, so it opens on the final cell.
  if (left != LeftCol() || top != TopRow()) MoveTopLeft(left, top);
  if (col != GetSelCol()) SetSelCol(col);
  if (row != GetSelRow()) SetSelRow(row);
  if (edMode != EditorMode()) {
    if (edMode)
      ShowEditor();
    else
      HideEditor();
  }
}

void TMCustomGrid::DefaultNavigation(TMGridNavigation Nav, int &ACol, int &ARow, int &ALeftCol, int &ATopRow,
                                     bool &EdMode)
{
  const bool rowStyle = FStyle != mgsCellSelect;
  if (FMode == mgmStatic && rowStyle) {
    // Arrows left and right scroll instead of moving; Tab and Enter move down.
    switch (Nav) {
    case mgnReturn: case mgnNextCell: case mgnEditDone: Nav = mgnDown; break;
    case mgnPrevCell: Nav = mgnUp; break;
    case mgnLeft: Nav = mgnScrollLeft; break;
    case mgnRight: Nav = mgnScrollRight; break;
    case mgnPageLeft: Nav = mgnScrollFirstCol; break;
    case mgnPageRight: Nav = mgnScrollLastCol; break;
    case mgnFirstCol: case mgnFirstCell: Nav = mgnFirstRow; break;
    case mgnLastCol: case mgnLastCell: Nav = mgnLastRow; break;
    default: break;
    }
  }
  // Compared at the end to decide whether the editor survives the move.
  const int oldCol = ACol, oldRow = ARow;
  // Clamped at 0 so empty grids give index 0 instead of -1.
  const int lastCol = std::max(FCols - 1, 0), lastRow = std::max(FRows - 1, 0);
  const int width = ClientWidth(), height = ClientHeight();
  const auto colWidth = [this](int c) { return ColWidths(c); };
  const auto rowHeight = [this](int r) { return RowHeights(r); };
  switch (Nav) {
  // Moves right and wraps to column 0 of the next row; on the last cell it stays put.
  case mgnReturn: case mgnNextCell: case mgnEditDone:
    if (ACol < lastCol)
      ++ACol;
    else if (ARow < lastRow) {
      ACol = 0;
      ++ARow;
    }
    break;
  case mgnPrevCell:
    if (ACol > 0)
      --ACol;
    else if (ARow > 0) {
      ACol = lastCol;
      --ARow;
    }
    break;
  case mgnLeft: ACol = std::max(ACol - 1, 0); break;
  case mgnRight: ACol = std::min(ACol + 1, lastCol); break;
  case mgnUp: ARow = std::max(ARow - 1, 0); break;
  case mgnDown: ARow = std::min(ARow + 1, lastRow); break;
  case mgnPageLeft: PageBack(ACol, ALeftCol, width, colWidth); break;
  // ALeftCol + VisibleColCount() - 1 is the last fully shown column.
  case mgnPageRight: PageForward(ACol, ALeftCol + VisibleColCount() - 1, lastCol, width, colWidth); break;
  case mgnPageUp: PageBack(ARow, ATopRow, height, rowHeight); break;
  case mgnPageDown: PageForward(ARow, ATopRow + VisibleRowCount() - 1, lastRow, height, rowHeight); break;
  case mgnScrollLeft: ALeftCol = std::max(ALeftCol - 1, 0); break;
  case mgnScrollRight:
    // Scrolls only while columns remain beyond the shown ones.
    if (ALeftCol + VisibleColCount() < FCols) ++ALeftCol;
    break;
  case mgnScrollUp: ATopRow = std::max(ATopRow - 1, 0); break;
  case mgnScrollDown:
    if (ATopRow + VisibleRowCount() < FRows) ++ATopRow;
    break;
  case mgnScrollFirstCol: ALeftCol = 0; break;
  case mgnScrollLastCol: {
    // left ends at the leftmost column such that columns left..lastCol fit in the client. Example:
    // width 250, columns of 100: the sum reaches 200 and then would be 300, so two columns show.
    int left = lastCol, sum = ColWidths(lastCol);
    while (left > 0 && sum + ColWidths(left - 1) <= width) sum += ColWidths(--left);
    ALeftCol = std::max(left, 0);
    break;
  }
  case mgnScrollTop: ATopRow = 0; break;
  // Puts the last rows at the bottom of the client; clamped at 0 when everything fits.
  case mgnScrollBottom: ATopRow = std::max(FRows - VisibleRowCount(), 0); break;
  case mgnFirstCol: ACol = 0; break;
  case mgnLastCol: ACol = lastCol; break;
  case mgnFirstRow: ARow = 0; break;
  case mgnLastRow: ARow = lastRow; break;
  case mgnFirstCell: ACol = 0; ARow = 0; break;
  case mgnLastCell: ACol = lastCol; ARow = lastRow; break;
  default: break;
  }
  // Applied to the result of every navigation, so no static grid opens its editor here.
  if (FMode == mgmStatic) {
    EdMode = false;
    if (rowStyle) ACol = ALeftCol;
  } else if (FMode == mgmPreferEdit) {
    EdMode = true;
  }
  // A cell change closes the editor except in mgmPreferEdit.
  if ((ACol != oldCol || ARow != oldRow) && FMode != mgmPreferEdit) EdMode = false;
}

// ---- multi-row selection

void TMCustomGrid::InternalMultiSelectRow(int ARow, bool ASelect)
{
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  // The early return keeps an unchanged row from being repainted or from re-running SelectCell.
  if (!set || set->Contains(ARow) == ASelect) return;
  if (ASelect)
    set->Add(ARow);
  else
    set->Remove(ARow);
  InvalidateRowEx(ARow);
  SelectCell(GetSelCol(), GetSelRow());
}

namespace {

// Keeps single changes of a bulk selection silent; one selection event follows.
class BulkSelection
{
public:
  // Saves the previous value so that nested bulk scopes keep the flag set until the outermost
  // ends.
  explicit BulkSelection(bool &flag) : FFlag(flag), FSaved(flag) { FFlag = true; }
  ~BulkSelection() { FFlag = FSaved; }

private:
  bool &FFlag;
  bool FSaved;
};

// A copy of the members, because deselecting during the loop removes entries from the set being
// walked.
std::vector<int> Members(TQelSetOfIntegers *set)
{
  std::vector<int> rows;
  for (int i = 0; i < set->GetCount(); ++i) rows.push_back(set->GetValues(i));
  return rows;
}

}  // namespace

void TMCustomGrid::MultiSelectRow(int ARow, bool ASelect, bool AExclusive)
{
  // Rows outside the logical range are ignored.
  if (ARow < 0 || ARow >= FRows) return;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  // Falls back to single selection when the style or the set does not allow multi-selection.
  if (FStyle != mgsMultiRowSelect || !set) {
    if (ASelect) SetSelRow(ARow);
    return;
  }
  if (!AExclusive) {
    InternalMultiSelectRow(ARow, ASelect);
    return;
  }
  {
    BulkSelection bulk(FInSelectCell);
    // Clears the other rows first, so the set holds at most ARow afterwards.
    for (int member : Members(set))
      if (member != ARow) InternalMultiSelectRow(member, false);
    InternalMultiSelectRow(ARow, ASelect);
  }
  // One SelectCell for the whole change, after the bulk flag is restored.
  SelectCell(GetSelCol(), GetSelRow());
}

void TMCustomGrid::MultiSelectAll(bool ASelect)
{
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle != mgsMultiRowSelect || !set || FRows <= 0) return;
  {
    BulkSelection bulk(FInSelectCell);
    if (ASelect)
      for (int r = 0; r < FRows; ++r) InternalMultiSelectRow(r, true);
    else
      for (int member : Members(set)) InternalMultiSelectRow(member, false);
  }
  SelectCell(GetSelCol(), GetSelRow());
}

void TMCustomGrid::MultiSelectRange(int AFrom, int ATo, bool ASelect, bool AClearOthers)
{
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle != mgsMultiRowSelect || !set || FRows <= 0) return;
  // Clamping turns an unset anchor (-1) into row 0.
  AFrom = std::clamp(AFrom, 0, FRows - 1);
  ATo = std::clamp(ATo, 0, FRows - 1);
  if (AFrom > ATo) std::swap(AFrom, ATo);
  {
    BulkSelection bulk(FInSelectCell);
    // Rows inside the range are left to the loop below, which sets them to ASelect.
    if (AClearOthers)
      for (int member : Members(set))
        if (member < AFrom || member > ATo) InternalMultiSelectRow(member, false);
    for (int r = AFrom; r <= ATo; ++r) InternalMultiSelectRow(r, ASelect);
  }
  SelectCell(GetSelCol(), GetSelRow());
}

bool TMCustomGrid::IsRowMultiSelected(int ARow)
{
  if (ARow < 0 || ARow >= FRows) return false;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  // Outside the multi-row style only the current row counts as selected.
  if (FStyle == mgsMultiRowSelect && set) return set->Contains(ARow);
  return ARow == GetSelRow();
}

int TMCustomGrid::GetMultiSelectedRowCount()
{
  if (FRows <= 0) return 0;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle == mgsMultiRowSelect && set) return set->GetCount();
  return 1;
}

int TMCustomGrid::GetMultiSelectedRows(int i)
{
  if (i < 0 || FRows <= 0) return -1;
  TQelSetOfIntegers *set = InternalMultiSelectedRows();
  if (FStyle == mgsMultiRowSelect && set) return i < set->GetCount() ? set->GetValues(i) : -1;
  return i == 0 ? GetSelRow() : -1;
}

// ---- keyboard

TWinControl *TMCustomGrid::FindNextControlForParent(TWinControl *Parent, TWinControl *CurControl, bool GoForward,
                                                    bool CheckTabStop, bool CheckParent)
{
  std::vector<TWinControl *> list;
  Parent->GetTabOrderList(list);
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  // The position of CurControl, or n when it is not in the list.
  int start = static_cast<int>(std::find(list.begin(), list.end(), CurControl) - list.begin());
  // A missing CurControl starts from the end going forward, so the first candidate is index 0, and
  // from the start going back, so the first is n-1.
  if (start == n) start = GoForward ? n - 1 : 0;
  for (int k = 1; k <= n; ++k) {
    // The double modulo keeps negative steps in range. Example: start 0, going back, k 1: (-1 % n
    // + n) % n = n-1.
    TWinControl *c = list[static_cast<size_t>(((start + (GoForward ? k : -k)) % n + n) % n)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == Parent)) return c;
  }
  return nullptr;
}

bool TMCustomGrid::CanGridAcceptKey(WORD Key, TShiftState Shift)
{
  const bool alt = Shift.Contains(ssAlt);
  // Alt+Up, Alt+Down and Alt+Return are refused here.
  if (alt && (Key == VK_UP || Key == VK_DOWN || Key == VK_RETURN)) return false;
  // Tab is refused here; KeyDown handles it.
  if (Key == VK_TAB) return false;
  if (EditorMode()) {
    // While editing, vertical keys are refused here; KeyDown sends them to the base grid.
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) return false;
    // Escape cancels the edit and then navigates mgnEditCancel, which moves nothing unless a
    // handler does.
    if (Key == VK_ESCAPE) {
      CancelEditor();
      Navigate(mgnEditCancel);
      return false;
    }
  } else if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR ||
             Key == VK_NEXT || Key == VK_HOME || Key == VK_END) {
    // Outside edit mode the arrows and paging keys are refused here; KeyDown routes them through
    // the key table.
    return false;
  }
  return TCustomGrid::CanGridAcceptKey(Key, Shift);
}

// The key table: a navigation and the arguments of Navigate per key and
// modifiers. False when the key has no entry.
bool TMCustomGrid::KeyTableNavigation(WORD Key, TShiftState Shift)
{
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  TMGridNavigation nav = mgnNone;
  if (FStyle != mgsMultiRowSelect) {
    // In the single styles Shift combines only with Tab without Ctrl; any other Shift key goes to
    // the base grid.
    if (shift && !(Key == VK_TAB && !ctrl)) return false;
    switch (Key) {
    case VK_TAB:
      // Tab on a grid that is a tab stop, or with Ctrl, is left to focus traversal.
      if (TabStop() || ctrl) return false;
      nav = shift ? mgnPrevCell : mgnNextCell;
      break;
    case VK_LEFT: nav = ctrl ? mgnPageLeft : mgnLeft; break;
    case VK_RIGHT: nav = ctrl ? mgnPageRight : mgnRight; break;
    case VK_UP: nav = ctrl ? mgnScrollUp : mgnUp; break;
    case VK_DOWN: nav = ctrl ? mgnScrollDown : mgnDown; break;
    case VK_HOME: nav = ctrl ? mgnFirstCell : mgnFirstCol; break;
    case VK_END: nav = ctrl ? mgnLastCell : mgnLastCol; break;
    case VK_PRIOR: nav = ctrl ? mgnFirstRow : mgnPageUp; break;
    case VK_NEXT: nav = ctrl ? mgnLastRow : mgnPageDown; break;
    default: return false;
    }
    Navigate(nav, false, mrcNone, false);
    return true;
  }
  // In the multi-row style Ctrl+Shift selects the page and jump moves that Ctrl alone selects in
  // the single styles.
  const bool both = ctrl && shift;
  switch (Key) {
  case VK_TAB:
    if (TabStop()) return false;
    nav = shift ? mgnPrevCell : mgnNextCell;
    break;
  case VK_LEFT: nav = both ? mgnPageLeft : mgnLeft; break;
  case VK_RIGHT: nav = both ? mgnPageRight : mgnRight; break;
  // Up and Down ignore the modifiers for the move; the modifiers only choose the selection code.
  case VK_UP: nav = mgnUp; break;
  case VK_DOWN: nav = mgnDown; break;
  case VK_HOME: nav = both ? mgnFirstCell : mgnFirstCol; break;
  case VK_END: nav = both ? mgnLastCell : mgnLastCol; break;
  case VK_PRIOR: nav = both ? mgnFirstRow : mgnPageUp; break;
  case VK_NEXT: nav = both ? mgnLastRow : mgnPageDown; break;
  default: return false;
  }
  // Shift+Tab selects only the new row and sets the anchor, Ctrl+Shift+Tab just moves; otherwise
  // Shift extends from the unchanged anchor, Ctrl moves without selecting, and a plain key selects
  // only the new row and becomes the anchor.
  if (Key == VK_TAB && shift)
    both ? Navigate(nav, false, mrcNone, false) : Navigate(nav, true, mrcSelectOnly, true);
  else if (both || shift)
    Navigate(nav, true, mrcSelectRange, false);
  else if (ctrl)
    Navigate(nav, false, mrcNone, false);
  else
    Navigate(nav, true, mrcSelectOnly, true);
  return true;
}

void TMCustomGrid::TreeKeys(WORD &Key, TShiftState Shift, bool &Consumed)
{
  Consumed = false;
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  const bool rowStyle = FStyle != mgsCellSelect;
  // Tree keys are ignored while editing and when the grid has no tree.
  if (EditorMode() || !TreeCapable()) return;
  const int row = GetSelRow();
  bool children = false, expanded = false;
  // Keypad plus and minus work in column 0 or in row styles; Shift applies to every branch through
  // row -1.
  if ((Key == VK_ADD || Key == VK_SUBTRACT) && !ctrl && !alt && (GetSelCol() == 0 || rowStyle)) {
    const bool expand = Key == VK_ADD;
    bool changed = false;
    if (shift) {
      ExpandOrCollapseTreeBranch(-1, expand);
      changed = true;
    } else if (GetTreeNodeLevelAndState(row, children, expanded) >= 0 && children && expanded != expand) {
      ExpandOrCollapseTreeBranch(row, expand);
      changed = true;
    }
    if (changed) {
      InvalidateEditor();
      Invalidate();
    }
    // Consumed stays false, so plus or minus still reaches the key table and the base grid.
    return;  // the key goes on
  }
  // In row styles Left and Right act on the tree instead of moving columns; the key is cleared so
  // nothing else sees it.
  if ((Key == VK_LEFT || Key == VK_RIGHT) && !alt && rowStyle && !ctrl) {
    Consumed = true;
    const bool right = Key == VK_RIGHT;
    Key = 0;
    if (shift) {
      ExpandOrCollapseTreeBranch(-1, right);
      return;
    }
    const int level = GetTreeNodeLevelAndState(row, children, expanded);
    if (level < 0) return;
    if (right) {
      if (children && !expanded)
        ExpandOrCollapseTreeBranch(row, true);
      else if (children && row + 1 < FRows) {
        bool c, e;
        if (GetTreeNodeLevelAndState(row + 1, c, e) == level + 1) SetSelRow(row + 1);
      }
    } else if (children && expanded) {
      ExpandOrCollapseTreeBranch(row, false);
    } else if (level > 0) {
      // Left on a collapsed node or a leaf selects the nearest row above with a lower level, its
      // parent.
      for (int r = row - 1; r >= 0; --r) {
        bool c, e;
        if (GetTreeNodeLevelAndState(r, c, e) < level) {
          SetSelRow(r);
          break;
        }
      }
    }
  }
}

void TMCustomGrid::KeyDown(WORD &Key, TShiftState Shift)
{
  // The handler runs first and may clear Key to stop all further handling.
  TWinControl::KeyDown(Key, Shift);  // OnKeyDown, once
  if (!Key) return;
  // Calls the platform grid's key handling with OnKeyDown suspended.
  auto baseKeys = [&] {
    KeyEventSuspension once(OnKeyDown);
    TCustomGrid::KeyDown(Key, Shift);
  };
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  // Outside edit mode CanProcessKeyDown may veto the key.
  if (!EditorMode() && !CanProcessKeyDown(Key, Shift)) {
    Key = 0;
    return;
  }
  // Tab closes the editor first, so it then goes to focus traversal or the key table like any
  // other key.
  if (Key == VK_TAB && EditorMode()) HideEditor();
  // While editing with cells present, every key goes to the base grid.
  if (EditorMode() && FCols > 0 && FRows > 0) {
    baseKeys();
    return;
  }
  // Traversal searches the whole window: it starts from the outermost parent and does not require
  // the direct parent, so nested controls count.
  if (Key == VK_TAB && !ctrl && TabStop()) {
    TWinControl *outer = this;
    while (outer->Parent()) outer = outer->Parent();
    TWinControl *next = FindNextControlForParent(outer, this, !shift, true, false);
    if (next && next != this) next->SetFocus();
    baseKeys();
    return;
  }
  // With no cells there is nothing to navigate, so the base grid gets the key.
  if (FCols == 0 || FRows == 0) {
    baseKeys();
    return;
  }
  // Space, Ctrl+Enter or Alt+Enter toggles the check box of the current cell, or of column 0 in
  // row styles, when it is enabled.
  if (!EditorMode() && (Key == VK_SPACE || (Key == VK_RETURN && (ctrl || alt)))) {
    const int col = FStyle == mgsCellSelect ? GetSelCol() : 0;
    TMEditStyle style;
    bool allow;
    GetEditStyle(col, GetSelRow(), style, allow);
    if (IsCheckStyle(style)) {
      bool checked, enabled, grayed;
      GetCheckState(col, GetSelRow(), checked, enabled, grayed);
      if (enabled) {
        EditButtonClick(col, !checked);
        InvalidateRowEx(GetSelRow());
      }
    } else if (Key == VK_SPACE && FStyle == mgsMultiRowSelect) {
      if (ctrl && shift)
        Navigate(mgnNone, false, mrcSelectOnly, true);
      else if (ctrl)
        Navigate(mgnNone, false, mrcToggle, true);
      else if (shift)
        Navigate(mgnNone, false, mrcSelectRange, false);
      else
        Navigate(mgnNone, false, mrcSelect, false);
    }
  }
  bool consumed = false;
  TreeKeys(Key, Shift, consumed);
  if (consumed || !Key) return;
  // Alt combinations reach the base grid first; a key it leaves set still goes through the key
  // table.
  if (alt) baseKeys();
  if (!Key) return;
  if (!KeyTableNavigation(Key, Shift)) baseKeys();
}

void TMCustomGrid::KeyPress(char &Key)
{
  TCustomControl::KeyPress(Key);  // the base grid's own Enter handling is bypassed
  // Only Enter is handled; other characters keep the base behaviour.
  if (Key != '\r') return;
  if (EditorMode()) {
    // Enter while editing closes the editor and moves on.
    HideEditorGoForward();
  } else {
    ShowEditor();
    // When the editor does not open, as in static mode, Enter moves like Return, selecting only
    // the new row.
    if (!EditorMode()) Navigate(mgnReturn, true, mrcSelectOnly, true);
  }
  Key = 0;
}

// ---- mouse

bool TMCustomGrid::CellHit(int X, int Y, int ACol, int ARow, TMCellHit &Hit)
{
  // Cleared first, so a false result leaves no stale flags.
  Hit = TMCellHit();
  // Cells scrolled out on the left or top, and cells past the logical counts, count as misses.
  if (ACol < LeftCol() || ARow < TopRow() || ACol >= FCols || ARow >= FRows) return false;
  TRect r = CellRect(ACol, ARow);
  if (!r.Contains(TPoint(X, Y))) return false;
  // A bordered cell's outer 2 pixels are reported as border before anything else.
  if (DrawBorder()) {
    InflateRect(r, -2, -2);
    if (!r.Contains(TPoint(X, Y))) {
      Hit.Border = true;
      return true;
    }
  }
  // Both line flags can be set at once at the bottom-right corner; after the test, the lines are
  // cut from the area checked next.
  if (FGridLineSize > 0) {
    if (FShowVerticalLine && X >= r.Right - FGridLineSize) Hit.VertLine = true;
    if (FShowHorizontalLine && Y >= r.Bottom - FGridLineSize) Hit.HorzLine = true;
    if (Hit.VertLine || Hit.HorzLine) return true;
    if (FShowVerticalLine) r.Right -= FGridLineSize;
    if (FShowHorizontalLine) r.Bottom -= FGridLineSize;
  }
  int x = r.Left;
  if (ACol == 0) {
    const int tab = GetFirstColTab(ARow);
    if (X < x + tab) {
      Hit.FirstColTab = true;
      return true;
    }
    x += tab;
    bool children, expanded;
    const int level = GetTreeNodeLevelAndState(ARow, children, expanded);
    if (level >= 0) {
      // Example: level 2 with a 16-pixel button gives a 48-pixel tree area whose button is its
      // last 16 pixels.
      const int button = GetTreeButtonSize(), treeWidth = (level + 1) * button;
      if (X < x + treeWidth) {
        Hit.Tree = true;
        Hit.TreeButton = children && X >= x + treeWidth - button;
        return true;
      }
      x += treeWidth;
    }
  }
  int stateWidth = 0, picWidth = 0, statPic = -1, statMask = -1, pic = -1, mask = -1;
  ImageSpace(ACol, ARow, false, stateWidth, picWidth, statPic, statMask, pic, mask);
  TMEditStyle style;
  bool allow;
  GetEditStyle(ACol, ARow, style, allow);
  const int checkWidth = IsCheckStyle(style) ? FCheckboxWidth : 0;
  int line = 0;
  if (FLinesPerRow > 1) {
    int top = r.Top;
    std::vector<int> tops;
    for (int i = 0; i < FLinesPerRow; ++i) {
      tops.push_back(top);
      top += FLineHeights[i];
    }
    for (int i = FLinesPerRow - 1; i >= 1; --i)
      if (Y >= tops[static_cast<size_t>(i)]) {
        line = i;
        break;
      }
  }
  const int edited = GetEditedLine(ACol, ARow);
  // A left check column is also reserved on other lines when images exist, keeping the images
  // aligned, but only the edited line holds the box itself.
  if (style == mesLeftCheck && (line == edited || stateWidth + picWidth > 0)) {
    if (X < x + checkWidth) {
      Hit.CheckColumn = true;
      Hit.CheckBox = line == edited;
      return true;
    }
    x += checkWidth;
  }
  // A right check box is hit only on the edited line.
  if (style == mesRightCheck && line == edited && X >= r.Right - checkWidth) {
    Hit.CheckColumn = Hit.CheckBox = true;
    return true;
  }
  if (X < x + stateWidth) {
    Hit.StateImage = true;
    return true;
  }
  x += stateWidth;
  if (X < x + picWidth) {
    Hit.Picture = true;
    return true;
  }
  Hit.Line = line;
  return true;
}

bool TMCustomGrid::IsClickableCellArea(const TMCellHit &Hit)
{
  return Hit.FirstColTab || Hit.StateImage || Hit.Picture || Hit.Line >= 0;
}

// Only records the double click; MouseDown sends the press on as a single one and MouseUp reports
// the double click.
void TMCustomGrid::DblClick() { FDblClicked = true; }

void TMCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  if (Shift.Contains(ssDouble)) {
    DblClick();
    Shift >> ssDouble;  // and on as a single press
  }
  const int oldLeft = LeftCol();
  const bool wasEditing = EditorMode();
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  TMCellHit hit;
  const bool inCell = CellHit(X, Y, col, row, hit);
  const bool clickable = inCell && IsClickableCellArea(hit);
  TMouseButton passed = Button;
  // The platform grid must neither move the cell nor open the editor for a
  // press outside the clickable areas: it sees a right press there.
  if (Button == mbLeft && !clickable && !hit.CheckColumn && !hit.CheckBox) passed = mbRight;
  // Text typed in the open editor is delivered before the press moves away
  // from its cell, not dropped.
  if (passed == mbLeft && wasEditing && inCell && (col != GetSelCol() || row != GetSelRow())) HideEditor();
  TCustomGrid::MouseDown(passed, Shift, X, Y);
  // Ends at once any drag selection the base grid started, so a drag does not extend a cell range.
  if (GridState() == gsSelecting) {
    KillTimer(Handle(), 1);
    FGridState = gsNormal;
  }
  // In static row styles a click must not move the column; the current and left columns go back to
  // the left column from before the press.
  if (FMode == mgmStatic && FStyle != mgsCellSelect && FCols > 0 && Col() != oldLeft) {
    SetCol(oldLeft);
    SetLeftCol(oldLeft);
  }
  if (Button != mbLeft) return;
  // A press outside the clickable areas that opened the editor closes it again.
  if (!clickable && EditorMode() && !wasEditing) CancelEditor();
  // Remembers the press so that MouseUp acts only when the button is released in the same cell.
  if (hit.CheckBox || hit.TreeButton) {
    FPressedCol = col;
    FPressedRow = row;
  }
  if (FStyle == mgsMultiRowSelect) {
    const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    // A plain press, or any press while editing, selects only this row and sets the anchor; Ctrl
    // toggles, Shift selects the range, and Ctrl+Shift adds the range.
    if (wasEditing || (!ctrl && !shift))
      Navigate(mgnNone, false, mrcSelectOnly, true);
    else if (ctrl && shift)
      Navigate(mgnNone, false, mrcAddRange, false);
    else if (ctrl)
      Navigate(mgnNone, false, mrcToggle, true);
    else
      Navigate(mgnNone, false, mrcSelectRange, false);
  }
}

void TMCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
  // Copied and reset before any early return, so a stale press never carries over to the next
  // release.
  const int pressedCol = FPressedCol, pressedRow = FPressedRow;
  FPressedCol = FPressedRow = -1;
  TShiftState shift = Shift;
  if (FDblClicked)
    shift << ssDouble;
  else
    shift >> ssDouble;
  FDblClicked = false;
  const TPoint screen = ClientToScreen(TPoint(X, Y));
  int col = -1, row = -1;
  TGridCoord c = MouseCoord(X, Y);
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // Points past the grid's drawn boundary, and cells past the logical counts, become -1.
  col = X >= 0 && X < d.Horz.GridBoundary ? c.X : -1;
  row = Y >= 0 && Y < d.Vert.GridBoundary ? c.Y : -1;
  if (col >= FCols) col = -1;
  if (row >= FRows) row = -1;
  TMCellHit hit;
  // A release outside any cell still reports a click, with -1 coordinates.
  if (col < 0 || row < 0 || !CellHit(X, Y, col, row, hit)) {
    DoCellClick(col, row, screen.X, screen.Y, Button, shift);
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft && col == pressedCol && row == pressedRow) {
    const bool rowStyle = FStyle != mgsCellSelect;
    // The check box toggles only on the current cell, or on the current row in static row styles.
    if (hit.CheckBox && row == GetSelRow() && (col == GetSelCol() || (FMode == mgmStatic && rowStyle))) {
      bool checked, enabled, grayed;
      GetCheckState(col, row, checked, enabled, grayed);
      if (enabled) {
        EditButtonClick(col, !checked);
        if (EditorMode()) InvalidateEditor();
        rowStyle ? InvalidateRowEx(row) : InvalidateCellEx(col, row);
      }
    } else if (hit.TreeButton) {
      bool children, expanded;
      GetTreeNodeLevelAndState(row, children, expanded);
      if (children) {
        ExpandOrCollapseTreeBranch(row, !expanded);
        if (EditorMode()) InvalidateEditor();
        Invalidate();
      }
    }
  }
  // Border, line, tree and check areas get no click navigation and no DoCellClick; clickable areas
  // navigate first, then report the click.
  if (IsClickableCellArea(hit)) {
    if (Button == mbLeft) Navigate(shift.Contains(ssDouble) ? mgnDblClick : mgnClick, false, mrcNone, false);
    DoCellClick(col, row, screen.X, screen.Y, Button, shift);
  }
  TCustomGrid::MouseUp(Button, Shift, X, Y);
}
