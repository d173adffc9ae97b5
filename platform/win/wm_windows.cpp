// The window tree: creation, destruction, placement, visibility, styles,
// focus, activation, capture, cursors, keyboard state and timers.

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/window_private.h"

namespace vx {

namespace {

// Handles are unique across every manager of the process.
std::atomic<std::uintptr_t> NextHandle{0x100};

// Takes precedence over the default manager while it is set. The pointer does not own its target.
TWindowManager* CurrentManager = nullptr;
// A function-local static is built at its first use, so the order of static initialisation across
// files does not matter.
std::unique_ptr<TWindowManager>& DefaultManager() {
    static std::unique_ptr<TWindowManager> manager;
    return manager;
}


}  // namespace

// Creates the default manager, with its backend, on the first call that finds no other one set.
TWindowManager& WindowManager() {
    if (CurrentManager) return *CurrentManager;
    auto& def = DefaultManager();
    if (!def) def = std::make_unique<TWindowManager>(CreateDefaultBackend());
    return *def;
}

// The caller keeps ownership and must reset the pointer before the manager goes away. Null brings
// back the default manager.
void SetWindowManager(TWindowManager* manager) { CurrentManager = manager; }
// Asks without creating the default manager, which WindowManager() would do.
bool HasWindowManager() { return CurrentManager != nullptr || DefaultManager() != nullptr; }

TWindowSystemScope::TWindowSystemScope(std::unique_ptr<IBackend> backend)
    : FManager(std::make_unique<TWindowManager>(std::move(backend))), FPrevious(CurrentManager) {
    CurrentManager = FManager.get();
}

// Puts back what was current when the scope began, so nested scopes must end in reverse order.
TWindowSystemScope::~TWindowSystemScope() {
    CurrentManager = FPrevious;
}

TWindowManager::TWindowManager(std::unique_ptr<IBackend> backend) : FBackend(std::move(backend)) {
    // Without a backend the manager runs headless, so FBackend can be used without a null check.
    if (!FBackend) FBackend = std::make_unique<THeadlessBackend>();
    FBackend->Attach(*this);
    FCursor = LoadCursor(nullptr, IDC_ARROW);
}

TWindowManager::~TWindowManager() {
    // Destroy what is left, top-level windows last created first.
    while (!FTopLevels.empty()) DestroyWindow(FTopLevels.back()->Handle);
}

// FWindows owns the windows, and the pointer is good just until the window is destroyed. Any
// message handler can do that, so code that sends a message keeps the handle and calls Find again
// afterwards.
TWnd* TWindowManager::Find(HWND wnd) const {
    if (!wnd) return nullptr;
    auto it = FWindows.find(wnd);
    return it == FWindows.end() ? nullptr : it->second.get();
}

// For callers that cannot go on without the window: a bad handle throws here, where Find gives
// null.
TWnd& TWindowManager::Get(HWND wnd) const {
    TWnd* w = Find(wnd);
    if (!w) throw EInvalidOperation("Invalid window handle");
    return *w;
}

TWnd* TWindowManager::TopLevelOf(TWnd* w) const {
    while (w && w->Parent) w = w->Parent;
    return w;
}

// Sibling lists are kept in z-order from bottom to top: the last entry is the topmost window.
// Drawing order, hit testing and clipping all rest on this.
std::vector<TWnd*>& TWindowManager::SiblingsOf(TWnd* w) {
    return w->Parent ? w->Parent->Children : FTopLevels;
}

const std::vector<TWnd*>& TWindowManager::SiblingsOf(TWnd* w) const {
    return w->Parent ? w->Parent->Children : FTopLevels;
}

// Finds the list through w->Parent, so it must run before the parent is changed.
void TWindowManager::Unlink(TWnd* w) {
    auto& list = SiblingsOf(w);
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Sets the parent and enters w above its siblings. w must not be in a list at this point, or it
// would be listed twice.
void TWindowManager::LinkAtTop(TWnd* w, TWnd* parent) {
    w->Parent = parent;
    auto& list = SiblingsOf(w);
    if (!parent && !(w->ExStyle & WS_EX_TOPMOST)) {
        // Below the first topmost window.
        auto it = std::find_if(list.begin(), list.end(),
                               [](TWnd* s) { return (s->ExStyle & WS_EX_TOPMOST) != 0; });
        // With A, B and a topmost T in the list, a normal window goes in as A, B, w, T. If there
        // is no topmost window, the position found is the end.
        list.insert(it, w);
    } else {
        list.push_back(w);
    }
}

void TWindowManager::Restack(TWnd* w, HWND insertAfter) {
    // The style has to change before LinkAtTop runs, because it reads the bit to choose the place.
    if (insertAfter == HWND_TOPMOST) w->ExStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->ExStyle &= ~DWORD(WS_EX_TOPMOST);
    // Taken out first: the searches below then cannot find w itself, and LinkAtTop adds it just
    // once.
    Unlink(w);
    auto& list = SiblingsOf(w);
    if (insertAfter == HWND_BOTTOM) {
        list.insert(list.begin(), w);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
               insertAfter == HWND_NOTOPMOST) {
        LinkAtTop(w, w->Parent);
    } else {
        // For A, B, C and an insertAfter of B the result is A, w, B, C. A handle that is unknown
        // or no sibling of w puts it at the top instead.
        TWnd* after = Find(insertAfter);
        auto it = std::find(list.begin(), list.end(), after);
        // "After" in z-order means below that window.
        if (it == list.end()) LinkAtTop(w, w->Parent);
        else list.insert(it, w);
    }
}

// A bad parent handle throws, while a window that refuses its creation or is destroyed during it
// gives null.
HWND TWindowManager::CreateWindowEx(const TCreateWindow& params) {
    TWnd* parent = nullptr;
    if (params.Parent) {
        parent = Find(params.Parent);
        if (!parent) throw EInvalidOperation("Cannot create a window with an invalid parent window");
    }
    auto owned = std::make_unique<TWnd>();
    TWnd* w = owned.get();
    // Counting up atomically by 4 gives 0x100, 0x104 and so on. A stale handle therefore does not
    // come to mean a newer window.
    w->Handle = reinterpret_cast<HWND>(NextHandle.fetch_add(4));
    w->ClassName = params.ClassName;
    w->Text = params.Caption;
    // WS_VISIBLE is held back so that WM_CREATE runs on a hidden window, and ShowWindow at the end
    // sees a real change and sends its messages.
    w->Style = params.Style & ~DWORD(WS_VISIBLE);
    w->ExStyle = params.ExStyle;
    w->ClassStyle = params.ClassStyle;
    w->Bounds = Bounds(params.X, params.Y, std::max(0, params.Width), std::max(0, params.Height));
    w->Proc = std::make_shared<WNDPROC>(params.WndProc);
    w->Cursor = params.Cursor;
    w->Background = params.Background;
    w->UserData = params.UserData;
    if (w->Style & WS_VSCROLL) w->Bars[SB_VERT].Max = 100;
    if (w->Style & WS_HSCROLL) w->Bars[SB_HORZ].Max = 100;
    // The window must be registered and linked before WM_CREATE, because its handler may already
    // use the handle or create children. w stays valid, since moving the owner does not move the
    // object.
    FWindows.emplace(w->Handle, std::move(owned));
    LinkAtTop(w, parent);
    // A top-level window's surface is made when something first draws into
    // it, at the size it has by then, and in the OS window's memory once
    // that exists.
    HWND h = w->Handle;
    // A result of -1 from the handler refuses the window, which is then destroyed in the usual
    // way.
    if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // The handler may have destroyed the window while returning something other than -1.
    if (!Find(h)) return nullptr;
    if (params.Style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return h;
}

// Drops posted messages, queued input and timers of one window, so nothing is delivered later to a
// handle that is gone.
void TWindowManager::RemoveWindowMessages(HWND wnd) {
    auto drop = [wnd](std::deque<TQueued>& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [wnd](const TQueued& m) { return m.Msg.hwnd == wnd; }),
                q.end());
    };
    drop(FPosted);
    drop(FInput);
    FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(),
                                 [wnd](const TTimer& t) { return t.Wnd == wnd; }),
                  FTimers.end());
}

