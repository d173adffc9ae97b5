#pragma once

// A designer over one form: marks the form and its components as being
// designed, keeps the selection, names new components, and tells the
// design windows that work for it what happens to the form.

#include <string>

#include "platform/controls/forms.h"
#include "platform/designer/design_window.h"
#include "platform/designer/designer.h"

namespace vx {

class TFormDesigner : public TComponent, public IDesigner {
public:
    // form is not owned; the designer hears when it goes.
    explicit TFormDesigner(TCustomForm* form);
    ~TFormDesigner() override;

    // IDesigner
    void Modified() override;
    std::string UniqueName(const std::string& baseName) override;
    TCustomForm* GetForm() const override { return FForm; }
    void SetSelection(const TDesignerSelectionList& list) override;
    void GetSelections(TDesignerSelectionList& list) const override { list = FSelection; }
    const TDesignerSelectionList& Selection() const { return FSelection; }

    // Whether the form changed since it was loaded or last saved.
    bool IsModified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }

    // A component made on the form (a palette click): owned by the form,
    // given a unique name, marked as being designed and watched.
    void ComponentAdded(TComponent* component);
    // Deletes component from the form (the design windows hear of it
    // first) and drops it from the selection.
    void DeleteComponent(TComponent* component);
    // An edit command: the active design window of this designer takes it;
    // otherwise Delete and Cut delete the selected components.
    void EditAction(TEditAction action);
    TEditState GetEditState() const;
    // The form is being closed: the design windows hear FormClosed.
    void CloseForm();

    // The design windows that work for this designer.
    std::vector<TDesignWindow*> Windows() const;

    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnModified;

    void Notification(TComponent* component, TOperation operation) override;

private:
    void Watch(TComponent* component);
    // Drops selected objects that are no longer on the form (freed columns).
    void ValidateSelection();
    template <typename F>
    void Broadcast(F notify);

    TCustomForm* FForm;
    TDesignerSelectionList FSelection;
    bool FModified = false;
    bool FClosed = false;
};

}  // namespace vx
