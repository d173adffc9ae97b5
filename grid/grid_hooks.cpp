// Where the grid's layout and data reactions meet the scroll bars, the row
// selection, the multi-level titles, the footers, keyboard navigation and
// the editing protocol.

#include "grid/db_grid.h"

namespace vx {

// Data rows fully visible between the titles and the footers.
int TCustomDBGridVX::VisibleDataRowCount() const {
    return std::max(1, GetVisibleRowCount() - (FFooterRowCount > 0 ? FFooterRowCount + 1 : 0));
}

// The multi-level title tree sets the title row height from its bands.
void TCustomDBGridVX::RebuildTitleTree() {
    TMeasureScope scope(*this);
    LayoutHeadTree(*this, *scope.Canvas(), *FHeadTree, FLeafColumns);
}

}  // namespace vx
