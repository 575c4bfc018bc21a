#include "flags/Marrowick/FlatFile/ZAVPrandiloomSyncerImpl.h"

std::shared_ptr<ZAVPrandiloomSyncer> ZAVPrandiloomSyncer::create(Options options) {
  return std::shared_ptr<ZAVPrandiloomSyncer>(new ZAVPrandiloomSyncer(std::move(options)));
}

ZAVPrandiloomSyncer::ZAVPrandiloomSyncer(Options options) : impl_(std::make_shared<Impl>()) {
  impl_->options = std::move(options);
  if (!impl_->options.clock) impl_->options.clock = flags_marrowick_internal_deps::YIQSystemClock::systemClock();
  if (!impl_->options.callbackQueue) impl_->options.callbackQueue = DispatchQueue::global(QoS::Utility);
}

ZAVPrandiloomSyncer::~ZAVPrandiloomSyncer() = default;

std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration> ZAVPrandiloomSyncer::syncAfterConfiguration() const {
  return impl_->options.syncAfterConfiguration;
}

// --- Metadata ---

std::optional<SyncMetadata> ZAVPrandiloomSyncer::syncMetadataWithError(std::optional<Error>* error) {
  auto file = ZAVURL::sharedSubDirectory("uncommitted", "sync_metadata", error);
  if (!file) return std::nullopt;
  SyncMetadata metadata;
  std::error_code exists;
  if (!fs::exists(*file, exists)) return metadata;
  std::string data;
  if (auto code = platform::storage::readFile(*file, data)) {
    if (error) *error = ZAVMarrowickError::fileErrorWithSystemError(code, file->string());
    return std::nullopt;
  }
  if (!metadata.ParseFromString(data)) metadata.Clear();
  return metadata;
}

bool ZAVPrandiloomSyncer::writeSyncMetadata(const SyncMetadata& metadata, std::optional<Error>* error) {
  return ZAVURL::writeDataToSharedDirectory(metadata.SerializeAsString(), "uncommitted", "sync_metadata", error);
}

bool ZAVPrandiloomSyncer::updateMetadataForCorruptionWithPackageName(const std::string& packageName,
                                                                     std::optional<Error>* error) {
  if (error) error->reset();
  std::optional<Error> readError;
  auto metadata = syncMetadataWithError(&readError);
  if (!metadata) {
    if (error) *error = readError;
    return ZAVMarrowickError::fileError(error);
  }
  metadata->set_corrupt_flag_state(SyncMetadata::CORRUPTION_DETECTED);
  metadata->set_corrupted_config_package(packageName);
  return writeSyncMetadata(*metadata, error);
}

// --- Fetch reason ---

int ZAVPrandiloomSyncer::fetchReason(std::optional<Error>* error) {
  auto metadata = syncMetadataWithError(error);
  if (!metadata) return FetchReason::UNSPECIFIED;
  if (metadata->corrupt_flag_state() == SyncMetadata::CORRUPTION_DETECTED) return FetchReason::FLAG_CORRUPTION;
  std::optional<Error> listError;
  auto registrations = impl_->registrations(&listError);
  const auto& after = impl_->options.syncAfterConfiguration;
  if (after && after->servingVersion() > 0) {
    if (after->servingVersion() == metadata->last_requested_serving_version()) return FetchReason::UNSPECIFIED;
    int64_t lowest = INT64_MAX;
    std::vector<std::string> ids{""};
    for (const auto& account : impl_->options.accounts) ids.push_back(account->obfuscatedTumoID());
    for (const auto& package : impl_->syncAfterPackages(registrations)) {
      for (const auto& id : ids) {
        std::optional<Error> ignored;
        auto snapshot = ZAVSnapshot::uncommittedSnapshot(package, id, &ignored);
        lowest = std::min(lowest, snapshot ? snapshot->server_configuration_version() : int64_t{0});
      }
    }
    if (lowest < after->servingVersion()) return FetchReason::APPLICATION_PUSH;
  }
  for (const auto& account : impl_->options.accounts) {
    const auto& synced = metadata->synced_obfuscated_tumo_id();
    if (std::find(synced.begin(), synced.end(), account->obfuscatedTumoID()) == synced.end()) {
      return FetchReason::NEW_USER;
    }
  }
  std::map<std::string, std::set<int64_t>> versionsByPackage;
  for (const auto& scope : metadata->synced_scope()) versionsByPackage[scope.config_package()].insert(scope.version_code());
  for (const auto& registration : registrations) {
    auto it = versionsByPackage.find(registration.config_package());
    if (it == versionsByPackage.end()) return FetchReason::NEW_APPLICATION;
    if (!it->second.count(registration.version_code())) return FetchReason::NEW_REGISTER_VERSION;
  }
  bool hasTime = impl_->options.accounts.empty() ? metadata->has_logged_out_sync_time_seconds()
                                                 : metadata->has_full_sync_time_seconds();
  int64_t last = impl_->options.accounts.empty() ? metadata->logged_out_sync_time_seconds()
                                                 : metadata->full_sync_time_seconds();
  int64_t now = impl_->nowSeconds();
  if (!hasTime || now - last > kPeriodicSyncSeconds || last > now) return FetchReason::PERIODIC;
  return FetchReason::UNSPECIFIED;
}

