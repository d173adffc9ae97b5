/*
 * Serves the rows of a SQLite table, view or query to a paging dataset engine and writes edited
 * records back. PrepareSource describes the source (select list, FROM text, columns, identity,
 * keyset), BuildWhere adds the conditions, and reads are assembled from those parts, so that order
 * must hold. In keyset mode rows are addressed by key values; otherwise by their 1-based position,
 * as queries and views are. Reads pass through NoteVersions, which drops stale counts and throws
 * when the schema moved; RunCurrent then prepares the source again and repeats the request. Writes
 * run inside WriteAtomically and read the stored record back.
 */
#include "platform/db/sqlite_dataset.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>

#include "platform/classes/typinfo.h"
#include "platform/db/datasource.h"
#include "platform/db/sqlite_filter.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Raised by a read that found the schema changed since the source was
// prepared; the request is run again on the source prepared anew.
struct TSchemaChanged : EDatabaseError {
    TSchemaChanged() : EDatabaseError("The database's schema changed while the records were read.") {}
};

// The search is case-sensitive, so the caller passes text already in upper case and a part written
// in capitals.
bool Contains(const std::string& upper, const char* part) { return upper.find(part) != std::string::npos; }

// The declared length "(n)" of a type such as VARCHAR(40); 0 when none.
int DeclaredLength(const std::string& declared) {
    // Reading stops at the first character that is not a digit: "DECIMAL(10,2)" gives 10, and
    // "VARCHAR( 40)" gives 0 because of the space.
    auto open = declared.find('(');
    if (open == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = open + 1; i < declared.size() && declared[i] >= '0' && declared[i] <= '9'; ++i) {
        n = n * 10 + (declared[i] - '0');
        // A length above 65535 counts as undeclared. The test inside the loop also keeps n from
        // overflowing: it is at most 65535 before the next digit is added.
        if (n > 65535) return 0;
    }
    return n;
}

// The field type for a declared column type (by SQLite's affinity rules,
// refined by the usual type names), or from a value's storage class when
// nothing is declared.
TFieldType FieldTypeFor(const std::string& declared, TSQLiteValueType sample, bool rowidAlias) {
    // The tests below look for parts of the name, so their order decides. The narrower name has to
    // come first: DATETIME before DATE, and LONGTEXT before TEXT, or the wider test would take it.
    std::string t = UpperCase(Trim(declared));
    if (rowidAlias) return ftAutoInc;
    // An untyped column whose sample is text or NULL, or that had no row to sample, becomes a
    // string field.
    if (t.empty()) {
        switch (sample) {
        case svtInteger: return ftLargeint;
        case svtFloat: return ftFloat;
        case svtBlob: return ftBlob;
        default: return ftString;
        }
    }
    if (Contains(t, "BOOL")) return ftBoolean;
    if (Contains(t, "DATETIME") || Contains(t, "TIMESTAMP")) return ftDateTime;
    if (Contains(t, "DATE")) return ftDate;
    if (t == "TIME" || t.starts_with("TIME(")) return ftTime;
    if (Contains(t, "MONEY") || Contains(t, "CURRENCY")) return ftCurrency;
    if (Contains(t, "INT")) {
        // Reached when the name contains INT. "BIGINT" gives a large integer, "TINYINT" a small
        // one, and plain "INTEGER" matches neither list and falls to ftInteger.
        if (Contains(t, "BIGINT") || Contains(t, "INT8") || Contains(t, "LARGEINT")) return ftLargeint;
        if (Contains(t, "SMALLINT") || Contains(t, "TINYINT") || Contains(t, "INT2")) return ftSmallint;
        return ftInteger;
    }
    if (Contains(t, "CLOB") || t == "MEMO" || Contains(t, "LONGTEXT")) return ftMemo;
    if (Contains(t, "CHAR") || Contains(t, "TEXT")) return ftString;
    if (Contains(t, "BLOB") || Contains(t, "BINARY")) return ftBlob;
    if (Contains(t, "REAL") || Contains(t, "FLOA") || Contains(t, "DOUB")) return ftFloat;
    // NUMERIC, DECIMAL(p,s) and any other name: numeric affinity.
    return ftFloat;
}

// Days since 1899-12-30 from a Julian day number and from Unix seconds.
constexpr double JulianDayOfDelphiZero = 2415018.5;
// The two constants agree: 1970-01-01 is Julian day 2440587.5, and 2440587.5 - 2415018.5 = 25569.
constexpr double UnixEpochDays = 25569.0;

}  // namespace

// ---------------------------------------------------------------------------
// TSQLiteDataSet

TSQLiteDataSet::TSQLiteDataSet(TComponent* owner) : TKeysetDataSet(owner) {}

TSQLiteDataSet::~TSQLiteDataSet() {
    // Closing needs the derived parts: close here, not in the engine's
    // destructor.
    try {
        // An exception that left a destructor would end the program, so a failing close is
        // swallowed here.
        Close();
    } catch (...) {
    }
}

// Derived from the reason text, so that the answer and its explanation cannot disagree: an empty
// reason means the dataset can be modified.
bool TSQLiteDataSet::GetCanModify() const { return GetReadOnlyReason().empty(); }

// Gives the first reason that applies, from the dataset's own setting to the connection, the file
// and then what PrepareSource found out about the source. The null test has to stay ahead of the
// calls on the connection.
std::string TSQLiteDataSet::GetReadOnlyReason() const {
    TSQLiteConnection* connection = GetConnection();
    if (FReadOnly) return "The dataset is set read-only.";
    if (!connection) return "The dataset has no connection.";
    if (connection->GetReadOnly()) return "The database is open read-only.";
    if (connection->IsDatabaseReadOnly()) return "The database file is read-only.";
    if (!FReadOnlyReason.empty()) return FReadOnlyReason;
    if (FWriteTable.empty() || FIdentityNames.empty()) return "The dataset's rows cannot be written back.";
    return "";
}

// GetConnection may give null, so the check comes before the dereference. Code that can do without
// a connection, such as GetReadOnlyReason, calls GetConnection itself.
TSQLiteConnection& TSQLiteDataSet::Connection() const {
    CheckConnection();
    return *GetConnection();
}

// The statement belongs to the connection's cache and is only lent. Callers reset it through a
// TFinally, also when reading throws, because a statement left standing on a row keeps its read
// transaction open.
TSQLiteStatement& TSQLiteDataSet::Statement(const std::string& sql) { return Connection().CachedStatement(sql); }

// The version stamp goes with the cached rows. With no known stamp, the next NoteVersions takes
// the versions it finds as the new baseline and reports no change.
void TSQLiteDataSet::InvalidateCache() {
    TKeysetDataSet::InvalidateCache();
    FStamp = TSQLiteVersions();
}

// Compares the database's versions with those the cache was built on and returns true when the
// data changed since. Callers then invalidate the cache or mark the page stale. While this dataset
// writes, the check is off, so that its own change is not taken for somebody else's.
bool TSQLiteDataSet::NoteVersions() {
    if (FWriting) return false;
    const TSQLiteVersions now = Connection().Versions();
    // A negative value means that no read has happened since the source was prepared: the first
    // one adopts the schema version it sees, and later reads must find the same one.
    if (FSourceSchema < 0) FSourceSchema = now.Schema;
    else if (now.Schema != FSourceSchema) throw TSchemaChanged();
    if (now == FStamp) return false;
    // A stamp that was not known is merely filled in. Only a move from one known version to
    // another counts as a change and costs the kept record count.
    const bool changed = FStamp.Known();
    FStamp = now;
    if (changed) FRecordCount = -1;
    return changed;
}

// With no cached rows and no kept count there is nothing that could be out of date, so the
// versions are not even asked for.
void TSQLiteDataSet::CheckCacheCurrent() {
    if (FCache.empty() && FRecordCount < 0) return;
    if (NoteVersions()) InvalidateCache();
}

void TSQLiteDataSet::Revalidate() {
    // Order and mode are kept from before the source is prepared again. If either differs
    // afterwards, the generation is raised; it is the first byte of each bookmark ReadRow makes,
    // which tells the old bookmarks from the new.
    const std::string order = FKeyset.OrderBy(false);
    const bool keysetMode = FKeysetMode;
    InvalidateCache();
    // Forgets the old schema version, or the next NoteVersions would throw TSchemaChanged again
    // for the change being handled here.
    FSourceSchema = -1;
    // Tells the query's PrepareSource to check that the existing fields still match its columns.
    // TFinally clears the flag even when that check throws.
    FRevalidating = true;
    TFinally done([&] { FRevalidating = false; });
    PrepareSource(false);
    BuildWhere();
    // Bookmarks of another order are found again by their identity.
    if (FKeysetMode != keysetMode || FKeyset.OrderBy(false) != order) ++FGeneration;
    SourceReady();
}

// Runs a request that reads and repeats it once if the schema turned out to have changed. A
// request therefore has to bear being run twice: it should work out what depends on the source
// inside itself and not leave half a result behind.
void TSQLiteDataSet::RunCurrent(void (*request)(void*), void* context) {
    try {
        request(context);
        return;
    } catch (const TSchemaChanged&) {
    } catch (const ESQLiteError& e) {
        // A statement the changed schema refuses ("no such column"): the
        // source prepared anew names what went.
        if (e.ResultCode() != SQLITE_ERROR) throw;
        Revalidate();
        throw;
    }
    // Reached only after TSchemaChanged, since success returns above and a database error is
    // thrown on. The second run stands outside the try, so another schema change in between goes
    // to the caller instead of looping.
    Revalidate();
    request(context);
}

void TSQLiteDataSet::InternalInitFieldDefs() {
    CheckConnection();
    GetFieldDefs().Clear();
    // With true, PrepareSource stops once the definitions are filled and leaves the columns and
    // the keyset alone.
    PrepareSource(true);
}

void TSQLiteDataSet::InternalOpen() {
    CheckConnection();
    // Has to come first: it fills the field definitions when there are none, and it sets the
    // columns and the mode that BuildWhere reads.
    PrepareSource(false);
    // The types are copied into a plain array, indexed like the fields, which ReadRow uses for
    // each cell instead of going through the definition objects.
    FDefTypes.clear();
    for (const auto& def : GetFieldDefs()) FDefTypes.push_back(def->GetDataType());
    InvalidateCache();
    FSourceSchema = -1;
    FReadStatements = 0;
    FRowsRead = 0;
    BuildWhere();
    SourceReady();
}

void TSQLiteDataSet::InternalClose() {
    InvalidateCache();
}

void TSQLiteDataSet::InternalRefresh() {
    InvalidateCache();
}

void TSQLiteDataSet::InternalRunAsUnitOfWork(const std::function<void()>& work) {
    Connection().WriteAtomically(work);
}

void TSQLiteDataSet::InternalFilterChanged() {
    BuildWhere();
    InvalidateCache();
    SourceReady();
}

