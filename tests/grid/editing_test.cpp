// Editing cells in place: what the grid lets the editor do, the texts it
// gives it and takes back, key lists, memo texts, limits and masks, the
// editor's styles, buttons and keys, and the typical edit from typing an
// amount to the repainted footer.

#include "tests/grid/editing_fixture.h"

#include "grid/inplace_edit_vx.h"
#include "platform/db/db.h"
#include "tests/support/datasets.h"
#include "tests/support/temp_files.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/win/keys.h"
#include "platform/win/winapi.h"

namespace vx::testing_grid {
namespace {

// --- the protocol

struct KeyListCase {
    // Shown by PrintTo and returned by the suite's name generator, so gtest holds it to letters,
    // digits and underscores, and it must differ from the other names in the suite.
    const char* Name;
    // Passed to SetEditText as the whole text of the cell and looked up among the entries One, Two
    // and Three.
    std::string Text;
    // The content of ID after the post. A null here ends the test at the null check, since there
    // is no integer to compare.
    TVariant Stored;
};
// gtest finds this overload by argument-dependent lookup and prints a failing case by its name;
// without it the message would show the struct's raw bytes.
void PrintTo(const KeyListCase& c, std::ostream* os) { *os << c.Name; }

class KeyListWriteBack : public Editing, public testing::WithParamInterface<KeyListCase> {};

// The record starts with key 2, so the cell reads Two. The text Three is the third pick entry and
// gives the third key, 3.
TEST_P(KeyListWriteBack, TheTextIsTranslatedIntoItsKey) {
    AddRecords(1);
    SetID(2);
    KeyListColumn();
    OpenEditor(0);
    EXPECT_EQ(Editor()->GetText(), "Two");
    EXPECT_EQ(Grid->GetEditTextValue(), "Two");
    // Has to precede SetEditText: the post takes the cell's text back from the grid only once the
    // cell was made modifiable.
    ASSERT_TRUE(Grid->CanEditModifyText());
    Grid->SetEditText(Grid->GetCol(), Grid->GetRow(), GetParam().Text);
    Data->Post();
    const TVariant stored = Data->FieldByName("ID")->GetAsVariant();
    EXPECT_EQ(stored.IsNull(), GetParam().Stored.IsNull());
    if (!GetParam().Stored.IsNull()) {
        EXPECT_EQ(stored.AsInteger(), GetParam().Stored.AsInteger());
    }
}

// An empty text stores null, while Four, which matches no entry, leaves the old key 2 in place.
// The two must not be confused: an unknown text is not a cleared one.
INSTANTIATE_TEST_SUITE_P(Cases, KeyListWriteBack,
                         testing::Values(KeyListCase{"ChosenEntry", "Three", TVariant(3)},
                                         KeyListCase{"Cleared", "", TVariant::Null()},
                                         KeyListCase{"NotInTheList", "Four", TVariant(2)}),
                         [](const testing::TestParamInfo<KeyListCase>& info) { return std::string(info.param.Name); });

// Key 3 is third in the key list, but the pick list ends after Two, so there is no text for it and
// the cell shows empty. Whether that empty text reaches the field depends on the cell having been
// made modifiable.
TEST_F(Editing, AShortPickListClearsTheKeyOnlyWhenTheCellWasMadeModifiable) {
    AddRecords(2);
    SetID(3);
    KeyListColumn("One\nTwo");
    OpenEditor(0);
    EXPECT_EQ(Editor()->GetText(), "");
    // Never made modifiable: the post does not ask the grid for its text.
    Data->Edit();
    Data->Post();
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 3);
    // From here the empty text counts as the cell's content, so the next post translates it to
    // null, just as the Cleared case above does, although nobody typed anything.
    ASSERT_TRUE(Grid->CanEditModifyText());
    Data->Post();
    EXPECT_TRUE(Data->FieldByName("ID")->IsNull());
}

// The letter x begins none of the entries, and the editor goes on showing Two instead of taking
// it. The dataset enters dsEdit all the same, so one such keystroke leaves an edit open that has
// to be posted or cancelled later.
TEST_F(Editing, TypingInAKeyPickListEntersEditStateButKeepsTheText) {
    AddRecords(1);
    SetID(2);
    KeyListColumn();
    OpenEditor(0);
    Sim.TypeText("x");
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_EQ(Editor()->GetText(), "Two");
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 2);
}

