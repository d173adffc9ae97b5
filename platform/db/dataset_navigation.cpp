// Moving the dataset's cursor (first, last, by a distance, by record number)
// and the links' windows with it.

#include "platform/db/dataset_private.h"

#include <algorithm>
#include <cstdlib>

namespace vx {

using dataset_impl::Pointers;

// ---------------------------------------------------------------------------
// Navigation

void TDataSet::First() {
    CheckBrowseMode();
    BeforeScroll(this);
    Rebuild([&] {
        FillFromStart();
        FBOF = true;
        FEOF = FCount == 0;
    });
    AfterScroll(this);
}

void TDataSet::Last() {
    CheckBrowseMode();
    BeforeScroll(this);
    Rebuild([&] {
        FillFromEnd();
        FEOF = true;
        FBOF = FCount == 0;
    });
    AfterScroll(this);
}

int TDataSet::SkipRecords(const TBookmark& origin, int distance, TBookmark& target, bool filtered) {
    constexpr int PageSize = 256;
    std::vector<std::unique_ptr<TRecordBuffer>> page;
    for (int i = 0; i < PageSize; ++i) {
        page.push_back(std::make_unique<TRecordBuffer>());
        InitBuffer(*page.back());
    }
    auto pointers = Pointers(page, PageSize);
    TGetDirection direction = distance >= 0 ? gdForward : gdBackward;
    int remaining = std::abs(distance);
    int covered = 0;
    TBookmark from = origin;
    target = origin;
    while (remaining > 0) {
        int want = std::min(remaining, PageSize);
        int got = filtered ? Fetch(from, direction, want, pointers.data())
                           : InternalGetRecords(from, direction, want, pointers.data());
        if (got == 0) break;
        from = target = pointers[got - 1]->Bookmark;
        covered += got;
        remaining -= got;
        if (got < want) break;
    }
    return covered;
}

int TDataSet::InternalSkip(const TBookmark& origin, int distance, TBookmark& target) {
    // Pages through the records; datasets that can jump override this.
    return SkipRecords(origin, distance, target, false);
}

void TDataSet::CollectLinkWindows() {
    FLinkWindows.clear();
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks) FLinkWindows.push_back(&link->FWindow);
    FLinkWindowsValid = true;
}

namespace {

// Moves a link's window by the least distance that brings cursor into it,
// kept inside the engine's window [origin, end), and records the distance.
inline void PlaceWindow(TLinkWindow& window, std::int64_t cursor, std::int64_t origin, std::int64_t end) {
    const std::int64_t old = window.First;
    const int size = window.BufferCount;
    std::int64_t first;
    if (cursor == old + size && old >= origin) {
        // A step forward past the window's last record, as in a scan: the
        // window slides by one and stays inside the engine's window, which
        // holds the cursor.
        first = old + 1;
    } else {
        first = old;
        if (cursor < first) first = cursor;
        else if (cursor >= first + size) first = cursor - size + 1;
        const std::int64_t last = end - size > origin ? end - size : origin;
        if (first > last) first = last;
        if (first < origin) first = origin;
    }
    window.ScrollDistance = static_cast<int>(first - old);
    window.First = first;
}

}  // namespace

// PlaceLinksAfterMove and MoveCursor serve the moves here only and are part
// of every step of a scan, so they are inline here.
inline void TDataSet::PlaceLinksAfterMove() {
    if (FDataSources.empty()) return;
    if (!FLinkWindowsValid) CollectLinkWindows();
    const std::int64_t origin = FOrigin;
    const std::int64_t end = origin + FCount;
    const std::int64_t cursor = origin + (FActiveRecord > 0 ? FActiveRecord : 0);
    for (TLinkWindow* window : FLinkWindows)
        if (window->Active) PlaceWindow(*window, cursor, origin, end);
    if (FDisableCount == 0) DataEvent(deDataSetScroll, 0);
}

inline int TDataSet::MoveCursor(int distance) {
    // In browse state with controls disabled CheckBrowseMode has nothing to
    // do (no notice, no pending edit).
    if (FState != dsBrowse || FDisableCount == 0) CheckBrowseMode();
    if (distance == 0) return 0;
    if ((distance > 0 && FEOF) || (distance < 0 && FBOF)) return 0;
    BeforeScroll(this);
    const std::int64_t target = static_cast<std::int64_t>(FActiveRecord) + distance;
    int moved;
    if (target >= 0 && target < FCount) [[likely]] {
        // Inside the window, as nearly every step of a scan: only the active
        // record changes.
        FActiveRecord = static_cast<int>(target);
        FBOF = FEOF = false;
        moved = distance;
    } else {
        moved = MovePastWindow(distance);
    }
    SyncActive();
    PlaceLinksAfterMove();
    AfterScroll(this);
    return moved;
}

