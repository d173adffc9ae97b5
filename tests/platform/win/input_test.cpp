/*
 * Tests the window layer's input side: focus, capture, timers, double clicks, cursor and detached
 * popups. Simulated input goes to windows made by the fixture, whose messages end up in Log, and
 * Received and Names filter that log by window and message. Log is cleared where set-up or earlier
 * steps would otherwise count. The clock is moved by hand, so timer and double-click results are
 * exact.
 */
#include "tests/support/windows.h"

namespace vx::test {
namespace {

class Input : public WinFixture {};

TEST_F(Input, FocusChangeTellsEachWindowAboutTheOther) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100));
    HWND a = Make(top, Bounds(0, 0, 50, 50));
    HWND b = Make(top, Bounds(50, 0, 50, 50));
    SetFocus(a);
    Log.clear();
    EXPECT_EQ(SetFocus(b), a);
    // A null window matches messages to any window, which keeps the order across both: the loser
    // hears first, then the winner. Each message carries the other window in W.
    auto msgs = Received(nullptr, {WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].Wnd, a);
    EXPECT_EQ(msgs[0].Msg, UINT(WM_KILLFOCUS));
    EXPECT_EQ(HwndFromParam(msgs[0].W), b);
    EXPECT_EQ(msgs[1].Wnd, b);
    EXPECT_EQ(HwndFromParam(msgs[1].W), a);
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(Input, AnActivatedKeyboardLayoutStaysActive) {
    const HKL before = GetKeyboardLayout();
    EXPECT_EQ(ActivateKeyboardLayout(7, KLF_ACTIVATE), before);
    EXPECT_EQ(GetKeyboardLayout(), HKL(7));
    // Each call returns the layout it replaces, and this one also puts the starting layout back
    // for later tests.
    EXPECT_EQ(ActivateKeyboardLayout(before, KLF_ACTIVATE), HKL(7));
    EXPECT_EQ(GetKeyboardLayout(), before);
}

TEST_F(Input, DisabledOrHiddenWindowsNeitherTakeTheFocusNorInput) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100));
    HWND a = Make(top, Bounds(0, 0, 50, 50));
    // The style 0 lacks WS_VISIBLE, so the window exists but is not shown.
    HWND hidden = Make(top, Bounds(50, 0, 50, 50), 0);
    SetFocus(a);
    EnableWindow(a, false);
    EXPECT_NE(GetFocus(), a);  // disabling the focus window takes the focus away
    // A refused SetFocus returns null, which is also what it returns when no window had the focus
    // before.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(hidden), nullptr);
    Log.clear();
    Sim.Click(a, {5, 5});
    Sim.Click(top, {60, 5});  // where the hidden window is
    EXPECT_TRUE(Received(a, {WM_LBUTTONDOWN}).empty());
    EXPECT_TRUE(Received(hidden, {WM_LBUTTONDOWN}).empty());
    // The clicks fall through to the window behind.
    EXPECT_EQ(Received(top, {WM_LBUTTONDOWN}).size(), 2u);
    // A disabled top-level window takes no input at all.
    EnableWindow(top, false);
    Log.clear();
    Sim.Click(top, {60, 60});
    EXPECT_TRUE(Received(nullptr, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

TEST_F(Input, CaptureRoutesTheMouseInClientCoordinatesAlsoOutside) {
    HWND top = Make(nullptr, Bounds(100, 100, 200, 200));
    // The child takes the capture on the press and lets go on the release, so everything in
    // between comes to it wherever the mouse is.
    HWND child = Make(top, Bounds(20, 30, 50, 50), WS_VISIBLE, [](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_LBUTTONDOWN) SetCapture(w);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return false;
    });
    Sim.MouseDown(child, {10, 10});
    EXPECT_EQ(GetCapture(), child);
    Sim.MouseMoveTo({50, 60}, {ssLeft});  // screen point left of and above the whole window
    Sim.MouseUpAt({50, 60});
    EXPECT_EQ(GetCapture(), nullptr);
    auto moves = Received(child, {WM_MOUSEMOVE});
    ASSERT_FALSE(moves.empty());
    // The child's client area starts at screen (120, 130), so the point becomes (-70, -70).
    // Coordinates can be negative under capture, and GET_X_LPARAM keeps the sign.
    EXPECT_EQ(GET_X_LPARAM(moves.back().L), 50 - 120);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().L), 60 - 130);
    EXPECT_EQ(moves.back().W & MK_LBUTTON, UINT(MK_LBUTTON));
    auto ups = Received(child, {WM_LBUTTONUP});
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(ups[0].L), -70);
    EXPECT_TRUE(Received(top, {WM_LBUTTONUP}).empty());
    EXPECT_EQ(Received(child, {WM_CAPTURECHANGED}).size(), 1u);
}

