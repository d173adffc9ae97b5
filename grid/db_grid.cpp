// The grid component: creation and destruction, options, the layout locks
// and the layout pass, data source, notifications, fonts, streaming of the
// columns.

#include "grid/db_grid.h"

#include <algorithm>

#include "grid/text_output.h"
#include "platform/controls/menus.h"
#include "platform/grids/inplace_edit.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/finally.h"
#include "platform/win/winapi.h"
#include "resources/resources.h"

namespace vx {

namespace {

// The options whose change needs a layout pass: they change the rows and
// columns, the row heights or what the layout pass sets up for editing and
// selection.
constexpr TDBGridOptions LayoutOptions{dgEditing,  dgAlwaysShowEditor, dgTitles,    dgIndicator,
                                       dgColLines, dgRowLines,         dgRowSelect, dgAlwaysShowSelection};
// Pixel width of raw column 0, written by SetColumnAttributes while dgIndicator is set.
constexpr int IndicatorWidth = 11;

// Loads the named glyphs into a new image list of the first one's size,
// each with the pixels of maskColor transparent.
template <std::size_t N>
std::unique_ptr<TImageList> LoadGlyphs(const char* const (&names)[N], TColor maskColor) {
    // The list stays empty until the first bitmap is loaded, because that bitmap's size becomes
    // the image size. Images are added in the order of names, so reordering the names changes
    // which index shows which glyph.
    std::unique_ptr<TImageList> list;
    for (const char* name : names) {
        TBitmap bitmap;
        bitmap.LoadFromResourceName(name);
        if (!list) list = std::make_unique<TImageList>(bitmap.GetWidth(), bitmap.GetHeight());
        list->AddMasked(&bitmap, maskColor);
    }
    return list;
}

// A lookup field is read-only when its key field is.
bool FieldIsReadOnly(const TField* field) {
    if (field->GetReadOnly()) return true;
    if (field->GetFieldKind() != fkLookup) return false;
    TDataSet* dataSet = field->GetDataSet();
    // Without a dataset the key field cannot be looked up, so a lookup field counts as read-only.
    // The same holds below when the key field is not found.
    if (!dataSet) return true;
    TField* key = dataSet->FindField(field->GetKeyFields());
    return !key || key->GetReadOnly();
}

}  // namespace

int TDBGridVisibleColumnsVx::IndexOf(const TColumnVX* column) const {
    // A linear search by pointer. The first match wins and a column that is not in the list gives
    // -1, which DataToVisibleColumn passes on for hidden columns.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == column) return static_cast<int>(i);
    return -1;
}

void TDBGridVisibleColumnsVx::Remove(const TColumnVX* column) {
    // Removes every entry equal to column and closes the gap, so later columns move to lower
    // visible positions. A column that is not listed changes nothing.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), column), FItems.end());
}

// ---------------------------------------------------------------- creation

TCustomDBGridVX::TCustomDBGridVX(TComponent* owner) : TCustomGrid(owner) {
    // The grid paints every cell itself and keeps no cell data of its own.
    TCustomGrid::SetDefaultDrawing(false);
    FDesignOptionsBoost += goColSizing;
    FVirtualView = true;
    FCanAcquireFocus = true;

    // The glyph lists below load their bitmaps by resource name, so the resources are registered
    // first.
    RegisterBuiltinResources();
    FIndicators = LoadGlyphs(IndicatorGlyphNames, TColor(0xFFFFFF));
    FSortMarkerImages = LoadGlyphs(SortMarkerGlyphNames, TColor(0xFF00FF));

    FTitleOffset = 1;
    FIndicatorOffset = 1;
    FUpdateFields = true;
    FOptions = DefaultDBGridOptions;

    // Taken once per grid and given back once in the destructor; the two calls must stay paired.
    grid_detail::AcquireSharedTextBitmap();
    FHorzScrollBar = std::make_unique<TDBGridVxScrollBar>(this, sbHorizontal);
    FVertScrollBar = std::make_unique<TDBGridVxScrollBar>(this, sbVertical);
    SetScrollBars(ssHorizontal);
    TCustomGrid::SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                         goColSizing, goColMoving, goEditing, goTabs});

    CreateSumList();
    FColumns.reset(CreateColumns());
    FBookmarks = std::make_unique<TBookmarkListVX>(this);
    SetRowCount(2);
    SetColCount(2);
    FDataLink = std::make_unique<TGridDataLinkVX>(this);
    SetColor(clWindow);
    SetParentColor(false);
    FTitleFont = std::make_unique<TFont>();
    // From here on a change to the title font object itself, not just a call of SetTitleFont,
    // reaches TitleFontChanged and can lay the grid out.
    FTitleFont->OnChange = [this](TObject* sender) { TitleFontChanged(sender); };
    FDefaultDrawingVx = true;
    HideEditor();
    FTitleHeight = 0;
    FFullTitleHeight = 0;
    FTitleLines = 0;
    FHeadTree = CreateHeadTreeRoot();
    FVTitleMargin = 10;
    FUseMultiTitle = false;
    FRowSizingAllowed = false;
    FRowSizingByUser = false;
    FEditButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
    FOptionsVx = DefaultDBGridVxOptions;
}

