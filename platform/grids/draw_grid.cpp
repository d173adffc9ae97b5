/*
 * Passes the base grid's virtual calls on to event handlers; an event without a handler leaves the
 * default result. TStringGrid adds a text store in FCells, whose rows stay empty until a non-empty
 * text is set. Text enters through SetCells, which repaints the cell, and reaches the editor
 * through GetEditText. FCells must have FRowCount rows, which the constructor and SizeChanged see
 * to, and the move overrides reorder it before the events fire.
 */
#include "platform/grids/draw_grid.h"

namespace vx {

TDrawGrid::TDrawGrid(TComponent* owner) : TCustomGrid(owner) {}

void TDrawGrid::DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) {
    if (OnDrawCell) OnDrawCell(this, acol, arow, arect, astate);
}

std::string TDrawGrid::GetEditMask(int acol, int arow) {
    std::string value;
    if (OnGetEditMask) OnGetEditMask(this, acol, arow, value);
    return value;
}

std::string TDrawGrid::GetEditText(int acol, int arow) {
    std::string value;
    if (OnGetEditText) OnGetEditText(this, acol, arow, value);
    return value;
}

void TDrawGrid::SetEditText(int acol, int arow, const std::string& value) {
    if (OnSetEditText) OnSetEditText(this, acol, arow, value);
}

void TDrawGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TDrawGrid::RowMoved(int fromIndex, int toIndex) {
    if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

void TDrawGrid::TopLeftChanged() {
    TCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

bool TDrawGrid::SelectCell(int acol, int arow) {
    // Starts as true, so without a handler the cell may be selected.
    bool result = true;
    if (OnSelectCell) OnSelectCell(this, acol, arow, result);
    return result;
}

// ---------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {
    FCells.resize(std::size_t(FRowCount));
}

std::string TStringGrid::GetCells(int acol, int arow) const {
    if (arow < 0 || arow >= int(FCells.size())) return {};
    const auto& row = FCells[std::size_t(arow)];
    if (acol < 0 || acol >= int(row.size())) return {};
    return row[std::size_t(acol)];
}

void TStringGrid::SetCells(int acol, int arow, const std::string& value) {
    if (acol < 0 || arow < 0 || acol >= FColCount || arow >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range");
    auto& row = FCells[std::size_t(arow)];
    // A row can be shorter than the grid after columns were added. An empty text needs no storage
    // there; with 3 texts and FColCount 5, setting column 4 widens the row to 5.
    if (int(row.size()) <= acol) {
        if (value.empty()) return;
        row.resize(std::size_t(FColCount));
    }
    if (row[std::size_t(acol)] == value) return;
    row[std::size_t(acol)] = value;
    InvalidateCell(acol, arow);
    // The editor shows the new text unless it is the one that reported it.
    if (FInplaceCol == acol && FInplaceRow == arow && !FSettingFromEditor) InvalidateEditor();
}

void TStringGrid::DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) {
    if (FDefaultDrawing) {
        const std::string text = GetCells(acol, arow);
        if (!text.empty()) FCanvas->TextRect(arect, arect.Left + 2, arect.Top + 2, text);
    }
    // The handler runs after the text is drawn, so it can paint over it.
    TDrawGrid::DrawCell(acol, arow, arect, astate);
}

std::string TStringGrid::GetEditText(int acol, int arow) {
    std::string value = GetCells(acol, arow);
    if (OnGetEditText) OnGetEditText(this, acol, arow, value);
    return value;
}

void TStringGrid::SetEditText(int acol, int arow, const std::string& value) {
    FSettingFromEditor = true;
    // Clears the flag even if SetCells or the handler throws. While it is set, SetCells does not
    // reload the editor.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FSettingFromEditor};
    SetCells(acol, arow, value);
    TDrawGrid::SetEditText(acol, arow, value);
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
    for (auto& row : FCells) {
        if (row.empty()) continue;
        // A short row is widened first, so that both indexes are valid in it.
        row.resize(std::size_t(FColCount));
        std::string value = std::move(row[std::size_t(fromIndex)]);
        row.erase(row.begin() + fromIndex);
        row.insert(row.begin() + toIndex, std::move(value));
    }
    TDrawGrid::ColumnMoved(fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
    auto value = std::move(FCells[std::size_t(fromIndex)]);
    FCells.erase(FCells.begin() + fromIndex);
    FCells.insert(FCells.begin() + toIndex, std::move(value));
    TDrawGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    FCells.resize(std::size_t(FRowCount));
    // Cut texts are dropped, so they do not come back when columns are added again.
    if (FColCount < oldColCount)
        for (auto& row : FCells)
            if (int(row.size()) > FColCount) row.resize(std::size_t(FColCount));
    TDrawGrid::SizeChanged(oldColCount, oldRowCount);
}

}  // namespace vx
