#include "orvandakit/Clients/Qem/CallingService/CallingServiceBindings.h"

#include <utility>

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "accounts/core/Navigation/OIVNavigationOptions.h"
#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionService.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

namespace {

using namespace calling_service_deps;

template <typename API>
std::shared_ptr<API> lookUp(const std::weak_ptr<SRLRegistry>& registry, const SRLScopeTagSet& tags) {
  auto strong = registry.lock();
  if (!strong) return nullptr;
  auto narrowed = SRLScopeTagSetMaskingWithScopes(tags, SRLScopeTypeAccount, SRLAPIDeclaration<API>::scope);
  if (!narrowed) return nullptr;
  return std::static_pointer_cast<API>(strong->internalOptionalService(&SRLAPIRecord<API>, *narrowed));
}

// Permission statuses of the call's permission manager: 1 granted.
constexpr int32_t kGranted = 1;
constexpr int32_t kCameraResource = 0;
constexpr int32_t kMicrophoneResource = 1;

OIVNavigationOptions::Ptr options(bool animated) {
  return OIVNavigationOptions::create(animated ? OIVNavigationOptionValueNotSet : OIVNavigationOptionValueNo,
                                      OIVNavigationOptionValueNotSet, {}, {}, nullptr);
}

class RegistryDependencies final : public CallingServiceDependencies {
 public:
  RegistryDependencies(std::weak_ptr<SRLRegistry> registry, SRLScopeTagSet tags)
      : registry_(std::move(registry)), tags_(std::move(tags)) {}

  int64_t appIdentifier() const override {
    auto configuration = lookUp<orvandakit_settings_deps::TUOAppConfiguration>(registry_, tags_);
    return configuration ? configuration->appIdentifier() : 0;
  }
  std::string productName() const override { return "Orvanda"; }
  bool isTrampolineForced() const override {
    auto experiments = lookUp<TUOExperimentsService>(registry_, tags_);
    return experiments && experiments->isTrampolineForced();
  }
  bool isOutgoingRingingDisabled() const override {
    auto experiments = lookUp<TUOExperimentsService>(registry_, tags_);
    return experiments && experiments->isOutgoingRingingDisabled();
  }
  std::string upgradeURL() const override {
    auto experiments = lookUp<TUOExperimentsService>(registry_, tags_);
    return experiments ? experiments->upgradeURL() : std::string();
  }
  std::optional<bool> userMayCreateMeetingSpace() const override {
    auto permissions = lookUp<UserPermissionService>(registry_, tags_);
    auto user = permissions ? permissions->user() : std::nullopt;
    if (!user) return std::nullopt;
    return user->mayCreateMeetingSpace();
  }
  bool hasActiveAccountWithId(const EUKAccountIDRef& accountID) const override {
    auto accounts = lookUp<OIVAccountsService>(registry_, tags_);
    return accounts && accounts->hasActiveAccountWithId(accountID);
  }
  std::shared_ptr<CallingCapabilityService> callingCapabilityService() override { return nullptr; }
  std::shared_ptr<ActiveCallMonitor> activeCallMonitor() override { return nullptr; }
  std::shared_ptr<OngoingCallMonitor> ongoingCallMonitor() override {
    return lookUp<OngoingCallMonitor>(registry_, tags_);
  }
  std::shared_ptr<VideoCallProvider> videoCallProvider() override {
    return lookUp<VideoCallProvider>(registry_, tags_);
  }
  std::shared_ptr<PSPublisher> userPermissionPublisher() override {
    return lookUp<UserPermissionService>(registry_, tags_);
  }
  std::shared_ptr<PSPublisher> appLifecyclePublisher() override { return nullptr; }

  Promise<int64_t> requestAccess(MediaPermission permission, const std::string&, const std::string&) override {
    auto manager = lookUp<call_context_deps::PermissionManager>(registry_, tags_);
    if (!manager) return Promise<int64_t>::withError(Error("CallingServicePermissions", 1));
    const int32_t resource = permission == MediaPermission::camera ? kCameraResource : kMicrophoneResource;
    manager->requestPermission(resource, true);
    // Anything but granted counts as denied (status 2 of the host's scale).
    return Promise<int64_t>::withValue(manager->permissionStatus(resource) == kGranted ? kPermissionAuthorized : 2);
  }
  std::any guestAppWillNavigate() override { return std::any(); }
  void guestAppDidFailToPresent(const std::any&) override {}
  void showSnackbar(const std::string& text, int64_t) override { EUK_LOG_INFO("Snackbar: %@", text); }
  void showCallFailureAlert() override {
    EUK_LOG_ERROR("Alert: %@", "This call cannot be placed. It's currently not supported.");
  }
  void navigateToViewController(const platform::ui::ViewController::Ptr& controller, bool animated) override {
    auto navigation = lookUp<QEMNavigationService>(registry_, tags_);
    if (!navigation) return;
    navigation->navigateToViewController(controller, options(animated));
  }
  bool isViewControllerVisible(const platform::ui::ViewController::Ptr& controller) override {
    auto view = controller ? controller->viewIfLoaded() : nullptr;
    return view && view->window();
  }
  bool isCallScreenInNavigation() override {
    auto navigation = lookUp<QEMNavigationService>(registry_, tags_);
    if (!navigation) return false;
    // No pre-join screen type exists yet; the in-call screens are found by type.
    for (const auto& controller : navigation->viewControllersInCurrentStack()) {
      if (std::dynamic_pointer_cast<VideoCallViewController>(controller)) return true;
    }
    for (auto controller = navigation->modalPresenterViewController(); controller;
         controller = controller->presentedViewController()) {
      if (std::dynamic_pointer_cast<VideoCallViewController>(controller)) return true;
    }
    return false;
  }
  void popToRootViewController(std::function<void()> completion) override {
    if (auto navigation = lookUp<QEMNavigationService>(registry_, tags_)) navigation->popToRootViewController();
    if (completion) completion();
  }
  void closeAllModalViewControllers(std::function<void()> completion) override {
    if (auto navigation = lookUp<QEMNavigationService>(registry_, tags_)) {
      navigation->closeAllModalViewControllersWithOptions(options(false));
    }
    if (completion) completion();
  }
  // The mute state's screen visibility has no owner yet.
  void setVideoCallNotVisible(const CallContextRef&) override {}

 private:
  const std::weak_ptr<SRLRegistry> registry_;
  const SRLScopeTagSet tags_;
};

}  // namespace

std::shared_ptr<CallingServiceImpl> CallingServiceImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct CallingServiceImpl");
  return CallingServiceImpl::make(accountID, std::make_shared<RegistryDependencies>(registry.weak_from_this(), tags));
}

void TUOAddCallingServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMCallingService, CallingServiceImpl>();
}
