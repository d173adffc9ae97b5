#pragma once

// The link between the window manager and the machine: OS windows for the
// top-level windows, their pixels, input events, cursors, clipboard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Pixels that moved inside a window since its last hand-over (a scroll):
// every rectangle of To takes the pixels that lay (DX, DY) away from it,
// all at once. Surface coordinates.
struct TPixelMove {
    TRegion To;
    int DX = 0;
    int DY = 0;
};

// One hand-over of a window's pixels: first the moves, in order, then the
// dirty rectangles copied from the surface. The rectangles are disjoint and
// inside the surface.
struct TFrameUpdate {
    const TSurface* Surface = nullptr;
    std::vector<TPixelMove> Moves;
    std::vector<TRect> Dirty;
};

// What a backend was handed, counted over its life.
struct TPresentStats {
    std::uint64_t Presents = 0;     // hand-overs
    std::uint64_t Rects = 0;        // dirty rectangles handed
    std::uint64_t Bytes = 0;        // pixel bytes copied from surfaces
    std::uint64_t MovedBytes = 0;   // pixel bytes the OS moved itself
    std::uint64_t Nanoseconds = 0;  // time spent handing over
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
    // True when Present can move pixels inside the OS window (TPixelMove);
    // otherwise the window manager hands moved pixels over as dirty ones.
    virtual bool MovesPixels() const { return false; }
    // Shows what changed in the window since its last hand-over. Called
    // once per window and paint cycle, and only with something to show.
    void Present(HWND wnd, const TFrameUpdate& frame);
    const TPresentStats& PresentStats() const { return FPresentStats; }
    void ResetPresentStats() { FPresentStats = {}; }
    // A surface for the window over memory the OS reads directly, so that a
    // hand-over copies nothing (nullptr: the window manager keeps its own).
    // Asked once the OS window exists and again at each new size.
    virtual std::shared_ptr<TSurface> CreateSurface(HWND, int /*width*/, int /*height*/) { return nullptr; }
    // True when the window's surface is such memory.
    virtual bool SharesPixels(HWND) const { return false; }
    // Called before the window manager writes into such a surface; returns
    // once the OS no longer reads what was handed over.
    virtual void BeforeDrawing(HWND) {}
    // Returns once the OS shows everything handed over so far.
    virtual void Finish() {}
    // Reads the pixels the OS window shows into surface (sized to fit);
    // false when the backend has no such window.
    virtual bool ReadBack(HWND, std::unique_ptr<TSurface>&) { return false; }

    // Hands pending OS events to the manager; waits up to timeoutMs for one
    // (0: does not wait). Returns false when nothing can ever arrive (no
    // event source), so a waiting loop would hang.
    virtual bool PumpEvents(int timeoutMs) = 0;
    // Makes a PumpEvents waiting on another thread return soon (a post
    // arrived from a worker thread). Called from any thread.
    virtual void Wake() {}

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
    // Does the hand-over (Present counts it).
    virtual void DoPresent(HWND, const TFrameUpdate&) {}

    TWindowManager* FManager = nullptr;
    std::string FClipboard;

private:
    TPresentStats FPresentStats;
};

// No OS windows. The desktop size comes from VX_DESKTOP=WxH (default
// 1280x800) unless given; input comes from the Simulator. It takes moves
// like a window system that scrolls pixels itself, and when asked keeps
// every hand-over, so tests can see what a real window would be sent.
class THeadlessBackend : public IBackend {
public:
    struct TPresented {
        HWND Wnd = nullptr;
        std::vector<TPixelMove> Moves;
        std::vector<TRect> Dirty;
    };

    THeadlessBackend();
    THeadlessBackend(int width, int height);

    std::string Name() const override { return "headless"; }
    TRect DesktopRect() const override { return FDesktop; }
    TRect WorkArea() const override { return FWorkArea; }
    void SetDesktop(const TRect& desktop, const TRect& workArea);
    bool PumpEvents(int) override { return false; }

    bool MovesPixels() const override { return FMovesPixels; }
    void SetMovesPixels(bool value) { FMovesPixels = value; }
    // Keeps every hand-over from now on (false: forgets them and stops).
    void SetRecording(bool value);
    const std::vector<TPresented>& Presented() const { return FPresented; }
    void ClearPresented() { FPresented.clear(); }

protected:
    void DoPresent(HWND wnd, const TFrameUpdate& frame) override;

private:
    TRect FDesktop;
    TRect FWorkArea;
    bool FMovesPixels = true;
    bool FRecording = false;
    std::vector<TPresented> FPresented;
};

// SDL2: one SDL window per visible top-level window (popups borderless and
// always on top), the display's usable bounds as work area, SDL events
// turned into input, the SDL clipboard and system cursors. Throws
// EOutOfResources when SDL's video cannot start.
// sharedMemory false: the pixels always go through SDL's window
// framebuffer, as they do where the X server cannot share memory with us.
std::unique_ptr<IBackend> CreateSdlBackend(bool sharedMemory = true);

// True when SDL can reach a display: DISPLAY or WAYLAND_DISPLAY is set and
// SDL_VIDEODRIVER does not name an off-screen driver.
bool DisplayAvailable();

// VX_BACKEND=sdl or headless decides; otherwise SDL when a display is
// available, else headless.
std::unique_ptr<IBackend> CreateDefaultBackend();

}  // namespace vx
