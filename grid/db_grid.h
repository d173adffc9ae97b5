#pragma once

// The data-aware grid: shows the records of a dataset as rows and a
// collection of TColumnVX as columns, with an optional indicator column on
// the left, an optional title row on top and optional footer rows at the
// bottom.
//
// Layout. Every change that affects rows, columns or fonts calls
// LayoutChanged, which runs the layout pass (InternalLayout) only when no
// update or layout lock is held. Code that makes several changes brackets
// them with BeginLayout / EndLayout (or CancelLayout, without a pass); a
// layout requested while a lock is held is dropped and performed by the
// holder. DeferLayout posts one CM_DEFERLAYOUT to the grid's own window.
//
// Column indexes. The grid numbers its columns three ways, and every
// operation below says which numbering it takes:
//
//   raw      a column of the base grid, 0 .. ColCount - 1 from the left;
//            raw 0 is the indicator column while dgIndicator is set. Every
//            column of Columns keeps its raw column also while it is
//            hidden: a hidden column is 0 pixels wide (-1 with column
//            lines), so it takes no pixels and no clicks but holds its
//            place. The base grid's operations take raw indexes: Col,
//            LeftCol, FixedCols, ColWidths, CellRect, BoxRect, MouseCoord,
//            DrawCell, InvalidateCol, ColumnMoved, TitleBtnCol.
//   data     a column of Columns, 0 .. Columns.Count - 1, hidden ones
//            included: raw - IndicatorOffset. RawToDataColumn and
//            DataToRawColumn convert (without a range check); DataColumn
//            gives the column. Painting events and hooks (DrawColumnCell,
//            OnDrawColumnCell, footers, HighlightCell), SelectedIndex,
//            GetColField, LeafColumns and OnColumnMoved take data indexes.
//   visible  a position in VisibleColumns, 0 .. VisibleColumns.Count - 1:
//            only the visible columns, in column order. FrozenCols and the
//            auto-fit count visible columns. DataToVisibleColumn and
//            VisibleToDataColumn convert (-1 where there is none).
//
// A hidden column therefore shifts visible positions but never raw or
// data indexes. Raw row r shows the data link's buffer record
// r - TitleOffset.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/bookmark_list.h"
#include "grid/columns.h"
#include "grid/columns_collection.h"
#include "grid/footers.h"
#include "grid/grid_data_link.h"
#include "grid/grid_types.h"
#include "grid/head_tree.h"
#include "grid/scroll_bar_vx.h"
#include "platform/classes/filer.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/imagelist.h"
#include "platform/grids/grid.h"
#include "platform/rtl/variant.h"

namespace vx {

class TCustomIniFile;
class TDataSet;
class TDataSource;
class TField;

// The visible columns in column order, rebuilt by every layout pass.
class TDBGridVisibleColumnsVx {
public:
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TColumnVX* GetColumn(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    void SetColumn(int index, TColumnVX* value) { FItems.at(static_cast<std::size_t>(index)) = value; }
    void Add(TColumnVX* column) { FItems.push_back(column); }
    void Remove(const TColumnVX* column);
    void Clear() { FItems.clear(); }
    int IndexOf(const TColumnVX* column) const;
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TColumnVX*> FItems;
};

// The edit style of a column's cells (the button its editor shows).
TEditStyle GetColumnEditStyle(const TColumnVX* column);
// Paints a cell's edit button of that style into rect; nothing for esSimple.
void DrawEditButton(HDC dc, TEditStyle style, const TRect& rect, bool down, bool active);
// Removes one pending msg for wnd from the queue; a quit request it takes
// is posted again.
void KillMessage(HWND wnd, UINT msg);
// Invalidates every cell of a raw row.
void InvalidateGridRow(TCustomGrid* grid, int row);
// Whether p lies in r, its right and bottom edges included.
bool PointInRectInclusive(TPoint p, const TRect& r);

class TCustomDBGridVX : public TCustomGrid {
public:
    explicit TCustomDBGridVX(TComponent* owner);
    ~TCustomDBGridVX() override;

