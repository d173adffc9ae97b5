#pragma once

// Run-time type information: registered classes with their published
// properties, and typed access to those properties by name.
//
// A class declares its published properties in one table at the end of
// its .cpp, in declaration order; the base class's properties come first:
//
//     VX_PUBLISHED(TColumnVX, TCollectionItem) {
//         Property("Alignment", &TColumnVX::GetAlignment, &TColumnVX::SetAlignment)
//             .Stored(&TColumnVX::IsAlignmentStored);
//         Property("ButtonStyle", &TColumnVX::GetButtonStyle, &TColumnVX::SetButtonStyle)
//             .Default(cbsAuto);
//         Property("Title", &TColumnVX::GetTitle, &TColumnVX::SetTitle);   // nested object
//         Event("OnClick", &TColumnVX::OnClick);                          // TEvent member
//     }
//
// Property kinds follow from the reader's result type: integers (64-bit
// ones are tkInt64), bool and enumerations (declared with VX_ENUM),
// TSet<enum>, float/double (.Type(DateTimeTypeInfo()) for dates), string,
// and pointers to classes: a TComponent is a reference to another
// component, a TCollection is streamed item by item, TStrings as its lines,
// any other TPersistent as its own published properties. Readers must be
// const; stored tests are `bool () const`. Private readers, writers and
// stored tests are reachable when the class says VX_PUBLISHED_ACCESS.
//
// A form (any root component) lists the methods its events may be bound
// to by name:
//
//     VX_PUBLISHED(TMainForm, TForm) {
//         Method("GridTitleBtnClick", &TMainForm::GridTitleBtnClick);
//     }
//
// A registered class is found by name (FindClass) and can be created by
// the form reader when it has the usual constructor: T(TComponent* owner)
// for components, T(TCollection*) for collection items, T() otherwise.

#include <any>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/persistent.h"
#include "platform/classes/streams.h"
#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/strings.h"

namespace vx {

VX_DECLARE_EXCEPTION(EPropertyError, Exception);
VX_DECLARE_EXCEPTION(EPropertyConvertError, Exception);

enum TTypeKind : std::uint8_t {
    tkUnknown,
    tkInteger,
    tkEnumeration,  // also Boolean
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkInt64,
};

enum TOrdType : std::uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong, otSQWord, otUQWord };
enum TFloatType : std::uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// What a class-typed property holds and how streams carry it.
enum TClassKind : std::uint8_t {
    ckPersistent,  // an owned object, streamed by its own properties
    ckCollection,  // an owned collection, streamed item by item
    ckStrings,     // an owned string list, streamed as its lines
    ckComponent,   // a reference to another component, streamed by name
};

class TClassInfo;

// The type of a property.
struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    std::string Name;  // "Integer", "Boolean", "TSortMarkerVX", "TDBGridColumnsVX"
    // tkInteger, tkInt64, tkEnumeration: the range of values.
    TOrdType OrdType = otSLong;
    std::int64_t MinValue = 0;
    std::int64_t MaxValue = 0;
    // tkEnumeration: the member names, for ordinals MinValue .. MaxValue.
    std::vector<std::string> EnumNames;
    // tkSet: the members' enumeration.
    const TTypeInfo* CompType = nullptr;
    // tkFloat.
    TFloatType FloatType = ftDouble;
    bool IsDate = false;  // a TDateTime
    // tkClass.
    TClassKind ClassKind = ckPersistent;
    const std::type_info* ClassType = nullptr;
    // tkMethod: the handler signature.
    const std::type_info* Signature = nullptr;
    // tkInteger types whose values have names in streams (colours): both
    // or neither.
    bool (*IntToIdent)(std::int64_t value, std::string& ident) = nullptr;
    bool (*IdentToInt)(std::string_view ident, std::int64_t& value) = nullptr;

    // tkClass: the registered class, or nullptr.
    const TClassInfo* GetClassInfo() const;
};

const TTypeInfo& BooleanTypeInfo();
const TTypeInfo& StringTypeInfo();
// A double holding a TDateTime (streamed as a date).
const TTypeInfo& DateTimeTypeInfo();
// A double holding a currency amount (streamed as fixed point, 4 decimals).
const TTypeInfo& CurrencyTypeInfo();