// Each is MoveCursor with its distance, which for Next and Prior is a
// constant the compiler folds into the tests.
int TDataSet::MoveBy(int distance) { return MoveCursor(distance); }

void TDataSet::Next() { MoveCursor(1); }

void TDataSet::Prior() { MoveCursor(-1); }

int TDataSet::MovePastWindow(int distance) {
    const std::int64_t cursorBefore = FOrigin + FActiveRecord;
    const std::int64_t target = static_cast<std::int64_t>(FActiveRecord) + distance;
    const int capacity = FWindowSize;
    int moved = 0;
    FBOF = FEOF = false;
    if (distance > 0) {
        int toEnd = FCount - 1 - FActiveRecord;
        std::int64_t need = target - (FCount - 1);
        if (need <= capacity) {
            // Reads ahead, so a scan asks the storage for records in batches.
            int before = FActiveRecord;
            int got = ExtendForward(static_cast<int>(need) + ReadAhead);
            int dropped = before - FActiveRecord;
            int reached = static_cast<int>(std::min<std::int64_t>(need, got));
            FActiveRecord = before - dropped + toEnd + reached;
            moved = toEnd + reached;
            if (got < need) FEOF = true;
        } else {
            TBookmark found;
            const TBookmark& from = RawBuf(FCount - 1).Bookmark;
            int covered = EngineFilters() ? SkipRecords(from, static_cast<int>(need), found, true)
                                          : InternalSkip(from, static_cast<int>(need), found);
            if (covered == 0 || !FillAround(found, capacity - 1)) {
                FActiveRecord = FCount - 1;
                moved = toEnd;
                FEOF = true;
            } else {
                moved = toEnd + covered;
                if (covered < need) FEOF = true;
                FOrigin = cursorBefore + moved - FActiveRecord;
            }
        }
        return moved;
    }
    int toStart = FActiveRecord;
    std::int64_t need = -target;
    if (need <= capacity) {
        int got = ExtendBackward(static_cast<int>(need));
        FActiveRecord = 0;
        moved = toStart + got;
        if (got < need) FBOF = true;
    } else {
        TBookmark found;
        const TBookmark& from = RawBuf(0).Bookmark;
        int covered = EngineFilters() ? SkipRecords(from, -static_cast<int>(need), found, true)
                                      : InternalSkip(from, -static_cast<int>(need), found);
        if (covered == 0 || !FillAround(found, 0)) {
            FActiveRecord = 0;
            moved = toStart;
            FBOF = true;
        } else {
            moved = toStart + covered;
            if (covered < need) FBOF = true;
            FOrigin = cursorBefore - moved - FActiveRecord;
        }
    }
    return -moved;
}

bool TDataSet::IsSequenced() const { return false; }

bool TDataSet::GetScaledSums(const std::vector<TField*>&, std::int64_t, TScaledSums&) { return false; }

int TDataSet::GetRecordCount() const {
    if (!GetActive()) return 0;
    if (IsSequenced()) return InternalGetRecordCount();
    return -1;
}

int TDataSet::GetRecNo() const {
    if (!GetActive() || !IsSequenced()) return -1;
    TRecordBuffer* buffer = ActiveBuffer();
    if (!buffer || buffer->Bookmark.empty()) return -1;
    return InternalGetRecNo(*buffer);
}

void TDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    if (!IsSequenced() || FCount == 0) return;
    int count = InternalGetRecordCount();
    value = std::clamp(value, 1, std::max(count, 1));
    int current = GetRecNo();
    // A near record is moved to, so that the controls scroll; a far one is
    // gone to by its bookmark instead of reading every record between.
    if (current > 0 && std::abs(value - current) <= std::max(FCount, 1)) {
        if (value != current) MoveBy(value - current);
        return;
    }
    TBookmark bookmark;
    if (InternalGetBookmarkAt(value, bookmark)) GotoBookmark(bookmark);
    else if (current > 0 && value != current) MoveBy(value - current);
}

bool TDataSet::IsEmpty() const { return !GetActive() || (FCount == 0 && FState != dsInsert); }

void TDataSet::UpdateCursorPos() {
    if (FActiveRecord >= FCount) FActiveRecord = FCount - 1;
    SyncActive();
}

}  // namespace vx
