#pragma once

#include <cstdint>
#include <vector>

#include "platform/classes/component.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace vx {

// A list of equally sized images with transparency, drawn onto canvases.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner = nullptr);
    // An image list of width × height images.
    TImageList(int width, int height, TComponent* owner = nullptr);
    ~TImageList() override;

    int GetWidth() const { return FWidth; }
    // Changing the size clears the list.
    void SetWidth(int value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int value);
    int GetCount() const { return int(FImages.size()); }

    // The colour drawn under the transparent pixels; clNone draws nothing
    // there (the canvas shows through).
    TColor GetBkColor() const { return FBkColor; }
    void SetBkColor(TColor value) { FBkColor = value; }

    // Adds image; with a mask, mask pixels that are not black make the image
    // transparent there. A bitmap wider than Width holds several images side
    // by side. Returns the index of the first image added.
    int Add(const TBitmap* image, const TBitmap* mask = nullptr);
    // Adds image with the pixels of maskColor transparent.
    int AddMasked(const TBitmap* image, TColor maskColor);
    void Delete(int index);
    void Clear();

    // Draws image index with its top-left corner at (x, y); an index outside
    // the list (such as -1) draws nothing. A disabled image is drawn greyed.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;
    void Draw(HDC dc, int x, int y, int index, bool enabled = true) const;
    // Copies image index into bitmap (sized to the image), transparent pixels
    // in BkColor, or white for clNone.
    void GetBitmap(int index, TBitmap* bitmap) const;
    // Whether pixel (x, y) of image index is opaque.
    bool IsOpaque(int index, int x, int y) const;

    TNotifyEvent OnChange;

private:
    using TImage = std::vector<std::uint32_t>;  // premultiplied ARGB, Width × Height
    int AddImages(const TBitmap* image, const TBitmap* mask, bool useMaskColor, TColor maskColor);
    void Changed();

    int FWidth = 16;
    int FHeight = 16;
    TColor FBkColor = clNone;
    std::vector<TImage> FImages;
};

}  // namespace vx
