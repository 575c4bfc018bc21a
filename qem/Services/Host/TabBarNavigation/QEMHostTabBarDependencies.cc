#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarDependencies.h"

#include <atomic>
#include <mutex>

#include "platform/ui/Screen.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTab.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

namespace {

template <typename API>
std::shared_ptr<API> optionalForAccount(const std::weak_ptr<SRLRegistry>& registry, const EUKAccountIDRef& account) {
  auto strong = registry.lock();
  if (!strong || !account) return nullptr;
  return std::static_pointer_cast<API>(
      strong->internalOptionalService(&SRLAPIRecord<API>, SRLScopeTagSetCreateWithOneTag(account)));
}

std::mutex gHookMutex;
QEMBreakpadUploadParameterSetter& breakpadSetter() {
  static QEMBreakpadUploadParameterSetter setter;
  return setter;
}
std::atomic<bool> gPerformantShadow{false};

}  // namespace

void QEMSetBreakpadUploadParameterSetter(QEMBreakpadUploadParameterSetter setter) {
  std::lock_guard lock(gHookMutex);
  breakpadSetter() = std::move(setter);
}

void QEMSetBreakpadUploadParameter(const std::string& value, const std::string& key) {
  QEMBreakpadUploadParameterSetter setter;
  {
    std::lock_guard lock(gHookMutex);
    setter = breakpadSetter();
  }
  if (setter) setter(value, key);
}

void QEMSetBottomNavigationBarPerformantShadowEnabled(bool enabled) { gPerformantShadow = enabled; }
bool QEMBottomNavigationBarPerformantShadowEnabled() { return gPerformantShadow; }

using Deps = QEMHostTabBarNavigationUpdatedServiceDependenciesImpl;

std::shared_ptr<OIVAccountsService> Deps::accountsService() const {
  return QEMRequiredInjector<OIVAccountsService>(registry_)();
}

std::shared_ptr<QEMAppAvailabilityService> Deps::appAvailabilityService(const Account& account) const {
  return QEMRequiredAccountInjector<QEMAppAvailabilityService>(registry_)(account);
}

std::shared_ptr<qem_tabbar_deps::QEMProtectedAppAvailabilityService> Deps::protectedAppAvailabilityService(
    const Account& account) const {
  return optionalForAccount<qem_tabbar_deps::QEMProtectedAppAvailabilityService>(registry_, account);
}

std::shared_ptr<QEMAppStateManager> Deps::appStateManager() const {
  return QEMRequiredInjector<QEMAppStateManager>(registry_)();
}

std::shared_ptr<QEMGuestTabBarService> Deps::guestTabBarService(int64_t tab, const Account& account) const {
  switch (tab) {
    case QEMHostTabMail:
      return optionalForAccount<VKMQuiroGuestTabBarService>(registry_, account);
    case QEMHostTabChat:
      return optionalForAccount<RUQChatGuestTabBarService>(registry_, account);
    case QEMHostTabGroups:
      return optionalForAccount<RUQGroupsGuestTabBarService>(registry_, account);
    case QEMHostTabCalls:
      return optionalForAccount<TUOCallsGuestTabBarService>(registry_, account);
    default:
      return nullptr;
  }
}

std::shared_ptr<QEMGuestBadgeService> Deps::guestBadgeService(int64_t tab, const Account& account) const {
  switch (tab) {
    case QEMHostTabMail:
      return optionalForAccount<VKMGuestBadgeService>(registry_, account);
    case QEMHostTabChat:
      return optionalForAccount<RUQChatGuestBadgeService>(registry_, account);
    case QEMHostTabGroups:
      return optionalForAccount<RUQGroupsGuestBadgeService>(registry_, account);
    case QEMHostTabCalls:
      return optionalForAccount<CallGuestBadgeService>(registry_, account);
    default:
      return nullptr;
  }
}

std::shared_ptr<QEMClientVisualElementService> Deps::clientVisualElementService(
    const Account& account) const {
  return QEMRequiredAccountInjector<QEMClientVisualElementService>(registry_)(account);
}

std::shared_ptr<QEMColorScheme> Deps::colorScheme() const {
  return QEMRequiredInjector<QEMColorScheme>(registry_)();
}

std::shared_ptr<QEMCrashReportMetadataService> Deps::crashReportMetadataService() const {
  return QEMRequiredInjector<QEMCrashReportMetadataService>(registry_)();
}

std::shared_ptr<QEMDeviceStable> Deps::deviceStable() const { return QEMRequiredInjector<QEMDeviceStable>(registry_)(); }

std::shared_ptr<QEMHostUpgradeService> Deps::hostUpgradeService() const {
  return QEMRequiredInjector<QEMHostUpgradeService>(registry_)();
}

std::shared_ptr<qem_tabbar_deps::QEMVellorNewShadowFeatureService> Deps::vellorNewShadowFeatureService() const {
  return QEMOptionalInjector<qem_tabbar_deps::QEMVellorNewShadowFeatureService>(registry_)();
}

std::shared_ptr<QEMMultiStackNavigationSupport> Deps::multiStackNavigationSupport() const {
  return QEMRequiredInjector<QEMMultiStackNavigationSupport>(registry_)();
}

std::shared_ptr<QEMNavigationService> Deps::navigationService() const {
  return QEMRequiredInjector<QEMNavigationService>(registry_)();
}

std::shared_ptr<QEMPerformanceMonitoringManagerService> Deps::performanceMonitoringManagerService() const {
  return QEMRequiredInjector<QEMPerformanceMonitoringManagerService>(registry_)();
}

std::shared_ptr<QEMAccountHelper> Deps::accountHelper() const {
  return QEMOptionalInjector<QEMAccountHelper>(registry_)();
}

platform::storage::UserDefaults::Ptr Deps::userDefaults() const { return platform::storage::UserDefaults::standard(); }

bool Deps::isPad() const {
  static const bool pad = platform::ui::Device::isPad();
  return pad;
}
