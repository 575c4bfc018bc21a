#include "orvandakit/Services/SystemSoundsManager/SystemSoundsAudioPlayer.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

uint32_t readLE32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

class SilentAudioPlayer : public SystemSoundsAudioPlayer {
 public:
  explicit SilentAudioPlayer(double duration) : duration_(duration) {}
  void setNumberOfLoops(int64_t loops) override { loops_ = loops; }
  void setDelegate(std::weak_ptr<SystemSoundsAudioPlayerDelegate> delegate) override { delegate_ = std::move(delegate); }
  bool play() override { return true; }
  void stop() override {}
  double duration() const override { return duration_; }

 private:
  const double duration_;
  int64_t loops_ = 0;
  std::weak_ptr<SystemSoundsAudioPlayerDelegate> delegate_;
};

}  // namespace

std::optional<double> SystemSoundsWaveDuration(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
  uint32_t byteRate = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = readLE32(bytes, at + 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
      byteRate = readLE32(bytes, body + 8);
    } else if (id == "data") {
      if (byteRate == 0) return std::nullopt;
      // A truncated file plays what it has.
      const uint64_t available = std::min<uint64_t>(size, bytes.size() - body);
      return static_cast<double>(available) / byteRate;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::shared_ptr<SystemSoundsAudioPlayer> SilentAudioPlayerFactory::makePlayer(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return nullptr;
  double duration = 0;
  if (file.extension() == ".wav") {
    auto wave = SystemSoundsWaveDuration(bytes);
    if (!wave) return nullptr;
    duration = *wave;
  }
  return std::make_shared<SilentAudioPlayer>(duration);
}
