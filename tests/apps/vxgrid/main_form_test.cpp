/*
 * Checks the vxgrid window mostly through its own methods, with simulated keys where the keyboard
 * matters, and compares what form, grid and status bar show with SQL run against the file. Apart
 * from two plain tests, the suites are aliases of one fixture, which supplies the form and the
 * file and keeps messages, questions and queued answers. Counting runs in the background, so
 * FinishBackgroundWork comes before a test relies on a count; a key-list sort brings its own.
 * Extra tables are created on a short-lived connection first. The cancel tests hold messages back,
 * queue an Esc, then start the long work.
 */
#include "tests/apps/vxgrid/vxgrid_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "apps/vxgrid/csv_export.h"
#include "platform/rtl/formatting.h"

namespace vx::vxgrid::test {
namespace {

using MainForm = VxGridFixture;

TEST_F(MainForm, OpensTheTableWithItsKeyFrozenAndFooters) {
    TDBGridVX* grid = Form->GetGrid();
    EXPECT_EQ(Form->GetTableName(), "orders");
    EXPECT_EQ(grid->GetColumns()->GetColumn(0)->GetFieldName(), "id");
    EXPECT_EQ(grid->GetFrozenCols(), 1);
    EXPECT_EQ(grid->GetFooterRowCount(), 1);
    EXPECT_EQ(Column("id")->GetFooter()->GetValueType(), fvtCount);
    EXPECT_EQ(Column("amount")->GetFooter()->GetValueType(), fvtSum);
    EXPECT_EQ(Column("quantity")->GetFooter()->GetValueType(), fvtSum);
    EXPECT_TRUE(grid->GetSumList()->GetActive());
    // The amount footer shows the file's sum.
    const double sum = Query("SELECT sum(amount) FROM orders").AsFloat();
    // stod stops at the first character that cannot belong to a number, so the commas have to go
    // first: 1,234.50 would be read as 1. The tolerance covers the rounding of the footer's text.
    EXPECT_NEAR(std::stod(RemoveCommas(grid->GetFooterValue(0, Column("amount")))), sum, 0.01);
    // Booleans are pictures of check boxes.
    EXPECT_EQ(Column("paid")->GetColumnType(), ctKeyImageList);
    // The tables of the database are there to choose from.
    EXPECT_EQ(Form->GetTableList()->GetItems()->GetCount(), 5);
}

TEST_F(MainForm, StatusBarCountsThenShowsThePosition) {
    // The count is posted to the window; it is known once the queue ran.
    Form->FinishBackgroundWork();
    EXPECT_EQ(Form->GetKnownCount(), 300);
    EXPECT_NE(Form->GetStatusBar()->GetPanel(0).find("Record 1 of 300"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
    // Ctrl+End makes the last record current. In key order that is the one with the highest id,
    // and its position equals the count, 300.
    Sim.PressKey(VK_END, {ssCtrl});
    EXPECT_EQ(Field("id")->GetAsInteger(), QueryInt("SELECT max(id) FROM orders"));
    EXPECT_NE(Form->GetStatusBar()->GetPanel(0).find("Record 300 of 300"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
}

TEST_F(MainForm, TitleClicksSortUpThenDownThenBackToTheKey) {
    TColumnVX* amount = Column("amount");
    // Calls the handler of the title directly. The form keeps the sort between calls, so the same
    // arguments give up, down and none in turn.
    Form->TitleBtnClick(Form->GetGrid(), 0, amount);
    EXPECT_EQ(amount->GetTitle()->GetSortMarker(), smUpVx);
    EXPECT_DOUBLE_EQ(Field("amount")->GetAsFloat(), Query("SELECT min(amount) FROM orders").AsFloat());
    Form->TitleBtnClick(Form->GetGrid(), 0, amount);
    EXPECT_EQ(amount->GetTitle()->GetSortMarker(), smDownVx);
    EXPECT_DOUBLE_EQ(Field("amount")->GetAsFloat(), Query("SELECT max(amount) FROM orders").AsFloat());
    Form->TitleBtnClick(Form->GetGrid(), 0, amount);
    EXPECT_EQ(amount->GetTitle()->GetSortMarker(), smNoneVx);
    EXPECT_EQ(Field("id")->GetAsInteger(), 1);
    // One marker at a time.
    Form->TitleBtnClick(Form->GetGrid(), 0, amount);
    Form->TitleBtnClick(Form->GetGrid(), 0, Column("quantity"));
    EXPECT_EQ(amount->GetTitle()->GetSortMarker(), smNoneVx);
    EXPECT_EQ(Column("quantity")->GetTitle()->GetSortMarker(), smUpVx);
}

TEST_F(MainForm, AValidFilterRunsInTheDatabaseAndABadOneKeepsIt) {
    ASSERT_TRUE(Form->ApplyFilter("amount > 500"));
    Form->FinishBackgroundWork();
    const std::int64_t expected = QueryInt("SELECT count(*) FROM orders WHERE amount > 500");
    EXPECT_EQ(Form->GetKnownCount(), expected);
    EXPECT_EQ(Form->GetFilterError(), "");

    // Three ways to be wrong: an unfinished expression, an unknown column and an unclosed quote.
    // After each of them the old filter must still be set, switched on and give the same count.
    for (const char* bad : {"amount >", "nosuchcolumn = 1", "amount = 'x"}) {
        EXPECT_FALSE(Form->ApplyFilter(bad)) << bad;
        EXPECT_NE(Form->GetFilterError(), "") << bad;
        EXPECT_EQ(Form->GetTable()->GetFilter(), "amount > 500") << bad;
        EXPECT_TRUE(Form->GetTable()->GetFiltered()) << bad;
        Form->FinishBackgroundWork();
        EXPECT_EQ(Form->GetTable()->GetRecordCount(), expected) << bad;
    }
    // An empty box shows every row again.
    ASSERT_TRUE(Form->ApplyFilter(""));
    Form->FinishBackgroundWork();
    EXPECT_EQ(Form->GetKnownCount(), 300);
}

TEST_F(MainForm, DeletingSelectedRowsAsksFirst) {
    Form->GetGrid()->SetFocus();
    Sim.PressKey(VK_DOWN, {ssShift});
    Sim.PressKey(VK_DOWN, {ssShift});
    // The current row counts too: the first row and two Shift+Downs make 3 selected records.
    ASSERT_EQ(Form->GetGrid()->GetBookmarks()->GetCount(), 3);
    EXPECT_NE(Form->GetStatusBar()->GetAllText().find("3 selected"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();

    // The answer is queued before the call, since the question comes up and is answered while the
    // call runs.
    Answers.push_back(mrNo);
    EXPECT_FALSE(Form->DeleteSelectedRows());
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders"), 300);
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], "Delete the 3 selected records?");

    // The selection outlives the No, so the same three rows, ids 1 to 3, go now and 300 becomes
    // 297.
    Answers.push_back(mrYes);
    EXPECT_TRUE(Form->DeleteSelectedRows()) << Errors();
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders"), 297);
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders WHERE id IN (1, 2, 3)"), 0);
}

TEST_F(MainForm, ThePlainShortcutDeletesThroughTheSameQuestion) {
    Form->GetGrid()->SetFocus();
    Answers.push_back(mrYes);
    Sim.PressKey(VK_DELETE, {ssCtrl});
    ASSERT_EQ(Questions.size(), 1u);
    // With nothing selected, the question speaks of the current record instead of a number of
    // records.
    EXPECT_EQ(Questions[0], "Delete the current record?");
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders WHERE id = 1"), 0);
}

TEST_F(MainForm, EditsArePostedToTheFile) {
    ASSERT_TRUE(Form->SetFieldText("quantity", "7"));
    // The date is read month first, so 2/3/2022 is stored as 2022-02-03.
    ASSERT_TRUE(Form->SetFieldText("order_date", "2/3/2022"));
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    EXPECT_EQ(QueryInt("SELECT quantity FROM orders WHERE id = 1"), 7);
    EXPECT_EQ(Query("SELECT order_date FROM orders WHERE id = 1").AsString(), "2022-02-03");
    ASSERT_TRUE(Form->SetFieldText("paid", "True"));
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    EXPECT_EQ(QueryInt("SELECT paid FROM orders WHERE id = 1"), 1);
}

TEST_F(MainForm, ARefusedPostShowsTheDatabasesMessageAndKeepsTheText) {
    const std::int64_t before = QueryInt("SELECT quantity FROM orders WHERE id = 1");
    ASSERT_TRUE(Form->SetFieldText("quantity", "0"));
    EXPECT_FALSE(Form->PostRecord());
    ASSERT_FALSE(Reported.empty());
    EXPECT_NE(Reported.back().find("CHECK constraint failed"), std::string::npos) << Reported.back();
    EXPECT_EQ(Form->GetTable()->GetState(), dsEdit);
    // The refused value stays in the record being edited while the file keeps the old one, so the
    // user can mend it without typing the rest again.
    EXPECT_EQ(Field("quantity")->GetAsString(), "0");
    EXPECT_EQ(QueryInt("SELECT quantity FROM orders WHERE id = 1"), before);
    // Mended, it posts.
    ASSERT_TRUE(Form->SetFieldText("quantity", "4"));
    EXPECT_TRUE(Form->PostRecord()) << Errors();
    EXPECT_EQ(QueryInt("SELECT quantity FROM orders WHERE id = 1"), 4);
}

TEST_F(MainForm, TextThatIsNoValueIsRefusedBeforeThePost) {
    // Text that is no integer fails in SetFieldText already, unlike the 0 above, which is a number
    // and fails at the post. The cancel then leaves the table in dsBrowse.
    EXPECT_FALSE(Form->SetFieldText("quantity", "many"));
    EXPECT_FALSE(Reported.empty());
    Form->CancelRecord();
    EXPECT_EQ(Form->GetTable()->GetState(), dsBrowse);
}

TEST_F(MainForm, InsertsAddARowToTheFile) {
    ASSERT_TRUE(Form->InsertRecord());
    // No id is given and the post still has to succeed. The keys are written directly here,
    // although the grid shows names for these two references.
    for (auto [field, text] : {std::pair{"customer_id", "3"}, std::pair{"product_id", "2"},
                               std::pair{"order_date", "1/5/2024"}, std::pair{"amount", "12.5"},
                               std::pair{"quantity", "2"}})
        ASSERT_TRUE(Form->SetFieldText(field, text)) << field << Errors();
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders"), 301);
    // Expects exactly one such row, so the fixture must hold no other order with that date and
    // quantity.
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders WHERE order_date = '2024-01-05' AND quantity = 2"), 1);
}

TEST_F(MainForm, TheLayoutComesBackAfterARestart) {
    TDBGridVX* grid = Form->GetGrid();
    // Widths are set by the grid's own column number, while GetIndex counts data columns;
    // DataToRawColumn turns one into the other.
    const int raw = grid->DataToRawColumn(Column("amount")->GetIndex());
    grid->SetColWidths(raw, 211);
    Column("quantity")->SetVisible(false);
    Form->TitleBtnClick(grid, 0, Column("amount"));
    // The old window is closed and its messages are handled before a new one is made, so the
    // width, the hidden column and the sort have to come from what was kept outside the form.
    Form->Close();
    Sim.ProcessMessages();
    ResetApplication();

    Form = NewForm();
    ASSERT_TRUE(Form->OpenDatabase(Db.Path(), "orders")) << Errors();
    EXPECT_EQ(Column("amount")->GetWidth(), 211);
    EXPECT_FALSE(Column("quantity")->GetVisible());
    EXPECT_EQ(Column("amount")->GetTitle()->GetSortMarker(), smUpVx);
    // The sort is applied to the data again, not just drawn as a marker.
    EXPECT_DOUBLE_EQ(Field("amount")->GetAsFloat(), Query("SELECT min(amount) FROM orders").AsFloat());
}

TEST_F(MainForm, SwitchingTablesKeepsEachLayout) {
    TDBGridVX* grid = Form->GetGrid();
    grid->SetColWidths(grid->DataToRawColumn(Column("quantity")->GetIndex()), 155);
    ASSERT_TRUE(Form->ChooseTable("customers"));
    EXPECT_EQ(Form->GetTableName(), "customers");
    EXPECT_EQ(Column("credit_limit")->GetFooter()->GetValueType(), fvtSum);
    ASSERT_TRUE(Form->ChooseTable("orders"));
    EXPECT_EQ(Column("quantity")->GetWidth(), 155);
}

TEST_F(MainForm, AMissingTableIsAClearError) {
    EXPECT_FALSE(Form->ChooseTable("no_such_table"));
    ASSERT_FALSE(Reported.empty());
    EXPECT_NE(Reported.back().find("no_such_table"), std::string::npos);
    // The table shown stays.
    EXPECT_EQ(Form->GetTableName(), "orders");
}

TEST_F(MainForm, AFileThatIsNoDatabaseLeavesTheWindowAsItWas) {
    vx::test::TTempDatabaseFile junk{"vxgrid-junk"};
    {
        std::ofstream out(junk.Path());
        out << "this is a text file, not a database\n";
    }
    // The failed open must not cost the user the open database: its path and the active table
    // stay.
    EXPECT_FALSE(Form->OpenDatabase(junk.Path()));
    ASSERT_FALSE(Reported.empty());
    EXPECT_NE(Reported.back().find("not a database"), std::string::npos) << Reported.back();
    EXPECT_EQ(Form->GetDatabasePath(), Db.Path());
    EXPECT_TRUE(Form->GetTable()->GetActive());
    EXPECT_FALSE(Form->OpenDatabase(junk.Path() + ".missing"));
    EXPECT_NE(Reported.back().find("does not exist"), std::string::npos) << Reported.back();
}

TEST_F(MainForm, OddNamesAndATableWithoutAKey) {
    {
        TSQLiteConnection c;
        c.SetDatabaseName(Db.Path());
        c.Open();
        // In SQL a doubled quote inside a quoted name stands for one, so the table is called
        // we"ird [table], and that is the form in which OpenDatabase gets it below. The hex
        // escapes are UTF-8 bytes.
        c.ExecSQL("CREATE TABLE \"we\"\"ird [table]\" (\"sp ace\" TEXT, \"\xC3\xBCn\xC3\xAF\" INTEGER, \"select\" REAL)");
        c.ExecSQL("INSERT INTO \"we\"\"ird [table]\" VALUES ('a', 1, 1.5), ('b', 2, 2.5)");
    }
    ASSERT_TRUE(Form->OpenDatabase(Db.Path(), "we\"ird [table]")) << Errors();
    // Without a key there is no column to freeze, yet an edit must still find its row in the file.
    EXPECT_EQ(Form->GetGrid()->GetFrozenCols(), 0);
    EXPECT_EQ(Column("select")->GetFooter()->GetValueType(), fvtSum);
    ASSERT_TRUE(Form->SetFieldText("sp ace", "z\"'"));
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    EXPECT_EQ(Query("SELECT \"sp ace\" FROM \"we\"\"ird [table]\" WHERE \"\xC3\xBCn\xC3\xAF\" = 1").AsString(), "z\"'");
    TDBGridVX* grid = Form->GetGrid();
    grid->SetColWidths(grid->DataToRawColumn(0), 99);
    // Going away and coming back checks that the layout is kept under this odd name as well.
    ASSERT_TRUE(Form->ChooseTable("orders"));
    ASSERT_TRUE(Form->ChooseTable("we\"ird [table]"));
    EXPECT_EQ(grid->GetColumns()->GetColumn(0)->GetWidth(), 99);
}

TEST_F(MainForm, ExportWritesTheShownRows) {
    ASSERT_TRUE(Form->ApplyFilter("quantity = 1"));
    vx::test::TTempFolder out{"vxgrid_csv"};
    ASSERT_TRUE(Form->ExportCsv(out.Path("rows.csv"))) << Errors();
    std::ifstream in(out.Path("rows.csv"));
    std::string line;
    int lines = 0;
    std::getline(in, line);
    // rfind with position 0 can match at the start alone, so this tests that the header begins
    // with the id column.
    EXPECT_EQ(line.rfind("id,", 0), 0u) << line;
    while (std::getline(in, line)) ++lines;
    // Takes each line for a row, which holds as long as no exported text contains a line break.
    // The header was read off before the loop.
    EXPECT_EQ(lines, QueryInt("SELECT count(*) FROM orders WHERE quantity = 1"));
}

TEST(CsvField, QuotesWhatNeedsIt) {
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    // A quote inside the text is doubled and the whole is wrapped: say "hi" becomes "say ""hi""".
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

TEST(LayoutSection, KeepsToCharactersTheStoreHolds) {
    const std::string section = LayoutSectionFor("/tmp/a b.db", "t]=\xC3\xBC");
    // The path and table given here hold a space, a ] and a =, none of which may reach the section
    // name. Both have to count in it, or two tables would share one layout.
    EXPECT_EQ(section.find_first_of(" ]=\n"), std::string::npos) << section;
    EXPECT_NE(LayoutSectionFor("/tmp/x.db", "a"), LayoutSectionFor("/tmp/x.db", "b"));
    EXPECT_NE(LayoutSectionFor("/tmp/x.db", "a"), LayoutSectionFor("/tmp/y.db", "a"));
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

using DataFeatures = VxGridFixture;

TEST_F(DataFeatures, ReferencesAreShownByTheReferencedTablesText) {
    // A reference column is named by the key column, a dot and the text column of the referenced
    // table.
    TColumnVX* customer = Column("customer_id.name");
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->GetTitle()->GetCaption(), "customer");
    ASSERT_NE(Column("product_id.name"), nullptr);
    // The key columns themselves are not shown a second time, and nothing
    // sums a reference.
    EXPECT_EQ(Column("customer_id"), nullptr);
    EXPECT_NE(customer->GetFooter()->GetValueType(), fvtSum);
    EXPECT_NE(Column("product_id.name")->GetFooter()->GetValueType(), fvtSum);
    const std::string name = Query("SELECT c.name FROM orders o JOIN customers c ON c.id = o.customer_id "
                                   "WHERE o.id = 1").AsString();
    EXPECT_EQ(Field("customer_id.name")->GetDisplayText(), name);
    // Choosing a name stores the row's key.
    const std::string other = Query("SELECT name FROM customers WHERE id = 7").AsString();
    // The form finds the row by its name and stores the key, so the name of customer 7 must belong
    // to no other customer for the 7 below.
    ASSERT_TRUE(Form->SetFieldText("customer_id.name", other)) << Errors();
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    EXPECT_EQ(QueryInt("SELECT customer_id FROM orders WHERE id = 1"), 7);
    // A name no row has is refused before anything is written.
    EXPECT_FALSE(Form->SetFieldText("customer_id.name", "Nobody Of That Name"));
    Form->CancelRecord();
    EXPECT_EQ(QueryInt("SELECT customer_id FROM orders WHERE id = 1"), 7);
}

TEST_F(DataFeatures, CheckListsBecomePickListsAndReferencesWithoutTextStayKeys) {
    {
        TSQLiteConnection c;
        c.SetDatabaseName(Db.Path());
        c.Open();
        c.ExecSQL("CREATE TABLE codes (code INTEGER PRIMARY KEY)");
        // The lists come from the CHECK constraints, for an integer column as well: level IN (1,
        // 2, 3) gives the three texts 1, 2 and 3.
        c.ExecSQL("CREATE TABLE tickets (id INTEGER PRIMARY KEY, state TEXT NOT NULL CHECK (state IN ('open', "
                  "'closed', 'won''t fix')), level INTEGER CHECK (level IN (1, 2, 3)), code INTEGER REFERENCES "
                  "codes(code), cost REAL)");
        c.ExecSQL("INSERT INTO codes VALUES (5)");
        c.ExecSQL("INSERT INTO tickets VALUES (1, 'open', 2, 5, 1.5)");
    }
    ASSERT_TRUE(Form->OpenDatabase(Db.Path(), "tickets")) << Errors();
    ASSERT_NE(Column("state"), nullptr);
    EXPECT_EQ(Column("state")->GetPickList()->GetText(), "open\nclosed\nwon't fix\n");
    EXPECT_EQ(Column("level")->GetPickList()->GetText(), "1\n2\n3\n");
    // A value from a list is no quantity to sum; a plain number is.
    EXPECT_NE(Column("level")->GetFooter()->GetValueType(), fvtSum);
    EXPECT_EQ(Column("cost")->GetFooter()->GetValueType(), fvtSum);
    // codes has no text to show: the key column stays as it is.
    ASSERT_NE(Column("code"), nullptr);
    EXPECT_EQ(Field("code")->GetFieldKind(), fkData);
    // The database still has the last word on a value outside the list.
    ASSERT_TRUE(Form->SetFieldText("state", "lost"));
    // The field takes lost without complaint and the CHECK refuses it at the post, so the pick
    // list is an offer and not a rule of its own.
    EXPECT_FALSE(Form->PostRecord());
    EXPECT_EQ(Query("SELECT state FROM tickets WHERE id = 1").AsString(), "open");
}

TEST_F(DataFeatures, TheCountArrivesFromTheBackgroundAndNumbersTheRecords) {
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(Form->GetKnownCount(), 300);
    EXPECT_TRUE(Form->GetTable()->GetSequenced());
    // A new filter forgets the count: the status bar says so until the
    // answer for the filter has come back.
    ASSERT_TRUE(Form->ApplyFilter("quantity = 2"));
    // -1 stands for a count that is not known yet.
    EXPECT_EQ(Form->GetKnownCount(), -1);
    EXPECT_NE(Form->GetStatusBar()->GetPanel(0).find("counting\u2026"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
    ASSERT_TRUE(Form->FinishBackgroundWork());
    const std::int64_t expected = QueryInt("SELECT count(*) FROM orders WHERE quantity = 2");
    EXPECT_EQ(Form->GetKnownCount(), expected);
    Form->GetGrid()->SetFocus();
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_DOWN);
    // Two Downs from the first record give record 3, so the filter has to leave at least three
    // rows.
    EXPECT_NE(Form->GetStatusBar()->GetPanel(0).find("Record 3 of " + std::to_string(expected)), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
}

TEST_F(DataFeatures, ACountThatAnOwnWriteOvertookIsMadeAgain) {
    // The answer for 300 rows comes after a row was added: it is not taken.
    ASSERT_TRUE(Form->InsertRecord());
    // The texts are std::string throughout: the elements of the list must have one type, and the
    // names come from temporaries, whose characters a plain pointer would outlive.
    for (auto [field, text] : {std::pair{"customer_id.name", Query("SELECT name FROM customers WHERE id = 1").AsString()},
                               std::pair{"product_id.name", Query("SELECT name FROM products WHERE id = 1").AsString()},
                               std::pair{"order_date", std::string("1/5/2024")}, std::pair{"amount", std::string("1")},
                               std::pair{"quantity", std::string("1")}})
        ASSERT_TRUE(Form->SetFieldText(field, text)) << field << Errors();
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    // The count was not waited for before the insert, so it may have been made for 300 rows. What
    // is known in the end has to be 301 and not the older answer.
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(Form->GetKnownCount(), 301);
    EXPECT_EQ(Form->GetTable()->GetRecordCount(), 301);
}

TEST_F(DataFeatures, SortingGivesTheColumnsOrderWithOrWithoutAnIndex) {
    // amount has an index, quantity has none.
    for (const char* column : {"amount", "quantity"}) {
        // SortByField steps like a click on a title: the first call sorts up, the second down, and
        // the third returns to the key, so that the next column starts from there.
        ASSERT_TRUE(Form->SortByField(column));
        ASSERT_TRUE(Form->FinishBackgroundWork());
        EXPECT_EQ(Form->GetKnownCount(), 300) << column;
        std::vector<double> seen;
        TSQLiteTable* table = Form->GetTable();
        // With the controls disabled, the grid does not follow the scan through all 300 records.
        table->DisableControls();
        for (table->First(); !table->GetEOF(); table->Next()) seen.push_back(table->FieldByName(column)->GetAsFloat());
        table->EnableControls();
        ASSERT_EQ(seen.size(), 300u) << column;
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << column;
        ASSERT_TRUE(Form->SortByField(column));
        table->First();
        EXPECT_DOUBLE_EQ(table->FieldByName(column)->GetAsFloat(),
                         Query(std::string("SELECT max(") + column + ") FROM orders").AsFloat());
        ASSERT_TRUE(Form->SortByField(column));
    }
}

TEST_F(DataFeatures, EscStopsAnExportAndNothingIsWritten) {
    {
        TSQLiteConnection c;
        c.SetDatabaseName(Db.Path());
        c.Open();
        // The recursive query makes 5000 rows, enough for the export to come upon the waiting Esc
        // before it is done.
        c.ExecSQL("CREATE TABLE many AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "SELECT i AS id, i * 2 AS twice FROM n");
    }
    ASSERT_TRUE(Form->ChooseTable("many")) << Errors();
    vx::test::TTempFolder out{"vxgrid_csv_cancel"};
    Form->GetGrid()->SetFocus();
    // With automatic processing on, the Esc would be handled before the export began. Held in the
    // queue, it is found by the export while that runs.
    Sim.SetAutoProcess(false);
    Sim.KeyDown(VK_ESCAPE);
    EXPECT_FALSE(Form->ExportCsv(out.Path("rows.csv")));
    Sim.SetAutoProcess(true);
    Sim.ProcessMessages();
    EXPECT_FALSE(std::filesystem::exists(out.Path("rows.csv")));
    EXPECT_NE(Form->GetStatusBar()->GetAllText().find("cancelled"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
    // Without an Esc it goes through.
    EXPECT_TRUE(Form->ExportCsv(out.Path("rows.csv"))) << Errors();
    EXPECT_TRUE(std::filesystem::exists(out.Path("rows.csv")));
}

TEST_F(DataFeatures, AColumnWithASumIsWideEnoughForIt) {
    TDBGridVX* grid = Form->GetGrid();
    TCanvas* canvas = grid->GetCanvas();
    for (const char* name : {"amount", "quantity"}) {
        TColumnVX* column = Column(name);
        // TextWidth measures in the canvas's current font, so the footer's font has to be set
        // first; the grid's own text may be narrower.
        canvas->GetFont()->Assign(column->GetFooter()->GetFont());
        EXPECT_GE(column->GetWidth(), canvas->TextWidth(grid->GetFooterValue(0, column))) << name;
    }
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

using BigTables = VxGridFixture;

TEST_F(BigTables, WithoutLiveSumsTheFootersShowNoZerosAndTheCountOnceKnown) {
    // Its largest rowid makes the table look far too big for live sums.
    {
        TSQLiteConnection c;
        c.SetDatabaseName(Db.Path());
        c.Open();
        c.ExecSQL("CREATE TABLE wide (id INTEGER PRIMARY KEY, amount REAL)");
        c.ExecSQL("INSERT INTO wide VALUES (1, 2.5), (2, 4), (50000000, 1)");
    }
    ASSERT_TRUE(Form->ChooseTable("wide")) << Errors();
    TDBGridVX* grid = Form->GetGrid();
    EXPECT_FALSE(grid->GetSumList()->GetActive());
    ASSERT_TRUE(Form->FinishBackgroundWork());
    // The footer under id takes its number from the background count: 3 rows at first, then 2
    // under the filter, as the amounts 2.5 and 4 pass amount > 2 and 1 does not.
    EXPECT_EQ(grid->GetFooterValue(0, Column("id")), "3");
    EXPECT_EQ(grid->GetFooterValue(0, Column("amount")), "");
    ASSERT_TRUE(Form->ApplyFilter("amount > 2"));
    EXPECT_EQ(grid->GetFooterValue(0, Column("id")), "");
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(grid->GetFooterValue(0, Column("id")), "2");
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

using ScrollBar = VxGridFixture;

SCROLLINFO VerticalBar(TDBGridVX* grid) {
    SCROLLINFO info;
    // The mask has to be set before the call, as it says which members are to be filled in.
    info.fMask = SIF_ALL;
    GetScrollInfo(grid->GetHandle(), SB_VERT, info);
    return info;
}

TEST_F(ScrollBar, IsAGaugeUntilTheCountArrivesThenNumbersTheRecords) {
    TDBGridVX* grid = Form->GetGrid();
    // A filter makes the count unknown: the bar cannot number the records.
    ASSERT_TRUE(Form->ApplyFilter("quantity > 1"));
    // While the count is unknown, the bar has a small range from 0 to 4 in place of record
    // numbers.
    SCROLLINFO gauge = VerticalBar(grid);
    EXPECT_EQ(gauge.nMin, 0);
    EXPECT_EQ(gauge.nMax, 4);
    EXPECT_EQ(gauge.nPos, 0);
    ASSERT_TRUE(Form->FinishBackgroundWork());
    Sim.ProcessMessages();
    const std::int64_t count = QueryInt("SELECT count(*) FROM orders WHERE quantity > 1");
    SCROLLINFO numbered = VerticalBar(grid);
    EXPECT_EQ(numbered.nMin, 1);
    // Windows lets the thumb go no further than nMax - nPage + 1. With 200 records and a page of
    // 10, nMax is 209 and the furthest position 200, the last record.
    EXPECT_EQ(numbered.nMax, count + static_cast<int>(numbered.nPage) - 1);
    EXPECT_EQ(numbered.nPos, 1);
    grid->SetFocus();
    Sim.PressKey(VK_END, {ssCtrl});
    EXPECT_EQ(VerticalBar(grid).nPos, count);
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

using Selecting = VxGridFixture;

TEST_F(Selecting, SelectAllSumsTheColumnInTheDatabaseAndEscStopsIt) {
    ASSERT_TRUE(Form->FinishBackgroundWork());
    TDBGridVX* grid = Form->GetGrid();
    grid->SetFocus();
    grid->SetSelectedField(Field("quantity"));
    Form->SelectAllRows();
    EXPECT_EQ(grid->GetBookmarks()->GetCount(), 300);
    const std::string sum = FormatFloat("#,##0.##", Query("SELECT sum(quantity) FROM orders").AsFloat());
    EXPECT_NE(Form->GetStatusBar()->GetAllText().find("300 selected, sum of quantity " + sum), std::string::npos)
        << Form->GetStatusBar()->GetAllText();

    {
        TSQLiteConnection c;
        c.SetDatabaseName(Db.Path());
        c.Open();
        c.ExecSQL("CREATE TABLE many AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "SELECT i AS id, i * 2 AS twice FROM n");
    }
    ASSERT_TRUE(Form->ChooseTable("many")) << Errors();
    // Moves off the first record, so that a cancelled selection that jumped to the top would be
    // noticed.
    Sim.PressKey(VK_DOWN);
    const std::int64_t at = Field("id")->GetAsInteger();
    Sim.SetAutoProcess(false);
    Sim.KeyDown(VK_ESCAPE);
    Form->SelectAllRows();
    Sim.SetAutoProcess(true);
    Sim.ProcessMessages();
    // A cancelled run leaves nothing selected, not the part it had reached.
    EXPECT_EQ(grid->GetBookmarks()->GetCount(), 0);
    EXPECT_EQ(Field("id")->GetAsInteger(), at);
    EXPECT_NE(Form->GetStatusBar()->GetAllText().find("Selection cancelled"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

using KeyListSort = VxGridFixture;

TEST_F(KeyListSort, AnIndexedColumnSortsThroughItsIndexAndAnotherThroughAKeyList) {
    ASSERT_TRUE(Form->SortByField("amount"));
    EXPECT_FALSE(Form->GetTable()->GetUsesKeyList());
    ASSERT_TRUE(Form->SortByField("quantity"));
    EXPECT_TRUE(Form->GetTable()->GetUsesKeyList());
    // The list knows its count: no count has to run.
    EXPECT_EQ(Form->GetKnownCount(), 300);
    EXPECT_TRUE(Form->GetTable()->GetSequenced());
    // Deleting a row in the sorted order takes it out of the list.
    const std::int64_t first = Field("id")->GetAsInteger();
    Answers.push_back(mrYes);
    ASSERT_TRUE(Form->DeleteSelectedRows()) << Errors();
    EXPECT_EQ(QueryInt("SELECT count(*) FROM orders WHERE id = " + std::to_string(first)), 0);
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(Form->GetKnownCount(), 299);
    // Back to the key order: the key pages again.
    ASSERT_TRUE(Form->SortByField("quantity"));
    // The sort was still up after the deletion, so two more calls pass through down to none.
    ASSERT_TRUE(Form->SortByField("quantity"));
    EXPECT_FALSE(Form->GetTable()->GetUsesKeyList());
}

TEST_F(KeyListSort, EscDuringTheSortKeepsTheOrderBefore) {
    // A short interval, so that a sort of 300 rows looks for the Esc before it is done.
    Form->GetTable()->SetSortProgressInterval(100);
    Form->GetGrid()->SetFocus();
    Sim.SetAutoProcess(false);
    Sim.KeyDown(VK_ESCAPE);
    // A cancelled sort still returns true, unlike a cancelled export or filter, so the marker and
    // the table's order have to tell what happened.
    EXPECT_TRUE(Form->SortByField("quantity"));
    Sim.SetAutoProcess(true);
    Sim.ProcessMessages();
    EXPECT_EQ(Column("quantity")->GetTitle()->GetSortMarker(), smNoneVx);
    EXPECT_EQ(Form->GetTable()->GetIndexFieldNames(), "");
    EXPECT_FALSE(Form->GetTable()->GetUsesKeyList());
    EXPECT_EQ(Field("id")->GetAsInteger(), 1);
    EXPECT_NE(Form->GetStatusBar()->GetAllText().find("Sorting cancelled"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(Form->GetKnownCount(), 300);
    // Sorted again without an Esc, it goes through.
    ASSERT_TRUE(Form->SortByField("quantity"));
    EXPECT_EQ(Column("quantity")->GetTitle()->GetSortMarker(), smUpVx);
    EXPECT_TRUE(Form->GetTable()->GetUsesKeyList());
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

TEST_F(Selecting, TheSelectionsSumLeavesTheShownRowsWhereTheyWere) {
    TDBGridVX* grid = Form->GetGrid();
    grid->SetFocus();
    // Five Downs make id 6 current, and two more with Shift select 6, 7 and 8. The active record
    // counts from 0, so it is 7 there.
    for (int i = 0; i < 5; ++i) Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_DOWN, {ssShift});
    Sim.PressKey(VK_DOWN, {ssShift});
    const int row = grid->GetDataLink()->GetActiveRecord();
    ASSERT_EQ(row, 7);
    grid->SetSelectedField(Field("amount"));
    // The step from amount to quantity is made with a key, so the sum follows the grid's own
    // change of column. It needs quantity to stand right after amount.
    Sim.PressKey(VK_RIGHT);
    ASSERT_EQ(grid->GetSelectedField(), Field("quantity"));
    const std::string sum = Query("SELECT sum(quantity) FROM orders WHERE id BETWEEN 6 AND 8").AsString();
    EXPECT_NE(Form->GetStatusBar()->GetAllText().find("3 selected, sum of quantity " + sum), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
    // Working out the sum must not move the shown rows: the active record and its id stay.
    EXPECT_EQ(grid->GetDataLink()->GetActiveRecord(), row);
    EXPECT_EQ(Field("id")->GetAsInteger(), 8);
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

TEST_F(DataFeatures, ReferencesAndListsWithOddNames) {
    {
        TSQLiteConnection c;
        c.SetDatabaseName(Db.Path());
        c.Open();
        // The names hold spaces, quotes and a keyword; in SQL "ref ""tbl""" is the table ref
        // "tbl".
        c.ExecSQL("CREATE TABLE \"ref \"\"tbl\"\"\" (\"k ey\" INTEGER PRIMARY KEY, \"n\xC3\xA4me\" TEXT)");
        c.ExecSQL("CREATE TABLE \"odd child\" (id INTEGER PRIMARY KEY, \"select\" INTEGER REFERENCES "
                  "\"ref \"\"tbl\"\"\"(\"k ey\"), \"st ate\" TEXT CHECK (\"st ate\" IN ('a''b', 'c')))");
        c.ExecSQL("INSERT INTO \"ref \"\"tbl\"\"\" VALUES (1, 'one'), (2, 'two')");
        c.ExecSQL("INSERT INTO \"odd child\" VALUES (1, 1, 'c')");
    }
    ASSERT_TRUE(Form->OpenDatabase(Db.Path(), "odd child")) << Errors();
    ASSERT_NE(Column("select.n\xC3\xA4me"), nullptr);
    EXPECT_EQ(Field("select.n\xC3\xA4me")->GetDisplayText(), "one");
    EXPECT_EQ(Column("st ate")->GetPickList()->GetText(), "a'b\nc\n");
    // The text two is turned into key 2, which is stored in the column called select.
    ASSERT_TRUE(Form->SetFieldText("select.n\xC3\xA4me", "two")) << Errors();
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    EXPECT_EQ(QueryInt("SELECT \"select\" FROM \"odd child\" WHERE id = 1"), 2);
    ASSERT_TRUE(Form->SortByField("select.n\xC3\xA4me"));
    // With one row there is no order to check; the two sorts have to succeed on such names.
    ASSERT_TRUE(Form->SortByField("st ate"));
    EXPECT_EQ(Field("st ate")->GetAsString(), "c");
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

TEST_F(KeyListSort, EscDuringAFilterOfASortedTableKeepsTheFilterBefore) {
    ASSERT_TRUE(Form->SortByField("quantity"));
    ASSERT_TRUE(Form->GetTable()->GetUsesKeyList());
    Form->GetTable()->SetSortProgressInterval(100);
    Form->GetGrid()->SetFocus();
    Sim.SetAutoProcess(false);
    Sim.KeyDown(VK_ESCAPE);
    Sim.KeyDown(VK_ESCAPE);  // a second one does not stop putting the old filter back
    // A table sorted through a key list needs a new list for the filter, and the Esc stops that
    // work. The call returns false, and the reason goes to GetFilterError and not to Reported.
    EXPECT_FALSE(Form->ApplyFilter("amount > 100"));
    Sim.SetAutoProcess(true);
    Sim.ProcessMessages();
    EXPECT_NE(Form->GetFilterError().find("Cancelled"), std::string::npos) << Form->GetFilterError();
    EXPECT_TRUE(Reported.empty()) << Errors();
    EXPECT_FALSE(Form->GetTable()->GetFiltered());
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(Form->GetKnownCount(), 300);
    // The old sort is still in force, with the smallest quantity on top.
    EXPECT_EQ(Field("quantity")->GetAsInteger(), QueryInt("SELECT min(quantity) FROM orders"));
}

}  // namespace
}  // namespace vx::vxgrid::test

namespace vx::vxgrid::test {
namespace {

TEST_F(DataFeatures, ACountArrivingDuringAnEditNumbersTheRecordsOnceTheEditEnds) {
    Form->RefreshData();
    // RefreshData forgets the count, which lets the test begin an edit before the new one has come
    // in.
    ASSERT_EQ(Form->GetKnownCount(), -1);
    ASSERT_TRUE(Form->SetFieldText("quantity", "6"));
    ASSERT_TRUE(Form->FinishBackgroundWork());
    EXPECT_EQ(Form->GetKnownCount(), 300);
    // The edit is left alone: what was typed is still there.
    EXPECT_EQ(Form->GetTable()->GetState(), dsEdit);
    // The count is known but not yet used for numbering, since the table is in the middle of an
    // edit. The table is sequenced once the post is through and the messages have run.
    EXPECT_FALSE(Form->GetTable()->GetSequenced());
    EXPECT_EQ(Field("quantity")->GetAsString(), "6");
    ASSERT_TRUE(Form->PostRecord()) << Errors();
    Sim.ProcessMessages();
    EXPECT_TRUE(Form->GetTable()->GetSequenced());
    EXPECT_NE(Form->GetStatusBar()->GetPanel(0).find("Record 1 of 300"), std::string::npos)
        << Form->GetStatusBar()->GetAllText();
    EXPECT_EQ(QueryInt("SELECT quantity FROM orders WHERE id = 1"), 6);
}

}  // namespace
}  // namespace vx::vxgrid::test
