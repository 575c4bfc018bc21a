#pragma once

// The call kit's answer to everything the media library asks of its host
// (stennic::PlatformHelperInterface): one per signalling object, made before
// the media session and destroyed after it.
// Threading: the media library calls it on the signalling thread;
// CreatePeerConnectionFactory must run on an rtc::Thread (the signalling
// thread), which becomes the factory's signalling thread.
// Ownership: pointer answers stay owned by the helper. The media object is
// held weakly; the REST client proxy is shared with the media library's
// clients and cancels their calls when the last owner lets go.

#include <memory>
#include <string>

#include "communication/stennic/api/platform_helper_interface.h"

class BOJFirstRemoteMediaTracer;
class BOJImpressionReporter;
class BOJLASClient;
class BOJRTCSupportClient;
class BOJSessionClient;
class BOJSharedSignalingThread;
class BOJStennicMediaObject;
class BOJStennicRestTransport;
class LoksetClientProxy;

// What the signalling object builds the helper from. The statistics providers
// are the system kit's adapters over the device and the media object; the
// layout and live-sharing ones may be null.
struct BOJStennicPlatformHelperDependencies {
  // Only logged: the test audio device has no system processing to bypass.
  bool bypassSystemAudioProcessing = false;
  std::shared_ptr<BOJStennicRestTransport> restTransport;
  std::weak_ptr<BOJStennicMediaObject> media;
  std::shared_ptr<BOJImpressionReporter> impressionReporter;
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer;
  std::shared_ptr<BOJLASClient> viewerClient;
  std::shared_ptr<BOJSessionClient> sessionClient;
  std::shared_ptr<BOJRTCSupportClient> rtcSupportClient;
  std::string statsPath;

  std::shared_ptr<stennic::CameraStatsProvider> cameraStats;
  std::shared_ptr<stennic::NetworkStateProvider> networkState;
  std::shared_ptr<stennic::DeviceLoadProvider> deviceLoad;
  std::shared_ptr<stennic::StreamLatencyProvider> streamLatency;
  std::shared_ptr<stennic::FrameRateProvider> frameRate;
  std::shared_ptr<stennic::SystemMonitorInterface> systemMonitor;
  std::shared_ptr<stennic::LayoutStatsProvider> layoutStats;
  std::shared_ptr<stennic::LiveSharingStatsProvider> liveSharingStats;
  std::shared_ptr<stennic::EffectsStatsProvider> effectsStats;
};

class BOJStennicPlatformHelper : public stennic::PlatformHelperInterface {
 public:
  BOJStennicPlatformHelper(BOJStennicPlatformHelperDependencies dependencies, BOJSharedSignalingThread& thread);
  ~BOJStennicPlatformHelper() override;

  std::shared_ptr<stennic::LoksetClient> GetLoksetClient() override;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> CreatePeerConnectionFactory(
      rtc::scoped_refptr<webrtc::AudioProcessing>* audio_processing, rtc::scoped_refptr<webrtc::AudioMixer>* audio_mixer,
      webrtc::NetEqControllerFactory* neteq_controller_factory,
      webrtc::AudioFrameProcessor* audio_frame_processor) override;
  std::unique_ptr<cricket::PortAllocator> CreatePortAllocator() override;
  stennic::MediaConnectionSettings GetMediaConnectionSettings() override;
  std::unique_ptr<stennic::AnalyticsLogger> NewAnalyticsLogger() override;

  stennic::NetworkStateProvider* network_state_provider() override { return deps_.networkState.get(); }
  stennic::CameraStatsProvider* camera_stats_provider() override { return deps_.cameraStats.get(); }
  stennic::DeviceLoadProvider* device_load_provider() override { return deps_.deviceLoad.get(); }
  stennic::StreamLatencyProvider* stream_latency_provider() override { return deps_.streamLatency.get(); }
  stennic::FrameRateProvider* frame_rate_provider() override { return deps_.frameRate.get(); }
  stennic::SystemMonitorInterface* system_monitor() override { return deps_.systemMonitor.get(); }
  stennic::LayoutStatsProvider* layout_stats_provider() override { return deps_.layoutStats.get(); }
  stennic::LiveSharingStatsProvider* live_sharing_stats_provider() override { return deps_.liveSharingStats.get(); }
  stennic::EffectsStatsProvider* effects_stats_provider() override { return deps_.effectsStats.get(); }

  std::optional<int32_t> reserved_int() override { return 58; }
  bool reserved_flag() override { return false; }
  std::unique_ptr<stennic::PersistentSettingsClient> CreatePersistentSettingsClient() override;
  std::string stats_path() override { return deps_.statsPath; }
  // Null without a session client.
  std::unique_ptr<stennic::SessionClientTransportInterface> CreateMediaSessionClient() override;
  // Not offered yet: null.
  std::unique_ptr<stennic::RtcSupportClientInterface> CreateRtcSupportClient() override;
  std::unique_ptr<stennic::BinauralConfiguration> GetBinauralConfiguration() override;
  std::unique_ptr<stennic::VideoCodecCapabilities> GetVideoCodecCapabilities() override;

 private:
  BOJStennicPlatformHelperDependencies deps_;
  std::shared_ptr<LoksetClientProxy> loksetClient_;
  BOJSharedSignalingThread& thread_;
};
