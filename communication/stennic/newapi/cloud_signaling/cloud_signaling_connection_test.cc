#include "communication/stennic/newapi/cloud_signaling/cloud_signaling_connection.h"

#include <api/make_ref_counted.h>
#include <gtest/gtest.h>
#include <media/base/stream_params.h>
#include <pc/session_description.h>
#include <rtc_base/logging.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/newapi/sources/media_source_base.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
namespace sdk = ::com::zintra::wolk::mediaengines::sdk;
using Conn = SignalingConnectionInterface;

constexpr char kSession[] = "ms-1";
constexpr char kMe[] = "me";
constexpr uint32_t kAudioSsrc = 111;
constexpr uint32_t kCamSsrc = 222;
constexpr uint32_t kScreenSsrc = 333;

class CloudTestLogCapture : public rtc::LogSink {
 public:
  CloudTestLogCapture() { rtc::LogMessage::AddLogToStream(this, rtc::LS_VERBOSE); }
  ~CloudTestLogCapture() override { rtc::LogMessage::RemoveLogToStream(this); }
  void OnLogMessage(const std::string& message) override { lines.push_back(message); }
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

class CloudTestSender : public webrtc::RtpSenderInterface {
 public:
  explicit CloudTestSender(uint32_t ssrc) : ssrc_(ssrc) {}
  bool SetTrack(webrtc::MediaStreamTrackInterface*) override { return false; }
  rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track() const override { return nullptr; }
  rtc::scoped_refptr<webrtc::DtlsTransportInterface> dtls_transport() const override { return nullptr; }
  uint32_t ssrc() const override { return ssrc_; }
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_VIDEO; }
  std::string id() const override { return "sender"; }
  std::vector<std::string> stream_ids() const override { return {}; }
  void SetStreams(const std::vector<std::string>&) override {}
  std::vector<webrtc::RtpEncodingParameters> init_send_encodings() const override { return {}; }
  webrtc::RtpParameters GetParameters() const override { return {}; }
  webrtc::RTCError SetParameters(const webrtc::RtpParameters&) override { return webrtc::RTCError::OK(); }
  rtc::scoped_refptr<webrtc::DtmfSenderInterface> GetDtmfSender() const override { return nullptr; }
  void SetFrameEncryptor(rtc::scoped_refptr<webrtc::FrameEncryptorInterface>) override {}
  rtc::scoped_refptr<webrtc::FrameEncryptorInterface> GetFrameEncryptor() const override { return nullptr; }
  void SetEncoderToPacketizerFrameTransformer(rtc::scoped_refptr<webrtc::FrameTransformerInterface>) override {}
  void SetEncoderSelector(std::unique_ptr<webrtc::VideoEncoderFactory::EncoderSelectorInterface>) override {}

 private:
  const uint32_t ssrc_;
};

class CloudTestLocalVideo : public VideoSourceBase<CloudLocalVideoSource> {
 public:
  CloudTestLocalVideo(std::string id, std::optional<uint32_t> ssrc, bool muted, bool croppable)
      : VideoSourceBase<CloudLocalVideoSource>(muted, croppable), id_(std::move(id)) {
    if (ssrc) sender_ = rtc::make_ref_counted<CloudTestSender>(*ssrc);
  }
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kVideo; }
  std::string endpoint_id() const override { return ""; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override {
    return rtc::scoped_refptr<MediaSourceInterface>(static_cast<MediaSourceInterface*>(this));
  }
  std::string id() const override { return id_; }
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender() const override { return sender_; }
  void SetMuted(bool muted) { UpdateMuted(muted); }
  void SetCroppable(bool croppable) { UpdateCroppable(croppable); }

 private:
  const std::string id_;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender_;
};

class CloudTestLocalAudio : public MediaSourceBase<MediaSourceInterface> {
 public:
  explicit CloudTestLocalAudio(bool muted) : MediaSourceBase<MediaSourceInterface>(muted) {}
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kAudio; }
  std::string endpoint_id() const override { return ""; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override {
    return rtc::scoped_refptr<MediaSourceInterface>(this);
  }
  void SetMuted(bool muted) { UpdateMuted(muted); }
};

class CloudTestMediaSession : public CloudSignalingMediaSession {
 public:
  const sdk::VideoCallOptions& video_call_options() const override { return options; }
  std::vector<rtc::scoped_refptr<VideoSourceInterface>> local_video_sources() const override {
    return {videos.begin(), videos.end()};
  }
  rtc::scoped_refptr<MediaSourceInterface> local_audio_source() const override { return audio; }
  std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> local_video_sources_internal() const override {
    return {videos.begin(), videos.end()};
  }
  void UpdateLocalDownstreamAvailability(bool available) override { availability.push_back(available); }
  void OnDownstreamStreamChanged(const tolvanes::MediaStream& stream) override {
    encryption_streams.push_back(stream.stream_id());
  }

  sdk::VideoCallOptions options;
  std::vector<rtc::scoped_refptr<CloudTestLocalVideo>> videos;
  rtc::scoped_refptr<CloudTestLocalAudio> audio;
  std::vector<bool> availability;
  std::vector<std::string> encryption_streams;
};

// Keeps the RPCs it is given until the test answers them.
class CloudTestStreamClient : public StreamClientInterface {
 public:
  void Register(std::unique_ptr<StreamRegistrationRpc> rpc) override { registrations.push_back(std::move(rpc)); }
  void Modify(std::unique_ptr<MediaStreamModifyRpc> rpc) override { modifies.push_back(std::move(rpc)); }
  void Close() override { ++closed; }

  std::deque<std::unique_ptr<StreamRegistrationRpc>> registrations;
  std::deque<std::unique_ptr<MediaStreamModifyRpc>> modifies;
  int closed = 0;
};

class CloudTestCollection : public KvozCollection {
 public:
  CloudTestCollection(bool up, std::string name)
      : KvozCollection(std::make_unique<MediaStreamCollectionHelper>(kSession, up), nullptr, std::move(name),
                       /*versioned=*/true) {}
  void RequestResync() override { ++resyncs; }
  int resyncs = 0;
};

