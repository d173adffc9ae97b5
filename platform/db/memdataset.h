#pragma once

// A dataset held in memory: sequenced, sortable, filterable, master/detail
// capable, loaded from and saved to CSV.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dataset.h"

namespace vx {

// Records live in typed columns (strings in one arena per column), so the
// memory a record takes stays close to the size of its values. Bookmarks
// stay valid while their record exists, across sorting and filtering.
//
// Order: IndexFieldNames "Name;Amount DESC" sorts by several fields (stable:
// equal keys keep their natural order, which is the order of entry, an
// Insert going before the current record, an Append at the end); empty =
// natural order. A posted record moves to its place in the order.
//
// CSV (RFC 4180): a header row with the field names, then one row per
// record; fields holding a comma, a quote or a line break are quoted with
// doubled quotes. Values are written in a fixed form: numbers with '.',
// dates yyyy-mm-dd, times hh:nn:ss, booleans True/False; null is an empty
// unquoted field, an empty string is "". Reading matches columns to the
// field definitions by name (case-insensitive, in any order; unknown
// columns raise) and converts each value by its definition's type; without
// definitions every column becomes a string field. A row that does not
// convert raises EDatabaseError naming the line and field, and nothing is
// loaded.
class TMemDataSet : public TDataSet {
public:
    explicit TMemDataSet(TComponent* owner = nullptr);
    ~TMemDataSet() override;

    // Creates the empty storage from FieldDefs (or, when FieldDefs is
    // empty, from the persistent data fields) and opens the dataset.
    void CreateDataSet();
    // Removes every record (the dataset stays open).
    void EmptyDataSet();

    const std::string& GetIndexFieldNames() const { return FIndexFieldNames; }
    // Raises EDatabaseError for an unknown field; the order stays as it was.
    void SetIndexFieldNames(const std::string& value);
    // Off: the dataset reports IsSequenced false and no record numbers or
    // count, like a dataset that cannot number its records.
    bool GetSequenced() const { return FSequenced; }
    void SetSequenced(bool value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool GetCanModify() const override { return !FReadOnly; }

    bool IsSequenced() const override;
    int GetRecordCount() const override;

    // CSV. Loading replaces the records and opens the dataset; saving
    // writes the records in the current order (filter and range applied).
    void LoadFromCSVText(std::string_view text);
    std::string SaveToCSVText();
    // Files are written to a temporary file that replaces the old one, so
    // a failed save keeps the old file. EDatabaseError names the file.
    void LoadFromCSVFile(const std::string& fileName);
    void SaveToCSVFile(const std::string& fileName);

    // Bytes the stored records take (values, indexes, arenas).
    std::size_t MemoryUsage() const;

    // Published (form streaming) in the derived class registration.
    using TDataSet::GetMasterSource;
    using TDataSet::SetMasterSource;

protected:
    void InternalInitFieldDefs() override;
    void InternalOpen() override;
    void InternalClose() override;
    int InternalGetRecords(const TBookmark& origin, TGetDirection direction, int count,
                           TRecordBuffer* const* buffers) override;
    bool InternalGetRecord(const TBookmark& bookmark, TRecordBuffer& buffer) override;
    void InternalFillValues(TRecordBuffer& record) override;
    void InternalColumnViews(std::vector<TColumnView>& views) const override;
    int InternalSkip(const TBookmark& origin, int distance, TBookmark& target) override;
    int InternalCompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
    void InternalPost(TRecordBuffer& record, const TRecordBuffer* original) override;
    void InternalDelete(const TRecordBuffer& record) override;
    void InternalRefresh() override;
    int InternalGetRecNo(const TRecordBuffer& record) const override;
    int InternalGetRecordCount() const override;
    bool InternalGetBookmarkAt(int recNo, TBookmark& bookmark) override;
    bool InternalAppliesFilter() const override { return true; }
    void InternalFilterChanged() override;
    bool InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                        TLocateOptions options, TBookmark& found) override;

private:
    class TStore;
    struct TSortKey {
        std::size_t Column;  // definition index
        bool Descending;
    };
    std::vector<TSortKey> ParseIndex(const std::string& names) const;
    void RebuildView();
    void SortView();
    bool InView(std::uint32_t row) const;

    std::unique_ptr<TStore> FStore;
    std::string FIndexFieldNames;
    std::vector<TSortKey> FSortKeys;
    bool FSequenced = true;
    bool FReadOnly = false;
};

}  // namespace vx
