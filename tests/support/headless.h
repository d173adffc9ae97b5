#pragma once

// A headless desktop for tests: no OS windows, the fixed font engine (lines
// 13 pixels high and characters 7 wide at size 8), a manual clock installed
// as the clock, and the simulator that feeds input and processes messages.
// Everything it installs is put back when the fixture goes.

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/font_engine.h"
#include "platform/rtl/clock.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"

namespace vx::test {

// The fixed font engine for the scope's lifetime, whatever VX_FONT_ENGINE
// says; afterwards the engine the environment chooses.
class TFixedFontScope {
public:
    TFixedFontScope() { SetFontEngine(std::make_shared<FixedFontEngine>()); }
    ~TFixedFontScope() { SetFontEngine(nullptr); }
    TFixedFontScope(const TFixedFontScope&) = delete;
    TFixedFontScope& operator=(const TFixedFontScope&) = delete;
};

class HeadlessFixture : public testing::Test {
protected:
    // A desktop of width x height pixels; the clock starts at tick 0.
    explicit HeadlessFixture(int desktopWidth = 800, int desktopHeight = 600);

    // Declared in the order they must come up (and go down in reverse).
    TFixedFontScope Fonts;
    TManualClock Clock;
    TClockScope ClockInstalled{Clock};
    TWindowSystemScope System;
    TSimulator Sim;
};

}  // namespace vx::test
