#include "platform/graphics/font_engine.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vx {

namespace {

// Byte offsets of the code point boundaries of text, from 0 to its size.
std::size_t NextBoundary(std::string_view text, std::size_t pos) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

std::shared_ptr<IFontEngine>& CurrentEngine() {
    static std::shared_ptr<IFontEngine> engine;
    return engine;
}

}  // namespace

std::size_t IFontEngine::FitText(HFONT font, std::string_view text, int maxWidth) {
    // The width grows with the prefix: search the boundaries.
    std::size_t fit = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = NextBoundary(text, pos);
        if (TextWidth(font, text.substr(0, next)) > maxWidth) break;
        fit = next;
        pos = next;
    }
    return fit;
}

IFontEngine& GetFontEngine() {
    auto& engine = CurrentEngine();
    if (!engine) {
        const char* name = std::getenv("VX_FONT_ENGINE");
        if (name && std::strcmp(name, "fixed") == 0)
            engine = std::make_shared<FixedFontEngine>();
        else
            engine = std::make_shared<PangoFontEngine>();
    }
    return *engine;
}

void SetFontEngine(std::shared_ptr<IFontEngine> engine) { CurrentEngine() = std::move(engine); }

std::shared_ptr<IFontEngine> CreateFontEngine(std::string_view name) {
    if (name == "fixed") return std::make_shared<FixedFontEngine>();
    if (name == "pango") return std::make_shared<PangoFontEngine>();
    return nullptr;
}

}  // namespace vx
