// Joining a call's media against a bare libwebrtc call, both on 127.0.0.1.
// "full": the call kit's provider makes the library's session over the real
// media connection; the local meetings service's Kvoz back end adds it on
// its media peer. Timed from prepare+join to CONNECTED with the server's
// numbered channels open, and on to the first decoded remote video frame.
// "bare": two Plan B peer connections on one loopback endpoint (factory
// made beforehand); timed from the offer to the first message on a
// negotiated data channel. Runs alternate. Prints the steps of every full
// run (ms from prepare+join; back-end answers as first seen by polling),
// the medians and the ratios full / bare.
// Both use DTLS-SRTP, whose first session initialises libsrtp (some 200 ms
// of self-tests). The library starts that once per process when its first
// root is set up, so only the first bare run, before any join, pays it: it
// is also printed alone, as a call in a fresh process, with the ratios
// against it.
//
//   media_join_benchmark [--runs=N]   (N from 1 to 50, 3 by default)

#include <api/make_ref_counted.h>
#include <api/peer_connection_interface.h>
#include <api/video/video_frame.h>
#include <rtc_base/third_party/sigslot/sigslot.h>
#include <rtc_base/thread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/mediaconnection/media_connection.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/media_session/media_session.h"
#include "communication/stennic/newapi/remote/remote_media_source.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/root/stennic_internal.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/rtc/LoopbackEndpoint.h"
#include "platform/rtc/LoopbackPeerPair.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"
#include "tolvaneskit/EndToEnd/MediaCallHarness.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/LocalMeetingsService.h"
#include "tools/local-meetings/mediapeer/MediaPeer.h"

namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
namespace tv = chat::frontend::tolvanes;
using platform::dispatch::MainRunLoop;
using MediaJoinClock = std::chrono::steady_clock;

constexpr std::chrono::seconds kMediaJoinWait{20};
constexpr int kMediaJoinMaxRuns = 50;

