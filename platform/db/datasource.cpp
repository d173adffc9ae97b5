/*
 * Connects a dataset to the links that display or edit it. Events from the dataset enter at the
 * source, which passes them to its links before firing its own handlers; each link turns them into
 * virtual calls for its derived class. The source's state follows the dataset's while it is
 * enabled and is dsInactive otherwise, and links derive their active and editing flags from it. A
 * link's First uses the same running numbering as the dataset's FOrigin, so rows are found by
 * subtraction. Changes to links, row counts or the enabled flag make the dataset resize its
 * window.
 */
#include "platform/db/datasource.h"

#include <algorithm>

#include "platform/rtl/finally.h"

namespace vx {

// ---------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

// The handlers are cleared first so that detaching does not call them. The loop runs over a copy
// because each SetDataSource(nullptr) erases the link from FDataLinks.
TDataSource::~TDataSource() {
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    for (TDataLink* link : std::vector<TDataLink*>(FDataLinks)) link->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* value) {
    if (value == FDataSet) return;
    // Checked before anything changes, so a refused dataset leaves the old connection as it was.
    if (value && IsLinkedToMaster(value)) DatabaseError("Circular datalinks are not allowed");
    // The links let go of the old dataset before they take the new one.
    SetState(dsInactive);
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = value;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        FDataSet->FreeNotification(this);
        // Makes the window large enough for this source's links before UpdateState activates them
        // and they place their rows in it.
        FDataSet->BufferCountChanged();
    }
    UpdateState();
}

// Climbs from dataset to master source to that source's dataset. The walk ends at this source or
// at the top of the chain, so it relies on the chain above having no loop.
bool TDataSource::IsLinkedToMaster(const TDataSet* dataSet) const {
    // dataSet's master chain leading back to this source would make a cycle.
    for (TDataSource* source = dataSet ? dataSet->GetMasterSource() : nullptr; source;
         source = source->FDataSet ? source->FDataSet->GetMasterSource() : nullptr)
        if (source == this) return true;
    return false;
}

void TDataSource::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    // WindowCapacity skips disabled sources, so the window is resized after the flag changes and,
    // when enabling, before the links become active.
    if (FDataSet) FDataSet->BufferCountChanged();
    UpdateState();
}

void TDataSource::Edit() {
    // Acts only from browse state, so a call during an edit or insert does nothing.
    if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

// True for the source's own dataset as well as for any master further up the chain.
bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const {
    for (const TDataSet* current = FDataSet; current;) {
        if (current == dataSet) return true;
        TDataSource* master = current->GetMasterSource();
        current = master ? master->FDataSet : nullptr;
    }
    return false;
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Answers the FreeNotification asked for in SetDataSet, so that no pointer to a destroyed
    // dataset is kept.
    if (operation == opRemove && component == FDataSet) SetDataSet(nullptr);
}

void TDataSource::AddDataLink(TDataLink* link) {
    FDataLinks.push_back(link);
    if (FDataSet) {
        // Cleared before BufferCountChanged, which goes through the dataset's links.
        FDataSet->FLinkWindowsValid = false;
        FDataSet->BufferCountChanged();
    }
}

void TDataSource::RemoveDataLink(TDataLink* link) {
    // The link leaves the list first, so that its row count no longer takes part in the window's
    // size.
    FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), link), FDataLinks.end());
    if (FDataSet) {
        FDataSet->FLinkWindowsValid = false;
        FDataSet->BufferCountChanged();
    }
}

void TDataSource::SetState(TDataSetState value) {
    if (value == FState) return;
    // Stored before the links are told, because they read FState in their own UpdateState.
    FState = value;
    NotifyDataLinks(deUpdateState, 0);
    OnStateChange(this);
}

void TDataSource::UpdateState() {
    SetState(FEnabled && FDataSet ? FDataSet->GetState() : dsInactive);
}

void TDataSource::DataEvent(TDataEvent event, std::intptr_t info) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    // An inactive source still handles state events, which can activate it, but drops all others.
    if (FState == dsInactive) return;
    NotifyDataLinks(event, info);
    switch (event) {
        case deFieldChange:
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange: {
            // Only deFieldChange names a field to OnDataChange; the other events pass null.
            TField* field = event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr;
            OnDataChange(this, field);
            break;
        }
        default: break;
    }
}

void TDataSource::NotifyDataLinks(TDataEvent event, std::intptr_t info) {
    // A notice may detach links; index iteration survives that.
    for (std::size_t i = 0; i < FDataLinks.size(); ++i) {
        FDataLinks[i]->DataEvent(event, info);
        // For deFocusControl, info is the address of a field pointer. A link that takes the
        // request sets the pointer to null, and the links after it are not asked.
        if (event == deFocusControl && *reinterpret_cast<TField**>(info) == nullptr) break;
    }
}

// ---------------------------------------------------------------------------
// TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    if (FDataSource) {
        // Removes the link directly, as SetDataSource(nullptr) would end in ActiveChanged, which
        // can no longer reach the derived class from here.
        FDataSource->RemoveDataLink(this);
        FDataSource = nullptr;
    }
}

void TDataLink::SetDataSource(TDataSource* value) {
    if (value == FDataSource) return;
    if (FDataSource) FDataSource->RemoveDataLink(this);
    FDataSource = value;
    if (FDataSource) FDataSource->AddDataLink(this);
    UpdateState();
}

TDataSet* TDataLink::GetDataSet() const { return FDataSource ? FDataSource->FDataSet : nullptr; }