// Builds an enumeration's type info from its member list as written in
// VX_ENUM ("a, b, c") and the members' values.
TTypeInfo MakeEnumTypeInfo(const char* name, const char* memberList,
                           std::initializer_list<std::int64_t> values);
// An integer type under its own name, with named values.
TTypeInfo MakeIntegerTypeInfo(std::string name, const TTypeInfo& base,
                              bool (*intToIdent)(std::int64_t, std::string&),
                              bool (*identToInt)(std::string_view, std::int64_t&));

// Declares an enumeration's member names for streams, right after the enum
// in the enum's own namespace; members listed in ordinal order:
//     enum TSortMarkerVX : std::uint8_t { smNoneVx, smDownVx, smUpVx };
//     VX_ENUM(TSortMarkerVX, smNoneVx, smDownVx, smUpVx)
#define VX_ENUM(Enum, ...)                                                                  \
    inline const ::vx::TTypeInfo& VxTypeInfo(Enum*) {                                        \
        static const ::vx::TTypeInfo info = ::vx::MakeEnumTypeInfo(#Enum, #__VA_ARGS__, {__VA_ARGS__}); \
        return info;                                                                         \
    }

// The name of member value of an enumeration ("" when out of range); the
// ordinal of a name (case-insensitive), -1 when absent.
std::string GetEnumName(const TTypeInfo& type, std::int64_t value);
std::int64_t GetEnumValue(const TTypeInfo& type, std::string_view name);
// "a,b" (with brackets: "[a,b]") for the bits of a set; the reverse raises
// EPropertyConvertError for an unknown member.
std::string SetToString(const TTypeInfo& setType, std::uint64_t bits, bool brackets = false);
std::uint64_t StringToSet(const TTypeInfo& setType, std::string_view text);

// A method property's value: the handler's name and the bound function
// (a std::function of the event's signature, or empty).
struct TMethodValue {
    std::string Name;
    std::any Function;
};

// A published property. Values pass through the class's reader and
// writer. Asking for a value of another kind raises EPropertyError.
class TPropInfo {
public:
    TPropInfo(std::string name, const TTypeInfo& type) : FName(std::move(name)), FType(&type) {}
    TPropInfo(const TPropInfo&) = delete;
    TPropInfo& operator=(const TPropInfo&) = delete;
    virtual ~TPropInfo() = default;

    const std::string& Name() const { return FName; }
    const TTypeInfo& PropType() const { return *FType; }
    TTypeKind Kind() const { return FType->Kind; }
    // The class whose table declares the property.
    const TClassInfo* DeclaringClass() const { return FClass; }
    virtual bool IsWritable() const = 0;

    // The declared default: ordinal kinds (as GetOrd gives it) and floats.
    bool HasDefault() const { return FDefault.has_value(); }
    std::int64_t DefaultOrd() const { return FDefault.value_or(0); }
    // True when the instance's value equals the declared default.
    virtual bool IsDefaultValue(const TObject* instance) const = 0;
    // The stored test: true unless the table says otherwise.
    bool IsStored(const TObject* instance) const;

    // tkInteger, tkInt64, tkEnumeration (ordinal), tkSet (bits).
    virtual std::int64_t GetOrd(const TObject* instance) const;
    // Raises EPropertyConvertError for a value outside the type's range.
    virtual void SetOrd(TObject* instance, std::int64_t value) const;
    virtual double GetFloat(const TObject* instance) const;
    virtual void SetFloat(TObject* instance, double value) const;
    virtual std::string GetStr(const TObject* instance) const;
    virtual void SetStr(TObject* instance, const std::string& value) const;
    // tkClass. SetObject raises EPropertyConvertError for an object of
    // another class.
    virtual TObject* GetObject(const TObject* instance) const;
    virtual void SetObject(TObject* instance, TObject* value) const;
    // tkMethod.
    virtual TMethodValue GetMethod(const TObject* instance) const;
    virtual void SetMethod(TObject* instance, const TMethodValue& value) const;

protected:
    [[noreturn]] void KindError(const char* wanted) const;
    [[noreturn]] void InstanceError(const TObject* instance) const;
    [[noreturn]] void ReadOnlyError() const;
    [[noreturn]] void RangeError(std::int64_t value) const;

private:
    friend class TClassInfo;
    template <typename, typename> friend class TPropertyBuilder;
    std::string FName;
    const TTypeInfo* FType;
    const TClassInfo* FClass = nullptr;
    std::optional<std::int64_t> FDefault;  // ordinal kinds; floats keep the bits of the double
    std::function<bool(const TObject*)> FStored;
};

// A method that events of components read with this root may be bound to.
struct TMethodInfo {
    std::string Name;
    const std::type_info* Signature = nullptr;
    // Makes the bound function (std::function of the signature) for root.
    std::function<std::any(TObject* root)> Bind;
};

// A registered class.
class TClassInfo {
public:
    using Factory = std::function<TObject*(TObject* owner)>;
    enum TCreateKind : std::uint8_t { ckNone, ckComponentCreate, ckItemCreate, ckPlainCreate };

    TClassInfo(std::string name, const std::type_info& type, const std::type_info* parentType,
               std::function<void(TClassInfo&)> define, bool (*isInstance)(const TObject*),
               TCreateKind createKind, Factory factory);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const std::string& ClassName() const { return FName; }
    const std::type_info& Type() const { return *FType; }
    // The registered base class; nullptr for a root of the hierarchy.
    const TClassInfo* Parent() const;
    bool InheritsFrom(const TClassInfo* other) const;
    bool InheritsFrom(std::string_view className) const;
    bool IsInstance(const TObject* object) const { return FIsInstance(object); }

    // The published properties, the base class's first, each class's in
    // declaration order.
    const std::vector<const TPropInfo*>& Properties() const;
    // By name, case-insensitive; nullptr when absent.
    const TPropInfo* FindProperty(std::string_view name) const;
    // The method table, the base class's included; nullptr when absent.
    const TMethodInfo* FindMethod(std::string_view name) const;

    // Creation by the form reader. Each raises EClassNotFound-like
    // EReadError text through the caller when the class lacks that
    // constructor; CanCreate* tell beforehand.
    bool IsComponentClass() const { return FCreateKind == ckComponentCreate; }
    bool IsCollectionItemClass() const { return FCreateKind == ckItemCreate; }
    TComponent* CreateComponent(TComponent* owner) const;
    TCollectionItem* CreateCollectionItem(TCollection* collection) const;
    TPersistent* CreatePersistent() const;

    // Used by the tables (TPublishedBuilder).
    void AddProperty(std::unique_ptr<TPropInfo> property);
    void AddMethod(TMethodInfo method);

private:
    void EnsureDefined() const;

    std::string FName;
    const std::type_info* FType;
    const std::type_info* FParentType;
    std::function<void(TClassInfo&)> FDefine;
    bool (*FIsInstance)(const TObject*);
    TCreateKind FCreateKind;
    Factory FFactory;

    mutable bool FDefined = false;
    mutable bool FDefining = false;
    mutable const TClassInfo* FParent = nullptr;
    mutable std::vector<std::unique_ptr<TPropInfo>> FOwnProperties;
    mutable std::vector<const TPropInfo*> FProperties;
    mutable std::vector<TMethodInfo> FMethods;
};

// --- the class registry

// Registers a class (the tables do it for their class); returns the entry.
// A second registration of the same type returns the first entry.
const TClassInfo& RegisterClassInfo(std::unique_ptr<TClassInfo> info);
// The class registered under name (case-insensitive), or nullptr.
const TClassInfo* GetClass(std::string_view name);
// The same; raises EClassNotFound "Class TX not found" when absent.
const TClassInfo& FindClass(std::string_view name);
// The registered class of exactly this C++ type, or nullptr.
const TClassInfo* GetClassInfo(const std::type_info& type);
template <typename T>
const TClassInfo* ClassInfoOf() {
    return GetClassInfo(typeid(T));
}
// The most derived registered class of object; nullptr when none.
const TClassInfo* GetClassInfo(const TObject* object);

// Makes sure T is registered (it has a published table) and returns it;
// raises EPropertyError otherwise. For code that creates classes by name.
template <typename T>
const TClassInfo& RegisterClass() {
    if (const TClassInfo* info = GetClassInfo(typeid(T))) return *info;
    throw EPropertyError("Class " + DemangledClassName(typeid(T).name()) +
                         " has no published table and cannot be registered.");
}

// --- property access by name

// The property of object's class with that name (case-insensitive), or
// nullptr when absent (also for a nil object or unregistered class).
const TPropInfo* GetPropInfo(const TObject* object, std::string_view name);
const TPropInfo* GetPropInfo(const TClassInfo* info, std::string_view name);
std::vector<const TPropInfo*> GetPropList(const TObject* object);
bool IsPublishedProp(const TObject* object, std::string_view name);
bool PropIsType(const TObject* object, std::string_view name, TTypeKind kind);
const TTypeInfo& GetPropType(const TPropInfo* prop);

// The typed accessors raise EPropertyError "Property X not found" for a
// missing name and EPropertyError for a property of another kind.
std::int64_t GetOrdProp(const TObject* object, std::string_view name);
void SetOrdProp(TObject* object, std::string_view name, std::int64_t value);
std::int64_t GetInt64Prop(const TObject* object, std::string_view name);
void SetInt64Prop(TObject* object, std::string_view name, std::int64_t value);
// Enumerations by member name.
std::string GetEnumProp(const TObject* object, std::string_view name);
void SetEnumProp(TObject* object, std::string_view name, std::string_view value);
// Sets as "a,b" (brackets optional on input).
std::string GetSetProp(const TObject* object, std::string_view name, bool brackets = false);
void SetSetProp(TObject* object, std::string_view name, std::string_view value);
std::string GetStrProp(const TObject* object, std::string_view name);
void SetStrProp(TObject* object, std::string_view name, const std::string& value);
double GetFloatProp(const TObject* object, std::string_view name);
void SetFloatProp(TObject* object, std::string_view name, double value);
TObject* GetObjectProp(const TObject* object, std::string_view name);
void SetObjectProp(TObject* object, std::string_view name, TObject* value);
// The handler name of an event property ("" when unbound or bound to an
// unnamed function).
std::string GetMethodName(const TObject* object, std::string_view name);
// Binds an event property to root's published method handlerName (root's
// method table); an empty name clears the event. Raises EPropertyError
// when the method is missing or its signature differs.
void SetMethodProp(TObject* object, std::string_view name, TObject* root,
                   std::string_view handlerName);
void SetMethodProp(TObject* object, const TPropInfo* prop, TObject* root,
                   std::string_view handlerName);
bool IsStoredProp(const TObject* object, std::string_view name);

// --- type infos of C++ types

namespace detail {

template <typename T>
struct SetTraits : std::false_type {};
template <typename E>
struct SetTraits<TSet<E>> : std::true_type {
    using Element = E;
};

template <typename T>
struct EventTraits : std::false_type {};
template <typename Sig>
struct EventTraits<TEvent<Sig>> : std::true_type {
    using Signature = Sig;
};

TTypeInfo MakeIntegerInfo(const char* name, TOrdType ordType, std::int64_t min, std::int64_t max,
                          bool is64);
TTypeInfo MakeFloatInfo(const char* name, TFloatType floatType);
TTypeInfo MakeSetInfo(const TTypeInfo& element);
TTypeInfo MakeClassInfo(const std::type_info& type, TClassKind kind);
TTypeInfo MakeMethodInfo(const std::type_info& signature);

template <typename T>
const TTypeInfo& IntegerTypeInfo() {
    static const TTypeInfo info = [] {
        constexpr bool s = std::is_signed_v<T>;
        constexpr auto size = sizeof(T);
        const char* name = size == 1 ? (s ? "ShortInt" : "Byte")
                           : size == 2 ? (s ? "SmallInt" : "Word")
                           : size == 4 ? (s ? "Integer" : "Cardinal")
                                       : (s ? "Int64" : "UInt64");
        const TOrdType ord = size == 1 ? (s ? otSByte : otUByte)
                             : size == 2 ? (s ? otSWord : otUWord)
                             : size == 4 ? (s ? otSLong : otULong)
                                         : (s ? otSQWord : otUQWord);
        const auto max = size == 8 && !s ? std::numeric_limits<std::int64_t>::max()
                                         : static_cast<std::int64_t>(std::numeric_limits<T>::max());
        return MakeIntegerInfo(name, ord, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                               max, size == 8);
    }();
    return info;
}

template <typename C>
constexpr TClassKind ClassKindOf() {
    if constexpr (std::is_base_of_v<TComponent, C>) return ckComponent;
    else if constexpr (std::is_base_of_v<TCollection, C>) return ckCollection;
    else if constexpr (std::is_base_of_v<TStrings, C>) return ckStrings;
    else {
        static_assert(std::is_base_of_v<TPersistent, C>,
                      "class properties hold components, collections, string lists or persistent objects");
        return ckPersistent;
    }
}

}  // namespace detail

// The type info of a property of C++ type T.
template <typename T>
const TTypeInfo& TypeInfo() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return BooleanTypeInfo();
    } else if constexpr (std::is_enum_v<U>) {
        return VxTypeInfo(static_cast<U*>(nullptr));
    } else if constexpr (std::is_integral_v<U>) {
        return detail::IntegerTypeInfo<U>();
    } else if constexpr (std::is_same_v<U, float>) {
        static const TTypeInfo info = detail::MakeFloatInfo("Single", ftSingle);
        return info;
    } else if constexpr (std::is_same_v<U, double>) {
        static const TTypeInfo info = detail::MakeFloatInfo("Double", ftDouble);
        return info;
    } else if constexpr (std::is_same_v<U, long double>) {
        static const TTypeInfo info = detail::MakeFloatInfo("Extended", ftExtended);
        return info;
    } else if constexpr (std::is_same_v<U, std::string>) {
        return StringTypeInfo();
    } else if constexpr (detail::SetTraits<U>::value) {
        static const TTypeInfo info =
            detail::MakeSetInfo(TypeInfo<typename detail::SetTraits<U>::Element>());
        return info;
    } else if constexpr (detail::EventTraits<U>::value) {
        static const TTypeInfo info =
            detail::MakeMethodInfo(typeid(typename detail::EventTraits<U>::Signature));
        return info;
    } else if constexpr (std::is_pointer_v<U> && std::is_class_v<std::remove_cv_t<std::remove_pointer_t<U>>>) {
        using C = std::remove_cv_t<std::remove_pointer_t<U>>;
        static const TTypeInfo info = detail::MakeClassInfo(typeid(C), detail::ClassKindOf<C>());
        return info;
    } else {
        static_assert(sizeof(U) == 0, "this type cannot be a published property");
    }
}

