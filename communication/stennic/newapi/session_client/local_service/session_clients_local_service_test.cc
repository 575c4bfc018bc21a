// MasSessionClient and LasSessionClient against the local meetings service,
// through the call kit's MediaSessionClientAdapter and the meeting's gRPC
// clients. The clients run on a manual signalling queue (retry delays move
// with its clock); gRPC answers come back through the main run loop, which
// the test pumps while it waits.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/newapi/session_client/las_session_client.h"
#include "communication/stennic/newapi/session_client/mas_session_client.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "tolvaneskit/Signaling/PlatformHelper/MediaSessionClientAdapter.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"
#include "voskkit/Signaling/WDFGRPCRequestSenderImpl.h"
#include "voskkit/Signaling/WDFLASClient.h"
#include "voskkit/Signaling/WDFSessionClient.h"
#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"

namespace stennic {
namespace {

using chat::frontend::ClientResponseStatus;
using chat::frontend::tolvanes::MediaSessionAddRequest;
using chat::frontend::tolvanes::MediaSessionAddResponse;
using com::zintra::wolk::mediaengines::sdk::MeetingId;
using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
using platform::dispatch::MainRunLoop;

struct LocalSessionOutcome {
  KvozRpcResult result;
  ClientResponseStatus status;
  MediaSessionAddResponse response;
};

class SessionClientsLocalServiceTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  void SetUp() override {
    ASSERT_NE(service_.start(0), 0);
    WDFGRPCClientImpl::Addresses addresses;
    addresses.meetings = service_.target();
    addresses.las = service_.target();
    auto grpc = std::make_shared<WDFGRPCClientImpl>(addresses);
    auto sender = WDFGRPCRequestSenderImpl::make(nullptr, delegate_, std::make_shared<RecordingImpressionReporter>(),
                                                 WDFStatefulHeaderManagerImpl::make(), grpc);
    sessions_ = std::make_shared<WDFSessionClient>(grpc, sender);
    viewers_ = std::make_shared<WDFLASClient>(grpc, sender);
    OnQueue([&] {
      mas_ = std::make_unique<MasSessionClient>(Adapter(), VideoCallOptions());
      las_ = std::make_unique<LasSessionClient>(Adapter(), VideoCallOptions());
      las_->SignalWaitingForConferenceToStart.connect(this, &SessionClientsLocalServiceTest::OnWaiting);
    });
  }

  void TearDown() override {
    OnQueue([&] {
      mas_.reset();
      las_.reset();
    });
    MainRunLoop::runUntilIdle();
    queue_.runUntilIdle();
    service_.stop();
  }

  std::unique_ptr<SessionClientTransportInterface> Adapter() {
    return std::make_unique<MediaSessionClientAdapter>(sessions_, viewers_, thread_);
  }

  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }

  // Pumps gRPC answers and the signalling queue until |done| holds.
  bool WaitFor(const std::function<bool()>& done) {
    return MainRunLoop::runUntil([&] {
      queue_.runUntilIdle();
      return done();
    });
  }

  std::unique_ptr<KvozRpcInterface> AddCall() {
    auto rpc = std::make_unique<KvozRpc<MediaSessionAddRequest, MediaSessionAddResponse>>("media_sessions/add?alt=proto");
    rpc->mutable_request()->add_resource()->mutable_caption_config()->set_spoken_language(1);
    rpc->AddRequestHeader(kMasMeetingIdentifierHeader, "meeting-7");
    rpc->SignalComplete.connect(this, &SessionClientsLocalServiceTest::OnComplete);
    return rpc;
  }

  void OnComplete(KvozRpcInterface* rpc, KvozRpcResult result, ClientResponseStatus status) {
    outcomes_.push_back({result, status, static_cast<const MediaSessionAddResponse&>(*rpc->mutable_response())});
  }
  void OnWaiting() { ++waiting_; }

  size_t Calls(const std::string& procedure) const { return service_.callsTo(procedure).size(); }

  platform::dispatch::ScopedManualClock clock_;
  local_meetings::LocalMeetingsService service_;
  std::shared_ptr<FakeLoksetClientDelegate> delegate_ = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<WDFSessionClient> sessions_;
  std::shared_ptr<WDFLASClient> viewers_;
  platform::rtc::ManualTaskQueue queue_;
  BOJSharedSignalingThread thread_{&queue_};
  std::unique_ptr<MasSessionClient> mas_;
  std::unique_ptr<LasSessionClient> las_;
  std::vector<LocalSessionOutcome> outcomes_;
  int waiting_ = 0;
};

