// Inputs the fuzzers once tripped over: each must now end in a form or an
// EReadError, promptly.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/classes/classes.h"
#include "tests/platform/classes/test_hierarchy.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, with no translation of line ends that would alter a
// stored binary form.
std::string Load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "form" or the error message.
std::string Outcome(const std::function<void()>& read) {
    // Catches EReadError and nothing else, so an exception of another type escapes to the test
    // framework and fails the test.
    try {
        read();
        return "form";
    } catch (const EReadError& e) {
        return e.Message();
    }
}

// Passes over the text that Outcome returns, because either result is acceptable. What fails here
// is another exception, a crash or a form that does not survive being written and read again.
TEST(FuzzRegressions, EveryKeptInputEndsInAFormOrAReadError) {
    const fs::path folder = fs::path(VX_TEST_SOURCE_DIR) / "regressions";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string data = Load(entry.path());
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        // The signature TPF0 marks a binary form. Other inputs are read as text.
        if (data.rfind("TPF0", 0) == 0) {
            Outcome([&] {
                TMemoryStream stream(data);
                std::unique_ptr<TComponent> form(stream.ReadComponent(nullptr));
                // What was read writes back and reads again the same.
                TMemoryStream again;
                again.WriteComponent(form.get());
                again.SetPosition(0);
                std::unique_ptr<TComponent> copy(again.ReadComponent(nullptr));
                EXPECT_EQ(ComponentToText(copy.get()), ComponentToText(form.get()));
            });
            // The converter is run apart from the reader, so it sees the input even when reading
            // it as a form has failed.
            Outcome([&] {
                TMemoryStream in(data), out;
                ObjectBinaryToText(in, out);
            });
        } else {
            Outcome([&] { std::unique_ptr<TComponent> form(ReadComponentText(data, nullptr)); });
        }
    }
    // Guards against an empty folder, with which the loop would pass without testing anything.
    EXPECT_GT(files, 0);
}

TEST(FuzzRegressions, AnUnknownTagInsideAListIsAnError) {
    // The literal is split after \x05 because the F of "Form1" would otherwise count as a hex
    // digit. The header takes 4 + 1 + 9 + 1 + 5 = 20 bytes and the property name with its length
    // byte 14, so the list tag is byte 34 and 0xED, which is 237, is byte 35. Explicit lengths
    // keep the zero bytes at the end.
    std::string withList = std::string("TPF0\x09TTestForm\x05" "Form1", 20) + "\x0DLines.Strings" +
                           std::string("\x01\xED\x00\x00\x00", 5);
    TMemoryStream in(withList), out;
    EXPECT_EQ(Outcome([&] { ObjectBinaryToText(in, out); }), "Invalid value tag 237 (at byte 35)");
}

// The suffix c makes this a currency literal, which fails while the text is converted, before a
// property is involved. The message therefore gives just the line.
TEST(FuzzRegressions, ACurrencyTooLargeForTheBinaryFormIsAReadErrorOfItsLine) {
    const std::string text = "object Form1: TTestForm\n  object W: TWidget\n    Price = 1e300c\n  end\nend\n";
    EXPECT_EQ(Outcome([&] { std::unique_ptr<TComponent> form(ReadComponentText(text, nullptr)); }),
              "Currency value out of range (line 3)");
}

// Writes a minimal form by hand and sends it through both converters. The extreme values matter
// because a double cannot hold INT64_MAX exactly, so a detour through floating point would change
// the bytes.
TEST(FuzzRegressions, CurrencyTextCarriesTheRawValueExactly) {
    for (const std::int64_t raw : {std::int64_t{3958312996442128}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) {
        TMemoryStream binary;
        TWriter writer(binary);
        writer.WriteSignature();
        writer.WriteStr("TTestForm");
        writer.WriteStr("F");
        writer.WriteStr("Tag");  // any name: the converters do not look
        writer.WriteCurrencyRaw(raw);
        // The first end closes the property list, the second the list of child components.
        writer.WriteListEnd();
        writer.WriteListEnd();
        binary.SetPosition(0);
        TMemoryStream text, back;
        ObjectBinaryToText(binary, text);
        text.SetPosition(0);
        ObjectTextToBinary(text, back);
        EXPECT_EQ(back.DataString(), binary.DataString()) << text.DataString();
    }
}

// Without the suffix the numbers are ordinary floats, turned into currency when the property is
// set. 1.23456 is rounded to 1.2346 and 1E-300 to zero, while 1E300 is refused with class and
// property named, unlike the literal in the currency test above.
TEST(FuzzRegressions, CurrenciesReadFromOtherNumbersKeepFourDecimals) {
    auto read = [](const std::string& price) {
        const std::string text = "object Form1: TTestForm\n  object W: TWidget\n    Price = " + price + "\n  end\nend\n";
        std::unique_ptr<TComponent> form(ReadComponentText(text, nullptr));
        return dynamic_cast<TWidget*>(form->FindComponent("W"))->GetPrice();
    };
    EXPECT_EQ(read("1.23456"), 1.2346);
    EXPECT_EQ(read("1E-300"), 0.0);
    EXPECT_EQ(Outcome([&] { read("1E300"); }), "Currency value out of range (class TWidget, property Price, line 3)");
}

}  // namespace
}  // namespace vx::test
