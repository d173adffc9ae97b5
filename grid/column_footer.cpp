/*
 * Keeps what a column's footer cell shows and how it looks. Alignment, colour and font each have a
 * flag in the owning column's FAssignedValues: while the flag is absent, the getter works out a
 * default from the field, the grid or the column. The font gets its flag through its change
 * handler, so a copy of the default goes through CopyFontQuietly, which keeps that handler out.
 * Changes are passed on to the column through ReportChange. The column's own font must exist
 * before its footer is made, since without a grid it is the footer's default.
 */
#include "grid/column_footer.h"

#include "grid/assigned_values.h"
#include "grid/columns.h"
#include "grid/db_grid.h"
#include "platform/db/fields.h"

namespace vx {

using grid_detail::CopyFontQuietly;
using grid_detail::StoreAssigned;
using grid_detail::StoredValue;

TColumnFooterVx::TColumnFooterVx(TColumnVX* column) : FColumn(column), FFont(std::make_unique<TFont>()) {
    // Copied before the handler is attached, so this first copy does not run FontChanged and count
    // as a set font.
    FFont->Assign(DefaultFont());
    FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
}

TColumnFooterVx::~TColumnFooterVx() = default;

// Runs for SetFont and also for a change made directly on the font that GetFont returned. Either
// way the font stops following the default until the flag is cleared.
void TColumnFooterVx::FontChanged(TObject*) {
    FColumn->FAssignedValues += cvFooterFont;
    FColumn->ReportChange(true);
}

// --- defaults

TAlignment TColumnFooterVx::DefaultAlignment() const {
    if (TField* field = FColumn->GetField()) return field->GetAlignment();
    return taLeftJustify;
}

TColor TColumnFooterVx::DefaultColor() const {
    if (TCustomDBGridVX* grid = FColumn->GetGrid()) return grid->GetColor();
    return clWindow;
}

TFont* TColumnFooterVx::DefaultFont() const {
    if (TCustomDBGridVX* grid = FColumn->GetGrid()) return grid->GetTitleFont();
    return FColumn->GetFont();
}

// --- the properties with assigned-value flags

TAlignment TColumnFooterVx::GetAlignment() const {
    return FColumn->FAssignedValues.Contains(cvFooterAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnFooterVx::SetAlignment(TAlignment value) {
    if (StoreAssigned(FColumn->FAssignedValues, cvFooterAlignment, FAlignment, value)) FColumn->ReportChange(false);
}

bool TColumnFooterVx::IsAlignmentStored() const {
    return StoredValue(FColumn->FAssignedValues, cvFooterAlignment, FAlignment, DefaultAlignment());
}

TColor TColumnFooterVx::GetColor() const {
    return FColumn->FAssignedValues.Contains(cvFooterColor) ? FColor : DefaultColor();
}

void TColumnFooterVx::SetColor(TColor value) {
    if (StoreAssigned(FColumn->FAssignedValues, cvFooterColor, FColor, value)) FColumn->ReportChange(false);
}

bool TColumnFooterVx::IsColorStored() const {
    return StoredValue(FColumn->FAssignedValues, cvFooterColor, FColor, DefaultColor());
}

// A font that was not set follows the default when it is next asked for;
// the copy does not count as setting it.
TFont* TColumnFooterVx::GetFont() const {
    if (!FColumn->FAssignedValues.Contains(cvFooterFont)) {
        const TFont* def = DefaultFont();
        // The colour is compared beside the handle because a font handle does not carry it: a
        // title font that only turns red would otherwise go unnoticed.
        if (def && def != FFont.get() &&
            (FFont->GetHandle() != def->GetHandle() || FFont->GetColor() != def->GetColor()))
            CopyFontQuietly(*FFont, def);
    }
    return FFont.get();
}

// The flag is not set here: Assign fires OnChange, and FontChanged sets it.
void TColumnFooterVx::SetFont(TFont* value) { FFont->Assign(value); }

bool TColumnFooterVx::IsFontStored() const { return FColumn->FAssignedValues.Contains(cvFooterFont); }

void TColumnFooterVx::RefreshDefaultFont() {
    if (FColumn->FAssignedValues.Contains(cvFooterFont)) return;
    CopyFontQuietly(*FFont, DefaultFont());
}

void TColumnFooterVx::RestoreDefaults() {
    const bool hadFont = FColumn->FAssignedValues.Contains(cvFooterFont);
    // The flags must go before RefreshDefaultFont, which returns at once while cvFooterFont is
    // set. For the same reason hadFont is read first: afterwards it could not be told.
    FColumn->FAssignedValues -= TColumnVXValues{cvFooterAlignment, cvFooterFont, cvFooterColor};
    RefreshDefaultFont();
    FColumn->ReportChange(hadFont);
}

// --- the plain properties: every write repaints, also of the same value

void TColumnFooterVx::SetEndEllipsis(bool value) {
    FEndEllipsis = value;
    FColumn->ReportChange(false);
}

void TColumnFooterVx::SetFieldName(const std::string& value) {
    FFieldName = value;
    FColumn->ReportChange(false);
}

void TColumnFooterVx::SetValue(const std::string& value) {
    FValue = value;
    FColumn->ReportChange(false);
}

void TColumnFooterVx::SetWordWrap(bool value) {
    FWordWrap = value;
    FColumn->ReportChange(false);
}

void TColumnFooterVx::SetValueType(TFooterValueType value) {
    if (value == FValueType) return;
    FValueType = value;
    // The new type is stored before this call, so that EnsureSumValue works from it and not from
    // the old one.
    FColumn->EnsureSumValue();
    FColumn->ReportChange(false);
}

void TColumnFooterVx::Assign(const TPersistent* source) {
    const auto* footer = dynamic_cast<const TColumnFooterVx*>(source);
    if (!footer) {
        TPersistent::Assign(source);
        return;
    }
    // A look the source did not set is skipped, so this footer keeps its own. TColumnVX::Assign
    // clears the flags beforehand, and then such a look follows the default instead.
    const TColumnVXValues assigned = footer->FColumn->FAssignedValues;
    if (assigned.Contains(cvFooterAlignment)) SetAlignment(footer->GetAlignment());
    if (assigned.Contains(cvFooterColor)) SetColor(footer->GetColor());
    if (assigned.Contains(cvFooterFont)) SetFont(footer->GetFont());
    SetEndEllipsis(footer->GetEndEllipsis());
    SetValueType(footer->GetValueType());
    SetFieldName(footer->GetFieldName());
    SetValue(footer->GetValue());
    SetWordWrap(footer->GetWordWrap());
}

VX_PUBLISHED(TColumnFooterVx, TPersistent) {
    Property("Alignment", &TColumnFooterVx::GetAlignment, &TColumnFooterVx::SetAlignment)
        .Stored(&TColumnFooterVx::IsAlignmentStored);
    Property("Color", &TColumnFooterVx::GetColor, &TColumnFooterVx::SetColor)
        .Type(ColorTypeInfo())
        .Stored(&TColumnFooterVx::IsColorStored);
    Property("Font", &TColumnFooterVx::GetFont, &TColumnFooterVx::SetFont).Stored(&TColumnFooterVx::IsFontStored);
    Property("EndEllipsis", &TColumnFooterVx::GetEndEllipsis, &TColumnFooterVx::SetEndEllipsis).Stored(true);
    Property("ValueType", &TColumnFooterVx::GetValueType, &TColumnFooterVx::SetValueType).Stored(true);
    Property("FieldName", &TColumnFooterVx::GetFieldName, &TColumnFooterVx::SetFieldName);
    Property("Value", &TColumnFooterVx::GetValue, &TColumnFooterVx::SetValue);
    Property("WordWrap", &TColumnFooterVx::GetWordWrap, &TColumnFooterVx::SetWordWrap).Stored(true);
}

}  // namespace vx
