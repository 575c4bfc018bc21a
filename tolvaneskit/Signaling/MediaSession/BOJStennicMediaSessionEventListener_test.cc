#include "tolvaneskit/Signaling/MediaSession/BOJStennicMediaSessionEventListener.h"

#include <api/make_ref_counted.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/testing/fake_media_session.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
using stennic::testing::FakeCurrentSpeakerMonitor;
using stennic::testing::FakeLocalAudioSource;
using stennic::testing::FakeLocalVideoSource;
using stennic::testing::FakeMediaSession;
using stennic::testing::FakeRemoteAudioSource;
using stennic::testing::FakeRemoteVideoSource;
using Handler = BOJStennicMediaSessionEventHandler;

class ListenerEventsTest : public ::testing::Test {
 protected:
  ListenerEventsTest() : thread_(&queue_), session_(&queue_) {
    runOnSignaling([&] {
      localVideo_ = session_.CreateLocalVideoSource();
      session_.AddLocalVideoSource(localVideo_);
    });
    handler_ = makeHandler();
  }

  void runOnSignaling(std::function<void()> block) {
    thread_.execute(std::move(block));
    queue_.runUntilIdle();
  }

  // Records every event as text; notes any call off the signalling thread.
  void note(std::string event) {
    if (!thread_.check()) offThread_ = true;
    events_.push_back(std::move(event));
  }
  template <class T>
  std::string same(const T& got, const T& sent) {
    return &got == &sent ? "same" : "copy";
  }

  std::shared_ptr<Handler> makeHandler() {
    auto h = std::make_shared<Handler>();
    h->onMediaStateChanged = [this](int s, int r) { note("state " + std::to_string(s) + "/" + std::to_string(r)); };
    h->onMediaSessionIDAvailable = [this](const std::string& id) { note("id " + id); };
    h->onRemoteVideoSourcesChanged = [this](const auto& hint) {
      note("video +" + std::to_string(hint.added.size()) + " -" + std::to_string(hint.removed.size()));
    };
    h->onRemoteAudioSourcesChanged = [this](const auto& hint) {
      note("audio +" + std::to_string(hint.added.size()) + " -" + std::to_string(hint.removed.size()));
    };
    h->didChangeLocalAudioLevels = [this](const auto& local, const auto& remote) {
      note("levels " + same(local, levelsLocal_) + "/" + same(remote, levelsRemote_));
    };
    h->onFirstPacketReceived = [this](int type) { note("first " + std::to_string(type)); };
    h->onInitialRemoteSourceSyncComplete = [this] { note("sync"); };
    h->onBandwidthEstimateGenerated = [this](const auto& dp) { note("bwe " + same(dp, bwe_)); };
    h->onMeetingsPushReceived = [this](const auto& m) { note("push " + same(m, push_)); };
    h->onViewerResourceReceived = [this](const auto& m) { note("viewer " + same(m, viewer_)); };
    h->onCaptionsEventReceived = [this](const auto& m) { note("captions " + same(m, captions_)); };
    h->onCaptionsEnabledUpdate = [this](bool on) { note(std::string("captionsEnabled ") + (on ? "1" : "0")); };
    h->onCloudDenoiserEnabledStateUpdate = [this](int s) { note("denoiser " + std::to_string(s)); };
    h->onCloudBlurStateChanged = [this](sdk::CloudBlurState& m) {
      note("blur " + std::to_string(m.state()) + "/" + std::to_string(m.radius()) + " " + same<sdk::CloudBlurState>(m, blur_));
      m.set_radius(99);  // Must not reach the sender's message.
    };
    h->onLocalDownstreamAvailabilityUpdated = [this](bool on) { note(std::string("downstream ") + (on ? "1" : "0")); };
    h->onCaptionsLanguageUpdate = [this](Handler::Language c, Handler::Language s, bool on) {
      note("language " + std::to_string(c) + "/" + std::to_string(s) + "/" + (on ? "1" : "0"));
    };
    h->onReactionsReceivedEvent = [this](const auto& m) { note("reactions " + same(m, reactions_)); };
    h->onK12vSyncUpdateReceivedEvent = [this](const auto& m) { note("k12v " + same(m, k12v_)); };
    h->onIncomingVideoRequestChanged = [this](const stennic::StreamRequest& r) {
      note("request " + std::to_string(r.width) + "x" + std::to_string(r.height) + " " + same(r, request_));
    };
    h->onAudioScreenshareSampleRateChanged = [this](int rate) { note("rate " + std::to_string(rate)); };
    h->onSignalInitialRemoteMediaStateReceived = [this](const auto& m) { note("initial " + same(m, initial_)); };
    h->onMuteStateChanged = [this](const rtc::scoped_refptr<stennic::MediaSourceInterface>& s) {
      note("mute " + s->endpoint_id() + " " + (s->muted() ? "1" : "0"));
    };
    h->onIsCroppableChanged = [this](stennic::VideoSourceInterface* s) {
      note("croppable " + s->endpoint_id() + " " + (s->is_croppable() ? "1" : "0"));
    };
    return h;
  }

