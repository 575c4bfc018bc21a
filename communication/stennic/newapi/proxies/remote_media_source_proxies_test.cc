#include "communication/stennic/newapi/proxies/remote_media_source_proxies.h"

#include <api/make_ref_counted.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic {
namespace {

struct ProxyTestStreamState {
  bool muted = false;
  bool croppable = true;
  bool paused = false;
};

chat::frontend::tolvanes::MediaStream ProxyTestStream(const std::string& session, uint32_t ssrc,
                                                      ProxyTestStreamState state = {}) {
  chat::frontend::tolvanes::MediaStream stream;
  stream.set_session_id(session);
  stream.set_stream_id("s1");
  stream.mutable_offer()->add_ssrc(ssrc);
  stream.mutable_mute_state()->set_muted(state.muted);
  stream.set_video_is_croppable(state.croppable);
  stream.mutable_downlink_pause_state()->set_paused(state.paused);
  return stream;
}

const RemoteSourceKey kProxyTestKey{"endpoint-1", "s1"};

rtc::scoped_refptr<RemoteVideoSourceInternalInterface> ProxyTestVideo(const std::string& session, uint32_t ssrc,
                                                                      ProxyTestStreamState state = {},
                                                                      RemoteSourceKey key = kProxyTestKey) {
  auto source = KvozRemoteVideoSource::Create(std::move(key), ProxyTestStream(session, ssrc, state));
  return rtc::scoped_refptr<RemoteVideoSourceInternalInterface>(source.get());
}

rtc::scoped_refptr<RemoteAudioSourceInternalInterface> ProxyTestAudio(const std::string& session, uint32_t ssrc,
                                                                      bool muted = false) {
  auto source = KvozRemoteAudioSource::Create(kProxyTestKey, ProxyTestStream(session, ssrc, {.muted = muted}));
  return rtc::scoped_refptr<RemoteAudioSourceInternalInterface>(source.get());
}

class ProxyTestRenderer : public RefCountedRenderer {
 public:
  void OnFrame(const webrtc::VideoFrame&) override {}
};

// Every signal a listener of a video proxy can hear, with its source.
struct ProxyTestListener : sigslot::has_slots<> {
  struct Event {
    std::string kind;
    const void* source;
    bool value;
  };
  std::vector<Event> events;

