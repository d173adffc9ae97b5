/*
 * Text and number helpers over byte strings holding UTF-8: decoding and encoding, case mapping,
 * comparison, searching and slicing, integer parsing and printing, rounding, and Format. Utf8Next
 * is the base of the case-aware half: the Ansi* functions and the *Text searches decode with it
 * and compare through Fold, whereas CompareText, SameText, UpperCase and LowerCase change only
 * ASCII letters byte by byte. Positions and counts in Pos, Copy and DeleteStr are bytes, with 1 as
 * the first position. The parsers come in layers, a TryX that reports failure by its result and
 * wrappers that raise or return a default. Format walks its pattern once and pulls arguments in
 * order; its only outside state is FormatSettings.
 */
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"

namespace vx {

// --- UTF-8 ----------------------------------------------------------------

char32_t Utf8Next(std::string_view s, std::size_t& pos) {
    // The caller must pass pos < s.size(), since the first byte is read unchecked. Any malformed
    // sequence yields U+FFFD and advances pos by exactly one byte, so loops over a string always
    // make progress and pick up again at the next valid lead byte.
    constexpr char32_t kBad = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra;
    char32_t cp;
    // The smallest code point that needs this many bytes; a smaller result means an overlong
    // encoding.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Reached by a stray continuation byte (0x80 to 0xBF) or by 0xF8 and above, none of which
        // can start a sequence.
        ++pos;
        return kBad;
    }
    // pos + extra is the index of the last byte needed. For the bytes E2 82 alone, 0 + 2 >= 2, so
    // E2 is reported bad, and the next call reports 82 as bad too.
    if (pos + extra >= s.size()) {
        ++pos;
        return kBad;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kBad;
        }
        // Each continuation byte adds six bits. E2 82 AC starts with cp = 2, becomes 0x82 and then
        // 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives 0, below 0x80), values past the end of Unicode, and
    // surrogates, which are not valid in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kBad;
    }
    pos += extra + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values above 0x10FFFF become U+FFFD, so whatever is appended is well-formed
    // UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // The reverse of the decoding in Utf8Next: 0x20AC gives E2, 82, AC from its top 4, middle
        // 6 and low 6 bits.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8ToUtf32(std::string_view s) {
    std::u32string out;
    // The byte count is an upper bound, because each code point uses at least one byte.
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) out += Utf8Next(s, pos);
    return out;
}

// A round trip through Utf8ToUtf32 is exact only for well-formed text; each malformed byte comes
// back as the three bytes of U+FFFD.
std::string Utf32ToUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) AppendUtf8(out, cp);
    return out;
}

// Counts code points, not bytes or visible characters. A malformed byte counts as one, which keeps
// the result equal to the length of Utf8ToUtf32(s).
std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n) Utf8Next(s, pos);
    return n;
}

namespace {

// Blocks where upper and lower case letters alternate, upper first.
bool InAlternatingRange(char32_t cp, char32_t first, char32_t last) {
    // Tests only the range, both ends included. The callers add the parity test that tells upper
    // from lower case, and that parity depends on whether the block begins at an even or an odd
    // code point.
    return cp >= first && cp <= last;
}

}  // namespace