TEST_F(Editing, AKeyImageColumnNeverShowsTheEditor) {
    AddRecords(1);
    TImageList images(nullptr);
    TColumnVX* column = AddColumn("ID");
    column->GetKeykList()->SetText("1\n2");
    column->SetImageList(&images);
    AddColumn("Name");
    Grid->SetDataSource(Source);
    Grid->SetFocus();
    Grid->SetSelectedIndex(0);
    Sim.PressKey(VK_F2);
    Sim.TypeText("1");
    // Both outcomes are right: the grid may not have created an editor yet, or it may hold a
    // hidden one.
    EXPECT_TRUE(Editor() == nullptr || !Editor()->Visible());
    // The same key on the Name column does open the editor, which shows that the image column was
    // refused for what it is and not because the grid lacked focus or data.
    Grid->SetSelectedIndex(1);
    Sim.PressKey(VK_F2);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->Visible());
    // The image list is a local and is destroyed at the end of the body, while the column lives on
    // with the grid until the fixture tears down, so the column has to let go of it first.
    column->SetImageList(nullptr);
}

TEST_F(Editing, MemoFieldsAreEditedOnlyWhereTheGridShowsTheirText) {
    auto memo = test::MakeDataSet({{"ID", ftInteger}, {"Notes", ftMemo}}, {{TVariant(1), TVariant("a\nb")}});
    Source->SetDataSet(memo.get());
    Grid->SetDataSource(Source);
    Grid->SetSelectedIndex(1);
    // Neither condition for editing a memo holds yet: the field has no OnSetText handler and the
    // grid does not draw memo texts. Each is then switched on alone.
    EXPECT_FALSE(Grid->CanEditModify());
    memo->FieldByName("Notes")->OnSetText = [](TField* f, const std::string& t) { f->SetAsString(t); };
    EXPECT_TRUE(Grid->CanEditModify());
    // Drops any edit that asking CanEditModify began, so that the second half starts from the
    // browse state.
    memo->Cancel();
    memo->FieldByName("Notes")->OnSetText = nullptr;
    Grid->SetDrawMemoText(true);
    // The line break stored as a single LF reaches the editor as CR LF, the form a Windows edit
    // control needs. Nothing is converted on the way back: the post stores the CR LF as it was
    // given.
    EXPECT_EQ(Grid->GetEditText(Grid->GetCol(), Grid->GetRow()), "a\r\nb");
    ASSERT_TRUE(Grid->CanEditModify());
    Grid->SetEditText(Grid->GetCol(), Grid->GetRow(), "c\r\nd");
    memo->Post();
    EXPECT_EQ(memo->FieldByName("Notes")->GetAsString(), "c\r\nd");
    // The memo dataset is freed when the body ends, before the fixture tears down, so the source
    // is pointed back at the fixture's own dataset while both still exist.
    Source->SetDataSet(Data);
}

TEST_F(Editing, StringSizeLimitsTheEditorButAKeyListTakesAnyTextWithoutMask) {
    AddRecords(1);
    Data->FieldByName("Name")->SetEditMask(">LL;0;_");
    // Two columns show the same field, the first with a key list and the second plain, so a
    // difference in limit or mask can come from the key list alone.
    TColumnVX* keyed = AddColumn("Name");
    keyed->GetKeykList()->SetText("N1");
    keyed->GetPickList()->SetText("First");
    AddColumn("Name");
    OpenEditor(1);
    EXPECT_EQ(Grid->GetEditLimit(), 10);
    EXPECT_EQ(Grid->GetEditMask(Grid->GetCol(), 0), ">LL;0;_");
    EXPECT_EQ(Editor()->GetMaxLength(), 10);
    Grid->SetSelectedIndex(0);
    // A key list column holds entries of its list and not values of the field, so the field's size
    // and mask do not apply: the limit is 0 and the mask empty, where the plain column gave 10 and
    // the mask set above.
    EXPECT_EQ(Grid->GetEditLimit(), 0);
    EXPECT_EQ(Grid->GetEditMask(Grid->GetCol(), 0), "");
    EXPECT_TRUE(Grid->CanEditAcceptKey(U'!'));
}

