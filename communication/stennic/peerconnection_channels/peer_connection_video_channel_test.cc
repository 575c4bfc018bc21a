#include "communication/stennic/peerconnection_channels/peer_connection_video_channel.h"

#include <api/test/mock_peer_connection_factory_interface.h>
#include <api/transport/rtp/rtp_source.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rtc_base/time_utils.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/newapi/local_sources/local_video_source.h"
#include "communication/stennic/peerconnection_channels/channels_test_support.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

using channels_testing::CountingRenderer;
using channels_testing::FakeChannelOwner;
using channels_testing::FakePeerConnection;
using channels_testing::FakeVideoTrack;
using channels_testing::MakeReceiver;
using channels_testing::MakeRemoteDescription;
using channels_testing::ReceivedStatsBatch;
using ::testing::_;
using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

// Records what the channel asks of the viewer's composite renderer.
class RecordingCompositeRenderer : public CompositeVideoRenderer {
 public:
  void OnFrame(const webrtc::VideoFrame&) override {}
  bool SetRenderer(const std::string& stream_id, rtc::VideoSinkInterface<webrtc::VideoFrame>* renderer) override {
    renderers[stream_id] = renderer;
    return true;
  }
  std::map<std::string, rtc::VideoSinkInterface<webrtc::VideoFrame>*> renderers;
};

class PeerConnectionVideoChannelTest : public ::testing::Test {
 protected:
  void Build(const VideoCallOptions& options = VideoCallOptions()) {
    channel_ = std::make_unique<PeerConnectionVideoChannel>(
        options, nullptr, &owner_, LocalVideoSources{}, pc_.pc.get(), &events_, [this] {
          auto composite = std::make_unique<RecordingCompositeRenderer>();
          composite_ = composite.get();
          return composite;
        });
  }

  // A remote video stream |id| with its receiver and track.
  rtc::scoped_refptr<FakeVideoTrack> AddRemoteTrack(const std::string& id) {
    auto track = rtc::make_ref_counted<FakeVideoTrack>(id);
    auto receiver = MakeReceiver(id, cricket::MEDIA_TYPE_VIDEO, track);
    ON_CALL(*receiver, SetObserver(_)).WillByDefault([this, id](webrtc::RtpReceiverObserverInterface* observer) {
      observed_[id] = observer;
    });
    pc_.receivers.push_back(receiver);
    return track;
  }
  rtc::scoped_refptr<webrtc::RtpReceiverInterface> Receiver(const std::string& id) {
    for (auto& r : pc_.receivers)
      if (r->id() == id) return r;
    return nullptr;
  }

  platform::rtc::LogCapture log_{rtc::LS_INFO};
  FakeChannelOwner owner_;
  FakePeerConnection pc_;
  ReceiverTrackEvents events_;
  RecordingCompositeRenderer* composite_ = nullptr;
  std::map<std::string, webrtc::RtpReceiverObserverInterface*> observed_;
  std::unique_ptr<PeerConnectionVideoChannel> channel_;
};

struct RemoteStreamCase {
  std::string name;
  bool has_remote = true;
  std::vector<std::string> add;
  std::vector<std::string> remove;
  bool apply_result = true;
  bool result = true;
  // None: no description is applied.
  std::optional<std::vector<std::string>> applied;
  std::vector<std::string> logs;
};