tolvanes::MediaStream CloudTestStream(const std::string& participant, const std::string& stream_id,
                                      tolvanes::MediaType type, std::vector<uint32_t> ssrcs) {
  tolvanes::MediaStream stream;
  stream.set_session_id(kSession);
  stream.set_stream_id(stream_id);
  stream.set_participant_id(participant);
  stream.set_media_type(type);
  stream.set_direction(tolvanes::DOWN);
  for (uint32_t ssrc : ssrcs) stream.mutable_offer()->add_ssrc(ssrc);
  return stream;
}

cricket::StreamParams CloudTestParams(uint32_t ssrc) {
  cricket::StreamParams params;
  params.id = absl::StrCat("track-", ssrc);
  params.ssrcs = {ssrc, ssrc + 1};
  params.ssrc_groups.emplace_back("FID", params.ssrcs);
  return params;
}

// A local description: no content for nullopt, else a content with one
// stream per SSRC.
std::unique_ptr<cricket::SessionDescription> CloudTestDescription(std::optional<std::vector<uint32_t>> audio,
                                                                  std::optional<std::vector<uint32_t>> video) {
  auto description = std::make_unique<cricket::SessionDescription>();
  if (audio) {
    auto content = std::make_unique<cricket::AudioContentDescription>();
    for (uint32_t ssrc : *audio) content->AddStream(CloudTestParams(ssrc));
    description->AddContent("0", cricket::MediaProtocolType::kRtp, std::move(content));
  }
  if (video) {
    auto content = std::make_unique<cricket::VideoContentDescription>();
    for (uint32_t ssrc : *video) content->AddStream(CloudTestParams(ssrc));
    description->AddContent("1", cricket::MediaProtocolType::kRtp, std::move(content));
  }
  return description;
}

// "AUDIO 1 p=me muted=0 ssrc=111,112" and so on.
std::string CloudTestResourceText(const tolvanes::MediaStream& s) {
  std::string text = absl::StrCat(tolvanes::MediaType_Name(s.media_type()), " ", s.source_id());
  if (s.stream_id() != s.source_id()) absl::StrAppend(&text, " stream=", s.stream_id());
  absl::StrAppend(&text, " p=", s.participant_id(), " ", tolvanes::MediaStreamDirection_Name(s.direction()));
  if (s.session_id() != kSession) absl::StrAppend(&text, " session=", s.session_id());
  if (s.has_mute_state()) absl::StrAppend(&text, " muted=", s.mute_state().muted() ? 1 : 0);
  if (s.has_video_is_croppable()) absl::StrAppend(&text, " croppable=", s.video_is_croppable() ? 1 : 0);
  if (s.has_offer()) absl::StrAppend(&text, " ssrc=", absl::StrJoin(s.offer().ssrc(), ","));
  if (s.has_request()) {
    const tolvanes::StreamRequest& r = s.request();
    absl::StrAppend(&text, " send=", r.send() ? 1 : 0);
    if (r.has_resolution()) {
      absl::StrAppend(&text, " ", r.resolution().width(), "x", r.resolution().height(), "@",
                      r.resolution().frame_rate());
    }
    if (r.has_display_info()) {
      absl::StrAppend(&text, " surface=", r.display_info().video_surface_width(), "x",
                      r.display_info().video_surface_height(), " keep=", r.display_info().crop_info().ratio_to_keep(),
                      " min_aspect=", r.display_info().crop_info().min_aspect_ratio());
    }
  }
  return text;
}

std::vector<std::string> CloudTestResources(const google::protobuf::RepeatedPtrField<tolvanes::MediaStream>& list) {
  std::vector<std::string> texts;
  for (const tolvanes::MediaStream& s : list) texts.push_back(CloudTestResourceText(s));
  return texts;
}

streams::StreamRequest CloudTestVideoRequest(bool send, int width = 0, int height = 0, int fps = 0) {
  streams::StreamRequest request;
  request.send = send;
  if (send) request.resolution = streams::StreamResolution{width, height, fps};
  return request;
}

// Public: the case tables drive it through lambdas.
class CloudSignalingTest : public ::testing::Test, public sigslot::has_slots<> {
 public:
  CloudSignalingTest() {
    session_.audio = rtc::make_ref_counted<CloudTestLocalAudio>(false);
    session_.videos.push_back(rtc::make_ref_counted<CloudTestLocalVideo>("cam", kCamSsrc, false, true));
  }
  ~CloudSignalingTest() override {
    OnQueue([&] { connection_.reset(); });
  }

  void OnQueue(const std::function<void()>& fn) {
    queue_.PostTask([fn] { fn(); });
    queue_.runUntilIdle();
  }

  void Make(const std::string& id = kSession,
            std::unique_ptr<cricket::SessionDescription> description = CloudTestDescription(
                std::vector<uint32_t>{kAudioSsrc}, std::vector<uint32_t>{kCamSsrc})) {
    auto client = std::make_unique<CloudTestStreamClient>();
    client_ = client.get();
    auto up = std::make_unique<CloudTestCollection>(true, "upstreams");
    auto down = std::make_unique<CloudTestCollection>(false, "downstreams");
    up_ = up.get();
    down_ = down.get();
    OnQueue([&] {
      connection_ = std::make_unique<CloudSignalingConnection>(id, &session_, kMe, description.get(), std::move(up),
                                                               std::move(down), std::move(client), nullptr);
      connection_->SignalSessionStateChanged.connect(this, &CloudSignalingTest::OnState);
      connection_->SignalRemoteVideoSourcesChanged.connect(this, &CloudSignalingTest::OnVideoSources);
      connection_->SignalRemoteAudioSourcesChanged.connect(this, &CloudSignalingTest::OnAudioSources);
      connection_->SignalInitialSourceSyncComplete.connect(this, &CloudSignalingTest::OnInitialSync);
      connection_->SignalStreamRequestChanged.connect(this, &CloudSignalingTest::OnStreamRequest);
      connection_->SignalRemoteSourceVideoRequestsChanged.connect(this, &CloudSignalingTest::OnVideoRequests);
    });
  }

