#pragma once

// Helpers the standard controls share: measuring text of a font without a
// window, and the scroll-bar arithmetic of controls that scroll by rows.

#include <functional>

#include "platform/controls/control.h"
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

// A window procedure in front of base that keeps a control's focused look
// in step with WM_SETFOCUS and WM_KILLFOCUS reaching it, also when they are
// only sent to it (a drop-down whose editor keeps the keyboard focus draws
// its selection as focused that way). look is called with the new state;
// the window is repainted.
WNDPROC FocusLookProc(WNDPROC base, std::function<void(bool)> look);

// A press on a control takes the keyboard focus, unless the control is a
// detached drop-down (a top-level window), which leaves it with its editor.
void TakeFocusOnPress(TWinControl* control);

// Makes params, as a control's CreateParams filled them in, those of a
// drop-down: a popup that floats in screen coordinates above everything,
// with a border, keeping the pixels under it, out of the tab order.
void DropDownParams(TCreateParams& params);

}  // namespace vx
