#include "app/Application/Join/QEMAppJoin.h"

#include <chrono>
#include <cstdio>
#include <vector>
#include <memory>

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Application/Join/QEMLocalAccessDelegate.h"
#include "app/Application/Join/QEMJoinSession.h"
#include "app/Application/Join/QEMJoinSignals.h"
#include "app/Application/Join/QEMMeetingLink.h"
#include "app/Application/Join/QEMPreJoinStandIn.h"
#include "app/Application/Join/QEMScreenStandIns.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterBindings.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterRegistryDependencies.h"
#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksServiceImpl.h"
#include "orvandakit/Services/PermissionManager/Implementation/PermissionManagerBindings.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/UserDefaults.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "tools/local-meetings/mediapeer/MediaPeer.h"
#include "voskkit/Meeting/WDFMeetingImpl.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"

namespace {

// Without a link the program makes its own meeting and leaves it after this.
constexpr int64_t kQEMDefaultLeaveAfterSeconds = 30;
constexpr const char* kQEMLocalMeetingOwner = "orvanda-local-owner";
// How long the media report waits for channels and packets.
constexpr std::chrono::seconds kQEMMediaReportWait{5};
// The microphone granted, the camera denied (no camera capture yet).
constexpr const char* kQEMJoinPermissionPresets = "microphone=3,camera=2";
// Who a signed-in account is at the embedded service.
constexpr const char* kQEMLocalSignedInUser = "orvanda-local-user";

struct AppJoinState {
  QEMAppJoinOptions options;
  std::string link;
  std::string meetingCode;
  std::optional<int64_t> leaveAfterSeconds;
  // Destroyed in reverse: the media peer, the REST front, then the service.
  std::unique_ptr<local_meetings::LocalMeetingsService> localService;
  std::unique_ptr<local_meetings::LocalMeetingsRest> localRest;
  std::unique_ptr<local_meetings::MediaPeer> mediaPeer;
  // A signed-in account's access to the embedded service.
  std::shared_ptr<QEMLocalAccessDelegate> localAccess;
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

// Once joined, what the embedded media service saw of this program's media
// connection: whether it is up, which data channels are open and how many
// RTP packets arrived from the program. Waits off the main queue.
void reportLocalMedia() {
  auto& s = state();
  if (!s.mediaPeer) return;
  static auto* queue = new platform::dispatch::QueuePtr(platform::dispatch::DispatchQueue::createSerial("orvanda.media-report"));
  local_meetings::MediaPeer* peer = s.mediaPeer.get();
  (*queue)->async([peer] {
    std::vector<std::string> lines;
    const auto ids = peer->sessionIds();
    if (ids.empty()) {
      lines.push_back("Media: the local service has no media session of this call.");
    } else {
      const std::string& id = ids.back();
      const auto channelsUp = [](const local_meetings::MediaPeerSessionInfo& info) {
        if (!info.connected) return false;
        for (const auto& channel : info.channels) {
          if (!channel.open) return false;
        }
        return !info.channels.empty();
      };
      peer->waitFor(id, channelsUp, kQEMMediaReportWait);
      peer->waitForUpstreamRtp(id, 1, kQEMMediaReportWait);
      const auto info = peer->info(id);
      lines.push_back(std::string("Media: peer connection ") + (info && info->connected ? "connected" : "not connected"));
      std::string open;
      if (info) {
        for (const auto& channel : info->channels) {
          if (!channel.open) continue;
          open += (open.empty() ? "" : ", ") + channel.label;
        }
      }
      lines.push_back("Media: data channels open: " + (open.empty() ? std::string("none") : open));
      lines.push_back("Media: RTP packets received from this program: " +
                      std::to_string(peer->upstreamRtpPackets(id).value_or(0)));
    }
    platform::dispatch::DispatchQueue::main()->async([lines] {
      for (const auto& line : lines) say(line);
    });
  });
}

EUKAccountIDRef joinAccount() {
  if (auto accounts = SRLService<OIVAccountsService>()) {
    const auto foreground = accounts->foregroundAccounts();
    if (!foreground.empty() && foreground.front()) return foreground.front()->accountID();
  }
  return EUKNoAccountID::sharedInstance();
}

// The meeting guest's router seams of this run: every call it places from a
// meeting code joins through this run's session.
void adjustRouterForJoin(CallsAppRouterDependencies& deps) {
  deps.placeCallWithID = nullptr;
  deps.placeCall = [](const EUKAccountIDRef&, std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                      std::shared_ptr<const QEMCallingOptions>) {
    auto* byCode = dynamic_cast<const QEMMeetingCodeResolveInfo*>(resolveInfo.get());
    if (!byCode) return;
    if (auto session = state().session) session->start(byCode->meetingCode());
  };
}

// The meeting guest's router for |account| only (a guest join has no
// signed-in account), joining through this run's session.
std::shared_ptr<CallsAppRouterGuestRegistrationServiceImpl> makeJoinRouter(EUKAccountIDRef account) {
  CallsAppRouterDependencies deps = MakeCallsAppRouterRegistryDependencies();
  deps.foregroundAccountIDs = [account] { return std::vector<EUKAccountIDRef>{account}; };
  adjustRouterForJoin(deps);
  return std::make_shared<CallsAppRouterGuestRegistrationServiceImpl>(std::move(deps));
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
    // A guest's meetings carry no account's delegate: they take the guest's
    // access, which has no token. The meeting then makes no device itself;
    // the pre-join step stores the name and makes the guest's device.
    WDFMeetingImpl::setFallbackAuthDelegate(QEMLocalAccessDelegate::makeGuest());
    guestInfo = QEMPreJoinStandIn::Guest{s.options.guestName, [account](const std::string& name) {
                                           EUK_LOG_INFO("Joining as guest %@", name);
                                           auto names = SRLService<call_context_deps::DisplayNameManager>(account);
                                           if (names) names->setDisplayName(name);
                                         }};
  } else if (s.localAccess) {
    // A signed-in account on the embedded service uses its access token.
    WDFMeetingImpl::setFallbackAuthDelegate(s.localAccess);
  }
  s.preJoin = QEMPreJoinStandIn::make(contexts, monitor, guestInfo);

