#pragma once

// The base grid: a window of cells in rows and columns with fixed
// (non-scrolling) rows and columns at the top and left, a current cell,
// a selection, grid lines, scrolling, sizing and moving of rows and columns
// with the mouse, keyboard navigation and an in-place editor that it shows
// over the current cell. Descendants paint the cells (DrawCell) and answer
// the editor's questions (GetEditText, SetEditText, CanEditModify, ...).
//
// Geometry. The pitch of a column is its width plus the line width W
// (GridLineWidth when vertical lines are on, else 0); of a row likewise. A
// width or height of -1 with 1-pixel lines takes no pixels at all (the
// line is hidden with the cell); 0 leaves only the line. Fixed cells sit at
// the top left, then the scrolling cells from LeftCol / TopRow on. A cell
// counts as fully visible while its pitch ends at most one line width past
// the client edge (its closing line may be cut off).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sets.h"

namespace vx {

// An operation the grid cannot perform (for example a fixed column count
// that is not below the column count).
VX_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

enum TGridOption : std::uint8_t {
    goFixedVertLine,      // 0
    goFixedHorzLine,      // 1
    goVertLine,           // 2
    goHorzLine,           // 3
    goRangeSelect,        // 4
    goDrawFocusSelected,  // 5
    goRowSizing,          // 6
    goColSizing,          // 7
    goRowMoving,          // 8
    goColMoving,          // 9
    goEditing,            // 10
    goTabs,               // 11
    goRowSelect,          // 12
    goAlwaysShowEditor,   // 13
    goThumbTracking,      // 14
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem : std::uint8_t { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TGridState : std::uint8_t {
    gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving
};

enum TGridScrollDirectionItem : std::uint8_t { sdLeft, sdRight, sdUp, sdDown };
using TGridScrollDirection = TSet<TGridScrollDirectionItem>;

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

struct TGridCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// A range of cells, edges included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

// The layout of one axis as the paint pass and the hit tests see it.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;     // pixels of the fixed cells
    int GridBoundary = 0;      // pixels of the drawn cells, at most the extent (+ one line)
    int GridExtent = 0;        // the client extent
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;     // LeftCol / TopRow
    int GridCellCount = 0;     // ColCount / RowCount
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TCustomGrid;
class TInplaceEdit;

using TMovedEvent = TEvent<void(TObject* sender, int fromIndex, int toIndex)>;
using TDrawCellEvent =
    TEvent<void(TObject* sender, int acol, int arow, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = TEvent<void(TObject* sender, int acol, int arow, bool& canSelect)>;
using TGetEditEvent = TEvent<void(TObject* sender, int acol, int arow, std::string& value)>;
using TSetEditEvent = TEvent<void(TObject* sender, int acol, int arow, const std::string& value)>;

// Timer id of the scrolling while the mouse selects outside the cells.
constexpr UINT GridScrollTimerId = 1;
// Sizing starts within this many pixels of a border: from
// (GridSizingRange - line width) / 2 pixels before the line to the rest after
// it (with 1-pixel lines: 3 before the line, the line and 4 after).
constexpr int GridSizingRange = 7;
// The largest width or height a cell may have, in pixels, either sign: as
// large as a control may be. Positions summed over cells are taken in 64
// bits and brought back with ClampGridPixels.
constexpr int MaxGridCellExtent = 1 << 24;
// A pixel position or distance summed over many cells, brought back inside
// int with room left for adding a cell or a line to it.
inline int ClampGridPixels(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN / 2, INT_MAX / 2));
}

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    // --- extent
    int GetColCount() const { return FColCount; }
    void SetColCount(int value);
    int GetRowCount() const { return FRowCount; }
    void SetRowCount(int value);
    int GetFixedCols() const { return FFixedCols; }
    // Raises EInvalidGridOperation unless 0 <= value < ColCount.
    void SetFixedCols(int value);
    int GetFixedRows() const { return FFixedRows; }
    // Raises EInvalidGridOperation unless 0 <= value < RowCount.
    void SetFixedRows(int value);

    // --- cell sizes; an index at or beyond the count reads the default.
    // The writers raise EInvalidGridOperation for a size beyond
    // MaxGridCellExtent either way.
    int GetColWidths(int index) const;
    void SetColWidths(int index, int value);
    int GetRowHeights(int index) const;
    void SetRowHeights(int index, int value);
    int GetDefaultColWidth() const { return FDefaultColWidth; }
    // Resets every column to the new width.
    void SetDefaultColWidth(int value);
    int GetDefaultRowHeight() const { return FDefaultRowHeight; }
    // Resets every row to the new height, also when the value is unchanged.
    void SetDefaultRowHeight(int value);
    int GetGridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value);
    bool GetTabStops(int index) const;
    void SetTabStops(int index, bool value);