TEST_F(PeerConnectionVideoChannelTest, RemoteStreamEditsApplyOnlyRealChanges) {
  const std::vector<RemoteStreamCase> cases = {
      {"before any remote description",
       false,
       {"c"},
       {},
       true,
       false,
       std::nullopt,
       {"updating streams before having remote description content, ignoring."}},
      {"adding a new stream",
       true,
       {"c"},
       {},
       true,
       true,
       std::vector<std::string>{"a", "b", "c"},
       {"SetRemoteDescription adding 1, removing 0 video streams."}},
      {"removing keeps the others in order", true, {}, {"a"}, true, true, std::vector<std::string>{"b"}, {}},
      {"re-adding a known stream", true, {"a"}, {}, true, true, std::nullopt, {"Ignoring re-add of known stream: a"}},
      {"removing an unknown stream",
       true,
       {},
       {"z"},
       true,
       true,
       std::nullopt,
       {"Can't remove unknown remote stream: z"}},
      {"a new stream listed for removal too",
       true,
       {"c"},
       {"c"},
       true,
       true,
       std::nullopt,
       {"Ignoring stream listed for removal: c", "Can't remove unknown remote stream: c"}},
      {"a known stream added and removed goes",
       true,
       {"a"},
       {"a"},
       true,
       true,
       std::vector<std::string>{"b"},
       {"Ignoring re-add of known stream: a"}},
      {"a refused description", true, {"c"}, {}, false, false, std::vector<std::string>{"a", "b", "c"}, {}},
  };
  for (const RemoteStreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc_.remote = c.has_remote ? MakeRemoteDescription({}, {"a", "b"}) : nullptr;
    pc_.receivers.clear();
    observed_.clear();
    AddRemoteTrack("c");
    owner_.applied.clear();
    owner_.apply_result = c.apply_result;
    Build();
    log_.Clear();

    std::vector<cricket::StreamParams> add;
    for (const std::string& id : c.add) {
      cricket::StreamParams stream;
      stream.id = id;
      stream.ssrcs = {3000};
      add.push_back(stream);
    }
    EXPECT_EQ(channel_->UpdateRecvStreams(add, absl::flat_hash_set<std::string>(c.remove.begin(), c.remove.end())),
              c.result);
    EXPECT_EQ(owner_.applied.size(), c.applied ? 1u : 0u);
    if (c.applied) EXPECT_EQ(owner_.AppliedStreamIds("video"), *c.applied);
    for (const std::string& line : c.logs) EXPECT_TRUE(log_.Contains(line)) << line;
    // Only an applied addition watches the new receiver for its first packet.
    const bool watched = c.result && c.applied && c.applied->back() == "c";
    EXPECT_EQ(observed_.count("c") > 0, watched);
    owner_.apply_result = true;
    channel_.reset();
  }
}

TEST_F(PeerConnectionVideoChannelTest, FirstPacketIsSignalledOnce) {
  pc_.remote = MakeRemoteDescription({}, {});
  AddRemoteTrack("c");
  Build();
  channels_testing::FirstPacketRecorder recorder;
  channel_->SignalFirstPacketReceived.connect(&recorder, &channels_testing::FirstPacketRecorder::OnFirstPacket);
  cricket::StreamParams stream;
  stream.id = "c";
  ASSERT_TRUE(channel_->UpdateRecvStreams({stream}, {}));
  ASSERT_TRUE(observed_["c"]);
  observed_["c"]->OnFirstPacketReceived(cricket::MEDIA_TYPE_VIDEO);
  observed_["c"]->OnFirstPacketReceived(cricket::MEDIA_TYPE_VIDEO);
  EXPECT_EQ(recorder.count, 1);
  EXPECT_EQ(recorder.last, static_cast<ChannelInterface*>(channel_.get()));
}

// A stream registered after its content's first packet arrived is never
// told by its receiver; the statistics then report the first packet.
class PeerConnectionVideoChannelFirstPacketTest : public PeerConnectionVideoChannelTest {
 protected:
  void SetUp() override {
    pc_.remote = MakeRemoteDescription({}, {});
    AddRemoteTrack("c");
    InQueue([&] {
      Build();
      channel_->SignalFirstPacketReceived.connect(&recorder_, &channels_testing::FirstPacketRecorder::OnFirstPacket);
      cricket::StreamParams stream;
      stream.id = "c";
      ASSERT_TRUE(channel_->UpdateRecvStreams({stream}, {}));
    });
  }
  void TearDown() override {
    InQueue([&] { channel_.reset(); });
  }
  void InQueue(std::function<void()> step) {
    queue_.PostTask([step = std::move(step)] { step(); });
    queue_.runUntilIdle();
  }
  // Lets one poll interval pass; the number of statistics requests so far.
  size_t Poll() {
    queue_.advance(std::chrono::milliseconds(500));
    return owner_.stats_requests.size();
  }
  void Answer(size_t request, const ReceivedStatsBatch& batch) {
    InQueue([&] { owner_.stats_requests.at(request)(batch.reports()); });
  }

  platform::rtc::ManualTaskQueue queue_;
  channels_testing::FirstPacketRecorder recorder_;
};

