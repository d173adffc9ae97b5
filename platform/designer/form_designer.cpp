/*
 * Keeps a design session over one form in step with what happens to it. The designer registers for
 * free notification with the form and its components, so an object freed elsewhere arrives in
 * Notification, while edits made through the designer end in Modified. Both paths tell the design
 * windows and then prune the selection. The designer holds no window list of its own: it filters
 * the global one by GetDesigner on each use, so a window joins or leaves simply by changing its
 * designer.
 */
#include "platform/designer/form_designer.h"

#include <set>

#include "platform/classes/collection.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/sysutils.h"

namespace vx {

TFormDesigner::TFormDesigner(TCustomForm* form) : TComponent(nullptr), FForm(form) {
    if (!FForm) throw EInvalidArgument("A designer needs a form.");
    FForm->SetDesigning(true);
    Watch(FForm);
    for (int i = 0; i < FForm->GetComponentCount(); ++i) Watch(FForm->GetComponent(i));
}

// CloseForm comes first because Broadcast reaches only windows that still name this designer.
// After that the windows are detached and the notifications withdrawn, so neither they nor the
// form keep a pointer to a destroyed designer. FForm is null here when the form went first.
TFormDesigner::~TFormDesigner() {
    CloseForm();
    for (TDesignWindow* w : Windows()) w->SetDesigner(nullptr);
    if (FForm) {
        for (int i = 0; i < FForm->GetComponentCount(); ++i) FForm->GetComponent(i)->RemoveFreeNotification(this);
        FForm->RemoveFreeNotification(this);
    }
}

void TFormDesigner::Watch(TComponent* component) { component->FreeNotification(this); }

std::vector<TDesignWindow*> TFormDesigner::Windows() const {
    std::vector<TDesignWindow*> mine;
    for (TDesignWindow* w : DesignWindows())
        if (w->GetDesigner() == this) mine.push_back(w);
    return mine;
}

// Windows() returns a copy, so the list may change during the loop. DesignWindowExists must be
// tested before anything else, because w may already point to a freed window.
template <typename F>
void TFormDesigner::Broadcast(F notify) {
    // A window may close, or open another, while it is told.
    for (TDesignWindow* w : Windows())
        if (DesignWindowExists(w) && w->GetDesigner() == this && !w->Destroying()) notify(w);
}

void TFormDesigner::Modified() {
    FModified = true;
    Broadcast([](TDesignWindow* w) { w->FormModified(); });
    ValidateSelection();
    OnModified(this);
}

// Takes the lowest free number: with Button1 and Button3 on the form, "Button" gives Button2. The
// form's own name counts as taken too.
std::string TFormDesigner::UniqueName(const std::string& baseName) {
    const std::string base = baseName.empty() ? std::string("Component") : baseName;
    for (int n = 1;; ++n) {
        const std::string name = base + IntToStr(n);
        if (!FForm) return name;
        if (!SameText(FForm->GetName(), name) && !FForm->FindComponent(name)) return name;
    }
}

void TFormDesigner::SetSelection(const TDesignerSelectionList& list) {
    FSelection = list;
    ValidateSelection();
    OnSelectionChanged(this);
}

void TFormDesigner::ComponentAdded(TComponent* component) {
    if (!FForm || !component) return;
    if (component->GetOwner() != FForm) FForm->InsertComponent(component);
    if (component->GetName().empty()) component->SetName(UniqueName(ComponentBaseName(component->ClassName())));
    component->SetDesigning(true);
    Watch(component);
    Modified();
}

// The notification is withdrawn first, so the delete does not report this component back through
// Notification. The windows are told while the object is still alive.
void TFormDesigner::DeleteComponent(TComponent* component) {
    if (!component || component == FForm) return;
    component->RemoveFreeNotification(this);
    Broadcast([&](TDesignWindow* w) { w->ComponentDeleted(component); });
    FSelection.Remove(component);
    delete component;
    Modified();
    OnSelectionChanged(this);
}

void TFormDesigner::EditAction(TEditAction action) {
    for (TDesignWindow* w : Windows())
        if (w->Active()) {
            w->EditAction(action);
            return;
        }
    if (action != eaDelete && action != eaCut) return;
    // Gathered before deleting, because DeleteComponent changes FSelection, which this loop walks.
    std::vector<TComponent*> doomed;
    for (TPersistent* p : FSelection.Items())
        if (auto* c = dynamic_cast<TComponent*>(p); c && c != FForm) doomed.push_back(c);
    for (TComponent* c : doomed) DeleteComponent(c);
}

TEditState TFormDesigner::GetEditState() const {
    for (TDesignWindow* w : Windows())
        if (w->Active()) return w->GetEditState();
    for (TPersistent* p : FSelection.Items())
        if (auto* c = dynamic_cast<TComponent*>(p); c && c != FForm) return {esCanDelete, esCanCut};
    return {};
}

void TFormDesigner::CloseForm() {
    if (FClosed || !FForm) return;
    // Set before the broadcast, so a window that closes the form again from FormClosed, or the
    // later destructor, does not repeat it.
    FClosed = true;
    TCustomForm* form = FForm;
    Broadcast([&](TDesignWindow* w) { w->FormClosed(form); });
}

void TFormDesigner::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FForm) {
        // Must run while FForm is still set, since CloseForm does nothing without a form.
        CloseForm();
        FForm = nullptr;
        FSelection.Clear();
        OnSelectionChanged(this);
        return;
    }
    Broadcast([&](TDesignWindow* w) { w->ComponentDeleted(component); });
    const int before = FSelection.GetCount();
    FSelection.Remove(component);
    if (FSelection.GetCount() != before) OnSelectionChanged(this);
}

// Selected pointers may already be dangling, so they are only compared by address with the live
// objects and never dereferenced. Without a form nothing is live and the selection empties. The
// caller raises OnSelectionChanged if it wants to.
void TFormDesigner::ValidateSelection() {
    if (FSelection.GetCount() == 0) return;
    // Everything on the form that can be selected: the form, its
    // components, their collections and the collections' items.
    std::set<const TPersistent*> live;
    auto addCollections = [&](const TPersistent* owner) {
        for (const TPropInfo* prop : GetPropList(owner)) {
            if (prop->Kind() != tkClass || prop->PropType().ClassKind != ckCollection) continue;
            auto* collection = dynamic_cast<TCollection*>(prop->GetObject(owner));
            if (!collection) continue;
            live.insert(collection);
            for (int i = 0; i < collection->GetCount(); ++i) live.insert(collection->GetItem(i));
        }
    };
    if (FForm) {
        live.insert(FForm);
        addCollections(FForm);
        for (int i = 0; i < FForm->GetComponentCount(); ++i) {
            TComponent* c = FForm->GetComponent(i);
            live.insert(c);
            addCollections(c);
        }
    }
    TDesignerSelectionList kept;
    for (TPersistent* p : FSelection.Items())
        if (live.count(p)) kept.Add(p);
    FSelection = kept;
}


}  // namespace vx
