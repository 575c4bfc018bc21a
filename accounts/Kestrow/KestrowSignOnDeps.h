#pragma once

// The least of the sign-on library that the identity kit calls: identities,
// the sign-on configuration, profile sources and the add and remove flows.
// The sign-in subsystem provides the real ones; tests fake them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "accounts/Kestrow/PUZConfiguration.h"
#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

namespace platform::ui {
class ViewController;
class Image;
class View;
}  // namespace platform::ui

namespace accounts_kestrow_deps {

// A signed-in identity of the sign-on service.
struct SSOIdentity {
  EUKAccountIDRef accountID;
  std::string email;
};
using SSOIdentityRef = std::shared_ptr<const SSOIdentity>;

// Built once from the identity-kit configuration.
struct SSOConfiguration {
  // The child-account service the sign-on library defines.
  static constexpr const char* kChildAccountServiceName = "perlwood";

  std::string clientID;
  std::vector<std::string> supportedAccountServices;
  bool requiresSignIn = false;
  bool disableProfileSource = false;
  bool enableSafariVC = false;
  bool enableMDM = false;
  bool enableConsumerIdentitiesRequiringReauth = false;
  bool enableIdentitiesRequiringReauth = false;
  bool appExtension = false;
  bool showDefaultAccountSelector = false;
  bool sharedContainerForProfileEnabled = false;
  std::string applicationIdentifier;
  PUZConfiguration::FetcherService fetcherService;
};

// A profile of the sign-on profile source: string fields by name.
using SSOProfile = std::map<std::string, std::string>;

class SSOProfileSource {
 public:
  using FetchCallback =
      std::function<void(SSOIdentityRef identity, std::optional<SSOProfile> profile, std::optional<Error> error)>;
  virtual ~SSOProfileSource() = default;
  virtual std::optional<SSOProfile> cachedProfileForIdentity(const SSOIdentityRef& identity) = 0;
  virtual bool isStaleProfile(const SSOProfile& profile) = 0;
  virtual void fetchProfileForIdentity(const SSOIdentityRef& identity, bool useCachedProfile,
                                       FetchCallback callback) = 0;
  virtual std::shared_ptr<const platform::ui::Image> placeholderProfileImage() = 0;
};

// The process's single-sign-on service.
class SSOService {
 public:
  // Account-system id string -> identity.
  using Identities = std::map<std::string, SSOIdentityRef>;
  virtual ~SSOService() = default;
  virtual Identities identities() = 0;
  virtual Identities identitiesRequiringReauth() = 0;
  virtual SSOIdentityRef recommendedIdentityForSelection() = 0;
  virtual SSOIdentityRef userSelectedDefaultIdentity() = 0;
  virtual SSOConfiguration configuration() = 0;
  virtual std::shared_ptr<SSOProfileSource> profileSource() = 0;
  // Finishes browser sign-in flows; true when the URL was the sign-on's.
  virtual bool openURL(const std::string& url, const std::map<std::string, std::string>& options) = 0;
  virtual bool openURLContexts(const std::vector<std::string>& urls) = 0;
};

// Where a sign-on screen is shown from.
struct SSOUIFlowPresentation {
  explicit SSOUIFlowPresentation(std::shared_ptr<platform::ui::ViewController> presenting)
      : presentingViewController(std::move(presenting)) {}
  std::shared_ptr<platform::ui::ViewController> presentingViewController;
  // 0 light, 1 dark, 2 follow the system.
  int64_t colorTheme = 0;
};

class SSOAddAccountController {
 public:
  using Callback = std::function<void(SSOIdentityRef identity, std::optional<Error> error)>;
  virtual ~SSOAddAccountController() = default;
  // |userEmail| empty adds a new account; an address re-authenticates it.
  virtual void startFlow(const SSOUIFlowPresentation& presentation, const std::optional<std::string>& userEmail,
                         Callback callbackOnMainQueue) = 0;
};

class SSORemoveAccountController {
 public:
  using Callback = std::function<void(std::optional<Error> error)>;
  virtual ~SSORemoveAccountController() = default;
  virtual void startFlow(const SSOIdentityRef& identity, const SSOUIFlowPresentation& presentation,
                         Callback callback) = 0;
};

// Makes add-account controllers over a sign-on service; replaced in tests.
using SSOAddAccountControllerFactory =
    std::function<std::shared_ptr<SSOAddAccountController>(const std::shared_ptr<SSOService>& service)>;

// The sign-on library's generated flag package.
class SSOKestrowIos {
 public:
  virtual ~SSOKestrowIos() = default;
  virtual bool Refreshprofile_enable_refreshprofile() = 0;
  virtual bool Example_dummy_bool_param() = 0;
  virtual bool Interface_enable_shield_view() = 0;
  virtual std::string Example_dummy_string_param() = 0;
};

// Base of the shared-cache library's flag values.
class MSCFlags {
 public:
  virtual ~MSCFlags() = default;
};

// Error codes of the sign-on library as its log extension records them.
int64_t SSOErrorSSOExtErrorCodeFromErrorCode(int64_t code);

}  // namespace accounts_kestrow_deps

SRL_API(accounts_kestrow_deps::SSOService, SRLScopeTypeApplication);
SRL_API(accounts_kestrow_deps::SSORemoveAccountController, SRLScopeTypeApplication);
SRL_API(accounts_kestrow_deps::SSOKestrowIos, SRLScopeTypeApplication);

class YOXPromise;

namespace accounts_kestrow_deps {

// The sign-on identity of an account-system account.
class PUZSSOIdentityService {
 public:
  virtual ~PUZSSOIdentityService() = default;
  // Resolves with an SSOIdentityRef (null when the account has none).
  virtual std::shared_ptr<YOXPromise> ssoIdentityForTumoAccountID(const EUKAccountIDRef& accountID) = 0;
  // Null with |error| set when the lookup failed.
  virtual SSOIdentityRef deprecatedSynchronousSSOIdentityForTumoAccountID(const EUKAccountIDRef& accountID,
                                                                          std::optional<Error>* error) = 0;
};

}  // namespace accounts_kestrow_deps

SRL_API(accounts_kestrow_deps::SSOAddAccountController, SRLScopeTypeApplication);
SRL_API(accounts_kestrow_deps::PUZSSOIdentityService, SRLScopeTypeApplication);
