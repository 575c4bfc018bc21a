#pragma once

// The machine's audio and video devices, as feedback reports list them:
// ALSA PCM devices from <root>/proc/asound/pcm, capture devices from
// <root>/sys/class/video4linux. Names are the kernel's, unchanged; an
// unreadable source gives no devices.

#include <filesystem>
#include <string>
#include <vector>

namespace platform::device {

struct AudioDevice {
  // "hw:<card>,<device>".
  std::string id;
  std::string name;
};

struct VideoDevice {
  // "/dev/videoN".
  std::string id;
  std::string name;
  // "<vendor>:<product>" of a USB device, else empty.
  std::string modelID;
  bool isConnected = true;
};

struct AudioDevices {
  std::vector<AudioDevice> inputs;
  std::vector<AudioDevice> outputs;
};

AudioDevices ListAudioDevices(const std::filesystem::path& root = "/");
// Sorted by id.
std::vector<VideoDevice> ListVideoDevices(const std::filesystem::path& root = "/");

}  // namespace platform::device
