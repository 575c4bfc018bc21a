#include "communication/stennic/newapi/media_session/media_session_log_route.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/util/time/simulated_clock.h"
#include "communication/stennic/newapi/signaling/log_data_processor_interface.h"
#include "communication/stennic/newapi/stats/stats_test_fakes.h"
#include "communication/stennic/newapi/stats/stats_uploader.h"
#include "communication/stennic/viewer/log_routing_executor.h"

namespace stennic {
namespace {

using chat::frontend::tolvanes::MediaSessionLogRequest;

class LogRouteTestSession : public LogRoutingSessionInterface, public LogDataProcessorInterface {
 public:
  explicit LogRouteTestSession(std::string id) : id_(std::move(id)) {}

  std::optional<std::string> media_connection_session_id() const override { return id_; }
  LogDataProcessorInterface* log_data_processor() const override {
    return const_cast<LogRouteTestSession*>(this);
  }
  bool IsReady() const override { return true; }
  void Upload(std::unique_ptr<KvozRpcInterface> rpc) override { channel.Execute(std::move(rpc)); }

  StatsTestExecutor channel;

 private:
  std::string id_;
};

class MediaSessionLogRouteTest : public ::testing::Test {
 protected:
  MediaSessionLogRouteTest()
      : uploader_(std::make_shared<StatsUploader>(nullptr, std::make_unique<PersistentQueue>(dir_.path()),
                                                  std::make_unique<StatsTestExecutorRef>(&rest_), &clock_, true)) {}

  std::unique_ptr<MediaSessionLogRoute> MakeRoute(LogRouteTestSession* session) {
    return std::make_unique<MediaSessionLogRoute>(
        uploader_, session, [this] { return std::make_unique<StatsTestExecutorRef>(&rest_); });
  }

  // Uploads a request of |session_id| and answers it where it went.
  void UploadAndAnswer(const std::string& session_id, StatsTestExecutor& expected_route) {
    SCOPED_TRACE(session_id);
    MediaSessionLogRequest request;
    request.set_session_id(session_id);
    const size_t before = expected_route.rpcs.size();
    uploader_->Upload(request);
    ASSERT_EQ(expected_route.rpcs.size(), before + 1);
    EXPECT_EQ(expected_route.request(before).session_id(), session_id);
    expected_route.Complete(before, KvozRpcResult::kSuccess);
    EXPECT_EQ(uploader_->queued(), 0);
  }

  StatsTestDirectory dir_;
  util::SimulatedClock clock_;
  StatsTestExecutor rest_;
  std::shared_ptr<StatsUploader> uploader_;
};

TEST_F(MediaSessionLogRouteTest, TheSessionsLogsGoOverItsChannelOthersOverRest) {
  LogRouteTestSession session("viewer-1");
  auto route = MakeRoute(&session);
  UploadAndAnswer("viewer-1", session.channel);
  UploadAndAnswer("another", rest_);
}

TEST_F(MediaSessionLogRouteTest, RestReturnsWhenTheSessionGoesUnlessALaterRouteTookOver) {
  LogRouteTestSession first("first");
  LogRouteTestSession second("second");
  {
    auto first_route = MakeRoute(&first);
    auto second_route = MakeRoute(&second);
    first_route.reset();
    // The later session keeps its route.
    UploadAndAnswer("second", second.channel);
  }
  // Neither session's channel is asked any more.
  UploadAndAnswer("first", rest_);
  UploadAndAnswer("second", rest_);
  EXPECT_TRUE(first.channel.rpcs.empty());
  EXPECT_EQ(second.channel.rpcs.size(), 1u);
}

}  // namespace
}  // namespace stennic
