#pragma once

// Data sources and data links: how controls follow a dataset.

#include <cstdint>
#include <vector>

#include "platform/classes/component.h"
#include "platform/db/dataset.h"
#include "platform/db/dbtypes.h"

namespace vx {

class TDataLink;

using TDataChangeEvent = TEvent<void(TObject* sender, TField* field)>;

// Connects data links to a dataset. Setting DataSet re-targets every
// attached link (each gets ActiveChanged when its Active flag changes).
// A disabled source makes its links inactive.
class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // A link's Edit puts the dataset into edit state only while AutoEdit
    // is on (the default).
    bool GetAutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool value) { FAutoEdit = value; }
    // The dataset's state; dsInactive without an enabled, open dataset.
    TDataSetState GetState() const { return FState; }
    // Puts the dataset into edit state when AutoEdit allows it.
    void Edit();
    // True when dataSet is this source's dataset or one of its masters.
    bool IsLinkedTo(const TDataSet* dataSet) const;

    // After any data change or move (field: the changed field, or nullptr).
    TDataChangeEvent OnDataChange;
    // After the state changed.
    TNotifyEvent OnStateChange;
    // Before a post collects the links' data.
    TNotifyEvent OnUpdateData;

    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void AddDataLink(TDataLink* link);
    void RemoveDataLink(TDataLink* link);
    void DataEvent(TDataEvent event, std::intptr_t info);
    void NotifyDataLinks(TDataEvent event, std::intptr_t info);
    void SetState(TDataSetState value);
    void UpdateState();
    bool IsLinkedToMaster(const TDataSet* dataSet) const;

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink*> FDataLinks;
};

// A client's view of a dataset through a data source: a window of
// BufferCount records around the current one, and the notices the dataset
// sends. Override the notices to react:
//
//   ActiveChanged          the link became active or inactive (dataset
//                          opened or closed, source or dataset changed)
//   DataSetChanged         the window was rebuilt (base: RecordChanged(nullptr))
//   DataSetScrolled(d)     the current record moved; d = records the link's
//                          window scrolled, 0 when only ActiveRecord moved
//                          (base: DataSetChanged)
//   RecordChanged(field)   a field of the current record changed (nullptr:
//                          the whole record)
//   EditingChanged         Editing changed
//   LayoutChanged          the field layout changed (base: DataSetChanged)
//   UpdateData             the dataset collects data before posting; raise
//                          to refuse the post
//   FocusControl(field)    a field asks for the focus; set field to nullptr
//                          to take the request
//   CheckBrowseMode        the dataset is about to post or cancel
class TDataLink : public TPersistent {
public:
    TDataLink();
    ~TDataLink() override;

    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* value);
    TDataSet* GetDataSet() const;
    // A data source is set, enabled, and its dataset is open.
    bool GetActive() const { return FWindow.Active; }
    // The dataset is in edit or insert state (and the link is active).
    bool GetEditing() const { return FEditing; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    // 0-based index of the current record in the link's window. Setting it
    // makes the fields (and the dataset's Bookmark) read that buffered
    // record without moving the dataset; set it back afterwards.
    int GetActiveRecord() const;
    void SetActiveRecord(int value);
    // Records in the window, at most BufferCount.
    int GetRecordCount() const;
    // How many records the link keeps (at least 1); the dataset fills the
    // window around the current record.
    int GetBufferCount() const { return FWindow.BufferCount; }
    void SetBufferCount(int value);
    bool GetBOF() const;
    bool GetEOF() const;

    // Puts the dataset into edit state when it can; returns Editing.
    bool Edit();
    // Asks this link for its data (UpdateData), as a post does.
    void UpdateRecord();
    int MoveBy(int distance);

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void FocusControl(TField*& /*field*/) {}
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    virtual void UpdateData() {}

private:
    friend class TDataSet;
    friend class TDataSource;
    void DataEvent(TDataEvent event, std::intptr_t info);
    void UpdateState();
    void SetActive(bool value);
    void SetEditing(bool value);

    TDataSource* FDataSource = nullptr;
    TLinkWindow FWindow;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

}  // namespace vx
