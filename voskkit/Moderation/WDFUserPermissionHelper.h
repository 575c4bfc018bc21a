#pragma once

// Fetches the signed-in user's message ("users/me") outside any meeting, for
// the application's user-permission service, and the organisation's virtual
// backgrounds with a field mask.
// Threading: main queue; promises settle where the sender completes (the
// main queue).
// Errors: transport failures are retried by the sender under the helper's
// retry policy; the final "io.grpc" error rejects the promise.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Async/Promise.h"
#include "voskkit/Moderation/WDFMeetingUserInfo.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"
#include "voskkit/Signaling/WDFRequestRetryPolicy.h"

class BOJLoksetClientDelegate;
class WDFMeetingDependenciesFactory;

inline constexpr char kWDFFieldMaskHeader[] = "x-qalv-fieldmask";
inline constexpr char kWDFOrganizationBackgroundsFieldMask[] =
    "organization_virtual_backgrounds.wunk_template_uri,organization_virtual_backgrounds.*";

// One request that is built but not yet sent.
struct WDFUnsentGRPCRequest {
  std::string methodPath;
  std::string request;  // serialised
  WDFGRPCRequestOptions options;
  WDFGRPCRequestCompletion completion;
};

class WDFUserPermissionHelper {
 public:
  // Makes a meetings-API client for |meetingsClientEnvironment| and a sender
  // over a meeting information holding only |authDelegate|; the support
  // environment plays no part.
  static std::shared_ptr<WDFUserPermissionHelper> initWithAuthDelegate(
      std::shared_ptr<BOJLoksetClientDelegate> authDelegate, uint64_t meetingsClientEnvironment,
      WDFMeetingDependenciesFactory& factory, uint64_t rtcSupportEnvironment = 1,
      WDFRequestRetryPolicy retryPolicy = WDFRequestRetryPolicy::defaultRetryPolicy());

  WDFUserPermissionHelper(std::shared_ptr<WDFGRPCRequestSender> sender, WDFRequestRetryPolicy retryPolicy);

  const WDFRequestRetryPolicy& retryPolicy() const { return retryPolicy_; }

  Promise<WDFMeetingUserInfo> getLocalUserInfo();
  // The same request, masked to the organisation's backgrounds.
  Promise<WDFMeetingUserInfo> getOrganizationBackgrounds();
  // The GetUser request that settles |promise| once sent.
  WDFUnsentGRPCRequest getLocalUserInfoRequestFulfillingPromise(Promise<WDFMeetingUserInfo> promise) const;

 private:
  void send(WDFUnsentGRPCRequest request);

  std::shared_ptr<WDFGRPCRequestSender> sender_;
  WDFRequestRetryPolicy retryPolicy_;
};
