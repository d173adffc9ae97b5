#pragma once

// Handles, message numbers and the message record of the window system.

#include <cstdint>
#include <functional>

#include "platform/graphics/types.h"

namespace vx {

// Handles are opaque numbers that are never reused while the process runs:
// a handle of a destroyed window names nothing.
struct HWND__;
using HWND = HWND__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using DWORD = std::uint32_t;

// A window procedure.
using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

constexpr std::uint16_t LOWORD(std::uintptr_t v) { return std::uint16_t(v & 0xFFFF); }
constexpr std::uint16_t HIWORD(std::uintptr_t v) { return std::uint16_t((v >> 16) & 0xFFFF); }
constexpr std::uint32_t MAKELONG(std::uint16_t lo, std::uint16_t hi) {
    return std::uint32_t(lo) | (std::uint32_t(hi) << 16);
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return WPARAM(MAKELONG(std::uint16_t(lo), std::uint16_t(hi)));
}
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return LPARAM(MAKELONG(std::uint16_t(lo), std::uint16_t(hi)));
}
// Signed 16-bit client coordinates packed into a message's LParam.
constexpr int GET_X_LPARAM(LPARAM l) { return std::int16_t(LOWORD(std::uintptr_t(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return std::int16_t(HIWORD(std::uintptr_t(l))); }
constexpr LPARAM PointToLParam(TPoint p) { return MAKELPARAM(p.X, p.Y); }

inline HWND HwndFromParam(std::uintptr_t v) { return reinterpret_cast<HWND>(v); }
inline WPARAM HwndToParam(HWND h) { return reinterpret_cast<WPARAM>(h); }

// A queued message as PeekMessage and GetMessage hand it out.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    TPoint pt;
    // The character a key down produces, attached by the backend or the
    // simulator; TranslateMessage turns it into WM_CHAR. 0: none.
    char32_t Char = 0;
};

// A message as the control layer dispatches it. One record serves every
// message; the readers below interpret the parameters the way the message
// in question packs them.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    std::uint16_t WParamLo() const { return LOWORD(WParam); }
    std::uint16_t WParamHi() const { return HIWORD(WParam); }
    std::uint16_t LParamLo() const { return LOWORD(std::uintptr_t(LParam)); }
    std::uint16_t LParamHi() const { return HIWORD(std::uintptr_t(LParam)); }

    // Mouse messages: MK_ key flags and the client position.
    UINT Keys() const { return UINT(WParam); }
    int XPos() const { return GET_X_LPARAM(LParam); }
    int YPos() const { return GET_Y_LPARAM(LParam); }
    TPoint Pos() const { return {XPos(), YPos()}; }

    // Key messages: virtual key or character code, and the key data.
    int CharCode() const { return int(WParam); }
    void SetCharCode(int code) { WParam = WPARAM(code); }
    LPARAM KeyData() const { return LParam; }

    // WM_VSCROLL / WM_HSCROLL: SB_ code, 16-bit position, scroll-bar window.
    int ScrollCode() const { return std::int16_t(WParamLo()); }
    int ScrollPos() const { return std::int16_t(WParamHi()); }
    HWND ScrollBar() const { return HwndFromParam(std::uintptr_t(LParam)); }

    // WM_SIZE: the kind of change and the new client size.
    int SizeType() const { return int(WParam); }
    int Width() const { return LParamLo(); }
    int Height() const { return LParamHi(); }

    // WM_SETFOCUS / WM_KILLFOCUS: the window losing or receiving the focus.
    HWND FocusedWnd() const { return HwndFromParam(WParam); }

    // WM_TIMER: the timer's identifier.
    UINT TimerID() const { return UINT(WParam); }

    // WM_SETCURSOR: the window under the cursor, hit-test code, mouse message.
    HWND CursorWnd() const { return HwndFromParam(WParam); }
    int HitTest() const { return std::int16_t(LParamLo()); }
    int MouseMsg() const { return LParamHi(); }
};

// The names the handlers use for their parameter.
using TWMSize = TMessage;
using TWMMouse = TMessage;
using TWMLButtonDown = TMessage;
using TWMLButtonDblClk = TMessage;
using TWMRButtonUp = TMessage;
using TWMMouseMove = TMessage;
using TWMKey = TMessage;
using TWMChar = TMessage;
using TWMKeyDown = TMessage;
using TWMSysKeyDown = TMessage;
using TWMScroll = TMessage;
using TWMVScroll = TMessage;
using TWMHScroll = TMessage;
using TWMSetFocus = TMessage;
using TWMKillFocus = TMessage;
using TWMTimer = TMessage;
using TWMSetCursor = TMessage;
using TWMPaint = TMessage;
using TWMEraseBkgnd = TMessage;
using TWMCancelMode = TMessage;
using TWMNCHitTest = TMessage;
using TWMGetDlgCode = TMessage;
using TWMClose = TMessage;
using TWMActivate = TMessage;

// Window messages.
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_CANCELMODE = 0x001F,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NCDESTROY = 0x0082,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_GETDLGCODE = 0x0087,
    WM_NCMOUSEMOVE = 0x00A0,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONUP = 0x00A2,
    WM_NCLBUTTONDBLCLK = 0x00A3,
    WM_KEYFIRST = 0x0100,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_KEYLAST = 0x0109,
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_ENDCOMPOSITION = 0x010E,
    WM_IME_COMPOSITION = 0x010F,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_MOUSELAST = 0x020A,
    WM_CAPTURECHANGED = 0x0215,
    // The window system's own: a call posted by PostThreadCall (a thread
    // message; lParam names the call). Dispatching it runs the call.
    VXM_THREADCALL = 0x03F0,
    WM_USER = 0x0400,
};

// Edit, list box and month calendar message numbers the controls answer.
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_GETRECT = 0x00B2,
    EM_SETRECT = 0x00B3,
    EM_SETRECTNP = 0x00B4,
    EM_SCROLLCARET = 0x00B7,
    EM_GETLINECOUNT = 0x00BA,
    EM_LINEINDEX = 0x00BB,
    EM_LINEFROMCHAR = 0x00C9,
    LB_SELECTSTRING = 0x018C,
    MCM_FIRST = 0x1000,
    MCM_HITTEST = 0x100E,
    MCM_GETMINREQRECT = 0x1009,
};

// PeekMessage flags.
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002 };

// Mouse key flags (WParam of mouse messages).
enum : UINT {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// WM_SIZE kinds.
enum : int { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// WM_ACTIVATE states.
enum : int { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_MOUSEACTIVATE answers.
enum : int { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };

// Hit-test codes (WM_NCHITTEST, WM_SETCURSOR).
enum : int {
    HTERROR = -2,
    HTTRANSPARENT = -1,
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTHSCROLL = 6,
    HTVSCROLL = 7,
    HTBORDER = 18,
};

// WM_GETDLGCODE answers.
enum : int {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTCHARS = 0x0080,
};

// Key data bits of key messages (LParam).
enum : LPARAM {
    KF_EXTENDED_BIT = 0x01000000,
    KF_ALTDOWN_BIT = 0x20000000,  // Alt held (context code)
    KF_REPEAT_BIT = 0x40000000,   // the key was down before
    KF_UP_BIT = LPARAM(0x80000000u),
};

}  // namespace vx
