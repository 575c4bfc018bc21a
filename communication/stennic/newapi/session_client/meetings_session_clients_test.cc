#include <google/protobuf/field_mask.pb.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/newapi/session_client/las_session_client.h"
#include "communication/stennic/newapi/session_client/mas_session_client.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.pb.h"

namespace stennic {
namespace {

using chat::frontend::ClientResponseStatus;
using chat::frontend::tolvanes::MediaSessionAddRequest;
using chat::frontend::tolvanes::MediaSessionAddResponse;
using chat::frontend::tolvanes::MediaSessionModifyRequest;
using chat::frontend::tolvanes::MediaSessionModifyResponse;
using chat::frontend::tolvanes::MediaSessionQueryRequest;
using chat::frontend::tolvanes::MediaSessionQueryResponse;
using com::zintra::wolk::mediaengines::sdk::MeetingId;
using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
using MeetingsMediaSession = zintra::rtc::meetings::v1::MediaSession;
using zintra::rtc::largeaudience::v1::JoinViewerResponse;
using Headers = std::map<std::string, std::string>;

struct SessionClientsTestSent {
  std::vector<std::shared_ptr<CreateMediaSessionCall>> creates;
  std::vector<std::shared_ptr<UpdateMediaSessionCall>> updates;
  std::vector<std::shared_ptr<GetMediaSessionCall>> gets;
  std::vector<std::shared_ptr<JoinViewerCall>> joins;
};

// Keeps what is sent; the test answers it.
class SessionClientsTestTransport : public SessionClientTransportInterface {
 public:
  explicit SessionClientsTestTransport(SessionClientsTestSent* sent) : sent_(sent) {}
  void CreateMediaSession(std::shared_ptr<CreateMediaSessionCall> call) override { sent_->creates.push_back(call); }
  void UpdateMediaSession(std::shared_ptr<UpdateMediaSessionCall> call) override { sent_->updates.push_back(call); }
  void GetMediaSession(std::shared_ptr<GetMediaSessionCall> call) override { sent_->gets.push_back(call); }
  void JoinViewer(std::shared_ptr<JoinViewerCall> call) override { sent_->joins.push_back(call); }

 private:
  SessionClientsTestSent* const sent_;
};

struct SessionClientsTestCompletion {
  KvozRpcResult result;
  ClientResponseStatus status;
  std::shared_ptr<google::protobuf::Message> response;  // a copy
  std::optional<std::string> debug_header;
  std::optional<uint32_t> retry_attempt;
};

class SessionClientsTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  ~SessionClientsTest() override {
    OnQueue([&] {
      mas_.reset();
      las_.reset();
    });
  }

  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }

  void MakeMas(const VideoCallOptions& options = VideoCallOptions()) {
    OnQueue([&] { mas_ = std::make_unique<MasSessionClient>(std::make_unique<SessionClientsTestTransport>(&sent_), options); });
  }
  void MakeLas(const VideoCallOptions& options = VideoCallOptions()) {
    OnQueue([&] {
      las_ = std::make_unique<LasSessionClient>(std::make_unique<SessionClientsTestTransport>(&sent_), options);
      las_->SignalWaitingForConferenceToStart.connect(this, &SessionClientsTest::OnWaiting);
    });
  }

  template <class Request, class Response>
  std::unique_ptr<KvozRpc<Request, Response>> OlderCall(const std::string& path) {
    auto rpc = std::make_unique<KvozRpc<Request, Response>>(path);
    rpc->SignalComplete.connect(this, &SessionClientsTest::OnComplete);
    return rpc;
  }

  // The root's add call: one resource and the meeting headers.
  std::unique_ptr<KvozRpcInterface> AddCall(const std::string& session_id = "s1") {
    auto rpc = OlderCall<MediaSessionAddRequest, MediaSessionAddResponse>("media_sessions/add?alt=proto");
    rpc->mutable_request()->add_resource()->set_session_id(session_id);
    rpc->AddRequestHeader(kMasMeetingIdentifierHeader, "meeting-1");
    rpc->AddRequestHeader("X-Qalv-Meeting-Debugid", "debug-1");
    return rpc;
  }

