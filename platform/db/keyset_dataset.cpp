/*
 * Serves a dataset's records from one run of consecutive cached rows and reads further pages when
 * a request passes the run's edge. The Internal overrides send their work through Current, which
 * may run it again. For records it reaches ServeRecords, which finds the origin with FindCached,
 * has the derived FetchPage fill FPage and moves those rows into FCache with StoreRows. A bookmark
 * is a generation byte plus the encoded key, so one from an earlier order is recognised and
 * re-keyed. Record numbers and the row count sit beside the cache and are derived from
 * neighbouring rows where possible. OrderChanged and CountPosted empty the cache so that the next
 * request reads anew.
 */
#include "platform/db/keyset_dataset.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/db/sqlite_filter.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace vx {

TKeysetDataSet::TKeysetDataSet(TComponent* owner) : TDataSet(owner) {}

TKeysetDataSet::~TKeysetDataSet() {
    // FConnection is already null when the connection went first, because ConnectionDestroyed
    // clears it.
    if (FConnection) FConnection->UnregisterClient(this);
}

void TKeysetDataSet::SetDatabaseConnection(TDatabaseConnection* value) {
    if (value == FConnection) return;
    // Comes before the old links are cut, so an exception here leaves the previous connection
    // fully attached.
    CheckInactive();
    if (FConnection) {
        FConnection->UnregisterClient(this);
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = value;
    if (FConnection) {
        FConnection->RegisterClient(this);
        FConnection->FreeNotification(this);
    }
}

void TKeysetDataSet::Notification(TComponent* component, TOperation operation) {
    TDataSet::Notification(component, operation);
    if (operation == opRemove && component == FConnection) ConnectionDestroyed();
}

// Reached both as a client call from the connection and through Notification; the null test makes
// the second arrival do nothing.
void TKeysetDataSet::ConnectionDestroyed() {
    if (!FConnection) return;
    try {
        // Runs while FConnection is still set, since closing may need it. An exception must not
        // escape, or the pointer below would stay set to a connection that is going away.
        Close();
    } catch (...) {
    }
    FConnection->UnregisterClient(this);
    FConnection = nullptr;
}

void TKeysetDataSet::CheckConnection() const {
    if (!FConnection) throw EDatabaseError(GetName().empty() ? "The dataset has no connection."
                                                             : GetName() + ": the dataset has no connection.");
    if (!FConnection->GetConnected()) FConnection->Open();
}

void TKeysetDataSet::SetSequenced(bool value) {
    if (value == FSequenced) return;
    FSequenced = value;
    if (GetActive()) Resync(true);
}

// Numbers count the rows the database returns. When the engine rejects some of them itself, those
// numbers would not match the records seen, so the dataset then reports itself unsequenced.
bool TKeysetDataSet::IsSequenced() const { return FSequenced && GetActive() && FAppliesFilter; }

int TKeysetDataSet::GetRecordCount() const {
    if (!GetActive()) return 0;
    // With the engine filtering, only a scan could tell.
    if (!FAppliesFilter) return -1;
    return InternalGetRecordCount();
}

// The upper bound is half the cache (5000 becomes 1024, 0 becomes 1). ServeRecords also uses the
// page size as the lower bound of a clamp whose upper bound is that same half, so a larger value
// would break the clamp.
void TKeysetDataSet::SetPageSize(int value) { FPageSize = std::clamp(value, 1, static_cast<int>(MaxCachedRows / 2)); }

// Also drops the count, so the next request for it queries the database; a caller that still knows
// the count must save it and put it back, as CountPosted does.
void TKeysetDataSet::InvalidateCache() {
    FCache.clear();
    FCacheAtStart = FCacheAtEnd = false;
    FCacheHint = -1;
    FRecordCount = -1;
}

void TKeysetDataSet::OrderChanged() {
    // The generation changes before Resync so that the current record's bookmark counts as an old
    // one and KeyOf finds the record's new key through its identity.
    ++FGeneration;
    InvalidateCache();
    if (GetActive()) Resync(true);
}

void TKeysetDataSet::Fill(const TRow& row, TRecordBuffer& buffer) const {
    AssignBytes(buffer.Bookmark, row.Bookmark.data(), row.Bookmark.size());
    // The two sides may differ in length; buffer values beyond the row's own are left untouched.
    const std::size_t n = std::min(row.Values.size(), buffer.Values.size());
    const TFieldValue* values = row.Values.data();
    TFieldValue* into = buffer.Values.data();
    for (std::size_t i = 0; i < n; ++i) {
        const TFieldValue& from = values[i];
        TFieldValue& to = into[i];
        // Buffers are reused, so an empty source string still has to overwrite a filled target, or
        // the previous record's text would show through.
        to.Null = from.Null;
        to.Int = from.Int;
        // Only text and blob values hold a string: most cells copy none.
        if (!from.Str.empty() || !to.Str.empty()) AssignBytes(to.Str, from.Str.data(), from.Str.size());
    }
}

// The generation takes one byte and the key follows, which is why readers of bookmarks reject
// sizes below 2 and decode from the second byte.
TBookmark TKeysetDataSet::MakeBookmark(const TSQLiteKey& key) const {
    return static_cast<char>(FGeneration) + EncodeSQLiteKey(key);
}

// --- the page cache

bool TKeysetDataSet::TRowRing::PushBack(std::unique_ptr<TRow>& row) {
    // In a full ring the slot after the back is the front's own. With capacity 4 and FHead 1,
    // Slot(4) is 5 - 4 = 1: the new row replaces the front there, and FHead moves to 2, making
    // that row the last.
    const bool full = FCount == FSlots.size();
    std::swap(FSlots[Slot(FCount)], row);  // the front's slot when full
    if (full) FHead = Slot(1);
    else ++FCount;
    return full;
}

bool TKeysetDataSet::TRowRing::PushFront(std::unique_ptr<TRow>& row) {
    const bool full = FCount == FSlots.size();
    // Stepping the head back lands on a spare slot, or in a full ring on the back's slot. With
    // capacity 4 and FHead 1 the back is in slot 0, which becomes the new front while the count
    // stays 4.
    FHead = FHead == 0 ? FSlots.size() - 1 : FHead - 1;  // the back's slot when full
    std::swap(FSlots[FHead], row);
    if (!full) ++FCount;
    return full;
}

// Gives the row's index in the cache or -1. It tries the last served row and its two neighbours by
// plain comparison, which suits record-by-record moves, before it decodes the key for a binary
// search.
int TKeysetDataSet::FindCached(const TBookmark& origin) const {
    if (FCache.empty()) return -1;
    int n = static_cast<int>(FCache.size());
    for (int candidate : {FCacheHint, FCacheHint + 1, FCacheHint - 1})
        if (candidate >= 0 && candidate < n && FCache[static_cast<std::size_t>(candidate)].Bookmark == origin)
            return candidate;
    // Keys of another generation follow another order, so the search below could not compare them
    // with the cached ones.
    if (origin.size() < 2 || static_cast<std::uint8_t>(origin[0]) != FGeneration) return -1;
    TSQLiteKey key = DecodeSQLiteKey(std::string_view(origin).substr(1));
    // The first cached row not before key.
    std::size_t low = 0, high = FCache.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (CompareKeys(FCache[middle].Key, key) < 0) low = middle + 1;
        else high = middle;
    }
    // The search stops at the first row not before the key, which may be a later row, so the
    // bookmark itself has to match.
    if (low < FCache.size() && FCache[low].Bookmark == origin) return static_cast<int>(low);
    return -1;
}

