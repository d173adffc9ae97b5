/*
 * Checks how components own, name and notify one another, using subclasses that append each event
 * to a log supplied by the test. A test builds a small owner tree, clears the log to drop the
 * insertion notices, then deletes or moves something and compares the whole log, so the order of
 * events is part of what is asserted. The log is held by reference and destructors write to it,
 * which is why it is declared before the components that use it. The later tests need no log and
 * check names, owners and designing state directly.
 */
#include "platform/classes/component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vx {
namespace {

using Log = std::vector<std::string>;

// Logs its destruction and the notifications it receives; checks that a
// removed component is still whole (its most derived type answers).
class TLogged : public TComponent {
public:
    // The base constructor inserts the component into its owner before SetName runs, so listeners
    // on the insertion see an empty name.
    TLogged(TComponent* owner, std::string name, Log& log) : TComponent(owner), FLog(log) { SetName(name); }
    // This body runs before the base destructor, so the name can still be read. Its place in the
    // log marks the moment the derived part starts to go.
    ~TLogged() override { FLog.push_back("~" + GetName()); }

    // Called on the component that is being removed. A "logged" in the log therefore proves that
    // its derived part still existed when the notice went out.
    virtual std::string Describe() const { return "logged " + GetName(); }

    // The base class handles the notice first and the log entry follows, so entries from
    // components further down the tree come before the entry of the one that passed the notice on.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component != this) {
            // The cast succeeds while the component is still a TLogged. Once its destructor had
            // moved on to the base class, the cast would give null and the bare name would be
            // logged without "logged".
            auto* logged = dynamic_cast<TLogged*>(component);
            const bool destroying = component->GetComponentState().Contains(csDestroying);
            FLog.push_back(GetName() + " hears " + (logged ? logged->Describe() : component->GetName()) +
                           (destroying ? " destroying" : " removed"));
            // Drops the reference during the notice, since the pointer would dangle after the
            // deletion. Tests read Watched afterwards to see that the notice arrived.
            if (component == Watched) Watched = nullptr;
        }
        // The name is logged as it stands at insertion, which is empty for a component that is
        // named after its base constructor has run.
        if (operation == opInsert && component != this) FLog.push_back(GetName() + " hears insert " + component->GetName());
    }

    // Not owned. It stands for a reference that one component keeps to another, and it stays valid
    // just as long as removal notices arrive.
    TComponent* Watched = nullptr;

private:
    Log& FLog;
};

// No "hears" entries are expected: by the time the components go, the owner's TLogged part is gone
// and the remaining siblings are not told.
TEST(Component, OwnerDestroysItsComponentsNewestFirst) {
    Log log;
    auto* owner = new TLogged(nullptr, "Owner", log);
    new TLogged(owner, "A", log);
    new TLogged(owner, "B", log);
    new TLogged(owner, "C", log);
    log.clear();
    delete owner;
    // The owner's own destructor body runs first; its components go after,
    // newest first.
    EXPECT_EQ(log, (Log{"~Owner", "~C", "~B", "~A"}));
}

TEST(Component, FreeNotificationReachesClientsWhileTheObjectIsWhole) {
    Log log;
    auto* form1 = new TLogged(nullptr, "Form1", log);
    auto* form2 = new TLogged(nullptr, "Form2", log);
    auto* source = new TLogged(form1, "Source", log);
    auto* grid = new TLogged(form2, "Grid", log);
    // Setting the pointer registers nothing. Source and Grid have different owners, so the
    // FreeNotification call below is what brings the notice to Grid.
    grid->Watched = source;
    source->FreeNotification(grid);
    log.clear();

    delete form1;

    EXPECT_EQ(grid->Watched, nullptr);
    ASSERT_FALSE(log.empty());
    // The client heard it before the destructor of Source ran, and while
    // Source was still a TLogged.
    EXPECT_EQ(log[0], "~Form1");
    // The "destroying" ending shows that csDestroying was already set when the client was told,
    // which lets a client tell a deletion from a mere removal.
    EXPECT_EQ(log[1], "Grid hears logged Source destroying");
    EXPECT_EQ(log.back(), "~Source");
    delete form2;
}

// Here neither component asks for a notice. Siblings hear of the removal through their common
// owner.
TEST(Component, DirectDeleteLeavesTheOwnerAndTellsSiblings) {
    Log log;
    auto owner = std::make_unique<TLogged>(nullptr, "Owner", log);
    auto* a = new TLogged(owner.get(), "A", log);
    auto* b = new TLogged(owner.get(), "B", log);
    b->Watched = a;
    log.clear();
    // Taking the pointer into a unique_ptr deletes it apart from its owner. The component has to
    // leave the owner's list itself, or the owner would delete it a second time.
    std::unique_ptr<TLogged> doomed(a);
    doomed.reset();

    EXPECT_EQ(owner->GetComponentCount(), 1);
    EXPECT_EQ(owner->GetComponent(0), b);
    EXPECT_EQ(b->Watched, nullptr);
        // The owner passes the notice on to its components before its own
    // override logs it.
    EXPECT_EQ(log, (Log{"B hears logged A destroying", "Owner hears logged A destroying", "~A"}));
}

