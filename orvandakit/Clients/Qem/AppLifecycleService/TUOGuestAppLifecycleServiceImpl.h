#pragma once

// The meeting guest's lifecycle service: the meeting client's entry point at
// process start. It initialises the client once (on the host's launch call or
// on startUp, whichever comes first), prepares the signed-in accounts at
// launch and when accounts are activated or the foreground account changes,
// forwards the other delegate calls to AppLifecycleService, reports the
// lifecycle impressions and runs the once-per-installation tasks.
//
// Main thread only, apart from the crash check and the expiry sweep, which
// run on the meeting client's default queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/ServiceRegistry/Lazy.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Clients/Qem/AppLifecycleService/GuestAppLifecycleNeighbours.h"
#include "orvandakit/Services/AppLifecycleService/AppLifecycleService.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/CallKitCXFactory/TUORecentIncomingCallEventService.h"
#include "orvandakit/StandIns/GuestLifecycleNeighbourServices.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Services/AppLifecycle/QEMGuestAppLifecycleService.h"
#include "qem/Services/Growth/QEMBelmarKitServiceImpl.h"

class PHSChannel;

// The launch-options key under which the platform passes the URL the
// application was launched with (a platform::app::URL).
inline constexpr char kTUOApplicationLaunchOptionsURLKey[] = "ApplicationLaunchOptionsURLKey";
inline constexpr char kTUOOneTimeInstallationTasksCompletedKey[] = "QAVOneTimeInstallationTasksCompletedKey";
// The host's number for the meeting guest in its start-up checks.
inline constexpr int64_t kTUOMeetingGuestAppNumber = 3;
// The app identifier of the build in which the host ships as the meeting product.
inline constexpr int64_t kTUOHostAsMeetingProductAppIdentifier = 2;

enum TUOLifecycleImpression : int32_t {
  TUOLifecycleImpressionLaunch = 3738,
  TUOLifecycleImpressionLaunchWithLink = 3739,
  TUOLifecycleImpressionWillEnterForeground = 3740,
  TUOLifecycleImpressionDidEnterBackground = 3741,
  TUOLifecycleImpressionWillTerminate = 3742,
};

// The URL with its user info, query and fragment removed: what may be kept
// with the launch impression.
std::string TUOLaunchURLForImpression(const std::string& absoluteString);
// The battery text of the termination impression: the shortest decimal that
// reads back as the same float, with at least one fractional digit.
std::string TUOBatteryLevelText(float level);

class TUOGuestAppLifecycleServiceImpl final : public TUOGuestAppLifecycleService,
                                              public TUOGuestAppStartUpService,
                                              public std::enable_shared_from_this<TUOGuestAppLifecycleServiceImpl> {
 public:
  template <typename T>
  using OptionalLazy = std::shared_ptr<Lazy<std::shared_ptr<T>>>;

  struct Services {
    std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration;
    std::shared_ptr<OIVAccountsService> accountsService;
    std::shared_ptr<AppLifecycleService> appLifecycleService;
    // Absent when no implementation is registered.
    OptionalLazy<LumbrookDynamicLinksService> lumbrookDynamicLinksService;
    std::shared_ptr<TUORecentIncomingCallEventService> recentIncomingCallEventService;
    OptionalLazy<QEMBelmarKitService> belmarKitService;
    std::function<void()> enablePseudonymousIDStore;
    std::shared_ptr<guest_lifecycle_deps::GuestAppLifecycleNeighbours> neighbours;
    // The meeting client's default (concurrent) queue: the crash check and
    // the expiry sweep run there.
    platform::dispatch::QueuePtr defaultQueue;
    platform::storage::UserDefaults::Ptr userDefaults;
  };

  // Subscribes to account-list updates; the subscription lasts as long as
  // the service. Every member of |services| is required except the optional
  // ones marked above.
  static std::shared_ptr<TUOGuestAppLifecycleServiceImpl> create(Services services);

  // Host delegate calls.
  void willFinishLaunchingWithOptions(platform::app::Application& application,
                                      const platform::app::Dictionary& launchOptions) override;
  void didFinishLaunchingWithOptions(platform::app::Application& application,
                                     const platform::app::Dictionary& launchOptions) override;
  void applicationDidBecomeActive(platform::app::Application& application) override;
  void applicationWillResignActive(platform::app::Application& application) override;
  void applicationWillTerminate(platform::app::Application& application) override;
  void applicationDidEnterBackground(platform::app::Application& application) override;
  void applicationWillEnterForeground(platform::app::Application& application) override;
  void startUp() override;

  double removeExpiredEventsDelay() const { return removeExpiredEventsDelay_; }
  // Negative or not-a-number delays count as 0, and more than a day as a
  // day: the timer cannot take them.
  void setRemoveExpiredEventsDelay(double seconds) {
    removeExpiredEventsDelay_ = seconds >= 0 ? (seconds < 86400 ? seconds : 86400) : 0;
  }

  explicit TUOGuestAppLifecycleServiceImpl(Services services);

 private:
  void subscribeToAccountList();
  void initializeVosk(const platform::app::Dictionary* launchOptions);
  void instantiateAppScopedServices();
  void prepareAccounts(const std::vector<EUKAccountIDRef>& accountIDs);
  void startUpAccountServices(const EUKAccountIDRef& accountID);
  void handleAccountListUpdate(const OIVAccountListUpdatedEvent& event);
  void chainCalendarCleanUp(const std::vector<EUKAccountIDRef>& accountIDs);
  void checkInCallCrashForFirstAccount(const std::vector<EUKAccountIDRef>& accountIDs);
  void reportLaunchImpression(const platform::app::Dictionary* launchOptions);
  void finishOneTimeInstallationTasks();
  void handleDidBecomeActive(platform::app::Application& application);
  void reportImpression(int32_t code, const std::optional<std::string>& details = std::nullopt);
  bool isHostAsMeetingProduct() const;

  const Services services_;
  std::shared_ptr<PHSChannel> accountListChannel_;
  std::optional<platform::dispatch::TimePoint> enteredBackgroundDate_;
  bool didInitializeVosk_ = false;
  double removeExpiredEventsDelay_ = 3.0;
};

// The registry's form: resolves the services named above (application
// scope) and adapts the bound services to the neighbours interface.
std::shared_ptr<TUOGuestAppLifecycleServiceImpl> TUOGuestAppLifecycleServiceImplMake(SRLRegistry& registry);

template <>
struct SRLImplementationDeclaration<TUOGuestAppLifecycleServiceImpl> {
  static constexpr char identifier[] = "TUOGuestAppLifecycleServiceImpl_TUOGuestAppLifecycleService";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<TUOGuestAppLifecycleService>;
  static std::shared_ptr<TUOGuestAppLifecycleServiceImpl> make(
      const SRLFactoryContext<TUOGuestAppLifecycleServiceImpl>& context) {
    return TUOGuestAppLifecycleServiceImplMake(context.registry());
  }
};

class SRLBindingsModuleBuilder;
// Binds the guest lifecycle for TUOGuestAppLifecycleService (the host finds
// its start-up side with dynamic_cast) and AppLifecycleService.
void TUOAddGuestAppLifecycleBindings(SRLBindingsModuleBuilder& builder);
