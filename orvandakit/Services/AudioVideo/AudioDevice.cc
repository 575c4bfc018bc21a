#include "orvandakit/Services/AudioVideo/AudioDevice.h"

#include <array>

namespace {

constexpr std::array<AudioDeviceType, 7> kAllTypes = {
    AudioDeviceType::airplay,  AudioDeviceType::bluetooth, AudioDeviceType::hdmi,    AudioDeviceType::headset,
    AudioDeviceType::receiver, AudioDeviceType::speaker,   AudioDeviceType::unknown,
};

}  // namespace

std::string_view AudioDeviceTypeRawValue(AudioDeviceType type) {
  switch (type) {
    case AudioDeviceType::airplay: return "airplay";
    case AudioDeviceType::bluetooth: return "bluetooth";
    case AudioDeviceType::hdmi: return "hdmi";
    case AudioDeviceType::headset: return "headset";
    case AudioDeviceType::receiver: return "receiver";
    case AudioDeviceType::speaker: return "speaker";
    case AudioDeviceType::unknown: return "unknown";
  }
  return "unknown";
}

std::optional<AudioDeviceType> AudioDeviceTypeFromRawValue(std::string_view raw) {
  for (AudioDeviceType type : kAllTypes) {
    if (AudioDeviceTypeRawValue(type) == raw) return type;
  }
  return std::nullopt;
}

std::string AudioDevice::description() const {
  std::string text(AudioDeviceTypeRawValue(type));
  text += ' ';
  text += displayName ? "Optional(\"" + *displayName + "\")" : "nil";
  return text;
}
