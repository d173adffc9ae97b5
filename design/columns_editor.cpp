/*
 * Runs the design-time window that lists a grid's columns and lets the user add, delete, reorder
 * and reset them. ShowColumnsEditor finds or creates the window for a grid, and SetDBGridVX
 * attaches the grid and fills the list. Each list item carries a pointer to its column without
 * owning it, so UpdateColumnList has to bring the list back in step whenever the columns change.
 * Commands alter the columns and then tell the designer, whose FormModified call refreshes the
 * list again. SelectionChanged follows the list's selection, setting the buttons and passing the
 * chosen columns to the designer.
 */
#include "design/columns_editor.h"

#include <vector>

#include "platform/classes/filer.h"
#include "platform/controls/dialogs.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"
#include "resources/resources.h"

namespace vx {

// The base gets no owner, so that the name read from the form resource can be made unique before
// InsertComponent puts the window among the owner's components. The resources are registered first
// because ReadComponentRes looks the form up there.
TDBGridVXColumnsEditor::TDBGridVXColumnsEditor(TComponent* owner) : TDesignWindow(nullptr) {
    RegisterBuiltinResources();
    ReadComponentRes(ColumnsEditorFormName, this);
    // Several editors (one per grid) share the owner: each after the first
    // gets a numbered name.
    if (owner) {
        const std::string base = GetName();
        // The number is always added to the original name: if Editor and Editor_1 are taken, the
        // next try is Editor_2 and not Editor_1_2.
        for (int n = 1; owner->FindComponent(GetName()); ++n) SetName(base + "_" + IntToStr(n));
        owner->InsertComponent(this);
    }
}

TDBGridVXColumnsEditor::~TDBGridVXColumnsEditor() {
    // Nothing below may hand the designer a selection any more.
    if (ListView1) ListView1->OnChange = {};
    // Without this the grid would later notify a window that no longer exists.
    if (FDBGridVX) FDBGridVX->RemoveFreeNotification(this);
}

// Finds a control of the loaded form by name. A missing control and one of another type both
// throw, so a form resource that does not match the code fails at once instead of leaving a null
// pointer for later.
template <typename T>
T* TDBGridVXColumnsEditor::Control(const char* name) {
    auto* c = dynamic_cast<T*>(FindComponent(name));
    if (!c) throw EResNotFound(Format("The columns editor's form has no %s", {name}));
    return c;
}

// --- window handling

void TDBGridVXColumnsEditor::FormCreate(TObject*) {
    // The names must match those in the form resource. The other methods use most of these
    // pointers without a test, so they have to be bound before any command runs.
    ToolBar1 = Control<TToolBar>("ToolBar1");
    tbAddNew = Control<TToolButton>("tbAddNew");
    tbDeleteSelected = Control<TToolButton>("tbDeleteSelected");
    ToolButton3 = Control<TToolButton>("ToolButton3");
    tbAddAllFields = Control<TToolButton>("tbAddAllFields");
    tbRestoreDefaults = Control<TToolButton>("tbRestoreDefaults");
    ToolButton4 = Control<TToolButton>("ToolButton4");
    tbMoveUp = Control<TToolButton>("tbMoveUp");
    tbMoveDown = Control<TToolButton>("tbMoveDown");
    ListView1 = Control<TListView>("ListView1");
    ImageList1 = Control<TImageList>("ImageList1");
    PopupMenu1 = Control<TPopupMenu>("PopupMenu1");
    miAddNew = Control<TMenuItem>("miAddNew");
    miDeleteSelected = Control<TMenuItem>("miDeleteSelected");
    miSelectAll = Control<TMenuItem>("miSelectAll");
    N1 = Control<TMenuItem>("N1");
    miAddAllFields = Control<TMenuItem>("miAddAllFields");
    miRestoreDefaults = Control<TMenuItem>("miRestoreDefaults");

    // The button glyphs are bitmap resources beside the form's.
    ImageList1->Clear();
    // A glyph's place in the array becomes its image index, so the order matters to whatever
    // refers to the images by number. Fuchsia pixels become transparent.
    for (const char* name : ColumnsEditorGlyphNames) {
        TBitmap glyph;
        glyph.LoadFromResourceName(name);
        ImageList1->AddMasked(&glyph, clFuchsia);
    }
    GetFont()->SetStyle(GetFont()->GetStyle() - TFontStyles{fsBold});
    // The window starts without a grid; SetDBGridVX attaches one after construction.
    FDBGridVX = nullptr;
    FitListColumn();
}

// Closing frees the window, so no one needs to delete it after Close.
void TDBGridVXColumnsEditor::FormClose(TObject*, TCloseAction& action) { action = caFree; }

void TDBGridVXColumnsEditor::FormResize(TObject*) { FitListColumn(); }

void TDBGridVXColumnsEditor::FitListColumn() {
    // The list's first column is kept as wide as the client area. The test covers a resize that
    // comes before the list is bound or has a column.
    if (ListView1 && ListView1->GetColumns()->GetCount() > 0)
        ListView1->GetColumns()->GetItem(0)->SetWidth(ListView1->GetClientWidth());
}

// --- the grid and the list

void TDBGridVXColumnsEditor::SetDBGridVX(TCustomDBGridVX* grid) {
    // Setting the same grid again changes nothing, which keeps the free notifications balanced:
    // one request per attached grid, withdrawn when another grid or null takes its place.
    if (grid == FDBGridVX) return;
    if (FDBGridVX) FDBGridVX->RemoveFreeNotification(this);
    FDBGridVX = grid;
    if (FDBGridVX) FDBGridVX->FreeNotification(this);
    UpdateColumnList();
}

void TDBGridVXColumnsEditor::Notification(TComponent* component, TOperation operation) {
    TDesignWindow::Notification(component, operation);
    // The grid freed by other means than the designer: the same as its
    // deletion on the form.
    if (operation == opRemove && component == FDBGridVX && FDBGridVX) ComponentDeleted(component);
}

// Says whether the window has all it needs to work: a grid with columns, and a designer that still
// has a form. The commands that change the set or order of columns return early without it.
bool TDBGridVXColumnsEditor::IsEditorUsable() const {
    return FDBGridVX && FDBGridVX->GetColumns() && GetDesigner() && GetDesigner()->GetForm();
}

std::string TDBGridVXColumnsEditor::ItemCaption(int index, TColumnVX* column) const {
    // The index counts from zero, so the first column reads "0 - " and its display name.
    return IntToStr(index) + " - " + column->GetDisplayName();
}

// Brings the list in step with the grid's columns and ends by refreshing the buttons and the
// designer's selection. Without a usable grid, or with no columns, the list is emptied.
void TDBGridVXColumnsEditor::UpdateColumnList() {
    if (!ListView1) return;
    TListItems* items = ListView1->GetItems();
    if (IsEditorUsable()) SetCaption(Format("Edition %s.Columns", {FDBGridVX->GetName()}));
    if (!IsEditorUsable() || FDBGridVX->GetColumns()->GetCount() == 0) {
        items->Clear();
    } else {
        TDBGridColumnsVX* columns = FDBGridVX->GetColumns();
        // When the items already point at the same columns in the same order, only the captions
        // are rewritten. This keeps the user's selection through the frequent FormModified calls;
        // a rebuild would lose it.
        bool same = items->GetCount() == columns->GetCount();
        for (int i = 0; same && i < columns->GetCount(); ++i)
            same = items->GetItem(i)->GetData() == columns->GetColumn(i);
        if (same) {
            for (int i = 0; i < columns->GetCount(); ++i)
                items->GetItem(i)->SetCaption(ItemCaption(i, columns->GetColumn(i)));
        } else {
            items->BeginUpdate();
            TFinally done([&] { items->EndUpdate(); });
            items->Clear();
            // Columns that are not customized are not listed, so a grid in its default state shows
            // an empty list even though it has columns.
            if (columns->GetState() == csCustomized)
                for (int i = 0; i < columns->GetCount(); ++i) {
                    TListItem* item = items->Add();
                    item->SetCaption(ItemCaption(i, columns->GetColumn(i)));
                    item->SetData(columns->GetColumn(i));
                }
        }
    }
    SelectionChanged();
}

void TDBGridVXColumnsEditor::ListView1Change(TObject*, TListItem*, TItemChange change) {
    // Other changes, such as a new caption, do not touch the selection and would only cause
    // needless work.
    if (change == ctState) SelectionChanged();
}

void TDBGridVXColumnsEditor::SelectionChanged() {
    // During destruction the buttons may be gone already, and the designer must not be handed a
    // selection.
    if (!ListView1 || Destroying()) return;
    const bool selected = ListView1->GetSelCount() > 0;
    const bool hasItems = ListView1->GetItems()->GetCount() > 0;
    tbDeleteSelected->SetEnabled(selected);
    miDeleteSelected->SetEnabled(selected);
    tbRestoreDefaults->SetEnabled(hasItems);
    miRestoreDefaults->SetEnabled(hasItems);
    miSelectAll->SetEnabled(hasItems);
    tbMoveUp->SetEnabled(hasItems);
    tbMoveDown->SetEnabled(hasItems);
    TDataSet* data = FDBGridVX && FDBGridVX->GetDataSource() ? FDBGridVX->GetDataSource()->GetDataSet() : nullptr;
    // Adding all fields makes sense only when the grid reaches a dataset that has some.
    tbAddAllFields->SetEnabled(data && data->GetFieldCount() > 0);

    // A window in the background keeps its selection to itself, so a list refresh cannot replace
    // what the user has selected elsewhere. Activated calls this method again and sends it then.
    if (!IsEditorUsable() || !Active()) return;
    TDesignerSelectionList list;
    // With no item selected, the designer gets the column collection itself, so there is still
    // something to inspect.
    if (!selected) {
        list.Add(FDBGridVX->GetColumns());
    } else {
        TListItems* items = ListView1->GetItems();
        for (int i = items->GetCount() - 1; i >= 0; --i)
            if (items->GetItem(i)->GetSelected()) list.Add(static_cast<TColumnVX*>(items->GetItem(i)->GetData()));
    }
    SetSelection(list);
}

// --- commands

void TDBGridVXColumnsEditor::TellDesigner() {
    if (GetDesigner()) GetDesigner()->Modified();
}

void TDBGridVXColumnsEditor::AddNew() {
    if (!IsEditorUsable()) return;
    FDBGridVX->GetColumns()->Add();
    UpdateColumnList();
    TellDesigner();
    TListItems* items = ListView1->GetItems();
    // The new column has no item until UpdateColumnList has run, so the last item can be selected
    // only now.
    if (items->GetCount() > 0) ListView1->SetSelected(items->GetItem(items->GetCount() - 1));
    SelectionChanged();
}

void TDBGridVXColumnsEditor::DeleteSelected() {
    if (!IsEditorUsable() || ListView1->GetSelCount() == 0) return;
    TListItems* items = ListView1->GetItems();
    // The first selected index is remembered to place the selection after the deletion. The count
    // test above ensures that there is a selected item.
    const int first = ListView1->GetSelected()->GetIndex();
    {
        TDBGridColumnsVX* columns = FDBGridVX->GetColumns();
        columns->BeginUpdate();
        items->BeginUpdate();
        // Both updates are closed at the end of this block, even if a deletion throws, and before
        // the designer is told.
        TFinally done([&] {
            items->EndUpdate();
            columns->EndUpdate();
        });
        std::vector<TColumnVX*> doomed;
        for (int i = items->GetCount() - 1; i >= 0; --i)
            if (items->GetItem(i)->GetSelected()) doomed.push_back(static_cast<TColumnVX*>(items->GetItem(i)->GetData()));
        // The pointers are collected first because they live in the items, and the items are
        // cleared before the columns are deleted so that none is left pointing at a freed column.
        items->Clear();
        for (TColumnVX* column : doomed) delete column;
    }
    // The designer's FormModified fills the list again.
    TellDesigner();
    // The call to the designer runs code outside this method that may detach the grid, so it is
    // tested again.
    if (!FDBGridVX) return;
    // The selection moves to the item that took the deleted one's place, or to the last. Deleting
    // items 1 and 2 of five leaves three and selects item 1; deleting item 4 of five selects item
    // 3.
    if (items->GetCount() > 0) ListView1->SetSelected(items->GetItem(first < items->GetCount() ? first : items->GetCount() - 1));
    SelectionChanged();
}

void TDBGridVXColumnsEditor::AddAllFields() {
    if (!IsEditorUsable()) return;
    TDBGridColumnsVX* columns = FDBGridVX->GetColumns();
    // Customized columns get one new column per field. Otherwise the state is just switched to
    // customized, and UpdateColumnList then lists the columns the collection holds.
    if (columns->GetState() == csCustomized) {
        TDataSet* data = FDBGridVX->GetDataSource() ? FDBGridVX->GetDataSource()->GetDataSet() : nullptr;
        if (!data) return;
        if (columns->GetCount() > 0) {
            // Yes replaces the columns, and No keeps them and appends, so a field already shown
            // gets a second column. Cancel, or closing the dialog, leaves everything as it was.
            switch (MessageDlg("Delete existing columns?", mtConfirmation, {mbYes, mbNo, mbCancel})) {
                case mrYes: columns->Clear(); break;
                case mrNo: break;
                default: return;
            }
        }
        // The update begins after the question, so the collection is not held in an update while
        // the dialog is open.
        columns->BeginUpdate();
        TFinally done([&] { columns->EndUpdate(); });
        for (int i = 0; i < data->GetFieldCount(); ++i) columns->Add()->SetFieldName(data->GetFields()[i]->GetFieldName());
    } else {
        columns->SetState(csCustomized);
    }
    UpdateColumnList();
    TellDesigner();
}

void TDBGridVXColumnsEditor::RestoreDefaults() {
    // Works on the selected columns only and returns without telling the designer when there are
    // none.
    if (!ListView1 || ListView1->GetSelCount() == 0) return;
    TListItems* items = ListView1->GetItems();
    for (int i = 0; i < items->GetCount(); ++i)
        if (items->GetItem(i)->GetSelected()) static_cast<TColumnVX*>(items->GetItem(i)->GetData())->RestoreDefaults();
    SelectionChanged();
    TellDesigner();
}

void TDBGridVXColumnsEditor::SelectAll() {
    if (ListView1) ListView1->SelectAll();
}

void TDBGridVXColumnsEditor::MoveUp() {
    if (!IsEditorUsable()) return;
    TListItems* items = ListView1->GetItems();
    std::vector<int> moved;
    // Item 0 is left out since it has nowhere to go. Positions are collected in ascending order,
    // which the moves below rely on.
    for (int i = 1; i < items->GetCount(); ++i)
        if (items->GetItem(i)->GetSelected()) moved.push_back(i);
    {
        TDBGridColumnsVX* columns = FDBGridVX->GetColumns();
        columns->BeginUpdate();
        TFinally done([&] { columns->EndUpdate(); });
        // With A B C D and items 1 and 2 selected, B goes to 0 (B A C D), then C goes to 1 (B C A
        // D). In descending order C would land on position 1 first, and the next step would move C
        // again instead of B.
        for (int p : moved) columns->GetColumn(p)->SetIndex(p - 1);
    }
    {
        items->BeginUpdate();
        TFinally done([&] { items->EndUpdate(); });
        // The new order makes UpdateColumnList rebuild the items, which drops the selection, so
        // the moved columns are selected again at their new places.
        UpdateColumnList();
        ListView1->ClearSelection();
        for (int p : moved) items->GetItem(p - 1)->SetSelected(true);
    }
    // A move that changed nothing does not mark the form as modified.
    if (!moved.empty()) TellDesigner();
}

void TDBGridVXColumnsEditor::MoveDown() {
    if (!IsEditorUsable()) return;
    TListItems* items = ListView1->GetItems();
    std::vector<int> moved;
    // The mirror of MoveUp: the last item is left out, and positions are collected from the bottom
    // up.
    for (int i = items->GetCount() - 2; i >= 0; --i)
        if (items->GetItem(i)->GetSelected()) moved.push_back(i);
    {
        TDBGridColumnsVX* columns = FDBGridVX->GetColumns();
        columns->BeginUpdate();
        TFinally done([&] { columns->EndUpdate(); });
        // With A B C D and items 1 and 2 selected, C goes to 3 (A B D C), then B goes to 2 (A D B
        // C). Starting with B would put it at position 2, where the next step would pick it up
        // again.
        for (int p : moved) columns->GetColumn(p)->SetIndex(p + 1);
    }
    {
        items->BeginUpdate();
        TFinally done([&] { items->EndUpdate(); });
        UpdateColumnList();
        ListView1->ClearSelection();
        for (int p : moved) items->GetItem(p + 1)->SetSelected(true);
    }
    if (!moved.empty()) TellDesigner();
}

// Toolbar buttons and menu items share the command methods, so a change to a command reaches both.
void TDBGridVXColumnsEditor::tbAddNewClick(TObject*) { AddNew(); }
void TDBGridVXColumnsEditor::tbDeleteSelectedClick(TObject*) { DeleteSelected(); }
void TDBGridVXColumnsEditor::tbAddAllFieldsClick(TObject*) { AddAllFields(); }
void TDBGridVXColumnsEditor::tbRestoreDefaultsClick(TObject*) { RestoreDefaults(); }
void TDBGridVXColumnsEditor::tbMoveUpClick(TObject*) { MoveUp(); }
void TDBGridVXColumnsEditor::tbMoveDownClick(TObject*) { MoveDown(); }
void TDBGridVXColumnsEditor::miAddNewClick(TObject*) { AddNew(); }
void TDBGridVXColumnsEditor::miDeleteSelectedClick(TObject*) { DeleteSelected(); }
void TDBGridVXColumnsEditor::miSelectAllClick(TObject*) { SelectAll(); }
void TDBGridVXColumnsEditor::miAddAllFieldsClick(TObject*) { AddAllFields(); }
void TDBGridVXColumnsEditor::miRestoreDefaultsClick(TObject*) { RestoreDefaults(); }

// --- designer notifications

void TDBGridVXColumnsEditor::Activated() { SelectionChanged(); }

void TDBGridVXColumnsEditor::FormModified() {
    // This also arrives as the answer to the window's own changes, so UpdateColumnList must cope
    // with a list that is already up to date.
    if (!Destroying()) UpdateColumnList();
}

void TDBGridVXColumnsEditor::FormClosed(TCustomForm* form) {
    // Only the form being designed matters; other forms may close without ending the editor.
    if (GetDesigner() && form == GetDesigner()->GetForm()) Close();
}

void TDBGridVXColumnsEditor::ComponentDeleted(TComponent* component) {
    if (!component || component != FDBGridVX) return;
    FDBGridVX->RemoveFreeNotification(this);
    // The pointer is cleared before the list, so change events raised by emptying it find no
    // usable grid and send the designer nothing.
    FDBGridVX = nullptr;
    // The list's items point at the grid's columns.
    if (ListView1) ListView1->GetItems()->Clear();
    Close();
}

void TDBGridVXColumnsEditor::EditAction(TEditAction action) {
    switch (action) {
        case eaCut:
        case eaDelete: DeleteSelected(); break;
        case eaPaste:
            if (IsEditorUsable()) UpdateColumnList();
            break;
        default: break;
    }
}

TEditState TDBGridVXColumnsEditor::GetEditState() {
    TEditState state;
    // The Delete button already follows the selection, so its state answers for the edit menu too.
    if (tbDeleteSelected && tbDeleteSelected->GetEnabled()) state += esCanDelete;
    return state;
}

std::string TDBGridVXColumnsEditor::UniqueName(TComponent* component) {
    // Without a component the name is built for a column. Without a designer there is nothing to
    // check names against, and the result is empty.
    const std::string className = component ? component->ClassName() : std::string("TColumnVX");
    return GetDesigner() ? GetDesigner()->UniqueName(ComponentBaseName(className)) : std::string();
}

// --- opening

void ShowColumnsEditor(IDesigner* designer, TCustomDBGridVX* grid) {
    if (!grid) return;
    for (TCustomForm* form : Screen->Forms()) {
        auto* editor = dynamic_cast<TDBGridVXColumnsEditor*>(form);
        // Each grid has at most one live editor. A window already being destroyed is passed over,
        // since showing it again would not keep it alive.
        if (editor && editor->GetDBGridVX() == grid && !editor->Destroying()) {
            editor->Show();
            if (editor->GetWindowState() == wsMinimized) editor->SetWindowState(wsNormal);
            return;
        }
    }
    auto* editor = new TDBGridVXColumnsEditor(Application);
    // The designer must be set before the grid: SetDBGridVX fills the list at once, and without a
    // designer the list would stay empty.
    editor->SetDesigner(designer);
    editor->SetDBGridVX(grid);
    editor->Show();
}

VX_PUBLISHED(TDBGridVXColumnsEditor, TDesignWindow) {
    using E = TDBGridVXColumnsEditor;
    // The form resource refers to its event handlers by these names, so renaming one here means
    // changing it there as well.
    Method("FormCreate", &E::FormCreate);
    Method("FormClose", &E::FormClose);
    Method("FormResize", &E::FormResize);
    Method("ListView1Change", &E::ListView1Change);
    Method("tbAddNewClick", &E::tbAddNewClick);
    Method("tbDeleteSelectedClick", &E::tbDeleteSelectedClick);
    Method("tbAddAllFieldsClick", &E::tbAddAllFieldsClick);
    Method("tbRestoreDefaultsClick", &E::tbRestoreDefaultsClick);
    Method("tbMoveUpClick", &E::tbMoveUpClick);
    Method("tbMoveDownClick", &E::tbMoveDownClick);
    Method("miAddNewClick", &E::miAddNewClick);
    Method("miDeleteSelectedClick", &E::miDeleteSelectedClick);
    Method("miSelectAllClick", &E::miSelectAllClick);
    Method("miAddAllFieldsClick", &E::miAddAllFieldsClick);
    Method("miRestoreDefaultsClick", &E::miRestoreDefaultsClick);
}

}  // namespace vx
