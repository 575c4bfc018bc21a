#include "tools/local-meetings/LocalKvozBackend.h"

#include <arpa/inet.h>
#include <absl/synchronization/mutex.h>
#include <gmock/gmock.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "protos/wire/chat/frontend/tolvanes/bulk.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media_push.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/stream_registration.pb.h"
#include "protos/wire/logic/p2p_gzip.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace local_meetings {
namespace {

namespace tv = chat::frontend::tolvanes;
namespace sdk = com::zintra::wolk::mediaengines::sdk;
using chat::frontend::ClientResponseStatus;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// 2026-12-17 12:00:00 UTC.
constexpr int64_t kKvozTestStartMs = 1797508800000;

struct KvozHttpAnswer {
  int status = 0;  // 0: no answer
  std::map<std::string, std::string> headers;  // names lower-case
  std::string body;
};

// One POST on a fresh connection; the server closes after its answer.
// |withToken| false: as a guest, without any authorization.
KvozHttpAnswer kvozTestPost(int port, const std::string& target, const std::string& body,
                            const std::map<std::string, std::string>& headers, bool withToken = true) {
  std::string raw = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (withToken) raw += "Authorization: Bearer tester\r\n";
  for (const auto& [name, value] : headers) raw += name + ": " + value + "\r\n";
  raw += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  KvozHttpAnswer answer;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return answer;
  }
  send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
  std::string data;
  char buffer[4096];
  long n;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) data.append(buffer, static_cast<size_t>(n));
  close(fd);
  size_t headEnd = data.find("\r\n\r\n");
  if (data.compare(0, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) return answer;
  answer.status = std::stoi(data.substr(9, 3));
  size_t position = data.find("\r\n") + 2;
  while (position < headEnd) {
    size_t end = data.find("\r\n", position);
    std::string line = data.substr(position, end - position);
    position = end + 2;
    size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    answer.headers[name] = line.substr(colon + 2);
  }
  answer.body = data.substr(headEnd + 4);
  return answer;
}

class LocalKvozBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_.setClockMs(kKvozTestStartMs);
    port_ = rest_.start();
    ASSERT_NE(port_, 0);
    kvoz().install(rest_);
  }
  void TearDown() override { rest_.stop(); }

  LocalKvozBackend& kvoz() { return service_.kvoz(); }

  template <class Response>
  Response call(const std::string& path, const google::protobuf::Message& request,
                std::map<std::string, std::string> headers = {}, KvozHttpAnswer* raw = nullptr) {
    KvozHttpAnswer answer =
        kvozTestPost(port_, std::string(kRestPrefix) + path + "?alt=proto", request.SerializeAsString(), headers);
    EXPECT_EQ(answer.status, 200) << path << ": " << answer.body;
    Response response;
    EXPECT_TRUE(response.ParseFromString(answer.body)) << path;
    if (raw) *raw = answer;
    return response;
  }

  static tv::MediaSessionAddRequest addRequest(bool gzipPushes, std::vector<std::string> labels = {"dcrpc"}) {
    tv::MediaSessionAddRequest request;
    tv::MediaSession* session = request.add_resource();
    session->set_type(tv::MediaSession::TYPE_CLOUD);
    tv::MediaContent* content = session->add_client_content();
    content->set_sctp_protocol("webrtc-datachannel");
    tv::MediaCodec* codec = content->add_codec();
    codec->set_payload_id(111);
    codec->set_name("opus");
    codec->set_media_type(tv::AUDIO);
    tv::PushChannel* push = session->add_push_channel();
    push->set_label("collections");
    push->set_format(tv::PushChannel::FORMAT_PROTOBUF);
    push->set_compression(gzipPushes ? tv::COMPRESSION_GZIP : tv::COMPRESSION_NONE);
    for (const std::string& label : labels) {
      tv::DataChannelConfig* channel = session->add_data_channels();
      channel->set_label(label);
      channel->add_compression(tv::COMPRESSION_GZIP);
      channel->add_compression(tv::COMPRESSION_NONE);
    }
    return request;
  }

  // A new session in |meeting|; returns its id.
  std::string addSession(const std::string& meeting, bool gzipPushes = false) {
    auto response = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(gzipPushes),
                                                      {{"X-Qalv-Meeting-Identifier", meeting}});
    EXPECT_EQ(response.resource_size(), 1);
    return response.resource_size() ? response.resource(0).session_id() : std::string();
  }

  static tv::MediaStream upStream(const std::string& sessionId, const std::string& streamId, tv::MediaType type) {
    tv::MediaStream stream;
    stream.set_session_id(sessionId);
    stream.set_stream_id(streamId);
    stream.set_source_id(streamId);
    stream.set_participant_id("participant-" + sessionId);
    stream.set_media_type(type);
    stream.set_direction(tv::UP);
    stream.mutable_offer()->add_ssrc(type == tv::AUDIO ? 1111 : 2222);
    stream.mutable_mute_state()->set_muted(false);
    return stream;
  }

  tv::MediaStreamSearchResponse search(const std::string& sessionId, tv::MediaStreamDirection direction) {
    tv::MediaStreamSearchRequest request;
    request.set_session_id(sessionId);
    request.set_direction(direction);
    return call<tv::MediaStreamSearchResponse>("media_streams/search", request);
  }

  static std::vector<std::string> streamIds(const google::protobuf::RepeatedPtrField<tv::MediaStream>& streams) {
    std::vector<std::string> ids;
    for (const auto& stream : streams) ids.push_back(stream.session_id() + "/" + stream.stream_id());
    return ids;
  }

  // The pushes queued for |sessionId|, inflated when the session asked for
  // gzip, one batch per element.
  std::vector<tv::TolvaneClientBatchNotification> takeBatches(const std::string& sessionId, bool gzip) {
    std::vector<tv::TolvaneClientBatchNotification> batches;
    for (const std::string& bytes : kvoz().takePushBatches(sessionId)) {
      std::string plain = bytes;
      if (gzip) {
        p2p::GunzipResult inflated = p2p::Gunzip(bytes, 1 << 20);
        EXPECT_EQ(inflated.outcome, p2p::GunzipResult::Outcome::kOk);
        plain = inflated.output;
      }
      tv::TolvaneClientBatchNotification batch;
      EXPECT_TRUE(batch.ParseFromString(plain));
      batches.push_back(batch);
    }
    return batches;
  }

  LocalMeetingsService service_;
  LocalMeetingsRest rest_{&service_};
  int port_ = 0;
};

