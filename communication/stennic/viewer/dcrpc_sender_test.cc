#include "communication/stennic/viewer/dcrpc_sender.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/viewer/viewer_test_support.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {
namespace {

using communication::media::viewer::ViewerChannelFromClient;
using communication::media::viewer::ViewerRpcResponse;
using std::chrono::milliseconds;
using viewer_testing::SignalingQueue;
using viewer_testing::TimedChannel;

using TestSender = DcRpcSender<ViewerChannelFromClient, ViewerRpcResponse>;

// One step of a script: move the clock, or answer request |id| with |code|.
struct SenderStep {
  int64_t advance_ms = 0;
  int64_t answer_id = 0;
  int32_t code = 0;
};
SenderStep Wait(int64_t ms) { return {ms, 0, 0}; }
SenderStep Answer(int64_t id, int32_t code) { return {0, id, code}; }

struct SenderCase {
  const char* name;
  int32_t max_attempts;
  int64_t timeout_ms;
  bool refuse_sends;
  std::vector<SenderStep> steps;
  // (send time in ms, request id) of every try.
  std::vector<std::pair<int64_t, int64_t>> want_tries;
  std::optional<int32_t> want_code;
  std::string want_message;
};

// One sender on an open channel, with the completions it reported.
struct SenderHarness {
  SenderHarness() : channel_(&queue_) {
    channel_.Open();
    sender_ = std::make_unique<TestSender>(
        &channel_, [](ViewerChannelFromClient& r, int64_t id) { r.mutable_rpc_request()->set_request_id(id); },
        [](const ViewerRpcResponse& r) { return r.request_id(); },
        [](const ViewerRpcResponse& r) { return r.status(); });
  }

  void SendOne(int32_t max_attempts, int64_t timeout_ms) {
    queue_.Run([&] {
      auto request = std::make_unique<ViewerChannelFromClient>();
      request->mutable_rpc_request()->mutable_leave();
      sender_->Send(std::make_unique<DcRpc<ViewerChannelFromClient>>(
          std::move(request), max_attempts, absl::Milliseconds(timeout_ms),
          [this](const zintra::rpc::Status& status) { completions_.push_back(status); }));
    });
  }
  void AnswerWith(int64_t id, int32_t code) {
    ViewerRpcResponse response;
    response.set_request_id(id);
    response.mutable_status()->set_code(code);
    queue_.Run([&] { sender_->OnResponseReceived(response); });
  }

