#pragma once

// The columns editor: a design window listing a grid's columns, with a
// tool bar and a popup menu to add a column, delete the selected ones, add
// one column per dataset field, restore the selected columns' defaults and
// move the selection up or down. The columns selected in the list are what
// the designer's property inspector edits. There is at most one editor per
// grid; the window is read from the form resource "TDBGRIDVXCOLUMNSEDITOR".

#include <string>

#include "grid/db_grid_vx.h"
#include "platform/controls/menus.h"
#include "platform/designer/design_window.h"
#include "platform/stdctrls/listview.h"
#include "platform/stdctrls/toolbar.h"

namespace vx {

class TDBGridVXColumnsEditor : public TDesignWindow {
public:
    explicit TDBGridVXColumnsEditor(TComponent* owner);
    ~TDBGridVXColumnsEditor() override;

    TCustomDBGridVX* GetDBGridVX() const { return FDBGridVX; }
    // Edits grid (nullptr: none) and fills the list from its columns.
    void SetDBGridVX(TCustomDBGridVX* grid);
    // Renews the caption and the list from the grid's columns.
    void UpdateColumnList();

    // Designer notifications.
    void Activated() override;
    void FormModified() override;
    void FormClosed(TCustomForm* form) override;
    void ComponentDeleted(TComponent* component) override;
    void EditAction(TEditAction action) override;
    TEditState GetEditState() override;
    std::string UniqueName(TComponent* component) override;

    void Notification(TComponent* component, TOperation operation) override;

    // The window's controls, as read from its form.
    TToolBar* ToolBar1 = nullptr;
    TToolButton* tbAddNew = nullptr;
    TToolButton* tbDeleteSelected = nullptr;
    TToolButton* ToolButton3 = nullptr;
    TToolButton* tbAddAllFields = nullptr;
    TToolButton* tbRestoreDefaults = nullptr;
    TToolButton* ToolButton4 = nullptr;
    TToolButton* tbMoveUp = nullptr;
    TToolButton* tbMoveDown = nullptr;
    TListView* ListView1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* miAddNew = nullptr;
    TMenuItem* miDeleteSelected = nullptr;
    TMenuItem* miSelectAll = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* miAddAllFields = nullptr;
    TMenuItem* miRestoreDefaults = nullptr;

    // The handlers the form binds.
    void FormCreate(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormResize(TObject* sender);
    void ListView1Change(TObject* sender, TListItem* item, TItemChange change);
    void tbAddNewClick(TObject* sender);
    void tbDeleteSelectedClick(TObject* sender);
    void tbAddAllFieldsClick(TObject* sender);
    void tbRestoreDefaultsClick(TObject* sender);
    void tbMoveUpClick(TObject* sender);
    void tbMoveDownClick(TObject* sender);
    void miAddNewClick(TObject* sender);
    void miDeleteSelectedClick(TObject* sender);
    void miSelectAllClick(TObject* sender);
    void miAddAllFieldsClick(TObject* sender);
    void miRestoreDefaultsClick(TObject* sender);

private:
    bool IsEditorUsable() const;
    // Enables the commands and hands the selection to the designer.
    void SelectionChanged();
    void AddNew();
    void DeleteSelected();
    void AddAllFields();
    void RestoreDefaults();
    void SelectAll();
    void MoveUp();
    void MoveDown();
    void TellDesigner();
    // The list's column fills its client width.
    void FitListColumn();
    std::string ItemCaption(int index, TColumnVX* column) const;
    template <typename T>
    T* Control(const char* name);

    TCustomDBGridVX* FDBGridVX = nullptr;
};

// Shows the columns editor of grid (nothing when grid is nullptr): the one
// already open for it, restored when minimised, or a new one owned by the
// application and working for designer.
void ShowColumnsEditor(IDesigner* designer, TCustomDBGridVX* grid);

}  // namespace vx
