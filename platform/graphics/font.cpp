#include "platform/graphics/font.h"

#include <cmath>

#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

struct TCharsetName {
    TFontCharset Charset;
    const char* Name;
};

constexpr TCharsetName CharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},     {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},          {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},             {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"},       {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"},           {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},            {178, "ARABIC_CHARSET"},
    {186, "BALTIC_CHARSET"},            {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},              {238, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

bool ColorIntToIdent(std::int64_t value, std::string& ident) { return ColorToIdent(TColor(value), ident); }
bool ColorIdentToInt(std::string_view ident, std::int64_t& value) {
    TColor color = 0;
    if (!IdentToColor(std::string(ident), color)) return false;
    value = color;
    return true;
}
bool CharsetIntToIdent(std::int64_t value, std::string& ident) {
    return value >= 0 && value <= 255 && CharsetToIdent(TFontCharset(value), ident);
}
bool CharsetIdentToInt(std::string_view ident, std::int64_t& value) {
    TFontCharset charset = 0;
    if (!IdentToCharset(ident, charset)) return false;
    value = charset;
    return true;
}

}  // namespace

bool CharsetToIdent(TFontCharset charset, std::string& ident) {
    for (const auto& entry : CharsetNames) {
        if (entry.Charset == charset) {
            ident = entry.Name;
            return true;
        }
    }
    return false;
}

bool IdentToCharset(std::string_view ident, TFontCharset& charset) {
    for (const auto& entry : CharsetNames) {
        if (SameText(ident, entry.Name)) {
            charset = entry.Charset;
            return true;
        }
    }
    return false;
}

const TTypeInfo& ColorTypeInfo() {
    static const TTypeInfo info =
        MakeIntegerTypeInfo("TColor", TypeInfo<TColor>(), ColorIntToIdent, ColorIdentToInt);
    return info;
}

const TTypeInfo& CharsetTypeInfo() {
    static const TTypeInfo info =
        MakeIntegerTypeInfo("TFontCharset", TypeInfo<TFontCharset>(), CharsetIntToIdent, CharsetIdentToInt);
    return info;
}

void TGraphicsObject::Changed() { OnChange(this); }

// --- TFont ----------------------------------------------------------------------

TFont::TFont() : FHandle(CreateFontIndirect(FData)) {}

TFont::TFont(const TFont& other)
    : TGraphicsObject(), FData(other.FData), FHandle(other.FHandle), FColor(other.FColor) {}

