#pragma once

// Connects one cloud media connection to the media back end over the REST
// media-session API: prepares the connection's channels, turns its offer into
// the local media session of "media_sessions/add?alt=proto", applies the
// server's answer (session id, description, candidates, ICE servers,
// prenegotiated data channels, the "collections" push channel, virtual SSRCs,
// speaker switching), follows the server's copy of the session through a
// collection, sends the denoiser, blur and TLS modify calls, and falls back to
// TLS when the connection does not come up in time.
// The media library root owns one of these per connection (the cloud
// connection and, during a switch, its replacement) and is its delegate: the
// root keeps the meeting's state, the collection and the signals.
// Threading: signalling thread only; calls complete there through the
// session client, never inside the sending call.
// Ownership: the connection, session client, delegate, network state and
// analytics logger are borrowed and outlive this object.
// Errors: a set-up failure ends in the delegate's Fail(5, 3) (or (5, 12) for
// a viewer without permission); time-outs and failed TLS modifies set the
// connection's state to (5, 3); bad server answers never crash.

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "communication/stennic/sdp/media_description.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace cricket {
class Candidate;
class SessionDescription;
}  // namespace cricket

namespace stennic {

class AnalyticsLogger;
class KvozCollection;
class NetworkStateProvider;
class PushProcessor;
class SessionClientInterface;

inline constexpr char kMediaSessionAddPath[] = "media_sessions/add?alt=proto";
inline constexpr char kMediaSessionModifyPath[] = "media_sessions/modify?alt=proto";
inline constexpr char kMeetingIdentifierHeader[] = "X-Qalv-Meeting-Identifier";
inline constexpr char kMeetingDebugIdHeader[] = "X-Qalv-Meeting-Debugid";

// Impressions of the set-up, logged with the connection's session id.
inline constexpr int32_t kSaverModeEnabledImpression = 7776;
inline constexpr int32_t kSaverModeCellularImpression = 7962;
inline constexpr int32_t kEarlyTlsFallbackImpression = 8351;
inline constexpr int32_t kTlsFallbackImpression = 7914;
inline constexpr int32_t kTlsTransportEnabledImpression = 7915;

using MediaSessionAddRpc =
    KvozCookieRpc<chat::frontend::tolvanes::MediaSessionAddRequest, chat::frontend::tolvanes::MediaSessionAddResponse>;
using MediaSessionModifyRpc = KvozCookieRpc<chat::frontend::tolvanes::MediaSessionModifyRequest,
                                            chat::frontend::tolvanes::MediaSessionModifyResponse>;

// What the set-up asks of the media library root. The names are the root's
// own, so the root can implement this directly.
class CloudSessionSetupDelegate {
 public:
  using MediaSession = chat::frontend::tolvanes::MediaSession;
  using ProcessingType = MediaSession::AudioProcessorConfig::ProcessingType;

  virtual ~CloudSessionSetupDelegate() = default;

  // Ends the cloud set-up: tears down and (posted) releases the connections.
  // Must not destroy the set-up object in place: it is called from the
  // set-up's own handlers.
  virtual void Fail(ConnectState state, MediaStateChangeReason reason) = 0;
  // Every connection is initialised with a copy.
  virtual const LocalVideoSources& local_video_sources() const = 0;
  // The denoiser processing type of the add request, if any.
  virtual std::optional<ProcessingType> AddRequestProcessingType() = 0;
  // (display, spoken) languages for the add request, if set.
  virtual const std::optional<std::pair<int, int>>& caption_languages() const = 0;
  // After a successful add, or a denoiser / blur modify carrying a resource:
  // recompute and emit the server's denoiser or blur state.
  virtual void ApplyCloudDenoiserState(const MediaSession& resource) = 0;
  virtual void ApplyCloudBlurState(const MediaSession& resource) = 0;
  // Emits SignalMediaSessionSetupStarted.
  virtual void EmitMediaSessionSetupStarted() = 0;
  // Emits SignalViewerTolvaneIdAvailable (viewer mode only).
  virtual void EmitViewerTolvaneIdAvailable(const std::string& debug_id) = 0;
  // The media-session collection for |collection_id|; null when none can be
  // made.
  virtual std::unique_ptr<KvozCollection> CreateCollection(std::string collection_id) = 0;
  // Keeps the started collection, replacing any previous one.
  virtual void SetMediaSessionCollection(std::unique_ptr<KvozCollection> collection) = 0;
  // The replacement connection during a switch, else null.
  virtual MediaConnectionInterface* new_media_connection() const = 0;
  // The replacement's add answer is applied: it takes over.
  virtual void CompleteMediaConnectionSwitch() = 0;
  // Consumes the "collections" channel; may be null.
  virtual PushProcessor* push_processor() = 0;
};

// Media bandwidth of the add request (saver mode first, then the
// downstream bandwidth option). Logs the saver-mode impressions through
// |analytics| (may be null) with |session_id|.
sdp::Bandwidth CloudSessionBandwidth(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                                     int network_type, bool cellular, AnalyticsLogger* analytics,
                                     const std::string& session_id);

// The downlink stream adapter of the add request from
// receive_stream_adapter_config; none (logged) when an entry is invalid.
std::optional<chat::frontend::tolvanes::MediaSession::DownlinkStreamAdapterConfig> CloudDownlinkStreamAdapterConfig(
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options);

// The header value of a VoskId: serialised, web-safe base64 with padding.
std::string EncodeMeetingIdentifierHeader(const com::zintra::wolk::mediaengines::sdk::MeetingId& meeting);

// Network codes 5 to 8 and 13.
bool IsCellularNetworkType(int network_type);

class CloudSessionSetup : public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
  using MeetingId = com::zintra::wolk::mediaengines::sdk::MeetingId;
  using MediaSession = chat::frontend::tolvanes::MediaSession;

