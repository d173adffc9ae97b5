#pragma once

// The footer cell settings of a column: what its cells in the grid's
// footer rows show (nothing, the sum of the column's field, the number of
// records, a field of the current record or a fixed text) and how.
//
// Alignment, Color and Font follow their defaults (the field's alignment,
// the grid's colour, the grid's title font) until set; whether they were
// set is kept in the column's assigned values (cvFooterAlignment,
// cvFooterColor, cvFooterFont). A footer whose font was not set follows the
// grid's title font lazily: GetFont copies it when it is next asked for.

#include <memory>
#include <string>

#include "grid/grid_types.h"
#include "platform/classes/persistent.h"
#include "platform/graphics/font.h"

namespace vx {

class TColumnVX;

enum TFooterValueType : std::uint8_t { fvtNon, fvtSum, fvtCount, fvtFieldValue, fvtStaticText };
VX_ENUM(TFooterValueType, fvtNon, fvtSum, fvtCount, fvtFieldValue, fvtStaticText)

class TColumnFooterVx : public TPersistent {
public:
    explicit TColumnFooterVx(TColumnVX* column);
    ~TColumnFooterVx() override;

    // From another footer: Alignment, Color and Font only where the source
    // set them, then EndEllipsis, ValueType, FieldName, Value and WordWrap.
    void Assign(const TPersistent* source) override;
    // Forgets the set Alignment, Color and Font.
    virtual void RestoreDefaults();
    // Copies the default font into Font unless the footer font was set.
    void RefreshDefaultFont();

    TColumnVX* GetColumn() const { return FColumn; }

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment value);
    bool IsAlignmentStored() const;
    TColor GetColor() const;
    void SetColor(TColor value);
    bool IsColorStored() const;
    TFont* GetFont() const;
    void SetFont(TFont* value);
    bool IsFontStored() const;
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool value);
    const std::string& GetFieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value);
    const std::string& GetValue() const { return FValue; }
    void SetValue(const std::string& value);
    TFooterValueType GetValueType() const { return FValueType; }
    void SetValueType(TFooterValueType value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);

    // The field's alignment; left-justified without a field.
    TAlignment DefaultAlignment() const;
    // The grid's colour; clWindow without a grid.
    TColor DefaultColor() const;
    // The grid's title font; the column's font without a grid.
    TFont* DefaultFont() const;

private:
    void FontChanged(TObject* sender);

    TColumnVX* FColumn;
    std::unique_ptr<TFont> FFont;
    TColor FColor = 0;
    TAlignment FAlignment = taLeftJustify;
    bool FEndEllipsis = false;
    std::string FValue;
    std::string FFieldName;
    TFooterValueType FValueType = fvtNon;
    bool FWordWrap = false;
};

}  // namespace vx
