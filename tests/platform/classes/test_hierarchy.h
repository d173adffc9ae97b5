/*
 * Declares persistent objects, collection items and components that nest in one another: a widget
 * owns lines, a font and columns, and a column owns a title with a font of its own. Object setters
 * copy contents into the owned object rather than taking the pointer. The buddy link is the
 * exception: it points to another widget without owning it. Initial field values here and the
 * defaults in the published tables have to agree, because a value equal to its default can be left
 * out of a stream.
 */
#pragma once

// A small component hierarchy exercising every kind of published property.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/rtl/datetime.h"

namespace vx::test {

enum TShade : std::uint8_t { shNone, shLight, shDark };
enum TStyleItem : std::uint8_t { stBold, stItalic, stUnderline };
using TStyles = TSet<TStyleItem>;
// The identifiers are listed in the order of the declaration above; a new enumerator has to be
// added in both places.
VX_ENUM(TShade, shNone, shLight, shDark)
VX_ENUM(TStyleItem, stBold, stItalic, stUnderline)

// Colours are integers with names in streams.
const TTypeInfo& ColorTypeInfo();
constexpr std::int32_t clRed = 0x0000FF;
// The constant does not fit a signed 32-bit integer, so the cast wraps it to -2147483643. Code
// that widens it to 64 bits sees that negative number.
constexpr std::int32_t clWindow = static_cast<std::int32_t>(0x80000005);

// The log of Loaded calls and of what setters saw.
std::vector<std::string>& Journal();

class TFontLike : public TPersistent {
    // Lets the published table name the private IsNameStored. TTitleLike goes without this because
    // its table uses public members only.
    VX_PUBLISHED_ACCESS;

public:
    void Assign(const TPersistent* source) override;
    const std::string& GetName() const { return FName; }
    void SetName(const std::string& value) { FName = value; }
    std::int32_t GetSize() const { return FSize; }
    void SetSize(std::int32_t value) { FSize = value; }
    TStyles GetStyle() const { return FStyle; }
    void SetStyle(TStyles value) { FStyle = value; }
    std::int32_t GetColor() const { return FColor; }
    void SetColor(std::int32_t value) { FColor = value; }

private:
    // An empty name must be written too: it differs from the default.
    bool IsNameStored() const { return FName != "Sans"; }
    // Must match the literal in IsNameStored, or a fresh font would count as changed.
    std::string FName = "Sans";
    // Must match the default of 8 given in the published table, as FColor must match clWindow.
    std::int32_t FSize = 8;
    TStyles FStyle;
    std::int32_t FColor = clWindow;
};

class TTitleLike : public TPersistent {
public:
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    TFontLike* GetFont() const { return FFont.get(); }

private:
    std::string FCaption;
    // Created with the title and never replaced, so GetFont does not return null.
    std::unique_ptr<TFontLike> FFont = std::make_unique<TFontLike>();
};

class TColumnLike : public TCollectionItem {
    VX_PUBLISHED_ACCESS;

public:
    explicit TColumnLike(TCollection* collection) : TCollectionItem(collection) {}
    void Assign(const TPersistent* source) override;
    const std::string& GetFieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value) { FFieldName = value; }
    std::int32_t GetWidth() const { return FWidth; }
    void SetWidth(std::int32_t value) { FWidth = value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TTitleLike* GetTitle() const { return FTitle.get(); }
    TStrings* GetPickList() const { return FPickList.get(); }
    // Copies the strings and leaves ownership of value with the caller. The pointer is
    // dereferenced, so it must not be null.
    void SetPickList(TStrings* value) { FPickList->Assign(*value); }

private:
    // Compares with the initial FWidth, so the two numbers must change together. A width of 64 is
    // not stored, while 0 is.
    bool IsWidthStored() const { return FWidth != 64; }
    std::string FFieldName;
    std::int32_t FWidth = 64;
    bool FVisible = true;
    std::unique_ptr<TTitleLike> FTitle = std::make_unique<TTitleLike>();
    std::unique_ptr<TStringList> FPickList = std::make_unique<TStringList>();
};

class TColumnsLike : public TCollection {
public:
    explicit TColumnsLike(TPersistent* owner) : TCollection(ItemClass<TColumnLike>(), owner) {}
    // The cast is unchecked. It relies on the constructor having named TColumnLike as the item
    // class.
    TColumnLike* Column(int index) const { return static_cast<TColumnLike*>(GetItem(index)); }
};

using TNotifyHandler = TEvent<void(TObject* sender)>;
using TCalcHandler = TEvent<int(int value)>;

// Carries one property of nearly every streamable kind, two events, and two values without a
// published property. Most setters just store the value; SetCount also logs, and SetBuddy keeps
// the free notifications in step.
class TWidget : public TComponent {
    VX_PUBLISHED_ACCESS;

public:
    explicit TWidget(TComponent* owner);
    ~TWidget() override;

