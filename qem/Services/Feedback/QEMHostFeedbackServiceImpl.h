#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "flags/QEMDeviceStable.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Libraries/Identity/QEMAccountHelper.h"
#include "qem/QEMHostServices.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/Authorization/QEMHostAuthorizationScopesService.h"
#include "qem/Services/Feedback/QEMFeedbackNeighbourServices.h"
#include "qem/Services/Feedback/QEMGuestFeedback.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

class QEMHostFeedbackServiceImplOptions {
 public:
  QEMHostFeedbackServiceImplOptions(std::string reportTag, std::string buildType)
      : reportTag_(std::move(reportTag)), buildType_(std::move(buildType)) {}
  const std::string& reportTag() const { return reportTag_; }
  const std::string& buildType() const { return buildType_; }

 private:
  std::string reportTag_;
  std::string buildType_;
};

// Every injector is called at each use.
struct QEMHostFeedbackServiceDeps {
  EUKAccountIDRef accountID;
  QEMInjector<QEMAppAvailabilityService> appAvailabilityServiceInjector;
  QEMInjector<PUZAuthorizationService> authorizationServiceInjector;
  QEMInjector<QEMDebugLoggingService> debugLoggingServiceInjector;
  QEMInjector<QEMDeviceStable> deviceStableInjector;
  QEMInjector<RUQFeedbackService> ruqFeedbackServiceInjector;
  // A new feedback library service for one flow.
  std::function<std::shared_ptr<MWFeedbackService>(std::shared_ptr<QEMSessionFetcherService>,
                                                   std::shared_ptr<MWFeedbackServiceConfiguration>)>
      feedbackServiceInjector;
  QEMInjector<TUOGuestFeedbackService> tuoFeedbackServiceInjector;
  QEMInjector<VKMFeedbackService> quiroFeedbackServiceInjector;
  QEMInjector<QEMHostAuthorizationScopesService> hostAuthorizationScopesServiceInjector;
  QEMInjector<QEMNavigationService> navigationServiceInjector;
  QEMInjector<QEMSnackbarManager> snackbarManagerInjector;
  QEMInjector<SSOService> SSOServiceInjector;
  // Optional: without it the user type is unknown.
  QEMInjector<QEMAccountHelper> accountHelperInjector;
  // The older crash helper's most recently uploaded report.
  std::function<std::optional<std::string>()> mostRecentUploadedCrashID;
  // An image of every window of the main screen, or null.
  std::function<platform::ui::Image::Ptr()> snapshotScreen;
  // The length of an image's JPEG encoding at quality 1.0.
  std::function<uint64_t(const platform::ui::Image&)> jpegSize;
  // The device identifier of the install.
  std::function<std::string()> deviceIdentifier;
  platform::dispatch::QueuePtr mainQueue;
  // How long guests may take to give their data; later answers are left out.
  platform::dispatch::Duration gatheringTimeout = std::chrono::seconds(10);

  // Lookups in |registry| for |accountID|, the shared crash helper, the host
  // main queue.
  static QEMHostFeedbackServiceDeps fromRegistry(std::weak_ptr<SRLRegistry> registry, EUKAccountIDRef accountID);
};

// The user-initiated feedback flow of every guest: asks the guests for their
// data, builds one report configuration, hands it to the feedback library
// and tells the guests when the report was sent.
class QEMHostFeedbackServiceImpl : public QEMHostFeedbackService,
                                   public MWFeedbackServiceDelegate,
                                   public QEMSnackbarManagerDelegate,
                                   public std::enable_shared_from_this<QEMHostFeedbackServiceImpl> {
 public:
  QEMHostFeedbackServiceImpl(QEMHostFeedbackServiceDeps deps, std::shared_ptr<const QEMHostFeedbackServiceImplOptions> options);
  ~QEMHostFeedbackServiceImpl() override;

  // Authenticated, no extra values, no suffix.
  void presentFeedbackForGuestAppIdentifier(int64_t guestAppIdentifier) override;
  void presentFeedbackForGuestAppIdentifier(int64_t guestAppIdentifier,
                                            std::shared_ptr<QEMFeedbackPSDGenerator> dxpFeedbackGenerator);
  void presentFeedbackForGuestAppIdentifier(int64_t guestAppIdentifier, bool authenticated,
                                            const std::optional<std::map<std::string, std::string>>& productSpecificValues,
                                            const std::optional<std::string>& reportTagSuffix);
  void presentFeedbackForGuestAppIdentifier(int64_t guestAppIdentifier, bool authenticated,
                                            std::shared_ptr<QEMFeedbackPSDGenerator> dxpFeedbackGenerator,
                                            const std::optional<std::map<std::string, std::string>>& productSpecificValues,
                                            const std::optional<std::string>& reportTagSuffix);
  void uploadPendingFeedbackReports();
  void storeScreenshotOfScreen() override;
  // Null clears it.
  void storeScreenshot(platform::ui::Image::Ptr image) override;

  void feedbackFlowDismissedWithDismissalState(int64_t state) override;
  double snackbarBottomOffset() override;

  std::shared_ptr<QEMSessionFetcherService> createFetcherAuthenticated(bool authenticated);
  bool isGathering() const;
  bool presentingFeedbackViewController() const;

  // The install's identifier under "com.zintra.qem.deviceId", made and stored
  // when absent. Computed once per process.
  static std::string deviceIdentifier();
  // The same without the process-wide memo.
  static std::string deviceIdentifierFromDefaults(const platform::storage::UserDefaults::Ptr& defaults);

 private:
  struct Gathering;
  using GatherCompletion = std::function<void(std::vector<std::shared_ptr<QEMGuestFeedbackService>>,
                                              std::vector<std::shared_ptr<QEMGuestFeedbackAppData>>)>;
  void gatherFeedbackDataWithCompletion(GatherCompletion completion);
  void presentWithFeedbackService(const std::shared_ptr<MWFeedbackService>& service);

  const QEMHostFeedbackServiceDeps deps_;
  const std::shared_ptr<const QEMHostFeedbackServiceImplOptions> options_;
  const platform::dispatch::QueuePtr serialQueue_;
  // Main queue only.
  enum class FlowState { Idle, Gathering, Presenting };
  FlowState state_ = FlowState::Idle;
  std::shared_ptr<MWFeedbackService> feedbackService_;
  std::vector<std::shared_ptr<QEMGuestFeedbackService>> guestFeedbackServices_;
  std::vector<std::shared_ptr<QEMGuestFeedbackAppData>> appDataArray_;
  platform::ui::Image::Ptr screenShotImage_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMHostFeedbackServiceImpl, QEMHostFeedbackServiceImplOptions, true,
                              SRLScopeTypeAccount, SRLLifetimeMemoized, QEMHostFeedbackService) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMHostFeedbackServiceImpl");
  if (!options) return nullptr;
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  return std::make_shared<QEMHostFeedbackServiceImpl>(
      QEMHostFeedbackServiceDeps::fromRegistry(context.registry().weak_from_this(), accountID), options);
}

class SRLBindingsModuleBuilder;
// Binds the host feedback service of each account with the build's report
// tag and build type.
void QEMAddFeedbackBindings(SRLBindingsModuleBuilder& builder);