// --- Media sessions ---

TEST_F(LocalKvozBackendTest, SessionAddAnswersOneBundleContentATransportAndAnIdForEveryPrenegotiatedLabel) {
  tv::MediaSessionAddRequest request = addRequest(true, {"dcrpc", "reactions", "k12v-sync", "extra", "dcrpc"});
  request.mutable_resource(0)->set_treat_audio_silence_as_mute(true);
  KvozHttpAnswer raw;
  auto response = call<tv::MediaSessionAddResponse>("media_sessions/add", request,
                                                    {{"X-Qalv-Meeting-Identifier", "bWVldGluZw=="}}, &raw);
  EXPECT_EQ(response.response_header().status(), chat::frontend::OK);
  ASSERT_EQ(response.resource_size(), 1);
  const tv::MediaSession& session = response.resource(0);
  EXPECT_FALSE(session.session_id().empty());
  EXPECT_EQ(session.type(), tv::MediaSession::TYPE_CLOUD);
  EXPECT_TRUE(session.treat_audio_silence_as_mute());  // the client's choices are echoed
  EXPECT_EQ(session.client_content_size(), 0);

  ASSERT_EQ(session.server_content_size(), 1);
  const tv::MediaContent& content = session.server_content(0);
  EXPECT_EQ(content.media_type(), tv::BUNDLE);
  EXPECT_EQ(content.sctp_protocol(), "webrtc-datachannel");
  EXPECT_EQ(content.codec_size(), 1);
  const tv::MediaTransport& transport = content.transport();
  EXPECT_GE(transport.username().size(), 4u);
  EXPECT_GE(transport.password().size(), 22u);
  EXPECT_EQ(transport.ssl_fingerprint().algorithm(), "sha-256");
  EXPECT_EQ(transport.ssl_fingerprint().fingerprint().size(), 32u * 3 - 1);
  ASSERT_GE(transport.candidate_size(), 1);
  EXPECT_EQ(transport.candidate(0).ip(), "127.0.0.1");

  ASSERT_EQ(session.push_channel_size(), 1);
  EXPECT_EQ(session.push_channel(0).label(), "collections");
  EXPECT_EQ(session.push_channel(0).compression(), tv::COMPRESSION_GZIP);
  std::vector<std::string> labels;
  std::set<int> ids;
  for (const auto& channel : session.data_channels()) {
    SCOPED_TRACE(channel.label());
    labels.push_back(channel.label());
    EXPECT_TRUE(channel.has_id());
    ids.insert(channel.id());
    ASSERT_EQ(channel.compression_size(), 1);
    // The client's first choice; the push channel's batches are gzipped
    // themselves, so its channel has no wrapper.
    EXPECT_EQ(channel.compression(0),
              channel.label() == "collections" ? tv::COMPRESSION_NONE : tv::COMPRESSION_GZIP);
  }
  // "collections" gets a config too: the client opens it from this table.
  EXPECT_THAT(labels, ElementsAre("collections", "dcrpc", "reactions", "k12v-sync", "extra"));
  EXPECT_EQ(ids.size(), labels.size());

  EXPECT_EQ(response.sync_metadata().version(), 1);
  EXPECT_FALSE(raw.headers["x-qalv-meeting-debugid"].empty());
  EXPECT_EQ(raw.headers["x-vorblin-routing-destination"], "local-kvoz-1");
  ASSERT_EQ(kvoz().requests().size(), 1u);
  EXPECT_EQ(kvoz().requests()[0].meetingIdentifier, "bWVldGluZw==");
  EXPECT_EQ(kvoz().sessionIds(), std::vector<std::string>{session.session_id()});
}

TEST_F(LocalKvozBackendTest, AServerContentProviderReplacesTheSyntheticTransport) {
  kvoz().setServerContentProvider([](const tv::MediaSession&, tv::MediaContent* content) {
    content->mutable_transport()->set_username("peer");
    return true;
  });
  auto response = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false));
  ASSERT_EQ(response.resource_size(), 1);
  EXPECT_EQ(response.resource(0).server_content(0).transport().username(), "peer");
  EXPECT_EQ(response.resource(0).server_content(0).sctp_protocol(), "webrtc-datachannel");

  kvoz().setServerContentProvider([](const tv::MediaSession&, tv::MediaContent*) { return false; });
  response = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false));
  EXPECT_EQ(response.response_header().status(), chat::frontend::ERROR_UNEXPECTED);
  EXPECT_EQ(response.resource_size(), 0);
  EXPECT_EQ(kvoz().sessionIds().size(), 1u);
}

