/*
 * Turns the data source's notices into calls on the grid and maps column positions to dataset
 * field indexes. Mappings are appended in column order, and a lookup resolves the stored index
 * against the dataset of that moment. FModified marks an edit made through the grid but not yet
 * written: UpdateData calls the grid only while it is set, and the data and record notices clear
 * it.
 */
#include "grid/grid_data_link.h"

#include <algorithm>

#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/finally.h"

namespace vx {

namespace {
constexpr int MaxMapSize = 0x0FFFFFFF;
constexpr const char* STooManyColumns = "The grid cannot show that many columns.";
}  // namespace

TGridDataLinkVX::TGridDataLinkVX(TCustomDBGridVX* grid) : FGrid(grid) {}

TGridDataLinkVX::~TGridDataLinkVX() { ClearMapping(); }

bool TGridDataLinkVX::AddMapping(const std::string& fieldName) {
    if (FFieldCount >= MaxMapSize) throw EInvalidGridOperation(STooManyColumns);
    TDataSet* dataSet = GetDataSet();
    TField* field = FSparseMap ? dataSet->FindField(fieldName) : dataSet->FieldByName(fieldName);
    // A field whose removal notice is running is mapped as missing.
    if (field && field->GetComponentState().Contains(csDestroying)) field = nullptr;
    // The vector is sized to the capacity, so FFieldCount alone tells which entries are valid. It
    // starts at 8 and doubles: the ninth mapping grows it to 16.
    if (FFieldMapCapacity == FFieldCount) {
        int capacity = FFieldMapCapacity == 0 ? 8 : FFieldMapCapacity * 2;
        if (FFieldCount > capacity) capacity = FFieldCount + 1;
        capacity = std::min(capacity, MaxMapSize);
        FFieldMap.resize(static_cast<std::size_t>(capacity));
        FFieldMapCapacity = capacity;
    }
    if (field) {
        FFieldMap[static_cast<std::size_t>(FFieldCount)] = field->GetIndex();
        field->FreeNotification(FGrid);
    } else {
        FFieldMap[static_cast<std::size_t>(FFieldCount)] = -1;
    }
    ++FFieldCount;
    return true;
}

void TGridDataLinkVX::ClearMapping() {
    if (FFieldMap.empty()) return;
    FFieldMap.clear();
    FFieldMap.shrink_to_fit();
    FFieldMapCapacity = 0;
    FFieldCount = 0;
}

TField* TGridDataLinkVX::GetFields(int index) const {
    if (index < 0 || index >= FFieldCount) return nullptr;
    const int mapped = FFieldMap[static_cast<std::size_t>(index)];
    if (mapped < 0) return nullptr;
    TDataSet* dataSet = GetDataSet();
    if (!dataSet || mapped >= dataSet->GetFieldCount()) return nullptr;
    return dataSet->GetFields().GetField(mapped);
}

int TGridDataLinkVX::GetMappedIndex(int index) const {
    if (index < 0 || index >= FFieldCount) return -1;
    return FFieldMap[static_cast<std::size_t>(index)];
}

bool TGridDataLinkVX::GetDefaultFields() const {
    TDataSet* dataSet = GetDataSet();
    if (!dataSet) return true;
    bool result = dataSet->GetDefaultFields();
    // One unmatched name in a sparse map is enough for it no longer to stand for the default
    // fields.
    if (result && FSparseMap)
        for (int i = 0; i < FFieldCount; ++i)
            if (FFieldMap[static_cast<std::size_t>(i)] < 0) return false;
    return result;
}

void TGridDataLinkVX::Reset() {
    // After an edit the first call only repaints and clears the flag; a second call, with no new
    // edit between, cancels the dataset.
    if (FModified) RecordChanged(nullptr);
    else if (TDataSet* dataSet = GetDataSet()) dataSet->Cancel();
}

void TGridDataLinkVX::ActiveChanged() { FGrid->LinkActive(GetActive()); }

void TGridDataLinkVX::DataSetChanged() {
    FGrid->DataChanged();
    FModified = false;
}

void TGridDataLinkVX::DataSetScrolled(int distance) { FGrid->Scroll(distance); }

void TGridDataLinkVX::FocusControl(TField*& field) {
    if (!field) return;
    FGrid->SetSelectedField(field);
    if (FGrid->GetSelectedField() == field && FGrid->AcquireFocus()) {
        // Nulling the caller's reference marks the request as met; it stays set when the field
        // could not be selected or the focus not taken.
        field = nullptr;
        FGrid->ShowEditor();
    }
}

void TGridDataLinkVX::EditingChanged() { FGrid->EditingChanged(); }

void TGridDataLinkVX::LayoutChanged() {
    const bool saved = FGrid->GetLayoutFromDataset();
    FGrid->SetLayoutFromDataset(true);
    {
        // Restores the earlier value even when the grid's LayoutChanged throws, and before the
        // base class runs.
        TFinally restore([&] { FGrid->SetLayoutFromDataset(saved); });
        FGrid->LayoutChanged();
    }
    TDataLink::LayoutChanged();
}

void TGridDataLinkVX::RecordChanged(TField* field) {
    FGrid->RecordChanged(field);
    FModified = false;
}

void TGridDataLinkVX::UpdateData() {
    // If the grid's write throws, the flag stays set and the edit still counts as pending.
    if (FModified) FGrid->UpdateData();
    FModified = false;
}

}  // namespace vx
