#include "qem/Services/Feedback/QEMHostFeedbackServiceImpl.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"

namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using platform::ui::ViewController;

class FakeNavigation : public QEMNavigationService {
 public:
  bool navigateToViewController(const ViewController::Ptr&) override { return true; }
  bool navigateToViewController(const ViewController::Ptr&, OIVNavigationOptions::Ptr) override { return true; }
  ViewController::Ptr closeTopViewController() override { return nullptr; }
  ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr) override { return nullptr; }
  void popToRootViewController() override {}
  void popToRootViewController(OIVNavigationOptions::Ptr) override {}
  void resetWithRootViewController(const ViewController::Ptr&) override {}
  std::vector<ViewController::Ptr> viewControllersInCurrentStack() override { return {}; }
  ViewController::Ptr modalPresenterViewController() override { return presenter; }
  void resetWithViewControllers(const std::vector<ViewController::Ptr>&, OIVNavigationOptions::Ptr) override {}
  void closeViewController(const ViewController::Ptr&, OIVNavigationOptions::Ptr) override {}
  void closeAllModalViewControllersWithOptions(OIVNavigationOptions::Ptr) override {}
  bool isViewControllerInSecondaryStack(const ViewController::Ptr&) override { return false; }
  ViewController::Ptr presenter = std::make_shared<ViewController>();
};

class FakeLibraryService : public MWFeedbackService {
 public:
  void setDelegate(std::weak_ptr<MWFeedbackServiceDelegate> d) override { delegate = d; }
  bool startFlowWithPresentingController(const ViewController::Ptr& presenter, std::optional<Error>& error) override {
    presentedOn = presenter;
    if (!succeeds) error = Error("MW", 2);
    return succeeds;
  }
  void synchronizeWithZintraFeedback() override { ++synchronizations; }
  std::weak_ptr<MWFeedbackServiceDelegate> delegate;
  ViewController::Ptr presentedOn;
  bool succeeds = true;
  int synchronizations = 0;
};

// A guest that answers when the test says so.
class FakeGuest : public TUOGuestFeedbackService {
 public:
  void createFeedbackDataWithCompletion(std::function<void(std::shared_ptr<QEMFeedbackData>)> completion) override {
    ++asked;
    pending = std::move(completion);
    if (answersAtOnce) answer("at once");
  }
  void answer(const std::string& log) {
    auto data = std::make_shared<QEMFeedbackData>();
    data->clientLog = log;
    // Like a real guest, answer once and let go of the completion: it holds
    // this guest.
    if (auto completion = std::exchange(pending, nullptr)) completion(data);
  }
  void feedbackDidSubmit() override { ++submitted; }
  std::function<void(std::shared_ptr<QEMFeedbackData>)> pending;
  bool answersAtOnce = false;
  int asked = 0;
  int submitted = 0;
};

class FakeChatGuest : public RUQFeedbackService {
 public:
  void createFeedbackDataWithCompletion(std::function<void(std::shared_ptr<QEMFeedbackData>)>) override { ++asked; }
  int asked = 0;
};

class FakeAvailability : public QEMAppAvailabilityService {
 public:
  bool isFeatureEnabledForApp(int64_t, int64_t app) const override { return shouldRunStartupForApp(app); }
  bool shouldRunStartupForApp(int64_t app) const override { return app != QEMAppIdentifierMail; }
  bool isVoskTabUIToggleAvailable() const override { return false; }
  int64_t qemConfigurationForLogging() const override { return 0; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel>) override {}
  EUKAccountIDRef accountID() const override { return nullptr; }
};

class FakeDeviceStable : public QEMDeviceStable {
 public:
  bool CrashpadMigrationFeature__enabled() const override { return crashpad; }
  bool crashpad = false;
};

class FakeAuthorizer : public PUZAuthorizer {};
class FakeAuthorization : public PUZAuthorizationService {
 public:
  std::shared_ptr<PUZAuthorization> authorizationWithScopes(const std::vector<std::string>&) override {
    return std::make_shared<PUZAuthorization>(authorizer);
  }
  std::shared_ptr<PUZAuthorizer> authorizer = std::make_shared<FakeAuthorizer>();
};

class FakeSnackbars : public QEMSnackbarManager {
 public:
  void registerDelegate(std::shared_ptr<QEMSnackbarManagerDelegate> d) override { delegate = d; }
  void unregisterDelegate(const std::shared_ptr<QEMSnackbarManagerDelegate>& d) override {
    if (delegate == d) delegate = nullptr;
  }
  std::shared_ptr<QEMSnackbarManagerDelegate> delegate;
};

