/*
 * Implements the backend without OS windows, the counting wrapper around every backend's
 * hand-over, and the choice of backend at start. Present updates the statistics and calls the
 * virtual DoPresent, which here only records frames when asked. CreateDefaultBackend follows the
 * environment and falls back to running headless.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/win/backend.h"

namespace vx {

namespace {

// A null text, as from an unset variable, returns false with w and h untouched, which leaves the
// caller's 1280 by 800.
bool ParseSize(const char* text, int& w, int& h) {
    if (!text) return false;
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

THeadlessBackend::THeadlessBackend() {
    int w = 1280;
    int h = 800;
    ParseSize(std::getenv("VX_DESKTOP"), w, h);
    FDesktop = Rect(0, 0, w, h);
    FWorkArea = FDesktop;
}

// FDesktop is declared before FWorkArea, so it is already set when copied.
THeadlessBackend::THeadlessBackend(int width, int height)
    : FDesktop(Rect(0, 0, width, height)), FWorkArea(FDesktop) {}

void IBackend::Present(HWND wnd, const TFrameUpdate& frame) {
    ++FPresentStats.Presents;
    FPresentStats.Rects += frame.Dirty.size();
    // Four bytes a pixel: a 10 by 5 rectangle adds 200. Widening before multiplying avoids int
    // overflow.
    for (const TRect& r : frame.Dirty) FPresentStats.Bytes += std::uint64_t(r.Width()) * std::uint64_t(r.Height()) * 4;
    for (const TPixelMove& m : frame.Moves)
        for (const TRect& r : m.To.Rects())
            FPresentStats.MovedBytes += std::uint64_t(r.Width()) * std::uint64_t(r.Height()) * 4;
    auto start = std::chrono::steady_clock::now();
    DoPresent(wnd, frame);
    FPresentStats.Nanoseconds += std::uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

void THeadlessBackend::SetRecording(bool value) {
    FRecording = value;
    if (!value) FPresented.clear();
}

void THeadlessBackend::DoPresent(HWND wnd, const TFrameUpdate& frame) {
    // Moves and rectangles are copied; the surface's pixels are not kept.
    if (FRecording) FPresented.push_back({wnd, frame.Moves, frame.Dirty});
}

void THeadlessBackend::SetDesktop(const TRect& desktop, const TRect& workArea) {
    FDesktop = desktop;
    FWorkArea = workArea;
}

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver) {
        std::string d = driver;
        if (d == "dummy" || d == "offscreen") return false;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    return (display && *display) || (wayland && *wayland);
}

std::unique_ptr<IBackend> CreateDefaultBackend() {
    const char* choice = std::getenv("VX_BACKEND");
    std::string c = choice ? choice : "";
    if (c == "headless") return std::make_unique<THeadlessBackend>();
    // An explicit choice lets a failure to start reach the caller, unlike the automatic path. Any
    // other value is ignored.
    if (c == "sdl") return CreateSdlBackend();
    if (DisplayAvailable()) {
        try {
            return CreateSdlBackend();
        } catch (const Exception&) {
            // No usable display after all: run without windows.
        }
    }
    return std::make_unique<THeadlessBackend>();
}

}  // namespace vx