// Maps one code point to one code point, covering ASCII, Latin, Greek and Cyrillic ranges;
// anything not listed is returned unchanged. A pair added here needs its counterpart in
// UnicodeUpper, or Fold will not bring the two letters together.
char32_t UnicodeLower(char32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    // 0xD7 is the multiplication sign, which sits among the letters but has no case; UnicodeUpper
    // leaves out the division sign 0xF7 for the same reason.
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 32;
    if (cp == 0x178) return 0xFF;
    if (cp == 0x130) return 'i';
    if ((InAlternatingRange(cp, 0x100, 0x137) || InAlternatingRange(cp, 0x14A, 0x177)) && cp % 2 == 0)
        return cp + 1;
    // These blocks start with an odd code point, so here odd means upper case: 0x139 becomes
    // 0x13A.
    if ((InAlternatingRange(cp, 0x139, 0x148) || InAlternatingRange(cp, 0x179, 0x17E)) && cp % 2 == 1)
        return cp + 1;
    // Greek
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
    if (cp == 0x386) return 0x3AC;
    // The accented capitals lie at other distances from their small letters than the plain ones:
    // 0x388 + 37 = 0x3AD, and below 0x38E + 63 = 0x3CD.
    if (cp >= 0x388 && cp <= 0x38A) return cp + 37;
    if (cp == 0x38C) return 0x3CC;
    if (cp == 0x38E || cp == 0x38F) return cp + 63;
    // Cyrillic
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    if ((InAlternatingRange(cp, 0x460, 0x481) || InAlternatingRange(cp, 0x48A, 0x4BF) ||
         InAlternatingRange(cp, 0x4D0, 0x4FF)) &&
        cp % 2 == 0)
        return cp + 1;
    // The parity is reversed between the neighbouring Cyrillic blocks, because 0x4C0 has its
    // partner at 0x4CF and the pairs after it start at 0x4C1.
    if (InAlternatingRange(cp, 0x4C1, 0x4CE) && cp % 2 == 1) return cp + 1;
    if (cp == 0x4C0) return 0x4CF;
    return cp;
}

// Not an exact inverse of UnicodeLower: dotless i becomes a plain I, and both small sigmas share
// one capital, so upper-casing and then lower-casing can give a different letter.
char32_t UnicodeUpper(char32_t cp) {
    if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
    if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 32;
    if (cp == 0xFF) return 0x178;
    // Must come before the odd-number rule below, which would give 0x130 instead.
    if (cp == 0x131) return 'I';
    if ((InAlternatingRange(cp, 0x100, 0x137) || InAlternatingRange(cp, 0x14A, 0x177)) && cp % 2 == 1)
        return cp - 1;
    if ((InAlternatingRange(cp, 0x139, 0x148) || InAlternatingRange(cp, 0x179, 0x17E)) && cp % 2 == 0)
        return cp - 1;
    // Final sigma (0x3C2) minus 32 would be 0x3A2, which is not a letter, so it is sent to the
    // ordinary capital sigma.
    if (cp >= 0x3B1 && cp <= 0x3C9) return cp == 0x3C2 ? 0x3A3 : cp - 32;
    if (cp == 0x3AC) return 0x386;
    if (cp >= 0x3AD && cp <= 0x3AF) return cp - 37;
    if (cp == 0x3CC) return 0x38C;
    if (cp == 0x3CD || cp == 0x3CE) return cp - 63;
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
    if ((InAlternatingRange(cp, 0x460, 0x481) || InAlternatingRange(cp, 0x48A, 0x4BF) ||
         InAlternatingRange(cp, 0x4D0, 0x4FF)) &&
        cp % 2 == 1)
        return cp - 1;
    if (InAlternatingRange(cp, 0x4C1, 0x4CE) && cp % 2 == 0) return cp - 1;
    if (cp == 0x4CF) return 0x4C0;
    return cp;
}