void TDataLink::SetReadOnly(bool value) {
    if (value == FReadOnly) return;
    FReadOnly = value;
    UpdateState();
}

int TDataLink::GetActiveRecord() const {
    if (!FWindow.Active) return 0;
    TDataSet* dataSet = GetDataSet();
    if (dataSet->FCount == 0) return 0;
    // The current record's row in this link: with FOrigin 100, FActiveRecord 7 and First 104 the
    // row is 3.
    return static_cast<int>(dataSet->FOrigin + dataSet->FActiveRecord - FWindow.First);
}

void TDataLink::SetActiveRecord(int value) {
    if (!FWindow.Active) return;
    TDataSet* dataSet = GetDataSet();
    // An empty window has no record to switch to; putting back the 0 that
    // GetActiveRecord gave is harmless.
    if (dataSet->FCount == 0) return;
    // Reverses GetActiveRecord: row 3 with First 104 and FOrigin 100 gives index 7. Only the
    // dataset's active index changes and no event is sent, so a caller can visit rows and then put
    // the old one back.
    std::int64_t index = FWindow.First - dataSet->FOrigin + value;
    if (index < 0 || index >= dataSet->FCount) DatabaseError("Record index out of range");
    dataSet->FActiveRecord = static_cast<int>(index);
    dataSet->SyncActive();
}

int TDataLink::GetRecordCount() const {
    if (!FWindow.Active) return 0;
    TDataSet* dataSet = GetDataSet();
    // Counts the records from First to the end of the window: FOrigin 100, 12 records and First
    // 104 leave 8, even if the link has 10 rows.
    std::int64_t available = dataSet->FOrigin + dataSet->FCount - FWindow.First;
    return static_cast<int>(std::clamp<std::int64_t>(available, 0, FWindow.BufferCount));
}

void TDataLink::SetBufferCount(int value) {
    value = std::max(value, 1);
    if (value == FWindow.BufferCount) return;
    FWindow.BufferCount = value;
    if (TDataSet* dataSet = GetDataSet()) dataSet->BufferCountChanged();
}

bool TDataLink::GetBOF() const { return FWindow.Active && GetDataSet()->GetBOF(); }

bool TDataLink::GetEOF() const { return FWindow.Active && GetDataSet()->GetEOF(); }

bool TDataLink::Edit() {
    if (!FReadOnly && FDataSource) FDataSource->Edit();
    // FEditing is not set here; it changes when the source's new state reaches UpdateState, so the
    // result tells whether editing really began.
    return FEditing;
}

void TDataLink::UpdateRecord() {
    // While set, DataEvent holds back RecordChanged, so the link is not told of changes it is
    // writing itself. TFinally clears it even if UpdateData raises.
    FUpdating = true;
    TFinally done([this] { FUpdating = false; });
    UpdateData();
}

int TDataLink::MoveBy(int distance) { return FWindow.Active ? GetDataSet()->MoveBy(distance) : 0; }

void TDataLink::UpdateState() {
    // Must come before SetEditing, which tests FWindow.Active; an active window also implies that
    // FDataSource is set.
    SetActive(FDataSource && FDataSource->FState != dsInactive);
    SetEditing(FWindow.Active && !FReadOnly &&
               (FDataSource->FState == dsEdit || FDataSource->FState == dsInsert));
}

void TDataLink::SetActive(bool value) {
    if (value == FWindow.Active) return;
    FWindow.Active = value;
    if (value) {
        // The window starts at the dataset's window, holding the current record.
        TDataSet* dataSet = GetDataSet();
        // An empty dataset has FActiveRecord -1, taken as 0 here. With FOrigin 0 and 5 rows, a
        // cursor at 12 gives First 8, and one at 2 gives First 0.
        std::int64_t cursor = dataSet->FOrigin + std::max(dataSet->FActiveRecord, 0);
        FWindow.First = std::max(dataSet->FOrigin, cursor - FWindow.BufferCount + 1);
    }
    ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
    if (value == FEditing) return;
    FEditing = value;
    EditingChanged();
}

void TDataLink::DataEvent(TDataEvent event, std::intptr_t info) {
    // Handled before the active test below, because this is the event that makes an inactive link
    // active.
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FWindow.Active) return;
    switch (event) {
        case deFieldChange:
        case deRecordChange:
            if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(info));
            break;
        case deDataSetChange: DataSetChanged(); break;
        // The distance is the link's own, since links with different First values may scroll by
        // different amounts for the same move.
        case deDataSetScroll: DataSetScrolled(FWindow.ScrollDistance); break;
        case deLayoutChange: LayoutChanged(); break;
        case deUpdateRecord: UpdateRecord(); break;
        case deCheckBrowseMode: CheckBrowseMode(); break;
        case deFocusControl: FocusControl(*reinterpret_cast<TField**>(info)); break;
        default: break;
    }
}

VX_PUBLISHED(TDataSource, TComponent) {
    Property("AutoEdit", &TDataSource::GetAutoEdit, &TDataSource::SetAutoEdit).Default(true);
    Property("DataSet", &TDataSource::GetDataSet, &TDataSource::SetDataSet);
    Property("Enabled", &TDataSource::GetEnabled, &TDataSource::SetEnabled).Default(true);
    Event("OnDataChange", &TDataSource::OnDataChange);
    Event("OnStateChange", &TDataSource::OnStateChange);
    Event("OnUpdateData", &TDataSource::OnUpdateData);
}

}  // namespace vx