// Joins the fixed conditions, the master range and the filter into FWhere, and notes in
// FAppliesFilter whether that covers everything the dataset must test. A part that SQL cannot
// express is left out, so the database may return too many rows but not too few, and the engine
// tests the rest.
void TSQLiteDataSet::BuildWhere() {
    FWhere = TSQLiteBuilder();
    const TFilterNode* filter = GetFilterExpression();
    // A filter event is program code, which cannot become SQL; while one is active, FAppliesFilter
    // stays false.
    bool filterEvent = GetFiltered() && OnFilterRecord.Assigned();
    if (!FKeysetMode) {
        // Rows by position: the engine tests them.
        FAppliesFilter = !filter && !HasMasterRange() && !filterEvent;
        return;
    }
    bool applies = !filterEvent;
    auto conjoin = [&](const TSQLiteBuilder& part) {
        if (part.Empty()) return;
        if (!FWhere.Empty()) FWhere << " AND ";
        FWhere.Append(part);
    };
    conjoin(FFixedWhere);
    if (HasMasterRange()) {
        TSQLiteBuilder range;
        for (const TMasterRangeItem& item : GetMasterRange()) {
            // Field numbers start at 1 and FColumns at 0. A field without a number, or one whose
            // column name is empty, has no table column that a condition could name.
            int def = item.Field->GetFieldNo() - 1;
            if (def < 0 || FColumns[static_cast<std::size_t>(def)].Column.empty()) {
                applies = false;
                continue;
            }
            if (!range.Empty()) range << " AND ";
            range << QuoteIdentifier(FColumns[static_cast<std::size_t>(def)].Column) << " = ";
            // A null master value matches no detail record.
            range.Param(SQLiteValueForField(item.Value, item.Field->GetDataType()));
        }
        conjoin(range);
    }
    if (filter) {
        // Built apart from FWhere, so that a translation given up halfway leaves no fragment of a
        // condition behind.
        TSQLiteBuilder condition;
        // The two failures differ on purpose: an unknown name is an error the caller sees, while a
        // field without a table column only makes the filter untranslatable and leaves it to the
        // engine.
        TSQLiteFilterResolver resolve = [this](std::string_view name) {
            TField* field = FindField(name);
            if (!field) throw EDatabaseError("Field '" + std::string(name) + "' not found");
            int def = field->GetFieldNo() - 1;
            if (field->GetFieldKind() != fkData || def < 0 || FColumns[static_cast<std::size_t>(def)].Column.empty())
                throw TSQLiteFilterNotTranslatable{};  // a calculated or lookup field
            return TSQLiteFilterColumn{FColumns[static_cast<std::size_t>(def)].Column, field->GetDataType()};
        };
        try {
            TranslateFilter(condition, *filter, resolve, GetFilterOptions());
            conjoin(condition);
        } catch (const TSQLiteFilterNotTranslatable&) {
            applies = false;
        }
    }
    FAppliesFilter = applies;
}

// --- reading

namespace {

// A boolean, date or time value, converted from the storage class SQLite
// held it in (not null).
void ReadConverted(sqlite3_value* cell, int storage, TFieldType type, TFieldValue& value) {
    auto text = [cell] {
        // The text is fetched before its length is asked for: sqlite3_value_text may convert the
        // value, and sqlite3_value_bytes then gives the length of the converted form.
        const unsigned char* t = sqlite3_value_text(cell);
        return std::string_view(t ? reinterpret_cast<const char*>(t) : "",
                                static_cast<std::size_t>(sqlite3_value_bytes(cell)));
    };
    if (type == ftBoolean) {
        if (storage == SQLITE_TEXT) {
            std::string_view t = text();
            // Any other text, such as "no" or an empty string, reads as false and not as null.
            value.SetInt(SameText(t, "true") || SameText(t, "t") || SameText(t, "yes") || t == "1" ? 1 : 0);
        } else {
            value.SetInt(sqlite3_value_int64(cell) != 0 ? 1 : 0);
        }
        return;
    }
    TDateTime d = 0;
    if (storage == SQLITE_TEXT) {
        // Text that is not an ISO date or time shows as null instead of failing the read of the
        // whole record.
        if (!TryISOToDateTime(text(), d)) {
            value.Clear();
            return;
        }
    } else if (storage == SQLITE_FLOAT) {
        // A real number is taken as a Julian day: 2451545.0, noon on 2000-01-01, gives 36526.5.
        d = sqlite3_value_double(cell) - JulianDayOfDelphiZero;
    } else if (storage == SQLITE_INTEGER) {
        // An integer is taken as Unix seconds: 86400 gives 1 + 25569 = 25570, which is 1970-01-02.
        d = static_cast<double>(sqlite3_value_int64(cell)) / SecsPerDay + UnixEpochDays;
    } else {
        value.Clear();
        return;
    }
    value.SetFloat(d);
}

}  // namespace

// The column's value is read once as SQLite holds it (one call for the
// value, then the value's accessors): a scan reads every cell this way.
inline int TSQLiteDataSet::ReadValue(sqlite3_value* cell, TFieldType type, TFieldValue& value) {
    // The storage class is taken before any accessor runs, because those may convert the value and
    // its type is not dependable afterwards. It is returned so that ReadRow can tell whether the
    // field still holds the original value.
    const int storage = sqlite3_value_type(cell);
    if (storage == SQLITE_NULL) {
        value.Clear();
        return storage;
    }
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        // SQLite converts what is not an integer: 2.7 reads as 2, and the text "12abc" as 12.
        value.SetInt(sqlite3_value_int64(cell));
        if (!value.Str.empty()) value.Str.clear();  // storage reused from a record of any kind
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        value.SetFloat(sqlite3_value_double(cell));
        if (!value.Str.empty()) value.Str.clear();
        break;
    case ftBoolean:
    case ftDate:
    case ftTime:
    case ftDateTime:
        ReadConverted(cell, storage, type, value);
        if (!value.Str.empty()) value.Str.clear();
        break;
    case ftBlob:
    case ftGraphic: {
        // SQLite gives a null pointer for a blob of length zero. The empty literal stands in for
        // it, so that the copy has a valid pointer and the value is empty but not null.
        const void* data = sqlite3_value_blob(cell);
        value.Null = false;
        AssignBytes(value.Str, static_cast<const char*>(data ? data : ""),
                    static_cast<std::size_t>(sqlite3_value_bytes(cell)));
        break;
    }
    default: {
        // Everything else is read as text; a number stored in a text column arrives in SQLite's
        // own notation.
        const unsigned char* t = sqlite3_value_text(cell);
        value.Null = false;
        AssignBytes(value.Str, t ? reinterpret_cast<const char*>(t) : "",
                    static_cast<std::size_t>(sqlite3_value_bytes(cell)));
        break;
    }
    }
    return storage;
}

// Fills one row from the statement's current record: the fields, then the key, then the bookmark
// made from the key. The row may have served another record before, and its buffers are reused.
// The position counts only outside keyset mode; keyset callers can pass anything.
void TSQLiteDataSet::ReadRow(TSQLiteStatement& stmt, std::int64_t position, TRow& row) const {
    sqlite3_stmt* const handle = stmt.Handle();
    // The fields first, noting the storage class each value had; a key
    // column that is a field takes the field's value when it needed no
    // conversion, else it is read again.
    const int defs = GetFieldDefs().GetCount();
    row.Values.resize(static_cast<std::size_t>(defs));
    FStorage.resize(static_cast<std::size_t>(defs));
    {
        // Plain pointers: they stay in registers across SQLite's calls.
        const TFieldType* types = FDefTypes.data();
        int* storage = FStorage.data();
        TFieldValue* values = row.Values.data();
        // This relies on the select list starting with the fields in the order of their
        // definitions, so that result column i is field i. Extra key columns come after them.
        for (int i = 0; i < defs; ++i) storage[i] = ReadValue(sqlite3_column_value(handle, i), types[i], values[i]);
    }
    if (FKeysetMode) {
        const std::size_t keys = FKeyColumns.size();
        row.Key.resize(keys);
        TSQLiteValue* const key = row.Key.data();
        const int* const keyColumns = FKeyColumns.data();
        for (std::size_t k = 0; k < keys; ++k) {
            TSQLiteValue& v = key[k];
            const int column = keyColumns[k];
            // An index below the number of fields means that the key column is also a field, so
            // its value has already been read.
            if (column < defs) {
                const TFieldValue& field = row.Values[static_cast<std::size_t>(column)];
                const int storage = FStorage[static_cast<std::size_t>(column)];
                const TFieldType type = FDefTypes[static_cast<std::size_t>(column)];
                if (storage == SQLITE_NULL) {
                    v.Type = svtNull;
                    continue;
                }
                // The copy is exact only where storage class and field type agree. A 2.5 stored in
                // an integer field reads as 2, and a key of 2 would continue paging from the wrong
                // place, so such a value is read again below.
                if (storage == SQLITE_INTEGER && (type == ftInteger || type == ftLargeint || type == ftAutoInc ||
                                                  type == ftSmallint || type == ftWord)) {
                    v.Type = svtInteger;
                    v.Int = field.Int;
                    continue;
                }
                if (storage == SQLITE_TEXT && (type == ftString || type == ftMemo || type == ftFmtMemo)) {
                    v.Type = svtText;
                    AssignBytes(v.Str, field.Str.data(), field.Str.size());
                    continue;
                }
            }
            // The column again, read in the storage class it had before the
            // field's reading converted it (the original value stays).
            sqlite3_value* cell = sqlite3_column_value(handle, column);
            // The cast relies on TSQLiteValueType having the same numbers as SQLite's storage
            // classes. For a field the class noted earlier is used, since the cell may have been
            // converted since.
            v.Type = static_cast<TSQLiteValueType>(column < defs ? FStorage[static_cast<std::size_t>(column)]
                                                                 : sqlite3_value_type(cell));
            switch (v.Type) {
            case svtInteger: v.Int = sqlite3_value_int64(cell); break;
            case svtFloat: v.Float = sqlite3_value_double(cell); break;
            case svtText:
            case svtBlob: {
                // As with the fields, the pointer is fetched before the length.
                const void* data = v.Type == svtText ? static_cast<const void*>(sqlite3_value_text(cell))
                                                     : sqlite3_value_blob(cell);
                v.Str.assign(static_cast<const char*>(data ? data : ""),
                             static_cast<std::size_t>(sqlite3_value_bytes(cell)));
                break;
            }
            case svtNull: break;
            }
        }
        // A page read by key does not know how many records precede it; zero stands for a number
        // not known.
        row.RecNo = 0;
    } else {
        // Without a keyset the position is the whole key, so rows are told apart by their place in
        // the query's result.
        row.Key.resize(1);
        row.Key[0] = TSQLiteValue::FromInt(position);
        row.RecNo = position;
    }
    // The bookmark is one generation byte followed by the encoded key, which is why the decoders
    // in this class skip the first character.
    AssignSQLiteKey(row.Bookmark, static_cast<char>(FGeneration), row.Key);
    row.Taken = false;
}

