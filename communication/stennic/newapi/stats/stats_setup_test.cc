#include "communication/stennic/newapi/stats/stats_setup.h"

#include <api/peer_connection_interface.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/util/time/simulated_clock.h"
#include "communication/stennic/api/lokset_client.h"
#include "communication/stennic/newapi/stats/stats_test_fakes.h"
#include "communication/stennic/testing/null_platform_helper.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

class SetupTestLokset : public LoksetClient {
 public:
  void Execute(LoksetRpcInterface* call) override { calls.emplace_back(call); }
  std::vector<std::unique_ptr<LoksetRpcInterface>> calls;
};

class SetupTestPlatformHelper : public NullPlatformHelper {
 public:
  std::shared_ptr<LoksetClient> GetLoksetClient() override { return lokset; }
  std::string stats_path() override { return path; }

  std::shared_ptr<SetupTestLokset> lokset;
  std::string path;
};

class StatsSetupTest : public ::testing::Test {
 protected:
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  std::shared_ptr<StatsUploader> Acquire() {
    std::shared_ptr<StatsUploader> uploader;
    OnQueue([&] { uploader = AcquireDefaultStatsUploader(&helper_, KvozClientInfo{}, options_, &clock_); });
    return uploader;
  }

  platform::rtc::ManualTaskQueue queue_;
  util::SimulatedClock clock_;
  StatsTestDirectory dir_;
  SetupTestPlatformHelper helper_;
  com::zintra::wolk::mediaengines::sdk::VideoCallOptions options_;
};

TEST_F(StatsSetupTest, SessionsShareOneUploaderThatSendsThroughTheRestClientFromTheStatsDirectory) {
  helper_.lokset = std::make_shared<SetupTestLokset>();
  helper_.path = dir_.path() + "/not/yet/made";
  std::shared_ptr<StatsUploader> first = Acquire();
  std::shared_ptr<StatsUploader> second = Acquire();
  EXPECT_EQ(first, second);

  chat::frontend::tolvanes::MediaSessionLogRequest request;
  request.set_session_id("s");
  OnQueue([&] { first->Upload(request); });
  EXPECT_TRUE(std::filesystem::exists(helper_.path + "/metadata"));
  ASSERT_EQ(helper_.lokset->calls.size(), 1u);
  LoksetRpcInterface* call = helper_.lokset->calls[0].get();
  EXPECT_EQ(call->path(), kMediaSessionLogPath);

  chat::frontend::tolvanes::MediaSessionLogResponse response;
  response.mutable_response_header()->set_status(chat::frontend::OK);
  ASSERT_TRUE(call->mutable_response()->ParseFromString(response.SerializeAsString()));
  OnQueue([&] { call->SignalDone(call, true); });
  EXPECT_EQ(first->queued(), 0);
  OnQueue([&] {
    first.reset();
    second.reset();
  });
}

TEST_F(StatsSetupTest, WithoutRestClientUploadsStayQueued) {
  helper_.path = dir_.path();
  std::shared_ptr<StatsUploader> uploader = Acquire();
  chat::frontend::tolvanes::MediaSessionLogRequest request;
  OnQueue([&] { uploader->Upload(request); });
  EXPECT_EQ(uploader->queued(), 1);
  EXPECT_FALSE(uploader->upload_in_flight());
  OnQueue([&] { uploader.reset(); });
}

}  // namespace
}  // namespace stennic
