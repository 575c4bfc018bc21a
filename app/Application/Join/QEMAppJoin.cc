#include "app/Application/Join/QEMAppJoin.h"

#include <cstdio>
#include <memory>

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Application/Join/QEMJoinSession.h"
#include "app/Application/Join/QEMJoinSignals.h"
#include "app/Application/Join/QEMMeetingGuestURLRegistration.h"
#include "app/Application/Join/QEMMeetingLink.h"
#include "app/Application/Join/QEMPreJoinStandIn.h"
#include "app/Application/Join/QEMScreenStandIns.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/UserDefaults.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"

namespace {

// Without a link the program makes its own meeting and leaves it after this.
constexpr int64_t kQEMDefaultLeaveAfterSeconds = 30;
constexpr const char* kQEMLocalMeetingOwner = "orvanda-local-owner";

struct AppJoinState {
  QEMAppJoinOptions options;
  std::string link;
  std::string meetingCode;
  std::optional<int64_t> leaveAfterSeconds;
  std::unique_ptr<local_meetings::LocalMeetingsService> localService;
  std::shared_ptr<QEMJoinSession> session;
  std::shared_ptr<QEMPreJoinStandIn> preJoin;
  int exitCode = 0;
  bool finished = false;
};

AppJoinState& state() {
  static AppJoinState* joinState = new AppJoinState();
  return *joinState;
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void finish(int exitCode) {
  auto& s = state();
  if (s.finished) return;
  s.finished = true;
  s.exitCode = exitCode;
  platform::app::terminate();
}

void requestLeave() {
  auto& s = state();
  if (s.session) {
    s.session->requestLeave();
  } else {
    say("Stopping before the call was placed.");
    finish(QEMJoinSession::kExitLeft);
  }
}

EUKAccountIDRef joinAccount() {
  if (auto accounts = SRLService<OIVAccountsService>()) {
    const auto foreground = accounts->foregroundAccounts();
    if (!foreground.empty() && foreground.front()) return foreground.front()->accountID();
  }
  return EUKNoAccountID::sharedInstance();
}

// Runs once the application launched: the services of the account, the
// stand-in, the session, then the link as an open-URL event.
void startJoin() {
  auto& s = state();
  const EUKAccountIDRef account = joinAccount();
  const bool guest = account->isNoAccountID();
  auto calling = SRLService<QEMCallingService>(account);
  auto contexts = SRLService<CallContextService>(account);
  auto monitor = SRLService<OngoingCallMonitor>();
  if (!calling || !contexts) {
    say("Cannot join: the calling services are not available.");
    finish(QEMJoinSession::kExitJoinFailed);
    return;
  }
  std::optional<QEMPreJoinStandIn::Guest> guestInfo;
  if (guest) {
    guestInfo = QEMPreJoinStandIn::Guest{s.options.guestName, [](const std::string& name) {
                                           EUK_LOG_INFO("Joining as guest %@", name);
                                         }};
  }
  s.preJoin = QEMPreJoinStandIn::make(contexts, monitor, guestInfo);

  QEMJoinSession::Environment environment;
  environment.print = say;
  environment.finish = finish;
  environment.statusPublisher = [account](const CallContextRef& callContext) -> std::shared_ptr<PSPublisher> {
    return SRLService<CallState>(account, callContext->callID());
  };
  std::optional<QEMJoinSession::Duration> leaveAfter;
  if (s.leaveAfterSeconds) leaveAfter = std::chrono::seconds(*s.leaveAfterSeconds);
  s.session = QEMJoinSession::make(environment, calling, contexts, leaveAfter);

  auto* application = platform::app::Application::shared();
  bool routed = false;
  if (application && application->delegate()) {
    routed = application->delegate()->openURL(*application, platform::app::URL{s.link}, {});
  }
  if (!s.session->started() && !s.finished) {
    // The host router keeps links until an account signs in; a guest join
    // goes to the meeting guest directly.
    EUK_LOG_INFO("The host router did not open the link (routed: %d); opening it in the meeting guest.",
                 routed ? 1 : 0);
    QEMMeetingGuestURLRegistration registration(QEMMeetingsWebHost(), [](const std::string& code) {
      if (auto session = state().session) session->start(code);
    });
    std::optional<Error> error;
    if (!registration.requestOpenURL(platform::app::URL{s.link},
                                     QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), error)) {
      say("Cannot open the link: " + (error ? error->localizedDescription() : std::string("refused")));
      finish(QEMJoinSession::kExitJoinFailed);
    }
  }
}

class QEMAppJoinURLRegistration final : public QEMAppRouterGuestRegistrationService {
 public:
  QEMAppJoinURLRegistration()
      : registration_(QEMMeetingsWebHost(), [](const std::string& code) {
          if (auto session = state().session) session->start(code);
        }) {}
  Claims supportedURLs() const override { return registration_.supportedURLs(); }
  Claims supportedSchemes() const override { return {}; }
  Claims supportedUserActivityTypes() const override { return {}; }
  Claims supportedIntentClasses() const override { return {}; }
  bool canOpenURL(const platform::app::URL& url, const QEMLinkSource& source) override {
    return registration_.canOpenURL(url, source);
  }
  bool canContinueUserActivity(const platform::app::UserActivity&) override { return false; }
  bool requestOpenURL(const platform::app::URL& url, const QEMLinkSource& source,
                      std::optional<Error>& error) override {
    return registration_.requestOpenURL(url, source, error);
  }
  std::optional<std::string> targetAccountForUserActivity(const platform::app::UserActivity&) override {
    return std::nullopt;
  }
  bool continueUserActivity(const platform::app::UserActivity&, RestorationHandler) override { return false; }

