/*
 * Turns the properties of the selected objects into text for an inspector, and typed text back
 * into values. CreateDefaultPropertyEditor picks the editor class from the property's type; the
 * editor shows the first object's value and writes a new one to all its objects through ForEach,
 * which then notifies the designer. Text that needs converting is converted and checked before the
 * first write, so rejected input leaves the objects as they were. Nested objects are handled by
 * making further editors over the sub-objects, and component references are resolved by name on
 * the designer's form.
 */
#include "platform/designer/editors.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/sysutils.h"

namespace vx {

// --- component editors

TComponentEditor::TComponentEditor(TComponent* component, IDesigner* designer)
    : FComponent(component), FDesigner(designer) {}

TComponentEditor::~TComponentEditor() = default;

void TComponentEditor::Edit() {
    // Verb 0 is the default action; an editor without verbs does nothing.
    if (GetVerbCount() > 0) ExecuteVerb(0);
}

// --- the property editor base

TPropertyEditor::TPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components, const TPropInfo* prop)
    : FDesigner(designer), FComponents(std::move(components)), FProp(prop) {
    // The getters below use FProp and FComponents[0] unchecked, so both must exist from the start.
    // The test reads the member because the parameter has already been moved from.
    if (!FProp) throw EPropertyError("A property editor needs a property.");
    if (FComponents.empty()) throw EPropertyError("A property editor needs an object to edit.");
}

TPropertyEditor::~TPropertyEditor() = default;

// These defaults show an empty value and ignore typed text. They are what a property gets when
// CreateDefaultPropertyEditor has no special editor for its type.
TPropertyAttributes TPropertyEditor::GetAttributes() { return {paRevertable}; }
std::string TPropertyEditor::GetValue() { return {}; }
void TPropertyEditor::SetValue(const std::string&) {}
void TPropertyEditor::GetValues(const TGetStrProc&) {}
void TPropertyEditor::Edit() {}
void TPropertyEditor::GetProperties(const TGetPropEditProc&) {}

// GetValue reads only the first object, so each object gets a default editor of its own and the
// texts are compared. With values 5, 5 and 7 the third editor's text differs and the result is
// false. A single object is equal by definition.
bool TPropertyEditor::AllEqual() {
    if (FComponents.size() < 2) return true;
    std::vector<TPersistent*> one{FComponents[0]};
    const auto first = CreateDefaultPropertyEditor(FDesigner, one, FProp)->GetValue();
    for (std::size_t i = 1; i < FComponents.size(); ++i) {
        // The vector is passed by value, so it can be reused for the next object without
        // disturbing an editor already made.
        one[0] = FComponents[i];
        if (CreateDefaultPropertyEditor(FDesigner, one, FProp)->GetValue() != first) return false;
    }
    return true;
}

std::string TPropertyEditor::GetStrValue() const { return FProp->GetStr(FComponents[0]); }
std::int64_t TPropertyEditor::GetOrdValue() const { return FProp->GetOrd(FComponents[0]); }
double TPropertyEditor::GetFloatValue() const { return FProp->GetFloat(FComponents[0]); }
TObject* TPropertyEditor::GetObjectValue() const { return FProp->GetObject(FComponents[0]); }

// The one path by which the typed setters write. The read-only check comes before the loop so that
// no object is touched when it fails, and Modified() follows the loop so that the designer is told
// once per edit, not once per object.
void TPropertyEditor::ForEach(const std::function<void(TPersistent* object)>& set) {
    if (!FProp->IsWritable()) throw EPropertyError("Property " + FProp->Name() + " is read-only.");
    for (TPersistent* object : FComponents) set(object);
    Modified();
}

void TPropertyEditor::SetStrValue(const std::string& value) {
    ForEach([&](TPersistent* o) { FProp->SetStr(o, value); });
}
void TPropertyEditor::SetOrdValue(std::int64_t value) {
    ForEach([&](TPersistent* o) { FProp->SetOrd(o, value); });
}
void TPropertyEditor::SetFloatValue(double value) {
    ForEach([&](TPersistent* o) { FProp->SetFloat(o, value); });
}
void TPropertyEditor::SetObjectValue(TObject* value) {
    ForEach([&](TPersistent* o) { FProp->SetObject(o, value); });
}

void TPropertyEditor::Modified() {
    // The designer is optional; without one the values are still written.
    if (FDesigner) FDesigner->Modified();
}

// --- strings

TPropertyAttributes TStringProperty::GetAttributes() { return {paMultiSelect, paRevertable}; }
std::string TStringProperty::GetValue() { return GetStrValue(); }
void TStringProperty::SetValue(const std::string& value) { SetStrValue(value); }

// --- numbers

