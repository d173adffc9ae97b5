/*
 * Keeps a registry of class descriptions for the process and uses it to read and write objects'
 * published properties by name. RegisterClassInfo just stores an entry; EnsureDefined fills in its
 * parent link and property table when they are first asked for, parents before descendants. Access
 * by name runs from the object's dynamic type to a TClassInfo, from there to a TPropInfo, and ends
 * in that property's accessor. The registry owns its entries and nothing here removes one, so the
 * pointers handed out can be kept. One recursive lock guards registration, lookup and the filling
 * of tables.
 */
#include "platform/classes/typinfo.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/rtl/sysutils.h"

namespace vx {

// --- the registry

namespace {

struct Registry {
    // Must be recursive: EnsureDefined holds it while it calls GetClassInfo and the parent's
    // Properties(), and the search in GetClassInfo holds it while InheritsFrom calls
    // EnsureDefined.
    std::recursive_mutex lock;
    // Entries are held by pointer so that their addresses survive growth of the vector; both maps
    // and the FParent links refer to them.
    std::vector<std::unique_ptr<TClassInfo>> classes;
    std::unordered_map<std::type_index, const TClassInfo*> byType;
    // Most derived registered class per dynamic type, found on first use.
    std::unordered_map<std::type_index, const TClassInfo*> resolved;
};

Registry& TheRegistry() {
    // Built on the first call, so a class registered from a static initializer in another source
    // file finds the registry ready.
    static Registry registry;
    return registry;
}

std::string UnqualifiedName(std::string name) {
    const auto colon = name.rfind("::");
    // Cuts after the last "::", so nested scopes go too: in "vx::TColor" it is found at 2, four
    // characters are erased and "TColor" remains.
    if (colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

[[noreturn]] void PropertyNotFound(const TObject* object, std::string_view name) {
    throw EPropertyError("Property " + std::string(name) + " not found" +
                         (object ? " in " + object->ClassName() : std::string()));
}

// The lookup behind the access functions that take a name: it turns a missing property, or an
// object without class information, into EPropertyError, so callers can use the reference
// unchecked.
const TPropInfo& Prop(const TObject* object, std::string_view name) {
    const TPropInfo* prop = GetPropInfo(object, name);
    if (!prop) PropertyNotFound(object, name);
    return *prop;
}

}  // namespace

const TClassInfo& RegisterClassInfo(std::unique_ptr<TClassInfo> info) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto key = std::type_index(info->Type());
    // A type is registered once. A repeated registration gets the first entry back and its own
    // info is destroyed, so callers must use the returned reference and not a pointer to what they
    // passed in.
    if (const auto it = registry.byType.find(key); it != registry.byType.end()) return *it->second;
    const TClassInfo* entry = info.get();
    registry.classes.push_back(std::move(info));
    registry.byType.emplace(key, entry);
    // A new class may be a closer match for types resolved earlier, or the first match for one
    // that had none, so those answers are worked out again.
    registry.resolved.clear();
    return *entry;
}

const TClassInfo* GetClass(std::string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // Searches in registration order, so if two classes share an unqualified name, the one
    // registered first is found.
    for (const auto& info : registry.classes)
        if (SameText(info->ClassName(), name)) return info.get();
    return nullptr;
}

const TClassInfo& FindClass(std::string_view name) {
    if (const TClassInfo* info = GetClass(name)) return *info;
    throw EClassNotFound("Class " + std::string(name) + " not found");
}

const TClassInfo* GetClassInfo(const std::type_info& type) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto it = registry.byType.find(std::type_index(type));
    return it == registry.byType.end() ? nullptr : it->second;
}

const TClassInfo* GetClassInfo(const TObject* object) {
    if (!object) return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // typeid looks at the dynamic type here, which is why null has to be ruled out first.
    const auto key = std::type_index(typeid(*object));
    if (const auto it = registry.byType.find(key); it != registry.byType.end()) return it->second;
    if (const auto it = registry.resolved.find(key); it != registry.resolved.end()) return it->second;
    // A class without a table of its own: the most derived registered
    // class it inherits from.
    const TClassInfo* best = nullptr;
    // Takes the candidates in any order: for an unregistered descendant of TB, itself derived from
    // TA, finding TA first lets TB replace it, while finding TB first keeps it because TA does not
    // inherit from TB.
    for (const auto& info : registry.classes) {
        if (!info->IsInstance(object)) continue;
        if (!best || info->InheritsFrom(best)) best = info.get();
    }
    // A null result is remembered too, so a type without any registered ancestor is searched for
    // just once until the next registration.
    registry.resolved.emplace(key, best);
    return best;
}

// --- TClassInfo

TClassInfo::TClassInfo(std::string name, const std::type_info& type, const std::type_info* parentType,
                       std::function<void(TClassInfo&)> define, bool (*isInstance)(const TObject*),
                       TCreateKind createKind, Factory factory)
    : FName(UnqualifiedName(std::move(name))),
      FType(&type),
      FParentType(parentType),
      FDefine(std::move(define)),
      FIsInstance(isInstance),
      FCreateKind(createKind),
      FFactory(std::move(factory)) {}

void TClassInfo::EnsureDefined() const {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // FDefining stops recursion: when the define function asks this class for its properties, the
    // call returns at once and sees the table as filled so far.
    if (FDefined || FDefining) return;
    FDefining = true;
    if (FParentType) {
        FParent = GetClassInfo(*FParentType);
        if (!FParent) {
            // Reset before throwing, so that a later call tries again and can succeed once the
            // base class has been registered.
            FDefining = false;
            throw EPropertyError("The base class " + DemangledClassName(FParentType->name()) + " of " +
                                 FName + " has no published table");
        }
        // Starts from a copy of the parent's complete list, which also defines the parent first.
        // It must come before FDefine, because AddProperty looks for inherited entries to replace.
        FProperties = FParent->Properties();
    }
    // The table fills the registry's (modifiable) entry, once.
    if (FDefine)
        for (const auto& info : registry.classes)
            if (info.get() == this) FDefine(*info);
    FDefined = true;
    FDefining = false;
}

const TClassInfo* TClassInfo::Parent() const {
    EnsureDefined();
    return FParent;
}

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
    // A class counts as inheriting from itself. Comparing addresses is enough because the registry
    // holds one entry per type.
    for (const TClassInfo* info = this; info; info = info->Parent())
        if (info == other) return true;
    return false;
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
    for (const TClassInfo* info = this; info; info = info->Parent())
        if (SameText(info->FName, className)) return true;
    return false;
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
    // The reference points into this entry, whose list is complete after this call, except when
    // the call comes from within the define function.
    EnsureDefined();
    return FProperties;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
    // The list already contains the inherited properties, so the parents need no search of their
    // own.
    for (const TPropInfo* prop : Properties())
        if (SameText(prop->Name(), name)) return prop;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    EnsureDefined();
    // Methods, unlike properties, are not copied down, so the chain is walked. Starting at the
    // class itself lets a descendant's method hide one of the same name in a base.
    for (const TClassInfo* info = this; info; info = info->Parent())
        for (const TMethodInfo& method : info->FMethods)
            if (SameText(method.Name, name)) return &method;
    return nullptr;
}

