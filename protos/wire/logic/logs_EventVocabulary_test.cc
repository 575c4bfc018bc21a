#include "protos/wire/logic/logs_EventVocabulary.h"

#include <gtest/gtest.h>

#include <set>

#include "protos/wire/chat/logging/log_entry.pb.h"
#include "protos/wire/wolk/impression_log_enum.pb.h"
#include "protos/wire/wolk/rtc_mark.pb.h"

namespace orvanda::logschema {
namespace {

TEST(LogsEventVocabulary, CamelNamesFromSchemaNames) {
  const struct {
    const char* schema;
    const char* camel;
  } cases[] = {
      {"FIRST_REMOTE_FEED", "FirstRemoteFeed"},
      {"BANDWIDTH_500_KBPS", "Bandwidth500Kbps"},
      {"VOSK_1P_INTENT_TO_JOIN_RECEIVED", "Vosk1PIntentToJoinReceived"},
      {"RESOLUTION_180P", "Resolution180P"},
      {"TYPE_HTTPS", "TypeHTTPS"},
      {"IOS_WEBVIEW_URL_CLICKED", "IosWebviewURLClicked"},
      {"UNSET", "Unset"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(camelFromSchemaName(c.schema), c.camel) << c.schema;
}

TEST(LogsEventVocabulary, MarkMetricNames) {
  const struct {
    std::int32_t id;
    const char* metric;
  } cases[] = {
      {0, "WOLKRtcMark_Id_Unset"},
      {1, "WOLKRtcMark_Id_UserStart"},
      {10, "WOLKRtcMark_Id_Bandwidth500Kbps"},
      {609, "WOLKRtcMark_Id_MeetingLibraryJoinStarted"},
      {1010, "WOLKRtcMark_Id_TestMarkInner2Start"},
      {1771, "WOLKRtcMark_Id_Sim11ControlLoaded"},
      {1779, "WOLKRtcMark_Id_Vosk1PIntentToJoinReceived"},
      {1902, "WOLKRtcMark_Id_BoardlyInVoskIframeLoadTimeout"},
      // Known by number only, or not at all.
      {346, "WOLKRtcMark_Id_Unset"},
      {1753, "WOLKRtcMark_Id_Unset"},
      {51, "WOLKRtcMark_Id_Unset"},
      {-1, "WOLKRtcMark_Id_Unset"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtcMarkMetricName(c.id), c.metric) << c.id;
  // Number-only marks are still values of the closed enum.
  EXPECT_TRUE(wolk::RtcMark::Id_IsValid(346));
  EXPECT_FALSE(wolk::RtcMark::Id_IsValid(51));
}

TEST(LogsEventVocabulary, UnknownMarkSurvivesAsUnknownField) {
  // Mark id 2000 is not a mark: the field reads as unset, the number is kept.
  chat::logging::Mark mark;
  ASSERT_TRUE(mark.ParseFromString(std::string("\x08\xd0\x0f", 3)));
  EXPECT_FALSE(mark.has_id());
  EXPECT_EQ(mark.id(), wolk::RtcMark::UNSET);
  EXPECT_EQ(mark.SerializeAsString(), std::string("\x08\xd0\x0f", 3));
}

TEST(LogsEventVocabulary, ActionNames) {
  EXPECT_EQ(rtcActionName(0), "UnknownAction");
  EXPECT_EQ(rtcActionName(81), "CallGreenroomJoin");
  EXPECT_EQ(rtcActionName(149), "VoskLaunchTimeProvided");
  EXPECT_EQ(rtcActionName(144), std::nullopt);
  EXPECT_TRUE(wolk::RtcAction::Id_IsValid(144));
  EXPECT_EQ(rtcActionName(150), std::nullopt);
}

TEST(LogsEventVocabulary, ImpressionCodes) {
  const struct {
    std::int32_t code;
    std::optional<std::string> name;
  } cases[] = {
      {0, "Unknown"},
      {1, "MessageReceivedInWcs"},
      {2689, "MedialibJoinAttempted"},
      {2694, "VideoBandwidthRampup500Kbps"},
      {6140, "VoskKitJoinGreenroomRequested"},
      {8705, "VoskBlockUserFromRejoinError"},
      // Reported by the client without a name.
      {6223, std::nullopt},
      {9933, std::nullopt},
      {10193, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(impressionCodeName(c.code), c.name) << c.code;
}

TEST(LogsEventVocabulary, EachImpressionCodeBelongsToOneEnum) {
  const google::protobuf::EnumDescriptor* enums[] = {
      wolk::ImpressionLogEnum::Type_descriptor(), wolk::ImpressionLogEnum::Type2_descriptor(),
      wolk::ImpressionLogEnum::Type3_descriptor(), wolk::ImpressionLogEnum::Type4_descriptor()};
  std::set<int> seen;
  int zeros = 0;
  for (const auto* e : enums) {
    for (int i = 0; i < e->value_count(); ++i) {
      const int number = e->value(i)->number();
      if (number == 0) {
        ++zeros;
        continue;
      }
      EXPECT_TRUE(seen.insert(number).second) << number;
    }
  }
  EXPECT_EQ(zeros, 4);
}

}  // namespace
}  // namespace orvanda::logschema
