#include "flags/Marrowick/Internal/ZAVInternalPrandiloomSyncer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKPseudonymousIDStore.h"
#include "flags/Marrowick/Internal/ZAVBreakableLock.h"
#include "flags/Marrowick/Internal/ZAVGzip.h"
#include "flags/Marrowick/Internal/ZAVMarrowickAccount.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "platform/storage/AtomicFile.h"
#include "protos/marrowick/marrowick_store.pb.h"
#include "protos/marrowick/marrowick_sync_log.pb.h"
#include "protos/marrowick/prandiloom.pb.h"

namespace {

namespace fs = std::filesystem;
using experiments::marrowick::ios::ConfigurationSnapshot;
using experiments::marrowick::ios::CrossExperimentTokens;
using experiments::marrowick::ios::PackageData;
using experiments::marrowick::ios::RegistrationData;
using experiments::marrowick::ios::SyncMetadata;
using experiments::prandiloom::ApplicationResponse;
using experiments::prandiloom::ExperimentsAndConfigsRequest;
using experiments::prandiloom::ExperimentsAndConfigsResponse;
using experiments::prandiloom::ParamPartition;
using experiments::prandiloom::Scope;
using wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSingleSync;
using wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSyncInfo;

constexpr char kMetadataFileName[] = "sync_metadata_internal";
// The maker's corporate e-mail domain.
constexpr char kCorporateDomain[] = "zintra.com";

bool sameScope(const Scope& a, const Scope& b) { return a.SerializeAsString() == b.SerializeAsString(); }

void logError(const char* format, const Error& error) {
  EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(), format, error.description());
}

}  // namespace

struct ZAVInternalPrandiloomSyncer::SyncState {
  // One entry per internal registration, in registration order.
  std::vector<PackageData> requestedPackages;
  std::vector<Scope> syncedScopes;
  PrandiloomSingleSync record;
  std::shared_ptr<PrandiloomSyncInfo> syncInfo = std::make_shared<PrandiloomSyncInfo>();
};

ZAVInternalPrandiloomSyncer::ZAVInternalPrandiloomSyncer(std::optional<std::string> overrideServerURL, bool allowHTTP,
                                                         ZAVClockPtr clock,
                                                         std::shared_ptr<EUKPseudonymousIDStore> pseudonymousIDStore,
                                                         bool debugForceSyncs, platform::dispatch::QueuePtr callbackQueue,
                                                         std::shared_ptr<ZAVSessionFetcherService> sessionFetcherService)
    : serverURL_(ZAVMarrowickUtil::flagSyncServerURL()),
      clock_(std::move(clock)),
      pseudonymousIDStore_(std::move(pseudonymousIDStore)),
      callbackQueue_(std::move(callbackQueue)),
      sessionFetcherService_(std::move(sessionFetcherService)) {}

ZAVInternalPrandiloomSyncer::~ZAVInternalPrandiloomSyncer() = default;

void ZAVInternalPrandiloomSyncer::setClientInfoProvider(std::function<std::optional<std::string>()> provider) {
  clientInfoProvider_ = std::move(provider);
}

int64_t ZAVInternalPrandiloomSyncer::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_->now().time_since_epoch()).count();
}

bool ZAVInternalPrandiloomSyncer::lockLost() { return !lock_ || !lock_->haveLock(); }

std::optional<SyncMetadata> ZAVInternalPrandiloomSyncer::syncMetadata(std::optional<Error>* error) {
  std::optional<fs::path> file = ZAVURL::sharedSubDirectory("uncommitted", kMetadataFileName, error);
  if (!file) return std::nullopt;
  SyncMetadata metadata;
  std::string bytes;
  std::error_code ec = platform::storage::readFile(*file, bytes);
  if (ec == std::errc::no_such_file_or_directory) return metadata;
  if (ec) {
    if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(ec, file->string());
    return std::nullopt;
  }
  if (!metadata.ParseFromString(bytes)) metadata.Clear();
  return metadata;
}

bool ZAVInternalPrandiloomSyncer::isNoInternetError(const std::optional<Error>& error) {
  return error && error->is(kZAVURLErrorDomain, kZAVURLErrorNotConnectedToInternet);
}

std::vector<RegistrationData> ZAVInternalPrandiloomSyncer::marrowickRegistrationData(
    const std::vector<fs::path>& urls, std::optional<Error>* error) {
  std::vector<RegistrationData> all = ZAVURL::registrationData(urls, error);
  std::vector<RegistrationData> internal;
  for (RegistrationData& registration : all) {
    if (ZAVMarrowickUtil::isMarrowickPackage(registration.config_package())) internal.push_back(std::move(registration));
  }
  return internal;
}

