// The columns editor through the designer: one window per grid, the list
// of a grid's columns, every command, the selection handed to the
// inspector, and the designer's notifications.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/dialogs.h"
#include "platform/win/keys.h"
#include "tests/design/design_fixture.h"

namespace vx::test {
namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// Adds nothing to the fixture; it gives the plain tests a suite name of their own. The
// parameterized tests below derive from the fixture separately, since each suite has its own
// parameter type.
class ColumnsEditor : public DesignFixture {};

TEST_F(ColumnsEditor, TheWindowIsReadFromItsFormResource) {
    auto* e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetName(), "DBGridVXColumnsEditor");
    EXPECT_EQ(e->GetBoundsRect(), Bounds(373, 162, 349, 323));
    EXPECT_EQ(e->GetBorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(e->GetFont()->GetName(), "MS Sans Serif");
    EXPECT_EQ(e->GetFont()->GetHeight(), -11);
    EXPECT_EQ(e->ToolBar1->GetHeight(), 30);
    EXPECT_EQ(e->ToolBar1->GetImages(), e->ImageList1);
    EXPECT_EQ(e->ImageList1->GetCount(), 6);
    // Asserted, not just expected, because the loop below indexes eight buttons and eight hints.
    ASSERT_EQ(e->ToolBar1->GetButtonCount(), 8);
    const Strings hints{"Add New (Ins)", "Delete Selected (Del)", "", "Add All Fields", "Restore Defaults", "",
                        "Move Up", "Move Down"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e->ToolBar1->GetButton(i)->GetHint(), hints[std::size_t(i)]) << i;
    // Image indexes count from 0, so 5 is the last of the six images.
    EXPECT_EQ(e->tbMoveDown->GetImageIndex(), 5);
    EXPECT_TRUE(e->ToolButton3->IsSeparator());
    EXPECT_EQ(e->ListView1->GetViewStyle(), vsReport);
    EXPECT_TRUE(e->ListView1->GetMultiSelect());
    EXPECT_FALSE(e->ListView1->GetHideSelection());
    EXPECT_EQ(e->ListView1->GetPopupMenu(), e->PopupMenu1);
    // The list's first column is as wide as the client area, so a caption has the full width of
    // the window's list.
    EXPECT_EQ(e->ListView1->GetColumns()->GetItem(0)->GetWidth(), e->ListView1->GetClientWidth());
    EXPECT_EQ(e->miAddNew->GetShortCut(), TShortCut(VK_INSERT));
    EXPECT_EQ(e->miDeleteSelected->GetShortCut(), TShortCut(VK_DELETE));
    EXPECT_TRUE(e->N1->IsLine());
    EXPECT_EQ(e->PopupMenu1->GetItems()->GetCount(), 6);
}

// Asking for a grid that already has an editor must bring that window back, while another grid
// gets a window of its own. The count of open editors after each step shows which of the two
// happened.
TEST_F(ColumnsEditor, OneWindowPerGrid) {
    auto* second = new TDBGridVX(Form);
    second->SetName("DBGridVX2");
    second->SetParent(Form);
    // The second grid is made directly in code, so the designer is told of it by hand.
    Design->ComponentAdded(second);
    auto* e1 = Open();
    e1->SetWindowState(wsMinimized);
    EXPECT_EQ(Open(), e1);
    // The window was minimized before the second request, so the request must also restore it.
    EXPECT_EQ(e1->GetWindowState(), wsNormal);
    auto* e2 = Open(second);
    EXPECT_NE(e2, e1);
    EXPECT_EQ(Editors().size(), 2u);
    // Called without the Open helper, which would replace a null grid by DBGridVX1. A null grid
    // opens nothing, so the count stays at two.
    ShowColumnsEditor(Design.get(), nullptr);
    EXPECT_EQ(Editors().size(), 2u);
    // A closed editor is freed; opening again makes a new one.
    e1->Close();
    Sim.ProcessMessages();
    EXPECT_EQ(Editors().size(), 1u);
    // The result is not compared with e1: that window is freed, and a new one may get the same
    // address.
    EXPECT_NE(Open(), nullptr);
    EXPECT_EQ(Editors().size(), 2u);
}

// In the default state the grid has three columns it made up from the dataset, yet the editor
// lists none, because they are not the user's columns. Adding all fields turns the collection into
// a customized one, and the same three fields then appear in the list.
TEST_F(ColumnsEditor, ADefaultCollectionShowsAnEmptyListUntilAllFieldsAreAdded) {
    ASSERT_EQ(Grid->GetColumns()->GetState(), csDefault);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 3);
    auto* e = Open();
    EXPECT_EQ(e->GetCaption(), "Edition DBGridVX1.Columns");
    EXPECT_TRUE(Captions(e).empty());
    EXPECT_TRUE(e->tbAddAllFields->GetEnabled());
    EXPECT_FALSE(e->tbMoveUp->GetEnabled());
    EXPECT_FALSE(e->miSelectAll->GetEnabled());
    int asked = 0;
    // Counts the questions. With no customized columns there is nothing to delete, so the command
    // must run without asking.
    SetMessageDlgHook([&](TMessageForm&) { ++asked; return mrYes; });
    e->tbAddAllFields->Click();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Grid->GetColumns()->GetState(), csCustomized);
    EXPECT_EQ(Captions(e), (Strings{"0 - Name", "1 - Amount", "2 - ID"}));
    // Moving up is enabled as soon as the list has items, even with none selected; deleting needs
    // a selection.
    EXPECT_TRUE(e->tbMoveUp->GetEnabled());
    EXPECT_FALSE(e->tbDeleteSelected->GetEnabled());
    EXPECT_TRUE(Design->IsModified());
}

