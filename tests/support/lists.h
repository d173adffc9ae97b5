#pragma once

// The application on the headless desktop, its clock on 15 January 2026 at
// noon, with a form to put list boxes, calendars, tool bars, list views and
// lookup lists on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/controls/controls.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/datetime.h"
#include "platform/win/win.h"
#include "tests/support/application.h"

namespace vx::test {

class ListsFixture : public ApplicationFixture {
protected:
    ListsFixture() {
        Clock.SetNow(EncodeDate(2026, 1, 15) + 0.5);
        Form = Application->CreateForm<TForm>();
        Form->SetBoundsRect(Bounds(50, 50, 400, 300));
        Form->SetName("ListsForm");
    }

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

    TForm* Form = nullptr;
};

}  // namespace vx::test
