#pragma once

// The one source of time. Everything that measures time (ticks, timers,
// "today") asks Clock(); tests install a TManualClock.

#include <cstdint>

#include "platform/rtl/datetime.h"

namespace vx {

class TClock {
public:
    virtual ~TClock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::uint64_t GetTickCount() const = 0;
    // Local date and time.
    virtual TDateTime Now() const = 0;
};

// The machine's monotonic clock for ticks and its local time for Now().
class TSystemClock : public TClock {
public:
    std::uint64_t GetTickCount() const override;
    TDateTime Now() const override;
};

// A clock that moves only when told to.
class TManualClock : public TClock {
public:
    // Starts at tick 0 on 2024-01-01 00:00 unless told otherwise.
    explicit TManualClock(TDateTime now = 45292.0, std::uint64_t ticks = 0)
        : FNow(now), FTicks(ticks) {}

    std::uint64_t GetTickCount() const override { return FTicks; }
    TDateTime Now() const override { return FNow; }

    // Moves ticks and Now() forward together.
    void Advance(std::uint64_t ms);
    void SetNow(TDateTime now) { FNow = now; }
    void SetTickCount(std::uint64_t ticks) { FTicks = ticks; }

private:
    TDateTime FNow;
    std::uint64_t FTicks;
};

// The process-wide system clock.
TSystemClock& SystemClock();
// The current clock: the system clock unless one was installed.
TClock& Clock();
// Installs clock as the current one (nullptr restores the system clock).
// The clock must outlive its installation.
void SetClock(TClock* clock);

// Installs a clock for the lifetime of the scope and then restores the
// previous one.
class TClockScope {
public:
    explicit TClockScope(TClock& clock);
    TClockScope(const TClockScope&) = delete;
    TClockScope& operator=(const TClockScope&) = delete;
    ~TClockScope();

private:
    TClock* FPrevious;
};

// Clock().GetTickCount().
std::uint64_t GetTickCount();

}  // namespace vx
