#include "platform/stdctrls/hint.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/stdctrls/ctl_support.h"

namespace vx {

namespace {
constexpr UINT kHintTimer = 1;
constexpr UINT kHintTimerMs = 50;
constexpr int kCursorHeight = 20;   // the hint goes this far below the cursor's hot spot
constexpr int kMaxHintWidth = 300;

THintManager* GHintManager = nullptr;

// Every control's mouse messages reach the process's manager, which is
// made when the mouse first moves over a control that shows a hint.
void HintMouseHook(TControl* control, const TMessage& message) {
    THintManager* manager = GHintManager;
    if (!manager) {
        if (message.Msg != WM_MOUSEMOVE || !control || control->GetHint().empty() || !ControlShowsHint(control) ||
            !Application)
            return;
        manager = HintManager();
    }
    manager->ControlMouse(control, message);
}

struct THintHookInstaller {
    THintHookInstaller() { SetControlMouseHook(HintMouseHook); }
} HintHookInstaller;
}  // namespace

std::string GetShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

bool ControlShowsHint(const TControl* control) {
    for (const TControl* c = control; c; c = c->GetParent()) {
        if (!c->GetParentShowHint() || !c->GetParent()) return c->GetShowHint();
    }
    return false;
}

// --- THintWindow ------------------------------------------------------------------

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    FVisible = false;
    FColor = clInfoBk;
    FParentColor = false;
    GetFont()->SetColor(clInfoText);
    FParentFont = false;
}

