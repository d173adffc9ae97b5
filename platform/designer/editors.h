#pragma once

// Component editors (the commands of a component's context menu in the
// designer) and property editors (how the property inspector shows and
// changes one property of the selected objects), with the standard
// property editors for each kind of published property.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/designer/designer.h"
#include "platform/rtl/sets.h"

namespace vx {

class TComponentEditor {
public:
    TComponentEditor(TComponent* component, IDesigner* designer);
    virtual ~TComponentEditor();

    TComponent* GetComponent() const { return FComponent; }
    IDesigner* GetDesigner() const { return FDesigner; }

    virtual int GetVerbCount() { return 0; }
    virtual std::string GetVerb(int /*index*/) { return {}; }
    virtual void ExecuteVerb(int /*index*/) {}
    // A double click on the component: the first verb, when there is one.
    virtual void Edit();

private:
    TComponent* FComponent;
    IDesigner* FDesigner;
};

enum TPropertyAttribute : std::uint8_t {
    paValueList,      // offers a list of values (GetValues)
    paSubProperties,  // has properties of its own (GetProperties)
    paDialog,         // Edit opens a dialog (the inspector shows a "..." button)
    paMultiSelect,    // can be edited for several selected objects at once
    paAutoUpdate,     // SetValue on every change of the text
    paSortList,       // the value list is shown sorted
    paReadOnly,       // the value text cannot be typed
    paRevertable,     // can be set back to its inherited value
    paFullWidthName,
};
using TPropertyAttributes = TSet<TPropertyAttribute>;

using TGetStrProc = std::function<void(const std::string& value)>;

class TPropertyEditor;
using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor> editor)>;

// Edits one published property of one or more objects (all of which have
// it). Values set go to every object, and the designer hears of the
// change.
class TPropertyEditor {
public:
    TPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components, const TPropInfo* prop);
    virtual ~TPropertyEditor();

    IDesigner* GetDesigner() const { return FDesigner; }
    int GetPropCount() const { return int(FComponents.size()); }
    // The index-th object edited (0: the first).
    TPersistent* GetComponent(int index) const { return FComponents.at(std::size_t(index)); }
    const std::vector<TPersistent*>& Components() const { return FComponents; }
    const TPropInfo* GetPropInfo() const { return FProp; }
    const TTypeInfo& GetPropType() const { return FProp->PropType(); }
    const std::string& GetName() const { return FProp->Name(); }

    virtual TPropertyAttributes GetAttributes();
    // The text the inspector shows (that of the first object).
    virtual std::string GetValue();
    // Sets the value from text; raises an error a user can read for text
    // that is no value of the property.
    virtual void SetValue(const std::string& value);
    // The values offered for a paValueList editor.
    virtual void GetValues(const TGetStrProc& proc);
    // The dialog of a paDialog editor.
    virtual void Edit();
    // The properties of a paSubProperties editor.
    virtual void GetProperties(const TGetPropEditProc& proc);
    // True when the property has the same value for every object.
    virtual bool AllEqual();

protected:
    std::string GetStrValue() const;
    void SetStrValue(const std::string& value);
    std::int64_t GetOrdValue() const;
    void SetOrdValue(std::int64_t value);
    double GetFloatValue() const;
    void SetFloatValue(double value);
    TObject* GetObjectValue() const;
    void SetObjectValue(TObject* value);
    // Tells the designer.
    void Modified();
    // Runs set on every object; a read-only property raises.
    void ForEach(const std::function<void(TPersistent* object)>& set);

private:
    IDesigner* FDesigner;
    std::vector<TPersistent*> FComponents;
    const TPropInfo* FProp;
};

// --- the standard editors, by kind of property

class TStringProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
};

class TIntegerProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
};

class TFloatProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
};

// Enumerations and booleans: the member names, in ordinal order.
class TEnumProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
    void GetValues(const TGetStrProc& proc) override;
};

// Sets as "[a,b]".
class TSetProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
};

// Colours by name ("clWindow") or "$00BBGGRR", with the usual names offered.
class TColorProperty : public TIntegerProperty {
public:
    using TIntegerProperty::TIntegerProperty;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
    void GetValues(const TGetStrProc& proc) override;
};

// A nested object (a font, a column's title): "(TFont)" with its
// properties below.
class TClassProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void GetProperties(const TGetPropEditProc& proc) override;
};

// A collection: "(TCollection)"; editing it is for a registered editor.
class TCollectionProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
};

// A reference to another component of the form, chosen by name.
class TComponentProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& value) override;
    void GetValues(const TGetStrProc& proc) override;
};

// An event: the handler's name, shown only (handlers are code).
class TMethodProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
};

// The values an inspector offers for editor: GetValues, sorted (without
// regard to case) when the editor says paSortList.
std::vector<std::string> InspectorValues(TPropertyEditor& editor);

// The standard editor for the property's kind.
std::unique_ptr<TPropertyEditor> CreateDefaultPropertyEditor(IDesigner* designer,
                                                             std::vector<TPersistent*> components,
                                                             const TPropInfo* prop);

}  // namespace vx
