#pragma once

// The data-aware controls of the platform: the lookup list.

#include "platform/dbctrls/dblookup.h"
