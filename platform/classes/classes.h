#pragma once

// The component model: persistent objects, components with owners and
// notifications, collections, streams, run-time type information and form
// streaming.
#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/persistent.h"
#include "platform/classes/streams.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/object.h"
#include "platform/rtl/strings.h"
