#pragma once

// The run-time library: strings, formatting, dates, variants, lists, sets,
// exceptions, safe file saving and the clock.
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filesaver.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/list.h"
#include "platform/rtl/object.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
