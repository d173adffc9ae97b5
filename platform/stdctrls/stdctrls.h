#pragma once

// The standard controls.

#include "platform/stdctrls/edit.h"
#include "platform/stdctrls/mask.h"
#include "platform/stdctrls/maskedit.h"
