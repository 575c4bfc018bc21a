#include "communication/stennic/newapi/session_client/session_status.h"

#include <gtest/gtest.h>

namespace stennic {
namespace {

TEST(SessionStatusTest, EveryCanonicalCode) {
  using chat::frontend::ClientResponseStatus;
  const struct {
    int code;
    ClientResponseStatus response;
    bool retryable;
  } cases[] = {
      {0, chat::frontend::OK, false},
      {1, chat::frontend::UNKNOWN, false},
      {2, chat::frontend::UNKNOWN, false},
      {3, chat::frontend::ERROR_INVALID_REQUEST, false},
      {4, chat::frontend::ERROR_UNEXPECTED, true},
      {5, chat::frontend::ERROR_NOT_FOUND, false},
      {6, chat::frontend::UNKNOWN, false},
      {7, chat::frontend::ERROR_ACCESS_CHECK_FAILED, false},
      {8, chat::frontend::ERROR_QUOTA_EXCEEDED, false},
      {9, chat::frontend::UNKNOWN, false},
      {10, chat::frontend::UNKNOWN, false},
      {11, chat::frontend::UNKNOWN, false},
      {12, chat::frontend::UNKNOWN, false},
      {13, chat::frontend::UNKNOWN, false},
      {14, chat::frontend::ERROR_BUSY, true},
      {15, chat::frontend::UNKNOWN, false},
      {16, chat::frontend::UNKNOWN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const absl::Status status(static_cast<absl::StatusCode>(c.code), c.code == 0 ? "" : "failed");
    EXPECT_EQ(StatusToClientResponseStatus(status), c.response);
    EXPECT_EQ(IsRetryableStatus(status), c.retryable);
  }
}

}  // namespace
}  // namespace stennic
