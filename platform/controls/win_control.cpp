// TWinControl: the window handle, child controls, focus and tab order,
// bounds, alignment.

#include "platform/controls/control_private.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/finally.h"

namespace vx {

using controls_impl::ClampedCoordinate;

// --- TWinControl ------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
    FDefWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); };
}

TWinControl::~TWinControl() {
    Destroying();
    // Leave the parent while this is still a windowed control, so the
    // parent's tab list and its form's focus references are cleaned up too.
    if (FParent) FParent->RemoveControl(this);
    // Children go first; they remove themselves from FControls.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        c->SetParent(nullptr);
    }
    DestroyHandle();
}

HWND TWinControl::GetHandle() {
    if (!FHandle) {
        if (FParent) FParent->HandleNeeded();
        if (!FHandle) CreateHandle();
    }
    return FHandle;
}

void TWinControl::CreateHandle() {
    if (FHandle) return;
    CreateWnd();
    if (!FHandle) throw EOutOfResources("Error creating window");
    // The children's windows follow their parent's.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& params) {
    params = TCreateParams{};
    params.Caption = FText;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle.Contains(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN;
    if (FTabStop) params.Style |= WS_TABSTOP;
    if (FVisible) params.Style |= WS_VISIBLE;
    if (!FEnabled) params.Style |= WS_DISABLED;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.WndParent = FParent ? FParent->FHandle : FParentWindow;
    if (!params.WndParent) params.Style = (params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW;
    if (FControlStyle.Contains(csDoubleClicks)) params.WindowClass.style |= CS_DBLCLKS;
    params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    params.WindowClass.hbrBackground = FColor;
    params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    CreateWindowHandle(params);
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
    TCreateWindow cw;
    cw.ClassName = params.WinClassName;
    cw.Caption = params.Caption;
    cw.Style = params.Style;
    cw.ExStyle = params.ExStyle;
    cw.ClassStyle = params.WindowClass.style;
    cw.X = params.X;
    cw.Y = params.Y;
    cw.Width = params.Width;
    cw.Height = params.Height;
    cw.Parent = params.WndParent;
    cw.Cursor = params.WindowClass.hCursor;
    cw.Background = params.WindowClass.hbrBackground;
    cw.UserData = this;
    cw.WndProc = [this](HWND wnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (!FHandle) FHandle = wnd;  // messages sent while the window is being created
        TMessage m;
        m.Msg = msg;
        m.WParam = w;
        m.LParam = l;
        try {
            WndProc(m);
        } catch (const std::exception& e) {
            Application->HandleException(this, e);
        }
        return m.Result;
    };
    FHandle = CreateWindowEx(cw);
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    FText = GetText();
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
    HWND h = FHandle;
    FControlState += csDestroyingHandle;
    TFinally clear([this] { FControlState -= csDestroyingHandle; });
    if (h && IsWindow(h)) {
        SetWindowUserData(h, nullptr);
        DestroyWindow(h);
    }
    FHandle = nullptr;
    FShowing = false;
}

void TWinControl::WMNCDestroy(TMessage& message) {
    DefaultHandler(message);
    FHandle = nullptr;
}

void TWinControl::RecreateWnd() {
    if (!FHandle || FRecreating) return;
    FRecreating = true;
    TFinally done([this] { FRecreating = false; });
    bool focused = Focused();
    TCustomForm* form = GetParentForm(this);
    DestroyHandle();
    CreateHandle();
    if (focused && form) vx::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND value) {
    if (FParentWindow == value) return;
    FParentWindow = value;
    if (FHandle && !FParent) vx::SetParent(FHandle, value);
}

void TWinControl::SetParent(TWinControl* value) {
    if (FParent == value) return;
    TControl::SetParent(value);
    if (!FHandle) {
        if (value && value->HandleAllocated()) CreateHandle();
        return;
    }
    if (value && value->HandleAllocated()) {
        vx::SetParent(FHandle, value->FHandle);
        SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (!(FControlState.Contains(csDestroyingHandle))) {
        DestroyHandle();
    }
}

void TWinControl::InsertControl(TControl* control) {
    if (std::find(FControls.begin(), FControls.end(), control) != FControls.end()) return;
    FControls.push_back(control);
    control->FParent = this;
    if (auto* w = dynamic_cast<TWinControl*>(control)) FTabList.push_back(w);
    if (control->FParentFont) control->Perform(CM_PARENTFONTCHANGED);
    if (control->FParentColor) control->Perform(CM_PARENTCOLORCHANGED);
    control->ParentChanged();
    if (control->FAlign != alNone) Realign();
    control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end()) return;
    control->Invalidate();
    FControls.erase(it);
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
        if (TCustomForm* form = GetParentForm(this)) {
            if (form->GetActiveControl() == w || (form->GetActiveControl() && w->ContainsControl(form->GetActiveControl())))
                form->SetActiveControl(nullptr);
        }
        if (w->FHandle && !w->FControlState.Contains(csDestroyingHandle)) w->DestroyHandle();
    }
    control->FParent = nullptr;
    if (control->FAlign != alNone) Realign();
}

bool TWinControl::ContainsControl(TControl* control) const {
    for (TControl* c = control; c; c = c->FParent)
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!c->FVisible || (!allowDisabled && !c->FEnabled)) continue;
        if (c->GetBoundsRect().Contains(pos)) return c;
    }
    return nullptr;
}

bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(this);
    for (const TControl* c = this; c && c != form; c = c->FParent)
        if (!c->FVisible || !c->FEnabled) return false;
    return true;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this) {
        form->FocusControl(this);
        return;
    }
    if (FParentWindow || !FParent) vx::SetFocus(GetHandle());
}

void TWinControl::SetTabStop(bool value) {
    if (FTabStop == value) return;
    FTabStop = value;
    if (FHandle) {
        auto style = GetWindowLong(FHandle, GWL_STYLE);
        SetWindowLong(FHandle, GWL_STYLE, value ? (style | WS_TABSTOP) : (style & ~std::intptr_t(WS_TABSTOP)));
    }
}

int TWinControl::GetTabOrder() const {
    if (!FParent) return -1;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    if (!FParent) return;
    auto& list = FParent->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (value < 0 || value > int(list.size())) value = int(list.size());
    list.insert(list.begin() + value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : FTabList) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = int(list.size());
    auto it = std::find(list.begin(), list.end(), current);
    int start = it == list.end() ? (goForward ? n - 1 : 0) : int(it - list.begin());
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[std::size_t(i)];
        if (c == current) break;
        if (c->CanFocus() && (!checkTabStop || c->FTabStop) && (!checkParent || c->FParent == this))
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    if (TWinControl* c = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) c->SetFocus();
}

void TWinControl::SetImeCompositionWindow(TFont*, int x, int y) {
    if (FHandle) vx::SetImeCompositionWindow(FHandle, {x, y});
}

TRect TWinControl::GetClientRect() const {
    if (FHandle) {
        TRect r;
        vx::GetClientRect(FHandle, r);
        return r;
    }
    return TControl::GetClientRect();
}

TPoint TWinControl::GetClientOrigin() const {
    if (FHandle) {
        TPoint p{0, 0};
        vx::ClientToScreen(FHandle, p);
        return p;
    }
    return TControl::GetClientOrigin();
}

void TWinControl::Invalidate() {
    if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
}

