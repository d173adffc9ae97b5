#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/persistent.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sets.h"

namespace vx {

VX_DECLARE_EXCEPTION(EComponentError, Exception);

enum TComponentStateItem : std::uint8_t {
    csLoading,      // the component is being read from a form stream
    csReading,      // its own properties are being read right now
    csWriting,      // it is being written to a form stream
    csDestroying,   // it is being destroyed
    csDesigning,    // it lives in the form designer
    csAncestor,     // it was inherited from an ancestor form
    csUpdating,     // the designer updates an inherited form
    csFixups,       // it holds component references not yet resolved
    csFreeNotification,
    csInline,
    csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation : std::uint8_t { opInsert, opRemove };

class TReader;
class TWriter;

// A persistent object with a name, an owner that frees it, and the
// notifications that keep references between components valid.
//
// Ownership: a component created with an owner is freed by it; destroying
// an owner destroys its components, newest first. A component may also be
// destroyed directly (delete, std::unique_ptr): it leaves its owner first.
// Either way, while the object is still whole, csDestroying is set, every
// component that asked for a FreeNotification receives
// Notification(this, opRemove), and so does the owner (which passes it on
// to all its components), so no reference to it survives. Then the
// destructors run; the owned components are destroyed after the derived
// destructors' bodies (which may still use them), newest first.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    // `delete component` runs the destruction notices while the object is
    // still whole, then the destructors (see the class comment).
    static void operator delete(TComponent* component, std::destroying_delete_t);

    // --- ownership
    TComponent* GetOwner() const override { return FOwner; }
    int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
    // Raises EListError for a bad index.
    TComponent* GetComponent(int index) const;
    // The index among the owner's components; -1 without owner.
    int GetComponentIndex() const;
    // Makes this component own component (removing it from its former
    // owner); a name already used among this component's components raises
    // EComponentError and changes nothing.
    void InsertComponent(TComponent* component);
    // Drops component from the owned list without destroying it.
    void RemoveComponent(TComponent* component);
    // Destroys every owned component, newest first.
    void DestroyComponents();
    // The owned component with that name (case-insensitive), or nullptr.
    TComponent* FindComponent(std::string_view name) const;

    // --- identity
    const std::string& GetName() const { return FName; }
    // A valid identifier or empty; unique (case-insensitive) among the
    // owner's components. Raises EComponentError otherwise and keeps the
    // old name.
    virtual void SetName(const std::string& value);
    std::int32_t GetTag() const { return FTag; }
    void SetTag(std::int32_t value) { FTag = value; }
    std::string GetNamePath() const override;

    // --- state
    TComponentState GetComponentState() const { return FComponentState; }
    // Sets or clears csDesigning, on the owned components too when
    // setChildren is true.
    void SetDesigning(bool value, bool setChildren = true);
    // Marks the component as being destroyed (csDestroying) and tells its
    // components so. Called by destruction; harmless to repeat.
    void Destroying();

    // --- notifications
    // Asks that component be notified (Notification(this, opRemove)) before
    // this one is destroyed; the request is mutual, so this component is
    // also told when component goes. Harmless to repeat.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // --- streaming hooks
    // The components a form stream writes as this component's children,
    // in order. The base lists nothing; a form lists the components it
    // owns, a container control the controls it holds.
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const;
    // Controls have a parent besides their owner; the reader sets it for
    // each child it creates.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* /*parent*/) {}
    // Moves child to position order among this component's children.
    virtual void SetChildOrder(TComponent* child, int order);
    // Reads this component's properties (and children) from reader; the
    // reader sets csReading around it.
    virtual void ReadState(TReader& reader);
    // Writes this component's properties (and children).
    virtual void WriteState(TWriter& writer);

    // The reader calls Loaded on every component it read, after the whole
    // stream is read and its references are fixed up. The base ends the
    // loading state (clears csLoading).
    virtual void Loaded();
    // Called instead of Loaded on every component the reader was reading
    // into (not those it made, which it frees) when the stream turns out
    // bad, and after a Loaded of its own that raised. The loading state
    // has ended already. A component that leaves work to Loaded brings
    // itself back here to a state that fits what it holds now, without
    // acting on the stream's values (no opening, no events). The base
    // does nothing.
    virtual void LoadFailed() {}

    // Told when component is inserted into or removed from this
    // component's owner tree (or goes away after FreeNotification). The
    // base forgets a free-notification link to a removed component and
    // passes the notice on to every owned component.
    virtual void Notification(TComponent* component, TOperation operation);

protected:
    // For components that never react to another's insertion (a dataset's
    // fields): the owner passes opInsert notices on to its other components
    // only, so an owner gains many such components in linear time. Removal
    // notices still reach them.
    struct TIgnoresInserts {};
    TComponent(TComponent* owner, TIgnoresInserts);

    // Takes owned components out of the owned list in one pass, without
    // notices, for an owner about to destroy them together: they stop being
    // owned, and whoever asked FreeNotification of one still hears of its
    // destruction.
    void ReleaseComponents(const std::vector<TComponent*>& components);

    // Called before this component's name among owner's components
    // changes from oldName to newName; raises EComponentError when
    // newName is taken. The base checks uniqueness.
    virtual void ValidateRename(TComponent* component, const std::string& oldName,
                                const std::string& newName) const;
    // Marks the component as loading from a stream (csLoading).
    void Loading();

    // The reader and writer set the loading, reading and writing flags.
    friend class TReader;
    friend class TWriter;
    void SetComponentState(TComponentState state) { FComponentState = state; }

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void RemoveNotification(TComponent* component);
    // The notices of destruction: run once, while the object is whole.
    void BeforeDestruction();

    TComponent* FOwner = nullptr;
    std::string FName;
    std::int32_t FTag = 0;
    TComponentState FComponentState;
    std::vector<TComponent*> FComponents;
    // The owned components that hear opInsert notices, in FComponents' order.
    std::vector<TComponent*> FInsertListeners;
    std::vector<TComponent*> FFreeNotifies;
    bool FHearsInserts = true;
    bool FDestructionNoticed = false;
};

// True when name is an identifier: a letter or '_' followed by letters,
// digits and '_' (ASCII).
bool IsValidIdent(std::string_view name);

}  // namespace vx
