#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/MeetingSpace/WDFMeetingSpaceHelper.h"
#include "voskkit/Moderation/WDFUserPermissionHelper.h"

namespace {

// Hands a typed promise's outcome to a library promise, its value made by
// |convert|.
template <class T, class Convert>
YOXPromisePtr meetingHelperBindingsForward(const Promise<T>& promise, Convert convert) {
  auto forwarded = YOXPromise::create();
  const auto queue = platform::dispatch::DispatchQueue::main();
  promise.yoxPromise()->withQueueOnSuccessOnFailure(
      queue,
      [forwarded, convert, unboxing = promise.converter()](const std::any& raw) -> std::any {
        forwarded->resolve(convert(promise_detail::unbox<T>(raw, unboxing)));
        return std::any();
      },
      [forwarded](const Error& error) -> std::optional<Error> {
        forwarded->reject(error);
        return std::nullopt;
      });
  return forwarded;
}

class MeetingSpaceHelperSeamAdapter : public meeting_space_deps::WDFMeetingSpaceHelper {
 public:
  explicit MeetingSpaceHelperSeamAdapter(std::shared_ptr<::WDFMeetingSpaceHelper> helper) : helper_(std::move(helper)) {}
  YOXPromisePtr createMeetingSpaceWithStartAction(int32_t startAction) override {
    return forward(helper_->createMeetingSpaceWithStartAction(startAction));
  }
  YOXPromisePtr resolveMeetingSpaceWithMeetingCode(const std::string& meetingCode, bool treatAsAlias,
                                                   int32_t startAction) override {
    return forward(helper_->resolveMeetingSpaceWithMeetingCode(meetingCode, treatAsAlias, startAction));
  }

 private:
  static YOXPromisePtr forward(const Promise<::WDFMeetingSpaceHelper::MeetingSpaceRef>& promise) {
    return meetingHelperBindingsForward(promise,
                                        [](const ::WDFMeetingSpaceHelper::MeetingSpaceRef& space) { return std::any(space); });
  }
  std::shared_ptr<::WDFMeetingSpaceHelper> helper_;
};

userpermissionservice_deps::WDFMeetingUserInfo meetingHelperBindingsUserInfo(const WDFMeetingUserInfo& info) {
  userpermissionservice_deps::WDFMeetingUserInfo out;
  out.hasSendToRoomPermission = info.hasSendToRoomPermission;
  out.hasCreateMeetingSpacePermission = info.hasCreateMeetingSpacePermission;
  out.hasCreateMeetingDevicePermission = info.hasCreateMeetingDevicePermission;
  out.hasMaySendRingInvitesPermission = info.hasMaySendRingInvitesPermission;
  out.mayResolveMeetingSpaceByAlias = info.mayResolveMeetingSpaceByAlias;
  out.mayBeIncludedInAbuseRecordings = info.mayBeIncludedInAbuseRecordings;
  out.logUploadPolicy = info.logUploadPolicy;
  out.denoiserMode = info.denoiserMode;
  out.upgradePath = info.upgradePath;
  out.mayOptInForEmailUpdates = info.mayOptInForEmailUpdates;
  out.mayShowNewVoskAppPromo = info.mayShowNewVoskAppPromo;
  for (const auto& background : info.organizationBackgrounds) {
    out.organizationBackgrounds.push_back({background.id(), background.wunk_template_uri(), background.label()});
  }
  if (info.cseIdentityProviderFallback) {
    const auto& provider = *info.cseIdentityProviderFallback;
    out.cseIdentityProviderFallback.displayName = provider.display_name();
    out.cseIdentityProviderFallback.discoveryUri = provider.discovery_uri();
    out.cseIdentityProviderFallback.clientId = provider.client_id();
    for (const auto& [kind, application] : provider.native_oidc_applications()) {
      out.cseIdentityProviderFallback.nativeOidcApplications[kind].clientId = application.client_id();
    }
  }
  return out;
}

class UserPermissionHelperSeamAdapter : public userpermissionservice_deps::WDFUserPermissionHelper {
 public:
  explicit UserPermissionHelperSeamAdapter(std::shared_ptr<::WDFUserPermissionHelper> helper)
      : helper_(std::move(helper)) {}
  YOXPromisePtr getLocalUserInfo() override { return forward(helper_->getLocalUserInfo()); }
  YOXPromisePtr getOrganizationBackgrounds() override { return forward(helper_->getOrganizationBackgrounds()); }