    // --- layout control
    void BeginUpdate();
    void EndUpdate();
    void BeginLayout();
    void EndLayout();
    void CancelLayout();
    // True (and BeginLayout) only when neither lock is held.
    bool AcquireLayoutLock();
    virtual void LayoutChanged();
    // Posts one deferred layout request to the window, then CancelLayout
    // (the caller holds a layout lock it gives up for the later pass).
    void DeferLayout();
    // Posts the request only: for callers that hold no layout lock.
    void PostDeferredLayout();
    std::uint8_t GetUpdateLock() const { return FUpdateLock; }
    std::uint8_t GetLayoutLock() const { return FLayoutLock; }
    // How many layout passes have run to their end since the grid was
    // created: whether a change laid the grid out (once) or not at all.
    int GetLayoutPassCount() const { return FLayoutPassCount; }

    // --- indexes (see "Column indexes" above)
    // raw -> data: the column of Columns a raw column shows; no range check.
    int RawToDataColumn(int acol) const { return acol - FIndicatorOffset; }
    // data -> raw; no range check.
    int DataToRawColumn(int acol) const { return acol + FIndicatorOffset; }
    // data -> the column; nullptr outside 0 .. Columns.Count - 1.
    TColumnVX* DataColumn(int dataCol) const;
    // data -> visible position; -1 for a hidden column or an index outside
    // Columns.
    int DataToVisibleColumn(int dataCol) const;
    // visible position -> data; -1 outside 0 .. VisibleColumns.Count - 1.
    int VisibleToDataColumn(int visibleCol) const;
    int GetTitleOffset() const { return FTitleOffset; }
    int GetIndicatorOffset() const { return FIndicatorOffset; }

    // --- columns and fields
    TDBGridColumnsVX* GetColumns() const { return FColumns.get(); }
    void SetColumns(TDBGridColumnsVX* value);
    // The visible columns, indexed by visible position.
    const TDBGridVisibleColumnsVx& GetVisibleColumns() const { return FVisibleColumns; }
    TField* GetColField(int dataCol) const;
    std::string GetFieldValue(int dataCol) const;
    int GetFieldCount() const;
    TField* GetFields(int index) const;
    bool ValidFieldIndex(int index) const;
    int GetSelectedIndex() const;
    void SetSelectedIndex(int value);
    TField* GetSelectedField() const;
    void SetSelectedField(TField* value);
    // The cells of the data rows.
    TRect DataRect() const;
    TGridDataLinkVX* GetDataLink() const { return FDataLink.get(); }
    bool GetLayoutFromDataset() const { return FLayoutFromDataset; }
    void SetLayoutFromDataset(bool value) { FLayoutFromDataset = value; }
    bool GetUpdateFields() const { return FUpdateFields; }
    const std::string& GetEditTextValue() const { return FEditText; }
    // Whether the current cell's text may change now; puts the dataset
    // into edit state and marks the record modified when it may.
    bool CanEditModifyText();
    // The key a lookup cell's text stands for (Null for other cells).
    const TVariant& GetLookupKeyValue() const { return FLookupKeyValue; }
    void SetLookupKeyValue(const TVariant& value) { FLookupKeyValue = value; }