TEST_F(LocalKvozBackendTest, TheFirstDataChannelIdMovesEveryServerChannelAndIdsStayValid) {
  EXPECT_FALSE(kvoz().setFirstDataChannelId(-1));
  EXPECT_FALSE(kvoz().setFirstDataChannelId(kMaxKvozDataChannelId + 1));
  ASSERT_TRUE(kvoz().setFirstDataChannelId(512));
  auto response = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false, {"dcrpc", "reactions"}));
  ASSERT_EQ(response.resource_size(), 1);
  std::map<std::string, int> ids;
  for (const auto& channel : response.resource(0).data_channels()) ids[channel.label()] = channel.id();
  EXPECT_THAT(ids, UnorderedElementsAre(std::pair<const std::string, int>("collections", 512),
                                        std::pair<const std::string, int>("dcrpc", 513),
                                        std::pair<const std::string, int>("reactions", 514)));
  EXPECT_EQ(response.resource(0).push_channel(0).first_stream_id(), 512);

  // Channels that would pass the last stream id are refused, not numbered past it.
  ASSERT_TRUE(kvoz().setFirstDataChannelId(kMaxKvozDataChannelId - 1));
  response = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false, {"dcrpc", "reactions"}));
  EXPECT_EQ(response.response_header().status(), chat::frontend::ERROR_INVALID_REQUEST);
  EXPECT_EQ(kvoz().sessionIds().size(), 1u);
}

TEST_F(LocalKvozBackendTest, TheChangeListenerHearsAddsPushesAndRemovalsAndMayCallBack) {
  absl::Mutex mutex;
  std::vector<std::string> heard;
  std::vector<bool> liveWhenHeard;
  kvoz().setSessionChangeListener([&](const std::string& id) {
    bool live = kvoz().session(id).has_value();  // the lock is not held here
    absl::MutexLock lock(&mutex);
    heard.push_back(id);
    liveWhenHeard.push_back(live);
  });
  auto snapshot = [&] {
    absl::MutexLock lock(&mutex);
    auto out = std::make_pair(heard, liveWhenHeard);
    heard.clear();
    liveWhenHeard.clear();
    return out;
  };

  std::string a = addSession("meeting-1");
  EXPECT_THAT(snapshot().first, ElementsAre(a));
  std::string b = addSession("meeting-1");
  EXPECT_THAT(snapshot().first, ElementsAre(b));

  // A's up stream queues a push for A and one for B.
  tv::MediaStreamAddRequest add;
  *add.add_resource() = upStream(a, "1", tv::AUDIO);
  call<tv::MediaStreamAddResponse>("media_streams/add", add);
  EXPECT_THAT(snapshot().first, UnorderedElementsAre(a, b));

  // A search changes nothing.
  search(a, tv::DOWN);
  EXPECT_THAT(snapshot().first, ::testing::IsEmpty());

  ASSERT_TRUE(kvoz().removeSession(a));
  auto removal = snapshot();
  ASSERT_THAT(removal.first, UnorderedElementsAre(a, b));
  for (size_t i = 0; i < removal.first.size(); ++i) EXPECT_EQ(removal.second[i], removal.first[i] == b);

  // A refused add tells nothing.
  kvoz().setServerContentProvider([](const tv::MediaSession&, tv::MediaContent*) { return false; });
  call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false));
  EXPECT_THAT(snapshot().first, ::testing::IsEmpty());
  kvoz().setSessionChangeListener(nullptr);
}

TEST_F(LocalKvozBackendTest, DownStreamsTheServerSendsAreSearchedAndPushedToTheirSessionOnly) {
  std::string a = addSession("meeting-1");
  std::string b = addSession("meeting-1");
  kvoz().takePushBatches(a);
  tv::MediaStream synthetic = upStream("elsewhere", "synthetic-1-video", tv::VIDEO);
  synthetic.set_participant_id("synthetic-1");

  struct Refused {
    const char* what;
    std::string session;
    std::vector<tv::MediaStream> streams;
  };
  tv::MediaStream unnamed = synthetic;
  unnamed.clear_stream_id();
  std::vector<tv::MediaStream> tooMany;
  for (size_t i = 0; i <= kMaxKvozStreamsPerSession; ++i) {
    tooMany.push_back(synthetic);
    tooMany.back().set_stream_id("s" + std::to_string(i));
  }
  for (const Refused& row : std::vector<Refused>{{"unknown session", "kvoz-session-99", {synthetic}},
                                                 {"no streams", a, {}},
                                                 {"a stream without id", a, {synthetic, unnamed}},
                                                 {"over the cap", a, tooMany}}) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(kvoz().addDownStreams(row.session, row.streams));
    EXPECT_TRUE(kvoz().streams(a, tv::DOWN).empty());
    EXPECT_TRUE(kvoz().takePushBatches(a).empty());
  }

  int64_t before = kvoz().version(a, "down");
  ASSERT_TRUE(kvoz().addDownStreams(a, {synthetic}));
  auto found = search(a, tv::DOWN);
  ASSERT_EQ(found.result_size(), 1);
  EXPECT_EQ(found.result(0).session_id(), a);
  EXPECT_EQ(found.result(0).direction(), tv::DOWN);
  EXPECT_EQ(found.result(0).offer().ssrc(0), 2222u);
  EXPECT_EQ(kvoz().version(a, "down"), before + 1);
  auto batches = takeBatches(a, false);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].notification(0).push_notification().media_streams_push().modified(0).stream_id(),
            "synthetic-1-video");
  EXPECT_EQ(search(b, tv::DOWN).result_size(), 0);
  EXPECT_TRUE(kvoz().takePushBatches(b).empty());
}

