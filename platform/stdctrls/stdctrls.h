#pragma once

// The standard controls.

#include "platform/stdctrls/edit.h"
#include "platform/stdctrls/mask.h"
#include "platform/stdctrls/maskedit.h"
#include "platform/stdctrls/listbox.h"
#include "platform/stdctrls/monthcal.h"
#include "platform/stdctrls/toolbar.h"
#include "platform/stdctrls/listview.h"
#include "platform/stdctrls/hint.h"
