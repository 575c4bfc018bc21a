#include "orvandakit/Services/FirstRunExperience/PermissionManagerNotificationCenter.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/PermissionManager/Implementation/UserDefaultsPermissionManager.h"

PermissionManagerNotificationCenter::PermissionManagerNotificationCenter(
    std::shared_ptr<PermissionManager> permissionManager)
    : permissionManager_(std::move(permissionManager)) {}

UNUserNotificationCenter::AuthorizationStatus PermissionManagerNotificationCenter::status() const {
  const auto* manager = dynamic_cast<const UserDefaultsPermissionManager*>(permissionManager_.get());
  if (!manager) return AuthorizationStatus::denied;
  switch (manager->notificationAuthorizationStatus()) {
    case PermissionAuthorizationStatusNotDetermined:
      return AuthorizationStatus::notDetermined;
    case PermissionAuthorizationStatusAuthorized:
      return AuthorizationStatus::authorized;
    default:
      return AuthorizationStatus::denied;
  }
}

void PermissionManagerNotificationCenter::getNotificationSettings(SettingsCompletion completion) {
  if (completion) completion(status());
}

void PermissionManagerNotificationCenter::requestAuthorization(uint32_t, AuthorizationCompletion completion) {
  if (permissionManager_) permissionManager_->requestNotificationAuthorizationIfNeeded();
  if (completion) completion(status() == AuthorizationStatus::authorized);
}

void FirstUserExperienceAddNotificationCenterBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<UNUserNotificationCenter, PermissionManagerNotificationCenter>();
}