void TClassInfo::AddProperty(std::unique_ptr<TPropInfo> property) {
    property->FClass = this;
    // A redeclaration in a descendant replaces the base's entry in place.
    const auto same = std::find_if(FProperties.begin(), FProperties.end(), [&](const TPropInfo* p) {
        return SameText(p->Name(), property->Name());
    });
    // Keeps the position of the base's entry, so the order of properties stays the same in
    // descendants. Only this class's copy of the list changes; the parent still lists its own
    // property.
    if (same != FProperties.end()) *same = property.get();
    else FProperties.push_back(property.get());
    // FOwnProperties owns the object and FProperties merely points to it, so the move has to come
    // after the pointer was taken. The object itself does not move.
    FOwnProperties.push_back(std::move(property));
}

void TClassInfo::AddMethod(TMethodInfo method) { FMethods.push_back(std::move(method)); }

TComponent* TClassInfo::CreateComponent(TComponent* owner) const {
    // The kind check is what makes the unchecked static_cast below valid, and it ensures that the
    // factory receives the sort of owner it expects.
    if (FCreateKind != ckComponentCreate)
        throw EPropertyError("Class " + FName + " cannot be created as a component");
    return static_cast<TComponent*>(FFactory(owner));
}

TCollectionItem* TClassInfo::CreateCollectionItem(TCollection* collection) const {
    if (FCreateKind != ckItemCreate)
        throw EPropertyError("Class " + FName + " cannot be created as a collection item");
    return static_cast<TCollectionItem*>(FFactory(collection));
}

