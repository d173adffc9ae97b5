/*
 * Publishes MasterSource and MasterFields of TDetailMemDataSet, so that each can be reached by its
 * name through its getter and setter.
 */
#include "tests/sumlist/sumlist_fixture.h"

#include "platform/classes/typinfo.h"

namespace vx {

VX_PUBLISHED(test::TDetailMemDataSet, TComponent) {
    Property("MasterSource", &test::TDetailMemDataSet::GetMasterSource, &test::TDetailMemDataSet::SetMasterSource);
    Property("MasterFields", &test::TDetailMemDataSet::GetMasterFields, &test::TDetailMemDataSet::SetMasterFields);
}

}  // namespace vx