double mediaJoinMs(MediaJoinClock::time_point from, MediaJoinClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double mediaJoinMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Steps of one run, each kept at its first time.
class MediaJoinSteps {
 public:
  void mark(const std::string& step) {
    std::lock_guard lock(mutex_);
    if (times_.count(step)) return;
    times_[step] = MediaJoinClock::now();
    order_.push_back(step);
  }
  bool has(const std::string& step) const {
    std::lock_guard lock(mutex_);
    return times_.count(step) > 0;
  }
  std::optional<MediaJoinClock::time_point> at(const std::string& step) const {
    std::lock_guard lock(mutex_);
    auto it = times_.find(step);
    if (it == times_.end()) return std::nullopt;
    return it->second;
  }
  void print(MediaJoinClock::time_point start) const {
    std::lock_guard lock(mutex_);
    for (const std::string& step : order_) std::printf("    %8.1f ms  %s\n", mediaJoinMs(start, times_.at(step)), step.c_str());
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, MediaJoinClock::time_point> times_;
  std::vector<std::string> order_;
};

// ---------------------------------------------------------------- full path

// Marks the session's and the connection's events as steps; slots run on
// the signalling thread.
class MediaJoinListener : public sigslot::has_slots<> {
 public:
  explicit MediaJoinListener(MediaJoinSteps& steps) : steps_(steps) {}

  void listenSession(stennic::MediaSession* session) {
    session->SignalMediaStateChanged.connect(this, &MediaJoinListener::onState);
    session->SignalMediaSessionIdChanged.connect(this, &MediaJoinListener::onId);
  }
  void listenConnection(stennic::MediaConnectionInterface* connection) {
    connection_ = connection;
    connection->SignalFirstPacketReceived.connect(this, &MediaJoinListener::onFirstPacket);
  }
  // Signalling thread only.
  stennic::MediaConnectionInterface* connection() const { return connection_; }

 private:
  void onState(stennic::MediaState state, stennic::MediaStateChangeReason) {
    steps_.mark("session " + sdk::MediaState_Name(state));
  }
  void onId(const std::string&) { steps_.mark("session id known"); }
  void onFirstPacket(stennic::ChannelInterface* channel) {
    if (!channel) return;
    steps_.mark(channel->media_type() == cricket::MEDIA_TYPE_VIDEO ? "first video packet"
                : channel->media_type() == cricket::MEDIA_TYPE_AUDIO ? "first audio packet"
                                                                      : "first packet (other)");
  }

  MediaJoinSteps& steps_;
  stennic::MediaConnectionInterface* connection_ = nullptr;
};

class MediaJoinFrameMarker : public stennic::RefCountedRenderer {
 public:
  explicit MediaJoinFrameMarker(MediaJoinSteps& steps) : steps_(steps) {}
  void OnFrame(const webrtc::VideoFrame&) override { steps_.mark("first remote video frame"); }

 private:
  MediaJoinSteps& steps_;
};

struct MediaJoinFullResult {
  bool ok = false;
  std::string error;
  double channelsOpenMs = 0;
  double firstFrameMs = 0;
};

// One join: its own service, REST front, media peer and call, as the
// real-connection end-to-end rows build them.
class MediaJoinFullRun {
 public:
  explicit MediaJoinFullRun(int index)
      : caches_(std::filesystem::temp_directory_path() /
                ("media-join-bench-" + std::to_string(::getpid()) + "-" + std::to_string(index))) {}

  MediaJoinFullResult run() {
    MediaJoinFullResult result;
    if (rest_.start() == 0) return fail(result, "REST front did not start");
    service_.kvoz().install(rest_);
    peer_ = std::make_unique<local_meetings::MediaPeer>(service_.kvoz());
    if (!peer_->ok()) return fail(result, "media peer did not start");
    authorizer_->token = "media-join-bench";
    delegate_->fakeAuthorizer = authorizer_;
    delegate_->accountID = "";
    std::filesystem::create_directories(caches_);
    BOJTolvaneCall& call = makeCall();

    start_ = MediaJoinClock::now();
    call.prepare(2, meetingId());
    call.join(resolveInfo());

    std::string serverId;
    std::optional<std::string> videoTrack;
    bool rendererSet = false;
    auto rendererDone = std::make_shared<std::atomic<bool>>(false);
    auto marker = rtc::make_ref_counted<MediaJoinFrameMarker>(steps_);
    bool done = MainRunLoop::runUntil(
        [&] {
          if (call.isConnected()) steps_.mark("call connected");
          // The back end's log has no times: marked when first seen here.
          for (const local_meetings::KvozLoggedRequest& request : service_.kvoz().requests()) {
            steps_.mark("back end answered " + request.path + " " + std::to_string(request.status));
          }
          if (serverId.empty()) {
            auto ids = service_.kvoz().sessionIds();
            if (!ids.empty()) {
              serverId = ids.front();
              steps_.mark("session added on the peer");
            }
          }
          if (!serverId.empty() && !steps_.has("channels open")) {
            if (auto info = peer_->info(serverId)) {
              if (info->iceConnected) steps_.mark("peer ICE connected");
              if (info->connected) steps_.mark("peer ICE+DTLS connected");
              bool allOpen = !info->channels.empty();
              for (const auto& channel : info->channels) {
                if (channel.negotiated && !channel.open) allOpen = false;
              }
              if (allOpen && steps_.has("session CONNECTED")) steps_.mark("channels open");
            }
          }
          // The down video stream's track renders once video flows, as the
          // end-to-end row does it.
          if (!serverId.empty() && !videoTrack && steps_.has("first video packet")) {
            for (const tv::MediaStream& stream : service_.kvoz().streams(serverId, tv::DOWN)) {
              if (stream.media_type() == tv::VIDEO) videoTrack = stream.participant_id() + "/" + stream.stream_id();
            }
          }
          if (videoTrack && !rendererSet) {
            rendererSet = true;
            BOJSharedSignalingThread::sharedInstance().execute(
                [this, track = *videoTrack, marker, rendererDone] {
                  if (stennic::MediaConnectionInterface* connection = listener_.connection()) {
                    if (stennic::VideoChannelInterface* video = connection->video_channel()) {
                      video->SetRemoteRenderer(track, marker);
                    }
                  }
                  *rendererDone = true;
                });
          }
          return steps_.has("channels open") && steps_.has("first remote video frame");
        },
        kMediaJoinWait);

    std::printf("  full run: steps (ms from prepare+join)\n");
    steps_.print(start_);
    if (!done) {
      fail(result, steps_.has("channels open") ? "no remote video frame in time" : "channels did not open in time");
    } else {
      result.ok = true;
      result.channelsOpenMs = mediaJoinMs(start_, *steps_.at("channels open"));
      result.firstFrameMs = mediaJoinMs(start_, *steps_.at("first remote video frame"));
    }
    MainRunLoop::runUntil([&] { return rendererDone->load() || !rendererSet; }, kMediaJoinWait);
    finish(call);
    return result;
  }

 private:
  static MediaJoinFullResult& fail(MediaJoinFullResult& result, const std::string& why) {
    result.ok = false;
    result.error = why;
    return result;
  }

  BOJTolvaneCall& makeCall() {
    media_e2e::MediaCallParts parts;
    parts.participantLogID = "plog-media-join-bench";
    parts.loksetBaseURL = rest_.baseURL();
    parts.delegate = delegate_;
    parts.bramwisp = bramwisp_;
    parts.statisticsQueue = statisticsQueue_;
    parts.caches = caches_;
    call_ = callMaker_.make(parts, realConnection(), nullptr,
                            [this](stennic::MediaSession* session) { listener_.listenSession(session); });
    return *call_;
  }

  media_e2e::MediaConnectionMaker realConnection() {
    return [this](stennic::StennicInternal& root, std::unique_ptr<cricket::PortAllocator> allocator)
               -> std::unique_ptr<stennic::MediaConnectionInterface> {
      steps_.mark("media connection made");
      auto connection = media_e2e::MakeRealMediaConnection(root, std::move(allocator), caches_.string());
      listener_.listenConnection(connection.get());
      return connection;
    };
  }

  // Leaves, waits for the call to let go, detaches on the signalling thread.
  void finish(BOJTolvaneCall& call) {
    call.leave(3, 0);
    MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaJoinWait);
    std::weak_ptr<BOJTolvaneCall> weak = call_;
    call_.reset();
    MainRunLoop::runUntil([&] { return weak.expired(); }, kMediaJoinWait);
    std::atomic<bool> detached{false};
    BOJSharedSignalingThread::sharedInstance().execute([&] {
      listener_.disconnect_all();
      detached = true;
    });
    MainRunLoop::runUntil([&] { return detached.load(); }, kMediaJoinWait);
    rest_.stop();
    peer_.reset();
    std::filesystem::remove_all(caches_);
  }

  static sdk::MeetingId meetingId() {
    sdk::MeetingId id;
    id.mutable_vosk_id()->set_value("vosk-media-join-bench");
    return id;
  }

  static BOJTolvaneCallResolveInfo resolveInfo() {
    BOJTolvaneCallResolveInfo info;
    info.tolvaneID = "call-media-join-bench";
    info.localParticipantID = "local-media-join-bench";
    info.meetingSpaceID = "space-media-join-bench";
    info.meetingCode = "abc-defg-hij";
    return info;
  }

  local_meetings::LocalMeetingsService service_;
  local_meetings::LocalMeetingsRest rest_{&service_};
  std::unique_ptr<local_meetings::MediaPeer> peer_;
  std::shared_ptr<FakeAuthorizer> authorizer_ = std::make_shared<FakeAuthorizer>();
  std::shared_ptr<FakeLoksetClientDelegate> delegate_ = std::make_shared<FakeLoksetClientDelegate>();
  std::shared_ptr<FakeBramwispManager> bramwisp_ = std::make_shared<FakeBramwispManager>();
  platform::dispatch::QueuePtr statisticsQueue_ =
      platform::dispatch::DispatchQueue::createSerial("media-join-bench.stats");
  std::filesystem::path caches_;
  media_e2e::MediaCallMaker callMaker_;  // outlives call_
  MediaJoinSteps steps_;
  MediaJoinListener listener_{steps_};
  std::shared_ptr<BOJTolvaneCall> call_;
  MediaJoinClock::time_point start_;
};

// ---------------------------------------------------------------- bare pair

// One side's channel of the bare call; told on that side's signalling
// thread.
class MediaJoinBareChannel : public webrtc::DataChannelObserver {
 public:
  std::function<void()> onOpen;
  std::function<void()> onMessage;
  rtc::scoped_refptr<webrtc::DataChannelInterface> channel;

  bool open(webrtc::PeerConnectionInterface& pc) {
    webrtc::DataChannelInit init;
    init.negotiated = true;
    init.id = 1;
    auto created = pc.CreateDataChannelOrError("bench", &init);
    if (!created.ok()) return false;
    channel = created.MoveValue();
    channel->RegisterObserver(this);
    return true;
  }
  void release() {
    onOpen = nullptr;
    onMessage = nullptr;
    if (channel) channel->UnregisterObserver();
    channel = nullptr;
  }
  void OnStateChange() override {
    if (channel && channel->state() == webrtc::DataChannelInterface::kOpen && onOpen) onOpen();
  }
  void OnMessage(const webrtc::DataBuffer&) override {
    if (onMessage) onMessage();
  }
};

// Tells ICE failure of either side.
class MediaJoinBareObserver : public webrtc::PeerConnectionObserver {
 public:
  std::function<void(std::string)> onFailure;
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {}
  void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override {
    if (state == webrtc::PeerConnectionInterface::kIceConnectionFailed && onFailure) onFailure("ICE failed");
  }
};

// One endpoint (factory and threads) made once, for both sides; a fresh
// pair of connections every run.
class MediaJoinBarePair {
 public:
  bool start() {
    endpoint_ = platform::rtc::LoopbackEndpoint::start("Bench Bare");
    return endpoint_ != nullptr;
  }

  // Offer to first message; std::nullopt (and |error|) when it failed.
  std::optional<double> run(std::string& error) {
    struct State {
      std::mutex mutex;
      bool finished = false;
      std::promise<std::string> done;  // empty: the message arrived
      void finish(std::string why) {
        std::lock_guard lock(mutex);
        if (finished) return;
        finished = true;
        done.set_value(std::move(why));
      }
    };
    auto state = std::make_shared<State>();
    auto future = state->done.get_future();
    MediaJoinBareObserver observers[2];
    MediaJoinBareChannel channels[2];
    platform::rtc::LoopbackPeerPair::Options options;
    options.config.sdp_semantics = webrtc::SdpSemantics::kPlanB_DEPRECATED;
    options.firstObserver = &observers[0];
    options.secondObserver = &observers[1];
    options.timeout = kMediaJoinWait;
    auto pair = platform::rtc::LoopbackPeerPair::create(*endpoint_, *endpoint_, options, &error);
    if (!pair) return std::nullopt;
    for (int i = 0; i < 2; ++i) {
      webrtc::PeerConnectionInterface& pc = i == 0 ? pair->first() : pair->second();
      const bool made = endpoint_->onSignaling([&, s = state.get()] {
        observers[i].onFailure = [s](std::string why) { s->finish(std::move(why)); };
        if (i == 0) channels[0].onOpen = [c = &channels[0]] { c->channel->Send(webrtc::DataBuffer("first")); };
        if (i == 1) channels[1].onMessage = [s] { s->finish({}); };
        return channels[i].open(pc);
      });
      if (!made) {
        error = "data channel not made";
        return std::nullopt;
      }
    }

    const MediaJoinClock::time_point start = MediaJoinClock::now();
    std::string negotiation;
    if (!pair->negotiate({}, &negotiation)) state->finish(negotiation);
    std::optional<double> elapsed;
    if (future.wait_for(kMediaJoinWait) == std::future_status::ready) {
      error = future.get();
      if (error.empty()) elapsed = mediaJoinMs(start, MediaJoinClock::now());
    } else {
      state->finish("timed out");
      error = "timed out";
    }
    for (int i = 0; i < 2; ++i) {
      endpoint_->onSignaling([&] {
        observers[i].onFailure = nullptr;
        channels[i].release();
      });
    }
    pair.reset();
    return elapsed;
  }

 private:
  std::unique_ptr<platform::rtc::LoopbackEndpoint> endpoint_;
};

int mediaJoinRunsFlag(int argc, char** argv) {
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      char* end = nullptr;
      long value = std::strtol(arg.c_str() + 7, &end, 10);
      if (!end || *end != '\0' || value < 1 || value > kMediaJoinMaxRuns) {
        std::fprintf(stderr, "--runs wants a number from 1 to %d\n", kMediaJoinMaxRuns);
        return -1;
      }
      runs = static_cast<int>(value);
    } else {
      std::fprintf(stderr, "usage: %s [--runs=N]\n", argv[0]);
      return -1;
    }
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = mediaJoinRunsFlag(argc, argv);
  if (runs < 0) return 2;
  MainRunLoop::markMainThread();

  std::vector<double> bare, channelsOpen, firstFrame;
  std::optional<double> firstBare;
  MediaJoinBarePair pair;
  if (!pair.start()) {
    std::fprintf(stderr, "bare: no peer-connection factory\n");
    return 1;
  }
  // Interleaved, so a busy machine weighs on both sides alike.
  for (int i = 0; i < runs; ++i) {
    std::string error;
    if (auto ms = pair.run(error)) {
      std::printf("  bare run %d: %.1f ms offer -> first message\n", i + 1, *ms);
      if (i == 0) firstBare = *ms;
      bare.push_back(*ms);
    } else {
      std::printf("  bare run %d failed: %s\n", i + 1, error.c_str());
    }
    MediaJoinFullRun run(i);
    MediaJoinFullResult result = run.run();
    if (result.ok) {
      std::printf("  full run %d: %.1f ms to channels open, %.1f ms to first remote video frame\n", i + 1,
                  result.channelsOpenMs, result.firstFrameMs);
      channelsOpen.push_back(result.channelsOpenMs);
      firstFrame.push_back(result.firstFrameMs);
    } else {
      std::printf("  full run %d failed: %s\n", i + 1, result.error.c_str());
    }
  }

  if (bare.empty() || channelsOpen.empty()) {
    std::printf("not enough successful runs for a ratio\n");
    return 1;
  }
  const double bareMedian = mediaJoinMedian(bare);
  const double openMedian = mediaJoinMedian(channelsOpen);
  const double frameMedian = mediaJoinMedian(firstFrame);
  std::printf("median bare offer -> first message:          %8.1f ms (%zu runs)\n", bareMedian, bare.size());
  std::printf("median full join -> connected, channels open: %8.1f ms (%zu runs)\n", openMedian,
              channelsOpen.size());
  std::printf("median full join -> first remote video frame: %8.1f ms\n", frameMedian);
  std::printf("ratio full (first frame) / bare: %.2f\n", frameMedian / bareMedian);
  std::printf("ratio full (channels open) / bare: %.2f (goal <= 1.5)\n", openMedian / bareMedian);
  // The first bare run comes before any join, so it alone still pays
  // libsrtp's initialisation, as a call in a fresh process does.
  if (firstBare) {
    std::printf("first bare run (fresh process):               %8.1f ms\n", *firstBare);
    std::printf("ratio full (channels open) / first bare: %.2f; (first frame) / first bare: %.2f\n",
                openMedian / *firstBare, frameMedian / *firstBare);
  }
  return 0;
}