  template <class Call>
  void Answer(const std::shared_ptr<Call>& call, const absl::Status& status,
              std::unique_ptr<typename decltype(Call::response)::element_type> response = nullptr,
              const Headers& headers = {}) {
    call->response = std::move(response);
    call->response_headers = headers;
    OnQueue([&] { call->on_complete(call, status); });
  }

  static std::unique_ptr<MeetingsMediaSession> Session(const std::string& name) {
    auto session = std::make_unique<MeetingsMediaSession>();
    session->set_name(name);
    return session;
  }

  void OnComplete(KvozRpcInterface* rpc, KvozRpcResult result, ClientResponseStatus status) {
    std::shared_ptr<google::protobuf::Message> copy(rpc->mutable_response()->New());
    copy->CopyFrom(*rpc->mutable_response());
    completions_.push_back({result, status, copy, rpc->GetResponseHeader("x-debug"), rpc->retry_attempt()});
  }
  void OnWaiting() { ++waiting_; }

  platform::rtc::ManualTaskQueue queue_;
  SessionClientsTestSent sent_;
  std::unique_ptr<MasSessionClient> mas_;
  std::unique_ptr<LasSessionClient> las_;
  std::vector<SessionClientsTestCompletion> completions_;
  int waiting_ = 0;
};

TEST_F(SessionClientsTest, MasAnswersByStatusWithRetriesThatKeepTheMeetingHeader) {
  const struct {
    const char* name;
    std::vector<absl::StatusCode> answers;
    std::vector<int> send_at_ms;
    KvozRpcResult result;
    ClientResponseStatus status;
  } cases[] = {
      {"unavailable until attempts run out", {absl::StatusCode::kUnavailable, absl::StatusCode::kUnavailable,
                                              absl::StatusCode::kUnavailable},
       {0, 1000, 3000}, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_BUSY},
      {"deadline exceeded until attempts run out", {absl::StatusCode::kDeadlineExceeded,
                                                    absl::StatusCode::kDeadlineExceeded,
                                                    absl::StatusCode::kDeadlineExceeded},
       {0, 1000, 3000}, KvozRpcResult::kMaxRetriesReached, chat::frontend::ERROR_UNEXPECTED},
      {"unavailable then ok", {absl::StatusCode::kUnavailable, absl::StatusCode::kOk}, {0, 1000},
       KvozRpcResult::kSuccess, chat::frontend::OK},
      {"not found at once", {absl::StatusCode::kNotFound}, {0}, KvozRpcResult::kRpcFailed,
       chat::frontend::ERROR_NOT_FOUND},
      {"permission denied at once", {absl::StatusCode::kPermissionDenied}, {0}, KvozRpcResult::kRpcFailed,
       chat::frontend::ERROR_ACCESS_CHECK_FAILED},
      {"ok", {absl::StatusCode::kOk}, {0}, KvozRpcResult::kSuccess, chat::frontend::OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sent_ = SessionClientsTestSent();
    completions_.clear();
    MakeMas();
    std::unique_ptr<KvozRpcInterface> call = AddCall();
    call->set_retry_attempt(2);  // counted afresh by the client
    OnQueue([&] { mas_->CreateMediaSession(std::move(call), MeetingId()); });
    for (size_t i = 0; i < c.answers.size(); ++i) {
      ASSERT_EQ(sent_.creates.size(), i + 1);
      const auto& sent = sent_.creates[i];
      EXPECT_EQ(sent->request_headers, (Headers{{kMasMeetingIdentifierHeader, "meeting-1"}}));
      EXPECT_EQ(sent->request.media_session().name(), "mediasessions/s1");
      EXPECT_EQ(sent->timeout_seconds, 40);
      const bool ok = c.answers[i] == absl::StatusCode::kOk;
      Answer(sent, absl::Status(c.answers[i], ok ? "" : "refused"), ok ? Session("mediasessions/s1") : nullptr);
      if (i + 1 < c.answers.size()) {
        EXPECT_TRUE(completions_.empty());
        const int wait_ms = c.send_at_ms[i + 1] - c.send_at_ms[i];
        queue_.advance(std::chrono::milliseconds(wait_ms - 1));
        EXPECT_EQ(sent_.creates.size(), i + 1) << "resent early";
        queue_.advance(std::chrono::milliseconds(1));
      }
    }
    queue_.advance(std::chrono::minutes(1));
    EXPECT_EQ(sent_.creates.size(), c.answers.size());
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].result, c.result);
    EXPECT_EQ(completions_[0].status, c.status);
    const auto& response = static_cast<const MediaSessionAddResponse&>(*completions_[0].response);
    ASSERT_EQ(response.resource_size(), c.result == KvozRpcResult::kSuccess ? 1 : 0);
    if (response.resource_size() == 1) {
      EXPECT_EQ(response.resource(0).session_id(), "s1");
    }
  }
}

