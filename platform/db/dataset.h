#pragma once

// The dataset engine: navigation, editing, bookmarks, searching, filters,
// master/detail and the record windows of data links, above a cursor
// interface that concrete datasets implement.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/db/dbtypes.h"
#include "platform/db/fields.h"
#include "platform/db/filterexpr.h"
#include "platform/rtl/variant.h"

namespace vx {

class TDataSet;
class TDataSource;
class TDataLink;
class TStrings;

using TDataSetNotifyEvent = TEvent<void(TDataSet* dataSet)>;
using TFilterRecordEvent = TEvent<void(TDataSet* dataSet, bool& accept)>;

enum TGetDirection : std::uint8_t { gdForward, gdBackward };

// Where a data link's window of records lies on its dataset's scroll axis.
// Each link has one; the dataset moves it.
struct TLinkWindow {
    std::int64_t First = 0;  // position of the window's first record
    int BufferCount = 1;
    int ScrollDistance = 0;  // of the scroll being reported
    bool Active = false;     // the link is active
};

// A dataset: a cursor over records in an order, with states and events.
//
// Record windows. The engine holds a window of consecutive records around
// the current one, as many as the largest BufferCount of the attached data
// links (at least one), plus up to 64 read ahead when it moves forward past
// the window's end, so scans ask the storage for records in batches. Each
// link sees a sub-window of its own BufferCount records that contains the
// current record; its ActiveRecord is the current record's index in it. A
// move inside a link's sub-window changes only its ActiveRecord and sends
// it DataSetScrolled(0); a move past an edge scrolls the sub-window by the
// least distance and sends
// DataSetScrolled(distance). Open, First, Last, Locate, GotoBookmark,
// Post, Cancel, Delete, Refresh and filter changes rebuild the window and
// send DataSetChanged. Nothing beyond the window is fetched, and no full
// count is ever needed, so a dataset of a million records browses as
// cheaply as one of a hundred.
//
// Events: Before/After events of open, close, insert, edit, post, cancel,
// delete, refresh and scroll, OnNewRecord, OnCalcFields and
// OnFilterRecord. They are plain assignable TEvent members: a third party
// may save the handler it finds, install its own and restore the saved one
// later. An exception raised by a handler reaches the caller after the
// engine's own state is restored; a failed Post leaves the dataset in its
// edit or insert state with the entered values intact, a failed Delete
// deletes nothing.
//
// ---------------------------------------------------------------------------
// The cursor interface (for concrete datasets)
//
// Records are named by bookmarks (opaque strings, unique per record, kept
// as long as the record exists). The engine asks for records relative to
// a bookmark and never holds more than its window, so a concrete dataset
// can be lazy: page through a SQL result by keyset, keep no cache at all,
// or hold everything in memory.
//
//   InternalInitFieldDefs   fill FieldDefs from the storage; called by
//                           Open when FieldDefs is empty, and by
//                           FieldDefs.Update (also while closed).
//   InternalOpen            make the storage readable. FieldDefs is
//                           complete and the fields are bound when it is
//                           called (GetFieldDefs()), so a dataset may look
//                           up its columns by definition index.
//   InternalClose           release the storage.
//   InternalGetRecords      fill up to count buffers with the records that
//                           follow (gdForward) or precede (gdBackward) the
//                           record named origin, nearest first. An empty
//                           origin stands for the position before the first
//                           record (gdForward) or after the last
//                           (gdBackward). Returns how many were filled;
//                           fewer than count means the end was reached. Each
//                           buffer gets its Bookmark and its first
//                           FieldDefs.Count() Values, in definition order
//                           (Values is already sized; see TFieldValue for
//                           which member holds which type).
//   InternalGetRecord       fill one buffer with the record named bookmark;
//                           false when it no longer exists (or no longer
//                           passes the dataset's own filter).
//   InternalSkip            find the record distance records after
//                           (distance > 0) or before the record origin,
//                           stopping at the ends: sets target and returns
//                           the distance covered (0 at the end). The
//                           default pages through InternalGetRecords; a
//                           dataset that can jump (by position, OFFSET)
//                           overrides it. Used by long MoveBy moves.
//   InternalCompareBookmarks  order of two records in dataset order:
//                           < 0, 0, > 0 (the engine reduces it to -1, 0, 1).
//   InternalInitRecord      defaults of a new record (base: all null).
//   InternalPost            write record: original is nullptr for an
//                           insert (set record.Bookmark to the new record's
//                           bookmark, and fill values the storage assigned,
//                           such as auto-increment keys), else the record as
//                           it was before the edit (for the key of an
//                           UPDATE). Raise EDatabaseError with the
//                           storage's message to refuse; the engine then
//                           keeps the edit.
//   InternalDelete          delete the record; raise to refuse.
//   InternalRefresh         forget cached data; the engine re-reads its
//                           window afterwards.
//   IsSequenced, InternalGetRecNo, InternalGetRecordCount,
//   InternalGetBookmarkAt   record numbers (1-based) and the count, only
//                           for datasets that can give them cheaply.
//   InternalAppliesFilter   true when the dataset itself returns only the
//                           records that the filter and master range accept
//                           (a SQL dataset turning GetFilterExpression and
//                           GetMasterRange into a WHERE clause, a memory
//                           dataset calling RecordAccepted on each record).
//                           Otherwise the engine tests each fetched record
//                           and skips the rejected ones; the dataset then
//                           counts as not sequenced while a filter or range
//                           is in force.
//   InternalFilterChanged   the filter text, Filtered, FilterOptions,
//                           OnFilterRecord use or the master range changed;
//                           the engine re-reads its window afterwards.
//   InternalLocate          find the first record whose fields equal values
//                           under options; the default scans with
//                           InternalGetRecords. A SQL dataset can query.
//   GetCanModify            whether records can be written at all.
//   InternalFillValues,     optional, for datasets whose storage is
//   InternalColumnViews     columns that fields can read in place: while
//                           DeferringValues() is true, InternalGetRecords
//                           may give buffers only their Bookmark and
//                           Position (the row) and set Pending. The engine
//                           calls InternalFillValues before anything may
//                           look at or change Values (an edit, calculated
//                           fields, a filter, a search, a copy); while the
//                           record is only browsed the fields read the
//                           columns InternalColumnViews describes (one per
//                           definition). A dataset calls ColumnsChanging
//                           before its columns change or move.
//
// A concrete dataset that changes its order (an index, ORDER BY) calls
// Resync(true) so the engine re-reads the window around the current record.
class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* owner);
    ~TDataSet() override;

    // --- opening and state
    bool GetActive() const { return FState != dsInactive; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState GetState() const { return FState; }

    // --- navigation. Each posts a pending edit first (CheckBrowseMode).
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves up to distance records (negative: backwards), stopping at the
    // ends, which sets EOF or BOF. Returns the distance moved.
    int MoveBy(int distance);
    bool GetBOF() const { return FBOF; }
    bool GetEOF() const { return FEOF; }
    // 1-based number of the current record; -1 when the dataset is not
    // sequenced or the record has none (an insert). Setting it moves.
    int GetRecNo() const;
    void SetRecNo(int value);
    // Number of records; -1 when the dataset cannot tell cheaply.
    virtual int GetRecordCount() const;
    // Counts the current records (the filter and the master range applied)
    // and sums fields over them in one request to the data's store, where
    // the dataset can. The non-null values v of a field are added in the
    // dataset's order, each step rounding sum + v × scale once in extended
    // precision, ties to even: what adding them record by record in that
    // arithmetic gives, in 64-bit integers. Answers false (and leaves result alone) when the
    // dataset cannot: the default, a dataset whose records are tested in
    // code (OnFilterRecord, a filter the store cannot evaluate), a field
    // that is not a stored number, a dataset not in browse state, or a
    // value or sum outside the 64-bit range.
    struct TScaledSums {
        std::int64_t Count = 0;
        std::vector<std::int64_t> Sums;  // one per field, in order
    };
    virtual bool GetScaledSums(const std::vector<TField*>& fields, std::int64_t scale, TScaledSums& result);
    // Record numbers and the count are available.
    virtual bool IsSequenced() const;
    bool IsEmpty() const;

    // --- editing
    void Edit();
    void Insert();
    void Append();
    // Collects the links' data (UpdateData), runs BeforePost, checks
    // required fields and writes the record.
    void Post();
    void Cancel();
    void Delete();
    bool GetModified() const { return FModified; }
    virtual bool GetCanModify() const { return true; }
    // Posts a pending edit (or drops an untouched insert) so the dataset is
    // in browse state; raises when the dataset is closed.
    void CheckBrowseMode();
    // Asks every link for its data (UpdateData).
    void UpdateRecord();
    // Re-reads the records of the window from the storage.
    void Refresh();
    // Brings the cursor back to the active record after a link switched its
    // ActiveRecord (and, for datasets with a cursor of their own, re-positions
    // it there).
    void UpdateCursorPos();
    // Clears every field of the record being edited.
    void ClearFields();
    // Runs work as one unit of work where the storage has them (a SQL
    // dataset: one transaction, or a savepoint inside the application's
    // own): what work changed is kept whole when it returns and undone whole
    // when it raises, and the records are then read again. Datasets without
    // units of work run work as it is, keeping what it did before it raised.
    void RunAsUnitOfWork(const std::function<void()>& work);

    // --- bookmarks
    // The bookmark of the record being read (the link's switched
    // ActiveRecord included); empty when it has none.
    TBookmark GetBookmark() const;
    // Moves to the record; EDatabaseError "Record not found" when it is gone.
    void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark) const { bookmark.clear(); }
    // Exactly -1, 0 or +1 in dataset order; an empty bookmark sorts first.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
    // True while the record exists (and passes the filter).
    bool BookmarkValid(const TBookmark& bookmark);

    // --- searching
    // Moves to the first record whose keyFields (';'-separated) equal
    // keyValues (a variant array for several fields). loCaseInsensitive
    // ignores case in strings, loPartialKey matches string prefixes.
    bool Locate(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options);
    // The resultFields values (an array for several) of the first record
    // whose keyFields equal keyValues, without moving; null when none.
    TVariant Lookup(const std::string& keyFields, const TVariant& keyValues,
                    const std::string& resultFields);

    // --- filtering
    // Setting a text checks its syntax (EDatabaseError for an invalid one,
    // which keeps the old text); field names are resolved when the filter
    // takes effect. A filter that cannot take effect (an unknown field)
    // raises and leaves Filtered off.
    const std::string& GetFilter() const { return FFilterText; }
    void SetFilter(const std::string& value);
    bool GetFiltered() const { return FFiltered; }
    void SetFiltered(bool value);
    TFilterOptions GetFilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions value);

    // --- master/detail: the records whose DetailFields (default: the same
    // names as MasterFields) equal the MasterFields of the master's current
    // record. Published by the datasets that support it.
    TDataSource* GetMasterSource() const;
    void SetMasterSource(TDataSource* value);
    const std::string& GetMasterFields() const { return FMasterFields; }
    void SetMasterFields(const std::string& value);
    const std::string& GetDetailFields() const { return FDetailFields; }
    void SetDetailFields(const std::string& value);

    // --- controls. Nested; while disabled the links get no notices, and
    // the outermost EnableControls of an open dataset sends one
    // DataSetChanged.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // --- fields
    TFieldDefs& GetFieldDefs() { return *FFieldDefs; }
    const TFieldDefs& GetFieldDefs() const { return *FFieldDefs; }
    TFields& GetFields() { return *FFields; }
    const TFields& GetFields() const { return *FFields; }
    TField* GetField(int index) const { return FFields->GetField(index); }
    int GetFieldCount() const { return FFields->GetCount(); }
    // Raises EDatabaseError "Field 'X' not found".
    TField* FieldByName(std::string_view name) const;
    TField* FindField(std::string_view name) const;
    // Every field name (the field definitions' while no fields exist, also
    // while closed).
    void GetFieldNames(TStrings& list) const;
    // The fields named in a ';'-separated list; raises for an unknown name.
    void GetFieldList(std::vector<TField*>& list, std::string_view fieldNames) const;
    // True when the fields were made from the definitions (no persistent
    // fields).
    bool GetDefaultFields() const { return FDefaultFields; }
    // The values of ';'-separated fields (an array for several).
    TVariant GetFieldValues(std::string_view fieldNames) const;
    void SetFieldValues(std::string_view fieldNames, const TVariant& values);

    // --- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;
    // Form streams: the persistent fields root owns are this dataset's
    // children, in field order.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const override;
    void SetChildOrder(TComponent* child, int order) override;