// The order matters. FreeSumList quiets the sum list before the columns free their sum items, and
// the list object goes only after the columns. A column leaving the collection calls back into
// ForgetColumn, which touches FVisibleColumns and FLeafColumns, so both must outlive FColumns.
TCustomDBGridVX::~TCustomDBGridVX() {
    FBookmarks.reset();
    FreeSumList();
    FColumns.reset();
    FSumList.reset();
    FVisibleColumns.Clear();
    FHorzScrollBar.reset();
    FVertScrollBar.reset();
    FDataLink.reset();
    FIndicators.reset();
    FTitleFont.reset();
    grid_detail::ReleaseSharedTextBitmap();
    FSortMarkerImages.reset();
    FLeafColumns.clear();
    FHeadTree.reset();
}

TDBGridColumnsVX* TCustomDBGridVX::CreateColumns() {
    return new TDBGridColumnsVX(this, ItemClass<TColumnVX>());
}

// Copies the contents of value into the grid's own collection; the grid does not take over the
// object passed in.
void TCustomDBGridVX::SetColumns(TDBGridColumnsVX* value) { FColumns->Assign(value); }

void TCustomDBGridVX::ForgetColumn(const TColumnVX* column) {
    FVisibleColumns.Remove(column);
    // The leaf is emptied in place rather than erased, so the leaves of the other columns keep
    // their positions in the list.
    for (THeadTreeLeaf& leaf : FLeafColumns)
        if (leaf.Column == column) leaf = THeadTreeLeaf{};
}

// ---------------------------------------------------------------- options

TGridOptions TCustomDBGridVX::TranslateOptions(TDBGridOptions& value, bool rowSizing) {
    // Maps the grid's options to those of the base grid and also corrects value, which the caller
    // then stores. Row selection excludes editing: {dgRowSelect, dgEditing} gives goRowSelect
    // alone and leaves value as {dgRowSelect}. The removal must therefore come before the two
    // tests for editing further down.
    TGridOptions result;
    if (rowSizing) result += goRowSizing;
    if (value.Contains(dgColLines)) result += TGridOptions{goFixedVertLine, goVertLine};
    if (value.Contains(dgRowLines)) result += TGridOptions{goFixedHorzLine, goHorzLine};
    if (value.Contains(dgColumnResize)) result += TGridOptions{goColSizing, goColMoving};
    if (value.Contains(dgTabs)) result += goTabs;
    if (value.Contains(dgRowSelect)) {
        result += goRowSelect;
        value -= TDBGridOptions{dgEditing, dgAlwaysShowEditor};
    }
    if (value.Contains(dgEditing)) result += goEditing;
    if (value.Contains(dgAlwaysShowEditor)) result += goAlwaysShowEditor;
    return result;
}

void TCustomDBGridVX::SetOptions(TDBGridOptions value) {
    if (value == FOptions) return;
    // TranslateOptions may remove options from value, so this call has to come before value is
    // compared with the old set and stored.
    TCustomGrid::SetOptions(TranslateOptions(value, FRowSizingAllowed));
    const TDBGridOptions old = FOptions;
    // Runs before FOptions changes, so the code that unselects the rows still finds dgMultiSelect
    // set.
    if (old.Contains(dgMultiSelect) && !value.Contains(dgMultiSelect)) ClearSelectedRows();
    FOptions = value;
    // The product is the set intersection, so only differences within LayoutOptions count. With
    // {dgRowSelect} stored, setting {dgRowSelect, dgEditing} passes the equality test at the top,
    // but after the correction both sides are {dgRowSelect} and no pass runs.
    if (old * LayoutOptions != value * LayoutOptions) LayoutChanged();
}