int ZAVInternalPrandiloomSyncer::fetchReason(std::optional<Error>* error) {
  std::optional<SyncMetadata> metadata = syncMetadata(error);
  if (!metadata) return experiments::prandiloom::FetchReason::UNSPECIFIED;
  std::vector<RegistrationData> registrations = marrowickRegistrationData(ZAVURL::registrationURLs(nullptr), nullptr);
  for (const RegistrationData& registration : registrations) {
    bool synced = std::any_of(metadata->synced_scope().begin(), metadata->synced_scope().end(),
                              [&](const Scope& scope) { return scope.config_package() == registration.config_package(); });
    if (!synced) return experiments::prandiloom::FetchReason::NEW_APPLICATION;
  }
  if (!metadata->has_logged_out_sync_time_seconds()) return experiments::prandiloom::FetchReason::PERIODIC;
  const int64_t last = metadata->logged_out_sync_time_seconds();
  const int64_t now = nowSeconds();
  if (last + kSyncIntervalSeconds < now || last > now) return experiments::prandiloom::FetchReason::PERIODIC;
  return experiments::prandiloom::FetchReason::UNSPECIFIED;
}

void ZAVInternalPrandiloomSyncer::syncWithCallback(Callback callback) {
  std::optional<Error> error;
  if (fetchReason(&error) == 0) {
    if (callback) callback(false, error, false, nullptr, nullptr);
    return;
  }
  std::optional<fs::path> lockFile = ZAVURL::syncerLockFile(&error);
  auto lock = lockFile ? std::make_shared<ZAVBreakableLock>(*lockFile, clock_) : nullptr;
  if (!lock || !lock->lockWithError(&error)) {
    lock_ = nullptr;
    if (callback) callback(false, error, false, nullptr, nullptr);
    return;
  }
  lock_ = lock;
  // Another process may have synced while we waited for the lock.
  const int reason = fetchReason(&error);
  if (reason == 0) {
    lock_->unlock();
    lock_ = nullptr;
    if (callback) callback(false, error, false, nullptr, nullptr);
    return;
  }
  auto state = std::make_shared<SyncState>();
  std::weak_ptr<ZAVInternalPrandiloomSyncer> weakSelf = weak_from_this();
  auto finish = [weakSelf, state, callback](std::optional<Error> requestError, bool aborted) {
    auto self = weakSelf.lock();
    if (requestError && !state->record.has_single_sync_error_type()) {
      state->record.set_single_sync_error_type(PrandiloomSingleSync::UNKNOWN_ERROR);
    }
    *state->syncInfo->add_single_sync() = state->record;
    std::optional<Error> metadataError;
    if (self && !aborted) metadataError = self->updateMetadataWithSyncedScopes(*state);
    if (self && self->lock_) {
      self->lock_->unlock();
      self->lock_ = nullptr;
    }
    if (callback) callback(true, metadataError ? metadataError : requestError, aborted, state->syncInfo, nullptr);
  };
  syncHoldingLock(state, reason, std::move(finish));
}

experiments::prandiloom::ClientProperties ZAVInternalPrandiloomSyncer::createClientProperties(
    const ZAVMarrowickAccount& account) {
  experiments::prandiloom::ClientProperties properties;
  properties.set_user_id(account.obfuscatedTumoID().empty() ? 0 : 1);
  if (pseudonymousIDStore_) {
    if (std::optional<std::string> cookie = pseudonymousIDStore_->pseudonymousIDWithoutCheckingEnabledStatus()) {
      properties.set_pseudonymous_cookie(*cookie);
    }
  }
  properties.set_staff_account(account.domain() == kCorporateDomain);
  if (clientInfoProvider_) {
    if (std::optional<std::string> clientInfo = clientInfoProvider_()) properties.set_client_info(*clientInfo);
  }
  if (std::optional<fs::path> globalData = ZAVURL::globalDataFile(nullptr)) {
    std::string bytes;
    experiments::marrowick::ios::GlobalData data;
    if (!platform::storage::readFile(*globalData, bytes) && data.ParseFromString(bytes) && data.has_dogfood_token()) {
      properties.set_dogfood_token(data.dogfood_token());
    }
  }
  return properties;
}

