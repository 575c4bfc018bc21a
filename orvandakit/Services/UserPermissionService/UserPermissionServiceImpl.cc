#include "orvandakit/Services/UserPermissionService/UserPermissionServiceImpl.h"

#include <chrono>
#include <map>
#include <string>

#include "app/Async/Error.h"
#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "platform/dispatch/DispatchQueue.h"

using userpermissionservice_deps::WDFMeetingUserInfo;

namespace {

MASUser::LogUploadPolicy logUploadPolicyFrom(int32_t serverValue) {
  switch (serverValue) {
    case userpermissionservice_deps::WDFLogUploadPolicyAlways: return MASUser::LogUploadPolicy::always;
    case userpermissionservice_deps::WDFLogUploadPolicyClientDecides: return MASUser::LogUploadPolicy::clientDecides;
    default: return MASUser::LogUploadPolicy::never;
  }
}

MASUser::CloudDenoiserPolicy cloudDenoiserPolicyFrom(int32_t serverValue) {
  switch (serverValue) {
    case userpermissionservice_deps::WDFDenoiserModeOn: return MASUser::CloudDenoiserPolicy::on;
    case userpermissionservice_deps::WDFDenoiserModeOff: return MASUser::CloudDenoiserPolicy::off;
    default: return MASUser::CloudDenoiserPolicy::unavailable;
  }
}

MASUser::UpgradePath upgradePathFrom(int32_t serverValue) {
  switch (serverValue) {
    case userpermissionservice_deps::WDFUpgradePathCompanyCom: return MASUser::UpgradePath::companyComUpgradePath;
    case userpermissionservice_deps::WDFUpgradePathAppsIndividual:
      return MASUser::UpgradePath::appsIndividualUpgradePath;
    default: return MASUser::UpgradePath::upgradePathUnspecified;
  }
}

void logFetchError(const char* function, const Error& error) {
  EUKLogWithFormat(EUKLogLevelError, __FILE__, function, __LINE__, nullptr, "Error fetching user permissions %@",
                   error.description());
}

// Pulls the user info out of a promise value; a value of another type is a
// fault of the helper and is treated as a failed fetch.
const WDFMeetingUserInfo* userInfoIn(const std::any& value, const char* function) {
  const auto* info = std::any_cast<WDFMeetingUserInfo>(&value);
  if (!info) {
    logFetchError(function, Error("UserPermissionService", 0,
                                  {{"NSLocalizedDescription", std::string("The user request gave no user info.")}}));
  }
  return info;
}

// Fails every request: used when no meeting model is bound in this build.
class UnavailableUserPermissionHelper : public userpermissionservice_deps::WDFUserPermissionHelper {
 public:
  YOXPromisePtr getLocalUserInfo() override { return failed(); }
  YOXPromisePtr getOrganizationBackgrounds() override { return failed(); }

 private:
  static YOXPromisePtr failed() {
    return YOXPromise::failedPromiseWithError(Error(
        "UserPermissionService", 1, {{"NSLocalizedDescription", std::string("No meetings API client is available.")}}));
  }
};

}  // namespace

UserPermissionServiceImpl::UserPermissionServiceImpl(
    std::shared_ptr<const orvandakit_settings_deps::TUOAppConfiguration> appConfiguration,
    std::shared_ptr<userpermissionservice_deps::WDFUserPermissionHelper> userPermissionHelper,
    std::shared_ptr<UserPermissionsCache> userPermissionsCache, double refreshInterval)
    : userPermissionHelper_(std::move(userPermissionHelper)),
      userPermissionsCache_(std::move(userPermissionsCache)),
      refreshInterval_(refreshInterval),
      appConfiguration_(std::move(appConfiguration)) {}

void UserPermissionServiceImpl::start() {
  if (isRunning_) return;
  isRunning_ = true;
  refresh();
  std::weak_ptr<UserPermissionServiceImpl> weakSelf = weak_from_this();
  foregroundObserver_ = platform::storage::NotificationCenter::defaultCenter().addObserver(
      platform::storage::kApplicationWillEnterForegroundNotification, nullptr, platform::dispatch::DispatchQueue::main(),
      [weakSelf](const platform::storage::Notification&) {
        if (auto self = weakSelf.lock()) self->refresh();
      });
}

std::optional<MASUser> UserPermissionServiceImpl::user() const { return userPermissionsCache_->loadUser(); }

void UserPermissionServiceImpl::setUser(const std::optional<MASUser>& newUser) {
  if (!newUser) return;
  auto stored = userPermissionsCache_->loadUser();
  if (stored && *stored == *newUser) return;
  userPermissionsCache_->storeUser(*newUser);
}

