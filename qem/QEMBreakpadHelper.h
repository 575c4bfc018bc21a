#pragma once

#include <atomic>

// The older crash helper: installs its crash handlers and uploads pending
// reports.
class QEMBreakpadHelper {
 public:
  static QEMBreakpadHelper& sharedHelper();

  void registerCrashHandlers();
  void startUploading();

  bool handlersRegistered() const { return handlersRegistered_.load(); }
  bool uploading() const { return uploading_.load(); }

 private:
  std::atomic<bool> handlersRegistered_{false};
  std::atomic<bool> uploading_{false};
};