TEST_F(LocalKvozBackendTest, AnUpStreamRequestReachesItsOwnerOnly) {
  std::string a = addSession("meeting-1");
  std::string b = addSession("meeting-1");
  tv::MediaStreamAddRequest add;
  *add.add_resource() = upStream(a, "1", tv::VIDEO);
  call<tv::MediaStreamAddResponse>("media_streams/add", add);
  kvoz().takePushBatches(a);
  kvoz().takePushBatches(b);

  tv::StreamRequest request;
  request.set_send(true);
  request.mutable_resolution()->set_width(640);
  request.mutable_resolution()->set_height(360);
  EXPECT_FALSE(kvoz().requestUpStream(a, "no-such-stream", request));
  EXPECT_FALSE(kvoz().requestUpStream("kvoz-session-99", "1", request));
  EXPECT_TRUE(kvoz().takePushBatches(a).empty());

  ASSERT_TRUE(kvoz().requestUpStream(a, "1", request));
  auto up = kvoz().streams(a, tv::UP);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_TRUE(up[0].request().send());
  auto batches = takeBatches(a, false);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].notification(0).push_notification().media_streams_push().modified(0).request().resolution().width(),
            640);
  // The others' copies keep their own requests.
  EXPECT_TRUE(kvoz().takePushBatches(b).empty());
  EXPECT_FALSE(kvoz().streams(b, tv::DOWN)[0].has_request());
}

TEST_F(LocalKvozBackendTest, ModifyChangesOnlyTheFieldsSentAndTlsAddsATlsCandidate) {
  std::string id = addSession("m");
  tv::MediaSessionModifyRequest modify;
  tv::MediaSession* change = modify.add_resource();
  change->set_session_id(id);
  change->mutable_audio_processor_config()->set_processing_type(tv::MediaSession::AudioProcessorConfig::DENOISER_MODE);
  change->set_enable_tls_transport(true);
  auto response = call<tv::MediaSessionModifyResponse>("media_sessions/modify", modify);
  EXPECT_EQ(response.response_header().status(), chat::frontend::OK);
  ASSERT_EQ(response.resource_size(), 1);
  const tv::MediaSession& session = response.resource(0);
  EXPECT_EQ(session.audio_processor_config().processing_type(),
            tv::MediaSession::AudioProcessorConfig::DENOISER_MODE);
  EXPECT_EQ(session.push_channel_size(), 1);  // untouched
  EXPECT_EQ(session.data_channels_size(), 2);
  bool tlsCandidate = false;
  for (const auto& candidate : session.server_content(0).transport().candidate())
    tlsCandidate |= candidate.protocol() == tv::MediaIceCandidate::SSLTCP;
  EXPECT_TRUE(tlsCandidate);
  EXPECT_EQ(response.sync_metadata().version(), 2);

  tv::MediaSessionQueryRequest query;
  query.set_session_id(id);
  auto queried = call<tv::MediaSessionQueryResponse>("media_sessions/query", query);
  EXPECT_EQ(queried.session().SerializeAsString(), session.SerializeAsString());
  EXPECT_EQ(queried.sync_metadata().version(), 2);
}

// --- Media streams ---

