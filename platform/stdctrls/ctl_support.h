#pragma once

// Helpers the standard controls share: measuring text of a font without a
// window, and the scroll-bar arithmetic of controls that scroll by rows.

#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi.h"
#include "platform/win/messages.h"

namespace vx {

class TMeasureCanvas : public TCanvas {
public:
    explicit TMeasureCanvas(const TFont* font);
    ~TMeasureCanvas() override;
    TMeasureCanvas(const TMeasureCanvas&) = delete;
    TMeasureCanvas& operator=(const TMeasureCanvas&) = delete;

    TEXTMETRIC Metrics();

private:
    HDC FDC;
};

// The first visible row a WM_VSCROLL (or WM_HSCROLL) asks for: the line,
// page, top, bottom and thumb codes applied to top, with page rows per page
// (the thumb's live position is read from wnd's bar). The result is not
// clamped; unknown codes give top.
int ScrollRequest(HWND wnd, const TMessage& message, int top, int page, int count);
// The rows a wheel message turns (three per notch, negative: down).
int WheelRows(const TMessage& message);

}  // namespace vx
