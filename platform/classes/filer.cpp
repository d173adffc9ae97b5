/*
 * Saves a component tree to a tagged binary stream and rebuilds it from one. The writer goes from
 * WriteDescendent through WriteState and WriteData to single properties, leaving out values that
 * equal the default or the ancestor's; FPropPath and FAncestor carry the current place down and
 * are put back on the way up. The reader starts at ReadRootComponent, creates or finds components,
 * queues references in FFixups, and resolves them before EndLoading calls Loaded. FCreated and
 * FLoaded record what must be freed or brought back when a read fails.
 */
#include "platform/classes/filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/classes/form_format.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

using namespace formformat;

namespace {

// Restores a variable when the scope ends.
template <typename T>
class TRestore {
public:
    // FOld copies the variable before the body replaces it. The new value arrives by value, so it
    // may be built from the variable itself, as in FPropPath + name + ".". Passing the variable's
    // own value just saves it for later.
    TRestore(T& variable, T value) : FVariable(variable), FOld(variable) { FVariable = std::move(value); }
    // A copied guard would restore the variable twice, at two different times.
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;
    ~TRestore() { FVariable = std::move(FOld); }

private:
    T& FVariable;
    T FOld;
};

// The children a component writes, in order.
std::vector<TComponent*> ChildrenOf(const TComponent* component, TComponent* root) {
    // The children are gathered into a list first, so the caller walks them outside the
    // GetChildren callback. A null component gives an empty list, which lets WriteData ask for the
    // children of an ancestor it does not have.
    std::vector<TComponent*> children;
    if (component) component->GetChildren([&](TComponent* child) { children.push_back(child); }, root);
    return children;
}

TComponent* FindByName(const std::vector<TComponent*>& list, const std::string& name) {
    // An unnamed component matches nothing. Without this test it would pair with the first unnamed
    // entry of the list, since two empty names compare equal.
    if (name.empty()) return nullptr;
    for (TComponent* c : list)
        if (SameText(c->GetName(), name)) return c;
    return nullptr;
}

// Just the names count, because the name is what the stream holds; the code a handler points to
// may differ between a component and its ancestor.
bool SameMethod(const TMethodValue& a, const TMethodValue& b) { return a.Name == b.Name; }

TFindGlobalComponent& GlobalFinder() {
    // A function-local static is built on first use, so the finder can be set even while other
    // static objects are still being initialized. All readers share it.
    static TFindGlobalComponent finder;
    return finder;
}

}  // namespace

TFindGlobalComponent SetFindGlobalComponent(TFindGlobalComponent find) {
    // The former finder goes back to the caller, who can put it back later. With no finder set, a
    // reference such as "Other.Button1" into another root cannot be resolved and FixupReferences
    // raises.
    TFindGlobalComponent old = std::move(GlobalFinder());
    GlobalFinder() = std::move(find);
    return old;
}

// --- TWriter

TWriter::TWriter(TStream& stream) : TFiler(stream) {}

TWriter::~TWriter() = default;

void TWriter::WriteBytes(const void* data, std::size_t size) {
    FStream.WriteBuffer(data, static_cast<std::int64_t>(size));
}

void TWriter::WriteValue(TValueType value) {
    const auto byte = static_cast<std::uint8_t>(value);
    WriteBytes(&byte, 1);
}

void TWriter::WriteSignature() { WriteBytes(Signature, sizeof Signature); }

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

// Picks the narrowest tag that holds the value: 127 takes vaInt8 and two bytes in all, 128 takes
// vaInt16 and three. The reader accepts any of these widths, so the choice affects size and not
// meaning. The bytes go out in the machine's own order.
void TWriter::WriteInteger(std::int64_t value) {
    if (value >= INT8_MIN && value <= INT8_MAX) {
        WriteValue(vaInt8);
        const auto v = static_cast<std::int8_t>(value);
        WriteBytes(&v, 1);
    } else if (value >= INT16_MIN && value <= INT16_MAX) {
        WriteValue(vaInt16);
        const auto v = static_cast<std::int16_t>(value);
        WriteBytes(&v, 2);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        WriteValue(vaInt32);
        const auto v = static_cast<std::int32_t>(value);
        WriteBytes(&v, 4);
    } else {
        WriteValue(vaInt64);
        WriteBytes(&value, 8);
    }
}

void TWriter::WriteSingle(float value) {
    WriteValue(vaSingle);
    WriteBytes(&value, 4);
}

// The general float form is the ten-byte extended value, converted in memory before the tag is
// written. ReadFloatValue turns it back into a double.
void TWriter::WriteFloat(double value) {
    unsigned char ext[10];
    DoubleToExtended(value, ext);
    WriteValue(vaExtended);
    WriteBytes(ext, 10);
}

void TWriter::WriteDouble(double value) {
    WriteValue(vaDouble);
    WriteBytes(&value, 8);
}

void TWriter::WriteCurrency(double value) {
    std::int64_t raw = 0;
    // A currency travels as a 64-bit count of ten-thousandths, so 12.5 is stored as 125000. The
    // conversion is checked before anything is written, so a value out of range leaves no tag
    // behind.
    if (!CurrencyToRaw(value, raw)) throw EWriteError("Currency value out of range");
    WriteCurrencyRaw(raw);
}

void TWriter::WriteCurrencyRaw(std::int64_t raw) {
    WriteValue(vaCurrency);
    WriteBytes(&raw, 8);
}

void TWriter::WriteDate(double value) {
    WriteValue(vaDate);
    WriteBytes(&value, 8);
}

// Chooses among three tags. ASCII text up to 255 bytes gets a one-byte length, longer ASCII text a
// four-byte one, and anything else goes to WriteUTF8Str. A 256-byte ASCII text therefore takes
// vaLString.
void TWriter::WriteString(std::string_view value) {
    if (!IsAscii(value)) {
        WriteUTF8Str(value);
        return;
    }
    if (value.size() <= 255) {
        WriteValue(vaString);
        const auto length = static_cast<std::uint8_t>(value.size());
        WriteBytes(&length, 1);
    } else {
        if (value.size() > INT32_MAX) throw EWriteError("String too long for a form stream");
        WriteValue(vaLString);
        const auto length = static_cast<std::int32_t>(value.size());
        WriteBytes(&length, 4);
    }
    WriteBytes(value.data(), value.size());
}