void TCustomDBGridVX::SetOptionsVx(TDBGridVxOptions value) {
    // Unlike SetOptions, this does not compare with the old value: setting the same options again
    // also requests a layout.
    FOptionsVx = value;
    LayoutChanged();
}

// ---------------------------------------------------------------- locks

void TCustomDBGridVX::BeginUpdate() { ++FUpdateLock; }

void TCustomDBGridVX::EndUpdate() {
    // Lowers the counter without laying out, so a caller that changed the layout under this lock
    // must request the pass itself afterwards. A surplus call leaves the counter at 0.
    if (FUpdateLock > 0) --FUpdateLock;
}

void TCustomDBGridVX::BeginLayout() {
    // Each level takes one update lock and one layout lock, while the collection's own update lock
    // is taken by the outermost level alone. Every call needs one EndLayout, CancelLayout or
    // DeferLayout to balance it.
    BeginUpdate();
    if (FLayoutLock == 0) FColumns->BeginUpdate();
    ++FLayoutLock;
}

void TCustomDBGridVX::EndLayout() {
    if (FLayoutLock == 0) return;
    // The locks are released when the function ends, even if the pass throws. Until then they stay
    // held, so a LayoutChanged raised from inside the pass is dropped instead of starting a second
    // one. The collection is unlocked before the counter falls, so change reports it releases at
    // that moment still meet a locked grid.
    TFinally unlock([this] {
        if (FLayoutLock == 1) FColumns->EndUpdate();
        --FLayoutLock;
        EndUpdate();
    });
    // Only the outermost level lays out: after two BeginLayout calls the first EndLayout takes the
    // counter from 2 to 1 and the second runs the pass. FUpdateLock is not consulted, so a layout
    // bracket inside a plain BeginUpdate still lays out when it closes.
    if (FLayoutLock == 1) InternalLayout();
}

void TCustomDBGridVX::CancelLayout() {
    if (FLayoutLock == 0) return;
    // Same release order as in EndLayout, so reports from the collection are dropped here as well
    // and no pass results from them.
    if (FLayoutLock == 1) FColumns->EndUpdate();
    --FLayoutLock;
    EndUpdate();
}

bool TCustomDBGridVX::AcquireLayoutLock() {
    // Both counters must be 0. A caller that gets true owns one layout level and has to close it;
    // one that gets false owns nothing and must not call EndLayout.
    const bool result = FUpdateLock == 0 && FLayoutLock == 0;
    if (result) BeginLayout();
    return result;
}

void TCustomDBGridVX::LayoutChanged() {
    // The lock is taken just to be released at once, because EndLayout on the outermost level is
    // what runs the pass.
    if (AcquireLayoutLock()) EndLayout();
}

void TCustomDBGridVX::PostDeferredLayout() {
    if (!HandleAllocated()) return;
    // The queue is looked at without removing anything, so several requests in a row leave a
    // single message and cost a single pass.
    MSG msg;
    if (!PeekMessage(msg, GetHandle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_NOREMOVE))
        PostMessage(GetHandle(), CM_DEFERLAYOUT, 0, 0);
}

void TCustomDBGridVX::DeferLayout() {
    PostDeferredLayout();
    // The request is posted before the lock is given up, so the layout owed for the caller's
    // changes is not lost when CancelLayout skips the pass.
    CancelLayout();
}

void TCustomDBGridVX::CMDeferLayout(TMessage&) {
    // If a lock is held when the message arrives, the request goes back into the queue and is
    // tried again later.
    if (AcquireLayoutLock()) EndLayout();
    else PostDeferredLayout();
}

// ---------------------------------------------------------------- the layout pass

