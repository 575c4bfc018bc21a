#include "communication/stennic/peerconnection_channels/peer_connection_audio_channel.h"

#include <api/test/mock_peer_connection_factory_interface.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/peerconnection_channels/channels_test_support.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

using channels_testing::FakeChannelOwner;
using channels_testing::FakePeerConnection;
using channels_testing::FakeRtpSender;
using channels_testing::FirstPacketRecorder;
using ::testing::_;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

class FakeAudioTrack : public webrtc::AudioTrackInterface {
 public:
  void RegisterObserver(webrtc::ObserverInterface*) override {}
  void UnregisterObserver(webrtc::ObserverInterface*) override {}
  std::string kind() const override { return kAudioKind; }
  std::string id() const override { return "local audio track"; }
  bool enabled() const override { return enabled_; }
  bool set_enabled(bool enable) override {
    enabled_ = enable;
    return true;
  }
  TrackState state() const override { return kLive; }
  webrtc::AudioSourceInterface* GetSource() const override { return nullptr; }
  void AddSink(webrtc::AudioTrackSinkInterface*) override {}
  void RemoveSink(webrtc::AudioTrackSinkInterface*) override {}

 private:
  bool enabled_ = true;
};

class AudioInfoRecorder : public sigslot::has_slots<> {
 public:
  void OnAudioInfo(AudioChannelInterface*, const AudioInfo& info) { infos.push_back(info); }
  std::vector<AudioInfo> infos;
};

// An SSRC report: received packets and an output level for |ssrc|.
struct AudioStatsBatch : channels_testing::ReceivedStatsBatch {
  AudioStatsBatch(uint32_t ssrc, int packets_received, int output_level)
      : ReceivedStatsBatch("audio", ssrc, packets_received, output_level) {}
};

class PeerConnectionAudioChannelTest : public ::testing::Test {
 protected:
  void Build(const VideoCallOptions& options = VideoCallOptions()) {
    factory_ = webrtc::MockPeerConnectionFactoryInterface::Create();
    EXPECT_CALL(*factory_, CreateAudioSource(_)).Times(::testing::AnyNumber());
    EXPECT_CALL(*factory_, CreateAudioTrack(_, _))
        .WillRepeatedly([this](const std::string&, webrtc::AudioSourceInterface*) {
          track_ = rtc::make_ref_counted<FakeAudioTrack>();
          return rtc::scoped_refptr<webrtc::AudioTrackInterface>(track_);
        });
    pc_.sender_encodings = 2;
    channel_ = std::make_unique<PeerConnectionAudioChannel>(options, cricket::AudioOptions(), *factory_, &owner_,
                                                            pc_.pc.get());
    ASSERT_EQ(pc_.senders.size(), 1u);
    sender_ = pc_.senders[0];
    channel_->SignalAudioInfo.connect(&audio_infos_, &AudioInfoRecorder::OnAudioInfo);
    channel_->SignalFirstPacketReceived.connect(&first_packet_, &FirstPacketRecorder::OnFirstPacket);
  }

  // Runs |step| as a task of the queue (the channel posts to it), then what
  // it posted.
  void InQueue(std::function<void()> step) {
    queue_.PostTask([step = std::move(step)] { step(); });
    queue_.runUntilIdle();
  }

  std::vector<bool> EncodingsActive() const {
    std::vector<bool> active;
    for (const auto& e : sender_->parameters.encodings) active.push_back(e.active);
    return active;
  }

  platform::rtc::ManualTaskQueue queue_;
  FakeChannelOwner owner_;
  FakePeerConnection pc_;
  rtc::scoped_refptr<webrtc::MockPeerConnectionFactoryInterface> factory_;
  rtc::scoped_refptr<FakeAudioTrack> track_;
  rtc::scoped_refptr<FakeRtpSender> sender_;
  AudioInfoRecorder audio_infos_;
  FirstPacketRecorder first_packet_;
  std::unique_ptr<PeerConnectionAudioChannel> channel_;
};

TEST_F(PeerConnectionAudioChannelTest, LocalAudioStartsSilentOnAKeyedSender) {
  Build();
  EXPECT_EQ(sender_->track().get(), track_.get());
  EXPECT_FALSE(track_->enabled());
  EXPECT_EQ(owner_.keyed_senders, 1);
  EXPECT_EQ(channel_->media_type(), cricket::MEDIA_TYPE_AUDIO);
}

struct AudioSendStep {
  std::string name;
  std::function<void(PeerConnectionAudioChannel&)> op;
  bool track_enabled;
  bool encodings_active;
};

