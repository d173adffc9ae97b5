/*
 * Lets a dataset browse, filter, search, edit and sum the rows of a PostgreSQL table or query, a
 * page at a time. Opening runs PrepareSource, which TPGTable and TPGQuery each supply: it fills
 * the column maps, the FROM clause, the key columns and the write target from which TPGDataSet
 * builds its statements. A table with a row key is read by key values (FKeysetMode), while a view
 * or a query is read by row position. BuildWhere must come after PrepareSource, because it looks
 * fields up in the new column map. A bookmark is one leading byte and then the encoded key, which
 * comparing, updating and deleting decode again.
 */
#include "platform/db/pg_dataset.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/classes/typinfo.h"
#include "platform/db/datasource.h"
#include "platform/db/pg_filter.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

bool IsTextType(TFieldType t) { return t == ftString || t == ftMemo || t == ftFmtMemo; }

// Column types the server compares as text without a cast. Text fields over other types, such as
// uuid or an enumeration, get "::text" in InternalLocate and in the conflict check of WriteRecord.
bool NativeText(unsigned oid) { return oid == pgText || oid == pgVarchar || oid == pgBpchar || oid == pgName; }

// Numeric text with at most 14 digits before the point and 4 after fits
// the engine's currency exactly.
bool NumericFitsCurrency(int precision, int scale) {
    // numeric(18,4) leaves 14 digits before the point and passes; numeric(19,4) leaves 15 and
    // fails. A numeric without a declared precision arrives here with -1, fails the first test and
    // so becomes a float field.
    return precision > 0 && scale >= 0 && scale <= 4 && precision - scale <= 14;
}

// The field type of a column of type oid; readOnly for types the dataset
// shows as text but cannot write.
TFieldType FieldTypeFor(unsigned oid, char category, int precision, int scale, bool autoInc, bool& readOnly) {
    // Set on every call, so the caller's earlier value does not matter; the default branch alone
    // can turn it on. Known types that lose their write access for other reasons, such as
    // generated columns, are handled in AddFieldDef.
    readOnly = false;
    switch (oid) {
    case pgInt2: return ftSmallint;
    // An identity or serial column becomes ftAutoInc for int4 alone; the same column as int2 or
    // int8 keeps its plain integer type.
    case pgInt4: return autoInc ? ftAutoInc : ftInteger;
    case pgInt8:
    case pgOid: return ftLargeint;
    case pgFloat4:
    case pgFloat8: return ftFloat;
    case pgNumeric: return NumericFitsCurrency(precision, scale) ? ftCurrency : ftFloat;
    case pgBool: return ftBoolean;
    case pgDate: return ftDate;
    case pgTime: return ftTime;
    case pgTimestamp:
    case pgTimestampTz: return ftDateTime;
    case pgBytea: return ftBlob;
    case pgText:
    case pgVarchar:
    case pgBpchar:
    case pgName:
    case pgChar:
    case pgUuid:
    case pgJson:
    case pgJsonb: return ftString;
    default:
        // Enumerations take their labels as text; arrays and the rest are
        // shown as the server writes them.
        readOnly = category != 'E';
        return ftString;
    }
}

// Leading digits are read and the rest is ignored. Text that does not start with a number, or a
// number beyond 64 bits, gives 0, because from_chars then leaves v as it was.
std::int64_t ParseInt(std::string_view t) {
    std::int64_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

double ParseDouble(std::string_view t) {
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // For a number such as 1e400, from_chars reports an error and leaves v alone, while strtod
    // gives the infinity or the tiny value nearest to it. strtod needs a terminated string, hence
    // the copy.
    if (ec != std::errc()) {
        // "NaN", "Infinity", "-Infinity" and numerics out of double's range.
        std::string s(t);
        v = std::strtod(s.c_str(), nullptr);
        if (s == "NaN") v = std::nan("");
    }
    return v;
}

// A date, time or timestamp as the server writes it in the ISO style; the
// offset of a timestamptz is dropped (the value is as the session's time
// zone shows it) and fractions are kept to the millisecond.
bool ParseDateTime(std::string_view t, TDateTime& value) {
    // A date before year 1 is refused, which ReadCell turns into a NULL field.
    if (t.size() >= 3 && t.substr(t.size() - 3) == " BC") return false;
    std::string s(t);
    // Where the time of day starts: after "yyyy-mm-dd " in a timestamp, at
    // the start of a time; a date alone has none (and no offset).
    const bool dated = s.size() >= 10 && s[4] == '-';
    if (!dated || s.size() > 10) {
        const std::size_t timeStart = dated ? 11 : 0;
        // Starting one character into the time keeps the dashes of the date from being taken for
        // an offset. "2024-02-29 13:45:00.123456+01" loses "+01" first; the dot is then at 19 and
        // the text 26 long, so the cut at 23 leaves "2024-02-29 13:45:00.123".
        std::size_t sign = s.find_first_of("+-", timeStart + 1);
        if (sign != std::string::npos) s.erase(sign);
        std::size_t dot = s.find('.', timeStart);
        if (dot != std::string::npos && s.size() > dot + 4) s.erase(dot + 4);
    }
    return TryISOToDateTime(s, value);
}

// A character that is no hex digit counts as 0; nothing is reported.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// bytea in the hex output format ("\x0a0b").
void DecodeBytea(std::string_view t, std::string& out) {
    out.clear();
    // Text without the "\x" prefix is taken over unchanged as the value.
    if (t.size() < 2 || t[0] != '\\' || t[1] != 'x') {
        out.assign(t);
        return;
    }
    // Two digits make one byte: "\x0a0b" is 6 characters long and gives (6 - 2) / 2 = 2 bytes, 10
    // and 11. The loop bound i + 1 < size leaves out a last digit that has no partner.
    out.reserve((t.size() - 2) / 2);
    for (std::size_t i = 2; i + 1 < t.size(); i += 2)
        out += static_cast<char>(HexDigit(t[i]) * 16 + HexDigit(t[i + 1]));
}

// Turns one non-null cell into a field value. Numbers, booleans and dates also empty Str, since
// the value may be a reused one and SameFieldValue compares Str for every type: leftover text
// would make an untouched field look edited.
void ReadCell(std::string_view t, TFieldType type, TFieldValue& value) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        value.SetInt(ParseInt(t));
        if (!value.Str.empty()) value.Str.clear();
        return;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        value.SetFloat(ParseDouble(t));
        if (!value.Str.empty()) value.Str.clear();
        return;
    case ftBoolean:
        value.SetInt(!t.empty() && t[0] == 't' ? 1 : 0);
        if (!value.Str.empty()) value.Str.clear();
        return;
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TDateTime d = 0;
        // A date that cannot be represented becomes NULL instead of failing the whole page.
        if (ParseDateTime(t, d)) value.SetFloat(d);
        else value.Clear();
        if (!value.Str.empty()) value.Str.clear();
        return;
    }
    case ftBlob:
    case ftGraphic:
        value.Null = false;
        DecodeBytea(t, value.Str);
        return;
    default:
        value.Null = false;
        AssignBytes(value.Str, t.data(), t.size());
        return;
    }
}

// Numeric text by value: sign, integer digits, fraction; NaN after every
// number, as the server orders it.
int CompareNumericText(std::string_view a, std::string_view b) {
    auto rank = [](std::string_view s) {
        if (s == "NaN") return 2;
        if (s == "Infinity") return 1;
        if (s == "-Infinity") return -1;
        return 0;
    };
    // Special values are settled before any digits are looked at. Ordinary numbers rank 0, so
    // -Infinity (-1) sorts below them, Infinity (1) above them and NaN (2) above both; two equal
    // special values compare as equal.
    int ra = rank(a), rb = rank(b);
    if (ra != 0 || rb != 0) return ra == rb ? 0 : (ra < rb ? -1 : 1);
    auto split = [](std::string_view s, bool& negative, std::string_view& whole, std::string_view& fraction) {
        negative = !s.empty() && s[0] == '-';
        if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
        std::size_t dot = s.find('.');
        whole = s.substr(0, dot);
        fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
        while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
        while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    };
    bool na, nb;
    std::string_view wa, fa, wb, fb;
    // After the split, leading zeros of the whole part and trailing zeros of the fraction are
    // gone, so "12.50" and "12.5" both become "12" and "5". Without that, the length and text
    // comparisons below would tell equal numbers apart.
    split(a, na, wa, fa);
    split(b, nb, wb, fb);
    bool za = wa.empty() && fa.empty(), zb = wb.empty() && fb.empty();
    // "-0.00" has nothing left in either part and must equal "0", so a zero loses its sign.
    if (za) na = false;
    if (zb) nb = false;
    if (na != nb) return na ? -1 : 1;
    int magnitude;
    // With leading zeros gone, the longer whole part is the larger number: "9" is below "10" by
    // length, although it is above it as text. Fractions do compare as text: "5" is above "45", as
    // 0.5 is above 0.45.
    if (wa.size() != wb.size()) magnitude = wa.size() < wb.size() ? -1 : 1;
    else if (int c = wa.compare(wb); c != 0) magnitude = c < 0 ? -1 : 1;
    else if (int f = fa.compare(fb); f != 0) magnitude = f < 0 ? -1 : 1;
    else magnitude = 0;
    // Between two negative numbers the larger magnitude is the smaller value.
    return na ? -magnitude : magnitude;
}

