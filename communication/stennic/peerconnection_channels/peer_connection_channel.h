#pragma once

// What the audio and video channels of a media connection share: editing the
// remote streams of their content, the local stream parameters, watching
// receivers for the first packet, contributing sources and capture times of
// received streams, and the sender-parameter helpers.
// Threading: signalling thread only; signals fire there, and tasks a channel
// posts are dropped once it is gone.
// Ownership: the media connection owns its channels and the peer connection
// they borrow.

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <absl/functional/any_invocable.h>
#include <absl/time/time.h>
#include <api/peer_connection_interface.h>
#include <api/rtc_error.h>
#include <api/rtp_parameters.h>
#include <api/rtp_receiver_interface.h>
#include <api/rtp_sender_interface.h>
#include <api/scoped_refptr.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <media/base/stream_params.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/levels/audio_info.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/peerconnection_channels/channel_seams.h"

namespace stennic {

struct AbsoluteCaptureTimeInfo {
  absl::Time receive_time;
  absl::Time capture_time;
  std::optional<absl::Duration> estimated_capture_clock_offset;

  bool operator==(const AbsoluteCaptureTimeInfo&) const = default;
};

// Sets |active| on every encoding of |sender|.
webrtc::RTCError SetEncodingsActive(webrtc::RtpSenderInterface* sender, bool active);
// SetParameters, logging a refusal ("Couldn't set sender parameters, ...").
webrtc::RTCError SetSenderParameters(webrtc::RtpSenderInterface* sender, const webrtc::RtpParameters& parameters);

class PeerConnectionChannel : public virtual ChannelInterface {
 public:
  ~PeerConnectionChannel() override;
  PeerConnectionChannel(const PeerConnectionChannel&) = delete;
  PeerConnectionChannel& operator=(const PeerConnectionChannel&) = delete;

  virtual bool SetEnabled(bool enabled) = 0;
  bool enabled() const { return enabled_; }
  // Allows or stops sending as a whole.
  virtual void SetSendActive(bool active) = 0;

  // Adds |added| to and drops |removed| from this channel's content of the
  // remote description and applies the result. True when nothing changed or
  // the edit applied; false before any remote description or when refused.
  // Unknown, repeated and contradictory ids are logged and skipped.
  bool UpdateRemoteStreams(const std::vector<cricket::StreamParams>& added,
                           const absl::flat_hash_set<std::string>& removed);
  // The first stream of this channel's content in the local description.
  std::optional<cricket::StreamParams> GetLocalStreamParams() const;
  // Per received stream SSRC, its contributing sources, oldest first.
  ContributingSourcesMap GetContributingSources() const;
  // Per source id (SSRC or CSRC), its latest absolute capture time.
  absl::flat_hash_map<uint32_t, AbsoluteCaptureTimeInfo> GetAbsoluteCaptureTimes() const;

  // ChannelInterface
  cricket::MediaType media_type() const override { return media_type_; }
  void set_enabled(bool enabled) override { SetEnabled(enabled); }
  bool UpdateRecvStreams(const std::vector<cricket::StreamParams>& add,
                         const absl::flat_hash_set<std::string>& remove) override {
    return UpdateRemoteStreams(add, remove);
  }

  // At most once in the channel's life, when media first arrives.
  sigslot::signal1<ChannelInterface*> SignalFirstPacketReceived;

 protected:
  // |kind| is "audio" or "video": the media kind and the content name.
  PeerConnectionChannel(const char* kind, PeerConnectionChannelOwner* owner, webrtc::PeerConnectionInterface* pc);

  // Emits SignalFirstPacketReceived the first time only.
  void OnFirstPacket();
  bool first_packet_received() const { return first_packet_received_; }
  void set_first_packet_received() { first_packet_received_ = true; }
  // Posts to the current task queue; dropped once the channel is gone.
  void PostSafely(absl::AnyInvocable<void() &&> task);
  // Stops the receivers calling back into a channel that is going away.
  void DetachReceiverObservers();
  // This channel's own receiver observer.
  virtual webrtc::RtpReceiverObserverInterface* receiver_observer() = 0;
  // Remote streams were added and their receivers are observed now.
  virtual void OnRemoteStreamsAdded() {}

  const std::string kind_;
  const cricket::MediaType media_type_;
  PeerConnectionChannelOwner* const owner_;
  webrtc::PeerConnectionInterface* const pc_;
  bool enabled_ = false;
  // Unset reads as true.
  std::optional<bool> send_active_;
  webrtc::ScopedTaskSafety safety_;

 private:
  void SetReceiverObservers(const absl::flat_hash_set<std::string>& ids);
  // Stops watching the receivers of removed streams.
  void ForgetReceivers(const absl::flat_hash_set<std::string>& ids);

  bool first_packet_received_ = false;
  std::vector<rtc::scoped_refptr<webrtc::RtpReceiverInterface>> observed_receivers_;
};

}  // namespace stennic