THintWindow::~THintWindow() = default;

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style = (params.Style & ~DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP)) | WS_POPUP | WS_BORDER;
    params.ExStyle |= WS_EX_TOOLWINDOW;
    params.ExStyle |= WS_EX_TOPMOST;
    params.ExStyle |= WS_EX_NOACTIVATE;
    params.WindowClass.style |= CS_SAVEBITS;
    params.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& text) {
    TMeasureCanvas measure(GetFont());
    TRect r{0, 0, maxWidth, 0};
    DrawText(measure.GetHandle(), text, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Two pixels of space round the text, one of border.
    return TRect{0, 0, r.Width() + 6, r.Height() + 4};
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& text) {
    FHintText = text;
    HWND wnd = GetHandle();
    SetWindowPos(wnd, HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    FShowing = true;
    InvalidateRect(wnd, nullptr, true);
}

void THintWindow::ReleaseHint() {
    if (!FShowing) return;
    FShowing = false;
    if (HandleAllocated())
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void THintWindow::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect r = GetClientRect();
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(r);
    canvas->GetFont()->Assign(GetFont());
    canvas->GetBrush()->SetStyle(bsClear);
    InflateRect(r, -2, -1);
    DrawText(canvas->GetHandle(), FHintText, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    canvas->GetBrush()->SetStyle(bsSolid);
}

void THintWindow::WMTimer(TMessage& message) {
    if (message.TimerID() == kHintTimer && GHintManager && GHintManager->FWindow == this) {
        GHintManager->Tick();
        return;
    }
    VX_INHERITED(message);
}

void THintWindow::WMMouseActivate(TMessage& message) { message.Result = MA_NOACTIVATE; }

// --- THintManager -----------------------------------------------------------------

THintManager::THintManager(TComponent* owner) : TComponent(owner) {
    FWindow = new THintWindow(this);
    if (!GHintManager) GHintManager = this;
}

THintManager::~THintManager() {
    StopTimer();
    if (FTarget) FTarget->RemoveFreeNotification(this);
    FTarget = nullptr;
    if (GHintManager == this) GHintManager = nullptr;
}

void THintManager::ControlMouse(TControl* control, const TMessage& message) {
    if (!control || control == FWindow) return;
    if (message.Msg != WM_MOUSEMOVE) {
        Cancel();
        return;
    }
    if (!control->GetHint().empty() && ControlShowsHint(control)) {
        MouseOver(control, control->ClientToScreen(message.Pos()));
    } else if (FTarget && FTarget != control) {
        // The mouse is on another control, one without a hint.
        Cancel();
    }
}

THintManager* HintManager() {
    if (!GHintManager) new THintManager(Application);
    return GHintManager;
}

THintManager* ExistingHintManager() { return GHintManager; }

void THintManager::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FWindow) {
        FWindow = nullptr;
        FTimer = false;
    }
    if (component == FTarget) {
        FTarget = nullptr;
        Cancel();
    }
}

void THintManager::StartTimer() {
    if (FTimer || !FWindow) return;
    SetTimer(FWindow->GetHandle(), kHintTimer, kHintTimerMs);
    FTimer = true;
}

void THintManager::StopTimer() {
    if (!FTimer) return;
    FTimer = false;
    if (FWindow && FWindow->HandleAllocated()) KillTimer(FWindow->GetHandle(), kHintTimer);
}

void THintManager::MouseOver(TControl* target, TPoint screen, const TRect& area) {
    FCursor = screen;
    if (target == FTarget && FState != hsIdle) return;
    if (FWindow) FWindow->ReleaseHint();
    if (FTarget) FTarget->RemoveFreeNotification(this);
    FTarget = target;
    if (!FTarget) {
        Cancel();
        return;
    }
    FTarget->FreeNotification(this);
    FArea = area;
    if (FArea.IsEmpty()) {
        TPoint origin = target->ClientToScreen({0, 0});
        FArea = Bounds(origin.X, origin.Y, target->GetWidth(), target->GetHeight());
    }
    FState = hsWaiting;
    FSince = GetTickCountMs();
    StartTimer();
}

void THintManager::Cancel() {
    if (FWindow) FWindow->ReleaseHint();
    if (FTarget) FTarget->RemoveFreeNotification(this);
    FTarget = nullptr;
    FState = hsIdle;
    StopTimer();
}

bool THintManager::IsHintShowing() const { return FState == hsShowing && FWindow && FWindow->IsShowing(); }

std::string THintManager::ShownHint() const { return IsHintShowing() ? FWindow->GetHintText() : std::string(); }

bool THintManager::CursorOnTarget() const {
    if (!FTarget || !FTarget->Showing()) return false;
    TPoint cursor;
    if (!GetCursorPos(cursor)) return false;
    return FArea.Contains(cursor);
}

void THintManager::Tick() {
    if (!CursorOnTarget()) {
        Cancel();
        return;
    }
    std::uint64_t elapsed = GetTickCountMs() - FSince;
    if (FState == hsWaiting && elapsed >= std::uint64_t(std::max(0, FHintPause))) {
        ShowNow();
    } else if (FState == hsShowing && elapsed >= std::uint64_t(std::max(0, FHintHidePause))) {
        if (FWindow) FWindow->ReleaseHint();
        FState = hsExpired;
        StopTimer();
    }
}

void THintManager::ShowNow() {
    std::string text = FTarget && ControlShowsHint(FTarget) ? GetShortHint(FTarget->GetHint()) : std::string();
    if (text.empty() || !FWindow) {
        Cancel();
        return;
    }
    TRect r = FWindow->CalcHintRect(kMaxHintWidth, text);
    TPoint cursor = FCursor;
    GetCursorPos(cursor);
    int x = cursor.X;
    int y = cursor.Y + kCursorHeight;
    TRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    if (!work.IsEmpty()) {
        if (x + r.Width() > work.Right) x = work.Right - r.Width();
        if (y + r.Height() > work.Bottom) y = cursor.Y - r.Height() - 2;
        x = std::max(x, work.Left);
        y = std::max(y, work.Top);
    }
    OffsetRect(r, x, y);
    FWindow->ActivateHint(r, text);
    FState = hsShowing;
    FSince = GetTickCountMs();
}

}  // namespace vx
