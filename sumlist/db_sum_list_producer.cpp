/*
 * Keeps sums, counts and, for a dataset that is not sequenced, a bookmark list in step with a
 * dataset by replacing its event handlers. RecalcAll builds the values from all records. After
 * that, posts and deletes adjust them by one record, using the old value noted when the edit or
 * insert began. SetDataSetEvents saves the application's handlers and ReturnEvents puts them back,
 * so the hooks must be returned before FDataSet changes. The owner's state decides whether the
 * producer works, and a watcher makes it forget datasets that are being destroyed.
 */
#include "sumlist/db_sum_list_producer.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Runs body, then final, also when body raises (the error then passes on).
template <typename Body, typename Final>
void WithFinal(Body&& body, Final&& final) {
    try {
        body();
    } catch (...) {
        final();
        throw;
    }
    // Stands outside the try block, so an error raised by final itself does not run it a second
    // time.
    final();
}

// Stores the result of one raw-value step as the item's sum. A step whose
// result cannot be represented marks the sum out of range instead of
// raising: the dataset's events never fail because of a sum. A sum already
// out of range stays so until the next full recalculation.
template <typename Step>
void Accumulate(TDBSum& item, Step&& step) {
    // SetSumValue clears the mark, so without this test the next step would turn a lost total into
    // a plausible wrong number counted from 0.
    if (item.IsOutOfRange()) return;
    try {
        item.SetSumValue(step());
    } catch (const ESumOverflow&) {
        item.MarkOutOfRange();
    }
}

}  // namespace

// Hears of the destruction of the datasets the producer refers to, so that
// it never writes into a dataset that is gone.
class TDBSumListProducer::TWatcher : public TComponent {
public:
    explicit TWatcher(TDBSumListProducer& producer) : TComponent(nullptr), FProducer(producer) {}

    // Watches exactly these datasets (nullptr entries are ignored).
    void Watch(TDataSet* a, TDataSet* b) {
        // Datasets no longer named are released first. erase already returns the next position, so
        // the iterator advances only when an entry stays.
        for (auto it = FWatched.begin(); it != FWatched.end();) {
            if (*it != a && *it != b) {
                (*it)->RemoveFreeNotification(this);
                it = FWatched.erase(it);
            } else {
                ++it;
            }
        }
        for (TDataSet* d : {a, b}) {
            // Both arguments can be the same dataset, or one already watched; the search keeps it
            // to one entry.
            if (d && std::find(FWatched.begin(), FWatched.end(), d) == FWatched.end()) {
                d->FreeNotification(this);
                FWatched.push_back(d);
            }
        }
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation != opRemove) return;
        auto it = std::find(FWatched.begin(), FWatched.end(), component);
        if (it == FWatched.end()) return;
        // The entry goes before the producer is told, because DataSetDestroyed can call Watch
        // again and change this vector, which would make the iterator invalid.
        FWatched.erase(it);
        FProducer.DataSetDestroyed(component);
    }

private:
    TDBSumListProducer& FProducer;
    std::vector<TDataSet*> FWatched;
};

// --- construction -----------------------------------------------------------------

TDBSumListProducer::TDBSumListProducer(TComponent* owner)
    : FOwner(owner),
      FSumCollection(std::make_unique<TDBSumCollection>(this)),
      FWatcher(std::make_unique<TWatcher>(*this)) {}

TDBSumListProducer::~TDBSumListProducer() {
    // Passing false skips ClearSumValues, so this call does not fire SumListChanged from a
    // producer that is going away.
    Deactivate(false);
    // Hooked while working, freed while not (the owner started loading
    // again): the dataset must not keep handlers of a freed producer.
    ReturnEvents();
    // Withdraws the remaining free notices, so a dataset that outlives the producer does not
    // notify a freed watcher.
    FWatcher->Watch(nullptr, nullptr);
}

TPersistent* TDBSumListProducer::GetOwner() const { return FOwner; }

void TDBSumListProducer::SumItemRemoving(TDBSum*) {}

