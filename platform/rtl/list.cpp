#include "platform/rtl/list.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace vx {

TList::~TList() = default;

void TList::Error(int index) { throw EListError("List index out of bounds (" + IntToStr(index) + ")"); }

void TList::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) Error(index);
}

void TList::Notify(void*, TListNotification) {}

int TList::Add(void* item) {
    FItems.push_back(item);
    if (item) Notify(item, lnAdded);
    return GetCount() - 1;
}

void TList::Insert(int index, void* item) {
    if (index < 0 || index > GetCount()) Error(index);
    FItems.insert(FItems.begin() + index, item);
    if (item) Notify(item, lnAdded);
}

void TList::Delete(int index) {
    CheckIndex(index);
    void* item = FItems[static_cast<std::size_t>(index)];
    FItems.erase(FItems.begin() + index);
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void* TList::Extract(void* item) {
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    FItems.erase(FItems.begin() + index);
    if (item) Notify(item, lnExtracted);
    return item;
}

int TList::IndexOf(void* item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Clear() {
    // Notify from the end so that a descendant's handler sees a consistent list.
    while (!FItems.empty()) Delete(GetCount() - 1);
    FItems.shrink_to_fit();
}

void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    void* item = FItems[static_cast<std::size_t>(curIndex)];
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, item);
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[static_cast<std::size_t>(index1)], FItems[static_cast<std::size_t>(index2)]);
}

void TList::Sort(const TListSortCompare& compare) {
    std::stable_sort(FItems.begin(), FItems.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

void TList::Pack() { std::erase(FItems, nullptr); }

void* TList::First() const { return Get(0); }

void* TList::Last() const { return Get(GetCount() - 1); }

void* TList::Get(int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)];
}

void TList::Put(int index, void* item) {
    CheckIndex(index);
    void* old = FItems[static_cast<std::size_t>(index)];
    if (old == item) return;
    FItems[static_cast<std::size_t>(index)] = item;
    if (old) Notify(old, lnDeleted);
    if (item) Notify(item, lnAdded);
}

void TList::SetCount(int count) {
    if (count < 0) Error(count);
    if (count > GetCount()) {
        FItems.resize(static_cast<std::size_t>(count), nullptr);
    } else {
        while (GetCount() > count) Delete(GetCount() - 1);
    }
}

void TList::SetCapacity(int capacity) {
    if (capacity < GetCount()) throw EListError("List capacity out of bounds (" + IntToStr(capacity) + ")");
    if (static_cast<std::size_t>(capacity) > FItems.capacity()) FItems.reserve(static_cast<std::size_t>(capacity));
    else FItems.shrink_to_fit();
}

}  // namespace vx
