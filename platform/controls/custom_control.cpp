// Controls that paint on a canvas: TCustomControl, TGraphicControl and the
// control canvas.

#include "platform/controls/control_private.h"

#include "platform/rtl/finally.h"

namespace vx {

// --- canvases and custom controls --------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
    if (!FDC) return;
    if (GetHandleIfAttached() == FDC) SetHandle(nullptr);
    ReleaseDC(FDCWnd, FDC);
    FDC = nullptr;
    FDCWnd = nullptr;
}

HDC TControlCanvas::GetHandleIfAttached() { return HandleAllocated() ? GetHandle() : nullptr; }

void TControlCanvas::CreateHandle() {
    FreeHandle();
    auto* w = dynamic_cast<TWinControl*>(FControl);
    FDCWnd = w && w->HandleAllocated() ? w->GetHandle() : nullptr;
    FDC = vx::GetDC(FDCWnd);
    SetHandle(FDC);
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::PaintWindow(HDC dc) {
    FCanvas->Lock();
    TFinally unlock([this] {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
    });
    FCanvas->FreeHandle();
    FCanvas->SetHandle(dc);
    Paint();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

bool TGraphicControl::DispatchMessageMap(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        WMPaint(message);
        return true;
    }
    return TControl::DispatchMessageMap(message);
}

void TGraphicControl::WMPaint(TMessage& message) {
    HDC dc = HDC(message.WParam);
    if (!dc) return;
    FCanvas->Lock();
    TFinally unlock([this] {
        FCanvas->SetHandle(nullptr);
        FCanvas->Unlock();
    });
    FCanvas->SetHandle(dc);
    Paint();
}

VX_PUBLISHED(TCustomControl, TWinControl) {}

VX_PUBLISHED(TGraphicControl, TControl) {}

}  // namespace vx
