#include "orvandakit/Services/FirstRunExperience/FirstUserExperienceServiceImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceViewController.h"

namespace {

// A required lookup: the registry must bind |API| in the given scope.
template <typename API>
FirstUserExperienceServiceDependencies::Injector<API> requiredInjector(std::weak_ptr<SRLRegistry> registry,
                                                                       SRLScopeTagSet tags) {
  return [registry = std::move(registry), tags]() -> std::shared_ptr<API> {
    auto strong = registry.lock();
    if (!strong) vantrel::fatalProgrammingError("FirstUserExperience: the registry is gone");
    auto service = std::static_pointer_cast<API>(strong->internalService(&SRLAPIRecord<API>, tags));
    if (!service) vantrel::fatalProgrammingError("FirstUserExperience: a required service has no binding");
    return service;
  };
}

}  // namespace

FirstUserExperienceServiceDependenciesImpl::FirstUserExperienceServiceDependenciesImpl(EUKAccountIDRef accountID,
                                                                                       Injectors injectors)
    : accountID_(std::move(accountID)), injectors_(std::move(injectors)) {
  if (!accountID_) {
    vantrel::fatalProgrammingError("accountID is required to construct FirstUserExperienceServiceDependenciesImpl");
  }
}

std::shared_ptr<FirstUserExperienceServiceDependenciesImpl> FirstUserExperienceServiceDependenciesImplMake(
    SRLRegistry& registry, const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) {
    vantrel::fatalProgrammingError("accountID is required to construct FirstUserExperienceServiceDependenciesImpl");
  }
  const std::weak_ptr<SRLRegistry> weakRegistry = registry.shared_from_this();
  const SRLScopeTagSet application{};
  const SRLScopeTagSet account = SRLScopeTagSetCreateWithOneTag(accountID);
  FirstUserExperienceServiceDependenciesImpl::Injectors injectors{
      requiredInjector<ColorScheme>(weakRegistry, application),
      requiredInjector<UNUserNotificationCenter>(weakRegistry, application),
      requiredInjector<TUODeviceExperimentsService>(weakRegistry, application),
      requiredInjector<EmailOptInManager>(weakRegistry, account),
      requiredInjector<ImpressionService>(weakRegistry, account),
      requiredInjector<PermissionManager>(weakRegistry, application),
      requiredInjector<VisualElementLoggingService>(weakRegistry, application),
  };
  return std::make_shared<FirstUserExperienceServiceDependenciesImpl>(std::move(accountID), std::move(injectors));
}

FirstUserExperienceServiceImpl::FirstUserExperienceServiceImpl(
    EUKAccountIDRef accountID, std::shared_ptr<FirstUserExperienceServiceDependencies> dependencies)
    : accountID_(std::move(accountID)), dependencies_(std::move(dependencies)) {
  if (!accountID_) vantrel::fatalProgrammingError("accountID is required to construct FirstUserExperienceServiceImpl");
}

bool FirstUserExperienceServiceImpl::shouldShowFirstUserExperience() {
  const auto permissions = dependencies_->permissionManagerInjector()();
  const int64_t camera = permissions->authorizationStatus(PermissionResourceType::camera);
  const int64_t microphone = permissions->authorizationStatus(PermissionResourceType::microphone);
  if (firstUserExperienceExternallyDisabled_) return false;
  return camera == PermissionAuthorizationStatusNotDetermined || microphone == PermissionAuthorizationStatusNotDetermined;
}

platform::ui::ViewController::Ptr FirstUserExperienceServiceImpl::firstUserExperienceViewControllerUsingChannel(
    std::shared_ptr<PHSChannel> channel) {
  FirstUserExperienceViewController::Collaborators collaborators;
  collaborators.permissionManager = dependencies_->permissionManagerInjector()();
  collaborators.colorScheme = dependencies_->colorSchemeInjector()();
  collaborators.deviceExperimentsService = dependencies_->deviceExperimentsServiceInjector()();
  collaborators.emailOptInManager = dependencies_->emailOptInManagerInjector()();
  collaborators.impressionReporter = dependencies_->impressionServiceInjector()()->impressionReporter();
  collaborators.userNotificationCenter = dependencies_->currentUNUserNotificationCenterInjector()();
  collaborators.visualElementLoggingService = dependencies_->visualElementLoggingServiceInjector()();
  return FirstUserExperienceViewController::create(accountID_, std::move(channel), std::move(collaborators));
}

std::shared_ptr<FirstUserExperienceServiceImpl> FirstUserExperienceServiceImplMake(SRLRegistry& registry,
                                                                                   const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct FirstUserExperienceServiceImpl");
  auto dependencies = std::static_pointer_cast<FirstUserExperienceServiceDependencies>(
      registry.internalService(&SRLAPIRecord<FirstUserExperienceServiceDependencies>, tags));
  if (!dependencies) {
    vantrel::fatalProgrammingError("FirstUserExperienceServiceDependencies_API gave no dependencies");
  }
  return std::make_shared<FirstUserExperienceServiceImpl>(std::move(accountID), std::move(dependencies));
}

void FirstUserExperienceAddBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<FirstUserExperienceServiceDependencies, FirstUserExperienceServiceDependenciesImpl>();
  builder.bind<QEMFirstUserExperienceService, FirstUserExperienceServiceImpl>();
}
