#pragma once

// TDBSumListProducer: running sums and record counts over one dataset.
//
// The producer puts its own handlers into eight of the dataset's events
// (AfterEdit, AfterInsert, AfterOpen, AfterPost, AfterScroll, BeforeDelete,
// AfterClose, AfterCancel) and into its master dataset's AfterScroll. Each of
// them first calls the handler the event held before, so the application's
// handlers keep running; unhooking puts those back. Values are computed in
// one pass when the dataset opens, when its filter or master record changes
// or when the items change, and are then kept up to date step by step as
// records are inserted, edited, posted and deleted.
//
// A sum never makes a dataset event fail: a record value no raw value can
// hold (NaN, an infinity, 1e300) or a total that leaves the range marks the
// item out of range (TDBSum::IsOutOfRange), the post or delete goes through
// and every other item is still updated. The mark stays until a full
// recalculation finds a sum that fits.
//
// On request (VirtualRecords) it also keeps the bookmarks of all records in
// dataset order, so that it can number the records of a dataset that cannot
// do so itself (IsSequenced, RecordCount, GetRecNo, SetRecNo).
//
// The producer works only while its owner component is neither loading nor,
// unless DesignTimeWork is set, being designed; otherwise its setters only
// record their values.

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "sumlist/db_sum.h"

namespace vx {

class TPropInfo;

class TDBSumListProducer : public TPersistent {
public:
    explicit TDBSumListProducer(TComponent* owner);
    ~TDBSumListProducer() override;
    TDBSumListProducer(const TDBSumListProducer&) = delete;
    TDBSumListProducer& operator=(const TDBSumListProducer&) = delete;

    // From another producer, in this order: Active, ExternalRecalc, the
    // items, DataSet, then both events. VirtualRecords is not copied.
    void Assign(const TPersistent* source) override;

    // --- settings ---------------------------------------------------------

    bool GetActive() const { return FActive; }
    // True hooks the dataset and recalculates; false unhooks and clears.
    void SetActive(bool value);
    void Activate(bool recalc);
    void Deactivate(bool clear);

    TDataSet* GetDataSet() const { return FDataSet; }
    // Unhooks the old dataset, hooks the new one and recalculates (while the
    // producer works and is active).
    void SetDataSet(TDataSet* value);

    TDBSumCollection* GetSumCollection() const { return FSumCollection.get(); }
    // Assigns the given collection's items to the own collection.
    void SetSumCollection(const TDBSumCollection* value);

    // The application computes the values itself (in OnRecalcAll); a full
    // recalculation then skips its scan. Setting either value recalculates.
    bool GetExternalRecalc() const { return FExternalRecalc; }
    void SetExternalRecalc(bool value);

    // Keep the bookmark list for datasets without record numbers. Setting
    // True recalculates.
    bool GetVirtualRecords() const { return FVirtualRecords; }
    void SetVirtualRecords(bool value);

    // The producer works also while its owner is being designed.
    bool GetDesignTimeWork() const { return FDesignTimeWork; }

    // Fired whenever the values may have changed; Sender is the producer.
    TNotifyEvent SumListChanged;
    // Fired at the start of every full recalculation; Sender is the producer.
    TNotifyEvent OnRecalcAll;

    // --- state ------------------------------------------------------------

    TComponent* GetOwnerComponent() const { return FOwner; }
    // DataSet's master, found through its published "MasterSource".
    TDataSet* GetMasterDataSet() const { return FMasterDataSet; }
    bool GetEventsHooked() const { return FEventsHooked; }
    bool GetInRecalc() const { return FInRecalc; }
    bool GetFilteredAtRecalc() const { return FFilteredAtRecalc; }
    const std::string& GetFilterAtRecalc() const { return FFilterAtRecalc; }
    // The bookmarks of the dataset's records in dataset order.
    const std::vector<TBookmark>& GetVirtualRecList() const { return FVirtualRecList; }
    // List index of the record found last; -1 when none.
    int GetVirtualRecIndex() const { return FVirtualRecIndex; }
    bool GetInsertPending() const { return FInsertPending; }

    // The owner is not loading, and DesignTimeWork is set or the owner is
    // not being designed.
    bool Works() const;
    // DataSet exists and is not sequenced, VirtualRecords and Active are set.
    bool InVirtualRecordsMode() const;

    // --- operations -------------------------------------------------------

