#pragma once

// The grid's selected rows: the bookmarks of the selected records, kept in
// dataset order without duplicates, so that whether a record is selected is
// a binary search. The last search's answer is kept, and every change of
// the list forgets it, so painting, which asks for each visible row, asks
// the dataset little.

#include <memory>
#include <string>

#include "platform/db/dbtypes.h"

namespace vx {

class TCustomDBGridVX;
class TDataSet;
class TStringList;

// Raises the grid's invalid-operation exception with message.
[[noreturn]] void RaiseGridError(const std::string& message);

class TBookmarkListVX {
public:
    explicit TBookmarkListVX(TCustomDBGridVX* grid);
    ~TBookmarkListVX();
    TBookmarkListVX(const TBookmarkListVX&) = delete;
    TBookmarkListVX& operator=(const TBookmarkListVX&) = delete;

    // Unselects every row (and repaints the grid when there were any).
    void Clear();
    // The dataset's order of two bookmarks: negative, 0 or positive.
    int Compare(const TBookmark& item1, const TBookmark& item2) const;
    // The current record's bookmark (empty when it has none); raises
    // EInvalidGridOperation while the grid's data link is inactive.
    TBookmark CurrentRow() const;
    // Whether item is selected; index is its position, or where it would
    // go to keep the order.
    bool Find(const TBookmark& item, int& index) const;
    // The position of item, -1 when it is not selected.
    int IndexOf(const TBookmark& item) const;
    int GetCount() const;
    TBookmark GetItem(int index) const;
    bool GetCurrentRowSelected() const;
    // Selects or unselects the current record and repaints its row; a
    // record without a bookmark cannot be selected.
    void SetCurrentRowSelected(bool value);
    // Selects every record of the dataset (the selected ones stay).
    void SelectAll();
    // Deletes the selected records from the last to the first, as one unit
    // of work where the dataset has them. A refused delete stops there: the
    // records deleted so far leave the list, the others stay selected, and
    // the error passes on.
    void Delete();
    // Unselects the records that no longer exist; true when there were any.
    bool Refresh();
    // The grid's data link became active or inactive: the list empties.
    void LinkActive(bool value);

private:
    TDataSet* DataSet() const;
    void Changed();

    std::unique_ptr<TStringList> FList;
    TCustomDBGridVX* FGrid;
    mutable TBookmark FCache;
    mutable int FCacheIndex = -1;
    mutable bool FCacheFound = false;
    bool FLinkActive = false;
};

}  // namespace vx