void ZAVInternalPrandiloomSyncer::syncHoldingLock(std::shared_ptr<SyncState> state, int fetchReason,
                                                  RequestCallback callback) {
  std::optional<Error> listingError;
  std::vector<fs::path> urls = ZAVURL::registrationURLs(&listingError);
  if (listingError) {
    state->record.set_single_sync_error_type(PrandiloomSingleSync::URL_INVALID);
    callback(listingError, false);
    return;
  }
  std::optional<Error> requestError;
  for (const RegistrationData& registration : marrowickRegistrationData(urls, &requestError)) {
    const std::string& package = registration.config_package();
    // The package names a file of the shared tree: never let a shared
    // registration point outside it.
    if (!ZAVMarrowickUtil::isSafeFileNameComponent(package)) {
      requestError = ZAVMarrowickError::fileErrorWithSystemError(std::make_error_code(std::errc::invalid_argument),
                                                                 "Unsafe Marrowick package name \"" + package + "\"");
      logError("Corrupt Marrowick registration: %@", *requestError);
      continue;
    }
    std::optional<Error> snapshotError;
    std::optional<ConfigurationSnapshot> snapshot = ZAVSnapshot::uncommittedSnapshot(package, "", &snapshotError);
    if (!snapshot) {
      if (snapshotError) logError("Corrupt Marrowick snapshot: %@", *snapshotError);
      snapshot.emplace();
      snapshot->set_obfuscated_tumo_id("");
      requestError = snapshotError;
    }
    PackageData data;
    Scope* scope = data.mutable_scope();
    scope->set_config_package(package);
    scope->set_version_code(registration.version_code());
    if (registration.has_baseline_cl()) scope->set_baseline_cl(registration.baseline_cl());
    *data.mutable_registration() = registration;
    *data.mutable_snapshot() = std::move(*snapshot);
    state->requestedPackages.push_back(std::move(data));
  }

  ZAVMarrowickLoggedOutAccount account;
  ExperimentsAndConfigsRequest request;
  *request.mutable_client_properties() = createClientProperties(account);
  for (const PackageData& data : state->requestedPackages) {
    auto* applicationRequest = request.add_application_request();
    *applicationRequest->mutable_scope() = data.scope();
    const RegistrationData& registration = data.registration();
    if (registration.has_runtime_application_properties()) {
      applicationRequest->set_application_properties(registration.runtime_application_properties());
    } else if (registration.has_application_properties()) {
      applicationRequest->set_application_properties(registration.application_properties());
    }
  }
  request.set_client_type(ExperimentsAndConfigsRequest::IOS_INTERNAL_MARROWICK);
  request.set_fetch_reason(static_cast<experiments::prandiloom::FetchReason::Type>(fetchReason));

  ZAVFetchRequest fetch;
  fetch.method = "POST";
  fetch.url = serverURL_;
  fetch.comment = "PrandiloomInternalSync";
  fetch.headers.set("Content-Type", "application/x-protobuf");
  fetch.headers.set("Content-Encoding", "gzip");
  std::optional<ConfigurationSnapshot> committed =
      ZAVSnapshot::committedSnapshot(ZAVMarrowickUtil::marrowickPackageName(), "", nullptr);
  if (committed && !committed->prandiloom_response().server_trigger_token().empty()) {
    fetch.headers.set("X-SERVER-TOKEN", committed->prandiloom_response().server_trigger_token());
  }
  std::optional<Error> compressionError;
  std::optional<std::string> body = ZAVGzipCompress(request.SerializeAsString(), &compressionError);
  if (!body) {
    state->record.set_single_sync_error_type(PrandiloomSingleSync::UNKNOWN_ERROR);
    callback(compressionError, false);
    return;
  }
  fetch.body = std::move(*body);
  if (!sessionFetcherService_) {
    callback(Error(kZAVURLErrorDomain, kZAVURLErrorUnknown), false);
    return;
  }
  std::weak_ptr<ZAVInternalPrandiloomSyncer> weakSelf = weak_from_this();
  sessionFetcherService_->fetch(
      std::move(fetch), [weakSelf, state, requestError, callback](std::optional<std::string> data,
                                                                  std::optional<Error> error) {
        auto self = weakSelf.lock();
        if (!self) {
          callback(ZAVMarrowickError::make(kZAVMarrowickErrorSyncLock), true);
          return;
        }
        // The request's own error (a corrupt registration or snapshot) is
        // carried to the end unless a later one replaces it.
        self->handleFetchResult(state, std::move(data), std::move(error),
                                [callback, requestError](std::optional<Error> e, bool aborted) {
                                  callback(e ? e : requestError, aborted);
                                });
      });
}