void TWriter::WriteUTF8Str(std::string_view value) {
    // Both checks come before the tag, so rejected text adds nothing to the stream. The length
    // that follows counts bytes, not characters.
    if (!IsValidUtf8(value)) throw EWriteError("Text that is not valid UTF-8 cannot be written");
    if (value.size() > INT32_MAX) throw EWriteError("String too long for a form stream");
    WriteValue(vaUTF8String);
    const auto length = static_cast<std::int32_t>(value.size());
    WriteBytes(&length, 4);
    WriteBytes(value.data(), value.size());
}

// These three words have tags of their own and are stored without text, whatever their letter
// case. An enumeration value with such a name is therefore also written as a bare tag, which
// ReadIdent and ReadPropValue turn back into the word.
void TWriter::WriteIdent(std::string_view ident) {
    if (SameText(ident, "nil")) WriteValue(vaNil);
    else if (SameText(ident, "False")) WriteValue(vaFalse);
    else if (SameText(ident, "True")) WriteValue(vaTrue);
    else {
        WriteValue(vaIdent);
        WriteStr(ident);
    }
}

void TWriter::WriteSet(const std::vector<std::string>& members) {
    WriteValue(vaSet);
    for (const std::string& member : members) WriteStr(member);
    // The empty name ends the set, so there is no count in front and a member name must not be
    // empty. An empty set is the tag and one zero byte.
    WriteStr("");
}

void TWriter::WriteBinary(std::string_view data) {
    if (data.size() > INT32_MAX) throw EWriteError("Binary property too large for a form stream");
    WriteValue(vaBinary);
    const auto length = static_cast<std::int32_t>(data.size());
    WriteBytes(&length, 4);
    WriteBytes(data.data(), data.size());
}

// The raw form for names: a length byte and the text, with no value tag in front. The limit of 255
// applies to the full dotted path when WritePropName calls this.
void TWriter::WriteStr(std::string_view value) {
    if (value.size() > 255) throw EWriteError("Name too long for a form stream: " + std::string(value));
    const auto length = static_cast<std::uint8_t>(value.size());
    WriteBytes(&length, 1);
    WriteBytes(value.data(), value.size());
}

// Puts the path of the enclosing objects in front of the name: while the path is "Font.", the
// property "Size" is written as "Font.Size". ReadProperty walks the same path back.
void TWriter::WritePropName(std::string_view name) { WriteStr(FPropPath + std::string(name)); }

void TWriter::DefineProperty(const std::string& name, TReaderProc, TWriterProc writeData, bool hasData) {
    // The reading callback is ignored here; TReader's override uses that one. The name must not be
    // written without data, because the reader expects a value after each property name.
    if (!hasData || !writeData) return;
    WritePropName(name);
    // The name just written already carries the path. Anything writeData writes below it starts
    // from a bare name again.
    TRestore<std::string> path(FPropPath, std::string());
    writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& name, TStreamProc, TStreamProc writeData,
                                   bool hasData) {
    if (!hasData || !writeData) return;
    // The block's length comes before its bytes, so the data is collected in memory first. An
    // exception from writeData then leaves neither name nor value in the stream.
    TMemoryStream data;
    writeData(data);
    WritePropName(name);
    WriteBinary(data.DataString());
}

// Writes root as its difference from ancestor; with a null ancestor, values are compared with
// their defaults instead. The two roots are kept apart because references are named relative to
// the tree they belong to.
void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor) {
    if (!root) throw EWriteError("No component to write");
    FRoot = root;
    FLookupRoot = root;
    FRootAncestor = ancestor;
    FAncestor = ancestor;
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent* component) {
    const TComponentState oldState = component->GetComponentState();
    component->SetComponentState(oldState + csWriting);
    // Reads the state again at the end instead of putting oldState back, so other flags that
    // changed while WriteState ran are kept.
    TFinally restore([&] { component->SetComponentState(component->GetComponentState() - csWriting); });
    component->WriteState(*this);
}

// The layout is an optional flag byte, class name, component name, the properties closed by an end
// mark, then the children closed by a second one. FAncestor must already hold this component's
// counterpart, or null when it has none.
void TWriter::WriteData(TComponent* component) {
    TComponent* ancestor = dynamic_cast<TComponent*>(FAncestor);
    // The high four bits set mark a flag byte; ReadComponentHeader tests for them. The inherited
    // flag makes the reader demand an existing component with that name instead of creating one.
    if (ancestor) WriteValue(static_cast<TValueType>(0xF0 | (1u << ffInherited)));
    WriteStr(component->ClassName());
    WriteStr(component->GetName());
    {
        // Properties of a component start from a bare name, even when this call happens inside
        // some other object's path.
        TRestore<std::string> path(FPropPath, std::string());
        WriteProperties(component);
    }
    WriteListEnd();
    if (!FIgnoreChildren) {
        const std::vector<TComponent*> ancestorChildren = ChildrenOf(ancestor, FRootAncestor);
        for (TComponent* child : ChildrenOf(component, FRoot)) {
            // A child is compared with the ancestor's child of the same name, wherever that one
            // stands in the order. Without a match FAncestor is null, so the child is written as a
            // new component with no inherited flag.
            TRestore<TPersistent*> childAncestor(FAncestor, FindByName(ancestorChildren, child->GetName()));
            WriteComponent(child);
        }
    }
    // This end mark is written even when the children are left out, because ReadData expects both
    // lists.
    WriteListEnd();
}

// Published properties come first, then whatever the object defines itself. Both use FPropPath and
// FAncestor, which the caller sets for this instance. An object without class information still
// writes its defined properties.
void TWriter::WriteProperties(TPersistent* instance) {
    if (const TClassInfo* info = GetClassInfo(instance))
        for (const TPropInfo* prop : info->Properties()) WriteProperty(instance, prop);
    instance->DefineProperties(*this);
}

// Gives the name FixupReferences can look up again: a bare name for the root and what it owns,
// "Owner.Name" for a component of another named owner. An empty result means null or a component
// that cannot be named this way.
std::string TWriter::ReferenceName(const TComponent* component, const TComponent* lookupRoot) {
    if (!component || component->GetName().empty()) return {};
    if (component == lookupRoot) return component->GetName();
    const TComponent* owner = component->GetOwner();
    if (owner == lookupRoot) return component->GetName();
    if (owner && !owner->GetName().empty()) return owner->GetName() + "." + component->GetName();
    return {};
}

