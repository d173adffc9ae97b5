// The message queue, input routing, the default window procedure and the
// window system's own scroll-bar tracking.

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/window_private.h"

namespace vx {

namespace {

// The high bit marks a timer id as the window system's own. PeekMessage reports such a timer as
// WM_SYSTIMER instead of WM_TIMER, so a window's own timer handler does not see it.
constexpr UINT SysTimerFlag = 0x80000000u;
// Armed at 400 ms by the press on a bar and re-armed at 50 ms by each ScrollTrackStep.
constexpr UINT ScrollRepeatTimer = SysTimerFlag | 1;

// Raw input kinds kept in the input queue until they are routed.
constexpr UINT RawText = 0xF001;
constexpr UINT RawComposition = 0xF002;

// Both bounds zero means no filter. Otherwise both ends are inclusive.
bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }
// Tests whether two inclusive ranges overlap. It does not know the 0, 0 convention of InRange, so
// the caller has to test for that first.
bool RangesMeet(UINT min, UINT max, UINT first, UINT last) { return min <= last && max >= first; }

bool IsButtonDown(UINT kind) {
    return kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN;
}
// Zero stands for no button, which lets callers use the result directly as a condition for moves
// and wheel events.
int ButtonVk(UINT kind) {
    switch (kind) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return VK_LBUTTON;
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return VK_RBUTTON;
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return VK_MBUTTON;
        default: return 0;
    }
}

}  // namespace


// --- posting and sending --------------------------------------------------------

LRESULT TWindowManager::SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    TWnd* win = Find(wnd);
    if (!win) return 0;
    // The copy of the shared pointer keeps the procedure alive until the call returns, even if the
    // handler replaces it or destroys the window. For the same reason win must not be used after
    // the call.
    std::shared_ptr<WNDPROC> proc = win->Proc;
    if (proc && *proc) return (*proc)(wnd, msg, w, l);
    return DefWindowProc(wnd, msg, w, l);
}

// Input is stored raw and gets its window and final message only when PeekMessage routes it.
// Posted messages are already complete.
void TWindowManager::Enqueue(const MSG& msg, bool input, bool front) {
    auto& q = input ? FInput : FPosted;
    if (front) q.push_front({msg, input});
    else q.push_back({msg, input});
}

// From another thread, true means only that the message reached the inbox. DrainInbox still drops
// it if the window is gone by then. On the loop thread an unknown window is reported at once with
// false.
bool TWindowManager::PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    MSG m;
    m.hwnd = wnd;
    m.message = msg;
    m.wParam = w;
    m.lParam = l;
    if (!OnLoopThread()) {
        // Nothing of the window system is touched from here: the loop
        // checks the window, stamps the message and queues it.
        {
            std::lock_guard<std::mutex> lock(FInboxLock);
            FInbox.push_back({m, nullptr});
        }
        // The wake follows the push, so the loop finds the item when it looks, and the lock is
        // already released, so the loop does not have to wait for it.
        FBackend->Wake();
        return true;
    }
    if (wnd && !Find(wnd)) return false;
    m.time = DWORD(Clock().GetTickCount());
    m.pt = FCursorPos;
    Enqueue(m, false);
    return true;
}

// The call is not run here, not even on the loop thread: it becomes a message and runs when
// DispatchMessage reaches it. Loop-thread calls take the inbox too, so they stay behind items that
// other threads put there earlier.
void TWindowManager::PostThreadCall(std::function<void()> call) {
    if (!call) return;
    MSG m;
    m.message = VXM_THREADCALL;
    {
        std::lock_guard<std::mutex> lock(FInboxLock);
        FInbox.push_back({m, std::move(call)});
    }
    if (OnLoopThread()) DrainInbox();
    else FBackend->Wake();
}

// Runs on the loop thread. The whole inbox is swapped out under the lock and worked through
// without it, so posting threads are held up only for the swap.
void TWindowManager::DrainInbox() {
    std::vector<TInboxItem> items;
    {
        std::lock_guard<std::mutex> lock(FInboxLock);
        if (FInbox.empty()) return;
        items.swap(FInbox);
    }
    for (TInboxItem& item : items) {
        MSG m = item.Msg;
        // The window was destroyed between the post and now, so its message is dropped. Messages
        // without a window pass.
        if (m.hwnd && !Find(m.hwnd)) continue;
        m.time = DWORD(Clock().GetTickCount());
        m.pt = FCursorPos;
        if (item.Call) {
            m.hwnd = nullptr;
            // The message carries only a key. The function itself waits in FThreadCalls until
            // DispatchMessage takes it out, so copying or peeking at the message does not copy or
            // use up the call.
            m.lParam = FNextThreadCall++;
            FThreadCalls.emplace(m.lParam, std::move(item.Call));
        }
        Enqueue(m, false);
    }
}

// Nothing is queued. PeekMessage builds WM_QUIT from these fields once no posted or input message
// matches its filter, so work already queued is handled first.
void TWindowManager::PostQuitMessage(int exitCode) {
    FQuitPending = true;
    FQuitCode = exitCode;
}

