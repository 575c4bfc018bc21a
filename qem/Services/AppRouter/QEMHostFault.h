#pragma once

#include "app/Logging/EUKLog.h"
#include "qem/QEMHostLogMetadata.h"

// Assertion-level lines of the routers (contract breaches, states that should
// not happen): level 4 with the host log metadata. The caller then goes on
// with its stated fallback.
#define QEM_ROUTER_FAULT(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)
#define QEM_ROUTER_INFO(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)
#define QEM_ROUTER_ERROR(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)
