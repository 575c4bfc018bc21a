// The registry's side of the meeting guest's lifecycle: the factory and the
// neighbours answered from the bound services.

#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Dispatch/QEMDispatch.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Util/EUKPseudonymousIDStore.h"
#include "orvandakit/Clients/Qem/AppLifecycleService/TUOGuestAppLifecycleServiceImpl.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsDeps.h"
#include "orvandakit/Services/AppLifecycleService/AppLifecycleServiceImpl.h"
#include "orvandakit/Services/CallKitHost/TUOCallKitHostService.h"
#include "orvandakit/Services/DataExfiltrationProtectionIdentityService/DataExfiltrationProtectionServices.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/Neighbours.h"
#include "orvandakit/Services/SmallServices/SmallServiceLookups.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionService.h"
#include "platform/device/Device.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/Calling/Entities/QEMCallingService.h"

namespace {

using guest_lifecycle_deps::LifecycleImpressionReporter;

template <typename API>
std::shared_ptr<API> optionalService(SRLRegistry& registry, const SRLScopeTagSet& tags = {}) {
  return std::static_pointer_cast<API>(registry.internalOptionalService(&SRLAPIRecord<API>, tags));
}

template <typename API>
std::shared_ptr<API> requiredService(SRLRegistry& registry, const SRLScopeTagSet& tags = {}) {
  return std::static_pointer_cast<API>(registry.internalService(&SRLAPIRecord<API>, tags));
}

// Impressions go to the foreground account's default reporter; details are
// kept when that reporter can hold them.
class CodeReporterAdapter final : public LifecycleImpressionReporter {
 public:
  explicit CodeReporterAdapter(std::shared_ptr<in_call_deps::ImpressionCodeReporter> reporter)
      : reporter_(std::move(reporter)) {}
  void logImpression(int32_t code) override { reporter_->reportImpression(code); }
  void logImpression(int32_t code, const std::string& details) override {
    if (auto* detailed = dynamic_cast<ImpressionReporter*>(reporter_.get())) {
      detailed->reportImpressionWithAdditionalData(code, details);
    } else {
      reporter_->reportImpression(code);
    }
  }

 private:
  const std::shared_ptr<in_call_deps::ImpressionCodeReporter> reporter_;
};

class RegistryNeighbours final : public guest_lifecycle_deps::GuestAppLifecycleNeighbours {
 public:
  RegistryNeighbours(std::weak_ptr<SRLRegistry> registry, std::shared_ptr<TUODeviceExperimentsService> deviceExperiments)
      : registry_(std::move(registry)), deviceExperiments_(std::move(deviceExperiments)) {}

  void makeCallKitHostServiceExist() override {
    if (auto r = registry_.lock()) requiredService<TUOCallKitHostService>(*r);
  }
  void makeDataExfiltrationProtectionIdentityServiceExist() override {
    if (auto r = registry_.lock()) optionalService<DataExfiltrationProtectionIdentityService>(*r);
  }
  bool areWidgetsEnabled() override { return deviceExperiments_->areWidgetsEnabled(); }
  void makeWidgetServiceExist() override {
    if (auto r = registry_.lock()) optionalService<WidgetService>(*r);
  }
  // The call history and the impression service are not bound in every
  // build yet; without them the launch skips their steps quietly.
  void callHistoryApplicationDidFinishLaunching() override {
    auto r = registry_.lock();
    if (!r) return;
    if (auto history = optionalService<TUOCallHistoryEventService>(*r)) history->applicationDidFinishLaunching();
  }
  std::shared_ptr<LifecycleImpressionReporter> impressionReporter() override {
    auto r = registry_.lock();
    if (!r) return nullptr;
    auto factory = optionalService<in_call_deps::ImpressionServiceAppScopedFactory>(*r);
    auto service = factory ? factory->make() : nullptr;
    auto reporter = service ? service->defaultImpressionReporter() : nullptr;
    if (!reporter) return nullptr;
    return std::make_shared<CodeReporterAdapter>(std::move(reporter));
  }
  bool isNewShadowFeatureEnabled() override {
    auto r = registry_.lock();
    auto flag = r ? optionalService<QEMVorozevoNewShadowFeatureService>(*r) : nullptr;
    return flag && flag->enabled();
  }
  // The headless button kit draws no shadows, so there is nothing to switch.
  void enablePerformantShadow() override {}
  std::optional<float> monitoredBatteryLevel() override {
    auto power = platform::device::defaultDevice().power;
    if (!power) return std::nullopt;
    const platform::device::BatteryStatus status = power->battery();
    // Without a battery the platform cannot monitor one.
    if (status.state == platform::device::BatteryState::kUnknown) return std::nullopt;
    return static_cast<float>(status.level);
  }