void TDBSumListProducer::Assign(const TPersistent* source) {
    const auto* producer = dynamic_cast<const TDBSumListProducer*>(source);
    if (!producer) {
        TPersistent::Assign(source);
        return;
    }
    // The dataset is set after the active state, the external mode and the items, so the
    // recalculation it may start already uses them. The events come last: recalculations started
    // by the earlier steps still call the previous handlers.
    SetActive(producer->FActive);
    SetExternalRecalc(producer->FExternalRecalc);
    FSumCollection->Assign(producer->FSumCollection.get());
    SetDataSet(producer->FDataSet);
    SumListChanged = producer->SumListChanged;
    OnRecalcAll = producer->OnRecalcAll;
}

// --- the working rule -----------------------------------------------------------

bool TDBSumListProducer::OwnerLoading() const {
    return FOwner && FOwner->GetComponentState().Contains(csLoading);
}

// Without an owner the producer works at once. With one it rests while the owner loads, and in the
// designer too unless FDesignTimeWork is set.
bool TDBSumListProducer::Works() const {
    if (!FOwner) return true;
    const auto state = FOwner->GetComponentState();
    return !state.Contains(csLoading) && (FDesignTimeWork || !state.Contains(csDesigning));
}

bool TDBSumListProducer::InVirtualRecordsMode() const {
    return FDataSet && !FDataSet->IsSequenced() && FVirtualRecords && FActive;
}

// --- settings ---------------------------------------------------------------------

void TDBSumListProducer::Activate(bool recalc) {
    // Set before the Works test, so a request made during loading is remembered and Loaded can
    // carry it out.
    FActive = true;
    if (!Works()) return;
    // Hooking comes before the recalculation, because RecalcAll returns at once while the events
    // are not hooked.
    SetDataSetEvents();
    if (recalc) RecalcAll();
}

void TDBSumListProducer::Deactivate(bool clear) {
    // The flag is cleared even when the producer does not work. Hooks can then remain in place,
    // which is why SetDataSet and the destructor call ReturnEvents themselves.
    FActive = false;
    if (!Works()) return;
    ReturnEvents();
    if (clear) ClearSumValues();
}

void TDBSumListProducer::SetActive(bool value) {
    if (value == FActive) return;
    if (value)
        Activate(true);
    else
        Deactivate(true);
}

void TDBSumListProducer::SetDataSet(TDataSet* value) {
    if (value == FDataSet) return;
    if (!Works()) {
        // A producer hooked before its owner started loading again must not
        // later give the old dataset's handlers to the new one.
        ReturnEvents();
        FDataSet = value;
        WatchDataSets();
        return;
    }
    // Deactivate clears FActive, so the earlier state is kept for the end. The old dataset must
    // get its handlers back while FDataSet still points to it.
    const bool wasActive = FActive;
    Deactivate(true);
    FDataSet = value;
    WatchDataSets();
    // With a null dataset this only sets FActive again, so a dataset assigned later is hooked and
    // summed without further calls.
    if (wasActive) Activate(true);
}

void TDBSumListProducer::SetSumCollection(const TDBSumCollection* value) { FSumCollection->Assign(value); }

void TDBSumListProducer::SetExternalRecalc(bool value) {
    if (value == FExternalRecalc) return;
    FExternalRecalc = value;
    // Switching the mode on also has an effect: RecalcAll zeroes the sums, calls OnRecalcAll and
    // stops before its own scan.
    RecalcAll();
}

void TDBSumListProducer::SetVirtualRecords(bool value) {
    if (value == FVirtualRecords) return;
    FVirtualRecords = value;
    // Switching on needs a scan to collect the bookmarks. Switching off just drops them, as the
    // sums do not depend on the list.
    if (value)
        RecalcAll();
    else
        FVirtualRecList.clear();
}

void TDBSumListProducer::Loaded() {
    // Calls Activate rather than SetActive, which would return without doing anything because
    // FActive is already true.
    if (FDataSet && FActive) Activate(true);
}

void TDBSumListProducer::Update() {
    // Items that arrive while the owner loads would each start a scan; Loaded does one for all of
    // them.
    if (!OwnerLoading()) RecalcAll();
}

void TDBSumListProducer::DoSumListChanged() {
    if (SumListChanged) SumListChanged(this);
}

// --- hooking ----------------------------------------------------------------------

