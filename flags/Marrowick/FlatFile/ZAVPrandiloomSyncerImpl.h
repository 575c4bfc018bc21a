#pragma once

// Private state of ZAVPrandiloomSyncer, shared by its source files.

#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <set>

#include "flags/Marrowick/FlatFile/ZAVPrandiloomSyncer.h"

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKPseudonymousIDStore.h"
#include "flags/Marrowick/Internal/ZAVBaseMarrowickFlagsProtocol.h"
#include "flags/Marrowick/Internal/ZAVBreakableLock.h"
#include "flags/Marrowick/Internal/ZAVGzip.h"
#include "flags/Marrowick/Internal/ZAVMarrowickAccount.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickSyncAfterConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSessionFetcherService.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "platform/storage/AtomicFile.h"
#include "protos/marrowick/marrowick_store.pb.h"
#include "protos/marrowick/marrowick_sync_log.pb.h"
#include "protos/marrowick/prandiloom.pb.h"

using experiments::marrowick::ios::CrossExperimentTokens;
using experiments::marrowick::ios::GlobalData;
using experiments::marrowick::ios::PackageData;
using experiments::marrowick::ios::RegistrationData;
using experiments::marrowick::ios::SyncMetadata;
using experiments::prandiloom::ApplicationRequest;
using experiments::prandiloom::ApplicationResponse;
using experiments::prandiloom::ExperimentsAndConfigsRequest;
using experiments::prandiloom::ExperimentsAndConfigsResponse;
using experiments::prandiloom::FetchReason;
using experiments::prandiloom::ParamPartition;
using experiments::prandiloom::Scope;
using google::protobuf::util::MessageDifferencer;
using wireless_dravick_pelmo_pelmolog::marrowick::PeriodicTaskInfo;
using wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSingleSync;
using wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSyncInfo;
using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;
using AccountPtr = std::shared_ptr<ZAVMarrowickAccount>;
namespace fs = std::filesystem;

namespace zav_prandiloom_syncer {

inline constexpr int32_t kClientType = 65;
inline constexpr int64_t kDefaultUnusedPackageTimeout = 7'776'000;
inline constexpr int64_t kDefaultUnusedPackageSyncFrequency = 86'400;

inline bool sameScope(const Scope& a, const Scope& b) { return MessageDifferencer::Equals(a, b); }

inline int64_t flagNumber(const std::shared_ptr<ZAVBaseMarrowickFlagsProtocol>& flags, const std::string& name,
                   int64_t defaultValue) {
  if (!flags) return defaultValue;
  auto value = flags->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? value->int64Value() : defaultValue;
}

inline bool flagBool(const std::shared_ptr<ZAVBaseMarrowickFlagsProtocol>& flags, const std::string& name) {
  if (!flags) return false;
  auto value = flags->numberForFlagName(name, EUKNumber(false));
  return value && value->int64Value() != 0;
}

// Committed snapshots of the shared directory, parsed (unreadable ones
// skipped).
inline std::vector<ZAVSnapshot::Snapshot> sharedCommittedSnapshots() {
  std::vector<ZAVSnapshot::Snapshot> result;
  std::optional<Error> error;
  for (const auto& file : ZAVURL::committedURLs(&error)) {
    std::string data;
    ZAVSnapshot::Snapshot snapshot;
    if (!platform::storage::readFile(file, data) && snapshot.ParseFromString(data)) result.push_back(snapshot);
  }
  return result;
}

}  // namespace zav_prandiloom_syncer

using namespace zav_prandiloom_syncer;

struct ZAVPrandiloomSyncer::SyncState {
  std::shared_ptr<PrandiloomSyncInfo> syncInfo = std::make_shared<PrandiloomSyncInfo>();
  std::vector<Scope> syncedScopes;
  std::map<std::string, bool> throttlingCache;
  std::vector<AccountPtr> accounts;
  int fetchReason = 0;
  Callback callback;
};

struct ZAVPrandiloomSyncer::Impl {
  Options options;
  std::shared_ptr<ZAVBreakableLock> lock;

  using FinishBlock = std::function<void(std::optional<Error> error, bool aborted)>;

  int64_t nowSeconds() const { return options.clock->currentTimeMilliseconds() / 1000; }
  bool lockLost() { return lock && !lock->haveLock(); }
  bool isStaff(const ZAVMarrowickAccount& account) const {
    return !options.staffDomain.empty() && account.domain() == options.staffDomain;
  }

  std::vector<RegistrationData> registrations(std::optional<Error>* error) const {
    auto urls = ZAVURL::registrationURLs(error);
    return ZAVURL::registrationData(urls, nullptr);
  }

  std::vector<std::string> knownAccountIDs(const SyncMetadata* metadata) const {
    std::vector<std::string> ids{""};
    for (const auto& account : options.accounts) ids.push_back(account->obfuscatedTumoID());
    if (metadata) ids.insert(ids.end(), metadata->synced_obfuscated_tumo_id().begin(),
                             metadata->synced_obfuscated_tumo_id().end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  }

  std::vector<std::string> syncAfterPackages(const std::vector<RegistrationData>& registrations) const {
    std::vector<std::string> bundles;
    const auto& after = options.syncAfterConfiguration;
    if (after && after->packageName()) {
      for (const auto& r : registrations) {
        if (r.config_package() == *after->packageName()) bundles.push_back(r.bundle_id());
      }
    } else {
      bundles.push_back(options.hostApplicationName);
    }
    std::vector<std::string> packages;
    for (const auto& r : registrations) {
      if (std::find(bundles.begin(), bundles.end(), r.bundle_id()) != bundles.end()) {
        packages.push_back(r.config_package());
      }
    }
    return packages;
  }

  bool isThrottled(const RegistrationData& registration, const SyncMetadata* metadata, SyncState& state) {
    auto cached = state.throttlingCache.find(registration.config_package());
    if (cached != state.throttlingCache.end()) return cached->second;
    int64_t loggedOut = metadata ? metadata->logged_out_sync_time_seconds() : 0;
    int64_t committed = 0;
    int64_t uncommitted = 0;
    for (const auto& id : knownAccountIDs(metadata)) {
      std::optional<Error> ignored;
      if (auto s = ZAVSnapshot::committedSnapshot(registration.config_package(), id, &ignored)) {
        committed = std::max(committed, s->sync_time_seconds());
      }
      if (auto s = ZAVSnapshot::uncommittedSnapshot(registration.config_package(), id, &ignored)) {
        uncommitted = std::max(uncommitted, s->sync_time_seconds());
      }
    }
    int64_t timeout = flagNumber(options.flags, "MarrowickSyncThrottlingFeature__unused_package_timeout",
                                 kDefaultUnusedPackageTimeout);
    int64_t frequency = flagNumber(options.flags, "MarrowickSyncThrottlingFeature__unused_package_sync_frequency",
                                   kDefaultUnusedPackageSyncFrequency);
    bool throttled = loggedOut - std::max(committed, registration.registration_time_seconds()) >= timeout &&
                     nowSeconds() - uncommitted < frequency;
    state.throttlingCache[registration.config_package()] = throttled;
    return throttled;
  }
};

