/*
 * Decodes BMP and PNG bytes into 32-bit pixels, encodes indexed BMP and PNG data, and implements
 * the bitmap that owns a surface with a canvas on it. Every load ends in LoadFromData, which
 * decodes completely, copies the pixels to a new surface and only then swaps it in through
 * Replace. The decoders check sizes and offsets taken from the data before they allocate or index
 * by them. Changes of content or size end in OnChange.
 */
#include "platform/graphics/bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/graphics/gdi_private.h"
#include "platform/rtl/resources.h"

namespace vx {

namespace {

constexpr int MaxDimension = 32768;
// 268,435,456 pixels, which is 1 GiB at four bytes each. A picture of 16384 by 16384 just fits,
// while one with both sides at MaxDimension does not.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 28;

// Reads a little-endian value whatever the host's byte order. The casts through uint8_t matter
// because char may be signed, and a byte of 0x80 or more would otherwise spread ones into the
// upper bits. There is no bounds check here; callers make sure at + 3 is inside the data.
std::uint32_t U32(std::string_view d, std::size_t at) {
    return std::uint32_t(std::uint8_t(d[at])) | std::uint32_t(std::uint8_t(d[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(d[at + 2])) << 16 | std::uint32_t(std::uint8_t(d[at + 3])) << 24;
}
std::uint16_t U16(std::string_view d, std::size_t at) {
    return std::uint16_t(std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8);
}

[[noreturn]] void Invalid(const std::string& why) { throw EInvalidGraphic("Invalid bitmap image: " + why); }

TDecodedImage DecodeBmp(std::string_view d) {
    // 26 bytes are the 14-byte file header plus the smallest info header of 12, so every fixed
    // read up to the header size and the core fields is inside the data.
    if (d.size() < 26) Invalid("the data is too short");
    std::uint32_t offBits = U32(d, 10);
    std::uint32_t headerSize = U32(d, 14);
    // Together with the minimum of 40 below, this also covers the reads of the longer header,
    // which end at offset 49.
    if (headerSize < 12 || 14 + std::size_t(headerSize) > d.size()) Invalid("the header is damaged");
    std::int64_t width, height;
    int bits;
    std::uint32_t compression = 0, colorsUsed = 0;
    // The 12-byte core header has 16-bit sizes and three-byte palette entries; the longer ones
    // have 32-bit sizes and four-byte entries.
    bool core = headerSize == 12;
    if (core) {
        width = U16(d, 18);
        height = std::int16_t(U16(d, 20));
        bits = U16(d, 24);
    } else {
        if (headerSize < 40) Invalid("the header is damaged");
        width = std::int32_t(U32(d, 18));
        height = std::int32_t(U32(d, 22));
        bits = U16(d, 28);
        compression = U32(d, 30);
        colorsUsed = U32(d, 46);
    }
    // A negative height means the rows are stored from the top down. The value is held in 64 bits,
    // so negating even the lowest 32-bit number does not overflow.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension || width * height > MaxPixels)
        Invalid("its size is out of range");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Invalid("unsupported colour depth");
    if (compression != 0 && !(compression == 3 && bits == 32)) Invalid("compressed images are not supported");

    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        // A count of 0 stands for the full palette, 2 to the power of bits. The limit of 256 also
        // keeps the size calculation below small.
        std::size_t entries = colorsUsed ? colorsUsed : (std::size_t(1) << bits);
        if (entries > 256) Invalid("the palette is damaged");
        std::size_t entrySize = core ? 3 : 4;
        std::size_t at = 14 + headerSize;
        if (at + entries * entrySize > d.size()) Invalid("the palette is damaged");
        for (std::size_t i = 0; i < entries; ++i) {
            std::size_t e = at + i * entrySize;
            palette.push_back(0xFF000000u | std::uint32_t(std::uint8_t(d[e + 2])) << 16 |
                              std::uint32_t(std::uint8_t(d[e + 1])) << 8 | std::uint8_t(d[e]));
        }
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    std::size_t stride = ((std::size_t(width) * std::size_t(bits) + 31) / 32) * 4;
    // Comparing with what is left after offBits avoids adding to an offset that comes from the
    // data. The first test must stay first, or the subtraction could wrap round.
    if (offBits > d.size() || std::size_t(height) * stride > d.size() - offBits) Invalid("the pixel data is cut short");

    TDecodedImage image;
    image.Width = int(width);
    image.Height = int(height);
    image.Pixels.resize(std::size_t(width) * std::size_t(height));
    for (std::int64_t y = 0; y < height; ++y) {
        // Output rows run from the top down, so for the usual bottom-up file row 0 is read from
        // the last stored row.
        std::size_t row = offBits + std::size_t(topDown ? y : height - 1 - y) * stride;
        std::uint32_t* out = image.Pixels.data() + std::size_t(y) * std::size_t(width);
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t p;
            if (bits <= 8) {
                std::size_t bit = std::size_t(x) * std::size_t(bits);
                std::uint8_t byte = std::uint8_t(d[row + bit / 8]);
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 0 shifts
                // by 4 and takes the high half, and x = 1 shifts by 0 and takes the low half.
                unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A palette may be shorter than the indexes allow; an index past its end becomes
                // opaque black.
                p = index < palette.size() ? palette[index] : 0xFF000000u;
            } else {
                std::size_t at = row + std::size_t(x) * std::size_t(bits / 8);
                // The bytes are stored blue, green, red. The fourth byte of a 32-bit pixel is not
                // used, so the result is always opaque.
                p = 0xFF000000u | std::uint32_t(std::uint8_t(d[at + 2])) << 16 |
                    std::uint32_t(std::uint8_t(d[at + 1])) << 8 | std::uint8_t(d[at]);
            }
            out[x] = p;
        }
    }
    return image;
}

struct TReadState {
    std::string_view Data;
    std::size_t Position = 0;
};

// Cairo's read callback. It delivers the whole length or fails without moving, so Position never
// passes the end and the subtraction cannot wrap round.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* state = static_cast<TReadState*>(closure);
    if (state->Data.size() - state->Position < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, state->Data.data() + state->Position, length);
    state->Position += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// PNG stores numbers with the highest byte first, the reverse of U32.
std::uint32_t BigEndian32(std::string_view d, std::size_t at) {
    auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(d[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

TDecodedImage DecodePng(std::string_view d) {
    // The header names the size; check it before the decoder allocates the
    // whole picture, so a few damaged bytes cannot ask for gigabytes.
    if (d.size() < 24 || d.substr(12, 4) != "IHDR") Invalid("the PNG data is damaged");
    // Held in 64 bits, so a damaged value of 2^31 or more stays positive and is caught by the
    // upper limit.
    const std::int64_t width = BigEndian32(d, 16), height = BigEndian32(d, 20);
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension || width * height > MaxPixels)
        Invalid("its size is out of range");
    TReadState state{d};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &state);
    // Cairo reports failure through the status of a surface object, never a null pointer, so the
    // failed surface has to be destroyed too.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        Invalid("the PNG data is damaged");
    }
    cairo_surface_flush(s);
    TDecodedImage image;
    image.Width = cairo_image_surface_get_width(s);
    image.Height = cairo_image_surface_get_height(s);
    // Without an alpha channel the top byte of a cairo RGB24 pixel is undefined, so it is forced
    // to 0xFF below. ARGB32 pixels are copied as they are, with their colours premultiplied by
    // alpha.
    bool opaque = cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    image.Pixels.resize(std::size_t(image.Width) * std::size_t(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        // The stride is in bytes and may be larger than the pixels of a row need, so each row's
        // start is computed from it.
        auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < image.Width; ++x)
            image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)] =
                opaque ? (row[x] | 0xFF000000u) : row[x];
    }
    cairo_surface_destroy(s);
    return image;
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

}  // namespace

// The leading bytes alone decide the format; a file name or extension plays no part.
TDecodedImage DecodeImage(std::string_view data) {
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(data);
    throw EInvalidGraphic("Unknown picture format: neither BMP nor PNG data");
}

// Takes one index per pixel, top row first, and packs them into an uncompressed BMP. The palette
// may have fewer colours than the depth allows.
std::string EncodeIndexedBmp(int width, int height, int bitsPerPixel, const std::vector<TColor>& palette,
                             const std::vector<std::uint8_t>& indexes) {
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)
        throw EInvalidArgument("Indexed bitmaps have 1, 4 or 8 bits per pixel");
    if (width <= 0 || height <= 0 || indexes.size() != std::size_t(width) * std::size_t(height) ||
        palette.size() > (std::size_t(1) << bitsPerPixel))
        throw EInvalidArgument("The pixels or the palette do not fit the bitmap's size");
    std::size_t stride = ((std::size_t(width) * std::size_t(bitsPerPixel) + 31) / 32) * 4;
    // The pixels follow the two headers and the four-byte palette entries. A 24 by 24 picture with
    // 1 bit and two colours has offBits 62 and a stride of 4, so its size is 62 + 96 = 158.
    std::uint32_t offBits = 14 + 40 + std::uint32_t(palette.size()) * 4;
    std::uint32_t size = offBits + std::uint32_t(stride * std::size_t(height));
    std::string out;
    out.reserve(size);
    out += "BM";
    PutU32(out, size);
    PutU32(out, 0);
    PutU32(out, offBits);
    PutU32(out, 40);
    PutU32(out, std::uint32_t(width));
    PutU32(out, std::uint32_t(height));
    PutU16(out, 1);
    PutU16(out, std::uint16_t(bitsPerPixel));
    PutU32(out, 0);  // uncompressed
    PutU32(out, std::uint32_t(stride * std::size_t(height)));
    PutU32(out, 3780);  // 96 dpi in pixels per metre
    PutU32(out, 3780);
    PutU32(out, std::uint32_t(palette.size()));
    PutU32(out, 0);
    for (TColor c : palette) {
        out.push_back(char(GetBValue(std::uint32_t(c))));
        out.push_back(char(GetGValue(std::uint32_t(c))));
        out.push_back(char(GetRValue(std::uint32_t(c))));
        out.push_back(0);
    }
    // The height was written as a positive number, which means bottom-up, so the last row goes out
    // first.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            unsigned index = indexes[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (index >= palette.size()) throw EInvalidArgument("A pixel's colour index is outside the palette");
            std::size_t bit = std::size_t(x) * std::size_t(bitsPerPixel);
            // The row starts as zeros, so each index can be merged in with OR. At 1 bit, x = 10
            // falls in byte 1 and shifts by 8 - 1 - 2 = 5.
            row[bit / 8] = char(std::uint8_t(row[bit / 8]) | (index << (8 - bitsPerPixel - bit % 8)));
        }
        out += row;
    }
    return out;
}

