#include "platform/win/keys.h"

#include <cstring>

#include "platform/win/input.h"
#include "platform/win/winapi.h"

namespace vx {

namespace {

// US layout: the punctuation keys, unshifted and shifted.
struct TPunct {
    int Vk;
    char Plain;
    char Shifted;
};
constexpr TPunct Punct[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
};
constexpr char ShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

char32_t KeyToChar(int vk, bool shift, bool ctrl, bool alt) {
    if (ctrl && alt) return 0;
    switch (vk) {
        case VK_RETURN: return 13;
        case VK_ESCAPE: return 27;
        case VK_TAB: return ctrl ? 0 : 9;
        case VK_BACK: return ctrl ? 127 : 8;
        case VK_SPACE: return ' ';
        default: break;
    }
    if (vk >= VK_A && vk <= VK_A + 25) {
        if (ctrl) return char32_t(vk - VK_A + 1);
        return char32_t((shift ? 'A' : 'a') + (vk - VK_A));
    }
    if (ctrl) {
        if (vk == VK_OEM_4) return 27;
        if (vk == VK_OEM_5) return 28;
        if (vk == VK_OEM_6) return 29;
        return 0;
    }
    if (vk >= VK_0 && vk <= VK_0 + 9) return char32_t(shift ? ShiftedDigits[vk - VK_0] : '0' + (vk - VK_0));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return char32_t('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        default: break;
    }
    for (const TPunct& p : Punct)
        if (p.Vk == vk) return char32_t(shift ? p.Shifted : p.Plain);
    return 0;
}

bool CharToKey(char32_t ch, int& vk, bool& shift) {
    shift = false;
    if (ch >= 'a' && ch <= 'z') {
        vk = VK_A + int(ch - 'a');
        return true;
    }
    if (ch >= 'A' && ch <= 'Z') {
        vk = VK_A + int(ch - 'A');
        shift = true;
        return true;
    }
    if (ch >= '0' && ch <= '9') {
        vk = VK_0 + int(ch - '0');
        return true;
    }
    switch (ch) {
        case ' ': vk = VK_SPACE; return true;
        case '\r': case '\n': vk = VK_RETURN; return true;
        case '\t': vk = VK_TAB; return true;
        case 8: vk = VK_BACK; return true;
        case 27: vk = VK_ESCAPE; return true;
        default: break;
    }
    for (int i = 0; i < 10; ++i) {
        if (ch == char32_t(ShiftedDigits[i])) {
            vk = VK_0 + i;
            shift = true;
            return true;
        }
    }
    for (const TPunct& p : Punct) {
        if (ch == char32_t(p.Plain)) {
            vk = p.Vk;
            return true;
        }
        if (ch == char32_t(p.Shifted)) {
            vk = p.Vk;
            shift = true;
            return true;
        }
    }
    return false;
}

UINT ShiftStateToKeys(TShiftState shift) {
    UINT keys = 0;
    if (shift.Contains(ssLeft)) keys |= MK_LBUTTON;
    if (shift.Contains(ssRight)) keys |= MK_RBUTTON;
    if (shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
    if (shift.Contains(ssShift)) keys |= MK_SHIFT;
    if (shift.Contains(ssCtrl)) keys |= MK_CONTROL;
    return keys;
}

TShiftState KeysToShiftState(UINT keys) {
    TShiftState s;
    if (keys & MK_LBUTTON) s += ssLeft;
    if (keys & MK_RBUTTON) s += ssRight;
    if (keys & MK_MBUTTON) s += ssMiddle;
    if (keys & MK_SHIFT) s += ssShift;
    if (keys & MK_CONTROL) s += ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s += ssAlt;
    return s;
}

TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
    if (keyData & KF_ALTDOWN_BIT) s += ssAlt;
    return s;
}

}  // namespace vx