void TKeysetDataSet::StoreRows(int count, bool forward, bool fromEdge, bool reachedEnd) {
    // The page's rows are nearest first; the cache is in dataset order.
    const bool wasEmpty = FCache.empty();
    bool dropped = false;
    if (forward) {
        // Holds the number of the row before the one being added: 0 ahead of the first record, so
        // that it becomes 1, and -1 when unknown. A cached back row without a number also gives 0;
        // fromEdge tells the two cases apart.
        std::int64_t recNo = wasEmpty ? (fromEdge ? 0 : -1) : FCache.back().RecNo;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TRow>& page = FPage[static_cast<std::size_t>(i)];
            TRow& row = *page;
            if (recNo >= 0 && row.RecNo == 0 && FKeysetMode) row.RecNo = recNo > 0 || fromEdge ? recNo + 1 : 0;
            recNo = row.RecNo > 0 ? row.RecNo : -1;
            if (FCache.PushBack(page)) {
                dropped = true;
                FCacheAtStart = false;
                // Dropping the front shifts the remaining rows down by one, and the hint must stay
                // on the same row.
                --FCacheHint;
            }
        }
        if (reachedEnd) FCacheAtEnd = true;
        if (fromEdge && wasEmpty && !dropped) FCacheAtStart = true;
    } else {
        std::int64_t recNo = wasEmpty ? -1 : FCache.front().RecNo;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TRow>& page = FPage[static_cast<std::size_t>(i)];
            TRow& row = *page;
            // Numbers run downwards from the old front, and the test for more than 1 keeps them
            // from reaching 0, which means unknown.
            if (recNo > 1 && row.RecNo == 0) row.RecNo = recNo - 1;
            recNo = row.RecNo > 0 ? row.RecNo : -1;
            if (FCache.PushFront(page)) {
                dropped = true;
                FCacheAtEnd = false;
            }
            // A row put in front moves the others up by one index, whether or not the back was
            // dropped.
            ++FCacheHint;
        }
        if (reachedEnd) FCacheAtStart = true;
        if (fromEdge && wasEmpty && !dropped) FCacheAtEnd = true;
    }
}