    // --- published
    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* value);
    // Whether the grid paints its cells' standard looks before the drawing
    // events (the base grid's own cell drawing stays off).
    bool GetDefaultDrawing() const { return FDefaultDrawingVx; }
    void SetDefaultDrawing(bool value) { FDefaultDrawingVx = value; }
    TDBGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TDBGridOptions value);
    TDBGridVxOptions GetOptionsVx() const { return FOptionsVx; }
    void SetOptionsVx(TDBGridVxOptions value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    TFont* GetTitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(TFont* value);
    int GetFooterRowCount() const { return FFooterRowCount; }
    void SetFooterRowCount(int value);
    int GetFrozenCols() const { return FFrozenCols; }
    void SetFrozenCols(int value);
    int ReadTitleHeight() const { return FTitleHeight; }
    void WriteTitleHeight(int value);
    int ReadTitleLines() const { return FTitleLines; }
    void WriteTitleLines(int value);
    int GetFullTitleHeight() const { return FFullTitleHeight; }
    int ReadVTitleMargin() const { return FVTitleMargin; }
    void WriteVTitleMargin(int value);
    bool ReadUseMultiTitle() const { return FUseMultiTitle; }
    void WriteUseMultiTitle(bool value);
    bool ReadAutoFitColWidths() const { return FAutoFitColWidths; }
    void WriteAutoFitColWidths(bool value);
    int ReadMinAutoFitWidth() const { return FMinAutoFitWidth; }
    void WriteMinAutoFitWidth(int value);
    int GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(int value);
    int GetRowLines() const { return FRowLines; }
    void SetRowLines(int value);
    bool GetRowSizingAllowed() const { return FRowSizingAllowed; }
    void SetRowSizingAllowed(bool value);
    bool GetDrawMemoText() const { return FDrawMemoText; }
    void SetDrawMemoText(bool value);
    bool GetMultiLineRows() const { return FMultiLineRows; }
    // Sets the base grid's width of a raw column, then lays out again.
    void SetColWidths(int index, int value);
    using TCustomGrid::GetColWidths;

    // The one-line data row height of the grid's font.
    int StdDefaultRowHeight();
    // Focuses the grid when it may take the focus; true when it (or its
    // editor) has the focus afterwards, or when nothing was to be done.
    bool AcquireFocus();

    // --- row selection (bookmark_list.cpp)
    // The selected rows.
    TBookmarkListVX* GetBookmarks() const { return FBookmarks.get(); }
    // Ends a range selection; under dghClearSelection with dgMultiSelect
    // it also unselects every row.
    void ClearRowSelection();
    // Moves the current record by distance records one at a time (to the
    // dataset's end in that direction with toEnd), selecting the rows it
    // passes when select (toggling them when SelectToggles), unselecting
    // them again where the range shrinks back towards its anchor. Without
    // select it ends the selection as ClearRowSelection does. A long move
    // repaints once.
    void ExtendRowSelection(bool select, int distance, bool toEnd);
    bool GetSelectToggles() const { return FSelectToggles; }
    void SetSelectToggles(bool value) { FSelectToggles = value; }

    // --- column layouts (grid_layouts.cpp): each column's order, width, sort
    // marker and visibility as "Index,Width,SortMarker,Visible" under
    // "GridName.FieldName" in one section. The Ini pair opens the file by
    // name; the pair without a section name uses LayoutSectionName() and
    // always replaces the section. A save writes the section in one change,
    // so a failure leaves the storage as it was; a restore matches columns
    // by FieldName and never writes, and a missing word, one that is no
    // whole number or a value the column cannot take keeps the column's
    // setting. Columns whose entry name the storage cannot hold are left
    // out of both. The storage's own errors reach the caller.
    void SaveColumnsLayoutIni(const std::string& iniFileName, const std::string& section, bool deleteSection);
    void RestoreColumnsLayoutIni(const std::string& iniFileName, const std::string& section,
                                 TColumnVxRestoreParams restoreParams);
    void SaveColumnsLayout(TCustomIniFile* storage);
    void RestoreColumnsLayout(TCustomIniFile* storage, TColumnVxRestoreParams restoreParams);
    void SaveColumnsLayoutProducer(TCustomIniFile* storage, const std::string& section, bool deleteSection);
    void RestoreColumnsLayoutProducer(TCustomIniFile* storage, const std::string& section,
                                      TColumnVxRestoreParams restoreParams);
    // The parent form's class name and the grid's Name ("TForm1DBGridVX1"),
    // else the parent control's Name and the grid's, else the grid's alone.
    std::string LayoutSectionName() const;

    // --- images
    TImageList* GetIndicators() const { return FIndicators.get(); }
    TImageList* GetSortMarkerImages() const { return FSortMarkerImages.get(); }
    int GetEditButtonWidth() const { return FEditButtonWidth; }
    // The multi-level title tree and its leaf of each column, indexed by
    // data index (hidden columns keep their leaves).
    THeadTreeNode* GetHeadTree() const { return FHeadTree.get(); }
    const THeadTreeLeaves& GetLeafColumns() const { return FLeafColumns; }
    int GetSelRow() const { return FSelRow; }

    // --- painting
    using TCustomGrid::CellRect;
    // The default text of a data cell, for OnDrawColumnCell handlers.
    void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumnVX* column, TGridDrawState state);
    // The default text of a field, for OnDrawDataCell handlers.
    void DefaultDrawDataCell(const TRect& rect, TField* field, TGridDrawState state);

