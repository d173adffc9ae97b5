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
//
// Controls, forms and menus publish their properties for form streams:
// a control is written inside the control that holds it, a menu item
// inside its menu or parent item, the form's other components after its
// controls; reading sets each one's parent again. Every mouse move and
// press a control receives passes SetControlMouseHook's hook first (the
// hint manager's, when the standard controls are linked in).

#include "platform/controls/control.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/message_map.h"
