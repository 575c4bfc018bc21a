// More calls on the real media connection against the local service's media
// peer: two participants of one meeting in one process. The peer does not
// forward RTP between participants, so what each one sees of the other is
// the announcement of the other's up stream and the remote source made from
// it, not the other's media; the peer removes a session whose connection
// went, as a server does. A call can also make its session over the
// meetings API (gRPC to the local service), answered by the same peer.

#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Async/Error.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.grpc.pb.h"
#include "tolvaneskit/EndToEnd/EndToEndSupport.h"

namespace media_e2e {
namespace {

class MediaSessionTwoParticipantsTest : public MediaSessionRealConnectionTest {
 protected:
  // The participant ids of the two calls.
  static constexpr char kFirstParticipant[] = "local-media-e2e";
  static constexpr char kSecondParticipant[] = "second-media-e2e";

  // Whether |sessionId|'s down collection holds an audio stream of |participant|.
  bool announcedTo(const std::string& sessionId, const std::string& participant) {
    for (const tv::MediaStream& stream : backend().streams(sessionId, tv::DOWN)) {
      if (stream.participant_id() == participant && stream.media_type() == tv::AUDIO) return true;
    }
    return false;
  }
};

TEST_F(MediaSessionTwoParticipantsTest, EachSeesTheOthersUpStreamAsARemoteSource) {
  MediaE2ESessionLog& secondLog = moreLogs_.emplace_back();
  BOJTolvaneCall& first = makeCall(realConnection());
  BOJTolvaneCall& second = makeCall(realConnection(), nullptr, &secondLog);
  BOJTolvaneCallResolveInfo firstInfo = resolveInfo();
  ASSERT_EQ(firstInfo.localParticipantID, kFirstParticipant);
  BOJTolvaneCallResolveInfo secondInfo = resolveInfo();
  secondInfo.localParticipantID = kSecondParticipant;

  first.prepare(2, meetingId());
  first.join(firstInfo);
  second.prepare(2, meetingId());
  second.join(secondInfo);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return first.isConnected() && second.isConnected(); }, kMediaE2EWait))
      << ::testing::PrintToString(log_.entries()) << ::testing::PrintToString(secondLog.entries());
  const std::vector<std::string> ids = backend().sessionIds();
  ASSERT_EQ(ids.size(), 2u);
  for (const std::string& id : ids) {
    ASSERT_TRUE(peerSees(id, [](const local_meetings::MediaPeerSessionInfo& info) { return info.connected; })) << id;
  }

  // Each session's up audio is announced to the other one, and each client
  // makes a remote audio source of the other's endpoint from it.
  const struct {
    const char* participant;
    const char* other;
    const MediaE2ESessionLog* log;
  } sides[] = {{kFirstParticipant, kSecondParticipant, &log_}, {kSecondParticipant, kFirstParticipant, &secondLog}};
  std::string firstSessionId;
  for (const auto& side : sides) {
    SCOPED_TRACE(side.participant);
    std::string sessionId;
    for (const std::string& id : ids) {
      for (const tv::MediaStream& stream : backend().streams(id, tv::UP)) {
        if (stream.participant_id() == side.participant) sessionId = id;
      }
    }
    ASSERT_FALSE(sessionId.empty());
    if (side.log == &log_) firstSessionId = sessionId;
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return announcedTo(sessionId, side.other); }, kMediaE2EWait));
    EXPECT_FALSE(announcedTo(sessionId, side.participant)) << "its own up stream comes back down";
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return side.log->hasRemote("audio", side.other); }, kMediaE2EWait))
        << ::testing::PrintToString(side.log->remotes());
    EXPECT_FALSE(side.log->hasRemote("audio", side.participant)) << ::testing::PrintToString(side.log->remotes());
  }

  // The first one leaves without telling the back end; its connection goes,
  // so the peer removes its session, as a server does. That takes the first
  // one's source away from the second one, which stays connected.
  first.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return !backend().session(firstSessionId); }, kMediaE2EWait));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return !secondLog.hasRemote("audio", kFirstParticipant); }, kMediaE2EWait))
      << ::testing::PrintToString(secondLog.remotes());
  EXPECT_TRUE(second.isConnected());
  EXPECT_FALSE(secondLog.contains("DISCONNECTED USER_REQUEST"));

  second.leave(3, 0);
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return secondLog.contains("DISCONNECTED USER_REQUEST"); }, kMediaE2EWait))
      << ::testing::PrintToString(secondLog.entries());
}

