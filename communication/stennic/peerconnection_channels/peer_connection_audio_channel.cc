#include "communication/stennic/peerconnection_channels/peer_connection_audio_channel.h"

#include <absl/time/time.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <memory>
#include <utility>

#include "communication/stennic/peerconnection/peerconnection_stats.h"

namespace stennic {

PeerConnectionAudioChannel::PeerConnectionAudioChannel(const VideoCallOptions& options,
                                                       const cricket::AudioOptions& audio_options,
                                                       webrtc::PeerConnectionFactoryInterface& factory,
                                                       PeerConnectionChannelOwner* owner,
                                                       webrtc::PeerConnectionInterface* pc)
    : PeerConnectionChannel("audio", owner, pc), stop_sending_muted_audio_(options.stop_sending_muted_audio()) {
  sender_ = pc_->CreateSender("audio", "audio");
  if (!sender_) {
    RTC_LOG(LS_ERROR) << "Failure initializing local audio stream.";
    return;
  }
  owner_->ApplyKeyToSender(sender_.get());
  rtc::scoped_refptr<webrtc::AudioSourceInterface> source = factory.CreateAudioSource(audio_options);
  rtc::scoped_refptr<webrtc::AudioTrackInterface> track = factory.CreateAudioTrack("local audio track", source.get());
  // The track starts silent; SetEnabled and SetMuted open it.
  if (track && track->enabled()) track->set_enabled(false);
  if (stop_sending_muted_audio_) SetEncodingsActive(sender_.get(), false);
  if (!sender_->SetTrack(track.get())) RTC_LOG(LS_ERROR) << "Failure initializing local audio stream.";
}

PeerConnectionAudioChannel::~PeerConnectionAudioChannel() {
  StopAudioLevelMonitor();
  DetachReceiverObservers();
  safety_.flag()->SetNotAlive();
}

rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> PeerConnectionAudioChannel::track() const {
  return sender_ ? sender_->track() : nullptr;
}

bool PeerConnectionAudioChannel::SetEnabled(bool enabled) {
  enabled_ = enabled;
  rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> current = track();
  if (!current) return false;
  const bool wanted = enabled_ && !muted_;
  if (current->enabled() == wanted) return true;
  return current->set_enabled(wanted);
}

bool PeerConnectionAudioChannel::Mute(bool muted) {
  muted_ = muted;
  if (stop_sending_muted_audio_ && sender_) SetEncodingsActive(sender_.get(), !muted_ && send_active_.value_or(true));
  return SetEnabled(enabled_);
}

void PeerConnectionAudioChannel::SetSendActive(bool active) {
  if (send_active_ && *send_active_ == active) return;
  send_active_ = active;
  ApplySendEncodings();
}

void PeerConnectionAudioChannel::ApplySendEncodings() {
  if (!sender_) return;
  const bool active = send_active_.value_or(true);
  SetEncodingsActive(sender_.get(), stop_sending_muted_audio_ ? active && !muted_ : active);
}

void PeerConnectionAudioChannel::StartAudioLevelMonitor(webrtc::TimeDelta period) {
  if (audio_monitor_) return;
  const absl::Duration interval =
      period.IsPlusInfinity() ? absl::InfiniteDuration() : absl::Microseconds(period.IsFinite() ? period.us() : 0);
  audio_monitor_ = std::make_unique<PollHandler>([this] { RequestLegacyStats(); }, interval);
  RequestLegacyStats();
}

void PeerConnectionAudioChannel::StopAudioLevelMonitor() { audio_monitor_.reset(); }

void PeerConnectionAudioChannel::RequestLegacyStats() {
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> channel_alive = safety_.flag();
  owner_->GetLegacyStats([this, channel_alive](const webrtc::StatsReports& reports) {
    if (!channel_alive->alive() || !audio_monitor_) return;
    ProcessStatsReports(reports);
  });
}

void PeerConnectionAudioChannel::OnStatsReports(const webrtc::StatsReports& reports) {
  RTC_CHECK(audio_monitor_ == nullptr) << "audio_monitor_handle_ == nullptr";
  ProcessStatsReports(reports);
}

void PeerConnectionAudioChannel::ProcessStatsReports(const webrtc::StatsReports& reports) {
  if (!first_packet_received() && HasReceivedPackets(reports, /*video=*/false)) {
    set_first_packet_received();
    PostSafely([this] { SignalFirstPacketReceived(this); });
  }
  AudioInfo info;
  ExtractAudioInfo(reports, info);
  PostSafely([this, info = std::move(info)] { SignalAudioInfo(this, info); });
}

void PeerConnectionAudioChannel::OnFirstPacketReceived(cricket::MediaType /*media_type*/) { OnFirstPacket(); }

}  // namespace stennic
