// A large-audience viewer on the real media connection: the call joins a
// livestream, its session's JoinViewer goes over gRPC to the local service,
// whose media peer answers it as a Kvoz session with the "viewer" and "logs"
// channels; the peer's tiles become the viewer's remote sources, and their
// video arrives on the virtual SSRCs the answer named.

#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "app/Async/Error.h"
#include "communication/stennic/newapi/media_session/meeting_binding.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/EndToEnd/EndToEndSupport.h"

namespace media_e2e {
namespace {

namespace viewer_las = ::zintra::rtc::largeaudience::v1;

// The call's large-audience client over a gRPC channel to the local
// service; answers come back on the main queue, as the app's client does.
class ViewerE2ELasClient : public BOJLASClient {
 public:
  explicit ViewerE2ELasClient(int port)
      : stub_(viewer_las::BroadcastViewService::NewStub(
            grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()))) {}

  void joinViewer(const viewer_las::JoinViewerRequest& request, int64_t timeoutSeconds,
                  Completion<viewer_las::JoinViewerResponse> completion) override {
    auto context = std::make_shared<grpc::ClientContext>();
    context->set_deadline(std::chrono::system_clock::now() +
                          std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : kMediaE2EWait.count()));
    auto sent = std::make_shared<viewer_las::JoinViewerRequest>(request);
    auto response = std::make_shared<viewer_las::JoinViewerResponse>();
    stub_->async()->JoinViewer(
        context.get(), sent.get(), response.get(),
        [context, sent, response, completion = std::move(completion)](grpc::Status status) {
          Headers headers;
          for (const auto& [key, value] : context->GetServerInitialMetadata())
            headers.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
          platform::dispatch::DispatchQueue::main()->async([status, response, headers, completion] {
            if (status.ok()) return completion(response, headers, std::nullopt);
            completion(nullptr, headers, Error("media-e2e.grpc", status.error_code()));
          });
        });
  }

 private:
  std::unique_ptr<viewer_las::BroadcastViewService::Stub> stub_;
};

class ViewerEndToEndTest : public MediaSessionRealConnectionTest {
 protected:
  void SetUp() override {
    MediaSessionRealConnectionTest::SetUp();
    const int port = service_.start(0);
    ASSERT_GT(port, 0);
    lasClient_ = std::make_shared<ViewerE2ELasClient>(port);
    service_.setViewerSessionProvider(
        [peer = peer_.get()](const zintra::rtc::meetings::v1::MediaSession& request,
                             zintra::rtc::meetings::v1::MediaSession* answer) {
          return peer->joinViewer(request, answer);
        });
  }

  void TearDown() override {
    service_.setViewerSessionProvider(nullptr);
    MediaSessionRealConnectionTest::TearDown();
    service_.stop();
  }

  // A viewer call: makeCall's, with the large-audience client in the
  // call info (makeCall has no way to set it) and the viewer options.
  BOJTolvaneCall& makeViewerCall() {
    MediaCallParts parts = callParts("plog-viewer-e2e");
    parts.lasClient = lasClient_;
    // The platform offers the session calls only with a session client; a
    // viewer never uses it.
    parts.sessionClient = std::make_shared<BOJSessionClient>();
    std::shared_ptr<BOJTolvaneCall>& call = calls_.emplace_back(callMaker_.make(
        parts, realConnection(),
        [](stennic::VideoCallOptions& options) {
          options.mutable_viewer_config()->set_enable_viewer_mode(true);
          options.mutable_viewer_config()->set_use_largeaudience_api_for_session(true);
        },
        [this](stennic::MediaSession* session) { log_.listen(session); }));
    return *call;
  }

  static sdk::MeetingId livestreamId() {
    sdk::MeetingId id;
    id.set_livestream_id("livestream-media-e2e");
    return id;
  }

  std::shared_ptr<ViewerE2ELasClient> lasClient_;
};

TEST_F(ViewerEndToEndTest, AViewerConnectsSeesTheTilesAsSourcesUploadsLogsAndLeavesOnce) {
  BOJTolvaneCall& call = makeViewerCall();
  call.prepare(2, livestreamId());
  call.join(resolveInfo());
  ASSERT_TRUE(waitForLog("CONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  EXPECT_FALSE(service_.callsTo("JoinViewer").empty());
  auto ids = backend().sessionIds();
  ASSERT_EQ(ids.size(), 1u);
  const std::string serverID = ids.front();

  // Both viewer channels are the server's, negotiated and open.
  ASSERT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) {
    const local_meetings::MediaPeerChannel* viewer = info.channel("viewer");
    const local_meetings::MediaPeerChannel* logs = info.channel("logs");
    return info.connected && viewer && viewer->open && viewer->negotiated && logs && logs->open && logs->negotiated;
  }));
  // The subscription was answered with the snapshot, which the viewer acks.
  EXPECT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) { return info.viewerAcks > 0; }));

  // The synthetic participant's tile (participant 1) is a video and an
  // audio source.
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return log_.hasRemote("video", "1") && log_.hasRemote("audio", "1"); },
                                    kMediaE2EWait))
      << ::testing::PrintToString(log_.remotes());

  // The tile's video arrives on the virtual stream the server named for its
  // SSRC and decodes into a renderer on that stream's track.
  uint32_t tileSsrc = 0;
  for (const tv::MediaStream& stream : backend().streams(serverID, tv::DOWN)) {
    if (stream.media_type() == tv::VIDEO && stream.offer().ssrc_size() > 0) tileSsrc = stream.offer().ssrc(0);
  }
  ASSERT_NE(tileSsrc, 0u);
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return connectionLog_.firstPacket(cricket::MEDIA_TYPE_VIDEO); },
                                    kMediaE2EWait));
  auto counter = rtc::make_ref_counted<MediaE2EFrameCounter>();
  const std::string virtualStream = "VIRTUAL/" + std::to_string(tileSsrc);
  ASSERT_TRUE(renderReceiverTrack(virtualStream, counter)) << virtualStream;
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return counter->frames.load() > 0; }, kMediaE2EWait)) << virtualStream;

  call.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaE2EWait));
  // The session's log upload went over "logs", not REST.
  EXPECT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) { return info.logUploads > 0; }));
  auto entries = log_.entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; }),
            1)
      << ::testing::PrintToString(entries);
}

}  // namespace
}  // namespace media_e2e
