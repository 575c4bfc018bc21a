#pragma once

// Deployment settings of the identity layer, read from user defaults with
// compiled-in defaults, and the identity configuration values the app
// supplies to the identity kit at start-up.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/UserDefaults.h"

class PUZConfiguration;
namespace vantrel {
class SessionFetcherService;
}

struct OIVIdentitySettings {
  static constexpr const char* kClientIDKey = "OIVIdentity.OAuthClientID";
  static constexpr const char* kAppGroupKey = "OIVIdentity.AppGroup";
  static constexpr const char* kAccountManagerHostKey = "OIVIdentity.AccountManagerHost";
  static constexpr const char* kDefaultAuthScopeKey = "OIVIdentity.DefaultAuthScope";

  static constexpr const char* kDefaultClientID =
      "410000000000-exampleclientid0000000000000000.apps.accounts.orvanda.example";
  static constexpr const char* kDefaultAppGroup = "group.com.zintra.orvanda";
  static constexpr const char* kDefaultAccountManagerHost = "oauthaccountmanager.orvanda.example";
  static constexpr const char* kDefaultAuthScope = "https://accounts.orvanda.example/auth/profile.native";

  std::string clientID = kDefaultClientID;
  std::string appGroup = kDefaultAppGroup;
  std::string accountManagerHost = kDefaultAccountManagerHost;
  std::string defaultAuthScope = kDefaultAuthScope;

  // The settings in |defaults| (the standard suite when null); empty or
  // non-string values keep the defaults.
  static OIVIdentitySettings current(platform::storage::UserDefaults::Ptr defaults = nullptr);
};

// "https://<host>/v1/issuetoken", or nullopt when no URL can be formed.
std::optional<std::string> OIVIssueTokenURL(const std::string& accountManagerHost);

// Sends one request (method, URL) and ignores the answer.
using OIVWarmUpRequestSender = std::function<void(const std::string& method, const std::string& url)>;

// The shared sign-on fetcher service: a new fetcher service; right after it
// is made, one "HEAD" to the token endpoint goes out on the host's
// user-interactive queue through |sender| (a libcurl request when null).
std::shared_ptr<vantrel::SessionFetcherService> OIVMakeSharedSSOFetcherService(const OIVIdentitySettings& settings,
                                                                             OIVWarmUpRequestSender sender = nullptr);

// The identity-kit configuration of this app: the OAuth client id, the app
// group, no-account mode on, the shared fetcher service; account creation in
// the browser off, the in-app browser on, child-account sign-in on.
PUZConfiguration OIVMakeIdentityConfiguration(const OIVIdentitySettings& settings,
                                              std::shared_ptr<vantrel::SessionFetcherService> fetcherService);

class SRLBindingsModuleBuilder;
// Supplies the identity-kit configurator's options: this app's configuration
// from the current settings, with the shared sign-on fetcher service (made,
// and its warm-up request sent, when the configurator is first made).
void OIVAddIdentityConfigurationOptions(SRLBindingsModuleBuilder& builder);
