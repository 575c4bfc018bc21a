#pragma once

// The media library's media session: what the call kit holds for one call.
// The factory assembles the Kvoz client, the batch sync manager, the push
// processor, the media-session RPC client and the root, sets the root up and
// hands all of it to the session. The session walks the media state
// INITIALIZED -> CONNECTING (-> WAITING) -> CONNECTED -> DISCONNECTED and
// reports every change through SignalMediaStateChanged. Once the cloud
// connection finished and the meeting binding installed its signalling
// factory, the session talks to the meeting through a connection pair; a
// server failover moves it to a pair on a replacement cloud connection.
// Threading: signalling thread only (the task queue current at
// construction); delayed work is posted there, guarded by the session's
// safety flag.
// Ownership: the session owns the root and everything the factory built; the
// platform helper is borrowed and outlives it.
// Errors: options set by the server never stop the process; a refused or
// failed cloud connection ends the session DISCONNECTED with its reason.

#include <api/task_queue/pending_task_safety_flag.h>
#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "absl/functional/any_invocable.h"
#include "communication/stennic/api/kvoz_client_info.h"
#include "communication/stennic/api/media_session_interface.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "communication/stennic/newapi/connection_pair/connection_pair.h"
#include "communication/stennic/newapi/factories/signaling_connection_factory_interface.h"
#include "communication/stennic/newapi/factories/signaling_connection_factory_media_session.h"
#include "communication/stennic/newapi/local_sources/local_video_source_list.h"
#include "communication/stennic/newapi/media_session/media_session_log_route.h"
#include "communication/stennic/newapi/media_session/cse_key_manager.h"
#include "communication/stennic/newapi/p2p_blocker/p2p_blocker.h"
#include "communication/stennic/newapi/proxies/remote_media_source_proxies.h"
#include "communication/stennic/newapi/signaling/viewer_message_sender_interface.h"
#include "communication/stennic/newapi/stats/media_session_audio_levels.h"
#include "communication/stennic/newapi/stats/stats_connection.h"
#include "communication/stennic/processors/caption_processor.h"
#include "communication/stennic/processors/k12v_sync_processor.h"
#include "communication/stennic/processors/reactions_processor.h"
#include "communication/stennic/viewer/log_routing_executor.h"
#include "protos/wire/chat/frontend/client_headers.pb.h"

namespace util {
class Clock;
}

namespace stennic {

class BatchSyncManager;
struct BinauralSourcePosition;
class FrameEncryptionHolder;
class AnalyticsLogger;
class AudioChannelInterface;
class ChannelInterface;
class KvozClient;
class LocalAudioSource;
class KvozRpcExecutor;
class PassiveListener;
class PushProcessor;
class SessionClientInterface;
class StatsManager;
class StennicInternal;

// Start-up failure code the call kit records when a session ends without
// joining.
int StartupFailureCodeForReason(MediaStateChangeReason reason);

// Sets |source|'s level to |level| or, with |decay|, to the larger of
// |level| and three quarters of its current one, so a falling level fades.
// True when the level changed.
bool UpdateAudioLevelWithDecay(LocalAudioSource* source, int level, bool decay);

// The session's published remote sources of one kind: endpoint id -> the
// proxies of that endpoint. An endpoint is present only while it has one.
template <class Proxy>
using RemoteSourceProxyTable = absl::flat_hash_map<std::string, RemoteSourceSet<Proxy>>;

// What the factory built besides the root; the session owns it.
class MediaSessionDependencies {
 public:
  MediaSessionDependencies(std::unique_ptr<KvozClient> kvoz_client, std::unique_ptr<KvozRpcExecutor> kvoz_executor,
                           PlatformHelperInterface* platform_helper,
                           std::unique_ptr<BatchSyncManager> batch_sync_manager /* may be null */,
                           std::unique_ptr<PushProcessor> push_processor,
                           std::unique_ptr<FrameEncryptionHolder> frame_encryption_holder);
  ~MediaSessionDependencies();
  MediaSessionDependencies(const MediaSessionDependencies&) = delete;
  MediaSessionDependencies& operator=(const MediaSessionDependencies&) = delete;

