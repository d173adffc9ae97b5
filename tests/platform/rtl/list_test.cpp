/*
 * Exercises a list of untyped pointers: positions returned by changes, stable sorting, index
 * errors and the notifications a descendant receives. The items are addresses of plain variables,
 * compared by identity, so the list must never try to free them.
 */
#include "platform/rtl/list.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace vx {
namespace {

int a = 1, b = 2, c = 3;

std::vector<void*> Items(const TList& list) { return list.List(); }

TEST(List, AddInsertDeleteAndMove) {
    TList list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&c), 1);
    list.Insert(1, &b);
    EXPECT_EQ(Items(list), (std::vector<void*>{&a, &b, &c}));
    // The item is taken out before it is put back, so 2 is its final index: a b c becomes b c a.
    list.Move(0, 2);
    EXPECT_EQ(Items(list), (std::vector<void*>{&b, &c, &a}));
    list.Exchange(0, 2);
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Last(), &b);
    EXPECT_EQ(list.Remove(&c), 1);
    EXPECT_EQ(list.Remove(&c), -1);
    EXPECT_EQ(list.Extract(&a), &a);
    EXPECT_EQ(list.GetCount(), 1);
    list.Put(0, nullptr);
    list.Add(&a);
    // Pack drops null entries only; SetCount below then fills the new places with null.
    list.Pack();
    EXPECT_EQ(Items(list), (std::vector<void*>{&a}));
    list.SetCount(3);
    EXPECT_EQ(list[2], nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(List, SortIsStable) {
    int x1 = 1, x2 = 1, y = 0;
    TList list;
    list.Add(&x1);
    list.Add(&y);
    list.Add(&x2);
    // x1 and x2 compare equal, so they must keep the order in which they were added.
    list.Sort([](void* p, void* q) { return *static_cast<int*>(p) - *static_cast<int*>(q); });
    EXPECT_EQ(Items(list), (std::vector<void*>{&y, &x1, &x2}));
}

TEST(List, BadIndexRaisesNamingIt) {
    TList list;
    list.Add(&a);
    try {
        list.Get(3);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
    EXPECT_THROW(list.Delete(1), EListError);
    // Inserting at index 1 would be valid, as that is the end of a one-item list; 2 leaves a gap.
    EXPECT_THROW(list.Insert(2, &b), EListError);
    EXPECT_THROW(list.Put(-1, &b), EListError);
    list.Clear();
    EXPECT_THROW(list.First(), EListError);
}

// A descendant hears about every item that joins or leaves.
class TRecordingList : public TList {
public:
    std::vector<std::pair<void*, TListNotification>> Events;
    // Clearing here still reaches this class's Notify. Once the base destructor runs, virtual
    // calls no longer go to the override.
    ~TRecordingList() override { Clear(); }

protected:
    void Notify(void* item, TListNotification action) override { Events.emplace_back(item, action); }
};

TEST(List, NotifiesDescendants) {
    TRecordingList list;
    list.Add(&a);
    list.Add(&b);
    list.Extract(&a);
    list.Delete(0);
    using E = std::pair<void*, TListNotification>;
    EXPECT_EQ(list.Events, (std::vector<E>{{&a, lnAdded}, {&b, lnAdded}, {&a, lnExtracted}, {&b, lnDeleted}}));
}

}  // namespace
}  // namespace vx