  void Watch(RemoteVideoSourceProxy* proxy) {
    proxy->SignalMuteStateChanged.connect(this, &ProxyTestListener::OnMute);
    proxy->SignalIsCroppableChanged.connect(this, &ProxyTestListener::OnCroppable);
    proxy->SignalDownlinkPausedChanged.connect(this, &ProxyTestListener::OnPaused);
    proxy->SignalRendererChanged.connect(this, &ProxyTestListener::OnRenderer);
    proxy->SignalVideoRequestChanged.connect(this, &ProxyTestListener::OnRequest);
  }
  void OnMute(MediaSourceInterface* s, bool v) { events.push_back({"mute", s, v}); }
  void OnCroppable(VideoSourceInterface* s, bool v) {
    events.push_back({"croppable", static_cast<MediaSourceInterface*>(s), v});
  }
  void OnPaused(RemoteVideoSourceInternalInterface* s, bool v) {
    events.push_back({"paused", static_cast<MediaSourceInterface*>(s), v});
  }
  void OnRenderer(RemoteVideoSourceInternalInterface* s, const rtc::scoped_refptr<RefCountedRenderer>& r) {
    events.push_back({"renderer", static_cast<MediaSourceInterface*>(s), r != nullptr});
  }
  void OnRequest(RemoteVideoSourceInternalInterface* s, const streams::StreamRequest&,
                 const streams::StreamRequest& now) {
    events.push_back({"request", static_cast<MediaSourceInterface*>(s), now.send});
  }
};

const void* ProxyTestId(RemoteVideoSourceProxy* proxy) { return static_cast<MediaSourceInterface*>(proxy); }

// A swap signals exactly the visible values that differ between the old and
// the new instance, each once, with the new value and the proxy as source.
TEST(RemoteVideoSourceProxyTest, SwapSignalsOnlyRealChanges) {
  const struct {
    const char* name;
    ProxyTestStreamState before, after;
    std::vector<std::pair<std::string, bool>> want;
  } cases[] = {
      {"nothing differs", {}, {}, {}},
      {"all the same, all set", {true, false, true}, {true, false, true}, {}},
      {"unmuted to muted", {}, {.muted = true}, {{"mute", true}}},
      {"muted to unmuted", {.muted = true}, {}, {{"mute", false}}},
      {"croppable lost", {}, {.croppable = false}, {{"croppable", false}}},
      {"downlink resumed", {.paused = true}, {}, {{"paused", false}}},
      {"everything differs", {}, {true, false, true}, {{"mute", true}, {"croppable", false}, {"paused", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto proxy = MakeRemoteVideoSourceProxy(ProxyTestVideo("old", 1, c.before));
    ProxyTestListener listener;
    listener.Watch(proxy.get());

    proxy->set_instance(ProxyTestVideo("new", 2, c.after));

    ASSERT_EQ(listener.events.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(listener.events[i].kind, c.want[i].first);
      EXPECT_EQ(listener.events[i].value, c.want[i].second);
      EXPECT_EQ(listener.events[i].source, ProxyTestId(proxy.get()));
    }
    EXPECT_EQ(proxy->muted(), c.after.muted);
    EXPECT_EQ(proxy->is_croppable(), c.after.croppable);
    EXPECT_EQ(proxy->downlink_paused(), c.after.paused);
  }
}

// The renderer, the request and the timestamp move to the new instance; the
// old one is left bare, and listeners hear nothing of the move.
TEST(RemoteVideoSourceProxyTest, SwapMovesRendererRequestAndTimestamp) {
  auto old_instance = ProxyTestVideo("old", 1);
  auto new_instance = ProxyTestVideo("new", 2);
  auto proxy = MakeRemoteVideoSourceProxy(old_instance);
  auto renderer = rtc::make_ref_counted<ProxyTestRenderer>();
  streams::StreamRequest request;
  request.send = true;
  request.resolution = streams::StreamResolution{640, 360, 30};
  proxy->SetRenderer(renderer);
  proxy->SetVideoRequest(request);
  const auto stamp = platform::dispatch::WallTime(std::chrono::seconds(1234));
  proxy->set_timestamp(stamp);
  ProxyTestListener listener;
  listener.Watch(proxy.get());

  proxy->set_instance(new_instance);

  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(new_instance->renderer(), renderer);
  EXPECT_EQ(new_instance->video_request(), request);
  EXPECT_EQ(new_instance->timestamp(), stamp);
  EXPECT_EQ(old_instance->renderer(), nullptr);
  EXPECT_EQ(old_instance->video_request(), streams::StreamRequest());
  EXPECT_EQ(proxy->renderer(), renderer);
  EXPECT_EQ(proxy->resource_id(), new_instance->resource_id());
  EXPECT_EQ(proxy->stream_params().first_ssrc(), 2u);
}

// After a swap the proxy relays each change of the new instance once, with
// itself as source, and nothing of the old one.
TEST(RemoteVideoSourceProxyTest, RelaysTheCurrentInstanceOnly) {
  auto old_instance = ProxyTestVideo("old", 1);
  auto new_instance = ProxyTestVideo("new", 2);
  auto proxy = MakeRemoteVideoSourceProxy(old_instance);
  proxy->set_instance(new_instance);
  ProxyTestListener listener;
  listener.Watch(proxy.get());
  auto renderer = rtc::make_ref_counted<ProxyTestRenderer>();
  streams::StreamRequest request;
  request.send = true;

  const struct {
    const char* kind;
    std::function<void(RemoteVideoSourceInternalInterface*)> change;
  } changes[] = {
      {"mute", [](RemoteVideoSourceInternalInterface* s) { s->set_muted(true); }},
      {"croppable", [](RemoteVideoSourceInternalInterface* s) { s->set_croppable(false); }},
      {"paused", [](RemoteVideoSourceInternalInterface* s) { s->set_downlink_paused(true); }},
      {"renderer", [&](RemoteVideoSourceInternalInterface* s) { s->SetRenderer(renderer); }},
      {"request", [&](RemoteVideoSourceInternalInterface* s) { s->SetVideoRequest(request); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.kind);
    listener.events.clear();
    c.change(old_instance.get());
    EXPECT_TRUE(listener.events.empty());
    c.change(new_instance.get());
    c.change(new_instance.get());  // no change: no second signal
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].kind, c.kind);
    EXPECT_EQ(listener.events[0].source, ProxyTestId(proxy.get()));
  }
  // Changes made through the proxy reach the current instance.
  proxy->set_muted(false);
  EXPECT_FALSE(new_instance->muted());
  proxy->set_downlink_paused(false);
  EXPECT_FALSE(new_instance->downlink_paused());
}

// Identity: one key across swaps, in sets and in text; the kit's key object
// is the proxy itself.
TEST(RemoteVideoSourceProxyTest, KeepsIdentityAcrossSwaps) {
  auto first = ProxyTestVideo("a", 1);
  auto proxy = MakeRemoteVideoSourceProxy(first);
  RemoteVideoSourceSet set;
  set.insert(proxy);
  for (uint32_t ssrc : {2u, 3u}) {
    auto next = ProxyTestVideo("s" + std::to_string(ssrc), ssrc);
    proxy->set_instance(next);
    EXPECT_TRUE(set.contains(next)) << "an instance with the proxy's key is the same entry";
    EXPECT_TRUE(set.contains(kProxyTestKey));
    EXPECT_EQ(proxy->media_source().get(), static_cast<MediaSourceInterface*>(proxy.get()));
    EXPECT_EQ(proxy->ToString(), "[video:endpoint-1/s1]");
    EXPECT_EQ(proxy->endpoint_id(), "endpoint-1");
    EXPECT_EQ(proxy->source_id(), "s1");
  }
  EXPECT_FALSE(set.insert(MakeRemoteVideoSourceProxy(first)).second);
  EXPECT_FALSE(set.contains(ProxyTestVideo("a", 1, {}, {"endpoint-1", "s2"})));
}

TEST(RemoteAudioSourceProxyTest, KeepsItsLevelAndSignalsMuteChangesOnly) {
  auto proxy = MakeRemoteAudioSourceProxy(ProxyTestAudio("a", 1));
  proxy->set_audio_level(7.0f);
  int mute_signals = 0;
  bool last_muted = false;
  const void* last_source = nullptr;
  struct Sink : sigslot::has_slots<> {
    std::function<void(MediaSourceInterface*, bool)> fn;
    void On(MediaSourceInterface* s, bool m) { fn(s, m); }
  } sink;
  sink.fn = [&](MediaSourceInterface* s, bool m) {
    ++mute_signals;
    last_muted = m;
    last_source = s;
  };
  proxy->SignalMuteStateChanged.connect(&sink, &Sink::On);

  proxy->set_instance(ProxyTestAudio("b", 2, /*muted=*/false));
  EXPECT_EQ(mute_signals, 0);
  auto muted_instance = ProxyTestAudio("c", 3, /*muted=*/true);
  proxy->set_instance(muted_instance);
  EXPECT_EQ(mute_signals, 1);
  EXPECT_TRUE(last_muted);
  EXPECT_EQ(last_source, static_cast<MediaSourceInterface*>(proxy.get()));

  EXPECT_EQ(proxy->audio_level(), 7.0f);
  EXPECT_EQ(muted_instance->audio_level(), 0.0f) << "the level is the proxy's own";
  EXPECT_EQ(proxy->ToString(), "[audio:endpoint-1/s1]");
  EXPECT_EQ(proxy->media_type(), MediaType::kAudio);
  EXPECT_FALSE(proxy->is_local());
}

TEST(RemoteVideoSourceProxyDeathTest, RefusesSwapsThatBreakIdentity) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto instance = ProxyTestVideo("a", 1);
  auto proxy = MakeRemoteVideoSourceProxy(instance);
  EXPECT_DEATH(proxy->set_instance(nullptr), "Instance must be non-null.");
  EXPECT_DEATH(proxy->set_instance(instance), "Can't set instance back to itself.");
  EXPECT_DEATH(proxy->set_instance(ProxyTestVideo("b", 2, {}, {"endpoint-2", "s1"})), "Can't change proxy endpoint id.");
  EXPECT_DEATH(proxy->set_instance(ProxyTestVideo("b", 2, {}, {"endpoint-1", "s2"})), "Can't change proxy source id.");
  EXPECT_DEATH(MakeRemoteAudioSourceProxy(nullptr), "Instance must be non-null.");
}

}  // namespace
}  // namespace stennic
