#pragma once

// The least of the neighbouring services the experiment services lean on
// (the app configuration is the settings module's stand-in): the device- and user-level flag packages and the
// flag-system manager of the meeting modules. Their own subsystems will
// implement them; the API names are theirs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"

namespace device_experiments_deps {

// What the manager asks of a flag package when it annotates crash reports.
class MarrowickFlagPackage {
 public:
  virtual ~MarrowickFlagPackage() = default;
  virtual std::string experimentIDsString() const = 0;
  virtual std::string package() const = 0;
};

// The flag-system manager of the meeting modules.
class MarrowickManager {
 public:
  virtual ~MarrowickManager() = default;
  // Adds the package's experiment ids as a Breakpad upload parameter.
  virtual void annotateBreakpadReports(const std::shared_ptr<MarrowickFlagPackage>& flags) = 0;
  // Sets the package's experiment ids as its crash annotation.
  virtual void annotateCrashpadReports(const std::shared_ptr<MarrowickFlagPackage>& flags) = 0;
};

// The meeting client's device-level flag package.
class TUODeviceStableFlags : public MarrowickFlagPackage {
 public:
#define TUO_DEVICE_STABLE_FLAG(type, property, flagName, defaultValue) virtual type property() const = 0;
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsTable.inc"
};

// Optional: a package name other than the default one.
class TUODeviceStableFlagsRegistrationService {
 public:
  virtual ~TUODeviceStableFlagsRegistrationService() = default;
  virtual std::string packageName() const = 0;
};

}  // namespace device_experiments_deps

SRL_API_DECLARATION(device_experiments_deps::MarrowickManager, "MarrowickManager", SRLScopeTypeApplication, false,
                    false);
SRL_API_DECLARATION(device_experiments_deps::TUODeviceStableFlags, "TUODeviceStableFlags", SRLScopeTypeApplication,
                    false, false);
SRL_API_DECLARATION(device_experiments_deps::TUODeviceStableFlagsRegistrationService,
                    "TUODeviceStableFlagsRegistrationService", SRLScopeTypeApplication, false, false);
