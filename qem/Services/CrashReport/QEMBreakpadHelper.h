#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/UserDefaults.h"

class PHSBroadcast;
class PHSChannel;
class QEMTracePeriod;
class QEMTracer;
class ZintraBreakpadController;

// Sent through the helper's broadcast; the only status is 1, start-up
// complete.
class QEMBreakpadStatusEvent {
 public:
  static constexpr int64_t kStatusStartUpComplete = 1;
  explicit QEMBreakpadStatusEvent(int64_t status) : status_(status) {}
  int64_t status() const { return status_; }

 private:
  int64_t status_;
};

inline constexpr const char* kQEMBreakpadCrashReportCountKey = "breakpadCrashReportCount";
inline constexpr const char* kQEMMostRecentUploadedCrashIDKey = "MostRecentUploadedCrashIDKey";
inline constexpr const char* kQEMModeExperimentStateForBreakpadKey = "kQemModeExperimentStateForBreakpadKey";

// Records an upload's outcome: the report id goes under
// "MostRecentUploadedCrashIDKey" of |defaults|.
void QEMBreakpadUploadCallback(const platform::storage::UserDefaults::Ptr& defaults,
                               const std::optional<std::string>& reportID, const std::optional<Error>& error);

// The older crash path: installs the crash handlers through the crash
// controller, sets the upload parameters, enables uploading, and watches the
// crash folder until the reports found at launch have been sent; then it
// announces that the crash start-up is complete.
class QEMBreakpadHelper : public std::enable_shared_from_this<QEMBreakpadHelper> {
 public:
  struct Dependencies {
    std::function<std::shared_ptr<ZintraBreakpadController>()> controller;
    platform::storage::UserDefaults::Ptr userDefaults;
    // The host's application state (3: background); 0 (unknown) when unset.
    std::function<int64_t()> applicationState;
    std::filesystem::path breakpadFolder;
    std::string bundleIdentifier;
    platform::dispatch::QueuePtr mainQueue;
    platform::dispatch::QueuePtr backgroundQueue;

    // The shared controller, standard user defaults, the crash folder of
    // ZintraBreakpadControllerSettings::defaults(), the main bundle's
    // identifier and the host's queues.
    static Dependencies defaults();
  };

  static QEMBreakpadHelper& sharedHelper();
  // The state source of the shared helper (the host's app-state manager).
  static void setApplicationStateProvider(std::function<int64_t()> provider);
  // A helper of its own, for tests and tools.
  static std::shared_ptr<QEMBreakpadHelper> create(Dependencies dependencies);

  void registerCrashHandlers();
  void startUploading();
  void setUploadParameter(const std::string& value, const std::string& key);
  std::optional<std::string> mostRecentUploadedCrashID() const;
  void subscribeToBreakpadStatusWithChannel(std::shared_ptr<PHSChannel> channel);
  // Whether the previous launch found pending reports (the shared helper's).
  static bool hasCrashReportsFromLastLaunch();
  bool isStartUploadComplete() const;

  void waitForCrashReportsToBeSent();
  void pollForCrashReportsAfterDelay();
  void pollForCrashReports();
  void notifyAppLifecycleBreakpadComplete();
  void notifyAppLifecycleBreakpadCompleteAfterDelay();
  // Deletes uploaded dumps: "*.dmp" entries without a pending "Config-"
  // file. |done| runs on the background queue afterwards.
  void cleanupSubmittedReports(std::function<void()> done = nullptr);

  // A random UUID in lower case without dashes.
  static std::string uuidString();
  const std::filesystem::path& breakpadFolder() const { return deps_.breakpadFolder; }
  int64_t crashReportsCount() const;
  std::vector<std::string> fetchDumpIDs() const;
  int64_t previousLaunchCrashReportCount() const { return previousLaunchCount_; }

  bool handlersRegistered() const { return handlersRegistered_.load(); }
  bool uploading() const { return uploading_.load(); }
  bool appStarted() const;

  // Polling cadence and limits.
  static constexpr platform::dispatch::Duration kPollBeforeStart = std::chrono::milliseconds(500);
  static constexpr platform::dispatch::Duration kPollAfterStart = std::chrono::seconds(2);
  static constexpr double kStartUpLimitForeground = 30;
  static constexpr double kStartUpLimitBackground = 15;
  static constexpr double kWaitLimit = 60;

 private:
  explicit QEMBreakpadHelper(Dependencies dependencies);
  double secondsNow() const;
  void closeUploadTraceSection();

  Dependencies deps_;
  const int64_t previousLaunchCount_;
  const std::shared_ptr<QEMTracer> tracer_;
  std::shared_ptr<PHSBroadcast> breakpadLifecycleBroadcast_;
  mutable std::recursive_mutex monitor_;
  std::vector<std::string> initialDumpIDs_;
  double startTime_ = 0;
  bool appStarted_ = false;
  bool startUploadComplete_ = false;
  std::shared_ptr<QEMTracePeriod> breakpadUploadTraceSection_;
  std::atomic<bool> handlersRegistered_{false};
  std::atomic<bool> uploading_{false};
};