// No editor is opened here. The question goes to the grid itself, which answers for the field of
// its selected column.
TEST_F(Editing, AFieldRefusesCharactersItCannotHold) {
    AddRecords(1);
    Grid->SetDataSource(Source);
    Grid->SetSelectedIndex(0);  // ID, an integer
    EXPECT_TRUE(Grid->CanEditAcceptKey(U'7'));
    EXPECT_FALSE(Grid->CanEditAcceptKey(U'x'));
}

// --- the typical edit, end to end

TEST_F(Editing, TypingAnAmountAndPressingDownPostsSumsAndRepaintsTheFooters) {
    // The amounts are 1.5, 3 and 4.5, so the footer starts at 9. Typing 10 over the first makes 10
    // + 3 + 4.5 = 17.5.
    AddRecords(3);
    AddColumn("ID");
    AddColumn("Name");
    TColumnVX* amount = AddColumn("Amount");
    amount->GetFooter()->SetValueType(fvtSum);
    Grid->SetFooterRowCount(1);
    // A grid's sum list starts inactive and its sums read 0 until it is switched on.
    Grid->GetSumList()->SetActive(true);
    OpenEditor(2);
    EXPECT_EQ(Grid->GetFooterValue(0, amount), "9");
    Sim.TypeText("10");
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_EQ(Grid->GetEditTextValue(), "10");
    // Emptied after the typing, so the check at the end counts only rows painted because of the
    // Down key.
    Grid->PaintedRows.clear();
    // Moving off an edited record posts it, so this one key has to write the amount, move the
    // cursor to record 2 and bring the footer up to date.
    Sim.PressKey(VK_DOWN);
    Sim.ProcessMessages();
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->GetRecNo(), 2);
    Data->First();
    EXPECT_DOUBLE_EQ(Data->FieldByName("Amount")->GetAsFloat(), 10.0);
    EXPECT_EQ(Grid->GetFooterValue(0, amount), "17.5");
    // The single footer row is the last row of the grid.
    EXPECT_TRUE(Grid->PaintedRow(Grid->GetRowCount() - 1));
}

TEST_F(Editing, AFailingPostKeepsTheTypedTextAndTheEditState) {
    AddRecords(2);
    // DatabaseError throws out of BeforePost, so the post stops before the record is written and
    // the dataset stays in dsEdit.
    Data->BeforePost = [](TDataSet* d) {
        if (d->FieldByName("Name")->GetAsString() == "bad") DatabaseError("Name is not allowed");
    };
    // Must exist before the key press: the failed post ends up in Application->OnException, and
    // the object collects its message there. PressKey itself returns normally.
    TApplicationErrors errors;
    OpenEditor(1);
    Sim.TypeText("bad");
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(errors.Messages, std::vector<std::string>{"Name is not allowed"});
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_EQ(Editor()->GetText(), "bad");
    // The cursor may not move either, or the refused text would belong to a record the user no
    // longer sees.
    EXPECT_EQ(Data->GetRecNo(), 1);
    // Mended, the record posts on the way down.
    Editor()->SelectAll();
    Sim.TypeText("good");
    Sim.PressKey(VK_DOWN);
    // Still the one message from before, so the second post raised nothing.
    EXPECT_EQ(errors.Messages.size(), 1u);
    EXPECT_EQ(Data->GetRecNo(), 2);
    Data->First();
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "good");
    Data->BeforePost = nullptr;
}

// --- the editor

struct StyleCase {
    const char* Name;
    TFieldType Type;
    // cbsAuto leaves the choice to the field's type. The other two values used below override it:
    // cbsNone gives even a date field a plain editor.
    TColumnButtonStyle Button;
    TEditStyle Want;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.Name; }

class EditorStyles : public Editing, public testing::WithParamInterface<StyleCase> {};