// --- input from the backend ----------------------------------------------------

void TWindowManager::InputMouse(UINT kind, TPoint screen, TShiftState shift) {
    MSG m;
    m.message = kind;
    m.pt = screen;
    m.wParam = WPARAM(shift.Bits());
    m.time = DWORD(Clock().GetTickCount());
    FCursorPos = screen;
    // The async state changes as the event arrives, while FKeyState follows only when the event is
    // taken from the queue. The two differ as long as input is waiting.
    if (int vk = ButtonVk(kind)) FAsyncKeyState[vk] = IsButtonDown(kind) ? 0x80 : 0;
    Enqueue(m, true);
}

void TWindowManager::InputWheel(TPoint screen, int delta, TShiftState shift) {
    MSG m;
    m.message = WM_MOUSEWHEEL;
    m.pt = screen;
    m.wParam = WPARAM(shift.Bits());
    // The delta travels in lParam only until routing, which moves it to the high word of wParam
    // and puts the pointer position here.
    m.lParam = delta;
    m.time = DWORD(Clock().GetTickCount());
    Enqueue(m, true);
}

// In the raw event lParam holds the shift state, not the usual key data. RouteInput reads it and
// builds the real lParam. The code is masked to 8 bits to stay inside the key tables.
void TWindowManager::InputKey(bool down, int vk, TShiftState shift, char32_t ch) {
    MSG m;
    m.message = down ? WM_KEYDOWN : WM_KEYUP;
    m.wParam = WPARAM(vk & 0xFF);
    m.lParam = LPARAM(shift.Bits());
    m.Char = ch;
    m.time = DWORD(Clock().GetTickCount());
    m.pt = FCursorPos;
    FAsyncKeyState[vk & 0xFF] = down ? 0x80 : 0;
    Enqueue(m, true);
}

// Each character is an event of its own and is routed when retrieved, so if the focus moves
// halfway, the rest of the text goes to the new window.
void TWindowManager::InputText(const std::u32string& text) {
    for (char32_t ch : text) {
        MSG m;
        m.message = RawText;
        m.wParam = WPARAM(ch);
        m.time = DWORD(Clock().GetTickCount());
        Enqueue(m, true);
    }
}

void TWindowManager::InputCompositionStart() {
    MSG m;
    m.message = RawComposition;
    m.time = DWORD(Clock().GetTickCount());
    Enqueue(m, true);
}

void TWindowManager::InputWindowMoved(HWND wnd, TPoint screen) {
    TWnd* w = Find(wnd);
    if (!w || !w->IsTopLevel()) return;
    // An event that repeats the recorded position sends no WM_MOVE.
    if (w->Bounds.TopLeft() == screen) return;
    w->Bounds = Bounds(screen.X, screen.Y, w->Width(), w->Height());
    SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(screen.X, screen.Y));
}

void TWindowManager::InputWindowResized(HWND wnd, int width, int height) {
    TWnd* w = Find(wnd);
    if (!w || !w->IsTopLevel()) return;
    if (w->Width() == width && w->Height() == height) return;
    w->Bounds = Bounds(w->Bounds.Left, w->Bounds.Top, width, height);
    // The surface is brought up to date before the size message goes out, so the handlers of that
    // message run after it. A window without a surface is not given one here.
    if (w->Surface) EnsureSurface(w);
    SendSize(w);
}

void TWindowManager::InputCloseRequest(HWND wnd) {
    // Posted, not sent, so the window closes from the message loop and not in the middle of
    // reading backend events.
    if (Find(wnd)) PostMessage(wnd, WM_CLOSE, 0, 0);
}

void TWindowManager::InputActivate(HWND wnd, bool active) {
    if (active) {
        if (Find(wnd) && FActive != wnd) SetActiveWindow(wnd);
    } else if (FActive == wnd) {
        // Losing activation only cancels a running capture. This branch leaves FActive as it is,
        // so when the same window is activated again, the test above finds nothing to do.
        if (FCapture) SendCancelMode(FCapture);
    }
}

// The next press then cannot count as the second half of a double click.
void TWindowManager::ForgetLastClick() { FLastClickValid = false; }

// --- routing -----------------------------------------------------------------------

namespace {

// The result of routing one raw event. PeekMessage uses Hit for the cursor and activation
// messages. Discard together with HTERROR means a disabled window was under the mouse.
struct TRouted {
    MSG Msg;
    int Hit = HTCLIENT;
    bool Discard = false;
    bool Client = true;
};

}  // namespace