class HostFeedbackTest : public ::testing::Test {
 protected:
  std::shared_ptr<QEMHostFeedbackServiceImpl> makeService(EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("1")) {
    QEMHostFeedbackServiceDeps deps;
    deps.accountID = account;
    deps.appAvailabilityServiceInjector = [] { return std::make_shared<FakeAvailability>(); };
    deps.authorizationServiceInjector = [this] { return authorization_; };
    deps.debugLoggingServiceInjector = [] { return nullptr; };
    deps.deviceStableInjector = [this] { return deviceStable_; };
    deps.ruqFeedbackServiceInjector = [this] { return chat_; };
    deps.feedbackServiceInjector = [this](std::shared_ptr<QEMSessionFetcherService> fetcher,
                                          std::shared_ptr<MWFeedbackServiceConfiguration> configuration) {
      fetchers_.push_back(fetcher);
      configurations_.push_back(configuration);
      library_ = std::make_shared<FakeLibraryService>();
      library_->succeeds = librarySucceeds_;
      return library_;
    };
    deps.tuoFeedbackServiceInjector = [this] { return meeting_; };
    deps.quiroFeedbackServiceInjector = [] { return nullptr; };
    deps.hostAuthorizationScopesServiceInjector = [] { return nullptr; };
    deps.navigationServiceInjector = [this] { return navigation_; };
    deps.snackbarManagerInjector = [this] { return snackbars_; };
    deps.SSOServiceInjector = [] { return nullptr; };
    deps.mostRecentUploadedCrashID = [] { return std::optional<std::string>("crash-1"); };
    deps.deviceIdentifier = [] { return std::string("DEVICE"); };
    deps.mainQueue = platform::dispatch::DispatchQueue::main();
    deps.gatheringTimeout = 5s;
    return std::make_shared<QEMHostFeedbackServiceImpl>(
        std::move(deps), std::make_shared<QEMHostFeedbackServiceImplOptions>("tag", "prod"));
  }

  platform::dispatch::ScopedManualClock clock_;
  std::shared_ptr<FakeGuest> meeting_ = std::make_shared<FakeGuest>();
  std::shared_ptr<FakeChatGuest> chat_ = std::make_shared<FakeChatGuest>();
  std::shared_ptr<FakeNavigation> navigation_ = std::make_shared<FakeNavigation>();
  std::shared_ptr<FakeDeviceStable> deviceStable_ = std::make_shared<FakeDeviceStable>();
  std::shared_ptr<FakeAuthorization> authorization_ = std::make_shared<FakeAuthorization>();
  std::shared_ptr<FakeSnackbars> snackbars_ = std::make_shared<FakeSnackbars>();
  std::shared_ptr<FakeLibraryService> library_;
  bool librarySucceeds_ = true;
  std::vector<std::shared_ptr<QEMSessionFetcherService>> fetchers_;
  std::vector<std::shared_ptr<MWFeedbackServiceConfiguration>> configurations_;
};

TEST_F(HostFeedbackTest, OneFormAtATimeAndGuestsHearOfTheSentReport) {
  chat_ = nullptr;
  auto service = makeService();
  service->storeScreenshot(platform::ui::Image::named("shot"));
  service->presentFeedbackForGuestAppIdentifier(4);
  EXPECT_TRUE(service->isGathering());
  // While the guests are asked, a second request opens nothing.
  service->presentFeedbackForGuestAppIdentifier(4);
  EXPECT_EQ(meeting_->asked, 1);
  meeting_->answer("meeting log");
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(configurations_.size(), 1u);
  EXPECT_TRUE(service->presentingFeedbackViewController());
  EXPECT_EQ(library_->presentedOn, navigation_->presenter);
  EXPECT_EQ(snackbars_->delegate, service);
  EXPECT_NE(configurations_[0]->systemLogs().find("meeting log"), std::string::npos);
  EXPECT_EQ(configurations_[0]->productSpecificValues().at("com.zintra.qem.mostRecentCrashID"), "crash-1");
  EXPECT_EQ(configurations_[0]->screenshot()->name(), "shot");
  ASSERT_TRUE(fetchers_[0]->authorizer);

  // While the form shows, a request opens nothing either.
  service->presentFeedbackForGuestAppIdentifier(4);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(meeting_->asked, 1);

  service->feedbackFlowDismissedWithDismissalState(0);
  EXPECT_EQ(meeting_->submitted, 1);
  EXPECT_FALSE(service->presentingFeedbackViewController());
  EXPECT_EQ(snackbars_->delegate, nullptr);

  meeting_->answersAtOnce = true;
  service->presentFeedbackForGuestAppIdentifier(4);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(configurations_.size(), 2u);
  // The screenshot went with the first flow.
  EXPECT_EQ(configurations_[1]->screenshot(), nullptr);
  service->feedbackFlowDismissedWithDismissalState(2);
  EXPECT_EQ(meeting_->submitted, 1);
}

