/*
 * Models SQLite values and row keys, so that a table can be paged by the key of a known row
 * instead of by a row count. A keyset lists the order columns, and value i of a key always belongs
 * to column i. From a key it builds the SQL that selects the rows after or before it, collecting
 * text and bound values together in a TSQLiteBuilder, while Compare ranks two keys in memory by
 * SQLite's ordering rules. Keys leave as bookmark bytes through the two encoders and return
 * through DecodeSQLiteKey.
 */
#include "platform/db/sqlite_keyset.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/rtl/sysutils.h"

namespace vx {

TSQLiteValue TSQLiteValue::FromColumn(const TSQLiteStatement& stmt, int column) {
    TSQLiteValue v;
    // Asked before the value is read: a getter may convert the column, after which SQLite leaves
    // its type undefined.
    v.Type = stmt.ColumnType(column);
    switch (v.Type) {
    case svtInteger: v.Int = stmt.ColumnInt64(column); break;
    case svtFloat: v.Float = stmt.ColumnDouble(column); break;
    case svtText: v.Str = stmt.ColumnText(column); break;
    case svtBlob: v.Str = stmt.ColumnBlob(column); break;
    case svtNull: break;
    }
    return v;
}

TSQLiteValue TSQLiteValue::FromInt(std::int64_t value) {
    TSQLiteValue v;
    v.Type = svtInteger;
    v.Int = value;
    return v;
}

TSQLiteValue TSQLiteValue::FromVariant(const TVariant& value) {
    TSQLiteValue v;
    switch (value.VarType()) {
    case varEmpty:
    case varNull: break;
    case varBoolean:
    case varInteger:
    case varInt64:
        v.Type = svtInteger;
        v.Int = value.AsInt64();
        break;
    case varDouble:
        v.Type = svtFloat;
        v.Float = value.AsFloat();
        break;
    case varCurrency:
        // The raw amount counts ten-thousandths: 123456 becomes 12.3456.
        v.Type = svtFloat;
        v.Float = static_cast<double>(value.AsCurrencyRaw()) / 10000.0;
        break;
    case varDate: {
        TDateTime d = value.AsDateTime();
        v.Type = svtText;
        // Midnight is written as a date alone. SQLiteValueForField, which knows the field's type,
        // writes a date-time in full instead.
        v.Str = TimeOf(d) == 0 ? DateToISO(d) : DateTimeToISO(d);
        break;
    }
    case varString:
        v.Type = svtText;
        v.Str = value.AsString();
        break;
    case varArray: throw EDatabaseError("An array cannot be used as one value.");
    }
    return v;
}

void TSQLiteValue::Bind(TSQLiteStatement& stmt, int index) const {
    switch (Type) {
    case svtInteger: stmt.BindInt64(index, Int); break;
    case svtFloat: stmt.BindDouble(index, Float); break;
    case svtText: stmt.BindText(index, Str); break;
    case svtBlob: stmt.BindBlob(index, Str); break;
    case svtNull: stmt.BindNull(index); break;
    }
}

TVariant TSQLiteValue::AsVariant() const {
    switch (Type) {
    case svtInteger: return TVariant(Int);
    case svtFloat: return TVariant(Float);
    case svtText:
    // The blob type is lost here: passed back through FromVariant, the value would become text.
    case svtBlob: return TVariant(Str);
    case svtNull: break;
    }
    return TVariant::Null();
}

// Letter case in the name does not matter, and a name other than these two counts as binary.
TSQLiteCollation CollationFromName(std::string_view name) {
    if (SameText(name, "NOCASE")) return scNoCase;
    if (SameText(name, "RTRIM")) return scRTrim;
    return scBinary;
}

namespace {

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// SQLite sorts NULL first, then numbers, texts and blobs. Integers and floats share a rank because
// they are compared by value.
int StorageRank(TSQLiteValueType t) {
    switch (t) {
    case svtNull: return 0;
    case svtInteger:
    case svtFloat: return 1;
    case svtText: return 2;
    case svtBlob: return 3;
    }
    return 0;
}

int CompareBytes(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    // An empty view may hold a null pointer, which memcmp must not be given.
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return Sign(c);
    // With equal beginnings the shorter one comes first: "ab" before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int CompareText(std::string_view a, std::string_view b, TSQLiteCollation collation) {
    switch (collation) {
    case scBinary: return CompareBytes(a, b);
    case scRTrim: {
        // Only trailing spaces are ignored: "ab  " equals "ab", but a trailing tab still counts.
        auto trim = [](std::string_view s) {
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            return s;
        };
        return CompareBytes(trim(a), trim(b));
    }
    case scNoCase: {
        // SQLite folds the ASCII letters only.
        std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Folding goes to lower case, which matters for the characters between the two
            // alphabets: "_" (95) sorts before "B", folded to 98. Unsigned bytes put non-ASCII
            // text after ASCII.
            auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            int ca = fold(static_cast<unsigned char>(a[i])), cb = fold(static_cast<unsigned char>(b[i]));
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    }
    return 0;
}

}  // namespace

int CompareSQLiteValues(const TSQLiteValue& a, const TSQLiteValue& b, TSQLiteCollation collation) {
    int ra = StorageRank(a.Type), rb = StorageRank(b.Type);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (a.Type) {
    case svtNull: return 0;
    case svtInteger:
    case svtFloat:
        // Integers are compared as integers, since a conversion to floating point could make two
        // large neighbours equal.
        if (a.Type == svtInteger && b.Type == svtInteger) return a.Int < b.Int ? -1 : (a.Int > b.Int ? 1 : 0);
        else {
            // Where long double has a 64-bit mantissa, each 64-bit integer stays exact beside a
            // float: 2^53 + 1 remains greater than 2^53.
            long double x = a.Type == svtInteger ? static_cast<long double>(a.Int) : a.Float;
            long double y = b.Type == svtInteger ? static_cast<long double>(b.Int) : b.Float;
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case svtText: return CompareText(a.Str, b.Str, collation);
    case svtBlob: return CompareBytes(a.Str, b.Str);
    }
    return 0;
}

// Text and values are both added at the end, which keeps the nth value with the nth placeholder.
void TSQLiteBuilder::Append(const TSQLiteBuilder& other) {
    FSQL += other.FSQL;
    FBinds.insert(FBinds.end(), other.FBinds.begin(), other.FBinds.end());
}

void TSQLiteBuilder::BindTo(TSQLiteStatement& stmt) const {
    for (std::size_t i = 0; i < FBinds.size(); ++i) FBinds[i].Bind(stmt, static_cast<int>(i) + 1);
}

int TSQLiteKeyset::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (SameText(FColumns[i].Name, name)) return static_cast<int>(i);
    return -1;
}

std::string TSQLiteKeyset::SelectList() const {
    std::string s;
    for (const TSQLiteOrderColumn& c : FColumns) {
        if (!s.empty()) s += ", ";
        s += QuoteIdentifier(c.Name);
    }
    return s;
}

std::string TSQLiteKeyset::OrderBy(bool reverse) const {
    std::string s;
    for (const TSQLiteOrderColumn& c : FColumns) {
        if (!s.empty()) s += ", ";
        s += QuoteIdentifier(c.Name);
        // Reversing flips each column: name DESC, id ASC becomes name ASC, id DESC. NULLs change
        // ends with it, as SQLite puts them first in ascending order.
        s += c.Descending != reverse ? " DESC" : " ASC";
    }
    return s;
}

// Appends the test that column's value comes after value in the direction
// of the move, or nothing when no value can (returns with the text
// unchanged).
void TSQLiteKeyset::After(TSQLiteBuilder& sql, std::size_t column, const TSQLiteValue& value,
                          bool forward) const {
    const TSQLiteOrderColumn& c = FColumns[column];
    std::string name = QuoteIdentifier(c.Name);
    // True when the move goes towards larger values: forward in an ascending column or backward in
    // a descending one.
    bool greater = forward != c.Descending;
    if (greater) {
        // NULLs are the smallest values: every value is greater than NULL.
        if (value.IsNull()) sql << name << " IS NOT NULL";
        else {
            sql << name << " > ";
            sql.Param(value);
        }
    } else if (!value.IsNull()) {
        // A comparison with NULL is unknown in SQL, so a plain "<" would skip the NULL rows that
        // still lie ahead in a nullable column.
        if (c.NotNull) {
            sql << name << " < ";
            sql.Param(value);
        } else {
            sql << "(" << name << " < ";
            sql.Param(value);
            sql << " OR " << name << " IS NULL)";
        }
    }
}

static void AppendEquals(TSQLiteBuilder& sql, const TSQLiteOrderColumn& c, const TSQLiteValue& value) {
    sql << QuoteIdentifier(c.Name);
    // "= NULL" is true for no row, so a NULL in the key needs its own test.
    if (value.IsNull()) sql << " IS NULL";
    else {
        sql << " = ";
        sql.Param(value);
    }
}

// Selects the rows beyond key. For ascending a, b and key (5, 7) forward the result is (a >= 5 AND
// ((a > 5) OR (a = 5 AND b > 7))). The keyset must have at least one column, and the key one value
// per column.
void TSQLiteKeyset::Condition(TSQLiteBuilder& sql, const TSQLiteKey& key, bool forward,
                              bool inclusive) const {
    if (key.size() != FColumns.size()) throw EDatabaseError("Invalid bookmark");
    // A range on the first column lets SQLite use an index on it.
    const TSQLiteOrderColumn& first = FColumns[0];
    bool greater = forward != first.Descending;
    if (FColumns.size() == 1) {
        // One column: one comparison, which is also the index range.
        std::string name = QuoteIdentifier(first.Name);
        // NULL is the smallest value, so the four cases are: upwards, all rows or the non-NULL
        // ones; downwards, the NULL rows or none.
        if (key[0].IsNull()) {
            if (greater) sql << (inclusive ? "1" : name + " IS NOT NULL");
            else sql << (inclusive ? name + " IS NULL" : "0");
        } else {
            const char* op = greater ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
            // The parenthesis opens only when the OR below follows, as in (a < 5 OR a IS NULL);
            // unenclosed, that OR would break a larger AND condition.
            sql << (greater || first.NotNull ? "" : "(") << name << op;
            sql.Param(key[0]);
            if (!greater && !first.NotNull) sql << " OR " << name << " IS NULL)";
        }
        return;
    }
    sql << "(";
    // The range only repeats what the terms below imply. It is left out when moving down a
    // nullable column, where a <= 5 would wrongly exclude the NULL rows.
    if (!key[0].IsNull() && (greater || first.NotNull)) {
        sql << QuoteIdentifier(first.Name) << (greater ? " >= " : " <= ");
        sql.Param(key[0]);
        sql << " AND ";
    } else if (key[0].IsNull() && !greater) {
        // Nothing is smaller than NULL, so only rows that share it in the first column can follow.
        sql << QuoteIdentifier(first.Name) << " IS NULL AND ";
    }
    sql << "(";
    bool any = false;
    for (std::size_t i = 0; i < FColumns.size(); ++i) {
        TSQLiteBuilder term;
        After(term, i, key[i], forward);
        // Nothing comes after this column's value, so it adds no term of its own; the columns
        // behind it still can.
        if (term.Empty()) continue;
        if (any) sql << " OR ";
        any = true;
        sql << "(";
        for (std::size_t j = 0; j < i; ++j) {
            AppendEquals(sql, FColumns[j], key[j]);
            sql << " AND ";
        }
        sql.Append(term);
        sql << ")";
    }
    if (inclusive) {
        if (any) sql << " OR ";
        any = true;
        sql << "(";
        Equals(sql, key);
        sql << ")";
    }
    // No row can follow such a key, and the "0" keeps the parentheses from standing empty.
    if (!any) sql << "0";
    sql << "))";
}

// True when the move heads towards NULLs in a nullable first column, the case in which Condition
// cannot give a range for a non-NULL key.
bool TSQLiteKeyset::NullsTrailBehind(const TSQLiteKey& key, bool forward) const {
    if (FColumns.empty() || key.empty() || key[0].IsNull()) return false;
    const TSQLiteOrderColumn& first = FColumns[0];
    return !first.NotNull && forward == first.Descending;
}

// The copy treats its first column as never NULL, so its conditions always have a range but miss
// rows with NULL there; those need a separate query.
TSQLiteKeyset TSQLiteKeyset::WithoutFirstNulls() const {
    TSQLiteKeyset keyset = *this;
    if (!keyset.FColumns.empty()) keyset.FColumns[0].NotNull = true;
    return keyset;
}

// Reads key without a length check, so it must have a value for each column. With first past the
// last column nothing is appended.
void TSQLiteKeyset::Equals(TSQLiteBuilder& sql, const TSQLiteKey& key, std::size_t first) const {
    for (std::size_t j = first; j < FColumns.size(); ++j) {
        if (j > first) sql << " AND ";
        AppendEquals(sql, FColumns[j], key[j]);
    }
}

int TSQLiteKeyset::Compare(const TSQLiteKey& a, const TSQLiteKey& b) const {
    std::size_t n = std::min({a.size(), b.size(), FColumns.size()});
    for (std::size_t i = 0; i < n; ++i) {
        int c = CompareSQLiteValues(a[i], b[i], FColumns[i].Collation);
        // Negating is enough, because the comparison gives only -1, 0 or 1.
        if (FColumns[i].Descending) c = -c;
        if (c != 0) return c;
    }
    // A key that is the beginning of another sorts before it.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

std::uint64_t GetU64(std::string_view s, std::size_t& pos) {
    if (pos + 8 > s.size()) throw EDatabaseError("Invalid bookmark");
    std::uint64_t v = 0;
    // Lowest byte first, as both encoders write it. The step through unsigned char keeps bytes
    // from 0x80 up from being sign-extended over the higher bits.
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[pos + i])) << (8 * i);
    pos += 8;
    return v;
}

constexpr char BookmarkTag = 'K';

}  // namespace

