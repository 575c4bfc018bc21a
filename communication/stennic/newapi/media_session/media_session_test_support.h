#pragma once

// Fakes and fixtures the media session tests share.

#include "communication/stennic/newapi/media_session/media_session.h"

#include <api/peer_connection_interface.h>
#include <api/make_ref_counted.h>
#include <api/task_queue/task_queue_base.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <pc/session_description.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/util/time/clock.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/api/lokset_client.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/factories/signaling_connection_factories.h"
#include "communication/stennic/newapi/local_sources/local_audio_source.h"
#include "communication/stennic/newapi/local_sources/local_sources_test_fakes.h"
#include "communication/stennic/newapi/local_sources/local_video_source.h"
#include "communication/stennic/newapi/media_session/meeting_binding.h"
#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"
#include "communication/stennic/newapi/session_client/kvoz_session_client.h"
#include "communication/stennic/newapi/session_client/las_session_client.h"
#include "communication/stennic/newapi/session_client/mas_session_client.h"
#include "communication/stennic/newapi/stats/stats_manager.h"
#include "communication/stennic/newapi/stats/stats_setup.h"
#include "communication/stennic/newapi/stats/stats_test_fakes.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/newapi/session_helpers/frame_encryption_holder.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/root/stennic_internal.h"
#include "communication/stennic/testing/null_platform_helper.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "platform/dispatch/Clock.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

// Not in an anonymous namespace: the fixtures are shared by the test files
// of this folder, and gtest wants one class per test suite across them.
namespace stennic {

namespace sdk = com::zintra::wolk::mediaengines::sdk;

class SessionTestFactory : public webrtc::PeerConnectionFactoryInterface {
 public:
  void SetOptions(const Options&) override {}
  rtc::scoped_refptr<webrtc::MediaStreamInterface> CreateLocalMediaStream(const std::string&) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::AudioSourceInterface> CreateAudioSource(const cricket::AudioOptions&) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::VideoTrackInterface> CreateVideoTrack(const std::string&,
                                                                   webrtc::VideoTrackSourceInterface*) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::AudioTrackInterface> CreateAudioTrack(const std::string&,
                                                                   webrtc::AudioSourceInterface*) override {
    return nullptr;
  }
  bool StartAecDump(FILE* file, int64_t) override {
    std::fclose(file);
    return false;
  }
  void StopAecDump() override {}
};

class SessionTestLokset : public LoksetClient {
 public:
  void Execute(LoksetRpcInterface* call) override { delete call; }
};

struct SessionTestImpressions {
  std::vector<std::pair<std::string, int32_t>> logged;
  std::vector<std::string> sections;
};

class SessionTestAnalytics : public AnalyticsLogger {
 public:
  explicit SessionTestAnalytics(std::shared_ptr<SessionTestImpressions> out) : out_(std::move(out)) {}
  void LogImpression(const std::string& session_id, int32_t impression) override {
    out_->logged.emplace_back(session_id, impression);
  }
  void LogImpression(const std::string& session_id, int32_t impression,
                     const chat::logging::ImpressionEntry_ImpressionData&) override {
    out_->logged.emplace_back(session_id, impression);
  }
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry&, const std::string&) override {}
  void BeginSection(const std::string& name) override { out_->sections.push_back("begin " + name); }
  void EndSection(const std::string& name) override { out_->sections.push_back("end " + name); }

 private:
  std::shared_ptr<SessionTestImpressions> out_;
};

class SessionTestChannel : public ChannelInterface {
 public:
  explicit SessionTestChannel(cricket::MediaType type) : type_(type) {}
  cricket::MediaType media_type() const override { return type_; }
  void set_enabled(bool) override {}
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>&, const absl::flat_hash_set<std::string>&) override {
    return true;
  }

 private:
  cricket::MediaType type_;
};

class SessionTestTransport : public SessionClientTransportInterface {
 public:
  void CreateMediaSession(std::shared_ptr<CreateMediaSessionCall>) override {}
  void UpdateMediaSession(std::shared_ptr<UpdateMediaSessionCall>) override {}
  void GetMediaSession(std::shared_ptr<GetMediaSessionCall>) override {}
  void JoinViewer(std::shared_ptr<JoinViewerCall>) override {}
};

class SessionTestPlatformHelper : public NullPlatformHelper {
 public:
  explicit SessionTestPlatformHelper(std::string stats_dir) : stats_dir_(std::move(stats_dir)) {}
  bool give_lokset = true;
  bool give_factory = true;
  bool give_transport = true;

