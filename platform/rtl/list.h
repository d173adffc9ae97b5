#pragma once

// A list of untyped pointers.

#include <cstdint>
#include <functional>
#include <vector>

namespace vx {

enum TListNotification : std::uint8_t { lnAdded, lnExtracted, lnDeleted };

// Compares two items: < 0, 0 or > 0.
using TListSortCompare = std::function<int(void* item1, void* item2)>;

// An index outside the list raises EListError "List index out of bounds (i)".
class TList {
public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    virtual ~TList();

    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    // Deletes the first occurrence; its former index, or -1.
    int Remove(void* item);
    // Removes the first occurrence without deleting it (lnExtracted); the
    // item, or nullptr when absent.
    void* Extract(void* item);
    int IndexOf(void* item) const;
    virtual void Clear();
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);
    void Sort(const TListSortCompare& compare);  // stable
    // Removes nullptr items.
    void Pack();

    void* First() const;  // raises on an empty list
    void* Last() const;

    void* Get(int index) const;
    void Put(int index, void* item);
    void* operator[](int index) const { return Get(index); }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    // Growing adds nullptr items; shrinking deletes from the end.
    void SetCount(int count);
    int GetCapacity() const { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int capacity);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    const std::vector<void*>& List() const { return FItems; }

protected:
    // Called after an item was added and after one left the list.
    virtual void Notify(void* item, TListNotification action);
    [[noreturn]] static void Error(int index);
    void CheckIndex(int index) const;

private:
    std::vector<void*> FItems;
};

}  // namespace vx