    // --- footers (grid_footers.cpp)
    // The grid's sum list; setting assigns the given list's settings, items
    // and handlers to it.
    TDBGridVxSumList* GetSumList() const { return FSumList.get(); }
    void SetSumList(TDBGridVxSumList* value);
    // The text of a footer cell; row (from 0) does not change it.
    virtual std::string GetFooterValue(int row, TColumnVX* column);
    // Paints a footer cell's text as the grid does, for OnDrawFooterCell
    // handlers: the caller has set the canvas font and brush.
    void DefaultDrawFooterCell(const TRect& rect, int dataCol, int row, TColumnVX* column, TGridDrawState state);
    // Makes sure a sum item for fieldName (fvtSum) or a count (fvtCount)
    // exists, and frees the items no column's footer needs.
    void EnsureFooterValueType(TFooterValueType valueType, const std::string& fieldName);
    // Repaints the footer rows.
    void InvalidateFooter();
    // The sum list's change notice: repaints the footer rows.
    void SumListChanged(TObject* sender);
    // The start of a full recalculation: raises OnSumListRecalcAll.
    void SumListRecalcAll(TObject* sender);

    // --- mouse (grid_mouse.cpp)
    // The tracked title button shows pressed while (x, y) lies on it.
    void TrackButton(int x, int y);
    // Ends the tracking of a title button, a data-area drag or a row
    // selection drag: the button pops up, the scroll timer stops and the
    // mouse is released.
    void StopTracking();
    // One step of scrolling while a drag is beyond the data area: up to 8
    // records per tick, faster the farther the mouse is; arms the timer,
    // or stops it when the mouse is back inside.
    void TimerScroll();
    void StopTimer();

    // --- scroll bars (grid_scrollbar.cpp). The vertical bar counts records
    // of the dataset (through the sum list), not rows of the grid.
    TDBGridVxScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(TDBGridVxScrollBar* value) { FHorzScrollBar->Assign(value); }
    TDBGridVxScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(TDBGridVxScrollBar* value) { FVertScrollBar->Assign(value); }

    // Data rows fully visible between the titles and the footers.
    int VisibleDataRowCount() const;

    // --- events. All are published, so forms may assign them.
    TDBGridVXClickEvent OnCellClick;
    TDBGridVXClickEvent OnTitleClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TMovedEvent OnColumnMoved;
    TDrawDataCellEvent OnDrawDataCell;
    TDrawColumnVXCellEvent OnDrawColumnCell;
    TNotifyEvent OnEditButtonClick;
    TDrawFooterCellEvent OnDrawFooterCell;
    TGetFooterParamsEvent OnGetFooterParams;
    TCheckTitleVXBtnEvent OnCheckButton;
    TGetBtnVXParamsEvent OnGetBtnParams;
    TTitleVXClickEvent OnTitleBtnClick;
    TGetCellVXParamsEvent OnGetCellParams;
    TNotifyEvent OnSumListRecalcAll;

    void DefineProperties(TFiler& filer) override;
    void Loaded() override;
    // After a failed form read: lays the grid out for the columns it holds.
    void LoadFailed() override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefaultHandler(TMessage& message) override;

    // The grid's own data-link reactions, also for the data link.
    friend class TGridDataLinkVX;
    friend class TDBGridColumnsVX;
    friend class TColumnVX;
    friend class TDBGridInplaceEdit;
    friend class TDBGridVxScrollBar;

protected:
    virtual void DefineFieldMap();
    virtual void LinkActive(bool value);
    virtual void Scroll(int distance);
    virtual void SetColumnAttributes();
    virtual TDBGridColumnsVX* CreateColumns();

    void DataChanged();
    void RecordChanged(TField* field);
    void EditingChanged();
    // Sets the row count, the fixed rows, the data link's buffer and, with
    // footers, the spacer row (grid_data.cpp tells the contract).
    void UpdateRowCount();
    void UpdateActive();
    void InternalLayout();

    void CreateWnd() override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    // Shares a resized column's change among the columns to its right.
    void ResizeWholeRightPart(int dataCol);

