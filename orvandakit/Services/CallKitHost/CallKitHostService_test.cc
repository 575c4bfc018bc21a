#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/CallKitHost/CallKitHostServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"

namespace callkit_host_test {

using platform::callkit::Action;
using platform::callkit::ActionKind;
using platform::callkit::ActionPtr;
using platform::callkit::CallDirectory;
using platform::callkit::HandleType;
using platform::callkit::UUID;
using platform::dispatch::MainRunLoop;
namespace ck = platform::callkit;

// Records the messages it takes, in one log shared by every guest, and
// fulfils the actions it takes. Messages named in |ignored| are not taken.
template <typename Base>
class RecordingGuest : public Base {
 public:
  RecordingGuest(std::string name, std::shared_ptr<std::vector<std::string>> log)
      : name_(std::move(name)), log_(std::move(log)) {}

  void providerDidReset() override { record("reset"); }
  bool providerDidBegin() override { return record("begin"); }
  bool providerDidPerformStartCallAction(const std::shared_ptr<ck::StartCallAction>& a) override {
    return take("start", a);
  }
  bool providerDidPerformAnswerCallAction(const std::shared_ptr<ck::AnswerCallAction>& a) override {
    return take("answer", a);
  }
  bool providerDidPerformEndCallAction(const std::shared_ptr<ck::EndCallAction>& a) override { return take("end", a); }
  bool providerDidPerformSetHeldCallAction(const std::shared_ptr<ck::SetHeldCallAction>& a) override {
    return take("held", a);
  }
  bool providerDidPerformSetMutedCallAction(const std::shared_ptr<ck::SetMutedCallAction>& a) override {
    return take("muted", a);
  }
  bool providerDidPerformSetGroupCallAction(const std::shared_ptr<ck::SetGroupCallAction>& a) override {
    return take("group", a);
  }
  bool providerDidPerformPlayDTMFCallAction(const std::shared_ptr<ck::PlayDTMFCallAction>& a) override {
    return take("dtmf", a);
  }
  bool providerTimedOutPerformingAction(const ActionPtr&) override { return record("timedOut"); }
  bool providerDidActivateAudioSession(const ck::AudioSession&) override { return record("activate"); }
  bool providerDidDeactivateAudioSession(const ck::AudioSession&) override { return record("deactivate"); }

  std::set<std::string> ignored;
  bool fulfil = true;

 private:
  bool record(const std::string& message) {
    if (ignored.count(message)) return false;
    log_->push_back(name_ + " " + message);
    return true;
  }
  bool take(const std::string& message, const ActionPtr& action) {
    if (!record(message)) return false;
    if (fulfil) action->fulfill();
    return true;
  }