// The identity columns are the last ones of the keyset, so a bare identity is moved to the end of
// a full-length key and the comparison starts there. With the order name, city, id and one
// identity column, the identity {7} becomes {null, null, 7} and is compared from index 2.
void TSQLiteDataSet::IdentityCondition(TSQLiteBuilder& sql, const TSQLiteKey& identity) const {
    TSQLiteKey padded(FKeyset.Size());
    std::copy(identity.begin(), identity.end(), padded.end() - static_cast<std::ptrdiff_t>(identity.size()));
    FKeyset.Equals(sql, padded, FKeyset.Size() - FIdentityColumns);
}

// Reads up to limit rows next to the key in the given direction into the front of FPage and
// returns how many there are. A null key starts from the end that the direction begins at. In both
// modes a backward page has the row nearest to the key first.
int TSQLiteDataSet::FetchPage(const TSQLiteKey* key, bool forward, bool inclusive, int limit) {
    if (limit <= 0) return 0;
    if (FPage.size() < static_cast<std::size_t>(limit)) FPage.resize(static_cast<std::size_t>(limit));
    int got = 0;
    // Set when the data changed since the cache was stamped. FetchPage does not drop the cache
    // itself: the caller does, as FetchByIdentity shows.
    FPageStale = false;
    // Reads the rows of sql into the page after those it holds.
    auto read = [&](const TSQLiteBuilder& sql, std::int64_t firstPosition) {
        TSQLiteStatement& stmt = Statement(sql.SQL());
        // The query's own parameters stand inside FFrom, ahead of any condition, so they take the
        // first numbers. With two of them, the first value of the builder is bound as parameter 3.
        for (std::size_t i = 0; i < FQueryParams.size(); ++i) stmt.Bind(static_cast<int>(i) + 1, FQueryParams[i]);
        for (std::size_t i = 0; i < sql.Binds().size(); ++i)
            sql.Binds()[i].Bind(stmt, static_cast<int>(FQueryParams.size() + i) + 1);
        ++FReadStatements;
        TFinally reset([&] { stmt.Reset(); });
        while (got < limit && stmt.Step()) {
            // The versions, in the page's own read transaction.
            if (got == 0) FPageStale = NoteVersions();
            // Row objects are created on first use and kept for later pages, so slots behind the
            // returned count may still hold older rows.
            std::unique_ptr<TRow>& row = FPage[static_cast<std::size_t>(got)];
            if (!row) row = std::make_unique<TRow>();
            ReadRow(stmt, firstPosition + got, *row);
            ++got;
        }
    };
    if (FKeysetMode) {
        // Towards the NULLs of a first column that may hold them, the rows
        // with values come first, within the index range, and the NULLs
        // after them: one condition for both would scan the table.
        const bool nullsApart = key && FKeyset.NullsTrailBehind(*key, forward);
        auto select = [&](TSQLiteBuilder& sql, const TSQLiteKeyset& keyset, bool firstNull, int rows) {
            sql << "SELECT " << FSelectList << " " << FFrom;
            if (!FWhere.Empty() || key) sql << " WHERE ";
            if (!FWhere.Empty()) sql.Append(FWhere);
            if (key) {
                if (!FWhere.Empty()) sql << " AND ";
                // No comparison with the key is needed here: the key's first value is not null,
                // and in this direction the NULL rows lie beyond it.
                if (firstNull) sql << QuoteIdentifier(FKeyset.Columns()[0].Name) << " IS NULL";
                else keyset.Condition(sql, *key, forward, inclusive);
            }
            // Paging backwards sorts in reverse, so that LIMIT keeps the rows nearest to the key
            // and not the first ones of the table.
            sql << " ORDER BY " << FKeyset.OrderBy(!forward) << " LIMIT ";
            sql.Param(TSQLiteValue::FromInt(rows));
        };
        TSQLiteBuilder sql;
        select(sql, nullsApart ? FKeyset.WithoutFirstNulls() : FKeyset, false, limit);
        read(sql, 0);
        // The second statement only fills up the page: with a limit of 50 and 30 rows found, it
        // asks for 20. Both read into the same page, because got carries on.
        if (nullsApart && got < limit) {
            TSQLiteBuilder nulls;
            select(nulls, FKeyset, true, limit - got);
            read(nulls, 0);
        }
    } else {
        std::int64_t firstPosition = 0;
        std::int64_t count = 0;
        if (!PositionRange(key, forward, inclusive, limit, firstPosition, count)) return 0;
        TSQLiteBuilder sql;
        sql << "SELECT " << FSelectList << " " << FFrom << " LIMIT ";
        sql.Param(TSQLiteValue::FromInt(count));
        sql << " OFFSET ";
        // Positions start at 1 and OFFSET at 0, so the row at position 1 is read with OFFSET 0.
        sql.Param(TSQLiteValue::FromInt(firstPosition - 1));
        read(sql, firstPosition);
    }
    // With no row the loop never looked at the versions, yet an empty page can also be the result
    // of a change, so they are checked here.
    if (got == 0) FPageStale = NoteVersions();
    // Rows by position are read in ascending order even for a backward page. Turning them round
    // gives the nearest-first order that the keyset branch gets from its reversed sort.
    if (!FKeysetMode && !forward) std::reverse(FPage.begin(), FPage.begin() + got);
    FRowsRead += got;
    return got;
}

bool TSQLiteDataSet::FetchByIdentity(const TSQLiteKey& identity, TRow& row, bool withWhere) {
    if (!FKeysetMode) {
        // Outside keyset mode the identity is a position, and the row is read as an inclusive page
        // of one. The withWhere argument has no effect on this path.
        const int got = FetchPage(&identity, true, true, 1);
        if (FPageStale) InvalidateCache();
        if (got == 0) return false;
        // Swapping hands the row over without copying its strings and leaves the caller's old
        // buffers in the page for reuse.
        std::swap(row, *FPage[0]);
        return true;
    }
    TSQLiteBuilder condition;
    IdentityCondition(condition, identity);
    return FetchWhere(condition, row, withWhere);
}

// Reads the first row that meets the condition. The parameters of a query are not bound here, so
// this serves keyset sources, where FQueryParams is empty.
bool TSQLiteDataSet::FetchWhere(const TSQLiteBuilder& condition, TRow& row, bool withWhere) {
    TSQLiteBuilder sql;
    sql << "SELECT " << FSelectList << " " << FFrom << " WHERE ";
    if (withWhere && !FWhere.Empty()) {
        sql.Append(FWhere);
        sql << " AND ";
    }
    sql.Append(condition);
    TSQLiteStatement& stmt = Statement(sql.SQL());
    sql.BindTo(stmt);
    ++FReadStatements;
    TFinally reset([&] { stmt.Reset(); });
    const bool found = stmt.Step();
    // Checked before the row is read: if the schema moved, the throw comes before any column is
    // interpreted by the old layout.
    if (NoteVersions()) InvalidateCache();
    if (!found) return false;
    ReadRow(stmt, 0, row);
    ++FRowsRead;
    return true;
}

bool TSQLiteDataSet::FetchByKey(const TSQLiteKey& key, TRow& row, bool withWhere) {
    // While a key list is in use, a key leads to a place in that list and the row is read by its
    // place; otherwise the base class looks it up.
    if (FKeyList.empty()) return TKeysetDataSet::FetchByKey(key, row, withWhere);
    return FetchAtPosition(ListPosition(key), row);
}

bool TSQLiteDataSet::FetchAtPosition(std::int64_t pos, TRow& row) {
    TSQLiteBuilder condition;
    condition << QuoteIdentifier(FListPosition) << " = ";
    condition.Param(TSQLiteValue::FromInt(pos));
    // FWhere is left out, so a row that no longer meets the filter after an edit is still found at
    // its place.
    return FetchWhere(condition, row, false);
}

std::int64_t TSQLiteDataSet::CountWhere(const TSQLiteBuilder* extra) const {
    // Counting does not change what the dataset shows, but it uses the statement cache and may
    // invalidate the rows, neither of which is const.
    auto* self = const_cast<TSQLiteDataSet*>(this);
    TSQLiteBuilder sql;
    sql << "SELECT count(*) " << FFrom;
    if (!FWhere.Empty() || extra) sql << " WHERE ";
    if (!FWhere.Empty()) sql.Append(FWhere);
    if (extra) {
        if (!FWhere.Empty()) sql << " AND ";
        sql.Append(*extra);
    }
    TSQLiteStatement& stmt = self->Statement(sql.SQL());
    for (std::size_t i = 0; i < FQueryParams.size(); ++i) stmt.Bind(static_cast<int>(i) + 1, FQueryParams[i]);
    for (std::size_t i = 0; i < sql.Binds().size(); ++i)
        sql.Binds()[i].Bind(stmt, static_cast<int>(FQueryParams.size() + i) + 1);
    ++FReadStatements;
    TFinally reset([&] { stmt.Reset(); });
    const bool counted = stmt.Step();
    // A change seen here clears the kept record count, so a caller that wants to keep the result
    // stores it after this call has returned, as DenseRowids does.
    if (self->NoteVersions()) self->InvalidateCache();
    return counted ? stmt.ColumnInt64(0) : 0;
}

int TSQLiteDataSet::InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    // The first character is the generation and not part of the key, so it is cut off before
    // decoding.
    TSQLiteKey ka = DecodeSQLiteKey(std::string_view(a).substr(1));
    TSQLiteKey kb = DecodeSQLiteKey(std::string_view(b).substr(1));
    if (!FKeysetMode) return CompareSQLiteValues(ka.at(0), kb.at(0), scBinary);
    return FKeyset.Compare(ka, kb);
}

// --- record numbers and the count

bool TSQLiteDataSet::DenseRowids(std::int64_t& first, std::int64_t& last) const {
    // Asks whether the rowids run without gaps, so that record numbers and rowids can be worked
    // out from each other. That needs a single integer rowid as the whole order and no condition,
    // since a filter would leave holes in the numbering.
    if (!FKeysetMode || !FIntegerRowid || FKeyset.Size() != 1 || !FWhere.Empty() ||
        !SameText(FKeyset.Columns()[0].Name, FIdentityNames.front()))
        return false;
    auto* self = const_cast<TSQLiteDataSet*>(this);
    if (FRecordCount < 0) FRecordCount = CountWhere(nullptr);
    // An empty table has no smallest or largest rowid to work from.
    if (FRecordCount <= 0) return false;
    const std::string column = QuoteIdentifier(FIdentityNames.front());
    // Apart, so that each is one step of the rowid's b-tree.
    TSQLiteStatement& stmt = self->Statement("SELECT (SELECT min(" + column + ") " + FFrom + "), (SELECT max(" +
                                             column + ") " + FFrom + ")");
    ++FReadStatements;
    TFinally reset([&] { stmt.Reset(); });
    if (!stmt.Step()) return false;
    first = stmt.ColumnInt64(0);
    last = stmt.ColumnInt64(1);
    // Rowids are unique, so the span equals the count only when there are no gaps. From 5 to 104
    // the span is 100: with 100 rows the table is dense, with 99 a rowid is missing.
    return last - first + 1 == FRecordCount;
}