struct TAddAllCase {
    TModalResult Answer;
    // The field names of the grid's columns after the command, in order.
    std::vector<std::string> Want;
};

class AddAllFields : public DesignFixture, public testing::WithParamInterface<TAddAllCase> {};

// The grid starts with the single column ID, and the hook stands in for the user's answer. It also
// checks that No and Cancel are both offered, since they lead to different results.
TEST_P(AddAllFields, AsksBeforeReplacingExistingColumns) {
    Columns({"ID"});
    auto* e = Open();
    std::string question;
    SetMessageDlgHook([&](TMessageForm& dialog) {
        question = dialog.GetMessage();
        EXPECT_NE(dialog.FindButton(mbCancel), nullptr);
        EXPECT_NE(dialog.FindButton(mbNo), nullptr);
        return GetParam().Answer;
    });
    e->miAddAllFields->Click();
    EXPECT_EQ(question, "Delete existing columns?");
    EXPECT_EQ(FieldNames(), GetParam().Want);
    EXPECT_EQ(Captions(e).size(), GetParam().Want.size());
}

// Yes clears ID and adds the three dataset fields. No keeps ID and appends the three, so ID occurs
// twice and four columns result. Cancel leaves the one column as it was.
INSTANTIATE_TEST_SUITE_P(Answers, AddAllFields, testing::Values(
    TAddAllCase{mrYes, {"Name", "Amount", "ID"}},
    TAddAllCase{mrNo, {"ID", "Name", "Amount", "ID"}},
    TAddAllCase{mrCancel, {"ID"}}));

TEST_F(ColumnsEditor, AddAllFieldsWithoutADatasetDoesNothing) {
    Columns({"ID"});
    Grid->SetDataSource(nullptr);
    auto* e = Open();
    EXPECT_FALSE(e->tbAddAllFields->GetEnabled());
    // The failure is raised inside the hook, so a question fails the test even though Yes would
    // let the command go on.
    SetMessageDlgHook([&](TMessageForm&) { ADD_FAILURE() << "asked"; return mrYes; });
    e->miAddAllFields->Click();
    EXPECT_EQ(FieldNames(), Strings{"ID"});
}

