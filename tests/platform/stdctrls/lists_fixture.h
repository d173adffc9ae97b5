#pragma once

// A headless application (fixed font, manual clock, simulator) with a form
// to put list boxes, calendars, tool bars and list views on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/controls/controls.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font_engine.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/win/simulator.h"
#include "platform/win/win.h"

namespace vx::test {

class ListsFixture : public testing::Test {
protected:
    ListsFixture() {
        Form = Application->CreateForm<TForm>();
        Form->SetBoundsRect(Bounds(50, 50, 400, 300));
        Form->SetName("ListsForm");
    }
    ~ListsFixture() override { ResetApplication(); }

    template <typename T>
    T* Make(TRect bounds, TWinControl* parent = nullptr) {
        auto* control = new T(Form);
        control->SetBoundsRect(bounds);
        control->SetParent(parent ? parent : Form);
        return control;
    }
    void Show() {
        Form->Show();
        Sim.ProcessMessages();
    }
    // The pixel at a client point of control, as painted on the screen.
    TColor PixelAt(TWinControl* control, TPoint client) {
        Sim.ProcessMessages();
        TPoint screen = control->ClientToScreen(client);
        auto shot = Sim.ScreenshotDesktop();
        return shot->PixelColor(screen.X, screen.Y);
    }
    static TColor RGBOf(TColor color) { return TColor(ColorToRGB(color)); }

    // Fixed fonts whatever the environment says.
    struct FixedFonts {
        FixedFonts() { SetFontEngine(std::make_shared<FixedFontEngine>()); }
    } Fonts;
    TManualClock Clock{EncodeDate(2026, 1, 15) + 0.5};
    TClockScope ClockInstalled{Clock};
    TWindowSystemScope System{std::make_unique<THeadlessBackend>(800, 600)};
    TSimulator Sim{&Clock};
    TForm* Form = nullptr;
};

}  // namespace vx::test
