#pragma once

// The run-time library: strings, formatting, dates, variants, lists, sets,
// exceptions and the clock.
#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/object.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/sets.h"