namespace {

// One byte for the tag, one per value for its type, eight for a number or a length, then the text.
// The key (5, "abc") takes 1 + 9 + 12 = 22 bytes.
std::size_t EncodedSize(const TSQLiteKey& key) {
    std::size_t size = 1;
    for (const TSQLiteValue& v : key) {
        size += 1;
        if (v.Type != svtNull) size += 8;
        if (v.Type == svtText || v.Type == svtBlob) size += v.Str.size();
    }
    return size;
}

// Writes the key's EncodedSize(key) bytes at p.
void EncodeTo(char* p, const TSQLiteKey& key) {
    auto put = [&p](std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) p[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
        p += 8;
    };
    *p++ = BookmarkTag;
    for (const TSQLiteValue& v : key) {
        *p++ = static_cast<char>(v.Type);
        switch (v.Type) {
        case svtInteger: put(static_cast<std::uint64_t>(v.Int)); break;
        case svtFloat: {
            std::uint64_t bits;
            std::memcpy(&bits, &v.Float, sizeof bits);
            put(bits);
            break;
        }
        case svtText:
        case svtBlob:
            put(v.Str.size());
            if (!v.Str.empty()) std::memcpy(p, v.Str.data(), v.Str.size());
            p += v.Str.size();
            break;
        case svtNull: break;
        }
    }
}

}  // namespace