TEST_P(EditorStyles, FollowTheColumnAndItsField) {
    // The value is null, so the style has to follow from the column and the type of its field, not
    // from the data.
    auto data = test::MakeDataSet({{"ID", ftInteger}, {"Value", GetParam().Type}}, {{TVariant(1), TVariant::Null()}});
    Source->SetDataSet(data.get());
    AddColumn("ID");
    AddColumn("Value")->SetButtonStyle(GetParam().Button);
    OpenEditor(1);
    EXPECT_EQ(Editor()->GetEditStyle(), GetParam().Want);
    // Relies on the order of TEditStyle: the styles with a drop-down list stand at esPickList or
    // after it, esSimple and esEllipsis before it. A style inserted on the wrong side would break
    // this comparison.
    EXPECT_EQ(Editor()->GetActiveList() != nullptr, GetParam().Want >= esPickList);
    // The case's dataset dies at the end of the body, so first the grid and then the source let go
    // of it.
    Grid->SetDataSource(nullptr);
    Source->SetDataSet(Data);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorStyles,
                         testing::Values(StyleCase{"DateTime", ftDateTime, cbsAuto, esDateCalendar},
                                         StyleCase{"Date", ftDate, cbsAuto, esDateCalendar},
                                         StyleCase{"Time", ftTime, cbsAuto, esSimple},
                                         StyleCase{"Ellipsis", ftString, cbsEllipsis, esEllipsis},
                                         StyleCase{"NoButton", ftDate, cbsNone, esSimple}),
                         [](const testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.Name); });

TEST_F(Editing, AReadOnlyCellAfterAWritableOneOfTheSameStyleIsReadOnly) {
    AddRecords(1);
    AddColumn("ID");
    AddColumn("Name")->SetReadOnly(true);
    AddColumn("Amount");
    OpenEditor(0);
    EXPECT_FALSE(Editor()->GetReadOnly());
    // All three cells use esSimple, so moving between them changes no style and the read-only
    // state has to be refreshed on its own. Going to column 1 expects true and on to column 2
    // false, which catches a stale value in both directions.
    for (int col : {1, 2}) {
        Grid->SetSelectedIndex(col);
        Sim.PressKey(VK_F2);
        ASSERT_TRUE(Editor()->Visible());
        EXPECT_EQ(Editor()->GetEditStyle(), esSimple);
        EXPECT_EQ(Editor()->GetReadOnly(), col == 1);
    }
}

TEST_F(Editing, CtrlEnterInAnEllipsisCellClicksTheButtonOnceAndTypesNothing) {
    AddRecords(1);
    AddColumn("ID");
    AddColumn("Name")->SetButtonStyle(cbsEllipsis);
    int clicks = 0;
    Grid->OnEditButtonClick = [&](TObject* sender) {
        EXPECT_EQ(sender, Grid);
        ++clicks;
    };
    OpenEditor(1);
    Sim.PressKey(VK_RETURN, TShiftState{ssCtrl});
    // Lets a character message that follows the key arrive before the checks; if it typed
    // anything, the text would no longer be N1.
    Sim.ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Editor()->GetText(), "N1");
    EXPECT_TRUE(Editor()->Visible());
    // A click on the button fires it too.
    const TRect r = Editor()->ButtonRect();
    Sim.Click(Editor()->GetHandle(), {r.Left + 3, r.Top + 3});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Editing, TheButtonShowsPressedWhileTheMouseHoldsItAndClicksOnlyWhenReleasedOnIt) {
    AddRecords(1);
    AddColumn("ID");
    AddColumn("Name")->SetButtonStyle(cbsEllipsis);
    int clicks = 0;
    Grid->OnEditButtonClick = [&](TObject*) { ++clicks; };
    OpenEditor(1);
    const HWND editor = Editor()->GetHandle();
    const TRect button = Editor()->ButtonRect();
    // The editor's pixels of its button against the button drawn alone.
    auto differs = [&](bool down) {
        // Pending paints are carried out before the desktop is read, or the shot would still show
        // the button's former state.
        Sim.ProcessMessages();
        auto shot = Sim.ScreenshotDesktop();
        // The button's rectangle is in the editor's client coordinates and the shot in those of
        // the screen, so its corner is translated; the reference bitmap starts at 0, 0.
        const TPoint origin = Editor()->ClientToScreen({button.Left, button.Top});
        TBitmap want;
        want.SetSize(button.Width(), button.Height());
        DrawEditButton(want.GetCanvas()->GetHandle(), esEllipsis, {0, 0, button.Width(), button.Height()}, down,
                       true);
        // Counts the pixels that differ, 0 being an exact match. Both sides go through ColorToRGB,
        // so that a system colour equals the RGB value it stands for.
        int count = 0;
        for (int y = 0; y < button.Height(); ++y)
            for (int x = 0; x < button.Width(); ++x)
                if (ColorToRGB(shot->PixelColor(origin.X + x, origin.Y + y)) != ColorToRGB(want.GetPixel(x, y)))
                    ++count;
        return count;
    };
    EXPECT_EQ(differs(false), 0);
    const TPoint middle{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2};
    Sim.MouseDown(editor, middle);
    EXPECT_TRUE(Editor()->GetPressed());
    EXPECT_EQ(differs(true), 0);
    // Shows that the pressed and the released picture differ at all; were they the same, the zero
    // counts around it would prove nothing.
    EXPECT_GT(differs(false), 0);
    // Dragged off the button it shows released, and releasing there clicks nothing.
    Sim.MouseMove(editor, {2, 2}, TShiftState{ssLeft});
    EXPECT_FALSE(Editor()->GetPressed());
    EXPECT_EQ(differs(false), 0);
    Sim.MouseUp(editor, {2, 2});
    EXPECT_EQ(clicks, 0);
}

