/*
 * Checks the in-place editor of a grid through simulated keys, typing and clicks: when it opens,
 * which cell it covers, and how text passes between it and the grid. Cells (1, 1) and (1, 2) hold
 * known texts and the grid has the focus when a test starts. Input goes through Sim, and the
 * outcome is read from the editor, the cells and the grid's log of calls. Tests that change the
 * layout or the editor mode process messages before they look.
 */
#include "tests/support/grids.h"

#include <algorithm>

namespace vx::testing_grids {
namespace {

class GridEditor : public GridFixture {
protected:
    // The base class has to run first, since it provides the grid. The focus comes last, so that
    // the keys a test presses reach the grid.
    void SetUp() override {
        GridFixture::SetUp();
        Grid->SetOptions(Grid->GetOptions() + goEditing);
        Grid->SetCells(1, 1, "one");
        Grid->SetCells(1, 2, "two");
        FocusGrid();
    }
    TInplaceEdit* Editor() const { return Grid->GetInplaceEditor(); }
    // Without an editor the pointer is null, so it is tested first and the answer is simply false.
    bool EditorShown() const { return Editor() && Editor()->Visible(); }
    // Matches a whole entry, including cell and quoted text, not a part of one.
    bool Logged(const std::string& entry) const {
        return std::find(Grid->Log.begin(), Grid->Log.end(), entry) != Grid->Log.end();
    }
};

TEST_F(GridEditor, F2ShowsTheEditorOverTheCurrentCell) {
    EXPECT_FALSE(EditorShown());
    Sim.PressKey(VK_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetBoundsRect(), Grid->CellRect(1, 1));
    EXPECT_EQ(Editor()->GetText(), "one");
    EXPECT_EQ(Editor()->GetGrid(), Grid);
    // The formatting rectangle leaves 2 pixels at the left and top.
    EXPECT_EQ(Editor()->GetFormatRect(), Rect(2, 2, 62, 24));
}

TEST_F(GridEditor, TypingOpensTheEditorAndReportsEveryChange) {
    // Drops what the setup logged, so the entries found below come from the typing.
    Grid->Log.clear();
    Sim.TypeText("ab");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetText(), "ab");  // the first character replaced the selected text
    EXPECT_TRUE(Logged("SetEditText 1,1 'a'"));
    EXPECT_TRUE(Logged("SetEditText 1,1 'ab'"));
    EXPECT_TRUE(Logged("CanEditModify"));
    EXPECT_EQ(Grid->GetCells(1, 1), "ab");
}

TEST_F(GridEditor, ARefusedModificationKeepsTheText) {
    Grid->AllowModify = false;
    Sim.PressKey(VK_F2);
    Sim.TypeText("x");
    // Typing, Backspace and Delete change text in different ways, and each has to ask the grid for
    // permission.
    Sim.PressKey(VK_BACK);
    Sim.PressKey(VK_DELETE);
    EXPECT_EQ(Editor()->GetText(), "one");
    EXPECT_TRUE(Logged("CanEditModify"));
}

TEST_F(GridEditor, CharactersTheGridRejectsAreDropped) {
    Grid->AcceptDigitsOnly = true;
    Sim.PressKey(VK_F2);
    // The digits land behind "one": opened with F2, the editor has its caret at the end and
    // nothing selected, unlike when typing opens it.
    Sim.TypeText("a1b2");
    EXPECT_EQ(Editor()->GetText(), "one12");
}

TEST_F(GridEditor, TheEditorLoadsMaskAndLimitThroughTheGrid) {
    Grid->Limit = 4;
    Sim.PressKey(VK_F2);
    Sim.PressKey(VK_END);
    // Three characters are there and four allowed, so "x" fits while "y" and "z" are dropped.
    Sim.TypeText("xyz");
    EXPECT_EQ(Editor()->GetText(), "onex");
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Grid->GetCells(1, 1), "onex");
    // The mask is set while the editor is hidden, and the next F2 loads it for cell (1, 2). Its
    // middle field, 1, keeps the dash in the stored text, so the cell receives "12-34" and not
    // "1234".
    Grid->Mask = "00-00;1;_";
    Sim.PressKey(VK_F2);
    // The cell's letters do not fit the mask.
    EXPECT_EQ(Editor()->GetEditText(), "__-__");
    Sim.PressKey(VK_HOME);
    Sim.TypeText("1234");
    EXPECT_EQ(Editor()->GetEditText(), "12-34");
    EXPECT_EQ(Grid->GetCells(1, 2), "12-34");
}

