#pragma once

// The designer's main window: the component palette, the list of the
// form's components and the property inspector, working on one form
// shown live in the design state beside it. Clicks on the form select
// controls (with handles) and drag them; with a palette button down a
// click places a new component; the right button opens the component
// editor's commands and Delete; Ctrl+S saves the form in the format it
// came in; closing with unsaved changes asks whether to save them.

#include <memory>
#include <string>
#include <vector>

#include "apps/vxdesign/form_file.h"
#include "apps/vxdesign/property_pane.h"
#include "platform/controls/controls.h"
#include "platform/designer/form_designer.h"
#include "platform/stdctrls/listbox.h"
#include "platform/stdctrls/toolbar.h"

namespace vx {

class TGrabHandle;

class TDesignHost : public TForm {
public:
    explicit TDesignHost(TComponent* owner);
    ~TDesignHost() override;

    // A new, empty form, saved to fileName.
    void NewForm(const std::string& fileName);
    // The form in fileName (a new one when there is no such file). Raises
    // the reader's errors for a damaged file.
    void OpenForm(const std::string& fileName);
    // Writes the form back; errors are shown and answered false.
    bool Save();

    TCustomForm* GetDesignedForm() const { return FForm; }
    TFormDesigner* GetFormDesigner() const { return FDesigner.get(); }
    TPropertyPane* GetInspector() const { return FInspector; }
    TToolBar* GetPalette() const { return FPalette; }
    TListBox* GetComponentList() const { return FComponentList; }
    const TFormFile& GetFile() const { return FFile; }

    // The class a palette button stands for (nullptr for others).
    const TClassInfo* PaletteClass(int button) const;
    // Makes a component of cls on the form: a control at point (client
    // coordinates of parent, the form when nullptr), anything else owned
    // by the form alone. Selects it.
    TComponent* PlaceComponent(const TClassInfo& cls, TWinControl* parent, TPoint point);
    void Select(TPersistent* object);
    // The context menu's commands for component: its editor's verbs, then
    // "Delete" (not for the form itself).
    std::vector<std::string> ContextCommands(TComponent* component);
    void RunContextCommand(TComponent* component, int index);
    // The handles around the selected control (empty when none shows).
    std::vector<TRect> HandleRects() const;

    // Design-state input on the form: consumed (true) or not ours.
    bool HandleDesignMessage(MSG& msg);

protected:
    bool IsShortCut(int key, TShiftState shift) override;
    // Unsaved changes are offered for saving first (Cancel keeps the
    // designer open, as does a save that fails).
    bool CloseQuery() override;

private:
    void BuildPalette();
    void CloseDesignedForm();
    void Attach(TCustomForm* form);
    void SelectionChanged();
    void FillComponentList();
    void UpdateHandles();
    TControl* HitControl(TWinControl* target, TPoint client) const;
    void ShowContextMenu(TComponent* component, TPoint screen);

    TToolBar* FPalette = nullptr;
    TImageList* FPaletteImages = nullptr;
    std::vector<const TClassInfo*> FPaletteClasses;
    TListBox* FComponentList = nullptr;
    TPropertyPane* FInspector = nullptr;
    TPopupMenu* FContextMenu = nullptr;
    std::vector<TGrabHandle*> FHandles;
    TCustomForm* FForm = nullptr;
    std::unique_ptr<TFormDesigner> FDesigner;
    TFormFile FFile;
    const TClassInfo* FPlacing = nullptr;
    TControl* FDragging = nullptr;
    TPoint FDragStart;
    TRect FDragOrigin;
    bool FMoved = false;
    bool FFilling = false;
};

// Registers the classes a form may hold (components of the package and of
// the platform), so that form files naming them can be read.
void RegisterDesignableClasses();

}  // namespace vx
