#pragma once

// Windows on the headless desktop whose procedures log the messages they
// receive, for the window system's own tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/win.h"
#include "tests/support/headless.h"

namespace vx::test {

struct TLogged {
    HWND Wnd;
    UINT Msg;
    WPARAM W;
    LPARAM L;
};

using TMessageHandler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

// What the test windows received, and the handlers that answer for them.
// A base of its own so that it outlives the window system, which destroys
// the windows (and sends them their last messages) as it goes.
struct TWindowLog {
    std::vector<TLogged> Log;
    std::map<HWND, TMessageHandler> Handlers;
};

class WinFixture : protected TWindowLog, public HeadlessFixture {
protected:
    using THandler = TMessageHandler;

    // A window that logs every message; handler may answer a message
    // (return true) before the default procedure does.
    HWND Make(HWND parent, TRect bounds, DWORD style = WS_VISIBLE, THandler handler = {},
              DWORD classStyle = 0, TColor background = clWhite, DWORD exStyle = 0) {
        TCreateWindow p;
        p.ClassName = "Test";
        p.Parent = parent;
        p.Style = style | (parent ? DWORD(WS_CHILD) : DWORD(WS_POPUP));
        p.ExStyle = exStyle;
        p.ClassStyle = classStyle;
        p.X = bounds.Left;
        p.Y = bounds.Top;
        p.Width = bounds.Width();
        p.Height = bounds.Height();
        p.Background = background;
        p.WndProc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            Log.push_back({w, m, wp, lp});
            auto it = Handlers.find(w);
            LRESULT r = 0;
            if (it != Handlers.end() && it->second && it->second(w, m, wp, lp, r)) return r;
            return DefWindowProc(w, m, wp, lp);
        };
        HWND h = CreateWindowEx(p);
        if (handler) Handlers[h] = std::move(handler);
        return h;
    }

    // Messages of one kind (or of every kind in kinds) received by wnd, in order.
    std::vector<TLogged> Received(HWND wnd, std::vector<UINT> kinds) const {
        std::vector<TLogged> out;
        for (const TLogged& l : Log)
            if ((!wnd || l.Wnd == wnd) && std::find(kinds.begin(), kinds.end(), l.Msg) != kinds.end())
                out.push_back(l);
        return out;
    }
    std::vector<UINT> Names(HWND wnd, std::vector<UINT> kinds) const {
        std::vector<UINT> out;
        for (const TLogged& l : Received(wnd, kinds)) out.push_back(l.Msg);
        return out;
    }

    // A paint handler that fills the update area with a colour.
    static THandler Painter(TColor color) {
        return [color](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
            if (m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, ps);
            TRect r;
            GetClientRect(w, r);
            FillRect(dc, r, CreateSolidBrush(color));
            EndPaint(w, ps);
            return true;
        };
    }

    TColor PixelAt(HWND topLevel, int x, int y) {
        auto shot = Sim.Screenshot(topLevel);
        return shot->PixelColor(x, y);
    }
};

}  // namespace vx::test
