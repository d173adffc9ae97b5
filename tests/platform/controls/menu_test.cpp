/*
 * Tests popup menus: opening by the right button, choosing by mouse, keyboard, hot key and
 * shortcut, and closing without a choice. A common fixture shows a form with one target control
 * and a four-item menu, and each item's handler adds its caption to a list, so a test sends input
 * and then compares the list and the menu's open state. The remaining tests cover the text helpers
 * for hot keys and a control that takes the right-button release for itself.
 */
#include "tests/support/controls.h"

namespace vx::test {
namespace {

class Menus : public ControlsFixture {
protected:
    void SetUp() override {
        Form = MakeForm(Bounds(100, 100, 300, 200));
        Target = MakeProbe(Form, "Target", Bounds(10, 10, 200, 100));
        Menu = new TPopupMenu(Form);
        // The tests address items by position: 0 Copy, 1 the separator, 2 Paste, 3 Delete.
        for (const char* caption : {"&Copy", "-", "&Paste", "&Delete"}) {
            auto* item = new TMenuItem(Form);
            item->SetCaption(caption);
            // Captures the pointer by value; it points to a string literal and so stays valid
            // after the loop.
            item->OnClick = [this, caption](TObject*) { Chosen.push_back(caption); };
            Menu->GetItems()->Add(item);
            Items.push_back(item);
        }
        Items[3]->SetShortCut(ShortCut(VK_DELETE, {ssCtrl}));
        Target->SetPopupMenu(Menu);
        Form->SetActiveControl(Target);
        ShowForm(Form);
    }
    HWND MenuWindow() { return Menu->GetPopupWindow()->GetHandle(); }
    // Needs an open menu, because it asks the popup window for the item's rectangle. The result is
    // in screen coordinates, as MouseMoveTo and ClickAt expect.
    TPoint ItemCentre(int index) {
        TRect r = Menu->GetPopupWindow()->ItemRect(index);
        TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        ClientToScreen(MenuWindow(), p);
        return p;
    }