// NaN equals NaN and is above every other number, as the server sorts it. The plain operators
// would find NaN neither below nor above anything, and so equal to everything.
int CompareDoubles(double a, double b) {
    bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Days since 1970-01-01 of a civil date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end. For 1970-01-01, y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0, the
    // start of the count.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// A timestamptz's text ("2024-02-29 13:45:00.5+01", offsets to the second)
// as microseconds since 1970 in UTC.
std::int64_t TimestampTzMicros(std::string_view t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::size_t i = 0;
    auto number = [&](int& out) {
        out = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') out = out * 10 + (t[i++] - '0');
        if (i < t.size() && (t[i] == '-' || t[i] == ':' || t[i] == ' ')) ++i;
    };
    number(y);
    number(mo);
    number(d);
    number(h);
    number(mi);
    number(s);
    std::int64_t micros = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        int digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            if (digits < 6) micros = micros * 10 + (t[i] - '0');
            ++digits;
            ++i;
        }
        // The fraction is brought to six digits: ".5" is read as 5 with one digit and multiplied
        // by ten five times, giving 500000 microseconds. Digits past the sixth were skipped above.
        for (; digits < 6; ++digits) micros *= 10;
    }
    std::int64_t offset = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        bool negative = t[i++] == '-';
        int oh = 0, om = 0, os = 0;
        number(oh);
        number(om);
        number(os);
        offset = (oh * 3600 + om * 60 + os) * (negative ? -1 : 1);
    }
    // The offset is taken off to reach UTC: 13:45 at +01 is 12:45 UTC. Two texts written with
    // different offsets thus compare by the instant they name.
    std::int64_t seconds = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
                           h * 3600 + mi * 60 + s - offset;
    return seconds * 1000000 + micros;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPGDataSet

TPGDataSet::TPGDataSet(TComponent* owner) : TKeysetDataSet(owner) {}

// An exception must not leave a destructor, so a failing Close is swallowed. The derived class is
// already gone at this point, so virtual calls made by Close reach the versions of this class or
// its bases.
TPGDataSet::~TPGDataSet() {
    try {
        Close();
    } catch (...) {
    }
}

// Writing needs a target table and the names of the columns that identify a row. PrepareSource
// leaves FWriteTable empty for views and for queries that do not select the whole row key, which
// makes those read-only here.
bool TPGDataSet::GetCanModify() const {
    return !FReadOnly && !FWriteTable.empty() && GetConnection() && !GetConnection()->GetReadOnly() &&
           !FIdentityNames.empty();
}

// The pointer is used right after CheckConnection, so this relies on that call not returning when
// there is no connection.
TPGConnection& TPGDataSet::Connection() const {
    CheckConnection();
    return *GetConnection();
}

void TPGDataSet::InternalInitFieldDefs() {
    CheckConnection();
    GetFieldDefs().Clear();
    // With true, PrepareSource stops once the field definitions are filled and leaves the column
    // maps and key columns alone.
    PrepareSource(true);
}

// The order matters: PrepareSource sets the column maps and the reading mode, the field types are
// then copied for ReadRow, and BuildWhere comes last because it needs both the maps and the mode.
void TPGDataSet::InternalOpen() {
    CheckConnection();
    PrepareSource(false);
    FDefTypes.clear();
    // The types are kept in field order, so that index i in FDefTypes, in FColumns and in a result
    // row means the same field.
    for (const auto& def : GetFieldDefs()) FDefTypes.push_back(def->GetDataType());
    InvalidateCache();
    FReadStatements = 0;
    FRowsRead = 0;
    BuildWhere();
}

void TPGDataSet::InternalClose() { InvalidateCache(); }

void TPGDataSet::InternalRefresh() { InvalidateCache(); }

// The condition is rebuilt before the cache is dropped, so that rows read from then on come from
// the new filter.
void TPGDataSet::InternalFilterChanged() {
    BuildWhere();
    InvalidateCache();
}

// Builds the condition that the reading, counting and searching statements share, and sets
// FAppliesFilter. That flag is true when the server's rows are exactly the ones wanted; when
// false, the server may return rows that the filter or the master range excludes, and
// InternalLocate and GetScaledSums do not rely on SQL alone.
void TPGDataSet::BuildWhere() {
    FWhere = TPGBuilder();
    const TFilterNode* filter = GetFilterExpression();
    bool filterEvent = GetFiltered() && OnFilterRecord.Assigned();
    // Rows read by position get no condition, because leaving rows out would shift the numbers of
    // those after them. The server therefore answers the full selection only when nothing
    // restricts it.
    if (!FKeysetMode) {
        FAppliesFilter = !filter && !HasMasterRange() && !filterEvent;
        return;
    }
    bool applies = !filterEvent;
    auto conjoin = [&](const TPGBuilder& part) {
        if (part.Empty()) return;
        if (!FWhere.Empty()) FWhere << " AND ";
        FWhere.Append(part);
    };
    if (HasMasterRange()) {
        TPGBuilder range;
        for (const TMasterRangeItem& item : GetMasterRange()) {
            int def = item.Field->GetFieldNo() - 1;
            // A field without a table column cannot be compared by the server. The remaining items
            // still narrow the rows, and FAppliesFilter records that the narrowing is incomplete.
            if (def < 0 || FColumns[static_cast<std::size_t>(def)].Column.empty()) {
                applies = false;
                continue;
            }
            const TColumnMap& column = FColumns[static_cast<std::size_t>(def)];
            if (!range.Empty()) range << " AND ";
            range << QuoteIdentifier(column.Column) << " = ";
            // A null master value matches no detail record.
            range.Param(PGValueForField(item.Value, item.Field->GetDataType(), column.TypeOid));
        }
        conjoin(range);
    }
    if (filter) {
        // The condition is built apart from FWhere, so one that proves untranslatable halfway is
        // dropped whole and leaves no fragment behind.
        TPGBuilder condition;
        TPGFilterResolver resolve = [this](std::string_view name) {
            // An unknown name is an error for the user and passes through the handler below, which
            // catches EPGFilterNotTranslatable alone.
            TField* field = FindField(name);
            if (!field) throw EDatabaseError("Field '" + std::string(name) + "' not found");
            int def = field->GetFieldNo() - 1;
            // A calculated field, or one with no column behind it, gives up the translation of the
            // whole filter without an error.
            if (field->GetFieldKind() != fkData || def < 0 || FColumns[static_cast<std::size_t>(def)].Column.empty())
                throw EPGFilterNotTranslatable{};
            const TColumnMap& column = FColumns[static_cast<std::size_t>(def)];
            return TPGFilterColumn{column.Column, field->GetDataType(), column.TypeOid};
        };
        try {
            TranslatePGFilter(condition, *filter, resolve, GetFilterOptions());
            conjoin(condition);
        } catch (const EPGFilterNotTranslatable&) {
            applies = false;
        }
    }
    FAppliesFilter = applies;
}

// --- statements

TPGResult TPGDataSet::Run(const TPGBuilder& sql) const {
    std::vector<TPGParam> params = FQueryParams;
    params.insert(params.end(), sql.Binds().begin(), sql.Binds().end());
    ++FReadStatements;
    return Connection().Execute(sql.SQL(static_cast<int>(FQueryParams.size()) + 1), params);
}

// Reversing flips every column: "a DESC, b ASC" becomes "a ASC, b DESC". The server's default
// place for NULL flips along with the direction, which is what Condition counts on.
std::string TPGDataSet::OrderBy(bool reverse) const {
    std::string out;
    for (const TPGOrderColumn& c : FKeyset) {
        if (!out.empty()) out += ", ";
        out += QuoteIdentifier(c.Name) + ((c.Descending != reverse) ? " DESC" : " ASC");
    }
    return out;
}

// The names come in the order of FKeyset, because FirstKey reads result column k as key column k.
std::string TPGDataSet::KeySelectList() const {
    std::string out;
    for (const TPGOrderColumn& c : FKeyset) out += (out.empty() ? "" : ", ") + QuoteIdentifier(c.Name);
    return out;
}

// The callers deal with NULL before they come here; a null value would be sent as whatever text it
// holds. The column's type goes along, so the server compares in that type and not as text.
TPGParam TPGDataSet::KeyParam(const TSQLiteValue& value, const TPGOrderColumn& column) const {
    if (value.Type == svtInteger) return TPGParam::Text(std::to_string(value.Int), column.TypeOid);
    return TPGParam::Text(value.Str, column.TypeOid);
}

