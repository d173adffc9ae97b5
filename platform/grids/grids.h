#pragma once

// The base grid, its in-place editor and the plain grids.

#include "platform/grids/draw_grid.h"
#include "platform/grids/grid.h"
#include "platform/grids/inplace_edit.h"
