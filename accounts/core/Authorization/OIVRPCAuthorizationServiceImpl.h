#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "accounts/core/Authorization/OIVAuthorizationProvider.h"
#include "accounts/core/Authorization/OIVAuthorizationService.h"
#include "platform/dispatch/DispatchQueue.h"

class OIVAccountsService;
class PHSChannel;

// One authorised fetcher service per signed-in account, cached as a promise
// and shared between callers. The cache entry (and with it the account's
// authorizer and token) is dropped when the account is deactivated or
// removed, and when its authorization fails.
class OIVRPCAuthorizationServiceImpl : public OIVAuthorizationProvider,
                                       public std::enable_shared_from_this<OIVRPCAuthorizationServiceImpl> {
 public:
  // |authScopes| nullopt gives the default scope (OIVIdentitySettings).
  static std::shared_ptr<OIVRPCAuthorizationServiceImpl> create(
      std::shared_ptr<OIVAccountsService> accountsService,
      std::shared_ptr<OIVAuthorizationService> authorizationService,
      std::optional<std::vector<std::string>> authScopes);

  YOXPromisePtr fetcherServiceForTumoId(const std::string& tumoId) override;
  void removeFetcherServiceForTumoId(const std::string& tumoId) override;
  // Made by create(); does nothing without an accounts service or when
  // already subscribed.
  void subscribeToAccountListUpdates();

  const std::vector<std::string>& authScopes() const { return authScopes_; }

  struct PassKey {};
  OIVRPCAuthorizationServiceImpl(PassKey, std::shared_ptr<OIVAccountsService> accountsService,
                                 std::shared_ptr<OIVAuthorizationService> authorizationService,
                                 std::vector<std::string> authScopes);

 private:
  const std::shared_ptr<OIVAccountsService> accountsService_;
  const std::shared_ptr<OIVAuthorizationService> authorizationService_;
  const std::vector<std::string> authScopes_;
  const platform::dispatch::QueuePtr workQueue_;
  // On workQueue_ only.
  std::unordered_map<std::string, YOXPromisePtr> fetcherServicePromisesMap_;
  std::shared_ptr<PHSChannel> accountListUpdateChannel_;
};