void TCustomDBGridVX::InternalLayout() {
    // While loading, the columns may be incomplete; Loaded requests the layout once they are
    // there. A grid being destroyed needs none.
    if (Loading() || GetComponentState().Contains(csDestroying)) return;

    if (HandleAllocated()) {
        MSG msg;
        // This pass fulfils a request still waiting in the queue, so the message is taken out to
        // avoid a second pass. PeekMessage can return WM_QUIT whatever message range is asked for,
        // and without posting it again the application would miss its request to quit.
        if (PeekMessage(msg, GetHandle(), CM_DEFERLAYOUT, CM_DEFERLAYOUT, PM_REMOVE) &&
            msg.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(msg.wParam));
    }

    // Columns made up by the grid do not mix with the application's own.
    bool seenPassthrough = false;
    for (int i = 0; i < FColumns->GetCount(); ++i) {
        const bool passthrough = dynamic_cast<TPassthroughColumn*>(FColumns->GetColumn(i)) != nullptr;
        if (passthrough) {
            seenPassthrough = true;
        } else if (seenPassthrough) {
            // Triggered by an ordinary column standing after a made-up one. Deleting a column
            // takes it out of the collection, so the loop runs from the end to keep the remaining
            // indexes valid.
            for (int j = FColumns->GetCount() - 1; j >= 0; --j)
                if (TColumnVX* column = FColumns->GetColumn(j); dynamic_cast<TPassthroughColumn*>(column))
                    delete column;
            break;
        }
    }

    FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;

    // The mapping is rebuilt from nothing in each pass. The branches below compare the columns
    // with it, so it must be ready before them.
    FDataLink->ClearMapping();
    if (FDataLink->GetActive()) DefineFieldMap();

    if (FColumns->GetState() == csCustomized) {
        // Customized columns stay as they are; they just drop the field they held before this
        // mapping.
        for (TCollectionItem* item : *FColumns) static_cast<TColumnVX*>(item)->SetField(nullptr);
    } else {
        if (!FDataLink->GetActive() && FDataLink->GetDefaultFields()) {
            FColumns->Clear();
        } else {
            // Keeps the columns whose field is in the new mapping, so they survive as the same
            // objects. A column without a field counts as not mapped and is deleted.
            for (int j = FColumns->GetCount() - 1; j >= 0; --j) {
                TColumnVX* column = FColumns->GetColumn(j);
                TField* field = column->GetField();
                bool mapped = false;
                for (int k = 0; field && k < FDataLink->GetFieldCount() && !mapped; ++k)
                    mapped = FDataLink->GetFields(k) == field;
                if (!mapped) delete column;
            }
        }
        int count = FDataLink->GetFieldCount();
        // With neither fields nor columns the loop still runs once and adds a blank column, so the
        // grid is not left without any.
        if (count == 0 && FColumns->GetCount() == 0) count = 1;
        for (int j = 0; j < count; ++j) {
            TField* field = FDataLink->GetFields(j);
            TColumnVX* chosen = nullptr;
            if (field) {
                // The search starts at j because positions 0 to j - 1 already hold the columns
                // placed for earlier fields. SetIndex then moves the chosen column to j, which
                // leaves the columns in field order.
                for (int k = j; k < FColumns->GetCount() && !chosen; ++k)
                    if (FColumns->GetColumn(k)->GetField() == field) chosen = FColumns->GetColumn(k);
                if (!chosen) {
                    chosen = new TPassthroughColumn(FColumns.get());
                    chosen->SetField(field);
                }
            } else {
                chosen = new TPassthroughColumn(FColumns.get());
            }
            chosen->SetIndex(j);
        }
    }

    // Visible columns and the frozen zone: the indicator, the first
    // FrozenCols visible columns and the hidden ones among or right after
    // them do not scroll.
    FVisibleColumns.Clear();
    // Counts the hidden columns inside the fixed zone. Take FrozenCols 2 and columns A, B hidden,
    // C, D hidden, E. B is counted since 1 < 2 + 0; D is not, since 3 < 2 + 1 fails, but the
    // following loop starts at 3 and adds it. With the indicator, FixedCols becomes 1 + 2 + 2 = 5:
    // the indicator and A to D.
    int hidden = 0;
    for (int i = 0; i < FColumns->GetCount(); ++i) {
        TColumnVX* column = FColumns->GetColumn(i);
        if (column->GetVisible()) FVisibleColumns.Add(column);
        else if (i < FFrozenCols + hidden) ++hidden;
    }
    for (int i = FFrozenCols + hidden; i < FColumns->GetCount() && !FColumns->GetColumn(i)->GetVisible(); ++i)
        ++hidden;
    // With every column hidden and FrozenCols 0, all of them were counted; taking one back leaves
    // the base grid a column outside the fixed ones.
    if (FVisibleColumns.GetCount() == 0) --hidden;

    SetColCount(FColumns->GetCount() + FIndicatorOffset);
    SetFixedCols(FIndicatorOffset + FFrozenCols + hidden);
    FTitleOffset = FOptions.Contains(dgTitles) ? 1 : 0;

    {
        // The scope ends before the widths are set, which gives back a borrowed screen context as
        // soon as the heights are measured.
        TMeasureScope scope(*this);
        TCanvas* canvas = scope.Canvas();
        canvas->SetFont(GetFont());
        const int margin = 3 + (FOptions.Contains(dgRowLines) ? GetGridLineWidth() : 0);
        const int lineHeight = canvas->TextHeight("Wg");
        TEXTMETRIC tm;
        GetTextMetrics(canvas->GetHandle(), tm);
        SetDataRowHeight(lineHeight, margin, tm);
        // True when the row has room for more than one line of text. With tmHeight 16, internal
        // leading 3 and external leading 0 the limit is 23: a row of 19 pixels is single-line, one
        // of 36 is multi-line. SetDataRowHeight must have set the default row height first.
        FMultiLineRows =
            tm.tmHeight + tm.tmInternalLeading + tm.tmExternalLeading + 4 < GetDefaultRowHeight();
        if (FOptions.Contains(dgTitles)) {
            int height = 0;
            for (TCollectionItem* item : *FColumns) {
                canvas->SetFont(static_cast<TColumnVX*>(item)->GetTitle()->GetFont());
                height = std::max(height, canvas->TextHeight("Wg") + 4);
            }
            // Each column contributes at least the 4 pixels of padding, so 0 means there are no
            // columns and the grid's own title font decides.
            if (height == 0) {
                canvas->SetFont(FTitleFont.get());
                height = canvas->TextHeight("Wg") + 4;
            }
            SetRowHeights(0, height);
        }
    }

    // Auto-fitted columns need no horizontal bar at run time. In the designer the fitting is not
    // applied, so there the bar may still show.
    SetScrollBars(HorzScrollBarVisible() && (!FAutoFitColWidths || Designing()) ? ssHorizontal : ssNone);
    SetColumnAttributes();
    if (FAutoFitColWidths && !Designing()) AutoFitColumns();
    if (FOptions.Contains(dgTitles)) {
        if (FTitleHeight != 0 || FTitleLines != 0) SetTitleRowHeight();
        if (FUseMultiTitle) RebuildTitleTree();
    }
    // Repeated because the steps since the first call may have changed column widths; this brings
    // the base grid's raw widths in line with what the columns report now.
    SetColumnAttributes();
    UpdateRowCount();
    // The page of the vertical bar is the data rows the new layout shows.
    UpdateScrollBar();
    UpdateActive();
    Invalidate();
    // Reached only by a pass that ran to its end; one that returned early or threw is not counted.
    ++FLayoutPassCount;
}

