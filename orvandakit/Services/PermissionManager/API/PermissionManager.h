#pragma once

// Camera, microphone and notification permissions of the application, as
// capture authorization statuses: 0 not determined, 1 restricted, 2 denied,
// 3 authorized.

#include <array>
#include <cstdint>
#include <functional>

#include "app/ServiceRegistry/SRLAPI.h"

enum class PermissionResourceType : int64_t { camera = 0, microphone = 1 };

inline constexpr std::array<PermissionResourceType, 2> kAllPermissionResourceTypes = {
    PermissionResourceType::camera, PermissionResourceType::microphone};

enum PermissionAuthorizationStatus : int64_t {
  PermissionAuthorizationStatusNotDetermined = 0,
  PermissionAuthorizationStatusRestricted = 1,
  PermissionAuthorizationStatusDenied = 2,
  PermissionAuthorizationStatusAuthorized = 3,
};

class PermissionManager {
 public:
  using Completion = std::function<void(int64_t status)>;
  virtual ~PermissionManager() = default;

  virtual int64_t authorizationStatus(PermissionResourceType resource) const = 0;
  // Asks the user when the status is not determined; |completion| gets the
  // resulting status.
  virtual void requestAccess(PermissionResourceType resource, bool showsSettingsPrompt, Completion completion) = 0;
  virtual void requestNotificationAuthorizationIfNeeded() = 0;

  bool isCameraAuthorized() const {
    return authorizationStatus(PermissionResourceType::camera) == PermissionAuthorizationStatusAuthorized;
  }
  bool isMicrophoneAuthorized() const {
    return authorizationStatus(PermissionResourceType::microphone) == PermissionAuthorizationStatusAuthorized;
  }
  void requestAccessDiscardingResult(PermissionResourceType resource, bool showsSettingsPrompt) {
    requestAccess(resource, showsSettingsPrompt, nullptr);
  }
};

SRL_API(PermissionManager, SRLScopeTypeApplication);