    std::int32_t GetCount() const { return FCount; }
    void SetCount(std::int32_t value);
    std::int64_t GetBig() const { return FBig; }
    void SetBig(std::int64_t value) { FBig = value; }
    std::uint8_t GetSmall() const { return FSmall; }
    void SetSmall(std::uint8_t value) { FSmall = value; }
    double GetRatio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    float GetSingle() const { return FSingle; }
    void SetSingle(float value) { FSingle = value; }
    double GetPrice() const { return FPrice; }
    void SetPrice(double value) { FPrice = value; }
    TDateTime GetWhen() const { return FWhen; }
    void SetWhen(TDateTime value) { FWhen = value; }
    TShade GetShade() const { return FShade; }
    void SetShade(TShade value) { FShade = value; }
    TStyles GetStyles() const { return FStyles; }
    void SetStyles(TStyles value) { FStyles = value; }
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    std::int32_t GetColor() const { return FColor; }
    void SetColor(std::int32_t value) { FColor = value; }
    TStrings* GetLines() const { return FLines.get(); }
    // Copies into the list the widget owns, so GetLines keeps returning the same object. A null
    // value is not allowed.
    void SetLines(TStrings* value) { FLines->Assign(*value); }
    TFontLike* GetFont() const { return FFont.get(); }
    // A null or foreign source is passed on to the inherited Assign by TFontLike, unlike the
    // string list setter, which needs a real object.
    void SetFont(TFontLike* value) { FFont->Assign(value); }
    TColumnsLike* GetColumns() const { return FColumns.get(); }
    TWidget* GetBuddy() const { return FBuddy; }
    void SetBuddy(TWidget* value);

    // Streamed through DefineProperties.
    std::string Data;
    // Without an ancestor, 0 means there is nothing to write.
    std::int32_t Secret = 0;

    // Public because the published table binds the event fields themselves.
    TNotifyHandler OnClick;
    TCalcHandler OnCalc;

    void DefineProperties(TFiler& filer) override;
    void Loaded() override;
    // Needed for FBuddy: it is told when another component goes away and drops the pointer if it
    // was the buddy.
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::int32_t FCount = 0;
    std::int64_t FBig = 0;
    std::uint8_t FSmall = 0;
    double FRatio = 0;
    float FSingle = 0;
    double FPrice = 0;
    TDateTime FWhen = 0;
    TShade FShade = shNone;
    TStyles FStyles;
    std::string FCaption;
    // Starts as true, so for this property it is false that differs from the published default.
    bool FEnabled = true;
    std::int32_t FColor = clWindow;
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    std::unique_ptr<TFontLike> FFont = std::make_unique<TFontLike>();
    // Has no initializer because the collection takes its owner as an argument; the constructor
    // fills it in.
    std::unique_ptr<TColumnsLike> FColumns;
    // Not owned. Change it through SetBuddy, which registers for the notification that later
    // resets it.
    TWidget* FBuddy = nullptr;
};

// A widget class without a table of its own.
class TPlainWidget : public TWidget {
public:
    using TWidget::TWidget;
};

// A root with handler methods.
class TTestForm : public TComponent {
public:
    // The owner may be omitted, which lets a form stand at the top of a component tree.
    explicit TTestForm(TComponent* owner = nullptr) : TComponent(owner) {}
    void ButtonClick(TObject* sender);
    // Returns a result that depends on the argument, so a call through an event can be checked
    // both ways: 21 gives 42.
    int Twice(int value) { return 2 * value; }
    void Loaded() override;
    // Holds one entry per call, in call order and with repeats. The senders are not owned, so the
    // pointers are only good while those objects live.
    std::vector<TObject*> Clicks;
};

}  // namespace vx::test