TEST_F(LocalKvozBackendTest, AnUpStreamShowsAsADownStreamInTheOtherSessionsOfItsMeetingOnly) {
  std::string a = addSession("meeting-1");
  std::string b = addSession("meeting-1");
  std::string other = addSession("meeting-2");

  // A registers (the registration path is the bare prefix).
  sdk::StreamCollectionsRegisterRequest registration;
  *registration.mutable_media_stream_add_request()->add_resource() = upStream(a, "1", tv::AUDIO);
  *registration.mutable_media_stream_add_request()->add_resource() = upStream(a, "2", tv::VIDEO);
  registration.mutable_media_stream_search_request()->set_session_id(a);
  registration.mutable_media_stream_search_request()->set_direction(tv::DOWN);
  auto registered = call<sdk::StreamCollectionsRegisterResponse>("", registration);
  EXPECT_EQ(registered.media_stream_add_response().response_header().status(), chat::frontend::OK);
  EXPECT_EQ(registered.media_stream_search_response().response_header().status(), chat::frontend::OK);
  EXPECT_THAT(streamIds(registered.media_stream_add_response().resource()), ElementsAre(a + "/1", a + "/2"));
  EXPECT_EQ(registered.media_stream_search_response().result_size(), 0);

  auto down = search(b, tv::DOWN);
  EXPECT_THAT(streamIds(down.result()), ElementsAre(b + "/" + a + ":1", b + "/" + a + ":2"));
  for (const auto& stream : down.result()) {
    EXPECT_EQ(stream.direction(), tv::DOWN);
    EXPECT_EQ(stream.participant_id(), "participant-" + a);
    EXPECT_EQ(stream.offer().ssrc_size(), 1);
  }
  EXPECT_EQ(search(other, tv::DOWN).result_size(), 0);
  EXPECT_EQ(search(a, tv::UP).result_size(), 2);

  // B sends too; A sees it, and a latecomer sees both.
  tv::MediaStreamAddRequest add;
  *add.add_resource() = upStream(b, "1", tv::AUDIO);
  auto added = call<tv::MediaStreamAddResponse>("media_streams/add", add);
  EXPECT_THAT(streamIds(added.resource()), ElementsAre(b + "/1"));
  EXPECT_THAT(streamIds(search(a, tv::DOWN).result()), ElementsAre(a + "/" + b + ":1"));
  std::string late = addSession("meeting-1");
  EXPECT_THAT(streamIds(search(late, tv::DOWN).result()),
              UnorderedElementsAre(late + "/" + a + ":1", late + "/" + a + ":2", late + "/" + b + ":1"));

  // A mutes its audio: B's copy follows; B's own request on its copy stays.
  tv::MediaStreamModifyRequest request;
  tv::MediaStream* wish = request.add_resource();
  wish->set_session_id(b);
  wish->set_stream_id(a + ":2");
  wish->set_direction(tv::DOWN);
  wish->mutable_request()->set_send(true);
  call<tv::MediaStreamModifyResponse>("media_streams/modify", request);
  tv::MediaStreamModifyRequest mute;
  tv::MediaStream muted = upStream(a, "1", tv::AUDIO);
  muted.mutable_mute_state()->set_muted(true);
  *mute.add_resource() = muted;
  auto modified = call<tv::MediaStreamModifyResponse>("media_streams/modify", mute);
  ASSERT_EQ(modified.resource_size(), 1);
  EXPECT_TRUE(modified.resource(0).mute_state().muted());
  for (const auto& stream : kvoz().streams(b, tv::DOWN)) {
    SCOPED_TRACE(stream.stream_id());
    EXPECT_EQ(stream.mute_state().muted(), stream.stream_id() == a + ":1");
    EXPECT_EQ(stream.request().send(), stream.stream_id() == a + ":2");
  }
}

TEST_F(LocalKvozBackendTest, VersionsMoveForwardPerCollectionAndEveryAnswerCarriesAFreshCookie) {
  std::string a = addSession("m");
  std::string b = addSession("m");
  struct Expect {
    int64_t aSession, aUp, aDown, bDown;
  };
  auto check = [&](const Expect& e) {
    EXPECT_EQ(kvoz().version(a, "session"), e.aSession);
    EXPECT_EQ(kvoz().version(a, "up"), e.aUp);
    EXPECT_EQ(kvoz().version(a, "down"), e.aDown);
    EXPECT_EQ(kvoz().version(b, "down"), e.bDown);
  };
  check({1, 1, 1, 1});

  tv::MediaStreamAddRequest add;
  *add.add_resource() = upStream(a, "1", tv::AUDIO);
  *add.add_resource() = upStream(a, "2", tv::VIDEO);
  KvozHttpAnswer first;
  auto added = call<tv::MediaStreamAddResponse>("media_streams/add", add, {}, &first);
  EXPECT_EQ(added.sync_metadata().version(), 2);  // one step for the whole request
  check({1, 2, 1, 2});
  EXPECT_EQ(search(b, tv::DOWN).sync_metadata().version(), 2);

  tv::MediaSessionModifyRequest modify;
  modify.add_resource()->set_session_id(a);
  modify.mutable_resource(0)->set_enable_tls_transport(true);
  call<tv::MediaSessionModifyResponse>("media_sessions/modify", modify);
  check({2, 2, 1, 2});

  // Cookies: new on every answer, stamped with the service clock; the one a
  // request carries and its routing header are recorded.
  service_.advanceClockMs(1500);
  tv::MediaSessionQueryRequest query;
  query.set_session_id(a);
  query.mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie(added.sync_metadata().tolvane_cookie().cookie());
  query.mutable_request_header()->set_retry_attempt(2);
  auto queried = call<tv::MediaSessionQueryResponse>("media_sessions/query", query,
                                                     {{"X-Vorblin-Routing-Destination", "local-kvoz-1"}});
  EXPECT_EQ(queried.sync_metadata().version(), 2);
  EXPECT_FALSE(added.sync_metadata().tolvane_cookie().cookie().empty());
  EXPECT_NE(queried.sync_metadata().tolvane_cookie().cookie(), added.sync_metadata().tolvane_cookie().cookie());
  EXPECT_EQ(added.sync_metadata().tolvane_cookie().timestamp(), kKvozTestStartMs);
  EXPECT_EQ(queried.sync_metadata().tolvane_cookie().timestamp(), kKvozTestStartMs + 1500);
  const KvozLoggedRequest logged = kvoz().requests().back();
  EXPECT_EQ(logged.path, "media_sessions/query");
  EXPECT_EQ(logged.cookie, added.sync_metadata().tolvane_cookie().cookie());
  EXPECT_EQ(logged.retryAttempt, 2u);
  EXPECT_EQ(logged.routingDestination, "local-kvoz-1");
  EXPECT_FALSE(kvoz().requests().front().cookie.has_value());

  // The routing destination answered can change or go.
  kvoz().setRoutingDestination("");
  KvozHttpAnswer raw;
  call<tv::MediaSessionQueryResponse>("media_sessions/query", query, {}, &raw);
  EXPECT_EQ(raw.headers.count("x-vorblin-routing-destination"), 0u);
  EXPECT_EQ(first.headers["x-vorblin-routing-destination"], "local-kvoz-1");
}