TPropertyAttributes TIntegerProperty::GetAttributes() { return {paMultiSelect, paRevertable}; }
std::string TIntegerProperty::GetValue() { return IntToStr64(GetOrdValue()); }
void TIntegerProperty::SetValue(const std::string& value) {
    std::int64_t n = 0;
    // Parsing in 64 bits lets a number too large for the property reach the range check below: for
    // a type of 0 to 255, "300" parses and is then refused with the range in the message. Both
    // limits are allowed values.
    if (!TryStrToInt64(Trim(value), n)) throw EConvertError("'" + value + "' is not a valid integer value");
    const TTypeInfo& type = GetPropType();
    if (n < type.MinValue || n > type.MaxValue)
        throw EConvertError(Format("%s is not within the range %d..%d",
                                   {IntToStr64(n), IntToStr64(type.MinValue), IntToStr64(type.MaxValue)}));
    SetOrdValue(n);
}

TPropertyAttributes TFloatProperty::GetAttributes() { return {paMultiSelect, paRevertable}; }
std::string TFloatProperty::GetValue() { return FloatToStr(GetFloatValue()); }
void TFloatProperty::SetValue(const std::string& value) { SetFloatValue(StrToFloat(Trim(value))); }

// --- enumerations and booleans

TPropertyAttributes TEnumProperty::GetAttributes() { return {paMultiSelect, paValueList, paRevertable}; }
std::string TEnumProperty::GetValue() { return GetEnumName(GetPropType(), GetOrdValue()); }
void TEnumProperty::SetValue(const std::string& value) {
    const std::int64_t n = GetEnumValue(GetPropType(), Trim(value));
    // A negative result means that the name is not in the enumeration.
    if (n < 0) throw EPropertyConvertError("'" + value + "' is not a value of " + GetPropType().Name);
    SetOrdValue(n);
}
void TEnumProperty::GetValues(const TGetStrProc& proc) {
    for (const std::string& name : GetPropType().EnumNames) proc(name);
}

// --- sets

TPropertyAttributes TSetProperty::GetAttributes() { return {paMultiSelect, paRevertable}; }
std::string TSetProperty::GetValue() {
    // Sets travel through the ordinal accessors; the casts here and in SetValue only switch
    // between the signed ordinal and the unsigned set bits.
    return SetToString(GetPropType(), std::uint64_t(GetOrdValue()), true);
}
void TSetProperty::SetValue(const std::string& value) {
    SetOrdValue(std::int64_t(StringToSet(GetPropType(), Trim(value))));
}

// --- colours

TPropertyAttributes TColorProperty::GetAttributes() { return {paMultiSelect, paValueList, paRevertable}; }
std::string TColorProperty::GetValue() { return ColorToString(TColor(GetOrdValue())); }
void TColorProperty::SetValue(const std::string& value) { SetOrdValue(StringToColor(Trim(value))); }
// The list is only a choice of suggestions: SetValue takes whatever text StringToColor accepts.
void TColorProperty::GetValues(const TGetStrProc& proc) {
    static const TColor colors[] = {clBlack,  clMaroon, clGreen,  clOlive,   clNavy,      clPurple,    clTeal,
                                    clGray,   clSilver, clRed,    clLime,    clYellow,    clBlue,      clFuchsia,
                                    clAqua,   clWhite,  clNone,   clWindow,  clWindowText, clBtnFace,  clBtnText,
                                    clHighlight, clHighlightText, clInfoBk, clGrayText};
    for (TColor c : colors) proc(ColorToString(c));
}

// --- nested objects and collections

namespace {

// Shows the actual class of the object, which may descend from the declared one; a null object
// falls back to the declared type's name.
std::string ClassValue(TObject* object, const TTypeInfo& type) {
    return "(" + (object ? object->ClassName() : type.Name) + ")";
}

}  // namespace

TPropertyAttributes TClassProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly}; }
std::string TClassProperty::GetValue() { return ClassValue(GetObjectValue(), GetPropType()); }
void TClassProperty::GetProperties(const TGetPropEditProc& proc) {
    std::vector<TPersistent*> nested;
    for (TPersistent* o : Components()) {
        auto* p = dynamic_cast<TPersistent*>(GetPropInfo()->GetObject(o));
        // All or nothing: the nested editors write to every object in the vector, so if one
        // selected object has no persistent sub-object here, no sub-properties are offered.
        if (!p) return;
        nested.push_back(p);
    }
    // nested has at least one entry, because the constructor refuses an empty component list. The
    // first sub-object's property list serves for all of them.
    for (const TPropInfo* prop : GetPropList(nested[0])) {
        // Events of the sub-object are not offered as sub-properties.
        if (prop->Kind() == tkMethod) continue;
        proc(CreateDefaultPropertyEditor(GetDesigner(), nested, prop));
    }
}