  std::shared_ptr<LoksetClient> GetLoksetClient() override {
    return give_lokset ? std::make_shared<SessionTestLokset>() : nullptr;
  }
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> CreatePeerConnectionFactory(
      rtc::scoped_refptr<webrtc::AudioProcessing>*, rtc::scoped_refptr<webrtc::AudioMixer>*,
      webrtc::NetEqControllerFactory*, webrtc::AudioFrameProcessor*) override {
    if (!give_factory) return nullptr;
    return rtc::make_ref_counted<SessionTestFactory>();
  }
  std::shared_ptr<SessionTestImpressions> impressions = std::make_shared<SessionTestImpressions>();
  std::unique_ptr<AnalyticsLogger> NewAnalyticsLogger() override {
    return std::make_unique<SessionTestAnalytics>(impressions);
  }
  std::string stats_path() override { return stats_dir_; }
  std::unique_ptr<SessionClientTransportInterface> CreateMediaSessionClient() override {
    return give_transport ? std::make_unique<SessionTestTransport>() : nullptr;
  }

 private:
  std::string stats_dir_;
};

// The root with a fake media connection.
class SessionTestRoot : public StennicInternal {
 public:
  using StennicInternal::StennicInternal;
  // As a root that cannot build a replacement connection.
  bool refuse_new_cloud_session = false;
  bool CreateNewCloudSession() override {
    return !refuse_new_cloud_session && StennicInternal::CreateNewCloudSession();
  }
  std::unique_ptr<MediaConnectionInterface> CreateMediaConnection(std::unique_ptr<cricket::PortAllocator>) override {
    return std::make_unique<FakeMediaConnection>();
  }
};

inline std::unique_ptr<StennicInternal> MakeSessionTestRoot(const VideoCallOptions& options,
                                                     std::unique_ptr<SessionClientInterface> client,
                                                     BatchSyncManager* batch, PlatformHelperInterface* helper,
                                                     FrameEncryptionHolder* holder, PushProcessor* push) {
  return std::make_unique<SessionTestRoot>(options, std::move(client), batch, helper, holder, push);
}

// A session whose signalling connection is "active" when the test says so,
// standing in for the connection pair.
class PairedTestSession : public MediaSession {
 public:
  using MediaSession::MediaSession;
  bool has_active_signaling = false;
  int signaling_disconnects = 0;
  std::vector<std::string> viewer_requests;
  std::vector<std::function<void(absl::Status)>> viewer_callbacks;

  void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                         const ViewerCallOptions&, const std::string& request_name,
                         std::function<void(absl::Status)> callback) override {
    EXPECT_TRUE(message->rpc_request().has_leave());
    viewer_requests.push_back(request_name);
    viewer_callbacks.push_back(std::move(callback));
  }

 protected:
  bool DisconnectActiveSignaling() override {
    if (!has_active_signaling) return false;
    ++signaling_disconnects;
    return true;
  }
  bool HasActiveConnectionPair() const override { return has_active_signaling; }
};

// Answers the final fetch at once, or never (a connection that drops the
// request and a manager that does not time out).
class SessionTestStatsManager : public StatsManager {
 public:
  using StatsManager::StatsManager;
  bool answer = true;
  int fetches = 0;
  std::vector<MediaConnectionInterface*> monitored;
  void MonitorSession(MediaConnectionInterface* connection) override {
    monitored.push_back(connection);
    StatsManager::MonitorSession(connection);
  }
  void FetchFinalStats() override {
    ++fetches;
    if (answer) SignalFinalStatsDone();
  }
};

class SessionTestQueueAccess : public webrtc::TaskQueueBase {
 public:
  using CurrentSetter = CurrentTaskQueueSetter;
};

struct StateRecorder : sigslot::has_slots<> {
  std::vector<std::pair<MediaState, MediaStateChangeReason>> changes;
  std::vector<std::string> ids;
  std::vector<MediaType> first_packets;
  void OnFirstPacket(MediaType type) { first_packets.push_back(type); }
  void OnState(MediaState state, MediaStateChangeReason reason) { changes.emplace_back(state, reason); }
  void OnId(const std::string& id) { ids.push_back(id); }
};

using StateList = std::vector<std::pair<MediaState, MediaStateChangeReason>>;

class MediaSessionTest : public ::testing::Test {
 public:
  FakeMediaConnection* connection() { return static_cast<FakeMediaConnection*>(session_->media_connection()); }

 protected:
  MediaSessionTest() : current_(&queue_), helper_(stats_dir_.path()) {}
  ~MediaSessionTest() override {
    session_.reset();
    queue_.runUntilIdle();
  }

  std::unique_ptr<MediaSession> Create(const VideoCallOptions& options) {
    return CreateMediaSessionWithRoot(options, &helper_, KvozClientInfo(), std::nullopt, MakeSessionTestRoot);
  }

