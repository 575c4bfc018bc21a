#include "protos/wire/logic/framecrypto_cipher_suites.h"

#include <gtest/gtest.h>

#include "base/util/task/status.h"

namespace framecrypto {
namespace {

TEST(FrameCryptoLengths, BySuite) {
  struct Case {
    uint32_t suite;
    size_t salt;
    size_t tag;
  };
  for (const Case& c : {Case{0, 16, 10}, Case{1, 16, 4}}) {
    SCOPED_TRACE(c.suite);
    ASSERT_TRUE(SaltLength(c.suite).ok());
    EXPECT_EQ(*SaltLength(c.suite), c.salt);
    ASSERT_TRUE(TagLength(c.suite).ok());
    EXPECT_EQ(*TagLength(c.suite), c.tag);
  }
}

TEST(FrameCryptoLengths, OtherSuitesAreNotSupported) {
  for (uint32_t suite : {2u, 3u, 255u, 0xffffffffu}) {
    SCOPED_TRACE(suite);
    for (const absl::StatusOr<size_t>& result : {SaltLength(suite), TagLength(suite)}) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.status().code(), absl::StatusCode::kInvalidArgument);
      EXPECT_EQ(result.status().message(), "Only AES_CM_128_HMAC_SHA256 supported");
      const util::ErrorSpaceAndCode space = util::GetErrorSpaceAndCode(util::Status(result.status()));
      EXPECT_EQ(space.space_name(), "SFrame");
      EXPECT_EQ(space.code(), 12);
    }
  }
  EXPECT_EQ(SFrameErrorSpace::CodeToString(12), "Cipher not supported");
}

}  // namespace
}  // namespace framecrypto
