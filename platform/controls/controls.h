#pragma once

// The control layer: everything platform/controls offers.
//
// Controls make their windows on demand (GetHandle) in the current window
// manager. The global Application owns the forms; a test frees them with
// ResetApplication() before its window system goes, and answers message
// dialogs with SetMessageDlgHook. Every message the loops retrieve passes
// TApplication::PreProcessMessage first: an open popup menu takes the
// keys, then popup-menu shortcuts of the focused control and its parents,
// then the dialog keys Tab, Enter and Esc (unless WM_GETDLGCODE asks for
// them) go to the form.

#include "platform/controls/control.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/message_map.h"
