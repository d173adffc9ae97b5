#pragma once

// The grid's editors in the designer: the component editor whose one
// command opens the columns editor, the editor of the grid's Columns
// property (the columns editor again, behind a dialog button), and the
// editor of the FieldName of a column or a column footer, which offers the
// names of the grid's dataset fields.

#include <string>

#include "platform/designer/editors.h"
#include "platform/rtl/strings.h"

namespace vx {

class TDBGridVXEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    int GetVerbCount() override;
    std::string GetVerb(int index) override;
    void ExecuteVerb(int index) override;
};

class TDBGridVXColumnsProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void Edit() override;
};

class TDBGridVXFieldProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& proc) override;
    // The field names of the grid's dataset; empty when the object edited
    // has no grid, the grid no data source or the data source no dataset.
    virtual void GetValueList(TStrings& list);
};

// Registers the grid on the palette page "Data Controls" with its
// component editor and property editors.
void RegisterGridVxRe();

}  // namespace vx
