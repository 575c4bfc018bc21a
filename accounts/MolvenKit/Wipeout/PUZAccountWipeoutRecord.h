#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/Util/EUKAccountID.h"
#include "platform/storage/UserDefaults.h"

// A persisted set of accounts whose wipeout (or one step of it) has not
// finished, so that the next launch can run it again.
class PUZAccountWipeoutRecord {
 public:
  PUZAccountWipeoutRecord(platform::storage::UserDefaults::Ptr userDefaults, std::string key);

  void add(const EUKAccountIDRef& accountID);
  void remove(const EUKAccountIDRef& accountID);
  bool contains(const EUKAccountIDRef& accountID);
  // Unreadable entries are dropped with a log line.
  std::vector<EUKAccountIDRef> accountIDs();

 private:
  std::vector<std::string> archivesLocked();

  const platform::storage::UserDefaults::Ptr userDefaults_;
  const std::string key_;
  std::mutex mutex_;
};