bool TSQLiteDataSet::KeyAtRecNo(int recNo, TBookmark& bookmark) {
    std::int64_t first = 0, last = 0;
    if (DenseRowids(first, last)) {
        if (recNo < 1 || recNo > FRecordCount) return false;
        // With rowids 5 to 104, record 3 is rowid 7 in ascending order and 102 in descending
        // order, and no row has to be skipped over.
        const std::int64_t rowid = FKeyset.Columns()[0].Descending ? last - (recNo - 1) : first + (recNo - 1);
        bookmark = MakeBookmark({TSQLiteValue::FromInt(rowid)});
        return true;
    }
    TSQLiteBuilder sql;
    sql << "SELECT " << FKeyset.SelectList() << " " << FFrom;
    if (!FWhere.Empty()) {
        sql << " WHERE ";
        sql.Append(FWhere);
    }
    sql << " ORDER BY " << FKeyset.OrderBy(false) << " LIMIT 1 OFFSET ";
    // On this path the database walks over recNo - 1 rows, so the cost grows with the record
    // number.
    sql.Param(TSQLiteValue::FromInt(recNo - 1));
    return FirstKey(sql, bookmark);
}

// Counts the rows that come before the given key in the dataset's order, or all of them when the
// key is null.
std::int64_t TSQLiteDataSet::CountRows(const TSQLiteKey* before) const {
    if (!before) return CountWhere(nullptr);
    std::int64_t first = 0, last = 0;
    if (before->size() == 1 && (*before)[0].Type == svtInteger && DenseRowids(first, last)) {
        const std::int64_t rowid = (*before)[0].Int;
        const std::int64_t count = last - first + 1;
        // In a dense table from 5 to 104, rowid 7 has 2 rows before it. The key need not be in the
        // table: for rowid 200 the difference of 195 is cut to the count of 100.
        return std::clamp<std::int64_t>(FKeyset.Columns()[0].Descending ? last - rowid : rowid - first, 0, count);
    }
    TSQLiteBuilder condition;
    FKeyset.Condition(condition, *before, false, false);
    return CountWhere(&condition);
}

// The statement must select exactly the keyset's columns in the keyset's order, because the values
// are taken by index and become the key of the bookmark.
bool TSQLiteDataSet::FirstKey(const TSQLiteBuilder& sql, TBookmark& bookmark) {
    TSQLiteStatement& stmt = Statement(sql.SQL());
    sql.BindTo(stmt);
    ++FReadStatements;
    TFinally reset([&] { stmt.Reset(); });
    const bool found = stmt.Step();
    if (NoteVersions()) InvalidateCache();
    if (!found) return false;
    TSQLiteKey key;
    for (std::size_t k = 0; k < FKeyset.Size(); ++k) key.push_back(TSQLiteValue::FromColumn(stmt, static_cast<int>(k)));
    bookmark = MakeBookmark(key);
    return true;
}

// --- searching

bool TSQLiteDataSet::InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                                    TLocateOptions options, TBookmark& found) {
    // Whether a direct search is possible is decided inside the lambda: after a schema change the
    // source is prepared again and the lambda is run a second time, perhaps with other columns.
    return Current([&] {
        bool direct = FKeysetMode && !fields.empty() && fields.size() == values.size();
        for (TField* field : fields) {
            int def = field->GetFieldNo() - 1;
            if (field->GetFieldKind() != fkData || def < 0 || FColumns[static_cast<std::size_t>(def)].Column.empty())
                direct = false;
        }
        // Searches the engine must check record by record.
        if (!direct || !FAppliesFilter) return TDataSet::InternalLocate(fields, values, options, found);

        TSQLiteBuilder sql;
        sql << "SELECT " << FKeyset.SelectList() << " " << FFrom << " WHERE ";
        if (!FWhere.Empty()) {
            sql.Append(FWhere);
            sql << " AND ";
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) sql << " AND ";
            TField* field = fields[i];
            std::string column = QuoteIdentifier(FColumns[static_cast<std::size_t>(field->GetFieldNo() - 1)].Column);
            TFieldType type = field->GetDataType();
            bool text = type == ftString || type == ftMemo || type == ftFmtMemo;
            // In SQL, a comparison with NULL by = matches nothing, so an empty value needs a
            // condition of its own.
            if (values[i].IsClear()) {
                sql << column << " IS NULL";
                continue;
            }
            TSQLiteValue value = SQLiteValueForField(values[i], text ? ftString : type);
            // The collation is written after the right-hand value; an explicit COLLATE on either
            // side governs the whole comparison.
            const char* collate = options.Contains(loCaseInsensitive) && text ? " COLLATE vx_nocase" : "";
            if (text && options.Contains(loPartialKey)) {
                // Compares as many leading characters as the value has: "Sm" is compared with the
                // first two and finds "Smith". Unlike with LIKE, a % or _ in the value stands for
                // itself. The value is bound twice because it appears twice.
                sql << "substr(" << column << ", 1, length(";
                sql.Param(value);
                sql << ")) = ";
                sql.Param(value);
                sql << collate;
            } else {
                sql << column << " = ";
                sql.Param(value);
                sql << collate;
            }
        }
        // Several records may match; the one that comes first in the dataset's order is the
        // answer.
        sql << " ORDER BY " << FKeyset.OrderBy(false) << " LIMIT 1";
        return FirstKey(sql, found);
    });
}

// --- writing

TSQLiteValue TSQLiteDataSet::StoredValue(int def, const TFieldValue& value) const {
    // Turns a field's value into the form in which it is written, chosen by the field's type. A
    // null field gives the default value, which is NULL. It also serves to build identities from
    // records.
    TSQLiteValue v;
    if (value.Null) return v;
    switch (GetFieldDefs()[def]->GetDataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBoolean: return TSQLiteValue::FromInt(value.Int);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        v.Type = svtFloat;
        v.Float = value.Float;
        return v;
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TFieldType t = GetFieldDefs()[def]->GetDataType();
        v.Type = svtText;
        // Dates and times are written as ISO text, whichever storage class the old value had.
        v.Str = t == ftDate ? DateToISO(value.Float) : t == ftTime ? TimeToISO(value.Float) : DateTimeToISO(value.Float);
        return v;
    }
    case ftBlob:
    case ftGraphic:
        v.Type = svtBlob;
        v.Str = value.Str;
        return v;
    default:
        v.Type = svtText;
        v.Str = value.Str;
        return v;
    }
}

// Builds the identity from the record's fields, in the order of FIdentityNames. A field number of
// -1 marks an identity column that is not among the fields, such as a bare rowid; a record alone
// cannot supply that value.
TSQLiteKey TSQLiteDataSet::IdentityFromValues(const TRecordBuffer& record) const {
    TSQLiteKey identity;
    for (int field : FIdentityFields) {
        if (field < 0) throw EDatabaseError("The record cannot be identified for writing");
        identity.push_back(StoredValue(field, record.Values[static_cast<std::size_t>(field)]));
    }
    return identity;
}

// Addresses the row in the table that is written to, by the identity's columns alone; the order
// columns of the keyset play no part.
void TSQLiteDataSet::IdentityWhere(TSQLiteBuilder& sql, const TSQLiteKey& identity) const {
    for (std::size_t k = 0; k < FIdentityNames.size(); ++k) {
        if (k > 0) sql << " AND ";
        sql << QuoteIdentifier(FIdentityNames[k]);
        if (identity.at(k).IsNull()) sql << " IS NULL";
        else {
            sql << " = ";
            sql.Param(identity[k]);
        }
    }
}

// Asked when a write changed no row, to tell a row that has gone from one that is still there but
// that a trigger kept as it was.
bool TSQLiteDataSet::WrittenRowExists(const TSQLiteKey& identity) {
    TSQLiteBuilder sql;
    sql << "SELECT 1 FROM " << QuoteIdentifier(FWriteTable) << " WHERE ";
    IdentityWhere(sql, identity);
    TSQLiteStatement& stmt = Statement(sql.SQL());
    sql.BindTo(stmt);
    TFinally reset([&] { stmt.Reset(); });
    return stmt.Step();
}

// Reads the complete identity of the row with this rowid. It relies on the rowid being the last
// identity column, which holds when FRowidIdentity is set. The result is empty when there is no
// such row.
TSQLiteKey TSQLiteDataSet::IdentityOfRowid(std::int64_t rowid) {
    TSQLiteBuilder sql;
    sql << "SELECT ";
    for (std::size_t k = 0; k < FIdentityNames.size(); ++k)
        sql << (k ? ", " : "") << QuoteIdentifier(FIdentityNames[k]);
    sql << " FROM " << QuoteIdentifier(FWriteTable) << " WHERE " << QuoteIdentifier(FIdentityNames.back()) << " = ";
    sql.Param(TSQLiteValue::FromInt(rowid));
    TSQLiteStatement& stmt = Statement(sql.SQL());
    sql.BindTo(stmt);
    TFinally reset([&] { stmt.Reset(); });
    TSQLiteKey identity;
    if (!stmt.Step()) return identity;
    for (std::size_t k = 0; k < FIdentityNames.size(); ++k)
        identity.push_back(TSQLiteValue::FromColumn(stmt, static_cast<int>(k)));
    return identity;
}

static bool SameFieldValue(const TFieldValue& a, const TFieldValue& b) {
    // Two nulls are equal whatever else the values hold. For the rest the text is compared for
    // numbers too, which works because ReadValue empties the text left over from an earlier
    // record.
    if (a.Null || b.Null) return a.Null == b.Null;
    return a.Int == b.Int && a.Str == b.Str;
}

// A null original means an insert, otherwise an edit. If WriteRecord throws, CountPosted is
// skipped, so the kept record count follows only writes that went through. FWriting is lifted by
// the TFinally on either way out.
void TSQLiteDataSet::InternalPost(TRecordBuffer& record, const TRecordBuffer* original) {
    if (!GetCanModify()) throw EDatabaseError("Cannot modify a read-only dataset. " + GetReadOnlyReason());
    FWriting = true;
    TFinally written([&] { FWriting = false; });
    Connection().WriteAtomically([&] { WriteRecord(record, original); });
    CountPosted(record, !original);
}