void TCustomDBGridVX::SetColumnAttributes() {
    const bool active = FDataLink->GetActive();
    for (int i = 0; i < FColumns->GetCount(); ++i) {
        TColumnVX* column = FColumns->GetColumn(i);
        TField* field = column->GetField();
        const bool visible = column->GetVisible();
        const int raw = DataToRawColumn(i);
        // The Tab key stops at a column only when its value could be edited: visible, not
        // read-only, with an active dataset and a field that is neither calculated nor read-only
        // itself.
        SetTabStops(raw, visible && !column->GetReadOnly() && active && field &&
                             field->GetFieldKind() != fkCalculated && !FieldIsReadOnly(field));
        // A hidden column keeps its raw column but takes no pixels.
        TCustomGrid::SetColWidths(raw, visible ? column->GetWidth() : (FOptions.Contains(dgColLines) ? -1 : 0));
    }
    // The base class's setter is named explicitly here and above, because the grid's own
    // SetColWidths lays out again after setting the width.
    if (FOptions.Contains(dgIndicator)) TCustomGrid::SetColWidths(0, IndicatorWidth);
}

TCustomDBGridVX::TMeasureScope::TMeasureScope(TCustomDBGridVX& grid)
    : FGrid(grid), FCanvas(grid.GetCanvas()), FBorrowed(!grid.HandleAllocated()) {}

