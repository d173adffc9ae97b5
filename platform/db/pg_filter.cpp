/*
 * Walks a parsed filter tree and writes it into an SQL builder as one condition, binding compared
 * literals as parameters along the way. Node handles the boolean structure and hands comparisons
 * and patterns to Compare and Like, which have the operand types checked before they write both
 * sides. Operand gives a field its quoted, collated form and a literal the type of the field
 * beside it, through PGValueForField, which builds on the SQLite value conversion. SQL is written
 * during the walk, so an exception leaves a partial condition in the builder that the caller has
 * to discard.
 */
#include "platform/db/pg_filter.h"

#include "platform/db/sqlite_filter.h"
#include "platform/db/sqlite_statement.h"

namespace vx {

namespace {

bool IsTextType(TFieldType t) { return t == ftString || t == ftMemo || t == ftFmtMemo; }

// Columns of the other types get a ::text cast before text operations; COLLATE on a type such as
// uuid is an error on the server.
bool NativeText(unsigned oid) { return oid == pgText || oid == pgVarchar || oid == pgBpchar || oid == pgName; }

const char* OpText(TFilterCompareOp op) {
    switch (op) {
    case fcEqual: return " = ";
    case fcNotEqual: return " <> ";
    case fcLess: return " < ";
    case fcLessEqual: return " <= ";
    case fcGreater: return " > ";
    case fcGreaterEqual: return " >= ";
    }
    return " = ";
}

// The engine's pattern as a LIKE pattern: its wildcards are the server's
// (* and ? too), and the server's escape character stands for itself.
std::string LikePattern(std::string_view pattern) {
    std::string out;
    // % and _ pass through the last branch unchanged. The pattern a*b? becomes a%b_, and one
    // backslash comes out as two.
    for (char c : pattern) {
        if (c == '*') out += '%';
        else if (c == '?') out += '_';
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

class TTranslator {
public:
    TTranslator(TPGBuilder& sql, const TPGFilterResolver& resolve, TFilterOptions options)
        : FSQL(sql), FResolve(resolve), FCaseInsensitive(options.Contains(foCaseInsensitive)),
          FPartial(!options.Contains(foNoPartialCompare)) {}

    void Node(const TFilterNode& node) {
        switch (node.Kind) {
        case fnAnd:
        case fnOr:
            // Each level writes its own parentheses, so the tree's grouping holds whatever the
            // precedence of AND, OR and NOT.
            FSQL << "(";
            Node(*node.Left);
            FSQL << (node.Kind == fnAnd ? " AND " : " OR ");
            Node(*node.Right);
            FSQL << ")";
            break;
        case fnNot:
            FSQL << "(NOT ";
            Node(*node.Left);
            FSQL << ")";
            break;
        case fnIsNull:
            FSQL << "(";
            Operand(*node.Left, nullptr, false);
            FSQL << (node.Negated ? " IS NOT NULL)" : " IS NULL)");
            break;
        case fnLike: Like(node); break;
        case fnCompare: Compare(node); break;
        case fnField: {
            TPGFilterColumn c = FResolve(node.FieldName);
            CheckFilterFieldCondition(c.DataType);
            // A boolean column is a condition by itself, while a number counts as true when it is
            // not zero. A NULL in the column stays NULL, also under NOT.
            FSQL << "(" << QuoteIdentifier(c.ColumnName) << (c.DataType == ftBoolean ? ")" : " <> 0)");
            break;
        }
        case fnConstant: {
            // A value that does not convert to a boolean counts as false instead of failing the
            // filter. NULL is written with a boolean cast, so it stays unknown under NOT.
            bool truth = false;
            try {
                truth = !node.Value.IsClear() && node.Value.AsBoolean();
            } catch (const Exception&) {
            }
            FSQL << (node.Value.IsClear() ? "NULL::boolean" : truth ? "TRUE" : "FALSE");
            break;
        }
        }
    }

private:
    // A field as the engine compares it: text by code point (and folded
    // when case does not matter), other types as they are.
    void Operand(const TFilterNode& node, const TPGFilterColumn* other, bool fold) {
        if (node.Kind == fnField) {
            TPGFilterColumn c = FResolve(node.FieldName);
            std::string name = QuoteIdentifier(c.ColumnName);
            if (IsTextType(c.DataType)) {
                if (!NativeText(c.TypeOid)) name += "::text";
                // COLLATE stands outside lower(), so folding follows the column's own collation
                // and only the comparison goes by code point.
                name = fold ? "lower(" + name + ") COLLATE \"C\"" : name + " COLLATE \"C\"";
            }
            FSQL << name;
        } else if (node.Kind == fnConstant) {
            TFieldType type = other ? other->DataType : ftUnknown;
            unsigned oid = other ? other->TypeOid : 0;
            const TVariant literal = FilterLiteralBeside(node.Value, type);
            // Without a field beside it a string literal is still bound as text. It is folded
            // exactly when the field is, or the two sides could not match.
            if (IsTextType(type) || (!other && literal.VarType() == varString)) {
                FSQL << (fold ? "lower(" : "(");
                FSQL.Param(PGValueForField(literal, ftString, pgText));
                FSQL << ")";
            } else {
                FSQL.Param(PGValueForField(literal, type, oid));
            }
        } else {
            throw EDatabaseError("Invalid filter expression: a comparison needs a field or a value on each side");
        }
    }

    bool Column(const TFilterNode& node, TPGFilterColumn& column) {
        if (node.Kind != fnField) return false;
        column = FResolve(node.FieldName);
        return true;
    }

    void Compare(const TFilterNode& node) {
        const TFilterNode& left = *node.Left;
        const TFilterNode& right = *node.Right;
        TPGFilterColumn lc, rc;
        bool lf = Column(left, lc), rf = Column(right, rc);
        // When both sides are NULL the left one is taken, and the right one is then tested with IS
        // NULL.
        const TFilterNode* nullSide = left.Kind == fnConstant && left.Value.IsClear()    ? &left
                                      : right.Kind == fnConstant && right.Value.IsClear() ? &right
                                                                                         : nullptr;
        if (nullSide) {
            const TFilterNode& other = nullSide == &left ? right : left;
            // Equality with a NULL literal is written as a null test, since "= NULL" in SQL would
            // accept no record at all.
            if (node.Op == fcEqual || node.Op == fcNotEqual) {
                FSQL << "(";
                Operand(other, nullptr, false);
                FSQL << (node.Op == fcEqual ? " IS NULL)" : " IS NOT NULL)");
            } else {
                FSQL << "FALSE";
            }
            return;
        }
        CheckFilterComparable(left, lf ? lc.DataType : ftUnknown, right, rf ? rc.DataType : ftUnknown);
        bool textual = (lf && IsTextType(lc.DataType)) || (rf && IsTextType(rc.DataType));
        bool fold = textual && FCaseInsensitive;
        // A trailing * in a string literal to the right of a text field asks for a prefix match.
        // Name = 'Sm*' becomes (starts_with("Name" COLLATE "C", ($1))) with Sm bound; a lone *
        // leaves an empty prefix, which matches every text that is not NULL. An inner * stays a
        // plain character here.
        if (FPartial && lf && IsTextType(lc.DataType) && right.Kind == fnConstant &&
            (node.Op == fcEqual || node.Op == fcNotEqual) && right.Value.VarType() == varString) {
            std::string text = right.Value.AsString();
            if (!text.empty() && text.back() == '*') {
                text.pop_back();
                FSQL << (node.Op == fcEqual ? "(" : "(NOT ");
                FSQL << "starts_with(";
                Operand(left, nullptr, fold);
                FSQL << ", " << (fold ? "lower(" : "(");
                FSQL.Param(TPGParam::Text(text, pgText));
                FSQL << ")))";
                return;
            }
        }
        FSQL << "(";
        // Each side gets the column of the opposite side, so a literal is bound with that field's
        // type and oid.
        Operand(left, rf ? &rc : nullptr, fold);
        FSQL << OpText(node.Op);
        Operand(right, lf ? &lc : nullptr, fold);
        FSQL << ")";
    }

    void Like(const TFilterNode& node) {
        if (node.Right->Kind != fnConstant) throw EPGFilterNotTranslatable{};
        auto typeOf = [&](const TFilterNode& side) {
            return side.Kind == fnField ? FResolve(side.FieldName).DataType : ftUnknown;
        };
        CheckFilterLike(*node.Left, typeOf(*node.Left), *node.Right, typeOf(*node.Right));
        FSQL << (node.Negated ? "(NOT (" : "((");
        // Stands in for a column so that a constant on the left is bound as text.
        TPGFilterColumn text{"", ftString, pgText};
        if (node.Left->Kind == fnField) {
            TPGFilterColumn c = FResolve(node.Left->FieldName);
            std::string name = QuoteIdentifier(c.ColumnName);
            if (!NativeText(c.TypeOid)) name += "::text";
            FSQL << (FCaseInsensitive ? "lower(" + name + ")" : name);
        } else {
            Operand(*node.Left, &text, FCaseInsensitive);
        }
        // Folding the pattern leaves %, _ and the backslash as they are. Name like 'Sm*' without
        // case becomes ((lower("Name") COLLATE "C" LIKE lower($1))) with Sm% bound.
        FSQL << " COLLATE \"C\" LIKE " << (FCaseInsensitive ? "lower(" : "(");
        // A NULL pattern makes the condition unknown, with or without the negation.
        if (node.Right->Value.IsClear()) FSQL << "NULL";
        else FSQL.Param(TPGParam::Text(LikePattern(node.Right->Value.AsString()), pgText));
        FSQL << ")))";
    }

    TPGBuilder& FSQL;
    // Compare resolves a field for its type and Operand resolves it again for its name, so the
    // resolver must give the same answer for repeated calls.
    const TPGFilterResolver& FResolve;
    bool FCaseInsensitive;
    bool FPartial;
};

}  // namespace

TPGParam PGValueForField(const TVariant& value, TFieldType type, unsigned oid) {
    TSQLiteValue v = SQLiteValueForField(value, type);
    switch (v.Type) {
    case svtNull: return TPGParam();
    case svtInteger:
        if (type == ftBoolean) return TPGParam::Text(v.Int ? "true" : "false", pgBool);
        // Integers go out as pgInt8 even beside a narrower column, so 3000000000 compared with a
        // four-byte integer is read and simply does not match. A numeric column keeps its own
        // type.
        return TPGParam::Text(std::to_string(v.Int), oid == pgNumeric ? pgNumeric : pgInt8);
    case svtFloat: {
        TPGParam p = TPGParam::FromVariant(TVariant(v.Float));
        p.Type = oid == pgNumeric ? pgNumeric : pgFloat8;
        return p;
    }
    case svtText:
    case svtBlob: break;
    }
    if (type == ftBlob || type == ftGraphic) return TPGParam::Bytes(v.Str);
    bool text = IsTextType(type);
    // Text fields are bound as pgText whatever their oid. Other values in text form take the
    // column's oid, which tells the server how to read them.
    return TPGParam::Text(v.Str, text ? pgText : oid);
}

void TranslatePGFilter(TPGBuilder& sql, const TFilterNode& node, const TPGFilterResolver& resolve,
                       TFilterOptions options) {
    TTranslator(sql, resolve, options).Node(node);
}

}  // namespace vx