void TSQLiteDataSet::WriteRecord(TRecordBuffer& record, const TRecordBuffer* original) {
    TSQLiteConnection& connection = Connection();
    const int defs = GetFieldDefs().GetCount();
    // The fields that go into the statement, by index. An edit takes the writable ones that differ
    // from the original, so columns the user left alone are not overwritten; an insert takes those
    // that are not null, so that the database can apply its defaults to the others.
    std::vector<int> written;
    for (int i = 0; i < defs; ++i) {
        const TColumnMap& map = FColumns[static_cast<std::size_t>(i)];
        if (!map.Writable) continue;
        const TFieldValue& value = record.Values[static_cast<std::size_t>(i)];
        if (original ? !SameFieldValue(value, original->Values[static_cast<std::size_t>(i)]) : !value.Null)
            written.push_back(i);
    }
    // SQLite would store a NaN as NULL without a word.
    for (int i : written) {
        const TFieldValue& value = record.Values[static_cast<std::size_t>(i)];
        if (StoredValue(i, value).Type == svtFloat && std::isnan(value.Float))
            throw EDatabaseError("Field '" + GetFieldDefs()[i]->GetName() +
                                 "' holds NaN (not a number), which the database cannot store.");
    }
    std::string table = QuoteIdentifier(FWriteTable);
    std::int64_t listPosition = 0;  // an inserted row's place in the key list

    // Binds the written values as parameters 1 to n and the conditions after them, so the SQL text
    // must hold them in that order. An update of two fields binds its first identity value as
    // parameter 3.
    auto run = [&](const std::string& text, int firstBuilderIndex, const TSQLiteBuilder* where) {
        TSQLiteStatement stmt(connection.Handle(), text);
        for (std::size_t n = 0; n < written.size(); ++n)
            StoredValue(written[n], record.Values[static_cast<std::size_t>(written[n])]).Bind(stmt, static_cast<int>(n) + 1);
        if (where)
            for (std::size_t i = 0; i < where->Binds().size(); ++i)
                where->Binds()[i].Bind(stmt, firstBuilderIndex + static_cast<int>(i));
        stmt.Execute();
    };

    if (!original) {
        std::string sql = "INSERT INTO " + table;
        // No field has a value. An empty column list is not valid SQL, so this form lets the
        // database fill the whole row.
        if (written.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            std::string names, marks;
            for (std::size_t n = 0; n < written.size(); ++n) {
                if (n) {
                    names += ", ";
                    marks += ", ";
                }
                names += QuoteIdentifier(FColumns[static_cast<std::size_t>(written[n])].Column);
                marks += "?";
            }
            sql += " (" + names + ") VALUES (" + marks + ")";
        }
        run(sql, 0, nullptr);
        // Thrown inside WriteAtomically, so the attempt is undone and the user keeps the record
        // for another try.
        if (connection.ChangesCount() != 1)
            throw EDatabaseError("The database did not insert the record (a trigger or rule ignored the insert).");
        if (!FKeyList.empty()) {
            // The new row goes at the end of the key list; the rowid of the
            // table's insert stays the connection's last one.
            sqlite3* db = connection.Handle();
            // Taken before the insert into the key list, which would replace the connection's last
            // rowid with its own.
            const std::int64_t rowid = connection.LastInsertRowId();
            TSQLiteBuilder add;
            add << "INSERT INTO temp." << QuoteIdentifier(FKeyList) << "(pos";
            for (const std::string& c : FListColumns) add << ", " << QuoteIdentifier(c);
            add << ") VALUES (";
            add.Param(TSQLiteValue::FromInt(FListNext));
            // The list either refers to the table's rows by rowid alone, or holds their identity
            // values, which then come from the record itself.
            if (FListSources.size() == 1 && FListColumns[0] == "rid") {
                add << ", ";
                add.Param(TSQLiteValue::FromInt(rowid));
            } else {
                const TSQLiteKey identity = IdentityFromValues(record);
                for (const TSQLiteValue& v : identity) {
                    add << ", ";
                    add.Param(v);
                }
            }
            add << ")";
            TSQLiteStatement stmt(db, add.SQL());
            add.BindTo(stmt);
            stmt.Execute();
            sqlite3_set_last_insert_rowid(db, rowid);
            listPosition = FListNext++;
        }
    } else if (!written.empty()) {
        TSQLiteKey identity;
        if (FKeysetMode && !original->Bookmark.empty()) {
            // The bookmark carries the identity as the database held it, without the conversions
            // that fields go through. A position bookmark has no such values, so there the
            // original's fields must do.
            TSQLiteKey key = DecodeSQLiteKey(std::string_view(original->Bookmark).substr(1));
            identity = IdentityOf(key);
        } else {
            identity = IdentityFromValues(*original);
        }
        std::string sql = "UPDATE " + table + " SET ";
        for (std::size_t n = 0; n < written.size(); ++n) {
            if (n) sql += ", ";
            sql += QuoteIdentifier(FColumns[static_cast<std::size_t>(written[n])].Column) + " = ?";
        }
        TSQLiteBuilder where;
        IdentityWhere(where, identity);
        run(sql + " WHERE " + where.SQL(), static_cast<int>(written.size()) + 1, &where);
        const std::int64_t changes = connection.ChangesCount();
        if (changes > 1)
            throw EDatabaseError("The update would have changed " + std::to_string(changes) +
                                 " records instead of one; nothing was changed.");
        // SQLite counts a matched row as changed even if its values stay the same. Zero therefore
        // means that no row matched or that a trigger ignored the update, and the look-up tells
        // which.
        if (changes == 0) {
            if (WrittenRowExists(identity))
                throw EDatabaseError("The database did not update the record (a trigger or rule ignored the update).");
            throw EDatabaseError("The record was deleted by another user; it cannot be updated");
        }
    }

    // Read the record back: the key the database gave it, defaults, and the
    // values triggers or conversions produced.
    TRow row;
    bool found = false;
    if (!FKeyList.empty()) {
        // An edited row keeps its place in the key list until the next sort.
        found = FetchAtPosition(original ? ListPosition(DecodeSQLiteKey(std::string_view(original->Bookmark).substr(1)))
                                         : listPosition,
                                row);
    } else if (FKeysetMode) {
        TSQLiteKey identity;
        if (FRowidIdentity) {
            // The rowid stays; the key's values guarding it may have changed.
            std::int64_t rowid = connection.LastInsertRowId();
            // An edit did not set the connection's last rowid, so the rowid comes from the end of
            // the identity in the old bookmark.
            if (original) rowid = IdentityOf(DecodeSQLiteKey(std::string_view(original->Bookmark).substr(1))).back().Int;
            identity = IdentityOfRowid(rowid);
        } else if (!original && FIdentityFields.size() == 1 && FIdentityFields[0] >= 0 &&
                   record.Values[static_cast<std::size_t>(FIdentityFields[0])].Null) {
            // A key the database generated: the INTEGER PRIMARY KEY that is
            // the rowid.
            identity.push_back(TSQLiteValue::FromInt(connection.LastInsertRowId()));
        } else {
            identity = IdentityFromValues(record);
        }
        // Read without the filter: a record whose new values no longer meet it must still come
        // back with what the database stored.
        found = !identity.empty() && FetchByIdentity(identity, row, false);
    }
    if (found) {
        Fill(row, record);
    } else if (!FKeysetMode) {
        // Rows by position: the record's place among the query's rows now
        // (its order values may have changed, or it is new), found by its
        // key; the read gives the values the database stored.
        TSQLiteKey identity = IdentityFromValues(record);
        // A null key field in a new record means that the database chose the key; the last
        // inserted rowid takes its place, or the search below would compare with NULL and find
        // nothing.
        if (!original && FIdentityFields.size() == 1 &&
            record.Values[static_cast<std::size_t>(FIdentityFields[0])].Null)
            identity[0] = TSQLiteValue::FromInt(connection.LastInsertRowId());
        TSQLiteBuilder sql;
        // Numbers the rows of the source and then looks for the record's key among them. The
        // conditions name the fields, because the columns are those of the query's result.
        sql << "SELECT vx_position FROM (SELECT row_number() OVER () AS vx_position, * " << FFrom << ") WHERE ";
        for (std::size_t k = 0; k < FIdentityFields.size(); ++k) {
            if (k > 0) sql << " AND ";
            sql << QuoteIdentifier(GetFieldDefs()[FIdentityFields[k]]->GetName()) << " = ";
            sql.Param(identity[k]);
        }
        TSQLiteStatement stmt(connection.Handle(), sql.SQL());
        for (std::size_t i = 0; i < FQueryParams.size(); ++i) stmt.Bind(static_cast<int>(i) + 1, FQueryParams[i]);
        for (std::size_t i = 0; i < sql.Binds().size(); ++i)
            sql.Binds()[i].Bind(stmt, static_cast<int>(FQueryParams.size() + i) + 1);
        if (stmt.Step()) {
            TSQLiteKey position{TSQLiteValue::FromInt(stmt.ColumnInt64(0))};
            // The position has been copied out, so the statement is reset before the same rows are
            // read again by FetchByIdentity.
            stmt.Reset();
            if (FetchByIdentity(position, row, false)) Fill(row, record);
        } else if (!original) {
            // The new record is not among the query's rows: after the last.
            record.Bookmark = MakeBookmark({TSQLiteValue::FromInt(CountWhere(nullptr) + 1)});
        }
    }
}

// Deletes the record by its identity, taken from the bookmark in keyset mode and from the field
// values otherwise. More than one changed row raises an error inside the atomic block, so nothing
// stays deleted.
void TSQLiteDataSet::InternalDelete(const TRecordBuffer& record) {
    if (!GetCanModify()) throw EDatabaseError("Cannot modify a read-only dataset. " + GetReadOnlyReason());
    TSQLiteKey identity;
    if (FKeysetMode) {
        identity = IdentityOf(DecodeSQLiteKey(std::string_view(record.Bookmark).substr(1)));
    } else {
        identity = IdentityFromValues(record);
    }
    TSQLiteBuilder sql;
    sql << "DELETE FROM " << QuoteIdentifier(FWriteTable) << " WHERE ";
    IdentityWhere(sql, identity);
    FWriting = true;
    TFinally written([&] { FWriting = false; });
    bool deleted = false;
    Connection().WriteAtomically([&] {
        TSQLiteStatement stmt(Connection().Handle(), sql.SQL());
        sql.BindTo(stmt);
        stmt.Execute();
        const std::int64_t changes = Connection().ChangesCount();
        if (changes > 1)
            throw EDatabaseError("The delete would have removed " + std::to_string(changes) +
                                 " records instead of one; nothing was deleted.");
        // A record another user deleted already is gone, as asked; one the
        // database kept (a trigger ignoring the delete) is not.
        if (changes == 0 && WrittenRowExists(identity))
            throw EDatabaseError("The database did not delete the record (a trigger or rule ignored the delete).");
        // Remembered for the record count below: a row that somebody else had already removed does
        // not lower it by one.
        deleted = changes == 1;
        if (!FKeyList.empty()) {
            // Gone from the table, gone from the key list (also when
            // another user deleted it first).
            TSQLiteBuilder drop;
            drop << "DELETE FROM temp." << QuoteIdentifier(FKeyList) << " WHERE pos = ";
            drop.Param(TSQLiteValue::FromInt(ListPosition(DecodeSQLiteKey(std::string_view(record.Bookmark).substr(1)))));
            TSQLiteStatement remove(Connection().Handle(), drop.SQL());
            drop.BindTo(remove);
            remove.Execute();
            // Removing a place leaves a gap, so places in the list can no longer be taken for
            // record numbers.
            FListDense = false;
        }
    });
    // The count is saved before the cache is invalidated and put back one lower: 40 becomes 39. If
    // the row was already gone, or no count was known, it is set to -1 and counted anew when
    // needed.
    std::int64_t count = FRecordCount;
    InvalidateCache();
    FRecordCount = count >= 0 && deleted ? count - 1 : -1;
}

// --- field definitions from a statement

