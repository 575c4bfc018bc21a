#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Whether local video is sent, and what produces its frames.
class VideoState {
 public:
  enum class Source : int64_t {
    camera = 0,  // the plain camera picture
    effect = 1,  // the picture of an effects pipeline
  };

  static VideoState unmuted(Source source) { return VideoState(source); }
  static VideoState muted() { return VideoState(std::nullopt); }

  bool isUnmuted() const { return source_.has_value(); }
  // Nothing when muted.
  std::optional<Source> source() const { return source_; }

  // "[Camera] Unmuted", "[Effect] Unmuted" or "Muted".
  std::string description() const;

  bool operator==(const VideoState&) const = default;

 private:
  explicit VideoState(std::optional<Source> source) : source_(source) {}
  std::optional<Source> source_;
};

// Nothing outside 0...1.
std::optional<VideoState::Source> VideoStateSourceFromRawValue(int64_t raw);
// "Camera" or "Effect".
std::string VideoStateSourceDescription(VideoState::Source source);
