// The window system's free functions: each forwards to the current manager.

#include "platform/win/winapi.h"

#include <utility>

#include "platform/rtl/clock.h"
#include "platform/win/window_manager.h"

namespace vx {

namespace {
// Looked up on every call instead of being cached, so these functions follow a change of the
// current manager. A TSimulator built with a manager of its own drives that one, while the
// functions here still reach the one WindowManager() returns.
TWindowManager& WM() { return WindowManager(); }
}  // namespace

HWND CreateWindowEx(const TCreateWindow& params) { return WM().CreateWindowEx(params); }
bool DestroyWindow(HWND wnd) { return WM().DestroyWindow(wnd); }
bool IsWindow(HWND wnd) { return WM().IsWindow(wnd); }
bool IsWindowVisible(HWND wnd) { return WM().IsWindowVisible(wnd); }
bool IsWindowEnabled(HWND wnd) { return WM().IsWindowEnabled(wnd); }
bool EnableWindow(HWND wnd, bool enable) { return WM().EnableWindow(wnd, enable); }
bool ShowWindow(HWND wnd, int cmd) { return WM().ShowWindow(wnd, cmd); }
bool SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return WM().SetWindowPos(wnd, insertAfter, x, y, cx, cy, flags);
}
bool MoveWindow(HWND wnd, int x, int y, int width, int height, bool repaint) {
    // SWP_NOZORDER makes the null insertAfter irrelevant and SWP_NOACTIVATE leaves the activation
    // alone, so only position and size change. SWP_NOREDRAW is added when repaint is false.
    return WM().SetWindowPos(wnd, nullptr, x, y, width, height,
                             UINT(SWP_NOZORDER | SWP_NOACTIVATE) | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}
bool GetWindowRect(HWND wnd, TRect& r) { return WM().GetWindowRect(wnd, r); }
bool GetClientRect(HWND wnd, TRect& r) { return WM().GetClientRect(wnd, r); }
bool GetWindowBounds(HWND wnd, TRect& r) { return WM().GetWindowBounds(wnd, r); }
bool ClientToScreen(HWND wnd, TPoint& p) { return WM().ClientToScreen(wnd, p); }
bool ScreenToClient(HWND wnd, TPoint& p) { return WM().ScreenToClient(wnd, p); }
// Converts in place by way of screen coordinates; a null window on either side means that side
// already is the screen. With client origins at (100, 50) and (30, 20), the point (5, 5) becomes
// (105, 55) and then (75, 35). The result is count, whether or not the conversions succeeded.
int MapWindowPoints(HWND from, HWND to, TPoint* points, int count) {
    for (int i = 0; i < count; ++i) {
        if (from) ClientToScreen(from, points[i]);
        if (to) ScreenToClient(to, points[i]);
    }
    return count;
}
HWND GetParent(HWND wnd) { return WM().GetParent(wnd); }
HWND SetParent(HWND wnd, HWND newParent) { return WM().SetParent(wnd, newParent); }
HWND GetTopLevelWindow(HWND wnd) { return WM().GetTopLevelWindow(wnd); }
bool IsChild(HWND parent, HWND wnd) {
    if (!parent) return false;
    // The climb starts at wnd's parent, so a window is not its own child, while a descendant at
    // any depth counts.
    for (HWND p = GetParent(wnd); p; p = GetParent(p))
        if (p == parent) return true;
    return false;
}
HWND GetWindow(HWND wnd, UINT cmd) { return WM().GetWindow(wnd, cmd); }
HWND WindowFromPoint(TPoint screen) { return WM().WindowFromPoint(screen); }
HWND ChildWindowFromPoint(HWND parent, TPoint client) { return WM().ChildWindowFromPoint(parent, client); }
std::intptr_t GetWindowLong(HWND wnd, int index) { return WM().GetWindowLong(wnd, index); }
std::intptr_t SetWindowLong(HWND wnd, int index, std::intptr_t value) {
    return WM().SetWindowLong(wnd, index, value);
}
void* GetWindowUserData(HWND wnd) { return WM().GetUserData(wnd); }
void SetWindowUserData(HWND wnd, void* data) { WM().SetUserData(wnd, data); }
WNDPROC GetWindowProc(HWND wnd) { return WM().GetWindowProc(wnd); }
WNDPROC SetWindowProc(HWND wnd, WNDPROC proc) { return WM().SetWindowProc(wnd, std::move(proc)); }
std::string GetClassName(HWND wnd) { return WM().GetClassName(wnd); }
std::string GetWindowText(HWND wnd) { return WM().GetWindowText(wnd); }
bool SetWindowText(HWND wnd, const std::string& text) { return WM().SetWindowText(wnd, text); }

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) { return WM().SendMessage(wnd, msg, w, l); }
bool PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) { return WM().PostMessage(wnd, msg, w, l); }
void PostThreadCall(std::function<void()> call) { WM().PostThreadCall(std::move(call)); }
bool PeekMessage(MSG& msg, HWND wnd, UINT min, UINT max, UINT flags) {
    return WM().PeekMessage(msg, wnd, min, max, flags);
}
bool GetMessage(MSG& msg, HWND wnd, UINT min, UINT max) { return WM().GetMessage(msg, wnd, min, max); }
bool TranslateMessage(const MSG& msg) { return WM().TranslateMessage(msg); }
LRESULT DispatchMessage(const MSG& msg) { return WM().DispatchMessage(msg); }
void PostQuitMessage(int exitCode) { WM().PostQuitMessage(exitCode); }
void WaitMessage() { WM().WaitMessage(); }
DWORD GetMessageTime() { return WM().GetMessageTime(); }
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM w, LPARAM l) { return WM().DefWindowProc(wnd, msg, w, l); }
LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    // Calling an empty std::function would throw, so a missing procedure falls back to the default
    // handling.
    if (proc) return proc(wnd, msg, w, l);
    return DefWindowProc(wnd, msg, w, l);
}

