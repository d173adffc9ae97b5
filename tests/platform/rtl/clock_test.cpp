/*
 * Checks that a manual clock moves its tick count and its date by the same milliseconds, that a
 * scope object swaps the clock behind the free functions and puts the earlier one back, and that
 * the system clock gives a rising count and a plausible date.
 */
#include "platform/rtl/clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(ManualClock, AdvancesTicksAndNowTogether) {
    TManualClock clock(EncodeDateTime(2024, 12, 31, 23, 59, 59, 500), 1000);
    // 59.500 s plus 700 ms carries through second, day and year to 00:00:00.200.
    clock.Advance(700);
    EXPECT_EQ(clock.GetTickCount(), 1700u);
    EXPECT_EQ(DateTimeToISO(clock.Now()), "2025-01-01 00:00:00.200");
    clock.Advance(2001);
    EXPECT_EQ(clock.GetTickCount(), 3701u);
    EXPECT_EQ(DateTimeToISO(clock.Now()), "2025-01-01 00:00:02.201");
}

TEST(ManualClock, StaysExactOverManySteps) {
    TManualClock clock(EncodeDate(2024, 1, 1));
    // 86400 steps of 1000 ms make exactly one day; accumulated rounding error would show here.
    for (int i = 0; i < 86400; ++i) clock.Advance(1000);
    EXPECT_EQ(DateTimeToISO(clock.Now()), "2024-01-02 00:00:00");
}

TEST(Clock, ScopeInstallsAndRestores) {
    TClock* system = &SystemClock();
    EXPECT_EQ(&Clock(), system);
    TManualClock outer(EncodeDate(2020, 5, 17), 42);
    {
        TClockScope scope(outer);
        EXPECT_EQ(GetTickCount(), 42u);
        EXPECT_DOUBLE_EQ(Date(), EncodeDate(2020, 5, 17));
        TManualClock inner(EncodeDateTime(2021, 1, 1, 6, 0, 0, 0));
        {
            TClockScope nested(inner);
            EXPECT_DOUBLE_EQ(Time(), 0.25);
        }
        EXPECT_EQ(&Clock(), &outer);
    }
    EXPECT_EQ(&Clock(), system);
}

TEST(SystemClock, TicksNeverGoBackAndNowIsRecent) {
    const auto t1 = SystemClock().GetTickCount();
    const auto t2 = SystemClock().GetTickCount();
    EXPECT_LE(t1, t2);
    EXPECT_GT(SystemClock().Now(), EncodeDate(2024, 1, 1));
}

}  // namespace
}  // namespace vx
