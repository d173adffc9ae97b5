/*
 * Exercises a collection and its items through a test pair that logs what the collection is told.
 * An item reports a change through Changed, and the collection passes it to Update either at once
 * or, inside BeginUpdate and EndUpdate, as one call at the outermost end. The log lists are
 * cleared after the setup steps, since adding items writes to them as well.
 */
#include "platform/classes/collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

class TTestItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    // Copies the value from another test item and reports the change; any other source goes to the
    // base class.
    void Assign(const TPersistent* source) override {
        if (const auto* item = dynamic_cast<const TTestItem*>(source)) {
            FValue = item->FValue;
            Changed(false);
            return;
        }
        TCollectionItem::Assign(source);
    }
    int GetValue() const { return FValue; }
    void SetValue(int value) {
        FValue = value;
        // False reports this item alone, true, as in ChangeAll, the whole collection; Update then
        // receives the item or null.
        Changed(false);
    }
    void ChangeAll() { Changed(true); }

private:
    int FValue = 0;
};

// Records what reaches Update: the item's value, or "all".
class TTestCollection : public TCollection {
public:
    TTestCollection() : TCollection(ItemClass<TTestItem>()) {}
    // The cast holds because the constructor registers TTestItem as the class of the items.
    TTestItem* Item(int index) const { return static_cast<TTestItem*>(GetItem(index)); }
    TTestItem* AddValue(int value) {
        auto* item = static_cast<TTestItem*>(Add());
        item->SetValue(value);
        return item;
    }
    std::vector<int> Values() const {
        std::vector<int> values;
        for (TCollectionItem* item : *this) values.push_back(static_cast<TTestItem*>(item)->GetValue());
        return values;
    }
    std::vector<std::string> Updates;
    std::vector<std::string> Notices;

protected:
    void Update(TCollectionItem* item) override {
        Updates.push_back(item ? std::to_string(static_cast<TTestItem*>(item)->GetValue()) : "all");
    }
    void Notify(TCollectionItem* item, TCollectionNotification action) override {
        // Indexed by the action, so the names have to stay in the order of the
        // TCollectionNotification values.
        const char* names[] = {"added", "extracting", "deleting"};
        Notices.push_back(std::string(names[action]) + " " +
                          std::to_string(static_cast<TTestItem*>(item)->GetValue()));
    }
};

using Strings = std::vector<std::string>;

TEST(Collection, ItemChangesReachUpdateAtOnce) {
    TTestCollection c;
    c.AddValue(1);
    c.AddValue(2);
    c.Updates.clear();
    c.Item(1)->SetValue(5);
    c.Item(0)->ChangeAll();
    EXPECT_EQ(c.Updates, (Strings{"5", "all"}));
}

TEST(Collection, ChangesInsideUpdateBracketsBecomeOneUpdateAtTheOutermostEnd) {
    TTestCollection c;
    c.AddValue(1);
    c.Updates.clear();
    c.BeginUpdate();
    c.BeginUpdate();
    c.Item(0)->SetValue(2);
    c.AddValue(3);
    c.Delete(0);
    c.EndUpdate();
    // The first EndUpdate closes just the inner bracket, so the changed value, the added item and
    // the deletion are still held back.
    EXPECT_TRUE(c.Updates.empty());
    c.EndUpdate();
    EXPECT_EQ(c.Updates, (Strings{"all"}));
    c.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(c.Updates, (Strings{"all"}));
}

TEST(Collection, SettingTheIndexMovesTheItemAndReportsAllChanged) {
    TTestCollection c;
    for (int v : {10, 20, 30}) c.AddValue(v);
    c.Updates.clear();
    c.Item(0)->SetIndex(2);
    // The index is the final position: the first item goes to the end and the others move up by
    // one.
    EXPECT_EQ(c.Values(), (std::vector<int>{20, 30, 10}));
    EXPECT_EQ(c.Updates, (Strings{"all"}));
    // With three items the highest index is 2; the refused move leaves the order as it was.
    EXPECT_THROW(c.Item(0)->SetIndex(3), EListError);
    EXPECT_EQ(c.Item(2)->GetIndex(), 2);
}

TEST(Collection, AssignClearsAndCopiesInsideOneBracket) {
    TTestCollection source, dest;
    source.AddValue(7);
    source.AddValue(8);
    dest.AddValue(1);
    dest.Updates.clear();
    dest.Assign(&source);
    EXPECT_EQ(dest.Values(), (std::vector<int>{7, 8}));
    // Clearing the old item and copying two new ones gives a single report.
    EXPECT_EQ(dest.Updates, (Strings{"all"}));
}

TEST(Collection, AssigningSomethingElseIsAConversionError) {
    TTestCollection c;
    // An item can exist without a collection, which makes it a handy source of the wrong type.
    TTestItem loose(nullptr);
    try {
        c.Assign(&loose);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TTestItem to a TTestCollection");
    }
    EXPECT_THROW(c.Assign(nullptr), EConvertError);
}

TEST(Collection, AddingAndFreeingItemsIsToldAndReported) {
    TTestCollection c;
    TTestItem* a = c.AddValue(1);
    c.AddValue(2);
    c.Updates.clear();
    c.Notices.clear();
    // Deleting an item without asking the collection still removes it from the list; the notice
    // carries its value and the update covers the whole.
    delete a;  // directly
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_EQ(c.Notices, (Strings{"deleting 1"}));
    EXPECT_EQ(c.Updates, (Strings{"all"}));
    c.Updates.clear();
    c.Clear();
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.Updates, (Strings{"all"}));
}

TEST(Collection, InsertPlacesANewItem) {
    TTestCollection c;
    c.AddValue(1);
    c.AddValue(3);
    c.Updates.clear();
    static_cast<TTestItem*>(c.Insert(1))->SetValue(2);
    EXPECT_EQ(c.Values(), (std::vector<int>{1, 2, 3}));
    // The insertion reports all items, since those behind the new one moved; setting the value
    // then reports the item alone.
    EXPECT_EQ(c.Updates, (Strings{"all", "2"}));
    // Index 5 lies beyond the end of three items.
    EXPECT_THROW(c.Insert(5), EListError);
}

TEST(Collection, BadIndexesAreListErrors) {
    TTestCollection c;
    c.AddValue(1);
    try {
        // With one item, index 1 is the first invalid one, and the message quotes it.
        c.GetItem(1);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (1)");
    }
    EXPECT_THROW(c.Delete(-1), EListError);
}

TEST(Collection, IdsStayUniqueAfterDeletions) {
    TTestCollection c;
    TTestItem* a = c.AddValue(1);
    TTestItem* b = c.AddValue(2);
    const int idB = b->GetID();
    delete a;
    TTestItem* d = c.AddValue(3);
    // One item is left when the third is added, so an ID taken from the count could repeat that of
    // b.
    EXPECT_NE(d->GetID(), idB);
    EXPECT_EQ(c.FindItemID(idB), b);
    EXPECT_EQ(c.FindItemID(12345), nullptr);
}

TEST(Collection, ItemsMoveBetweenCollections) {
    TTestCollection first, second;
    TTestItem* item = first.AddValue(4);
    item->SetCollection(&second);
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(second.GetCount(), 1);
    EXPECT_EQ(item->GetCollection(), &second);
    // The owner follows the collection, so the item now belongs to the second one.
    EXPECT_EQ(item->GetOwner(), &second);
}

}  // namespace
}  // namespace vx
