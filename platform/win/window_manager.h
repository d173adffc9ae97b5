#pragma once

// The window manager: owns every window, the message queue, timers,
// focus, capture, the cursor, the keyboard state and the backend. The free
// functions of winapi.h act on the current manager.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/gdi.h"
#include "platform/graphics/region.h"
#include "platform/win/backend.h"
#include "platform/win/input.h"
#include "platform/win/winapi.h"

namespace vx {

struct TWnd;

class TWindowManager {
public:
    explicit TWindowManager(std::unique_ptr<IBackend> backend);
    ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    IBackend& Backend() { return *FBackend; }

    // --- input from the backend or the simulator -------------------------
    // A mouse event at a screen point. kind: WM_MOUSEMOVE, WM_LBUTTONDOWN,
    // WM_LBUTTONUP, WM_RBUTTONDOWN, ... (downs become double clicks by the
    // window system's rule). shift: the modifier keys held.
    void InputMouse(UINT kind, TPoint screen, TShiftState shift);
    // A mouse wheel turn at a screen point (delta in 120ths of a notch).
    void InputWheel(TPoint screen, int delta, TShiftState shift);
    // A key going down or up; ch is the character a down produces (0: the
    // window system computes control characters itself).
    void InputKey(bool down, int vk, TShiftState shift, char32_t ch = 0);
    // Text that arrives without a key (input methods).
    void InputText(const std::u32string& text);
    // An input method started composing.
    void InputCompositionStart();
    // The OS moved, resized, closed, activated or deactivated a top-level window.
    void InputWindowMoved(HWND wnd, TPoint screen);
    void InputWindowResized(HWND wnd, int width, int height);
    void InputCloseRequest(HWND wnd);
    void InputActivate(HWND wnd, bool active);
    // The OS lost the pixels of a top-level window: the whole surface is
    // handed over again at the next present (nothing is painted again).
    void InputExposed(HWND wnd);
    // Forgets the last press, so the next press is never a double click.
    void ForgetLastClick();

    // --- the message loop --------------------------------------------------
    // A hook that sees every message the loops below retrieve before it is
    // translated and dispatched; returning true consumes it.
    using TMessageHook = std::function<bool(MSG&)>;
    void SetMessageHook(TMessageHook hook) { FHook = std::move(hook); }
    // Retrieves, translates and dispatches one message; false when none.
    bool ProcessMessage();
    // Dispatches until nothing is left, then presents changed pixels.
    // Returns false when WM_QUIT was retrieved (it is posted again).
    bool ProcessMessages();
    // Hands painted pixels of every top-level window to the backend.
    void PresentAll();
    // True when a message is waiting (any kind, paint and timers included).
    bool HasPendingMessages();
    // The earliest due time of any timer; false when none runs.
    bool NextTimerDue(std::uint64_t& due) const;
    int QuitCode() const { return FQuitCode; }
    bool QuitPending() const { return FQuitPending; }

    // --- screenshots ------------------------------------------------------
    // The window's pixels as they are (painting pending messages first is
    // the caller's job). For a child window: its part of the top-level's.
    std::unique_ptr<TSurface> Snapshot(HWND wnd);
    // Every visible top-level window composed on the desktop in z-order.
    std::unique_ptr<TSurface> SnapshotDesktop();

    // Top-level windows, bottom first.
    std::vector<HWND> TopLevelWindows() const;

    // --- the API (winapi.h forwards here) ---------------------------------
    HWND CreateWindowEx(const TCreateWindow& params);
    bool DestroyWindow(HWND wnd);
    bool IsWindow(HWND wnd) const;
    bool IsWindowVisible(HWND wnd) const;
    bool IsWindowEnabled(HWND wnd) const;
    bool EnableWindow(HWND wnd, bool enable);
    bool ShowWindow(HWND wnd, int cmd);
    bool SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    bool GetWindowRect(HWND wnd, TRect& r) const;
    bool GetClientRect(HWND wnd, TRect& r) const;
    bool GetWindowBounds(HWND wnd, TRect& r) const;
    bool ClientToScreen(HWND wnd, TPoint& p) const;
    bool ScreenToClient(HWND wnd, TPoint& p) const;
    HWND GetParent(HWND wnd) const;
    HWND SetParent(HWND wnd, HWND parent);
    HWND GetTopLevelWindow(HWND wnd) const;
    HWND GetWindow(HWND wnd, UINT cmd) const;
    HWND WindowFromPoint(TPoint screen) const;
    HWND ChildWindowFromPoint(HWND parent, TPoint client) const;
    std::intptr_t GetWindowLong(HWND wnd, int index) const;
    std::intptr_t SetWindowLong(HWND wnd, int index, std::intptr_t value);
    void* GetUserData(HWND wnd) const;
    void SetUserData(HWND wnd, void* data);
    WNDPROC GetWindowProc(HWND wnd) const;
    WNDPROC SetWindowProc(HWND wnd, WNDPROC proc);
    std::string GetClassName(HWND wnd) const;
    std::string GetWindowText(HWND wnd) const;
    bool SetWindowText(HWND wnd, const std::string& text);

    LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l);
    bool PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l);
    void PostThreadCall(std::function<void()> call);
    bool PeekMessage(MSG& msg, HWND wnd, UINT min, UINT max, UINT flags);
    bool GetMessage(MSG& msg, HWND wnd, UINT min, UINT max);
    bool TranslateMessage(const MSG& msg);
    LRESULT DispatchMessage(const MSG& msg);
    void PostQuitMessage(int exitCode);
    void WaitMessage();
    DWORD GetMessageTime() const { return FMessageTime; }
    LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM w, LPARAM l);

    bool InvalidateRgn(HWND wnd, const TRegion* rgn, bool erase);
    bool ValidateRgn(HWND wnd, const TRegion* rgn);
    TRegion GetUpdateRgn(HWND wnd) const;
    bool UpdateWindow(HWND wnd);
    HDC BeginPaint(HWND wnd, PAINTSTRUCT& ps);
    bool EndPaint(HWND wnd, const PAINTSTRUCT& ps);
    HDC GetDC(HWND wnd, bool window);
    int ReleaseDC(HWND wnd, HDC dc);
    int ScrollWindowEx(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip,
                       TRegion* update, TRect* updateRect, UINT flags);
    // Repaints the non-client area (borders, scroll bars) of wnd.
    void RedrawFrame(HWND wnd);

    int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO& info, bool redraw);
    bool GetScrollInfo(HWND wnd, int bar, SCROLLINFO& info) const;
    bool ShowScrollBar(HWND wnd, int bar, bool show);

    HWND SetFocus(HWND wnd);
    HWND GetFocus() const { return FFocus; }
    HWND GetActiveWindow() const { return FActive; }
    HWND SetActiveWindow(HWND wnd);
    HWND SetCapture(HWND wnd);
    bool ReleaseCapture();
    HWND GetCapture() const { return FCapture; }

    HCURSOR SetCursor(HCURSOR cursor);
    HCURSOR GetCursor() const { return FCursor; }
    TPoint GetCursorPos() const { return FCursorPos; }
    void SetCursorPos(TPoint p);

    short GetKeyState(int vk) const;
    short GetAsyncKeyState(int vk) const;
    bool SetImeCompositionWindow(HWND wnd, TPoint pos);

    UINT SetTimer(HWND wnd, UINT id, UINT ms);
    bool KillTimer(HWND wnd, UINT id);

    TRect DesktopRect() const { return FBackend->DesktopRect(); }
    TRect WorkArea() const { return FBackend->WorkArea(); }

private:
    struct TQueued {
        MSG Msg;
        bool Input = false;
    };
    struct TTimer {
        HWND Wnd = nullptr;
        UINT Id = 0;
        UINT Interval = 0;
        std::uint64_t Due = 0;
        std::uint64_t Serial = 0;  // arming order, ties of equal due times
    };
public:
    struct TScrollTrack;

