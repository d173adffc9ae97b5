#pragma once

// The control layer: everything platform/controls offers.

#include "platform/controls/control.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/message_map.h"
