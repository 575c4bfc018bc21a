#include "protos/wire/logic/framecrypto_cipher_suites.h"

namespace framecrypto {
namespace {

constexpr size_t kSaltLength = 16;
constexpr size_t kTag80Length = 10;
constexpr size_t kTag32Length = 4;

absl::Status CipherNotSupported() {
  return util::MakeErrorSpaceStatus(util::ErrorSpace::GetBase<SFrameErrorSpace>(),
                                    SFrameErrorSpace::kCipherNotSupported, "Only AES_CM_128_HMAC_SHA256 supported");
}

}  // namespace

std::string SFrameErrorSpace::CodeToString(int code) {
  if (code == kCipherNotSupported) return "Cipher not supported";
  return std::to_string(code);
}

absl::StatusCode SFrameErrorSpace::CanonicalCode(int code) {
  if (code == 0) return absl::StatusCode::kOk;
  if (code == kCipherNotSupported) return absl::StatusCode::kInvalidArgument;
  return absl::StatusCode::kUnknown;
}

absl::StatusOr<size_t> SaltLength(uint32_t cipherSuite) {
  switch (cipherSuite) {
    case kAesCm128HmacSha256_80:
    case kAesCm128HmacSha256_32:
      return kSaltLength;
  }
  return CipherNotSupported();
}

absl::StatusOr<size_t> TagLength(uint32_t cipherSuite) {
  switch (cipherSuite) {
    case kAesCm128HmacSha256_80:
      return kTag80Length;
    case kAesCm128HmacSha256_32:
      return kTag32Length;
  }
  return CipherNotSupported();
}

}  // namespace framecrypto
