#include "design/grid_editors.h"

#include "design/columns_editor.h"
#include "grid/db_grid_vx.h"
#include "platform/designer/registries.h"
#include "platform/rtl/sysutils.h"

namespace vx {

// --- the grid's component editor

int TDBGridVXEditor::GetVerbCount() { return 1; }

std::string TDBGridVXEditor::GetVerb(int index) { return index == 0 ? "Columns Editor ..." : std::string(); }

void TDBGridVXEditor::ExecuteVerb(int index) {
    if (index == 0) ShowColumnsEditor(GetDesigner(), dynamic_cast<TCustomDBGridVX*>(GetComponent()));
}

// --- Columns

TPropertyAttributes TDBGridVXColumnsProperty::GetAttributes() { return {paDialog, paReadOnly}; }

std::string TDBGridVXColumnsProperty::GetValue() { return Format("(%s)", {GetPropType().Name}); }

void TDBGridVXColumnsProperty::Edit() {
    ShowColumnsEditor(GetDesigner(), dynamic_cast<TCustomDBGridVX*>(GetComponent(0)));
}

// --- FieldName of columns and footers

TPropertyAttributes TDBGridVXFieldProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

void TDBGridVXFieldProperty::GetValueList(TStrings& list) {
    TPersistent* edited = GetComponent(0);
    auto* column = dynamic_cast<TColumnVX*>(edited);
    if (!column)
        if (auto* footer = dynamic_cast<TColumnFooterVx*>(edited)) column = footer->GetColumn();
    TCustomDBGridVX* grid = column ? column->GetGrid() : nullptr;
    TDataSource* source = grid ? grid->GetDataSource() : nullptr;
    TDataSet* data = source ? source->GetDataSet() : nullptr;
    if (data) data->GetFieldNames(list);
}

void TDBGridVXFieldProperty::GetValues(const TGetStrProc& proc) {
    TStringList values;
    GetValueList(values);
    for (int i = 0; i < values.GetCount(); ++i) proc(values[i]);
}

// --- registration

void RegisterGridVxRe() {
    const TClassInfo* grid = ComponentClass<TDBGridVX>();
    RegisterComponents("Data Controls", {grid});
    RegisterComponentEditor(grid, ComponentEditorClass<TDBGridVXEditor>());
    RegisterPropertyEditor(&TypeInfo<TCollection*>(), grid, "Columns", PropertyEditorClass<TDBGridVXColumnsProperty>());
    RegisterPropertyEditor(&StringTypeInfo(), &RegisterClass<TColumnVX>(), "FieldName",
                           PropertyEditorClass<TDBGridVXFieldProperty>());
    RegisterPropertyEditor(&StringTypeInfo(), &RegisterClass<TColumnFooterVx>(), "FieldName",
                           PropertyEditorClass<TDBGridVXFieldProperty>());
}

}  // namespace vx
