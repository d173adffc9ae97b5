#pragma once

// Form streams: writing and reading components with their published
// properties, in the binary form format ("TPF0") and the text form format.
//
// A property is written when its stored test says so (a declared default
// equal to the value, or a false stored test, leaves it out); without
// either, strings, string lists and component references are written only
// when not empty. Nested persistent objects are written by their own
// properties (Title.Caption = 'x'), collections item by item, string lists
// as their lines, events by handler name. With an ancestor, what equals
// the ancestor is left out.
//
// Reading sets csLoading on every component read, resolves component
// references once the whole stream is read, then calls Loaded on each
// component in reading order. Bad data raises EReadError naming the class,
// the property and the position; the components the reader created are
// then freed, and the object being read into keeps what was read before.
// A Loaded that raises fails the read the same way, once every other
// component has had its Loaded; the error names the class and component.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/persistent.h"
#include "platform/classes/streams.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/strings.h"

namespace vx {

class TPropInfo;

// The value tags of the binary form format.
enum TValueType : std::uint8_t {
    vaNull,  // end of a list
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDouble,
};

enum TFilerFlag : std::uint8_t { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag>;

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader& reader)>;
using TWriterProc = std::function<void(TWriter& writer)>;
using TStreamProc = std::function<void(TStream& stream)>;

// What the reader and the writer share: the stream, the root component,
// the ancestor, and the extra properties of DefineProperties.
class TFiler : public TObject {
public:
    explicit TFiler(TStream& stream) : FStream(stream) {}
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;
    ~TFiler() override = default;

    // An extra property: the writer writes it (through writeData) when
    // hasData is true; the reader reads it (through readData) when the
    // stream holds it.
    virtual void DefineProperty(const std::string& name, TReaderProc readData,
                                TWriterProc writeData, bool hasData) = 0;
    // The same for raw bytes (a binary value).
    virtual void DefineBinaryProperty(const std::string& name, TStreamProc readData,
                                      TStreamProc writeData, bool hasData) = 0;

    TStream& GetStream() const { return FStream; }
    TComponent* GetRoot() const { return FRoot; }
    void SetRoot(TComponent* value) { FRoot = value; }
    // The root that component references are named from.
    TComponent* GetLookupRoot() const { return FLookupRoot; }
    // Writing: the object the one being written is compared with.
    TPersistent* GetAncestor() const { return FAncestor; }
    void SetAncestor(TPersistent* value) { FAncestor = value; }
    bool GetIgnoreChildren() const { return FIgnoreChildren; }
    void SetIgnoreChildren(bool value) { FIgnoreChildren = value; }

protected:
    TStream& FStream;
    TComponent* FRoot = nullptr;
    TComponent* FLookupRoot = nullptr;
    TPersistent* FAncestor = nullptr;
    bool FIgnoreChildren = false;
};

// Writes the binary form format.
class TWriter : public TFiler {
public:
    explicit TWriter(TStream& stream);
    ~TWriter() override;

    void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const std::string& name, TStreamProc readData,
                              TStreamProc writeData, bool hasData) override;

    // "TPF0", then root with its properties and children; with an
    // ancestor, only what differs from it (and from its children).
    void WriteDescendent(TComponent* root, TComponent* ancestor);
    void WriteRootComponent(TComponent* root) { WriteDescendent(root, nullptr); }
    // One component: header, properties, children (TComponent::WriteState).
    void WriteComponent(TComponent* component);
    // What WriteState writes: the properties, then the children.
    void WriteData(TComponent* component);
    // The published and defined properties of instance, as the stored
    // rules (and the ancestor) say.
    void WriteProperties(TPersistent* instance);
    // vaCollection, then each item's properties in a list; compared item
    // by item with the ancestor collection when there is one.
    void WriteCollection(TCollection* collection);

    // Values.
    void WriteSignature();
    void WriteListBegin();
    void WriteListEnd();
    void WriteBoolean(bool value);
    // The smallest of vaInt8, vaInt16, vaInt32, vaInt64 that holds value.
    void WriteInteger(std::int64_t value);
    void WriteInt64(std::int64_t value) { WriteInteger(value); }
    void WriteSingle(float value);
    // vaExtended.
    void WriteFloat(double value);
    void WriteDouble(double value);
    // value × 10000 as a 64-bit integer.
    void WriteCurrency(double value);
    // The raw value (amount × 10000) as it stands.
    void WriteCurrencyRaw(std::int64_t raw);
    void WriteDate(double value);
    // vaString, vaLString or (non-ASCII) vaUTF8String. Text that is not
    // UTF-8 raises EWriteError.
    void WriteString(std::string_view value);
    void WriteUTF8Str(std::string_view value);
    // An identifier; "nil", "True" and "False" become their own tags.
    void WriteIdent(std::string_view ident);
    // vaSet with the member names, ended by an empty name.
    void WriteSet(const std::vector<std::string>& members);
    void WriteBinary(std::string_view data);
    void WriteValue(TValueType value);
    // A short string (length byte); longer ones raise EWriteError.
    void WriteStr(std::string_view value);
    // The property's name, prefixed by the path of the nested object being
    // written ("Title.Caption").
    void WritePropName(std::string_view name);

    std::int64_t GetPosition() const { return FStream.GetPosition(); }

private:
    void WriteProperty(TPersistent* instance, const TPropInfo* prop);
    void WriteStrings(const std::string& name, const TStrings* strings);
    // How a reference to component is written, seen from lookupRoot.
    static std::string ReferenceName(const TComponent* component, const TComponent* lookupRoot);
    void WriteBytes(const void* data, std::size_t size);