void TWriter::WriteStrings(const std::string& name, const TStrings* strings) {
    // The suffix is part of the stored name: "Lines" becomes "Lines.Strings". ReadProperty accepts
    // just that suffix on a string list.
    WritePropName(name + ".Strings");
    WriteListBegin();
    for (int i = 0; i < strings->GetCount(); ++i) WriteString(strings->Get(i));
    WriteListEnd();
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo* prop) {
    // The general rule below: a value is left out when it equals the ancestor's or, without an
    // ancestor value, the default. With a default of 0 and an ancestor's 5, a value of 0 must be
    // written, or reading would leave the inherited 5 in place.
    if (!prop->IsStored(instance)) return;
    const TTypeInfo& type = prop->PropType();
    // The ancestor's value is compared when it has this property.
    const TPersistent* ancestor =
        FAncestor && prop->DeclaringClass()->IsInstance(FAncestor) ? FAncestor : nullptr;
    const std::string& name = prop->Name();

    switch (type.Kind) {
        case tkInteger:
        case tkInt64:
        case tkEnumeration:
        case tkSet: {
            const std::int64_t value = prop->GetOrd(instance);
            // A property with neither an ancestor value nor a declared default is written whatever
            // it holds.
            if (ancestor ? value == prop->GetOrd(ancestor) : prop->HasDefault() && value == prop->DefaultOrd())
                return;
            WritePropName(name);
            if (type.Kind == tkSet) {
                std::vector<std::string> members;
                // Bit i stands for the member with ordinal i, so the value 5 gives members 0 and
                // 2. The unsigned cast keeps the test of bit 63 well defined.
                for (int i = 0; i < 64; ++i)
                    if (static_cast<std::uint64_t>(value) & (std::uint64_t{1} << i))
                        members.push_back(type.CompType ? GetEnumName(*type.CompType, i) : std::to_string(i));
                WriteSet(members);
            } else if (type.Kind == tkEnumeration) {
                if (&type == &BooleanTypeInfo() || type.Name == "Boolean") WriteBoolean(value != 0);
                else WriteIdent(GetEnumName(type, value));
            } else {
                std::string ident;
                // Integers that have a name in the type's table are written as identifiers, the
                // rest as numbers. ReadPropValue accepts both for the same property.
                if (type.IntToIdent && type.IntToIdent(value, ident)) WriteIdent(ident);
                else WriteInteger(value);
            }
            return;
        }
        case tkFloat: {
            const double value = prop->GetFloat(instance);
            if (ancestor ? value == prop->GetFloat(ancestor) : prop->IsDefaultValue(instance)) return;
            WritePropName(name);
            // The date test comes first, so a date keeps its own tag whatever its FloatType says.
            // Values that are not date, single or currency take the extended form.
            if (type.IsDate) WriteDate(value);
            else if (type.FloatType == ftSingle) WriteSingle(static_cast<float>(value));
            else if (type.FloatType == ftCurr) WriteCurrency(value);
            else WriteFloat(value);
            return;
        }
        case tkString: {
            const std::string value = prop->GetStr(instance);
            // An empty string is still written when the ancestor's is not empty; that is how a
            // descendant clears inherited text.
            if (ancestor ? value == prop->GetStr(ancestor) : value.empty()) return;
            // Checked before the name is written, so the failure leaves no name without a value.
            // The message gives the full property path and the class, which WriteString could not
            // know.
            if (!IsValidUtf8(value))
                throw EWriteError("Property " + FPropPath + name + " of " + instance->ClassName() +
                                  " holds text that is not valid UTF-8");
            WritePropName(name);
            WriteString(value);
            return;
        }
        case tkMethod: {
            const TMethodValue value = prop->GetMethod(instance);
            if (ancestor ? SameMethod(value, prop->GetMethod(ancestor)) : value.Name.empty()) return;
            WritePropName(name);
            // Reached with an empty name when the ancestor has a handler and this component has
            // none. The nil makes the reader clear the inherited handler.
            if (value.Name.empty()) WriteValue(vaNil);
            else WriteIdent(value.Name);
            return;
        }
        case tkClass:
            break;
        default:
            return;
    }

    TObject* object = prop->GetObject(instance);
    TObject* ancestorObject = ancestor ? prop->GetObject(ancestor) : nullptr;
    switch (type.ClassKind) {
        case ckComponent: {
            // References are compared by name, not by pointer: the two trees hold different
            // objects, and a "DataSource1" in each of them counts as the same reference. Each name
            // is worked out relative to its own root.
            const std::string reference = ReferenceName(dynamic_cast<TComponent*>(object), FLookupRoot);
            if (ancestor) {
                // The ancestor refers within its own root.
                if (reference == ReferenceName(dynamic_cast<TComponent*>(ancestorObject), FRootAncestor)) return;
            } else if (reference.empty()) {
                return;
            }
            WritePropName(name);
            // An empty reference gets here when the ancestor's is not empty, and nil then removes
            // the inherited one.
            if (reference.empty()) WriteValue(vaNil);
            else WriteIdent(reference);
            return;
        }
        case ckStrings: {
            const auto* strings = dynamic_cast<const TStrings*>(object);
            const auto* ancestorStrings = dynamic_cast<const TStrings*>(ancestorObject);
            const int count = strings ? strings->GetCount() : 0;
            // With an ancestor list the contents are compared, so a list emptied by the descendant
            // is written as an empty list. ReadStrings clears before adding, which removes the
            // inherited lines.
            if (ancestorStrings ? strings && strings->Equals(*ancestorStrings) : count == 0) return;
            if (!strings) return;
            WriteStrings(name, strings);
            return;
        }
        case ckCollection: {
            auto* collection = dynamic_cast<TCollection*>(object);
            auto* ancestorCollection = dynamic_cast<TCollection*>(ancestorObject);
            if (!collection) return;
            // Each collection is compared within its own root, so items that refer to same-named
            // components of the two trees count as equal.
            if (ancestorCollection ? CollectionsEqual(collection, ancestorCollection, FLookupRoot, FRootAncestor)
                                   : collection->GetCount() == 0)
                return;
            WritePropName(name);
            TRestore<TPersistent*> collectionAncestor(FAncestor, ancestorCollection);
            WriteCollection(collection);
            return;
        }
        case ckPersistent: {
            auto* nested = dynamic_cast<TPersistent*>(object);
            if (!nested) return;
            // A nested object has no header or end mark of its own; its properties follow as
            // "Font.Size" among those of the outer object. If none of them differs, nothing in the
            // stream mentions the object.
            TRestore<std::string> path(FPropPath, FPropPath + name + ".");
            TRestore<TPersistent*> nestedAncestor(FAncestor, dynamic_cast<TPersistent*>(ancestorObject));
            WriteProperties(nested);
            return;
        }
    }
}

