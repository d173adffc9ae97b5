/*
 * Turns scripted mouse, keyboard and text actions into calls on a window manager's input
 * functions, then runs its message loop until idle. Methods taking a client point convert it to
 * screen coordinates and join their screen-point twins, which end in Done. Compound actions switch
 * FAutoProcess off, queue their whole sequence, restore the flag and call Done once, so handlers
 * run only after the last event is queued. FButtons remembers held buttons between calls, so a
 * press needs a matching release. Advance steps the manual clock from one due timer to the next.
 */
#include "platform/win/simulator.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"

namespace vx {

namespace {

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 fits no pattern and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + std::size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For 0xC3 0xA9 it is 0x1F, leaving 3; the
        // loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad continuation byte only the lead is skipped, so the bytes behind it are
        // decoded afresh: 0xC3 0x41 gives U+FFFD and then 'A'.
        i += ok ? std::size_t(len) : 1;
    }
    return out;
}

}  // namespace

// Neither pointer is owned; clock and manager must outlive the simulator.
TSimulator::TSimulator(TManualClock* clock, TWindowManager* manager)
    : FManager(manager ? manager : &WindowManager()), FClock(clock) {}

TPoint TSimulator::ToScreen(HWND wnd, TPoint client) const {
    // Callers convert before they queue input or change FButtons, so an invalid window throws with
    // nothing half done.
    if (!FManager->IsWindow(wnd)) throw EInvalidOperation("The simulator was given an invalid window");
    FManager->ClientToScreen(wnd, client);
    return client;
}

void TSimulator::Done() {
    if (FAutoProcess) ProcessMessages();
}

TShiftState TSimulator::Held(TShiftState shift) const {
    // Button items passed by the caller are dropped in favour of the tracked ones: with the left
    // button down, {ssCtrl, ssRight} becomes {ssCtrl, ssLeft}.
    return (shift - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble}) + FButtons;
}

UINT TSimulator::DownKind(TMouseButton button) const {
    return button == mbLeft ? WM_LBUTTONDOWN : button == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
}

UINT TSimulator::UpKind(TMouseButton button) const {
    return button == mbLeft ? WM_LBUTTONUP : button == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
}

static TShiftStateItem ButtonItem(TMouseButton button) {
    return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}

void TSimulator::MouseMove(HWND wnd, TPoint client, TShiftState shift) { MouseMoveTo(ToScreen(wnd, client), shift); }

void TSimulator::MouseMoveTo(TPoint screen, TShiftState shift) {
    FManager->InputMouse(WM_MOUSEMOVE, screen, Held(shift));
    Done();
}

void TSimulator::MouseDown(HWND wnd, TPoint client, TMouseButton button, TShiftState shift) {
    MouseDownAt(ToScreen(wnd, client), button, shift);
}

void TSimulator::MouseDownAt(TPoint screen, TMouseButton button, TShiftState shift) {
    // The move goes out before the button joins FButtons, so it still reports the old state, while
    // the press reports itself as held.
    FManager->InputMouse(WM_MOUSEMOVE, screen, Held(shift));
    FButtons += ButtonItem(button);
    FManager->InputMouse(DownKind(button), screen, Held(shift));
    Done();
}

void TSimulator::MouseUp(HWND wnd, TPoint client, TMouseButton button, TShiftState shift) {
    MouseUpAt(ToScreen(wnd, client), button, shift);
}

void TSimulator::MouseUpAt(TPoint screen, TMouseButton button, TShiftState shift) {
    // Removed first, so the release event no longer lists its own button as held.
    FButtons -= ButtonItem(button);
    FManager->InputMouse(UpKind(button), screen, Held(shift));
    Done();
}

void TSimulator::Click(HWND wnd, TPoint client, TMouseButton button, TShiftState shift) {
    ClickAt(ToScreen(wnd, client), button, shift);
}

void TSimulator::ClickAt(TPoint screen, TMouseButton button, TShiftState shift) { Clicks(screen, button, shift, 1); }

void TSimulator::DoubleClick(HWND wnd, TPoint client, TMouseButton button, TShiftState shift) {
    DoubleClickAt(ToScreen(wnd, client), button, shift);
}

void TSimulator::DoubleClickAt(TPoint screen, TMouseButton button, TShiftState shift) {
    Clicks(screen, button, shift, 2);
}

void TSimulator::Clicks(TPoint screen, TMouseButton button, TShiftState shift, int count) {
    bool autoProcess = FAutoProcess;
    FAutoProcess = false;
    // Called once, before the loop: the first press cannot pair with an earlier click, but the
    // second can still pair with the first.
    FManager->ForgetLastClick();
    for (int i = 0; i < count; ++i) {
        MouseDownAt(screen, button, shift);
        MouseUpAt(screen, button, shift);
    }
    FAutoProcess = autoProcess;
    Done();
}

void TSimulator::Wheel(HWND wnd, TPoint client, int notches, TShiftState shift) {
    FManager->InputWheel(ToScreen(wnd, client), notches * 120, Held(shift));
    Done();
}

