/*
 * Checks that resource names ignore case, that registering a name again replaces its content, and
 * that an unknown name yields no value.
 */
#include "platform/rtl/resources.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Resources, NamesAreCaseInsensitiveAndReRegisteringReplaces) {
    RegisterResource("TestGlyphA", "first");
    EXPECT_EQ(FindResource("TESTGLYPHA").value(), "first");
    RegisterResource("testglypha", "second");
    EXPECT_EQ(FindResource("TestGlyphA").value(), "second");
    EXPECT_FALSE(FindResource("NoSuchResource").has_value());
}

}  // namespace
}  // namespace vx
