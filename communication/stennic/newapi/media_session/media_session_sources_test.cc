#include "communication/stennic/newapi/media_session/media_session_test_support.h"

namespace stennic {
namespace {

// Remote sources: "endpoint/source" names, each with its own SSRC.
struct SourceTestSsrcs {
  uint32_t next = 100;
};

chat::frontend::tolvanes::MediaStream SourceTestStream(const RemoteSourceKey& key, uint32_t ssrc) {
  chat::frontend::tolvanes::MediaStream stream;
  stream.set_session_id(key.first);
  stream.set_stream_id(key.second);
  stream.mutable_offer()->add_ssrc(ssrc);
  return stream;
}

RemoteSourceKey SourceTestKey(const std::string& name) {
  const size_t slash = name.find('/');
  return {name.substr(0, slash), name.substr(slash + 1)};
}

rtc::scoped_refptr<RemoteVideoSourceInternalInterface> SourceTestVideo(const std::string& name, uint32_t ssrc) {
  auto source = KvozRemoteVideoSource::Create(SourceTestKey(name), SourceTestStream(SourceTestKey(name), ssrc));
  return rtc::scoped_refptr<RemoteVideoSourceInternalInterface>(source.get());
}

rtc::scoped_refptr<RemoteAudioSourceInternalInterface> SourceTestAudio(const std::string& name, uint32_t ssrc) {
  auto source = KvozRemoteAudioSource::Create(SourceTestKey(name), SourceTestStream(SourceTestKey(name), ssrc));
  return rtc::scoped_refptr<RemoteAudioSourceInternalInterface>(source.get());
}

// "endpoint/source" of what a listener got; "!" marks an object that is not
// a proxy.
template <class T>
std::string SourceTestName(const rtc::scoped_refptr<T>& source) {
  auto* internal = dynamic_cast<RemoteMediaSourceInternalInterface*>(source.get());
  if (!internal) return "?";
  const bool proxy = dynamic_cast<RemoteVideoSourceProxy*>(source.get()) ||
                     dynamic_cast<RemoteAudioSourceProxy*>(source.get());
  return (proxy ? "" : "!") + internal->key().first + "/" + internal->key().second;
}

// "+a/cam -b/cam", additions then removals, each sorted.
template <class T>
std::string SourceTestHintText(const SourceChangeHint<T>& hint) {
  std::vector<std::string> added, removed;
  for (const auto& source : hint.added) added.push_back("+" + SourceTestName(source));
  for (const auto& source : hint.removed) removed.push_back("-" + SourceTestName(source));
  std::sort(added.begin(), added.end());
  std::sort(removed.begin(), removed.end());
  std::string out;
  for (const auto& part : added) out += (out.empty() ? "" : " ") + part;
  for (const auto& part : removed) out += (out.empty() ? "" : " ") + part;
  return out;
}

struct SourceTestRecorder : sigslot::has_slots<> {
  std::vector<std::string> video;
  std::vector<std::string> audio;
  std::vector<SourceChangeHint<RemoteVideoSourceInterface>> video_hints;
  void OnVideo(const SourceChangeHint<RemoteVideoSourceInterface>& hint) {
    video.push_back(SourceTestHintText(hint));
    video_hints.push_back(hint);
  }
  void OnAudio(const SourceChangeHint<RemoteAudioSourceInterface>& hint) { audio.push_back(SourceTestHintText(hint)); }
  void Clear() {
    video.clear();
    audio.clear();
    video_hints.clear();
  }
};

class MediaSessionSourcesTest : public MediaSessionPairTest {
 protected:
  MediaSession& MakeListenedSession() {
    MediaSession& session = MakeConnectedSession();
    session.SignalRemoteVideoSourcesChanged.connect(&sources_, &SourceTestRecorder::OnVideo);
    session.SignalRemoteAudioSourcesChanged.connect(&sources_, &SourceTestRecorder::OnAudio);
    return session;
  }
  // One change of the active connection's video (or audio) sources.
  void ChangeVideo(const std::vector<std::string>& added, const std::vector<std::string>& removed) {
    SignalingConnectionInterface::VideoSourceChangeHint hint;
    for (const auto& name : added) hint.added.insert(SourceTestVideo(name, ssrcs_.next++));
    for (const auto& name : removed) hint.removed.insert(SourceTestVideo(name, ssrcs_.next++));
    factory_->last->ChangeVideo(std::move(hint));
  }
  void ChangeAudio(const std::vector<std::string>& added, const std::vector<std::string>& removed) {
    SignalingConnectionInterface::AudioSourceChangeHint hint;
    for (const auto& name : added) hint.added.insert(SourceTestAudio(name, ssrcs_.next++));
    for (const auto& name : removed) hint.removed.insert(SourceTestAudio(name, ssrcs_.next++));
    factory_->last->ChangeAudio(std::move(hint));
  }
  // "a=1/0 b=2/1": video and audio proxies per endpoint, as the session
  // answers them.
  static std::string Endpoints(const MediaSession& session) {
    std::string out;
    for (const char* endpoint : {"a", "b", "c", "d"}) {
      const size_t video = session.RemoteVideoSourcesForEndpoint(endpoint).size();
      const size_t audio = session.RemoteAudioSourcesForEndpoint(endpoint).size();
      if (video == 0 && audio == 0) continue;
      out += (out.empty() ? "" : " ") + std::string(endpoint) + "=" + std::to_string(video) + "/" +
             std::to_string(audio);
    }
    return out;
  }

