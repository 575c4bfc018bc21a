#pragma once

// How the performance library's crash reporting processes crashes: the
// configuration the crash-reporting implementation receives as its options.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// Where processed reports are uploaded. Without an endpoint nothing is ever
// uploaded: there is no built-in default server.
class VDLCrashServerConfiguration {
 public:
  static VDLCrashServerConfiguration enabledWithEndpoint(std::optional<std::string> endpoint) {
    return VDLCrashServerConfiguration(std::move(endpoint));
  }
  const std::optional<std::string>& endpoint() const { return endpoint_; }

 private:
  explicit VDLCrashServerConfiguration(std::optional<std::string> endpoint) : endpoint_(std::move(endpoint)) {}
  std::optional<std::string> endpoint_;
};

// When pending reports are processed: only when the application asks, or
// when the application did finish launching.
class VDLCrashProcessingScheduling {
 public:
  static VDLCrashProcessingScheduling manualProcessing() { return VDLCrashProcessingScheduling(false); }
  static VDLCrashProcessingScheduling appDidFinishLaunching() { return VDLCrashProcessingScheduling(true); }

  template <typename Manual, typename AppDidFinishLaunching>
  auto matchManualProcessing(Manual manual, AppDidFinishLaunching appDidFinishLaunching) const {
    return atLaunch_ ? appDidFinishLaunching() : manual();
  }
  bool isManual() const { return !atLaunch_; }

 private:
  explicit VDLCrashProcessingScheduling(bool atLaunch) : atLaunch_(atLaunch) {}
  bool atLaunch_;
};

// Write crash reports only, or write them and upload them.
class VDLCrashProcessingBehavior {
 public:
  static VDLCrashProcessingBehavior writeCrashOnly() { return VDLCrashProcessingBehavior(); }
  static VDLCrashProcessingBehavior writeAndUploadCrashesWithCrashServerConfiguration(
      VDLCrashServerConfiguration server, VDLCrashProcessingScheduling scheduling) {
    return VDLCrashProcessingBehavior(std::move(server), scheduling);
  }

  // |writeAndUpload| receives the server configuration and the scheduling.
  template <typename WriteOnly, typename WriteAndUpload>
  auto matchWriteCrashOnly(WriteOnly writeOnly, WriteAndUpload writeAndUpload) const {
    return upload_ ? writeAndUpload(upload_->first, upload_->second) : writeOnly();
  }
  bool uploads() const { return upload_.has_value(); }
  std::optional<std::string> endpoint() const { return upload_ ? upload_->first.endpoint() : std::nullopt; }

 private:
  VDLCrashProcessingBehavior() = default;
  VDLCrashProcessingBehavior(VDLCrashServerConfiguration server, VDLCrashProcessingScheduling scheduling)
      : upload_(std::make_pair(std::move(server), scheduling)) {}
  std::optional<std::pair<VDLCrashServerConfiguration, VDLCrashProcessingScheduling>> upload_;
};

enum VDLCrashHandlerScheduling : int64_t {
  // The application starts the handler.
  VDLCrashHandlerSchedulingApplication = 0,
  // The continuous collectible starts it when it is created.
  VDLCrashHandlerSchedulingCollectibleInitialization = 1,
};

class VDLCrashProcessingConfiguration {
 public:
  const std::string& productID() const { return productID_; }
  const VDLCrashProcessingBehavior& crashProcessingBehavior() const { return behavior_; }
  int64_t crashHandlerScheduling() const { return handlerScheduling_; }
  // The report database; empty: "<data root>/crashpad".
  const std::filesystem::path& databaseDirectory() const { return databaseDirectory_; }
  // The "ver" and "plat" annotations; empty: the main bundle's version and
  // the platform's name.
  const std::string& version() const { return version_; }
  const std::string& platform() const { return platform_; }

 private:
  friend class VDLCrashProcessingConfigurationBuilder;
  std::string productID_;
  VDLCrashProcessingBehavior behavior_ = VDLCrashProcessingBehavior::writeCrashOnly();
  int64_t handlerScheduling_ = VDLCrashHandlerSchedulingApplication;
  std::filesystem::path databaseDirectory_;
  std::string version_;
  std::string platform_;
};

class VDLCrashProcessingConfigurationBuilder {
 public:
  static VDLCrashProcessingConfigurationBuilder builder() { return {}; }
  VDLCrashProcessingConfigurationBuilder& setProductID(std::string productID) {
    configuration_.productID_ = std::move(productID);
    return *this;
  }
  VDLCrashProcessingConfigurationBuilder& setCrashProcessingBehavior(VDLCrashProcessingBehavior behavior) {
    configuration_.behavior_ = std::move(behavior);
    return *this;
  }
  VDLCrashProcessingConfigurationBuilder& setCrashHandlerScheduling(int64_t scheduling) {
    configuration_.handlerScheduling_ = scheduling;
    return *this;
  }
  VDLCrashProcessingConfigurationBuilder& setDatabaseDirectory(std::filesystem::path directory) {
    configuration_.databaseDirectory_ = std::move(directory);
    return *this;
  }
  VDLCrashProcessingConfigurationBuilder& setVersion(std::string version) {
    configuration_.version_ = std::move(version);
    return *this;
  }
  VDLCrashProcessingConfigurationBuilder& setPlatform(std::string platform) {
    configuration_.platform_ = std::move(platform);
    return *this;
  }
  std::shared_ptr<VDLCrashProcessingConfiguration> build() const {
    return std::make_shared<VDLCrashProcessingConfiguration>(configuration_);
  }

 private:
  VDLCrashProcessingConfiguration configuration_;
};