TCustomDBGridVX::TMeasureScope::~TMeasureScope() {
    // Without a window the canvas borrowed the screen's context.
    if (FBorrowed) FGrid.FCanvas->FreeHandle();
}

// ---------------------------------------------------------------- column indexes

TColumnVX* TCustomDBGridVX::DataColumn(int dataCol) const {
    // Callers may pass a converted raw index unchecked: the indicator column becomes -1 and yields
    // nullptr.
    if (dataCol < 0 || dataCol >= FColumns->GetCount()) return nullptr;
    return FColumns->GetColumn(dataCol);
}

int TCustomDBGridVX::DataToVisibleColumn(int dataCol) const {
    const TColumnVX* column = DataColumn(dataCol);
    // Positions come from the last layout pass. With columns A, B hidden and C, data index 2 gives
    // visible position 1, data index 1 gives -1, and VisibleToDataColumn(1) leads back to 2.
    return column ? FVisibleColumns.IndexOf(column) : -1;
}

int TCustomDBGridVX::VisibleToDataColumn(int visibleCol) const {
    if (visibleCol < 0 || visibleCol >= FVisibleColumns.GetCount()) return -1;
    return FVisibleColumns.GetColumn(visibleCol)->GetIndex();
}

// ---------------------------------------------------------------- columns and fields

TField* TCustomDBGridVX::GetColField(int dataCol) const {
    TColumnVX* column = DataColumn(dataCol);
    // With an inactive data link this gives nullptr, so GetFieldValue returns an empty text;
    // GetSelectedField has no such condition.
    return column && FDataLink->GetActive() ? column->GetField() : nullptr;
}

std::string TCustomDBGridVX::GetFieldValue(int dataCol) const {
    TField* field = GetColField(dataCol);
    return field ? field->GetDisplayText() : std::string();
}

int TCustomDBGridVX::GetFieldCount() const { return FDataLink->GetFieldCount(); }

TField* TCustomDBGridVX::GetFields(int index) const { return FDataLink->GetFields(index); }

bool TCustomDBGridVX::ValidFieldIndex(int index) const { return FDataLink->GetMappedIndex(index) >= 0; }

int TCustomDBGridVX::GetSelectedIndex() const { return RawToDataColumn(GetCol()); }

void TCustomDBGridVX::SetSelectedIndex(int value) { MoveToColumn(DataToRawColumn(value)); }

TField* TCustomDBGridVX::GetSelectedField() const {
    TColumnVX* column = DataColumn(GetSelectedIndex());
    return column ? column->GetField() : nullptr;
}

void TCustomDBGridVX::SetSelectedField(TField* value) {
    if (!value) return;
    for (int i = 0; i < FColumns->GetCount(); ++i)
        if (FColumns->GetColumn(i)->GetField() == value) MoveToColumn(DataToRawColumn(i));
}

TRect TCustomDBGridVX::DataRect() const {
    // With footers a spacer row separates them from the data. For 12 rows and 2 footer rows the
    // last data row is 12 - 2 - 2 = 8, row 9 is the spacer, and rows 10 and 11 are footers.
    const int bottom = FFooterRowCount > 0 ? GetRowCount() - FFooterRowCount - 2 : GetRowCount();
    return BoxRect(DataToRawColumn(0), FTitleOffset, GetColCount() - 1, bottom);
}

// ---------------------------------------------------------------- data source

TDataSource* TCustomDBGridVX::GetDataSource() const { return FDataLink->GetDataSource(); }

void TCustomDBGridVX::SetDataSource(TDataSource* value) {
    if (value == GetDataSource()) return;
    // The selected rows are bookmarks of the old dataset, so they are dropped while the old source
    // is still linked.
    ClearSelectedRows();
    FDataLink->SetDataSource(value);
    // Asks the source to report its destruction, which arrives in Notification as opRemove and
    // unlinks it there.
    if (value) value->FreeNotification(this);
    LinkActive(FDataLink->GetActive());
    SumListSetDataSet(value ? value->GetDataSet() : nullptr);
}