    TForm* Form = nullptr;
    TProbe* Target = nullptr;
    TPopupMenu* Menu = nullptr;
    std::vector<TMenuItem*> Items;
    std::vector<std::string> Chosen;
};

TEST_F(Menus, RightButtonReleasePopsTheMenuUpAtTheMouse) {
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    ASSERT_TRUE(Menu->IsOpen());
    EXPECT_EQ(Menu->GetPopupComponent(), Target);
    TRect r;
    GetWindowRect(MenuWindow(), r);
    // Form origin, control position and click point added up: 130,140.
    EXPECT_EQ(r.TopLeft(), (TPoint{100 + 10 + 20, 100 + 10 + 30}));
    EXPECT_TRUE((GetWindowLong(MenuWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
    // The form keeps the focus while the menu is open.
    EXPECT_TRUE(Target->Focused());
}

TEST_F(Menus, ChosenByMouse) {
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    Sim.MouseMoveTo(ItemCentre(2));
    EXPECT_EQ(Menu->GetPopupWindow()->GetSelected(), 2);
    // The separator is never chosen.
    Sim.ClickAt(ItemCentre(1));
    EXPECT_TRUE(Menu->IsOpen());
    Sim.ClickAt(ItemCentre(2));
    EXPECT_FALSE(Menu->IsOpen());
    EXPECT_EQ(Chosen, std::vector<std::string>{"&Paste"});
    // The open menu holds the mouse capture; closing has to release it, or later input would still
    // go to the menu.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Menus, ChosenByKeyboardSkippingSeparatorsAndDisabledItemsDoNothing) {
    Items[3]->SetEnabled(false);
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    // The first Down selects item 0, the second jumps over the separator to item 2.
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(Menu->GetPopupWindow()->GetSelected(), 2);
    // A disabled item can be selected, unlike a separator, but Enter on it neither runs it nor
    // closes the menu.
    Sim.PressKey(VK_DOWN);
    Sim.PressKey(VK_RETURN);  // the disabled item: nothing happens
    EXPECT_TRUE(Menu->IsOpen());
    Sim.PressKey(VK_UP);
    Sim.PressKey(VK_RETURN);
    EXPECT_EQ(Chosen, std::vector<std::string>{"&Paste"});
    // The keys went to the menu, not to the focused control.
    for (const auto& l : Log) EXPECT_EQ(l.find("keydown 40"), std::string::npos) << l;
}

TEST_F(Menus, HotKeyChoosesAndEscapeOrAPressOutsideCloses) {
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    Sim.TypeText("c");
    EXPECT_EQ(Chosen, std::vector<std::string>{"&Copy"});
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    Sim.PressKey(VK_ESCAPE);
    EXPECT_FALSE(Menu->IsOpen());
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    Sim.ClickAt({700, 500});
    EXPECT_FALSE(Menu->IsOpen());
    // Still only the entry from the hot key: neither Escape nor the press outside chose anything.
    EXPECT_EQ(Chosen.size(), 1u);
}

TEST_F(Menus, ShortcutRunsTheItemWithoutOpeningTheMenu) {
    Sim.PressKey(VK_DELETE, {ssCtrl});
    EXPECT_EQ(Chosen, std::vector<std::string>{"&Delete"});
    EXPECT_FALSE(Menu->IsOpen());
    EXPECT_EQ(ShortCutToText(Items[3]->GetShortCut()), "Ctrl+Del");
    EXPECT_EQ(TextToShortCut("Ctrl+Del"), Items[3]->GetShortCut());
    EXPECT_EQ(TextToShortCut("Ins"), TShortCut(VK_INSERT));
}

TEST_F(Menus, AutoPopupOffOrAHandledReleaseShowsNoMenu) {
    Menu->SetAutoPopup(false);
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    EXPECT_FALSE(Menu->IsOpen());
    Menu->SetAutoPopup(true);
    // Turning automatic opening on doesn't open anything by itself; the menu is opened by this
    // direct call.
    Menu->Popup(400, 300);
    EXPECT_TRUE(Menu->IsOpen());
    Menu->CloseUp();
    EXPECT_FALSE(Menu->IsOpen());
}

TEST_F(Menus, MenuStaysInsideTheWorkArea) {
    // Opening at this point would run over the 800 by 600 work area, so the menu has to be moved
    // back inside.
    Menu->Popup(790, 590);
    TRect r;
    GetWindowRect(MenuWindow(), r);
    EXPECT_LE(r.Right, 800);
    EXPECT_LE(r.Bottom, 600);
}

TEST_F(Menus, FreedMenuLeavesNoDanglingReference) {
    delete Menu;
    Menu = nullptr;
    // The control must drop its pointer when the menu is deleted, or the right click below would
    // use a deleted object.
    EXPECT_EQ(Target->GetPopupMenu(), nullptr);
    Sim.Click(Target->GetHandle(), {20, 30}, mbRight);
    EXPECT_EQ(TPopupMenu::ActiveMenu(), nullptr);
}

TEST_F(Menus, HotkeyHelpers) {
    // A doubled ampersand stands for a literal one, while a single one marks the hot key and is
    // removed.
    EXPECT_EQ(StripHotkey("&Save && Exit"), "Save & Exit");
    // The doubled ampersand is passed over, and the letter found is returned in upper case.
    EXPECT_EQ(GetHotkey("Save && &exit"), U'E');
    EXPECT_EQ(GetHotkey("plain"), 0u);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// A control whose default handling takes right-button releases itself,
// the way a grid shows a column's menu.
class TTakesRelease : public TProbe {
public:
    using TProbe::TProbe;
    int Taken = 0;
    // Sets Result after the base call, so that the base can't overwrite it. The nonzero value
    // tells the caller that the release has been dealt with.
    void DefaultHandler(TMessage& m) override {
        TProbe::DefaultHandler(m);
        if (m.Msg == WM_RBUTTONUP) {
            ++Taken;
            m.Result = 1;
        }
    }
};

class MenuRelease : public ControlsFixture {};

TEST_F(MenuRelease, ReleaseTakenByTheDefaultHandlerShowsNoControlMenu) {
    TForm* form = MakeForm();
    auto* c = new TTakesRelease(form);
    c->SetBoundsRect(Bounds(0, 0, 100, 100));
    c->SetParent(form);
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("x");
    // Gives the menu something to show, so that it doesn't stay closed merely for being empty.
    menu->GetItems()->Add(item);
    c->SetPopupMenu(menu);
    ShowForm(form);
    Sim.Click(c->GetHandle(), {10, 10}, mbRight);
    EXPECT_EQ(c->Taken, 1);
    EXPECT_FALSE(menu->IsOpen());
}

}  // namespace
}  // namespace vx::test
