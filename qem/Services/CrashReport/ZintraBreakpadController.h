#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "platform/dispatch/DispatchQueue.h"

struct ZintraBreakpadControllerSettings {
  // Where crashes are written: "<id>.dmp" reports with a "Config-<id>" file
  // each until uploaded.
  std::filesystem::path folder;
  // Without one, nothing is uploaded.
  std::optional<std::string> uploadURL;
  // Time between upload passes while reports are pending.
  platform::dispatch::Duration reportInterval = std::chrono::seconds(3600);

  // The folder named by "BreakpadMinidumpLocation" in the environment, else
  // "<user caches>/Breakpad"; the endpoint of QEMCrashUploadEndpointSetting();
  // the interval from "BreakpadReportInterval" (seconds) when set.
  static ZintraBreakpadControllerSettings defaults();
};

// The crash controller of the older crash path: installs the crash handler
// writing into the Breakpad folder and uploads pending reports with the
// upload parameters. Upload parameters are also crash annotations, so each
// report carries the values current at its crash; those win over the
// uploading process's values of the same keys.
class ZintraBreakpadController : public std::enable_shared_from_this<ZintraBreakpadController> {
 public:
  using UploadCallback =
      std::function<void(const std::optional<std::string>& reportID, const std::optional<Error>& error)>;

  static constexpr const char* kConfigPrefix = "Config-";
  static constexpr const char* kDumpSuffix = ".dmp";

  // The process-wide controller, made from setSharedSettings' value or the
  // defaults on first use.
  static std::shared_ptr<ZintraBreakpadController> sharedInstance();
  // Only before the first sharedInstance().
  static void setSharedSettings(ZintraBreakpadControllerSettings settings);

  static std::shared_ptr<ZintraBreakpadController> create(ZintraBreakpadControllerSettings settings);

  // Installs the crash handler. |onMainThread| is accepted for the caller's
  // sake; the handler serves every thread.
  void start(bool onMainThread);
  bool isStarted() const { return started_.load(); }

  void addUploadParameter(const std::string& value, const std::string& key);
  void removeUploadParameter(const std::string& key);
  std::map<std::string, std::string> uploadParameters() const;

  // Called on the controller's queue after each upload attempt.
  void setUploadCallback(UploadCallback callback);
  // Enabling starts an upload pass; passes repeat every report interval while
  // reports are pending.
  void setUploadingEnabled(bool enabled);
  bool isUploadingEnabled() const { return uploadingEnabled_.load(); }
  // Runs one upload pass on the controller's queue, then |done| there.
  void uploadPendingReports(std::function<void()> done = nullptr);

  const ZintraBreakpadControllerSettings& settings() const { return settings_; }
  const platform::dispatch::QueuePtr& queue() const { return queue_; }

 private:
  explicit ZintraBreakpadController(ZintraBreakpadControllerSettings settings);
  void uploadPassOnQueue();
  // Uploads one pending report; false when the pass should stop.
  bool uploadOneOnQueue(const std::filesystem::path& config);
  void scheduleNextPassIfPending();

  const ZintraBreakpadControllerSettings settings_;
  const platform::dispatch::QueuePtr queue_;
  std::atomic<bool> started_{false};
  std::atomic<bool> uploadingEnabled_{false};
  std::atomic<bool> nextPassScheduled_{false};
  mutable std::mutex mutex_;
  std::map<std::string, std::string> parameters_;
  UploadCallback callback_;
};