    std::string FPropPath;  // dotted prefix of nested properties
    TComponent* FRootAncestor = nullptr;
};

// Reads the binary form format.
class TReader : public TFiler {
public:
    explicit TReader(TStream& stream);
    ~TReader() override;

    void DefineProperty(const std::string& name, TReaderProc readData, TWriterProc writeData,
                        bool hasData) override;
    void DefineBinaryProperty(const std::string& name, TStreamProc readData,
                              TStreamProc writeData, bool hasData) override;

    // Reads "TPF0" and one component with everything below it: into root
    // when given, else into a new component of the stream's class (which
    // must be registered). Fix-ups and Loaded follow. Returns the root.
    TComponent* ReadRootComponent(TComponent* root);
    // What ReadState reads: the properties, then the children.
    void ReadData(TComponent* component);
    // Reads a collection's items into collection (cleared first), inside
    // one update bracket. The vaCollection tag may have been read already.
    void ReadCollection(TCollection* collection);

    // Values. A value of another kind raises EReadError.
    void ReadSignature();
    TValueType ReadValue();
    TValueType NextValue();
    bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    bool ReadBoolean();
    std::int32_t ReadInteger();
    std::int64_t ReadInt64();
    float ReadSingle();
    double ReadFloat();
    double ReadCurrency();
    // A vaCurrency value as its raw 64-bit integer (amount × 10000).
    std::int64_t ReadCurrencyRaw();
    double ReadDate();
    // Any of the string tags; the text must be UTF-8.
    std::string ReadString();
    std::string ReadIdent();
    std::vector<std::string> ReadSet();
    std::string ReadBinary();
    // A short string (length byte).
    std::string ReadStr();
    // A component's header: flags, child position (-1 when none), class
    // name and component name.
    void ReadComponentHeader(TFilerFlags& flags, int& childPos, std::string& className,
                             std::string& name);
    // Skips one value of any kind.
    void SkipValue();

    std::int64_t GetPosition() const { return FStream.GetPosition(); }
    // The component that new components are owned by, and their parent.
    TComponent* GetOwner() const { return FOwner; }
    TComponent* GetParent() const { return FParent; }

    // Raises EReadError: message, then where: "(class TX, property P, at
    // byte N)".
    [[noreturn]] void Error(const std::string& message) const;

    // Names a byte offset of the stream for error messages (the text
    // converter names the line the byte came from).
    using TPositionNamer = std::function<std::string(std::int64_t offset)>;
    void SetPositionNamer(TPositionNamer namer) { FPositionNamer = std::move(namer); }

private:
    struct Fixup {
        TPersistent* Instance;
        const TPropInfo* Prop;
        std::string Name;
        std::string ClassName;
        std::int64_t Position;
    };
    TComponent* ReadChild(TComponent* parent);
    void ReadProperty(TPersistent* instance);
    void ReadPropValue(TPersistent* instance, const TPropInfo* prop);
    void ReadStrings(TStrings* strings);
    void ReadValueText(TValueType type, std::string& text);
    std::int64_t ReadIntValue(TValueType type);
    double ReadFloatValue(TValueType type);
    void FixupReferences();
    void ReadBytes(void* data, std::int64_t count);
    std::int64_t CheckedLength(std::int64_t length, int unit);
    void EndLoading();
    void Unwind() noexcept;
    void FreeCreated() noexcept;

    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    std::vector<TComponent*> FLoaded;   // every component read, in order
    std::vector<TComponent*> FCreated;  // the ones this reader created
    std::vector<Fixup> FFixups;
    // Where errors point: the class and property being read.
    std::string FErrorClass;
    std::string FErrorProperty;
    std::int64_t FValueStart = 0;
    int FDepth = 0;
    // The defined property looked for while DefineProperties runs.
    std::string FPropName;
    bool FDefinedFound = false;
    TPositionNamer FPositionNamer;
};

// Converters between the binary and the text form formats (whole
// component streams, "TPF0" included on the binary side). Bad input raises
// EReadError naming the position (byte offset or line).
void ObjectBinaryToText(TStream& input, TStream& output);
void ObjectTextToBinary(TStream& input, TStream& output);

// Text form of a component, and reading one from text (errors name lines).
std::string ComponentToText(TComponent* instance, TComponent* ancestor = nullptr);
TComponent* ReadComponentText(std::string_view text, TComponent* instance);

// Reads a form description (text or binary) from the named resource into
// instance (or a new component when instance is nullptr) and returns it.
// Raises EResNotFound when there is no such resource.
VX_DECLARE_EXCEPTION(EResNotFound, Exception);
TComponent* ReadComponentRes(std::string_view resourceName, TComponent* instance);

// References to components of other roots ("DataModule1.DataSource1") are
// resolved through this hook, which finds a root by name (the screen's
// forms and data modules); without it, or when it finds nothing, such a
// reference is a read error. Returns the previous hook.
using TFindGlobalComponent = std::function<TComponent*(std::string_view name)>;
TFindGlobalComponent SetFindGlobalComponent(TFindGlobalComponent find);

// True when the two collections have the same streamed contents.
bool CollectionsEqual(TCollection* c1, TCollection* c2,
                      TComponent* owner1 = nullptr, TComponent* owner2 = nullptr);

}  // namespace vx
