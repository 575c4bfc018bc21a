#pragma once

// The media library's current-speaker monitor: takes the backend's verdict
// when the media connection reports one, else picks the loudest remote audio
// source with a little hysteresis, so short noises don't take the floor and a
// speaker who pauses briefly keeps it.
// Threading: signalling thread only; runs from the session's signals.

#include <api/scoped_refptr.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "communication/stennic/api/current_speaker_monitor.h"
#include "communication/stennic/api/media_session_interface.h"
#include "communication/stennic/api/media_sources.h"

namespace stennic {

// What the monitor needs of a session beyond its public interface.
class SpeakerSessionInternals {
 public:
  virtual ~SpeakerSessionInternals() = default;
  // The speaker SSRC the current media connection reports; none without a
  // connection or a report.
  virtual std::optional<uint32_t> ServerSideCurrentSpeaker() const = 0;
  // Turns a reported speaker SSRC into a received audio stream's SSRC.
  virtual std::optional<uint32_t> LookUpSpeakerSsrc(uint32_t speaker_ssrc) const = 0;
  // Null when no remote audio source receives |ssrc|.
  virtual rtc::scoped_refptr<RemoteAudioSourceInterface> GetAudioSourceForSsrc(uint32_t ssrc) const = 0;
  // The source's id within its endpoint.
  virtual std::string SourceIdOf(const RemoteAudioSourceInterface& source) const = 0;
};

class CurrentSpeakerMonitorImpl : public CurrentSpeakerMonitor, public sigslot::has_slots<> {
 public:
  // Both must outlive the monitor. The session must still be INITIALIZED:
  // a monitor cannot join a running session.
  CurrentSpeakerMonitorImpl(MediaSessionInterface* session, SpeakerSessionInternals* internals);
  ~CurrentSpeakerMonitorImpl() override;

  const rtc::scoped_refptr<RemoteAudioSourceInterface>& current_speaker() const { return current_speaker_; }

 private:
  void OnAudioLevels(const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>& local,
                     const SourceSet<RemoteAudioSourceInterface>& remote);
  void OnRemoteAudioSourcesChanged(const SourceChangeHint<RemoteAudioSourceInterface>& hint);
  void SelectServerSideSpeaker(uint32_t speaker_ssrc);
  void SelectComputedSpeaker(const SourceSet<RemoteAudioSourceInterface>& remote);

  MediaSessionInterface* session_;
  SpeakerSessionInternals* media_session_;
  // Recently heard sources and how established each one is.
  absl::flat_hash_map<rtc::scoped_refptr<RemoteAudioSourceInterface>, uint32_t,
                      RefPtrHash<RemoteAudioSourceInterface>>
      activity_;
  rtc::scoped_refptr<RemoteAudioSourceInterface> current_speaker_;
};

}  // namespace stennic
