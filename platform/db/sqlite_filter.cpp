#include "platform/db/sqlite_filter.h"

#include <sqlite3.h>

#include <utility>

#include "platform/db/dataset_private.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

bool IsTextType(TFieldType t) { return t == ftString || t == ftMemo || t == ftFmtMemo; }

// Fields whose values SQL compares as the engine does when both are of it:
// texts, numbers, Booleans, and each date type with itself (a date's text
// is not a date-time's).
int CompareClass(TFieldType t) {
    if (IsTextType(t)) return 1;
    if (IsNumericFieldType(t)) return 2;
    if (t == ftBoolean) return 3;
    if (IsDateType(t)) return 4 + static_cast<int>(t);
    return 0;
}

bool IsNumberValue(const TVariant& v) { return v.IsNumeric() && v.VarType() != varBoolean; }

[[noreturn]] void NotTranslatable() { throw TSQLiteFilterNotTranslatable{}; }

[[noreturn]] void InvalidValue(const TVariant& value, const char* what) {
    throw EDatabaseError("Invalid filter expression: '" + VarToStr(value) + "' is not a valid " + what);
}

// A literal compared with a date, time or date-time field, as a point in time.
TDateTime DateForField(const TVariant& value) {
    TDateTime d = 0;
    if (value.VarType() == varString) {
        std::string text = Trim(value.AsString());
        if (!TryISOToDateTime(text, d) && !TryStrToDateTime(text, d)) InvalidValue(value, "date");
    } else if (value.IsNumeric()) {
        d = value.AsDateTime();
    } else {
        InvalidValue(value, "date");
    }
    return d;
}

}  // namespace

void CheckFilterFieldCondition(TFieldType type) {
    // The engine reads other values as Booleans its own way.
    if (!IsNumericFieldType(type) && type != ftBoolean) NotTranslatable();
}

// SQL compares values of one kind as the engine does; the engine's rules for
// mixed kinds (a text read as a number where it reads as one, for instance)
// are its own.
void CheckFilterComparable(const TFilterNode& left, TFieldType lt, const TFilterNode& right, TFieldType rt) {
    const bool leftField = left.Kind == fnField, rightField = right.Kind == fnField;
    if (leftField && rightField) {
        if (CompareClass(lt) == 0 || CompareClass(lt) != CompareClass(rt)) NotTranslatable();
        return;
    }
    if (!leftField && !rightField) NotTranslatable();
    const TFieldType type = leftField ? lt : rt;
    const TVariant& value = leftField ? right.Value : left.Value;
    const bool text = value.VarType() == varString;
    if (IsTextType(type) && text) return;
    if (IsNumericFieldType(type) && (text || IsNumberValue(value))) return;
    if (IsDateType(type) && text) return;
    if (type == ftBoolean && (text || value.VarType() == varBoolean)) return;
    NotTranslatable();
}

void CheckFilterLike(const TFilterNode& left, TFieldType lt, const TFilterNode& right, TFieldType rt) {
    // The engine matches the text of each value as it shows it.
    for (const auto& [side, type] : {std::pair{&left, lt}, std::pair{&right, rt}}) {
        if (side->Kind == fnField && !IsTextType(type)) NotTranslatable();
        if (side->Kind == fnConstant && !side->Value.IsClear() && side->Value.VarType() != varString)
            NotTranslatable();
    }
}

TVariant FilterLiteralBeside(const TVariant& value, TFieldType otherType) {
    try {
        // The literal as the engine reads it; a text it leaves a text beside
        // a field of another kind it compares by its own rules.
        TVariant literal = dataset_impl::FilterLiteralForField(value, otherType, {});
        if (literal.VarType() == varString && otherType != ftUnknown && !IsTextType(otherType)) NotTranslatable();
        SQLiteValueForField(literal, otherType);
        // A date field's text holds no time of day and a time field's no
        // day: SQL would compare a literal that has one without it, where
        // the engine compares the whole value.
        if (otherType == ftDate || otherType == ftTime) {
            const TDateTime d = DateForField(literal);
            if (d != (otherType == ftDate ? DateOf(d) : TimeOf(d))) NotTranslatable();
        }
        return literal;
    } catch (const EDatabaseError&) {
        // The engine compares a literal that is not of the field's kind by
        // its own rules (or refuses it when it binds).
        NotTranslatable();
    }
}

