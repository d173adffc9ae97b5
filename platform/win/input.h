#pragma once

// Shift states and mouse buttons as input handlers and the simulator see them.

#include <cstdint>

#include "platform/rtl/sets.h"
#include "platform/win/messages.h"

namespace vx {

enum TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// The MK_ flags of a mouse message's WParam for a shift state.
UINT ShiftStateToKeys(TShiftState shift);
// Shift state of a mouse message's MK_ flags (Alt from the keyboard state).
TShiftState KeysToShiftState(UINT keys);
// Shift state of a key message's key data: Shift and Ctrl from the keyboard
// state, Alt from the key data's Alt bit.
TShiftState KeyDataToShiftState(LPARAM keyData);

}  // namespace vx