TPersistent* TClassInfo::CreatePersistent() const {
    if (FCreateKind != ckPlainCreate) throw EPropertyError("Class " + FName + " cannot be created");
    // The factory gets nullptr since a plain class has neither an owner nor a collection to join.
    return dynamic_cast<TPersistent*>(FFactory(nullptr));
}

// --- type infos

const TClassInfo* TTypeInfo::GetClassInfo() const {
    // The qualifier is needed: inside this member the plain name would find the member itself and
    // not the registry lookup. Types without a ClassType give null.
    return ClassType ? vx::GetClassInfo(*ClassType) : nullptr;
}

const TTypeInfo& BooleanTypeInfo() {
    // Built once and kept for the life of the program, so other type infos may hold its address,
    // as a set does for its element type in CompType.
    static const TTypeInfo info = [] {
        TTypeInfo t;
        t.Kind = tkEnumeration;
        t.Name = "Boolean";
        t.OrdType = otUByte;
        t.MinValue = 0;
        t.MaxValue = 1;
        t.EnumNames = {"False", "True"};
        return t;
    }();
    return info;
}

const TTypeInfo& StringTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo t;
        t.Kind = tkString;
        t.Name = "string";
        return t;
    }();
    return info;
}

const TTypeInfo& DateTimeTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo t = detail::MakeFloatInfo("TDateTime", ftDouble);
        t.IsDate = true;
        return t;
    }();
    return info;
}

const TTypeInfo& CurrencyTypeInfo() {
    static const TTypeInfo info = detail::MakeFloatInfo("Currency", ftCurr);
    return info;
}