void TWriter::WriteCollection(TCollection* collection) {
    // The tag is followed by one list per item and a final end mark, with no item count. A null
    // collection is written like an empty one.
    WriteValue(vaCollection);
    auto* ancestor = dynamic_cast<TCollection*>(FAncestor);
    if (collection) {
        for (int i = 0; i < collection->GetCount(); ++i) {
            WriteListBegin();
            // Inside an item, names start bare again, since ReadCollection reads them relative to
            // the item.
            TRestore<std::string> path(FPropPath, std::string());
            TRestore<TPersistent*> itemAncestor(
                FAncestor, ancestor && i < ancestor->GetCount() ? ancestor->GetItem(i) : nullptr);
            WriteProperties(collection->GetItem(i));
            WriteListEnd();
        }
    }
    WriteListEnd();
}

// --- TReader

TReader::TReader(TStream& stream) : TFiler(stream) {}

TReader::~TReader() = default;

// Builds messages such as "Integer value out of range (class TButton, property Width, at byte
// 120)", skipping the parts not known. FPositionNamer can replace the byte offset with another
// description. It throws on every path, and functions such as ReadBoolean rely on that by ending
// in a call to it.
void TReader::Error(const std::string& message) const {
    std::string where;
    if (!FErrorClass.empty()) where += "class " + FErrorClass;
    if (!FErrorProperty.empty()) where += (where.empty() ? "" : ", ") + std::string("property ") + FErrorProperty;
    const std::string position =
        FPositionNamer ? FPositionNamer(FValueStart) : "at byte " + std::to_string(FValueStart);
    if (!position.empty()) where += (where.empty() ? "" : ", ") + position;
    throw EReadError(message + (where.empty() ? std::string() : " (" + where + ")"));
}

void TReader::ReadBytes(void* data, std::int64_t count) {
    if (count == 0) return;
    // A short read counts as the end of the stream, so callers can use the buffer without checking
    // a count.
    if (FStream.Read(data, count) != count) Error("Unexpected end of stream");
}

std::int64_t TReader::CheckedLength(std::int64_t length, int unit) {
    const std::int64_t remaining = FStream.GetSize() - FStream.GetPosition();
    // Checks a length from the stream against the bytes left, before memory is allocated for it.
    // Dividing avoids overflow in the product: with 11 bytes left and a unit of 2, a length of 5
    // passes and returns 10, while 6 raises.
    if (length < 0 || length > remaining / unit) Error("Length " + std::to_string(length) + " exceeds the data");
    return length * unit;
}

void TReader::ReadSignature() {
    FValueStart = GetPosition();
    char signature[4];
    if (FStream.Read(signature, 4) != 4 || std::memcmp(signature, Signature, 4) != 0)
        Error("Invalid stream format");
}

TValueType TReader::ReadValue() {
    // Remembers where the value starts, so that an error found later in its bytes still reports
    // the tag's position.
    FValueStart = GetPosition();
    std::uint8_t byte = 0;
    ReadBytes(&byte, 1);
    if (byte > vaDouble) Error("Invalid value tag " + std::to_string(byte));
    return static_cast<TValueType>(byte);
}

TValueType TReader::NextValue() {
    // A peek: component headers start with flag bytes that are no tag.
    const std::int64_t position = GetPosition();
    std::uint8_t byte = 0;
    FValueStart = position;
    ReadBytes(&byte, 1);
    FStream.SetPosition(position);
    return static_cast<TValueType>(byte);
}

// A peek that leaves the end mark in the stream, so a loop over it must be followed by
// ReadListEnd.
bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListBegin() {
    if (ReadValue() != vaList) Error("Invalid property value: a list was expected");
}

void TReader::ReadListEnd() {
    if (ReadValue() != vaNull) Error("Invalid property value: the end of a list was expected");
}

bool TReader::ReadBoolean() {
    const TValueType type = ReadValue();
    if (type == vaTrue) return true;
    if (type == vaFalse) return false;
    Error("Invalid property value: True or False was expected");
}

// Takes a tag that was already read, so callers that choose by tag can share it. Narrow values are
// sign-extended: the single byte 0xFF gives -1.
std::int64_t TReader::ReadIntValue(TValueType type) {
    switch (type) {
        case vaInt8: {
            std::int8_t v;
            ReadBytes(&v, 1);
            return v;
        }
        case vaInt16: {
            std::int16_t v;
            ReadBytes(&v, 2);
            return v;
        }
        case vaInt32: {
            std::int32_t v;
            ReadBytes(&v, 4);
            return v;
        }
        case vaInt64: {
            std::int64_t v;
            ReadBytes(&v, 8);
            return v;
        }
        default:
            Error("Invalid property value: an integer was expected");
    }
}

std::int32_t TReader::ReadInteger() {
    // The range check is on the value, not the tag, so a 5 stored with vaInt64 is accepted.
    const std::int64_t value = ReadIntValue(ReadValue());
    if (value < INT32_MIN || value > INT32_MAX) Error("Integer value out of range");
    return static_cast<std::int32_t>(value);
}

std::int64_t TReader::ReadInt64() { return ReadIntValue(ReadValue()); }

// Accepts integers as well as the float tags, so a whole number may stand where a float is
// expected. A raw currency of 125000 comes back as 12.5, and a date is read like a double.
double TReader::ReadFloatValue(TValueType type) {
    switch (type) {
        case vaExtended: {
            unsigned char ext[10];
            ReadBytes(ext, 10);
            return ExtendedToDouble(ext);
        }
        case vaDouble:
        case vaDate: {
            double v;
            ReadBytes(&v, 8);
            return v;
        }
        case vaSingle: {
            float v;
            ReadBytes(&v, 4);
            return v;
        }
        case vaCurrency: {
            std::int64_t v;
            ReadBytes(&v, 8);
            return static_cast<double>(v) / 10000.0;
        }
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            return static_cast<double>(ReadIntValue(type));
        default:
            Error("Invalid property value: a number was expected");
    }
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloatValue(ReadValue())); }
double TReader::ReadFloat() { return ReadFloatValue(ReadValue()); }
double TReader::ReadCurrency() { return ReadFloatValue(ReadValue()); }

std::int64_t TReader::ReadCurrencyRaw() {
    // The raw count is returned without passing through a double, which could not hold all 64-bit
    // values exactly. Other number tags are refused, as they would need that conversion.
    if (ReadValue() != vaCurrency) Error("Invalid property value: a currency was expected");
    std::int64_t raw = 0;
    ReadBytes(&raw, 8);
    return raw;
}
double TReader::ReadDate() { return ReadFloatValue(ReadValue()); }