TBookmark EncodeSQLiteKey(const TSQLiteKey& key) {
    std::string out(EncodedSize(key), '\0');
    EncodeTo(out.data(), key);
    return out;
}

// Gives the same bytes as the prefix followed by EncodeSQLiteKey(key). The two writers must stay
// in step, or equal keys would get different bookmarks.
void AssignSQLiteKey(std::string& out, char prefix, const TSQLiteKey& key) {
    // Most keys (numbers, short texts) are written in one pass into a local
    // buffer and copied once.
    char local[64];
    std::size_t n = 0;
    bool fits = true;
    local[n++] = prefix;
    local[n++] = BookmarkTag;
    for (const TSQLiteValue& v : key) {
        // Room for a type byte and eight more. After the two leading bytes six integers fill 56 of
        // the 64, so a seventh takes the slower path.
        if (n + 9 > sizeof local) {
            fits = false;
            break;
        }
        local[n++] = static_cast<char>(v.Type);
        std::uint64_t bits = 0;
        switch (v.Type) {
        // Continues the loop, not just the switch: a NULL is its type byte alone.
        case svtNull: continue;
        case svtInteger: bits = static_cast<std::uint64_t>(v.Int); break;
        case svtFloat: std::memcpy(&bits, &v.Float, sizeof bits); break;
        case svtText:
        case svtBlob: bits = v.Str.size(); break;
        }
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(local + n, &bits, 8);
        } else {
            for (int i = 0; i < 8; ++i) local[n + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
        }
        n += 8;
        if (v.Type == svtText || v.Type == svtBlob) {
            if (n + v.Str.size() > sizeof local) {
                fits = false;
                break;
            }
            CopyBytes(local + n, v.Str.data(), v.Str.size());
            n += v.Str.size();
        }
    }
    if (fits) {
        AssignBytes(out, local, n);
        return;
    }
    // Starts again from the key and replaces out completely; nothing from the unfinished local
    // buffer is used.
    out.assign(1 + EncodedSize(key), '\0');
    out[0] = prefix;
    EncodeTo(out.data() + 1, key);
}

