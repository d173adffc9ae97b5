// The base grid: extent, cell sizes, geometry, the current cell, scrolling
// and the editor protocol. Painting is in grid_paint.cpp, mouse and
// keyboard in grid_input.cpp.

#include "platform/grids/grid.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/controls/forms.h"
#include "platform/grids/inplace_edit.h"

namespace vx {

namespace {

[[noreturn]] void InvalidOp(const char* message) { throw EInvalidGridOperation(message); }

// Both signs pass up to the limit, so a negative size is legal and the geometry code has to cope
// with it. The size setters call this before they change anything, so a refused size leaves the
// grid as it was.
void CheckCellExtent(int value) {
    if (value < -MaxGridCellExtent || value > MaxGridCellExtent)
        throw EInvalidGridOperation("A cell size of " + std::to_string(value) + " pixels is out of range (at most " +
                                    std::to_string(MaxGridCellExtent) + " either way).");
}

// Renumbers an index after the item at from has moved to to, so that it still names the same item.
// For a move from 1 to 4, index 1 becomes 4, 2 to 4 become 1 to 3, and 0 and 5 stay. For a move
// from 4 to 1, 4 becomes 1 and 1 to 3 become 2 to 4.
void MoveAdjust(int& pos, int from, int to) {
    if (pos == from) pos = to;
    else if (pos > from && pos <= to) --pos;
    else if (pos < from && pos >= to) ++pos;
}

template <typename T>
void MoveExtent(std::vector<T>& list, int from, int to) {
    // An empty list means that all cells have the default, so there is nothing to reorder.
    if (list.empty() || from >= int(list.size()) || to >= int(list.size())) return;
    T value = list[std::size_t(from)];
    list.erase(list.begin() + from);
    // After the erase, inserting at to gives the value exactly that final index: a b c d moved
    // from 0 to 2 becomes b c d, then b c a d.
    list.insert(list.begin() + to, value);
}

}  // namespace

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    FWidth = 320;
    FHeight = 120;
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    FOptions = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents};
    Initialize();
}

TCustomGrid::~TCustomGrid() {
    // The editor goes first, while the grid it asks is still whole.
    delete FInplaceEdit;
}

// Puts the view, the current cell and the anchor at the first scrolling cell. FCurrent is assigned
// directly, so SelectCell is not asked, and the caller has to repaint and renew the scroll range.
// With goRowSelect the anchor goes to the last column, so that the selection spans the row.
void TCustomGrid::Initialize() {
    FTopLeft = {FFixedCols, FFixedRows};
    FCurrent = FTopLeft;
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
}

TGridOptions TCustomGrid::EffectiveOptions() const {
    TGridOptions o = FOptions;
    if (GetComponentState().Contains(csDesigning)) o += FDesignOptionsBoost;
    return o;
}

// ---------------------------------------------------------------------------
// Extent

void TCustomGrid::SetColCount(int value) {
    if (value == FColCount) return;
    if (value < 1) value = 1;
    // At least one scrolling column must remain: with 3 fixed columns, a new count of 2 leaves 1
    // of them fixed and a count of 1 leaves none.
    if (value <= FFixedCols) FFixedCols = value - 1;
    ChangeSize(value, FRowCount);
}

void TCustomGrid::SetRowCount(int value) {
    if (value == FRowCount) return;
    if (value < 1) value = 1;
    if (value <= FFixedRows) FFixedRows = value - 1;
    ChangeSize(FColCount, value);
}

