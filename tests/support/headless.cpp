/*
 * Wires the simulator to the fixture's own clock and its headless window system's manager.
 */
#include "tests/support/headless.h"

#include "platform/win/backend.h"

namespace vx::test {

HeadlessFixture::HeadlessFixture(int desktopWidth, int desktopHeight)
    : System(std::make_unique<THeadlessBackend>(desktopWidth, desktopHeight)), Sim(&Clock, &System.Manager()) {}

}  // namespace vx::test
