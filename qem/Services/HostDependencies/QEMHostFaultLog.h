#pragma once

#include "app/Logging/EUKLog.h"
#include "qem/QEMHostLogMetadata.h"

// Host fault lines (refused arguments, unsupported calls, states that should
// not happen): level 4 with the host log metadata. The caller then goes on
// with its fallback.
#define QEM_LOG_HOST_FAULT(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)