protected:
    // --- the cursor interface (see the class comment)
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual int InternalGetRecords(const TBookmark& origin, TGetDirection direction, int count,
                                   TRecordBuffer* const* buffers) = 0;
    virtual bool InternalGetRecord(const TBookmark& bookmark, TRecordBuffer& buffer) = 0;
    virtual int InternalSkip(const TBookmark& origin, int distance, TBookmark& target);
    virtual int InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const = 0;
    virtual void InternalInitRecord(TRecordBuffer& record);
    virtual void InternalPost(TRecordBuffer& record, const TRecordBuffer* original) = 0;
    virtual void InternalDelete(const TRecordBuffer& record) = 0;
    virtual void InternalRefresh() {}
    // Runs work as one unit of the storage (see RunAsUnitOfWork); the base
    // has none and runs it as it is.
    virtual void InternalRunAsUnitOfWork(const std::function<void()>& work) { work(); }
    virtual int InternalGetRecNo(const TRecordBuffer& /*record*/) const { return -1; }
    virtual int InternalGetRecordCount() const { return -1; }
    virtual bool InternalGetBookmarkAt(int /*recNo*/, TBookmark& /*bookmark*/) { return false; }
    virtual bool InternalAppliesFilter() const { return false; }
    virtual void InternalFilterChanged() {}
    virtual bool InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                                TLocateOptions options, TBookmark& found);
    // Fill the Values of a Pending buffer (Bookmark names the record).
    virtual void InternalFillValues(TRecordBuffer& /*record*/) {}
    // The value of definition index of the Pending record, without filling
    // the buffer: Int, Float or Str as TFieldValue says; Str views storage
    // that stays valid until the storage changes.
    virtual void InternalColumnViews(std::vector<TColumnView>& /*views*/) const {}
    // The columns are about to change: fields stop reading them in place
    // until the next move.
    void ColumnsChanging() {
        FViewsValid = false;
        FillActive();
    }
    // True while InternalGetRecords is filling window records that may stay
    // Pending.
    bool DeferringValues() const { return FDeferValues; }

    // --- helpers for concrete datasets
    // Computes the calculated and lookup fields of record, then tests it
    // against the master range, the filter expression and OnFilterRecord.
    bool RecordAccepted(TRecordBuffer& record);
    // The parsed filter while Filtered is on, else nullptr.
    const TFilterNode* GetFilterExpression() const;
    // The detail fields and the values they must equal (empty without a
    // master).
    struct TMasterRangeItem {
        TField* Field;
        TVariant Value;
    };
    const std::vector<TMasterRangeItem>& GetMasterRange() const { return FMasterRange; }
    bool HasMasterRange() const { return FMasterRangeActive; }
    // The buffer for a record: Values sized for definitions and
    // calculated fields, all null.
    void InitBuffer(TRecordBuffer& record) const;
    // Compares the value of field in record with value (for searches).
    int CompareFieldValue(const TField* field, TRecordBuffer& record, const TVariant& value,
                          TLocateOptions options);
    // Re-reads the window: around the current record when keepPosition and
    // it still exists, else from the first record. Sends DataSetChanged.
    void Resync(bool keepPosition);
    void DataEvent(TDataEvent event, std::intptr_t info);
    void CheckActive() const;
    void CheckInactive() const;
    // Values an open dataset's record buffers hold: definitions plus
    // calculated fields.
    int GetValueCount() const { return FValueCount; }
    // The record fields read; nullptr when there is none.
    TRecordBuffer* ActiveBuffer() const {
        assert(FActive == FindActiveBuffer() && "SyncActive missing after a window change");
        const_cast<TDataSet*>(this)->FillActive();
        return FActive;
    }

    virtual void DoOnNewRecord() { OnNewRecord(this); }
    // While InternalPost writes an insert: the bookmark of the record the
    // new one was inserted before (empty after Append).
    TBookmark InsertPosition() const { return FInsertAppended ? TBookmark() : FInsertReturn; }
    // Closes the storage without events. A concrete dataset's destructor
    // calls it while the dataset is still whole.
    void CloseForDestruction();

