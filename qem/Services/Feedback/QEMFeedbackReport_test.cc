#include "qem/Services/Feedback/QEMFeedbackReport.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<QEMGuestFeedbackAppData> guest(int32_t id, std::string log,
                                               std::map<std::string, std::any> binary = {},
                                               std::map<std::string, std::string> strings = {}) {
  auto data = std::make_shared<QEMFeedbackData>();
  data->clientLog = std::move(log);
  data->binaryData = std::move(binary);
  data->stringData = std::move(strings);
  return std::make_shared<QEMGuestFeedbackAppData>(id, data, nullptr);
}

class RecordingArchives : public QEMDebugLogArchives {
 public:
  std::map<std::string, QEMFeedbackBytes> compressedClientLogsWithMaxLength(uint64_t maxLength) override {
    clientMax = maxLength;
    return {{"client", QEMFeedbackBytes(100)}};
  }
  std::map<std::string, QEMFeedbackBytes> compressedJavaLogsForWithMaxLength(uint64_t maxLength) override {
    javaMax = maxLength;
    return {{"java", QEMFeedbackBytes(javaSize)}};
  }
  uint64_t clientMax = 0, javaMax = 0;
  size_t javaSize = 1000;
};

QEMFeedbackReportInputs baseInputs() {
  QEMFeedbackReportInputs inputs;
  inputs.guestAppIdentifier = 4;
  inputs.reportTag = "com.zintra.meetings.QAV_USER_INITIATED_FEEDBACK_REPORT";
  inputs.buildType = "prod";
  inputs.deviceIdentifier = "DEVICE";
  inputs.userType = 1;
  return inputs;
}

TEST(QEMFeedbackReportTest, HostValuesCategoryTagAndCallerOverrides) {
  auto inputs = baseInputs();
  inputs.productSpecificValues = {{"com.zintra.qem.buildType", "dogfood"}, {"extra", "1"}};
  inputs.mostRecentCrashID = "crash-9";
  auto config = QEMBuildFeedbackConfiguration(inputs);
  EXPECT_EQ(config->categoryTag(), "com.zintra.meetings.QAV_USER_INITIATED_FEEDBACK_REPORT");
  EXPECT_TRUE(config->hasDefaultAppBar());
  EXPECT_FALSE(config->colorTheme().has_value());
  const auto& values = config->productSpecificValues();
  EXPECT_EQ(values.at("com.zintra.qem.deviceId"), "DEVICE");
  EXPECT_EQ(values.at("com.zintra.qem.mostRecentCrashID"), "crash-9");
  EXPECT_EQ(values.at("com.zintra.qem.userType"), "zintrar");
  EXPECT_EQ(values.at("com.zintra.qem.buildType"), "dogfood");
  EXPECT_EQ(values.at("com.zintra.qem.activeGuestApplication"), "qem.calls");
  EXPECT_EQ(values.at("extra"), "1");
  EXPECT_TRUE(config->systemLogs().empty());

  for (const auto& [suffix, tag] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::string("calls"), "com.zintra.meetings.QAV_USER_INITIATED_FEEDBACK_REPORT.calls"},
           {std::string(""), "com.zintra.meetings.QAV_USER_INITIATED_FEEDBACK_REPORT"}}) {
    inputs.reportTagSuffix = suffix;
    inputs.darkInterface = true;
    inputs.deviceIdentifier.clear();
    inputs.guestAppIdentifier = 9;
    inputs.userType = 7;
    config = QEMBuildFeedbackConfiguration(inputs);
    EXPECT_EQ(config->categoryTag(), tag);
    EXPECT_EQ(config->colorTheme(), std::optional<int64_t>(1));
    EXPECT_FALSE(config->productSpecificValues().count("com.zintra.qem.deviceId"));
    EXPECT_EQ(config->productSpecificValues().at("com.zintra.qem.activeGuestApplication"), "qem.unknown");
    EXPECT_EQ(config->productSpecificValues().at("com.zintra.qem.userType"), "unknown");
  }
}

TEST(QEMFeedbackReportTest, LongClientLogIsCut) {
  MWFeedbackServiceConfiguration config;
  const uint64_t added = QEMPopulateFeedbackConfig(config, {guest(4, std::string(2000000, 'x'))});
  EXPECT_EQ(added, 1048576u);
  const std::string expected = "qem.calls --- starting.\nLog was truncated, longer than 1MB\n\n" +
                               std::string(1048576, 'x') + "\n\nqem.calls --- ending.\n";
  EXPECT_EQ(config.systemLogs(), expected);
}

TEST(QEMFeedbackReportTest, BinaryDataAboveFourMegabytesIsDroppedAndMarked) {
  MWFeedbackServiceConfiguration config;
  const QEMFeedbackBytes big(3000000, 1);
  const uint64_t added = QEMPopulateFeedbackConfig(
      config, {guest(0, "a", {{"blob", big}, {"notData", std::string("text")}}, {{"k", "v"}}),
               guest(4, "b", {{"blob", big}}, {{"k", "w"}})});
  EXPECT_EQ(added, 1u + 3000000u + 1u);
  const auto& binary = config.productSpecificBinaryData();
  EXPECT_TRUE(binary.count("blob"));
  EXPECT_FALSE(binary.count("notData"));
  EXPECT_FALSE(binary.count("qem.calls.blob"));
  EXPECT_EQ(config.productSpecificValues().at("k"), "v");
  EXPECT_EQ(config.productSpecificValues().at("qem.calls.k"), "w");
  EXPECT_EQ(config.systemLogs(),
            "qem.inbox --- starting.\na\n\nqem.inbox --- ending.\n\nqem.calls --- starting.\nb\n\nqem.calls --- "
            "ending.\n\nPSD data was truncated, longer than 4MB\n");
}

TEST(QEMFeedbackReportTest, LogBudgetNeverGoesBelowZero) {
  auto archives = std::make_shared<RecordingArchives>();
  auto inputs = baseInputs();
  inputs.logArchives = archives;
  inputs.appData = {guest(4, std::string(1000, 'x'))};
  QEMBuildFeedbackConfiguration(inputs);
  EXPECT_EQ(archives->javaMax, (kQEMFeedbackSizeBudget - 1000) / 2);
  EXPECT_EQ(archives->clientMax, kQEMFeedbackSizeBudget - 1000 - 1000);

  // A screenshot larger than the whole budget leaves nothing, not a wrapped
  // huge number; archives that overshoot do not wrap it either.
  inputs.screenshot = platform::ui::Image::named("shot");
  inputs.screenshotJPEGSize = kQEMFeedbackSizeBudget + 5;
  archives->javaSize = 10;
  auto config = QEMBuildFeedbackConfiguration(inputs);
  EXPECT_EQ(archives->javaMax, 0u);
  EXPECT_EQ(archives->clientMax, 0u);
  EXPECT_EQ(config->screenshot(), inputs.screenshot);
  EXPECT_EQ(config->productSpecificBinaryData().at("QemJavaLogs_java.gz").mimeType, std::optional<std::string>("text/plain"));
  EXPECT_TRUE(config->productSpecificBinaryData().count("QemClientLogs_client.gz"));
}

}  // namespace
