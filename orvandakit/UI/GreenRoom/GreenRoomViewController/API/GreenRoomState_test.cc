#include "orvandakit/UI/GreenRoom/GreenRoomViewController/API/GreenRoomState.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Status = GreenRoomState::StreamingStatus;

GreenRoomState MakeState() {
  return GreenRoomState(false, Status::none, true, false, false, false, "", false, false, false, false, false,
                        {WDFStreamingInfo(WDFStreamingTypeUnrecognized, 0, "a", "a"),
                         WDFStreamingInfo(WDFStreamingTypeUnrecognized, 0, "b", "b")});
}

// The screen redraws only when a state differs: each field must count, an
// undecided knock is not "not knocking", and the order of unrecognised
// streamings matters.
TEST(GreenRoomStateTest, EveryFieldTakesPartInEquality) {
  const GreenRoomState base = MakeState();
  EXPECT_EQ(MakeState(), base);
  const std::vector<std::function<void(GreenRoomState&)>> changes = {
      [](GreenRoomState& s) { s.isKnocking = std::nullopt; },
      [](GreenRoomState& s) { s.streamingStatus = Status::isRecording; },
      [](GreenRoomState& s) { s.hasConnectivity = false; },
      [](GreenRoomState& s) { s.allowRemoteUpdate = true; },
      [](GreenRoomState& s) { s.hasBreakoutRoomSession = true; },
      [](GreenRoomState& s) { s.shouldUseClientSideEncryption = true; },
      [](GreenRoomState& s) { s.cseDomain = "example.test"; },
      [](GreenRoomState& s) { s.isLocalUserPassiveViewer = true; },
      [](GreenRoomState& s) { s.isRecording = true; },
      [](GreenRoomState& s) { s.isBroadcasting = true; },
      [](GreenRoomState& s) { s.isTranscribing = true; },
      [](GreenRoomState& s) { s.isPublicLivestreaming = true; },
      [](GreenRoomState& s) { std::swap(s.unrecognizedStreamings[0], s.unrecognizedStreamings[1]); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    GreenRoomState changed = MakeState();
    changes[i](changed);
    EXPECT_NE(changed, base) << "field " << i + 1;
  }
}

}  // namespace
