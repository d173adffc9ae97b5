/*
 * Turns the text of a filter condition into a tree of TFilterNode, lists the fields such a tree
 * uses, and separately tests text against wildcard patterns. The parser is a recursive descent
 * with one token of lookahead. Advance cuts the next token out of the text into FToken, and the
 * Parse methods branch on it, from loosest to tightest binding: or, and, not, comparison, operand.
 * Each of them starts with FToken on the first token of its construct and leaves it on the first
 * token after it. Errors leave through Fail, which ends the whole parse.
 */
#include "platform/db/filterexpr.h"

#include <algorithm>
#include <cctype>

#include "platform/db/dbtypes.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// A bracketed name gets its own kind, so [and] or [null] is a field, while the bare word is
// tkIdent and may be a keyword.
enum TTokenKind : std::uint8_t { tkEnd, tkIdent, tkField, tkString, tkNumber, tkSymbol };

struct TToken {
    TTokenKind Kind = tkEnd;
    std::string Text;
    std::size_t Pos = 0;  // 0-based byte offset
};

class TFilterParser {
public:
    // Only a view is kept, so the text must outlive the parser. The first token is read here, so a
    // malformed start already fails in the constructor.
    explicit TFilterParser(std::string_view text) : FText(text) { Advance(); }

    std::unique_ptr<TFilterNode> Parse() {
        auto node = ParseOr();
        // ParseOr stops at the first token it can't use, so leftovers must be refused here: in "a
        // = 1 b" the b would otherwise be dropped silently.
        if (FToken.Kind != tkEnd) Fail("unexpected '" + FToken.Text + "'");
        return node;
    }

private:
    // Must not return: callers such as the tkEnd case in ParseOperand have no break or return
    // after it. The position reported is that of FToken, so Advance sets Pos before it can fail.
    [[noreturn]] void Fail(const std::string& reason) const {
        DatabaseError("Invalid filter expression: " + reason + " at position " +
                      std::to_string(FToken.Pos + 1));
    }

    bool IsKeyword(const char* word) const { return FToken.Kind == tkIdent && SameText(FToken.Text, word); }
    bool IsSymbol(const char* symbol) const { return FToken.Kind == tkSymbol && FToken.Text == symbol; }