    // --- painting (grid_paint.cpp)
    void Paint() override;
    void DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) override;
    // Whether a data cell is drawn in the highlight colours.
    virtual bool HighlightCell(int dataCol, int dataRow, const std::string& value, TGridDrawState state);
    virtual void GetCellParams(TColumnVX* column, TFont* afont, TColor& background, TGridDrawState state);
    virtual void DrawColumnCell(const TRect& rect, int dataCol, TColumnVX* column, TGridDrawState state);
    virtual void DrawDataCell(const TRect& rect, TField* field, TGridDrawState state);
    virtual void GetFooterParams(int dataCol, int row, TColumnVX* column, TFont* afont, TColor& background,
                                 TAlignment& alignment, TGridDrawState state, std::string& text);
    static void ClearPainted(THeadTreeNode* node);

    // --- keyboard and focus (grid_keys.cpp)
    // The grid's own navigation through records and columns; the base
    // grid's is not used.
    void KeyDown(int& key, TShiftState shift) override;
    // Enter commits the editor's text, then the base grid's handling.
    void KeyPress(char32_t& key) override;
    virtual void ColEnter();
    virtual void ColExit();
    virtual void CellClick(TColumnVX* column);
    // Asks whether to delete the current record or the selected ones;
    // true without dgConfirmDelete.
    bool AskDeleteConfirmation();
    // The input method of the current column for the grid (and its
    // editor); UpdateIme also applies it. Only on Far East systems.
    void SetIme();
    void UpdateIme();
    void WMChar(TMessage& message);
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);
    void CMExit(TMessage& message);

    void TitleFontChanged(TObject* sender);
    void CMFontChanged(TMessage& message);
    void CMParentFontChanged(TMessage& message);
    void CMDeferLayout(TMessage& message);
    void WMSize(TMessage& message);

    // --- mouse (grid_mouse.cpp)
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Lets OnCheckButton enable or disable a title button; false for a
    // column that does not exist.
    virtual void CheckTitleButton(int dataCol, bool& enabled);
    virtual void DoTitleClick(int dataCol, TColumnVX* column);
    virtual void TitleClick(TColumnVX* column);
    // The base grid's timed scrolling moves the dataset up and down.
    void TimedScroll(TGridScrollDirection direction) override;
    void WMTimer(TMessage& message);
    void WMCancelMode(TMessage& message);
    void WMSetCursor(TMessage& message);
    void CMDesignHitTest(TMessage& message);
    // --- scroll bars (grid_scrollbar.cpp)
    void WMVScroll(TMessage& message);
    void WMHScroll(TMessage& message);

    VX_MESSAGE_MAP(TCustomGrid)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
        VX_MESSAGE(CM_PARENTFONTCHANGED, CMParentFontChanged)
        VX_MESSAGE(CM_DEFERLAYOUT, CMDeferLayout)
        VX_MESSAGE(WM_SIZE, WMSize)
        VX_MESSAGE(WM_CHAR, WMChar)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
        VX_MESSAGE(CM_EXIT, CMExit)
        VX_MESSAGE(WM_IME_STARTCOMPOSITION, WMIMEStartComp)
        VX_MESSAGE(WM_TIMER, WMTimer)
        VX_MESSAGE(WM_CANCELMODE, WMCancelMode)
        VX_MESSAGE(WM_SETCURSOR, WMSetCursor)
        VX_MESSAGE(CM_DESIGNHITTEST, CMDesignHitTest)
        VX_MESSAGE(WM_VSCROLL, WMVScroll)
        VX_MESSAGE(WM_HSCROLL, WMHScroll)
    VX_END_MESSAGE_MAP

    // --- where the layout and the data reactions meet the scroll bars, the
    // row selection, the title tree, the footers, navigation and editing
    // (grid_hooks.cpp).
    // Unselects every row.
    void ClearSelectedRows();
    // Tells the selected rows that the data link became (in)active.
    void SelectedRowsLinkActive(bool value);
    // Sets the vertical bar from the record number and count, or as a
    // five-position gauge when the dataset cannot number its records;
    // changes nothing when the bar already shows that.
    void UpdateScrollBar();
    // Whether the window shows the vertical bar now.
    bool VertScrollBarShowing() const;
    // Whether the horizontal bar may show.
    bool HorzScrollBarVisible() const;
    // Rebuilds the multi-level title tree and sets the title row height.
    void RebuildTitleTree();
    // The sum list sums the data source's dataset.
    void SumListSetDataSet(TDataSet* dataSet);
    // The end of loading reaches the sum list.
    void SumListLoaded();
    // Whether some column's footer shows its field's value.
    bool FooterShowsFieldValue() const;
    // Makes a raw column current (grid_keys.cpp): commits the editor's
    // text, clamps rawCol to the scrolling columns and, with a direction
    // (-1 or +1), passes over hidden columns that way (nothing changes when
    // none is left). Runs ColExit (not again while it runs) and ColEnter
    // around the change; with dgRowSelect the current column stays.
    void MoveToColumn(int rawCol, int direction = 0);
    // Writes EditText (and a lookup's key) into the selected field; the
    // data link calls it while the record is posted or updated.
    virtual void UpdateData();
    // Whether the data link's active record is among the selected rows.
    virtual bool IsRowMultiSelected() const;

    // --- the editor's questions (grid_editing.cpp)
    bool CanEditShow() override;
    bool CanEditModify() override;
    bool CanEditAcceptKey(char32_t key) override;
    std::string GetEditText(int acol, int arow) override;
    std::string GetEditMask(int acol, int arow) override;
    int GetEditLimit() override;
    void SetEditText(int acol, int arow, const std::string& value) override;
    TInplaceEdit* CreateEditor() override;
    // Raises OnEditButtonClick.
    virtual void EditButtonClick();
    void WMIMEStartComp(TMessage& message);

    // --- layout pieces (grid_widths.cpp)
    void SetDataRowHeight(int lineHeight, int margin, const TEXTMETRIC& tm);
    void SetTitleRowHeight();
    void AutoFitColumns();
    // A canvas ready to measure text: the window's, or a borrowed screen
    // context given back when the guard ends.
    class TMeasureScope {
    public:
        explicit TMeasureScope(TCustomDBGridVX& grid);
        ~TMeasureScope();
        TMeasureScope(const TMeasureScope&) = delete;
        TMeasureScope& operator=(const TMeasureScope&) = delete;
        TCanvas* Canvas() const { return FCanvas; }

    private:
        TCustomDBGridVX& FGrid;
        TCanvas* FCanvas;
        bool FBorrowed;
    };
    bool Designing() const { return GetComponentState().Contains(csDesigning); }
    bool Loading() const { return GetComponentState().Contains(csLoading); }

    // --- state
    std::unique_ptr<TImageList> FIndicators;
    std::unique_ptr<TFont> FTitleFont;
    bool FReadOnly = false;
    std::string FSavedImeName;
    TImeMode FSavedImeMode = imDontCare;
    bool FLayoutFromDataset = false;
    TDBGridOptions FOptions{DefaultDBGridOptions};
    std::uint8_t FTitleOffset = 1;
    std::uint8_t FIndicatorOffset = 1;
    std::uint8_t FUpdateLock = 0;
    std::uint8_t FLayoutLock = 0;
    bool FDefaultDrawingVx = true;
    bool FSelfChangingTitleFont = false;
    int FSelRow = 0;
    std::unique_ptr<TGridDataLinkVX> FDataLink;
    std::string FEditText;
    TVariant FLookupKeyValue;
    std::unique_ptr<TDBGridColumnsVX> FColumns;
    TDBGridVxOptions FOptionsVx{DefaultDBGridVxOptions};
    bool FUpdateFields = true;
    bool FCanAcquireFocus = true;
    int FTitleHeight = 0;
    int FTitleLines = 0;
    int FFullTitleHeight = 0;
    int FVTitleMargin = 10;
    bool FUseMultiTitle = false;
    bool FAutoFitColWidths = false;
    int FMinAutoFitWidth = 0;
    int FFooterRowCount = 0;
    std::unique_ptr<THeadTreeNode> FHeadTree;
    THeadTreeLeaves FLeafColumns;
    int FRowHeight = 0;
    int FRowLines = 0;
    bool FRowSizingAllowed = false;
    bool FRowSizingByUser = false;
    bool FMultiLineRows = false;
    bool FDrawMemoText = false;
    std::unique_ptr<TImageList> FSortMarkerImages;
    std::unique_ptr<TDBGridVxSumList> FSumList;
    int FEditButtonWidth = 0;
    int FFrozenCols = 0;
    TDBGridVisibleColumnsVx FVisibleColumns;
    // The raw column of the title button the mouse holds (-1: none) and
    // whether it shows pressed.
    int FTitleBtnCol = -1;
    bool FTitleBtnDown = false;
    // The selected rows and the range being selected (bookmark_list.cpp).
    std::unique_ptr<TBookmarkListVX> FBookmarks;
    bool FRangeSelecting = false;
    TBookmark FSelectionAnchor;
    bool FAnchorWasSelected = false;
    bool FSelectToggles = false;
    bool FColExitRunning = false;
    // Mouse tracking (grid_mouse.cpp): a press tracked with the mouse
    // captured (a title button, or a drag in the data area or over the
    // indicator), the right button passed on as the left one for a column
    // drag, the key image cell of the last press, the last move while
    // tracking, and the drag scrolling timer.
    bool FTitleBtnTracking = false;
    bool FDataAreaTracking = false;
    bool FRowSelectDragging = false;
    bool FRightButtonMoving = false;
    TGridCoord FKeyImageClickCell{-1, -1};
    TPoint FLastMousePos;
    TShiftState FLastMouseShift;
    bool FScrollTimerActive = false;
    // Scroll bars (grid_scrollbar.cpp). A tracked thumb drag moved the
    // dataset, so the notice that ends it is ignored once; in gauge mode
    // the drag acts once per position it reaches, starting from this one.
    std::unique_ptr<TDBGridVxScrollBar> FHorzScrollBar;
    std::unique_ptr<TDBGridVxScrollBar> FVertScrollBar;
    bool FThumbTracked = false;
    int FGaugeTrackPos = -1;