// A literal as the field it is compared with stores it.
TSQLiteValue SQLiteValueForField(const TVariant& value, TFieldType type) {
    if (value.IsClear()) return {};
    if (IsNumericFieldType(type) && value.VarType() == varString) {
        std::int64_t i;
        double d;
        std::string text = Trim(value.AsString());
        if (TryStrToInt64(text, i)) return TSQLiteValue::FromInt(i);
        if (TryStrToFloat(text, d)) return TSQLiteValue::FromVariant(TVariant(d));
        InvalidValue(value, "number");
    }
    if (type == ftBoolean) {
        if (value.VarType() == varString) {
            std::string text = Trim(value.AsString());
            if (SameText(text, "true")) return TSQLiteValue::FromInt(1);
            if (SameText(text, "false")) return TSQLiteValue::FromInt(0);
            InvalidValue(value, "Boolean value");
        }
        return TSQLiteValue::FromInt(value.AsBoolean() ? 1 : 0);
    }
    if (IsDateType(type)) {
        const TDateTime d = DateForField(value);
        TSQLiteValue v;
        v.Type = svtText;
        // As the dataset writes such a field: a date-time in full, even at
        // midnight.
        if (type == ftTime) v.Str = TimeToISO(d);
        else if (type == ftDate) v.Str = DateToISO(d);
        else v.Str = DateTimeToISO(d);
        return v;
    }
    if (IsTextType(type) && value.VarType() != varString) {
        TSQLiteValue v;
        v.Type = svtText;
        v.Str = value.AsString();
        return v;
    }
    return TSQLiteValue::FromVariant(value);
}

namespace {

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

class TFilterTranslator {
public:
    TFilterTranslator(TSQLiteBuilder& sql, const TSQLiteFilterResolver& resolve, TFilterOptions options)
        : FSQL(sql), FResolve(resolve), FCaseInsensitive(options.Contains(foCaseInsensitive)),
          FPartial(!options.Contains(foNoPartialCompare)) {}

    void Node(const TFilterNode& node) {
        switch (node.Kind) {
        case fnAnd:
        case fnOr:
            FSQL << "(";
            Node(*node.Left);
            FSQL << (node.Kind == fnAnd ? " AND " : " OR ");
            Node(*node.Right);
            FSQL << ")";
            break;
        case fnNot:
            // As in the engine, a comparison with a null is unknown, and
            // so is its negation: SQL's own logic.
            FSQL << "(NOT ";
            Node(*node.Left);
            FSQL << ")";
            break;
        case fnIsNull:
            FSQL << "(";
            Operand(*node.Left, ftUnknown);
            FSQL << (node.Negated ? " IS NOT NULL)" : " IS NULL)");
            break;
        case fnLike: Like(node); break;
        case fnCompare: Compare(node); break;
        case fnField: {
            CheckFilterFieldCondition(TypeOf(node));
            FSQL << "(";
            Operand(node, ftUnknown);
            FSQL << " <> 0)";
            break;
        }
        case fnConstant: {
            bool truth = false;
            try {
                truth = !node.Value.IsClear() && node.Value.AsBoolean();
            } catch (const Exception&) {
            }
            FSQL << (node.Value.IsClear() ? "NULL" : truth ? "1" : "0");
            break;
        }
        }
    }

private:
    TFieldType TypeOf(const TFilterNode& node) {
        return node.Kind == fnField ? FResolve(node.FieldName).DataType : ftUnknown;
    }

    void Operand(const TFilterNode& node, TFieldType otherType) {
        if (node.Kind == fnField) {
            FSQL << QuoteIdentifier(FResolve(node.FieldName).ColumnName);
        } else if (node.Kind == fnConstant) {
            const TSQLiteValue value = SQLiteValueForField(FilterLiteralBeside(node.Value, otherType), otherType);
            FSQL.Param(value);
        } else {
            throw EDatabaseError("Invalid filter expression: a comparison needs a field or a value on each side");
        }
    }