    // --- options and looks
    TGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TGridOptions value);
    // The bars the grid keeps from its extent; a bar left out is free for a
    // descendant to run itself.
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    TColor GetFixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // With default drawing the paint pass fills each cell (highlighted when
    // selected), frames fixed cells in 3D and draws the focus rectangle
    // before and after DrawCell; a descendant that paints every cell itself
    // switches it off.
    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool value) { FDefaultDrawing = value; }

    // --- the current cell, selection and scrolling
    int GetCol() const { return FCurrent.X; }
    void SetCol(int value);
    int GetRow() const { return FCurrent.Y; }
    void SetRow(int value);
    TGridRect GetSelection() const;
    void SetSelection(const TGridRect& value);
    int GetLeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int value);
    int GetTopRow() const { return FTopLeft.Y; }
    void SetTopRow(int value);
    // Fully visible scrolling columns / rows from LeftCol / TopRow on; at
    // least 1, also when the first one is cut off by a small client.
    int GetVisibleColCount() const;
    int GetVisibleRowCount() const;
    // Pixel extent of the drawn columns / rows, at most the client extent
    // (plus the line width when only a last closing line is cut off).
    int GetGridWidth() const;
    int GetGridHeight() const;
    TGridState GetGridState() const { return FGridState; }

    // --- geometry
    // The client rectangle of a cell; empty when it is not visible.
    TRect CellRect(int acol, int arow) const;
    // The pixels covering the visible part of a range of cells, clipped to
    // the drawn cells.
    TRect BoxRect(int aleft, int atop, int aright, int abottom) const;
    // The cell under a client point; (-1, -1) outside every cell.
    TGridCoord MouseCoord(int x, int y) const;
    // True over a column or row border that may be dragged now.
    bool Sizing(int x, int y) const;
    void CalcDrawInfo(TGridDrawInfo& drawInfo) const;
    void CalcDrawInfoXY(TGridDrawInfo& drawInfo, int useWidth, int useHeight) const;

    // --- invalidation
    void InvalidateCell(int acol, int arow);
    void InvalidateCol(int acol);
    void InvalidateRow(int arow);
    void InvalidateGrid();
    // Every cell of a range (named apart from the window function
    // InvalidateRect, which descendants call too).
    void InvalidateCells(const TGridRect& r);

    // --- editing
    bool GetEditorMode() const { return FEditorMode; }
    void SetEditorMode(bool value);
    TInplaceEdit* GetInplaceEditor() const { return FInplaceEdit; }

    // The in-place editor reports its text and hands keys to the grid.
    friend class TInplaceEdit;