// The probe copies its state out from its destructor, because the object cannot be asked once it
// is gone.
TEST(Component, DestroyingIsSetOnTheOwnedComponentsToo) {
    struct TProbe : TComponent {
        TProbe(TComponent* owner, TComponentState& out) : TComponent(owner), StateAtDestruction(out) {}
        ~TProbe() override { StateAtDestruction = GetComponentState(); }
        // Refers to a variable outside the owner's scope, so the value survives both the probe and
        // the owner.
        TComponentState& StateAtDestruction;
    };
    TComponentState seen;
    {
        // The inner block ends the owner's life before the state is checked, and its destructor
        // frees the heap-allocated probe.
        TComponent owner(nullptr);  // on the stack
        new TProbe(&owner, seen);
    }
    EXPECT_TRUE(seen.Contains(csDestroying));
}

// Were the link one-sided, Source would call into a deleted Client here. An exact log with the
// single "~Source" entry shows that nobody was called.
TEST(Component, AClientDestroyedFirstIsNotNotifiedLater) {
    Log log;
    auto* source = new TLogged(nullptr, "Source", log);
    auto* client = new TLogged(nullptr, "Client", log);
    source->FreeNotification(client);
    delete client;  // the link is mutual: Source forgets Client
    log.clear();
    delete source;
    EXPECT_EQ(log, (Log{"~Source"}));
}

// Its handling of a removal raises after it forgot the component, as a
// control whose layout refuses what is left once a reference is gone.
class TRefusing : public TLogged {
public:
    using TLogged::TLogged;
    // The base call comes first, so the notice is logged and Watched cleared before the exception
    // leaves. The tests can then tell a notice that was heard and refused from one that never
    // came.
    void Notification(TComponent* component, TOperation operation) override {
        TLogged::Notification(component, operation);
        if (operation == opRemove && component != this) throw Exception("Cannot lay out without " + component->GetName());
    }
};

// Both a client and the owner raise. Refusing registered last and hears first, so Other's entry
// shows that the round went on after the exception, and the owner's count of 0 that its list was
// updated in spite of its own.
TEST(Component, FreeingGoesOnWhenAClientOrTheOwnerRaisesOnTheNotice) {
    Log log;
    auto owner = std::make_unique<TRefusing>(nullptr, "Owner", log);
    auto* source = new TLogged(owner.get(), "Source", log);
    auto* refusing = new TRefusing(nullptr, "Refusing", log);
    auto* other = new TLogged(nullptr, "Other", log);
    source->FreeNotification(other);
    source->FreeNotification(refusing);
    refusing->Watched = other->Watched = source;
    log.clear();

    delete source;

    // Every client heard it, the owner let go of it, and nobody is told
    // again later.
    EXPECT_EQ(refusing->Watched, nullptr);
    EXPECT_EQ(other->Watched, nullptr);
    EXPECT_EQ(owner->GetComponentCount(), 0);
    EXPECT_EQ(log, (Log{"Refusing hears logged Source destroying", "Other hears logged Source destroying",
                        "Owner hears logged Source destroying", "~Source"}));
    log.clear();
    // Neither has an owner or a client, so their own destructors are the sole entries. An entry
    // about Source would mean that a link to it had been left behind.
    delete refusing;
    delete other;
    EXPECT_EQ(log, (Log{"~Refusing", "~Other"}));
}

// Source is newer and goes first, while Refusing is still alive to hear it and raise. "~Refusing"
// at the end shows that the owner's loop carried on, and the notice is logged once although
// Refusing is both client and sibling.
TEST(Component, AnOwnerGoesOnFreeingWhenOneOfItsComponentsRaisesOnTheNotice) {
    Log log;
    auto* owner = new TLogged(nullptr, "Owner", log);
    auto* refusing = new TRefusing(owner, "Refusing", log);
    auto* source = new TLogged(owner, "Source", log);
    source->FreeNotification(refusing);
    log.clear();
    delete owner;
    EXPECT_EQ(log, (Log{"~Owner", "Refusing hears logged Source destroying", "~Source", "~Refusing"}));
}

TEST(Component, RemoveFreeNotificationStopsTheNotice) {
    Log log;
    auto* source = new TLogged(nullptr, "Source", log);
    auto* client = new TLogged(nullptr, "Client", log);
    source->FreeNotification(client);
    source->RemoveFreeNotification(client);
    // Nothing is left in the log to confuse with a notice, so the single "~Source" below means
    // that Client, still alive, was not told.
    log.clear();
    delete source;
    EXPECT_EQ(log, (Log{"~Source"}));
    delete client;
}

TEST(Component, InsertionIsAnnouncedToTheOwnerTree) {
    Log log;
    TLogged owner(nullptr, "Owner", log);
    new TLogged(&owner, "A", log);
    log.clear();
    // The new component hears nothing of itself in the log, since TLogged skips notices about
    // itself. A comes before Owner because the owner passes the notice on first.
    new TLogged(&owner, "", log);
    EXPECT_EQ(log, (Log{"A hears insert ", "Owner hears insert "}));
}