    void Advance() {
        std::size_t i = FPos;
        while (i < FText.size() && static_cast<unsigned char>(FText[i]) <= ' ') ++i;
        FToken = TToken{};
        FToken.Pos = i;
        if (i >= FText.size()) {
            FPos = i;
            return;
        }
        char c = FText[i];
        // The dot keeps a name like T.Id in one token, and bytes from 0x80 up let UTF-8 names
        // through without decoding. The cast matters because isalnum is undefined for negative
        // char values.
        auto identChar = [](char ch) {
            auto u = static_cast<unsigned char>(ch);
            return std::isalnum(u) || ch == '_' || ch == '.' || u >= 0x80;
        };
        if (c == '\'') {
            std::string value;
            ++i;
            for (;;) {
                if (i >= FText.size()) Fail("unterminated string");
                if (FText[i] == '\'') {
                    // A doubled quote stands for one quote inside the string, so 'it''s' yields
                    // it's.
                    if (i + 1 < FText.size() && FText[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += FText[i++];
            }
            FToken.Kind = tkString;
            FToken.Text = std::move(value);
        } else if (c == '[') {
            // The name runs to the first ']', so a field name can't contain that character.
            std::size_t close = FText.find(']', i + 1);
            if (close == std::string_view::npos) Fail("missing ']'");
            FToken.Kind = tkField;
            FToken.Text = std::string(FText.substr(i + 1, close - i - 1));
            if (Trim(FToken.Text).empty()) Fail("empty field name");
            i = close + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < FText.size() && std::isdigit(static_cast<unsigned char>(FText[i + 1])))) {
            std::size_t start = i;
            while (i < FText.size() && std::isdigit(static_cast<unsigned char>(FText[i]))) ++i;
            if (i < FText.size() && FText[i] == '.') {
                ++i;
                while (i < FText.size() && std::isdigit(static_cast<unsigned char>(FText[i]))) ++i;
            }
            if (i < FText.size() && (FText[i] == 'e' || FText[i] == 'E')) {
                // The exponent is taken only if a digit follows. In "1e+" the scan stays on the e,
                // which the check below then rejects.
                std::size_t j = i + 1;
                if (j < FText.size() && (FText[j] == '+' || FText[j] == '-')) ++j;
                if (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) {
                    i = j;
                    while (i < FText.size() && std::isdigit(static_cast<unsigned char>(FText[i]))) ++i;
                }
            }
            // Refuses "12ab" instead of reading it as 12 followed by a name. A dot is let through,
            // so "1.2.3" splits into 1.2 and .3, and the parser rejects the second number.
            if (i < FText.size() && identChar(FText[i]) && FText[i] != '.') {
                // Points the message at the offending character instead of the start of the
                // number.
                FToken.Pos = i;
                Fail("invalid number");
            }
            FToken.Kind = tkNumber;
            FToken.Text = std::string(FText.substr(start, i - start));
        } else if (identChar(c)) {
            std::size_t start = i;
            while (i < FText.size() && identChar(FText[i])) ++i;
            FToken.Kind = tkIdent;
            FToken.Text = std::string(FText.substr(start, i - start));
        } else {
            // Two-character symbols come first; otherwise "<=" would be read as "<" and then "=".
            static const char* const symbols[] = {"<>", "<=", ">=", "!=", "=", "<", ">", "(", ")", "-"};
            for (const char* s : symbols) {
                std::string_view sv(s);
                if (FText.substr(i, sv.size()) == sv) {
                    FToken.Kind = tkSymbol;
                    FToken.Text = std::string(sv);
                    i += sv.size();
                    break;
                }
            }
            if (FToken.Kind != tkSymbol) {
                FToken.Text = std::string(1, c);
                Fail("unexpected '" + FToken.Text + "'");
            }
        }
        FPos = i;
    }

    // Builds inner nodes, with a null right side for the unary kinds. The depth check is needed
    // besides Descend: "a or b or c" is parsed in a loop without nesting, yet each operator adds a
    // tree level that recursive walks such as CollectNames must descend.
    std::unique_ptr<TFilterNode> Binary(TFilterNodeKind kind, std::unique_ptr<TFilterNode> left,
                                        std::unique_ptr<TFilterNode> right) const {
        auto node = std::make_unique<TFilterNode>();
        node->Kind = kind;
        node->Depth = 1 + std::max(left ? left->Depth : 0, right ? right->Depth : 0);
        node->Left = std::move(left);
        node->Right = std::move(right);
        if (node->Depth > MaxFilterDepth) Fail("the expression is nested too deeply");
        return node;
    }

    // Counts one level of recursive descent; the parser itself must not run
    // out of stack on deeply nested text.
    void Descend() {
        // Callers decrement after the nested parse, so this counts open levels, not the total:
        // "(a) and (b)" never exceeds 1. Parentheses add no node, so Depth alone would not notice
        // a long run of them.
        if (++FNesting > MaxFilterDepth) Fail("the expression is nested too deeply");
    }

    // The loop makes the operator left-associative: "a or b or c" becomes (a or b) or c. Since
    // ParseAnd supplies the operands, "a or b and c" groups as a or (b and c).
    std::unique_ptr<TFilterNode> ParseOr() {
        auto left = ParseAnd();
        while (IsKeyword("or")) {
            Advance();
            left = Binary(fnOr, std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<TFilterNode> ParseAnd() {
        auto left = ParseNot();
        while (IsKeyword("and")) {
            Advance();
            left = Binary(fnAnd, std::move(left), ParseNot());
        }
        return left;
    }

    // Sits above the comparison, so "not a = 1" negates the whole comparison and not just a.
    std::unique_ptr<TFilterNode> ParseNot() {
        if (IsKeyword("not")) {
            Advance();
            Descend();
            auto operand = ParseNot();
            --FNesting;
            return Binary(fnNot, std::move(operand), nullptr);
        }
        return ParseCompare();
    }

    std::unique_ptr<TFilterNode> ParseCompare() {
        // Parentheses group conditions, not operands: the inner node is returned at once, so in
        // "(a) = 1" the "=" is left over and Parse rejects it.
        if (IsSymbol("(")) {
            Advance();
            Descend();
            auto inner = ParseOr();
            --FNesting;
            if (!IsSymbol(")")) Fail("missing ')'");
            Advance();
            return inner;
        }
        auto left = ParseOperand();
        if (FToken.Kind == tkSymbol && FToken.Text != "(" && FToken.Text != ")" && FToken.Text != "-") {
            TFilterCompareOp op = fcEqual;
            // A reference into FToken, which Advance overwrites, so the operator has to be settled
            // before moving on. With the parentheses and "-" excluded above, the final else can
            // only be ">=".
            const std::string& s = FToken.Text;
            if (s == "=") op = fcEqual;
            else if (s == "<>" || s == "!=") op = fcNotEqual;
            else if (s == "<") op = fcLess;
            else if (s == "<=") op = fcLessEqual;
            else if (s == ">") op = fcGreater;
            else op = fcGreaterEqual;
            Advance();
            auto right = ParseOperand();
            bool leftNull = left->Kind == fnConstant && left->Value.IsNull();
            bool rightNull = right->Kind == fnConstant && right->Value.IsNull();
            // Equality with a literal null on either side becomes a null test, so "a = null" gives
            // the same tree as "a is null", and "null <> a" the same as "a is not null". Ordering
            // operators keep their fnCompare node.
            if ((leftNull || rightNull) && (op == fcEqual || op == fcNotEqual)) {
                auto node = Binary(fnIsNull, leftNull ? std::move(right) : std::move(left), nullptr);
                node->Negated = op == fcNotEqual;
                return node;
            }
            auto node = Binary(fnCompare, std::move(left), std::move(right));
            node->Op = op;
            return node;
        }
        if (IsKeyword("is")) {
            Advance();
            bool negated = false;
            if (IsKeyword("not")) {
                negated = true;
                Advance();
            }
            if (!IsKeyword("null")) Fail("'null' expected");
            Advance();
            auto node = Binary(fnIsNull, std::move(left), nullptr);
            node->Negated = negated;
            return node;
        }
        bool negated = false;
        // This is the infix not of "a not like 'x%'"; a leading not was already consumed by
        // ParseNot.
        if (IsKeyword("not")) {
            negated = true;
            Advance();
            if (!IsKeyword("like")) Fail("'like' expected");
        }
        if (IsKeyword("like")) {
            Advance();
            auto node = Binary(fnLike, std::move(left), ParseOperand());
            node->Negated = negated;
            return node;
        }
        // A bare boolean field or literal stands for itself.
        if (left->Kind == fnConstant && left->Value.VarType() != varBoolean) Fail("comparison expected");
        // A lone field gets here whatever its type, since the parser knows no field types; a lone
        // 5 or 'x' was refused above.
        return left;
    }

    std::unique_ptr<TFilterNode> ParseOperand() {
        auto node = std::make_unique<TFilterNode>();
        switch (FToken.Kind) {
            case tkEnd: Fail("operand expected");
            case tkString:
                node->Kind = fnConstant;
                node->Value = TVariant(FToken.Text);
                break;
            case tkField:
                node->Kind = fnField;
                node->FieldName = Trim(FToken.Text);
                break;
            case tkNumber: node->Value = NumberValue(FToken.Text, false); node->Kind = fnConstant; break;
            case tkSymbol:
                // A minus is accepted only directly before a number literal, so "-a" and "--5"
                // fail. The Advance after the switch then consumes the number itself.
                if (FToken.Text == "-") {
                    Advance();
                    if (FToken.Kind != tkNumber) Fail("number expected");
                    node->Kind = fnConstant;
                    node->Value = NumberValue(FToken.Text, true);
                    break;
                }
                Fail("operand expected before '" + FToken.Text + "'");
            case tkIdent: {
                // These words can name a field only in brackets, as in [like]. null, true and
                // false are absent because they are valid operands, handled below.
                static const char* const reserved[] = {"and", "or", "not", "is", "like"};
                for (const char* word : reserved)
                    if (SameText(FToken.Text, word)) Fail("operand expected before '" + FToken.Text + "'");
                node->Kind = fnConstant;
                if (SameText(FToken.Text, "null")) node->Value = TVariant::Null();
                else if (SameText(FToken.Text, "true")) node->Value = TVariant(true);
                else if (SameText(FToken.Text, "false")) node->Value = TVariant(false);
                else {
                    node->Kind = fnField;
                    node->FieldName = FToken.Text;
                }
                break;
            }
        }
        Advance();
        return node;
    }

    // The sign is joined before conversion because -9223372036854775808 fits in 64 bits while its
    // positive counterpart does not. Whole numbers outside that range fall through to double, as
    // does text with a dot or exponent: 5 stays an integer, 5.0 does not.
    TVariant NumberValue(const std::string& text, bool negative) const {
        std::string s = negative ? "-" + text : text;
        std::int64_t i = 0;
        if (text.find_first_of(".eE") == std::string::npos && TryStrToInt64(s, i)) return TVariant(i);
        TFormatSettings invariant;
        double d = 0;
        if (!TryStrToFloat(s, d, invariant)) Fail("invalid number");
        return TVariant(d);
    }

    std::string_view FText;
    // Where the next scan starts, just past the token held in FToken.
    std::size_t FPos = 0;
    int FNesting = 0;
    TToken FToken;
};

// Visits the left side before the right and keeps duplicates: "a = 1 or b = a" gives a, b, a.
void CollectNames(const TFilterNode& node, std::vector<std::string>& names) {
    if (node.Kind == fnField) names.push_back(node.FieldName);
    if (node.Left) CollectNames(*node.Left, names);
    if (node.Right) CollectNames(*node.Right, names);
}

}  // namespace

// Blank text yields a null pointer instead of an error, so callers must check the result before
// using it.
std::unique_ptr<TFilterNode> ParseFilterExpression(std::string_view text) {
    if (Trim(text).empty()) return nullptr;
    return TFilterParser(text).Parse();
}

std::vector<std::string> FilterFieldNames(const TFilterNode& node) {
    std::vector<std::string> names;
    CollectNames(node, names);
    return names;
}

bool MatchLikePattern(std::string_view text, std::string_view pattern, bool caseInsensitive) {
    // Decoding first makes a single-character wildcard consume one code point instead of one byte
    // of a multi-byte character.
    std::u32string t = Utf8ToUtf32(text), p = Utf8ToUtf32(pattern);
    if (caseInsensitive) {
        for (auto& c : t) c = UnicodeLower(c);
        for (auto& c : p) c = UnicodeLower(c);
    }
    // Greedy matching with one backtrack point: the last run wildcard.
    std::size_t ti = 0, pi = 0, star = std::u32string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == U'_' || p[pi] == U'?' || p[pi] == t[ti])) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && (p[pi] == U'%' || p[pi] == U'*')) {
            // The wildcard first takes an empty run; mark remembers where the text after that run
            // begins.
            star = pi++;
            mark = ti;
        } else if (star != std::u32string::npos) {
            // On a mismatch the last wildcard swallows one more character and matching resumes
            // behind it. For "abab" against "%ab", the pattern is used up after two characters, so
            // mark moves to 1, fails there, moves to 2 and then matches to the end.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && (p[pi] == U'%' || p[pi] == U'*')) ++pi;
    // With the text used up, only trailing run wildcards may remain: "ab" matches "ab%" but not
    // "ab_".
    return pi == p.size();
}

}  // namespace vx
