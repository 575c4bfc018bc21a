#pragma once

// A platform helper that has nothing: every factory answers null, every
// provider is missing, paths are empty. Tests derive from it and override
// only what they need.

#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/api/platform_helper_interface.h"

namespace stennic {

class NullPlatformHelper : public PlatformHelperInterface {
 public:
  std::shared_ptr<LoksetClient> GetLoksetClient() override { return nullptr; }
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> CreatePeerConnectionFactory(
      rtc::scoped_refptr<webrtc::AudioProcessing>*, rtc::scoped_refptr<webrtc::AudioMixer>*,
      webrtc::NetEqControllerFactory*, webrtc::AudioFrameProcessor*) override {
    return nullptr;
  }
  std::unique_ptr<cricket::PortAllocator> CreatePortAllocator() override { return nullptr; }
  MediaConnectionSettings GetMediaConnectionSettings() override { return {}; }
  std::unique_ptr<AnalyticsLogger> NewAnalyticsLogger() override { return nullptr; }
  NetworkStateProvider* network_state_provider() override { return nullptr; }
  CameraStatsProvider* camera_stats_provider() override { return nullptr; }
  DeviceLoadProvider* device_load_provider() override { return nullptr; }
  StreamLatencyProvider* stream_latency_provider() override { return nullptr; }
  FrameRateProvider* frame_rate_provider() override { return nullptr; }
  SystemMonitorInterface* system_monitor() override { return nullptr; }
  LayoutStatsProvider* layout_stats_provider() override { return nullptr; }
  LiveSharingStatsProvider* live_sharing_stats_provider() override { return nullptr; }
  EffectsStatsProvider* effects_stats_provider() override { return nullptr; }
  std::optional<int32_t> reserved_int() override { return std::nullopt; }
  bool reserved_flag() override { return false; }
  std::unique_ptr<PersistentSettingsClient> CreatePersistentSettingsClient() override { return nullptr; }
  std::string stats_path() override { return ""; }
  std::unique_ptr<SessionClientTransportInterface> CreateMediaSessionClient() override { return nullptr; }
  std::unique_ptr<RtcSupportClientInterface> CreateRtcSupportClient() override { return nullptr; }
  std::unique_ptr<BinauralConfiguration> GetBinauralConfiguration() override { return nullptr; }
  std::unique_ptr<VideoCodecCapabilities> GetVideoCodecCapabilities() override { return nullptr; }
};

}  // namespace stennic
