#pragma once

// A tool window of the form designer. Every design window hears the
// notifications of the designer it works for: the window became the
// active one, the form was modified or closed, a component was deleted,
// an edit command (cut, copy, paste, delete) was given while the window
// is active, and what edit commands it can take now.

#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/designer/designer.h"

namespace vx {

class TDesignWindow : public TForm {
public:
    explicit TDesignWindow(TComponent* owner);
    ~TDesignWindow() override;

    // The designer the window works for; not owned (the designer clears
    // it when it goes).
    IDesigner* GetDesigner() const { return FDesigner; }
    void SetDesigner(IDesigner* value) { FDesigner = value; }

    // The window is being destroyed.
    bool Destroying() const { return GetComponentState().Contains(csDestroying) || FDestroying; }

    virtual void Activated() {}
    virtual void FormModified() {}
    virtual void FormClosed(TCustomForm* /*form*/) {}
    virtual void ComponentDeleted(TComponent* /*component*/) {}
    virtual void EditAction(TEditAction /*action*/) {}
    virtual TEditState GetEditState() { return {}; }
    // A name for a component the window makes: the designer's unique name
    // for the class name without its T.
    virtual std::string UniqueName(TComponent* component);

    // Hands the selection to the designer.
    void SetSelection(const TDesignerSelectionList& list);

protected:
    void WMActivate(TMessage& message);
    VX_MESSAGE_MAP(TForm)
        VX_MESSAGE(WM_ACTIVATE, WMActivate)
    VX_END_MESSAGE_MAP

private:
    IDesigner* FDesigner = nullptr;
    bool FDestroying = false;
};

// The design windows that exist now, oldest first.
std::vector<TDesignWindow*> DesignWindows();
// True while window exists (it may go while a notification runs).
bool DesignWindowExists(const TDesignWindow* window);

// The class name without a leading T or t (when longer than one
// character): the base of the names a designer gives new components.
std::string ComponentBaseName(const std::string& className);

}  // namespace vx