    // Clears the values and computes them in one pass over the dataset, or,
    // where nothing could observe that pass, in one request the dataset
    // answers in its store (TDataSet::GetScaledSums, with the same raw
    // values the pass would add): no handler of the application is hooked
    // on AfterScroll, BeforeScroll or OnCalcFields, no OnFilterRecord
    // filters, VirtualRecords is off and every summed field is a data
    // field. The dataset is left on its first record. Notifies SumListChanged (after
    // clearing), OnRecalcAll, then SumListChanged again at the end, also
    // when the scan fails.
    virtual void RecalcAll();
    // Sets every item's values to 0 and notifies.
    virtual void ClearSumValues();
    // The list index of the bookmark, searched from the one found last;
    // -1 when absent.
    virtual int FindVirtualRecord(const TBookmark& bookmark);
    void DoSumListChanged();
    // From the owner's end of loading: hooks and recalculates when a dataset
    // is set and the producer is active.
    void Loaded();
    // From the collection: recalculates unless the owner is loading.
    void Update();

    void SetDataSetEvents();
    void ReturnEvents();
    // Re-binds the master: gives the old master its AfterScroll handler
    // back, looks the master up again and hooks its AfterScroll. Does
    // nothing while the dataset's events are not hooked, so that no master
    // is left with a handler that unhooking would not remove.
    void ResetMasterInfo();
    // The dataset of the data source held by DataSet's published property
    // (when it is of class type); nullptr otherwise.
    TDataSet* GetMasterDataSet(const TPropInfo* propInfo) const;

    // Record numbers: in virtual-records mode from the bookmark list,
    // otherwise the dataset's own.
    int GetRecNo();
    // In virtual-records mode a number outside 1..RecordCount raises
    // EListError.
    void SetRecNo(int value);
    int RecordCount();
    bool IsSequenced();

    // --- the handlers put into the dataset's events -----------------------

    void DataSetAfterEdit(TDataSet* dataSet);
    void DataSetAfterInsert(TDataSet* dataSet);
    void DataSetAfterOpen(TDataSet* dataSet);
    void DataSetAfterPost(TDataSet* dataSet);
    void DataSetAfterScroll(TDataSet* dataSet);
    void DataSetBeforeDelete(TDataSet* dataSet);
    void DataSetAfterClose(TDataSet* dataSet);
    void DataSetAfterCancel(TDataSet* dataSet);
    void MasterDataSetAfterScroll(TDataSet* dataSet);

    // The owner component.
    TPersistent* GetOwner() const override;

    // Told by the collection before an item leaves it (freed or moved to
    // another collection); does nothing here.
    virtual void SumItemRemoving(TDBSum* item);

protected:
    // For subclasses that sum also in the form designer.
    void SetDesignTimeWork(bool value) { FDesignTimeWork = value; }

private:
    class TWatcher;
    friend class TWatcher;

    // Saved handlers of one dataset's events.
    struct TSavedEvents {
        TDataSetNotifyEvent AfterEdit, AfterInsert, AfterOpen, AfterPost, AfterScroll,
            BeforeDelete, AfterClose, AfterCancel;
    };

    bool OwnerLoading() const;
    // DataSet is not sequenced and VirtualRecords is set.
    bool KeepsVirtualRecords() const;
    // Calls work(item, field) for every live item in index order; field is
    // the summed field (FieldByName, which raises for an unknown name), or
    // nullptr for a count.
    template <typename Work>
    void ForEachLiveItem(Work&& work);
    void HookMaster();
    void UnhookMaster();
    void FindMaster();
    void PlaceInsertedRecord(const TBookmark& bookmark);
    void WatchDataSets();
    // Free notices of the watched datasets' destruction.
    void DataSetDestroyed(TComponent* component);
    // The full recalculation's values from the dataset itself; false when
    // the records must be walked.
    bool SumInDataSet(const std::vector<TDBSum*>& live);

    TComponent* FOwner;
    bool FVirtualRecords = false;
    bool FExternalRecalc = false;
    bool FFilteredAtRecalc = false;
    bool FInRecalc = false;
    bool FActive = true;
    bool FEventsHooked = false;
    bool FDesignTimeWork = false;
    bool FInsertPending = false;
    std::unique_ptr<TDBSumCollection> FSumCollection;
    TDataSet* FDataSet = nullptr;
    TDataSet* FMasterDataSet = nullptr;
    const TPropInfo* FMasterPropInfo = nullptr;
    std::string FFilterAtRecalc;
    std::vector<TBookmark> FVirtualRecList;
    int FVirtualRecIndex = -1;
    TSavedEvents FSavedEvents;
    TDataSetNotifyEvent FSavedMasterAfterScroll;
    std::unique_ptr<TWatcher> FWatcher;
};

}  // namespace vx