  SignalingQueue queue_;
  TimedChannel channel_;
  std::unique_ptr<TestSender> sender_;
  std::vector<zintra::rpc::Status> completions_;
};

class DcRpcSenderTest : public ::testing::Test, protected SenderHarness {};

// Ids, time-outs and retries: every try goes out under a new id, retries
// wait 1 s, 2 s, ...; only time-outs, DEADLINE_EXCEEDED and UNAVAILABLE are
// retried, and each RPC completes exactly once.
TEST_F(DcRpcSenderTest, IdsTimeoutsAndRetries) {
  const int64_t t0 = 0;
  const SenderCase cases[] = {
      {"no answer: three tries at 0, 51 and 103 s, then DEADLINE_EXCEEDED",
       3,
       50000,
       false,
       {Wait(49999), Wait(1), Wait(1000), Wait(52000), Wait(49999), Wait(1)},
       {{t0, 1}, {51000, 2}, {103000, 3}},
       4,
       "RPC timed out"},
      {"UNAVAILABLE retried after 1 s; the late answer to the first try is ignored",
       3,
       50000,
       false,
       {Answer(1, 14), Wait(999), Wait(1), Answer(1, 0), Answer(2, 0)},
       {{t0, 1}, {1000, 2}},
       0,
       ""},
      {"INVALID_ARGUMENT completes at once", 3, 50000, false, {Answer(1, 3), Wait(200000)}, {{t0, 1}}, 3, ""},
      {"a second answer to the same id is ignored",
       3,
       50000,
       false,
       {Answer(1, 0), Answer(1, 14), Wait(200000)},
       {{t0, 1}},
       0,
       ""},
      {"an answer to an id never sent is ignored", 1, 1000, false, {Answer(7, 0), Wait(1000)}, {{t0, 1}}, 4, "RPC timed out"},
      {"one try is never retried", 1, 50000, false, {Wait(50000), Wait(100000)}, {{t0, 1}}, 4, "RPC timed out"},
      {"DEADLINE_EXCEEDED on the last try is final",
       2,
       50000,
       false,
       {Answer(1, 4), Wait(1000), Answer(2, 4), Wait(200000)},
       {{t0, 1}, {1000, 2}},
       4,
       ""},
      {"an over-long time-out waits a day at most", 1, int64_t{100} * 86400000, false,
       {Wait(86400000 - 1), Wait(1)}, {{t0, 1}}, 4, "RPC timed out"},
      {"a refused send is left to its time-out", 2, 1000, true, {Wait(1000), Wait(1000), Wait(1000)}, {}, 4,
       "RPC timed out"},
  };
  for (const SenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    SenderHarness fresh;
    fresh.channel_.set_refuse(c.refuse_sends);
    const int64_t start = fresh.queue_.NowMs();
    fresh.SendOne(c.max_attempts, c.timeout_ms);
    for (const SenderStep& step : c.steps) {
      if (step.answer_id) {
        fresh.AnswerWith(step.answer_id, step.code);
      } else {
        fresh.queue_.Advance(milliseconds(step.advance_ms));
      }
    }
    std::vector<std::pair<int64_t, int64_t>> tries;
    for (size_t i = 0; i < fresh.channel_.sent().size(); ++i) {
      tries.emplace_back(fresh.channel_.sent()[i].first - start,
                         fresh.channel_.SentMessage<ViewerChannelFromClient>(i).rpc_request().request_id());
    }
    EXPECT_EQ(tries, c.want_tries);
    ASSERT_EQ(fresh.completions_.size(), 1u);
    EXPECT_EQ(fresh.completions_[0].code(), *c.want_code);
    EXPECT_EQ(fresh.completions_[0].message(), c.want_message);
    EXPECT_EQ(fresh.sender_->pending_count(), 0u);
  }
}

// Ids grow by one per try over the sender's whole life.
TEST_F(DcRpcSenderTest, IdsKeepGrowingAcrossRpcs) {
  SendOne(3, 1000);
  SendOne(3, 1000);
  AnswerWith(1, 14);
  queue_.Advance(milliseconds(1000));
  SendOne(3, 1000);
  std::vector<int64_t> ids;
  for (size_t i = 0; i < channel_.sent().size(); ++i) {
    ids.push_back(channel_.SentMessage<ViewerChannelFromClient>(i).rpc_request().request_id());
  }
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4}));
}

// Destroying the sender drops its RPCs: no completion, and neither the
// time-out nor a waiting retry runs afterwards.
TEST_F(DcRpcSenderTest, DestroyedSenderCompletesNothing) {
  SendOne(3, 1000);
  SendOne(3, 1000);
  AnswerWith(1, 14);  // the first now waits for its retry
  sender_.reset();
  queue_.Advance(milliseconds(100000));
  EXPECT_TRUE(completions_.empty());
  EXPECT_EQ(channel_.sent().size(), 2u);
}

TEST(DcRpcTest, RetryDelaysDoubleUntilTheTriesAreUsed) {
  struct Case {
    int32_t max_attempts;
    std::vector<int64_t> want_delays_s;
  };
  for (const Case& c : {Case{1, {}}, Case{3, {1, 2}}, Case{5, {1, 2, 4, 8}}, Case{0, {}}}) {
    SCOPED_TRACE(c.max_attempts);
    DcRpc<ViewerChannelFromClient> rpc(std::make_unique<ViewerChannelFromClient>(), c.max_attempts, absl::Seconds(1),
                                       nullptr);
    std::vector<int64_t> delays;
    while (std::optional<absl::Duration> delay = rpc.NextRetryDelay()) delays.push_back(absl::ToInt64Seconds(*delay));
    EXPECT_EQ(delays, c.want_delays_s);
  }
}

TEST(DcRpcDeathTest, CompletesOnlyOnce) {
  DcRpc<ViewerChannelFromClient> rpc(std::make_unique<ViewerChannelFromClient>(), 1, absl::Seconds(1), nullptr);
  rpc.Complete(zintra::rpc::Status());
  EXPECT_DEATH(rpc.Complete(zintra::rpc::Status()), "Already completed earlier!");
}

TEST(DcRpcDeathTest, SenderNeedsAChannel) {
  EXPECT_DEATH(TestSender(nullptr, nullptr, nullptr, nullptr), "data_channel");
}

}  // namespace
}  // namespace stennic
