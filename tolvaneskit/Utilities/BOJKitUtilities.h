#pragma once

// Small free helpers of the kit. Threading: any thread.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The bytes the Base64 text decodes to, skipping characters outside the
// Base64 alphabet (line breaks, spaces). nullopt for undecodable text (a
// dangling single character after filtering, or data after padding).
std::optional<std::vector<uint8_t>> BOJDecodeBase64Data(std::string_view text);

// Whether two cellular lines are active. Linux clients have no radio.
bool BOJHasMultipleCellularServices();

// One capture format of a camera.
struct BOJCaptureFormat {
  int32_t width = 0;
  int32_t height = 0;
  bool multiCamSupported = true;
};

// Whether the kit may use |format|: with multi-camera capture available, only
// formats that support it.
bool BOJIsCaptureDeviceFormatSupported(const BOJCaptureFormat& format, bool multiCamSupportedBySystem);

// The index of the format closest to |width| x |height| in shape among the
// supported ones of at most 1280 x 720 pixels; the earliest wins ties.
// nullopt when none qualifies (or the wanted width is not positive).
std::optional<size_t> BOJCaptureFormatIndexForSize(const std::vector<BOJCaptureFormat>& formats, int32_t width,
                                                   int32_t height, bool multiCamSupportedBySystem = false);
