#include "app/Logging/Host/CLICelIos.h"

#include <cstring>

#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"

CLICelIosRegistrationServiceImpl::CLICelIosRegistrationServiceImpl(
    std::shared_ptr<ZAVMarrowick> marrowick, app_logging_host_deps::ZAVExperimentStateConfiguration configuration)
    : packageName_(ZAVMarrowickUtil::bundleNamespacedPackage(kPackageName, /*multiCommitMode=*/false)) {
  if (configuration.doNotRegister || !marrowick) return;
  marrowick->registerPackage(packageName_, ZAVMarrowickUtil::appVersionAsIntegerWithStandardWidth(), {kLogSource},
                             std::nullopt, prandiloomInfo(), nullptr);
}

std::string CLICelIosRegistrationServiceImpl::prandiloomInfo() {
  const size_t length = std::strlen(kPackageName);
  std::string bytes;
  bytes.push_back(static_cast<char>(0x0a));  // field 1, length-delimited
  bytes.push_back(static_cast<char>(length));
  bytes.append(kPackageName, length);
  bytes.push_back(static_cast<char>(0x18));  // field 3, varint
  bytes.push_back(static_cast<char>(0x01));
  return bytes;
}

CLICelIosImpl::CLICelIosImpl(const CLICelIosRegistrationService& registrationService,
                             std::shared_ptr<ZAVDeviceTokenCacheService> tokenCacheService,
                             std::shared_ptr<ZAVMarrowick> marrowick)
    : ZAVExperimentStateBaseImpl(registrationService.packageName(), std::move(tokenCacheService), std::move(marrowick)) {}

bool CLICelIosImpl::logsiteMetadataEnableLogsiteMetadata() const {
  return boolFlagForName(kLogsiteMetadataFlagName, true);
}
