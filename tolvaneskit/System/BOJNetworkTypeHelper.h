#pragma once

// Network type codes and the mapping from a cellular radio technology to
// them. Linux reports no radio technology, so the code of a cellular path
// comes out as kNetworkNone unless a telephony source says otherwise.
// Threading: any thread.

#include <cstdint>
#include <optional>
#include <string>

// One scale for both the radio type and the network type.
inline constexpr int32_t kNetworkNone = 0;
inline constexpr int32_t kNetworkWifi = 2;
inline constexpr int32_t kNetworkCellular = 5;
inline constexpr int32_t kNetwork2G = 6;
inline constexpr int32_t kNetwork3G = 7;
inline constexpr int32_t kNetwork4G = 8;
inline constexpr int32_t kNetwork5G = 13;

// Radio access technology names a telephony source reports.
namespace BOJRadioAccessTechnology {
inline constexpr char kGPRS[] = "GPRS";
inline constexpr char kEdge[] = "Edge";
inline constexpr char kWCDMA[] = "WCDMA";
inline constexpr char kHSDPA[] = "HSDPA";
inline constexpr char kHSUPA[] = "HSUPA";
inline constexpr char kCDMA1x[] = "CDMA1x";
inline constexpr char kCDMAEVDORev0[] = "CDMAEVDORev0";
inline constexpr char kCDMAEVDORevA[] = "CDMAEVDORevA";
inline constexpr char kCDMAEVDORevB[] = "CDMAEVDORevB";
inline constexpr char kEHRPD[] = "eHRPD";
inline constexpr char kLTE[] = "LTE";
inline constexpr char kNRNSA[] = "NRNSA";
inline constexpr char kNR[] = "NR";
}  // namespace BOJRadioAccessTechnology

class BOJNetworkTypeHelper {
 public:
  // nullopt logs "No radio type provided."; an unknown name logs
  // "Encountered unknown radio type: %@". Both give kNetworkNone.
  static int32_t interpretNetworkTypeForRadioType(const std::optional<std::string>& radioType);
};

// Where the current radio technology comes from. Any thread.
class BOJTelephonyNetworkInfo {
 public:
  virtual ~BOJTelephonyNetworkInfo() = default;
  virtual std::optional<std::string> currentRadioAccessTechnology() = 0;
};

// The host's: Linux exposes no radio technology.
class BOJNoTelephonyNetworkInfo : public BOJTelephonyNetworkInfo {
 public:
  std::optional<std::string> currentRadioAccessTechnology() override { return std::nullopt; }
};