bool InvalidateRect(HWND wnd, const TRect* r, bool erase) {
    // Null is passed on as null, meaning the whole client area; an empty region would name no area
    // at all. ValidateRect makes the same distinction.
    if (!r) return WM().InvalidateRgn(wnd, nullptr, erase);
    TRegion rgn(*r);
    return WM().InvalidateRgn(wnd, &rgn, erase);
}
bool InvalidateRgn(HWND wnd, const TRegion* rgn, bool erase) { return WM().InvalidateRgn(wnd, rgn, erase); }
bool ValidateRect(HWND wnd, const TRect* r) {
    if (!r) return WM().ValidateRgn(wnd, nullptr);
    TRegion rgn(*r);
    return WM().ValidateRgn(wnd, &rgn);
}
bool ValidateRgn(HWND wnd, const TRegion* rgn) { return WM().ValidateRgn(wnd, rgn); }
// The unnamed last parameter, the erase request, is ignored. r may be null when only the answer
// matters; otherwise it receives the bounding box, which can cover more than the region: pieces
// (0, 0, 10, 10) and (50, 50, 60, 60) give (0, 0, 60, 60).
bool GetUpdateRect(HWND wnd, TRect* r, bool) {
    TRegion u = WM().GetUpdateRgn(wnd);
    if (r) *r = u.Bounds();
    return !u.IsEmpty();
}
TRegion GetUpdateRgn(HWND wnd) { return WM().GetUpdateRgn(wnd); }
bool UpdateWindow(HWND wnd) { return WM().UpdateWindow(wnd); }
bool RedrawWindow(HWND wnd, const TRect* r, const TRegion* rgn, UINT flags) {
    // Declared outside the branch because use may point to it until the last window has been
    // handled. A given rgn wins over r; with neither, use stays null and the whole window is
    // meant.
    TRegion area;
    const TRegion* use = rgn;
    if (!use && r) {
        area = TRegion(*r);
        use = &area;
    }
    // A lambda cannot name itself, so it receives itself as self in order to recurse into child
    // windows.
    auto apply = [&](HWND w, auto& self) -> void {
        // The area is in wnd's coordinates, so it applies to wnd alone; descendants reached
        // through RDW_ALLCHILDREN get null and are covered whole.
        if (flags & RDW_INVALIDATE) WM().InvalidateRgn(w, w == wnd ? use : nullptr, (flags & RDW_ERASE) != 0);
        if (flags & RDW_VALIDATE) WM().ValidateRgn(w, w == wnd ? use : nullptr);
        if (flags & RDW_FRAME) WM().RedrawFrame(w);
        if (flags & RDW_ALLCHILDREN)
            for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) self(c, self);
        // Comes after the recursion, so the children have been marked, and have run their own
        // updates, before w is updated.
        if (flags & RDW_UPDATENOW) WM().UpdateWindow(w);
    };
    // Checked before any flag is acted on: an invalid window returns false with nothing changed.
    if (!IsWindow(wnd)) return false;
    apply(wnd, apply);
    return true;
}
HDC BeginPaint(HWND wnd, PAINTSTRUCT& ps) { return WM().BeginPaint(wnd, ps); }
bool EndPaint(HWND wnd, const PAINTSTRUCT& ps) { return WM().EndPaint(wnd, ps); }
// The flag tells a client-area context (false) from one for the whole window (true); both go back
// through ReleaseDC.
HDC GetDC(HWND wnd) { return WM().GetDC(wnd, false); }
HDC GetWindowDC(HWND wnd) { return WM().GetDC(wnd, true); }
int ReleaseDC(HWND wnd, HDC dc) { return WM().ReleaseDC(wnd, dc); }
int ScrollWindowEx(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip, TRegion* update,
                   TRect* updateRect, UINT flags) {
    return WM().ScrollWindowEx(wnd, dx, dy, scroll, clip, update, updateRect, flags);
}