namespace {

// Folded form for case-insensitive comparison: upper case first, then
// lower, so that pairs like final sigma and sigma meet.
char32_t Fold(char32_t cp) { return UnicodeLower(UnicodeUpper(cp)); }

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Length in bytes of the prefix of s that matches pattern ignoring case,
// or npos when s does not start with it.
std::size_t MatchFolded(std::string_view s, std::string_view pattern) {
    // The two positions advance separately because letters that fold alike may differ in byte
    // length: the pattern "i" matches a dotless i in s and returns 2, not 1. Callers must skip the
    // returned length rather than pattern.size(). An empty pattern matches with length 0.
    std::size_t i = 0, j = 0;
    while (j < pattern.size()) {
        if (i >= s.size()) return std::string_view::npos;
        if (Fold(Utf8Next(s, i)) != Fold(Utf8Next(pattern, j))) return std::string_view::npos;
    }
    return i;
}

// Every control character counts as blank, as well as the space. The unsigned cast keeps UTF-8
// bytes from 0x80 up out of the test, where a signed char would be negative.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// --- comparison and case -------------------------------------------------

int CompareStr(std::string_view s1, std::string_view s2) { return Sign(s1.compare(s2)); }

bool SameStr(std::string_view s1, std::string_view s2) { return s1 == s2; }

// Folds ASCII letters only and orders all other bytes by unsigned value. When one string is a
// prefix of the other, the shorter one comes first.
int CompareText(std::string_view s1, std::string_view s2) {
    const std::size_t n = std::min(s1.size(), s2.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(AsciiLower(s1[i]));
        const auto b = static_cast<unsigned char>(AsciiLower(s2[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    return Sign(static_cast<long long>(s1.size()) - static_cast<long long>(s2.size()));
}

bool SameText(std::string_view s1, std::string_view s2) {
    // ASCII folding never changes the length, so a size difference settles the answer early. That
    // shortcut would be wrong for AnsiSameText, where equal strings may differ in byte length.
    return s1.size() == s2.size() && CompareText(s1, s2) == 0;
}

// Bytes from 0x80 up pass through untouched, so multi-byte characters stay intact but keep their
// case; AnsiUpperCase maps those too.
std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

// Compares folded code points one at a time, ordering by code point value and not by a locale's
// alphabet. If one string runs out first, it is the smaller.
int AnsiCompareText(std::string_view s1, std::string_view s2) {
    std::size_t i = 0, j = 0;
    while (i < s1.size() && j < s2.size()) {
        const unsigned char c1 = static_cast<unsigned char>(s1[i]), c2 = static_cast<unsigned char>(s2[j]);
        char32_t a, b;
        // The combined value is below 0x80 only when both bytes are ASCII, and then decoding can
        // be skipped. If either is not, both go through Fold, because an ASCII letter can equal a
        // non-ASCII one: "i" and dotless i both fold to 'i'.
        if ((c1 | c2) < 0x80) {
            // Two ASCII characters, folded as Fold folds them.
            a = static_cast<unsigned char>(AsciiLower(static_cast<char>(c1)));
            b = static_cast<unsigned char>(AsciiLower(static_cast<char>(c2)));
            ++i;
            ++j;
        } else {
            a = Fold(Utf8Next(s1, i));
            b = Fold(Utf8Next(s2, j));
        }
        if (a != b) return a < b ? -1 : 1;
    }
    if (i < s1.size()) return 1;
    if (j < s2.size()) return -1;
    return 0;
}

int AnsiCompareStr(std::string_view s1, std::string_view s2) {
    // Alphabetical first, letter case only to break ties ("a" < "B" < "b").
    const int folded = AnsiCompareText(s1, s2);
    // The byte comparison makes the result 0 only for identical strings, where AnsiCompareText
    // also gives 0 for strings that differ in case.
    return folded != 0 ? folded : CompareStr(s1, s2);
}

bool AnsiSameText(std::string_view s1, std::string_view s2) { return AnsiCompareText(s1, s2) == 0; }

// The result may differ from s in byte length, and malformed bytes are replaced by U+FFFD.
std::string AnsiUpperCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) AppendUtf8(out, UnicodeUpper(Utf8Next(s, pos)));
    return out;
}

std::string AnsiLowerCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) AppendUtf8(out, UnicodeLower(Utf8Next(s, pos)));
    return out;
}

bool StartsStr(std::string_view prefix, std::string_view s) { return s.starts_with(prefix); }
bool EndsStr(std::string_view suffix, std::string_view s) { return s.ends_with(suffix); }

bool StartsText(std::string_view prefix, std::string_view s) {
    return MatchFolded(s, prefix) != std::string_view::npos;
}

bool EndsText(std::string_view suffix, std::string_view s) {
    // The matching tail can be longer or shorter in bytes than suffix, so every code point start
    // is tried instead of computing one offset. The loop includes s.size() so that an empty suffix
    // matches.
    for (std::size_t start = 0; start <= s.size(); ++start) {
        if (start < s.size() && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) continue;
        if (MatchFolded(s.substr(start), suffix) == s.size() - start) return true;
    }
    return false;
}

// The text comes first and the part second, the reverse of StartsText and EndsText. An empty part
// is found in any string.
bool ContainsText(std::string_view s, std::string_view part) {
    for (std::size_t start = 0; start <= s.size(); ++start) {
        // Skips continuation bytes, so a match cannot begin in the middle of a character.
        if (start < s.size() && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) continue;
        if (MatchFolded(s.substr(start), part) != std::string_view::npos) return true;
    }
    return false;
}

// --- trimming, searching, slicing ----------------------------------------

std::string TrimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i])) ++i;
    while (n > i && IsBlank(s[n - 1])) --n;
    return std::string(s.substr(i, n - i));
}