// --- Accounts ---

std::vector<AccountPtr> ZAVPrandiloomSyncer::prioritizedAccountsWithAccounts(const std::vector<AccountPtr>& accounts) const {
  std::vector<AccountPtr> chosen;
  std::vector<AccountPtr> signedIn;
  for (const auto& a : accounts) {
    if (!a->obfuscatedTumoID().empty()) signedIn.push_back(a);
  }
  auto taken = [&](const AccountPtr& a) { return std::find(chosen.begin(), chosen.end(), a) != chosen.end(); };
  for (const auto& a : signedIn) {
    if (chosen.size() < kMaxSignedInAccounts && impl_->isStaff(*a)) chosen.push_back(a);
  }
  std::set<std::string> committedIDs;
  for (const auto& snapshot : sharedCommittedSnapshots()) committedIDs.insert(snapshot.obfuscated_tumo_id());
  for (const auto& a : signedIn) {
    if (chosen.size() < kMaxSignedInAccounts && !taken(a) && committedIDs.count(a->obfuscatedTumoID())) {
      chosen.push_back(a);
    }
  }
  for (const auto& a : signedIn) {
    if (chosen.size() < kMaxSignedInAccounts && !taken(a)) chosen.push_back(a);
  }
  chosen.push_back(std::make_shared<ZAVMarrowickLoggedOutAccount>());
  return chosen;
}

// --- Merging ---

ParamPartition ZAVPrandiloomSyncer::mergePartition(const ParamPartition& stored, const ParamPartition& patch) {
  ParamPartition result;
  *result.mutable_param_partition_tag() = patch.param_partition_tag();
  std::map<std::string, experiments::prandiloom::Param> byName;
  for (const auto& param : stored.param()) byName[param.name()] = param;
  for (const auto& param : patch.param()) {
    if (param.deleted()) {
      byName.erase(param.name());
    } else {
      byName[param.name()] = param;
    }
  }
  for (const auto& [name, param] : byName) *result.add_param() = param;
  result.set_update_type(ParamPartition::REPLACE);
  return result;
}

ApplicationResponse ZAVPrandiloomSyncer::mergeResponse(const ApplicationResponse& stored,
                                                       const ApplicationResponse& update) {
  std::map<int64_t, ParamPartition> byID;
  for (const auto& partition : stored.param_partition()) byID[partition.param_partition_tag().id()] = partition;
  for (const auto& partition : update.param_partition()) {
    int64_t id = partition.param_partition_tag().id();
    switch (partition.update_type()) {
      case ParamPartition::DELETE: byID.erase(id); break;
      case ParamPartition::PATCH: {
        auto it = byID.find(id);
        byID[id] = mergePartition(it == byID.end() ? ParamPartition() : it->second, partition);
        break;
      }
      default: byID[id] = partition; break;
    }
  }
  ApplicationResponse result = (stored.has_tokens_tag() && !update.has_tokens_tag()) ? stored : update;
  result.clear_param_partition();
  for (const auto& [id, partition] : byID) *result.add_param_partition() = partition;
  return result;
}

// --- Sync ---

void ZAVPrandiloomSyncer::syncWithCallback(Callback callback) {
  std::optional<Error> error;
  if (!fetchReason(&error)) {
    if (callback) callback(false, error, false, nullptr, nullptr);
    return;
  }
  auto lockFile = ZAVURL::syncerLockFile(&error);
  if (!lockFile) {
    if (callback) callback(false, error, false, nullptr, nullptr);
    return;
  }
  impl_->lock = std::make_shared<ZAVBreakableLock>(*lockFile, impl_->options.clock);
  if (!impl_->lock->lockWithError(&error)) {
    impl_->lock.reset();
    if (callback) callback(false, error, false, nullptr, nullptr);
    return;
  }
  int reason = fetchReason(&error);
  if (!reason) {
    impl_->lock->unlock();
    impl_->lock.reset();
    if (callback) callback(false, error, false, nullptr, nullptr);
    return;
  }
  auto state = std::make_shared<SyncState>();
  state->fetchReason = reason;
  state->callback = std::move(callback);
  state->syncInfo->set_client_type(static_cast<ExperimentsAndConfigsRequest::ClientType>(kClientType));
  state->syncInfo->set_fetch_reason(static_cast<FetchReason::Type>(reason));
  state->syncInfo->set_host_application_name(impl_->options.hostApplicationName);
  state->accounts.push_back(std::make_shared<ZAVMarrowickLoggedOutAccount>());
  state->accounts.insert(state->accounts.end(), impl_->options.accounts.begin(), impl_->options.accounts.end());

  auto self = shared_from_this();
  std::function<void(std::optional<Error>, bool)> finish = [self, state](std::optional<Error> error, bool aborted) {
    self->impl_->options.callbackQueue->async([self, state, error, aborted]() mutable {
      auto& impl = *self->impl_;
      if (!aborted) {
        std::optional<Error> metadataError = self->updateMetadataWithSyncedScopes(*state);
        if (metadataError) error = metadataError;
      }
      auto periodic = self->periodicTaskInfo(*state);
      if (impl.lock) impl.lock->unlock();
      impl.lock.reset();
      if (state->callback) state->callback(true, error, aborted, state->syncInfo, periodic);
    });
  };
  authTokensForAccounts(state->accounts, [self, state, finish](std::map<std::string, std::string> tokens) {
    self->batchSync(state, std::move(tokens), finish);
  });
}

