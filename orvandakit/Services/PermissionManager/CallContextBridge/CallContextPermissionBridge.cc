#include "orvandakit/Services/PermissionManager/CallContextBridge/CallContextPermissionBridge.h"

#include <optional>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLRegistry.h"

namespace {

std::optional<PermissionResourceType> ResourceFor(int32_t resource) {
  if (resource == call_context_deps::kPermissionResourceCamera) return PermissionResourceType::camera;
  if (resource == call_context_deps::kPermissionResourceMicrophone) return PermissionResourceType::microphone;
  return std::nullopt;
}

}  // namespace

int32_t CallContextPermissionBridge::callStatusFor(int64_t authorizationStatus) {
  switch (authorizationStatus) {
    case PermissionAuthorizationStatusNotDetermined:
      return call_context_deps::kPermissionStatusNotDetermined;
    case PermissionAuthorizationStatusAuthorized:
      return call_context_deps::kPermissionStatusGranted;
    default:
      return call_context_deps::kPermissionStatusDenied;
  }
}

int32_t CallContextPermissionBridge::permissionStatus(int32_t resource) const {
  const auto type = ResourceFor(resource);
  if (!type) return call_context_deps::kPermissionStatusDenied;
  return callStatusFor(manager_->authorizationStatus(*type));
}

void CallContextPermissionBridge::requestPermission(int32_t resource, bool showsSettingsDialog) {
  const auto type = ResourceFor(resource);
  if (!type) return;
  const int64_t before = manager_->authorizationStatus(*type);
  std::weak_ptr<CallContextPermissionBridge> weak = weak_from_this();
  manager_->requestAccess(*type, showsSettingsDialog, [weak, resource, before](int64_t status) {
    if (status == before) return;
    if (auto self = weak.lock()) {
      self->publishEvent(std::make_shared<const call_context_deps::PermissionsChangedEvent>(resource));
    }
  });
}

std::shared_ptr<CallContextPermissionBridge> CallContextPermissionBridgeMake(SRLRegistry& registry) {
  auto manager = std::static_pointer_cast<::PermissionManager>(
      registry.internalService(&SRLAPIRecord<::PermissionManager>, SRLScopeTagSetEmpty()));
  if (!manager) vantrel::fatalProgrammingError("PermissionManager_API gave no PermissionManager");
  return std::make_shared<CallContextPermissionBridge>(std::move(manager));
}
