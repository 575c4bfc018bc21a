#pragma once

// Small helpers of the performance library: names of its codes, its log
// metadata and log filter, and the low-power-mode service.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/Logging/EUKLogInterfaces.h"

class EUKLogMetadata;

// "bad event code" outside 0 to 16.
const char* VDLEventCodeName(int64_t code);
// "VDLLowPowerModeInvalid" outside 0 to 2.
const char* VDLLowPowerModeName(int64_t mode);
// "VDLApplicationStateInvalid" outside 0 to 3.
const char* VDLApplicationStateName(int64_t state);

enum VDLLowPowerMode : int64_t {
  VDLLowPowerModeUnknown = 0,
  VDLLowPowerModeOff = 1,
  VDLLowPowerModeOn = 2,
};

class VDLLowPowerModeService {
 public:
  // Whether the system is in low-power mode; absent when it cannot tell.
  using Reporter = std::function<std::optional<bool>()>;
  // By default: the platform's power profile ("low-power" means on).
  explicit VDLLowPowerModeService(Reporter reporter = nullptr);
  // On when the platform reports it on; off otherwise.
  VDLLowPowerMode lowPowerMode() const;

 private:
  Reporter reporter_;
};

inline constexpr const char* kVDLLogComponent = "com.zintra.vandle";

// The metadata of the performance library's log lines, made once.
std::shared_ptr<EUKLogMetadata> VDLLogMetadata();

// Lets the performance library's own lines through only from a level on;
// every other component passes.
class VDLLogFilter : public EUKLogFilter {
 public:
  explicit VDLLogFilter(uint64_t allowedLogLevel) : allowedLogLevel_(allowedLogLevel) {}
  uint64_t allowedLogLevel() const { return allowedLogLevel_; }
  bool allowLogMessage(const EUKLogMessage& message) override;

 private:
  uint64_t allowedLogLevel_;
};

// Once per process adds the level-3 filter to the shared multiplexer, then
// returns the filter of |level| (0 and 1 give the level-1 filter, levels
// above 4 the level-4 one).
std::shared_ptr<VDLLogFilter> VDLInstallLogFilter(uint64_t level);
