#pragma once

// The sync of every registered package for the logged-out account and every
// signed-in account, in one gzip-compressed protocol-buffer POST per sync.
// Made anew for every sync request by the flag client.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"
#include "flags/Marrowick/Internal/ZAVPrandiloomSyncerProtocol.h"
#include "platform/dispatch/DispatchQueue.h"

class EUKPseudonymousIDStore;
class ZAVBaseMarrowickFlagsProtocol;
class ZAVMarrowickAccount;
class ZAVSessionFetcherService;

namespace experiments::marrowick::ios {
class PackageData;
class SyncMetadata;
}  // namespace experiments::marrowick::ios
namespace experiments::prandiloom {
class ApplicationResponse;
class ClientProperties;
class ExperimentsAndConfigsResponse;
class ParamPartition;
}  // namespace experiments::prandiloom

class ZAVPrandiloomSyncer : public ZAVPrandiloomSyncerProtocol,
                            public std::enable_shared_from_this<ZAVPrandiloomSyncer> {
 public:
  static constexpr int64_t kPeriodicSyncSeconds = 14'400;
  static constexpr size_t kMaxSignedInAccounts = 10;

  struct Options {
    std::vector<std::shared_ptr<ZAVMarrowickAccount>> accounts;
    std::string serverURL;
    bool allowHTTP = false;
    ZAVClockPtr clock;
    std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore;
    std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration> syncAfterConfiguration;
    bool debugForceSyncs = false;
    std::shared_ptr<ZAVBaseMarrowickFlagsProtocol> flags;
    platform::dispatch::QueuePtr callbackQueue;
    std::shared_ptr<ZAVSessionFetcherService> sessionFetcherService;
    // Accounts of this domain are synced first.
    std::string staffDomain;
    std::function<std::optional<std::string>()> clientInfoProvider;
    // The main bundle's identifier.
    std::string hostApplicationName;
  };

  static std::shared_ptr<ZAVPrandiloomSyncer> create(Options options);
  ~ZAVPrandiloomSyncer() override;

  void syncWithCallback(Callback callback) override;
  bool isInternalPrandiloomSyncer() const override { return false; }
  std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration> syncAfterConfiguration() const override;

  // The due FetchReason.Type; 0 when none.
  int fetchReason(std::optional<Error>* error);
  // At most ten signed-in accounts: staff first, then accounts with
  // committed snapshots, then the rest.
  std::vector<std::shared_ptr<ZAVMarrowickAccount>> prioritizedAccountsWithAccounts(
      const std::vector<std::shared_ptr<ZAVMarrowickAccount>>& accounts) const;

  // The shared sync metadata: missing or unparsable reads as empty; an
  // unreadable file is a file error.
  static std::optional<experiments::marrowick::ios::SyncMetadata> syncMetadataWithError(std::optional<Error>* error);
  static bool writeSyncMetadata(const experiments::marrowick::ios::SyncMetadata& metadata, std::optional<Error>* error);
  // Marks |packageName| corrupt so the next sync asks for it in full.
  static bool updateMetadataForCorruptionWithPackageName(const std::string& packageName, std::optional<Error>* error);

  static experiments::prandiloom::ApplicationResponse mergeResponse(
      const experiments::prandiloom::ApplicationResponse& stored,
      const experiments::prandiloom::ApplicationResponse& update);
  static experiments::prandiloom::ParamPartition mergePartition(const experiments::prandiloom::ParamPartition& stored,
                                                                const experiments::prandiloom::ParamPartition& patch);

  struct Impl;

 private:
  struct SyncState;
  explicit ZAVPrandiloomSyncer(Options options);
  void authTokensForAccounts(const std::vector<std::shared_ptr<ZAVMarrowickAccount>>& accounts,
                             std::function<void(std::map<std::string, std::string>)> completion);
  void batchSync(std::shared_ptr<SyncState> state, std::map<std::string, std::string> tokens,
                 std::function<void(std::optional<Error>, bool)> finish);
  experiments::prandiloom::ClientProperties clientProperties() const;
  bool processResponse(const experiments::prandiloom::ExperimentsAndConfigsResponse& response,
                       const ZAVMarrowickAccount& account, int32_t index,
                       const std::vector<experiments::marrowick::ios::PackageData>& requested,
                       const std::set<int32_t>& invalid, const std::optional<Error>& requestError, SyncState& state,
                       std::optional<Error>* error, std::optional<Error>* writeFailure);
  std::optional<Error> updateMetadataWithSyncedScopes(const SyncState& state);
  ZAVPeriodicTaskInfoPtr periodicTaskInfo(const SyncState& state);
  std::shared_ptr<Impl> impl_;
};
