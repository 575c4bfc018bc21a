#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/dispatch/DispatchQueue.h"
#include "qem/Services/CrashReport/VDLCrashpadServices.h"

// The crash-reporting service of this build: our own in-process handler
// (QEMCrashSignalHandler) writing into a report database of three folders:
// "pending" (written by the handler), "awaiting-upload" (processed, not yet
// uploaded) and "completed".
class VDLCrashpadController : public VDLCrashpadService,
                              public VDLCrashpadPrivateService,
                              public std::enable_shared_from_this<VDLCrashpadController> {
 public:
  // The annotation holding the serialised metric extension.
  static constexpr const char* kMetricExtensionAnnotation = "metricExtension";
  // Completed reports kept on disk.
  static constexpr size_t kCompletedReportsKept = 20;

  explicit VDLCrashpadController(std::shared_ptr<const VDLCrashProcessingConfiguration> configuration);

  bool start(std::optional<Error>& error) override;
  bool started() const override { return started_.load(); }
  std::shared_ptr<const VDLCrashProcessingConfiguration> crashProcessingConfiguration() const override {
    return configuration_;
  }
  std::shared_ptr<YOXPromise> processCrashReports() override;

  std::optional<Error> setMetricExtension(const VDLMetricExtension& extension) override;
  void setUploadConsent(bool consent) override;

  const std::filesystem::path& databaseDirectory() const { return databaseDirectory_; }
  std::filesystem::path pendingDirectory() const { return databaseDirectory_ / "pending"; }
  std::filesystem::path awaitingUploadDirectory() const { return databaseDirectory_ / "awaiting-upload"; }
  std::filesystem::path completedDirectory() const { return databaseDirectory_ / "completed"; }
  const platform::dispatch::QueuePtr& queue() const { return queue_; }

 private:
  std::vector<VDLIosCrashReport> processOnQueue();
  void uploadAwaitingReportsOnQueue(const std::string& endpoint);
  void pruneCompletedOnQueue();

  const std::shared_ptr<const VDLCrashProcessingConfiguration> configuration_;
  const std::filesystem::path databaseDirectory_;
  const platform::dispatch::QueuePtr queue_;
  std::atomic<bool> started_{false};
  // Read and written on queue_ only.
  bool uploadConsent_ = false;
};

// Options are optional: without them reports are written and never uploaded.
SRL_CONFIGURED_IMPLEMENTATION(VDLCrashpadController, VDLCrashProcessingConfiguration, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, VDLCrashpadService, VDLCrashpadPrivateService) {
  auto configuration = context.configuration();
  if (!configuration) configuration = VDLCrashProcessingConfigurationBuilder::builder().build();
  return std::make_shared<VDLCrashpadController>(configuration);
}