void UserPermissionServiceImpl::clearCachedUser() { userPermissionsCache_->removeUser(); }

bool UserPermissionServiceImpl::needsRefresh() const {
  if (!isRunning_) return false;
  if (!lastUpdate_) return true;
  if (user()) {
    const auto elapsed = platform::dispatch::clock().now() - *lastUpdate_;
    return std::chrono::duration<double>(elapsed).count() >= refreshInterval_;
  }
  return true;
}

void UserPermissionServiceImpl::refresh() {
  if (user() && !needsRefresh()) {
    EUK_LOG_ERROR("UserPermissionService: No need to refresh.");
    return;
  }
  EUK_LOG_INFO("UserPermissionService: Refreshing user.");
  auto promise = userPermissionHelper_->getLocalUserInfo();
  if (!promise) return;
  std::weak_ptr<UserPermissionServiceImpl> weakSelf = weak_from_this();
  promise->withMainQueueOnSuccessOnFailure(
      [weakSelf](const std::any& value) -> std::any {
        auto self = weakSelf.lock();
        if (!self) return {};
        if (const auto* info = userInfoIn(value, "refresh()")) self->didReceiveUserInfo(*info);
        return {};
      },
      [weakSelf](const Error& error) -> std::optional<Error> {
        if (weakSelf.lock()) logFetchError("refresh()", error);
        return error;
      });
}

void UserPermissionServiceImpl::didReceiveUserInfo(const WDFMeetingUserInfo& info) {
  EUK_LOG_INFO("UserPermissionService: user info received.");
  lastUpdate_ = platform::dispatch::clock().now();

  const auto old = user();
  std::map<std::string, MASUser::OrganizationBackground> knownBackgrounds;
  if (old) {
    for (const auto& background : old->organizationBackgrounds()) knownBackgrounds[background.id] = background;
  }
  // Keeps the stored backgrounds the server still lists, in server order;
  // their details come only from refreshOrganizationBackgrounds().
  std::vector<MASUser::OrganizationBackground> backgrounds;
  for (const auto& listed : info.organizationBackgrounds) {
    auto found = knownBackgrounds.find(listed.id);
    if (found != knownBackgrounds.end()) backgrounds.push_back(found->second);
  }

  MASUser fetched(info.hasCreateMeetingSpacePermission, info.hasSendToRoomPermission,
                  info.hasCreateMeetingDevicePermission, info.hasMaySendRingInvitesPermission,
                  info.mayResolveMeetingSpaceByAlias, info.mayOptInForEmailUpdates, info.mayBeIncludedInAbuseRecordings,
                  logUploadPolicyFrom(info.logUploadPolicy), cloudDenoiserPolicyFrom(info.denoiserMode),
                  upgradePathFrom(info.upgradePath), std::move(backgrounds), makeCSEIdentityProviderFallback(info),
                  info.mayShowNewVoskAppPromo);
  if (old && *old == fetched) return;
  setUser(fetched);
  publishEvent(std::make_shared<const UserPermissionsChangedEvent>(fetched));
}

MASUser::CSEIdentityProviderFallback UserPermissionServiceImpl::makeCSEIdentityProviderFallback(
    const WDFMeetingUserInfo& info) const {
  const auto& message = info.cseIdentityProviderFallback;
  MASUser::CSEIdentityProviderFallback fallback{message.displayName, message.discoveryUri, message.clientId,
                                                std::nullopt};
  const int32_t nativeKind = appConfiguration_ && appConfiguration_->appIdentifier() == 4 ? 5 : 3;
  auto native = message.nativeOidcApplications.find(nativeKind);
  if (native != message.nativeOidcApplications.end()) fallback.nativeClientID = native->second.clientId;
  return fallback;
}

void UserPermissionServiceImpl::refreshOrganizationBackgrounds() {
  auto promise = userPermissionHelper_->getOrganizationBackgrounds();
  if (!promise) return;
  std::weak_ptr<UserPermissionServiceImpl> weakSelf = weak_from_this();
  promise->withMainQueueOnSuccessOnFailure(
      [weakSelf](const std::any& value) -> std::any {
        auto self = weakSelf.lock();
        if (!self) return {};
        if (const auto* info = userInfoIn(value, "refreshOrganizationBackgrounds()")) {
          self->didReceiveOrganizationBackgrounds(*info);
        }
        return {};
      },
      [weakSelf](const Error& error) -> std::optional<Error> {
        if (weakSelf.lock()) logFetchError("refreshOrganizationBackgrounds()", error);
        return error;
      });
}