// Takes down one window with its children: WM_DESTROY to the parent, then the children, then
// WM_NCDESTROY to the parent. w is freed at the end and must not be used by the caller.
void TWindowManager::DestroyTree(TWnd* w) {
    // While this is set, DestroyWindow refuses the window, so a handler that calls it from
    // WM_DESTROY cannot start a second teardown.
    w->Destroying = true;
    HWND h = w->Handle;
    SendMessage(h, WM_DESTROY, 0, 0);
    // Children are destroyed topmost first, after the parent heard WM_DESTROY.
    while (true) {
        // The list is searched anew in each round, because handlers may add, remove or reorder
        // children. The last match is the topmost one.
        TWnd* child = nullptr;
        for (TWnd* c : w->Children)
            if (!c->Destroying) child = c;
        if (!child) break;
        DestroyTree(child);
    }
    // DestroyWindow has already ended focus and capture with their notices. This clears what
    // handlers gave back to the window since then, so no member keeps a dead handle.
    if (FFocus == h) FFocus = nullptr;
    if (FCapture == h) FCapture = nullptr;
    if (FActive == h) FActive = nullptr;
    if (FMouseWnd == h) FMouseWnd = nullptr;
    if (FLastClickWnd == h) FLastClickValid = false;
    if (FScrollTrack && FScrollTrack->Wnd == h) FScrollTrack.reset();
    SendMessage(h, WM_NCDESTROY, 0, 0);
    // After the last message to the window, so that whatever its handlers posted or timed is
    // removed as well.
    RemoveWindowMessages(h);
    // Erasing from FWindows frees w, so everything that reads w has to come before it.
    Unlink(w);
    if (w->OnBackend) FBackend->DestroyTopLevel(h);
    FWindows.erase(h);
}

bool TWindowManager::DestroyWindow(HWND wnd) {
    TWnd* w = Find(wnd);
    if (!w || w->Destroying) return false;
    // Noted now, because w is gone by the time the parent is repainted.
    bool wasVisible = IsEffectivelyVisible(w);
    TWnd* parent = w->Parent;
    TRect bounds = w->Bounds;
    // Focus and capture inside the tree end first, with their notices.
    if (FFocus && (FFocus == wnd || IsChild(wnd, FFocus))) {
        HWND old = FFocus;
        // Cleared before the notice, so a handler that asks for the focus no longer finds the
        // dying window.
        FFocus = nullptr;
        SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    if (FCapture && (FCapture == wnd || IsChild(wnd, FCapture))) ReleaseCapture();
    bool wasActive = FActive == wnd;
    // The handlers of the notices may have destroyed the window themselves; the goal is then
    // reached.
    if (!Find(wnd)) return true;
    DestroyTree(w);
    if (parent && wasVisible) {
        TRegion r(bounds);
        InvalidateRgn(parent->Handle, &r, true);
    }
    if (wasActive) {
        FActive = nullptr;
        // Activation passes to the topmost visible ordinary window. Tool windows, topmost ones and
        // those that refuse activation are passed over.
        for (auto it = FTopLevels.rbegin(); it != FTopLevels.rend(); ++it) {
            TWnd* t = *it;
            if (t->Visible() && !(t->ExStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE))) {
                SetActiveWindow(t->Handle);
                break;
            }
        }
    }
    return true;
}