// In the server's default order a NULL comes after every value when the
// column ascends and before every value when it descends: in both, NULL
// is the greatest. "After v" in a direction is then "greater than v" or
// "less than v" with NULL counted as the greatest.
void TPGDataSet::Condition(TPGBuilder& sql, const TSQLiteKey& key, bool forward, bool inclusive) const {
    const std::size_t n = FKeyset.size();
    auto greater = [&](std::size_t i) { return forward != FKeyset[i].Descending; };
    // A row comparison takes one operator for all columns and has no answer when a NULL decides
    // it. It is used only if every column is NOT NULL, no key value is NULL and all directions
    // agree: for name "M" and id 7 going forward, ("name", "id") > ($1, $2).
    bool rowCompare = true;
    for (std::size_t i = 0; i < n; ++i)
        if (!FKeyset[i].NotNull || key[i].IsNull() || FKeyset[i].Descending != FKeyset[0].Descending)
            rowCompare = false;
    if (rowCompare) {
        // One row comparison, which an index over the columns answers.
        sql << "(";
        for (std::size_t i = 0; i < n; ++i) sql << (i ? ", " : "") << QuoteIdentifier(FKeyset[i].Name);
        sql << ") " << (greater(0) ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<")) << " (";
        for (std::size_t i = 0; i < n; ++i) {
            if (i) sql << ", ";
            sql.Param(KeyParam(key[i], FKeyset[i]));
        }
        sql << ")";
        return;
    }
    // The first column's bound, for an index over it to start from.
    if (FKeyset[0].NotNull && !key[0].IsNull()) {
        sql << QuoteIdentifier(FKeyset[0].Name) << (greater(0) ? " >= " : " <= ");
        sql.Param(KeyParam(key[0], FKeyset[0]));
        sql << " AND ";
    }
    // Tests that column i alone lies beyond the key. Past a value in the greater direction come
    // larger values and then NULL, hence "OR IS NULL"; before a NULL come all the values. In the
    // lesser direction "<" drops NULL by itself.
    auto after = [&](std::size_t i) {
        const std::string name = QuoteIdentifier(FKeyset[i].Name);
        if (key[i].IsNull()) {
            sql << name << " IS NOT NULL";
        } else if (greater(i)) {
            sql << (FKeyset[i].NotNull ? "" : "(") << name << " > ";
            sql.Param(KeyParam(key[i], FKeyset[i]));
            if (!FKeyset[i].NotNull) sql << " OR " << name << " IS NULL)";
        } else {
            sql << name << " < ";
            sql.Param(KeyParam(key[i], FKeyset[i]));
        }
    };
    auto equal = [&](std::size_t i) {
        sql << QuoteIdentifier(FKeyset[i].Name);
        if (key[i].IsNull()) {
            sql << " IS NULL";
        } else {
            sql << " = ";
            sql.Param(KeyParam(key[i], FKeyset[i]));
        }
    };
    // after(0) OR (equal(0) AND (after(1) OR (equal(1) AND ...))), where a
    // NULL has nothing after it in the greater direction.
    std::size_t open = 0;
    // Each round opens a bracket, and one more before descending to the next column; all are
    // closed at the end. For ascending a (nullable) and b (NOT NULL) with key 5, 9, forward and
    // not inclusive: ((a > 5 OR a IS NULL) OR (a = 5 AND (b > 9))).
    for (std::size_t i = 0; i < n; ++i) {
        sql << "(";
        ++open;
        const bool some = !(key[i].IsNull() && greater(i));
        if (some) after(i);
        if (i + 1 == n) {
            if (inclusive) {
                if (some) sql << " OR ";
                equal(i);
            } else if (!some) {
                // A NULL in the last column with nothing after it still needs an operand here, and
                // FALSE is the one that matches no row.
                sql << "FALSE";
            }
        } else {
            if (some) sql << " OR ";
            sql << "(";
            ++open;
            equal(i);
            sql << " AND ";
        }
    }
    for (; open > 0; --open) sql << ")";
}

// Matches one row by its identifying columns, which are the last FIdentityColumns entries of
// FKeyset. With a keyset of Name and Id and one identity column, first is 1 and the condition is
// on Id. NULL needs IS NULL, as "= NULL" is not true for any row.
void TPGDataSet::IdentityCondition(TPGBuilder& sql, const TSQLiteKey& identity) const {
    const std::size_t first = FKeyset.size() - FIdentityColumns;
    for (std::size_t k = 0; k < identity.size(); ++k) {
        if (k) sql << " AND ";
        const TPGOrderColumn& c = FKeyset[first + k];
        sql << QuoteIdentifier(c.Name);
        if (identity[k].IsNull()) {
            sql << " IS NULL";
        } else {
            sql << " = ";
            sql.Param(KeyParam(identity[k], c));
        }
    }
}

// --- reading

void TPGDataSet::ReadRow(const TPGResult& result, int index, std::int64_t position, TRow& row) const {
    pg_result* const handle = result.Handle();
    const int defs = static_cast<int>(FDefTypes.size());
    row.Values.resize(static_cast<std::size_t>(defs));
    TFieldValue* values = row.Values.data();
    const TFieldType* types = FDefTypes.data();
    for (int i = 0; i < defs; ++i) {
        if (PQgetisnull(handle, index, i)) {
            values[i].Clear();
            continue;
        }
        ReadCell(std::string_view(PQgetvalue(handle, index, i), static_cast<std::size_t>(PQgetlength(handle, index, i))),
                 types[i], values[i]);
    }
    if (FKeysetMode) {
        const std::size_t keys = FKeyColumns.size();
        row.Key.resize(keys);
        for (std::size_t k = 0; k < keys; ++k) {
            TSQLiteValue& v = row.Key[k];
            const int column = FKeyColumns[k];
            if (PQgetisnull(handle, index, column)) {
                v.Type = svtNull;
                continue;
            }
            std::string_view text(PQgetvalue(handle, index, column),
                                  static_cast<std::size_t>(PQgetlength(handle, index, column)));
            if (FKeyset[k].Kind == pckInteger) {
                v.Type = svtInteger;
                // A key column that is also a field was converted in the loop above, so its number
                // is taken from there.
                v.Int = column < defs ? values[column].Int : ParseInt(text);
            } else {
                v.Type = svtText;
                // Other keys keep the server's exact text. Sent back as a parameter, it names the
                // same value, which a detour through a double or a millisecond time might not.
                AssignBytes(v.Str, text.data(), text.size());
            }
        }
        // A row found by key does not know its number. In the other mode the position is both the
        // whole key and the record number.
        row.RecNo = 0;
    } else {
        row.Key.resize(1);
        row.Key[0] = TSQLiteValue::FromInt(position);
        row.RecNo = position;
    }
    AssignSQLiteKey(row.Bookmark, static_cast<char>(FGeneration), row.Key);
    row.Taken = false;
}

// Reads up to limit rows into the front of FPage, starting at or next to the key, and returns how
// many. The rows run from the key outwards in both directions, so going backward they are in
// reverse dataset order.
int TPGDataSet::FetchPage(const TSQLiteKey* key, bool forward, bool inclusive, int limit) {
    if (limit <= 0) return 0;
    TPGBuilder sql;
    std::int64_t firstPosition = 0;
    if (FKeysetMode) {
        sql << "SELECT " << FSelectList << " " << FFrom;
        if (!FWhere.Empty() || key) sql << " WHERE ";
        if (!FWhere.Empty()) sql.Append(FWhere);
        if (key) {
            if (!FWhere.Empty()) sql << " AND ";
            Condition(sql, *key, forward, inclusive);
        }
        // Going backward, the order is reversed so that LIMIT keeps the rows nearest to the key
        // and not those at the start of the table.
        sql << " ORDER BY " << OrderBy(!forward) << " LIMIT ";
        sql.Param(TPGParam::Int(limit));
    } else {
        std::int64_t count = 0;
        // PositionRange turns the key and the limit into a first position and a count. Positions
        // start at 1 and OFFSET at 0: from position 41 with count 10, the statement skips 40 rows.
        if (!PositionRange(key, forward, inclusive, limit, firstPosition, count)) return 0;
        sql << "SELECT " << FSelectList << " " << FFrom << " LIMIT ";
        sql.Param(TPGParam::Int(count));
        sql << " OFFSET ";
        sql.Param(TPGParam::Int(firstPosition - 1));
    }
    TPGResult result = Run(sql);
    const int got = std::min(result.Rows(), limit);
    // FPage grows but is not shrunk here, and its rows are filled again by later pages. Entries
    // from got onwards are left from earlier reads, so a caller must go by the returned count.
    if (FPage.size() < static_cast<std::size_t>(got)) FPage.resize(static_cast<std::size_t>(got));
    for (int i = 0; i < got; ++i) {
        std::unique_ptr<TRow>& row = FPage[static_cast<std::size_t>(i)];
        if (!row) row = std::make_unique<TRow>();
        ReadRow(result, i, firstPosition + i, *row);
    }
    // LIMIT and OFFSET deliver ascending positions, so a backward page is turned round to match
    // the order that keyset mode gives.
    if (!FKeysetMode && !forward) std::reverse(FPage.begin(), FPage.begin() + got);
    FRowsRead += got;
    return got;
}

// Reads one row by its identity, which by position is the position itself. WriteRecord passes
// withWhere as false, so a row that an edit moved out of the filter can still be read back.
bool TPGDataSet::FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere) {
    if (!FKeysetMode) {
        if (FetchPage(&identity, true, true, 1) == 0) return false;
        // Swapping hands the row over without copying and leaves the caller's old buffers in the
        // page for reuse.
        std::swap(row, *FPage[0]);
        return true;
    }
    TPGBuilder sql;
    sql << "SELECT " << FSelectList << " " << FFrom << " WHERE ";
    if (withWhere && !FWhere.Empty()) {
        sql.Append(FWhere);
        sql << " AND ";
    }
    IdentityCondition(sql, identity);
    TPGResult result = Run(sql);
    if (result.Rows() == 0) return false;
    ReadRow(result, 0, 0, row);
    ++FRowsRead;
    return true;
}

// Counts the rows under the current condition, and under extra as well if given. CountRows uses
// extra to count the rows before a key.
std::int64_t TPGDataSet::CountWhere(const TPGBuilder* extra) const {
    TPGBuilder sql;
    sql << "SELECT count(*) " << FFrom;
    if (!FWhere.Empty() || extra) sql << " WHERE ";
    if (!FWhere.Empty()) sql.Append(FWhere);
    if (extra) {
        if (!FWhere.Empty()) sql << " AND ";
        sql.Append(*extra);
    }
    TPGResult result = Run(sql);
    return result.Rows() ? ParseInt(result.Value(0, 0)) : 0;
}

// --- comparing keys

int TPGDataSet::CompareValues(const TSQLiteValue& a, const TSQLiteValue& b, const TPGOrderColumn& column) const {
    // NULL is the greatest (see Condition).
    int c = 0;
    if (a.IsNull() || b.IsNull()) {
        c = a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? 1 : -1);
        return column.Descending ? -c : c;
    }
    switch (column.Kind) {
    case pckInteger: c = a.Int < b.Int ? -1 : (a.Int > b.Int ? 1 : 0); break;
    case pckFloat: c = CompareDoubles(ParseDouble(a.Str), ParseDouble(b.Str)); break;
    case pckNumeric: c = CompareNumericText(a.Str, b.Str); break;
    case pckBytes: c = a.Str.compare(b.Str); break;
    case pckTimestampTz: {
        std::int64_t x = TimestampTzMicros(a.Str), y = TimestampTzMicros(b.Str);
        c = x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    case pckServer: {
        // Identical text is equal under any collation, which saves a round trip.
        if (a.Str == b.Str) return 0;
        std::string left = "$1";
        if (!column.Collation.empty()) left += " COLLATE " + QuoteIdentifier(column.Collation);
        // The statement goes to the connection directly, because Run would put the query's own
        // parameters in front and $1 would then name the wrong value. The collation is spelled out
        // since a bare parameter does not carry the column's.
        TPGResult r = GetConnection()->Execute("SELECT CASE WHEN " + left + " < $2 THEN -1 WHEN " + left +
                                               " > $2 THEN 1 ELSE 0 END",
                                           {KeyParam(a, column), KeyParam(b, column)});
        c = r.Rows() ? static_cast<int>(ParseInt(r.Value(0, 0))) : 0;
        break;
    }
    }
    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return column.Descending ? -c : c;
}

// Columns are compared from the first on and the first difference decides. With keys of different
// lengths only the shared columns count, so a key equals its own prefix.
int TPGDataSet::CompareKeys(const TSQLiteKey& a, const TSQLiteKey& b) const {
    const std::size_t n = std::min({a.size(), b.size(), FKeyset.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (int c = CompareValues(a[i], b[i], FKeyset[i]); c != 0) return c;
    return 0;
}

int TPGDataSet::InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    // The first byte of a bookmark is the generation that ReadRow put there, not part of the key.
    // Both bookmarks must be non-empty, as substr(1) throws on an empty view.
    return CompareKeys(DecodeSQLiteKey(std::string_view(a).substr(1)), DecodeSQLiteKey(std::string_view(b).substr(1)));
}

// --- record numbers and the count

bool TPGDataSet::KeyAtRecNo(int recNo, TBookmark& bookmark) {
    TPGBuilder sql;
    sql << "SELECT " << KeySelectList() << " " << FFrom;
    if (!FWhere.Empty()) {
        sql << " WHERE ";
        sql.Append(FWhere);
    }
    sql << " ORDER BY " << OrderBy(false) << " LIMIT 1 OFFSET ";
    sql.Param(TPGParam::Int(recNo - 1));
    return FirstKey(sql, bookmark);
}

// With a key, counts the rows strictly before it, neither forward nor inclusive, so that row's own
// number is the result plus one. Without a key it counts all rows.
std::int64_t TPGDataSet::CountRows(const TSQLiteKey* before) const {
    if (!before) return CountWhere(nullptr);
    TPGBuilder condition;
    Condition(condition, *before, false, false);
    return CountWhere(&condition);
}

// Runs a statement whose columns are those of KeySelectList and makes a bookmark of its first row.
// Without a row it returns false and leaves the bookmark as it was.
bool TPGDataSet::FirstKey(const TPGBuilder& sql, TBookmark& bookmark) {
    TPGResult result = Run(sql);
    if (result.Rows() == 0) return false;
    TSQLiteKey key(FKeyset.size());
    for (std::size_t k = 0; k < FKeyset.size(); ++k) {
        int column = static_cast<int>(k);
        if (result.IsNull(0, column)) continue;
        if (FKeyset[k].Kind == pckInteger) key[k] = TSQLiteValue::FromInt(ParseInt(result.Value(0, column)));
        else {
            key[k].Type = svtText;
            key[k].Str = result.Value(0, column);
        }
    }
    bookmark = MakeBookmark(key);
    return true;
}

// --- searching

bool TPGDataSet::InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                                TLocateOptions options, TBookmark& found) {
    // The search can go to the server only with rows read by key, one value for each field and a
    // column behind every field. Anything else is left to the base class.
    bool direct = FKeysetMode && !fields.empty() && fields.size() == values.size();
    for (TField* field : fields) {
        int def = field->GetFieldNo() - 1;
        if (field->GetFieldKind() != fkData || def < 0 || FColumns[static_cast<std::size_t>(def)].Column.empty())
            direct = false;
    }
    // If the server does not apply the whole filter, the one row that LIMIT 1 returns might be a
    // row the dataset excludes, so the base class searches then too.
    if (!direct || !FAppliesFilter) return TDataSet::InternalLocate(fields, values, options, found);

    TPGBuilder sql;
    sql << "SELECT " << KeySelectList() << " " << FFrom << " WHERE ";
    if (!FWhere.Empty()) {
        sql.Append(FWhere);
        sql << " AND ";
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) sql << " AND ";
        TField* field = fields[i];
        const TColumnMap& map = FColumns[static_cast<std::size_t>(field->GetFieldNo() - 1)];
        std::string column = QuoteIdentifier(map.Column);
        TFieldType type = field->GetDataType();
        bool text = IsTextType(type);
        // An empty search value looks for NULL, which "=" would not find.
        if (values[i].IsClear()) {
            sql << column << " IS NULL";
            continue;
        }
        if (!text) {
            sql << column << " = ";
            sql.Param(PGValueForField(values[i], type, map.TypeOid));
            continue;
        }
        // Text as the engine compares it: by code point, folded when case
        // does not matter.
        if (!NativeText(map.TypeOid)) column += "::text";
        bool fold = options.Contains(loCaseInsensitive);
        TPGParam value = PGValueForField(values[i], ftString, pgText);
        // starts_with takes the value literally, so "%" and "_" in it are ordinary characters,
        // unlike with LIKE. Both the folded and the plain form open one bracket round the value,
        // which the shared "))" closes.
        if (options.Contains(loPartialKey)) {
            sql << "starts_with(" << (fold ? "lower(" + column + ")" : column) << ", " << (fold ? "lower(" : "(");
            sql.Param(value);
            sql << "))";
        } else if (fold) {
            sql << "lower(" << column << ") = lower(";
            sql.Param(value);
            sql << ")";
        } else {
            // Equality as it stands: an index over the column answers it.
            sql << column << " = ";
            sql.Param(value);
        }
    }
    sql << " ORDER BY " << OrderBy(false) << " LIMIT 1";
    return FirstKey(sql, found);
}

