#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

// Class names of the two continuous crash collectibles of the metrics
// library (their classes live with the crash services). Start-up keeps the
// one of the unused crash system out of collection by name.
inline constexpr std::string_view kVDLCrashContinuousCollectibleClassName = "VDLCrashContinuousCollectible";
inline constexpr std::string_view kVDLCrashpadCrashContinuousCollectibleClassName =
    "VDLCrashpadCrashContinuousCollectible";

// The metrics core manager: owns the set of default collectibles.
class VDLCoreManager {
 public:
  static VDLCoreManager& sharedInstance();

  // Keeps the collectible class |className| out of the default collectibles.
  void denylistDefaultCollectibleSetupwithClass(std::string_view className);
  bool isDenylisted(std::string_view className) const;
  // For tests.
  void resetDenylist();

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> denylist_;
};