TEST_F(GridEditor, NavigationKeysGoToTheGridAndTheEditorFollows) {
    Sim.PressKey(VK_F2);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Grid->GetRow(), 2);
    // Moving hides the editor; Enter opens it again on the new cell.
    Sim.PressKey(VK_RETURN);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetText(), "two");
    EXPECT_EQ(Editor()->GetBoundsRect(), Grid->CellRect(1, 2));
    // Enter in the editor closes it; the text stays in the cell.
    Sim.TypeText("!");
    Sim.PressKey(VK_RETURN);
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Grid->GetCells(1, 2), "!");
}

TEST_F(GridEditor, WithAlwaysShowEditorTheEditorStaysAndLeftRightLeaveAtTheEnds) {
    Grid->SetOptions(Grid->GetOptions() + goAlwaysShowEditor);
    Grid->SetEditorMode(true);
    Sim.ProcessMessages();
    ASSERT_TRUE(EditorShown());
    // The caret is at the end of the text: Right leaves the cell.
    Sim.PressKey(VK_RIGHT);
    EXPECT_EQ(Grid->GetCol(), 2);
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetBoundsRect(), Grid->CellRect(2, 1));
}

TEST_F(GridEditor, TheEditorFollowsScrollingAndColumnSizes) {
    // Row 10 can only become the top row if the grid has enough rows below it.
    Grid->SetRowCount(100);
    Sim.PressKey(VK_F2);
    ASSERT_TRUE(EditorShown());
    Grid->SetColWidths(1, 100);
    Sim.ProcessMessages();
    EXPECT_EQ(Editor()->GetBoundsRect(), Grid->CellRect(1, 1));
    EXPECT_EQ(Editor()->GetWidth(), 100);
    Grid->SetColWidths(0, 40);
    Sim.ProcessMessages();
    // Column 0 takes 40 pixels and its grid line one more, so column 1 starts at 41.
    EXPECT_EQ(Editor()->GetLeft(), 41);
    // Scrolled out of view it hides, and comes back when scrolled back.
    Grid->SetTopRow(10);
    Sim.ProcessMessages();
    EXPECT_FALSE(EditorShown());
    // No key is pressed here: scrolling hid the editor without ending the editing, so it returns
    // by itself.
    Grid->SetTopRow(1);
    Sim.ProcessMessages();
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetBoundsRect(), Grid->CellRect(1, 1));
}

TEST_F(GridEditor, EscapeGoesToTheGrid) {
    bool gridSawEscape = false;
    // The handler hangs on the grid while the editor takes the keys, so it sees Escape only if the
    // editor passes it on.
    Grid->OnKeyDown = [&](TObject*, int& key, TShiftState) {
        if (key == VK_ESCAPE) gridSawEscape = true;
    };
    Sim.PressKey(VK_F2);
    Sim.PressKey(VK_ESCAPE);
    EXPECT_TRUE(gridSawEscape);
}

TEST_F(GridEditor, NoEditorWithoutTheEditingOption) {
    // Both ways of opening are tried, F2 and typing, and the typed character must not reach the
    // cell either.
    Grid->SetOptions(Grid->GetOptions() - goEditing);
    Sim.PressKey(VK_F2);
    Sim.TypeText("z");
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Grid->GetCells(1, 1), "one");
}

TEST_F(GridEditor, ASecondClickOnTheCurrentCellOpensTheEditor) {
    HWND wnd = GridWnd();
    Sim.Click(wnd, {150, 60});  // cell (2, 2) becomes current
    EXPECT_FALSE(EditorShown());
    // Lets time pass so that the two clicks do not count as a double click.
    Clock.Advance(1000);
    Sim.Click(wnd, {150, 60});
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->GetBoundsRect(), Grid->CellRect(2, 2));
}

TEST_F(GridEditor, NoEditorWhileAnotherControlIsActiveUnlessAlwaysShown) {
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(0, 220, 100, 21);
    other->SetFocus();
    Sim.ProcessMessages();
    Grid->SetEditorMode(true);
    EXPECT_FALSE(EditorShown());
    Grid->SetOptions(Grid->GetOptions() + goAlwaysShowEditor);
    // The mode is requested again under the new option. The editor now shows but must not take the
    // focus from the other control.
    Grid->SetEditorMode(true);
    EXPECT_TRUE(EditorShown());
    EXPECT_TRUE(other->Focused());
}

TEST_F(GridEditor, DeselectLeavesTheCaretAtTheEnd) {
    Sim.PressKey(VK_F2);
    // Selects all three characters first, so that Deselect has a selection to collapse and the
    // caret at 3 is its doing.
    Editor()->SelectAll();
    Editor()->Deselect();
    EXPECT_EQ(Editor()->GetSelLength(), 0);
    EXPECT_EQ(Editor()->GetSelStart(), 3);
}

}  // namespace
}  // namespace vx::testing_grids