int TKeysetDataSet::InternalGetRecords(const TBookmark& origin, TGetDirection direction, int count,
                                       TRecordBuffer* const* buffers) {
    if (count <= 0) return 0;
    // The request may run a second time, so it has to be repeatable: ServeRecords starts again at
    // the first buffer.
    return Current([&] {
        // First and Last ask whether the cached rows are still current; a
        // request that continues from a record takes them as they are, and
        // each page read notices a change.
        if (origin.empty()) CheckCacheCurrent();
        return ServeRecords(origin, direction, count, buffers);
    });
}

int TKeysetDataSet::InternalSkip(const TBookmark& origin, int distance, TBookmark& target) {
    // The result 0 has no meaning; Current stores a result and so cannot take a request that
    // returns void.
    Current([&] {
        CheckCacheCurrent();
        return 0;
    });
    return TDataSet::InternalSkip(origin, distance, target);
}

int TKeysetDataSet::ServeRecords(const TBookmark& origin, TGetDirection direction, int count,
                                 TRecordBuffer* const* buffers) {
    const bool forward = direction == gdForward;
    // One page per statement; at most half the cache, so a page never
    // pushes out the row it continues from.
    const int limit = std::clamp(count + 1, FPageSize, static_cast<int>(MaxCachedRows / 2));
    // The cached row that the records follow (forward) or precede; -1 and
    // FCache.size() stand for the positions before and after the cache.
    int index;
    if (origin.empty() && forward && FCacheAtStart) index = -1;
    else if (origin.empty() && !forward && FCacheAtEnd) index = static_cast<int>(FCache.size());
    else if (origin.empty()) index = -2;
    else if ((index = FindCached(origin)) < 0) index = -2;
    if (index == -2) {
        // Not cached: read a page from the origin, including it, so that the
        // next request from it is answered from the cache.
        FRun = 0;
        TSQLiteKey key;
        const bool haveKey = !origin.empty();
        // An origin whose record can no longer be found yields no records, rather than a start
        // from one end.
        if (haveKey && !KeyOf(origin, key)) return 0;
        const int fetched = FetchPage(haveKey ? &key : nullptr, forward, haveKey, limit);
        // A short page proves that the rows ran out. A page of exactly limit rows leaves the end
        // open until a later read comes back short or empty.
        const bool reachedEnd = fetched < limit;
        const bool originFound = haveKey && fetched > 0 && CompareKeys(FPage[0]->Key, key) == 0;
        FCache.clear();
        FCacheAtStart = FCacheAtEnd = false;
        FCacheHint = -1;
        StoreRows(fetched, forward, !haveKey, reachedEnd);
        // Index is set on the origin, or just outside the cache if the origin is gone, so the loop
        // begins with its neighbour. Going backward, the nearest row is stored last: with 64 rows
        // fetched, a found origin is at 63 and serving starts at 62.
        if (forward) index = originFound ? 0 : -1;
        else index = originFound ? fetched - 1 : fetched;
    }
    int served = 0;
    while (served < count) {
        int next = forward ? index + 1 : index - 1;
        if (next >= 0 && next < static_cast<int>(FCache.size())) {
            TRow& row = FCache[static_cast<std::size_t>(next)];
            if (row.Taken) {
                // Its values went to the engine during a scan: read it again
                // with the rows beyond it.
                index = Reread(static_cast<std::size_t>(next), forward, limit);
                continue;
            }
            TRecordBuffer& buffer = *buffers[served++];
            // In a scan (pages read in a row in this direction) the values
            // themselves go to the engine; a later request reads them again.
            if (FRun >= 2 && FRunForward == forward && row.Values.size() == buffer.Values.size()) {
                // The swap leaves the buffer's old values in the cached row, whose key, bookmark
                // and number remain valid. Taken marks that its values must be read again before
                // they are served. The equal sizes tested above keep both vectors usable after the
                // swap.
                AssignBytes(buffer.Bookmark, row.Bookmark.data(), row.Bookmark.size());
                row.Values.swap(buffer.Values);
                row.Taken = true;
            } else {
                Fill(row, buffer);
            }
            index = next;
            continue;
        }
        if (FCache.empty() || (forward ? FCacheAtEnd : FCacheAtStart)) break;
        // Extend the cache past its edge. A run of extensions in one
        // direction is a scan: its pages grow, up to half the cache.
        FRun = FRunForward == forward ? FRun + 1 : 0;
        FRunForward = forward;
        // With a page size of 64, and limit no larger, runs of 1, 2, 3 and 4 read 128, 256, 512
        // and 1024 rows. The shift stops at 4, and the outer minimum holds larger page sizes to
        // half the cache.
        const int pageLimit = std::min(static_cast<int>(MaxCachedRows / 2), std::max(limit, FPageSize << std::min(FRun, 4)));
        // The page is read apart from the cache, so the edge row stays put.
        const TSQLiteKey& edge = forward ? FCache.back().Key : FCache.front().Key;
        const int got = FetchPage(&edge, forward, false, pageLimit);
        const bool reachedEnd = got < pageLimit;
        const bool none = got == 0;
        if (FPageStale) {
            // The database changed since the cached rows were read: only
            // the page is current.
            FCache.clear();
            FCacheAtStart = FCacheAtEnd = false;
            // These are the positions just outside an empty cache. Going backward, StoreRows
            // raises the hint from 0 to the number of rows stored, so the next index is the last
            // row, the one nearest the old edge.
            index = forward ? -1 : 0;
        }
        // With 2048 rows cached and index 2047, adding 256 forward drops 256 at the front; the
        // hint falls to 1791 and serving goes on at 1792.
        FCacheHint = index;  // StoreRows keeps the hint on the same row
        StoreRows(got, forward, false, reachedEnd);
        index = FCacheHint;
        if (none) break;
    }
    FCacheHint = index;
    return served;
}

