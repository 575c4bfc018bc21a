#include "qem/Services/Feedback/QEMHostFeedbackServiceImpl.h"

#include <random>

#include "app/Dispatch/QEMDispatch.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/View.h"
#include "qem/Libraries/Logging/QEMLog.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "qem/Services/CrashReport/QEMBreakpadHelper.h"
#include "qem/Services/Feedback/QEMFeedbackReport.h"

namespace {

constexpr const char* kDeviceIdentifierKey = "com.zintra.qem.deviceId";

// The guests asked for feedback data, in this order.
struct GuestEntry {
  int64_t app;      // availability identifier
  int32_t guestID;  // guest app identifier
};
constexpr GuestEntry kGuests[] = {{QEMAppIdentifierMail, 0}, {QEMAppIdentifierChat, 1}, {QEMAppIdentifierMeetings, 4}};

std::string newUUIDString() {
  static const char digits[] = "0123456789ABCDEF";
  std::random_device device;
  std::string uuid;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) uuid.push_back('-');
    unsigned value = device() & 0xf;
    if (i == 12) value = 4;
    if (i == 16) value = 8 | (value & 3);
    uuid.push_back(digits[value]);
  }
  return uuid;
}

template <typename T>
std::shared_ptr<T> resolve(const QEMInjector<T>& injector) {
  return injector ? injector() : nullptr;
}

}  // namespace

// One round of asking the guests. Answers may arrive on any thread; the
// first of "all answered" and the time-out ends the round.
struct QEMHostFeedbackServiceImpl::Gathering {
  std::mutex mutex;
  size_t outstanding = 0;
  bool done = false;
  std::vector<std::shared_ptr<QEMGuestFeedbackService>> services;
  std::vector<std::shared_ptr<QEMGuestFeedbackAppData>> appData;
  GatherCompletion completion;
  platform::dispatch::QueuePtr mainQueue;

  // Posts the completion once, with the answers at hand.
  void finish() {
    GatherCompletion toRun;
    std::vector<std::shared_ptr<QEMGuestFeedbackService>> askedServices;
    std::vector<std::shared_ptr<QEMGuestFeedbackAppData>> answers;
    {
      std::lock_guard lock(mutex);
      if (done) return;
      done = true;
      toRun = std::move(completion);
      askedServices = services;
      answers = appData;
    }
    mainQueue->async([toRun, askedServices, answers] {
      if (toRun) toRun(askedServices, answers);
    });
  }
};

QEMHostFeedbackServiceDeps QEMHostFeedbackServiceDeps::fromRegistry(std::weak_ptr<SRLRegistry> registry,
                                                                    EUKAccountIDRef accountID) {
  auto accountScoped = [registry, accountID](const _SRLAPIRegistrationData* api, bool required) {
    return [registry, accountID, api, required]() -> SRLInstance {
      auto strong = registry.lock();
      if (!strong || !accountID) return nullptr;
      auto tags = SRLScopeTagSetCreateWithOneTag(accountID);
      return required ? strong->internalService(api, tags) : strong->internalOptionalService(api, tags);
    };
  };
  auto typed = [](auto erased, auto* tag) {
    using API = std::remove_pointer_t<decltype(tag)>;
    return QEMInjector<API>([erased] { return std::static_pointer_cast<API>(erased()); });
  };
  QEMHostFeedbackServiceDeps deps;
  deps.accountID = accountID;
  deps.appAvailabilityServiceInjector =
      typed(accountScoped(&SRLAPIRecord<QEMAppAvailabilityService>, true), (QEMAppAvailabilityService*)nullptr);
  deps.authorizationServiceInjector =
      typed(accountScoped(&SRLAPIRecord<PUZAuthorizationService>, true), (PUZAuthorizationService*)nullptr);
  deps.debugLoggingServiceInjector = QEMRequiredInjector<QEMDebugLoggingService>(registry);
  deps.deviceStableInjector = QEMRequiredInjector<QEMDeviceStable>(registry);
  deps.ruqFeedbackServiceInjector =
      typed(accountScoped(&SRLAPIRecord<RUQFeedbackService>, false), (RUQFeedbackService*)nullptr);
  deps.tuoFeedbackServiceInjector =
      typed(accountScoped(&SRLAPIRecord<TUOGuestFeedbackService>, false), (TUOGuestFeedbackService*)nullptr);
  deps.quiroFeedbackServiceInjector =
      typed(accountScoped(&SRLAPIRecord<VKMFeedbackService>, false), (VKMFeedbackService*)nullptr);
  auto factory = QEMOptionalInjector<MWFeedbackServiceFactory>(registry);
  deps.feedbackServiceInjector = [factory](std::shared_ptr<QEMSessionFetcherService> fetcher,
                                           std::shared_ptr<MWFeedbackServiceConfiguration> configuration) {
    auto made = factory();
    return made ? made->makeWithFetcherService(std::move(fetcher), std::move(configuration)) : nullptr;
  };
  deps.hostAuthorizationScopesServiceInjector = QEMRequiredInjector<QEMHostAuthorizationScopesService>(registry);
  deps.navigationServiceInjector = QEMRequiredInjector<QEMNavigationService>(registry);
  deps.snackbarManagerInjector = QEMOptionalInjector<QEMSnackbarManager>(registry);
  deps.SSOServiceInjector = QEMRequiredInjector<SSOService>(registry);
  deps.accountHelperInjector = QEMOptionalInjector<QEMAccountHelper>(registry);
  deps.mostRecentUploadedCrashID = [] { return QEMBreakpadHelper::sharedHelper().mostRecentUploadedCrashID(); };
  deps.deviceIdentifier = [] { return QEMHostFeedbackServiceImpl::deviceIdentifier(); };
  deps.mainQueue = QEMDispatch::hostInstance()->mainQueue();
  return deps;
}

