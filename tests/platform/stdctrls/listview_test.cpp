/*
 * Checks a report-style list view used as a multiple selection list: which rows get selected by
 * mouse and keys, what events this raises, and how it looks with and without focus. The fixture
 * builds twenty rows, ties each to an element of an array and records the row index for each state
 * change. Tests act on the view through the simulator or its properties and read the result back
 * by walking the selected items. Those that check scrolling or painting show the form first.
 */
#include "platform/stdctrls/listview.h"

#include <gmock/gmock.h>

#include "platform/classes/typinfo.h"
#include "platform/controls/menus.h"
#include "tests/support/lists.h"

namespace vx::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The columns editor's list: report style, one column, no headers,
// several selectable, whole rows, selection kept visible.
class ListViewTest : public ListsFixture {
protected:
    // OnChange is connected after the rows are added, so Changes starts empty. It takes only state
    // changes, which is why renaming an item leaves no trace in it.
    ListViewTest() {
        View = Make<TListView>(Bounds(10, 10, 200, 150));
        View->SetViewStyle(vsReport);
        View->SetShowColumnHeaders(false);
        View->SetReadOnly(true);
        View->SetMultiSelect(true);
        View->SetRowSelect(true);
        View->SetHideSelection(false);
        View->GetColumns()->Add()->SetWidth(180);
        View->GetItems()->BeginUpdate();
        for (int i = 0; i < 20; ++i) {
            TListItem* item = View->GetItems()->Add();
            item->SetCaption(std::to_string(i) + " - FIELD" + std::to_string(i));
            // Each item carries the address of its own array element, so a test can tell which
            // entry a selected row belongs to.
            item->SetData(&Columns[i]);
        }
        View->GetItems()->EndUpdate();
        View->OnChange = [this](TObject*, TListItem* item, TItemChange change) {
            if (change == ctState) Changes.push_back(item->GetIndex());
        };
    }
    // A point 150 pixels into the 180 pixel column lies right of the caption. It selects the row
    // because RowSelect is on, and it shows background colour and no glyphs when read as a pixel.
    TPoint RowPoint(int index) {
        TRect r = View->ItemRect(index);
        return {r.Left + 150, (r.Top + r.Bottom) / 2};
    }
    // Starts at the first selected item and asks for the next one until null comes back, so the
    // indices are in row order, whatever order the rows were clicked in.
    std::vector<int> Selection() {
        std::vector<int> out;
        for (TListItem* i = View->GetSelected(); i; i = View->GetNextItem(i, TSearchDirection::sdAll, TItemStates{isSelected}))
            out.push_back(i->GetIndex());
        return out;
    }
    // The form is the view's owner and parent, so this pointer is only for access.
    TListView* View = nullptr;
    int Columns[20] = {};
    std::vector<int> Changes;
};

TEST_F(ListViewTest, ClicksSelectWithCtrlTogglingAndShiftExtending) {
    Show();
    HWND wnd = View->GetHandle();
    Sim.Click(wnd, RowPoint(2));
    EXPECT_THAT(Selection(), ElementsAre(2));
    EXPECT_EQ(View->GetItemFocused(), View->GetItems()->GetItem(2));
    Sim.Click(wnd, RowPoint(5), mbLeft, TShiftState{ssCtrl});
    EXPECT_THAT(Selection(), ElementsAre(2, 5));
    Sim.Click(wnd, RowPoint(2), mbLeft, TShiftState{ssCtrl});
    EXPECT_THAT(Selection(), ElementsAre(5));
    // The Ctrl click before this deselected item 2 but still made it the anchor. The range
    // therefore runs from 2 to 7 and not from the selected item 5.
    Sim.Click(wnd, RowPoint(7), mbLeft, TShiftState{ssShift});   // from the anchor 2
    EXPECT_THAT(Selection(), ElementsAre(2, 3, 4, 5, 6, 7));
    EXPECT_EQ(View->GetSelCount(), 6);
    Sim.Click(wnd, RowPoint(4));
    EXPECT_THAT(Selection(), ElementsAre(4));
    // Below the last item: nothing selected.
    View->GetItems()->BeginUpdate();
    while (View->GetItems()->GetCount() > 3) View->GetItems()->Delete(3);
    View->GetItems()->EndUpdate();
    // Three rows are left, so the place where row 6 would be is empty and a plain click there
    // clears the selection.
    Sim.Click(wnd, RowPoint(6));
    EXPECT_THAT(Selection(), IsEmpty());
    EXPECT_EQ(View->GetSelected(), nullptr);
}