int TKeysetDataSet::Reread(std::size_t at, bool forward, int limit) {
    // A copy is needed, because StoreRows swaps new rows into the slots and the key is compared
    // again afterwards.
    const TSQLiteKey key = FCache[at].Key;
    const std::int64_t recNo = FCache[at].RecNo;
    FRun = 0;
    const int got = FetchPage(&key, forward, true, limit);
    FCache.clear();
    FCacheAtStart = FCacheAtEnd = false;
    FCacheHint = -1;
    StoreRows(got, forward, false, got < limit);
    // The record keeps its number, and its neighbours follow from it.
    const std::size_t nearest = forward ? 0 : FCache.size() - 1;
    if (!FPageStale && recNo > 0 && got > 0 && CompareKeys(FCache[nearest].Key, key) == 0) {
        for (std::size_t i = 0; i < FCache.size(); ++i)
            FCache[i].RecNo = recNo + static_cast<std::int64_t>(i) - static_cast<std::int64_t>(nearest);
    }
    // A position just outside the new rows, so that the caller's next step serves the re-read row
    // itself, or the one beyond it if that row has gone.
    return forward ? -1 : got;
}

// The identity stands at the end of the key: with one identity column, ('Smith', 42) gives (42).
// Too short a key means the bookmark did not come from such a key, and raises.
TSQLiteKey TKeysetDataSet::IdentityOf(const TSQLiteKey& key) const {
    if (key.size() < FIdentityColumns) throw EDatabaseError("Invalid bookmark");
    return TSQLiteKey(key.end() - static_cast<std::ptrdiff_t>(FIdentityColumns), key.end());
}