// Asks its owner to leave it out of insertion notices.
class TInsertDeaf : public TComponent {
public:
    // The choice is made by a tag given to the base constructor, so it is already in force when
    // the component joins its owner.
    TInsertDeaf(TComponent* owner, Log& log) : TComponent(owner, TIgnoresInserts{}), FLog(log) {}
    // Logs without filtering by operation, so an insertion that did reach it would show up as
    // "deaf hears insert".
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        FLog.push_back(std::string("deaf hears ") + (operation == opInsert ? "insert " : "remove ") +
                       component->GetName());
    }

private:
    Log& FLog;
};

TEST(Component, AComponentIgnoringInsertsHearsRemovalsOnly) {
    Log log;
    TLogged owner(nullptr, "Owner", log);
    new TLogged(&owner, "A", log);
    new TInsertDeaf(&owner, log);
    log.clear();
    auto* b = new TLogged(&owner, "B", log);
    // The name is set after the constructor announced the insertion.
    EXPECT_EQ(log, (Log{"A hears insert ", "Owner hears insert "}));
    log.clear();
    delete b;
    // The siblings are told newest first, so the unnamed one comes before A, and the owner logs
    // last.
    EXPECT_EQ(log, (Log{"deaf hears remove B", "A hears logged B destroying", "Owner hears logged B destroying", "~B"}));
}

struct BadName {
    const char* name;
    const char* message;
};

// Runs the same check once for each BadName listed at the instantiation below.
class ComponentNames : public testing::TestWithParam<BadName> {};

TEST_P(ComponentNames, BadNamesAreRefusedAndTheOldNameKept) {
    TComponent owner(nullptr);
    // Owns the name Grid1 throughout, so that "grid1" and "GRID1" clash with it. The other two
    // cases fail on their characters alone.
    auto* existing = new TComponent(&owner);
    existing->SetName("Grid1");
    auto* component = new TComponent(&owner);
    component->SetName("Old");
    try {
        component->SetName(GetParam().name);
        // Reached when no exception came. FAIL also leaves the test, so a name wrongly accepted is
        // reported once.
        FAIL() << "no error for " << GetParam().name;
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
    EXPECT_EQ(component->GetName(), "Old");
}

INSTANTIATE_TEST_SUITE_P(Cases, ComponentNames,
                         testing::Values(BadName{"1abc", "'1abc' is not a valid component name"},
                                         BadName{"a b", "'a b' is not a valid component name"},
                                         BadName{"grid1", "A component named grid1 already exists"},
                                         BadName{"GRID1", "A component named GRID1 already exists"}));

TEST(Component, NamesAreFoundIgnoringCaseAndMayChangeCase) {
    TComponent owner(nullptr);
    auto* grid = new TComponent(&owner);
    grid->SetName("Grid1");
    EXPECT_EQ(owner.FindComponent("GRID1"), grid);
    // An unnamed component is never a match, so an empty name finds nothing.
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    grid->SetName("GRID1");  // its own name in another case is no clash
    EXPECT_EQ(grid->GetName(), "GRID1");
    new TComponent(&owner);
    new TComponent(&owner);  // empty names never clash
    EXPECT_EQ(owner.GetComponentCount(), 3);
}

TEST(Component, InsertComponentMovesBetweenOwnersAndRefusesDuplicates) {
    TComponent first(nullptr), second(nullptr);
    auto* a = new TComponent(&first);
    a->SetName("A");
    auto* other = new TComponent(&second);
    other->SetName("A");
    // The clash of names is found before anything changes, which is why the component still
    // belongs to its first owner afterwards.
    EXPECT_THROW(second.InsertComponent(a), EComponentError);
    EXPECT_EQ(a->GetOwner(), &first);
    other->SetName("B");
    second.InsertComponent(a);
    EXPECT_EQ(a->GetOwner(), &second);
    EXPECT_EQ(first.GetComponentCount(), 0);
    // Moved components are appended: B holds index 0, so A gets 1.
    EXPECT_EQ(a->GetComponentIndex(), 1);
    // Second already owns A, so the reverse insertion would close a ring of owners.
    EXPECT_THROW(a->InsertComponent(&second), EComponentError);
    EXPECT_THROW(first.GetComponent(0), EListError);
}

TEST(Component, DesigningReachesOwnedAndInsertedComponents) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    owner.SetDesigning(true);
    EXPECT_TRUE(a->GetComponentState().Contains(csDesigning));
    // Created after the owner entered design mode, so it takes the state over on insertion rather
    // than from the SetDesigning call.
    auto* b = new TComponent(&owner);
    EXPECT_TRUE(b->GetComponentState().Contains(csDesigning));
    // The second argument keeps the change from reaching the owned components, so the owner leaves
    // design mode while A stays in it.
    owner.SetDesigning(false, false);
    EXPECT_FALSE(owner.GetComponentState().Contains(csDesigning));
    EXPECT_TRUE(a->GetComponentState().Contains(csDesigning));
}

}  // namespace
}  // namespace vx