  KvozClient* kvoz_client() const { return kvoz_client_.get(); }
  // Forwards to kvoz_client().
  KvozRpcExecutor* kvoz_rpc_executor() const { return kvoz_executor_.get(); }
  PlatformHelperInterface* platform_helper() const { return platform_helper_; }
  BatchSyncManager* batch_sync_manager() const { return batch_sync_manager_.get(); }
  PushProcessor* push_processor() const { return push_processor_.get(); }
  FrameEncryptionHolder* frame_encryption_holder() const { return frame_encryption_holder_.get(); }

 private:
  // Declared first, destroyed last: the others borrow it.
  std::unique_ptr<KvozClient> kvoz_client_;
  std::unique_ptr<KvozRpcExecutor> kvoz_executor_;
  PlatformHelperInterface* const platform_helper_;
  std::unique_ptr<BatchSyncManager> batch_sync_manager_;
  std::unique_ptr<PushProcessor> push_processor_;
  std::unique_ptr<FrameEncryptionHolder> frame_encryption_holder_;
};

class MediaSession : public sigslot::has_slots<>,
                     public virtual MediaSessionInterface,
                     public StatsSessionInterface,
                     public LogRoutingSessionInterface {
 public:
  // A disconnect never waits longer than this for the final statistics, even
  // when the statistics manager never reports.
  static constexpr webrtc::TimeDelta kFinalStatsWait = webrtc::TimeDelta::Seconds(5);

  // |internal| is set up and not null. |stats_manager| may be null: then the session
  // builds one over |stats_clock| and the shared uploader; with
  // |build_stats| false it has none.
  MediaSession(std::unique_ptr<StennicInternal> internal, std::unique_ptr<MediaSessionDependencies> dependencies,
               const KvozClientInfo& client_info, util::Clock* stats_clock,
               std::unique_ptr<StatsManager> stats_manager = nullptr, bool build_stats = true);
  ~MediaSession() override;

  MediaSession(const MediaSession&) = delete;
  MediaSession& operator=(const MediaSession&) = delete;

  // The active pair's media connection, or the root's while there is no pair.
  virtual MediaConnectionInterface* media_connection() const;
  // Null while no pair is active.
  SignalingConnectionInterface* active_signaling_connection() const;
  ConnectionPair* active_connection_pair() const { return active_connection_pair_.get(); }

  // Set once, by the meeting binding; builds the first pair when the cloud
  // connection has already finished. A second call or null is a fatal check.
  void set_signaling_connection_factory(rtc::scoped_refptr<SignalingConnectionFactoryInterface> factory);
  const rtc::scoped_refptr<SignalingConnectionFactoryInterface>* signaling_connection_factory() const {
    return &signaling_connection_factory_;
  }
  // What the factories take from the session. Not the session itself: the
  // public source getters of the two interfaces differ only in return type.
  SignalingConnectionFactoryMediaSession* factory_media_session() { return &factory_media_session_; }
  StennicInternal* internal() const { return internal_.get(); }
  MediaSessionDependencies* dependencies() const { return dependencies_.get(); }
  StatsManager* stats_manager() const { return stats_manager_.get(); }
  MediaStateChangeReason media_state_reason() const { return media_state_reason_; }
  // For sessions made with |build_stats| false.
  void set_stats_manager_for_testing(std::unique_ptr<StatsManager> manager);
  // The key manager of a client-side-encrypted meeting (the meeting binding
  // hands it the key-access data); null until one is set.
  void set_cse_key_manager(std::unique_ptr<CseKeyManagerInterface> key_manager);
  CseKeyManagerInterface* cse_key_manager() const { return cse_key_manager_.get(); }

  virtual void set_tolvane_id(const std::string& id);
  virtual void set_local_participant_id(const std::string& id);
  // Kept for the statistics once they carry them; guarded like the others.
  virtual void set_meeting_space_id(const std::string& id);
  virtual void set_meeting_code(const std::string& id);
  virtual void set_synthetic_id(const std::string& id);
  std::string media_session_id() const;
  absl::Status SetBinauralAudioEnabled(bool enabled);
  absl::Status SetSourcePosition(uint32_t source, const BinauralSourcePosition& position);
  void ReinitializeAudio();
  void HandleAudioPlayoutDeviceUpdate(int device_type);

  // Captions with a completion: |callback| runs later on the signalling
  // thread with the outcome.
  using CaptionsCallback = absl::AnyInvocable<void(absl::Status) &&>;
  void EnableCaptions(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken, CaptionsCallback callback);
  void DisableCaptions(CaptionsCallback callback);
  bool captions_enabled() const { return caption_processor_ != nullptr; }
  ReactionsProcessor* reactions_processor() const { return reactions_processor_.get(); }
  K12vSyncProcessor* k12v_sync_processor() const { return k12v_sync_processor_.get(); }

  // Posts |task| to the signalling thread; dropped if the session goes first.
  void AsyncInvoke(absl::AnyInvocable<void() &&> task);
  // Posts a disconnect: for failures noticed inside a slot.
  void AsyncDisconnect(MediaStateChangeReason reason);
  void DisconnectWithReason(MediaStateChangeReason reason);

  // MediaSessionInterface.
  MediaState media_state() const override { return media_state_; }
  void Connect(const MeetingId& meeting_id) override;
  void Disconnect() override;
  rtc::scoped_refptr<LocalVideoSourceInterface> CreateLocalVideoSource() override;
  void AddLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface> source) override;
  std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> local_video_sources() const override;
  rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_source() const override;
  SourceSet<RemoteVideoSourceInterface> RemoteVideoSourcesForEndpoint(const std::string& endpoint_id) const override;
  SourceSet<RemoteAudioSourceInterface> RemoteAudioSourcesForEndpoint(const std::string& endpoint_id) const override;
  void BeginVideoRequestGroup() override;
  void EndVideoRequestGroup() override;
  void set_audio_state(AudioState state) override;
  void SetCaptionsEnabled(bool enabled) override;
  void SetCaptionsLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) override;
  void EnableCaptionsWithLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) override;
  void SetCloudDenoiserEnabled(bool enabled) override;
  absl::Status SetMobileDenoiserEnabled(bool enabled) override;
  void SetCloudBlurRadius(int radius) override;
  void UpdateCaptureResolution(int width, int height) override;
  void SetTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) override;
  absl::Status SetReactionsEnabled(bool enabled) override;
  absl::Status SendReaction(const communication::meetings::reactions::Reaction& reaction) override;
  void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                         const ViewerCallOptions& options, const std::string& request_name,
                         std::function<void(absl::Status)> callback) override;
  absl::Status SetK12vSyncEnabled(bool enabled) override;
  absl::Status SendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) override;
  void ReportStartInformation(int start_action, int startup_event_code, const StartInformation& info,
                              const UtmParameter& utm, bool is_companion) override;
  bool ReportEndCause(int end_cause) override;
  void ReportLogData(const chat::frontend::tolvanes::LogData& log_data, const std::string& session_id) override;

  // StatsSessionInterface.
  const VideoCallOptions& options() const override;
  rtc::scoped_refptr<RemoteVideoSourceInterface> GetVideoSourceForSsrc(uint32_t ssrc) override;

  // Local video sources: the list changes only in INITIALIZED (logged and
  // refused otherwise). False when refused or not listed.
  bool RemoveLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface> source);
  // The listed sources as the root and the media connection take them.
  LocalVideoSources local_video_sources_internal() const;
  // Recomputes what each local source is asked to send from the signalled
  // requests and the number of remote endpoints.
  void UpdateAdjustedStreamRequests();
  void UpdateLocalDownstreamAvailability(bool available);

  // Remote sources. Proxies keep their identity across connection pairs.
  rtc::scoped_refptr<RemoteAudioSourceInterface> GetAudioSourceForSsrc(uint32_t ssrc);
  // What the active signalling connection last asked of the local stream
  // |ssrc|; empty when it asked nothing.
  std::optional<streams::StreamRequest> GetSignalingStreamRequest(uint32_t ssrc) const;
  // False only for a connected call with one remote endpoint (or none
  // sending); peer-to-peer is blocked while true.
  bool IsMultiway() const;
  const P2PBlocker& p2p_blocker() const { return p2p_blocker_; }
  const std::string& local_session_id() const override { return local_session_id_; }

 protected:
  void SetMediaState(MediaState state, MediaStateChangeReason reason, bool skip_viewer_leave = false);

  // Connection-pair steps; virtual so a test can stand in for the pair.
  // Teardown also runs from the destructor, where only this class's versions
  // are called: an override releases its pair in its own destructor too.
  // Builds and installs the first pair once the cloud connection finished
  // its set-up and the factory is set; false when it did not.
  virtual bool CreateSessionPair();
  // True when a signalling connection was active and has been told to
  // disconnect: the disconnect then waits for the final statistics.
  virtual bool DisconnectActiveSignaling();
  // Releases the pair (and what hangs off it) during teardown.
  virtual void ReleaseConnectionPair();
  // Whether a connection pair is active (a viewer leaves through it).
  virtual bool HasActiveConnectionPair() const;
  bool IsViewer() const;

  // LogRoutingSessionInterface: the active connection's session and its
  // signalling connection's "logs" processor.
  std::optional<std::string> media_connection_session_id() const override;
  LogDataProcessorInterface* log_data_processor() const override;

 private:
  class FactoryMediaSession : public SignalingConnectionFactoryMediaSession {
   public:
    explicit FactoryMediaSession(MediaSession* session) : session_(session) {}
    const VideoCallOptions& video_call_options() const override;
    std::vector<rtc::scoped_refptr<VideoSourceInterface>> local_video_sources() const override;
    rtc::scoped_refptr<MediaSourceInterface> local_audio_source() const override;
    std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> local_video_sources_internal() const override;
    void UpdateLocalDownstreamAvailability(bool available) override;
    void OnDownstreamStreamChanged(const chat::frontend::tolvanes::MediaStream& stream) override;
    KvozClient* kvoz_client() const override;
    KvozRpcExecutor* kvoz_rpc_executor() const override;
    BatchSyncManager* batch_sync_manager() const override;
    PushProcessor* push_processor() const override;
    PlatformHelperInterface* platform_helper() const override;
    std::string media_session_id() const override;

   private:
    MediaSession* const session_;
  };

  // What the audio-level tracker reads of the session.
  class AudioLevelsSession : public AudioLevelSessionInterface {
   public:
    explicit AudioLevelsSession(MediaSession* session) : session_(session) {}
    const VideoCallOptions& options() const override { return session_->options(); }
    bool has_active_connection_pair() const override { return session_->active_connection_pair_ != nullptr; }
    bool virtual_audio_streams_set() const override;
    ContributingSourcesMap GetContributingSources() override;
    std::optional<int> GetPostDenoiserLevel() override;
    rtc::scoped_refptr<RemoteAudioSourceInterface> GetAudioSourceForSsrc(uint32_t ssrc) override {
      return session_->GetAudioSourceForSsrc(ssrc);
    }
    rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_source() override;
    void SetAudioLevel(RemoteAudioSourceInterface* source, int level) override;
    void SetAudioLevel(LocalAudioSourceInterface* source, int level) override;
    AnalyticsLogger* analytics_logger() override { return session_->analytics_logger_.get(); }
    const std::string& session_id() const override { return session_->media_session_id_; }

   private:
    MediaSession* const session_;
  };

  // A pair for |connection| over a new signalling connection; null (logged,
  // disconnect posted) when the connection negotiated no codecs or the
  // factory could build no signalling connection.
  std::unique_ptr<ConnectionPair> MakeConnectionPair(MediaConnectionInterface* connection,
                                                     const std::string& media_session_id, bool failover);
  void SwitchToConnectionPair(std::unique_ptr<ConnectionPair> to_connection_pair);
  void ListenToCloudConnection(MediaConnectionInterface* connection);
  void OnSignalingStateChanged(SignalingConnectionInterface* connection,
                               SignalingConnectionInterface::SessionState state, MediaStateChangeReason reason);
  void OnSignalingInitialSourceSyncComplete(SignalingConnectionInterface* connection);
  void OnCloudSessionChanged(MediaConnectionInterface* old_connection, MediaConnectionInterface* new_connection);
  void OnRemoteVideoSourcesChanged(SignalingConnectionInterface* connection,
                                   SignalingConnectionInterface::VideoSourceChangeHint& hint);
  void OnRemoteAudioSourcesChanged(SignalingConnectionInterface* connection,
                                   SignalingConnectionInterface::AudioSourceChangeHint& hint);
  // The common tail of both: stream requests, multiway, the log line.
  void AfterRemoteSourcesChanged(const char* kind, size_t added, size_t removed);
  void OnSignalingStreamRequestChanged(SignalingConnectionInterface* connection, int ssrc,
                                       const streams::StreamRequest& request);
  void UpdateSignalingStreamRequest(uint32_t ssrc, const streams::StreamRequest& request);
  bool TryEnableP2P();
  void MaybeDisableP2P();
  // Follows the active pair's audio levels: the channel's own monitor, or
  // the statistics poll when merged.
  void StartAudioLevelPolling();
  void OnAudioLevels(AudioChannelInterface* channel, const AudioInfo& info);
  void OnAudioLevelsChanged(const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>& local,
                            const SourceSet<RemoteAudioSourceInterface>& remote);
  // Endpoints with a remote audio or video source.
  int RemoteParticipantCount() const;
  // Restarts the cloud connection with client-side encryption on; false
  // (disconnect posted) when the root cannot.
  bool CreateCseMediaConnection(MediaConnectionInterface* connection);
  void OnJoinComplete();

  bool IgnoreWhenDisconnected(const char* operation) const;

  // Captions.
  absl::Status CheckCaptionsPreconditions() const;
  bool CreateCaptionsDataChannel();
  // The modify request for the active session; null (logged) while the
  // active signalling connection has no session id yet.
  std::unique_ptr<KvozRpcInterface> CreateCaptionsLanguageRpc(CaptionSupportedLanguage display,
                                                             CaptionSupportedLanguage spoken,
                                                             std::unique_ptr<KvozRpcContext> context);
  void SendCaptionsLanguageRequest(bool enable, CaptionSupportedLanguage display, CaptionSupportedLanguage spoken);
  void OnSetCaptionsLanguageSessionModifyDone(KvozRpcInterface* rpc, KvozRpcResult result,
                                              chat::frontend::ClientResponseStatus status);
  void OnCaptionsLanguageModifyRpcComplete(KvozRpcInterface* rpc, KvozRpcResult result,
                                           chat::frontend::ClientResponseStatus status);
  void OnCaptionsEventReceived(const communication::meetings::captions::CaptionsEvent& event);
  // Reactions and co-activity: one processor each per connection pair.
  void CreateReactionsProcessor();
  void CreateK12vSyncProcessor();
  void OnReactionsEventReceived(const communication::meetings::reactions::ReactionsChannelToClient& message);
  void OnK12vSyncEventReceived(const communication::meetings::k12vsync::CoActivityChannelOutbound& message);
  void OnDisconnected(MediaState old_state, MediaStateChangeReason reason);
  void OnStatsFinished();
  void FinishPendingDisconnect();

  void OnFirstPacketReceived(ChannelInterface* channel);
  void OnMediaConnectionConnectStateChanged(ConnectState state, MediaStateChangeReason reason);
  void OnConnectivityChanged(bool connected);
  void OnCloudDenoiserEnabledStateChanged(int state);
  void OnCloudBlurStateChanged(const CloudBlurState& state);
  void OnViewerTolvaneIdAvailable(const std::string& id);
  void OnAudioScreenshareSampleRateChanged(int sample_rate);
  void OnBatchSyncError(KvozRpcResult result, chat::frontend::ClientResponseStatus status);
  void OnMeetingsPushReceivedFromInternal(const chat::frontend::tolvanes::PushNotification& push);

  std::unique_ptr<MediaSessionDependencies> dependencies_;
  std::unique_ptr<StennicInternal> internal_;
  PlatformHelperInterface* const platform_helper_;
  MediaState media_state_;
  MediaStateChangeReason media_state_reason_;
  std::string tolvane_id_;
  std::string local_participant_id_;
  std::string media_session_id_;
  std::string local_session_id_;
  rtc::scoped_refptr<LocalAudioSource> local_audio_source_;
  std::set<int> first_packet_media_types_;
  std::unique_ptr<AnalyticsLogger> analytics_logger_;
  std::unique_ptr<StatsManager> stats_manager_;
  // Viewers (and log statistics over the data channel): the session's log
  // uploads take its "logs" channel while it lives.
  std::unique_ptr<MediaSessionLogRoute> log_route_;
  std::unique_ptr<CseKeyManagerInterface> cse_key_manager_;
  AudioLevelsSession audio_levels_session_{this};
  MediaSessionAudioLevels audio_levels_{&audio_levels_session_};
  std::unique_ptr<PassiveListener> passive_listener_;
  std::optional<MediaStateChangeReason> pending_disconnect_reason_;
  bool viewer_leave_pending_ = false;
  bool initial_source_sync_complete_ = false;
  FactoryMediaSession factory_media_session_{this};
  rtc::scoped_refptr<SignalingConnectionFactoryInterface> signaling_connection_factory_;
  RemoteSourceProxyTable<RemoteVideoSourceProxy> remote_video_sources_;
  RemoteSourceProxyTable<RemoteAudioSourceProxy> remote_audio_sources_;
  absl::flat_hash_map<uint32_t, streams::StreamRequest> signaled_stream_requests_;
  LocalVideoSourceList local_video_source_list_;
  P2PBlocker p2p_blocker_;
  CaptionSupportedLanguage captions_display_language_ = chat::frontend::tolvanes::CaptionSupportedLanguage();
  CaptionSupportedLanguage captions_spoken_language_ = chat::frontend::tolvanes::CaptionSupportedLanguage();
  bool captions_languages_known_ = false;
  bool captions_action_pending_ = false;
  bool captions_wanted_enabled_ = false;
  // After the root (whose connections their channels come from): go before
  // it.
  std::unique_ptr<CaptionProcessor> caption_processor_;
  std::unique_ptr<ReactionsProcessor> reactions_processor_;
  std::unique_ptr<K12vSyncProcessor> k12v_sync_processor_;
  // After the root (whose connection it borrows) and the factory: goes
  // first.
  std::unique_ptr<ConnectionPair> active_connection_pair_;
  webrtc::ScopedTaskSafety task_safety_;
};

