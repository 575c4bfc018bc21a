#include "flags/Marrowick/FlatFile/ZAVMarrowickFlagsRegistry.h"

#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"

std::shared_ptr<ZAVMarrowickFlagsRegistry> ZAVMarrowickFlagsRegistry::sharedInstance() {
  static std::shared_ptr<ZAVMarrowickFlagsRegistry> instance = std::make_shared<ZAVMarrowickFlagsRegistry>();
  return instance;
}

ZAVMarrowickFlagsRegistry::ZAVMarrowickFlagsRegistry(std::shared_ptr<ZAVMarrowick> marrowick)
    : marrowick_(std::move(marrowick)) {}

std::shared_ptr<ZAVMarrowickFlags> ZAVMarrowickFlagsRegistry::instanceForSingleCommitPackage(
    const std::string& packageName, bool autoUpdate) {
  return instanceForKey(packageName, packageName, "", autoUpdate);
}

std::shared_ptr<ZAVMarrowickFlags> ZAVMarrowickFlagsRegistry::instanceForMultiCommitPackage(
    const std::string& packageName, const std::string& userID, bool autoUpdate) {
  return instanceForKey(packageName + ":" + userID, packageName, userID, autoUpdate);
}

std::shared_ptr<ZAVMarrowickFlags> ZAVMarrowickFlagsRegistry::instanceForKey(const std::string& key,
                                                                           const std::string& packageName,
                                                                           const std::string& userID,
                                                                           bool autoUpdate) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = flagsInstances_.find(key);
  if (it != flagsInstances_.end()) return it->second;
  if (!marrowick_) marrowick_ = ZAVMarrowick::sharedInstance();
  auto flags = ZAVMarrowickFlags::create(packageName, userID, marrowick_, autoUpdate, false);
  flagsInstances_[key] = flags;
  // A reader handed out has committed the latest sync.
  flags->update();
  return flags;
}
