#pragma once

// The media library (libwebrtc) writes its own log lines to standard error;
// they follow the program's console settings: nothing with --quiet, else the
// lines at or above --log-level.

#include "qem/QEMDefaultHostServices.h"

// The library's least severity for |options| (an rtc::LoggingSeverity).
int QEMMediaLibraryLogSeverity(const QEMDebugLoggingOptions& options);

// Applies it. Installs the library's main thread first, whose own set-up
// would otherwise reset the level when the first call starts.
void QEMApplyMediaLibraryLogLevel(const QEMDebugLoggingOptions& options);
