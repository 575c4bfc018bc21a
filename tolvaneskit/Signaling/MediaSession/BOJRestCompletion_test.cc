#include "tolvaneskit/Signaling/MediaSession/BOJRestCompletion.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"

namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
using BlurCall = stennic::SessionRestCall<sdk::InitialRemoteMediaState, sdk::CloudBlurState>;
using Headers = std::multimap<std::string, std::string>;

struct Completion {
  absl::Status status;
  bool hadResponse = false;
  int radius = -1;
  bool onSignaling = false;
};

class RestCompletionTest : public ::testing::Test {
 protected:
  RestCompletionTest() : thread_(&queue_) {}

  template <class Call>
  std::shared_ptr<Call> makeCall() {
    auto call = std::make_shared<Call>();
    call->on_complete = [this](std::shared_ptr<Call> c, const absl::Status& status) {
      Completion done{status, c->response != nullptr, -1, thread_.check()};
      if constexpr (std::is_same_v<Call, BlurCall>) {
        if (c->response) done.radius = c->response->radius();
      }
      completions_.push_back(done);
    };
    return call;
  }

  static std::shared_ptr<const sdk::CloudBlurState> blur(int radius) {
    auto b = std::make_shared<sdk::CloudBlurState>();
    b->set_radius(radius);
    return b;
  }

  platform::rtc::ManualTaskQueue queue_;
  BOJSharedSignalingThread thread_;
  std::vector<Completion> completions_;
};

TEST_F(RestCompletionTest, ResponseCompletesOnTheSignalingThreadAndFreesTheCall) {
  auto call = makeCall<BlurCall>();
  std::weak_ptr<BlurCall> weak = call;
  auto completion = BOJMakeRestCompletion<sdk::CloudBlurState>(std::move(call), thread_);

  std::thread network([&] { completion(blur(12), Headers{{"x-a", "1"}}, std::nullopt); });
  network.join();
  EXPECT_TRUE(completions_.empty()) << "completed off the signalling thread";
  queue_.runUntilIdle();

  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].status.ok());
  EXPECT_TRUE(completions_[0].hadResponse);
  EXPECT_EQ(completions_[0].radius, 12);
  EXPECT_TRUE(completions_[0].onSignaling);
  EXPECT_TRUE(weak.expired()) << "the closure still holds the finished call";

  // A stray second answer is dropped.
  completion(blur(13), {}, std::nullopt);
  queue_.runUntilIdle();
  EXPECT_EQ(completions_.size(), 1u);
}

TEST_F(RestCompletionTest, ErrorsBecomeStatuses) {
  const struct {
    const char* domain;
    long code;
    absl::StatusCode expected;
  } cases[] = {
      {"io.grpc", 14, absl::StatusCode::kUnavailable},
      {"io.grpc", 4, absl::StatusCode::kDeadlineExceeded},
      {"org.example.http", 14, absl::StatusCode::kUnknown},
      {"io.grpc", 0, absl::StatusCode::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
    completions_.clear();
    Error error(c.domain, c.code, {{kErrorLocalizedDescriptionKey, std::string("it broke")}});
    BOJMakeRestCompletion<sdk::CloudBlurState>(makeCall<BlurCall>(), thread_)(blur(1), Headers{{"k", "v"}}, error);
    BOJMakeRestErrorCompletion(makeCall<BlurCall>(), thread_)(error);
    queue_.runUntilIdle();
    ASSERT_EQ(completions_.size(), 2u);
    for (const Completion& done : completions_) {
      EXPECT_EQ(done.status.code(), c.expected);
      EXPECT_EQ(std::string(done.status.message()), error.description());
      EXPECT_FALSE(done.hadResponse);
    }
  }
}

TEST_F(RestCompletionTest, SessionLogWriteWithoutErrorIsOkWithoutResponse) {
  BOJMakeRestErrorCompletion(makeCall<BlurCall>(), thread_)(std::nullopt);
  queue_.runUntilIdle();
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].status.ok());
  EXPECT_FALSE(completions_[0].hadResponse);
  EXPECT_TRUE(completions_[0].onSignaling);
}

TEST_F(RestCompletionTest, UnreadableBodyFailsAndFreesTheCall) {
  // The library's twin has required fields an empty body cannot give.
  using StrictCall = stennic::SessionRestCall<sdk::InitialRemoteMediaState, CallPerfLogEntry>;
  const struct {
    const char* name;
    std::shared_ptr<const sdk::InitialRemoteMediaState> body;
  } cases[] = {
      {"unparsable", std::make_shared<sdk::InitialRemoteMediaState>()},
      {"missing", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    completions_.clear();
    auto call = makeCall<StrictCall>();
    std::weak_ptr<StrictCall> weak = call;
    auto completion = BOJMakeRestCompletion<sdk::InitialRemoteMediaState>(std::move(call), thread_);
    completion(c.body, Headers{{"k", "v"}}, std::nullopt);
    queue_.runUntilIdle();
    ASSERT_EQ(completions_.size(), 1u);
    EXPECT_EQ(completions_[0].status.code(), absl::StatusCode::kInternal);
    EXPECT_FALSE(completions_[0].hadResponse);
    EXPECT_TRUE(weak.expired());
  }
}

TEST_F(RestCompletionTest, InterceptedAttemptLeavesTheCallToTheRetryAndLatestHeaderWins) {
  auto call = makeCall<BlurCall>();
  int intercepted = 0;
  call->intercept = [&](std::unique_ptr<sdk::CloudBlurState>& response, const absl::Status& status) {
    EXPECT_TRUE(status.ok());
    EXPECT_NE(response, nullptr);
    return ++intercepted == 1;  // Retry once.
  };
  BOJMakeRestCompletion<sdk::CloudBlurState>(call, thread_)(blur(1), Headers{{"x-id", "first"}, {"x-one", "1"}},
                                                            std::nullopt);
  queue_.runUntilIdle();
  EXPECT_TRUE(completions_.empty());
  EXPECT_EQ(call->response, nullptr);

  BOJMakeRestCompletion<sdk::CloudBlurState>(call, thread_)(blur(2), Headers{{"x-id", "second"}}, std::nullopt);
  queue_.runUntilIdle();
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_EQ(completions_[0].radius, 2);
  EXPECT_EQ(call->response_headers, (std::map<std::string, std::string>{{"x-id", "second"}, {"x-one", "1"}}));
}

}  // namespace