// --- TBitmap ---------------------------------------------------------------------

TBitmap::TBitmap() : TBitmap(0, 0) {}

TBitmap::TBitmap(int width, int height) : FCanvas(std::make_unique<TCanvas>()) {
    Replace(std::make_shared<TSurface>(std::max(0, width), std::max(0, height)));
}

TBitmap::~TBitmap() = default;

// The single place where the surface changes. The device context is bound to one surface and has
// to be made anew, while the canvas object stays, so a pointer from GetCanvas remains valid after
// a load or resize.
void TBitmap::Replace(std::shared_ptr<TSurface> surface) {
    FSurface = std::move(surface);
    FDC = std::make_unique<TDeviceContext>(FSurface);
    FCanvas->SetHandle(FDC.get());
}

// Copies the pixels row by row, so the two bitmaps share no surface afterwards. Assigning a bitmap
// to itself changes nothing and raises no OnChange; a source that is no bitmap is left to the base
// class.
void TBitmap::Assign(const TPersistent* source) {
    if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        if (bitmap == this) return;
        auto copy = std::make_shared<TSurface>(bitmap->GetWidth(), bitmap->GetHeight());
        for (int y = 0; y < copy->Height(); ++y)
            std::copy_n(bitmap->FSurface->Row(y), copy->Width(), copy->Row(y));
        Replace(std::move(copy));
        OnChange(this);
        return;
    }
    TPersistent::Assign(source);
}

