/*
 * Keeps equally sized pictures as premultiplied pixel arrays, cut from bitmaps and blended onto
 * device contexts or into other bitmaps. Each array holds exactly FWidth * FHeight pixels, and the
 * drawing code indexes it on that basis, which is why a change of size empties the list. Masks are
 * resolved when a picture is added, so drawing deals only with alpha. Additions, removals and
 * clearing report through Changed once the list is up to date.
 */
#include "platform/graphics/imagelist.h"

#include <algorithm>

#include "platform/graphics/gdi_private.h"

namespace vx {

namespace {

// src over dst, both premultiplied ARGB.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
    // Adds to src the share of dst that src leaves uncovered. Half-transparent black 0x80000000
    // over opaque white gives 0 + 127 in each colour and 128 + 127 in alpha, so 0xFF7F7F7F.
    std::uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    std::uint32_t inv = 255 - a;
    auto channel = [&](int shift) {
        std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        // Adding 127 rounds to nearest; the cap stops a source channel larger than its alpha from
        // spilling into the next channel.
        return std::min<std::uint32_t>(255, s + (d * inv + 127) / 255) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

std::uint32_t Greyed(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 0) return p;
    std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // The weights add up to 256, so the shift brings the brightness back to 0..255.
    std::uint32_t y = (r * 77 + g * 150 + b * 29) >> 8;
    // Moves brightness two thirds of the way to the pixel's alpha, which is white at that
    // coverage: opaque black becomes 170, opaque white stays 255.
    y = (y + 2 * a) / 3;  // lighter, as disabled pictures look
    // No premultiplied channel may exceed its alpha.
    y = std::min(y, a);
    return a << 24 | y << 16 | y << 8 | y;
}

}  // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

// Sizes below 1 become 1, as AddImages divides by FWidth.
TImageList::TImageList(int width, int height, TComponent* owner)
    : TComponent(owner), FWidth(std::max(1, width)), FHeight(std::max(1, height)) {}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int value) {
    value = std::max(1, value);
    // Setting the current size again keeps the pictures.
    if (value == FWidth) return;
    FWidth = value;
    Clear();
}

void TImageList::SetHeight(int value) {
    value = std::max(1, value);
    if (value == FHeight) return;
    FHeight = value;
    Clear();
}

int TImageList::AddImages(const TBitmap* image, const TBitmap* mask, bool useMaskColor, TColor maskColor) {
    if (!image || image->Empty()) return -1;
    const TSurface& pixels = *image->Surface();
    std::uint32_t maskPixel = gdi::ToPixel(ColorToRGB(maskColor));
    // Only whole pictures count: at width 16, a 40-pixel strip gives two and its last 8 columns
    // are dropped. A 10-pixel bitmap still gives one, its right 6 columns left transparent.
    int count = std::max(1, pixels.Width() / FWidth);
    int first = GetCount();
    for (int i = 0; i < count; ++i) {
        // Starts fully transparent, so whatever the bitmap doesn't reach stays see-through.
        TImage picture(std::size_t(FWidth) * std::size_t(FHeight), 0);
        for (int y = 0; y < std::min(FHeight, pixels.Height()); ++y) {
            for (int x = 0; x < FWidth; ++x) {
                int sx = i * FWidth + x;
                if (sx >= pixels.Width()) break;
                std::uint32_t p = pixels.Pixel(sx, y);
                bool transparent = false;
                // Only fully opaque pixels can match the mask colour; a partly transparent one
                // keeps its value. The mask colour takes precedence over a mask bitmap.
                if (useMaskColor)
                    transparent = (p | 0xFF000000u) == maskPixel && (p >> 24) == 0xFF;
                else if (mask)
                    transparent = (mask->Surface()->Pixel(sx, y) & 0x00FFFFFFu) != 0;
                picture[std::size_t(y) * std::size_t(FWidth) + std::size_t(x)] = transparent ? 0 : p;
            }
        }
        FImages.push_back(std::move(picture));
    }
    // One notification covers the whole strip, however many pictures it held.
    Changed();
    return first;
}

int TImageList::Add(const TBitmap* image, const TBitmap* mask) { return AddImages(image, mask, false, clNone); }

int TImageList::AddMasked(const TBitmap* image, TColor maskColor) { return AddImages(image, nullptr, true, maskColor); }

void TImageList::Delete(int index) {
    if (index < 0 || index >= GetCount()) return;
    FImages.erase(FImages.begin() + index);
    Changed();
}

void TImageList::Clear() {
    if (FImages.empty()) return;
    FImages.clear();
    Changed();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    if (!canvas) return;
    Draw(canvas->GetHandle(), x, y, index, enabled);
}

void TImageList::Draw(HDC dc, int x, int y, int index, bool enabled) const {
    if (!dc || index < 0 || index >= GetCount()) return;
    const TImage& picture = FImages[std::size_t(index)];
    bool background = FBkColor != clNone;
    std::uint32_t back = gdi::ToPixel(ColorToRGB(FBkColor));
    TSurface& surface = *dc->Surface();
    TPoint o = dc->Origin();
    // The parts come in surface coordinates, so the context's origin and (x, y) are subtracted to
    // find the picture's pixel. With origin 10 and y = 5, surface row 17 reads picture row 2.
    gdi::ForEachClipped(dc, Bounds(x, y, FWidth, FHeight), [&](const TRect& part) {
        for (int py = part.Top; py < part.Bottom; ++py) {
            std::uint32_t* row = surface.Row(py);
            const std::uint32_t* in = picture.data() + std::size_t(py - o.Y - y) * std::size_t(FWidth);
            for (int px = part.Left; px < part.Right; ++px) {
                std::uint32_t p = in[px - o.X - x];
                // Greying comes before blending, so the background keeps its own colour.
                if (!enabled) p = Greyed(p);
                // With a background colour the old surface pixel is ignored and the whole picture
                // rectangle is overwritten.
                row[px] = Over(p, background ? back : row[px]);
            }
        }
    });
}

void TImageList::GetBitmap(int index, TBitmap* bitmap) const {
    if (!bitmap || index < 0 || index >= GetCount()) return;
    bitmap->SetSize(FWidth, FHeight);
    TSurface& surface = *bitmap->Surface();
    // This backing pixel is opaque, so the resulting bitmap is opaque throughout.
    std::uint32_t back = gdi::ToPixel(ColorToRGB(FBkColor == clNone ? clWhite : FBkColor));
    const TImage& picture = FImages[std::size_t(index)];
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) surface.Row(y)[x] = Over(picture[std::size_t(y) * std::size_t(FWidth) + std::size_t(x)], back);
}

bool TImageList::IsOpaque(int index, int x, int y) const {
    if (index < 0 || index >= GetCount() || x < 0 || y < 0 || x >= FWidth || y >= FHeight) return false;
    // Partly transparent pixels count as not opaque, as does a position outside the picture.
    return (FImages[std::size_t(index)][std::size_t(y) * std::size_t(FWidth) + std::size_t(x)] >> 24) == 0xFF;
}

void TImageList::Changed() { OnChange(this); }

}  // namespace vx

namespace vx {

// The defaults repeat the member initialisers of the class, so change both together.
VX_PUBLISHED(TImageList, TComponent) {
    Property("BkColor", &TImageList::GetBkColor, &TImageList::SetBkColor).Type(ColorTypeInfo()).Default(clNone);
    Property("Height", &TImageList::GetHeight, &TImageList::SetHeight).Default(16);
    Property("Width", &TImageList::GetWidth, &TImageList::SetWidth).Default(16);
}

}  // namespace vx
