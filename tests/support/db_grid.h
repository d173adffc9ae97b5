#pragma once

// A shown form on the headless desktop with a TDBGridVX (400 x 200, no
// border), a data source and an empty memory dataset of ID, Name and
// Amount; the grid's protected operations made reachable.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grid/db_grid_vx.h"
#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_dataset.h"
#include "tests/support/application.h"

namespace vx::testing_grid {

// Records the painted rows and opens the protected operations.
class TTestGrid : public TDBGridVX {
public:
    explicit TTestGrid(TComponent* owner) : TDBGridVX(owner) {}

    // The layout passes run so far.
    int Passes() const { return GetLayoutPassCount(); }
    std::vector<int> Scrolls;

    using TCustomDBGridVX::FRowSizingByUser;
    using TCustomDBGridVX::MoveColRow;
    using TCustomDBGridVX::RowHeightsChanged;
    using TCustomDBGridVX::ColWidthsChanged;
    using TCustomDBGridVX::ColumnMoved;
    using TCustomDBGridVX::Scroll;
    using TCustomDBGridVX::UpdateRowCount;
    using TCustomDBGridVX::CreateColumns;
    using TCustomDBGridVX::CanEditModify;
    using TCustomDBGridVX::CanEditAcceptKey;
    using TCustomDBGridVX::GetEditText;
    using TCustomDBGridVX::SetEditText;
    using TCustomDBGridVX::GetEditMask;
    using TCustomDBGridVX::GetEditLimit;

    // Rows of the cells painted, in order.
    std::vector<int> PaintedRows;
    bool PaintedRow(int row) const {
        for (int r : PaintedRows)
            if (r == row) return true;
        return false;
    }

protected:
    void DrawCell(int acol, int arow, const TRect& rect, TGridDrawState state) override {
        PaintedRows.push_back(arow);
        TDBGridVX::DrawCell(acol, arow, rect, state);
    }
};

class GridFixture : public test::FormFixture {
protected:
    GridFixture() : FormFixture(640, 480) {}

    void SetUp() override {
        FormFixture::SetUp();
        Grid = new TTestGrid(Form);
        Grid->SetBorderStyle(bsNone);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 200);
        Source = new TDataSource(Form);
        Data = new TMemDataSet(Form);
        Data->GetFieldDefs().Add("ID", ftInteger);
        Data->GetFieldDefs().Add("Name", ftString, 10);
        Data->GetFieldDefs().Add("Amount", ftFloat);
        Data->CreateDataSet();
        Source->SetDataSet(Data);
        ShowForm();
    }

    void AddRecords(int count) {
        for (int i = 1; i <= count; ++i) {
            Data->Append();
            Data->FieldByName("ID")->SetAsInteger(i);
            Data->FieldByName("Name")->SetAsString("N" + std::to_string(i));
            Data->FieldByName("Amount")->SetAsFloat(i * 1.5);
            Data->Post();
        }
        Data->First();
    }

    // The column of each raw column's width, from raw column 0.
    std::vector<int> RawWidths() const {
        std::vector<int> widths;
        for (int c = 0; c < Grid->GetColCount(); ++c) widths.push_back(Grid->GetColWidths(c));
        return widths;
    }
    std::vector<int> RowHeights() const {
        std::vector<int> heights;
        for (int r = 0; r < Grid->GetRowCount(); ++r) heights.push_back(Grid->GetRowHeights(r));
        return heights;
    }
    // Puts a grid of class G (a TTestGrid) in the place of the fixture's.
    template <typename G>
    G* ReplaceGrid() {
        delete Grid;
        auto* grid = new G(Form);
        Grid = grid;
        Grid->SetBorderStyle(bsNone);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 200);
        return grid;
    }
    // The customers a lookup reads, owned by the form: ID 1, 2 and 3 named
    // Smith, Jones and Brown.
    TMemDataSet* MakeCustomers() {
        auto* customers = new TMemDataSet(Form);
        customers->GetFieldDefs().Add("ID", ftInteger);
        customers->GetFieldDefs().Add("Name", ftString, 20);
        customers->CreateDataSet();
        for (auto [id, name] : {std::pair{1, "Smith"}, std::pair{2, "Jones"}, std::pair{3, "Brown"}}) {
            customers->Append();
            customers->FieldByName("ID")->SetAsInteger(id);
            customers->FieldByName("Name")->SetAsString(name);
            customers->Post();
        }
        return customers;
    }
    // A lookup field Customer of orders (not yet created) showing the Name
    // of the customer whose ID its CustID holds.
    static TStringField* AddCustomerLookup(TMemDataSet* orders, TMemDataSet* customers) {
        auto* customer = new TStringField(orders);
        customer->SetFieldName("Customer");
        customer->SetFieldKind(fkLookup);
        customer->SetKeyFields("CustID");
        customer->SetLookupDataSet(customers);
        customer->SetLookupKeyFields("ID");
        customer->SetLookupResultField("Name");
        customer->SetDataSet(orders);
        return customer;
    }
    // Table tableName of the SQLite file at path, which the statements make
    // and fill first, open; it and its connection are the form's.
    TSQLiteTable* OpenSQLiteTable(const std::string& path, std::initializer_list<const char*> statements,
                                  const std::string& tableName) {
        auto* connection = new TSQLiteConnection(Form);
        connection->SetDatabaseName(path);
        connection->Open();
        for (const char* sql : statements) connection->ExecSQL(sql);
        auto* table = new TSQLiteTable(Form);
        table->SetConnection(connection);
        table->SetTableName(tableName);
        table->Open();
        return table;
    }

    // A Name column, then a key image column over ID (keys 1, 2 and 3)
    // drawing images; returns the key image column.
    TColumnVX* AddKeyImageColumns(TImageList* images) {
        AddColumn("Name");
        TColumnVX* column = AddColumn("ID");
        column->GetKeykList()->SetText("1\n2\n3");
        column->GetPickList();
        column->SetImageList(images);
        return column;
    }

    TColumnVX* Column(int index) const { return Grid->GetColumns()->GetColumn(index); }
    TColumnVX* AddColumn(const std::string& fieldName) {
        TColumnVX* column = Grid->GetColumns()->Add();
        column->SetFieldName(fieldName);
        return column;
    }

    TTestGrid* Grid = nullptr;
    TDataSource* Source = nullptr;
    TMemDataSet* Data = nullptr;
};

}  // namespace vx::testing_grid
