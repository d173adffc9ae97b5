#pragma once

// TDBSumList: a non-visual component that keeps sums and counts over any
// dataset. It owns one TDBSumListProducer, publishes its settings and
// forwards its operations. In the form designer it does no work: it neither
// hooks the dataset's events nor computes values until the form runs.

#include <memory>

#include "platform/classes/component.h"
#include "platform/db/dataset.h"
#include "sumlist/db_sum_list_producer.h"

namespace vx {

class TDBSumList : public TComponent {
public:
    explicit TDBSumList(TComponent* owner = nullptr);
    ~TDBSumList() override;

    // The inner engine. Both events are fired with it as Sender.
    TDBSumListProducer* GetProducer() const { return FSumListProducer.get(); }

    virtual void ClearSumValues();
    virtual void RecalcAll();

    void Activate(bool recalc);
    void Deactivate(bool clear);
    void SetDataSetEvents();
    void DoSumListChanged();
    bool IsSequenced();
    int RecordCount();
    int GetRecNo();
    void SetRecNo(int value);

    void DataSetAfterClose(TDataSet* dataSet);
    void DataSetAfterEdit(TDataSet* dataSet);
    void DataSetAfterInsert(TDataSet* dataSet);
    void DataSetAfterOpen(TDataSet* dataSet);
    void DataSetAfterPost(TDataSet* dataSet);
    void DataSetAfterScroll(TDataSet* dataSet);
    void DataSetBeforeDelete(TDataSet* dataSet);
    void MasterDataSetAfterScroll(TDataSet* dataSet);

    // --- published ----------------------------------------------------------

    bool GetActive() const;                  // default True
    void SetActive(bool value);
    TDataSet* GetDataSet() const;
    // The producer's SetDataSet; then asks the dataset for a free notice, so
    // that freeing it first unhooks and forgets it.
    void SetDataSet(TDataSet* value);
    bool GetExternalRecalc() const;
    void SetExternalRecalc(bool value);
    TDBSumCollection* GetSumCollection() const;
    // Assigns the items.
    void SetSumCollection(const TDBSumCollection* value);
    bool GetVirtualRecords() const;
    void SetVirtualRecords(bool value);
    const TNotifyEvent& GetSumListChanged() const;
    void SetSumListChanged(TNotifyEvent value);
    const TNotifyEvent& GetOnRecalcAll() const;
    void SetOnRecalcAll(TNotifyEvent value);

    // The component's end of loading, then the producer's: hooks the
    // dataset and runs the first recalculation.
    void Loaded() override;
    // Freeing the dataset first sets DataSet to nil, which unhooks it while
    // it still exists.
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::unique_ptr<TDBSumListProducer> FSumListProducer;
};

}  // namespace vx
