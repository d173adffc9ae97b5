#pragma once

// The window system: everything platform/win offers.
//
// A test runs it headless with a manual clock and drives it like a user:
//
//     TManualClock clock;
//     TClockScope useClock(clock);
//     TWindowSystemScope system(std::make_unique<THeadlessBackend>(800, 600));
//     TSimulator sim(&clock);
//     ...create windows (or forms)...
//     sim.Click(wnd, {10, 10});          // queued input, then the loop runs until idle
//     sim.Advance(200);                  // timers due on the way fire in order
//     auto pixels = sim.Screenshot(wnd);
//
// A program takes the default window manager (WindowManager()), which runs
// on SDL when a display is there and headless otherwise (VX_BACKEND=sdl or
// headless decides).

#include "platform/win/backend.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"
#include "platform/win/winapi.h"
