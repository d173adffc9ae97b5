#pragma once

// Cell text output: margins, alignment, word wrap, ellipsis and vertical
// placement, shared by every kind of cell.

#include <string_view>

#include "grid/grid_types.h"
#include "platform/graphics/canvas.h"

namespace vx {

// Writes text into rect on canvas with its current font and brush: fills
// rect first when fillRect is set; the text rectangle is rect inset by dx
// on the left and right and dy at the top and bottom, with extra left and
// right margins inside it (either may be negative). Line breaks in the
// text always start new lines; multiLine also wraps words; endEllipsis
// ends text that does not fit with "...". The text is clipped to the text
// rectangle.
void WriteTextVX(TCanvas* canvas, const TRect& rect, bool fillRect, int dx, int dy,
                 std::string_view text, TAlignment alignment, TTextLayout layout, bool multiLine,
                 bool endEllipsis, int leftMargin, int rightMargin);

namespace grid_detail {

// Writes text on one line at (dx, dy) inside rect, painting all of rect in
// the brush colour. A brush colour the device can only dither goes through
// the off-screen bitmap shared by all grids (which also wraps words).
void WriteCellText(TCanvas* canvas, const TRect& rect, int dx, int dy, std::string_view text,
                   TAlignment alignment);

// The shared bitmap's users: each grid takes one use while it lives.
void AcquireSharedTextBitmap();
void ReleaseSharedTextBitmap();
// nullptr while no grid exists.
TBitmap* SharedTextBitmap();

}  // namespace grid_detail
}  // namespace vx
