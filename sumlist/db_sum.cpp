/*
 * Implements the aggregate items and the collection that reports their changes to the producer. A
 * setter that really changes an item calls Changed, the collection hands this on through Update,
 * and the producer answers with a full recalculation unless its owner is loading. The items
 * compute nothing themselves: the producer writes their values.
 */
#include "sumlist/db_sum.h"

#include "sumlist/db_sum_list_producer.h"

namespace vx {

// --- TDBSum -------------------------------------------------------------------

TDBSum::TDBSum(TCollection* collection) : TCollectionItem(collection) {}

void TDBSum::Assign(const TPersistent* source) {
    if (const auto* sum = dynamic_cast<const TDBSum*>(source)) {
        SetGroupOperation(sum->FGroupOperation);
        SetFieldName(sum->FFieldName);
        // Copied after the setters, because the change a setter reports can recalculate the sums
        // and overwrite these values.
        FOldValue = sum->FOldValue;
        FSumValue = sum->FSumValue;
        FOutOfRange = sum->FOutOfRange;
        return;
    }
    TCollectionItem::Assign(source);
}

void TDBSum::SetGroupOperation(TGroupOperation value) {
    // An equal value returns early, so storing it again costs no scan of the dataset.
    if (value == FGroupOperation) return;
    FGroupOperation = value;
    Changed(false);
}

void TDBSum::SetFieldName(const std::string& value) {
    if (value == FFieldName) return;
    FFieldName = value;
    Changed(false);
}

// --- TDBSumCollection -----------------------------------------------------------

TDBSumCollection::TDBSumCollection(TDBSumListProducer* producer)
    : TCollection(ItemClass<TDBSum>(), producer), FProducer(producer) {}

TDBSum* TDBSumCollection::GetItem(int index) const {
    return static_cast<TDBSum*>(TCollection::GetItem(index));
}

void TDBSumCollection::SetItem(int index, const TDBSum* value) { TCollection::SetItem(index, value); }

TDBSum* TDBSumCollection::Add() { return static_cast<TDBSum*>(TCollection::Add()); }

TDBSum* TDBSumCollection::GetSumByOpAndFName(TGroupOperation groupOperation,
                                             const std::string& fieldName) const {
    for (int i = 0; i < GetCount(); ++i) {
        TDBSum* item = GetItem(i);
        if (item->GetGroupOperation() == groupOperation && item->GetFieldName() == fieldName) return item;
    }
    return nullptr;
}

void TDBSumCollection::Notify(TCollectionItem* item, TCollectionNotification action) {
    TCollection::Notify(item, action);
    // Every action but an addition counts as the item leaving. The cast relies on the collection
    // holding TDBSum items only.
    if (action != cnAdded && FProducer) FProducer->SumItemRemoving(static_cast<TDBSum*>(item));
}

void TDBSumCollection::Update(TCollectionItem*) {
    // Which item changed is ignored, since the producer recalculates all of them together.
    if (FProducer) FProducer->Update();
}

VX_PUBLISHED(TDBSum, TCollectionItem) {
    Property("GroupOperation", &TDBSum::GetGroupOperation, &TDBSum::SetGroupOperation);
    Property("FieldName", &TDBSum::GetFieldName, &TDBSum::SetFieldName);
}

VX_PUBLISHED(TDBSumCollection, TCollection) {}

}  // namespace vx