  struct Dependencies {
    // Required: connection and delegate.
    MediaConnectionInterface* connection = nullptr;
    // Without one no call goes out (the set-up fails).
    SessionClientInterface* session_client = nullptr;
    CloudSessionSetupDelegate* delegate = nullptr;
    // May be null: network type 0.
    NetworkStateProvider* network_state = nullptr;
    // May be null: impressions are dropped.
    AnalyticsLogger* analytics = nullptr;
  };

  CloudSessionSetup(const VideoCallOptions& options, const Dependencies& dependencies);
  ~CloudSessionSetup() override;
  CloudSessionSetup(const CloudSessionSetup&) = delete;
  CloudSessionSetup& operator=(const CloudSessionSetup&) = delete;

  // Starts the set-up of a connection that has not started yet; a failure
  // ends in Fail(5, 3), success emits SignalMediaSessionSetupStarted.
  void ConnectMediaSession(const MeetingId& meeting);
  // The channel set-up alone (also for a replacement connection, whose add
  // follows from its offer); false (connect state (5, 3)) when the
  // connection cannot be initialised.
  bool SetupChannels(const MeetingId& meeting);

  // Modify calls for the current session; nothing is sent in viewer mode.
  void SendCloudDenoiserModify(bool enabled);
  void SendCloudBlurModify(int radius);

  MediaConnectionInterface* connection() const { return connection_; }
  // True once the connection renegotiated or reconnected with TLS.
  bool uses_tls() const { return connection_->uses_tls(); }

 private:
  enum class ModifyKind { kDenoiser, kBlur, kTls };

  void OnLocalDescriptionReady(MediaConnectionInterface* connection, const cricket::SessionDescription& description);
  bool SendAdd();
  bool BuildLocalMediaSession(MediaSession* session);
  void OnAddResponse(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);
  bool FinishConnecting(const chat::frontend::tolvanes::MediaSessionAddResponse& response);
  bool ApplyServerSession(const MediaSession& session);
  bool OpenPushChannel(const MediaSession& session);
  void CreateMediaSessionCollection(const MediaSession& session);
  void OnSessionModified(KvozCollection* collection, const std::string& id);
  void OnSessionRemoved(KvozCollection* collection, const std::string& id);
  void OnSessionCollectionSynced(KvozCollection* collection);
  void SendModify(MediaSession resource, ModifyKind kind);
  void OnDenoiserModifyResponse(KvozRpcInterface* rpc, KvozRpcResult result,
                                chat::frontend::ClientResponseStatus status);
  void OnBlurModifyResponse(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);
  void OnConnectTimeout(MediaConnectionInterface* connection);
  void OnEnableTlsResponse(KvozRpcInterface* rpc, KvozRpcResult result, chat::frontend::ClientResponseStatus status);
  void FailTls();
  void LogImpression(int32_t impression, const std::string& session_id);

  const VideoCallOptions options_;
  const bool viewer_mode_;
  MediaConnectionInterface* const connection_;
  SessionClientInterface* const session_client_;
  CloudSessionSetupDelegate* const delegate_;
  NetworkStateProvider* const network_state_;
  AnalyticsLogger* const analytics_;
  MeetingId meeting_;
  int network_type_ = 0;
};

}  // namespace stennic