TEST_F(ListViewTest, EveryStateChangeRaisesOnChangeOnce) {
    Show();
    HWND wnd = View->GetHandle();
    Sim.Click(wnd, RowPoint(1));   // item 1 selected, then focused
    // Selecting and focusing are two separate state changes, so one click reports the same row
    // twice.
    EXPECT_THAT(Changes, ElementsAre(1, 1));
    Changes.clear();
    Sim.Click(wnd, RowPoint(3));   // 1 loses the selection, 3 gains it, focus moves
    // Four reports in a fixed order: 1 deselected, 3 selected, 1 loses the focus, 3 gets it.
    EXPECT_THAT(Changes, ElementsAre(1, 3, 1, 3));
    Changes.clear();
    Sim.Click(wnd, RowPoint(3));   // nothing changes
    EXPECT_THAT(Changes, IsEmpty());
    View->GetItems()->GetItem(9)->SetCaption("renamed");   // a text change is not a state change
    EXPECT_THAT(Changes, IsEmpty());
}

TEST_F(ListViewTest, KeysMoveAndShiftExtends) {
    Show();
    View->SetFocus();
    Sim.PressKey(VK_DOWN);
    EXPECT_THAT(Selection(), ElementsAre(0));
    Sim.PressKey(VK_DOWN);
    // The plain Down before this set the anchor at 1. Two extending steps reach 3, and Shift+Up
    // then shortens the range at its moving end instead of starting a new one.
    Sim.PressKey(VK_DOWN, TShiftState{ssShift});
    Sim.PressKey(VK_DOWN, TShiftState{ssShift});
    EXPECT_THAT(Selection(), ElementsAre(1, 2, 3));
    Sim.PressKey(VK_UP, TShiftState{ssShift});
    EXPECT_THAT(Selection(), ElementsAre(1, 2));
    Sim.PressKey(VK_END);
    EXPECT_THAT(Selection(), ElementsAre(19));
    EXPECT_GT(View->GetTopIndex(), 0);   // scrolled to show it
    Sim.PressKey(VK_A, TShiftState{ssCtrl});
    EXPECT_EQ(View->GetSelCount(), 20);
    // A plain key after Ctrl+A must reduce twenty selected rows to one and scroll back to the top.
    Sim.PressKey(VK_HOME);
    EXPECT_THAT(Selection(), ElementsAre(0));
    EXPECT_EQ(View->GetTopIndex(), 0);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneItem) {
    View->SetMultiSelect(false);
    View->GetItems()->GetItem(1)->SetSelected(true);
    // With multiple selection off, selecting item 4 in code has to deselect item 1.
    View->GetItems()->GetItem(4)->SetSelected(true);
    EXPECT_THAT(Selection(), ElementsAre(4));
    Show();
    // Shift must not build a range here; the click acts like a plain one.
    Sim.Click(View->GetHandle(), RowPoint(6), mbLeft, TShiftState{ssShift});
    EXPECT_THAT(Selection(), ElementsAre(6));
}

TEST_F(ListViewTest, SelectedPropertyAndDataFindTheColumn) {
    View->SetSelected(View->GetItems()->GetItem(12));
    EXPECT_EQ(View->GetSelected()->GetData(), &Columns[12]);
    EXPECT_EQ(View->GetItems()->IndexOf(View->GetSelected()), 12);
    EXPECT_EQ(View->GetSelCount(), 1);
    View->SetSelected(nullptr);
    EXPECT_EQ(View->GetSelCount(), 0);
    View->SelectAll();
    EXPECT_EQ(View->GetSelCount(), 20);
    // Clearing the items must also empty the selection, or GetSelected would return an item that
    // is gone.
    View->GetItems()->Clear();
    EXPECT_EQ(View->GetSelCount(), 0);
    EXPECT_EQ(View->GetSelected(), nullptr);
}

