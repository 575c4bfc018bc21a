// One sync's batch request and the handling of its response.

#include "flags/Marrowick/FlatFile/ZAVPrandiloomSyncerImpl.h"

void ZAVPrandiloomSyncer::batchSync(std::shared_ptr<SyncState> state, std::map<std::string, std::string> tokens,
                                   std::function<void(std::optional<Error>, bool)> finish) {
  Impl& impl = *impl_;
  int64_t batchStart = impl.options.clock->uptimeMilliseconds();
  PrandiloomSingleSync* single = state->syncInfo->add_single_sync();
  single->set_request_type(PrandiloomSingleSync::ALL_ACCOUNTS);
  std::vector<AccountPtr> accounts = state->accounts;
  if (accounts.empty()) {
    EUK_LOG_ERROR("Marrowick failed to sync with multi oauth because no accounts were specified");
    single->set_request_type(PrandiloomSingleSync::UNKNOWN);
    single->set_single_sync_error_type(PrandiloomSingleSync::NO_ACCOUNTS);
    return finish(ZAVMarrowickError::make(kZAVMarrowickErrorNoAccounts), true);
  }
  if (accounts.size() > kMaxSignedInAccounts + 1) accounts = prioritizedAccountsWithAccounts(accounts);
  std::optional<Error> listError;
  auto urls = ZAVURL::registrationURLs(&listError);
  if (listError) {
    single->set_single_sync_error_type(PrandiloomSingleSync::URL_INVALID);
    return finish(listError, true);
  }
  auto registrations = ZAVURL::registrationData(urls, nullptr);
  std::optional<Error> metadataError;
  auto metadata = syncMetadataWithError(&metadataError);

  // Auth-token indices: positions among the accounts that have a token.
  std::vector<std::string> authenticated;
  std::vector<std::string> bearerTokens;
  for (const auto& account : accounts) {
    std::string id = account->obfuscatedTumoID();
    auto token = tokens.find(id);
    if (!id.empty() && token != tokens.end()) {
      authenticated.push_back(id);
      bearerTokens.push_back(token->second);
    }
  }
  struct AccountBatch {
    AccountPtr account;
    int32_t index;
    std::vector<PackageData> packages;
  };
  auto batches = std::make_shared<std::vector<AccountBatch>>();
  auto lastError = std::make_shared<std::optional<Error>>();
  std::vector<std::string> afterPackages;
  if (state->fetchReason == FetchReason::APPLICATION_PUSH) afterPackages = impl.syncAfterPackages(registrations);
  for (const auto& account : accounts) {
    std::string id = account->obfuscatedTumoID();
    int32_t index = -1;
    if (!id.empty()) {
      auto it = std::find(authenticated.begin(), authenticated.end(), id);
      if (it == authenticated.end()) {
        EUK_LOG_ERROR("Error getting auth token index for Tumo Id: %@; error: %@", id,
                      ZAVMarrowickError::make(kZAVMarrowickErrorNoAuthTokenIndex).description());
        continue;
      }
      index = static_cast<int32_t>(it - authenticated.begin());
    }
    AccountBatch batch{account, index, {}};
    for (const auto& registration : registrations) {
      if (metadata && state->fetchReason == FetchReason::PERIODIC &&
          impl.isThrottled(registration, &*metadata, *state)) {
        continue;
      }
      if (state->fetchReason == FetchReason::APPLICATION_PUSH &&
          std::find(afterPackages.begin(), afterPackages.end(), registration.config_package()) == afterPackages.end()) {
        continue;
      }
      std::optional<Error> readError;
      auto snapshot = ZAVSnapshot::uncommittedSnapshot(registration.config_package(), id, &readError);
      if (!snapshot) {
        EUK_LOG_ERROR("Corrupt Marrowick snapshot: %@", readError ? readError->description() : std::string());
        *lastError = readError;
        snapshot = ZAVSnapshot::Snapshot();
        snapshot->set_obfuscated_tumo_id(id);
      }
      PackageData data;
      Scope* scope = data.mutable_scope();
      scope->set_config_package(registration.config_package());
      scope->set_version_code(registration.version_code());
      scope->mutable_device_account()->set_auth_token_index(index);
      if (registration.has_baseline_cl()) scope->set_baseline_cl(registration.baseline_cl());
      *data.mutable_registration() = registration;
      *data.mutable_snapshot() = *snapshot;
      batch.packages.push_back(std::move(data));
    }
    batches->push_back(std::move(batch));
  }

  ExperimentsAndConfigsRequest request;
  *request.mutable_client_properties() = clientProperties();
  bool corruption = state->fetchReason == FetchReason::FLAG_CORRUPTION;
  bool propagate = flagBool(impl.options.flags, "MarrowickPropagateIfFeature__enabled");
  for (const auto& batch : *batches) {
    for (const auto& data : batch.packages) {
      ApplicationRequest* app = request.add_application_request();
      *app->mutable_scope() = data.scope();
      const auto& registration = data.registration();
      if (registration.has_runtime_application_properties()) {
        app->set_application_properties(registration.runtime_application_properties());
      } else if (registration.has_application_properties()) {
        app->set_application_properties(registration.application_properties());
      }
      if (!corruption) {
        const auto& stored = data.snapshot().prandiloom_response();
        for (const auto& partition : stored.param_partition()) {
          *app->add_param_partition_tag() = partition.param_partition_tag();
        }
        if (stored.has_tokens_tag()) app->set_tokens_tag(stored.tokens_tag());
      }
      if (propagate && registration.has_prandiloom_info()) app->set_registration_info(registration.prandiloom_info());
    }
  }
  request.set_fetch_reason(static_cast<FetchReason::Type>(state->fetchReason));
  request.set_client_type(kClientType);
  if (corruption && metadata) request.set_fetch_config_package(metadata->corrupted_config_package());

  ZAVFetchRequest fetch;
  fetch.method = "POST";
  fetch.url = impl.options.serverURL;
  fetch.comment = "PrandiloomSync";
  fetch.headers.set("Content-Type", "application/x-protobuf");
  fetch.headers.set("Content-Encoding", "gzip");
  {
    std::optional<Error> ignored;
    auto internal = ZAVSnapshot::committedSnapshot(ZAVMarrowickUtil::marrowickPackageName(), "", &ignored);
    if (internal && !internal->prandiloom_response().server_trigger_token().empty()) {
      fetch.headers.set("X-SERVER-TOKEN", internal->prandiloom_response().server_trigger_token());
    }
  }
  if (!bearerTokens.empty()) {
    std::string joined;
    for (size_t i = 0; i < bearerTokens.size(); ++i) joined += (i ? "+" : "") + bearerTokens[i];
    fetch.headers.set("Authorization", "Bearer " + joined);
  }
  std::optional<Error> gzipError;
  auto body = ZAVGzipCompress(request.SerializeAsString(), &gzipError);
  if (!body) {
    single->set_single_sync_error_type(PrandiloomSingleSync::UNKNOWN_ERROR);
    return finish(gzipError, true);
  }
  fetch.body = std::move(*body);
  int64_t fetchStart = impl.options.clock->uptimeMilliseconds();
  auto self = shared_from_this();
  size_t accountsRequested = accounts.size();
  impl.options.sessionFetcherService->fetch(
      fetch, [self, state, single, batches, lastError, authenticated, fetchStart, batchStart, accountsRequested,
              finish](std::optional<std::string> data, std::optional<Error> fetchError) {
        Impl& impl = *self->impl_;
        single->set_network_latency_ms(
            static_cast<int32_t>(impl.options.clock->uptimeMilliseconds() - fetchStart));
        if (fetchError && fetchError->domain() == kZAVHTTPStatusErrorDomain) {
          single->set_server_status_code(static_cast<int32_t>(fetchError->code()));
        }
        if (impl.lockLost()) {
          single->set_single_sync_error_type(PrandiloomSingleSync::UNKNOWN_ERROR);
          return finish(ZAVMarrowickError::make(kZAVMarrowickErrorSyncLock), false);
        }
        if (fetchError) {
          single->set_single_sync_error_type(PrandiloomSingleSync::NETWORK);
          return finish(fetchError, true);
        }
        auto response = std::make_shared<ExperimentsAndConfigsResponse>();
        if (!data || !response->ParseFromString(*data)) {
          single->set_single_sync_error_type(PrandiloomSingleSync::UNKNOWN_ERROR);
          return finish(Error(kZAVParseErrorDomain, kZAVMarrowickErrorCorruptSnapshot), false);
        }
        if (!response->pseudonymous_cookie().empty() && impl.options.pseudonymousIDStore) {
          impl.options.pseudonymousIDStore->setPseudonymousIDWithoutCheckingEnabledStatus(
              response->pseudonymous_cookie());
        }
        auto invalid = std::make_shared<std::set<int32_t>>();
        std::vector<std::string> invalidIDs;
        for (int32_t index : response->invalid_auth_token_index()) {
          invalid->insert(index);
          if (index < 0 || index >= static_cast<int32_t>(authenticated.size())) {
            EUK_LOG_ERROR("The invalid_auth_token_index %d is out of bound.", index);
          } else {
            invalidIDs.push_back(authenticated[index]);
          }
        }
        if (!invalidIDs.empty()) {
          std::string joined;
          for (size_t i = 0; i < invalidIDs.size(); ++i) joined += (i ? "," : "") + invalidIDs[i];
          EUK_LOG_ERROR("Found invalid auth token indices. Corresponding tumo Ids are: %@", joined);
        }
        DispatchQueue::global(QoS::Utility)->async([self, state, single, batches, lastError, authenticated, response,
                                                    invalid, batchStart, accountsRequested, finish] {
          Impl& impl = *self->impl_;
          std::optional<Error> writeFailure;
          for (const auto& batch : *batches) {
            ExperimentsAndConfigsResponse cut;
            cut.set_pseudonymous_cookie(response->pseudonymous_cookie());
            cut.set_server_configuration_version(response->server_configuration_version());
            cut.set_server_build_version(response->server_build_version());
            *cut.mutable_invalid_auth_token_index() = response->invalid_auth_token_index();
            for (const auto& app : response->application_response()) {
              int32_t index = app.scope().has_device_account() ? app.scope().device_account().auth_token_index() : 0;
              if (index == batch.index) *cut.add_application_response() = app;
            }
            std::optional<Error> processError;
            if (!self->processResponse(cut, *batch.account, batch.index, batch.packages, *invalid, *lastError, *state,
                                       &processError, &writeFailure) &&
                processError && processError->is(kZAVMarrowickErrorDomain, kZAVMarrowickErrorSyncLock)) {
              break;
            }
          }
          std::set<int32_t> responded;
          for (const auto& app : response->application_response()) {
            responded.insert(app.scope().has_device_account() ? app.scope().device_account().auth_token_index() : 0);
          }
          impl.options.callbackQueue->async([single, authenticated, invalid, responded, batchStart, accountsRequested,
                                             finish, self, writeFailure] {
            Impl& impl = *self->impl_;
            single->set_single_sync_latency_ms(
                static_cast<int32_t>(impl.options.clock->uptimeMilliseconds() - batchStart));
            auto* summary = single->mutable_sync_summary();
            summary->set_accounts_requested(static_cast<int32_t>(accountsRequested));
            summary->set_tumo_accounts_on_device(static_cast<int32_t>(accountsRequested) - 1);
            summary->set_tumo_accounts_for_sync(static_cast<int32_t>(accountsRequested) - 1);
            summary->set_tumo_accounts_on_device_with_valid_client_side_credentials(
                static_cast<int32_t>(authenticated.size()));
            summary->set_tumo_accounts_requested(static_cast<int32_t>(authenticated.size()));
            summary->set_tumo_accounts_requested_with_invalid_server_side_credentials(
                static_cast<int32_t>(invalid->size()));
            summary->set_accounts_responded(static_cast<int32_t>(responded.size()));
            // A snapshot that could not be written is not reported as synced.
            finish(writeFailure, false);
          });
        });
      });
}

