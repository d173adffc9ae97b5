/*
 * Gives controls a canvas for measuring text without a window, and small helpers for scrolling,
 * wheel turns, focus and drop-down windows. The canvas owns its device context from construction
 * to destruction. The functions keep no state between calls: the scroll and wheel ones return
 * numbers for the caller to apply, and the rest work on the window, control or parameters they are
 * given.
 */
#include "platform/stdctrls/ctl_support.h"

#include "platform/win/winapi.h"

namespace vx {

TMeasureCanvas::TMeasureCanvas(const TFont* font) : FDC(CreateMeasureDC()) {
    SetHandle(FDC);
    if (font) SetFont(font);
}

TMeasureCanvas::~TMeasureCanvas() {
    // Detached before deletion, so that the base canvas, destroyed after this body, is not left
    // with a dead handle.
    SetHandle(nullptr);
    DeleteDC(FDC);
}

TEXTMETRIC TMeasureCanvas::Metrics() {
    TEXTMETRIC tm;
    SelectObject(FDC, GetFont()->GetHandle());
    GetTextMetrics(FDC, tm);
    return tm;
}

int ScrollRequest(HWND wnd, const TMessage& message, int top, int page, int count) {
    page = page < 1 ? 1 : page;
    switch (message.ScrollCode()) {
        case SB_LINEUP: return top - 1;
        case SB_LINEDOWN: return top + 1;
        case SB_PAGEUP: return top - page;
        case SB_PAGEDOWN: return top + page;
        case SB_TOP: return 0;
        case SB_BOTTOM: return count;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            if (!GetScrollInfo(wnd, SB_VERT, si)) return message.ScrollPos();
            return si.nTrackPos;
        }
        default: return top;
    }
}

WNDPROC FocusLookProc(WNDPROC base, std::function<void(bool)> look) {
    return [base = std::move(base), look = std::move(look)](HWND wnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
            look(msg == WM_SETFOCUS);
            InvalidateRect(wnd, nullptr, false);
            return 0;
        }
        return base ? base(wnd, msg, w, l) : DefWindowProc(wnd, msg, w, l);
    };
}

void TakeFocusOnPress(TWinControl* control) {
    if (!control->HandleAllocated() || !GetParent(control->GetHandle())) return;
    if (control->CanFocus() && !control->Focused()) control->SetFocus();
}

void DropDownParams(TCreateParams& params) {
    params.Style = (params.Style & ~DWORD(WS_CHILD | WS_TABSTOP)) | WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.WindowClass.style |= CS_SAVEBITS;
}

int WheelRows(const TMessage& message) {
    // The cast brings back the sign: a high word of 0xFF88 becomes -120, which gives -3 rows.
    int delta = std::int16_t(message.WParamHi());
    return delta / 120 * 3;
}

}  // namespace vx
