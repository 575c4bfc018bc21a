#pragma once

#include <memory>
#include <optional>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutInterfaces.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionMeetingModel.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionService.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionsCache.h"
#include "platform/dispatch/Clock.h"
#include "platform/storage/NotificationCenter.h"

class SRLBindingsModuleBuilder;

// Fetches the account's user record from the meetings API, keeps it in the
// cache and publishes changes. Refreshes at most once per |refreshInterval|
// while running, and on every return to the foreground. Main queue only.
class UserPermissionServiceImpl : public PSObject,
                                  public UserPermissionService,
                                  public std::enable_shared_from_this<UserPermissionServiceImpl> {
 public:
  static constexpr double kDefaultRefreshInterval = 3600;

  UserPermissionServiceImpl(std::shared_ptr<const orvandakit_settings_deps::TUOAppConfiguration> appConfiguration,
                            std::shared_ptr<userpermissionservice_deps::WDFUserPermissionHelper> userPermissionHelper,
                            std::shared_ptr<UserPermissionsCache> userPermissionsCache,
                            double refreshInterval = kDefaultRefreshInterval);

  bool isRunning() const override { return isRunning_; }
  void start() override;
  std::optional<MASUser> user() const override;
  void clearCachedUser() override;
  void refresh() override;
  void refreshOrganizationBackgrounds() override;

  // Stores |user| when it differs from the stored record; none keeps the
  // stored record.
  void setUser(const std::optional<MASUser>& user);
  // Whether a fetch is due (see refresh()).
  bool needsRefresh() const;
  MASUser::CSEIdentityProviderFallback makeCSEIdentityProviderFallback(
      const userpermissionservice_deps::WDFMeetingUserInfo& info) const;

  std::optional<platform::dispatch::TimePoint> lastUpdate() const { return lastUpdate_; }
  double refreshInterval() const { return refreshInterval_; }

 private:
  void didReceiveUserInfo(const userpermissionservice_deps::WDFMeetingUserInfo& info);
  void didReceiveOrganizationBackgrounds(const userpermissionservice_deps::WDFMeetingUserInfo& info);

  const std::shared_ptr<userpermissionservice_deps::WDFUserPermissionHelper> userPermissionHelper_;
  const std::shared_ptr<UserPermissionsCache> userPermissionsCache_;
  const double refreshInterval_;
  // Monotonic: "at least an hour since" must not follow wall-clock jumps.
  std::optional<platform::dispatch::TimePoint> lastUpdate_;
  const std::shared_ptr<const orvandakit_settings_deps::TUOAppConfiguration> appConfiguration_;
  bool isRunning_ = false;
  platform::storage::NotificationObserverToken foregroundObserver_;
};

// Clears the stored record of a deactivated account. Multi-bound.
class UserPermissionServiceWipeoutImpl : public PUZAccountDeactivationWipeoutHandler {
 public:
  void didDeactivateAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) override;
  platform::dispatch::QueuePtr wipeoutHandlerQueue() const override;
};

// The registry's factory for an account (stops the process without an
// account id in scope tag 0).
std::shared_ptr<UserPermissionServiceImpl> UserPermissionServiceImplMakeForScope(SRLRegistry& registry,
                                                                                 const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(UserPermissionServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, UserPermissionService) {
  return UserPermissionServiceImplMakeForScope(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}

SRL_IMPLEMENTATION(UserPermissionServiceWipeoutImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountDeactivationWipeoutHandler) {
  return std::make_shared<UserPermissionServiceWipeoutImpl>();
}

// Binds UserPermissionServiceImpl and its wipeout handler.
void TUOAddUserPermissionServiceBindings(SRLBindingsModuleBuilder& builder);
