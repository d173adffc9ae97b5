// The dataset's window of records: the ring of buffers, reading records
// into it around a position and re-reading it.

#include "platform/db/dataset_private.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace vx {

// ---------------------------------------------------------------------------
// The window of records

void TDataSet::InitBuffer(TRecordBuffer& record) const {
    // Gives the buffer exactly FValueCount cleared values, the size Fetch asserts. A buffer that
    // is reused must come through here if its old record may not show.
    record.Bookmark.clear();
    record.Pending = false;
    record.Values.resize(FValueCount);
    for (auto& value : record.Values) value.Clear();
}

// The largest BufferCount among links of enabled sources, and at least 1: links of 10 and 25 rows
// give 25.
int TDataSet::WindowCapacity() const {
    int capacity = 1;
    for (TDataSource* source : FDataSources) {
        if (!source->FEnabled) continue;
        for (TDataLink* link : source->FDataLinks) capacity = std::max(capacity, link->FWindow.BufferCount);
    }
    return capacity;
}

// Sizes the ring to the window plus ReadAhead. FWindowSize is updated even when the ring can stay
// as it is.
void TDataSet::EnsureCapacity() {
    FWindowSize = WindowCapacity();
    int capacity = FWindowSize + ReadAhead;
    if (static_cast<int>(FRing.size()) == capacity) return;
    std::vector<std::unique_ptr<TRecordBuffer>> ring;
    ring.reserve(capacity);
    int keep = std::min(FCount, capacity);
    // Keep the records nearest the active one.
    int start = 0;
    // With 30 records, a new capacity of 20, the active record at 15 and a desired row of 5, start
    // is 10: records 10 to 29 stay and the active one moves to index 5.
    if (FCount > capacity) {
        int desired = std::min(DesiredActiveIndex(), capacity - 1);
        start = std::clamp(FActiveRecord - desired, 0, FCount - capacity);
    }
    // Copies in logical order from the old head, so the new ring starts at slot 0. An empty old
    // ring means keep is 0, and the modulo is not reached.
    for (int i = 0; i < keep; ++i) ring.push_back(std::move(FRing[(FHead + start + i) % FRing.size()]));
    while (static_cast<int>(ring.size()) < capacity) {
        auto buffer = std::make_unique<TRecordBuffer>();
        InitBuffer(*buffer);
        ring.push_back(std::move(buffer));
    }
    FRing = std::move(ring);
    RingResized();
    FHead = 0;
    FCount = keep;
    // FOrigin + FActiveRecord is the current record's position in the numbering that the links'
    // First values use. Moving both by start in opposite directions keeps that sum unchanged.
    FOrigin += start;
    if (FActiveRecord >= 0) FActiveRecord -= start;
    SyncActive();
}

// Only the counters are reset; the buffers stay allocated in the ring for the next fill.
void TDataSet::ClearWindow() {
    FHead = 0;
    FCount = 0;
    FActiveRecord = -1;
    FOrigin = 0;
    SyncActive();
}


// True when the engine itself must test each record: the storage does not apply the filter, and
// there is a bound filter, a master range or an active OnFilterRecord handler.
bool TDataSet::EngineFilters() const {
    return !InternalAppliesFilter() && (FBoundFilter || FMasterRangeActive || (FFiltered && OnFilterRecord));
}

// A value being validated takes precedence over the buffer's. The result is null without a
// dataset, a slot or an active record, so callers must check it.
const TFieldValue* TField::ReadSlot() const {
    if (FValidating) return FValidating;
    if (!FDataSet || FSlot < 0) return nullptr;
    // Buffers hold a value for every bound field (definitions, then
    // calculated fields).
    FDataSet->FillActive();
    TFieldValue* values = FDataSet->FActiveValues;
    assert(values == (FDataSet->FindActiveBuffer() ? FDataSet->FindActiveBuffer()->Values.data() : nullptr) &&
           "SyncActive missing after the current record's values were replaced");
    return values ? values + FSlot : nullptr;
}

