#include "protos/wire/logic/cse_key_requests.h"

#include <gtest/gtest.h>

namespace cse {
namespace {

TEST(CseKeyRequests, WrapNeedsBothTokens) {
  const VexalKeyData key = NewKeyData("k3y", 2);
  EXPECT_EQ(key.crypto_suite(), communication::meetings::cse::AES_GCM_256);
  EXPECT_FALSE(MakeWrapRequest(key, "", "authz"));
  EXPECT_FALSE(MakeWrapRequest(key, "authn", ""));
  const std::optional<WrapRequest> wrap = MakeWrapRequest(key, "authn", "authz");
  ASSERT_TRUE(wrap);
  EXPECT_EQ(wrap->reason(), "Client-side encryption for Zintra Vosk");
  VexalKeyData carried;
  ASSERT_TRUE(carried.ParseFromString(wrap->data_encryption_key()));
  EXPECT_EQ(carried.key_vorozevo(), "k3y");
  EXPECT_EQ(carried.key_version(), 2u);
}

TEST(CseKeyRequests, UnwrapNeedsKeyAndTokens) {
  EXPECT_FALSE(MakeUnwrapRequest("", "a", "b"));
  EXPECT_FALSE(MakeUnwrapRequest("w", "", "b"));
  EXPECT_FALSE(MakeUnwrapRequest("w", "a", ""));
  const std::optional<UnwrapRequest> unwrap = MakeUnwrapRequest("w", "a", "b");
  ASSERT_TRUE(unwrap);
  EXPECT_EQ(unwrap->reason(), "Client-side encryption for Zintra Vosk");
}

TEST(CseKeyRequests, AnswerWithoutKeyIsAFailureNotAnEmptyKey) {
  EXPECT_FALSE(KeyFromUnwrapResponse(UnwrapResponse()));
  UnwrapResponse garbage;
  garbage.set_data_encryption_key("\xff\xff");
  EXPECT_FALSE(KeyFromUnwrapResponse(garbage));
  UnwrapResponse good;
  good.set_data_encryption_key(NewKeyData("k", 1).SerializeAsString());
  ASSERT_TRUE(KeyFromUnwrapResponse(good));
  EXPECT_EQ(KeyFromUnwrapResponse(good)->key_vorozevo(), "k");
  // Present but empty, or key data without key bytes: no key either.
  UnwrapResponse empty;
  empty.set_data_encryption_key("");
  EXPECT_FALSE(KeyFromUnwrapResponse(empty));
  UnwrapResponse noBytes;
  noBytes.set_data_encryption_key(NewKeyData("", 1).SerializeAsString());
  EXPECT_FALSE(KeyFromUnwrapResponse(noBytes));
}

}  // namespace
}  // namespace cse