TDataSet* TDBSumListProducer::GetMasterDataSet(const TPropInfo* propInfo) const {
    // Accepts a null property, so FindMaster can pass on its lookup result unchecked for a dataset
    // class without a master property.
    if (!propInfo || !FDataSet || propInfo->Kind() != tkClass) return nullptr;
    TDataSource* source = nullptr;
    try {
        source = dynamic_cast<TDataSource*>(propInfo->GetObject(FDataSet));
    } catch (const Exception&) {
        // A value that is no data source gives no master.
        return nullptr;
    }
    return source ? source->GetDataSet() : nullptr;
}

void TDBSumListProducer::FindMaster() {
    FMasterPropInfo = GetPropInfo(FDataSet, "MasterSource");
    FMasterDataSet = GetMasterDataSet(FMasterPropInfo);
}

void TDBSumListProducer::HookMaster() {
    if (!FMasterDataSet) return;
    FSavedMasterAfterScroll = FMasterDataSet->AfterScroll;
    FMasterDataSet->AfterScroll = [this](TDataSet* dataSet) { MasterDataSetAfterScroll(dataSet); };
}

void TDBSumListProducer::UnhookMaster() {
    if (FMasterDataSet) FMasterDataSet->AfterScroll = FSavedMasterAfterScroll;
    // Cleared even without a master, so no handler of an earlier master can be chained to later.
    FSavedMasterAfterScroll.Clear();
}

void TDBSumListProducer::SetDataSetEvents() {
    // Hooking twice would save the producer's own handlers as the application's, and each would
    // then call itself without end.
    if (!FDataSet || FEventsHooked || !Works()) return;
    FindMaster();
    TDataSet& d = *FDataSet;
    FSavedEvents = {d.AfterEdit, d.AfterInsert, d.AfterOpen, d.AfterPost,
                    d.AfterScroll, d.BeforeDelete, d.AfterClose, d.AfterCancel};
    d.AfterEdit = [this](TDataSet* dataSet) { DataSetAfterEdit(dataSet); };
    d.AfterInsert = [this](TDataSet* dataSet) { DataSetAfterInsert(dataSet); };
    d.AfterOpen = [this](TDataSet* dataSet) { DataSetAfterOpen(dataSet); };
    d.AfterPost = [this](TDataSet* dataSet) { DataSetAfterPost(dataSet); };
    d.AfterScroll = [this](TDataSet* dataSet) { DataSetAfterScroll(dataSet); };
    d.BeforeDelete = [this](TDataSet* dataSet) { DataSetBeforeDelete(dataSet); };
    d.AfterClose = [this](TDataSet* dataSet) { DataSetAfterClose(dataSet); };
    d.AfterCancel = [this](TDataSet* dataSet) { DataSetAfterCancel(dataSet); };
    HookMaster();
    FEventsHooked = true;
    WatchDataSets();
}

void TDBSumListProducer::ReturnEvents() {
    // Without hooks there is nothing saved, and restoring would replace the application's handlers
    // with empty ones.
    if (!FDataSet || !FEventsHooked) return;
    TDataSet& d = *FDataSet;
    d.AfterEdit = FSavedEvents.AfterEdit;
    d.AfterInsert = FSavedEvents.AfterInsert;
    d.AfterOpen = FSavedEvents.AfterOpen;
    d.AfterPost = FSavedEvents.AfterPost;
    d.AfterScroll = FSavedEvents.AfterScroll;
    d.BeforeDelete = FSavedEvents.BeforeDelete;
    d.AfterClose = FSavedEvents.AfterClose;
    d.AfterCancel = FSavedEvents.AfterCancel;
    // Needs FMasterDataSet, so the pointer is reset only after the master has its handler back.
    UnhookMaster();
    FSavedEvents = {};
    FMasterPropInfo = nullptr;
    FMasterDataSet = nullptr;
    FEventsHooked = false;
    WatchDataSets();
}

void TDBSumListProducer::ResetMasterInfo() {
    if (!FEventsHooked) return;
    // The old master gets its handler back before FindMaster overwrites the pointer to it.
    UnhookMaster();
    FindMaster();
    HookMaster();
    WatchDataSets();
}

