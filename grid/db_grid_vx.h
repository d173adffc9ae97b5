#pragma once

// The grid unit: the data-aware grid, its columns, column collection, data
// link and selected rows, and the text writer its cells use.

#include "grid/bookmark_list.h"
#include "grid/column_footer.h"
#include "grid/columns.h"
#include "grid/columns_collection.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/grid_types.h"
#include "grid/text_output.h"
