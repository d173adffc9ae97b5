/*
 * Keeps a changeable table of system colours and converts colours between numbers, RGB values and
 * identifiers. A colour with its top bit set stands for a system colour: ColorToRGB looks up its
 * low byte in the table behind Theme, so the result follows later SetSysColors and ResetSysColors
 * calls. Text conversion tries the identifier table first and falls back to numbers, so what
 * ColorToString writes can be read back by StringToColor.
 */
#include "platform/graphics/colors.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// A light theme.
constexpr std::array<COLORREF, COLOR_ENDCOLORS> LightTheme = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// The working copy is made from LightTheme on the first call and handed out by reference; writes
// through it are what GetSysColor sees from then on.
std::array<COLORREF, COLOR_ENDCOLORS>& Theme() {
    static std::array<COLORREF, COLOR_ENDCOLORS> theme = LightTheme;
    return theme;
}

struct TColorName {
    TColor Color;
    const char* Name;
};

// Searched from the top in both directions, so if two entries had the same colour, ColorToIdent
// would report the earlier name.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

}  // namespace

COLORREF GetSysColor(int index) {
    // An index outside the table gives 0, which is black and cannot be told apart from a black
    // entry.
    if (index < 0 || index >= COLOR_ENDCOLORS) return 0;
    return Theme()[std::size_t(index)];
}

void SetSysColors(int count, const int* indexes, const COLORREF* values) {
    for (int i = 0; i < count; ++i) {
        // Pairs with an index outside the table are skipped and the rest still apply; for a
        // repeated index the last value wins. The top byte is dropped to keep entries plain RGB.
        if (indexes[i] >= 0 && indexes[i] < COLOR_ENDCOLORS)
            Theme()[std::size_t(indexes[i])] = values[i] & 0xFFFFFF;
    }
}

void ResetSysColors() { Theme() = LightTheme; }

COLORREF ColorToRGB(TColor color) {
    // For example 0x8000000F is negative and has the low byte 15, the COLOR_BTNFACE entry, so it
    // gives RGB(240, 240, 240) in the light theme. Other values pass through with bits 24 to 30
    // intact, which is why callers mask the result.
    if (color < 0) return GetSysColor(color & 0xFF);
    return COLORREF(color);
}

bool ColorToIdent(TColor color, std::string& ident) {
    for (const auto& entry : ColorNames) {
        if (entry.Color == color) {
            ident = entry.Name;
            return true;
        }
    }
    return false;
}

bool IdentToColor(const std::string& ident, TColor& color) {
    for (const auto& entry : ColorNames) {
        if (SameText(ident, entry.Name)) {
            color = entry.Color;
            return true;
        }
    }
    return false;
}

std::string ColorToString(TColor color) {
    std::string ident;
    if (ColorToIdent(color, ident)) return ident;
    char buffer[16];
    // The unsigned cast prints a negative colour as eight hex digits, so the text needs ten of the
    // sixteen bytes, terminator included.
    std::snprintf(buffer, sizeof buffer, "$%08X", unsigned(color));
    return buffer;
}

TColor StringToColor(const std::string& text) {
    TColor color = 0;
    if (IdentToColor(text, color)) return color;
    const char* begin = text.c_str();
    char* end = nullptr;
    long long value = 0;
    if (!text.empty() && text[0] == '$')
        value = std::strtoll(begin + 1, &end, 16);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        value = std::strtoll(begin + 2, &end, 16);
    else
        value = std::strtoll(begin, &end, 10);
    // The number must use up the whole text, so "12px" fails, as does a lone "$", where no digit
    // follows the sign. The range takes both signed and unsigned spellings: "-16777201" and
    // "$FF00000F" give the same colour. Input too long for strtoll saturates and fails the range
    // check.
    if (text.empty() || end == nullptr || *end != '\0' || end == begin + (text[0] == '$' ? 1 : 0) ||
        value < -2147483648LL || value > 0xFFFFFFFFLL)
        throw EConvertError("'" + text + "' is not a valid colour value");
    return TColor(std::uint32_t(value));
}

}  // namespace vx
