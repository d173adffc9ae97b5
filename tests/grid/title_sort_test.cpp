// Sorting by the titles, as an application does it: its OnTitleBtnClick
// orders the SQLite table by the clicked column (descending on the next
// click) and shows the order with the column's sort marker.

#include "tests/support/db_grid.h"

#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace vx::testing_grid {
namespace {

class TitleSort : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Connection = new TSQLiteConnection(Form);
        Connection->SetDatabaseName(File.Path());
        Connection->Open();
        Connection->ExecSQL("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, amount REAL)");
        // Names and amounts in orders of their own: name i is "item"
        // followed by (i * 7) mod 30, the amount falls with the id.
        Connection->ExecSQL(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
            "INSERT INTO items SELECT i, printf('item %02d', (i * 7) % 30), 100 - i FROM n");
        Table = new TSQLiteTable(Form);
        Table->SetConnection(Connection);
        Table->SetTableName("items");
        Table->Open();
        Source->SetDataSet(Table);
        Grid->SetDataSource(Source);
        for (int i = 0; i < Grid->GetColumns()->GetCount(); ++i) Column(i)->GetTitle()->SetTitleButton(true);
        Grid->OnTitleBtnClick = [this](TObject*, int, TColumnVX* column) {
            // Ascending first, then each click turns the order round.
            const bool ascending = column->GetTitle()->GetSortMarker() != smDownVx;
            Table->SetIndexFieldNames(column->GetFieldName() + (ascending ? "" : " DESC"));
            for (int i = 0; i < Grid->GetColumns()->GetCount(); ++i)
                Column(i)->GetTitle()->SetSortMarker(Column(i) != column ? smNoneVx : ascending ? smDownVx : smUpVx);
        };
        Grid->SetFocus();
        Sim.ProcessMessages();
    }
    void ClickTitle(int dataCol) {
        const TRect r = Grid->CellRect(Grid->DataToRawColumn(dataCol), 0);
        Sim.Click(Grid->GetHandle(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    // The first rows in the table's order, as the grid shows them from
    // the first record on.
    std::vector<std::string> FirstRows(const char* field, int count) {
        std::vector<std::string> values;
        Table->First();
        TGridDataLinkVX* link = Grid->GetDataLink();
        const int saved = link->GetActiveRecord();
        for (int i = 0; i < count && i < link->GetRecordCount(); ++i) {
            link->SetActiveRecord(i);
            values.push_back(Table->FieldByName(field)->GetAsString());
        }
        link->SetActiveRecord(saved);
        return values;
    }
    std::vector<TSortMarkerVX> Markers() const {
        std::vector<TSortMarkerVX> markers;
        for (int i = 0; i < Grid->GetColumns()->GetCount(); ++i) markers.push_back(Column(i)->GetTitle()->GetSortMarker());
        return markers;
    }

    test::TTempDatabaseFile File;
    TSQLiteConnection* Connection = nullptr;
    TSQLiteTable* Table = nullptr;
};

TEST_F(TitleSort, AClickSortsAscendingTheNextDescendingAndMarksTheColumn) {
    ClickTitle(1);
    EXPECT_EQ(Table->GetIndexFieldNames(), "name");
    EXPECT_EQ(FirstRows("name", 3), (std::vector<std::string>{"item 00", "item 01", "item 02"}));
    EXPECT_EQ(Markers(), (std::vector<TSortMarkerVX>{smNoneVx, smDownVx, smNoneVx}));
    ClickTitle(1);
    EXPECT_EQ(Table->GetIndexFieldNames(), "name DESC");
    EXPECT_EQ(FirstRows("name", 3), (std::vector<std::string>{"item 29", "item 28", "item 27"}));
    EXPECT_EQ(Markers(), (std::vector<TSortMarkerVX>{smNoneVx, smUpVx, smNoneVx}));
    // Another column starts ascending again and takes the marker.
    ClickTitle(2);
    EXPECT_EQ(FirstRows("id", 3), (std::vector<std::string>{"30", "29", "28"}));
    EXPECT_EQ(Markers(), (std::vector<TSortMarkerVX>{smNoneVx, smNoneVx, smDownVx}));
}

TEST_F(TitleSort, ATitleThatIsNoButtonDoesNotSort) {
    Column(1)->GetTitle()->SetTitleButton(false);
    Grid->SetOptions(Grid->GetOptions() - dgColumnResize);
    ClickTitle(1);
    EXPECT_EQ(Table->GetIndexFieldNames(), "");
    EXPECT_EQ(Markers(), (std::vector<TSortMarkerVX>{smNoneVx, smNoneVx, smNoneVx}));
    EXPECT_EQ(Grid->GetSelectedIndex(), 1);
}

}  // namespace
}  // namespace vx::testing_grid