int TBitmap::GetWidth() const { return FSurface->Width(); }
int TBitmap::GetHeight() const { return FSurface->Height(); }
void TBitmap::SetWidth(int value) { SetSize(value, GetHeight()); }
void TBitmap::SetHeight(int value) { SetSize(GetWidth(), value); }

// Keeps the part common to both sizes, anchored at the top left: going from 100 by 50 to 60 by 80
// keeps 60 by 50 pixels. Negative sizes count as 0, and an unchanged size returns without
// OnChange.
void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == GetWidth() && height == GetHeight()) return;
    if (std::int64_t(width) * height > MaxPixels) throw EOutOfResources("The bitmap is too large");
    auto grown = std::make_shared<TSurface>(width, height);
    int w = std::min(width, GetWidth()), h = std::min(height, GetHeight());
    for (int y = 0; y < h; ++y) std::copy_n(FSurface->Row(y), w, grown->Row(y));
    Replace(std::move(grown));
    OnChange(this);
}

TCanvas* TBitmap::GetCanvas() { return FCanvas.get(); }
const std::shared_ptr<TSurface>& TBitmap::Surface() const { return FSurface; }
TColor TBitmap::GetPixel(int x, int y) const { return FSurface->PixelColor(x, y); }

void TBitmap::LoadFromResourceName(std::string_view name) {
    auto data = FindResource(name);
    if (!data) throw EResNotFound("Resource " + std::string(name) + " not found");
    LoadFromData(*data);
}

void TBitmap::LoadFromData(std::string_view data) {
    // Decoding raises on bad data before anything is replaced, so a failed load leaves the old
    // picture in place.
    TDecodedImage image = DecodeImage(data);
    auto surface = std::make_shared<TSurface>(image.Width, image.Height);
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(image.Pixels.data() + std::size_t(y) * std::size_t(image.Width), image.Width, surface->Row(y));
    surface->MarkDirty();
    Replace(std::move(surface));
    OnChange(this);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EInvalidGraphic("Cannot open file \"" + fileName + "\"");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators stop at a read error just as they do at the end of the file; only this test
    // tells the two apart.
    if (in.bad()) throw EInvalidGraphic("Cannot read file \"" + fileName + "\"");
    LoadFromData(data);
}

void TBitmap::SaveToFile(const std::string& fileName) const {
    if (Empty()) throw EInvalidGraphic("An empty bitmap cannot be saved");
    if (!FSurface->SaveToPng(fileName)) throw EInvalidGraphic("Cannot write file \"" + fileName + "\"");
}

// An empty bitmap gives an empty string here, whereas SaveToFile raises for it.
std::string TBitmap::SaveToPngData() const {
    std::string out;
    if (Empty()) return out;
    FSurface->Flush();
    cairo_surface_write_to_png_stream(FSurface->CairoSurface(), WritePng, &out);
    return out;
}

}  // namespace vx