TEST_F(SessionClientsLocalServiceTest, MasCreateByServerAnswer) {
  const struct {
    const char* name;
    std::vector<grpc::StatusCode> faults;
    size_t calls;
    KvozRpcResult result;
    ClientResponseStatus status;
  } cases[] = {
      {"unavailable twice, then created", {grpc::StatusCode::UNAVAILABLE, grpc::StatusCode::UNAVAILABLE}, 3,
       KvozRpcResult::kSuccess, chat::frontend::OK},
      {"unavailable until attempts run out",
       {grpc::StatusCode::UNAVAILABLE, grpc::StatusCode::UNAVAILABLE, grpc::StatusCode::UNAVAILABLE}, 3,
       KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_BUSY},
      {"not found", {grpc::StatusCode::NOT_FOUND}, 1, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_NOT_FOUND},
      {"permission denied", {grpc::StatusCode::PERMISSION_DENIED}, 1, KvozRpcResult::kRpcFailed,
       chat::frontend::ERROR_ACCESS_CHECK_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service_.clearCalls();
    outcomes_.clear();
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    for (grpc::StatusCode code : c.faults) service_.injectFault("CreateMediaSession", local_meetings::Fault::status(code));
    OnQueue([&] { mas_->CreateMediaSession(AddCall(), MeetingId()); });
    for (size_t failed = 0; failed + 1 < c.calls; ++failed) {
      // The answer is handled (a retry waits), then the retry goes out on time.
      ASSERT_TRUE(WaitFor([&] { return log.Count("RPC was not successful") == static_cast<int>(failed) + 1; }));
      const auto wait = std::chrono::milliseconds(1000 << failed);
      queue_.advance(wait - std::chrono::milliseconds(1));
      EXPECT_EQ(Calls("CreateMediaSession"), failed + 1);
      queue_.advance(std::chrono::milliseconds(1));
      ASSERT_TRUE(WaitFor([&] { return Calls("CreateMediaSession") == failed + 2; }));
    }
    ASSERT_TRUE(WaitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(Calls("CreateMediaSession"), c.calls);
    EXPECT_EQ(outcomes_[0].result, c.result);
    EXPECT_EQ(outcomes_[0].status, c.status);
    for (const local_meetings::LoggedCall& call : service_.callsTo("CreateMediaSession")) {
      auto header = call.metadata.find("x-qalv-meeting-identifier");
      ASSERT_NE(header, call.metadata.end());
      EXPECT_EQ(header->second, "meeting-7");
    }
    if (c.result == KvozRpcResult::kSuccess) {
      ASSERT_EQ(outcomes_[0].response.resource_size(), 1);
      EXPECT_NE(outcomes_[0].response.resource(0).session_id(), "");
      EXPECT_EQ(outcomes_[0].response.resource(0).caption_config().spoken_language(), 1) << "the echoed config";
    }
    service_.clearFaults();
  }
}

TEST_F(SessionClientsLocalServiceTest, MasReadsTheServersEtag) {
  const struct {
    const char* etag;
    std::optional<int64_t> version;
  } cases[] = {{"42", 42}, {"abc", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.etag);
    outcomes_.clear();
    service_.setMediaSessionEtag(c.etag);
    OnQueue([&] { mas_->CreateMediaSession(AddCall(), MeetingId()); });
    ASSERT_TRUE(WaitFor([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(outcomes_[0].result, KvozRpcResult::kSuccess);
    const auto& response = outcomes_[0].response;
    EXPECT_EQ(response.resource_size(), 1);
    EXPECT_EQ(response.sync_metadata().has_version(), c.version.has_value());
    EXPECT_EQ(response.sync_metadata().version(), c.version.value_or(0));
  }
}

TEST_F(SessionClientsLocalServiceTest, JoinViewerWaitsThenStarts) {
  service_.answerJoinViewerWaiting(2, 2);
  MeetingId meeting;
  meeting.set_livestream_id("live-3");
  OnQueue([&] { las_->CreateMediaSession(AddCall(), meeting); });
  for (int waited = 0; waited < 2; ++waited) {
    ASSERT_TRUE(WaitFor([&] { return waiting_ == waited + 1; }));
    queue_.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(Calls("JoinViewer"), static_cast<size_t>(waited) + 1);
    queue_.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(WaitFor([&] { return Calls("JoinViewer") == static_cast<size_t>(waited) + 2; }));
  }
  ASSERT_TRUE(WaitFor([&] { return !outcomes_.empty(); }));
  EXPECT_EQ(outcomes_[0].result, KvozRpcResult::kSuccess);
  EXPECT_EQ(outcomes_[0].status, chat::frontend::OK);
  ASSERT_EQ(outcomes_[0].response.resource_size(), 1);
  EXPECT_EQ(outcomes_[0].response.resource(0).caption_config().spoken_language(), 1);
  EXPECT_EQ(waiting_, 2);
}

TEST_F(SessionClientsLocalServiceTest, JoinViewerRefusedViewer) {
  service_.injectFault("JoinViewer", local_meetings::Fault::status(grpc::StatusCode::PERMISSION_DENIED));
  MeetingId meeting;
  meeting.set_livestream_id("live-3");
  OnQueue([&] { las_->CreateMediaSession(AddCall(), meeting); });
  ASSERT_TRUE(WaitFor([&] { return !outcomes_.empty(); }));
  EXPECT_EQ(outcomes_[0].result, KvozRpcResult::kViewerPermissionDenied);
  EXPECT_EQ(outcomes_[0].status, chat::frontend::ERROR_ACCESS_CHECK_FAILED);
  EXPECT_EQ(Calls("JoinViewer"), 1u);
}

}  // namespace
}  // namespace stennic
