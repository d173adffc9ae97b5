#pragma once

// Keyset paging for the SQLite datasets: the total order of a dataset (its
// order columns followed by the primary key or rowid), the WHERE conditions
// that select the rows after or before a key in that order (NULL-safe, with
// every value bound), bookmarks that encode a key, and their comparison in
// the same order SQLite sorts.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/sqlite_statement.h"

namespace vx {

// One value as SQLite stores it.
struct TSQLiteValue {
    TSQLiteValueType Type = svtNull;
    std::int64_t Int = 0;
    double Float = 0;
    std::string Str;  // text or blob bytes

    static TSQLiteValue FromColumn(const TSQLiteStatement& stmt, int column);
    // The variant as TSQLiteStatement::Bind would store it.
    static TSQLiteValue FromVariant(const TVariant& value);
    static TSQLiteValue FromInt(std::int64_t value);
    bool IsNull() const { return Type == svtNull; }
    void Bind(TSQLiteStatement& stmt, int index) const;
    TVariant AsVariant() const;
    friend bool operator==(const TSQLiteValue&, const TSQLiteValue&) = default;
};

using TSQLiteKey = std::vector<TSQLiteValue>;

// SQLite's built-in collations; any other (an application's own) compares
// as BINARY here.
enum TSQLiteCollation : std::uint8_t { scBinary, scNoCase, scRTrim };

TSQLiteCollation CollationFromName(std::string_view name);

// Compares two values as SQLite orders them: NULL first, then numbers (by
// value, integers and reals mixed), then text (by the collation), then
// blobs (by bytes). Returns -1, 0 or +1.
int CompareSQLiteValues(const TSQLiteValue& a, const TSQLiteValue& b, TSQLiteCollation collation);

struct TSQLiteOrderColumn {
    std::string Name;      // as the catalogue spells it (quoted when used)
    bool Descending = false;
    bool NotNull = false;  // lets conditions skip the NULL cases
    TSQLiteCollation Collation = scBinary;
};

// Accumulates SQL text and the values bound to its '?' parameters, in order.
class TSQLiteBuilder {
public:
    TSQLiteBuilder& operator<<(std::string_view text) {
        FSQL += text;
        return *this;
    }
    void Param(const TSQLiteValue& value) {
        FSQL += '?';
        FBinds.push_back(value);
    }
    void Append(const TSQLiteBuilder& other);
    const std::string& SQL() const { return FSQL; }
    const std::vector<TSQLiteValue>& Binds() const { return FBinds; }
    bool Empty() const { return FSQL.empty(); }
    // Binds every value to stmt's parameters 1..n.
    void BindTo(TSQLiteStatement& stmt) const;

private:
    std::string FSQL;
    std::vector<TSQLiteValue> FBinds;
};

// A total order over a table's rows. The key of a row is its values of
// these columns, in this order; the last columns identify the row.
class TSQLiteKeyset {
public:
    void Clear() { FColumns.clear(); }
    void Add(TSQLiteOrderColumn column) { FColumns.push_back(std::move(column)); }
    const std::vector<TSQLiteOrderColumn>& Columns() const { return FColumns; }
    std::size_t Size() const { return FColumns.size(); }
    int IndexOf(std::string_view name) const;  // ignoring ASCII case; -1 when absent

    // "a", "b" - the key's columns for a select list.
    std::string SelectList() const;
    // "a" ASC, "b" DESC - or each direction flipped when reverse.
    std::string OrderBy(bool reverse) const;
    // Appends the condition that holds for rows strictly after key (forward)
    // or strictly before it (backward) in this order; inclusive also takes
    // the row whose key equals key. NULLs sort first, as in SQLite.
    void Condition(TSQLiteBuilder& sql, const TSQLiteKey& key, bool forward, bool inclusive) const;
    // Whether the rows before key in the direction of the move include
    // the NULLs of a first column that may hold them: moving towards the
    // smaller values (NULLs sort first) from a key whose first value is
    // not NULL. SQLite's index range cannot take them in with the others.
    bool NullsTrailBehind(const TSQLiteKey& key, bool forward) const;
    // The same order with the first column taken as never NULL: its
    // Condition leaves the NULL rows out and keeps to the index range.
    TSQLiteKeyset WithoutFirstNulls() const;
    // Appends "a" IS ? AND "b" IS ? for the identifying columns from first.
    void Equals(TSQLiteBuilder& sql, const TSQLiteKey& key, std::size_t first = 0) const;

    // -1, 0 or +1: a before, equal to or after b in this order.
    int Compare(const TSQLiteKey& a, const TSQLiteKey& b) const;

private:
    void After(TSQLiteBuilder& sql, std::size_t column, const TSQLiteValue& value, bool forward) const;

    std::vector<TSQLiteOrderColumn> FColumns;
};

// A key as an opaque bookmark string, and back. Decoding a string that is
// no encoded key raises EDatabaseError "Invalid bookmark".
TBookmark EncodeSQLiteKey(const TSQLiteKey& key);
// Sets out to prefix followed by the key's encoding, in out's storage (a
// scan encodes a key per record).
void AssignSQLiteKey(std::string& out, char prefix, const TSQLiteKey& key);
TSQLiteKey DecodeSQLiteKey(std::string_view bookmark);

// Copies size bytes between buffers that do not overlap; the short copies
// of a scan's cells and bookmarks stay inline.
inline void CopyBytes(char* to, const char* from, std::size_t size) {
    if (size >= 8 && size <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size < 4) {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, size);
    }
}

// Sets out to size bytes at data (not inside out), reusing out's storage:
// no call into the string's general assignment when the bytes fit in its
// current length, as a column's values in a scan mostly do.
inline void AssignBytes(std::string& out, const char* data, std::size_t size) {
    if (size <= out.size()) {
        out.resize(size);
        CopyBytes(out.data(), data, size);
    } else {
        out.assign(data, size);
    }
}

}  // namespace vx