int Pos(std::string_view substr, std::string_view s) { return PosEx(substr, s, 1); }

int PosEx(std::string_view substr, std::string_view s, int offset) {
    // An empty substr counts as not found, unlike in std::string_view::find, and so does an offset
    // outside 1..size.
    if (substr.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size()) return 0;
    const auto found = s.find(substr, static_cast<std::size_t>(offset - 1));
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string Copy(std::string_view s, int index, int count) {
    // A start before the string is moved to 1 without shortening count: Copy("abc", -1, 2) gives
    // "ab". DeleteStr instead returns the string unchanged for such an index.
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<std::size_t>(index) > s.size()) return {};
    return std::string(s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

std::string DeleteStr(std::string_view s, int index, int count) {
    std::string out(s);
    if (index < 1 || count <= 0 || static_cast<std::size_t>(index) > s.size()) return out;
    out.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    return out;
}

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
    // An empty pattern would match with length 0, and with rfReplaceAll pos would then never
    // advance.
    if (oldPattern.empty()) return std::string(s);
    const bool all = flags.Contains(rfReplaceAll);
    const bool ignoreCase = flags.Contains(rfIgnoreCase);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    bool replaced = false;
    while (pos < s.size()) {
        if (!replaced || all) {
            std::size_t matched;
            if (ignoreCase) matched = MatchFolded(s.substr(pos), oldPattern);
            else matched = s.substr(pos).starts_with(oldPattern) ? oldPattern.size() : std::string_view::npos;
            if (matched != std::string_view::npos) {
                // The scan resumes after the matched text and never looks at the inserted text, so
                // a newPattern that contains oldPattern is not expanded again. Replacing all "aa"
                // in "aaa" by "b" gives "ba".
                out += newPattern;
                pos += matched;
                replaced = true;
                continue;
            }
        }
        // Copy one whole code point so that matching stays on boundaries.
        const std::size_t start = pos;
        Utf8Next(s, pos);
        out.append(s.substr(start, pos - start));
    }
    return out;
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

std::string AnsiQuotedStr(std::string_view s, char quote) {
    std::string out;
    out.reserve(s.size() + 2);
    out += quote;
    for (char c : s) {
        out += c;
        if (c == quote) out += quote;
    }
    out += quote;
    return out;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
    // Text that is not properly quoted comes back unchanged rather than raising an error.
    if (s.size() < 2 || s.front() != quote || s.back() != quote) return std::string(s);
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == quote) {
            // The i + 2 test keeps the closing quote from serving as the second half of a doubled
            // one. With ' as quote, '''' gives a single quote, while ''' is returned as it is.
            if (i + 2 < s.size() && s[i + 1] == quote) ++i;
            else return std::string(s);  // a lone quote inside: not a quoted string
        }
        out += s[i];
    }
    return out;
}