void ZAVPrandiloomSyncer::authTokensForAccounts(const std::vector<AccountPtr>& accounts,
                                                std::function<void(std::map<std::string, std::string>)> completion) {
  auto utility = DispatchQueue::global(QoS::Utility);
  struct Pending {
    std::mutex mutex;
    std::map<std::string, std::string> tokens;
    size_t remaining = 0;
  };
  auto pending = std::make_shared<Pending>();
  std::vector<AccountPtr> asking;
  for (const auto& account : accounts) {
    if (!account->obfuscatedTumoID().empty()) asking.push_back(account);
  }
  if (asking.empty()) {
    utility->async([completion] { completion({}); });
    return;
  }
  pending->remaining = asking.size();
  for (const auto& account : asking) {
    std::string id = account->obfuscatedTumoID();
    account->requestAuthTokenWithQueue(
        utility, [pending, id, completion, utility](std::optional<std::string> token,
                                                    std::optional<std::chrono::system_clock::time_point>,
                                                    std::optional<Error> error) {
          bool done;
          {
            std::lock_guard<std::mutex> lock(pending->mutex);
            if (token && !error) {
              pending->tokens[id] = *token;
            } else {
              EUK_LOG_ERROR("Error getting OAuth token for Tumo: %@.", id);
            }
            done = --pending->remaining == 0;
          }
          if (done) {
            utility->async([pending, completion] { completion(pending->tokens); });
          }
        });
  }
}

std::optional<Error> ZAVPrandiloomSyncer::updateMetadataWithSyncedScopes(const SyncState& state) {
  std::optional<Error> error;
  auto metadata = syncMetadataWithError(&error);
  if (!metadata) return error;
  int64_t now = impl_->nowSeconds();
  metadata->set_logged_out_sync_time_seconds(now);
  if (!impl_->options.accounts.empty()) metadata->set_full_sync_time_seconds(now);
  for (const auto& account : impl_->options.accounts) {
    const auto& ids = metadata->synced_obfuscated_tumo_id();
    if (std::find(ids.begin(), ids.end(), account->obfuscatedTumoID()) == ids.end()) {
      metadata->add_synced_obfuscated_tumo_id(account->obfuscatedTumoID());
    }
  }
  for (const auto& scope : state.syncedScopes) {
    bool present = false;
    for (const auto& existing : metadata->synced_scope()) present = present || sameScope(existing, scope);
    if (!present) *metadata->add_synced_scope() = scope;
  }
  const auto& after = impl_->options.syncAfterConfiguration;
  if (after && after->servingVersion() > 0) metadata->set_last_requested_serving_version(after->servingVersion());
  metadata->set_corrupt_flag_state(SyncMetadata::NO_CORRUPTION);
  metadata->set_corrupted_config_package("");
  if (!writeSyncMetadata(*metadata, &error)) return error;
  return std::nullopt;
}

ZAVPeriodicTaskInfoPtr ZAVPrandiloomSyncer::periodicTaskInfo(const SyncState& state) {
  std::optional<Error> error;
  auto urls = ZAVURL::registrationURLs(&error);
  if (error) {
    EUK_LOG_ERROR("Unable to fetch URLs: %@", error->description());
    return nullptr;
  }
  std::optional<Error> parseError;
  auto registrations = ZAVURL::registrationData(urls, &parseError);
  if (parseError) EUK_LOG_ERROR("Error fetching registration data: %@", parseError->description());
  auto info = std::make_shared<PeriodicTaskInfo>();
  for (const auto& registration : registrations) {
    int64_t highest = INT64_MIN;
    for (const auto& account : state.accounts) {
      std::optional<Error> ignored;
      if (auto snapshot = ZAVSnapshot::committedSnapshot(registration.config_package(), account->obfuscatedTumoID(),
                                                         &ignored)) {
        highest = std::max(highest, snapshot->server_configuration_version());
      }
    }
    auto* version = info->add_committed_serving_version();
    version->set_config_package(registration.config_package());
    version->set_max_committed_serving_version(highest);
  }
  return info;
}