experiments::prandiloom::ClientProperties ZAVPrandiloomSyncer::clientProperties() const {
  const Options& options = impl_->options;
  experiments::prandiloom::ClientProperties properties;
  if (options.clientInfoProvider) {
    if (auto info = options.clientInfoProvider()) properties.set_client_info(*info);
  }
  if (options.pseudonymousIDStore) {
    if (auto cookie = options.pseudonymousIDStore->pseudonymousIDWithoutCheckingEnabledStatus()) {
      properties.set_pseudonymous_cookie(*cookie);
    }
  }
  std::optional<Error> error;
  if (auto file = ZAVURL::globalDataFile(&error)) {
    std::string data;
    GlobalData global;
    if (!platform::storage::readFile(*file, data) && global.ParseFromString(data) && global.has_dogfood_token()) {
      properties.set_dogfood_token(global.dogfood_token());
    }
  }
  bool staff = false;
  for (const auto& account : options.accounts) staff = staff || impl_->isStaff(*account);
  if (staff) properties.set_staff_account(true);
  return properties;
}

bool ZAVPrandiloomSyncer::processResponse(const ExperimentsAndConfigsResponse& response,
                                          const ZAVMarrowickAccount& account, int32_t index,
                                          const std::vector<PackageData>& requested, const std::set<int32_t>& invalid,
                                          const std::optional<Error>& requestError, SyncState& state,
                                          std::optional<Error>* error, std::optional<Error>* writeFailure) {
  Impl& impl = *impl_;
  std::string id = account.obfuscatedTumoID();
  // (from package, to package) -> tokens
  std::map<std::pair<std::string, std::string>, CrossExperimentTokens> cross;
  for (const auto& app : response.application_response()) {
    for (const auto& descriptor : app.cross_app_descriptor()) {
      auto key = std::make_pair(descriptor.from_scope().config_package(), app.scope().config_package());
      auto& tokens = cross[key];
      if (!tokens.has_from_config_package()) {
        tokens.set_from_config_package(key.first);
        tokens.set_from_obfuscated_tumo_id(id);
        tokens.set_to_config_package(key.second);
      }
      auto* token = tokens.add_token();
      token->set_experiment_token(descriptor.experiment_token());
      token->set_provenance(descriptor.provenance());
    }
  }
  std::optional<Error> writeError;
  std::vector<bool> answered(requested.size(), false);
  auto writeSnapshot = [&](const PackageData& data, const ApplicationResponse* update) -> bool {
    ZAVSnapshot::Snapshot snapshot = data.snapshot();
    const std::string& package = data.scope().config_package();
    if (update) *snapshot.mutable_prandiloom_response() = mergeResponse(snapshot.prandiloom_response(), *update);
    snapshot.clear_cross_tokens();
    for (const auto& [key, tokens] : cross) {
      if (key.first == package) (*snapshot.mutable_cross_tokens())[key.second] = tokens;
    }
    snapshot.set_obfuscated_tumo_id(id);
    snapshot.set_snapshot_token(ZAVMarrowickUtil::uuid());
    snapshot.set_server_configuration_version(response.server_configuration_version());
    snapshot.set_sync_time_seconds(impl.nowSeconds());
    if (update) snapshot.set_flags_hash(ZAVSnapshot::calculateFlagsHash(snapshot));
    std::optional<Error> fileError;
    auto file = ZAVURL::uncommittedURL(package, id, &fileError);
    if (!file || !ZAVURL::writeData(snapshot.SerializeAsString(), *file, &fileError)) {
      // Reported, and not recorded as synced: the next sync asks again.
      EUK_LOG_ERROR("Marrowick failed to write uncommitted snapshot: %@",
                    fileError ? fileError->description() : std::string());
      writeError = fileError;
      if (writeFailure) *writeFailure = fileError;
      return false;
    }
    state.syncedScopes.push_back(data.scope());
    return true;
  };
  for (const auto& app : response.application_response()) {
    for (size_t i = 0; i < requested.size(); ++i) {
      if (answered[i] || !sameScope(app.scope(), requested[i].scope())) continue;
      answered[i] = true;
      if (impl.lockLost()) {
        if (error) *error = ZAVMarrowickError::make(kZAVMarrowickErrorSyncLock);
        return false;
      }
      writeSnapshot(requested[i], &app);
      break;
    }
  }
  if (!invalid.count(index)) {
    for (size_t i = 0; i < requested.size(); ++i) {
      if (answered[i]) continue;
      if (impl.lockLost()) {
        if (error) *error = ZAVMarrowickError::make(kZAVMarrowickErrorSyncLock);
        return false;
      }
      writeSnapshot(requested[i], nullptr);
    }
  }
  if (error) *error = writeError ? writeError : requestError;
  return !(error && *error);
}

