#include "orvandakit/Services/Feedback/GuestFeedbackData.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <regex>

#include "orvandakit/Services/Feedback/TUOGuestFeedbackServiceImpl.h"

namespace {

using Clock = std::chrono::system_clock;

// Seconds since the epoch as "s<N>", so tests need no time zone.
std::string SecondsText(Clock::time_point time) {
  return "s" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

GuestFeedbackSnapshot WithCall(std::optional<std::string> breakoutID) {
  GuestFeedbackSnapshot snapshot;
  snapshot.call = GuestFeedbackCall{CallContextStatus::joiningHidden, true, std::move(breakoutID), true};
  return snapshot;
}

TEST(GuestFeedbackTableTest, WithoutACallTheCallRowsSayNoneAndCompanionIsAbsent) {
  GuestFeedbackSnapshot snapshot;
  snapshot.recentCallValues = {{"lastCallID", "c-1"}, {"currentCallStatus", "stale"}, {"joinedAsCompanion", "x"}};
  snapshot.audioSession = GuestFeedbackAudioSession{};
  snapshot.appChannel = "teamfood";
  const auto table = GuestFeedbackTable(snapshot, SecondsText);
  EXPECT_EQ(table.at("lastCallID"), "c-1");
  EXPECT_EQ(table.at("currentCallStatus"), "none");
  EXPECT_EQ(table.at("hasBreakoutSession"), "false");
  EXPECT_EQ(table.at("currentBreakoutSessionID"), "none");
  // Not written without a call: the recent call's value stays.
  EXPECT_EQ(table.at("joinedAsCompanion"), "x");
  EXPECT_EQ(table.at("audioInputs"), "[]");
  EXPECT_EQ(table.at("recentImpressions"), "[]");
  EXPECT_EQ(table.at("callKitActiveCalls"), "[]");
  EXPECT_EQ(table.at("audioSessionCategoryOptions"), "0");
  EXPECT_EQ(table.at("recordPermission"), "unknown");
  EXPECT_EQ(table.at("appChannel"), "teamfood");
  // The recent call's three keys, rows 2-23 and row 25; one key shared.
  EXPECT_EQ(table.size(), 25u);
}

TEST(GuestFeedbackTableTest, DuringACallTheFreshValuesWinAndAMissingBreakoutSessionRemovesTheKey) {
  GuestFeedbackSnapshot snapshot = WithCall(std::nullopt);
  snapshot.recentCallValues = {{"currentBreakoutSessionID", "old"}, {"masShard", "1"}};
  snapshot.masShard = "13";
  auto table = GuestFeedbackTable(snapshot, SecondsText);
  EXPECT_EQ(table.count("currentBreakoutSessionID"), 0u);
  EXPECT_EQ(table.at("currentCallStatus"), "joiningHidden");
  EXPECT_EQ(table.at("hasBreakoutSession"), "true");
  EXPECT_EQ(table.at("joinedAsCompanion"), "true");
  EXPECT_EQ(table.at("masShard"), "13");
  EXPECT_EQ(table.count("systemAudioVolume"), 0u);

  table = GuestFeedbackTable(WithCall("room-2"), SecondsText);
  EXPECT_EQ(table.at("currentBreakoutSessionID"), "room-2");
}

TEST(GuestFeedbackTableTest, AudioSessionTexts) {
  GuestFeedbackSnapshot snapshot;
  GuestFeedbackAudioSession session;
  session.systemAudioVolume = 0.5f;
  session.categoryOptions = 0x21;
  session.isOtherAudioPlaying = true;
  session.callKitActiveCalls = {"0e8f7c3a-1b2c-4d5e-8f90-a1b2c3d4e5f6"};
  snapshot.audioSession = session;
  const std::pair<uint64_t, const char*> permissions[] = {{kFeedbackRecordPermissionUndetermined, "undetermined"},
                                                          {kFeedbackRecordPermissionGranted, "granted"},
                                                          {kFeedbackRecordPermissionDenied, "denied"},
                                                          {7, "unknown"}};
  for (const auto& [value, text] : permissions) {
    snapshot.audioSession->recordPermission = value;
    const auto table = GuestFeedbackTable(snapshot, SecondsText);
    EXPECT_EQ(table.at("recordPermission"), text);
    EXPECT_EQ(table.at("systemAudioVolume"), "0.50");
    EXPECT_EQ(table.at("audioSessionCategoryOptions"), "33");
    EXPECT_EQ(table.at("isOtherAudioPlaying"), "true");
    EXPECT_EQ(table.at("callKitActiveCalls"), "[0E8F7C3A-1B2C-4D5E-8F90-A1B2C3D4E5F6]");
  }
}

TEST(GuestFeedbackTextTest, ImpressionsLeaveOutARepeatedTime) {
  const Clock::time_point t0{std::chrono::seconds(100)};
  const std::vector<FeedbackImpression> impressions = {
      {3740, t0}, {3741, t0 + std::chrono::milliseconds(300)}, {3738, t0 + std::chrono::seconds(2)}, {5, t0}};
  const auto byWholeSecond = [](Clock::time_point time) {
    return SecondsText(std::chrono::time_point_cast<std::chrono::seconds>(time));
  };
  EXPECT_EQ(FeedbackRecentImpressionsText(impressions, byWholeSecond), "[3740@s100,3741@,3738@s102,5@s100]");
  EXPECT_TRUE(std::regex_match(FeedbackTimeText(Clock::now()), std::regex("[0-9]{1,2}:[0-9]{2}:[0-9]{2}")));
}

// Device names come from drivers and USB descriptors: a quote, backslash or
// control character must not break the report's JSON (it used to be
// inserted unescaped).
TEST(GuestFeedbackTextTest, DeviceListsAreValidJSONWhateverTheNames) {
  const std::vector<std::string> names = {"Plain", "Mic \"Pro\"", "C:\\dev\\cam", "tab\tnew\nline\x01", "Kamera 🎥", ""};
  std::vector<FeedbackDevice> devices;
  for (const auto& name : names) devices.push_back({{{"id", "hw:" + name}, {"displayName", name}}});
  const std::string text = FeedbackDeviceListText(devices);
  Json::Value parsed;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) << errors << "\n" << text;
  ASSERT_EQ(parsed.size(), names.size());
  for (Json::ArrayIndex i = 0; i < parsed.size(); ++i) {
    EXPECT_EQ(parsed[i]["displayName"].asString(), names[i]);
    EXPECT_EQ(parsed[i]["id"].asString(), "hw:" + names[i]);
  }
  EXPECT_EQ(FeedbackDeviceListText({}), "[]");
}

TEST(TUOGuestFeedbackServiceTest, DataComesBackBeforeReturningAndSubmitResolvesTheUploadOnce) {
  int resolves = 0;
  int uploads = 0;
  std::vector<int32_t> impressions;
  TUOGuestFeedbackServiceImpl::Sources sources;
  sources.snapshot = [] { return GuestFeedbackSnapshot{}; };
  sources.reportImpression = [&](int32_t code) { impressions.push_back(code); };
  sources.resolveLogsUpload = [&]() -> std::function<void()> {
    ++resolves;
    return [&] { ++uploads; };
  };
  TUOGuestFeedbackServiceImpl service(EUKTumoAccountID::accountIDWithTumoID("111"), sources);
  std::shared_ptr<QEMFeedbackData> data;
  service.createFeedbackDataWithCompletion([&](std::shared_ptr<QEMFeedbackData> d) { data = std::move(d); });
  ASSERT_TRUE(data);
  EXPECT_EQ(data->stringData.at("currentCallStatus"), "none");
  EXPECT_TRUE(data->binaryData.empty());
  service.feedbackDidSubmit();
  service.feedbackDidSubmit();
  EXPECT_EQ(resolves, 1);
  EXPECT_EQ(uploads, 2);
  EXPECT_EQ(impressions, (std::vector<int32_t>{7728, 7728}));
}

}  // namespace