bool TWindowManager::IsWindow(HWND wnd) const { return Find(wnd) != nullptr; }

// A window shows when it and its whole chain of parents have the visible style. A null w gives
// true, so callers check the handle first.
bool TWindowManager::IsEffectivelyVisible(const TWnd* w) const {
    for (; w; w = w->Parent)
        if (!w->Visible()) return false;
    return true;
}

bool TWindowManager::IsEffectivelyEnabled(const TWnd* w) const {
    for (; w; w = w->Parent)
        if (!w->Enabled()) return false;
    return true;
}

bool TWindowManager::IsWindowVisible(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w && IsEffectivelyVisible(w);
}

// Looks at the window's own flag alone; IsEffectivelyEnabled takes the parents into account.
bool TWindowManager::IsWindowEnabled(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w && w->Enabled();
}

// Returns whether the window was disabled before, not whether the call worked. A call that changes
// nothing sends no message.
bool TWindowManager::EnableWindow(HWND wnd, bool enable) {
    TWnd* w = Find(wnd);
    if (!w) return false;
    bool wasDisabled = !w->Enabled();
    if (wasDisabled == !enable) return wasDisabled;
    if (!enable) {
        w->Style |= WS_DISABLED;
        // The style is already changed here: a disabled window must not keep mouse or keyboard,
        // whether it holds them itself or through a child.
        if (FCapture && (FCapture == wnd || IsChild(wnd, FCapture))) SendCancelMode(FCapture);
        if (FFocus && (FFocus == wnd || IsChild(wnd, FFocus))) SetFocus(nullptr);
    } else {
        w->Style &= ~DWORD(WS_DISABLED);
    }
    SendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

// Sends the message and nothing more; FCapture is not changed here.
void TWindowManager::SendCancelMode(HWND wnd) {
    if (wnd) SendMessage(wnd, WM_CANCELMODE, 0, 0);
}

TTopLevelInfo TWindowManager::InfoOf(const TWnd* w) const {
    TTopLevelInfo info;
    info.Handle = w->Handle;
    info.Bounds = w->Bounds;
    info.Caption = w->Text;
    info.Style = w->Style;
    info.ExStyle = w->ExStyle;
    // Child style counts too, so a window created with WS_CHILD but without a parent is shown as a
    // popup. So is a topmost window.
    info.Popup = (w->Style & (WS_POPUP | WS_CHILD)) != 0 || (w->ExStyle & WS_EX_TOPMOST) != 0;
    return info;
}

// Brings the OS window in line with a top-level window. It must run after bounds, style and
// z-order are final, because InfoOf copies them.
void TWindowManager::NotifyBackend(TWnd* top) {
    if (!top || top->Parent) return;
    if (top->Visible()) {
        if (!top->OnBackend) {
            // Stays set when the window is hidden, so showing it again goes through
            // UpdateTopLevel. It is set before the backend call, so a nested call does not create
            // the OS window twice.
            top->OnBackend = true;
            FBackend->ShowTopLevel(InfoOf(top));
            FFirstFrame = true;
            // The OS window may offer memory it reads directly: painting
            // there saves copying every frame.
            if (top->Surface && top->Surface->OwnsPixels()) {
                const int w = top->Surface->Width(), h = top->Surface->Height();
                if (auto shared = FBackend->CreateSurface(top->Handle, w, h)) {
                    // The new memory does not hold the old picture, so the whole surface is dirty,
                    // waiting moves are void and the tree has to paint again.
                    top->Surface = std::move(shared);
                    top->Dirty = TRegion(Rect(0, 0, w, h));
                    top->Moves.clear();
                    InvalidateTree(top);
                }
            }
        } else {
            FBackend->UpdateTopLevel(InfoOf(top));
        }
    } else if (top->OnBackend) {
        FBackend->HideTopLevel(top->Handle);
    }
}

// Must run before drawing into a top-level window. It gives the surface the window's current size,
// at least 1 by 1, and a changed size discards the contents and invalidates the tree. Calling it
// again at the same size costs little.
void TWindowManager::EnsureSurface(TWnd* top) {
    int w = std::max(1, top->Width());
    int h = std::max(1, top->Height());
    if (top->Surface && top->Surface->Width() == w && top->Surface->Height() == h) {
        BeforeDrawing(top);
        return;
    }
    // Memory the OS reads itself where the backend has it; the surface is
    // then made anew at each size.
    std::shared_ptr<TSurface> shared = top->OnBackend ? FBackend->CreateSurface(top->Handle, w, h) : nullptr;
    // In order of preference: memory shared with the OS, the present surface resized in place if
    // it owns its pixels, or a new one with its own memory. Shared memory is not resized, since
    // its size belongs to the backend.
    if (shared) top->Surface = std::move(shared);
    else if (top->Surface && top->Surface->OwnsPixels()) top->Surface->Resize(w, h);
    else top->Surface = std::make_shared<TSurface>(w, h);
    top->Dirty = TRegion(Rect(0, 0, w, h));
    top->Moves.clear();
    InvalidateTree(top);
    BeforeDrawing(top);
}

// Concerns shared memory only: the backend hears of the drawing before its pixels change. A
// surface with its own pixels needs no notice.
void TWindowManager::BeforeDrawing(TWnd* top) {
    if (top->Surface && !top->Surface->OwnsPixels() && top->OnBackend) FBackend->BeforeDrawing(top->Handle);
}

// Replaces the update region, since the full client area contains whatever was waiting. Hidden
// children are marked too and so paint when they are shown. No message is sent.
void TWindowManager::InvalidateTree(TWnd* w) {
    TRect client = ClientRectInWindow(w);
    w->Update = TRegion(Rect(0, 0, client.Width(), client.Height()));
    w->Erase = true;
    w->FrameDirty = true;
    for (TWnd* c : w->Children) InvalidateTree(c);
}

// A child's Bounds are in client coordinates of its parent, so they serve as the parent's update
// region unchanged.
void TWindowManager::InvalidateParentArea(TWnd* w) {
    if (!w->Parent) return;
    TRegion r(w->Bounds);
    InvalidateRgn(w->Parent->Handle, &r, true);
}

// Returns whether the window had the visible style before the call, not whether it succeeded.
bool TWindowManager::ShowWindow(HWND wnd, int cmd) {
    TWnd* w = Find(wnd);
    if (!w) return false;
    bool wasVisible = w->Visible();
    bool show = cmd != SW_HIDE;
    if (show == wasVisible) {
        // Showing a window that is already visible still brings activation, unless the command
        // asks for none.
        if (show && w->IsTopLevel() && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE)
            SetActiveWindow(wnd);
        return wasVisible;
    }
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_HIDE) flags |= SWP_NOACTIVATE;
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0, flags);
    return wasVisible;
}

