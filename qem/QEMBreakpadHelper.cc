#include "qem/QEMBreakpadHelper.h"

QEMBreakpadHelper& QEMBreakpadHelper::sharedHelper() {
  static auto* helper = new QEMBreakpadHelper();
  return *helper;
}

// The crash layer that writes reports comes with the host's crash reporting;
// until then the helper only records that start-up asked for it.
void QEMBreakpadHelper::registerCrashHandlers() { handlersRegistered_.store(true); }

void QEMBreakpadHelper::startUploading() { uploading_.store(true); }