TEST_F(PeerConnectionVideoChannelFirstPacketTest, ReceivedVideoInTheStatisticsIsTheFirstPacketOnce) {
  ASSERT_EQ(Poll(), 1u);
  Answer(0, ReceivedStatsBatch("video", 7, 0));
  ASSERT_EQ(Poll(), 2u);
  Answer(1, ReceivedStatsBatch("audio", 7, 12));  // audio is not video
  EXPECT_EQ(recorder_.count, 0);
  ASSERT_EQ(Poll(), 3u);
  Answer(2, ReceivedStatsBatch("video", 7, 4));
  EXPECT_EQ(recorder_.count, 1);
  EXPECT_EQ(recorder_.last, static_cast<ChannelInterface*>(channel_.get()));
  // Known now: no more polls, and a late receiver notice changes nothing.
  EXPECT_EQ(Poll(), 3u);
  observed_["c"]->OnFirstPacketReceived(cricket::MEDIA_TYPE_VIDEO);
  EXPECT_EQ(recorder_.count, 1);
}

TEST_F(PeerConnectionVideoChannelFirstPacketTest, AReceiversNoticeStopsThePolling) {
  ASSERT_EQ(Poll(), 1u);
  InQueue([&] { observed_["c"]->OnFirstPacketReceived(cricket::MEDIA_TYPE_VIDEO); });
  EXPECT_EQ(recorder_.count, 1);
  // The request already out answers later: still one.
  Answer(0, ReceivedStatsBatch("video", 7, 4));
  EXPECT_EQ(recorder_.count, 1);
  EXPECT_EQ(Poll(), 1u);
}

TEST_F(PeerConnectionVideoChannelTest, RendererMovesBetweenOwnTrackAndOverride) {
  auto own = AddRemoteTrack("s1");
  auto override_track = rtc::make_ref_counted<FakeVideoTrack>("p2p");
  Build();
  CountingRenderer renderer;

  EXPECT_FALSE(channel_->SetRenderer("nobody", &renderer));
  EXPECT_TRUE(log_.Contains("could not find track."));

  ASSERT_TRUE(channel_->SetRenderer("s1", &renderer));
  EXPECT_TRUE(own->sinks.count(&renderer));
  log_.Clear();
  EXPECT_TRUE(channel_->SetRenderer("s1", &renderer));
  EXPECT_TRUE(log_.lines().empty());

  ASSERT_TRUE(channel_->SetOverrideRemoteTrack("s1", override_track.get()));
  EXPECT_FALSE(own->sinks.count(&renderer));
  EXPECT_TRUE(override_track->sinks.count(&renderer));
  EXPECT_TRUE(log_.Contains("Set renderer for ssrc: s1 using override"));

  log_.Clear();
  ASSERT_TRUE(channel_->ClearOverrideRemoteTrack("s1"));
  EXPECT_TRUE(override_track->sinks.empty());
  EXPECT_TRUE(own->sinks.count(&renderer));
  EXPECT_FALSE(log_.Contains("using override"));
  EXPECT_FALSE(channel_->ClearOverrideRemoteTrack("s1"));
  EXPECT_TRUE(log_.Contains("ClearOverrideRemoteTrack for unknown stream: s1"));

  EXPECT_TRUE(channel_->SetRenderer("s1", nullptr));
  EXPECT_TRUE(own->sinks.empty());
  EXPECT_TRUE(log_.Contains("Cleared renderer for stream: s1"));
}

TEST_F(PeerConnectionVideoChannelTest, RemovedReceiverStopsFeedingItsRenderer) {
  auto own = AddRemoteTrack("s1");
  Build();
  auto renderer = rtc::make_ref_counted<channels_testing::CountingRefRenderer>();
  channel_->SetRemoteRenderer("s1", renderer);
  ASSERT_TRUE(own->sinks.count(renderer.get()));

  events_.SignalTrackRemoved(Receiver("s1"));
  // The track may outlive its receiver; it must not render into a renderer
  // the channel no longer holds.
  EXPECT_TRUE(own->sinks.empty());
}