TEST_F(SessionClientsTest, MasReadsTheEtagAsTheVersion) {
  const struct {
    const char* name;
    Headers headers;
    std::optional<int64_t> version;
  } cases[] = {
      {"number", {{"etag", "42"}}, 42},
      {"any case", {{"ETag", "7"}}, 7},
      {"not a number", {{"etag", "abc"}}, std::nullopt},
      {"absent", {}, std::nullopt},
  };
  MakeMas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    completions_.clear();
    OnQueue([&] { mas_->CreateMediaSession(AddCall(), MeetingId()); });
    Answer(sent_.creates.back(), absl::OkStatus(), Session("mediasessions/s1"), c.headers);
    ASSERT_EQ(completions_.size(), 1u);
    const auto& response = static_cast<const MediaSessionAddResponse&>(*completions_[0].response);
    EXPECT_EQ(response.resource_size(), 1) << "the answer applies either way";
    EXPECT_EQ(response.has_sync_metadata() && response.sync_metadata().has_version(), c.version.has_value());
    if (c.version) {
      EXPECT_EQ(response.sync_metadata().version(), *c.version);
    }
  }
}

TEST_F(SessionClientsTest, MasGetAndUpdateRequests) {
  MakeMas();
  const struct {
    const char* name;
    std::optional<int64_t> version;
    int64_t want_version;
  } gets[] = {{"with sync metadata", 12, 12}, {"without", std::nullopt, 0}};
  for (const auto& c : gets) {
    SCOPED_TRACE(c.name);
    completions_.clear();
    auto call = OlderCall<MediaSessionQueryRequest, MediaSessionQueryResponse>("media_sessions/query?alt=proto");
    call->mutable_request()->set_session_id("abc");
    if (c.version) call->mutable_request()->mutable_sync_metadata()->set_version(*c.version);
    OnQueue([&] { mas_->GetMediaSession(std::move(call)); });
    ASSERT_FALSE(sent_.gets.empty());
    EXPECT_EQ(sent_.gets.back()->request.name(), "mediasessions/abc");
    EXPECT_EQ(sent_.gets.back()->request.version(), c.want_version);
    EXPECT_TRUE(sent_.gets.back()->request_headers.empty());
    Answer(sent_.gets.back(), absl::OkStatus(), Session("mediasessions/abc"), {{"etag", "13"}});
    ASSERT_EQ(completions_.size(), 1u);
    const auto& response = static_cast<const MediaSessionQueryResponse&>(*completions_[0].response);
    EXPECT_EQ(response.session().session_id(), "abc");
    EXPECT_EQ(response.sync_metadata().version(), 13);
  }

  completions_.clear();
  auto update = OlderCall<MediaSessionModifyRequest, MediaSessionModifyResponse>("media_sessions/modify?alt=proto");
  auto* resource = update->mutable_request()->add_resource();
  resource->set_session_id("abc");
  resource->mutable_caption_config()->set_spoken_language(1);
  resource->set_enable_tls_transport(true);
  OnQueue([&] { mas_->UpdateMediaSession(std::move(update)); });
  ASSERT_EQ(sent_.updates.size(), 1u);
  const auto& mask = sent_.updates[0]->request.update_mask();
  EXPECT_EQ(std::vector<std::string>(mask.paths().begin(), mask.paths().end()),
            (std::vector<std::string>{"client_config.caption_config", "client_config.enable_tls_transport"}));
  EXPECT_EQ(sent_.updates[0]->request.media_session().client_config().caption_config().spoken_language_code(), "EN_US");
  Answer(sent_.updates[0], absl::OkStatus(), Session("mediasessions/abc"));
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_EQ(static_cast<const MediaSessionModifyResponse&>(*completions_[0].response).resource(0).session_id(), "abc");
}

