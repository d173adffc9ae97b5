// TControl, TWinControl, TCustomControl, TGraphicControl and the control canvas.

#include "platform/controls/control.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// The control that holds the mouse capture (windowed or not).
TControl* CaptureControl = nullptr;

bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

TControlMouseHook& MouseHook() {
    static TControlMouseHook hook;
    return hook;
}

// The messages the mouse hook hears of: moves and presses (wheel messages
// carry screen points and are left out).
bool IsHookedMouseMessage(UINT msg) {
    switch (msg) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

struct TCursorName {
    TCursor Cursor;
    const char* Name;
};
// crSize is crSizeAll's other name: read, never written.
constexpr TCursorName CursorNames[] = {
    {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
    {crIBeam, "crIBeam"}, {crSizeAll, "crSizeAll"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"}, {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},
    {crAppStart, "crAppStart"}, {crHelp, "crHelp"}, {crHandPoint, "crHandPoint"}, {crSize, "crSize"},
};

bool CursorToIdent(std::int64_t value, std::string& ident) {
    for (const TCursorName& c : CursorNames) {
        if (c.Cursor == value) {
            ident = c.Name;
            return true;
        }
    }
    return false;
}

bool IdentToCursor(std::string_view ident, std::int64_t& value) {
    for (const TCursorName& c : CursorNames) {
        if (SameText(ident, c.Name)) {
            value = c.Cursor;
            return true;
        }
    }
    return false;
}

}  // namespace

const TTypeInfo& CursorTypeInfo() {
    static const TTypeInfo info = MakeIntegerTypeInfo("TCursor", TypeInfo<TCursor>(), CursorToIdent, IdentToCursor);
    return info;
}

TControlMouseHook SetControlMouseHook(TControlMouseHook hook) {
    TControlMouseHook old = std::move(MouseHook());
    MouseHook() = std::move(hook);
    return old;
}

TSysLocale SysLocale;
bool NewStyleControls = true;

bool SetImeName(const std::string&) { return true; }
bool SetImeMode(HWND, TImeMode) { return true; }

TWinControl* FindControl(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return nullptr;
    return static_cast<TWinControl*>(GetWindowUserData(wnd));
}

// --- TControl -------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
    FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
}

TControl::~TControl() {
    if (CaptureControl == this) CaptureControl = nullptr;
    if (FParent) FParent->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* parent) {
    if (auto* p = dynamic_cast<TWinControl*>(parent)) SetParent(p);
}

void TControl::SetParent(TWinControl* value) {
    if (FParent == value) return;
    for (TWinControl* p = value; p; p = p->GetParent())
        if (p == this) throw EInvalidOperation("A control cannot be its own parent");
    if (FParent) FParent->RemoveControl(this);
    if (value) value->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool sized = width != FWidth || height != FHeight;
    InvalidateControl(FVisible, false);
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    BoundsChanged();
    InvalidateControl(FVisible, false);
    if (FParent && FAlign != alNone) FParent->Realign();
    if (sized) Resize();
}

void TControl::BoundsChanged() {}

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientWidth(int value) { SetWidth(FWidth - GetClientWidth() + value); }
void TControl::SetClientHeight(int value) { SetHeight(FHeight - GetClientHeight() + value); }

TPoint TControl::GetClientOrigin() const {
    if (!FParent) return {FLeft, FTop};
    TPoint p = FParent->GetClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = GetClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = GetClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign value) {
    if (FAlign == value) return;
    FAlign = value;
    if (FParent) FParent->Realign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetVisible(bool value) {
    if (FVisible == value) return;
    VisibleChanging();
    FVisible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
    if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetEnabled(bool value) {
    if (FEnabled == value) return;
    FEnabled = value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
    if (FColor != value) {
        FColor = value;
        FParentColor = false;
        Perform(CM_COLORCHANGED);
    } else {
        FParentColor = false;
    }
}

void TControl::SetParentColor(bool value) {
    if (FParentColor == value) return;
    FParentColor = value;
    if (FParent && value) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (FParentFont == value) return;
    FParentFont = value;
    if (FParent && value) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged(TObject*) {
    if (!FChangingParentFont) FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::ParentFontChanged() {}

void TControl::SetCursor(TCursor value) {
    if (FCursor == value) return;
    FCursor = value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
    if (FPopupMenu == value) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = value;
    if (value) value->FreeNotification(this);
}

void TControl::SetText(const std::string& value) {
    if (FText == value) return;
    FText = value;
    Perform(CM_TEXTCHANGED);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::InvalidateControl(bool isVisible, bool) {
    if (!isVisible || !FParent || !FParent->HandleAllocated() || dynamic_cast<TWinControl*>(this)) return;
    TRect r = GetBoundsRect();
    InvalidateRect(FParent->GetHandle(), &r, true);
}

void TControl::Invalidate() { InvalidateControl(FVisible, false); }

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TControl::SendToBack() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

LRESULT TControl::Perform(UINT msg, WPARAM w, LPARAM l) {
    TMessage m;
    m.Msg = msg;
    m.WParam = w;
    m.LParam = l;
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) {
    if (IsHookedMouseMessage(message.Msg)) {
        // A copy: the hook may install another one while it runs.
        if (TControlMouseHook hook = MouseHook()) hook(this, message);
    }
    Dispatch(message);
}

void TControl::Dispatch(TMessage& message) {
    if (!DispatchMessageMap(message)) DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage&) {}

bool TControl::DispatchMessageMap(TMessage& m) {
    switch (m.Msg) {
        case WM_LBUTTONDOWN: WMLButtonDown(m); return true;
        case WM_LBUTTONDBLCLK: WMLButtonDblClk(m); return true;
        case WM_LBUTTONUP: WMLButtonUp(m); return true;
        case WM_RBUTTONDOWN: WMRButtonDown(m); return true;
        case WM_RBUTTONDBLCLK: WMRButtonDblClk(m); return true;
        case WM_RBUTTONUP: WMRButtonUp(m); return true;
        case WM_MBUTTONDOWN: WMMButtonDown(m); return true;
        case WM_MBUTTONDBLCLK: WMMButtonDblClk(m); return true;
        case WM_MBUTTONUP: WMMButtonUp(m); return true;
        case WM_MOUSEMOVE: WMMouseMove(m); return true;
        case WM_CANCELMODE: WMCancelMode(m); return true;
        case CM_ENABLEDCHANGED: CMEnabledChanged(m); return true;
        case CM_VISIBLECHANGED: CMVisibleChanged(m); return true;
        case CM_FONTCHANGED: CMFontChanged(m); return true;
        case CM_COLORCHANGED: CMColorChanged(m); return true;
        case CM_PARENTFONTCHANGED: CMParentFontChanged(m); return true;
        case CM_PARENTCOLORCHANGED: CMParentColorChanged(m); return true;
        case CM_HITTEST: CMHitTest(m); return true;
        case CM_DESIGNHITTEST: CMDesignHitTest(m); return true;
        case CM_CANCELMODE: CMCancelMode(m); return true;
        default: return false;
    }
}

bool TControl::GetMouseCapture() const {
    if (CaptureControl != this) return false;
    const TWinControl* w = dynamic_cast<const TWinControl*>(this);
    if (!w) w = FParent;
    return w && w->FHandle && GetCapture() == w->FHandle;
}

void TControl::SetMouseCapture(bool value) {
    if (GetMouseCapture() == value) return;
    if (value) {
        TWinControl* w = dynamic_cast<TWinControl*>(this);
        if (!w) w = FParent;
        if (!w) return;
        CaptureControl = this;
        SetCapture(w->GetHandle());
    } else {
        CaptureControl = nullptr;
        ReleaseCapture();
    }
}

void TControl::SendCancelMode(TControl* sender) {
    if (CaptureControl && CaptureControl != sender) CaptureControl->Perform(WM_CANCELMODE);
    if (TCustomForm* form = GetParentForm(this)) {
        if (TWinControl* active = form->GetActiveControl())
            active->Perform(CM_CANCELMODE, 0, LPARAM(reinterpret_cast<std::intptr_t>(sender)));
    }
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::DoMouseDown(TMessage& message, TMouseButton button, TShiftState shift) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    MouseDown(button, KeysToShiftState(message.Keys()) + shift, message.XPos(), message.YPos());
}

void TControl::DoMouseUp(TMessage& message, TMouseButton button) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    MouseUp(button, KeysToShiftState(message.Keys()), message.XPos(), message.YPos());
}

bool TControl::DoPopupMenu(TPoint client) {
    if (!FPopupMenu || !FPopupMenu->GetAutoPopup()) return false;
    SendCancelMode(nullptr);
    FPopupMenu->SetPopupComponent(this);
    TPoint p = ClientToScreen(client);
    FPopupMenu->Popup(p.X, p.Y);
    return true;
}

void TControl::WMLButtonDown(TMessage& message) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) FControlState += csClicked;
    DoMouseDown(message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& message) {
    SendCancelMode(this);
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& message) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
        FControlState -= csClicked;
        if (GetClientRect().Contains(message.Pos())) Click();
    }
    DoMouseUp(message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& message) { DoMouseDown(message, mbRight, {}); }
void TControl::WMRButtonDblClk(TMessage& message) { DoMouseDown(message, mbRight, {ssDouble}); }

void TControl::WMRButtonUp(TMessage& message) {
    // The default handling may take the release (Result 1); otherwise the
    // control's own popup menu pops up.
    DefaultHandler(message);
    if (message.Result == 0 && DoPopupMenu(message.Pos())) message.Result = 1;
    DoMouseUp(message, mbRight);
}

void TControl::WMMButtonDown(TMessage& message) { DoMouseDown(message, mbMiddle, {}); }
void TControl::WMMButtonDblClk(TMessage& message) { DoMouseDown(message, mbMiddle, {ssDouble}); }
void TControl::WMMButtonUp(TMessage& message) { DoMouseUp(message, mbMiddle); }

void TControl::WMMouseMove(TMessage& message) {
    if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(message.Keys()), message.XPos(), message.YPos());
}

void TControl::WMCancelMode(TMessage& message) {
    DefaultHandler(message);
    if (GetMouseCapture()) SetMouseCapture(false);
    FControlState -= csClicked;
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, false); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage&) {
    if (!FParentFont || !FParent) return;
    {
        FChangingParentFont = true;
        TFinally restore([this] { FChangingParentFont = false; });
        FFont->Assign(FParent->GetFont());
    }
    FParentFont = true;
    ParentFontChanged();
}

void TControl::CMParentColorChanged(TMessage&) {
    if (!FParentColor || !FParent) return;
    SetColor(FParent->GetColor());
    FParentColor = true;
}

void TControl::CMHitTest(TMessage& message) { message.Result = 1; }
void TControl::CMDesignHitTest(TMessage& message) { message.Result = 0; }
void TControl::CMCancelMode(TMessage&) {}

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
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            if (c->FAlign != kind || !c->FVisible) continue;
            switch (kind) {
                case alTop:
                    c->SetBounds(rect.Left, rect.Top, rect.Width(), c->FHeight);
                    rect.Top += c->FHeight;
                    break;
                case alBottom:
                    c->SetBounds(rect.Left, rect.Bottom - c->FHeight, rect.Width(), c->FHeight);
                    rect.Bottom -= c->FHeight;
                    break;
                case alLeft:
                    c->SetBounds(rect.Left, rect.Top, c->FWidth, rect.Height());
                    rect.Left += c->FWidth;
                    break;
                case alRight:
                    c->SetBounds(rect.Right - c->FWidth, rect.Top, c->FWidth, rect.Height());
                    rect.Right -= c->FWidth;
                    break;
                default:
                    c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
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

void TWinControl::WndProc(TMessage& message) {
    if (IsMouseMessage(message.Msg) && IsControlMouseMsg(message)) return;
    TControl::WndProc(message);
}

bool TWinControl::IsControlMouseMsg(TMessage& message) {
    TControl* target = nullptr;
    if (CaptureControl && CaptureControl->FParent == this && !dynamic_cast<TWinControl*>(CaptureControl)) {
        target = CaptureControl;
    } else if (!CaptureControl || CaptureControl == this) {
        TControl* c = ControlAtPos(message.Pos(), false);
        if (c && !dynamic_cast<TWinControl*>(c)) target = c;
    }
    if (!target) return false;
    TMessage m = message;
    m.LParam = MAKELPARAM(message.XPos() - target->FLeft, message.YPos() - target->FTop);
    target->WndProc(m);
    message.Result = m.Result;
    return true;
}

void TWinControl::KeyDown(int& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(int& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

bool TWinControl::DoKeyDown(TMessage& message) { return DoKeyEvent(message, true); }
bool TWinControl::DoKeyUp(TMessage& message) { return DoKeyEvent(message, false); }

bool TWinControl::DoKeyEvent(TMessage& message, bool down) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->GetKeyPreview() && form->DoKeyEvent(message, down)) return true;
    if (FControlStyle.Contains(csNoStdEvents)) return false;
    int key = message.CharCode();
    TShiftState shift = KeyDataToShiftState(message.KeyData());
    if (down) KeyDown(key, shift);
    else KeyUp(key, shift);
    message.SetCharCode(key);
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->GetKeyPreview() && form->DoKeyPress(message)) return true;
    if (FControlStyle.Contains(csNoStdEvents)) return false;
    char32_t ch = char32_t(message.CharCode());
    KeyPress(ch);
    message.SetCharCode(int(ch));
    return ch == 0;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintHandler(TMessage& message) {
    HDC dc = HDC(message.WParam);
    PAINTSTRUCT ps;
    bool own = dc == nullptr;
    if (own) dc = BeginPaint(FHandle, ps);
    TFinally end([&] {
        if (own) EndPaint(FHandle, ps);
    });
    int saved = SaveDC(dc);
    PaintWindow(dc);
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
    bool started = first == nullptr;
    for (TControl* c : FControls) {
        if (!started) {
            started = c == first;
            if (!started) continue;
        }
        if (dynamic_cast<TWinControl*>(c) || !c->FVisible) continue;
        int saved = SaveDC(dc);
        TPoint origin;
        GetViewportOrgEx(dc, origin);
        SetViewportOrgEx(dc, origin.X + c->FLeft, origin.Y + c->FTop);
        IntersectClipRect(dc, 0, 0, c->FWidth, c->FHeight);
        c->Perform(WM_PAINT, WPARAM(dc), 0);
        RestoreDC(dc, saved);
    }
}

void TWinControl::WMPaint(TMessage& message) { PaintHandler(message); }

void TWinControl::WMEraseBkgnd(TMessage& message) {
    if (!FControlStyle.Contains(csOpaque)) {
        TRect r = GetClientRect();
        FillRect(HDC(message.WParam), r, CreateSolidBrush(FColor));
    }
    message.Result = 1;
}

void TWinControl::WMSize(TMessage& message) {
    if (FHandle) {
        TRect r;
        GetWindowBounds(FHandle, r);
        FLeft = r.Left;
        FTop = r.Top;
        FWidth = r.Width();
        FHeight = r.Height();
    }
    DefaultHandler(message);
    Realign();
    if (!GetComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& message) {
    if (FHandle) {
        TRect r;
        GetWindowBounds(FHandle, r);
        FLeft = r.Left;
        FTop = r.Top;
    }
    DefaultHandler(message);
}

void TWinControl::WMSetFocus(TMessage& message) {
    DefaultHandler(message);
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMKeyDown(TMessage& message) {
    if (!DoKeyDown(message)) DefaultHandler(message);
}

void TWinControl::WMSysKeyDown(TMessage& message) {
    if (!DoKeyDown(message)) DefaultHandler(message);
}

void TWinControl::WMKeyUp(TMessage& message) {
    if (!DoKeyUp(message)) DefaultHandler(message);
}

void TWinControl::WMSysKeyUp(TMessage& message) {
    if (!DoKeyUp(message)) DefaultHandler(message);
}

void TWinControl::WMChar(TMessage& message) {
    if (!DoKeyPress(message)) DefaultHandler(message);
}

void TWinControl::WMSetCursor(TMessage& message) {
    if (message.CursorWnd() == FHandle && message.HitTest() == HTCLIENT) {
        TCursor cursor = Screen->GetCursor();
        if (cursor == crDefault) {
            TPoint p;
            GetCursorPos(p);
            TControl* c = ControlAtPos(ScreenToClient(p), false);
            cursor = c && !dynamic_cast<TWinControl*>(c) ? c->FCursor : FCursor;
        }
        if (cursor != crDefault) {
            vx::SetCursor(Screen->GetCursors(cursor));
            message.Result = 1;
            return;
        }
    }
    DefaultHandler(message);
}

void TWinControl::WMIMEStartComp(TMessage& message) { DefaultHandler(message); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMFontChanged(TMessage& message) {
    TControl::CMFontChanged(message);
    for (TControl* c : FControls) c->Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& message) {
    TControl::CMColorChanged(message);
    for (TControl* c : FControls) c->Perform(CM_PARENTCOLORCHANGED);
}

// --- canvases and custom controls --------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
    if (!FDC) return;
    if (GetHandleIfAttached() == FDC) SetHandle(nullptr);
    ReleaseDC(FDCWnd, FDC);
    FDC = nullptr;
    FDCWnd = nullptr;
}

HDC TControlCanvas::GetHandleIfAttached() { return HandleAllocated() ? GetHandle() : nullptr; }

void TControlCanvas::CreateHandle() {
    FreeHandle();
    auto* w = dynamic_cast<TWinControl*>(FControl);
    FDCWnd = w && w->HandleAllocated() ? w->GetHandle() : nullptr;
    FDC = vx::GetDC(FDCWnd);
    SetHandle(FDC);
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::PaintWindow(HDC dc) {
    FCanvas->Lock();
    TFinally unlock([this] {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
    });
    FCanvas->FreeHandle();
    FCanvas->SetHandle(dc);
    Paint();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

bool TGraphicControl::DispatchMessageMap(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        WMPaint(message);
        return true;
    }
    return TControl::DispatchMessageMap(message);
}

void TGraphicControl::WMPaint(TMessage& message) {
    HDC dc = HDC(message.WParam);
    if (!dc) return;
    FCanvas->Lock();
    TFinally unlock([this] {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
    });
    FCanvas->SetHandle(dc);
    Paint();
}

// --- published properties ---------------------------------------------------------------
//
// Defaults are what the constructors set; a class whose constructor sets
// other values declares those again in its own table. Bounds are always
// written.

VX_PUBLISHED(TControl, TComponent) {
    using C = TControl;
    Property("Left", &C::GetLeft, &C::SetLeft);
    Property("Top", &C::GetTop, &C::SetTop);
    Property("Width", &C::GetWidth, &C::SetWidth);
    Property("Height", &C::GetHeight, &C::SetHeight);
    Property("Align", &C::GetAlign, &C::SetAlign).Default(alNone);
    Property("Caption", &C::GetCaption, &C::SetCaption);
    // The same text under its other name, for code and inspectors; streams
    // carry it as Caption.
    Property("Text", &C::GetText, &C::SetText).Stored(false);
    Property("Color", &C::GetColor, &C::SetColor)
        .Type(ColorTypeInfo())
        .Default(TColor(clWindow))
        .Stored(&C::IsColorStored);
    Property("Cursor", &C::GetCursor, &C::SetCursor).Type(CursorTypeInfo()).Default(TCursor(crDefault));
    Property("DragCursor", &C::GetDragCursor, &C::SetDragCursor).Type(CursorTypeInfo()).Default(TCursor(crDrag));
    Property("DragMode", &C::GetDragMode, &C::SetDragMode).Default(dmManual);
    Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
    Property("Font", &C::GetFont, &C::SetFont).Stored(&C::IsFontStored);
    Property("Hint", &C::GetHint, &C::SetHint);
    Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(true);
    Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
    Property("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint).Default(true);
    Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
    Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Default(false).Stored(&C::IsShowHintStored);
    Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
    Event("OnClick", &C::OnClick);
    Event("OnDblClick", &C::OnDblClick);
    Event("OnDragDrop", &C::OnDragDrop);
    Event("OnDragOver", &C::OnDragOver);
    Event("OnEndDrag", &C::OnEndDrag);
    Event("OnMouseDown", &C::OnMouseDown);
    Event("OnMouseMove", &C::OnMouseMove);
    Event("OnMouseUp", &C::OnMouseUp);
    Event("OnResize", &C::OnResize);
    Event("OnStartDrag", &C::OnStartDrag);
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

VX_PUBLISHED(TCustomControl, TWinControl) {}

VX_PUBLISHED(TGraphicControl, TControl) {}

}  // namespace vx