TEST_F(PeerConnectionAudioChannelTest, MuteEnableAndSendActiveDecideWhatIsSent) {
  struct Run {
    bool stop_sending_muted_audio;
    bool initially_active;
    std::vector<AudioSendStep> steps;
  };
  auto enable = [](PeerConnectionAudioChannel& c) { c.SetEnabled(true); };
  auto mute = [](PeerConnectionAudioChannel& c) { c.SetMuted(true); };
  auto unmute = [](PeerConnectionAudioChannel& c) { c.SetMuted(false); };
  auto stop = [](PeerConnectionAudioChannel& c) { c.SetSendActive(false); };
  auto resume = [](PeerConnectionAudioChannel& c) { c.SetSendActive(true); };
  const std::vector<Run> runs = {
      {true,
       false,
       {{"enabled", enable, true, false},
        {"muted", mute, false, false},
        {"unmuted", unmute, true, true},
        {"send stopped", stop, true, false},
        {"unmuted while stopped", unmute, true, false},
        {"send resumed", resume, true, true},
        {"muted again", mute, false, false}}},
      {false,
       true,
       {{"enabled", enable, true, true},
        {"muted keeps sending silence", mute, false, true},
        {"send stopped", stop, false, false},
        {"send resumed", resume, false, true}}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.stop_sending_muted_audio ? "stop sending muted audio" : "send muted audio");
    VideoCallOptions options;
    options.set_stop_sending_muted_audio(run.stop_sending_muted_audio);
    pc_.senders.clear();
    Build(options);
    EXPECT_EQ(EncodingsActive(), std::vector<bool>(2, run.initially_active));
    for (const AudioSendStep& step : run.steps) {
      SCOPED_TRACE(step.name);
      step.op(*channel_);
      EXPECT_EQ(track_->enabled(), step.track_enabled);
      EXPECT_EQ(EncodingsActive(), std::vector<bool>(2, step.encodings_active));
    }
  }
}

TEST_F(PeerConnectionAudioChannelTest, LevelMonitorPollsOncePerPeriodAndPostsEveryBatch) {
  Build();
  InQueue([&] {
    channel_->StartAudioLevelMonitor(webrtc::TimeDelta::Millis(100));
    channel_->StartAudioLevelMonitor(webrtc::TimeDelta::Millis(100));
  });
  EXPECT_EQ(owner_.stats_requests.size(), 1u);
  queue_.advance(std::chrono::milliseconds(100));
  queue_.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(owner_.stats_requests.size(), 3u);

  AudioStatsBatch loud(5, 10, 32767);
  InQueue([&] {
    owner_.stats_requests[0](loud.reports());
    // Posted, not emitted from inside the statistics callback.
    EXPECT_TRUE(audio_infos_.infos.empty());
  });
  ASSERT_EQ(audio_infos_.infos.size(), 1u);
  EXPECT_EQ(audio_infos_.infos[0].remote_levels.at(5), 9);

  InQueue([&] { channel_->StopAudioLevelMonitor(); });
  queue_.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(owner_.stats_requests.size(), 3u);
  // A batch that arrives after the stop is dropped.
  InQueue([&] { owner_.stats_requests[1](loud.reports()); });
  EXPECT_EQ(audio_infos_.infos.size(), 1u);
}

TEST_F(PeerConnectionAudioChannelTest, FirstPacketFromStatisticsAndReceiverIsSignalledOnce) {
  Build();
  AudioStatsBatch silent(5, 0, 0);
  AudioStatsBatch received(5, 3, 0);
  InQueue([&] { channel_->OnStatsReports(silent.reports()); });
  EXPECT_EQ(first_packet_.count, 0);
  InQueue([&] {
    channel_->OnStatsReports(received.reports());
    channel_->OnStatsReports(received.reports());
    EXPECT_EQ(first_packet_.count, 0);
  });
  EXPECT_EQ(first_packet_.count, 1);
  channel_->OnFirstPacketReceived(cricket::MEDIA_TYPE_AUDIO);
  EXPECT_EQ(first_packet_.count, 1);
  EXPECT_EQ(audio_infos_.infos.size(), 3u);
}

TEST_F(PeerConnectionAudioChannelTest, PostedSignalsDieWithTheChannel) {
  Build();
  AudioStatsBatch received(5, 3, 32767);
  queue_.PostTask([&] {
    channel_->OnStatsReports(received.reports());
    channel_.reset();
  });
  queue_.runUntilIdle();
  EXPECT_EQ(first_packet_.count, 0);
  EXPECT_TRUE(audio_infos_.infos.empty());
}

}  // namespace
}  // namespace stennic
