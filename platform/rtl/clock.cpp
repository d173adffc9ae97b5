/*
 * Supplies tick counts and local date-times through one replaceable clock. The free GetTickCount()
 * goes through Clock(), which follows a non-owning global pointer and falls back to the system
 * clock while that is null. SetClock and TClockScope write the same pointer, so nested scopes must
 * end in reverse order for the right clock to come back.
 */
#include "platform/rtl/clock.h"

#include <chrono>
#include <ctime>

namespace vx {

std::uint64_t TSystemClock::GetTickCount() const {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TDateTime TSystemClock::Now() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0. A leap second of 60 becomes 59, since
    // EncodeTime raises for seconds above 59.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec == 60 ? 59 : local.tm_sec, static_cast<int>(ms < 0 ? 0 : ms));
}

void TManualClock::Advance(std::uint64_t ms) {
    FTicks += ms;
    // Whole milliseconds kept exact: step from the decoded date and time.
    int y, mo, d, h, mi, s, z;
    DecodeDateTime(FNow, y, mo, d, h, mi, s, z);
    // At 23:59:59.500, adding 1000 gives 86400500, so one day carries and 500 ms remain.
    const std::int64_t msOfDay = ((h * 60LL + mi) * 60 + s) * 1000 + z + static_cast<std::int64_t>(ms);
    const TDateTime date = EncodeDate(y, mo, d) + static_cast<double>(msOfDay / MSecsPerDay);
    const std::int64_t rest = msOfDay % MSecsPerDay;
    FNow = ComposeDateTime(date, static_cast<double>(rest) / static_cast<double>(MSecsPerDay));
}

TSystemClock& SystemClock() {
    static TSystemClock clock;
    return clock;
}

namespace {
TClock* GCurrentClock = nullptr;
}

TClock& Clock() { return GCurrentClock ? *GCurrentClock : SystemClock(); }

void SetClock(TClock* clock) { GCurrentClock = clock; }

TClockScope::TClockScope(TClock& clock) : FPrevious(GCurrentClock) { GCurrentClock = &clock; }

TClockScope::~TClockScope() { GCurrentClock = FPrevious; }

std::uint64_t GetTickCount() { return Clock().GetTickCount(); }

}  // namespace vx