// The other ways to move, size, stack, show and hide end up here. Notices to the old state come
// first, then the new state is stored, then repainting is arranged, and WM_SIZE, WM_MOVE and
// activation follow. Each message may destroy the window, which is why w is looked up again after
// them.
bool TWindowManager::SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    TWnd* w = Find(wnd);
    if (!w) return false;
    bool visibleBefore = IsEffectivelyVisible(w);
    TRect oldBounds = w->Bounds;
    TRect newBounds = oldBounds;
    if (!(flags & SWP_NOMOVE)) newBounds = Bounds(x, y, oldBounds.Width(), oldBounds.Height());
    if (!(flags & SWP_NOSIZE))
        newBounds = Bounds(newBounds.Left, newBounds.Top, std::max(0, cx), std::max(0, cy));
    bool moved = newBounds.Left != oldBounds.Left || newBounds.Top != oldBounds.Top;
    bool sized = newBounds.Width() != oldBounds.Width() || newBounds.Height() != oldBounds.Height();

    // WM_SHOWWINDOW reaches the handler while the window still counts as visible; the style
    // changes after it. Capture and focus then leave the hidden subtree.
    if (flags & SWP_HIDEWINDOW && w->Visible()) {
        SendMessage(wnd, WM_SHOWWINDOW, 0, 0);
        if (!(w = Find(wnd))) return false;
        w->Style &= ~DWORD(WS_VISIBLE);
        if (FCapture && (FCapture == wnd || IsChild(wnd, FCapture))) ReleaseCapture();
        if (FFocus && (FFocus == wnd || IsChild(wnd, FFocus))) {
            // The focus goes to the nearest ancestor that still shows, or to nobody.
            TWnd* p = w->Parent;
            while (p && !IsEffectivelyVisible(p)) p = p->Parent;
            SetFocus(p ? p->Handle : nullptr);
        }
    }
    if (!(w = Find(wnd))) return false;
    w->Bounds = newBounds;
    if (!(flags & SWP_NOZORDER)) Restack(w, insertAfter);
    if (flags & SWP_FRAMECHANGED) {
        w->FrameDirty = true;
    }
    // Records a real change from hidden to shown; SWP_SHOWWINDOW on a visible window leaves it
    // false.
    bool showing = false;
    if (flags & SWP_SHOWWINDOW && !w->Visible()) {
        SendMessage(wnd, WM_SHOWWINDOW, 1, 0);
        if (!(w = Find(wnd))) return false;
        w->Style |= WS_VISIBLE;
        showing = true;
    }
    bool visibleAfter = IsEffectivelyVisible(w);

    // Repaint what the change uncovered and what now shows.
    if (w->Parent) {
        // The parent repaints the old place even after a change in z-order alone, because the
        // window may now cover less of its siblings.
        if (visibleBefore && (moved || sized || !visibleAfter || !(flags & SWP_NOZORDER))) {
            TRegion r(oldBounds);
            InvalidateRgn(w->Parent->Handle, &r, true);
        }
        if (visibleAfter && (moved || sized || showing || !(flags & SWP_NOZORDER))) InvalidateTree(w);
    } else {
        // Only an existing surface is fitted to the new size; otherwise it is made at the first
        // drawing. This comes before NotifyBackend, so the contents are already invalid when the
        // OS window is updated.
        if (sized && w->Surface) EnsureSurface(w);
        if (showing) InvalidateTree(w);
        NotifyBackend(w);
    }
    if (sized) {
        w->FrameDirty = true;
        SendSize(w);
        // The change itself is done, so a window destroyed by its WM_SIZE handler still counts as
        // success.
        if (!(w = Find(wnd))) return true;
    }
    if (moved) {
        TRect client = ClientRectInWindow(w);
        // WM_MOVE carries the corner of the client area: a window moved to 100, 50 with a border
        // of 1 reports 101, 51.
        SendMessage(wnd, WM_MOVE, 0, MAKELPARAM(w->Bounds.Left + client.Left, w->Bounds.Top + client.Top));
        if (!(w = Find(wnd))) return true;
    }
    if (w->IsTopLevel()) {
        if (showing && !(flags & SWP_NOACTIVATE)) SetActiveWindow(wnd);
        // Hiding the active window hands activation to the topmost visible and enabled ordinary
        // window. FActive is cleared before the notice, so the handler does not find the hidden
        // window active.
        if (flags & SWP_HIDEWINDOW && FActive == wnd) {
            FActive = nullptr;
            SendMessage(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
            for (auto it = FTopLevels.rbegin(); it != FTopLevels.rend(); ++it) {
                TWnd* t = *it;
                if (t != w && t->Visible() && t->Enabled() &&
                    !(t->ExStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE))) {
                    SetActiveWindow(t->Handle);
                    break;
                }
            }
        }
    }
    return true;
}

