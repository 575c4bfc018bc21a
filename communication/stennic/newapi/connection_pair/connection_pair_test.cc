#include "communication/stennic/newapi/connection_pair/connection_pair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pc/session_description.h>
#include <rtc_base/ref_counted_object.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/connection_pair/remote_source_ssrc_map.h"
#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Conn = SignalingConnectionInterface;
using VideoRef = rtc::scoped_refptr<RemoteVideoSourceInternalInterface>;
using AudioRef = rtc::scoped_refptr<RemoteAudioSourceInternalInterface>;

// Records what the pair asks of a channel, one line per call:
// "+id:ssrc ... -id ..." for receive streams, "id=R<n>" / "id=null" for
// renderers.
class PairTestChannelLog {
 public:
  std::vector<std::string> streams;
  std::vector<std::string> renderers;
  std::vector<bool> enabled;
};

std::string PairTestStreamsLine(const std::vector<cricket::StreamParams>& add,
                                const absl::flat_hash_set<std::string>& remove) {
  std::vector<std::string> parts;
  for (const cricket::StreamParams& params : add) {
    parts.push_back("+" + params.id + ":" + std::to_string(params.first_ssrc()));
  }
  std::vector<std::string> removed(remove.begin(), remove.end());
  std::sort(removed.begin(), removed.end());
  for (const std::string& id : removed) parts.push_back("-" + id);
  std::sort(parts.begin(), parts.end());
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : " ") + part;
  return line;
}

class PairTestAudioChannel : public AudioChannelInterface {
 public:
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_AUDIO; }
  void set_enabled(bool enabled) override { log.enabled.push_back(enabled); }
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>& add,
                         const absl::flat_hash_set<std::string>& remove) override {
    log.streams.push_back(PairTestStreamsLine(add, remove));
    return true;
  }
  void SetMuted(bool) override {}
  PairTestChannelLog log;
};

class PairTestRenderer : public RefCountedRenderer {
 public:
  explicit PairTestRenderer(std::string name) : name(std::move(name)) {}
  void OnFrame(const webrtc::VideoFrame&) override {}
  const std::string name;
};

class PairTestVideoChannel : public VideoChannelInterface {
 public:
  cricket::MediaType media_type() const override { return cricket::MEDIA_TYPE_VIDEO; }
  void set_enabled(bool enabled) override { log.enabled.push_back(enabled); }
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>& add,
                         const absl::flat_hash_set<std::string>& remove) override {
    log.streams.push_back(PairTestStreamsLine(add, remove));
    return true;
  }
  void SetRemoteRenderer(const std::string& stream_id, rtc::scoped_refptr<RefCountedRenderer> renderer) override {
    auto* named = static_cast<PairTestRenderer*>(renderer.get());
    log.renderers.push_back(stream_id + "=" + (named ? named->name : "null"));
  }
  void UpdateLocalTrack(LocalVideoSourceInternal*) override {}
  void UpdateMuteState(LocalVideoSourceInternal*) override {}
  void UpdateBandwidthLimits(LocalVideoSourceInternal*) override {}
  void UpdateTrackSource(LocalVideoSourceInternal*) override {}
  void UpdateSendConfiguration(LocalVideoSourceInternal*) override {}
  PairTestChannelLog log;
};

