#include "platform/device/CellularProviders.h"

namespace platform::device {

namespace {

class NoTelephony : public TelephonyNetworkInfo {
 public:
  std::vector<CellularProvider> serviceSubscriberCellularProviders() const override { return {}; }
};

}  // namespace

std::shared_ptr<TelephonyNetworkInfo> TelephonyNetworkInfo::system() {
  static const std::shared_ptr<TelephonyNetworkInfo> telephony = std::make_shared<NoTelephony>();
  return telephony;
}

}  // namespace platform::device
