#pragma once

// The media session's audio-level handling: turns each audio-level poll of
// the active connection into levels on the local audio source and on the
// remote audio proxies, fades silent speakers when the server picks the
// speaker from RTP header levels, and tells listeners which sources changed
// (one signal per poll, none when nothing changed). Also reports the first
// packet of each media type once.
// Threading: signalling thread only.
// Ownership: the media session owns the tracker and implements its seam.

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <api/scoped_refptr.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/levels/audio_info.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

// What the tracker needs of the media session and its active connection.
class AudioLevelSessionInterface {
 public:
  virtual ~AudioLevelSessionInterface() = default;
  virtual const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options() const = 0;
  virtual bool has_active_connection_pair() const = 0;
  // Remote audio arrives on shared virtual streams naming the speaker.
  virtual bool virtual_audio_streams_set() const = 0;
  // Per received stream SSRC, its contributing sources, oldest first.
  virtual absl::flat_hash_map<uint32_t, std::vector<ContributingSource>> GetContributingSources() = 0;
  // The post-denoiser speech level (0-5), none when stale or unavailable.
  virtual std::optional<int> GetPostDenoiserLevel() = 0;
  // Null when no proxy is published for the SSRC (or CSRC).
  virtual rtc::scoped_refptr<RemoteAudioSourceInterface> GetAudioSourceForSsrc(uint32_t ssrc) = 0;
  virtual rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_source() = 0;
  virtual void SetAudioLevel(RemoteAudioSourceInterface* source, int level) = 0;
  virtual void SetAudioLevel(LocalAudioSourceInterface* source, int level) = 0;
  // May be null.
  virtual AnalyticsLogger* analytics_logger() = 0;
  virtual const std::string& session_id() const = 0;
};

class MediaSessionAudioLevels {
 public:
  static constexpr int32_t kNoRtpHeaderLevelsImpression = 8939;
  static constexpr int32_t kStatsLocalLevelImpression = 8938;

  explicit MediaSessionAudioLevels(AudioLevelSessionInterface* session) : session_(session) {}

  void OnAudioLevels(const AudioInfo& info);
  // True the first time |type| is reported in this session.
  bool MarkFirstMedia(MediaType type) { return reported_media_.insert(type).second; }

  const SourceSet<RemoteAudioSourceInterface>& audible() const { return audible_; }

  // The impressions go out once per process; tests start afresh.
  static void ResetImpressionsForTesting();

  sigslot::signal2<const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>&,
                   const SourceSet<RemoteAudioSourceInterface>&>
      SignalAudioLevelsChanged;

 private:
  bool ApplyRemoteLevel(RemoteAudioSourceInterface* source, int level, bool decay);
  void LogImpressionOnce(int32_t impression);

  AudioLevelSessionInterface* session_;
  SourceSet<RemoteAudioSourceInterface> audible_;
  absl::flat_hash_set<MediaType> reported_media_;
};

}  // namespace stennic
