// The binary form reader and the binary-to-text converter on arbitrary
// bytes: EReadError or a form, nothing else. A form that was read must
// write and read back.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/classes/classes.h"
#include "tests/platform/classes/test_hierarchy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vx;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        TMemoryStream stream(input);
        std::unique_ptr<TComponent> form(stream.ReadComponent(nullptr));
        // What we read, we can write and read again.
        TMemoryStream again;
        again.WriteComponent(form.get());
        again.SetPosition(0);
        std::unique_ptr<TComponent> copy(again.ReadComponent(nullptr));
        if (ComponentToText(copy.get()) != ComponentToText(form.get())) std::abort();
    } catch (const EReadError&) {
    }
    try {
        test::TTestForm form;
        TMemoryStream stream(input);
        stream.ReadComponent(&form);
    } catch (const EReadError&) {
    }
    try {
        TMemoryStream in(input), out;
        ObjectBinaryToText(in, out);
        // The text of a valid stream converts back to the same bytes.
        TMemoryStream text(out.DataString()), binary;
        ObjectTextToBinary(text, binary);
        TMemoryStream retext(binary.DataString()), out2;
        ObjectBinaryToText(retext, out2);
        if (out2.DataString() != out.DataString()) std::abort();
    } catch (const EReadError&) {
    }
    return 0;
}
