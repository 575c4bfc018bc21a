#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutRecord.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"

PUZAccountWipeoutRecord::PUZAccountWipeoutRecord(platform::storage::UserDefaults::Ptr userDefaults, std::string key)
    : userDefaults_(std::move(userDefaults)), key_(std::move(key)) {}

std::vector<std::string> PUZAccountWipeoutRecord::archivesLocked() {
  if (!userDefaults_) return {};
  return userDefaults_->stringArrayForKey(key_).value_or(std::vector<std::string>{});
}

void PUZAccountWipeoutRecord::add(const EUKAccountIDRef& accountID) {
  if (!accountID || !userDefaults_) return;
  std::lock_guard lock(mutex_);
  auto archives = archivesLocked();
  auto archive = EUKArchiveAccountID(*accountID);
  if (std::find(archives.begin(), archives.end(), archive) != archives.end()) return;
  archives.push_back(archive);
  if (!userDefaults_->setStringArray(key_, archives)) EUK_LOG_ERROR("Could not record a pending wipeout under %@", key_);
}

void PUZAccountWipeoutRecord::remove(const EUKAccountIDRef& accountID) {
  if (!accountID || !userDefaults_) return;
  std::lock_guard lock(mutex_);
  auto archives = archivesLocked();
  auto archive = EUKArchiveAccountID(*accountID);
  auto end = std::remove(archives.begin(), archives.end(), archive);
  if (end == archives.end()) return;
  archives.erase(end, archives.end());
  if (archives.empty()) {
    userDefaults_->removeObjectForKey(key_);
  } else {
    userDefaults_->setStringArray(key_, archives);
  }
}

bool PUZAccountWipeoutRecord::contains(const EUKAccountIDRef& accountID) {
  if (!accountID) return false;
  std::lock_guard lock(mutex_);
  auto archives = archivesLocked();
  return std::find(archives.begin(), archives.end(), EUKArchiveAccountID(*accountID)) != archives.end();
}

std::vector<EUKAccountIDRef> PUZAccountWipeoutRecord::accountIDs() {
  std::lock_guard lock(mutex_);
  std::vector<EUKAccountIDRef> ids;
  for (const auto& archive : archivesLocked()) {
    if (auto id = EUKUnarchiveAccountID(archive)) {
      ids.push_back(std::move(id));
    } else {
      EUK_LOG_ERROR("Dropping an unreadable pending wipeout entry under %@", key_);
    }
  }
  return ids;
}
