#pragma once

// The least of the flag system, the identity library and the metrics service
// that the host flag service uses. Their own subsystems implement them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"

// The host's reader of every flag, for one user at a time.
class QEMAllFlags {
 public:
  virtual ~QEMAllFlags() = default;
  // The empty string reads the flags of no user.
  virtual void setUserID(const std::string& userID) = 0;
};

class QEMAllFlagsFeatureServiceForMigration {
 public:
  virtual ~QEMAllFlagsFeatureServiceForMigration() = default;
  virtual std::shared_ptr<QEMAllFlags> allFlags() = 0;
};

// The example flag of the device-stable package, offered by the device-stable
// flag service beside its other flags; found with dynamic_cast, so a service
// without it reads as off.
class QEMDeviceStableExampleFeature {
 public:
  virtual ~QEMDeviceStableExampleFeature() = default;
  virtual bool ExampleFeature__enabled() const = 0;
};

// The identity library's shared service.
class PUZSharedLibraryService {
 public:
  virtual ~PUZSharedLibraryService() = default;
};

// The flag system's account source over the identity library.
class ZAVMarrowickPUZAccountService {
 public:
  explicit ZAVMarrowickPUZAccountService(std::shared_ptr<PUZSharedLibraryService> sharedLibraryService)
      : sharedLibraryService_(std::move(sharedLibraryService)) {}
  const std::shared_ptr<PUZSharedLibraryService>& sharedLibraryService() const { return sharedLibraryService_; }

 private:
  std::shared_ptr<PUZSharedLibraryService> sharedLibraryService_;
};

class ZAVMarrowickSyncAfterConfiguration {
 public:
  // A null package name means every package.
  ZAVMarrowickSyncAfterConfiguration(std::optional<std::string> packageName, int64_t servingVersion)
      : packageName_(std::move(packageName)), servingVersion_(servingVersion) {}
  const std::optional<std::string>& packageName() const { return packageName_; }
  int64_t servingVersion() const { return servingVersion_; }

 private:
  std::optional<std::string> packageName_;
  int64_t servingVersion_;
};

// Syncs flags when the stored serving version is older than the configured
// one.
class ZAVMarrowickSyncAfter {
 public:
  // |syncNeeded| tells whether a sync had to run.
  using Callback = std::function<void(bool syncNeeded, const std::optional<Error>& error)>;
  virtual ~ZAVMarrowickSyncAfter() = default;
  virtual void syncExperimentsWithServer(std::shared_ptr<ZAVMarrowickPUZAccountService> accountSource,
                                         const ZAVMarrowickSyncAfterConfiguration& configuration,
                                         Callback callback) = 0;
};

// The log sources of the performance-metrics service, offered by it beside
// its start; found with dynamic_cast, so a service without it adds none.
class QEMVandleLogSources {
 public:
  virtual ~QEMVandleLogSources() = default;
  virtual std::vector<int32_t> logSources() const = 0;
};

// The account-menu library's source of the log sources it registers.
class VIXMarrowickLogSourcesProvider {
 public:
  virtual ~VIXMarrowickLogSourcesProvider() = default;
  virtual std::vector<int32_t> logSourcesToRegisterWithOneZintraExperiments() const = 0;
};

SRL_API(QEMAllFlagsFeatureServiceForMigration, SRLScopeTypeApplication);
SRL_API(PUZSharedLibraryService, SRLScopeTypeApplication);
SRL_API(ZAVMarrowickSyncAfter, SRLScopeTypeApplication);
SRL_API(VIXMarrowickLogSourcesProvider, SRLScopeTypeApplication);