  bool shouldRunStartupForApp(const EUKAccountIDRef& accountID, int64_t app) override {
    auto service = account<QEMAppAvailabilityService>(accountID, true);
    return service && service->shouldRunStartupForApp(app);
  }
  bool isUserPermissionServiceRunning(const EUKAccountIDRef& accountID) override {
    auto service = account<UserPermissionService>(accountID, true);
    return !service || service->isRunning();
  }
  void startUserPermissionService(const EUKAccountIDRef& accountID) override {
    if (auto service = account<UserPermissionService>(accountID, true)) service->start();
  }
  void syncExperiments(const EUKAccountIDRef& accountID) override {
    if (auto service = account<TUOExperimentsService>(accountID, true)) service->sync();
  }
  bool isCapableOfDirectQemCalling(const EUKAccountIDRef& accountID) override {
    auto service = account<QEMCallingService>(accountID, true);
    return service && service->isCapableOfDirectQemCalling();
  }
  void updateCallingCapabilitiesSharedSettings(const EUKAccountIDRef& accountID) override {
    if (auto service = account<QEMCallingService>(accountID, true)) service->updateCallingCapabilitiesSharedSettings();
  }
  void makeMissedCallNotificationManagerExist(const EUKAccountIDRef& accountID) override {
    account<MissedCallNotificationManager>(accountID, false);
  }
  // The account experiments carry no e-mail opt-in flag for the settings
  // screen yet, so the launch fetch stays off.
  bool isRuvelSettingsEmailOptInEnabled(const EUKAccountIDRef&) override { return false; }
  void fetchEmailOptInPreferenceFromBackend(const EUKAccountIDRef& accountID) override {
    if (auto manager = account<qem_settings_deps::TUOEmailOptInManager>(accountID, true)) {
      manager->fetchEmailOptInPreferenceFromBackendWithCompletion(nullptr);
    }
  }
  // The calendar store and the crash detector are not built yet: with none
  // bound the launch skips them instead of reporting each launch.
  Promise<Void> deleteCalendarEntriesOlderThanThreeDays(const EUKAccountIDRef& accountID) override {
    auto calendar = account<CalendarService>(accountID, false);
    if (!calendar) return Promise<Void>::resolved();
    return calendar->deleteEntriesOlderThanThreeDays();
  }
  void checkInCallCrash(const EUKAccountIDRef& accountID) override {
    if (auto detector = account<CrashDetector>(accountID, false)) detector->checkInCallCrash();
  }

 private:
  // Required lookups are reported by the registry when nothing is bound.
  template <typename API>
  std::shared_ptr<API> account(const EUKAccountIDRef& accountID, bool required) {
    auto r = registry_.lock();
    if (!r || !accountID) return nullptr;
    const SRLScopeTagSet tags = SRLScopeTagSetCreateWithOneTag(accountID);
    return required ? requiredService<API>(*r, tags) : optionalService<API>(*r, tags);
  }

  const std::weak_ptr<SRLRegistry> registry_;
  const std::shared_ptr<TUODeviceExperimentsService> deviceExperiments_;
};

// A Lazy of an optional service when an implementation is registered, else
// none.
template <typename API>
TUOGuestAppLifecycleServiceImpl::OptionalLazy<API> lazyWhenRegistered(SRLRegistry& registry) {
  if (!registry.internalHasImplementationForService(&SRLAPIRecord<API>)) return nullptr;
  std::weak_ptr<SRLRegistry> weakRegistry = registry.shared_from_this();
  return std::make_shared<Lazy<std::shared_ptr<API>>>([weakRegistry]() -> std::shared_ptr<API> {
    auto r = weakRegistry.lock();
    return r ? optionalService<API>(*r) : nullptr;
  });
}

}  // namespace

std::shared_ptr<TUOGuestAppLifecycleServiceImpl> TUOGuestAppLifecycleServiceImplMake(SRLRegistry& registry) {
  TUOGuestAppLifecycleServiceImpl::Services services;
  services.accountsService = requiredService<OIVAccountsService>(registry);
  services.appConfiguration = requiredService<orvandakit_settings_deps::TUOAppConfiguration>(registry);
  services.appLifecycleService = requiredService<AppLifecycleService>(registry);
  auto deviceExperiments = requiredService<TUODeviceExperimentsService>(registry);
  if (!services.accountsService || !services.appConfiguration || !services.appLifecycleService || !deviceExperiments) {
    return nullptr;  // reported by the registry
  }
  services.recentIncomingCallEventService = optionalService<TUORecentIncomingCallEventService>(registry);
  services.lumbrookDynamicLinksService = lazyWhenRegistered<LumbrookDynamicLinksService>(registry);
  services.belmarKitService = lazyWhenRegistered<QEMBelmarKitService>(registry);
  services.enablePseudonymousIDStore = [] { EUKPseudonymousIDStore::enable(); };
  services.neighbours = std::make_shared<RegistryNeighbours>(registry.shared_from_this(), std::move(deviceExperiments));
  auto dispatch = QEMDispatch::tuoInstance();
  if (!dispatch) vantrel::fatalProgrammingError("QEMDispatch tuoInstance is missing");
  services.defaultQueue = dispatch->defaultQueue();
  services.userDefaults = platform::storage::UserDefaults::standard();
  return TUOGuestAppLifecycleServiceImpl::create(std::move(services));
}

void TUOAddGuestAppLifecycleBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOGuestAppLifecycleService, TUOGuestAppLifecycleServiceImpl>();
  TUOAddAppLifecycleServiceBindings(builder);
}
