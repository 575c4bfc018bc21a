#include "orvandakit/Services/MotionService/MotionServiceErrors.h"

Error MotionServiceError(AddActivityHandlerError error) {
  return Error(kAddActivityHandlerErrorDomain, static_cast<long>(error));
}

Error MotionServiceError(PermissionStatusError error) { return Error(kPermissionStatusErrorDomain, static_cast<long>(error)); }

AddActivityHandlerError AddActivityHandlerErrorFromPermissionStatusError(PermissionStatusError error) {
  switch (error) {
    case PermissionStatusError::missingUsageDescription:
      return AddActivityHandlerError::missingUsageDescription;
    case PermissionStatusError::unexpectedFailure:
      return AddActivityHandlerError::unexpectedFailure;
  }
  return AddActivityHandlerError::unexpectedFailure;
}
