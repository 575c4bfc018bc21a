#include "app/Application/QEMMediaLibraryLogging.h"

#include <rtc_base/logging.h>

#include "tolvaneskit/Signaling/MainThread/BOJMainThread.h"

int QEMMediaLibraryLogSeverity(const QEMDebugLoggingOptions& options) {
  if (!options.consoleLoggingEnabled) return rtc::LS_NONE;
  switch (options.minimumLevel) {
    case 0:
    case 1:
      return rtc::LS_VERBOSE;
    case 2:
      return rtc::LS_INFO;
    case 3:
      return rtc::LS_ERROR;
    default:
      // Faults only: the library reports none.
      return rtc::LS_NONE;
  }
}

void QEMApplyMediaLibraryLogLevel(const QEMDebugLoggingOptions& options) {
  BOJInstallMainThread();
  rtc::LogMessage::LogToDebug(static_cast<rtc::LoggingSeverity>(QEMMediaLibraryLogSeverity(options)));
}
