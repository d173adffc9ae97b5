#pragma once

// The window system's functions: windows, the message queue, painting,
// scroll bars, focus, capture, cursors, keyboard state, timers and system
// information. They act on the current window manager (window_manager.h).

#include <functional>
#include <string>

#include "platform/graphics/gdi.h"
#include "platform/graphics/region.h"
#include "platform/graphics/types.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"

namespace vx {

// Window styles.
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_TABSTOP = 0x00010000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_GROUP = 0x00020000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_THICKFRAME = 0x00040000,
    WS_SYSMENU = 0x00080000,
    WS_HSCROLL = 0x00100000,
    WS_VSCROLL = 0x00200000,
    WS_DLGFRAME = 0x00400000,
    WS_BORDER = 0x00800000,
    WS_CAPTION = 0x00C00000,
    WS_MAXIMIZE = 0x01000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_DISABLED = 0x08000000,
    WS_VISIBLE = 0x10000000,
    WS_MINIMIZE = 0x20000000,
    WS_CHILD = 0x40000000,
    WS_POPUP = 0x80000000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
};

// Extended window styles.
enum : DWORD {
    WS_EX_DLGMODALFRAME = 0x00000001,
    WS_EX_TOPMOST = 0x00000008,
    WS_EX_TRANSPARENT = 0x00000020,
    WS_EX_TOOLWINDOW = 0x00000080,
    WS_EX_WINDOWEDGE = 0x00000100,
    WS_EX_CLIENTEDGE = 0x00000200,
    WS_EX_CONTROLPARENT = 0x00010000,
    WS_EX_APPWINDOW = 0x00040000,
    WS_EX_NOACTIVATE = 0x08000000,
};

// Class styles.
enum : DWORD {
    CS_VREDRAW = 0x0001,
    CS_HREDRAW = 0x0002,
    CS_DBLCLKS = 0x0008,
    CS_SAVEBITS = 0x0800,
};

// Everything CreateWindowEx needs. Child windows are placed in their
// parent's client coordinates, top-level windows in screen coordinates.
struct TCreateWindow {
    std::string ClassName;
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    DWORD ClassStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND Parent = nullptr;
    // The window procedure; empty: DefWindowProc.
    WNDPROC WndProc;
    // The class cursor shown over the client area; nullptr: the arrow.
    HCURSOR Cursor = nullptr;
    // The class background colour WM_ERASEBKGND fills with; clNone: none.
    TColor Background = clWindow;
    void* UserData = nullptr;
};

// Creates a window; WM_CREATE is sent before it returns. Visible when
// WS_VISIBLE is in the style.
HWND CreateWindowEx(const TCreateWindow& params);
// Destroys the window and its children (WM_DESTROY to each, parents first).
bool DestroyWindow(HWND wnd);
bool IsWindow(HWND wnd);
// True when the window and all its ancestors are visible.
bool IsWindowVisible(HWND wnd);
bool IsWindowEnabled(HWND wnd);
// Enables or disables input to the window; returns whether it was disabled.
bool EnableWindow(HWND wnd, bool enable);

enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
};
// Returns whether the window was visible before.
bool ShowWindow(HWND wnd, int cmd);

// SetWindowPos flags.
enum : UINT {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
    SWP_NOOWNERZORDER = 0x0200,
};
// insertAfter values besides a sibling's handle.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t(-2));

// Moves, sizes, restacks, shows or hides; WM_MOVE and WM_SIZE are sent
// for what changed.
bool SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool MoveWindow(HWND wnd, int x, int y, int width, int height, bool repaint = true);

// The window's bounds in screen coordinates.
bool GetWindowRect(HWND wnd, TRect& r);
// The client area: (0, 0, client width, client height).
bool GetClientRect(HWND wnd, TRect& r);
// The window's bounds in its parent's client coordinates (screen for a
// top-level window).
bool GetWindowBounds(HWND wnd, TRect& r);
bool ClientToScreen(HWND wnd, TPoint& p);
bool ScreenToClient(HWND wnd, TPoint& p);
// Converts points from from's client coordinates to to's (nullptr: screen).
int MapWindowPoints(HWND from, HWND to, TPoint* points, int count);

HWND GetParent(HWND wnd);
// Reparents; newParent nullptr detaches the window to the desktop, where
// it becomes a top-level window placed in screen coordinates at its
// current x and y. Returns the old parent.
HWND SetParent(HWND wnd, HWND newParent);
// The top-level window that holds wnd (wnd itself when it is one).
HWND GetTopLevelWindow(HWND wnd);
bool IsChild(HWND parent, HWND wnd);

enum : UINT { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_CHILD = 5 };
// Siblings are ordered top first.
HWND GetWindow(HWND wnd, UINT cmd);

// The deepest visible window at a screen point, skipping hidden ones.
HWND WindowFromPoint(TPoint screen);
// The visible child of parent at a client point; parent when no child is there.
HWND ChildWindowFromPoint(HWND parent, TPoint client);