void TDBSumListProducer::WatchDataSets() { FWatcher->Watch(FDataSet, FMasterDataSet); }

void TDBSumListProducer::DataSetDestroyed(TComponent* component) {
    if (component == FMasterDataSet) {
        // Its events are gone with it: forget the master and what it held.
        FMasterDataSet = nullptr;
        FSavedMasterAfterScroll.Clear();
    }
    // SetDataSet returns the handlers and keeps the active state. The master was forgotten above,
    // so the unhooking does not write to it if it is the same object.
    if (component == FDataSet) SetDataSet(nullptr);
}

// --- full recalculation -----------------------------------------------------------

void TDBSumListProducer::ClearSumValues() {
    for (int i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum* item = FSumCollection->GetItem(i);
        // Storing 0 also removes the out-of-range mark. RecalcAll depends on this, since
        // Accumulate skips marked items.
        item->SetSumValue(0);
        item->SetOldValue(0);
    }
    DoSumListChanged();
}

void TDBSumListProducer::RecalcAll() {
    // The hooks are required because the scan puts FSavedEvents.AfterScroll into the dataset, and
    // that is filled only while hooked.
    if (!Works() || !FActive || !FDataSet || !FDataSet->GetActive() || !FEventsHooked) return;
    TDataSet* const dataSet = FDataSet;
    // A return inside the first function leaves only that function. The second one still runs, so
    // the filter state is noted and listeners are told on every way out, errors included.
    WithFinal(
        [&] {
            ClearSumValues();
            FVirtualRecIndex = -1;
            // Called after the values are zeroed, so what the handler stores survives. With
            // FExternalRecalc these values are the final result.
            if (OnRecalcAll) OnRecalcAll(this);
            if (FExternalRecalc) return;

            std::vector<TDBSum*> live;
            for (int i = 0; i < FSumCollection->GetCount(); ++i)
                if (TDBSum* item = FSumCollection->GetItem(i); item->IsLive()) live.push_back(item);
            // Record numbers need the bookmark list, so the scan also runs when no item is live.
            const bool keepList = !dataSet->IsSequenced() && FVirtualRecords;
            if (live.empty() && !keepList) return;

            // The two guards run in reverse order: the producer's AfterScroll is back in place
            // before the controls are enabled again.
            dataSet->DisableControls();
            TFinally enable([&] { dataSet->EnableControls(); });
            // While it scans, the producer's AfterScroll only calls the one
            // it replaced: that one stands in for the scan, so a dataset
            // whose application handles no scroll steps by its fastest path.
            TDataSetNotifyEvent ownAfterScroll = dataSet->AfterScroll;
            dataSet->AfterScroll = FSavedEvents.AfterScroll;
            TFinally restoreAfterScroll([&] { dataSet->AfterScroll = ownAfterScroll; });
            FVirtualRecList.clear();
            // Keeps a scroll of the master during the scan from starting a recalculation inside
            // this one.
            FInRecalc = true;
            // The quick way yields no bookmarks, so it is tried only when no list is kept. Both
            // ways end on the first record.
            if (!keepList && SumInDataSet(live)) {
                dataSet->First();
                return;
            }
            // Fields are looked up at the first record, in item order, as
            // each item needs its field.
            std::vector<TField*> fields(live.size(), nullptr);
            for (dataSet->First(); !dataSet->GetEOF(); dataSet->Next()) {
                for (std::size_t k = 0; k < live.size(); ++k) {
                    TDBSum& item = *live[k];
                    if (item.GetGroupOperation() == goCount) {
                        // A count grows by one whole raw unit per record: three records give
                        // 30000, which stands for 3.
                        Accumulate(item, [&] { return RawAdd(item.GetSumValue(), RawValueScale); });
                        continue;
                    }
                    if (!fields[k]) fields[k] = dataSet->FieldByName(item.GetFieldName());
                    TField& field = *fields[k];
                    if (field.IsNull()) continue;
                    Accumulate(item, [&] { return RawAddValue(item.GetSumValue(), field.GetAsFloat()); });
                }
                // One bookmark per record in scan order, so a position in the list plus 1 is the
                // record number.
                if (keepList) FVirtualRecList.push_back(dataSet->GetBookmark());
            }
            dataSet->First();
        },
        [&] {
            // Noted after a failed scan too. Otherwise the next scroll would find the filter
            // changed and start the same failing scan again.
            FFilteredAtRecalc = dataSet->GetFiltered();
            FFilterAtRecalc = dataSet->GetFilter();
            // Reset before the listeners are told, so a scroll made by a handler is checked for
            // filter changes as usual.
            FInRecalc = false;
            DoSumListChanged();
        });
}

