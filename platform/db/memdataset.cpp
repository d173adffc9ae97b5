/*
 * Keeps a dataset's records in memory, column by column, and names each record by a row number
 * whose four bytes serve as its bookmark. Reads turn a bookmark into a row, the row into a
 * position in the dataset's order, and neighbouring positions back into rows to copy out. Posts
 * and deletes change the columns first or the orders first as needed, and keep the natural order
 * and the filtered or sorted view in step with their position tables. ColumnsChanging goes before
 * changes to the column data, since raw pointers into it are handed out. Loading CSV fills a
 * separate store and swaps it in at the end.
 */
#include "platform/db/memdataset.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/datasource.h"
#include "platform/rtl/filesaver.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Grows a vector by a quarter instead of doubling, so a large dataset
// carries little unused capacity.
template <typename T>
void Reserve(std::vector<T>& v) {
    // The 16 lets an empty vector start, as a quarter of 0 is 0: the requested capacities run 0,
    // 16, 36, 61. Call it before the push_back or insert, which would otherwise grow the vector by
    // the library's own factor.
    if (v.size() == v.capacity()) v.reserve(v.capacity() + v.capacity() / 4 + 16);
}

void Reserve(std::string& s, std::size_t extra) {
    // Asks for the text to come plus a quarter of the present capacity, so repeated appends rarely
    // reallocate. With 100 bytes used of 100 and 10 more to come it reserves 100 + 10 + 25 + 64 =
    // 199.
    if (s.size() + extra > s.capacity()) s.reserve(s.size() + extra + s.capacity() / 4 + 64);
}

// The bytes stand in the machine's own order, so bookmarks must be decoded before they are
// compared by row. A row's bookmark is 4 bytes long even for row 0, which keeps it distinct from
// the empty bookmark that InternalGetRecords takes for "no origin".
TBookmark EncodeRow(std::uint32_t row) {
    TBookmark bookmark(4, '\0');
    std::memcpy(bookmark.data(), &row, 4);
    return bookmark;
}

// Tests the length only. The row it yields may lie past the end, be deleted or be filtered out, so
// callers check that themselves, mostly through InView. On false, row keeps its old value.
bool DecodeRow(const TBookmark& bookmark, std::uint32_t& row) {
    if (bookmark.size() != 4) return false;
    std::memcpy(&row, bookmark.data(), 4);
    return true;
}

// Code-point order ignoring ASCII case on ASCII text, the library's
// case-insensitive order elsewhere.
int CompareTextFast(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The bytes before i were ASCII in both texts and equal but for case, so the cut falls on
        // a character boundary and only the tails still need comparing.
        if ((x | y) >= 0x80) return AnsiCompareText(a.substr(i), b.substr(i));
        // Folding to lower case decides where the signs between the two alphabets sort: '_' (95)
        // comes before the letters (97 to 122), where folding to upper case would put it after
        // them.
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is a prefix of the other here, and the shorter sorts first: "Ann" before "Anna".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The numbers are those of TColumn::Class, and the switches over Class throughout the store, the
// column views and the search depend on them. Booleans are held as 0 or 1 in 32 bits, dates and
// times as doubles, and whatever is not listed, blobs included, as bytes in the arena.
int StorageClassOf(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftBoolean: return 0;
        case ftLargeint: return 1;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftDate:
        case ftTime:
        case ftDateTime: return 2;
        default: return 3;
    }
}

