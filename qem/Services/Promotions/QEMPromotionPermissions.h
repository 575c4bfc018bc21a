#pragma once

// The least of the host's permission services that promotions call. Each is
// optional; a missing one is skipped.

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

// The prompt shown when a permission is missing, keyed by its identifier.
class QEMNoPermissionsPrompt {
 public:
  explicit QEMNoPermissionsPrompt(std::string identifier) : identifier_(std::move(identifier)) {}
  const std::string& identifier() const { return identifier_; }

 private:
  std::string identifier_;
};

class QEMCameraPermissionService {
 public:
  virtual ~QEMCameraPermissionService() = default;
  virtual void requestCameraPermissionWithPrompt(std::shared_ptr<QEMNoPermissionsPrompt> prompt) = 0;
};

class QEMContactsPermissionService {
 public:
  virtual ~QEMContactsPermissionService() = default;
  virtual void requestContactsPermissionWithPrompt(std::shared_ptr<QEMNoPermissionsPrompt> prompt) = 0;
};

class QEMMicrophonePermissionService {
 public:
  virtual ~QEMMicrophonePermissionService() = default;
  virtual void requestMicrophonePermissionWithPrompt(std::shared_ptr<QEMNoPermissionsPrompt> prompt) = 0;
};

class QEMPhotosPermissionService {
 public:
  virtual ~QEMPhotosPermissionService() = default;
  virtual void requestPhotosPermissionWithPrompt(std::shared_ptr<QEMNoPermissionsPrompt> prompt) = 0;
};

SRL_API(QEMCameraPermissionService, SRLScopeTypeApplication);
SRL_API(QEMContactsPermissionService, SRLScopeTypeApplication);
SRL_API(QEMMicrophonePermissionService, SRLScopeTypeApplication);
SRL_API(QEMPhotosPermissionService, SRLScopeTypeApplication);
