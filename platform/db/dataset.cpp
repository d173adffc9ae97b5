// The dataset: construction, opening and closing, state, streaming and the
// published properties.

#include "platform/db/dataset_private.h"

#include "platform/rtl/finally.h"

namespace vx {

// ---------------------------------------------------------------------------
// Construction

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner),
      FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FFields(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() {
    // The concrete dataset closed its storage in its own destructor
    // (CloseCursor there); what is left is the engine's part.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) source->SetDataSet(nullptr);
    FMasterLink.reset();
    FState = dsInactive;
    DestroyDefaultFields();
    for (TField* field : FFields->FList) {
        field->FDataSet = nullptr;
        field->FSlot = -1;
        field->ClearColumn();
    }
    FFields->Clear();
}

// ---------------------------------------------------------------------------
// Opening and closing

void TDataSet::SetActive(bool value) {
    if (GetComponentState().Contains(csLoading)) {
        FStreamedActive = value;
        return;
    }
    if (value == GetActive()) return;
    if (value) {
        BeforeOpen(this);
        FState = dsOpening;
        try {
            OpenCursor();
        } catch (...) {
            try {
                CloseCursor();
            } catch (...) {
            }
            FState = dsInactive;
            throw;
        }
        FState = dsInactive;
        SetState(dsBrowse);
        AfterOpen(this);
        if (FCount > 0) AfterScroll(this);
    } else {
        CheckBrowseMode();
        BeforeClose(this);
        SetState(dsInactive);
        CloseCursor();
        AfterClose(this);
    }
}

void TDataSet::OpenCursor() {
    if (FFieldDefs->GetCount() == 0) InternalInitFieldDefs();
    CreateFields();
    BindFields();
    FViewsValid = false;
    InternalOpen();
    PrepareFilter();
    UpdateMasterRange();
    if (FFiltered || FMasterRangeActive) InternalFilterChanged();
    EnsureCapacity();
    FillFromStart();
    FBOF = true;
    FEOF = FCount == 0;
}

void TDataSet::CloseForDestruction() {
    if (FState == dsInactive) return;
    FState = dsInactive;
    DataEvent(deUpdateState, 0);
    try {
        CloseCursor();
    } catch (...) {
    }
}

void TDataSet::CloseCursor() {
    TFinally cleanup([this] {
        ClearWindow();
        FRing.clear();
        RingResized();
        SyncActive();
        FSpare.clear();
        FSparePointers.clear();
        FOriginal.reset();
        FModified = false;
        FBoundFilter.reset();
        FMasterRange.clear();
        FMasterRangeActive = false;
        FBOF = FEOF = true;
        for (TField* field : FFields->FList) field->FLookupCacheItems.clear();
        DestroyDefaultFields();
    });
    InternalClose();
}

void TDataSet::SetState(TDataSetState value) {
    if (FState == value) return;
    FState = value;
    SyncActive();
    DataEvent(deUpdateState, 0);
}

void TDataSet::CheckActive() const {
    if (!GetActive()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
    if (GetActive()) DatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    if (FStreamedActive) {
        FStreamedActive = false;
        SetActive(true);
    }
}

void TDataSet::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const {
    TComponent::GetChildren(proc, root);
    if (FDefaultFields) return;
    for (TField* field : FFields->FList)
        if (field->GetOwner() == root) proc(field);
}

void TDataSet::SetChildOrder(TComponent* child, int order) {
    if (auto* field = dynamic_cast<TField*>(child); field && field->GetDataSet() == this) field->SetIndex(order);
    else TComponent::SetChildOrder(child, order);
}

void TDataSet::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && FMasterLink && component == FMasterLink->GetDataSource())
        FMasterLink->SetDataSource(nullptr);
}

// ---------------------------------------------------------------------------
// Published properties

VX_PUBLISHED(TDataSet, TComponent) {
    Property("Active", &TDataSet::GetActive, &TDataSet::SetActive).Default(false);
    Property("Filter", &TDataSet::GetFilter, &TDataSet::SetFilter);
    Property("Filtered", &TDataSet::GetFiltered, &TDataSet::SetFiltered).Default(false);
    Property("FilterOptions", &TDataSet::GetFilterOptions, &TDataSet::SetFilterOptions);
    Event("BeforeOpen", &TDataSet::BeforeOpen);
    Event("AfterOpen", &TDataSet::AfterOpen);
    Event("BeforeClose", &TDataSet::BeforeClose);
    Event("AfterClose", &TDataSet::AfterClose);
    Event("BeforeInsert", &TDataSet::BeforeInsert);
    Event("AfterInsert", &TDataSet::AfterInsert);
    Event("BeforeEdit", &TDataSet::BeforeEdit);
    Event("AfterEdit", &TDataSet::AfterEdit);
    Event("BeforePost", &TDataSet::BeforePost);
    Event("AfterPost", &TDataSet::AfterPost);
    Event("BeforeCancel", &TDataSet::BeforeCancel);
    Event("AfterCancel", &TDataSet::AfterCancel);
    Event("BeforeDelete", &TDataSet::BeforeDelete);
    Event("AfterDelete", &TDataSet::AfterDelete);
    Event("BeforeScroll", &TDataSet::BeforeScroll);
    Event("AfterScroll", &TDataSet::AfterScroll);
    Event("BeforeRefresh", &TDataSet::BeforeRefresh);
    Event("AfterRefresh", &TDataSet::AfterRefresh);
    Event("OnCalcFields", &TDataSet::OnCalcFields);
    Event("OnFilterRecord", &TDataSet::OnFilterRecord);
    Event("OnNewRecord", &TDataSet::OnNewRecord);
}

}  // namespace vx