// Works out which window an input event goes to and as which message,
// without side effects on the manager's state.
static TRouted RouteInput(TWindowManager& wm, const MSG& raw, HWND capture, HWND focus, HWND active,
                          bool scrollTracking, HWND trackWnd, bool lastValid, UINT lastKind,
                          HWND lastWnd, std::uint64_t lastTime, TPoint lastPos) {
    // PeekMessage may route the same event several times before removing it, and the outcome can
    // change as focus or capture changes. Windows may be sent WM_NCHITTEST on the way, so window
    // code can run here.
    TRouted r;
    r.Msg = raw;
    TShiftState shift(raw.wParam);
    switch (raw.message) {
        case WM_KEYDOWN:
        case WM_KEYUP: {
            // For keys wParam is the key code, so the shift state built from it above is
            // meaningless here and is read again from lParam.
            TShiftState s(std::uint64_t(raw.lParam));
            HWND target = focus ? focus : active;
            if (!target || !wm.IsWindowEnabled(target)) {
                r.Discard = true;
                return r;
            }
            bool alt = s.Contains(ssAlt);
            bool ctrl = s.Contains(ssCtrl);
            int vk = int(raw.wParam);
            // Alt alone makes a system key, so Alt+F4 arrives as WM_SYSKEYDOWN. Ctrl+Alt does not,
            // because AltGr is reported that way and has to type ordinary characters. Alt itself
            // and F10 count as system keys regardless.
            bool sys = (alt && !ctrl) || vk == VK_MENU || vk == VK_F10;
            bool down = raw.message == WM_KEYDOWN;
            r.Msg.hwnd = target;
            r.Msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            LPARAM data = 1;
            if (alt) data |= KF_ALTDOWN_BIT;
            if (!down) data |= KF_REPEAT_BIT | KF_UP_BIT;
            else if (wm.GetKeyState(vk) < 0) data |= KF_REPEAT_BIT;
            r.Msg.lParam = data;
            return r;
        }
        case RawText:
        case RawComposition: {
            HWND target = focus ? focus : active;
            if (!target || !wm.IsWindowEnabled(target)) {
                r.Discard = true;
                return r;
            }
            r.Msg.hwnd = target;
            r.Msg.message = raw.message == RawText ? WM_CHAR : WM_IME_STARTCOMPOSITION;
            r.Msg.lParam = 1;
            return r;
        }
        case WM_MOUSEWHEEL: {
            HWND target = focus ? focus : active;
            if (!target) {
                r.Discard = true;
                return r;
            }
            r.Msg.hwnd = target;
            // Low word: key and button flags. High word: the wheel delta. The position stays in
            // screen coordinates, unlike that of client mouse messages.
            r.Msg.wParam = MAKEWPARAM(int(ShiftStateToKeys(shift)), int(raw.lParam));
            r.Msg.lParam = PointToLParam(raw.pt);
            return r;
        }
        default: break;
    }
    // Mouse messages.
    UINT keys = ShiftStateToKeys(shift);
    // While a scroll bar is tracked, its window gets all mouse events, wherever the pointer is.
    // HTVSCROLL is given for a horizontal bar too, since HandleScrollBarMouse then takes the bar
    // from FScrollTrack.
    if (scrollTracking) {
        r.Msg.hwnd = trackWnd;
        // The client and non-client mouse messages run in the same order, so a shift converts
        // them: WM_LBUTTONDOWN, 0x0201, less 0x0200 plus 0x00A0 gives 0x00A1, WM_NCLBUTTONDOWN.
        r.Msg.message = raw.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        r.Msg.wParam = HTVSCROLL;
        r.Msg.lParam = PointToLParam(raw.pt);
        r.Client = false;
        return r;
    }
    // A capturing window gets the event as a client message without a hit test, so its coordinates
    // may be negative or beyond its size.
    HWND target = capture;
    int hit = HTCLIENT;
    if (!target) {
        target = wm.WindowFromPoint(raw.pt);
        if (!target) {
            r.Discard = true;
            return r;
        }
        if (!wm.IsWindowEnabled(target)) {
            // A disabled top-level window (a modal dialog is up) takes no input.
            r.Discard = true;
            r.Hit = HTERROR;
            r.Msg.hwnd = target;
            return r;
        }
        hit = int(wm.SendMessage(target, WM_NCHITTEST, 0, PointToLParam(raw.pt)));
    }
    r.Hit = hit;
    r.Msg.hwnd = target;
    if (hit != HTCLIENT) {
        r.Client = false;
        r.Msg.message = raw.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        r.Msg.wParam = WPARAM(hit);
        r.Msg.lParam = PointToLParam(raw.pt);
    } else {
        TPoint p = raw.pt;
        wm.ScreenToClient(target, p);
        r.Msg.lParam = PointToLParam(p);
        r.Msg.wParam = keys;
    }
    if (IsButtonDown(raw.message)) {
        UINT classStyle = UINT(wm.GetWindowLong(target, GCL_STYLE));
        // A double click needs the same button and window, in time and close by. The metrics give
        // the full size of the area around the first press, hence the halves: a width of 4 allows
        // 2 pixels to either side.
        bool dbl = lastValid && lastKind == raw.message && lastWnd == target &&
                   raw.time - lastTime <= GetDoubleClickTime() &&
                   std::abs(raw.pt.X - lastPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   std::abs(raw.pt.Y - lastPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Outside the client area double clicks are reported for every class. Inside it, a class
        // without CS_DBLCLKS gets a second plain press.
        if (dbl && (!r.Client || (classStyle & CS_DBLCLKS))) r.Msg.message += 2;  // ...DOWN -> ...DBLCLK
    }
    return r;
}

// Sources are tried in a fixed order: posted messages, input, quit, paint, timers. Paint and timer
// messages are built on demand, so they appear only when the earlier sources have nothing for the
// filter. msg is written only when the result is true.
bool TWindowManager::PeekMessage(MSG& msg, HWND wnd, UINT min, UINT max, UINT flags) {
    DrainInbox();
    bool remove = (flags & PM_REMOVE) != 0;
    // Posted messages first.
    for (auto it = FPosted.begin(); it != FPosted.end(); ++it) {
        if ((wnd && it->Msg.hwnd != wnd) || !InRange(it->Msg.message, min, max)) continue;
        msg = it->Msg;
        if (remove) {
            FPosted.erase(it);
            FMessageTime = msg.time;
        }
        return true;
    }
    // Then input, routed now (only when the filter can take an input message).
    bool inputInRange = (min == 0 && max == 0) || RangesMeet(min, max, WM_NCMOUSEMOVE, WM_NCMOUSEMOVE + 9) ||
                        RangesMeet(min, max, WM_KEYFIRST, WM_IME_STARTCOMPOSITION) ||
                        RangesMeet(min, max, WM_MOUSEFIRST, WM_MOUSELAST);
    for (std::size_t i = 0; inputInRange && i < FInput.size(); ++i) {
        MSG raw = FInput[i].Msg;
        TRouted r = RouteInput(*this, raw, FCapture, FFocus, FActive, FScrollTrack != nullptr,
                               FScrollTrack ? FScrollTrack->Wnd : nullptr, FLastClickValid,
                               FLastClickKind, FLastClickWnd, FLastClickTime, FLastClickPos);
        if (r.Discard) {
            // Only a filtered peek without removal leaves the event in place. An unfiltered one
            // drops it even without PM_REMOVE, so dead input does not pile up.
            if (!remove && (wnd || min || max)) continue;
            // Nobody can take it: drop it.
            FInput.erase(FInput.begin() + std::ptrdiff_t(i));
            // A dropped event still updates the key table. Otherwise a key released while no
            // window could take input would stay down.
            UpdateKeyStateFrom(raw);
            if (r.Hit == HTERROR && IsButtonDown(raw.message)) MessageBeep(0);
            // Steps back so the loop's increment lands on the event that moved into this slot. At
            // index 0 the unsigned value wraps around and the increment brings it back to 0.
            --i;
            continue;
        }
        if ((wnd && r.Msg.hwnd != wnd) || !InRange(r.Msg.message, min, max)) continue;
        if (!remove) {
            msg = r.Msg;
            return true;
        }
        FInput.erase(FInput.begin() + std::ptrdiff_t(i));
        // Comes after routing, which needs the old state, and before the return, so GetKeyState
        // agrees with the message while the caller handles it.
        UpdateKeyStateFrom(raw);
        FMessageTime = raw.time;
        bool isMouse = raw.message >= WM_MOUSEFIRST && raw.message <= WM_MBUTTONUP;
        if (isMouse) {
            HWND target = r.Msg.hwnd;
            // The cursor shape follows the window under the mouse.
            if (!FCapture && !FScrollTrack && (raw.message == WM_MOUSEMOVE || IsButtonDown(raw.message))) {
                FMouseWnd = target;
                SendMessage(target, WM_SETCURSOR, HwndToParam(target), MAKELPARAM(r.Hit, int(raw.message)));
                // The cursor handler may have destroyed the window. The event is already off the
                // queue, so it is dropped and the next one is tried.
                if (!Find(target)) {
                    --i;
                    continue;
                }
            }
            if (IsButtonDown(raw.message)) {
                bool dbl = r.Msg.message == raw.message + 2 || r.Msg.message == raw.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE + 2;
                // A double click uses up the pair, so three quick presses arrive as down, double
                // click, down, and not as two double clicks.
                FLastClickValid = !dbl;
                FLastClickKind = raw.message;
                FLastClickWnd = target;
                FLastClickTime = raw.time;
                FLastClickPos = raw.pt;
                // A press activates the window's top-level window unless it declines.
                if (!FCapture && !FScrollTrack) {
                    HWND top = GetTopLevelWindow(target);
                    if (top && top != FActive) {
                        LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, HwndToParam(top),
                                                  MAKELPARAM(r.Hit, int(raw.message)));
                        if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT) SetActiveWindow(top);
                        // The "eat" answers swallow the press: it is already off the queue and is
                        // not delivered, though it was recorded as the last click. The window is
                        // looked up again because activation runs handlers that may destroy it.
                        if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT || !Find(target)) {
                            --i;
                            continue;
                        }
                    }
                }
            }
        }
        msg = r.Msg;
        return true;
    }
    // A pending quit, whatever the filter.
    if (FQuitPending) {
        msg = MSG{};
        msg.message = WM_QUIT;
        msg.wParam = WPARAM(FQuitCode);
        // Whoever removes WM_QUIT ends the pending state. ProcessMessage posts it again so that
        // outer loops see it as well.
        if (remove) FQuitPending = false;
        return true;
    }
    // Paint.
    if (InRange(WM_PAINT, min, max)) {
        HWND found = nullptr;
        // There is no paint message to remove: WM_PAINT keeps coming as long as the window's
        // update region is not empty.
        if (FindPaint(wnd, found)) {
            msg = MSG{};
            msg.hwnd = found;
            msg.message = WM_PAINT;
            return true;
        }
    }
    // Timers.
    TTimer* timer = nullptr;
    if (FindTimer(wnd, timer)) {
        UINT m = (timer->Id & SysTimerFlag) ? WM_SYSTIMER : WM_TIMER;
        if (InRange(m, min, max)) {
            msg = MSG{};
            msg.hwnd = timer->Wnd;
            msg.message = m;
            msg.wParam = timer->Id;
            msg.time = DWORD(Clock().GetTickCount());
            if (remove) {
                // The next due time counts from now, so a late timer does not catch up: at 50 ms,
                // retrieved 200 ms late, it fires once and then again 50 ms later. The new serial
                // puts it behind other timers due at the same moment.
                timer->Due = Clock().GetTickCount() + timer->Interval;
                timer->Serial = ++FTimerSerial;
            }
            return true;
        }
    }
    return false;
}