  struct Row {
    const char* name;
    std::function<void(ListenerEventsTest&)> emit;
    std::function<void(Handler&)> unimplement;
    std::string expected;
  };

  // One row per signal the listener connects, in its connection order.
  std::vector<Row> rows() {
    return {
        {"media state", [](auto& t) { t.session_.SignalMediaStateChanged(sdk::CONNECTED, sdk::NETWORK); },
         [](Handler& h) { h.onMediaStateChanged = nullptr; }, "state 3/3"},
        {"session id", [](auto& t) { t.session_.SignalMediaSessionIdChanged("ms-1"); },
         [](Handler& h) { h.onMediaSessionIDAvailable = nullptr; }, "id ms-1"},
        {"remote video",
         [](auto& t) { t.session_.addRemoteVideoSource(rtc::make_ref_counted<FakeRemoteVideoSource>("e1", "p1")); },
         [](Handler& h) { h.onRemoteVideoSourcesChanged = nullptr; }, "video +1 -0"},
        {"remote audio", [](auto& t) { t.session_.addRemoteAudioSource(rtc::make_ref_counted<FakeRemoteAudioSource>("e1")); },
         [](Handler& h) { h.onRemoteAudioSourcesChanged = nullptr; }, "audio +1 -0"},
        {"audio levels", [](auto& t) { t.session_.SignalAudioLevels(t.levelsLocal_, t.levelsRemote_); },
         [](Handler& h) { h.didChangeLocalAudioLevels = nullptr; }, "levels same/same"},
        {"first packet", [](auto& t) { t.session_.SignalFirstPacketReceived(stennic::MediaType::kVideo); },
         [](Handler& h) { h.onFirstPacketReceived = nullptr; }, "first 1"},
        {"source sync", [](auto& t) { t.session_.SignalInitialSourceSyncComplete(); },
         [](Handler& h) { h.onInitialRemoteSourceSyncComplete = nullptr; }, "sync"},
        {"bandwidth", [](auto& t) { t.session_.SignalBandwidthEstimateGenerated(&t.session_, t.bwe_); },
         [](Handler& h) { h.onBandwidthEstimateGenerated = nullptr; }, "bwe same"},
        {"push", [](auto& t) { t.session_.SignalPushNotification(t.push_); },
         [](Handler& h) { h.onMeetingsPushReceived = nullptr; }, "push same"},
        {"viewer", [](auto& t) { t.session_.SignalViewerResourceReceived(t.viewer_); },
         [](Handler& h) { h.onViewerResourceReceived = nullptr; }, "viewer same"},
        {"captions", [](auto& t) { t.session_.SignalCaptionsEvent(t.captions_); },
         [](Handler& h) { h.onCaptionsEventReceived = nullptr; }, "captions same"},
        {"captions enabled", [](auto& t) { t.session_.SignalCaptionsEnabledChanged(true); },
         [](Handler& h) { h.onCaptionsEnabledUpdate = nullptr; }, "captionsEnabled 1"},
        {"denoiser", [](auto& t) { t.session_.SignalCloudDenoiserEnabledStateChanged(sdk::CLOUD_DENOISER_DISABLED); },
         [](Handler& h) { h.onCloudDenoiserEnabledStateUpdate = nullptr; }, "denoiser 3"},
        {"blur", [](auto& t) { t.session_.SignalCloudBlurStateChanged(t.blur_); },
         [](Handler& h) { h.onCloudBlurStateChanged = nullptr; }, "blur 1/8 copy"},
        {"downstream", [](auto& t) { t.session_.SignalLocalDownstreamAvailabilityChanged(false); },
         [](Handler& h) { h.onLocalDownstreamAvailabilityUpdated = nullptr; }, "downstream 0"},
        {"language",
         [](auto& t) {
           t.session_.SignalCaptionsLanguageChanged(chat::frontend::tolvanes::EN_US,
                                                    static_cast<stennic::CaptionSupportedLanguage>(0), true);
         },
         [](Handler& h) { h.onCaptionsLanguageUpdate = nullptr; }, "language 1/0/1"},
        {"reactions", [](auto& t) { t.session_.SignalReactionsReceived(t.reactions_); },
         [](Handler& h) { h.onReactionsReceivedEvent = nullptr; }, "reactions same"},
        {"co-activity", [](auto& t) { t.session_.SignalK12vSyncUpdateReceived(t.k12v_); },
         [](Handler& h) { h.onK12vSyncUpdateReceivedEvent = nullptr; }, "k12v same"},
        {"stream request",
         [](auto& t) { t.localVideo_->SignalStreamRequestChanged(t.localVideo_, t.request_); },
         [](Handler& h) { h.onIncomingVideoRequestChanged = nullptr; }, "request 640x360 same"},
        {"sample rate", [](auto& t) { t.session_.SignalAudioScreenshareSampleRateChanged(48000); },
         [](Handler& h) { h.onAudioScreenshareSampleRateChanged = nullptr; }, "rate 48000"},
        {"initial media state", [](auto& t) { t.session_.SignalInitialRemoteMediaState(t.initial_); },
         [](Handler& h) { h.onSignalInitialRemoteMediaStateReceived = nullptr; }, "initial same"},
    };
  }

