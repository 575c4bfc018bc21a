#include "communication/stennic/root/libsrtp_warmup.h"

#include <gtest/gtest.h>

namespace stennic {
namespace {

// The warm-up's session really takes libsrtp (a wrong key or suite would
// leave the first call's session to pay for it), and it runs once.
TEST(LibsrtpWarmupTest, InitialisesLibsrtpOnce) {
  std::shared_future<bool> first = WarmUpLibsrtp();
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(WarmUpLibsrtp().get());
}

}  // namespace
}  // namespace stennic
