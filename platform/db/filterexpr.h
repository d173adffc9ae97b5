#pragma once

// The filter expression language of TDataSet::Filter, parsed into a tree
// that the engine evaluates on records and that a SQL dataset can turn
// into a WHERE clause with bound parameters.
//
//   expr     := or
//   or       := and { "or" and }
//   and      := not { "and" not }
//   not      := "not" not | compare
//   compare  := operand [ ("=" | "<>" | "<" | "<=" | ">" | ">=") operand
//                       | "is" ["not"] "null"
//                       | ["not"] "like" operand ]
//             | "(" expr ")"
//   operand  := field | 'string' | number | "true" | "false" | "null"
//   field    := identifier | "[" any text but "]" "]"
//
// Keywords ignore case. Strings are in single quotes ('it''s'); a string
// compared with a date, time or number field is read as that type
// (dates as yyyy-mm-dd or in the format settings' short date format).
// "like" takes % or * for any run of characters and _ or ? for one
// character. "x = null" and "x <> null" mean "x is null" and
// "x is not null". A comparison with a null value is false.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/variant.h"

namespace vx {

enum TFilterNodeKind : std::uint8_t {
    fnField,     // a field reference: FieldName
    fnConstant,  // a literal: Value (string, integer, double, boolean or null)
    fnCompare,   // Left Op Right
    fnLike,      // Left like Right (Negated: not like)
    fnIsNull,    // Left is null (Negated: is not null)
    fnAnd,       // Left and Right
    fnOr,        // Left or Right
    fnNot,       // not Left
};

enum TFilterCompareOp : std::uint8_t { fcEqual, fcNotEqual, fcLess, fcLessEqual, fcGreater, fcGreaterEqual };

struct TFilterNode {
    TFilterNodeKind Kind = fnConstant;
    TFilterCompareOp Op = fcEqual;
    bool Negated = false;
    std::string FieldName;  // fnField, as written (without brackets)
    TVariant Value;         // fnConstant
    std::unique_ptr<TFilterNode> Left, Right;
    int Depth = 1;          // levels from this node down to its deepest leaf
};

// How deep an expression may nest (parentheses, "not", and chains of
// "and"/"or", which nest one level per operand). Every walk over the tree
// recurses, so deeper text is refused rather than allowed to exhaust the
// stack.
inline constexpr int MaxFilterDepth = 1000;

// Parses text; raises EDatabaseError "Invalid filter expression: <reason>
// at position <n>" for text that is not an expression or nests deeper than
// MaxFilterDepth. An empty or blank
// text gives nullptr (no filter).
std::unique_ptr<TFilterNode> ParseFilterExpression(std::string_view text);

// The field names the expression refers to, in order of appearance.
std::vector<std::string> FilterFieldNames(const TFilterNode& node);

// True when text matches the like pattern (% * any run, _ ? one code
// point); caseInsensitive folds letter case.
bool MatchLikePattern(std::string_view text, std::string_view pattern, bool caseInsensitive);

}  // namespace vx