TEST_F(SessionClientsTest, LoggedRequestsAndAnswersHideSecrets) {
  platform::rtc::LogCapture log;
  MakeMas();
  MakeLas();
  auto server_answer = [] {
    auto session = Session("mediasessions/s1");
    auto* server = session->mutable_server_config();
    server->mutable_stun_config()->set_password("server-ice-secret");
    auto* turn = server->mutable_ice_server_config()->add_ice_servers();
    turn->add_urls("turn:127.0.0.1");
    turn->set_username("turn-user-secret");
    turn->set_credential("turn-credential-secret");
    return session;
  };
  auto call = AddCall();
  static_cast<MediaSessionAddRequest*>(call->mutable_request())
      ->mutable_resource(0)
      ->add_client_content()
      ->mutable_transport()
      ->set_password("client-ice-secret");
  OnQueue([&] { mas_->CreateMediaSession(std::move(call), MeetingId()); });
  Answer(sent_.creates[0], absl::OkStatus(), server_answer());

  MeetingId meeting;
  meeting.set_livestream_id("live-1");
  OnQueue([&] { las_->CreateMediaSession(AddCall(), meeting); });
  auto join = std::make_unique<JoinViewerResponse>();
  join->set_allocated_media_session(server_answer().release());
  Answer(sent_.joins[0], absl::OkStatus(), std::move(join));

  ASSERT_EQ(completions_.size(), 2u);
  for (const char* line : {"Making MAS RPC, name: CreateMediaSession", "Handling MAS RPC response",
                           "Making LAS RPC, name: JoinViewer", "Handling LAS RPC response, JoinViewerResponse"}) {
    EXPECT_TRUE(log.Contains(line)) << line;
  }
  EXPECT_TRUE(log.Contains("turn:127.0.0.1")) << "the rest is still there";
  EXPECT_FALSE(log.Contains("secret")) << log.text();
}

TEST_F(SessionClientsTest, NothingHappensOnceTheClientIsGone) {
  MakeMas();
  OnQueue([&] {
    mas_->CreateMediaSession(AddCall(), MeetingId());
    mas_->CreateMediaSession(AddCall(), MeetingId());
  });
  ASSERT_EQ(sent_.creates.size(), 2u);
  Answer(sent_.creates[0], absl::UnavailableError("later"));  // a retry is now pending
  OnQueue([&] { mas_.reset(); });
  Answer(sent_.creates[1], absl::OkStatus(), Session("mediasessions/s1"));
  queue_.advance(std::chrono::minutes(1));
  EXPECT_EQ(sent_.creates.size(), 2u);
  EXPECT_TRUE(completions_.empty());
}

TEST_F(SessionClientsTest, JoinViewerWaitsForTheConferenceThenStarts) {
  const struct {
    const char* name;
    std::function<void(JoinViewerResponse&)> polling;
    int wait_ms;
  } cases[] = {
      {"server interval", [](JoinViewerResponse& r) { r.mutable_polling_interval()->set_seconds(3); }, 3000},
      {"nanoseconds are dropped", [](JoinViewerResponse& r) {
         r.mutable_polling_interval()->set_seconds(2);
         r.mutable_polling_interval()->set_nanos(900'000'000);
       }, 2000},
      {"no interval waits a second", [](JoinViewerResponse&) {}, 1000},
      {"under a second waits a second", [](JoinViewerResponse& r) { r.mutable_polling_interval()->set_nanos(5); },
       1000},
      {"negative waits a second", [](JoinViewerResponse& r) { r.mutable_polling_interval()->set_seconds(-4); }, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sent_ = SessionClientsTestSent();
    completions_.clear();
    waiting_ = 0;
    MakeLas();
    MeetingId meeting;
    meeting.set_livestream_id("live-1");
    OnQueue([&] { las_->CreateMediaSession(AddCall("ignored-by-server"), meeting); });
    ASSERT_EQ(sent_.joins.size(), 1u);
    EXPECT_EQ(sent_.joins[0]->request.name(), "live-1");
    EXPECT_TRUE(sent_.joins[0]->request_headers.empty());
    const std::string first_request = sent_.joins[0]->request.SerializeAsString();

    // Two waiting answers: the wait counts no attempt, so any number may come.
    for (size_t i = 0; i < 2; ++i) {
      auto waiting = std::make_unique<JoinViewerResponse>();
      c.polling(*waiting);
      Answer(sent_.joins[i], absl::OkStatus(), std::move(waiting));
      EXPECT_EQ(waiting_, static_cast<int>(i) + 1);
      queue_.advance(std::chrono::milliseconds(c.wait_ms - 1));
      EXPECT_EQ(sent_.joins.size(), i + 1) << "resent early";
      queue_.advance(std::chrono::milliseconds(1));
      ASSERT_EQ(sent_.joins.size(), i + 2);
      EXPECT_EQ(sent_.joins[i + 1]->request.SerializeAsString(), first_request);
      EXPECT_TRUE(completions_.empty());
    }

    auto started = std::make_unique<JoinViewerResponse>();
    started->set_allocated_media_session(Session("mediasessions/viewer-1").release());
    Answer(sent_.joins[2], absl::OkStatus(), std::move(started), {{"etag", "42"}, {"x-debug", "dbg-7"}});
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].result, KvozRpcResult::kSuccess);
    EXPECT_EQ(completions_[0].status, chat::frontend::OK);
    EXPECT_EQ(completions_[0].debug_header, "dbg-7");
    EXPECT_EQ(completions_[0].retry_attempt, std::nullopt) << "the add call carries no attempt number";
    const auto& response = static_cast<const MediaSessionAddResponse&>(*completions_[0].response);
    ASSERT_EQ(response.resource_size(), 1);
    EXPECT_EQ(response.resource(0).session_id(), "viewer-1");
    EXPECT_EQ(response.sync_metadata().version(), 42);
  }
}