void TSimulator::Modifiers(TShiftState shift, bool down) {
    // Presses all carry the full modifier set and releases an empty one, whichever key of a
    // combination the event is for.
    TShiftState now = down ? shift : TShiftState{};
    if (shift.Contains(ssShift)) FManager->InputKey(down, VK_SHIFT, now);
    if (shift.Contains(ssCtrl)) FManager->InputKey(down, VK_CONTROL, now);
    if (shift.Contains(ssAlt)) FManager->InputKey(down, VK_MENU, now);
}

void TSimulator::KeyDown(int vk, TShiftState shift) {
    // The modifiers travel only as state here; PressKey adds the key events for Shift, Ctrl and
    // Alt themselves.
    TShiftState mods = shift * TShiftState{ssShift, ssCtrl, ssAlt};
    char32_t ch = KeyToChar(vk, mods.Contains(ssShift), mods.Contains(ssCtrl), mods.Contains(ssAlt));
    FManager->InputKey(true, vk, mods, ch);
    Done();
}

void TSimulator::KeyUp(int vk, TShiftState shift) {
    FManager->InputKey(false, vk, shift * TShiftState{ssShift, ssCtrl, ssAlt});
    Done();
}

void TSimulator::PressKey(int vk, TShiftState shift) {
    bool autoProcess = FAutoProcess;
    FAutoProcess = false;
    TShiftState mods = shift * TShiftState{ssShift, ssCtrl, ssAlt};
    // Ctrl+A queues Ctrl down, A down with character 1, A up, Ctrl up.
    Modifiers(mods, true);
    KeyDown(vk, mods);
    KeyUp(vk, mods);
    Modifiers(mods, false);
    FAutoProcess = autoProcess;
    Done();
}

void TSimulator::TypeText(const std::string& utf8) {
    bool autoProcess = FAutoProcess;
    FAutoProcess = false;
    for (char32_t ch : DecodeUtf8(utf8)) {
        int vk = 0;
        bool shift = false;
        if (CharToKey(ch, vk, shift)) {
            TShiftState mods = shift ? TShiftState{ssShift} : TShiftState{};
            Modifiers(mods, true);
            // A line feed is sent as a carriage return, the character Enter produces.
            FManager->InputKey(true, vk, mods, ch == '\n' ? U'\r' : ch);
            FManager->InputKey(false, vk, mods);
            Modifiers(mods, false);
        } else {
            FManager->InputText(std::u32string(1, ch));
        }
    }
    FAutoProcess = autoProcess;
    Done();
}

bool TSimulator::ProcessMessages() { return FManager->ProcessMessages(); }

void TSimulator::Advance(std::uint64_t ms) {
    if (!FClock) throw EInvalidOperation("The simulator has no manual clock to advance");
    // Fixed before any message runs, so the steps below add up to ms from the starting time.
    std::uint64_t target = FClock->GetTickCount() + ms;
    if (!ProcessMessages()) return;
    // With the clock at 1000 and a timer every 100 ms, Advance(250) stops at 1100 and 1200; 1300
    // lies past the target of 1250, so the loop ends and the rest is added below.
    for (;;) {
        std::uint64_t due = 0;
        if (!FManager->NextTimerDue(due) || due > target) break;
        std::uint64_t now = FClock->GetTickCount();
        // A timer already due needs no step; the test also keeps the unsigned difference from
        // wrapping.
        if (due > now) FClock->Advance(due - now);
        if (!ProcessMessages()) return;
    }
    std::uint64_t now = FClock->GetTickCount();
    if (target > now) FClock->Advance(target - now);
    ProcessMessages();
}

std::unique_ptr<TSurface> TSimulator::Screenshot(HWND wnd) {
    // Runs even with auto-processing off, so queued input and paints are reflected in the pixels.
    ProcessMessages();
    return FManager->Snapshot(wnd);
}

std::unique_ptr<TSurface> TSimulator::ScreenshotDesktop() {
    ProcessMessages();
    return FManager->SnapshotDesktop();
}

std::unique_ptr<TBitmap> TSimulator::ScreenshotBitmap(HWND wnd) {
    std::unique_ptr<TSurface> shot = wnd ? Screenshot(wnd) : ScreenshotDesktop();
    auto bitmap = std::make_unique<TBitmap>(shot->Width(), shot->Height());
    TSurface& target = *bitmap->Surface();
    // The rows are copied directly in memory, hence the flush of both surfaces before and
    // MarkDirty on the target after.
    shot->Flush();
    target.Flush();
    for (int y = 0; y < shot->Height(); ++y)
        std::copy(shot->Row(y), shot->Row(y) + shot->Width(), target.Row(y));
    target.MarkDirty();
    return bitmap;
}

bool TSimulator::SaveScreenshot(HWND wnd, const std::string& pngFile) {
    return Screenshot(wnd)->SaveToPng(pngFile);
}

}  // namespace vx
