#pragma once

// The least of the meeting model that the user permission service uses: the
// user info of the meetings API user "users/me" and the helper that fetches
// it. The meeting model proper implements the helper; tests fake it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

namespace userpermissionservice_deps {

// One organisation virtual background of the user resource.
struct FEKVirtualBackground {
  std::string id;
  std::string wunkTemplateUri;
  std::string label;
};

struct NativeOidcApplication {
  std::string clientId;
};

// The client-side-encryption identity provider fallback of the user resource.
struct CSEIdentityProviderFallbackMessage {
  std::string displayName;
  std::string discoveryUri;
  std::string clientId;
  // Keyed by native application kind (3, 5...).
  std::map<int32_t, NativeOidcApplication> nativeOidcApplications;
};

// The meetings API numbering of the policies.
enum WDFLogUploadPolicy : int32_t { WDFLogUploadPolicyNever = 0, WDFLogUploadPolicyAlways = 1, WDFLogUploadPolicyClientDecides = 2 };
enum WDFDenoiserMode : int32_t {
  WDFDenoiserModeUnspecified = 0,
  WDFDenoiserModeOn = 1,
  WDFDenoiserModeOff = 2,
  WDFDenoiserModeUnavailable = 3
};
enum WDFUpgradePath : int32_t { WDFUpgradePathUnspecified = 0, WDFUpgradePathCompanyCom = 1, WDFUpgradePathAppsIndividual = 2 };

// The user resource as the meeting model hands it over.
struct WDFMeetingUserInfo {
  bool hasSendToRoomPermission = false;
  bool hasCreateMeetingSpacePermission = false;
  bool hasCreateMeetingDevicePermission = false;
  bool hasMaySendRingInvitesPermission = false;
  bool mayResolveMeetingSpaceByAlias = false;
  bool mayBeIncludedInAbuseRecordings = false;
  int32_t logUploadPolicy = WDFLogUploadPolicyNever;
  int32_t denoiserMode = WDFDenoiserModeUnspecified;
  int32_t upgradePath = WDFUpgradePathUnspecified;
  bool mayOptInForEmailUpdates = false;
  std::vector<FEKVirtualBackground> organizationBackgrounds;
  CSEIdentityProviderFallbackMessage cseIdentityProviderFallback;
  bool mayShowNewVoskAppPromo = false;
};

// Retry policy of one meetings API request.
struct WDFRequestRetryPolicy {
  int64_t maxAttempts = 0;
  double initialRetryDelaySeconds = 0;
  float delayExponent = 0;
};

// Fetches the signed-in user's resource. Each promise resolves with a
// WDFMeetingUserInfo (in the std::any) or fails with the request's error.
class WDFUserPermissionHelper {
 public:
  virtual ~WDFUserPermissionHelper() = default;
  virtual YOXPromisePtr getLocalUserInfo() = 0;
  // The same request with the field mask that selects the backgrounds with
  // their template URIs and labels.
  virtual YOXPromisePtr getOrganizationBackgrounds() = 0;
};

// Makes the permission helper of an account; the meeting model binds it.
// Environments are Shard client-environment codes.
class WDFUserPermissionHelperFactory {
 public:
  virtual ~WDFUserPermissionHelperFactory() = default;
  virtual std::shared_ptr<WDFUserPermissionHelper> makeHelper(const EUKAccountIDRef& accountID,
                                                              uint32_t meetingsClientEnvironment,
                                                              uint32_t rtcSupportEnvironment,
                                                              const WDFRequestRetryPolicy& retryPolicy) = 0;
};

}  // namespace userpermissionservice_deps

SRL_API_DECLARATION(userpermissionservice_deps::WDFUserPermissionHelperFactory, "WDFUserPermissionHelperFactory",
                    SRLScopeTypeApplication, false, false);
