#pragma once

// Salt and authentication-tag lengths of the AES-CM-with-HMAC frame
// encryption, by cipher suite.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "base/util/task/error_space.h"

namespace framecrypto {

// The suites of the frame format.
inline constexpr uint32_t kAesCm128HmacSha256_80 = 0;  // 80-bit tag
inline constexpr uint32_t kAesCm128HmacSha256_32 = 1;  // 32-bit tag

// The frame-encryption error space "SFrame".
struct SFrameErrorSpace : util::ErrorSpaceImpl<SFrameErrorSpace> {
  static constexpr int kCipherNotSupported = 12;

  static std::string_view SpaceName() { return "SFrame"; }
  static std::string CodeToString(int code);
  static absl::StatusCode CanonicalCode(int code);
};

// 16 for both suites.
absl::StatusOr<size_t> SaltLength(uint32_t cipherSuite);
// 10 for suite 0, 4 for suite 1.
absl::StatusOr<size_t> TagLength(uint32_t cipherSuite);

}  // namespace framecrypto
