#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

// The two continuous crash collectibles of the metrics library. Only their
// names matter here: start-up keeps the one of the unused crash system out
// of collection.
struct VDLCrashContinuousCollectible {
  static constexpr std::string_view className() { return "VDLCrashContinuousCollectible"; }
};
struct VDLCrashpadCrashContinuousCollectible {
  static constexpr std::string_view className() { return "VDLCrashpadCrashContinuousCollectible"; }
};

// The metrics core manager: owns the set of default collectibles.
class VDLCoreManager {
 public:
  static VDLCoreManager& sharedInstance();

  // Keeps the collectible class |className| out of the default collectibles.
  void denylistDefaultCollectibleSetupwithClass(std::string_view className);
  template <typename Collectible>
  void denylistDefaultCollectibleSetupwithClass() {
    denylistDefaultCollectibleSetupwithClass(Collectible::className());
  }
  bool isDenylisted(std::string_view className) const;
  // For tests.
  void resetDenylist();

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> denylist_;
};