QEMHostFeedbackServiceImpl::QEMHostFeedbackServiceImpl(QEMHostFeedbackServiceDeps deps,
                                                       std::shared_ptr<const QEMHostFeedbackServiceImplOptions> options)
    : deps_([&] {
        if (!deps.mainQueue) deps.mainQueue = platform::dispatch::DispatchQueue::main();
        return std::move(deps);
      }()),
      options_(std::move(options)),
      serialQueue_(QEMDispatch::hostInstance()->createQueueWithLabel(
          "QEMHostFeedbackServiceImplQueue",
          platform::dispatch::QueueAttributes::serial(platform::dispatch::QoS::UserInitiated))) {}

QEMHostFeedbackServiceImpl::~QEMHostFeedbackServiceImpl() = default;

void QEMHostFeedbackServiceImpl::presentFeedbackForGuestAppIdentifier(int64_t guestAppIdentifier) {
  presentFeedbackForGuestAppIdentifier(guestAppIdentifier, true, nullptr, std::nullopt, std::nullopt);
}

void QEMHostFeedbackServiceImpl::presentFeedbackForGuestAppIdentifier(
    int64_t guestAppIdentifier, std::shared_ptr<QEMFeedbackPSDGenerator> dxpFeedbackGenerator) {
  presentFeedbackForGuestAppIdentifier(guestAppIdentifier, true, std::move(dxpFeedbackGenerator), std::nullopt,
                                       std::nullopt);
}

void QEMHostFeedbackServiceImpl::presentFeedbackForGuestAppIdentifier(
    int64_t guestAppIdentifier, bool authenticated,
    const std::optional<std::map<std::string, std::string>>& productSpecificValues,
    const std::optional<std::string>& reportTagSuffix) {
  presentFeedbackForGuestAppIdentifier(guestAppIdentifier, authenticated, nullptr, productSpecificValues,
                                       reportTagSuffix);
}

