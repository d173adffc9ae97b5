#pragma once

// Memory datasets built from literal tables, and data links that record
// the notices they receive.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace vx::test {

struct TFieldSetup {
    std::string Name;
    TFieldType Type;
    int Size = 0;
};

// A memory dataset (of class T, a TMemDataSet) with the given fields and
// rows (one variant per field; Null() for null), open on its first record.
template <typename T = TMemDataSet>
std::unique_ptr<T> MakeDataSet(std::initializer_list<TFieldSetup> fields,
                               std::initializer_list<std::vector<TVariant>> rows) {
    auto dataSet = std::make_unique<T>(nullptr);
    for (const auto& f : fields) dataSet->GetFieldDefs().Add(f.Name, f.Type, f.Size);
    dataSet->CreateDataSet();
    for (const auto& row : rows) {
        dataSet->Append();
        for (std::size_t i = 0; i < row.size(); ++i) dataSet->GetField(static_cast<int>(i))->SetAsVariant(row[i]);
        dataSet->Post();
    }
    dataSet->First();
    return dataSet;
}

// Records ID 1..count with Name "Name <id>" and Amount id * 1.5.
inline std::unique_ptr<TMemDataSet> MakeNumbered(int count) {
    auto dataSet = std::make_unique<TMemDataSet>();
    dataSet->GetFieldDefs().Add("ID", ftInteger);
    dataSet->GetFieldDefs().Add("Name", ftString, 30);
    dataSet->GetFieldDefs().Add("Amount", ftFloat);
    dataSet->CreateDataSet();
    for (int i = 1; i <= count; ++i) {
        dataSet->Append();
        dataSet->GetField(0)->SetAsInteger(i);
        dataSet->GetField(1)->SetAsString("Name " + std::to_string(i));
        dataSet->GetField(2)->SetAsFloat(i * 1.5);
        dataSet->Post();
    }
    dataSet->First();
    return dataSet;
}

// A memory dataset whose storage can be told to refuse deletions, as a
// locked record would.
class TRefusingMemDataSet : public TMemDataSet {
public:
    using TMemDataSet::TMemDataSet;
    bool RefuseDelete = false;

protected:
    void InternalDelete(const TRecordBuffer& record) override {
        if (RefuseDelete) DatabaseError("The record is locked by another user");
        TMemDataSet::InternalDelete(record);
    }
};

// A memory dataset class that publishes MasterSource, as the dataset
// classes with master/detail support do. Its destructor is defined with the
// published table, so that every program using the class links the table.
class TDetailMemDataSet : public TRefusingMemDataSet {
public:
    using TRefusingMemDataSet::TRefusingMemDataSet;
    ~TDetailMemDataSet() override;
};

// A data link that writes every notice into Log ("Changed", "Scrolled 2",
// "Record Name", "Record *", "Editing", "Layout", "UpdateData", "Active",
// "CheckBrowseMode", "Focus Name") and can be told to refuse UpdateData.
class TRecordingLink : public TDataLink {
public:
    explicit TRecordingLink(TDataSource* source = nullptr, int bufferCount = 1) {
        SetBufferCount(bufferCount);
        if (source) SetDataSource(source);
    }

    std::vector<std::string> Log;
    bool RefuseUpdate = false;
    bool LogCheckBrowseMode = false;
    bool TakeFocus = false;
    // What UpdateData writes into the current record, if set.
    std::function<void()> OnUpdate;

    std::vector<std::string> TakeLog() {
        auto log = std::move(Log);
        Log.clear();
        return log;
    }

    // The ID field of every record in the link's window, read through
    // ActiveRecord the way a grid paints its rows.
    std::vector<int> WindowIDs(const char* field = "ID") {
        std::vector<int> ids;
        int saved = GetActiveRecord();
        for (int i = 0; i < GetRecordCount(); ++i) {
            SetActiveRecord(i);
            ids.push_back(GetDataSet()->FieldByName(field)->GetAsInteger());
        }
        SetActiveRecord(saved);
        return ids;
    }

protected:
    void ActiveChanged() override { Log.push_back("Active"); }
    void CheckBrowseMode() override {
        if (LogCheckBrowseMode) Log.push_back("CheckBrowseMode");
    }
    void DataSetChanged() override { Log.push_back("Changed"); }
    void DataSetScrolled(int distance) override { Log.push_back("Scrolled " + std::to_string(distance)); }
    void EditingChanged() override { Log.push_back("Editing"); }
    void LayoutChanged() override { Log.push_back("Layout"); }
    void RecordChanged(TField* field) override { Log.push_back("Record " + (field ? field->GetFieldName() : "*")); }
    void UpdateData() override {
        Log.push_back("UpdateData");
        if (OnUpdate) OnUpdate();
        if (RefuseUpdate) DatabaseError("Refused by the control");
    }
    void FocusControl(TField*& field) override {
        Log.push_back("Focus " + field->GetFieldName());
        if (TakeFocus) field = nullptr;
    }
};

}  // namespace vx::test
