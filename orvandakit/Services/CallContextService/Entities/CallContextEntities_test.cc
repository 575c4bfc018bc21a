#include <gtest/gtest.h>

#include "orvandakit/Services/CallContextService/Entities/AckedStreams.h"
#include "orvandakit/Services/CallContextService/Entities/CallContextStatus.h"
#include "orvandakit/Services/CallContextService/Entities/DenoiserState.h"

namespace {

using S = CallContextStatus;

TEST(CallContextStatusTest, RawValuesNamesAndFlagsFollowTheCallsLife) {
  struct Case {
    S status;
    int32_t raw;
    const char* name;
    bool leavingOrLeft;
    bool joiningOrJoined;
  };
  const Case cases[] = {
      {S::initial, 0, "initial", false, false},   {S::creating, 1, "creating", false, false},
      {S::joiningHidden, 2, "joiningHidden", false, false}, {S::hidden, 3, "hidden", false, false},
      {S::lobby, 4, "lobby", false, false},       {S::joining, 5, "joining", false, true},
      {S::joined, 6, "joined", false, true},      {S::leaving, 7, "leaving", true, false},
      {S::left, 8, "left", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CallContextStatusRawValue(c.status), c.raw);
    EXPECT_EQ(CallContextStatusFromRaw(c.raw), c.status);
    EXPECT_EQ(CallContextStatusName(c.status), c.name);
    EXPECT_EQ(CallContextStatusIsLeavingOrLeft(c.status), c.leavingOrLeft);
    EXPECT_EQ(CallContextStatusIsJoiningOrJoined(c.status), c.joiningOrJoined);
  }
  for (int64_t raw : {-1LL, 9LL, 1LL << 40}) EXPECT_FALSE(CallContextStatusFromRaw(raw)) << raw;
}

TEST(CallContextStatusTest, OrdersAsDeclared) {
  EXPECT_LT(S::joined, S::leaving);
  EXPECT_LE(S::left, S::left);
  EXPECT_FALSE(S::leaving > S::left);
  for (int32_t a = 0; a < 9; ++a) {
    for (int32_t b = 0; b < 9; ++b) EXPECT_EQ(*CallContextStatusFromRaw(a) < *CallContextStatusFromRaw(b), a < b);
  }
}

TEST(GreenRoomKnockingStateTest, RawValuesAndNames) {
  const char* names[] = {"none", "lobby", "knocking", "accepted", "denied", "canceled"};
  for (int32_t raw = 0; raw < 6; ++raw) {
    auto state = GreenRoomKnockingStateFromRaw(raw);
    ASSERT_TRUE(state);
    EXPECT_EQ(GreenRoomKnockingStateRawValue(*state), raw);
    EXPECT_EQ(GreenRoomKnockingStateName(*state), names[raw]);
  }
  EXPECT_EQ(GreenRoomKnockingStateFromRaw(0), GreenRoomKnockingState::none);
  EXPECT_FALSE(GreenRoomKnockingStateFromRaw(6));
  EXPECT_FALSE(GreenRoomKnockingStateFromRaw(-1));
}

TEST(DenoiserStateTest, EqualityAndToggleability) {
  using R = DenoiserState::DisabledReason;
  EXPECT_EQ(DenoiserState::disabled(R::manuallyDisabled), DenoiserState::disabled(R::manuallyDisabled));
  EXPECT_NE(DenoiserState::disabled(R::unavailable), DenoiserState::enabled());
  EXPECT_NE(DenoiserState::disabled(R::unavailable), DenoiserState::disabled(R::encryptedMeeting));
  EXPECT_EQ(DenoiserState::enabled(), DenoiserState::enabled());

  EXPECT_TRUE(DenoiserState::enabled().isUserToggleable());
  EXPECT_TRUE(DenoiserState::disabled(R::manuallyDisabled).isUserToggleable());
  for (R reason : {R::unavailable, R::encryptedMeeting, R::audioScreenShare}) {
    EXPECT_FALSE(DenoiserState::disabled(reason).isUserToggleable());
  }
}

TEST(AckedStreamsTest, StartsWithNothingAcknowledged) {
  AckedStreams streams;
  EXPECT_FALSE(streams.broadcast || streams.recording || streams.transcription || streams.publicLivestream);
  EXPECT_TRUE(streams.unrecognizedStreamings.empty());
}

}  // namespace
