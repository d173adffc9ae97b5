/*
 * Exercises a list box with keys, mouse, wheel and direct window messages, and checks its
 * selection, scroll position, size and painted look. The shared fixture fills a list and records
 * the selected index at each OnClick, so a test can compare the whole sequence of clicks as well
 * as the final state. Tests that send input show the form first. Page sizes are mostly taken from
 * VisibleItemCount, which keeps the expected indices in step with the list's height. A derived
 * list with a plain border stands in for a drop-down that is detached from the form.
 */
#include "platform/stdctrls/listbox.h"

#include <gmock/gmock.h>

#include "tests/support/lists.h"

namespace vx::test {
namespace {

using testing::ElementsAre;

class ListBoxTest : public ListsFixture {
protected:
    // Items are added inside one update block, and OnClick is connected after that, so Clicks
    // holds just what the test itself causes. The handler stores the index the list reports at
    // that moment, which shows that the selection has already moved when the click is raised.
    TListBox* MakeList(int count, TRect bounds = Bounds(10, 10, 120, 100)) {
        auto* list = Make<TListBox>(bounds);
        list->GetItems()->BeginUpdate();
        for (int i = 0; i < count; ++i) list->GetItems()->Add("Item " + std::to_string(i));
        list->GetItems()->EndUpdate();
        list->OnClick = [this, list](TObject*) { Clicks.push_back(list->GetItemIndex()); };
        return list;
    }
    // The centre of item index in client coordinates.
    static TPoint ItemPoint(TListBox* list, int index) {
        // The rectangle follows the list's scroll position, so a point has to be taken after any
        // scrolling and not kept from before.
        TRect r = list->ItemRect(index);
        return {r.Left + 5, (r.Top + r.Bottom) / 2};
    }
    std::vector<int> Clicks;
};

// The height is derived again when the font size changes on an existing list; a value stored at
// creation would stay at 13.
TEST_F(ListBoxTest, ItemHeightFollowsTheFont) {
    auto* list = MakeList(3);
    EXPECT_EQ(list->GetItemHeight(), 13);   // the fixed font's line at size 8
    list->GetFont()->SetSize(16);
    EXPECT_EQ(list->GetItemHeight(), 23);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndRaiseClick) {
    auto* list = MakeList(20);
    Show();
    list->SetFocus();
    // Nothing is selected at first, so the first Down goes from -1 to item 0 and not to item 1.
    ASSERT_EQ(list->GetItemIndex(), -1);
    int visible = list->VisibleItemCount();
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(list->GetItemIndex(), 0);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(list->GetItemIndex(), 1);
    Sim.PressKey(VK_NEXT);
    // A page is one less than the visible count, which keeps one item of context. With seven
    // visible items the selection goes from 1 to 7, and Page Up later goes from 19 to 13.
    EXPECT_EQ(list->GetItemIndex(), 1 + visible - 1);
    Sim.PressKey(VK_END);
    EXPECT_EQ(list->GetItemIndex(), 19);
    Sim.PressKey(VK_DOWN);   // stays on the last item, no click
    EXPECT_EQ(list->GetItemIndex(), 19);
    Sim.PressKey(VK_PRIOR);
    EXPECT_EQ(list->GetItemIndex(), 19 - (visible - 1));
    Sim.PressKey(VK_HOME);
    EXPECT_EQ(list->GetItemIndex(), 0);
    Sim.PressKey(VK_UP);
    EXPECT_EQ(list->GetItemIndex(), 0);
    // Eight keys give six clicks: Down on the last item and Up on the first change nothing and
    // must not be recorded.
    EXPECT_THAT(Clicks, ElementsAre(0, 1, 1 + visible - 1, 19, 19 - (visible - 1), 0));
}

// The search begins after the selected item, ignores case and wraps. From Banana at 1 the next "b"
// finds blueberry at 3, and the one after that passes the end and apple to reach 1 again.
TEST_F(ListBoxTest, TypedLetterSelectsTheNextItemBeginningWithIt) {
    auto* list = Make<TListBox>(Bounds(10, 10, 120, 100));
    list->GetItems()->SetCommaText("apple,Banana,cherry,blueberry");
    Show();
    list->SetFocus();
    Sim.TypeText("b");
    EXPECT_EQ(list->GetItemIndex(), 1);
    Sim.TypeText("b");
    EXPECT_EQ(list->GetItemIndex(), 3);
    Sim.TypeText("B");
    EXPECT_EQ(list->GetItemIndex(), 1);
}

TEST_F(ListBoxTest, SelectedItemIsScrolledIntoViewAndTheBarFollows) {
    auto* list = MakeList(20);
    Show();
    HWND wnd = list->GetHandle();
    EXPECT_NE(GetWindowLong(wnd, GWL_STYLE) & WS_VSCROLL, 0);
    int visible = list->VisibleItemCount();
    list->SetItemIndex(15);
    // The list scrolls just far enough to make item 15 the last visible one. With seven visible
    // items the top becomes 9.
    EXPECT_EQ(list->GetTopIndex(), 15 - visible + 1);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(wnd, SB_VERT, si);
    // The scroll range is given in items, from 0 to the last index 19, with one page equal to the
    // visible count.
    EXPECT_EQ(si.nMax, 19);
    EXPECT_EQ(int(si.nPage), visible);
    EXPECT_EQ(si.nPos, list->GetTopIndex());

    SendMessage(wnd, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(list->GetTopIndex(), 0);
    SendMessage(wnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(list->GetTopIndex(), visible);
    SendMessage(wnd, WM_VSCROLL, SB_BOTTOM, 0);
    // The last page stays full, so the top index stops at 20 - visible and never reaches 19.
    EXPECT_EQ(list->GetTopIndex(), 20 - visible);
    EXPECT_EQ(list->GetItemIndex(), 15);   // scrolling leaves the selection alone
}

TEST_F(ListBoxTest, WheelScrollsThreeItemsANotch) {
    auto* list = MakeList(20);
    Show();
    list->SetFocus();
    // A negative notch scrolls down. The two notches up that follow ask for six items but only
    // three are above, so the top stops at 0.
    Sim.Wheel(list->GetHandle(), ItemPoint(list, 1), -1);
    EXPECT_EQ(list->GetTopIndex(), 3);
    Sim.Wheel(list->GetHandle(), ItemPoint(list, 1), 2);
    EXPECT_EQ(list->GetTopIndex(), 0);
    EXPECT_EQ(list->GetItemIndex(), -1);   // the selection stays where it was
}

TEST_F(ListBoxTest, FewItemsShowNoScrollBar) {
    auto* list = MakeList(3);
    Show();
    EXPECT_EQ(GetWindowLong(list->GetHandle(), GWL_STYLE) & WS_VSCROLL, 0);
    list->GetItems()->BeginUpdate();
    // Thirteen items no longer fit, but the window style is brought up to date only when the
    // update block ends.
    for (int i = 0; i < 10; ++i) list->GetItems()->Add("More");
    EXPECT_EQ(GetWindowLong(list->GetHandle(), GWL_STYLE) & WS_VSCROLL, 0);   // not before EndUpdate
    list->GetItems()->EndUpdate();
    EXPECT_NE(GetWindowLong(list->GetHandle(), GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ListBoxTest, MouseSelectsFollowsADragAndReportsTheRelease) {
    auto* list = MakeList(20);
    std::vector<std::string> events;
    // The handler notes the selected index together with the point, to prove that the release has
    // already selected its item when OnMouseUp runs.
    list->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        events.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " at " +
                         std::to_string(list->GetItemIndex()));
    };
    Show();
    HWND wnd = list->GetHandle();
    Sim.MouseDown(wnd, ItemPoint(list, 2));
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_EQ(GetFocus(), wnd);
    Sim.MouseMove(wnd, ItemPoint(list, 4));
    EXPECT_EQ(list->GetItemIndex(), 4);
    // Dragging above the list scrolls back by one item per move.
    list->SetTopIndex(3);
    // Item 3 is on top, so a point above the list selects item 2 and makes it the new top. The
    // button must still be down for this.
    Sim.MouseMove(wnd, {5, -10});
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_EQ(list->GetTopIndex(), 2);
    // This point is taken after the list has scrolled to item 2; an earlier one would hit another
    // item.
    TPoint release = ItemPoint(list, 3);
    Sim.MouseUp(wnd, release);
    EXPECT_EQ(list->GetItemIndex(), 3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "up " + std::to_string(release.X) + "," + std::to_string(release.Y) + " at 3");
    // A move without the button held changes nothing.
    Sim.MouseMove(wnd, ItemPoint(list, 6));
    EXPECT_EQ(list->GetItemIndex(), 3);
}

// The two presses of a double-click must raise the event once, and the first of them has already
// selected the item.
TEST_F(ListBoxTest, DoubleClickRaisesOnDblClick) {
    auto* list = MakeList(5);
    int doubles = 0;
    list->OnDblClick = [&](TObject*) { ++doubles; };
    Show();
    Sim.DoubleClick(list->GetHandle(), ItemPoint(list, 1));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(list->GetItemIndex(), 1);
}

// The height a caller sets, frame included, and the height the list should settle on.
struct IntegralCase {
    int asked;
    int got;
};

class ListBoxIntegralHeight : public ListBoxTest, public testing::WithParamInterface<IntegralCase> {};

// The frame takes 4 pixels and the rest is cut to whole items: 100 leaves 96, which holds seven
// items of 13 and gives 95, while 94 holds only six and gives 82. Below one item the height is
// raised instead, so 5 becomes 17. The result must be the same before and after the window is
// shown.
TEST_P(ListBoxIntegralHeight, SnapsToWholeItemsPlusTheFrame) {
    auto* list = MakeList(20);
    list->SetIntegralHeight(true);
    list->SetHeight(GetParam().asked);
    EXPECT_EQ(list->GetHeight(), GetParam().got);
    Show();
    EXPECT_EQ(list->GetHeight(), GetParam().got);
    EXPECT_EQ(list->ItemArea().Height() % list->GetItemHeight(), 0);
}

// Item height 13: n items are 13 n + 4 high.
INSTANTIATE_TEST_SUITE_P(Heights, ListBoxIntegralHeight,
                         testing::Values(IntegralCase{100, 95}, IntegralCase{95, 95}, IntegralCase{94, 82},
                                         IntegralCase{30, 30}, IntegralCase{5, 17}));

// A list box with a plain border (the drop-down's look) keeps the height
// ItemHeight × n + 4 and still shows n whole items.
class PlainBorderList : public TListBox {
public:
    using TListBox::TListBox;
    // What a drop-down does once detached: tells its window procedure it
    // has the focus, so it draws the selection focused.
    void TellFocused() { CallWindowProc(FDefWndProc, GetHandle(), WM_SETFOCUS, 0, 0); }
    // Gives the test the protected window procedure, so that it can send the loss of focus the
    // same way TellFocused sends the gain.
    const WNDPROC& DefProc() const { return FDefWndProc; }

protected:
    // The base class runs first and its Style is kept, but ExStyle is assigned and not merged, so
    // the extended styles set by the base are dropped. The topmost flag must come after that
    // assignment or it would be lost too.
    void CreateParams(TCreateParams& params) override {
        TListBox::CreateParams(params);
        params.Style |= WS_BORDER;
        params.ExStyle = WS_EX_TOOLWINDOW;
        params.ExStyle |= WS_EX_TOPMOST;
    }
};

TEST_F(ListBoxTest, PlainBorderKeepsTheComputedHeight) {
    auto* list = Make<PlainBorderList>(Bounds(10, 10, 100, 50));
    list->SetIntegralHeight(true);
    list->GetItems()->SetCommaText("a,b,c,d,e,f,g,h,i,j");
    list->SetHeight(list->GetItemHeight() * 7 + 4);
    Show();
    EXPECT_EQ(list->GetHeight(), 13 * 7 + 4);
    // Of the 95 pixels the border takes one at each side, leaving 93. The items need 91, so two
    // pixels of the client area stay free and seven whole items still fit.
    EXPECT_EQ(list->GetClientHeight(), 13 * 7 + 2);
    EXPECT_EQ(list->VisibleItemCount(), 7);
    EXPECT_EQ(list->ItemArea().Height(), 13 * 7);
}

TEST_F(ListBoxTest, SelectStringFindsPrefixesFromAStartAndWraps) {
    auto* list = Make<TListBox>(Bounds(10, 10, 120, 100));
    list->GetItems()->SetCommaText("apple,Banana,berry,cherry,blue");
    Show();
    HWND wnd = list->GetHandle();
    // The start is the index after which the search begins. Both 0xFFFF and -1 mean the beginning
    // of the list.
    auto select = [&](WPARAM start, const char* text) {
        return SendMessage(wnd, LB_SELECTSTRING, start, reinterpret_cast<LPARAM>(text));
    };
    EXPECT_EQ(select(0xFFFF, "b"), 1);
    EXPECT_EQ(list->GetItemIndex(), 1);
    EXPECT_EQ(select(1, "b"), 2);
    EXPECT_EQ(select(2, "B"), 4);
    EXPECT_EQ(select(4, "b"), 1);   // wraps round to the start
    EXPECT_EQ(select(WPARAM(-1), "BE"), 2);
    EXPECT_EQ(select(0xFFFF, "CHER"), 3);
    EXPECT_EQ(select(0xFFFF, "x"), LB_ERR);
    EXPECT_EQ(list->GetItemIndex(), 3);   // a failed search keeps the selection
    // An item must begin with the whole search text, so "apple" is no match for the longer
    // "applesauce".
    EXPECT_EQ(select(0xFFFF, "applesauce"), LB_ERR);
    EXPECT_EQ(SendMessage(wnd, LB_GETCURSEL), 3);
    EXPECT_EQ(SendMessage(wnd, LB_GETCOUNT), 5);
}

TEST_F(ListBoxTest, KeysAndPressesSentFromTheEditorOperateTheList) {
    auto* editor = Make<TListBox>(Bounds(10, 150, 100, 30));
    auto* list = MakeList(20);
    Show();
    // The focus stays with the other list while messages go straight to this one's window, so the
    // list must act on keys without having the focus.
    editor->SetFocus();
    HWND wnd = list->GetHandle();
    SendMessage(wnd, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(wnd, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list->GetItemIndex(), 1);
    SendMessage(wnd, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(list->GetItemIndex(), 19);
    SendMessage(wnd, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(list->GetItemIndex(), 0);
    // A press sent from outside starts the list's own drag selection.
    SendMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(ItemPoint(list, 3)));
    EXPECT_EQ(list->GetItemIndex(), 3);
    SendMessage(wnd, WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(ItemPoint(list, 5)));
    EXPECT_EQ(list->GetItemIndex(), 5);
    SendMessage(wnd, WM_LBUTTONUP, 0, PointToLParam(ItemPoint(list, 5)));
    EXPECT_EQ(list->GetItemIndex(), 5);
    // The four keys give 0, 1, 19 and 0, the press 3 and the drag 5. The release on item 5 changes
    // nothing and adds no click.
    EXPECT_THAT(Clicks, ElementsAre(0, 1, 19, 0, 3, 5));
}

TEST_F(ListBoxTest, ItemsKeepTheirObjectsAndShrinkingDropsASelectionPastTheEnd) {
    auto* list = MakeList(0);
    TObject a, b;
    list->GetItems()->AddObject("a", &a);
    list->GetItems()->AddObject("b", &b);
    list->SetItemIndex(1);
    // The pointer stored with an item comes back unchanged and can be found through the selected
    // index.
    EXPECT_EQ(list->GetItems()->GetObject(list->GetItemIndex()), &b);
    list->GetItems()->Delete(1);
    // Item 1 was both selected and last. The selection is cleared and does not slip to item 0; an
    // index past the end, set below, has the same result.
    EXPECT_EQ(list->GetItemIndex(), -1);
    list->SetItemIndex(5);
    EXPECT_EQ(list->GetItemIndex(), -1);
}

TEST_F(ListBoxTest, DetachedDropDownDrawsItsSelectionFocusedWhileTheEditorKeepsTheFocus) {
    auto* editor = Make<TListBox>(Bounds(10, 150, 100, 30));
    auto* popup = Make<PlainBorderList>(Bounds(10, 10, 100, 60));
    popup->GetItems()->SetCommaText("one,two,three");
    // Hidden before the form is shown, so that the list does not appear as a child control before
    // it is detached.
    popup->SetVisible(false);
    Show();
    editor->SetFocus();
    HWND wnd = popup->GetHandle();
    // A null parent turns the child window into a window of the desktop, which can then be placed
    // outside the form. SWP_NOACTIVATE in the call that shows it leaves the focus with the editor.
    SetParent(wnd, nullptr);
    popup->TellFocused();   // not the focus: only the look
    SetWindowPos(wnd, nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    popup->SetItemIndex(1);
    EXPECT_EQ(GetFocus(), editor->GetHandle());
    EXPECT_TRUE(popup->DrawsFocused());
    // Clicking the drop-down selects without taking the focus.
    Sim.Click(wnd, {10, popup->ItemRect(2).Top + 4});
    EXPECT_EQ(popup->GetItemIndex(), 2);
    EXPECT_EQ(GetFocus(), editor->GetHandle());
    TRect item = popup->ItemRect(2);
    // Three pixels in from the right and top edges miss the focus dots on the item's border as
    // well as the text, so the plain selection colour must show here.
    EXPECT_EQ(PixelAt(popup, {item.Right - 3, item.Top + 3}), RGBOf(clHighlight));
    // The focus rectangle's dots run round the selected item.
    EXPECT_NE(PixelAt(popup, {item.Left, item.Top}), RGBOf(clHighlight));
    // Told it lost the focus, the list draws the selection without them.
    CallWindowProc(popup->DefProc(), wnd, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(popup->DrawsFocused());
    EXPECT_EQ(PixelAt(popup, {item.Left, item.Top}), RGBOf(clHighlight));
}

}  // namespace
}  // namespace vx::test