// With 5 definitions and 3 storage columns, data fields in slots 0 to 2 get a view; the others are
// given an empty one, which also replaces a view left from an earlier load.
void TDataSet::LoadViews() {
    std::vector<TColumnView> views;
    InternalColumnViews(views);
    // A data field's slot is its definition's index; calculated fields and
    // definitions beyond the storage's columns have none.
    const int columns = std::min(static_cast<int>(views.size()), FFieldDefs->GetCount());
    for (TField* field : FFields->FList) {
        const bool inPlace = field->FFieldKind == fkData && field->FSlot >= 0 && field->FSlot < columns;
        field->SetColumn(inPlace ? views[field->FSlot] : TColumnView(), &FInPlace);
    }
    FViewsValid = true;
}

// Fills buffers with up to count records after origin in the given direction, nearest first, and
// returns how many. A result below count means the data ended. An empty origin starts from the
// matching end of the data.
int TDataSet::Fetch(const TBookmark& origin, TGetDirection direction, int count,
                    TRecordBuffer* const* buffers, bool deferValues) {
    if (count <= 0) return 0;
    // Every buffer was made by InitBuffer for the open dataset.
    assert(std::all_of(buffers, buffers + count,
                       [this](const TRecordBuffer* b) { return static_cast<int>(b->Values.size()) == FValueCount; }));
    if (!EngineFilters()) {
        // Records that only fill the window may stay Pending unless
        // calculated fields need their values now.
        FDeferValues = deferValues && !FHasCalcFields;
        int got;
        try {
            got = InternalGetRecords(origin, direction, count, buffers);
        } catch (...) {
            // The flag applies to this one read, so it is cleared on failure as well as on
            // success.
            FDeferValues = false;
            throw;
        }
        FDeferValues = false;
        if (FHasCalcFields)
            for (int i = 0; i < got; ++i) PrepareRecord(*buffers[i]);
        return got;
    }
    // Fetch until count records pass the filter or the end is reached.
    int accepted = 0;
    TBookmark from = origin;
    for (;;) {
        // If 10 records are wanted and 4 of the first 10 pass, the next round asks for 6 and reads
        // them in behind the 4 accepted.
        int want = count - accepted;
        int got = InternalGetRecords(from, direction, want, buffers + accepted);
        if (got == 0) break;
        // Reading goes on from the last record read, accepted or not. Its bookmark must be taken
        // before the loop below, whose swaps may move that record to another buffer.
        from = buffers[accepted + got - 1]->Bookmark;
        int kept = accepted;
        for (int i = 0; i < got; ++i) {
            TRecordBuffer& record = *buffers[accepted + i];
            if (RecordAccepted(record)) {
                // Swaps contents, not pointers, so the caller's array keeps its order while
                // accepted records close up to the front.
                if (accepted + i != kept) std::swap(*buffers[kept], record);
                ++kept;
            }
        }
        accepted = kept;
        // Fewer records than asked for means the end was reached, even if count is not yet met.
        if (got < want || accepted == count) break;
    }
    return accepted;
}


// The spare list grows but does not shrink. A reused spare still holds the record last swapped
// into it, and a later call for more may move the returned array.
TRecordBuffer* const* TDataSet::SparePointers(int count) {
    // FSparePointers[i] is FSpare[i].get(); the Extend functions keep it so
    // after swapping buffers with the ring.
    if (static_cast<int>(FSpare.size()) < count) {
        // With the room reserved first, the two lists grow together.
        FSpare.reserve(count);
        FSparePointers.reserve(count);
        while (static_cast<int>(FSpare.size()) < count) {
            auto buffer = std::make_unique<TRecordBuffer>();
            InitBuffer(*buffer);
            FSparePointers.push_back(buffer.get());
            FSpare.push_back(std::move(buffer));
        }
    }
    return FSparePointers.data();
}