// Reports the size of the client area, not of the window. The handler may destroy w, so callers
// look it up again before using it.
void TWindowManager::SendSize(TWnd* w) {
    TRect client = ClientRectInWindow(w);
    SendMessage(w->Handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

// Gives the stored bounds, which for a child count from its parent's client area. GetWindowRect
// gives screen coordinates.
bool TWindowManager::GetWindowBounds(HWND wnd, TRect& r) const {
    TWnd* w = Find(wnd);
    if (!w) return false;
    r = w->Bounds;
    return true;
}

bool TWindowManager::GetWindowRect(HWND wnd, TRect& r) const {
    TWnd* w = Find(wnd);
    if (!w) return false;
    TPoint p{0, 0};
    if (w->Parent) {
        TWnd* top = TopLevelOf(w);
        // A top-level window at 100, 50 with a child 10, 20 into its surface puts the child at
        // 110, 70 on the screen.
        TPoint o = SurfaceOrigin(w);
        p = {top->Bounds.Left + o.X, top->Bounds.Top + o.Y};
    } else {
        p = w->Bounds.TopLeft();
    }
    r = Bounds(p.X, p.Y, w->Width(), w->Height());
    return true;
}

bool TWindowManager::GetClientRect(HWND wnd, TRect& r) const {
    TWnd* w = Find(wnd);
    if (!w) return false;
    TRect c = ClientRectInWindow(w);
    r = Rect(0, 0, c.Width(), c.Height());
    return true;
}

// Adds the client origin within the surface to the screen position of the top-level window.
// ScreenToClient subtracts the same sum, and both leave p alone when the handle is bad.
bool TWindowManager::ClientToScreen(HWND wnd, TPoint& p) const {
    TWnd* w = Find(wnd);
    if (!w) return false;
    TWnd* top = TopLevelOf(w);
    TPoint o = ClientOrigin(w);
    p.X += top->Bounds.Left + o.X;
    p.Y += top->Bounds.Top + o.Y;
    return true;
}

bool TWindowManager::ScreenToClient(HWND wnd, TPoint& p) const {
    TWnd* w = Find(wnd);
    if (!w) return false;
    TWnd* top = TopLevelOf(w);
    TPoint o = ClientOrigin(w);
    p.X -= top->Bounds.Left + o.X;
    p.Y -= top->Bounds.Top + o.Y;
    return true;
}

HWND TWindowManager::GetParent(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w && w->Parent ? w->Parent->Handle : nullptr;
}

// A null parent makes the window a top-level one. Null is returned for failure and also when the
// window had no parent before, so the result alone does not tell them apart.
HWND TWindowManager::SetParent(HWND wnd, HWND parent) {
    TWnd* w = Find(wnd);
    if (!w) return nullptr;
    TWnd* np = Find(parent);
    if (parent && !np) return nullptr;
    // Checked before anything changes: a loop in the parent chain would make every walk up the
    // tree endless. The window itself is refused as its own parent too.
    for (TWnd* a = np; a; a = a->Parent)
        if (a == w) throw EInvalidOperation("A window cannot become a child of its own child");
    HWND old = w->Parent ? w->Parent->Handle : nullptr;
    if (w->Parent == np) return old;
    bool wasVisible = IsEffectivelyVisible(w);
    // Needs the old parent, so it has to come before the window is linked elsewhere.
    if (w->Parent && wasVisible) InvalidateParentArea(w);
    bool wasTop = w->IsTopLevel();
    if (wasTop && w->OnBackend) {
        // Clearing OnBackend matters as much as the call: it lets NotifyBackend create an OS
        // window afresh if the window becomes top-level again.
        FBackend->DestroyTopLevel(wnd);
        w->OnBackend = false;
    }
    Unlink(w);
    LinkAtTop(w, np);
    if (np) {
        // A child draws into the surface of its top-level window, so its own one goes, together
        // with what was waiting to be presented from it.
        w->Surface.reset();
        w->Dirty.Clear();
        w->Moves.clear();
    } else {
        NotifyBackend(w);
    }
    InvalidateTree(w);
    return old;
}

HWND TWindowManager::GetTopLevelWindow(HWND wnd) const {
    TWnd* w = TopLevelOf(Find(wnd));
    return w ? w->Handle : nullptr;
}

HWND TWindowManager::GetWindow(HWND wnd, UINT cmd) const {
    TWnd* w = Find(wnd);
    if (!w) return nullptr;
    // The topmost child is the last in the list.
    if (cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.back()->Handle;
    const auto& list = SiblingsOf(w);
    auto it = std::find(list.begin(), list.end(), w);
    switch (cmd) {
        // First means topmost here, and lists run from bottom to top, so the directions are turned
        // round: in A, B, C the next window after B is A and the previous one is C.
        case GW_HWNDFIRST: return list.back()->Handle;
        case GW_HWNDLAST: return list.front()->Handle;
        case GW_HWNDNEXT: return it == list.begin() ? nullptr : (*(it - 1))->Handle;
        case GW_HWNDPREV: return it + 1 == list.end() ? nullptr : (*(it + 1))->Handle;
        default: return nullptr;
    }
}

HWND TWindowManager::WindowFromPoint(TPoint screen) const { return HitTestWindow(screen); }

// Looks one level deep and returns disabled children too, unlike HitTestWindow. Where no child is
// hit the answer is the parent itself.
HWND TWindowManager::ChildWindowFromPoint(HWND parent, TPoint client) const {
    TWnd* w = Find(parent);
    if (!w) return nullptr;
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it)
        if ((*it)->Visible() && (*it)->Bounds.Contains(client)) return (*it)->Handle;
    return parent;
}

HWND TWindowManager::HitTestWindow(TPoint screen) const {
    for (auto it = FTopLevels.rbegin(); it != FTopLevels.rend(); ++it) {
        TWnd* t = *it;
        // The point is inside this window, so windows below it are not considered; the loop ends
        // with a result here. A disabled top-level window is still returned, and leaving that case
        // to the caller is part of the contract.
        if (!t->Visible() || !t->Bounds.Contains(screen)) continue;
        // Descend into visible, enabled children under the point.
        TWnd* w = t;
        TPoint local{screen.X - t->Bounds.Left, screen.Y - t->Bounds.Top};  // window coordinates of w
        while (true) {
            TRect client = ClientRectInWindow(w);
            // A point on the border or a scroll bar belongs to w itself, and its children cannot
            // be hit there.
            if (!client.Contains(local)) break;
            TPoint inClient{local.X - client.Left, local.Y - client.Top};
            TWnd* next = nullptr;
            for (auto c = w->Children.rbegin(); c != w->Children.rend(); ++c) {
                if ((*c)->Visible() && (*c)->Enabled() && (*c)->Bounds.Contains(inClient)) {
                    next = *c;
                    break;
                }
            }
            if (!next) break;
            w = next;
            // From client coordinates of the parent to window coordinates of the child: 59, 39 in
            // a child placed at 50, 30 becomes 9, 9.
            local = {inClient.X - next->Bounds.Left, inClient.Y - next->Bounds.Top};
        }
        return w->Handle;
    }
    return nullptr;
}

// An unknown index or a bad handle gives 0, which a real value may be as well.
std::intptr_t TWindowManager::GetWindowLong(HWND wnd, int index) const {
    TWnd* w = Find(wnd);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE: return std::intptr_t(w->Style);
        case GWL_EXSTYLE: return std::intptr_t(w->ExStyle);
        case GWL_ID: return w->Id;
        case GCL_STYLE: return std::intptr_t(w->ClassStyle);
        default: return 0;
    }
}

std::intptr_t TWindowManager::SetWindowLong(HWND wnd, int index, std::intptr_t value) {
    TWnd* w = Find(wnd);
    if (!w) return 0;
    std::intptr_t old = GetWindowLong(wnd, index);
    switch (index) {
        case GWL_STYLE: {
            // Visibility and the disabled state cannot be changed this way. ShowWindow and
            // EnableWindow do that, with the messages and the focus handling that belong to it.
            DWORD keep = w->Style & (WS_VISIBLE | WS_DISABLED);
            w->Style = (DWORD(value) & ~DWORD(WS_VISIBLE | WS_DISABLED)) | keep;
            w->FrameDirty = true;
            break;
        }
        case GWL_EXSTYLE: w->ExStyle = DWORD(value); w->FrameDirty = true; break;
        case GWL_ID: w->Id = int(value); break;
        case GCL_STYLE: w->ClassStyle = DWORD(value); break;
        default: break;
    }
    return old;
}

void* TWindowManager::GetUserData(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w ? w->UserData : nullptr;
}

void TWindowManager::SetUserData(HWND wnd, void* data) {
    if (TWnd* w = Find(wnd)) w->UserData = data;
}

WNDPROC TWindowManager::GetWindowProc(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w && w->Proc ? *w->Proc : WNDPROC();
}

// Returns the previous procedure, so the new one can pass messages on to it.
WNDPROC TWindowManager::SetWindowProc(HWND wnd, WNDPROC proc) {
    TWnd* w = Find(wnd);
    if (!w) return {};
    WNDPROC old = w->Proc ? *w->Proc : WNDPROC();
    // A new object is made rather than the old one overwritten, so a holder of the old shared
    // pointer can finish running it.
    w->Proc = std::make_shared<WNDPROC>(std::move(proc));
    return old;
}

std::string TWindowManager::GetClassName(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w ? w->ClassName : std::string();
}

std::string TWindowManager::GetWindowText(HWND wnd) const {
    TWnd* w = Find(wnd);
    return w ? w->Text : std::string();
}

// Stores the text and, for a window the OS knows, passes on the new title. No message is sent and
// nothing is invalidated, so a window that draws its own text has to be repainted by the caller.
bool TWindowManager::SetWindowText(HWND wnd, const std::string& text) {
    TWnd* w = Find(wnd);
    if (!w) return false;
    w->Text = text;
    if (w->IsTopLevel() && w->OnBackend) FBackend->UpdateTopLevel(InfoOf(w));
    return true;
}

// Returns handles from bottom to top in a list of its own, so the caller may create or destroy
// windows while going through it.
std::vector<HWND> TWindowManager::TopLevelWindows() const {
    std::vector<HWND> list;
    for (TWnd* t : FTopLevels) list.push_back(t->Handle);
    return list;
}

// --- focus, activation, capture ----------------------------------------------

HWND TWindowManager::SetFocus(HWND wnd) {
    HWND old = FFocus;
    if (wnd == old) return old;
    if (wnd) {
        TWnd* w = Find(wnd);
        // A window that is hidden or disabled, even through a parent, cannot take the focus. The
        // present focus stays as it is.
        if (!w || !IsEffectivelyVisible(w) || !IsEffectivelyEnabled(w)) return nullptr;
        TWnd* top = TopLevelOf(w);
        if (FActive != top->Handle && !(top->ExStyle & (WS_EX_NOACTIVATE))) {
            // Focusing a window activates its top-level window first.
            HWND prev = FActive;
            // Set before the messages, so a handler that calls SetFocus for this same top-level
            // window does not start the activation again.
            FActive = top->Handle;
            if (prev) SendMessage(prev, WM_ACTIVATE, WA_INACTIVE, LPARAM(HwndToParam(top->Handle)));
            // The activation may move the focus itself; this call then
            // moves it on from wherever that put it.
            if (Find(wnd)) SendMessage(top->Handle, WM_ACTIVATE, WA_ACTIVE, LPARAM(HwndToParam(prev)));
            // The handlers may have destroyed the window or moved the focus, so both are read
            // anew.
            if (!Find(wnd)) return nullptr;
            old = FFocus;
            if (old == wnd) return old;
        }
    }
    // Already in place when WM_KILLFOCUS goes out, so the handler of the old window can see where
    // the focus went.
    FFocus = wnd;
    if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, HwndToParam(wnd), 0);
    // Skipped when the WM_KILLFOCUS handler moved the focus elsewhere or destroyed the window; a
    // nested call has then sent its own notices.
    if (wnd && FFocus == wnd && Find(wnd)) SendMessage(wnd, WM_SETFOCUS, HwndToParam(old), 0);
    // Reads FFocus again, because the window that ended up with the focus decides about text
    // input, not the one asked for.
    TWnd* f = Find(FFocus);
    if (f) {
        TRect r;
        GetWindowRect(FFocus, r);
        FBackend->StartTextInput(r);
    } else {
        FBackend->StopTextInput();
    }
    return old;
}