private:
    friend class TField;
    friend class TFieldDefs;
    friend class TDataLink;
    friend class TDataSource;
    class TMasterLink;

    // opening
    void OpenCursor();
    void CloseCursor();
    void CreateFields();
    void DestroyDefaultFields();
    void BindFields();
    void SetState(TDataSetState value);
    // the window
    // A window record with its values filled.
    TRecordBuffer& Buf(int index) const {
        TRecordBuffer& record = RawBuf(index);
        if (record.Pending) const_cast<TDataSet*>(this)->FillPending(record);
        return record;
    }
    // A window record, its values possibly Pending (for its Bookmark).
    TRecordBuffer& RawBuf(int index) const {
        int slot = FHead + index;
        int capacity = FRingSize;
        if (slot >= capacity) slot -= capacity;
        return *FRing[slot];
    }
    void FillPending(TRecordBuffer& record) {
        InternalFillValues(record);
        record.Pending = false;
    }
    // The record fields read, worked out from the window: what FActive
    // caches.
    TRecordBuffer* FindActiveBuffer() const {
        if (FTempBuffer) [[unlikely]] return FTempBuffer;
        // One unsigned comparison tests 0 <= FActiveRecord < FCount.
        if (static_cast<unsigned>(FActiveRecord) >= static_cast<unsigned>(FCount)) return nullptr;
        return &RawBuf(FActiveRecord);
    }
    // Every change of the window, the active record or the temporary
    // buffer ends with this, so field reads find their record in one step.
    // (Also after replacing the Values of the current record.)
    // A Pending record stays so only while it is merely browsed: the
    // fields then read it in place (FInPlace).
    void SyncActive() {
        FActive = FindActiveBuffer();
        FInPlace.Row = TInPlaceRecord::NoRow;
        if (FActive && FActive->Pending) {
            if (FState == dsBrowse && !FTempBuffer) {
                if (!FViewsValid) LoadViews();
                FInPlace.Row = FActive->Position;
            } else {
                FillPending(*FActive);
            }
        }
        FActiveValues = FActive ? FActive->Values.data() : nullptr;
    }
    // Gives every data field its column (InternalColumnViews).
    void LoadViews();
    // Fills the Pending record the fields read in place.
    void FillActive() {
        if (!FInPlace.Active()) return;
        FInPlace.Row = TInPlaceRecord::NoRow;
        if (FActive->Pending) FillPending(*FActive);
    }
    // Keeps FRingSize equal to FRing.size().
    void RingResized() { FRingSize = static_cast<int>(FRing.size()); }
    void EnsureCapacity();
    int WindowCapacity() const;
    int Fetch(const TBookmark& origin, TGetDirection direction, int count, TRecordBuffer* const* buffers,
              bool deferValues = false);
    void PrepareRecord(TRecordBuffer& record);
    void ClearWindow();
    // At least count spare buffers, made by InitBuffer.
    TRecordBuffer* const* SparePointers(int count);
    // Exchanges a ring slot's buffer with a spare one.
    void SwapSpare(int slot, int spare) {
        std::swap(FRing[slot], FSpare[spare]);
        FSparePointers[spare] = FSpare[spare].get();
    }
    int ExtendForward(int count);
    int ExtendBackward(int count);
    bool FillAround(const TBookmark& bookmark, int desiredIndex);
    void FillFromStart();
    void FillFromEnd();
    void ResyncTo(const std::vector<TBookmark>& candidates, int desiredIndex);
    // Runs fill, then places the links and sends DataSetChanged, also when
    // fill fails.
    void Rebuild(const std::function<void()>& fill);
    std::vector<TBookmark> NeighbourBookmarks(bool includeCurrent);
    int DesiredActiveIndex() const;
    // MoveBy's move to a record outside the window: reads records ahead or
    // behind, or skips. Sets the active record, BOF and EOF; returns the
    // distance moved (negative: backwards).
    int MovePastWindow(int distance);
    // What MoveBy, Next and Prior do: CheckBrowseMode, the scroll events, the
    // move (inside the window or by MovePastWindow), the links' windows.
    int MoveCursor(int distance);
    void BufferCountChanged();
    // links
    std::vector<TDataLink*> Links() const;
    // After a move: moves every active link's window by the least distance
    // that brings the cursor into it, inside the engine's window, and,
    // unless controls are disabled, sends DataSetScrolled.
    void PlaceLinksAfterMove();
    void CollectLinkWindows();
    void PlaceLinksAfterRebuild(const std::vector<std::pair<TDataLink*, int>>& rows);
    std::vector<std::pair<TDataLink*, int>> LinkRows() const;
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    // fields
    void CalculateFields(TRecordBuffer& record);
    bool FilterAccepts(TRecordBuffer& record);
    void RecordFieldChanged(TField* field);
    void PrepareFilter();
    void FilterChanged();
    void UpdateMasterRange();
    void MasterChanged();
    int SkipRecords(const TBookmark& origin, int distance, TBookmark& target, bool filtered);
    bool SearchRecord(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options,
                      TBookmark& found);
    bool EngineFilters() const;
    void CheckFieldsWritable() const;
    void DoCheckBrowseMode();
    void StartNewRecord(TRecordBuffer& record, const std::vector<std::pair<TDataLink*, int>>& rows);

    TDataSetState FState = dsInactive;
    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::unique_ptr<TFields> FFields;
    bool FDefaultFields = false;
    bool FHasCalcFields = false;
    int FValueCount = 0;

    // the window: a ring of record buffers
    std::vector<std::unique_ptr<TRecordBuffer>> FRing;
    std::vector<std::unique_ptr<TRecordBuffer>> FSpare;
    std::vector<TRecordBuffer*> FSparePointers;
    // Records the engine reads beyond the links' windows when moving forward,
    // so that scans fetch in batches.
    static constexpr int ReadAhead = 64;
    int FRingSize = 0;    // FRing.size(), read on every field access
    int FWindowSize = 1;  // the largest BufferCount of the links
    int FHead = 0;
    int FCount = 0;
    int FActiveRecord = -1;      // index in the window of the record fields read
    std::int64_t FOrigin = 0;    // position of window record 0 on a scroll axis
    bool FBOF = true;
    bool FEOF = true;
    TRecordBuffer* FTempBuffer = nullptr;  // a record being calculated, filtered or searched
    TRecordBuffer* FActive = nullptr;      // FindActiveBuffer(), kept by SyncActive
    TFieldValue* FActiveValues = nullptr;  // FActive->Values.data(), kept by SyncActive
    TInPlaceRecord FInPlace;               // FActive's row while it is Pending and read in place
    bool FViewsValid = false;              // the fields have their columns
    bool FDeferValues = false;             // see DeferringValues
    std::unique_ptr<TRecordBuffer> FOriginal;  // the record before the pending edit
    bool FModified = false;
    bool FInsertAppended = false;  // the pending insert came from Append
    TBookmark FInsertReturn;       // the record the pending insert displaced

    std::vector<TDataSource*> FDataSources;
    // The windows of every source's links, in source order, which a move
    // places; rebuilt after a source or link comes or goes.
    std::vector<TLinkWindow*> FLinkWindows;
    bool FLinkWindowsValid = false;
    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;

    std::string FFilterText;
    std::unique_ptr<TFilterNode> FFilterTree;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
    struct TBoundFilter;
    std::unique_ptr<TBoundFilter> FBoundFilter;

    std::unique_ptr<TMasterLink> FMasterLink;
    std::string FMasterFields;
    std::string FDetailFields;
    std::vector<TMasterRangeItem> FMasterRange;
    bool FMasterRangeActive = false;
    bool FStreamedActive = false;
};

}  // namespace vx
