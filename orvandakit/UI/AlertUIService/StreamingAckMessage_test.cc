#include "orvandakit/UI/AlertUIService/StreamingAckMessage.h"

#include <gtest/gtest.h>

#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"

namespace orvandakit {
namespace {

TEST(StreamingAckMessageTest, OneSentencePerCombinationWithoutTheFallback) {
  struct Case {
    int rbtp;  // recording, broadcasting, transcribing, public live stream as bits 8 4 2 1
    const char* message;
  };
  const Case cases[] = {
      {0b0000, ""},
      {0b0001, "This meeting is being publicly live-streamed"},
      {0b0010, "This meeting is being transcribed"},
      {0b0011, "This meeting is being publicly live-streamed and transcribed"},
      {0b0100, "This meeting is being streamed"},
      {0b0101, "This meeting is being publicly live-streamed and streamed"},
      {0b0110, "This meeting is being transcribed and streamed"},
      // No sentence names all three: the lines keep transcription in.
      {0b0111, "This call\nis being streamed\nis being transcribed\nis being publicly live-streamed"},
      {0b1000, "This meeting is being recorded"},
      {0b1001, "This meeting is being publicly live-streamed and recorded"},
      {0b1010, "This meeting is being transcribed and recorded"},
      {0b1011, "This meeting is being publicly live-streamed, transcribed, and recorded"},
      {0b1100, "This meeting is being streamed and recorded"},
      {0b1101, "This meeting is being publicly live-streamed, streamed, and recorded"},
      {0b1110, "This meeting is being transcribed, streamed and recorded"},
      {0b1111,
       "This call\nis being recorded\nis being streamed\nis being transcribed\nis being publicly live-streamed"},
  };
  for (const auto& c : cases) {
    const StreamingActivities a{(c.rbtp & 8) != 0, (c.rbtp & 4) != 0, (c.rbtp & 2) != 0, (c.rbtp & 1) != 0};
    // Notices the device did not recognise are for the fallback only.
    EXPECT_EQ(streamingAckMessage(a, false, {"is being summarised"}), c.message) << c.rbtp;
  }
}

TEST(StreamingAckMessageTest, FallbackListsEachActivityThenEachNoticeUnderThisCall) {
  EXPECT_EQ(streamingAckMessage({}, true, {"is being summarised", "is being translated"}),
            "This call\nis being summarised\nis being translated");
  EXPECT_EQ(streamingAckMessage({true, false, true, false}, true, {"is being summarised"}),
            "This call\nis being recorded\nis being transcribed\nis being summarised");
  EXPECT_EQ(streamingAckMessage({}, true, {}), std::nullopt);
  EXPECT_EQ(streamingAckMessage({}, true, {""}), std::nullopt);
}

}  // namespace
}  // namespace orvandakit