// --- the tables

namespace detail {

template <typename T>
const T* InstanceOf(const TObject* object) {
    return dynamic_cast<const T*>(object);
}
template <typename T>
T* InstanceOf(TObject* object) {
    return dynamic_cast<T*>(object);
}

// A property of class T with value type V, read and written through
// functions.
template <typename T, typename V>
class TProperty : public TPropInfo {
    static_assert(!std::is_pointer_v<V> || !std::is_const_v<std::remove_pointer_t<V>>,
                  "class readers return a pointer to the (modifiable) object");

public:
    using Getter = std::function<V(const T&)>;
    using Setter = std::function<void(T&, const V&)>;

    TProperty(std::string name, const TTypeInfo& type, Getter get, Setter set)
        : TPropInfo(std::move(name), type), FGet(std::move(get)), FSet(std::move(set)) {}

    bool IsWritable() const override { return static_cast<bool>(FSet); }

    bool IsDefaultValue(const TObject* instance) const override {
        if (!HasDefault()) return false;
        if constexpr (std::is_floating_point_v<V>) {
            const double value = static_cast<double>(Get(instance));
            const double def = std::bit_cast<double>(DefaultOrd());
            return value == def;
        } else if constexpr (IsOrdinal()) {
            return ToOrd(Get(instance)) == DefaultOrd();
        } else {
            return false;
        }
    }

