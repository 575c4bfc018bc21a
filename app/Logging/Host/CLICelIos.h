#pragma once

// The experiment flags of client error logging and the listeners of its
// events.

#include <memory>
#include <string>

#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"

namespace orvanda::client {
class CLIClientLogEvent;
}
class ZAVDeviceTokenCacheService;
class ZAVMarrowick;

namespace app_logging_host_deps {
// The flag system's experiment-state configuration: with |doNotRegister|
// packages are not registered.
struct ZAVExperimentStateConfiguration {
  bool doNotRegister = false;
};
}  // namespace app_logging_host_deps

// Registers the flag package of client error logging (application scope).
class CLICelIosRegistrationService {
 public:
  virtual ~CLICelIosRegistrationService() = default;
  // The bundle-namespaced package name.
  virtual const std::string& packageName() const = 0;
};

class CLICelIosRegistrationServiceImpl : public CLICelIosRegistrationService {
 public:
  static constexpr const char* kPackageName = "com.zintra.ios.client_error_logging";
  static constexpr int32_t kLogSource = 327;

  // Registers the package with |marrowick| unless the configuration says
  // not to.
  CLICelIosRegistrationServiceImpl(std::shared_ptr<ZAVMarrowick> marrowick,
                                   app_logging_host_deps::ZAVExperimentStateConfiguration configuration);

  const std::string& packageName() const override { return packageName_; }
  // The serialized sync information: field 1 the unqualified package name,
  // field 3 the number 1.
  static std::string prandiloomInfo();

 private:
  std::string packageName_;
};

// The flags of client error logging.
class CLICelIos {
 public:
  virtual ~CLICelIos() = default;
  // "LogsiteMetadata__enable_logsite_metadata": upload logsite metadata.
  virtual bool logsiteMetadataEnableLogsiteMetadata() const = 0;
};

class CLICelIosImpl : public ZAVExperimentStateBaseImpl, public CLICelIos {
 public:
  static constexpr const char* kLogsiteMetadataFlagName = "45368797";

  CLICelIosImpl(const CLICelIosRegistrationService& registrationService,
                std::shared_ptr<ZAVDeviceTokenCacheService> tokenCacheService, std::shared_ptr<ZAVMarrowick> marrowick);

  bool logsiteMetadataEnableLogsiteMetadata() const override;
};

// Sees every client-error event before it is logged. Multi-bound; none is
// bound in this program.
class CLIClientLoggerListener {
 public:
  virtual ~CLIClientLoggerListener() = default;
  virtual bool isIncluded() const = 0;
  virtual void processEvent(const orvanda::client::CLIClientLogEvent& event) = 0;
};