  // Answers the registration: the add part echoes the registered streams,
  // the search part lists |down|; |edit| may spoil the answer.
  void AnswerRegistration(std::vector<tolvanes::MediaStream> down = {},
                          KvozRpcResult result = KvozRpcResult::kSuccess,
                          const std::function<void(sdk::StreamCollectionsRegisterResponse&)>& edit = nullptr) {
    ASSERT_FALSE(client_->registrations.empty());
    std::unique_ptr<StreamRegistrationRpc> rpc = std::move(client_->registrations.front());
    client_->registrations.pop_front();
    sdk::StreamCollectionsRegisterResponse& response = *rpc->mutable_response();
    auto* add = response.mutable_media_stream_add_response();
    add->mutable_response_header()->set_status(chat::frontend::OK);
    add->mutable_sync_metadata()->set_version(up_version_);
    *add->mutable_resource() = rpc->request().media_stream_add_request().resource();
    auto* search = response.mutable_media_stream_search_response();
    search->mutable_response_header()->set_status(chat::frontend::OK);
    search->mutable_sync_metadata()->set_version(down_version_);
    for (const tolvanes::MediaStream& stream : down) *search->add_result() = stream;
    if (edit) edit(response);
    OnQueue([&] { rpc->SignalComplete(rpc.get(), result, chat::frontend::OK); });
  }

  void Connect(std::vector<tolvanes::MediaStream> down = {}) {
    Make();
    AnswerRegistration(std::move(down));
    ASSERT_EQ(State(), Conn::kConnected);
  }

  // A push to one of the collections: |changed| streams and |removed| ids.
  void Push(CloudTestCollection* collection, std::vector<tolvanes::MediaStream> changed,
            std::vector<std::string> removed = {}) {
    int64_t& version = collection == up_ ? up_version_ : down_version_;
    UpdateBuilder builder(++version, /*full=*/false);
    for (const auto& stream : changed) builder.AddModifiedResource(stream);
    for (auto& id : removed) builder.AddRemovedId(std::move(id));
    OnQueue([&] { collection->ApplyUpdate(builder.Release()); });
  }

  // Answers the oldest modify RPC. On success the answer carries each
  // changed stream as the back end then holds it.
  void AnswerModify(KvozRpcResult result = KvozRpcResult::kSuccess,
                    chat::frontend::ClientResponseStatus status = chat::frontend::OK) {
    ASSERT_FALSE(client_->modifies.empty());
    std::unique_ptr<MediaStreamModifyRpc> rpc = std::move(client_->modifies.front());
    client_->modifies.pop_front();
    if (result == KvozRpcResult::kSuccess) {
      const bool up = rpc->request().resource(0).direction() == tolvanes::UP;
      CloudTestCollection* collection = up ? up_ : down_;
      int64_t& version = up ? up_version_ : down_version_;
      auto* response = rpc->mutable_response();
      response->mutable_response_header()->set_status(status);
      response->mutable_sync_metadata()->set_version(++version);
      for (const tolvanes::MediaStream& changed : rpc->request().resource()) {
        tolvanes::MediaStream* stream = response->add_resource();
        collection->CopyResource(MediaStreamId(changed.session_id(), changed.stream_id()), stream);
        if (up) {
          *stream = changed;
        } else {
          *stream->mutable_request() = changed.request();
        }
      }
    }
    OnQueue([&] { rpc->SignalComplete(rpc.get(), result, status); });
  }

  Conn::SessionState State() {
    Conn::SessionState state = Conn::kConnecting;
    OnQueue([&] { state = connection_->session_state(); });
    return state;
  }

  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> VideoSource(const std::string& stream_id) {
    rtc::scoped_refptr<RemoteVideoSourceInternalInterface> found;
    OnQueue([&] {
      for (const auto& source : connection_->video_sources()) {
        if (source->key().second == stream_id) found = source;
      }
    });
    return found;
  }

  void SetVideoRequest(const std::string& stream_id, const streams::StreamRequest& request) {
    rtc::scoped_refptr<RemoteVideoSourceInternalInterface> source = VideoSource(stream_id);
    ASSERT_TRUE(source) << stream_id;
    OnQueue([&] { source->SetVideoRequest(request); });
  }

  std::vector<std::string> ModifyTexts(size_t index = 0) const {
    return CloudTestResources(client_->modifies.at(index)->request().resource());
  }

  void OnState(Conn* connection, Conn::SessionState state, MediaStateChangeReason reason) {
    states_.push_back(std::string(SessionStateName(state)) + "/" + sdk::MediaStateChangeReason_Name(reason));
  }
  template <class Hint>
  static std::string HintText(const Hint& hint) {
    std::vector<std::string> added;
    std::vector<std::string> removed;
    for (const auto& source : hint.added) added.push_back(source->key().first + "/" + source->key().second);
    for (const auto& source : hint.removed) removed.push_back(source->key().first + "/" + source->key().second);
    std::sort(added.begin(), added.end());
    std::sort(removed.begin(), removed.end());
    return "+" + absl::StrJoin(added, ",") + " -" + absl::StrJoin(removed, ",");
  }
  void OnVideoSources(Conn*, Conn::VideoSourceChangeHint& hint) { video_hints_.push_back(HintText(hint)); }
  void OnAudioSources(Conn*, Conn::AudioSourceChangeHint& hint) { audio_hints_.push_back(HintText(hint)); }
  void OnInitialSync(Conn*) { ++initial_syncs_; }
  void OnStreamRequest(Conn*, int ssrc, const streams::StreamRequest& request) {
    stream_requests_.push_back(absl::StrCat(ssrc, " ", request.ToString()));
  }
  void OnVideoRequests(Conn*, const RemoteVideoSourceSet& sources) { video_request_signals_ += sources.size(); }

  platform::rtc::ManualTaskQueue queue_;
  CloudTestLogCapture log_;
  CloudTestMediaSession session_;
  std::unique_ptr<CloudSignalingConnection> connection_;
  CloudTestStreamClient* client_ = nullptr;
  CloudTestCollection* up_ = nullptr;
  CloudTestCollection* down_ = nullptr;
  int64_t up_version_ = 1;
  int64_t down_version_ = 1;
  std::vector<std::string> states_;
  std::vector<std::string> video_hints_;
  std::vector<std::string> audio_hints_;
  int initial_syncs_ = 0;
  std::vector<std::string> stream_requests_;
  size_t video_request_signals_ = 0;
  std::unique_ptr<MediaStreamModifyRpc> held_;
};

// Registration.

