#include "orvandakit/Resources/Strings/Choices/ActivityNotice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvandakit::strings {
namespace {

struct NoticeCase {
  bool recording, streaming, transcription, publicLivestream;
  std::optional<std::string> expected;
};

TEST(ActivityNoticeTest, OneNoticePerSetOfActivities) {
  const NoticeCase cases[] = {
      {false, false, false, false, std::nullopt},
      {true, false, false, false, "This meeting is being recorded"},
      {false, true, false, false, "This meeting is being streamed"},
      {false, false, true, false, "This meeting is being transcribed"},
      {false, false, false, true, "This meeting is being publicly live-streamed"},
      {true, true, false, false, "This meeting is being streamed and recorded"},
      {true, false, true, false, "This meeting is being transcribed and recorded"},
      {false, true, true, false, "This meeting is being transcribed and streamed"},
      {true, true, true, false, "This meeting is being transcribed, streamed and recorded"},
      {true, false, false, true, "This meeting is being publicly live-streamed and recorded"},
      {false, true, false, true, "This meeting is being publicly live-streamed and streamed"},
      {false, false, true, true, "This meeting is being publicly live-streamed and transcribed"},
      {true, true, false, true, "This meeting is being publicly live-streamed, streamed, and recorded"},
      {true, false, true, true, "This meeting is being publicly live-streamed, transcribed, and recorded"},
      // No sentence names these sets; the line form keeps transcription.
      {false, true, true, true,
       "This call\nis being streamed\nis being transcribed\nis being publicly live-streamed"},
      {true, true, true, true,
       "This call\nis being recorded\nis being streamed\nis being transcribed\nis being publicly live-streamed"},
  };
  for (const auto& c : cases) {
    const ActivitiesUnderWay activities{c.recording, c.streaming, c.transcription, c.publicLivestream};
    EXPECT_EQ(activityNotice(activities), c.expected)
        << c.recording << c.streaming << c.transcription << c.publicLivestream;
  }
}

TEST(ActivityNoticeTest, SnackbarNamesTheParticipantOnlyWhenKnown) {
  struct Case {
    MeetingActivity activity;
    ActivityChange change;
    std::string name;
    std::string expected;
  };
  using A = MeetingActivity;
  using C = ActivityChange;
  const Case cases[] = {
      {A::recording, C::started, "", "Meeting is being recorded"},
      {A::recording, C::started, "Ana", "Ana has started recording"},
      {A::recording, C::stopped, "", "Recording has stopped"},
      {A::recording, C::stopped, "Ana", "Ana has stopped recording"},
      {A::streaming, C::started, "", "Meeting is being streamed"},
      {A::streaming, C::started, "Ana", "Ana has started streaming"},
      {A::streaming, C::stopped, "", "Streaming has stopped"},
      // Streaming's stop never names anyone.
      {A::streaming, C::stopped, "Ana", "Streaming has stopped"},
      {A::transcription, C::started, "", "The meeting is being transcribed"},
      {A::transcription, C::started, "Ana", "Ana has started transcription"},
      {A::transcription, C::stopped, "", "Transcription has stopped"},
      {A::transcription, C::stopped, "Ana", "Ana has stopped transcription"},
      {A::publicLivestream, C::started, "", "The meeting is being publicly live-streamed"},
      {A::publicLivestream, C::started, "Ana", "Ana has started publicly live streaming"},
      {A::publicLivestream, C::stopped, "", "Public live streaming has stopped"},
      {A::publicLivestream, C::stopped, "Ana", "Ana has stopped publicly live streaming"},
      // A name is user text: placeholders in it are not filled again.
      {A::recording, C::started, "%@ %1$@ %d", "%@ %1$@ %d has started recording"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(activityChangeSnackbar(c.activity, c.change, c.name), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace orvandakit::strings
