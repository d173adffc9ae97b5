// A control's position and size, from a form stream or a setter: values a
// window coordinate cannot take are refused with an error naming the
// property, and the edges and screen positions of the extreme values that
// are accepted are computed without overflow.

#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "tests/platform/controls/controls_fixture.h"

namespace vx::test {
namespace {

struct BoundsCase {
    std::string Property;  // as a form stream names it
    std::int64_t Value;
    bool Accepted;
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.Property << " = " << c.Value; }

int Read(TControl& control, const std::string& property) {
    if (property == "Left") return control.GetLeft();
    if (property == "Top") return control.GetTop();
    if (property == "Width") return control.GetWidth();
    if (property == "Height") return control.GetHeight();
    if (property == "ClientWidth") return control.GetClientWidth();
    return control.GetClientHeight();
}

void Write(TControl& control, const std::string& property, int value) {
    if (property == "Left") control.SetLeft(value);
    else if (property == "Top") control.SetTop(value);
    else if (property == "Width") control.SetWidth(value);
    else if (property == "Height") control.SetHeight(value);
    else if (property == "ClientWidth") control.SetClientWidth(value);
    else control.SetClientHeight(value);
}

class ControlBounds : public ControlsFixture, public testing::WithParamInterface<BoundsCase> {};

TEST_P(ControlBounds, OutOfRangeValuesAreRefusedAndTheRestComputeWithoutOverflow) {
    const BoundsCase& c = GetParam();
    const std::string text =
        "object Form1: TForm\n  " + c.Property + " = " + std::to_string(c.Value) + "\nend\n";
    std::unique_ptr<TComponent> read;
    if (!c.Accepted) {
        try {
            read.reset(ReadComponentText(text, nullptr));
            ADD_FAILURE() << "the stream was read";
        } catch (const EReadError& e) {
            EXPECT_THAT(e.Message(), testing::HasSubstr("property " + c.Property));
            EXPECT_THAT(e.Message(), testing::HasSubstr("between -16777216 and 16777216"));
        }
        // The setter refuses the value too and keeps the bounds.
        TForm* form = MakeForm(Bounds(10, 20, 300, 200));
        EXPECT_THROW(Write(*form, c.Property, static_cast<int>(c.Value)), ERangeError);
        EXPECT_EQ(form->GetBoundsRect(), Bounds(10, 20, 300, 200));
        return;
    }
    read.reset(ReadComponentText(text, nullptr));
    auto* form = dynamic_cast<TForm*>(read.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Read(*form, c.Property), c.Value);
    // A child as far out and as large as the range allows: its edges and
    // its screen position are exact sums, worked out by the controls and,
    // once the form has a window, by the window system. (A form as large as
    // the range gets no window: its surface would take gigabytes.)
    const int far = MaxControlCoordinate;
    TProbe* probe = MakeProbe(form, "Probe", Bounds(far, far, far, far));
    for (bool shown : {false, true}) {
        if (shown && form->GetWidth() <= 1000 && form->GetHeight() <= 1000) ShowForm(form);
        if (shown != form->HandleAllocated()) continue;
        EXPECT_EQ(probe->GetBoundsRect(), Rect(far, far, 2 * far, 2 * far));
        const TPoint origin = form->ClientToScreen({0, 0});
        const TPoint corner = probe->ClientToScreen({far, far});
        EXPECT_EQ(corner, Point(origin.X + 2 * far, origin.Y + 2 * far));
        EXPECT_EQ(probe->ScreenToClient(corner), Point(far, far));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlBounds,
    testing::Values(BoundsCase{"Left", 2147483647, false}, BoundsCase{"Left", -2147483648LL, false},
                    BoundsCase{"Top", 2147483647, false}, BoundsCase{"Top", -2147483648LL, false},
                    BoundsCase{"Width", 2147483647, false}, BoundsCase{"Height", -2147483648LL, false},
                    BoundsCase{"ClientWidth", 2147483647, false}, BoundsCase{"ClientHeight", 2147483647, false},
                    BoundsCase{"Left", 16777217, false}, BoundsCase{"Width", 16777217, false},
                    BoundsCase{"Left", 16777216, true}, BoundsCase{"Left", -16777216, true},
                    BoundsCase{"Top", 16777216, true}, BoundsCase{"Width", 16777216, true},
                    BoundsCase{"Height", 16777216, true}));

}  // namespace
}  // namespace vx::test