TTypeInfo MakeEnumTypeInfo(const char* name, const char* memberList,
                           std::initializer_list<std::int64_t> values) {
    TTypeInfo t;
    t.Kind = tkEnumeration;
    t.Name = UnqualifiedName(name);
    t.OrdType = otUByte;
    std::vector<std::string> names;
    std::string_view list(memberList);
    while (!list.empty()) {
        // Splits the member list at commas and reduces each part to a bare name, so "vx::a, vx::b"
        // gives "a" and "b". At the last part find returns npos, substr takes all that remains and
        // the loop ends.
        const auto comma = list.find(',');
        names.push_back(UnqualifiedName(Trim(list.substr(0, comma))));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (values.size() == 0) return t;
    t.MinValue = *std::min_element(values.begin(), values.end());
    t.MaxValue = *std::max_element(values.begin(), values.end());
    // One slot for each ordinal from MinValue to MaxValue: members a = 1 and b = 3 give three
    // slots, "a", "" and "b". The empty one marks a value without a name.
    t.EnumNames.assign(static_cast<std::size_t>(t.MaxValue - t.MinValue + 1), std::string());
    std::size_t i = 0;
    for (const std::int64_t value : values) {
        // Names and values are paired by position, so both must come in the same order. If two
        // members share a value, the later name takes the slot.
        if (i < names.size()) t.EnumNames[static_cast<std::size_t>(value - t.MinValue)] = names[i];
        ++i;
    }
    return t;
}

TTypeInfo MakeIntegerTypeInfo(std::string name, const TTypeInfo& base,
                              bool (*intToIdent)(std::int64_t, std::string&),
                              bool (*identToInt)(std::string_view, std::int64_t&)) {
    // Copies the kind, ordinal type and range of base, so the new type differs only in its name
    // and in how values convert to and from identifiers.
    TTypeInfo t = base;
    t.Name = std::move(name);
    t.IntToIdent = intToIdent;
    t.IdentToInt = identToInt;
    return t;
}

namespace detail {

TTypeInfo MakeIntegerInfo(const char* name, TOrdType ordType, std::int64_t min, std::int64_t max,
                          bool is64) {
    TTypeInfo t;
    // Only the kind depends on is64; the limits are stored just as the caller gives them.
    t.Kind = is64 ? tkInt64 : tkInteger;
    t.Name = name;
    t.OrdType = ordType;
    t.MinValue = min;
    t.MaxValue = max;
    return t;
}

TTypeInfo MakeFloatInfo(const char* name, TFloatType floatType) {
    TTypeInfo t;
    t.Kind = tkFloat;
    t.Name = name;
    t.FloatType = floatType;
    return t;
}

TTypeInfo MakeSetInfo(const TTypeInfo& element) {
    TTypeInfo t;
    t.Kind = tkSet;
    t.Name = "set of " + element.Name;
    // Keeps the address and not a copy, so element must outlive the set's type info.
    t.CompType = &element;
    return t;
}

TTypeInfo MakeClassInfo(const std::type_info& type, TClassKind kind) {
    TTypeInfo t;
    t.Kind = tkClass;
    t.Name = DemangledClassName(type.name());
    t.ClassKind = kind;
    t.ClassType = &type;
    return t;
}

TTypeInfo MakeMethodInfo(const std::type_info& signature) {
    TTypeInfo t;
    t.Kind = tkMethod;
    t.Name = "method";
    t.Signature = &signature;
    return t;
}

}  // namespace detail

std::string GetEnumName(const TTypeInfo& type, std::int64_t value) {
    if (value < type.MinValue || value > type.MaxValue) return {};
    const auto index = static_cast<std::size_t>(value - type.MinValue);
    // The second check matters for types that have a range but no names, such as plain integers:
    // they give an empty string instead of reading past the list.
    return index < type.EnumNames.size() ? type.EnumNames[index] : std::string();
}

std::int64_t GetEnumValue(const TTypeInfo& type, std::string_view name) {
    for (std::size_t i = 0; i < type.EnumNames.size(); ++i)
        if (!type.EnumNames[i].empty() && SameText(type.EnumNames[i], name))
            return type.MinValue + static_cast<std::int64_t>(i);
    return -1;
}

std::string SetToString(const TTypeInfo& setType, std::uint64_t bits, bool brackets) {
    std::string result;
    const TTypeInfo* element = setType.CompType;
    // Bit i stands for the element with ordinal i. For a set of Boolean, bits 3 gives
    // "False,True", while bits 5 gives "False,2" because ordinal 2 has no name.
    for (int i = 0; i < 64; ++i) {
        if (!(bits & (std::uint64_t{1} << i))) continue;
        std::string name = element ? GetEnumName(*element, i) : std::string();
        if (name.empty()) name = std::to_string(i);
        if (!result.empty()) result += ',';
        result += name;
    }
    return brackets ? "[" + result + "]" : result;
}

std::uint64_t StringToSet(const TTypeInfo& setType, std::string_view text) {
    std::string body = Trim(text);
    // The brackets are optional, but are removed only as a pair.
    if (body.size() >= 2 && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
    std::uint64_t bits = 0;
    std::string_view rest(body);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string name = Trim(rest.substr(0, comma));
        // Blank parts are passed over, so "[]" gives 0 and a trailing comma does no harm.
        if (!name.empty()) {
            const std::int64_t value = setType.CompType ? GetEnumValue(*setType.CompType, name) : -1;
            // Must come before the shift, which is defined only for 0 to 63. For a set of Boolean,
            // "[True]" has the value 1 and sets bit 1, giving 2.
            if (value < 0 || value > 63)
                throw EPropertyConvertError("Invalid set member " + name + " of " + setType.Name);
            bits |= std::uint64_t{1} << value;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return bits;
}

// --- TPropInfo

bool TPropInfo::IsStored(const TObject* instance) const { return !FStored || FStored(instance); }

// This accessor and the nine after it give no value: each ends in KindError, which names the kind
// of access that was wrong, as in "Property Caption is not an ordinal property".
std::int64_t TPropInfo::GetOrd(const TObject*) const { KindError("an ordinal"); }
void TPropInfo::SetOrd(TObject*, std::int64_t) const { KindError("an ordinal"); }
double TPropInfo::GetFloat(const TObject*) const { KindError("a float"); }
void TPropInfo::SetFloat(TObject*, double) const { KindError("a float"); }
std::string TPropInfo::GetStr(const TObject*) const { KindError("a string"); }
void TPropInfo::SetStr(TObject*, const std::string&) const { KindError("a string"); }
TObject* TPropInfo::GetObject(const TObject*) const { KindError("a class"); }
void TPropInfo::SetObject(TObject*, TObject*) const { KindError("a class"); }
TMethodValue TPropInfo::GetMethod(const TObject*) const { KindError("a method"); }
void TPropInfo::SetMethod(TObject*, const TMethodValue&) const { KindError("a method"); }

void TPropInfo::KindError(const char* wanted) const {
    throw EPropertyError("Property " + FName + " is not " + wanted + " property");
}

void TPropInfo::InstanceError(const TObject* instance) const {
    throw EPropertyError("Property " + FName + " does not belong to " +
                         (instance ? instance->ClassName() : std::string("nil")));
}

void TPropInfo::ReadOnlyError() const { throw EPropertyError("Property " + FName + " is read-only"); }

void TPropInfo::RangeError(std::int64_t value) const {
    throw EPropertyConvertError(std::to_string(value) + " is not a valid value of property " + FName +
                                " (" + FType->Name + ")");
}

// --- access by name

const TPropInfo* GetPropInfo(const TClassInfo* info, std::string_view name) {
    return info ? info->FindProperty(name) : nullptr;
}

const TPropInfo* GetPropInfo(const TObject* object, std::string_view name) {
    // A null object has no class info, and the overload above turns that into a null property, so
    // no separate check is needed.
    return GetPropInfo(GetClassInfo(object), name);
}

std::vector<const TPropInfo*> GetPropList(const TObject* object) {
    const TClassInfo* info = GetClassInfo(object);
    // Returns a copy that the caller may sort or filter without touching the class's table.
    return info ? info->Properties() : std::vector<const TPropInfo*>();
}

bool IsPublishedProp(const TObject* object, std::string_view name) {
    return GetPropInfo(object, name) != nullptr;
}

bool PropIsType(const TObject* object, std::string_view name, TTypeKind kind) {
    return Prop(object, name).Kind() == kind;
}

const TTypeInfo& GetPropType(const TPropInfo* prop) { return prop->PropType(); }

std::int64_t GetOrdProp(const TObject* object, std::string_view name) {
    return Prop(object, name).GetOrd(object);
}
void SetOrdProp(TObject* object, std::string_view name, std::int64_t value) {
    Prop(object, name).SetOrd(object, value);
}
std::int64_t GetInt64Prop(const TObject* object, std::string_view name) {
    // GetOrd already carries 64 bits, so this shares the ordinal path, as SetInt64Prop does.
    return GetOrdProp(object, name);
}
void SetInt64Prop(TObject* object, std::string_view name, std::int64_t value) {
    SetOrdProp(object, name, value);
}

std::string GetEnumProp(const TObject* object, std::string_view name) {
    const TPropInfo& prop = Prop(object, name);
    // A value outside the type's range, or one without a name, gives an empty string.
    return GetEnumName(prop.PropType(), prop.GetOrd(object));
}

void SetEnumProp(TObject* object, std::string_view name, std::string_view value) {
    const TPropInfo& prop = Prop(object, name);
    const std::int64_t ordinal = GetEnumValue(prop.PropType(), value);
    // Checked before SetOrd, so an unknown name raises and leaves the property as it was.
    if (ordinal < 0)
        throw EPropertyConvertError("Invalid enumeration value " + std::string(value) + " of " +
                                    prop.PropType().Name);
    prop.SetOrd(object, ordinal);
}

std::string GetSetProp(const TObject* object, std::string_view name, bool brackets) {
    const TPropInfo& prop = Prop(object, name);
    if (prop.Kind() != tkSet) throw EPropertyError("Property " + prop.Name() + " is not a set property");
    // The set travels through the ordinal accessor as a bit mask; the cast only reinterprets it as
    // unsigned, so bit 63 survives.
    return SetToString(prop.PropType(), static_cast<std::uint64_t>(prop.GetOrd(object)), brackets);
}

void SetSetProp(TObject* object, std::string_view name, std::string_view value) {
    const TPropInfo& prop = Prop(object, name);
    if (prop.Kind() != tkSet) throw EPropertyError("Property " + prop.Name() + " is not a set property");
    prop.SetOrd(object, static_cast<std::int64_t>(StringToSet(prop.PropType(), value)));
}

std::string GetStrProp(const TObject* object, std::string_view name) {
    return Prop(object, name).GetStr(object);
}
void SetStrProp(TObject* object, std::string_view name, const std::string& value) {
    Prop(object, name).SetStr(object, value);
}
double GetFloatProp(const TObject* object, std::string_view name) {
    return Prop(object, name).GetFloat(object);
}
void SetFloatProp(TObject* object, std::string_view name, double value) {
    Prop(object, name).SetFloat(object, value);
}
TObject* GetObjectProp(const TObject* object, std::string_view name) {
    return Prop(object, name).GetObject(object);
}
void SetObjectProp(TObject* object, std::string_view name, TObject* value) {
    Prop(object, name).SetObject(object, value);
}

std::string GetMethodName(const TObject* object, std::string_view name) {
    return Prop(object, name).GetMethod(object).Name;
}

void SetMethodProp(TObject* object, std::string_view name, TObject* root, std::string_view handlerName) {
    SetMethodProp(object, &Prop(object, name), root, handlerName);
}

void SetMethodProp(TObject* object, const TPropInfo* prop, TObject* root, std::string_view handlerName) {
    if (prop->Kind() != tkMethod) throw EPropertyError("Property " + prop->Name() + " is not an event");
    // An empty name detaches the handler; it is dealt with before the lookup, so root may be null
    // here.
    if (handlerName.empty()) {
        prop->SetMethod(object, {});
        return;
    }
    const TClassInfo* rootClass = GetClassInfo(root);
    // The handler is looked up in the class of root, not of object, because it is root's method
    // that the event will call.
    const TMethodInfo* method = rootClass ? rootClass->FindMethod(handlerName) : nullptr;
    if (!method)
        throw EPropertyError("Method " + std::string(handlerName) + " not found" +
                             (root ? " in " + root->ClassName() : std::string()));
    // Compares the type_info objects and not their addresses, since one type may be described by
    // more than one object. A mismatch must stop here, before the bound method is stored under the
    // wrong signature.
    if (*method->Signature != *prop->PropType().Signature)
        throw EPropertyError("Method " + method->Name + " does not fit the event " + prop->Name());
    // Stores the name as the method declares it, not as the caller spelled it, and GetMethodName
    // returns that name later.
    prop->SetMethod(object, {method->Name, method->Bind(root)});
}

bool IsStoredProp(const TObject* object, std::string_view name) {
    return Prop(object, name).IsStored(object);
}

}  // namespace vx