  SourceTestSsrcs ssrcs_;
  SourceTestRecorder sources_;
};

// Each change of the active connection's sources reaches the listeners as
// one signal of proxies, and only when something really changed.
TEST_F(MediaSessionSourcesTest, ChangesReachListenersAsProxies) {
  struct Step {
    const char* name;
    bool audio;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> want;  // signals of that kind
    std::string endpoints;
    bool multiway;
    const char* log;
  };
  const Step steps[] = {
      {"first video", false, {"a/cam"}, {}, {"+a/cam"}, "a=1/0", false, "Adding new source: [video:a/cam]"},
      {"its audio", true, {"a/mic"}, {}, {"+a/mic"}, "a=1/1", false, "[ms-1] audio sources changed. 1 added, 0 removed."},
      {"second endpoint", false, {"b/cam"}, {}, {"+b/cam"}, "a=1/1 b=1/0", true, nullptr},
      {"second source of an endpoint", false, {"a/screen"}, {}, {"+a/screen"}, "a=2/1 b=1/0", true, nullptr},
      {"known source again", false, {"a/cam"}, {}, {}, "a=2/1 b=1/0", true,
       "Skipping source add for known source: a / cam"},
      {"unknown endpoint removed", false, {}, {"c/cam"}, {}, "a=2/1 b=1/0", true,
       "Skipping source remove for unknown endpoint: c"},
      {"unknown source removed", true, {}, {"a/screen"}, {}, "a=2/1 b=1/0", true,
       "Skipping source remove for unknown source: a / screen"},
      {"added and removed at once", false, {"d/cam"}, {"d/cam"}, {"+d/cam -d/cam"}, "a=2/1 b=1/0", true, nullptr},
      {"nothing", false, {}, {}, {}, "a=2/1 b=1/0", true, nullptr},
      {"one of two sources removed", false, {}, {"a/screen"}, {"-a/screen"}, "a=1/1 b=1/0", true,
       "Removing source: [video:a/screen]"},
      {"second endpoint leaves", false, {}, {"b/cam"}, {"-b/cam"}, "a=1/1", false, nullptr},
  };
  MediaSession& session = MakeListenedSession();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    sources_.Clear();
    platform::rtc::LogCapture log(rtc::LS_INFO);
    if (step.audio) {
      ChangeAudio(step.added, step.removed);
    } else {
      ChangeVideo(step.added, step.removed);
    }
    EXPECT_EQ(step.audio ? sources_.audio : sources_.video, step.want);
    EXPECT_TRUE((step.audio ? sources_.video : sources_.audio).empty());
    EXPECT_EQ(Endpoints(session), step.endpoints);
    EXPECT_EQ(session.IsMultiway(), step.multiway);
    EXPECT_EQ(session.p2p_blocker().IsBlocked("multiway"), step.multiway);
    if (step.log) {
      EXPECT_TRUE(log.Contains(step.log)) << log.text();
    }
  }
  // Listeners and lookups share one object per source.
  sources_.Clear();
  ChangeVideo({"c/cam"}, {});
  ASSERT_EQ(sources_.video_hints.size(), 1u);
  ASSERT_EQ(sources_.video_hints[0].added.size(), 1u);
  const auto signalled = *sources_.video_hints[0].added.begin();
  EXPECT_EQ(session.RemoteVideoSourcesForEndpoint("c"), SourceSet<RemoteVideoSourceInterface>{signalled});

