#pragma once

// Screenshots for the example programs' --screenshot option.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/win/win.h"

namespace vx::examples {

// Saves what the OS window of h shows when there is one, the window's own
// pixels otherwise, and says so on standard output.
inline bool SaveWindowShot(HWND h, const std::string& file) {
    std::unique_ptr<TSurface> shot;
    if (!WindowManager().Backend().ReadBack(h, shot)) shot = WindowManager().Snapshot(h);
    const bool ok = shot->SaveToPng(file);
    std::printf("%s: %s %dx%d via %s\n", ok ? "saved" : "failed", file.c_str(), shot->Width(), shot->Height(),
                WindowManager().Backend().Name().c_str());
    return ok;
}

// Saves the whole desktop, popups and hints included.
inline bool SaveDesktopShot(const std::string& file) {
    auto shot = WindowManager().SnapshotDesktop();
    const bool ok = shot->SaveToPng(file);
    std::printf("%s: %s %dx%d (desktop)\n", ok ? "saved" : "failed", file.c_str(), shot->Width(), shot->Height());
    return ok;
}

}  // namespace vx::examples