enum : int { GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_ID = -12, GCL_STYLE = -26 };
// GWL_STYLE, GWL_EXSTYLE, GWL_ID and GCL_STYLE (the class style).
std::intptr_t GetWindowLong(HWND wnd, int index);
std::intptr_t SetWindowLong(HWND wnd, int index, std::intptr_t value);
void* GetWindowUserData(HWND wnd);
void SetWindowUserData(HWND wnd, void* data);
WNDPROC GetWindowProc(HWND wnd);
// Replaces the window procedure; returns the old one.
WNDPROC SetWindowProc(HWND wnd, WNDPROC proc);
std::string GetClassName(HWND wnd);
std::string GetWindowText(HWND wnd);
bool SetWindowText(HWND wnd, const std::string& text);

// ---------------------------------------------------------------------------
// Messages.

// Calls the window procedure now and returns its result.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w = 0, LPARAM l = 0);
// Queues a message for later; wnd may be nullptr (a thread message). Safe
// to call from any thread: from a thread other than the message loop's the
// message goes to an inbox the loop takes it from (and wakes the loop); it
// is dropped there when wnd no longer exists, and the call returns true.
bool PostMessage(HWND wnd, UINT msg, WPARAM w = 0, LPARAM l = 0);
// Runs call on the message loop's thread, from any thread: it is queued as
// a posted message would be (in order with the other posts from the same
// thread) and runs when the loop dispatches it. Calls not yet run when the
// window system ends are dropped unrun.
void PostThreadCall(std::function<void()> call);
// Looks for a message for wnd (nullptr: any window) with a number in
// min..max (both 0: any). Posted messages come first, then input, then a
// pending quit (returned whatever the filter), then WM_PAINT for a window
// with an update region, then WM_TIMER for a due timer. PM_REMOVE takes
// the message out of the queue (for WM_PAINT and WM_TIMER: the paint or
// tick is then consumed only when dispatched, as on the platform).
bool PeekMessage(MSG& msg, HWND wnd, UINT min, UINT max, UINT flags);
// Waits for a message (the backend's events, the next timer); false on WM_QUIT.
bool GetMessage(MSG& msg, HWND wnd = nullptr, UINT min = 0, UINT max = 0);
// For a key down: queues its WM_CHAR (or WM_SYSCHAR) right behind it.
bool TranslateMessage(const MSG& msg);
LRESULT DispatchMessage(const MSG& msg);
// Asks the message loop to end with exitCode: the next GetMessage returns
// false once the queue holds no posted or input messages.
void PostQuitMessage(int exitCode);
// Blocks until a message may be available.
void WaitMessage();
// Time (GetTickCount) and cursor position of the message last retrieved.
DWORD GetMessageTime();

// The window system's default handling of a message.
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM w, LPARAM l);
LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM w, LPARAM l);

// ---------------------------------------------------------------------------
// Painting.

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    TRect rcPaint;
};

// r in client coordinates; nullptr = the whole client area.
bool InvalidateRect(HWND wnd, const TRect* r, bool erase);
bool InvalidateRgn(HWND wnd, const TRegion* rgn, bool erase);
bool ValidateRect(HWND wnd, const TRect* r);
bool ValidateRgn(HWND wnd, const TRegion* rgn);
// The bounds of the update region; false when it is empty.
bool GetUpdateRect(HWND wnd, TRect* r, bool erase = false);
// The update region in client coordinates.
TRegion GetUpdateRgn(HWND wnd);
// Paints the window now when its update region is not empty (WM_PAINT sent
// directly); its children are not painted.
bool UpdateWindow(HWND wnd);
enum : UINT {
    RDW_INVALIDATE = 0x0001,
    RDW_ERASE = 0x0004,
    RDW_VALIDATE = 0x0008,
    RDW_FRAME = 0x0400,
    RDW_UPDATENOW = 0x0100,
    RDW_ALLCHILDREN = 0x0080,
};
bool RedrawWindow(HWND wnd, const TRect* r, const TRegion* rgn, UINT flags);

// A context clipped to the update region (intersected with the window's
// visible region); the update region is emptied. WM_ERASEBKGND is sent
// first when the invalidation asked for erasing.
HDC BeginPaint(HWND wnd, PAINTSTRUCT& ps);
bool EndPaint(HWND wnd, const PAINTSTRUCT& ps);
// A context over the client area, clipped to the window's visible region.
HDC GetDC(HWND wnd);
// A context over the whole window, non-client area included.
HDC GetWindowDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);

enum : UINT { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004 };
// Moves the pixels of scroll ∩ clip (nullptr: the client area) by (dx, dy)
// within scroll ∩ clip; nothing outside it changes, and pixels of scroll
// outside clip never move into it. With SW_INVALIDATE the part of
// scroll ∩ clip whose new pixels did not come from inside it is
// invalidated; update and updateRect, when given, receive that part. The
// pending update region inside the area moves along. Returns the kind of the
// uncovered region (NULLREGION, SIMPLEREGION, COMPLEXREGION).
int ScrollWindowEx(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip,
                   TRegion* update, TRect* updateRect, UINT flags);