bool TKeysetDataSet::KeyOf(const TBookmark& bookmark, TSQLiteKey& key) {
    if (bookmark.size() < 2) return false;
    TSQLiteKey decoded = DecodeSQLiteKey(std::string_view(bookmark).substr(1));
    // The size is tested along with the generation, because callers go on to use the key by its
    // columns.
    if (static_cast<std::uint8_t>(bookmark[0]) == FGeneration && decoded.size() == KeySize()) {
        key = std::move(decoded);
        return true;
    }
    // By position a key holds no lasting identity, so an old bookmark cannot be carried over to
    // the new order.
    if (!FKeysetMode) return false;
    // A bookmark of an earlier order: find the record by its identity.
    TRow row;
    // Looked up without the conditions, since what is wanted is a place in the order, which a
    // record outside the filter has too.
    if (!FetchByIdentity(IdentityOf(decoded), row, false)) return false;
    key = std::move(row.Key);
    return true;
}

bool TKeysetDataSet::InternalGetRecord(const TBookmark& bookmark, TRecordBuffer& buffer) {
    return Current([&] {
        TSQLiteKey key;
        if (!KeyOf(bookmark, key)) return false;
        TRow row;
        // Here the conditions do apply, so a record that no longer meets them is reported as
        // missing.
        if (!FetchByKey(key, row, true)) return false;
        // Must precede the swap below, which exchanges the row's contents for the cached copy's.
        Fill(row, buffer);
        // Keep the cached copy in step with the database.
        int cached = FindCached(row.Bookmark);
        if (cached >= 0) {
            TRow& copy = FCache[static_cast<std::size_t>(cached)];
            std::int64_t recNo = copy.RecNo;
            // The fresh row is not marked Taken, so a cached row whose values had gone to the
            // engine can be served again. Its number is carried over from the old copy.
            std::swap(copy, row);
            copy.RecNo = recNo;
        }
        return true;
    });
}

int TKeysetDataSet::InternalGetRecordCount() const {
    auto* self = const_cast<TKeysetDataSet*>(this);
    return self->Current([&] {
        // Asked before the kept count is used, so that a count discarded there is taken anew
        // below.
        self->CheckCacheCurrent();
        if (FRecordCount < 0) FRecordCount = CountRows(nullptr);
        return static_cast<int>(std::min<std::int64_t>(FRecordCount, INT32_MAX));
    });
}