 private:
  static YOXPromisePtr forward(const Promise<WDFMeetingUserInfo>& promise) {
    return meetingHelperBindingsForward(
        promise, [](const WDFMeetingUserInfo& info) { return std::any(meetingHelperBindingsUserInfo(info)); });
  }
  std::shared_ptr<::WDFUserPermissionHelper> helper_;
};

}  // namespace

std::shared_ptr<WDFMeetingDependenciesFactory> WDFMeetingHelperDependencies(SRLRegistry& registry) {
  return std::static_pointer_cast<WDFMeetingDependenciesFactory>(
      registry.internalOptionalService(&SRLAPIRecord<WDFMeetingDependenciesFactory>, {}));
}

std::shared_ptr<meeting_space_deps::WDFMeetingSpaceHelper> WDFMeetingSpaceHelperFactoryImpl::initWithAuthDelegate(
    std::shared_ptr<meeting_space_deps::BOJLoksetClientDelegate> authDelegate,
    std::shared_ptr<meeting_space_deps::ImpressionReporter> impressionReporter, uint32_t meetingsClientEnvironment,
    uint32_t rtcSupportEnvironment) {
  // The services' least forms of the delegate and reporter are the call
  // kit's and the meeting library's in a full build.
  auto delegate = std::dynamic_pointer_cast<::BOJLoksetClientDelegate>(authDelegate);
  auto reporter = std::dynamic_pointer_cast<::WDFImpressionReporter>(impressionReporter);
  if (!dependencies_ || !delegate) {
    EUK_LOG_ERROR("No meetings-API transport or account delegate; no meeting-space helper.");
    return nullptr;
  }
  auto helper = ::WDFMeetingSpaceHelper::initWithAuthDelegate(std::move(delegate), std::move(reporter),
                                                              meetingsClientEnvironment, rtcSupportEnvironment,
                                                              *dependencies_);
  if (!helper) return nullptr;
  return std::make_shared<MeetingSpaceHelperSeamAdapter>(std::move(helper));
}

std::shared_ptr<userpermissionservice_deps::WDFUserPermissionHelper> WDFUserPermissionHelperFactoryImpl::makeHelper(
    const EUKAccountIDRef& accountID, uint32_t meetingsClientEnvironment, uint32_t rtcSupportEnvironment,
    const userpermissionservice_deps::WDFRequestRetryPolicy& retryPolicy) {
  std::shared_ptr<::BOJLoksetClientDelegate> delegate;
  if (registry_ && accountID) {
    delegate = std::dynamic_pointer_cast<::BOJLoksetClientDelegate>(
        std::static_pointer_cast<meeting_space_deps::BOJLoksetClientDelegate>(registry_->internalOptionalService(
            &SRLAPIRecord<meeting_space_deps::BOJLoksetClientDelegate>, SRLScopeTagSetCreateWithOneTag(accountID))));
  }
  if (!dependencies_ || !delegate) {
    EUK_LOG_ERROR("No meetings-API transport or account delegate; no user-permission helper.");
    return nullptr;
  }
  auto helper = ::WDFUserPermissionHelper::initWithAuthDelegate(
      std::move(delegate), meetingsClientEnvironment, *dependencies_, rtcSupportEnvironment,
      WDFRequestRetryPolicy(retryPolicy.maxAttempts, retryPolicy.initialRetryDelaySeconds, retryPolicy.delayExponent));
  if (!helper) return nullptr;
  return std::make_shared<UserPermissionHelperSeamAdapter>(std::move(helper));
}

void TUOAddMeetingHelperBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<meeting_space_deps::WDFMeetingSpaceHelperFactory, WDFMeetingSpaceHelperFactoryImpl>();
  builder.bind<userpermissionservice_deps::WDFUserPermissionHelperFactory, WDFUserPermissionHelperFactoryImpl>();
}