bool TDBSumListProducer::SumInDataSet(const std::vector<TDBSum*>& live) {
    TDataSet& d = *FDataSet;
    // Only where nothing could tell the difference: no handler of the
    // application would see the records go by, and every summed value is
    // stored as it is read.
    if (FVirtualRecords || FSavedEvents.AfterScroll || d.BeforeScroll || d.OnCalcFields ||
        (d.GetFiltered() && d.OnFilterRecord))
        return false;
    std::vector<TField*> fields;
    // Maps each live item to its place in fields, where counts have none. For a sum, a count and
    // another sum the slots are 0, 0 and 1, and the middle one is not read.
    std::vector<std::size_t> slots(live.size(), 0);
    for (std::size_t k = 0; k < live.size(); ++k) {
        if (live[k]->GetGroupOperation() == goCount) continue;
        TField* field = d.FindField(live[k]->GetFieldName());
        // An unknown name is the walk's to report.
        if (!field || field->GetFieldKind() != fkData) return false;
        slots[k] = fields.size();
        fields.push_back(field);
    }
    TDataSet::TScaledSums sums;
    // No item has been touched up to here, so after a false result the record walk still starts
    // from zeroed sums.
    if (!d.GetScaledSums(fields, RawValueScale, sums)) return false;
    // Computed in 128 bits, because the scaled count leaves the 64-bit range at about 9.2e14
    // records.
    const __int128 count = static_cast<__int128>(sums.Count) * RawValueScale;
    for (std::size_t k = 0; k < live.size(); ++k) {
        TDBSum& item = *live[k];
        if (item.GetGroupOperation() != goCount)
            item.SetSumValue(sums.Sums[slots[k]]);
        else if (count <= INT64_MAX)
            item.SetSumValue(static_cast<TRawValue>(count));
        else
            item.MarkOutOfRange();
    }
    return true;
}

// --- incremental updates ----------------------------------------------------------

namespace {

// Calls the handler an event held before the producer's own.
void Chain(const TDataSetNotifyEvent& saved, TDataSet* dataSet) {
    if (saved) saved(dataSet);
}

}  // namespace

template <typename Work>
void TDBSumListProducer::ForEachLiveItem(Work&& work) {
    for (int i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum& item = *FSumCollection->GetItem(i);
        if (!item.IsLive()) continue;
        // A null field tells the work function that the item is a count, so the callers need not
        // ask for the operation again.
        work(item, item.GetGroupOperation() == goCount ? nullptr : FDataSet->FieldByName(item.GetFieldName()));
    }
}

// Unlike InVirtualRecordsMode this does not ask for FActive, which its callers have already
// checked.
bool TDBSumListProducer::KeepsVirtualRecords() const {
    return FDataSet && FVirtualRecords && !FDataSet->IsSequenced();
}

// Each handler first calls the handler its event held before, then, while
// the producer is active, does its own work on every live item in index
// order.

void TDBSumListProducer::DataSetAfterEdit(TDataSet* dataSet) {
    Chain(FSavedEvents.AfterEdit, dataSet);
    if (!FActive || !FDataSet) return;
    ForEachLiveItem([&](TDBSum& item, TField* field) {
        // The 0 stays for counts and null fields: an edit does not change the number of records,
        // and a null field had contributed nothing.
        item.SetOldValue(0);
        if (!field || field->IsNull()) return;
        try {
            item.SetOldValue(RawFromValue(field->GetAsFloat()));
        } catch (const ESumOverflow&) {
            // The record holds what no sum can: the sum was already out of
            // range, or the record was stored behind the producer's back.
            item.MarkOutOfRange();
        }
    });
}

