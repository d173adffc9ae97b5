/*
 * Checks that ClassName, called through a base reference, gives the derived type's name without
 * namespaces.
 */
#include "platform/rtl/object.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

class TSampleThing : public TObject {};

TEST(Object, ClassNameIsTheUnqualifiedTypeName) {
    TSampleThing thing;
    const TObject& base = thing;
    EXPECT_EQ(base.ClassName(), "TSampleThing");
}

}  // namespace
}  // namespace vx
