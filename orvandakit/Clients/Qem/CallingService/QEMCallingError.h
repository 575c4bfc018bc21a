#pragma once

// The host's calling errors: the domain and the codes the calling service
// raises.

#include "app/Async/Error.h"

inline constexpr const char* kQEMCallingErrorDomain = "QEMCallingErrorDomain";

enum class QEMCallingErrorCode : long {
  noContacts = 0,
  multipleContacts = 1,
  invalidResolveInfo = 2,
  permissionRequestFailed = 3,
  unused = 4,
  microphonePermissionRequired = 5,
  cameraPermissionRequired = 6,
  refused = 7,
};

inline Error QEMCallingError(QEMCallingErrorCode code) {
  return Error(kQEMCallingErrorDomain, static_cast<long>(code));
}