    void Compare(const TFilterNode& node) {
        const TFilterNode& left = *node.Left;
        const TFilterNode& right = *node.Right;
        TFieldType lt = TypeOf(left), rt = TypeOf(right);
        // "x = null" and "x <> null" test for null; other comparisons with
        // null are false.
        const TFilterNode* nullSide = left.Kind == fnConstant && left.Value.IsClear()    ? &left
                                      : right.Kind == fnConstant && right.Value.IsClear() ? &right
                                                                                         : nullptr;
        if (nullSide) {
            const TFilterNode& other = nullSide == &left ? right : left;
            if (node.Op == fcEqual || node.Op == fcNotEqual) {
                FSQL << "(";
                Operand(other, ftUnknown);
                FSQL << (node.Op == fcEqual ? " IS NULL)" : " IS NOT NULL)");
            } else {
                FSQL << "0";
            }
            return;
        }
        CheckFilterComparable(left, lt, right, rt);
        bool textual = IsTextType(lt) || IsTextType(rt);
        // field = 'abc*' (or <>) with a text field: a prefix test.
        const TFilterNode* fieldSide = left.Kind == fnField ? &left : nullptr;
        const TFilterNode* constSide = right.Kind == fnConstant ? &right : nullptr;
        if (FPartial && IsTextType(lt) && fieldSide && constSide && (node.Op == fcEqual || node.Op == fcNotEqual) &&
            constSide->Value.VarType() == varString) {
            std::string text = constSide->Value.AsString();
            if (!text.empty() && text.back() == '*') {
                text.pop_back();
                TSQLiteValue prefix;
                prefix.Type = svtText;
                prefix.Str = text;
                FSQL << (node.Op == fcEqual ? "(" : "(NOT (");
                FSQL << "substr(";
                Operand(*fieldSide, ftUnknown);
                FSQL << ", 1, length(";
                FSQL.Param(prefix);
                FSQL << ")) = ";
                FSQL.Param(prefix);
                if (FCaseInsensitive) FSQL << " COLLATE vx_nocase";
                FSQL << (node.Op == fcEqual ? ")" : "))");
                return;
            }
        }
        FSQL << "(";
        Operand(left, rt);
        FSQL << OpText(node.Op);
        Operand(right, lt);
        if (textual && FCaseInsensitive) FSQL << " COLLATE vx_nocase";
        FSQL << ")";
    }

    void Like(const TFilterNode& node) {
        TFieldType lt = TypeOf(*node.Left);
        CheckFilterLike(*node.Left, lt, *node.Right, TypeOf(*node.Right));
        FSQL << (node.Negated ? "(NOT " : "(");
        FSQL << "vx_like(";
        Operand(*node.Left, ftString);
        FSQL << ", ";
        Operand(*node.Right, IsTextType(lt) ? lt : ftString);
        FSQL << (FCaseInsensitive ? ", 1))" : ", 0))");
    }

    TSQLiteBuilder& FSQL;
    const TSQLiteFilterResolver& FResolve;
    bool FCaseInsensitive;
    bool FPartial;
};

void LikeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    auto text = [](sqlite3_value* v) {
        const unsigned char* s = sqlite3_value_text(v);
        return std::string_view(s ? reinterpret_cast<const char*>(s) : "",
                                static_cast<std::size_t>(sqlite3_value_bytes(v)));
    };
    bool ci = sqlite3_value_int(argv[2]) != 0;
    sqlite3_result_int(context, MatchLikePattern(text(argv[0]), text(argv[1]), ci) ? 1 : 0);
}

int NoCaseCollation(void*, int n1, const void* s1, int n2, const void* s2) {
    return AnsiCompareText(std::string_view(static_cast<const char*>(s1), static_cast<std::size_t>(n1)),
                           std::string_view(static_cast<const char*>(s2), static_cast<std::size_t>(n2)));
}

}  // namespace

void TranslateFilter(TSQLiteBuilder& sql, const TFilterNode& node, const TSQLiteFilterResolver& resolve,
                     TFilterOptions options) {
    TFilterTranslator(sql, resolve, options).Node(node);
}

void RegisterSQLiteFilterFunctions(sqlite3* db) {
    sqlite3_create_function(db, "vx_like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction,
                            nullptr, nullptr);
    sqlite3_create_collation(db, "vx_nocase", SQLITE_UTF8, nullptr, NoCaseCollation);
}

}  // namespace vx
