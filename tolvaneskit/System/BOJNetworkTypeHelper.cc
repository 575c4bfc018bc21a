#include "tolvaneskit/System/BOJNetworkTypeHelper.h"

#include <initializer_list>
#include <string_view>

#include "app/Logging/EUKLog.h"

int32_t BOJNetworkTypeHelper::interpretNetworkTypeForRadioType(const std::optional<std::string>& radioType) {
  if (!radioType) {
    EUK_LOG_INFO("No radio type provided.");
    return kNetworkNone;
  }
  namespace rat = BOJRadioAccessTechnology;
  const auto isOneOf = [&](std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
      if (*radioType == n) return true;
    }
    return false;
  };
  if (isOneOf({rat::kGPRS, rat::kEdge})) return kNetwork2G;
  if (isOneOf({rat::kWCDMA, rat::kHSDPA, rat::kHSUPA})) return kNetwork3G;
  if (isOneOf({rat::kCDMA1x})) return kNetwork2G;
  if (isOneOf({rat::kCDMAEVDORev0, rat::kCDMAEVDORevA, rat::kCDMAEVDORevB, rat::kEHRPD})) return kNetwork3G;
  if (isOneOf({rat::kLTE})) return kNetwork4G;
  if (isOneOf({rat::kNRNSA, rat::kNR})) return kNetwork5G;
  EUK_LOG_INFO("Encountered unknown radio type: %@", *radioType);
  return kNetworkNone;
}
