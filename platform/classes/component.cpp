#include "platform/classes/component.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/sysutils.h"

namespace vx {

bool IsValidIdent(std::string_view name) {
    if (name.empty()) return false;
    const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(name[0])) return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::TComponent(TComponent* owner, TIgnoresInserts) : FHearsInserts(false) {
    if (owner) owner->InsertComponent(this);
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t) {
    void* storage = dynamic_cast<void*>(component);
    component->BeforeDestruction();
    component->~TComponent();
    ::operator delete(storage);
}

TComponent::~TComponent() {
    // Objects not destroyed through delete (on the stack, in a container)
    // get their notices here.
    BeforeDestruction();
    DestroyComponents();
}

namespace {

// Tells client that component goes away. Freeing cannot fail: a client
// whose handling of the notice raises (a control whose layout refuses what
// is left once a reference is gone) has been told all the same, and the
// component goes on.
void NoticeRemoval(TComponent* client, TComponent* component) noexcept {
    try {
        client->Notification(component, opRemove);
    } catch (...) {
    }
}

}  // namespace

void TComponent::BeforeDestruction() {
    if (FDestructionNoticed) return;
    FDestructionNoticed = true;
    Destroying();
    while (!FFreeNotifies.empty()) {
        TComponent* client = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        NoticeRemoval(client, this);
        // The client's base Notification forgets us; make sure of it even
        // when an override does not call the base.
        client->RemoveNotification(this);
    }
    if (FOwner) {
        NoticeRemoval(FOwner, this);
        FOwner->Remove(this);
    }
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState += csDestroying;
    for (TComponent* component : FComponents) component->Destroying();
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        // A component others watch leaves with notices; the rest silently
        // (their owner is going anyway).
        if (instance->FComponentState.Contains(csFreeNotification)) NoticeRemoval(this, instance);
        Remove(instance);
        delete instance;
    }
}

TComponent* TComponent::GetComponent(int index) const {
    if (index < 0 || index >= GetComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::GetComponentIndex() const {
    if (!FOwner) return -1;
    const auto& list = FOwner->FComponents;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->FOwner == this) return;
    if (component == this) throw EComponentError("A component cannot own itself");
    for (const TComponent* owner = this; owner; owner = owner->FOwner)
        if (owner == component) throw EComponentError("A component cannot own its owner");
    ValidateRename(component, "", component->FName);
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    Insert(component);
    if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->FOwner != this) return;
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component) {
    FComponents.push_back(component);
    if (component->FHearsInserts) FInsertListeners.push_back(component);
    component->FOwner = this;
}

namespace {
// Components leave newest first as a rule: search from the back.
void EraseLast(std::vector<TComponent*>& list, TComponent* component) {
    const auto it = std::find(list.rbegin(), list.rend(), component);
    if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

void TComponent::Remove(TComponent* component) {
    EraseLast(FComponents, component);
    if (component->FHearsInserts) EraseLast(FInsertListeners, component);
    component->FOwner = nullptr;
}

void TComponent::ReleaseComponents(const std::vector<TComponent*>& components) {
    const std::unordered_set<TComponent*> leaving(components.begin(), components.end());
    const auto gone = [&](TComponent* component) { return leaving.count(component) != 0; };
    std::erase_if(FComponents, gone);
    std::erase_if(FInsertListeners, gone);
    for (TComponent* component : components)
        if (component->FOwner == this) component->FOwner = nullptr;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* component : FComponents)
        if (SameText(component->FName, name)) return component;
    return nullptr;
}

void TComponent::SetName(const std::string& value) {
    if (FName == value) return;
    if (!value.empty() && !IsValidIdent(value))
        throw EComponentError("'" + value + "' is not a valid component name");
    if (FOwner) FOwner->ValidateRename(this, FName, value);
    else ValidateRename(nullptr, FName, value);
    FName = value;
}

void TComponent::ValidateRename(TComponent* component, const std::string& oldName,
                                const std::string& newName) const {
    if (component && !SameText(oldName, newName)) {
        const TComponent* other = FindComponent(newName);
        if (other && other != component)
            throw EComponentError("A component named " + newName + " already exists");
    }
}

std::string TComponent::GetNamePath() const { return FName; }

void TComponent::SetDesigning(bool value, bool setChildren) {
    if (value) FComponentState += csDesigning;
    else FComponentState -= csDesigning;
    if (setChildren)
        for (TComponent* component : FComponents) component->SetDesigning(value, true);
}

void TComponent::Loading() { FComponentState += csLoading; }

void TComponent::Loaded() { FComponentState -= csLoading; }

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // Components of the same owner hear of each other through the owner.
    if (!FOwner || component->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(component);
            component->FreeNotification(this);
        }
    }
    FComponentState += csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    RemoveNotification(component);
    component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
    const auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) RemoveNotification(component);
    // Owned components may go away while they are told; walk by index.
    const std::vector<TComponent*>& told = operation == opInsert ? FInsertListeners : FComponents;
    for (std::size_t i = told.size(); i > 0; --i) {
        if (i > told.size()) continue;
        told[i - 1]->Notification(component, operation);
    }
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const {
    // A root lists the components it owns that no parent writes.
    if (root != this) return;
    for (TComponent* component : FComponents)
        if (!component->HasParent()) proc(component);
}

void TComponent::SetChildOrder(TComponent* child, int order) {
    const auto it = std::find(FComponents.begin(), FComponents.end(), child);
    if (it == FComponents.end()) return;
    FComponents.erase(it);
    order = std::clamp(order, 0, GetComponentCount());
    FComponents.insert(FComponents.begin() + order, child);
}

void TComponent::ReadState(TReader& reader) { reader.ReadData(this); }

void TComponent::WriteState(TWriter& writer) { writer.WriteData(this); }

VX_PUBLISHED(TComponent, TPersistent) {
    Property("Name", &TComponent::GetName, &TComponent::SetName).Stored(false);
    Property("Tag", &TComponent::GetTag, &TComponent::SetTag).Default(0);
}

}  // namespace vx
