#pragma once

// The grid's link to its data source: the field map (which dataset field
// each column position stands for), whether the current record was changed
// through the grid, and the data source's notices turned into calls on the
// grid.

#include <string>
#include <vector>

#include "platform/db/datasource.h"

namespace vx {

class TCustomDBGridVX;
class TField;

class TGridDataLinkVX : public TDataLink {
public:
    explicit TGridDataLinkVX(TCustomDBGridVX* grid);
    ~TGridDataLinkVX() override;

    TCustomDBGridVX* GetGrid() const { return FGrid; }

    // Appends the field of that name to the map (-1 when a sparse map has
    // no such field). Always true.
    bool AddMapping(const std::string& fieldName);
    void ClearMapping();
    int GetFieldCount() const { return FFieldCount; }
    // The mapped field, or nullptr out of range or for an unmatched name.
    TField* GetFields(int index) const;
    // The dataset index of a mapping, -1 out of range or unmatched.
    int GetMappedIndex(int index) const;
    // True when the map stands for the dataset's default fields.
    bool GetDefaultFields() const;
    bool GetSparseMap() const { return FSparseMap; }
    void SetSparseMap(bool value) { FSparseMap = value; }

    // The current record was changed through the grid's editor.
    void Modified() { FModified = true; }
    bool GetModifiedFlag() const { return FModified; }
    // Repaints a record modified through the grid, else cancels the dataset.
    void Reset();

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void FocusControl(TField*& field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    TCustomDBGridVX* FGrid;
    int FFieldCount = 0;
    int FFieldMapCapacity = 0;
    std::vector<int> FFieldMap;
    bool FModified = false;
    bool FSparseMap = false;
};

}  // namespace vx