TEST_F(ColumnsEditor, AddSelectsTheNewColumnForTheInspector) {
    Columns({"ID"});
    auto* e = Open();
    e->tbAddNew->Click();
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 2);
    // The new column has no field name yet, so the expected caption is built from its display name
    // instead of a fixed text.
    EXPECT_EQ(Captions(e), (Strings{"0 - ID", "1 - " + Grid->GetColumns()->GetColumn(1)->GetDisplayName()}));
    EXPECT_EQ(Selected(e), Ints{1});
    EXPECT_EQ(Selection(), TDesignerSelectionList({Grid->GetColumns()->GetColumn(1)}));
    EXPECT_TRUE(Design->IsModified());
    // The Ins key of the popup menu does the same.
    Sim.PressKey(VK_INSERT);
    EXPECT_EQ(Grid->GetColumns()->GetCount(), 3);
}

// With nothing selected in the list the inspector gets the collection itself. With items 0 and 2
// selected it gets column 2 and then column 0, so the order in the selection list matters to the
// comparison.
TEST_F(ColumnsEditor, TheInspectorEditsTheCollectionOrTheSelectedColumnsLastFirst) {
    Columns({"Name", "Amount", "ID"});
    auto* e = Open();
    ASSERT_TRUE(e->Active());
    EXPECT_EQ(Selection(), TDesignerSelectionList({Grid->GetColumns()}));
    Select(e, {0, 2});
    auto* columns = Grid->GetColumns();
    EXPECT_EQ(Selection(), TDesignerSelectionList({columns->GetColumn(2), columns->GetColumn(0)}));
    EXPECT_TRUE(e->tbDeleteSelected->GetEnabled());
    // The edit state tells the designer which commands apply: deleting is possible while a column
    // is selected and drops out when the selection is cleared.
    EXPECT_EQ(e->GetEditState(), TEditState{esCanDelete});
    e->ListView1->ClearSelection();
    EXPECT_EQ(Selection(), TDesignerSelectionList({columns}));
    EXPECT_EQ(e->GetEditState(), TEditState{});
    // Activated again after another window was active, the editor hands
    // its selection over again.
    Select(e, {1});
    Form->Show();
    // Overwrites the designer's selection while the editor's list still has item 1 selected.
    // Showing the editor must bring column 1 back without a new click in the list.
    Design->SetSelection({Form});
    e->Show();
    Sim.ProcessMessages();
    EXPECT_EQ(Selection(), TDesignerSelectionList({columns->GetColumn(1)}));
}

TEST_F(ColumnsEditor, AnInactiveEditorLeavesTheSelectionAlone) {
    Columns({"Name", "Amount"});
    auto* e = Open();
    SetActiveWindow(Form->GetHandle());
    Sim.ProcessMessages();
    // Without this the test would prove nothing, since an active editor does hand its selection
    // over.
    ASSERT_FALSE(e->Active());
    Design->SetSelection({Grid});
    Select(e, {1});
    EXPECT_EQ(Selection(), TDesignerSelectionList({Grid}));
}

// One deletion from the columns A, B, C, D. Both index lists count from 0: Select refers to the
// list before the deletion, SelectedAfter to the shorter list after it.
struct TDeleteCase {
    std::vector<int> Select;
    std::vector<std::string> Left;  // the columns listed after
    std::vector<int> SelectedAfter;
};

class DeleteSelected : public DesignFixture, public testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteSelected, FreesTheColumnsAndSelectsTheNextOne) {
    Columns({"A", "B", "C", "D"});
    auto* e = Open();
    e->ListView1->ClearSelection();
    // Items are selected one by one because the fixture's Select takes an initializer list, which
    // cannot be made from the case's vector.
    for (int i : GetParam().Select) e->ListView1->GetItems()->GetItem(i)->SetSelected(true);
    e->tbDeleteSelected->Click();
    std::vector<std::string> captions;
    // Captions carry the position, so the remaining columns must be renumbered: deleting B gives
    // "0 - A", "1 - C", "2 - D".
    for (std::size_t i = 0; i < GetParam().Left.size(); ++i)
        captions.push_back(std::to_string(i) + " - " + GetParam().Left[i]);
    EXPECT_EQ(Captions(e), captions);
    // With every column gone the grid makes up its own again, and the list
    // shows none of them.
    if (GetParam().Left.empty()) {
        EXPECT_EQ(Grid->GetColumns()->GetState(), csDefault);
    } else {
        EXPECT_EQ(FieldNames(), GetParam().Left);
    }
    EXPECT_EQ(Selected(e), GetParam().SelectedAfter);
    TDesignerSelectionList want;
    // Columns are added in ascending order, though the editor hands them over last first. That is
    // no conflict here, as each case leaves at most one selected; a case with two would have to
    // reverse this loop.
    for (int i : GetParam().SelectedAfter) want.Add(Grid->GetColumns()->GetColumn(i));
    if (want.GetCount() == 0) want.Add(Grid->GetColumns());
    EXPECT_EQ(Selection(), want);
}

