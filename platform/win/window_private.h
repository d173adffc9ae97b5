#pragma once

// The window record the manager keeps per window (shared by the manager's
// source files only).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/window_manager.h"

namespace vx {

// The window system's internal timer message (scroll-bar auto repeat).
constexpr UINT WM_SYSTIMER = 0x0118;

struct TScrollBarState {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    int TrackPos = 0;
    bool Tracking = false;
};

struct TWnd {
    HWND Handle = nullptr;
    std::string ClassName;
    std::string Text;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    DWORD ClassStyle = 0;
    int Id = 0;
    TRect Bounds;  // parent's client coordinates; screen for a top-level window
    TWnd* Parent = nullptr;
    std::vector<TWnd*> Children;  // bottom first
    std::shared_ptr<WNDPROC> Proc;
    HCURSOR Cursor = nullptr;
    TColor Background = clWindow;
    void* UserData = nullptr;

    TRegion Update;  // client coordinates
    bool Erase = false;
    bool FrameDirty = true;
    TScrollBarState Bars[2];  // SB_HORZ, SB_VERT

    // Top-level windows only.
    std::shared_ptr<TSurface> Surface;
    TRegion Dirty;  // surface coordinates, not yet presented
    // Scrolls of the surface not yet presented, for a backend that moves
    // the OS window's pixels itself; the OS window, once they are applied,
    // shows the surface everywhere outside Dirty.
    std::vector<TPixelMove> Moves;
    bool OnBackend = false;

    bool Destroying = false;

    bool IsTopLevel() const { return Parent == nullptr; }
    bool Visible() const { return (Style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (Style & WS_DISABLED) == 0; }
    int Width() const { return Bounds.Width(); }
    int Height() const { return Bounds.Height(); }
};

struct TWindowManager::TScrollTrack {
    HWND Wnd = nullptr;
    int Bar = SB_VERT;
    int Code = SB_LINEUP;  // SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK
    int ThumbOffset = 0;
    TPoint Mouse;  // window coordinates
};

constexpr int ScrollBarSize = 16;
constexpr int MinThumb = 8;

// Where the parts of a scroll bar lie.
struct TBarGeometry {
    TRect Bar;       // window coordinates
    bool Vertical = true;
    int Length = 0;  // along the bar
    int Arrow = ScrollBarSize;
    int TrackStart = 0;
    int TrackLength = 0;
    int ThumbStart = 0;  // along the bar, from the bar's start
    int ThumbLength = 0;
    int Positions = 0;   // max position - min
};

inline TBarGeometry Geometry(const TRect& bar, bool vertical, const TScrollBarState& s) {
    TBarGeometry g;
    g.Bar = bar;
    g.Vertical = vertical;
    g.Length = vertical ? bar.Height() : bar.Width();
    g.Arrow = std::min(ScrollBarSize, g.Length / 2);
    g.TrackStart = g.Arrow;
    g.TrackLength = std::max(0, g.Length - 2 * g.Arrow);
    std::int64_t range = std::int64_t(s.Max) - s.Min + 1;
    if (s.Page == 0) g.ThumbLength = ScrollBarSize;
    else g.ThumbLength = int(std::max<std::int64_t>(MinThumb, std::int64_t(g.TrackLength) * s.Page / std::max<std::int64_t>(range, 1)));
    if (g.ThumbLength > g.TrackLength) g.ThumbLength = 0;
    g.Positions = int(std::max<std::int64_t>(0, std::int64_t(s.Max) - s.Min - std::max(s.Page - 1, 0)));
    int pos = s.Tracking ? s.TrackPos : s.Pos;
    int free = g.TrackLength - g.ThumbLength;
    g.ThumbStart = g.TrackStart +
                   (g.Positions > 0 ? int(std::int64_t(pos - s.Min) * free / g.Positions) : 0);
    return g;
}


}  // namespace vx
