#pragma once

#include "app/Logging/EUKLog.h"
#include "qem/QEMHostLogMetadata.h"

// Every tab-bar log line is a fault line of the host.
#define QEM_TAB_BAR_FAULT(format, ...) \
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)
