#pragma once

// The audio and video channels of a media connection as the media session,
// the connection pair and the remote sources use them: receive streams,
// renderers, the mute flag, and the local video send path.
// Threading: signalling thread only; signals fire there.
// Ownership: the media connection owns its channels; they die with its
// session resources.

#include <absl/container/flat_hash_set.h>
#include <api/media_types.h>
#include <api/scoped_refptr.h>
#include <api/stats_types.h>
#include <api/units/time_delta.h>
#include <media/base/stream_params.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <string>
#include <vector>

#include "communication/stennic/levels/audio_info.h"

namespace stennic {

class LocalVideoSourceInternal;
class RefCountedRenderer;

class ChannelInterface {
 public:
  virtual ~ChannelInterface() = default;

  virtual cricket::MediaType media_type() const = 0;
  // Switches receiving and rendering.
  virtual void set_enabled(bool enabled) = 0;
  // False when the channel refused a stream. (StreamParams has no hash, so
  // the streams to add come as a list.)
  virtual bool UpdateRecvStreams(const std::vector<cricket::StreamParams>& add,
                                 const absl::flat_hash_set<std::string>& remove) = 0;

  // Fired once the channel can take receive streams (the remote description
  // is applied).
  sigslot::signal1<ChannelInterface*> SignalRecvStreamsConfigurable;
};

class AudioChannelInterface : public virtual ChannelInterface {
 public:
  // Mutes the local track and the sender's encodings.
  virtual void SetMuted(bool muted) = 0;
  // A statistics batch fetched by someone else (merged level polling); the
  // channel turns it into audio levels.
  virtual void OnStatsReports(const webrtc::StatsReports& /*reports*/) {}
  // Polls the levels every |period| and reports each poll through
  // SignalAudioInfo.
  virtual void StartAudioLevelMonitor(webrtc::TimeDelta /*period*/) {}
  virtual void StopAudioLevelMonitor() {}

  // Every level poll, own or handed in.
  sigslot::signal2<AudioChannelInterface*, const AudioInfo&> SignalAudioInfo;
};

class VideoChannelInterface : public virtual ChannelInterface {
 public:
  // Null clears the renderer of |stream_id|.
  virtual void SetRemoteRenderer(const std::string& stream_id, rtc::scoped_refptr<RefCountedRenderer> renderer) = 0;

  // A local video source calls these in this order when its state changes.
  virtual void UpdateLocalTrack(LocalVideoSourceInternal* source) = 0;
  virtual void UpdateMuteState(LocalVideoSourceInternal* source) = 0;
  virtual void UpdateBandwidthLimits(LocalVideoSourceInternal* source) = 0;
  virtual void UpdateTrackSource(LocalVideoSourceInternal* source) = 0;
  virtual void UpdateSendConfiguration(LocalVideoSourceInternal* source) = 0;
};

}  // namespace stennic
