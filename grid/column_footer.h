#pragma once

// The footer cell settings of a column, kept and streamed with it. The
// footer rows show no sums, counts, field values or texts from them yet.

#include <string>

#include "grid/grid_types.h"
#include "platform/classes/persistent.h"

namespace vx {

class TColumnVX;

enum TFooterValueType : std::uint8_t { fvtNon, fvtSum, fvtCount, fvtFieldValue, fvtStaticText };
VX_ENUM(TFooterValueType, fvtNon, fvtSum, fvtCount, fvtFieldValue, fvtStaticText)

class TColumnFooterVx : public TPersistent {
public:
    explicit TColumnFooterVx(TColumnVX* column);
    ~TColumnFooterVx() override;

    TColumnVX* GetColumn() const { return FColumn; }
    TFooterValueType GetValueType() const { return FValueType; }
    void SetValueType(TFooterValueType value);

    // Copies the footer settings of another column's footer.
    void Assign(const TPersistent* source) override;

private:
    TColumnVX* FColumn;
    TFooterValueType FValueType = fvtNon;
};

}  // namespace vx