  const std::string name_;
  const std::shared_ptr<std::vector<std::string>> log_;
};

using MeetingGuest = RecordingGuest<TUOCallKitGuestService>;
using JuxGuest = RecordingGuest<WXKCallKitGuestService>;

// The real in-process call screen on a directory of the test's own, counting
// what it makes.
class CountingFactory : public CallKitCXFactoryImpl {
 public:
  explicit CountingFactory(std::shared_ptr<CallDirectory> directory) : CallKitCXFactoryImpl(std::move(directory)) {}
  std::shared_ptr<ck::Provider> makeCXProvider(const ck::ProviderConfiguration& configuration,
                                               std::weak_ptr<ck::ProviderDelegate> delegate) override {
    ++providersMade;
    return CallKitCXFactoryImpl::makeCXProvider(configuration, std::move(delegate));
  }
  std::shared_ptr<ck::CallController> makeCXCallController(platform::dispatch::QueuePtr queue) override {
    ++controllersMade;
    controllerOnMainQueue = queue && queue->isMain();
    return CallKitCXFactoryImpl::makeCXCallController(std::move(queue));
  }
  int providersMade = 0;
  int controllersMade = 0;
  bool controllerOnMainQueue = false;
};

struct LoggedLine {
  uint64_t level;
  std::string text;
  bool operator==(const LoggedLine&) const = default;
};

class LogCapture {
 public:
  LogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_); }
  ~LogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_); }
  std::vector<LoggedLine> lines() const {
    std::vector<LoggedLine> out;
    for (auto& m : logs_->messages()) out.push_back({m->level(), m->formattedString().value_or("")});
    return out;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

class FixedAppConfiguration : public orvandakit_settings_deps::TUOFixedAppConfiguration {
 public:
  explicit FixedAppConfiguration(int64_t appIdentifier) : TUOFixedAppConfiguration(appIdentifier, 0) {}
};

// ---------------------------------------------------------------------------

struct IconCase {
  std::optional<std::string> appIcon;
  std::optional<int64_t> appIdentifier;  // none: no app configuration
  std::string iconName;
  bool hasIconData;
};

TEST(CallKitHostConfigurationTest, ProviderConfigurationIsBuiltOnce) {
  const std::map<std::string, std::vector<uint8_t>> pngs = {{"custom/icon", {1, 2}}, {"system_icons/quiro", {3}}};
  std::vector<std::string> loaded;
  auto loader = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    loaded.push_back(name);
    auto found = pngs.find(name);
    if (found == pngs.end()) return std::nullopt;
    return found->second;
  };
  const IconCase cases[] = {
      {"custom/icon", 2, "custom/icon", true},  // a configured icon wins over the app variant
      {std::nullopt, 1, "system_icons/quiro", true},
      {std::nullopt, 3, "system_icons/quiro", true},
      {std::nullopt, 4, "system_icons/quiro", true},
      {std::nullopt, 0, "system_icons/vosk", false},  // no PNG form: no icon data
      {std::nullopt, 2, "system_icons/vosk", false},
      {std::nullopt, 5, "system_icons/vosk", false},
      {std::nullopt, 9, "", false},
      {std::nullopt, std::nullopt, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iconName + " / " + (c.appIdentifier ? std::to_string(*c.appIdentifier) : "no app configuration"));
    loaded.clear();
    auto directory = CallDirectory::create();
    auto factory = std::make_shared<CountingFactory>(directory);
    auto configuration = std::make_shared<const TUOCallKitHostServiceConfiguration>(
        std::set<HandleType>{HandleType::phoneNumber, HandleType::emailAddress}, "ring.caf", c.appIcon);
    std::shared_ptr<FixedAppConfiguration> app;
    if (c.appIdentifier) app = std::make_shared<FixedAppConfiguration>(*c.appIdentifier);
    auto service = CallKitHostServiceImpl::create(configuration, app, factory, nullptr, nullptr, loader);

    EXPECT_EQ(service->iconName(), c.iconName);
    EXPECT_EQ(loaded.size(), c.iconName.empty() ? 0u : 1u);
    // The provider exists from construction on, with the configuration.
    ASSERT_EQ(factory->providersMade, 1);
    ASSERT_NE(directory->provider(), nullptr);
    const ck::ProviderConfiguration made = directory->provider()->configuration();
    EXPECT_EQ(made.iconTemplateImageData.has_value(), c.hasIconData);
    EXPECT_EQ(made.supportedHandleTypes, (std::set<HandleType>{HandleType::phoneNumber, HandleType::emailAddress}));
    EXPECT_EQ(made.ringtoneSound, std::optional<std::string>("ring.caf"));
    EXPECT_TRUE(made.supportsVideo);
    EXPECT_EQ(made.maximumCallGroups, 1);
    EXPECT_EQ(made.maximumCallsPerCallGroup, 1);
    EXPECT_FALSE(made.localizedName);
    EXPECT_TRUE(made.includesCallsInRecents);

    // Using the service makes neither a second provider nor a second icon.
    service->pendingTransactions();
    service->invalidate();
    EXPECT_EQ(factory->providersMade, 1);
    EXPECT_EQ(loaded.size(), c.iconName.empty() ? 0u : 1u);
    EXPECT_EQ(factory->controllersMade, 0) << "the controller is made on first use";
  }
  MainRunLoop::runUntilIdle();
}

// ---------------------------------------------------------------------------

class TestMeetingGuest : public MeetingGuest {
 public:
  static std::shared_ptr<std::vector<std::string>> sharedLog() {
    static auto log = std::make_shared<std::vector<std::string>>();
    return log;
  }
  TestMeetingGuest() : MeetingGuest("meeting", sharedLog()) {}
};

}  // namespace callkit_host_test

SRL_IMPLEMENTATION(callkit_host_test::TestMeetingGuest, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   TUOCallKitGuestService) {
  return std::make_shared<callkit_host_test::TestMeetingGuest>();
}