struct MultiLineCase {
    const char* Name;
    // Switches on dgAlwaysShowEditor. Without it Up and Down stay in the text even at its edges;
    // with it they leave the cell where the text has no further line.
    bool AlwaysShowEditor;
    int Key;
    // The test starts on record 2, so 2 means that the key did not leave the cell.
    int WantRecNo;
};
void PrintTo(const MultiLineCase& c, std::ostream* os) { *os << c.Name; }

class MultiLineKeys : public Editing, public testing::WithParamInterface<MultiLineCase> {};

TEST_P(MultiLineKeys, UpAndDownLeaveTheCellOnlyAtItsEdgesWithTheEditorAlwaysShown) {
    AddRecords(3);
    // The middle one of three records, so that both Up and Down have a record to go to.
    Data->Next();
    Data->Edit();
    Data->FieldByName("Name")->SetAsString("ab cd");
    Data->Post();
    AddColumn("ID");
    AddColumn("Name")->SetWordWrap(true);
    Grid->SetRowLines(2);
    // Grid column 2 is data column 1, because the grid puts a column of its own before the data.
    Grid->SetColWidths(2, 30);  // "ab" and "cd" on two lines
    if (GetParam().AlwaysShowEditor) Grid->SetOptions(Grid->GetOptions() + dgAlwaysShowEditor);
    OpenEditor(1);
    ASSERT_TRUE(Editor()->GetMultiLine());
    // Asks the edit control for its real line count. If the text fitted on one line, the first
    // line would also be the last and the Down cases would test something else.
    ASSERT_EQ(Editor()->Perform(EM_GETLINECOUNT), 2);
    // The caret on the first line.
    Editor()->SetSelStart(1);
    // Position 1 lies between a and b. No line is above it, so Up can leave for record 1; the line
    // cd is below it, so Down only moves the caret.
    Sim.PressKey(GetParam().Key);
    EXPECT_EQ(Data->GetRecNo(), GetParam().WantRecNo);
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiLineKeys,
                         testing::Values(MultiLineCase{"UpStays", false, VK_UP, 2},
                                         MultiLineCase{"DownStays", false, VK_DOWN, 2},
                                         MultiLineCase{"UpOnTheFirstLineLeaves", true, VK_UP, 1},
                                         MultiLineCase{"DownOnTheFirstLineStays", true, VK_DOWN, 2}),
                         [](const testing::TestParamInfo<MultiLineCase>& info) { return std::string(info.param.Name); });

// --- pick lists

class PickLists : public Editing {
protected:
    // Puts the list on the second data column, which is why the tests open it with OpenEditor(1).
    // The items are given one to a line.
    TColumnVX* PickColumn(const std::string& items) {
        AddColumn("ID");
        TColumnVX* column = AddColumn("Name");
        column->GetPickList()->SetText(items);
        return column;
    }
    // Goes through Editor(), which is null while the grid has no such editor, so it may be used
    // only after OpenEditor.
    TPopupListbox* List() const { return Editor()->GetPickListBox(); }
    // Asks for the editor's own flag and for the real window. HandleAllocated comes before the
    // handle is used, so a list box without a window simply counts as not shown.
    bool ListShown() const {
        return Editor()->GetListVisible() && List()->HandleAllocated() && IsWindowVisible(List()->GetHandle());
    }
};