void TCustomDBGridVX::LinkActive(bool value) {
    // The editor is hidden before the layout may replace the columns and is shown again only after
    // it, when the current cell belongs to the new layout.
    if (!value) HideEditor();
    SelectedRowsLinkActive(value);
    LayoutChanged();
    if (value && FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
    TDataSource* source = GetDataSource();
    SumListSetDataSet(source ? source->GetDataSet() : nullptr);
    UpdateScrollBar();
}

void TCustomDBGridVX::Notification(TComponent* component, TOperation operation) {
    TCustomGrid::Notification(component, operation);
    if (operation != opRemove) return;
    if (dynamic_cast<TPopupMenu*>(component)) {
        for (TCollectionItem* item : *FColumns)
            if (auto* column = static_cast<TColumnVX*>(item); column->GetPopupMenu() == component)
                column->ClearPopupMenu();
        return;
    }
    if (dynamic_cast<TImageList*>(component)) {
        for (TCollectionItem* item : *FColumns)
            if (auto* column = static_cast<TColumnVX*>(item); column->GetImageList() == component)
                column->ClearImageList();
        return;
    }
    // Notifications can arrive while the grid is being built or torn down, when there is no data
    // link yet or any more.
    if (!FDataLink) return;
    if (component == GetDataSource()) {
        SetDataSource(nullptr);
    } else if (auto* field = dynamic_cast<TField*>(component)) {
        // Several columns may show the same field. Clearing them under one layout lock gives at
        // most one pass, and an error gives the lock back through CancelLayout.
        BeginLayout();
        bool used = false;
        try {
            for (TCollectionItem* item : *FColumns) {
                auto* column = static_cast<TColumnVX*>(item);
                if (column->FField == field) {
                    used = true;
                    column->SetField(nullptr);
                }
            }
        } catch (...) {
            CancelLayout();
            throw;
        }
        TDataSet* dataSet = FDataLink->GetDataSet();
        // Lays out at once only if a column used the field and the dataset's controls are enabled.
        // Otherwise the pass is posted, so a run of fields going away one after another shares one
        // later layout.
        if (used && dataSet && !dataSet->ControlsDisabled()) EndLayout();
        else DeferLayout();
    }
}

void TCustomDBGridVX::Loaded() {
    TCustomGrid::Loaded();
    if (FColumns->GetCount() > 0) {
        SetColCount(FColumns->GetCount());
        if (FAutoFitColWidths && !Designing()) {
            // Holds back the columns' change reports while each one's loaded width becomes its
            // base for the auto-fit.
            FColumns->BeginUpdate();
            TFinally endUpdate([this] { FColumns->EndUpdate(); });
            for (TCollectionItem* item : *FColumns) {
                auto* column = static_cast<TColumnVX*>(item);
                column->SetAutoFitBase(column->GetWidth());
            }
            SetScrollBars(ssNone);
        }
    }
    if (GetDataSource()) SumListLoaded();
    LayoutChanged();
    // Must follow LayoutChanged: a pass removes a waiting request from the queue, so a message
    // posted earlier would be lost.
    PostDeferredLayout();
}

void TCustomDBGridVX::LoadFailed() {
    TCustomGrid::LoadFailed();
    // The last pass may know columns the read replaced; no Loaded will
    // lay the grid out, so it is laid out here.
    LayoutChanged();
}

void TCustomDBGridVX::CreateWnd() {
    // The size message that arrives during window creation finds this lock and skips its layout
    // and row count. The inner block ends the lock before the code below makes up for both.
    BeginUpdate();
    {
        TFinally endUpdate([this] { EndUpdate(); });
        TCustomGrid::CreateWnd();
    }
    // The new window's size came while the grid was locked; auto-fitted
    // columns were fitted to the bounds, and the client is narrower by the
    // frame.
    if (FAutoFitColWidths && FUpdateLock == 0 && !Designing()) LayoutChanged();
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBar();
    FSavedImeName = GetImeName();
    FSavedImeMode = GetImeMode();
}

void TCustomDBGridVX::WMSize(TMessage& message) {
    TCustomGrid::WMSize(message);
    if (FAutoFitColWidths && FUpdateLock == 0 && !Designing()) LayoutChanged();
    if (FUpdateLock == 0) {
        UpdateRowCount();
        UpdateScrollBar();
    }
}

// ---------------------------------------------------------------- fonts

void TCustomDBGridVX::SetTitleFont(TFont* value) {
    FTitleFont->Assign(value);
    if (FOptions.Contains(dgTitles)) LayoutChanged();
}

void TCustomDBGridVX::TitleFontChanged(TObject*) {
    // A font change made by the application ends the link to the parent's font.
    // CMParentFontChanged sets the flag while it copies the inherited font, so following the
    // parent does not switch ParentFont off.
    if (!FSelfChangingTitleFont && !Loading()) SetParentFont(false);
    if (FOptions.Contains(dgTitles)) LayoutChanged();
}

void TCustomDBGridVX::CMParentFontChanged(TMessage& message) {
    VX_INHERITED(message);
    if (GetParentFont()) {
        FSelfChangingTitleFont = true;
        {
            TFinally restore([this] { FSelfChangingTitleFont = false; });
            SetTitleFont(GetFont());
        }
        LayoutChanged();
    }
}

void TCustomDBGridVX::CMFontChanged(TMessage& message) {
    TCustomGrid::CMFontChanged(message);
    // Refreshing a column's font may report a change for each column; the bracket turns them into
    // one pass.
    BeginLayout();
    try {
        for (TCollectionItem* item : *FColumns) static_cast<TColumnVX*>(item)->RefreshDefaultFont();
    } catch (...) {
        CancelLayout();
        throw;
    }
    EndLayout();
}

// ---------------------------------------------------------------- user actions

void TCustomDBGridVX::ColumnMoved(int fromIndex, int toIndex) {
    // The base grid reports raw indexes, while the collection and the event use data indexes: with
    // the indicator shown, a move from raw 3 to raw 1 is a move from data 2 to data 0.
    const int from = RawToDataColumn(fromIndex);
    const int to = RawToDataColumn(toIndex);
    FColumns->GetColumn(from)->SetIndex(to);
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TCustomDBGridVX::DefaultHandler(TMessage& message) {
    TCustomGrid::DefaultHandler(message);
    if (message.Msg != WM_RBUTTONUP) return;
    const TPoint pos{message.XPos(), message.YPos()};
    const TGridCoord cell = MouseCoord(pos.X, pos.Y);
    // A negative row means the click hit no cell. A click on the indicator column ends at the test
    // for a column instead, since its data index is -1.
    if (cell.Y < 0) return;
    TColumnVX* column = DataColumn(RawToDataColumn(cell.X));
    if (!column) return;
    TPopupMenu* menu = column->GetPopupMenu();
    if (!menu || !menu->GetAutoPopup()) return;
    // Ends a mouse capture or drag still in progress before the menu takes over the input.
    SendCancelMode(nullptr);
    menu->SetPopupComponent(this);
    const TPoint screen = ClientToScreen(pos);
    menu->Popup(screen.X, screen.Y);
    message.Result = 1;
}

bool TCustomDBGridVX::AcquireFocus() {
    if (!FCanAcquireFocus || !CanFocus() || Designing()) return true;
    SetFocus();
    TInplaceEdit* editor = GetInplaceEditor();
    // SetFocus need not succeed, so the result is read back. The in-place editor counts as well,
    // because it may hold the focus in place of the grid.
    return Focused() || (editor && editor->Focused());
}

// ---------------------------------------------------------------- streaming

void TCustomDBGridVX::DefineProperties(TFiler& filer) {
    TCustomGrid::DefineProperties(filer);
    bool hasData;
    // With an ancestor, as in an inherited form, the columns are written only if their state or
    // contents differ from it. Without one they are written when customized, since default columns
    // are made again by the layout pass.
    if (auto* ancestor = dynamic_cast<TCustomDBGridVX*>(filer.GetAncestor()))
        hasData = ancestor->FColumns->GetState() != FColumns->GetState() ||
                  !CollectionsEqual(FColumns.get(), ancestor->FColumns.get());
    else
        hasData = FColumns->GetState() == csCustomized;
    filer.DefineProperty("Columns", [this](TReader& reader) { ReadColumns(reader); },
                         [this](TWriter& writer) { WriteColumns(writer); }, hasData);
}

void TCustomDBGridVX::ReadColumns(TReader& reader) {
    FColumns->Clear();
    // The marker that opens a collection is consumed here if it is next in the stream, so that
    // ReadCollection starts at the items.
    if (reader.NextValue() == vaCollection) reader.ReadValue();
    reader.ReadCollection(FColumns.get());
}

void TCustomDBGridVX::WriteColumns(TWriter& writer) { writer.WriteCollection(FColumns.get()); }

}  // namespace vx