void TDBSumListProducer::DataSetAfterInsert(TDataSet* dataSet) {
    Chain(FSavedEvents.AfterInsert, dataSet);
    if (!FActive || !FDataSet) return;
    for (int i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum& item = *FSumCollection->GetItem(i);
        // A new record adds one to a count when it is posted, and it has no earlier contribution
        // to take out of a sum.
        if (item.IsLive()) item.SetOldValue(item.GetGroupOperation() == goCount ? RawValueScale : 0);
    }
    if (!KeepsVirtualRecords()) return;
    // A pending record may have no bookmark yet. Its place in the list is then found after the
    // post.
    TBookmark bookmark = FDataSet->GetBookmark();
    if (bookmark.empty())
        FInsertPending = true;
    else
        FVirtualRecList.push_back(std::move(bookmark));
}

void TDBSumListProducer::DataSetAfterPost(TDataSet* dataSet) {
    Chain(FSavedEvents.AfterPost, dataSet);
    if (!FActive || !FDataSet) return;
    // Replaces the old contribution by the new one. In a total of 50, a field edited from 10 to
    // 12.5 has the old value 100000 and turns 500000 into 525000. A field now null only loses its
    // old value.
    ForEachLiveItem([&](TDBSum& item, TField* field) {
        if (!field)
            Accumulate(item, [&] { return RawAdd(item.GetSumValue(), item.GetOldValue()); });
        else if (field->IsNull())
            Accumulate(item, [&] { return RawSubtract(item.GetSumValue(), item.GetOldValue()); });
        else
            Accumulate(item, [&] {
                return RawReplaceValue(item.GetSumValue(), item.GetOldValue(), field->GetAsFloat());
            });
    });
    if (FInsertPending) {
        PlaceInsertedRecord(FDataSet->GetBookmark());
        FInsertPending = false;
    }
    DoSumListChanged();
}

void TDBSumListProducer::DataSetBeforeDelete(TDataSet* dataSet) {
    Chain(FSavedEvents.BeforeDelete, dataSet);
    if (!FActive || !FDataSet) return;
    // Works before the delete, while the field values can still be read. Null fields added
    // nothing, so nothing is taken out for them.
    ForEachLiveItem([&](TDBSum& item, TField* field) {
        if (!field)
            Accumulate(item, [&] { return RawSubtract(item.GetSumValue(), RawValueScale); });
        else if (!field->IsNull())
            Accumulate(item, [&] { return RawSubtractValue(item.GetSumValue(), field->GetAsFloat()); });
    });
    if (KeepsVirtualRecords()) {
        // Needs the bookmark of the record while it is still current. A record not found gives -1
        // and leaves the list as it is.
        const int index = FindVirtualRecord(FDataSet->GetBookmark());
        if (index >= 0) FVirtualRecList.erase(FVirtualRecList.begin() + index);
    }
    DoSumListChanged();
}

void TDBSumListProducer::DataSetAfterClose(TDataSet* dataSet) {
    Chain(FSavedEvents.AfterClose, dataSet);
    if (!FActive || !FDataSet) return;
    ClearSumValues();
    DoSumListChanged();
    FInRecalc = false;
}

void TDBSumListProducer::DataSetAfterCancel(TDataSet* dataSet) {
    Chain(FSavedEvents.AfterCancel, dataSet);
    // Without this, the next post would insert its own record's bookmark as if that record were
    // the cancelled new one.
    FInsertPending = false;
}

void TDBSumListProducer::DataSetAfterOpen(TDataSet* dataSet) {
    Chain(FSavedEvents.AfterOpen, dataSet);
    if (FActive) RecalcAll();
}

void TDBSumListProducer::DataSetAfterScroll(TDataSet* dataSet) {
    Chain(FSavedEvents.AfterScroll, dataSet);
    if (!FActive || FInRecalc || !FDataSet) return;
    // The filter text matters only while filtering is on: changing it with the filter off starts
    // no scan, but switching the filter on or off does.
    const bool filtered = FDataSet->GetFiltered();
    if ((filtered && FDataSet->GetFilter() != FFilterAtRecalc) || filtered != FFilteredAtRecalc) RecalcAll();
}