// Builds the root over its inputs; tests hand in one whose media connection
// is a fake.
using StennicInternalMaker = std::function<std::unique_ptr<StennicInternal>(
    const VideoCallOptions& options, std::unique_ptr<SessionClientInterface> session_client,
    BatchSyncManager* batch_sync_manager, PlatformHelperInterface* platform_helper,
    FrameEncryptionHolder* frame_encryption_holder, PushProcessor* push_processor)>;

// The media-session RPC client the options call for: the large-audience
// client for viewers, the meetings client with use_meetings_api_for_session,
// else the Kvoz pass-through over |kvoz_executor|.
std::unique_ptr<SessionClientInterface> CreateSessionClient(const VideoCallOptions& options,
                                                            PlatformHelperInterface* platform_helper,
                                                            KvozRpcExecutor* kvoz_executor);

// Values of the options' binaural audio state (field 208).
inline constexpr int kBinauralAudioStateNotAvailable = 1;
inline constexpr int kBinauralAudioStateEnabled = 3;
// Creation step: switches binaural rendering on (state 3) or off (0, 2);
// "not available" leaves it alone. A refusal is logged; the session goes on.
void ApplyInitialBinauralAudioState(MediaSession* session, const VideoCallOptions& options);

// The media library's factory (a stennic::MediaSessionFactory). Null when
// |platform_helper| is null or the root fails to set up.
std::unique_ptr<MediaSessionInterface> CreateMediaSession(const VideoCallOptions& options,
                                                          PlatformHelperInterface* platform_helper,
                                                          const KvozClientInfo& client_info,
                                                          const std::optional<std::string>& tolvane_id);
// The same with the root built by |make_root|.
std::unique_ptr<MediaSession> CreateMediaSessionWithRoot(const VideoCallOptions& options,
                                                         PlatformHelperInterface* platform_helper,
                                                         const KvozClientInfo& client_info,
                                                         const std::optional<std::string>& tolvane_id,
                                                         const StennicInternalMaker& make_root);

}  // namespace stennic
