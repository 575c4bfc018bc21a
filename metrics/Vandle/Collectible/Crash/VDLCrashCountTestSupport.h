#pragma once

// Fakes shared by the crash-count tests.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "metrics/Vandle/Collectible/Crash/VDLBreakpadControllerProxy.h"
#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"

namespace vdl_crash_test {

// A Breakpad controller over a dump folder; enabling uploads "uploads"
// (deletes) every pending report, as the real one eventually does.
class FakeBreakpad : public VDLBreakpadRealController {
 public:
  explicit FakeBreakpad(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void start(bool) override { started_ = startSucceeds; }
  bool isStarted() const override { return started_; }
  void setUploadingEnabled(bool enabled) override {
    if (!enabled) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) std::filesystem::remove(entry.path());
  }
  void addUploadParameter(const std::string& value, const std::string& key) override {
    std::lock_guard lock(mutex_);
    parameters_[key] = value;
  }
  void removeUploadParameter(const std::string& key) override {
    std::lock_guard lock(mutex_);
    parameters_.erase(key);
  }
  std::map<std::string, std::string> uploadParameters() const override {
    std::lock_guard lock(mutex_);
    return parameters_;
  }
  std::filesystem::path minidumpLocation() const override { return folder_; }

  bool startSucceeds = true;

 private:
  const std::filesystem::path folder_;
  bool started_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> parameters_;
};

using Date = VDLBreakpadControllerProxy::Date;

// A file in |folder| whose modification date is |date|.
inline void writeFileDated(const std::filesystem::path& folder, const std::string& name, Date date) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name) << "report";
  std::filesystem::last_write_time(folder / name, std::chrono::file_clock::from_sys(date));
}

class RecordingManager : public VDLCollectibleManager {
 public:
  struct Transmission {
    std::shared_ptr<const VDLCollectedMetric> metric;
    VDLEventContextRef eventContext;
  };
  std::shared_ptr<VDLMetricScheduler> scheduler() override { return eventScheduler; }
  int64_t applicationState() override { return 1; }
  int64_t lowPowerMode() override { return 2; }
  void transmitCollectedMetric(const std::shared_ptr<const VDLCollectedMetric>& metric,
                               const VDLEventContextRef& eventContext) override {
    std::lock_guard lock(mutex_);
    transmissions_.push_back({metric, eventContext});
  }
  std::vector<Transmission> transmissions() const {
    std::lock_guard lock(mutex_);
    return transmissions_;
  }

  const std::shared_ptr<VDLEventScheduler> eventScheduler = std::make_shared<VDLEventScheduler>();

 private:
  mutable std::mutex mutex_;
  std::vector<Transmission> transmissions_;
};

}  // namespace vdl_crash_test
