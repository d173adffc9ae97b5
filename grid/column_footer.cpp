#include "grid/column_footer.h"

#include "grid/columns.h"

namespace vx {

TColumnFooterVx::TColumnFooterVx(TColumnVX* column) : FColumn(column) {}

TColumnFooterVx::~TColumnFooterVx() = default;

void TColumnFooterVx::SetValueType(TFooterValueType value) {
    if (value == FValueType) return;
    FValueType = value;
    FColumn->EnsureSumValue();
    FColumn->ReportChange(false);
}

void TColumnFooterVx::Assign(const TPersistent* source) {
    if (const auto* footer = dynamic_cast<const TColumnFooterVx*>(source)) {
        SetValueType(footer->GetValueType());
        return;
    }
    TPersistent::Assign(source);
}

VX_PUBLISHED(TColumnFooterVx, TPersistent) {
    Property("ValueType", &TColumnFooterVx::GetValueType, &TColumnFooterVx::SetValueType);
}

}  // namespace vx