void TWindowManager::UpdateKeyStateFrom(const MSG& raw) {
    if (raw.message == WM_KEYDOWN || raw.message == WM_KEYUP) {
        int vk = int(raw.wParam) & 0xFF;
        if (raw.message == WM_KEYDOWN) {
            // Bit 0x80 means down, bit 1 is the toggle, which flips on the first press and not on
            // repeats. From 0 a press gives 0x81, a repeat leaves 0x81, the release gives 0x01,
            // and the next press gives 0x80.
            if (!(FKeyState[vk] & 0x80)) FKeyState[vk] ^= 1;
            FKeyState[vk] |= 0x80;
        } else {
            FKeyState[vk] &= 0x7F;
        }
        TShiftState s(std::uint64_t(raw.lParam));
        // The other modifiers are taken from the event's own shift state, which corrects the table
        // if one of their events did not arrive. The key of the event itself is skipped, as it was
        // set above. Toggle bits are kept.
        auto mod = [&](int key, bool held) {
            if (key == vk) return;
            FKeyState[key] = std::uint8_t((FKeyState[key] & 1) | (held ? 0x80 : 0));
        };
        mod(VK_SHIFT, s.Contains(ssShift));
        mod(VK_CONTROL, s.Contains(ssCtrl));
        mod(VK_MENU, s.Contains(ssAlt));
        return;
    }
    if (raw.message >= WM_MOUSEFIRST && raw.message <= WM_MOUSELAST) {
        TShiftState s(raw.wParam);
        auto set = [&](int key, bool held) { FKeyState[key] = std::uint8_t((FKeyState[key] & 1) | (held ? 0x80 : 0)); };
        set(VK_SHIFT, s.Contains(ssShift));
        set(VK_CONTROL, s.Contains(ssCtrl));
        set(VK_MENU, s.Contains(ssAlt));
        if (int vk = ButtonVk(raw.message)) set(vk, IsButtonDown(raw.message));
    }
}

