/*
 * Answers questions about an SQLite table that go beyond its column list: its foreign keys, the
 * values its CHECK lists allow, whether an order can be read without sorting, and which column is
 * its first text. Foreign keys and query plans come from SQLite itself, while CHECK lists are read
 * from the stored CREATE TABLE text. For those, the lexer splits the statement into tokens,
 * CheckExpressions cuts out the conditions, ReadInList reads each one as a plain IN list, and
 * ParseSQLiteCheckLists combines the results per column. Whatever cannot be read with certainty
 * yields no list, so a list that is returned does not leave out a value the constraints allow.
 */
#include "platform/db/sqlite_catalogue.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/rtl/sysutils.h"

namespace vx {

// SQLite gives one row per column pair, and rows with the same id form one key. A two-column
// constraint arrives as seq 0 and 1 and becomes one entry whose Columns and ReferencedColumns
// match by position.
std::vector<TSQLiteForeignKey> SQLiteForeignKeys(TSQLiteConnection& connection, std::string_view table) {
    const TSQLiteTableInfo info = connection.TableInfo(table);
    std::vector<TSQLiteForeignKey> keys;
    // The table-valued form binds the name: no quoting of it into the SQL.
    TSQLiteStatement stmt(connection.Handle(),
                          "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                          "FROM pragma_foreign_key_list(?1) ORDER BY id, seq");
    stmt.Bind(1, TVariant(info.Name));
    std::int64_t current = -1;
    while (stmt.Step()) {
        const std::int64_t id = stmt.ColumnInt64(0);
        // The ORDER BY keeps the rows of a key together, so a change of id is enough to start the
        // next one.
        if (id != current || keys.empty()) {
            current = id;
            TSQLiteForeignKey key;
            key.ReferencedTable = stmt.ColumnText(2);
            key.OnUpdate = stmt.ColumnText(5);
            key.OnDelete = stmt.ColumnText(6);
            keys.push_back(std::move(key));
        }
        TSQLiteForeignKey& key = keys.back();
        key.Columns.push_back(stmt.ColumnText(3));
        // "to" is NULL when the constraint names no parent columns. The empty string marks that
        // for the loop below.
        key.ReferencedColumns.push_back(stmt.ColumnType(4) == svtNull ? std::string() : stmt.ColumnText(4));
    }
    // The read ends here, before the loop queries the same connection again.
    stmt.Reset();
    // A constraint that names no columns refers to the parent's primary key.
    for (TSQLiteForeignKey& key : keys) {
        bool implicit = false;
        for (const std::string& c : key.ReferencedColumns) implicit = implicit || c.empty();
        if (!implicit) continue;
        key.ReferencedColumns.clear();
        // SQLite accepts a reference to a table that does not exist. The key is still returned,
        // with ReferencedColumns empty, so callers cannot count on it being as long as Columns.
        if (!connection.TableExists(key.ReferencedTable)) continue;
        const TSQLiteTableInfo parent = connection.TableInfo(key.ReferencedTable);
        // With a different number of columns the pairs cannot be matched by position, so here too
        // the referenced columns stay empty.
        if (parent.PrimaryKey.size() != key.Columns.size()) continue;
        // PrimaryKey holds indexes into the parent's Columns, and its order decides which child
        // column each one pairs with.
        for (int k : parent.PrimaryKey) key.ReferencedColumns.push_back(parent.Columns[static_cast<std::size_t>(k)].Name);
    }
    return keys;
}

// ---------------------------------------------------------------------------
// CHECK (col IN (...)) lists from the CREATE TABLE text

namespace {

// Quoted names have a kind of their own because they can name a column but never act as a keyword.
enum TTokenKind : std::uint8_t { tkEnd, tkName, tkQuotedName, tkString, tkNumber, tkPunct, tkError };

struct TToken {
    TTokenKind Kind = tkEnd;
    std::string Text;  // a name unquoted, a string unescaped, a number or punctuation as written
};

// SQLite's tokens, as far as a CREATE TABLE statement needs them; comments
// and white space are skipped.
class TSqlLexer {
public:
    // Only a view is kept, so the statement text must outlive the lexer.
    explicit TSqlLexer(std::string_view sql) : FSQL(sql) {}

    // Returns the token at FPos and leaves FPos just behind it. At the end of the text every
    // further call returns tkEnd.
    TToken Next() {
        SkipSpace();
        TToken t;
        if (FPos >= FSQL.size()) return t;
        const char c = FSQL[FPos];
        if (c == '\'') return Quoted('\'', tkString);
        if (c == '"') return Quoted('"', tkQuotedName);
        if (c == '`') return Quoted('`', tkQuotedName);
        // Brackets have no escape: the name ends at the first closing one.
        if (c == '[') {
            const std::size_t end = FSQL.find(']', FPos + 1);
            if (end == std::string_view::npos) return Error();
            t.Kind = tkQuotedName;
            t.Text = std::string(FSQL.substr(FPos + 1, end - FPos - 1));
            FPos = end + 1;
            return t;
        }
        // A dot starts a number only when a digit follows, so .5 is one token while the dot in t.x
        // is punctuation.
        if (IsDigit(c) || (c == '.' && FPos + 1 < FSQL.size() && IsDigit(FSQL[FPos + 1]))) return Number();
        if (IsNameStart(c)) {
            const std::size_t start = FPos;
            while (FPos < FSQL.size() && IsNameChar(FSQL[FPos])) ++FPos;
            t.Kind = tkName;
            t.Text = std::string(FSQL.substr(start, FPos - start));
            return t;
        }
        t.Kind = tkPunct;
        // Two-character operators, so that "||" or "<=" never read as two.
        static constexpr std::string_view Pairs[] = {"||", "<=", ">=", "==", "!=", "<>", "<<", ">>", "->"};
        for (std::string_view p : Pairs)
            if (FSQL.substr(FPos, 2) == p) {
                t.Text = std::string(p);
                FPos += 2;
                return t;
            }
        t.Text = std::string(1, c);
        ++FPos;
        return t;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsNameStart(char c) {
        // Bytes from 0x80 up count as letters, which keeps UTF-8 names in one piece.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    }
    static bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '$'; }

    TToken Error() {
        // Moving to the end guarantees that a caller who goes on reading after an error gets tkEnd
        // and stops.
        FPos = FSQL.size();
        TToken t;
        t.Kind = tkError;
        return t;
    }

    void SkipSpace() {
        while (FPos < FSQL.size()) {
            const char c = FSQL[FPos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++FPos;
            } else if (FSQL.substr(FPos, 2) == "--") {
                const std::size_t end = FSQL.find('\n', FPos);
                FPos = end == std::string_view::npos ? FSQL.size() : end + 1;
            } else if (FSQL.substr(FPos, 2) == "/*") {
                const std::size_t end = FSQL.find("*/", FPos + 2);
                // A block comment that is not closed runs to the end of the text, as SQLite reads
                // it.
                FPos = end == std::string_view::npos ? FSQL.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // A quoted string or name; the quote doubled inside stands for itself.
    TToken Quoted(char quote, TTokenKind kind) {
        TToken t;
        t.Kind = kind;
        std::size_t p = FPos + 1;
        for (;;) {
            if (p >= FSQL.size()) return Error();
            if (FSQL[p] == quote) {
                // A doubled quote adds one character and the scan goes on, so 'it''s' yields it's.
                if (p + 1 < FSQL.size() && FSQL[p + 1] == quote) {
                    t.Text += quote;
                    p += 2;
                    continue;
                }
                break;
            }
            t.Text += FSQL[p++];
        }
        FPos = p + 1;
        return t;
    }

    TToken Number() {
        TToken t;
        t.Kind = tkNumber;
        const std::size_t start = FPos;
        // Hexadecimal is tried first, since the decimal branch would stop after the 0 and fail on
        // the x.
        if (FSQL.substr(FPos, 2) == "0x" || FSQL.substr(FPos, 2) == "0X") {
            FPos += 2;
            while (FPos < FSQL.size() && std::isxdigit(static_cast<unsigned char>(FSQL[FPos]))) ++FPos;
        } else {
            while (FPos < FSQL.size() && IsDigit(FSQL[FPos])) ++FPos;
            if (FPos < FSQL.size() && FSQL[FPos] == '.') {
                ++FPos;
                while (FPos < FSQL.size() && IsDigit(FSQL[FPos])) ++FPos;
            }
            if (FPos < FSQL.size() && (FSQL[FPos] == 'e' || FSQL[FPos] == 'E')) {
                ++FPos;
                if (FPos < FSQL.size() && (FSQL[FPos] == '+' || FSQL[FPos] == '-')) ++FPos;
                // An exponent needs at least one digit: 1e5 and 1e-5 are numbers, 1e and 1e+ are
                // errors.
                if (FPos >= FSQL.size() || !IsDigit(FSQL[FPos])) return Error();
                while (FPos < FSQL.size() && IsDigit(FSQL[FPos])) ++FPos;
            }
        }
        // "12abc" is no number SQLite reads.
        if (FPos < FSQL.size() && IsNameChar(FSQL[FPos])) return Error();
        t.Text = std::string(FSQL.substr(start, FPos - start));
        return t;
    }

    std::string_view FSQL;
    std::size_t FPos = 0;
};

bool IsPunct(const TToken& t, std::string_view text) { return t.Kind == tkPunct && t.Text == text; }
// In a table with a column named "check", the quoted name therefore starts no constraint.
bool IsKeyword(const TToken& t, std::string_view word) { return t.Kind == tkName && SameText(t.Text, word); }

// A literal of an IN list as a value; nothing for anything else.
std::optional<TVariant> LiteralValue(const std::vector<TToken>& tokens, std::size_t& i) {
    // On success i stands behind the literal. On failure it may already have passed a sign, so the
    // caller has to give up the whole list.
    bool negative = false;
    if (i < tokens.size() && (IsPunct(tokens[i], "-") || IsPunct(tokens[i], "+"))) {
        negative = tokens[i].Text == "-";
        ++i;
        // A sign must be followed directly by a number, which rules out -'a' and a second sign.
        if (i >= tokens.size() || tokens[i].Kind != tkNumber) return std::nullopt;
    }
    if (i >= tokens.size()) return std::nullopt;
    const TToken& t = tokens[i];
    if (t.Kind == tkString) {
        ++i;
        return TVariant(t.Text);
    }
    if (t.Kind != tkNumber) return std::nullopt;
    ++i;
    const std::string& s = t.Text;
    // Hexadecimal has to be told apart before the test for reals below, because the E in 0x1E is a
    // digit and no exponent.
    const bool hex = s.size() > 2 && (s[1] == 'x' || s[1] == 'X');
    if (hex) {
        // 18 characters are 0x and 16 digits, as many as 64 bits hold.
        if (s.size() > 18) return std::nullopt;
        std::uint64_t v = std::strtoull(s.c_str() + 2, nullptr, 16);
        // The bits are taken as a signed number, as SQLite does: 0xFFFFFFFFFFFFFFFF is -1.
        std::int64_t n = static_cast<std::int64_t>(v);
        return TVariant(negative ? -n : n);
    }
    if (s.find_first_of(".eE") == std::string::npos) {
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // turn a small number into a real.
        errno = 0;
        char* end = nullptr;
        long long n = std::strtoll(s.c_str(), &end, 10);
        // Too big for 64 bits: SQLite reads it as a real.
        if (errno != ERANGE) return TVariant(static_cast<std::int64_t>(negative ? -n : n));
    }
    // Reached by 1.5 and 2e3, and by integers out of range such as 9223372036854775808.
    double d = std::strtod(s.c_str(), nullptr);
    return TVariant(negative ? -d : d);
}

// The tokens of the CHECK expressions in the statement, each one between
// its parentheses.
std::vector<std::vector<TToken>> CheckExpressions(std::string_view sql, bool& ok) {
    // An empty result with ok set means the statement has no CHECK, while ok false means the text
    // could not be read and says nothing about constraints.
    std::vector<std::vector<TToken>> checks;
    std::vector<TToken> tokens;
    TSqlLexer lexer(sql);
    for (;;) {
        TToken t = lexer.Next();
        if (t.Kind == tkError) {
            ok = false;
            return {};
        }
        if (t.Kind == tkEnd) break;
        tokens.push_back(std::move(t));
    }
    // Parentheses that do not pair up: not a statement SQLite stored.
    int balance = 0;
    for (const TToken& t : tokens) {
        // Stopping at the first surplus closing parenthesis leaves the balance at -1. Counting on
        // would let ")(" come out as zero.
        if (IsPunct(t, "(")) ++balance;
        else if (IsPunct(t, ")") && --balance < 0) break;
    }
    if (balance != 0) {
        ok = false;
        return {};
    }
    ok = true;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!IsKeyword(tokens[i], "CHECK") || !IsPunct(tokens[i + 1], "(")) continue;
        int depth = 0;
        std::size_t j = i + 1;
        std::vector<TToken> expression;
        for (; j < tokens.size(); ++j) {
            if (IsPunct(tokens[j], "(")) ++depth;
            else if (IsPunct(tokens[j], ")") && --depth == 0) break;
            // The outer parentheses are left out: the opening one is at i + 1, and the closing one
            // ends the loop before this line. CHECK (x IN (1, 2)) gives x IN ( 1 , 2 ).
            if (j > i + 1) expression.push_back(tokens[j]);
        }
        if (j >= tokens.size()) {
            ok = false;  // unbalanced: nothing is certain
            return {};
        }
        checks.push_back(std::move(expression));
        // The search goes on behind the expression, so nothing inside it is taken for a further
        // constraint.
        i = j;
    }
    return checks;
}

// "name IN (literal, ...)", possibly in redundant parentheses, and nothing
// else; gives the name and the values.
bool ReadInList(std::vector<TToken> tokens, std::string& name, std::vector<TVariant>& values) {
    // Redundant parentheses around the whole expression.
    while (tokens.size() >= 2 && IsPunct(tokens.front(), "(") && IsPunct(tokens.back(), ")")) {
        // Matching ends are not enough: "(x) IN (1)" starts and ends with parentheses, but the
        // depth is back to zero after x, so they are two separate pairs and must stay.
        int depth = 0;
        bool wraps = true;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (IsPunct(tokens[i], "(")) ++depth;
            else if (IsPunct(tokens[i], ")") && --depth == 0 && i + 1 < tokens.size()) wraps = false;
        }
        if (!wraps) break;
        tokens = std::vector<TToken>(tokens.begin() + 1, tokens.end() - 1);
    }
    std::size_t i = 0;
    // A name, IN and two parentheses already make four tokens.
    if (tokens.size() < 4) return false;
    // The column, possibly in parentheses of its own: "(x) IN (...)".
    std::size_t wrapped = 0;
    while (i < tokens.size() && IsPunct(tokens[i], "(")) {
        ++wrapped;
        ++i;
    }
    if (i >= tokens.size() || (tokens[i].Kind != tkName && tokens[i].Kind != tkQuotedName)) return false;
    // A bare word that SQLite would read as an operator or a value is no column.
    if (tokens[i].Kind == tkName) {
        static constexpr std::string_view Words[] = {"NOT", "NULL", "CASE", "CAST", "EXISTS", "SELECT",
                                                     "TRUE", "FALSE", "CURRENT_DATE", "CURRENT_TIME",
                                                     "CURRENT_TIMESTAMP"};
        // Only bare words are tested; a quoted "null" is a column name like others.
        for (std::string_view w : Words)
            if (SameText(tokens[i].Text, w)) return false;
    }
    name = tokens[i].Text;
    ++i;
    // As many closing parentheses must follow the name as were opened before it.
    for (; wrapped > 0; --wrapped, ++i)
        if (i >= tokens.size() || !IsPunct(tokens[i], ")")) return false;
    if (i >= tokens.size() || !IsKeyword(tokens[i], "IN")) return false;
    ++i;
    if (i >= tokens.size() || !IsPunct(tokens[i], "(")) return false;
    ++i;
    values.clear();
    for (;;) {
        // NULL, a column name, a subquery or an empty list gives no literal here, and the
        // condition as a whole is refused.
        std::optional<TVariant> value = LiteralValue(tokens, i);
        if (!value) return false;
        values.push_back(std::move(*value));
        if (i >= tokens.size()) return false;
        if (IsPunct(tokens[i], ",")) {
            ++i;
            continue;
        }
        if (!IsPunct(tokens[i], ")")) return false;
        ++i;
        break;
    }
    // Tokens left over mean a larger condition. In "x IN (1, 2) OR y = 3" the list alone does not
    // limit x, so it must not be reported.
    return i == tokens.size();
}

// Text and numbers are never the same, so '1' differs from 1. Numbers compare as floating point,
// which makes 1 and 1.0 equal.
bool SameValue(const TVariant& a, const TVariant& b) {
    if ((a.VarType() == varString) != (b.VarType() == varString)) return false;
    if (a.VarType() == varString) return a.AsString() == b.AsString();
    return a.AsFloat() == b.AsFloat();
}

}  // namespace

// Gives a list for a column when each CHECK that names it is a plain IN list and some value
// satisfies them all. The lists follow the order and spelling of columns. With x IN (1, 2, 3) and
// x IN (2, 3, 4), x gets 2 and 3.
std::vector<TSQLiteCheckList> ParseSQLiteCheckLists(std::string_view createTable,
                                                    const std::vector<std::string>& columns) {
    bool ok = false;
    std::vector<std::vector<TToken>> checks = CheckExpressions(createTable, ok);
    if (!ok) return {};
    // Per column: the values allowed so far, or no list at all (uncertain).
    struct TState {
        bool Seen = false;
        // Kept apart from Seen and tested only at the end, so the order of the constraints makes
        // no difference: one unreadable condition cancels a list found before or after it.
        bool Uncertain = false;
        std::vector<TVariant> Values;
    };
    std::vector<TState> states(columns.size());
    auto columnOf = [&](const std::string& name) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (SameText(columns[c], name)) return static_cast<int>(c);
        return -1;
    };
    for (const std::vector<TToken>& check : checks) {
        std::string name;
        std::vector<TVariant> values;
        if (!ReadInList(check, name, values)) {
            // A condition the reader cannot take apart may still restrict
            // any column it names: those get no list.
            for (const TToken& t : check) {
                // String literals are passed over, as their text names no column. A keyword or
                // function that happens to share a column's name costs that column its list, which
                // errs on the careful side.
                if (t.Kind != tkName && t.Kind != tkQuotedName) continue;
                int c = columnOf(t.Text);
                if (c >= 0) states[static_cast<std::size_t>(c)].Uncertain = true;
            }
            continue;
        }
        int c = columnOf(name);
        if (c < 0) continue;
        TState& state = states[static_cast<std::size_t>(c)];
        // Seen, not an empty Values, marks the first list. Otherwise a list that followed two
        // contradictory ones would count as the first and bring values back.
        if (!state.Seen) {
            state.Seen = true;
            state.Values = std::move(values);
            continue;
        }
        // Both constraints hold: the values both allow.
        std::vector<TVariant> kept;
        for (const TVariant& v : state.Values)
            for (const TVariant& w : values)
                if (SameValue(v, w)) {
                    kept.push_back(v);
                    break;
                }
        state.Values = std::move(kept);
    }
    std::vector<TSQLiteCheckList> lists;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        TState& state = states[c];
        // Values is empty when the constraints have nothing in common; the column then gets no
        // list instead of an empty one.
        if (!state.Seen || state.Uncertain || state.Values.empty()) continue;
        // The same value written twice is one choice.
        std::vector<TVariant> unique;
        for (TVariant& v : state.Values) {
            bool dup = false;
            // The first spelling stays and the order is kept: 1, 2, 1.0 becomes 1, 2.
            for (const TVariant& u : unique) dup = dup || SameValue(u, v);
            if (!dup) unique.push_back(std::move(v));
        }
        lists.push_back({columns[c], std::move(unique)});
    }
    return lists;
}

std::vector<TSQLiteCheckList> SQLiteCheckLists(TSQLiteConnection& connection, std::string_view table) {
    const TSQLiteTableInfo info = connection.TableInfo(table);
    if (info.IsView) return {};
    TSQLiteStatement stmt(connection.Handle(), "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    // The comparison in the schema table is exact in case, so the name bound is the one from
    // TableInfo and not the caller's spelling.
    stmt.Bind(1, TVariant(info.Name));
    if (!stmt.Step() || stmt.ColumnType(0) == svtNull) return {};
    const std::string sql = stmt.ColumnText(0);
    stmt.Reset();
    std::vector<std::string> columns;
    // All columns are passed on, because a condition that cannot be read may name several of them
    // and must rule out each.
    for (const TSQLiteColumnInfo& c : info.Columns) columns.push_back(c.Name);
    return ParseSQLiteCheckLists(sql, columns);
}

// ---------------------------------------------------------------------------
// Orders and indexes

bool SQLiteOrderUsesIndex(TSQLiteConnection& connection, std::string_view table,
                          const std::vector<TSQLiteOrderTerm>& order) {
    const TSQLiteTableInfo info = connection.TableInfo(table);
    // Without an order there is nothing to sort.
    if (order.empty()) return true;
    if (info.IsView) return false;
    std::string sql = "SELECT 1 FROM " + QuoteIdentifier(info.Name) + " ORDER BY ";
    bool first = true;
    auto term = [&](const std::string& name, bool descending) {
        // Names are quoted into the text because SQL parameters can stand for values only, not for
        // columns.
        sql += (first ? "" : ", ") + QuoteIdentifier(name) + (descending ? " DESC" : " ASC");
        first = false;
    };
    for (const TSQLiteOrderTerm& t : order) {
        const TSQLiteColumnInfo& c = info.ColumnByName(t.Column);
        term(c.Name, t.Descending);
    }
    // The row identity follows, as the table pages it.
    std::vector<std::string> identity = info.RowIdentity();
    // Where RowIdentity gives no names, the primary key columns serve as the tie-breaker, in key
    // order.
    if (identity.empty())
        for (int k : info.PrimaryKey) identity.push_back(info.Columns[static_cast<std::size_t>(k)].Name);
    // These terms are ascending even after a descending column, and that can decide the answer. A
    // plain index on Name read backwards gives the rowids backwards too, so "Name DESC, rowid ASC"
    // still needs a sort.
    for (const std::string& name : identity) term(name, false);
    // A page is read with a limit: the plan SQLite makes for that.
    return !SQLiteStatementSorts(connection, sql + " LIMIT 1");
}

bool SQLiteStatementSorts(TSQLiteConnection& connection, std::string_view select) {
    // EXPLAIN QUERY PLAN only describes the plan and does not run the select, so the cost does not
    // grow with the table's rows.
    TSQLiteStatement plan(connection.Handle(), "EXPLAIN QUERY PLAN " + std::string(select));
    bool sorts = false;
    while (plan.Step())
        if (UpperCase(plan.ColumnText(3)).find("TEMP B-TREE") != std::string::npos) sorts = true;
    return sorts;
}

std::string SQLiteFirstTextColumn(TSQLiteConnection& connection, std::string_view table) {
    const TSQLiteTableInfo info = connection.TableInfo(table);
    for (const TSQLiteColumnInfo& c : info.Columns) {
        // Hidden columns and those of the primary key are passed over even when they hold text.
        if (c.Hidden || c.PrimaryKey > 0) continue;
        const std::string type = UpperCase(c.DeclaredType);
        // SQLite's rule for text affinity (INT, checked first, wins).
        if (type.find("INT") != std::string::npos) continue;
        // VARCHAR(20) qualifies through CHAR. A column declared without a type matches none of the
        // words and is passed over.
        if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
            type.find("TEXT") != std::string::npos)
            return c.Name;
    }
    // An empty name tells the caller that no column qualifies.
    return "";
}

}  // namespace vx