// --- writing

TPGParam TPGDataSet::StoredValue(int def, const TFieldValue& value) const {
    if (value.Null) return TPGParam();
    switch (FDefTypes[static_cast<std::size_t>(def)]) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return TPGParam::Text(std::to_string(value.Int));
    case ftBoolean: return TPGParam::Text(value.Int ? "true" : "false");
    case ftCurrency: return TPGParam::FromVariant(TVariant::FromCurrency(value.Float));
    case ftFloat:
    case ftBCD: return TPGParam::FromVariant(TVariant(value.Float));
    case ftDate: return TPGParam::Text(DateToISO(value.Float));
    case ftTime: return TPGParam::Text(TimeToISO(value.Float));
    case ftDateTime: return TPGParam::Text(DateTimeToISO(value.Float));
    case ftBlob:
    case ftGraphic: return TPGParam::Bytes(value.Str);
    default: return TPGParam::Text(value.Str);
    }
}

// Builds the identity from field values, for rows whose bookmark does not hold it. FIdentityFields
// gives the field of each identifying column; -1 means that the column is not among the fields,
// and the row cannot be named.
TSQLiteKey TPGDataSet::IdentityFromValues(const std::vector<TFieldValue>& values) const {
    TSQLiteKey identity;
    const std::size_t first = FKeyset.size() - FIdentityColumns;
    for (std::size_t k = 0; k < FIdentityFields.size(); ++k) {
        int field = FIdentityFields[k];
        if (field < 0) throw EDatabaseError("The record cannot be identified for writing");
        const TFieldValue& v = values[static_cast<std::size_t>(field)];
        TSQLiteValue key;
        if (!v.Null) {
            TPGParam p = StoredValue(field, v);
            // In position mode FKeyset describes the position and not the table's key, so its kind
            // says nothing about column k and the value stays text. The statements send the
            // identity as text in both cases.
            bool integer = FKeysetMode && first + k < FKeyset.size() && FKeyset[first + k].Kind == pckInteger;
            if (integer) key = TSQLiteValue::FromInt(v.Int);
            else {
                key.Type = svtText;
                key.Str = p.Value;
            }
        }
        identity.push_back(std::move(key));
    }
    return identity;
}

// Two NULLs are the same, and a NULL differs from every value. Otherwise both the number and the
// text must agree.
static bool SameFieldValue(const TFieldValue& a, const TFieldValue& b) {
    if (a.Null || b.Null) return a.Null == b.Null;
    return a.Int == b.Int && a.Str == b.Str;
}