void TCustomGrid::SetFixedCols(int value) {
    if (value == FFixedCols) return;
    if (value < 0) InvalidOp("Grid index out of range");
    if (value >= FColCount) InvalidOp("Fixed column count must be less than column count");
    FFixedCols = value;
    // The first scrolling cell has changed, so the old view and current cell could now lie among
    // the fixed cells.
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetFixedRows(int value) {
    if (value == FFixedRows) return;
    if (value < 0) InvalidOp("Grid index out of range");
    if (value >= FRowCount) InvalidOp("Fixed row count must be less than row count");
    FFixedRows = value;
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::ResizeList(std::vector<int>& list, int newCount, int def) {
    // A list stays empty while all cells have the default size; one that exists is cut, or grows
    // with def for the new cells.
    if (list.empty()) return;
    list.resize(std::size_t(newCount), def);
}

void TCustomGrid::ChangeSize(int newColCount, int newRowCount) {
    const int oldColCount = FColCount;
    const int oldRowCount = FRowCount;
    FColCount = newColCount;
    FRowCount = newRowCount;
    if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
    if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
    ResizeList(FColWidths, FColCount, FDefaultColWidth);
    ResizeList(FRowHeights, FRowCount, FDefaultRowHeight);
    if (!FTabStops.empty()) FTabStops.resize(std::size_t(FColCount), true);
    // An override finds the new counts in the fields and the old ones in its arguments. The
    // clamping comes later, so FCurrent, FAnchor and FTopLeft may still point outside the grid
    // here.
    SizeChanged(oldColCount, oldRowCount);
    // The current cell, the anchor and the top left cell stay inside.
    auto clamp = [&](TGridCoord& c, int minX, int minY) {
        c.X = std::clamp(c.X, minX, FColCount - 1);
        c.Y = std::clamp(c.Y, minY, FRowCount - 1);
    };
    const TGridCoord oldCurrent = FCurrent;
    // With 10 columns cut to 4, a current column of 7 becomes 3. SelectCell is not asked.
    clamp(FCurrent, FFixedCols, FFixedRows);
    clamp(FAnchor, FFixedCols, FFixedRows);
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    clamp(FTopLeft, FFixedCols, FFixedRows);
    InvalidateGrid();
    UpdateScrollRange();
    if (!(oldCurrent == FCurrent)) UpdateEditor();
}

void TCustomGrid::SizeChanged(int, int) {}

// ---------------------------------------------------------------------------
// Cell sizes

int TCustomGrid::ExtentOf(const std::vector<int>& list, int index, int def) const {
    // An empty list ends here too, so reading a size does not need one to be allocated.
    if (index < 0 || index >= int(list.size())) return def;
    return list[std::size_t(index)];
}

int TCustomGrid::GetColWidths(int index) const {
    if (index >= FColCount) return FDefaultColWidth;
    return ExtentOf(FColWidths, index, FDefaultColWidth);
}

int TCustomGrid::GetRowHeights(int index) const {
    if (index >= FRowCount) return FDefaultRowHeight;
    return ExtentOf(FRowHeights, index, FDefaultRowHeight);
}

void TCustomGrid::EnsureExtents(std::vector<int>& list, int count, int index, int def) {
    if (index < 0 || index >= count) InvalidOp("Grid index out of range");
    // The first individual size fills the whole list with the default, so the other cells keep
    // their size.
    if (list.empty()) list.assign(std::size_t(count), def);
}

void TCustomGrid::SetColWidths(int index, int value) {
    CheckCellExtent(value);
    EnsureExtents(FColWidths, FColCount, index, FDefaultColWidth);
    if (FColWidths[std::size_t(index)] == value) return;
    FColWidths[std::size_t(index)] = value;
    InvalidateGrid();
    // Runs after the width is stored, because the scroll range and the editor's place are computed
    // from the stored widths.
    ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int index, int value) {
    CheckCellExtent(value);
    EnsureExtents(FRowHeights, FRowCount, index, FDefaultRowHeight);
    if (FRowHeights[std::size_t(index)] == value) return;
    FRowHeights[std::size_t(index)] = value;
    InvalidateGrid();
    RowHeightsChanged();
}

void TCustomGrid::SetDefaultColWidth(int value) {
    CheckCellExtent(value);
    // Individual widths are dropped, so all columns take the new default, even when it equals the
    // old one.
    FColWidths.clear();
    FDefaultColWidth = value;
    ColWidthsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    CheckCellExtent(value);
    FRowHeights.clear();
    FDefaultRowHeight = value;
    RowHeightsChanged();
    InvalidateGrid();
}

void TCustomGrid::SetGridLineWidth(int value) {
    if (value == FGridLineWidth) return;
    // A negative width is stored as 0. Lines take room between the cells, so the scroll range and
    // the editor's place depend on them as well.
    FGridLineWidth = std::max(0, value);
    InvalidateGrid();
    UpdateScrollRange();
    UpdateEditor();
}

bool TCustomGrid::GetTabStops(int index) const {
    // A column without a stored flag is a tab stop; SetTabStops fills the list when it is first
    // needed.
    if (index < 0 || index >= int(FTabStops.size())) return true;
    return FTabStops[std::size_t(index)];
}

void TCustomGrid::SetTabStops(int index, bool value) {
    if (index < 0 || index >= FColCount) InvalidOp("Grid index out of range");
    if (FTabStops.empty()) FTabStops.assign(std::size_t(FColCount), true);
    FTabStops[std::size_t(index)] = value;
}

void TCustomGrid::ColWidthsChanged() {
    UpdateScrollRange();
    UpdateEditor();
}

void TCustomGrid::RowHeightsChanged() {
    UpdateScrollRange();
    UpdateEditor();
}

void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

// ---------------------------------------------------------------------------
// Options and looks

void TCustomGrid::SetOptions(TGridOptions value) {
    if (value == FOptions) return;
    // CanEditShow refuses the editor under goRowSelect, so an editor that is always shown gives
    // way to row selection.
    if (value.Contains(goRowSelect)) value -= goAlwaysShowEditor;
    FOptions = value;
    if (!FEditorMode) {
        if (value.Contains(goAlwaysShowEditor)) {
            FEditorMode = true;
        } else {
            FEditorMode = false;
            HideEdit();
        }
    }
    // Moving the current cell onto itself makes MoveCurrent stretch the selection over the row,
    // from FFixedCols to the last column, if SelectCell agrees. With show false the view does not
    // scroll.
    if (value.Contains(goRowSelect)) MoveCurrent(FCurrent.X, FCurrent.Y, true, false);
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
    if (value == FScrollBars) return;
    auto horz = [](TScrollStyle s) { return s == ssHorizontal || s == ssBoth; };
    auto vert = [](TScrollStyle s) { return s == ssVertical || s == ssBoth; };
    const TScrollStyle old = FScrollBars;
    FScrollBars = value;
    // Only a bar the grid kept itself is taken away; a descendant may run
    // the other one on its own.
    if (HandleAllocated()) {
        if (horz(old) && !horz(value)) ShowScrollBar(FHandle, SB_HORZ, false);
        if (vert(old) && !vert(value)) ShowScrollBar(FHandle, SB_VERT, false);
    }
    UpdateScrollRange();
}

void TCustomGrid::SetFixedColor(TColor value) {
    if (value == FFixedColor) return;
    FFixedColor = value;
    InvalidateGrid();
}

void TCustomGrid::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    // The border comes from style bits set in CreateParams, so an existing window is made anew;
    // without one, the next creation picks the border up.
    if (HandleAllocated()) RecreateWnd();
}

void TCustomGrid::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_TABSTOP | WS_CLIPCHILDREN;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) params.ExStyle |= WS_EX_CLIENTEDGE;
        else params.Style |= WS_BORDER;
    }
    params.WindowClass.style |= CS_DBLCLKS;
}