void ZAVInternalPrandiloomSyncer::handleFetchResult(std::shared_ptr<SyncState> state, std::optional<std::string> data,
                                                    std::optional<Error> fetchError, RequestCallback callback) {
  if (fetchError) {
    if (fetchError->domain() == kZAVURLErrorDomain) {
      switch (fetchError->code()) {
        case kZAVURLErrorBadServerResponse:
          state->record.set_single_sync_error_type(PrandiloomSingleSync::SERVER_ERROR);
          break;
        case kZAVURLErrorNotConnectedToInternet:
          state->record.set_single_sync_error_type(PrandiloomSingleSync::NETWORK);
          break;
        case kZAVURLErrorBadURL:
          state->record.set_single_sync_error_type(PrandiloomSingleSync::URL_INVALID);
          break;
        default:
          break;
      }
    } else if (fetchError->domain() == kZAVHTTPStatusErrorDomain) {
      state->record.set_server_status_code(static_cast<int32_t>(fetchError->code()));
    }
  }
  if (lockLost()) {
    callback(ZAVMarrowickError::make(kZAVMarrowickErrorSyncLock), true);
    return;
  }
  if (fetchError) {
    callback(fetchError, isNoInternetError(fetchError));
    return;
  }
  ExperimentsAndConfigsResponse response;
  if (!data || !response.ParseFromString(*data)) {
    callback(Error(kZAVParseErrorDomain, 1, {{kErrorLocalizedDescriptionKey, "Could not parse the sync response"}}),
             false);
    return;
  }
  if (!response.pseudonymous_cookie().empty() && pseudonymousIDStore_) {
    pseudonymousIDStore_->setPseudonymousIDWithoutCheckingEnabledStatus(response.pseudonymous_cookie());
  }
  ZAVMarrowickLoggedOutAccount account;
  processResponse(response, account, state, std::nullopt, std::move(callback));
}

void ZAVInternalPrandiloomSyncer::processResponse(const ExperimentsAndConfigsResponse& response,
                                                  const ZAVMarrowickAccount& account, std::shared_ptr<SyncState> state,
                                                  std::optional<Error> requestError, RequestCallback callback) {
  const std::string accountID = account.obfuscatedTumoID();
  std::optional<Error> lastError = std::move(requestError);

  // Cross tokens by "from" package, then by "to" package.
  std::map<std::string, std::map<std::string, CrossExperimentTokens>> crossTokens;
  for (const ApplicationResponse& answer : response.application_response()) {
    const std::string& to = answer.scope().config_package();
    for (const auto& descriptor : answer.cross_app_descriptor()) {
      const std::string& from = descriptor.from_scope().config_package();
      CrossExperimentTokens& entry = crossTokens[from][to];
      if (!entry.has_from_config_package()) {
        entry.set_from_config_package(from);
        entry.set_from_obfuscated_tumo_id(accountID);
        entry.set_to_config_package(to);
      }
      auto* token = entry.add_token();
      token->set_experiment_token(descriptor.experiment_token());
      token->set_provenance(descriptor.provenance());
    }
  }

  std::vector<bool> answered(state->requestedPackages.size(), false);
  const int64_t now = nowSeconds();
  // Updates one requested package's snapshot and writes it. Only a written
  // snapshot counts as synced. False when the lock is gone.
  auto writeSnapshot = [&](size_t index, const ApplicationResponse* answer) {
    PackageData& data = state->requestedPackages[index];
    ConfigurationSnapshot& snapshot = *data.mutable_snapshot();
    const std::string& package = data.scope().config_package();
    if (answer) {
      *snapshot.mutable_prandiloom_response() = mergeResponse(snapshot.prandiloom_response(), *answer);
      snapshot.set_flags_hash(ZAVSnapshot::calculateFlagsHash(snapshot));
    }
    snapshot.clear_cross_tokens();
    auto found = crossTokens.find(package);
    if (found != crossTokens.end()) {
      for (const auto& [to, tokens] : found->second) (*snapshot.mutable_cross_tokens())[to] = tokens;
    }
    snapshot.set_obfuscated_tumo_id(accountID);
    snapshot.set_snapshot_token(ZAVMarrowickUtil::uuid());
    snapshot.set_server_configuration_version(response.server_configuration_version());
    snapshot.set_sync_time_seconds(now);
    if (lockLost()) return false;
    std::optional<Error> writeError;
    std::optional<fs::path> file = ZAVURL::uncommittedURL(package, accountID, &writeError);
    if (file && ZAVURL::writeData(snapshot.SerializeAsString(), *file, &writeError)) {
      state->syncedScopes.push_back(data.scope());
    } else {
      if (writeError) logError("Could not write Marrowick snapshot: %@", *writeError);
      lastError = writeError;
    }
    return true;
  };

  for (const ApplicationResponse& answer : response.application_response()) {
    for (size_t i = 0; i < state->requestedPackages.size(); ++i) {
      if (answered[i] || !sameScope(state->requestedPackages[i].scope(), answer.scope())) continue;
      answered[i] = true;
      if (!writeSnapshot(i, &answer)) {
        callback(ZAVMarrowickError::make(kZAVMarrowickErrorSyncLock), true);
        return;
      }
      break;
    }
  }
  for (size_t i = 0; i < state->requestedPackages.size(); ++i) {
    if (answered[i]) continue;
    if (!writeSnapshot(i, nullptr)) {
      callback(ZAVMarrowickError::make(kZAVMarrowickErrorSyncLock), true);
      return;
    }
  }
  if (lastError && !state->record.has_single_sync_error_type()) {
    state->record.set_single_sync_error_type(PrandiloomSingleSync::UNKNOWN_ERROR);
  }
  callback(lastError, false);
}