void TPGDataSet::InternalPost(TRecordBuffer& record, const TRecordBuffer* original) {
    if (!GetCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    // Inside the application's transaction a failed write must not end it.
    Connection().WriteInSavepoint([&] { WriteRecord(record, original); });
    // Reached only when the write succeeded, as a failure leaves by exception. The flag is true
    // for an insert, which has no original.
    CountPosted(record, !original);
}

void TPGDataSet::InternalRunAsUnitOfWork(const std::function<void()>& work) { Connection().WriteAtomically(work); }

// Writes one record and reads back what the table then holds. Without original it inserts, with it
// it updates the changed columns. It runs inside the savepoint that InternalPost opens, so an
// exception thrown here undoes the statement.
void TPGDataSet::WriteRecord(TRecordBuffer& record, const TRecordBuffer* original) {
    TPGConnection& connection = Connection();
    const int defs = static_cast<int>(FDefTypes.size());
    std::vector<int> written;
    for (int i = 0; i < defs; ++i) {
        const TColumnMap& map = FColumns[static_cast<std::size_t>(i)];
        if (!map.Writable) continue;
        const TFieldValue& value = record.Values[static_cast<std::size_t>(i)];
        // An insert sends the non-null fields, which lets the table's defaults fill the others. An
        // update sends the fields that differ from the original.
        if (original ? !SameFieldValue(value, original->Values[static_cast<std::size_t>(i)]) : !value.Null)
            written.push_back(i);
    }
    // The row as the table holds it afterwards, in the fields' order.
    std::string returning;
    // Result column i must stay field i, so a field without a column holds its place with a NULL.
    for (int i = 0; i < defs; ++i) {
        const std::string& column = FColumns[static_cast<std::size_t>(i)].Column;
        returning += (i ? ", " : "") + (column.empty() ? std::string("NULL") : QuoteIdentifier(column));
    }
    if (returning.empty()) returning = "NULL";
    // Then the row's key, which need not be among the fields.
    for (const std::string& name : FIdentityNames) returning += ", " + QuoteIdentifier(name);
    // Uses the table's own column names and not FKeyset, since in position mode the keyset holds
    // the position alone.
    auto identityWhere = [&](TPGBuilder& sql, const TSQLiteKey& identity) {
        for (std::size_t k = 0; k < FIdentityNames.size(); ++k) {
            if (k) sql << " AND ";
            sql << QuoteIdentifier(FIdentityNames[k]);
            if (identity[k].IsNull()) {
                sql << " IS NULL";
            } else {
                sql << " = ";
                sql.Param(TPGParam::Text(identity[k].Type == svtInteger ? std::to_string(identity[k].Int)
                                                                         : identity[k].Str));
            }
        }
    };
    TSQLiteKey identity;
    TPGBuilder sql;
    if (!original) {
        sql << "INSERT INTO " << FWriteTable;
        if (written.empty()) {
            sql << " DEFAULT VALUES";
        } else {
            sql << " (";
            for (std::size_t n = 0; n < written.size(); ++n)
                sql << (n ? ", " : "") << QuoteIdentifier(FColumns[static_cast<std::size_t>(written[n])].Column);
            sql << ") VALUES (";
            for (std::size_t n = 0; n < written.size(); ++n) {
                if (n) sql << ", ";
                sql.Param(StoredValue(written[n], record.Values[static_cast<std::size_t>(written[n])]));
            }
            sql << ")";
        }
    } else {
        // Nothing changed, so no statement is sent.
        if (written.empty()) return;
        // The identity comes from the row as it was read: if the edit changes the key, the WHERE
        // clause must still name the old one. The bookmark is preferred because it holds key
        // columns that are not fields.
        identity = FKeysetMode && !original->Bookmark.empty()
                       ? IdentityOf(DecodeSQLiteKey(std::string_view(original->Bookmark).substr(1)))
                       : IdentityFromValues(original->Values);
        sql << "UPDATE " << FWriteTable << " SET ";
        for (std::size_t n = 0; n < written.size(); ++n) {
            if (n) sql << ", ";
            sql << QuoteIdentifier(FColumns[static_cast<std::size_t>(written[n])].Column) << " = ";
            sql.Param(StoredValue(written[n], record.Values[static_cast<std::size_t>(written[n])]));
        }
        sql << " WHERE ";
        identityWhere(sql, identity);
        // Another user's change to a column this edit writes is not
        // overwritten unseen: the row must still hold what was read.
        for (int def : written) {
            const TFieldValue& old = original->Values[static_cast<std::size_t>(def)];
            const TColumnMap& map = FColumns[static_cast<std::size_t>(def)];
            TFieldType type = FDefTypes[static_cast<std::size_t>(def)];
            // Times are read to the millisecond, the server keeps
            // microseconds: they cannot be compared exactly.
            if (type == ftTime || type == ftDateTime) continue;
            std::string column = QuoteIdentifier(map.Column);
            // Some types shown as text, such as json, have no equality operator on the server, so
            // both sides are compared as text.
            bool asText = IsTextType(type) && !NativeText(map.TypeOid);
            // "=" would never be true for a NULL, and an unchanged NULL would pass for a conflict.
            // IS NOT DISTINCT FROM treats two NULLs as equal.
            sql << " AND " << column << (asText ? "::text" : "") << " IS NOT DISTINCT FROM ";
            if (old.Null) {
                sql << "NULL";
            } else {
                sql.Param(StoredValue(def, old));
                if (asText) sql << "::text";
            }
        }
    }
    sql << " RETURNING " << returning;
    std::vector<TPGParam> params = sql.Binds();
    TPGResult result = connection.Execute(sql.SQL(), params, false);
    // No row matched the identity together with the old values. The probe repeats the search by
    // identity alone: if it finds the row, a value was changed, and if not, the row is gone.
    if (original && result.Rows() == 0) {
        TPGBuilder probe;
        probe << "SELECT 1 FROM " << FWriteTable << " WHERE ";
        identityWhere(probe, identity);
        bool exists = connection.Execute(probe.SQL(), probe.Binds(), false).Rows() > 0;
        throw EPGError(exists ? "The record was changed by another user since it was read; it was not updated."
                              : "The record was deleted by another user; it cannot be updated.",
                       "40001");
    }
    // A trigger that returns NULL leaves the row unwritten: the post failed.
    if (!original && result.Rows() == 0)
        throw EDatabaseError("The database did not insert the record (a trigger or rule ignored the insert).");

    // The values the table holds now: the generated key, defaults, what
    // triggers and conversions made.
    TRow row;
    const std::vector<TFieldType>& types = FDefTypes;
    row.Values.resize(types.size());
    for (int i = 0; i < defs; ++i) {
        if (result.IsNull(0, i)) row.Values[static_cast<std::size_t>(i)].Clear();
        else ReadCell(result.Value(0, i), types[static_cast<std::size_t>(i)], row.Values[static_cast<std::size_t>(i)]);
    }
    // Kept as a fallback: an update whose row cannot be found again below keeps the bookmark it
    // had.
    row.Bookmark = record.Bookmark;
    if (FKeysetMode) {
        // The new key in the current order.
        TRow read;
        TSQLiteKey newIdentity;
        // The key columns follow the fields in the RETURNING list, so the k-th is at defs + k.
        // They are read from the result and not from the record, because the server may have
        // generated them.
        for (std::size_t k = 0; k < FIdentityNames.size(); ++k) {
            const int column = defs + static_cast<int>(k);
            TSQLiteValue key;
            if (!result.IsNull(0, column)) {
                if (FKeyset[FKeyset.size() - FIdentityColumns + k].Kind == pckInteger) {
                    key = TSQLiteValue::FromInt(ParseInt(result.Value(0, column)));
                } else {
                    key.Type = svtText;
                    key.Str = result.Value(0, column);
                }
            }
            newIdentity.push_back(std::move(key));
        }
        // The row is read again because its place in the order may depend on index columns that
        // RETURNING does not carry. The filter is left out, since the row may no longer meet it.
        if (FetchByIdentity(newIdentity, read, false)) row = std::move(read);
    } else {
        // Rows by position: the record's place among the query's rows now
        // (it is new, or its order values may have changed).
        TPGBuilder where;
        identityWhere(where, IdentityFromValues(row.Values));
        TPGBuilder find;
        // Numbers the rows of the whole source and picks the one just written. The statement
        // contains FFrom, so it goes through Run, which supplies the query's own parameters.
        find << "SELECT vx_position FROM (SELECT row_number() OVER () AS vx_position, * " << FFrom
             << ") AS vx_numbered WHERE ";
        find.Append(where);
        TPGResult at = Run(find);
        if (at.Rows()) row.Bookmark = MakeBookmark({TSQLiteValue::FromInt(ParseInt(at.Value(0, 0)))});
        else if (!original) row.Bookmark = MakeBookmark({TSQLiteValue::FromInt(CountWhere(nullptr) + 1)});
    }
    Fill(row, record);
}

void TPGDataSet::InternalDelete(const TRecordBuffer& record) {
    if (!GetCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
    TSQLiteKey identity = FKeysetMode ? IdentityOf(DecodeSQLiteKey(std::string_view(record.Bookmark).substr(1)))
                                      : IdentityFromValues(record.Values);
    TPGBuilder sql;
    sql << "DELETE FROM " << FWriteTable << " WHERE ";
    for (std::size_t k = 0; k < FIdentityNames.size(); ++k) {
        if (k) sql << " AND ";
        sql << QuoteIdentifier(FIdentityNames[k]);
        // at() makes a bookmark key with too few columns fail here, before any statement is sent.
        if (identity.at(k).IsNull()) {
            sql << " IS NULL";
        } else {
            sql << " = ";
            sql.Param(TPGParam::Text(identity[k].Type == svtInteger ? std::to_string(identity[k].Int) : identity[k].Str));
        }
    }
    std::int64_t deleted = 0;
    Connection().WriteInSavepoint([&] { deleted = Connection().Execute(sql.SQL(), sql.Binds(), false).Affected(); });
    // The count is saved before InvalidateCache and restored less one, so that a delete does not
    // call for a new count. -1 stands for a count that is not known.
    std::int64_t count = FRecordCount;
    InvalidateCache();
    // The cache has been dropped by now, so after this error the dataset reads anew and no longer
    // shows the missing row.
    if (deleted == 0) {
        FRecordCount = -1;
        throw EPGError("The record was deleted by another user.", "02000");
    }
    FRecordCount = count >= 0 ? count - 1 : -1;
}

// --- field definitions

TPGOrderColumn TPGDataSet::OrderColumn(const TPGConnection& connection, const TPGColumnInfo& c, bool descending) {
    // Chooses how CompareValues orders this column. The fast kinds are given where a local
    // comparison yields the server's order; the others ask the server, at the cost of a statement
    // for each pair of differing values.
    TPGOrderColumn column;
    column.Name = c.Name;
    column.Descending = descending;
    column.NotNull = c.NotNull;
    column.TypeOid = c.TypeOid;
    switch (c.TypeOid) {
    case pgInt2:
    case pgInt4:
    case pgInt8:
    case pgOid: column.Kind = pckInteger; break;
    case pgFloat4:
    case pgFloat8: column.Kind = pckFloat; break;
    case pgNumeric: column.Kind = pckNumeric; break;
    case pgTimestampTz: column.Kind = pckTimestampTz; break;
    case pgBool:
    case pgDate:
    case pgTime:
    case pgTimestamp:
    case pgUuid:
    case pgBytea: column.Kind = pckBytes; break;
    case pgText:
    case pgVarchar:
    case pgBpchar:
    case pgName:
        // bpchar ignores trailing blanks: the server compares it.
        column.Kind = c.TypeOid != pgBpchar && connection.CollationIsBytewise(c.Collation) ? pckBytes : pckServer;
        break;
    // Enumerations end up here: the server sorts them by the order of their declaration, not by
    // their labels, so comparing the text would be wrong.
    default: column.Kind = pckServer; break;
    }
    // The server comparison has no column to take a collation from, so one that is not the default
    // must be remembered.
    if (column.Kind == pckServer && c.Collation != "default") column.Collation = c.Collation;
    return column;
}

void TPGDataSet::AddFieldDef(const std::string& name, unsigned oid, int modifier, const TPGColumnInfo* info) {
    TFieldDefs& defs = GetFieldDefs();
    int precision = -1, scale = -1, length = 0;
    char category = 'U';
    if (info) {
        oid = info->TypeOid;
        precision = info->Precision;
        scale = info->Scale;
        length = info->Length;
        category = info->TypeCategory;
    } else {
        // The server packs precision and scale into the modifier and adds 4. numeric(10,2) has
        // 655366: less 4 that is 655362, whose upper half is 10 and lower half 2. varchar(20) has
        // 24. Below 4 no size was declared.
        if (oid == pgNumeric && modifier >= 4) {
            precision = ((modifier - 4) >> 16) & 0xFFFF;
            scale = (modifier - 4) & 0xFFFF;
        }
        if ((oid == pgVarchar || oid == pgBpchar) && modifier >= 4) length = modifier - 4;
    }
    bool readOnly = false;
    bool autoInc = info && (info->Identity || info->Serial);
    TFieldType type = FieldTypeFor(oid, category, precision, scale, autoInc, readOnly);
    // A column with a default may be left empty by the user, since WriteRecord then omits it and
    // the server fills it in.
    bool required = info && info->NotNull && !info->HasDefault;
    std::string unique = name;
    // Two result columns may share a name but fields may not: a second "id" becomes "id_1" and a
    // third "id_2".
    for (int n = 1; defs.IndexOf(unique) >= 0; ++n) unique = name + "_" + std::to_string(n);
    TFieldDef* def = defs.Add(unique, type, type == ftString ? length : 0, required);
    if (type == ftString) def->SetSize(length);
    if (readOnly || (info && info->Generated)) def->SetReadOnly(true);
}

// ---------------------------------------------------------------------------
// TPGTable

TPGTable::TPGTable(TComponent* owner) : TPGDataSet(owner) {}

TPGTable::~TPGTable() = default;

void TPGTable::SetTableName(const std::string& value) {
    if (value == FTableName) return;
    // The name can change only while the table is closed. The field definitions belong to the old
    // table and are dropped, so that the next PrepareSource fills them again.
    CheckInactive();
    FTableName = value;
    GetFieldDefs().Clear();
}

// Changes the order, also while the table is open. The new keyset is built before anything is
// stored, so an order that cannot be built throws and leaves the present one in force.
void TPGTable::SetIndexFieldNames(const std::string& value) {
    if (value == FIndexFieldNames) return;
    if (GetActive()) {
        CheckBrowseMode();
        TPGTableInfo info = Connection().TableInfo(FTableName);
        std::vector<TPGOrderColumn> keyset;
        BuildKeyset(info, value, keyset, nullptr);
        FIndexFieldNames = value;
        // By position, the order is part of the subquery in FFrom, which has to be built anew. By
        // key, only the key columns and the select list depend on it.
        if (!FKeysetMode) {
            PrepareSource(false);
        } else {
            FKeyset = std::move(keyset);
            SetKeyColumns();
        }
        OrderChanged();
        return;
    }
    FIndexFieldNames = value;
}

void TPGTable::BuildKeyset(const TPGTableInfo& info, const std::string& indexFieldNames,
                           std::vector<TPGOrderColumn>& keyset, std::string* orderBy) const {
    keyset.clear();
    std::string order;
    auto find = [&](const std::string& name) { return info.FindColumn(name); };
    for (const TIndexField& f : ParseIndexFieldNames(indexFieldNames, find, info.Name)) {
        const TPGColumnInfo& c = info.Columns[static_cast<std::size_t>(f.Column)];
        keyset.push_back(OrderColumn(*GetConnection(), c, f.Descending));
        order += (order.empty() ? "" : ", ") + QuoteIdentifier(c.Name) + (f.Descending ? " DESC" : " ASC");
    }
    if (orderBy) *orderBy = order;
    // The row key ends the keyset, which makes each key unique when several rows share the index
    // values. It is appended even if the index already names the same column, because the last
    // FIdentityColumns entries must be the row key. orderBy, taken above, leaves it out.
    for (int k : info.RowKey()) keyset.push_back(OrderColumn(*GetConnection(), info.Columns[static_cast<std::size_t>(k)], false));
}

// Finds where each key column stands in the result and selects those that are not fields in
// addition. With fields Id and Name and a keyset of City and Id, City is appended as column 2 and
// FKeyColumns becomes 2, 0.
void TPGTable::SetKeyColumns() {
    FSelectList = FFieldColumns;
    FKeyColumns.clear();
    int next = static_cast<int>(FColumns.size());
    for (const TPGOrderColumn& c : FKeyset) {
        int column = -1;
        for (std::size_t i = 0; i < FColumns.size() && column < 0; ++i)
            if (FColumns[i].Column == c.Name) column = static_cast<int>(i);
        if (column < 0) {
            FSelectList += ", " + QuoteIdentifier(c.Name);
            column = next++;
        }
        FKeyColumns.push_back(column);
    }
}

// Describes the table to the base class. With fillDefs it fills the field definitions and returns;
// otherwise it also rebuilds the column maps, the identity, the write target and the FROM clause.
void TPGTable::PrepareSource(bool fillDefs) {
    if (FTableName.empty()) throw EDatabaseError("No table name is set.");
    TPGTableInfo info = Connection().TableInfo(FTableName);
    if (fillDefs || GetFieldDefs().GetCount() == 0) {
        GetFieldDefs().Clear();
        for (const TPGColumnInfo& c : info.Columns) AddFieldDef(c.Name, c.TypeOid, -1, &c);
        if (fillDefs) return;
    }
    FColumns.clear();
    std::string columns;
    for (const auto& def : GetFieldDefs()) {
        // Fields are matched to columns by name, so the definitions may cover some of the columns
        // in any order. A name the table lacks is an error.
        int index = info.FindColumn(def->GetName());
        if (index < 0) throw EDatabaseError("Field '" + def->GetName() + "' not found in table '" + info.Name + "'");
        const TPGColumnInfo& c = info.Columns[static_cast<std::size_t>(index)];
        FColumns.push_back({c.Name, info.Writable() && !c.Generated && !def->GetReadOnly(), c.TypeOid, c.Name});
        columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(c.Name);
    }
    FIdentityNames.clear();
    FIdentityFields.clear();
    // A table has no parameters of its own, so the binds that Run appends start at $1.
    FQueryParams.clear();
    std::vector<int> rowKey = info.RowKey();
    for (int k : rowKey) {
        const std::string& name = info.Columns[static_cast<std::size_t>(k)].Name;
        FIdentityNames.push_back(name);
        int field = -1;
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Column == name) field = static_cast<int>(i);
        // -1 marks a key column that is not a field. Rows read by key can still be written,
        // because their bookmark holds it.
        FIdentityFields.push_back(field);
    }
    FWriteTable = info.Writable() ? info.QualifiedName() : "";
    std::string orderBy;
    std::vector<TPGOrderColumn> keyset;
    BuildKeyset(info, FIndexFieldNames, keyset, &orderBy);
    FKeysetMode = !rowKey.empty();
    if (FKeysetMode) {
        FKeyset = std::move(keyset);
        FIdentityColumns = rowKey.size();
        FFieldColumns = columns.empty() ? std::string("NULL") : columns;
        SetKeyColumns();
        FFrom = "FROM " + info.QualifiedName();
    } else {
        // A view, or a table whose rows nothing names: rows by position in
        // the order asked for, read-only.
        FWriteTable.clear();
        FKeyset.clear();
        TPGOrderColumn position;
        position.Name = "position";
        position.NotNull = true;
        position.Kind = pckInteger;
        position.TypeOid = pgInt8;
        FKeyset.push_back(position);
        FIdentityColumns = 1;
        FKeyColumns.clear();
        FSelectList = columns.empty() ? std::string("NULL") : columns;
        // The order sits inside the subquery, so that LIMIT and OFFSET on the outside count rows
        // in that order.
        FFrom = "FROM (SELECT " + FSelectList + " FROM " + info.QualifiedName() +
                (orderBy.empty() ? "" : " ORDER BY " + orderBy) + ") AS vx_rows";
    }
}

// ---------------------------------------------------------------------------
// TPGQuery

TPGQuery::TPGQuery(TComponent* owner) : TPGDataSet(owner) {}

TPGQuery::~TPGQuery() = default;

// New text closes the query and drops the parameter values and field definitions of the old one.
// Parameters must therefore be set after the SQL.
void TPGQuery::SetSQL(const std::string& value) {
    if (value == FSQL) return;
    Close();
    FSQL = value;
    FParams.clear();
    GetFieldDefs().Clear();
}

// The name may come with or without its ":" or "$", and a name not yet known is added with an
// empty value. Names are matched exactly, with regard to case.
TVariant& TPGQuery::ParamByName(std::string_view name) {
    if (!name.empty() && (name[0] == ':' || name[0] == '$')) name.remove_prefix(1);
    for (auto& p : FParams)
        if (p.first == name) return p.second;
    FParams.emplace_back(std::string(name), TVariant());
    return FParams.back().second;
}

// A numbered parameter is stored under its number as a name, so Param(1) and ParamByName("$1") are
// the same value.
TVariant& TPGQuery::Param(int index) {
    if (index < 1) throw EDatabaseError("Parameter numbers start at 1");
    return ParamByName(std::to_string(index));
}

// Rewrites the text with positional parameters and fills values so that values[n - 1] belongs to
// $n. It works in two passes: the first copies the text and marks where names stood, the second
// puts numbers there once all the $n in use are known.
std::string TPGQuery::Translate(std::vector<TPGParam>& values) const {
    std::string sql = Trim(FSQL);
    while (!sql.empty() && (sql.back() == ';' || static_cast<unsigned char>(sql.back()) <= ' ')) sql.pop_back();
    if (sql.empty()) throw EDatabaseError("The query has no SQL text.");
    // Named parameters become positional ones; text in quotes, quoted
    // identifiers, comments and dollar-quoted strings is left as it is, and
    // so is a "::" cast.
    std::vector<std::string> names;
    std::set<int> used;
    int highest = 0;
    std::string out;
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i < sql.size();) {
        char c = sql[i];
        // Copies from i up to end and moves i there. A search that found nothing passes npos,
        // which is cut to the length, so an unclosed comment or dollar quote runs to the end of
        // the text.
        auto copyUntil = [&](std::size_t end) {
            end = std::min(end, sql.size());
            out.append(sql, i, end - i);
            i = end;
        };
        if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            while (j < sql.size() && !(sql[j] == c && (j + 1 >= sql.size() || sql[j + 1] != c))) j += sql[j] == c ? 2 : 1;
            copyUntil(j + 1);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            copyUntil(sql.find('\n', i));
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            std::size_t end = sql.find("*/", i + 2);
            copyUntil(end == std::string::npos ? end : end + 2);
        } else if (c == '$' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t j = i + 1;
            int n = 0;
            while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j]))) n = n * 10 + (sql[j++] - '0');
            highest = std::max(highest, n);
            used.insert(n);
            copyUntil(j);
        } else if (c == '$') {
            // A dollar quote $tag$ ... $tag$.
            std::size_t j = i + 1;
            while (j < sql.size() && isName(sql[j])) ++j;
            if (j < sql.size() && sql[j] == '$') {
                std::string tag = sql.substr(i, j - i + 1);
                std::size_t end = sql.find(tag, j + 1);
                copyUntil(end == std::string::npos ? end : end + tag.size());
            } else {
                copyUntil(i + 1);
            }
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            copyUntil(i + 2);
        } else if (c == ':' && i + 1 < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            std::size_t j = i + 1;
            while (j < sql.size() && isName(sql[j])) ++j;
            names.push_back(sql.substr(i + 1, j - i - 1));
            // The byte 1 holds the place of a name. The k-th such byte in out belongs to names[k],
            // which the second pass relies on.
            out += '\x01';
            i = j;
        } else {
            copyUntil(i + 1);
        }
    }
    values.clear();
    auto value = [&](const std::string& key, const std::string& shown) -> const TVariant& {
        for (const auto& p : FParams)
            if (p.first == key) return p.second;
        throw EDatabaseError("No value for parameter '" + shown + "'");
    };
    // Each name takes the lowest number that no $n of the text uses, in the
    // order the names first appear: ":a AND id > $2" makes :a $1.
    std::vector<std::string> distinct;
    for (const std::string& name : names)
        if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) distinct.push_back(name);
    std::vector<int> numberOf;
    int top = highest;
    // In ":x = $1 OR :y = 2" number 1 is taken, so x becomes $2 and y becomes $3, and top ends as
    // 3. Repeated names share one number.
    for (int candidate = 1; numberOf.size() < distinct.size(); ++candidate) {
        if (used.count(candidate)) continue;
        numberOf.push_back(candidate);
        top = std::max(top, candidate);
    }
    // Every number up to top needs a value, including one the text skips: "$1" and "$3" with no
    // names also require a value for "2".
    for (int n = 1; n <= top; ++n) {
        auto named = std::find(numberOf.begin(), numberOf.end(), n);
        if (named != numberOf.end()) {
            const std::string& name = distinct[static_cast<std::size_t>(named - numberOf.begin())];
            values.push_back(TPGParam::FromVariant(value(name, ":" + name)));
        } else {
            values.push_back(TPGParam::FromVariant(value(std::to_string(n), "$" + std::to_string(n))));
        }
    }
    std::string result;
    std::size_t next = 0;
    for (char ch : out) {
        if (ch != '\x01') {
            result += ch;
            continue;
        }
        const std::string& name = names[next++];
        auto at = std::find(distinct.begin(), distinct.end(), name) - distinct.begin();
        result += "$" + std::to_string(numberOf[static_cast<std::size_t>(at)]);
    }
    return result;
}