// A signalling connection whose sources, description and candidates the
// test sets, and whose signals the test fires.
class PairTestSignaling : public SignalingConnectionInterface {
 public:
  explicit PairTestSignaling(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~PairTestSignaling() override {
    if (destroyed_) *destroyed_ = true;
  }
  std::string id() const override { return "sess-1"; }
  SessionState session_state() const override { return kConnected; }
  void Disconnect() override {}
  void SetLocalDescription(const cricket::SessionDescription* description) override {
    local_descriptions.push_back(description);
  }
  const cricket::SessionDescription* remote_description() const override { return remote.get(); }
  const std::vector<cricket::Candidate>& remote_candidates() const override { return candidates; }
  RemoteVideoSourceSet video_sources() const override { return video; }
  RemoteAudioSourceSet audio_sources() const override { return audio; }
  void BeginVideoRequestGroup() override {}
  void EndVideoRequestGroup() override {}
  streams::StreamRequest GetStreamRequest(uint32_t) override { return {}; }

  // Updates the source tables and fires the change signals.
  void ChangeVideo(std::vector<VideoRef> added, std::vector<VideoRef> removed) {
    VideoSourceChangeHint hint;
    for (const VideoRef& source : removed) {
      video.erase(source->key());
      hint.removed.insert(source);
    }
    for (const VideoRef& source : added) {
      video.insert(source);
      hint.added.insert(source);
    }
    SignalRemoteVideoSourcesChanged(this, hint);
  }
  void ChangeAudio(std::vector<AudioRef> added, std::vector<AudioRef> removed) {
    AudioSourceChangeHint hint;
    for (const AudioRef& source : removed) {
      audio.erase(source->key());
      hint.removed.insert(source);
    }
    for (const AudioRef& source : added) {
      audio.insert(source);
      hint.added.insert(source);
    }
    SignalRemoteAudioSourcesChanged(this, hint);
  }

  std::unique_ptr<cricket::SessionDescription> remote;
  std::vector<cricket::Candidate> candidates;
  RemoteVideoSourceSet video;
  RemoteAudioSourceSet audio;
  std::vector<const cricket::SessionDescription*> local_descriptions;

 private:
  bool* destroyed_;
};

chat::frontend::tolvanes::MediaStream PairTestStream(const std::string& endpoint, const std::string& source,
                                                     uint32_t ssrc) {
  chat::frontend::tolvanes::MediaStream stream;
  stream.set_session_id("sess-1");
  stream.set_participant_id(endpoint);
  stream.set_stream_id(source);
  stream.mutable_offer()->add_ssrc(ssrc);
  return stream;
}

// A source of (endpoint, source) on |ssrc|; 0 makes one without SSRCs.
VideoRef PairVideo(const std::string& endpoint, const std::string& source, uint32_t ssrc) {
  if (ssrc == 0) return KvozRemoteVideoSource::CreateForViewer({endpoint, source}, {});
  return KvozRemoteVideoSource::Create({endpoint, source}, PairTestStream(endpoint, source, ssrc));
}

AudioRef PairAudio(const std::string& endpoint, const std::string& source, uint32_t ssrc) {
  if (ssrc == 0) return KvozRemoteAudioSource::CreateForViewer({endpoint, source}, {});
  return KvozRemoteAudioSource::Create({endpoint, source}, PairTestStream(endpoint, source, ssrc));
}

streams::StreamRequest PairRequest(bool send) {
  streams::StreamRequest request;
  request.send = send;
  return request;
}

cricket::Candidate PairCandidate(int port) {
  cricket::Candidate candidate;
  candidate.set_component(1);
  candidate.set_protocol("udp");
  candidate.set_address(rtc::SocketAddress("127.0.0.1", port));
  candidate.set_foundation("f" + std::to_string(port));
  return candidate;
}

class PairTestLocalVideo : public LocalVideoSourceInternal {
 public:
  void SetMediaConnection(MediaConnectionInterface*) override {}
  void ResetMediaConnection() override {}
};

class ConnectionPairTest : public ::testing::Test {
 protected:
  ConnectionPairTest() {
    auto owned = std::make_unique<PairTestSignaling>(&signaling_destroyed_);
    signaling_ = owned.get();
    pending_signaling_ = std::move(owned);
    media_.set_channels(&audio_channel_, &video_channel_);
  }

  // The connection as the root leaves it: initialised, with the server's
  // description applied.
  void SetUpConnection() {
    ASSERT_TRUE(media_.Initialize({}));
    media_.SetRemoteDescription(std::make_unique<cricket::SessionDescription>());
  }

  void MakePair(bool optimize = false, LocalVideoSources local = {}) {
    pair_ = std::make_unique<ConnectionPair>(&media_, std::move(pending_signaling_), optimize, local);
  }