  QEMJoinSession::Environment environment;
  environment.print = say;
  environment.finish = finish;
  environment.statusChanged = [](CallContextStatus status) {
    if (status == CallContextStatus::joined) reportLocalMedia();
  };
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
    std::shared_ptr<QEMAppRouterGuestRegistrationService> router = makeJoinRouter(account);
    const DynamicLinkResolverSettings dynamicLinks = DynamicLinkResolverSettingsFromDefaults();
    if (DynamicLinkIsClaimed(s.link, dynamicLinks)) {
      // A dynamic link is resolved first; its target goes to the same router.
      const std::string domain = dynamicLinks.domain;
      router = std::make_shared<LumbrookDynamicLinksServiceImpl>(
          domain, std::make_shared<HttpDynamicLinkResolver>(dynamicLinks), [router] { return router; });
    }
    std::optional<Error> error;
    if (!router->requestOpenURL(platform::app::URL{s.link}, QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp),
                                error)) {
      say("Cannot open the link: " + (error ? error->localizedDescription() : std::string("refused")));
      finish(QEMJoinSession::kExitJoinFailed);
    }
  }
}

}  // namespace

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
    const auto parsed = LeastLinkParser(VoskHostsFromSettings()).parseURL(*options.link);
    // A dynamic link's meeting is known once the resolver answered.
    const bool dynamicLink = DynamicLinkIsClaimed(*options.link, DynamicLinkResolverSettingsFromDefaults());
    if (!dynamicLink && (!parsed || !parsed->vosk.meetingCode)) {
      return QEMAppJoinRefusal{QEMParseMeetingLink(*options.link, webHost).error.value_or("not a meeting link"), 2};
    }
    s.link = *options.link;
    if (parsed && parsed->vosk.meetingCode) s.meetingCode = *parsed->vosk.meetingCode;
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
    // The media REST front with the media back end and its peer behind it.
    // One access token, made here and known only to this process.
    const std::string accessToken = QEMIssueLocalAccessToken();
    if (accessToken.empty()) return QEMAppJoinRefusal{"no access token could be made for the local service", 1};
    s.localService->mapAccessToken(accessToken, kQEMLocalSignedInUser);
    s.localAccess = std::make_shared<QEMLocalAccessDelegate>(accessToken, kQEMLocalSignedInUser);
    s.localRest = std::make_unique<local_meetings::LocalMeetingsRest>(s.localService.get());
    local_meetings::LocalMeetingsRestOptions restOptions;
    restOptions.acceptedTokens = {accessToken};
    if (s.localRest->start(restOptions) <= 0) {
      return QEMAppJoinRefusal{"the local media REST front could not start on 127.0.0.1", 1};
    }
    s.localService->kvoz().install(*s.localRest);
    s.mediaPeer = std::make_unique<local_meetings::MediaPeer>(s.localService->kvoz());
    if (!s.mediaPeer->ok()) return QEMAppJoinRefusal{"the local media peer could not start", 1};
    WDFEnvironmentUtil::setLoksetBaseURLOverride(s.localRest->baseURL());
    say("Local meetings service on " + target + ", media REST front on " + s.localRest->baseURL());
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

void QEMAppJoinRequestLeave() { requestLeave(); }

int QEMAppJoinExitCode() { return state().exitCode; }

void QEMAddAppJoinBindings(SRLBindingsModuleBuilder& builder) {
  // The meeting guest's router (bound at start-up) joins through this run's
  // session; a headless join never waits on a permission prompt.
  TUOAddCallsAppRouterAdjustment(builder, adjustRouterForJoin);
  TUOAddPermissionManagerRunPresets(builder, kQEMJoinPermissionPresets);
  QEMAddScreenStandInBindings(builder);
}
