#include "orvandakit/Services/Experiments/MarrowickManagerImpl.h"

#include "flags/Marrowick/Crash/ZAVCrashpadAnnotation.h"
#include "metrics/Vandle/Collectible/Crash/VDLBreakpadControllerProxy.h"

namespace experiments_deps {

MarrowickManagerImpl::MarrowickManagerImpl(std::shared_ptr<MarrowickRegistrationProvider> registrationProvider)
    : registrationProvider_(std::move(registrationProvider)) {}

bool MarrowickManagerImpl::allowed() const {
  return registrationProvider_ && registrationProvider_->shouldAnnotateCrashReports();
}

void MarrowickManagerImpl::annotateBreakpadReports(
    const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>& flags) {
  if (!flags || !allowed()) return;
  const std::string ids = flags->experimentIDsString();
  if (ids.empty()) return;
  auto breakpad = VDLBreakpadController::sharedInstance();
  if (!breakpad || !breakpad->isStarted()) return;
  breakpad->addUploadParameter(ids, std::string(ZAVCrashpadAnnotation::kNamePrefix) + flags->package());
}

void MarrowickManagerImpl::annotateCrashpadReports(
    const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>& flags) {
  if (!flags || !allowed()) return;
  const std::string ids = flags->experimentIDsString();
  if (ids.empty()) return;
  ZAVCrashpadAnnotation::setExperimentIdsBase64(ids, flags->package());
}

}  // namespace experiments_deps