// The first a matches Alpha regardless of case and leaves lpha selected. The b then replaces that
// selection, giving Ab, and the search finds Abacus with acus selected.
TEST_F(PickLists, TypingCompletesFromTheListAndSelectsTheCompletedPart) {
    AddRecords(1);
    PickColumn("Alpha\nAbacus\nBeta");
    OpenEditor(1);
    Sim.TypeText("a");
    EXPECT_EQ(Editor()->GetText(), "Alpha");
    EXPECT_EQ(Editor()->GetSelText(), "lpha");
    Sim.TypeText("b");
    EXPECT_EQ(Editor()->GetText(), "Abacus");
    EXPECT_EQ(Editor()->GetSelText(), "acus");
    EXPECT_EQ(Grid->GetEditTextValue(), "Abacus");
    EXPECT_EQ(Data->GetState(), dsEdit);
}

struct HeightCase {
    int Items;
    // The rows expected to show: 3 items take 3, while 20 are held to 7, the number a column
    // allows when nothing else was set.
    int Rows;
};

class PickListHeights : public PickLists, public testing::WithParamInterface<HeightCase> {};

TEST_P(PickListHeights, ShowsAtMostDropDownRowsItems) {
    AddRecords(1);
    std::string items;
    // Each item ends in a line break, the last one too; that must not add an empty entry, or the
    // list of 3 would be 4 rows high.
    for (int i = 0; i < GetParam().Items; ++i) items += "Item " + std::to_string(i) + "\n";
    PickColumn(items);
    OpenEditor(1);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    Sim.ProcessMessages();
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(List()->GetHeight(), List()->GetItemHeight() * GetParam().Rows + 4);
    TRect list, editor;
    GetWindowRect(List()->GetHandle(), list);
    GetWindowRect(Editor()->GetHandle(), editor);
    // Compared in screen coordinates, because the list is a window of its own: it hangs from the
    // editor's lower left corner.
    EXPECT_EQ(list.Top, editor.Bottom);
    EXPECT_EQ(list.Left, editor.Left);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickListHeights, testing::Values(HeightCase{3, 3}, HeightCase{20, 7}));

TEST_F(PickLists, ACellNearTheBottomOfTheScreenDropsItsListAbove) {
    AddRecords(1);
    PickColumn("A\nB\nC");
    // The form spans 740 to 790 on a desktop taken to be 800 high, which leaves no room for three
    // items below the editor.
    Form->SetBounds(10, 800 - 60, 640, 50);
    Sim.ProcessMessages();
    OpenEditor(1);
    Editor()->DropDown();
    ASSERT_TRUE(ListShown());
    TRect list, editor;
    GetWindowRect(List()->GetHandle(), list);
    GetWindowRect(Editor()->GetHandle(), editor);
    EXPECT_EQ(list.Bottom, editor.Top);
}

TEST_F(PickLists, EnterWithNothingSelectedLeavesTheField) {
    AddRecords(1);
    PickColumn("Alpha\nBeta");
    OpenEditor(1);
    Editor()->DropDown();
    ASSERT_EQ(List()->GetItemIndex(), -1);  // "N1" is not in the list
    // With no entry selected there is nothing to write, so Enter just closes the list: the field
    // keeps N1 and the editor stays open.
    Sim.PressKey(VK_RETURN);
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "N1");
    EXPECT_TRUE(Editor()->Visible());
}

TEST_F(PickLists, PageDownMovesTheListAndTheEditorShowsTheEntryEnterWritesIt) {
    AddRecords(1);
    PickColumn("A1\nA2\nA3\nA4\nA5\nA6\nA7\nA8\nA9\nA10");
    OpenEditor(1);
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    // N1 is not an entry, so the list opens without a selection and the first Down lands on A1, at
    // index 0.
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Editor()->GetText(), "A1");
    Sim.PressKey(VK_NEXT);
    const int index = List()->GetItemIndex();
    // Index 1 would be the step of a plain Down. The length of a page is left open; it only has to
    // be more than one row.
    ASSERT_GT(index, 1);
    EXPECT_EQ(Editor()->GetText(), (*List()->GetItems())[index]);
    // Left and Right stay in the editor.
    Sim.PressKey(VK_LEFT);
    EXPECT_EQ(List()->GetItemIndex(), index);
    Sim.PressKey(VK_RETURN);
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), (*List()->GetItems())[index]);
}