void TCustomGrid::CreateWnd() {
    TCustomControl::CreateWnd();
    // UpdateScrollRange does nothing without a window, so settings made before this point reach
    // the scroll bars here.
    UpdateScrollRange();
}

// ---------------------------------------------------------------------------
// Geometry

void TCustomGrid::CalcFixedInfo(TGridDrawInfo& info) const {
    auto axis = [&](TGridAxisDrawInfo& a, bool horz) {
        const TGridOptions lines = horz ? TGridOptions{goFixedVertLine, goVertLine}
                                        : TGridOptions{goFixedHorzLine, goHorzLine};
        // Lines take room on the whole axis if either its fixed or its scrolling cells have them,
        // so both parts keep the same spacing.
        a.EffectiveLineWidth = (lines * FOptions).Empty() ? 0 : FGridLineWidth;
        const int fixed = horz ? FFixedCols : FFixedRows;
        // Summed in 64 bits, since many large cells could pass the range of int. Two fixed columns
        // of 30 and 50 pixels with lines of 1 give 82.
        std::int64_t boundary = 0;
        for (int i = 0; i < fixed; ++i)
            boundary += std::int64_t{horz ? GetColWidths(i) : GetRowHeights(i)} + a.EffectiveLineWidth;
        a.FixedBoundary = ClampGridPixels(boundary);
        a.FixedCellCount = fixed;
        a.FirstGridCell = horz ? FTopLeft.X : FTopLeft.Y;
        a.GridCellCount = horz ? FColCount : FRowCount;
    };
    axis(info.Horz, true);
    axis(info.Vert, false);
}

// Walks each axis from the first scrolling cell until one no longer fits; CalcFixedInfo has to run
// first, as the sums start at FixedBoundary. With an extent of 100, 21 fixed pixels, cells of 20
// and lines of 1, the cells end at 42, 63, 84 and 105. The fourth is cut, so GridBoundary is 100
// and FullVisBoundary is 84.
void TCustomGrid::CalcDrawInfoXY(TGridDrawInfo& info, int useWidth, int useHeight) const {
    CalcFixedInfo(info);
    auto axis = [&](TGridAxisDrawInfo& a, int extent, bool horz) {
        const int w = a.EffectiveLineWidth;
        a.GridExtent = extent;
        // Cells of no or negative size may keep the sum below the extent
        // over any number of cells: it is taken in 64 bits.
        std::int64_t boundary = a.FixedBoundary;
        a.GridBoundary = a.FixedBoundary;
        a.FullVisBoundary = a.FixedBoundary;
        // If not even the first cell fits, it still counts as the last visible one, so the visible
        // counts do not fall below 1.
        a.LastFullVisibleCell = a.FirstGridCell;
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            boundary += std::int64_t{horz ? GetColWidths(i) : GetRowHeights(i)} + w;
            // A cell whose closing line alone is cut off counts as visible.
            if (boundary > std::int64_t{extent} + w) {
                a.GridBoundary = extent;
                break;
            }
            // Can pass the extent by one line width: with lines of 1, a cell ending at 101 still
            // fits into 100 pixels.
            a.GridBoundary = ClampGridPixels(boundary);
            a.LastFullVisibleCell = i;
            a.FullVisBoundary = a.GridBoundary;
        }
    };
    axis(info.Horz, useWidth, true);
    axis(info.Vert, useHeight, false);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    CalcDrawInfoXY(info, GetClientWidth(), GetClientHeight());
}

int TCustomGrid::GetVisibleColCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.LastFullVisibleCell - FTopLeft.X + 1;
}

int TCustomGrid::GetVisibleRowCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.LastFullVisibleCell - FTopLeft.Y + 1;
}

int TCustomGrid::GetGridWidth() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.GridBoundary;
}

int TCustomGrid::GetGridHeight() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.GridBoundary;
}

