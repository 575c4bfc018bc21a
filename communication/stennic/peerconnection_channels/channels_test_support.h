#pragma once

// Fakes shared by the channel tests: the owning connection, an RTP sender
// that keeps its parameters, remote video tracks that record their sinks, a
// frame source that pushes synthetic frames, and a peer connection (mock)
// wired to them.

#include <api/jsep.h>
#include <api/stats_types.h>
#include <api/make_ref_counted.h>
#include <api/test/mock_peerconnectioninterface.h>
#include <api/test/mock_rtpreceiver.h>
#include <api/video/i420_buffer.h>
#include <api/video/video_frame.h>
#include <gmock/gmock.h>
#include <media/base/adapted_video_track_source.h>
#include <pc/session_description.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/peerconnection_channels/channel_seams.h"

namespace stennic::channels_testing {

class FakeChannelOwner : public PeerConnectionChannelOwner {
 public:
  bool ApplySessionDescription(bool remote, std::unique_ptr<cricket::SessionDescription> description) override {
    applied_remote.push_back(remote);
    applied.push_back(std::move(description));
    if (on_apply) on_apply();
    return apply_result;
  }
  void ApplyKeyToSender(webrtc::RtpSenderInterface* /*sender*/) override { ++keyed_senders; }
  bool IsRtxLastVideoCodec() const override { return rtx_last; }
  void GetLegacyStats(std::function<void(const webrtc::StatsReports&)> done) override {
    stats_requests.push_back(std::move(done));
  }

  // Stream ids of the last applied description's |content|.
  std::vector<std::string> AppliedStreamIds(const std::string& content) const {
    std::vector<std::string> ids;
    if (applied.empty()) return ids;
    for (const cricket::StreamParams& s : applied.back()->GetContentDescriptionByName(content)->streams())
      ids.push_back(s.id);
    return ids;
  }

  bool apply_result = true;
  // Runs inside every application, as the peer connection's track events do.
  std::function<void()> on_apply;
  bool rtx_last = false;
  int keyed_senders = 0;
  std::vector<bool> applied_remote;
  std::vector<std::unique_ptr<cricket::SessionDescription>> applied;
  std::vector<std::function<void(const webrtc::StatsReports&)>> stats_requests;
};

// Keeps what SetParameters was given; GetParameters answers it.
class FakeRtpSender : public webrtc::RtpSenderInterface {
 public:
  bool SetTrack(webrtc::MediaStreamTrackInterface* track) override {
    track_ = rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>(track);
    return true;
  }
  rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track() const override { return track_; }
  rtc::scoped_refptr<webrtc::DtlsTransportInterface> dtls_transport() const override { return nullptr; }
  uint32_t ssrc() const override {
    return !parameters.encodings.empty() && parameters.encodings[0].ssrc ? *parameters.encodings[0].ssrc : 0;
  }
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_VIDEO; }
  std::string id() const override { return "sender"; }
  std::vector<std::string> stream_ids() const override { return {}; }
  void SetStreams(const std::vector<std::string>&) override {}
  std::vector<webrtc::RtpEncodingParameters> init_send_encodings() const override { return {}; }
  webrtc::RtpParameters GetParameters() const override { return parameters; }
  webrtc::RTCError SetParameters(const webrtc::RtpParameters& p) override {
    ++set_parameters_calls;
    parameters = p;
    return webrtc::RTCError::OK();
  }
  rtc::scoped_refptr<webrtc::DtmfSenderInterface> GetDtmfSender() const override { return nullptr; }
  void SetFrameEncryptor(rtc::scoped_refptr<webrtc::FrameEncryptorInterface>) override {}
  rtc::scoped_refptr<webrtc::FrameEncryptorInterface> GetFrameEncryptor() const override { return nullptr; }
  void SetEncoderToPacketizerFrameTransformer(rtc::scoped_refptr<webrtc::FrameTransformerInterface>) override {}
  void SetEncoderSelector(std::unique_ptr<webrtc::VideoEncoderFactory::EncoderSelectorInterface>) override {}

