/*
 * Defines the destructor of TDetailMemDataSet beside its published property table, so that linking
 * the one brings in the other.
 */
#include "tests/support/datasets.h"

#include "platform/classes/typinfo.h"

namespace vx {

test::TDetailMemDataSet::~TDetailMemDataSet() = default;

VX_PUBLISHED(test::TDetailMemDataSet, TComponent) {
    Property("MasterSource", &test::TDetailMemDataSet::GetMasterSource, &test::TDetailMemDataSet::SetMasterSource);
    Property("MasterFields", &test::TDetailMemDataSet::GetMasterFields, &test::TDetailMemDataSet::SetMasterFields);
}

}  // namespace vx
