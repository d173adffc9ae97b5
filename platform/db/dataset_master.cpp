// Master/detail: a dataset showing the records that match its master's
// current record.

#include "platform/db/dataset_private.h"

namespace vx {

using dataset_impl::IsEditState;

// ---------------------------------------------------------------------------
// Master/detail

TDataSource* TDataSet::GetMasterSource() const { return FMasterLink ? FMasterLink->GetDataSource() : nullptr; }

void TDataSet::SetMasterSource(TDataSource* value) {
    if (value == GetMasterSource()) return;
    // Checked before anything is altered, so a refused source leaves the existing link in place.
    if (value && value->IsLinkedTo(this)) DatabaseError("Circular datalinks are not allowed");
    if (!FMasterLink) FMasterLink = std::make_unique<TMasterLink>(this);
    // The old source has to be released before SetDataSource, since afterwards the link no longer
    // leads to it.
    if (TDataSource* old = FMasterLink->GetDataSource()) old->RemoveFreeNotification(this);
    FMasterLink->SetDataSource(value);
    if (value) value->FreeNotification(this);
    MasterChanged();
}

void TDataSet::SetMasterFields(const std::string& value) {
    if (value == FMasterFields) return;
    FMasterFields = value;
    MasterChanged();
}

void TDataSet::SetDetailFields(const std::string& value) {
    if (value == FDetailFields) return;
    FDetailFields = value;
    MasterChanged();
}

// Captures the master's current values as pairs of detail field and value, which FilterAccepts
// compares with each record. The range counts as active only once it is complete; an inactive link
// or blank FMasterFields leaves it off.
void TDataSet::UpdateMasterRange() {
    FMasterRange.clear();
    FMasterRangeActive = false;
    if (!FMasterLink || !FMasterLink->GetActive() || Trim(FMasterFields).empty()) return;
    TDataSet* master = FMasterLink->GetDataSet();
    std::vector<TField*> masterFields, detailFields;
    master->GetFieldList(masterFields, FMasterFields);
    // Without detail fields the master's names are used on both sides.
    GetFieldList(detailFields, Trim(FDetailFields).empty() ? FMasterFields : FDetailFields);
    if (masterFields.size() != detailFields.size())
        DatabaseError("MasterFields and DetailFields of '" + GetName() + "' name different numbers of fields");
    for (std::size_t i = 0; i < masterFields.size(); ++i)
        FMasterRange.push_back({detailFields[i], masterFields[i]->GetAsVariant()});
    FMasterRangeActive = true;
}

// Rereads the records only when the range really differs, so a master notice that leaves the
// linked values alone does not move the detail's cursor.
void TDataSet::MasterChanged() {
    if (!GetActive()) return;
    std::vector<TMasterRangeItem> old = FMasterRange;
    bool wasActive = FMasterRangeActive;
    UpdateMasterRange();
    bool same = wasActive == FMasterRangeActive && old.size() == FMasterRange.size();
    // A change of variant type counts as a difference even where VarCompare finds the values
    // equal.
    for (std::size_t i = 0; same && i < old.size(); ++i)
        same = old[i].Field == FMasterRange[i].Field && VarCompare(old[i].Value, FMasterRange[i].Value) == 0 &&
               old[i].Value.VarType() == FMasterRange[i].Value.VarType();
    if (same) return;
    if (IsEditState(FState)) {
        // Keep the pending edit's range until it is posted.
        std::swap(old, FMasterRange);
        FMasterRangeActive = wasActive;
        CheckBrowseMode();
        // The range is computed afresh instead of swapped back, so it reflects the master as it
        // stands after the edit was settled.
        UpdateMasterRange();
    }
    InternalFilterChanged();
    First();
}

}  // namespace vx