  // A session over a set-up root, listened to by |recorder_|.
  PairedTestSession& MakeSession(bool stats_answer = true, const VideoCallOptions& options = VideoCallOptions()) {
    return MakeSessionOf<PairedTestSession>(stats_answer, options);
  }

  template <class Session>
  Session& MakeSessionOf(bool stats_answer, const VideoCallOptions& options) {
    std::unique_ptr<SessionClientInterface> client = std::move(next_session_client_);
    if (!client) client = std::make_unique<KvozSessionClient>(nullptr);
    auto root = MakeSessionTestRoot(options, std::move(client), nullptr, &helper_, nullptr, nullptr);
    EXPECT_TRUE(root->Setup());
    std::unique_ptr<MediaSessionDependencies> dependencies;
    if (with_frame_encryption_holder_) {
      dependencies = std::make_unique<MediaSessionDependencies>(nullptr, nullptr, &helper_, nullptr, nullptr,
                                                                std::make_unique<FrameEncryptionHolder>());
    }
    auto session = std::make_unique<Session>(std::move(root), std::move(dependencies), KvozClientInfo(),
                                             util::Clock::RealClock(), nullptr, false);
    auto stats = std::make_unique<SessionTestStatsManager>(
        session.get(),
        AcquireDefaultStatsUploader(&helper_, KvozClientInfo(), VideoCallOptions(), util::Clock::RealClock()),
        util::Clock::RealClock(), StatsLogIdentity());
    stats->answer = stats_answer;
    stats_ = stats.get();
    session->set_stats_manager_for_testing(std::move(stats));
    session->SignalMediaStateChanged.connect(&recorder_, &StateRecorder::OnState);
    session->SignalMediaSessionIdChanged.connect(&recorder_, &StateRecorder::OnId);
    session->SignalFirstPacketReceived.connect(&recorder_, &StateRecorder::OnFirstPacket);
    Session& out = *session;
    session_ = std::move(session);
    return out;
  }

  platform::dispatch::ScopedManualClock dispatch_clock_;
  platform::rtc::ManualTaskQueue queue_;
  SessionTestQueueAccess::CurrentSetter current_;
  StatsTestDirectory stats_dir_;
  SessionTestPlatformHelper helper_;
  StateRecorder recorder_;
  SessionTestStatsManager* stats_ = nullptr;
  // The next session made gets dependencies with a frame-encryption holder.
  bool with_frame_encryption_holder_ = false;
  // The root of the next session made gets this client when set.
  std::unique_ptr<SessionClientInterface> next_session_client_;
  std::unique_ptr<MediaSession> session_;
};

// What the test factory's signalling connections saw.
struct SessionTestSignalingLog {
  std::vector<std::pair<MediaConnectionInterface*, std::string>> created;
  // Per created connection: whether it was asked for after a failover.
  std::vector<bool> after_failover;
  int disconnects = 0;
  int video_request_groups = 0;
  std::vector<std::string> destroyed;
};

// A signalling connection whose state the test drives.
class SessionTestSignaling : public SignalingConnectionInterface, public ViewerMessageSenderInterface {
 public:
  SessionTestSignaling(std::string id, SessionState state, SessionTestSignalingLog* log)
      : id_(std::move(id)), state_(state), log_(log) {}
  ~SessionTestSignaling() override { log_->destroyed.push_back(id_); }
  std::string id() const override { return id_; }
  SessionState session_state() const override { return state_; }
  void Disconnect() override { ++log_->disconnects; }
  void SetLocalDescription(const cricket::SessionDescription*) override {}
  const cricket::SessionDescription* remote_description() const override { return nullptr; }
  const std::vector<cricket::Candidate>& remote_candidates() const override { return candidates_; }
  RemoteVideoSourceSet video_sources() const override { return videos; }
  RemoteAudioSourceSet audio_sources() const override { return audios; }
  void BeginVideoRequestGroup() override { ++log_->video_request_groups; }
  void EndVideoRequestGroup() override {}
  streams::StreamRequest GetStreamRequest(uint32_t ssrc) override {
    auto found = stream_requests.find(ssrc);
    return found == stream_requests.end() ? streams::StreamRequest() : found->second;
  }
  void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient>,
                         const ViewerCallOptions&, const std::string& request_name,
                         std::function<void(absl::Status)> callback) override {
    viewer_requests.push_back(request_name);
    callback(absl::OkStatus());
  }

  // As a real connection: the state changes, then the signal.
  void SetState(SessionState state, MediaStateChangeReason reason) {
    state_ = state;
    SignalSessionStateChanged(this, state, reason);
  }
  // As a real connection: the sets change, then the signal.
  void ChangeVideo(VideoSourceChangeHint hint) {
    for (const auto& source : hint.removed) videos.erase(source);
    for (const auto& source : hint.added) videos.insert(source);
    SignalRemoteVideoSourcesChanged(this, hint);
  }
  void ChangeAudio(AudioSourceChangeHint hint) {
    for (const auto& source : hint.removed) audios.erase(source);
    for (const auto& source : hint.added) audios.insert(source);
    SignalRemoteAudioSourcesChanged(this, hint);
  }

  // As a real connection: stored, then the signal.
  void RequestStream(uint32_t ssrc, const streams::StreamRequest& request) {
    stream_requests[ssrc] = request;
    SignalStreamRequestChanged(this, static_cast<int>(ssrc), request);
  }

  RemoteVideoSourceSet videos;
  RemoteAudioSourceSet audios;
  std::map<uint32_t, streams::StreamRequest> stream_requests;
  std::vector<std::string> viewer_requests;

 private:
  std::string id_;
  SessionState state_;
  SessionTestSignalingLog* log_;
  std::vector<cricket::Candidate> candidates_;
};