 private:
  QEMMeetingGuestURLRegistration registration_;
};

}  // namespace

SRL_IMPLEMENTATION(QEMAppJoinURLRegistration, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMAppRouterGuestRegistrationService) {
  return std::make_shared<QEMAppJoinURLRegistration>();
}

std::string QEMMeetingsWebHost() {
  auto defaults = platform::storage::UserDefaults::standard();
  auto stored = defaults ? defaults->stringForKey(kQEMMeetingsWebHostSettingKey) : std::nullopt;
  return stored && !stored->empty() ? *stored : std::string(kQEMDefaultMeetingsWebHost);
}

std::optional<QEMAppJoinRefusal> QEMPrepareAppJoin(const QEMAppJoinOptions& options) {
  auto& s = state();
  s.options = options;
  const std::string webHost = QEMMeetingsWebHost();
  if (options.link) {
    const auto parsed = QEMParseMeetingLink(*options.link, webHost);
    if (!parsed.meetingCode) return QEMAppJoinRefusal{*parsed.error, 2};
    s.link = *options.link;
    s.meetingCode = *parsed.meetingCode;
  }
  if (options.embedLocalService) {
    s.localService = std::make_unique<local_meetings::LocalMeetingsService>();
    if (s.localService->start(0) <= 0) {
      return QEMAppJoinRefusal{"the local meetings service could not start on 127.0.0.1", 1};
    }
    const std::string target = s.localService->target();
    for (WDFBackEnd backEnd : {WDFBackEnd::kMeetings, WDFBackEnd::kLAS, WDFBackEnd::kRTCSupport}) {
      WDFEnvironmentUtil::setEndpointOverride(backEnd, target);
    }
    say("Local meetings service on " + target);
    if (!options.link) {
      const auto space = s.localService->addSpace(kQEMLocalMeetingOwner);
      s.meetingCode = space.meetingCode;
      s.link = QEMMeetingLinkForCode(webHost, space.meetingCode);
      say("Meeting link: " + s.link);
    }
  }
  if (s.link.empty()) return QEMAppJoinRefusal{
        "no meeting link: give one, or leave --meetings-endpoint unset to join a meeting of the embedded service", 2};
  s.leaveAfterSeconds = options.leaveAfterSeconds;
  if (!s.leaveAfterSeconds && !options.link) s.leaveAfterSeconds = kQEMDefaultLeaveAfterSeconds;
  QEMInstallJoinSignalHandlers(requestLeave, QEMJoinSession::kExitLeft);
  platform::dispatch::DispatchQueue::main()->async(startJoin);
  return std::nullopt;
}

int QEMAppJoinExitCode() { return state().exitCode; }

void QEMAddAppJoinBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAppRouterGuestRegistrationService, QEMAppJoinURLRegistration>();
  QEMAddScreenStandInBindings(builder);
}