HWND TWindowManager::SetActiveWindow(HWND wnd) {
    HWND old = FActive;
    TWnd* w = Find(wnd);
    if (wnd && !w) return nullptr;
    if (w) {
        // Activation belongs to top-level windows, so a child stands for the one it sits in.
        w = TopLevelOf(w);
        wnd = w->Handle;
    }
    if (wnd == old) return old;
    FActive = wnd;
    if (old && Find(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(HwndToParam(wnd)));
    // The deactivation handler may have destroyed the window or activated another; this one then
    // gets no WM_ACTIVATE.
    if (wnd && Find(wnd) && FActive == wnd) {
        SendMessage(wnd, WM_ACTIVATE, WA_ACTIVE, LPARAM(HwndToParam(old)));
    }
    // Without an active window nobody may keep the keyboard focus.
    if (!wnd && FFocus) SetFocus(nullptr);
    return old;
}

HWND TWindowManager::SetCapture(HWND wnd) {
    HWND old = FCapture;
    // A bad handle leaves the present capture alone, while a null one ends it.
    if (wnd && !Find(wnd)) return old;
    FCapture = wnd;
    if (old && old != wnd && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(HwndToParam(wnd)));
    return old;
}

bool TWindowManager::ReleaseCapture() {
    HWND old = FCapture;
    // Cleared before the notice, so a handler of WM_CAPTURECHANGED that releases the capture again
    // finds none and cannot recurse.
    FCapture = nullptr;
    if (old && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// --- cursors and keyboard ------------------------------------------------------

HCURSOR TWindowManager::SetCursor(HCURSOR cursor) {
    HCURSOR old = FCursor;
    FCursor = cursor;
    // The backend hears about real changes only, since SetCursor may be called for each mouse
    // move.
    if (cursor != old) FBackend->SetCursorShape(CursorId(cursor));
    return old;
}

void TWindowManager::SetCursorPos(TPoint p) {
    FCursorPos = p;
    FBackend->SetCursorPos(p);
}

// Bit 0x80 of the stored state means down and bit 1 toggled. A key that is both, 0x81, gives
// 0x8001, which is negative as a short, so callers can test for less than zero.
short TWindowManager::GetKeyState(int vk) const {
    std::uint8_t s = FKeyState[vk & 0xFF];
    return short(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

short TWindowManager::GetAsyncKeyState(int vk) const {
    std::uint8_t s = FAsyncKeyState[vk & 0xFF];
    return short((s & 0x80) ? 0x8000 : 0);
}

bool TWindowManager::SetImeCompositionWindow(HWND wnd, TPoint pos) {
    if (!Find(wnd)) return false;
    ClientToScreen(wnd, pos);
    // Gives the backend a caret-sized box of 1 by 16 pixels at the place, now in screen
    // coordinates, where text is being composed.
    FBackend->StartTextInput(Bounds(pos.X, pos.Y, 1, 16));
    return true;
}

// --- timers ---------------------------------------------------------------------

UINT TWindowManager::SetTimer(HWND wnd, UINT id, UINT ms) {
    if (wnd && !Find(wnd)) return 0;
    // The platform's shortest interval.
    ms = std::max<UINT>(ms, USER_TIMER_MINIMUM);
    std::uint64_t now = Clock().GetTickCount();
    // Setting a timer that exists restarts it with the new interval, so a window and id name at
    // most one timer.
    for (TTimer& t : FTimers) {
        if (t.Wnd == wnd && t.Id == id) {
            t.Interval = ms;
            t.Due = now + ms;
            t.Serial = ++FTimerSerial;
            return id;
        }
    }
    // A timer without a window may leave the choice of id open and gets the lowest free one: with
    // 1, 2 and 4 in use it becomes 3. The caller needs the result to stop it.
    if (!wnd && id == 0) {
        id = 1;
        while (std::any_of(FTimers.begin(), FTimers.end(),
                           [&](const TTimer& t) { return !t.Wnd && t.Id == id; }))
            ++id;
    }
    FTimers.push_back({wnd, id, ms, now + ms, ++FTimerSerial});
    return id == 0 ? 1 : id;
}

bool TWindowManager::KillTimer(HWND wnd, UINT id) {
    auto it = std::find_if(FTimers.begin(), FTimers.end(),
                           [&](const TTimer& t) { return t.Wnd == wnd && t.Id == id; });
    if (it == FTimers.end()) return false;
    FTimers.erase(it);
    return true;
}

// Finds the earliest due time by looking at the whole list, which is not kept in order. Without
// timers due is not written.
bool TWindowManager::NextTimerDue(std::uint64_t& due) const {
    if (FTimers.empty()) return false;
    due = FTimers.front().Due;
    for (const TTimer& t : FTimers) due = std::min(due, t.Due);
    return true;
}

// --- geometry -------------------------------------------------------------------

TRect TWindowManager::NonClientInsets(const TWnd* w) const {
    int b = 0;
    // The OS draws the border of a captioned top-level window outside this area, so it takes no
    // space here. Otherwise border and client edge add up, 1 + 2 = 3 on each side, and scroll bars
    // take their width on the right and at the bottom.
    bool osFrame = w->IsTopLevel() && (w->Style & WS_CAPTION) == WS_CAPTION;
    if ((w->Style & WS_BORDER) && !osFrame) b += 1;
    if (w->ExStyle & WS_EX_CLIENTEDGE) b += 2;
    TRect r{b, b, b, b};
    if (w->Style & WS_VSCROLL) r.Right += ScrollBarSize;
    if (w->Style & WS_HSCROLL) r.Bottom += ScrollBarSize;
    return r;
}

TRect TWindowManager::ClientRectInWindow(const TWnd* w) const {
    TRect in = NonClientInsets(w);
    // Keeps a tiny window from getting a negative client area: at width 4 with insets of 3, right
    // is max(3, 1) = 3, so the client width is 0.
    int right = std::max(in.Left, w->Width() - in.Right);
    int bottom = std::max(in.Top, w->Height() - in.Bottom);
    return Rect(in.Left, in.Top, right, bottom);
}

// The bar lies inside the border and ends before the other bar if both are there. A bar that the
// style does not have gives an empty rectangle.
TRect TWindowManager::ScrollBarRect(const TWnd* w, int bar) const {
    TRect in = NonClientInsets(w);
    int border = in.Left;
    bool v = (w->Style & WS_VSCROLL) != 0;
    bool h = (w->Style & WS_HSCROLL) != 0;
    if (bar == SB_VERT) {
        if (!v) return {};
        return Rect(w->Width() - border - ScrollBarSize, border, w->Width() - border,
                    w->Height() - border - (h ? ScrollBarSize : 0));
    }
    if (!h) return {};
    return Rect(border, w->Height() - border - ScrollBarSize,
                w->Width() - border - (v ? ScrollBarSize : 0), w->Height() - border);
}

// Works together with ClientOrigin up the parent chain: a child's place is its parent's client
// origin plus its own bounds. A top-level window ends the recursion at 0, 0, since its surface
// begins at its corner.
TPoint TWindowManager::SurfaceOrigin(const TWnd* w) const {
    if (!w->Parent) return {0, 0};
    TPoint p = ClientOrigin(w->Parent);
    return {p.X + w->Bounds.Left, p.Y + w->Bounds.Top};
}

TPoint TWindowManager::ClientOrigin(const TWnd* w) const {
    TPoint p = SurfaceOrigin(w);
    TRect c = ClientRectInWindow(w);
    return {p.X + c.Left, p.Y + c.Top};
}

// What can be seen of a window, in surface coordinates. Drawing is clipped to it, because a whole
// tree shares one surface and would otherwise paint over its neighbours.
TRegion TWindowManager::VisibleRegion(const TWnd* w, bool clientOnly) const {
    if (!IsEffectivelyVisible(w)) return {};
    TPoint o = SurfaceOrigin(w);
    TRect area = Bounds(o.X, o.Y, w->Width(), w->Height());
    if (clientOnly) {
        TRect c = ClientRectInWindow(w);
        area = Rect(o.X + c.Left, o.Y + c.Top, o.X + c.Right, o.Y + c.Bottom);
    }
    TRegion region(area);
    // Clip by every ancestor's client area and cut out the siblings above
    // the window and above each ancestor.
    for (const TWnd* x = w; x->Parent; x = x->Parent) {
        const TWnd* p = x->Parent;
        TPoint po = ClientOrigin(p);
        TRect pc = ClientRectInWindow(p);
        region.Intersect(TRegion(Bounds(po.X, po.Y, pc.Width(), pc.Height())));
        const auto& sibs = p->Children;
        auto it = std::find(sibs.begin(), sibs.end(), x);
        // Skips x itself; whatever follows in the list lies above it.
        for (++it; it != sibs.end(); ++it) {
            if (!(*it)->Visible()) continue;
            TRect b = (*it)->Bounds;
            OffsetRect(b, po.X, po.Y);
            region.Subtract(TRegion(b));
        }
    }
    // The cast is there because TopLevelOf takes a plain pointer; nothing is changed through it.
    const TWnd* top = TopLevelOf(const_cast<TWnd*>(w));
    region.Intersect(TRegion(Rect(0, 0, top->Width(), top->Height())));
    // A client DC must not paint over the children, so the visible ones are cut out. The window's
    // own frame does not need this, as PaintNonClient removes the client area.
    if (clientOnly) {
        TPoint co = ClientOrigin(w);
        for (const TWnd* c : w->Children) {
            if (!c->Visible()) continue;
            TRect b = c->Bounds;
            OffsetRect(b, co.X, co.Y);
            region.Subtract(TRegion(b));
        }
    }
    return region;
}

}  // namespace vx
