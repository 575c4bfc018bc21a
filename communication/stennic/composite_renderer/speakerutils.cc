#include "communication/stennic/composite_renderer/speakerutils.h"

#include <rtc_base/logging.h>

namespace stennic {

namespace {

struct SpeakerMarkerSighting {
  uint32_t csrc = 0;
  int64_t marker_time_ms = 0;
};

// Scans one stream's list from its last entry towards its first.
std::optional<SpeakerMarkerSighting> FindSpeakerInStream(const std::vector<ContributingSource>& list,
                                                         uint32_t marker) {
  std::optional<uint32_t> candidate;
  int64_t marker_time = 0;
  bool marker_seen = false;
  for (int i = static_cast<int>(list.size()) - 1; i >= 0;) {
    if (list[i].csrc != marker) {
      if (marker_seen && list[i].timestamp_ms < marker_time) break;
      candidate = list[i].csrc;
      --i;
      continue;
    }
    int front = i;
    while (front > 0 && list[front - 1].csrc == marker) --front;
    marker_time = list[front].timestamp_ms;
    marker_seen = true;
    i = front - 1;
  }
  if (!marker_seen) return std::nullopt;
  if (!candidate) {
    RTC_LOG(LS_WARNING) << "We found the loudest_speaker_csrc (" << marker
                        << ") but no other CSRC arrived with it. We cannot correlate this to an actual stream.";
    return std::nullopt;
  }
  return SpeakerMarkerSighting{*candidate, marker_time};
}

}  // namespace

std::optional<uint32_t> FindLoudestSpeakerCsrc(const ContributingSourcesMap& sources, uint32_t loudest_speaker_csrc) {
  std::optional<SpeakerMarkerSighting> best;
  for (const auto& [ssrc, list] : sources) {
    if (list.empty()) continue;
    std::optional<SpeakerMarkerSighting> found = FindSpeakerInStream(list, loudest_speaker_csrc);
    if (found && (!best || found->marker_time_ms > best->marker_time_ms)) best = found;
  }
  if (!best) return std::nullopt;
  return best->csrc;
}

}  // namespace stennic
