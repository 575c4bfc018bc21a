#include "metrics/VDLCoreManager.h"

VDLCoreManager& VDLCoreManager::sharedInstance() {
  static auto* manager = new VDLCoreManager();
  return *manager;
}

void VDLCoreManager::denylistDefaultCollectibleSetupwithClass(std::string_view className) {
  std::lock_guard lock(mutex_);
  denylist_.emplace(className);
}

bool VDLCoreManager::isDenylisted(std::string_view className) const {
  std::lock_guard lock(mutex_);
  return denylist_.find(className) != denylist_.end();
}

void VDLCoreManager::resetDenylist() {
  std::lock_guard lock(mutex_);
  denylist_.clear();
}