// Reads the text that follows a string tag and leaves UTF-8 in text, whichever form was stored.
// The one-byte length needs no check before allocation because it is at most 255; ReadBytes
// notices if the bytes are missing.
void TReader::ReadValueText(TValueType type, std::string& text) {
    switch (type) {
        case vaString: {
            std::uint8_t length = 0;
            ReadBytes(&length, 1);
            text.assign(length, '\0');
            ReadBytes(text.data(), length);
            break;
        }
        case vaLString:
        case vaUTF8String: {
            std::int32_t length = 0;
            ReadBytes(&length, 4);
            text.assign(static_cast<std::size_t>(CheckedLength(length, 1)), '\0');
            ReadBytes(text.data(), length);
            break;
        }
        case vaWString: {
            std::int32_t length = 0;
            ReadBytes(&length, 4);
            // The stored length counts 16-bit units while CheckedLength returns bytes, hence the
            // division. A length of 3 needs six bytes in the stream.
            std::u16string units(static_cast<std::size_t>(CheckedLength(length, 2) / 2), u'\0');
            ReadBytes(units.data(), static_cast<std::int64_t>(units.size()) * 2);
            if (!Utf16ToUtf8(units, text)) Error("Invalid UTF-16 text");
            return;
        }
        default:
            Error("Invalid property value: a string was expected");
    }
    if (!IsValidUtf8(text)) Error("Invalid UTF-8 text");
}

std::string TReader::ReadString() {
    std::string text;
    ReadValueText(ReadValue(), text);
    return text;
}

std::string TReader::ReadStr() {
    std::uint8_t length = 0;
    ReadBytes(&length, 1);
    std::string text(length, '\0');
    ReadBytes(text.data(), length);
    if (!IsValidUtf8(text)) Error("Invalid UTF-8 text");
    return text;
}

// The reverse of WriteIdent: tags without text come back as the words they stand for, so callers
// handle one kind of result.
std::string TReader::ReadIdent() {
    switch (ReadValue()) {
        case vaIdent: return ReadStr();
        case vaNil: return "nil";
        case vaFalse: return "False";
        case vaTrue: return "True";
        case vaNull: return "Null";
        default: Error("Invalid property value: an identifier was expected");
    }
}

std::vector<std::string> TReader::ReadSet() {
    if (ReadValue() != vaSet) Error("Invalid property value: a set was expected");
    std::vector<std::string> members;
    for (;;) {
        std::string member = ReadStr();
        if (member.empty()) break;
        // Sets are kept as 64 bits, so the 65th member raises. This also bounds the list when the
        // empty name that should end it does not come.
        if (members.size() >= 64) Error("Too many set members");
        members.push_back(std::move(member));
    }
    return members;
}

std::string TReader::ReadBinary() {
    if (ReadValue() != vaBinary) Error("Invalid property value: binary data was expected");
    std::int32_t length = 0;
    ReadBytes(&length, 4);
    std::string data(static_cast<std::size_t>(CheckedLength(length, 1)), '\0');
    ReadBytes(data.data(), length);
    return data;
}

// Consumes one complete value, whatever its type, and leaves the stream at the next item. Strings
// are still decoded, so invalid text raises here too.
void TReader::SkipValue() {
    const TValueType type = ReadValue();
    switch (type) {
        // An end mark is not a value; finding one where a value is due means the stream is
        // malformed.
        case vaNull:
            Error("Invalid property value");
        case vaList: {
            // Nested lists recurse, so the depth is limited to keep a deeply nested stream from
            // exhausting the call stack. Collections and components count towards the same limit.
            if (++FDepth > MaxDepth) Error("Lists nested too deeply");
            while (!EndOfList()) SkipValue();
            ReadListEnd();
            --FDepth;
            return;
        }
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            ReadIntValue(type);
            return;
        case vaExtended:
        case vaDouble:
        case vaDate:
        case vaSingle:
        case vaCurrency:
            ReadFloatValue(type);
            return;
        case vaString:
        case vaLString:
        case vaUTF8String:
        case vaWString: {
            std::string text;
            ReadValueText(type, text);
            return;
        }
        case vaIdent:
            ReadStr();
            return;
        case vaFalse:
        case vaTrue:
        case vaNil:
            return;
        case vaBinary: {
            std::int32_t length = 0;
            ReadBytes(&length, 4);
            // The block is stepped over without loading it, after its length has been checked
            // against the data left.
            FStream.Seek(CheckedLength(length, 1), soCurrent);
            return;
        }
        case vaSet:
            while (!ReadStr().empty()) {
            }
            return;
        case vaCollection: {
            if (++FDepth > MaxDepth) Error("Collections nested too deeply");
            while (!EndOfList()) {
                // An item may have an integer in front of its list, which is consumed and dropped.
                // WriteCollection writes none, but ReadCollection accepts it as well.
                if (const TValueType next = NextValue(); next == vaInt8 || next == vaInt16 || next == vaInt32)
                    ReadInteger();
                ReadListBegin();
                while (!EndOfList()) {
                    ReadStr();
                    SkipValue();
                }
                ReadListEnd();
            }
            ReadListEnd();
            --FDepth;
            return;
        }
    }
}

void TReader::DefineProperty(const std::string& name, TReaderProc readData, TWriterProc, bool) {
    // An object's DefineProperties offers its properties one after another, and the one named
    // FPropName is taken. Once it has been read, later offers are ignored, even under the same
    // name, because the value is already consumed.
    if (FDefinedFound || !SameText(name, FPropName) || !readData) return;
    FDefinedFound = true;
    readData(*this);
}

void TReader::DefineBinaryProperty(const std::string& name, TStreamProc readData, TStreamProc, bool) {
    if (FDefinedFound || !SameText(name, FPropName) || !readData) return;
    FDefinedFound = true;
    // The callback gets its own stream holding exactly this block, so however much it reads, the
    // main stream stays right behind the value.
    TMemoryStream data(ReadBinary());
    readData(data);
}

void TReader::ReadComponentHeader(TFilerFlags& flags, int& childPos, std::string& className, std::string& name) {
    FValueStart = GetPosition();
    flags = TFilerFlags();
    childPos = -1;
    std::uint8_t prefix = 0;
    const std::int64_t start = GetPosition();
    ReadBytes(&prefix, 1);
    // Without flags this byte is the length of the class name, for example 0x07 for "TButton", and
    // the stream goes back so that ReadStr can read it again. childPos stays -1 when no position
    // is stored.
    if ((prefix & 0xF0) == 0xF0) {
        flags = TFilerFlags(prefix & 0x07);
        if (flags.Contains(ffChildPos)) childPos = ReadInteger();
    } else {
        FStream.SetPosition(start);
    }
    className = ReadStr();
    name = ReadStr();
    if (className.empty() || !IsValidIdent(className)) Error("Invalid class name '" + className + "'");
}

