#pragma once

// The least current notification centre: notification authorization kept by
// the application's permission manager (its user-defaults statuses and its
// alert). The authorization request hands the question to the manager and
// completes at once; the answer is stored by the manager when the user gives
// it, so the next settings query reads it.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceCollaborators.h"

class PermissionManagerNotificationCenter final : public UNUserNotificationCenter {
 public:
  explicit PermissionManagerNotificationCenter(std::shared_ptr<PermissionManager> permissionManager);

  // A manager that does not keep notification statuses reads as denied, so
  // nobody is prompted through it.
  void getNotificationSettings(SettingsCompletion completion) override;
  void requestAuthorization(uint32_t options, AuthorizationCompletion completion) override;

 private:
  AuthorizationStatus status() const;

  const std::shared_ptr<PermissionManager> permissionManager_;
};

SRL_IMPLEMENTATION(PermissionManagerNotificationCenter, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   UNUserNotificationCenter) {
  return std::make_shared<PermissionManagerNotificationCenter>(std::static_pointer_cast<PermissionManager>(
      context.registry().internalService(&SRLAPIRecord<PermissionManager>, {})));
}

class SRLBindingsModuleBuilder;
// Binds "CurrentUNUserNotificationCenter_API" to the centre above.
void FirstUserExperienceAddNotificationCenterBindings(SRLBindingsModuleBuilder& builder);