bool TWindowManager::FindPaint(HWND filter, HWND& found) const {
    // With a filter only that very window counts, not its children.
    if (filter) {
        TWnd* w = Find(filter);
        if (w && !w->Update.IsEmpty() && IsEffectivelyVisible(w)) {
            found = filter;
            return true;
        }
        return false;
    }
    // Top-level windows from the top, each parent before its children.
    std::function<bool(TWnd*)> walk = [&](TWnd* w) {
        // A hidden window hides its whole subtree, so the walk does not go below it.
        if (!w->Visible()) return false;
        if (!w->Update.IsEmpty()) {
            found = w->Handle;
            return true;
        }
        for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it)
            if (walk(*it)) return true;
        return false;
    };
    for (auto it = FTopLevels.rbegin(); it != FTopLevels.rend(); ++it)
        if (walk(*it)) return true;
    return false;
}

// Picks the timer that is due longest and, on a tie, the one with the lower serial. The result
// points into FTimers, so it must be used before the list changes.
bool TWindowManager::FindTimer(HWND filter, TTimer*& found) {
    std::uint64_t now = Clock().GetTickCount();
    found = nullptr;
    for (TTimer& t : FTimers) {
        if (t.Due > now || (filter && t.Wnd != filter)) continue;
        if (!found || t.Due < found->Due || (t.Due == found->Due && t.Serial < found->Serial)) found = &t;
    }
    return found != nullptr;
}