// Turns a range of cells, both ends included, into pixels, one axis at a time; if either axis has
// nothing on screen, the result is empty. With a fixed column of 20, the others also 20, lines of
// 1 and column 3 first in view, column 4 starts at 21 + 21 = 42 and ends at 62, or at 63 with
// includeLine.
TRect TCustomGrid::GridRectToScreenRect(const TGridRect& r, bool includeLine) const {
    if (r.Left > r.Right || r.Top > r.Bottom) return {};
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Start pixel of a drawn cell; -1 when the cell is scrolled off or lies
    // past the client edge.
    auto start = [&](const TGridAxisDrawInfo& a, int cell, bool horz) {
        // Fixed cells are summed from pixel 0. Scrolling cells are summed from FixedBoundary and
        // FirstGridCell, because the cells between the two parts are not on screen.
        std::int64_t pos = 0;
        int from = 0;
        if (cell >= a.FixedCellCount) {
            if (cell < a.FirstGridCell) return -1;
            pos = a.FixedBoundary;
            from = a.FirstGridCell;
        }
        for (int i = from; i < cell; ++i) {
            pos += std::int64_t{horz ? GetColWidths(i) : GetRowHeights(i)} + a.EffectiveLineWidth;
            if (pos >= a.GridExtent) return -1;
        }
        return pos < a.GridExtent ? ClampGridPixels(pos) : -1;
    };
    auto axis = [&](const TGridAxisDrawInfo& a, int lo, int hi, bool horz, int& outLo, int& outHi) {
        lo = std::max(lo, 0);
        hi = std::min(hi, a.GridCellCount - 1);
        if (lo > hi) return false;
        // A range starting in the scrolled-off part starts at the first
        // scrolling cell.
        if (lo >= a.FixedCellCount && lo < a.FirstGridCell) {
            if (hi < a.FirstGridCell) return false;
            lo = a.FirstGridCell;
        }
        // A range from the fixed cells into the scrolled-off part shows its fixed cells alone. One
        // that reaches FirstGridCell stays whole, since the two parts touch on screen.
        if (lo < a.FixedCellCount && hi >= a.FixedCellCount && hi < a.FirstGridCell)
            hi = a.FixedCellCount - 1;
        const int s = start(a, lo, horz);
        if (s < 0) return false;
        // The last cell of the range that is drawn.
        int last = hi;
        while (last > lo && start(a, last, horz) < 0) --last;
        int e = start(a, last, horz) + (horz ? GetColWidths(last) : GetRowHeights(last));
        if (e > a.GridExtent) e = a.GridExtent;
        // Added after the cut at the extent, so the end may lie one line width outside.
        // InvalidateCells asks for the line to have it repainted; CellRect leaves it out.
        if (includeLine) e += a.EffectiveLineWidth;
        // A negative cell size would put the end before the start; the range becomes empty
        // instead.
        if (e < s) e = s;
        outLo = s;
        outHi = e;
        return true;
    };
    TRect out;
    if (!axis(info.Horz, r.Left, r.Right, true, out.Left, out.Right)) return {};
    if (!axis(info.Vert, r.Top, r.Bottom, false, out.Top, out.Bottom)) return {};
    return out;
}

TRect TCustomGrid::BoxRect(int aleft, int atop, int aright, int abottom) const {
    return GridRectToScreenRect({aleft, atop, aright, abottom}, false);
}

TRect TCustomGrid::CellRect(int acol, int arow) const { return BoxRect(acol, arow, acol, arow); }

// Gives -1 on an axis where the point misses the drawn cells. A cell owns its closing line: with a
// first cell of 20 and a line of 1, pixel 20 still belongs to it and pixel 21 to the next. Points
// before FixedBoundary are matched with fixed cells, the others with cells from FirstGridCell on,
// so scrolled-off cells are passed over.
TGridCoord TCustomGrid::CalcCoordFromPoint(int x, int y, const TGridDrawInfo& info) const {
    auto calc = [&](const TGridAxisDrawInfo& a, int n, bool horz) {
        if (n < 0 || n >= a.GridBoundary) return -1;
        int from, to;
        std::int64_t line;
        if (n < a.FixedBoundary) {
            from = 0;
            to = a.FixedCellCount - 1;
            line = 0;
        } else {
            from = a.FirstGridCell;
            to = a.GridCellCount - 1;
            line = a.FixedBoundary;
        }
        for (int i = from; i <= to; ++i) {
            line += std::int64_t{horz ? GetColWidths(i) : GetRowHeights(i)} + a.EffectiveLineWidth;
            if (n < line) return i;
        }
        return -1;
    };
    return {calc(info.Horz, x, true), calc(info.Vert, y, false)};
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord c = CalcCoordFromPoint(x, y, info);
    // Callers get a complete cell or -1 in both coordinates, so testing one is enough.
    if (c.X < 0 || c.Y < 0) c = {-1, -1};
    return c;
}

// Takes the cell that is to be last in coord and replaces it with the first cell of a view that
// still shows it whole. With an extent of 100, 21 fixed pixels, cells of 20 and lines of 1,
// starting from cell 9, line runs 101, 80, 59, 38, 17. As 17 is below 21, the walk stops and the
// result is 7.
void TCustomGrid::CalcMaxTopLeft(TGridCoord& coord, const TGridDrawInfo& info) const {
    auto maxCell = [&](const TGridAxisDrawInfo& a, int startCell, bool horz) {
        int result = startCell;
        // The extra line width lets the closing line of the last cell fall outside, in agreement
        // with CalcDrawInfoXY.
        std::int64_t line = std::int64_t{a.GridExtent} + a.EffectiveLineWidth;
        for (int i = startCell; i >= a.FixedCellCount; --i) {
            const int extent = horz ? GetColWidths(i) : GetRowHeights(i);
            // Cells of no or negative size take no room, so the walk goes on past them.
            if (extent > 0) {
                line -= std::int64_t{extent} + a.EffectiveLineWidth;
                if (line < a.FixedBoundary) {
                    const int startExtent = horz ? GetColWidths(startCell) : GetRowHeights(startCell);
                    // If the start cell has no size, the nearest one that has is taken, even
                    // though it does not fit whole.
                    if (result == startCell && startExtent <= 0) result = i;
                    break;
                }
                result = i;
            }
        }
        return result;
    };
    coord.X = maxCell(info.Horz, coord.X, true);
    coord.Y = maxCell(info.Vert, coord.Y, false);
}