TEST_F(PeerConnectionVideoChannelTest, ViewerRendersEveryStreamThroughTheCompositeRenderer) {
  VideoCallOptions options;
  options.mutable_viewer_config()->set_enable_viewer_mode(true);
  auto own = AddRemoteTrack("s1");
  Build(options);
  ASSERT_TRUE(composite_);
  CountingRenderer renderer;

  events_.SignalTrackAdded(Receiver("s1"));
  EXPECT_TRUE(own->sinks.count(composite_));
  EXPECT_TRUE(channel_->SetRenderer("tile-1", &renderer));
  EXPECT_EQ(composite_->renderers["tile-1"], &renderer);
  EXPECT_FALSE(own->sinks.count(&renderer));

  events_.SignalTrackRemoved(Receiver("s1"));
  EXPECT_TRUE(own->sinks.empty());
}

TEST_F(PeerConnectionVideoChannelTest, DestructionDropsRemoteVideoStreamsAndDetachesRenderers) {
  pc_.remote = MakeRemoteDescription({"a1"}, {"s1", "s2"});
  auto own = AddRemoteTrack("s1");
  Build();
  CountingRenderer renderer;
  ASSERT_TRUE(channel_->SetRenderer("s1", &renderer));
  // Dropping the streams removes their receivers while the channel goes.
  owner_.on_apply = [this] { events_.SignalTrackRemoved(Receiver("s1")); };

  channel_.reset();
  ASSERT_EQ(owner_.applied.size(), 1u);
  EXPECT_TRUE(owner_.applied_remote[0]);
  EXPECT_TRUE(owner_.AppliedStreamIds("video").empty());
  EXPECT_EQ(owner_.AppliedStreamIds("audio"), std::vector<std::string>{"a1"});
  EXPECT_TRUE(own->sinks.empty());
  EXPECT_EQ(own->unknown_sink_removals, 0) << "a renderer was detached twice";
}

TEST_F(PeerConnectionVideoChannelTest, ViewerDestructionDetachesTheCompositeRendererOnce) {
  VideoCallOptions options;
  options.mutable_viewer_config()->set_enable_viewer_mode(true);
  pc_.remote = MakeRemoteDescription({}, {"s1"});
  auto own = AddRemoteTrack("s1");
  Build(options);
  events_.SignalTrackAdded(Receiver("s1"));
  ASSERT_EQ(own->sinks.size(), 1u);
  owner_.on_apply = [this] { events_.SignalTrackRemoved(Receiver("s1")); };

  channel_.reset();
  EXPECT_TRUE(own->sinks.empty());
  EXPECT_EQ(own->unknown_sink_removals, 0) << "the composite renderer was detached twice";
}

TEST_F(PeerConnectionVideoChannelTest, LocalTrackFollowsTheSourceThroughTheSendPath) {
  auto factory = webrtc::MockPeerConnectionFactoryInterface::Create();
  std::vector<rtc::scoped_refptr<FakeVideoTrack>> made;
  EXPECT_CALL(*factory, CreateVideoTrack(_, _))
      .WillRepeatedly([&made](const std::string& label, webrtc::VideoTrackSourceInterface*) {
        made.push_back(rtc::make_ref_counted<FakeVideoTrack>(label));
        return rtc::scoped_refptr<webrtc::VideoTrackInterface>(made.back());
      });
  auto source = LocalVideoSource::Create(2);
  channel_ =
      std::make_unique<PeerConnectionVideoChannel>(VideoCallOptions(), factory, &owner_, LocalVideoSources{source},
                                                   pc_.pc.get(), &events_, CompositeVideoRendererFactory());
  ASSERT_EQ(pc_.senders.size(), 1u);
  auto sender = pc_.senders[0];
  EXPECT_EQ(source->sender().get(), sender.get());
  EXPECT_EQ(owner_.keyed_senders, 1);
  EXPECT_EQ(channel_->default_sender(), nullptr);

  // Without a capturer there is nothing to send.
  EXPECT_TRUE(channel_->SetLocalVideoTrack(source.get()));
  EXPECT_FALSE(sender->track());

  source->set_video_track_source(rtc::make_ref_counted<channels_testing::TestFrameSource>().get());
  channel_->SetEnabled(true);
  channel_->UpdateLocalTrack(source.get());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(sender->track().get(), made[0].get());
  EXPECT_EQ(made[0]->hint, webrtc::VideoTrackInterface::ContentHint::kFluid);
  // A new source is muted until the camera is on.
  EXPECT_FALSE(made[0]->enabled());
  source->set_muted(false);
  channel_->UpdateMuteState(source.get());
  EXPECT_TRUE(made[0]->enabled());
  channel_->SetEnabled(false);
  EXPECT_FALSE(made[0]->enabled());

  source->set_video_track_source(rtc::make_ref_counted<channels_testing::TestFrameSource>(/*screencast=*/true).get());
  channel_->UpdateTrackSource(source.get());
  EXPECT_EQ(made[0]->hint, webrtc::VideoTrackInterface::ContentHint::kDetailed);
}

