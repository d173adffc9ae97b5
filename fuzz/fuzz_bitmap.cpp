// Pictures from arbitrary data (BMP and PNG): EInvalidGraphic or an image
// with one pixel per position; a bitmap that loads keeps the size of the
// decoded image and saves a PNG that decodes to that size again. A failed
// load leaves the bitmap as it was.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vx;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TDecodedImage image;
    try {
        image = DecodeImage(input);
    } catch (const EInvalidGraphic&) {
        TBitmap bitmap(3, 2);
        try {
            bitmap.LoadFromData(input);
        } catch (const EInvalidGraphic&) {
            if (bitmap.GetWidth() != 3 || bitmap.GetHeight() != 2) std::abort();
            return 0;
        }
        std::abort();  // the bitmap loaded what DecodeImage refused
    }
    if (image.Width <= 0 || image.Height <= 0) std::abort();
    if (image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height)) std::abort();

    TBitmap bitmap;
    bitmap.LoadFromData(input);
    if (bitmap.GetWidth() != image.Width || bitmap.GetHeight() != image.Height) std::abort();
    (void)bitmap.GetPixel(image.Width - 1, image.Height - 1);
    if (std::size_t(image.Width) * std::size_t(image.Height) <= 4096) {
        const TDecodedImage again = DecodeImage(bitmap.SaveToPngData());
        if (again.Width != image.Width || again.Height != image.Height) std::abort();
    }
    return 0;
}
