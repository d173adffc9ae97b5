#pragma once

// What the control layer's source files share; not part of the public
// interface.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/controls/control.h"

namespace vx::controls_impl {

// A sum of coordinates (a screen position along a chain of parents, a point
// moved by an origin) kept inside int.
inline int SaturatedCoordinate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// A computed edge kept inside the range a control's bounds may take.
inline int ClampedCoordinate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, MinControlCoordinate, MaxControlCoordinate));
}

// value as a control coordinate; raises ERangeError naming property when it
// lies outside MinControlCoordinate..MaxControlCoordinate.
int CheckedCoordinate(std::int64_t value, const char* property);

// The control that holds the mouse capture (windowed or not).
extern TControl* CaptureControl;

}  // namespace vx::controls_impl
