// The text form format and its conversion to and from the binary one.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/classes/filer.h"
#include "platform/classes/form_format.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/sysutils.h"

namespace vx {

using namespace formformat;

namespace {

// --- binary to text

// Names the text form can carry: identifiers, joined by dots.
bool IsDottedIdent(std::string_view name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const auto dot = name.find('.', start);
        if (!IsValidIdent(name.substr(start, dot == std::string_view::npos ? dot : dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

class TBinaryToText {
public:
    TBinaryToText(TStream& input, TStream& output) : FReader(input), FOutput(output) {}

    void Convert() {
        FReader.ReadSignature();
        ConvertObject(0);
    }

private:
    void Write(std::string_view text) { FOutput.WriteBuffer(text); }
    void NewLine(int indent) {
        Write("\n");
        Write(std::string(static_cast<std::size_t>(indent), ' '));
    }

    void ConvertObject(int indent) {
        if (indent / 2 > MaxDepth) FReader.Error("Components nested too deeply");
        TFilerFlags flags;
        int childPos;
        std::string className, name;
        FReader.ReadComponentHeader(flags, childPos, className, name);
        if (!name.empty() && !IsValidIdent(name)) FReader.Error("Invalid component name");
        Write(std::string(static_cast<std::size_t>(indent), ' '));
        Write(flags.Contains(ffInline) ? "inline " : flags.Contains(ffInherited) ? "inherited " : "object ");
        if (!name.empty()) Write(name + ": ");
        Write(className);
        if (childPos >= 0) Write(" [" + std::to_string(childPos) + "]");
        Write("\n");
        while (!FReader.EndOfList()) ConvertProperty(indent + 2);
        FReader.ReadListEnd();
        while (!FReader.EndOfList()) ConvertObject(indent + 2);
        FReader.ReadListEnd();
        Write(std::string(static_cast<std::size_t>(indent), ' ') + "end\n");
    }

    void ConvertProperty(int indent) {
        const std::string name = FReader.ReadStr();
        if (!IsDottedIdent(name)) FReader.Error("Invalid property name");
        Write(std::string(static_cast<std::size_t>(indent), ' ') + name + " = ");
        ConvertValue(indent + 2);
        Write("\n");
    }

    static std::string FloatText(double value) {
        if (!std::isfinite(value)) {
            if (std::isnan(value)) return "0.0";
            return value > 0 ? "1.0E9999" : "-1.0E9999";
        }
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        std::string text = buffer;
        // The shortest form that reads back exactly.
        for (int precision = 1; precision < 17; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
            if (std::strtod(buffer, nullptr) == value) {
                text = buffer;
                break;
            }
        }
        if (text.find_first_of(".eE") == std::string::npos) text += ".0";
        for (char& c : text)
            if (c == 'e') c = 'E';
        return text;
    }

    // Exactly the raw value's four decimals, trailing zeros dropped.
    static std::string CurrencyText(std::int64_t raw) {
        const bool negative = raw < 0;
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
        std::string fraction = std::to_string(magnitude % 10000);
        fraction.insert(0, 4 - fraction.size(), '0');
        while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
        return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
    }

    static std::string QuotedText(std::string_view text, int indent) {
        if (text.empty()) return "''";
        std::string out;
        bool quoted = false;
        std::size_t lineStart = 0;
        std::size_t pos = 0;
        while (pos < text.size()) {
            if (out.size() - lineStart > 64) {
                if (quoted) out += '\'';
                quoted = false;
                out += " +\n" + std::string(static_cast<std::size_t>(indent), ' ');
                lineStart = out.size();
            }
            const auto c = static_cast<unsigned char>(text[pos]);
            if (c >= 32 && c < 127) {
                if (!quoted) out += '\'';
                quoted = true;
                out += static_cast<char>(c);
                if (c == '\'') out += '\'';
                ++pos;
            } else {
                if (quoted) out += '\'';
                quoted = false;
                const char32_t cp = Utf8Next(text, pos);
                out += '#' + std::to_string(static_cast<std::uint32_t>(cp));
            }
        }
        if (quoted) out += '\'';
        return out;
    }

    void ConvertValue(int indent) {
        const TValueType type = FReader.NextValue();
        switch (type) {
            case vaList: {
                if (indent / 2 > MaxDepth * 2) FReader.Error("Lists nested too deeply");
                FReader.ReadValue();
                Write("(");
                while (!FReader.EndOfList()) {
                    NewLine(indent);
                    ConvertValue(indent + 2);
                }
                FReader.ReadListEnd();
                Write(")");
                return;
            }
            case vaInt8:
            case vaInt16:
            case vaInt32:
            case vaInt64:
                Write(std::to_string(FReader.ReadInt64()));
                return;
            case vaExtended:
            case vaDouble:
                Write(FloatText(FReader.ReadFloat()));
                return;
            case vaSingle:
                Write(FloatText(FReader.ReadSingle()) + "s");
                return;
            case vaCurrency:
                Write(CurrencyText(FReader.ReadCurrencyRaw()) + "c");
                return;
            case vaDate:
                Write(FloatText(FReader.ReadDate()) + "d");
                return;
            case vaString:
            case vaLString:
            case vaUTF8String:
            case vaWString:
                Write(QuotedText(FReader.ReadString(), indent));
                return;
            case vaIdent:
            case vaFalse:
            case vaTrue:
            case vaNil: {
                const std::string ident = FReader.ReadIdent();
                if (!IsDottedIdent(ident)) FReader.Error("Invalid identifier");
                Write(ident);
                return;
            }
            case vaSet: {
                std::string text = "[";
                bool first = true;
                for (const std::string& member : FReader.ReadSet()) {
                    if (!IsValidIdent(member)) FReader.Error("Invalid set member");
                    if (!first) text += ", ";
                    text += member;
                    first = false;
                }
                Write(text + "]");
                return;
            }
            case vaBinary: {
                const std::string data = FReader.ReadBinary();
                Write("{");
                static const char* digits = "0123456789ABCDEF";
                for (std::size_t i = 0; i < data.size(); ++i) {
                    if (i % 32 == 0) NewLine(indent);
                    const auto b = static_cast<unsigned char>(data[i]);
                    const char hex[2] = {digits[b >> 4], digits[b & 15]};
                    Write(std::string_view(hex, 2));
                }
                Write("}");
                return;
            }
            case vaCollection: {
                if (indent / 2 > MaxDepth * 2) FReader.Error("Collections nested too deeply");
                FReader.ReadValue();
                Write("<");
                while (!FReader.EndOfList()) {
                    NewLine(indent);
                    Write("item");
                    if (const TValueType next = FReader.NextValue();
                        next == vaInt8 || next == vaInt16 || next == vaInt32)
                        Write(" [" + std::to_string(FReader.ReadInteger()) + "]");
                    Write("\n");
                    FReader.ReadListBegin();
                    while (!FReader.EndOfList()) ConvertProperty(indent + 2);
                    FReader.ReadListEnd();
                    Write(std::string(static_cast<std::size_t>(indent), ' ') + "end");
                }
                FReader.ReadListEnd();
                Write(">");
                return;
            }
            case vaNull:
                FReader.ReadValue();
                FReader.Error("Invalid property value");
        }
        // Not a value tag at all.
        FReader.ReadValue();
        FReader.Error("Invalid property value");
    }

    TReader FReader;
    TStream& FOutput;
};

// --- text to binary

using TLineMap = std::vector<std::pair<std::int64_t, int>>;

enum TTokenKind : std::uint8_t { tokEof, tokSymbol, tokName, tokString, tokInteger, tokFloat, tokHex };

class TTextToBinary {
public:
    TTextToBinary(std::string_view text, TStream& output, TLineMap* lines)
        : FText(text), FWriter(output), FOutput(output), FLines(lines) {
        // A leading byte-order mark is not part of the text.
        if (FText.size() >= 3 && FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
        Next();
    }

    void Convert() {
        try {
            FWriter.WriteSignature();
            ConvertObject(0);
            if (FKind != tokEof) Error("Text after the end of the form");
        } catch (const EWriteError& e) {
            // A value the binary form cannot hold (a currency out of range).
            Error(e.Message());
        }
    }

private:
    [[noreturn]] void Error(const std::string& message) const {
        throw EReadError(message + " (line " + std::to_string(FTokenLine) + ")");
    }

    void Mark() {
        if (FLines) FLines->emplace_back(FOutput.GetPosition(), FTokenLine);
    }

    // The tokenizer.
    void SkipBlanks() {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '\n') {
                ++FLine;
                ++FPos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++FPos;
            } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
                while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
            } else {
                break;
            }
        }
    }

    static bool IsNameStart(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

    void Next() {
        SkipBlanks();
        FTokenLine = FLine;
        FToken.clear();
        if (FPos >= FText.size()) {
            FKind = tokEof;
            return;
        }
        const char c = FText[FPos];
        if (IsNameStart(c)) {
            const std::size_t start = FPos;
            while (FPos < FText.size() && (IsNameChar(FText[FPos]) || FText[FPos] == '.')) ++FPos;
            FToken = std::string(FText.substr(start, FPos - start));
            FKind = tokName;
            return;
        }
        if (c == '\'' || c == '#') {
            ReadStringToken();
            return;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '$') {
            if ((c == '-' || c == '+') &&
                (FPos + 1 >= FText.size() || !(std::isdigit(static_cast<unsigned char>(FText[FPos + 1])) ||
                                               FText[FPos + 1] == '$'))) {
                FToken = std::string(1, c);
                FKind = tokSymbol;
                ++FPos;
                return;
            }
            ReadNumberToken();
            return;
        }
        FToken = std::string(1, c);
        FKind = tokSymbol;
        ++FPos;
    }

    void ReadStringToken() {
        std::string value;
        for (;;) {
            if (FPos < FText.size() && FText[FPos] == '\'') {
                ++FPos;
                for (;;) {
                    if (FPos >= FText.size() || FText[FPos] == '\n') Error("Unterminated string");
                    const char ch = FText[FPos++];
                    if (ch == '\'') {
                        if (FPos < FText.size() && FText[FPos] == '\'') {
                            value += '\'';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    value += ch;
                }
            } else if (FPos < FText.size() && FText[FPos] == '#') {
                ++FPos;
                std::uint32_t code = 0;
                const std::size_t start = FPos;
                const bool hex = FPos < FText.size() && FText[FPos] == '$';
                if (hex) ++FPos;
                while (FPos < FText.size() &&
                       (hex ? std::isxdigit(static_cast<unsigned char>(FText[FPos]))
                            : std::isdigit(static_cast<unsigned char>(FText[FPos])))) {
                    const char d = FText[FPos++];
                    const std::uint32_t digit =
                        d <= '9' ? static_cast<std::uint32_t>(d - '0')
                                 : static_cast<std::uint32_t>((d | 0x20) - 'a' + 10);
                    code = code * (hex ? 16 : 10) + digit;
                    if (code > 0x10FFFF) Error("Invalid character code");
                }
                if (FPos == start + (hex ? 1 : 0)) Error("Invalid character code");
                if (code >= 0xD800 && code <= 0xDFFF) Error("Invalid character code");
                AppendUtf8(value, code);
            } else {
                break;
            }
            // Pieces written together form one string; '+' joins pieces
            // across blanks and lines.
            if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
            const std::size_t save = FPos;
            const int saveLine = FLine;
            SkipBlanks();
            if (FPos < FText.size() && FText[FPos] == '+') {
                ++FPos;
                SkipBlanks();
                if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
                FTokenLine = FLine;
                Error("A string was expected after '+'");
            }
            FPos = save;
            FLine = saveLine;
            break;
        }
        if (!IsValidUtf8(value)) Error("Invalid UTF-8 text");
        FToken = std::move(value);
        FKind = tokString;
    }

    void ReadNumberToken() {
        const std::size_t start = FPos;
        if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
        if (FPos < FText.size() && FText[FPos] == '$') {
            ++FPos;
            while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
            FToken = std::string(FText.substr(start, FPos - start));
            FKind = tokHex;
            return;
        }
        bool isFloat = false;
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                ++FPos;
            } else if (c == '.' || c == 'E' || c == 'e') {
                isFloat = true;
                ++FPos;
                if ((c == 'E' || c == 'e') && FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+'))
                    ++FPos;
            } else {
                break;
            }
        }
        FToken = std::string(FText.substr(start, FPos - start));
        FKind = isFloat ? tokFloat : tokInteger;
        if (FPos < FText.size()) {
            const char suffix = static_cast<char>(FText[FPos] | 0x20);
            if (suffix == 's' || suffix == 'c' || suffix == 'd') {
                FSuffix = suffix;
                ++FPos;
                FKind = tokFloat;
                return;
            }
        }
        FSuffix = 0;
    }

    bool IsSymbol(char c) const { return FKind == tokSymbol && FToken.size() == 1 && FToken[0] == c; }
    void Expect(char c) {
        if (!IsSymbol(c)) Error(std::string("'") + c + "' expected");
        Next();
    }
    bool IsName(std::string_view name) const { return FKind == tokName && SameText(FToken, name); }
    std::string ExpectName(const char* what) {
        if (FKind != tokName) Error(std::string(what) + " expected");
        std::string name = FToken;
        if (name.size() > 255) Error("Name too long");
        Next();
        return name;
    }

    void ConvertObject(int depth) {
        if (depth > MaxDepth) Error("Objects nested too deeply");
        TFilerFlags flags;
        if (IsName("inherited")) flags += ffInherited;
        else if (IsName("inline")) flags += ffInline;
        else if (!IsName("object")) Error("'object' expected");
        Mark();
        Next();
        std::string name;
        std::string className = ExpectName("A class name");
        if (IsSymbol(':')) {
            Next();
            name = std::move(className);
            className = ExpectName("A class name");
        }
        int childPos = -1;
        if (IsSymbol('[')) {
            Next();
            if (FKind != tokInteger) Error("A position expected");
            childPos = ParseInt();
            Next();
            Expect(']');
            flags += ffChildPos;
        }
        if (!IsValidIdent(className) || (!name.empty() && !IsValidIdent(name)))
            Error("Invalid object name");
        if (!flags.Empty()) FWriter.WriteValue(static_cast<TValueType>(0xF0 | flags.Bits()));
        if (childPos >= 0) FWriter.WriteInteger(childPos);
        FWriter.WriteStr(className);
        FWriter.WriteStr(name);
        while (!IsName("end") && !IsName("object") && !IsName("inherited") && !IsName("inline")) {
            if (FKind == tokEof) Error("'end' expected");
            ConvertProperty(depth);
        }
        FWriter.WriteListEnd();
        while (!IsName("end")) {
            if (FKind == tokEof) Error("'end' expected");
            ConvertObject(depth + 1);
        }
        FWriter.WriteListEnd();
        Next();
    }

    void ConvertProperty(int depth) {
        Mark();
        const std::string name = ExpectName("A property name");
        FWriter.WriteStr(name);
        Expect('=');
        ConvertValue(depth);
    }

    // A plain decimal with at most four decimals, read exactly as a raw
    // currency; false for anything else (exponents, more decimals).
    static bool ParseCurrency(std::string_view text, std::int64_t& raw) {
        bool negative = false;
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
            negative = text[0] == '-';
            text.remove_prefix(1);
        }
        const auto dot = text.find('.');
        const std::string_view whole = text.substr(0, dot);
        std::string fraction(dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1));
        if (whole.empty() || fraction.size() > 4) return false;
        for (const char c : whole)
            if (c < '0' || c > '9') return false;
        for (const char c : fraction)
            if (c < '0' || c > '9') return false;
        fraction.append(4 - fraction.size(), '0');
        const std::string digits = std::string(whole) + fraction;
        std::uint64_t magnitude = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return false;
        if (magnitude > (negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1)) return false;
        raw = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
        return true;
    }

    int ParseInt() {
        std::int64_t value = 0;
        if (!TryStrToInt64(FToken, value) || value < INT32_MIN || value > INT32_MAX) Error("Invalid integer");
        return static_cast<int>(value);
    }

    void ConvertValue(int depth) {
        if (depth > MaxDepth * 2) Error("Values nested too deeply");
        Mark();
        switch (FKind) {
            case tokInteger: {
                std::int64_t value = 0;
                if (!TryStrToInt64(FToken, value)) Error("Invalid integer " + FToken);
                FWriter.WriteInteger(value);
                Next();
                return;
            }
            case tokHex: {
                std::string digits = FToken;
                const bool negative = digits[0] == '-';
                digits.erase(0, digits.find('$') + 1);
                std::uint64_t value = 0;
                const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
                if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
                    Error("Invalid integer " + FToken);
                const auto signedValue = static_cast<std::int64_t>(value);
                FWriter.WriteInteger(negative ? -signedValue : signedValue);
                Next();
                return;
            }
            case tokFloat: {
                errno = 0;
                char* end = nullptr;
                const std::string text = FToken;
                const double value = std::strtod(text.c_str(), &end);
                if (end != text.c_str() + text.size()) Error("Invalid number " + text);
                switch (FSuffix) {
                    case 's': FWriter.WriteSingle(static_cast<float>(value)); break;
                    case 'c': {
                        std::int64_t raw = 0;
                        if (ParseCurrency(text, raw)) FWriter.WriteCurrencyRaw(raw);
                        else FWriter.WriteCurrency(value);
                        break;
                    }
                    case 'd': FWriter.WriteDate(value); break;
                    default: FWriter.WriteFloat(value); break;
                }
                Next();
                return;
            }
            case tokString:
                FWriter.WriteString(FToken);
                Next();
                return;
            case tokName:
                if (!IsValidIdent(FToken) && FToken.find('.') == std::string::npos) Error("Invalid value " + FToken);
                if (FToken.size() > 255) Error("Name too long");
                FWriter.WriteIdent(FToken);
                Next();
                return;
            case tokSymbol:
                break;
            case tokEof:
                Error("A value expected");
        }
        if (IsSymbol('[')) {
            Next();
            std::vector<std::string> members;
            while (!IsSymbol(']')) {
                if (!members.empty()) Expect(',');
                members.push_back(ExpectName("A set member"));
                if (members.size() > 64) Error("Too many set members");
            }
            Next();
            FWriter.WriteSet(members);
            return;
        }
        if (IsSymbol('(')) {
            Next();
            FWriter.WriteListBegin();
            while (!IsSymbol(')')) {
                if (FKind == tokEof) Error("')' expected");
                ConvertValue(depth + 1);
            }
            Next();
            FWriter.WriteListEnd();
            return;
        }
        if (IsSymbol('{')) {
            std::string data;
            int high = -1;
            while (FPos < FText.size() && FText[FPos] != '}') {
                const char c = FText[FPos++];
                if (c == '\n') ++FLine;
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
                int digit;
                if (c >= '0' && c <= '9') digit = c - '0';
                else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') digit = (c | 0x20) - 'a' + 10;
                else {
                    FTokenLine = FLine;
                    Error("Invalid binary data");
                }
                if (high < 0) {
                    high = digit;
                } else {
                    data += static_cast<char>(high * 16 + digit);
                    high = -1;
                }
            }
            FTokenLine = FLine;
            if (FPos >= FText.size()) Error("'}' expected");
            if (high >= 0) Error("Odd number of hex digits");
            ++FPos;
            FWriter.WriteBinary(data);
            Next();
            return;
        }
        if (IsSymbol('<')) {
            Next();
            FWriter.WriteValue(vaCollection);
            while (!IsSymbol('>')) {
                if (!IsName("item")) Error("'item' expected");
                Next();
                if (IsSymbol('[')) {
                    Next();
                    if (FKind != tokInteger) Error("A position expected");
                    FWriter.WriteInteger(ParseInt());
                    Next();
                    Expect(']');
                }
                FWriter.WriteListBegin();
                while (!IsName("end")) {
                    if (FKind == tokEof) Error("'end' expected");
                    ConvertProperty(depth + 1);
                }
                Next();
                FWriter.WriteListEnd();
            }
            Next();
            FWriter.WriteListEnd();
            return;
        }
        Error("Invalid value '" + FToken + "'");
    }

    std::string_view FText;
    TWriter FWriter;
    TStream& FOutput;
    TLineMap* FLines;
    std::size_t FPos = 0;
    int FLine = 1;
    int FTokenLine = 1;
    TTokenKind FKind = tokEof;
    std::string FToken;
    char FSuffix = 0;
};

std::string ReadAll(TStream& input) {
    const std::int64_t size = input.GetSize() - input.GetPosition();
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    input.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    return text;
}

TComponent* ReadText(std::string_view text, TComponent* instance) {
    TMemoryStream binary;
    TLineMap lines;
    TTextToBinary(text, binary, &lines).Convert();
    binary.SetPosition(0);
    TReader reader(binary);
    reader.SetPositionNamer([&lines](std::int64_t offset) {
        auto it = std::upper_bound(lines.begin(), lines.end(), offset,
                                   [](std::int64_t o, const std::pair<std::int64_t, int>& e) { return o < e.first; });
        if (it == lines.begin()) return std::string("line 1");
        return "line " + std::to_string(std::prev(it)->second);
    });
    return reader.ReadRootComponent(instance);
}

}  // namespace

void ObjectBinaryToText(TStream& input, TStream& output) { TBinaryToText(input, output).Convert(); }

void ObjectTextToBinary(TStream& input, TStream& output) {
    const std::string text = ReadAll(input);
    TTextToBinary(text, output, nullptr).Convert();
}

std::string ComponentToText(TComponent* instance, TComponent* ancestor) {
    TMemoryStream binary;
    binary.WriteDescendent(instance, ancestor);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    return text.DataString();
}

TComponent* ReadComponentText(std::string_view text, TComponent* instance) { return ReadText(text, instance); }

TComponent* ReadComponentRes(std::string_view resourceName, TComponent* instance) {
    const auto data = FindResource(resourceName);
    if (!data) throw EResNotFound("Resource " + std::string(resourceName) + " not found");
    if (data->size() >= 4 && data->substr(0, 4) == std::string_view(Signature, 4)) {
        TMemoryStream binary(*data);
        return binary.ReadComponent(instance);
    }
    return ReadText(*data, instance);
}

}  // namespace vx
