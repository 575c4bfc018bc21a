#pragma once

// The least of the single-sign-on library that the accounts core calls:
// identities, their profiles, authorizations and tokens, removal. The sign-in
// subsystem provides the real service; tests serve it with a fake identity
// provider.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/ui/Image.h"

namespace platform::network {
struct HttpRequest;
}

namespace accounts_core_sso {

// Error domain of the sign-on library.
inline constexpr const char* kSSOErrorDomain = "com.zintra.sso";

// A signed-in identity.
struct SSOIdentity {
  // The account-system id; the key of the identity in `identities`.
  std::string userID;
  std::shared_ptr<const EUKTumoAccountID> accountID;
  std::optional<std::string> userFullName;
  std::optional<std::string> userEmail;
};
using SSOIdentityRef = std::shared_ptr<const SSOIdentity>;

struct SSOConfiguration {
  bool disableProfileSource = false;
};

// A profile as the profile source returns it: the fields read here.
struct SSOProfile {
  std::optional<std::string> primaryProfileImageURL;
  platform::ui::Image::Ptr profileImage;
  platform::ui::Image::Ptr coverImage;
  std::set<std::string> ownerUserTypes;
  bool operator==(const SSOProfile&) const = default;
};

// What the accounts core reads of a profile.
struct SSOProfileSourceUtils {
  static std::optional<std::string> primaryProfileImageURLStringForProfile(const SSOProfile& p) {
    return p.primaryProfileImageURL;
  }
  static platform::ui::Image::Ptr imageForProfile(const SSOProfile& p) { return p.profileImage; }
  static platform::ui::Image::Ptr coverImageForProfile(const SSOProfile& p) { return p.coverImage; }
  static const std::set<std::string>& ownerUserTypesForProfile(const SSOProfile& p) { return p.ownerUserTypes; }
};

class SSOProfileSource {
 public:
  using FetchCallback =
      std::function<void(SSOIdentityRef identity, std::optional<SSOProfile> profile, std::optional<Error> error)>;
  virtual ~SSOProfileSource() = default;
  virtual std::optional<SSOProfile> cachedProfileForIdentity(const SSOIdentityRef& identity) = 0;
  virtual bool isStaleProfile(const SSOProfile& profile) = 0;
  virtual void fetchProfileForIdentity(const SSOIdentityRef& identity, bool useCachedProfile,
                                       FetchCallback callback) = 0;
};

// Authorises the HTTP requests of one identity for a set of scopes. Tokens
// stay inside it: never log them or store them outside a secret store.
class SSOAuthorization {
 public:
  virtual ~SSOAuthorization() = default;
  virtual bool canAuthorize() const = 0;
  // Adds the identity's credentials to |request|; an error when it cannot.
  virtual std::optional<Error> authorizeRequest(platform::network::HttpRequest& request) = 0;
};
using SSOAuthorizationRef = std::shared_ptr<SSOAuthorization>;

class SSOService {
 public:
  // Account-system id string -> identity.
  using Identities = std::map<std::string, SSOIdentityRef>;
  using TokenCallback = std::function<void(std::optional<std::string> token,
                                           std::optional<std::chrono::system_clock::time_point> expiration,
                                           std::optional<Error> error)>;
  using URLCallback = std::function<void(std::optional<std::string> url, std::optional<Error> error)>;
  using ErrorCallback = std::function<void(std::optional<Error> error)>;

  virtual ~SSOService() = default;
  virtual Identities identities() = 0;
  virtual SSOConfiguration configuration() = 0;
  virtual std::shared_ptr<SSOProfileSource> profileSource() = 0;
  // Made on first request and reused per identity and scopes; null when the
  // identity cannot be authorised.
  virtual SSOAuthorizationRef authorizationForIdentity(const SSOIdentityRef& identity,
                                                       const std::vector<std::string>& scopes) = 0;
  virtual void requestAccessTokenWithIdentity(const SSOIdentityRef& identity, const std::vector<std::string>& scopes,
                                              TokenCallback callback) = 0;
  virtual void requestTokenAuthURLForIdentity(const SSOIdentityRef& identity, const std::string& targetURL,
                                              const std::optional<std::string>& service,
                                              const std::optional<std::string>& source, URLCallback callback) = 0;
  virtual void forgetIdentity(const SSOIdentityRef& identity, ErrorCallback callback) = 0;
};

class SSOServiceContainer {
 public:
  virtual ~SSOServiceContainer() = default;
  virtual std::shared_ptr<SSOService> ssoService() = 0;
};

// Notifications of the sign-on service (process notification centre).
inline constexpr const char* kKestrowIdentityListDidChange = "kKestrowIdentityListDidChange";
inline constexpr const char* kSSOProfileSourceProfileDidUpdate = "kSSOProfileSourceProfileDidUpdate";
// User-info key of the profile notification: the SSOIdentityRef.
inline constexpr const char* kSSOProfileSourceIdentityKey = "kSSOProfileSourceIdentityKey";

}  // namespace accounts_core_sso

SRL_API(accounts_core_sso::SSOService, SRLScopeTypeApplication);
SRL_API(accounts_core_sso::SSOServiceContainer, SRLScopeTypeApplication);