  session.Disconnect();
  queue_.runUntilIdle();
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  EXPECT_TRUE(session.RemoteVideoSourcesForEndpoint("a").empty());
  EXPECT_TRUE(log.Contains("Ignoring RemoteVideoSourcesForEndpoint; session is disconnected.")) << log.text();
}

TEST_F(MediaSessionSourcesTest, LookupBySsrc) {
  MediaSession& session = MakeListenedSession();
  EXPECT_EQ(session.GetVideoSourceForSsrc(11), nullptr);  // nothing mapped yet
  SignalingConnectionInterface::VideoSourceChangeHint video;
  video.added.insert(SourceTestVideo("a/cam", 11));
  video.added.insert(SourceTestVideo("b/cam", 21));
  factory_->last->ChangeVideo(std::move(video));
  SignalingConnectionInterface::AudioSourceChangeHint audio;
  audio.added.insert(SourceTestAudio("a/mic", 12));
  factory_->last->ChangeAudio(std::move(audio));

  const struct {
    uint32_t ssrc;
    bool audio;
    const char* want;  // null: no source
  } cases[] = {
      {11, false, "a/cam"}, {21, false, "b/cam"}, {12, true, "a/mic"},
      {12, false, nullptr},  // the pair knows it, but as audio
      {11, true, nullptr},   {99, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ssrc << (c.audio ? " audio" : " video"));
    if (c.audio) {
      auto found = session.GetAudioSourceForSsrc(c.ssrc);
      if (!c.want) {
        EXPECT_EQ(found, nullptr);
        continue;
      }
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(SourceTestName(found), c.want);
      EXPECT_TRUE(session.RemoteAudioSourcesForEndpoint(found->endpoint_id()).contains(found));
    } else {
      auto found = session.GetVideoSourceForSsrc(c.ssrc);
      if (!c.want) {
        EXPECT_EQ(found, nullptr);
        continue;
      }
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(SourceTestName(found), c.want);
      EXPECT_TRUE(session.RemoteVideoSourcesForEndpoint(found->endpoint_id()).contains(found));
    }
  }
  session.Disconnect();
  queue_.runUntilIdle();
  EXPECT_EQ(session.GetVideoSourceForSsrc(11), nullptr);
  EXPECT_EQ(session.GetAudioSourceForSsrc(12), nullptr);
}

// A failover keeps the proxy of every source the replacement connection
// still has, pointed at the new source; listeners hear only real changes.
TEST_F(MediaSessionSourcesTest, ProxiesKeepIdentityAcrossPairSwitch) {
  struct Case {
    const char* name;
    std::vector<std::string> new_video;
    std::vector<std::string> new_audio;
    std::vector<std::string> want_video;
    std::vector<std::string> want_audio;
  };
  const Case cases[] = {
      {"same streams", {"a/cam", "b/cam"}, {"a/mic"}, {}, {}},
      {"one endpoint gone", {"a/cam"}, {"a/mic"}, {"-b/cam"}, {}},
      {"source id changed", {"a/cam", "b/screen"}, {"a/mic"}, {"+b/screen -b/cam"}, {}},
      {"new endpoint", {"a/cam", "b/cam", "c/cam"}, {}, {"+c/cam"}, {"-a/mic"}},
      {"nothing left", {}, {}, {"-a/cam -b/cam"}, {"-a/mic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_ = SessionTestSignalingLog();
    factory_ = nullptr;
    MediaSession& session = MakeListenedSession();
    ChangeVideo({"a/cam", "b/cam"}, {});
    ChangeAudio({"a/mic"}, {});
    absl::flat_hash_map<std::string, rtc::scoped_refptr<RemoteVideoSourceInterface>> before;
    for (const char* endpoint : {"a", "b"}) {
      for (const auto& proxy : session.RemoteVideoSourcesForEndpoint(endpoint)) before[SourceTestName(proxy)] = proxy;
    }
    auto mic_before = *session.RemoteAudioSourcesForEndpoint("a").begin();

    // The replacement's sources: new objects with new SSRCs.
    factory_->next_videos.clear();
    factory_->next_audios.clear();
    absl::flat_hash_map<std::string, std::pair<rtc::scoped_refptr<RemoteVideoSourceInternalInterface>, uint32_t>>
        replacement_video;
    for (const auto& name : c.new_video) {
      const uint32_t ssrc = 1000 + ssrcs_.next++;
      auto source = SourceTestVideo(name, ssrc);
      replacement_video[name] = {source, ssrc};
      factory_->next_videos.insert(source);
    }
    for (const auto& name : c.new_audio) factory_->next_audios.insert(SourceTestAudio(name, 1000 + ssrcs_.next++));

    platform::rtc::LogCapture log(rtc::LS_INFO);
    sources_.Clear();
    SessionTestSignaling* old_signaling = factory_->last;
    old_signaling->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
    // The failing connection's changes are not the call's.
    ChangeVideo({"d/cam"}, {"a/cam"});
    EXPECT_TRUE(sources_.video.empty());
    EXPECT_EQ(Endpoints(session), "a=1/1 b=1/0");

    auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
    ASSERT_NE(replacement, nullptr);
    replacement->SetRemoteDescription(SessionTestAnswer(true));
    replacement->set_signaling_connection_id("ms-2");
    session.internal()->CompleteMediaConnectionSwitch();
    queue_.runUntilIdle();
    ASSERT_EQ(session.media_state(), sdk::CONNECTED);
    ASSERT_NE(factory_->last, old_signaling);

    EXPECT_EQ(sources_.video, c.want_video);
    EXPECT_EQ(sources_.audio, c.want_audio);
    for (const auto& [name, entry] : replacement_video) {
      SCOPED_TRACE(name);
      auto found = session.GetVideoSourceForSsrc(entry.second);
      ASSERT_NE(found, nullptr);
      auto* proxy = dynamic_cast<RemoteVideoSourceProxy*>(found.get());
      ASSERT_NE(proxy, nullptr);
      EXPECT_EQ(proxy->instance(), entry.first);
      if (before.contains(name)) {
        EXPECT_EQ(found, before[name]) << "a kept source keeps its proxy";
        EXPECT_TRUE(log.Contains("Migrated [video:" + name + "] to [video:" + name + "]")) << log.text();
      }
    }
    if (!c.new_audio.empty()) {
      EXPECT_EQ(session.RemoteAudioSourcesForEndpoint("a"), SourceSet<RemoteAudioSourceInterface>{mic_before});
    }
    // The new pair's changes count again.
    sources_.Clear();
    ChangeVideo({"d/cam"}, {});
    EXPECT_EQ(sources_.video, std::vector<std::string>{"+d/cam"});
    session_.reset();
    queue_.runUntilIdle();
  }
}

// One remote participant is not multiway only once the signalling
// connection is connected.
TEST_F(MediaSessionSourcesTest, MultiwayWaitsForTheConnectedSignalingConnection) {
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnecting);
  InstallFactory(session);
  EXPECT_TRUE(session.IsMultiway());  // no pair
  session.Connect(MeetingId());
  Finish(connection(), "ms-1", true);
  ChangeVideo({"a/cam"}, {});
  ChangeAudio({"a/mic"}, {});
  EXPECT_TRUE(session.IsMultiway());
  EXPECT_TRUE(session.p2p_blocker().IsBlocked("multiway"));
  factory_->last->SetState(SignalingConnectionInterface::kConnected, sdk::USER_REQUEST);
  EXPECT_FALSE(session.IsMultiway());
  ChangeVideo({}, {});  // any change re-evaluates the key
  EXPECT_FALSE(session.p2p_blocker().IsBlocked("multiway"));
}

// With peer-to-peer configured, one remote participant with one audio and
// one video source goes peer-to-peer once the last blocking key goes; a
// feature that needs the cloud (captions, cloud denoiser, cloud blur) takes
// it back to the cloud while it is on.
TEST_F(MediaSessionSourcesTest, PeerToPeerFollowsParticipantsAndFeatures) {
  struct Case {
    const char* name;
    std::function<void(MediaSession&, bool)> feature;
  };
  const Case cases[] = {
      {"captions", [](MediaSession& session, bool on) { session.SignalCaptionsEnabledChanged(on); }},
      {"cloud denoiser",
       [](MediaSession& session, bool on) {
         session.internal()->SignalCloudDenoiserEnabledStateChanged(on ? P2PBlocker::kCloudDenoiserOn : 3);
       }},
      {"cloud blur",
       [](MediaSession& session, bool on) {
         CloudBlurState state;
         state.set_state(on ? P2PBlocker::kCloudBlurOn : 2);
         session.internal()->SignalCloudBlurStateChanged(state);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoCallOptions options;
    options.mutable_p2p_config();
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    InstallFactory(session);
    session.Connect(MeetingId());
    FakeMediaConnection* cloud = connection();
    Finish(cloud, "ms-1", true);
    ChangeAudio({"a/mic"}, {});
    ChangeVideo({"a/cam", "b/cam"}, {});  // two participants: multiway
    EXPECT_TRUE(cloud->p2p_enables().empty());
    ChangeVideo({}, {"b/cam"});
    ASSERT_EQ(cloud->p2p_enables().size(), 1u);
    EXPECT_EQ(SourceTestName(cloud->p2p_enables()[0].first), "a/mic");
    EXPECT_EQ(SourceTestName(cloud->p2p_enables()[0].second), "a/cam");
    ASSERT_FALSE(cloud->multiway_calls().empty());
    EXPECT_FALSE(cloud->multiway_calls().back());
    const int disables = cloud->p2p_disables();
    c.feature(session, true);
    EXPECT_EQ(cloud->p2p_disables(), disables + 1);
    c.feature(session, false);
    EXPECT_EQ(cloud->p2p_enables().size(), 2u);
    session_.reset();
    queue_.runUntilIdle();
  }
}

TEST_F(MediaSessionSourcesTest, KeepsTheSignaledStreamRequest) {
  MediaSession& session = MakeListenedSession();
  streams::StreamRequest request;
  request.send = true;
  factory_->last->SignalStreamRequestChanged(factory_->last, 7, request);
  EXPECT_EQ(session.GetSignalingStreamRequest(7), request);
  EXPECT_EQ(session.GetSignalingStreamRequest(8), std::nullopt);
  factory_->last->SignalStreamRequestChanged(factory_->last, 7, streams::StreamRequest());
  EXPECT_EQ(session.GetSignalingStreamRequest(7), streams::StreamRequest());
}

// Local video sources: the list the call sends, changed only before Connect,
// and what the back end asks of each source.
streams::StreamRequest LocalTestSendAt(int width, int height) {
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{width, height, 30};
  return request;
}

// "WxH" of what a source was last asked to send; "-" for nothing.
std::string LocalTestSize(const std::optional<streams::StreamRequest>& request) {
  if (!request || !request->resolution) return "-";
  return std::to_string(request->resolution->width) + "x" + std::to_string(request->resolution->height);
}

class MediaSessionLocalSourcesTest : public MediaSessionSourcesTest {
 protected:
  // A source of |session| sending on |ssrc|.
  static rtc::scoped_refptr<LocalVideoSource> MakeSource(MediaSession& session, uint32_t ssrc) {
    rtc::scoped_refptr<LocalVideoSourceInterface> made = session.CreateLocalVideoSource();
    rtc::scoped_refptr<LocalVideoSource> source(dynamic_cast<LocalVideoSource*>(made.get()));
    EXPECT_NE(source, nullptr);
    if (source) source->set_sender(local_sources_test::TestRtpSender::Create(ssrc));
    return source;
  }
  // What the media connection was last told for |ssrc|.
  static std::string Applied(FakeMediaConnection* connection, uint32_t ssrc) {
    auto found = connection->stream_requests().find(ssrc);
    return found == connection->stream_requests().end() ? "-" : LocalTestSize(found->second);
  }

  local_sources_test::CallLog channel_log_;
  local_sources_test::LoggingVideoChannel video_channel_{&channel_log_};
};

TEST_F(MediaSessionLocalSourcesTest, ListChangesOnlyWhileInitialized) {
  struct Case {
    const char* name;
    bool connect, finish, disconnect;
    MediaState state;
    bool created;
    std::vector<int> listed;  // numbers, after add and remove
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"initialized", false, false, false, sdk::INITIALIZED, true, {3}, {}},
      {"connecting",
       true,
       false,
       false,
       sdk::CONNECTING,
       true,
       {2},
       {"Ignoring request to add a local video source outside of kInitialized.",
        "Ignoring request to remove a local video source outside of kInitialized."}},
      {"connected",
       true,
       true,
       false,
       sdk::CONNECTED,
       true,
       {2},
       {"Ignoring request to add a local video source outside of kInitialized.",
        "Ignoring request to remove a local video source outside of kInitialized."}},
      {"disconnected",
       true,
       false,
       true,
       sdk::DISCONNECTED,
       false,
       {},
       {"Ignoring CreateLocalVideoSource; session is disconnected.",
        "Ignoring AddLocalVideoSource; session is disconnected.",
        "Ignoring RemoveLocalVideoSource; session is disconnected."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_ = SessionTestSignalingLog();
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
    InstallFactory(session);
    rtc::scoped_refptr<LocalVideoSourceInterface> kept = session.CreateLocalVideoSource();
    session.AddLocalVideoSource(kept);
    if (c.connect) session.Connect(MeetingId());
    if (c.finish) Finish(connection(), "ms-1", true);
    if (c.disconnect) session.Disconnect();
    queue_.runUntilIdle();
    ASSERT_EQ(session.media_state(), c.state);

    platform::rtc::LogCapture log(rtc::LS_INFO);
    rtc::scoped_refptr<LocalVideoSourceInterface> made = session.CreateLocalVideoSource();
    EXPECT_EQ(made != nullptr, c.created);
    session.AddLocalVideoSource(made);
    EXPECT_EQ(session.RemoveLocalVideoSource(kept), c.state == sdk::INITIALIZED);
    std::vector<int> listed;
    for (const auto& source : session.local_video_sources()) {
      listed.push_back(dynamic_cast<LocalVideoSource*>(source.get())->number());
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(session.local_video_sources_internal().size(), c.listed.size());
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.text();
    if (c.lines.empty()) {
      EXPECT_FALSE(log.Contains("Ignoring")) << log.text();
    }
    session_.reset();
    queue_.runUntilIdle();
  }
}

TEST_F(MediaSessionLocalSourcesTest, RefusedAddsKeepTheList) {
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
  rtc::scoped_refptr<LocalVideoSourceInterface> source = session.CreateLocalVideoSource();
  platform::rtc::LogCapture log(rtc::LS_INFO);
  session.AddLocalVideoSource(source);
  session.AddLocalVideoSource(source);
  session.AddLocalVideoSource(nullptr);
  EXPECT_EQ(session.local_video_sources().size(), 1u);
  EXPECT_TRUE(log.Contains("Asked to re-add a known local video source.")) << log.text();
  EXPECT_TRUE(log.Contains("Ignoring request to add null local video source.")) << log.text();
  EXPECT_FALSE(session.RemoveLocalVideoSource(session.CreateLocalVideoSource()));
  EXPECT_TRUE(session.RemoveLocalVideoSource(source));
  EXPECT_TRUE(session.local_video_sources().empty());
}

// The sources reach the root at Connect and the pair's connection; the
// back end's request reaches them adjusted for the remote endpoints, and a
// new pair brings its own requests and connection.
TEST_F(MediaSessionLocalSourcesTest, StreamRequestsFollowSignalingParticipantsAndPairs) {
  constexpr uint32_t kSsrc = 7;
  VideoCallOptions options;
  auto* config = options.mutable_send_resolution_configuration();
  config->set_threshold(3);
  for (auto [pixels, width, height] : {std::tuple{921600, 1280, 720}, std::tuple{230400, 640, 360}}) {
    auto* mapping = config->add_mappings();
    mapping->set_pixel_count_threshold(pixels);
    mapping->set_width(width);
    mapping->set_height(height);
  }
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
  InstallFactory(session);
  rtc::scoped_refptr<LocalVideoSource> source = MakeSource(session, kSsrc);
  ASSERT_NE(source, nullptr);
  source->set_video_track_source(local_sources_test::TestTrackSource::Create(false, 640, 360).get());
  session.AddLocalVideoSource(source);
  session.Connect(MeetingId());
  ASSERT_EQ(session.internal()->local_video_sources().size(), 1u);
  EXPECT_EQ(session.internal()->local_video_sources()[0].get(), static_cast<LocalVideoSourceInternal*>(source.get()));

  FakeMediaConnection* first = connection();
  first->set_channels(nullptr, &video_channel_);
  Finish(first, "ms-1", true);
  ASSERT_EQ(session.media_state(), sdk::CONNECTED);
  ASSERT_EQ(first->local_video_sources().size(), 1u);
  EXPECT_EQ(Applied(first, kSsrc), "-");  // attached, nothing asked yet

  struct Step {
    const char* name;
    std::function<void()> act;
    std::string want;
  };
  const Step steps[] = {
      {"two endpoints",
       [&] {
         ChangeVideo({"a/cam", "b/cam"}, {});
         factory_->last->RequestStream(kSsrc, LocalTestSendAt(1280, 720));
       },
       "1280x720"},
      {"another stream's request", [&] { factory_->last->RequestStream(kSsrc + 1, LocalTestSendAt(320, 180)); },
       "1280x720"},
      {"a third endpoint lowers it", [&] { ChangeVideo({"c/cam"}, {}); }, "640x360"},
      {"back to two", [&] { ChangeVideo({}, {"c/cam"}); }, "1280x720"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(LocalTestSize(source->stream_request()), step.want);
    EXPECT_EQ(Applied(first, kSsrc), step.want);
  }
  EXPECT_TRUE(session.GetSignalingStreamRequest(kSsrc + 1).has_value());

  // Failover: the replacement connection asks for less.
  factory_->next_stream_requests[kSsrc] = LocalTestSendAt(960, 540);
  factory_->last->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
  auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
  ASSERT_NE(replacement, nullptr);
  replacement->set_channels(nullptr, &video_channel_);
  replacement->SetRemoteDescription(SessionTestAnswer(true));
  replacement->set_signaling_connection_id("ms-2");
  session.internal()->CompleteMediaConnectionSwitch();
  queue_.runUntilIdle();
  ASSERT_EQ(session.media_connection(), replacement);
  EXPECT_EQ(LocalTestSize(source->stream_request()), "960x540");
  EXPECT_EQ(Applied(replacement, kSsrc), "960x540");
  EXPECT_EQ(replacement->local_video_sources().size(), 1u);
}

TEST_F(MediaSessionLocalSourcesTest, RequestGroupAndDownstreamAvailabilityForward) {
  struct Recorder : sigslot::has_slots<> {
    std::vector<bool> values;
    void On(bool value) { values.push_back(value); }
  } recorder;
  MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
  session.SignalLocalDownstreamAvailabilityChanged.connect(&recorder, &Recorder::On);
  session.BeginVideoRequestGroup();  // no pair: nothing to tell
  session.UpdateLocalDownstreamAvailability(false);
  InstallFactory(session);
  session.Connect(MeetingId());
  Finish(connection(), "ms-1", true);
  session.BeginVideoRequestGroup();
  session.factory_media_session()->UpdateLocalDownstreamAvailability(true);
  EXPECT_EQ(log_.video_request_groups, 1);
  EXPECT_EQ(recorder.values, (std::vector<bool>{false, true}));
  session.Disconnect();
  queue_.runUntilIdle();
  session.BeginVideoRequestGroup();
  EXPECT_EQ(log_.video_request_groups, 1);
}

}  // namespace
}  // namespace stennic