private:

    TWnd* Find(HWND wnd) const;
    TWnd& Get(HWND wnd) const;  // throws for an invalid handle
    TWnd* TopLevelOf(TWnd* w) const;
    void DestroyTree(TWnd* w);
    void Unlink(TWnd* w);
    void LinkAtTop(TWnd* w, TWnd* parent);
    void Restack(TWnd* w, HWND insertAfter);
    std::vector<TWnd*>& SiblingsOf(TWnd* w);
    const std::vector<TWnd*>& SiblingsOf(TWnd* w) const;

    // Geometry: the window's origin in its top-level's surface, its client
    // origin there, its client size.
    TPoint SurfaceOrigin(const TWnd* w) const;
    TPoint ClientOrigin(const TWnd* w) const;
    TRect NonClientInsets(const TWnd* w) const;  // left, top, right, bottom widths
    TRect ClientRectInWindow(const TWnd* w) const;
    TRect ScrollBarRect(const TWnd* w, int bar) const;  // window coordinates
    // The pixels of the top-level's surface the window may paint
    // (surface coordinates): its area clipped by its ancestors' client
    // areas, without the siblings above it and their ancestors', and
    // without its own visible children when clientOnly.
    TRegion VisibleRegion(const TWnd* w, bool clientOnly) const;
    void EnsureSurface(TWnd* top);
    // Before writing into a surface the OS may still be reading.
    void BeforeDrawing(TWnd* top);
    void MarkDirty(TWnd* top, const TRegion& surfaceRegion);
    // Records that the pixels of to (surface coordinates) moved by (dx, dy).
    void MarkMoved(TWnd* top, const TRegion& to, int dx, int dy);
    void InvalidateParentArea(TWnd* w);
    void InvalidateTree(TWnd* w);
    void SendSize(TWnd* w);
    void UpdateScrollBarVisibility(TWnd* w, int bar, bool show);
    bool IsEffectivelyVisible(const TWnd* w) const;
    bool IsEffectivelyEnabled(const TWnd* w) const;
    void NotifyBackend(TWnd* top);
    TTopLevelInfo InfoOf(const TWnd* w) const;

    void PaintNonClient(TWnd* w);
    void PaintScrollBar(TWnd* w, HDC dc, int bar);
    void PaintDirtyFrames();

    HWND HitTestWindow(TPoint screen) const;
    void RouteMouse(UINT kind, TPoint screen, TShiftState shift);
    void HandleScrollBarMouse(TWnd* w, UINT kind, TPoint screen, int hit);
    void ScrollTrackStep();
    void EndScrollTrack();
    void Enqueue(const MSG& msg, bool input, bool front = false);
    void UpdateKeyStateFrom(const MSG& msg);
    bool FindPaint(HWND filter, HWND& found) const;
    bool FindTimer(HWND filter, TTimer*& found);
    void RemoveWindowMessages(HWND wnd);
    void SendCancelMode(HWND wnd);

    std::unique_ptr<IBackend> FBackend;
    std::unordered_map<HWND, std::unique_ptr<TWnd>> FWindows;
    std::vector<TWnd*> FTopLevels;  // bottom first
    std::uintptr_t FNextHandle = 0x10;

    // Moves what other threads posted into the queue (the loop's thread).
    void DrainInbox();
    bool OnLoopThread() const { return std::this_thread::get_id() == FLoopThread; }

    std::deque<TQueued> FPosted;
    // Posts from other threads: a message, or a call (Msg.message ==
    // VXM_THREADCALL) with its function.
    struct TInboxItem {
        MSG Msg;
        std::function<void()> Call;
    };
    std::thread::id FLoopThread = std::this_thread::get_id();
    std::mutex FInboxLock;
    std::vector<TInboxItem> FInbox;            // guarded by FInboxLock
    std::map<LPARAM, std::function<void()>> FThreadCalls;  // queued calls by their message's lParam
    LPARAM FNextThreadCall = 1;
    std::deque<TQueued> FInput;
    bool FQuitPending = false;
    bool FFirstFrame = false;  // a top-level window was just shown: its frame goes before the OS's events
    int FQuitCode = 0;
    DWORD FMessageTime = 0;
    std::vector<TTimer> FTimers;
    std::uint64_t FTimerSerial = 0;
    TMessageHook FHook;

    HWND FFocus = nullptr;
    HWND FActive = nullptr;
    HWND FCapture = nullptr;
    HCURSOR FCursor = nullptr;
    TPoint FCursorPos;
    HWND FMouseWnd = nullptr;  // window under the cursor at the last move
    std::uint8_t FKeyState[256] = {};
    std::uint8_t FAsyncKeyState[256] = {};

    // The last press, for double clicks.
    UINT FLastClickKind = 0;
    HWND FLastClickWnd = nullptr;
    std::uint64_t FLastClickTime = 0;
    TPoint FLastClickPos;
    bool FLastClickValid = false;

    std::unique_ptr<TScrollTrack> FScrollTrack;
    std::vector<HDC> FOpenDCs;
    int FPaintDepth = 0;
};

// The current manager; created on first use with CreateDefaultBackend().
TWindowManager& WindowManager();
// Installs manager as the current one (nullptr: back to the default one,
// created again on next use). The manager must outlive its installation.
void SetWindowManager(TWindowManager* manager);
bool HasWindowManager();

// Owns a manager and installs it for the lifetime of the scope.
class TWindowSystemScope {
public:
    explicit TWindowSystemScope(std::unique_ptr<IBackend> backend);
    ~TWindowSystemScope();
    TWindowSystemScope(const TWindowSystemScope&) = delete;
    TWindowSystemScope& operator=(const TWindowSystemScope&) = delete;
    TWindowManager& Manager() { return *FManager; }

private:
    std::unique_ptr<TWindowManager> FManager;
    TWindowManager* FPrevious;
};

}  // namespace vx
