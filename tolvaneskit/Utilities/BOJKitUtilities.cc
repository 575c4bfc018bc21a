#include "tolvaneskit/Utilities/BOJKitUtilities.h"

#include <string>

#include "platform/storage/Base64.h"

namespace {

bool BOJIsBase64AlphabetChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}

}  // namespace

std::optional<std::vector<uint8_t>> BOJDecodeBase64Data(std::string_view text) {
  std::string filtered;
  filtered.reserve(text.size());
  for (char c : text) {
    if (BOJIsBase64AlphabetChar(c)) filtered.push_back(c);
  }
  // Unpadded input is accepted as long as it is whole bytes.
  if (filtered.find('=') == std::string::npos && filtered.size() % 4 != 0) {
    if (filtered.size() % 4 == 1) return std::nullopt;
    filtered.append(4 - filtered.size() % 4, '=');
  }
  return platform::storage::base64Decode(filtered);
}

bool BOJHasMultipleCellularServices() { return false; }

bool BOJIsCaptureDeviceFormatSupported(const BOJCaptureFormat& format, bool multiCamSupportedBySystem) {
  return multiCamSupportedBySystem ? format.multiCamSupported : true;
}

std::optional<size_t> BOJCaptureFormatIndexForSize(const std::vector<BOJCaptureFormat>& formats, int32_t width,
                                                   int32_t height, bool multiCamSupportedBySystem) {
  constexpr int64_t kMaxPixels = 1280 * 720;
  if (width <= 0) return std::nullopt;
  std::optional<size_t> best;
  double bestDistance = 0;
  for (size_t i = 0; i < formats.size(); ++i) {
    const BOJCaptureFormat& f = formats[i];
    if (!BOJIsCaptureDeviceFormatSupported(f, multiCamSupportedBySystem)) continue;
    if (int64_t{f.width} * f.height > kMaxPixels) continue;
    const double dw = double(f.width) - width;
    const double dh = double(f.height) - double(height) * f.width / width;
    const double d = dw * dw + dh * dh;
    if (!best || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}
