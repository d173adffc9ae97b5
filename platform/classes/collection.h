#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/classes/persistent.h"

namespace vx {

class TCollection;

// An element of a TCollection. Creating an item with a collection appends
// it there (silently: TCollection::Add reports the addition once the item
// is whole); destroying it (delete, or through the collection) removes it
// and reports a change of all items. Changes are reported through Changed.
class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    // `delete item` tells the collection while the item is still whole.
    static void operator delete(TCollectionItem* item, std::destroying_delete_t);

    TCollection* GetCollection() const { return FCollection; }
    // Moves the item to another collection (nullptr: to none).
    void SetCollection(TCollection* value);

    // The position in the collection; -1 without one.
    int GetIndex() const;
    // Moves the item to that position and reports a change of all items;
    // EListError for a position outside the collection.
    virtual void SetIndex(int value);

    // A number unique within the collection, kept for the item's life.
    int GetID() const { return FID; }

    // What the designer shows for the item; the base gives the class name.
    virtual std::string GetDisplayName() const;
    virtual void SetDisplayName(const std::string& value);

    // The collection.
    TPersistent* GetOwner() const override;
    // The collection's name path followed by "[index]".
    std::string GetNamePath() const override;

protected:
    // Reports a change of this item (allItems false) or of all items of
    // the collection (allItems true); see TCollection::Update.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

// Makes a new item of the collection's item class.
using TCollectionItemClass = std::function<TCollectionItem*(TCollection* collection)>;

// The item class T (constructed as T(collection)).
template <typename T>
TCollectionItemClass ItemClass() {
    static_assert(std::is_base_of_v<TCollectionItem, T>, "collections hold TCollectionItem");
    return [](TCollection* collection) -> TCollectionItem* { return new T(collection); };
}

enum TCollectionNotification : std::uint8_t { cnAdded, cnExtracting, cnDeleting };

// An owned, ordered list of items of one item class.
//
// Change reporting: an item's Changed(false) reaches Update(item) at once,
// Changed(true), adding, deleting, clearing and moving items reach
// Update(nullptr) ("all items changed"). Between BeginUpdate and EndUpdate
// (nested) nothing is reported; the outermost EndUpdate reports
// Update(nullptr) once.
class TCollection : public TPersistent {
public:
    // owner: what GetOwner returns (nullptr for none).
    explicit TCollection(TCollectionItemClass itemClass, TPersistent* owner = nullptr);
    ~TCollection() override;

    // A new item at the end (or at index).
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    // Frees the item at index; EListError for a bad index.
    void Delete(int index);
    // Frees every item (one change report).
    void Clear();

    int GetCount() const { return static_cast<int>(FItems.size()); }
    // EListError "List index out of bounds (i)" for a bad index.
    TCollectionItem* GetItem(int index) const;
    // GetItem(index)->Assign(value).
    void SetItem(int index, const TCollectionItem* value);
    // The item with that ID, or nullptr.
    TCollectionItem* FindItemID(int id) const;

    virtual void BeginUpdate();
    virtual void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    // From another collection: clears, then adds one item per source item
    // and assigns it, all inside one update bracket.
    void Assign(const TPersistent* source) override;

    TPersistent* GetOwner() const override { return FOwner; }
    // The owner's name path and the owner's property holding this
    // collection ("DBGridVX1.Columns").
    std::string GetNamePath() const override;

    const TCollectionItemClass& GetItemClass() const { return FItemClass; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

protected:
    // The work a change causes: item is the changed item, or nullptr when
    // all items may have changed. Called only while no update is pending.
    virtual void Update(TCollectionItem* item);
    // Told after an item joined the collection (cnAdded) and before it
    // leaves (cnExtracting, cnDeleting when it is freed).
    virtual void Notify(TCollectionItem* item, TCollectionNotification action);
    // Reports a change of all items (at once, or at the outermost
    // EndUpdate).
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    // Takes item out of the list (telling Notify while it is whole).
    void ExtractItem(TCollectionItem* item, TCollectionNotification action);
    void MoveItem(TCollectionItem* item, int index);

    TCollectionItemClass FItemClass;
    TPersistent* FOwner;
    std::vector<TCollectionItem*> FItems;
    int FUpdateCount = 0;
    int FNextID = 0;
    bool FDestroying = false;
};

}  // namespace vx
