#pragma once

// Pixel probes for drawing tests: a region as a picture of characters, and
// counts and bounds of the pixels of a colour.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"

namespace vx::test {

// A surface-owning context using the fixed font engine for exact text.
inline std::shared_ptr<IFontEngine> UseFixedFonts() {
    auto engine = std::make_shared<FixedFontEngine>();
    SetFontEngine(engine);
    return engine;
}

// The pixels of r as rows of characters: key maps an RGB colour to its
// character, '?' for any other colour.
inline std::vector<std::string> Picture(HDC dc, const TRect& r,
                                        const std::vector<std::pair<TColor, char>>& key) {
    std::vector<std::string> rows;
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::string row;
        for (int x = r.Left; x < r.Right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            char ch = '?';
            for (const auto& [color, k] : key)
                if (COLORREF(ColorToRGB(color)) == c) ch = k;
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}

inline int CountPixels(HDC dc, const TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (GetPixel(dc, x, y) == ColorToRGB(color)) ++n;
    return n;
}

// Pixels of r that differ from color.
inline int CountOther(HDC dc, const TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (GetPixel(dc, x, y) != ColorToRGB(color)) ++n;
    return n;
}

// The smallest rectangle holding the pixels that differ from color.
inline TRect InkBounds(HDC dc, const TRect& r, TColor color) {
    TRect ink{};
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (GetPixel(dc, x, y) != ColorToRGB(color)) UnionRect(ink, ink, Rect(x, y, x + 1, y + 1));
    return ink;
}

}  // namespace vx::test
