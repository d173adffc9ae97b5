// DrawText and DrawTextEx on the fixed font engine with arbitrary text,
// flags, rectangle and margins. The input starts with 4 bytes of flags,
// 4 x 2 bytes of rectangle (signed), 3 x 1 byte of tab length and margins
// (signed), then the text. The measured height is never negative and a
// DT_CALCRECT rectangle keeps its top-left corner. Coordinates span the
// 16-bit range window coordinates live in, so text may start far outside
// the device and the rectangle may be empty or inverted.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/graphics/font_engine.h"
#include "platform/graphics/gdi.h"

namespace {

using namespace vx;

std::int16_t I16(const std::uint8_t* p) { return std::int16_t(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool engineSet = [] {
        SetFontEngine(std::make_shared<FixedFontEngine>());
        return true;
    }();
    (void)engineSet;
    constexpr std::size_t header = 4 + 8 + 3;
    if (size < header) return 0;
    std::uint32_t format;
    std::memcpy(&format, data, 4);
    TRect r = Rect(I16(data + 4), I16(data + 6), I16(data + 8), I16(data + 10));
    DRAWTEXTPARAMS params;
    params.iTabLength = std::int8_t(data[12]);
    params.iLeftMargin = std::int8_t(data[13]);
    params.iRightMargin = std::int8_t(data[14]);
    const std::string_view text(reinterpret_cast<const char*>(data) + header, size - header);

    static TDeviceContext dc(160, 100);
    SetBkMode(&dc, (format & 0x80000000u) ? OPAQUE : TRANSPARENT);
    const TRect before = r;
    const int h = DrawText(&dc, text, r, format & 0x7FFFFFFFu);
    if (h < 0) std::abort();
    if ((format & DT_CALCRECT) && (r.Left != before.Left || r.Top != before.Top)) std::abort();

    TRect r2 = before;
    const int h2 = DrawTextEx(&dc, text, r2, format & 0x7FFFFFFFu, &params);
    if (h2 < 0) std::abort();
    return 0;
}