    std::int64_t GetOrd(const TObject* instance) const override {
        if constexpr (IsOrdinal()) return ToOrd(Get(instance));
        else KindError("an ordinal");
    }
    void SetOrd(TObject* instance, std::int64_t value) const override {
        if constexpr (IsOrdinal()) Set(instance, FromOrd(value));
        else KindError("an ordinal");
    }
    double GetFloat(const TObject* instance) const override {
        if constexpr (std::is_floating_point_v<V>) return static_cast<double>(Get(instance));
        else KindError("a float");
    }
    void SetFloat(TObject* instance, double value) const override {
        if constexpr (std::is_floating_point_v<V>) Set(instance, static_cast<V>(value));
        else KindError("a float");
    }
    std::string GetStr(const TObject* instance) const override {
        if constexpr (std::is_same_v<V, std::string>) return Get(instance);
        else KindError("a string");
    }
    void SetStr(TObject* instance, const std::string& value) const override {
        if constexpr (std::is_same_v<V, std::string>) Set(instance, value);
        else KindError("a string");
    }
    TObject* GetObject(const TObject* instance) const override {
        if constexpr (std::is_pointer_v<V>) return Get(instance);
        else KindError("a class");
    }
    void SetObject(TObject* instance, TObject* value) const override {
        if constexpr (std::is_pointer_v<V>) {
            using C = std::remove_cv_t<std::remove_pointer_t<V>>;
            C* typed = value ? dynamic_cast<C*>(value) : nullptr;
            if (value && !typed)
                throw EPropertyConvertError("Property " + Name() + " cannot hold a " +
                                            value->ClassName() + ".");
            Set(instance, typed);
        } else {
            KindError("a class");
        }
    }

private:
    static constexpr bool IsOrdinal() {
        return std::is_integral_v<V> || std::is_enum_v<V> || SetTraits<V>::value;
    }
    static std::int64_t ToOrd(const V& value) {
        if constexpr (SetTraits<V>::value) return static_cast<std::int64_t>(value.Bits());
        else return static_cast<std::int64_t>(value);
    }
    V FromOrd(std::int64_t value) const {
        const TTypeInfo& type = PropType();
        if constexpr (SetTraits<V>::value) {
            const auto bits = static_cast<std::uint64_t>(value);
            const std::int64_t max = type.CompType ? type.CompType->MaxValue : 63;
            if (max < 63 && (bits >> (max + 1)) != 0) RangeError(value);
            return V(bits);
        } else {
            if (value < type.MinValue || value > type.MaxValue) RangeError(value);
            return static_cast<V>(value);
        }
    }
    V Get(const TObject* instance) const {
        const T* self = InstanceOf<T>(instance);
        if (!self) InstanceError(instance);
        return FGet(*self);
    }
    void Set(TObject* instance, const V& value) const {
        if (!FSet) ReadOnlyError();
        T* self = InstanceOf<T>(instance);
        if (!self) InstanceError(instance);
        FSet(*self, value);
    }

