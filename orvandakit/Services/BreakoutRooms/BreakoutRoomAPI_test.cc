#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistryTestSupport.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/BreakoutRooms/BreakoutRoomAPI.h"

namespace {

ConferenceIdentifier breakoutRoom(std::string code) {
  ConferenceIdentifier::BreakoutRoom room{std::move(code), BreakoutJoinLatencyMarkInfo(0, {}), MeetingUUID({}),
                                         std::nullopt, false, std::nullopt};
  return ConferenceIdentifier(std::move(room));
}

TEST(BreakoutRoomActionTest, EqualityComparesCaseAndPayload) {
  using A = BreakoutRoomAction;
  const BreakoutRoomBanner banner(BreakoutRoomBanner::MainRoomUnassigned{});
  const BreakoutRoomBanner assigned(BreakoutRoomBanner::MainRoomAssigned{"Blue"});
  struct Case {
    const char* name;
    A a;
    A b;
    bool equal;
  };
  const Case cases[] = {
      {"BannersWithoutIdentifiers", A(A::PresentBanner{banner, std::nullopt}), A(A::PresentBanner{banner, std::nullopt}),
       true},
      {"IdentifierAbsentVersusPresent", A(A::PresentBanner{assigned, std::nullopt}),
       A(A::PresentBanner{assigned, breakoutRoom("abc")}), false},
      {"SameBannerAndIdentifier", A(A::PresentBanner{assigned, breakoutRoom("abc")}),
       A(A::PresentBanner{assigned, breakoutRoom("abc")}), true},
      {"OtherBanner", A(A::PresentBanner{assigned, std::nullopt}), A(A::PresentBanner{banner, std::nullopt}), false},
      // A renamed current room never re-presents the dialog.
      {"UnassignedDialogRenamed",
       A(A::PresentDialog{BreakoutRoomDialog(BreakoutRoomDialog::Unassigned{"Blue"}), breakoutRoom("main")}),
       A(A::PresentDialog{BreakoutRoomDialog(BreakoutRoomDialog::Unassigned{"Red"}), breakoutRoom("main")}), true},
      {"DialogToOtherRoom",
       A(A::PresentDialog{BreakoutRoomDialog(BreakoutRoomDialog::ForceJoin{"Blue"}), breakoutRoom("abc")}),
       A(A::PresentDialog{BreakoutRoomDialog(BreakoutRoomDialog::ForceJoin{"Blue"}), breakoutRoom("xyz")}), false},
      {"MoveToRoom", A(A::MoveToRoom{breakoutRoom("abc")}), A(A::MoveToRoom{breakoutRoom("abc")}), true},
      {"NoneIsNotMove", A(A::None{}), A(A::MoveToRoom{breakoutRoom("abc")}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
  }
}

TEST(BreakoutRoomAskForHelpTest, OnlyAKnownOffBecomingRequestedIsAnnounced) {
  using S = BreakoutRoomAskForHelpState;
  const S off(S::Off{});
  const S requested(S::Requested{true});
  struct Case {
    std::optional<S> previous;
    S current;
    bool announce;
  };
  const Case cases[] = {
      {off, requested, true},
      {std::nullopt, requested, false},
      {requested, off, false},
      {S(S::Requested{false}), requested, false},
  };
  for (const auto& c : cases) {
    auto event = BreakoutRoomAskForHelpUpdatedEvent::changing(c.previous, c.current);
    EXPECT_EQ(event->shouldAnnounceChange(), c.announce);
    EXPECT_EQ(event->askForHelpState(), c.current);
  }
  EXPECT_NE(S(S::Requested{true}), S(S::Requested{false}));
}

class FakeInfoProvider : public BreakoutRoomInfoProvider {
 public:
  std::shared_ptr<BreakoutRoomInfo> breakoutRoomInfo() const override { return nullptr; }
};

}  // namespace

SRL_IMPLEMENTATION(FakeInfoProvider, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   BreakoutRoomInfoProvider) {
  return std::make_shared<FakeInfoProvider>();
}

namespace {

TEST(BreakoutRoomInfoProviderTest, ResolvedPerCallScope) {
  SRLBindingsModuleBuilder builder;
  builder.bind<BreakoutRoomInfoProvider, FakeInfoProvider>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);
  struct Restore {
    std::shared_ptr<SRLRegistry> previous;
    ~Restore() { SRLRegistry::setSharedInstance(previous); }
  } restore{previous};

  auto account = EUKTumoAccountID::accountIDWithTumoID("tumo-1");
  auto first = SRLResolveBreakoutRoomInfoProvider(account, srl_test::tag("call-1"));
  ASSERT_TRUE(first);
  EXPECT_EQ(SRLResolveBreakoutRoomInfoProvider(account, srl_test::tag("call-1")), first);
  EXPECT_NE(SRLResolveBreakoutRoomInfoProvider(account, srl_test::tag("call-2")), first);

  srl_test::ReportCapture reports;
  EXPECT_FALSE(SRLResolveBreakoutRoomInfoProvider(account, nullptr));
  EXPECT_TRUE(reports.contains("Scope tag must not be nil!") ||
              reports.contains("Parameters provided to Service Registry provider/injector functions must not be nil!"));
}

}  // namespace