TEST_F(Input, CancelModeEndsTheCaptureOfTheDefaultProcedure) {
    HWND top = Make(nullptr, Bounds(0, 0, 100, 100));
    SetCapture(top);
    // The window has no handler of its own, so it is the default procedure that releases the
    // capture.
    SendMessage(top, WM_CANCELMODE);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, TimersFireInOrderOfDueTimeWithTheManualClock) {
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50));
    SetTimer(w, 1, 30);
    SetTimer(w, 2, 20);
    SetTimer(w, 3, 0);  // the shortest interval the platform allows
    // The zero interval is raised to 10 ms, so at 9 ms nothing is due yet.
    Sim.Advance(9);
    EXPECT_TRUE(Received(w, {WM_TIMER}).empty());
    Sim.Advance(51);
    std::vector<WPARAM> ids;
    for (auto& l : Received(w, {WM_TIMER})) ids.push_back(l.W);
    // 10: 3; 20: 2, 3; 30: 1, 3; 40: 2, 3; 50: 3; 60: 1, 2, 3 (the one armed first wins a tie)
    EXPECT_EQ(ids, (std::vector<WPARAM>{3, 2, 3, 1, 3, 2, 3, 3, 1, 2, 3}));
}

TEST_F(Input, SettingATimerAgainRearmsItAndKillingStopsIt) {
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50));
    SetTimer(w, 1, 200);
    Sim.Advance(150);
    // Setting the same id replaces the timer and counts from now: it is due at 250 and no longer
    // at 200. The 99 ms below pass 200 without a message, and one more reaches 250.
    SetTimer(w, 1, 100);
    Sim.Advance(99);
    EXPECT_TRUE(Received(w, {WM_TIMER}).empty());
    Sim.Advance(1);
    EXPECT_EQ(Received(w, {WM_TIMER}).size(), 1u);
    EXPECT_TRUE(KillTimer(w, 1));
    Sim.Advance(1000);
    EXPECT_EQ(Received(w, {WM_TIMER}).size(), 1u);
}

TEST_F(Input, DoubleClicksOnlyForWindowsThatAskForThem) {
    HWND plain = Make(nullptr, Bounds(0, 0, 50, 50));
    HWND dbl = Make(nullptr, Bounds(100, 0, 50, 50), WS_VISIBLE, {}, CS_DBLCLKS);
    Sim.DoubleClick(plain, {5, 5});
    Sim.DoubleClick(dbl, {5, 5});
    // Without CS_DBLCLKS the second press arrives as another ordinary button-down message.
    EXPECT_EQ(Names(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    EXPECT_EQ(Names(dbl, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
    // Two clicks further apart in time than the double-click time are two clicks.
    Log.clear();
    // With automatic processing off, both clicks wait in the queue and are handled together. The
    // gap between them has to come from when each click was made, not from when it is handled.
    Sim.SetAutoProcess(false);
    Sim.MouseDown(dbl, {5, 5});
    Sim.MouseUp(dbl, {5, 5});
    Clock.Advance(GetDoubleClickTime() + 1);
    Sim.MouseDown(dbl, {5, 5});
    Sim.MouseUp(dbl, {5, 5});
    Sim.ProcessMessages();
    EXPECT_TRUE(Received(dbl, {WM_LBUTTONDBLCLK}).empty());
}

TEST_F(Input, CursorFollowsTheClassCursorUnderTheMouse) {
    TCreateWindow p;
    p.Style = WS_POPUP | WS_VISIBLE;
    p.Width = p.Height = 50;
    p.Cursor = LoadCursor(nullptr, IDC_IBEAM);
    HWND w = CreateWindowEx(p);
    Sim.MouseMove(w, {10, 10});
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_EQ(CursorId(GetCursor()), IDC_IBEAM);
    Sim.MouseMoveTo({400, 400});
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));  // nothing there: unchanged
    TPoint p2;
    GetCursorPos(p2);
    EXPECT_EQ(p2, (TPoint{400, 400}));
}

TEST_F(Input, PopupDetachedToTheDesktopIsPlacedInScreenCoordinatesAndStaysOnTop) {
    HWND top = Make(nullptr, Bounds(100, 100, 300, 300));
    // Created hidden as a child at (10, 10) of the form. It is shown after being detached, as a
    // drop-down list would be.
    HWND list = Make(top, Bounds(10, 10, 80, 40), 0, Painter(clRed), 0, clWhite, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    SetParent(list, nullptr);
    EXPECT_EQ(GetParent(list), nullptr);
    // SWP_NOSIZE makes the two zeros irrelevant, so the 80 by 40 size stays. The position is now
    // in screen coordinates: relative to the form it would have come out at (250, 250).
    SetWindowPos(list, nullptr, 150, 150, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    TRect r;
    GetWindowRect(list, r);
    EXPECT_EQ(r, Bounds(150, 150, 80, 40));
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetActiveWindow(), top);  // shown without activation
    // Activating the form keeps the topmost popup above it.
    SetActiveWindow(top);
    SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The point lies inside both windows, so it shows which one is in front after the form was
    // raised.
    EXPECT_EQ(WindowFromPoint({160, 160}), list);
    EXPECT_EQ(Sim.ScreenshotDesktop()->PixelColor(160, 160), clRed);
    // The flags cancel position, size and order, leaving just the hiding.
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(list));
    TRect work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, Rect(0, 0, 800, 600));
}

}  // namespace
}  // namespace vx::test
