#pragma once

// The window system: everything platform/win offers.

#include "platform/win/backend.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/simulator.h"
#include "platform/win/window_manager.h"
#include "platform/win/winapi.h"