// Takes the cheapest source that has the number: the cached row, then the known total if the cache
// reaches the end, and last a count of the rows before the key.
int TKeysetDataSet::InternalGetRecNo(const TRecordBuffer& record) const {
    if (!FSequenced || record.Bookmark.empty()) return -1;
    auto* self = const_cast<TKeysetDataSet*>(this);
    return self->Current([&] {
        self->CheckCacheCurrent();
        int cached = FindCached(record.Bookmark);
        if (cached >= 0 && FCache[static_cast<std::size_t>(cached)].RecNo > 0)
            return static_cast<int>(FCache[static_cast<std::size_t>(cached)].RecNo);
        std::int64_t recNo = 0;
        if (cached >= 0 && FCacheAtEnd && FRecordCount >= 0 && FAppliesFilter) {
            // At the end with the count known (a count handed over after a
            // jump to the last record): numbered back from the count.
            recNo = FRecordCount - static_cast<std::int64_t>(FCache.size() - 1) + cached;
        } else {
            TSQLiteKey key;
            if (!self->KeyOf(record.Bookmark, key)) return -1;
            // A jump: count the records before this one once, then number
            // the cached neighbours from it.
            recNo = FKeysetMode ? CountRows(&key) + 1 : key[0].Int;
        }
        // The reads may have found the cache stale and dropped it.
        cached = FindCached(record.Bookmark);
        if (cached >= 0) {
            // Cached rows are consecutive, so one known number fixes the others: if the record is
            // number 42 at index 5, index 0 becomes 37.
            for (std::size_t i = 0; i < FCache.size(); ++i)
                self->FCache[i].RecNo = recNo + static_cast<std::int64_t>(i) - cached;
        }
        return static_cast<int>(recNo);
    });
}

bool TKeysetDataSet::InternalGetBookmarkAt(int recNo, TBookmark& bookmark) {
    if (recNo < 1) return false;
    return Current([&] {
        CheckCacheCurrent();
        if (!FCache.empty() && FCache.front().RecNo > 0) {
            // If the first cached row is number 101, record 110 is at index 9; no read is needed
            // while the index falls inside the cache.
            std::int64_t i = recNo - FCache.front().RecNo;
            if (i >= 0 && i < static_cast<std::int64_t>(FCache.size())) {
                bookmark = FCache[static_cast<std::size_t>(i)].Bookmark;
                return true;
            }
        }
        if (FKeysetMode) return KeyAtRecNo(recNo, bookmark);
        TRow row;
        if (!FetchByIdentity({TSQLiteValue::FromInt(recNo)}, row, true)) return false;
        bookmark = row.Bookmark;
        return true;
    });
}

// Adjusts the kept count instead of querying it again. An insert adds one if the conditions accept
// the record, an edit takes one off if they no longer do; without conditions an edit changes
// nothing. An unknown count stays unknown.
void TKeysetDataSet::CountPosted(const TRecordBuffer& record, bool inserted) {
    if (FRecordCount >= 0) {
        bool accepted = true;
        TSQLiteKey key;
        TRow row;
        if (FKeysetMode && HasConditions() && KeyOf(record.Bookmark, key))
            accepted = FetchByIdentity(IdentityOf(key), row, true);
        if (inserted && accepted) ++FRecordCount;
        if (!inserted && !accepted) --FRecordCount;
    }
    // Saved across InvalidateCache, which would reset it to -1.
    std::int64_t count = FRecordCount;
    InvalidateCache();
    FRecordCount = count;
}

// Going forward, key 10 exclusive starts at 11 and count is simply limit, even past the last row.
// Going backward, key 10 exclusive with limit 4 gives first 6 and count 4, and key 3 with limit 64
// gives first 1 and count 2. Key 1 exclusive leaves count 0, hence false. Backward without a key
// costs a count of the rows.
bool TKeysetDataSet::PositionRange(const TSQLiteKey* key, bool forward, bool inclusive, int limit,
                                   std::int64_t& first, std::int64_t& count) const {
    // The page runs from first upwards.
    std::int64_t p = key ? (*key)[0].Int : 0;
    count = limit;
    if (forward) {
        first = key ? (inclusive ? p : p + 1) : 1;
    } else {
        std::int64_t last = key ? (inclusive ? p : p - 1) : CountRows(nullptr);
        first = std::max<std::int64_t>(1, last - limit + 1);
        count = last - first + 1;
    }
    first = std::max<std::int64_t>(1, first);
    return count > 0;
}