// Runs the text as it stands, not as a subquery, so it may be any statement. It returns the number
// of rows affected and leaves the dataset's rows and field definitions alone.
std::int64_t TPGQuery::ExecSQL() {
    std::vector<TPGParam> values;
    std::string sql = Translate(values);
    return Connection().Execute(sql, values, false).Affected();
}

// Learns the query's columns from the server and works out whether its rows can be written back to
// a table. Rows are read by position in any case, as nothing here says which columns tell the
// query's rows apart.
void TPGQuery::PrepareSource(bool fillDefs) {
    TPGConnection& connection = Connection();
    std::vector<TPGParam> values;
    std::string sql = Translate(values);
    // As a subquery: only a query that returns rows can stand there.
    const std::string from = "FROM (\n" + sql + "\n) AS vx_query";
    // LIMIT 0 returns the names and types of the columns without any rows.
    TPGResult shape = connection.Execute("SELECT * " + from + " LIMIT 0", values);
    // The values are captured here and reused by Run for later pages. A parameter changed while
    // the query is open takes effect when the source is next prepared.
    FQueryParams = values;

    // The table the columns come from, when it is one table.
    unsigned table = 0;
    bool oneTable = true;
    for (int i = 0; i < shape.Columns(); ++i) {
        unsigned t = shape.ColumnTable(i);
        // A computed column belongs to no table and does not speak against the others coming from
        // a single one.
        if (t == 0) continue;
        if (table == 0) table = t;
        else if (t != table) oneTable = false;
    }
    const TPGTableInfo* found = table && oneTable ? connection.TableByOid(table) : nullptr;
    TPGTableInfo info = found ? *found : TPGTableInfo();
    // These pointers lead into the local copy info, which must stay unchanged while they are in
    // use.
    std::vector<const TPGColumnInfo*> infos;
    for (int i = 0; i < shape.Columns(); ++i) {
        const TPGColumnInfo* c = nullptr;
        if (found && shape.ColumnTable(i) == info.Oid) {
            for (const TPGColumnInfo& col : info.Columns)
                if (col.Number == shape.ColumnTableColumn(i)) c = &col;
        }
        infos.push_back(c);
    }
    if (fillDefs || GetFieldDefs().GetCount() == 0) {
        GetFieldDefs().Clear();
        for (int i = 0; i < shape.Columns(); ++i)
            AddFieldDef(shape.ColumnName(i), shape.ColumnType(i), shape.ColumnModifier(i), infos[static_cast<std::size_t>(i)]);
        if (fillDefs) return;
    }
    FColumns.clear();
    // Fields are matched to result columns by position, not by name as in a table. A definition
    // beyond the last column gets an empty entry and cannot be written.
    for (std::size_t i = 0; i < static_cast<std::size_t>(GetFieldDefs().GetCount()); ++i) {
        const TPGColumnInfo* c = i < infos.size() ? infos[i] : nullptr;
        bool readOnly = GetFieldDefs()[static_cast<int>(i)]->GetReadOnly();
        const bool shaped = i < static_cast<std::size_t>(shape.Columns());
        FColumns.push_back({c ? c->Name : "", c && !c->Generated && !readOnly,
                            c ? c->TypeOid : (shaped ? shape.ColumnType(static_cast<int>(i)) : 0), std::string()});
        if (!shaped) continue;
        // The query's rows carry the column under its output name, which
        // names it only when no other column has the same name.
        std::string output = shape.ColumnName(static_cast<int>(i));
        bool unique = true;
        for (int j = 0; j < shape.Columns() && unique; ++j)
            if (static_cast<std::size_t>(j) != i && shape.ColumnName(j) == output) unique = false;
        if (unique) FColumns.back().Output = std::move(output);
    }
    FIdentityNames.clear();
    FIdentityFields.clear();
    FWriteTable.clear();
    if (found && info.Writable()) {
        // Writing needs every column of the row key among the fields, since here the identity is
        // taken from field values. With a key of A and B and only A selected, an update could hit
        // several rows, so the query stays read-only.
        bool complete = !info.RowKey().empty();
        for (int k : info.RowKey()) {
            const std::string& name = info.Columns[static_cast<std::size_t>(k)].Name;
            int field = -1;
            for (std::size_t i = 0; i < FColumns.size() && field < 0; ++i)
                if (FColumns[i].Column == name) field = static_cast<int>(i);
            if (field < 0) complete = false;
            FIdentityNames.push_back(name);
            FIdentityFields.push_back(field);
        }
        if (complete) FWriteTable = info.QualifiedName();
        else {
            FIdentityNames.clear();
            FIdentityFields.clear();
        }
    }
    if (FWriteTable.empty())
        for (TColumnMap& c : FColumns) c.Writable = false;

    FKeysetMode = false;
    FKeyset.clear();
    TPGOrderColumn position;
    position.Name = "position";
    position.NotNull = true;
    position.Kind = pckInteger;
    position.TypeOid = pgInt8;
    FKeyset.push_back(position);
    FIdentityColumns = 1;
    FKeyColumns.clear();
    FSelectList = "*";
    FFrom = from;
}

}  // namespace vx

