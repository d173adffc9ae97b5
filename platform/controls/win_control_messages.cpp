// TWinControl's window messages: keyboard, painting, sizing, focus and the
// cursor.

#include "platform/controls/control_private.h"

#include <cstdint>

#include "platform/controls/forms.h"
#include "platform/rtl/finally.h"

namespace vx {

using controls_impl::SaturatedCoordinate;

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
        SetViewportOrgEx(dc, SaturatedCoordinate(std::int64_t(origin.X) + c->FLeft),
                         SaturatedCoordinate(std::int64_t(origin.Y) + c->FTop));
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

}  // namespace vx
