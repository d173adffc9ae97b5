#pragma once

// INI files and the per-user settings store.
#include "platform/inifiles/inifile.h"
#include "platform/inifiles/reginifile.h"