private:
    friend class TDBGridVxSumList;
    // Drops every reference the last layout pass kept to a column that
    // leaves the collection.
    void ForgetColumn(const TColumnVX* column);
    // The sum list's creation with the grid's handlers, and its quiet end
    // before the columns free their items (grid_footers.cpp).
    void CreateSumList();
    void FreeSumList();
    // A sum item leaves the sum list: the column that made it forgets it.
    void ForgetSumItem(const TDBSum* item);

    int FLayoutPassCount = 0;

    // The grid goes while its record is edited: the text typed into the
    // cell goes into the field, so that the dataset's later post keeps it
    // (grid_editing.cpp). A field that refuses it is reported.
    void KeepEditedText() noexcept;

    // The quantities UpdateRowCount works with (grid_data.cpp).
    struct TRowLayout {
        int TitleRows;     // TitleOffset: rows above the data
        int FooterRows;    // FooterRowCount
        int RowHeight;     // DefaultRowHeight: a data or footer row
        int LineWidth;     // the row lines' width; 0 without dgRowLines
        bool Titles;       // dgTitles
        std::int64_t FootersPitch;  // the pixels the footer rows take, lines included
    };
    TRowLayout CurrentRowLayout() const;
    void ResetDataRowHeights(const TRowLayout& rows);
    void LayOutRowsWithoutRecords(const TRowLayout& rows);
    void LayOutRecordRows(const TRowLayout& rows);
    void PlaceFooters(const TRowLayout& rows);
    void LayOutSingleRecord(const TRowLayout& rows, bool spacerFillsClient);

    void ReadColumns(TReader& reader);
    void WriteColumns(TWriter& writer);
    static TGridOptions TranslateOptions(TDBGridOptions& value, bool rowSizing);
    bool Is3DCell(int dataCol, int dataRow, TGridDrawState state) const;
    // The leaf of a data column in LeafColumns; nullptr when it has none.
    const THeadTreeLeaf* LeafOfColumn(int dataCol) const;
    // The right edge of the fixed (indicator and frozen) columns' cells,
    // without their closing line.
    int FixedCellsRight() const;
    bool FocusRectWanted(TGridDrawState state) const;
    int IndicatorGlyph(bool current, bool selected) const;
    void DrawIndicatorCell(const TRect& r, int dataRow, int margin);
    bool DrawTitleCell(TRect& r, int dataCol, int margin);
    void DrawTitleParent(THeadTreeNode* node, const TRect& cr, bool endEllipsis, TGridDrawState state,
                         int margin);
    void DrawDataCellOf(TRect r, int dataCol, int dataRow, TGridDrawState state, int margin);
    void DrawFooterCellOf(const TRect& r, int dataCol, int footerRow, TGridDrawState state, int margin);
    // Steps 2 to 5 of a footer cell's text: its value, the footer params,
    // the text written into r with that margin.
    void WriteFooterText(const TRect& r, int margin, int dataCol, int footerRow, TColumnVX* column,
                         TGridDrawState state);
    void DrawBlankCell(const TRect& r, int dataCol);
};

// The grid as forms use it: publishes the properties and events.
class TDBGridVX : public TCustomDBGridVX {
public:
    explicit TDBGridVX(TComponent* owner);
    VX_PUBLISHED_ACCESS;
};

}  // namespace vx