TEST_F(PickLists, PressingTheButtonAndDraggingIntoTheListChoosesTheItemUnderTheMouse) {
    AddRecords(1);
    PickColumn("Alpha\nBeta\nGamma");
    OpenEditor(1);
    const TRect button = Editor()->ButtonRect();
    const HWND editor = Editor()->GetHandle();
    Sim.MouseDown(editor, {button.Left + 2, button.Top + 2});
    ASSERT_TRUE(ListShown());
    EXPECT_TRUE(Editor()->GetPressed());
    // Item 1 is Beta. The point is turned into screen coordinates because the drag ends in another
    // window than the one that was pressed.
    const TPoint item = List()->ClientToScreen({5, List()->ItemRect(1).Top + 3});
    Sim.MouseMoveTo(item, TShiftState{ssLeft});
    Sim.MouseUpAt(item);
    Sim.ProcessMessages();
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_FALSE(Editor()->GetPressed());
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "Beta");
}

TEST_F(PickLists, OnePressOnACellsAlwaysShownButtonOpensTheEditorAndItsListAndADragChooses) {
    AddRecords(3);
    TColumnVX* column = PickColumn("Alpha\nBeta\nGamma");
    column->SetAlwaysShowEditButton(true);
    Grid->SetDataSource(Source);
    Grid->SetFocus();
    Sim.ProcessMessages();
    // The third record's Name cell, pressed on its button through the grid.
    const TRect cell = Grid->CellRect(2, 3);
    // Half a button's width in from the right edge of the cell, the middle of the button the grid
    // paints there.
    const TPoint press{cell.Right - Grid->GetEditButtonWidth() / 2, (cell.Top + cell.Bottom) / 2};
    Sim.MouseDown(Grid->GetHandle(), press);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->Visible());
    // The same press also has to move the dataset to the record it landed on, or the choice would
    // be written to the first one.
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 3);
    ASSERT_TRUE(ListShown());
    EXPECT_TRUE(Editor()->GetPressed());
    const TPoint item = List()->ClientToScreen({5, List()->ItemRect(2).Top + 3});
    Sim.MouseMoveTo(item, TShiftState{ssLeft});
    Sim.MouseUpAt(item);
    Sim.ProcessMessages();
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "Gamma");
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 3);
}