protected:
    // --- the cells; raw indexes
    virtual void DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate);
    void Paint() override;
    // Draws the grid lines of the given area with the pen colour.
    void DrawLines(const TGridDrawInfo& info, bool fixedCols, bool fixedRows);

    // --- the editor protocol
    virtual bool CanEditAcceptKey(char32_t key);
    virtual bool CanGridAcceptKey(int key, TShiftState shift);
    virtual bool CanEditModify();
    virtual bool CanEditShow();
    virtual TInplaceEdit* CreateEditor();
    virtual std::string GetEditText(int acol, int arow);
    virtual void SetEditText(int acol, int arow, const std::string& value);
    virtual std::string GetEditMask(int acol, int arow);
    // Maximum text length for the editor; 0: no limit.
    virtual int GetEditLimit();
    void ShowEditor();
    void HideEditor();
    // Shows the editor and types ch into it.
    void ShowEditorChar(char32_t ch);
    // Places and loads the editor when it may show.
    void UpdateEditor();
    // Makes the editor load its contents again.
    void InvalidateEditor();
    // Reports the editor's text through SetEditText.
    void UpdateText();
    bool IsActiveControl();

    // --- changes the descendants hear about
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void TopLeftChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual bool SelectCell(int acol, int arow);
    virtual void TimedScroll(TGridScrollDirection direction);

    // --- moving and scrolling
    // Makes (acol, arow) current; moveAnchor also collapses the selection
    // onto it; show scrolls it into view.
    void MoveColRow(int acol, int arow, bool moveAnchor, bool show);
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    void MoveTopLeft(int aleft, int atop);
    void ScrollData(int dx, int dy);
    void ClampInView(TGridCoord coord);
    void MoveAnchor(TGridCoord newAnchor);
    void MoveCurrent(int acol, int arow, bool moveAnchor, bool show);
    void ChangeSize(int newColCount, int newRowCount);
    void UpdateScrollPos();
    void UpdateScrollRange();
    void ModifyScrollBar(int scrollBar, int scrollCode, int pos);

    // --- input
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Sizing state under a client point.
    void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                         int& sizingOfs, const TGridDrawInfo& fixedInfo) const;
    // Shows or removes (it inverts) the line that follows a size drag.
    void DrawSizingLine(const TGridDrawInfo& drawInfo);
    // Shows or removes the line that marks where a dragged row or column goes.
    void DrawMove();
    // Ends a sizing or moving drag without applying it.
    void CancelMode();
    // Takes the drag line or the timer of the drag in progress away.
    void EndDrag(const TGridDrawInfo& drawInfo);

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

    void WMChar(TMessage& message);
    void WMGetDlgCode(TMessage& message);
    void WMHScroll(TMessage& message);
    void WMVScroll(TMessage& message);
    void WMSetCursor(TMessage& message);
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);
    void WMSize(TMessage& message);
    void WMTimer(TMessage& message);
    void WMCancelMode(TMessage& message);
    void WMMouseWheel(TMessage& message);
    void CMFontChanged(TMessage& message);
    void CMCancelMode(TMessage& message);
    void CMDesignHitTest(TMessage& message);
    void CMShowingChanged(TMessage& message);

    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_CHAR, WMChar)
        VX_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
        VX_MESSAGE(WM_HSCROLL, WMHScroll)
        VX_MESSAGE(WM_VSCROLL, WMVScroll)
        VX_MESSAGE(WM_SETCURSOR, WMSetCursor)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
        VX_MESSAGE(WM_SIZE, WMSize)
        VX_MESSAGE(WM_TIMER, WMTimer)
        VX_MESSAGE(WM_CANCELMODE, WMCancelMode)
        VX_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
        VX_MESSAGE(CM_CANCELMODE, CMCancelMode)
        VX_MESSAGE(CM_DESIGNHITTEST, CMDesignHitTest)
        VX_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
    VX_END_MESSAGE_MAP

    // --- state the descendants read
    TGridCoord FAnchor;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCanEditModify = false;
    int FColCount = 5;
    std::vector<int> FColWidths;     // empty: every column has the default
    std::vector<bool> FTabStops;     // empty: every column is a tab stop
    TGridCoord FCurrent;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FFixedCols = 1;
    int FFixedRows = 1;
    TColor FFixedColor = clBtnFace;
    int FGridLineWidth = 1;
    TGridOptions FOptions;
    int FRowCount = 5;
    std::vector<int> FRowHeights;    // empty: every row has the default
    TScrollStyle FScrollBars = ssBoth;
    TGridCoord FTopLeft;
    int FSizingIndex = 0;
    int FSizingPos = 0;
    int FSizingOfs = 0;
    int FMoveIndex = 0;
    int FMovePos = 0;
    TPoint FHitTest;
    TInplaceEdit* FInplaceEdit = nullptr;   // owned (a component of the grid)
    int FInplaceCol = -1;
    int FInplaceRow = -1;
    bool FDefaultDrawing = true;
    bool FEditorMode = false;
    TGridState FGridState = gsNormal;
    // Column sizing is added to the options while the grid is designed.
    TGridOptions FDesignOptionsBoost{goColSizing};
    // Set by grids that keep no cell data of their own; the base grid keeps
    // none in any case, so nothing depends on it here.
    bool FVirtualView = false;
    bool FTimerActive = false;
    bool FMoveLineShown = false;
    bool FSizingLineShown = false;

private:
    void Initialize();
    int ExtentOf(const std::vector<int>& list, int index, int def) const;
    // Raises for an index outside 0 .. count - 1; gives list its entries.
    void EnsureExtents(std::vector<int>& list, int count, int index, int def);
    void ResizeList(std::vector<int>& list, int newCount, int def);
    TGridOptions EffectiveOptions() const;
    void CalcFixedInfo(TGridDrawInfo& drawInfo) const;
    TRect GridRectToScreenRect(const TGridRect& gridRect, bool includeLine) const;
    TGridCoord CalcCoordFromPoint(int x, int y, const TGridDrawInfo& drawInfo) const;
    void CalcMaxTopLeft(TGridCoord& maxTopLeft, const TGridDrawInfo& drawInfo) const;
    void InvalidateRectPixels(const TRect& r);
    void HideEdit();
    void SelectionMoved(const TGridRect& oldSel);
    void TopLeftMoved(TGridCoord oldTopLeft);
    void FocusCell(int acol, int arow, bool moveAnchor);
    void StartTimer();
    void StopTimer();
    // Range and page of a bar over cells cells, of which the first
    // maxOffset may scroll off.
    void ApplyScrollInfo(int bar, int cells, int maxOffset, int pos);
    void UpdateSizingCursor(int x, int y);
};

}  // namespace vx