// Not a pure query: the peek drains the inbox, may send hit tests and drops input that no window
// can take.
bool TWindowManager::HasPendingMessages() {
    MSG m;
    return PeekMessage(m, nullptr, 0, 0, PM_NOREMOVE);
}

bool TWindowManager::TranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    int vk = int(msg.wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = (msg.lParam & KF_ALTDOWN_BIT) != 0;
    // A character delivered with the key wins. KeyToChar is only the fallback when there is none.
    char32_t ch = msg.Char ? msg.Char : KeyToChar(vk, shift, ctrl, alt);
    if (!ch) return false;
    MSG c = msg;
    c.message = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    c.wParam = WPARAM(ch);
    c.Char = 0;
    // Right behind the key down: the next message retrieved.
    Enqueue(c, false, true);
    return true;
}

LRESULT TWindowManager::DispatchMessage(const MSG& msg) {
    if (!msg.hwnd && msg.message == VXM_THREADCALL) {
        auto it = FThreadCalls.find(msg.lParam);
        if (it == FThreadCalls.end()) return 0;
        // The call is taken out of the table before it runs, so it may post further calls or run a
        // message loop, and no entry stays behind if it throws.
        std::function<void()> call = std::move(it->second);
        FThreadCalls.erase(it);
        call();
        return 0;
    }
    if (!msg.hwnd) return 0;
    if (!Find(msg.hwnd)) return 0;
    return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool TWindowManager::GetMessage(MSG& msg, HWND wnd, UINT min, UINT max) {
    for (;;) {
        FBackend->PumpEvents(0);
        if (PeekMessage(msg, wnd, min, max, PM_REMOVE)) return msg.message != WM_QUIT;
        WaitMessage();
    }
}

void TWindowManager::WaitMessage() {
    // What has been painted is shown before the thread goes to sleep.
    PresentAll();
    std::uint64_t due = 0;
    bool timer = NextTimerDue(due);
    std::uint64_t now = Clock().GetTickCount();
    // The wait is capped at a second. With a timer due in 5000 ms it ends after 1000, and
    // GetMessage comes round again. A timer that is overdue gives 0.
    int timeout = timer ? int(std::min<std::uint64_t>(due > now ? due - now : 0, 1000)) : 1000;
    // A manual clock does not advance by waiting, so the backend is only polled.
    bool manual = dynamic_cast<TManualClock*>(&Clock()) != nullptr;
    bool source = FBackend->PumpEvents(manual ? 0 : timeout);
    if (HasPendingMessages()) return;
    // With no event source, and no timer that real time could bring due, the wait would not end.
    // It throws instead of hanging.
    if (!source && (manual || !timer))
        throw EInvalidOperation(
            "The message loop waits for input, but no input can arrive (the window system has no "
            "event source and no timer can fire)");
    if (!source && timer) std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
}

bool TWindowManager::ProcessMessage() {
    // Posted messages go before input: the OS is asked for events only
    // once they are handled, not once for each of them. A window just
    // shown paints and shows its first frame before the OS's events about
    // its mapping are read.
    if (FPosted.empty() && !FFirstFrame) FBackend->PumpEvents(0);
    DrainInbox();
    MSG msg;
    if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
        // The frame is painted: the next call asks the OS again.
        FFirstFrame = false;
        return false;
    }
    if (msg.message == WM_QUIT) {
        // The peek has just cleared the pending quit. Setting it again lets ProcessMessages return
        // false and outer loops end too.
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    // A hook that returns true has consumed the message, which is then neither translated nor
    // dispatched.
    if (FHook && FHook(msg)) return true;
    TranslateMessage(msg);
    DispatchMessage(msg);
    if (msg.message == WM_PAINT) {
        // A window that does not validate would be painted forever.
        if (TWnd* w = Find(msg.hwnd)) w->Update.Clear();
    }
    return true;
}

bool TWindowManager::ProcessMessages() {
    int guard = 0;
    while (ProcessMessage()) {
        if (++guard > 1000000)
            throw EInvalidOperation("The message queue does not empty: a message keeps posting itself");
    }
    // Presenting once the queue has run dry shows the result of many paints in one go.
    PresentAll();
    return !FQuitPending;
}

// --- the default window procedure ------------------------------------------------

LRESULT TWindowManager::DefWindowProc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    TWnd* win = Find(wnd);
    if (!win) return 0;
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(wnd, ps);
            EndPaint(wnd, ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            if (win->Background == clNone) return 0;
            HDC dc = HDC(w);
            TRect r;
            GetClientRect(wnd, r);
            FillRect(dc, r, CreateSolidBrush(win->Background));
            return 1;
        }
        case WM_NCHITTEST: {
            TRect wr;
            GetWindowRect(wnd, wr);
            // The coordinates are extracted as signed values, so positions left of or above the
            // primary screen work.
            TPoint p{GET_X_LPARAM(l) - wr.Left, GET_Y_LPARAM(l) - wr.Top};
            if (!Bounds(0, 0, win->Width(), win->Height()).Contains(p)) return HTNOWHERE;
            if (ClientRectInWindow(win).Contains(p)) return HTCLIENT;
            if (ScrollBarRect(win, SB_VERT).Contains(p)) return HTVSCROLL;
            if (ScrollBarRect(win, SB_HORZ).Contains(p)) return HTHSCROLL;
            return HTBORDER;
        }
        case WM_SETCURSOR: {
            // The parent is asked first, and its default handling asks its own parent, so the
            // outermost window decides first. A nonzero answer ends it. The default returns 0
            // after setting a cursor, so the innermost window sets its own last and wins.
            if (win->Parent && SendMessage(win->Parent->Handle, WM_SETCURSOR, w, l)) return 1;
            int hit = std::int16_t(LOWORD(std::uintptr_t(l)));
            if (hit == HTCLIENT && win->Cursor) SetCursor(win->Cursor);
            else SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return 0;
        }
        case WM_MOUSEACTIVATE: {
            if (win->Parent) {
                LRESULT r = SendMessage(win->Parent->Handle, WM_MOUSEACTIVATE, w, l);
                if (r) return r;
            }
            TWnd* top = TopLevelOf(win);
            // Windows that refuse activation, and topmost tool windows, leave the active window
            // alone. The press is still delivered, since this answer does not eat it.
            if ((top->ExStyle & WS_EX_NOACTIVATE) ||
                ((top->ExStyle & WS_EX_TOPMOST) && (top->ExStyle & WS_EX_TOOLWINDOW)))
                return MA_NOACTIVATE;
            return win->Parent ? 0 : MA_ACTIVATE;
        }
        case WM_ACTIVATE:
            // Focus that is already on this window or one of its children is kept. Only missing or
            // outside focus moves here.
            if (LOWORD(w) != WA_INACTIVE && (!FFocus || (FFocus != wnd && !IsChild(wnd, FFocus))))
                SetFocus(wnd);
            return 0;
        case WM_CLOSE:
            DestroyWindow(wnd);
            return 0;
        case WM_CANCELMODE:
            if (FScrollTrack && FScrollTrack->Wnd == wnd) EndScrollTrack();
            if (FCapture == wnd) ReleaseCapture();
            return 0;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONUP: {
            TPoint screen{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            UINT kind = msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
            // The second press of a quick pair counts as a plain press, so fast clicking on an
            // arrow scrolls once per click.
            if (kind == WM_LBUTTONDBLCLK) kind = WM_LBUTTONDOWN;
            HandleScrollBarMouse(win, kind, screen, int(w));
            return 0;
        }
        case WM_SYSTIMER:
            if (UINT(w) == ScrollRepeatTimer) ScrollTrackStep();
            return 0;
        case WM_MOUSEWHEEL:
            // The wheel climbs from parent to parent until a window handles it. At the top level
            // it is ignored.
            if (win->Parent) return SendMessage(win->Parent->Handle, msg, w, l);
            return 0;
        case WM_SETTEXT:
            return 0;
        default:
            return 0;
    }
}