TEST_F(LocalKvozBackendTest, BulkEntriesAreAnsweredByPosition) {
  std::string a = addSession("m");
  tv::TolvaneBulkRequest bulk;
  bulk.add_entry()->mutable_media_session_query_request()->set_session_id(a);
  *bulk.add_entry()->mutable_media_stream_add_request()->add_resource() = upStream(a, "1", tv::AUDIO);
  auto* searchEntry = bulk.add_entry()->mutable_media_stream_search_request();
  searchEntry->set_session_id(a);
  searchEntry->set_direction(tv::UP);
  bulk.add_entry()->mutable_media_source_search_request();  // not served: an empty answer
  bulk.add_entry()->mutable_media_session_query_request()->set_session_id("nobody");
  bulk.add_entry()->mutable_media_session_add_request()->add_resource()->set_type(tv::MediaSession::TYPE_CLOUD);

  auto response = call<tv::TolvaneBulkResponse>("tolvanes/bulk", bulk);
  EXPECT_EQ(response.response_header().status(), chat::frontend::OK);
  EXPECT_TRUE(response.sync_metadata().has_tolvane_cookie());
  ASSERT_EQ(response.entry_size(), 6);
  EXPECT_EQ(response.entry(0).media_session_query_response().session().session_id(), a);
  EXPECT_EQ(response.entry(0).media_session_query_response().sync_metadata().version(), 1);
  EXPECT_EQ(response.entry(1).media_stream_add_response().sync_metadata().version(), 2);
  // Entries run in order: the search sees the add before it.
  EXPECT_THAT(streamIds(response.entry(2).media_stream_search_response().result()), ElementsAre(a + "/1"));
  EXPECT_EQ(response.entry(2).media_stream_search_response().sync_metadata().version(), 2);
  EXPECT_EQ(response.entry(3).ByteSizeLong(), 0u);
  EXPECT_EQ(response.entry(4).media_session_query_response().response_header().status(),
            chat::frontend::ERROR_NOT_FOUND);
  ASSERT_EQ(response.entry(5).media_session_add_response().resource_size(), 1);
  EXPECT_EQ(kvoz().sessionIds().size(), 2u);
}

// --- Pushes ---

class LocalKvozPushTest : public LocalKvozBackendTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LocalKvozPushTest, ChangesQueueOneBatchPerRequestForEachOwner) {
  const bool gzip = GetParam();
  std::string a = addSession("m", gzip);
  std::string b = addSession("m", gzip);
  EXPECT_EQ(kvoz().gzipPushes(b), gzip);
  EXPECT_TRUE(kvoz().takePushBatches(b).empty());  // adding a session pushes nothing

  tv::MediaStreamAddRequest add;
  *add.add_resource() = upStream(a, "1", tv::AUDIO);
  *add.add_resource() = upStream(a, "2", tv::VIDEO);
  call<tv::MediaStreamAddResponse>("media_streams/add", add);

  auto batches = takeBatches(b, gzip);
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].notification_size(), 1);
  const tv::MediaStreamsPushNotification& streams = batches[0].notification(0).push_notification().media_streams_push();
  EXPECT_EQ(streams.sync_metadata().version(), 2);
  EXPECT_THAT(streamIds(streams.modified()), ElementsAre(b + "/" + a + ":1", b + "/" + a + ":2"));
  EXPECT_TRUE(takeBatches(b, gzip).empty());  // taking emptied the queue

  // The sender's own collection is pushed too (the client drops it by
  // version when the answer came first).
  batches = takeBatches(a, gzip);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].notification(0).push_notification().media_streams_push().modified(0).direction(), tv::UP);

  tv::MediaSessionModifyRequest modify;
  modify.add_resource()->set_session_id(a);
  modify.mutable_resource(0)->set_enable_tls_transport(true);
  call<tv::MediaSessionModifyResponse>("media_sessions/modify", modify);
  batches = takeBatches(a, gzip);
  ASSERT_EQ(batches.size(), 1u);
  const auto& sessions = batches[0].notification(0).push_notification().media_sessions_push();
  EXPECT_EQ(sessions.sync_metadata().version(), 2);
  ASSERT_EQ(sessions.modified_size(), 1);
  EXPECT_TRUE(sessions.modified(0).enable_tls_transport());

  // A session that goes takes its streams out of the others' collections.
  ASSERT_TRUE(kvoz().removeSession(a));
  batches = takeBatches(b, gzip);
  ASSERT_EQ(batches.size(), 1u);
  const auto& removed = batches[0].notification(0).push_notification().media_streams_push();
  EXPECT_EQ(removed.sync_metadata().version(), 3);
  ASSERT_EQ(removed.removed_size(), 2);
  EXPECT_EQ(removed.removed(0).direction(), tv::DOWN);
  EXPECT_TRUE(kvoz().streams(b, tv::DOWN).empty());
  batches = takeBatches(a, gzip);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].notification(0).push_notification().media_sessions_push().removed(0).session_id(), a);
  EXPECT_FALSE(kvoz().removeSession(a));
}

