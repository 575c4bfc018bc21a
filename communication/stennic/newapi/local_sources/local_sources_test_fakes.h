#pragma once

// Test doubles for the local-source tests: a media connection whose audio
// and video channels (and send settings) write every call they get into one
// ordered log, a capture track source with a settable screen-cast flag and
// size, and an RTP sender with a fixed SSRC and codec list.
// Threading: the test thread.

#include <api/make_ref_counted.h>
#include <api/rtp_sender_interface.h>
#include <pc/video_track_source.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"

namespace stennic::local_sources_test {

using CallLog = std::vector<std::string>;

class LoggingAudioChannel : public AudioChannelInterface {
 public:
  explicit LoggingAudioChannel(CallLog* log) : log_(log) {}
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_AUDIO; }
  void set_enabled(bool) override {}
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>&, const absl::flat_hash_set<std::string>&) override {
    return true;
  }
  void SetMuted(bool muted) override { log_->push_back(muted ? "SetMuted:1" : "SetMuted:0"); }

 private:
  CallLog* log_;
};

class LoggingVideoChannel : public VideoChannelInterface {
 public:
  explicit LoggingVideoChannel(CallLog* log) : log_(log) {}
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_VIDEO; }
  void set_enabled(bool) override {}
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>&, const absl::flat_hash_set<std::string>&) override {
    return true;
  }
  void SetRemoteRenderer(const std::string&, rtc::scoped_refptr<RefCountedRenderer>) override {}
  void UpdateLocalTrack(LocalVideoSourceInternal*) override { log_->push_back("UpdateLocalTrack"); }
  void UpdateMuteState(LocalVideoSourceInternal*) override { log_->push_back("UpdateMuteState"); }
  void UpdateBandwidthLimits(LocalVideoSourceInternal*) override { log_->push_back("UpdateBandwidthLimits"); }
  void UpdateTrackSource(LocalVideoSourceInternal*) override { log_->push_back("UpdateTrackSource"); }
  void UpdateSendConfiguration(LocalVideoSourceInternal*) override { log_->push_back("UpdateSendConfiguration"); }

 private:
  CallLog* log_;
};

// Channels exist from the start; RemoveChannels/MakeChannels stand for
// ReleaseSessionResources and a remake (which fires SignalChannelsChanged).
class LoggingMediaConnection : public FakeMediaConnection {
 public:
  LoggingMediaConnection() { MakeChannels(); }

  AudioChannelInterface* audio_channel() override { return audio_.get(); }
  VideoChannelInterface* video_channel() override { return video_.get(); }
  void SetStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) override {
    log.push_back("SetStreamRequest:" + std::to_string(ssrc) + ":" + request.ToString());
  }
  void SetScreencast(bool screencast) override { log.push_back(screencast ? "SetScreencast:1" : "SetScreencast:0"); }

  void RemoveChannels() {
    audio_.reset();
    video_.reset();
  }
  void MakeChannels() {
    audio_ = std::make_unique<LoggingAudioChannel>(&log);
    video_ = std::make_unique<LoggingVideoChannel>(&log);
    SignalChannelsChanged();
  }

  CallLog log;

 private:
  std::unique_ptr<LoggingAudioChannel> audio_;
  std::unique_ptr<LoggingVideoChannel> video_;
};

class TestTrackSource : public webrtc::VideoTrackSource {
 public:
  static rtc::scoped_refptr<TestTrackSource> Create(bool screencast, int width = 0, int height = 0) {
    return rtc::make_ref_counted<TestTrackSource>(screencast, width, height);
  }
  TestTrackSource(bool screencast, int width, int height)
      : webrtc::VideoTrackSource(/*remote=*/false), screencast_(screencast), width_(width), height_(height) {}

  bool is_screencast() const override { return screencast_; }
  void set_screencast(bool screencast) { screencast_ = screencast; }
  // Reports no statistics while the size is 0 x 0.
  bool GetStats(Stats* stats) override {
    if (width_ == 0 && height_ == 0) return false;
    stats->input_width = width_;
    stats->input_height = height_;
    return true;
  }

 protected:
  rtc::VideoSourceInterface<webrtc::VideoFrame>* source() override { return nullptr; }

 private:
  bool screencast_;
  int width_;
  int height_;
};

class TestRtpSender : public webrtc::RtpSenderInterface {
 public:
  static rtc::scoped_refptr<TestRtpSender> Create(uint32_t ssrc, std::vector<int> payload_types = {}) {
    return rtc::make_ref_counted<TestRtpSender>(ssrc, std::move(payload_types));
  }
  TestRtpSender(uint32_t ssrc, std::vector<int> payload_types)
      : ssrc_(ssrc), payload_types_(std::move(payload_types)) {}

  uint32_t ssrc() const override { return ssrc_; }
  webrtc::RtpParameters GetParameters() const override {
    webrtc::RtpParameters parameters;
    for (int payload_type : payload_types_) {
      webrtc::RtpCodecParameters codec;
      codec.payload_type = payload_type;
      parameters.codecs.push_back(codec);
    }
    return parameters;
  }

  bool SetTrack(webrtc::MediaStreamTrackInterface*) override { return true; }
  rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track() const override { return nullptr; }
  rtc::scoped_refptr<webrtc::DtlsTransportInterface> dtls_transport() const override { return nullptr; }
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_VIDEO; }
  std::string id() const override { return "video-sender"; }
  std::vector<std::string> stream_ids() const override { return {}; }
  void SetStreams(const std::vector<std::string>&) override {}
  std::vector<webrtc::RtpEncodingParameters> init_send_encodings() const override { return {}; }
  webrtc::RTCError SetParameters(const webrtc::RtpParameters&) override { return webrtc::RTCError::OK(); }
  rtc::scoped_refptr<webrtc::DtmfSenderInterface> GetDtmfSender() const override { return nullptr; }
  void SetFrameEncryptor(rtc::scoped_refptr<webrtc::FrameEncryptorInterface>) override {}
  rtc::scoped_refptr<webrtc::FrameEncryptorInterface> GetFrameEncryptor() const override { return nullptr; }
  void SetEncoderToPacketizerFrameTransformer(rtc::scoped_refptr<webrtc::FrameTransformerInterface>) override {}
  void SetEncoderSelector(std::unique_ptr<webrtc::VideoEncoderFactory::EncoderSelectorInterface>) override {}

 private:
  uint32_t ssrc_;
  std::vector<int> payload_types_;
};

}  // namespace stennic::local_sources_test
