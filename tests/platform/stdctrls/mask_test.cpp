/*
 * Tests the edit mask parser and the conversion between a stored value and the text shown in a
 * masked edit. A mask is split into positions, each a literal or an input place, followed by
 * optional fields for saving literals and for the blank character. Further tests ask which
 * characters a place accepts, move between input places and look for required places left empty.
 * Tables of cases cover the character classes and the round trip from value to edit text and back.
 */
#include "platform/stdctrls/mask.h"

#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"

namespace vx {
namespace {

// The mask works on UTF-32, where one element is one position; the tests write and compare UTF-8.
std::string Utf8(const std::u32string& s) { return Utf32ToUtf8(s); }
std::u32string U32(const std::string& s) { return Utf8ToUtf32(s); }

TEST(EditMask, ParsesFieldsAndPositions) {
    TEditMask m("!\\(999\\)000-0000;0;*");
    EXPECT_TRUE(m.IsMasked());
    EXPECT_FALSE(m.SaveLiterals());
    EXPECT_EQ(m.Blank(), U'*');
    EXPECT_TRUE(m.LeadingBlanks());
    // The "!" and the backslashes take no position, so one bracket, three digits, one bracket,
    // three digits, a dash and four digits make 13.
    ASSERT_EQ(m.Length(), 13);
    EXPECT_EQ(Utf8(m.EmptyEditText()), "(***)***-****");
    EXPECT_FALSE(m.Positions()[1].Required);  // 9
    EXPECT_TRUE(m.Positions()[5].Required);   // 0
}

TEST(EditMask, DefaultsSaveLiteralsAndUnderscoreBlank) {
    TEditMask m("00/00");
    EXPECT_TRUE(m.SaveLiterals());
    EXPECT_EQ(m.Blank(), U'_');
    EXPECT_EQ(Utf8(m.EmptyEditText()), "__/__");
    EXPECT_FALSE(TEditMask("").IsMasked());
}

TEST(EditMask, EscapedSemicolonAndLiteralSpace) {
    TEditMask m("0\\;_0");
    // The escaped semicolon is a literal and starts no field, and the "_" in the mask shows as a
    // space. The two outer underscores are the blanks of the input places.
    EXPECT_EQ(Utf8(m.EmptyEditText()), "_; _");
    EXPECT_TRUE(m.SaveLiterals());
}

// The output character is compared only when the input is accepted, so refused cases carry 0
// there.
struct AcceptCase {
    const char* mask;
    char32_t ch;
    bool accepted;
    char32_t out;
};

class EditMaskAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(EditMaskAccepts, ChecksTheCharacterClassAndCase) {
    const AcceptCase& c = GetParam();
    TEditMask m(c.mask);
    // The first input place is looked up, because case marks such as ">" come before it in the
    // mask.
    int pos = m.NextInput(0);
    char32_t out = 0;
    EXPECT_EQ(m.Accepts(pos, c.ch, out), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(out, c.out);
    }
}

// In "<<>l" the "<" asks for lower case and the "<>" after it ends that, so Q stays as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditMaskAccepts,
    testing::Values(AcceptCase{"0", U'7', true, U'7'}, AcceptCase{"0", U'a', false, 0},
                    AcceptCase{"9", U' ', false, 0}, AcceptCase{"#", U'-', true, U'-'},
                    AcceptCase{"#", U'x', false, 0}, AcceptCase{"L", U'q', true, U'q'},
                    AcceptCase{"L", U'5', false, 0}, AcceptCase{"A", U'5', true, U'5'},
                    AcceptCase{"A", U'-', false, 0}, AcceptCase{"C", U'-', true, U'-'},
                    AcceptCase{">L", U'q', true, U'Q'}, AcceptCase{"<L", U'Q', true, U'q'},
                    AcceptCase{"<<>l", U'Q', true, U'Q'}, AcceptCase{">l", U'\u00e9', true, U'\u00c9'}));

// Position 1 is the dash, so the search goes on to 2 or back to 0. With no input place left in
// that direction, the given index comes back: 3 past the end, -1 before the start.
TEST(EditMask, LiteralPositionsTakeNoInput) {
    TEditMask m("0-0");
    char32_t out;
    EXPECT_FALSE(m.Accepts(1, U'-', out));
    EXPECT_EQ(m.NextInput(1), 2);
    EXPECT_EQ(m.PriorInput(1), 0);
    EXPECT_EQ(m.NextInput(3), 3);
    EXPECT_EQ(m.PriorInput(-1), -1);
}

struct ValueCase {
    const char* mask;
    const char* value;
    const char* editText;
    const char* text;  // the value read back
};

class EditMaskValues : public testing::TestWithParam<ValueCase> {};

// The value read back can differ from the one put in, since the mask adds saved literals, changes
// case or drops blanks. "42" under "!99999" shows as "___42" and returns as "42".
TEST_P(EditMaskValues, FormatsAndReadsBack) {
    const ValueCase& c = GetParam();
    TEditMask m(c.mask);
    const std::u32string edit = m.EditTextFromValue(U32(c.value));
    EXPECT_EQ(Utf8(edit), c.editText);
    EXPECT_EQ(Utf8(m.ValueFromEditText(edit)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditMaskValues,
    testing::Values(
        // Literals saved: a value with literals keeps its positions.
        ValueCase{"\\(999\\)000-0000;1;_", "(555)123-4567", "(555)123-4567", "(555)123-4567"},
        // A value without literals fills the input positions in order.
        ValueCase{"\\(999\\)000-0000;1;_", "5551234567", "(555)123-4567", "(555)123-4567"},
        // Empty positions read back as spaces where literals are kept.
        ValueCase{"\\(999\\)000-0000;1;_", "(   )123-4567", "(___)123-4567", "(   )123-4567"},
        // Without literals only the characters remain, trailing blanks go.
        ValueCase{"00000;0;_", "123", "123__", "123"},
        ValueCase{"\\(999\\)000-0000;0;_", "5551234567", "(555)123-4567", "5551234567"},
        // '!' aligns a short value to the right and drops leading blanks.
        ValueCase{"!99999;0;_", "42", "___42", "42"},
        // Characters a position does not take leave it blank.
        ValueCase{"000;1;_", "1x3", "1_3", "1 3"},
        ValueCase{">LL-00;1;_", "ab-12", "AB-12", "AB-12"}));

// Positions 0 and 1 are optional, 2 is the dash, 3 and 4 are required. In "12-1_" the blank at 4
// is reported, while "12-" ends before 3.
TEST(EditMask, FirstMissingFindsTheFirstEmptyRequiredPosition) {
    TEditMask m("99-00;1;_");
    EXPECT_EQ(m.FirstMissing(U"__-12"), -1);  // optional positions may stay empty
    EXPECT_EQ(m.FirstMissing(U"12-1_"), 4);
    EXPECT_EQ(m.FirstMissing(U"12-"), 3);     // a short text misses the rest
}

TEST(EditMask, FormatMaskTextFormatsAValue) {
    EXPECT_EQ(FormatMaskText("!\\(999\\)000-0000;0;_", "5551234567"), "(555)123-4567");
    // Without a mask the value passes through unchanged.
    EXPECT_EQ(FormatMaskText("", "as is"), "as is");
}

}  // namespace
}  // namespace vx