TEST_F(CloudSignalingTest, RegistrationIsBuiltFromTheLocalDescriptionAndSources) {
  using Ssrcs = std::optional<std::vector<uint32_t>>;
  const struct {
    const char* name;
    Ssrcs audio;
    Ssrcs video;
    bool enable_audio;
    bool audio_muted;
    bool video_sources;  // cam (222, unmuted, not croppable) and screen (333, muted)
    std::vector<std::string> want;
    const char* log;
  } cases[] = {
      {"audio and camera", std::vector<uint32_t>{kAudioSsrc}, std::vector<uint32_t>{kCamSsrc}, true, false, true,
       {"AUDIO 1 p=me UP muted=0 ssrc=111,112", "VIDEO cam p=me UP muted=0 croppable=0 ssrc=222,223"}, nullptr},
      {"audio disabled registers muted", std::vector<uint32_t>{kAudioSsrc}, std::nullopt, false, false, true,
       {"AUDIO 1 p=me UP muted=1 ssrc=111,112"}, "Skipping video upstream without streams"},
      {"muted microphone", std::vector<uint32_t>{kAudioSsrc}, std::vector<uint32_t>{}, true, true, true,
       {"AUDIO 1 p=me UP muted=1 ssrc=111,112"}, "Skipping video upstream without streams"},
      {"no audio content", std::nullopt, std::vector<uint32_t>{kCamSsrc, kScreenSsrc}, true, false, true,
       {"VIDEO cam p=me UP muted=0 croppable=0 ssrc=222,223", "VIDEO screen p=me UP muted=1 croppable=1 ssrc=333,334"},
       "Skipping audio upstream without streams"},
      {"no video source objects", std::vector<uint32_t>{kAudioSsrc}, std::vector<uint32_t>{kCamSsrc}, true, false,
       false, {"AUDIO 1 p=me UP muted=0 ssrc=111,112", "VIDEO 2 p=me UP muted=1 ssrc=222,223"}, nullptr},
      {"video stream without a source object", std::nullopt, std::vector<uint32_t>{999, kCamSsrc}, true, false, true,
       {"VIDEO cam p=me UP muted=0 croppable=0 ssrc=222,223"}, "Skipping video upstream without a local source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.options.set_enable_audio(c.enable_audio);
    session_.audio = rtc::make_ref_counted<CloudTestLocalAudio>(c.audio_muted);
    session_.videos.clear();
    if (c.video_sources) {
      session_.videos.push_back(rtc::make_ref_counted<CloudTestLocalVideo>("cam", kCamSsrc, false, false));
      session_.videos.push_back(rtc::make_ref_counted<CloudTestLocalVideo>("screen", kScreenSsrc, true, true));
    }
    log_.lines.clear();
    Make(kSession, CloudTestDescription(c.audio, c.video));
    ASSERT_EQ(client_->registrations.size(), 1u);
    const StreamRegistrationRpc& rpc = *client_->registrations.front();
    EXPECT_EQ(rpc.path(), "?alt=proto");
    EXPECT_EQ(CloudTestResources(rpc.request().media_stream_add_request().resource()), c.want);
    EXPECT_EQ(rpc.request().media_stream_search_request().session_id(), kSession);
    EXPECT_EQ(rpc.request().media_stream_search_request().direction(), tolvanes::DOWN);
    if (c.log) {
      EXPECT_EQ(log_.Count(c.log), 1);
    }
    EXPECT_TRUE(client_->modifies.empty());
    EXPECT_EQ(State(), Conn::kConnecting);
    OnQueue([&] { connection_.reset(); });
  }
}

TEST_F(CloudSignalingTest, RegistrationAnswerConnectsOrDisconnectsWithItsReason) {
  using Edit = std::function<void(sdk::StreamCollectionsRegisterResponse&)>;
  const struct {
    const char* name;
    KvozRpcResult result;
    Edit edit;
    std::string want_state;
    const char* log;
  } cases[] = {
      {"both parts ok", KvozRpcResult::kSuccess, nullptr, "kConnected/USER_REQUEST",
       "StreamCollectionsRegisterRpc RPC complete."},
      {"out of attempts", KvozRpcResult::kMaxRetriesReached, nullptr, "kDisconnected/SIGNALING_TIMEOUT",
       "StreamCollectionsRegisterRpc exceeded max retries."},
      {"failed", KvozRpcResult::kRpcFailed, nullptr, "kDisconnected/SIGNALING_ERROR",
       "StreamCollectionsRegisterRpc failed."},
      {"search part missing", KvozRpcResult::kSuccess,
       [](sdk::StreamCollectionsRegisterResponse& r) { r.clear_media_stream_search_response(); },
       "kDisconnected/SIGNALING_ERROR", "Unexpected: successful RPC missing stream responses."},
      {"add part missing", KvozRpcResult::kSuccess,
       [](sdk::StreamCollectionsRegisterResponse& r) { r.clear_media_stream_add_response(); },
       "kDisconnected/SIGNALING_ERROR", "Unexpected: successful RPC missing stream responses."},
      {"search part not ok", KvozRpcResult::kSuccess,
       [](sdk::StreamCollectionsRegisterResponse& r) {
         r.mutable_media_stream_search_response()->mutable_response_header()->set_status(
             chat::frontend::ERROR_UNEXPECTED);
       },
       "kDisconnected/SIGNALING_ERROR", "Unexpected: stream RPCs marked failed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    states_.clear();
    initial_syncs_ = 0;
    log_.lines.clear();
    Make();
    AnswerRegistration({CloudTestStream("p1", "a", tolvanes::AUDIO, {500})}, c.result, c.edit);
    EXPECT_EQ(states_, std::vector<std::string>{c.want_state});
    EXPECT_EQ(log_.Count(c.log), 1);
    const bool connected = c.want_state == "kConnected/USER_REQUEST";
    EXPECT_EQ(initial_syncs_, connected ? 1 : 0);
    EXPECT_EQ(up_->started(), connected);
    EXPECT_EQ(down_->started(), connected);
    EXPECT_EQ(up_->GetResourceIds().size(), connected ? 2u : 0u);
    EXPECT_EQ(client_->closed, connected ? 0 : 1);
    OnQueue([&] { connection_.reset(); });
  }
}

// The back end may add a session without an id: nothing can be registered
// for it, and the connection fails instead of stopping the process.
TEST_F(CloudSignalingTest, EmptySessionIdFailsWithSignalingError) {
  Make("");
  EXPECT_TRUE(client_->registrations.empty());
  EXPECT_EQ(states_, std::vector<std::string>{"kDisconnected/SIGNALING_ERROR"});
  EXPECT_EQ(client_->closed, 1);
}

// Local changes.

TEST_F(CloudSignalingTest, LocalVideoChangesSendOneModifyPerSsrc) {
  const struct {
    const char* name;
    std::vector<bool> toggles_in_flight;  // mute states set while the first RPC is out
    std::vector<std::string> want_second;
  } cases[] = {
      {"no change in flight", {}, {}},
      {"back to the sent state", {false, true}, {}},
      {"ends unmuted", {false}, {"VIDEO cam p=me UP muted=0 croppable=1 ssrc=222,223"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_.videos = {rtc::make_ref_counted<CloudTestLocalVideo>("cam", kCamSsrc, false, true)};
    log_.lines.clear();
    Connect();
    OnQueue([&] { session_.videos[0]->SetMuted(true); });
    ASSERT_EQ(client_->modifies.size(), 1u);
    EXPECT_EQ(client_->modifies[0]->path(), "media_streams/modify?alt=proto");
    EXPECT_EQ(ModifyTexts(), std::vector<std::string>{"VIDEO cam p=me UP muted=1 croppable=1 ssrc=222,223"});
    EXPECT_TRUE(connection_->IsLocalSsrcPending(kCamSsrc));
    for (bool muted : c.toggles_in_flight) OnQueue([&] { session_.videos[0]->SetMuted(muted); });
    EXPECT_EQ(client_->modifies.size(), 1u);
    EXPECT_EQ(log_.Count("Pending kvoz video stream change, will update when request completes."),
              static_cast<int>(c.toggles_in_flight.size()));
    AnswerModify();
    EXPECT_EQ(log_.Count("Successfully updated Kvoz state for video"), 1);
    if (c.want_second.empty()) {
      EXPECT_TRUE(client_->modifies.empty());
      EXPECT_FALSE(connection_->IsLocalSsrcPending(kCamSsrc));
    } else {
      ASSERT_EQ(client_->modifies.size(), 1u);
      EXPECT_EQ(ModifyTexts(), c.want_second);
    }
    OnQueue([&] { connection_.reset(); });
  }
}

TEST_F(CloudSignalingTest, ChangesMadeBeforeRegistrationAreSentOnceConnected) {
  Make();
  OnQueue([&] { session_.videos[0]->SetMuted(true); });
  EXPECT_TRUE(client_->modifies.empty());  // nothing registered yet
  AnswerRegistration();
  ASSERT_EQ(client_->modifies.size(), 1u);
  EXPECT_EQ(ModifyTexts(), std::vector<std::string>{"VIDEO cam p=me UP muted=1 croppable=1 ssrc=222,223"});
  AnswerModify();
  EXPECT_TRUE(client_->modifies.empty());

  // A source the session no longer lists is not followed.
  rtc::scoped_refptr<CloudTestLocalVideo> gone = session_.videos[0];
  session_.videos.clear();
  OnQueue([&] { gone->SetMuted(false); });
  EXPECT_TRUE(client_->modifies.empty());
}

TEST_F(CloudSignalingTest, CroppableChangeIsSent) {
  Connect();
  OnQueue([&] { session_.videos[0]->SetCroppable(false); });
  ASSERT_EQ(client_->modifies.size(), 1u);
  EXPECT_EQ(ModifyTexts(), std::vector<std::string>{"VIDEO cam p=me UP muted=0 croppable=0 ssrc=222,223"});
  EXPECT_EQ(log_.Count("Setting Kvoz video stream croppable state to 0"), 1);
}

TEST_F(CloudSignalingTest, AudioMuteFollowsTheMicrophoneUnlessSilenceCountsAsMute) {
  for (bool silence_is_mute : {false, true}) {
    SCOPED_TRACE(silence_is_mute);
    session_.options.set_treat_audio_silence_as_mute(silence_is_mute);
    Connect();
    OnQueue([&] { session_.audio->SetMuted(true); });
    if (silence_is_mute) {
      EXPECT_TRUE(client_->modifies.empty());
    } else {
      ASSERT_EQ(client_->modifies.size(), 1u);
      EXPECT_EQ(ModifyTexts(), std::vector<std::string>{"AUDIO 1 p=me UP muted=1 ssrc=111,112"});
      // A second change waits for the first.
      OnQueue([&] { session_.audio->SetMuted(false); });
      EXPECT_EQ(client_->modifies.size(), 1u);
      EXPECT_EQ(log_.Count("Waiting for pending audio operation to synchronize mute state."), 1);
      AnswerModify();
      ASSERT_EQ(client_->modifies.size(), 1u);
      EXPECT_EQ(ModifyTexts(), std::vector<std::string>{"AUDIO 1 p=me UP muted=0 ssrc=111,112"});
    }
    OnQueue([&] { connection_.reset(); });
    session_.audio = rtc::make_ref_counted<CloudTestLocalAudio>(false);
    log_.lines.clear();
  }
}

TEST_F(CloudSignalingTest, FailedLocalModifyFreesTheSsrcAndEndsUnlessNotFound) {
  const struct {
    const char* name;
    KvozRpcResult result;
    chat::frontend::ClientResponseStatus status;
    std::vector<std::string> want_states;
  } cases[] = {
      {"not found", KvozRpcResult::kRpcFailed, chat::frontend::ERROR_NOT_FOUND, {"kConnected/USER_REQUEST"}},
      {"out of attempts", KvozRpcResult::kMaxRetriesReached, chat::frontend::UNKNOWN,
       {"kConnected/USER_REQUEST", "kDisconnected/SIGNALING_TIMEOUT"}},
      {"failed", KvozRpcResult::kRpcFailed, chat::frontend::ERROR_UNEXPECTED,
       {"kConnected/USER_REQUEST", "kDisconnected/SIGNALING_ERROR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    states_.clear();
    log_.lines.clear();
    session_.videos = {rtc::make_ref_counted<CloudTestLocalVideo>("cam", kCamSsrc, false, true)};
    Connect();
    OnQueue([&] { session_.videos[0]->SetMuted(true); });
    AnswerModify(c.result, c.status);
    EXPECT_EQ(states_, c.want_states);
    EXPECT_EQ(log_.Count("Failed to update Kvoz state for video"), 1);
    EXPECT_FALSE(connection_->IsLocalSsrcPending(kCamSsrc));
    if (c.status == chat::frontend::ERROR_NOT_FOUND) {
      // The next change goes out.
      OnQueue([&] { session_.videos[0]->SetCroppable(false); });
      EXPECT_EQ(client_->modifies.size(), 1u);
    }
    OnQueue([&] { connection_.reset(); });
  }
}

// Back-end side of the local streams.

TEST_F(CloudSignalingTest, StreamRequestsForLocalVideoAreAppliedOnce) {
  Connect();
  tolvanes::MediaStream cam;
  ASSERT_TRUE(up_->CopyResource(MediaStreamId(kSession, "cam"), &cam));
  cam.mutable_request()->set_send(true);
  cam.mutable_request()->mutable_resolution()->set_width(640);
  cam.mutable_request()->mutable_resolution()->set_height(360);
  cam.mutable_request()->mutable_resolution()->set_frame_rate(15);
  Push(up_, {cam});
  ASSERT_EQ(stream_requests_.size(), 1u);
  EXPECT_EQ(stream_requests_[0].rfind("222 ", 0), 0u) << stream_requests_[0];
  streams::StreamRequest stored;
  OnQueue([&] { stored = connection_->GetStreamRequest(kCamSsrc); });
  EXPECT_TRUE(stored.send);
  EXPECT_EQ(stored.resolution, (streams::StreamResolution{640, 360, 15}));
  EXPECT_EQ(log_.Count("Updated incoming stream request from "), 1);

  // The same request again, and an upstream resource without an SSRC.
  tolvanes::MediaStream no_ssrc = cam;
  no_ssrc.set_stream_id("odd");
  no_ssrc.clear_offer();
  Push(up_, {cam, no_ssrc});
  EXPECT_EQ(stream_requests_.size(), 1u);
  EXPECT_EQ(log_.Count("Ignoring upstream resource without an SSRC"), 1);
  OnQueue([&] { EXPECT_FALSE(connection_->GetStreamRequest(999).send); });
}

TEST_F(CloudSignalingTest, FailuresOfTheConnectionEndItWithTheirReason) {
  const struct {
    const char* name;
    std::function<void(CloudSignalingTest&)> fail;
    std::string want;
  } cases[] = {
      {"upstream removed", [](CloudSignalingTest& t) { t.Push(t.up_, {}, {MediaStreamId(kSession, "1")}); },
       "kDisconnected/SERVER_FAILOVER"},
      {"collection error",
       [](CloudSignalingTest& t) {
         t.OnQueue([&] { t.down_->SignalError(t.down_, KvozCollection::ErrorType::kAccessDenied); });
       },
       "kDisconnected/SIGNALING_ERROR"},
      {"stream client error", [](CloudSignalingTest& t) { t.OnQueue([&] { t.client_->SignalStreamClientError(); }); },
       "kDisconnected/SIGNALING_ERROR"},
      {"disconnect", [](CloudSignalingTest& t) { t.OnQueue([&] { t.connection_->Disconnect(); }); },
       "kDisconnected/USER_REQUEST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    states_.clear();
    Connect();
    c.fail(*this);
    EXPECT_EQ(states_, (std::vector<std::string>{"kConnected/USER_REQUEST", c.want}));
    EXPECT_EQ(client_->closed, 1);
    OnQueue([&] { connection_.reset(); });
  }
  EXPECT_EQ(log_.Count("downstreams reporting error: 1"), 1);
}

TEST_F(CloudSignalingTest, NothingIsSentAfterDisconnect) {
  Connect({CloudTestStream("p1", "v", tolvanes::VIDEO, {700})});
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> remote = VideoSource("v");
  ASSERT_TRUE(remote);
  OnQueue([&] { connection_->Disconnect(); });
  OnQueue([&] {
    session_.videos[0]->SetMuted(true);
    session_.audio->SetMuted(true);
    remote->SetVideoRequest(CloudTestVideoRequest(true, 320, 180, 15));
  });
  EXPECT_TRUE(client_->modifies.empty());
  // Whatever still reaches the entry points is refused.
  OnQueue([&] {
    connection_->OnKvozUpstreamRemoved(up_, "x");
    connection_->OnKvozUpstreamAddedOrModified(up_, "x");
    connection_->OnLocalSourceMuteChanged(session_.audio.get(), true);
  });
  EXPECT_EQ(log_.Count("Ignoring OnKvozUpstreamRemoved; media session is disconnected."), 1);
  EXPECT_EQ(log_.Count("Ignoring OnKvozUpstreamAddedOrModified; media session is disconnected."), 1);
  EXPECT_EQ(log_.Count("Ignoring OnLocalSourceMuteChanged; media session is disconnected."), 1);
  EXPECT_EQ(states_, (std::vector<std::string>{"kConnected/USER_REQUEST", "kDisconnected/USER_REQUEST"}));
}

// Remote streams.

TEST_F(CloudSignalingTest, RemoteStreamsAreFollowedThroughTheDownstreamCollection) {
  Connect({CloudTestStream("p1", "a1", tolvanes::AUDIO, {501}), CloudTestStream("p2", "a2", tolvanes::AUDIO, {502}),
           CloudTestStream("p1", "v1", tolvanes::VIDEO, {601, 602}),
           CloudTestStream("p3", "d", tolvanes::DATA, {901}), CloudTestStream("p4", "bare", tolvanes::VIDEO, {})});
  // The first full update: one signal per kind; data and SSRC-less streams
  // make no source.
  EXPECT_EQ(video_hints_, std::vector<std::string>{"+p1/v1 -"});
  EXPECT_EQ(audio_hints_, std::vector<std::string>{"+p1/a1,p2/a2 -"});
  EXPECT_EQ(log_.Count("Ignoring non-audio/video stream: 3"), 1);
  EXPECT_EQ(initial_syncs_, 1);
  EXPECT_EQ(session_.encryption_streams.size(), 4u);  // all but the data stream

  // Changed mute state: same source, no signal.
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> v1 = VideoSource("v1");
  tolvanes::MediaStream muted = CloudTestStream("p1", "v1", tolvanes::VIDEO, {601, 602});
  muted.mutable_mute_state()->set_muted(true);
  Push(down_, {muted});
  EXPECT_EQ(video_hints_.size(), 1u);
  EXPECT_EQ(VideoSource("v1"), v1);
  EXPECT_TRUE(v1->muted());

  // New first SSRC: a new source in place of the old one, whose video
  // requests are no longer followed.
  Push(down_, {CloudTestStream("p1", "v1", tolvanes::VIDEO, {603})});
  EXPECT_EQ(video_hints_.back(), "+p1/v1 -p1/v1");
  rtc::scoped_refptr<RemoteVideoSourceInternalInterface> replaced = VideoSource("v1");
  EXPECT_NE(replaced, v1);
  OnQueue([&] { v1->SetVideoRequest(CloudTestVideoRequest(true, 320, 180, 30)); });
  EXPECT_TRUE(client_->modifies.empty());

  // Removals: a known id removes its source; an unknown one nothing.
  Push(down_, {}, {MediaStreamId(kSession, "a2"), MediaStreamId(kSession, "never")});
  EXPECT_EQ(audio_hints_.back(), "+ -p2/a2");
  const size_t signals = video_hints_.size() + audio_hints_.size();
  Push(down_, {}, {MediaStreamId(kSession, "d")});
  EXPECT_EQ(video_hints_.size() + audio_hints_.size(), signals);
}

TEST_F(CloudSignalingTest, LocalDownstreamAvailabilityFollowsOwnVideoStreams) {
  Connect({CloudTestStream(kMe, "own1", tolvanes::VIDEO, {801})});
  EXPECT_EQ(session_.availability, std::vector<bool>{true});
  Push(down_, {CloudTestStream(kMe, "own2", tolvanes::VIDEO, {802})});
  EXPECT_EQ(session_.availability, std::vector<bool>{true});
  Push(down_, {}, {MediaStreamId(kSession, "own1")});
  EXPECT_EQ(session_.availability, std::vector<bool>{true});
  Push(down_, {}, {MediaStreamId(kSession, "own2")});
  EXPECT_EQ(session_.availability, (std::vector<bool>{true, false}));
}

// Video requests.

TEST_F(CloudSignalingTest, VideoRequestUpdatesAreSentOnlyWhenTheyDiffer) {
  auto with_request = [](std::function<void(tolvanes::StreamRequest&)> fill) {
    tolvanes::MediaStream stream = CloudTestStream("p1", "v", tolvanes::VIDEO, {700});
    fill(*stream.mutable_request());
    return stream;
  };
  streams::StreamRequest cropped = CloudTestVideoRequest(true, 640, 360, 30);
  cropped.cropping = streams::StreamCropping{0.75f, 0.5f};
  const struct {
    const char* name;
    tolvanes::MediaStream backend;
    streams::StreamRequest request;
    std::vector<std::string> want;  // empty: nothing sent
    const char* log;
  } cases[] = {
      {"both disabled", CloudTestStream("p1", "v", tolvanes::VIDEO, {700}), CloudTestVideoRequest(false), {},
       "Video request up-to-date: both disabled."},
      {"enable", CloudTestStream("p1", "v", tolvanes::VIDEO, {700}), CloudTestVideoRequest(true, 640, 360, 30),
       {"VIDEO  stream=v p= DOWN send=1 640x360@30"}, "Sending video request for ms-1/v: 640x360@30fps"},
      {"same resolution",
       with_request([](tolvanes::StreamRequest& r) {
         r.set_send(true);
         r.mutable_resolution()->set_width(640);
         r.mutable_resolution()->set_height(360);
         r.mutable_resolution()->set_frame_rate(30);
       }),
       CloudTestVideoRequest(true, 640, 360, 30), {}, "Video request up-to-date: requests equal."},
      {"new frame rate",
       with_request([](tolvanes::StreamRequest& r) {
         r.set_send(true);
         r.mutable_resolution()->set_width(640);
         r.mutable_resolution()->set_height(360);
         r.mutable_resolution()->set_frame_rate(15);
       }),
       CloudTestVideoRequest(true, 640, 360, 30), {"VIDEO  stream=v p= DOWN send=1 640x360@30"}, nullptr},
      {"disable", with_request([](tolvanes::StreamRequest& r) { r.set_send(true); }), CloudTestVideoRequest(false),
       {"VIDEO  stream=v p= DOWN send=0"}, "Sending video request for ms-1/v: disabled"},
      {"same cropping within tolerance",
       with_request([](tolvanes::StreamRequest& r) {
         r.set_send(true);
         r.mutable_display_info()->set_video_surface_width(640);
         r.mutable_display_info()->set_video_surface_height(360);
         r.mutable_display_info()->mutable_crop_info()->set_ratio_to_keep(0.75f + 1e-7f);
         r.mutable_display_info()->mutable_crop_info()->set_min_aspect_ratio(0.5f);
       }),
       cropped, {}, "Video request up-to-date: requests equal."},
      {"cropping", CloudTestStream("p1", "v", tolvanes::VIDEO, {700}), cropped,
       {"VIDEO  stream=v p= DOWN send=1 surface=640x360 keep=0.75 min_aspect=0.5"},
       "Sending video request for ms-1/v: 640x360 {keep:0.75, min_aspect:0.50}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.lines.clear();
    Connect({c.backend});
    rtc::scoped_refptr<RemoteVideoSourceInternalInterface> source = VideoSource("v");
    ASSERT_TRUE(source);
    OnQueue([&] {
      source->SetVideoRequest(c.request);
      // A request equal to the initial one fires no change of its own.
      if (c.request == streams::StreamRequest()) connection_->OnVideoRequestsChanged(RemoteVideoSourceSet{source});
    });
    if (c.want.empty()) {
      EXPECT_TRUE(client_->modifies.empty());
    } else {
      ASSERT_EQ(client_->modifies.size(), 1u);
      EXPECT_EQ(ModifyTexts(), c.want);
      EXPECT_EQ(client_->modifies[0]->request().resource(0).session_id(), kSession);
    }
    if (c.log) {
      EXPECT_GE(log_.Count(c.log), 1);
    }
    OnQueue([&] { connection_.reset(); });
  }
}

TEST_F(CloudSignalingTest, VideoRequestIdsAreFreedOnEveryCompletion) {
  const struct {
    const char* name;
    std::function<void(CloudSignalingTest&)> complete;
    std::vector<std::string> want_states;
    // Width of the next request sent: after a success the answer's stream
    // update sends the change made in flight (320); after a failure the
    // next change goes out (1280); 0 once disconnected.
    int want_next_width;
  } cases[] = {
      {"success", [](CloudSignalingTest& t) { t.AnswerModify(); }, {"kConnected/USER_REQUEST"}, 320},
      {"not found",
       [](CloudSignalingTest& t) { t.AnswerModify(KvozRpcResult::kRpcFailed, chat::frontend::ERROR_NOT_FOUND); },
       {"kConnected/USER_REQUEST"}, 1280},
      {"time-out",
       [](CloudSignalingTest& t) { t.AnswerModify(KvozRpcResult::kMaxRetriesReached, chat::frontend::UNKNOWN); },
       {"kConnected/USER_REQUEST", "kDisconnected/SIGNALING_TIMEOUT"}, 0},
      {"failure",
       [](CloudSignalingTest& t) { t.AnswerModify(KvozRpcResult::kRpcFailed, chat::frontend::ERROR_UNEXPECTED); },
       {"kConnected/USER_REQUEST", "kDisconnected/SIGNALING_ERROR"}, 0},
      {"dropped unanswered by a closing client",
       [](CloudSignalingTest& t) {
         t.OnQueue([&] { t.connection_->Disconnect(); });
         t.client_->modifies.clear();
       },
       {"kConnected/USER_REQUEST", "kDisconnected/USER_REQUEST"}, 0},
  };
  const std::string id = MediaStreamId(kSession, "v");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    states_.clear();
    log_.lines.clear();
    Connect({CloudTestStream("p1", "v", tolvanes::VIDEO, {700})});
    SetVideoRequest("v", CloudTestVideoRequest(true, 640, 360, 30));
    ASSERT_EQ(client_->modifies.size(), 1u);
    EXPECT_TRUE(connection_->IsVideoRequestPending(id));
    // A second change while the first is out waits.
    SetVideoRequest("v", CloudTestVideoRequest(true, 320, 180, 30));
    EXPECT_EQ(client_->modifies.size(), 1u);
    EXPECT_EQ(log_.Count("Pending kvoz video request change for ms-1/v, will update when request completes."), 1);

    c.complete(*this);
    EXPECT_EQ(states_, c.want_states);
    if (client_->modifies.empty()) {
      EXPECT_FALSE(connection_->IsVideoRequestPending(id));
      if (c.want_next_width == 1280) SetVideoRequest("v", CloudTestVideoRequest(true, 1280, 720, 30));
    }
    if (c.want_next_width == 0) {
      EXPECT_TRUE(client_->modifies.empty());
    } else {
      ASSERT_EQ(client_->modifies.size(), 1u);
      EXPECT_EQ(client_->modifies[0]->request().resource(0).request().resolution().width(), c.want_next_width);
    }
    OnQueue([&] { connection_.reset(); });
  }
}

TEST_F(CloudSignalingTest, BatchedVideoRequestsLeaveAsOneRpc) {
  for (bool batching : {true, false}) {
    SCOPED_TRACE(batching);
    session_.options.set_enable_batching_media_stream_modify_rpcs(batching);
    log_.lines.clear();
    Connect({CloudTestStream("p1", "v1", tolvanes::VIDEO, {701}), CloudTestStream("p2", "v2", tolvanes::VIDEO, {702}),
             CloudTestStream("p3", "v3", tolvanes::VIDEO, {703})});
    // v3 has a request in flight already.
    SetVideoRequest("v3", CloudTestVideoRequest(true, 320, 180, 15));
    ASSERT_EQ(client_->modifies.size(), 1u);
    client_->modifies.front().swap(held_);
    client_->modifies.clear();
    video_request_signals_ = 0;

    OnQueue([&] { connection_->BeginVideoRequestGroup(); });
    SetVideoRequest("v1", CloudTestVideoRequest(true, 640, 360, 30));
    SetVideoRequest("v2", CloudTestVideoRequest(true, 480, 270, 30));
    SetVideoRequest("v3", CloudTestVideoRequest(true, 640, 360, 30));
    EXPECT_TRUE(client_->modifies.empty());
    OnQueue([&] { connection_->EndVideoRequestGroup(); });
    EXPECT_EQ(video_request_signals_, 3u);
    EXPECT_EQ(log_.Count("Pending kvoz video request change for ms-1/v3"), 1);
    EXPECT_EQ(log_.Count("Sending video request for "), 3);  // v3's first one, v1, v2
    std::vector<std::string> sent;
    for (const auto& rpc : client_->modifies) {
      std::vector<std::string> ids = static_cast<const VideoRequestContext*>(rpc->context())->resource_ids;
      std::sort(ids.begin(), ids.end());
      sent.push_back(absl::StrJoin(ids, "+"));
    }
    std::sort(sent.begin(), sent.end());
    if (batching) {
      EXPECT_EQ(sent, std::vector<std::string>{"ms-1/v1+ms-1/v2"});
      ASSERT_EQ(client_->modifies.size(), 1u);
      EXPECT_EQ(client_->modifies[0]->request().resource_size(), 2);
    } else {
      EXPECT_EQ(sent, (std::vector<std::string>{"ms-1/v1", "ms-1/v2"}));
    }
    for (const char* stream : {"v1", "v2", "v3"}) {
      EXPECT_TRUE(connection_->IsVideoRequestPending(MediaStreamId(kSession, stream))) << stream;
    }
    // A batch answered frees all of its ids.
    while (!client_->modifies.empty()) AnswerModify();
    EXPECT_FALSE(connection_->IsVideoRequestPending(MediaStreamId(kSession, "v1")));
    EXPECT_FALSE(connection_->IsVideoRequestPending(MediaStreamId(kSession, "v2")));
    EXPECT_EQ(log_.Count("Successfully updated Kvoz video request state for streams(s): ms-1/v"), batching ? 1 : 2);
    held_.reset();
    EXPECT_FALSE(connection_->IsVideoRequestPending(MediaStreamId(kSession, "v3")));
    OnQueue([&] { connection_.reset(); });
  }
}

}  // namespace
}  // namespace stennic
