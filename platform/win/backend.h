#pragma once

// The link between the window manager and the machine: OS windows for the
// top-level windows, their pixels, input events, cursors, clipboard.

#include <memory>
#include <string>

#include "platform/graphics/gdi.h"
#include "platform/graphics/region.h"
#include "platform/graphics/types.h"
#include "platform/win/messages.h"

namespace vx {

class TWindowManager;

// What the window manager tells a backend about a top-level window.
struct TTopLevelInfo {
    HWND Handle = nullptr;
    TRect Bounds;          // screen coordinates
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    bool Popup = false;    // borderless and on top (WS_POPUP, WS_CHILD detached, topmost)
};

class IBackend {
public:
    virtual ~IBackend() = default;

    virtual std::string Name() const = 0;
    // Called once when the window manager starts using the backend.
    virtual void Attach(TWindowManager& manager) { FManager = &manager; }

    // The virtual desktop and its usable part.
    virtual TRect DesktopRect() const = 0;
    virtual TRect WorkArea() const = 0;

    // Top-level windows: shown (created on first show), changed, hidden,
    // destroyed.
    virtual void ShowTopLevel(const TTopLevelInfo&) {}
    virtual void UpdateTopLevel(const TTopLevelInfo&) {}
    virtual void HideTopLevel(HWND) {}
    virtual void DestroyTopLevel(HWND) {}
    // The window's pixels changed inside dirty (surface coordinates).
    virtual void Present(HWND, const TSurface&, const TRegion& /*dirty*/) {}
    // Reads the pixels the OS window shows into surface (sized to fit);
    // false when the backend has no such window.
    virtual bool ReadBack(HWND, std::unique_ptr<TSurface>&) { return false; }

    // Hands pending OS events to the manager; waits up to timeoutMs for one
    // (0: does not wait). Returns false when nothing can ever arrive (no
    // event source), so a waiting loop would hang.
    virtual bool PumpEvents(int timeoutMs) = 0;

    // Shows a stock cursor shape (IDC_ id).
    virtual void SetCursorShape(int) {}
    virtual void SetCursorPos(TPoint) {}

    virtual void SetClipboardText(const std::string& text) { FClipboard = text; }
    virtual std::string GetClipboardText() const { return FClipboard; }
    virtual bool HasClipboardText() const { return !FClipboard.empty(); }

    // Text input (IME) for the focused window, with where composition shows.
    virtual void StartTextInput(const TRect&) {}
    virtual void StopTextInput() {}

protected:
    TWindowManager* FManager = nullptr;
    std::string FClipboard;
};

// No OS windows. The desktop size comes from VX_DESKTOP=WxH (default
// 1280x800) unless given; input comes from the Simulator.
class THeadlessBackend : public IBackend {
public:
    THeadlessBackend();
    THeadlessBackend(int width, int height);

    std::string Name() const override { return "headless"; }
    TRect DesktopRect() const override { return FDesktop; }
    TRect WorkArea() const override { return FWorkArea; }
    void SetDesktop(const TRect& desktop, const TRect& workArea);
    bool PumpEvents(int) override { return false; }

private:
    TRect FDesktop;
    TRect FWorkArea;
};

// SDL2: one SDL window per visible top-level window (popups borderless and
// always on top), the display's usable bounds as work area, SDL events
// turned into input, the SDL clipboard and system cursors. Throws
// EOutOfResources when SDL's video cannot start.
std::unique_ptr<IBackend> CreateSdlBackend();

// True when SDL can reach a display: DISPLAY or WAYLAND_DISPLAY is set and
// SDL_VIDEODRIVER does not name an off-screen driver.
bool DisplayAvailable();

// VX_BACKEND=sdl or headless decides; otherwise SDL when a display is
// available, else headless.
std::unique_ptr<IBackend> CreateDefaultBackend();

}  // namespace vx