namespace callkit_host_test {

std::shared_ptr<SRLRegistry> registryWith(std::shared_ptr<TUOCallKitHostServiceConfiguration> configuration,
                                          bool withFactory = true) {
  SRLBindingsModuleBuilder builder;
  TUOAddCallKitHostServiceBindings(builder);
  if (withFactory) TUOAddCallKitCXFactoryBindings(builder);
  builder.bind<TUOCallKitGuestService, TestMeetingGuest>();
  if (configuration) {
    builder.addConfiguration<CallKitHostServiceImpl>([configuration] { return configuration; });
  }
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  return registry;
}

std::shared_ptr<CallKitHostServiceImpl> lookUp(SRLRegistry& registry) {
  auto service = std::static_pointer_cast<TUOCallKitHostService>(
      registry.internalService(&SRLAPIRecord<TUOCallKitHostService>, {}));
  return std::dynamic_pointer_cast<CallKitHostServiceImpl>(service);
}

TEST(CallKitHostBindingTest, ApplicationScopedWithTheRegisteredConfiguration) {
  EXPECT_STREQ(SRLImplementationRecord<CallKitHostServiceImpl>.identifier,
               "CallKitHostServiceImpl_7463270_CallKitHostService");
  EXPECT_STREQ(SRLAPIDeclaration<TUOCallKitHostService>::name, "CallKitHostService_API");
  EXPECT_STREQ(SRLAPIDeclaration<CallKitCXFactory>::name, "CallKitCXFactory_API");
  EXPECT_STREQ(SRLAPIDeclaration<TUOCallKitGuestService>::name, "TUOCallKitGuestService_API");
  EXPECT_STREQ(SRLAPIDeclaration<WXKCallKitGuestService>::name, "WXKCallKitGuestService_API");

  auto configuration = std::make_shared<TUOCallKitHostServiceConfiguration>(
      std::set<HandleType>{HandleType::phoneNumber}, "ring.caf", "custom/icon");
  auto registry = registryWith(configuration);
  auto service = lookUp(*registry);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(lookUp(*registry), service);
  EXPECT_EQ(service->configuration(), configuration);
  EXPECT_EQ(service->iconName(), "custom/icon");
  // Only the meeting guest is bound: it alone is told, once.
  ASSERT_EQ(service->delegates().size(), 1u);
  auto log = TestMeetingGuest::sharedLog();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting begin"}));
  log->clear();
  CallDirectory::shared()->provider()->reset();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting reset"}));
  service->invalidate();

  // Without a registered configuration the default one is used.
  auto plain = lookUp(*registryWith(nullptr));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->configuration()->supportedHandleTypes(), std::set<HandleType>{HandleType::generic});
  EXPECT_FALSE(plain->configuration()->ringtoneSound());
  EXPECT_FALSE(plain->configuration()->appIcon());
  EXPECT_EQ(plain->iconName(), "") << "no app configuration is bound";
  plain->invalidate();
  MainRunLoop::runUntilIdle();
}

TEST(CallKitHostBindingDeathTest, MissingFactoryStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(lookUp(*registryWith(nullptr, /*withFactory=*/false)),
               "CallKitCXFactory is required to construct CallKitHostServiceImpl");
}

// ---------------------------------------------------------------------------

class CallKitHostServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = CallKitHostServiceImpl::create(nullptr, nullptr, factory, meeting, jux);
    MainRunLoop::runUntilIdle();
    log->clear();
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  // The screen's own side delivers |action|, as when the user taps a button.
  void fromScreen(const ActionPtr& action) {
    directory->provider()->performTransaction(std::make_shared<ck::Transaction>(action));
    MainRunLoop::runUntilIdle();
  }
  std::optional<ck::Error> request(const ActionPtr& action, const TUOCallKitHostService::Guest& guest) {
    std::optional<ck::Error> result{ck::Error{}};
    bool done = false;
    service->requestTransactionWithAction(action, guest, [&](std::optional<ck::Error> error) {
      EXPECT_TRUE(platform::dispatch::DispatchQueue::main()->isCurrent());
      result = error;
      done = true;
    });
    MainRunLoop::runUntilIdle();
    EXPECT_TRUE(done);
    return result;
  }
  void reportIncoming(const UUID& uuid, const TUOCallKitHostService::Guest& guest) {
    service->reportNewIncomingCall(uuid, ck::CallUpdate{}, guest, nullptr);
    MainRunLoop::runUntilIdle();
  }

  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<MeetingGuest> meeting = std::make_shared<MeetingGuest>("meeting", log);
  std::shared_ptr<JuxGuest> jux = std::make_shared<JuxGuest>("jux", log);
  std::shared_ptr<CallDirectory> directory = CallDirectory::create();
  std::shared_ptr<CountingFactory> factory = std::make_shared<CountingFactory>(directory);
  std::shared_ptr<CallKitHostServiceImpl> service;
  const UUID meetingCall = UUID::random();
  const UUID juxCall = UUID::random();
};

