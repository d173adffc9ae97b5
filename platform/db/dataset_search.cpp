// Bookmarks and searching: going to a record, Locate and Lookup.

#include "platform/db/dataset_private.h"

#include "platform/rtl/finally.h"

namespace vx {

using dataset_impl::KeyValueList;
using dataset_impl::Pointers;

// ---------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::GetBookmark() const {
    TRecordBuffer* buffer = ActiveBuffer();
    return buffer ? buffer->Bookmark : TBookmark();
}

// FillAround reports a missing record before it clears the window, so the error raised here leaves
// the old records in place. Rebuild puts the links back and passes the error on, and AfterScroll
// does not run.
void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    BeforeScroll(this);
    Rebuild([&] {
        if (!FillAround(bookmark, DesiredActiveIndex())) DatabaseError("Record not found");
        FBOF = FEOF = false;
    });
    AfterScroll(this);
}

// An empty bookmark sorts before a non-empty one and two empty ones are equal, so
// InternalCompareBookmarks gets non-empty bookmarks only. Its result is cut down to -1, 0 or 1.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    int result = InternalCompareBookmarks(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Reads into a local buffer, so the window does not move. A record that exists but fails the
// engine's filter counts as not valid.
bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
    if (!GetActive() || bookmark.empty()) return false;
    TRecordBuffer record;
    InitBuffer(record);
    if (!InternalGetRecord(bookmark, record)) return false;
    return !EngineFilters() || RecordAccepted(record);
}

// ---------------------------------------------------------------------------
// Searching

int TDataSet::CompareFieldValue(const TField* field, TRecordBuffer& record, const TVariant& value,
                                TLocateOptions options) {
    // Fields read their values from the active buffer, so the record under test stands in for it.
    // SyncActive must follow each change of FTempBuffer, and the restore also runs when reading
    // the field raises.
    TRecordBuffer* saved = FTempBuffer;
    FTempBuffer = &record;
    SyncActive();
    TFinally restore([&] {
        FTempBuffer = saved;
        SyncActive();
    });
    TVariant current = field->GetAsVariant();
    // Null matches only null. The 1 returned for a mismatch means "different", not "greater".
    if (value.IsClear() || current.IsClear()) return value.IsClear() == current.IsClear() ? 0 : 1;
    bool caseInsensitive = options.Contains(loCaseInsensitive);
    // A partial key applies to string values only: "Sm" matches "Smith", while a number falls
    // through to the full comparison.
    if (options.Contains(loPartialKey) && value.VarType() == varString) {
        std::string text = current.AsString(), prefix = value.AsString();
        return (caseInsensitive ? StartsText(prefix, text) : StartsStr(prefix, text)) ? 0 : 1;
    }
    return VarCompare(current, value, caseInsensitive);
}

// Scans from the first record in pages of its own, leaving the window alone. Fetch applies the
// engine's filter, so a rejected record is never found. With 130 records the pages hold 64, 64 and
// 2, and the short page ends the search; with 128 the third page is empty and ends it before
// pointers[got - 1] is used.
bool TDataSet::InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                              TLocateOptions options, TBookmark& found) {
    constexpr int PageSize = 64;
    std::vector<std::unique_ptr<TRecordBuffer>> page;
    for (int i = 0; i < PageSize; ++i) {
        page.push_back(std::make_unique<TRecordBuffer>());
        InitBuffer(*page.back());
    }
    auto pointers = Pointers(page, PageSize);
    TBookmark from;
    for (;;) {
        int got = Fetch(from, gdForward, PageSize, pointers.data());
        for (int i = 0; i < got; ++i) {
            bool match = true;
            for (std::size_t k = 0; match && k < fields.size(); ++k)
                match = CompareFieldValue(fields[k], *pointers[i], values[k], options) == 0;
            if (match) {
                found = pointers[i]->Bookmark;
                return true;
            }
        }
        if (got < PageSize) return false;
        from = pointers[got - 1]->Bookmark;
    }
}

bool TDataSet::SearchRecord(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options,
                            TBookmark& found) {
    std::vector<TField*> fields;
    GetFieldList(fields, keyFields);
    if (fields.empty()) DatabaseError("No key fields given");
    std::vector<TVariant> values = KeyValueList(keyValues, fields.size());
    return InternalLocate(fields, values, options, found);
}

// The search comes before BeforeScroll, so a miss fires no scroll event and keeps the position.
bool TDataSet::Locate(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    TBookmark found;
    if (!SearchRecord(keyFields, keyValues, options, found)) return false;
    BeforeScroll(this);
    bool placed = false;
    Rebuild([&] {
        placed = FillAround(found, DesiredActiveIndex());
        if (placed) FBOF = FEOF = false;
    });
    if (placed) AfterScroll(this);
    return placed;
}

// Finds the record without moving the dataset. An inactive dataset, a miss or a failed read gives
// Null.
TVariant TDataSet::Lookup(const std::string& keyFields, const TVariant& keyValues, const std::string& resultFields) {
    if (!GetActive()) return TVariant::Null();
    TBookmark found;
    if (!SearchRecord(keyFields, keyValues, {}, found)) return TVariant::Null();
    TRecordBuffer record;
    InitBuffer(record);
    if (!InternalGetRecord(found, record)) return TVariant::Null();
    // The record came straight from InternalGetRecord, not through Fetch, so it has to be prepared
    // before its fields are read.
    PrepareRecord(record);
    std::vector<TField*> fields;
    GetFieldList(fields, resultFields);
    TRecordBuffer* saved = FTempBuffer;
    FTempBuffer = &record;
    SyncActive();
    TFinally restore([&] {
        FTempBuffer = saved;
        SyncActive();
    });
    // One result field gives its plain value; otherwise the result is an array in the order of the
    // field list.
    if (fields.size() == 1) return fields[0]->GetAsVariant();
    std::vector<TVariant> values;
    for (TField* field : fields) values.push_back(field->GetAsVariant());
    return TVariant(std::move(values));
}

}  // namespace vx