TEST_F(SessionClientsTest, JoinViewerFailuresCompleteAtOnce) {
  const struct {
    const char* name;
    absl::StatusCode code;
    KvozRpcResult result;
    ClientResponseStatus status;
  } cases[] = {
      {"permission denied", absl::StatusCode::kPermissionDenied, KvozRpcResult::kViewerPermissionDenied,
       chat::frontend::ERROR_ACCESS_CHECK_FAILED},
      {"unavailable is not resent", absl::StatusCode::kUnavailable, KvozRpcResult::kMaxRetriesReached,
       chat::frontend::ERROR_BUSY},
      {"not found", absl::StatusCode::kNotFound, KvozRpcResult::kRpcFailed, chat::frontend::ERROR_NOT_FOUND},
  };
  MakeLas();
  MeetingId meeting;
  meeting.set_livestream_id("live-1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sent_ = SessionClientsTestSent();
    completions_.clear();
    OnQueue([&] { las_->CreateMediaSession(AddCall(), meeting); });
    ASSERT_EQ(sent_.joins.size(), 1u);
    Answer(sent_.joins[0], absl::Status(c.code, "no"), nullptr, {{"x-debug", "dbg"}});
    queue_.advance(std::chrono::minutes(1));
    EXPECT_EQ(sent_.joins.size(), 1u);
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].result, c.result);
    EXPECT_EQ(completions_[0].status, c.status);
    EXPECT_EQ(completions_[0].debug_header, "dbg");
  }
  EXPECT_EQ(waiting_, 0);
}

TEST_F(SessionClientsTest, LasRefusesWhatItCannotServeWithoutStopping) {
  MakeLas();
  MeetingId by_vosk_id;
  by_vosk_id.mutable_vosk_id();
  OnQueue([&] {
    las_->CreateMediaSession(AddCall(), by_vosk_id);
    las_->UpdateMediaSession(
        OlderCall<MediaSessionModifyRequest, MediaSessionModifyResponse>("media_sessions/modify?alt=proto"));
    las_->GetMediaSession(
        OlderCall<MediaSessionQueryRequest, MediaSessionQueryResponse>("media_sessions/query?alt=proto"));
    EXPECT_TRUE(completions_.empty()) << "never inside the call";
  });
  EXPECT_TRUE(sent_.joins.empty());
  ASSERT_EQ(completions_.size(), 3u);
  for (const auto& completion : completions_) {
    EXPECT_EQ(completion.result, KvozRpcResult::kRpcFailed);
    EXPECT_EQ(completion.status, chat::frontend::ERROR_INVALID_REQUEST);
  }
}

}  // namespace
}  // namespace stennic