    Getter FGet;
    Setter FSet;
};

// An event property: a TEvent member of class T.
template <typename T, typename Sig>
class TEventProperty : public TPropInfo {
public:
    TEventProperty(std::string name, TEvent<Sig> T::*field)
        : TPropInfo(std::move(name), TypeInfo<TEvent<Sig>>()), FField(field) {}

    bool IsWritable() const override { return true; }
    bool IsDefaultValue(const TObject*) const override { return false; }

    TMethodValue GetMethod(const TObject* instance) const override {
        const T* self = InstanceOf<T>(instance);
        if (!self) InstanceError(instance);
        const TEvent<Sig>& event = self->*FField;
        TMethodValue value{event.HandlerName(), {}};
        if (event) value.Function = event.GetFunction();
        return value;
    }
    void SetMethod(TObject* instance, const TMethodValue& value) const override {
        T* self = InstanceOf<T>(instance);
        if (!self) InstanceError(instance);
        using Function = typename TEvent<Sig>::Function;
        Function function;
        if (value.Function.has_value()) {
            const Function* f = std::any_cast<Function>(&value.Function);
            if (!f)
                throw EPropertyConvertError("The handler " + value.Name +
                                            " does not fit the event " + Name() + ".");
            function = *f;
        }
        if (!function && value.Name.empty()) (self->*FField).Clear();
        else (self->*FField).Bind(std::move(function), value.Name);
    }

private:
    TEvent<Sig> T::*FField;
};

}  // namespace detail