class SessionTestSignalingFactory : public SignalingConnectionFactoryInterface {
 public:
  SessionTestSignalingFactory(SessionTestSignalingLog* log, SignalingConnectionInterface::SessionState initial)
      : log_(log), initial_(initial) {}
  std::unique_ptr<SignalingConnectionInterface> Create(MediaConnectionInterface* media_connection,
                                                       const std::string& media_session_id) override {
    log_->created.emplace_back(media_connection, media_session_id);
    log_->after_failover.push_back(next_after_failover_);
    next_after_failover_ = false;
    auto connection = std::make_unique<SessionTestSignaling>(media_session_id, initial_, log_);
    connection->videos = next_videos;
    connection->audios = next_audios;
    connection->stream_requests = next_stream_requests;
    last = connection.get();
    return connection;
  }
  std::unique_ptr<SignalingConnectionInterface> CreateAfterFailover(MediaConnectionInterface* media_connection,
                                                                    const std::string& media_session_id) override {
    next_after_failover_ = true;
    return Create(media_connection, media_session_id);
  }
  SessionTestSignaling* last = nullptr;
  // The sources the next connection starts with (a replacement after a
  // failover knows the call's streams at once).
  RemoteVideoSourceSet next_videos;
  RemoteAudioSourceSet next_audios;
  std::map<uint32_t, streams::StreamRequest> next_stream_requests;

 private:
  SessionTestSignalingLog* log_;
  SignalingConnectionInterface::SessionState initial_;
  bool next_after_failover_ = false;
};

// An answer with an audio content, with or without its codec.
inline std::unique_ptr<cricket::SessionDescription> SessionTestAnswer(bool with_codec) {
  auto description = std::make_unique<cricket::SessionDescription>();
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  if (with_codec) audio->set_codecs({cricket::AudioCodec(111, "opus", 48000, 0, 2)});
  description->AddContent("0", cricket::MediaProtocolType::kRtp, std::move(audio));
  return description;
}

class MediaSessionPairTest : public MediaSessionTest {
 protected:
  // The session's signalling connections write to |log_| when they go: the
  // session must go first.
  ~MediaSessionPairTest() override {
    session_.reset();
    queue_.runUntilIdle();
  }

  MediaSession& MakePairSession(SignalingConnectionInterface::SessionState initial,
                                const VideoCallOptions& options = VideoCallOptions()) {
    MediaSession& session = MakeSessionOf<MediaSession>(true, options);
    factory_ = rtc::make_ref_counted<SessionTestSignalingFactory>(&log_, initial);
    return session;
  }
  void InstallFactory(MediaSession& session) { session.set_signaling_connection_factory(factory_); }
  // The cloud connection (or its replacement) finishes as |id|.
  static void Finish(FakeMediaConnection* cloud, const std::string& id, bool with_codec) {
    cloud->SetRemoteDescription(SessionTestAnswer(with_codec));
    cloud->set_signaling_connection_id(id);
    cloud->SetConnectState(ConnectState::kConnected, sdk::USER_REQUEST);
  }
  // Connected through a pair on "ms-1".
  MediaSession& MakeConnectedSession() {
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected);
    InstallFactory(session);
    session.Connect(MeetingId());
    Finish(connection(), "ms-1", true);
    EXPECT_EQ(session.media_state(), sdk::CONNECTED);
    return session;
  }

  SessionTestSignalingLog log_;
  rtc::scoped_refptr<SessionTestSignalingFactory> factory_;
};

}  // namespace stennic
