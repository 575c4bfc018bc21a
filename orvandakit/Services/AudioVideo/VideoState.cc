#include "orvandakit/Services/AudioVideo/VideoState.h"

std::optional<VideoState::Source> VideoStateSourceFromRawValue(int64_t raw) {
  switch (raw) {
    case 0: return VideoState::Source::camera;
    case 1: return VideoState::Source::effect;
    default: return std::nullopt;
  }
}

std::string VideoStateSourceDescription(VideoState::Source source) {
  switch (source) {
    case VideoState::Source::camera: return "Camera";
    case VideoState::Source::effect: return "Effect";
  }
  return "Unknown";
}

std::string VideoState::description() const {
  if (!source_) return "Muted";
  return "[" + VideoStateSourceDescription(*source_) + "] Unmuted";
}