TEST_F(CallKitHostServiceTest, PerCallActionsGoToTheGuestOfTheCall) {
  reportIncoming(meetingCall, meeting);
  reportIncoming(juxCall, jux);
  struct Case {
    ActionPtr action;
    std::string message;
  } cases[] = {
      {std::make_shared<ck::StartCallAction>(juxCall, ck::Handle{}), "jux start"},
      {std::make_shared<ck::AnswerCallAction>(juxCall), "jux answer"},
      {std::make_shared<ck::SetHeldCallAction>(juxCall, true), "jux held"},
      {std::make_shared<ck::SetMutedCallAction>(juxCall, true), "jux muted"},
      {std::make_shared<ck::SetGroupCallAction>(juxCall, std::nullopt), "jux group"},
      {std::make_shared<ck::PlayDTMFCallAction>(juxCall, "12#"), "jux dtmf"},
      {std::make_shared<ck::EndCallAction>(juxCall), "jux end"},
      {std::make_shared<ck::AnswerCallAction>(meetingCall), "meeting answer"},
  };
  for (const auto& c : cases) {
    log->clear();
    fromScreen(c.action);
    ASSERT_FALSE(log->empty()) << c.message;
    EXPECT_EQ(log->front(), c.message);
    EXPECT_EQ(c.action->state(), Action::State::fulfilled) << c.message;
  }
  // A timed-out action goes to the guest of its call too.
  log->clear();
  service->timedOutPerformingAction(*directory->provider(), std::make_shared<ck::EndCallAction>(meetingCall));
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting timedOut"}));
}

TEST_F(CallKitHostServiceTest, ProviderWideCallbacksReachEveryGuestThatTakesThem) {
  EXPECT_EQ(service->delegates(), (std::vector<std::shared_ptr<TUOCallKitGuestServiceBase>>{meeting, jux}));
  jux->ignored = {"begin"};
  directory->provider()->setDelegate(service, nullptr);  // the screen begins again
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting begin"}));

  // The audio session reaches both, though only the meeting guest has a call.
  log->clear();
  reportIncoming(meetingCall, meeting);
  EXPECT_EQ(request(std::make_shared<ck::AnswerCallAction>(meetingCall), meeting), std::nullopt);
  directory->provider()->reset();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting answer", "meeting activate", "jux activate",
                                            "meeting deactivate", "jux deactivate", "meeting reset", "jux reset"}));
}

TEST_F(CallKitHostServiceTest, ActionsNoGuestTakesAreFailedNotLeftPending) {
  reportIncoming(meetingCall, meeting);
  meeting->ignored = {"held"};
  LogCapture logs;

  // No guest registered for the call.
  auto stranger = std::make_shared<ck::AnswerCallAction>(UUID::random());
  const std::string strangerAsLogged = stranger->description();
  fromScreen(stranger);
  EXPECT_EQ(stranger->state(), Action::State::failed);

  // The guest of the call does not take set-held actions.
  auto held = std::make_shared<ck::SetHeldCallAction>(meetingCall, true);
  const std::string heldAsLogged = held->description();
  fromScreen(held);
  EXPECT_EQ(held->state(), Action::State::failed);
  EXPECT_TRUE(log->empty()) << "no guest was told anything";
  EXPECT_TRUE(service->pendingTransactions().empty());

  // An action about no call.
  auto notAboutACall = std::make_shared<Action>();
  service->timedOutPerformingAction(*directory->provider(), notAboutACall);
  EXPECT_EQ(notAboutACall->state(), Action::State::failed);
  EXPECT_TRUE(log->empty());

  const auto lines = logs.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "CallKitHostService: No delegate for call action: " + strangerAsLogged);
  EXPECT_EQ(lines[1].text, "CallKitHostService: Delegate does not handle call action: " + heldAsLogged);
  EXPECT_EQ(lines[2], (LoggedLine{EUKLogLevelFault, "Action is not a CXCallAction"}));
  EXPECT_EQ(lines[3], (LoggedLine{EUKLogLevelInfo, "Will go to ResumableAssertDebugTrap"}));
}

TEST_F(CallKitHostServiceTest, EndCallFilterOutsideSimulatorModeRoutesEverything) {
  reportIncoming(meetingCall, meeting);
  EXPECT_EQ(request(std::make_shared<ck::EndCallAction>(meetingCall), meeting), std::nullopt);
  service->reportCallEnded(meetingCall, std::nullopt, ck::CallEndedReason::remoteEnded, meeting);
  EXPECT_TRUE(service->pendingEndCallUUIDs().empty());
  reportIncoming(juxCall, jux);
  fromScreen(std::make_shared<ck::EndCallAction>(juxCall));  // not asked for by the app
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting end", "jux end"}));
}