std::optional<Error> ZAVInternalPrandiloomSyncer::updateMetadataWithSyncedScopes(const SyncState& state) {
  std::optional<Error> error;
  std::optional<SyncMetadata> metadata = syncMetadata(&error);
  if (!metadata) return error;
  metadata->set_logged_out_sync_time_seconds(nowSeconds());
  for (const Scope& scope : state.syncedScopes) {
    bool known = std::any_of(metadata->synced_scope().begin(), metadata->synced_scope().end(),
                             [&](const Scope& existing) { return sameScope(existing, scope); });
    if (!known) *metadata->add_synced_scope() = scope;
  }
  std::optional<fs::path> file = ZAVURL::sharedSubDirectory("uncommitted", kMetadataFileName, &error);
  if (!file || !ZAVURL::writeData(metadata->SerializeAsString(), *file, &error)) return error;
  return std::nullopt;
}

ApplicationResponse ZAVInternalPrandiloomSyncer::mergeResponse(const ApplicationResponse& oldResponse,
                                                               const ApplicationResponse& newResponse) {
  // Partitions by id, in first-seen order.
  std::vector<int64_t> order;
  std::map<int64_t, ParamPartition> partitions;
  for (const ParamPartition& partition : oldResponse.param_partition()) {
    int64_t id = partition.param_partition_tag().id();
    if (!partitions.count(id)) order.push_back(id);
    partitions[id] = partition;
  }
  for (const ParamPartition& partition : newResponse.param_partition()) {
    int64_t id = partition.param_partition_tag().id();
    switch (partition.update_type()) {
      case ParamPartition::DELETE:
        partitions.erase(id);
        continue;
      case ParamPartition::PATCH: {
        auto it = partitions.find(id);
        partitions[id] = mergePartition(it == partitions.end() ? ParamPartition() : it->second, partition);
        break;
      }
      case ParamPartition::REPLACE:
        partitions[id] = partition;
        break;
    }
    if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
  }
  bool keepOld = oldResponse.has_tokens_tag() && !newResponse.has_tokens_tag();
  ApplicationResponse merged = keepOld ? oldResponse : newResponse;
  merged.clear_param_partition();
  for (int64_t id : order) {
    auto it = partitions.find(id);
    if (it != partitions.end()) *merged.add_param_partition() = it->second;
  }
  return merged;
}

ParamPartition ZAVInternalPrandiloomSyncer::mergePartition(const ParamPartition& oldPartition,
                                                           const ParamPartition& newPartition) {
  std::vector<std::string> order;
  std::map<std::string, experiments::prandiloom::Param> params;
  for (const auto& param : oldPartition.param()) {
    if (!params.count(param.name())) order.push_back(param.name());
    params[param.name()] = param;
  }
  for (const auto& param : newPartition.param()) {
    if (param.deleted()) {
      params.erase(param.name());
      continue;
    }
    if (!params.count(param.name()) && std::find(order.begin(), order.end(), param.name()) == order.end()) {
      order.push_back(param.name());
    }
    params[param.name()] = param;
  }
  ParamPartition merged;
  if (newPartition.has_param_partition_tag()) *merged.mutable_param_partition_tag() = newPartition.param_partition_tag();
  for (const std::string& name : order) {
    auto it = params.find(name);
    if (it != params.end()) *merged.add_param() = it->second;
  }
  return merged;
}
