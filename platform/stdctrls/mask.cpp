/*
 * Turns a mask string into a list of positions, one for each character of the edit text, then
 * converts and checks text against that list. Only parsing fills FPositions, so an index into the
 * edit text is also an index into the mask. EditTextFromValue lays a plain value out over the
 * positions, ValueFromEditText takes it back out, and FirstMissing finds a required place left
 * empty. Accepts, NextInput and PriorInput serve editing one character at a time.
 */
#include "platform/stdctrls/mask.h"

#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

bool IsDigit(char32_t ch) { return ch >= U'0' && ch <= U'9'; }

// ASCII letters and the letters of the other scripts (everything from
// Latin-1's letters on that has distinct cases, or any code point past
// the symbols of Latin-1).
bool IsLetter(char32_t ch) {
    if ((ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z')) return true;
    if (ch < 0xC0) return false;
    if (ch == 0xD7 || ch == 0xF7) return false;  // multiplication and division signs
    return true;
}

}  // namespace

// Splits off the two optional fields, then turns the mask part into positions. For "!99/99;0;*"
// the mask part ends at index 6, literals are not saved, the blank is '*', and there are five
// positions because '!' makes none.
TEditMask::TEditMask(std::string_view mask) : FSource(mask) {
    const std::u32string text = Utf8ToUtf32(mask);
    // The mask part ends at the first ';' that is not escaped.
    std::size_t end = 0;
    while (end < text.size() && text[end] != U';') {
        // Steps over an escaped character so that "\;" does not end the mask part; the bound keeps
        // a trailing backslash from pushing end past the text.
        if (text[end] == U'\\' && end + 1 < text.size()) ++end;
        ++end;
    }
    if (end < text.size()) {
        std::size_t field2 = end + 1;
        std::size_t field3 = text.find(U';', field2);
        std::u32string save = text.substr(field2, field3 == std::u32string::npos
                                                      ? std::u32string::npos
                                                      : field3 - field2);
        if (!save.empty() && save[0] == U'0') FSaveLiterals = false;
        if (field3 != std::u32string::npos && field3 + 1 < text.size()) FBlank = text[field3 + 1];
    }

    TMaskCase currentCase = mcaNone;
    auto input = [&](TMaskCharClass cls, bool required) {
        TMaskPosition p;
        p.Class = cls;
        p.Required = required;
        // currentCase is captured by reference, so each input position keeps the case in force
        // where it stands in the mask.
        p.Case = currentCase;
        FPositions.push_back(p);
    };
    auto literal = [&](char32_t ch) {
        TMaskPosition p;
        p.Class = mcLiteral;
        p.Literal = ch;
        FPositions.push_back(p);
    };
    for (std::size_t i = 0; i < end; ++i) {
        const char32_t ch = text[i];
        switch (ch) {
            case U'!': FLeadingBlanks = true; break;
            case U'>': currentCase = mcaUpper; break;
            case U'<':
                // Takes both characters of "<>" at once; otherwise the '>' would be read next and
                // switch to upper case.
                if (i + 1 < end && text[i + 1] == U'>') {
                    currentCase = mcaNone;
                    ++i;
                } else {
                    currentCase = mcaLower;
                }
                break;
            case U'\\':
                if (i + 1 < end) literal(text[++i]);
                break;
            case U'_': literal(U' '); break;
            case U'0': input(mcDigit, true); break;
            case U'9': input(mcDigit, false); break;
            case U'#': input(mcDigitSign, false); break;
            case U'L': input(mcLetter, true); break;
            case U'l': input(mcLetter, false); break;
            case U'A': input(mcAlphaNum, true); break;
            case U'a': input(mcAlphaNum, false); break;
            case U'C': input(mcAny, true); break;
            case U'c': input(mcAny, false); break;
            default: literal(ch); break;
        }
    }
}

// out is written only on success. Control characters are refused even at a mcAny position.
bool TEditMask::Accepts(int pos, char32_t ch, char32_t& out) const {
    if (!IsInputPos(pos) || ch < 32) return false;
    const TMaskPosition& p = FPositions[std::size_t(pos)];
    bool ok = false;
    switch (p.Class) {
        case mcDigit: ok = IsDigit(ch); break;
        case mcDigitSign: ok = IsDigit(ch) || ch == U'+' || ch == U'-'; break;
        case mcLetter: ok = IsLetter(ch); break;
        case mcAlphaNum: ok = IsLetter(ch) || IsDigit(ch); break;
        case mcAny: ok = true; break;
        case mcLiteral: ok = false; break;
    }
    if (!ok) return false;
    out = p.Case == mcaUpper ? UnicodeUpper(ch) : p.Case == mcaLower ? UnicodeLower(ch) : ch;
    return true;
}

// A pos already past the end comes back unchanged, so callers compare with >= Length(), not for
// equality.
int TEditMask::NextInput(int pos) const {
    if (pos < 0) pos = 0;
    while (pos < Length() && !FPositions[std::size_t(pos)].IsInput()) ++pos;
    return pos;
}

int TEditMask::PriorInput(int pos) const {
    if (pos >= Length()) pos = Length() - 1;
    while (pos >= 0 && !FPositions[std::size_t(pos)].IsInput()) --pos;
    return pos;
}

std::u32string TEditMask::EmptyEditText() const {
    std::u32string s;
    s.reserve(FPositions.size());
    for (const TMaskPosition& p : FPositions) s.push_back(p.IsInput() ? FBlank : p.Literal);
    return s;
}

// A literal uses up a value character only when the two are equal, so with the mask 99/99 both
// "12/34" and "1234" give "12/34". An input position uses up its character even when it refuses
// it: "1x34" gives "1_/34".
std::u32string TEditMask::EditTextFromValue(std::u32string_view value) const {
    std::u32string out = EmptyEditText();
    const int n = Length();
    auto place = [&](int pos, char32_t ch) {
        char32_t c;
        // A space or blank in the value means an empty position, even where the class would accept
        // that character.
        if (ch != U' ' && ch != FBlank && Accepts(pos, ch, c)) out[std::size_t(pos)] = c;
    };
    if (!FLeadingBlanks) {
        std::size_t v = 0;
        for (int pos = 0; pos < n && v < value.size(); ++pos) {
            const TMaskPosition& p = FPositions[std::size_t(pos)];
            if (!p.IsInput()) {
                if (value[v] == p.Literal) ++v;
                continue;
            }
            place(pos, value[v++]);
        }
    } else {
        // Right-aligned: the value's last character goes to the last input.
        int v = int(value.size()) - 1;
        // With !99/99 the value "123" fills positions 4, 3 and 1 and gives "_1/23". An empty value
        // starts v at -1 and skips the loop.
        for (int pos = n - 1; pos >= 0 && v >= 0; --pos) {
            const TMaskPosition& p = FPositions[std::size_t(pos)];
            if (!p.IsInput()) {
                if (value[std::size_t(v)] == p.Literal) --v;
                continue;
            }
            place(pos, value[std::size_t(v--)]);
        }
    }
    return out;
}

std::u32string TEditMask::ValueFromEditText(std::u32string_view editText) const {
    std::u32string out;
    const int n = Length();
    for (int pos = 0; pos < n; ++pos) {
        const TMaskPosition& p = FPositions[std::size_t(pos)];
        const char32_t ch = std::size_t(pos) < editText.size() ? editText[std::size_t(pos)] : FBlank;
        if (!p.IsInput()) {
            if (FSaveLiterals) out.push_back(p.Literal);
            continue;
        }
        out.push_back(ch == FBlank ? U' ' : ch);
    }
    // A gap inside stays a space so that the value loads back into the same positions: with 99/99,
    // "1_/34" becomes "1 34", while "12/3_" becomes "123".
    if (!FSaveLiterals) {
        // Without literals, the empty positions at the open end go.
        if (FLeadingBlanks) {
            std::size_t first = out.find_first_not_of(U' ');
            out.erase(0, first == std::u32string::npos ? out.size() : first);
        } else {
            std::size_t last = out.find_last_not_of(U' ');
            out.erase(last == std::u32string::npos ? 0 : last + 1);
        }
    }
    return out;
}

int TEditMask::FirstMissing(std::u32string_view editText) const {
    for (int pos = 0; pos < Length(); ++pos) {
        const TMaskPosition& p = FPositions[std::size_t(pos)];
        if (!p.IsInput() || !p.Required) continue;
        const char32_t ch = std::size_t(pos) < editText.size() ? editText[std::size_t(pos)] : FBlank;
        // A space counts as empty whatever the blank is, so a space typed at a required mcAny
        // position still leaves it missing.
        if (ch == FBlank || ch == U' ') return pos;
    }
    return -1;
}

std::string FormatMaskText(std::string_view editMask, std::string_view value) {
    TEditMask mask(editMask);
    // A mask that yields no positions leaves the value as it is.
    if (!mask.IsMasked()) return std::string(value);
    return Utf32ToUtf8(mask.EditTextFromValue(Utf8ToUtf32(value)));
}

}  // namespace vx
