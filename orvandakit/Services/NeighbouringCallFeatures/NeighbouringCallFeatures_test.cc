#include <gtest/gtest.h>

#include <cmath>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/NeighbouringCallFeatures/AuthScopes.h"
#include "orvandakit/Services/NeighbouringCallFeatures/CallDetailsActivities.h"
#include "orvandakit/Services/NeighbouringCallFeatures/CallNotificationManagers.h"
#include "orvandakit/Services/NeighbouringCallFeatures/DualAvatarView.h"
#include "orvandakit/Services/NeighbouringCallFeatures/LiveSharingBannerViewControllerDeps.h"
#include "orvandakit/Services/NeighbouringCallFeatures/ScreenSharingManager.h"
#include "orvandakit/Services/NeighbouringCallFeatures/SmallCallFeatureTypes.h"
#include "orvandakit/Services/NeighbouringCallFeatures/StaticEmojiFormat.h"

class FakeCallsLocalNotificationManager final : public CallsLocalNotificationManager {};
class FakeCompanionActivityNotificationManager final : public CompanionActivityNotificationManager {};

SRL_IMPLEMENTATION(FakeCallsLocalNotificationManager, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   CallsLocalNotificationManager) {
  return std::make_shared<FakeCallsLocalNotificationManager>();
}
SRL_IMPLEMENTATION(FakeCompanionActivityNotificationManager, SRLScopeTypeAccount | SRLScopeTypeCall,
                   SRLLifetimeMemoized, CompanionActivityNotificationManager) {
  return std::make_shared<FakeCompanionActivityNotificationManager>();
}

namespace {

using platform::ui::Point;
using Activity = CallDetailsActivitiesViewControllerImpl::Activity;
using App = neighbouring_features_deps::FEKCoActivityApp;
using Size = StaticEmojiFormat::Size;

TEST(CallDetailsActivitiesTest, AllCasesNeverHoldLiveSharing) {
  EXPECT_EQ(Activity::allCases(), (std::vector<Activity>{Activity::polls(), Activity::questions()}));
  EXPECT_EQ(Activity::list({App{3}, App{1}}),
            (std::vector<Activity>{Activity::polls(), Activity::questions(), Activity::liveSharing(App{3}),
                                   Activity::liveSharing(App{1})}));
  EXPECT_NE(Activity::liveSharing(App{1}), Activity::liveSharing(App{2}));
  EXPECT_EQ(CallDetailsActivitiesViewControllerImpl::Constants::estimatedRowHeight(), 64);
}

TEST(StaticEmojiFormatTest, ValuesAndEquality) {
  struct Case {
    Size size;
    double value;
  };
  const Case cases[] = {{Size::small(), 32},   {Size::medium(), 72},    {Size::large(), 128},
                        {Size::extraLarge(), 512}, {Size::wunk(40.5), 40.5}};
  for (const Case& c : cases) EXPECT_EQ(c.size.value(), c.value);
  EXPECT_FALSE(Size::wunk(32) == Size::small());
  EXPECT_FALSE(Size::small() == Size::wunk(32));
  EXPECT_TRUE(Size::wunk(72) == Size::wunk(72));
  EXPECT_FALSE(Size::wunk(NAN) == Size::wunk(NAN));
  EXPECT_TRUE(Size::large() == Size::large());
  EXPECT_FALSE(Size::large() == Size::medium());
  EXPECT_EQ(StaticEmojiFormat::png(Size::medium()).size.value(), 72);
}

TEST(SmallCallFeatureTypesTest, ErrorsKindsAndActions) {
  EXPECT_EQ(std::hash<CallsLocalNotificationManagerError>()(CallsLocalNotificationManagerError::notAuthorized),
            std::hash<CallsLocalNotificationManagerError>()(CallsLocalNotificationManagerError::notAuthorized));
  using NotificationType = CompanionActivityNotificationManager::NotificationType;
  EXPECT_NE(NotificationType::poll, NotificationType::message);
  EXPECT_NE(NotificationType::poll, NotificationType::question);

  int runs = 0;
  std::weak_ptr<AccessibilityCustomAction> weak;
  {
    auto action = std::make_shared<AccessibilityCustomAction>(nullptr);
    weak = action;
  }
  auto holder = std::make_shared<std::shared_ptr<AccessibilityCustomAction>>();
  // The action drops the last outside reference while it runs: the object
  // must stay alive until performAction returns.
  *holder = std::make_shared<AccessibilityCustomAction>([&, holder] {
    holder->reset();
    ++runs;
  });
  auto raw = holder->get();
  EXPECT_TRUE(raw->performAction());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(weak.expired());
}

class FakeScreenSharingManager : public ScreenSharingManager {
 public:
  ScreenSharingState screenSharingState() const override { return state; }
  void setScreenSharingState(ScreenSharingState s) override {
    causeWhenStateChanged = cause;
    state = s;
  }
  ScreenSharingEndCause screenSharingEndCause() const override { return cause; }
  void setScreenSharingEndCause(ScreenSharingEndCause c) override { cause = c; }