// Chains the options of one property in a table.
template <typename T, typename V>
class TPropertyBuilder {
public:
    explicit TPropertyBuilder(TPropInfo& property) : FProperty(property) {}

    // The default value: a property equal to it is not written.
    TPropertyBuilder& Default(const V& value) {
        static_assert(std::is_integral_v<V> || std::is_enum_v<V> || detail::SetTraits<V>::value ||
                          std::is_floating_point_v<V>,
                      "defaults exist for ordinal, set and float properties");
        if constexpr (detail::SetTraits<V>::value)
            FProperty.FDefault = static_cast<std::int64_t>(value.Bits());
        else if constexpr (std::is_floating_point_v<V>)
            FProperty.FDefault = std::bit_cast<std::int64_t>(static_cast<double>(value));
        else
            FProperty.FDefault = static_cast<std::int64_t>(value);
        return *this;
    }
    // The stored test: the property is written only when it returns true.
    template <typename C>
    TPropertyBuilder& Stored(bool (C::*test)() const) {
        static_assert(std::is_base_of_v<C, T>, "the stored test belongs to the class or a base");
        FProperty.FStored = [test](const TObject* instance) {
            const T* self = detail::InstanceOf<T>(instance);
            return self && (self->*test)();
        };
        return *this;
    }
    TPropertyBuilder& Stored(bool stored) {
        FProperty.FStored = [stored](const TObject*) { return stored; };
        return *this;
    }
    // Another type info of the same kind (a date, a colour with names).
    TPropertyBuilder& Type(const TTypeInfo& type) {
        if (type.Kind != FProperty.Kind())
            throw EPropertyError("Property " + FProperty.Name() + " cannot take the type " +
                                 type.Name + ".");
        FProperty.FType = &type;
        return *this;
    }

private:
    TPropInfo& FProperty;
};