int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO& info, bool redraw) {
    return WM().SetScrollInfo(wnd, bar, info, redraw);
}
bool GetScrollInfo(HWND wnd, int bar, SCROLLINFO& info) { return WM().GetScrollInfo(wnd, bar, info); }
// The old position has to be read before the new one is stored, because it is the return value.
// SIF_POS limits both calls to the position, so range and page size stay as they are.
int SetScrollPos(HWND wnd, int bar, int pos, bool redraw) {
    SCROLLINFO old;
    old.fMask = SIF_POS;
    GetScrollInfo(wnd, bar, old);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(wnd, bar, si, redraw);
    return old.nPos;
}
int GetScrollPos(HWND wnd, int bar) {
    SCROLLINFO si;
    si.fMask = SIF_POS;
    GetScrollInfo(wnd, bar, si);
    return si.nPos;
}
bool SetScrollRange(HWND wnd, int bar, int min, int max, bool redraw) {
    SCROLLINFO si;
    // Only the range is marked as valid, so the position and page fields of si are not taken as
    // new values.
    si.fMask = SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    SetScrollInfo(wnd, bar, si, redraw);
    return true;
}
bool GetScrollRange(HWND wnd, int bar, int& min, int& max) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    bool ok = GetScrollInfo(wnd, bar, si);
    // Written even when the query failed, so callers must check the result before using min and
    // max.
    min = si.nMin;
    max = si.nMax;
    return ok;
}
bool ShowScrollBar(HWND wnd, int bar, bool show) { return WM().ShowScrollBar(wnd, bar, show); }

HWND SetFocus(HWND wnd) { return WM().SetFocus(wnd); }
HWND GetFocus() { return WM().GetFocus(); }
HWND GetActiveWindow() { return WM().GetActiveWindow(); }
HWND SetActiveWindow(HWND wnd) { return WM().SetActiveWindow(wnd); }
HWND SetCapture(HWND wnd) { return WM().SetCapture(wnd); }
bool ReleaseCapture() { return WM().ReleaseCapture(); }
HWND GetCapture() { return WM().GetCapture(); }

