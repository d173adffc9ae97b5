// The selected rows of the grid, and the grid's selection steps that the
// keyboard and the mouse run.

#include "grid/bookmark_list.h"

#include <cstdlib>
#include <exception>

#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/strings.h"

namespace vx {

void RaiseGridError(const std::string& message) { throw EInvalidGridOperation(message); }

// ---------------------------------------------------------------- the list

TBookmarkListVX::TBookmarkListVX(TCustomDBGridVX* grid) : FList(std::make_unique<TStringList>()), FGrid(grid) {
    FList->OnChange = [this](TObject*) { Changed(); };
}

// The grid is going: nothing is left to repaint.
TBookmarkListVX::~TBookmarkListVX() { FList->Clear(); }

void TBookmarkListVX::Changed() {
    FCache.clear();
    FCacheIndex = -1;
}

TDataSet* TBookmarkListVX::DataSet() const { return FGrid->GetDataLink()->GetDataSet(); }

void TBookmarkListVX::Clear() {
    if (FList->GetCount() == 0) return;
    FList->Clear();
    FGrid->Invalidate();
}

int TBookmarkListVX::Compare(const TBookmark& item1, const TBookmark& item2) const {
    return DataSet()->CompareBookmarks(item1, item2);
}

TBookmark TBookmarkListVX::CurrentRow() const {
    if (!FLinkActive) RaiseGridError(LoadResString(&SDataSetClosed));
    return DataSet()->GetBookmark();
}

bool TBookmarkListVX::Find(const TBookmark& item, int& index) const {
    if (FCacheIndex >= 0 && item == FCache) {
        index = FCacheIndex;
        return FCacheFound;
    }
    bool found = false;
    int l = 0;
    int h = FList->GetCount() - 1;
    // Rows selected from the top down (SelectAll, a range growing
    // downwards) come after every entry: one comparison places them.
    if (h >= 0 && Compare(FList->Get(h), item) < 0) l = h + 1;
    while (l <= h) {
        const int i = (l + h) / 2;
        const int c = Compare(FList->Get(i), item);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                l = i;
            }
        }
    }
    index = l;
    FCache = item;
    FCacheIndex = index;
    FCacheFound = found;
    return found;
}

int TBookmarkListVX::IndexOf(const TBookmark& item) const {
    int index;
    return Find(item, index) ? index : -1;
}

int TBookmarkListVX::GetCount() const { return FList->GetCount(); }

TBookmark TBookmarkListVX::GetItem(int index) const { return FList->Get(index); }

bool TBookmarkListVX::GetCurrentRowSelected() const {
    int index;
    return Find(CurrentRow(), index);
}

void TBookmarkListVX::SetCurrentRowSelected(bool value) {
    const TBookmark current = CurrentRow();
    if (current.empty()) return;
    int index;
    if (Find(current, index) == value) return;
    if (value) FList->Insert(index, current);
    else FList->Delete(index);
    FGrid->InvalidateRow(FGrid->GetRow());
}

void TBookmarkListVX::SelectAll() {
    CurrentRow();
    TDataSet* dataSet = DataSet();
    dataSet->DisableControls();
    TFinally enable([dataSet] { dataSet->EnableControls(); });
    const TBookmark saved = dataSet->GetBookmark();
    dataSet->First();
    // Rows are not repainted one by one: enabling the controls repaints
    // the grid once.
    while (!dataSet->GetEOF()) {
        const TBookmark current = dataSet->GetBookmark();
        int index;
        if (!current.empty() && !Find(current, index)) FList->Insert(index, current);
        dataSet->Next();
    }
    if (!saved.empty()) dataSet->GotoBookmark(saved);
}