// Reads a whole stream into root or, when root is null, into a new component of the class named in
// the stream. The outcome is a loaded tree or an exception, after what the reader made has been
// freed.
TComponent* TReader::ReadRootComponent(TComponent* root) {
    FErrorClass.clear();
    FErrorProperty.clear();
    try {
        ReadSignature();
        TFilerFlags flags;
        int childPos;
        std::string className, name;
        ReadComponentHeader(flags, childPos, className, name);
        FErrorClass = className;
        if (!root) {
            const TClassInfo* info = GetClass(className);
            if (!info) Error("Class " + className + " not found");
            if (!info->IsComponentClass()) Error("Class " + className + " is not a component class");
            root = info->CreateComponent(nullptr);
            // A created root is the first entry of FCreated; FreeCreated relies on that to
            // recognize it.
            FCreated.push_back(root);
        } else {
            const TClassInfo* info = GetClassInfo(root);
            // The stream may name the object's own class or one it inherits from, so a form can be
            // read from the stream of its ancestor form.
            if (!SameText(root->ClassName(), className) && !(info && info->InheritsFrom(className)))
                Error("The stream holds a " + className + " where a " + root->ClassName() + " is expected");
        }
        FRoot = root;
        FLookupRoot = root;
        FOwner = root;
        FParent = nullptr;
        root->SetComponentState(root->GetComponentState() + csLoading + csReading);
        // The root comes first in FLoaded, and children are added as they are met, so Loaded runs
        // in stream order starting with the root.
        FLoaded.push_back(root);
        if (!name.empty() && name != root->GetName()) root->SetName(name);
        root->ReadState(*this);
        root->SetComponentState(root->GetComponentState() - csReading);
        // References wait until the tree is complete, because a property may name a component that
        // comes later in the stream.
        FixupReferences();
    } catch (const EReadError&) {
        Unwind();
        throw;
    } catch (const Exception& e) {
        // Other exceptions, such as one from a property setter, are turned into EReadError with
        // the place added. The read errors caught above carry their place already and pass
        // unchanged.
        Unwind();
        Error(e.Message());
    } catch (const std::bad_alloc&) {
        Unwind();
        throw EReadError("Out of memory while reading a form stream");
    } catch (...) {
        Unwind();
        throw;
    }
    FErrorClass.clear();
    FErrorProperty.clear();
    // Outside the try block because EndLoading does its own cleanup. By now all references are
    // set, so Loaded can use them.
    EndLoading();
    return root;
}

void TReader::EndLoading() {
    // Every component read ends its loading, even after another one failed
    // to; the first failure then fails the read as bad data does.
    std::vector<TComponent*> loaded = std::move(FLoaded);
    FLoaded.clear();
    std::string failure;
    std::vector<TComponent*> failed;
    for (TComponent* component : loaded) {
        std::string message;
        try {
            component->Loaded();
            continue;
        } catch (const Exception& e) {
            message = e.Message();
        } catch (const std::bad_alloc&) {
            message = "Out of memory";
        } catch (const std::exception& e) {
            message = e.what();
        }
        // The Loaded that raised may not have reached the base version that clears csLoading, so
        // the flags are cleared here.
        component->SetComponentState(component->GetComponentState() - csLoading - csReading);
        failed.push_back(component);
        if (failure.empty())
            failure = message + " (class " + component->ClassName() +
                      (component->GetName().empty() ? std::string() : ", component " + component->GetName()) + ")";
    }
    if (failure.empty()) {
        // Forgetting the created components hands them over: the root now belongs to the caller
        // and the others to their owner.
        FCreated.clear();
        return;
    }
    // The components the reader made go; one read into whose Loaded broke
    // off is then brought back to what it holds.
    std::erase_if(failed, [this](TComponent* component) {
        return std::find(FCreated.begin(), FCreated.end(), component) != FCreated.end();
    });
    FreeCreated();
    for (TComponent* component : failed) {
        try {
            component->LoadFailed();
        } catch (...) {
            // The failure of its Loaded is the one reported.
        }
    }
    throw EReadError(failure);
}

void TReader::FreeCreated() noexcept {
    // Newest first; a created root goes last and takes nothing of ours
    // with it any more.
    std::vector<TComponent*> created = std::move(FCreated);
    FCreated.clear();
    // The root owns the components inserted into it and would destroy them with itself, leaving
    // dangling pointers in this list. Deleted one by one beforehand, they leave their owner first.
    TComponent* createdRoot = !created.empty() && created.front() == FRoot ? FRoot : nullptr;
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (*it != createdRoot) delete *it;
    delete createdRoot;
    if (createdRoot) FRoot = nullptr;
}

void TReader::Unwind() noexcept {
    // What the reader made goes; what it read into stays, out of loading.
    std::vector<TComponent*> kept;
    // The components that stay are picked out before FreeCreated, while FCreated can still be
    // searched and all pointers in FLoaded are valid.
    for (TComponent* component : FLoaded)
        if (std::find(FCreated.begin(), FCreated.end(), component) == FCreated.end()) {
            component->SetComponentState(component->GetComponentState() - csLoading - csReading);
            kept.push_back(component);
        }
    FreeCreated();
    FLoaded.clear();
    // Pending fixups point at instances that may just have been deleted.
    FFixups.clear();
    // What it read into may hold half a stream, and no Loaded follows.
    for (TComponent* component : kept) {
        try {
            component->LoadFailed();
        } catch (...) {
            // The read's own error is the one reported.
        }
    }
}

// Reads what WriteData puts after the two names: the property list, then the child list. The
// header must have been read by the caller. Reading children changes FErrorClass, which is put
// back at the end.
void TReader::ReadData(TComponent* component) {
    if (++FDepth > MaxDepth) Error("Components nested too deeply");
    TRestore<std::string> errorClass(FErrorClass, component->ClassName());
    while (!EndOfList()) ReadProperty(component);
    ReadListEnd();
    while (!EndOfList()) ReadChild(component);
    ReadListEnd();
    --FDepth;
}

