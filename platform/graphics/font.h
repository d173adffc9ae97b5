#pragma once

#include <string>

#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/gdi.h"
#include "platform/rtl/events.h"

namespace vx {

// Names of the drawing enumerations in form streams.
VX_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
VX_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)
VX_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross)
VX_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)

// Colour and charset properties: integers that streams write by name
// (clBtnFace, DEFAULT_CHARSET) where they have one. A TColor property says
// .Type(ColorTypeInfo()) in its table.
const TTypeInfo& ColorTypeInfo();
const TTypeInfo& CharsetTypeInfo();
bool CharsetToIdent(TFontCharset charset, std::string& ident);
bool IdentToCharset(std::string_view ident, TFontCharset& charset);

// Base of fonts, brushes and pens: OnChange fires after every change.
class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;

protected:
    virtual void Changed();
};

// A font: attributes, a colour and an interned handle. Two fonts with the
// same Name, Height, Style, Charset and Pitch have the same Handle; Color is
// not part of it.
// The largest font height, in pixels, either sign (a glyph taller than any
// screen); as a size, MaxFontHeight × 72 / 96 points.
constexpr int MaxFontHeight = 8192;
constexpr int MaxFontSize = MaxFontHeight * 72 / ScreenPixelsPerInch;

class TFont : public TGraphicsObject {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont&) = delete;

    // Copies every attribute (Color included) from a TFont and fires OnChange
    // once; other sources are refused as TPersistent does.
    void Assign(const TPersistent* source) override;

    HFONT GetHandle() const { return FHandle; }
    // Takes the attributes of handle (Color stays).
    void SetHandle(HFONT handle);

    const std::string& GetName() const { return FData.Name; }
    void SetName(const std::string& value);
    // Points at ScreenPixelsPerInch: Size = -Height × 72 / 96, rounded.
    int GetSize() const;
    // The writers raise EInvalidArgument beyond MaxFontSize / MaxFontHeight.
    void SetSize(int value);
    int GetHeight() const { return FData.Height; }
    void SetHeight(int value);
    TFontStyles GetStyle() const { return FData.Style; }
    void SetStyle(TFontStyles value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor value);
    TFontCharset GetCharset() const { return FData.Charset; }
    void SetCharset(TFontCharset value);
    TFontPitch GetPitch() const { return FData.Pitch; }
    void SetPitch(TFontPitch value);
    int GetPixelsPerInch() const { return ScreenPixelsPerInch; }

    const TFontData& Data() const { return FData; }
    bool operator==(const TFont& other) const {
        return FHandle == other.FHandle && FColor == other.FColor;
    }

private:
    void Update(const TFontData& data);

    TFontData FData;
    HFONT FHandle;
    TColor FColor = clWindowText;
};

class TBrush : public TGraphicsObject {
public:
    TBrush();
    TBrush(const TBrush& other);
    TBrush& operator=(const TBrush&) = delete;

    void Assign(const TPersistent* source) override;

    HBRUSH GetHandle() const { return FHandle; }
    TColor GetColor() const { return FHandle->Color; }
    void SetColor(TColor value);
    TBrushStyle GetStyle() const { return FHandle->Style; }
    void SetStyle(TBrushStyle value);

private:
    void Update(const TBrushData& data);
    HBRUSH FHandle;
};

enum TPenMode : std::uint8_t { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmXor };
VX_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmXor)

class TPen : public TGraphicsObject {
public:
    TPen();
    TPen(const TPen& other);
    TPen& operator=(const TPen&) = delete;

    void Assign(const TPersistent* source) override;

    HPEN GetHandle() const { return FHandle; }
    TColor GetColor() const { return FHandle->Color; }
    void SetColor(TColor value);
    int GetWidth() const { return FHandle->Width; }
    void SetWidth(int value);
    TPenStyle GetStyle() const { return FHandle->Style; }
    void SetStyle(TPenStyle value);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode value);
    // The SetROP2 mode of Mode.
    int Rop2() const;

private:
    void Update(const TPenData& data);
    HPEN FHandle;
    TPenMode FMode = pmCopy;
};

}  // namespace vx