TPropertyAttributes TCollectionProperty::GetAttributes() { return {paReadOnly}; }
std::string TCollectionProperty::GetValue() { return "(" + GetPropType().Name + ")"; }

// --- component references

namespace {

// True when the candidate's class is the property's class or descends from it. Null, or a class
// without class information on either side, does not fit.
bool Fits(const TComponent* candidate, const TTypeInfo& type) {
    if (!candidate) return false;
    const TClassInfo* wanted = type.GetClassInfo();
    const TClassInfo* have = GetClassInfo(candidate);
    return wanted && have && have->InheritsFrom(wanted);
}

}  // namespace

TPropertyAttributes TComponentProperty::GetAttributes() {
    return {paMultiSelect, paValueList, paSortList, paRevertable};
}

std::string TComponentProperty::GetValue() {
    auto* c = dynamic_cast<TComponent*>(GetObjectValue());
    return c ? c->GetName() : std::string();
}

void TComponentProperty::SetValue(const std::string& value) {
    const std::string name = Trim(value);
    // Empty or blank text clears the reference.
    if (name.empty()) {
        SetObjectValue(nullptr);
        return;
    }
    TCustomForm* form = GetDesigner() ? GetDesigner()->GetForm() : nullptr;
    // The form is compared by name first so that a property can refer to the form itself as well
    // as to a component on it.
    TComponent* found = form ? (SameText(form->GetName(), name) ? form : form->FindComponent(name)) : nullptr;
    // One check covers every failure: no designer, no such name, and a component of the wrong
    // class, as Fits refuses null too.
    if (!Fits(found, GetPropType())) throw EPropertyError("Invalid property value: no " + GetPropType().Name +
                                                          " named '" + name + "' on the form");
    SetObjectValue(found);
}

void TComponentProperty::GetValues(const TGetStrProc& proc) {
    TCustomForm* form = GetDesigner() ? GetDesigner()->GetForm() : nullptr;
    if (!form) return;
    for (int i = 0; i < form->GetComponentCount(); ++i) {
        TComponent* c = form->GetComponent(i);
        // Unnamed components are left out, since SetValue finds its target by name.
        if (!c->GetName().empty() && Fits(c, GetPropType())) proc(c->GetName());
    }
}

// --- events

TPropertyAttributes TMethodProperty::GetAttributes() { return {paMultiSelect, paReadOnly}; }
std::string TMethodProperty::GetValue() { return GetPropInfo()->GetMethod(GetComponent(0)).Name; }

std::vector<std::string> InspectorValues(TPropertyEditor& editor) {
    std::vector<std::string> values;
    editor.GetValues([&](const std::string& v) { values.push_back(v); });
    // Sorting happens only for editors that ask for it, so enumeration names keep their declared
    // order. The sort ignores case and is stable: names differing only in case stay in the order
    // the editor gave them.
    if (editor.GetAttributes().Contains(paSortList))
        std::stable_sort(values.begin(), values.end(),
                         [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return values;
}

// --- the editor by kind

std::unique_ptr<TPropertyEditor> CreateDefaultPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components,
                                                             const TPropInfo* prop) {
    // prop must not be null here, as it is read before the editor's constructor can check it.
    const TTypeInfo& type = prop->PropType();
    switch (type.Kind) {
        case tkInteger:
        case tkInt64:
            // Colours are integers too, so they are told apart by the identity of their type
            // information, and this test has to come before the general integer editor.
            if (&type == &ColorTypeInfo()) return std::make_unique<TColorProperty>(designer, std::move(components), prop);
            return std::make_unique<TIntegerProperty>(designer, std::move(components), prop);
        case tkEnumeration: return std::make_unique<TEnumProperty>(designer, std::move(components), prop);
        case tkFloat: return std::make_unique<TFloatProperty>(designer, std::move(components), prop);
        case tkString: return std::make_unique<TStringProperty>(designer, std::move(components), prop);
        case tkSet: return std::make_unique<TSetProperty>(designer, std::move(components), prop);
        case tkMethod: return std::make_unique<TMethodProperty>(designer, std::move(components), prop);
        case tkClass:
            switch (type.ClassKind) {
                case ckComponent: return std::make_unique<TComponentProperty>(designer, std::move(components), prop);
                case ckCollection: return std::make_unique<TCollectionProperty>(designer, std::move(components), prop);
                // String lists share the collection editor, which shows the type name and cannot
                // be typed into.
                case ckStrings: return std::make_unique<TCollectionProperty>(designer, std::move(components), prop);
                case ckPersistent: return std::make_unique<TClassProperty>(designer, std::move(components), prop);
            }
            // A class kind outside the four above leaves both switches and gets the base editor
            // below, as do the type kinds not listed.
            break;
        default: break;
    }
    return std::make_unique<TPropertyEditor>(designer, std::move(components), prop);
}

}  // namespace vx
