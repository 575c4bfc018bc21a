#pragma once

// The audio channel of a media connection: the one local audio sender and
// its track (silent until enabled and unmuted), the mute flag, whether the
// sender's encodings are active, and the audio levels and first received
// audio read from libwebrtc's legacy statistics, either polled by its own
// level monitor or handed in by the statistics manager.
// Threading: signalling thread only; SignalAudioInfo (every batch) and the
// first-packet signal seen in statistics are posted there, and dropped once
// the channel is gone.
// Ownership: owned by the media connection; holds its sender and track.

#include <api/audio_options.h>
#include <api/media_stream_interface.h>
#include <api/peer_connection_interface.h>
#include <api/rtp_receiver_interface.h>
#include <api/rtp_sender_interface.h>
#include <api/scoped_refptr.h>
#include <api/stats_types.h>
#include <api/units/time_delta.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>

#include "communication/stennic/levels/audio_info.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/peerconnection/poll_handler.h"
#include "communication/stennic/peerconnection_channels/peer_connection_channel.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

class PeerConnectionAudioChannel : public PeerConnectionChannel,
                                   public AudioChannelInterface,
                                   public webrtc::RtpReceiverObserverInterface {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  // |audio_options| are what the engine configuration made of |options|.
  PeerConnectionAudioChannel(const VideoCallOptions& options, const cricket::AudioOptions& audio_options,
                             webrtc::PeerConnectionFactoryInterface& factory, PeerConnectionChannelOwner* owner,
                             webrtc::PeerConnectionInterface* pc);
  ~PeerConnectionAudioChannel() override;

  // PeerConnectionChannel: the track sends when enabled and not muted.
  bool SetEnabled(bool enabled) override;
  void SetSendActive(bool active) override;

  // AudioChannelInterface
  void SetMuted(bool muted) override { Mute(muted); }
  // The batch must not come while the channel's own monitor runs (checked).
  void OnStatsReports(const webrtc::StatsReports& reports) override;

  // SetMuted with its result: false when the track refused the change.
  bool Mute(bool muted);
  bool muted() const { return muted_; }
  // Polls the statistics every |period| (> 0) and once at once; a running
  // monitor is left alone.
  void StartAudioLevelMonitor(webrtc::TimeDelta period) override;
  void StopAudioLevelMonitor() override;
  bool audio_level_monitor_running() const { return audio_monitor_ != nullptr; }

  // webrtc::RtpReceiverObserverInterface
  void OnFirstPacketReceived(cricket::MediaType media_type) override;

 private:
  webrtc::RtpReceiverObserverInterface* receiver_observer() override { return this; }
  void RequestLegacyStats();
  void ProcessStatsReports(const webrtc::StatsReports& reports);
  void ApplySendEncodings();
  rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track() const;

  const bool stop_sending_muted_audio_;
  rtc::scoped_refptr<webrtc::RtpSenderInterface> sender_;
  // Set while the level monitor runs.
  std::unique_ptr<PollHandler> audio_monitor_;
  bool muted_ = false;
};

}  // namespace stennic