  ScreenSharingState state = ScreenSharingState::inactive;
  ScreenSharingEndCause cause = ScreenSharingEndCause::unknown;
  std::optional<ScreenSharingEndCause> causeWhenStateChanged;
};

TEST(ScreenSharingManagerTest, PredicatesByState) {
  struct Case {
    ScreenSharingState state;
    bool startingOrActive, inactive;
  };
  const Case cases[] = {{ScreenSharingState::inactive, false, true},
                        {ScreenSharingState::starting, true, false},
                        {ScreenSharingState::active, true, false},
                        {ScreenSharingState::ending, false, false}};
  FakeScreenSharingManager manager;
  for (const Case& c : cases) {
    manager.state = c.state;
    EXPECT_EQ(manager.isScreenSharingStartingOrActive(), c.startingOrActive) << static_cast<int>(c.state);
    EXPECT_EQ(manager.isScreenSharingInactive(), c.inactive) << static_cast<int>(c.state);
  }

  // A replaced predicate changes the combined answer.
  class AlwaysStarting : public FakeScreenSharingManager {
    bool isScreenSharingStarting() const override { return true; }
  } overriding;
  EXPECT_TRUE(overriding.isScreenSharingStartingOrActive());
}

TEST(ScreenSharingManagerTest, RawValues) {
  EXPECT_EQ(ScreenSharingStateFromRawValue(3), ScreenSharingState::ending);
  EXPECT_EQ(ScreenSharingEndCauseFromRawValue(5), ScreenSharingEndCause::screenSharingNotAllowed);
  for (int64_t bad : {-1, 4}) EXPECT_FALSE(ScreenSharingStateFromRawValue(bad)) << bad;
  for (int64_t bad : {-1, 6}) EXPECT_FALSE(ScreenSharingEndCauseFromRawValue(bad)) << bad;
}

TEST(ScreenSharingManagerTest, EndWritesTheCauseBeforeTheState) {
  FakeScreenSharingManager manager;
  manager.endScreenSharing(ScreenSharingEndCause::anotherParticipantBecamePresenter);
  EXPECT_EQ(manager.state, ScreenSharingState::ending);
  EXPECT_EQ(manager.causeWhenStateChanged, ScreenSharingEndCause::anotherParticipantBecamePresenter);

  CallIDChangedEvent bothAbsent(std::nullopt, std::nullopt);
  EXPECT_FALSE(bothAbsent.oldValue());
  EXPECT_FALSE(bothAbsent.newValue());
  EXPECT_FALSE(std::is_default_constructible_v<CallIDChangedEvent>);
}

TEST(LiveSharingBannerDepsTest, LazyValuesCallTheirOriginalInjectorOnce) {
  using Deps = LiveSharingBannerViewControllerDepsImpl;
  auto original = std::make_shared<Deps::LiveSharingService>();
  auto replacement = std::make_shared<Deps::LiveSharingService>();
  int originalCalls = 0;
  auto account = EUKTumoAccountID::accountIDWithTumoID("a");
  Deps deps(account, nullptr, nullptr, nullptr, nullptr,
            [&] {
              ++originalCalls;
              return original;
            },
            nullptr);
  EXPECT_EQ(deps.accountID(), account);
  // Replaced before the first read.
  deps.liveSharingServiceInjector = [&] { return replacement; };
  EXPECT_EQ(deps.liveSharingService(), original);
  EXPECT_EQ(deps.lazyLiveSharingService.get(), original);
  EXPECT_EQ(originalCalls, 1);
  EXPECT_EQ(deps.liveSharingServiceInjector(), replacement);
  EXPECT_FALSE(deps.colorScheme());
}

TEST(AuthScopesTest, ScopesUnderTheApiHost) {
  EXPECT_EQ(AuthScopesImpl("https://api.example.test").scopes(),
            (std::vector<std::string>{"https://api.example.test/auth/tolvanes",
                                      "https://api.example.test/auth/meetings",
                                      "https://api.example.test/auth/personsapi.readwrite"}));
  EXPECT_STREQ(SRLAPIRecord<TUOAuthScopesService>.name, "TUOAuthScopesService_API");

  static const _SRLBindingsRegistrationData* module = [] {
    SRLBindingsModuleBuilder builder;
    TUOAddAuthScopesServiceBindings(builder);
    return builder.build();
  }();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({module});
  auto previous = SRLRegistry::setSharedInstance(registry);
  auto service = SRLService<TUOAuthScopesService>();
  ASSERT_TRUE(service);
  ASSERT_EQ(service->scopes().size(), 3u);
  EXPECT_TRUE(service->scopes()[1].ends_with("/auth/meetings"));
  SRLRegistry::setSharedInstance(previous);
}

TEST(DualAvatarViewTest, FirstAvatarIsCutAwayInsideTheSecondsCircle) {
  auto view = DualAvatarView::create(std::make_shared<DualAvatarView::UpdateableAvatarView>(),
                                     std::make_shared<DualAvatarView::UpdateableAvatarView>());
  const ShapeLayer& mask = view->firstAvatarMask();
  EXPECT_EQ(&mask, &view->firstAvatarMask());
  struct Case {
    Point point;
    bool visible;
  };
  const Case cases[] = {
      {{1, 16}, true},     // left edge of the first avatar
      {{16, 16}, true},    // its centre, outside the circle
      {{25, 16}, true},    // just left of the circle (it starts at x 26)
      {{27, 16}, false},   // just inside the circle
      {{31, 16}, false},   // under the second avatar
      {{31, 1}, true},     // a corner the circle leaves free
      {{-1, 16}, false},   // outside both
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mask.contains(c.point), c.visible) << c.point.x << "," << c.point.y;
  }