void TBookmarkListVX::Delete() {
    CurrentRow();
    TDataSet* dataSet = DataSet();
    dataSet->DisableControls();
    TFinally enable([dataSet] { dataSet->EnableControls(); });
    // From the last entry down: the deleted ones are always the list's tail.
    int deleted = 0;
    std::exception_ptr failure;
    dataSet->RunAsUnitOfWork([&] {
        for (int i = FList->GetCount() - 1; i >= 0; --i) {
            try {
                dataSet->GotoBookmark(FList->Get(i));
                dataSet->Delete();
            } catch (...) {
                // What was deleted so far is kept; the rest stays selected.
                failure = std::current_exception();
                return;
            }
            ++deleted;
        }
    });
    // Only once the unit is kept do its rows leave the list: when it is
    // undone every row is there again and stays selected.
    for (; deleted > 0; --deleted) FList->Delete(FList->GetCount() - 1);
    if (failure) std::rethrow_exception(failure);
}

bool TBookmarkListVX::Refresh() {
    TDataSet* dataSet = DataSet();
    bool dropped = false;
    dataSet->CheckBrowseMode();
    TFinally after([&] {
        dataSet->UpdateCursorPos();
        if (dropped) FGrid->Invalidate();
    });
    for (int i = FList->GetCount() - 1; i >= 0; --i) {
        if (!dataSet->BookmarkValid(FList->Get(i))) {
            FList->Delete(i);
            dropped = true;
        }
    }
    return dropped;
}

void TBookmarkListVX::LinkActive(bool value) {
    Clear();
    FLinkActive = value;
}

// ---------------------------------------------------------------- the grid's selection

void TCustomDBGridVX::ClearSelectedRows() { FBookmarks->Clear(); }

void TCustomDBGridVX::SelectedRowsLinkActive(bool value) { FBookmarks->LinkActive(value); }

bool TCustomDBGridVX::IsRowMultiSelected() const { return FBookmarks->GetCurrentRowSelected(); }

void TCustomDBGridVX::ClearRowSelection() {
    if (FOptions.Contains(dgMultiSelect) && FOptionsVx.Contains(dghClearSelection)) FBookmarks->Clear();
    FRangeSelecting = false;
}

void TCustomDBGridVX::ExtendRowSelection(bool select, int distance, bool toEnd) {
    BeginUpdate();
    TFinally endUpdate([this] { EndUpdate(); });
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!dataSet) return;
    const bool atEnd = distance > 0 ? dataSet->GetEOF() : distance < 0 && dataSet->GetBOF();
    const bool longMove = FDataLink->GetRecordCount() <= std::abs(distance) || toEnd;
    // A long move repaints once, when the controls are enabled again.
    const bool disable = longMove && !atEnd;
    if (disable) dataSet->DisableControls();
    TFinally enable([&] {
        if (disable) dataSet->EnableControls();
    });
    const int step = distance > 0 ? 1 : -1;
    bool addAfter = false;
    while (distance != 0) {
        if (FOptions.Contains(dgMultiSelect) && FDataLink->GetActive()) {
            if (select && !FRangeSelecting) {
                FSelectionAnchor = FBookmarks->CurrentRow();
                FAnchorWasSelected = FBookmarks->GetCurrentRowSelected();
                FBookmarks->SetCurrentRowSelected(FSelectToggles ? !FAnchorWasSelected : true);
                FRangeSelecting = true;
                addAfter = true;
            } else if (select) {
                // The range shrinks when the current row lies beyond the
                // anchor against the move. Only the comparison's sign counts.
                const int order = FBookmarks->Compare(FBookmarks->CurrentRow(), FSelectionAnchor);
                const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
                addAfter = sign != -step;
                if (!addAfter) FBookmarks->SetCurrentRowSelected(FSelectToggles ? FAnchorWasSelected : false);
            } else {
                ClearRowSelection();
            }
        }
        if (dataSet->MoveBy(step) == 0) return;
        if (addAfter) FBookmarks->SetCurrentRowSelected(FSelectToggles ? !FAnchorWasSelected : true);
        if (!toEnd) distance -= step;
    }
}

}  // namespace vx