// --- scroll-bar tracking -----------------------------------------------------------


void TWindowManager::HandleScrollBarMouse(TWnd* w, UINT kind, TPoint screen, int hit) {
    TRect wr;
    GetWindowRect(w->Handle, wr);
    TPoint p{screen.X - wr.Left, screen.Y - wr.Top};
    auto send = [&](int bar, int code, int pos) {
        SendMessage(w->Handle, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
    };
    // The first press on a bar starts the tracking and decides its kind for good. Later moves and
    // the release are judged by FScrollTrack, not by the hit code.
    if (!FScrollTrack) {
        if (kind != WM_LBUTTONDOWN || (hit != HTVSCROLL && hit != HTHSCROLL)) return;
        int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
        TScrollBarState& s = w->Bars[bar];
        // Example: length 200, Min 0, Max 99, Page 10, Pos 45. The arrows take 16 each, the track
        // 168, the thumb 168 * 10 / 100 = 16, and there are 90 positions. The thumb starts at 16 +
        // 45 * 152 / 90 = 92, so a press at 100 grabs it with offset 8.
        TBarGeometry g = Geometry(ScrollBarRect(w, bar), bar == SB_VERT, s);
        int along = g.Vertical ? p.Y - g.Bar.Top : p.X - g.Bar.Left;
        auto track = std::make_unique<TScrollTrack>();
        track->Wnd = w->Handle;
        track->Bar = bar;
        track->Mouse = p;
        if (along < g.Arrow) track->Code = SB_LINEUP;
        else if (along >= g.Length - g.Arrow) track->Code = SB_LINEDOWN;
        else if (g.ThumbLength == 0) return;
        else if (along < g.ThumbStart) track->Code = SB_PAGEUP;
        else if (along >= g.ThumbStart + g.ThumbLength) track->Code = SB_PAGEDOWN;
        else {
            track->Code = SB_THUMBTRACK;
            track->ThumbOffset = along - g.ThumbStart;
        }
        // Stored before the first scroll message goes out, so a handler that cancels tracking
        // finds it there to end.
        FScrollTrack = std::move(track);
        if (FScrollTrack->Code == SB_THUMBTRACK) {
            s.Tracking = true;
            s.TrackPos = s.Pos;
        } else {
            SetTimer(w->Handle, ScrollRepeatTimer, 400);
            send(bar, FScrollTrack->Code, 0);
        }
        if (TWnd* again = Find(w->Handle)) again->FrameDirty = true;
        return;
    }
    TScrollTrack& t = *FScrollTrack;
    TWnd* tw = Find(t.Wnd);
    if (!tw) {
        FScrollTrack.reset();
        return;
    }
    // Remembered for ScrollTrackStep, which runs from a timer and has no mouse position of its
    // own.
    t.Mouse = p;
    // A copy, because EndScrollTrack destroys the record t refers to before SB_ENDSCROLL is sent.
    int bar = t.Bar;
    if (kind == WM_MOUSEMOVE && t.Code == SB_THUMBTRACK) {
        TScrollBarState& s = tw->Bars[bar];
        TBarGeometry g = Geometry(ScrollBarRect(tw, bar), bar == SB_VERT, s);
        int along = (g.Vertical ? p.Y - g.Bar.Top : p.X - g.Bar.Left) - t.ThumbOffset;
        int free = g.TrackLength - g.ThumbLength;
        along = std::clamp(along, g.TrackStart, g.TrackStart + std::max(free, 0));
        // The inverse of the thumb placement in Geometry, rounded to the nearest position by
        // adding free / 2. In the example above, dragging to 120 gives along 112, and (96 * 90 +
        // 76) / 152 = 57.
        int pos = s.Min + (free > 0 ? int((std::int64_t(along - g.TrackStart) * g.Positions + free / 2) / free) : 0);
        // Small moves within one position send nothing. Pos is not touched here: during the drag
        // only TrackPos moves.
        if (pos != s.TrackPos) {
            s.TrackPos = pos;
            tw->FrameDirty = true;
            send(bar, SB_THUMBTRACK, pos);
        }
        return;
    }
    if (kind == WM_LBUTTONUP) {
        if (t.Code == SB_THUMBTRACK) {
            int pos = tw->Bars[bar].TrackPos;
            // The final position is sent while tracking is still on. Only then does tracking end,
            // and SB_ENDSCROLL comes last.
            send(bar, SB_THUMBPOSITION, pos);
        }
        EndScrollTrack();
        if (Find(w->Handle)) send(bar, SB_ENDSCROLL, 0);
    }
}

void TWindowManager::ScrollTrackStep() {
    if (!FScrollTrack) return;
    TScrollTrack& t = *FScrollTrack;
    TWnd* w = Find(t.Wnd);
    if (!w) {
        FScrollTrack.reset();
        return;
    }
    TScrollBarState& s = w->Bars[t.Bar];
    // Worked out afresh at each step, because the last scroll may have moved the thumb. Paging
    // therefore stops by itself once the thumb reaches the pointer.
    TBarGeometry g = Geometry(ScrollBarRect(w, t.Bar), t.Bar == SB_VERT, s);
    int along = g.Vertical ? t.Mouse.Y - g.Bar.Top : t.Mouse.X - g.Bar.Left;
    int across = g.Vertical ? t.Mouse.X - g.Bar.Left : t.Mouse.Y - g.Bar.Top;
    bool over = across >= 0 && across < ScrollBarSize;
    switch (t.Code) {
        case SB_LINEUP: over = over && along >= 0 && along < g.Arrow; break;
        case SB_LINEDOWN: over = over && along >= g.Length - g.Arrow && along < g.Length; break;
        case SB_PAGEUP: over = over && along >= g.Arrow && along < g.ThumbStart; break;
        case SB_PAGEDOWN: over = over && along >= g.ThumbStart + g.ThumbLength && along < g.Length - g.Arrow; break;
        default: over = false; break;
    }
    // Re-armed even when the pointer has left the part, so scrolling resumes when it comes back.
    // It must precede the send: if the handler ends the tracking, its KillTimer has to come last,
    // or the timer would live on.
    SetTimer(t.Wnd, ScrollRepeatTimer, 50);
    if (over)
        SendMessage(t.Wnd, t.Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(t.Code, 0), 0);
}

// Does nothing when no tracking is on. Window and bar are copied first because the reset destroys
// the record.
void TWindowManager::EndScrollTrack() {
    if (!FScrollTrack) return;
    HWND wnd = FScrollTrack->Wnd;
    int bar = FScrollTrack->Bar;
    FScrollTrack.reset();
    KillTimer(wnd, ScrollRepeatTimer);
    if (TWnd* w = Find(wnd)) {
        // With Tracking off, Geometry places the thumb by Pos again instead of TrackPos, so the
        // frame has to be redrawn.
        w->Bars[bar].Tracking = false;
        w->FrameDirty = true;
    }
}

}  // namespace vx