TEST_F(HostFeedbackTest, GuestThatNeverAnswersIsLeftOutAfterTheTimeout) {
  meeting_->answersAtOnce = true;
  auto service = makeService();
  QEMLogCapture logs;
  service->presentFeedbackForGuestAppIdentifier(1);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(chat_->asked, 1);
  EXPECT_TRUE(configurations_.empty());
  clock_->advance(5s);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(configurations_.size(), 1u);
  EXPECT_EQ(logs.count("Gathering feedback data timed out", EUKLogLevelError), 1u);
  EXPECT_NE(configurations_[0]->systemLogs().find("qem.calls --- starting."), std::string::npos);
  EXPECT_EQ(configurations_[0]->systemLogs().find("qem.chat"), std::string::npos);
  EXPECT_EQ(configurations_[0]->productSpecificValues().at("com.zintra.qem.activeGuestApplication"), "qem.chat");
  EXPECT_TRUE(service->presentingFeedbackViewController());
}

TEST_F(HostFeedbackTest, FailedPresentationIsLoggedAndTheNextRequestWorks) {
  chat_ = nullptr;
  meeting_->answersAtOnce = true;
  librarySucceeds_ = false;
  auto service = makeService();
  QEMLogCapture logs;
  service->presentFeedbackForGuestAppIdentifier(4);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(logs.count("Error trying to present Quispa feedback: ", EUKLogLevelError), 1u);
  EXPECT_FALSE(service->presentingFeedbackViewController());
  librarySucceeds_ = true;
  service->presentFeedbackForGuestAppIdentifier(4);
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(service->presentingFeedbackViewController());
}

TEST_F(HostFeedbackTest, CrashIDOnlyWithTheOlderCrashPathAndNoAuthorizerWithoutAnAccount) {
  chat_ = nullptr;
  meeting_->answersAtOnce = true;
  deviceStable_->crashpad = true;
  auto service = makeService(EUKNoAccountID::sharedInstance());
  service->presentFeedbackForGuestAppIdentifier(4);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(configurations_.size(), 1u);
  EXPECT_FALSE(configurations_[0]->productSpecificValues().count("com.zintra.qem.mostRecentCrashID"));
  EXPECT_EQ(fetchers_[0]->authorizer, nullptr);
  EXPECT_EQ(service->createFetcherAuthenticated(false)->authorizer, nullptr);

  service->uploadPendingFeedbackReports();
  EXPECT_EQ(library_->synchronizations, 1);
}

TEST_F(HostFeedbackTest, SnackbarsSitAboveThePresentedForm) {
  auto service = makeService();
  snackbars_->registerDelegate(service);
  auto form = std::make_shared<ViewController>();
  navigation_->presenter->present(form, false);
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(navigation_->presenter->presentedViewController(), form);
  EXPECT_EQ(service->snackbarBottomOffset(), form->view()->safeAreaInsets().bottom);
  EXPECT_EQ(snackbars_->delegate, service);
  navigation_->presenter->dismiss(false);
  MainRunLoop::runUntilIdle();
  // No form any more: the service stops placing snackbars.
  EXPECT_EQ(service->snackbarBottomOffset(), 0);
  EXPECT_EQ(snackbars_->delegate, nullptr);
}

TEST(QEMHostFeedbackDeviceIdentifierTest, StoredOnceAndKept) {
  platform::storage::ScopedTemporaryHome home;
  auto defaults = platform::storage::UserDefaults::atPath(home.path() / "defaults.json");
  const std::string first = QEMHostFeedbackServiceImpl::deviceIdentifierFromDefaults(defaults);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(QEMHostFeedbackServiceImpl::deviceIdentifierFromDefaults(defaults), first);
  EXPECT_EQ(defaults->stringForKey("com.zintra.qem.deviceId"), std::optional<std::string>(first));
}

}  // namespace