  platform::rtc::ManualTaskQueue queue_;
  BOJSharedSignalingThread thread_;
  FakeMediaSession session_;
  rtc::scoped_refptr<stennic::LocalVideoSourceInterface> localVideo_;
  std::shared_ptr<Handler> handler_;
  std::vector<std::string> events_;
  bool offThread_ = false;

  std::vector<rtc::scoped_refptr<stennic::LocalAudioSourceInterface>> levelsLocal_{
      rtc::make_ref_counted<FakeLocalAudioSource>()};
  stennic::SourceSet<stennic::RemoteAudioSourceInterface> levelsRemote_;
  CallPerfLogEntry_DataPoint_Media bwe_;
  chat::frontend::tolvanes::PushNotification push_;
  communication::media::viewer::ViewerChannelToClient viewer_;
  communication::meetings::captions::CaptionsEvent captions_;
  communication::meetings::reactions::ReactionsChannelToClient reactions_;
  communication::meetings::k12vsync::ActivityStateUpdate k12v_;
  sdk::InitialRemoteMediaState initial_;
  sdk::CloudBlurState blur_ = [] {
    sdk::CloudBlurState b;
    b.set_state(1);
    b.set_radius(8);
    return b;
  }();
  stennic::StreamRequest request_{.send = true, .width = 640, .height = 360, .frame_rate = 30};
};

TEST_F(ListenerEventsTest, EachSignalReachesItsHandlerMethodOnTheSignalingThreadUnlessUnimplemented) {
  std::unique_ptr<BOJStennicMediaSessionEventListener> listener;
  runOnSignaling([&] { listener = std::make_unique<BOJStennicMediaSessionEventListener>(&session_, handler_); });
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    events_.clear();
    runOnSignaling([&] { row.emit(*this); });
    EXPECT_EQ(events_, std::vector<std::string>{row.expected});

    // Without that method the event is dropped; the others still arrive.
    Handler saved = *handler_;
    row.unimplement(*handler_);
    events_.clear();
    const bool rowIsSentinel = row.name == std::string("first packet");
    runOnSignaling([&] {
      row.emit(*this);
      if (rowIsSentinel) {
        session_.SignalCaptionsEnabledChanged(true);
      } else {
        session_.SignalFirstPacketReceived(stennic::MediaType::kAudio);
      }
    });
    EXPECT_EQ(events_, std::vector<std::string>{rowIsSentinel ? "captionsEnabled 1" : "first 0"});
    *handler_ = saved;
  }
  EXPECT_FALSE(offThread_);
  EXPECT_EQ(blur_.radius(), 8) << "the handler changed the sender's message";
  runOnSignaling([&] { listener.reset(); });
}

TEST_F(ListenerEventsTest, ReleasedHandlerGetsNothing) {
  std::unique_ptr<BOJStennicMediaSessionEventListener> listener;
  runOnSignaling([&] { listener = std::make_unique<BOJStennicMediaSessionEventListener>(&session_, handler_); });
  handler_.reset();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    runOnSignaling([&] { row.emit(*this); });
  }
  EXPECT_TRUE(events_.empty());
  runOnSignaling([&] { listener.reset(); });
}

TEST_F(ListenerEventsTest, ReplacedListenerDeliversEachSignalOnce) {
  std::unique_ptr<BOJStennicMediaSessionEventListener> listener;
  runOnSignaling([&] {
    listener = std::make_unique<BOJStennicMediaSessionEventListener>(&session_, handler_);
    listener = std::make_unique<BOJStennicMediaSessionEventListener>(&session_, handler_);
  });
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    events_.clear();
    runOnSignaling([&] { row.emit(*this); });
    EXPECT_EQ(events_, std::vector<std::string>{row.expected});
  }
  // Gone: nothing arrives, nothing dangles.
  events_.clear();
  runOnSignaling([&] {
    listener.reset();
    for (const Row& row : rows()) row.emit(*this);
  });
  EXPECT_TRUE(events_.empty());
}

