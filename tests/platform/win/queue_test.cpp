/*
 * Checks in which order the message queue delivers its sources and what peeking, quitting and key
 * translation do to it. Each test creates its windows and runs the queue empty first, so that
 * creation and first-paint messages do not mix with the ones under test. Messages are then posted
 * or simulated through Sim, and the result is read from the fixture's log, from values a handler
 * collected or straight from PeekMessage and GetMessage. Where input has to pile up, automatic
 * processing is switched off before it is simulated.
 */
#include "platform/rtl/exceptions.h"
#include "tests/support/windows.h"

namespace vx::test {
namespace {

class Queue : public WinFixture {};

// Numbers above WM_USER are private to the application, so they do not collide with system
// messages.
constexpr UINT MY_MSG = WM_USER + 1;
constexpr UINT CM_DEFER = WM_USER + 100;

TEST_F(Queue, PostedMessagesComeBeforeInputThenPaintThenTimers) {
    HWND w = Make(nullptr, Bounds(10, 10, 100, 100));
    Sim.ProcessMessages();
    Log.clear();
    // Otherwise the simulated mouse move could be handled before the message posted after it. The
    // sources are made ready in the reverse of the expected order, so arrival order cannot explain
    // the result.
    Sim.SetAutoProcess(false);
    Clock.Advance(0);
    SetTimer(w, 7, 10);
    // Exactly the timer's interval, so it is due when processing starts.
    Clock.Advance(10);
    InvalidateRect(w, nullptr, false);
    Sim.MouseMove(w, {5, 5});
    PostMessage(w, MY_MSG, 1, 0);
    Sim.ProcessMessages();
    EXPECT_EQ(Names(w, {MY_MSG, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}),
              (std::vector<UINT>{MY_MSG, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(Queue, HandlerPostingAndPeekingReentrantlyKeepsOrder) {
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50), WS_VISIBLE, [](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == MY_MSG && wp == 1) {
            // Posted before message 2 is sent, yet handled after it: a post waits until this
            // handler has returned.
            PostMessage(w, MY_MSG, 3, 0);
            // A message sent from inside a handler runs at once.
            SendMessage(w, MY_MSG, 2, 0);
            MSG peeked;
            // Looking without removing leaves message 3 queued.
            EXPECT_TRUE(PeekMessage(peeked, w, MY_MSG, MY_MSG, PM_NOREMOVE));
            EXPECT_EQ(peeked.wParam, 3u);
            return true;
        }
        return false;
    });
    Sim.ProcessMessages();
    Log.clear();
    PostMessage(w, MY_MSG, 1, 0);
    Sim.ProcessMessages();
    std::vector<WPARAM> order;
    for (auto& l : Received(w, {MY_MSG})) order.push_back(l.W);
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
}

TEST_F(Queue, FilteredPeekFindsOnlyThatWindowAndNumber) {
    HWND a = Make(nullptr, Bounds(0, 0, 50, 50));
    HWND b = Make(nullptr, Bounds(60, 0, 50, 50));
    Sim.ProcessMessages();
    PostMessage(a, CM_DEFER, 0, 0);
    PostMessage(b, CM_DEFER, 0, 0);
    PostMessage(b, MY_MSG, 0, 0);
    MSG m;
    // The message for a was posted first, but the window filter skips it. The peeks below show
    // that only b's copy was removed and that a's message and b's other number are still queued.
    EXPECT_TRUE(PeekMessage(m, b, CM_DEFER, CM_DEFER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_FALSE(PeekMessage(m, b, CM_DEFER, CM_DEFER, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(m, a, CM_DEFER, CM_DEFER, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(m, b, MY_MSG, MY_MSG, PM_REMOVE));
}

// Removing one pending message of a number the way the grid does, and
// handing a quit that the peek returned back to the queue.
bool KillMessage(HWND wnd, UINT msg) {
    MSG m;
    bool found = PeekMessage(m, wnd, msg, msg, PM_REMOVE);
    // A peek can return WM_QUIT whatever its filter says, and PM_REMOVE takes it out. Posting it
    // again with the same exit code keeps the message loop able to end. The result is true in this
    // case too, so true does not prove that msg was pending.
    if (found && m.message == WM_QUIT) PostQuitMessage(int(m.wParam));
    return found;
}

TEST_F(Queue, QuitIsReturnedByAnyPeekAndSurvivesKillMessage) {
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50));
    Sim.ProcessMessages();
    PostQuitMessage(42);
    MSG m;
    ASSERT_TRUE(PeekMessage(m, w, CM_DEFER, CM_DEFER, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 42u);
    // The peek above removed the quit, so it is put back for KillMessage to find.
    PostQuitMessage(int(m.wParam));
    EXPECT_TRUE(KillMessage(w, CM_DEFER));
    // GetMessage returns false for a quit. The exit code 42 has survived two removals by then.
    EXPECT_FALSE(GetMessage(m));
    EXPECT_EQ(m.wParam, 42u);
}

TEST_F(Queue, PendingMessageOfTheNumberIsRemovedBeforeTheQuit) {
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50));
    Sim.ProcessMessages();
    PostMessage(w, CM_DEFER, 0, 0);
    PostQuitMessage(3);
    EXPECT_TRUE(KillMessage(w, CM_DEFER));
    MSG m;
    // The peek may well succeed by returning the quit, so the test fails only if CM_DEFER itself
    // comes back.
    EXPECT_FALSE(PeekMessage(m, w, CM_DEFER, CM_DEFER, PM_NOREMOVE) && m.message == CM_DEFER);
    EXPECT_TRUE(WindowManager().QuitPending());
}

TEST_F(Queue, KeyDownIsFollowedByItsCharBeforeAnythingElse) {
    std::vector<char32_t> chars;
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50), WS_VISIBLE, [&](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_KEYDOWN && wp == VK_RETURN) {
            // The character is already queued and can be dropped.
            EXPECT_TRUE(KillMessage(w, WM_CHAR));
        }
        if (m == WM_CHAR) chars.push_back(char32_t(wp));
        return false;
    });
    Sim.ProcessMessages();
    SetFocus(w);
    PostMessage(w, MY_MSG, 0, 0);
    Sim.SetAutoProcess(false);
    Sim.PressKey('A', {ssShift});
    Sim.PressKey(VK_RETURN);
    Sim.PressKey(VK_ESCAPE);
    Sim.PressKey(VK_TAB);
    Sim.PressKey(VK_BACK);
    Sim.PressKey('C', {ssCtrl});
    Sim.TypeText("é1");
    Sim.ProcessMessages();
    // Return's 13 is missing because its key-down handler removed it. 27, 9 and 8 are Escape, Tab
    // and Backspace, and 3 is Ctrl+C.
    EXPECT_EQ(chars, (std::vector<char32_t>{U'A', 27, 9, 8, 3, U'é', U'1'}));
    // Each character came right behind its key down, before anything else.
    auto seq = Received(w, {WM_KEYDOWN, WM_KEYUP, WM_CHAR, MY_MSG});
    ASSERT_GE(seq.size(), 4u);
    EXPECT_EQ(seq[0].Msg, UINT(MY_MSG));
    // Found by its key code, since the Shift press may log a key down of its own before it.
    auto a = std::find_if(seq.begin(), seq.end(), [](const TLogged& l) { return l.Msg == WM_KEYDOWN && l.W == 'A'; });
    ASSERT_NE(a, seq.end());
    ASSERT_NE(a + 1, seq.end());
    EXPECT_EQ((a + 1)->Msg, UINT(WM_CHAR));
    EXPECT_EQ((a + 1)->W, WPARAM('A'));
}

TEST_F(Queue, KeyStateFollowsTheMessagesRetrieved) {
    std::vector<bool> shiftDown;
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50), WS_VISIBLE, [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT&) {
        if (m == WM_KEYDOWN && wp == 'X') {
            // Read inside the handler, because the state belongs to the message being handled;
            // after the Shift release has been processed it is up again, as checked below.
            shiftDown.push_back(GetKeyState(VK_SHIFT) < 0);
            EXPECT_EQ(KeyDataToShiftState(lp), TShiftState{ssShift});
        }
        if (m == WM_SYSKEYDOWN && wp == 'F') {
            EXPECT_TRUE(KeyDataToShiftState(lp).Contains(ssAlt));
        }
        return false;
    });
    Sim.ProcessMessages();
    SetFocus(w);
    Sim.PressKey('X', {ssShift});
    Sim.PressKey('F', {ssAlt});
    EXPECT_EQ(shiftDown, std::vector<bool>{true});
    EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);
    EXPECT_EQ(Names(w, {WM_SYSKEYDOWN}).size(), 2u);  // Alt itself and Alt+F
}

// With no message, timer or quit pending, nothing could ever end the wait, so an exception is
// expected in place of a block.
TEST_F(Queue, GetMessageWithoutAnySourceRaisesInsteadOfHanging) {
    Make(nullptr, Bounds(0, 0, 50, 50));
    Sim.ProcessMessages();
    MSG m;
    EXPECT_THROW(GetMessage(m), EInvalidOperation);
}

}  // namespace
}  // namespace vx::test
