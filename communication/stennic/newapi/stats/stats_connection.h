#pragma once

// What the statistics manager needs of the media session and of the media
// connection it monitors. Narrow on purpose: the media session and the real
// media connection implement them (the declared MediaConnectionInterface has
// no statistics call yet); tests fake them.
// Threading: signalling thread only.

#include <absl/container/flat_hash_map.h>
#include <api/scoped_refptr.h>
#include <api/stats_types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

class RemoteVideoSourceInterface;
class StatsConnectionInterface;

// One statistics answer of a media connection. The reports stay owned by the
// connection and live until the handler returns.
struct StatsResult {
  webrtc::StatsReports reports;
  // Received SSRC -> the SSRC the media session knows the stream by.
  absl::flat_hash_map<uint32_t, uint32_t> ssrc_map;
};

// Called at most once by the connection, which owns it from GetStats on.
class StatsReportHandler {
 public:
  virtual ~StatsReportHandler() = default;
  virtual void operator()(StatsConnectionInterface* connection, const StatsResult& result) = 0;
};

class StatsConnectionInterface {
 public:
  virtual ~StatsConnectionInterface() = default;
  // The handler is called later on the signalling thread, or dropped unused
  // once the connection released its resources.
  virtual void GetStats(std::unique_ptr<StatsReportHandler> handler) = 0;
  // The cloud media-session id; changes on an ICE restart.
  virtual const std::string& session_id() const = 0;
  // Feeds the audio channel's level extraction (merged polling).
  virtual void OnAudioStatsReports(const webrtc::StatsReports& reports) = 0;
  // Folds the 100 ms samples into the per-second averages.
  virtual void UpdateStatisticsAverages() = 0;
};

class StatsSessionInterface {
 public:
  virtual ~StatsSessionInterface() = default;
  virtual const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options() const = 0;
  // Null when no remote video source is published for |ssrc|.
  virtual rtc::scoped_refptr<RemoteVideoSourceInterface> GetVideoSourceForSsrc(uint32_t ssrc) = 0;
  // The client-side id of the media session (for impressions and log data).
  virtual const std::string& local_session_id() const = 0;
};

}  // namespace stennic
