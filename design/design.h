#pragma once

// The package's design-time support: the columns editor, the grid's
// component and property editors, and their registration.
#include "design/columns_editor.h"
#include "design/grid_editors.h"
#include "design/registration.h"
