#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Async/Error.h"

class SystemSoundsAudioPlayer;

// Told by a player about the end of playback and decode errors, on the main
// thread.
class SystemSoundsAudioPlayerDelegate {
 public:
  virtual ~SystemSoundsAudioPlayerDelegate() = default;
  virtual void audioPlayerDidFinishPlaying(SystemSoundsAudioPlayer& player, bool successfully) = 0;
  virtual void audioPlayerDecodeErrorDidOccur(SystemSoundsAudioPlayer& player, const std::optional<Error>& error) = 0;
};

// Plays one sound file. The sounds manager's own small audio layer.
class SystemSoundsAudioPlayer {
 public:
  virtual ~SystemSoundsAudioPlayer() = default;
  // Extra plays after the first.
  virtual void setNumberOfLoops(int64_t loops) = 0;
  virtual void setDelegate(std::weak_ptr<SystemSoundsAudioPlayerDelegate> delegate) = 0;
  virtual bool play() = 0;
  virtual void stop() = 0;
  // Seconds of one play.
  virtual double duration() const = 0;
};

class SystemSoundsAudioPlayerFactory {
 public:
  virtual ~SystemSoundsAudioPlayerFactory() = default;
  // Null when the file cannot be read as a sound.
  virtual std::shared_ptr<SystemSoundsAudioPlayer> makePlayer(const std::filesystem::path& file) = 0;
};

// Plays nothing: checks that the file is readable and takes its duration
// from the header (RIFF/WAVE files; other types play for 0 seconds). Used
// where there is no audio output.
class SilentAudioPlayerFactory : public SystemSoundsAudioPlayerFactory {
 public:
  std::shared_ptr<SystemSoundsAudioPlayer> makePlayer(const std::filesystem::path& file) override;
};

// The duration in seconds of a RIFF/WAVE file's data; none when |bytes| is no
// well-formed PCM WAVE header.
std::optional<double> SystemSoundsWaveDuration(const std::string& bytes);
