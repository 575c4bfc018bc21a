#pragma once

// Which real audio source the server's loudest-speaker marker stands for: the
// server adds the marker CSRC to the packets of the stream carrying the
// loudest speaker, beside that speaker's own CSRC.
// Pure function; runs on the caller's thread.

#include <cstdint>
#include <optional>

#include "communication/stennic/levels/audio_info.h"

namespace stennic {

// The CSRC that arrived with the most recent sighting of |loudest_speaker_csrc|
// over all streams (on a tie, the first stream in map order); none when no
// stream saw the marker beside another CSRC.
std::optional<uint32_t> FindLoudestSpeakerCsrc(const ContributingSourcesMap& sources, uint32_t loudest_speaker_csrc);

}  // namespace stennic