INSTANTIATE_TEST_SUITE_P(PlainAndGzip, LocalKvozPushTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Gzip" : "Plain"; });

// --- Faults and bad input ---

TEST_F(LocalKvozBackendTest, FaultsHitTheNextRequestsOfOnePath) {
  rest_.injectFault("media_sessions/add", LocalKvozBackend::statusFault(chat::frontend::ERROR_BUSY, 5000));
  auto busy = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false));
  EXPECT_EQ(busy.response_header().status(), chat::frontend::ERROR_BUSY);
  EXPECT_EQ(busy.response_header().backoff_duration_millis(), 5000u);
  EXPECT_TRUE(kvoz().sessionIds().empty());

  // An answer edit reaches the client after the state changed.
  kvoz().editNextAnswer("media_sessions/add", [](google::protobuf::Message* response) {
    static_cast<tv::MediaSessionAddResponse*>(response)->mutable_resource(0)->clear_session_id();
  });
  auto edited = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false));
  ASSERT_EQ(edited.resource_size(), 1);
  EXPECT_FALSE(edited.resource(0).has_session_id());
  EXPECT_EQ(kvoz().sessionIds().size(), 1u);
  auto normal = call<tv::MediaSessionAddResponse>("media_sessions/add", addRequest(false));
  EXPECT_FALSE(normal.resource(0).session_id().empty());

  rest_.injectFault("media_streams/search", RestFault::answer(503, "busy"));
  KvozHttpAnswer unavailable = kvozTestPost(port_, "/tolvanes/v1ios/media_streams/search?alt=proto", "", {});
  EXPECT_EQ(unavailable.status, 503);
  rest_.injectFault("media_streams/search", RestFault::drop());
  EXPECT_EQ(kvozTestPost(port_, "/tolvanes/v1ios/media_streams/search?alt=proto", "", {}).status, 0);
}