std::string FormatDouble(double value) {
    char buffer[64];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, with a point whatever the locale. That takes at most 24 characters, so 64 cannot run
    // out and the error code needs no look.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A character's index is its six-bit value; the encoder indexes the table and the decoder searches
// it.
const char Base64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view data) {
    std::string out;
    // Four characters for each started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round to a huge number for texts shorter
    // than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        std::uint32_t v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8) |
                          static_cast<unsigned char>(data[i + 2]);
        for (int k = 3; k >= 0; --k) out += Base64Chars[(v >> (6 * k)) & 63];
    }
    // One or two bytes are left over. One byte fills two characters and gets "==", two bytes fill
    // three and get "=". For "M" (0x4D) the top six bits are 19, 'T', and the remaining two,
    // shifted up, are 16, 'Q', which gives "TQ==".
    if (i < data.size()) {
        std::uint32_t v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += Base64Chars[(v >> 18) & 63];
        out += Base64Chars[(v >> 12) & 63];
        out += i + 1 < data.size() ? Base64Chars[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Collects six bits per character and gives out a byte as soon as eight are there, so bits runs 6,
// 4, 2, 0 over a group of four characters. Blanks inside the text count as invalid, and on false
// out may hold the bytes decoded so far.
bool Base64Decode(std::string_view text, std::string& out) {
    out.clear();
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const char* p = std::strchr(Base64Chars, c);
        // strchr also finds the table's terminating zero, so a zero byte in the text has to be
        // refused by its own test.
        if (!p || c == '\0') return false;
        // Old bits are pushed out at the top of the unsigned buffer, which does no harm: only the
        // lowest bits, fewer than 14, are still to be used.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(p - Base64Chars);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The storage: one typed column per field definition.

class TMemDataSet::TStore {
public:
    // Only the vectors that belong to Class grow; the others stay empty. Those in use, and Nulls,
    // are indexed directly by row number, so null and deleted rows occupy a slot too.
    struct TColumn {
        std::string Name;
        TFieldType Type = ftString;
        int Class = 3;  // 0 int32, 1 int64, 2 double, 3 string
        std::vector<std::int32_t> I32;
        std::vector<std::int64_t> I64;
        std::vector<double> F;
        std::vector<std::uint32_t> Offset;  // into Arena (at most 4 GB per column)
        std::vector<std::uint32_t> Length;
        // A row's text is the Length bytes starting at Offset. New text is appended and the old
        // bytes stay where they are until Compact rewrites the arena.
        std::string Arena;
        // Counts arena bytes left behind by replaced or cleared texts; Write uses it to decide
        // when compacting pays.
        std::size_t Waste = 0;
        std::vector<std::uint64_t> Nulls;  // bit per row
        // The number an insert gets when its autoinc field is null. Posting and loading keep it
        // above the values stored, and deleting a record does not lower it.
        std::int64_t NextAutoInc = 1;

        std::size_t NullRows = 0;          // rows whose bit is set, deleted ones included

        // Row 70 has its bit in word 70 >> 6 = 1 at place 70 & 63 = 6. The row must be below Rows,
        // as nothing is checked here.
        bool IsNull(std::uint32_t row) const { return (Nulls[row >> 6] >> (row & 63)) & 1; }
        void SetNull(std::uint32_t row, bool null) {
            std::uint64_t& word = Nulls[row >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (row & 63);
            // A bit that already stands right must not be counted again, or NullRows would drift.
            // If it wrongly fell to 0, readers would skip the null bits and show nulls as values.
            if (((word & bit) != 0) == null) return;
            if (null) {
                word |= bit;
                ++NullRows;
            } else {
                word &= ~bit;
                --NullRows;
            }
        }
        // The view points into Arena and goes stale with the next append or Compact. A row without
        // text may have an Offset equal to the arena's size, which substr accepts and answers with
        // an empty view.
        std::string_view Str(std::uint32_t row) const { return std::string_view(Arena).substr(Offset[row], Length[row]); }
    };

    std::vector<TColumn> Columns;
    // Also the next row number to hand out. Deleting only marks a row, so a number is not used
    // twice within one store and an old bookmark cannot come to mean a newer record.
    std::uint32_t Rows = 0;             // rows allocated, deleted ones included
    std::vector<std::uint64_t> Deleted;  // bit per row
    std::vector<std::uint32_t> Natural;  // live rows in natural order
    // The dataset's order. While no filter, range or index applies the
    // natural order serves (Identity) and View and PosOf stay empty.
    bool Identity = true;
    std::vector<std::uint32_t> View;     // rows in the dataset's order, filtered
    std::vector<std::int32_t> PosOf;     // row -> index in View, or -1
    // Kept up to date in both modes, unlike PosOf, because Less settles ties with it and
    // InternalPost looks up insert positions in it.
    std::vector<std::int32_t> NaturalPos;  // row -> index in Natural, or -1

    // Columns follow the order of the definitions, so one index serves Columns, the field
    // definitions and a record's Values alike.
    explicit TStore(const TFieldDefs& defs) {
        for (const auto& def : defs) {
            TColumn column;
            column.Name = def->GetName();
            column.Type = def->GetDataType();
            column.Class = StorageClassOf(column.Type);
            Columns.push_back(std::move(column));
        }
    }

    // Decides whether stored records may be kept for a dataset that is opened again. Count, order,
    // name without regard to case, and type must agree; size and the required flag are not
    // compared, since the storage does not depend on them.
    bool Matches(const TFieldDefs& defs) const {
        if (static_cast<int>(Columns.size()) != defs.GetCount()) return false;
        for (std::size_t i = 0; i < Columns.size(); ++i)
            if (!AnsiSameText(Columns[i].Name, defs[static_cast<int>(i)]->GetName()) ||
                Columns[i].Type != defs[static_cast<int>(i)]->GetDataType())
                return false;
        return true;
    }

    bool IsDeleted(std::uint32_t row) const { return (Deleted[row >> 6] >> (row & 63)) & 1; }

    // Adds a slot to each column, with the value null, and returns its number. The row is in no
    // order yet: the caller writes its values and then enters it into Natural.
    std::uint32_t NewRow() {
        std::uint32_t row = Rows++;
        // Rows 0, 64, 128 and so on begin a new word in each bitmap. The words must exist before
        // SetNull below reaches into them.
        if ((row & 63) == 0) {
            Reserve(Deleted);
            Deleted.push_back(0);
            for (auto& column : Columns) {
                Reserve(column.Nulls);
                column.Nulls.push_back(0);
            }
        }
        for (auto& column : Columns) {
            switch (column.Class) {
                case 0: Reserve(column.I32); column.I32.push_back(0); break;
                case 1: Reserve(column.I64); column.I64.push_back(0); break;
                case 2: Reserve(column.F); column.F.push_back(0); break;
                default:
                    Reserve(column.Offset);
                    Reserve(column.Length);
                    // Pointing the empty text at the arena's present end keeps Str valid before
                    // anything is written.
                    column.Offset.push_back(static_cast<std::uint32_t>(column.Arena.size()));
                    column.Length.push_back(0);
                    break;
            }
            column.SetNull(row, true);
        }
        // PosOf has an entry per row only while a view exists; in natural order it stays empty,
        // and RebuildPositions sizes it when a view is made.
        if (!Identity) {
            Reserve(PosOf);
            PosOf.push_back(-1);
        }
        Reserve(NaturalPos);
        NaturalPos.push_back(-1);
        return row;
    }

    // Stores one value and its null bit. A null clears a text's length but leaves a number's old
    // value in its slot, so the null bit has to be asked before a number is used.
    void Write(std::uint32_t row, std::size_t c, const TFieldValue& value) {
        TColumn& column = Columns[c];
        column.SetNull(row, value.Null);
        if (value.Null) {
            if (column.Class == 3) {
                column.Waste += column.Length[row];
                column.Length[row] = 0;
            }
            return;
        }
        switch (column.Class) {
            case 0: column.I32[row] = static_cast<std::int32_t>(value.Int); break;
            case 1: column.I64[row] = value.Int; break;
            case 2: column.F[row] = value.Float; break;
            default: {
                // Posting an edit writes all the fields, changed or not; without this test each
                // post would append the unchanged texts again. A row that was null has length 0,
                // so storing an empty text also ends here, its null bit already cleared.
                if (column.Str(row) == value.Str) return;
                column.Waste += column.Length[row];
                Reserve(column.Arena, value.Str.size());
                // Offsets are 32 bits wide, so the arena may not pass UINT32_MAX. Dropping the
                // waste is tried first, and only if the text still does not fit is the error
                // raised.
                if (column.Arena.size() + value.Str.size() > UINT32_MAX) Compact(column);
                if (column.Arena.size() + value.Str.size() > UINT32_MAX)
                    DatabaseError("The text of field '" + column.Name + "' exceeds the memory dataset's 4 GB per field");
                column.Offset[row] = static_cast<std::uint32_t>(column.Arena.size());
                column.Length[row] = static_cast<std::uint32_t>(value.Str.size());
                column.Arena += value.Str;
                // Compacting copies the whole arena, so it waits for more than 1 MB of waste that
                // is also over half the arena: a 10 MB arena is rewritten once more than 5 MB of
                // it is dead.
                if (column.Waste > (1u << 20) && column.Waste > column.Arena.size() / 2) Compact(column);
                break;
            }
        }
    }

    // Gives the same bytes as EncodeRow but writes into the bookmark the buffer already has, which
    // spares an allocation per record while scrolling through rows.
    static void PutBookmark(TBookmark& bookmark, std::uint32_t row) {
        if (bookmark.size() != 4) bookmark.assign(4, '\0');
        std::memcpy(bookmark.data(), &row, 4);
    }

    // Copies text into a buffer's string, reusing its capacity: short texts
    // that fit the string's current length move without a library call.
    static void PutText(std::string& target, const char* text, std::size_t length) {
        // Both bounds matter: below 8 bytes the moves would read and write outside the text, and
        // above 16 they would leave a gap. The target must already be that long because the moves
        // write into its existing characters.
        if (length <= target.size() && length >= 8 && length <= 16) {
            // Two overlapping 8-byte moves cover 8 to 16 bytes.
            char* out = target.data();
            std::uint64_t head, tail;
            // For 11 bytes the first move covers 0 to 7 and the second 3 to 10; the overlap holds
            // the same bytes in both.
            std::memcpy(&head, text, 8);
            std::memcpy(&tail, text + length - 8, 8);
            std::memcpy(out, &head, 8);
            std::memcpy(out + length - 8, &tail, 8);
            // Cuts off what is left of a longer previous text; the capacity stays for the next
            // record.
            target.erase(length);
        } else {
            target.assign(text, length);
        }
    }

    void Read(std::uint32_t row, TRecordBuffer& buffer) const {
        TRecordBuffer* one = &buffer;
        ReadRows(&row, 1, &one);
    }

    // Fills buffers[i] with rows[i] (count at most 64), column by column,
    // so each column is read as one stream.
    void ReadRows(const std::uint32_t* rows, int count, TRecordBuffer* const* buffers) const {
        // The fixed array is what limits count to 64, the chunk size InternalGetRecords uses. Each
        // buffer's Values must already have an entry for every column.
        TFieldValue* records[64];
        for (int i = 0; i < count; ++i) {
            PutBookmark(buffers[i]->Bookmark, rows[i]);
            // The values are about to be copied in, so the record no longer counts as one whose
            // values are still to be fetched.
            buffers[i]->Pending = false;
            records[i] = buffers[i]->Values.data();
        }
        const std::size_t columns = Columns.size();
        for (std::size_t c = 0; c < columns; ++c) {
            const TColumn& column = Columns[c];
            // A column without nulls needs no look at its null bits.
            const std::uint64_t* nulls = column.NullRows ? column.Nulls.data() : nullptr;
            auto isNull = [nulls](std::uint32_t row) {
                return nulls && ((nulls[row >> 6] >> (row & 63)) & 1) != 0;
            };
            switch (column.Class) {
                case 0: {
                    const std::int32_t* data = column.I32.data();
                    for (int i = 0; i < count; ++i) {
                        TFieldValue& value = records[i][c];
                        const std::uint32_t row = rows[i];
                        value.Null = isNull(row);
                        // The number is copied for null rows too and is then a leftover, so
                        // readers must look at Null first. The same goes for the two cases below.
                        value.Int = data[row];
                    }
                    break;
                }
                case 1: {
                    const std::int64_t* data = column.I64.data();
                    for (int i = 0; i < count; ++i) {
                        TFieldValue& value = records[i][c];
                        const std::uint32_t row = rows[i];
                        value.Null = isNull(row);
                        value.Int = data[row];
                    }
                    break;
                }
                case 2: {
                    const double* data = column.F.data();
                    for (int i = 0; i < count; ++i) {
                        TFieldValue& value = records[i][c];
                        const std::uint32_t row = rows[i];
                        value.Null = isNull(row);
                        value.Float = data[row];
                    }
                    break;
                }
                default: {
                    const char* arena = column.Arena.data();
                    const std::uint32_t* offsets = column.Offset.data();
                    const std::uint32_t* lengths = column.Length.data();
                    for (int i = 0; i < count; ++i) {
                        TFieldValue& value = records[i][c];
                        const std::uint32_t row = rows[i];
                        value.Null = isNull(row);
                        // A null text leaves the buffer's earlier Str in place, so there too only
                        // Null tells that the content is void.
                        if (!value.Null) PutText(value.Str, arena + offsets[row], lengths[row]);
                    }
                    break;
                }
            }
        }
    }

    // Copies the texts into a new arena in row order. Cleared and deleted rows have length 0 and
    // add nothing, which is how their space is won back. Views obtained from Str before the call
    // are stale afterwards.
    void Compact(TColumn& column) {
        std::string arena;
        arena.reserve(column.Arena.size() - column.Waste + 64);
        for (std::uint32_t row = 0; row < Rows; ++row) {
            // Str reads this row's old Offset, so it has to come before the next line overwrites
            // it. The old arena stays alive until the loop is done, as the views point into it.
            std::string_view s = column.Str(row);
            column.Offset[row] = static_cast<std::uint32_t>(arena.size());
            arena += s;
        }
        column.Arena = std::move(arena);
        column.Waste = 0;
    }

    // Dataset order: the sort keys, then natural order (a total order).
    bool Less(const std::vector<TSortKey>& keys, std::uint32_t a, std::uint32_t b) const {
        for (const TSortKey& key : keys) {
            const TColumn& column = Columns[key.Column];
            bool na = column.IsNull(a), nb = column.IsNull(b);
            int c = 0;
            if (na || nb) {
                // Null counts as smaller than any value, and two nulls as equal. Nulls thus come
                // first in ascending order and last in descending order, since the direction is
                // applied to the result as a whole.
                c = na == nb ? 0 : (na ? -1 : 1);
            } else {
                switch (column.Class) {
                    case 0: c = column.I32[a] < column.I32[b] ? -1 : (column.I32[a] > column.I32[b] ? 1 : 0); break;
                    case 1: c = column.I64[a] < column.I64[b] ? -1 : (column.I64[a] > column.I64[b] ? 1 : 0); break;
                    case 2: c = column.F[a] < column.F[b] ? -1 : (column.F[a] > column.F[b] ? 1 : 0); break;
                    default: c = CompareTextFast(column.Str(a), column.Str(b)); break;
                }
            }
            if (c != 0) return key.Descending ? c > 0 : c < 0;
        }
        // Two different rows never compare equal, so sorting has one possible outcome and a binary
        // search one place for a row. Both rows must be in Natural; the tie-break is not reversed
        // for descending keys.
        return NaturalPos[a] < NaturalPos[b];
    }

    std::size_t Count() const { return Identity ? Natural.size() : View.size(); }
    std::uint32_t At(std::size_t index) const { return Identity ? Natural[index] : View[index]; }
    // Index of row in the dataset's order, -1 when it is not there.
    std::int32_t Pos(std::uint32_t row) const { return Identity ? NaturalPos[row] : PosOf[row]; }

    // Needed after View was filled or sorted as a whole. It covers all rows, so those the filter
    // left out, and deleted ones, get -1.
    void RebuildPositions() {
        PosOf.assign(Rows, -1);
        for (std::size_t i = 0; i < View.size(); ++i) PosOf[View[i]] = static_cast<std::int32_t>(i);
    }

    void InsertNatural(std::size_t at, std::uint32_t row) {
        Reserve(Natural);
        Natural.insert(Natural.begin() + static_cast<std::ptrdiff_t>(at), row);
        // Rows from the insert position on have moved by one, and the same loop records the new
        // row's own place. Appending therefore costs one step, inserting at the front one per
        // record.
        for (std::size_t i = at; i < Natural.size(); ++i) NaturalPos[Natural[i]] = static_cast<std::int32_t>(i);
    }

    void RemoveNatural(std::uint32_t row) {
        std::int32_t at = NaturalPos[row];
        if (at < 0) return;
        Natural.erase(Natural.begin() + at);
        // The erased row is no longer reached by the loop below, so its entry must be reset by
        // hand.
        NaturalPos[row] = -1;
        for (std::size_t i = static_cast<std::size_t>(at); i < Natural.size(); ++i)
            NaturalPos[Natural[i]] = static_cast<std::int32_t>(i);
    }

    void InsertIntoView(std::size_t at, std::uint32_t row) {
        // In natural order there is no view to maintain; Natural has taken the change already.
        // Otherwise the caller chooses a position that keeps the view's order, as nothing is
        // compared here.
        if (Identity) return;
        Reserve(View);
        View.insert(View.begin() + static_cast<std::ptrdiff_t>(at), row);
        for (std::size_t i = at; i < View.size(); ++i) PosOf[View[i]] = static_cast<std::int32_t>(i);
    }

    void RemoveFromView(std::uint32_t row) {
        if (Identity) return;
        std::int32_t at = PosOf[row];
        // A row the filter has hidden is not in the view, so deleting it ends here without any
        // shifting.
        if (at < 0) return;
        View.erase(View.begin() + at);
        PosOf[row] = -1;
        for (std::size_t i = static_cast<std::size_t>(at); i < View.size(); ++i)
            PosOf[View[i]] = static_cast<std::int32_t>(i);
    }

    std::size_t MemoryUsage() const {
        // Counts capacities, not sizes, so room reserved but not yet used is included. The factors
        // are the element sizes in bytes.
        std::size_t bytes = Deleted.capacity() * 8 + Natural.capacity() * 4 + View.capacity() * 4 +
                            PosOf.capacity() * 4 + NaturalPos.capacity() * 4;
        for (const auto& column : Columns) {
            bytes += column.I32.capacity() * 4 + column.I64.capacity() * 8 + column.F.capacity() * 8 +
                     column.Offset.capacity() * 4 + column.Length.capacity() * 4 + column.Arena.capacity() +
                     column.Nulls.capacity() * 8;
        }
        return bytes;
    }

    void ShrinkToFit() {
        Deleted.shrink_to_fit();
        Natural.shrink_to_fit();
        View.shrink_to_fit();
        PosOf.shrink_to_fit();
        NaturalPos.shrink_to_fit();
        for (auto& column : Columns) {
            column.I32.shrink_to_fit();
            column.I64.shrink_to_fit();
            column.F.shrink_to_fit();
            column.Offset.shrink_to_fit();
            column.Length.shrink_to_fit();
            column.Arena.shrink_to_fit();
            column.Nulls.shrink_to_fit();
        }
    }
};

// ---------------------------------------------------------------------------
// TMemDataSet

TMemDataSet::TMemDataSet(TComponent* owner) : TDataSet(owner) {}

// When the base destructor runs, FStore is already gone and virtual calls no longer reach this
// class's overrides, so closing has to be done here.
TMemDataSet::~TMemDataSet() { CloseForDestruction(); }

void TMemDataSet::CreateDataSet() {
    CheckInactive();
    // With no definitions given, they are taken from the data fields; other kinds of field have no
    // column in the store.
    if (GetFieldDefs().GetCount() == 0) {
        for (TField* field : GetFields())
            if (field->GetFieldKind() == fkData)
                GetFieldDefs().Add(field->GetFieldName(), field->GetDataType(), field->GetSize(), field->GetRequired());
    }
    if (GetFieldDefs().GetCount() == 0) DatabaseError("Cannot create a dataset without field definitions");
    ColumnsChanging();
    // A fresh store discards earlier records. Without it InternalOpen would find the old store
    // matching the definitions and keep what is in it.
    FStore = std::make_unique<TStore>(GetFieldDefs());
    Open();
}

void TMemDataSet::EmptyDataSet() {
    CheckActive();
    // A pending edit is dropped first, because the row it belongs to is about to vanish.
    Cancel();
    ColumnsChanging();
    // The new store begins again with row 0 and autoinc number 1, so bookmarks taken before this
    // point are void.
    FStore = std::make_unique<TStore>(GetFieldDefs());
    RebuildView();
    Resync(false);
}

void TMemDataSet::InternalInitFieldDefs() {
    // The definitions are the application's; persistent fields stand in
    // when there are none.
    if (GetFieldDefs().GetCount() > 0) return;
    for (TField* field : GetFields())
        if (field->GetFieldKind() == fkData)
            GetFieldDefs().Add(field->GetFieldName(), field->GetDataType(), field->GetSize(), field->GetRequired());
}

void TMemDataSet::InternalOpen() {
    ColumnsChanging();
    // Records outlive a Close as long as the definitions still match; otherwise the dataset starts
    // empty.
    if (!FStore || !FStore->Matches(GetFieldDefs())) FStore = std::make_unique<TStore>(GetFieldDefs());
    // Setting the index on a closed dataset only stores its text, so an unknown field is reported
    // here. The keys must be ready before RebuildView, which reads them.
    FSortKeys = ParseIndex(FIndexFieldNames);
    RebuildView();
}

void TMemDataSet::InternalClose() {
    ColumnsChanging();
    // The records stay for the next Open.
}

bool TMemDataSet::InView(std::uint32_t row) const {
    // The order of the tests matters: the row must be known to lie within the bitmap and position
    // tables before they are indexed. The last test leaves out rows hidden by a filter or range.
    return row < FStore->Rows && !FStore->IsDeleted(row) && FStore->Pos(row) >= 0;
}

int TMemDataSet::InternalGetRecords(const TBookmark& origin, TGetDirection direction, int count,
                                    TRecordBuffer* const* buffers) {
    const TStore& store = *FStore;
    std::int64_t size = static_cast<std::int64_t>(store.Count());
    std::int64_t position;
    // Without an origin, reading starts just outside the order: at -1 forward, so the first record
    // is 0, or at size backward, so the first one read is size - 1.
    if (origin.empty()) {
        position = direction == gdForward ? -1 : size;
    } else {
        std::uint32_t row = 0;
        if (!DecodeRow(origin, row) || !InView(row)) return 0;
        position = store.Pos(row);
    }
    std::int64_t step = direction == gdForward ? 1 : -1;
    // The origin itself is not returned. Among 10 records, going back 3 from position 4 yields
    // positions 3, 2 and 1.
    std::int64_t p = position + step;
    const std::uint32_t* order = store.Identity ? store.Natural.data() : store.View.data();
    if (DeferringValues()) {
        // Window records are read in place until they are needed.
        const std::int64_t available = step > 0 ? size - p : p + 1;
        const int got = static_cast<int>(std::clamp<std::int64_t>(available, 0, count));
        for (int i = 0; i < got; ++i, p += step) {
            TRecordBuffer& buffer = *buffers[i];
            const std::uint32_t row = order[p];
            TStore::PutBookmark(buffer.Bookmark, row);
            // Position is the row number, the index that the arrays given out by
            // InternalColumnViews expect. InternalFillValues later finds the row through the
            // bookmark.
            buffer.Position = row;
            buffer.Pending = true;
        }
        return got;
    }
    // The rows in chunks, each read column by column.
    constexpr int Chunk = 64;
    std::uint32_t rows[Chunk];
    int got = 0;
    while (got < count && p >= 0 && p < size) {
        int n = 0;
        std::int64_t available = step > 0 ? size - p : p + 1;
        // Bounded by the chunk, the buffers still to fill and the records left, so the inner loop
        // needs no checks. A request for 140 records runs as 64, 64 and 12.
        int take = static_cast<int>(std::min<std::int64_t>({Chunk, count - got, available}));
        for (; n < take; ++n, p += step) rows[n] = order[p];
        store.ReadRows(rows, n, buffers + got);
        got += n;
    }
    return got;
}

// Completes a record that was delivered with its bookmark only. Whether the row is in the view
// does not matter here; a bookmark that names no row gives a record of nulls.
void TMemDataSet::InternalFillValues(TRecordBuffer& record) {
    std::uint32_t row = 0;
    if (DecodeRow(record.Bookmark, row) && row < FStore->Rows) {
        FStore->Read(row, record);
        return;
    }
    for (int i = 0; i < GetFieldDefs().GetCount(); ++i) record.Values[i].Clear();
}

// Gives out pointers into the columns, with no copying, in column order and indexed by row number.
// They hold only until the storage changes, which the modifying methods announce through
// ColumnsChanging. The views are appended to whatever the vector already holds.
void TMemDataSet::InternalColumnViews(std::vector<TColumnView>& views) const {
    if (!FStore) return;
    for (const TStore::TColumn& column : FStore->Columns) {
        TColumnView view;
        view.Class = static_cast<std::uint8_t>(column.Class);
        switch (column.Class) {
            case 0: view.Data = column.I32.data(); break;
            case 1: view.Data = column.I64.data(); break;
            case 2: view.Data = column.F.data(); break;
            default:
                view.Data = column.Arena.data();
                view.Offset = column.Offset.data();
                view.Length = column.Length.data();
                break;
        }
        // A null pointer says that the column has no nulls, so the bits need not be looked at.
        view.Nulls = column.NullRows ? column.Nulls.data() : nullptr;
        views.push_back(view);
    }
}

bool TMemDataSet::InternalGetRecord(const TBookmark& bookmark, TRecordBuffer& buffer) {
    std::uint32_t row = 0;
    if (!FStore || !DecodeRow(bookmark, row) || !InView(row)) return false;
    FStore->Read(row, buffer);
    return true;
}

// Moves by distance, stops at the first or last record, and returns how far it really got, without
// a sign. From position 7 of 10 records, a distance of 5 aims at 12, ends at 9 and returns 2. An
// origin outside the view returns 0 and leaves target alone.
int TMemDataSet::InternalSkip(const TBookmark& origin, int distance, TBookmark& target) {
    std::uint32_t row = 0;
    if (!DecodeRow(origin, row) || !InView(row)) return 0;
    std::int64_t position = FStore->Pos(row);
    std::int64_t last = static_cast<std::int64_t>(FStore->Count()) - 1;
    // The upper bound is at least 0, since the origin being in the view means that there is a
    // record. Clamp needs its bounds in that order.
    std::int64_t wanted = std::clamp<std::int64_t>(position + distance, 0, last);
    target = EncodeRow(FStore->At(wanted));
    return static_cast<int>(std::abs(wanted - position));
}

// Orders bookmarks as the dataset shows their records. Records in the view come before those
// outside it, and two outside it compare by row number, so the result stays consistent after a
// filter hides some of them.
int TMemDataSet::InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    std::uint32_t ra = 0, rb = 0;
    if (!FStore || !DecodeRow(a, ra) || !DecodeRow(b, rb)) return a.compare(b);
    bool va = InView(ra), vb = InView(rb);
    if (va && vb) return FStore->Pos(ra) - FStore->Pos(rb);
    if (va != vb) return va ? -1 : 1;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// A null original means an insert, otherwise the record is an edit of the row its bookmark names.
// The values go into the columns first, then the row gets its place in natural order, and last its
// place in the view, which depends on both.
void TMemDataSet::InternalPost(TRecordBuffer& record, const TRecordBuffer* original) {
    ColumnsChanging();
    TStore& store = *FStore;
    std::size_t columns = store.Columns.size();
    // Check everything that can fail before the storage changes.
    for (std::size_t c = 0; c < columns; ++c) {
        const TFieldDef* def = GetFieldDefs()[static_cast<int>(c)];
        // A null autoinc field passes even when it is required, because an insert numbers it
        // further down.
        if (def->GetRequired() && record.Values[c].Null && store.Columns[c].Type != ftAutoInc)
            DatabaseError("Field '" + def->GetName() + "' must have a value");
    }
    std::uint32_t row = 0;
    bool wasInView = false;
    if (!original) {
        for (std::size_t c = 0; c < columns; ++c) {
            auto& column = store.Columns[c];
            if (column.Type != ftAutoInc) continue;
            // The number goes into the record itself, so the caller sees it too. With 10 as the
            // next number, a given value of 50 moves it on to 51, while a given 3 leaves it at 10.
            if (record.Values[c].Null) record.Values[c].SetInt(column.NextAutoInc);
            column.NextAutoInc = std::max(column.NextAutoInc, record.Values[c].Int + 1);
        }
        row = store.NewRow();
        for (std::size_t c = 0; c < columns; ++c) store.Write(row, c, record.Values[c]);
        // Natural order: before the record the insert displaced, else at the end.
        std::uint32_t before = 0;
        std::size_t at = store.Natural.size();
        // InsertPosition may be empty or name a record deleted since; both cases fall back to the
        // end.
        if (DecodeRow(InsertPosition(), before) && before < store.Rows && store.NaturalPos[before] >= 0)
            at = static_cast<std::size_t>(store.NaturalPos[before]);
        // Must come before the view is dealt with, as both the forward search and Less read
        // NaturalPos of the new row.
        store.InsertNatural(at, row);
        record.Bookmark = EncodeRow(row);
    } else {
        if (!DecodeRow(original->Bookmark, row) || row >= store.Rows || store.IsDeleted(row))
            DatabaseError("Record not found");
        for (std::size_t c = 0; c < columns; ++c) {
            // An edit keeps its row number and its natural place, so bookmarks to the record stay
            // good. Only its place in the view can change.
            store.Write(row, c, record.Values[c]);
            auto& column = store.Columns[c];
            if (column.Type == ftAutoInc && !record.Values[c].Null)
                column.NextAutoInc = std::max(column.NextAutoInc, record.Values[c].Int + 1);
        }
        wasInView = store.Pos(row) >= 0;
    }
    if (store.Identity) return;  // the natural order is the dataset's order
    // Place the row in the view: at its place in the order, if it passes
    // the filter and range.
    TRecordBuffer test = record;
    bool accepted = RecordAccepted(test);
    if (FSortKeys.empty()) {
        // Without sort keys the view is the natural order with gaps, so an edited row that stays
        // visible, or stays hidden, has nothing to move.
        if (wasInView == accepted) return;
        if (!accepted) {
            store.RemoveFromView(row);
            return;
        }
        std::size_t at = store.View.size();
        // Looks along the natural order for the next row that is visible and inserts in front of
        // it. With natural order 5, 8, 9, 7 and view 5, 7, accepting row 9 finds 7 at index 1, and
        // the view becomes 5, 9, 7. If none follows, the row goes to the end.
        for (std::size_t p = static_cast<std::size_t>(store.NaturalPos[row]) + 1; p < store.Natural.size(); ++p) {
            if (store.PosOf[store.Natural[p]] >= 0) {
                at = static_cast<std::size_t>(store.PosOf[store.Natural[p]]);
                break;
            }
        }
        store.InsertIntoView(at, row);
        return;
    }
    // The row must leave before the binary search: its new key values may no longer suit its old
    // place, and lower_bound needs a sorted sequence.
    if (wasInView) store.RemoveFromView(row);
    if (!accepted) return;
    auto at = std::lower_bound(store.View.begin(), store.View.end(), row,
                               [&](std::uint32_t a, std::uint32_t b) { return store.Less(FSortKeys, a, b); });
    store.InsertIntoView(static_cast<std::size_t>(at - store.View.begin()), row);
}

void TMemDataSet::InternalDelete(const TRecordBuffer& record) {
    ColumnsChanging();
    if (FReadOnly) DatabaseError("Cannot modify a read-only dataset");
    TStore& store = *FStore;
    std::uint32_t row = 0;
    if (!DecodeRow(record.Bookmark, row) || row >= store.Rows || store.IsDeleted(row)) DatabaseError("Record not found");
    // The row leaves both orders and is marked, but its slots remain, so the other row numbers and
    // the bookmarks made from them do not shift.
    store.RemoveFromView(row);
    store.RemoveNatural(row);
    store.Deleted[row >> 6] |= std::uint64_t{1} << (row & 63);
    for (std::size_t c = 0; c < store.Columns.size(); ++c) {
        TFieldValue null;
        // Writing nulls turns the row's texts into waste that Compact can reclaim. It also raises
        // NullRows, so from then on reads of these columns consult the null bits.
        store.Write(row, c, null);
    }
}

// Nothing to fetch again: the store is itself the source of the records.
void TMemDataSet::InternalRefresh() {}

// Counts from 1 in the dataset's order, so filtering and sorting change it. InternalGetBookmarkAt
// is the way back from number to bookmark.
int TMemDataSet::InternalGetRecNo(const TRecordBuffer& record) const {
    std::uint32_t row = 0;
    if (!DecodeRow(record.Bookmark, row) || !InView(row)) return -1;
    return FStore->Pos(row) + 1;
}

int TMemDataSet::InternalGetRecordCount() const { return FStore ? static_cast<int>(FStore->Count()) : 0; }

bool TMemDataSet::InternalGetBookmarkAt(int recNo, TBookmark& bookmark) {
    if (recNo < 1 || recNo > static_cast<int>(FStore->Count())) return false;
    bookmark = EncodeRow(FStore->At(recNo - 1));
    return true;
}

bool TMemDataSet::IsSequenced() const { return FSequenced; }

int TMemDataSet::GetRecordCount() const {
    // Only this figure is withheld; InternalGetRecordCount goes on giving the real count.
    if (!FSequenced) return -1;
    return TDataSet::GetRecordCount();
}

void TMemDataSet::SetSequenced(bool value) { FSequenced = value; }

void TMemDataSet::InternalFilterChanged() { RebuildView(); }

// Derives the dataset's order from Natural, which itself stays as it is. Call it after a change of
// filter, range or index, with FSortKeys already set. Without any of them the view is dropped and
// Natural serves directly.
void TMemDataSet::RebuildView() {
    TStore& store = *FStore;
    // An OnFilterRecord handler counts only while Filtered is set, whereas a filter expression or
    // a master range is enough by itself.
    bool filtering = GetFilterExpression() || HasMasterRange() || (GetFiltered() && OnFilterRecord);
    store.View.clear();
    store.PosOf.clear();
    store.Identity = !filtering && FSortKeys.empty();
    if (store.Identity) {
        store.View.shrink_to_fit();
        store.PosOf.shrink_to_fit();
        return;
    }
    if (!filtering) {
        store.View = store.Natural;
    } else {
        TRecordBuffer buffer;
        // One buffer is reused for all rows, so its strings keep their capacity from record to
        // record.
        InitBuffer(buffer);
        for (std::uint32_t row : store.Natural) {
            store.Read(row, buffer);
            if (RecordAccepted(buffer)) store.View.push_back(row);
        }
    }
    // Also needed without sort keys, because it is what fills PosOf for the new view.
    SortView();
}

// Reads a list such as "City; Order Date DESC" into column indexes and directions. Empty parts are
// skipped, so an empty text gives no keys and thereby natural order.
std::vector<TMemDataSet::TSortKey> TMemDataSet::ParseIndex(const std::string& names) const {
    std::vector<TSortKey> keys;
    std::size_t start = 0;
    // With <= the last part is still taken when no ';' follows it; start then becomes size + 1 and
    // ends the loop.
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        std::string part = Trim(std::string_view(names).substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        bool descending = false;
        // Only a last word of ASC or DESC is split off, so field names may contain spaces: in
        // "Order Date" the last word is no direction and the whole part is the name.
        std::size_t space = part.find_last_of(" \t");
        if (space != std::string::npos) {
            std::string word = Trim(part.substr(space + 1));
            if (SameText(word, "DESC") || SameText(word, "ASC")) {
                descending = SameText(word, "DESC");
                part = Trim(part.substr(0, space));
            }
        }
        int index = GetFieldDefs().IndexOf(part);
        if (index < 0) DatabaseError("Field '" + part + "' not found");
        keys.push_back({static_cast<std::size_t>(index), descending});
    }
    return keys;
}

void TMemDataSet::SortView() {
    TStore& store = *FStore;
    if (store.Identity) return;
    if (!FSortKeys.empty()) {
        auto less = [&](std::uint32_t a, std::uint32_t b) { return store.Less(FSortKeys, a, b); };
        // One pass finds out whether the order is right already, as it is when records were added
        // in key order, and then saves the sort.
        if (!std::is_sorted(store.View.begin(), store.View.end(), less))
            std::sort(store.View.begin(), store.View.end(), less);
    }
    store.RebuildPositions();
}

void TMemDataSet::SetIndexFieldNames(const std::string& value) {
    if (value == FIndexFieldNames) return;
    // While closed there may be no definitions to check against, so the text is just kept;
    // InternalOpen parses it.
    if (!GetActive() || !FStore) {
        FIndexFieldNames = value;
        return;
    }
    CheckBrowseMode();
    FSortKeys = ParseIndex(value);  // raises for an unknown field, changing nothing
    FIndexFieldNames = value;
    RebuildView();
    Resync(true);
}

// Scans the records in the dataset's order and stops at the first that matches all keys, so hidden
// records are not found. It leaves the current record alone and sets found only on success.
bool TMemDataSet::InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                                 TLocateOptions options, TBookmark& found) {
    // Field numbers count from 1 and name a column. A field without such a number has no stored
    // values to scan, so the base class does the whole search.
    for (TField* field : fields)
        if (field->GetFieldNo() <= 0) return TDataSet::InternalLocate(fields, values, options, found);
    TStore& store = *FStore;
    bool caseInsensitive = options.Contains(loCaseInsensitive);
    bool partial = options.Contains(loPartialKey);
    // Each key converted once to its column's kind; a key the column cannot
    // hold matches nothing.
    struct TKey {
        const TStore::TColumn* Column;
        bool Null;
        std::int64_t Int;
        double Float;
        std::string Str;
        bool Prefix;
    };
    std::vector<TKey> keys;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        TKey key{&store.Columns[fields[i]->GetFieldNo() - 1], values[i].IsClear(), 0, 0, {}, false};
        if (!key.Null) {
            try {
                switch (key.Column->Class) {
                    case 0:
                    case 1:
                        if (key.Column->Type == ftBoolean) key.Int = values[i].AsBoolean() ? 1 : 0;
                        else {
                            double d = values[i].AsFloat();
                            // A key with a fraction cannot equal a whole number: 2.5 becomes 2,
                            // differs, and ends the search, since all keys have to match.
                            if (d != static_cast<double>(static_cast<std::int64_t>(d))) return false;
                            key.Int = static_cast<std::int64_t>(d);
                        }
                        break;
                    case 2:
                        // A text key for a date column is parsed as a date, or as date and time,
                        // instead of as a plain number. The range test counts on the date types
                        // lying next to each other in the enumeration.
                        key.Float = values[i].VarType() == varString && key.Column->Type >= ftDate && key.Column->Type <= ftDateTime
                                        ? fields[i]->GetDataType() == ftDate ? StrToDate(values[i].AsString()) : StrToDateTime(values[i].AsString())
                                        : values[i].AsFloat();
                        break;
                    default:
                        key.Str = values[i].AsString();
                        // Set for text columns only, so a partial search still compares numbers
                        // and dates in full.
                        key.Prefix = partial;
                        break;
                }
            } catch (const Exception&) {
                return false;
            }
        }
        keys.push_back(std::move(key));
    }
    for (std::size_t i = 0, count = store.Count(); i < count; ++i) {
        std::uint32_t row = store.At(i);
        bool match = true;
        for (const TKey& key : keys) {
            const auto& column = *key.Column;
            bool null = column.IsNull(row);
            if (null || key.Null) {
                // Null matches null and nothing else; an empty text in the key does not find a
                // null field.
                match = null == key.Null;
            } else {
                switch (column.Class) {
                    case 0: match = column.I32[row] == key.Int; break;
                    case 1: match = column.I64[row] == key.Int; break;
                    case 2: match = column.F[row] == key.Float; break;
                    default: {
                        std::string_view s = column.Str(row);
                        if (key.Prefix) {
                            match = caseInsensitive ? StartsText(key.Str, s) : StartsStr(key.Str, s);
                        } else {
                            match = caseInsensitive ? AnsiSameText(s, key.Str) : s == key.Str;
                        }
                        break;
                    }
                }
            }
            if (!match) break;
        }
        if (match) {
            found = EncodeRow(row);
            return true;
        }
    }
    return false;
}

std::size_t TMemDataSet::MemoryUsage() const { return FStore ? FStore->MemoryUsage() : 0; }

// ---------------------------------------------------------------------------
// CSV

namespace {

bool NeedsQuotes(std::string_view s) {
    // Null is written as nothing at all, so an empty text needs its quotes to be told apart when
    // it is read back.
    if (s.empty()) return true;
    if (s.front() == ' ' || s.back() == ' ') return true;
    // A text beginning with a byte order mark would lose it on reading when
    // it opens the file.
    if (s.substr(0, 3) == "\xEF\xBB\xBF") return true;
    return s.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Quotes inside a quoted text are doubled: say "hi" becomes "say ""hi""". The caller decides about
// quoting, normally through NeedsQuotes, and unquoted text is added unchanged.
void AppendCSVField(std::string& out, std::string_view s, bool quote) {
    if (!quote) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

struct TCSVField {
    std::string Text;
    // Keeps the difference between an empty field, which is null, and "", which is an empty text.
    bool Quoted = false;
};

// Splits CSV text into rows of fields; line numbers count from 1.
class TCSVReader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader. A leading byte order mark is
    // stepped over, or it would become part of the first column's name.
    explicit TCSVReader(std::string_view text) : FText(text) {
        if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
    }

    // False at the end of the text.
    bool ReadRow(std::vector<TCSVField>& row, int& line) {
        row.clear();
        // Skip blank lines between records.
        while (FPos < FText.size() && (FText[FPos] == '\r' || FText[FPos] == '\n')) {
            if (FText[FPos] == '\n') ++FLine;
            ++FPos;
        }
        if (FPos >= FText.size()) return false;
        // The caller gets the line where the record begins. FLine runs on, as quoted fields may
        // contain line breaks.
        line = FLine;
        for (;;) {
            TCSVField field;
            if (FPos < FText.size() && FText[FPos] == '"') {
                field.Quoted = true;
                ++FPos;
                for (;;) {
                    // Reports the record's first line: the reader has run to the end of the text
                    // by now, so the current line would say little about where the quote was
                    // opened.
                    if (FPos >= FText.size())
                        DatabaseError("CSV line " + std::to_string(line) + ": a quoted field is not closed");
                    char c = FText[FPos++];
                    if (c == '"') {
                        // Two quotes in a row stand for one inside the text; a single one closes
                        // the field.
                        if (FPos < FText.size() && FText[FPos] == '"') {
                            field.Text += '"';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++FLine;
                    field.Text += c;
                }
                if (FPos < FText.size() && FText[FPos] != ',' && FText[FPos] != '\r' && FText[FPos] != '\n')
                    DatabaseError("CSV line " + std::to_string(FLine) + ": unexpected text after a quoted field");
            } else {
                std::size_t start = FPos;
                while (FPos < FText.size() && FText[FPos] != ',' && FText[FPos] != '\r' && FText[FPos] != '\n') {
                    if (FText[FPos] == '"')
                        DatabaseError("CSV line " + std::to_string(FLine) + ": a quote inside an unquoted field");
                    ++FPos;
                }
                field.Text = std::string(FText.substr(start, FPos - start));
            }
            row.push_back(std::move(field));
            if (FPos < FText.size() && FText[FPos] == ',') {
                // After a comma another field follows even if the text ends there, so "a," has two
                // fields, the second empty.
                ++FPos;
                continue;
            }
            // Takes CR, LF or both together as one line end. The record is complete here, also
            // when the text stops without a line end.
            if (FPos < FText.size() && FText[FPos] == '\r') ++FPos;
            if (FPos < FText.size() && FText[FPos] == '\n') {
                ++FPos;
                ++FLine;
            }
            return true;
        }
    }

private:
    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;
};

// Converts a CSV field to a value of the given type; false when it does not convert.
bool ParseCSVValue(const TCSVField& field, TFieldType type, TFieldValue& value) {
    // An empty field without quotes is null for every type. With quotes it goes on to its type's
    // conversion, so a text field receives an empty string.
    if (field.Text.empty() && !field.Quoted) {
        value.Clear();
        return true;
    }
    const std::string& text = field.Text;
    TFormatSettings invariant;
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: {
            std::int64_t v = 0;
            if (!TryStrToInt64(Trim(text), v)) return false;
            // The limits are tested before the value is stored because Write narrows it to 32
            // bits: 3000000000 in an integer field would otherwise become -1294967296 without
            // notice.
            if (type == ftSmallint && (v < -32768 || v > 32767)) return false;
            if (type == ftWord && (v < 0 || v > 65535)) return false;
            if ((type == ftInteger || type == ftAutoInc) && (v < INT32_MIN || v > INT32_MAX)) return false;
            value.SetInt(v);
            return true;
        }
        case ftBoolean: {
            bool b = false;
            if (!TryStrToBool(Trim(text), b)) return false;
            value.SetInt(b ? 1 : 0);
            return true;
        }
        case ftFloat:
        case ftCurrency:
        case ftBCD: {
            double d = 0;
            if (!TryStrToFloat(text, d, invariant)) return false;
            value.SetFloat(d);
            return true;
        }
        case ftDate:
        case ftTime:
        case ftDateTime: {
            TDateTime d = 0;
            if (!TryISOToDateTime(Trim(text), d)) return false;
            value.SetFloat(d);
            return true;
        }
        case ftBlob:
        case ftGraphic: {
            std::string bytes;
            if (!Base64Decode(Trim(text), bytes)) return false;
            value.SetStr(bytes);
            return true;
        }
        // Text is taken as it stands, untrimmed, unlike the numbers and dates above.
        default: value.SetStr(text); return true;
    }
}

// Completes the message "is not a valid ..." of the loader, so each word has to fit after it. Text
// converts without fail, so its word is there for completeness.
const char* CSVTypeWord(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: return "integer";
        case ftBoolean: return "boolean";
        case ftFloat:
        case ftCurrency:
        case ftBCD: return "number";
        case ftDate: return "date (yyyy-mm-dd)";
        case ftTime: return "time (hh:nn:ss)";
        case ftDateTime: return "date and time (yyyy-mm-dd hh:nn:ss)";
        case ftBlob:
        case ftGraphic: return "base64 value";
        default: return "text";
    }
}

}  // namespace

// Reads the whole text into a store of its own, and only then touches the dataset. An error in any
// line is raised before the swap, so the old records and definitions remain.
void TMemDataSet::LoadFromCSVText(std::string_view text) {
    if (GetActive()) CheckBrowseMode();
    TCSVReader reader(text);
    std::vector<TCSVField> row;
    int line = 0;
    if (!reader.ReadRow(row, line)) DatabaseError("The CSV text has no header row");
    // Definitions: the existing ones, or one string field per column.
    TFieldDefs defs(nullptr);
    if (GetFieldDefs().GetCount() > 0) {
        // A copy, so the dataset's own definitions are not touched while the text can still turn
        // out to be faulty.
        defs.Assign(GetFieldDefs());
    } else {
        if (GetActive()) DatabaseError("Cannot load CSV into an open dataset without field definitions");
        // The size 20 is provisional. The final size comes from the longest value once all rows
        // are read.
        for (const auto& field : row) defs.Add(Trim(field.Text), ftString, 20);
    }
    // The header may list the fields in another order: with definitions Name, City and a header
    // "City,Name" it holds 1, 0.
    std::vector<int> columnOf;  // CSV column -> definition index
    std::vector<bool> seen(defs.GetCount(), false);
    for (const auto& field : row) {
        std::string name = Trim(field.Text);
        int index = defs.IndexOf(name);
        if (index < 0) DatabaseError("CSV column '" + name + "' matches no field");
        // Catches definitions made from the header as well: IndexOf gives the first of two equal
        // names, which is then already marked as seen.
        if (seen[index]) DatabaseError("CSV column '" + name + "' appears twice");
        seen[index] = true;
        columnOf.push_back(index);
    }
    auto store = std::make_unique<TStore>(defs);
    std::vector<std::size_t> longest(defs.GetCount(), 0);
    TFieldValue value;
    while (reader.ReadRow(row, line)) {
        if (row.size() != columnOf.size())
            DatabaseError("CSV line " + std::to_string(line) + " has " + std::to_string(row.size()) +
                          " fields; the header has " + std::to_string(columnOf.size()));
        std::uint32_t r = store->NewRow();
        for (std::size_t i = 0; i < row.size(); ++i) {
            int index = columnOf[i];
            const TFieldDef* def = defs[index];
            if (!ParseCSVValue(row[i], def->GetDataType(), value))
                DatabaseError("CSV line " + std::to_string(line) + ", field '" + def->GetName() + "': '" + row[i].Text +
                              "' is not a valid " + CSVTypeWord(def->GetDataType()));
            store->Write(r, static_cast<std::size_t>(index), value);
            // Measured in characters, not bytes, and used only if the definitions are created from
            // the header.
            longest[index] = std::max(longest[index], Utf8Length(row[i].Text));
            auto& column = store->Columns[index];
            if (column.Type == ftAutoInc && !value.Null) column.NextAutoInc = std::max(column.NextAutoInc, value.Int + 1);
        }
        // The next free position, so it must be taken before the push_back. This is what
        // InsertNatural does at the end, without its loop.
        store->NaturalPos[r] = static_cast<std::int32_t>(store->Natural.size());
        Reserve(store->Natural);
        store->Natural.push_back(r);
    }
    // Columns the CSV does not have stay null; autoinc columns are numbered.
    for (int index = 0; index < defs.GetCount(); ++index) {
        auto& column = store->Columns[index];
        if (seen[index] || column.Type != ftAutoInc) continue;
        // Numbers the records 1, 2, 3 and so on in the order of the text, and leaves NextAutoInc
        // ready for the next insert.
        for (std::uint32_t r : store->Natural) {
            TFieldValue number;
            number.SetInt(column.NextAutoInc++);
            store->Write(r, static_cast<std::size_t>(index), number);
        }
    }
    store->ShrinkToFit();
    // Definitions are added only now that all rows have been read. Each field gets the length of
    // its longest value, but at least 20.
    if (GetFieldDefs().GetCount() == 0) {
        for (int i = 0; i < defs.GetCount(); ++i)
            GetFieldDefs().Add(defs[i]->GetName(), ftString, static_cast<int>(std::max<std::size_t>(longest[i], 20)));
    }
    ColumnsChanging();
    FStore = std::move(store);
    if (GetActive()) {
        // The dataset's filter, range and index apply to the new records too, so the view is built
        // before the dataset is positioned again.
        RebuildView();
        Resync(false);
    } else {
        // InternalOpen keeps the store just put in place, because it was built from definitions
        // that match.
        Open();
    }
}

// Writes the records the dataset shows, in its present order, so filtered ones are left out. An
// unposted edit has to be settled first, since the values come straight from the store.
std::string TMemDataSet::SaveToCSVText() {
    CheckActive();
    CheckBrowseMode();
    const TStore& store = *FStore;
    std::string out;
    for (std::size_t c = 0; c < store.Columns.size(); ++c) {
        if (c) out += ',';
        AppendCSVField(out, store.Columns[c].Name, NeedsQuotes(store.Columns[c].Name));
    }
    out += "\r\n";
    for (std::size_t i = 0, count = store.Count(); i < count; ++i) {
        std::uint32_t row = store.At(i);
        for (std::size_t c = 0; c < store.Columns.size(); ++c) {
            if (c) out += ',';
            const auto& column = store.Columns[c];
            // Only the comma is written for a null, which ParseCSVValue reads back as null.
            if (column.IsNull(row)) continue;
            // Goes by Type, not Class, because one class holds several kinds: booleans share
            // 32-bit storage with integers, and dates share doubles with numbers.
            switch (column.Type) {
                case ftBoolean: out += column.I32[row] ? "True" : "False"; break;
                case ftSmallint:
                case ftInteger:
                case ftWord:
                case ftAutoInc: out += IntToStr(column.I32[row]); break;
                case ftLargeint: out += IntToStr(column.I64[row]); break;
                case ftFloat:
                case ftCurrency:
                case ftBCD: out += FormatDouble(column.F[row]); break;
                case ftDate: out += DateToISO(column.F[row]); break;
                case ftTime: out += TimeToISO(column.F[row]); break;
                case ftDateTime: out += DateTimeToISO(column.F[row]); break;
                case ftBlob:
                case ftGraphic: out += Base64Encode(column.Str(row)); break;
                default: AppendCSVField(out, column.Str(row), NeedsQuotes(column.Str(row))); break;
            }
        }
        out += "\r\n";
    }
    return out;
}

void TMemDataSet::LoadFromCSVFile(const std::string& fileName) {
    // A folder opens as a stream that reads nothing: say what it is.
    std::error_code ignored;
    // The form with an error code does not throw. If the check itself fails it answers false, and
    // opening the file then reports the trouble.
    if (std::filesystem::is_directory(fileName, ignored))
        DatabaseError("Cannot load CSV from '" + fileName + "': it is a folder, not a file");
    // Binary mode keeps line ends and other bytes as they are in the file; the reader handles CR
    // and LF itself.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) DatabaseError("Cannot open file '" + fileName + "'");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file does not count as a read error here; LoadFromCSVText then reports the missing
    // header.
    if (in.bad()) DatabaseError("Cannot read file '" + fileName + "'");
    LoadFromCSVText(text.str());
}

void TMemDataSet::SaveToCSVFile(const std::string& fileName) {
    // The text is complete before SaveFileSafely is entered, so an error while building it leaves
    // the file untouched. A result other than 0 is the system's error number, which strerror puts
    // into words.
    if (const int error = SaveFileSafely(fileName, SaveToCSVText()))
        DatabaseError("Cannot write file '" + fileName + "': " + std::strerror(error));
}

VX_PUBLISHED(TMemDataSet, TDataSet) {
    Property("DetailFields", &TMemDataSet::GetDetailFields, &TMemDataSet::SetDetailFields);
    Property("IndexFieldNames", &TMemDataSet::GetIndexFieldNames, &TMemDataSet::SetIndexFieldNames);
    Property("MasterFields", &TMemDataSet::GetMasterFields, &TMemDataSet::SetMasterFields);
    Property("MasterSource", &TMemDataSet::GetMasterSource, &TMemDataSet::SetMasterSource);
    Property("ReadOnly", &TMemDataSet::GetReadOnly, &TMemDataSet::SetReadOnly).Default(false);
    Property("Sequenced", &TMemDataSet::GetSequenced, &TMemDataSet::SetSequenced).Default(true);
}

}  // namespace vx