// Cuts the text at semicolons and skips empty items, so "a;;b DESC" gives a ascending and b
// descending. Blank text gives an empty list.
std::vector<TKeysetDataSet::TIndexField> TKeysetDataSet::ParseIndexFieldNames(
    const std::string& text, const std::function<int(const std::string&)>& find, const std::string& table) {
    std::vector<TIndexField> fields;
    std::string rest = text;
    while (!Trim(rest).empty()) {
        auto semicolon = rest.find(';');
        std::string item = Trim(rest.substr(0, semicolon));
        rest = semicolon == std::string::npos ? "" : rest.substr(semicolon + 1);
        if (item.empty()) continue;
        bool descending = false;
        int index = find(item);
        if (index < 0) {
            // "name DESC" / "name ASC", unless a column is called so.
            auto blank = item.find_last_of(" \t");
            if (blank != std::string::npos) {
                std::string word = item.substr(blank + 1);
                std::string head = Trim(item.substr(0, blank));
                if (SameText(word, "DESC") || SameText(word, "ASC")) {
                    descending = SameText(word, "DESC");
                    index = find(head);
                    // Leaves the direction word out of the error message: an unknown "Foo DESC" is
                    // reported as field 'Foo'.
                    if (index < 0) item = head;
                }
            }
        }
        if (index < 0) throw EDatabaseError("Field '" + item + "' not found in table '" + table + "'");
        fields.push_back({index, descending});
    }
    return fields;
}

// The base class prepares the record first, and the master's values are then laid over it; a clear
// master value leaves the field as the base class set it.
void TKeysetDataSet::InternalInitRecord(TRecordBuffer& record) {
    TDataSet::InternalInitRecord(record);
    if (!HasMasterRange()) return;
    for (const TMasterRangeItem& item : GetMasterRange()) {
        // Field numbers count from 1 and values from 0. A field numbered 0 gives -1 and is
        // skipped, having no place in the record's values.
        int def = item.Field->GetFieldNo() - 1;
        if (def < 0 || item.Value.IsClear() || def >= static_cast<int>(record.Values.size())) continue;
        TFieldValue& value = record.Values[static_cast<std::size_t>(def)];
        TSQLiteValue v = SQLiteValueForField(item.Value, item.Field->GetDataType());
        // The value's storage type may differ from what the field holds, so the field's type
        // decides the setter: integer 5 for an ftFloat field is stored as 5.0.
        switch (v.Type) {
        case svtInteger:
            if (item.Field->GetDataType() == ftFloat || item.Field->GetDataType() == ftCurrency ||
                item.Field->GetDataType() == ftBCD)
                value.SetFloat(static_cast<double>(v.Int));
            else value.SetInt(v.Int);
            break;
        case svtFloat: value.SetFloat(v.Float); break;
        case svtText:
        case svtBlob: {
            // Date and time fields hold a number, so ISO text is converted first; text that does
            // not parse is stored as it is.
            TFieldType t = item.Field->GetDataType();
            TDateTime d;
            if ((t == ftDate || t == ftTime || t == ftDateTime) && TryISOToDateTime(v.Str, d)) value.SetFloat(d);
            else value.SetStr(v.Str);
            break;
        }
        case svtNull: break;
        }
    }
}

}  // namespace vx

// ---------------------------------------------------------------------------
// Published properties

namespace vx {

// The defaults repeat the member initialisers 64, false and false, and the two have to be changed
// together.
VX_PUBLISHED(TKeysetDataSet, TDataSet) {
    Property("PageSize", &TKeysetDataSet::GetPageSize, &TKeysetDataSet::SetPageSize).Default(64);
    Property("ReadOnly", &TKeysetDataSet::GetReadOnly, &TKeysetDataSet::SetReadOnly).Default(false);
    Property("Sequenced", &TKeysetDataSet::GetSequenced, &TKeysetDataSet::SetSequenced).Default(false);
}

}  // namespace vx
