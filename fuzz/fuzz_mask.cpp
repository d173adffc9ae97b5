// Edit masks on arbitrary text: the first line is the mask
// ("mask;save-literals;blank"), the rest the value. Parsing, the edit text
// of a value, the value of an edit text and FormatMaskText raise nothing,
// and every edit text has one character per mask position.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/sysutils.h"
#include "platform/stdctrls/mask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vx;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = input.find('\n');
    const std::string_view maskText = input.substr(0, nl);
    const std::string_view value = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

    const TEditMask mask(maskText);
    const int length = mask.Length();
    if (std::size_t(length) != mask.Positions().size()) std::abort();

    const std::u32string empty = mask.EmptyEditText();
    if (empty.size() != std::size_t(length)) std::abort();
    const std::u32string edit = mask.EditTextFromValue(Utf8ToUtf32(value));
    if (edit.size() != std::size_t(length)) std::abort();
    for (int i = 0; i < length; ++i)
        if (!mask.IsInputPos(i) && edit[std::size_t(i)] != mask.Positions()[std::size_t(i)].Literal) std::abort();

    const std::u32string back = mask.ValueFromEditText(edit);
    if (mask.EditTextFromValue(back).size() != std::size_t(length)) std::abort();
    (void)mask.ValueFromEditText(Utf8ToUtf32(value));  // an edit text of any length
    const int missing = mask.FirstMissing(edit);
    if (missing < -1 || missing >= length) std::abort();
    (void)mask.FirstMissing(Utf8ToUtf32(value));

    for (int pos = -1; pos <= length; ++pos) {
        const int next = mask.NextInput(pos);
        const int prior = mask.PriorInput(pos);
        if (next < 0 || next > length || prior < -1 || prior >= length) std::abort();
        if (next < length && !mask.IsInputPos(next)) std::abort();
        if (prior >= 0 && !mask.IsInputPos(prior)) std::abort();
        char32_t out = 0;
        for (char32_t ch : {U'7', U'x', U'Q', U' ', U'-', U'\u00e9', char32_t(0x10FFFF)})
            (void)mask.Accepts(pos, ch, out);
    }

    const std::string formatted = FormatMaskText(maskText, value);
    if (mask.IsMasked() && Utf8Length(formatted) != std::size_t(length)) std::abort();
    return 0;
}