  view->layoutIfNeeded();
  EXPECT_EQ(view->stackView()->frame(), view->bounds());
  EXPECT_EQ(view->firstAvatarView()->frame(), platform::ui::Rect::make(0, 0, 32, 32));
  EXPECT_EQ(view->secondAvatarView()->frame(), platform::ui::Rect::make(28, 0, 32, 32));
}

TEST(NotificationManagerLookupTest, ResolvesInTheirScopes) {
  static const _SRLBindingsRegistrationData* module = [] {
    SRLBindingsModuleBuilder builder;
    builder.bind<CallsLocalNotificationManager, FakeCallsLocalNotificationManager>();
    builder.bind<CompanionActivityNotificationManager, FakeCompanionActivityNotificationManager>();
    return builder.build();
  }();
  EXPECT_STREQ(SRLAPIRecord<CompanionActivityNotificationManager>.name, "CompanionActivityNotificationManager_API");
  EXPECT_EQ(SRLAPIRecord<CompanionActivityNotificationManager>.scope, 0x401u);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({module});
  auto previous = SRLRegistry::setSharedInstance(registry);

  auto local = SRLRegistryResolveCallsLocalNotificationManager();
  EXPECT_TRUE(local);
  EXPECT_EQ(local, SRLRegistryResolveCallsLocalNotificationManager());
  auto account = EUKTumoAccountID::accountIDWithTumoID("a");
  auto call = srl_test::tag("call-1");
  auto companion = SRLRegistryResolveCompanionActivityNotificationManager(account, call);
  EXPECT_TRUE(companion);
  EXPECT_EQ(companion, SRLRegistryResolveCompanionActivityNotificationManager(account, call));
  EXPECT_NE(companion, SRLRegistryResolveCompanionActivityNotificationManager(account, srl_test::tag("call-2")));
  {
    srl_test::ReportCapture reports;
    EXPECT_FALSE(SRLRegistryResolveCompanionActivityNotificationManager(account, nullptr));
    EXPECT_TRUE(reports.contains("Scope tag must not be nil!"));
  }
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
