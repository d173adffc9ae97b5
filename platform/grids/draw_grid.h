#pragma once

// Grids for direct use: TDrawGrid paints its cells through OnDrawCell;
// TStringGrid keeps a text per cell, paints it and edits it in place.

#include <string>
#include <vector>

#include "platform/grids/grid.h"

namespace vx {

class TDrawGrid : public TCustomGrid {
public:
    explicit TDrawGrid(TComponent* owner);

    // Public forms of the grid's geometry and moves.
    using TCustomGrid::MoveColRow;
    using TCustomGrid::ShowEditor;
    using TCustomGrid::HideEditor;
    using TCustomGrid::InvalidateEditor;

    TDrawCellEvent OnDrawCell;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    TNotifyEvent OnTopLeftChanged;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditMask;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

protected:
    void DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) override;
    std::string GetEditMask(int acol, int arow) override;
    std::string GetEditText(int acol, int arow) override;
    void SetEditText(int acol, int arow, const std::string& value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void TopLeftChanged() override;
    bool SelectCell(int acol, int arow) override;
};

class TStringGrid : public TDrawGrid {
public:
    explicit TStringGrid(TComponent* owner);

    // Empty outside the grid; setting outside the grid raises
    // EInvalidGridOperation.
    std::string GetCells(int acol, int arow) const;
    void SetCells(int acol, int arow, const std::string& value);

protected:
    void DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) override;
    std::string GetEditText(int acol, int arow) override;
    void SetEditText(int acol, int arow, const std::string& value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    std::vector<std::vector<std::string>> FCells;  // [row][col]; a row may be empty
    bool FSettingFromEditor = false;
};

}  // namespace vx
