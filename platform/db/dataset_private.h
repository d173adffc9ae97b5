#pragma once

// What the dataset engine's source files share; not part of the public
// interface.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace dataset_impl {

// A literal compared with a field of type in a filter, as the engine
// compares it: a text converted to the field's kind where it reads as one
// (a text that is no date raises, naming the field), else as it is.
TVariant FilterLiteralForField(const TVariant& value, TFieldType type, std::string_view fieldName);

inline std::vector<std::string> SplitFieldNames(std::string_view names) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string_view::npos) end = names.size();
        std::string name = Trim(names.substr(start, end - start));
        if (!name.empty()) result.push_back(std::move(name));
        start = end + 1;
    }
    return result;
}

// Values of a key: one value, or the elements of an array.
inline std::vector<TVariant> KeyValueList(const TVariant& values, std::size_t count) {
    if (count == 1 && !values.IsArray()) return {values};
    if (!values.IsArray() || values.ArrayLength() != count)
        DatabaseError("The number of key values does not match the number of key fields");
    return values.Items();
}

inline bool IsEditState(TDataSetState state) { return state == dsEdit || state == dsInsert; }

// Which TFieldValue member a type uses: 0 Int, 1 Float, 2 Str.
inline int StorageClass(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
        case ftBoolean: return 0;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftDate:
        case ftTime:
        case ftDateTime: return 1;
        default: return 2;
    }
}

// The buffers' pointers, for InternalGetRecords.
inline std::vector<TRecordBuffer*> Pointers(std::vector<std::unique_ptr<TRecordBuffer>>& buffers, int count) {
    std::vector<TRecordBuffer*> result(count);
    for (int i = 0; i < count; ++i) result[i] = buffers[i].get();
    return result;
}

}  // namespace dataset_impl

// Bound filter: the parsed expression with its fields resolved and its
// literals converted to the types of the fields they are compared with.
struct TDataSet::TBoundFilter {
    struct TNode {
        TFilterNodeKind Kind = fnConstant;
        TFilterCompareOp Op = fcEqual;
        bool Negated = false;
        bool Prefix = false;  // '=' with a trailing '*' in the literal
        TField* Field = nullptr;
        TVariant Value;
        std::unique_ptr<TNode> Left, Right;
    };
    std::unique_ptr<TNode> Root;
    bool CaseInsensitive = false;

    // -1 unknown (a null took part), 0 false, 1 true.
    int Eval(const TNode& node) const;
    static TVariant Operand(const TNode& node);
};

// The link to a detail dataset's master.
class TDataSet::TMasterLink : public TDataLink {
public:
    explicit TMasterLink(TDataSet* detail) : FDetail(detail) {}

protected:
    void ActiveChanged() override { FDetail->MasterChanged(); }
    void DataSetChanged() override { FDetail->MasterChanged(); }
    void DataSetScrolled(int /*distance*/) override { FDetail->MasterChanged(); }
    void RecordChanged(TField* /*field*/) override { FDetail->MasterChanged(); }
    void LayoutChanged() override { FDetail->MasterChanged(); }

private:
    TDataSet* FDetail;
};

}  // namespace vx
