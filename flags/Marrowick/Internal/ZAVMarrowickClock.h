#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

// The clock the flag system reads: wall time for timestamps and the
// boot-time clock (time since the device started, counting suspend) for the
// sync lock's age. The event pipeline's clock interface takes this place
// once that pipeline exists.
namespace flags_marrowick_internal_deps {

class YIQClockProtocol {
 public:
  virtual ~YIQClockProtocol() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
  // Wall clock, milliseconds since 1970.
  virtual int64_t currentTimeMilliseconds() const = 0;
  // Milliseconds since the device started (CLOCK_BOOTTIME).
  virtual int64_t uptimeMilliseconds() const = 0;
};

// Wall time from the process clock (platform::dispatch::clock(), so a
// test's manual clock applies); uptime from CLOCK_BOOTTIME.
class YIQSystemClock : public YIQClockProtocol {
 public:
  static std::shared_ptr<YIQSystemClock> systemClock();
  std::chrono::system_clock::time_point now() const override;
  int64_t currentTimeMilliseconds() const override;
  int64_t uptimeMilliseconds() const override;
};

}  // namespace flags_marrowick_internal_deps

using ZAVClockPtr = std::shared_ptr<const flags_marrowick_internal_deps::YIQClockProtocol>;