TEST_F(ListViewTest, SelectionStaysVisibleWithoutFocusUnlessHidden) {
    auto* other = Make<TListView>(Bounds(220, 10, 100, 100));
    Show();
    View->GetItems()->GetItem(1)->SetSelected(true);
    other->SetFocus();
    TPoint p = RowPoint(1);
    // The same pixel goes through three colours: the button face while another control has the
    // focus, the highlight while the view has it, and the window colour once HideSelection is set
    // and the focus is gone.
    EXPECT_EQ(PixelAt(View, p), RGBOf(clBtnFace));   // shown, in the unfocused colour
    View->SetFocus();
    EXPECT_EQ(PixelAt(View, p), RGBOf(clHighlight));
    View->SetHideSelection(true);
    other->SetFocus();
    EXPECT_EQ(PixelAt(View, p), RGBOf(clWindow));
}

TEST_F(ListViewTest, HeadersTakeARowOnlyWhenShown) {
    EXPECT_EQ(View->ItemRect(0).Top, 0);
    View->SetShowColumnHeaders(true);
    View->GetColumns()->GetItem(0)->SetCaption("Column");
    // The rows move down by exactly the header's height as soon as the headers are switched on,
    // even before the form is shown.
    EXPECT_EQ(View->ItemRect(0).Top, View->HeaderHeight());
    EXPECT_GT(View->HeaderHeight(), 0);
    Show();
    EXPECT_EQ(View->GetItemAt(5, 2), nullptr);   // a press on the header is no item
}

TEST_F(ListViewTest, RightClickSelectsTheItemAndOpensThePopupMenu) {
    // The form is passed as the menu's owner and the menu as the item's, so the test deletes
    // neither.
    auto* menu = new TPopupMenu(Form);
    auto* item = new TMenuItem(menu);
    item->SetCaption("&Add");
    menu->GetItems()->Add(item);
    View->SetPopupMenu(menu);
    Show();
    // The right button has to select the row as well as open the menu, so that a menu command
    // finds the row that was clicked.
    Sim.Click(View->GetHandle(), RowPoint(3), mbRight);
    EXPECT_THAT(Selection(), ElementsAre(3));
    EXPECT_TRUE(menu->IsOpen());
    Sim.PressKey(VK_ESCAPE);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(ListViewTest, ColumnsPublishCaptionAndWidth) {
    TListColumn* column = View->GetColumns()->GetItem(0);
    // Looks the property up by name, as a form editor would. The null check must stop the test,
    // because the pointer is used right after it.
    const TPropInfo* width = GetPropInfo(column, "Width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->GetOrd(column), 180);
    width->SetOrd(column, 120);
    EXPECT_EQ(column->GetWidth(), 120);
    // The default is a fixed 50, independent of the widths 180 and 120 set on this column.
    EXPECT_EQ(width->DefaultOrd(), 50);
    GetPropInfo(column, "Caption")->SetStr(column, "Name");
    EXPECT_EQ(column->GetCaption(), "Name");
    EXPECT_EQ(column->GetDisplayName(), "Name");
}

TEST_F(ListViewTest, UpdatesAreBatchedUntilEndUpdate) {
    Show();
    HWND wnd = View->GetHandle();
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(wnd, SB_VERT, si);
    EXPECT_EQ(si.nMax, 19);
    View->GetItems()->BeginUpdate();
    for (int i = 0; i < 10; ++i) View->GetItems()->Add()->SetCaption("more");
    GetScrollInfo(wnd, SB_VERT, si);
    // Ten rows are already added, but the scroll range still ends at 19 until the update block
    // closes. Then it ends at 29, the last of thirty rows.
    EXPECT_EQ(si.nMax, 19);
    View->GetItems()->EndUpdate();
    GetScrollInfo(wnd, SB_VERT, si);
    EXPECT_EQ(si.nMax, 29);
    EXPECT_EQ(int(si.nPage), View->VisibleRowCount());
}

}  // namespace
}  // namespace vx::test
