#include "flags/Marrowick/ExperimentState/QEMHostFlagPackages.h"

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"

namespace {

template <typename RegistrationService>
std::string packageName(const char* baseName, bool multiCommit) {
  if (auto service = SRLOptionalService<RegistrationService>()) {
    std::string name = service->packageName();
    if (!name.empty()) return name;
  }
  return ZAVMarrowickUtil::bundleNamespacedPackage(baseName, multiCommit);
}

}  // namespace

const std::string& QEMDeviceStableImpl::staticConfigPackage() {
  static const std::string name =
      packageName<QEMDeviceStableRegistrationService>("com.zintra.ios.Qem.device.stable", false);
  return name;
}
const std::string& QEMDeviceDynamicImpl::staticConfigPackage() {
  static const std::string name =
      packageName<QEMDeviceDynamicRegistrationService>("com.zintra.ios.Qem.device.dynamic", false);
  return name;
}
const std::string& QEMUserStableImpl::staticConfigPackage() {
  static const std::string name = packageName<QEMUserStableRegistrationService>("com.zintra.ios.Qem.user.stable", true);
  return name;
}
const std::string& QEMUserDynamicImpl::staticConfigPackage() {
  static const std::string name =
      packageName<QEMUserDynamicRegistrationService>("com.zintra.ios.Qem.user.dynamic", true);
  return name;
}

QEMDeviceStableImpl::QEMDeviceStableImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                                         std::shared_ptr<ZAVMarrowick> marrowick)
    : ZAVExperimentStateBaseImpl(staticConfigPackage(), std::move(deviceTokenCacheService), std::move(marrowick)) {}

#define QEM_DEFINE_GETTER(name, defaultValue) \
  bool QEMDeviceStableImpl::name() const { return boolFlagForName(#name, defaultValue); }
QEM_DEVICE_STABLE_FLAGS(QEM_DEFINE_GETTER)
#undef QEM_DEFINE_GETTER

QEMDeviceDynamicImpl::QEMDeviceDynamicImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                                           std::shared_ptr<ZAVMarrowick> marrowick)
    : ZAVExperimentStateBaseImpl(staticConfigPackage(), std::move(deviceTokenCacheService), std::move(marrowick)) {}

QEMUserStableImpl::QEMUserStableImpl(std::shared_ptr<const EUKAccountID> tumoAccountID,
                                     std::shared_ptr<ZAVMarrowick> marrowick,
                                     std::shared_ptr<ZAVTokenCacheService> userTokenCacheService)
    : ZAVExperimentStateBaseImpl(staticConfigPackage(), std::move(tumoAccountID), std::move(userTokenCacheService),
                                 std::move(marrowick)) {}
QEMUserStableImpl::QEMUserStableImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                                     std::shared_ptr<ZAVMarrowick> marrowick)
    : ZAVExperimentStateBaseImpl(staticConfigPackage(), std::move(deviceTokenCacheService), std::move(marrowick)) {}

#define QEM_DEFINE_GETTER(name, flagName) \
  bool QEMUserStableImpl::name() const { return boolFlagForName(flagName, false); }
QEM_USER_STABLE_FLAGS(QEM_DEFINE_GETTER)
#undef QEM_DEFINE_GETTER

QEMUserDynamicImpl::QEMUserDynamicImpl(std::shared_ptr<const EUKAccountID> tumoAccountID,
                                       std::shared_ptr<ZAVMarrowick> marrowick,
                                       std::shared_ptr<ZAVTokenCacheService> userTokenCacheService)
    : ZAVExperimentStateBaseImpl(staticConfigPackage(), std::move(tumoAccountID), std::move(userTokenCacheService),
                                 std::move(marrowick)) {}
QEMUserDynamicImpl::QEMUserDynamicImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                                       std::shared_ptr<ZAVMarrowick> marrowick)
    : ZAVExperimentStateBaseImpl(staticConfigPackage(), std::move(deviceTokenCacheService), std::move(marrowick)) {}

namespace {

std::shared_ptr<const EUKAccountID> accountOf(const SRLScopeTagRef& tag) {
  return std::dynamic_pointer_cast<const EUKAccountID>(tag);
}

}  // namespace

SRL_IMPLEMENTATION(QEMDeviceStableImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMDeviceStable) {
  return std::make_shared<QEMDeviceStableImpl>(SRLService<ZAVDeviceTokenCacheService>(), SRLService<ZAVMarrowick>());
}
SRL_IMPLEMENTATION(QEMDeviceDynamicImpl, ZAVScopeTypeExperimentForegroundSession, SRLLifetimeMemoized,
                   QEMDeviceDynamic) {
  return std::make_shared<QEMDeviceDynamicImpl>(SRLService<ZAVDeviceTokenCacheService>(), SRLService<ZAVMarrowick>());
}
SRL_IMPLEMENTATION(QEMUserStableImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, QEMUserStable) {
  auto account = accountOf(context.tag(0));
  if (!account) return nullptr;
  return std::make_shared<QEMUserStableImpl>(account, SRLService<ZAVMarrowick>(),
                                             SRLService<ZAVUserTokenCacheService>(context.tag(0)));
}
SRL_IMPLEMENTATION(QEMUserDynamicImpl, SRLScopeTypeAccount | ZAVScopeTypeExperimentForegroundSession,
                   SRLLifetimeMemoized, QEMUserDynamic) {
  auto account = accountOf(context.tag(0));
  if (!account) return nullptr;
  return std::make_shared<QEMUserDynamicImpl>(account, SRLService<ZAVMarrowick>(),
                                              SRLService<ZAVUserTokenCacheService>(context.tag(0)));
}

void QEMAddHostFlagPackageBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMDeviceStable, QEMDeviceStableImpl>();
  builder.bind<QEMDeviceDynamic, QEMDeviceDynamicImpl>();
  builder.bind<QEMUserStable, QEMUserStableImpl>();
  builder.bind<QEMUserDynamic, QEMUserDynamicImpl>();
  builder.declareUnbound<QEMDeviceStableRegistrationService>();
  builder.declareUnbound<QEMDeviceDynamicRegistrationService>();
  builder.declareUnbound<QEMUserStableRegistrationService>();
  builder.declareUnbound<QEMUserDynamicRegistrationService>();
}