TEST_F(PeerConnectionVideoChannelTest, ContributingSourcesAndCaptureTimesComeFromReceiversOfTheKind) {
  using webrtc::RtpSource;
  using webrtc::RtpSourceType;
  const int64_t now_ms = rtc::TimeMillis();
  RtpSource::Extensions loud;
  loud.audio_level = 30;
  RtpSource::Extensions captured;
  captured.absolute_capture_time = webrtc::AbsoluteCaptureTime{uint64_t{7} << 31, absl::nullopt};  // 3.5 s
  captured.local_capture_clock_offset = webrtc::TimeDelta::Micros(-250);
  auto set_sources = [this](const std::string& id, cricket::MediaType type, std::vector<RtpSource> sources) {
    auto receiver = MakeReceiver(id, type, nullptr);
    ON_CALL(*receiver, GetSources()).WillByDefault(::testing::Return(sources));
    pc_.receivers.push_back(receiver);
  };
  set_sources(
      "v1", cricket::MEDIA_TYPE_VIDEO,
      {RtpSource(now_ms, 10, RtpSourceType::SSRC, 0, {}), RtpSource(7, 200, RtpSourceType::CSRC, 0, loud),
       RtpSource(7, 100, RtpSourceType::CSRC, 0, {}), RtpSource(now_ms, 300, RtpSourceType::CSRC, 0, captured)});
  set_sources("v2", cricket::MEDIA_TYPE_VIDEO, {RtpSource(1, 400, RtpSourceType::CSRC, 0, {})});
  set_sources("a1", cricket::MEDIA_TYPE_AUDIO,
              {RtpSource(1, 20, RtpSourceType::SSRC, 0, {}), RtpSource(1, 500, RtpSourceType::CSRC, 0, captured)});
  Build();

  const ContributingSourcesMap sources = channel_->GetContributingSources();
  ASSERT_EQ(sources.size(), 1u);
  const std::vector<ContributingSource>& v1 = sources.at(10);
  ASSERT_EQ(v1.size(), 3u);
  EXPECT_EQ(v1[0].csrc, 100u);
  EXPECT_EQ(v1[1].csrc, 200u);
  EXPECT_EQ(v1[1].audio_level, uint8_t{30});
  EXPECT_EQ(v1[2].csrc, 300u);

  const auto times = channel_->GetAbsoluteCaptureTimes();
  ASSERT_EQ(times.size(), 1u);
  const AbsoluteCaptureTimeInfo& info = times.at(300);
  const absl::Time ntp_epoch = absl::UnixEpoch() - absl::Hours(24 * 25567);
  EXPECT_EQ(info.capture_time, ntp_epoch + absl::Milliseconds(3500));
  EXPECT_EQ(info.estimated_capture_clock_offset, absl::Microseconds(-250));
  // Received just now, on the wall clock.
  EXPECT_LT(absl::AbsDuration(info.receive_time - absl::Now()), absl::Seconds(2));
}

TEST_F(PeerConnectionVideoChannelTest, SeveralSourcesNeedMultiSend) {
  LocalVideoSources two{LocalVideoSource::Create(2), LocalVideoSource::Create(3)};
  EXPECT_DEATH(PeerConnectionVideoChannel(VideoCallOptions(), nullptr, &owner_, two, pc_.pc.get(), nullptr,
                                          CompositeVideoRendererFactory()),
               "Video multi-send not supported for this call.");
  VideoCallOptions multi;
  multi.set_enable_video_multi_send(true);
  PeerConnectionVideoChannel channel(multi, nullptr, &owner_, two, pc_.pc.get(), nullptr,
                                     CompositeVideoRendererFactory());
  EXPECT_EQ(pc_.senders.size(), 2u);
}

}  // namespace
}  // namespace stennic
