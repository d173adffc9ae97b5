/*
 * Keeps a 32-bit pixel buffer and a cairo image surface over the same memory, so pixels can be
 * reached directly or drawn by cairo. FOwned decides who frees the buffer and whether Resize or
 * Reset is allowed; both go through Destroy and then Create. The direct writers do not notify
 * cairo, so callers need Flush before touching pixels and MarkDirty afterwards.
 */
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/graphics/gdi.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filesaver.h"

namespace vx {

TSurface::TSurface(int width, int height) {
    Create(nullptr, width, height, 0, true);
}

TSurface::TSurface(void* pixels, int width, int height, int stride) {
    Create(pixels, width, height, stride, false);
}

TSurface::~TSurface() { Destroy(); }

void TSurface::Create(void* pixels, int width, int height, int stride, bool owned) {
    if (width < 0 || height < 0) throw EInvalidArgument("A surface cannot have a negative size");
    FWidth = width;
    FHeight = height;
    FOwned = owned;
    // Goes up with each new buffer, so a holder of an earlier value can notice the change.
    ++FGeneration;
    if (owned) {
        FStride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        std::size_t bytes = std::size_t(FStride) * std::size_t(height);
        FPixels = bytes ? new std::uint8_t[bytes] : nullptr;
        if (bytes) std::memset(FPixels, 0xFF, bytes);
    } else {
        // A width of 10 needs at least 40 bytes; 42 is refused because Row reads whole 32-bit
        // pixels.
        if (stride < width * 4 || stride % 4 != 0)
            throw EInvalidArgument("A surface's stride must hold a row and be a multiple of 4 bytes");
        FStride = stride;
        FPixels = static_cast<std::uint8_t*>(pixels);
    }
    // Cairo borrows the memory without copying it, so outside pixels must outlive this surface.
    FSurface = cairo_image_surface_create_for_data(FPixels, CAIRO_FORMAT_ARGB32, width, height, FStride);
}

// The cairo surface goes first because it points into the pixels. Nulling both fields makes a
// repeated call harmless.
void TSurface::Destroy() {
    if (FSurface) cairo_surface_destroy(FSurface);
    FSurface = nullptr;
    if (FOwned) delete[] FPixels;
    FPixels = nullptr;
}

// Does not check y. The stride counts bytes, so it is applied before the cast.
std::uint32_t* TSurface::Row(int y) { return reinterpret_cast<std::uint32_t*>(FPixels + std::size_t(y) * FStride); }
const std::uint32_t* TSurface::Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(FPixels + std::size_t(y) * FStride);
}

std::uint32_t TSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
    return Row(y)[x];
}

TColor TSurface::PixelColor(int x, int y) const {
    std::uint32_t p = Pixel(x, y);
    // Swaps red and blue and drops alpha: 0xFF102030 becomes 0x302010.
    return TColor(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
}

void TSurface::SetPixel(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    Row(y)[x] = argb;
}

void TSurface::Fill(std::uint32_t argb) {
    // Goes row by row because the stride may exceed the width; padding stays untouched.
    for (int y = 0; y < FHeight; ++y) {
        std::uint32_t* row = Row(y);
        for (int x = 0; x < FWidth; ++x) row[x] = argb;
    }
}

// The old picture is not kept: the new buffer starts as opaque white.
void TSurface::Resize(int width, int height) {
    if (!FOwned) throw EInvalidOperation("A surface over outside memory cannot change its own size");
    Destroy();
    Create(nullptr, width, height, 0, true);
}

void TSurface::Reset(void* pixels, int width, int height, int stride) {
    if (FOwned) throw EInvalidOperation("An owning surface cannot be pointed at outside memory");
    Destroy();
    Create(pixels, width, height, stride, false);
}

void TSurface::MarkDirty() { cairo_surface_mark_dirty(FSurface); }
void TSurface::Flush() { cairo_surface_flush(FSurface); }

bool TSurface::SaveToPng(const std::string& fileName) const {
    if (FWidth == 0 || FHeight == 0) return false;
    cairo_surface_flush(FSurface);
    TFileSaver saver;
    if (saver.Open(fileName) != 0) return false;
    const cairo_write_func_t write = [](void* closure, const unsigned char* data, unsigned int length) {
        // A failed write becomes a cairo error, which ends the export before Commit is reached.
        return static_cast<TFileSaver*>(closure)->Write(data, length) == 0 ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_WRITE_ERROR;
    };
    if (cairo_surface_write_to_png_stream(FSurface, write, &saver) != CAIRO_STATUS_SUCCESS) return false;
    return saver.Commit() == 0;
}

}  // namespace vx
