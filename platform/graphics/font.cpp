#include "platform/graphics/font.h"

#include <cmath>

namespace vx {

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

void TFont::SetSize(int value) {
    TFontData d = FData;
    d.Height = -int(std::lround(value * double(ScreenPixelsPerInch) / 72.0));
    Update(d);
}

void TFont::SetHeight(int value) {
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

}  // namespace vx
