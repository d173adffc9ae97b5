#pragma once

// Datasets for the sum list tests: the same rows in a memory dataset (with
// or without record numbers) or in a real SQLite table, and an owner
// component whose loading and designing states the tests control.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/db.h"
#include "platform/db/sqlite_dataset.h"
#include "sumlist/db_sum_list.h"
#include "tests/support/datasets.h"
#include "tests/support/temp_files.h"

namespace vx::test {

enum TDataSetKind { dkMemory, dkMemoryUnsequenced, dkSQLite };

inline std::string KindName(const testing::TestParamInfo<TDataSetKind>& info) {
    switch (info.param) {
        case dkMemory: return "Memory";
        case dkMemoryUnsequenced: return "MemoryUnsequenced";
        case dkSQLite: return "SQLite";
    }
    return "Unknown";
}

// One record: ID, Amount (null when empty), Grp.
struct TRow {
    int Id;
    std::optional<double> Amount;
    int Grp = 1;
};

// An owner whose state the tests set: loading (as while a form is read) or
// designing (as in the form designer).
class TTestOwner : public TComponent {
public:
    TTestOwner() : TComponent(nullptr) {}
    using TComponent::Loading;
};

// A dataset of one kind holding rows, open, on its first record. SQLite
// tables live in a file of their own that goes with the object.
class TTestData {
public:
    TTestData(TDataSetKind kind, const std::vector<TRow>& rows) : FKind(kind) {
        if (kind == dkSQLite)
            MakeSQLite(rows);
        else
            MakeMemory(rows, kind == dkMemory);
        FDataSet->First();
    }
    ~TTestData() {
        FDataSet.reset();
        FConnection.reset();
    }
    TTestData(const TTestData&) = delete;
    TTestData& operator=(const TTestData&) = delete;

    TDataSet& DataSet() const { return *FDataSet; }
    TDataSetKind Kind() const { return FKind; }
    TSQLiteConnection* Connection() const { return FConnection.get(); }
    // Frees the dataset (its components are told first).
    void FreeDataSet() { FDataSet.reset(); }

    // Appends and posts a record.
    void Append(const TRow& row) const {
        FDataSet->Append();
        SetFields(row);
        FDataSet->Post();
    }
    // Moves to the record with the ID.
    void Go(int id) const { ASSERT_TRUE(FDataSet->Locate("ID", TVariant(id), {})) << "no record " << id; }
    // Edits the current record's Amount (nullopt: null) and posts.
    void SetAmount(std::optional<double> amount) const {
        FDataSet->Edit();
        if (amount)
            FDataSet->FieldByName("Amount")->SetAsFloat(*amount);
        else
            FDataSet->FieldByName("Amount")->Clear();
        FDataSet->Post();
    }
    // Makes the storage refuse deletions: a flag of the memory dataset, a
    // trigger of the SQLite table.
    void RefuseDeletes() const {
        if (FKind == dkSQLite)
            FConnection->ExecSQL(
                "CREATE TRIGGER refuse_delete BEFORE DELETE ON t BEGIN SELECT RAISE(ABORT, "
                "'The record is locked by another user'); END");
        else
            static_cast<TRefusingMemDataSet&>(*FDataSet).RefuseDelete = true;
    }
    void SetFields(const TRow& row) const {
        FDataSet->FieldByName("ID")->SetAsInteger(row.Id);
        if (row.Amount) FDataSet->FieldByName("Amount")->SetAsFloat(*row.Amount);
        FDataSet->FieldByName("Grp")->SetAsInteger(row.Grp);
    }

private:
    void MakeMemory(const std::vector<TRow>& rows, bool sequenced) {
        auto dataSet = MakeDataSet<TDetailMemDataSet>({{"ID", ftInteger}, {"Amount", ftFloat}, {"Grp", ftInteger}}, {});
        dataSet->SetIndexFieldNames("ID");
        dataSet->SetSequenced(sequenced);
        FDataSet = std::move(dataSet);
        for (const TRow& row : rows) Append(row);
    }

    void MakeSQLite(const std::vector<TRow>& rows) {
        FFile = std::make_unique<TTempDatabaseFile>("vx-sumlist-test");
        FConnection = std::make_unique<TSQLiteConnection>(nullptr);
        FConnection->SetDatabaseName(FFile->Path());
        FConnection->Open();
        FConnection->ExecSQL("CREATE TABLE t(ID INTEGER PRIMARY KEY, Amount REAL, Grp INTEGER)");
        // One transaction: a commit per row would wait for the disk each time.
        FConnection->ExecSQL("BEGIN");
        for (const TRow& row : rows)
            FConnection->ExecSQL("INSERT INTO t(ID, Amount, Grp) VALUES (?1, ?2, ?3)",
                                 {TVariant(row.Id), row.Amount ? TVariant(*row.Amount) : TVariant::Null(),
                                  TVariant(row.Grp)});
        FConnection->ExecSQL("COMMIT");
        auto table = std::make_unique<TSQLiteTable>(nullptr);
        table->SetConnection(FConnection.get());
        table->SetTableName("t");
        table->SetIndexFieldNames("ID");
        table->Open();
        FDataSet = std::move(table);
    }

    TDataSetKind FKind;
    std::unique_ptr<TTempDatabaseFile> FFile;
    std::unique_ptr<TSQLiteConnection> FConnection;
    std::unique_ptr<TDataSet> FDataSet;
};

// The three records of the worked example: 1.5, 2.25 and null.
inline std::vector<TRow> ExampleRows() { return {{1, 1.5}, {2, 2.25}, {3, std::nullopt}}; }

// A producer over a dataset with one sum of Amount and one count.
struct TSums {
    explicit TSums(TComponent* owner) : Producer(owner) {
        Sum = Producer.GetSumCollection()->Add();
        Sum->SetFieldName("Amount");
        Count = Producer.GetSumCollection()->Add();
        Count->SetGroupOperation(goCount);
    }
    TDBSumListProducer Producer;
    TDBSum* Sum;
    TDBSum* Count;
};

}  // namespace vx::test
