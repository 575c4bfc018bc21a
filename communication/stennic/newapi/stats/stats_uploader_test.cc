#include "communication/stennic/newapi/stats/stats_uploader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "base/util/time/simulated_clock.h"
#include "communication/stennic/newapi/stats/stats_test_fakes.h"
#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

using chat::frontend::tolvanes::MediaSessionLogRequest;

MediaSessionLogRequest UploaderTestRequest(const std::string& session_id) {
  MediaSessionLogRequest request;
  request.set_session_id(session_id);
  request.mutable_log_data()->set_client_id("client");
  return request;
}

class StatsUploaderTest : public ::testing::Test {
 protected:
  std::unique_ptr<StatsUploader> MakeUploader(bool continue_after_disconnect = true) {
    return std::make_unique<StatsUploader>(nullptr, std::make_unique<PersistentQueue>(dir_.path()),
                                           std::make_unique<StatsTestExecutorRef>(&executor_), &clock_,
                                           continue_after_disconnect);
  }

  StatsTestDirectory dir_;
  util::SimulatedClock clock_;
  StatsTestExecutor executor_;
};

TEST_F(StatsUploaderTest, SendsOneAtATimeInOrderAndRequeuesFailuresBehindNewerRequests) {
  auto uploader = MakeUploader();
  uploader->Upload(UploaderTestRequest("a"));
  uploader->Upload(UploaderTestRequest("b"));
  ASSERT_EQ(executor_.rpcs.size(), 1u);
  EXPECT_EQ(executor_.rpcs[0]->path(), "media_sessions/log?alt=proto");
  EXPECT_EQ(executor_.request(0).session_id(), "a");

  executor_.Complete(0, KvozRpcResult::kSuccess);
  ASSERT_EQ(executor_.rpcs.size(), 2u);
  EXPECT_EQ(executor_.request(1).session_id(), "b");
  EXPECT_EQ(uploader->queued(), 1);

  // A failure keeps the request, behind the others, and waits for the next.
  executor_.Complete(1, KvozRpcResult::kRpcFailed);
  EXPECT_EQ(executor_.rpcs.size(), 2u);
  EXPECT_EQ(uploader->queued(), 1);
  uploader->Upload(UploaderTestRequest("c"));
  ASSERT_EQ(executor_.rpcs.size(), 3u);
  EXPECT_EQ(executor_.request(2).session_id(), "b");
  executor_.Complete(2, KvozRpcResult::kSuccess);
  ASSERT_EQ(executor_.rpcs.size(), 4u);
  EXPECT_EQ(executor_.request(3).session_id(), "c");
  executor_.Complete(3, KvozRpcResult::kSuccess);
  EXPECT_EQ(uploader->queued(), 0);
}

TEST_F(StatsUploaderTest, RequestsLeftByAnEarlierProcessGoFirstAndDamagedOnesAreDropped) {
  {
    auto uploader = MakeUploader();
    uploader->Upload(UploaderTestRequest("old-1"));
    uploader->Upload(UploaderTestRequest("old-2"));
    uploader->Upload(UploaderTestRequest("old-3"));
  }
  // The middle one is damaged on disk.
  std::ofstream(dir_.path() + "/buffer_1", std::ios::binary | std::ios::trunc) << std::string("\xff\xff\xff", 3);
  executor_.rpcs.clear();

  platform::rtc::LogCapture log(rtc::LS_WARNING);
  auto uploader = MakeUploader();
  EXPECT_EQ(uploader->queued(), 3);
  uploader->Upload(UploaderTestRequest("new"));
  const char* want[] = {"old-1", "old-3", "new"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(executor_.rpcs.size(), i + 1);
    EXPECT_EQ(executor_.request(i).session_id(), want[i]);
    executor_.Complete(i, KvozRpcResult::kSuccess);
  }
  EXPECT_TRUE(log.Contains("does not parse"));
  EXPECT_EQ(uploader->queued(), 0);
}

TEST_F(StatsUploaderTest, AfterDisconnectQueuedRequestsWaitUnlessTheOptionSaysContinue) {
  for (bool continue_after_disconnect : {false, true}) {
    SCOPED_TRACE(continue_after_disconnect);
    executor_.rpcs.clear();
    auto uploader = MakeUploader(continue_after_disconnect);
    uploader->Upload(UploaderTestRequest("a"));
    uploader->Upload(UploaderTestRequest("b"));
    uploader->OnSessionDisconnected();
    executor_.Complete(0, KvozRpcResult::kSuccess);
    EXPECT_EQ(executor_.rpcs.size(), continue_after_disconnect ? 2u : 1u);
    EXPECT_EQ(uploader->queued(), 1);
    if (continue_after_disconnect) executor_.Complete(1, KvozRpcResult::kSuccess);
    // What waits is left for the next process.
    uploader.reset();
    PersistentQueue left(dir_.path());
    EXPECT_EQ(left.size(), continue_after_disconnect ? 0 : 1);
    left.Clear();
  }
}

TEST_F(StatsUploaderTest, NewRouteResendsTheRequestInFlightOnTheOldOne) {
  auto uploader = MakeUploader();
  uploader->Upload(UploaderTestRequest("a"));
  StatsTestExecutor data_channel;
  uploader->SetUploader(std::make_unique<StatsTestExecutorRef>(&data_channel));
  ASSERT_EQ(data_channel.rpcs.size(), 1u);
  EXPECT_EQ(data_channel.request(0).session_id(), "a");
  executor_.Complete(0, KvozRpcResult::kSuccess);  // abandoned: changes nothing
  EXPECT_EQ(uploader->queued(), 1);
  data_channel.Complete(0, KvozRpcResult::kSuccess);
  EXPECT_EQ(uploader->queued(), 0);
}

TEST_F(StatsUploaderTest, SharedUploaderIsReusedWhileALiveSessionHoldsIt) {
  int made = 0;
  auto make = [&] {
    ++made;
    return std::shared_ptr<StatsUploader>(MakeUploader());
  };
  std::shared_ptr<StatsUploader> first = AcquireSharedStatsUploader(make);
  std::shared_ptr<StatsUploader> second = AcquireSharedStatsUploader(make);
  EXPECT_EQ(first, second);
  EXPECT_EQ(made, 1);
  first.reset();
  second.reset();
  std::shared_ptr<StatsUploader> third = AcquireSharedStatsUploader(make);
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace stennic