TEST_F(LocalKvozBackendTest, BadBodiesGetAnErrorAndChangeNothing) {
  std::string a = addSession("m");
  const std::string garbage("\xff\xff\xff\xff\x0f", 5);
  for (const char* path : {"media_sessions/add", "media_sessions/modify", "media_sessions/query", "media_streams/add",
                           "media_streams/modify", "media_streams/search", "tolvanes/bulk", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(kvozTestPost(port_, std::string(kRestPrefix) + path + "?alt=proto", garbage, {}).status, 400);
  }
  EXPECT_EQ(kvozTestPost(port_, "/tolvanes/v1ios/media_sessions/remove?alt=proto", "", {}).status, 404);

  tv::MediaSessionAddRequest twoSessions = addRequest(false);
  *twoSessions.add_resource() = twoSessions.resource(0);
  tv::MediaSessionModifyRequest unknownSession;
  unknownSession.add_resource()->set_session_id("nobody");
  tv::MediaStreamAddRequest downAdd;
  *downAdd.add_resource() = upStream(a, "1", tv::AUDIO);
  downAdd.mutable_resource(0)->set_direction(tv::DOWN);
  tv::MediaStreamAddRequest noStreamId;
  *noStreamId.add_resource() = upStream(a, "", tv::AUDIO);
  tv::MediaStreamAddRequest halfBad;  // the good first stream is not kept either
  *halfBad.add_resource() = upStream(a, "1", tv::AUDIO);
  *halfBad.add_resource() = upStream("nobody", "2", tv::AUDIO);
  tv::MediaStreamModifyRequest unknownStream;
  *unknownStream.add_resource() = upStream(a, "9", tv::AUDIO);
  tv::MediaStreamSearchRequest noDirection;
  noDirection.set_session_id(a);
  tv::TolvaneBulkRequest tooLong;
  for (size_t i = 0; i <= kMaxBatch; ++i) tooLong.add_entry();
  struct Case {
    const char* name;
    const char* path;
    const google::protobuf::Message* request;
    ClientResponseStatus status;
  };
  const Case cases[] = {
      {"two sessions in one add", "media_sessions/add", &twoSessions, chat::frontend::ERROR_INVALID_REQUEST},
      {"modify of an unknown session", "media_sessions/modify", &unknownSession, chat::frontend::ERROR_NOT_FOUND},
      {"down stream added", "media_streams/add", &downAdd, chat::frontend::ERROR_INVALID_REQUEST},
      {"stream without id", "media_streams/add", &noStreamId, chat::frontend::ERROR_INVALID_REQUEST},
      {"stream of an unknown session", "media_streams/add", &halfBad, chat::frontend::ERROR_NOT_FOUND},
      {"modify of an unknown stream", "media_streams/modify", &unknownStream, chat::frontend::ERROR_NOT_FOUND},
      {"search without direction", "media_streams/search", &noDirection, chat::frontend::ERROR_INVALID_REQUEST},
      {"bulk past the cap", "tolvanes/bulk", &tooLong, chat::frontend::ERROR_INVALID_REQUEST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto response = call<tv::MediaSessionAddResponse>(c.path, *c.request);  // every header is field 1
    EXPECT_EQ(response.response_header().status(), c.status);
  }
  EXPECT_EQ(kvoz().sessionIds(), std::vector<std::string>{a});
  EXPECT_TRUE(kvoz().streams(a, tv::UP).empty());
  EXPECT_EQ(kvoz().version(a, "up"), 1);
  EXPECT_TRUE(kvoz().takePushBatches(a).empty());
}

TEST_F(LocalKvozBackendTest, UpStreamsPerSessionAreCapped) {
  std::string a = addSession("m");
  tv::MediaStreamAddRequest add;
  for (size_t i = 0; i < kMaxKvozStreamsPerSession; ++i)
    *add.add_resource() = upStream(a, std::to_string(i), tv::VIDEO);
  EXPECT_EQ(call<tv::MediaStreamAddResponse>("media_streams/add", add).resource_size(),
            static_cast<int>(kMaxKvozStreamsPerSession));
  tv::MediaStreamAddRequest more;
  *more.add_resource() = upStream(a, "one too many", tv::VIDEO);
  EXPECT_EQ(call<tv::MediaStreamAddResponse>("media_streams/add", more).response_header().status(),
            chat::frontend::ERROR_QUOTA_EXCEEDED);
  *more.mutable_resource(0) = upStream(a, "0", tv::AUDIO);  // replacing one still fits
  EXPECT_EQ(call<tv::MediaStreamAddResponse>("media_streams/add", more).response_header().status(),
            chat::frontend::OK);
}

// A guest sends no access token: its media requests are served when they
// carry a cookie of its meeting, given by the meetings service or answered
// here; without one, with a made-up one, or with a wrong token they are not.
TEST_F(LocalKvozBackendTest, RequestsWithoutATokenNeedACookieThatWasGiven) {
  ASSERT_GT(service_.start(0), 0);
  SpaceRef space = service_.addSpace("alice");
  auto spaces = zintra::rtc::meetings::v1::MeetingSpaceService::NewStub(
      grpc::CreateChannel(service_.target(), grpc::InsecureChannelCredentials()));
  grpc::ClientContext context;
  zintra::rtc::meetings::v1::ResolveMeetingSpaceRequest resolve;
  resolve.set_meeting_code(space.meetingCode);
  zintra::rtc::meetings::v1::MeetingSpace resolved;
  ASSERT_TRUE(spaces->ResolveMeetingSpace(&context, resolve, &resolved).ok());
  const auto token = context.GetServerInitialMetadata().find("x-qalv-meeting-token");
  ASSERT_NE(token, context.GetServerInitialMetadata().end());
  const std::string meetingToken(token->second.data(), token->second.size());
  const std::string meetingCookie = meetingToken.substr(meetingToken.find(';') + 1);

  auto addWithCookie = [](const std::optional<std::string>& cookie) {
    tv::MediaSessionAddRequest request = addRequest(false);
    if (cookie) request.mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie(*cookie);
    return request.SerializeAsString();
  };
  const std::string target = std::string(kRestPrefix) + "media_sessions/add?alt=proto";
  KvozHttpAnswer first = kvozTestPost(port_, target, addWithCookie(meetingCookie), {}, false);
  ASSERT_EQ(first.status, 200) << first.body;
  tv::MediaSessionAddResponse added;
  ASSERT_TRUE(added.ParseFromString(first.body));
  const std::string answeredCookie = added.sync_metadata().tolvane_cookie().cookie();

  // The answered cookie also admits a request that wraps the cookie deeper.
  sdk::StreamCollectionsRegisterRequest registration;
  registration.mutable_media_stream_search_request()->mutable_sync_metadata()->mutable_tolvane_cookie()->set_cookie(
      answeredCookie);
  EXPECT_EQ(kvozTestPost(port_, std::string(kRestPrefix) + "?alt=proto", registration.SerializeAsString(), {}, false)
                .status,
            200);

  // A call's log upload names its media session instead of a cookie.
  auto logOf = [](const std::string& sessionId) {
    tv::MediaSessionLogRequest upload;
    upload.set_session_id(sessionId);
    return upload.SerializeAsString();
  };
  const std::string logTarget = std::string(kRestPrefix) + "media_sessions/log?alt=proto";
  ASSERT_EQ(added.resource_size(), 1);
  struct Case {
    const char* name;
    std::string target;
    std::string body;
    int expected;
  };
  const Case cases[] = {
      {"answered cookie", target, addWithCookie(answeredCookie), 200},
      {"no cookie", target, addWithCookie(std::nullopt), 401},
      {"made-up meeting cookie", target, addWithCookie(meetingCookie + "0"), 401},
      {"guessed answer cookie", target, addWithCookie("kvoz-cookie-1"), 401},
      {"unparsable body", target, "\xff\xff", 401},
      {"log of its session", logTarget, logOf(added.resource(0).session_id()), 200},
      {"log of no session", logTarget, logOf("kvoz-session-999"), 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kvozTestPost(port_, c.target, c.body, {}, false).status, c.expected);
  }
  std::vector<RestLogEntry> log = rest_.requestLog();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.front().guest);
  EXPECT_FALSE(log.front().authorised);
  service_.stop();
}

}  // namespace
}  // namespace local_meetings