// A cursor handle is simply the stock identifier cast to a pointer: nothing is allocated and
// nothing needs freeing. Cursors from a module's resources are not supported, so a non-null
// instance gives null, as does an identifier outside the list. A new stock cursor must be added to
// the list to be loadable.
HCURSOR LoadCursor(void* instance, int id) {
    if (instance) return nullptr;
    switch (id) {
        case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW:
        case IDC_SIZENWSE: case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL:
        case IDC_NO: case IDC_HAND: case IDC_APPSTARTING: case IDC_HELP: case IDC_HSPLIT:
        case IDC_VSPLIT: case IDC_DRAG: case IDC_NODROP: case IDC_MULTIDRAG: case IDC_SQLWAIT:
            return reinterpret_cast<HCURSOR>(std::uintptr_t(id));
        default: return nullptr;
    }
}
// Undoes the cast in LoadCursor; a null cursor gives 0.
int CursorId(HCURSOR cursor) { return int(reinterpret_cast<std::uintptr_t>(cursor)); }
HCURSOR SetCursor(HCURSOR cursor) { return WM().SetCursor(cursor); }
HCURSOR GetCursor() { return WM().GetCursor(); }
bool GetCursorPos(TPoint& screen) {
    screen = WM().GetCursorPos();
    return true;
}
bool SetCursorPos(int x, int y) {
    WM().SetCursorPos({x, y});
    return true;
}

short GetKeyState(int vk) { return WM().GetKeyState(vk); }
short GetAsyncKeyState(int vk) { return WM().GetAsyncKeyState(vk); }
bool SetImeCompositionWindow(HWND wnd, TPoint pos) { return WM().SetImeCompositionWindow(wnd, pos); }

namespace {
// The one keyboard layout of the desktop: the platform knows no others, so
// activating a layout only records it.
HKL ActiveKeyboardLayout = 0;
}  // namespace

// Returns the layout recorded before, 0 on the first call, so a caller can restore it later. The
// flags are ignored, and key translation does not consult the value.
HKL ActivateKeyboardLayout(HKL layout, UINT) { return std::exchange(ActiveKeyboardLayout, layout); }
HKL GetKeyboardLayout() { return ActiveKeyboardLayout; }

UINT SetTimer(HWND wnd, UINT id, UINT ms) { return WM().SetTimer(wnd, id, ms); }
bool KillTimer(HWND wnd, UINT id) { return WM().KillTimer(wnd, id); }
// Follows the installed clock, so a manual clock moves it too. The cut to 32 bits wraps after
// about 49.7 days; unsigned subtraction still gives the right interval across the wrap: 0x10 -
// 0xFFFFFFF0 is 0x20, or 32 ms.
DWORD GetTickCountMs() { return DWORD(Clock().GetTickCount()); }

// Screen and work-area sizes are read from the manager on each call; the other metrics are fixed
// pixel counts. An unknown index gives 0, so a caller cannot tell it from a metric that is zero.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return WM().DesktopRect().Width();
        case SM_CYSCREEN: return WM().DesktopRect().Height();
        case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
        case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
        case SM_CYCAPTION: return 19;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        case SM_CYMENU: return 19;
        // The full-screen sizes come from the work area, not from the whole desktop as SM_CXSCREEN
        // does.
        case SM_CXFULLSCREEN: return WM().WorkArea().Width();
        case SM_CYFULLSCREEN: return WM().WorkArea().Height();
        case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
        case SM_CXEDGE: case SM_CYEDGE: return 2;
        case SM_CXDRAG: case SM_CYDRAG: return 4;
        default: return 0;
    }
}

bool SystemParametersInfo(UINT action, UINT, void* param, UINT) {
    // The work area is the one setting answered. param must point to a TRect, since the cast below
    // cannot check it; in the refused cases it is left untouched.
    if (action != SPI_GETWORKAREA || !param) return false;
    *static_cast<TRect*>(param) = WM().WorkArea();
    return true;
}

UINT GetDoubleClickTime() { return 500; }
// Does nothing, so callers may beep freely without a sound device.
void MessageBeep(UINT) {}

// The text is handed to the manager's backend, so which clipboard it reaches depends on the
// backend in use. The backend's call reports nothing back, and the result is true regardless.
bool SetClipboardText(const std::string& text) {
    WM().Backend().SetClipboardText(text);
    return true;
}
std::string GetClipboardText() { return WM().Backend().GetClipboardText(); }
bool HasClipboardText() { return WM().Backend().HasClipboardText(); }

}  // namespace vx
