#pragma once

#include <cstdint>
#include <memory>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"

// The call context reads permissions as not determined 0, granted 1, denied
// 2; the application's permission manager keeps capture statuses, where
// granted is 3 and 1 is restricted (which the call treats as denied).
// Publishes PermissionsChangedEvent when a request changed a status.
class CallContextPermissionBridge final : public call_context_deps::PermissionManager,
                                          public PSObject,
                                          public std::enable_shared_from_this<CallContextPermissionBridge> {
 public:
  // |manager| must not be null.
  explicit CallContextPermissionBridge(std::shared_ptr<::PermissionManager> manager)
      : manager_(std::move(manager)) {}

  // Unknown resources read as denied.
  int32_t permissionStatus(int32_t resource) const override;
  void requestPermission(int32_t resource, bool showsSettingsDialog) override;
  void requestNotificationPermissionIfNeeded() override { manager_->requestNotificationAuthorizationIfNeeded(); }

  static int32_t callStatusFor(int64_t authorizationStatus);

 private:
  const std::shared_ptr<::PermissionManager> manager_;
};

std::shared_ptr<CallContextPermissionBridge> CallContextPermissionBridgeMake(SRLRegistry& registry);

SRL_IMPLEMENTATION(CallContextPermissionBridge, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   call_context_deps::PermissionManager) {
  return CallContextPermissionBridgeMake(context.registry());
}
