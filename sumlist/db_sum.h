#pragma once

// The aggregate items of a sum list and their collection.

#include <cstdint>
#include <string>

#include "platform/classes/collection.h"
#include "platform/classes/typinfo.h"
#include "sumlist/raw_value.h"

namespace vx {

class TDBSumListProducer;

// What an item computes: the sum of a field, or the number of records.
enum TGroupOperation : std::uint8_t { goSum, goCount };
VX_ENUM(TGroupOperation, goSum, goCount)

// One sum or count of a sum list. Its values are raw values (value × 10000).
class TDBSum : public TCollectionItem {
public:
    explicit TDBSum(TCollection* collection);

    // From another TDBSum: the operation and field name through their
    // setters, both raw values and the out-of-range mark. Anything else: the default assignment.
    void Assign(const TPersistent* source) override;

    TGroupOperation GetGroupOperation() const { return FGroupOperation; }
    // A different value is stored and reported as a change of this item.
    void SetGroupOperation(TGroupOperation value);

    // The summed field; not used by goCount.
    const std::string& GetFieldName() const { return FFieldName; }
    // A different value is stored and reported as a change of this item.
    void SetFieldName(const std::string& value);

    // goSum: the current record's contribution before the pending edit (0
    // for a pending insert). goCount: the count increment the next post
    // applies (0 after an edit, 10000 after an insert).
    TRawValue GetOldValue() const { return FOldValue; }
    void SetOldValue(TRawValue value) { FOldValue = value; }

    // The current sum or count. Writable so that an OnRecalcAll handler of a
    // list with ExternalRecalc can store the values it computes; storing a
    // value clears the out-of-range mark.
    TRawValue GetSumValue() const { return FSumValue; }
    void SetSumValue(TRawValue value) {
        FSumValue = value;
        FOutOfRange = false;
    }

    // The sum cannot be represented as a raw value: a record holds a value
    // outside the range (NaN, an infinity, 1e300), or the total left it. The
    // sum value is then 0 and means nothing; a display shows a marker in
    // its place. Incremental updates leave the mark; the next full
    // recalculation (or a stored value) removes it when the sum fits again.
    bool IsOutOfRange() const { return FOutOfRange; }
    void MarkOutOfRange() {
        FSumValue = 0;
        FOutOfRange = true;
    }

    // An item takes part in the computations when it counts or names a
    // field.
    bool IsLive() const { return FGroupOperation == goCount || !FFieldName.empty(); }

private:
    TGroupOperation FGroupOperation = goSum;
    std::string FFieldName;
    TRawValue FOldValue = 0;
    TRawValue FSumValue = 0;
    bool FOutOfRange = false;
};

// The items of a producer, whose owner (GetOwner, from which the designer
// builds the name path) is the producer. Every change of its items (batched by
// BeginUpdate/EndUpdate into one) reaches the producer's Update.
class TDBSumCollection : public TCollection {
public:
    explicit TDBSumCollection(TDBSumListProducer* producer);

    TDBSum* GetItem(int index) const;
    // Items[index].Assign(value).
    void SetItem(int index, const TDBSum* value);
    TDBSum* operator[](int index) const { return GetItem(index); }
    TDBSum* Add();

    // The first item, in index order, with this operation and exactly this
    // field name (case-sensitive); nullptr when there is none. Counts are
    // looked up with an empty field name.
    TDBSum* GetSumByOpAndFName(TGroupOperation groupOperation, const std::string& fieldName) const;

    TDBSumListProducer* GetProducer() const { return FProducer; }

protected:
    // Every change of the items recalculates the producer's values.
    void Update(TCollectionItem* item) override;
    // An item leaving is told to the producer.
    void Notify(TCollectionItem* item, TCollectionNotification action) override;

private:
    TDBSumListProducer* FProducer;
};

}  // namespace vx
