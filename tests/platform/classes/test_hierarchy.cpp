/*
 * Implements the test components and registers their published members by name. The tables tie
 * each name to accessors, defaults or a stored test, and the setters and Loaded overrides append
 * to one shared journal, so a test can see in which order streaming called them. Values that have
 * no published property go through DefineProperties, which compares them with an ancestor when
 * there is one. Links between widgets are kept valid by free notifications.
 */
#include "tests/platform/classes/test_hierarchy.h"

#include "platform/rtl/sysutils.h"

namespace vx::test {

// Created on first use and shared by the whole process, so entries pile up until a caller clears
// the list through the returned reference.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

namespace {
// Returns false and leaves ident untouched for a value without a name. The 64-bit parameter still
// matches clWindow because that constant is negative and is sign-extended for the comparison.
bool ColorToIdent(std::int64_t value, std::string& ident) {
    if (value == clRed) ident = "clRed";
    else if (value == clWindow) ident = "clWindow";
    else return false;
    return true;
}
bool IdentToColor(std::string_view ident, std::int64_t& value) {
    if (SameText(ident, "clRed")) value = clRed;
    else if (SameText(ident, "clWindow")) value = clWindow;
    else return false;
    return true;
}
}  // namespace

const TTypeInfo& ColorTypeInfo() {
    // Built once, so callers can hold the reference for the rest of the program.
    static const TTypeInfo info =
        MakeIntegerTypeInfo("TColor", TypeInfo<std::int32_t>(), &ColorToIdent, &IdentToColor);
    return info;
}

void TFontLike::Assign(const TPersistent* source) {
    // The cast also yields null for a null source, so both null and foreign types fall through to
    // the inherited Assign.
    if (const auto* font = dynamic_cast<const TFontLike*>(source)) {
        FName = font->FName;
        FSize = font->FSize;
        FStyle = font->FStyle;
        FColor = font->FColor;
        return;
    }
    TPersistent::Assign(source);
}

void TColumnLike::Assign(const TPersistent* source) {
    if (const auto* column = dynamic_cast<const TColumnLike*>(source)) {
        FFieldName = column->FFieldName;
        FWidth = column->FWidth;
        FVisible = column->FVisible;
        // The title, its font and the pick list are copied by content into the objects this column
        // already owns. Pointers handed out earlier stay valid, and the two columns share nothing
        // afterwards.
        FTitle->SetCaption(column->FTitle->GetCaption());
        FTitle->GetFont()->Assign(column->FTitle->GetFont());
        FPickList->Assign(*column->FPickList);
        return;
    }
    TCollectionItem::Assign(source);
}

// The columns are created here because they need this widget as their owner.
TWidget::TWidget(TComponent* owner) : TComponent(owner), FColumns(std::make_unique<TColumnsLike>(this)) {}

TWidget::~TWidget() = default;

void TWidget::SetCount(std::int32_t value) {
    FCount = value;
    // Logged on every call, even when the value is unchanged. For a widget named W during
    // streaming the entry is "W.Count while loading".
    Journal().push_back(GetName() + ".Count while " +
                        (GetComponentState().Contains(csLoading) ? "loading" : "not loading"));
}

void TWidget::SetBuddy(TWidget* value) {
    // Setting the same buddy again must not register a second time. Otherwise the old buddy is
    // unregistered before the pointer is overwritten, as it could not be reached afterwards.
    if (FBuddy == value) return;
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = value;
    if (FBuddy) FBuddy->FreeNotification(this);
}

// Clears the link when the buddy is removed, so FBuddy does not dangle. The field is set directly,
// without going through SetBuddy.
void TWidget::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FBuddy) FBuddy = nullptr;
}

void TWidget::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    // Null when there is no ancestor or it is not a TWidget. The conditions below then compare
    // with the empty values instead.
    auto* ancestor = dynamic_cast<TWidget*>(filer.GetAncestor());
    filer.DefineProperty(
        "Secret", [this](TReader& reader) { Secret = reader.ReadInteger(); },
        [this](TWriter& writer) { writer.WriteInteger(Secret); },
        ancestor ? ancestor->Secret != Secret : Secret != 0);
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& stream) {
            // The string must have its full size first, since ReadBuffer fills the existing bytes
            // and does not grow it.
            Data.assign(static_cast<std::size_t>(stream.GetSize()), '\0');
            stream.ReadBuffer(Data.data(), stream.GetSize());
        },
        [this](TStream& stream) { stream.WriteBuffer(Data); },
        ancestor ? ancestor->Data != Data : !Data.empty());
}

