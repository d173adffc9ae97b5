#pragma once

// What the control layer's source files share; not part of the public
// interface.

#include "platform/controls/control.h"

namespace vx::controls_impl {

// The control that holds the mouse capture (windowed or not).
extern TControl* CaptureControl;

}  // namespace vx::controls_impl