// Accepts only whole, well-formed keys and raises otherwise. It does not know how many columns the
// keyset has; Condition checks that.
TSQLiteKey DecodeSQLiteKey(std::string_view bookmark) {
    if (bookmark.empty() || bookmark[0] != BookmarkTag) throw EDatabaseError("Invalid bookmark");
    TSQLiteKey key;
    std::size_t pos = 1;
    while (pos < bookmark.size()) {
        TSQLiteValue v;
        int type = static_cast<unsigned char>(bookmark[pos++]);
        // Checked before the cast, so the switch sees only known types. This relies on svtInteger
        // being the lowest and svtNull the highest of them.
        if (type < svtInteger || type > svtNull) throw EDatabaseError("Invalid bookmark");
        v.Type = static_cast<TSQLiteValueType>(type);
        switch (v.Type) {
        case svtInteger: v.Int = static_cast<std::int64_t>(GetU64(bookmark, pos)); break;
        case svtFloat: {
            std::uint64_t bits = GetU64(bookmark, pos);
            std::memcpy(&v.Float, &bits, sizeof bits);
            break;
        }
        case svtText:
        case svtBlob: {
            std::uint64_t n = GetU64(bookmark, pos);
            // Compared with the bytes left rather than as pos + n, which a huge length could make
            // wrap around.
            if (n > bookmark.size() - pos) throw EDatabaseError("Invalid bookmark");
            v.Str.assign(bookmark.substr(pos, n));
            pos += n;
            break;
        }
        case svtNull: break;
        }
        key.push_back(std::move(v));
    }
    return key;
}

}  // namespace vx
