// The text form reader on arbitrary text: EReadError or a form, nothing
// else. A form that was read must give the same text when written twice.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/classes/classes.h"
#include "tests/platform/classes/test_hierarchy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vx;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<TComponent> form(ReadComponentText(input, nullptr));
        const std::string text = ComponentToText(form.get());
        std::unique_ptr<TComponent> copy(ReadComponentText(text, nullptr));
        if (ComponentToText(copy.get()) != text) std::abort();
    } catch (const EReadError&) {
    }
    return 0;
}