void TFont::Assign(const TPersistent* source) {
    if (auto* font = dynamic_cast<const TFont*>(source)) {
        FData = font->FData;
        FHandle = font->FHandle;
        FColor = font->FColor;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TFont::Update(const TFontData& data) {
    if (data == FData) return;
    FData = data;
    FHandle = CreateFontIndirect(FData);
    Changed();
}

void TFont::SetHandle(HFONT handle) {
    if (handle) Update(*handle);
}

void TFont::SetName(const std::string& value) {
    if (value.empty()) return;
    TFontData d = FData;
    d.Name = value;
    Update(d);
}

int TFont::GetSize() const {
    // Size = -Height × 72 / PixelsPerInch, rounded half away from zero.
    return int(std::lround(-FData.Height * 72.0 / ScreenPixelsPerInch));
}

namespace {
void CheckFontRange(const char* what, int value, int limit, const char* unit) {
    if (value < -limit || value > limit)
        throw EInvalidArgument(std::string("A font ") + what + " of " + std::to_string(value) + " " + unit +
                               " is out of range (at most " + std::to_string(limit) + " either way).");
}
}  // namespace

void TFont::SetSize(int value) {
    CheckFontRange("size", value, MaxFontSize, "points");
    TFontData d = FData;
    d.Height = -int(std::lround(value * double(ScreenPixelsPerInch) / 72.0));
    Update(d);
}

void TFont::SetHeight(int value) {
    CheckFontRange("height", value, MaxFontHeight, "pixels");
    TFontData d = FData;
    d.Height = value;
    Update(d);
}

void TFont::SetStyle(TFontStyles value) {
    TFontData d = FData;
    d.Style = value;
    Update(d);
}

void TFont::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    TFontData d = FData;
    d.Charset = value;
    Update(d);
}

void TFont::SetPitch(TFontPitch value) {
    TFontData d = FData;
    d.Pitch = value;
    Update(d);
}

// --- TBrush ---------------------------------------------------------------------

TBrush::TBrush() : FHandle(CreateSolidBrush(clWhite)) {}
TBrush::TBrush(const TBrush& other) : TGraphicsObject(), FHandle(other.FHandle) {}

void TBrush::Assign(const TPersistent* source) {
    if (auto* brush = dynamic_cast<const TBrush*>(source)) {
        FHandle = brush->FHandle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TBrush::Update(const TBrushData& data) {
    HBRUSH handle = CreateBrushIndirect(data);
    if (handle == FHandle) return;
    FHandle = handle;
    Changed();
}

void TBrush::SetColor(TColor value) {
    TBrushData d = *FHandle;
    d.Color = value;
    // Choosing a colour for a clear brush makes it solid.
    if (d.Style == bsClear) d.Style = bsSolid;
    Update(d);
}

void TBrush::SetStyle(TBrushStyle value) {
    TBrushData d = *FHandle;
    d.Style = value;
    Update(d);
}

// --- TPen -----------------------------------------------------------------------

TPen::TPen() : FHandle(CreatePen(psSolid, 1, clBlack)) {}
TPen::TPen(const TPen& other) : TGraphicsObject(), FHandle(other.FHandle), FMode(other.FMode) {}

void TPen::Assign(const TPersistent* source) {
    if (auto* pen = dynamic_cast<const TPen*>(source)) {
        FHandle = pen->FHandle;
        FMode = pen->FMode;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TPen::Update(const TPenData& data) {
    HPEN handle = CreatePenIndirect(data);
    if (handle == FHandle) return;
    FHandle = handle;
    Changed();
}

void TPen::SetColor(TColor value) {
    TPenData d = *FHandle;
    d.Color = value;
    Update(d);
}

void TPen::SetWidth(int value) {
    if (value < 0) return;
    TPenData d = *FHandle;
    d.Width = value;
    Update(d);
}

void TPen::SetStyle(TPenStyle value) {
    TPenData d = *FHandle;
    d.Style = value;
    Update(d);
}

void TPen::SetMode(TPenMode value) {
    if (value == FMode) return;
    FMode = value;
    Changed();
}

int TPen::Rop2() const {
    switch (FMode) {
        case pmBlack: return R2_BLACK;
        case pmWhite: return R2_WHITE;
        case pmNop: return R2_NOP;
        case pmNot: return R2_NOT;
        case pmXor: return R2_XORPEN;
        default: return R2_COPYPEN;
    }
}

// --- published properties ---------------------------------------------------------

VX_PUBLISHED(TGraphicsObject, TPersistent) {}

VX_PUBLISHED(TFont, TGraphicsObject) {
    Property("Charset", &TFont::GetCharset, &TFont::SetCharset).Type(CharsetTypeInfo());
    Property("Color", &TFont::GetColor, &TFont::SetColor).Type(ColorTypeInfo());
    Property("Height", &TFont::GetHeight, &TFont::SetHeight);
    Property("Name", &TFont::GetName, &TFont::SetName);
    Property("Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(fpDefault);
    Property("Size", &TFont::GetSize, &TFont::SetSize).Stored(false);
    Property("Style", &TFont::GetStyle, &TFont::SetStyle);
}

VX_PUBLISHED(TBrush, TGraphicsObject) {
    Property("Color", &TBrush::GetColor, &TBrush::SetColor).Type(ColorTypeInfo()).Default(clWhite);
    Property("Style", &TBrush::GetStyle, &TBrush::SetStyle).Default(bsSolid);
}

VX_PUBLISHED(TPen, TGraphicsObject) {
    Property("Color", &TPen::GetColor, &TPen::SetColor).Type(ColorTypeInfo()).Default(clBlack);
    Property("Mode", &TPen::GetMode, &TPen::SetMode).Default(pmCopy);
    Property("Style", &TPen::GetStyle, &TPen::SetStyle).Default(psSolid);
    Property("Width", &TPen::GetWidth, &TPen::SetWidth).Default(1);
}

}  // namespace vx
