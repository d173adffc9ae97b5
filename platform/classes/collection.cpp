#include "platform/classes/collection.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"

namespace vx {

namespace {
[[noreturn]] void ListIndexError(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

// --- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* collection) {
    if (collection) collection->InsertItem(this);
}

void TCollectionItem::operator delete(TCollectionItem* item, std::destroying_delete_t) {
    void* storage = dynamic_cast<void*>(item);
    if (TCollection* collection = item->FCollection) {
        collection->ExtractItem(item, cnDeleting);
        collection->Changed();
    }
    item->~TCollectionItem();
    ::operator delete(storage);
}

TCollectionItem::~TCollectionItem() {
    // Destroyed without delete (rare): leave the collection quietly.
    if (FCollection) {
        TCollection* collection = FCollection;
        auto& items = collection->FItems;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
        FCollection = nullptr;
        collection->Changed();
    }
}

void TCollectionItem::SetCollection(TCollection* value) {
    if (value == FCollection) return;
    if (FCollection) {
        TCollection* old = FCollection;
        old->ExtractItem(this, cnExtracting);
        old->Changed();
    }
    if (value) {
        value->InsertItem(this);
        value->Notify(this, cnAdded);
        value->Changed();
    }
}

int TCollectionItem::GetIndex() const {
    if (!FCollection) return -1;
    const auto& items = FCollection->FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int value) {
    const int current = GetIndex();
    if (current < 0 || current == value) return;
    if (value < 0 || value >= FCollection->GetCount()) ListIndexError(value);
    FCollection->MoveItem(this, value);
    Changed(true);
}

std::string TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

std::string TCollectionItem::GetNamePath() const {
    if (!FCollection) return ClassName();
    return FCollection->GetNamePath() + "[" + std::to_string(GetIndex()) + "]";
}

void TCollectionItem::Changed(bool allItems) {
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(allItems ? nullptr : this);
}

// --- TCollection

TCollection::TCollection(TCollectionItemClass itemClass, TPersistent* owner)
    : FItemClass(std::move(itemClass)), FOwner(owner) {}

TCollection::~TCollection() {
    FDestroying = true;
    FUpdateCount = 1;  // nothing to report any more
    while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Add() {
    if (!FItemClass) throw EInvalidOperation(ClassName() + " has no item class");
    TCollectionItem* item = FItemClass(this);
    if (item->FCollection != this) {
        // The item class did not join the collection in its constructor.
        item->SetCollection(this);
        return item;
    }
    Notify(item, cnAdded);
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    if (index < 0 || index > GetCount()) ListIndexError(index);
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        MoveItem(item, index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int index) { delete GetItem(index); }

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    try {
        while (!FItems.empty()) delete FItems.back();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TCollectionItem* TCollection::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) ListIndexError(index);
    return FItems[static_cast<std::size_t>(index)];
}

void TCollection::SetItem(int index, const TCollectionItem* value) { GetItem(index)->Assign(value); }

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == id) return item;
    return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
    if (FUpdateCount <= 0) return;
    --FUpdateCount;
    Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this) return;
    BeginUpdate();
    try {
        Clear();
        for (const TCollectionItem* item : other->FItems) Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TCollection::GetNamePath() const {
    const TPersistent* owner = GetOwner();
    if (!owner) return ClassName();
    const std::string ownerPath = owner->GetNamePath();
    if (ownerPath.empty()) return ClassName();
    // The owner's published property that holds this collection.
    for (const TPropInfo* prop : GetPropList(owner)) {
        if (prop->Kind() == tkClass && prop->PropType().ClassKind == ckCollection &&
            prop->GetObject(owner) == this)
            return ownerPath + "." + prop->Name();
    }
    return ClassName();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::InsertItem(TCollectionItem* item) {
    FItems.push_back(item);
    item->FCollection = this;
    item->FID = FNextID++;
}

void TCollection::ExtractItem(TCollectionItem* item, TCollectionNotification action) {
    if (!FDestroying) Notify(item, action);
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
    item->FCollection = nullptr;
}

void TCollection::MoveItem(TCollectionItem* item, int index) {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    FItems.insert(FItems.begin() + index, item);
}

VX_PUBLISHED(TCollectionItem, TPersistent) {}
VX_PUBLISHED(TCollection, TPersistent) {}

}  // namespace vx
