#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/filer.h"  // EResNotFound
#include "platform/classes/persistent.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi.h"
#include "platform/rtl/exceptions.h"

namespace vx {

VX_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// An off-screen picture of 32-bit pixels with a canvas. New pixels are
// white; a size change keeps the pixels that remain inside.
class TBitmap : public TPersistent {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Copies the pixels of another bitmap.
    void Assign(const TPersistent* source) override;

    int GetWidth() const;
    void SetWidth(int value);
    int GetHeight() const;
    void SetHeight(int value);
    void SetSize(int width, int height);
    bool Empty() const { return GetWidth() == 0 || GetHeight() == 0; }

    TCanvas* GetCanvas();
    // The pixel surface (never null).
    const std::shared_ptr<TSurface>& Surface() const;
    TColor GetPixel(int x, int y) const;

    // Loads a bitmap resource (BMP or PNG data registered by name); raises
    // EResNotFound "Resource NAME not found" when no resource has that name
    // and EInvalidGraphic when its data is not a picture. The bitmap is
    // unchanged when loading fails.
    void LoadFromResourceName(std::string_view name);
    // BMP (1, 4, 8, 24, 32 bits per pixel) or PNG data.
    void LoadFromData(std::string_view data);
    // A BMP or PNG file; raises EInvalidGraphic when the file cannot be read
    // or is not a picture.
    void LoadFromFile(const std::string& fileName);
    // Writes a PNG file through a temporary file, so a failed save leaves an
    // existing file intact; raises EInvalidGraphic on failure.
    void SaveToFile(const std::string& fileName) const;
    std::string SaveToPngData() const;

    TNotifyEvent OnChange;

private:
    void Replace(std::shared_ptr<TSurface> surface);

    std::shared_ptr<TSurface> FSurface;
    std::unique_ptr<TDeviceContext> FDC;
    std::unique_ptr<TCanvas> FCanvas;
};

// Pixels decoded from BMP or PNG data as a surface keeps them (0xAARRGGBB,
// premultiplied alpha; BMP pixels are opaque). Raises EInvalidGraphic for
// anything else.
struct TDecodedImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;  // row by row, top first
};
TDecodedImage DecodeImage(std::string_view data);

// A BMP file image of indexed pixels: bitsPerPixel 1, 4 or 8, palette
// entries as RGB colours (0x00BBGGRR), one index per pixel row by row, top
// first.
std::string EncodeIndexedBmp(int width, int height, int bitsPerPixel,
                             const std::vector<TColor>& palette,
                             const std::vector<std::uint8_t>& indexes);

}  // namespace vx