void QEMHostFeedbackServiceImpl::presentFeedbackForGuestAppIdentifier(
    int64_t guestAppIdentifier, bool authenticated, std::shared_ptr<QEMFeedbackPSDGenerator> dxpFeedbackGenerator,
    const std::optional<std::map<std::string, std::string>>& productSpecificValues,
    const std::optional<std::string>& reportTagSuffix) {
  // One form at a time: a request while one is being gathered or shown
  // opens nothing.
  if (state_ != FlowState::Idle) {
    QEM_LOG(EUKLogLevelInfo, LogMessage("Feedback is already being prepared or shown; ignoring the request."));
    return;
  }
  state_ = FlowState::Gathering;
  std::weak_ptr<QEMHostFeedbackServiceImpl> weak = weak_from_this();
  gatherFeedbackDataWithCompletion([weak, guestAppIdentifier, authenticated, dxpFeedbackGenerator,
                                    productSpecificValues, reportTagSuffix](
                                       std::vector<std::shared_ptr<QEMGuestFeedbackService>> services,
                                       std::vector<std::shared_ptr<QEMGuestFeedbackAppData>> appData) {
    auto self = weak.lock();
    if (!self) return;
    self->guestFeedbackServices_ = std::move(services);
    self->appDataArray_ = appData;

    QEMFeedbackReportInputs inputs;
    inputs.guestAppIdentifier = guestAppIdentifier;
    inputs.dxpGenerator = dxpFeedbackGenerator;
    inputs.appData = std::move(appData);
    if (productSpecificValues) inputs.productSpecificValues = *productSpecificValues;
    inputs.reportTagSuffix = reportTagSuffix;
    inputs.reportTag = self->options_ ? self->options_->reportTag() : std::string();
    inputs.buildType = self->options_ ? self->options_->buildType() : std::string();
    inputs.ssoService = resolve(self->deps_.SSOServiceInjector);
    inputs.screenshot = self->screenShotImage_;
    if (inputs.screenshot && self->deps_.jpegSize) inputs.screenshotJPEGSize = self->deps_.jpegSize(*inputs.screenshot);
    inputs.logArchives = std::dynamic_pointer_cast<QEMDebugLogArchives>(resolve(self->deps_.debugLoggingServiceInjector));
    inputs.deviceIdentifier = self->deps_.deviceIdentifier ? self->deps_.deviceIdentifier() : std::string();
    auto deviceStable = resolve(self->deps_.deviceStableInjector);
    if (!(deviceStable && deviceStable->CrashpadMigrationFeature__enabled()) && self->deps_.mostRecentUploadedCrashID) {
      inputs.mostRecentCrashID = self->deps_.mostRecentUploadedCrashID();
    }
    auto helper = resolve(self->deps_.accountHelperInjector);
    inputs.userType = helper && self->deps_.accountID ? helper->userTypeFromAccountID(self->deps_.accountID) : 0;
    inputs.darkInterface = platform::ui::TraitCollection::current().isDark();
    inputs.now = platform::dispatch::clock().wallNow();
    auto configuration = QEMBuildFeedbackConfiguration(inputs);

    auto fetcher = self->createFetcherAuthenticated(authenticated);
    auto service = self->deps_.feedbackServiceInjector ? self->deps_.feedbackServiceInjector(fetcher, configuration)
                                                       : nullptr;
    self->presentWithFeedbackService(service);
  });
}

void QEMHostFeedbackServiceImpl::presentWithFeedbackService(const std::shared_ptr<MWFeedbackService>& service) {
  std::optional<Error> error;
  bool started = false;
  if (service) {
    service->setDelegate(weak_from_this());
    feedbackService_ = service;
    auto navigation = resolve(deps_.navigationServiceInjector);
    started = service->startFlowWithPresentingController(navigation ? navigation->modalPresenterViewController() : nullptr,
                                                         error);
  } else {
    error = Error("com.zintra.qem.QEMHostFeedbackService", 1,
                  {{kErrorLocalizedDescriptionKey, std::string("No feedback library is available.")}});
  }
  if (!started) {
    QEM_LOG(EUKLogLevelError, (LogMessage{"Error trying to present Quispa feedback: ",
                                          LogValue(error ? error->description() : std::string("unknown"))}));
    // A flow that never showed must not block the next request.
    state_ = FlowState::Idle;
    feedbackService_ = nullptr;
    guestFeedbackServices_.clear();
    appDataArray_.clear();
    return;
  }
  state_ = FlowState::Presenting;
  if (auto snackbars = resolve(deps_.snackbarManagerInjector)) snackbars->registerDelegate(shared_from_this());
}

void QEMHostFeedbackServiceImpl::gatherFeedbackDataWithCompletion(GatherCompletion completion) {
  auto gathering = std::make_shared<Gathering>();
  gathering->completion = std::move(completion);
  gathering->mainQueue = deps_.mainQueue;
  auto availability = resolve(deps_.appAvailabilityServiceInjector);
  std::vector<std::pair<int32_t, std::shared_ptr<QEMGuestFeedbackService>>> asked;
  for (const GuestEntry& guest : kGuests) {
    if (!availability || !availability->shouldRunStartupForApp(guest.app)) continue;
    std::shared_ptr<QEMGuestFeedbackService> service;
    switch (guest.app) {
      case QEMAppIdentifierMail: service = resolve(deps_.quiroFeedbackServiceInjector); break;
      case QEMAppIdentifierChat: service = resolve(deps_.ruqFeedbackServiceInjector); break;
      default: service = resolve(deps_.tuoFeedbackServiceInjector); break;
    }
    if (service) asked.emplace_back(guest.guestID, service);
  }
  {
    std::lock_guard lock(gathering->mutex);
    gathering->outstanding = asked.size();
    for (auto& [id, service] : asked) gathering->services.push_back(service);
  }
  if (asked.empty()) {
    gathering->finish();
    return;
  }
  // Guests that never answer must not hold the flow.
  deps_.mainQueue->after(deps_.gatheringTimeout, [gathering] {
    bool timedOut = false;
    {
      std::lock_guard lock(gathering->mutex);
      timedOut = !gathering->done;
    }
    if (timedOut) QEM_LOG(EUKLogLevelError, LogMessage("Gathering feedback data timed out; going on without the rest."));
    gathering->finish();
  });
  auto serialQueue = serialQueue_;
  for (auto& [guestID, service] : asked) {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    service->createFeedbackDataWithCompletion(
        [gathering, serialQueue, guestID, service, answered](std::shared_ptr<QEMFeedbackData> data) {
          // Each guest counts once, however often it answers.
          if (answered->exchange(true)) return;
          bool allAnswered = false;
          serialQueue->sync([&] {
            std::lock_guard lock(gathering->mutex);
            if (gathering->done) return;
            gathering->appData.push_back(std::make_shared<QEMGuestFeedbackAppData>(guestID, data, service));
            allAnswered = --gathering->outstanding == 0;
          });
          if (allAnswered) gathering->finish();
        });
  }
}

