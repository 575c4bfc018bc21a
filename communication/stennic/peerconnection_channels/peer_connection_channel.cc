#include "communication/stennic/peerconnection_channels/peer_connection_channel.h"

#include <absl/container/flat_hash_set.h>
#include <api/jsep.h>
#include <api/task_queue/task_queue_base.h>
#include <api/transport/rtp/rtp_source.h>
#include <pc/session_description.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>
#include <system_wrappers/include/clock.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace stennic {

namespace {

// 1900-01-01T00:00:00Z, where NTP time starts.
absl::Time PeerChannelNtpEpoch() { return absl::UnixEpoch() - absl::Hours(24 * 25567); }

absl::Duration PeerChannelToDuration(webrtc::TimeDelta delta) {
  if (delta.IsPlusInfinity()) return absl::InfiniteDuration();
  if (delta.IsMinusInfinity()) return -absl::InfiniteDuration();
  return absl::Microseconds(delta.us());
}

}  // namespace

webrtc::RTCError SetSenderParameters(webrtc::RtpSenderInterface* sender, const webrtc::RtpParameters& parameters) {
  webrtc::RTCError error = sender->SetParameters(parameters);
  if (!error.ok()) RTC_LOG(LS_ERROR) << "Couldn't set sender parameters, reason: " << error.message();
  return error;
}

webrtc::RTCError SetEncodingsActive(webrtc::RtpSenderInterface* sender, bool active) {
  webrtc::RtpParameters parameters = sender->GetParameters();
  for (webrtc::RtpEncodingParameters& encoding : parameters.encodings) encoding.active = active;
  return SetSenderParameters(sender, parameters);
}

PeerConnectionChannel::PeerConnectionChannel(const char* kind, PeerConnectionChannelOwner* owner,
                                             webrtc::PeerConnectionInterface* pc)
    : kind_(kind),
      media_type_(kind_ == "audio" ? cricket::MEDIA_TYPE_AUDIO : cricket::MEDIA_TYPE_VIDEO),
      owner_(owner),
      pc_(pc) {}

PeerConnectionChannel::~PeerConnectionChannel() { safety_.flag()->SetNotAlive(); }

bool PeerConnectionChannel::UpdateRemoteStreams(const std::vector<cricket::StreamParams>& added,
                                                const absl::flat_hash_set<std::string>& removed) {
  absl::flat_hash_set<std::string> to_remove = removed;
  const webrtc::SessionDescriptionInterface* remote = pc_->remote_description();
  if (!remote) {
    RTC_LOG(LS_WARNING) << "updating streams before having remote description content, ignoring.";
    return false;
  }
  std::unique_ptr<cricket::SessionDescription> clone = remote->description()->Clone();
  cricket::MediaContentDescription* content = clone->GetContentDescriptionByName(kind_);
  if (!content) {
    // Nothing can be added to a content the description lacks.
    RTC_LOG(LS_WARNING) << "No " << kind_ << " content in the remote description, ignoring stream update.";
    return added.empty() && removed.empty();
  }
  cricket::StreamParamsVec& streams = content->mutable_streams();
  absl::flat_hash_set<std::string> known;
  for (const cricket::StreamParams& stream : streams) known.insert(stream.id);

  int added_count = 0;
  absl::flat_hash_set<std::string> added_ids;
  for (const cricket::StreamParams& stream : added) {
    RTC_CHECK(!stream.id.empty()) << "Stream must have an id.";
    if (!known.insert(stream.id).second) {
      RTC_LOG(LS_WARNING) << "Ignoring re-add of known stream: " << stream.id;
      continue;
    }
    if (to_remove.contains(stream.id)) {
      RTC_LOG(LS_ERROR) << "Ignoring stream listed for removal: " << stream.id;
      continue;
    }
    streams.push_back(stream);
    added_ids.insert(stream.id);
    ++added_count;
  }

  const size_t before = streams.size();
  absl::flat_hash_set<std::string> removed_ids;
  streams.erase(std::remove_if(streams.begin(), streams.end(),
                               [&](const cricket::StreamParams& stream) {
                                 if (to_remove.erase(stream.id) == 0) return false;
                                 removed_ids.insert(stream.id);
                                 return true;
                               }),
                streams.end());
  const int removed_count = static_cast<int>(before - streams.size());
  for (const std::string& id : to_remove) RTC_LOG(LS_WARNING) << "Can't remove unknown remote stream: " << id;

  if (added_count == 0 && removed_count == 0) return true;
  RTC_LOG(LS_INFO) << "SetRemoteDescription adding " << added_count << ", removing " << removed_count << " " << kind_
                   << " streams.";
  if (!owner_->ApplySessionDescription(/*remote=*/true, std::move(clone))) return false;
  if (!removed_ids.empty()) ForgetReceivers(removed_ids);
  if (!added_ids.empty()) {
    SetReceiverObservers(added_ids);
    OnRemoteStreamsAdded();
  }
  return true;
}