  PairTestAudioChannel audio_channel_;
  PairTestVideoChannel video_channel_;
  FakeMediaConnection media_;
  bool signaling_destroyed_ = false;
  PairTestSignaling* signaling_;
  std::unique_ptr<PairTestSignaling> pending_signaling_;
  std::unique_ptr<ConnectionPair> pair_;
};

TEST_F(ConnectionPairTest, OnlyAPairThatInitialisesTheConnectionNegotiatesIt) {
  for (bool initialised_before : {false, true}) {
    SCOPED_TRACE(initialised_before ? "initialised before" : "fresh");
    FakeMediaConnection media;
    PairTestAudioChannel audio;
    PairTestVideoChannel video;
    media.set_channels(&audio, &video);
    if (initialised_before) {
      ASSERT_TRUE(media.Initialize({}));
    }
    auto owned = std::make_unique<PairTestSignaling>();
    PairTestSignaling* signaling = owned.get();
    LocalVideoSources local{rtc::make_ref_counted<PairTestLocalVideo>()};
    ConnectionPair pair(&media, std::move(owned), false, local);

    EXPECT_EQ(media.local_video_sources().size(), initialised_before ? 0u : 1u);
    cricket::SessionDescription offer;
    media.DeliverLocalDescription(offer);
    signaling->remote = std::make_unique<cricket::SessionDescription>();
    signaling->SignalRemoteDescriptionChanged(signaling);
    signaling->candidates = {PairCandidate(1000)};
    signaling->SignalRemoteCandidatesChanged(signaling);

    if (initialised_before) {
      EXPECT_THAT(signaling->local_descriptions, IsEmpty());
      EXPECT_EQ(media.remote_description(), nullptr);
      EXPECT_THAT(media.remote_candidate_calls(), IsEmpty());
    } else {
      EXPECT_THAT(signaling->local_descriptions, ElementsAre(&offer));
      // A copy: the signalling connection keeps its own.
      ASSERT_NE(media.remote_description(), nullptr);
      EXPECT_NE(media.remote_description(), signaling->remote.get());
      EXPECT_EQ(media.remote_candidate_count(), 1u);
    }
  }
}

TEST_F(ConnectionPairTest, HandsEachRemoteCandidateOverOnce) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> signals;  // ports of the whole list, per signal
    std::vector<size_t> handed_over;        // candidates per AddRemoteCandidates call
  };
  const Case cases[] = {
      {"same list twice", {{1, 2}, {1, 2}}, {2, 0}},
      {"list grows", {{1}, {1, 2, 3}}, {1, 2}},
      {"duplicate within one list", {{1, 1}}, {1}},
      {"empty list", {{}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMediaConnection media;
    PairTestAudioChannel audio;
    PairTestVideoChannel video;
    media.set_channels(&audio, &video);
    auto owned = std::make_unique<PairTestSignaling>();
    PairTestSignaling* signaling = owned.get();
    ConnectionPair pair(&media, std::move(owned), false, {});
    for (const std::vector<int>& ports : c.signals) {
      // Made anew for every signal, each with its own random id, as the
      // description parser makes them.
      signaling->candidates.clear();
      for (int port : ports) signaling->candidates.push_back(PairCandidate(port));
      signaling->SignalRemoteCandidatesChanged(signaling);
    }
    std::vector<size_t> sizes;
    for (const auto& call : media.remote_candidate_calls()) sizes.push_back(call.size());
    EXPECT_EQ(sizes, c.handed_over);
  }
}

TEST_F(ConnectionPairTest, RegistersReceiveStreamsPerSourceKind) {
  struct Case {
    const char* name;
    bool endpoint_stream_ids;
    bool virtual_audio;
    std::vector<std::string> video;
    std::vector<std::string> audio;
    std::string renderer;
  };
  const Case cases[] = {
      {"cloud", false, false, {"+e1/s7:1111"}, {"+e1/s7:2222"}, "e1/s7=R1"},
      {"viewer video on virtual streams", true, false, {"+e1:1111"}, {"+e1/s7:2222"}, "e1=R1"},
      {"virtual audio streams", false, true, {"+e1/s7:1111"}, {}, "e1/s7=R1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMediaConnection media;
    PairTestAudioChannel audio;
    PairTestVideoChannel video;
    media.set_channels(&audio, &video);
    media.set_uses_endpoint_stream_ids(c.endpoint_stream_ids);
    if (c.virtual_audio) {
      ASSERT_TRUE(media.RegisterVirtualAudioSsrcs({5}));
    }
    ASSERT_TRUE(media.Initialize({}));
    media.SetRemoteDescription(std::make_unique<cricket::SessionDescription>());
    auto owned = std::make_unique<PairTestSignaling>();
    PairTestSignaling* signaling = owned.get();
    ConnectionPair pair(&media, std::move(owned), false, {});
    video.log.streams.clear();
    audio.log.streams.clear();

    VideoRef source = PairVideo("e1", "s7", 1111);
    signaling->ChangeVideo({source}, {});
    signaling->ChangeAudio({PairAudio("e1", "s7", 2222)}, {});
    EXPECT_EQ(video.log.streams, c.video);
    EXPECT_EQ(audio.log.streams, c.audio);
    pair.set_enabled(true);
    source->SetRenderer(rtc::make_ref_counted<PairTestRenderer>("R1"));
    EXPECT_THAT(video.log.renderers, ElementsAre(c.renderer));
  }
}

TEST_F(ConnectionPairTest, RegistersSourcesOnceStreamsAreConfigurable) {
  signaling_->video.insert(PairVideo("e1", "s1", 1111));
  signaling_->audio.insert(PairAudio("e1", "s1", 2222));
  ASSERT_TRUE(media_.Initialize({}));
  MakePair();
  // No remote description yet: sources wait.
  signaling_->ChangeVideo({PairVideo("e2", "s2", 3333)}, {});
  EXPECT_THAT(video_channel_.log.streams, IsEmpty());
  EXPECT_THAT(audio_channel_.log.streams, IsEmpty());

  media_.SetRemoteDescription(std::make_unique<cricket::SessionDescription>());
  video_channel_.SignalRecvStreamsConfigurable(&video_channel_);
  audio_channel_.SignalRecvStreamsConfigurable(&audio_channel_);
  EXPECT_THAT(video_channel_.log.streams, ElementsAre("+e1/s1:1111 +e2/s2:3333"));
  EXPECT_THAT(audio_channel_.log.streams, ElementsAre("+e1/s1:2222"));

  // A second replay registers again but never wires a source twice.
  video_channel_.SignalRecvStreamsConfigurable(&video_channel_);
  pair_->set_enabled(true);
  (*signaling_->video.find(RemoteSourceKey("e1", "s1")))->SetRenderer(rtc::make_ref_counted<PairTestRenderer>("R1"));
  EXPECT_THAT(video_channel_.log.renderers, ElementsAre("e1/s1=R1"));
}

TEST_F(ConnectionPairTest, RegistersCurrentSourcesAtOnceWhenTheDescriptionIsThere) {
  signaling_->video.insert(PairVideo("e1", "s1", 1111));
  signaling_->audio.insert(PairAudio("e1", "s1", 2222));
  SetUpConnection();
  MakePair();
  EXPECT_THAT(video_channel_.log.streams, ElementsAre("+e1/s1:1111"));
  EXPECT_THAT(audio_channel_.log.streams, ElementsAre("+e1/s1:2222"));
  // A later configurable signal is not connected.
  video_channel_.SignalRecvStreamsConfigurable(&video_channel_);
  EXPECT_EQ(video_channel_.log.streams.size(), 1u);
}

TEST_F(ConnectionPairTest, RenderersFollowEnabledStateAndRegistration) {
  SetUpConnection();
  MakePair();
  VideoRef shown = PairVideo("e1", "s1", 1111);
  VideoRef gone = PairVideo("e2", "s2", 2222);
  auto r1 = rtc::make_ref_counted<PairTestRenderer>("R1");
  auto r2 = rtc::make_ref_counted<PairTestRenderer>("R2");
  signaling_->ChangeVideo({shown, gone}, {});
  shown->SetRenderer(r1);  // disabled: nothing attached
  EXPECT_THAT(video_channel_.log.renderers, IsEmpty());

  pair_->set_enabled(true);
  pair_->set_enabled(true);  // once
  EXPECT_THAT(video_channel_.log.renderers, ElementsAre("e1/s1=R1"));
  EXPECT_THAT(video_channel_.log.enabled, ElementsAre(true));
  EXPECT_THAT(audio_channel_.log.enabled, ElementsAre(true));

  shown->SetRenderer(r2);
  signaling_->ChangeVideo({}, {gone});
  gone->SetRenderer(r1);  // no longer registered
  pair_->set_enabled(false);
  EXPECT_THAT(video_channel_.log.renderers, ElementsAre("e1/s1=R1", "e1/s1=R2", "e1/s1=null"));
}

TEST_F(ConnectionPairTest, OptimizedRegistrationReceivesOnlyRequestedVideo) {
  SetUpConnection();
  MakePair(/*optimize=*/true);
  pair_->set_enabled(true);
  VideoRef source = PairVideo("e1", "s1", 1111);
  signaling_->ChangeVideo({source}, {});
  source->SetRenderer(rtc::make_ref_counted<PairTestRenderer>("R1"));
  EXPECT_THAT(video_channel_.log.streams, IsEmpty());
  EXPECT_THAT(video_channel_.log.renderers, IsEmpty());

  source->SetVideoRequest(PairRequest(true));
  signaling_->SignalRemoteSourceVideoRequestsChanged(signaling_, {source});
  signaling_->SignalRemoteSourceVideoRequestsChanged(signaling_, {source});  // already registered
  source->SetVideoRequest(PairRequest(false));
  signaling_->SignalRemoteSourceVideoRequestsChanged(signaling_, {source});
  EXPECT_THAT(video_channel_.log.streams, ElementsAre("+e1/s1:1111", "-e1/s1"));
  EXPECT_THAT(video_channel_.log.renderers, ElementsAre("e1/s1=R1"));
}

// The signalling connection reports a stream whose SSRC changed as its old
// source removed and a new source (same key) added in one batch.
TEST_F(ConnectionPairTest, ReplacedSourceTakesOverItsStream) {
  SetUpConnection();
  MakePair();
  pair_->set_enabled(true);
  VideoRef old_source = PairVideo("e1", "s1", 1111);
  signaling_->ChangeVideo({old_source}, {});
  VideoRef new_source = PairVideo("e1", "s1", 2222);
  new_source->SetRenderer(rtc::make_ref_counted<PairTestRenderer>("R1"));
  video_channel_.log.streams.clear();

  signaling_->ChangeVideo({new_source}, {old_source});
  // The old stream goes before the new one comes.
  EXPECT_THAT(video_channel_.log.streams, ElementsAre("-e1/s1", "+e1/s1:2222"));
  EXPECT_THAT(video_channel_.log.renderers, ElementsAre("e1/s1=R1"));
  old_source->SetRenderer(rtc::make_ref_counted<PairTestRenderer>("stale"));
  new_source->SetRenderer(rtc::make_ref_counted<PairTestRenderer>("R2"));
  EXPECT_THAT(video_channel_.log.renderers, ElementsAre("e1/s1=R1", "e1/s1=R2"));
  EXPECT_FALSE(pair_->ssrc_map().Lookup(1111));
  EXPECT_EQ(pair_->ssrc_map().Lookup(2222), RemoteSourceKey("e1", "s1"));
}

TEST_F(ConnectionPairTest, TearsDownWithoutTouchingWhatOutlivesIt) {
  SetUpConnection();
  MakePair();
  pair_->set_enabled(true);
  VideoRef source = PairVideo("e1", "s1", 1111);
  signaling_->ChangeVideo({source}, {});
  const size_t renderers = video_channel_.log.renderers.size();

  pair_.reset();
  EXPECT_EQ(media_.release_count(), 1);
  EXPECT_TRUE(signaling_destroyed_);
  // Sources and channels outlive the pair; their signals reach nothing.
  source->SetRenderer(rtc::make_ref_counted<PairTestRenderer>("R1"));
  video_channel_.SignalRecvStreamsConfigurable(&video_channel_);
  EXPECT_EQ(video_channel_.log.renderers.size(), renderers);
}

TEST_F(ConnectionPairTest, SlotsWaitForChannels) {
  // Initialisation fails: the connection never has channels.
  media_.answers().initialize = false;
  MakePair();
  signaling_->remote = std::make_unique<cricket::SessionDescription>();
  signaling_->SignalRemoteDescriptionChanged(signaling_);
  signaling_->candidates = {PairCandidate(1)};
  signaling_->SignalRemoteCandidatesChanged(signaling_);
  signaling_->ChangeVideo({PairVideo("e1", "s1", 1111)}, {});
  pair_->set_enabled(true);
  EXPECT_EQ(media_.remote_description(), nullptr);
  EXPECT_THAT(media_.remote_candidate_calls(), IsEmpty());
  EXPECT_THAT(video_channel_.log.streams, IsEmpty());
  EXPECT_FALSE(pair_->enabled());
  // The map does not need the media side.
  EXPECT_EQ(pair_->ssrc_map().Lookup(1111), RemoteSourceKey("e1", "s1"));
}

TEST(RemoteSourceSsrcMapTest, FollowsSourceChanges) {
  struct Step {
    std::vector<VideoRef> added;
    std::vector<VideoRef> removed;
  };
  struct Case {
    const char* name;
    std::vector<VideoRef> initial;
    std::vector<Step> steps;
    std::vector<std::pair<uint32_t, std::optional<RemoteSourceKey>>> lookups;
  };
  VideoRef a = PairVideo("e1", "a", 1111);
  VideoRef b_same_ssrc = PairVideo("e2", "b", 1111);
  VideoRef x = PairVideo("e1", "x", 0);
  VideoRef y = PairVideo("e2", "y", 0);
  const Case cases[] = {
      {"initial sources", {a}, {}, {{1111, RemoteSourceKey("e1", "a")}, {2222, std::nullopt}}},
      {"removed", {a}, {{{}, {a}}}, {{1111, std::nullopt}}},
      {"no SSRC keys 0", {}, {{{x}, {}}}, {{0, RemoteSourceKey("e1", "x")}}},
      {"two without SSRC share 0; removing either erases it", {x, y}, {{{}, {x}}}, {{0, std::nullopt}}},
      // A new source reuses an SSRC the same batch drops.
      {"SSRC handed to another source", {a}, {{{b_same_ssrc}, {a}}}, {{1111, RemoteSourceKey("e2", "b")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PairTestSignaling signaling;
    for (const VideoRef& source : c.initial) signaling.video.insert(source);
    RemoteSourceSsrcMap map(&signaling);
    for (const Step& step : c.steps) signaling.ChangeVideo(step.added, step.removed);
    for (const auto& [ssrc, key] : c.lookups) {
      SCOPED_TRACE(ssrc);
      EXPECT_EQ(map.Lookup(ssrc), key);
    }
  }
}

TEST(RemoteSourceSsrcMapTest, FollowsStreamParameterChangesOfMappedSourcesOnly) {
  PairTestSignaling signaling;
  AudioRef source = PairAudio("e1", "s1", 1111);
  RemoteSourceSsrcMap map(&signaling);
  signaling.ChangeAudio({source}, {});
  cricket::StreamParams new_params = cricket::StreamParams::CreateLegacy(2222);
  source->SignalStreamParamsChanged(source.get(), source->stream_params(), new_params);
  EXPECT_FALSE(map.Lookup(1111));
  EXPECT_EQ(map.Lookup(2222), RemoteSourceKey("e1", "s1"));

  // Once removed, the source's changes no longer reach the map.
  signaling.ChangeAudio({}, {source});
  source->SignalStreamParamsChanged(source.get(), new_params, cricket::StreamParams::CreateLegacy(3333));
  EXPECT_FALSE(map.Lookup(3333));
}

}  // namespace
}  // namespace stennic
