#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"

#include <api/make_ref_counted.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
using communication::media::viewer::TileAssignment;

tolvanes::MediaStream SourcesTestStream(std::vector<uint32_t> ssrcs) {
  tolvanes::MediaStream stream;
  stream.set_session_id("sess");
  stream.set_stream_id("st1");
  stream.set_participant_id("p1");
  if (!ssrcs.empty()) {
    for (uint32_t ssrc : ssrcs) stream.mutable_offer()->add_ssrc(ssrc);
  }
  return stream;
}

class SourcesTestRenderer : public RefCountedRenderer {
 public:
  void OnFrame(const webrtc::VideoFrame&) override {}
};

// Records every signal of a video source as a short line.
class SourcesTestRecorder : public sigslot::has_slots<> {
 public:
  explicit SourcesTestRecorder(KvozRemoteVideoSource* source) {
    source->SignalMuteStateChanged.connect(this, &SourcesTestRecorder::OnMute);
    source->SignalIsCroppableChanged.connect(this, &SourcesTestRecorder::OnCroppable);
    source->SignalRendererChanged.connect(this, &SourcesTestRecorder::OnRenderer);
    source->SignalVideoRequestChanged.connect(this, &SourcesTestRecorder::OnRequest);
    source->SignalDownlinkPausedChanged.connect(this, &SourcesTestRecorder::OnPaused);
  }
  std::vector<std::string> events;

 private:
  void OnMute(MediaSourceInterface*, bool muted) { events.push_back("mute:" + std::to_string(muted)); }
  void OnCroppable(VideoSourceInterface*, bool croppable) { events.push_back("crop:" + std::to_string(croppable)); }
  void OnRenderer(RemoteVideoSourceInternalInterface*, const rtc::scoped_refptr<RefCountedRenderer>& renderer) {
    events.push_back(renderer ? "renderer" : "renderer:null");
  }
  void OnRequest(RemoteVideoSourceInternalInterface*, const streams::StreamRequest& old_request,
                 const streams::StreamRequest& new_request) {
    events.push_back("request:" + std::to_string(old_request.send) + ">" + std::to_string(new_request.send));
  }
  void OnPaused(RemoteVideoSourceInternalInterface*, bool paused) {
    events.push_back("paused:" + std::to_string(paused));
  }
};

TEST(KvozRemoteMediaSourcesTest, CloudStreamFieldsAndDefaults) {
  struct Case {
    const char* name;
    void (*edit)(tolvanes::MediaStream&);
    bool muted, croppable, paused;
  };
  const Case cases[] = {
      {"bare", [](tolvanes::MediaStream&) {}, false, true, false},
      {"muted", [](tolvanes::MediaStream& s) { s.mutable_mute_state()->set_muted(true); }, true, true, false},
      {"mute state without flag", [](tolvanes::MediaStream& s) { s.mutable_mute_state(); }, false, true, false},
      {"not croppable", [](tolvanes::MediaStream& s) { s.set_video_is_croppable(false); }, false, false, false},
      {"croppable", [](tolvanes::MediaStream& s) { s.set_video_is_croppable(true); }, false, true, false},
      {"paused", [](tolvanes::MediaStream& s) { s.mutable_downlink_pause_state()->set_paused(true); }, false, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tolvanes::MediaStream stream = SourcesTestStream({11, 12});
    stream.mutable_offer()->add_ssrc_group()->set_semantics("SIM");
    stream.mutable_offer()->mutable_ssrc_group(0)->add_ssrc(11);
    stream.mutable_offer()->mutable_ssrc_group(0)->add_ssrc(12);
    c.edit(stream);

    auto video = KvozRemoteVideoSource::Create({"p1", "st1"}, stream);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->key(), RemoteSourceKey("p1", "st1"));
    EXPECT_EQ(video->endpoint_id(), "p1");
    EXPECT_EQ(video->source_id(), "st1");
    EXPECT_EQ(video->resource_id(), "sess/st1");
    EXPECT_EQ(video->stream_params().ssrcs, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(video->stream_params().ssrc_groups.size(), 1u);
    EXPECT_EQ(video->muted(), c.muted);
    EXPECT_EQ(video->is_croppable(), c.croppable);
    EXPECT_EQ(video->downlink_paused(), c.paused);
    EXPECT_FALSE(video->renderer());
    EXPECT_EQ(video->video_request(), streams::StreamRequest());
    EXPECT_FALSE(video->is_local());
    EXPECT_EQ(video->media_type(), MediaType::kVideo);

    auto audio = KvozRemoteAudioSource::Create({"p1", "st1"}, stream);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->resource_id(), "sess/st1");
    EXPECT_EQ(audio->stream_params().first_ssrc(), 11u);
    EXPECT_EQ(audio->muted(), c.muted);
    EXPECT_EQ(audio->media_type(), MediaType::kAudio);
  }
}