// The base of a class's table: Property, Event and Method add entries.
template <typename T>
class TPublishedBuilder {
public:
    explicit TPublishedBuilder(TClassInfo& info) : FInfo(info) {}

protected:
    // Reader and writer.
    template <typename C, typename R, typename A>
    auto Property(std::string name, R (C::*get)() const, void (C::*set)(A)) {
        static_assert(std::is_base_of_v<C, T>, "the reader belongs to the class or a base");
        using V = std::remove_cvref_t<R>;
        return Add<V>(std::move(name), [get](const T& self) -> V { return (self.*get)(); },
                      [set](T& self, const V& value) { (self.*set)(value); });
    }
    // Read only: nested objects, collections and string lists read into
    // the object the reader returns.
    template <typename C, typename R>
    auto Property(std::string name, R (C::*get)() const) {
        static_assert(std::is_base_of_v<C, T>, "the reader belongs to the class or a base");
        using V = std::remove_cvref_t<R>;
        return Add<V>(std::move(name), [get](const T& self) -> V { return (self.*get)(); }, nullptr);
    }
    // A plain field, read and written directly.
    template <typename C, typename M>
        requires(!detail::EventTraits<M>::value && !std::is_function_v<M>)
    auto Property(std::string name, M C::*field) {
        static_assert(std::is_base_of_v<C, T>, "the field belongs to the class or a base");
        return Add<M>(std::move(name), [field](const T& self) -> M { return self.*field; },
                      [field](T& self, const M& value) { self.*field = value; });
    }
    // An event (a TEvent member), bound by handler name in streams.
    template <typename C, typename Sig>
    void Event(std::string name, TEvent<Sig> C::*field) {
        static_assert(std::is_base_of_v<C, T>, "the event belongs to the class or a base");
        FInfo.AddProperty(std::make_unique<detail::TEventProperty<T, Sig>>(
            std::move(name), static_cast<TEvent<Sig> T::*>(field)));
    }
    // A method events may be bound to by name when T is the root.
    template <typename C, typename R, typename... Args>
    void Method(std::string name, R (C::*method)(Args...)) {
        static_assert(std::is_base_of_v<C, T>, "the method belongs to the class or a base");
        TMethodInfo info;
        info.Name = std::move(name);
        info.Signature = &typeid(R(Args...));
        info.Bind = [method](TObject* root) -> std::any {
            T* self = detail::InstanceOf<T>(root);
            if (!self) return {};
            return std::function<R(Args...)>(
                [self, method](Args... args) -> R { return (self->*method)(std::forward<Args>(args)...); });
        };
        FInfo.AddMethod(std::move(info));
    }

private:
    template <typename V>
    TPropertyBuilder<T, V> Add(std::string name, typename detail::TProperty<T, V>::Getter get,
                               typename detail::TProperty<T, V>::Setter set) {
        auto property = std::make_unique<detail::TProperty<T, V>>(std::move(name), TypeInfo<V>(),
                                                                  std::move(get), std::move(set));
        TPropInfo& ref = *property;
        FInfo.AddProperty(std::move(property));
        return TPropertyBuilder<T, V>(ref);
    }