// The selected index afterwards is the first deleted one, limited to the last remaining. Deleting
// 2 and 3 leaves two columns, so 2 becomes 1; deleting 0 and 2 leaves B and D with 0 selected,
// which is B.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteSelected, testing::Values(
    TDeleteCase{{2, 3}, {"A", "B"}, {1}},        // the last ones: the new last is selected
    TDeleteCase{{1}, {"A", "C", "D"}, {1}},      // the one after takes its place
    TDeleteCase{{0, 2}, {"B", "D"}, {0}},
    TDeleteCase{{0, 1, 2, 3}, {}, {}}));

TEST_F(ColumnsEditor, TheDesignersDeleteAndCutDeleteTheSelectedColumns) {
    Columns({"A", "B", "C"});
    auto* e = Open();
    Select(e, {0});
    Design->EditAction(eaCopy);
    EXPECT_EQ(FieldNames(), (Strings{"A", "B", "C"}));
    Design->EditAction(eaDelete);
    EXPECT_EQ(FieldNames(), (Strings{"B", "C"}));
    // No new selection is made: deleting A moved the selection to B at index 0, and the cut
    // removes that one.
    Design->EditAction(eaCut);
    EXPECT_EQ(FieldNames(), Strings{"C"});
    // Nothing selected: nothing to delete.
    e->ListView1->ClearSelection();
    Design->EditAction(eaDelete);
    EXPECT_EQ(FieldNames(), Strings{"C"});
}

// One move within A, B, C, D. Order holds the field names afterwards, and SelectedAfter the
// positions where the moved columns must still be selected.
struct TMoveCase {
    bool Up;
    std::vector<int> Select;
    std::vector<std::string> Order;
    std::vector<int> SelectedAfter;
};

class Move : public DesignFixture, public testing::WithParamInterface<TMoveCase> {};

TEST_P(Move, MovesTheSelectedColumnsByOne) {
    Columns({"A", "B", "C", "D"});
    auto* e = Open();
    // Cleared after the setup, so that the flag checked at the end speaks for the move alone.
    Design->SetModified(false);
    Select(e, std::initializer_list<int>{});
    for (int i : GetParam().Select) e->ListView1->GetItems()->GetItem(i)->SetSelected(true);
    (GetParam().Up ? e->tbMoveUp : e->tbMoveDown)->Click();
    EXPECT_EQ(FieldNames(), GetParam().Order);
    EXPECT_EQ(Selected(e), GetParam().SelectedAfter);
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < GetParam().Order.size(); ++i)
        captions.push_back(std::to_string(i) + " - " + GetParam().Order[i]);
    EXPECT_EQ(Captions(e), captions);
    // A move that changes nothing, such as A up from the top, must not mark the form as modified.
    EXPECT_EQ(Design->IsModified(), GetParam().Order != Strings({"A", "B", "C", "D"}));
}

// A selected column at the edge does not hold back the others. Moving 0 and 2 up leaves A in place
// and deselects it, while C passes B: the order is A, C, B, D with index 1 selected.
INSTANTIATE_TEST_SUITE_P(Cases, Move, testing::Values(
    TMoveCase{true, {0}, {"A", "B", "C", "D"}, {}},          // the first stays and is no longer selected
    TMoveCase{true, {1, 2}, {"B", "C", "A", "D"}, {0, 1}},   // a block moves as a whole
    TMoveCase{true, {0, 2}, {"A", "C", "B", "D"}, {1}},
    TMoveCase{false, {3}, {"A", "B", "C", "D"}, {}},
    TMoveCase{false, {1, 2}, {"A", "D", "B", "C"}, {2, 3}},
    TMoveCase{false, {0, 3}, {"B", "A", "C", "D"}, {1}}));

