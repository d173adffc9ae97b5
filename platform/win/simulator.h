#pragma once

// Drives the window system the way a user would, for tests and scripts:
// mouse, keyboard and typed text go through the same input path as the
// backend's events; ProcessMessages runs the loop until nothing is left;
// Advance moves the manual clock so that timers fire in order.

#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi.h"
#include "platform/rtl/clock.h"
#include "platform/win/input.h"
#include "platform/win/window_manager.h"

namespace vx {

class TSimulator {
public:
    // clock: the manual clock Advance moves (it must be the installed one
    // for timers to see it); nullptr: Advance is refused.
    explicit TSimulator(TManualClock* clock = nullptr, TWindowManager* manager = nullptr);

    TWindowManager& Manager() { return *FManager; }

    // Each action queues its input and, unless auto-processing was turned
    // off, processes messages until idle.
    void SetAutoProcess(bool value) { FAutoProcess = value; }
    bool AutoProcess() const { return FAutoProcess; }

    // Mouse, at a client point of wnd or at a screen point. shift adds
    // modifier keys (ssShift, ssCtrl, ssAlt); the buttons held come from
    // the simulator's own state.
    void MouseMove(HWND wnd, TPoint client, TShiftState shift = {});
    void MouseMoveTo(TPoint screen, TShiftState shift = {});
    void MouseDown(HWND wnd, TPoint client, TMouseButton button = mbLeft, TShiftState shift = {});
    void MouseDownAt(TPoint screen, TMouseButton button = mbLeft, TShiftState shift = {});
    void MouseUp(HWND wnd, TPoint client, TMouseButton button = mbLeft, TShiftState shift = {});
    void MouseUpAt(TPoint screen, TMouseButton button = mbLeft, TShiftState shift = {});
    // Press and release; never taken for the second half of a double click.
    void Click(HWND wnd, TPoint client, TMouseButton button = mbLeft, TShiftState shift = {});
    void ClickAt(TPoint screen, TMouseButton button = mbLeft, TShiftState shift = {});
    // Two presses and releases in quick succession at the same point.
    void DoubleClick(HWND wnd, TPoint client, TMouseButton button = mbLeft, TShiftState shift = {});
    void DoubleClickAt(TPoint screen, TMouseButton button = mbLeft, TShiftState shift = {});
    void Wheel(HWND wnd, TPoint client, int notches, TShiftState shift = {});

    // Keys: the modifiers in shift are pressed around the key.
    void KeyDown(int vk, TShiftState shift = {});
    void KeyUp(int vk, TShiftState shift = {});
    void PressKey(int vk, TShiftState shift = {});
    // Types UTF-8 text: characters of the US layout as key presses with
    // their characters, anything else as text input.
    void TypeText(const std::string& utf8);

    // Runs the message loop until nothing is queued, painted or due.
    // Returns false when a quit was retrieved (it stays pending).
    bool ProcessMessages();
    // Moves the clock by ms, stopping at each timer's due time in order
    // and processing messages there.
    void Advance(std::uint64_t ms);

    // Pixels of a top-level (or child) window / of the desktop, after
    // processing pending messages.
    std::unique_ptr<TSurface> Screenshot(HWND wnd);
    std::unique_ptr<TSurface> ScreenshotDesktop();
    // The same pixels as a bitmap (nullptr wnd: the desktop).
    std::unique_ptr<TBitmap> ScreenshotBitmap(HWND wnd);
    bool SaveScreenshot(HWND wnd, const std::string& pngFile);

private:
    TPoint ToScreen(HWND wnd, TPoint client) const;
    // count presses and releases in quick succession, the first never a double click.
    void Clicks(TPoint screen, TMouseButton button, TShiftState shift, int count);
    void Done();
    void Modifiers(TShiftState shift, bool down);
    UINT DownKind(TMouseButton button) const;
    UINT UpKind(TMouseButton button) const;
    TShiftState Held(TShiftState shift) const;

    TWindowManager* FManager;
    TManualClock* FClock;
    bool FAutoProcess = true;
    TShiftState FButtons;
};

}  // namespace vx
