// The dataset's edit cycle: edit, insert, append, post, cancel, delete.

#include "platform/db/dataset_private.h"

#include <algorithm>

namespace vx {

using dataset_impl::IsEditState;

// ---------------------------------------------------------------------------
// Editing

void TDataSet::CheckFieldsWritable() const {
    // Edit, Insert, Append and Delete call this before their Before events, so a refusal on a
    // read-only dataset raises with no handler run and the window unchanged.
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset");
}

// The links get deCheckBrowseMode only while controls are enabled, but a pending edit is settled
// either way. FState is tested after the notice because a receiver may already have ended the
// edit.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (FDisableCount == 0) DataEvent(deCheckBrowseMode, 0);
    if (FState != dsBrowse) DoCheckBrowseMode();
}

void TDataSet::DoCheckBrowseMode() {
    switch (FState) {
        case dsEdit:
        case dsInsert:
            // The links' data must arrive before FModified is tested: a control's entry still
            // waiting there sets the flag through RecordFieldChanged, and without this call the
            // edit would be cancelled instead of posted.
            UpdateRecord();
            if (FModified) Post();
            else Cancel();
            break;
        default: break;
    }
}

void TDataSet::UpdateRecord() {
    if (!IsEditState(FState)) DatabaseError("Dataset not in edit or insert mode");
    // Each source's OnUpdateData runs before any link is asked for its data.
    for (TDataSource* source : FDataSources) source->OnUpdateData(source);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::Edit() {
    CheckActive();
    if (IsEditState(FState)) return;
    // With no record to edit, Edit turns into Insert, so the dataset ends in dsInsert and the
    // insert events run instead of the edit ones.
    if (FCount == 0) {
        Insert();
        return;
    }
    CheckFieldsWritable();
    CheckBrowseMode();
    BeforeEdit(this);
    UpdateCursorPos();
    // Buf fills a Pending record first, so the copy holds real values. Post hands it to
    // InternalPost as the original, Cancel restores from it, and Delete uses it to name the
    // record.
    FOriginal = std::make_unique<TRecordBuffer>(Buf(FActiveRecord));
    FModified = false;
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    AfterEdit(this);
}

void TDataSet::Insert() {
    CheckActive();
    CheckFieldsWritable();
    CheckBrowseMode();
    BeforeInsert(this);
    BeforeScroll(this);
    auto rows = LinkRows();
    int capacity = static_cast<int>(FRing.size());
    // Saved before the window is rearranged, since the displaced record can drop out of it. Cancel
    // and a failed OnNewRecord return to this bookmark, and InsertPosition reports it.
    FInsertReturn = FActiveRecord >= 0 && FActiveRecord < FCount ? Buf(FActiveRecord).Bookmark : TBookmark();
    // Linear copy of the window with the new record at the cursor.
    std::vector<std::unique_ptr<TRecordBuffer>> window;
    for (int i = 0; i < FCount; ++i) window.push_back(std::move(FRing[(FHead + i) % capacity]));
    std::vector<std::unique_ptr<TRecordBuffer>> unused;
    // Slots moved into window are null by now, so only the ring's idle buffers are collected here.
    for (auto& slot : FRing)
        if (slot) unused.push_back(std::move(slot));
    int at = std::max(FActiveRecord, 0);
    std::unique_ptr<TRecordBuffer> fresh;
    // A full ring gives up its last record's buffer so that its size stays the same. With capacity
    // 3 holding A, B, C and the cursor on B (at = 1), C leaves and the window becomes A, new, B.
    if (static_cast<int>(window.size()) == capacity) {
        fresh = std::move(window.back());
        window.pop_back();
    } else {
        fresh = std::move(unused.back());
        unused.pop_back();
    }
    window.insert(window.begin() + at, std::move(fresh));
    FRing.clear();
    for (auto& buffer : window) FRing.push_back(std::move(buffer));
    for (auto& buffer : unused) FRing.push_back(std::move(buffer));
    RingResized();
    // The ring was rebuilt in window order, so record 0 is in slot 0 again.
    FHead = 0;
    FCount = static_cast<int>(window.size());
    FActiveRecord = at;
    SyncActive();
    FInsertAppended = false;
    FBOF = FEOF = false;
    StartNewRecord(Buf(FActiveRecord), rows);
}

// Finishes both Insert and Append, which have already put record into the window as the active
// one. rows holds the link rows taken before the window changed.
void TDataSet::StartNewRecord(TRecordBuffer& record, const std::vector<std::pair<TDataLink*, int>>& rows) {
    InitBuffer(record);
    // InitBuffer may replace the storage of Values, so the cached FActiveValues pointer has to be
    // renewed before fields are read.
    SyncActive();
    InternalInitRecord(record);
    FOriginal.reset();
    FModified = false;
    SetState(dsInsert);
    try {
        DoOnNewRecord();
        // Defaults set by OnNewRecord do not count as changes, so CheckBrowseMode drops an insert
        // the user never touched instead of posting it.
        FModified = false;
        PrepareRecord(record);
    } catch (...) {
        // The new record goes again; the window returns to what it showed.
        FModified = false;
        FState = dsBrowse;
        if (FInsertAppended) {
            FillFromEnd();
            FBOF = FEOF = FCount == 0;
        } else {
            std::vector<TBookmark> candidates{FInsertReturn};
            for (const TBookmark& bookmark : NeighbourBookmarks(false)) candidates.push_back(bookmark);
            ResyncTo(candidates, FActiveRecord);
        }
        // Sent only once the window is refilled, so links that react to the state no longer find
        // the abandoned record.
        DataEvent(deUpdateState, 0);
        PlaceLinksAfterRebuild(rows);
        throw;
    }
    PlaceLinksAfterRebuild(rows);
    AfterInsert(this);
    AfterScroll(this);
}

void TDataSet::Append() {
    CheckActive();
    CheckFieldsWritable();
    CheckBrowseMode();
    BeforeInsert(this);
    BeforeScroll(this);
    auto rows = LinkRows();
    int capacity = static_cast<int>(FRing.size());
    ClearWindow();
    // Leaves one row for the new record: with FWindowSize 5, up to 4 of the last records are read
    // and the new one gets index 4, or less in a short dataset.
    ExtendBackward(FWindowSize - 1);
    int slot = (FHead + FCount) % capacity;
    TRecordBuffer& record = *FRing[slot];
    ++FCount;
    FActiveRecord = FCount - 1;
    SyncActive();
    // Must be set before StartNewRecord, whose failure path depends on it, as do Cancel and
    // InsertPosition later.
    FInsertAppended = true;
    FBOF = false;
    FEOF = true;
    // The new record takes the last row of every link's window.
    for (auto& [link, row] : rows) row = link->FWindow.BufferCount - 1;
    StartNewRecord(record, rows);
}

void TDataSet::InternalInitRecord(TRecordBuffer& record) {
    for (int i = 0; i < FFieldDefs->GetCount(); ++i) record.Values[i].Clear();
}

void TDataSet::Post() {
    CheckActive();
    if (!IsEditState(FState)) DatabaseError("Dataset not in edit or insert mode");
    UpdateRecord();
    DataEvent(deCheckBrowseMode, 0);
    BeforePost(this);
    if (!IsEditState(FState)) return;  // a handler cancelled or posted already
    UpdateCursorPos();
    TRecordBuffer& record = Buf(FActiveRecord);
    for (TField* field : FFields->FList)
        if (field->FFieldKind == fkData && field->FRequired && record.Values[field->FSlot].Null)
            DatabaseError("Field '" + field->GetDisplayName() + "' must have a value");
    // InternalPost works on a copy, so if it raises, the entered values, FOriginal and the edit
    // state are all still in place.
    TRecordBuffer work = record;
    InternalPost(work, FState == dsInsert ? nullptr : FOriginal.get());
    record = std::move(work);
    SyncActive();
    auto rows = LinkRows();
    int index = FActiveRecord;
    // The posted record's own bookmark is included, with its neighbours as fallbacks in case the
    // record no longer passes the filter.
    std::vector<TBookmark> candidates = NeighbourBookmarks(true);
    FOriginal.reset();
    FModified = false;
    SetState(dsBrowse);
    ResyncTo(candidates, index);
    PlaceLinksAfterRebuild(rows);
    AfterPost(this);
}

void TDataSet::Cancel() {
    CheckActive();
    if (!IsEditState(FState)) return;
    DataEvent(deCheckBrowseMode, 0);
    BeforeCancel(this);
    if (!IsEditState(FState)) return;
    UpdateCursorPos();
    auto rows = LinkRows();
    int index = FActiveRecord;
    std::vector<TBookmark> candidates;
    if (FState == dsEdit) {
        if (FOriginal) Buf(FActiveRecord) = *FOriginal;
        SyncActive();
        candidates = NeighbourBookmarks(true);
    } else {
        // The new record goes; the one it displaced becomes current again.
        if (!FInsertAppended) candidates.push_back(FInsertReturn);
        // Following records come first, nearest first, then the preceding ones. With A, new, B, C
        // the list is B (the displaced record), B, C, A, and B returns to row 1.
        for (int i = FActiveRecord + 1; i < FCount; ++i) candidates.push_back(Buf(i).Bookmark);
        for (int i = FActiveRecord - 1; i >= 0; --i) candidates.push_back(Buf(i).Bookmark);
        if (FInsertAppended) index = std::max(index - 1, 0);
    }
    // Read before SetState, after which FState no longer tells an insert from an edit.
    bool appended = FState == dsInsert && FInsertAppended;
    FOriginal.reset();
    FModified = false;
    SetState(dsBrowse);
    if (appended) {
        FillFromEnd();
        FBOF = FEOF = FCount == 0;
    } else {
        ResyncTo(candidates, index);
    }
    PlaceLinksAfterRebuild(rows);
    AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    // An unposted record is not in the storage yet, so deleting it just cancels it, without the
    // delete events.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FCount == 0) DatabaseError("Cannot perform this operation on an empty dataset");
    CheckFieldsWritable();
    DataEvent(deCheckBrowseMode, 0);
    BeforeDelete(this);
    BeforeScroll(this);
    UpdateCursorPos();
    // The record that takes the deleted one's place: the next, else the prior.
    std::vector<std::pair<TBookmark, int>> candidates;
    // Both replacements are looked up before InternalDelete, while the current bookmark can still
    // serve as an origin. In A, B, C with B current, C is tried at row 1, then A at row 0.
    int index = FActiveRecord;
    if (FActiveRecord + 1 < FCount) {
        candidates.emplace_back(Buf(FActiveRecord + 1).Bookmark, index);
    } else {
        // The current record is the window's last, so its successor has to be fetched from the
        // storage.
        TRecordBuffer next;
        InitBuffer(next);
        TRecordBuffer* pointer = &next;
        if (Fetch(Buf(FActiveRecord).Bookmark, gdForward, 1, &pointer) == 1)
            candidates.emplace_back(next.Bookmark, index);
    }
    if (FActiveRecord > 0) {
        candidates.emplace_back(Buf(FActiveRecord - 1).Bookmark, index - 1);
    } else {
        TRecordBuffer prior;
        InitBuffer(prior);
        TRecordBuffer* pointer = &prior;
        if (Fetch(Buf(FActiveRecord).Bookmark, gdBackward, 1, &pointer) == 1)
            candidates.emplace_back(prior.Bookmark, 0);
    }
    // During an edit the original is passed, so changed key values cannot point the delete at
    // another record. If this raises, state and window stay as they were.
    InternalDelete(FState == dsEdit && FOriginal ? *FOriginal : Buf(FActiveRecord));
    auto rows = LinkRows();
    FOriginal.reset();
    FModified = false;
    SetState(dsBrowse);
    bool placed = false;
    for (const auto& [bookmark, at] : candidates) {
        if (FillAround(bookmark, at)) {
            placed = true;
            break;
        }
    }
    FBOF = FEOF = false;
    // Neither neighbour could be placed, so the cursor goes to the start, and EOF is set only if
    // nothing is left.
    if (!placed) {
        FillFromStart();
        FBOF = true;
        FEOF = FCount == 0;
    }
    PlaceLinksAfterRebuild(rows);
    AfterDelete(this);
    AfterScroll(this);
}


void TDataSet::ClearFields() {
    if (!IsEditState(FState)) DatabaseError("Dataset not in edit or insert mode");
    for (TField* field : FFields->FList)
        if (field->FFieldKind == fkData) field->Clear();
}

void TDataSet::RecordFieldChanged(TField* field) {
    // Changes to calculated or lookup fields do not make the record modified.
    if (field->FFieldKind == fkData) FModified = true;
    // While FTempBuffer is set, fields address a record being calculated, filtered or searched, so
    // an assignment there must not start another calculation.
    if (FHasCalcFields && !FTempBuffer) {
        if (TRecordBuffer* buffer = ActiveBuffer()) CalculateFields(*buffer);
    }
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field));
}

}  // namespace vx
