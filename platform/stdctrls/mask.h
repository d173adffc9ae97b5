#pragma once

// Edit masks: "mask;save-literals;blank-character".
//
// Mask characters:
//   0  digit, required          9  digit, optional
//   #  digit, '+' or '-', optional
//   L  letter, required         l  letter, optional
//   A  letter or digit, required  a  letter or digit, optional
//   C  any character, required  c  any character, optional
//   >  following letters upper case   <  following letters lower case
//   <> no case conversion from here on
//   !  optional characters left blank show as leading blanks (the text is
//      aligned to the right end of the field)
//   \  the next character is a literal
//   _  a literal space
//   :  /  time and date separators (literals)
// Anything else is a literal that stays in place. The second field is '0'
// when the literals are not part of Text (default: they are); the third
// field is the character that shows an empty position (default '_').

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace vx {

// A masked text that does not satisfy its mask.
VX_DECLARE_EXCEPTION(EDBEditError, Exception);

enum TMaskCharClass : std::uint8_t {
    mcLiteral,    // stays in place
    mcDigit,      // 0 9
    mcDigitSign,  // #
    mcLetter,     // L l
    mcAlphaNum,   // A a
    mcAny,        // C c
};

enum TMaskCase : std::uint8_t { mcaNone, mcaUpper, mcaLower };

// One position of the edited text.
struct TMaskPosition {
    TMaskCharClass Class = mcLiteral;
    char32_t Literal = 0;   // mcLiteral: the character shown
    bool Required = false;
    TMaskCase Case = mcaNone;

    bool IsInput() const { return Class != mcLiteral; }
};

class TEditMask {
public:
    TEditMask() = default;
    explicit TEditMask(std::string_view mask);

    // Empty: no mask.
    bool IsMasked() const { return !FPositions.empty(); }
    const std::string& Source() const { return FSource; }
    const std::vector<TMaskPosition>& Positions() const { return FPositions; }
    int Length() const { return int(FPositions.size()); }
    bool SaveLiterals() const { return FSaveLiterals; }
    char32_t Blank() const { return FBlank; }
    bool LeadingBlanks() const { return FLeadingBlanks; }

    // True when ch may stand at position pos; ch converted to the
    // position's case in out.
    bool Accepts(int pos, char32_t ch, char32_t& out) const;
    bool IsInputPos(int pos) const { return pos >= 0 && pos < Length() && FPositions[pos].IsInput(); }
    // The first input position at or after pos (Length() when none), and
    // the last one at or before pos (-1 when none).
    int NextInput(int pos) const;
    int PriorInput(int pos) const;

    // The edit text with every position empty: literals and blanks.
    std::u32string EmptyEditText() const;
    // Edit text from a value: a value with literals (as Text reads with
    // SaveLiterals) is matched position by position; a value without them
    // fills the input positions in order (from the right with '!').
    // Characters a position does not accept leave it blank.
    std::u32string EditTextFromValue(std::u32string_view value) const;
    // The value of an edit text: empty positions become spaces; with
    // SaveLiterals the literals stay, without them only the input
    // characters remain and the spaces at the open end of the field (the
    // end, or the start with '!') are dropped.
    std::u32string ValueFromEditText(std::u32string_view editText) const;
    // The index of the first required position that is empty in editText;
    // -1 when every required position is filled.
    int FirstMissing(std::u32string_view editText) const;

private:
    std::string FSource;
    std::vector<TMaskPosition> FPositions;
    bool FSaveLiterals = true;
    char32_t FBlank = U'_';
    bool FLeadingBlanks = false;
};

// The value formatted through the mask, as a masked edit shows it (UTF-8).
std::string FormatMaskText(std::string_view editMask, std::string_view value);

}  // namespace vx