TEST_F(ColumnsEditor, RestoreDefaultsResetsOnlyTheSelectedColumns) {
    Columns({"Name", "ID"});
    Grid->GetColumns()->GetColumn(0)->SetWidth(99);
    // Both columns get widths of their own, so the unselected one can show that it was left alone.
    Grid->GetColumns()->GetColumn(1)->SetWidth(98);
    auto* e = Open();
    Design->SetModified(false);
    e->tbRestoreDefaults->Click();  // nothing selected
    EXPECT_FALSE(Design->IsModified());
    Select(e, {1});
    e->miRestoreDefaults->Click();
    EXPECT_EQ(Grid->GetColumns()->GetColumn(0)->GetWidth(), 99);
    // Compared with the old width only, as the default width is not a number this test sets.
    EXPECT_NE(Grid->GetColumns()->GetColumn(1)->GetWidth(), 98);
    EXPECT_TRUE(Design->IsModified());
}

TEST_F(ColumnsEditor, SelectAllSelectsEveryItem) {
    Columns({"A", "B", "C"});
    auto* e = Open();
    e->miSelectAll->Click();
    EXPECT_EQ(Selected(e), (Ints{0, 1, 2}));
}

TEST_F(ColumnsEditor, ACaptionFollowsAColumnChangedThroughTheInspector) {
    Columns({"ID"});
    auto* e = Open();
    Select(e, {0});
    // Built from the designer's selection, the way the inspector gets its objects, so the change
    // arrives as a property edit. The caption must follow without messages being processed, and
    // the item must stay selected.
    auto editor = GetPropertyEditor(Design.get(), Selection().Items(),
                                    GetPropInfo(Grid->GetColumns()->GetColumn(0), "FieldName"));
    editor->SetValue("Name");
    EXPECT_EQ(Captions(e), Strings{"0 - Name"});
    EXPECT_EQ(Selected(e), Ints{0});
    // A paste renews the list as well.
    Grid->GetColumns()->GetColumn(0)->SetFieldName("Amount");
    e->EditAction(eaPaste);
    EXPECT_EQ(Captions(e), Strings{"0 - Amount"});
}

TEST_F(ColumnsEditor, DeletingTheGridClosesItsEditor) {
    Columns({"ID"});
    auto* e = Open();
    Select(e, {0});
    Design->DeleteComponent(Grid);
    // The editor lets go of the grid at once, but its window lives on until the messages are
    // processed, so e may still be read here and not after that.
    EXPECT_EQ(e->GetDBGridVX(), nullptr);
    Sim.ProcessMessages();
    EXPECT_TRUE(Editors().empty());
}

TEST_F(ColumnsEditor, AGridFreedOutsideTheDesignerClosesItsEditorToo) {
    Open();
    // The fixture's Grid pointer is invalid from here on. The check below uses Editors(), which
    // does not read it; Open() without an argument would.
    delete Grid;
    Sim.ProcessMessages();
    EXPECT_TRUE(Editors().empty());
}

TEST_F(ColumnsEditor, ClosingTheDesignersFormClosesTheEditors) {
    // Has no owner, so the test deletes it at the end.
    auto* other = new TForm(nullptr);
    auto* e = Open();
    e->FormClosed(other);  // another form: stays
    Sim.ProcessMessages();
    EXPECT_EQ(Editors().size(), 1u);
    Design->CloseForm();
    Sim.ProcessMessages();
    EXPECT_TRUE(Editors().empty());
    delete other;
}

TEST_F(ColumnsEditor, NewColumnNamesComeFromTheDesigner) {
    auto* e = Open();
    // Without a component the name is for a new column. For the grid it is the next free name, as
    // DBGridVX1 is taken.
    EXPECT_EQ(e->UniqueName(nullptr), "ColumnVX1");
    EXPECT_EQ(e->UniqueName(Grid), "DBGridVX2");
}

}  // namespace
}  // namespace vx::test