void TSQLiteDataSet::AddFieldDef(const std::string& name, const std::string& declared, TSQLiteValueType sample,
                                 const TSQLiteColumnInfo* info) {
    TFieldDefs& defs = GetFieldDefs();
    TFieldType type = FieldTypeFor(declared, sample, info && info->RowidAlias);
    int size = type == ftString ? DeclaredLength(declared) : 0;
    // A value is demanded from the user only where the database would refuse NULL and has no means
    // of its own to fill the column: no default, no generated value, no automatic rowid.
    bool required = info && info->NotNull && !info->HasDefault && !info->RowidAlias && !info->Generated;
    // Result columns may repeat a name: keep every column, renamed.
    std::string unique = name;
    // Three columns called id become id, id_1 and id_2. The query's check after a schema change
    // knows this pattern, so the two must stay in step.
    for (int n = 1; defs.IndexOf(unique) >= 0; ++n) unique = name + "_" + std::to_string(n);
    TFieldDef* def = defs.Add(unique, type, size, required);
    // Text without a declared length has no limit.
    if (type == ftString) def->SetSize(size);
    if (info && info->Generated) def->SetReadOnly(true);
}

void TSQLiteDataSet::DefsFromStatement(TSQLiteStatement& stmt,
                                       const std::vector<const TSQLiteColumnInfo*>& columns) {
    // Columns without a declared type take the type of their first value.
    bool stepped = false;
    bool hasRow = false;
    for (int i = 0; i < stmt.ColumnCount(); ++i) {
        const TSQLiteColumnInfo* info = columns[static_cast<std::size_t>(i)];
        // The table's own information goes before what the statement reports; expressions have
        // neither and give an empty type.
        std::string declared = info ? info->DeclaredType : stmt.ColumnDeclType(i);
        TSQLiteValueType sample = svtNull;
        if (Trim(declared).empty()) {
            // The statement is run at most once, and only if some column lacks a type. Without a
            // row the sample stays NULL and the field becomes a string.
            if (!stepped) {
                hasRow = stmt.Step();
                stepped = true;
            }
            if (hasRow) sample = stmt.ColumnType(i);
        }
        AddFieldDef(stmt.ColumnName(i), declared, sample, info);
    }
    stmt.Reset();
}

// ---------------------------------------------------------------------------
// TSQLiteTable