TEST_F(ListenerEventsTest, SessionWithoutLocalVideoSourceStillDeliversTheRest) {
  FakeMediaSession bare(&queue_);
  std::unique_ptr<BOJStennicMediaSessionEventListener> listener;
  runOnSignaling([&] {
    listener = std::make_unique<BOJStennicMediaSessionEventListener>(&bare, handler_);
    bare.SignalMediaStateChanged(sdk::CONNECTING, sdk::MEDIA_STATE_CHANGE_REASON_UNSPECIFIED);
    bare.SignalInitialRemoteMediaState(initial_);
    localVideo_->SignalStreamRequestChanged(localVideo_, request_);  // Another session's source.
    listener.reset();
  });
  EXPECT_EQ(events_, (std::vector<std::string>{"state 2/0", "initial same"}));
}

TEST_F(ListenerEventsTest, RemoteSourceSignalsFollowConnectAndDisconnect) {
  auto audio = rtc::make_ref_counted<FakeRemoteAudioSource>("a1");
  auto video = rtc::make_ref_counted<FakeRemoteVideoSource>("v1", "p1");
  std::unique_ptr<BOJStennicMediaSessionEventListener> listener;
  runOnSignaling([&] { listener = std::make_unique<BOJStennicMediaSessionEventListener>(&session_, handler_); });
  auto changeAll = [&] {
    audio->setMuted(true);
    video->setMuted(true);
    video->setCroppable(false);
  };

  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
  } steps[] = {
      {"not connected", [] {}, {}},
      {"audio connected", [&] { listener->ConnectAudioSource(audio); }, {"mute a1 1"}},
      {"video connected too",
       [&] { listener->ConnectVideoSource(video); },
       {"mute a1 1", "mute v1 1", "croppable v1 0"}},
      {"audio disconnected",
       [&] { listener->DisconnectAudioSource(audio); },
       {"mute v1 1", "croppable v1 0"}},
      {"video disconnected", [&] { listener->DisconnectVideoSource(video); }, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    events_.clear();
    runOnSignaling([&] {
      step.act();
      changeAll();
    });
    EXPECT_EQ(events_, step.expected);
  }

  // A source outliving the listener no longer reaches it.
  runOnSignaling([&] {
    listener->ConnectVideoSource(video);
    listener.reset();
  });
  events_.clear();
  runOnSignaling(changeAll);
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(offThread_);
}

TEST_F(ListenerEventsTest, MuteHandlerGetsTheSourceObjectTheKitKeysOn) {
  auto video = rtc::make_ref_counted<FakeRemoteVideoSource>("v1", "p1");
  std::unique_ptr<BOJStennicMediaSessionEventListener> listener;
  std::vector<stennic::MediaSourceInterface*> got;
  handler_->onMuteStateChanged = [&](const rtc::scoped_refptr<stennic::MediaSourceInterface>& s) {
    got.push_back(s.get());
  };
  runOnSignaling([&] {
    listener = std::make_unique<BOJStennicMediaSessionEventListener>(&session_, handler_);
    listener->ConnectVideoSource(video);
    video->setMuted(true);
    listener.reset();
  });
  EXPECT_EQ(got, std::vector<stennic::MediaSourceInterface*>{video->media_source().get()});
}

TEST(CurrentSpeakerListenerTest, ForwardsChangesWhileTheHandlerLives) {
  platform::rtc::ManualTaskQueue queue;
  BOJSharedSignalingThread thread(&queue);
  FakeCurrentSpeakerMonitor monitor;
  auto speaker = rtc::make_ref_counted<FakeRemoteAudioSource>("e7");
  auto handler = std::make_shared<BOJStennicCurrentSpeakerMonitorEventHandler>();
  std::vector<std::string> got;
  handler->onCurrentSpeakerChanged = [&](const rtc::scoped_refptr<stennic::RemoteAudioSourceInterface>& s) {
    got.push_back(std::string(thread.check() ? "" : "off-thread ") + s->endpoint_id());
  };
  auto listener = std::make_shared<std::unique_ptr<BOJStennicCurrentSpeakerMonitorEventListener>>();
  auto run = [&](std::function<void()> block) {
    thread.execute(std::move(block));
    queue.runUntilIdle();
  };

  run([&] {
    *listener = std::make_unique<BOJStennicCurrentSpeakerMonitorEventListener>(&monitor, handler);
    monitor.setCurrentSpeaker(speaker);
  });
  EXPECT_EQ(got, std::vector<std::string>{"e7"});

  // Without the method, or without the handler, nothing arrives.
  handler->onCurrentSpeakerChanged = nullptr;
  run([&] { monitor.setCurrentSpeaker(speaker); });
  handler.reset();
  run([&] { monitor.setCurrentSpeaker(speaker); });
  EXPECT_EQ(got.size(), 1u);

  run([&] {
    listener->reset();
    monitor.setCurrentSpeaker(speaker);
  });
  EXPECT_EQ(got.size(), 1u);
}

}  // namespace