TEST_F(PickLists, ADoubleClickOnTheButtonIsNotTheCellsDoubleClick) {
    AddRecords(1);
    PickColumn("Alpha\nBeta");
    int doubleClicks = 0;
    Grid->OnDblClick = [&](TObject*) { ++doubleClicks; };
    OpenEditor(1);
    const TRect button = Editor()->ButtonRect();
    Sim.DoubleClick(Editor()->GetHandle(), {button.Left + 2, button.Top + 2});
    EXPECT_EQ(doubleClicks, 0);
    // The same gesture in the text does reach the handler, which proves that the silence before
    // came from the button.
    Sim.DoubleClick(Editor()->GetHandle(), {3, 3});
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(PickLists, CharactersTypedWhileTheListIsOpenGoToTheEditor) {
    AddRecords(1);
    PickColumn("Alpha\nBeta");
    OpenEditor(1);
    Editor()->DropDown();
    // '!', '"', '&' and '(' share their codes with the paging and arrow keys.
    Sim.TypeText("!\"&(");
    EXPECT_EQ(Editor()->GetText(), "!\"&(");
    // Taken as key codes, the four characters would be Page Up (33), Page Down (34), Up (38) and
    // Down (40), and would have given the list a selection.
    EXPECT_EQ(List()->GetItemIndex(), -1);
}

TEST_F(PickLists, TheSearchTakesLettersWithinTwoSecondsAndAtMost32) {
    AddRecords(1);
    PickColumn("Alpha\nBeta\nBetter\nCharlie");
    OpenEditor(1);
    Editor()->DropDown();
    const HWND list = List()->GetHandle();
    // Sent straight to the list's window, because characters typed while the list is open go to
    // the editor.
    SendMessage(list, WM_CHAR, 'b', 0);
    Clock.Advance(1500);
    SendMessage(list, WM_CHAR, 'e', 0);
    // The two seconds run from the latest letter, not from the first: 3000 ms have passed since
    // the b, but each gap is 1500, so the search goes on.
    Clock.Advance(1500);
    SendMessage(list, WM_CHAR, 't', 0);
    SendMessage(list, WM_CHAR, 't', 0);
    EXPECT_EQ(List()->GetSearchText(), "bett");
    // The text bett rules out Beta, at index 1, and finds Better.
    EXPECT_EQ(List()->GetItemIndex(), 2);
    // One millisecond past the limit, so the c starts a new search instead of extending bett.
    Clock.Advance(2001);
    SendMessage(list, WM_CHAR, 'c', 0);
    EXPECT_EQ(List()->GetSearchText(), "c");
    EXPECT_EQ(List()->GetItemIndex(), 3);
    // With the c this would make 41 letters and no time passes in between, so only the limit of 32
    // can stop the text.
    for (int i = 0; i < 40; ++i) SendMessage(list, WM_CHAR, 'h', 0);
    EXPECT_EQ(List()->GetSearchText().size(), 32u);
}

TEST_F(PickLists, EscInAnOpenKeyPickListRestoresTheEntryOfTheKey) {
    AddRecords(1);
    SetID(2);
    KeyListColumn();
    OpenEditor(0);
    // Key 2 is shown as Two, so the list opens on that entry and the next Down reaches Three.
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Editor()->GetText(), "Three");
    Sim.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Editor()->GetListVisible());
    EXPECT_EQ(Editor()->GetText(), "Two");
    EXPECT_EQ(Data->FieldByName("ID")->GetAsInteger(), 2);
    EXPECT_TRUE(Editor()->Visible());
}

TEST_F(PickLists, CancellingTheListKeepsWhatTheUserTyped) {
    AddRecords(1);
    PickColumn("Alpha\nBeta");
    OpenEditor(1);
    // No entry begins with xy, so nothing is completed and the text stays as typed.
    Sim.TypeText("xy");
    EXPECT_EQ(Editor()->GetText(), "xy");
    Sim.KeyDown(VK_DOWN, TShiftState{ssAlt});
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Editor()->GetText(), "Alpha");
    // Esc goes back to the text from before the list was opened, xy, and not to N1, which the
    // field still holds.
    Sim.PressKey(VK_ESCAPE);
    EXPECT_EQ(Editor()->GetText(), "xy");
    EXPECT_EQ(Grid->GetEditTextValue(), "xy");
    Sim.PressKey(VK_DOWN);  // leaves the record: posts
    Data->First();
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "xy");
}

TEST_F(PickLists, TypingOpensTheListOfAnAutoDropDownColumn) {
    AddRecords(1);
    PickColumn("Alpha\nBeta")->SetAutoDropDown(true);
    OpenEditor(1);
    EXPECT_FALSE(Editor()->GetListVisible());
    // Opening the editor does not drop the list, the first character does. The same keystroke also
    // completes b to Beta and selects it in the list.
    Sim.TypeText("b");
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(Editor()->GetText(), "Beta");
    EXPECT_EQ(List()->GetItemIndex(), 1);
}

TEST_F(PickLists, ADoubleClickInTheTextStepsADblClickNextValColumn) {
    AddRecords(1);
    Data->Edit();
    // The cell has to start on an entry for a next one to exist: Alpha steps to Beta, and with
    // Shift back again.
    Data->FieldByName("Name")->SetAsString("Alpha");
    Data->Post();
    PickColumn("Alpha\nBeta\nGamma")->SetDblClickNextVal(true);
    OpenEditor(1);
    Sim.DoubleClick(Editor()->GetHandle(), {3, 3});
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "Beta");
    Sim.DoubleClick(Editor()->GetHandle(), {3, 3}, mbLeft, TShiftState{ssShift});
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "Alpha");
}

}  // namespace
}  // namespace vx::testing_grid
