#pragma once

// The window system, clock and font engine that every input of a grid fuzz
// target shares: a headless desktop, a manual clock and the fixed font
// engine, made once and never freed.

#include <memory>

#include "platform/graphics/font_engine.h"
#include "platform/rtl/clock.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"

namespace vx::fuzzing {

struct THeadless {
    THeadless()
        : ClockScope(Clock), Windows(std::make_unique<THeadlessBackend>(1280, 800)),
          Sim(&Clock, &Windows.Manager()) {
        SetFontEngine(std::make_shared<FixedFontEngine>());
    }
    TManualClock Clock;
    TClockScope ClockScope;
    TWindowSystemScope Windows;
    TSimulator Sim;
};

inline THeadless& Headless() {
    static THeadless* headless = new THeadless();
    return *headless;
}

}  // namespace vx::fuzzing