TEST_F(CallKitHostServiceTest, EndCallFilterInSimulatorModeIgnoresEndsTheAppDidNotAskFor) {
  service->setRunningOnSimulatorForTesting(true);
  reportIncoming(meetingCall, meeting);
  meeting->fulfil = false;  // keep the call on screen for the second end

  auto requested = std::make_shared<ck::EndCallAction>(meetingCall);
  service->requestTransactionWithAction(requested, meeting, nullptr);
  EXPECT_EQ(service->pendingEndCallUUIDs(), std::set<UUID>{meetingCall});
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(service->pendingEndCallUUIDs().empty());

  LogCapture logs;
  auto unrequested = std::make_shared<ck::EndCallAction>(meetingCall);
  const std::string unrequestedAsLogged = unrequested->description();
  fromScreen(unrequested);
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting end"})) << "routed once";
  EXPECT_EQ(requested->state(), Action::State::pending) << "the guest owns it";
  EXPECT_EQ(unrequested->state(), Action::State::failed);
  EXPECT_EQ(logs.lines(), (std::vector<LoggedLine>{{EUKLogLevelInfo,
                                                    "CallKitHostService: Ignore non-user initiated end call action: " +
                                                        unrequestedAsLogged}}));

  // Reporting a call ended also counts as the app's own end.
  service->reportCallEnded(juxCall, std::nullopt, ck::CallEndedReason::failed, jux);
  EXPECT_EQ(service->pendingEndCallUUIDs(), std::set<UUID>{juxCall});
  fromScreen(std::make_shared<ck::EndCallAction>(juxCall));
  EXPECT_TRUE(service->pendingEndCallUUIDs().empty());
  EXPECT_EQ(log->back(), "jux end");
}

TEST_F(CallKitHostServiceTest, ReportsAndRequestsRegisterTheGuestOfEachCall) {
  // A request registers the guest for every call its actions name.
  const UUID second = UUID::random();
  std::optional<ck::Error> result{ck::Error{}};
  service->requestTransactionWithActions(
      {std::make_shared<ck::StartCallAction>(meetingCall, ck::Handle{HandleType::generic, "abc"}),
       std::make_shared<ck::StartCallAction>(second, ck::Handle{}), nullptr},
      jux, [&](std::optional<ck::Error> error) { result = error; });
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(result, std::nullopt);
  EXPECT_EQ(*log, (std::vector<std::string>{"jux start", "jux start", "meeting activate", "jux activate"}));
  EXPECT_EQ(factory->controllersMade, 1);
  EXPECT_TRUE(factory->controllerOnMainQueue);

  // A later report hands the call to another guest.
  service->reportOutgoingCallStartedConnecting(meetingCall, std::nullopt, meeting);
  service->reportOutgoingCallConnected(meetingCall, std::nullopt, meeting);
  auto observer = service->makeCXCallObserver();
  ASSERT_EQ(observer->calls().size(), 2u);
  EXPECT_TRUE(observer->calls()[0].isOutgoing);
  EXPECT_TRUE(observer->calls()[0].hasConnected);

  // Pending actions until the guest completes them.
  log->clear();
  meeting->fulfil = false;
  auto mute = std::make_shared<ck::SetMutedCallAction>(meetingCall, true);
  EXPECT_EQ(request(mute, nullptr), std::nullopt);  // no guest given: the call keeps its guest
  EXPECT_EQ(*log, (std::vector<std::string>{"meeting muted"}));
  EXPECT_EQ(service->pendingTransactions().size(), 1u);
  EXPECT_EQ(service->pendingCallActions(ActionKind::setMutedCall, meetingCall),
            (std::vector<std::shared_ptr<ck::CallAction>>{mute}));
  mute->fulfill();
  EXPECT_TRUE(service->pendingTransactions().empty());
  EXPECT_EQ(factory->controllersMade, 1);

  // Incoming calls: the completion tells a UUID already on screen.
  std::vector<std::optional<ck::Error>> incoming;
  service->reportNewIncomingCall(juxCall, ck::CallUpdate{}, jux, [&](auto error) { incoming.push_back(error); });
  service->reportNewIncomingCall(juxCall, ck::CallUpdate{}, jux, [&](auto error) { incoming.push_back(error); });
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(incoming.size(), 2u);
  EXPECT_EQ(incoming[0], std::nullopt);
  ASSERT_TRUE(incoming[1]);
  EXPECT_EQ(incoming[1]->code, ck::Error::kIncomingCallUUIDAlreadyExists);

  // After invalidation every call has ended and requests find no provider.
  service->invalidate();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(observer->calls().empty());
  auto error = request(std::make_shared<ck::EndCallAction>(juxCall), jux);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, ck::Error::kUnknownCallProvider);
}

}  // namespace callkit_host_test