// Appends up to count records after the last one, or from the start when the window is empty. With
// capacity 12, 10 records held and 5 read, 2 take free slots and 3 replace the oldest, so FOrigin
// rises by 3 and FActiveRecord falls by 3. FActiveRecord can go below 0 if the active record was
// dropped.
int TDataSet::ExtendForward(int count) {
    if (count <= 0) return 0;
    TRecordBuffer* const* pointers = SparePointers(count);
    TBookmark origin = FCount > 0 ? RawBuf(FCount - 1).Bookmark : TBookmark();
    int got = Fetch(origin, gdForward, count, pointers, true);
    // The new records take the free slots, then those of the oldest records.
    const int capacity = FRingSize;
    std::unique_ptr<TRecordBuffer>* ring = FRing.data();
    std::unique_ptr<TRecordBuffer>* spare = FSpare.data();
    TRecordBuffer** sparePointers = FSparePointers.data();
    int head = FHead;
    int filled = FCount;
    int i = 0;
    for (; i < got && filled < capacity; ++i, ++filled) {
        // head and filled are both below capacity, so one subtraction is enough to wrap the slot.
        int slot = head + filled;
        if (slot >= capacity) slot -= capacity;
        ring[slot].swap(spare[i]);
        sparePointers[i] = spare[i].get();
    }
    const int dropped = got - i;
    for (; i < got; ++i) {
        // The ring is full here, so the head slot holds the oldest record. Once the head moves on,
        // the same slot is the last in order.
        ring[head].swap(spare[i]);
        sparePointers[i] = spare[i].get();
        if (++head == capacity) head = 0;
    }
    FHead = head;
    FCount = filled;
    FOrigin += dropped;
    FActiveRecord -= dropped;
    SyncActive();
    return got;
}

// Mirror of ExtendForward: records arrive nearest first and each goes in front of the head. In a
// full ring that slot holds the last record, which is pushed out to the spares. FOrigin may become
// negative, as it only has meaning relative to the links' First.
int TDataSet::ExtendBackward(int count) {
    if (count <= 0) return 0;
    TRecordBuffer* const* pointers = SparePointers(count);
    TBookmark origin = FCount > 0 ? RawBuf(0).Bookmark : TBookmark();
    int got = Fetch(origin, gdBackward, count, pointers, true);
    int capacity = static_cast<int>(FRing.size());
    for (int i = 0; i < got; ++i) {
        FHead = FHead == 0 ? capacity - 1 : FHead - 1;
        SwapSpare(FHead, i);
        if (FCount < capacity) ++FCount;
        --FOrigin;
        ++FActiveRecord;
    }
    SyncActive();
    return got;
}

void TDataSet::FillFromStart() {
    ClearWindow();
    ExtendForward(FWindowSize);
    FActiveRecord = FCount > 0 ? 0 : -1;
    FOrigin = 0;
    SyncActive();
}

// An empty window makes ExtendBackward read from the end of the data. FActiveRecord is set
// afterwards because the extension shifts it; with no records it becomes -1.
void TDataSet::FillFromEnd() {
    ClearWindow();
    FActiveRecord = -1;
    ExtendBackward(FWindowSize);
    FActiveRecord = FCount - 1;
    FOrigin = 0;
    SyncActive();
}

// Reads and tests the target before touching the window, so a false result leaves the old window
// intact.
bool TDataSet::FillAround(const TBookmark& bookmark, int desiredIndex) {
    if (bookmark.empty()) return false;
    TRecordBuffer& target = *SparePointers(1)[0];
    InitBuffer(target);
    if (!InternalGetRecord(bookmark, target)) return false;
    if (EngineFilters()) {
        if (!RecordAccepted(target)) return false;
    } else {
        PrepareRecord(target);
    }
    int capacity = FWindowSize;
    desiredIndex = std::clamp(desiredIndex, 0, capacity - 1);
    ClearWindow();
    // ClearWindow has put the head at slot 0, where the target now goes. This must come before the
    // extensions, which reuse spare 0.
    SwapSpare(0, 0);
    FCount = 1;
    FActiveRecord = 0;
    SyncActive();
    // With a window of 10 and a desired row of 4, 4 records are read before the target and 5 are
    // asked for after it. If only 1 follows, 6 are held and 4 more are asked for in front, so the
    // target ends up lower than desired rather than leaving rows empty.
    int before = ExtendBackward(desiredIndex);
    ExtendForward(capacity - 1 - before);
    if (FCount < capacity) ExtendBackward(capacity - FCount);
    FOrigin = 0;
    return true;
}

// The lowest row on which an active link shows the current record: rows 3 and 7 give 7. Without an
// active link the index in the window is used.
int TDataSet::DesiredActiveIndex() const {
    int index = -1;
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks)
            if (link->FWindow.Active) index = std::max(index, link->GetActiveRecord());
    if (index < 0) index = std::max(FActiveRecord, 0);
    return index;
}