// ---------------------------------------------------------------------------
// Sums in the database
//
// The sum list adds a field's non-null values v in dataset order, each step
// rounding sum + v × scale once in extended precision (the value as the
// dataset reads it: a double). The server's own arithmetic differs, so the
// statement also returns what proves that the order and the roundings
// cannot show, and the answer is declined where the proof fails:
//
// - integers: every v × scale is a whole number that the walk adds
//   exactly, so the sum is sum(v) × scale as long as no partial sum can
//   leave the 64-bit range: count × max |v| × scale must stay in it (and
//   |v| within 2^53, where a double holds it exactly).
// - numeric with at most four decimals (the dataset's currency): v × scale
//   is a whole number N; the double the walk multiplies lies within
//   |N| × 2^-53 of it, which rounds away while count × max |N| < 2^50. The
//   sum is sum(v) × scale, exact in numeric.
// - double precision (and real and other numeric, as the double the
//   dataset reads: the same text read back): y = v × scale in double
//   differs from the walk's extended product by under 2^-13 while |y| <
//   2^40, and the extended addition loses under 2^-14 while partial sums
//   stay under 2^50. A y at least 2^-10 away from a half therefore rounds
//   as round(y) whatever the running sum is, and the sum is the sum of
//   round(y), each a whole number, exact in double. A y near a half (a
//   tie, such as 0.00005 × 10000) leaves the result to the order of the
//   additions: declined.