void TWinControl::BoundsChanged() {
    if (FHandle) {
        TRect r;
        GetWindowBounds(FHandle, r);
        if (r != GetBoundsRect())
            SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Realign();
}

bool TWinControl::Showing() const {
    if (FHandle) return IsWindowVisible(FHandle);
    return FVisible && FParent && FParent->Showing();
}

void TWinControl::SetEnabled(bool value) {
    if (FEnabled == value) return;
    FEnabled = value;
    if (FHandle) EnableWindow(FHandle, value);
    Perform(CM_ENABLEDCHANGED);
}

void TWinControl::UpdateShowing() {
    if (!FHandle) return;
    bool shown = (GetWindowLong(FHandle, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != FVisible) ShowWindow(FHandle, FVisible ? SW_SHOWNA : SW_HIDE);
    FShowing = Showing();
}

void TWinControl::CMVisibleChanged(TMessage& message) {
    TControl::CMVisibleChanged(message);
    if (!FVisible && Focused()) {
        if (TCustomForm* form = GetParentForm(this); form && form != this) form->SelectNext(this, true, true);
    }
    if (FHandle) UpdateShowing();
    else if (FVisible && FParent && FParent->HandleAllocated()) CreateHandle();
    Perform(CM_SHOWINGCHANGED);
}

void TWinControl::CMShowingChanged(TMessage&) {}

void TWinControl::CMEnabledChanged(TMessage& message) {
    if (!FEnabled && FParent) {
        if (Focused()) FParent->SelectNext(this, true, true);
    }
    TControl::CMEnabledChanged(message);
}

void TWinControl::Notification(TComponent* component, TOperation operation) {
    TControl::Notification(component, operation);
}

void TWinControl::SetText(const std::string& value) {
    if (FHandle) {
        if (GetText() == value) return;
        FText = value;
        SetWindowText(FHandle, value);
        Perform(CM_TEXTCHANGED);
        return;
    }
    TControl::SetText(value);
}

std::string TWinControl::GetText() const { return FHandle ? GetWindowText(FHandle) : FText; }

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const {
    for (TControl* c : FControls)
        if (c->GetOwner() == root) proc(c);
    TControl::GetChildren(proc, root);
}

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
    if (FAlignLevel > 0) return;
    TRect r = GetClientRect();
    AlignControls(nullptr, r);
}

void TWinControl::AlignControls(TControl*, TRect& rect) {
    ++FAlignLevel;
    TFinally done([this] { --FAlignLevel; });
    // The edges move by whole control sizes, kept inside the coordinate
    // range however many controls are aligned; an edge passing the opposite
    // one leaves a size of 0.
    auto size = [](int from, int to) { return ClampedCoordinate(std::max<std::int64_t>(0, std::int64_t(to) - from)); };
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            if (c->FAlign != kind || !c->FVisible) continue;
            switch (kind) {
                case alTop:
                    c->SetBounds(rect.Left, rect.Top, size(rect.Left, rect.Right), c->FHeight);
                    rect.Top = ClampedCoordinate(std::int64_t(rect.Top) + c->FHeight);
                    break;
                case alBottom:
                    c->SetBounds(rect.Left, ClampedCoordinate(std::int64_t(rect.Bottom) - c->FHeight),
                                 size(rect.Left, rect.Right), c->FHeight);
                    rect.Bottom = ClampedCoordinate(std::int64_t(rect.Bottom) - c->FHeight);
                    break;
                case alLeft:
                    c->SetBounds(rect.Left, rect.Top, c->FWidth, size(rect.Top, rect.Bottom));
                    rect.Left = ClampedCoordinate(std::int64_t(rect.Left) + c->FWidth);
                    break;
                case alRight:
                    c->SetBounds(ClampedCoordinate(std::int64_t(rect.Right) - c->FWidth), rect.Top, c->FWidth,
                                 size(rect.Top, rect.Bottom));
                    rect.Right = ClampedCoordinate(std::int64_t(rect.Right) - c->FWidth);
                    break;
                default:
                    c->SetBounds(rect.Left, rect.Top, size(rect.Left, rect.Right), size(rect.Top, rect.Bottom));
                    break;
            }
        }
    }
}

void TWinControl::ParentFontChanged() {
    for (TControl* c : FControls) c->Perform(CM_PARENTFONTCHANGED);
}

LRESULT TWinControl::DefWndProc(TMessage& message) {
    if (!FHandle) return 0;
    return CallWindowProc(FDefWndProc, FHandle, message.Msg, message.WParam, message.LParam);
}

void TWinControl::DefaultHandler(TMessage& message) {
    if (FHandle) message.Result = DefWndProc(message);
}

void TWinControl::CMFontChanged(TMessage& message) {
    TControl::CMFontChanged(message);
    for (TControl* c : FControls) c->Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& message) {
    TControl::CMColorChanged(message);
    for (TControl* c : FControls) c->Perform(CM_PARENTCOLORCHANGED);
}

VX_PUBLISHED(TWinControl, TControl) {
    using C = TWinControl;
    Property("Ctl3D", &C::GetCtl3D, &C::SetCtl3D).Default(true).Stored(&C::IsCtl3DStored);
    Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
    Property("ImeName", &C::GetImeName, &C::SetImeName);
    Property("ParentCtl3D", &C::GetParentCtl3D, &C::SetParentCtl3D).Default(true);
    // -1 is the order of a control without a parent.
    Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder).Default(-1);
    Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(false);
    Event("OnEnter", &C::OnEnter);
    Event("OnExit", &C::OnExit);
    Event("OnKeyDown", &C::OnKeyDown);
    Event("OnKeyPress", &C::OnKeyPress);
    Event("OnKeyUp", &C::OnKeyUp);
}

}  // namespace vx
