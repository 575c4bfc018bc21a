#include "orvandakit/Services/InCallSignals/SignalRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "orvandakit/Services/InCallSignals/testing/InCallSignalsFakes.h"

namespace in_call_signals {
namespace {

using in_call_signals_deps::Privilege;
using Reason = in_call_signals_deps::PrivilegeDisabledReason;
using Availability = SignalsAvailability;

struct PrivilegesCase {
  std::string name;
  std::set<Privilege> held;
  std::vector<Reason> reasons;
  Availability availability;
  std::vector<Signal> signals;
};

TEST(SignalRulesTest, AvailabilityAndSignalsFollowPrivileges) {
  const std::vector<PrivilegesCase> cases = {
      {"both", {Privilege::canRaiseHand, Privilege::canSetParticipationState}, {}, Availability::enabled(),
       {Signal::handRaise, Signal::beRightBack}},
      {"handOnly", {Privilege::canRaiseHand}, {Reason::adminPolicy}, Availability::enabled(), {Signal::handRaise}},
      {"awayOnly", {Privilege::canSetParticipationState}, {}, Availability::enabled(), {Signal::beRightBack}},
      {"encryptionWinsOverPolicy", {}, {Reason::adminPolicy, Reason::encryptedMeeting},
       Availability::disabled(Availability::Reason::encryptedMeeting), {}},
      {"policy", {}, {Reason::viewerRole, Reason::adminPolicy},
       Availability::disabled(Availability::Reason::adminControl), {}},
      {"otherReason", {}, {Reason::viewerRole}, Availability::disabled(Availability::Reason::unavailable), {}},
      {"noReason", {}, {}, Availability::disabled(Availability::Reason::unavailable), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    in_call_signals_testing::FakePrivileges privileges;
    privileges.held = c.held;
    privileges.reasons = c.reasons;
    EXPECT_EQ(AvailabilityFromPrivileges(privileges), c.availability);
    EXPECT_EQ(AvailableSignalsFromPrivileges(privileges), c.signals);
  }
}

TEST(SignalRulesTest, ServerFlagsMapToLocalState) {
  EXPECT_EQ(LocalStateFromServer(false, false), SignalState::noSignal());
  EXPECT_EQ(LocalStateFromServer(true, false), SignalState::signal(Signal::handRaise));
  EXPECT_EQ(LocalStateFromServer(false, true), SignalState::signal(Signal::beRightBack));
  const SignalState conflict = LocalStateFromServer(true, true);
  ASSERT_TRUE(conflict.isError());
  EXPECT_EQ(conflict.signalError()->action(), SignalError::Action::receivedConflictingSignals);
  EXPECT_FALSE(conflict.signalError()->error().has_value());
  EXPECT_EQ(conflict.activeSignal(), std::nullopt);
}

TEST(SignalRulesTest, RestorationNeedsSomethingThatWasOn) {
  const auto camera = VideoState::unmuted(VideoState::Source::camera);
  struct Case {
    std::optional<bool> audio;
    std::optional<VideoState> video;
    PossibleAVRestoration expected;
  };
  const std::vector<Case> cases = {
      {true, camera, PossibleAVRestoration::audioAndVideo},
      {true, VideoState::muted(), PossibleAVRestoration::audio},
      {false, VideoState::unmuted(VideoState::Source::effect), PossibleAVRestoration::video},
      {std::nullopt, camera, PossibleAVRestoration::video},
      {false, VideoState::muted(), PossibleAVRestoration::none},
      {std::nullopt, std::nullopt, PossibleAVRestoration::none},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PossibleRestoration(cases[i].audio, cases[i].video), cases[i].expected);
  }
}

TEST(SignalTypesTest, ErrorsCompareByActionAndDescription) {
  const Error offline("net", 1, {{kErrorLocalizedDescriptionKey, std::string("offline")}});
  const Error offlineElsewhere("other", 9, {{kErrorLocalizedDescriptionKey, std::string("offline")}});
  const Error refused("net", 1, {{kErrorLocalizedDescriptionKey, std::string("refused")}});
  using A = SignalError::Action;
  EXPECT_EQ(SignalError(A::setAway, offline), SignalError(A::setAway, offlineElsewhere));
  EXPECT_NE(SignalError(A::setAway, offline), SignalError(A::setAway, refused));
  EXPECT_NE(SignalError(A::setAway, offline), SignalError(A::setActive, offline));
  EXPECT_NE(SignalError(A::setAway, offline), SignalError(A::setAway));
  EXPECT_EQ(SignalError(A::receivedConflictingSignals), SignalError(A::receivedConflictingSignals));
  EXPECT_NE(SignalState::error(SignalError(A::raiseHand)), SignalState::noSignal());
  EXPECT_NE(Availability::disabled(Availability::Reason::adminControl),
            Availability::disabled(Availability::Reason::unavailable));
}

}  // namespace
}  // namespace in_call_signals