TComponent* TReader::ReadChild(TComponent* parent) {
    TFilerFlags flags;
    int childPos;
    std::string className, name;
    FErrorProperty.clear();
    ReadComponentHeader(flags, childPos, className, name);
    FErrorClass = className;
    // A component already in the root, inherited or made by its constructor, is read into and not
    // created again. Its class may be the stored one or a descendant of it.
    TComponent* component = FRoot->FindComponent(name);
    if (component) {
        const TClassInfo* info = GetClassInfo(component);
        if (!SameText(component->ClassName(), className) && !(info && info->InheritsFrom(className)))
            Error("A component named " + name + " already exists as a " + component->ClassName());
    } else {
        // An inherited entry holds differences alone, so without the existing component there is
        // nothing to apply them to.
        if (flags.Contains(ffInherited)) Error("Ancestor for '" + name + "' not found");
        const TClassInfo* info = GetClass(className);
        if (!info) Error("Class " + className + " not found");
        if (!info->IsComponentClass()) Error("Class " + className + " is not a component class");
        component = info->CreateComponent(nullptr);
        // Recorded before the steps that can raise. If the name is bad or already taken, the
        // component has no owner yet, and FCreated is what gets it freed.
        FCreated.push_back(component);
        if (!name.empty() && !IsValidIdent(name)) Error("'" + name + "' is not a valid component name");
        component->SetName(name);
        // The owner is the root even for a child nested several levels down; the nesting itself is
        // expressed by the parent set below.
        FOwner->InsertComponent(component);
    }
    component->SetComponentState(component->GetComponentState() + csLoading + csReading);
    // A name that occurs twice in the stream reaches the same component twice, and this test keeps
    // its Loaded from being called twice.
    if (std::find(FLoaded.begin(), FLoaded.end(), component) == FLoaded.end()) FLoaded.push_back(component);
    // The parent is set before the properties are read, so their setters already find it in place.
    if (component->HasParent() && parent) component->SetParentComponent(parent);
    {
        TRestore<TComponent*> readerParent(FParent, parent);
        component->ReadState(*this);
    }
    component->SetComponentState(component->GetComponentState() - csReading);
    if (childPos >= 0 && parent) parent->SetChildOrder(component, childPos);
    return component;
}

// Follows a dotted name to the object it belongs to and reads the value there. For "Font.Size",
// "Font" leads to the nested object and "Size" is then looked up in it; a name without a dot is
// looked up in instance itself.
void TReader::ReadProperty(TPersistent* instance) {
    FErrorProperty.clear();
    FValueStart = GetPosition();
    const std::string path = ReadStr();
    FErrorProperty = path;
    if (path.empty()) Error("Invalid property name");
    TPersistent* object = instance;
    std::string_view rest(path);
    bool atLast = false;
    // A defined property of the object with that name; true when read.
    const auto readDefined = [&](const std::string& name) {
        // DefineProperty, called back from the object's DefineProperties, looks at these two
        // fields. Restoring them lets a defined property contain further properties of its own.
        // The object is captured by reference, so this works on whichever one the walk has
        // reached.
        TRestore<std::string> wanted(FPropName, name);
        TRestore<bool> found(FDefinedFound, false);
        object->DefineProperties(*this);
        return FDefinedFound;
    };
    for (;;) {
        const auto dot = rest.find('.');
        const std::string part(rest.substr(0, dot));
        if (part.empty()) Error("Invalid property name");
        const TPropInfo* prop = GetPropInfo(object, part);
        if (dot == std::string_view::npos) {
            // A published property the writer leaves out may be written as
            // a defined one of the same name (a grid's Columns): its reader
            // reads it back.
            if (prop && !prop->IsStored(object) && readDefined(part)) return;
            if (prop) {
                ReadPropValue(object, prop);
                return;
            }
            // Set just when all parts before the last were resolved, so object really is the owner
            // of the last name. The other exits from the loop stop too early for a search among
            // defined properties.
            atLast = true;
            break;
        }
        rest.remove_prefix(dot + 1);
        if (!prop || prop->Kind() != tkClass) break;
        TObject* nested = prop->GetObject(object);
        if (prop->PropType().ClassKind == ckStrings) {
            auto* strings = dynamic_cast<TStrings*>(nested);
            if (!strings || !SameText(rest, "Strings")) break;
            ReadStrings(strings);
            return;
        }
        // A path does not lead through a component reference: such a property holds a name to be
        // resolved later, not an object whose properties are stored here.
        if (prop->PropType().ClassKind == ckComponent) break;
        object = dynamic_cast<TPersistent*>(nested);
        if (!object) Error("Property " + part + " holds no object");
    }
    // Not published: one of the object's defined properties?
    const auto lastDot = path.rfind('.');
    if (atLast && readDefined(lastDot == std::string::npos ? path : path.substr(lastDot + 1))) return;
    // The name has been read, so the error now points at the value behind it.
    FValueStart = GetPosition();
    Error("Property " + path + " does not exist");
}

