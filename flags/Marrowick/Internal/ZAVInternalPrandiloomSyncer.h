#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "flags/Marrowick/Internal/ZAVMarrowickClock.h"
#include "flags/Marrowick/Internal/ZAVPrandiloomSyncerProtocol.h"
#include "flags/Marrowick/Internal/ZAVSessionFetcherService.h"
#include "platform/dispatch/DispatchQueue.h"

class EUKPseudonymousIDStore;
class ZAVBreakableLock;
class ZAVMarrowickAccount;

namespace experiments::prandiloom {
class ApplicationResponse;
class ClientProperties;
class ExperimentsAndConfigsResponse;
class ParamPartition;
}  // namespace experiments::prandiloom
namespace experiments::marrowick::ios {
class RegistrationData;
class SyncMetadata;
}  // namespace experiments::marrowick::ios
namespace wireless_dravick_pelmo_pelmolog::marrowick {
class PrandiloomSingleSync;
}

// Syncs the flag system's own package for the logged-out user: decides
// whether a sync is due, takes the sync lock, POSTs one gzip-compressed
// request for every internal registration, merges each answer into the
// package's uncommitted snapshot and records the sync metadata. Runs on the
// flag store's work queue (|callbackQueue|), where the fetch service also
// delivers its completions.
class ZAVInternalPrandiloomSyncer : public ZAVPrandiloomSyncerProtocol,
                                    public std::enable_shared_from_this<ZAVInternalPrandiloomSyncer> {
 public:
  using PackageName = std::string;
  // Four hours.
  static constexpr int64_t kSyncIntervalSeconds = 14'400;

  // The override URL, allow-HTTP and force-sync switches do not change this
  // sync; the endpoint is ZAVMarrowickUtil::flagSyncServerURL().
  ZAVInternalPrandiloomSyncer(std::optional<std::string> overrideServerURL, bool allowHTTP, ZAVClockPtr clock,
                              std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore, bool debugForceSyncs,
                              platform::dispatch::QueuePtr callbackQueue,
                              std::shared_ptr<ZAVSessionFetcherService> sessionFetcherService);
  ~ZAVInternalPrandiloomSyncer() override;

  void syncWithCallback(Callback callback) override;
  bool isInternalPrandiloomSyncer() const override { return true; }
  std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration> syncAfterConfiguration() const override {
    return nullptr;
  }

  // The serialized client information of the event pipeline for the
  // request's client properties; none by default.
  void setClientInfoProvider(std::function<std::optional<std::string>()> provider);

  // The due FetchReason.Type; 0 when none is due.
  int fetchReason(std::optional<Error>* error);
  const std::string& serverURL() const { return serverURL_; }

  // The merge rules of a sync answer (Replace, Patch, Delete by partition id).
  static experiments::prandiloom::ApplicationResponse mergeResponse(
      const experiments::prandiloom::ApplicationResponse& oldResponse,
      const experiments::prandiloom::ApplicationResponse& newResponse);
  static experiments::prandiloom::ParamPartition mergePartition(const experiments::prandiloom::ParamPartition& oldPartition,
                                                                const experiments::prandiloom::ParamPartition& newPartition);
  // sync_metadata_internal.pb: missing or unparsable reads as empty; an
  // unreadable file is a file error.
  static std::optional<experiments::marrowick::ios::SyncMetadata> syncMetadata(std::optional<Error>* error);
  // URL-loading errors: -1009 (not connected).
  static bool isNoInternetError(const std::optional<Error>& error);
  // Registrations of internal packages (ZAVMarrowickUtil::isMarrowickPackage).
  static std::vector<experiments::marrowick::ios::RegistrationData> marrowickRegistrationData(
      const std::vector<std::filesystem::path>& urls, std::optional<Error>* error);

 private:
  struct SyncState;
  using RequestCallback = std::function<void(std::optional<Error> error, bool aborted)>;

  void syncHoldingLock(std::shared_ptr<SyncState> state, int fetchReason, RequestCallback callback);
  void handleFetchResult(std::shared_ptr<SyncState> state, std::optional<std::string> data,
                         std::optional<Error> fetchError, RequestCallback callback);
  void processResponse(const experiments::prandiloom::ExperimentsAndConfigsResponse& response,
                       const ZAVMarrowickAccount& account, std::shared_ptr<SyncState> state,
                       std::optional<Error> requestError, RequestCallback callback);
  experiments::prandiloom::ClientProperties createClientProperties(const ZAVMarrowickAccount& account);
  std::optional<Error> updateMetadataWithSyncedScopes(const SyncState& state);
  bool lockLost();
  int64_t nowSeconds() const;

  std::string serverURL_;
  ZAVClockPtr clock_;
  std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore_;
  platform::dispatch::QueuePtr callbackQueue_;
  std::shared_ptr<ZAVSessionFetcherService> sessionFetcherService_;
  std::function<std::optional<std::string>()> clientInfoProvider_;
  std::shared_ptr<ZAVBreakableLock> lock_;
};
