#pragma once

// The subscriber cellular providers of the device's telephony: what a
// telephone-call check asks before offering to dial over the cellular
// network. A desktop has no modem, so the system source lists none; tests
// install their own.
// Threading: any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::device {

struct CellularProvider {
  // Absent when the carrier does not report one; "65535" means no service.
  std::optional<std::string> mobileNetworkCode;
};

class TelephonyNetworkInfo {
 public:
  virtual ~TelephonyNetworkInfo() = default;
  // Empty when there is no cellular service at all.
  virtual std::vector<CellularProvider> serviceSubscriberCellularProviders() const = 0;

  // The system's telephony (no providers on Linux).
  static std::shared_ptr<TelephonyNetworkInfo> system();
};

}  // namespace platform::device