  // |n| encodings with SSRCs 100, 101, ...
  void SetEncodings(size_t n) {
    parameters.encodings.clear();
    for (size_t i = 0; i < n; ++i) {
      webrtc::RtpEncodingParameters e;
      e.ssrc = static_cast<uint32_t>(100 + i);
      parameters.encodings.push_back(e);
    }
  }

  webrtc::RtpParameters parameters;
  int set_parameters_calls = 0;

 private:
  rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track_;
};

// A remote (or override) video track that records which sinks it feeds.
class FakeVideoTrack : public webrtc::VideoTrackInterface {
 public:
  explicit FakeVideoTrack(std::string id) : id_(std::move(id)) {}
  void RegisterObserver(webrtc::ObserverInterface*) override {}
  void UnregisterObserver(webrtc::ObserverInterface*) override {}
  std::string kind() const override { return kVideoKind; }
  std::string id() const override { return id_; }
  bool enabled() const override { return enabled_; }
  bool set_enabled(bool enable) override {
    enabled_ = enable;
    return true;
  }
  TrackState state() const override { return kLive; }
  void AddOrUpdateSink(rtc::VideoSinkInterface<webrtc::VideoFrame>* sink, const rtc::VideoSinkWants&) override {
    sinks.insert(sink);
  }
  // A real track aborts on a sink it does not hold; counted here.
  void RemoveSink(rtc::VideoSinkInterface<webrtc::VideoFrame>* sink) override {
    if (sinks.erase(sink) == 0) ++unknown_sink_removals;
  }
  webrtc::VideoTrackSourceInterface* GetSource() const override { return nullptr; }
  ContentHint content_hint() const override { return hint; }
  void set_content_hint(ContentHint h) override { hint = h; }

  std::set<rtc::VideoSinkInterface<webrtc::VideoFrame>*> sinks;
  int unknown_sink_removals = 0;
  ContentHint hint = ContentHint::kNone;

 private:
  std::string id_;
  bool enabled_ = true;
};

// A camera stand-in: frames are pushed by the test.
class TestFrameSource : public rtc::AdaptedVideoTrackSource {
 public:
  explicit TestFrameSource(bool screencast = false) : screencast_(screencast) {}
  bool is_screencast() const override { return screencast_; }
  absl::optional<bool> needs_denoising() const override { return absl::nullopt; }
  SourceState state() const override { return kLive; }
  bool remote() const override { return false; }

  void PushFrame(int width, int height, int64_t timestamp_us) {
    rtc::scoped_refptr<webrtc::I420Buffer> buffer = webrtc::I420Buffer::Create(width, height);
    webrtc::I420Buffer::SetBlack(buffer.get());
    OnFrame(webrtc::VideoFrame::Builder().set_video_frame_buffer(buffer).set_timestamp_us(timestamp_us).build());
  }

 private:
  const bool screencast_;
};

// A renderer that counts frames (from any thread).
class CountingRenderer : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  void OnFrame(const webrtc::VideoFrame&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    frames.fetch_add(1);
    arrived_.notify_all();
  }
  // Whether |count| frames arrived within |timeout|.
  bool WaitForFrames(int count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return frames.load() >= count; });
  }
  std::atomic<int> frames{0};

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
};

// The same, reference counted, as the media session hands renderers over.
class CountingRefRenderer : public RefCountedRenderer {
 public:
  void OnFrame(const webrtc::VideoFrame&) override { frames.fetch_add(1); }
  std::atomic<int> frames{0};
};

