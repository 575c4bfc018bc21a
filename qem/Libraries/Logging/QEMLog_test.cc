#include "qem/Libraries/Logging/QEMLog.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"

namespace {

// Records the lines this file writes through the shared multiplexer.
class QEMLogTest : public ::testing::Test {
 protected:
  void SetUp() override { EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder_); }
  void TearDown() override { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder_); }

  std::vector<std::shared_ptr<EUKLogMessage>> lines() const {
    std::vector<std::shared_ptr<EUKLogMessage>> mine;
    for (auto& m : recorder_->messages()) {
      if (m->file() == std::optional<std::string>(__FILE__)) mine.push_back(m);
    }
    return mine;
  }

  std::shared_ptr<RecordingSyncLogger> recorder_ = std::make_shared<RecordingSyncLogger>();
};

TEST_F(QEMLogTest, PlainMessageHasConstantFormatAndNoParameters) {
  QEM_LOG(EUKLogLevelInfo, LogMessage("Nothing to upload."));
  auto got = lines();
  ASSERT_EQ(got.size(), 1u);
  const auto& m = *got[0];
  EXPECT_EQ(m.level(), EUKLogLevelInfo);
  EXPECT_EQ(m.format(), std::optional<std::string>("Nothing to upload."));
  EXPECT_TRUE(m.formatIsConstant());
  EXPECT_EQ(m.formattedString(), m.format());
  EXPECT_FALSE(m.safeParameters().has_value());
  EXPECT_FALSE(m.threadName().has_value());
  EXPECT_FALSE(m.dispatchQueueLabel().has_value());
  EXPECT_EQ(m.callstack(), nullptr);
  EXPECT_EQ(m.function(), std::optional<std::string>(__func__));
  ASSERT_NE(m.logMetadata(), nullptr);
  EXPECT_EQ(m.logMetadata()->component(), std::optional<std::string>("com.zintra.qem"));
  EXPECT_EQ(qem_logOrigin(*m.logMetadata()), std::optional<uint64_t>(1));
}

TEST_F(QEMLogTest, ParametersAreKeyedByPositionWithClassificationPlusOne) {
  const int count = 3;
  const std::string name = "inbox";
  const double ratio = 0.5;
  qem::Log::log(LogMessage{"a ", LogValue(count, DataClassification::serverKnownUserData), " b ", LogValue(name),
                           " c ", LogValue(ratio, DataClassification::confirmedUploadSafeUserData)},
                EUKLogLevelError, __FILE__, "fn", 12);
  auto got = lines();
  ASSERT_EQ(got.size(), 1u);
  const auto& params = got[0]->safeParameters();
  ASSERT_TRUE(params.has_value());
  ASSERT_EQ(params->size(), 3u);
  EXPECT_EQ(params->at(0)->type(), 2u);
  EXPECT_EQ(params->at(1)->type(), 0u);
  EXPECT_EQ(params->at(2)->type(), 4u);
  EXPECT_EQ(got[0]->format(), std::optional<std::string>("a %@ b %@ c %@"));
  EXPECT_EQ(got[0]->formattedString(), std::optional<std::string>("a 3 b inbox c 0.5"));
  EXPECT_EQ(got[0]->line(), 12u);
}

TEST_F(QEMLogTest, UnknownLevelPassesThrough) {
  QEM_LOG(7, LogMessage("odd level"));
  auto got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->level(), 7u);
  EXPECT_STREQ(EUKLogLevelDescription(got[0]->level()), "UNKNOWN");
}

TEST_F(QEMLogTest, ResumableAssertLogsFaultThenInfoAndReturns) {
  bool returned = false;
  qem::Log::resumableAssert([] { return LogMessage("State should not happen."); }, __FILE__, "check", 40);
  returned = true;
  EXPECT_TRUE(returned);
  auto got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->level(), EUKLogLevelFault);
  EXPECT_EQ(got[0]->formattedString(), std::optional<std::string>("State should not happen."));
  EXPECT_EQ(got[1]->level(), EUKLogLevelInfo);
  EXPECT_EQ(got[1]->formattedString(), std::optional<std::string>("Will go to ResumableAssertDebugTrap"));
  EXPECT_EQ(got[1]->line(), 40u);
}

TEST(QEMLogMetadataTest, OriginTable) {
  struct Case {
    uint64_t origin;
    std::optional<std::string> component;
  };
  for (const Case& c : {Case{1, "com.zintra.qem"}, Case{2, "com.zintra.shared"}, Case{4, "com.zintra.qem"},
                        Case{8, "com.zintra.qem"}, Case{3, std::nullopt}, Case{16, std::nullopt}}) {
    auto metadata = qem_metadataWithOrigin(c.origin);
    EXPECT_EQ(metadata->component(), c.component) << c.origin;
    EXPECT_EQ(qem_logOrigin(*metadata), c.component ? std::optional<uint64_t>(c.origin) : std::nullopt) << c.origin;
  }
}

TEST(QEMLogMetadataTest, ConcurrentFirstUseSharesOneObject) {
  std::shared_ptr<EUKLogMetadata> a, b;
  std::thread t1([&] { a = qem::Log::logMetadata(); });
  std::thread t2([&] { b = qem::Log::logMetadata(); });
  t1.join();
  t2.join();
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a->isEqual(QEMLogMetadata().get()));
}

// The host's lines and the logging library must agree on the origin key, or
// writers filtering by origin drop the host's lines.
TEST(QEMLogMetadataTest, HostMetadataCarriesTheOriginUnderTheSharedKey) {
  auto host = QEMHostLogMetadata();
  EXPECT_EQ(host, QEMLogMetadata());
  EXPECT_EQ(qem_logOrigin(*host), std::optional<uint64_t>(QEMLogOriginHost));
  EXPECT_EQ(host->component(), std::optional<std::string>("com.zintra.qem"));
}

}  // namespace
