/*
 * Feeds malformed form descriptions to the component reader, as text and as binary, and checks
 * that each failure arrives as an EReadError with a useful position and leaves nothing half built.
 * Small helpers run a read and turn the outcome into a string, either the error message or "no
 * error", so a test is a comparison of strings. Binary input is made by converting good text and
 * then cutting or altering bytes, or is put together by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/classes.h"
#include "tests/platform/classes/test_hierarchy.h"

namespace vx::test {
namespace {

// Expects well-formed text; an error in the conversion is not caught here and fails the calling
// test.
std::string ToBinary(const std::string& text) {
    TMemoryStream in(text), out;
    ObjectTextToBinary(in, out);
    return out.DataString();
}

// With a target instance the reader fills it and returns the same pointer, which stays the
// caller's. Without one it creates the root, which is freed here. Exceptions other than EReadError
// pass through and fail the test.
std::string ReadError(const std::string& binary, TComponent* into = nullptr) {
    TMemoryStream stream(binary);
    try {
        std::unique_ptr<TComponent> created;
        TComponent* result = stream.ReadComponent(into);
        if (result != into) created.reset(result);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "no error";
}

std::string TextError(const std::string& text) {
    try {
        std::unique_ptr<TComponent> form(ReadComponentText(text, nullptr));
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "no error";
}

std::string Form(const std::string& widgetBody) {
    return "object Form1: TTestForm\n"
           "  object W: TWidget\n" +
           widgetBody +
           "  end\n"
           "end\n";
}

struct TextCase {
    std::string text;
    std::string message;
};

class BadText : public testing::TestWithParam<TextCase> {};

TEST_P(BadText, NamesWhatAndWhere) { EXPECT_EQ(TextError(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BadText,
    testing::Values(
        TextCase{"object X: TNoSuchClass\nend\n", "Class TNoSuchClass not found (class TNoSuchClass, line 1)"},
        TextCase{Form("    Bogus = 1\n"), "Property Bogus does not exist (class TWidget, property Bogus, line 3)"},
        TextCase{Form("    Font.Bogus = 1\n"),
                 "Property Font.Bogus does not exist (class TWidget, property Font.Bogus, line 3)"},
        TextCase{Form("    Count = 'x'\n"),
                 "Invalid property value: an integer was expected (class TWidget, property Count, line 3)"},
        TextCase{Form("    Shade = shPurple\n"),
                 "Invalid property value shPurple (class TWidget, property Shade, line 3)"},
        TextCase{Form("    Small = 300\n"),
                 "300 is not a valid value of property Small (Byte) (class TWidget, property Small, line 3)"},
        TextCase{Form("    Styles = [stBold, stFat]\n"),
                 "Invalid set member stFat (class TWidget, property Styles, line 3)"},
        TextCase{Form("    Buddy = Nobody\n"),
                 "Component Nobody not found (class TWidget, property Buddy, line 3)"},
        TextCase{Form("    OnClick = Missing\n"),
                 "Method Missing not found in TTestForm (class TWidget, property OnClick, line 3)"},
        TextCase{Form("    Caption = 'open\n"), "Unterminated string (line 3)"},
        TextCase{Form("    Caption = #55296\n"), "Invalid character code (line 3)"},
        TextCase{Form("    Caption = 'a' +\n  end\nend\n"), "A string was expected after '+' (line 4)"},
        TextCase{"object Form1: TTestForm\n  Tag = 1\n", "'end' expected (line 3)"},
        TextCase{Form("    Data = {0G}\n"), "Invalid binary data (line 3)"},
        TextCase{Form("    Lines.Strings = ('a' 'b'\n"), "')' expected (line 6)"},
        TextCase{Form("    Caption = 'caf\xC3'\n"), "Invalid UTF-8 text (line 3)"},
        TextCase{"object Form1: TTestForm\nend\nobject\n", "Text after the end of the form (line 3)"}));

TEST(BadBinary, AWrongSignatureIsRefused) {
    EXPECT_EQ(ReadError("TPF1\x07TWidget\x00\x00\x00"), "Invalid stream format (at byte 0)");
    // An empty stream is reported like a wrong signature.
    EXPECT_EQ(ReadError(""), "Invalid stream format (at byte 0)");
}

TEST(BadBinary, AStreamOfAnotherClassIsRefusedByTheInstance) {
    TTestForm form;
    // Byte 4 is where the class name starts, right after the four bytes of the signature.
    EXPECT_EQ(ReadError(ToBinary("object W: TWidget\nend\n"), &form),
              "The stream holds a TWidget where a TTestForm is expected (class TWidget, at byte 4)");
}

TEST(BadBinary, HugeLengthsAreRefusedBeforeAllocating) {
    // The search pattern below is written as two literals because the letters a, b and c are hex
    // digits and would be taken into the \x03 escape.
    std::string binary = ToBinary(Form("    Caption = 'abc'\n"));
    // Turn the short string into a long string claiming 2 GB.
    const auto at = binary.find(std::string("\x06\x03" "abc", 5));
    // A position of npos would make the replace below throw, so the test stops here if the pattern
    // is not found.
    ASSERT_NE(at, std::string::npos);
    // The four bytes after 0x0C are the length, lowest byte first: 0x7FFFFFFF. The three letters
    // that follow are the only real data.
    binary.replace(at, 5, std::string("\x0C\xFF\xFF\xFF\x7F", 5) + "abc");
    const std::string message = ReadError(binary);
    EXPECT_NE(message.find("Length 2147483647 exceeds the data (class TWidget, property Caption"), std::string::npos)
        << message;
}

TEST(BadBinary, DeepNestingIsRefused) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "object W" + std::to_string(i) + ": TWidget\n";
    for (int i = 0; i < 300; ++i) text += "end\n";
    EXPECT_EQ(TextError(text), "Objects nested too deeply (line 130)");
    // The same through the binary reader.
    std::string binary = "TPF0";
    // Each record has 10 bytes: the length 7, the seven letters and two zeros. The explicit size
    // keeps the zeros, at which the literal would otherwise end. No record closes its component,
    // so each one nests in the one before.
    for (int i = 0; i < 300; ++i) binary += std::string("\x07TWidget\x00\x00", 10);
    const std::string message = ReadError(binary);
    EXPECT_NE(message.find("Components nested too deeply"), std::string::npos) << message;
    // Lists have a depth limit of their own, tested with 100000 opening brackets on one line.
    std::string lists = Form("    Lines.Strings = " + std::string(100000, '(') + "\n");
    EXPECT_EQ(TextError(lists), "Values nested too deeply (line 3)");
}

TEST(BadBinary, EveryTruncationFailsCleanlyAndLeavesNothingBehind) {
    // The body closes the first widget itself and opens a second one, V, which the lines added by
    // Form then close. The text covers a string, a collection and a reference, so the cuts fall
    // inside each kind.
    const std::string full = ToBinary(Form("    Caption = 'x'\n    Columns = <\n      item\n        FieldName = 'F'\n"
                                           "      end>\n    Buddy = W\n  end\n  object V: TWidget\n"));
    for (std::size_t length = 0; length < full.size(); ++length) {
        // A new form for each length, so that leftovers of one failed read cannot hide in the
        // next.
        TTestForm form;
        const std::string message = ReadError(full.substr(0, length), &form);
        EXPECT_NE(message, "no error") << length;
        EXPECT_EQ(form.GetComponentCount(), 0) << length;  // created widgets were freed
        EXPECT_FALSE(form.GetComponentState().Contains(csLoading)) << length;
        // And when the reader creates the root itself (a leak would show
        // under the sanitizer).
        EXPECT_NE(ReadError(full.substr(0, length)), "no error") << length;
    }
}

TEST(BadBinary, CorruptedBytesGiveReadErrorsOrAValidForm) {
    const std::string full =
        ToBinary(Form("    Count = 5\n    Shade = shDark\n    Styles = [stBold]\n    Lines.Strings = ('a')\n"
                      "    Ratio = 1.5\n    Columns = <\n      item\n      end>\n"));
    // Any other exception fails the test; the sanitizers watch for
    // crashes, reads outside the data and leaks.
    int errors = 0, forms = 0;
    // Every position is tried with each of the eight values, one changed byte at a time.
    for (std::size_t i = 0; i < full.size(); ++i) {
        for (const unsigned char value : {0x00, 0x01, 0x07, 0x0C, 0x0E, 0x7F, 0xF1, 0xFF}) {
            std::string corrupt = full;
            corrupt[i] = static_cast<char>(value);
            TMemoryStream stream(corrupt);
            try {
                // Owns the root, so that a form that was read successfully is freed before the
                // next attempt.
                std::unique_ptr<TComponent> form(stream.ReadComponent(nullptr));
                ++forms;
            } catch (const EReadError&) {
                ++errors;
            }
        }
    }
    EXPECT_GT(errors, 0);
    EXPECT_GT(forms, 0);  // a changed letter of a string is still a valid form
}

TEST(BadBinary, AFailureLaterInTheStreamUndoesTheComponentsCreatedBefore) {
    TTestForm form;
    auto* existing = new TWidget(&form);
    // The name is how the stream's first widget finds this instance; it is filled in place, not
    // created again.
    existing->SetName("Kept");
    const std::string text =
        "object Form1: TTestForm\n"
        "  object Kept: TWidget\n"
        "    Count = 7\n"
        "  end\n"
        "  object New1: TWidget\n"
        "  end\n"
        "  object New2: TWidget\n"
        "    Buddy = Ghost\n"
        "  end\n"
        "end\n";
    try {
        ReadComponentText(text, &form);
        FAIL();
    } catch (const EReadError& e) {
        // New1 is already complete when this error occurs, so removing it shows that the undo
        // reaches beyond the failing component.
        EXPECT_EQ(e.Message(), "Component Ghost not found (class TWidget, property Buddy, line 8)");
    }
    EXPECT_EQ(form.GetComponentCount(), 1);
    // The component that existed before the read survives the undo, as the same object.
    EXPECT_EQ(form.GetComponent(0), existing);
    EXPECT_EQ(existing->GetCount(), 7);  // what was read into it stays
    EXPECT_FALSE(existing->GetComponentState().Contains(csLoading));
}

TEST(BadBinary, DuplicateOrInvalidComponentNamesAreReadErrors) {
    EXPECT_EQ(TextError("object Form1: TTestForm\n  object A: TWidget\n  end\n  object A: TTestForm\n  end\nend\n"),
              "A component named A already exists as a TWidget (class TTestForm, line 4)");
}

}  // namespace
}  // namespace vx::test