void UserPermissionServiceImpl::didReceiveOrganizationBackgrounds(const WDFMeetingUserInfo& info) {
  std::vector<MASUser::OrganizationBackground> backgrounds;
  for (const auto& background : info.organizationBackgrounds) {
    backgrounds.push_back({background.id, background.wunkTemplateUri, background.label});
  }
  auto stored = user();
  if (stored && stored->organizationBackgrounds() == backgrounds) return;
  if (stored) {
    stored->setOrganizationBackgrounds(backgrounds);
    userPermissionsCache_->storeUser(*stored);
  }
  publishEvent(std::make_shared<const UserOrganizationBackgroundsChangedEvent>(std::move(backgrounds)));
}

void UserPermissionServiceWipeoutImpl::didDeactivateAccountWithID(const EUKAccountIDRef& accountID,
                                                                  std::function<void()> completion) {
  if (accountID) {
    if (auto service = SRLRegistryResolveUserPermissionService(accountID)) service->clearCachedUser();
  }
  if (completion) completion();
}

platform::dispatch::QueuePtr UserPermissionServiceWipeoutImpl::wipeoutHandlerQueue() const {
  return platform::dispatch::DispatchQueue::main();
}

std::shared_ptr<UserPermissionService> SRLRegistryResolveUserPermissionService(const SRLScopeTagRef& accountID) {
  if (!accountID) vantrel::fatalProgrammingError("UserPermissionService lookup without an account id.");
  auto service = SRLService<UserPermissionService>(accountID);
  if (!service) vantrel::fatalProgrammingError("The bound UserPermissionService_API service is no UserPermissionService.");
  return service;
}

std::shared_ptr<UserPermissionServiceImpl> UserPermissionServiceImplMakeForScope(SRLRegistry& registry,
                                                                                 const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct UserPermissionServiceImpl");
  // The back-end configuration, app configuration and device experiments are
  // looked up optionally: a build without them uses production and the
  // compiled-in retry defaults rather than stopping.
  const SRLScopeTagSet accountTags = SRLScopeTagSetCreateWithOneTag(accountID);

  auto backendConfig = std::static_pointer_cast<BackendConfig>(
      registry.internalOptionalService(&SRLAPIRecord<BackendConfig>, accountTags));
  auto appConfiguration = std::static_pointer_cast<orvandakit_settings_deps::TUOAppConfiguration>(
      registry.internalOptionalService(&SRLAPIRecord<orvandakit_settings_deps::TUOAppConfiguration>, {}));
  auto deviceExperiments = std::static_pointer_cast<TUODeviceExperimentsService>(
      registry.internalOptionalService(&SRLAPIRecord<TUODeviceExperimentsService>, {}));

  userpermissionservice_deps::WDFRequestRetryPolicy retryPolicy{3, 1.0, 2.0f};
  if (deviceExperiments) {
    retryPolicy.maxAttempts = deviceExperiments->rpcRetryMaxAttempts();
    retryPolicy.initialRetryDelaySeconds = deviceExperiments->rpcRetryInitialDelaySeconds();
    retryPolicy.delayExponent = static_cast<float>(deviceExperiments->rpcRetryExponent());
  }
  const uint32_t meetingsEnvironment = backendConfig ? ShardClientEnvironment(backendConfig->masShard()) : 1;
  const uint32_t rtcSupportEnvironment = backendConfig ? ShardClientEnvironment(backendConfig->rtcSupportShard()) : 1;

  std::shared_ptr<userpermissionservice_deps::WDFUserPermissionHelper> helper;
  if (auto factory = std::static_pointer_cast<userpermissionservice_deps::WDFUserPermissionHelperFactory>(
          registry.internalOptionalService(&SRLAPIRecord<userpermissionservice_deps::WDFUserPermissionHelperFactory>,
                                           {}))) {
    helper = factory->makeHelper(accountID, meetingsEnvironment, rtcSupportEnvironment, retryPolicy);
  }
  if (!helper) helper = std::make_shared<UnavailableUserPermissionHelper>();

  auto cache = std::make_shared<UserPermissionsCacheImpl>(accountID, platform::storage::UserDefaults::standard());
  return std::make_shared<UserPermissionServiceImpl>(std::move(appConfiguration), std::move(helper), std::move(cache),
                                                     UserPermissionServiceImpl::kDefaultRefreshInterval);
}

void TUOAddUserPermissionServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<UserPermissionService, UserPermissionServiceImpl>();
  builder.bind<PUZAccountDeactivationWipeoutHandler, UserPermissionServiceWipeoutImpl>();
}