    TClassInfo& FInfo;
};

// The table of class T; VX_PUBLISHED defines its Define.
template <typename T>
class TPublished : public TPublishedBuilder<T> {
public:
    using TPublishedBuilder<T>::TPublishedBuilder;
    void Define();
};

namespace detail {

template <typename T, typename Base>
const TClassInfo& RegisterPublished(const char* name) {
    static_assert(std::is_base_of_v<TObject, T>, "published classes derive from TObject");
    static_assert(std::is_base_of_v<Base, T>, "the base must be a base of the class");
    TClassInfo::TCreateKind kind = TClassInfo::ckNone;
    TClassInfo::Factory factory;
    if constexpr (!std::is_abstract_v<T>) {
        if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>) {
            kind = TClassInfo::ckComponentCreate;
            factory = [](TObject* owner) -> TObject* { return new T(dynamic_cast<TComponent*>(owner)); };
        } else if constexpr (std::is_base_of_v<TCollectionItem, T> &&
                             std::is_constructible_v<T, TCollection*>) {
            kind = TClassInfo::ckItemCreate;
            factory = [](TObject* owner) -> TObject* { return new T(dynamic_cast<TCollection*>(owner)); };
        } else if constexpr (std::is_default_constructible_v<T>) {
            kind = TClassInfo::ckPlainCreate;
            factory = [](TObject*) -> TObject* { return new T(); };
        }
    }
    const std::type_info* parent = std::is_same_v<Base, T> || std::is_same_v<Base, TObject>
                                       ? nullptr
                                       : &typeid(Base);
    return RegisterClassInfo(std::make_unique<TClassInfo>(
        name, typeid(T), parent,
        [](TClassInfo& info) {
            TPublished<T> table(info);
            table.Define();
        },
        [](const TObject* object) { return dynamic_cast<const T*>(object) != nullptr; }, kind,
        std::move(factory)));
}

}  // namespace detail

#define VX_PUBLISHED_CONCAT2(a, b) a##b
#define VX_PUBLISHED_CONCAT(a, b) VX_PUBLISHED_CONCAT2(a, b)

// The published table of Class (derived from Base, whose table comes
// first; TObject for a root). Write it at namespace scope of vx, at the
// end of the class's .cpp, followed by the table's body in braces.
#define VX_PUBLISHED(Class, Base)                                                      \
    template <>                                                                        \
    void ::vx::TPublished<Class>::Define();                                            \
    [[maybe_unused]] static const ::vx::TClassInfo& VX_PUBLISHED_CONCAT(vxPublished_, __COUNTER__) = \
        ::vx::detail::RegisterPublished<Class, Base>(#Class);                         \
    template <>                                                                        \
    void ::vx::TPublished<Class>::Define()

// Inside a class body: lets its table reach private readers, writers,
// stored tests and handler methods.
#define VX_PUBLISHED_ACCESS \
    template <typename>     \
    friend class ::vx::TPublished

}  // namespace vx