void PeerConnectionChannel::SetReceiverObservers(const absl::flat_hash_set<std::string>& ids) {
  for (const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver : pc_->GetReceivers()) {
    if (!ids.contains(receiver->id())) continue;
    receiver->SetObserver(receiver_observer());
    observed_receivers_.push_back(receiver);
  }
}

void PeerConnectionChannel::ForgetReceivers(const absl::flat_hash_set<std::string>& ids) {
  auto gone = [&](const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver) {
    if (!ids.contains(receiver->id())) return false;
    receiver->SetObserver(nullptr);
    return true;
  };
  observed_receivers_.erase(std::remove_if(observed_receivers_.begin(), observed_receivers_.end(), gone),
                            observed_receivers_.end());
}

void PeerConnectionChannel::DetachReceiverObservers() {
  for (const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver : observed_receivers_)
    receiver->SetObserver(nullptr);
  observed_receivers_.clear();
}

std::optional<cricket::StreamParams> PeerConnectionChannel::GetLocalStreamParams() const {
  const webrtc::SessionDescriptionInterface* local = pc_->local_description();
  if (!local) return std::nullopt;
  const cricket::MediaContentDescription* content = local->description()->GetContentDescriptionByName(kind_);
  if (!content || content->streams().empty()) return std::nullopt;
  return content->streams().front();
}

ContributingSourcesMap PeerConnectionChannel::GetContributingSources() const {
  ContributingSourcesMap result;
  for (const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver : pc_->GetReceivers()) {
    if (receiver->media_type() != media_type_) continue;
    std::optional<uint32_t> ssrc;
    std::vector<ContributingSource> csrcs;
    for (const webrtc::RtpSource& source : receiver->GetSources()) {
      if (source.source_type() == webrtc::RtpSourceType::CSRC) {
        std::optional<uint8_t> level;
        if (source.audio_level()) level = *source.audio_level();
        csrcs.push_back(ContributingSource{source.source_id(), source.timestamp_ms(), level});
      } else {
        ssrc = source.source_id();
      }
    }
    if (!ssrc || csrcs.empty()) continue;
    // Oldest first; one entry per (time, csrc).
    auto order = [](const ContributingSource& a, const ContributingSource& b) {
      return std::tie(a.timestamp_ms, a.csrc) < std::tie(b.timestamp_ms, b.csrc);
    };
    std::sort(csrcs.begin(), csrcs.end(), order);
    csrcs.erase(std::unique(csrcs.begin(), csrcs.end(),
                            [](const ContributingSource& a, const ContributingSource& b) {
                              return a.timestamp_ms == b.timestamp_ms && a.csrc == b.csrc;
                            }),
                csrcs.end());
    result[*ssrc] = std::move(csrcs);
  }
  return result;
}

absl::flat_hash_map<uint32_t, AbsoluteCaptureTimeInfo> PeerConnectionChannel::GetAbsoluteCaptureTimes() const {
  absl::flat_hash_map<uint32_t, AbsoluteCaptureTimeInfo> result;
  webrtc::Clock* clock = webrtc::Clock::GetRealTimeClock();
  for (const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver : pc_->GetReceivers()) {
    if (receiver->media_type() != media_type_) continue;
    for (const webrtc::RtpSource& source : receiver->GetSources()) {
      const absl::optional<webrtc::AbsoluteCaptureTime> capture = source.absolute_capture_time();
      if (!capture) continue;
      AbsoluteCaptureTimeInfo info;
      const int64_t receive_ntp_ms =
          clock->ConvertTimestampToNtpTime(webrtc::Timestamp::Micros(source.timestamp_ms() * 1000)).ToMs();
      info.receive_time = PeerChannelNtpEpoch() + absl::Milliseconds(receive_ntp_ms);
      const uint64_t capture_ms =
          static_cast<uint64_t>((static_cast<unsigned __int128>(capture->absolute_capture_timestamp) * 1000) >> 32);
      info.capture_time = PeerChannelNtpEpoch() + absl::Milliseconds(static_cast<int64_t>(capture_ms));
      if (const absl::optional<webrtc::TimeDelta> offset = source.local_capture_clock_offset())
        info.estimated_capture_clock_offset = PeerChannelToDuration(*offset);
      result[source.source_id()] = info;
    }
  }
  return result;
}

void PeerConnectionChannel::OnFirstPacket() {
  if (first_packet_received_) return;
  first_packet_received_ = true;
  SignalFirstPacketReceived(this);
}

void PeerConnectionChannel::PostSafely(absl::AnyInvocable<void() &&> task) {
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  RTC_CHECK(queue) << "No task queue to post to.";
  queue->PostTask(webrtc::SafeTask(safety_.flag(), std::move(task)));
}

}  // namespace stennic