void TReader::ReadStrings(TStrings* strings) {
    ReadListBegin();
    // All lines are read before the list is touched, so a stream that breaks off in the middle
    // leaves the old lines in place.
    std::vector<std::string> lines;
    while (!EndOfList()) lines.push_back(ReadString());
    ReadListEnd();
    strings->BeginUpdate();
    TFinally end([&] { strings->EndUpdate(); });
    strings->Clear();
    for (const std::string& line : lines) strings->Add(line);
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo* prop) {
    const TTypeInfo& type = prop->PropType();
    try {
        switch (type.Kind) {
            case tkInteger:
            case tkInt64: {
                const TValueType tag = ReadValue();
                std::int64_t value;
                if (tag == vaIdent) {
                    const std::string ident = ReadStr();
                    // A named constant needs the type's own table to become a number; a type
                    // without one accepts numbers alone.
                    if (!type.IdentToInt || !type.IdentToInt(ident, value))
                        Error("Invalid property value " + ident);
                } else {
                    value = ReadIntValue(tag);
                }
                prop->SetOrd(instance, value);
                return;
            }
            case tkEnumeration: {
                const TValueType tag = ReadValue();
                if (type.Name == "Boolean" && (tag == vaTrue || tag == vaFalse)) {
                    prop->SetOrd(instance, tag == vaTrue ? 1 : 0);
                    return;
                }
                std::string ident;
                // WriteIdent stores the names True and False as bare tags, so for an enumeration
                // other than Boolean they are turned back into names and looked up like the rest.
                if (tag == vaIdent) ident = ReadStr();
                else if (tag == vaTrue) ident = "True";
                else if (tag == vaFalse) ident = "False";
                else Error("Invalid property value: an identifier was expected");
                const std::int64_t value = GetEnumValue(type, ident);
                if (value < 0) Error("Invalid property value " + ident);
                prop->SetOrd(instance, value);
                return;
            }
            case tkSet: {
                std::uint64_t bits = 0;
                for (const std::string& member : ReadSet()) {
                    const std::int64_t value = type.CompType ? GetEnumValue(*type.CompType, member) : -1;
                    // The range check also protects the shift below, which is undefined for 64 or
                    // more. Members with ordinals 0 and 2 combine to 1 | 4 = 5.
                    if (value < 0 || value > 63) Error("Invalid set member " + member);
                    bits |= std::uint64_t{1} << value;
                }
                prop->SetOrd(instance, static_cast<std::int64_t>(bits));
                return;
            }
            case tkFloat: {
                double value = ReadFloatValue(ReadValue());
                // A currency holds four decimals, whatever the stream held.
                if (type.FloatType == ftCurr) {
                    // A little inside the 64-bit range, so that the double
                    // the property keeps always writes back.
                    std::int64_t raw = 0;
                    // Written as a negated comparison so that NaN, for which every comparison is
                    // false, is refused along with values that are too large.
                    if (!(std::fabs(value) < 922337203685470.0) || !CurrencyToRaw(value, raw))
                        Error("Currency value out of range");
                    value = static_cast<double>(raw) / 10000.0;
                }
                prop->SetFloat(instance, value);
                return;
            }
            case tkString:
                prop->SetStr(instance, ReadString());
                return;
            case tkMethod: {
                const TValueType tag = ReadValue();
                if (tag == vaNil) {
                    // An empty method value removes a handler the component had before, such as an
                    // inherited one.
                    prop->SetMethod(instance, {});
                    return;
                }
                if (tag != vaIdent) Error("Invalid property value: a handler name was expected");
                const std::string handler = ReadStr();
                // Handlers are looked up in the root's class, not the component's: a button's
                // click handler is a method of the form it sits on.
                const TClassInfo* rootClass = GetClassInfo(FRoot);
                const TMethodInfo* method = rootClass ? rootClass->FindMethod(handler) : nullptr;
                if (!method) {
                    // The designer keeps names of handlers it has no code for.
                    if (FRoot->GetComponentState().Contains(csDesigning)) {
                        prop->SetMethod(instance, {handler, {}});
                        return;
                    }
                    Error("Method " + handler + " not found in " + FRoot->ClassName());
                }
                SetMethodProp(instance, prop, FRoot, handler);
                return;
            }
            case tkClass:
                break;
            default:
                Error("Property of an unknown kind");
        }
        const TValueType tag = ReadValue();
        switch (type.ClassKind) {
            case ckComponent:
                if (tag == vaNil) {
                    prop->SetObject(instance, nullptr);
                } else if (tag == vaIdent) {
                    // Just the name is noted, together with the class and position, so that an
                    // error found later by FixupReferences still points at this property.
                    FFixups.push_back({instance, prop, ReadStr(), FErrorClass, FValueStart});
                } else {
                    Error("Invalid property value: a component name was expected");
                }
                return;
            case ckCollection: {
                auto* collection = dynamic_cast<TCollection*>(prop->GetObject(instance));
                if (tag == vaNil) return;
                if (tag != vaCollection) Error("Invalid property value: a collection was expected");
                if (!collection) Error("Property holds no collection");
                ReadCollection(collection);
                return;
            }
            case ckStrings:
            case ckPersistent:
                // Their contents arrive under dotted names such as "Font.Size" or "Lines.Strings",
                // so nil is the one direct value accepted, and it leaves the object as it is.
                if (tag == vaNil) return;
                Error("Invalid property value");
        }
    } catch (const EReadError&) {
        // Already carries its place in the stream; passing it through Error again would add a
        // second one.
        throw;
    } catch (const Exception& e) {
        Error(e.Message());
    }
}

void TReader::ReadCollection(TCollection* collection) {
    // ReadPropValue has consumed the collection tag by now, while another caller may still have it
    // in front, so both positions are accepted.
    if (NextValue() == vaCollection) ReadValue();
    if (++FDepth > MaxDepth) Error("Collections nested too deeply");
    // These two save the current values without changing them. Reading the items overwrites both
    // fields, and later errors should name the outer object again.
    TRestore<std::string> errorClass(FErrorClass, FErrorClass);
    TRestore<std::string> errorProperty(FErrorProperty, FErrorProperty);
    collection->BeginUpdate();
    TFinally end([&] { collection->EndUpdate(); });
    // The stored items replace the present ones; they are not merged with them.
    collection->Clear();
    while (!EndOfList()) {
        if (const TValueType next = NextValue(); next == vaInt8 || next == vaInt16 || next == vaInt32)
            ReadInteger();
        TCollectionItem* item = collection->Add();
        FErrorClass = item->ClassName();
        ReadListBegin();
        while (!EndOfList()) ReadProperty(item);
        ReadListEnd();
    }
    ReadListEnd();
    --FDepth;
}

void TReader::FixupReferences() {
    for (const Fixup& fixup : FFixups) {
        // The stream is long past these properties, so the place noted when each was read is put
        // back for error messages.
        FErrorClass = fixup.ClassName;
        FErrorProperty = fixup.Prop->Name();
        FValueStart = fixup.Position;
        TComponent* target = nullptr;
        std::string_view name(fixup.Name);
        const auto dot = name.find('.');
        if (dot == std::string_view::npos) {
            // A bare name is the root itself or a component it owns, so "Form1" can refer to the
            // form being read.
            target = SameText(name, FRoot->GetName()) ? FRoot : FRoot->FindComponent(name);
        } else if (SameText(name.substr(0, dot), FRoot->GetName())) {
            target = FRoot->FindComponent(name.substr(dot + 1));
        } else if (const TFindGlobalComponent& find = GlobalFinder()) {
            if (TComponent* root = find(name.substr(0, dot))) target = root->FindComponent(name.substr(dot + 1));
        }
        // An unresolved name fails the read. ReadRootComponent calls this inside its try block, so
        // the created components are freed then.
        if (!target) Error("Component " + fixup.Name + " not found");
        try {
            fixup.Prop->SetObject(fixup.Instance, target);
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& e) {
            Error(e.Message());
        }
    }
    FFixups.clear();
}

// --- helpers

bool CollectionsEqual(TCollection* c1, TCollection* c2, TComponent* owner1, TComponent* owner2) {
    if (c1 == c2) return true;
    if (!c1 || !c2) return false;
    if (c1->GetCount() != c2->GetCount() || c1->ClassName() != c2->ClassName()) return false;
    // Equality means that both write the same bytes, so nested objects and references are covered
    // without comparing property by property. Properties left out as default or not stored do not
    // count.
    const auto stream = [](TCollection* collection, TComponent* owner) {
        TMemoryStream data;
        TWriter writer(data);
        // Each side is written with its own root, since references in the items are named relative
        // to it.
        writer.SetRoot(owner);
        writer.WriteCollection(collection);
        return data.DataString();
    };
    return stream(c1, owner1) == stream(c2, owner2);
}

}  // namespace vx