void TDBSumListProducer::MasterDataSetAfterScroll(TDataSet* dataSet) {
    Chain(FSavedMasterAfterScroll, dataSet);
    // A moved master can select other detail records, so the values are built anew instead of
    // adjusted.
    if (FActive && !FInRecalc) RecalcAll();
}

// --- the bookmark list ------------------------------------------------------------

void TDBSumListProducer::PlaceInsertedRecord(const TBookmark& bookmark) {
    if (bookmark.empty()) return;
    auto& list = FVirtualRecList;
    const int count = static_cast<int>(list.size());
    // Starts at the place of the last search and walks in the dataset's order. With entries for
    // records 10, 20 and 30, a start at 0 and a new record 25, i stops at 2, so the bookmark goes
    // between 20 and 30. An equal entry ends up behind the new one.
    int i = FVirtualRecIndex;
    if (i < 0 || i >= count) i = 0;
    if (count > 0) {
        const int order = FDataSet->CompareBookmarks(list[i], bookmark);
        if (order > 0) {
            // Just after the last entry that is not after it.
            while (i > 0 && FDataSet->CompareBookmarks(list[i - 1], bookmark) > 0) --i;
        } else if (order < 0) {
            // Before the first entry that is not before it.
            while (i < count && FDataSet->CompareBookmarks(list[i], bookmark) < 0) ++i;
        }
    }
    list.insert(list.begin() + i, bookmark);
}

int TDBSumListProducer::FindVirtualRecord(const TBookmark& bookmark) {
    if (FVirtualRecIndex == -1) FVirtualRecIndex = 0;
    const auto& list = FVirtualRecList;
    const int count = static_cast<int>(list.size());
    if (count == 0) return -1;
    if (FVirtualRecIndex >= count) FVirtualRecIndex = 0;
    // A record without a bookmark is never in the list.
    if (bookmark.empty()) return -1;
    // A reference, so the search moves the remembered position itself and a neighbouring record is
    // found in one step. A failed search can leave it at -1 or at count, and the next call sets
    // both back to 0.
    int& i = FVirtualRecIndex;
    const int order = FDataSet->CompareBookmarks(list[i], bookmark);
    if (order == 0) return i;
    // The first comparison fixes the direction, which relies on the list being in dataset order.
    // From index 1, the fourth record is reached over 2 and 3.
    const int step = order > 0 ? -1 : 1;
    for (i += step; i >= 0 && i < count; i += step)
        if (FDataSet->CompareBookmarks(list[i], bookmark) == 0) return i;
    return -1;
}

// --- record numbers ---------------------------------------------------------------

int TDBSumListProducer::GetRecNo() {
    if (!FDataSet) return 0;
    // Turns the zero-based index into a record number, and the -1 of a record not found into 0.
    if (InVirtualRecordsMode()) return FindVirtualRecord(FDataSet->GetBookmark()) + 1;
    return FDataSet->GetRecNo();
}

void TDBSumListProducer::SetRecNo(int value) {
    if (!FDataSet) return;
    if (!InVirtualRecordsMode()) {
        FDataSet->SetRecNo(value);
        return;
    }
    // Record numbers start at 1, while the message shows the zero-based index: a value of 0
    // reports -1.
    if (value < 1 || value > static_cast<int>(FVirtualRecList.size()))
        throw EListError(Format("List index out of bounds (%d)", {value - 1}));
    FDataSet->GotoBookmark(FVirtualRecList[value - 1]);
}

int TDBSumListProducer::RecordCount() {
    if (!FDataSet) return 0;
    if (InVirtualRecordsMode()) return static_cast<int>(FVirtualRecList.size());
    return FDataSet->GetRecordCount();
}

bool TDBSumListProducer::IsSequenced() {
    if (!FDataSet) return false;
    if (FDataSet->IsSequenced()) return true;
    // The bookmark list makes an unsequenced dataset count as sequenced. An empty list is accepted
    // only when BOF and EOF are both true, which is the state of a dataset without records.
    return FVirtualRecords && FActive &&
           (!FVirtualRecList.empty() || (FDataSet->GetBOF() && FDataSet->GetEOF()));
}

// The grid's sum list publishes the producer's settings in its own table.
VX_PUBLISHED(TDBSumListProducer, TPersistent) {}

}  // namespace vx
