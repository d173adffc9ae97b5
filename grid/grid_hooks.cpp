// Where the grid's layout and data reactions meet the scroll bars, the row
// selection, the multi-level titles, the footers, keyboard navigation and
// the editing protocol. Each body here is the grid's behaviour while that
// feature is absent; the feature's own code replaces it.

#include "grid/db_grid.h"

namespace vx {

// The selected rows (none are kept yet).
void TCustomDBGridVX::ClearSelectedRows() {}
void TCustomDBGridVX::SelectedRowsLinkActive(bool) {}

// The vertical scroll bar (the base grid's bar settings stay as they are).
void TCustomDBGridVX::UpdateScrollBar() {}
bool TCustomDBGridVX::VertScrollBarShowing() const { return false; }
bool TCustomDBGridVX::HorzScrollBarVisible() const { return true; }

// Data rows fully visible between the titles and the footers.
int TCustomDBGridVX::VisibleDataRowCount() const {
    return std::max(1, GetVisibleRowCount() - (FFooterRowCount > 0 ? FFooterRowCount + 1 : 0));
}

// The multi-level title tree sets the title row height from its bands.
void TCustomDBGridVX::RebuildTitleTree() {
    TMeasureScope scope(*this);
    LayoutHeadTree(*this, *scope.Canvas(), *FHeadTree, FLeafColumns);
}

// The footers' sum list follows the grid's dataset.
void TCustomDBGridVX::SumListSetDataSet(TDataSet*) {}
void TCustomDBGridVX::SumListLoaded() {}
bool TCustomDBGridVX::FooterShowsFieldValue() const { return FColumns->ExistFooterValueType(fvtFieldValue); }
void TCustomDBGridVX::InvalidateFooter() {
    for (int r = GetRowCount() - FFooterRowCount; r < GetRowCount(); ++r)
        if (r >= 0) InvalidateRow(r);
}

// Moves the current cell to a raw column of the current row.
void TCustomDBGridVX::MoveToColumn(int rawCol) {
    if (rawCol < 0 || rawCol >= GetColCount()) return;
    MoveColRow(rawCol, GetRow(), true, true);
}

// No rows are selected yet.
bool TCustomDBGridVX::IsRowMultiSelected() const { return false; }

// Footer cells show no text yet and take the column's looks.
std::string TCustomDBGridVX::GetFooterValue(int, TColumnVX*) { return {}; }
TFooterLook TCustomDBGridVX::FooterLook(TColumnVX* column) const {
    return {column->GetFont(), column->GetColor(), column->GetAlignment(), false, false};
}

// Writes the editor's text into the field.
void TCustomDBGridVX::UpdateData() {}

// A column's sum item follows its field and footer.
void TColumnVX::EnsureSumValue() const {}

}  // namespace vx