// Lists the places to fall back to, best first. With records A to E and C current the order is C,
// D, E, B, A, so a deleted record gives way to its successor.
std::vector<TBookmark> TDataSet::NeighbourBookmarks(bool includeCurrent) {
    std::vector<TBookmark> result;
    if (includeCurrent && FActiveRecord >= 0 && FActiveRecord < FCount) result.push_back(Buf(FActiveRecord).Bookmark);
    for (int i = FActiveRecord + 1; i < FCount; ++i) result.push_back(Buf(i).Bookmark);
    for (int i = std::min(FActiveRecord, FCount) - 1; i >= 0; --i) result.push_back(Buf(i).Bookmark);
    return result;
}

// Settles on the first candidate that can still be read and passes the filter. With none left it
// goes to the first record, and FEOF is set only if there are no records.
void TDataSet::ResyncTo(const std::vector<TBookmark>& candidates, int desiredIndex) {
    for (const TBookmark& bookmark : candidates) {
        if (FillAround(bookmark, desiredIndex)) {
            FBOF = FEOF = false;
            return;
        }
    }
    FillFromStart();
    FBOF = true;
    FEOF = FCount == 0;
}

void TDataSet::Resync(bool keepPosition) {
    CheckActive();
    std::vector<TBookmark> candidates;
    // The bookmarks are copied out now, because refilling the window reuses the buffers that hold
    // them.
    if (keepPosition) candidates = NeighbourBookmarks(true);
    Rebuild([&] { ResyncTo(candidates, DesiredActiveIndex()); });
}

void TDataSet::Rebuild(const std::function<void()>& fill) {
    // The links' rows must be noted before fill runs, since filling restarts the numbering that
    // their First values refer to.
    auto rows = LinkRows();
    try {
        fill();
    } catch (...) {
        // A failed read (a calculated field or filter handler raising) may
        // leave part of the window; the links follow what is there.
        if (FActiveRecord >= FCount) FActiveRecord = FCount - 1;
        if (FCount > 0 && FActiveRecord < 0) FActiveRecord = 0;
        SyncActive();
        PlaceLinksAfterRebuild(rows);
        throw;
    }
    PlaceLinksAfterRebuild(rows);
}

void TDataSet::BufferCountChanged() {
    if (!GetActive()) return;
    EnsureCapacity();
    int capacity = FWindowSize;
    // Fills a grown window forwards first, then backwards if the data ends. An empty window is not
    // read again.
    if (FCount < capacity && FCount > 0) {
        ExtendForward(capacity - FCount);
        if (FCount < capacity) ExtendBackward(capacity - FCount);
    }
    std::int64_t cursor = FOrigin + FActiveRecord;
    for (TDataLink* link : Links()) {
        TLinkWindow& window = link->FWindow;
        if (!window.Active) continue;
        // Moves First just enough to keep the current record in view: with 5 rows, First 3 and the
        // cursor at 12, First becomes 8. The second clamp keeps the rows within the records held,
        // and its inner max keeps the bounds in order when there are fewer records than rows.
        std::int64_t first = std::clamp(window.First, cursor - window.BufferCount + 1, cursor);
        window.First = std::clamp(first, FOrigin, std::max(FOrigin, FOrigin + FCount - window.BufferCount));
    }
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    BeforeRefresh(this);
    InternalRefresh();
    // Cleared before Resync, so that records read again do not take lookup values from the old
    // cache.
    for (TField* field : FFields->FList) field->FLookupCacheItems.clear();
    Resync(true);
    AfterRefresh(this);
}

void TDataSet::RunAsUnitOfWork(const std::function<void()>& work) {
    CheckActive();
    try {
        InternalRunAsUnitOfWork(work);
    } catch (...) {
        // The storage may have undone changes the window still shows.
        if (GetActive() && FState == dsBrowse) {
            try {
                InternalRefresh();
                Resync(true);
            } catch (...) {
                // The unit's own failure is the one to report.
            }
        }
        // Rethrows the error from the work itself, as the inner handler has already finished.
        throw;
    }
}

}  // namespace vx