void QEMHostFeedbackServiceImpl::feedbackFlowDismissedWithDismissalState(int64_t state) {
  state_ = FlowState::Idle;
  if (auto snackbars = resolve(deps_.snackbarManagerInjector)) snackbars->unregisterDelegate(shared_from_this());
  if (state == 0) {
    for (const auto& service : guestFeedbackServices_) {
      if (service) service->feedbackDidSubmit();
    }
  }
  screenShotImage_ = nullptr;
  feedbackService_ = nullptr;
  guestFeedbackServices_.clear();
  appDataArray_.clear();
}

double QEMHostFeedbackServiceImpl::snackbarBottomOffset() {
  auto navigation = resolve(deps_.navigationServiceInjector);
  auto presenter = navigation ? navigation->modalPresenterViewController() : nullptr;
  auto presented = presenter ? presenter->presentedViewController() : nullptr;
  if (presented) return presented->view()->safeAreaInsets().bottom;
  if (auto snackbars = resolve(deps_.snackbarManagerInjector)) snackbars->unregisterDelegate(shared_from_this());
  return 0;
}

std::shared_ptr<QEMSessionFetcherService> QEMHostFeedbackServiceImpl::createFetcherAuthenticated(bool authenticated) {
  auto fetcher = std::make_shared<QEMSessionFetcherService>();
  if (!authenticated || !deps_.accountID || deps_.accountID->isNoAccountID()) return fetcher;
  auto authorizationService = resolve(deps_.authorizationServiceInjector);
  auto scopes = resolve(deps_.hostAuthorizationScopesServiceInjector);
  if (!authorizationService) return fetcher;
  auto authorization =
      authorizationService->authorizationWithScopes(scopes ? scopes->scopes() : std::vector<std::string>());
  if (authorization) fetcher->authorizer = authorization->authorizer();
  return fetcher;
}

void QEMHostFeedbackServiceImpl::uploadPendingFeedbackReports() {
  auto configuration = std::make_shared<MWFeedbackServiceConfiguration>();
  auto service = deps_.feedbackServiceInjector
                     ? deps_.feedbackServiceInjector(createFetcherAuthenticated(true), configuration)
                     : nullptr;
  if (service) service->synchronizeWithZintraFeedback();
}

void QEMHostFeedbackServiceImpl::storeScreenshotOfScreen() {
  if (auto image = deps_.snapshotScreen ? deps_.snapshotScreen() : nullptr) screenShotImage_ = std::move(image);
}

void QEMHostFeedbackServiceImpl::storeScreenshot(platform::ui::Image::Ptr image) { screenShotImage_ = std::move(image); }

bool QEMHostFeedbackServiceImpl::isGathering() const { return state_ == FlowState::Gathering; }

bool QEMHostFeedbackServiceImpl::presentingFeedbackViewController() const { return state_ == FlowState::Presenting; }

std::string QEMHostFeedbackServiceImpl::deviceIdentifierFromDefaults(const platform::storage::UserDefaults::Ptr& defaults) {
  if (!defaults) return newUUIDString();
  if (auto stored = defaults->stringForKey(kDeviceIdentifierKey); stored && !stored->empty()) return *stored;
  std::string identifier = newUUIDString();
  defaults->setString(kDeviceIdentifierKey, identifier);
  return identifier;
}

std::string QEMHostFeedbackServiceImpl::deviceIdentifier() {
  static const std::string identifier = deviceIdentifierFromDefaults(platform::storage::UserDefaults::standard());
  return identifier;
}

void QEMAddFeedbackBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMHostFeedbackService, QEMHostFeedbackServiceImpl>();
  builder.addConfiguration<QEMHostFeedbackServiceImpl>([] {
    const QEMHostFeedbackServiceValues values = QEMQemAsVoskConfigurationProviders().hostFeedbackService();
    return std::make_shared<QEMHostFeedbackServiceImplOptions>(values.reportTag, values.buildType);
  });
}
