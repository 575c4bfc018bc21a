#pragma once

#include <optional>
#include <string>
#include <string_view>

// The kind of audio route, as the audio manager assigns it.
enum class AudioDeviceType {
  airplay,
  bluetooth,
  hdmi,
  headset,
  receiver,
  speaker,
  unknown,
};

// Exactly the seven raw values ("bluetooth"...); nothing for any other text,
// including other letter case.
std::optional<AudioDeviceType> AudioDeviceTypeFromRawValue(std::string_view raw);
// The raw value, which is also the case name.
std::string_view AudioDeviceTypeRawValue(AudioDeviceType type);

struct AudioDevice {
  AudioDeviceType type = AudioDeviceType::unknown;
  // The route's name.
  std::optional<std::string> displayName;

  // Same type and either both names absent or equal.
  bool operator==(const AudioDevice&) const = default;

  // The type's case name, a space, then Optional("name") or nil.
  std::string description() const;
};
