#pragma once

// The settings of one of the grid's scroll bars: whether it may show and
// whether the data follows its thumb while the thumb is dragged. The grid
// owns one for each direction (HorzScrollBar, VertScrollBar); assigning the
// published properties copies into them.

#include <cstdint>

#include "platform/classes/persistent.h"
#include "platform/classes/typinfo.h"

namespace vx {

class TCustomDBGridVX;

enum TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };
VX_ENUM(TScrollBarKind, sbHorizontal, sbVertical)

class TDBGridVxScrollBar : public TPersistent {
public:
    TDBGridVxScrollBar(TCustomDBGridVX* grid, TScrollBarKind kind);

    // From another bar's settings: Visible (as SetVisible does) and
    // Tracking; any other source as the base class does.
    void Assign(const TPersistent* source) override;

    TCustomDBGridVX* GetGrid() const { return FGrid; }
    TScrollBarKind GetKind() const { return FKind; }
    bool GetVisible() const { return FVisible; }
    // The vertical bar is set again at once; either change lays the grid
    // out again.
    void SetVisible(bool value);
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool value) { FTracking = value; }
    // Visible, and the grid's window shows the bar now.
    bool IsScrollBarVisible() const;

private:
    TCustomDBGridVX* FGrid;
    TScrollBarKind FKind;
    bool FVisible = true;
    bool FTracking = false;
};

}  // namespace vx