TEST(KvozRemoteMediaSourcesTest, StreamWithoutSsrcGivesNoSource) {
  struct Case {
    const char* name;
    tolvanes::MediaStream stream;
  };
  tolvanes::MediaStream empty_offer = SourcesTestStream({});
  empty_offer.mutable_offer()->set_mid("0");
  const Case cases[] = {
      {"no offer", SourcesTestStream({})},
      {"offer without ssrc", empty_offer},
      {"ssrc 0", SourcesTestStream({0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(KvozRemoteVideoSource::Create({"p1", "st1"}, c.stream));
    EXPECT_FALSE(KvozRemoteAudioSource::Create({"p1", "st1"}, c.stream));
  }
}

TEST(KvozRemoteMediaSourcesTest, ViewerTiles) {
  struct Case {
    int32_t ssrc;
    uint32_t flags;
    bool video_muted, croppable, audio_muted;
  };
  const Case cases[] = {
      {5, 2, false, false, true},
      {0, 0, true, true, true},
      {5, 1, false, true, false},
      {0, 3, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ssrc " << c.ssrc << " flags " << c.flags);
    TileAssignment tile;
    tile.set_ssrc(c.ssrc);
    tile.set_flags(c.flags);
    auto video = KvozRemoteVideoSource::CreateForViewer({"7", "tile"}, tile);
    EXPECT_EQ(video->muted(), c.video_muted);
    EXPECT_EQ(video->is_croppable(), c.croppable);
    EXPECT_EQ(video->resource_id(), "7");
    EXPECT_TRUE(video->stream_params().ssrcs.empty());
    EXPECT_FALSE(video->downlink_paused());
    auto audio = KvozRemoteAudioSource::CreateForViewer({"7", "tile"}, tile);
    EXPECT_EQ(audio->muted(), c.audio_muted);
    EXPECT_EQ(audio->resource_id(), "7");
  }
}

TEST(KvozRemoteMediaSourcesTest, TimestampIsTheWallClockAtCreation) {
  platform::dispatch::ScopedManualClock clock;
  auto video = KvozRemoteVideoSource::Create({"p1", "st1"}, SourcesTestStream({1}));
  EXPECT_EQ(video->timestamp(), (*clock).wallNow());
  const auto later = (*clock).wallNow() + std::chrono::seconds(3);
  video->set_timestamp(later);
  EXPECT_EQ(video->timestamp(), later);
}

TEST(KvozRemoteMediaSourcesTest, VideoSignalsFireOnChangeOnly) {
  auto video = KvozRemoteVideoSource::Create({"p1", "st1"}, SourcesTestStream({1}));
  SourcesTestRecorder recorder(video.get());
  auto renderer = rtc::make_ref_counted<SourcesTestRenderer>();
  auto other_renderer = rtc::make_ref_counted<SourcesTestRenderer>();
  streams::StreamRequest sending;
  sending.send = true;
  sending.resolution = streams::StreamResolution{640, 360, 30};

  video->set_muted(false);
  video->set_muted(true);
  video->set_muted(true);
  video->set_croppable(true);
  video->set_croppable(false);
  video->set_croppable(false);
  video->SetRenderer(renderer);
  video->SetRenderer(renderer);
  video->SetRenderer(other_renderer);
  video->SetRenderer(nullptr);
  video->SetRenderer(nullptr);
  video->SetVideoRequest(streams::StreamRequest());
  video->SetVideoRequest(sending);
  video->SetVideoRequest(sending);
  video->SetVideoRequest(streams::StreamRequest());
  video->set_downlink_paused(false);
  video->set_downlink_paused(true);
  video->set_downlink_paused(true);

  EXPECT_EQ(recorder.events, (std::vector<std::string>{"mute:1", "crop:0", "renderer", "renderer", "renderer:null",
                                                       "request:0>1", "request:1>0", "paused:1"}));
  EXPECT_TRUE(video->muted());
  EXPECT_FALSE(video->is_croppable());
  EXPECT_FALSE(video->renderer());
  EXPECT_TRUE(video->downlink_paused());
}

TEST(KvozRemoteMediaSourcesTest, AudioMuteFiresOnChangeOnly) {
  auto audio = KvozRemoteAudioSource::Create({"p1", "st1"}, SourcesTestStream({1}));
  std::vector<bool> seen;
  struct Slot : sigslot::has_slots<> {
    std::vector<bool>* seen;
    void On(MediaSourceInterface*, bool muted) { seen->push_back(muted); }
  } slot;
  slot.seen = &seen;
  audio->SignalMuteStateChanged.connect(&slot, &Slot::On);
  for (bool muted : {false, true, true, false, false}) audio->set_muted(muted);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A slot may drop the last outside reference: the source lives until the
// signal is done.
TEST(KvozRemoteMediaSourcesTest, SlotDroppingLastReferenceIsSafe) {
  struct Dropper : sigslot::has_slots<> {
    rtc::scoped_refptr<KvozRemoteVideoSource> held;
    void OnMute(MediaSourceInterface*, bool) { held = nullptr; }
    void OnPaused(RemoteVideoSourceInternalInterface*, bool) { held = nullptr; }
  };
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    Dropper dropper;
    dropper.held = KvozRemoteVideoSource::Create({"p1", "st1"}, SourcesTestStream({1}));
    KvozRemoteVideoSource* raw = dropper.held.get();
    raw->SignalMuteStateChanged.connect(&dropper, &Dropper::OnMute);
    raw->SignalDownlinkPausedChanged.connect(&dropper, &Dropper::OnPaused);
    if (which == 0) {
      raw->set_muted(true);
    } else {
      raw->set_downlink_paused(true);
    }
    EXPECT_FALSE(dropper.held);
  }
}

TEST(KvozRemoteMediaSourcesTest, SetsHoldOneSourcePerKey) {
  auto a1 = KvozRemoteVideoSource::Create({"p1", "s1"}, SourcesTestStream({1}));
  auto a2 = KvozRemoteVideoSource::Create({"p1", "s1"}, SourcesTestStream({2}));
  auto b = KvozRemoteVideoSource::Create({"p1", "s2"}, SourcesTestStream({3}));
  auto c = KvozRemoteVideoSource::Create({"p2", "s1"}, SourcesTestStream({4}));

  RemoteSourceEq eq;
  RemoteSourceHash hash;
  EXPECT_TRUE(eq(a1, a2));
  EXPECT_EQ(hash(a1), hash(a2));
  EXPECT_EQ(hash(a1), hash(RemoteSourceKey("p1", "s1")));
  EXPECT_FALSE(eq(a1, b));
  EXPECT_FALSE(eq(a1, c));
  EXPECT_FALSE(eq(a1, rtc::scoped_refptr<KvozRemoteVideoSource>()));

  RemoteVideoSourceSet set;
  EXPECT_TRUE(set.insert(a1).second);
  EXPECT_FALSE(set.insert(a2).second);
  EXPECT_TRUE(set.insert(b).second);
  EXPECT_TRUE(set.insert(c).second);
  EXPECT_EQ(set.size(), 3u);
  auto it = set.find(RemoteSourceKey("p1", "s1"));
  ASSERT_NE(it, set.end());
  EXPECT_EQ(it->get(), a1.get());
  EXPECT_EQ(set.count(RemoteSourceKey("p3", "s1")), 0u);
  // Keys are pairs: ("p1", "s2") is not ("p1s", "2").
  EXPECT_FALSE(eq(RemoteSourceKey("p1", "s2"), RemoteSourceKey("p1s", "2")));
}

}  // namespace
}  // namespace stennic
