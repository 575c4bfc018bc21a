#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsDeps.h"
#include "orvandakit/Services/Experiments/TUOExperimentsDeps.h"

namespace experiments_deps {

// The least of the meeting modules' flag-system manager: puts a package's
// experiment ids into crash reports when the build may (its registration
// provider says so: app channel above 1).
class MarrowickManagerImpl : public device_experiments_deps::MarrowickManager {
 public:
  explicit MarrowickManagerImpl(std::shared_ptr<MarrowickRegistrationProvider> registrationProvider);

  // As the Breakpad upload parameter "MarrowickExperimentIdsBase64-" + package,
  // when Breakpad is started.
  void annotateBreakpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>& flags) override;
  // As the package's crash annotation.
  void annotateCrashpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>& flags) override;

 private:
  bool allowed() const;
  const std::shared_ptr<MarrowickRegistrationProvider> registrationProvider_;
};

}  // namespace experiments_deps

SRL_IMPLEMENTATION(experiments_deps::MarrowickManagerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   device_experiments_deps::MarrowickManager) {
  // No registration provider is bound in every build; the manager then
  // answers that crash reports are not annotated.
  return std::make_shared<experiments_deps::MarrowickManagerImpl>(
      std::static_pointer_cast<experiments_deps::MarrowickRegistrationProvider>(context.registry().internalOptionalService(
          &SRLAPIRecord<experiments_deps::MarrowickRegistrationProvider>, {})));
}

class SRLBindingsModuleBuilder;
// The manager's least implementation (until the meeting modules' own).
void TUOAddMarrowickManagerBindings(SRLBindingsModuleBuilder& builder);
