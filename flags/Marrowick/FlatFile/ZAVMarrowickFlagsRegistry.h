#pragma once

// One reader per package (and user) for the whole process.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class ZAVMarrowick;
class ZAVMarrowickFlags;

class ZAVMarrowickFlagsRegistryService {
 public:
  virtual ~ZAVMarrowickFlagsRegistryService() = default;
  // A reader made by the registry has committed the latest synced
  // configuration before it is first returned.
  virtual std::shared_ptr<ZAVMarrowickFlags> instanceForSingleCommitPackage(const std::string& packageName,
                                                                           bool autoUpdate) = 0;
  virtual std::shared_ptr<ZAVMarrowickFlags> instanceForMultiCommitPackage(const std::string& packageName,
                                                                          const std::string& userID,
                                                                          bool autoUpdate) = 0;
};

class ZAVMarrowickFlagsRegistry : public ZAVMarrowickFlagsRegistryService {
 public:
  static std::shared_ptr<ZAVMarrowickFlagsRegistry> sharedInstance();
  // Readers made over |marrowick| (the shared client when null).
  explicit ZAVMarrowickFlagsRegistry(std::shared_ptr<ZAVMarrowick> marrowick = nullptr);

  std::shared_ptr<ZAVMarrowickFlags> instanceForSingleCommitPackage(const std::string& packageName,
                                                                   bool autoUpdate) override;
  std::shared_ptr<ZAVMarrowickFlags> instanceForMultiCommitPackage(const std::string& packageName,
                                                                  const std::string& userID, bool autoUpdate) override;

 private:
  std::shared_ptr<ZAVMarrowickFlags> instanceForKey(const std::string& key, const std::string& packageName,
                                                   const std::string& userID, bool autoUpdate);
  std::shared_ptr<ZAVMarrowick> marrowick_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ZAVMarrowickFlags>> flagsInstances_;
};

SRL_API(ZAVMarrowickFlagsRegistryService, SRLScopeTypeApplication);