std::string AdjustLineBreaks(std::string_view s, TTextLineBreakStyle style) {
    const std::string_view lineBreak = style == tlbsCRLF ? "\r\n" : "\n";
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            // CR LF and LF CR each count as one break, while two equal characters in a row are two
            // breaks, so empty lines are kept.
            const char pair = c == '\r' ? '\n' : '\r';
            if (i + 1 < s.size() && s[i + 1] == pair) ++i;
            out += lineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

// --- integers ---------------------------------------------------------------

std::string IntToStr64(std::int64_t value) {
    char buf[24];
    // 24 bytes hold the longest 64-bit decimal, 20 characters with its sign. to_chars writes no
    // terminator, so the string is built up to result.ptr.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string UIntToStr64(std::uint64_t value) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string IntToHex(std::uint64_t value, int digits) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, 16);
    std::string out(buf, result.ptr);
    for (char& c : out) c = AsciiUpper(c);
    // digits is a minimum width: IntToHex(255, 4) gives "00FF", and a longer number is never cut.
    if (static_cast<int>(out.size()) < digits) out.insert(0, static_cast<std::size_t>(digits) - out.size(), '0');
    return out;
}

// Accepts an optional sign and decimal digits, with no blanks around them. On failure, overflow
// included, value is left untouched.
bool TryStrToInt64(std::string_view s, std::int64_t& value) {
    std::string_view digits = s;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // from_chars takes a minus itself, and only digits may follow a sign.
    const std::string_view unsignedPart = !digits.empty() && digits.front() == '-' ? digits.substr(1) : digits;
    if (unsignedPart.empty() || unsignedPart.front() < '0' || unsignedPart.front() > '9') return false;
    if (digits.size() != s.size() && digits.front() == '-') return false;  // "+-1"
    std::int64_t v = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
    // The whole input must be consumed, so "12a" fails even though from_chars reads 12 from it.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return false;
    value = v;
    return true;
}

// Parses in 64 bits and then checks the range, so "2147483648" is refused instead of wrapping.
bool TryStrToInt(std::string_view s, std::int32_t& value) {
    std::int64_t v;
    if (!TryStrToInt64(s, v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

namespace {
[[noreturn]] void InvalidInteger(std::string_view s) {
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}
}  // namespace

std::int32_t StrToInt(std::string_view s) {
    std::int32_t v;
    // v is unset after a failed parse; InvalidInteger never returns, so the return below sees only
    // a parsed value.
    if (!TryStrToInt(s, v)) InvalidInteger(s);
    return v;
}

std::int64_t StrToInt64(std::string_view s) {
    std::int64_t v;
    if (!TryStrToInt64(s, v)) InvalidInteger(s);
    return v;
}

// The default also stands in for numbers that are well formed but too large for the type.
std::int32_t StrToIntDef(std::string_view s, std::int32_t def) {
    std::int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
    std::int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

std::string BoolToStr(bool value) { return value ? "True" : "False"; }

// Takes the words in any letter case, or an integer where everything but zero is true: "-3" is
// true and "0" is false.
bool TryStrToBool(std::string_view s, bool& value) {
    if (SameText(s, "True")) {
        value = true;
        return true;
    }
    if (SameText(s, "False")) {
        value = false;
        return true;
    }
    std::int64_t n;
    if (TryStrToInt64(s, n)) {
        value = n != 0;
        return true;
    }
    return false;
}

bool StrToBool(std::string_view s) {
    bool v;
    if (!TryStrToBool(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
    return v;
}

// --- arithmetic ---------------------------------------------------------------

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) { return MulDiv64(a, b, c); }

// Computes a * b / c rounded to nearest, with halves going away from zero. A zero divisor or a
// quotient outside plus or minus 2147483647 gives -1.
std::int32_t MulDiv64(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return -1;
    // The product of two 64-bit factors needs up to 127 bits.
    __int128 product = static_cast<__int128>(a) * b;
    __int128 divisor = c;
    // Flipping both signs keeps the quotient and makes the divisor positive, so only the product's
    // sign matters for rounding. In 128 bits even the lowest 64-bit value can be negated.
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    const __int128 half = divisor / 2;
    // Integer division cuts toward zero, so half the divisor is first added in the direction of
    // the sign: 7 / 2 becomes (7 + 1) / 2 = 4, and -7 / 2 becomes (-7 - 1) / 2 = -4.
    const __int128 q = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (q > std::numeric_limits<std::int32_t>::max() || q < -std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(q);
}

namespace {
void CheckInt64Range(double x) {
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!(x > -9223372036854775808.0 - 1024.0 && x < 9223372036854775808.0))
        throw EInvalidArgument("Invalid floating point operation: " + FloatToStr(x) +
                               " does not fit a 64-bit integer");
}
}  // namespace

std::int64_t Round(double x) {
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4. The range check has to come before the cast, because
    // converting a double that does not fit is undefined.
    const double r = std::nearbyint(x);
    CheckInt64Range(r);
    return static_cast<std::int64_t>(r);
}

std::int64_t Trunc(double x) {
    const double t = std::trunc(x);
    CheckInt64Range(t);
    return static_cast<std::int64_t>(t);
}

// Keeps the sign of x: Frac(-1.75) is -0.75.
double Frac(double x) { return x - std::trunc(x); }

// --- Format -------------------------------------------------------------------

namespace {

[[noreturn]] void FormatError(std::string_view fmt) {
    throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

void Pad(std::string& out, const std::string& text, int width, bool leftAlign) {
    // Width is measured in code points, so accented text lines up. The default width of -1 adds no
    // fill, and text longer than the width is not cut.
    const int length = static_cast<int>(Utf8Length(text));
    const std::size_t fill = width > length ? static_cast<std::size_t>(width - length) : 0;
    if (!leftAlign) out.append(fill, ' ');
    out += text;
    if (leftAlign) out.append(fill, ' ');
}

// Integers are accepted for the floating-point types, but a string raises instead of being parsed.
double ArgAsFloat(const TFormatArg& arg, std::string_view fmt) {
    switch (arg.GetKind()) {
        case TFormatArg::kFloat: return arg.AsFloat();
        case TFormatArg::kInt: return static_cast<double>(arg.AsInt());
        case TFormatArg::kUInt: return static_cast<double>(arg.AsUInt());
        case TFormatArg::kString: break;
    }
    FormatError(fmt);
}

std::string ArgAsText(const TFormatArg& arg) {
    switch (arg.GetKind()) {
        case TFormatArg::kString: return arg.AsString();
        case TFormatArg::kInt: return IntToStr(arg.AsInt());
        case TFormatArg::kUInt: return IntToStr(arg.AsUInt());
        case TFormatArg::kFloat: return FloatToStr(arg.AsFloat());
    }
    return {};
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<TFormatArg> args) {
    const TFormatArg* const argv = args.begin();
    const std::size_t argc = args.size();
    std::size_t next = 0;
    const auto takeArg = [&]() -> const TFormatArg& {
        // Too few arguments raise an error; surplus ones are ignored.
        if (next >= argc) FormatError(fmt);
        return argv[next++];
    };
    const auto takeInt = [&]() -> int {
        const TFormatArg& a = takeArg();
        if (a.GetKind() == TFormatArg::kInt) return static_cast<int>(a.AsInt());
        if (a.GetKind() == TFormatArg::kUInt) return static_cast<int>(a.AsUInt());
        FormatError(fmt);
    };

    std::string out;
    out.reserve(fmt.size() + 16);
    std::size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i >= fmt.size()) FormatError(fmt);
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%" [index ":"] ["-"] [width] ["." precision] type
        const auto readNumber = [&](int& value) -> bool {
            // A '*' takes the value from the argument list at this point, so "%*.*f" uses up
            // width, precision and number in that order.
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                value = takeInt();
                return true;
            }
            if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') return false;
            value = 0;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                value = value * 10 + (fmt[i] - '0');
                // Checked after every digit, which keeps value * 10 from overflowing int.
                if (value > 100000) FormatError(fmt);
                ++i;
            }
            return true;
        };
        int width = -1;
        int precision = -1;
        bool leftAlign = false;
        {
            // Digits followed by ':' pick the argument; otherwise they are the width.
            std::size_t end = i;
            while (end < fmt.size() && fmt[end] >= '0' && fmt[end] <= '9') ++end;
            if (end > i && end < fmt.size() && fmt[end] == ':') {
                int index = 0;
                readNumber(index);
                ++i;
                // The index is 0-based and also moves the running position: after "%1:d", a plain
                // "%d" takes argument 2.
                next = static_cast<std::size_t>(index);
            }
        }
        if (i < fmt.size() && fmt[i] == '-') {
            leftAlign = true;
            ++i;
        }
        // The result of readNumber is tested first because width starts at -1; without that, an
        // item with no width would look left-aligned.
        if (readNumber(width) && width < 0) {
            // A negative width taken from the arguments aligns left.
            leftAlign = true;
            width = -width;
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            // A point with no number after it means precision 0, while no point at all leaves -1,
            // which each type replaces by its own default.
            if (!readNumber(precision)) precision = 0;
        }
        if (i >= fmt.size()) FormatError(fmt);
        // Setting this bit turns an ASCII capital into its small letter, so "%D" and "%d" are the
        // same.
        const char type = static_cast<char>(fmt[i++] | 0x20);
        const TFormatArg& arg = takeArg();
        std::string text;
        switch (type) {
            case 'd': {
                if (arg.GetKind() != TFormatArg::kInt && arg.GetKind() != TFormatArg::kUInt) FormatError(fmt);
                const bool negative = arg.GetKind() == TFormatArg::kInt && arg.AsInt() < 0;
                // The magnitude is formed by unsigned subtraction, because negating the lowest
                // 64-bit value as a signed number would overflow.
                std::string digits = arg.GetKind() == TFormatArg::kInt
                                         ? UIntToStr64(negative ? 0 - static_cast<std::uint64_t>(arg.AsInt())
                                                                : static_cast<std::uint64_t>(arg.AsInt()))
                                         : UIntToStr64(arg.AsUInt());
                // Precision counts digits without the sign, so "%.3d" of -5 gives "-005".
                if (precision > static_cast<int>(digits.size()))
                    digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
                if (negative) text.push_back('-');
                text += digits;
                break;
            }
            case 'u':
            case 'x': {
                std::uint64_t v;
                if (arg.GetKind() == TFormatArg::kUInt) {
                    v = arg.AsUInt();
                } else if (arg.GetKind() == TFormatArg::kInt) {
                    const std::int64_t s = arg.AsInt();
                    // Negative values show their two's complement at the
                    // narrowest width that holds them.
                    if (s >= 0) v = static_cast<std::uint64_t>(s);
                    else if (s >= std::numeric_limits<std::int32_t>::min())
                        v = static_cast<std::uint32_t>(static_cast<std::int32_t>(s));
                    else v = static_cast<std::uint64_t>(s);
                } else {
                    FormatError(fmt);
                }
                // With -1 as argument, "%x" gives FFFFFFFF and "%u" gives 4294967295; -2147483649
                // no longer fits 32 bits and shows as FFFFFFFF7FFFFFFF.
                text = type == 'u' ? UIntToStr64(v) : IntToHex(v, precision < 0 ? 0 : precision);
                if (type == 'u' && precision > static_cast<int>(text.size()))
                    text.insert(0, static_cast<std::size_t>(precision) - text.size(), '0');
                break;
            }
            case 'f':
                text = FloatToStrF(ArgAsFloat(arg, fmt), ffFixed, 17, precision < 0 ? 2 : precision);
                break;
            case 'n':
                text = FloatToStrF(ArgAsFloat(arg, fmt), ffNumber, 17, precision < 0 ? 2 : precision);
                break;
            case 'm':
                text = FloatToStrF(ArgAsFloat(arg, fmt), ffCurrency, 17,
                                   precision < 0 ? FormatSettings.CurrencyDecimals : precision);
                break;
            case 'e':
                // For %e and %g the precision is passed as FloatToStrF's third argument, 15 by
                // default and at least 1; %f, %n and %m pass it as the fourth and keep the third
                // at 17.
                text = FloatToStrF(ArgAsFloat(arg, fmt), ffExponent, precision < 0 ? 15 : std::max(precision, 1), 3);
                break;
            case 'g':
                text = FloatToStrF(ArgAsFloat(arg, fmt), ffGeneral, precision < 0 ? 15 : std::max(precision, 1), 0);
                break;
            case 's': {
                // %s takes any kind of argument and writes numbers as text.
                text = ArgAsText(arg);
                // Precision counts bytes here, whereas width counts code points. Cutting "aé" (61
                // C3 A9) to 2 would split the é, so cut steps back to 1 and "a" remains.
                if (precision >= 0 && static_cast<std::size_t>(precision) < text.size()) {
                    // Cut on a code point boundary.
                    std::size_t cut = static_cast<std::size_t>(precision);
                    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
                    text.resize(cut);
                }
                break;
            }
            default:
                FormatError(fmt);
        }
        Pad(out, text, width, leftAlign);
    }
    return out;
}

void FmtStr(std::string& result, std::string_view fmt, std::initializer_list<TFormatArg> args) {
    // result is assigned only after Format has finished, so it keeps its old text if Format
    // raises.
    result = Format(fmt, args);
}

}  // namespace vx
