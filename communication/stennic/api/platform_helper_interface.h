#pragma once

// Everything the media library asks of its host: the REST client, the
// peer-connection factory and port allocator, analytics, device and media
// statistics, and the media-session and support RPC clients. The call kit
// implements it; one helper serves one media session and outlives it.
// Threading: every operation is called on the signalling thread.
// Ownership: pointer answers stay owned by the helper and valid while it
// lives; unique_ptr answers are the caller's.

#include <api/scoped_refptr.h>

#include "communication/stennic/api/session_rest_call.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cricket {
class PortAllocator;
}
namespace webrtc {
class AudioFrameProcessor;
class AudioMixer;
class AudioProcessing;
class NetEqControllerFactory;
class PeerConnectionFactoryInterface;
}  // namespace webrtc
namespace zintra::rtc::meetings::v1 {
class CreateMediaSessionRequest;
class GetMediaSessionRequest;
class MediaSession;
class UpdateMediaSessionRequest;
}  // namespace zintra::rtc::meetings::v1
namespace zintra::rtc::largeaudience::v1 {
class JoinViewerRequest;
class JoinViewerResponse;
}  // namespace zintra::rtc::largeaudience::v1

namespace stennic {

class AnalyticsLogger;
class CameraStatsProvider;
class DeviceLoadProvider;
class EffectsStatsProvider;
class FrameRateProvider;
class LayoutStatsProvider;
class LiveSharingStatsProvider;
class LoksetClient;
class NetworkStateProvider;
class StreamLatencyProvider;
class SystemMonitorInterface;

// Optional services the host may offer; the media library's users of each
// give them their operations. The kit offers none of the first three yet.
class PersistentSettingsClient {
 public:
  virtual ~PersistentSettingsClient() = default;
};
class BinauralConfiguration {
 public:
  virtual ~BinauralConfiguration() = default;
};
struct VideoCodecCapabilities {
  virtual ~VideoCodecCapabilities() = default;
};

using CreateMediaSessionCall =
    SessionRestCall<zintra::rtc::meetings::v1::CreateMediaSessionRequest, zintra::rtc::meetings::v1::MediaSession>;
using UpdateMediaSessionCall =
    SessionRestCall<zintra::rtc::meetings::v1::UpdateMediaSessionRequest, zintra::rtc::meetings::v1::MediaSession>;
using GetMediaSessionCall =
    SessionRestCall<zintra::rtc::meetings::v1::GetMediaSessionRequest, zintra::rtc::meetings::v1::MediaSession>;
using JoinViewerCall =
    SessionRestCall<zintra::rtc::largeaudience::v1::JoinViewerRequest, zintra::rtc::largeaudience::v1::JoinViewerResponse>;

// The transport of the media-session and large-audience RPC clients. Each
// call completes once, on the signalling thread, through its on_complete.
class SessionClientTransportInterface {
 public:
  virtual ~SessionClientTransportInterface() = default;
  virtual void CreateMediaSession(std::shared_ptr<CreateMediaSessionCall> call) = 0;
  virtual void UpdateMediaSession(std::shared_ptr<UpdateMediaSessionCall> call) = 0;
  virtual void GetMediaSession(std::shared_ptr<GetMediaSessionCall> call) = 0;
  virtual void JoinViewer(std::shared_ptr<JoinViewerCall> call) = 0;
};
// The transport of the RTC-support client.
class RtcSupportClientInterface {
 public:
  virtual ~RtcSupportClientInterface() = default;
};

// Settings the media connection is built with (strings and one integer).
struct MediaConnectionSettings {
  std::vector<std::string> values;
  int32_t level = 1;
};

class PlatformHelperInterface {
 public:
  virtual ~PlatformHelperInterface() = default;

  virtual std::shared_ptr<LoksetClient> GetLoksetClient() = 0;
  // Null on failure (the caller reports it). The audio pieces stay the
  // caller's too: the factory takes its own references.
  virtual rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> CreatePeerConnectionFactory(
      rtc::scoped_refptr<webrtc::AudioProcessing>* audio_processing, rtc::scoped_refptr<webrtc::AudioMixer>* audio_mixer,
      webrtc::NetEqControllerFactory* neteq_controller_factory,
      webrtc::AudioFrameProcessor* audio_frame_processor) = 0;
  // Null when the platform can no longer make one.
  virtual std::unique_ptr<cricket::PortAllocator> CreatePortAllocator() = 0;
  virtual MediaConnectionSettings GetMediaConnectionSettings() = 0;
  virtual std::unique_ptr<AnalyticsLogger> NewAnalyticsLogger() = 0;

  virtual NetworkStateProvider* network_state_provider() = 0;
  virtual CameraStatsProvider* camera_stats_provider() = 0;
  virtual DeviceLoadProvider* device_load_provider() = 0;
  virtual StreamLatencyProvider* stream_latency_provider() = 0;
  virtual FrameRateProvider* frame_rate_provider() = 0;
  virtual SystemMonitorInterface* system_monitor() = 0;
  // Null when the host has no such source.
  virtual LayoutStatsProvider* layout_stats_provider() = 0;
  virtual LiveSharingStatsProvider* live_sharing_stats_provider() = 0;
  virtual EffectsStatsProvider* effects_stats_provider() = 0;

  virtual std::optional<int32_t> reserved_int() = 0;
  virtual bool reserved_flag() = 0;
  virtual std::unique_ptr<PersistentSettingsClient> CreatePersistentSettingsClient() = 0;
  // Directory for statistics files.
  virtual std::string stats_path() = 0;
  // Null when the host has no such client.
  virtual std::unique_ptr<SessionClientTransportInterface> CreateMediaSessionClient() = 0;
  virtual std::unique_ptr<RtcSupportClientInterface> CreateRtcSupportClient() = 0;
  virtual std::unique_ptr<BinauralConfiguration> GetBinauralConfiguration() = 0;
  // Null: no capabilities beyond the codec factories' own.
  virtual std::unique_ptr<VideoCodecCapabilities> GetVideoCodecCapabilities() = 0;
};

}  // namespace stennic