void TSQLiteTable::SetKeyColumns() {
    // A key column that is also a field is read from the field's column.
    FSelectList = FFieldColumns;
    FKeyColumns.clear();
    // Key columns that are not fields are numbered on from the last field, which is how ReadRow
    // tells them apart. With the fields id and name and the order name, rowid, the statement
    // selects id, name, rowid, and the key columns are 1 and 2.
    int next = static_cast<int>(FColumns.size());
    for (const TSQLiteOrderColumn& c : FKeyset.Columns()) {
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

TSQLiteTable::TSQLiteTable(TComponent* owner) : TSQLiteDataSet(owner) {}

// Closed here: closing drops the key list, which the base class's
// destructor no longer knows of.
TSQLiteTable::~TSQLiteTable() {
    try {
        Close();
    } catch (...) {
    }
}

void TSQLiteTable::SetTableName(const std::string& value) {
    if (value == FTableName) return;
    CheckInactive();
    FTableName = value;
    // The definitions describe the old table; once empty, they are filled from the new one at the
    // next opening.
    GetFieldDefs().Clear();
}

// On a closed table the order is only stored and its names are checked at opening. On an open one
// it takes effect at once, and the field names are stored only after they have been found good.
void TSQLiteTable::SetIndexFieldNames(const std::string& value) {
    if (value == FIndexFieldNames) return;
    if (GetActive()) {
        CheckNotSorting();
        CheckBrowseMode();
        // Check the names first: a bad one keeps the old order.
        TSQLiteTableInfo info = Connection().TableInfo(FTableName);
        TSQLiteKeyset keyset;
        BuildKeyset(info, value, keyset);
        // Here the order is part of the subquery in FFrom, so the source must be prepared again.
        // The property is set first because PrepareSource reads it.
        if (!FKeysetMode) {
            FIndexFieldNames = value;
            PrepareSource(false);
            OrderChanged();
            return;
        }
        ApplyOrder(keyset, value);
        return;
    }
    FIndexFieldNames = value;
}

// Makes the full order of the rows: the columns asked for, then those that tell the rows apart.
// Without the latter, records with equal order values could be skipped or repeated at the border
// between two pages.
void TSQLiteTable::BuildKeyset(const TSQLiteTableInfo& info, const std::string& indexFieldNames,
                               TSQLiteKeyset& keyset) {
    auto orderColumn = [&](const TSQLiteColumnInfo& c, bool descending) {
        TSQLiteOrderColumn column;
        column.Name = c.Name;
        column.Descending = descending;
        // Paging treats the NULLs of a column apart unless it cannot hold any. Being in the
        // primary key is not enough: SQLite lets the key of an ordinary table hold NULL, but not
        // that of a WITHOUT ROWID table or the rowid itself.
        column.NotNull = c.NotNull || c.RowidAlias || (info.WithoutRowid && c.PrimaryKey > 0);
        column.Collation = CollationFromName(c.Collation);
        return column;
    };
    keyset.Clear();
    auto find = [&](const std::string& name) {
        int index = info.FindColumn(name);
        // A hidden column is reported as not found, so that it cannot be named as an order column.
        return index >= 0 && info.Columns[static_cast<std::size_t>(index)].Hidden ? -1 : index;
    };
    for (const TIndexField& f : ParseIndexFieldNames(indexFieldNames, find, info.Name))
        keyset.Add(orderColumn(info.Columns[static_cast<std::size_t>(f.Column)], f.Descending));
    // The identity makes the order total; without one, the key orders.
    std::vector<std::string> identity = info.RowIdentity();
    if (identity.empty())
        for (int k : info.PrimaryKey) identity.push_back(info.Columns[static_cast<std::size_t>(k)].Name);
    for (const std::string& name : identity) {
        int index = info.FindColumn(name);
        if (index >= 0) {
            keyset.Add(orderColumn(info.Columns[static_cast<std::size_t>(index)], false));
        } else {
            // A name that is not among the columns is the rowid's own name. It has no column
            // information, but it cannot be NULL.
            TSQLiteOrderColumn rowid;
            rowid.Name = name;
            rowid.NotNull = true;
            keyset.Add(rowid);
        }
    }
}

// Describes the table for reading and writing. With fillDefs it stops after the field definitions;
// otherwise it replaces everything the reads are built from, in an order where later parts use
// earlier ones, and decides between keyset mode and rows by position.
void TSQLiteTable::PrepareSource(bool fillDefs) {
    if (FTableName.empty()) throw EDatabaseError("No table name is set.");
    TSQLiteConnection& connection = Connection();
    TSQLiteTableInfo info = connection.TableInfo(FTableName);
    if (fillDefs || GetFieldDefs().GetCount() == 0) {
        GetFieldDefs().Clear();
        for (const TSQLiteColumnInfo& c : info.Columns) {
            if (c.Hidden) continue;
            // A column without a declared type is typed by its first
            // non-null value among the first rows.
            TSQLiteValueType sample = svtNull;
            if (Trim(c.DeclaredType).empty()) {
                TSQLiteStatement probe(connection.Handle(),
                                       "SELECT v FROM (SELECT " + QuoteIdentifier(c.Name) + " AS v FROM " +
                                           QuoteIdentifier(info.Name) + " LIMIT 100) WHERE v IS NOT NULL LIMIT 1");
                if (probe.Step()) sample = probe.ColumnType(0);
            }
            AddFieldDef(c.Name, c.DeclaredType, sample, &c);
        }
        if (fillDefs) return;
    }

    // A source prepared anew pages the table itself until it is ready.
    if (!FKeyList.empty()) {
        // The list belongs to the order and the rows of the old source, and the FROM text set
        // below refers to the table again.
        DropTempTable(FKeyList);
        FKeyList.clear();
    }
    FTableFrom.clear();

    // The columns behind the field definitions.
    FColumns.clear();
    std::vector<std::string> select;
    for (const auto& def : GetFieldDefs()) {
        // The definitions may be older than the table: a column that has been dropped or renamed
        // since is reported by name here, before any statement is built from it.
        int index = info.FindColumn(def->GetName());
        if (index < 0) throw EDatabaseError("Field '" + def->GetName() + "' not found in table '" + info.Name + "'");
        const TSQLiteColumnInfo& c = info.Columns[static_cast<std::size_t>(index)];
        FColumns.push_back({c.Name, !c.Generated && !info.IsView});
        select.push_back(QuoteIdentifier(c.Name));
    }
    FIdentityNames.clear();
    FIdentityFields.clear();
    FQueryParams.clear();
    FFixedWhere = TSQLiteBuilder();
    FIdentityNames = info.RowIdentity();
    FRowidIdentity = !FIdentityNames.empty() && FIdentityNames.back() == info.RowidName;
    // The rows are told apart by the rowid alone (by that name or by the
    // column that stands for it): integers, unique, in the rowid's order.
    FIntegerRowid = false;
    if (FIdentityNames.size() == 1 && !info.WithoutRowid && !info.IsView) {
        const int index = info.FindColumn(FIdentityNames.front());
        // Either the rowid is addressed by name, or the single identity column is an INTEGER
        // PRIMARY KEY, which is the rowid under another name. DenseRowids depends on this.
        FIntegerRowid = FRowidIdentity || (index >= 0 && info.Columns[static_cast<std::size_t>(index)].RowidAlias);
    }
    FReadOnlyReason.clear();
    if (info.IsView) FReadOnlyReason = "'" + info.Name + "' is a view.";
    else if (FIdentityNames.empty())
        FReadOnlyReason = "The rows of table '" + info.Name +
                          "' cannot be told apart: its primary key can hold NULL and no rowid name reaches its rows.";
    for (const std::string& name : FIdentityNames) {
        int field = -1;
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (SameText(FColumns[i].Column, name)) field = static_cast<int>(i);
        // The value -1 is kept for an identity column without a field, so that FIdentityFields
        // stays parallel to FIdentityNames.
        FIdentityFields.push_back(field);
    }
    FWriteTable = info.IsView ? "" : info.Name;

    std::string columns;
    for (const std::string& s : select) columns += (columns.empty() ? "" : ", ") + s;
    TSQLiteKeyset keyset;
    BuildKeyset(info, FIndexFieldNames, keyset);
    FKeysetMode = !FIdentityNames.empty() && !info.IsView;
    FRowidNames.clear();
    if (!info.IsView && !info.WithoutRowid) {
        if (!info.RowidName.empty()) FRowidNames.push_back(info.RowidName);
        for (const TSQLiteColumnInfo& c : info.Columns)
            if (c.RowidAlias) FRowidNames.push_back(c.Name);
    }
    if (FKeysetMode) {
        FKeyset = std::move(keyset);
        FIdentityColumns = FIdentityNames.size();
        FFieldColumns = columns.empty() ? std::string("NULL") : columns;
        SetKeyColumns();
        FFrom = "FROM " + QuoteIdentifier(info.Name);
        FTableFrom = FFrom;
        FPlainKeyset = FKeyset;
    } else {
        // A view (or a table whose rows cannot be addressed): rows by
        // position in the order asked for, read-only.
        FWriteTable.clear();
        std::string order = keyset.Size() ? " ORDER BY " + keyset.OrderBy(false) : "";
        FKeyset.Clear();
        FKeyset.Add(TSQLiteOrderColumn{"position", false, true, scBinary});
        FIdentityColumns = 1;
        FKeyColumns.clear();
        FSelectList = columns;
        FFrom = "FROM (SELECT " + columns + " FROM " + QuoteIdentifier(info.Name) + order + ")";
    }
}

// True when the order is the rowid alone, ascending, under any of its names. Reading the table
// from start to end then already gives the dataset's order, and sums need no sort.
bool TSQLiteTable::ScansInKeyOrder() const {
    if (!FKeysetMode || FKeyset.Size() != 1 || FKeyset.Columns()[0].Descending) return false;
    for (const std::string& name : FRowidNames)
        if (SameText(name, FKeyset.Columns()[0].Name)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// TSQLiteQuery

TSQLiteQuery::TSQLiteQuery(TComponent* owner) : TSQLiteDataSet(owner) {}

// The base class closes the dataset.
TSQLiteQuery::~TSQLiteQuery() = default;

// A new text closes the dataset and discards parameter values and fields, so parameters must be
// set after the SQL.
void TSQLiteQuery::SetSQL(const std::string& value) {
    if (value == FSQL) return;
    Close();
    FSQL = value;
    FParams.clear();
    GetFieldDefs().Clear();
}

static std::string StripParamPrefix(std::string_view name) {
    // Takes off one leading mark, so that :name, @name and $name stand for the same parameter. A
    // question mark stays, because it belongs to the names of numbered parameters.
    if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.remove_prefix(1);
    return std::string(name);
}

TVariant& TSQLiteQuery::ParamByName(std::string_view name) {
    std::string bare = StripParamPrefix(name);
    for (TSQLiteParam& p : FParams)
        if (p.Name == bare) return p.Value;
    // A name not met before is added with an empty value instead of being refused. Whether the
    // statement uses it only matters when BindParams looks for the statement's own parameters.
    FParams.push_back({bare, TVariant()});
    return FParams.back().Value;
}

TVariant& TSQLiteQuery::Param(int index) {
    if (index < 1) throw EDatabaseError("Parameter numbers start at 1");
    // Numbered parameters are stored under names such as "?1", the form that BindParams makes for
    // a parameter without a name.
    return ParamByName("?" + std::to_string(index));
}

void TSQLiteQuery::ClearParams() { FParams.clear(); }

// Trailing semicolons and blanks are cut off because the text is placed inside brackets as a
// subquery, where a semicolon would end the statement too early.
std::string TSQLiteQuery::CleanSQL() const {
    std::string sql = Trim(FSQL);
    while (!sql.empty() && (sql.back() == ';' || static_cast<unsigned char>(sql.back()) <= ' ')) sql.pop_back();
    if (sql.empty()) throw EDatabaseError("The query has no SQL text.");
    return sql;
}

void TSQLiteQuery::BindParams(TSQLiteStatement& stmt, std::vector<TVariant>* values) const {
    for (int i = 1; i <= stmt.ParamCount(); ++i) {
        std::string name = stmt.ParamName(i);
        // For "a = ? AND b = :city" the keys are "?1" and "city". A parameter written as ?5 has
        // index 5 in SQLite, so its key is "?5".
        std::string key = name.empty() || name[0] == '?' ? "?" + std::to_string(i) : StripParamPrefix(name);
        const TSQLiteParam* found = nullptr;
        for (const TSQLiteParam& p : FParams)
            if (p.Name == key) found = &p;
        if (!found)
            throw EDatabaseError("No value for parameter '" + (name.empty() ? "?" + std::to_string(i) : name) + "'");
        stmt.Bind(i, found->Value);
        // Collected in index order, so that FQueryParams can later be bound by position without
        // the names.
        if (values) values->push_back(found->Value);
    }
}

std::int64_t TSQLiteQuery::ExecSQL() {
    CheckConnection();
    TSQLiteStatement stmt(Connection().Handle(), CleanSQL());
    BindParams(stmt, nullptr);
    stmt.Execute();
    return Connection().ChangesCount();
}

void TSQLiteQuery::PrepareSource(bool fillDefs) {
    TSQLiteConnection& connection = Connection();
    std::string sql = CleanSQL();
    TSQLiteStatement stmt(connection.Handle(), sql);
    // Testing for result columns is not enough: an INSERT with RETURNING has them too, but it
    // writes, and it would run again with each page.
    if (stmt.ColumnCount() == 0 || !sqlite3_stmt_readonly(stmt.Handle()))
        throw EDatabaseError("A query opens a SELECT; run other statements with ExecSQL");
    FQueryParams.clear();
    // The values are copied when the source is prepared, so the pages of an open dataset agree
    // with each other even if a parameter is set to something else meanwhile.
    BindParams(stmt, &FQueryParams);

    // The table the columns come from, when it is one table.
    std::string table;
    bool oneTable = true;
    for (int i = 0; i < stmt.ColumnCount(); ++i) {
        std::string t = stmt.ColumnTableName(i);
        // An expression comes from no table and does not count against the query's having a single
        // one.
        if (t.empty()) continue;
        if (table.empty()) table = t;
        else if (!SameText(t, table)) oneTable = false;
    }
    TSQLiteTableInfo info;
    bool haveInfo = !table.empty() && oneTable && connection.TableExists(table);
    if (haveInfo) info = connection.TableInfo(table);
    std::vector<const TSQLiteColumnInfo*> infos;
    for (int i = 0; i < stmt.ColumnCount(); ++i) {
        const TSQLiteColumnInfo* c = nullptr;
        if (haveInfo && SameText(stmt.ColumnTableName(i), info.Name)) {
            int index = info.FindColumn(stmt.ColumnOriginName(i));
            if (index >= 0) c = &info.Columns[static_cast<std::size_t>(index)];
        }
        infos.push_back(c);
    }
    if (fillDefs || GetFieldDefs().GetCount() == 0) {
        GetFieldDefs().Clear();
        // The values are bound because DefsFromStatement may have to run the statement for the
        // type of a column.
        BindParams(stmt, nullptr);
        DefsFromStatement(stmt, infos);
        if (fillDefs) return;
    }
    if (FRevalidating) {
        // The schema changed while open: the fields must still be the
        // query's columns.
        const TFieldDefs& defs = GetFieldDefs();
        bool same = stmt.ColumnCount() == defs.GetCount();
        for (int i = 0; same && i < defs.GetCount(); ++i) {
            const std::string& name = defs[i]->GetName();
            const std::string column = stmt.ColumnName(i);
            // A repeated column was renamed by AddFieldDef, so for a column id the field names
            // "id" and "id_1" are both accepted.
            same = SameText(name, column) || StartsText(column + "_", name);
        }
        if (!same) throw EDatabaseError("The query's columns changed since it was opened; open it again.");
    }

    FColumns.clear();
    for (std::size_t i = 0; i < static_cast<std::size_t>(GetFieldDefs().GetCount()); ++i) {
        // A column that is not traced to the one table gets an empty name, which keeps it out of
        // SQL conditions and writes.
        const TSQLiteColumnInfo* c = i < infos.size() ? infos[i] : nullptr;
        FColumns.push_back({c ? c->Name : "", c && !c->Generated});
    }
    // Written back only with the table's whole key among the columns.
    FIdentityNames.clear();
    FIdentityFields.clear();
    FWriteTable.clear();
    FRowidIdentity = false;
    FReadOnlyReason.clear();
    if (!haveInfo || info.IsView || info.PrimaryKey.empty())
        FReadOnlyReason = "The query does not select from one table with a primary key.";
    else if (!info.KeyNeverNull())
        FReadOnlyReason = "The primary key of table '" + info.Name + "' can hold NULL, so it cannot tell the rows apart.";
    if (FReadOnlyReason.empty()) {
        bool complete = true;
        for (int k : info.PrimaryKey) {
            const std::string& name = info.Columns[static_cast<std::size_t>(k)].Name;
            int field = -1;
            for (std::size_t i = 0; i < FColumns.size() && field < 0; ++i)
                if (SameText(FColumns[i].Column, name)) field = static_cast<int>(i);
            // The loop goes on after a missing key column; the lists it has filled are then
            // emptied together below, so no partial identity remains.
            if (field < 0) complete = false;
            FIdentityNames.push_back(name);
            FIdentityFields.push_back(field);
        }
        if (complete) FWriteTable = info.Name;
        else {
            FReadOnlyReason = "The query does not select every column of the primary key of table '" + info.Name + "'.";
            FIdentityNames.clear();
            FIdentityFields.clear();
        }
    }
    // Without a table to write to, no column may stay marked as writable, not even one that was
    // traced to a table.
    if (FWriteTable.empty())
        for (TColumnMap& c : FColumns) c.Writable = false;

    // Queries are read by position, even those that can be written back: their order lies in the
    // SQL text and cannot be turned into a keyset here.
    FKeysetMode = false;
    FKeyset.Clear();
    FKeyset.Add(TSQLiteOrderColumn{"position", false, true, scBinary});
    FIdentityColumns = 1;
    FKeyColumns.clear();
    FSelectList = "*";
    // The line breaks matter: if the query ends in a "--" comment, the closing bracket would
    // become part of it on the same line.
    FFrom = "FROM (\n" + sql + "\n)";
    FFixedWhere = TSQLiteBuilder();
}

}  // namespace vx

// ---------------------------------------------------------------------------
// Published properties

namespace vx {

VX_PUBLISHED(TSQLiteDataSet, TKeysetDataSet) {
    Property("Connection", &TSQLiteDataSet::GetConnection, &TSQLiteDataSet::SetConnection);
}

VX_PUBLISHED(TSQLiteTable, TSQLiteDataSet) {
    Property("DetailFields", &TSQLiteTable::GetDetailFields, &TSQLiteTable::SetDetailFields);
    Property("IndexFieldNames", &TSQLiteTable::GetIndexFieldNames, &TSQLiteTable::SetIndexFieldNames);
    Property("MasterFields", &TSQLiteTable::GetMasterFields, &TSQLiteTable::SetMasterFields);
    Property("MasterSource", &TSQLiteTable::GetMasterSource, &TSQLiteTable::SetMasterSource);
    Property("TableName", &TSQLiteTable::GetTableName, &TSQLiteTable::SetTableName);
}

VX_PUBLISHED(TSQLiteQuery, TSQLiteDataSet) {
    Property("SQL", &TSQLiteQuery::GetSQL, &TSQLiteQuery::SetSQL);
}

}  // namespace vx

// --- sums in the database

namespace vx {

namespace {

// vx_scaled_sums(scale, kinds, v1, v2, ...): counts the rows and adds each
// value column in the order the rows arrive, each step rounding sum +
// value × scale once in extended precision, ties to even. kinds holds one
// character per value column, '1' for a value read as a 64-bit integer (as
// the dataset reads integer fields), '0' for one read as a double. The
// result is the text "count sum1 sum2 ...", with "x" for a sum that left the
// 64-bit range. One call per row serves every column.
struct TScaledSumsState {
    // SQLite hands this memory out filled with zeros on the first call of a group, so the count
    // and the sums start at 0 without a constructor.
    std::int64_t Count;
    int Columns;
    std::int64_t Sums[1];  // Columns of them; the allocation is sized for argc
};

// Both bounds are exclusive. Leaving out the lowest 64-bit value keeps it free as the mark for a
// sum that left the range.
constexpr long double Int64Low = -9223372036854775808.0L;
constexpr long double Int64End = 9223372036854775808.0L;
constexpr bool FastRounding = std::numeric_limits<long double>::digits == 64;
// Between 2^63 and 2^64 a number with a 64-bit mantissa has no fraction bits left, so adding the
// shift rounds to a whole number. With |x| below 2^62 the shifted value stays inside that
// interval, also for negative x.
constexpr long double RoundingShift = 1.5L * 9223372036854775808.0L;
constexpr long double FastLimit = 4611686018427387904.0L;  // 2^62
// Marks a sum that left the range (no sum of rounded values reaches it).
constexpr std::int64_t InvalidSum = INT64_MIN;

// To nearest, ties to even: with a 64-bit mantissa, adding and taking away
// 1.5 × 2^63 rounds a smaller magnitude in the current rounding mode.
inline bool RoundScaled(long double x, std::int64_t& result) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Larger values, and platforms
    // with another long double, take the slower path below.
    if (FastRounding && x > -FastLimit && x < FastLimit) {
        const long double shifted = x + RoundingShift;
        result = static_cast<std::int64_t>(shifted - RoundingShift);
        return true;
    }
    const long double r = std::nearbyint(x);
    // Written as a negated test so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(r > Int64Low && r < Int64End)) return false;
    result = static_cast<std::int64_t>(r);
    return true;
}

// Called once per row with the scale, the kinds and then the values. SQLite returns the same state
// block for each row of the group, so the sums carry over from call to call.
void ScaledSumsStep(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const int columns = argc - 2;
    // The structure already contains one sum, so space is added for the others only. With three
    // columns that is the structure and 16 bytes more.
    const int bytes = static_cast<int>(sizeof(TScaledSumsState) + sizeof(std::int64_t) * std::max(0, columns - 1));
    auto* state = static_cast<TScaledSumsState*>(sqlite3_aggregate_context(context, bytes));
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    state->Columns = columns;
    ++state->Count;
    const long double scale = static_cast<long double>(sqlite3_value_int64(argv[0]));
    const unsigned char* kinds = sqlite3_value_text(argv[1]);
    for (int k = 0; k < columns; ++k) {
        std::int64_t& sum = state->Sums[k];
        sqlite3_value* cell = argv[k + 2];
        // A NULL adds nothing, though its row has been counted. A sum once marked invalid stays
        // so, even if later values would bring it back into range.
        if (sum == InvalidSum || sqlite3_value_type(cell) == SQLITE_NULL) continue;
        const bool integer = kinds && kinds[k] == '1';
        const double value =
            integer ? static_cast<double>(sqlite3_value_int64(cell)) : sqlite3_value_double(cell);
        // Rounding happens at each row and not once at the end, so the order of the rows can
        // matter. With scale 100, a sum of 1010 and the value 0.125 give 1022.5, which becomes
        // 1022.
        if (!RoundScaled(static_cast<long double>(sum) + static_cast<long double>(value) * scale, sum))
            sum = InvalidSum;
    }
}

void ScaledSumsFinal(sqlite3_context* context) {
    // Asking for 0 bytes allocates nothing: if no row was seen, the state is null and the text is
    // "0" without any sums.
    auto* state = static_cast<TScaledSumsState*>(sqlite3_aggregate_context(context, 0));
    std::string text = state ? std::to_string(state->Count) : "0";
    for (int k = 0; state && k < state->Columns; ++k)
        text += state->Sums[k] == InvalidSum ? std::string(" x") : " " + std::to_string(state->Sums[k]);
    // SQLITE_TRANSIENT makes SQLite copy the text, which is gone when this function returns.
    sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The fields whose values the database holds as numbers the way the
// dataset reads them; true for integer kinds in integer.
bool SummableType(TFieldType type, bool& integer) {
    // Booleans, dates and times are left out although they are held as numbers in the record,
    // because the database may store them as text.
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        integer = true;
        return true;
    case ftFloat:
    case ftCurrency:
        integer = false;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Has to run on a connection before GetScaledSums is used there, since a statement naming an
// unknown function cannot be prepared. The -1 accepts any number of arguments, one for each value
// column after the first two.
void RegisterSQLiteSumFunctions(sqlite3* db) {
    sqlite3_create_function(db, "vx_scaled_sums", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                            ScaledSumsStep, ScaledSumsFinal);
}

// Returns false, with result untouched, when the database cannot give the same sums as a walk over
// the records: outside browse mode, with a filter that SQL does not cover, or for a field that is
// not a plain number from a table column.
bool TSQLiteDataSet::GetScaledSums(const std::vector<TField*>& fields, std::int64_t scale, TScaledSums& result) {
    if (!GetActive() || GetState() != dsBrowse || !FAppliesFilter) return false;
    // The values go to the sums in the dataset's order, as a walk over the
    // records would add them: the table read in rowid order, or an ordered
    // subquery, feeds the aggregate.
    TSQLiteBuilder inner;
    std::string kinds;
    std::string values;   // the subquery's columns
    std::string columns;  // the table's columns, for a scan in key order
    // The constant gives the list a first entry, so that each field can be added with a leading
    // comma and the statement stays valid without fields.
    inner << "SELECT 0";
    for (TField* field : fields) {
        const int def = field ? field->GetFieldNo() - 1 : -1;
        bool integer = false;
        if (!field || field->GetDataSet() != this || field->GetFieldKind() != fkData || def < 0 ||
            static_cast<std::size_t>(def) >= FColumns.size() || FColumns[static_cast<std::size_t>(def)].Column.empty() ||
            !SummableType(field->GetDataType(), integer))
            return false;
        // Numbered aliases keep the subquery's columns apart even when the same field is asked for
        // twice.
        const std::string alias = "s" + std::to_string(kinds.size());
        inner << ", " << QuoteIdentifier(FColumns[static_cast<std::size_t>(def)].Column) << " AS " << alias;
        values += ", " + alias;
        columns += ", " + QuoteIdentifier(FColumns[static_cast<std::size_t>(def)].Column);
        kinds += integer ? '1' : '0';
    }
    return Current([&] {
        TSQLiteBuilder sql;
        sql << "SELECT vx_scaled_sums(" << std::to_string(scale) << ", '" << kinds << "'";
        if (ScansInKeyOrder()) {
            // The table's own b-tree is in rowid order: no subquery needed.
            sql << columns << ") " << FFrom << " NOT INDEXED";
        } else {
            sql << values << ") FROM (";
            sql.Append(inner);
            sql << " " << FFrom;
        }
        // In the subquery form the bracket is still open here, so the conditions land inside it
        // and are applied before the sums.
        if (!FWhere.Empty()) {
            sql << " WHERE ";
            sql.Append(FWhere);
        }
        if (!ScansInKeyOrder()) {
            // A source read by position has its order in its own text, so no sort is added.
            if (FKeysetMode) sql << " ORDER BY " << FKeyset.OrderBy(false);
            sql << ")";
        }
        TSQLiteStatement& stmt = Statement(sql.SQL());
        for (std::size_t i = 0; i < FQueryParams.size(); ++i) stmt.Bind(static_cast<int>(i) + 1, FQueryParams[i]);
        for (std::size_t i = 0; i < sql.Binds().size(); ++i)
            sql.Binds()[i].Bind(stmt, static_cast<int>(FQueryParams.size() + i) + 1);
        ++FReadStatements;
        TFinally reset([&] { stmt.Reset(); });
        if (!stmt.Step()) return false;
        if (NoteVersions()) InvalidateCache();
        const std::string text = stmt.ColumnText(0);
        TScaledSums sums;
        const char* p = text.data();
        const char* const end = text.data() + text.size();
        // Parses the next number of the result, skipping blanks first because from_chars does not.
        // The text "3 1022 x" gives the count 3 and the sum 1022, then fails at the x.
        auto number = [&](std::int64_t& n) {
            while (p < end && *p == ' ') ++p;
            const auto [next, error] = std::from_chars(p, end, n);
            p = next;
            return error == std::errc();
        };
        if (!number(sums.Count)) return false;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            std::int64_t n = 0;
            if (!number(n)) return false;  // "x": out of range
            sums.Sums.push_back(n);
        }
        // Assigned at the very end, so that a failure halfway leaves the caller's value as it was.
        result = std::move(sums);
        return true;
    });
}

}  // namespace vx

// --- counts made elsewhere

namespace vx {

// Packs a count into a self-contained request that another connection can run: file name, SQL
// text, values and the versions it is valid for. Temporary tables of this connection, such as a
// key list, do not exist over there.
TSQLiteCountRequest TSQLiteDataSet::CountRequest() {
    CheckActive();
    if (!FAppliesFilter)
        throw EDatabaseError("The records are tested one by one (a filter the database cannot apply); only a scan "
                             "can count them.");
    TSQLiteConnection& connection = Connection();
    const char* file = sqlite3_db_filename(connection.Handle(), "main");
    // SQLite gives no file name for a database that lives in memory, and another connection could
    // not reach its contents.
    if (!file || !*file) throw EDatabaseError("A database in memory cannot be counted on another connection.");
    TSQLiteCountRequest request;
    request.DatabaseName = file;
    TSQLiteBuilder sql;
    sql << "SELECT count(*) " << CountSource();
    if (!CountConditions().Empty()) {
        sql << " WHERE ";
        sql.Append(CountConditions());
    }
    request.SQL = sql.SQL();
    // The same order as in the other statements: the query's parameters first, then those of the
    // conditions, so that the receiver can bind them one after another.
    for (const TVariant& v : FQueryParams) request.Binds.push_back(TSQLiteValue::FromVariant(v));
    for (const TSQLiteValue& v : sql.Binds()) request.Binds.push_back(v);
    // Taken before the counting starts. A change made while it runs gives the database other
    // versions, and SetKnownRecordCount then refuses the result.
    request.Versions = connection.Versions();
    return request;
}

bool TSQLiteDataSet::SetKnownRecordCount(std::int64_t count, const TSQLiteVersions& asOf) {
    // A filter that SQL does not cover makes the offered count too high, so it is refused along
    // with negative ones.
    if (!GetActive() || count < 0 || !FAppliesFilter) return false;
    return Current([&] {
        // The cache takes note of any change first, so that the count is
        // not forgotten for one that came before it.
        CheckCacheCurrent();
        const TSQLiteVersions now = Connection().Versions();
        if (!asOf.Known() || !(now == asOf)) return false;
        // Without a stamp, the next NoteVersions would take a later change for its baseline and
        // report nothing, and the count set here would outlive that change.
        if (!FStamp.Known()) FStamp = now;
        FRecordCount = count;
        return true;
    });
}

}  // namespace vx
