// Where the grid's layout and data reactions meet the scroll bars, the row
// selection, the multi-level titles, the footers, keyboard navigation and
// the editing protocol. Where a feature is not built yet its hook says
// "does nothing yet" (or what it answers meanwhile); the feature's own code
// replaces the body.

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



// Does nothing yet: in-place editing does not write back, so the grid
// never holds editor text to write into the field (see CanEditShow).
void TCustomDBGridVX::UpdateData() {}

// In-place editing does not write back yet: UpdateData does nothing, so an
// editor would take what the user types and then drop it without a word.
// Until write-back exists no editor is shown, whatever dgEditing says (it
// stays in the default options). The editor is hidden too, which also
// leaves EditorMode false when F2, Enter or a typed character ask for it.
bool TCustomDBGridVX::CanEditShow() {
    HideEditor();
    return false;
}

}  // namespace vx