namespace more_v1 = ::zintra::rtc::meetings::v1;

// The call's meetings-API session client over a gRPC channel to the local
// service; answers come back on the main queue, as the app's client does.
class MoreE2EMeetingsSessionClient : public BOJSessionClient {
 public:
  explicit MoreE2EMeetingsSessionClient(int port)
      : stub_(more_v1::MediaSessionService::NewStub(
            grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()))) {}

  void createMediaSession(const more_v1::CreateMediaSessionRequest& request,
                          const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                          MediaSessionCompletion completion) override {
    call(&more_v1::MediaSessionService::Stub::async_interface::CreateMediaSession, request, requestHeaders,
         timeoutSeconds, std::move(completion));
  }
  void updateMediaSession(const more_v1::UpdateMediaSessionRequest& request,
                          const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                          MediaSessionCompletion completion) override {
    call(&more_v1::MediaSessionService::Stub::async_interface::UpdateMediaSession, request, requestHeaders,
         timeoutSeconds, std::move(completion));
  }
  void getMediaSession(const more_v1::GetMediaSessionRequest& request,
                       const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
                       MediaSessionCompletion completion) override {
    call(&more_v1::MediaSessionService::Stub::async_interface::GetMediaSession, request, requestHeaders,
         timeoutSeconds, std::move(completion));
  }

 private:
  template <class Request>
  void call(void (more_v1::MediaSessionService::Stub::async_interface::*method)(
                grpc::ClientContext*, const Request*, more_v1::MediaSession*, std::function<void(grpc::Status)>),
            const Request& request, const std::map<std::string, std::string>& requestHeaders, int64_t timeoutSeconds,
            MediaSessionCompletion completion) {
    auto context = std::make_shared<grpc::ClientContext>();
    context->set_deadline(std::chrono::system_clock::now() +
                          std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : kMediaE2EWait.count()));
    for (const auto& [key, value] : requestHeaders) {
      std::string name = key;
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      context->AddMetadata(name, value);
    }
    auto sent = std::make_shared<Request>(request);
    auto response = std::make_shared<more_v1::MediaSession>();
    (stub_->async()->*method)(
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

  std::unique_ptr<more_v1::MediaSessionService::Stub> stub_;
};

class MediaSessionMeetingsApiTest : public MediaSessionRealConnectionTest {
 protected:
  void SetUp() override {
    MediaSessionRealConnectionTest::SetUp();
    const int port = service_.start(0);
    ASSERT_GT(port, 0);
    sessionClient_ = std::make_shared<MoreE2EMeetingsSessionClient>(port);
    service_.setMediaSessionProvider(
        [peer = peer_.get()](const more_v1::MediaSession& request, more_v1::MediaSession* answer) {
          return peer->createMediaSession(request, answer);
        });
  }

  void TearDown() override {
    service_.setMediaSessionProvider(nullptr);
    MediaSessionRealConnectionTest::TearDown();
    service_.stop();
  }
};

TEST_F(MediaSessionMeetingsApiTest, ASessionMadeOverTheMeetingsApiConnectsAndLeavesOnce) {
  BOJTolvaneCall& call = makeCall(realConnection(), [](stennic::VideoCallOptions& options) {
    options.set_use_meetings_api_for_session(true);
  });
  const std::string serverID = joinOnThePeer(call);
  ASSERT_FALSE(serverID.empty());
  EXPECT_FALSE(service_.callsTo("CreateMediaSession").empty());
  ASSERT_TRUE(waitForLog("CONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  EXPECT_TRUE(log_.contains("id " + serverID)) << ::testing::PrintToString(log_.entries());

  // The session's channels, the push channel among them, are open.
  ASSERT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) {
    const local_meetings::MediaPeerChannel* push = info.channel(info.pushLabel);
    return info.connected && push && push->open &&
           std::all_of(info.channels.begin(), info.channels.end(),
                       [](const local_meetings::MediaPeerChannel& channel) { return channel.open; });
  }));

  call.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaE2EWait));
  auto entries = log_.entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; }),
            1)
      << ::testing::PrintToString(entries);
}

}  // namespace
}  // namespace media_e2e