void TWidget::Loaded() {
    TComponent::Loaded();
    // Names the buddy as well, which shows whether the link was already resolved at this point:
    // "Loaded A buddy B" or just "Loaded A".
    Journal().push_back("Loaded " + GetName() + (FBuddy ? " buddy " + FBuddy->GetName() : std::string()));
}

void TTestForm::ButtonClick(TObject* sender) { Clicks.push_back(sender); }

void TTestForm::Loaded() {
    TComponent::Loaded();
    Journal().push_back("Loaded " + GetName());
}

}  // namespace vx::test

// The tables live in namespace vx.
namespace vx {

VX_PUBLISHED(test::TFontLike, TPersistent) {
    using namespace test;
    // Uses a stored test in place of a default, so that a changed name counts even when it is
    // empty.
    Property("Name", &TFontLike::GetName, &TFontLike::SetName).Stored(&TFontLike::IsNameStored);
    Property("Size", &TFontLike::GetSize, &TFontLike::SetSize).Default(8);
    Property("Style", &TFontLike::GetStyle, &TFontLike::SetStyle).Default(TStyles());
    // Size and Color are both plain 32-bit integers in C++. The explicit type is what gives this
    // one its colour names.
    Property("Color", &TFontLike::GetColor, &TFontLike::SetColor).Type(ColorTypeInfo()).Default(clWindow);
}

VX_PUBLISHED(test::TTitleLike, TPersistent) {
    using namespace test;
    Property("Caption", &TTitleLike::GetCaption, &TTitleLike::SetCaption);
    // There is no setter, so the title's font object cannot be swapped through the table.
    Property("Font", &TTitleLike::GetFont);
}

VX_PUBLISHED(test::TColumnLike, TCollectionItem) {
    using namespace test;
    Property("FieldName", &TColumnLike::GetFieldName, &TColumnLike::SetFieldName);
    Property("Width", &TColumnLike::GetWidth, &TColumnLike::SetWidth).Stored(&TColumnLike::IsWidthStored);
    Property("Visible", &TColumnLike::GetVisible, &TColumnLike::SetVisible).Default(true);
    Property("Title", &TColumnLike::GetTitle);
    Property("PickList", &TColumnLike::GetPickList, &TColumnLike::SetPickList);
}

VX_PUBLISHED(test::TColumnsLike, TCollection) {}

VX_PUBLISHED(test::TWidget, TComponent) {
    using namespace test;
    // Declares no default, unlike the numeric properties after it.
    Property("Count", &TWidget::GetCount, &TWidget::SetCount);
    Property("Big", &TWidget::GetBig, &TWidget::SetBig).Default(0);
    Property("Small", &TWidget::GetSmall, &TWidget::SetSmall).Default(0);
    Property("Ratio", &TWidget::GetRatio, &TWidget::SetRatio).Default(0.0);
    Property("Single", &TWidget::GetSingle, &TWidget::SetSingle).Default(0.0f);
    // The accessors deal in double just as Ratio's do, so the currency type has to be given
    // explicitly.
    Property("Price", &TWidget::GetPrice, &TWidget::SetPrice).Type(CurrencyTypeInfo()).Default(0.0);
    Property("When", &TWidget::GetWhen, &TWidget::SetWhen).Type(DateTimeTypeInfo()).Default(0.0);
    Property("Shade", &TWidget::GetShade, &TWidget::SetShade).Default(shNone);
    Property("Styles", &TWidget::GetStyles, &TWidget::SetStyles).Default(TStyles());
    Property("Caption", &TWidget::GetCaption, &TWidget::SetCaption);
    Property("Enabled", &TWidget::GetEnabled, &TWidget::SetEnabled).Default(true);
    Property("Color", &TWidget::GetColor, &TWidget::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    Property("Lines", &TWidget::GetLines, &TWidget::SetLines);
    Property("Font", &TWidget::GetFont, &TWidget::SetFont);
    Property("Columns", &TWidget::GetColumns);
    Property("Buddy", &TWidget::GetBuddy, &TWidget::SetBuddy);
    // Events are registered by their public fields, with no accessors in between.
    Event("OnClick", &TWidget::OnClick);
    Event("OnCalc", &TWidget::OnCalc);
}

VX_PUBLISHED(test::TTestForm, TComponent) {
    using namespace test;
    // Makes the handlers available by name. Their signatures match the two event types:
    // ButtonClick fits TNotifyHandler and Twice fits TCalcHandler.
    Method("ButtonClick", &TTestForm::ButtonClick);
    Method("Twice", &TTestForm::Twice);
}

}  // namespace vx
