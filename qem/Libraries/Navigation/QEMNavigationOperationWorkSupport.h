#pragma once

#include "app/Logging/EUKLog.h"
#include "qem/Libraries/Navigation/QEMNavigationOperation.h"
#include "qem/QEMHostLogMetadata.h"

// Shared by the works' sources.
#define QEM_NAV_LOG(level, format, ...) \
  EUK_LOG_WITH_METADATA((level), QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)

// A work run without a completion callback still needs one to call.
inline QEMNavigationOperationWork::CompletionCallback QEMWorkCompletionOrLogging(
    QEMNavigationOperationWork::CompletionCallback completion, uint64_t level) {
  if (completion) return completion;
  return [level] { QEM_NAV_LOG(level, "Empty completion completed found in a navigation operation."); };
}
