#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"
#include "protos/wire/call_log.pb.h"
#include "voskkit/Values/WDFMeetingJoinInfo.h"

namespace {

TEST(WDFMeetingJoinInfoTest, ConstructorsSetOnlyTheirFields) {
  auto utm = std::make_shared<UtmParameter>();
  utm->set_utm_source("mail");
  struct Case {
    const char* name;
    WDFMeetingJoinInfo info;
    const char* code;
    const char* url;
    const char* group;
    const char* invite;
    const char* livestream;
    bool audio;
    bool hasUtm;
  };
  const Case cases[] = {
      {"livestream", WDFMeetingJoinInfo::withLivestreamID("ls"), "", "", "", "", "ls", false, false},
      {"code", WDFMeetingJoinInfo::withCode("abc"), "abc", "", "", "", "", false, false},
      {"code+invite", WDFMeetingJoinInfo::withCode("abc", nullptr, "inv"), "abc", "", "", "inv", "", false, false},
      {"code+utm", WDFMeetingJoinInfo::withCode("abc", utm), "abc", "", "", "", "", false, true},
      {"url+utm", WDFMeetingJoinInfo::withURL("https://m/abc", utm), "", "https://m/abc", "", "", "", false, true},
      {"chat group", WDFMeetingJoinInfo::withTolvanesChatGroupID("g", true), "", "", "g", "", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.info.meetingCode, c.code);
    EXPECT_EQ(c.info.meetingURL, c.url);
    EXPECT_EQ(c.info.tolvanesChatGroupID, c.group);
    EXPECT_EQ(c.info.inviteID, c.invite);
    EXPECT_EQ(c.info.livestreamID, c.livestream);
    EXPECT_EQ(c.info.isAudioCall, c.audio);
    EXPECT_EQ(c.info.utmParameter != nullptr, c.hasUtm);
    EXPECT_EQ(c.info.participationMode, 0);
    EXPECT_FALSE(c.info.areClientSidePronounsEnabled);
  }
}

TEST(WDFMeetingJoinInfoTest, DescriptionHasElevenLinesInOrder) {
  EXPECT_EQ(WDFMeetingJoinInfo{}.debugDescription(),
            "Meeting code or alias: \nLivestreamID: \nUrl: \nTolvanes Chat group ID: \nUTM source: \n"
            "UTM medium: \nUTM campaign: \nUTM term: \nUTM content: \nisAudioCall: 0\ninviteID: \n");
  auto utm = std::make_shared<UtmParameter>();
  utm->set_utm_campaign("spring");
  WDFMeetingJoinInfo info = WDFMeetingJoinInfo::withCode("abc", utm, "inv");
  info.isAudioCall = true;
  info.participationMode = 2;
  EXPECT_EQ(info.debugDescription(),
            "Meeting code or alias: abc\nLivestreamID: \nUrl: \nTolvanes Chat group ID: \nUTM source: \n"
            "UTM medium: \nUTM campaign: spring\nUTM term: \nUTM content: \nisAudioCall: 1\ninviteID: inv\n");
}

TEST(WDFMeetingJoinInfoTest, OnlyTheLinkConstructorLogs) {
  pubsub_test::ScopedLogCapture capture;
  WDFMeetingJoinInfo::withCode("abc");
  WDFMeetingJoinInfo::withLivestreamID("ls");
  EXPECT_TRUE(capture.lines().empty());
  WDFMeetingJoinInfo::withURL("https://m/abc");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].text.find("Created join info: "), std::string::npos);
}

}  // namespace