// One received SSRC report of |kind| ("audio", "video") for |ssrc|: its
// packets and, when given, an output level.
class ReceivedStatsBatch {
 public:
  ReceivedStatsBatch(const std::string& kind, uint32_t ssrc, int packets_received,
                     std::optional<int> output_level = std::nullopt)
      : report_(webrtc::StatsReport::NewIdWithDirection(webrtc::StatsReport::kStatsReportTypeSsrc, std::to_string(ssrc),
                                                        webrtc::StatsReport::kReceive)) {
    report_.AddString(webrtc::StatsReport::kStatsValueNameMediaType, kind);
    report_.AddInt(webrtc::StatsReport::kStatsValueNamePacketsReceived, packets_received);
    if (output_level) report_.AddInt(webrtc::StatsReport::kStatsValueNameAudioOutputLevel, *output_level);
    report_.AddInt64(webrtc::StatsReport::kStatsValueNameSsrc, ssrc);
    reports_.push_back(&report_);
  }
  ReceivedStatsBatch(const ReceivedStatsBatch&) = delete;
  ReceivedStatsBatch& operator=(const ReceivedStatsBatch&) = delete;
  const webrtc::StatsReports& reports() const { return reports_; }

 private:
  webrtc::StatsReport report_;
  webrtc::StatsReports reports_;
};

// Counts SignalFirstPacketReceived.
class FirstPacketRecorder : public sigslot::has_slots<> {
 public:
  void OnFirstPacket(ChannelInterface* channel) {
    ++count;
    last = channel;
  }
  int count = 0;
  ChannelInterface* last = nullptr;
};

inline rtc::scoped_refptr<webrtc::MockRtpReceiver> MakeReceiver(
    const std::string& id, cricket::MediaType type, rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track) {
  auto receiver = rtc::scoped_refptr<webrtc::MockRtpReceiver>(new ::testing::NiceMock<webrtc::MockRtpReceiver>());
  ON_CALL(*receiver, id()).WillByDefault(::testing::Return(id));
  ON_CALL(*receiver, media_type()).WillByDefault(::testing::Return(type));
  ON_CALL(*receiver, track()).WillByDefault(::testing::Return(track));
  return receiver;
}

// A description with "audio" and "video" contents holding streams of |ids|.
inline std::unique_ptr<webrtc::SessionDescriptionInterface> MakeRemoteDescription(
    const std::vector<std::string>& audio_ids, const std::vector<std::string>& video_ids) {
  auto description = std::make_unique<cricket::SessionDescription>();
  auto add = [](cricket::MediaContentDescription& content, const std::vector<std::string>& ids, uint32_t first) {
    for (const std::string& id : ids) {
      cricket::StreamParams stream;
      stream.id = id;
      stream.ssrcs = {first++};
      content.AddStream(stream);
    }
  };
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  add(*audio, audio_ids, 1000);
  auto video = std::make_unique<cricket::VideoContentDescription>();
  add(*video, video_ids, 2000);
  description->AddContent("audio", cricket::MediaProtocolType::kRtp, std::move(audio));
  description->AddContent("video", cricket::MediaProtocolType::kRtp, std::move(video));
  return webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, "0", "0", std::move(description));
}

// A peer connection whose descriptions, senders and receivers the test sets.
class FakePeerConnection {
 public:
  FakePeerConnection() : pc(rtc::make_ref_counted<::testing::NiceMock<webrtc::MockPeerConnectionInterface>>()) {
    using ::testing::_;
    ON_CALL(*pc, CreateSender(_, _)).WillByDefault([this](const std::string&, const std::string&) {
      auto sender = rtc::make_ref_counted<FakeRtpSender>();
      sender->SetEncodings(sender_encodings);
      senders.push_back(sender);
      return rtc::scoped_refptr<webrtc::RtpSenderInterface>(sender);
    });
    ON_CALL(*pc, remote_description()).WillByDefault([this] { return remote.get(); });
    ON_CALL(*pc, local_description()).WillByDefault([this] { return local.get(); });
    ON_CALL(*pc, GetReceivers()).WillByDefault([this] { return receivers; });
  }

  rtc::scoped_refptr<::testing::NiceMock<webrtc::MockPeerConnectionInterface>> pc;
  std::unique_ptr<webrtc::SessionDescriptionInterface> remote;
  std::unique_ptr<webrtc::SessionDescriptionInterface> local;
  std::vector<rtc::scoped_refptr<FakeRtpSender>> senders;
  size_t sender_encodings = 0;
  std::vector<rtc::scoped_refptr<webrtc::RtpReceiverInterface>> receivers;
};

}  // namespace stennic::channels_testing