// ---------------------------------------------------------------------------
// Invalidation

void TCustomGrid::InvalidateRectPixels(const TRect& r) {
    // Cells that are not on screen arrive as an empty rectangle and end here.
    if (!HandleAllocated() || r.IsEmpty()) return;
    ::vx::InvalidateRect(FHandle, &r, false);
}

void TCustomGrid::InvalidateCell(int acol, int arow) { InvalidateCells({acol, arow, acol, arow}); }

void TCustomGrid::InvalidateCol(int acol) {
    if (!HandleAllocated()) return;
    InvalidateCells({acol, 0, acol, FRowCount - 1});
}

void TCustomGrid::InvalidateRow(int arow) {
    if (!HandleAllocated()) return;
    InvalidateCells({0, arow, FColCount - 1, arow});
}

void TCustomGrid::InvalidateGrid() {
    if (HandleAllocated()) Invalidate();
}

void TCustomGrid::InvalidateCells(const TGridRect& r) {
    if (!HandleAllocated()) return;
    InvalidateRectPixels(GridRectToScreenRect(r, true));
}

// ---------------------------------------------------------------------------
// Current cell and selection

TGridRect TCustomGrid::GetSelection() const {
    // The two cells are opposite corners in any order: a current cell at (4, 2) and an anchor at
    // (1, 5) give columns 1 to 4 and rows 2 to 5.
    return {std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y),
            std::max(FCurrent.X, FAnchor.X), std::max(FCurrent.Y, FAnchor.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& value) {
    // Read before the corners change, because SelectionMoved has to repaint the old range as well.
    const TGridRect old = GetSelection();
    FAnchor = {value.Right, value.Bottom};
    FCurrent = {value.Left, value.Top};
    ClampInView(FCurrent);
    SelectionMoved(old);
}

void TCustomGrid::SelectionMoved(const TGridRect& oldSel) {
    if (!HandleAllocated()) return;
    // Both ranges are converted with the present FTopLeft, which is why callers scroll the cell
    // into view before they call this.
    InvalidateCells(oldSel);
    InvalidateCells(GetSelection());
}

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::MoveCurrent(int acol, int arow, bool moveAnchor, bool show) {
    if (acol < 0 || arow < 0 || acol >= FColCount || arow >= FRowCount)
        InvalidOp("Grid index out of range");
    // SelectCell can refuse before any state has changed, so a refused move leaves the cell, the
    // anchor, the editor and the view as they were.
    if (!SelectCell(acol, arow)) return;
    const TGridRect oldSel = GetSelection();
    const TGridCoord oldCurrent = FCurrent;
    FCurrent = {acol, arow};
    // HideEdit writes the text back to FInplaceCol and FInplaceRow, not to FCurrent, so it may run
    // after FCurrent has changed.
    if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
    // Without goRangeSelect the anchor follows in any case, so the selection stays a single cell,
    // or a single row with goRowSelect.
    if (moveAnchor || !FOptions.Contains(goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    }
    if (FOptions.Contains(goRowSelect)) FCurrent.X = FFixedCols;
    if (show) ClampInView(FCurrent);
    SelectionMoved(oldSel);
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(acol, arow);
}

void TCustomGrid::MoveColRow(int acol, int arow, bool moveAnchor, bool show) {
    MoveCurrent(acol, arow, moveAnchor, show);
}

void TCustomGrid::MoveAnchor(TGridCoord newAnchor) {
    // Without range selection there is nothing to stretch, so the call becomes a plain move of the
    // current cell.
    if (!FOptions.Contains(goRangeSelect)) {
        MoveCurrent(newAnchor.X, newAnchor.Y, true, true);
        return;
    }
    const TGridRect oldSel = GetSelection();
    FAnchor = newAnchor;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
    // Uses the argument and not FAnchor: with goRowSelect, FAnchor.X is the last column, and
    // showing that would scroll the view sideways.
    ClampInView(newAnchor);
    SelectionMoved(oldSel);
}

// MoveCurrent ends the editor mode unless goAlwaysShowEditor is set, so after a move UpdateEditor
// opens the editor on the new cell just with that option. Click runs even when SelectCell refused
// the move.
void TCustomGrid::FocusCell(int acol, int arow, bool moveAnchor) {
    MoveCurrent(acol, arow, moveAnchor, true);
    UpdateEditor();
    Click();
}

void TCustomGrid::SetCol(int value) {
    if (value != FCurrent.X) FocusCell(value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int value) {
    if (value != FCurrent.Y) FocusCell(FCurrent.X, value, true);
}

// ---------------------------------------------------------------------------
// Scrolling

void TCustomGrid::ClampInView(TGridCoord coord) {
    // Without a window there is no client area to measure, so the view stays.
    if (!HandleAllocated()) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (coord.X > info.Horz.LastFullVisibleCell || coord.Y > info.Vert.LastFullVisibleCell ||
        coord.X < FTopLeft.X || coord.Y < FTopLeft.Y) {
        const TGridCoord old = FTopLeft;
        // Starting from coord gives the view in which it is the last whole cell, so scrolling
        // forward goes no further than needed. With equal columns and 3 to 5 visible, going to 6
        // makes 4 the first.
        TGridCoord maxTopLeft = coord;
        CalcMaxTopLeft(maxTopLeft, info);
        // Scrolling back puts coord first in the view; for a fixed cell it leads to the first
        // scrolling one.
        if (coord.X < FTopLeft.X) FTopLeft.X = std::max(coord.X, FFixedCols);
        else if (coord.X > info.Horz.LastFullVisibleCell) FTopLeft.X = maxTopLeft.X;
        if (coord.Y < FTopLeft.Y) FTopLeft.Y = std::max(coord.Y, FFixedRows);
        else if (coord.Y > info.Vert.LastFullVisibleCell) FTopLeft.Y = maxTopLeft.Y;
        if (!(old == FTopLeft)) TopLeftMoved(old);
    }
}

void TCustomGrid::SetLeftCol(int value) {
    if (value != FTopLeft.X) MoveTopLeft(value, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(int value) {
    if (value != FTopLeft.Y) MoveTopLeft(FTopLeft.X, value);
}

void TCustomGrid::MoveTopLeft(int aleft, int atop) {
    aleft = std::clamp(aleft, FFixedCols, std::max(FFixedCols, FColCount - 1));
    atop = std::clamp(atop, FFixedRows, std::max(FFixedRows, FRowCount - 1));
    if (aleft == FTopLeft.X && atop == FTopLeft.Y) return;
    // Painting that is still due is done with the old FTopLeft, before the pixels are shifted for
    // the new one.
    if (HandleAllocated()) Update();
    const TGridCoord old = FTopLeft;
    FTopLeft = {aleft, atop};
    TopLeftMoved(old);
}

void TCustomGrid::TopLeftMoved(TGridCoord old) {
    UpdateScrollPos();
    if (HandleAllocated()) {
        // The pixels between the old and the new first scrolling cell.
        TGridDrawInfo info;
        CalcDrawInfo(info);
        auto delta = [&](int from, int to, bool horz) {
            std::int64_t d = 0;
            for (int i = std::min(from, to); i < std::max(from, to); ++i)
                d += std::int64_t{horz ? GetColWidths(i) : GetRowHeights(i)} +
                     (horz ? info.Horz.EffectiveLineWidth : info.Vert.EffectiveLineWidth);
            // The cells move against the view: going from column 3 to 5 with columns of 20 and
            // lines of 1 gives -42, and going back gives 42.
            return ClampGridPixels(from < to ? -d : d);
        };
        ScrollData(delta(old.X, FTopLeft.X, true), delta(old.Y, FTopLeft.Y, false));
    }
    // Comes after the pixels have moved; the base version then takes an open editor to the new
    // place of its cell.
    TopLeftChanged();
}

void TCustomGrid::ScrollData(int dx, int dy) {
    if (!HandleAllocated()) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const int cw = GetClientWidth();
    const int ch = GetClientHeight();
    // The scrolling columns move with the rows above and below them, the
    // scrolling rows with the fixed columns beside them.
    if (dx != 0) {
        const TRect area = Rect(info.Horz.FixedBoundary, 0, cw, ch);
        // The area serves as the clip as well, so the fixed columns stay put. A shift as wide as
        // the area leaves no pixels to reuse, so all of it is repainted.
        if (std::abs(dx) < area.Width())
            ScrollWindowEx(FHandle, dx, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE);
        else
            InvalidateRectPixels(area);
    }
    if (dy != 0) {
        const TRect area = Rect(0, info.Vert.FixedBoundary, cw, ch);
        if (std::abs(dy) < area.Height())
            ScrollWindowEx(FHandle, 0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
        else
            InvalidateRectPixels(area);
    }
    // The area past the last cell shows the background: the part of it
    // that scrolled in with the cells is painted again.
    CalcDrawInfo(info);
    if (info.Horz.GridBoundary < cw) InvalidateRectPixels(Rect(info.Horz.GridBoundary, 0, cw, ch));
    if (info.Vert.GridBoundary < ch) InvalidateRectPixels(Rect(0, info.Vert.GridBoundary, cw, ch));
}

void TCustomGrid::TopLeftChanged() {
    if (FEditorMode && FInplaceEdit) FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::ApplyScrollInfo(int bar, int cells, int maxOffset, int pos) {
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // All cells fit, so the bar gets an empty range.
    if (maxOffset <= 0) {
        si.nMax = 0;
        si.nPage = 0;
        si.nPos = 0;
    } else {
        // The page is what shows at the last position, so the thumb ends
        // exactly at the last scroll position.
        const int page = std::max(1, cells - maxOffset);
        // A bar stops at nMax - nPage + 1. With 100 cells and a maxOffset of 90, the page is 10
        // and nMax is 99, so the last position is 90.
        si.nMax = maxOffset + page - 1;
        si.nPage = UINT(page);
        si.nPos = pos;
    }
    SetScrollInfo(FHandle, bar, si, true);
}

void TCustomGrid::UpdateScrollRange() {
    if (!HandleAllocated()) return;
    // Showing or hiding a bar changes the client area and may need the
    // other bar; a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        // Starting from the last cell on both axes gives the furthest view worth scrolling to; the
        // bars and the scroll back below are both limited by it.
        TGridCoord maxTopLeft{FColCount - 1, FRowCount - 1};
        CalcMaxTopLeft(maxTopLeft, info);
        const int oldWidth = GetClientWidth();
        const int oldHeight = GetClientHeight();
        if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
            ApplyScrollInfo(SB_HORZ, FColCount - FFixedCols, maxTopLeft.X - FFixedCols,
                            FTopLeft.X - FFixedCols);
        if (FScrollBars == ssVertical || FScrollBars == ssBoth)
            ApplyScrollInfo(SB_VERT, FRowCount - FFixedRows, maxTopLeft.Y - FFixedRows,
                            FTopLeft.Y - FFixedRows);
        // Past the last top left cell (the grid grew or its cells shrank):
        // scroll back.
        if (FTopLeft.X > maxTopLeft.X || FTopLeft.Y > maxTopLeft.Y) {
            const TGridCoord old = FTopLeft;
            FTopLeft.X = std::min(FTopLeft.X, std::max(maxTopLeft.X, FFixedCols));
            FTopLeft.Y = std::min(FTopLeft.Y, std::max(maxTopLeft.Y, FFixedRows));
            if (!(old == FTopLeft)) {
                InvalidateGrid();
                TopLeftChanged();
                // ApplyScrollInfo was given the old FTopLeft above, so the thumb is corrected
                // here.
                UpdateScrollPos();
            }
        }
        // With the client area unchanged, the values just set were computed for the right size,
        // and another round would give the same.
        if (oldWidth == GetClientWidth() && oldHeight == GetClientHeight()) break;
    }
}

void TCustomGrid::UpdateScrollPos() {
    if (!HandleAllocated()) return;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        SetScrollPos(FHandle, SB_HORZ, FTopLeft.X - FFixedCols, true);
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        SetScrollPos(FHandle, SB_VERT, FTopLeft.Y - FFixedRows, true);
}

void TCustomGrid::ModifyScrollBar(int scrollBar, int scrollCode, int pos) {
    if (!FVisible || !FEnabled) return;
    const bool horz = scrollBar == SB_HORZ;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord maxTopLeft{FColCount - 1, FRowCount - 1};
    CalcMaxTopLeft(maxTopLeft, info);
    const int fixed = horz ? FFixedCols : FFixedRows;
    const int current = horz ? FTopLeft.X : FTopLeft.Y;
    const int maxPos = horz ? maxTopLeft.X : maxTopLeft.Y;
    // One less than the whole cells in view, so the last of them becomes the first: with 3 to 7
    // visible, the page is 4 and paging down leads to 7. The minimum of 1 keeps a view of a single
    // cell moving.
    const int page = std::max(1, horz ? info.Horz.LastFullVisibleCell - FTopLeft.X
                                      : info.Vert.LastFullVisibleCell - FTopLeft.Y);
    int target = current;
    switch (scrollCode) {
        case SB_LINEUP: target = current - 1; break;
        case SB_LINEDOWN: target = current + 1; break;
        case SB_PAGEUP: target = current - page; break;
        case SB_PAGEDOWN: target = current + page; break;
        // Bar positions leave out the fixed cells: position 5 with 1 fixed column means column 6.
        case SB_THUMBPOSITION: target = pos + fixed; break;
        case SB_THUMBTRACK:
            if (!FOptions.Contains(goThumbTracking)) return;
            target = pos + fixed;
            break;
        case SB_TOP: target = fixed; break;
        case SB_BOTTOM: target = maxPos; break;
        default: return;
    }
    // Steps past either end stop there, so the cases above need no limits of their own.
    target = std::clamp(target, fixed, std::max(fixed, maxPos));
    if (horz) MoveTopLeft(target, FTopLeft.Y);
    else MoveTopLeft(FTopLeft.X, target);
}

// ---------------------------------------------------------------------------
// Column and row moves

void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    const bool hadWidths = !FColWidths.empty();
    // The widths and tab stops travel with the column, and the indexes below are renumbered, so
    // the current cell and the anchor stay with their contents and not with their positions.
    MoveExtent(FColWidths, fromIndex, toIndex);
    MoveExtent(FTabStops, fromIndex, toIndex);
    MoveAdjust(FCurrent.X, fromIndex, toIndex);
    MoveAdjust(FAnchor.X, fromIndex, toIndex);
    // Renumbered in step with FCurrent.X, so an editor on the current cell still matches it and
    // UpdateEditor moves it without reloading its text.
    MoveAdjust(FInplaceCol, fromIndex, toIndex);
    InvalidateCells({std::min(fromIndex, toIndex), 0, std::max(fromIndex, toIndex), FRowCount - 1});
    // Descendants reorder their own data here, as TStringGrid does with its texts; the current
    // cell and the anchor already follow the new order.
    ColumnMoved(fromIndex, toIndex);
    // With default widths alone the layout has not changed, so the scroll range still holds.
    if (hadWidths) ColWidthsChanged();
    UpdateEditor();
}

// Takes the same steps as MoveColumn, without tab stops, which belong to columns.
void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    const bool hadHeights = !FRowHeights.empty();
    MoveExtent(FRowHeights, fromIndex, toIndex);
    MoveAdjust(FCurrent.Y, fromIndex, toIndex);
    MoveAdjust(FAnchor.Y, fromIndex, toIndex);
    MoveAdjust(FInplaceRow, fromIndex, toIndex);
    InvalidateCells({0, std::min(fromIndex, toIndex), FColCount - 1, std::max(fromIndex, toIndex)});
    RowMoved(fromIndex, toIndex);
    if (hadHeights) RowHeightsChanged();
    UpdateEditor();
}

// ---------------------------------------------------------------------------
// The editor protocol

bool TCustomGrid::CanEditAcceptKey(char32_t) { return true; }
bool TCustomGrid::CanGridAcceptKey(int, TShiftState) { return true; }
bool TCustomGrid::CanEditModify() { return FCanEditModify; }

bool TCustomGrid::IsActiveControl() {
    // With a form, its active control decides. Without one, the walk goes up from the focused
    // window, so focus in a child such as the editor counts as well.
    if (TCustomForm* form = GetParentForm(this)) return form->GetActiveControl() == this;
    HWND h = GetFocus();
    while (h && IsWindow(h)) {
        if (h == FHandle) return true;
        h = ::vx::GetParent(h);
    }
    return false;
}

bool TCustomGrid::CanEditShow() {
    // Masking with both options and comparing with goEditing alone demands editing and rules out
    // row selection in one test. Unless goAlwaysShowEditor is set, the grid must also be the
    // active control.
    return (FOptions * TGridOptions{goRowSelect, goEditing}) == TGridOptions{goEditing} && FEditorMode &&
           !GetComponentState().Contains(csDesigning) && HandleAllocated() &&
           (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

std::string TCustomGrid::GetEditText(int, int) { return {}; }
void TCustomGrid::SetEditText(int, int, const std::string&) {}
std::string TCustomGrid::GetEditMask(int, int) { return {}; }
int TCustomGrid::GetEditLimit() { return 0; }

void TCustomGrid::UpdateText() {
    // An index of -1 means that the editor is tied to no cell, so its text is not written
    // anywhere.
    if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1)
        SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->GetText());
}

void TCustomGrid::HideEdit() {
    if (!FInplaceEdit) return;
    // The destructor runs even if UpdateText throws, so the editor still ends up hidden and tied
    // to no cell. The indexes are cleared after UpdateText because it writes to the cell they
    // name.
    struct THide {
        TCustomGrid* Grid;
        ~THide() {
            Grid->FInplaceCol = -1;
            Grid->FInplaceRow = -1;
            Grid->FInplaceEdit->HideEditor();
        }
    } hide{this};
    UpdateText();
}

// Brings the editor in line with the current cell: it is created at first need, reloaded when
// FCurrent differs from FInplaceCol and FInplaceRow, and otherwise just placed.
void TCustomGrid::UpdateEditor() {
    if (!CanEditShow()) return;
    auto load = [&] {
        FInplaceCol = FCurrent.X;
        FInplaceRow = FCurrent.Y;
        FInplaceEdit->UpdateContents();
        FCanEditModify = true;
        FInplaceEdit->SelectAll();
    };
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetParent(this);
        load();
    } else if (FCurrent.X != FInplaceCol || FCurrent.Y != FInplaceRow) {
        // Writes the text back to the old cell before load replaces the indexes and the contents.
        HideEdit();
        load();
    }
    // Tested again because writing back and loading call overridable methods, which may have ended
    // the editor mode.
    if (CanEditShow()) FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
}

// With the indexes at -1, UpdateEditor sees a mismatch and reloads, while UpdateText within
// HideEdit writes nothing. The editor's old text therefore cannot replace the one just set in the
// cell.
void TCustomGrid::InvalidateEditor() {
    FInplaceCol = -1;
    FInplaceRow = -1;
    UpdateEditor();
}

void TCustomGrid::ShowEditor() {
    FEditorMode = true;
    UpdateEditor();
}

void TCustomGrid::HideEditor() {
    // Cleared first, so that an UpdateEditor call made while HideEdit writes the text back does
    // not open the editor again.
    FEditorMode = false;
    HideEdit();
}

void TCustomGrid::SetEditorMode(bool value) {
    if (!value) {
        HideEditor();
    } else {
        ShowEditor();
        // Loading selects the whole text; this path takes that selection away again.
        if (FInplaceEdit) FInplaceEdit->Deselect();
    }
}

void TCustomGrid::ShowEditorChar(char32_t ch) {
    ShowEditor();
    // ShowEditor may leave the editor closed, so it is tested first. The character is posted, not
    // sent, and so is handled after the current message.
    if (FInplaceEdit && FInplaceEdit->Visible())
        PostMessage(FInplaceEdit->GetHandle(), WM_CHAR, WPARAM(ch), 0);
}

}  // namespace vx
