/*
 * Turns font, brush and pen descriptions into handles by interning them: a handle is the address
 * of the one stored copy of its value. The create functions all end in Intern, so equal
 * descriptions give the same pointer, and code such as the font engine can use a handle as a map
 * key. Nothing here frees a handle.
 */
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_private.h"

namespace vx {

namespace {

struct TFontDataHash {
    std::size_t operator()(const TFontData& f) const {
        std::size_t h = std::hash<std::string>()(f.Name);
        h = h * 31 + std::hash<int>()(f.Height);
        h = h * 31 + std::size_t(f.Style.Bits());
        h = h * 31 + f.Charset;
        h = h * 31 + f.Pitch;
        return h;
    }
};
struct TBrushDataHash {
    std::size_t operator()(const TBrushData& b) const { return std::size_t(std::uint32_t(b.Color)) * 31 + b.Style; }
};
struct TPenDataHash {
    std::size_t operator()(const TPenData& p) const {
        return (std::size_t(std::uint32_t(p.Color)) * 31 + std::size_t(p.Width)) * 31 + p.Style;
    }
};

// Interned values: elements of an unordered_set keep their address for
// the life of the set, which lives as long as the program.
template <typename T, typename Hash>
const T* Intern(const T& value) {
    // Each pairing of T and Hash has its own mutex and table, so fonts, brushes and pens never
    // wait for one another.
    static std::mutex mutex;
    // Allocated and never deleted, so handles stay valid even while static objects are destroyed
    // at exit.
    static auto* table = new std::unordered_set<T, Hash>();
    std::lock_guard lock(mutex);
    // When an equal value is already stored, insert adds nothing and returns the existing element.
    return &*table->insert(value).first;
}

}  // namespace

int TFontData::PointSize() const {
    // Points from pixels at 96 pixels per inch, rounded to nearest.
    const double pixels = std::fabs(double(Height));
    // The sign of Height is dropped first: -16 gives 16 * 72 / 96 = 12 points, and 13 gives 9.75,
    // rounded to 10.
    return int(std::lround(pixels * 72.0 / ScreenPixelsPerInch));
}

HFONT CreateFontIndirect(const TFontData& data) { return Intern<TFontData, TFontDataHash>(data); }

HBRUSH CreateBrushIndirect(const TBrushData& data) { return Intern<TBrushData, TBrushDataHash>(data); }
HBRUSH CreateSolidBrush(TColor color) { return CreateBrushIndirect({color, bsSolid}); }
// Only the low byte of index counts, so 0x105 gives the same brush as 5.
HBRUSH GetSysColorBrush(int index) { return CreateSolidBrush(clSystemColor | (index & 0xFF)); }

HPEN CreatePenIndirect(const TPenData& data) { return Intern<TPenData, TPenDataHash>(data); }
HPEN CreatePen(TPenStyle style, int width, TColor color) { return CreatePenIndirect({color, width, style}); }

namespace gdi {

HFONT DefaultFont() {
    static HFONT font = CreateFontIndirect(TFontData{});
    return font;
}
HBRUSH DefaultBrush() {
    static HBRUSH brush = CreateSolidBrush(clWhite);
    return brush;
}
HPEN DefaultPen() {
    static HPEN pen = CreatePen(psSolid, 1, clBlack);
    return pen;
}

}  // namespace gdi

}  // namespace vx