namespace vx {

namespace {

// Each kind has its own proof and its own number of result columns: sum, min and max for the first
// two, and a fourth for skFloat.
enum TSumKind : std::uint8_t { skInteger, skDecimal, skFloat };

constexpr long double TwoTo40 = 1099511627776.0L;
constexpr long double TwoTo50 = 1125899906842624.0L;
constexpr long double TwoTo53 = 9007199254740992.0L;
// How far from a half a scaled double must lie to round the same in the
// walk's arithmetic.
constexpr double TieMargin = 1.0 / 1024;

// A number the server wrote in numeric or integer text: its digits as a
// whole number and the count of digits after the point. False for NaN,
// infinities and anything too long to hold.
bool ParseDecimal(std::string_view text, __int128& units, int& decimals) {
    units = 0;
    decimals = 0;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    bool point = false;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // 36 digits keep units below 10^36, well inside the 128-bit range, so the multiplication
        // cannot overflow. "-12.50" gives units -1250 and decimals 2; a second point or an
        // exponent is refused.
        if (c < '0' || c > '9' || ++digits > 36) return false;
        units = units * 10 + (c - '0');
        if (point) ++decimals;
    }
    if (digits == 0) return false;
    if (negative) units = -units;
    return true;
}

// A double the server wrote (float8 text reads back exactly); false for
// NaN, infinities and anything else.
bool ParseFinite(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must have been used, so "1.5x" is refused although it starts with a number.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

__int128 Magnitude(__int128 v) { return v < 0 ? -v : v; }

}  // namespace

// Returns false whenever the database's answer is not proven equal to the walk, and result is left
// untouched then. It also declines when the server does not apply the whole filter, as the sums
// would include rows the dataset hides.
bool TPGDataSet::GetScaledSums(const std::vector<TField*>& fields, std::int64_t scale, TScaledSums& result) {
    if (!GetActive() || GetState() != dsBrowse || !FAppliesFilter || scale <= 0) return false;
    TPGBuilder sql;
    std::vector<TSumKind> kinds;
    sql << "SELECT count(*)";
    for (TField* field : fields) {
        const int def = field ? field->GetFieldNo() - 1 : -1;
        if (!field || field->GetDataSet() != this || field->GetFieldKind() != fkData || def < 0 ||
            static_cast<std::size_t>(def) >= FColumns.size())
            return false;
        const TColumnMap& map = FColumns[static_cast<std::size_t>(def)];
        // The statement refers to columns by their output name, which is empty where two columns
        // of a query share it.
        if (map.Output.empty()) return false;
        const std::string column = QuoteIdentifier(map.Output);
        const TFieldType type = field->GetDataType();
        const bool integer = type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
                             type == ftLargeint;
        if (integer && (map.TypeOid == pgInt2 || map.TypeOid == pgInt4 || map.TypeOid == pgInt8)) {
            kinds.push_back(skInteger);
            sql << ", sum(" << column << "), min(" << column << "), max(" << column << ")";
        } else if (type == ftCurrency && map.TypeOid == pgNumeric) {
            kinds.push_back(skDecimal);
            sql << ", sum(" << column << "), min(" << column << "), max(" << column << ")";
        } else if (type == ftFloat &&
                   (map.TypeOid == pgFloat8 || map.TypeOid == pgFloat4 || map.TypeOid == pgNumeric)) {
            kinds.push_back(skFloat);
            // The double the dataset reads: a real is read from its text.
            const std::string value = map.TypeOid == pgFloat8   ? column
                                      : map.TypeOid == pgFloat4 ? column + "::text::float8"
                                                                : column + "::float8";
            auto scaled = [&] {
                sql << "(" << value << " * ";
                sql.Param(TPGParam::Text(std::to_string(scale), pgFloat8));
                sql << ")";
            };
            // Four results: the sum of the rounded values, the smallest and largest value, and the
            // greatest distance of a scaled value from its whole number. A distance close to 0.5
            // reveals a value near a tie.
            sql << ", sum(round(";
            scaled();
            sql << ")), min(" << value << "), max(" << value << "), max(abs(";
            scaled();
            sql << " - round(";
            scaled();
            sql << ")))";
        } else {
            return false;
        }
    }
    sql << " " << FFrom;
    if (!FWhere.Empty()) {
        sql << " WHERE ";
        sql.Append(FWhere);
    }

    TPGResult answer;
    try {
        // Inside the application's transaction a failed statement would end
        // it: the aggregate runs in a savepoint there.
        Connection().WriteInSavepoint([&] { answer = Run(sql); });
    } catch (const EPGError& e) {
        // A value out of double's range on the way (a data exception): the
        // walk reports what it meets itself.
        if (e.SQLState().rfind("22", 0) == 0) return false;
        throw;
    }
    if (answer.Rows() != 1) return false;

    TScaledSums sums;
    // Counts all rows, including those where a field is NULL, so it is at least the number of
    // values added and the bounds below stay on the strict side.
    sums.Count = ParseInt(answer.Value(0, 0));
    const long double count = static_cast<long double>(sums.Count);
    int column = 1;
    for (TSumKind kind : kinds) {
        const int at = column;
        // Column 0 is the count. An integer field followed by a float field takes columns 1 to 3
        // and 4 to 7.
        column += kind == skFloat ? 4 : 3;
        if (answer.IsNull(0, at)) {  // no value to add
            sums.Sums.push_back(0);
            continue;
        }
        if (kind == skFloat) {
            double total = 0, low = 0, high = 0, away = 0;
            if (!ParseFinite(answer.Value(0, at), total) || !ParseFinite(answer.Value(0, at + 1), low) ||
                !ParseFinite(answer.Value(0, at + 2), high) || !ParseFinite(answer.Value(0, at + 3), away))
                return false;
            const long double largest =
                static_cast<long double>(std::max(std::fabs(low), std::fabs(high))) * static_cast<long double>(scale);
            // Written as negated "less than" tests, so a NaN would decline as well. The added 1
            // covers what rounding can add to a value. The margin makes the limit 0.4990234375:
            // 0.00005 at scale 10000 is 0.5 and is declined, while 1.25 gives 12500 at distance 0
            // and passes.
            if (!(largest < TwoTo40) || !(count * (largest + 1) < TwoTo50) || !(away < 0.5 - TieMargin) ||
                total != std::trunc(total))
                return false;
            sums.Sums.push_back(static_cast<std::int64_t>(total));
            continue;
        }
        __int128 total = 0, low = 0, high = 0;
        int decimals = 0, lowDecimals = 0, highDecimals = 0;
        if (!ParseDecimal(answer.Value(0, at), total, decimals) ||
            !ParseDecimal(answer.Value(0, at + 1), low, lowDecimals) ||
            !ParseDecimal(answer.Value(0, at + 2), high, highDecimals) || decimals > 4 || lowDecimals > 4 ||
            highDecimals > 4)
            return false;
        // Every value has at most the sum's decimals (the column's scale):
        // scaled, each is a whole number when 10^decimals divides the scale.
        std::int64_t unit = 1;
        for (int d = 0; d < decimals; ++d) unit *= 10;
        // A sum with 2 decimals has unit 100. Scale 10000 divides by it, while scale 10 would
        // leave fractions that the walk rounds one by one, so that is declined.
        if (scale % unit != 0) return false;
        // Gives |v| × scale as a number: "-3.50" is -350 with 2 places, so at scale 10000 it is
        // 350 × 10000 / 100 = 35000.
        auto scaledBound = [&](__int128 v, int places) {
            long double m = static_cast<long double>(Magnitude(v)) * static_cast<long double>(scale);
            for (int d = 0; d < places; ++d) m /= 10;
            return m;
        };
        if (kind == skInteger) {
            // Exactly: count × max |v| × scale within the 64-bit range.
            const __int128 largest = std::max(Magnitude(low), Magnitude(high));
            // The order of the tests keeps the products inside 128 bits: once largest is within
            // 2^53 its product with the scale stays below 2^116, and once that is within 64 bits
            // it can be multiplied by the count.
            if (largest > static_cast<__int128>(TwoTo53) || largest * scale > INT64_MAX ||
                largest * scale * sums.Count > INT64_MAX)
                return false;
        } else {
            const long double largest = std::max(scaledBound(low, lowDecimals), scaledBound(high, highDecimals));
            if (!(count * largest < TwoTo50)) return false;
        }
        // "12.34" is 1234 with unit 100; at scale 10000 the sum is 1234 × 100 = 123400. The range
        // is checked in 128 bits before the value is narrowed.
        const __int128 scaled = total * (scale / unit);
        if (scaled > INT64_MAX || scaled < INT64_MIN) return false;
        sums.Sums.push_back(static_cast<std::int64_t>(scaled));
    }
    result = std::move(sums);
    return true;
}

}  // namespace vx

// ---------------------------------------------------------------------------
// Published properties

namespace vx {

VX_PUBLISHED(TPGDataSet, TKeysetDataSet) {
    Property("Connection", &TPGDataSet::GetConnection, &TPGDataSet::SetConnection);
}

// IndexFieldNames and TableName use the setters above: the order may change while the table is
// open, a different table name only while it is closed.
VX_PUBLISHED(TPGTable, TPGDataSet) {
    Property("DetailFields", &TPGTable::GetDetailFields, &TPGTable::SetDetailFields);
    Property("IndexFieldNames", &TPGTable::GetIndexFieldNames, &TPGTable::SetIndexFieldNames);
    Property("MasterFields", &TPGTable::GetMasterFields, &TPGTable::SetMasterFields);
    Property("MasterSource", &TPGTable::GetMasterSource, &TPGTable::SetMasterSource);
    Property("TableName", &TPGTable::GetTableName, &TPGTable::SetTableName);
}

// A different text assigned here closes the query and clears its parameters, as SetSQL does.
VX_PUBLISHED(TPGQuery, TPGDataSet) {
    Property("SQL", &TPGQuery::GetSQL, &TPGQuery::SetSQL);
}

}  // namespace vx
