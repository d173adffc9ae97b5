// The mouse: capture, the mouse hook, the mouse messages of controls and
// their routing from a windowed control to the graphic controls on it.

#include "platform/controls/control_private.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

namespace vx {

TControl* controls_impl::CaptureControl = nullptr;

using controls_impl::CaptureControl;

namespace {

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

}  // namespace

TControlMouseHook SetControlMouseHook(TControlMouseHook hook) {
    TControlMouseHook old = std::move(MouseHook());
    MouseHook() = std::move(hook);
    return old;
}

void TControl::WndProc(TMessage& message) {
    if (IsHookedMouseMessage(message.Msg)) {
        // A copy: the hook may install another one while it runs.
        if (TControlMouseHook hook = MouseHook()) hook(this, message);
    }
    Dispatch(message);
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

}  // namespace vx
