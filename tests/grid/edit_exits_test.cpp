// Every way out of an edit keeps or posts what the user typed into a cell
// over an SQLite table: leaving the cell, the record, the grid, closing the
// form, the grid going, a failing post, a cancelled drop-down. The file is
// read back through a connection of its own.

#include <functional>

#include "tests/grid/editing_fixture.h"

#include "platform/controls/forms.h"
#include "platform/db/db.h"
#include "platform/stdctrls/stdctrls.h"
#include "tests/support/temp_files.h"

namespace vx::testing_grid {
namespace {

class SQLiteEditing : public Editing {
protected:
    // The CHECK constraint makes SQLite refuse the name 'bad', which gives the failing post its
    // error. The extra edit box is there to take the focus away from the grid, and the pick list
    // gives the name column the drop-down that two of the exits open.
    void SetUp() override {
        Editing::SetUp();
        Table = OpenSQLiteTable(File.Path(),
                                {"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT CHECK (name <> 'bad'))",
                                 "INSERT INTO items VALUES (1, 'one'), (2, 'two'), (3, 'three')"},
                                "items");
        Source->SetDataSet(Table);
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(450, 10, 100, 20);
        Column = AddColumn("name");
        Column->GetPickList()->SetText("alpha\nbeta");
        AddColumn("id");
    }
    std::string NameInFile(int id) {
        // A separate connection sees what has been committed to the file, not what the table still
        // holds in memory.
        TSQLiteConnection other;
        other.SetDatabaseName(File.Path());
        other.Open();
        return other.QueryValue("SELECT name FROM items WHERE id = " + std::to_string(id)).AsString();
    }
    // Posts what is still being edited, as the application would.
    void PostEdits() {
        // Some exits, such as moving to another record, have posted already and leave nothing to
        // post here.
        if (Table->GetState() == dsEdit) Table->Post();
    }

    test::TTempDatabaseFile File;
    TSQLiteTable* Table = nullptr;
    TEdit* Other = nullptr;
    TColumnVX* Column = nullptr;
};

struct ExitCase {
    const char* Name;
    // Takes the base fixture because EditExits is declared further down; the cases that need its
    // accessors cast to it.
    std::function<void(SQLiteEditing&, TSimulator&)> Leave;
};
// GoogleTest finds this function by its name and prints the case's name instead of raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.Name; }

class EditExits : public SQLiteEditing, public testing::WithParamInterface<ExitCase> {
public:
    // Opens protected members to the case functions, which stand outside the class. The pointer is
    // returned by reference so that a case can free the grid and set it to null.
    TTestGrid*& TheGrid() { return Grid; }
    TEdit* TheOther() { return Other; }
    TForm* TheForm() { return Form; }
};

TEST_P(EditExits, KeepTheTypedText) {
    OpenEditor(0);
    Sim.TypeText("typed");
    ASSERT_EQ(Grid->GetEditTextValue(), "typed");
    GetParam().Leave(*this, Sim);
    Sim.ProcessMessages();
    PostEdits();
    EXPECT_EQ(NameInFile(1), "typed");
    // The neighbouring record must stay as it was, even when the exit moves onto it.
    EXPECT_EQ(NameInFile(2), "two");
}

// In both drop-down cases the Down key moves to an entry of the pick list, and leaving by Esc or
// by a change of focus must keep the typed text, not alpha or beta.
INSTANTIATE_TEST_SUITE_P(
    Paths, EditExits,
    testing::Values(
        ExitCase{"LeaveTheCell", [](SQLiteEditing&, TSimulator& sim) { sim.PressKey(VK_TAB); }},
        ExitCase{"LeaveTheRecord", [](SQLiteEditing&, TSimulator& sim) { sim.PressKey(VK_DOWN); }},
        ExitCase{"LeaveTheGrid",
                 [](SQLiteEditing& f, TSimulator&) { static_cast<EditExits&>(f).TheOther()->SetFocus(); }},
        ExitCase{"CloseTheForm", [](SQLiteEditing& f, TSimulator&) { static_cast<EditExits&>(f).TheForm()->Close(); }},
        ExitCase{"FreeTheGrid",
                 [](SQLiteEditing& f, TSimulator&) {
                     TTestGrid*& grid = static_cast<EditExits&>(f).TheGrid();
                     // The grid goes in the middle of the edit, so the text has to reach the
                     // record before the editor is gone.
                     delete grid;
                     grid = nullptr;
                 }},
        ExitCase{"CancelTheDropDown",
                 [](SQLiteEditing&, TSimulator& sim) {
                     sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
                     sim.PressKey(VK_DOWN);
                     sim.PressKey(VK_ESCAPE);
                 }},
        ExitCase{"ClickOutsideTheDropDown",
                 [](SQLiteEditing& f, TSimulator& sim) {
                     sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
                     sim.PressKey(VK_DOWN);
                     static_cast<EditExits&>(f).TheOther()->SetFocus();
                 }}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.Name); });

TEST_F(SQLiteEditing, AFailingPostKeepsTheTextAndTheEditStateUntilItIsMended) {
    TApplicationErrors errors;
    OpenEditor(0);
    Sim.TypeText("bad");
    // Down leaves the record and so posts it. The constraint refuses, and the edit state and the
    // text stay as they are.
    Sim.PressKey(VK_DOWN);
    ASSERT_EQ(errors.Messages.size(), 1u);
    EXPECT_EQ(Table->GetState(), dsEdit);
    EXPECT_EQ(Editor()->GetText(), "bad");
    EXPECT_EQ(NameInFile(1), "one");
    // Selects the refused text so that typing replaces it instead of adding to it.
    Editor()->SelectAll();
    Sim.TypeText("good");
    Sim.PressKey(VK_DOWN);
    // Still the one message from before: the second attempt raised nothing new.
    EXPECT_EQ(errors.Messages.size(), 1u);
    EXPECT_EQ(NameInFile(1), "good");
}

TEST_F(SQLiteEditing, EscUndoesTheCellThenTheRecord) {
    OpenEditor(0);
    Sim.TypeText("typed");
    // The first Esc gives up the text in the cell and leaves the record in its edit state. The
    // second has no cell text to undo, so it cancels the record, and the focus is back on the
    // grid.
    Sim.PressKey(VK_ESCAPE);
    EXPECT_EQ(Table->GetState(), dsEdit);
    EXPECT_EQ(Table->FieldByName("name")->GetAsString(), "one");
    Sim.PressKey(VK_ESCAPE);
    EXPECT_EQ(Table->GetState(), dsBrowse);
    EXPECT_EQ(NameInFile(1), "one");
    EXPECT_TRUE(Grid->Focused());
}

}  // namespace
}  // namespace vx::testing_grid
