#pragma once

// A fake identity provider serving the sign-on service in tests: identities,
// profiles, authorizations, tokens and removal, all driven by the test.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/core/SSO/OIVSSOServiceDeps.h"
#include "platform/network/HttpMessage.h"

namespace accounts_core_sso_testing {

using namespace accounts_core_sso;

class FakeAuthorization : public SSOAuthorization {
 public:
  explicit FakeAuthorization(std::string userID) : userID(std::move(userID)) {}
  bool canAuthorize() const override { return true; }
  std::optional<Error> authorizeRequest(platform::network::HttpRequest& request) override {
    request.headers.set("Authorization", "Bearer token-of-" + userID);
    return std::nullopt;
  }
  std::string userID;
};

class FakeProfileSource : public SSOProfileSource {
 public:
  std::optional<SSOProfile> cachedProfileForIdentity(const SSOIdentityRef& identity) override {
    std::lock_guard lock(mutex);
    auto it = cached.find(identity->userID);
    return it == cached.end() ? std::nullopt : std::optional<SSOProfile>(it->second);
  }
  bool isStaleProfile(const SSOProfile& profile) override {
    std::lock_guard lock(mutex);
    for (const auto& s : stale) {
      if (s == profile) return true;
    }
    return false;
  }
  void fetchProfileForIdentity(const SSOIdentityRef& identity, bool, FetchCallback callback) override {
    std::optional<SSOProfile> profile;
    std::optional<Error> error;
    {
      std::lock_guard lock(mutex);
      ++fetches;
      auto it = fetched.find(identity->userID);
      if (it != fetched.end()) profile = it->second;
      else error = Error("test.profile", 1);
    }
    callback(identity, profile, error);
  }

  std::mutex mutex;
  std::map<std::string, SSOProfile> cached;
  std::vector<SSOProfile> stale;
  std::map<std::string, SSOProfile> fetched;
  int fetches = 0;
};

class FakeSSOService : public SSOService {
 public:
  static SSOIdentityRef makeIdentity(const std::string& userID, std::optional<std::string> name = std::nullopt,
                                     std::optional<std::string> email = std::nullopt) {
    return std::make_shared<SSOIdentity>(
        SSOIdentity{userID, EUKTumoAccountID::accountIDWithTumoID(userID), std::move(name), std::move(email)});
  }
  void add(const SSOIdentityRef& identity) {
    std::lock_guard lock(mutex);
    identityMap[identity->userID] = identity;
  }
  void remove(const std::string& userID) {
    std::lock_guard lock(mutex);
    identityMap.erase(userID);
  }

  Identities identities() override {
    std::lock_guard lock(mutex);
    ++identityReads;
    return identityMap;
  }
  SSOConfiguration configuration() override { return config; }
  std::shared_ptr<SSOProfileSource> profileSource() override { return profiles; }
  SSOAuthorizationRef authorizationForIdentity(const SSOIdentityRef& identity,
                                               const std::vector<std::string>& scopes) override {
    std::lock_guard lock(mutex);
    ++authorizationRequests;
    lastScopes = scopes;
    if (refuseAuthorization) return nullptr;
    return std::make_shared<FakeAuthorization>(identity->userID);
  }
  void requestAccessTokenWithIdentity(const SSOIdentityRef& identity, const std::vector<std::string>&,
                                      TokenCallback callback) override {
    if (tokenHandler) tokenHandler(identity, callback);
  }
  void requestTokenAuthURLForIdentity(const SSOIdentityRef& identity, const std::string& targetURL,
                                      const std::optional<std::string>& service,
                                      const std::optional<std::string>& source, URLCallback callback) override {
    lastTarget = targetURL;
    lastServiceAndSourceGiven = service.has_value() || source.has_value();
    if (urlHandler) urlHandler(identity, callback);
  }
  void forgetIdentity(const SSOIdentityRef& identity, ErrorCallback callback) override {
    ++forgets;
    if (forgetError) {
      callback(forgetError);
      return;
    }
    remove(identity->userID);
    callback(std::nullopt);
  }

  std::mutex mutex;
  Identities identityMap;
  SSOConfiguration config;
  std::shared_ptr<FakeProfileSource> profiles = std::make_shared<FakeProfileSource>();
  bool refuseAuthorization = false;
  int authorizationRequests = 0;
  int identityReads = 0;
  int forgets = 0;
  std::vector<std::string> lastScopes;
  std::string lastTarget;
  bool lastServiceAndSourceGiven = true;
  std::optional<Error> forgetError;
  std::function<void(const SSOIdentityRef&, TokenCallback)> tokenHandler;
  std::function<void(const SSOIdentityRef&, URLCallback)> urlHandler;
};

}  // namespace accounts_core_sso_testing
