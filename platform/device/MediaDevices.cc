#include "platform/device/MediaDevices.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform::device {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return Trim(line);
}

// "CC-DD" as two decimal numbers.
bool ParseCardAndDevice(const std::string& text, int& card, int& device) {
  const auto dash = text.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 >= text.size()) return false;
  const std::string cardText = text.substr(0, dash);
  const std::string deviceText = text.substr(dash + 1);
  auto digits = [](const std::string& s) { return std::all_of(s.begin(), s.end(), ::isdigit) && s.size() <= 3; };
  if (!digits(cardText) || !digits(deviceText)) return false;
  card = std::stoi(cardText);
  device = std::stoi(deviceText);
  return true;
}

}  // namespace

// Lines look like "00-03: HDMI 0 : HDMI 0 : playback 1" or
// "01-00: USB Audio : USB Audio : playback 1 : capture 1".
AudioDevices ListAudioDevices(const std::filesystem::path& root) {
  AudioDevices devices;
  std::ifstream in(root / "proc/asound/pcm");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ':')) fields.push_back(Trim(field));
    int card = 0;
    int device = 0;
    if (fields.size() < 3 || !ParseCardAndDevice(fields[0], card, device)) continue;
    AudioDevice entry{"hw:" + std::to_string(card) + "," + std::to_string(device), fields[1]};
    for (size_t i = 3; i < fields.size(); ++i) {
      if (fields[i].rfind("capture", 0) == 0) devices.inputs.push_back(entry);
      if (fields[i].rfind("playback", 0) == 0) devices.outputs.push_back(entry);
    }
  }
  return devices;
}

std::vector<VideoDevice> ListVideoDevices(const std::filesystem::path& root) {
  std::vector<VideoDevice> devices;
  std::error_code error;
  const auto folder = root / "sys/class/video4linux";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string node = entry.path().filename().string();
    if (node.rfind("video", 0) != 0) continue;
    VideoDevice device;
    device.id = "/dev/" + node;
    device.name = FirstLine(entry.path() / "name");
    // The USB interface's parent holds the ids.
    const std::string vendor = FirstLine(entry.path() / "device/../idVendor");
    const std::string product = FirstLine(entry.path() / "device/../idProduct");
    if (!vendor.empty() && !product.empty()) device.modelID = vendor + ":" + product;
    devices.push_back(std::move(device));
  }
  std::sort(devices.begin(), devices.end(), [](const VideoDevice& a, const VideoDevice& b) { return a.id < b.id; });
  return devices;
}

}  // namespace platform::device