// ---------------------------------------------------------------------------
// Scroll bars (drawn and operated by the window system).

enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
enum : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};
enum : UINT {
    SIF_RANGE = 0x1,
    SIF_PAGE = 0x2,
    SIF_POS = 0x4,
    SIF_DISABLENOSCROLL = 0x8,
    SIF_TRACKPOS = 0x10,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};
struct SCROLLINFO {
    UINT cbSize = 28;
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Sets the fields fMask names; the position is kept inside
// min .. max - max(page - 1, 0). The bar is shown exactly while max > min
// and page <= max - min; showing or hiding it sets or clears WS_VSCROLL /
// WS_HSCROLL, changes the client area and sends WM_SIZE before returning.
// Returns the new position.
int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO& info, bool redraw = true);
// Reads the fields fMask names; nTrackPos is the thumb's live position
// during a drag, else the position.
bool GetScrollInfo(HWND wnd, int bar, SCROLLINFO& info);
int SetScrollPos(HWND wnd, int bar, int pos, bool redraw = true);
int GetScrollPos(HWND wnd, int bar);
bool SetScrollRange(HWND wnd, int bar, int min, int max, bool redraw = true);
bool GetScrollRange(HWND wnd, int bar, int& min, int& max);
// Shows or hides a bar directly (style bit, client area, WM_SIZE).
bool ShowScrollBar(HWND wnd, int bar, bool show);

// ---------------------------------------------------------------------------
// Focus, activation, capture.

// WM_KILLFOCUS to the old window (wParam: the new one), then WM_SETFOCUS to
// the new one (wParam: the old one). Refused for a disabled or hidden
// window. Returns the window that had the focus.
HWND SetFocus(HWND wnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND wnd);

// Routes every mouse message to wnd, in its client coordinates, also
// outside it. Returns the previous capture window; the window that loses
// the capture gets WM_CAPTURECHANGED.
HWND SetCapture(HWND wnd);
bool ReleaseCapture();
HWND GetCapture();

// ---------------------------------------------------------------------------
// Cursors.

// Stock cursor identifiers for LoadCursor(nullptr, id).
enum : int {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
    IDC_NO = 32648,
    IDC_HAND = 32649,
    IDC_APPSTARTING = 32650,
    IDC_HELP = 32651,
    // The window system's own cursors: splitters and drag shapes.
    IDC_HSPLIT = 32700,
    IDC_VSPLIT = 32701,
    IDC_DRAG = 32702,
    IDC_NODROP = 32703,
    IDC_MULTIDRAG = 32704,
    IDC_SQLWAIT = 32705,
};
// The handle of a stock cursor (instance must be nullptr); every call
// with the same id returns the same handle. nullptr for an unknown id.
HCURSOR LoadCursor(void* instance, int id);
// The stock cursor id of a handle; 0 for nullptr.
int CursorId(HCURSOR cursor);
// Shows cursor and returns the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
bool GetCursorPos(TPoint& screen);
bool SetCursorPos(int x, int y);

// ---------------------------------------------------------------------------
// Keyboard.

// High bit (the result is negative) while the key is down, low bit toggled
// by each press; as of the message last retrieved from the queue.
short GetKeyState(int vk);
// The key's state now.
short GetAsyncKeyState(int vk);

// IME: where the composition window goes (client coordinates of wnd).
bool SetImeCompositionWindow(HWND wnd, TPoint pos);

// Keyboard layouts. There is one layout (the backend's); activating a
// layout keeps it and returns the layout that was active.
using HKL = std::uintptr_t;
enum : UINT { KLF_ACTIVATE = 0x0001 };
HKL ActivateKeyboardLayout(HKL layout, UINT flags);
HKL GetKeyboardLayout();

// ---------------------------------------------------------------------------
// Timers.

// The shortest interval a timer runs at, in milliseconds.
constexpr UINT USER_TIMER_MINIMUM = 10;
// Starts or re-arms timer id of wnd: WM_TIMER every ms milliseconds of the
// current clock (at least USER_TIMER_MINIMUM). Returns id (0 on failure).
UINT SetTimer(HWND wnd, UINT id, UINT ms);
bool KillTimer(HWND wnd, UINT id);
// Milliseconds of the current clock.
DWORD GetTickCountMs();

// ---------------------------------------------------------------------------
// System information.

enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17,
    SM_CYVSCROLL = 20,
    SM_CXHSCROLL = 21,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXDRAG = 68,
    SM_CYDRAG = 69,
};
int GetSystemMetrics(int index);
enum : UINT { SPI_GETWORKAREA = 48 };
// SPI_GETWORKAREA: param points to a TRect that receives the work area.
bool SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);
// Milliseconds between the presses of a double click.
UINT GetDoubleClickTime();
void MessageBeep(UINT type);

// ---------------------------------------------------------------------------
// Clipboard (text).

bool SetClipboardText(const std::string& text);
std::string GetClipboardText();
bool HasClipboardText();

}  // namespace vx
